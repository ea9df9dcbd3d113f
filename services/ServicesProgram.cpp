#include "services/ServicesProgram.h"

// Each manager's accessor: its member of the current part.
StorageJobMgrState& StorageJobMgr::State() { return Current<ServicesProgram>::Get().storage; }
