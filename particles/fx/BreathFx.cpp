#include "particles/fx/BreathFx.h"

#include <algorithm>
#include <cmath>

#include "base/Trig.h"
#include "character/CharBuffs.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterDef.h"
#include "map/Map.h"
#include "particles/BaseParticle.h"
#include "particles/HitManager.h"
#include "particles/HitShapes.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"

namespace fx {

void LinkFlame(Particle& flame, int pool, int prevSlot) {
  const Particle* prev = At(pool, prevSlot);
  flame.aux = prev ? prevSlot : -1;
  flame.linkSerial = prev ? prev->serial : 0;
}

const Particle* LinkedFlame(const Particle& flame, int pool) {
  const Particle* prev = At(pool, flame.aux);
  if (!prev || prev == &flame || flame.linkSerial == 0) return nullptr;
  return prev->type == flame.type && prev->serial == flame.linkSerial ? prev : nullptr;
}

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kPi = 3.14159265f;

struct Rgb {
  float r, g, b;
};

// --- the breath flames ------------------------------------------------------------

// The three breath weapons differ in a few numbers and looks; the stream,
// its spread along floors, its strikes and its smoke are one behaviour.
enum class Breath { Dragon, Jet, Poison };
struct FlameRow {
  int type;
  Breath kind;
  int pool;  // where its predecessor is looked up
  int cellLo, cellHi;
  float linkLength;   // px of stream one unit of stretch covers
  float pieceHeight;  // the stream piece's thickness factor
  float ballScale;    // the flame ball's scale per unit of thickness
  Rgb piece, ball;
};
constexpr FlameRow kFlames[] = {
    {PC::DRAGON_FIRE, Breath::Dragon, PM::FORE_ADD, 5, 8, 40, 1, 2, {1, 1, 1}, {1, 0.7f, 0.6f}},
    {PC::FLAME_JET, Breath::Jet, PM::FORE_ADD, 5, 8, 40, 0.5f, 0.8f, {1, 1, 1}, {1, 0.7f, 0.6f}},
    {PC::POISON_FIRE, Breath::Poison, PM::FORE_SUB, 41, 49, 60, 1, 2, {1, 0, 1}, {1, 0.8f, 1}},
};
// Dragon fire of `face` 1 burns blue.
constexpr Rgb kBluePiece{0.1f, 0.1f, 1};
constexpr Rgb kBlueBall{0.5f, 0.5f, 1};

// One flame of a breath stream: `aux` and `linkSerial` its predecessor
// (LinkFlame), `size` its ball's spin angle, `rDir` the spin rate, `face`
// the colour (dragon fire 1: blue). Meeting a floor while falling it turns
// its fall into sideways speed and hops; it strikes every update (a flame
// jet only with an owner) and is drawn stretched back to its predecessor.
class BreathFlame : public BaseParticle {
 public:
  explicit BreathFlame(const FlameRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float, float rotation, int flags, int owner) override {
    const auto draw0 = Ri(row_.cellLo, row_.cellHi);
    const auto draw1 = Rf(0, 2 * kPi);
    Start(p, loc, traj, draw1, rotation, draw0, owner, 1);
    p.aux = -1;
    p.face = flags;
    p.rDir = Rf(-8, 8);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    const bool jet = row_.kind == Breath::Jet;
    const bool owned = p.owner >= 0;
    if (jet) p.traj.Y -= (owned ? 100 : 500) * dt;
    Spread(p, dt);
    if (!jet || owned) HitManager::CheckHit(p);
    p.frame -= jet ? (owned ? 2 : 3) * dt : dt;
    if (p.frame <= 0) {
      p.exists = false;
      return;
    }
    const float life = p.frame;
    if (Crossed(before, life, 0.7f)) p.traj = p.traj * 0.5f;
    if (Crossed(before, life, 0.6f)) p.traj = p.traj * 0.6f;
    if (Crossed(before, life, 0.5f)) p.traj = p.traj * 0.5f;
    if (life > 0.4f && Tick(before, life, 60) && Chance(0.1f))
      if (const Particle* prev = LinkedFlame(p, row_.pool)) Puff(p, (p.loc + prev->loc) * 0.5f);
    if (jet && Tick(before, life, 30) && Chance(0.1f)) {
      const auto draw0 = Rf(0.125f, 0.95f);
      const auto draw1 = Rv(-80, 80, -200, 0);
      Spawn(PM::FORE_REFRACT, PC::REFRACT_SMOKE, p.loc, draw1, draw0, 0, -1, -1);
    }
    p.size += p.rDir * dt;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float life = p.frame;
    const bool jet = row_.kind == Breath::Jet;
    if (jet && p.owner < 0) {
      DrawCell(dc, p.loc, p.flags, (1 - life) * 0.4f, p.size, 1, 0.7f, 0.6f, life);
      return;
    }
    const bool blue = row_.kind == Breath::Dragon && p.face == 1;
    const Rgb c1 = blue ? kBluePiece : row_.piece;
    const Rgb c2 = blue ? kBlueBall : row_.ball;
    Vector2 mid = p.loc;
    float rotation = p.rotation;
    float k = 1;
    if (const Particle* prev = LinkedFlame(p, row_.pool)) {
      mid = (p.loc + prev->loc) * 0.5f;
      rotation = Trig::GetAngle(p.loc, prev->loc);
      k = Trig::GetDist(p.loc, prev->loc) / row_.linkLength;
    }
    float w = 0.3f + (1 - life) * 2;
    float a = std::min(life * 2, 0.5f);
    if (life > 0.95f) a *= (1 - life) * 20;
    if (k > 0) {
      if (w / k < 0.2f)
        k = w / 0.2f;
      else if (w / k > 3)
        w = 3 * k;
    }
    if (life > 0.4f) {
      const float pieceA = life < 0.5f ? a * (life - 0.4f) * 10 : a;
      DrawCell(dc, mid, p.flags, Vector2(k, w * row_.pieceHeight), rotation, c1.r, c1.g, c1.b, pieceA);
    }
    if (p.aux % 8 != 0 && w > 0.5f) a -= (w - 0.5f) * 2;
    if (a <= 0) return;
    if (w > 0.65f) w = 0.65f + (w - 0.65f) * 0.1f;
    DrawCell(dc, mid, p.flags, row_.ballScale * w, p.size, c2.r, c2.g, c2.b, a * 0.5f);
    if (blue) {
      const auto draw0 = Rf(0, 2 * kPi);
      const auto draw1 = Rf(1, 2);
      const auto draw2 = Ri(59, 60);
      DrawCell(dc, mid, draw2, w * draw1, draw0, 1, 1, 1, a * 0.5f);
    }
  }

