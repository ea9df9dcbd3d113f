/*
 * Builds the fixed creed table and maps a joined creed to its achievement. Init fills each row
 * through MakeCreed, with the creed constant serving both as array index and as stored ID.
 * SetCreedAchievement uses a table of its own in the same index order, so a change to the creed
 * numbering has to reach both.
 */
#include "player/Creeds.h"

#include "online/Achievements.h"

namespace {
// The healing, mana and two slot items of the three, which the fool and
// the bones creeds issue too.
constexpr const char* THREE_ITEMS[] = {"potion", "mana_mead", "buff_ivrefire", "buff_threelit"};

// The order of items is the CONSUMABLE_ order: healing, mana, then the two slots. Each row must
// name all four, as a shorter list would leave a null pointer to be assigned to a string.
CreedDef MakeCreed(int id, const char* suffix, const char* const (&items)[CreedDef::TOTAL_CONSUMABLES]) {
  CreedDef d;
  d.ID = id;
  d.altMonsterStr = suffix;
  for (int i = 0; i < CreedDef::TOTAL_CONSUMABLES; i++) d.consumable[static_cast<size_t>(i)] = items[i];
  return d;
}
}  // namespace

void Creeds::Init() {
  CreedsState& s = State();
  s.creedDef[CREED_NONE] = CreedDef();
  s.creedDef[CREED_IRON] = MakeCreed(CREED_IRON, "_iron", {"roll", "mana_crystal", "buff_ivrelit", "horn_ivre_will"});
  s.creedDef[CREED_CLERIC] =
      MakeCreed(CREED_CLERIC, "_cleric", {"water", "mana_cloth", "potion_holy", "buff_ivreholy"});
  s.creedDef[CREED_THREE] = MakeCreed(CREED_THREE, "_three", THREE_ITEMS);
  s.creedDef[CREED_WOODS] =
      MakeCreed(CREED_WOODS, "_woods", {"heal_herb", "mana_herb", "buff_ivrepoison", "throw_w_dagger/25"});
  s.creedDef[CREED_DARK] = MakeCreed(CREED_DARK, "_dark", {"blood_vial", "black_vesk", "buff_ivredark", "blood_pot/3"});
  s.creedDef[CREED_SPLENDOR] =
      MakeCreed(CREED_SPLENDOR, "_splendor", {"red_wine", "blue_wine", "gold_wine", "cleansing_cloth/2"});
  s.creedDef[CREED_UNUSED_1] = MakeCreed(CREED_UNUSED_1, "_fool", THREE_ITEMS);
  s.creedDef[CREED_FIRE] = MakeCreed(CREED_FIRE, "_fire", {"fire_flask", "blue_sky", "buff_crystal", "buff_ivrefocus"});
  s.creedDef[CREED_UNUSED_2] = MakeCreed(CREED_UNUSED_2, "_bones", THREE_ITEMS);
}

void Creeds::SetCreedAchievement(int creed, Player* p) {
  // By creed index: iron, cleric, three, woods, dark, splendor, fool, fire,
  // bones.
  static constexpr int kAchievement[TOTAL_CREEDS] = {-1, 29, 28, 27, 30, 33, 32, -1, 31, -1};
  // The range test comes first because CREED_CANDLE (10) lies just past the table. Creed 4 gives
  // 30, while 0, 7 and 9 hold -1 and award nothing.
  if (creed < 0 || creed >= TOTAL_CREEDS || kAchievement[creed] < 0) return;
  Achievements::AwardAchievement(kAchievement[creed], p);
}
