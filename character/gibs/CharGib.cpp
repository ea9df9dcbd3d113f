/*
 * Breaks a character into flying body pieces and moves them until they come to rest. Init copies
 * the current pose, fills one slot per body cell and cuts some joints, which leaves groups of
 * pieces, each hanging from a root with parentIdx -1. Update first swings the joints, then moves
 * the roots with gravity, collision and particles, and last places the children from their roots.
 * Slot numbers are the same in the pose, the part array and the parent links. Positions are kept
 * unmirrored, and facing 0 is mirrored about the root when drawing.
 */
#include "character/gibs/CharGib.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "audio/Sound.h"
#include "base/Rand.h"
#include "base/Trig.h"
#include "character/CharCols.h"
#include "character/CharDraw.h"
#include "character/Character.h"
#include "content/CharDef.h"
#include "content/Frame.h"
#include "content/MonsterDef.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/math/MathHelper.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
using PM = ParticleManager;
using PC = ParticleCatalog;

// Into -pi..pi (non-finite angles read as 0).
float Wrap(float a) { return std::isfinite(a) ? MathHelper::WrapAngle(a) : 0.0f; }

// The x and y directions of a piece turned by r; Normal is Axis turned a quarter further. Offsets
// local to a piece become world offsets through this pair.
Vector2 Axis(float r) { return Vector2(std::cos(r), std::sin(r)); }
Vector2 Normal(float r) { return Vector2(-std::sin(r), std::cos(r)); }

// Whether t x rate passed a whole number between prev and now.
bool Crossed(float prev, float now, float rate) {
  // Gives a rate that does not depend on the frame time, at most once per call: with rate 30,
  // going from 0.03 to 0.04 moves 0.9 to 1.2 and counts, while 0.04 to 0.05 stays between 1 and 2.
  return std::floor(now * rate) != std::floor(prev * rate);
}

bool Bleeds(int creature) {
  return creature == MonsterDef::CREATURE_HUMAN || creature == MonsterDef::CREATURE_ZOMBIE ||
         creature == MonsterDef::CREATURE_DEMON;
}

// The pose of keyframe `key` of the named animation, null when missing.
const Frame* PoseOf(const CharDef& def, std::string_view anim, int key) {
  // Checked first so that the index lookup below is only made for an animation that exists.
  if (!def.GetHasAnimation(anim)) return nullptr;
  int frameIdx = 0, next = -1;
  if (!CharDraw::GetPose(def, def.GetAnimationIdx(anim), key, frameIdx, next)) return nullptr;
  return def.GetFrame(frameIdx);
}
}  // namespace

void CharGibPart::Init(int face_, Vector2 charLoc, const Part& p, Vector2 velocity, float minR, float baseR,
                       float maxR) {
  exists = true;
  idx = p.idx;
  parentIdx = p.parent;
  // Stays -1 for a root; CharGib::Init fills it in for the others once the cuts are final.
  originParentIdx = -1;
  parentLocOffset = p.parentLocOffset;
  parentRotationOffset = p.parentRotationOffset;
  rotation = p.rotation;
  scaling = p.scaling;
  loc = charLoc + p.location;
  state = STATE_AIR;
  traj = velocity;
  // Separate locals fix the order in which random numbers are taken, which C++ leaves open for
  // operands and arguments. The spin is 5 to 20 radians per second, either way.
  const auto draw0 = Rand::GetRandomFloat(5, 20);
  const auto draw1 = Rand::CoinToss(0.5f);
  rDir = draw0 * (draw1 ? 1.0f : -1.0f);
  // Looks at the parent in the pose, so a piece cut loose later in CharGib::Init keeps the single
  // spin.
  if (p.parent < 0) rDir *= 2;
  baseRotation = baseR;
  minRotation = minR;
  maxRotation = maxR;
  face = face_;
  gibTrailFrame = Rand::GetRandomFloat(0, 2 * kPi);
  trailer = Rand::CoinToss(0.35f);
  lastParticleIdx = -1;
}

