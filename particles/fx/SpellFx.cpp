/*
 * Runs the cast spells, the blood missiles and the sparks, arcs, puffs and rays they shed. The
 * classes hold no state: what differs between particles sits in the Particle, where `frame` counts
 * down as the remaining life and `aux`, `rDir`, `flags` and `size` change meaning from class to
 * class. RegisterSpells hands one shared object per catalogue id to the table. MagicSpell then
 * picks a row of handlers by `flags`, moves, tests for hits, ages, and passes control to the row's
 * flight or end handler, which spawns further particles through the catalogue.
 */
#include "particles/fx/SpellFx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/Sound.h"
#include "base/Trig.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "map/GlowMgr.h"
#include "map/MapMgr.h"
#include "particles/BaseParticle.h"
#include "particles/HitManager.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"
#include "player/QuakeManager.h"
#include "services/ScrollManager.h"

namespace fx {

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2 * kPi;

// ---------------------------------------------------------------------------
// MAGIC_SPELL: one row of handlers per spell id.

struct SpellRow {
  // Compared with the particle's `flags` by RowOf.
  int id;
  // Starting value of `frame`. ShortLife replaces it for the two lightning bolts, and a fire-star
  // shortens it on the flash-fires it lays.
  float life;
  // When true, MagicSpell::Update tests for a hit after each move and a hit ends the spell. The
  // ball leaves this off and does its damage through the rays of BallEnd.
  bool strikesInFlight;
  // Runs last in MagicSpell::Init, so it may overwrite what was set up before it, such as the
  // random `rDir`.
  void (*init)(Particle& p);
  // l1 is the life before this update's ageing, at the location before
  // this update's move.
  void (*flight)(Particle& p, float l1, float dt, Vector2 at);
  // Called by MagicSpell::Update when life runs out, which includes hits and walls, since both set
  // `frame` to -1. It is not called when the flight handler ended the particle, so such a handler
  // must do its own ending.
  void (*end)(Particle& p, Vector2 at);
  void (*draw)(const ParticleDraw& dc, Particle& p);
};

// These empty handlers fill the unused places of a row, so callers can call through the pointers
// without testing for null.
void NoInit(Particle&) {}
void NoFlight(Particle&, float, float, Vector2) {}
void NoEnd(Particle&, Vector2) {}
void NoDraw(const ParticleDraw&, Particle&) {}

// Bolts: the heading is kept in rDir; the spell flies slowly and jumps.
void BoltInit(Particle& p) {
  p.rotation = Heading(p.traj);
  p.traj *= 0.4f;
  // Every jump zig-zags around this stored heading rather than around the previous jump, so the
  // deviations do not add up and the bolt keeps to its aim.
  p.rDir = p.rotation;
}
void RapidInit(Particle& p) {
  // Only the direction of the given velocity survives: it is bent by up to 0.1 rad (about 6
  // degrees) and the speed is drawn anew, so a stream of shots fans out slightly.
  p.rotation = Heading(p.traj) + Rf(-0.1f, 0.1f);
  p.traj = Dir(p.rotation) * Rf(800, 900);
}
void HalfSpeed(Particle& p) { p.traj *= 0.5f; }
// `aux` 1 is the waiting state that FlashFireFlight and FlashFireDraw test; it is cleared at
// launch.
void Waits(Particle& p) { p.aux = 1; }

// Jumps 100..150 px along the heading (zig-zag of `zig` rad) with arcs,
// a zap and smoke, then tests five points between the jumps so that a thin
// wall or a character between them is not skipped.
void BoltLightning(Particle& p, float zig) {
  p.rotation = p.rDir + Rf(-zig, zig);
  const Vector2 q = p.loc;
  p.loc += Dir(p.rotation) * Rf(100, 150);
  const float a = Heading(p.loc - q);
  const Vector2 m = (q + p.loc) * 0.5f;
  Spawn(PM::FORE_NORMAL, PC::ZAP_ARC, m, Spread(10), 0.8f, a, -1, -1);
  Spawn(PM::FORE_ADD, PC::ZAP_ARC, m, Spread(10), 0.8f, a, -1, -1);
  // The random values are drawn in separate statements because C++ leaves the evaluation order of
  // function arguments open. Drawn inside the call, the same random sequence could give different
  // effects from one compiler to another.
  const auto draw0 = Rf(0.1f, 0.2f);
  const auto draw1 = Spread(200);
  Spawn(PM::FORE_ADD, PC::ZAP, m, draw1, draw0, a, -1, -1);
  const auto draw2 = Rf(0, 0.8f);
  const auto draw3 = Rv(-10, 10, -100, 10);
  Spawn(PM::FORE_ADD, PC::SMOKE, m, draw3, draw2, 0, -1, -1);
  const auto draw4 = Rf(0, 0.8f);
  const auto draw5 = Rv(-10, 10, -100, 10);
  Spawn(PM::FORE_ADD, PC::SMOKE, q, draw5, draw4, 0, -1, -1);
  for (int k = 1; k <= 5; ++k) {
    // The points lie at 1/6 to 5/6 of the jump, both ends left out: a 120 px jump is tested at 20,
    // 40, 60, 80 and 100 px. The landing point gets its test after the move in the next
    // MagicSpell::Update.
    const Vector2 at = q + (p.loc - q) * (static_cast<float>(k) / 6);
    if (StrikeAt(p, at) || Solid(at)) {
      Kill(p);
      return;
    }
  }
}
void BoltFlight(Particle& p, float l1, float, Vector2) {
  if (Tick(l1, p.frame, 60)) BoltLightning(p, 0.35f);
}
void GreatBoltFlight(Particle& p, float l1, float, Vector2) {
  // 1.4 rad is about 80 degrees to either side, so successive jumps can go almost sideways,
  // against about 20 degrees for the plain bolt.
  if (Tick(l1, p.frame, 60)) BoltLightning(p, 1.4f);
}
void Zelem(Particle& p, Vector2) { Sound3D("zelem", p.loc); }

void Glows(const ParticleDraw& dc, Particle& p, float r, float g, float b, float k) {
  // Three copies of one cell at scales 0.25, 0.5 and 0.75 times k overlap in the middle, so the
  // glow is strongest there and falls off outwards in steps.
  for (int i = 1; i <= 3; ++i) DrawCell(dc, p.loc, 0, 0.25f * static_cast<float>(i) * k, 0, r, g, b, 1);
}
void BoltDraw(const ParticleDraw& dc, Particle& p) { Glows(dc, p, 0.2f, 0.3f, 0.4f, 1); }

// Fireballs: a trail of fire, smoke and heat haze; k scales every size.
void FirePuffs(Particle& p, float k) {
  const auto draw0 = Rf(0.2f, 0.4f);
  const auto draw1 = Rv(-10, 10, -200, 10);
  const auto draw2 = Spread(30);
  Spawn(PM::BACK_REFRACT, PC::REFRACT_SMOKE, p.loc + draw2, draw1, draw0 * k, 0, -1, -1);
  const auto draw3 = Rf(0.2f, 0.6f);
  const auto draw4 = Spread(10);
  Spawn(PM::FORE_NORMAL, PC::FIRE, p.loc, draw4, draw3 * k, 0, 0, -1);
  const auto draw5 = Rf(0.2f, 0.4f);
  const auto draw6 = Spread(10);
  Spawn(PM::FORE_ADD, PC::FIRE, p.loc, draw6, draw5 * k, 0, 0, -1);
  const auto draw7 = Rf(0.1f, 0.2f);
  const auto draw8 = Spread(100);
  Spawn(PM::FORE_ADD, PC::FIRE, p.loc, draw8, draw7 * k, 0, 0, -1);
  const auto draw9 = Rf(0, 0.5f);
  const auto draw10 = Rv(-10, 10, -100, 10);
  Spawn(PM::FORE_SUB, PC::SMOKE, p.loc, draw10, draw9 * k, 0, -1, -1);
}
void FireballFlight(Particle& p, float l1, float, Vector2) {
  if (Tick(l1, p.frame, 60)) FirePuffs(p, 1);
}
void GreatFireballFlight(Particle& p, float l1, float, Vector2) {
  if (Tick(l1, p.frame, 60)) FirePuffs(p, 1.5f);
}
void FirePairs(Particle& p, float k) {
  Sound3D("flamehit", p.loc);
  for (int i = 0; i < 8; ++i) {
    const auto draw0 = Rf(0, k);
    const auto draw1 = Spread(40);
    // Half the spell's velocity is added to the scatter, so the burst carries on in the direction
    // of flight instead of spreading evenly.
    Spawn(PM::FORE_ADD, PC::FIRE, p.loc, draw1 + p.traj * 0.5f, draw0, 0, 0, -1);
    const auto draw2 = Rf(0, k);
    const auto draw3 = Spread(50);
    Spawn(PM::FORE_SUB, PC::SMOKE, p.loc, draw3 + p.traj * 0.5f, draw2, 0, -1, -1);
  }
}
void FireballEnd(Particle& p, Vector2) { FirePairs(p, 1); }
void GreatFireballEnd(Particle& p, Vector2 at) {
  FirePairs(p, 1.5f);
  QuakeManager::SetQuake(0.5f, p.loc);
  // The flames start at `at`, the place before the last move. After a wall hit p.loc lies inside
  // the wall, while `at` is normally still in front of it.
  for (int i = 0; i < 4; ++i)
    Spawn(PM::FORE_ADD, PC::FLAME_TRAIL, at, p.traj * 0.25f + Rv(-400, 400, -200, 0), 0.5f, 0, -1, -1);
}
void FireballDraw(const ParticleDraw& dc, Particle& p) { Glows(dc, p, 0.4f, 0.3f, 0.2f, 1); }
void GreatFireballDraw(const ParticleDraw& dc, Particle& p) { Glows(dc, p, 0.4f, 0.3f, 0.2f, 1.5f); }

// Storm: strikes around itself, blades and flames.
void StormFlight(Particle& p, float l1, float, Vector2) {
  // The four corner strikes, about 141 px from the centre, run on every update and their results
  // are ignored, so a hit there does not stop the storm. A hit at the centre does, through the
  // row's strikesInFlight.
  for (Vector2 d : {Vector2(100, 100), Vector2(-100, 100), Vector2(100, -100), Vector2(-100, -100)})
    StrikeAt(p, p.loc + d);
  if (Tick(l1, p.frame, 30)) Sound3D(Chance(0.5f) ? "flametrap" : "sword", p.loc);
  // The sound above has its own slower gate, so this return must stay below it.
  if (!Tick(l1, p.frame, 60)) return;
  Spawn(PM::FORE_ADD, PC::SPELL_BLADE, p.loc, Vector2(), 1, p.rotation, 0, -1);
  const auto draw0 = Rf(0.3f, 0.9f);
  const auto draw1 = Spread(50);
  Spawn(PM::FORE_NORMAL, PC::FIRE, p.loc + draw1, Vector2(), draw0, 0, 0, -1);
  const auto draw2 = Rf(0.3f, 1.2f);
  const auto draw3 = Spread(50);
  Spawn(PM::FORE_ADD, PC::FIRE, p.loc + draw3, Vector2(), draw2, 0, 0, -1);
  const auto draw4 = Rf(0.3f, 0.6f);
  const auto draw5 = Spread(50);
  Spawn(PM::BACK_REFRACT, PC::REFRACT_SMOKE, p.loc + draw5, Vector2(), draw4, 0, -1, -1);
}

// Balls: crackle in flight, burst into 24 rays at the end.
void BallFlight(Particle& p, float l1, float, Vector2) {
  if (!Tick(l1, p.frame, 60)) return;
  for (int i = 0; i < 3; ++i) {
    const auto draw0 = Rf(0.2f, 0.6f);
    const auto draw1 = Spread(10);
    // The owner is -1, and NovaSource strikes only with an owner of 0 or more, so this crackle
    // does no harm.
    Spawn(PM::FORE_ADD, PC::NOVA_SOURCE, p.loc, draw1, draw0, 0, -1, -1);
  }
}
void BallEnd(Particle& p, Vector2) {
  Sound3D("zelem", p.loc);
  for (int k = 0; k < 24; ++k) {
    // Alternating speeds form two rings of 12 rays from one loop. The rays are 15 degrees apart: k
    // = 6 leaves at 90 degrees with 500 px/s, k = 7 at 105 degrees with 250.
    const float speed = k % 2 == 0 ? 500.0f : 250.0f;
    Spawn(PM::FORE_ADD, PC::LIT_BALL_ZAP, p.loc + Vector2(0, -20), Dir(static_cast<float>(k) / 24 * kTwoPi) * speed, 1,
          0, 0, p.owner);
  }
  const Character* o = LiveChar(p.owner);
  // A living player's ball ends with the rays. For other owners, and when the owner is gone
  // (null), three sorcery bolts follow, 120 degrees apart.
  if (o && o->playerIdx >= 0) return;
  for (int k = 0; k < 3; ++k) {
    const float a = static_cast<float>(k) / 3 * kTwoPi;
    // Spawn has no parameter for `aux`, so it is set on the returned particle, after that
    // particle's Init has run. The result can be null and must be tested first.
    if (Particle* b = Spawn(PM::FORE_ADD, PC::SORCEROR_BOLT, p.loc, Dir(a) * 300, 1, a, 0, p.owner)) b->aux = 2;
  }
}
void BallDraw(const ParticleDraw& dc, Particle& p) {
  const float s = Rf(2, 5);
  // Alpha is 1 or more until a quarter of a second of life is left, then falls to 0, so the ball
  // looks steady and fades just at the end.
  const float a = p.frame * 4;
  const bool mirrored = Chance(0.5f);
  DrawCell(dc, p.loc, Ri(65, 66), (mirrored ? Vector2(2, 1) : Vector2(4, 1)) * (0.05f * s), 0, 1, 1, 1, a, mirrored);
  DrawCell(dc, p.loc, 0, 0.05f * s, 0, 1, 1, 1, a);
  DrawCell(dc, p.loc, 0, 0.5f * s, 0, 0.1f, 0.1f, 1, a);
}

// Rapid fire.
void RapidFlight(Particle& p, float l1, float, Vector2 at) {
  if (!Tick(l1, p.frame, 60)) return;
  const auto draw0 = Rf(0.1f, 0.2f);
  const auto draw1 = Spread(200);
  Spawn(PM::FORE_ADD, PC::ZAP, p.loc, draw1, draw0, p.rotation, -1, -1);
  const auto draw2 = Rf(0.2f, 0.5f);
  const auto draw3 = Spread(200);
  // The second zap sits halfway along this update's move. At 850 px/s and 60 updates a second a
  // move is about 14 px, and the midpoint closes the gap in the trail.
  Spawn(PM::FORE_ADD, PC::ZAP, (at + p.loc) * 0.5f, draw3, draw2, p.rotation, -1, -1);
}
void RapidDraw(const ParticleDraw& dc, Particle& p) {
  DrawCell(dc, p.loc, 0, Vector2(1, 0.5f), p.rotation, 0.1f, 0.1f, 1, p.frame * 4);
}
void GreatRapidFlight(Particle& p, float l1, float, Vector2 at) {
  if (!Tick(l1, p.frame, 60)) return;
  const auto draw0 = Rf(0.3f, 0.4f);
  const auto draw1 = Spread(100);
  Spawn(PM::FORE_ADD, PC::FIRE, p.loc, draw1, draw0, 0, 0, -1);
  const auto draw2 = Rf(0.2f, 0.3f);
  const auto draw3 = Spread(10);
  Spawn(PM::FORE_SUB, PC::SMOKE, (at + p.loc) * 0.5f, draw3, draw2, 0, -1, -1);
}
void FlameHit(Particle& p, Vector2) { Sound3D("flamehit", p.loc); }
void GreatRapidDraw(const ParticleDraw& dc, Particle& p) {
  DrawCell(dc, p.loc, 0, 0.25f, 0, 1, 1, 1, 1);
  // The two cells turn against each other. Their angle comes straight from the remaining life, so
  // no extra state is needed.
  DrawCell(dc, p.loc, 5, 0.25f, p.frame * 4, 1, 1, 1, 1);
  DrawCell(dc, p.loc, 6, 0.25f, -p.frame * 4, 1, 1, 1, 1);
  DrawCell(dc, p.loc, 7, Vector2(0.8f, 0.2f), p.rotation, 1, 1, 1, 0.2f);
}

// Flash-fire: waits puffing fire, then takes a target and fires off in a
// burst of streaks, flying seven sub-steps more per update.
void MuzzleFlash(Particle& p) {
  const auto draw0 = Rf(0.1f, 0.6f);
  const auto draw1 = Spread(200);
  // The angle is taken from `traj`, because FindTarg redirects `traj` and leaves `rotation` at its
  // old value.
  Spawn(PM::FORE_ADD, PC::MUZZLE_FLASH, p.loc, draw1, draw0, Heading(p.traj), -1, -1);
}
void FlashFireFlight(Particle& p, float l1, float dt, Vector2) {
  if (p.aux == 1) {
    if (Tick(l1, p.frame, 60)) FirePuffs(p, 1);
    // Launch comes when life falls below 2. A flash-fire cast directly starts at 3 and waits one
    // second; one laid by a fire-star starts at 2.01 and goes almost at once.
    if (p.frame >= 2) return;
    // On success this overwrites `traj` with the whole offset to the target, not a unit vector.
    // Without a target `traj` stays as it was, so the cast direction is used.
    FindTarg(p);
    float len = p.traj.Length();
    // A flash-fire laid by a fire-star has no velocity of its own; with no
    // target it fires outward along the angle it was laid at.
    if (!(len > 0) || !std::isfinite(len)) p.traj = Dir(p.rotation), len = 1;
    // Brings the speed to 500 whatever the length was: an offset of (300, 0) is scaled by 500/300
    // to (500, 0). The fallback above is a unit vector, so its `len` is 1.
    p.traj *= 500 / len;
    p.aux = 0;
    // Life now counts flight distance: 0.65 at 500 px/s gives 325 px. With eight steps per update
    // that is covered in about 0.08 s.
    p.frame = 0.65f;
    Sound3D("flamehit", p.loc);
    const float b = Heading(p.traj) + kPi;
    for (int i = 0; i < 10; ++i) {
      const auto draw0 = Rf(-1, 1);
      const auto draw1 = Spread(200);
      // MagicSpray reads the size argument as the end angle and the rotation as the start angle.
      // The streaks start up to 1 rad off and close in on `b`, straight behind the shot. The 31
      // has to equal FLAGS_FLASHFIRE, or they stay unseen.
      Spawn(PM::FORE_ADD, PC::MAGIC_SPRAY, p.loc, draw1, b, b + draw0, 31, -1);
    }
    return;
  }
  if (Tick(l1, p.frame, 60)) MuzzleFlash(p);
  // MagicSpell::Update has already made one step. Each further step ages, moves and tests by
  // itself, so the fast shot advances about 8 px between tests at 60 updates a second and does not
  // skip thin walls.
  for (int i = 0; i < 7; ++i) {
    const float before = p.frame;
    p.frame -= dt;
    if (p.frame <= 0) {
      // MagicSpell::Update calls the end handler only when its own ageing step used up the life,
      // so the burst has to be started here when a sub-step does it.
      FireballEnd(p, p.loc);
      Kill(p);
      return;
    }
    if (Tick(before, p.frame, 60)) MuzzleFlash(p);
    p.loc += p.traj * dt;
    if (Strike(p) || Solid(p.loc)) {
      Kill(p);
      return;
    }
  }
}
void FlashFireDraw(const ParticleDraw& dc, Particle& p) {
  // Once launched the shot draws nothing itself; the muzzle flashes it lays are what is seen.
  if (p.aux == 1) FireballDraw(dc, p);
}

// Fire-star: slides to a stop, then lays five flash-fires on a pentagram.
float StarAngle(int m, float life) {
  // Extra turn of the star: 0.5 rad at life 3, 0 at life 2 and -0.25 at life 1. It turns at 0.5
  // rad/s, then at half that rate, and the two parts meet at 0 so there is no jump.
  const float term = (life - 2) * 0.5f * (life < 2 ? 0.5f : 1.0f);
  return static_cast<float>(m) / 5 * kTwoPi + term;
}
// Corner 4 has the highest time, 2.25, and corner 0 the lowest, 2.05. As life counts down, corner
// 4 fires first and corner 0 last, 0.05 s apart.
float StarTime(int m) { return 2.05f + static_cast<float>(m) * 0.05f; }
void FireStarFlight(Particle& p, float l1, float, Vector2) {
  // True just in the first update, when life is still the untouched 3 from the spell table. The
  // row's life and this constant must stay equal, or the star never slides and keeps its velocity.
  if (l1 == 3) {
    for (int i = 0; i < 19; ++i) {
      // The whole slide happens within this one update: up to 19 steps of 0.025 s of velocity. At
      // 400 px/s that is 10 px a step and 190 px in all, ending at the last point before a wall.
      const Vector2 next = p.loc + p.traj * 0.025f;
      if (Solid(next)) break;
      p.loc = next;
    }
    p.traj = Vector2();
  }
  for (int m = 0; m < 5; ++m) {
    if (!Crossed(l1, p.frame, StarTime(m))) continue;
    // Same angle as StarAngle gives while life is above 2, and the same radius of 100 px, so the
    // flash-fire appears on the corner being drawn. The angle is also its firing direction if it
    // finds no target.
    const float a = static_cast<float>(m) / 5 * kTwoPi + (p.frame - 2) * 0.5f;
    if (Particle* f = Spawn(PM::FORE_ADD, PC::MAGIC_SPELL, p.loc + Dir(a) * 100, Vector2(), 1, a,
                            Magic::FLAGS_FLASHFIRE, p.owner))
      f->frame = 2.01f;
  }
}
void FireStarDraw(const ParticleDraw& dc, Particle& p) {
  const float life = p.frame;
  // Fades the star in during its first half second: 0 at life 3, 1 from life 2.5 on.
  const float a = std::min((3 - life) * 2, 1.0f);
  Vector2 q[5];
  for (int m = 0; m < 5; ++m) q[m] = p.loc + Dir(StarAngle(m, life)) * 100;
  for (int m = 0; m < 5; ++m) {
    // Time since this corner fired, 0 before that. The rune loses 5 of alpha per second and is
    // gone after 0.2 s, the lines lose 2 and are gone after 0.5 s. Corner 4 fires at 2.25, so its
    // rune ends at 2.05 and its lines at 1.75.
    const float late = life < StarTime(m) ? StarTime(m) - life : 0;
    const float runeA = a - late * 5;
    if (runeA > 0)
      for (int j = 0; j < 2; ++j)
        DrawCell(dc, q[m], ((m + j) % 4) + 5, 0.25f, life * (static_cast<float>((m + j) % 2) - 0.5f) * 4, 1, 1, 1,
                 runeA);
    const float w = a - late * 2;
    if (w <= 0) continue;
    // Joining each corner to the two that are not its neighbours makes the pentagram: corner 0
    // goes to 3 and 2. Each of the five lines is drawn twice, once from either end, with its own
    // cell and fade.
    const int others[2] = {(m + 3) % 5, (m + 2) % 5};
    for (int s = 0; s < 2; ++s) {
      const Vector2 o = q[others[s]];
      DrawCell(dc, (q[m] + o) * 0.5f, ((m + 1 + s) % 4) + 5, Vector2(1.25f, 0.075f), Trig::GetAngle(q[m], o), 1, w, w,
               w);
    }
  }
}

// Witch laser: builds blood, slows, then sprays sorcery bolts.
void LaserFlight(Particle& p, float l1, float, Vector2) {
  // Life counts down from 3, so the stages run from high to low: blood gathers until life 1, bolts
  // spray between 1.9 and 1.1 while it still gathers, and the braking comes in the last second.
  const bool tick = Tick(l1, p.frame, 60);
  if (p.frame > 1 && tick) {
    const auto draw0 = Rf(0, kTwoPi);
    const auto draw1 = Rf(0.25f, 0.5f);
    const auto draw2 = Spread(20);
    Spawn(PM::BACK_SUB, PC::BLOOD_BUILD, p.loc, draw2, draw1, draw0, 0, p.owner);
    const auto draw3 = Rf(0, kTwoPi);
    const auto draw4 = Rf(0.25f, 0.5f);
    const auto draw5 = Spread(20);
    Spawn(PM::BACK_REFRACT, PC::BLOOD_BUILD, p.loc, draw5, draw4, draw3, 0, p.owner);
  }
  // Loses 5 percent per tick. Sixty ticks leave 0.95^60, or about 5 percent of the speed, so the
  // laser almost stands still at the end.
  if (p.frame <= 1 && tick) p.traj *= 0.95f;
  if (p.frame > 1.1f && p.frame < 1.9f && Tick(l1, p.frame, 10)) {
    Sound3D("darkspray", p.loc);
    if (Particle* b = Spawn(PM::FORE_NORMAL, PC::SORCEROR_BOLT, p.loc, Spread(100), 1, 0, 0, p.owner)) b->aux = 9;
  }
}
void LaserDraw(const ParticleDraw& dc, Particle& p) {
  DrawCell(dc, p.loc, 0, Rf(0.5f, 1), 0, 1, 1, 1, p.frame);
  DrawCell(dc, p.loc, 0, Rf(1.5f, 2), 0, 1, 0.1f, 0.1f, p.frame);
}

// Lightning covers ground by jumping, so its short life sets its reach: 0.1 s at 60 ticks a second
// is about 6 jumps, or 600 to 900 px along a zig-zag path.
void ShortLife(Particle& p) { p.frame = p.flags == Magic::FLAGS_BOLT ? 0.1f : 0.18f; }

// The columns follow SpellRow: id, life, strikes in flight, then init, flight, end and draw. RowOf
// takes the first match, so an id listed twice would use its upper row.
constexpr SpellRow kSpells[] = {
    {Magic::FLAGS_BOLT, 3, true, BoltInit, BoltFlight, Zelem, BoltDraw},
    {Magic::FLAGS_GREAT_BOLT, 3, true, BoltInit, GreatBoltFlight, Zelem, NoDraw},
    {Magic::FLAGS_FIREBALL, 3, true, NoInit, FireballFlight, FireballEnd, FireballDraw},
    {Magic::FLAGS_GREAT_FIREBALL, 1, true, NoInit, GreatFireballFlight, GreatFireballEnd, GreatFireballDraw},
    {Magic::FLAGS_STORM, 3, true, NoInit, StormFlight, NoEnd, NoDraw},
    {Magic::FLAGS_BALL, 1, false, HalfSpeed, BallFlight, BallEnd, BallDraw},
    {Magic::FLAGS_GREAT_BALL, 3, true, NoInit, NoFlight, BallEnd, NoDraw},
    {Magic::FLAGS_RAPID, 1, true, RapidInit, RapidFlight, Zelem, RapidDraw},
    {Magic::FLAGS_GREAT_RAPID, 1, true, RapidInit, GreatRapidFlight, FlameHit, GreatRapidDraw},
    {Magic::FLAGS_DRAGONFIRE, 3, true, NoInit, NoFlight, NoEnd, NoDraw},
    {Magic::FLAGS_FLASHFIRE, 3, true, Waits, FlashFireFlight, FireballEnd, FlashFireDraw},
    {Magic::FLAGS_FIRESTAR, 3, false, NoInit, FireStarFlight, NoEnd, FireStarDraw},
    {Magic::FLAGS_WITCH_LASER, 3, false, HalfSpeed, LaserFlight, NoEnd, LaserDraw},
};
// Every other id: an invisible carrier that flies straight, lights and
// strikes on contact.
constexpr SpellRow kCarrier = {-1, 3, true, NoInit, NoFlight, NoEnd, NoDraw};

// The row is looked up again at Init, Update and Draw. Changing `flags` on a living spell would
// therefore change its behaviour from the next call on, without running the new row's init.
const SpellRow& RowOf(int id) {
  for (const SpellRow& r : kSpells)
    if (r.id == id) return r;
  return kCarrier;
}

class MagicSpell : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    const SpellRow& row = RowOf(flags);
    Start(p, loc, traj, size, rotation, flags, owner, row.life);
    p.rDir = Rf(-9, 9);
    p.grounded = false;
    // Has to come after Start, which sets the row's life of 3.
    if (flags == Magic::FLAGS_BOLT || flags == Magic::FLAGS_GREAT_BOLT) ShortLife(p);
    row.init(p);
  }
  void Update(Particle& p, float dt) override {
    const SpellRow& row = RowOf(p.flags);
    const Vector2 at = p.loc;
    p.loc += p.traj * dt;
    // A negative life sends hits and walls through the same ending as old age below, so the end
    // handler runs once whatever the cause.
    if (row.strikesInFlight && Strike(p)) p.frame = -1;
    if (Solid(p.loc)) p.frame = -1;
    const float l1 = p.frame;
    p.frame -= dt;
    if (p.frame <= 0) {
      // The handler runs before Kill because it still reads the spell's place, velocity and owner.
      row.end(p, at);
      Kill(p);
      return;
    }
    row.flight(p, l1, dt, at);
    // A flight handler may have used up the life itself. The particle just goes, without a second
    // ending.
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Drawn for every id, so a carrier, which has no picture, still lights its surroundings.
    AddLight(0, p.loc, 1, 1, 1, 5);
    RowOf(p.flags).draw(dc, p);
  }
};

