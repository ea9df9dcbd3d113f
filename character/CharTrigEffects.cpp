// The cosmetic emitters of the trigger pass and the handlers of the trigger
// ids that are not attacks of the wielder. The emitters are paced by the
// owner's trigger clock: an emitter fires only on a pass whose clock advance
// crossed a 1/60 s step, so the effect does not depend on the frame rate.
#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/Trig.h"
#include "map/WaterLevel.h"
#include "character/CharMgr.h"
#include "character/CharTrigs.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "content/Part.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "particles/HitManager.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/math/MathHelper.h"
#include "player/Player.h"
#include "player/QuakeManager.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;

constexpr float kPi = MathHelper::Pi;

// Compares the 1/60 s slots the two clock readings fall in. Readings 0.030 and 0.034 give slots 1
// and 2, so the emitter fires; 0.034 and 0.049 both give 2, so it stays quiet. A long pass that
// spans several slots still fires once.
bool CrossedStep(float pDelta, float trigDelta) {
  return std::floor(pDelta * 60) != std::floor(trigDelta * 60);
}

float Angle(Vector2 v) { return std::atan2(v.Y, v.X); }
Vector2 FromAngle(float a) { return Vector2(std::cos(a), std::sin(a)); }
// A zero, infinite or NaN length yields the zero vector instead of a division, so a shot with no
// aim gets no speed from it.
Vector2 Unit(Vector2 v) {
  const float l = v.Length();
  return l > 0 && std::isfinite(l) ? Vector2(v.X / l, v.Y / l) : Vector2();
}
float R(float a, float b) { return Rand::GetRandomFloat(a, b); }
Vector2 RV(float x0, float x1, float y0, float y1) { return Rand::GetRandomVec2(x0, x1, y0, y1); }
// A random vector within -1..1 on both axes.
Vector2 RU() { return RV(-1, 1, -1, 1); }
// The direction of rotation r, y negated (screen y grows downward).
Vector2 Dir(float r) { return Vector2(std::cos(r), -std::sin(r)); }

// Resolves a pool and index to the live particle, or null when either is out of range. SetAux
// relies on this to ignore a negative index, so the result of an add can be handed on unchecked.
Particle* Slot(int pool, int idx) {
  if (pool < 0 || pool >= PM::TOTAL_LISTS || idx < 0) return nullptr;
  auto& list = PM::State().particleList[static_cast<size_t>(pool)].particle;
  return idx < static_cast<int>(list.size()) ? &list[static_cast<size_t>(idx)] : nullptr;
}
void SetAux(int pool, int idx, int aux) {
  if (Particle* p = Slot(pool, idx)) p->aux = aux;
}

// Accepts raw indexes such as targetIdx or grabbedBy: a negative one, one past the table, or one
// whose character no longer exists comes back as null. Callers need just the null test.
Character* CharAt(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  Character* ch = &CharMgr::State().character[idx];
  return ch->exists ? ch : nullptr;
}

// A character without a definition counts as no trap.
bool IsTrap(const Character& c) {
  const MonsterDef* k = c.GetDef();
  return k && (k->type == MonsterDef::TYPE_TRAP || k->type == MonsterDef::TYPE_DESTRUCTIBLE_TRAP);
}

// +1 toward the right of A, -1 toward the left.
float SideOf(Vector2 a) { return a.X >= 0 ? 1.0f : -1.0f; }
float Facing(const Character& c) { return c.face == Character::FACE_RIGHT ? 1.0f : -1.0f; }

// Ladder use is told from the animation name alone. A new ladder animation has to be added to this
// list, or MakeStep will refuse its steps when the state is not STATE_GROUND.
bool OnLadder(const Character& c) {
  const std::string& a = c.anim.animName;
  return a == "ladder" || a == "ladderup" || a == "ladderdown" || a == "ladderupon" || a == "ladderupoff" ||
         a == "ladderon";
}

}  // namespace

// --- emitters -------------------------------------------------------------------------

int CharTrigEffects::AddTrigParticle(Character* c, float pDelta, int pool, int type, Vector2 loc, Vector2 traj,
                                     float size) {
  // Returns -1 when this pass crossed no step, otherwise the result of the add, which SetAux can
  // take as it is.
  if (!c || !CrossedStep(pDelta, c->trigs.trigDelta)) return -1;
  return PM::AddParticle(pool, type, loc, traj, size, 0, 0, c->ID);
}

void CharTrigEffects::UpdateDreadHelm(Character* c, float pDelta, const TrigPoint& p, int flag) {
  if (!c || !CrossedStep(pDelta, c->trigs.trigDelta)) return;
  // One breath cycle lasts 2 s of the trigger clock, and the second half of it is silent. At clock
  // 3.2 the period is 1.6 and f is 0.6, so nothing is emitted.
  const float period = c->trigs.trigDelta / 2;
  const float f = period - std::floor(period);
  if (f >= 0.5f) return;
  // Strength rises over the first tenth of the cycle, holds at 1 until 0.4 and falls to 0 at 0.5;
  // both f = 0.05 and f = 0.45 give 0.5. It scales the speed of the breath, not its size.
  const float k = f < 0.1f ? 10 * f : f < 0.4f ? 1.0f : (0.5f - f) * 10;
  const Vector2 d = Dir(p.rot);
  if (flag == XSpriteFlags::CHAR_FLAGS_DREAD_HELM_1)
    PM::AddAdditiveParticle(PC::FACEBREATH, p.loc + d * R(-1, -0.5f), d * k * -5, 0.25f, 0, 0, c->ID);
  else
    PM::AddAdditiveParticle(PC::FACEBREATH, p.loc + d * R(-0.5f, 0), d * k * -0.1f, 0.25f, 0, 0, c->ID);
}

void CharTrigEffects::UpdateGlow(Character* c, float pDelta, const TrigPoint& p, int flag, float scale) {
  if (!c || !CrossedStep(pDelta, c->trigs.trigDelta)) return;
  Vector2 off(6, -10);  // along, across
  if (flag == XSpriteFlags::CHAR_FLAGS_WRAITH_EYE) off = Vector2(19, -26) * 0.5f;
  else if (flag == XSpriteFlags::CHAR_FLAGS_WRAITH_EYE_2) off = Vector2(19, -46) * 0.5f;
  // Across is derived from along, so a flipped part turns the offset by half a circle rather than
  // mirroring it. With rot 0 and scale 1 the default offset lands 6 right and 10 up, and when
  // flipped 6 left and 10 down, plus a jitter of up to 1.
  const Vector2 along = Dir(p.rot) * (p.flipped ? -1.0f : 1.0f);
  const Vector2 across(-along.Y, along.X);
  const Vector2 at = p.loc + along * (off.X * scale) + across * (off.Y * scale) + RU();
  PM::AddAdditiveParticle(PC::MAGIC_BUILD, at, Vector2(), 0.125f, 0, 1, c->ID);
}

