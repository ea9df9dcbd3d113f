// One item instance: resolving its id, its name, values and stored form.
#include <algorithm>
#include <cmath>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/Loaded.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "player/Player.h"
#include "player/PlayerInv.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"

// Looks the definition up at each call from category and catalogIdx, which therefore have to
// change together. Null means no catalogue is loaded or the id was not resolved, and callers must
// test for it.
const LootDef* InvLoot::GetDef() const {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  return loot && catalogIdx >= 0 ? loot->GetLootDef(category, catalogIdx) : nullptr;
}

void InvLoot::SetIndex(std::string_view id) {
  // Reset first, so an id that is not found leaves the item unresolved. The category keeps its
  // former value in that case.
  catalogIdx = -1;
  const LootCatalog* loot = Loaded::State().lootCatalog;
  int cat = 0, idx = -1;
  if (loot && loot->FindLoot(id, &cat, &idx) && idx >= 0) {
    category = cat;
    catalogIdx = idx;
    return;
  }
  GameConsole::WriteLine("Can't find loot: " + std::string(id));
}

void InvLoot::InitFromName(std::string_view id) {
  Clear();
  name = std::string(id);
  SetIndex(id);
  const LootDef* d = GetDef();
  // An unknown id still yields an item with its name and a count of 1, but with durability 0 and
  // no definition.
  durability = d ? d->durability : 0.0f;
  count = 1;
}

// The index is looked up again from the name instead of being copied, and the title is left for
// GetName to build. `o` must be a different item, since Clear runs before `o` is read.
void InvLoot::CopyFrom(const InvLoot& o) {
  Clear();
  if (o.Empty()) return;
  name = o.name;
  SetIndex(name);
  durability = o.durability;
  count = o.count;
  ivrenholdConsumableCreed = o.ivrenholdConsumableCreed;
  upgrade = o.upgrade;
  elemental = o.elemental;
  equipped = o.equipped;
}

const std::string& InvLoot::GetName() {
  // The built title is kept, so after a change of `upgrade` it has to be emptied before the new
  // numeral can show. Without a definition nothing is kept, and the next call tries again.
  if (!title.empty()) return title;
  // Indexed by upgrade level, so UPGRADE_MAX may not exceed 7 without more entries here.
  static constexpr const char* kNumerals[] = {"", " I", " II", " III", " IV", " V", " VI", " VII"};
  const LootDef* d = GetDef();
  if (!d) return title;
  title = d->titleStr;
  if (upgrade >= 1 && upgrade <= UPGRADE_MAX) title += kNumerals[upgrade];
  return title;
}

namespace {

// The damage value of a weapon element (flags 1..6), -1 for none.
int ElementDamage(int flags) {
  switch (flags) {
    case LootDef::WEAP_FLAG_FIRE: return LootDef::WEAP_DMG_FIRE;
    case LootDef::WEAP_FLAG_LIT: return LootDef::WEAP_DMG_LIT;
    case LootDef::WEAP_FLAG_POISON: return LootDef::WEAP_DMG_POISON;
    case LootDef::WEAP_FLAG_FROST: return LootDef::WEAP_DMG_FROST;
    case LootDef::WEAP_FLAG_HOLY: return LootDef::WEAP_DMG_HOLY;
    case LootDef::WEAP_FLAG_DARK: return LootDef::WEAP_DMG_DARK;
    default: return -1;
  }
}

// Asks the main player's bonuses, whoever holds the item.
bool MainShrineBonus(int i) {
  const Player* m = PlayerMgr::GetMainPlayer();
  return m && m->ivrenholdBonus[static_cast<size_t>(i)] != 0;
}

}  // namespace

// Takes the definition's base value and multiplies it by the upgrade factor once per level: 100
// with a factor of 1.1 at level 2 gives 121. A missing definition, a negative value index or
// another category gives 0.
float InvLoot::GetValue(int value, const Player*) const {
  const LootDef* d = GetDef();
  if (!d || value < 0) return 0;
  float base = 0;
  float fac = d->upgradeFac;
  switch (category) {
    case LootCatalog::CATEGORY_WEAPON: {
      const int own = ElementDamage(d->flags);
      // A weapon with its own element splits its attack evenly: 100 becomes 50 attack and 50 of
      // that element, and the other damage values are 0.
      if (own >= 0) {
        if (value != LootDef::WEAP_ATTACK && value != own) return 0;
        base = d->GetValue(LootDef::WEAP_ATTACK) / 2;
      } else {
        if (value != LootDef::WEAP_ATTACK) return 0;
        base = d->GetValue(LootDef::WEAP_ATTACK);
      }
      break;
    }
    case LootCatalog::CATEGORY_ARMOR:
      base = d->GetValue(value);
      // The range test relies on the elemental defences being numbered in one run from fire to
      // dark. The bonus raises the factor per level, not the base, so it does nothing at upgrade
      // 0; a factor of 1.1 becomes 1.21.
      if (value >= LootDef::ARMOR_FIRE_DEFENSE && value <= LootDef::ARMOR_DARK_DEFENSE && MainShrineBonus(5))
        fac *= 1.1f;
      break;
    case LootCatalog::CATEGORY_SHIELD:
      base = d->GetValue(value);
      break;
    default:
      return 0;
  }
  const int levels = std::clamp(upgrade, 0, UPGRADE_MAX);
  for (int i = 0; i < levels; ++i) base *= fac;
  // Capped after the upgrades, so no number of levels takes a shield value past 100.
  if (category == LootCatalog::CATEGORY_SHIELD) base = std::min(base, 100.0f);
  return std::isfinite(base) ? base : 0.0f;
}

