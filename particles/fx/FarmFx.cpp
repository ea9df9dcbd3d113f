/*
 * Runs the emitter particles of lasting spells, which turn out bits, bolts, crackles and beams of
 * light while their own life counts down. A farm starts with a life in `frame`; each update keeps
 * the old value as l0, ages the particle, then compares the two to decide what fires in this step.
 * AURA_FARM picks its life, update and drawing from a table by spell id, and passes that id on in
 * `flags` so that its bits know their kind. The bits keep their state in `aux`, and a few of them
 * borrow `size` or `traj` for state as well. GetCloseTarg finds whom the farms shoot at, and
 * RegisterFarms must have filled the catalogue table before the behaviours can be reached through
 * it.
 */
#include "particles/fx/FarmFx.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/FrameClock.h"
#include "base/Trig.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "particles/BaseParticle.h"
#include "particles/HitManager.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"
#include "particles/fx/SpellFx.h"
#include "player/Player.h"
#include "player/QuakeManager.h"

namespace fx {

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2 * kPi;

Vector2 Ground(Vector2 at) { return Vector2(at.X, CharCols::GetGround(at)); }
// Closes a share dt * gain of the gap, so the motion eases out near the goal: gain 10 at a step of
// 1/60 s covers a sixth of it. The product has to stay below 1, or the point overshoots.
void FollowPoint(Vector2& loc, Vector2 to, float dt, float gain) { loc += (to - loc) * (dt * gain); }
// Gives 0.5 for face 0 and -0.5 for face 1. Times 180 this is 90 units to the side the caster is
// not striking towards, since HoverBladeFarm swings to +X for face 1.
float Side(const Character& c) { return 0.5f - static_cast<float>(c.face); }
// True when the countdown crosses a multiple of `seconds`. A timer that starts right on a multiple
// crosses at once (60 to 59.98 with 2 gives 30 and 29), so callers also bound the life from above
// to suppress that first hit.
bool Every(float before, float after, float seconds) {
  return std::trunc(before / seconds) != std::trunc(after / seconds);
}
// A spell cast by an emitter: grounded, so that its attack value skips the
// catalyst scaling.
Particle* CastSpell(Vector2 at, Vector2 traj, int id, int owner) {
  Particle* s = Spawn(PM::FORE_ADD, PC::MAGIC_SPELL, at, traj, 1, 0, id, owner);
  if (s) s->grounded = true;
  return s;
}
// Two equal points have no direction, and dividing by their distance would spoil the result, so
// that case goes along +X at full speed.
Vector2 Toward(Vector2 from, Vector2 to, float speed) {
  const Vector2 d = to - from;
  const float len = d.Length();
  return len > 0 ? d * (speed / len) : Vector2(speed, 0);
}

// ---------------------------------------------------------------------------
// AURA_FARM, one row of handlers per spell id.

struct FarmRow {
  int flags;
  // Starting value of `frame` in seconds; it counts down from here.
  float life;
  // Called after ageing, only while the particle exists and its caster is bound; l0 is `frame`
  // before that ageing.
  void (*update)(Particle& p, Character& caster, float l0, float dt);
  void (*draw)(const ParticleDraw& dc, Particle& p);
};

// Each column looks up the ground at its own X, so the columns follow uneven terrain across a band
// of 360 units.
void StormFarm(Particle& p, Character& c, float l0, float) {
  if (Tick(l0, p.frame, 20))
    Spawn(PM::FORE_ADD, PC::AURA_FARM_BIT, Ground(p.loc + Vector2(Rf(-180, 180), 0)), Vector2(), 0, 0, p.flags, c.ID);
}
void GreatStormFarm(Particle& p, Character& c, float l0, float) {
  // The exact comparison works because 0.5 is this row's life and is held exactly in a float; it
  // matches the first update, before anything has been subtracted.
  if (l0 == 0.5f) Sound3D("rainthunder", p.loc);
  if (Tick(l0, p.frame, 20))
    Spawn(PM::FORE_ADD, PC::AURA_FARM_BIT, p.loc + Rv(-80, 80, -500, -300), Vector2(), 0, 0, p.flags, c.ID);
}
// Orbiters, holy orbiters and stars: the first update replaces the caster's
// earlier bits of the kind with a new set; the farm then waits for its
// caster's death.
void BitsFarm(Particle& p, Character& c, float l0, float) {
  if (l0 >= 10) {  // the first update
    const int n = ScanLimit(PM::FORE_ADD);
    for (int i = 0; i < n; ++i) {
      Particle* q = At(PM::FORE_ADD, i);
      // The sweep must come before the spawning below, or it would take the new set too. Matching
      // both flags and owner spares the bits of other casters and other spells.
      if (q && q->exists && q->type == PC::AURA_FARM_BIT && q->flags == p.flags && q->owner == c.ID) q->exists = false;
    }
    const int count = p.flags == Magic::FLAGS_STARS ? 5 : 4;
    // The number in `aux` is the bit's place in the set: a quarter turn per step for the orbiters,
    // half a radian per step for the stars.
    for (int k = 0; k < count; ++k)
      if (Particle* b = Spawn(PM::FORE_ADD, PC::AURA_FARM_BIT, p.loc, Vector2(), 0, 0, p.flags, c.ID)) b->aux = k;
  }
  if (c.hp <= 0) Kill(p);
}
void SatelliteFarm(Particle& p, Character& c, float l0, float dt) {
  const float life = p.frame;
  // Hovers 90 units to the side and 180 above, with a wobble of 30 whose two axes run at different
  // rates, so the path is no plain circle.
  FollowPoint(p.loc, c.loc + Vector2(Side(c) * 180, -180) + Vector2(std::cos(life * 4), std::sin(life * 5)) * 30, dt,
              10);
  if (Tick(l0, life, 60)) Spawn(PM::FORE_ADD, PC::ZAP, p.loc, Vector2(), Rf(0.1f, 0.3f), 0, p.flags, c.ID);
  // Fires every two seconds, at about 58, 56 and so on down to 4. The bound of 59 drops the
  // crossing made by the very first step, the bound of 2 the last one.
  if (Every(l0, life, 2) && life > 2 && life < 59) {
    const Character* t = LiveChar(GetCloseTarg(800, c.ID));
    if (t) {
      CastSpell(p.loc, Toward(p.loc, t->loc + Vector2(0, -40), 800), Magic::FLAGS_GREAT_BOLT, c.ID);
      Sound3D("zexplode", p.loc);
    }
  }
  if (c.hp <= 0) Kill(p);
}
// Both the update and the drawing take the point from here, so a shot leaves from where the glow
// is seen.
Vector2 Muzzle(const Particle& p) {
  const float life = p.frame;
  return p.loc + Vector2(0, -90) + Vector2(std::cos(life * 4) * 8, std::sin(life * 6) * 10);
}
void TurretFarm(Particle& p, Character& c, float l0, float) {
  const float life = p.frame;
  // The same two-second rhythm as the satellite's, with bounds fitted to a life of 30: the first
  // shot comes near 28 and the last near 4.
  if (!Every(l0, life, 2) || life <= 2 || life >= 29) return;
  const Character* t = LiveChar(GetCloseTarg(800, c.ID));
  if (!t) return;
  const Vector2 m = Muzzle(p);
  CastSpell(m, Toward(m, t->loc + Vector2(0, -60), 400), Magic::FLAGS_FIREBALL, c.ID);
  Sound3D("flame", p.loc);
}
// The ghost wing's wisps: crackles along its feathers.
Vector2 WingPoint(const Particle& p, int i, int j) {
  // The two feathers part by 20 units per step of i and sway more towards the tips: 2 units at i =
  // 0, 27 at i = 5, where they stand 50 units either side of the middle.
  const float fi = static_cast<float>(i);
  return p.loc + Vector2((static_cast<float>(j) - 0.5f) * fi * 20, std::sin(p.frame * 16 + fi * 0.5f) * (2 + 5 * fi));
}
// Hovers near its caster for the first second, then drifts to a target within 1200 and throws
// balls at it, paying for each with its own life. Without a target it stays with the caster.
void GhostWingFarm(Particle& p, Character& c, float l0, float dt) {
  const float life = p.frame;
  Vector2 h = c.loc + Vector2(Side(c) * 180, -180) + Vector2(std::cos(life * 4), std::sin(life * 5)) * 80;
  if (Tick(l0, life, 60)) {
    // Random values get statements of their own because C++ leaves the order of evaluating
    // arguments open; folding them into the call could change which draw goes where.
    const auto draw0 = Rf(0.2f, 0.6f);
    const auto draw1 = Rv(-10, 10, -10, 10);
    Spawn(PM::FORE_ADD, PC::NOVA_SOURCE, p.loc, draw1, draw0, 0, -1, -1);
  }
  // The crackle along the feathers, spawned here rather than while the
  // pool is being drawn.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 2; ++j)
      if (Chance(0.1f)) {
        const auto draw0 = Rf(0, 0.45f);
        const auto draw1 = Rf(-50, 10);
        const auto draw2 = Rf(-1, 1);
        Spawn(PM::FORE_ADD, PC::ZAP, WingPoint(p, i, j), Vector2(draw2, draw1), draw0, 0, -1, -1);
      }
  if (life < 9) {
    if (const Character* t = LiveChar(GetCloseTarg(1200, c.ID))) {
      h = t->loc + Vector2(0, -40);
      if (life < 8 && std::trunc(l0) != std::trunc(life)) {
        if (Particle* s = CastSpell(p.loc, p.traj * 0.1f, Magic::FLAGS_BALL, c.ID)) s->frame = 0.1f;
        // Each ball costs 1.25 s on top of the time that passes. With a target always near, balls
        // go at about 8, 6, 4 and 2: the first leaves 6.74, so the next whole second crossed is 6.
        // The jump itself is not seen as a crossing, because the next update starts from the
        // lowered value.
        p.frame -= 1.25f;
      }
    }
  }
  FollowPoint(p.loc, h, dt, 2);
  // The price of a ball is taken after Age has made its check, so it can push the life below zero
  // here: a shot at 0.99 leaves -0.26.
  if (p.frame <= 0) p.exists = false;
}
// The hover blade: floats beside the caster and cuts when it attacks.
void HoverBladeFarm(Particle& p, Character& c, float l0, float dt) {
  const float ft = FrameClock::State().frameTime;
  // In `aux`, 0 is idle and 1 a swing; `size` is the swing's timer, running from 1.5 down to 0.2.
  // The facing is copied only while idle, so turning during a swing does not throw the blade to
  // the other side. A player looking at the inventory starts no swing.
  if (p.aux == 0) {
    p.face = c.face;
    const Player* pl = c.GetPlayer();
    if ((c.keys.keyAttack || c.keys.keyStrong) && !(pl && pl->CheckingInv())) p.aux = 1, p.size = 1.5f;
  } else if (p.aux == 1) {
    const float before = p.size;
    p.size -= ft;
    if (Crossed(before, p.size, 0.8f)) Sound3D("holybolt", p.loc);
    if (p.size <= 0.2f) p.aux = 0;
  } else {
    p.aux = 0;
  }
  const float life = p.frame;
  const float face = static_cast<float>(p.face);
  Vector2 h = c.loc + Vector2((0.5f - face) * 180, -100) + Vector2(std::cos(life * 2), std::sin(life * 3)) * 20;
  float r = (face - 0.5f) * -0.5f + std::cos(life * 3) * 0.25f;
  float k = 5;
  // The swing blends from the hover pose to the strike pose by weight w. From 1.5 to 0.9 the blade
  // lifts by up to 180 units; from 0.9 to 0.8 w climbs from 0 to 1 while the gain k grows; down to
  // 0.6 it is held at full; then w sinks again, reaching 0.2 when the timer stops. The pieces meet
  // at their borders, so changing one limit means changing its neighbours.
  if (p.aux == 1) {
    const float s = p.face == 1 ? 1.0f : -1.0f;
    const Vector2 t = c.loc + Vector2(300 * s, -40);
    float ra = 5.340708f * s;
    float w = 0;
    const float z = p.size;
    if (z > 0.9f) {
      h.Y -= (1.5f - z) * 300;
    } else if (z > 0.8f) {
      w = (0.9f - z) * 10;
      k = 1 + 10 * w;
    } else if (z > 0.6f) {
      w = 1;
      k = 10;
    } else if (z > 0.1f) {
      w = (z - 0.1f) * 2;
      // The strike angle is most of a full turn, so the blade sweeps the long way round. Wrapping
      // both angles for the return makes it take the short way back (5.34 rad becomes about -0.94)
      // instead of unwinding the whole turn.
      ra = WrapPi(ra);
      p.rotation = WrapPi(p.rotation);
    }
    h += (t - h) * w;
    r += (ra - r) * w;
  }
  FollowPoint(p.loc, h, dt, k);
  p.rotation += (r - p.rotation) * dt * k;
  // Only these 0.3 s of a swing can hurt; the same window thickens the trail along the blade from
  // one piece a tick to ten.
  const bool striking = p.aux == 1 && p.size > 0.6f && p.size < 0.9f;
  if (Tick(l0, life, 60)) {
    const int n = striking ? 10 : 1;
    for (int i = 0; i < n; ++i)
      Spawn(PM::FORE_ADD, PC::ELEMENTAL_DECAY, p.loc + Dir(p.rotation + kPi / 2) * Rf(-10, 100), Vector2(), 1, 0, 5,
            c.ID);
  }
  if (striking && Tick(l0, life, 30)) HitManager::CheckHit(p);
}

// Opacity that rises over the first half second and falls over the last: with a total of 10, both
// 9.75 and 0.25 give 0.5.
float Fade(float life, float total) {
  float a = std::min(life * 2, 1.0f);
  if (life > total - 0.5f) a = (total - life) * 2;
  return a;
}
void SatelliteDraw(const ParticleDraw& dc, Particle& p) {
  DrawCell(dc, p.loc, 0, 1, 0, 1, 1, 1, 0.2f);
  DrawCell(dc, p.loc, 0, 0.2f, 0, 1, 1, 1, 0.2f);
  // Subtracting 57 gives -1 and 1, so the two cells spin against each other.
  for (int cell : {56, 58})
    DrawCell(dc, p.loc, cell, 0.5f, static_cast<float>(cell - 57) * p.frame * 10, 1, 1, 1, 0.125f);
}
void GhostWingDraw(const ParticleDraw& dc, Particle& p) {
  const float a = Fade(p.frame, 10);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 2; ++j) {
      const float fi = static_cast<float>(i);
      const Vector2 q = WingPoint(p, i, j);
      DrawCell(dc, q, 0, (10 - fi) / 15, (fi - 0.5f) * p.frame * 0.5f, 1, 1, 1, a * 0.125f);
      const auto draw0 = Rf(0, 1);
      const auto draw1 = Rf(0, kTwoPi);
      const auto draw2 = Rf(0.9f, 1.1f);
      DrawCell(dc, q, ((i + j) % 3) + 56, (8 - fi) / 15 * draw2, draw1, 1, 1, 1, draw0 * a);
    }
}
void TurretDraw(const ParticleDraw& dc, Particle& p) {
  const float life = p.frame;
  const float a = Fade(life, 30);
  // Two strands half a turn apart, the first blended normally and the second added as light. The
  // second pass leaves additive blending on, and the rings and the muzzle glow below are drawn
  // with it.
  for (int q = 0; q < 2; ++q) {
    if (q == 0)
      BeginAlpha();
    else
      BeginAdditive();
    const float b = life * 6 + static_cast<float>(q) * kPi;
    for (int i = 0; i < 10; ++i) {
      const float fi = static_cast<float>(i);
      const float c = std::cos(b + 0.5f * fi);
      DrawCell(dc, p.loc + Vector2(c * (1.5f * fi + 8), c * fi - 10 * fi - 10), ((i + q) % 4) + 5, (15 - fi) / 30,
               (fi - 0.5f) * life * 0.5f, 1, 1, 1, (12 - fi) / 15 * a);
    }
  }
  for (int k = 0; k < 4; ++k) {
    const float v = life - 0.25f * static_cast<float>(k);
    // As life falls, u runs from 1 to 0, so a ring widens while it dims; the four are a quarter
    // second apart. floor keeps u within range when v drops below zero near the end.
    const float u = v - std::floor(v);
    DrawCell(dc, p.loc, 5 + k, Vector2(1.8f, 0.54f) * (1 - u), 0, 1, 1, 1, 2 * u * a);
  }
  DrawCell(dc, Muzzle(p), 0, 0.5f, 0, 1, 1, 1, a);
}
void HoverBladeDraw(const ParticleDraw& dc, Particle& p) { DrawCell(dc, p.loc, 165, 0.5f, p.rotation, 1, 1, 1, 1); }
void NoFarmDraw(const ParticleDraw&, Particle&) {}