void CharTrigEffects::UpdateWraithSmoke(Character* c, float pDelta, const TrigPoint& p) {
  if (!c || !CrossedStep(pDelta, c->trigs.trigDelta)) return;
  // Turns the part's direction a quarter circle, the way depending on the facing. With rot 0 and
  // facing right this is (0, -1), up on screen, so the negative factors below start the smoke a
  // little lower and let the wisp drift down.
  const Vector2 d = Dir(p.rot + (c->face == Character::FACE_LEFT ? -kPi / 2 : kPi / 2));
  PM::AddBackSubtractiveParticle(PC::WISP, p.loc + d * R(-1, -0.5f) + RV(-40, 40, -50, 50), d * R(-5, -1),
                                 R(0.25f, 1), 0, 0, c->ID);
  PM::AddSubtractiveParticle(PC::ASH, p.loc + d * R(-1, -0.5f) + RV(-40, 40, -50, 50), Vector2(), R(0.125f, 0.25f),
                             0, 0, c->ID);
}

// Picks a random point over the weapon's sprite and emits the particle of the buff there. It needs
// the sprite cell's size and pivot to know where the blade lies relative to the part's position.
void CharTrigEffects::UpdateMagicBuff(Character* c, float pDelta, const TrigPoint& p, int partIdx, int buff) {
  if (!c || !CrossedStep(pDelta, c->trigs.trigDelta)) return;
  const int cell = partIdx - Part::WEAP_IDX;
  // Parts numbered below WEAP_IDX are not weapon cells, and cells 32 to 35 are left without an
  // effect.
  if (cell < 0 || (cell >= 32 && cell <= 35)) return;
  const LootDef* weapon = c->equipment.GetMainWeapon();
  // The index is checked against the texture table before use; an absent sheet or cell also ends
  // the call, since no geometry can be read from it.
  if (!weapon || weapon->texIdx < 0 || weapon->texIdx >= static_cast<int>(Textures::State().tex.size())) return;
  const XTexture* sheet = Textures::State().tex[static_cast<size_t>(weapon->texIdx)].get();
  const XSprite* s = sheet ? sheet->GetSprite(cell) : nullptr;
  if (!s) return;
  // The cell's pivot measured from its rectangle's centre, in the part's frame.
  Vector2 o(s->origin.X - (s->srcRect.X + s->srcRect.Width / 2.0f),
            s->origin.Y - (s->srcRect.Y + s->srcRect.Height / 2.0f));
  // A flipped part is mirrored along its length, so just the lengthwise offset changes sign.
  if (p.flipped) o.X = -o.X;
  const Vector2 along = Dir(p.rot);
  const Vector2 across(-along.Y, along.X);
  Vector2 at;
  // For cell 0 of these two long weapons the effect sits near the far end instead of over the
  // whole sprite. A pivot left of the centre (o.X below 0) means the far end lies along the
  // positive direction. A halberd gets 140 to 160 units out, a greataxe 120 to 160.
  if (cell == 0 && (weapon->type == LootDef::WEAP_TYPE_HALBERD || weapon->type == LootDef::WEAP_TYPE_GREATAXE)) {
    const float lo = weapon->type == LootDef::WEAP_TYPE_HALBERD ? 140.0f : 120.0f;
    at = p.loc + along * (R(lo, 160) * (o.X < 0 ? 1.0f : -1.0f)) + across * R(0, 70);
  } else {
    // The pivot sits at p.loc and the sprite's centre at minus o from it. Factor 0 gives the
    // pivot, 1 the centre and 1.25 a point a quarter further on. Both axes roll on their own, so
    // the points fill a rectangle rather than a line.
    at = p.loc - along * (o.X * R(0, 1.25f)) - across * (o.Y * R(0, 1.25f));
  }
  // Buffs outside 8 to 13 emit nothing. 11 and 13 go through the subtractive call, the others
  // through the additive one. Sizes for 12 and 13 end at 0.0125, a tenth of the limit for 9 to 11.
  switch (buff) {
    case 8: PM::AddAdditiveParticle(PC::FIRE, at, Vector2(0, R(-100, 0)), R(0, 0.25f), 0, 0, c->ID); break;
    case 9: PM::AddAdditiveParticle(PC::ELEMENTAL_DECAY, at, RV(-50, 50, -50, 50), R(0, 0.125f), 0, 2, c->ID); break;
    case 10: PM::AddAdditiveParticle(PC::FACEBREATH, at, RV(-50, 50, -50, 50), R(0, 0.125f), 0, -1, c->ID); break;
    case 11: PM::AddSubtractiveParticle(PC::POISON, at, RV(-50, 50, -50, 50), R(0, 0.125f), 0, -1, c->ID); break;
    case 12:
      PM::AddAdditiveParticle(PC::ELEMENTAL_DECAY, at, RV(-50, 50, -50, 50), R(0, 0.025f) / 2, 0, 5, c->ID);
      break;
    case 13:
      PM::AddSubtractiveParticle(PC::ELEMENTAL_DECAY, at, RV(-50, 50, -50, 50), R(0, 0.025f) / 2, 0, 6, c->ID);
      break;
    default: break;
  }
}

// --- footsteps ---------------------------------------------------------------------------

void CharTrigEffects::MakeStep(Character* c) {
  if (c) MakeStep(c, c->loc);
}

void CharTrigEffects::MakeStep(Character* c, Vector2 loc) {
  // Refuses the step in the air, before any sound or dust is made; a ladder counts as footing.
  if (!c || (c->state != Character::STATE_GROUND && !OnLadder(*c))) return;
  // Depth is judged from the character's own position, while the splash takes its x from the step
  // point. With the water level at 1000 the feet must be below 1040 to splash; a level of -1 or
  // less switches the test off.
  const float feet = c->loc.Y;
  if (WaterLevel::State().waterLev > -1 && feet > WaterLevel::State().waterLev + 40) {
    Sound::Play3DSound("splish", loc, 0);
    PM::AddAdditiveParticle(PC::WATER_SPLASH, Vector2(loc.X, feet - 8), Vector2(), 0.5f, 0, 0, c->ID);
    for (int i = 0; i < 3; ++i)
      PM::AddAdditiveParticle(PC::WATER_SPLASH_BIT, Vector2(loc.X, feet - 8), Vector2(0, R(-300, -50)), 0.2f, 0, 0,
                              -1);
  }
  const MonsterDef* kind = c->GetDef();
  // These two step sounds mark heavy walkers: three wide puffs replace the single small one, and
  // the ground may shake.
  if (kind && (kind->stepSnd == "giantstep" || kind->stepSnd == "mgiantstep")) {
    for (int i = 0; i < 3; ++i)
      PM::AddNormalParticle(PC::DUST, loc, RV(-180, 180, -50, 50), R(0.35f, 1), 0, 0, c->ID);
    // Compares squared distances to spare the root; the limit is about 2236 units from the scroll
    // position, so far-off giants do not shake the view.
    if ((c->loc - ScrollManager::State().scroll).LengthSquared() < 5000000.0f) QuakeManager::SetQuake(0.1f, c->loc);
  } else {
    PM::AddNormalParticle(PC::DUST, loc, RV(-50, 50, -50, 50), R(0.35f, 0.5f), 0, 0, c->ID);
  }
  // Runs for dry, wet and heavy steps alike, so a splash is heard on top of the normal step sound.
  c->stats.PlayStep();
}

// --- the trigger catalogue -----------------------------------------------------------------

