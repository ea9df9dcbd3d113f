/*
 * Drives the sorcery effects: homing bolts, glyphs with rising pillars, flame and holy traps, blue
 * lightning, a rolling nova and blades from the ground. Init stamps a particle with its life,
 * Update moves, strikes and spawns follow-up particles, and Draw reads the same fields back. The
 * classes are shared behaviours, so what belongs to one effect lives in the Particle: `frame`
 * counts its life down to zero, and `aux`, `flags`, `size` or `grounded` change meaning from class
 * to class. Timed events compare `frame` before and after the step, so the old value must be saved
 * before it is lowered. Effects chain by spawning: the sigil lays runes, a rune looses a pillar,
 * and farms lay traps or blades. RegisterSorcery puts the shared objects into the catalogue table,
 * which has to happen before these types are spawned.
 */
#include "particles/fx/SorceryFx.h"

#include <algorithm>
#include <cmath>

#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterDef.h"
#include "particles/BaseParticle.h"
#include "particles/HitManager.h"
#include "particles/HitShapes.h"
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

// Scale for the lights of the charging spark, read afresh at each draw so they follow the scroll
// depth.
float Depth() { return ScrollManager::State().cannedDepth[0]; }

// Spawns a trail puff and then gives it its look. The look has to be written after Spawn because
// SorcerorTrail::Init resets `aux` to 0; a null result means there is no puff to mark, and callers
// may ignore it.
Particle* Trail(int pool, Vector2 at, Vector2 traj, float size, float rotation, int owner, int look) {
  Particle* t = Spawn(pool, PC::SORCEROR_TRAIL, at, traj, size, rotation, -1, owner);
  if (t) t->aux = look;
  return t;
}
// The puff of a bolt's end: thrown along half its velocity.
void EndPuff(const Particle& p, int look, float rotation) {
  // Random draws go into named locals here and below because C++ leaves the order in which
  // arguments are evaluated open. Folding them into the call could change which value goes to
  // which argument and so the sequence of random numbers.
  const auto draw0 = Rf(0, 1);
  const auto draw1 = Spread(40);
  Trail(PM::FORE_ADD, p.loc, draw1 + p.traj * 0.5f, draw0, rotation, -1, look);
}
// Sparks thrown back against the flight.
void ThrowBack(const Particle& p, int n, float s0, float s1) {
  // Each spark gets up to 40 % of the velocity reversed, plus a small scatter. At 1500 px/s that
  // is a backward push of 0 to 600 px/s.
  for (int i = 0; i < n; ++i) {
    const auto draw0 = Rf(0, kTwoPi);
    const auto draw1 = Rf(s0, s1);
    const auto draw2 = Rf(0, 0.4f);
    const auto draw3 = Spread(40);
    Trail(PM::FORE_ADD, p.loc, draw3 * -1.0f - p.traj * draw2, draw1, draw0, -1, 6);
  }
}

// ---------------------------------------------------------------------------
// SORCEROR_BOLT: `aux` the kind, `face` the homing target, `targSerial` who
// that target was when it was chosen.

struct BoltKind {
  // Speed and steering gain by the life left.
  float (*speed)(float life);
  // Share of the remaining angle to the target that is turned per second. It is read only when
  // `steers` is true, so the gains listed for kinds 3, 4 and 6 have no effect.
  float (*gain)(float life);
  bool steers;
};

float Speed500(float) { return 500; }
// Slow for the first half second, then a steady climb: 300 at 1.5 s of life left, 800 at 1.0 and
// 1300 at 0.5, with no jump at either limit.
float Speed1(float l) {
  if (l > 1.5f) return 300;
  if (l > 0.5f) return 300 + (1.5f - l) * 1000;
  return 1300;
}
float Speed1200(float) { return 1200; }
// Starts at 1200 with 2 s left and reaches its full 1400 at 1.8.
float Speed4(float l) { return l > 1.8f ? 1400 - (l - 1.8f) * 1000 : 1400; }
float Speed1500(float) { return 1500; }
// The reverse of a launch: 1500 with 2 s left, braking to 600 at 1.5 and holding there.
float Speed7(float l) { return l > 1.5f ? 1500 - (2 - l) * 1800 : 600; }

float Gain4(float) { return 4; }
// Steering is weak at first, peaks at 5 with 1 s left and fades to nothing at the end. Both limits
// join smoothly: 1 + 0.5 * 8 = 5 and 5 * 1 = 5.
float Gain1(float l) {
  if (l > 1.5f) return 1;
  if (l > 1) return 1 + (1.5f - l) * 8;
  return 5 * l;
}
// Falls from 2.5 at launch to 0 with 0.75 s left; from there the bolt flies straight. The max
// keeps the gain from going negative, which would turn the bolt away from its target.
float Gain2(float l) { return std::max((l - 0.75f) * 2, 0.0f); }
// Grows from 0 at launch to 2 within 0.2 s, then stays there.
float Gain7(float l) { return l > 1.8f ? (2 - l) * 10 : 2; }
// Flies straight for the first half second and homes only after that.
float Gain8(float l) { return l > 1.5f ? 0 : 4; }
// Snaps round to the target in the first 0.2 s, then barely corrects.
float Gain9(float l) { return l > 1.8f ? 20 : 0.5f; }

// Indexed by the bolt's kind, so the order of the rows matters and the size must agree with the
// range check in KindOf.
constexpr BoltKind kKinds[10] = {
    {Speed500, Gain4, true}, {Speed1, Gain1, true},    {Speed500, Gain2, true},   {Speed1200, Gain4, false},
    {Speed4, Gain4, false},  {Speed500, Gain4, true},  {Speed1500, Gain4, false}, {Speed7, Gain7, true},
    {Speed500, Gain8, true}, {Speed1200, Gain9, true},
};

// Guards the index into kKinds: a value outside 0 to 9 is treated as kind 0.
int KindOf(const Particle& p) { return p.aux >= 0 && p.aux <= 9 ? p.aux : 0; }

// The nearest foe of a player's bolt: a monster or mimic of another team
// within about 1400 px.
int PlayerBoltTarget(const Particle& p, const Character& owner) {
  int best = -1;
  // A squared distance, to match DistanceSquared: the root of 2000000 is about 1414 px. It doubles
  // as the running best, so a tie keeps the lower slot, and -1 comes back when nobody is nearer
  // than the limit.
  float bestD = 2000000;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& c = pool[i];
    if (i == owner.ID || !c.exists) continue;
    const MonsterDef* def = c.GetDef();
    if (!def || (def->type != MonsterDef::TYPE_MONSTER && def->type != MonsterDef::TYPE_MIMIC)) continue;
    if (HitManager::GetSameTeam(c, owner)) continue;
    const float d = Vector2::DistanceSquared(c.loc, p.loc);
    if (d < bestD) bestD = d, best = i;
  }
  return best;
}

