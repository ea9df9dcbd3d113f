#include "particles/fx/FirearmFx.h"

#include <algorithm>
#include <cmath>

#include "base/Trig.h"
#include "character/CharCols.h"
#include "character/Character.h"
#include "particles/BaseParticle.h"
#include "particles/HitManager.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"

namespace fx {
namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kPi = 3.14159265f;

// Ammunition kinds that tint firearm sparks.
constexpr int AMMO_BLUE = 13;
constexpr int AMMO_GREEN = 14;

struct Tint {
  float r, g, b;
};

// --- the blunderbuss and the flintlock --------------------------------------

// BLUNDER_SHOT: a fast pellet streak that sheds sparks early on and throws
// three back off a wall; it strikes every update until it hits.
class BlunderShot : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    Start(p, loc, traj, size, rotation, 0, owner, 1);
    p.rDir = Rf(0.8f, 0.95f);  // sparks are shed while life is above this
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    if (HitManager::CheckHit(p)) return Kill(p);
    if (Solid(p.loc, true)) {
      for (int i = 0; i < 3; ++i) {
        const auto draw0 = Rf(0, 0.3f);
        const auto draw1 = Rf(-0.1f, 0);
        Spawn(PM::FORE_ADD, PC::BLUNDER_BIT, p.loc, p.traj * draw1, draw0, p.rotation + kPi, -1, p.owner);
      }
      return Kill(p);
    }
    Age(p, dt);
    if (!p.exists || p.frame <= p.rDir || !Tick(before, p.frame, 60)) return;
    const int pool = Chance(0.5f) ? PM::FORE_ADD : PM::BACK_ADD;
    const auto draw0 = Rf(0, 0.85f);
    const auto draw1 = Rv(-120, 120, -120, 120);
    const auto draw2 = Rf(0, 0.1f);
    Spawn(pool, PC::BLUNDER_BIT, p.loc, p.traj * draw2 + draw1, draw0, p.rotation, -1, p.owner);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, 0, Vector2(1, 0.1f), p.rotation, 1, 1, 1, 1);
  }
};

// BLUNDER_BIT: a spark that rises as it dies, tinted by the ammunition kind
// (`aux`), with a short flash late in its life.
class BlunderBit : public BaseParticle {
 public:
  static Tint Colour(int kind) {
    if (kind == AMMO_BLUE) return {0.3f, 0.6f, 1};
    if (kind == AMMO_GREEN) return {0.5f, 1, 0.3f};
    return {1, 1, 1};
  }
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    const auto draw0 = Rf(0.3f, 0.7f);
    const auto draw1 = Ri(5, 8);
    Start(p, loc, traj, size, rotation, draw1, owner, draw0);
    p.aux = flags;
    p.rDir = Rf(-1, 1);
  }
  void Update(Particle& p, float dt) override {
    if (p.frame < 0.35f) p.traj.Y -= 100 * dt;
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const Tint c = Colour(p.aux);
    const float life = p.frame;
    DrawCell(dc, p.loc, 0, p.size, p.rotation, c.r, c.g, c.b, life * 0.5f);
    DrawCell(dc, p.loc, p.flags, Vector2(3, 1) * p.size, p.rotation, c.r, c.g, c.b, life);
    if (life > 0.25f && life < 0.3f) {
      float v = (life - 0.25f) * 20;
      if (v > 0.5f) v = 1 - v;
      DrawCell(dc, p.loc, 0, p.size, p.rotation, c.r, c.g, c.b, v * 2);
    }
  }
};

