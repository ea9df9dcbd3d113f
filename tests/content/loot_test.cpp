// Item catalogue: reader, writer, rules that live with the catalogue (sell
// rules, categories, upgrade costs, spell costs and scaling) and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "services/Textures.h"
#include "shell/Content.h"
#include "tests/content/data_file_fixture.h"
#include "tools/formats/LootWriter.h"

namespace {

// Builds a small item catalogue in memory, turns it into bytes with LootWriter and reads it back,
// either straight from a BinaryReader or from a file in a temporary working directory, then checks
// what the reader kept, derived or refused. The rule tests skip the file and call the catalogue
// and the code classes on hand-made definitions. Tests rely on the positions of the items that
// BuildCatalog adds, so the order there matters. Language, sheet index, loaded catalogue and
// consumables are shared state, so a test that changes one sets it up before the call that reads
// it.
LootDef Def(int category, const std::string& name, int type = 0, int flags = 0) {
  LootDef d(category);
  d.name = name;
  d.type = type;
  d.flags = flags;
  // Each text carries its item's name and its language number, so a text stored under the wrong
  // language or item makes a comparison fail.
  for (size_t l = 0; l < 7; l++) {
    d.title[l] = name + "_title" + std::to_string(l);
    d.desc[l] = name + "_desc" + std::to_string(l);
  }
  // The reader picks titleStr by the language set at load, so this matches a catalogue read under
  // language 0.
  d.titleStr = d.title[0];
  d.texture = name + "_sheet";
  return d;
}

// One or more definitions in every category, with every field set.
LootCatalog BuildCatalog() {
  // Tests address these items by category and position, for example the torch as weapon 1 and the
  // robe as armour 0. Append to a list rather than insert, and update the message count in the
  // sheet test when an item is added.
  LootCatalog c;
  LootDef sword = Def(LootCatalog::CATEGORY_WEAPON, "longsword", LootDef::WEAP_TYPE_SWORD, LootDef::WEAP_FLAG_FIRE);
  sword.upgrade = LootDef::UPGRADE_KRAEKAN;
  sword.upgradeFac = 1.1f;
  sword.weight = 4.5f;
  sword.special = LootDef::WEAP_SPECIAL_SLIDE;
  sword.img = 17;
  sword.value = 800;
  sword.durability = 120;
  // A weapon has 25 values, so these run 0.5, 1.0 and so on up to 12.5, and no two slots can be
  // swapped unnoticed.
  for (size_t i = 0; i < sword.values.size(); i++) sword.values[i] = 0.5f * static_cast<float>(i + 1);
  sword.upgradePath[0] = {"red_stone", 3, "flame_sword", 2000};  // second path absent
  c.category[0].loot.push_back(sword);
  c.category[0].loot.push_back(Def(LootCatalog::CATEGORY_WEAPON, "torch", LootDef::WEAP_TYPE_TORCH));
  c.category[1].loot.push_back(Def(LootCatalog::CATEGORY_SHIELD, "buckler", LootDef::SHIELD_TYPE_BUCKLER));
  LootDef robe = Def(LootCatalog::CATEGORY_ARMOR, "robe", LootDef::ARMOR_TYPE_ARMOR, LootDef::ARMOR_FLAGS_ROBES_FEM2);
  robe.upgradePath[1] = {"", 0, "robe_plus", 0};  // present, partly empty
  c.category[2].loot.push_back(robe);
  c.category[2].loot.push_back(Def(LootCatalog::CATEGORY_ARMOR, "smallclothes_armor"));
  c.category[2].loot.push_back(Def(LootCatalog::CATEGORY_ARMOR, "smallclothes_boots", LootDef::ARMOR_TYPE_BOOTS));
  c.category[3].loot.push_back(Def(LootCatalog::CATEGORY_RING, "rune_dash", Rings::TYPE_RUNE, Rings::RUNE_DASH));
  c.category[4].loot.push_back(Def(LootCatalog::CATEGORY_CONSUMABLE, "potion"));
  LootDef bolt = Def(LootCatalog::CATEGORY_MAGIC, "bolt", Magic::TYPE_ELEMENTAL_SPELL, Magic::FLAGS_BOLT);
  // The spell cost tests expect this 20 when they look a spell up by type and flags.
  bolt.values[LootDef::MAGIC_COST] = 20;
  c.category[5].loot.push_back(bolt);
  c.category[6].loot.push_back(Def(LootCatalog::CATEGORY_KEYS, "rusty_key"));
  // This is the last record in the file. The truncation case in the bad input test cuts into it
  // and expects its name in the error.
  c.category[7].loot.push_back(Def(LootCatalog::CATEGORY_MATERIALS, "black_pearl", 0, Materials::FLAGS_BLACK_PEARL));
  // Positions within the armour list. The reader works them out from the item names, so they are
  // set by hand here for the round trip to compare equal.
  c.smallclothesArmorIdx = 1;
  c.smallclothesBootsIdx = 2;
  return c;
}

// Reads from memory, with the name given here standing in for a path in messages. The end check
// does not stop the caller: a reader that leaves bytes behind fails the test, but the catalogue is
// still returned.
LootCatalog ReadCatalog(const std::vector<uint8_t>& bytes) {
  BinaryReader r(bytes, "loot.zlx");
  LootCatalog c;
  c.ReadMaster(r);
  EXPECT_TRUE(r.AtEnd());
  return c;
}

TEST(LootFile, WriteReadRoundTrip) {
  LootCatalog c = BuildCatalog();
  EXPECT_EQ(ReadCatalog(LootWriter::ToBytes(c)), c);
}

TEST(LootFile, ValuesAndPathsAreSizedByTheRecordsCategory) {
  // Both tables are indexed by category, so a weapon has 25 values and 2 upgrade paths while a key
  // has 1 of each.
  const int values[8] = {25, 13, 12, 2, 1, 3, 1, 1};
  const int paths[8] = {2, 2, 2, 2, 1, 1, 1, 1};
  LootCatalog c = ReadCatalog(LootWriter::ToBytes(BuildCatalog()));
  for (int cat = 0; cat < 8; cat++) {
    EXPECT_EQ(LootDef::GetValueCount(cat), values[cat]);
    EXPECT_EQ(LootDef::GetPathCount(cat), paths[cat]);
    for (const LootDef& d : c.category[static_cast<size_t>(cat)].loot) {
      EXPECT_EQ(d.values.size(), static_cast<size_t>(values[cat])) << d.name;
      EXPECT_EQ(d.upgradePath.size(), static_cast<size_t>(paths[cat])) << d.name;
    }
  }
  // An absent path reads as empty texts and zeros.
  EXPECT_EQ(c.category[0].loot[0].upgradePath[1], UpgradePath{});
  // This path has no material and a count of 0, yet its result survives, so a path may not be
  // dropped just because its material is empty.
  EXPECT_EQ(c.category[2].loot[0].upgradePath[1].outLoot, "robe_plus");
}

TEST(LootFile, TitleStrTakesTheLanguageSetAtLoad) {
  // The language is global, so it is put back straight after the load. The title checked below is
  // still that of language 3, which shows that the choice is made while reading and not when the
  // title is used.
  int old = Locale::State().language;
  Locale::State().language = 3;
  LootCatalog c = ReadCatalog(LootWriter::ToBytes(BuildCatalog()));
  Locale::State().language = old;
  EXPECT_EQ(c.category[6].loot[0].titleStr, "rusty_key_title3");
}

TEST(LootFile, BareOutfitIndicesFoundByName) {
  LootCatalog c = ReadCatalog(LootWriter::ToBytes(BuildCatalog()));
  EXPECT_EQ(c.smallclothesArmorIdx, 1);
  EXPECT_EQ(c.smallclothesBootsIdx, 2);
  LootCatalog none = BuildCatalog();
  // Leaves just the robe. The two index fields of this catalogue still hold 1 and 2 when it is
  // written, so the -1 results show that the reader searches by name and reports a missing item as
  // -1.
  none.category[2].loot.resize(1);
  LootCatalog read = ReadCatalog(LootWriter::ToBytes(none));
  EXPECT_EQ(read.smallclothesArmorIdx, -1);
  EXPECT_EQ(read.smallclothesBootsIdx, -1);
}

TEST(LootFile, SheetIndicesComeFromTheSheetLookup) {
  LootCatalog c = ReadCatalog(LootWriter::ToBytes(BuildCatalog()));
  // The second buckler sheet is there as a trap: it could be found, so an index of 0 for the
  // shield's second sheet means that it was not looked up.
  std::map<std::string, int> sheets = {{"longsword_sheet", 4}, {"robe_sheet", 7}, {"robe_sheet2", 8},
                                       {"buckler_sheet", 0}, {"buckler_sheet2", 9}};
  // Records each name asked for, because a lookup whose result was thrown away would not show in
  // the indices.
  std::vector<std::string> asked;
  LogCapture log;
  c.ResolveTextureIdx([&](const std::string& name) {
    asked.push_back(name);
    auto it = sheets.find(name);
    // -1 tells the catalogue that the sheet is unknown. It has to differ from 0, which is a real
    // sheet index, as the buckler shows.
    return it == sheets.end() ? -1 : it->second;
  });
  EXPECT_EQ(c.category[0].loot[0].texIdx, 4);
  EXPECT_EQ(c.category[0].loot[1].texIdx, 0);  // unknown sheet: sheet 0, and logged
  EXPECT_EQ(c.category[1].loot[0].texIdx, 0);  // a known sheet at index 0 is not logged
  EXPECT_EQ(c.category[2].loot[0].texIdx, 7);
  EXPECT_EQ(c.category[2].loot[0].texIdx2, 8);  // armour with a second sheet
  EXPECT_EQ(c.category[1].loot[0].texIdx2, 0);  // only armour looks up the "2" sheet
  EXPECT_EQ(c.category[2].loot[1].texIdx2, 0);  // plain armour has none
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "buckler_sheet2"), 0);
  EXPECT_EQ(log.Count({"loot.zlx", "item \"torch\" (category 0)", "texture \"torch_sheet\""}), 1);
  EXPECT_EQ(log.Count({"buckler"}), 0);
  EXPECT_EQ(log.Count({"longsword"}), 0);
  // Every item of BuildCatalog but the three with known sheets is named.
  EXPECT_EQ(log.All().size(), 8u);

  // The same kind of lookup serves the consumables, which ask for one sheet by a fixed name. Any
  // other name would give 0 here and fail the check.
  Consumables::Init([](const std::string& name) { return name == "consumables" ? 12 : 0; });
  EXPECT_EQ(Consumables::State().consumableTexIdx, 12);
  Consumables::Init(nullptr);
}

