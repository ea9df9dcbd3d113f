#pragma once
// The animation player of one character: which animation it plays and at
// which keyframe. Playback itself comes with the character code.
#include <string>

class CharAnim {
 public:
  // Name of the current animation.
  std::string animName;
  // Current keyframe index (0..255).
  int key = 0;
};