// MUZZLE_FLASH: the flash at a barrel, or (marked `grounded` by the
// blunderbuss) one of its pellets, which age twice as fast, shed sparks and
// never strike: the one flint shot fired with them does the damage.
class MuzzleFlash : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, Ri(5, 8), owner, 0.3f);
    p.aux = flags;
    p.rDir = Rf(-1, 1);
    p.grounded = false;
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    const bool pellet = p.grounded;
    if (pellet) {
      if (p.frame < 0.5f) p.frame -= dt;
    } else {
      if (p.frame < 0.35f) p.traj.Y -= 100 * dt;
      p.rotation += p.rDir * dt;
    }
    Age(p, dt);
    if (pellet && Tick(before, p.frame, 10)) {
      const auto draw0 = Rf(0, 0.2f);
      const auto draw1 = Rf(0, 0.1f);
      Spawn(PM::BACK_ADD, PC::BLUNDER_BIT, p.loc, p.traj * draw1, draw0, p.rotation, p.aux, p.owner);
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    Tint c{1, 1, 1};
    if (p.aux == AMMO_BLUE) c = {0.1f, 0.5f, 1};
    if (p.aux == AMMO_GREEN) c = {0.1f, 1, 0.1f};
    const float life = p.frame;
    DrawCell(dc, p.loc + Dir(p.rotation) * 100, p.flags, Vector2(3, 1) * p.size, p.rotation, c.r, c.g, c.b,
             p.grounded ? life * 2 : life);
    if (life > 0.25f) DrawCell(dc, p.loc, 0, p.size * 2.5f, p.rotation, c.r, c.g, c.b, (life - 0.25f) * 40);
  }
};

// BLUNDER_RAIN_FARM: an invisible emitter that rains shots down over 600 px
// in its last second.
class BlunderRainFarm : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    Start(p, loc, traj, size, rotation, 0, owner, 2);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    Age(p, dt);
    if (p.frame >= 1 || !Tick(before, p.frame, 10)) return;
    const float angle = kPi / 2 + Rf(-0.5f, 0.5f);
    Spawn(PM::FORE_ADD, PC::BLUNDER_SHOT, p.loc + Vector2(Rf(-300, 300), -400), Dir(angle) * 4000, 1, angle, -1,
          p.owner);
  }
};

// FLINT_SHOT: the damaging ball of a flintlock or blunderbuss; four
// sub-steps a frame, ending in the first wall or on the first strike.
class Flintshot : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, AngleOf(traj), flags, owner, 0.35f);
  }
  void Update(Particle& p, float dt) override {
    SubSteps(p, 4, true, [&](int) {
      if (Solid(p.loc) || HitManager::CheckHit(p)) return Kill(p);
      Age(p, dt);
    });
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    p.rotation = AngleOf(p.traj);
    DrawCell(dc, p.loc, 0, 1, p.rotation, 1, 1, 1, p.frame);
  }
};

// --- the gas blast ------------------------------------------------------------

// GAS_BLAST_FARM: strikes everything within its radius once, on the update
// in which 0.1 s of its life has passed (whatever the frame rate), and
// throws gas streaks out for half a second.
class GasBlastFarm : public BaseParticle {
 public:
  static constexpr float STRIKE_AT = 2.9f;
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 3);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    Age(p, dt);
    if (Crossed(before, p.frame, STRIKE_AT)) HitManager::CheckHit(p);
    if (p.frame <= 2.5f || !Tick(before, p.frame, 60)) return;
    for (int i = 0; i < 6; ++i)
      for (int pool : {PM::BACK_SUB, PM::FORE_SUB}) {
        const auto draw0 = Rf(2500, 3000);
        const auto draw1 = Rf(0, 2 * kPi);
        Spawn(pool, PC::GAS_BLAST_BIT, p.loc, Dir(draw1) * draw0, 1, 0, -1, p.owner);
      }
  }
};

// GAS_BLAST_BIT: a streak of gas that brakes hard twice and then drifts,
// turning slowly.
class GasBlastBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Rf(0.9f, 0.95f);
    const auto draw1 = Ri(41, 49);
    Start(p, loc, traj, size, Heading(traj), draw1, owner, draw0);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    Age(p, dt);
    if (Crossed(before, p.frame, 0.8f)) {
      p.traj = p.traj * 0.1f;
      p.rDir = Rf(-1, 1);
    }
    if (Crossed(before, p.frame, 0.7f)) p.traj = p.traj * 0.5f;
    if (p.frame < 0.8f) p.rotation += p.rDir * dt;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float life = p.frame;
    float stretch = 1;
    if (life >= 0.8f)
      stretch = 3;
    else if (life >= 0.7f)
      stretch = 1 + (life - 0.7f) * 20;
    DrawCellScreen(dc, dc.ScreenLoc(p.loc), p.flags, Vector2(stretch, 1), p.rotation, 1, 1, 1, life);
  }
};

// --- scythes ------------------------------------------------------------------

