/*
 * Turns a player's level and skill-tree unlocks into attributes and proficiencies, then derives
 * health, stamina, focus, load, drop rate and item usability from them. UpdateStats rebuilds stat
 * and itemClass from treeUnlocks, classUnlocks and the loaded skill tree, so it has to run after a
 * change to the unlocks and before the derived values are read. Equipment bonuses are not stored:
 * the queries look them up through the owner's character on each call, and without a character
 * they fall back to the bare attributes. Saving writes the level and the three tables, while
 * attributes are recomputed on loading.
 */
#include "player/PlayerStats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/FileMgr.h"
#include "base/Loaded.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/SkillTree.h"
#include "hud/Text.h"
#include "player/LevelMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

// Read accepts node counts up to MAX_NODE_UNLOCKS, so this has to equal the tree's own limit, or
// valid saves could be refused or impossible counts accepted.
static_assert(PlayerStats::MAX_NODE_UNLOCKS == SkillNode::MAX_UPGRADES_PER_STAT_NODE);

namespace {

// Proficiency index for each weapon type (-1: no class check).
int WeaponClass(int type) {
  switch (type) {
    case LootDef::WEAP_TYPE_DAGGER: return SkillNode::TYPE_DAGGER_CLASS;
    case LootDef::WEAP_TYPE_SWORD: case LootDef::WEAP_TYPE_GREATSWORD: case LootDef::WEAP_TYPE_GREATSCISSOR:
    case LootDef::WEAP_TYPE_GUNBLADE: case LootDef::WEAP_TYPE_LONGSWORD: case LootDef::WEAP_TYPE_TORCH:
      return SkillNode::TYPE_SWORD_CLASS;
    case LootDef::WEAP_TYPE_HAMMER: case LootDef::WEAP_TYPE_AXE: return SkillNode::TYPE_MACE_CLASS;
    case LootDef::WEAP_TYPE_SPEAR: case LootDef::WEAP_TYPE_HALBERD: case LootDef::WEAP_TYPE_POLEAXE:
      return SkillNode::TYPE_POLEAXE_CLASS;
    case LootDef::WEAP_TYPE_GREATHAMMER: case LootDef::WEAP_TYPE_GREATAXE: return SkillNode::TYPE_GREATHAMMER_CLASS;
    case LootDef::WEAP_TYPE_BOW: return SkillNode::TYPE_BOW_CLASS;
    case LootDef::WEAP_TYPE_CROSSBOW: case LootDef::WEAP_TYPE_FLINTLOCK: return SkillNode::TYPE_CROSSBOW_CLASS;
    case LootDef::WEAP_TYPE_STAFF: return SkillNode::TYPE_STAFF_CLASS;
    case LootDef::WEAP_TYPE_WHIP: case LootDef::WEAP_TYPE_WHIPSWORD: return SkillNode::TYPE_WHIP_CLASS;
    case LootDef::WEAP_TYPE_WAND: return SkillNode::TYPE_WAND_CLASS;
    default: return -1;
  }
}

// Weapon types that need one proficiency level above their requirement before Equippable reports
// them as fully usable.
bool IsHeavy(int type) {
  switch (type) {
    case LootDef::WEAP_TYPE_HALBERD: case LootDef::WEAP_TYPE_GREATSWORD: case LootDef::WEAP_TYPE_GREATHAMMER:
    case LootDef::WEAP_TYPE_GREATAXE: case LootDef::WEAP_TYPE_POLEAXE: case LootDef::WEAP_TYPE_GREATSCISSOR:
      return true;
    default:
      return false;
  }
}

// The definition of an equipment slot of category `category` (not an
// off-hand weapon), null when empty or outside the catalogue.
const LootDef* SlotDef(const EquippedLoot& e, int category) {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot || e.category != category || e.catalogIdx < 0 || e.catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX)
    return nullptr;
  return loot->GetLootDef(category, e.catalogIdx);
}

// The bonus is read from the main player, not from the owner of the statistics, so it applies
// alike to whichever player is asked about. An index outside the vector counts as no bonus.
bool MainBonus(int i) {
  const Player* m = PlayerMgr::GetMainPlayer();
  return m && i >= 0 && i < static_cast<int>(m->ivrenholdBonus.size()) && m->ivrenholdBonus[static_cast<size_t>(i)] != 0;
}

}  // namespace

