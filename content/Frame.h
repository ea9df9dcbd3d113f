#pragma once
// One pose of a character definition: up to 32 sprite parts.
#include <cstdint>
#include <string>

#include "content/Part.h"
#include "content/SlotList.h"
#include "platform/math/Vector.h"

class BinaryReader;
class RecordContext;

// The parts of one pose, held at their real number (19 of the 32 slots on
// average). A part past the stored ones is empty (idx -1).
using PartList = SlotList<Part, 32>;

class Frame {
 public:
  static constexpr int MAX_PARTS = static_cast<int>(PartList::MAX_SLOTS);
  // Adjustment modes of UpdateAllDrawChildren (1 adjusts nothing).
  static constexpr int ADJUST_IDX_TORSO = 0;
  static constexpr int ADJUST_IDX_TORCH = 2;

  int parts = 0;  // number of parts read
  PartList part;
  std::string name;

  // A negative index gives part 0. An index past the 32 slots gives an
  // empty part (idx -1) that belongs to no pose.
  Part& GetPart(int idx);
  const Part& GetPart(int idx) const;
  PartList& GetPartArray() { return part; }
  const PartList& GetPartArray() const { return part; }

  // Blends rotations the short way: next - orig is wrapped into [-pi, pi]
  // by whole turns, then orig + difference x progress.
  static float LerpRotation(float orig, float next, float progress);
  static Vector2 LerpLoc(Vector2 orig, Vector2 next, float progress);
  static Vector2 LerpScale(Vector2 orig, Vector2 next, float progress);
  // A part's place blended toward the same slot of the next pose; facing
  // left (face 0) both poses are mirrored first (location X and rotation
  // turned over). The scale is not mirrored.
  struct PartBlend {
    Vector2 loc;
    float rotation;
    Vector2 scale;
  };
  static PartBlend LerpPart(const Part& orig, const Part& next, int face, float progress);

  // Whether part slot `part` can be blended from pose `orig` to pose `next`:
  // never when either part is empty; always between two actors; otherwise
  // only for the same cell with the same flip.
  static bool CanLerp(const Frame& orig, const Frame& next, int part);

  // Re-derives the draw values of every parented part from its parent, level
  // by level from the roots (parents before children), then applies the
  // adjustment mode: ADJUST_IDX_TORSO turns the upper body by adjustVal,
  // ADJUST_IDX_TORCH holds a torch out, 1 does nothing.
  //
  // ropeParts has bit i set when slot i shows a cell carrying a rope flag
  // (CHAR_FLAGS_ROPE_1..8 of the definition's sheet) while the character
  // plays a rope animation; the caller fills it (0 when there is no rope).
  // Such sprite parts keep their own draw rotation.
  void UpdateAllDrawChildren(uint32_t ropeParts, int adjustFlags, float adjustVal);

  // Reads a pose body (part count and parts) from the definition file.
  // Throws DataError for more than 32 parts, a parent outside -1..31 or a
  // chain of parents that loops; `context` (may be null) is told which part
  // and field is being read.
  void Read(BinaryReader& reader, RecordContext* context = nullptr);
};
