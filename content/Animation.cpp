/*
 * Looks up an animation's keys, reading negative indexes as key 0.
 */
#include "content/Animation.h"

const KeyFrame& Animation::GetKeyFrame(int idx) const {
  if (idx < 0) idx = 0;
  return keyFrame[static_cast<size_t>(idx)];
}