void PlayerStats::Init() {
  auto& s = Content();
  // Starts at 1 because entry 0 has no label; entry 1 is string 159 and entry 47 is string 205.
  for (int i = 1; i < TOTAL_STRS; ++i) s.strs[static_cast<size_t>(i)] = LocStrings::GetLocString(FIRST_STR_ID + i);
  s.strs[STR_NAME].clear();
  // The page titles lead with the glyph of the trigger that pages on (a pad
  // shows it; keyboard text leaves it out).
  constexpr char16_t glyph = Text::CHAR_RT;
  static_assert(glyph < 0x800, "two UTF-8 bytes");
  // The lead byte carries the bits above the low six and the second byte carries those six: code
  // point 0xA9, for example, becomes 0xC2 0xA9.
  const std::string prefix = {static_cast<char>(0xC0 | (glyph >> 6)), static_cast<char>(0x80 | (glyph & 0x3F)), ' '};
  // Runs after the loop above has loaded fresh titles, so calling Init again does not stack a
  // second glyph in front.
  for (int i : {STR_MAIN, STR_STATS, STR_DEFENSE})
    s.strs[static_cast<size_t>(i)] = prefix + s.strs[static_cast<size_t>(i)];
}

// The slot search compares addresses, so a free-standing copy matches no player. Such an object
// needs owner set for equipment to count, and InitFrom does not copy owner.
const Player* PlayerStats::GetOwner() const {
  if (owner) return owner;
  for (const Player* p : PlayerMgr::State().player)
    if (p && &p->stats == this) return p;
  return nullptr;
}

const Character* PlayerStats::GetCharacter() const {
  const Player* p = GetOwner();
  return p ? CharMgr::GetPlayerCharacter(p) : nullptr;
}

void PlayerStats::Reset() {
  level = 1;
  treeUnlocks.fill(0);
  // Empty is -1 here rather than 0, because 0 is a valid node index.
  classUnlocks.fill(-1);
  UpdateStats();
}

bool PlayerStats::HasUnlock(int node) const {
  // An empty class slot holds -1, so without this check node -1 would count as unlocked.
  if (node < 0) return false;
  if (node < MAX_TREE_UNLOCKS && treeUnlocks[static_cast<size_t>(node)] > 0) return true;
  return node == classUnlocks[0] || node == classUnlocks[1];
}

