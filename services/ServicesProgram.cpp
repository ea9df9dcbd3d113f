#include "services/ServicesProgram.h"

// Each manager's accessor: its member of the current part.
ConfigMgrState& ConfigMgr::State() { return Current<ServicesProgram>::Get().config; }
InputMgrState& InputMgr::State() { return Current<ServicesProgram>::Get().input; }
ScrollManagerState& ScrollManager::State() { return Current<ServicesProgram>::Get().view; }
TexturesProgram& Textures::Program() { return Current<ServicesProgram>::Get().textures; }
StorageJobMgrState& StorageJobMgr::State() { return Current<ServicesProgram>::Get().storage; }
