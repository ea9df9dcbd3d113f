#include "services/ServicesContent.h"

// Each manager's accessor: its member of the current part.