class SorcerorBolt : public BaseParticle {
 public:
  // The rotation passed in is ignored and taken from the velocity. The kind starts at 0, so a
  // spawner wanting another sets `aux` afterwards. The target is picked once, here: a player's
  // bolt searches the pool, a computer-controlled owner's bolt takes over its owner's target, and
  // without a live owner there is none.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, Heading(traj), flags, owner, 2);
    p.rDir = Rf(-9, 9);
    p.aux = 0;
    p.face = -1;
    p.targSerial = -1;
    if (const Character* o = LiveChar(owner)) {
      if (o->playerIdx >= 0)
        p.face = PlayerBoltTarget(p, *o);
      else if (const Character* t = TargetOf(owner))
        p.face = t->ID;
    }
    // Must follow the choice of `face`, since slot and serial are checked together later. A serial
    // taken earlier would not belong to the chosen character.
    p.targSerial = SerialOf(p.face);
  }

  // The heading in `rotation` is the real state: the velocity is rebuilt from it every frame, so a
  // change made to `traj` elsewhere does not last. The steering done below takes effect in the
  // next frame's move.
  void Update(Particle& p, float dt) override {
    const int kind = KindOf(p);
    const BoltKind& k = kKinds[kind];
    const float l0 = p.frame;
    p.traj = Dir(p.rotation) * k.speed(l0);
    p.loc += p.traj * dt;
    const Character* t = SorceryBoltTarget(p);
    if (t && k.steers) {
      // Aims 50 px above the target's position, since negative Y is up. WrapPi picks the shorter
      // way round. With a gain of 4, a 1/60 s frame and 0.9 rad to go, the bolt turns 0.06 rad.
      const float d = WrapPi(Heading(t->loc + Vector2(0, -50) - p.loc) - p.rotation);
      p.rotation += d * dt * k.gain(l0);
    }
    // A hit does not end the bolt on the spot; it drops the life below zero so that the shared end
    // below plays the puff and sound.
    if (Strike(p) || Solid(p.loc)) p.frame = -1;
    p.frame -= dt;
    // About half of the kind 8 bolts vanish 0.1 s after launch, without the puff or sound of End.
    if (kind == 8 && Crossed(l0, p.frame, 1.9f) && Chance(0.5f)) {
      p.exists = false;
      return;
    }
    if (p.frame <= 0) {
      End(p, kind);
      return;
    }
    t = SorceryBoltTarget(p);
    // Kind 7 may swerve once its braking is nearly done: a five-per-second tick in a 0.2 s window,
    // taken 40 % of the time, re-aims it at the target with an error of up to 2 rad either way.
    if (kind == 7 && t && p.frame >= 1.5f && p.frame < 1.7f && Tick(l0, p.frame, 5) && Chance(0.4f)) {
      p.rotation = Heading(t->loc + Vector2(0, -50) - p.loc) + Rf(-2, 2);
      // `traj` still holds the velocity from before the swerve, so these sparks fly back along the
      // old path.
      for (int i = 0; i < 3; ++i) {
        const auto draw0 = Rf(0, kTwoPi);
        const auto draw1 = Rf(0.4f, 0.6f);
        const auto draw2 = Rf(0, 0.4f);
        const auto draw3 = Spread(40);
        Trail(PM::FORE_ADD, p.loc, draw3 * -1.0f - p.traj * draw2, draw1, draw0, -1, 6);
      }
    }
    if (Tick(l0, p.frame, 60)) Shed(p, kind);
  }

  // Random cells, sizes and angles are drawn anew at each call, which makes the bolts flicker.
  // Flashes above 1.9 s of life fade from 1 to 0 over the first 0.1 s: at 1.95 the strength is
  // (1.95 - 1.9) * 10 = 0.5.
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    const float r = p.rotation;
    switch (KindOf(p)) {
      case 1:
        DrawCell(dc, p.loc, 0, 0.25f, 0, 0, 0, 0, 1);
        {
          const auto draw0 = Rf(0, kTwoPi);
          const auto draw1 = Ri(56, 58);
          DrawCell(dc, p.loc, draw1, 0.5f, draw0, 0, 0, 0, 0.5f);
        }
        DrawCell(dc, p.loc + Vector2(-6, -6), 0, 0.1f, 0, 1, 1, 1, 1);
        DrawCell(dc, p.loc + Vector2(6, -6), 0, 0.1f, 0, 1, 1, 1, 1);
        break;
      case 3:
        if (l > 1.9f) DrawCell(dc, p.loc, 0, 2, 0, 1, 1, 1, (l - 1.9f) * 10);
        DrawCell(dc, p.loc, 0, 0.25f, 0, 1, 1, 1, 1);
        break;
      case 4:
        // A longer and fainter launch flash than the other kinds have: it starts at 0.4 and is
        // gone after 0.2 s.
        if (l > 1.8f) DrawCell(dc, p.loc, 0, 2, r, 1, 0.5f, 0.5f, (l - 1.8f) * 2);
        DrawCell(dc, p.loc, 0, Vector2(0.5f, 0.25f), r, 1, 1, 1, 1);
        {
          const auto draw0 = Rf(0, kTwoPi);
          const auto draw1 = Ri(56, 58);
          DrawCell(dc, p.loc, draw1, 0.5f, draw0, 1, 1, 1, 0.5f);
        }
        break;
      case 5:
        DrawCell(dc, p.loc, 0, 0.5f, 0, 1, 1, 1, 1);
        break;
      case 6:
        Streak(dc, p, 1, 1, 1, 1, 1, 1, 1, 1, 1);
        break;
      case 7:
        Streak(dc, p, 0.8f, 1, 0.8f, 0, 1, 0, 0.1f, 1, 0.1f);
        break;
      case 8:
        DrawCell(dc, p.loc, 0, 0.25f, r, 1, 1, 1, 1);
        if (l > 1.9f) DrawCell(dc, p.loc, 0, Vector2(1, 5), 0, 1, 1, 1, (l - 1.9f) * 10);
        break;
      case 9:
        DrawCell(dc, p.loc, 0, Vector2(1, 0.1f) * Rf(0.6f, 0.8f), r, 1, 0, 0, 1);
        DrawCell(dc, p.loc, 0, Vector2(1, 0.1f) * Rf(0.2f, 0.4f), r, 0, 0, 0, 1);
        break;
      default:  // 0 and 2
        DrawCell(dc, p.loc, 0, 0.25f, 0, 1, 1, 1, 1);
        break;
    }
  }

 private:
  // Kinds 6 and 7: a core, a streak along the flight and the launch flash.
  static void Streak(const ParticleDraw& dc, const Particle& p, float r0, float g0, float b0, float r1, float g1,
                     float b1, float r2, float g2, float b2) {
    DrawCell(dc, p.loc, 0, 0.25f, 0, r0, g0, b0, 1);
    DrawCell(dc, p.loc, 0, Vector2(1, 0.25f), p.rotation, r1, g1, b1, 1);
    if (p.frame > 1.9f) DrawCell(dc, p.loc, 0, 3, 0, r2, g2, b2, (p.frame - 1.9f) * 10);
  }

  // Kinds 6, 8 and 9 leave no puff; kind 6 throws sparks instead. For the rest the kind is passed
  // on as the look of the puff, so the numbering here and in SorcerorTrail::Draw must stay the
  // same.
  static void End(Particle& p, int kind) {
    if (kind <= 5 || kind == 7) EndPuff(p, kind, Rf(0, kTwoPi));
    if (kind == 2 || kind == 3) {
      Sound3D("zelem", p.loc);
    } else {
      Sound3D("sorchit", p.loc);
      if (kind == 6) ThrowBack(p, 4, 0.5f, 2);
    }
    p.exists = false;
  }

  // The trail of one 1/60 s tick.
  static void Shed(const Particle& p, int kind) {
    if (kind == 0) {
      const auto draw0 = Rf(0, 0.5f);
      const auto draw1 = Rv(-10, 10, -100, 10);
      Spawn(PM::FORE_SUB, PC::SMOKE, p.loc, draw1, draw0, 0, -1, -1);
    } else if (kind != 8 && kind != 9) {
      const auto draw0 = Rf(0, 0.75f);
      const auto draw1 = Rv(-10, 10, -100, 10);
      if (Particle* z = Spawn(PM::BACK_SUB, PC::ZAP, p.loc, draw1, draw0, 0, -1, -1)) z->aux = 1;
    }
    if (kind == 9) {
      const auto draw0 = Rf(0.3f, 0.4f);
      const auto draw1 = Spread(10);
      Spawn(PM::BACK_SUB, PC::BLOOD_BUILD, p.loc, draw1, draw0, p.rotation, -1, p.owner);
    }
    // The range selects the layers. Kind 0 runs 0 to 2: one puff behind and two in front. Kinds 7
    // and 8 run only index 1: one in front. The others run only index 0: one behind. Index 0 also
    // brings the refracting smoke, so kinds 7 and 8 shed none.
    int first = 0, last = 0;
    if (kind == 0) last = 2;
    if (kind == 7 || kind == 8) first = last = 1;
    for (int i = first; i <= last; ++i) {
      const float rot = kind == 0 || kind == 5 ? Rf(0, kTwoPi) : p.rotation;
      const auto draw0 = Rf(0.2f, 0.6f);
      const auto draw1 = Spread(10);
      Trail(i == 0 ? PM::BACK_ADD : PM::FORE_ADD, p.loc, draw1, draw0, rot, -1, kind);
      if (i == 0) {
        const auto draw0 = Rf(0.2f, 0.6f);
        const auto draw1 = Spread(10);
        Spawn(PM::BACK_REFRACT, PC::REFRACT_SMOKE, p.loc, draw1, draw0, 0, -1, -1);
      }
    }
  }
};

