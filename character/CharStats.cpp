/*
 * Works out a character's maxima, defences, attack values, poise and load, from stats, worn gear,
 * buffs and script charge for a player and from the monster definition and fixed base tables
 * otherwise. Figures are computed on request rather than cached; the HP and SP maxima also write
 * back, trimming the cap damage stored on the character. Small lookup helpers turn an equipment
 * slot into a catalogue definition or inventory entry and give null for an empty or mismatched
 * slot, so the sums skip it. Attack strength is asked once per damage kind for the particle that
 * carries the blow, while the defence and block methods are asked of the character that receives
 * it. Overloads taking a candidate item answer what the figure would be with that item in the slot
 * the picker is on.
 */
#include "character/CharStats.h"

#include <algorithm>
#include <string>

#include "audio/Sound.h"
#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "content/Triggers.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace {

using PC = ParticleCatalog;

// A player bound to no player slot (tests, title hero) is measured as a
// fresh one.
const PlayerStats& FreshStats() {
  // Built on the first call and kept for the rest of the program, so callers may hold the returned
  // reference.
  static const PlayerStats fresh;
  return fresh;
}

// The category test comes before the lookup because a catalogue index means something only within
// its own category. Null stands for no catalogue, an empty slot (negative index) or a slot of
// another category.
const LootDef* Def(const EquippedLoot& e, int category) {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot || e.catalogIdx < 0 || e.category != category) return nullptr;
  return loot->GetLootDef(category, e.catalogIdx);
}

// The inventory entry of a slot that counts: its catalogue index inside the
// catalogue and an inventory entry behind it.
const InvLoot* Inv(const Player& p, const EquippedLoot& e, int category) {
  if (!Def(e, category)) return nullptr;
  // The entry at this inventory index may have been emptied or replaced since the slot was set, so
  // category and catalogue index are both compared. A slot naming weapon 12 whose entry now holds
  // weapon 15 gives null.
  const InvLoot* l = p.playerInv.GetLoot(e.invIdx);
  return l && l->category == category && l->catalogIdx == e.catalogIdx ? l : nullptr;
}

// The off-hand weapon's definition (off-hand value 128 + i), else null.
const LootDef* OffhandWeapon(const EquippedLoot& off) {
  // Values below the offset are shields or other off-hand items and give null. Value 131 becomes
  // weapon 131 - 128 = 3.
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot || off.catalogIdx < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) return nullptr;
  return loot->GetLootDef(LootCatalog::CATEGORY_WEAPON, off.catalogIdx - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
}

// Inv cannot serve here, since it looks up the slot's catalogue index as it stands while an
// off-hand weapon's is shifted by 128. The result can still be null when no inventory entry lies
// behind the slot.
const InvLoot* OffhandWeaponInv(const Player& p, const EquippedLoot& off) {
  if (!OffhandWeapon(off)) return nullptr;
  return p.playerInv.GetLoot(off.invIdx);
}

// The definition of a slot the character wears: a player's slot that still
// points at an emptied inventory slot reads as empty (a slot set without an
// inventory slot, index -1, is taken as it is).
bool StillHeld(const Character& c, const EquippedLoot& e) {
  // A monster has no inventory to check against, and a player character without a bound player is
  // likewise taken at its word.
  if (c.playerIdx < 0 || e.invIdx < 0) return true;
  const Player* p = c.GetPlayer();
  return !p || p->playerInv.Holds(e);
}

// The lookup for sums over worn gear: an item that has left the inventory stops counting even
// while the slot still names it.
const LootDef* Worn(const Character& c, const EquippedLoot& e, int category) {
  return StillHeld(c, e) ? Def(e, category) : nullptr;
}

const LootDef* WornOffhandWeapon(const Character& c, const EquippedLoot& off) {
  return StillHeld(c, off) ? OffhandWeapon(off) : nullptr;
}

// The off hand shares one index range: negative is empty, 0 to 127 is an item of the slot's own
// category, and 128 upward is a weapon. Both the range and the category have to fit for a shield.
bool IsShield(const EquippedLoot& off) {
  return off.catalogIdx >= 0 && off.catalogIdx < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX &&
         off.category == LootCatalog::CATEGORY_SHIELD;
}

// What a player blocks with: `bare` when the loadout blocks without a shield
// (no sword-and-shield loadout, the weapon held in both hands, or an empty
// off hand); otherwise the shield's definition (null for an off-hand weapon)
// and the inventory entry behind it.
struct BlockShield {
  bool bare = false;
  const LootDef* def = nullptr;
  const InvLoot* inv = nullptr;
};

// The outcomes are bare, a shield with its definition, or neither bare nor a definition for other
// off-hand items. Without a player the definition comes back with no inventory entry, and callers
// then read the catalogue values.
BlockShield ShieldOf(const CharEquipment& eq, const Player* p) {
  if (!eq.HasSwordShieldLoadout()) return {true, nullptr, nullptr};
  const EquippedLoot& off = eq.Slot(CharEquipment::LOADOUT_SHIELD);
  // An off hand still pointing at an emptied inventory slot is empty.
  const bool stale = p && off.invIdx >= 0 && !p->playerInv.Holds(off);
  // The mask keeps the loadout index at 0 or 1, the two entries of twoHanded. Holding the weapon
  // in both hands wins over whatever shield the slot names.
  if (eq.twoHanded[static_cast<size_t>(eq.loadoutIdx & 1)] || off.catalogIdx < 0 || stale)
    return {true, nullptr, nullptr};
  const LootDef* shield = IsShield(off) ? Def(off, LootCatalog::CATEGORY_SHIELD) : nullptr;
  return {false, shield, shield && p ? Inv(*p, off, LootCatalog::CATEGORY_SHIELD) : nullptr};
}

// Reads the main player's bonuses, whichever character is being measured. No main player, an index
// outside the list and a zero entry all read as not owned.
bool MainBonus(int i) {
  const Player* m = PlayerMgr::GetMainPlayer();
  return m && i >= 0 && i < static_cast<int>(m->ivrenholdBonus.size()) && m->ivrenholdBonus[static_cast<size_t>(i)] != 0;
}

// The four armour slots in armour-type order (helm, armour, gloves, boots).
std::array<const EquippedLoot*, 4> ArmorSlots(const CharEquipment& eq) {
  // GetArmorDefense and the candidate weight sum index this array by armour type, so the order
  // must not change. The pointers refer into eq and are good only while it lives.
  return {&eq.helm, &eq.armor, &eq.gloves, &eq.boots};
}

// The weapon column of an attack id of the weapon families (sword, dagger,
// halberd, axe, greatsword, greataxe, greathammer, mace, spear, whip), and
// its family row: 0 slash, 1 strong, 2 upper/slam/blast; -1 none.
struct WeaponFamily {
  // Both stay -1 together for an id outside the families, so callers test only row before indexing
  // a table.
  int row = -1;
  int col = -1;
};

// The ranges 19 to 34 and 40 to 55 hold two ids per column, hence the halving: 23 and 24 both give
// (id - 19) / 2 = 2. The remaining ranges hold one id per column. Each result stays within columns
// 0 to 9, which the ten-wide tables below depend on.
WeaponFamily FamilyOf(int id) {
  if (id >= 19 && id <= 34) return {0, (id - 19) / 2};
  if (id >= 67 && id <= 76) return {0, id - 67};
  if (id >= 40 && id <= 55) return {1, (id - 40) / 2};
  if (id == 56) return {1, 8};
  if (id == 57) return {1, 9};
  if (id >= 123 && id <= 132) return {1, id - 123};
  if (id >= 133 && id <= 142) return {2, id - 133};
  if (id >= 205 && id <= 214) return {2, id - 205};
  if (id >= 219 && id <= 228) return {2, id - 219};
  return {};
}

// Row 0 serves slashes and row 1 serves both other family rows, as MonsterHitBase folds row 2 into
// row 1.
constexpr float kMonsterPhys[2][10] = {
    {20, 8, 20, 25, 30, 32, 34, 25, 5, 5},
    {30, 15, 35, 28, 40, 45, 50, 30, 10, 10},
};

// Unlike the monster damage table, this one has a separate row for each of the three family rows,
// so a FamilyOf result indexes it directly.
constexpr float kHitPoise[3][10] = {
    {20, 8, 18, 14, 28, 32, 34, 24, 5, 5},
    {30, 5, 24, 40, 30, 35, 40, 30, 8, 8},
    {30, 30, 50, 40, 80, 60, 110, 60, 20, 20},
};

