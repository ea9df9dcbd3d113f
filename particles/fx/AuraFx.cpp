/*
 * Runs the auras of chanted spells and prayers, and the sparks of a charging attack. An aura's
 * life counts down in the particle record's frame; on each update it follows its caster, sheds
 * sparks and, in the one step where life crosses the release mark, looks at the caster's animation
 * to decide what happens. A chant first pays the cost, then the aura's flags pick a row in a table
 * whose function buffs, heals or spawns. Lasting effects are handed to AURA_FARM particles, which
 * ClearFarm finds again by flags and owner. The behaviour objects hold no data of their own, so
 * whatever must last between updates sits in the record.
 */
#include "particles/fx/AuraFx.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Trig.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCodes.h"
#include "dialog/HireLevels.h"
#include "map/GlowMgr.h"
#include "map/MapMgr.h"
#include "particles/BaseParticle.h"
#include "particles/HitManager.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"
#include "services/ScrollManager.h"

namespace fx {

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
using CB = CharBuffs;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2 * kPi;

// A factor in the size of every light added here, read afresh at each call.
float Depth() { return ScrollManager::State().cannedDepth[0]; }
void Light(int list, Vector2 at, float v, float size) { AddLight(list, at, v, v, v, size); }
// Keeps X and replaces Y with the ground height found from the given point.
Vector2 Ground(Vector2 at) { return Vector2(at.X, CharCols::GetGround(at)); }
// The id in flags together with the owner is the key ClearFarm later searches by, so both must be
// passed on unchanged. The result can be null, as a full pool drops the particle.
Particle* Farm(Vector2 at, Vector2 traj, int flags, int owner) {
  return Spawn(PM::FORE_ADD, PC::AURA_FARM, at, traj, 0, 0, flags, owner);
}

// Where an aura sits: beside the caster whose equipment is out, else at it.
Vector2 AuraSpot(const Character& c) {
  // Face 0 gives (0 - 0.5) x 100 = -50 and face 1 gives +50, so the aura sits 50 px out on the
  // side the caster faces.
  return c.loc + (c.equipment.active ? Vector2((static_cast<float>(c.face) - 0.5f) * 100, 0) : Vector2());
}
bool Chanting(const Character& c) { return c.anim.animName == "chant" || c.anim.animName == "fchant"; }

// The cast of a chanted incantation: only a caster who can cast pays the
// cost (less for a light load: `share` of the weight fraction) and then gets
// the effect.
bool PayForCast(Character& c, int type, int flags, float lightShare, bool lightIsCheap) {
  // Tested before anything is deducted, so a refused cast costs nothing.
  if (!c.stats.GetCanCast()) return false;
  float cost = Magic::GetCost(type, flags);
  // Stamina is burnt at the full cost; the load changes just the spCapDmg share below.
  c.update.BurnStamina(cost, 0);
  const float w = c.stats.GetWeightPerc();
  // With lightShare 0.65 and lightIsCheap, a weight fraction of 0 pays 0.35 of the cost and 1 pays
  // all of it. Without lightIsCheap the scale runs the other way: with lightShare 0.5, fraction 0
  // pays all and 1 pays half.
  cost *= lightIsCheap ? w * lightShare + (1 - lightShare) : (1 - w) * lightShare + (1 - lightShare);
  // For a cost of 40, a weight fraction of 0.5 and a cheap light load at 0.65, the scaled cost is
  // 40 x 0.675 = 27, so 13.5 is added.
  c.spCapDmg += cost / 2;
  return true;
}

// The casting aura's look: rune rings of the "logosegs" sheet, each fading
// in on its ramp, then a glow at the feet (standing) or the chest.
struct Ring {
  int cell;
  float scale, scaleGrow;
  float spin;  // rotation = life x spin + turn
  float turn;
  float bright;  // colour = c x bright + 0.2 (bright 1: c as it is)
  // Life counts down, so a ring shows once life is below rampStart and is fully in 1 / rampRate
  // later: 1.8 and 4 mean from life 1.8 to 1.55.
  float rampStart, rampRate;
};
// The rings come first and the glow last, on top. A positive lastScaleY stretches the final ring
// in height as life runs out; 0 leaves it round.
void DrawAura(const ParticleDraw& dc, const Particle& p, const Ring* rings, int n, Color c, float lastScaleY) {
  const float life = p.frame;
  const Vector2 q = p.loc + Vector2(0, -30);
  const int sheet = LogoSheetIdx();
  for (int i = 0; i < n; ++i) {
    const Ring& r = rings[i];
    // An aura that starts at life 4 shows no ring until life falls below 2, because no ring in the
    // tables has a later rampStart; until then the glow alone is seen.
    const float ramp = (r.rampStart - life) * r.rampRate;
    if (ramp <= 0) continue;
    // Once the ramp is full this drops below 1 only when life is under 0.5, so the fade-out is
    // kept to the very end.
    const float a = life * 2 * std::min(ramp, 1.0f);
    const float add = r.bright == 1 ? 0 : 0.2f;
    // A bright of 5 drives colours towards white: a channel of 0.1 becomes about 0.7, and one of
    // 0.5 goes well past 1.
    const Color col(c.R / 255.0f * r.bright + add, c.G / 255.0f * r.bright + add, c.B / 255.0f * r.bright + add, a);
    const float s = r.scale + (2 - life) * r.scaleGrow;
    Vector2 scale(s);
    if (i == n - 1 && lastScaleY > 0) scale = Vector2(s, s * (1 + (2 - life) * lastScaleY));
    DrawSheetCell(dc, sheet, q, r.cell, scale, life * r.spin + r.turn, col);
  }
  // The glow grows as life falls, from 2 to 4 for an aura of life 2 and from 0 to 4 for one of
  // life 4. On the ground it is flattened to a fifth of its height.
  const float r = c.R / 255.0f, g = c.G / 255.0f, b = c.B / 255.0f;
  if (p.grounded)
    DrawCell(dc, p.loc, 0, Vector2(1, 0.2f) * (4 - life), 0, r, g, b, life * 2);
  else
    DrawCell(dc, q, 0, 4 - life, 0, r, g, b, life * 2);
}

// The second ring turns against the first. The last two show the same cell, the second of them
// turned by 0.525 radians, about 30 degrees, and lit much earlier.
constexpr Ring kMagicRings[] = {
    {18, 1, 0, 1, 0, 5, 2, 4},       {10, 0.2f, 0, -1, 0, 2, 1.9f, 4},    {11, 0.3f, 0.01f, 0.5f, 0, 2, 1.8f, 4},
    {15, 0.3f, 0, 0, 0, 1, 1.7f, 3}, {12, 0.3f, 0.01f, 0, 0, 5, 1.6f, 2}, {12, 0.3f, 0.01f, 0, 0.525f, 5, 2, 2},
};
// The order matters at the end: DrawAura stretches whichever ring is last, here by up to 1 + 2 x
// 0.05 = 1.1 in height.
constexpr Ring kHealRings[] = {
    {18, 1, 0, 1, 0, 5, 2, 4},
    {10, 0.2f, 0, -1, 0, 2, 1.9f, 4},
    {11, 0.3f, 0.01f, 0.5f, 0, 2, 1.8f, 4},
    {14, 0.3f, 0, 0, kPi, 1, 2, 1},
};

// ---------------------------------------------------------------------------
// MAGIC_AURA: what each incantation does at its release, one row per id.

struct MagicEffect {
  int flags;
  // Rows with this set are skipped for a caster without a player, which is why their functions may
  // dereference the player unchecked. A row with it cleared must cope with null.
  bool playerOnly;
  void (*run)(Particle& aura, Character& caster, Player* player);
};

// Two farms start 32 px above the aura and run apart at the same speed, one each way.
void Storm(Particle& a, Character& c, float speed) {
  Farm(a.loc + Vector2(0, -32), Vector2(speed, 0), a.flags, c.ID);
  Farm(a.loc + Vector2(0, -32), Vector2(-speed, 0), a.flags, c.ID);
}
// Serves two rows: the plain storm moves the balance by +2 and the great one by -2, while the
// farms differ just in the id they carry.
void PlayerStorm(Particle& a, Character& c, Player*) {
  c.buffs.AddMagBalance(a.flags == Magic::FLAGS_STORM ? 2.0f : -2.0f, false);
  Storm(a, c, 1000);
}
// Id 11 gets the weaker base of 0.35 and any other id routed here 0.65, both scaled by the
// player's stats.
void DarkBuff(Particle& a, Character& c, Player* pl) {
  c.buffs.SetBuff(CB::CHAR_BUFF_DARK, CharStats::Scaled(a.flags == 11 ? 0.35f : 0.65f, 1, *pl));
}
// Clears no earlier farm of this id, unlike Satellite and Turret.
void Orbiters(Particle& a, Character& c, Player*) {
  c.buffs.AddMagBalance(2, false);
  Farm(a.loc + Vector2(0, -32), Vector2(), a.flags, c.ID);
}
void Satellite(Particle& a, Character& c, Player*) {
  c.buffs.AddMagBalance(-2, false);
  // Must come before the new farm is spawned: the new one has the same flags and owner and would
  // be cleared with the old.
  ClearFarm(a.flags, c.ID);
  Farm(a.loc + Vector2(0, -32), Vector2(), a.flags, c.ID);
}
void HighFarm(Particle& a, Character& c, Player*) {
  c.buffs.AddMagBalance(-2, false);
  Farm(a.loc + Vector2(0, -60), Vector2(), a.flags, c.ID);
}
void Turret(Particle& a, Character& c, Player*) {
  ClearFarm(a.flags, c.ID);
  c.buffs.AddMagBalance(2, false);
  // The ground is looked up from 30 px above the aura, and the farm is placed on it.
  Farm(Ground(a.loc + Vector2(0, -30)), Vector2(), a.flags, c.ID);
}
void PoisonBuff(Particle&, Character& c, Player* pl) {
  c.buffs.SetBuff(CB::CHAR_BUFF_POISON, CharStats::Scaled(0.35f, 1, *pl));
}
void VisionBuff(Particle&, Character& c, Player*) { c.buffs.SetBuff(CB::CHAR_BUFF_VISION, 60); }
// Three puffs leave one point 60 px above the caster at speeds 300, 600 and 900 the way it faces,
// so they spread into a line.
void PoisonGas(Particle&, Character& c, Player*) {
  const float s = c.face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  for (int k = 1; k <= 3; ++k)
    Spawn(PM::FORE_NORMAL, PC::POISON_BARF, c.loc + Vector2(0, -60), Vector2(s * static_cast<float>(k) * 300, 0), 1, 0,
          0, c.ID);
}
// The witch swarm: a fan of nine sorcery bolts with blood mist above.
void Swarm(Character& c) {
  Sound3D("darkzap", c.loc);
  for (int k = -4; k <= 4; ++k) {
    // The angles run from -1.2 to +1.2 radians around straight up, in steps of 0.3.
    const float a = static_cast<float>(k) * 0.3f - kPi / 2;
    const Vector2 at = c.loc + Dir(a) * 100;
    const Vector2 v = Dir(a) * 20;
    // Spawn takes no aux, so it is patched in afterwards, and the null check covers a full pool.
    if (Particle* b = Spawn(PM::FORE_NORMAL, PC::SORCEROR_BOLT, at, v, 1, 0, 0, c.ID)) b->aux = 1;
    Spawn(PM::FORE_SUB, PC::BLOOD_BUILD, at, v * 20, 0.65f, a, 0, c.ID);
    Spawn(PM::FORE_SUB, PC::BLOOD_BUILD, at, v * 100, 0.35f, a, 0, c.ID);
  }
}
void WitchSwarm(Particle&, Character& c, Player* pl) {
  // Monsters and other casters without a player reach this with null and take no debuff.
  if (pl) c.buffs.SetBuff(CB::CHAR_DEBUFF_BLOODIED, 10);
  Swarm(c);
}

// An id without a row does nothing, even though the cast has been paid for by the time the table
// is read.
constexpr MagicEffect kMagicEffects[] = {
    {Magic::FLAGS_STORM, true, PlayerStorm},      {Magic::FLAGS_GREAT_STORM, true, PlayerStorm},
    {Magic::FLAGS_BUFF_WEAPON, true, DarkBuff},   {Magic::FLAGS_GREAT_BUFF_WEAPON, true, DarkBuff},
    {Magic::FLAGS_ORBITERS, true, Orbiters},      {Magic::FLAGS_SATELLITE, true, Satellite},
    {Magic::FLAGS_GHOST_WING, true, HighFarm},    {Magic::FLAGS_TURRET, true, Turret},
    {Magic::FLAGS_POISON_BUFF, true, PoisonBuff}, {Magic::FLAGS_VISION_BUFF, true, VisionBuff},
    {Magic::FLAGS_POISON_GAS, true, PoisonGas},   {Magic::FLAGS_WITCH_SWARM, false, WitchSwarm},
    {Magic::FLAGS_HOVER_BLADE, true, HighFarm},
};

// Monsters' casts (any animation other than a chant or the special).
void MonsterStorm(Particle& a, Character& c) { Storm(a, c, 600); }
void MonsterStars(Particle& a, Character& c) { Farm(a.loc + Vector2(0, -32), Vector2(), a.flags, c.ID); }
void MonsterStarfall(Particle& a, Character& c) {
  const Character* t = TargetOf(c.ID);
  for (int k = 0; k < 3; ++k) {
    // The first star falls at the target's ground, or at the caster when there is no target. The
    // other two land at random within 500 px to either side of the caster.
    const Vector2 at = k == 0 ? (t ? Ground(t->loc) : c.loc) : Ground(c.loc + Vector2(Rf(-500, 500), 0));
    // Adds 0, 0.5 and 1 to the three lives, so the stars do not run in step.
    if (Particle* s = Spawn(PM::FORE_ADD, PC::STARFALL_FARM, at, Vector2(), 0, 0, Magic::FLAGS_STARS, c.ID))
      s->frame += 0.5f * static_cast<float>(k);
  }
  (void)a;
}
// Has no player argument, since these casts need neither player stats nor payment.
struct MonsterCast {
  int flags;
  void (*run)(Particle& aura, Character& caster);
};
constexpr MonsterCast kMonsterCasts[] = {
    {Magic::FLAGS_STORM, MonsterStorm},
    {Magic::FLAGS_WITCH_SWARM, [](Particle&, Character& c) { Swarm(c); }},
    {Magic::FLAGS_STARS, MonsterStars},
    {Magic::FLAGS_STARFALL, MonsterStarfall},
};

// The value is life left, not time passed: with a start of 2, a mark of 1.65 fires after 0.35 and
// the default of 1 halfway through. A mark at or above the starting life would not be crossed.
float ReleaseTime(int flags) {
  switch (flags) {
    case Magic::FLAGS_STORM:
    case Magic::FLAGS_GREAT_STORM:
      return 1.65f;
    case Magic::FLAGS_POISON_GAS:
      return 1.45f;
    case Magic::FLAGS_STARS:
      return 1.5f;
    default:
      return 1;
  }
}
// This id gives the aura twice the life, shakes the screen and grants its buff in the "special"
// animation instead of through the table.
constexpr int kSpecial = 7;

// Tints both the rings and the glow; an id without a case is white.
Color MagicColour(int flags) {
  switch (flags) {
    case 9:
    case 22:
    case 25:
      return Color(1.0f, 0.5f, 0.1f);
    case 10:
      return Color(0.1f, 0.5f, 1.0f);
    case 23:
      return Color(0.1f, 0.2f, 1.0f);
    case 26:
    case 27:
    case 39:
      return Color(0.1f, 1.0f, 0.1f);
    case 32:
      return Color(1.0f, 0.9f, 0.8f);
    case 40:
      return Color(1.0f, 0.0f, 1.0f);
    default:
      return Color(1.0f, 1.0f, 1.0f);
  }
}

// MAGIC_AURA: flags holds the incantation id and selects the life, colour, sparks, release mark
// and effect.
class MagicAura : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, flags == kSpecial ? 4.0f : 2.0f);
    // Ties the record to this very character, so that BoundOwner can later turn down a newcomer in
    // the same slot.
    BindOwner(p);
    const Character* c = BoundOwner(p);
    // Settled once at the start: a caster who leaves the ground later keeps the flat glow.
    p.grounded = c && c->state == Character::STATE_GROUND;
    // Placed at the caster at once, so that nothing shows at the world's
    // origin before the first update.
    if (c) p.loc = AuraSpot(*c);
  }
  void Update(Particle& p, float dt) override {
    Character* c = BoundOwner(p);
    if (!c) {  // the caster is gone, or its slot holds a newcomer
      p.exists = false;
      return;
    }
    // Tested before life is reduced, so the aura still follows in the step that crosses 1 and a
    // default release happens at the caster. Afterwards it stays where it is.
    if (p.frame > 1) p.loc = AuraSpot(*c);
    // Tick and Crossed compare life before and after the step, so the old value has to be kept.
    const float l0 = p.frame;
    p.frame -= dt;
    if (p.frame > 1 && Tick(l0, p.frame, 30)) {
      const bool body = p.flags == kSpecial || p.flags == 9 || p.flags == 22 || p.flags == 25;
      // C++ leaves the order in which arguments are evaluated open. Drawing into named values
      // first fixes the order in which the random numbers are used.
      const auto draw0 = Rf(0.1f, 1);
      const auto draw1 = Rv(-10, 10, -300, 0);
      const auto draw2 = Rv(-80, 80, -20, 0);
      // Owner -1 ties the sparks to no character; the body fires also drop the spell id.
      Spawn(PM::BACK_ADD, body ? PC::BODYFIRE : PC::SPELL_FIRE, p.loc + draw2, draw1, draw0, kPi / 2,
            body ? -1 : p.flags, -1);
      const auto draw3 = Rf(0.1f, 1);
      const auto draw4 = Rv(-10, 10, -300, 0);
      const auto draw5 = Rv(-80, 80, -20, 0);
      Spawn(PM::FORE_ADD, PC::SPELL_SMOKE, p.loc + draw5, draw4, draw3, 0, p.flags, -1);
    }
    if (p.flags == kSpecial) {
      QuakeManager::SetQuake(p.frame < 1.5f ? 0.5f : 0.1f, p.loc);
      // Leaving the animation ends the aura before the release test below, so an interrupted
      // special grants nothing.
      if (c->anim.animName != "special") {
        p.frame = -1;
        p.exists = false;
        return;
      }
    }
    if (Crossed(l0, p.frame, ReleaseTime(p.flags))) Release(p, *c);
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawAura(dc, p, kMagicRings, static_cast<int>(std::size(kMagicRings)), MagicColour(p.flags), 0);
  }

 private:
  // The caster's animation at this moment picks the route: the special, a paid chant, or for
  // anything else the unpaid table of monster casts.
  static void Release(Particle& p, Character& c) {
    const std::string& anim = c.anim.animName;
    if (anim == "special") {
      if (p.flags == kSpecial) c.buffs.SetBuff(CB::CHAR_BUFF_ALL, 10);
      return;
    }
    if (Chanting(c)) {
      if (!PayForCast(c, Magic::TYPE_ELEMENTAL_INCANTATION, p.flags, 0.65f, true)) return;
      Player* pl = c.GetPlayer();
      for (const MagicEffect& e : kMagicEffects)
        if (e.flags == p.flags && (pl || !e.playerOnly)) e.run(p, c, pl);
      return;
    }
    for (const MonsterCast& m : kMonsterCasts)
      if (m.flags == p.flags) m.run(p, c);
  }
};

