// The character-creation tables: classes, supplies and the appearance
// catalogues with their sheets.
#include <gtest/gtest.h>

#include "base/SheetIndex.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "shell/Content.h"

namespace {

// Classes start at level 3 except the thief at 2 and the chef and the pauper at 1. The loop covers
// the whole table, so a newly added class must follow the same rules or get its own case here.
TEST(ClassCatalogTest, StartingLevelsAndTheLastSlotsStayEmpty) {
  OwnContent content;
  ClassCatalog::Init();
  const auto& cls = ClassCatalog::State().startingClass;
  // Stops the test on a wrong size, because the loop and the lookups below index the table
  // directly.
  ASSERT_EQ(cls.size(), static_cast<size_t>(ClassCatalog::TOTAL_STARTING_CLASSES));
  for (int i = 0; i < ClassCatalog::TOTAL_STARTING_CLASSES; ++i) {
    int expected = 3;
    if (i == ClassCatalog::CLASS_THIEF) expected = 2;
    if (i == ClassCatalog::CLASS_CHEF || i == ClassCatalog::CLASS_PAUPER) expected = 1;
    const PortableClass& c = cls[static_cast<size_t>(i)];
    EXPECT_EQ(c.startingLevel, expected) << "class " << i;
    EXPECT_EQ(c.consumable[5], "") << i;
    EXPECT_EQ(c.incantation[5], "") << i;
    // The two names are joined, so the result is empty only if both ring slots are.
    EXPECT_EQ(c.ring[2] + c.ring[3], "") << i;
  }
  const PortableClass& hunter = cls[ClassCatalog::CLASS_HUNTER];
  EXPECT_EQ(hunter.loadout[0][1], "crossbow");
  // The table keeps the entry as one text, with the slash and number still attached to the name.
  EXPECT_EQ(hunter.loadout[0][2], "bolt/30");
  EXPECT_EQ(cls[ClassCatalog::CLASS_PALADIN].consumable[0], "waterpot/5");
  EXPECT_EQ(cls[ClassCatalog::CLASS_CLERIC].incantation[0], "heal");
  EXPECT_EQ(cls[ClassCatalog::CLASS_CHEF].name, 354);
  SuppliesCatalog::Init();
  ASSERT_EQ(SuppliesCatalog::State().supplies.size(), 6u);
  // Choosing nothing is a real entry among the six, with empty loot, so an index from the menu
  // needs no special case to be looked up.
  EXPECT_EQ(SuppliesCatalog::State().supplies[SuppliesCatalog::SUPPLY_NONE].loot, "");
  EXPECT_EQ(SuppliesCatalog::State().supplies[SuppliesCatalog::SUPPLY_HEALING_SHARDS].loot, "health_shard/10");
}

TEST(AppearanceCatalogTest, TablesResolveTheirSheetsAndMissingOnesAreNone) {
  OwnContent content;
  // The sheet list has to be filled before the Init calls, which look their sheets up by name. The
  // indices are all different and none is 0, so a mixed-up sheet or a default of 0 would show.
  SheetIndex::State().textures = {
      {"hair_messy", 4}, {"hair_short", 5}, {"beard_epic_trim", 6}, {"skin2g", 7}, {"eyebrows", 8}};
  HairCatalog::Init();
  BeardCatalog::Init();
  SkinCatalog::Init();
  EyeCatalog::Init();
  ASSERT_EQ(HairCatalog::State().hairType.size(), 25u);
  ASSERT_EQ(HairCatalog::State().hairColor.size(), 18u);
  ASSERT_EQ(BeardCatalog::State().beardType.size(), 11u);
  ASSERT_EQ(SkinCatalog::State().skin.size(), 14u);
  ASSERT_EQ(EyeCatalog::State().eyeColor.size(), 10u);

  const auto* messy = HairCatalog::GetHairType(HairCatalog::HAIR_MESSY);
  ASSERT_NE(messy, nullptr);
  EXPECT_EQ(messy->textureIdx, 4);
  EXPECT_EQ(messy->baseTextureIdx, 5);
  EXPECT_EQ(messy->hatHairTextureIdx, -1) << "a sheet the list lacks is none, not sheet 0";
  EXPECT_EQ(HairCatalog::GetHairType(HairCatalog::HAIR_BALD)->textureIdx, -1);
  EXPECT_EQ(HairCatalog::State().eyebrowTexIdx, 8);
  EXPECT_EQ(HairCatalog::State().hairType[HairCatalog::HAIR_SMOOTHDREADS].name, 1037);
  EXPECT_EQ(BeardCatalog::State().beardType[BeardCatalog::BEARD_EPIC].baseTextureIdx, 6);
  EXPECT_EQ(SkinCatalog::GetSkinTextureIdx(SkinCatalog::SKIN_DEMON, SkinCatalog::SKIN_CLASS_FEMALE), 7);
  EXPECT_EQ(SkinCatalog::GetSkinTextureIdx(SkinCatalog::SKIN_DEMON, 2), -1);
  // The 14 skins end at index 13, so 14 is one past the end and gives -1 instead of a read outside
  // the table.
  EXPECT_EQ(SkinCatalog::GetSkinTextureIdx(14, 0), -1);
  // Eyebrows are a setting of the single skin: green goes without them while Jonas keeps them.
  EXPECT_FALSE(SkinCatalog::State().skin[SkinCatalog::SKIN_GREEN].eyebrows);
  EXPECT_TRUE(SkinCatalog::State().skin[SkinCatalog::SKIN_JONAS].eyebrows);
  EXPECT_FLOAT_EQ(SkinCatalog::State().skin[SkinCatalog::SKIN_DEMON].mapVec.Y, 277);

  // Colours are fractions: white is full white, not channel value 1.
  EXPECT_EQ(HairCatalog::GetHairColor(HairCatalog::HAIR_WHITE), Color::White());
  EXPECT_EQ(HairCatalog::GetHairColor(HairCatalog::HAIR_PURPLE), Color(255, 0, 255, 255));
  // 0.1 of 255 is 25.5, which must round up to 26; cutting off the fraction would give 25.
  EXPECT_EQ(EyeCatalog::State().eyeColor[EyeCatalog::EYES_CLEAR].color.A, 26) << "alpha 0.1";
  // The 18 colours end at index 17, so 18 falls back to white.
  EXPECT_EQ(HairCatalog::GetHairColor(18), Color::White()) << "outside the table";
}

}  // namespace
