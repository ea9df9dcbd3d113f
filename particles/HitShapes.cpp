/*
 * Decides whether one particle touches one character. CheckHitPoint discards distant characters
 * and victims the owner's swing has already struck, then looks up a shape, by attack flags for
 * type HIT and by particle type for the rest. The radius shapes measure distance to the body; the
 * others lay out sample points and ask CheckPoint whether one lies inside the character's box or,
 * for giants, its rectangles. The owner's swing list and the character pool are read but not
 * changed here, though the line shape also spawns glitter particles.
 */
#include "particles/HitShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Rand.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterDef.h"
#include "content/Triggers.h"
#include "map/Map.h"
#include "particles/HitTables.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"

namespace {

using PC = ParticleCatalog;
using T = Triggers;

constexpr float kPi = 3.14159265358979f;
constexpr float kStep = 40;     // px between swept points
constexpr float kCellH = 32;    // grid cell height

// Null when the particle's owner maps to no slot in the pool, so callers must test the result
// before using it.
const Character* OwnerOf(const Particle& p) {
  const int owner = ParticleCatalog::GetOwnerChar(p.type, p.owner);
  if (owner < 0 || owner >= CharMgr::MAX_CHARS) return nullptr;
  return &CharMgr::State().character[owner];
}

bool AnyPoint(const Vector2* pts, int n, const Character& c, float yAdd) {
  for (int i = 0; i < n; ++i)
    if (HitPoint::CheckPoint(pts[i], c, yAdd)) return true;
  return false;
}

// Points from `from` to `to` every 40 px, both ends included (at least one
// step).
bool Segment(Vector2 from, Vector2 to, const Character& c) {
  // Steps are counted from the horizontal distance alone and rounded down: 130 px gives three
  // steps, so four points about 43 px apart. The minimum of one keeps the division below valid
  // when both ends coincide.
  const int n = std::max(1, static_cast<int>(std::fabs(to.X - from.X) / kStep));
  for (int i = 0; i <= n; ++i)
    if (HitPoint::CheckPoint(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)), c, 0)) return true;
  return false;
}

// The nine points of a line attack along the particle's rotation.
void LinePoints(const Particle& p, Vector2 (&pts)[9]) {
  const float v = p.traj.X * kStep;
  const float r = p.traj.X > 0 ? -p.rotation : p.rotation;
  for (int k = -4; k <= 4; ++k)
    pts[k + 4] = p.loc + Vector2(std::cos(r) * v, -std::sin(r) * v) * static_cast<float>(k);
}

// Keeps going after a hit, because each of the nine points also rolls for glitter; returning early
// would cut the effect short on contact.
bool Line(const Particle& p, const Character& c) {
  Vector2 pts[9];
  LinePoints(p, pts);
  bool hit = false;
  for (const Vector2& pt : pts) {
    // The hook's glitter.
    if (Rand::CoinToss(0.2f))
      ParticleManager::AddAdditiveParticle(PC::WISP, pt, Vector2(), 0.5f, Rand::GetRandomFloat(0, 2 * kPi), -1, -1);
    if (Rand::CoinToss(0.2f))
      ParticleManager::AddBackAdditiveParticle(PC::WISP, pt, Vector2(), 0.5f, Rand::GetRandomFloat(0, 2 * kPi), -1,
                                               -1);
    hit = HitPoint::CheckPoint(pt, c, 0) || hit;
  }
  return hit;
}

// Widens the line attack by testing five points around each of its nine. Even steps use an upright
// cross and odd ones a diagonal cross, both reaching 96 px per axis, so neighbouring patterns fill
// each other's gaps.
bool Crosses(const Particle& p, const Character& c) {
  Vector2 pts[9];
  LinePoints(p, pts);
  for (int k = -4; k <= 4; ++k) {
    const Vector2 pt = pts[k + 4];
    Vector2 five[5];
    five[0] = pt;
    if (k % 2 == 0) {
      five[1] = pt + Vector2(-96, 0);
      five[2] = pt + Vector2(96, 0);
      five[3] = pt + Vector2(0, -96);
      five[4] = pt + Vector2(0, 96);
    } else {
      five[1] = pt + Vector2(-96, -96);
      five[2] = pt + Vector2(96, -96);
      five[3] = pt + Vector2(-96, 96);
      five[4] = pt + Vector2(96, 96);
    }
    if (AnyPoint(five, 5, c, 0)) return true;
  }
  return false;
}