// The base of a monster's HIT particle by attack id and damage kind.
float MonsterHitBase(int id, int kind) {
  // The physical base is settled first, then the second switch lets certain ids replace it with a
  // pair of kinds. Id 44 is row 1, column 2, so physical 35 and nothing for other kinds; id 113
  // ends in that switch with fire 15 and physical 5.
  float phys;
  const WeaponFamily f = FamilyOf(id);
  if (f.row >= 0) {
    phys = kMonsterPhys[f.row == 0 ? 0 : 1][f.col];
  } else {
    switch (id) {
      case 0: case 1: case 2: phys = 10; break;
      case 4: phys = 40; break;
      case 17: phys = 25; break;
      case 18: phys = 40; break;
      case 63: phys = 25; break;
      case 64: phys = 30; break;
      case 65: phys = 10; break;
      case 90: phys = 25; break;
      case 91: phys = 34; break;
      case 164: phys = 60; break;
      case 173: phys = 40; break;
      case 180: case 184: phys = 32; break;
      case 187: case 230: phys = 2; break;
      default: phys = 5; break;
    }
  }
  // Gives v1 for the named kind, v0 for physical (kind 0) and nothing for the rest. Because these
  // cases return v0, the phys value found above does not reach them.
  auto two = [kind](int k1, float v1, float v0) { return kind == k1 ? v1 : (kind == 0 ? v0 : 0.0f); };
  switch (id) {
    case 79: case 86: return two(CharStats::ATK_POISON, 15, 5);
    case 110: return two(CharStats::ATK_FIRE, 20, 20);
    case 113: return two(CharStats::ATK_FIRE, 15, 5);
    case 146: case 147: return two(CharStats::ATK_POISON, 25, 20);
    case 153: return two(CharStats::ATK_POISON, 10, 20);
    case 155: return two(CharStats::ATK_DARK, 25, 5);
    case 237: return two(CharStats::ATK_HOLY, 40, 0);
    default: return kind == 0 ? phys : 0.0f;
  }
}

// The base of a monster's other particles by type and damage kind.
float MonsterParticleBase(const Particle& p, int kind) {
  constexpr int PHYS = CharStats::ATK_PHYS, FIRE = CharStats::ATK_FIRE, LIT = CharStats::ATK_LIT,
                POISON = CharStats::ATK_POISON, HOLY = CharStats::ATK_HOLY, DARK = CharStats::ATK_DARK;
  // Confines a value to a single damage kind, so the caller can ask kind after kind and get zero
  // for those the particle does not deal. The plain 5 in the default cases is not confined and
  // answers for whichever kind is asked.
  auto one = [kind](int k, float v) { return kind == k ? v : 0.0f; };
  auto two = [kind](int k1, float v1, int k2, float v2) { return kind == k1 ? v1 : (kind == k2 ? v2 : 0.0f); };
  switch (p.type) {
    case PC::ARROW:
    case PC::BOLT:
      // The flags change the kind of damage but not its amount: 12 turns the 15 into fire, 14 into
      // poison, 6 into holy, and other values leave it physical.
      return one(p.flags == 12 ? FIRE : p.flags == 14 ? POISON : p.flags == 6 ? HOLY : PHYS, 15);
    case PC::FLINT_SHOT:
      return one(p.flags == 12 ? FIRE : p.flags == 14 ? POISON : PHYS, 15);
    case PC::MAGIC_SPELL:
      switch (p.flags) {
        case 0: return one(LIT, 20);
        case 8: return one(FIRE, 30);
        case 9: return two(FIRE, 5, PHYS, 20);
        case 19: return one(LIT, 30);
        case 41: return one(DARK, 20);
        default: return 5;
      }
    case PC::SORCEROR_BOLT:
      switch (p.aux) {
        case 0: case 5: case 7: return one(HOLY, 20);
        case 1: case 4: case 9: return one(DARK, 20);
        case 2: return one(LIT, 20);
        case 3: return two(LIT, 20, HOLY, 20);
        case 6: return one(DARK, 20);
        default: return 5;
      }
    case PC::NOVA_SOURCE: case PC::NOVA_BOLT: case PC::LIT_BALL_ZAP: case PC::BLUEZAP_ZAP: return one(LIT, 30);
    case PC::SWORD_RUNE: return one(PHYS, 15);
    case PC::AXE_LOB: return p.flags == 96 ? one(DARK, 10) : one(PHYS, 25);
    case PC::FIREPOT: case PC::BUILD_GLOW_BLAST: case PC::LAVA_BARF: return one(FIRE, 25);
    case PC::GRENADO_HIT: case PC::HANG_IDEA: return one(PHYS, 25);
    case PC::DAGGER: return one(p.flags == 63 ? FIRE : p.flags == 62 ? POISON : PHYS, 15);
    case PC::WATERPOT: case PC::WATER_HIT: return one(HOLY, 6);
    case PC::SORCERY_RUNE_BOLT: return one(HOLY, 20);
    case PC::MEGA_SMASH_BIT: case PC::FAST_MEGA_SMASH_BIT: return one(PHYS, 34);
    // The facing stored in the particle picks the element here, so changing how this type's face
    // is set also changes its damage kind.
    case PC::DRAGON_FIRE: return p.face == Character::FACE_RIGHT ? one(LIT, 20) : one(FIRE, 20);
    case PC::HOLY_CONE_BIT: return one(HOLY, 100);
    case PC::SCYTHE: return one(DARK, 15);
    case PC::POTS_FIRE_CHASERS:
      return p.face == 0 ? one(FIRE, 15) : one(LIT, 15);
    case PC::HOOK: return two(PHYS, 10, FIRE, 15);
    case PC::FLAME_JET: return one(FIRE, 20);
    case PC::AURA_FARM_BIT: return p.flags == 43 ? one(HOLY, 15) : 5;
    case PC::WILD_FIRE: case PC::FLAME_BLADE_TRAP: return one(FIRE, 30);
    case PC::BLUNDER_SHOT: return two(PHYS, 25, FIRE, 25);
    case PC::POISON_FIRE: return two(POISON, 10, PHYS, 10);
    case PC::PRIEST_TRAP: return one(HOLY, 30);
    case PC::BOULDER: case PC::CLOAK_BLADE: return one(PHYS, 30);
    case PC::GAS_BLAST_FARM: return two(POISON, 40, PHYS, 40);
    case PC::NIGHTMARESCREAM_FARM: case PC::NAME_VOID_ZAP: return one(DARK, 20);
    case PC::SPELL_WORD: return one(HOLY, 8);
    case PC::BLOOD_POT: case PC::BLOOD_HIT: return one(DARK, 6);
    case PC::TORTURE_SMASH: return one(PHYS, 35);
    default: return 5;
  }
}

