/*
 * Gives smoke, dust, fire, ash, chunks, water drops and sparks their motion and look.
 * RegisterDebris enters one shared object per particle type in the catalogue table, so the objects
 * hold only fixed settings and everything that changes lives in the Particle passed to Init,
 * Update and Draw. Life counts down in `frame`; steps in motion are triggered by comparing its
 * value before and after ageing, and scale and alpha are computed from it at draw time. Fields
 * such as `aux`, `rDir`, `flags` and `rotation` change meaning from class to class, so check a
 * class's Init before reading them. Emitters are invisible particles that Spawn others into the
 * ParticleManager pools.
 */
#include "particles/fx/DebrisFx.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/Trig.h"
#include "map/SmashMgr.h"
#include "particles/BaseParticle.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"

namespace fx {

// Maps a chunk's material to its impact cue. Any other number gives null, which callers must test,
// because a prop chunk's material comes straight from a spawn argument.
const char* MaterialSound(int material) {
  switch (material) {
    case MATERIAL_WOOD: return "woodbit";
    case MATERIAL_JUNK: return "junkbit";
    case MATERIAL_POT: return "potbit";
    case MATERIAL_ROCK: return "rockbit";
    default: return nullptr;
  }
}

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2 * kPi;


// --- puffs -------------------------------------------------------------------

// How a puff moves besides its spin and base ageing.
enum class Drift {
  None,
  Damped,     // the smoke damping below 0.5 s, both ways
  Rising,     // only a fast rise is slowed below 0.5 s
  Settling,   // bone dust: a gentle sink
  DustStop,   // velocity x 0.1 when life crosses 0.3
  Braking,    // velocity x 0.5 every 1/5 s
  WispStop,   // velocity x 0.1 and spin x 0.5 at 1.5 and again at 1.4
  Breath,     // the rise slowed, velocity x 0.5 at 0.75, 0.5 and 0.25
};
// How a puff's scale grows.
enum class Grow { Grown, Swell, Shrink, Breath };
// How its alpha goes beyond life x alpha.
enum class Fade { Plain, FadeIn, Refract };

// One puff type's numbers, filled by position in kPuffs, so a field added or moved here shifts
// every row. Each 0/1 pair is the low and high end of a random draw.
struct PuffRow {
  int type;
  int cell0, cell1;
  float life0, life1;
  float spin0, spin1;
  bool trim, randomRotation;
  Drift drift;
  Grow grow;
  Fade fade;
  float r, g, b, alpha;
};

// Row order matters: g_puffs picks its rows by index and RegisterDebris pairs the two arrays the
// same way.
constexpr PuffRow kPuffs[] = {
    {PC::SMOKE, 41, 49, 0.4f, 0.8f, -2, 2, true, false, Drift::Damped, Grow::Grown, Fade::Plain, 1, 1, 1, 2},
    {PC::DUST, 1, 4, 0.5f, 1, -2, 2, true, false, Drift::DustStop, Grow::Grown, Fade::Plain, 0.5f, 0.5f, 0.5f, 0.75f},
    {PC::BONE_DUST, 1, 4, 0.5f, 1, -2, 2, false, false, Drift::Settling, Grow::Grown, Fade::Plain, 0.6f, 0.55f, 0.4f,
     0.65f},
    {PC::WISP, 41, 49, 1.55f, 1.6f, -2, 2, false, false, Drift::WispStop, Grow::Grown, Fade::Plain, 1, 1, 1, 0.15f},
    {PC::STATUE_WISP, 41, 49, 1.5f, 1.5f, -2, 2, false, false, Drift::WispStop, Grow::Grown, Fade::FadeIn, 1, 1, 1,
     0.15f},
    {PC::SMASH_SMOKE, 41, 49, 0.45f, 2, -1, 1, true, true, Drift::None, Grow::Swell, Fade::Plain, 0.5f, 0.5f, 0.5f,
     0.85f},
    {PC::SMASH_DUST, 1, 4, 0.9f, 1, -1, 1, true, true, Drift::Braking, Grow::Shrink, Fade::Plain, 0.39f, 0.31f, 0.21f,
     0.85f},
    {PC::FACEBREATH, 41, 49, 0.5f, 1, -5, 5, false, false, Drift::Breath, Grow::Breath, Fade::Plain, 1, 1, 1, 0.3f},
    {PC::REFRACT_SMOKE, 41, 49, 0.5f, 1, -12, 22, false, false, Drift::Rising, Grow::Grown, Fade::Refract, 0, 1, 0, 2},
};

// SMOKE and the puffs that differ from it only by the numbers of their row.
// A breath's tint 0..9 is kept in `aux`.
class Puff : public BaseParticle {
 public:
  // Keeps a reference, not a copy, so the row must outlive the object; the static kPuffs rows do.
  explicit Puff(const PuffRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    // The draws sit in separate locals because C++ leaves the evaluation order of function
    // arguments open, and inlining them could hand the random values out differently. A row with
    // equal ends, such as STATUE_WISP at 1.5, uses that life without drawing.
    const auto draw0 = row_.life0 < row_.life1 ? Rf(row_.life0, row_.life1) : row_.life0;
    const auto draw1 = Ri(row_.cell0, row_.cell1);
    const auto draw2 = row_.randomRotation ? Rf(0, kTwoPi) : rotation;
    Start(p, loc, traj, size, draw2, draw1, owner, draw0);
    p.rDir = Rf(row_.spin0, row_.spin1);
    if (row_.drift == Drift::Breath) p.aux = Ri(0, 9);
  }
  // Works in two halves: forces that act all the time come before Age, and one-off brakes come
  // after it, since they need the life on both sides of the step.
  void Update(Particle& p, float dt) override {
    if (row_.trim) TrimFrame(p, dt);
    // Taken after TrimFrame and before Age, so the threshold tests below span just the ageing of
    // this step.
    const float l0 = p.frame;
    switch (row_.drift) {
      case Drift::Damped: DampRise(p, 0.5f, 1500, dt); break;
      case Drift::Rising:
      case Drift::Breath: SlowRise(p, dt); break;
      case Drift::Settling:
        Settle(p, dt);
        break;
      default: break;
    }
    p.rotation += p.rDir * dt;
    Age(p, dt);
    const float l = p.frame;
    switch (row_.drift) {
      case Drift::DustStop:
        if (Crossed(l0, l, 0.3f)) p.traj *= 0.1f;
        break;
      case Drift::Braking:
        if (Tick(l0, l, 5)) p.traj *= 0.5f;
        break;
      case Drift::WispStop:
        // Passing both marks leaves a hundredth of the speed and a quarter of the spin. One long
        // step that crosses both at once brakes only once.
        if (Crossed(l0, l, 1.5f) || Crossed(l0, l, 1.4f)) p.traj *= 0.1f, p.rDir *= 0.5f;
        break;
      case Drift::Breath:
        if (Crossed(l0, l, 0.75f) || Crossed(l0, l, 0.5f) || Crossed(l0, l, 0.25f)) p.traj *= 0.5f;
        break;
      default: break;
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    float scale = Grown(p);
    // Swell goes from 2x size at life 2 to 4x at life 0. Shrink, despite its name, also grows:
    // half size at life 1, full size at life 0. Breath adds up to 0.3 whatever the size.
    if (row_.grow == Grow::Swell) scale = p.size * (4 - l);
    else if (row_.grow == Grow::Shrink) scale = p.size * (1 - l * 0.5f);
    else if (row_.grow == Grow::Breath) scale = p.size + (1 - l) * 0.3f;
    float a = l * row_.alpha, r = row_.r, g = row_.g;
    // Brings the statue wisp in gradually: the factor is 0 at its starting life of 1.5, 0.5 at
    // 1.25 and 1 at life 1, where the plain fade takes over without a jump.
    if (row_.fade == Fade::FadeIn && l > 1) a *= (1.5f - l) * 2;
    if (row_.fade == Fade::Refract) {
      // Keeps the refraction invisible while life is above 0.8, then lets it rise and fall: at
      // life 0.5 alpha is 0.5 * 2 * 0.6 = 0.6.
      const float v = (0.8f - l) * 2;
      if (v < 0) return;
      a *= v;
    }
    // Red and green start from 0.6 while blue stays at the row's 1, so a tint of 0 is bluish and
    // higher tints lose the blue cast.
    if (row_.drift == Drift::Breath) r = g = 0.6f + p.aux / 9.0f;
    DrawCell(dc, p.loc, p.flags, scale, p.rotation, r, g, row_.b, a);
  }

 private:
  const PuffRow& row_;
};

// --- fire ----------------------------------------------------------------------

constexpr int FIRE_TORCH = 1;
// Flag values other than the torch and lick variants get the plain flame.
constexpr int FIRE_LICK = 3;

// FIRE: a flame tongue; the variant given in flags is kept in `aux` and
// `flags` becomes a flame cell.
class Fire : public BaseParticle {
 public:
  // The variant fixes life and starting angle. The torch's 0.35 and the lick's 0.45 are repeated
  // as literals in Update and Draw, so changing one here means changing those too.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    float life = Rf(0.3f, 0.7f);
    if (flags == FIRE_TORCH) rotation = Rf(-kPi, kPi), life = 0.35f;
    else if (flags == FIRE_LICK) rotation = 0, life = 0.45f;
    Start(p, loc, traj, size, rotation, Ri(5, 8), owner, life);
    p.aux = flags;
    p.rDir = Rf(-9, 9);
  }
  void Update(Particle& p, float dt) override {
    TrimFrame(p, dt);
    // The torch does its own moving and ageing and returns before Age, which would otherwise apply
    // both a second time.
    if (p.aux == FIRE_TORCH) {
      if (p.frame < 0.4f) p.loc += p.traj * dt;
      // Adds a second vertical step once life is under 0.3, doubling the climb: at -100 px/s the
      // flame then rises 200 px a second.
      if (p.frame < 0.3f) p.loc.Y += p.traj.Y * dt;
      const float l0 = p.frame;
      p.frame -= dt;
      // Pulls the random starting angle towards upright. About ten ticks fit in 0.35 s, and 0.7 to
      // the tenth is about 0.03, so even a half turn ends near 0.
      if (Tick(l0, p.frame, 30)) p.rotation *= 0.7f;
      if (p.frame <= 0) p.exists = false;
      return;
    }
    if (p.aux == FIRE_LICK) {
      // A lick barely turns for its first 0.05 s, then spins at the full rate; below life 0.35 it
      // is also pushed right and up.
      p.rotation += p.rDir * dt * (p.frame > 0.4f ? 0.1f : 1);
      if (p.frame < 0.35f) p.traj += Vector2(400 * dt, -300 * dt);
    } else {
      p.rotation += p.rDir * dt;
    }
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    if (p.aux == FIRE_TORCH) {
      // The torch flame narrows as it stretches: at death it is 0.65 wide and 2.4 high, relative
      // to its size.
      const Vector2 s(1 - (0.35f - l), 1 + (0.35f - l) * 4);
      DrawCell(dc, p.loc, p.flags, s * p.size, p.rotation, 1, 0.5f, 0.1f, l * 1.5f);
    } else if (p.aux == FIRE_LICK) {
      Vector2 s(1, 1);
      if (l > 0.3f) {
        s = Vector2(1 + (l - 0.35f) * 15, 1 - (l - 0.35f) * 5);
        float f = (0.45f - l) * 20;
        if (f > 1) f = 2 - f;
        DrawCell(dc, p.loc + Vector2(0, (0.45f - l) * 20), 0, Vector2(1, 0.4f), 0, 1, 0.5f, 0.2f, f * 0.25f);
      }
      // Fades in from 0 at life 0.45 to 0.4 at life 0.3, then out to 0. Both branches give 0.4 at
      // 0.3, so the lick doesn't flicker there.
      const float a = l > 0.3f ? (0.45f - l) / 0.15f * 0.4f : l / 0.3f * 0.4f;
      DrawCell(dc, p.loc, p.flags, s * p.size, p.rotation, 1, 0.5f, 0.1f, a);
    } else {
      DrawCell(dc, p.loc, p.flags, p.size, p.rotation, 1, 0.5f, 0.1f, l * 0.5f);
    }
  }
};

// ASH: a flake tossed about, fluttering; `rDir` keeps the life it began with.
class Ash : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    // About one flake in seventeen lives far longer than the rest. The starting life is needed
    // later because Draw works with the fraction left, not with seconds.
    const float life = Chance(0.06f) ? 3 : Rf(0.5f, 1);
    Start(p, loc, traj, size, rotation, Ri(50, 55), owner, life);
    p.rDir = life;
  }
  void Update(Particle& p, float dt) override {
    TrimFrame(p, dt);
    // The ranges are lopsided, averaging +50 across and -50 down, so flakes drift right and up on
    // the whole. The caps below limit only those two directions.
    p.traj += Rv(-900, 1000, -1000, 900) * dt;
    p.traj.X = std::min(p.traj.X, 200.0f);
    p.traj.Y = std::max(p.traj.Y, -200.0f);
    // Ages the flake a second time during its last second, so that second passes in about half the
    // time.
    if (p.frame < 1) p.frame -= dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float f = p.rDir > 0 ? p.frame / p.rDir : 0;
    // Width follows the share of life left: 0 at birth, full at half life, 0 again at death. The
    // test on `rDir` above avoids a division by zero.
    const float flutter = f < 0.5f ? 2 * f : 2 * (1 - f);
    DrawCell(dc, p.loc, p.flags, Vector2(flutter, 1) * p.size, p.rotation, 1, 1, 1, std::min(p.frame * 6, 0.5f));
  }
};

