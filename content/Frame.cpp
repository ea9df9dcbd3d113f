/*
 * Loads one pose from a binary stream, blends two poses slot by slot, and places child parts
 * relative to their parents for drawing. Read fills the part list and rejects parent links that
 * are out of range or loop. The blend functions work on the stored location, rotation and scaling
 * and change no pose. UpdateAllDrawChildren works on the separate draw values: it writes only
 * parts that have a parent, so the roots' draw values and each child's draw offsets must be set
 * before it is called.
 */
#include "content/Frame.h"

#include <cmath>
#include <numbers>
#include <string>

#include "base/FileMgr.h"
#include "content/RecordContext.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
// Part indices from here up are trigger points and actors, not sprites.
constexpr int kFirstTriggerIdx = 1000;

// Wraps an angle into [-pi, pi] by whole turns.
float WrapAngle(float a) {
  if (!std::isfinite(a)) return a;
  // fmod leaves a value between -2 pi and 2 pi, so each loop below turns at most once even for a
  // huge angle. For example 3.5 pi becomes 1.5 pi here and then -0.5 pi.
  a = std::fmod(a, kTwoPi);
  while (a > kPi) a -= kTwoPi;
  while (a < -kPi) a += kTwoPi;
  return a;
}

// Bytes of one stored part without parent offsets: index, x, y, rotation,
// scale x, scale y, flip, parent.
constexpr size_t kMinPartBytes = 8 * 4;

}  // namespace

Part& Frame::GetPart(int idx) {
  if (idx < 0) idx = 0;
  if (idx >= MAX_PARTS) {
    // Writes to an index past the slots land in this scratch part. It is reset on each such call,
    // so nothing written earlier shows up again, and a reference to it holds its values only until
    // the next such call on the same thread.
    static thread_local Part none;
    none = Part{};
    return none;
  }
  return part[idx];
}

const Part& Frame::GetPart(int idx) const {
  if (idx < 0) idx = 0;
  if (idx >= MAX_PARTS) {
    static const Part none{};
    return none;
  }
  return part[idx];
}

float Frame::LerpRotation(float orig, float next, float progress) {
  // From 3.0 to -3.0 the difference of -6.0 wraps to about 0.283, so halfway gives about 3.14
  // instead of swinging back through 0. The result itself is not wrapped and can pass pi.
  return orig + WrapAngle(next - orig) * progress;
}

Vector2 Frame::LerpLoc(Vector2 orig, Vector2 next, float progress) {
  return orig + (next - orig) * progress;
}

Vector2 Frame::LerpScale(Vector2 orig, Vector2 next, float progress) {
  return orig + (next - orig) * progress;
}

Frame::PartBlend Frame::LerpPart(const Part& orig, const Part& next, int face, float progress) {
  Vector2 la = orig.location, lb = next.location;
  float ra = orig.rotation, rb = next.rotation;
  if (face == 0) {
    la.X = -la.X;
    lb.X = -lb.X;
    ra = -ra;
    rb = -rb;
  }
  return {LerpLoc(la, lb, progress), LerpRotation(ra, rb, progress), LerpScale(orig.scaling, next.scaling, progress)};
}

bool Frame::CanLerp(const Frame& orig, const Frame& next, int part) {
  if (part < 0 || part >= MAX_PARTS) return false;
  const Part& a = orig.part[part];
  const Part& b = next.part[part];
  if (a.idx < 0 || b.idx < 0) return false;
  if (a.idx >= Part::ACTOR_IDX && b.idx >= Part::ACTOR_IDX) return true;
  return a.idx == b.idx && a.flip == b.flip;
}