void PlayerStats::UpdateStats() {
  // Summed wide: node values come from the tree file and counts from a save,
  // and neither may overflow an int on the way.
  std::array<int64_t, TOTAL_STATS> sum;
  sum.fill(BASE_STAT);
  std::array<int64_t, TOTAL_ITEM_CLASSES> cls{};
  const auto& nodes = SkillTree::State().nodes;
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
    const SkillNode& n = nodes[static_cast<size_t>(i)];
    if (n.img < 0 || !HasUnlock(i)) continue;
    // A node held only as a class node has a count of 0, so the count cannot stand in for "owned"
    // below.
    const int bought = i < MAX_TREE_UNLOCKS ? treeUnlocks[static_cast<size_t>(i)] : 0;
    auto raise = [&](int s, int64_t by) { sum[static_cast<size_t>(s)] += by; };
    // The proficiency is the highest value among the owned nodes of a type, while the attribute
    // gains every one of them: nodes of value 1 and 2 give proficiency 2 and attribute +3. The
    // index is in range because only types 0 to 28 reach this.
    auto proficiency = [&](int s) {
      int64_t& c = cls[static_cast<size_t>(n.type)];
      c = std::max<int64_t>(c, n.value);
      raise(s, n.value);
    };
    switch (n.type) {
      // A value above 1 is added once, whatever the count; otherwise each purchase is worth one
      // point. Bought three times, a node of value 1 adds 3 and a node of value 5 adds 5.
      case SkillNode::TYPE_STR: raise(STAT_STR, n.value > 1 ? n.value : bought); break;
      case SkillNode::TYPE_DEX: raise(STAT_DEX, n.value > 1 ? n.value : bought); break;
      case SkillNode::TYPE_MAG: raise(STAT_MAG, n.value > 1 ? n.value : bought); break;
      case SkillNode::TYPE_WIS: raise(STAT_WIS, n.value > 1 ? n.value : bought); break;
      case SkillNode::TYPE_END: raise(STAT_END, n.value > 1 ? n.value : bought); break;
      case SkillNode::TYPE_WILL: raise(STAT_WILL, n.value > 1 ? n.value : bought); break;
      // Potion upgrades add up instead of taking the highest, and they raise no attribute.
      case SkillNode::TYPE_HEALTH_POT: case SkillNode::TYPE_MANA_POT:
        cls[static_cast<size_t>(n.type)] += n.value;
        break;
      case 0: case 1: case 2: case 6: case 7: case 8: proficiency(STAT_STR); break;
      case 3: case 4: case 5: case 9: proficiency(STAT_WILL); break;
      case 10: case 26: case 27: proficiency(STAT_MAG); break;
      case 11: case 12: case 13: case 14: case 15: proficiency(STAT_DEX); break;
      case 16: case 28: proficiency(STAT_END); break;
      case 25: proficiency(STAT_WIS); break;
      default: break;
    }
  }
  for (size_t s = 0; s < stat.size(); ++s)
    stat[s] = static_cast<int>(std::clamp<int64_t>(sum[s], -MAX_STAT_VALUE, MAX_STAT_VALUE));
  // The bounds match the range Read accepts, so a recomputed proficiency can be saved and loaded
  // again.
  for (size_t c = 0; c < itemClass.size(); ++c)
    itemClass[c] = static_cast<int>(std::clamp<int64_t>(cls[c], 0, MAX_ITEM_CLASS));
}

// Leaves stat, owner and the panel state alone. Equippable works at once from the copied
// proficiencies, but the attributes stay old until UpdateStats runs.
void PlayerStats::InitFrom(const PlayerStats& o) {
  level = o.level;
  itemClass = o.itemClass;
  treeUnlocks = o.treeUnlocks;
  classUnlocks = o.classUnlocks;
}

void PlayerStats::CopyFrom(const PlayerStats& o) {
  InitFrom(o);
  UpdateStats();
}

// The order and the 32-bit width must match Read: 1 + 30 + 500 + 2 = 533 values.
void PlayerStats::Write(BinaryWriter& w) const {
  w.Write(static_cast<int32_t>(level));
  for (int v : itemClass) w.Write(static_cast<int32_t>(v));
  for (int v : treeUnlocks) w.Write(static_cast<int32_t>(v));
  for (int v : classUnlocks) w.Write(static_cast<int32_t>(v));
}

void PlayerStats::Read(BinaryReader& r) {
  // Values go into a scratch object first, so a failure partway leaves this one unchanged.
  PlayerStats read;
  read.level = r.ReadInt32InRange(0, LevelMgr::MAX_LEVEL - 1, "level");
  for (int& v : read.itemClass) v = r.ReadInt32InRange(0, MAX_ITEM_CLASS, "itemClass");
  for (int& v : read.treeUnlocks) v = r.ReadInt32InRange(0, MAX_NODE_UNLOCKS, "treeUnlocks");
  for (int& v : read.classUnlocks) v = r.ReadInt32InRange(-1, MAX_TREE_UNLOCKS - 1, "classUnlocks");
  InitFrom(read);
  // This also replaces the proficiencies just read with those the tree gives, so the skill tree
  // has to be loaded before a save is read; with no nodes, attributes would be 5 and proficiencies
  // 0.
  UpdateStats();
}

int PlayerStats::ItemClass(int i) const {
  return i >= 0 && i < TOTAL_ITEM_CLASSES ? itemClass[static_cast<size_t>(i)] : 0;
}

// STAT_ITEM_FIND (99) lies outside the array and so gets a base of 0, leaving only its equipment
// bonus.
float PlayerStats::Base(int s) const {
  return s >= 0 && s < TOTAL_STATS ? static_cast<float>(stat[static_cast<size_t>(s)]) : 0.0f;
}