// --- chunks --------------------------------------------------------------------

// SMASH_BIT and ROT_WOOD_BIT: a chunk that flies, bounces and lies flat.
// A prop's chunk keeps its material in `aux`; rot wood always sounds wood.
class Chunk : public BaseParticle {
 public:
  explicit Chunk(bool rotWood) : rotWood_(rotWood) {}
  // For a prop's chunk the `owner` argument carries the material, which is why Start gets -1 as
  // owner and the value goes to `aux`.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, -1, Rf(4, 5));
    p.aux = rotWood_ ? MATERIAL_WOOD : owner;
    p.rDir = Rf(-5, 5);
    p.grounded = false;
  }
  void Update(Particle& p, float dt) override {
    if (!rotWood_) TrimFrame(p, dt);
    // A chunk flies until it lands, then turns flat. Exactly 0 or kPi means it already lies flat,
    // so Fly and LieDown must leave those exact values for this test to end the turning.
    if (!p.grounded) Fly(p, dt);
    else if (p.rotation != 0 && p.rotation != kPi) LieDown(p, dt);
    p.frame -= dt;
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Rot wood uses the common cell drawing, while a prop's chunk takes its cell from the sheet
    // named by SmashMgr's content. Alpha is life x 2, so either kind fades during its last half
    // second.
    if (rotWood_)
      DrawCell(dc, p.loc, p.flags, Vector2(0.55f, 1), p.rotation, 1, 1, 1, p.frame * 2);
    else
      DrawSheetCell(dc, SmashMgr::Content().smashBitIdx, p.loc, p.flags, Vector2(1), p.rotation,
                    Color(1.0f, 1.0f, 1.0f, p.frame * 2));
  }

 private:
  // Moves X and Y separately so a wall and a floor can be told apart: a wall turns the chunk back
  // at half speed, a floor makes it bounce or rest. Only vertical contact reaches the sound at the
  // end.
  static void Fly(Particle& p, float dt) {
    const Vector2 before = p.loc;
    p.traj.Y += 1000 * dt;
    p.rotation += p.rDir * dt;
    p.loc.X += p.traj.X * dt;
    if (Solid(p.loc, true)) {
      p.loc.X = before.X;
      p.traj.X *= -0.5f;
    }
    p.loc.Y += p.traj.Y * dt;
    if (!Solid(p.loc, true)) return;
    // Landing needs both speeds under 300. A fall at 1000 px/s bounces up at 250 and comes down at
    // about the same speed, slow enough to rest, while sideways speed halves at each bounce until
    // it too is low enough.
    if (p.traj.Y < 300 && std::fabs(p.traj.X) < 300) {
      p.grounded = true;
      p.traj = Vector2();
      // fmod keeps the sign of its input, so a negative angle is lifted by a full turn. LieDown
      // expects 0 to kTwoPi: -1 becomes about 5.28.
      p.rotation = std::fmod(p.rotation, kTwoPi);
      if (p.rotation < 0) p.rotation += kTwoPi;
    } else {
      p.loc.Y = before.Y;
      p.traj.Y *= -0.25f;
      p.traj.X *= 0.5f;
      p.rDir = Rf(-15, 15);
    }
    // Reached by the bounce and by the final landing alike, so the last contact is heard too. A
    // material without a cue stays silent.
    const char* cue = MaterialSound(p.aux);
    if (!cue) return;
    // A set `impactSound` hook replaces the direct call to Sound; the cue is never sent to both.
    if (impactSound) impactSound(cue, p.loc);
    else Sound::Play3DSound(cue, p.loc, 0);
  }
  static void LieDown(Particle& p, float dt) {
    const float r = p.rotation;
    // Chooses the nearest flat position: an angle of 1 goes to 0, 2 goes to kPi and 5 goes on to a
    // full turn. No chunk turns more than a quarter turn, about 0.04 s at 40 rad/s.
    const float target = r < kPi / 2 ? 0 : r < kPi * 1.5f ? kPi : kTwoPi;
    p.rotation = MoveToward(r, target, 40 * dt);
    // A full turn is folded back to 0 because Update recognises only 0 and kPi as flat.
    if (p.rotation >= kTwoPi) p.rotation = 0;
  }
  bool rotWood_;
};