// The poise damage base of a particle.
float PoiseBase(const Particle& p) {
  // For a hit particle the flags field is the attack id. The family table is tried first: id 207
  // is row 2, column 2, which gives 50. Ids outside the families go through the switch, and
  // unknown ones count 5. Players and monsters share these bases; GetAttackPoiseDamage applies
  // their different scaling.
  if (p.type == PC::HIT) {
    const int id = p.flags;
    const WeaponFamily f = FamilyOf(id);
    if (f.row >= 0) return kHitPoise[f.row][f.col];
    switch (id) {
      case 0: case 1: case 2: return 10;
      case 4: return 50;
      case 17: return 25;
      case 18: return 50;
      case 37: return 100;
      case 63: return 15;
      case 64: return 30;
      case 65: return 40;
      case 79: case 86: return 15;
      case 90: return 24;
      case 91: return 70;
      case 96: return 10;
      case 110: return 50;
      case 146: case 147: return 20;
      case 153: return 100;
      case 155: return 10;
      case 164: return 50;
      case 173: return 60;
      case 180: case 184: return 32;
      case 189: return 15;
      case 190: case 218: return 25;
      case 235: return 200;
      case 237: return 60;
      default: return 5;
    }
  }
  switch (p.type) {
    case PC::ARROW: case PC::BOLT: case PC::SCYTHE: return 8;
    case PC::MAGIC_SPELL:
      switch (p.flags) {
        case 0: return 15;
        case 19: return 25;
        case 20: return 50;
        case 28: case 29: return 2;
        default: return 15;
      }
    case PC::BLOOD_SPELL: case PC::TORTURE_SMASH: return 60;
    case PC::NOVA_SOURCE: case PC::NOVA_BOLT: case PC::BOULDER: case PC::GAS_BLAST_FARM: return 80;
    case PC::SWORD_RUNE: case PC::SORCEROR_BOLT: case PC::SORCERY_RUNE_BOLT: case PC::BLUEZAP_ZAP:
    case PC::NAME_VOID_ZAP: return 20;
    case PC::AXE_LOB: case PC::GRENADO_HIT: case PC::HOOK: case PC::BUILD_GLOW_BLAST: return 15;
    case PC::DAGGER: return 3;
    case PC::LIT_BALL_ZAP: case PC::LAVA_BARF: return 25;
    case PC::MEGA_SMASH_BIT: case PC::FAST_MEGA_SMASH_BIT: case PC::HOLY_CONE_BIT: case PC::WILD_FIRE:
    case PC::FLAME_BLADE_TRAP: case PC::CLOAK_BLADE: return 100;
    case PC::DRAGON_FIRE: case PC::FLAME_JET: case PC::POISON_FIRE: return 10;
    case PC::AURA_FARM: return p.flags == 45 ? 60 : 5;
    case PC::AURA_FARM_BIT: return p.flags == 22 ? 15 : (p.flags == 32 || p.flags == 43) ? 25 : 5;
    case PC::BLUNDER_SHOT: case PC::NIGHTMARESCREAM_FARM: return 50;
    case PC::FLINT_SHOT: return 30;
    default: return 5;
  }
}

// Ring flag of the +50 ring defence of each defence kind 0..7.
constexpr int kRingDefenseFlag[8] = {Rings::RING_PHYS_DEFENSE,    Rings::RING_FIRE_DEFENSE, Rings::RING_LIT_DEFENSE,
                                     Rings::RING_BLADED_DEFENSE,  Rings::RING_POISON_DEFENSE,
                                     Rings::RING_HOLY_DEFENSE,    Rings::RING_DARK_DEFENSE, Rings::RING_POISE};

}  // namespace

// --- lookups -----------------------------------------------------------------

int CharStats::GetDefenseKind(int damageType) {
  // Damage types and defence kinds are separate numberings, so convert through here before calling
  // GetDefense. The -1 for an unknown type makes GetAdjustedDamage start from zero defence.
  switch (damageType) {
    case ATK_PHYS: return DEF_BLUNT;
    case ATK_FIRE: return DEF_FIRE;
    case ATK_LIT: return DEF_LIT;
    case ATK_POISON: return DEF_POISON;
    case ATK_BLADED: return DEF_BLADED;
    case ATK_HOLY: return DEF_HOLY;
    case ATK_DARK: return DEF_DARK;
    default: return -1;
  }
}

// The third numbering, that of the shield values in LootDef. GetBlockAdjustedDamage treats the -1
// for an unknown type as a shield value of 0.
int CharStats::GetShieldValue(int damageType) {
  switch (damageType) {
    case ATK_PHYS: return LootDef::SHIELD_PHYS;
    case ATK_FIRE: return LootDef::SHIELD_FIRE;
    case ATK_LIT: return LootDef::SHIELD_LIT;
    case ATK_BLADED: return LootDef::SHIELD_BLADED;
    case ATK_POISON: return LootDef::SHIELD_POISON;
    case ATK_HOLY: return LootDef::SHIELD_HOLY;
    case ATK_DARK: return LootDef::SHIELD_DARK;
    default: return -1;
  }
}

const Player* CharStats::GetPlayer() const { return c->GetPlayer(); }

// The stats come from the given player, but the two bonus switches come from the main player
// through MainBonus.
float CharStats::Scaled(float v, int k, const Player& player) {
  return Magic::GetScaledValue(v, k, player.stats.GetCappedStat40(PlayerStats::STAT_MAG),
                               player.stats.GetCappedStat40(PlayerStats::STAT_WIS), MainBonus(1), MainBonus(4));
}

// --- maxima ------------------------------------------------------------------

float CharStats::GetMaxHP() const {
  if (c->playerIdx > -1) {
    const Player* p = GetPlayer();
    const float h = (p ? p->stats : FreshStats()).GetHP();
    // Cap damage is trimmed on the character itself, even though this method is const, so it can
    // take at most half the maximum. With 200 HP and 130 cap damage, the stored value becomes 100
    // and the result is 100.
    if (c->hpCapDmg > h / 2) c->hpCapDmg = h / 2;
    return h - c->hpCapDmg;
  }
  const MonsterDef* kind = c->GetDef();
  if (!kind) return 0;
  // This kind's HP is the main player's level alone. It returns before the co-op and playthrough
  // scaling, so neither touches it.
  if (kind->name == "veskbat") {
    const Player* m = PlayerMgr::GetMainPlayer();
    return static_cast<float>((m ? m->stats : FreshStats()).level);
  }
  float h = kind->hp;
  // Co-op scaling must stay ahead of the playthrough formula, which then multiplies the raised
  // value.
  if (GameState::Program().coopPlayerIdx > -1) h *= 1.5f;
  const float n = static_cast<float>(GameState::State().playthroughCount);
  if (n > 0) {
    // With 100 HP and n = 1 this is 150 + 10 + 50 + 80 = 290, and a boss adds 2500 for 2790. In
    // co-op the same monster enters with 150 and leaves with 225 + 15 + 130 = 370 before any boss
    // bonus.
    h = 1.5f * h + 0.1f * h * n + 50 * n + 80;
    if (c->boss) h += 2000 + 500 * n;
  }
  return h;
}

// The full maximum before cap damage, unlike GetMaxHP; 100 when no player is bound.
float CharStats::GetIvrenholdMaxHP() const {
  const Player* p = GetPlayer();
  return p ? p->stats.GetHP() : 100.0f;
}

// The full maximum before cap damage. GetCastMin and GetCanCast measure against it, so the casting
// threshold does not sink as cap damage grows.
float CharStats::GetIvrenholdMaxSP() const {
  const Player* p = GetPlayer();
  return p ? p->stats.GetSP() : 100.0f;
}

float CharStats::GetMaxSP() const {
  if (c->playerIdx > -1) {
    const Player* p = GetPlayer();
    // God mode wipes the stored cap damage as a side effect of asking for the maximum.
    if (DebugMgr::State().godMode) c->spCapDmg = 0;
    // The ring halves the effect, not the stored damage, so taking it off brings the full loss
    // back. With 120 SP and 40 cap damage the maximum is 100 with the ring and 80 without.
    const float cap = GetRingFlag(Rings::RING_MP_MOAT) ? c->spCapDmg / 2 : c->spCapDmg;
    return (p ? p->stats : FreshStats()).GetSP() - cap;
  }
  const MonsterDef* kind = c->GetDef();
  return kind ? kind->stamina : 0;
}

float CharStats::GetMaxMP() const {
  if (c->playerIdx > -1) {
    const Player* p = GetPlayer();
    return (p ? p->stats : FreshStats()).GetMP();
  }
  // Monsters have no separate magic figure; their stamina answers here just as it does in
  // GetMaxSP.
  const MonsterDef* kind = c->GetDef();
  return kind ? kind->stamina : 0;
}

// The SP that must remain uncapped for casting. Of a full 120 it is 60, or 40 with the ring.
float CharStats::GetCastMin() const {
  return GetIvrenholdMaxSP() / (GetRingFlag(Rings::RING_MP_REGEN) ? 3.0f : 2.0f);
}

// The comparison is strict and uses the stored cap damage without GetMaxSP's ring halving. With
// 120 SP and no ring, casting works at 59 cap damage and stops at 60.
bool CharStats::GetCanCast() const { return GetIvrenholdMaxSP() - c->spCapDmg > GetCastMin(); }

// --- equipment flags -----------------------------------------------------------

bool CharStats::GetCharmFlag(int flag) const {
  // Flags are compared whole, not as bits, so one charm answers for exactly one flag.
  const LootDef* d = Def(c->equipment.Slot(CharEquipment::LOADOUT_CHARM), LootCatalog::CATEGORY_RING);
  return d && d->flags == flag;
}

