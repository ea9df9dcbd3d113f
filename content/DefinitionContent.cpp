#include "content/DefinitionContent.h"

// Each manager's accessor: its member of the current part.