// ---------------------------------------------------------------------------

// BLOOD_SPELL: a seeking blood missile (flags 0) or a short burst (1),
// four sub-steps a frame. `aux` is the target's slot, `targSerial` who it
// was at the cast.
class BloodSpell : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    // Start must come first, as PickTarget reads the owner, place and rotation it stores. Each
    // sub-step ages by the full dt, so a life of 3 lasts 0.75 s of game time and a life of 1 lasts
    // 0.25 s.
    Start(p, loc, traj, size, Heading(traj), flags, owner, flags == 1 ? 1.0f : 3.0f);
    p.rDir = Rf(-9, 9);
    p.aux = flags == 0 ? PickTarget(p) : -1;
    if (p.aux >= 0) {
      p.targSerial = SerialOf(p.aux);
      // Throws the missile off its heading at first, so that it curves in on the target instead of
      // flying straight at it.
      p.rotation += p.traj.X <= 0 ? Rf(-1, 1.5f) : Rf(-1.5f, 1);
    } else {
      const float d = Rf(-1, 1);
      p.rotation += d;
      // Without a target the missile swings out by d and is turned back by 1 to 1.5 times d during
      // the one second of steering. With d = 0.6 and a factor of 1.25 it ends 0.15 rad past the
      // cast heading. Flags 1 does not steer and keeps its d.
      p.rDir = -d * Rf(1, 1.5f);
    }
    // The given speed is dropped. With four sub-steps a frame, 400 means an effective 1600 px/s.
    p.traj = Dir(p.rotation) * 400;
  }
  void Update(Particle& p, float dt) override {
    for (int i = 0; i < 4 && p.exists; ++i) Step(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, 0, Vector2(1, 0.3f), p.rotation, 0.4f, 1, 1, 0.1f);
  }

  // The live target the missile was cast at, or null (gone, dead or
  // replaced by a newcomer in its slot).
  static const Character* Target(const Particle& p) {
    // The serial rules out a newcomer in the same slot; the hp test rules out a target that is
    // dead but still holds it.
    const Character* t = SameChar(p.aux, p.targSerial);
    return t && t->hp > 0 ? t : nullptr;
  }

 private:
  static int PickTarget(const Particle& p) {
    const Character* o = LiveChar(p.owner);
    if (!o) return -1;
    int best = -1;
    // Chooses by smallest angle from the heading, not by distance, and only within 1.5 rad (about
    // 86 degrees) to either side.
    float bestDiff = 1.5f;
    const auto& pool = CharMgr::State().character;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& c = pool[i];
      if (i == p.owner || !c.exists || c.hp <= 0) continue;
      const MonsterDef* def = c.GetDef();
      if (!def || (def->type != MonsterDef::TYPE_MONSTER && def->type != MonsterDef::TYPE_MIMIC)) continue;
      // 810000 is 900 squared, so candidates must be closer than 900 px. Comparing squares saves
      // the root.
      if (HitManager::GetSameTeam(c, *o) || Vector2::DistanceSquared(c.loc, p.loc) >= 810000) continue;
      // Without wrapping, headings of 3.1 and -3.1 rad would count as 6.2 apart, although they
      // differ by about 0.08.
      const float diff = std::abs(WrapPi(Heading(c.loc - p.loc) - p.rotation));
      if (diff < bestDiff) bestDiff = diff, best = i;
    }
    return best;
  }
  static void Step(Particle& p, float dt) {
    // Steering stops once life is down to 2; from there the missile flies straight and can be
    // dodged.
    if (p.flags == 0 && p.frame > 2) {
      if (p.aux >= 0 && !Target(p)) p.aux = -1;
      if (const Character* t = Target(p)) {
        const float want = Heading(t->loc + Vector2(0, -60) - p.loc);
        // Takes the shorter way round and turns at most 2 rad per second of life. The target can
        // thus be missed if it is too far off the heading to be reached within the steering
        // second.
        const float turn = std::clamp(WrapPi(want - p.rotation), -2 * dt, 2 * dt);
        p.rotation += turn;
        while (p.rotation < 0) p.rotation += kTwoPi;
        while (p.rotation >= kTwoPi) p.rotation -= kTwoPi;
      } else {
        p.rotation += p.rDir * dt;
      }
      p.traj = Dir(p.rotation) * 400;
    }
    const float before = p.frame;
    p.loc += p.traj * dt;
    bool dead = Strike(p) || Solid(p.loc);
    p.frame -= dt;
    if (dead || p.frame <= 0) {
      const int n = p.flags == 1 ? 8 : 3;
      for (int i = 0; i < n; ++i) {
        const auto draw0 = Rf(0, 1);
        const auto draw1 = Spread(100);
        Spawn(PM::FORE_SUB, PC::BLOOD_SPRAY, p.loc, draw1, draw0, 0, 0, -1);
        const auto draw2 = Rf(0, 1);
        const auto draw3 = Spread(50);
        Spawn(PM::FORE_SUB, PC::SMOKE, p.loc, draw3, draw2, 0, -1, -1);
      }
      Kill(p);
      return;
    }
    if (p.flags == 0) {
      if (Tick(before, p.frame, 60)) {
        const auto draw0 = Rf(0, 0.2f);
        const auto draw1 = Spread(10);
        Spawn(PM::FORE_SUB, PC::BLOOD_MAGIC_TRAIL, p.loc, draw1, draw0, p.rotation, 0, -1);
      }
    } else if (p.flags == 1 && Tick(before, p.frame, 30)) {
      const auto draw0 = Rf(0.9f, 1);
      const auto draw1 = Spread(10);
      // The trail takes on more of the missile's speed as life runs down: at life 0.75 it gets 100
      // px/s, at 0.25 it gets 300.
      Spawn(PM::FORE_SUB, PC::BLOOD_MAGIC_TRAIL, p.loc, draw1 + p.traj * (1 - p.frame), draw0, p.rotation, 1, -1);
      Spawn(PM::FORE_SUB, PC::BLOOD_BUILD, p.loc, Vector2(), Rf(0.3f, 0.5f), 0, 1, -1);
    }
    if (Tick(before, p.frame, 10) && Chance(0.5f)) {
      const auto draw0 = Rf(0, 0.35f);
      const auto draw1 = Rv(-10, 10, -100, 10);
      Spawn(PM::FORE_SUB, PC::SMOKE, p.loc, draw1, draw0, 0, -1, -1);
    }
  }
};