// The lives are repeated as numbers inside the handlers and drawings (0.5 for the great storm's
// sound, 10 for the bits' first update and the wing's fade, 59 and 29 as firing bounds, 30 in the
// turret's fade), so a change here has to be made there as well.
constexpr FarmRow kFarms[] = {
    {Magic::FLAGS_STORM, 0.5f, StormFarm, NoFarmDraw},
    {Magic::FLAGS_GREAT_STORM, 0.5f, GreatStormFarm, NoFarmDraw},
    {Magic::FLAGS_ORBITERS, 10, BitsFarm, NoFarmDraw},
    {Magic::FLAGS_SATELLITE, 60, SatelliteFarm, SatelliteDraw},
    {Magic::FLAGS_GHOST_WING, 10, GhostWingFarm, GhostWingDraw},
    {Magic::FLAGS_TURRET, 30, TurretFarm, TurretDraw},
    {Magic::FLAGS_HOLY_ORBITERS, 10, BitsFarm, NoFarmDraw},
    {Magic::FLAGS_STARS, 10, BitsFarm, NoFarmDraw},
    {Magic::FLAGS_HOVER_BLADE, 60, HoverBladeFarm, HoverBladeDraw},
};
// Stands in for ids without a row, so that Init, Update and Draw can use the result of FarmOf
// without testing it. Such a farm does nothing for half a second.
constexpr FarmRow kPlainFarm = {-1, 0.5f, [](Particle&, Character&, float, float) {}, NoFarmDraw};
const FarmRow& FarmOf(int flags) {
  for (const FarmRow& r : kFarms)
    if (r.flags == flags) return r;
  return kPlainFarm;
}

