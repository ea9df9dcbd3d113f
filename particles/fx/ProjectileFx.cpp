/*
 * Drives thrown and shot things in flight, along with the splashes, blasts and clouds they leave
 * behind. A behaviour's Init sets up a particle, Update moves it and tests the map and the
 * characters, and Draw paints it. One behaviour object serves all particles of its type, so what
 * differs between two of them lives in the Particle: `frame` is the life left in seconds, while
 * `aux`, `flags`, `face` and `rDir` change meaning from class to class. Big effects come in
 * chains, a pot spawning a flame or cloud and a gas vent lobbing shells, with the owner handed on
 * wherever the child may strike. RegisterProjectiles must fill the catalogue table before these
 * types can be found there.
 */
#include "particles/fx/ProjectileFx.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/Loaded.h"
#include "base/Trig.h"
#include "character/CharBuffs.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "map/GlowMgr.h"
#include "map/MapMgr.h"
#include "particles/BaseParticle.h"
#include "particles/CharSerial.h"
#include "particles/HitManager.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"
#include "player/QuakeManager.h"

namespace fx {
namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kPi = 3.14159265f;

// --- the common pot flight ----------------------------------------------

// Life 5 s, pointing down the sheet, armed, spinning with its throw (the
// hook spins the other way).
void PotInit(Particle& p, Vector2 loc, Vector2 traj, float size, int flags, int owner, bool reversedSpin = false) {
  Start(p, loc, traj, size, kPi / 2, flags, owner, 5);
  // AxeLob and Hook clear this after their first strike so they cannot strike again. Pot reads it
  // for the monster fire pot, where 1 selects the orb look and the orb child. Init overrides that
  // keep something else in `aux` have to write it after calling PotInit.
  p.aux = 1;
  const bool left = traj.X < 0;
  // A throw to the left gives -2 and one to the right +2; with reversedSpin the two swap. The
  // updates multiply this by 20, so 2 means 40 radians a second.
  p.rDir = left != reversedSpin ? -2.0f : 2.0f;
}

// Gravity, spin and base ageing; answers the location before the move.
Vector2 PotMove(Particle& p, float dt) {
  // Gravity goes in before the move, so this step already uses the new speed. The position is
  // saved first because Age moves the particle, and callers need the last spot in front of the
  // wall to burst at.
  p.traj.Y += 2500 * dt;
  const Vector2 was = p.loc;
  p.rotation += p.rDir * dt * 20;
  Age(p, dt);
  return was;
}

// The dust of a fresh throw: while life > from - 0.1, every 1/60 s.
void LaunchPuff(const Particle& p, float before, float from = 5) {
  // `from` has to equal the life given at the start, or the window and the size no longer fit the
  // throw. The puffs grow as the throw gets going: with from = 5 and 4.95 s left, the factor is
  // 0.05 * 10 = 0.5, giving a size between 0.25 and 0.5.
  if (p.frame > from - 0.1f && Tick(before, p.frame, 60))
    Spawn(PM::FORE_NORMAL, PC::BONE_DUST, p.loc, p.traj * 0.01f, Rf(0.5f, 1) * (from - p.frame) * 10, 0, 0, -1);
}

// Flames or poison trailing an arrow, bolt or dagger.
void FirePuffs(const Particle& p, bool smoke) {
  for (int i = 0; i < 2; ++i) {
    // The random values are drawn into locals because C++ leaves the evaluation order of call
    // arguments open; this way the draws come in one fixed order. The same pattern recurs wherever
    // a spawn needs several of them.
    const auto draw0 = Rf(0.1f, 0.25f);
    const auto draw1 = Rv(-10, 10, -80, 0);
    const auto draw2 = Rf(0, 0.05f);
    // Each puff starts somewhere along the next 0.05 s of the path and keeps 2.5 % of the speed.
    // Spreading them like this fills the gap a fast arrow leaves between two ticks.
    Spawn(PM::FORE_ADD, PC::FIRE, p.loc + p.traj * draw2, p.traj * 0.025f + draw1, draw0, 0, 0, -1);
  }
  if (smoke) {
    const auto draw0 = Rf(-1, 1);
    const auto draw1 = Rf(0.1f, 0.3f);
    const auto draw2 = Rv(-10, 100, -300, 0);
    Spawn(PM::BACK_SUB, PC::SMOKE, p.loc, draw2, draw1, draw0, 0, -1);
  }
}
// Same spread along the path as the flames, but in the subtractive pool and at half the size.
void PoisonPuffs(const Particle& p) {
  for (int i = 0; i < 2; ++i) {
    const auto draw0 = Rf(0.05f, 0.125f);
    const auto draw1 = Rv(-10, 10, -80, 0);
    const auto draw2 = Rf(0, 0.05f);
    Spawn(PM::FORE_SUB, PC::POISON, p.loc + p.traj * draw2, p.traj * 0.025f + draw1, draw0, 0, 0, -1);
  }
}

// Flames splashing from a burst.
void FlameBurst(const Particle& p, Vector2 at, int n) {
  // The flames carry the thrower as owner, unlike the dust and smoke puffs, which pass -1.
  for (int i = 0; i < n; ++i)
    Spawn(PM::FORE_ADD, PC::FLAME_TRAIL, at, p.traj * 0.25f + Rv(-400, 400, -200, 0), 0.5f, 0, -1, p.owner);
}

// The velocity of a water or blood burst's drops.
Vector2 BurstVelocity(const Particle& p) {
  // The pot's vertical speed is dropped and a quarter of its sideways speed kept, so drops spray
  // upwards (negative Y) and lean the way the pot flew. A pot at 800 px/s gives X between -200 and
  // 600.
  const auto draw0 = Rf(-800, -100);
  const auto draw1 = Rf(-400, 400);
  return Vector2(p.traj.X * 0.25f + draw1, draw0);
}

// Where a flying hook or lava glob burns: 32 px behind along its rotation.
Vector2 FlamePoint(const Particle& p) {
  // The sign mirrors the offset for leftward flight; an X speed of exactly 0 counts as left.
  const float s = p.traj.X > 0 ? 1.0f : -1.0f;
  return p.loc + Dir(p.rotation) * s * -32;
}

// Hatches a monster of `kind` at `at` unless HATCH_CAP of them live.
Character* Hatch(const char* kind, Vector2 at) {
  // The result is null at the cap and also when no live character comes back from adding one, so
  // callers have to test it before touching the monster.
  if (CountLiveMonsters(kind) >= HATCH_CAP) return nullptr;
  return LiveChar(CharMgr::AddCharacter(kind, at, Ri(0, 1), -1, Character::TEAM_BAD_GUYS));
}

// --- pots -------------------------------------------------------------------

enum class Burst { Fire, Water, Blood, MonsterFire, Poison, Gas, Egg };
// What sets one pot type apart from another. A row with `strikes` false flies through characters
// and breaks on the map alone.
struct PotRow {
  int type;
  int cell;
  float scale;
  // Bursts on striking a character too, not only on the map.
  bool strikes;
  Burst burst;
};
// The order here must match g_pots: registration pairs row i with object i, so a new row needs a
// new Pot at the same place.
constexpr PotRow kPots[] = {
    {PC::FIREPOT, 70, 0.4f, true, Burst::Fire},          {PC::WATERPOT, 91, 0.4f, true, Burst::Water},
    {PC::BLOOD_POT, 162, 0.4f, true, Burst::Blood},      {PC::POTS_FIRE, 99, 0.4f, false, Burst::MonsterFire},
    {PC::POTS_POISON, 98, 0.4f, false, Burst::Poison},   {PC::POTS_AUX, 100, 0.4f, false, Burst::Gas},
    {PC::EGG, 120, 0.5f, true, Burst::Egg},
};

// One class for all pot types; the row decides sprite, scale, what breaks the pot and what comes
// out. It keeps a reference to the row, which is valid for good because kPots has static storage.
class Pot : public BaseParticle {
 public:
  explicit Pot(const PotRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    PotInit(p, loc, traj, size, flags, owner);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    const Vector2 was = PotMove(p, dt);
    LaunchPuff(p, before);
    // A pot whose five seconds run out in the air vanishes here without bursting.
    if (!p.exists) return;
    // The wall is tested first, so a pot that is already inside the map does not ask for a
    // character hit as well.
    if (Solid(p.loc) || (row_.strikes && HitManager::CheckHit(p))) {
      p.exists = false;
      DoBurst(p, was);
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const int cell = row_.burst == Burst::MonsterFire && p.aux == 1 ? 158 : row_.cell;
    // Alpha is twice the remaining life, so the pot stays opaque until half a second is left and
    // then fades; at 0.25 s it is 0.5. Several other Draw methods here use the same rule.
    DrawCell(dc, p.loc, cell, row_.scale, p.rotation, 1, 1, 1, p.frame * 2);
  }

 private:
  void DoBurst(const Particle& p, Vector2 was) const {
    // Effects placed at `was` start from the position before the last move, since p.loc may
    // already lie inside the wall that broke the pot.
    switch (row_.burst) {
      case Burst::Fire:
        Sound::Play3DSound("firepot", p.loc, 0);
        FlameBurst(p, was, 4);
        return;
      case Burst::Water:
        Sound::Play3DSound("waterpot", p.loc, 0);
        // These eight invisible carriers have the owner and do the hit testing. The drops spawned
        // after them have owner -1 and are there for the eye.
        for (int i = 0; i < 8; ++i) Spawn(PM::FORE_NORMAL, PC::WATER_HIT, was, BurstVelocity(p), 0, 0, -1, p.owner);
        for (int i = 0; i < 24; ++i) {
          // One velocity serves both the drop and its refraction, so the pair flies together; a
          // second draw would pull them apart.
          const Vector2 v = BurstVelocity(p);
          Spawn(i % 2 == 0 ? PM::BACK_ADD : PM::FORE_ADD, PC::HOLY_WATER, was, v, Rf(0.25f, 1), 0, -1, -1);
          Spawn(PM::BACK_REFRACT, PC::REFRACT_HOLY_WATER, was, v, Rf(0.25f, 1), 0, -1, -1);
        }
        return;
      case Burst::Blood:
        Sound::Play3DSound("waterpot", p.loc, 0);
        for (int i = 0; i < 8; ++i) Spawn(PM::FORE_NORMAL, PC::BLOOD_HIT, was, BurstVelocity(p), 0, 0, -1, p.owner);
        for (int i = 0; i < 12; ++i) {
          const Vector2 v = BurstVelocity(p);
          const auto draw0 = Rf(0.1f, 2);
          const auto draw1 = Rf(0, 1);
          // Here the spray and its refraction share a direction but scale the speed separately, so
          // they spread out along the same line. Spawn may return null, hence the test before
          // `aux` is written.
          if (Particle* q = Spawn(PM::FORE_SUB, PC::BLOOD_SPRAY, p.loc, v * draw1, draw0, 0, 0, -1)) q->aux = 1;
          const auto draw2 = Rf(0.1f, 2);
          const auto draw3 = Rf(0, 1);
          Spawn(PM::BACK_REFRACT, PC::REFRACT_SPRAY, p.loc, v * draw3, draw2, 0, 0, -1);
        }
        return;
      case Burst::MonsterFire:
        Sound::Play3DSound("firepot", p.loc, 0);
        // The chaser's Init sets face 1, so the pot's own variant has to be written after the
        // spawn: 0 for the hovering flame, 1 for the orb.
        if (Particle* q = Spawn(PM::FORE_ADD, PC::POTS_FIRE_CHASERS, was, Vector2(0, Rf(-300, -100)), 0, 0, -1,
                                p.owner))
          q->face = p.aux;
        if (p.aux == 1)
          for (int i = 0; i < 3; ++i) Spawn(PM::FORE_ADD, PC::NOVA_SOURCE, p.loc, Vector2(), 5, Rf(0, 2 * kPi), -1, -1);
        return;
      case Burst::Poison:
        // At the monster cap no blob appears, but the goo and the poison cloud still come.
        if (Character* blob = Hatch("blob", was)) {
          blob->aggrod = true;
          blob->anim.SetAnimation("land");
          blob->spawnedChild = true;
        }
        for (int i = 0; i < 10; ++i) {
          const auto draw0 = Rf(0.5f, 3);
          const auto draw1 = Rv(-500, 500, -500, 0);
          Spawn(PM::FORE_SUB, PC::GOO_SPURT, was, draw1, draw0, 0, 0, -1);
        }
        Spawn(PM::FORE_NORMAL, PC::POISON_BARF, was, Vector2(0, -100), 0, 0, 0, p.owner);
        Sound::Play3DSound("firepot", p.loc, 0);
        return;
      case Burst::Gas:
        Sound::Play3DSound("firepot", p.loc, 0);
        Spawn(PM::FORE_SUB, PC::POTS_AUX_GAS, was, Vector2(), 0, 0, -1, p.owner);
        return;
      case Burst::Egg:
        Sound::Play3DSound("firepot", p.loc, 0);
        Spawn(PM::FORE_NORMAL, PC::POISON_BARF, p.loc, Vector2(0, -300), 0, 0, 0, p.owner);
        // The monster is added 10 px above the impact and then set down on the ground found from
        // there, so an egg that broke on a character in mid-air still leaves it on the floor.
        if (Character* betus = Hatch("betus", p.loc + Vector2(0, -10))) {
          betus->loc.Y = CharCols::GetGround(betus->loc);
          betus->anim.SetAnimation("egg");
        }
        return;
    }
  }

  const PotRow& row_;
};

// WATER_HIT, BLOOD_HIT: the invisible carriers of a burst's splash.
class SplashCarrier : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    PotInit(p, loc, traj, size, flags, owner);
  }
  void Update(Particle& p, float dt) override {
    p.traj.Y += 2500 * dt;
    p.rotation += p.rDir * dt * 20;
    // Tested before the move, so the first update already checks the burst point itself. A
    // negative life makes the Age call below end the carrier in this same update.
    if (HitManager::CheckHit(p) || Solid(p.loc)) p.frame = -1;
    Age(p, dt);
  }
};