void CharTrigEffects::Smash(Character* c, const TrigPoint& p) {
  // Builds a ground smash from three layers: the sound, the dust at the point of impact, and for
  // some ids a farm particle sent along the ground. Ids 58 and 59 stop after the dust.
  const int t = p.t;
  const int id = c->ID;
  const float side = SideOf(p.aim);
  if (t == 58) Sound::Play3DSound("crash", p.loc, 0);
  else if (t == 59) Sound::Play3DSound("crashbig", p.loc, 0);
  else {
    Sound::Play3DSound("crashbig", p.loc, 0);
    Sound::Play3DSound("giantstep", p.loc, 0);
  }
  // Id 59 gives its dust the owner -1 instead of the character.
  const int dustOwner = t == 59 ? -1 : id;
  for (int i = 0; i < 5; ++i)
    PM::AddNormalParticle(PC::SMASH_DUST, p.loc, RV(-10, 10, -500, 0), R(1, 2), 0, 0, dustOwner);
  const float dustSize = t == 58 ? 0.125f : 0.25f;
  // Id 229 throws dust to both sides and shakes the ground. The other ids send one puff the way
  // the character faces, whereas the one-sided farms below follow the sign of the aim, so the two
  // can differ.
  if (t == 229) {
    PM::AddNormalParticle(PC::DUST_FARM, p.loc, Vector2(800, 0), dustSize, 0, 0, id);
    PM::AddNormalParticle(PC::DUST_FARM, p.loc, Vector2(-800, 0), dustSize, 0, 0, id);
    QuakeManager::SetQuake(1, p.loc);
  } else {
    PM::AddNormalParticle(PC::DUST_FARM, p.loc, Vector2(800 * Facing(*c), 0), dustSize, 0, 0, dustOwner);
  }
  // With both set, a pair leaves in opposite directions and the aim plays no part; otherwise one
  // particle leaves on the aimed side at the given speed.
  auto farm = [&](int type, float speed, bool both) {
    if (both) {
      PM::AddNormalParticle(type, p.loc, Vector2(speed, 0), 1, 0, 0, id);
      PM::AddNormalParticle(type, p.loc, Vector2(-speed, 0), 1, 0, 0, id);
    } else {
      PM::AddNormalParticle(type, p.loc, Vector2(speed * side, 0), 1, 0, 0, id);
    }
  };
  switch (t) {
    case 15: farm(PC::MEGA_SMASH_FARM, 1000, false); break;
    case 243: farm(PC::MEGA_SMASH_FARM, 1000, true); break;
    case 229: farm(PC::MEGA_SMASH_FARM_TALL, 1000, true); break;
    case 183: farm(PC::MEGA_SMASH_FARM_FAST, 1000, false); break;
    case 89: farm(PC::TAIL_SMASH_FARM, 2000, false); break;
    case 87: farm(PC::MEGA_SMASH_FARM_SHORT, 1000, true); break;
    default: break;
  }
}

void CharTrigEffects::Bolt(Character* c, const TrigPoint& p) {
  const int id = c->ID;
  const Vector2 a = p.aim;
  // All bolts share one particle type and are told apart by aux, which is written into the slot
  // after the add. The pool passed to SetAux must be the one the particle went into, or another
  // particle would be changed.
  auto bolt = [&](int pool, Vector2 v, int aux) {
    SetAux(pool, PM::AddParticle(pool, PC::SORCEROR_BOLT, p.loc, v, 1, 0, 0, id), aux);
  };
  switch (p.t) {
    case 85: bolt(PM::FORE_ADD, Vector2(500 * SideOf(a), 0), 0); break;
    case 169: bolt(PM::FORE_ADD, Vector2(500 * SideOf(a), 0), 5); break;
    case 152:
      // The factor i - 1 runs through -1, 0 and 1, so the bolts leave at -0.2, 0 and 0.2 rad from
      // the aim angle.
      for (int i = 0; i < 3; ++i) bolt(PM::FORE_ADD, FromAngle(Angle(a) + (i - 1) * 0.2f), 3);
      break;
    case 121:
      // Ten bolts share one sideways speed and differ in vertical speed by steps of 400, from
      // -1600 to 2000, which opens them into a wall.
      for (int i = -4; i <= 5; ++i) bolt(PM::FORE_NORMAL, Vector2(500 * SideOf(a), 400.0f * i), 1);
      break;
    case 122:
      Sound::Play3DSound("darkspray", p.loc, 0);
      // The aim has y pointing up, so it is flipped for the screen; the jitter of up to 10 keeps a
      // stream of these bolts from forming a single line.
      bolt(PM::FORE_ADD, a * Vector2(1, -1) + Vector2(0, R(-10, 10)), 4);
      break;
    case 188:
      // The base angles are 45 degrees apart, about 0.785 rad, and each bolt adds its own roll of
      // up to 1 rad. The ring is therefore uneven, and neighbours may even swap places.
      for (int i = 0; i < 8; ++i) bolt(PM::FORE_ADD, FromAngle(i / 8.0f * 2 * kPi + R(0, 1)) * 1000, 7);
      break;
    case 182: {
      // The plain aim is the fallback. A target that is no trap replaces it when it lies on the
      // side the character faces, aimed 60 units above its position. The vector is not normalised,
      // so a farther target gets a faster bolt.
      Vector2 v = a * Vector2(1, -1);
      if (const Character* tgt = CharAt(c->charAI.targetIdx); tgt && !IsTrap(*tgt)) {
        const Vector2 above = tgt->loc - Vector2(0, 60);
        if ((above.X - p.loc.X) * Facing(*c) > 0) v = above - p.loc;
      }
      bolt(PM::FORE_ADD, v, 6);
      break;
    }
    default: break;
  }
}

