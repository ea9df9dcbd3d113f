#pragma once
// The render floor's part of the running program's state (base/StateKinds.h).
#include "base/StateKinds.h"
#include "world/WorldProgram.h"

struct RenderProgram {
  using Below = WorldProgram;
};