// --- arrows and bolts -------------------------------------------------------

constexpr int FLYING = 1;
// The states of `aux` for arrows, bolts and daggers. FLYING moves and can hit, TUMBLING still
// moves but tests nothing any more, and STUCK stays put until its time is up.
constexpr int TUMBLING = 0;
constexpr int STUCK = 2;
// Values of `flags` that give an arrow its element. They are compared as they stand, so whatever
// launches the arrow must pass the same numbers.
constexpr int KIND_FIRE = 12;
constexpr int KIND_POISON = 14;
constexpr int KIND_HOLY = 6;

// Knocked away: back to where it was, tumbling up and slightly back.
void Deflect(Particle& p, Vector2 was, float spin) {
  p.aux = TUMBLING;
  // Going back to the previous position takes the missile out of the wall or body it has just
  // entered.
  p.loc = was;
  p.rDir = spin;
  // An arrow at 1000 px/s keeps between -100 and 10 px/s sideways, so it mostly drops back from
  // what it hit, while the new Y speed throws it up by 300 to 600 px/s.
  p.traj.X *= Rf(-0.1f, 0.01f);
  p.traj.Y = Rf(-600, -300);
}
// Half a second remains from the moment of sticking. With alpha at twice the life, the missile
// starts opaque and fades over that time.
void Stick(Particle& p) {
  p.aux = STUCK;
  p.frame = 0.5f;
}