// --- dust emitters ---------------------------------------------------------------

struct FarmRow {
  // Ties an emitter type to the way its dust moves and the pool the puffs go to; g_farms picks
  // rows by index.
  int type;
  float riseRate;  // the dust's rise reaches life x this
  float driftX;    // share of the emitter's own velocity X given to the dust
  int pool;
};
constexpr FarmRow kFarms[] = {
    {PC::DUST_FARM, 5000, 0, PM::FORE_NORMAL},
    {PC::BACK_SLIDE_CRASH, 2000, 0.1f, PM::FORE_NORMAL},
    {PC::BACK_BACK_SLIDE_CRASH, 2000, 0.1f, PM::BACK_NORMAL},
};

// DUST_FARM and the slide crashes: invisible, four sub-steps a frame, two
// puffs each 1/60 s of life. The puffs name the emitter's slot in `aux`.
class DustFarm : public BaseParticle {
 public:
  explicit DustFarm(const FarmRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    // The size argument doubles as the lifetime: a boulder's DUST_FARM, spawned with 0.25, emits
    // for a life of 0.25.
    Start(p, loc, traj, size, rotation, flags, owner, size);
  }
  void Update(Particle& p, float dt) override {
    // Each sub-step ages by the whole dt, so the emitter's life runs out about four times as fast
    // as the clock. A life of 0.25 holds about 15 ticks, or 30 puffs.
    SubSteps(p, 4, true, [&](int) {
      const float l0 = p.frame;
      Age(p, dt);
      // The sub-step that ends its life puffs no more.
      if (!p.exists || !Tick(l0, p.frame, 60)) return;
      for (int k = 0; k < 2; ++k) {
        // The rise weakens with the emitter's life: with a rate of 5000, puffs start at up to 1250
        // px/s at life 0.25 and hardly move near the end.
        const auto draw0 = Rf(-row_.riseRate * std::max(p.frame, 0.0f), 0);
        const auto draw1 = Rf(-10, 10);
        const Vector2 v(draw1 + p.traj.X * row_.driftX, draw0);
        // Spawn's result is tested before use, so a puff that wasn't created is simply skipped.
        // `aux` is set after Spawn because the puff's own Init doesn't take it as an argument.
        if (Particle* d = Spawn(row_.pool, PC::SMASH_DUST, p.loc, v, Rf(0.1f, 3), 0, -1, -1)) d->aux = p.ID;
      }
    });
  }