// ---------------------------------------------------------------------------
// HEAL_AURA: prayers, one row per id.

struct PrayerCtx {
  // References into the running release, valid just for the duration of CastPrayer.
  Particle& aura;
  Character& caster;
  Player& player;
  Character* partner;  // the co-op partner within 300 px, or null
};
struct Prayer {
  int flags;
  void (*run)(PrayerCtx& x);
};

// A prayer's value scaled by the caster's wisdom.
float Wis(PrayerCtx& x, float v) { return CharStats::Scaled(v, Magic::SCALE_WISDOM, x.player); }

// Both characters are healed by the wisdom of the praying player. The partner gets its own hp
// figure but the same wound figure.
void Heals(PrayerCtx& x, int buff, float hp, float wound, float partnerHp) {
  DoHeal(x.caster, x.player, buff, hp, wound);
  if (x.partner) DoHeal(*x.partner, x.player, buff, partnerHp, wound);
}
void HolyCone(PrayerCtx& x) {
  Sound3D("holycone", x.aura.loc);
  QuakeManager::SetQuake(0.5f, x.aura.loc);
  // The cone stands on the ground under the caster, raised 10 px, while the sound and the quake
  // come from the aura. Two further pieces leave that point at 1500 to the left and right.
  const Vector2 g = Ground(x.caster.loc) + Vector2(0, -10);
  const int f = x.aura.flags, o = x.caster.ID;
  Spawn(PM::FORE_ADD, PC::HOLY_CONE_FARM, g, Vector2(), 0, 0, f, o);
  Spawn(PM::FORE_ADD, PC::HOLY_CONE_FARM_BIT, g, Vector2(-1500, 0), 0, 0, f, o);
  Spawn(PM::FORE_ADD, PC::HOLY_CONE_FARM_BIT, g, Vector2(1500, 0), 0, 0, f, o);
}
void Buff(PrayerCtx& x, int buff, float v) { x.caster.buffs.SetBuff(buff, v); }