// Adds the wielder's stats to GetValue. Anything but a weapon, or a call without stats, gets the
// plain value back. `replaceLoot` is passed on to each stat lookup.
float InvLoot::GetScaledValue(int value, const Player* p, const PlayerStats* stats, bool twoHanded,
                              const InvLoot* replaceLoot) const {
  const float v = GetValue(value, p);
  const LootDef* d = GetDef();
  if (!d || category != LootCatalog::CATEGORY_WEAPON || !stats) return v;
  float str = static_cast<float>(stats->GetEquipAdjustedStat(PlayerStats::STAT_STR, replaceLoot));
  // Applied before the cap, so the two-handed bonus cannot lift strength beyond what the cap
  // allows.
  if (twoHanded) str *= 1.5f;
  str = PlayerStats::GetCappedStatVal(str, PlayerStats::STAT_CAP);
  const float dex = stats->GetCappedStat40(PlayerStats::STAT_DEX, replaceLoot);
  const float mag = stats->GetCappedStat40(PlayerStats::STAT_MAG, replaceLoot);
  const float wis = stats->GetCappedStat40(PlayerStats::STAT_WIS, replaceLoot);
  const auto val = [d](int i) { return d->GetValue(i); };
  // 0.025 is 1/40: a stat of 40 with a scaling of 1 doubles the value, and a stat of 20 with 0.5
  // gives 1.25 times.
  const auto scale = [](float product) { return 1 + 0.025f * product; };
  if (value == LootDef::WEAP_ATTACK) {
    if (str < 0 || dex < 0 || mag < 0 || wis < 0) return 0;
    // An enchanted weapon's attack takes no stat scaling.
    if (elemental != ELEMENTAL_NONE) return v;
    return v * scale(str * val(LootDef::WEAP_SCALING_STR) + dex * val(LootDef::WEAP_SCALING_DEX) +
                     mag * val(LootDef::WEAP_SCALING_MAG) + wis * val(LootDef::WEAP_SCALING_WIS));
  }
  // Elemental damage scales when the weapon's own element or its
  // enchantment is that element.
  const float special = val(LootDef::WEAP_SCALING_SPECIAL);
  const auto matches = [&](int flag, int ench) { return d->flags == flag || elemental == ench; };
  switch (value) {
    case LootDef::WEAP_DMG_FIRE:
      return matches(LootDef::WEAP_FLAG_FIRE, ELEMENTAL_FIRE) ? v * scale(mag * special) : v;
    case LootDef::WEAP_DMG_LIT:
      return matches(LootDef::WEAP_FLAG_LIT, ELEMENTAL_LIGHTNING) ? v * scale(mag * special) : v;
    case LootDef::WEAP_DMG_DARK:
      return matches(LootDef::WEAP_FLAG_DARK, ELEMENTAL_DARK) ? v * scale(mag * special) : v;
    case LootDef::WEAP_DMG_FROST:
      return matches(LootDef::WEAP_FLAG_FROST, ELEMENTAL_FROST) ? v * scale(wis * special) : v;
    case LootDef::WEAP_DMG_HOLY:
      return matches(LootDef::WEAP_FLAG_HOLY, ELEMENTAL_HOLY) ? v * scale(wis * special) : v;
    case LootDef::WEAP_DMG_POISON:
      // Tested before the enchantment, so a weapon poisonous by nature scales with dexterity even
      // when it is also enchanted with poison.
      if (d->flags == LootDef::WEAP_FLAG_POISON) return v * scale(dex * val(LootDef::WEAP_SCALING_DEX));
      if (elemental == ELEMENTAL_POISON) return v * scale(mag * special);
      return v;
    default:
      return v;
  }
}

// Field order and widths must match Read. The catalogue index is not stored, because Read finds it
// again from the name; `equipped` is not stored either.
void InvLoot::Write(BinaryWriter& w) const {
  w.Write(std::string_view(name));
  w.Write(durability);
  w.Write(static_cast<int32_t>(count));
  w.Write(static_cast<int32_t>(category));
  w.Write(static_cast<int32_t>(upgrade));
  w.Write(static_cast<int32_t>(elemental));
  w.Write(static_cast<int32_t>(ivrenholdConsumableCreed));
}

void InvLoot::Read(BinaryReader& r) {
  // Read into a local and moved over at the end, so a read that throws part-way leaves this item
  // as it was.
  InvLoot l;
  l.name = r.ReadString();
  l.durability = r.ReadSingle();
  l.count = r.ReadInt32InRange(0, Player::MAX_TALLY, "item count");
  const int storedCategory = r.ReadInt32InRange(0, LootCatalog::TOTAL_CATEGORIES - 1, "item category");
  l.upgrade = r.ReadInt32InRange(0, UPGRADE_MAX, "item upgrade");
  l.elemental = r.ReadInt32InRange(ELEMENTAL_NONE, ELEMENTAL_DARK, "item enchantment");
  l.ivrenholdConsumableCreed = r.ReadInt32();
  l.SetIndex(l.name);
  // Must follow SetIndex, which sets the category it found itself. An id the catalogue no longer
  // knows keeps index -1, so the test below empties the slot.
  l.category = storedCategory;
  // The id's index taken in the stored category: outside it the slot is
  // empty.
  if (!l.GetDef()) l.Clear();
  *this = std::move(l);
}