// MAGIC_SPRAY: flash-fire streaks (flags 31) turning from their rotation to
// the angle given as size; other ids only drift, unseen.
class MagicSpray : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, Rf(0.3f, 0.7f));
    p.rDir = Rf(-9, 9);
    if (flags != Magic::FLAGS_FLASHFIRE) return;
    p.aux = Ri(5, 8);
    // For streaks `p.size` becomes the speed in px/s. The end angle must from here on be read from
    // the parameter.
    p.size = Rf(1000, 1500);
    p.frame = Rf(0.1f, 0.25f);
    // The turn rate is set so that the streak reaches the end angle just as its life ends: 0.5 rad
    // within 0.2 s gives 2.5 rad/s.
    p.rDir = (size - rotation) / p.frame;
    p.traj = Dir(rotation) * p.size;
    p.loc += p.traj * 0.01f;
  }
  void Update(Particle& p, float dt) override {
    Age(p, dt);
    if (p.flags != Magic::FLAGS_FLASHFIRE) return;
    p.rotation += p.rDir * dt;
    p.traj = Dir(p.rotation) * p.size;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    if (p.flags != Magic::FLAGS_FLASHFIRE) return;
    // The streak stretches as it dies, from 1.5 at life 0.25 to 2 at life 0, while its alpha
    // falls.
    DrawCell(dc, p.loc, p.aux, Vector2(1 + (0.5f - p.frame) * 2, 0.45f), Heading(p.traj), 1, 1, 1, p.frame);
  }
};