// SCYTHE: one of four scythes (`flags` 0..3, a quarter turn apart) that
// circle their owner (`aux` 1) or a fixed centre held in the velocity
// (`aux` 2) and strike from their second second on. Circling ones let go
// (`aux` 0) and fly at the owner's AI target; with no target, or an owner
// that is gone, they hang where they were let go.
class Scythe : public BaseParticle {
 public:
  static constexpr int FREE = 0;
  static constexpr int CIRCLING = 1;
  static constexpr int FIXED = 2;
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, 0, flags, owner, 5);
    p.aux = CIRCLING;
    BindOwner(p);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    if (p.aux == FREE) p.loc += p.traj * dt;
    p.frame -= dt;
    if (p.frame <= 0) {
      p.exists = false;
      return;
    }
    const float life = p.frame;
    const float a = static_cast<float>(p.flags) * kPi / 2 + life * 3;
    p.rotation = a * 6;
    const bool arming = life > 4;
    if (arming && Crossed(before, life, 4.9f - 0.1f * static_cast<float>(p.flags))) Sound3D("swordrune", p.loc);
    if (!arming && Tick(before, life, 60))
      Spawn(PM::FORE_SUB, PC::SCYTHE_TRAIL, p.loc, Rv(-100, 100, -100, 100), p.size, p.rotation, -1, p.owner);
    const float radius = arming ? 150 * (5 - life) : 150;
    if (p.aux == FIXED) {
      p.loc = p.traj + Dir(a) * radius;
    } else if (p.aux == CIRCLING) {
      const Character* owner = BoundOwner(p);
      if (owner) p.loc = owner->loc + Vector2(0, -60) + Dir(a) * radius;
      if (life < 3 && ((Tick(before, life, 10) && Chance(0.25f)) || life < 1)) Release(p, owner);
    }
    if (!arming && HitManager::CheckHit(p)) Kill(p);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float life = p.frame;
    float a = std::min(life * 2, 1.0f);
    if (life > 4) {
      a *= 5 - life;
      float b = 5 - life;
      if (b > 0.8f) b *= (1 - b) * 5;
      const float c = life - 4;
      for (int k = 0; k < 3; ++k)
        DrawCell(dc, p.loc, 96, 0.6f * (static_cast<float>(k) * 0.5f * c + 1), p.rotation, 1, 1, 1, b);
    }
    DrawCell(dc, p.loc, 96, 0.6f, p.rotation, 1, 1, 1, a);
    DrawCell(dc, p.loc + Dir(p.rotation - kPi / 2) * 30, 0, 0.6f, p.rotation, 1, 0, 0, a * 0.5f);
  }

 private:
  // Lets go: towards the owner's AI target as it is now, checked here, or
  // with the velocity it had (none while circling).
  static void Release(Particle& p, const Character* owner) {
    p.aux = FREE;
    Sound3D("sword", p.loc);
    const Character* target = owner ? TargetOf(owner->ID) : nullptr;
    if (target) p.traj = Dir(Trig::GetAngle(target->loc + Vector2(0, -30), p.loc)) * 800;
  }
};

// SCYTHE_TRAIL: the faint afterimage of a scythe.
class ScytheTrail : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 0.25f);
    p.aux = 1;
  }
  void Update(Particle& p, float dt) override {
    TrimFrame(p, dt);
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, 97, 0.6f, p.rotation, 1, 0.9f, 0.8f, p.frame * 3);
  }
};

// --- the name blade -------------------------------------------------------------