// Arrows, bolts and daggers: 5 s of flight pointing along the throw.
void Launch(Particle& p, Vector2 loc, Vector2 traj, float size, int flags, int owner) {
  Start(p, loc, traj, size, AngleOf(traj), flags, owner, 5);
  p.aux = FLYING;
}
// Stuck in something: only the life runs out. True when stuck.
bool StuckTime(Particle& p, float dt) {
  // The life is counted down by hand because Age would also move the missile along the speed it
  // still has. The answer is true even in the step that ends it, so the caller leaves early in
  // that case too.
  if (p.aux != STUCK) return false;
  p.frame -= dt;
  if (p.frame <= 0) p.exists = false;
  return true;
}

// `bolt` turns off the holy look and trail and makes the trail depend on the owner's crossbow as
// well.
struct ArrowRow {
  int type;
  int cell;
  bool bolt;
};
// Row i belongs to g_arrows[i], as with the pots.
constexpr ArrowRow kArrows[] = {{PC::ARROW, 22, false}, {PC::BOLT, 119, true}};

// Flies with light gravity, 500 against the pots' 2500, then either sticks or is knocked into a
// tumble. Update decides the state and Draw derives the angle from the speed while the arrow still
// flies.
class Arrow : public BaseParticle {
 public:
  explicit Arrow(const ArrowRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Launch(p, loc, traj, size, flags, owner);
  }
  void Update(Particle& p, float dt) override {
    if (StuckTime(p, dt)) return;
    const float before = p.frame;
    p.traj.Y += 500 * dt;
    const Vector2 was = p.loc;
    p.loc += p.traj * dt;
    p.frame -= dt;
    if (p.aux == TUMBLING) {
      // Comes on top of the 500 above, so a knocked-away arrow falls at 1500.
      p.traj.Y += 1000 * dt;
      p.rotation += p.rDir * dt;
      // A deflected holy arrow has its life cut to half a second at most; min keeps this from
      // lengthening a life that is already shorter.
      if (!row_.bolt && p.flags == KIND_HOLY) p.frame = std::min(p.frame, 0.5f);
    } else {
      // Remembers that the wall has already settled the arrow's fate in this step, as a bounce or
      // a stick at even odds. If a character is struck in the same step, the arrow is deflected
      // whatever the wall chose; without a wall it sticks.
      bool changed = false;
      if (Solid(p.loc)) {
        if (Chance(0.5f)) Deflect(p, was, Rf(-15, 15));
        else Stick(p);
        changed = true;
      }
      if (HitManager::CheckHit(p)) {
        if (!changed) Stick(p);
        else Deflect(p, was, Rf(-10, 10));
      }
      // Checked again because the tests above may just have ended the flight.
      if (p.aux == FLYING) Trail(p, before);
    }
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Only a flying arrow follows its speed. A tumbling one is turned by Update, and a stuck one
    // keeps the last angle it had.
    if (p.aux == FLYING) p.rotation = AngleOf(p.traj);
    if (!row_.bolt && p.flags == KIND_HOLY) {
      // Capped at 0.35, so the holy arrow stays translucent and fades during its last 0.35 s.
      const float a = std::min(p.frame, 0.35f);
      DrawCell(dc, p.loc, 132, 0.4f, p.rotation, 1, 1, 1, a);
      DrawCell(dc, p.loc, 0, Vector2(1.5f, 0.75f), p.rotation, 1, 1, 1, a);
      return;
    }
    DrawCell(dc, p.loc, row_.cell, 0.4f, p.rotation, 1, 1, 1, p.frame * 2);
  }

