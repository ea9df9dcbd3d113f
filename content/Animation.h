#pragma once
// A named animation: up to 256 keys played in order. An unused key
// (frameRef -1, duration 0) ends the animation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/KeyFrame.h"
#include "content/SlotList.h"

// The keys of one animation, held at their real number. A key past the
// stored ones is unused (frameRef -1, duration 0).
using KeyList = SlotList<KeyFrame, 256>;

class Animation {
 public:
  static constexpr int MAX_KEYS = static_cast<int>(KeyList::MAX_SLOTS);

  std::string name;
  KeyList keyFrame;
  // What the playing code has worked out from the name (which name lists it
  // is in), once per animation rather than every frame; 0 until then.
  mutable uint8_t nameTags = 0;

  // A negative index gives key 0; an index past the 256 slots gives an
  // unused key.
  const KeyFrame& GetKeyFrame(int idx) const;
};