 private:
  const FarmRow& row_;
};

// --- water ---------------------------------------------------------------------

// IVREN_WATER and REFRACT_IVREN_WATER: a shrine's drop that splashes at
// two thirds of its life.
class ShrineWater : public BaseParticle {
 public:
  explicit ShrineWater(bool refract) : refract_(refract) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    Start(p, loc, traj, size, 0, Ri(16, 20), owner, 1);
    p.rDir = Rf(-6, 0);
  }
  // Gravity has added about 330 px/s when life reaches 0.67; the splash replaces the velocity
  // instead of scaling it, so the drop scatters whatever its speed.
  void Update(Particle& p, float dt) override {
    p.traj.Y += 1000 * dt;
    p.rotation += p.rDir * dt;
    const float l0 = p.frame;
    Age(p, dt);
    if (Crossed(l0, p.frame, 0.67f)) p.traj = Rv(-100, 100, -50, 0);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    Vector2 at = p.loc;
    // A new drop starts 12 px to the right and twice as wide, and both settle by life 0.8. After
    // that its height shrinks, down to 0.2 at death, so the pieces of the curve meet at 0.8.
    if (l > 0.8f) at.X += (l - 0.8f) * 60;
    const Vector2 shape(l > 0.8f ? 1 + (l - 0.8f) * 5 : 1, l < 0.8f ? 1 - (0.8f - l) : 1);
    if (refract_) {
      // Drawing a new random strength on each Draw makes the water shimmer; the value isn't kept
      // in the particle.
      DrawCell(dc, at, p.flags, shape * (p.size + (1 - l) * 0.2f), p.rotation, 0, 1, 0, l * Rf(0, 4));
      return;
    }
    DrawCell(dc, at, p.flags, shape * Grown(p), p.rotation, 1, 1, 1, l * Rf(0.5f, 0.7f));
    if (l > 0.6f && Chance(0.1f)) DrawCell(dc, at, 0, Rf(0.1f, 0.2f), 0, 1, 1, 1, 1);
  }

 private:
  bool refract_;
};