 private:
  void Trail(const Particle& p, float before) const {
    LaunchPuff(p, before);
    if (Tick(before, p.frame, 30))
      Spawn(PM::FORE_NORMAL, PC::ARROW_TRAIL, p.loc, p.traj * 0.01f, Rf(0.1f, 0.2f), 0, 0, -1);
    if (!Tick(before, p.frame, 60)) return;
    // The crossbow is looked up at every tick, so the trail follows what the owner holds now, not
    // what it held when it fired. Fire is flag 1 on a crossbow but KIND_FIRE (12) on the missile,
    // while poison is 14 on both.
    if (row_.bolt) {
      const int crossbow = CrossbowFlags(p.owner);
      if (crossbow == 1) FirePuffs(p, false);
      if (crossbow == KIND_POISON) PoisonPuffs(p);
    }
    if (p.flags == KIND_FIRE) FirePuffs(p, true);
    if (p.flags == KIND_POISON) PoisonPuffs(p);
    if (!row_.bolt && p.flags == KIND_HOLY)
      for (int i = 0; i < 2; ++i) {
        const auto draw0 = Rf(0.25f, 0.625f);
        const auto draw1 = Rv(-10, 10, -80, 0);
        const auto draw2 = Rf(0, 0.05f);
        Spawn(PM::FORE_ADD, PC::ELEMENTAL_DECAY, p.loc + p.traj * draw2, p.traj * 0.025f + draw1, draw0, 0, 5, -1);
      }
  }
  // The item flags of the crossbow the owner holds in its off hand (an
  // off-hand weapon is stored as 128 + its weapon index), 0 for none.
  static int CrossbowFlags(int owner) {
    const Character* c = LiveChar(owner);
    // A missing owner, inactive equipment or a loot catalogue that is not loaded yet all count as
    // no crossbow.
    if (!c || !c->equipment.active || !Loaded::State().lootCatalog) return 0;
    const EquippedLoot& slot = c->equipment.Slot(1);
    // Taking off 128 gives back the weapon index: a stored 131 means weapon 3. Lower values are
    // not off-hand weapons and would give a negative index below.
    if (slot.category != 0 || slot.catalogIdx < 128) return 0;
    const LootDef* def = Loaded::State().lootCatalog->GetLootDef(0, slot.catalogIdx - 128);
    return def ? def->flags : 0;
  }

  const ArrowRow& row_;
};

// --- daggers --------------------------------------------------------------

class Dagger : public BaseParticle {
 public:
  // Item flags carried over from the thrown weapon. They select the sprite, the trail and whether
  // a hit sticks or bounces; other values behave as the plain dagger.
  static constexpr int FLAG_POISON_DAGGER = 62;
  static constexpr int FLAG_FLAME_DAGGER = 63;
  static constexpr int FLAGS_WOOD_DAGGER = 69;
  static constexpr int FLAGS_POTATO = 94;
  static constexpr int FLAGS_ROCK = 95;

  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Launch(p, loc, traj, size, flags, owner);
    p.rDir = traj.X >= 0 ? 2.0f : -2.0f;
  }
  void Update(Particle& p, float dt) override {
    if (StuckTime(p, dt)) return;
    const float before = p.frame;
    p.traj.Y += 2500 * dt;
    const Vector2 was = p.loc;
    Age(p, dt);
    if (!p.exists) return;
    if (p.aux == FLYING) {
      // Walls throw daggers back every time, where arrows have an even chance to stick, and the
      // character test is skipped in that step.
      if (Solid(p.loc)) {
        Deflect(p, was, -p.rDir);
      } else if (HitManager::CheckHit(p)) {
        if (p.flags == FLAGS_POTATO || p.flags == FLAGS_ROCK) {
          Deflect(p, was, -p.rDir);
        } else {
          Stick(p);
          // Lines the blade up with its flight and returns before the spin below could turn it
          // again, since Update leaves a stuck dagger's angle alone from here on.
          p.rotation = AngleOf(p.traj) - kPi / 2;
          return;
        }
      }
    }
    // Measured from 4.75 s of life so the spin unwinds to zero there: a throw starts 0.25 * 30 =
    // 7.5 radians off and reaches the flight angle a quarter second later without a jump. The
    // potato uses this value as its whole rotation and so keeps turning.
    const float turn = (p.frame - 4.75f) * 30 * (p.traj.X >= 0 ? -1.0f : 1.0f);
    if (p.flags == FLAGS_POTATO) {
      p.rotation = turn;
    } else {
      p.rotation = AngleOf(p.traj) - kPi / 2;
      // After the opening quarter second the dagger flies point first; once knocked away it spins
      // again.
      if (p.frame > 4.75f || p.aux == TUMBLING) p.rotation += turn;
    }
    LaunchPuff(p, before);
    if (p.aux != FLYING) return;
    if (Tick(before, p.frame, 30))
      Spawn(PM::FORE_NORMAL, PC::BONE_DUST, p.loc, p.traj * 0.01f, Rf(0.1f, 0.2f), 0, 0, -1);
    if (!Tick(before, p.frame, 60)) return;
    if (p.flags == FLAG_FLAME_DAGGER) FirePuffs(p, true);
    if (p.flags == FLAG_POISON_DAGGER || p.flags == FLAGS_WOOD_DAGGER)
      for (int i = 0; i < 2; ++i) {
        const auto draw0 = Rf(0, 2 * kPi);
        const auto draw1 = Rf(0, 0.1f);
        const auto draw2 = Rv(-10, 10, -200, -10);
        const auto draw3 = Rf(-0.01f, 0);
        // Starts up to 0.01 s of travel behind the dagger, whereas FirePuffs places its flames
        // ahead.
        Spawn(PM::FORE_SUB, PC::POISON, p.loc + p.traj * draw3, draw2, draw1, draw0, -1, -1);
      }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    int cell = 76;  // the plain dagger (flags 61)
    switch (p.flags) {
      case FLAG_POISON_DAGGER: cell = 77; break;
      case FLAG_FLAME_DAGGER: cell = 78; break;
      case FLAGS_WOOD_DAGGER: cell = 130; break;
      case FLAGS_POTATO:
      case FLAGS_ROCK: cell = 163; break;
      default: break;
    }
    DrawCell(dc, p.loc, cell, 0.6f, p.rotation, 1, 1, 1, p.frame * 2, p.traj.X < 0);
  }
};