// The direction table has length 2, not 1, so the outer points lie at twice r: a call with 40
// tests the centre and eight points about 80 px away.
bool Ring(Vector2 at, float r, const Character& c) {
  static constexpr Vector2 kDirs[9] = {{0, 0},      {2, 0},    {1.4f, -1.4f}, {0, -2},    {-1.4f, -1.4f},
                                       {-2, 0},     {-1.4f, 1.4f}, {0, 2},    {1.4f, 1.4f}};
  for (const Vector2& d : kDirs)
    if (HitPoint::CheckPoint(at + d * r, c, 0)) return true;
  return false;
}

// Measures to a single point 40 px above the character's loc and ignores its box size. The
// per-axis test comes first to skip the squared distance for characters clearly outside.
bool Circle(Vector2 at, float r, const Character& c) {
  const Vector2 body = c.loc - Vector2(0, 40);
  if (std::fabs(body.X - at.X) >= r || std::fabs(body.Y - at.Y) >= r) return false;
  return (body - at).LengthSquared() < r * r;
}

bool IsSlope(int code) { return code == Map::COL_RISE || code == Map::COL_FALL; }

// A melee swing: points from the attacker to the blade's tip, following the
// ground under a grounded attacker.
bool Sweep(const Particle& p, const HitTables::AttackRow& row, const Character& c) {
  const Character* owner = OwnerOf(p);
  if (!owner) return false;
  const bool thrust = row.Has(HitTables::N_THRUST);
  // Vertical attacks stretch the target's box by their vertical travel: a traj.Y of 2 adds 80 px.
  const float yAdd = row.Has(HitTables::N_VERTICAL) ? std::fabs(p.traj.Y * 40) : 0;
  const float s = p.face == 1 ? 1.0f : -1.0f;
  // A thrust ends at the particle itself. Other swings reach 60 px per unit of traj beyond it, so
  // rotation 0 with traj.X 2 ends 120 px away. Facing flips only the sine term; the horizontal
  // side comes from the sign of traj.X.
  const Vector2 end = thrust ? p.loc
                             : p.loc + Vector2(std::cos(p.rotation * s) * p.traj.X,
                                               std::sin(p.rotation * s) * p.traj.Y) * 60.0f;
  const Vector2 start(owner->loc.X, p.loc.Y);
  const int n = std::max(1, static_cast<int>(std::fabs(end.X - start.X) / kStep));
  // AI thrusts do not hit right at the attacker's body.
  const int first = (owner->playerIdx < 0 && thrust && n >= 6) ? n / 2 : 0;

  const bool followGround = owner->state == Character::STATE_GROUND;
  Vector2 probe = owner->loc;
  if (followGround) probe.Y = CharCols::GetLedgeY(owner->loc, owner->loc);

  for (int i = 0; i <= n; ++i) {
    Vector2 sample = start + (end - start) * (static_cast<float>(i) / static_cast<float>(n));
    if (followGround) {
      const Vector2 prev = probe;
      Vector2 next(sample.X, probe.Y);
      // When the probe sits in a solid cell with a slope directly above, the height is first taken
      // again from the top edge of that cell (row 10 gives Y 320), and the ledge lookup then
      // starts from there.
      const int cx = CharCols::CellX(next.X), cy = CharCols::CellY(next.Y);
      if (CharCols::GetCol(cx, cy) == Map::COL_FULL && IsSlope(CharCols::GetCol(cx, cy - 1)))
        next.Y = CharCols::GetGround(Vector2(next.X, static_cast<float>(cy) * kCellH));
      next.Y = CharCols::GetLedgeY(prev, next);
      probe = next;
      // Shifts the sample by the ground's change since the attacker: ground at 288 under an
      // attacker at 320 lifts it 32 px.
      sample.Y += probe.Y - owner->loc.Y;
    }
    // Skipped early points still move the probe, since each ledge lookup starts from the previous
    // step's result.
    if (i >= first && HitPoint::CheckPoint(sample, c, yAdd)) return true;
  }
  return false;
}

}  // namespace