void Frame::UpdateAllDrawChildren(uint32_t ropeParts, int adjustFlags, float adjustVal) {
  // Depth of every used part: the number of parent links to its root. A
  // chain that leaves the 32 slots or loops has no depth and is left alone.
  // Slots past the stored parts are empty and read as such.
  const PartList& stored = part;
  const int n = static_cast<int>(part.size());
  int depth[MAX_PARTS];
  for (int i = 0; i < n; ++i) {
    depth[i] = -1;
    if (stored[i].idx < 0) continue;
    int d = 0;
    int j = i;
    while (stored[j].parent > -1) {
      j = stored[j].parent;
      // The range test comes before the slot is read. A chain without a loop has at most 31 links
      // in 32 slots, so counting past 32 proves a loop.
      if (j >= MAX_PARTS || ++d > MAX_PARTS) {
        d = -1;
        break;
      }
    }
    depth[i] = d;
  }

  const float torsoVal = WrapAngle(adjustVal);
  const float sign = adjustVal >= 0 ? 1.0f : -1.0f;  // NaN counts as negative

  // Level 1 holds the direct children of roots. Each level reads the parent draw values that the
  // level before has just finished, so slot order does not matter and a child may be stored before
  // its parent.
  for (int level = 1;; ++level) {
    bool found = false;
    for (int i = 0; i < n; ++i) {
      if (depth[i] != level) continue;
      found = true;
      Part& c = part[i];
      const Part& p = stored[c.parent];

      // The offset is given in the parent's own axes: X runs along its rotation, Y a quarter turn
      // further. With the parent at pi / 2, an offset of (10, 0) moves the child by (0, 10).
      const float r = p.drawRotation;
      const Vector2 off = c.drawParentLocOffset;
      c.drawLoc = p.drawLoc + Vector2(std::cos(r), std::sin(r)) * off.X +
                  Vector2(std::cos(r + kPi / 2), std::sin(r + kPi / 2)) * off.Y;
      const bool ropePart = c.idx < kFirstTriggerIdx && (ropeParts >> i & 1u) != 0;
      // A rope part is still moved with its parent above; only its rotation is kept.
      if (!ropePart) c.drawRotation = p.drawRotation + c.drawParentRotationOffset;

      // Children inherit the parent's adjusted rotation, so these turns add up along a chain. With
      // adjustVal 1.0, a part with idx 5 under a root gains 0.35, and its child with idx 15 gains
      // 0.85 in all.
      if (adjustFlags == ADJUST_IDX_TORSO) {
        if (c.idx < 12) {
          c.drawRotation += 0.35f * torsoVal;
        } else if (c.idx < 20) {
          c.drawRotation += 0.5f * torsoVal;
        }
      } else if (adjustFlags == ADJUST_IDX_TORCH) {
        if (c.idx == 18) {
          c.drawRotation += 1.5f * adjustVal;
        } else if (c.idx == 20) {
          // Assigned rather than added, so the inherited rotation is dropped. Parts 24 and 25 are
          // fixed the same way, but only when attached directly to part 20.
          c.drawRotation = kPi / 2 * sign;
        } else if (c.idx == 24 && p.idx == 20) {
          c.drawRotation = 1.3707963f * sign;
        } else if (c.idx == 25 && p.idx == 20) {
          c.drawRotation = -1.7707964f * sign;
        }
      }
    }
    if (!found) break;
  }
}

void Frame::Read(BinaryReader& reader, RecordContext* ctx) {
  auto field = [ctx](const char* name) {
    if (ctx) ctx->Field(name);
  };
  field("part count");
  const size_t countAt = reader.Position();
  const int32_t count = reader.ReadCount(kMinPartBytes);
  if (count > MAX_PARTS) {
    // Goes back to the count so that the failure is raised at the bad value, not after it.
    reader.Seek(countAt);
    reader.Fail("pose has " + std::to_string(count) + " parts, at most " +
                std::to_string(MAX_PARTS) + " are allowed");
  }
  parts = count;
  part.resize(static_cast<size_t>(count));
  size_t parentAt[MAX_PARTS] = {};
  for (int i = 0; i < count; ++i) {
    if (ctx) ctx->Record(1, "part", i);
    Part& p = part[i];
    field("idx");
    p.idx = reader.ReadInt32();
    field("location");
    p.location.X = reader.ReadSingle();
    p.location.Y = reader.ReadSingle();
    field("rotation");
    p.rotation = reader.ReadSingle();
    field("scaling");
    p.scaling.X = reader.ReadSingle();
    p.scaling.Y = reader.ReadSingle();
    field("flip");
    p.flip = reader.ReadInt32();
    field("parent");
    parentAt[i] = reader.Position();
    p.parent = reader.ReadInt32();
    // This bound keeps the loop check below inside the 32 slots. A parent may still lie past the
    // stored count: with 5 parts, parent 20 passes and names an empty slot.
    if (p.parent < -1 || p.parent >= MAX_PARTS) {
      reader.Seek(parentAt[i]);
      reader.Fail("parent " + std::to_string(p.parent) + " is outside -1.." + std::to_string(MAX_PARTS - 1));
    }
    // The three offset values are in the stream only for a part with a parent, so a record takes
    // 32 or 44 bytes. Reading them for a root would shift everything after it.
    if (p.parent > -1) {
      field("parentLocOffset");
      p.parentLocOffset.X = reader.ReadSingle();
      p.parentLocOffset.Y = reader.ReadSingle();
      field("parentRotationOffset");
      p.parentRotationOffset = reader.ReadSingle();
    }
  }

  // Drawing places children from their parents level by level; a chain of
  // parents that comes back on itself has no root and is a damaged pose.
  const PartList& stored = part;
  for (int i = 0; i < count; ++i) {
    int j = i;
    for (int links = 0; stored[j].parent > -1; ++links) {
      j = stored[j].parent;
      if (links >= MAX_PARTS) {
        // The context still names the last part read, so it is pointed back at the part whose
        // chain failed.
        if (ctx) {
          ctx->Record(1, "part", i);
          ctx->Field("parent");
        }
        reader.Seek(parentAt[i]);
        reader.Fail("the chain of parents from part " + std::to_string(i) + " loops");
      }
    }
  }
}