bool CharStats::GetCharmFlag(int flag, const Player* player, const InvLoot* replaceLoot) const {
  // Picker positions 4 to 6 belong to loadout 0 and 7 to 9 to loadout 1. Position 5 while loadout
  // 1 is in use therefore leaves the charm in effect unchanged.
  const int sel = player ? player->playerInv.selItem : 0;
  const int lo = c->equipment.loadoutIdx;
  // The picker edits the other loadout: the current charm answers.
  if ((sel >= 4 && sel <= 6 && lo == 1) || (sel >= 7 && sel <= 9 && lo == 0)) return GetCharmFlag(flag);
  const LootDef* d = replaceLoot ? replaceLoot->GetDef() : nullptr;
  // A candidate charm takes the place of the current one, so its flag alone decides, even when the
  // answer is false. Other candidates fall through to the current charm.
  if (d && d->category == LootCatalog::CATEGORY_RING && d->type == Rings::TYPE_CHARM) return d->flags == flag;
  return GetCharmFlag(flag);
}

bool CharStats::GetRingFlag(int flag) const {
  const CharEquipment& eq = c->equipment;
  // With equipment switched off nothing worn grants a flag, neither rings nor the specials of
  // armour and shield.
  if (!eq.active) return false;
  for (const EquippedLoot& r : eq.ring)
    if (const LootDef* d = Worn(*c, r, LootCatalog::CATEGORY_RING); d && d->flags == flag) return true;
  // Armour and shield specials use the same numbers as ring flags. Zero is kept out, or a piece
  // whose special is 0 would match a query for flag 0.
  if (flag > 0 && c->playerIdx > -1) {
    const Player* p = GetPlayer();
    const PlayerStats& stats = p ? p->stats : FreshStats();
    for (const EquippedLoot* a : ArmorSlots(eq))
      if (const LootDef* d = Worn(*c, *a, LootCatalog::CATEGORY_ARMOR);
          d && d->special == flag && stats.Equippable(d) == PlayerStats::EQUIPPABLE_TRUE)
        return true;
    const EquippedLoot& off = eq.Slot(CharEquipment::LOADOUT_SHIELD);
    // An off-hand weapon also sits in this slot with a shifted index, so the slot is confirmed to
    // be a shield before its category is looked up.
    if (IsShield(off))
      if (const LootDef* d = Worn(*c, off, LootCatalog::CATEGORY_SHIELD); d && d->special == flag) return true;
  }
  return false;
}

bool CharStats::GetRingFlag(int flag, const Player* player, const InvLoot* replaceLoot) const {
  const LootDef* cand = replaceLoot ? replaceLoot->GetDef() : nullptr;
  // Anything but a true ring leaves the ring slots as they are, and that includes charms, which
  // share the ring category but have another type.
  if (!cand || cand->category != LootCatalog::CATEGORY_RING || cand->type != Rings::TYPE_RING) return GetRingFlag(flag);
  if (cand->flags == flag) return true;
  // Picker position 16 is ring slot 0. Without a player this is -16, which matches no slot, so no
  // ring is left out on that account.
  const int replaced = (player ? player->playerInv.selItem : 0) - 16;
  for (int i = 0; i < CharEquipment::RING_TOTAL; ++i) {
    const EquippedLoot& r = c->equipment.ring[static_cast<size_t>(i)];
    if (i == replaced || r.catalogIdx == replaceLoot->catalogIdx) continue;
    if (const LootDef* d = Worn(*c, r, LootCatalog::CATEGORY_RING); d && d->flags == flag) return true;
  }
  return false;
}

// --- defence -------------------------------------------------------------------

float CharStats::GetRingDefense(int stat, const LootDef* ring) {
  // The bound check protects the eight-entry flag table. A matching ring gives a flat 50, whatever
  // its wearer's stats.
  if (!ring || stat < 0 || stat > DEF_POISE) return 0;
  return ring->flags == kRingDefenseFlag[stat] ? 50.0f : 0.0f;
}

// Rings in different slots add up, so two that raise the same defence give 100. The equipment's
// active state is not tested here; the defence methods do that before calling.
float CharStats::GetRingDefense(int stat) const {
  float sum = 0;
  for (const EquippedLoot& r : c->equipment.ring) sum += GetRingDefense(stat, Worn(*c, r, LootCatalog::CATEGORY_RING));
  return sum;
}

float CharStats::GetRingDefenseExcept(int stat, const Player* player, const InvLoot* candidate) const {
  const LootDef* cand = candidate ? candidate->GetDef() : nullptr;
  if (!cand || cand->category != LootCatalog::CATEGORY_RING) return GetRingDefense(stat);
  // The candidate counts first, then the rings that would stay on beside it.
  float sum = GetRingDefense(stat, cand);
  const int replaced = (player ? player->playerInv.selItem : 0) - 16;
  for (int i = 0; i < CharEquipment::RING_TOTAL; ++i) {
    const EquippedLoot& r = c->equipment.ring[static_cast<size_t>(i)];
    // Besides the ring being replaced, a worn ring of the candidate's own kind is skipped, so it
    // is not counted twice. Trying a ring worn in slot 1 on slot 0 gives its 50 once, not 100.
    if (i == replaced || r.catalogIdx == candidate->catalogIdx) continue;
    sum += GetRingDefense(stat, Worn(*c, r, LootCatalog::CATEGORY_RING));
  }
  return sum;
}

// Sums one defence over the four armour types, with an armour candidate standing in for the piece
// of its type. The stats argument decides only which pieces are usable; the piece's value is still
// worked out for the player.
float CharStats::GetArmorDefense(int stat, const Player& player, const PlayerStats& stats,
                                 const InvLoot* replaceLoot) const {
  const LootDef* cand = replaceLoot ? replaceLoot->GetDef() : nullptr;
  const bool armorCand = cand && cand->category == LootCatalog::CATEGORY_ARMOR;
  float sum = 0;
  const auto slots = ArmorSlots(c->equipment);
  for (int type = 0; type < 4; ++type) {
    if (armorCand && cand->type == type) {
      // A candidate the stats cannot use adds nothing, and the piece it replaces is not counted in
      // its stead because of the continue below.
      if (stats.Equippable(cand) == PlayerStats::EQUIPPABLE_TRUE) sum += replaceLoot->GetValue(stat, &player);
      continue;
    }
    const InvLoot* l = Inv(player, *slots[static_cast<size_t>(type)], LootCatalog::CATEGORY_ARMOR);
    if (l && stats.Equippable(l->GetDef()) == PlayerStats::EQUIPPABLE_TRUE) sum += l->GetValue(stat, &player);
  }
  return sum;
}

// A player's figure is built from level, armour, rings and buffs; a monster's is read straight
// from its definition. Poise gets no level share or buff here, and a monster's poise has to be
// asked of GetMaxPoise.
float CharStats::GetDefense(int stat) const {
  if (c->playerIdx > -1) {
    const Player* p = GetPlayer();
    const PlayerStats& stats = p ? p->stats : FreshStats();
    const float level = static_cast<float>(stats.level);
    float d = 0;
    if (c->equipment.active) {
      // A level 16 player gets 16 + 2 = 18 from level alone, and only while equipment is active.
      // The buffs further down count regardless of that state.
      if (stat != DEF_POISE) d += level + level * 0.125f;
      if (p) d += GetArmorDefense(stat, *p, stats, nullptr);
      d += GetRingDefense(stat);
    }
    const bool golden = c->buffs.GetGoldenBuff();
    switch (stat) {
      case DEF_BLUNT: case DEF_BLADED: case DEF_POISON:
        d += c->buffs.GetPhysDefBuff(CharBuffs::CHAR_BUFF_PHYS_DEF) + (golden ? 200.0f : 0.0f);
        break;
      case DEF_FIRE: case DEF_LIT: case DEF_HOLY: case DEF_DARK:
        d += c->buffs.GetPhysDefBuff(CharBuffs::CHAR_BUFF_MAG_DEF) + (golden ? 100.0f : 0.0f);
        break;
      default:
        break;
    }
    return d;
  }
  const MonsterDef* kind = c->GetDef();
  if (!kind) return 0;
  switch (stat) {
    case DEF_BLUNT: return kind->defense;
    case DEF_FIRE: return kind->fireDef;
    case DEF_LIT: return kind->litDef;
    case DEF_BLADED: return kind->bladedDef;
    case DEF_POISON: return kind->poisonDef;
    case DEF_HOLY: return kind->holyDef;
    case DEF_DARK: return kind->darkDef;
    default: return 0;
  }
}