 private:
  // Moves one axis at a time; a wall stops the sideways move, a floor or
  // ceiling turns the vertical speed into sideways speed along it and
  // throws the flame up again by up to 300 px/s.
  static void Spread(Particle& p, float dt) {
    const Vector2 was = p.loc;
    p.loc.X += p.traj.X * dt;
    if (Solid(p.loc)) p.loc.X = was.X;
    p.loc.Y += p.traj.Y * dt;
    if (Solid(p.loc)) {
      p.loc.Y = was.Y;
      p.traj.X = p.traj.X > 0 ? p.traj.Y : -p.traj.Y;
      p.traj.Y = Rf(-300, 0);
    }
  }
  // The smoke (and fire) that rises off the middle of a linked piece.
  void Puff(const Particle& p, Vector2 mid) const {
    const Vector2 drift = Rv(-10, 100, -300, 0);
    const float size = (1 - p.frame) * 0.45f + 0.25f;
    if (row_.kind == Breath::Poison) {
      Spawn(PM::FORE_SUB, PC::POISON, mid, p.traj * 0.1f + drift, size, 0, -1, -1);
      return;
    }
    Spawn(PM::FORE_SUB, PC::SMOKE, mid, p.traj * 0.1f + drift, size, Rf(-1, 1), -1, -1);
    Spawn(PM::FORE_ADD, PC::FIRE, mid, p.traj * 0.25f + drift, size, 0, -1, -1);
  }

  const FlameRow& row_;
};

// DRAGON_FIRE_BIT: a lick of flame beside a breath flame, or a lava spit's
// launch streak; `face` 1 burns blue.
class DragonFireBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, Ri(5, 8), owner, 0.2f);
    p.face = flags;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    float a = std::min(p.frame * 3, 1.0f);
    if (p.frame > 0.18f) a *= (0.2f - p.frame) * 50;
    const Rgb c = p.face == 1 ? kBluePiece : Rgb{1, 1, 1};
    DrawCell(dc, p.loc, p.flags, Vector2(1, 0.1f) * p.size, p.rotation, c.r, c.g, c.b, a);
  }
};

// WILD_FIRE: a short flame of a storm's fire column; it strikes when it has
// an owner.
class WildFire : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    const auto draw0 = Rf(0.2f, 0.3f);
    const auto draw1 = Ri(5, 8);
    Start(p, loc, traj, size, rotation, draw1, owner, draw0);
    p.rDir = Rf(-9, 9);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    if (p.owner >= 0) HitManager::CheckHit(p);
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float v = std::min(p.frame * 2, 1.0f);
    DrawCell(dc, p.loc, p.flags, p.size, p.rotation, 1, v, v, p.frame * 2);
  }
};