void CharTrigEffects::BuildUp(Character* c, const TrigPoint& p) {
  const int t = p.t;
  const Vector2 a = p.aim;
  switch (t) {
    case 84: case 168: case 120: case 181: {
      // Measures how far the character is dissolved by a warp, 0 when none runs; warping in takes
      // precedence over warping out. It widens the cloud: at 0.5 the trails start within 30 units
      // sideways and 50 up or down.
      float w = 0;
      if (c->update.warpInFrame > 0) w = c->update.warpInFrame;
      else if (c->update.warpOutFrame > 0) w = 1 - c->update.warpOutFrame;
      for (int i = 0; i < 3; ++i) {
        // One trail goes behind and two in front, so the glow wraps around the hand point.
        const int pool = i == 0 ? PM::BACK_ADD : PM::FORE_ADD;
        const Vector2 at = p.loc + RV(-60 * w, 60 * w, -100 * w, 100 * w);
        const Vector2 v = RV(-5, 5, -5, 5) + Vector2(0, R(-50 * w, 50 * w));
        const int s = PM::AddParticle(pool, PC::SORCEROR_TRAIL, at, v, R(0.125f, 0.7f), 0, 0, c->ID);
        // Aux gives the trail the same number as the bolt it announces: 168 and bolt 169 use 5,
        // 120 and 121 use 1, 181 and 182 use 6. Id 84 sets none, and its bolt 85 uses 0.
        if (t == 168) SetAux(pool, s, 5);
        else if (t == 120) SetAux(pool, s, 1);
        else if (t == 181) SetAux(pool, s, 6);
        // Tied to the first of the three turns, so a pass adds one puff of smoke at most, and none
        // during a warp.
        if (i == 0 && w == 0)
          PM::AddBackRefractParticle(PC::REFRACT_SMOKE, p.loc, RV(-80, 80, -200, 0), R(0.125f, 0.5f), 0, 0, -1);
      }
      break;
    }
    case 114:
      // The horizontal aim doubles as the strength of the charge. An aim of 20 gives size 0.9 here
      // and 0.8 for id 156, whose size has no base amount and shrinks to 0 with the aim.
      PM::AddAdditiveParticle(PC::MAGIC_BUILD, p.loc, RU() * 10 * a.X * 0.8f, std::fabs(a.X) * 0.02f + 0.5f, 0, 0,
                              -1);
      break;
    case 156:
      PM::AddAdditiveParticle(PC::MAGIC_BUILD, p.loc, RU() * 10 * a.X * 0.5f, std::fabs(a.X) * 0.04f, 0, 7, -1);
      break;
    case 35: {
      // The equipment slot is one above the last attack index. The range test also turns away an
      // index of -1, which would give slot 0.
      const int slot = c->update.lastAttackIdx + 1;
      const LootCatalog* loot = Loaded::State().lootCatalog;
      if (!loot || slot < 1 || slot >= CharEquipment::LOADOUT_ITEMS) break;
      const EquippedLoot& e = c->equipment.Slot(slot);
      // A catalogue index has meaning just within its category, so anything but magic in the slot
      // counts as no spell. Spell types other than 0 and 2 show no build-up.
      const LootDef* spell = e.category == LootCatalog::CATEGORY_MAGIC
                                 ? loot->GetLootDef(LootCatalog::CATEGORY_MAGIC, e.catalogIdx)
                                 : nullptr;
      if (!spell) break;
      if (spell->type == 0)
        PM::AddAdditiveParticle(PC::MAGIC_BUILD, p.loc, RU() * 10 * a.X * 0.8f, std::fabs(a.X) * 0.02f, 0,
                                spell->flags, -1);
      else if (spell->type == 2)
        PM::AddSubtractiveParticle(PC::BLOOD_BUILD, p.loc, RU() * 10, std::fabs(a.X) * 0.02f, R(0, 2 * kPi),
                                   spell->flags, -1);
      break;
    }
    case 192: {
      const Vector2 along = Dir(p.rot) * (p.flipped ? -1.0f : 1.0f);
      const Vector2 across(-along.Y, along.X);
      // Places three sparks in a row square to the part, 60 units apart, each pushed up to 100
      // units along it. Id 193 in Aura lays its zaps out in the same row.
      for (int i = -1; i <= 1; ++i)
        PM::AddAdditiveParticle(PC::BLUEZAP_BUILD, p.loc + across * (60.0f * i) + along * R(0, 100), RU() * 10,
                                std::fabs(p.size.X) * 0.6f, 0, 0, -1);
      break;
    }
    case 107: case 151: {
      // The build-up keeps reusing one glow: a live one found in the pool is moved to the new
      // point and the call ends there. Without this search each firing would stack another glow on
      // top. Aux is set at creation and is not touched by the move.
      auto& list = PM::State().particleList[PM::FORE_ADD];
      for (Particle& g : list.particle)
        if (g.exists && g.type == PC::BUILD_GLOW) {
          g.loc = p.loc;
          return;
        }
      const int s = PM::AddAdditiveParticle(PC::BUILD_GLOW, p.loc, Vector2(), 1, 0, -1, c->ID);
      if (t == 151) SetAux(PM::FORE_ADD, s, 1);
      break;
    }
    case 154:
      // The point's width acts as a switch: at zero or below the animation shows nothing here.
      if (p.size.X > 0) {
        PM::AddSubtractiveParticle(PC::ELEMENTAL_DECAY, p.loc, a, std::fabs(a.X) * 0.02f, 0, 6, -1);
        PM::AddSubtractiveParticle(PC::ELEMENTAL_BIT, p.loc, a, std::fabs(a.X) * 0.02f, 0, 6, -1);
      }
      break;
    case 77:
      for (int i = 0; i < 2; ++i) PM::AddAdditiveParticle(PC::NOVA_SOURCE, p.loc, Vector2(), 1, 0, 0, c->ID);
      // The decay rises from a random spot within 200 units to either side of the character, not
      // from the trigger point.
      PM::AddAdditiveParticle(PC::ELEMENTAL_DECAY, c->loc + Vector2(R(-200, 200), 0), Vector2(0, R(-300, 0)), 1, 0, 2,
                              -1);
      QuakeManager::SetQuake(0.1f, p.loc);
      break;
    case 242:
      PM::AddAdditiveParticle(PC::PICKUP_SMOKE, p.loc, Vector2(0, R(0, 10)), R(0, 0.1f), 0, 0, -1);
      PM::AddSubtractiveParticle(PC::POISON, p.loc, Vector2(0, R(-60, 0)), R(0, 0.1f), 0, 0, -1);
      break;
    case 175: {
      // The map's clock sways the smoke in a slow ellipse. At 0 the velocity is (30, -300) before
      // jitter; over a full turn x runs from -10 to 30 and y from -350 to -250. Without a map the
      // clock stands at 0.
      const float m = MapMgr::Content().map ? MapMgr::Content().map->delta : 0.0f;
      const Vector2 v = Vector2(10 + 20 * std::cos(2 * m), -300 + 50 * std::sin(2 * m)) + RV(-20, 20, -40, 40);
      PM::AddBackSubtractiveParticle(PC::CANDLE, p.loc, v, R(0.05f, 0.1f), 0, 0, -1);
      break;
    }
    default: break;
  }
}

// Expects u as a unit vector in screen direction, as Shot prepares it. Players throw straight
// along it at 1000. Other characters ask for an arc to a point 30 to 40 units above the target,
// and fall back to the straight throw when there is no target or either part of the arc comes back
// as 0.
Vector2 CharTrigEffects::LobAt(Character* c, const TrigPoint& p, Vector2 u) {
  Vector2 v = u * 1000;
  if (c->playerIdx < 0) {
    if (const Character* tgt = CharAt(c->charAI.targetIdx)) {
      const Vector2 lob = Trig::GetLobVec(p.loc, tgt->loc + RV(-5, 5, -30, -40), 15, 80, 2500, -1300);
      if (lob.X != 0 && lob.Y != 0) v = lob;
    }
  }
  return v;
}