TEST(LootFile, ReadMasterLooksSheetsUpInTheSheetList) {
  TempDataDir dir;
  // The catalogue's path is relative, so the working directory must be the temporary one before
  // the file is read. Being declared after the directory object, this scope ends first.
  WorkDirScope cwd(dir.Path());
  dir.Write(LootCatalog::PATH, LootWriter::ToBytes(BuildCatalog()));
  OwnContent content;  // the sheet index below, and what is found in it
  // The robe's second sheet is listed but its first is not, so finding 5 below shows that the two
  // are looked up independently.
  SheetIndex::State().textures = {{"longsword_sheet", 3}, {"robe_sheet2", 5}, {"consumables", 6}};
  LootCatalog c;
  LogCapture log;
  c.ReadMaster();
  // Called without a lookup, it takes the index from the sheet list filled above, so that list has
  // to be ready first.
  Consumables::Init();
  EXPECT_EQ(c.category[0].loot[0].texIdx, 3);
  EXPECT_EQ(c.category[0].loot[1].texIdx, 0);
  EXPECT_EQ(c.category[2].loot[0].texIdx2, 5);
  EXPECT_EQ(log.Count({"loot/data/loot.zlx", "\"torch_sheet\"", "not in the sheet list"}), 1);
  EXPECT_EQ(log.Count({"longsword_sheet"}), 0);
  EXPECT_EQ(Consumables::State().consumableTexIdx, 6);
  SheetIndex::State().textures.clear();  // no sheet of that name: the first
  // The index was 6 a moment ago. Getting 0 shows that a failed lookup resets it instead of
  // leaving the old value.
  Consumables::Init();
  EXPECT_EQ(Consumables::State().consumableTexIdx, 0);
  // The shared reader must be let go once a load is over, or the next one would start with a stale
  // reader.
  EXPECT_EQ(FileMgr::reader, nullptr);
}