// The row is looked up again from `flags` in every call, so the flags must keep their value for
// the particle's whole life.
class AuraFarm : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, FarmOf(flags).life);
    BindOwner(p);
    if (flags == Magic::FLAGS_HOVER_BLADE) {
      p.aux = 0;
      const Character* c = BoundOwner(p);
      p.face = c ? c->face : 0;
    }
  }
  void Update(Particle& p, float dt) override {
    Character* c = BoundOwner(p);
    if (!c) {  // the caster is gone, or its slot holds a newcomer
      Kill(p);
      return;
    }
    const float l0 = p.frame;
    Age(p, dt);
    if (!p.exists) return;
    // The two storms are put back on the ground at each step; probing from 32 units above the old
    // height leaves room for ground that rises.
    if (p.flags == Magic::FLAGS_STORM || p.flags == Magic::FLAGS_GREAT_STORM)
      p.loc.Y = CharCols::GetGround(p.loc + Vector2(0, -32));
    FarmOf(p.flags).update(p, *c, l0, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override { FarmOf(p.flags).draw(dc, p); }
};

// ---------------------------------------------------------------------------
// AURA_FARM_BIT: the pieces of the emitters.

constexpr int kFlying = -1, kWaiting = 10;

void OrbiterBit(Particle& p, Character& c, float l0) {
  // The place is worked out afresh from the caster and the remaining life, so the ring moves with
  // the caster without lag: 100 units out, 5 radians a second, a quarter turn between neighbours.
  p.loc = c.loc + Dir(p.frame * 5 + static_cast<float>(p.aux) * kPi / 2) * 100 + Vector2(0, -50);
  if (Tick(l0, p.frame, 30)) {
    const auto draw0 = Rf(0.25f, 0.5f);
    const auto draw1 = Rv(-10, 10, -100, -40);
    Spawn(PM::FORE_ADD, PC::FIRE, p.loc, draw1, draw0, 0, 0, -1);
  }
  if (HitManager::CheckHit(p)) Kill(p);
}

void HolyOrbiterBit(Particle& p, Character& c, float l0, float dt) {
  // A zero `traj` is the mark of an orbiting bit. Once it leaves the ring, `aux` changes from its
  // place on the ring to the index of its target.
  const bool resting = p.traj.X == 0 && p.traj.Y == 0;
  if (resting) {
    const float a = p.frame * 5 + static_cast<float>(p.aux) * kPi / 2;
    p.loc = c.loc + Dir(a) * 100 + Vector2(0, -50);
    // Looks for a target three times a second after two seconds of circling, and only near the top
    // of the ring, as negative Y is up.
    if (p.frame < 8 && Tick(l0, p.frame, 3) && std::sin(a) < -0.6f) {
      const int t = FindTarg(p);
      if (t >= 0) {
        p.frame = 4;
        p.aux = t;
        // The serial goes with the index so that a newcomer in the same slot is not chased in the
        // target's place; the bit then just flies on.
        p.targSerial = SerialOf(t);
        p.traj = p.traj * (1 / std::max(p.traj.Length(), 1e-6f));
        // The angle shrinks as life runs down, so a quarter turn back from it is the direction of
        // travel along the ring, and the bit leaves without a kink.
        p.rotation = a - kPi / 2;
        Sound3D("holybolt", p.loc);
      } else {
        // A failed search has to leave `traj` at zero, or the next update would take the bit for a
        // flying one and read its place number as a target.
        p.traj = Vector2();
      }
    }
  } else {
    const Character* t = SameChar(p.aux, p.targSerial);
    if (t && t->hp > 0) {
      const float want = Heading(t->loc + Vector2(0, -50) - p.loc);
      // Steering starts at nothing and tightens to 5 radians a second: 4 at half a second after
      // release, the full rate from 0.625 s on.
      const float step = std::min((4 - p.frame) * 8, 5.0f) * dt;
      p.rotation += std::clamp(WrapPi(want - p.rotation), -step, step);
      while (p.rotation < 0) p.rotation += kTwoPi;
      while (p.rotation >= kTwoPi) p.rotation -= kTwoPi;
    }
    p.traj = Dir(p.rotation) * (300 * std::min((5 - p.frame) * 2, 2.0f));
  }
  if (Tick(l0, p.frame, 30)) {
    const auto draw0 = Rf(0.25f, 0.5f);
    const auto draw1 = Rv(-10, 10, -100, -40);
    if (Particle* s = Spawn(PM::FORE_ADD, PC::SORCEROR_TRAIL, p.loc, draw1, draw0, 0, -1, -1)) {
      s->aux = 5;
      s->rotation = Rf(0, kTwoPi);
    }
  }
  if (HitManager::CheckHit(p)) {
    Sound3D("holybolt", p.loc);
    Kill(p);
  }
}

// The caller must have set `rotation`, which gives the direction. The life of 4 limits the flight,
// and Draw times the launch flare from it.
void Launch(Particle& p) {
  p.frame = 4;
  p.aux = kFlying;
  p.traj = Dir(p.rotation) * 1000;
  Sound3D("holybolt", p.loc);
}
// A star is in one of three states by `aux`: stationed around its caster, waiting in the air, or
// flying. Launch is the only way from the first two into the third.
void StarBit(Particle& p, Character& c, float l0) {
  const float ft = FrameClock::State().frameTime;
  if (p.aux >= 0 && p.aux < kWaiting) {
    // Stations fan over the caster from 0.95 rad in front to 2.95 rad behind for numbers 0 to 4,
    // mirrored by facing and twice as far out for bodies taller than 300.
    const float a = static_cast<float>(p.aux) * 0.5f + 0.95f;
    const MonsterDef* def = c.GetDef();
    const float radius = def && def->boxHeight > 300 ? 200.0f : 100.0f;
    const float s = c.face == Character::FACE_RIGHT ? 1.0f : -1.0f;
    FollowPoint(p.loc, c.loc + Vector2(0, -50) + Vector2(std::cos(a) * s, -std::sin(a)) * radius, ft, 10);
    // While a star is not flying, `size` is no size but the angle it is drawn at, and `rDir` its
    // spin.
    p.size += p.rDir * ft;
    // Adding the station angle shifts the search times: half a second is one and a half intervals
    // at three a second, so neighbours search half an interval apart and do not all fire together.
    if (p.frame < 8 && Tick(l0 + a, p.frame + a, 3)) {
      const int t = FindTarg(p);
      if (t >= 0) {
        p.rotation = Heading(CharMgr::State().character[t].loc + Vector2(0, -60) - p.loc);
        Launch(p);
      } else {
        p.traj = Vector2();
      }
    }
    return;
  }
  if (p.aux == kWaiting) {
    // The fraction of the random height serves as a fixed delay for each star, spreading the drops
    // over about a third of a second after the first second of waiting. The direction was already
    // set at spawning.
    const float off = p.loc.Y - std::floor(p.loc.Y);
    if (p.frame < 9 && Tick(l0 + off, p.frame + off, 3)) Launch(p);
    return;
  }
  if (Solid(p.loc)) {
    Kill(p);
    return;
  }
  if (HitManager::CheckHit(p)) {
    for (int i = 0; i < 4; ++i) {
      const auto draw0 = Rf(0, 1);
      const auto draw1 = Rv(-40, 40, -40, 40);
      Spawn(PM::FORE_ADD, PC::WISP, p.loc, draw1, draw0, 0, -1, -1);
    }
    Sound3D("holybolt", p.loc);
    Kill(p);
  }
}

class AuraFarmBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 1);
    BindOwner(p);
    // The kinds that circle or wait live 10 s instead of the 1 s given to the storm pieces.
    if (flags == Magic::FLAGS_ORBITERS || flags == Magic::FLAGS_HOLY_ORBITERS || flags == Magic::FLAGS_STARS)
      p.frame = 10;
    if (flags == Magic::FLAGS_HOLY_ORBITERS) p.traj = Vector2();
    if (flags == Magic::FLAGS_STARS) {
      // One sign for both values makes the star begin and go on turning in the same sense.
      const float k = Chance(0.5f) ? -1.0f : 1.0f;
      p.rDir = Rf(0, 1) * k;
      p.size = Rf(4, 5) * k;
    }
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    if (!p.exists) return;
    Character* c = BoundOwner(p);
    switch (p.flags) {
      case Magic::FLAGS_ORBITERS:
      case Magic::FLAGS_HOLY_ORBITERS:
      case Magic::FLAGS_STARS:
        if (!c) {  // the pieces that circle their caster end with it
          Kill(p);
          return;
        }
        if (p.flags == Magic::FLAGS_ORBITERS)
          OrbiterBit(p, *c, l0);
        else if (p.flags == Magic::FLAGS_HOLY_ORBITERS)
          HolyOrbiterBit(p, *c, l0, dt);
        else
          StarBit(p, *c, l0);
        return;
      case Magic::FLAGS_GREAT_STORM:
        // Bolts fall only in the first half of the bit's single second, and not on its first
        // update, where l0 is still 1. If the caster has gone, they carry on without an owner.
        if (l0 < 1 && p.frame > 0.5f && Tick(l0, p.frame, 10)) {
          Spawn(PM::FORE_ADD, PC::MAGIC_SPELL, p.loc + Vector2(0, -10), Vector2(Rf(-100, 100), 1000), 1, 0,
                Magic::FLAGS_BOLT, c ? c->ID : -1);
          QuakeManager::SetQuake(0.5f, p.loc);
        }
        return;
      default:
        if (Tick(l0, p.frame, 30)) {
          // Only the first flame of a column strikes; the rest have no owner.
          const int owner = l0 == 1 && c ? c->ID : -1;
          const auto draw0 = Rf(0.5f, 1);
          const auto draw1 = Rv(-10, 10, -1000, -400);
          Spawn(PM::FORE_ADD, PC::WILD_FIRE, p.loc + Vector2(0, -10), draw1, draw0, 0, -1, owner);
          QuakeManager::SetQuake(0.5f, p.loc);
        }
        return;
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float life = p.frame;
    float a = std::min(life * 2, 1.0f);
    if (life > 0.9f) a = (1 - life) * 10;
    switch (p.flags) {
      case Magic::FLAGS_STARS:
        if (p.aux >= 0) {
          const float b = std::min(life, 0.4f);
          for (float f : {1.27f, 1.9f, 1.1f, 2.75f, 2.8f})
            DrawCell(dc, p.loc, 164, 0.35f * Rf(0, 2), p.size * f, 0.8f, 0.9f, 1, b);
          DrawCell(dc, p.loc, 0, 0.35f * Rf(0, 2), 0, 0.8f, 0.9f, 1, b);
        } else {
          // A flare for the first tenth of a second after Launch, shrinking from size 2 to
          // nothing.
          if (life > 3.9f) DrawCell(dc, p.loc, 0, (life - 3.9f) * 20, 0, 0.8f, 0.9f, 1, 1);
          DrawCell(dc, p.loc, 164, 0.35f * Rf(1, 2), p.rotation + kPi, 0.8f, 0.9f, 1, 1);
        }
        return;
      case Magic::FLAGS_ORBITERS:
      case Magic::FLAGS_HOLY_ORBITERS:
        DrawCell(dc, p.loc, 0, 0.4f, p.rotation, 1, 0.9f, 0.8f, life);
        return;
      case Magic::FLAGS_STORM:
        DrawCell(dc, p.loc, 0, Vector2(1.5f, 0.3f), 0, 1, 0.9f, 0.8f, a);
        return;
      case Magic::FLAGS_GREAT_STORM:
        DrawCell(dc, p.loc, 0, Vector2(1.5f, 0.375f), 0, 0.1f, 0.5f, 1, a);
        return;
      default:
        return;
    }
  }
};

