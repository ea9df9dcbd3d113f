/*
 * Implements blood and gore as behaviour objects that keep no state of their own: one object
 * serves every live particle of its type, and whatever changes over a life sits in the Particle
 * record. The blood arc draws nothing; as its life runs down it spawns drops, sprays, dust or
 * streaks along an ellipse, and those then move, mark the map and draw themselves through their
 * own classes. Drops, trails and sprays are one class each, varied by a table row, and
 * RegisterGore files the objects under the type in their row. `frame` is the remaining life and
 * counts down, so thresholds are passed from above.
 */
#include "particles/fx/GoreFx.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/Trig.h"
#include "particles/BaseParticle.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"

namespace fx {
namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;

// BLOOD_ARC: an invisible emitter walking an elliptical arc. `flags` is the
// sweep direction (1 toward +X), the velocity the arc's radii in hundreds of
// pixels, `face` the blood kind and `aux` the layer (which part of the sweep
// passes in front of the body).
class BloodArc : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, Vector2(std::fabs(traj.X), std::fabs(traj.Y)), size, rotation, flags, owner, 0.12f);
  }
  // An update spends `steps` x `rate` x dt of the 0.12 life: 2 dt by default, 12 x 0.25 = 3 dt for
  // a swoosh and 4 x 0.25 = 1 dt for a glow. Those two take quarter-length steps with finer ticks,
  // so their points lie closer together on the curve.
  void Update(Particle& p, float dt) override {
    int steps = 2, perSecond = 60;
    float rate = 1;
    if (p.face == BLOOD_SWOOSH) steps = 12, rate = 0.25f, perSecond = 240;
    if (p.face == BLOOD_GLOW) steps = 4, rate = 0.25f, perSecond = 240;
    for (int s = 0; s < steps; ++s) {
      const float before = p.frame;
      p.frame -= dt * rate;
      if (!Tick(before, p.frame, static_cast<float>(perSecond))) continue;
      // Each tick emits twice; `j` lets Emit restrict its extra drops to the first of the pair,
      // and the step length lets streaks look ahead on the arc.
      for (int j = 0; j < 2; ++j) Emit(p, j, dt * rate);
    }
    if (p.frame < 0) p.exists = false;
  }

 private:
  // The arc's point at `life`: its place and its angle A.
  struct Point {
    Vector2 at;
    float angle;
  };
  // Life picks the ellipse angle t. Direction 0 runs from 0.12 x 15.7 - 1.57 = 0.31 down to -1.57,
  // from the right side to the top; direction 1 is its mirror image, from 2.83 up to 4.71. The
  // rotation then turns the point about `loc` at an unchanged distance, with its sign flipped for
  // direction 1 so that both sweeps tilt as mirror images. Jitter shifts only t, so a jittered
  // point still lies on the curve.
  static Point ArcPoint(const Particle& p, float life, float jitter) {
    float t = p.flags == 1 ? (0.2f - life) * 5 * 3.14f + 1.57f : life * 5 * 3.14f - 1.57f;
    t += jitter;
    const Vector2 v(std::cos(t) * 100 * p.traj.X, std::sin(t) * 100 * p.traj.Y);
    const float a = AngleOf(v) + (p.flags == 1 ? -p.rotation : p.rotation);
    return {p.loc + Dir(a) * v.Length(), a};
  }

  static void Emit(Particle& p, int j, float step) {
    const int kind = p.face;
    const float life = p.frame;
    const bool smooth = kind == BLOOD_SWOOSH || kind == BLOOD_GLOW;
    const Point pt = ArcPoint(p, life, smooth ? 0 : Rf(-0.05f, 0.05f));
    // The tangent at angle + 1.57 points towards growing angles, but direction 0 sweeps towards
    // falling ones, so its speeds are negated to throw the drops the way the arc travels.
    const float sign = p.flags == 0 ? -1.0f : 1.0f;
    float s = Rf(140, 180) * sign;
    auto tangent = [&](float k) {
      return Vector2(std::cos(pt.angle + 1.57f) * p.traj.X * k, std::sin(pt.angle + 1.57f) * p.traj.Y * k);
    };
    // Later emissions are larger: 0.08 x 5 + 0.2 = 0.6 at the start of the arc and 1.2 at its end.
    const float g = (0.2f - life) * 5 + 0.2f;
    // The arc changes sides halfway, at life 0.06: layer 0 starts behind the body and ends in
    // front, layer 1 does the reverse, and another value stays behind throughout.
    const bool front = (p.aux == 0 && life < 0.06f) || (p.aux == 1 && life >= 0.06f);
    const int owner = p.owner;
    auto emit = [&](int pool, int type, Vector2 traj, float size) {
      return Spawn(pool, type, pt.at, traj, size, 0, 0, owner);
    };
    switch (kind) {
      case BLOOD_DUST:
      case BLOOD_STONE:
        emit(PM::FORE_NORMAL, PC::BONE_DUST, tangent(s), g * 0.5f);
        return;
      case BLOOD_DUST_QUIET: {
        s *= Rf(0, 0.5f);
        float m = life * 8;
        // Boosts the puffs at the very start: life 0.12 gives 0.96 + 0.21 x 15 = 4.11, while life
        // 0.09 gives a plain 0.72.
        if (m > 0.75f) m += (m - 0.75f) * 15;
        emit(PM::FORE_NORMAL, PC::BONE_DUST, tangent(s), g * 0.5f * m);
        return;
      }
      case BLOOD_SPARKS:
        for (int i = 0; i < 2; ++i) emit(PM::FORE_ADD, PC::SPARK, tangent(Rf(180, 1220) * sign), g);
        return;
      case BLOOD_RED:
      case BLOOD_GOO:
      case BLOOD_DEMON: {
        const int spurt = kind == BLOOD_RED ? PC::SPURT_SUB : kind == BLOOD_GOO ? PC::GOO_SPURT : PC::DEMON_SPURT;
        const int splash = kind == BLOOD_RED ? PC::SPLASH_NORM : kind == BLOOD_GOO ? PC::GOO_SPLASH : PC::DEMON_SPLASH;
        const int glob = kind == BLOOD_RED ? PC::GLOB_SUB : kind == BLOOD_GOO ? PC::GOO_GLOB : PC::DEMON_GLOB;
        // Two drops per call, at five and three times the base speed, spread the liquid out; each
        // picks one of two looks at random.
        for (float k : {5.0f, 3.0f}) {
          if (front) {
            if (Chance(0.5f)) emit(PM::FORE_SUB, spurt, tangent(s * k), g);
            else emit(PM::FORE_NORMAL, splash, tangent(s * k), g);
          } else {
            if (Chance(0.5f)) emit(PM::BACK_REFRACT, PC::REFRACT_ARC_SPRAY, tangent(s * k), g);
            else emit(PM::BACK_NORMAL, splash, tangent(s * k), g);
          }
        }
        // The heavier drops come once per tick, and only after the first sixth of the arc (life
        // 0.12 to 0.1) has passed.
        if (j == 0 && life < 0.1f) {
          if (front) {
            emit(PM::FORE_SUB, splash, tangent(s), g);
          } else if (Particle* q = emit(PM::BACK_SUB, glob, tangent(s), g)) {
            q->aux = 1;  // spatters on landing
          }
        }
        return;
      }
      case BLOOD_METAL:
        emit(front ? PM::FORE_ADD : PM::BACK_ADD, PC::METAL_SPURT, tangent(s * 5), g);
        return;
      case BLOOD_HERO:
        if (Chance(0.5f)) emit(PM::FORE_NORMAL, PC::BONE_DUST, tangent(s * 0.2f), g * 0.25f);
        else emit(PM::FORE_SUB, PC::SPURT_SUB, tangent(s * 3), g * 0.5f);
        if (j == 0 && life < 0.1f) emit(PM::FORE_SUB, PC::GLOB_SUB, tangent(s), g * 0.5f);
        return;
      case BLOOD_SWOOSH:
      case BLOOD_GLOW: {
        // The point two steps further along the sweep gives the streak its direction and length,
        // so neighbouring streaks overlap. WOOSH takes its angle from the velocity and rolls its
        // own size, so of these values only the velocity matters to it.
        const Vector2 next = ArcPoint(p, life - 2 * step, 0).at;
        const float b = Trig::GetAngle(pt.at, next);
        const float d = Trig::GetDist(pt.at, next);
        if (kind == BLOOD_SWOOSH) {
          Spawn(front ? PM::FORE_NORMAL : PM::BACK_NORMAL, PC::WOOSH, pt.at, Dir(b) * d, d, b, 0, owner);
          return;
        }
        if (Particle* q = Spawn(front ? PM::FORE_ADD : PM::BACK_ADD, PC::JUMP_GLOW, pt.at, Dir(b) * d * 10,
                                Rf(0, 1) * d * 0.2f, b, 0, owner))
          q->aux = 10;
        emit(PM::BACK_ADD, PC::WISP, tangent(Rf(180, 1220) * sign), g);
        return;
      }
      default:
        return;
    }
  }
};

