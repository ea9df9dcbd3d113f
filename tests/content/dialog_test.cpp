// NPC dialog trees: reader, writer, lookups, rune detection and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Loaded.h"
#include "content/DialogMgr.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "shell/Game1.h"
#include "tests/content/data_file_fixture.h"
#include "tools/formats/DialogWriter.h"

namespace {

NodeOption Option(const std::string& english, const std::string& action) {
  NodeOption o;
  o.text = {english, english + "_fr", "", "", "", "", english.empty() ? "" : "はい"};
  o.action = action;
  o.coopAction = action + "_coop";
  return o;
}

std::vector<NPCDialog> BuildDialogs() {
  NPCDialog oldman;
  oldman.name = "oldman";
  DialogNode hello;
  hello.name = "hello";
  hello.text[0] = TextSeries{{"Greetings, traveller.", "The road is long."}};
  hello.text[2] = TextSeries{{"Saluti."}};
  hello.text[6] = TextSeries{{"こんにちは"}};
  hello.option = {Option("Who are you?", "who"), Option("Farewell.", "bye")};
  hello.precheckFlagStr = {"met_oldman", "", "gave_key", ""};
  hello.precheckFlagGoto = {"again", "", "thanks", ""};
  hello.postSetFlagStr = "met_oldman";
  hello.postGoto = "who";
  DialogNode who;
  who.name = "who";
  who.text[0] = TextSeries{{"Nobody now."}};
  who.giveScript = {"rusty_key", "potion"};
  who.storeScript = {"sell potion 100", "sell arrow 5"};
  oldman.nodeList = {hello, who};
  NPCDialog empty;  // a dialog may have no nodes
  empty.name = "silent";
  return {oldman, empty};
}

std::vector<NPCDialog> ReadDialogs(const std::vector<uint8_t>& bytes, const LootCatalog* loot = nullptr) {
  BinaryReader r(bytes, "dialog.zdx");
  DialogMgr mgr;
  mgr.ReadMaster(r, loot);
  EXPECT_TRUE(r.AtEnd());
  return mgr.dialogList;
}

TEST(DialogFile, WriteReadRoundTrip) {
  std::vector<NPCDialog> dialogs = BuildDialogs();
  EXPECT_EQ(ReadDialogs(DialogWriter::ToBytes(dialogs)), dialogs);
}

TEST(DialogFile, EmptyLanguageTextHasNoLinesOthersKeepTheirs) {
  std::vector<NPCDialog> read = ReadDialogs(DialogWriter::ToBytes(BuildDialogs()));
  const DialogNode& hello = read[0].nodeList[0];
  EXPECT_FALSE(hello.text[1].has_value());  // French stored empty
  ASSERT_TRUE(hello.text[0].has_value());
  EXPECT_EQ(hello.text[0]->lines, (std::vector<std::string>{"Greetings, traveller.", "The road is long."}));
  ASSERT_TRUE(hello.text[6].has_value());
  EXPECT_EQ(hello.text[6]->lines, std::vector<std::string>{"こんにちは"});
  // No give or store script stored: none.
  EXPECT_TRUE(hello.giveScript.empty());
  EXPECT_TRUE(hello.storeScript.empty());
}

TEST(DialogFile, OptionsWithoutEnglishTextAreDroppedInStoredOrder) {
  std::vector<NPCDialog> dialogs = BuildDialogs();
  DialogNode& node = dialogs[0].nodeList[0];
  node.option = {Option("One", "a"), Option("", "b"), Option("Three", "c"), Option("", "d"), Option("Five", "e")};
  const DialogNode read = ReadDialogs(DialogWriter::ToBytes(dialogs))[0].nodeList[0];
  ASSERT_EQ(read.option.size(), 3u);
  EXPECT_EQ(read.option[0].action, "a");
  EXPECT_EQ(read.option[1].action, "c");
  EXPECT_EQ(read.option[2].action, "e");
  EXPECT_EQ(read.option[2].coopAction, "e_coop");

  // All five without English: the node has no options.
  node.option = {Option("", "a"), Option("", "b")};
  EXPECT_TRUE(ReadDialogs(DialogWriter::ToBytes(dialogs))[0].nodeList[0].option.empty());
}

TEST(DialogFile, ScriptsLoseCarriageReturnsAndSplitAtLineFeeds) {
  std::vector<NPCDialog> dialogs = BuildDialogs();
  DialogNode& node = dialogs[0].nodeList[1];
  node.giveScript = {"a\r", "b"};          // stored as "a\r\nb"
  node.storeScript = {"x", "", "y\r\r"};  // stored as "x\n\ny\r\r"
  const DialogNode read = ReadDialogs(DialogWriter::ToBytes(dialogs))[0].nodeList[1];
  EXPECT_EQ(read.giveScript, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(read.storeScript, (std::vector<std::string>{"x", "", "y"}));
}

TEST(DialogFile, SplitLinesKeepsEmptyPieces) {
  EXPECT_EQ(DialogMgr::SplitLines("a"), std::vector<std::string>{"a"});
  EXPECT_EQ(DialogMgr::SplitLines("a\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(DialogMgr::SplitLines("\na\n\nb"), (std::vector<std::string>{"", "a", "", "b"}));
}

TEST(DialogFile, WriterRefusesMoreThanFiveOptions) {
  std::vector<NPCDialog> dialogs = BuildDialogs();
  dialogs[0].nodeList[0].option.assign(6, Option("x", "y"));
  EXPECT_THROW(DialogWriter::ToBytes(dialogs), std::invalid_argument);
}

// A catalogue with two runes and a ring, for the rune each dialog gives.
LootCatalog RuneCatalog() {
  LootCatalog c;
  auto ring = [](const std::string& name, int type, int flags) {
    LootDef d(LootCatalog::CATEGORY_RING);
    d.name = name;
    d.type = type;
    d.flags = flags;
    return d;
  };
  c.category[LootCatalog::CATEGORY_RING].loot = {
      ring("ring_of_str", Rings::TYPE_RING, Rings::RING_STR),
      ring("rune_dash", Rings::TYPE_RUNE, Rings::RUNE_DASH),
      ring("rune_wall", Rings::TYPE_RUNE, Rings::RUNE_WALL_JUMP),
  };
  // A weapon sharing a rune's name comes first in category order and wins.
  LootDef weapon(LootCatalog::CATEGORY_WEAPON);
  weapon.name = "shared_name";
  c.category[LootCatalog::CATEGORY_WEAPON].loot.push_back(weapon);
  c.category[LootCatalog::CATEGORY_RING].loot.push_back(ring("shared_name", Rings::TYPE_RUNE, Rings::RUNE_RED_BLOCK));
  return c;
}

TEST(DialogFile, GiveScriptRuneSetsTheDialogsRuneLastOneWins) {
  LootCatalog loot = RuneCatalog();
  struct Case {
    std::vector<std::vector<std::string>> scripts;  // one give script per node
    int rune;
  };
  const Case cases[] = {
      {{{"potion"}}, -1},
      {{{"ring_of_str"}}, -1},                                // a ring, not a rune
      {{{"rune_dash"}}, Rings::RUNE_DASH},
      {{{"rune_dash", "rune_wall"}}, Rings::RUNE_WALL_JUMP},  // last line wins
      {{{"rune_wall"}, {"rune_dash"}, {"potion"}}, Rings::RUNE_DASH},  // across nodes
      {{{"shared_name"}}, -1},  // the name resolves to the weapon first
  };
  for (const Case& c : cases) {
    NPCDialog d;
    d.name = "priest";
    for (const auto& script : c.scripts) {
      DialogNode n;
      n.name = "n";
      n.giveScript = script;
      d.nodeList.push_back(n);
    }
    std::vector<NPCDialog> read = ReadDialogs(DialogWriter::ToBytes({d}), &loot);
    EXPECT_EQ(read[0].rune, c.rune) << c.scripts[0][0];
    // Without a catalogue no rune is found.
    EXPECT_EQ(ReadDialogs(DialogWriter::ToBytes({d}))[0].rune, -1);
  }
}

TEST(DialogLookup, DialogAndNodeByNameFirstMatch) {
  DialogMgr mgr;
  mgr.dialogList = BuildDialogs();
  mgr.dialogList.push_back(mgr.dialogList[0]);  // a second "oldman"
  EXPECT_EQ(mgr.GetNPCDialogIdx("oldman"), 0);
  EXPECT_EQ(mgr.GetNPCDialogIdx("silent"), 1);
  EXPECT_EQ(mgr.GetNPCDialogIdx("nobody"), -1);
  EXPECT_EQ(mgr.GetNPCDialogIdx(""), -1);
  const NPCDialog& d = mgr.dialogList[0];
  EXPECT_EQ(d.GetNodeIdx("hello"), 0);
  EXPECT_EQ(d.GetNodeIdx("who"), 1);
  EXPECT_EQ(d.GetNodeIdx("again"), -1);
}

TEST(DialogLookup, ShrineCharacterDialogByServiceAndCreed) {
  DialogMgr mgr;
  for (const char* name : {"smith", "smith_three", "priest_bones", "sellsword", "merchant_iron"}) {
    NPCDialog d;
    d.name = name;
    mgr.dialogList.push_back(d);
  }
  struct Case {
    int service, creed, expected;
  };
  const Case cases[] = {
      {3, 3, 1},    // smith of creed three: smith_three
      {3, 4, 0},    // no smith_woods: plain smith
      {3, 0, 0},    // no creed
      {3, 10, 0},   // unknown creed has no suffix
      {1, 9, 2},    // priest_bones is used even with no plain "priest"
      {1, 8, -1},   // neither priest_fire nor priest
      {8, 2, 3},    // sellsword
      {2, 2, -1},   // no merchant_cleric and no merchant
      {0, 3, -1},   // not a service
      {9, 3, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mgr.GetIvrenholdDialogIdx(c.service, c.creed), c.expected) << c.service << "," << c.creed;
  }
}

TEST(DialogFile, ReadMasterFromTheDataFolderAndBadInput) {
  TempDataDir dir;
  WorkDirScope cwd(dir.Path());
  DialogMgr mgr;
  LootCatalog loot = RuneCatalog();
  LootCatalog* oldLoot = Loaded::State().lootCatalog;
  Loaded::State().lootCatalog = &loot;

  EXPECT_THROW(mgr.ReadMaster(), FileNotFoundError);

  std::vector<NPCDialog> dialogs = BuildDialogs();
  dialogs[0].nodeList[1].giveScript = {"rune_dash"};
  dir.Write(DialogMgr::DIALOG_PATH, DialogWriter::ToBytes(dialogs));
  mgr.ReadMaster();
  ASSERT_EQ(mgr.dialogList.size(), 2u);
  EXPECT_EQ(mgr.dialogList[0].rune, Rings::RUNE_DASH);  // the catalogue came from Game1
  EXPECT_EQ(FileMgr::reader, nullptr);                   // the shared reader is closed again

  // Truncated, and a node count the file cannot hold: DataError naming the
  // file; the trees read before stay whole.
  std::vector<uint8_t> good = DialogWriter::ToBytes(BuildDialogs());
  BinaryWriter hugeNodes;
  hugeNodes.Write(int32_t{1});
  hugeNodes.Write("npc");
  hugeNodes.Write(int32_t{50000000});
  for (const auto& bytes : {Truncated(good, good.size() / 2), hugeNodes.Bytes()}) {
    dir.Write(DialogMgr::DIALOG_PATH, bytes);
    try {
      mgr.ReadMaster();
      FAIL() << "damaged dialog file accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("dialog.zdx"), std::string::npos) << e.what();
    }
    EXPECT_EQ(FileMgr::reader, nullptr);
    ASSERT_EQ(mgr.dialogList.size(), 2u);
    EXPECT_EQ(mgr.dialogList[0].nodeList.size(), 2u);
  }
  Loaded::State().lootCatalog = oldLoot;
}

}  // namespace