// The edges themselves do not count as inside. Giants get half of yAdd above and below each
// rectangle, plus 16 px at the bottom; other characters get the full yAdd at both ends of a box
// that extends from loc towards the head.
bool HitPoint::CheckPoint(Vector2 point, const Character& c, float yAdd) {
  const MonsterDef* kind = c.GetDef();
  if (!kind) return false;
  if (kind->giant) {
    for (int i = 0; i < c.rects.total; ++i) {
      const Rectangle& r = c.rects.rect[static_cast<size_t>(i)];
      const int half = static_cast<int>(yAdd / 2);
      if (static_cast<float>(r.Left()) < point.X && point.X < static_cast<float>(r.Right()) &&
          static_cast<float>(r.Top() - half) < point.Y && point.Y < static_cast<float>(r.Bottom() + 16 + half))
        return true;
    }
    return false;
  }
  const bool upsideDown = c.IsUpsideDown();
  // Moving the point 50 px one way acts like moving the box 50 px the other way, away from loc.
  if (kind->flags == MonsterDef::FLAGS_HORSEHEAD) point.Y += upsideDown ? -50.0f : 50.0f;
  if (!(std::fabs(point.X - c.loc.X) < kind->boxWidth / 2)) return false;
  if (upsideDown) return c.loc.Y - yAdd < point.Y && point.Y < c.loc.Y + kind->boxHeight + yAdd;
  return c.loc.Y - kind->boxHeight - yAdd < point.Y && point.Y < c.loc.Y + yAdd;
}

bool HitPoint::IsOncePerSwing(int type) {
  if (type == PC::HIT) return true;
  const HitTables::TypeRow* row = HitTables::GetType(type);
  return row && row->once;
}

bool HitPoint::InSwingList(const Character& owner, int victim) {
  // Clamping keeps the loop inside the array whatever the stored count is.
  const int n = std::clamp(owner.update.hitSwipeCount, 0, SWING_LIST_SIZE);
  for (int i = 0; i < n; ++i)
    if (owner.update.hitSwipeIdx[static_cast<size_t>(i)] == victim) return true;
  return false;
}

bool HitPoint::CheckHitPoint(const Particle& p, const Character& c) {
  const MonsterDef* kind = c.GetDef();
  if (!kind) return false;
  // Far characters are rejected before any point is built.
  if (!(std::fabs(p.loc.X - c.loc.X) <= 1000)) return false;
  // The upper limit grows by the box height because an upright body extends upwards from loc.
  if (!(p.loc.Y >= c.loc.Y - 1000 - kind->boxHeight && p.loc.Y <= c.loc.Y + 1000)) return false;

  // A particle without a valid owner has no list to consult and goes straight to the shape test.
  if (IsOncePerSwing(p.type)) {
    if (const Character* owner = OwnerOf(p)) {
      if (InSwingList(*owner, c.ID)) return false;
      // A full list cannot remember another victim, so a swing strikes at
      // most eight: a ninth would be struck again by every later particle of
      // the same swing.
      if (owner->update.hitSwipeCount >= SWING_LIST_SIZE) return false;
    }
  }

  if (p.type == PC::HIT) {
    const HitTables::AttackRow* row = HitTables::GetAttack(p.flags);
    if (!row) return false;
    switch (row->shape) {
      case HitTables::SHAPE_SWEEP:
        return Sweep(p, *row, c);
      case HitTables::SHAPE_SEGMENT: {
        const Character* owner = OwnerOf(p);
        // Both ends share the particle's height, so this is a horizontal line from the owner's X.
        return owner && Segment(Vector2(owner->loc.X, p.loc.Y), p.loc, c);
      }
      case HitTables::SHAPE_LINE:
        return Line(p, c);
      case HitTables::SHAPE_CROSSES:
        return Crosses(p, c);
      default:
        return false;
    }
  }

  const HitTables::TypeRow* row = HitTables::GetType(p.type);
  if (!row) return false;
  switch (row->shape) {
    case HitTables::SHAPE_POINT:
      return CheckPoint(p.loc, c, 0);
    case HitTables::SHAPE_OFFSET_POINT: {
      if (p.flags != 45) return false;
      // The point lies 80 px away, a quarter turn from the rotation: rotation 0 puts it straight
      // below the particle.
      const float a = p.rotation + kPi / 2;
      return CheckPoint(p.loc + Vector2(std::cos(a), std::sin(a)) * 80.0f, c, 0);
    }
    case HitTables::SHAPE_RING_40:
      return Ring(p.loc, 40, c);
    case HitTables::SHAPE_RING_80:
      return Ring(p.loc, 80, c);
    case HitTables::SHAPE_RADIUS_500:
      return Circle(p.loc, 500, c);
    case HitTables::SHAPE_RADIUS_350:
      return Circle(p.loc, 350, c);
    default:
      return false;
  }
}