// HOLY_WATER and REFRACT_HOLY_WATER: a water pot's drops; on solid ground
// they age eleven times as fast (ten more on top of base ageing).
class HolyWater : public BaseParticle {
 public:
  explicit HolyWater(bool refract) : refract_(refract) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    Start(p, loc, traj, size, refract_ ? 0 : AngleOf(traj), Ri(16, 20), owner, 1);
    p.rDir = refract_ ? Rf(-26, 26) : Rf(-16, 16);
  }
  void Update(Particle& p, float dt) override {
    p.traj.Y += 1600 * dt;
    if (!refract_) p.traj.X += 200 * dt;
    p.rotation += p.rDir * dt;
    // Read before the extra ageing on solid ground, so a drop that loses much life there in one
    // step still triggers the 0.9 brake and the glow ticks.
    const float l0 = p.frame;
    if (Solid(p.loc)) p.frame -= 10 * dt;
    Age(p, dt);
    if (Crossed(l0, p.frame, 0.9f)) p.traj *= 0.5f;
    // One tick in ten releases a glow, about one per drop over a full life of 1. The check on
    // `exists` stops a drop that has just died from adding another.
    if (!refract_ && p.exists && Tick(l0, p.frame, 10) && Chance(0.1f))
      Spawn(PM::FORE_ADD, PC::HEAL_GLOW, p.loc, p.traj, 1, 0, 0, -1);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    if (refract_) {
      DrawCell(dc, p.loc, p.flags, p.size + (1 - l) * 0.2f, p.rotation, 0, 1, 0, l * Rf(0, 20));
      return;
    }
    DrawCell(dc, p.loc, p.flags, Grown(p), p.rotation, 1, 1, 1, std::min(l * 0.2f, 0.1f));
    if (Chance(0.1f)) DrawCell(dc, p.loc, 0, Rf(0.1f, 0.2f), 0, 1, 1, 1, 1);
  }

 private:
  bool refract_;
};