// Previews defence under other stats, which affect both the level share and which armour is
// usable. It leaves out buffs and the full level term of GetDefense(stat), so its numbers should
// not be compared with that one's.
float CharStats::GetDefense(int stat, const PlayerStats& playerStats) const {
  if (c->playerIdx < 0) return 0;
  float d = 0;
  const Player* p = GetPlayer();
  if (c->equipment.active) {
    if (p) d += GetArmorDefense(stat, *p, playerStats, nullptr);
    d += GetRingDefense(stat);
  }
  if (stat != DEF_POISE) d += static_cast<float>(playerStats.level) * 0.125f;
  return d;
}

// Adds up the same parts as the stats preview, with the candidate in place. For a monster or a
// missing player it falls back to the full live figure, which does include buffs and the whole
// level term.
float CharStats::GetDefense(int stat, const Player* player, const InvLoot* replaceLoot) const {
  if (c->playerIdx < 0 || !player) return GetDefense(stat);
  float d = 0;
  if (c->equipment.active) {
    d += GetArmorDefense(stat, *player, player->stats, replaceLoot);
    d += GetRingDefenseExcept(stat, player, replaceLoot);
  }
  if (stat != DEF_POISE) d += static_cast<float>(player->stats.level) * 0.125f;
  return d;
}

// A base of 3 plus a twentieth of poison defence: 40 defence gives 5.
float CharStats::GetPoisonBuildupDefense() const { return 3 + GetDefense(DEF_POISON) / 20; }

// --- damage after defence and block ---------------------------------------------

float CharStats::GetAdjustedDamage(float damage, int damageType) const {
  const int kind = GetDefenseKind(damageType);
  float d = kind >= 0 ? GetDefense(kind) : 0;
  // Protection doubles the defence before the bloodied check below, so being bloodied cancels the
  // doubled amount too.
  if (c->equipment.active && c->buffs.GetProtect()) d *= 2;
  if (c->buffs.GetBloodied() && damageType != ATK_POISON && damageType != ATK_HOLY) {
    // Only positive defence is wiped; a negative value stays and keeps counting against the
    // character. Poison and holy damage skip this whole step, including the extra quarter.
    if (d > 0) d = 0;
    damage *= 1.25f;
  }
  // The floor comes last, after doubling and wiping, to bound the divisor below. With the factor
  // of 200 that GetDropSuccess mentions, 100 damage becomes 50 at 200 defence and about 67 at 100.
  d = std::max(d, MIN_DEFENSE);
  return damage * DEFENSE_FACTOR / (d + DEFENSE_FACTOR);
}

float CharStats::GetBlockAdjustedDamage(float dmg, int stat) const {
  // The share of damage the block stops; the method returns what gets through. The starting value
  // of 1 stands wherever no branch below sets another.
  float r = 1;
  if (c->playerIdx > -1) {
    if (c->equipment.active) {
      const Player* p = GetPlayer();
      const BlockShield b = ShieldOf(c->equipment, p);
      if (b.bare || (b.def && b.def->type == LootDef::SHIELD_TYPE_1H_HACK)) {
        r = 0.5f;
      } else if (b.def) {
        const int sv = GetShieldValue(stat);
        // The inventory entry is preferred because it gives the value of this particular item for
        // the player; the definition gives only the catalogue value. An unknown damage type counts
        // as 0.
        const float v = sv >= 0 ? (b.inv ? b.inv->GetValue(sv, p) : b.def->GetValue(sv)) : 0.0f;
        // One point is added to the shield's percentage, so a value of 74 stops 0.75 and lets a
        // quarter through. The clamp keeps values above 99 from turning damage into healing.
        r = std::clamp((1 + v) / 100, 0.0f, 1.0f);
      }
    }
  } else if (const MonsterDef* kind = c->GetDef()) {
    // Monsters have two percentages: one for type 0 and one shared by the other damage types.
    r = (stat == 0 ? kind->blockDmgReduce : kind->blockMagReduce) / 100;
  }
  return dmg * (1 - r);
}

float CharStats::GetShieldAdjustedPoise() const {
  // As with blocked damage, r is the share stopped, and the method returns the share of poise
  // damage that still gets through.
  float r = 1;
  if (c->playerIdx > -1) {
    if (c->equipment.active) {
      const Player* p = GetPlayer();
      const BlockShield b = ShieldOf(c->equipment, p);
      if (b.bare) {
        r = 0.5f;
      } else if (b.def) {
        r = (b.inv ? b.inv->GetValue(LootDef::SHIELD_REDUCT, p) : b.def->GetValue(LootDef::SHIELD_REDUCT)) / 100;
        // The bonus closes a tenth of the gap to a full block, so 0.8 becomes 0.82. The clamp
        // after it keeps the gap from being negative when armour poise is applied.
        if (MainBonus(8)) r += (1 - r) * 0.1f;
        r = std::clamp(r, 0.0f, 1.0f);
      }
      // Poise armour moves the fraction toward a full block; negative
      // poise from damaged data counts as none.
      const float pz = std::max(0.0f, GetMaxPoise());
      // When pz equals the factor, half the remaining gap closes: a bare block goes from 0.5 to
      // 0.75. More poise brings r closer to 1 without passing it.
      r = r + (1 - r) * pz / (pz + ARMOR_POISE_BLOCK_FACTOR);
    }
  } else if (const MonsterDef* kind = c->GetDef()) {
    r = kind->blockReduce / 100;
  }
  return 1 - r;
}

float CharStats::GetMaxPoise() const {
  if (c->playerIdx > -1) {
    if (!c->equipment.active) return 0;
    float sum = 0;
    for (const EquippedLoot* e : ArmorSlots(c->equipment))
      if (const LootDef* d = Worn(*c, *e, LootCatalog::CATEGORY_ARMOR)) sum += d->GetValue(LootDef::ARMOR_POISE);
    // Worn armour counts for half its summed catalogue poise, so four pieces of 10 give 20.
    return sum / 2;
  }
  const MonsterDef* kind = c->GetDef();
  return kind ? kind->poise : 0;
}

// --- attack values ---------------------------------------------------------------

float CharStats::GetAttackVal(const Particle& particle, int type) const {
  const Player* player = c->playerIdx > -1 ? GetPlayer() : nullptr;
  // A player character without a bound player goes through the monster path too, since there are
  // no stats or inventory to read.
  if (c->playerIdx < 0 || !player) return GetMonsterAttackVal(particle, type);
  if (!c->equipment.active) return type == ATK_PHYS ? 1.0f : 0.0f;
  const Player& p = *player;
  // The fire ring's factor is handed down to the spell and weapon paths, so a new branch here has
  // to apply it itself if the ring should count.
  const float f = type == ATK_FIRE && GetRingFlag(Rings::RING_FIRE_DMG) ? 1.1f : 1.0f;
  auto deflt = [type] { return type == ATK_PHYS ? 1.0f : 0.0f; };
  switch (particle.type) {
    case PC::MAGIC_SPELL: case PC::BLOOD_SPELL: case PC::DRAGON_FIRE: case PC::SORCEROR_BOLT:
      return GetMagicAtkVal(particle, type, f, p);
    case PC::HIT: case PC::ARROW:
      return GetPhysicalAttackVal(particle, type, f, p);
    case PC::BOLT: case PC::FLINT_SHOT: {
      float v = GetPhysicalAttackVal(particle, type, f, p);
      // Firing this shot from an off-hand weapon is worth half as much again, on top of what the
      // weapon path already worked out.
      if (particle.type == PC::FLINT_SHOT &&
          c->equipment.Slot(CharEquipment::LOADOUT_SHIELD).catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX)
        v *= 1.5f;
      return v;
    }
    case PC::POISON_BARF: return Scaled(2, 1, p) * f;
    case PC::FIREPOT: return type == ATK_FIRE ? 25 * f : 0;
    case PC::GRENADO_HIT: return type == ATK_PHYS ? 25 * f : 0;
    case PC::DAGGER: {
      // Dexterity 20 doubles the base, so a plain dagger's 4 physical becomes 8. Flags 62 and 63
      // keep that physical part and add an equal amount of poison or fire when that kind is asked.
      const float dex = p.stats.GetCappedStat40(PlayerStats::STAT_DEX);
      float v = 0;
      if (type == ATK_PHYS) v = 4;
      if (type == ATK_FIRE && particle.flags == 63) v = 4;
      if (type == ATK_POISON && particle.flags == 62) v = 4;
      if (type == ATK_POISON && particle.flags == 69) v = 8 * (1 + 0.05f * dex);
      return v * (1 + 0.05f * dex) * f;
    }
    case PC::WATERPOT: case PC::WATER_HIT: return type == ATK_HOLY ? 6 * f : 0;
    case PC::LIT_BALL_ZAP: return type == ATK_LIT ? Scaled(60, 1, p) * f : 0;
    case PC::HOLY_CONE_BIT:
      if (type != ATK_HOLY) return 0;
      if (particle.flags == 9) return Scaled(50, 0, p) * f;
      if (particle.flags == 10) return Scaled(100, 0, p) * f;
      return 0;
    case PC::AURA_FARM:
      if (particle.flags == 45) return type == ATK_HOLY ? Scaled(40, 0, p) * f : 0;
      return deflt();
    case PC::AURA_FARM_BIT:
      if (particle.flags == 22) return type == ATK_FIRE ? Scaled(15, 1, p) * f : 0;
      if (particle.flags == 32 || particle.flags == 43) return type == ATK_HOLY ? Scaled(10, 0, p) * f : 0;
      return deflt();
    case PC::WILD_FIRE: return type == ATK_FIRE ? Scaled(30, 1, p) * f : 0;
    case PC::BLOOD_POT: case PC::BLOOD_HIT: return type == ATK_DARK ? 6 * f : 0;
    default: return deflt();
  }
}