// The revive: the partner lying in its dying time is raised at the
// caster's feet and its camera joins the caster's.
void Revive(PrayerCtx& x) {
  if (!PlayerMgr::HasCoopPlayer()) return;
  // Whichever of the pair is praying, this picks the other one.
  Player* other =
      x.player.ID == GameState::Program().coopPlayerIdx ? PlayerMgr::GetMainPlayer() : PlayerMgr::GetCoopPlayer();
  Character* oc = other && other != &x.player ? LiveChar(other->charIdx) : nullptr;
  // A partner whose dyingFrame is 1 or less is not raised, and the prayer then has no effect.
  if (!oc || oc->dyingFrame <= 1) return;
  PlayerMgr::RescuePartner(*oc, *other, x.caster.loc, x.player);
}

// Ids are shared with the magic table but can mean something else: FLAGS_STORM is a holy cone
// here. The bandage passes buff -1, so it mends wounds without starting a heal.
constexpr Prayer kPrayers[] = {
    {Magic::FLAGS_HEAL, [](PrayerCtx& x) { Heals(x, CB::CHAR_BUFF_FAST_HEAL, 100, 10, 50); }},
    {Magic::FLAGS_GREAT_HEAL, [](PrayerCtx& x) { Heals(x, CB::CHAR_BUFF_FAST_HEAL, 200, 20, 100); }},
    {Magic::FLAGS_REGENERATE, [](PrayerCtx& x) { Heals(x, CB::CHAR_BUFF_FAST_HEAL, 300, 50, 150); }},
    {Magic::FLAGS_STORM, HolyCone},
    {Magic::FLAGS_BUFF_WEAPON, [](PrayerCtx& x) { Buff(x, CB::CHAR_BUFF_HOLY, Wis(x, 0.25f)); }},
    {Magic::FLAGS_GREAT_BUFF_WEAPON, [](PrayerCtx& x) { Buff(x, CB::CHAR_BUFF_HOLY, Wis(x, 0.45f)); }},
    {Magic::FLAGS_LIGHT, [](PrayerCtx& x) { Buff(x, CB::CHAR_BUFF_LIGHT, 120); }},
    {Magic::FLAGS_HOLY_ORBITERS,
     [](PrayerCtx& x) { Farm(x.aura.loc + Vector2(0, -32), Vector2(), x.aura.flags, x.caster.ID); }},
    {Magic::FLAGS_BANDAGE, [](PrayerCtx& x) { Heals(x, -1, 0, 50, 0); }},
    {Magic::FLAGS_WILL_BUFF, [](PrayerCtx& x) { Buff(x, CB::CHAR_BUFF_WILL, 60 + Wis(x, 1)); }},
    {Magic::FLAGS_PHYS_PROTECT, [](PrayerCtx& x) { Buff(x, CB::CHAR_BUFF_PHYS_DEF, 60); }},
    {Magic::FLAGS_MAG_PROTECT, [](PrayerCtx& x) { Buff(x, CB::CHAR_BUFF_MAG_DEF, 60); }},
    {Magic::FLAGS_CLEANSE, [](PrayerCtx& x) { x.caster.buffs.Cleanse(false); }},
    {Magic::FLAGS_REVIVE, Revive},
    {Magic::FLAGS_HOVER_BLADE,
     [](PrayerCtx& x) {
       ClearFarm(x.aura.flags, x.caster.ID);
       Farm(x.aura.loc + Vector2(0, -60), Vector2(), x.aura.flags, x.caster.ID);
     }},
};
constexpr int kCoopBell = 91;

