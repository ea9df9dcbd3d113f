#pragma once
// The render floor's part of the loaded content (base/StateKinds.h).
#include "base/StateKinds.h"
#include "world/WorldContent.h"

struct RenderContent {
  using Below = WorldContent;
};