// Negative Y is up, and a direction.X of 0 counts as left. To the right, a gibbing on the ground
// gives (2000, -120), a decapitation there (1000, -1200). In the air it is (1000, -120), unless
// the body already rises faster than 100, which gives (1000, -1200).
Vector2 CharGib::LaunchVelocity(int type, Vector2 direction, bool grounded, float trajY) {
  Vector2 v(direction.X > 0 ? 1.0f : -1.0f, -1.2f);
  const bool decap = type == TYPE_DECAPPED || type == TYPE_GROUND_DECAPPED;
  if (grounded) {
    if (!decap) {
      v.Y *= 0.1f;
      v.X *= 2;
    }
  } else if (trajY > -100) {
    v.Y *= 0.1f;
  }
  return v * 1000.0f;
}

// Finds the body cell whose sprite name starts with "head", ignoring cells between the skip
// markers. The last match wins; without a sheet or a match the result is -1, and Init then throws
// all body cells as in a full gibbing.
int CharGib::FindHead(const std::array<Part, MAX_PARTS>& parts, const XTexture* sheet) {
  int head = -1;
  bool skipping = false;
  for (int i = 0; i < MAX_PARTS; ++i) {
    const Part& p = parts[static_cast<size_t>(i)];
    if (p.idx == MARKER_SKIP_START) skipping = true;
    if (p.idx == MARKER_SKIP_END) skipping = false;
    if (skipping || p.idx < 0 || p.idx >= Part::BODY_MAX || !sheet) continue;
    const XSprite* s = sheet->GetSprite(p.idx);
    if (s && std::string_view(s->name).starts_with("head")) head = i;
  }
  return head;
}