// HEAL_AURA: the same course as MagicAura, but following the caster longer, and with the bell as a
// second use.
class HealAura : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 2);
    p.aux = 0;
    BindOwner(p);
    const Character* c = BoundOwner(p);
    p.grounded = c && c->state == Character::STATE_GROUND;
    if (c) p.loc = Spot(*c);
  }
  void Update(Particle& p, float dt) override {
    Character* c = BoundOwner(p);
    if (!c) {
      p.exists = false;
      return;
    }
    // Following lasts until life 0.7, past both release marks, so a prayer always goes off beside
    // the caster.
    if (p.frame > 0.7f) p.loc = Spot(*c);
    const float l0 = p.frame;
    p.frame -= dt;
    if (p.frame > 1 && Tick(l0, p.frame, 30)) {
      const auto draw0 = Rf(-100, 0);
      const auto draw1 = Rv(-80, 80, -100, 0);
      Spawn(PM::BACK_ADD, PC::IVRENHOLD_BEAM, p.loc + draw1, Vector2(0, draw0), 1, kPi / 2, 0, -1);
      const auto draw2 = Rf(0.1f, 1);
      const auto draw3 = Rv(-10, 10, -300, 0);
      const auto draw4 = Rv(-80, 80, -20, 0);
      Spawn(PM::FORE_ADD, PC::PICKUP_SMOKE, p.loc + draw4, draw3, draw2, 0, -1, -1);
    }
    // Ids 9 and 10 take effect 0.35 after the start, the others after 1.
    const float release = p.flags == 9 || p.flags == 10 ? 1.65f : 1.0f;
    if (Crossed(l0, p.frame, release)) Release(p, *c);
    if (p.frame <= 0) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawAura(dc, p, kHealRings, static_cast<int>(std::size(kHealRings)), Color(1.0f, 0.8f, 0.5f), 0.05f);
  }

  // Every prayer works through the caster's player: a caster without one
  // (a monster) prays to no effect.
  static void CastPrayer(Particle& p, Character& caster, Player* player) {
    if (!player) return;
    // The partner's distance is measured once, before any effect runs.
    PrayerCtx x{p, caster, *player, Partner(p, *player)};
    for (const Prayer& r : kPrayers)
      if (r.flags == p.flags) r.run(x);
  }

 private:
  // Unlike AuraSpot, the 50 px offset applies whether or not the equipment is out.
  static Vector2 Spot(const Character& c) { return c.loc + Vector2((static_cast<float>(c.face) - 0.5f) * 100, 0); }
  // The other player of a co-op pair when its character is within 300 px of
  // the aura.
  static Character* Partner(const Particle& p, const Player& player) {
    if (!PlayerMgr::HasCoopPlayer()) return nullptr;
    const Player* other =
        player.ID == GameState::Program().coopPlayerIdx ? PlayerMgr::GetMainPlayer() : PlayerMgr::GetCoopPlayer();
    if (!other || other == &player) return nullptr;
    Character* oc = LiveChar(other->charIdx);
    // Measured from the aura rather than the caster, and exactly 300 px is already too far.
    return oc && Vector2::Distance(oc->loc, p.loc) < 300 ? oc : nullptr;
  }
  static void Release(Particle& p, Character& c) {
    Player* pl = c.GetPlayer();
    if (c.anim.animName == "bell") {
      // The bell works for the co-op player alone, and costs nothing.
      if (p.flags == kCoopBell && pl && PlayerMgr::HasCoopPlayer() && pl->ID == GameState::Program().coopPlayerIdx) {
        // The partner leaves with everything it had spawned, this aura too.
        ParticleManager::RemoveCharacterParticles(c.ID);
        c.exists = false;
        pl->charIdx = -1;
        pl->Deactivate();
        GameState::Program().coopPlayerIdx = -1;
        // Runs after the co-op index has been reset to -1, so the hook already finds the partner
        // gone. It may be unset.
        if (auto* setTargets = HireMenu::State().setCoopTargsHook) setTargets();
        p.exists = false;
      }
      return;
    }
    // The animation is tested first, so a caster knocked out of the chant pays nothing. The false
    // makes a prayer cheaper the heavier the load.
    if (!Chanting(c) || !PayForCast(c, Magic::TYPE_HOLY_INCANTATION, p.flags, 0.5f, false)) return;
    CastPrayer(p, c, pl);
  }
};

