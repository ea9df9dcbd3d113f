#include "world/WorldContent.h"

// Each manager's accessor: its member of the current part.
