// The demo world's second shrine: a small rest point on the stormy shore's
// west end (columns 202..212, the altar at column 207), lit by two candles.
// The first shrine stands in the yard (Map.cpp); the shrine consumables are
// in ShrineItems.
#include <algorithm>
#include <string>
#include <vector>

#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/DemoNames.h"

namespace demo {

namespace {

constexpr int kShoreShrineCol = 207;

void Put(Map& map, int tile, float x, float y, std::optional<std::string> text = std::nullopt) {
  Seg s;
  s.idx = tile;
  s.loc = Vector2(x, y);
  s.texture = std::string(kMapSheet);
  s.strFlag = std::move(text);
  map.layer[Layer::O_MID].seg.push_back(std::move(s));
}

}  // namespace

void PlaceShrines(Map& map, float groundY) {
  const float x = static_cast<float>(kShoreShrineCol) * Map::FCELL + 32;
  Put(map, TILE_SHRINE, x, groundY - 4, std::string("shrine"));
  Put(map, TILE_CANDLE, x - 2 * Map::FCELL, groundY);
  Put(map, TILE_CANDLE, x + 2 * Map::FCELL, groundY);
}

void AddShrineKinds(std::vector<MonsterDef>& kinds) {
  // They fight as the soldier does; they are no beasts of the bestiary.
  const auto soldier =
      std::find_if(kinds.begin(), kinds.end(), [](const MonsterDef& k) { return k.name == "soldier"; });
  if (soldier == kinds.end()) return;
  const MonsterDef base = *soldier;
  for (const char* name : {"guardian", "guardmage", "horseman"}) {
    // A definition of that name already has its kind (names are unique).
    if (std::any_of(kinds.begin(), kinds.end(), [&](const MonsterDef& k) { return k.name == name; })) continue;
    MonsterDef k = base;
    k.name = name;
    k.bestiary = false;
    kinds.push_back(k);
  }
}

const std::vector<ShrineItem>& ShrineItems() {
  using C = Consumables;
  // The three creed's loadout (its idol is "icon_three"), the guide's horn,
  // the return bell and what an expunged shrine leaves.
  static const std::vector<ShrineItem> items = {
      {"potion", C::FLAGS_POTION, "Potion", 200, 60, 60},
      {"mana_mead", C::FLAGS_MANA_MEAD, "Mana Mead", 90, 120, 230},
      {"buff_ivrefire", C::FLAGS_BUFF_IVRE_FIRE, "Shrine Fire Oil", 240, 120, 40},
      {"buff_threelit", C::FLAGS_BUFF_IVRE_LIT, "Oil of the Three", 200, 220, 255},
      {"horn_guide", C::FLAGS_HORN_GUIDE, "Guide's Horn", 210, 180, 120},
      {"return_bell", C::FLAGS_RETURN_BELL, "Return Bell", 220, 200, 90},
      {"expunged_heart", C::FLAGS_EXPUNGED_HEART, "Expunged Heart", 120, 20, 30},
  };
  return items;
}

}  // namespace demo