// ---------------------------------------------------------------------------
// Charge glows.

bool FireSpell(int id) { return id == 7 || id == 8 || id == 31 || id == 38; }

// MAGIC_BUILD: a spark of a spell being charged; flags is the spell id.
class MagicBuild : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, Rf(0.3f, 0.7f));
    p.rDir = Rf(-9, 9);
  }
  void Update(Particle& p, float dt) override {
    p.rotation += p.rDir * dt;
    // Fire sparks are pulled upwards by 200, by 300 more in the last 0.3 of life and by another
    // 300 while still moving down, 800 at most.
    if (FireSpell(p.flags)) {
      p.traj.Y -= 200 * dt;
      if (p.frame < 0.3f) p.traj.Y -= 300 * dt;
      // Sideways speed is braked just while above 10, so a slight drift remains.
      if (std::abs(p.traj.X) > 10) p.traj.X = MoveToward(p.traj.X, 0, 200 * dt);
      if (p.traj.Y > 0) p.traj.Y -= 300 * dt;
    }
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    const int id = p.flags;
    // An id in none of these groups draws no sprite but still gives light.
    if (id == 0 || id == 19 || id == 28)
      DrawCell(dc, p.loc, 56, p.size, 0, 1, 1, 1, p.frame * 0.5f);
    else if (id == 1 || id == 20)
      DrawCell(dc, p.loc, 56, p.size * 1.25f, 0, 1, 1, 1, p.frame * 0.5f);
    else if (FireSpell(id) || id == 29 || id == 30) {
      // The width narrows near the end without a jump: 1 at life 0.3, 0.75 at 0.25, and 0.5 from
      // 0.2 down.
      float w = 1;
      if (p.frame < 0.2f)
        w = 0.5f;
      else if (p.frame < 0.3f)
        w = 0.5f + (p.frame - 0.2f) * 5;
      DrawCell(dc, p.loc, 5, Vector2(w, 1) * p.size, p.frame * p.rotation, 1, 1, 1, p.frame * 2);
    }
    Light(0, p.loc, 0.05f, Depth() * p.frame * 4);
    Light(1, p.loc, 0.02f, Depth() * p.frame * 2);
  }
};