// REFRACT_CAVE_TRICKLE: water running down a cave wall. The map spawns a
// pair: the refraction one (owner 0, kept in `face` as 0) and the lit one
// (owner 1, `face` 1); the gravity factor rides in `aux`, the strength in
// `rotation`.
class CaveTrickle : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, Ri(16, 20), -1, 1);
    // Start gets -1 as owner because the argument only tells the two halves of the pair apart.
    // `flags` moves to `aux` as the gravity factor, so 0 leaves the speed unchanged.
    p.aux = flags;
    p.face = owner == 1 ? 1 : 0;
  }
  void Update(Particle& p, float dt) override {
    p.traj.Y += 2000 * dt * static_cast<float>(p.aux);
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float l = p.frame;
    // The streak lengthens from 1x to 7x its size over its life. A strength below 1 also narrows
    // it as it dies, and scales the alpha further down.
    Vector2 s(p.size, (1 + (1 - l) * 6) * p.size);
    if (p.rotation < 1) s.X *= l;
    // The lit half is drawn white, the refraction half pure green, as the other refracting drops
    // here are.
    const float c = p.face == 1 ? 1.0f : 0.0f;
    DrawCell(dc, p.loc, p.flags, s, 0, c, 1, c, l * Rf(2.5f, 3) * p.rotation);
  }
};

// CANDLE: a lick that points along its flight, then spins and swells.
class Candle : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, Ri(41, 49), owner, 0.5f);
    (void)flags;
    p.rDir = Rf(-9, 9);
  }
  void Update(Particle& p, float dt) override {
    // 0.5 is the life set in Init, so 0.5 - `frame` is the time since birth: the lick follows its
    // flight for 0.3 s and spins afterwards.
    if (0.5f - p.frame < 0.3f) p.rotation = Trig::GetAngle(p.traj, Vector2());
    else p.rotation += p.rDir * dt;
    const float l0 = p.frame;
    Age(p, dt);
    if (Tick(l0, p.frame, 5)) p.traj *= 0.75f;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float g = 0.5f - p.frame;
    // Starts flat at twice its width with no height, reaches 1 by 1 at 0.3 s and then swells
    // evenly to 1.2; both formulas give 1 by 1 at the change.
    const Vector2 s = g < 0.3f ? Vector2(1 + (0.3f - g) / 0.3f, g / 0.3f) : Vector2(1 + (g - 0.3f));
    DrawCell(dc, p.loc, p.flags, s * p.size, p.rotation, 1, 1, 1, std::min(p.frame * 5, 0.25f));
  }
};

// WATER_SPLASH: the ring of a step in water, one of three shapes (flags).
class WaterSplash : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    const auto draw0 = Rf(0.5f, 0.6f);
    const auto draw1 = Ri(1, 3);
    Start(p, loc, traj, size, rotation, draw1, owner, draw0);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    Vector2 s(1, 0.2f);
    // Shapes 2 and 3 are flat rings, 2 turned half round; shape 1 is a narrow upright one, turned
    // three quarters.
    float rot = p.flags == 2 ? kPi : 0;
    if (p.flags == 1) s = Vector2(0.2f, 1), rot = kPi * 1.5f;
    DrawCell(dc, p.loc, 43, s * (p.size + (1 - p.frame)), rot, 1, 1, 1, p.frame);
  }
};

// END_WATER_SPLASH: the end-game character's splash.
class EndWaterSplash : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    const auto draw0 = Ri(1, 3);
    const auto draw1 = Rf(-0.1f, 0.1f);
    Start(p, loc, traj, size, rotation + draw1, draw0, owner, 0.5f);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    float a = p.frame;
    // Fades in over the first quarter second, peaks at alpha 0.25 and fades out. Of the three
    // drawn values, 1 and 3 share cell 157 and only 2 uses cell 156.
    if (p.frame > 0.25f) a *= (0.5f - p.frame) * 4;
    DrawCell(dc, p.loc, 156 + p.flags % 2, Vector2(1, 0.5f) * (p.size * (2 - p.frame)), p.rotation, 1, 1, 1, a);
  }
};

// WATER_SPLASH_BIT and END_WATER_SPLASH_BIT: flung drops; the end-game ones
// rise instead and drift once they reach 200 px/s.
class SplashBit : public BaseParticle {
 public:
  explicit SplashBit(bool end) : end_(end) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    if (end_) {
      const auto draw0 = Ri(145, 150);
      const auto draw1 = Rf(0, kTwoPi);
      Start(p, loc, traj, size, draw1, draw0, owner, 2);
      p.rDir = Rf(-1, 1);
    } else {
      const auto draw0 = Rf(0.35f, 0.4f);
      const auto draw1 = Ri(145, 150);
      Start(p, loc, traj, size, rotation, draw1, owner, draw0);
      p.rDir = Rf(-3, 3);
    }
  }
  void Update(Particle& p, float dt) override {
    if (!end_) {
      p.traj.Y += 1000 * dt;
    } else {
      p.traj.Y -= 1000 * dt;
      // From rest the climb reaches its limit after 0.2 s. The sideways push applies only in steps
      // where the limit is hit, so the drop goes up first and then bends right.
      if (p.traj.Y < -200) {
        p.traj.Y = -200;
        p.traj.X += 100 * dt;
      }
    }
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    if (end_)
      DrawCell(dc, p.loc, p.flags, p.size + (2 - p.frame) * 0.5f, p.rotation, 1, 1, 1, p.frame * 0.25f);
    else
      DrawCell(dc, p.loc, p.flags, p.size + (0.4f - p.frame), p.rotation, 1, 1, 1, p.frame * 2.5f);
  }

 private:
  bool end_;
};