// STARFALL_FARM: a shaft of light where falling stars gather and drop.
class StarfallFarm : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2, float size, float, int flags, int owner) override {
    // The passed direction and rotation are dropped; the random rotation tilts the shaft in Draw.
    Start(p, loc, Vector2(), size, Rf(-1, 1), flags, owner, 3);
    BindOwner(p);
  }
  void Update(Particle& p, float dt) override {
    const Character* c = BoundOwner(p);
    if (!c) {
      Kill(p);
      return;
    }
    const float l0 = p.frame;
    Age(p, dt);
    if (!p.exists || p.frame >= 3 || !Tick(l0, p.frame, 30)) return;
    const auto draw0 = Rf(0.1f, 1);
    const auto draw1 = Rv(-10, 10, -300, 0);
    const auto draw2 = Rv(-80, 80, -20, 0);
    Spawn(PM::FORE_ADD, PC::SPELL_SMOKE, p.loc + draw2, draw1, draw0, 0, p.flags, -1);
    // Smoke rises for the whole three seconds, but stars are hung up only in the first half
    // second.
    if (p.frame <= 2.5f) return;
    const Vector2 s = p.loc + Rv(-400, 400, -500, -400);
    // The star is aimed at the foot of the shaft with up to 0.35 rad of scatter, and Launch later
    // uses this angle. The bit takes the farm's flags, so `aux` means waiting only if those are
    // FLAGS_STARS.
    if (Particle* b = Spawn(PM::FORE_ADD, PC::AURA_FARM_BIT, s, Vector2(), 0, Heading(p.loc - s) + Rf(-0.35f, 0.35f),
                            p.flags, c->ID))
      b->aux = kWaiting;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float life = p.frame;
    if (life >= 3) return;
    float a = 1;
    if (life > 2.8f) a = (3 - life) * 5;
    if (life < 1) a = life;
    DrawCell(dc, p.loc, 0, Vector2(2, 0.5f), 0, 1, 1, 1, a);
    const float v = p.rotation + kPi / 2;
    DrawCell(dc, p.loc - Dir(v) * 200, 0, Vector2(5, 1), v, 1, 1, 1, a * 0.1f);
  }
};