// BLOOD_BUILD: dark blood mist.
class BloodBuild : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, Rf(0.3f, 0.7f));
    // The cell is picked once and kept in aux, so the mist does not change shape while it lives.
    p.aux = Ri(145, 150);
    p.rDir = Rf(-2, 2);
  }
  void Update(Particle& p, float dt) override {
    TrimFrame(p, dt);
    p.rotation += p.rDir * dt;
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Drawn anew on each draw, so the size and the last colour channel flicker.
    const auto draw0 = Rf(0.5f, 1);
    const auto draw1 = Rf(1.8f, 2);
    DrawCell(dc, p.loc, p.aux, p.size * draw1, p.rotation, 0.5f, 1, draw0, p.frame * 10);
  }
};

// HEAL_GLOW: a red-cross sparkle.
class HealGlow : public BaseParticle {
 public:
  // The flags passed in are ignored: the field stores a randomly chosen cell instead. Sideways
  // speed is cut to a quarter and the upward speed is random.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int, int owner) override {
    const auto draw0 = Ri(1, 4);
    const auto draw1 = Rf(-100, 0);
    Start(p, loc, Vector2(traj.X * 0.25f, draw1), size, rotation, draw0, owner, 0.4f);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Rises from 0 to 0.2 at mid-life and falls again; times 5, the upright bar peaks at full
    // strength while the crossbar stays at a fifth of it.
    const float a = p.frame <= 0.2f ? p.frame : 0.4f - p.frame;
    DrawCell(dc, p.loc, p.flags, Vector2(0.1f, p.size), 0, 1, 0.2f, 0.2f, a * 5);
    DrawCell(dc, p.loc, p.flags, Vector2(0.1f, p.size * 0.5f), kPi / 2, 1, 0.2f, 0.2f, a);
  }
};