// BLOOD_MAGIC_TRAIL: the mist behind blood missiles.
class BloodMagicTrail : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    const auto draw0 = Rf(0.4f, 0.5f);
    const auto draw1 = Chance(0.5f);
    Start(p, loc, traj, size, rotation + (draw1 ? kPi : 0), flags, owner, draw0);
    p.aux = Ri(41, 49);
    p.rDir = Rf(-1, 1);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Flags 0 flickers, drawing a new size and tint each time. Flags 1 widens as it ages: from 0.5
    // at life 0.4 to its limit of 0.8 at life 0.34.
    if (p.flags == 0) {
      const auto draw0 = Rf(0.5f, 1);
      const auto draw1 = Rf(0.5f, 1);
      const auto draw2 = Rf(0.5f, 0.6f);
      DrawCell(dc, p.loc, p.aux, Vector2(draw2, draw1 * p.size), p.rotation, 0.5f, 1, draw0, p.frame * 10);
    } else if (p.flags == 1)
      DrawCell(dc, p.loc, p.aux, Vector2(1.5f, std::min((0.5f - p.frame) * 5, 0.8f)), p.rotation, 0.5f, 1, Rf(0.5f, 1),
               p.frame * 5);
  }
};

// SPARK: a bouncing hit spark under gravity.
class Spark : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    Start(p, loc, traj, size, rotation, 0, owner, Rf(0.3f, 0.7f));
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    const Vector2 was = p.loc;
    // The axes are moved and tested one after the other, so a hit reverses only the axis that
    // caused it: a spark landing on a floor keeps its sideways speed. The old coordinate is
    // restored to keep it out of the wall.
    p.loc.X += p.traj.X * dt;
    if (Solid(p.loc, true)) p.loc.X = was.X, p.traj.X *= -0.9f;
    p.traj.Y += 2500 * dt;
    p.loc.Y += p.traj.Y * dt;
    if (Solid(p.loc, true)) p.loc.Y = was.Y, p.traj.Y *= -0.9f;
    p.frame -= dt;
    // In its last 0.3 s the spark drops to 40 percent of its speed and then gets random kicks, so
    // it dances instead of flying on.
    if (Crossed(l0, p.frame, 0.3f)) p.traj *= 0.4f;
    if (p.frame < 0.3f && Tick(l0, p.frame, 30)) p.traj += Spread(200);
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float rot = AngleOf(p.traj);
    const float len = p.traj.Length() * 0.0005f;
    DrawCell(dc, p.loc, 0, Vector2(len, 0.2f), rot, 0.1f, 0.1f, 1, p.frame * 8);
    // The white core flickers out: the chance of skipping it grows from 0 at life 0.5 through one
    // half at 0.25 to 1 at the end. The blue glow above is drawn regardless.
    if (p.frame < 0.5f && Chance((0.5f - p.frame) * 2)) return;
    DrawCell(dc, p.loc, 0, Vector2(len, 0.02f), rot, 1, 1, 1, p.frame * 8);
  }
};

