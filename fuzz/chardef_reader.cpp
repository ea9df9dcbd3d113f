// Character definition reader on arbitrary bytes: it may only fail with
// DataError (leaving the definition as it was), and a definition it accepts
// keeps the promises playback and drawing rely on: every key names a pose
// inside the pose table or none, and every part parent is -1..31 with no
// loops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "content/CharDef.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameConsole::SetSink([](std::string_view) {});  // unparsable script lines are logged
  BinaryReader reader(std::vector<uint8_t>(data, data + size), "fuzz.zsx");
  CharDef def;
  def.path = "kept";
  try {
    def.Read(reader);
  } catch (const DataError&) {
    if (def.path != "kept") std::abort();
    return 0;
  }
  for (const auto& anim : def.animation) {
    if (!anim) continue;
    for (const KeyFrame& key : anim->keyFrame) {
      if (key.frameRef < -1 || key.frameRef >= static_cast<int>(def.frame.size())) std::abort();
    }
  }
  for (const auto& pose : def.frame) {
    if (!pose) continue;
    for (int i = 0; i < Frame::MAX_PARTS; ++i) {
      int j = i;
      for (int links = 0; pose->part[j].parent != -1; ++links) {
        j = pose->part[j].parent;
        if (j < 0 || j >= Frame::MAX_PARTS || links > Frame::MAX_PARTS) std::abort();
      }
    }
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