// Kicks, shield smashes and punches return early because they need no weapon. Everything else
// starts from one inventory weapon's value for the asked kind, then takes the magic buff, the
// attack's multiplier, rings and charms, and charge, in that order.
float CharStats::GetPhysicalAttackVal(const Particle& particle, int type, float f, const Player& player) const {
  const CharEquipment& eq = c->equipment;
  const float str = player.stats.GetCappedStat40(PlayerStats::STAT_STR);
  const float dex = player.stats.GetCappedStat40(PlayerStats::STAT_DEX);
  const int id = particle.flags;
  // For these three particle types the flags hold a shot kind rather than an attack id, so the id
  // ranges further down must not be applied to them.
  const bool shot = particle.type == PC::ARROW || particle.type == PC::BOLT || particle.type == PC::FLINT_SHOT;
  if (particle.type == PC::HIT) {
    switch (id) {
      case Triggers::TRIGGER_KICK: return type == ATK_PHYS ? f : 0;
      case Triggers::TRIGGER_SHIELD_SMASH: return type == ATK_PHYS ? str * 0.5f * f : 0;
      case Triggers::TRIGGER_PUNCH: case Triggers::TRIGGER_UPPERCUT: case Triggers::TRIGGER_STRONG_PUNCH: {
        if (DebugMgr::State().onePunch && type == ATK_PHYS) return 999999;
        // Strength is the whole physical base. For other kinds the base is 0, yet an elemental
        // charm can still add its share. A strong punch at strength 20 gives 20 * 0.8 * 1.25 = 20
        // before rings and charms.
        float a = type == ATK_PHYS ? str : 0;
        a = GetCharmAdjustedPhysicalAttackVal(a, type, player, nullptr);
        if (GetRingFlag(Rings::RING_MELEE)) a *= 1.5f;
        if (GetRingFlag(Rings::RING_ARMOR_MELEE)) a *= 1.5f;
        a *= 0.8f;
        if (id == Triggers::TRIGGER_STRONG_PUNCH) a *= 1.25f;
        return a;
      }
      default: break;
    }
  }
  const InvLoot* item = Inv(player, eq.Slot(CharEquipment::LOADOUT_WEAPON), LootCatalog::CATEGORY_WEAPON);
  if (shot) {
    const EquippedLoot& off = eq.Slot(CharEquipment::LOADOUT_SHIELD);
    // A shot is measured by the off-hand weapon when there is one and otherwise by the main
    // weapon, as with a bow.
    if (const InvLoot* o = OffhandWeaponInv(player, off)) item = o;
  }
  if (!item) return 0;
  const LootDef* itemDef = item->GetDef();
  if (!itemDef) return 0;
  // When CanAttack refuses the last attack, the blow keeps a tenth of its strength instead of
  // dropping to zero.
  const float g = eq.CanAttack(c->update.lastAttackIdx) ? 1.0f : 0.1f;
  const bool twoHanded = eq.twoHanded[static_cast<size_t>(eq.loadoutIdx & 1)];
  // The -1 leaves a kind the switch does not list at a base of 0, and buff 0 marks kinds that no
  // weapon buff raises.
  int valueIdx = -1, buff = 0;
  switch (type) {
    case ATK_PHYS: valueIdx = LootDef::WEAP_ATTACK; break;
    case ATK_FIRE: valueIdx = LootDef::WEAP_DMG_FIRE; buff = CharBuffs::CHAR_BUFF_FLAME; break;
    case ATK_LIT: valueIdx = LootDef::WEAP_DMG_LIT; buff = CharBuffs::CHAR_BUFF_LIT; break;
    case ATK_POISON: valueIdx = LootDef::WEAP_DMG_POISON; buff = CharBuffs::CHAR_BUFF_POISON; break;
    case ATK_HOLY: valueIdx = LootDef::WEAP_DMG_HOLY; buff = CharBuffs::CHAR_BUFF_HOLY; break;
    case ATK_DARK: valueIdx = LootDef::WEAP_DMG_DARK; buff = CharBuffs::CHAR_BUFF_DARK; break;
    default: break;
  }
  float v = valueIdx >= 0 ? item->GetScaledValue(valueIdx, &player, &player.stats, twoHanded) : 0.0f;
  // A matching buff adds a share of the weapon's physical attack to its own element, so even a
  // weapon with no fire value deals fire under the flame buff.
  if (buff != 0 && c->buffs.GetMagicBuff() == buff)
    v += item->GetValue(LootDef::WEAP_ATTACK, &player) * c->buffs.GetMagicBuffVal(buff);
  if (shot) {
    const float s = particle.type == PC::ARROW ? 3.0f : 2.0f;
    const int k = particle.flags;
    // The flat bonus goes only to the kind that matches the shot: an arrow with flags 12 adds 3
    // when fire is asked and nothing otherwise.
    if ((k == 12 && type == ATK_FIRE) || (k == 13 && type == ATK_LIT) || (k == 14 && type == ATK_POISON) ||
        (k == 16 && type == ATK_HOLY) || (k == 17 && type == ATK_DARK))
      v += s;
    if (itemDef->category == LootCatalog::CATEGORY_WEAPON && itemDef->type == LootDef::WEAP_TYPE_GUNBLADE) v *= 1.5f;
  } else if ((id >= 40 && id <= 57) || (id >= 123 && id <= 132)) {
    // Ids 42, 43 and 124 are the dagger column of the strong attacks and also grow with dexterity:
    // at 20 the factor is 2.5 instead of 1.5.
    v *= (id == 42 || id == 43 || id == 124) ? 1.5f + 0.05f * dex : 1.5f;
  } else if (id >= 133 && id <= 142) {
    // Columns follow the family order. Sword, axe and mace (133, 136, 140) drop to a quarter, the
    // dagger (134) scales with dexterity, the spear (141) is left as it is, and the rest take 1.5.
    if (id == 133 || id == 136 || id == 140) v *= 0.25f;
    else if (id == 134) v *= 1.5f + 0.05f * dex;
    else if (id != 141) v *= 1.5f;
  } else if (id == Triggers::TRIGGER_SPEAR_SPIN || id == Triggers::TRIGGER_DAGGER_SPIN) {
    v *= 0.25f;
  }
  // Applied after the attack multiplier, so the flat share a charm adds is not raised by it,
  // though charge and the factors on return do scale that share.
  v = GetCharmAdjustedPhysicalAttackVal(v, type, player, item);
  // A full charge of 1 adds a quarter, and 0.5 adds an eighth.
  if (c->script.chargeVal > 0) v *= 1 + c->script.chargeVal / 4;
  return v * g * f;
}