// Spurts, splashes and globs: one motion, different looks.
enum class DropShape { Spurt, Glob };
// `alpha` is multiplied by the remaining life instead of being the opacity itself: 0.75 at life
// 0.3 draws at 0.225. With `metal` set, the row's r, g and b are ignored.
struct DropRow {
  int type;
  DropShape shape;
  bool trim;
  int mapKind;  // -1 none
  float r, g, b, alpha;
  bool metal;  // colour by cell
};
// The order must match g_drops, which pairs behaviours with rows by index.
constexpr DropRow kDrops[] = {
    {PC::SPURT_SUB, DropShape::Spurt, true, MAP_BLOOD_RED, 0.5f, 1, 1, 0.75f, false},
    {PC::GLOB_SUB, DropShape::Glob, true, MAP_BLOOD_RED, 0.5f, 1, 1, 0.95f, false},
    {PC::SPLASH_NORM, DropShape::Spurt, true, MAP_BLOOD_RED, 0.5f, 0, 0, 0.75f, false},
    {PC::DEMON_SPURT, DropShape::Spurt, false, MAP_BLOOD_DEMON, 1, 1, 1, 0.75f, false},
    {PC::DEMON_SPLASH, DropShape::Spurt, false, MAP_BLOOD_DEMON, 0.25f, 0, 0.25f, 0.75f, false},
    {PC::METAL_SPURT, DropShape::Spurt, false, -1, 1, 1, 1, 0.5f, true},
    {PC::DEMON_GLOB, DropShape::Glob, false, MAP_BLOOD_DEMON, 1, 1, 1, 0.95f, false},
    {PC::GOO_SPURT, DropShape::Spurt, false, MAP_BLOOD_GOO, 0.2f, 0.2f, 1, 0.75f, false},
    {PC::GOO_SPLASH, DropShape::Spurt, false, MAP_BLOOD_GOO, 0.25f, 0.25f, 0, 0.75f, false},
    {PC::GOO_GLOB, DropShape::Glob, false, MAP_BLOOD_GOO, 0.5f, 0.5f, 1, 0.95f, false},
};