// SORCEROR_TRAIL: `flags` the cell, `aux` the look (the kind of the bolt that
// shed it; 99 the blue zap's).
class SorcerorTrail : public BaseParticle {
 public:
  // The flags argument is ignored; `flags` is filled with a random cell from 41 to 49, which Draw
  // folds into other cell ranges for some looks.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    const auto draw0 = Rf(0.3f, 0.7f);
    const auto draw1 = Ri(41, 49);
    Start(p, loc, traj, size, rotation, draw1, owner, draw0);
    p.aux = 0;
    BindOwner(p);
  }
  void Update(Particle& p, float dt) override {
    const int a = p.aux;
    // Looks 1, 2, 4, 6 and 7 are drawn upright: the rotation they were spawned with is dropped at
    // their first update.
    if (a != 0 && a != 3 && a != 5 && a != 8 && a != 9 && a != 99) p.rotation = 0;
    if (a != 99) {
      p.traj.Y -= 100 * dt;
      // Small puffs rise three times as fast, at 300 px/s² in all against 100. Look 99 does not
      // rise at all.
      if (p.size < 0.4f) p.traj.Y -= 200 * dt;
    }
    // Together with Age this takes time off twice a frame, so look 3 lasts half as long.
    if (a == 3) p.frame -= dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // A puff with an owner is stretched along with that character's warp: `w` is 0 normally and
    // nears 0.9 at full warp, where a puff is 0.1 wide and 5.5 high per unit of size. The factor
    // 0.9 keeps the width from reaching zero.
    float w = 0;
    if (const Character* o = BoundOwner(p)) {
      if (o->update.warpInFrame > 0)
        w = o->update.warpInFrame;
      else if (o->update.warpOutFrame > 0)
        w = 1 - o->update.warpOutFrame;
      w *= 0.9f;
    }
    const Vector2 s = Vector2(1 - w, 1 + 5 * w) * p.size;
    const float l = p.frame, r = p.rotation;
    switch (p.aux) {
      case 1:
      case 4:
        DrawCell(dc, p.loc, p.flags, s, r, 1, 0.2f, 0.2f, l);
        break;
      case 2:
        // Folds the cell into 56 to 59; cell 47, for example, gives 47 % 4 + 56 = 59.
        DrawCell(dc, p.loc, p.flags % 4 + 56, s, r, 1, 1, 1, l * 1.5f);
        break;
      case 3:
        DrawCell(dc, p.loc, p.flags % 4 + 56, Vector2(s.X * (2 - w), s.Y), r, 1, 1, 1, l * 1.5f);
        break;
      case 5:
        DrawCell(dc, p.loc, p.flags, s, r, 1, 0.9f, 0.75f, l * 2);
        DrawCell(dc, p.loc, p.flags, s * Vector2(2, 0.1f), r, 1, 0.9f, 0.75f, l * 2);
        break;
      case 6:
        DrawCell(dc, p.loc, p.flags, s, r, 1, 1, 1, l * 2);
        break;
      case 7:
        DrawCell(dc, p.loc, p.flags, s, r, 0.1f, 1, 0.1f, l * 2);
        break;
      case 8:
      case 99:
        // The height grows as the puff fades. Init draws a life of at most 0.7, so 0.7 - l does
        // not start below zero; a longer life there would turn the sprite's height negative.
        DrawCell(dc, p.loc, 65 + p.flags % 3, Vector2(1 - w, 0.7f - l) * p.size, r, 1, 1, 1, l * 3);
        break;
      case 9:
        DrawCell(dc, p.loc, p.flags, Vector2(2 - w, (1 + 5 * w) * 0.5f) * p.size, r, 1, 0.2f, 0.2f, l * 3);
        break;
      default:
        DrawCell(dc, p.loc, p.flags, s, r, 0.5f, 1, 0.7f, l * 0.5f);
        DrawCell(dc, p.loc, p.flags, s * Vector2(2, 0.1f), r, 0.5f, 1, 0.7f, l * 2);
        break;
    }
  }
};