// --- burning ground -----------------------------------------------------------------

struct TrailRow {
  int type;
  float lifeLo, lifeHi;
  float fallingFire;  // size of the flames while it falls, per unit of size
  bool burns;         // smoke and the burn, else dust
};
constexpr TrailRow kTrails[] = {
    {PC::FLAME_TRAIL, 1, 1.2f, 1.5f, true},
    {PC::GRENADO_TRAIL, 0.5f, 0.6f, 0.5f, false},
};

// FLAME_TRAIL, GRENADO_TRAIL: burning stuff that falls (`aux` 1) until the
// first solid point, then burns where it lies, drifting on only with what is
// left of its sideways speed. Not drawn itself: it is its flames.
class FlameTrail : public BaseParticle {
 public:
  explicit FlameTrail(const TrailRow& row) : row_(row) {}
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, Rf(row_.lifeLo, row_.lifeHi));
    p.aux = 1;
  }
  void Update(Particle& p, float dt) override {
    const Vector2 was = p.loc;
    const float before = p.frame;
    if (p.aux == 1) {
      p.traj.Y += 500 * dt;
      if (Solid(p.loc)) {
        p.traj = Vector2();
        p.aux = 0;
      }
    }
    p.loc.Y += p.traj.Y * dt;
    if (Solid(p.loc)) {
      p.loc.Y = was.Y;
      p.aux = 0;
    }
    p.loc.X += p.traj.X * dt;
    if (Solid(p.loc)) {
      p.loc.X = was.X;
      p.traj.X = 0;
    }
    p.frame -= dt;
    if (p.frame <= 0) {
      p.exists = false;
      return;
    }
    if (Tick(before, p.frame, 2)) p.traj.X *= 0.6f;
    if (Tick(before, p.frame, 60)) Flame(p);
    if (!Tick(before, p.frame, 30)) return;
    const Vector2 at = p.loc + Rv(-40, 40, -30, 0);
    const Vector2 v = Rv(-10, 50, -300, -100);
    if (!row_.burns) {
      Spawn(PM::BACK_NORMAL, PC::DUST, at, v, p.size * Rf(0, 2), 0, -1, -1);
      return;
    }
    Spawn(PM::BACK_SUB, PC::SMOKE, at, v, p.size * Rf(0, 1), 0, -1, -1);
    Burn(p);
  }

 private:
  void Flame(const Particle& p) const {
    if (p.aux == 1) {
      const auto draw0 = Rf(-300, 0);
      const auto draw1 = Rf(-p.traj.X * 0.5f, p.traj.X);
      const Vector2 v(draw1, draw0);
      const auto draw2 = Rf(0.5f, 1);
      const auto draw3 = Rv(-20, 20, -40, 40);
      Spawn(PM::FORE_ADD, PC::FIRE, p.loc + draw3, v, draw2 * p.size * row_.fallingFire, 0, 0, -1);
    } else {
      const auto draw0 = Rf(0.5f, 1);
      const auto draw1 = Rv(-10, 100, -300, -100);
      const auto draw2 = Rf(-40, 40);
      Spawn(PM::FORE_ADD, PC::BODYFIRE, p.loc + Vector2(draw2, 0), draw1, draw0 * p.size * 0.6f, 0, 0, -1);
    }
  }
  // Sets alight every foe of the owner (anyone, with no owner) within
  // 100 px whose body the flame touches; chests, switches, tripwires and
  // traps never burn.
  static void Burn(const Particle& p) {
    const auto& pool = CharMgr::State().character;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      Character& c = pool[i];
      if (!c.exists) continue;
      const MonsterDef* def = c.GetDef();
      if (def && def->type >= MonsterDef::TYPE_CHEST && def->type <= MonsterDef::TYPE_DESTRUCTIBLE_TRAP) continue;
      if (p.owner >= 0 && HitManager::GetSameTeam(c, p)) continue;
      if (std::fabs(c.loc.X - p.loc.X) >= 100 || std::fabs(c.loc.Y - p.loc.Y) >= 100) continue;
      if (!HitPoint::CheckPoint(p.loc, c, 0)) continue;
      c.buffs.SetBuff(CharBuffs::CHAR_DEBUFF_FIRE, c.stats.GetAdjustedDamage(1, 2));
      if (!c.aggrod) c.Aggro(false);
    }
  }

  const TrailRow& row_;
};