TEST(LootFile, BadInputFailsNamingTheFileAndKeepsTheCatalogue) {
  LogCapture log;  // the test sheets are not in the sheet list
  TempDataDir dir;
  WorkDirScope cwd(dir.Path());
  LootCatalog c;
  // Nothing has been written to the directory yet. A missing file has its own exception type,
  // apart from the DataError that damaged content gives.
  EXPECT_THROW(c.ReadMaster(), FileNotFoundError);

  std::vector<uint8_t> good = LootWriter::ToBytes(BuildCatalog());
  dir.Write(LootCatalog::PATH, good);
  c.ReadMaster();
  // Snapshot of a good load, compared after each failed one.
  const LootCatalog before = c;
  // Stops here if the good load gave no weapons, since comparing two empty catalogues later would
  // prove nothing.
  ASSERT_EQ(c.category[0].loot.size(), 2u);

  // A record whose category field is out of range, or names another list
  // than the one it is stored in (its values would be sized for the wrong
  // category).
  LootCatalog wrongList;
  // The record says category 5 but sits in list 0, and the writer stores it that way. Read as
  // magic it would have 12 fewer values than a weapon's 25... so the reader has to compare the two
  // categories.
  wrongList.category[0].loot.push_back(Def(LootCatalog::CATEGORY_MAGIC, "misplaced"));
  // The first record's category field follows the list count and its 16
  // texts (each shorter than 128 bytes, so one length byte each).
  const LootCatalog built = BuildCatalog();
  const LootDef& first = built.category[0].loot[0];
  // For the longsword this starts at 4 + 1 + 9 = 14. The seven title and description pairs add 2 +
  // 16 + 15 = 33 bytes each, giving 245, and the sheet name adds 1 + 15, so the category field
  // starts at byte 261.
  size_t categoryOffset = 4 + 1 + first.name.size();
  for (size_t l = 0; l < 7; l++) categoryOffset += 2 + first.title[l].size() + first.desc[l].size();
  categoryOffset += 1 + first.texture.size();
  std::vector<uint8_t> badCategory = good;
  // Guards the sum above: a weapon's category is 0, so a different value here means that the
  // record layout has changed and the offset must be worked out again.
  ASSERT_EQ(badCategory[categoryOffset], 0);
  // Only the low byte of the field changes, which turns category 0 into 9, outside the valid 0 to
  // 7.
  badCategory[categoryOffset] = 9;
  BinaryWriter hugeCount;
  hugeCount.Write(int32_t{0x7FFFFFFF});

  struct Bad {
    std::vector<uint8_t> bytes;
    std::vector<std::string> pieces;  // all expected in what()
  };
  // Losing 2 bytes cuts the pearl's last stored value in half. Keeping 30 bytes leaves the weapon
  // count of 2 with 26 bytes behind it, too few for two records, so the count itself is refused
  // before an item is read.
  const Bad bads[] = {
      {Truncated(good, good.size() - 2), {"category 7 item 0 \"black_pearl\" field 'values'"}},
      {Truncated(good, 30), {"category 0 field 'item count'", "too large"}},
      {LootWriter::ToBytes(wrongList),
       {"category 0 item 0 \"misplaced\" field 'category'", "category 5 stored in the list of category 0"}},
      {badCategory, {"category 0 item 0 \"longsword\" field 'category'", "item category 9 out of range"}},
      {hugeCount.Bytes(), {"category 0 field 'item count'"}},
  };
  for (const Bad& bad : bads) {
    dir.Write(LootCatalog::PATH, bad.bytes);
    try {
      c.ReadMaster();
      // Reached when the load did not throw. It ends the whole test, so the remaining cases are
      // not tried.
      FAIL() << "damaged catalogue accepted";
    } catch (const DataError& e) {
      // The message must open with the path as it was opened, so that a log line alone tells which
      // file is damaged.
      EXPECT_TRUE(std::string(e.what()).starts_with("loot/data/loot.zlx: ")) << e.what();
      for (const std::string& piece : bad.pieces) {
        EXPECT_NE(std::string(e.what()).find(piece), std::string::npos) << e.what();
      }
    }
    // A load must not change the catalogue until the whole file has been accepted. Filling it in
    // place would leave the records read before the error.
    EXPECT_EQ(c, before);
    // The reader has to be released on the exception path too, not just after a good load.
    EXPECT_EQ(FileMgr::reader, nullptr);
  }
}