void CharGib::Init(Character* ch, int type, Vector2 direction, int ownerId) {
  if (!ch) return;
  const CharDef* def = ch->GetCharDef();
  if (!def) return;
  const bool ground = type == TYPE_GROUND_GIBBED || type == TYPE_GROUND_DECAPPED;
  const char* anim = ground ? "gibcap" : "gibbed";
  // All checks come before the first change, so a character without the needed animations or poses
  // leaves both this object and its animation as they were.
  if (!def->GetHasAnimation(anim) || !def->GetHasAnimation("gibbedrag")) return;
  const Frame* minF = PoseOf(*def, "gibbedrag", 0);
  const Frame* baseF = PoseOf(*def, "gibbedrag", 1);
  const Frame* maxF = PoseOf(*def, "gibbedrag", 2);
  int frameIdx = 0, next = -1;
  const Frame* pose =
      CharDraw::GetPose(*def, ch->anim.anim, ch->anim.key, frameIdx, next) ? def->GetFrame(frameIdx) : nullptr;
  if (!minF || !baseF || !maxF || !pose) return;
  // The pose is copied before the animation moves on.
  std::array<Part, MAX_PARTS> parts;
  for (size_t i = 0; i < parts.size(); ++i) parts[i] = pose->part[i];
  if (ch->anim.animName != anim) ch->anim.SetAnimation(anim, true, true);

  c = ch;
  owner = ownerId;
  // The facing is the reverse of the character's: here 1 is drawn as it is and 0 is drawn flipped.
  face = 1 - ch->face;
  frame = 0;
  texIdx = ch->draw.GetBodySheet();
  const XTexture* sheet = texIdx >= 0 && texIdx < static_cast<int>(Textures::State().tex.size())
                              ? Textures::State().tex[static_cast<size_t>(texIdx)].get()
                              : nullptr;
  const Vector2 v = LaunchVelocity(type, direction, ch->state == Character::STATE_GROUND, ch->traj.Y);
  // Clears what an earlier use left, since slots skipped below must read as not existing.
  for (CharGibPart& p : part) p = CharGibPart();

  const bool decap = type == TYPE_DECAPPED || type == TYPE_GROUND_DECAPPED;
  const int head = decap ? FindHead(parts, sheet) : -1;
  bool skipping = false;
  for (int i = 0; i < MAX_PARTS; ++i) {
    const Part& pt = parts[static_cast<size_t>(i)];
    if (pt.idx == MARKER_SKIP_START) skipping = true;
    if (pt.idx == MARKER_SKIP_END) skipping = false;
    // Body cells only: weapons and markers stay with the body.
    if (skipping || pt.idx < 0 || pt.idx >= Part::BODY_MAX) continue;
    // With a head found, only the head and the cells attached directly to it fly off.
    if (head >= 0 && i != head && pt.parent != head) continue;
    Vector2 vel;
    if (head >= 0) {
      // A head gets half the sideways speed of other pieces: for v = (1000, -1200) it takes X from
      // 125 to 500 instead of 250 to 1000, and Y from -1200 to -600 in both cases.
      const auto draw0 = Rand::GetRandomFloat(v.Y, v.Y / 2);
      const auto draw1 = Rand::GetRandomFloat(v.X * 0.125f, v.X * 0.5f);
      vel = Vector2(draw1, draw0);
    } else {
      const auto draw0 = Rand::GetRandomFloat(v.Y, v.Y / 2);
      const auto draw1 = Rand::GetRandomFloat(v.X * 0.25f, v.X);
      vel = Vector2(draw1, draw0);
    }
    const size_t s = static_cast<size_t>(i);
    // Keyframe 1 of "gibbedrag" is the joint's middle angle; keyframes 0 and 2 become limits
    // relative to it, wrapped so that a step across pi stays small.
    const float base = baseF->part[s].parentRotationOffset;
    float mn = Wrap(minF->part[s].parentRotationOffset - base);
    float mx = Wrap(maxF->part[s].parentRotationOffset - base);
    // UpdateJoints needs the lower limit below the upper one. When the signs are reversed both are
    // negated: 0.5 and -0.3 become -0.5 and 0.3.
    if (mn > 0 && mx < 0) {
      mn = -mn;
      mx = -mx;
    }
    CharGibPart& p = part[s];
    p.Init(face, ch->loc, pt, vel, mn, base, mx);
    // For a head the random choice made in the part's Init is replaced, so the head alone leaves a
    // trail.
    if (head >= 0) p.trailer = i == head;
  }
  // Pieces whose parent stays with the body fly free; others break off at
  // random, except from the head.
  for (CharGibPart& p : part)
    if (p.exists && (p.parentIdx < 0 || p.parentIdx >= MAX_PARTS || !part[static_cast<size_t>(p.parentIdx)].exists))
      p.parentIdx = -1;
  // A cut piece keeps its own children and becomes the root of another group. This has to follow
  // the loop above, which drops links to slots that do not exist.
  for (CharGibPart& p : part)
    if (p.exists && p.parentIdx >= 0 && p.parentIdx != head && Rand::CoinToss(0.3f)) p.parentIdx = -1;
  // Runs after the cuts, because the root of a chain depends on them. The bound on n ends the
  // climb even if parent links form a ring.
  for (CharGibPart& p : part) {
    if (!p.exists || p.parentIdx < 0) continue;
    int top = p.parentIdx;
    for (int n = 0; n < MAX_PARTS && part[static_cast<size_t>(top)].parentIdx >= 0; ++n)
      top = part[static_cast<size_t>(top)].parentIdx;
    p.originParentIdx = top;
  }
  active = true;
}

// Mirrors a child about its root's x for facing 0: with the root at 100, a child at 130 is drawn
// at 70. Roots are returned unchanged.
Vector2 CharGib::DrawnLoc(int slot) const {
  const CharGibPart& p = part[static_cast<size_t>(slot)];
  if (p.originParentIdx < 0 || face != 0) return p.loc;
  const float rootX = part[static_cast<size_t>(p.originParentIdx)].loc.X;
  return Vector2(2 * rootX - p.loc.X, p.loc.Y);
}

