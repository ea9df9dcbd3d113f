#pragma once
// What the map's draws (the layers, the platforms, the rot wood, the lights)
// look up once in the loaded content: the sheets every map frame draws from
// and the layers' effect parameter.
#include "base/SheetHandle.h"
#include "platform/graphics/Effect.h"

struct MapDrawContent {
  SheetHandle sprites{"sprites"};
  SheetHandle smashables{"smashables"};
  // The layers' alpha ("a").
  EffectParameterHandle alpha{"a"};
  bool operator==(const MapDrawContent&) const = default;
};

namespace MapDraw {
// The current content's lookups.
MapDrawContent& Content();
}  // namespace MapDraw