// SORCERORY: the caster's sigil; in its last second it lays a rune every
// 1/6 s where the caster would warp to, the first one under a standing foe.
// `aux` counts the runes aimed so far.
class Sorcerory : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 2);
    p.aux = 0;
    BindOwner(p);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    // Nothing is laid in the first second, while the sigil fades in.
    if (!p.exists || p.frame > 1 || !Tick(l0, p.frame, 6)) return;
    Character* o = BoundOwner(p);
    Vector2 v(-1, -1);
    if (o) v = o->update.GetWarpVec(false);
    // The count goes up even when no foe is found or no rune is laid, so only the very first tick
    // can aim at the foe. If that foe is not on the ground then, the warp spot is used instead.
    if (p.aux++ == 0 && o) {
      const Character* t = TargetOf(o->ID);
      if (t && t->state == Character::STATE_GROUND) v = t->loc;
    }
    // A -1 in either coordinate means there is no place for a rune. The vector starts out that
    // way, so a missing caster lays none.
    if (v.X == -1 || v.Y == -1) return;
    Spawn(PM::FORE_ADD, PC::SORCERY_RUNE, v, Vector2(), 1, 0, -1, p.owner);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Brightness climbs from 0 to 2 over the first second and falls back to 0 over the second.
    const float a = (p.frame > 1 ? 2 - p.frame : p.frame) * 2;
    DrawCell(dc, p.loc, 0, Vector2(4, 1), 0, 0.5f, 1, 0.7f, a);
  }
};

// SORCERY_RUNE: a glyph on the ground that looses a rising pillar.
class SorceryRune : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 1);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    if (Crossed(l0, p.frame, 0.25f)) {
      // Only the direction of this velocity counts: the pillar takes its heading from it and sets
      // its own speed of 500, ignoring the rotation passed here. The vector must not be zero, or
      // there would be no heading to take.
      Spawn(PM::BACK_ADD, PC::SORCERY_RUNE_BOLT, p.loc, Vector2(0, -400), kPi / 2, 0, -1, p.owner);
      Sound3D("sorcpop", p.loc);
    }
    if (!p.exists || !Tick(l0, p.frame, 30)) return;
    const auto draw0 = Rf(0.1f, 0.3f);
    const auto draw1 = Rv(-10, 10, -500, 0);
    const auto draw2 = Rf(-30, 30);
    Trail(PM::BACK_ADD, p.loc + Vector2(draw2, 0), draw1, draw0, kPi / 2, -1, 0);
    const auto draw3 = Rf(0.1f, 0.3f);
    const auto draw4 = Rv(-10, 10, -300, 0);
    const auto draw5 = Rf(-30, 30);
    Spawn(PM::BACK_REFRACT, PC::REFRACT_SMOKE, p.loc + Vector2(draw5, 0), draw4, draw3, 0, -1, -1);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float a = (p.frame > 0.5f ? 1 - p.frame : p.frame) * 2;
    DrawCell(dc, p.loc, 0, Vector2(2, 0.5f), 0, 0.5f, 1, 0.7f, a);
    DrawCell(dc, p.loc + Vector2(0, -60), 0, 2, 0, 0.5f, 1, 0.7f, a * 0.4f);
  }
};

// SORCERY_RUNE_BOLT: the pillar, six sub-steps a frame.
class SorceryRuneBolt : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, Heading(traj), flags, owner, 0.5f);
  }
  void Update(Particle& p, float dt) override {
    // Each sub-step receives the whole frame time, so the pillar lives and moves at six times the
    // normal pace: its 0.5 of life passes in about 1/12 s over at most 250 px. Short steps, about
    // 8 px at 60 frames per second, keep it from jumping past characters and walls.
    SubSteps(p, 6, true, [&](int) { Step(p, dt); });
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    DrawCell(dc, p.loc, 0, Vector2(0.125f, 0.25f), 0, 1, 1, 1, 1);
    // Swells and shrinks in a triangle: 0 at the start, 25 * 0.25 = 6.25 at half life, 0 at the
    // end.
    const float v = (l < 0.25f ? l : 0.5f - l) * 25;
    DrawCell(dc, p.loc, 0, Vector2(0.5f, 1) * v, 0, 0.1f, 0.7f, 0.1f, 1);
    DrawCell(dc, p.loc, 0, Vector2(0.25f, 0.5f) * v, 0, 0.7f, 0.7f, 0.7f, 1);
  }

 private:
  static void Step(Particle& p, float dt) {
    p.traj = Dir(p.rotation) * 500;
    p.loc += p.traj * dt;
    // Done before the life is read and lowered, so a hit runs into the end branch in this same
    // sub-step.
    if (Strike(p) || Solid(p.loc)) p.frame = -1;
    const float l0 = p.frame;
    p.frame -= dt;
    if (p.frame <= 0) {
      const auto draw0 = Rf(0, 1);
      const auto draw1 = Spread(40);
      Trail(PM::FORE_ADD, p.loc, draw1 + p.traj * 0.5f, draw0, kPi / 2, -1, 0);
      p.exists = false;
      return;
    }
    if (!Tick(l0, p.frame, 60)) return;
    const auto draw0 = Rf(0, 0.5f);
    const auto draw1 = Rv(-10, 10, -100, 10);
    Spawn(PM::FORE_SUB, PC::SMOKE, p.loc, draw1, draw0, 0, -1, -1);
    for (int i = 0; i < 3; ++i) {
      // The puffs spread up to 50 px to either side at first and close in on the centre as the
      // life runs out, which tapers the pillar towards its top.
      const Vector2 at = p.loc + Vector2(Rf(-100 * p.frame, 100 * p.frame), 0);
      const auto draw0 = Rf(0.1f, 0.5f);
      const auto draw1 = Rv(-80, 80, -10, 10);
      Trail(i == 0 ? PM::BACK_ADD : PM::FORE_ADD, at, draw1, draw0, kPi / 2, -1, 0);
      if (i == 0) {
        const auto draw0 = Rf(0.1f, 0.5f);
        const auto draw1 = Rv(-80, 80, -10, 10);
        Spawn(PM::BACK_REFRACT, PC::REFRACT_SMOKE, at, draw1, draw0, 0, -1, -1);
      }
    }
  }
};

