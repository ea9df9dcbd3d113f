#pragma once
// The world floor's part of the running program's state: what its folders keep across games (base/StateKinds.h).
#include "base/StateKinds.h"
#include "hud/Text.h"
#include "services/ServicesProgram.h"

struct WorldProgram {
  using Below = ServicesProgram;

  TextProgram text;
};