class BloodDrop : public BaseParticle {
 public:
  explicit BloodDrop(const DropRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const bool glob = row_.shape == DropShape::Glob;
    // The random draws go into locals because C++ leaves the evaluation order of call arguments
    // open; this way the sequence of random numbers is fixed.
    const auto draw0 = glob ? Rf(0.125f, 0.4f) : Rf(0.25f, 0.3f);
    const auto draw1 = glob ? Ri(16, 18) : Ri(9, 15);
    Start(p, loc, traj, size, AngleOf(traj), draw1, owner, draw0);
    p.rDir = Rf(-2, 2);
    // Cleared on each spawn; a spawner that wants the landing sound sets it to 1 after Init has
    // run.
    if (glob) p.aux = 0;
  }
  void Update(Particle& p, float dt) override {
    const bool glob = row_.shape == DropShape::Glob;
    if (row_.trim) TrimFrame(p, dt);
    const float before = p.frame;
    BloodDropMotion(p, dt, !glob);
    // Spurts start with 0.25 to 0.3 of life, so they fly at full speed for at most 0.1 before
    // dropping to a fifth of it.
    if (!glob && Crossed(before, p.frame, 0.2f)) p.traj *= 0.2f;
    // The chance is rolled per update, not per second, so the number of marks follows the update
    // rate.
    if (row_.mapKind >= 0 && Chance(0.01f)) AddBloodMark(p.loc, row_.mapKind);
    // Must come after the motion step, which is what can end the particle; a drop that is still
    // alive makes no sound.
    if (glob && !p.exists && p.aux == 1 && Chance(0.65f)) Sound::Play3DSound("spatter", p.loc, 0);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float grown = p.size + (1 - p.frame) * 0.1f;
    float r = row_.r, g = row_.g, b = row_.b;
    if (row_.metal) {
      static constexpr float kMetal[4][3] = {{1, 0.75f, 1}, {0.75f, 1, 1}, {1, 1, 0.75f}, {1, 1, 1}};
      // The second modulo keeps the index within 0 to 3 even for a negative cell number; cell 9,
      // for example, takes colour 1.
      const float* c = kMetal[((p.flags % 4) + 4) % 4];
      r = c[0], g = c[1], b = c[2];
    }
    const float scale = row_.shape == DropShape::Glob ? 0.85f * 0.35f * grown : 0.55f * grown;
    DrawCell(dc, p.loc, p.flags, scale, p.rotation, r, g, b, p.frame * row_.alpha);
  }

