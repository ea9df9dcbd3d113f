/*
 * Flattens a character model into one byte stream: paths and sheet number, then animations with
 * their keys and script lines, then the pose table. Counts and presence flags come ahead of the
 * data they describe, so order and field widths must match the reader exactly. ToBytes runs Write
 * into a memory buffer and WriteFile passes on the finished bytes, so a pose that throws does so
 * before the file is touched.
 */
#include "tools/formats/CharDefWriter.h"

#include <stdexcept>

#include "base/FileMgr.h"
#include "content/CharDef.h"

namespace {

// All four conditions must hold: a key with frameRef -1 but a duration of 5 still counts as used.
bool IsDefaultKey(const KeyFrame& k) {
  return k.frameRef == -1 && k.duration == 0 && !k.lerp && k.GetScriptCount() == 0;
}

}  // namespace

void CharDefWriter::Write(BinaryWriter& w, const CharDef& def) {
  w.Write(std::string_view(def.path));
  w.Write(std::string_view(def.texName));
  w.Write(static_cast<int32_t>(def.specTex));

  // Last filled slot plus one, not the number of filled slots: with slots 0 and 3 filled it is 4,
  // and slots 1 and 2 go out as empty names so that slot 3 keeps its index.
  int animCount = 0;
  for (int i = 0; i < CharDef::ANIM_MAX; ++i) {
    if (def.animation[i]) animCount = i + 1;
  }
  w.Write(static_cast<int32_t>(animCount));
  for (int i = 0; i < animCount; ++i) {
    const Animation* anim = def.animation[i].get();
    // An animation without a name is stored like a missing one: no key count follows, and its keys
    // are not kept.
    if (!anim || anim->name.empty()) {
      w.Write(std::string_view());
      continue;
    }
    w.Write(std::string_view(anim->name));
    int keyCount = 0;
    for (int k = 0; k < Animation::MAX_KEYS; ++k) {
      if (!IsDefaultKey(anim->keyFrame[k])) keyCount = k + 1;
    }
    w.Write(static_cast<int32_t>(keyCount));
    for (int k = 0; k < keyCount; ++k) {
      const KeyFrame& key = anim->keyFrame[k];
      w.Write(static_cast<int32_t>(key.frameRef));
      w.Write(static_cast<int32_t>(key.duration));
      w.Write(key.lerp);
      const int lines = key.GetScriptCount();
      w.Write(static_cast<uint8_t>(lines));
      for (int l = 0; l < lines; ++l) {
        const std::string* line = key.GetScript(l);
        w.Write(line ? std::string_view(*line) : std::string_view());
      }
    }
  }

  w.Write(static_cast<int32_t>(def.frame.size()));
  for (const auto& pose : def.frame) {
    w.Write(pose != nullptr);
    if (!pose) continue;
    // Tested before the count bounds the loop over the part array.
    if (pose->parts < 0 || pose->parts > Frame::MAX_PARTS) {
      throw std::invalid_argument("pose part count out of range");
    }
    w.Write(static_cast<int32_t>(pose->parts));
    for (int p = 0; p < pose->parts; ++p) {
      const Part& part = pose->part[p];
      w.Write(static_cast<int32_t>(part.idx));
      w.Write(part.location.X);
      w.Write(part.location.Y);
      w.Write(part.rotation);
      w.Write(part.scaling.X);
      w.Write(part.scaling.Y);
      w.Write(static_cast<int32_t>(part.flip));
      w.Write(static_cast<int32_t>(part.parent));
      // Only a part with a parent (index 0 or higher) has these three extra values, so the parent
      // written just before tells a reader whether they follow.
      if (part.parent > -1) {
        w.Write(part.parentLocOffset.X);
        w.Write(part.parentLocOffset.Y);
        w.Write(part.parentRotationOffset);
      }
    }
  }
}

std::vector<uint8_t> CharDefWriter::ToBytes(const CharDef& def) {
  BinaryWriter w;
  Write(w, def);
  return std::move(w.Bytes());
}

bool CharDefWriter::WriteFile(const std::string& path, const CharDef& def) {
  return FileMgr::WriteFileAtomic(path, ToBytes(def));
}
