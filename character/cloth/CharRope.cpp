/*
 * Builds, steps and draws ropes of point masses hung from a moving anchor. CharRope converts world
 * pixels to rope units, sets the anchor of its RopeSimulation and runs it in short sub-steps; its
 * position readers answer in rope units. RopeBunch holds sixteen such ropes for the whole program,
 * created by the first Get, and eases their anchors toward the points it is given.
 */
#include "character/cloth/CharRope.h"

#include <memory>
#include <numbers>

#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "base/Trig.h"
#include "platform/graphics/SpriteBatch.h"
#include "services/ScrollManager.h"

namespace {
// Every rope kind shares these springs and this floor.
RopeSimulation MakeRope(int masses, float airFriction) {
  // A spring rests at 0.03 rope units, which is 15 px of the world.
  return RopeSimulation(masses, 0.1f, 1000, 0.03f, 0.5f, GameState::State().simulationGravity, airFriction, 100, 0.2f, 2,
                        -1.5f);
}
}  // namespace

CharRope::CharRope(Vector2 loc, int ropeType) {
  switch (ropeType) {
    case TYPE_CHARM:
      rope = MakeRope(CHARM_SEGS, 1.7f);
      break;
    case TYPE_TREE_MAN:
      rope = MakeRope(TREE_MAN_SEGS, 5.0f);
      break;
    default:
      rope = MakeRope(HANGMAN_SEGS, 0.9f);
      break;
  }
  rope.ropeConnectionPos = loc * SCALAR;
  rope.PlaceAll(loc * SCALAR);
}

void CharRope::Update(Vector2 loc, float frameTime) {
  scalar = SCALAR;
  const Vector2 anchor = loc * SCALAR;
  rope.ropeConnectionPos = anchor;
  updateTime = frameTime;
  // Mass 0 still sits where the last step pinned it, so this measures how far the anchor moved.
  // Past 500 px the rope is laid at the new anchor at rest, as springs stretched that far would
  // fling it.
  if (Vector2::Distance(rope.masses[0].pos, anchor) > WARP_DIST) rope.PlaceAll(anchor);
  float step;
  const int n = RopeSimulation::SubSteps(frameTime, step);
  for (int i = 0; i < n; ++i) rope.Operate(step);
}

Vector2 CharRope::GetSegLocation(int i) const {
  const Mass* m = rope.GetMass(i);
  return m ? m->pos : Vector2(0, 0);
}

float CharRope::GetSegRotation(int i) const {
  const Mass* a = rope.GetMass(i);
  const Mass* b = rope.GetMass(i + 1);
  if (!a || !b) return 0;
  return Trig::GetAngle(b->pos, a->pos);
}

void CharRope::Draw() const { DrawMasses(rope, scalar); }

void CharRope::DrawMasses(const RopeSimulation& r, float scalar) {
  SpriteBatch* sb = SpriteTools::State().sprite;
  if (!sb || !Loaded::State().nullTex || !sb->InBegin() || scalar == 0) return;
  const Color white = Color::White();
  Vector2 prev{};
  for (int i = 0; i < r.numOfMasses; ++i) {
    const Vector2 p = ScrollManager::GetScreenLoc(r.masses[static_cast<size_t>(i)].pos / scalar, 0);
    sb->Draw(Loaded::State().nullTex, p, nullptr, white, 0, Vector2(0.5f, 0.5f), 4.0f, SpriteEffects_None, 0);
    if (i > 0) {
      const Vector2 d = prev - p;
      // A 1 px line from this mass to the one before.
      sb->Draw(Loaded::State().nullTex, p, nullptr, white, std::atan2(d.Y, d.X), Vector2(0, 0.5f),
               Vector2(d.Length(), 1), SpriteEffects_None, 0);
    }
    prev = p;
  }
}

RopeBunch::RopeBunch() { charRope.assign(MAX_ROPES, CharRope(Vector2(0, 0), CharRope::TYPE_TREE_MAN)); }

RopeBunch& RopeBunch::Get() {
  std::shared_ptr<RopeBunch>& bunch = GameState::Program().globalRopeBunch;
  if (!bunch) bunch = std::make_shared<RopeBunch>();
  return *bunch;
}

// The anchor covers half the remaining way per call: from X 100 toward 200 it goes to 150, then
// 175. The 500 px warp test sees that half, so a strand jumps only when its point is more than
// 1000 px away.
std::array<float, 2> RopeBunch::UpdateRope(int idx, Vector2 loc, float frameTime) {
  if (idx < 0 || idx >= MAX_ROPES) return {0, 0};
  CharRope& r = charRope[static_cast<size_t>(idx)];
  // Both ends of the mean in world pixels: mass 0 is kept in rope units.
  r.Update((r.GetSegLocation(0) / r.scalar + loc) / 2, frameTime);
  auto& rot = charRotation[static_cast<size_t>(idx)];
  // With the flag down the strand still swings, but the angles of an earlier call are returned.
  // The flag is not cleared here, so the strands updated after this one see it too.
  if (canTrig) {
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
    rot[0] = Trig::GetAngle(r.GetSegLocation(1), r.GetSegLocation(0)) - kHalfPi;
    rot[1] = Trig::GetAngle(r.GetSegLocation(2), r.GetSegLocation(1)) - kHalfPi;
  }
  return rot;
}