// The flag is compared as a whole value, not as a bit mask, so combined flags would match nothing.
int PlayerStats::GetRingStat(int s, int flags) {
  switch (s) {
    case STAT_STR: return flags == Rings::RING_STR ? 3 : 0;
    case STAT_END: return flags == Rings::RING_ENDURANCE ? 3 : 0;
    case STAT_DEX: return flags == Rings::RING_DEX ? 3 : 0;
    case STAT_WILL: return flags == Rings::RING_WILLPOWER ? 3 : 0;
    case STAT_MAG: return flags == Rings::RING_MAGIC ? 3 : 0;
    case STAT_WIS: return flags == Rings::RING_WISDOM ? 3 : 0;
    case STAT_ITEM_FIND: return flags == Rings::RING_ITEM_FIND ? 3 : 0;
    default: return 0;
  }
}

// The bonus of worn equipment, leaving out the ring slot being replaced and
// rings of the candidate's catalogue index (candidateIdx -1: none).
int PlayerStats::GetRingStatExcept(int s, const LootDef* candidateRing, int candidateIdx) const {
  const Character* c = GetCharacter();
  if (!c) return 0;
  const CharEquipment& eq = c->equipment;
  const Player* p = GetOwner();
  // Selection 17, for example, replaces ring 1. With no candidate or no player, -1 matches no
  // slot.
  const int replaced = candidateRing && p ? p->playerInv.selItem - 16 : -1;
  int sum = 0;
  for (int i = 0; i < CharEquipment::RING_TOTAL; ++i) {
    const EquippedLoot& r = eq.ring[static_cast<size_t>(i)];
    // The caller adds the candidate's own bonus, so a worn ring of the same index is skipped to
    // avoid counting it twice.
    if (candidateRing && (i == replaced || r.catalogIdx == candidateIdx)) continue;
    // An item still in a slot but no longer held by the inventory gives nothing.
    if (p && !p->playerInv.Holds(r)) continue;
    if (const LootDef* d = SlotDef(r, LootCatalog::CATEGORY_RING)) sum += GetRingStat(s, d->flags);
  }
  for (const EquippedLoot* a : {&eq.helm, &eq.armor, &eq.gloves, &eq.boots}) {
    if (p && !p->playerInv.Holds(*a)) continue;
    const LootDef* d = SlotDef(*a, LootCatalog::CATEGORY_ARMOR);
    // Equippable depends on proficiencies alone, not on adjusted attributes, so this call cannot
    // recurse.
    if (d && Equippable(d) == EQUIPPABLE_TRUE) sum += GetRingStat(s, d->special);
  }
  const EquippedLoot& off = eq.Slot(CharEquipment::LOADOUT_SHIELD);
  if (!p || p->playerInv.Holds(off)) {
    const LootDef* d = SlotDef(off, LootCatalog::CATEGORY_SHIELD);
    if (d && Equippable(d) == EQUIPPABLE_TRUE) sum += GetRingStat(s, d->special);
  }
  return sum;
}

int PlayerStats::GetRingStat(int s) const { return GetRingStatExcept(s, nullptr, -1); }

int PlayerStats::GetEquipAdjustedStat(int s, const InvLoot* replaceLoot) const {
  const int base = static_cast<int>(Base(s));
  if (!GetCharacter()) return base;
  const LootDef* cand = replaceLoot ? replaceLoot->GetDef() : nullptr;
  // With base 10 and a strength ring worn, swapping it for another strength ring gives 10 + 3 + 0
  // = 13, not 16.
  if (cand && replaceLoot->category == LootCatalog::CATEGORY_RING && cand->type == Rings::TYPE_RING)
    return base + GetRingStat(s, cand->flags) + GetRingStatExcept(s, cand, replaceLoot->catalogIdx);
  if (cand && replaceLoot->category == LootCatalog::CATEGORY_ARMOR)
    return base + (Equippable(cand) == EQUIPPABLE_TRUE ? GetRingStat(s, cand->special) : 0);
  return base + GetRingStat(s);
}

// With a cap of 50, a value of 60 gives 50 + 1 = 51; the light form below gives 55.
float PlayerStats::GetCappedStatVal(float v, float cap) { return std::min(v, cap) + 0.1f * std::max(0.0f, v - cap); }