TEST(LootRules, CanSellRefusesTorchesRunesHackShieldsIdolsAndTorchConsumable) {
  struct Case {
    int category, type, flags;
    bool sellable;
  };
  // Refused codes are paired with an accepted one of the same category, so a rule that refused a
  // whole category would fail as well.
  const Case cases[] = {
      {LootCatalog::CATEGORY_WEAPON, LootDef::WEAP_TYPE_TORCH, 0, false},
      {LootCatalog::CATEGORY_WEAPON, LootDef::WEAP_TYPE_WAND, 0, true},
      {LootCatalog::CATEGORY_RING, Rings::TYPE_RUNE, 0, false},
      {LootCatalog::CATEGORY_RING, Rings::TYPE_CHARM, 0, true},
      {LootCatalog::CATEGORY_SHIELD, LootDef::SHIELD_TYPE_1H_HACK, 0, false},
      {LootCatalog::CATEGORY_SHIELD, LootDef::SHIELD_TYPE_TOWER, 0, true},
      {LootCatalog::CATEGORY_CONSUMABLE, 0, Consumables::FLAGS_POTION, true},
      {LootCatalog::CATEGORY_CONSUMABLE, 0, Consumables::FLAGS_ICON_IRON, false},
      {LootCatalog::CATEGORY_CONSUMABLE, 0, Consumables::FLAGS_ICON_BONES, false},
      {LootCatalog::CATEGORY_CONSUMABLE, 0, Consumables::FLAGS_ARROW, true},
      {LootCatalog::CATEGORY_CONSUMABLE, 0, Consumables::FLAGS_TORCH_CONSUMABLE, false},
      {LootCatalog::CATEGORY_ARMOR, LootDef::ARMOR_TYPE_HELM, 15, true},  // type 15 only matters for weapons
      {LootCatalog::CATEGORY_MATERIALS, 2, 68, true},  // flags 68 only matters for consumables
  };
  for (const Case& c : cases) {
    LootDef d = Def(c.category, "x", c.type, c.flags);
    EXPECT_EQ(LootCatalog::CanSell(d), c.sellable) << c.category << "/" << c.type << "/" << c.flags;
  }
}