// POISON: a poison puff, tinted by aux.
class Poison : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    const auto draw0 = Rf(0.9f, 1);
    const auto draw1 = Ri(41, 49);
    // The caller's flags are ignored; `flags` holds the picture cell here, which Draw reads back.
    Start(p, loc, traj, size, rotation, draw1, owner, draw0);
    p.rDir = Rf(-2, 2);
    p.aux = Ri(0, 9);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    const float l0 = p.frame;
    Age(p, dt);
    // Together the two cuts leave an eighth of the speed and a quarter of the spin, so the puff
    // shoots out and then hangs.
    if (Crossed(l0, p.frame, 0.6f)) p.traj *= 0.5f, p.rDir *= 0.5f;
    if (Crossed(l0, p.frame, 0.4f)) p.traj *= 0.25f, p.rDir *= 0.5f;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // `aux` shifts the colour with blue fixed at 1: 0 gives red 0.5 and green 0, 4 gives 0.7 and
    // 0.4.
    const float tint = static_cast<float>(p.aux);
    DrawCell(dc, p.loc, p.flags, Grown(p) * 2, p.rotation, tint / 20 + 0.5f, tint / 10, 1, p.frame * 0.25f);
  }
};

// LIT_BALL_ZAP: a ray of a ball spell, four sub-steps a frame.
class LitBallZap : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    Start(p, loc, traj, size, rotation, Ri(56, 58), owner, 0.5f);
    p.rDir = Rf(-9, 9);
  }
  void Update(Particle& p, float dt) override {
    SubSteps(p, 4, true, [&](int) {
      p.rotation += p.rDir * dt;
      // The negative life is set before Age, so the ray ends in the same sub-step as its hit.
      if (Strike(p) || Solid(p.loc)) p.frame = -1;
      Age(p, dt);
    });
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, p.flags, Rf(0, 1), p.rotation, 1, 1, 1, p.frame);
    // A flash at birth: the scale shrinks from 10 at life 0.5 to 0 at life 0.3.
    if (p.frame > 0.3f) DrawCell(dc, p.loc, 0, (p.frame - 0.3f) * 50, 0, 0.1f, 0.1f, 1, p.frame * 5);
  }
};