float PlayerStats::GetLightlyCappedStatVal(float v, float cap) {
  return std::min(v, cap) + 0.5f * std::max(0.0f, v - cap);
}

float PlayerStats::GetCappedStat(int s, float cap, const InvLoot* replaceLoot) const {
  return GetCappedStatVal(static_cast<float>(GetEquipAdjustedStat(s, replaceLoot)), cap);
}

float PlayerStats::GetLightlyCappedStat(int s, float cap, const InvLoot* replaceLoot) const {
  return GetLightlyCappedStatVal(static_cast<float>(GetEquipAdjustedStat(s, replaceLoot)), cap);
}

// The cap used is STAT_CAP, which is 50 despite the 40 in the name; the other methods with this
// suffix share it.
float PlayerStats::GetCappedStat40(int s, const InvLoot* replaceLoot) const {
  return GetCappedStat(s, STAT_CAP, replaceLoot);
}

float PlayerStats::GetLightlyCappedStat40(int s, const InvLoot* replaceLoot) const {
  return GetLightlyCappedStat(s, STAT_CAP, replaceLoot);
}

float PlayerStats::GetCappedMinStat40(int s, int s2, const InvLoot* replaceLoot) const {
  const bool first = GetEquipAdjustedStat(s, replaceLoot) < GetEquipAdjustedStat(s2, replaceLoot);
  return GetCappedStat40(first ? s : s2, replaceLoot);
}

// Compares uncapped values. Capping keeps their order, so the result is also the smaller of the
// two capped values.
float PlayerStats::GetLightlyCappedMinStat40(int s, int s2, const InvLoot* replaceLoot) const {
  const bool first = GetEquipAdjustedStat(s, replaceLoot) < GetEquipAdjustedStat(s2, replaceLoot);
  return GetLightlyCappedStat40(first ? s : s2, replaceLoot);
}

float PlayerStats::GetLightlyCappedMaxStat40(int s, int s2, const InvLoot* replaceLoot) const {
  const bool first = GetEquipAdjustedStat(s, replaceLoot) > GetEquipAdjustedStat(s2, replaceLoot);
  return GetLightlyCappedStat40(first ? s : s2, replaceLoot);
}

namespace {
// The flag comes from the character's stats, so without a character the conversion is off.
bool HpToMp(const PlayerStats& s) {
  const Character* c = s.GetCharacter();
  return c && c->stats.GetRingFlag(Rings::RING_HP_TO_MP);
}
}  // namespace

float PlayerStats::GetHP() const {
  float h = 100.0f + 2.0f * GetLightlyCappedStatVal(static_cast<float>(level), 40.0f);
  // Halving comes before rounding so the result stays a multiple of 5: level 3 gives 106, halved
  // to 53, cut to 50.
  if (HpToMp(*this)) h /= 2;
  return std::floor(h / 5.0f) * 5.0f;
}

float PlayerStats::GetSP() const { return 30.0f + 10.0f * GetLightlyCappedStat40(STAT_WILL); }

float PlayerStats::GetMP() const {
  // Tests the raw attributes, so a +3 ring on a base of 5 does not unlock focus by itself. Magic
  // 10 and wisdom 5 without equipment give 5 x 10 + 5 = 55.
  if (stat[STAT_MAG] <= 7 && stat[STAT_WIS] <= 7) return 0;
  const float mp = 5.0f * GetLightlyCappedMaxStat40(STAT_MAG, STAT_WIS) + GetLightlyCappedMinStat40(STAT_MAG, STAT_WIS);
  return HpToMp(*this) ? mp * 2 : mp;
}

// Endurance is not soft-capped here, so each point adds the full 1.5; 5 endurance gives 42.5.
float PlayerStats::GetMaxEquipWeight(const InvLoot* replaceLoot) const {
  return 35.0f + 1.5f * static_cast<float>(GetEquipAdjustedStat(STAT_END, replaceLoot));
}

int PlayerStats::GetWeightClass(const InvLoot* replaceLoot) const {
  const Character* c = GetCharacter();
  if (!c) return CharStats::WEIGHT_OVERBURDENED;
  // The candidate goes into both the load and the maximum, so previewing an endurance ring moves
  // both sides of the comparison.
  const float w = replaceLoot ? c->stats.GetEquipWeight(GetOwner(), replaceLoot) : c->stats.GetEquipWeight();
  return CharStats::WeightClassOf(w, GetMaxEquipWeight(replaceLoot));
}