TEST(LootRules, SellCategoriesOfAnInventory) {
  LootCatalog c = BuildCatalog();
  using R = LootRef;
  // Slot order: potion, torch (unsellable), key and spell (never sold),
  // sword, unknown index, potion again, robe.
  std::vector<LootRef> inv = {R{4, 0}, R{0, 1}, R{6, 0}, R{5, 0}, R{0, 0}, R{0, 9}, R{4, 0}, R{2, 0}, R{9, 0}};
  // Categories come in the order of their first sellable item: the potion gives 4, the sword 0 and
  // the robe 2. The second potion adds nothing, and the references {0, 9} and {9, 0}, which match
  // no item, are passed over.
  EXPECT_EQ(c.GetCategories(inv), (std::vector<int>{4, 0, 2}));
  // A shop selling only spells and keys offers no sell categories.
  std::vector<LootRef> spellsAndKeys = {R{5, 0}, R{6, 0}};
  EXPECT_TRUE(c.GetCategories(spellsAndKeys).empty());
  // Only unsellable items: none.
  std::vector<LootRef> unsellable = {R{0, 1}, R{3, 0}};
  EXPECT_TRUE(c.GetCategories(unsellable).empty());
}

TEST(LootRules, CategoriesOfNamedItems) {
  LootCatalog c = BuildCatalog();
  // "potion" also as a key: a name in several categories counts in the last.
  c.category[6].loot.push_back(Def(LootCatalog::CATEGORY_KEYS, "potion"));
  std::vector<std::string> names = {"bolt", "nothing", "potion", "longsword", "bolt", "buckler"};
  // The bolt gives 5, the potion 6 instead of 4, the longsword 0 and the buckler 1. The unknown
  // name and the repeated bolt add nothing.
  EXPECT_EQ(c.GetCategories(names), (std::vector<int>{5, 6, 0, 1}));
  std::vector<std::string> unknown = {"nothing"};
  EXPECT_TRUE(c.GetCategories(unknown).empty());
}