// --- sparks --------------------------------------------------------------------

// SPARK_FARM: an invisible seed that bursts into a glow and five sparks
// when it dies of age.
class SparkFarm : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, Rf(0.1f, 0.5f));
  }
  void Update(Particle& p, float dt) override {
    Age(p, dt);
    // The burst comes after Age, in the step that ends the seed's life; `loc` is still valid then,
    // as it places the glow and the sparks.
    if (p.exists) return;
    Spawn(PM::FORE_ADD, PC::SPARK_GLOW, p.loc, Vector2(), Rf(0.5f, 1), 0, -1, -1);
    for (int k = 0; k < 5; ++k) {
      const auto draw0 = Rf(1, 1.25f);
      const auto draw1 = Rv(-1200, 1200, -1200, 1200);
      Spawn(PM::FORE_ADD, PC::GLOW_SPARK, p.loc, draw1, draw0, 0, -1, -1);
    }
  }
};

// SPARK_GLOW: a short flash.
class SparkGlow : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 0.1f);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, 0, p.size, 0, 1, 1, 1, p.frame * 10);
  }
};

// GLOW_SPARK: a streak along its flight.
class GlowSpark : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Rf(0.1f, 0.3f);
    const auto draw1 = Ri(50, 55);
    // The angle is set once here, since this class has no Update of its own that would turn the
    // streak.
    Start(p, loc, traj, size, Trig::GetAngle(traj, Vector2()), draw1, owner, draw0);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, p.flags, Vector2(1, 0.1f) * p.size, p.rotation, 1, 1, 1, p.frame * 5);
  }
};

// GOLEM_SPARK and TORCH_SPARK: a wandering streak as long as its speed
// (`size`), jostled every 1/20 s (golem) or 1/10 s (torch).
class Wander : public BaseParticle {
 public:
  explicit Wander(bool torch) : torch_(torch) {}
  // The size argument is ignored: `size` holds the speed, which Draw divides into a length, so a
  // torch spark at 400 px/s is 0.25 long.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float, float, int, int owner) override {
    const auto draw0 = Rf(0.3f, 0.7f);
    const auto draw1 = Ri(5, 8);
    Start(p, loc, traj, traj.Length(), AngleOf(traj), draw1, owner, draw0);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    if (!Tick(l0, p.frame, torch_ ? 10.0f : 20.0f)) return;
    // The torch's jostle averages +10 across and -20 down, a slight drift right and up, while the
    // golem's is even. Angle and size must be renewed with it, or the streak would no longer match
    // its flight.
    p.traj += torch_ ? Rv(-100, 120, -120, 80) : Rv(-200, 200, -200, 200);
    p.rotation = AngleOf(p.traj);
    p.size = p.traj.Length();
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    if (torch_)
      DrawCell(dc, p.loc, p.flags, Vector2(p.size / 1600, 0.03f), p.rotation, 1, 1, 1, p.frame * 5);
    else
      DrawCell(dc, p.loc, p.flags, Vector2(p.size / 1000, 0.06f), p.rotation, 0.25f, 0.1f, 1, p.frame * 2);
  }

 private:
  bool torch_;
};

// SMASH_SPARK: a brief stretched spark of a breaking prop.
class SmashSpark : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    // Starts a tenth of a second further along its flight, which places the spark outside the
    // point of impact.
    Start(p, loc + traj * 0.1f, traj, size, AngleOf(traj), 166, owner, Rf(0.08f, 0.1f));
  }
  void Update(Particle& p, float dt) override {
    TrimFrame(p, dt);
    SubSteps(p, 2, true, [&](int) { Age(p, dt); });
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Stretches a spark born at life 0.1 to ten times its length, and back to normal by 0.07, so
    // the streak snaps short almost at once.
    const float x = p.frame > 0.07f ? 1 + (p.frame - 0.07f) * 300 : 1;
    DrawCell(dc, p.loc, p.flags, Vector2(x, 1) * p.size, p.rotation, 1, 1, 1, p.frame * 15);
  }
};