// FLAME_BLADE_TRAP: a warning line along `rotation` that bursts into fire
// with one second left and strikes along its length.
class FlameBladeTrap : public BaseParticle {
 public:
  // The random life only varies the wait before the warning: Draw shows nothing above 3, so the
  // warning runs 2 s before the burst whatever was drawn.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, Rf(3, 4));
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    if (!Crossed(l0, p.frame, 1)) return;
    QuakeManager::SetQuake(0.2f, p.loc);
    const Vector2 d = Dir(p.rotation);
    Sound3D("flametrap", p.loc);
    // Eleven fires and as many smoke clouds, each step 80 to 90 px long, reaching at most 450 px
    // to both sides of the centre.
    for (int k = -5; k <= 5; ++k) {
      const auto draw0 = Rf(0.5f, 1);
      const auto draw1 = Rv(-10, 10, -200, 0);
      const auto draw2 = Rf(80, 90);
      Spawn(PM::BACK_ADD, PC::FIRE, p.loc + d * (static_cast<float>(k) * draw2), draw1, draw0, 0, 0, p.owner);
      const auto draw3 = Rf(0.5f, 1);
      const auto draw4 = Rv(-10, 10, -100, 0);
      const auto draw5 = Rf(80, 90);
      Spawn(PM::BACK_SUB, PC::SMOKE, p.loc + d * (static_cast<float>(k) * draw5), draw4, draw3, 0, -1, -1);
    }
    const auto& pool = CharMgr::State().character;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& c = pool[i];
      if (!c.exists || HitManager::GetSameTeam(c, p)) continue;
      // Tests 20 points along the line for each foe, the farthest up to 900 px out. The random
      // spacing is drawn afresh for every point and foe, and the loop does not stop at the first
      // hit, so one character can be struck at several points.
      for (int k = -10; k <= 9; ++k) {
        const Vector2 at = p.loc + d * (static_cast<float>(k) * Rf(80, 90));
        if (HitPoint::CheckPoint(at, c, 0)) StrikeAt(p, at);
      }
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame, r = p.rotation;
    if (l > 3) return;
    // Fades in from 3 to 2, holds until the burst at 1, then fades out. The flash below peaks
    // exactly at the burst, rising over 0.05 s and falling over 0.1 s.
    const float a = l > 2 ? 3 - l : (l > 1 ? 1 : l);
    DrawCell(dc, p.loc, 0, Vector2(20, 0.25f), r, 1, 0.3f, 0.2f, a);
    if (l > 0.9f && l < 1.05f)
      DrawCell(dc, p.loc, 0, Vector2(20, 1), r, 1, 1, 1, l > 1 ? (1.05f - l) * 20 : (l - 0.9f) * 10);
    if (l < 1) DrawCell(dc, p.loc, 0, Vector2(20, 0.25f), r, 1, 1, 1, l);
  }
};

// PRIEST_TRAP: a holy ring on its own slow clock (0.6 of the game's), armed
// (`aux` 1) from 4 and spent by its first strike.
class PriestTrap : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 5);
    p.aux = 1;
  }
  void Update(Particle& p, float dt) override {
    // One unit of `frame` lasts about 1.67 s: the ring can strike from 1.67 s after its start and
    // is gone after about 8.3 s.
    p.frame -= dt * 0.6f;
    if (p.aux == 1 && p.frame < 4 && Strike(p)) {
      Sound3D("sorchit", p.loc);
      // Disarming leaves the life alone, so the spent ring stays visible without its glow, centre
      // glyph and lights until its time is up.
      p.aux = 0;
      for (int i = 0; i < 8; ++i) {
        const auto draw0 = Rf(0.1f, 3);
        const auto draw1 = Spread(80);
        const auto draw2 = Spread(50);
        Trail(PM::FORE_ADD, p.loc + draw2, draw1, draw0, 0, p.owner, 5);
      }
    }
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    const bool armed = p.aux == 1;
    float a = 1;
    if (l > 4.8f)
      a = (5 - l) / 2;
    else if (l < 0.5f)
      a = l / 0.5f;
    const int logos = LogoSheetIdx();
    if (armed) DrawCell(dc, p.loc, 0, 2, l, 0.9f, 1, 0.9f, a * 0.5f);
    // Fades the centre glyph in between 4.1 and 4. The value is negative above 4.1, so each use
    // must stay behind a test for l < 4.1.
    const float inner = std::min((4.1f - l) / 0.1f, 1.0f);
    for (int j = 0; j < 2; ++j) {
      const float fj = static_cast<float>(j);
      const float s = 1 + fj / 10;
      // The ring grows from nothing to full size while it is not yet armed. The life itself serves
      // as the angle, and the opposite signs make cells 10 and 11 turn against each other.
      const float f = l > 4 ? 5 - l : 1;
      DrawSheetCell(dc, logos, p.loc, 10, Vector2(s * 0.175f * f), l + fj, Color(0.9f, 1.0f, 0.9f, a));
      DrawSheetCell(dc, logos, p.loc, 11, Vector2(s * 0.175f * f), -l + fj, Color(0.9f, 1.0f, 0.9f, a));
      DrawSheetCell(dc, logos, p.loc, 18, Vector2(s * 0.6f * f), l + fj, Color(0.9f, 1.0f, 0.9f, a));
      if (armed && l < 4.1f)
        DrawSheetCell(dc, logos, p.loc, 12, Vector2(s * 0.175f), (-l + fj) * 0.1f, Color(0.9f, 1.0f, 0.9f, a * inner));
    }
    if (l > 4) {
      const float fade = l < 4.1f ? (l - 4) / 0.1f : 1;
      // Glyphs shrink towards the centre while the ring arms. As l falls, the fraction `u` runs
      // from 1 to 0, and `t` hides the jump at the wrap. With l = 4.5 and i = 3, x is 13.8, u is
      // 0.8, the size 0.335 and t 0.4.
      for (int i = 0; i < 12; ++i) {
        const float x = l * 3 + static_cast<float>(i) / 10;
        const float u = x - std::floor(x);
        const float t = 2 * std::min(u, 1 - u);
        DrawSheetCell(dc, logos, p.loc, 12, Vector2(0.175f + u * 0.2f), -l * 0.1f - u,
                      Color(0.9f, 1.0f, 0.9f, a * t * fade));
      }
    }
    if (armed && l < 4.1f) {
      const float c = l < 0.5f ? l / 0.5f : inner;
      AddLight(0, p.loc, 1, 1, 0.9f, 2 * c);
      AddLight(1, p.loc, 0.2f, 0.1f, 0.09f, 3 * c);
    }
    if (l > 3.9f && l < 4.1f) {
      // A flash centred on the moment of arming: 0 at 4.1, 1 at 4, 0 again at 3.9. At 3.95 the raw
      // 0.15 folds to 0.05, which gives 0.5.
      float v = 4.1f - l;
      if (v > 0.1f) v = 0.2f - v;
      v *= 10;
      DrawCell(dc, p.loc, 0, 2, 0, 1, 1, 1, v);
      AddLight(1, p.loc, 0.3f * v, 0.2f * v, 0.1f * v, 5);
    }
  }
};