TEST(LootRules, FindLootIsFirstInCategoryOrderAndIndicesAreRangeChecked) {
  LootCatalog c = BuildCatalog();
  // The name now exists as a key and as a material. FindLoot must return the key in category 6,
  // the opposite of the name-based GetCategories, which lets the last category win.
  c.category[7].loot.push_back(Def(LootCatalog::CATEGORY_MATERIALS, "rusty_key"));
  // Started at -1 so that the checks below show both outputs were written. The call for an unknown
  // name shows that they may also be left out.
  int cat = -1, idx = -1;
  ASSERT_NE(c.FindLoot("rusty_key", &cat, &idx), nullptr);
  EXPECT_EQ(cat, 6);
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(c.FindLoot("none"), nullptr);
  EXPECT_EQ(c.GetLootDef(0, 1)->name, "torch");
  // One step outside each end: categories run 0 to 7, and the weapon list holds 2 items, so index
  // 2 is the first past its end.
  for (auto [ca, i] : {std::pair{-1, 0}, std::pair{8, 0}, std::pair{0, 2}, std::pair{0, -1}}) {
    EXPECT_EQ(c.GetLootDef(ca, i), nullptr) << ca << "," << i;
  }
}

TEST(LootRules, UpgradeCostsByLevel) {
  struct Case {
    int level, materialLevel, count, vesk;
  };
  // From level 0 to 6 the material level is half the level, rounded down, and odd levels need 2
  // pieces instead of 1. Level 5 thus takes 2 pieces of level 2 and 5000 vesk. Levels outside that
  // range fall back to 1 piece of level 0 and 500 vesk.
  const Case cases[] = {{0, 0, 1, 250},  {1, 0, 2, 500},  {2, 1, 1, 1000}, {3, 1, 2, 1500}, {4, 2, 1, 2500},
                        {5, 2, 2, 5000}, {6, 3, 1, 10000}, {7, 0, 1, 500},  {-1, 0, 1, 500}};
  for (const Case& c : cases) {
    EXPECT_EQ(LootDef::GetUpgradeMaterialLevel(c.level), c.materialLevel) << c.level;
    EXPECT_EQ(LootDef::GetUpgradeMaterialCount(c.level), c.count) << c.level;
    EXPECT_EQ(LootDef::GetUpgradeVeskCost(c.level), c.vesk) << c.level;
  }
}

