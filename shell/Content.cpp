#include "shell/Content.h"

// Each manager's accessor: its member of the current part.
LoaderContent& Loader::Content() { return Current<::Content>::Get().loader; }
Game1Content& Game1::Catalogues() { return Current<::Content>::Get().game; }