// PRIEST_TRAP_FARM: lays a ring every half second around itself.
class PriestTrapFarm : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 4);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    // The rings inherit size, flags and owner, so their strikes count for whoever owns the farm.
    // The offsets reach twice as far down as up.
    if (Tick(l0, p.frame, 2))
      Spawn(PM::FORE_ADD, PC::PRIEST_TRAP, p.loc + Rv(-800, 800, -400, 800), Vector2(), p.size, 0, p.flags, p.owner);
  }
};

// BLUEZAP_BUILD: a charging spark.
class BlueZapBuild : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Rf(0.3f, 0.7f);
    const auto draw1 = Ri(56, 58);
    const auto draw2 = Rf(0, kTwoPi);
    Start(p, loc, traj, size, draw2, draw1, owner, draw0);
    p.rDir = Rf(-1, 1);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    DrawCell(dc, p.loc, p.flags, p.size, p.rotation, 1, 1, 1, l * 0.5f);
    // The second cell shows only while more than 0.5 s is left, so sparks that drew a shorter life
    // do not show it. At 0.7 its strength is 0.8.
    const float v = l * 4 - 2;
    if (v > 0) DrawCell(dc, p.loc, 65 + p.flags % 3, p.size, p.rotation, 1, 1, 1, v);
    AddLight(0, p.loc, 1, 1, 1, Depth() * l * 4);
    AddLight(1, p.loc, l * 0.01f, l * 0.01f, l * 0.1f, Depth() * 5);
  }
};

// BLUEZAP_ZAP: flies (`aux` 0) four sub-steps a frame; where it meets a wall
// it stands (`aux` 1) as a lightning column that strikes what walks in.
class BlueZapZap : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, Heading(traj), flags, owner, 2);
    p.aux = 0;
  }
  // Standing as a column it runs on plain frame time. In flight each sub-step takes the full frame
  // time, so the 2 units of life last half a second. The loop stops as soon as a step ends the
  // bolt or turns it into the column.
  void Update(Particle& p, float dt) override {
    if (p.aux == 1) {
      p.frame -= dt;
      // Striking stops at 0.5, which is also where Draw begins to fade the column, so a fading
      // column does no harm. A hit uses the column up at once.
      if (p.frame > 0.5f && Strike(p)) p.frame = -1;
      if (p.frame <= 0) p.exists = false;
      return;
    }
    for (int i = 0; i < 4 && p.exists && p.aux == 0; ++i) Step(p, dt, i == 0);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float a = p.aux == 1 ? std::min(p.frame * 2, 1.0f) : 1;
    DrawCell(dc, p.loc, 0, 0.25f, 0, 1, 1, 1, a);
    DrawCell(dc, p.loc, 0, Vector2(1, 0.25f), p.rotation, 1, 1, 1, a);
    if (p.aux != 1) {
      if (p.frame > 1.9f) DrawCell(dc, p.loc, 0, 3, 0, 1, 1, 1, (p.frame - 1.9f) * 10);
      return;
    }
    DrawCell(dc, p.loc + Vector2(0, -40), 0, Vector2(0.25f, Rf(2.5f, 3.5f)), 0, 1, 1, 1, a);
    const auto draw0 = Rf(0.5f, 0.6f);
    const auto draw1 = Ri(65, 67);
    DrawCell(dc, p.loc, draw1, draw0, -kPi / 2, 1, 1, 1, a);
  }

 private:
  static void Step(Particle& p, float dt, bool first) {
    const Vector2 was = p.loc;
    p.loc += p.traj * dt;
    // The strike comes before the wall test, so a bolt that reaches a foe standing against a wall
    // ends there and raises no column.
    if (Strike(p)) {
      p.frame = -1;
    } else if (Solid(p.loc)) {
      // Steps back to the last free position so the column does not stand inside the wall. The
      // life is drawn anew, 3 to 5 s, because what was left of the flight no longer counts.
      p.loc = was;
      p.frame = Rf(3, 5);
      p.aux = 1;
      Sound3D("zelem", p.loc);
      return;
    }
    const float l0 = p.frame;
    p.frame -= dt;
    if (p.frame <= 0) {
      EndPuff(p, 99, Rf(0, kTwoPi));
      Sound3D("zelem", p.loc);
      p.exists = false;
      return;
    }
    if (!Tick(l0, p.frame, 60)) return;
    const auto draw0 = Rf(0, 0.75f);
    const auto draw1 = Rv(-10, 10, -100, 10);
    Spawn(PM::BACK_SUB, PC::ZAP, p.loc, draw1, draw0, 0, -1, -1);
    for (int pool : {PM::BACK_ADD, PM::FORE_ADD}) {
      const auto draw0 = Rf(0.2f, 0.6f);
      const auto draw1 = Spread(10);
      Trail(pool, p.loc, draw1, draw0, p.rotation, -1, 99);
      // Limits the refracting smoke to the first sub-step of a frame; the other puffs may come
      // from any of the four.
      if (first) {
        const auto draw0 = Rf(0.2f, 0.6f);
        const auto draw1 = Spread(10);
        Spawn(PM::BACK_REFRACT, PC::REFRACT_SMOKE, p.loc, draw1, draw0, 0, -1, -1);
      }
    }
  }
};