void CharGib::Update(float dt) {
  if (!active) return;
  const float prevFrame = frame;
  frame += dt;
  // The joints go first so that their new angles are used when the children are placed. The roots
  // still see the children where the previous step, or Init, put them.
  UpdateJoints(dt);
  for (int i = 0; i < MAX_PARTS; ++i) {
    const CharGibPart& p = part[static_cast<size_t>(i)];
    if (p.exists && p.parentIdx < 0) UpdateRoot(i, dt, prevFrame);
  }
  // A separate pass after the roots have moved, so the children sit on this step's positions.
  for (int i = 0; i < MAX_PARTS; ++i) {
    const CharGibPart& p = part[static_cast<size_t>(i)];
    if (p.exists && p.parentIdx < 0) PlaceChildren(i, 0);
  }
}

// Turns the pieces that still hang from a parent; roots get their spin in UpdateRoot. At a limit
// the angle is clamped and the spin pushed back by 1 to 10, with 80 percent of the push going the
// other way into the parent, unless it rests on the ground and must stay still.
void CharGib::UpdateJoints(float dt) {
  for (CharGibPart& p : part) {
    if (!p.exists || p.parentIdx < 0) continue;
    CharGibPart& parent = part[static_cast<size_t>(p.parentIdx)];
    p.parentRotationOffset += p.rDir * dt;
    p.gibTrailFrame += 30 * dt;
    if (p.gibTrailFrame > 2 * kPi) p.gibTrailFrame -= 2 * kPi;
    if (p.rDir > 0) p.rDir -= 10 * dt;
    if (p.rDir < 0) p.rDir += 10 * dt;
    const bool parentResting = parent.state == CharGibPart::STATE_GROUND;
    if (p.parentRotationOffset < p.baseRotation + p.minRotation) {
      p.parentRotationOffset = p.baseRotation + p.minRotation;
      const float v = Rand::GetRandomFloat(1, 10);
      // Added to the spin instead of replacing it: -8 with a push of 3 leaves -5, so a fast piece
      // may press on the limit for several steps.
      p.rDir += v;
      if (!parentResting) parent.rDir -= 0.8f * v;
    }
    if (p.parentRotationOffset > p.baseRotation + p.maxRotation) {
      p.parentRotationOffset = p.baseRotation + p.maxRotation;
      const float v = Rand::GetRandomFloat(1, 10);
      p.rDir -= v;
      if (!parentResting) parent.rDir += 0.8f * v;
    }
  }
}

// Gives the shorter signed turn that brings the piece to the angle between its sprite's origin and
// centre, or to the opposite angle, so at most a quarter turn. With that angle at 0.2 and a
// rotation of 3.0, the choices are -2.8 and 0.34, and 0.34 is taken. Without a sprite there is no
// turn.
float CharGib::SettleTurn(const CharGibPart& p) const {
  const XTexture* sheet = texIdx >= 0 && texIdx < static_cast<int>(Textures::State().tex.size())
                              ? Textures::State().tex[static_cast<size_t>(texIdx)].get()
                              : nullptr;
  const XSprite* s = sheet ? sheet->GetSprite(p.idx) : nullptr;
  if (!s) return 0;
  const Rectangle& r = s->srcRect;
  const Vector2 centre(static_cast<float>(r.X) + static_cast<float>(r.Width) / 2,
                       static_cast<float>(r.Y) + static_cast<float>(r.Height) / 2);
  const float a = Trig::GetAngle(s->origin, centre);
  const float d1 = Wrap(a - p.rotation), d2 = Wrap(a + kPi - p.rotation);
  return std::fabs(d2) < std::fabs(d1) ? d2 : d1;
}

// Replaces the spin of the direct children only; pieces further out feel it through the joint
// limits.
void CharGib::KickChildren(int slot) {
  for (CharGibPart& ch : part)
    if (ch.exists && ch.parentIdx == slot) ch.rDir = Rand::GetRandomFloat(-20, 20);
}