// GOLEM_FIRE: the blue flames of a burning golem body, wandering a little.
class GolemFire : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float, int, int owner) override {
    const auto draw0 = Rf(0.3f, 0.7f);
    const auto draw1 = Ri(1, 8);
    Start(p, loc, traj, size, Heading(traj), draw1, owner, draw0);
    p.rDir = Rf(-9, 9);
  }
  void Update(Particle& p, float dt) override {
    const float before = p.frame;
    TrimFrame(p, dt);
    p.rotation += p.rDir * dt;
    Age(p, dt);
    if (p.exists && Tick(before, p.frame, 30) && Chance(0.25f)) {
      p.traj += Rv(-100, 120, -100, 80);
      p.rotation = Heading(p.traj);
    }
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const float v = std::max((p.frame - 0.3f) * 5, 0.0f);
    const float stretch = p.flags >= 5 ? 1.5f : 2;
    DrawCell(dc, p.loc, p.flags, Vector2(1, 0.6f) * p.size * stretch, p.rotation, 0.25f + v, 0.1f + v, 1, p.frame * 2);
  }
};

// --- the boulder -----------------------------------------------------------------------

// BOULDER: a stone that rolls along floors and speeds down slopes, striking
// as it goes, until a wall throws it back and it fades out within a second.
// Its rumble and dust come at most ROLL_SOUNDS_PER_SECOND times a second
// (`aux`: the quarter of its life in which they last came).
class Boulder : public BaseParticle {
 public:
  static constexpr float RADIUS = 110;
  static constexpr float PUSH = 200;
  static constexpr float ROLL_SOUNDS_PER_SECOND = 4;
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 30);
    p.rDir = traj.X * 0.01f;
    p.aux = -1;
  }
  void Update(Particle& p, float dt) override {
    const Vector2 was = p.loc;
    if (p.frame > 1) HitManager::CheckHit(p);
    p.rotation += p.rDir * dt;
    p.traj.Y += 2500 * dt;
    p.loc.Y += p.traj.Y * dt;
    const Vector2 foot = p.loc + Vector2(0, RADIUS);
    bool grounded = false;
    if (Solid(foot, true)) {
      const int code = CharCols::GetCol(foot);
      p.loc.Y = CharCols::GetGround(foot) - RADIUS;
      if (code == Map::COL_FALL || code == Map::COL_LEDGE_FALL) {
        p.traj.X = std::max(p.traj.X, 0.0f) + PUSH;
        p.rDir = p.traj.X * 0.01f;
      } else if (code == Map::COL_RISE || code == Map::COL_LEDGE_RISE) {
        p.traj.X = std::min(p.traj.X, 0.0f) - PUSH;
        p.rDir = p.traj.X * 0.01f;
      }
      p.traj.Y = -200;
      grounded = true;
    }
    const bool right = p.traj.X > 0;
    if (grounded && std::fabs(p.traj.X) > 300) Rumble(p, right);
    p.loc.X += p.traj.X * dt;
    if (Solid(p.loc + Vector2(right ? RADIUS : -RADIUS, 0))) {
      p.loc.X = was.X;
      p.traj.X *= -0.1f;
      p.rDir = p.traj.X * 0.01f;
      p.frame = std::min(p.frame, 1.0f);
    }
    p.frame -= dt;
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawCell(dc, p.loc, 142, 1, p.rotation, 1, 1, 1, p.frame, p.flags != 0);
  }

 private:
  static void Rumble(Particle& p, bool right) {
    const int slot = static_cast<int>(p.frame * ROLL_SOUNDS_PER_SECOND);
    if (slot == p.aux) return;
    p.aux = slot;
    Sound3D("stonedoor", p.loc);
    Spawn(PM::FORE_NORMAL, PC::DUST_FARM, p.loc + Vector2(0, RADIUS), Vector2(right ? 800.0f : -800.0f, 0), 0.25f, 0,
          -1, -1);
  }
};

BreathFlame g_flames[] = {BreathFlame(kFlames[0]), BreathFlame(kFlames[1]), BreathFlame(kFlames[2])};
DragonFireBit g_dragonFireBit;
WildFire g_wildFire;
FlameTrail g_trails[] = {FlameTrail(kTrails[0]), FlameTrail(kTrails[1])};
GolemFire g_golemFire;
Boulder g_boulder;

}  // namespace

void RegisterBreath(ParticleCatalog::Table& t) {
  for (size_t i = 0; i < std::size(kFlames); ++i) t[kFlames[i].type] = &g_flames[i];
  t[PC::DRAGON_FIRE_BIT] = &g_dragonFireBit;
  t[PC::WILD_FIRE] = &g_wildFire;
  for (size_t i = 0; i < std::size(kTrails); ++i) t[kTrails[i].type] = &g_trails[i];
  t[PC::GOLEM_FIRE] = &g_golemFire;
  t[PC::BOULDER] = &g_boulder;
}

}  // namespace fx
