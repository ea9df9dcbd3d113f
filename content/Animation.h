#pragma once
// A named animation: 256 key slots played in order. An unused key
// (frameRef -1, duration 0) ends the animation.
#include <array>
#include <cstdint>
#include <string>

#include "content/KeyFrame.h"

class Animation {
 public:
  static constexpr int MAX_KEYS = 256;

  std::string name;
  std::array<KeyFrame, MAX_KEYS> keyFrame;
  // What the playing code has worked out from the name (which name lists it
  // is in), once per animation rather than every frame; 0 until then.
  mutable uint8_t nameTags = 0;

  // A negative index gives key 0; an index past the 256 slots gives an
  // unused key.
  const KeyFrame& GetKeyFrame(int idx) const;
};