// Takes the speed from the start of the step, as traj has already been damped by the time of the
// call. Above 150 the spin reverses and keeps 50 to 100 percent. The creature test relies on the
// numbers from human to demon being consecutive.
void CharGib::Bounce(CharGibPart& p, float speed, Vector2 at, int creature) {
  if (speed > 150) p.rDir *= -Rand::GetRandomFloat(0.5f, 1);
  if (speed > 300 && creature >= MonsterDef::CREATURE_HUMAN && creature <= MonsterDef::CREATURE_DEMON) {
    Sound::Play3DSound("chunk", at, Sound::RANGE_CLOSE);
    ++State().chunksPlayed;
  }
}

void CharGib::UpdateRoot(int slot, float dt, float prevFrame) {
  CharGibPart& p = part[static_cast<size_t>(slot)];
  if (p.state == CharGibPart::STATE_GROUND) {
    // A resting piece snaps to its settled angle and is no longer moved; on later steps the
    // remaining turn is about zero.
    p.rotation += SettleTurn(p);
    return;
  }
  const MonsterDef* kind = c ? c->GetDef() : nullptr;
  const int creature = kind ? kind->creature : MonsterDef::CREATURE_HUMAN;
  // The sum of both components, not the true length, taken before gravity is added. The thresholds
  // 150 and 300 below refer to this value.
  const float speed = std::fabs(p.traj.X) + std::fabs(p.traj.Y);
  const Vector2 start = p.loc;
  p.traj.Y += 2500 * dt;

  const XTexture* sheet = texIdx >= 0 && texIdx < static_cast<int>(Textures::State().tex.size())
                              ? Textures::State().tex[static_cast<size_t>(texIdx)].get()
                              : nullptr;
  const Vector2 axis = Axis(p.rotation), normal = Normal(p.rotation);
  // Turns an unmirrored position into the drawn one. It reads p.loc when called, so it may only be
  // used before the tumble moves the root.
  auto mirror = [&](Vector2 q) { return face == 0 ? Vector2(2 * p.loc.X - q.X, q.Y) : q; };
  // The group: this piece and every piece hanging from it.
  Vector2 sum{};
  int count = 0;
  Vector2 spray{};
  const bool ash = speed > 150 && Crossed(prevFrame, frame, 30);
  for (int i = 0; i < MAX_PARTS; ++i) {
    const CharGibPart& m = part[static_cast<size_t>(i)];
    if (!m.exists || (i != slot && m.originParentIdx != slot)) continue;
    const XSprite* s = sheet ? sheet->GetSprite(m.idx) : nullptr;
    // The sprite's origin is in sheet coordinates like srcRect, so the difference is the offset
    // from the origin to the cell's corner.
    const Vector2 o = s ? Vector2(static_cast<float>(s->srcRect.X) - s->origin.X,
                                  static_cast<float>(s->srcRect.Y) - s->origin.Y)
                        : Vector2();
    // The 0.5 is the same factor Draw puts on sheet pixels. The root's axes are used for the whole
    // group.
    const Vector2 corner = m.loc + (axis * o.X + normal * o.Y) * 0.5f;
    if (i == slot) spray = corner - p.loc;
    // Two points per piece, its origin and its corner, go into the average that serves as the
    // group's centre.
    sum += m.loc + corner;
    count += 2;
    if (!ash) continue;
    const Vector2 at = mirror((p.loc + corner) / 2);
    const float rot = Rand::GetRandomFloat(0, 2 * kPi);
    if (creature == MonsterDef::CREATURE_DEMON && Rand::CoinToss(0.5f)) {
      const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
      const auto draw1 = Rand::GetRandomVec2(-10, 80, -200, 10);
      PM::AddAdditiveParticle(PC::BODYFIRE, at, draw1, draw0, rot, -1, -1);
    } else {
      const Vector2 vel = Rand::GetRandomVec2(-10, 10, -10, 10);
      const float size = Rand::GetRandomFloat(0.1f, 0.4f);
      if (Rand::CoinToss(0.5f))
        PM::AddBackSubtractiveParticle(PC::ASH, at, vel, size, rot, -1, -1);
      else
        PM::AddSubtractiveParticle(PC::ASH, at, vel, size, rot, -1, -1);
    }
  }
  const Vector2 centre = mirror(sum / static_cast<float>(std::max(count, 1)));
  // The point as far beyond the centre as the root lies before it: root at 0 and centre at 10 give
  // 20. It stands for the other end of the group in the floor test.
  Vector2 far = p.loc + (centre - p.loc) * 2.0f;

  // Blood sprays away from the piece's corner.
  if (spray.X != 0 || spray.Y != 0) spray.Normalize();
  if (face == 1) spray.X = -spray.X;
  spray.Y = -spray.Y;
  if (speed > 150) MakeParticles(p, prevFrame, creature, spray);

  // Tumble about the group's centre.
  const float turn = (face == 0 ? -1.0f : 1.0f) * p.rDir * dt;
  const Vector2 rel = p.loc - centre;
  p.loc = centre + Vector2(rel.X * std::cos(turn) - rel.Y * std::sin(turn), rel.X * std::sin(turn) + rel.Y * std::cos(turn));
  // While landing, the spin is set from what is left to turn: at 0.3 radians it is 7.5, which
  // turns 0.125 in a step of 1/60 second, so the piece eases into its settled angle.
  if (p.state == CharGibPart::STATE_LANDING) p.rDir = 25 * SettleTurn(p);
  p.rotation += p.rDir * dt;
  // Keeps the angle within one turn either way and replaces a non-finite one by 0, which would
  // otherwise spread to the children.
  p.rotation = std::isfinite(p.rotation) ? std::fmod(p.rotation, 2 * kPi) : 0.0f;

  // Across, then down, each undone on contact.
  p.loc.X += p.traj.X * dt;
  far.X += p.traj.X * dt;
  if (CharCols::TestCol(p.loc, false, 0)) {
    if (speed > 150) KickChildren(slot);
    p.loc.X = start.X;
    p.traj.X *= -0.25f;
    Bounce(p, speed, p.loc, creature);
  }
  p.loc.Y += p.traj.Y * dt;
  far.Y += p.traj.Y * dt;
  if (CharCols::TestCol(p.loc, false, 0) || CharCols::TestCol(far, false, 0)) {
    // Tested before the speed is reversed below, so hitting a ceiling on the way up does not start
    // the landing.
    if (p.traj.Y > 0) p.state = CharGibPart::STATE_LANDING;
    if (speed > 150) KickChildren(slot);
    p.loc.Y = start.Y;
    p.traj.Y *= -0.25f;
    p.traj.X *= 0.5f;
    p.trailer = false;
    Bounce(p, speed, p.loc, creature);
    // Only a slow contact ends the motion; a faster one bounces with a quarter of its fall and
    // half its sideways speed.
    if (speed <= 150) p.state = CharGibPart::STATE_GROUND;
  }
}

