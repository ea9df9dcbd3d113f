#pragma once
// The render floor's part of the running program's state (base/StateKinds.h).
#include "base/StateKinds.h"
#include "render/BloomComponent.h"
#include "render/GameRender.h"
#include "render/MapBlood.h"
#include "render/RefractDraw.h"
#include "render/Water.h"
#include "world/WorldProgram.h"

// The passes' render targets and the device they are on: a part holding
// targets is let go (or made fresh) while that device still exists.
struct RenderProgram {
  using Below = WorldProgram;
  GameRenderProgram render;
  BloomProgram bloom;
  MapBloodProgram blood;
  RefractProgram refract;
  WaterProgram water;
};
