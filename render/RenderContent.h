#pragma once
// The render floor's part of the loaded content (base/StateKinds.h).
#include "base/StateKinds.h"
#include "render/BloomComponent.h"
#include "render/GameRender.h"
#include "render/MapBlood.h"
#include "render/RefractDraw.h"
#include "render/Water.h"
#include "world/WorldContent.h"

// The render passes' effects and textures: the content manager owns them,
// this part only points at them.
struct RenderContent {
  using Below = WorldContent;
  GameRenderContent render;
  BloomContent bloom;
  MapBloodContent blood;
  RefractContent refract;
  WaterContent water;
};
