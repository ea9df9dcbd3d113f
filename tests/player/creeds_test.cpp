// The creed table: entry 0 is empty and the fool and bones creeds issue the
// items of the three.
#include <gtest/gtest.h>

#include "player/Creeds.h"

namespace {

TEST(Creeds, NoCreedIsEmptyAndFoolAndBonesIssueTheThreesItems) {
  // The creed table is shared state that Init fills, so this call has to come before the entries
  // are read.
  Creeds::Init();
  const CreedDef& none = Creeds::State().creedDef[Creeds::CREED_NONE];
  EXPECT_EQ(none.ID, 0);
  EXPECT_EQ(none.altMonsterStr, "");
  for (const std::string& item : none.consumable) EXPECT_EQ(item, "");

  const CreedDef& three = Creeds::State().creedDef[Creeds::CREED_THREE];
  EXPECT_EQ(three.consumable, (std::array<std::string, 4>{"potion", "mana_mead", "buff_ivrefire", "buff_threelit"}));
  // Compared with the entry itself and not with a second literal, so the item list is spelled out
  // once.
  EXPECT_EQ(Creeds::State().creedDef[Creeds::CREED_UNUSED_1].consumable, three.consumable);
  EXPECT_EQ(Creeds::State().creedDef[Creeds::CREED_UNUSED_2].consumable, three.consumable);
  EXPECT_EQ(Creeds::State().creedDef[Creeds::CREED_UNUSED_1].altMonsterStr, "_fool");
  EXPECT_EQ(Creeds::State().creedDef[Creeds::CREED_UNUSED_2].altMonsterStr, "_bones");

  // Starts at 1 because entry 0 is the empty one. Each ID must equal its index, which lets a creed
  // ID select its entry directly, and no item slot of a real creed may be blank.
  for (int id = 1; id < Creeds::TOTAL_CREEDS; id++) {
    const CreedDef& d = Creeds::State().creedDef[static_cast<size_t>(id)];
    EXPECT_EQ(d.ID, id);
    for (const std::string& item : d.consumable) EXPECT_FALSE(item.empty()) << id;
  }
}

}  // namespace