void CharTrigEffects::Shot(Character* c, const TrigPoint& p) {
  const int id = c->ID;
  const Vector2 a = p.aim;
  // Most shots use u, the aim as a unit vector with y turned to the screen's direction. Cases that
  // use the raw aim instead let its length set the speed and flip y themselves where they need it.
  Vector2 u = Unit(a);
  u.Y = -u.Y;
  switch (p.t) {
    case 157: {
      Sound::Play3DSound("flame", p.loc, 0);
      Vector2 aim = u;
      const Character* tgt = CharAt(c->charAI.targetIdx);
      // Characters that are neither players nor traps turn the fan toward their target, measured
      // from the body rather than the trigger point. An upside-down target is aimed at 60 units
      // lower on screen. GetValidProjTraj gets both the animated and the wanted direction to
      // settle on one.
      if (c->playerIdx < 0 && tgt && !IsTrap(*c)) {
        Vector2 to = tgt->loc;
        if (tgt->IsUpsideDown()) to.Y += 60;
        aim = CharTrigs::GetValidProjTraj(u, Unit(to - c->loc));
      }
      // Three flames leave at -0.4, 0 and 0.4 rad from the aim, about 23 degrees apart, at speed
      // 800. Id 159 uses the same fan at twice the speed and without seeking a target.
      for (float d : {-0.4f, 0.0f, 0.4f})
        PM::AddAdditiveParticle(PC::MAGIC_SPELL, p.loc, FromAngle(Angle(aim) + d) * 800, 1, p.rot, 8, id);
      break;
    }
    case 159: {
      QuakeManager::SetQuake(0.5f, p.loc);
      const float up = Angle(a * Vector2(1, -1));
      for (float d : {-0.4f, 0.0f, 0.4f})
        PM::AddAdditiveParticle(PC::MAGIC_SPELL, p.loc, FromAngle(up + d) * 1600, 1, p.rot, 9, id);
      break;
    }
    case 115:
      for (int i = 1; i <= 3; ++i) {
        // The added downward part grows with i while the length is reset to 1000, so the shots get
        // steeper. An aim of (10, 0) gives angles of about 39, 58 and 67 degrees below level. A
        // trap drops the vertical part afterwards, which leaves three level shots at about 781,
        // 530 and 385.
        Vector2 v = Unit(a * 500 + Vector2(0, 4000.0f * i)) * 1000;
        if (IsTrap(*c)) v.Y = 0;
        PM::AddAdditiveParticle(PC::MAGIC_SPELL, p.loc, v, 1, 0, 0, id);
      }
      break;
    case 116: PM::AddAdditiveParticle(PC::MAGIC_SPELL, p.loc, Vector2(a.X * 30, 0), 1, 0, 19, id); break;
    case 232: PM::AddAdditiveParticle(PC::MAGIC_SPELL, p.loc, u * 800, 1, p.rot, 41, id); break;
    case 204:
      Sound::Play3DSound("flame", p.loc, 0);
      PM::AddAdditiveParticle(PC::SPELL_WORD_FARM, p.loc, u * 100, 1, 0, 0, id);
      break;
    case 82: PM::AddNormalParticle(PC::AXE_LOB, p.loc, LobAt(c, p, u), 1, p.rot, 69, id); break;
    case 178: PM::AddNormalParticle(PC::AXE_LOB, p.loc, LobAt(c, p, u), 1, p.rot, 143, id); break;
    case 231: PM::AddNormalParticle(PC::BLOOD_POT, p.loc, LobAt(c, p, u), 1, p.rot, 69, id); break;
    case 162: PM::AddNormalParticle(PC::EGG, p.loc, u * 1000, 1, 0, 162, id); break;
    case 119: {
      Vector2 v = u * 1000;
      // Non-players aim from their body at a random point up to 100 units above the target and
      // throw at 1200; players, or anyone without a target, throw at 1000 along the aim.
      if (c->playerIdx < 0)
        if (const Character* tgt = CharAt(c->charAI.targetIdx))
          v = Unit(tgt->loc + RV(-10, 10, -100, 0) - c->loc) * 1200;
      PM::AddNormalParticle(PC::DAGGER, p.loc, v, 1, 0, 62, id);
      break;
    }
    case 95: case 217: {
      // The upward push is part of the vector that gets scaled by 1, 1.6 and 2.2, so the pots fly
      // on the same line at different speeds. A level aim to the right gives (500, -200), (800,
      // -320) and (1100, -440).
      const Vector2 v = u * 500 - Vector2(0, 200);
      for (int i = 0; i < 3; ++i)
        SetAux(PM::FORE_NORMAL, PM::AddNormalParticle(PC::POTS_FIRE, p.loc, v * (1 + 0.6f * i), 1, 0, 0, id),
               p.t == 95 ? 0 : 1);
      break;
    }
    case 96: PM::AddNormalParticle(PC::POTS_POISON, p.loc, u * 500 - Vector2(0, 400), 1, 0, 0, id); break;
    case 97: PM::AddNormalParticle(PC::POTS_AUX, p.loc, u * 500, 1, 0, 0, id); break;
    case 143:
      // The two axes are scaled by separate rolls, so the direction scatters as well as the speed.
      PM::AddAdditiveParticle(PC::LAVA_BARF, p.loc, a * Vector2(1, -1) * 40 * Vector2(R(0.7f, 1.1f), R(0.7f, 1.1f)), 1,
                              0, 0, id);
      break;
    case 81: PM::AddNormalParticle(PC::POISON_BARF, p.loc, a * Vector2(1, -1) * 15, 1, 0, 0, id); break;
    case 236: PM::AddNormalParticle(PC::TORTURE_SMASH, p.loc, Vector2(1000 * SideOf(a), 0), 1, 0, 0, id); break;
    case 104: PM::AddNormalParticle(PC::HOOK, p.loc, Vector2(300 * Facing(*c), -1200), 1, 0, 0, id); break;
    case 177: PM::AddNormalParticle(PC::BOULDER, p.loc, Vector2(300 * Facing(*c), -10), 1, p.rot, c->face, id); break;
    case 108: {
      // Rolled once for all five, so the fan tilts as a whole and keeps its spacing. It is centred
      // on straight down and reaches 1.2 rad to either side in steps of 0.6; the same angle also
      // turns the sprite.
      const float j = R(-0.1f, 0.1f);
      for (int i = 0; i < 5; ++i) {
        const float ang = kPi / 2 + (i - 2) * 0.6f + j;
        PM::AddAdditiveParticle(PC::BUILD_GLOW_BLAST, p.loc, FromAngle(ang) * 1600, 1, ang, -1, id);
      }
      break;
    }
    case 111:
      BlunderBlast(p.loc, a * Vector2(1, -1), id);
      PM::AddAdditiveParticle(PC::BLUNDER_RAIN_FARM, p.loc, Vector2(), 1, 0, 0, id);
      break;
    default: break;
  }
}

// Expects dir with y already flipped to the screen. It is not normalised: a longer aim makes the
// blast faster and, against the fixed scatter of up to 500 per axis, also tighter.
void CharTrigEffects::BlunderBlast(Vector2 at, Vector2 dir, int owner) {
  Sound::Play3DSound("blunder", at, 0);
  QuakeManager::SetQuake(0.5f, at);
  for (int i = 0; i < 5; ++i) {
    const Vector2 v = dir * 100 + RU() * 500;
    PM::AddAdditiveParticle(PC::BLUNDER_SHOT, at, v, 1, Angle(v), 0, owner);
  }
  for (int i = 0; i < 15; ++i) {
    // Flashes take half the push of the shots under the same scatter, so they trail behind in a
    // looser cloud. Each sprite is turned to its own velocity.
    const Vector2 v = dir * 50 + RU() * 500;
    const Vector2 spot = at + Vector2(R(-50, 50), 0);
    const float size = R(0.5f, 1.2f);
    PM::AddAdditiveParticle(PC::MUZZLE_FLASH, spot, v, size, Angle(v), 0, owner);
  }
}

