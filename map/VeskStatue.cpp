// A death statue's game side: made at a death, its clock and wisps, the
// strike that breaks it and the currency it gives back.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/Sound.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/VeskStatueMgr.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace {

using PM = ParticleManager;
using PC = ParticleCatalog;

// Spacing on the statue's clock between wisp pairs; Update compares whole steps of it before and
// after each frame.
constexpr float kWispStep = 0.1f;
constexpr float kNearX = 800, kNearY = 500;
// The statue's picture stands on (100, 197) and is drawn with its origin
// at (100, 180): a triangle point lies 17 px lower in the world.
constexpr float kBaseDrop = 17;

// Both numbers are drawn into locals first, which fixes their order; C++ leaves the order of
// evaluating call arguments open.
Vector2 RandomTrianglePoint() {
  const auto draw0 = Rand::GetRandomFloat(0, 100);
  const auto draw1 = Rand::GetRandomFloat(0, 100);
  return VeskStatue::TrianglePoint(draw1, draw0);
}

}  // namespace

// Folds a 100 by 100 square onto a triangle with its tip at (0, -100) and its base from -50 to 50
// at y 0. Sorting makes the order of a and b irrelevant: 80 and 20 become a = 20, b = 80, giving
// (-20, -20).
Vector2 VeskStatue::TrianglePoint(float a, float b) {
  if (a > b) std::swap(a, b);
  return Vector2(a - b / 2, b - 100);
}

void VeskStatue::Place(Vector2 at) {
  loc = at;
  frame = 0;
  destroyFrame = -1;
  exists = true;
}

// Moves the purse instead of copying it, and overwrites whatever the statue still held. A
// character without a player leaves it at 0.
void VeskStatue::SetVeskFromDeath(Character& c) {
  Player* p = c.GetPlayer();
  vesk = p ? p->vesk : 0;
  if (p) p->vesk = 0;
}

void VeskStatue::Update(float frameTime, Vector2 camera) {
  if (!exists) return;
  const float before = frame;
  frame += frameTime;
  // 100 pi is a whole number of turns for the shimmer's waves at rates 1, 0.7 and 1.1, so they run
  // on without a jump.
  if (frame > 200 * std::numbers::pi_v<float>) frame -= 100 * std::numbers::pi_v<float>;
  if (destroyFrame >= 0) {
    destroyFrame += frameTime;
    if (destroyFrame > 1) exists = false;
    return;
  }
  if (std::fabs(loc.X - camera.X) > kNearX || std::fabs(loc.Y - camera.Y) > kNearY) return;
  // Going from 0.38 to 0.42 changes the step from 3 to 4 and emits one pair; a long frame crossing
  // several steps still emits just one.
  if (std::floor(before / kWispStep) == std::floor(frame / kWispStep)) return;
  const Vector2 at = loc + RandomTrianglePoint() + Vector2(0, kBaseDrop);
  PM::AddAdditiveParticle(PC::STATUE_WISP, at, Vector2(), Rand::GetRandomFloat(0.1f, 1), 0, 0, -1);
  const auto draw0 = Rand::GetRandomFloat(0.1f, 1);
  const auto draw1 = Rand::GetRandomFloat(-600, 0);
  const auto draw2 = RandomTrianglePoint();
  PM::AddBackSubtractiveParticle(PC::STATUE_WISP, loc + draw2 + Vector2(0, kBaseDrop), Vector2(0, draw1), draw0, 0, 0,
                                 -1);
}

bool VeskStatue::IsStruckAt(Vector2 at) const {
  return exists && destroyFrame < 0 && at.X >= loc.X - 60 && at.X <= loc.X + 60 && at.Y >= loc.Y - 100 &&
         at.Y <= loc.Y + 10;
}

// The owner is checked before it indexes the character array. Only the striking player's own
// statue is tested, so nobody breaks another player's.
void VeskStatueMgr::DoHit(const Particle& particle, Vector2 at) {
  if (particle.owner < 0 || particle.owner >= CharMgr::MAX_CHARS) return;
  Player* p = CharMgr::State().character[particle.owner].GetPlayer();
  if (!p || !p->statue.IsStruckAt(at)) return;
  VeskStatue& s = p->statue;
  // Starts the one-second dissolve that Update counts. From here IsStruckAt answers false, so the
  // payout happens once.
  s.destroyFrame = 0;
  Sound::Play3DSound("hit", s.loc, 0);
  Sound::Play3DSound("skinless", s.loc, 0);
  const Vector2 centre = s.loc - Vector2(0, 30);
  for (int i = 0; i < 16; ++i) {
    const Vector2 o = Rand::GetRandomVec2(-50, 50, -60, 50);
    for (int k = 0; k < 6; ++k) {
      const float size = Rand::GetRandomFloat(0.25f, 1);
      // Of the six wisps sharing an offset four are additive and two subtractive, all flying
      // outward from the centre.
      if (k < 4)
        PM::AddAdditiveParticle(PC::WISP, centre + o, Vector2(o.X * 1.25f, o.Y) * 20, size, 0, 0, -1);
      else
        PM::AddBackSubtractiveParticle(PC::WISP, centre + o, o * 15, size, 0, 0, -1);
    }
  }
  p->AddVesk(s.vesk, 1.0f);
  s.vesk = 0;
}

void Player::CreateVeskStatue(Character& c, Vector2 place) {
  // The pose is copied now because the picture is rendered later, in ProcessVeskStatues, when the
  // character may have moved on.
  veskStatueVec = place;
  veskStatueAnim = c.anim.anim;
  veskStatueKey = c.anim.key;
  veskStatueFace = c.face;
  statue.SetVeskFromDeath(c);
  statue.Place(place);
  needsVeskStatue = true;
  VeskStatueMgr::State().needsVeskStatue = true;
}