// BLUENOVA: a rolling orb, four sub-steps a frame, that bursts into shock
// waves where it meets a wall or when its life is out. It never strikes.
class BlueNova : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 5);
    p.rDir = 0;  // a round glow: no spin
  }
  void Update(Particle& p, float dt) override {
    // Full frame time for each sub-step: the orb lasts at most 1.25 s and covers four times the
    // distance its velocity suggests.
    SubSteps(p, 4, true, [&](int) { Step(p, dt); });
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, 0, 2, 0, 1, 1, 1, 0.5f);
    DrawCell(dc, p.loc, 0, 1, 0, 0.1f, 0.1f, 1, 1);
  }

 private:
  static void Step(Particle& p, float dt) {
    const float l0 = p.frame;
    p.frame -= dt;
    p.loc += p.traj * dt;
    // The last flag picks the variant in BlueNovaBit: 0 for the dark body, 1 for the bright one,
    // which is shed half as often.
    if (Tick(l0, p.frame, 60))
      Spawn(PM::FORE_NORMAL, PC::BLUENOVA_TRAIL, p.loc, p.traj * Rf(0, 0.1f), 1, 0, 0, p.owner);
    if (Tick(l0, p.frame, 30)) Spawn(PM::FORE_ADD, PC::BLUENOVA_TRAIL, p.loc, p.traj * Rf(0, 0.1f), 1, 0, 1, p.owner);
    // Meeting a wall and running out of life share the burst below.
    if (Solid(p.loc)) p.frame = -1;
    if (p.frame > 0) return;
    Sound3D("zexplode", p.loc);
    QuakeManager::SetQuake(0.5f, p.loc);
    Spawn(PM::FORE_NORMAL, PC::MEGA_SMASH_FARM_SHORT, p.loc, Vector2(-1000, 0), 1, 0, -1, p.owner);
    Spawn(PM::FORE_NORMAL, PC::MEGA_SMASH_FARM_SHORT, p.loc, Vector2(1000, 0), 1, 0, -1, p.owner);
    for (int i = 0; i < 32; ++i) {
      for (int bright = 0; bright < 2; ++bright) {
        // Angles from 0 to pi with a negated sine throw everything upwards. Halving the cosine
        // narrows the fan: a = 0 flies sideways at half speed, a = pi / 2 straight up at full
        // speed.
        const float a = Rf(0, kPi);
        const Vector2 v = Vector2(std::cos(a) * 0.5f, -std::sin(a)) * Rf(500, 5000);
        Spawn(bright ? PM::FORE_ADD : PM::FORE_NORMAL, PC::BLUENOVA_EXPLODE, p.loc, v, 1, 0, bright, p.owner);
      }
    }
    p.exists = false;
  }
};

// BLUENOVA_TRAIL and BLUENOVA_EXPLODE: `grounded` marks the bright variant,
// `flags` the flicker cell, `aux` the body cell, `size` the flicker moment.
class BlueNovaBit : public BaseParticle {
 public:
  explicit BlueNovaBit(bool burst) : burst_(burst) {}
  // Size and rotation from the spawner are ignored. `size` stores a random moment within the life
  // at which the bright variant flickers, so it must not be used as a scale.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float, float, int flags, int owner) override {
    const float life = burst_ ? Rf(1, 2) : 1;
    const auto draw0 = Ri(65, 66);
    const auto draw1 = Rf(0, kTwoPi);
    const auto draw2 = burst_ ? Rf(0, life) : Rf(0, 1);
    Start(p, loc, traj, draw2, draw1, draw0, owner, life);
    p.grounded = flags == 1;
    p.aux = Ri(41, 49);
    p.rDir = Rf(-1, 1);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    const float l0 = p.frame;
    Age(p, dt);
    if (!burst_) return;
    // Halves the velocity 20 times a second: the debris bursts out fast and is down to a quarter
    // of its speed after two ticks.
    if (Tick(l0, p.frame, 20)) p.traj *= 0.5f;
    if (p.grounded && Crossed(l0, p.frame, p.size)) Sound3D("zelem", p.loc);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    if (!p.grounded) {
      DrawCell(dc, p.loc, p.aux, burst_ ? 1.5f : 1, p.rotation, 0, 0, 0.5f, burst_ ? l * 5 : l);
      return;
    }
    DrawCell(dc, p.loc, p.aux, 1, p.rotation, 1, 1, 1, l);
    // The flicker peaks when the life passes the stored moment and reaches 0.1 s to either side;
    // 0.05 s away from it the strength is 0.5.
    const float off = std::abs(l - p.size);
    if (off < 0.1f)
      DrawCell(dc, p.loc, p.flags, Vector2(0.5f, Rf(0.25f, 0.5f)), p.rotation, 1, 1, 1, (0.1f - off) * 10);
  }

 private:
  // Fixed for each of the two shared objects, so it tells trail from explosion and holds nothing
  // about a single particle.
  bool burst_;
};

// CLOAK_BLADE_FARM: nine ticks of blades, under the owner's foe or spreading
// outwards in pairs.
class CloakBladeFarm : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    // Just above 0.9, so the first tick comes almost at once instead of a full 0.1 s later.
    Start(p, loc, traj, size, rotation, flags, owner, 0.91f);
    BindOwner(p);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    if (!Tick(l0, p.frame, 10)) return;
    // The pairs move outwards as the life falls: 80 px from the centre at 0.9, 720 px at 0.1.
    const float d = (1 - p.frame) * 800;
    const Character* o = BoundOwner(p);
    // Decided anew at each tick, so the blades switch between hunting and spreading when a foe is
    // found or lost.
    if (const Character* t = o ? TargetOf(o->ID) : nullptr) {
      Blade(p, t->loc + Vector2(Rf(-200, 200), -100));
    } else {
      Blade(p, p.loc + Vector2(d, -300));
      Blade(p, p.loc + Vector2(-d, -300));
    }
  }

 private:
  static void Blade(const Particle& p, Vector2 above) {
    // Keeps the X and takes the ground height from CharCols. Callers pass a point 100 or 300 px
    // above the place they mean, so the search starts over the floor.
    const Vector2 at(above.X, CharCols::GetGround(above));
    Spawn(PM::FORE_NORMAL, PC::CLOAK_BLADE, at, Vector2(), p.size, 0, p.flags, p.owner);
  }
};