float PlayerStats::GetDropRate(const InvLoot* loot) const {
  return 25.0f + 3.0f * GetLightlyCappedStat40(STAT_WILL, loot) +
         static_cast<float>(GetEquipAdjustedStat(STAT_ITEM_FIND, loot));
}

// Unlike the overload taking an item, this one includes the shrine factor, so GetDropRate() and
// GetDropRate(nullptr) can differ: at 5 will without item find, 44 against 40.
float PlayerStats::GetDropRate() const { return GetShownDropRate(nullptr); }

float PlayerStats::GetShownDropRate(const InvLoot* candidate) const {
  const float d = GetDropRate(candidate);
  return MainBonus(6) ? d * 1.1f : d;
}

// Only weapons look at checkClass; other categories with a requirement are tested whatever its
// value.
int PlayerStats::Equippable(const LootDef* def, int checkClass) const {
  if (!def) return EQUIPPABLE_FALSE;
  const auto req = [def](int i) { return static_cast<int>(def->GetValue(i)); };
  switch (def->category) {
    case LootCatalog::CATEGORY_WEAPON: {
      int r = EQUIPPABLE_TRUE;
      if (checkClass == -1 || checkClass == 0) {
        const int cls = WeaponClass(def->type);
        if (cls >= 0) {
          const int have = ItemClass(cls);
          const int need = req(LootDef::WEAP_REQ_PRIM);
          if (have < need) return EQUIPPABLE_FALSE;
          // For a heavy weapon requiring 3, proficiency 2 is refused, 3 allows two-handed use and
          // 4 allows full use.
          if (IsHeavy(def->type) && have == need) r = EQUIPPABLE_TWO_HANDED;
        }
      }
      if (checkClass == -1 || checkClass == 1) {
        int cls = -1;
        if (def->flags == LootDef::WEAP_FLAG_FIRE || def->flags == LootDef::WEAP_FLAG_LIT ||
            def->flags == LootDef::WEAP_FLAG_DARK)
          cls = SkillNode::TYPE_MAGIC_CLASS;
        if (def->flags == LootDef::WEAP_FLAG_FROST || def->flags == LootDef::WEAP_FLAG_HOLY)
          cls = SkillNode::TYPE_PRAYER_CLASS;
        // A failed element requirement refuses the weapon even if the class check passed. With
        // checkClass 1 the class check is skipped, so two-handed is never returned.
        if (cls >= 0 && ItemClass(cls) < req(LootDef::WEAP_REQ_SEC)) return EQUIPPABLE_FALSE;
      }
      return r;
    }
    case LootCatalog::CATEGORY_SHIELD:
      return ItemClass(SkillNode::TYPE_SHIELD_CLASS) >= req(LootDef::SHIELD_REQ_PRIM) ? EQUIPPABLE_TRUE
                                                                                      : EQUIPPABLE_FALSE;
    case LootCatalog::CATEGORY_ARMOR: {
      // Any poise above 0 puts the piece under the armour proficiency; the rest use the light one.
      const int cls = def->GetValue(LootDef::ARMOR_POISE) > 0 ? SkillNode::TYPE_ARMOR_CLASS
                                                              : SkillNode::TYPE_LIGHT_ARMOR_CLASS;
      return ItemClass(cls) >= req(LootDef::ARMOR_REQ_PRIM) ? EQUIPPABLE_TRUE : EQUIPPABLE_FALSE;
    }
    case LootCatalog::CATEGORY_MAGIC: {
      const int cls = def->type == Magic::TYPE_HOLY_SPELL || def->type == Magic::TYPE_HOLY_INCANTATION
                          ? SkillNode::TYPE_PRAYER_CLASS
                          : SkillNode::TYPE_MAGIC_CLASS;
      return ItemClass(cls) >= req(LootDef::MAGIC_REQ_PRIM) ? EQUIPPABLE_TRUE : EQUIPPABLE_FALSE;
    }
    default:
      return EQUIPPABLE_TRUE;
  }
}
