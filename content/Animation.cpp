#include "content/Animation.h"

const KeyFrame& Animation::GetKeyFrame(int idx) const {
  if (idx < 0) idx = 0;
  if (idx >= MAX_KEYS) {
    static const KeyFrame unused{};
    return unused;
  }
  return keyFrame[idx];
}
