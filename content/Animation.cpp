#include "content/Animation.h"

#include <stdexcept>
#include <string>

const KeyFrame& KeyList::Unused() {
  static const KeyFrame unused{};
  return unused;
}

KeyFrame& KeyList::operator[](size_t i) {
  if (i >= MAX_KEYS) throw std::out_of_range("key " + std::to_string(i) + " is past the 256 key slots");
  if (i >= keys_.size()) keys_.resize(i + 1);
  return keys_[i];
}

const KeyFrame& Animation::GetKeyFrame(int idx) const {
  if (idx < 0) idx = 0;
  return keyFrame[static_cast<size_t>(idx)];
}