// A beam of light rising from a holy cone.
void Beam(Particle* b, float jitter, float size) {
  // Null is accepted so that callers can hand over the result of Spawn directly. The values
  // replace those set at spawning.
  if (!b) return;
  b->rotation = kPi / 2 + Rf(-jitter, jitter);
  b->frame = 1.5f;
  b->size = size;
}

// HOLY_CONE_FARM: a column of light at the prayer's ground point.
class HolyConeFarm : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 1);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    if (!p.exists || p.frame <= 0.8f || !Tick(l0, p.frame, 60)) return;
    for (int k = 0; k < 6; ++k) {
      // The emission lasts only for the first 0.2 s and climbs in that time: at a life of 0.9 the
      // beams appear 300 to 450 units above the ground, give or take 10.
      const float h = (1 - p.frame) * 2 + Rf(0, 0.1f);
      const Vector2 at = p.loc + Rv(-60, 60, -10, 10) + Vector2(0, -1500 * h);
      if (k == 0) Spawn(PM::FORE_REFRACT, PC::REFRACT_HOLY_WATER, at, Vector2(), 25, 0, -1, p.owner);
      Particle* b =
          Spawn(Chance(0.5f) ? PM::FORE_ADD : PM::BACK_ADD, PC::IVRENHOLD_BEAM, at, Vector2(), 0, 0, -1, p.owner);
      Beam(b, 0.05f, k % 2 == 0 ? 50.0f : 250.0f);
      // The wide beams drift outwards, faster the further from the middle they start.
      if (b && k % 2 == 1) b->traj.X = at.X - p.loc.X;
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float life = p.frame;
    if (life > 0.7f) {
      const float v = life - 0.7f;
      // A flash shaped as a triangle over 0.3 s, rising to 0.75 at its middle and back to zero.
      const float a = 5 * (v <= 0.15f ? v : 0.3f - v);
      for (int k = 0; k < 4; ++k)
        DrawCell(dc, p.loc + Vector2(0, -500.0f * static_cast<float>(k) - 20), 0, Vector2(5, 10), 0, 1, 0.9f, 0.8f, a);
    }
    DrawCell(dc, p.loc, 0, Vector2(10, 2.5f), 0, 1, 0.9f, 0.8f, life * (life > 0.9f ? (1 - life) * 10 : 1));
  }
};

