#pragma once
// The services floor's part of the running program's state (base/StateKinds.h).
#include "base/BaseProgram.h"
#include "base/StateKinds.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"

struct ServicesProgram {
  using Below = BaseProgram;
  ConfigMgrState config;
  InputMgrState input;
  ScrollManagerState view;
  TexturesProgram textures;
  // the storage queue
  StorageJobMgrState storage;
};