void CharTrigEffects::Aura(Character* c, const TrigPoint& p) {
  const int id = c->ID;
  const int t = p.t;
  const Vector2 a = p.aim;
  switch (t) {
    case 158: PM::AddBackAdditiveParticle(PC::MAGIC_AURA, p.loc, Vector2(), 1, 0, 9, id); break;
    case 233: PM::AddBackAdditiveParticle(PC::MAGIC_AURA, p.loc, Vector2(), 1, 0, 40, id); break;
    case 238: PM::AddBackAdditiveParticle(PC::MAGIC_AURA, p.loc, Vector2(), 1, 0, 43, id); break;
    case 239: PM::AddBackAdditiveParticle(PC::MAGIC_AURA, p.loc, Vector2(), 1, 0, 44, id); break;
    case 195: PM::AddBackAdditiveParticle(PC::NIGHTMARESCREAM_FARM, p.loc, Vector2(), 1, 0, 0, id); break;
    case 197: PM::AddAdditiveParticle(PC::NAME_VOID_FARM, p.loc, Vector2(), 1, 0, c->face, -1); break;
    case 196: {
      const Character* tgt = CharAt(c->charAI.targetIdx);
      // The blade appears 300 units above the target, or at the trigger point when there is none.
      PM::AddNormalParticle(PC::NAMEBLADE, tgt ? tgt->loc - Vector2(0, 300) : p.loc, Vector2(), 1, 0, c->face, id);
      break;
    }
    case 203: PM::AddBackNormalParticle(PC::CLOAK_BLADE_FARM, p.loc, Vector2(), 1, 0, 0, id); break;
    case 176: PM::AddNormalParticle(PC::PRIEST_TRAP_FARM, p.loc, Vector2(), 1, 0, 176, id); break;
    case 185: PM::AddNormalParticle(PC::GAS_BLAST_FARM, p.loc, Vector2(), 1, 0, 0, id); break;
    case 80: PM::AddNormalParticle(PC::SWORD_RUNE_CIRCLE, p.loc, Vector2(), 1, 0, c->face, id); break;
    case 93: case 94:
      for (int f = 0; f < 4; ++f) {
        // The four scythes are numbered 0 to 3 by f. For id 94 the velocity argument carries the
        // starting point instead, and aux 2 marks that kind apart from id 93.
        const int s = PM::AddAdditiveParticle(PC::SCYTHE, p.loc, t == 94 ? p.loc : Vector2(), 1, 0, f, id);
        if (t == 94) SetAux(PM::FORE_ADD, s, 2);
      }
      break;
    case 160:
      QuakeManager::SetQuake(0.5f, p.loc);
      // The row is centred 300 units ahead but reaches 800 to either side, so some blades start
      // behind the character. Each is turned up to 1 rad from a quarter turn.
      for (int i = 0; i < 8; ++i)
        PM::AddAdditiveParticle(PC::FLAME_BLADE_TRAP, p.loc + Vector2(300 * Facing(*c), 0) + RV(-800, 800, -100, -10),
                                Vector2(), 1, kPi / 2 + R(-1, 1), 0, id);
      break;
    case 170:
      PM::AddSubtractiveParticle(PC::DESECRATION_GLOW, p.loc, Vector2(), 1, 0, 0, id);
      // Speeds stay between 500 and 600 while directions cover the full circle, so the bits spread
      // as a ring rather than a filled disc.
      for (int i = 0; i < 32; ++i)
        PM::AddSubtractiveParticle(PC::DESECRATION_BIT, p.loc, FromAngle(R(0, 2 * kPi)) * R(500, 600), 1, 0, 0, id);
      break;
    case 194: {
      // Without a target the nova goes diagonally down and forward; with one it flies straight at
      // it at speed 500.
      Vector2 v(500 * Facing(*c), 500);
      if (const Character* tgt = CharAt(c->charAI.targetIdx)) v = Unit(tgt->loc - p.loc) * 500;
      PM::AddAdditiveParticle(PC::BLUENOVA, p.loc, v, 1, 0, 1, id);
      break;
    }
    case 193: {
      const Vector2 along = Dir(p.rot) * (p.flipped ? -1.0f : 1.0f);
      const Vector2 across(-along.Y, along.X);
      for (int i = -1; i <= 1; ++i)
        PM::AddAdditiveParticle(PC::BLUEZAP_ZAP, p.loc + across * (60.0f * i), a * Vector2(1, -1) * 60, 1, 0, -1, id);
      break;
    }
    case 198:
      // About half the firings add a zap flying up and away from the aimed side at 250 to 2500 per
      // axis, carrying the target's index. The one at rest is added every time and carries -1 in
      // that place.
      if (Rand::CoinToss(0.5f)) {
        const Vector2 v(-SideOf(a) * R(0.1f, 1) * 2500, -R(0.1f, 1) * 2500);
        PM::AddAdditiveParticle(PC::NAME_VOID_ZAP, p.loc, v, 1, 0, c->charAI.targetIdx, id);
      }
      PM::AddAdditiveParticle(PC::NAME_VOID_ZAP, p.loc, Vector2(), 1, 0, -1, id);
      break;
    case 78:
      PM::AddAdditiveParticle(PC::NOVA_BLAST, p.loc, Vector2(), 10, 0, 0, id);
      for (int i = 0; i < 10; ++i)
        PM::AddAdditiveParticle(PC::ZAP_ARC, p.loc, RV(-1500, 1500, -500, 500), 1, R(0, 2 * kPi), 0, id);
      PM::AddAdditiveParticle(PC::NOVA_BOLT, p.loc, Vector2(800, 0), 10, kPi, 0, id);
      PM::AddAdditiveParticle(PC::NOVA_BOLT, p.loc, Vector2(-800, 0), 10, 0, 0, id);
      QuakeManager::SetQuake(0.1f, p.loc);
      break;
    default: break;
  }
}

// Keeps one hanging victim per trigger id: ids 98 to 103 map to entries 0 to 5 of victims. A
// firing finds the victim of its entry or spawns one, then moves it to the trigger point, so the
// victims follow the owner's animation.
void CharTrigEffects::TortureVictim(Character* c, const TrigPoint& p) {
  const int i = p.t - 98;
  if (i < 0 || i >= MAX_VICTIMS) return;
  int& slot = victims[static_cast<size_t>(i)];
  Character* v = CharAt(slot);
  // A character slot can be taken over by someone else after a victim is gone. The stored index is
  // trusted only if the character there names this owner and this entry; otherwise the entry
  // counts as empty.
  if (v && (v->bossParentIdx != c->ID || v->bossChildIdx != i)) v = nullptr;
  if (!v) {
    slot = -1;
    // The count limits the spawns: while it stands at MAX_VICTIMS an emptied entry stays empty.
    if (c->bossChildCount >= MAX_VICTIMS) return;
    const int face = Rand::CoinToss(0.5f) ? Character::FACE_RIGHT : Character::FACE_LEFT;
    const int n = CharMgr::AddCharacter("tortured", p.loc + Vector2(0, 220), face, -1, Character::TEAM_BAD_GUYS);
    v = CharAt(n);
    if (!v) return;
    // Both links must be written, since the next firing checks them and would otherwise take its
    // own victim for a stranger and spawn another.
    v->bossParentIdx = c->ID;
    v->bossChildIdx = i;
    c->bossChildCount++;
    slot = n;
  }
  // The victim hangs 220 units below the point. The hover target is set to the same place, so its
  // own hovering has no other spot to head for.
  v->loc = p.loc + Vector2(0, 220);
  v->charAI.hoverTarg = v->loc;
}