// HOLY_CONE_FARM_BIT: a runner spreading the cone sideways, laying rising
// strikes every 1/60 s of its life (four sub-steps a frame).
class HolyConeFarmBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    // An eighth of a second at 60 ticks a second leaves about seven strikes along the runner's
    // path.
    Start(p, loc, traj, size, rotation, flags, owner, 0.125f);
  }
  void Update(Particle& p, float dt) override {
    SubSteps(p, 4, true, [&](int) {
      const float l0 = p.frame;
      Age(p, dt);
      if (p.exists && Tick(l0, p.frame, 60))
        Spawn(PM::FORE_ADD, PC::HOLY_CONE_BIT, p.loc, Vector2(0, -1000), 0, 0, p.flags, p.owner);
    });
  }
};

// HOLY_CONE_BIT: a rising strike with beams and smoke.
class HolyConeBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 1);
  }
  void Update(Particle& p, float dt) override {
    SubSteps(p, 4, true, [&](int) {
      // The hit is tested in every sub-step, so that a fast strike does not jump over a thin
      // target. The return leaves only the current sub-step, not Update.
      if (HitManager::CheckHit(p)) {
        Kill(p);
        return;
      }
      const float l0 = p.frame;
      Age(p, dt);
      if (!p.exists || !Tick(l0, p.frame, 30)) return;
      // Half of the ticks make smoke, a quarter a beam in front and a quarter a beam behind.
      if (Chance(0.5f)) {
        const auto draw0 = Rf(0.1f, 1);
        const auto draw1 = Rv(-10, 10, -300, 0);
        const auto draw2 = Rv(-80, 80, -20, 0);
        Spawn(PM::FORE_ADD, PC::PICKUP_SMOKE, p.loc + draw2, draw1, draw0, 0, -1, -1);
      } else if (Chance(0.5f)) {
        const auto draw0 = Rf(0, 50);
        const auto draw1 = Rv(-10, 10, -100, 0);
        const auto draw2 = Rf(-40, 40);
        Beam(Spawn(PM::FORE_ADD, PC::IVRENHOLD_BEAM, p.loc + Vector2(draw2, 0), draw1, 0, 0, -1, p.owner), 0.01f,
             draw0);
      } else {
        const auto draw0 = Rf(0, 50);
        const auto draw1 = Rf(-40, 40);
        Beam(Spawn(PM::BACK_ADD, PC::IVRENHOLD_BEAM, p.loc + Vector2(draw1, 0), Vector2(), 0, 0, -1, p.owner), 0.01f,
             draw0);
      }
    });
  }
};