 private:
  const DropRow& row_;
};

// BRAIN_BIT: a tumbling chunk of an exploded head; `face` 1 is the red
// variant of the alpha pools.
class BrainBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, AngleOf(traj), Ri(145, 150), owner, 0);
    // The colour variant moves to `face` because `flags` holds the atlas cell here.
    p.face = flags;
    if (Chance(0.5f)) {
      p.flags = Ri(145, 150);
      p.aux = 1;
      p.size *= 1.5f;
      p.traj *= 0.8f;
    }
    // The part above 1 is the fast flight, 0.1 to 0.15 long. From 1 down the life drains at double
    // speed, so a bit lasts about 0.6 to 0.65 in all.
    p.frame = Rf(1.1f, 1.15f);
  }
  void Update(Particle& p, float dt) override {
    p.traj.Y += 400 * dt;
    if (Chance(0.01f)) AddBloodMark(p.loc, MAP_BLOOD_RED);
    const float before = p.frame;
    Age(p, dt);
    if (p.exists && p.frame < 1) {  // ages twice as fast from here
      p.frame -= dt;
      if (p.frame <= 0) p.exists = false;
    }
    // Uses the life from before both subtractions, so the braking to a fifth is not missed in the
    // step that passes 1.
    if (Crossed(before, p.frame, 1)) p.traj *= 0.2f;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float scale = 0.85f * (p.size + (1 - p.frame) * 0.1f);
    if (p.face == 1)
      DrawCell(dc, p.loc, p.flags, scale, p.rotation, 0.85f, 0, 0, p.frame * 1.5f);
    else
      DrawCell(dc, p.loc, p.flags, scale, p.rotation, 0.5f, 1, 1, p.frame * 0.95f);
  }
};

// The chained streaks behind flying gibs: each point links to the previous
// point's slot (`aux`, set by the spawner) in the same pool and draws the
// segment between them.
struct TrailRow {
  // `pool` must be the pool the spawner really uses, since Draw looks up the previous point there.
  int type;
  int pool;
  float r, g, b, alpha, yScale;
};
constexpr TrailRow kTrails[] = {
    {PC::BLOOD_TRAIL, PM::BACK_REFRACT, 1, 0, 0, 1.5f, 1},
    {PC::DEMON_BLOOD_TRAIL, PM::BACK_SUB, 1, 1, 1, 1, 1.1f},
};

class BloodTrail : public BaseParticle {
 public:
  explicit BloodTrail(const TrailRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    Start(p, loc, traj, size, AngleOf(traj), Ri(9, 15), owner, 0.3f);
    // Marks a point without a predecessor. Init overwrites `aux`, so the spawner has to set the
    // link afterwards.
    p.aux = -1;
  }
  void Update(Particle& p, float dt) override {
    p.traj.Y += 1200 * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const Particle* q = p.aux != p.ID ? At(row_.pool, p.aux) : nullptr;
    // Every point lives the same 0.3 s, so the true predecessor never has
    // more life left than this one: a younger record in that slot is a
    // newcomer, not the point this one was chained to.
    if (!q || !q->exists || q->type != p.type || q->frame <= 0.05f || q->frame > p.frame) return;
    // Opacity holds at 0.3 down to life 0.2 and then fades to nothing at 0.05; life 0.1 gives 0.1.
    const float a = std::min((p.frame - 0.05f) * 2, 0.3f);
    if (a <= 0) return;
    const float dist = Trig::GetDist(p.loc, q->loc);
    // The sprite sits at the midpoint and is stretched by the distance, 100 px giving a scale of
    // 1.1. Its thickness grows with age, from 0.2 x size when fresh to about 0.73 x size at life
    // 0.05.
    DrawCell(dc, (p.loc + q->loc) * 0.5f, p.flags,
             Vector2(dist * 0.011f, p.size * (0.2f + (0.3f - p.frame) * 2.1f) * row_.yScale),
             Trig::GetAngle(p.loc, q->loc), row_.r, row_.g, row_.b, a * row_.alpha);
  }

 private:
  const TrailRow& row_;
};

