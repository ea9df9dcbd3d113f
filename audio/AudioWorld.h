#pragma once
// The audio/ part of the world (the sound and music slots): a new game or a load
// puts every member back to its default. The world/ folder holds it.
#include "audio/Sound.h"

struct AudioWorld {
  SoundSlots sound;
  bool operator==(const AudioWorld&) const = default;
};