// One object serves all particles of its type, so anything that belongs to a single particle must
// be kept in the Particle. The table stores plain pointers to these objects, which is why they
// have static lifetime.
AuraFarm g_auraFarm;
AuraFarmBit g_auraFarmBit;
StarfallFarm g_starfallFarm;
HolyConeFarm g_holyConeFarm;
HolyConeFarmBit g_holyConeFarmBit;
HolyConeBit g_holyConeBit;

}  // namespace

// Returns the pool index of the nearest living opponent, or -1 if the caster is not alive or
// nobody is within reach.
int GetCloseTarg(float maxDist, int caster) {
  const Character* me = LiveChar(caster);
  if (!me) return -1;
  int best = -1;
  float bestD = 0;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& c = pool[i];
    if (!c.exists || c.hp <= 0 || c.ID == me->ID) continue;
    // Characters that are not aggroed are passed over unless they belong to a player, so the farms
    // do not wake idle monsters.
    if (!c.aggrod && c.playerIdx < 0) continue;
    const MonsterDef* def = c.GetDef();
    const int type = def ? def->type : MonsterDef::TYPE_MONSTER;
    // Leaves out a whole run of types, so it depends on the order in which MonsterDef numbers
    // them. A character without a definition counts as a monster.
    if (type >= MonsterDef::TYPE_CHEST && type <= MonsterDef::TYPE_DESTRUCTIBLE_TRAP) continue;
    if (HitManager::GetSameTeam(c, *me)) continue;
    // Distance is the sum of both axes, not the straight line: 300 across and 400 down count as
    // 700. On a tie the lower index is kept.
    const float d = std::abs(c.loc.X - me->loc.X) + std::abs(c.loc.Y - me->loc.Y);
    if (best < 0 || d < bestD) best = i, bestD = d;
  }
  // The range is checked once, for the nearest only, and a distance of exactly maxDist is already
  // out of reach.
  return best >= 0 && bestD < maxDist ? best : -1;
}

void RegisterFarms(ParticleCatalog::Table& t) {
  t[PC::AURA_FARM] = &g_auraFarm;
  t[PC::AURA_FARM_BIT] = &g_auraFarmBit;
  t[PC::STARFALL_FARM] = &g_starfallFarm;
  t[PC::HOLY_CONE_FARM] = &g_holyConeFarm;
  t[PC::HOLY_CONE_FARM_BIT] = &g_holyConeFarmBit;
  t[PC::HOLY_CONE_BIT] = &g_holyConeBit;
}

}  // namespace fx