TEST(LootRules, UpgradeMaterialByPathKind) {
  // White is also the fallback: it serves the normal path, no path at all and a code such as 42
  // that has no case of its own.
  const std::pair<int, int> cases[] = {{LootDef::UPGRADE_NORMAL, Materials::TYPE_WHITE},
                                       {LootDef::UPGRADE_KRAEKAN, Materials::TYPE_KRAEKEN},
                                       {LootDef::UPGRADE_RED_CARBON, Materials::TYPE_RED},
                                       {LootDef::UPGRADE_NONE, Materials::TYPE_WHITE},
                                       {LootDef::UPGRADE_BLUE_DROWNED, Materials::TYPE_BLUE},
                                       {LootDef::UPGRADE_BEASTLY, Materials::TYPE_BEAST},
                                       {42, Materials::TYPE_WHITE}};
  for (auto [upgrade, material] : cases) {
    LootDef d(LootCatalog::CATEGORY_WEAPON);
    d.upgrade = upgrade;
    EXPECT_EQ(d.GetUpgradeMaterial(), material) << upgrade;
  }
}

TEST(LootRules, CopyKeepsTheWholeDefinition) {
  // Taken by value, because the catalogue it comes from is a temporary that is gone after this
  // line.
  const LootDef sword = BuildCatalog().category[0].loot[0];
  LootDef copy(sword);
  EXPECT_EQ(copy, sword);
  copy.values[0] = 99;  // a modified copy leaves the original alone
  EXPECT_NE(copy.values[0], sword.values[0]);
}

TEST(MagicRules, SpellCostWithCheapeningRings) {
  LootDef spell = Def(LootCatalog::CATEGORY_MAGIC, "s");
  spell.values[LootDef::MAGIC_COST] = 20;
  struct Case {
    int type;
    bool active, cheapMagic, cheapPrayers;
    float cost;
  };
  // The matching ring takes a tenth off, so 20 becomes 18. Each ring works on its own family of
  // spells, and neither counts while the equipment is inactive, even with both set.
  const Case cases[] = {
      {Magic::TYPE_ELEMENTAL_SPELL, true, true, false, 18},
      {Magic::TYPE_BLOOD_INCANTATION, true, true, false, 18},
      {Magic::TYPE_ELEMENTAL_SPELL, true, false, true, 20},  // a prayer ring does not help spells
      {Magic::TYPE_HOLY_SPELL, true, false, true, 18},
      {Magic::TYPE_HOLY_INCANTATION, true, true, false, 20},  // a magic ring does not help prayers
      {Magic::TYPE_ELEMENTAL_SPELL, false, true, true, 20},   // equipment not active
  };
  for (const Case& c : cases) {
    spell.type = c.type;
    EXPECT_FLOAT_EQ(Magic::GetCost(spell, c.active, c.cheapMagic, c.cheapPrayers), c.cost) << c.type;
  }
}

TEST(MagicRules, CostByTypeAndFlagsIsTheFirstMatchElseFive) {
  LootCatalog c = BuildCatalog();
  LootDef second = c.category[5].loot[0];
  // The copy has the same type and flags but costs 99, so getting 20 shows that the search stops
  // at the first match.
  second.values[LootDef::MAGIC_COST] = 99;
  c.category[5].loot.push_back(second);
  OwnContent content;
  // Points shared state at a local object, so it has to be cleared again before this test returns.
  Loaded::State().lootCatalog = &c;
  EXPECT_FLOAT_EQ(Magic::GetCost(Magic::TYPE_ELEMENTAL_SPELL, Magic::FLAGS_BOLT), 20);
  // The flags match but the type does not, and the next line has it the other way round. Both must
  // match, or the cost is the default 5.
  EXPECT_FLOAT_EQ(Magic::GetCost(Magic::TYPE_HOLY_SPELL, Magic::FLAGS_BOLT), 5);
  EXPECT_FLOAT_EQ(Magic::GetCost(Magic::TYPE_ELEMENTAL_SPELL, Magic::FLAGS_HEAL), 5);
  // Clears the pointer and also sets up the last check: with no catalogue loaded the lookup must
  // give the default cost instead of following a null pointer.
  Loaded::State().lootCatalog = nullptr;
  EXPECT_FLOAT_EQ(Magic::GetCost(Magic::TYPE_ELEMENTAL_SPELL, Magic::FLAGS_BOLT), 5);
}