// --- the bouncing bomb ------------------------------------------------------

class Grenado : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    // The 1.1 s are the fuse. Nothing in Update tests for characters, so the bomb goes off by time
    // and not on contact.
    Start(p, loc, traj, size, kPi / 2, flags, owner, 1.1f);
    p.aux = 1;
    p.rDir = traj.X < 0 ? -2.0f : 2.0f;
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    const Vector2 was = p.loc;
    // While `aux` is 1 the bomb moves, and at 0 it lies still. The two axes are moved and tested
    // one after the other so that a floor affects only the fall and a wall only the sideways
    // motion.
    if (p.aux == 1) {
      p.traj.Y += 2500 * dt;
      p.rotation += p.rDir * dt * 20;
      p.loc.Y += p.traj.Y * dt;
      if (Solid(p.loc, true)) {
        p.loc.Y = was.Y;
        // A landing at 800 px/s bounces back up at 400 with half the sideways speed. The bounces
        // shrink until one comes in at 100 or less, which puts the bomb to rest.
        if (p.traj.Y > 100) {
          p.traj.Y *= -0.5f;
          p.traj.X *= 0.5f;
          p.rDir = Rf(-2, 2);
        } else {
          p.aux = 0;  // at rest
        }
      }
      // Asked again because the landing above may just have stopped the bomb, which must then not
      // slide on.
      if (p.aux == 1) {
        p.loc.X += p.traj.X * dt;
        if (Solid(p.loc, true)) {
          p.loc.X = was.X;
          // Bounces off the wall at 40 % of its speed, after X has been put back outside it.
          p.traj.X *= -0.4f;
          p.rDir = Rf(-2, 2);
        }
      }
    }
    // Outside the movement block, so the fuse keeps burning when the bomb is at rest.
    p.frame -= dt;
    LaunchPuff(p, before, 1.1f);
    if (p.frame <= 0) Explode(p, was);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, 75, 0.4f, p.rotation, 1, 1, 1, 1);
  }

 private:
  static void Explode(Particle& p, Vector2 was) {
    Sound::Play3DSound("explode", p.loc, 0);
    p.exists = false;
    for (int i = 0; i < 4; ++i) Spawn(PM::FORE_ADD, PC::GRENADO_TRAIL, was, Rv(-600, 600, -600, 0), 0.5f, 0, -1, -1);
    for (int i = 0; i < 8; ++i) Spawn(PM::FORE_ADD, PC::SPARK_FARM, was, Rv(-600, 600, -600, 600), 1, 0, -1, -1);
    Spawn(PM::FORE_ADD, PC::SPARK_GLOW, was, Vector2(), 3, 0, -1, -1);
    // Twenty-four rays, 15 degrees apart, alternate between 1000 and 500 px/s, which gives a long
    // and a short ring. They start 20 px above the bomb so that the floor it lies on does not
    // swallow them at once, and they carry the owner, unlike the sparks.
    for (int k = 0; k < 24; ++k) {
      const float speed = k % 2 == 0 ? 1000.0f : 500.0f;
      Spawn(PM::FORE_NORMAL, PC::GRENADO_HIT, p.loc + Vector2(0, -20),
            Dir(static_cast<float>(k) / 24 * 2 * kPi) * speed, 0, 0, -1, p.owner);
    }
    QuakeManager::SetQuake(1, p.loc);
  }
};

// GRENADO_HIT: one blast ray, four sub-steps a frame, ending at the first
// wall or the first character struck.
class GrenadoHit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, AngleOf(traj), flags, owner, 0.5f);
  }
  void Update(Particle& p, float dt) override {
    SubSteps(p, 4, true, [&](int) {
      // The test comes before the move, so the starting point counts too. A wall is checked first
      // and ends the ray without a character test, so what stands behind it is shielded.
      if (Solid(p.loc) || HitManager::CheckHit(p)) {
        Spawn(PM::FORE_NORMAL, PC::DUST, p.loc, Vector2(), 1, 0, -1, -1);
        p.exists = false;
        return;
      }
      Age(p, dt);
      // A ray that hits nothing leaves its dust at a random point up to 0.4 s of travel back, at
      // most 400 px for a fast ray. This fills the blast area instead of drawing a ring at its
      // edge.
      if (!p.exists) Spawn(PM::FORE_NORMAL, PC::DUST, p.loc - p.traj * Rf(0, 0.4f), Vector2(), 1, 0, -1, -1);
    });
  }
};

// --- monster throws ---------------------------------------------------------