// CLOAK_BLADE: a rift opens, the blade shoots up 200 px in 0.1 s (striking
// at its tip meanwhile) and sinks back. `grounded` turns the rift by pi.
class CloakBlade : public BaseParticle {
 public:
  // Rotation and flags from the spawner are ignored: `rotation` becomes a slight random tilt of
  // the blade, `flags` the cell of the rift.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Ri(41, 49);
    const auto draw1 = Rf(-0.1f, 0.1f);
    Start(p, loc, traj, size, draw1, draw0, owner, 4);
    p.grounded = Chance(0.5f);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    const bool up = Crossed(l0, p.frame, 2);
    if (up || Crossed(l0, p.frame, 0.3f))
      Spawn(PM::FORE_NORMAL, PC::DUST, p.loc + Vector2(Rf(-10, 10), 0), Vector2(), 1, 0, -1, -1);
    if (up) Sound3D("gsword", p.loc);
    // The only time the blade can hurt, a tenth of a second starting 2 s after the rift appears.
    // It strikes in every frame of that window, not just once.
    if (!(p.frame > 1.9f && p.frame < 2)) return;
    // The tip climbs at 2000 px/s: 100 px up at 1.95, 200 px at 1.9. Draw uses the same window for
    // the blade's growth, so the two have to be changed together.
    const Vector2 tip = p.loc - Vector2(0, (2 - p.frame) * 2000);
    if (Tick(l0, p.frame, 60))
      Spawn(PM::FORE_NORMAL, PC::DUST, tip, Rv(-10, 10, -100, 0), (p.frame - 1.9f) * 5 + 0.5f, 0, 0, -1);
    StrikeAt(p, tip);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    // The rift opens during the first second, stays fully open until 1 s is left and then closes.
    const float v = std::min(l > 3 ? 4 - l : (l < 2 ? l : 1), 1.0f);
    DrawCell(dc, p.loc, 0, Vector2(1.2f, 0.3f) * v, 0, 0, 0, 0, l * 2);
    const float turn = p.grounded ? kPi : 0;
    DrawCell(dc, p.loc + Vector2(0, (4 - l) * -15), p.flags, Vector2(0.6f, (4 - l) * 0.3f), turn, 0.8f, 0.4f, 0.4f,
             v * 0.65f, true);
    DrawCell(dc, p.loc + Vector2(0, (4 - l) * -30), p.flags, Vector2(0.6f, (4 - l) * 0.6f), turn, 0.4f, 0, 0,
             v * 0.65f);
    if (l >= 2) return;
    // The blade grows to 1 by 1.9, settles to 0.9 in the next 0.01 s and stays there; in the last
    // 0.2 s it shrinks to nothing. It shakes only while shooting up and just before it goes.
    float s = l > 1.9f ? (2 - l) * 10 : (l > 1.89f ? 1 - (1.9f - l) * 10 : 0.9f);
    if (l < 0.2f) s *= l * 5;
    const float jitter = l > 1.89f || l < 0.25f ? Rf(-0.1f, 0.1f) : 0;
    float r = 1, g, b;
    // Comes out red and turns white by 1.8, where both branches give 1, then darkens evenly and is
    // black at 0.8.
    if (l > 1.8f) {
      g = b = (2 - l) * 5;
    } else {
      r = g = b = l - 0.8f;
    }
    DrawCell(dc, p.loc, 155, s * 0.5f, kPi / 2 + p.rotation + jitter, r, g, b, l * 4);
    DrawCell(dc, p.loc, 0, Vector2(1, 0.25f) * s, 0, 0.1f, 0, 0, l * 4);
  }
};

// One object of each behaviour serves all particles of its type. Nothing about a single particle
// may be stored in these classes, as it would be shared by every one alive.
SorcerorBolt g_bolt;
SorcerorTrail g_trail;
Sorcerory g_sorcerory;
SorceryRune g_rune;
SorceryRuneBolt g_runeBolt;
FlameBladeTrap g_flameBladeTrap;
PriestTrap g_priestTrap;
PriestTrapFarm g_priestTrapFarm;
BlueZapBuild g_blueZapBuild;
BlueZapZap g_blueZapZap;
BlueNova g_blueNova;
// Two objects of one class: false gives the trail its steady one-second life, true gives the
// explosion its longer life, braking and sound.
BlueNovaBit g_blueNovaTrail(false);
BlueNovaBit g_blueNovaExplode(true);
CloakBladeFarm g_cloakBladeFarm;
CloakBlade g_cloakBlade;

}  // namespace

// Looks the target up by slot and serial on every call instead of keeping a pointer, so a bolt
// does not chase another character that later takes the slot. Once the target is lost, `face` is
// cleared and the bolt flies on straight. Callers must handle null.
Character* SorceryBoltTarget(Particle& p) {
  Character* t = SameChar(p.face, p.targSerial);
  if (!t) p.face = -1;
  return t;
}

// The table holds plain pointers to objects that live as long as the program, so nobody has to
// free them. A new type needs its object above and its entry here.
void RegisterSorcery(ParticleCatalog::Table& t) {
  t[PC::SORCEROR_BOLT] = &g_bolt;
  t[PC::SORCEROR_TRAIL] = &g_trail;
  t[PC::SORCERORY] = &g_sorcerory;
  t[PC::SORCERY_RUNE] = &g_rune;
  t[PC::SORCERY_RUNE_BOLT] = &g_runeBolt;
  t[PC::FLAME_BLADE_TRAP] = &g_flameBladeTrap;
  t[PC::PRIEST_TRAP] = &g_priestTrap;
  t[PC::PRIEST_TRAP_FARM] = &g_priestTrapFarm;
  t[PC::BLUEZAP_BUILD] = &g_blueZapBuild;
  t[PC::BLUEZAP_ZAP] = &g_blueZapZap;
  t[PC::BLUENOVA] = &g_blueNova;
  t[PC::BLUENOVA_TRAIL] = &g_blueNovaTrail;
  t[PC::BLUENOVA_EXPLODE] = &g_blueNovaExplode;
  t[PC::CLOAK_BLADE_FARM] = &g_cloakBladeFarm;
  t[PC::CLOAK_BLADE] = &g_cloakBlade;
}

}  // namespace fx
