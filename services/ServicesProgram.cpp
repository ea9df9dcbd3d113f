#include "services/ServicesProgram.h"

// Each manager's accessor: its member of the current part. The view's is
// defined with the view (services/ScrollManager.cpp), whose projections,
// called for every sprite drawn, read it inline.
ConfigMgrState& ConfigMgr::State() { return Current<ServicesProgram>::Get().config; }
InputMgrState& InputMgr::State() { return Current<ServicesProgram>::Get().input; }
TexturesProgram& Textures::Program() { return Current<ServicesProgram>::Get().textures; }
StorageJobMgrState& StorageJobMgr::State() { return Current<ServicesProgram>::Get().storage; }