// ZAP: a flicker of lightning (aux 1: dimmer).
class Zap : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    const auto draw0 = Rf(0.1f, 0.2f);
    const auto draw1 = Ri(56, 58);
    Start(p, loc, traj, size, rotation, draw1, owner, draw0);
    p.rDir = Rf(-9, 9);
    // Init clears `aux`, so a spawner that wants the dim look has to set 1 after Spawn returns.
    p.aux = 0;
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, p.flags, p.size, p.rotation, 1, 1, 1, p.frame * (p.aux == 1 ? 1 : 5));
  }
};

// ZAP_ARC: an arc between lightning jumps.
class ZapArc : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, Rf(0.1f, 0.2f));
    p.aux = Ri(59, 60);
    p.rDir = Rf(-1, 1);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // A new cell and a small tilt on every draw make the arc flicker without any stored state.
    const auto draw0 = Rf(-0.1f, 0.1f);
    const auto draw1 = Ri(59, 60);
    DrawCell(dc, p.loc, draw1, p.size, p.rotation + draw0, 1, 1, 1, p.frame * 4);
  }
};

// The crackle of nova sources and bolts: `look` 0..3 picks the cell and
// whether it is mirrored; the three alphas are the crackle's (nothing at 0
// or below), the white core's and the blue halo's.
void NovaLook(const ParticleDraw& dc, Vector2 at, int look, float size, float crackle, float core, float halo) {
  // Looks 0 and 1 are cells 65 and 66 as they are, 2 and 3 the same two mirrored.
  const bool mirrored = look >= 2;
  if (crackle > 0)
    DrawCell(dc, at, 65 + look % 2, (mirrored ? Vector2(2, 1) : Vector2(4, 1)) * (0.05f * size), 0, 1, 1, 1, crackle,
             mirrored);
  DrawCell(dc, at, 0, 0.05f * size, 0, 1, 1, 1, core);
  DrawCell(dc, at, 0, 0.5f * size, 0, 0.1f, 0.1f, 1, halo);
}