// The multipliers compound, so three of 1.1 give 1.331 rather than 1.3. The weapon may be null, as
// for punches, and strength then replaces its attack as the base of the charm's share.
float CharStats::GetCharmAdjustedPhysicalAttackVal(float aVal, int type, const Player& player,
                                                   const InvLoot* weap) const {
  if (MainBonus(3)) aVal *= 1.1f;
  if (GetRingFlag(Rings::RING_DAMAGE)) aVal *= 1.1f;
  if (GetCharmFlag(Rings::CHARM_ATK)) aVal *= 1.1f;
  if (GetCharmFlag(Rings::CHARM_VESK_OVERLOAD) && player.vesk > 0) aVal *= 1.25f;
  // The charm works at a quarter of maximum HP or below, measured against the maximum after cap
  // damage.
  if (GetCharmFlag(Rings::CHARM_DYING_OVERKILL) && c->hp <= 0.25f * GetMaxHP()) aVal *= 1.5f;
  if (c->buffs.GetGoldenBuff()) aVal *= 1.5f;
  float share = 0;
  if ((type == ATK_FIRE && GetCharmFlag(Rings::CHARM_FIRE)) || (type == ATK_LIT && GetCharmFlag(Rings::CHARM_LIT)) ||
      (type == ATK_POISON && GetCharmFlag(Rings::CHARM_POISON)) ||
      (type == ATK_HOLY && GetCharmFlag(Rings::CHARM_HOLY)) || (type == ATK_DARK && GetCharmFlag(Rings::CHARM_DARK)))
    share = 0.1f;
  if (type == ATK_POISON && GetCharmFlag(Rings::CHARM_HEAVY_POISON)) share = 0.2f;
  if (share > 0) {
    const CharEquipment& eq = c->equipment;
    const float base = weap ? weap->GetScaledValue(LootDef::WEAP_ATTACK, &player, &player.stats,
                                                   eq.twoHanded[static_cast<size_t>(eq.loadoutIdx & 1)])
                            : player.stats.GetCappedStat40(PlayerStats::STAT_STR);
    // Added after the multipliers and independent of aVal, which lets a charm give an element to a
    // weapon that has none. A scaled attack of 50 with the fire charm adds 5 fire.
    aVal += base * share;
  }
  return aVal;
}

float CharStats::GetMagicAtkVal(const Particle& particle, int type, float f, const Player& player) const {
  float base = 0;
  switch (particle.type) {
    case PC::DRAGON_FIRE:
      if (type == ATK_FIRE) base = Scaled(7, 1, player);
      break;
    case PC::SORCEROR_BOLT:
      if (type == ATK_DARK && particle.aux == 1) base = Scaled(10, 1, player);
      if (type == ATK_DARK && particle.aux == 9) base = Scaled(2, 1, player);
      break;
    case PC::BLOOD_SPELL:
      if (type == ATK_DARK) base = Scaled(particle.flags == 1 ? 50.0f : 10.0f, 1, player);
      break;
    case PC::SPELL_WORD:
      if (type == ATK_HOLY) base = Scaled(15, 1, player);
      break;
    case PC::MAGIC_SPELL: {
      // Spells are fire with strength 10 unless their flags say otherwise, and a spell deals one
      // kind only. Asking for any other kind leaves base at 0.
      int kind = ATK_FIRE;
      float v = 10;
      switch (particle.flags) {
        case Magic::FLAGS_BOLT: case Magic::FLAGS_GREAT_BOLT: kind = ATK_LIT; v = 20; break;
        case Magic::FLAGS_FIREBALL: v = 10; break;
        case Magic::FLAGS_GREAT_FIREBALL: v = 18; break;
        case Magic::FLAGS_BALL: kind = ATK_LIT; v = 15; break;
        case Magic::FLAGS_GREAT_BALL: kind = ATK_LIT; v = 40; break;
        case Magic::FLAGS_RAPID: kind = ATK_LIT; v = 5; break;
        case Magic::FLAGS_GREAT_RAPID: v = 7; break;
        case Magic::FLAGS_DRAGONFIRE: v = 15; break;
        default: v = 10; break;
      }
      if (type == kind) base = Scaled(v, 1, player);
      break;
    }
    default:
      break;
  }
  // The casting weapon scales the spell.
  const CharEquipment& eq = c->equipment;
  const EquippedLoot& off = eq.Slot(CharEquipment::LOADOUT_SHIELD);
  // An off-hand weapon with an inventory entry is taken as the casting weapon ahead of the main
  // one. With neither, w is 0 and the spell still keeps half its base.
  const InvLoot* caster = OffhandWeaponInv(player, off);
  if (!caster) caster = Inv(player, eq.Slot(CharEquipment::LOADOUT_WEAPON), LootCatalog::CATEGORY_WEAPON);
  const float w = caster ? caster->GetScaledValue(LootDef::WEAP_ATTACK, &player, &player.stats, false) : 0.0f;
  // A weapon attack of 20 leaves the spell as it is, 60 doubles it and 0 halves it. Grounded
  // particles skip this scaling altogether.
  if (!particle.grounded) base *= 0.5f + w / 40;
  if (c->buffs.GetMagicBoost()) base *= 1.25f;
  // The boost ring raises only fire and lightning, and wearing the balance ring as well cancels
  // it.
  if ((type == ATK_FIRE || type == ATK_LIT) && base > 0 && GetRingFlag(Rings::RING_MAG_BOOST) &&
      !GetRingFlag(Rings::RING_MAG_BALANCE))
    base *= 1.5f;
  return base * f;
}

float CharStats::GetMonsterAttackVal(const Particle& particle, int type) const {
  const MonsterDef* kind = c->GetDef();
  if (!kind) return 0;
  const float b = particle.type == PC::HIT ? MonsterHitBase(particle.flags, type) : MonsterParticleBase(particle, type);
  // Monster attack is a percentage of the table base: a base of 20 at attack 150 deals 30 on the
  // first playthrough.
  float m = kind->attack / 100;
  // Later playthroughs raise the multiplier (not the kinds a blow does not
  // deal at all).
  const int n = GameState::State().playthroughCount;
  if (n > 0 && b > 0) {
    // The raise is added to the multiplier, not multiplied in, so it weighs most on monsters with
    // low attack. It is 4 for n = 1, 5.5 for n = 2 and 7 for n = 3; attack 100 with base 20 thus
    // deals 100 at n = 1.
    m += 3.0f + static_cast<float>(n);
    if (n > 1) m += 0.5f * static_cast<float>(n - 1);
  }
  float v = b * m;
  if (PlayerMgr::IsVeskCharacter(*c)) v *= c->boss ? 1.05f : 1.25f;
  return v;
}

// Starts from the base shared by players and monsters and then splits. Player bonuses are
// order-sensitive because they mix factors with flat amounts, while a monster's is a plain
// percentage.
float CharStats::GetAttackPoiseDamage(const Particle& particle) const {
  float p = PoiseBase(particle);
  if (c->buffs.GetAllBuff()) p *= 2;
  if (c->playerIdx > -1) {
    // From a base of 20 the charm gives 27, and a weapon with the poise flag then raises that to
    // 34.7.
    if (GetCharmFlag(Rings::CHARM_POISE)) p = 1.1f * p + 5;
    if (const LootDef* w = c->equipment.GetMainWeapon(); w && w->flags == LootDef::WEAP_FLAG_POISE) p = 1.1f * p + 5;
    const float cv = c->script.chargeVal;
    // Charge adds a factor and a flat part: 20 at a full charge becomes 25 + 10 = 35. The
    // two-handed factor comes last and scales the flat parts too.
    if (cv > 0) p = p * (1 + cv / 4) + 10 * cv;
    const CharEquipment& eq = c->equipment;
    return eq.twoHanded[static_cast<size_t>(eq.loadoutIdx & 1)] ? p * 1.25f : p;
  }
  const MonsterDef* kind = c->GetDef();
  if (!kind) return 0;
  p *= kind->poiseAttack / 100;
  if (PlayerMgr::IsVeskCharacter(*c)) p *= c->boss ? 1.1f : 2.0f;
  return p;
}

// --- load --------------------------------------------------------------------------