// POTS_FIRE_CHASERS: a hovering flame (face 0) or magic orb (face 1) that
// turns on its thrower's target; `aux` is the thrower's spawn serial (a
// newcomer in the thrower's slot neither aims nor owns it).
class PotsFireChasers : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    PotInit(p, loc, traj, size, flags, owner);
    // Written after PotInit, whose armed value in `aux` gives way to the serial. Face 1 is only
    // the default, as the pot that spawns this sets the face afterwards.
    p.face = 1;
    p.aux = SerialOf(owner);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    p.rotation += p.rDir * dt * 20;
    Age(p, dt);
    if (!p.exists) return;
    const float life = p.frame;
    // Must run before the owner is used for aiming or handed to a spell, since the slot may have a
    // new occupant by now.
    KeepOwner(p, p.aux);
    const Character* target = TargetOf(p.owner);
    // The orb's life runs in stages: it rises jittering until 4 s are left, levels off until 3,
    // then drifts sideways towards the target until 2.5. From 3 to 1 it fires spells straight down
    // about three times a second, and in its last second it slows and floats up.
    if (p.face == 1) {
      if (life > 1 && Tick(before, life, 30)) Spawn(PM::FORE_ADD, PC::NOVA_SOURCE, p.loc, Vector2(), 1, 0, 0, -1);
      if (life < 1) {
        p.traj.Y -= 300 * dt;
        p.traj.X = MoveToward(p.traj.X, 0, 100 * dt);
      }
      if (life > 4) p.traj = Rv(-200, 200, -400, -390);
      else if (life > 3 && life < 4) p.traj.Y = 0;
      if (life > 2.5f && life < 3 && target) p.traj.X = Rf(200, 300) * (target->loc.X < p.loc.X ? -1.0f : 1.0f);
      if (life > 1 && life < 3 && Tick(before, life, 3)) {
        Sound::Play3DSound("zexplode", p.loc, 0);
        Spawn(PM::FORE_ADD, PC::MAGIC_SPELL, p.loc, Vector2(0, 1000), 1, 0, 0, p.owner);
      }
      // No hit counts in the first half second, which gives the orb time to rise. Walls are never
      // tested here, unlike for the flame below.
      if (life < 4.5f && HitManager::CheckHit(p)) {
        for (int i = 0; i < 10; ++i) {
          const auto draw0 = Rf(0.1f, 1);
          const auto draw1 = Rv(-120, 120, -120, 120);
          Spawn(PM::BACK_ADD, PC::ZAP, p.loc, draw1, draw0, 0, 0, -1);
        }
        Sound::Play3DSound("zelem", p.loc, 0);
        p.exists = false;
      }
      return;
    }
    if (Tick(before, life, 30)) {
      const auto draw0 = Rf(0.1f, 0.4f);
      const auto draw1 = Rv(-120, 120, -120, 120);
      Spawn(PM::BACK_REFRACT, PC::REFRACT_SMOKE, p.loc, draw1, draw0, 0, 0, -1);
    }
    if (Tick(before, life, 60)) {
      if (Chance(0.5f)) {
        const auto draw0 = Rf(0.1f, 0.5f);
        const auto draw1 = Rv(-120, 120, -120, 120);
        Spawn(PM::BACK_ADD, PC::FIRE, p.loc, draw1, draw0, 0, 0, -1);
      } else {
        const auto draw0 = Rf(0.1f, 0.5f);
        const auto draw1 = Rv(-220, 220, -220, 220);
        Spawn(PM::FORE_ADD, PC::FIRE, p.loc, draw1, draw0, 0, 0, -1);
      }
    }
    // The flame coasts on its launch speed for a second and then hangs still for the next, before
    // it strikes.
    if (life > 3 && life < 4) p.traj = Vector2();
    // Aims once, when the life passes 3 s, and does not follow the target afterwards. The offset
    // is scaled to 500 px/s: (600, 800) has length 1000 and becomes (300, 400). A zero length is
    // caught to avoid dividing by it, and with no target the flame stays where it is.
    if (Crossed(before, life, 3) && target) {
      Vector2 d = target->loc + Vector2(0, -30) - p.loc;
      const float len = d.Length();
      p.traj = len > 0 ? d * (500 / len) : Vector2();
      p.traj.Y += Rf(-100, 100);
    }
    if (Solid(p.loc) || (life < 4.5f && HitManager::CheckHit(p))) {
      for (int i = 0; i < 10; ++i) {
        const auto draw0 = Rf(0.1f, 1);
        const auto draw1 = Rv(-120, 120, -120, 120);
        Spawn(PM::BACK_ADD, PC::FIRE, p.loc, draw1, draw0, 0, 0, -1);
      }
      p.exists = false;
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // The orb shrinks away during its last second; the flame keeps its size.
    const float s = p.face == 1 && p.frame < 1 ? p.frame : 1;
    DrawCell(dc, p.loc, 0, 0.5f * s, p.rotation, 1, 1, 1, p.frame * 10);
    // A flash at birth, from scale 3 down to nothing within 0.2 s.
    if (p.frame > 4.8f) DrawCell(dc, p.loc, 0, (p.frame - 4.8f) * 15 * s, p.rotation, 1, 1, 1, p.frame * 10);
  }
};

// POTS_AUX_GAS: a gas vent that lobs two shells at its thrower's target.
class PotsAuxGas : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    Start(p, loc, traj, size, Trig::GetAngle(traj, Vector2()), flags, owner, 3);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    Age(p, dt);
    if (!p.exists) return;
    // Fires when the life passes a whole second, at 2 and at 1: from 2.01 to 1.99 the truncated
    // value changes. The upper bound keeps out the very first step, where 3 falling to 2.98 would
    // otherwise lob a shell at once.
    if (before > 1 && before < 3 && std::trunc(before) != std::trunc(p.frame)) {
      Vector2 v;
      bool aimed = false;
      if (const Character* t = TargetOf(p.owner)) {
        // The 2500 equals the gravity AxeLob applies, and the two have to stay equal for the lob
        // to land where it is aimed.
        v = LobVec(p.loc, t->loc + Rv(-5, 5, -40, -30), 15, 80, 2500, -1300);
        // A zero in either component is taken as no usable lob, and the shell is then thrown at
        // random.
        aimed = v.X != 0 && v.Y != 0;
      }
      if (!aimed) v = Rv(-200, 200, -1000, 0);
      // The 96 is AxeLob::CELL_SHELL, which brings the sideways speed limit and the smoke with it.
      Spawn(PM::BACK_ADD, PC::AXE_LOB, p.loc, v + Vector2(0, Rf(-400, 200)), 1, 0, 96, p.owner);
      Sound::Play3DSound("sword", p.loc, 0);
    }
    if (Tick(before, p.frame, 30)) {
      const auto draw0 = Rf(0.1f, 1);
      const auto draw1 = Rv(-10, 10, -200, 0);
      const auto draw2 = Rv(-20, 20, -10, 0);
      Spawn(PM::FORE_SUB, PC::SMOKE, p.loc + draw2, draw1, draw0, 0, 0, -1);
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float a = Tent(p.frame, 3, 0.2f, 1);
    DrawCell(dc, p.loc, 0, Vector2(2, 0.5f) * a, 0, 1, 1, 1, a);
  }
};

