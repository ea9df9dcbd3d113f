#pragma once
// A named animation: up to 256 keys played in order. An unused key
// (frameRef -1, duration 0) ends the animation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/KeyFrame.h"

// The keys of one animation, held at their real number: a definition file
// stores only the keys an animation has, a few of the 256 slots. Reading
// past the stored keys gives an unused key, as an empty slot did; writing
// through a non-const index stores every key up to it (the format writers'
// and test fixtures' way of building an animation). Iteration visits the
// stored keys only; the others are unused.
class KeyList {
 public:
  static constexpr size_t MAX_KEYS = 256;

  const KeyFrame& operator[](size_t i) const { return i < keys_.size() ? keys_[i] : Unused(); }
  // Throws std::out_of_range for i >= MAX_KEYS.
  KeyFrame& operator[](size_t i);

  size_t size() const { return keys_.size(); }
  void reserve(size_t n) { keys_.reserve(n); }
  std::vector<KeyFrame>::iterator begin() { return keys_.begin(); }
  std::vector<KeyFrame>::iterator end() { return keys_.end(); }
  std::vector<KeyFrame>::const_iterator begin() const { return keys_.begin(); }
  std::vector<KeyFrame>::const_iterator end() const { return keys_.end(); }

  static const KeyFrame& Unused();

 private:
  std::vector<KeyFrame> keys_;
};

class Animation {
 public:
  static constexpr int MAX_KEYS = static_cast<int>(KeyList::MAX_KEYS);

  std::string name;
  KeyList keyFrame;
  // What the playing code has worked out from the name (which name lists it
  // is in), once per animation rather than every frame; 0 until then.
  mutable uint8_t nameTags = 0;

  // A negative index gives key 0; an index past the 256 slots gives an
  // unused key.
  const KeyFrame& GetKeyFrame(int idx) const;
};