// NOVA_SOURCE: a crackling spark that strikes once, in its first 0.2 s,
// when it has an owner.
class NovaSource : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float, float, int flags, int owner) override {
    const auto draw0 = Rf(0, 6.28f);
    const auto draw1 = Rf(0, 4);
    // The size and rotation passed by the caller are ignored; both are drawn at random here.
    Start(p, loc, traj, draw1, draw0, flags, owner, 0.5f);
    p.aux = Ri(0, 3);
    p.rDir = Rf(-1, 1);
  }
  void Update(Particle& p, float dt) override {
    p.frame -= dt;
    p.loc += p.traj * dt;
    p.rotation += p.rDir * dt;
    // Clearing the owner is what limits the source to a single hit, as the test needs an owner of
    // 0 or more. Life starts at 0.5, so above 0.3 means the first 0.2 s.
    if (p.owner >= 0 && p.frame > 0.3f && Strike(p)) p.owner = -1;
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    NovaLook(dc, p.loc, p.aux, p.size, p.frame > 0.4f ? (p.frame - 0.4f) * 13 : 0, p.frame, p.frame * 0.5f);
  }
};

// NOVA_BLAST: a blue flash.
class NovaBlast : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, 0, flags, owner, 0.5f);
    p.rDir = 0;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, 0, 0.05f * p.size, 0, 1, 1, 1, p.frame);
    DrawCell(dc, p.loc, 0, 0.5f * p.size, 0, 0.1f, 0.1f, 1, p.frame * 2);
  }
};

