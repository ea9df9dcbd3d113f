#pragma once
// A character definition: the library of poses and named animations of one
// character kind, read from character/data/<name>.zsx.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/Animation.h"
#include "content/Frame.h"

class BinaryReader;

class CharDef {
 public:
  static constexpr int ANIM_MAX = 500;
  static constexpr int FRAME_MAX = 5000;  // size of the pose table before reading
  static constexpr int SPECTEX_WEAPON = 0;

  std::string path;     // the definition's own name as stored in its file
  std::string texName;  // texture sheet of its body parts
  int specTex = SPECTEX_WEAPON;
  // Animations by index; an unused slot is null.
  std::array<std::unique_ptr<Animation>, ANIM_MAX> animation;
  // Poses by index; an unused slot is null.
  std::vector<std::unique_ptr<Frame>> frame;

  // An empty definition with a pose table of FRAME_MAX empty slots.
  CharDef();
  CharDef(CharDef&&) noexcept = default;
  CharDef& operator=(CharDef&&) noexcept = default;

  // Reads a whole definition. A file breaking the limits the game relies
  // on (more than 500 animations, 256 keys, 8 script lines or 32 parts, a
  // key naming a pose outside the pose table, a part parent outside -1..31
  // or a chain of parents that loops) is rejected: DataError naming the
  // reader's file, the record, the field and the offset, and this
  // definition is left as it was. A script line that cannot be parsed is
  // logged and does nothing.
  void Read(BinaryReader& reader);
  // Opens `path` through FileMgr and reads it; throws FileNotFoundError or
  // DataError.
  void Read(const std::string& filePath);

  // Index of the first animation with exactly this name (animations with
  // an empty name are skipped), 0 when there is none.
  int GetAnimationIdx(std::string_view name) const;
  bool GetHasAnimation(std::string_view name) const;

  // A negative index gives pose 0. Null when the slot is empty or the index
  // lies past the table.
  Frame* GetFrame(int idx);
  const Frame* GetFrame(int idx) const;

 private:
  friend class CharDefMgr;
  // An empty definition with no pose table: reading sizes the table from
  // the file, so the FRAME_MAX slots would only be thrown away.
  struct NoPoseTable {};
  explicit CharDef(NoPoseTable);
  int FindAnimation(std::string_view name) const;
};