// AXE_LOB: a spinning thrown object whose sprite cell is `flags`.
class AxeLob : public BaseParticle {
 public:
  static constexpr int CELL_SHELL = 96;
  static constexpr int CELL_BLOODY = 143;
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    // Limits a shell's sideways speed, so 900 becomes 600; this also covers the aimed lobs of the
    // gas vent. Other objects keep the speed they were thrown with.
    if (flags == CELL_SHELL) traj.X = std::clamp(traj.X, -600.0f, 600.0f);
    PotInit(p, loc, traj, size, flags, owner);
    if (flags == CELL_BLOODY) p.rDir *= 0.5f;
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    p.traj.Y += 2500 * dt;
    if (Solid(p.loc)) p.exists = false;
    // The first strike disarms the object and sends it up and back, 500 px/s turning into -50, so
    // it falls away without striking twice.
    if (p.aux == 1 && HitManager::CheckHit(p)) {
      p.aux = 0;
      p.traj.X *= -0.1f;
      p.traj.Y = Rf(-600, -400);
    }
    p.rotation += p.rDir * dt * 20;
    Age(p, dt);
    if (Tick(before, p.frame, 60)) {
      // Shells smoke during their first second, with puffs shrinking to nothing as the life nears
      // 4 s.
      if (p.flags == CELL_SHELL && p.frame > 4) {
        const auto draw0 = Rf(0.1f, 0.7f);
        const auto draw1 = Rv(-100, 100, -100, 100);
        Spawn(PM::FORE_SUB, PC::SMOKE, p.loc, draw1, draw0 * (p.frame - 4), 0, 0, -1);
      }
      if (p.flags == CELL_BLOODY) {
        const Vector2 v = Rv(-100, 100, -100, 100);
        if (Chance(0.5f)) Spawn(PM::FORE_SUB, PC::SPURT_SUB, p.loc, v, Rf(0.095f, 1.425f), 0, 0, -1);
        else Spawn(PM::FORE_NORMAL, PC::SPLASH_NORM, p.loc, v, Rf(0.095f, 1.425f), 0, 0, -1);
      }
    }
    LaunchPuff(p, before);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const bool shell = p.flags == CELL_SHELL;
    DrawCell(dc, p.loc, p.flags, 0.5f, p.rotation, 1, shell ? 0.5f : 1, 1, p.frame * 2);
    if (shell) DrawCell(dc, p.loc, 0, 1, 0, 1, 0, 1, 0.5f);
  }
};

// HOOK: a burning hook that flies through walls; its first strike throws it
// back and disarms it.
class Hook : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int flags, int owner) override {
    PotInit(p, loc, traj, size, flags, owner, true);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    // The returned position is not needed because the hook has no wall test.
    PotMove(p, dt);
    if (p.aux == 1 && HitManager::CheckHit(p)) {
      p.aux = 0;
      p.traj.X *= -0.1f;
      p.traj.Y = Rf(-600, -400);
    }
    LaunchPuff(p, before);
    if (Tick(before, p.frame, 30)) Spawn(PM::FORE_ADD, PC::FIRE, FlamePoint(p), Vector2(), Rf(0, 0.5f), 0, -1, -1);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const bool flip = p.traj.X < 0;
    DrawCell(dc, p.loc, 106, 0.4f, p.rotation, 1, 1, 1, p.frame * 2, flip);
    // The glowing layer needs additive blending. The pool's own mode has to be restored
    // afterwards, or the particles drawn after this one would come out additive too.
    BeginAdditive();
    DrawCell(dc, p.loc, 107, 0.4f, p.rotation, 1, 1, 1, p.frame * 2, flip);
    DrawCell(dc, FlamePoint(p), 0, 1, 0, 1, 0.5f, 0.15f, std::min(p.frame * 2, 1.0f) * 0.5f);
    RestorePoolBlend(p);
    MapMgr::State().glow.Add(0, dc.ScreenLoc(p.loc), 1, 1, 1, 5, 0);
  }
};

// LAVA_BARF: a glob of lava that bursts into flame on a character or when
// it lands.
class LavaBarf : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    // The caller's flags are ignored; `flags` holds a randomly picked sprite cell that Draw uses.
    PotInit(p, loc, traj, size, Ri(5, 8), owner, true);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    p.traj.Y += 2500 * dt;
    const Vector2 was = p.loc;
    if (p.aux == 1 && HitManager::CheckHit(p)) {
      FlameBurst(p, was, 1);
      p.exists = false;
    }
    p.rotation += p.rDir * dt * 20;
    Age(p, dt);
    // Only a falling glob lands, so one thrown up from the ground is not put out by it at the
    // start. The `exists` test keeps a glob that has just burst on a character from bursting
    // again.
    if (p.exists && p.traj.Y > 0 && Solid(p.loc, true)) {
      FlameBurst(p, was, 1);
      p.exists = false;
    }
    if (p.frame > 4.9f && Tick(before, p.frame, 60))
      Spawn(PM::FORE_ADD, PC::DRAGON_FIRE_BIT, p.loc, p.traj, Rf(0.5f, 1) * (5 - p.frame) * 10,
            Trig::GetAngle(p.traj, Vector2()), 0, -1);
    if (Tick(before, p.frame, 30)) {
      Spawn(PM::FORE_ADD, PC::FIRE, FlamePoint(p), Vector2(), Rf(0, 0.5f), 0, 0, -1);
      Spawn(PM::FORE_SUB, PC::SMOKE, FlamePoint(p), Vector2(), Rf(0, 0.5f), 0, 0, -1);
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Swells to full size in the first 0.2 s: with 4.9 s left the factor is 0.5.
    const float s = p.frame > 4.8f ? (5 - p.frame) * 5 : 1;
    DrawCell(dc, p.loc, p.flags, 0.4f * s, p.rotation, 1, 1, 1, p.frame * 2);
    // A second layer stretched along the flight lies over the spinning one and gives the glob its
    // direction.
    DrawCell(dc, p.loc, p.flags, Vector2(0.8f, 0.4f) * s, Trig::GetAngle(p.traj, Vector2()), 1, 1, 1, p.frame * 2);
  }
};