// The sprays: red, demon, and the two refraction sprays.
enum class SprayLook { Red, Demon, Refract, RefractArc };
struct SprayRow {
  int type;
  float lifeMin, lifeMax;
  bool trim, mapBlood;
  SprayLook look;
};
constexpr SprayRow kSprays[] = {
    {PC::BLOOD_SPRAY, 0.3f, 0.5f, true, true, SprayLook::Red},
    {PC::DEMON_BLOOD_SPRAY, 0.3f, 0.5f, false, true, SprayLook::Demon},
    {PC::REFRACT_SPRAY, 0.3f, 0.6f, true, false, SprayLook::Refract},
    {PC::REFRACT_ARC_SPRAY, 0.2f, 0.4f, true, false, SprayLook::RefractArc},
};

class Spray : public BaseParticle {
 public:
  explicit Spray(const SprayRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Rf(row_.lifeMin, row_.lifeMax);
    const auto draw1 = Ri(145, 150);
    Start(p, loc, traj, size, AngleOf(traj), draw1, owner, draw0);
    p.rDir = 0;
    // The colouring suits the pool it is drawn from: the subtractive pools
    // take the cyan-ish colours that leave red (spawners may still change it).
    p.aux = p.particleType == PM::FORE_SUB || p.particleType == PM::BACK_SUB ? 1 : 0;
  }
  void Update(Particle& p, float dt) override {
    if (row_.trim) TrimFrame(p, dt);
    const float before = p.frame;
    BloodDropMotion(p, dt, true);
    // Sprays fly without spin until life 0.3 and then get a random one.
    if (Crossed(before, p.frame, 0.3f)) p.rDir = Rf(-1, 1);
    if (row_.mapBlood && Chance(0.01f)) AddBloodMark(p.loc, MAP_BLOOD_RED);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float grown = p.size + (1 - p.frame) * 0.1f;
    switch (row_.look) {
      case SprayLook::Red:
      case SprayLook::Demon: {
        // Opacity stays at 0.6 until life 0.12 and fades from there. `sub` is a bool used as a
        // colour value, so red becomes (0, 1, 1) in the subtractive pools and (0.5, 0, 0)
        // elsewhere.
        const float a = std::min(p.frame * 5, 0.6f);
        const bool sub = p.aux != 0;
        if (row_.look == SprayLook::Red)
          DrawCell(dc, p.loc, p.flags, grown, p.rotation, sub ? 0 : 0.5f, sub, sub, a);
        else
          DrawCell(dc, p.loc, p.flags, grown, p.rotation, sub ? 0.8f : 0.1f, sub, sub ? 0.8f : 0.1f, a);
        return;
      }
      case SprayLook::Refract:
      case SprayLook::RefractArc: {
        // Grows the sprite in: a refraction spray born with life 0.6 starts at zero size, reaches
        // 0.9 at life 0.3 and is full from about 0.27.
        const float s = std::min((0.6f - p.frame) * 3, 1.0f);
        const float k = row_.look == SprayLook::Refract ? 1.5f : 0.7f;
        DrawCell(dc, p.loc, p.flags, grown * k * s, p.rotation, 1, 0, 0, p.frame * 3);
        return;
      }
    }
  }

 private:
  const SprayRow& row_;
};

BloodArc g_arc;
// Each object keeps a reference to its row, which is valid because the tables have static storage.
BloodDrop g_drops[] = {BloodDrop(kDrops[0]), BloodDrop(kDrops[1]), BloodDrop(kDrops[2]), BloodDrop(kDrops[3]),
                       BloodDrop(kDrops[4]), BloodDrop(kDrops[5]), BloodDrop(kDrops[6]), BloodDrop(kDrops[7]),
                       BloodDrop(kDrops[8]), BloodDrop(kDrops[9])};
BrainBit g_brainBit;
BloodTrail g_trails[] = {BloodTrail(kTrails[0]), BloodTrail(kTrails[1])};
Spray g_sprays[] = {Spray(kSprays[0]), Spray(kSprays[1]), Spray(kSprays[2]), Spray(kSprays[3])};

}  // namespace

void RegisterGore(ParticleCatalog::Table& t) {
  t[PC::BLOOD_ARC] = &g_arc;
  // The loop runs over the row count, so a new row needs its object at the same index in g_drops,
  // or the lookup would run past that array. The same holds for trails and sprays below.
  for (size_t i = 0; i < std::size(kDrops); ++i) t[kDrops[i].type] = &g_drops[i];
  t[PC::BRAIN_BIT] = &g_brainBit;
  for (size_t i = 0; i < std::size(kTrails); ++i) t[kTrails[i].type] = &g_trails[i];
  for (size_t i = 0; i < std::size(kSprays); ++i) t[kSprays[i].type] = &g_sprays[i];
}

}  // namespace fx