TEST(MagicRules, ScaledValueByScalingKind) {
  struct Case {
    int scale;
    float mag, wis;
    bool priest, mage;
    float expected;
  };
  // Each point of the deciding stat adds 2 percent: wisdom 20 gives 1.4 and magic 10 gives 1.2.
  // Balanced uses the average, 15 here, and spirit the lower of the two, so 30 and 15 give 1.3
  // either way round. The class bonus multiplies by 1.1 and applies to the wisdom and magic kinds
  // alone.
  const Case cases[] = {
      {Magic::SCALE_WISDOM, 10, 20, false, false, 100 * 1.4f},
      {Magic::SCALE_WISDOM, 10, 20, true, true, 100 * 1.4f * 1.1f},
      {Magic::SCALE_MAGIC, 10, 20, false, false, 100 * 1.2f},
      {Magic::SCALE_MAGIC, 10, 20, true, false, 100 * 1.2f},  // the priest bonus is for wisdom
      {Magic::SCALE_MAGIC, 10, 20, false, true, 100 * 1.2f * 1.1f},
      {Magic::SCALE_BALANCED, 10, 20, true, true, 100 * 1.3f},
      {Magic::SCALE_SPIRIT, 30, 15, true, true, 100 * 1.3f},
      {Magic::SCALE_SPIRIT, 15, 30, false, false, 100 * 1.3f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Magic::GetScaledValue(100, c.scale, c.mag, c.wis, c.priest, c.mage), c.expected, 1e-3)
        << c.scale;
  }
}

TEST(MagicRules, PlayerAlreadyHasASpellByCatalogueIndex) {
  // Each entry is a category and an index, and both have to match: index 1 counts because its
  // category is magic.
  std::vector<LootRef> inv = {{LootCatalog::CATEGORY_WEAPON, 3}, {LootCatalog::CATEGORY_MAGIC, 1}};
  EXPECT_TRUE(Magic::GetPlayerAlreadyHas(inv, 1));
  EXPECT_FALSE(Magic::GetPlayerAlreadyHas(inv, 3));  // index 3 is a weapon
  EXPECT_FALSE(Magic::GetPlayerAlreadyHas({}, 1));
}

TEST(LootCodes, SpotChecks) {
  // Item records hold many of these codes as plain numbers, so a shifted constant would change the
  // meaning of existing data. The samples are spread over the lists so that a code inserted in the
  // middle moves at least one of them.
  EXPECT_EQ(Rings::RING_CHEAP_MAGIC, 26);
  EXPECT_EQ(Rings::RING_CHEAP_PRAYERS, 27);
  EXPECT_EQ(Rings::RING_ARMOR_THORNS, 41);
  EXPECT_EQ(Rings::CHARM_SHADOW, 19);
  EXPECT_EQ(Rings::RUNE_BLUE_ETHER, 5);
  EXPECT_EQ(Consumables::FLAGS_VESK_CHEST, 38);
  EXPECT_EQ(Consumables::FLAG_WATERPOT, 64);
  EXPECT_EQ(Consumables::FLAGS_BUFF_IVRE_DARK, 85);
  EXPECT_EQ(Consumables::FLAGS_ROCK, 95);
  EXPECT_EQ(Consumables::FLAGS_MAX, 96);
  EXPECT_EQ(Magic::FLAGS_HOVER_BLADE, 45);
  EXPECT_EQ(Materials::FLAGS_STATUE_BLACKSMITH_3, 22);
  EXPECT_EQ(Materials::FLAGS_GRAY_PEARL, 27);
  EXPECT_EQ(LootDef::WEAP_TYPE_LONGSWORD, 20);
  EXPECT_EQ(LootDef::WEAP_SWOOSH_3_SIZE, 24);
  EXPECT_EQ(LootDef::ARMOR_FLAGS_ROBES_FEM2, 16);
}

}  // namespace