// POISON_BARF: a drifting cloud that poisons its owner's foes within
// 200 px; `aux` is the owner's spawn serial (a newcomer in the owner's slot
// has no cloud).
class PoisonBarf : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    Start(p, loc, traj, size, Trig::GetAngle(traj, Vector2()), Ri(1, 4), owner, 3);
    // KeepOwner compares this with the slot's occupant in every update, so that the cloud does not
    // take its side or strength from a newcomer.
    p.aux = SerialOf(owner);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    p.traj.Y -= 10 * dt;
    Age(p, dt);
    if (!p.exists) return;
    KeepOwner(p, p.aux);
    // Loses 40 % of its speed every half second, so the cloud soon hangs nearly still.
    if (Tick(before, p.frame, 2)) p.traj *= 0.6f;
    // In its last 0.8 s the cloud just fades, giving off no puffs and poisoning nobody.
    if (p.frame <= 0.8f) return;
    if (p.frame < 2.9f && Tick(before, p.frame, 30)) {
      const auto draw0 = Rf(0, 2 * kPi);
      const auto draw1 = Rf(0.25f, 0.5f);
      const auto draw2 = Rv(-10, 10, -10, 10);
      const auto draw3 = Rv(-50, 50, -50, 50);
      Spawn(PM::BACK_SUB, PC::POISON, p.loc + draw3, draw2, draw1, draw0, -1, -1);
      const auto draw4 = Rf(0, 2 * kPi);
      const auto draw5 = Rf(0.125f, 0.25f);
      const auto draw6 = Rv(-10, 10, -10, 10);
      const auto draw7 = Rv(-50, 50, -50, 50);
      Spawn(PM::FORE_SUB, PC::POISON, p.loc + draw7, draw6, draw5, draw4, -1, -1);
    }
    if (Tick(before, p.frame, 10)) Poison(p);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float a = Tent(p.frame, 3, 0.2f, 1);
    float s = (5 - p.frame) * 0.8f;
    // Opens from nothing in the first half second and keeps growing: 0.9 at 2.75 s, 2 at 2.5 s and
    // 4 at the end.
    if (p.frame > 2.5f) s *= (3 - p.frame) * 2;
    DrawCell(dc, p.loc, p.flags, Vector2(1.5f, 1) * s, p.rotation, 0.2f, 0.3f, 0, a);
  }

 private:
  static void Poison(Particle& p) {
    const Character* owner = LiveChar(p.owner);
    // Strength and side both come from the owner, so a cloud without a live one stays visible but
    // harmless.
    if (!owner) return;
    // Clouds owned by a player poison at half strength.
    const float value = owner->stats.GetAttackVal(p, 0) * (owner->playerIdx >= 0 ? 0.5f : 1.0f);
    // Bounded by the array size as well as by the configured count, so the loop cannot run past
    // the character array.
    const int n = std::min(CharMgr::State().maxChars, CharMgr::MAX_CHARS);
    for (int i = 0; i < n; ++i) {
      Character& c = CharMgr::State().character[i];
      if (!c.exists || HitManager::GetSameTeam(c, p)) continue;
      // Measured from 30 px above the character's location, the same offset the chaser aims at.
      if (Trig::GetDist(c.loc + Vector2(0, -30), p.loc) < 200)
        c.buffs.SetBuff(CharBuffs::CHAR_DEBUFF_POISON, value, 0.5f);
    }
  }
};

// BODYFIRE: a flame licking off a burning body.
class BodyFire : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Rf(0.3f, 1);
    const auto draw1 = Ri(5, 8);
    Start(p, loc, traj, size, AngleOf(traj), draw1, owner, draw0);
    p.rDir = Rf(-1, 1);
    // Decides whether Draw turns the sprite by half a circle, which adds variety to the few cells.
    p.aux = Chance(0.5f) ? 1 : 0;
  }
  void Update(Particle& p, float dt) override {
    TrimFrame(p, dt);
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Red stays full while green and blue fall with the life, so the flame reddens as it dies: at
    // 0.5 s the colour is 1, 0.6, 0.6 with alpha 0.25.
    DrawCell(dc, p.loc, p.flags, Vector2(2, 1) * p.size, p.rotation + (p.aux == 1 ? kPi : 0), 1, p.frame * 1.2f,
             p.frame * 1.2f, p.frame * 0.5f);
  }
};

// These objects are shared by all particles of their type, so a member that changes during play
// would leak from one particle into another.
Pot g_pots[] = {Pot(kPots[0]), Pot(kPots[1]), Pot(kPots[2]), Pot(kPots[3]), Pot(kPots[4]), Pot(kPots[5]), Pot(kPots[6])};
SplashCarrier g_splashCarrier;
Arrow g_arrows[] = {Arrow(kArrows[0]), Arrow(kArrows[1])};
Dagger g_dagger;
Grenado g_grenado;
GrenadoHit g_grenadoHit;
PotsFireChasers g_chasers;
PotsAuxGas g_gas;
AxeLob g_axeLob;
Hook g_hook;
LavaBarf g_lavaBarf;
PoisonBarf g_poisonBarf;
BodyFire g_bodyFire;

}  // namespace

// The table receives plain pointers to the objects above, which live as long as the program and
// must not be deleted through it. The loops run over the row tables, so g_pots and g_arrows need
// at least as many entries as their rows. The water and blood carriers differ only in type and
// share one object.
void RegisterProjectiles(ParticleCatalog::Table& t) {
  for (size_t i = 0; i < std::size(kPots); ++i) t[kPots[i].type] = &g_pots[i];
  t[PC::WATER_HIT] = &g_splashCarrier;
  t[PC::BLOOD_HIT] = &g_splashCarrier;
  for (size_t i = 0; i < std::size(kArrows); ++i) t[kArrows[i].type] = &g_arrows[i];
  t[PC::DAGGER] = &g_dagger;
  t[PC::GRENADO] = &g_grenado;
  t[PC::GRENADO_HIT] = &g_grenadoHit;
  t[PC::POTS_FIRE_CHASERS] = &g_chasers;
  t[PC::POTS_AUX_GAS] = &g_gas;
  t[PC::AXE_LOB] = &g_axeLob;
  t[PC::HOOK] = &g_hook;
  t[PC::LAVA_BARF] = &g_lavaBarf;
  t[PC::POISON_BARF] = &g_poisonBarf;
  t[PC::BODYFIRE] = &g_bodyFire;
}

}  // namespace fx
