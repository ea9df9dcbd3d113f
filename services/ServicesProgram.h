#pragma once
// The services floor's part of the running program's state (base/StateKinds.h).
#include "base/BaseProgram.h"
#include "base/StateKinds.h"

struct ServicesProgram {
  using Below = BaseProgram;
};