void CharTrigEffects::SpawnChar(Character* c, const TrigPoint& p) {
  const int t = p.t;
  const float face = Facing(*c);
  switch (t) {
    case 117: {
      // CharAt turns a failed add into null, so the fields below are reached only with a real
      // character. The other spawning cases do the same.
      Character* g = CharAt(CharMgr::AddCharacter("gasface", p.loc, c->face, -1, Character::TEAM_BAD_GUYS));
      if (!g) return;
      g->aggrod = true;
      g->charAI.targetIdx = c->charAI.targetIdx;
      g->traj = p.aim;
      g->anim.SetAnimation("attack");
      g->anim.key = 10;
      break;
    }
    case 202: case 174: {
      // Both ids split a second creature off the character, thrown back against the facing and up
      // at 300. Id 202 throws it back at 100, id 174 at 600.
      const bool stake = t == 202;
      Character* h = CharAt(CharMgr::AddCharacter(stake ? "headhorse" : "horseknight", p.loc, c->face, -1, c->team));
      if (!h) return;
      h->traj = Vector2((stake ? -100.0f : -600.0f) * face, -300);
      h->state = Character::STATE_AIR;
      h->anim.SetAnimation(stake ? "fhit" : "jmid");
      // Health, target and team pass to the newcomer, so the fight goes on from where it stood
      // instead of starting over at full health.
      h->hp = c->hp;
      h->aggrod = true;
      h->charAI.targetIdx = c->charAI.targetIdx;
      h->charAI.job = CharAI::JOB_ATTACK;
      h->charAI.attackFrame = -1;
      h->ivrenholdIdx = c->ivrenholdIdx;
      // Id 202 removes the old body at once, while id 174 leaves it in the world with no health.
      if (stake) c->exists = false;
      else c->hp = 0;
      break;
    }
    case 179: {
      // The roles swap here: a new knight takes over the thrower's place, pose, health and boss
      // status, and the thrower itself becomes the weapon in flight.
      Character* k = CharAt(CharMgr::AddCharacter("ruinknight", c->loc, c->face, -1, Character::TEAM_BAD_GUYS));
      if (!k) return;
      k->anim.SetAnimation(c->anim.animName);
      // The new knight continues the same animation one key further on, from the start of that
      // key. The thrower's animation must be read here, before it is changed to "fly" below.
      k->anim.key = c->anim.key + 1;
      k->anim.frame = 0;
      k->state = Character::STATE_HOVER;
      k->hp = c->hp;
      k->traj = Vector2();
      k->charAI.alertMode = CharAI::ALERT_MODE_ACTIVE;
      k->charAI.job = CharAI::JOB_IDLE;
      k->charAI.jobFrame = 3;
      k->charAI.attackType = 0;
      k->aggrod = true;
      k->charAI.targetIdx = c->charAI.targetIdx;
      k->boss = c->boss;
      // The thrower flies on as the axe.
      const MonsterCatalog* cat = Loaded::State().monsterCatalog;
      const int axe = cat ? cat->GetIdxFromString("ruinaxe") : -1;
      if (axe < 0 || !cat->catalog[static_cast<size_t>(axe)].IsUsable()) return;
      c->monsterIdx = axe;
      // The texture is looked up again together with monsterIdx; otherwise the axe would be drawn
      // from the knight's sheet.
      c->draw.texIdx = Textures::GetTextureIdx(cat->catalog[static_cast<size_t>(axe)].texture);
      c->loc = p.loc;
      c->keys.Clear();
      c->state = Character::STATE_AIR;
      c->anim.SetAnimation("fly");
      // The steered direction comes with y pointing up, so it is flipped before being used as a
      // velocity.
      Vector2 s = c->trigs.GetSteeredSTraj(c);
      s.Y = -s.Y;
      c->traj = s * 500;
      break;
    }
    case 161: case 240: {
      Character* victim = CharAt(c->grabbingExe);
      // Id 240 still sheds blood at the point when nobody is held, with the character itself as
      // the last argument; id 161 does nothing without a victim.
      if (t == 240 && !victim) {
        HitManager::MakeBloodsplosion(p.loc, nullptr, c);
        return;
      }
      if (!victim) return;
      if (t == 161) {
        victim->anim.SetAnimation("stomped");
        if (Player* pl = c->GetPlayer()) pl->hitVibration = 1;
      }
      HitManager::MakeBloodsplosion(p.loc, c, victim);
      if (t == 161) {
        // Both ends of the grab are cleared together, after the blood has been made, so neither
        // character keeps pointing at the other. Id 240 leaves the link and the victim's health as
        // they are.
        victim->grabbedByExe = -1;
        c->grabbingExe = -1;
        victim->hp = 0;
      }
      break;
    }
    default: break;
  }
}

void CharTrigEffects::Blood(Character* c, const TrigPoint& p) {
  int creature = -1;
  // While the character is grabbed, its grabber decides the kind of blood. If that grabber no
  // longer exists, creature stays -1 and nothing is emitted.
  const Character* src = c->grabbedBy > -1 ? CharAt(c->grabbedBy) : c;
  if (src)
    if (const MonsterDef* k = src->GetDef()) creature = k->creature;
  // A gore value of 5 or more in the animation, or a creature number outside 0 to 5, means no
  // blood.
  if (c->anim.GetGore() >= 5 || creature < 0 || creature > 5) return;
  int spurt = PC::SPURT_SUB, splash = PC::SPLASH_NORM, glob = PC::GLOB_SUB, spray = PC::BLOOD_SPRAY;
  if (creature == 3) {
    spurt = PC::DEMON_SPURT, splash = PC::DEMON_SPLASH, glob = PC::DEMON_GLOB, spray = PC::DEMON_BLOOD_SPRAY;
  } else if (creature == 4) {
    // This creature has no spray; the -1 sends it to the glob branch below each time.
    spurt = PC::GOO_SPURT, splash = PC::GOO_SPLASH, glob = PC::GOO_GLOB, spray = -1;
  }
  // Id 244 ignores the aim and bleeds mostly upward; the others follow the aim with y flipped.
  const Vector2 a = p.t == 244 ? RV(-1, 1, -10, 0) : p.aim * Vector2(1, -1);
  const int id = c->ID;
  const Vector2 v = a * R(1, 50) + RV(-50, 50, -50, 50);
  if (Rand::CoinToss(0.5f)) PM::AddSubtractiveParticle(spurt, p.loc, v, R(0.5f, 1), 0, 0, id);
  else PM::AddNormalParticle(splash, p.loc, v, R(0.5f, 1), 0, 0, id);
  if (spray > -1 && Rand::CoinToss(0.5f)) {
    // The spray and its refraction share this velocity and start, so the distortion stays on the
    // drops; their sizes are rolled separately.
    const Vector2 sv = a * R(1, 50) + RV(-150, 150, -50, 50);
    SetAux(PM::FORE_SUB, PM::AddSubtractiveParticle(spray, p.loc + a, sv, R(0.2f, 0.4f), 0, 0, id), 1);
    PM::AddBackRefractParticle(PC::REFRACT_SPRAY, p.loc + a, sv, R(0.2f, 0.4f), 0, 0, id);
  } else {
    const int s = PM::AddSubtractiveParticle(glob, p.loc, a * R(1, 50) + RV(-50, 50, -50, 50), R(0.5f, 1), 0, 0, id);
    // One glob in five gets aux 1. For blood with a spray, where half the calls make a glob, that
    // is about one call in ten.
    if (Rand::CoinToss(0.2f)) SetAux(PM::FORE_SUB, s, 1);
  }
}