// NAMEBLADE: spins, plunges to the ground and sets off a pair of short shock
// waves where it lands, rests, then rises and is gone at 3.2 s of life. A
// blade that finds no ground sets off nothing.
class NameBlade : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, kPi / 2, flags, owner, 5);
    p.face = flags;
    p.aux = 1;
    p.grounded = false;
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    const float life = p.frame;
    const float s = p.face == 1 ? -1.0f : 1.0f;
    if (life > 4.1f) {
      p.rotation = kPi / 2 + std::cos((life - 4.1f) / 2 * kPi) * 5 * kPi * s;
      p.loc += Dir(p.rotation) * 100 * dt;
    } else if (life > 3.5f && !p.grounded) {
      p.rotation = 3 * kPi / 2;
      p.loc.Y += 2000 * dt;
      if (Solid(p.loc + Vector2(0, 60), true)) Land(p);
    }
    if (life <= 3.5f) {
      p.grounded = false;
      p.rotation = 3 * kPi / 2 + kPi + std::cos((life - 3.5f) / 2 * kPi) * 5 * kPi * s;
      p.loc.Y -= 500 * dt;
    }
    if (life < 3.2f) return Kill(p);
    Age(p, dt);
    if (!Crossed(before, p.frame, 3.5f)) return;
    p.loc.Y -= 20;
    Sound3D("crashbig", p.loc);
    Sound3D("giantstep", p.loc);
    for (int i = 0; i < 2; ++i) {
      const auto draw0 = Rf(0.1f, 3);
      const auto draw1 = Rv(-10, 10, -500, 0);
      Spawn(PM::FORE_NORMAL, PC::SMASH_DUST, p.loc, draw1, draw0, 0, -1, -1);
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float life = p.frame;
    float a = 1;
    if (life > 4.9f)
      a = (5 - life) * 10;
    else if (life < 3.3f)
      a = (life - 3.2f) * 10;
    DrawCell(dc, p.loc, p.grounded ? 152 : 151, 0.5f, p.rotation, 1, 1, 1, a);
  }

 private:
  static void Land(Particle& p) {
    Sound3D("crashbig", p.loc);
    Sound3D("giantstep", p.loc);
    p.loc.Y = CharCols::GetMinY(p.loc + Vector2(0, 60)) - 30;
    Spawn(PM::FORE_NORMAL, PC::MEGA_SMASH_FARM_SHORT, p.loc, Vector2(-1000, 0), 1, 0, -1, p.owner);
    Spawn(PM::FORE_NORMAL, PC::MEGA_SMASH_FARM_SHORT, p.loc, Vector2(1000, 0), 1, 0, -1, p.owner);
    p.grounded = true;
  }
};

// --- the void field and its zaps --------------------------------------------------

// NAME_VOID_FARM: a bar of void along the ground that boils up motes for
// its first two seconds.
class NameVoidFarm : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 3);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    Age(p, dt);
    if (p.frame <= 1 || !Tick(before, p.frame, 60)) return;
    const int k = Ri(0, 3);
    const Vector2 at = p.loc + Vector2(Rf(-160, 160), 0);
    const Vector2 v(0, Rf(-400, 0));
    const float size = Rf(0.25f, 0.5f);
    if (k == 0)
      Spawn(PM::FORE_ADD, PC::NAME_VOID_BIT, at, v, size, 0, -1, p.owner);
    else if (k == 1)
      Spawn(PM::BACK_ADD, PC::NAME_VOID_BIT, at, v, size, 0, -1, p.owner);
    else if (k == 2)
      Spawn(PM::BACK_REFRACT, PC::NAME_VOID_BIT, at, v, size, 0, 1, p.owner);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float a = p.frame > 2 ? 3 - p.frame : p.frame;
    DrawCell(dc, p.loc, 0, Vector2(5, 1), 0, 1, 1, 1, a);
  }
};

// NAME_VOID_BIT: a rising void mote that flickers and now and then jumps to
// a new angle.
class NameVoidBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const float rotation = Chance(0.5f) ? 0 : kPi;
    Start(p, loc, traj, size, rotation, Ri(65, 66), owner, 1);
    p.rDir = Rf(-1, 1);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    p.rotation += p.rDir * dt;
    Age(p, dt);
    if (Tick(before, p.frame, 10) && Chance(0.1f)) p.rotation = Rf(0, 2 * kPi);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float life = p.frame;
    const auto draw0 = Rf(0, 1);
    const auto draw1 = Rf(0.9f, 1);
    DrawCell(dc, p.loc, p.flags, Vector2(draw1, draw0) * p.size, p.rotation, 1, 0.5f, 0.5f, life * 8);
    const float e = life < 0.75f ? (0.75f - life) * 2 : 0;
    DrawCell(dc, p.loc, 0, Vector2(life, (2 - life) + e) * p.size * Rf(0, 1), 0, 1, 1, 1, life * 8);
  }
};