float CharStats::GetEquipWeight() const {
  // Monsters carry no load, which also makes them light in the weight classes.
  if (c->playerIdx < 0) return 0;
  const CharEquipment& eq = c->equipment;
  float w = 0;
  for (const EquippedLoot* e : ArmorSlots(eq))
    if (const LootDef* d = Worn(*c, *e, LootCatalog::CATEGORY_ARMOR)) w += d->weight;
  if (const LootDef* main = eq.GetMainWeapon()) w += main->weight;
  // The off hand weighs only when the loadout uses it, so a shield left in the slot beside another
  // kind of loadout adds nothing.
  if (eq.HasSwordShieldLoadout()) {
    const EquippedLoot& off = eq.Slot(CharEquipment::LOADOUT_SHIELD);
    if (const LootDef* d = WornOffhandWeapon(*c, off)) w += d->weight;
    else if (const LootDef* s = IsShield(off) ? Worn(*c, off, LootCatalog::CATEGORY_SHIELD) : nullptr) w += s->weight;
  }
  return w;
}

float CharStats::GetEquipWeight(const Player* player, const InvLoot* replaceLoot) const {
  if (c->playerIdx < 0) return 0;
  const LootDef* cand = replaceLoot ? replaceLoot->GetDef() : nullptr;
  // Without a usable candidate there is nothing to preview, and the current weight is the answer.
  if (!cand) return GetEquipWeight();
  const CharEquipment& eq = c->equipment;
  const int sel = player ? player->playerInv.selItem : 0;
  // Picker positions 7 to 9 edit loadout 1; every other position counts as loadout 0. A hand item
  // chosen for the loadout not in use leaves the carried weight unchanged.
  const int edited = sel >= 7 && sel <= 9 ? 1 : 0;
  const bool current = edited == (eq.loadoutIdx & 1);
  float w = 0;
  const auto slots = ArmorSlots(eq);
  for (int type = 0; type < 4; ++type) {
    if (cand->category == LootCatalog::CATEGORY_ARMOR && cand->type == type) {
      w += cand->weight;
    } else if (const LootDef* d = Worn(*c, *slots[static_cast<size_t>(type)], LootCatalog::CATEGORY_ARMOR)) {
      w += d->weight;
    }
  }
  const EquippedLoot& off = eq.Slot(CharEquipment::LOADOUT_SHIELD);
  const LootDef* mainDef = eq.GetMainWeapon();
  const LootDef* offDef = WornOffhandWeapon(*c, off);
  if (!offDef && IsShield(off)) offDef = Worn(*c, off, LootCatalog::CATEGORY_SHIELD);
  // A consumable in the off hand has no weight in this sum, but it decides below whether a
  // gunblade leaves room for a shield.
  bool offLoaded = off.category == LootCatalog::CATEGORY_CONSUMABLE && off.catalogIdx >= 0;
  if (current) {
    // A shield, crossbow, wand or flintlock is tried in the off hand, and other weapons in the
    // main hand. Each case updates offDef and offLoaded together, as the shield rule below reads
    // both.
    if (cand->category == LootCatalog::CATEGORY_SHIELD ||
        (cand->category == LootCatalog::CATEGORY_WEAPON &&
         (cand->type == LootDef::WEAP_TYPE_CROSSBOW || cand->type == LootDef::WEAP_TYPE_WAND ||
          cand->type == LootDef::WEAP_TYPE_FLINTLOCK))) {
      offDef = cand;
      offLoaded = false;
    } else if (cand->category == LootCatalog::CATEGORY_WEAPON) {
      mainDef = cand;
    } else if (cand->category == LootCatalog::CATEGORY_CONSUMABLE) {
      offDef = nullptr;
      offLoaded = true;
    }
  }
  if (mainDef) w += mainDef->weight;
  // The rule is worked out from mainDef because that may be the candidate, which the equipment
  // itself does not hold yet. With no main weapon the off hand still counts.
  bool takesShield = true;
  if (mainDef) {
    switch (mainDef->type) {
      case LootDef::WEAP_TYPE_BOW: case LootDef::WEAP_TYPE_CROSSBOW: case LootDef::WEAP_TYPE_STAFF:
      case LootDef::WEAP_TYPE_FLINTLOCK: case LootDef::WEAP_TYPE_TORCH:
        takesShield = false;
        break;
      case LootDef::WEAP_TYPE_GUNBLADE:
        takesShield = !offLoaded;
        break;
      default:
        break;
    }
  }
  if (takesShield && offDef) w += offDef->weight;
  return w;
}

// The limit comes from stats alone, so the candidate does not alter it. Monsters get a fixed 30.
float CharStats::GetMaxEquipWeight(const InvLoot*) const {
  if (c->playerIdx < 0) return 30.0f;
  const Player* p = GetPlayer();
  return (p ? p->stats : FreshStats()).GetMaxEquipWeight();
}

float CharStats::GetWeightPerc(const InvLoot* replaceLoot) const {
  // The candidate reaches only the limit here; the weight is the current load. A limit of 0 or
  // less gives 0 instead of a division.
  const float m = GetMaxEquipWeight(replaceLoot);
  return m > 0 ? GetEquipWeight() / m : 0;
}

// Each upper bound belongs to its class, and the tests must run in rising order. With a limit of
// 60, weights up to 15 are light, 30 mid, 45 mid-heavy and 60 heavy; anything above is
// overburdened.
int CharStats::WeightClassOf(float w, float m) {
  if (w <= 0.25f * m) return WEIGHT_LIGHT;
  if (w <= 0.5f * m) return WEIGHT_MID;
  if (w <= 0.75f * m) return WEIGHT_MID_HEAVY;
  if (w <= m) return WEIGHT_HEAVY;
  return WEIGHT_OVERBURDENED;
}

int CharStats::GetWeightClass(const InvLoot* replaceLoot) const {
  if (c->playerIdx < 0) return WEIGHT_LIGHT;
  return WeightClassOf(GetEquipWeight(), GetMaxEquipWeight(replaceLoot));
}

// The class the character would have with the candidate equipped; the load is previewed while the
// limit stays the same.
int CharStats::GetWeightClass(const Player* player, const InvLoot* replaceLoot) const {
  if (c->playerIdx < 0) return WEIGHT_LIGHT;
  return WeightClassOf(GetEquipWeight(player, replaceLoot), GetMaxEquipWeight(replaceLoot));
}

// --- sounds and luck ------------------------------------------------------------------

void CharStats::PlayStep() const {
  const MonsterDef* kind = c->GetDef();
  if (!kind) return;
  // Kinds of this type are heard by load: class 0 is light, 1 is medium, and every class from 2 up
  // shares the heavy sound. Other kinds use their own step sound and stay silent when it is empty.
  if (kind->type == MonsterDef::TYPE_NPC) {
    const int wc = GetWeightClass();
    Sound::Play3DSound(wc == 0 ? "footstep" : (wc == 1 ? "mfootstep" : "hfootstep"), c->loc, 0);
  } else if (!kind->stepSnd.empty()) {
    Sound::Play3DSound(kind->stepSnd, c->loc, 0);
  }
}

// Uses the same three load steps as PlayStep, but has no sound of its own for other kinds of
// monster.
void CharStats::PlayMove() const {
  const MonsterDef* kind = c->GetDef();
  if (!kind || kind->type != MonsterDef::TYPE_NPC) return;
  const int wc = GetWeightClass();
  Sound::Play3DSound(wc == 0 ? "move" : (wc == 1 ? "mmove" : "hmove"), c->loc, 0);
}

bool CharStats::GetDropSuccess(float chance) const {
  const Player* p = c->playerIdx > -1 ? GetPlayer() : nullptr;
  // Without a bound player there is no drop, and the debug switch at the end cannot force one
  // either.
  if (!p) return false;
  // A drop rate of 0 or below gives no luck at all (the curve d / (d + 200)
  // turns meaningless below -200).
  const float d = std::max(0.0f, p->stats.GetDropRate());
  // The chance is a percentage scaled by luck: a drop rate of 100 and a chance of 30 give 100 /
  // 300 * 0.3 = 0.1. The scaling approaches the full chance as the drop rate grows but does not
  // reach it.
  const float chanceToSucceed = d / (d + DEFENSE_FACTOR) * chance / 100;
  // The toss is made before the debug switch is looked at, so automatic drops use up a random draw
  // just as normal ones do.
  return Rand::CoinToss(chanceToSucceed) || DebugMgr::State().autoDrops;
}
