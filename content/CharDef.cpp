#include "content/CharDef.h"

#include <string>

#include "content/ScriptCommandParser.h"
#include "core/FileMgr.h"

namespace {

// Smallest stored key: pose index, duration, lerp byte, script count byte.
constexpr size_t kMinKeyBytes = 4 + 4 + 1 + 1;

// Reads a count and rejects one above `limit`, reporting the count's offset.
int32_t ReadLimitedCount(BinaryReader& reader, size_t minBytes, int limit, const char* what) {
  const size_t at = reader.Position();
  const int32_t n = reader.ReadCount(minBytes);
  if (n > limit) {
    reader.Seek(at);
    reader.Fail(std::string(what) + " count " + std::to_string(n) + " is above the limit of " +
                std::to_string(limit));
  }
  return n;
}

// Closes the shared reader however reading ends.
struct CloseOnExit {
  ~CloseOnExit() { FileMgr::Close(); }
};

}  // namespace

CharDef::CharDef() : frame(FRAME_MAX) {}

void CharDef::Read(BinaryReader& reader) {
  CharDef d;
  d.path = reader.ReadString();
  d.texName = reader.ReadString();
  d.specTex = reader.ReadInt32();

  const int32_t animCount = ReadLimitedCount(reader, 1, ANIM_MAX, "animation");
  for (int i = 0; i < animCount; ++i) {
    auto anim = std::make_unique<Animation>();
    anim->name = reader.ReadString();
    if (!anim->name.empty()) {
      const int32_t keyCount = ReadLimitedCount(reader, kMinKeyBytes, Animation::MAX_KEYS, "key");
      for (int k = 0; k < keyCount; ++k) {
        KeyFrame& key = anim->keyFrame[k];
        key.frameRef = reader.ReadInt32();
        key.duration = reader.ReadInt32();
        key.lerp = reader.ReadBoolean();
        const size_t linesAt = reader.Position();
        const int lineCount = reader.ReadByte();
        if (lineCount > KeyFrame::MAX_SCRIPT_LINES) {
          reader.Seek(linesAt);
          reader.Fail("script line count " + std::to_string(lineCount) + " is above the limit of " +
                      std::to_string(KeyFrame::MAX_SCRIPT_LINES));
        }
        for (int l = 0; l < lineCount; ++l) {
          const size_t lineAt = reader.Position();
          const std::string line = reader.ReadString();
          try {
            key.SetScript(l, line);
          } catch (const ScriptParseError& e) {
            reader.Seek(lineAt);
            reader.Fail(std::string("animation \"") + anim->name + "\": " + e.what());
          }
        }
      }
    }
    d.animation[i] = std::move(anim);
  }

  const int32_t poseCount = reader.ReadCount(1);
  d.frame.clear();
  d.frame.resize(static_cast<size_t>(poseCount));
  for (int i = 0; i < poseCount; ++i) {
    if (!reader.ReadBoolean()) continue;
    auto pose = std::make_unique<Frame>();
    pose->Read(reader);
    d.frame[i] = std::move(pose);
  }

  *this = std::move(d);
}

void CharDef::Read(const std::string& filePath) {
  FileMgr::Open(filePath);
  CloseOnExit close;
  Read(*FileMgr::reader);
}

int CharDef::FindAnimation(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < ANIM_MAX; ++i) {
    if (animation[i] && animation[i]->name == name) return i;
  }
  return -1;
}

int CharDef::GetAnimationIdx(std::string_view name) const {
  const int i = FindAnimation(name);
  return i < 0 ? 0 : i;
}

bool CharDef::GetHasAnimation(std::string_view name) const { return FindAnimation(name) >= 0; }

Frame* CharDef::GetFrame(int idx) {
  if (idx < 0) idx = 0;
  if (static_cast<size_t>(idx) >= frame.size()) return nullptr;
  return frame[idx].get();
}

const Frame* CharDef::GetFrame(int idx) const {
  return const_cast<CharDef*>(this)->GetFrame(idx);
}