// NAME_VOID_ZAP: a void spark thrown up and back that slows, then at 2 s of
// life turns on its target (kept by slot and spawn serial, checked there)
// and speeds up until it strikes or meets a wall; or (`grounded`) the
// short flash at the caster's hand, which does nothing but show.
class NameVoidZap : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, 0, Ri(65, 66), owner, 3);
    p.aux = flags;
    // The flash comes with no target and no velocity; a zap is always
    // thrown, with or without a target.
    p.grounded = flags < 0 && traj == Vector2();
    if (p.grounded) {
      p.frame = 0.25f;
      p.rotation = Rf(0, 2 * kPi);
    } else {
      p.targSerial = SerialOf(flags);
    }
    p.rDir = Rf(-10, 10);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    Age(p, dt);
    if (p.grounded || !p.exists) return;
    const float life = p.frame;
    if (Tick(before, life, 10)) {
      p.rotation = Rf(0, 2 * kPi);
      p.rDir = Rf(-10, 10);
    }
    p.rotation += p.rDir * dt;
    if (life > 2 && Tick(before, life, 10)) p.traj = p.traj * 0.6f;
    if (Crossed(before, life, 2)) {
      if (const Character* t = SameChar(p.aux, p.targSerial)) {
        Vector2 to = t->loc + Vector2(0, Rf(-100, 0)) - p.loc;
        const float len = to.Length();
        if (len > 0) p.traj = to * (400 / len);
        p.size = AngleOf(p.traj);
      }
    }
    if (life < 2) {
      if (Tick(before, life, 10)) p.traj = p.traj * 1.3f;
      if (Solid(p.loc)) return Kill(p);
    }
    if (HitManager::CheckHit(p)) Kill(p);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float life = p.frame;
    if (p.grounded) {
      const float a = (life > 0.125f ? 0.25f - life : life) * 4;
      DrawCell(dc, p.loc, 0, Vector2(1, 4) * Rf(0.5f, 1), 0, 1, 1, 1, a);
      const auto draw0 = Rf(0.5f, 1);
      const auto draw1 = Ri(65, 66);
      DrawCell(dc, p.loc, draw1, draw0, p.rotation, 1, 0.5f, 0.5f, a);
      return;
    }
    DrawCell(dc, p.loc, 0, Rf(0.5f, 1), p.size, 1, 1, 1, 0.2f);
    const float stretch = life < 2 ? 1 + (2.5f - life) * 4 : 1;
    DrawCell(dc, p.loc, 0, Vector2(stretch, 1) * Rf(0.2f, 0.3f), p.size, 1, 1, 1, life * 8);
    const auto draw0 = Rf(0.2f, 0.3f);
    const auto draw1 = Ri(65, 66);
    DrawCell(dc, p.loc, draw1, draw0, p.rotation, 1, 0, 0, life * 8);
  }
};

BlunderShot g_blunderShot;
BlunderBit g_blunderBit;
MuzzleFlash g_muzzleFlash;
BlunderRainFarm g_blunderRainFarm;
Flintshot g_flintshot;
GasBlastFarm g_gasBlastFarm;
GasBlastBit g_gasBlastBit;
Scythe g_scythe;
ScytheTrail g_scytheTrail;
NameBlade g_nameBlade;
NameVoidFarm g_nameVoidFarm;
NameVoidBit g_nameVoidBit;
NameVoidZap g_nameVoidZap;

}  // namespace

void RegisterFirearms(ParticleCatalog::Table& t) {
  t[PC::BLUNDER_SHOT] = &g_blunderShot;
  t[PC::BLUNDER_BIT] = &g_blunderBit;
  t[PC::MUZZLE_FLASH] = &g_muzzleFlash;
  t[PC::BLUNDER_RAIN_FARM] = &g_blunderRainFarm;
  t[PC::FLINT_SHOT] = &g_flintshot;
  t[PC::GAS_BLAST_FARM] = &g_gasBlastFarm;
  t[PC::GAS_BLAST_BIT] = &g_gasBlastBit;
  t[PC::SCYTHE] = &g_scythe;
  t[PC::SCYTHE_TRAIL] = &g_scytheTrail;
  t[PC::NAMEBLADE] = &g_nameBlade;
  t[PC::NAME_VOID_FARM] = &g_nameVoidFarm;
  t[PC::NAME_VOID_BIT] = &g_nameVoidBit;
  t[PC::NAME_VOID_ZAP] = &g_nameVoidZap;
}

}  // namespace fx
