#pragma once
// A named animation: 256 key slots played in order. An unused key
// (frameRef -1, duration 0) ends the animation.
#include <array>
#include <string>

#include "content/KeyFrame.h"

class Animation {
 public:
  static constexpr int MAX_KEYS = 256;

  std::string name;
  std::array<KeyFrame, MAX_KEYS> keyFrame;

  // A negative index gives key 0; an index past the 256 slots gives an
  // unused key.
  const KeyFrame& GetKeyFrame(int idx) const;
};
