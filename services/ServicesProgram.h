#pragma once
// The services floor's part of the running program's state (base/StateKinds.h).
#include "base/BaseProgram.h"
#include "base/StateKinds.h"
#include "services/StorageJobMgr.h"

struct ServicesProgram {
  using Below = BaseProgram;
  // the storage queue
  StorageJobMgrState storage;
};