// Works from the root outwards, so a parent is final before its children use it. The depth limit
// and the test against slot keep bad parent links from recursing without end.
void CharGib::PlaceChildren(int slot, int depth) {
  if (depth >= MAX_PARTS) return;
  const CharGibPart& parent = part[static_cast<size_t>(slot)];
  for (int i = 0; i < MAX_PARTS; ++i) {
    CharGibPart& ch = part[static_cast<size_t>(i)];
    if (!ch.exists || ch.parentIdx != slot || i == slot) continue;
    ch.loc = parent.loc + Axis(parent.rotation) * ch.parentLocOffset.X + Normal(parent.rotation) * ch.parentLocOffset.Y;
    ch.rotation = parent.rotation + ch.parentRotationOffset;
    PlaceChildren(i, depth + 1);
  }
}

// Emits at most 60 times a second, during the first two seconds and for creatures that bleed. The
// Add calls return the particle's index, which is tested for being negative before use; the list
// indexed must be the one that call fills, BACK_REFRACT or FORE_SUB.
void CharGib::MakeParticles(CharGibPart& p, float prevFrame, int creature, Vector2 dir) {
  if (!Bleeds(creature) || frame >= 2 || !Crossed(prevFrame, frame, 60)) return;
  const Vector2 g = dir * Rand::GetRandomFloat(190, 250);
  const int id = c ? c->ID : -1;
  if (p.trailer) {
    const int n = PM::AddBackRefractParticle(PC::BLOOD_TRAIL, p.loc, g * 3.0f, 0.5f + 0.15f * std::cos(p.gibTrailFrame),
                                             0, -1, -1);
    // Links the new trail particle to the one before it. If adding failed, lastParticleIdx becomes
    // -1 and the next particle starts a new chain.
    if (n >= 0) PM::State().particleList[PM::BACK_REFRACT].particle[static_cast<size_t>(n)].aux = p.lastParticleIdx;
    p.lastParticleIdx = n;
  }
  if (Rand::CoinToss(0.5f)) {
    const int n = PM::AddSubtractiveParticle(PC::GLOB_SUB, p.loc, g, Rand::GetRandomFloat(0.01f, 0.8f), 0, 0, -1);
    if (n >= 0 && Rand::CoinToss(0.2f) && c && c->dyingFrame < 5)
      PM::State().particleList[PM::FORE_SUB].particle[static_cast<size_t>(n)].aux = 1;
  } else if (frame < 0.5f) {
    const auto draw0 = Rand::GetRandomFloat(0.3f, 0.4f);
    const auto draw1 = Rand::GetRandomFloat(0, 1);
    const int a = PM::AddSubtractiveParticle(PC::BLOOD_SPRAY, p.loc, g * draw1, draw0, 0, 0, id);
    if (a >= 0) PM::State().particleList[PM::FORE_SUB].particle[static_cast<size_t>(a)].aux = 1;
    const auto draw2 = Rand::GetRandomFloat(0.3f, 0.4f);
    const auto draw3 = Rand::GetRandomFloat(0, 1);
    const int b = PM::AddBackRefractParticle(PC::REFRACT_SPRAY, p.loc, g * draw3, draw2, 0, 0, id);
    if (b >= 0) PM::State().particleList[PM::BACK_REFRACT].particle[static_cast<size_t>(b)].aux = 1;
  }
  const float size = 0.95f * Rand::GetRandomFloat(0.1f, 1.5f);
  if (Rand::CoinToss(0.5f))
    PM::AddSubtractiveParticle(PC::SPURT_SUB, p.loc, g, size, 0, 0, -1);
  else
    PM::AddNormalParticle(PC::SPLASH_NORM, p.loc, g, size, 0, 0, -1);
}

void CharGib::Draw() {
  if (!active || texIdx < 0 || texIdx >= static_cast<int>(Textures::State().tex.size())) return;
  XTexture* sheet = Textures::State().tex[static_cast<size_t>(texIdx)].get();
  if (!sheet || !sheet->IsLoaded()) return;
  // Half the layer's scale, matching the 0.5 used for corners in UpdateRoot; changing one alone
  // would move the collision centre away from the picture.
  const float k = ScrollManager::GetSize(0) * 0.5f;
  for (int i = 0; i < MAX_PARTS; ++i) {
    const CharGibPart& p = part[static_cast<size_t>(i)];
    if (!p.exists) continue;
    const Vector2 at = ScrollManager::GetScreenLoc(DrawnLoc(i), 0);
    const Vector2 size = p.scaling * k;
    if (face == 1)
      sheet->Draw(at, p.idx, size, p.rotation, 1, 1, 1, 1);
    else
      sheet->DrawFlipped(at, p.idx, size, -p.rotation, 1, 1, 1, 1);
  }
}