// AIR_WOOSH and ROTAT_AIR_WOOSH: a gust; the turning one stays put and
// spins at its velocity X.
class AirWoosh : public BaseParticle {
 public:
  explicit AirWoosh(bool turning) : turning_(turning) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    Start(p, loc, traj, size, turning_ ? rotation : AngleOf(traj), Ri(41, 49), owner, 1);
  }
  void Update(Particle& p, float dt) override {
    // For the turning gust velocity X is a spin rate, so it skips Age and its movement. Losing 2 *
    // dt a step, it lasts half a second, about as long as the straight one with its two sub-steps.
    if (turning_) {
      p.rotation += p.traj.X * dt;
      p.frame -= 2 * dt;
      if (p.frame <= 0) p.exists = false;
      return;
    }
    SubSteps(p, 2, true, [&](int) { Age(p, dt); });
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float a = p.frame > 0.5f ? 1 - p.frame : p.frame;
    DrawCell(dc, p.loc, p.flags, turning_ ? Vector2(p.size) : Vector2(2, 1) * p.size, p.rotation, 1, 1, 1, a);
  }

 private:
  bool turning_;
};

// BLOCK_GLOW: the flash of a block; red for flags 0, blue for 1.
class BlockGlow : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 0.5f);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    float r = 1, g = 1, b = 1;
    if (p.flags == 0) g = b = 0.2f;
    else if (p.flags == 1) r = g = 0.2f;
    // Rises from 0 at birth to 1 at life 0.25 and back to 0. Flags other than 0 and 1 leave the
    // flash white.
    const float a = 4 * (p.frame > 0.25f ? 0.5f - p.frame : p.frame);
    DrawCell(dc, p.loc, 126, Vector2(0.4f, 1) * p.size, 0, r, g, b, a);
  }
};

// One object serves all particles of its type at once, so a member that changes during play would
// be shared between them; keep such values in Particle.
Puff g_puffs[] = {Puff(kPuffs[0]), Puff(kPuffs[1]), Puff(kPuffs[2]), Puff(kPuffs[3]), Puff(kPuffs[4]),
                  Puff(kPuffs[5]), Puff(kPuffs[6]), Puff(kPuffs[7]), Puff(kPuffs[8])};
Fire g_fire;
Ash g_ash;
Chunk g_smashBit(false), g_rotWoodBit(true);
DustFarm g_farms[] = {DustFarm(kFarms[0]), DustFarm(kFarms[1]), DustFarm(kFarms[2])};
ShrineWater g_ivrenWater(false), g_refractIvrenWater(true);
HolyWater g_holyWater(false), g_refractHolyWater(true);
CaveTrickle g_trickle;
Candle g_candle;
WaterSplash g_waterSplash;
EndWaterSplash g_endWaterSplash;
SplashBit g_splashBit(false), g_endSplashBit(true);
SparkFarm g_sparkFarm;
SparkGlow g_sparkGlow;
GlowSpark g_glowSpark;
Wander g_golemSpark(false), g_torchSpark(true);
SmashSpark g_smashSpark;
AirWoosh g_airWoosh(false), g_rotatAirWoosh(true);
BlockGlow g_blockGlow;

}  // namespace

// Stores pointers to the static objects above, which last for the whole program. The assert stops
// the build when a puff row is added without its object; a new kFarms row likewise needs its
// g_farms entry, as one index walks both arrays.
void RegisterDebris(ParticleCatalog::Table& t) {
  static_assert(std::size(kPuffs) == std::size(g_puffs));
  for (size_t i = 0; i < std::size(kPuffs); ++i) t[kPuffs[i].type] = &g_puffs[i];
  for (size_t i = 0; i < std::size(kFarms); ++i) t[kFarms[i].type] = &g_farms[i];
  t[PC::FIRE] = &g_fire;
  t[PC::ASH] = &g_ash;
  t[PC::SMASH_BIT] = &g_smashBit;
  t[PC::ROT_WOOD_BIT] = &g_rotWoodBit;
  t[PC::IVREN_WATER] = &g_ivrenWater;
  t[PC::REFRACT_IVREN_WATER] = &g_refractIvrenWater;
  t[PC::HOLY_WATER] = &g_holyWater;
  t[PC::REFRACT_HOLY_WATER] = &g_refractHolyWater;
  t[PC::REFRACT_CAVE_TRICKLE] = &g_trickle;
  t[PC::CANDLE] = &g_candle;
  t[PC::WATER_SPLASH] = &g_waterSplash;
  t[PC::WATER_SPLASH_BIT] = &g_splashBit;
  t[PC::END_WATER_SPLASH] = &g_endWaterSplash;
  t[PC::END_WATER_SPLASH_BIT] = &g_endSplashBit;
  t[PC::SPARK_FARM] = &g_sparkFarm;
  t[PC::SPARK_GLOW] = &g_sparkGlow;
  t[PC::GLOW_SPARK] = &g_glowSpark;
  t[PC::GOLEM_SPARK] = &g_golemSpark;
  t[PC::TORCH_SPARK] = &g_torchSpark;
  t[PC::SMASH_SPARK] = &g_smashSpark;
  t[PC::AIR_WOOSH] = &g_airWoosh;
  t[PC::ROTAT_AIR_WOOSH] = &g_rotatAirWoosh;
  t[PC::BLOCK_GLOW] = &g_blockGlow;
}

}  // namespace fx
