// Character definition reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/CharDef.h"
#include "core/FileMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BinaryReader reader(std::vector<uint8_t>(data, data + size), "fuzz.zsx");
  CharDef def;
  try {
    def.Read(reader);
  } catch (const DataError&) {
    return 0;
  }
  // Walk what was read the way playback and drawing do.
  for (const auto& anim : def.animation) {
    if (!anim) continue;
    (void)def.GetAnimationIdx(anim->name);
    for (int k = 0; k < Animation::MAX_KEYS; ++k) {
      const KeyFrame& key = anim->GetKeyFrame(k);
      Frame* pose = def.GetFrame(key.frameRef);
      Frame* next = def.GetFrame(anim->GetKeyFrame(k + 1).frameRef);
      if (pose && next) {
        for (int p = 0; p < Frame::MAX_PARTS; ++p) (void)Frame::CanLerp(*pose, *next, p);
      }
      for (int i = 0; i < KeyFrame::MAX_SCRIPT_LINES; ++i) (void)key.GetScriptCommand(i);
    }
  }
  for (auto& pose : def.frame) {
    if (!pose) continue;
    for (Part& part : pose->part) {
      part.drawParentLocOffset = part.parentLocOffset;
      part.drawParentRotationOffset = part.parentRotationOffset;
    }
    pose->UpdateAllDrawChildren(0xFFFFFFFFu, Frame::ADJUST_IDX_TORSO, 0.5f);
    pose->UpdateAllDrawChildren(0, Frame::ADJUST_IDX_TORCH, -0.5f);
  }
  return 0;
}
