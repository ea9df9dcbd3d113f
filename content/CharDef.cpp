/*
 * Reads a character definition from its binary file and answers lookups on the result. Read fills
 * a separate CharDef in file order: path, texture fields, animations with their keys, then poses.
 * Keys name poses by index before the pose count is known, so ReadAnimations passes the highest
 * reference on to ReadPoses, which checks it against the table. The finished definition replaces
 * this one in a single move after the end of the data has been confirmed.
 */
#include "content/CharDef.h"

#include <string>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "content/RecordContext.h"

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

// The key that names the highest pose, so that a reference past the pose
// table (which follows the animations in the file) can be reported where it
// is stored.
struct HighestPoseRef {
  // With -1 left here no key names a pose, and the later check passes even for an empty pose
  // table.
  int frameRef = -1;
  size_t offset = 0;
  int anim = 0;
  int key = 0;
};

void ReadAnimations(BinaryReader& reader, RecordContext& ctx, CharDef& d, HighestPoseRef& highest) {
  ctx.Field("animation count");
  const int32_t animCount = ReadLimitedCount(reader, 1, CharDef::ANIM_MAX, "animation");
  for (int i = 0; i < animCount; ++i) {
    ctx.Record(0, "animation", i);
    ctx.Field("name");
    auto anim = std::make_unique<Animation>();
    anim->name = reader.ReadString();
    ctx.Name(0, anim->name);
    // An unnamed animation has no key count or keys in the file, so reading them here would eat
    // into the next record. Its slot still gets an Animation object, without keys.
    if (!anim->name.empty()) {
      ctx.Field("key count");
      const int32_t keyCount = ReadLimitedCount(reader, kMinKeyBytes, Animation::MAX_KEYS, "key");
      anim->keyFrame.reserve(static_cast<size_t>(keyCount));
      for (int k = 0; k < keyCount; ++k) {
        ctx.Record(1, "key", k);
        KeyFrame& key = anim->keyFrame[k];
        ctx.Field("frameRef");
        const size_t refAt = reader.Position();
        key.frameRef = reader.ReadInt32();
        // -1 is let through because it marks an unused key.
        if (key.frameRef < -1) {
          reader.Seek(refAt);
          reader.Fail("pose " + std::to_string(key.frameRef) + " is outside the pose table");
        }
        // Checking the highest reference covers the lower ones too. The strict comparison keeps
        // the first key that names it, so that key is the one reported.
        if (key.frameRef > highest.frameRef) highest = {key.frameRef, refAt, i, k};
        ctx.Field("duration");
        key.duration = reader.ReadInt32();
        ctx.Field("lerp");
        key.lerp = reader.ReadBoolean();
        ctx.Field("script count");
        const size_t linesAt = reader.Position();
        const int lineCount = reader.ReadByte();
        if (lineCount > KeyFrame::MAX_SCRIPT_LINES) {
          reader.Seek(linesAt);
          reader.Fail("script line count " + std::to_string(lineCount) + " is above the limit of " +
                      std::to_string(KeyFrame::MAX_SCRIPT_LINES));
        }
        ctx.Field("script");
        for (int l = 0; l < lineCount; ++l) {
          // The text is consumed before it is parsed, so a line SetScript refuses leaves the
          // reader at the start of the next one.
          const std::string line = reader.ReadString();
          std::string problem;
          if (!key.SetScript(l, line, &problem)) {
            // The shipped data never holds such a line; one that slips in
            // does nothing rather than stopping the game.
            GameConsole::WriteLine(reader.Name() + ": animation " + std::to_string(i) + " \"" + anim->name +
                                   "\" key " + std::to_string(k) + " script line " + std::to_string(l) +
                                   " \"" + line + "\" cannot be parsed (" + problem + "); the line does nothing");
          }
        }
      }
    }
    d.animation[i] = std::move(anim);
  }
  ctx.Clear();
}

void ReadPoses(BinaryReader& reader, RecordContext& ctx, CharDef& d, const HighestPoseRef& highest) {
  ctx.Field("pose count");
  const int32_t poseCount = reader.ReadCount(1);
  // With 10 poses the valid indexes are 0..9, so a highest reference of 10 is rejected. The
  // context is set back to the animation and key first, since the fault lies there and not in the
  // pose count.
  if (highest.frameRef >= poseCount) {
    ctx.Record(0, "animation", highest.anim);
    ctx.Name(0, d.animation[highest.anim]->name);
    ctx.Record(1, "key", highest.key);
    ctx.Field("frameRef");
    reader.Seek(highest.offset);
    reader.Fail("pose " + std::to_string(highest.frameRef) + " is outside the pose table of " +
                std::to_string(poseCount) + " poses");
  }
  d.frame.clear();
  d.frame.resize(static_cast<size_t>(poseCount));
  for (int i = 0; i < poseCount; ++i) {
    ctx.Record(0, "pose", i);
    ctx.Field("present");
    // An absent pose is stored as its flag alone, and its slot stays null.
    if (!reader.ReadBoolean()) continue;
    auto pose = std::make_unique<Frame>();
    pose->Read(reader, &ctx);
    d.frame[i] = std::move(pose);
  }
  ctx.Clear();
}

}  // namespace

CharDef::CharDef() : frame(FRAME_MAX) {}

CharDef::CharDef(NoPoseTable) {}

void CharDef::Read(BinaryReader& reader) {
  RecordContext ctx;
  // Read into a definition of its own (the pose table is sized from the
  // file), so a damaged file leaves this one as it was.
  CharDef d{NoPoseTable{}};
  try {
    ctx.Field("path");
    d.path = reader.ReadString();
    ctx.Field("texName");
    d.texName = reader.ReadString();
    ctx.Field("specTex");
    d.specTex = reader.ReadInt32();
    HighestPoseRef highest;
    ReadAnimations(reader, ctx, d, highest);
    ReadPoses(reader, ctx, d, highest);
    reader.ExpectEnd();
  } catch (const DataError& e) {
    ctx.Rethrow(e);
  }
  *this = std::move(d);
}

void CharDef::Read(const std::string& filePath) {
  FileMgr::Open(filePath);
  // Declared after Open has succeeded, so the reader is closed both on a normal return and when
  // Read throws.
  CloseOnExit close;
  Read(*FileMgr::reader);
}

int CharDef::FindAnimation(std::string_view name) const {
  // Unnamed animations sit in the table with an empty name, so without this test an empty search
  // would match one of them.
  if (name.empty()) return -1;
  for (int i = 0; i < ANIM_MAX; ++i) {
    if (animation[i] && animation[i]->name == name) return i;
  }
  return -1;
}

// A result of 0 can mean either animation 0 or no match; GetHasAnimation tells them apart.
int CharDef::GetAnimationIdx(std::string_view name) const {
  const int i = FindAnimation(name);
  return i < 0 ? 0 : i;
}

bool CharDef::GetHasAnimation(std::string_view name) const { return FindAnimation(name) >= 0; }

Frame* CharDef::GetFrame(int idx) {
  if (idx < 0) idx = 0;
  // After a read the table holds the file's pose count, not FRAME_MAX, so the limit has to come
  // from the vector.
  if (static_cast<size_t>(idx) >= frame.size()) return nullptr;
  return frame[idx].get();
}

const Frame* CharDef::GetFrame(int idx) const {
  return const_cast<CharDef*>(this)->GetFrame(idx);
}
