#include "character/cloth/CharRope.h"

#include <memory>
#include <numbers>

#include "base/GameState.h"
#include "base/Trig.h"

namespace {
std::unique_ptr<RopeBunch> gBunch;
}  // namespace

CharRope::CharRope(Vector2 loc, int ropeType) {
  const int n = ropeType == TYPE_CHARM ? CHARM_SEGS : ropeType == TYPE_TREE_MAN ? TREE_MAN_SEGS : HANGMAN_SEGS;
  pos.assign(static_cast<size_t>(n), loc * SCALAR);
}

// The mass-spring step comes with the cloth code.
void CharRope::Update(Vector2, float frameTime) { updateTime = frameTime; }

Vector2 CharRope::GetSegLocation(int i) const {
  if (i < 0 || i >= Masses()) return Vector2(0, 0);
  return pos[static_cast<size_t>(i)];
}

float CharRope::GetSegRotation(int i) const {
  if (i < 0 || i + 1 >= Masses()) return 0;
  return Trig::GetAngle(pos[static_cast<size_t>(i + 1)], pos[static_cast<size_t>(i)]);
}

// The dots and lines come with the cloth code.
void CharRope::Draw() const {}

RopeBunch::RopeBunch() { charRope.assign(MAX_ROPES, CharRope(Vector2(0, 0), CharRope::TYPE_TREE_MAN)); }

RopeBunch& RopeBunch::Get() {
  if (!gBunch) gBunch = std::make_unique<RopeBunch>();
  GameState::globalRopeBunch = gBunch.get();
  return *gBunch;
}

void RopeBunch::Reset() {
  GameState::globalRopeBunch = nullptr;
  gBunch.reset();
}

std::array<float, 2> RopeBunch::UpdateRope(int idx, Vector2 loc, float frameTime) {
  if (idx < 0 || idx >= MAX_ROPES) return {0, 0};
  CharRope& r = charRope[static_cast<size_t>(idx)];
  // The anchor sits halfway between where the strand hangs from and the
  // point asked for.
  r.Update((r.GetSegLocation(0) + loc) / 2, frameTime);
  auto& rot = charRotation[static_cast<size_t>(idx)];
  if (canTrig) {
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
    rot[0] = Trig::GetAngle(r.GetSegLocation(1), r.GetSegLocation(0)) - kHalfPi;
    rot[1] = Trig::GetAngle(r.GetSegLocation(2), r.GetSegLocation(1)) - kHalfPi;
  }
  return rot;
}