// NOVA_BOLT: a travelling bolt laying harmless sources, bursting on a strike.
class NovaBolt : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float, float rotation, int flags, int owner) override {
    Start(p, loc, traj, 2, rotation, flags, owner, 1);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    p.frame -= dt;
    p.loc += p.traj * dt;
    if (Tick(l0, p.frame, 60)) Spawn(PM::FORE_ADD, PC::NOVA_SOURCE, p.loc, Vector2(0, Rf(-500, 0)), 1, 0, -1, -1);
    // Tested before the life check, so the bolt can still hit in its last update. Walls are not
    // tested here, and running out of life brings no burst.
    if (Strike(p)) {
      for (int i = 0; i < 32; ++i) {
        const auto draw0 = Rf(0, kTwoPi);
        const auto draw1 = Rf(0.1f, 1);
        const auto draw2 = Rv(-100, 100, -1500, 1500);
        Spawn(PM::FORE_ADD, PC::ZAP_ARC, p.loc, draw2, draw1, draw0, -1, p.owner);
      }
      Kill(p);
      return;
    }
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float a = p.frame * 4;
    const auto draw0 = Rf(2, 5);
    const auto draw1 = Ri(0, 3);
    NovaLook(dc, p.loc, draw1, draw0, a, a, a);
  }
};

// The table keeps plain pointers to these objects, so they have to live as long as it is used. One
// object serves all particles of its id, which is why a particle's state must not be put in the
// classes.
MagicSpell g_magicSpell;
BloodSpell g_bloodSpell;
MagicSpray g_magicSpray;
BloodMagicTrail g_bloodMagicTrail;
Spark g_spark;
Poison g_poison;
LitBallZap g_litBallZap;
Zap g_zap;
ZapArc g_zapArc;
NovaSource g_novaSource;
NovaBlast g_novaBlast;
NovaBolt g_novaBolt;

}  // namespace

// Returns the slot of the nearest enemy and points `p.traj` at it, or returns -1 and leaves
// `p.traj` alone. It needs a live owner, since teams are compared with the owner's.
int FindTarg(Particle& p) {
  const Character* o = LiveChar(p.owner);
  if (!o) return -1;
  int best = -1;
  float bestD = 700;
  Vector2 bestAt;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& c = pool[i];
    if (!c.exists || c.hp <= 0 || c.dyingFrame > 0) continue;
    const MonsterDef* def = c.GetDef();
    // A character without a definition counts as a monster here and can be targeted, whereas
    // BloodSpell::PickTarget skips it.
    const int type = def ? def->type : MonsterDef::TYPE_MONSTER;
    if (type == MonsterDef::TYPE_CHEST || type == MonsterDef::TYPE_SWITCH || type == MonsterDef::TYPE_TRAP ||
        type == MonsterDef::TYPE_DESTRUCTIBLE_TRAP)
      continue;
    if (HitManager::GetSameTeam(c, *o)) continue;
    const Vector2 at = c.loc + Vector2(0, -40);
    // Distance is the sum of both axis offsets and must be under 700. An offset of (400, 250)
    // counts 650 and is in reach; (500, 250) counts 750 and is not, though the straight line is
    // about 559.
    const float d = std::abs(at.X - p.loc.X) + std::abs(at.Y - p.loc.Y);
    if (d < bestD) bestD = d, best = i, bestAt = at;
  }
  // The offset is stored unscaled, so the caller has to set the speed, as FlashFireFlight does.
  if (best >= 0) p.traj = bestAt - p.loc;
  return best;
}

void RegisterSpells(ParticleCatalog::Table& t) {
  t[PC::MAGIC_SPELL] = &g_magicSpell;
  t[PC::BLOOD_SPELL] = &g_bloodSpell;
  t[PC::MAGIC_SPRAY] = &g_magicSpray;
  t[PC::BLOOD_MAGIC_TRAIL] = &g_bloodMagicTrail;
  t[PC::SPARK] = &g_spark;
  t[PC::POISON] = &g_poison;
  t[PC::LIT_BALL_ZAP] = &g_litBallZap;
  t[PC::ZAP] = &g_zap;
  t[PC::ZAP_ARC] = &g_zapArc;
  t[PC::NOVA_SOURCE] = &g_novaSource;
  t[PC::NOVA_BLAST] = &g_novaBlast;
  t[PC::NOVA_BOLT] = &g_novaBolt;
}

}  // namespace fx