void CharTrigEffects::Ambience(Character* c, const TrigPoint& p) {
  const int id = c->ID;
  const bool grounded = c->state == Character::STATE_GROUND;
  switch (p.t) {
    case 14:
      // Walking steps are made only while wordsFrame is below 2.
      if (GameState::State().wordsFrame < 2) MakeStep(c, p.loc);
      break;
    case 38:
      // Grounded characters alone raise dust here. Id 38 also plays the step sound, which id 11
      // leaves out, and neither goes through the water test of MakeStep.
      if (!grounded) break;
      PM::AddNormalParticle(PC::DUST, p.loc, RV(-50, 50, -50, 50), R(0.25f, 0.35f), 0, 0, id);
      c->stats.PlayStep();
      break;
    case 11:
      if (grounded) PM::AddNormalParticle(PC::DUST, p.loc, RV(-50, 50, -50, 50), R(0.5f, 1), 0, 0, id);
      break;
    case 201:
      Sound::Play3DSound("wood", p.loc, 0);
      // Stacks three puffs 32 units apart in a column; the two bits that follow, numbers 119 and
      // 120, start at its upper and lower end.
      for (int i = -1; i <= 1; ++i)
        PM::AddNormalParticle(PC::DUST, p.loc + Vector2(0, 32.0f * i), RU() * 10, R(1, 2), kPi / 2, 0, -1);
      PM::AddNormalParticle(PC::SMASH_BIT, p.loc - Vector2(0, 32), Vector2(), 1, kPi / 2, 119, -1);
      PM::AddNormalParticle(PC::SMASH_BIT, p.loc + Vector2(0, 32), Vector2(), 1, kPi / 2, 120, -1);
      break;
    case 92:
      Sound::Play3DSound("crystal", p.loc, 0);
      for (int i = 0; i < 5; ++i)
        PM::AddAdditiveParticle(PC::WISP, p.loc, RU() * 50, R(0.5f, 1), R(0, 2 * kPi), 0, -1);
      break;
    case 60:
      QuakeManager::SetQuake(0.5f, c->loc);
      Sound::Play3DSound("hit", p.loc, 0);
      Sound::Play3DSound("skinless", p.loc, 0);
      for (int i = 0; i < 50; ++i) {
        // One offset serves as both the start and the direction, so the burst opens outward from
        // the centre. An offset of (50, 0) starts 50 units to the right and moves at 1250 for the
        // bright wisp and 937.5 for the dark one, which lags behind.
        const Vector2 o = RV(-50, 50, -50, 50);
        PM::AddAdditiveParticle(PC::WISP, p.loc + o, o * 20 * Vector2(1.25f, 1), R(0.5f, 2), 0, 0, -1);
        PM::AddBackSubtractiveParticle(PC::WISP, p.loc + o, o * 15 * Vector2(1.25f, 1), R(0.5f, 2), 0, 0, -1);
      }
      break;
    case 241:
      Sound::Play3DSound("black", p.loc, 0);
      for (int i = 0; i < 16; ++i)
        PM::AddAdditiveParticle(PC::PICKUP_SMOKE, p.loc, RU() * 40, R(0, 0.4f), 0, 0, -1);
      for (int i = 0; i < 32; ++i)
        PM::AddAdditiveParticle(PC::SMASH_SPARK, p.loc, RU() * 500, R(0.05f, 0.15f), 0, 0, -1);
      break;
    case 112: {
      const Vector2 s = ScrollManager::GetScreenLoc(p.loc, 1);
      const Vector2 screen = ScrollManager::State().screenSize;
      // Glows outside the screen are skipped, which saves particle slots for a point that fires
      // out of view.
      if (s.X < 0 || s.Y < 0 || s.X > screen.X || s.Y > screen.Y) break;
      // Each turn adds a glow behind and one in front, so two turns stack four of them on the same
      // spot.
      for (int i = 0; i < 2; ++i) {
        PM::AddBackAdditiveParticle(PC::PICKUP_GLOW, p.loc, Vector2(), 1, 0, 0, -1);
        PM::AddAdditiveParticle(PC::PICKUP_GLOW, p.loc, Vector2(), 1, 0, 0, -1);
        PM::AddBackAdditiveParticle(PC::PICKUP_SMOKE, p.loc, RV(0, 50, -200, 0), R(0.1f, 0.5f), 0, 0, -1);
      }
      break;
    }
    case 215:
      PM::AddAdditiveParticle(PC::FIRE, p.loc, RV(-10, 10, -10, 0), R(0.05f, 0.1f), 0, c->face, id);
      PM::AddAdditiveParticle(PC::TORCH_SPARK, p.loc, RV(-10, 10, -300, 0), R(0.05f, 0.1f), 0, c->face, id);
      PM::AddSubtractiveParticle(PC::CANDLE, p.loc, RV(-10, 10, -200, 0), R(0.05f, 0.1f), 0, c->face, id);
      break;
    case 216:
      for (int i = 0; i < 16; ++i) {
        PM::AddAdditiveParticle(PC::FIRE, p.loc, RV(-100, 100, -100, 0), R(0.2f, 0.5f), 0, c->face, id);
        PM::AddAdditiveParticle(PC::TORCH_SPARK, p.loc, RV(-100, 100, -300, 100), R(0.05f, 0.1f), 0, c->face, id);
      }
      break;
    case 61: case 62:
      Sound::Play3DSound("crash", p.loc, 0);
      // Both ids send the crash backward, against the facing, at 1600; they differ in the particle
      // type alone.
      PM::AddNormalParticle(p.t == 61 ? PC::BACK_SLIDE_CRASH : PC::BACK_BACK_SLIDE_CRASH, p.loc,
                            Vector2(-1600 * Facing(*c), 0), 0.125f, 0, 0, id);
      break;
    default: break;
  }
}

// Sorts trigger ids into their handlers, which switch on the id again. A new id must be added both
// here and in its handler: left out here it lands in Ambience, which ignores ids it does not know.
// The null test has to stay in front, since the handlers use the character without checking it.
void CharTrigEffects::FireTrigger(Character* c, const TrigPoint& p, bool) {
  if (!c) return;
  switch (p.t) {
    case 15: case 243: case 229: case 183: case 89: case 87: case 58: case 59:
      Smash(c, p);
      break;
    case 85: case 169: case 152: case 121: case 122: case 188: case 182:
      Bolt(c, p);
      break;
    case 84: case 168: case 120: case 181: case 114: case 156: case 35: case 192: case 107: case 151: case 154:
    case 77: case 242: case 175:
      BuildUp(c, p);
      break;
    case 157: case 159: case 115: case 116: case 232: case 204: case 82: case 178: case 231: case 162: case 119:
    case 95: case 217: case 96: case 97: case 143: case 81: case 236: case 104: case 177: case 108: case 111:
      Shot(c, p);
      break;
    case 158: case 233: case 238: case 239: case 195: case 197: case 196: case 203: case 176: case 185: case 80:
    case 93: case 94: case 160: case 170: case 194: case 193: case 198: case 78:
      Aura(c, p);
      break;
    case 98: case 99: case 100: case 101: case 102: case 103:
      TortureVictim(c, p);
      break;
    case 117: case 202: case 174: case 179: case 161: case 240:
      SpawnChar(c, p);
      break;
    case 6: case 244:
      Blood(c, p);
      break;
    default:
      Ambience(c, p);
      break;
  }
}