// BUILD_GLOW: a charge drawing sparks inwards; blue with aux 1.
class BuildGlow : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 3.15f);
    // Starts as the warm colour; a spawner that wants blue sets aux to 1 on the returned record.
    p.aux = 0;
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    // Sparks stop when 0.5 of life is left, which is a spark's own life, so they are gone when the
    // glow ends.
    if (!p.exists || p.frame <= 0.5f || !Tick(l0, p.frame, 60)) return;
    const float a = Rf(0, kTwoPi);
    const Vector2 v = Dir(a) * Rf(50, 600);
    // A spark starts at offset v with velocity -v, aimed at the centre. It carries the glow's slot
    // to steer by and takes over its colour.
    if (Particle* b = Spawn(PM::FORE_ADD, PC::BUILD_GLOW_BIT, p.loc + v, -v, 1, a, p.ID, -1)) b->aux = p.aux;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    // Fades in over the first 1 of life and out over the last 0.25, where the factor runs from 1
    // to 0.
    float a = std::min(3.15f - p.frame, 1.0f);
    if (p.frame < 0.25f) a *= p.frame * 4;
    if (p.aux == 1) {
      DrawCell(dc, p.loc, 0, 1, 0, 0.2f, 0.2f, 1, a);
      DrawCell(dc, p.loc, 0, 12, 0, 0.2f, 0.2f, 1, a);
    } else {
      DrawCell(dc, p.loc, 0, 12, 0, 1, 0.5f, 0.2f, a);
    }
  }
};

