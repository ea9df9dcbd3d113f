#include "base/BaseContent.h"

// Each manager's accessor: its member of the current part.
LoadedState& Loaded::State() { return Current<BaseContent>::Get().loaded; }
SheetIndexState& SheetIndex::State() { return Current<BaseContent>::Get().sheetIndex; }