// BUILD_GLOW_BIT: a spark drawn towards its glow (flags: the glow's slot).
class BuildGlowBit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 0.5f);
    p.aux = 0;
  }
  void Update(Particle& p, float dt) override {
    const Particle* g = p.flags >= 0 ? At(PM::FORE_ADD, p.flags) : nullptr;
    // Slots are reused, so the type is checked as well before turning towards whatever is there.
    // Flags of -1 mean no glow, and the spark keeps its angle.
    if (g && g->exists && g->type == PC::BUILD_GLOW) p.rotation = Heading(g->loc - p.loc);
    Age(p, dt);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    if (p.aux == 1) {
      DrawCell(dc, p.loc, 0, Vector2(1, 0.1f), p.rotation, 0.2f, 0.2f, 1, p.frame * 3);
      return;
    }
    DrawCell(dc, p.loc, 0, Vector2(1, 0.1f), p.rotation, 1, 0.5f, 0.2f, p.frame * 2);
    // The light swells to 0.25 at mid-life and sinks back to 0. Blue sparks have returned by now
    // and give none.
    const float v = p.frame > 0.25f ? 0.5f - p.frame : p.frame;
    Light(0, p.loc, 0.1f, Depth() * v * 5);
  }
};

// BUILD_GLOW_BLAST: a charged orb that strikes on its way.
class BuildGlowBlast : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    Start(p, loc, traj, size, rotation, flags, owner, 3);
  }
  void Update(Particle& p, float dt) override {
    const float l0 = p.frame;
    Age(p, dt);
    if (!p.exists) return;
    if (Tick(l0, p.frame, 60)) {
      const auto draw0 = Rf(-0.1f, 0.1f);
      const auto draw1 = Rv(-60, 60, -60, 60);
      // Trail sparks get flags -1, so they keep the orb's angle, varied by up to 0.1 radians,
      // instead of seeking a glow.
      Spawn(PM::BACK_ADD, PC::BUILD_GLOW_BIT, p.loc, draw1, 1, p.rotation + draw0, -1, -1);
    }
    // Tested after the orb has been aged for this step; the first hit ends it.
    if (HitManager::CheckHit(p)) p.exists = false;
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    float a = std::min(3 - p.frame, 1.0f);
    if (p.frame < 1) a *= p.frame;
    DrawCell(dc, p.loc, 0, 1, p.rotation, 1, 0.5f, 0.2f, a);
    // A flash at launch: the scale falls from 0.1 x 120 + 1 = 13 at birth to 1 when life reaches
    // 2.9.
    if (p.frame > 2.9f) DrawCell(dc, p.loc, 0, (p.frame - 2.9f) * 120 + 1, 0, 1, 0.5f, 0.2f, 1);
    Light(0, p.loc, 0.25f, Depth() * 8);
  }
};

// One object serves all particles of its type, and the table keeps its address, so these must
// outlive the table's use.
MagicAura g_magicAura;
HealAura g_healAura;
MagicBuild g_magicBuild;
BloodBuild g_bloodBuild;
HealGlow g_healGlow;
BuildGlow g_buildGlow;
BuildGlowBit g_buildGlowBit;
BuildGlowBlast g_buildGlowBlast;

}  // namespace

void ClearFarm(int flag, int owner) {
  // Bounds the search of the pool; within it, type, flags and owner must all match, so other
  // casters' farms and other spells are left alone.
  const int n = ScanLimit(PM::FORE_ADD);
  for (int i = 0; i < n; ++i) {
    Particle* q = At(PM::FORE_ADD, i);
    if (q && q->exists && q->type == PC::AURA_FARM && q->flags == flag && q->owner == owner) q->exists = false;
  }
}

void DoHeal(Character& c, const Player& player, int buff, float hp, float wound) {
  // Here hp is the strength of the buff, not health given at once, and it is unused when buff is
  // -1.
  if (buff != -1) c.buffs.SetBuff(buff, CharStats::Scaled(hp, Magic::SCALE_WISDOM, player));
  // Wounds are reduced but not below zero: 6 of damage against a scaled 10 leaves 0. The player
  // supplies the wisdom and need not be the one healed.
  c.hpCapDmg = std::max(c.hpCapDmg - CharStats::Scaled(wound, Magic::SCALE_WISDOM, player), 0.0f);
}

// Stores plain pointers to the objects above; the table does not own them.
void RegisterAuras(ParticleCatalog::Table& t) {
  t[PC::MAGIC_AURA] = &g_magicAura;
  t[PC::HEAL_AURA] = &g_healAura;
  t[PC::MAGIC_BUILD] = &g_magicBuild;
  t[PC::BLOOD_BUILD] = &g_bloodBuild;
  t[PC::HEAL_GLOW] = &g_healGlow;
  t[PC::BUILD_GLOW] = &g_buildGlow;
  t[PC::BUILD_GLOW_BIT] = &g_buildGlowBit;
  t[PC::BUILD_GLOW_BLAST] = &g_buildGlowBlast;
}

}  // namespace fx
