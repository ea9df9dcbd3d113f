// The demo-content builder: the tree it writes passes the content check, is
// the same byte for byte on every build, holds what the game names, and the
// check really notices what is missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundManager.h"
#include "base/FileMgr.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/DialogMgr.h"
#include "content/GlyphData.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "content/SkillTree.h"
#include "content/Triggers.h"
#include "hud/Text.h"
#include "map/GlowMgr.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapSheets.h"
#include "platform/content/Image.h"
#include "player/Player.h"
#include "player/PlayerPrompts.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "tests/support/DemoWorldFolder.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/DemoNames.h"
#include "tools/formats/CharDefWriter.h"
#include "tools/formats/DialogWriter.h"
#include "tools/formats/LootWriter.h"
#include "tools/formats/MonsterWriter.h"
#include "tools/formats/SkillTreeWriter.h"
#include "tools/formats/SoundBankWriter.h"
#include "tools/formats/StringsWriter.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

fs::path NewTempDir(const std::string& tag) {
  static int counter = 0;
  fs::path p = fs::temp_directory_path() / ("vi_demo_" + tag + "_" + std::to_string(getpid()) + "_" +
                                            std::to_string(counter++));
  fs::remove_all(p);
  return p;
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Every file under `root`, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

class DemoContentTest : public ::testing::Test {
 protected:
  // The build's demo world, which the builder's executable wrote (read
  // only); the tests below that need another build make their own through
  // the builder's library.
  void SetUp() override {
    std::string root;
    ASSERT_NO_FATAL_FAILURE(root = demoworld::Path());
    if (!dir_) dir_ = new fs::path(fs::path(root).parent_path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Root() { return dir_->string() + "/"; }

  static CharDef ReadDef(const fs::path& root, const std::string& name) {
    CharDef d;
    d.Read((root / ("character/data/" + name + ".zsx")).string());
    return d;
  }

  // The "sprites" sheet of the demo world with its picture.
  struct Sprites {
    std::vector<std::unique_ptr<XTexture>> sheets;
    const XTexture* sheet = nullptr;
    Image image;
  };
  static Sprites ReadSprites() {
    Sprites s;
    BinaryReader list = BinaryReader::FromFile(Root() + Textures::LIST_PATH);
    s.sheets = Textures::ReadSheetList(list);
    for (const auto& sheet : s.sheets)
      if (sheet->name == "sprites") s.sheet = sheet.get();
    s.image = DecodeImage(ReadAll(*dir_ / "Content/gfx/sprites.png"), "sprites.png");
    return s;
  }

  OwnContent content_;
  static fs::path* dir_;
};

fs::path* DemoContentTest::dir_ = nullptr;

TEST_F(DemoContentTest, TheGamesReadersFindEverythingTheyLookUp) {
  EXPECT_THAT(demo::CheckAll(Root()), IsEmpty());
}

TEST_F(DemoContentTest, BuildingAgainGivesTheSameBytes) {
#if defined(__SANITIZE_ADDRESS__)
  // A second build runs no code the first did not; under the sanitizers it
  // only doubles a slow suite. The plain run compares the bytes.
  GTEST_SKIP() << "compared in the run without sanitizers";
#endif
  const fs::path again = NewTempDir("again");
  demo::BuildAll(again.string());
  const std::vector<std::string> files = FilesUnder(*dir_);
  ASSERT_EQ(files, FilesUnder(again));
  EXPECT_GT(files.size(), 200u);
  for (const std::string& f : files) EXPECT_TRUE(ReadAll(*dir_ / f) == ReadAll(again / f)) << f << " differs";
  fs::remove_all(again);
}

// Definitions hold only the keys their files store: every demo definition,
// read the game's way, writes back to its own bytes, and no animation holds
// a key past its last used one.
TEST_F(DemoContentTest, EveryDefinitionReadsBackToItsOwnBytes) {
  ScriptCommandParser::Init();
  CharDefMgr::Init(Root());
  ASSERT_EQ(CharDefMgr::State().charDefList.size(), static_cast<size_t>(CharDefMgr::TOTAL_DEFS));
  size_t keys = 0;
  for (int i = 0; i < CharDefMgr::TOTAL_DEFS; ++i) {
    const CharDef& d = CharDefMgr::State().charDefList[static_cast<size_t>(i)];
    const std::string path = CharDefMgr::GetDefPath(i, Root());
    EXPECT_TRUE(CharDefWriter::ToBytes(d) == ReadAll(path)) << path;
    for (const auto& a : d.animation) {
      if (!a) continue;
      keys += a->keyFrame.size();
      if (a->keyFrame.size() == 0) continue;
      const KeyFrame& last = a->keyFrame[a->keyFrame.size() - 1];
      EXPECT_FALSE(last.frameRef == -1 && last.duration == 0 && !last.lerp && last.GetScriptCount() == 0)
          << path << " \"" << a->name << "\" holds an unused key at its end";
    }
  }
  EXPECT_GT(keys, 1000u);
}

TEST_F(DemoContentTest, EveryStringIdHasTextInAllSevenLanguages) {
  DialogMgr dialog;
  BinaryReader r = BinaryReader::FromFile(Root() + DialogMgr::STRINGS_PATH);
  dialog.ReadLocText(r);
  ASSERT_EQ(dialog.locStrings.size(), static_cast<size_t>(LocStrings::TOTAL_LOC_STRINGS));
  int marked = 0;
  for (const LocPair& row : dialog.locStrings) {
    const std::string& en = row.locStr[0];
    ASSERT_FALSE(en.empty()) << row.orig;
    for (int l = 1; l < TOTAL_LANGUAGES; ++l) {
      const std::string& t = row.locStr[static_cast<size_t>(l)];
      ASSERT_FALSE(t.empty()) << row.orig << " language " << l;
      // An untranslated text is the English one behind a mark like "[fr] ".
      if (t.size() == en.size() + 5 && t.compare(5, std::string::npos, en) == 0 && t[0] == '[') ++marked;
    }
  }
  EXPECT_GT(marked, LocStrings::TOTAL_LOC_STRINGS * 5);
  EXPECT_EQ(dialog.locStrings[LocStrings::STR_YES].locStr[3], "Ja");
  // The rune-message dictionary is built from the English words.
  EXPECT_EQ(dialog.GetEnglishLocStr(LocStrings::STR_RUNE_WORD_ABANDON), "abandon");
  // The story screens a new game opens with tell a story, not their names
  // ("Intro 1 1"): whole sentences of some length.
  for (int id = LocStrings::STR_INTRO_1_1; id <= LocStrings::STR_INTRO_2_3; ++id) {
    const std::string& en = dialog.locStrings[size_t(id)].locStr[0];
    EXPECT_EQ(en.find("Intro"), std::string::npos) << en;
    EXPECT_GT(en.size(), 30u) << en;
    EXPECT_EQ(en.back(), '.') << en;
  }
}

TEST_F(DemoContentTest, TheDeathTextsCarryTheirMarksAndTheCheckRefusesThemWithout) {
  DialogMgr dialog;
  BinaryReader r = BinaryReader::FromFile(Root() + DialogMgr::STRINGS_PATH);
  dialog.ReadLocText(r);
  ASSERT_EQ(dialog.locStrings.size(), static_cast<size_t>(LocStrings::TOTAL_LOC_STRINGS));
  EXPECT_THAT(demo::CheckDeathTexts(dialog.locStrings), IsEmpty());
  struct Case {
    int id, language;
    std::string text;
    const char* problem;
  } cases[] = {
      {LocStrings::STR_YOU_HAVE_LOST_VESK, 0, "You have lost vesk", "YOU_HAVE_LOST_VESK lacks \"[n]\" in language 0"},
      {LocStrings::STR_HAS_STOLEN_VESK, 3, "Has stolen [n] vesk", "HAS_STOLEN_VESK lacks \"[m]\" in language 3"},
      {LocStrings::STR_A_MYSTERIOUS_CLERIC, 6, "A mysterious cleric",
       "A_MYSTERIOUS_CLERIC lacks \"[n]\" in language 6"},
      {LocStrings::STR_ALAS_YOU_SHALL_LOSE, 1, "Alas", "ALAS_YOU_SHALL_LOSE lacks \"[n]\" in language 1"},
  };
  for (const Case& k : cases) {
    std::vector<LocPair> table = dialog.locStrings;
    table[static_cast<size_t>(k.id)].locStr[static_cast<size_t>(k.language)] = k.text;
    EXPECT_THAT(demo::CheckDeathTexts(table), ElementsAre(HasSubstr(k.problem))) << k.text;
  }
}

TEST_F(DemoContentTest, EveryPromptPanelShowsOneButtonGlyph) {
  // The panel puts the prompt's glyph before its text, so a text that
  // brings its own glyph shows it twice ("[b] [b] Open door").
  DialogMgr dialog;
  BinaryReader r = BinaryReader::FromFile(Root() + DialogMgr::STRINGS_PATH);
  dialog.ReadLocText(r);
  DialogMgr* old = Loaded::State().dialog;
  Loaded::State().dialog = &dialog;
  TextBuilder line;
  for (int kind = 0; kind < PlayerPrompts::TOTAL_PROMPTS; ++kind)
    for (int m = 0; m < 8; ++m) {
      if (PlayerPrompts::GetMessageStr(kind, m) < 0) continue;
      PlayerPrompts::PanelText(kind, m, line);
      Text::DrawText(line, Vector2(0, 0), Color(1.0f, 1.0f, 1.0f, 1.0f), 1, Text::ALIGN_LEFT);  // tokens to glyphs
      const auto glyphs = std::count_if(line.begin(), line.end(), [](char16_t c) {
        return (c >= Text::CHAR_DPAD_LEFT_RIGHT && c <= Text::CHAR_R_ANALOG_RIGHT) ||
               (c >= Text::CHAR_L_ANALOG_UP && c <= Text::CHAR_L_ANALOG_RIGHT);
      });
      EXPECT_EQ(glyphs, 1) << "prompt " << kind << " message " << m << ": "
                           << dialog.GetEnglishLocStr(PlayerPrompts::GetMessageStr(kind, m));
    }
  Loaded::State().dialog = old;
}

TEST_F(DemoContentTest, TheTitleHerosOutfitHasTheRightKinds) {
  LootCatalog loot;
  BinaryReader r = BinaryReader::FromFile(Root() + LootCatalog::PATH);
  loot.ReadMaster(r);
  struct Want {
    const char* name;
    int category;
    int type;
  };
  const Want wants[] = {
      {"cleric_boots", LootCatalog::CATEGORY_ARMOR, LootDef::ARMOR_TYPE_BOOTS},
      {"knight_armor", LootCatalog::CATEGORY_ARMOR, LootDef::ARMOR_TYPE_ARMOR},
      {"shroud_gloves", LootCatalog::CATEGORY_ARMOR, LootDef::ARMOR_TYPE_GLOVES},
      {"sword", LootCatalog::CATEGORY_WEAPON, LootDef::WEAP_TYPE_SWORD},
      {"shield_tower", LootCatalog::CATEGORY_SHIELD, LootDef::SHIELD_TYPE_TOWER},
      {"halberd", LootCatalog::CATEGORY_WEAPON, LootDef::WEAP_TYPE_HALBERD},
      {"vesk1", LootCatalog::CATEGORY_CONSUMABLE, Consumables::TYPE_QUICK_USE},
      {"icon_three", LootCatalog::CATEGORY_CONSUMABLE, Consumables::TYPE_QUICK_USE},
      {"coop_bell", LootCatalog::CATEGORY_CONSUMABLE, Consumables::TYPE_QUICK_USE},
  };
  for (const Want& w : wants) {
    int cat = -1, idx = -1;
    const LootDef* d = loot.FindLoot(w.name, &cat, &idx);
    ASSERT_NE(d, nullptr) << w.name;
    EXPECT_EQ(cat, w.category) << w.name;
    EXPECT_EQ(d->type, w.type) << w.name;
  }
  const LootDef* icon = loot.FindLoot("icon_three");
  EXPECT_EQ(icon->flags, Consumables::FLAGS_ICON_THREE);
  EXPECT_EQ(loot.FindLoot("coop_bell")->flags, Consumables::FLAGS_COOP_BELL);
}

TEST_F(DemoContentTest, HeroSwingsRunsAndJumpsCarryTheirTriggersAndScripts) {
  ScriptCommandParser::Init();
  const CharDef hero = ReadDef(*dir_, "skin");
  auto keysOf = [&](const char* name) {
    EXPECT_TRUE(hero.GetHasAnimation(name)) << name;
    const Animation& a = *hero.animation[static_cast<size_t>(hero.GetAnimationIdx(name))];
    std::vector<const KeyFrame*> keys;
    for (const KeyFrame& k : a.keyFrame)
      if (k.frameRef >= 0) keys.push_back(&k);
    return keys;
  };
  auto poseHasTrigger = [&](const KeyFrame& k, int trig) {
    const Frame* f = hero.GetFrame(k.frameRef);
    for (int p = 0; f && p < f->parts; ++p)
      if (f->part[static_cast<size_t>(p)].idx == 1000 + trig) return true;
    return false;
  };
  auto hasCommand = [](const KeyFrame& k, int command) {
    for (int l = 0; l < KeyFrame::MAX_SCRIPT_LINES; ++l)
      if (k.GetScriptCommand(l) && k.GetScriptCommand(l)->command == command) return true;
    return false;
  };
  auto anyKey = [](const std::vector<const KeyFrame*>& keys, auto pred) {
    return std::any_of(keys.begin(), keys.end(), [&](const KeyFrame* k) { return pred(*k); });
  };
  EXPECT_TRUE(anyKey(keysOf("dattack"), [&](const KeyFrame& k) { return poseHasTrigger(k, Triggers::TRIGGER_SLASH_SWORD); }));
  EXPECT_TRUE(anyKey(keysOf("hattack"), [&](const KeyFrame& k) { return poseHasTrigger(k, Triggers::TRIGGER_SLASH_HALBERD); }));
  EXPECT_TRUE(anyKey(keysOf("run"), [&](const KeyFrame& k) { return poseHasTrigger(k, Triggers::TRIGGER_STEP); }));
  // The jump leaves the ground on its first key and pays stamina for it.
  const auto jump = keysOf("jump");
  ASSERT_FALSE(jump.empty());
  EXPECT_TRUE(hasCommand(*jump.front(), ScriptCommandParser::COMMAND_SETJUMP));
  EXPECT_TRUE(hasCommand(*jump.front(), ScriptCommandParser::COMMAND_JUMPBURN));
  // A combo: the first swing arms the attack goto.
  EXPECT_TRUE(anyKey(keysOf("attack"), [&](const KeyFrame& k) { return hasCommand(k, ScriptCommandParser::COMMAND_SETATKGOTO); }));
}

TEST_F(DemoContentTest, EveryKindOfTheCatalogueHasItsDefinitionAndTheSoldierCanJump) {
  CharDefMgr::Init(Root());
  MonsterCatalog monsters;
  BinaryReader r = BinaryReader::FromFile(Root() + MonsterCatalog::PATH);
  monsters.ReadMaster(r);
  for (const char* name : {"hero", "soldier", "oldman", "priest", "knight"}) {
    const int k = monsters.GetIdxFromString(name);
    ASSERT_GE(k, 0) << name;
    const MonsterDef& kind = monsters.catalog[static_cast<size_t>(k)];
    EXPECT_EQ(CharDefMgr::State().charDefList[static_cast<size_t>(kind.defIdx)].path, kind.def) << name;
  }
  EXPECT_TRUE(monsters.catalog[static_cast<size_t>(monsters.GetIdxFromString("soldier"))].canJump);
  EXPECT_EQ(monsters.catalog[static_cast<size_t>(monsters.GetIdxFromString("hero"))].type, MonsterDef::TYPE_NPC);
}

// The war priest fights with what a monster has: holy rings as its special
// move and star casts as its strong attack; nothing of its makes it chant.
TEST_F(DemoContentTest, TheWarPriestLaysRingsAndCallsStarsAndNeverChants) {
  ScriptCommandParser::Init();
  CharDefMgr::Init(Root());
  MonsterCatalog monsters;
  BinaryReader r = BinaryReader::FromFile(Root() + MonsterCatalog::PATH);
  monsters.ReadMaster(r);
  const int k = monsters.GetIdxFromString("war_priest");
  ASSERT_GE(k, 0);
  const MonsterDef& kind = monsters.catalog[static_cast<size_t>(k)];
  const CharDef& def = CharDefMgr::State().charDefList[static_cast<size_t>(kind.defIdx)];
  auto triggers = [&](const std::string& anim) {
    std::vector<int> ids;
    EXPECT_TRUE(def.GetHasAnimation(anim)) << anim;
    if (!def.GetHasAnimation(anim)) return ids;
    for (const KeyFrame& key : def.animation[static_cast<size_t>(def.GetAnimationIdx(anim))]->keyFrame) {
      const Frame* f = key.frameRef >= 0 ? def.GetFrame(key.frameRef) : nullptr;
      for (int p = 0; f && p < f->parts; ++p)
        if (f->part[static_cast<size_t>(p)].idx >= 1000) ids.push_back(f->part[static_cast<size_t>(p)].idx - 1000);
    }
    return ids;
  };
  EXPECT_THAT(triggers(kind.specialAnim), ::testing::ElementsAre(Triggers::TRIGGER_PRIEST_TRAPS));
  EXPECT_THAT(triggers(kind.strongAnim),
              ::testing::UnorderedElementsAre(Triggers::TRIGGER_MAGIC_STAR_ARROWS, Triggers::TRIGGER_MAGIC_STARFALL));
  for (const auto& a : def.animation) {
    if (!a) continue;
    for (const KeyFrame& key : a->keyFrame)
      for (int l = 0; l < KeyFrame::MAX_SCRIPT_LINES; ++l)
        EXPECT_FALSE(key.GetScriptCommand(l) &&
                     key.GetScriptCommand(l)->command == ScriptCommandParser::COMMAND_START_CHANT)
            << a->name;
  }
}

// The boulder rolls on a radius of 110 px and its cell is drawn at scale 1:
// the stone must be as wide, or it floats above the floor it rolls on.
TEST_F(DemoContentTest, TheBouldersStoneIsAsWideAsItRolls) {
  const Sprites all = ReadSprites();
  const XTexture* sprites = all.sheet;
  ASSERT_NE(sprites, nullptr);
  const Image& image = all.image;
  const XSprite* sp = sprites->GetSprite(142);
  ASSERT_NE(sp, nullptr);
  const int cy = static_cast<int>(sp->origin.Y), cx = static_cast<int>(sp->origin.X);
  auto opaque = [&](int x, int y) {
    return sp->srcRect.Contains(x, y) && image.pixels[static_cast<size_t>(y * image.width + x)].A > 128;
  };
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
    int r = 0;
    while (opaque(cx + dx * (r + 1), cy + dy * (r + 1))) ++r;
    EXPECT_NEAR(r, 110, 8) << "towards (" << dx << ", " << dy << ")";
  }
}

// The scene's lights draw sprites-sheet cells as halos: those cells must be
// round glows, bright in the middle and fading outward alike in every
// direction (not shapes of lines, which drew bars across the lamps).
TEST_F(DemoContentTest, TheLightCellsOfTheSpritesSheetAreRoundGlows) {
  const Sprites all = ReadSprites();
  const XTexture* sprites = all.sheet;
  ASSERT_NE(sprites, nullptr);
  const Image& image = all.image;
  for (int cell : {GlowMgr::NORMAL_CELL, GlowMgr::WARM_CELL}) {
    SCOPED_TRACE(cell);
    const XSprite* sp = sprites->GetSprite(cell);
    ASSERT_NE(sp, nullptr);
    const Vector2 centre = sp->origin;
    auto alphaAt = [&](float r, float angle) {
      const int x = static_cast<int>(centre.X + r * std::cos(angle));
      const int y = static_cast<int>(centre.Y + r * std::sin(angle));
      return static_cast<int>(image.pixels[static_cast<size_t>(y * image.width + x)].A);
    };
    int inner = 256;
    for (float r : {6.0f, 14.0f, 22.0f}) {
      int lo = 255, hi = 0;
      for (int k = 0; k < 16; ++k) {
        const int a = alphaAt(r, static_cast<float>(k) * 0.3926991f);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
      }
      EXPECT_LE(hi - lo, 24) << "uneven at radius " << r;
      EXPECT_GT(lo, 0) << "a gap at radius " << r;
      EXPECT_LT(hi, inner) << "not fading outward at radius " << r;
      inner = lo;
    }
  }
}

// The camera keeps the grid's bottom edge (rows counted 64 units) off the
// screen: a grid that ends above the ending's fall leaves the falling hero
// off screen. Below the lowest point of the fall (and the deep-fall camera's
// 200 units below it) there must be grid for half a screen.
TEST_F(DemoContentTest, TheMapReachesBelowAndBesideTheEndingsFall) {
  BinaryReader list = BinaryReader::FromFile(Root() + Textures::LIST_PATH);
  const auto sheets = Textures::ReadSheetList(list);
  BinaryReader r = BinaryReader::FromFile(Root() + "map/data/fortress.zax");
  Map map;
  map.Read(r, MapSheets(sheets));
  EXPECT_GE(static_cast<float>(map.yUnits) * 64, Player::END_GAME_END_1750 + 200 + 600) << map.yUnits << " rows";
  // Nor may the grid's side edges pull the camera off the falling hero (the
  // world turns about the picture's middle): the shaft, open far below the
  // ground, has at least half a wide screen of grid on either side.
  const int deep = map.yUnits - 1;
  int first = -1, last = -1;
  for (int c = 0; c < map.xUnits; ++c)
    if (map.GetCell(c, deep).col == Map::COL_NONE) {
      if (first < 0) first = c;
      last = c;
    }
  ASSERT_GE(first, 0) << "no shaft reaches the grid's bottom";
  EXPECT_GE(first * 64, 900) << "columns " << first << ".." << last;
  EXPECT_GE((map.xUnits - 1 - last) * 64, 900) << "columns " << first << ".." << last << " of " << map.xUnits;
}

// The drawn floor is where feet stand: over the cave and the shore (columns
// 150 on, ground top row 463) no stone reaches into the open row above the
// ground. A stone is two rows tall and the ground's top row is odd; a whole
// stone there buried the feet of everyone standing on the ground, and the
// cave's red rune block, in the picture of the floor.
TEST_F(DemoContentTest, NoStoneCoversTheOpenRowAboveTheCavesGround) {
  BinaryReader list = BinaryReader::FromFile(Root() + Textures::LIST_PATH);
  const auto sheets = Textures::ReadSheetList(list);
  BinaryReader r = BinaryReader::FromFile(Root() + "map/data/fortress.zax");
  Map map;
  map.Read(r, MapSheets(sheets));
  constexpr int kFirstCol = 150, kGroundRow = 463;
  std::vector<bool> covered(static_cast<size_t>(map.xUnits), false);
  int stones = 0;
  for (int layer : {Layer::O_MID, Layer::I_MID})
    for (const Seg& s : map.layer[static_cast<size_t>(layer)].seg) {
      if (s.texture != demo::kMapSheet || s.idx != demo::TILE_STONE) continue;
      ++stones;
      const int c0 = static_cast<int>(s.loc.X) / 64, r0 = static_cast<int>(s.loc.Y) / 32;
      const int cols = static_cast<int>(std::lround(s.scaling.X)),
                rows = static_cast<int>(std::lround(2 * s.scaling.Y));
      if (r0 <= kGroundRow - 1 && kGroundRow - 1 < r0 + rows)
        for (int c = std::max(c0, 0); c < std::min(c0 + cols, map.xUnits); ++c) covered[static_cast<size_t>(c)] = true;
    }
  EXPECT_GT(stones, 100);
  std::string buried;
  int open = 0;
  for (int c = kFirstCol; c < map.xUnits; ++c) {
    if (map.GetCell(c, kGroundRow).col != Map::COL_FULL || map.GetCell(c, kGroundRow - 1).col != Map::COL_NONE)
      continue;
    ++open;
    if (covered[static_cast<size_t>(c)]) buried += " " + std::to_string(c);
  }
  EXPECT_GT(open, 80);
  EXPECT_EQ(buried, "") << "columns whose open row above the ground is drawn as stone";
}

// An entered area's name is framed by logo cells 13 (drawn white over it)
// and 14 (drawn dark behind it): a thin ornament and a soft plate, not a
// land mass floating over the scene. Filled land covered about a sixth of
// its cell; the roots behind it were lines near full alpha.
TEST_F(DemoContentTest, TheZoneTitlesLogoCellsAreAThinOrnamentAndASoftPlate) {
  BinaryReader list = BinaryReader::FromFile(Root() + Textures::LIST_PATH);
  const auto sheets = Textures::ReadSheetList(list);
  const XTexture* logo = nullptr;
  for (const auto& sheet : sheets)
    if (sheet->name == "logosegs") logo = sheet.get();
  ASSERT_NE(logo, nullptr);
  const Image image = DecodeImage(ReadAll(*dir_ / "Content/gfx/logosegs.png"), "logosegs.png");
  ASSERT_GT(image.width, 0);
  // Pixels of the cell at or above `alpha`, and the cell's size.
  auto inked = [&](int cell, int alpha) {
    const XSprite* sp = logo->GetSprite(cell);
    EXPECT_NE(sp, nullptr) << cell;
    if (!sp) return std::pair<int, int>(0, 1);
    const Rectangle& r = sp->srcRect;
    int n = 0;
    for (int y = r.Y; y < r.Bottom(); ++y)
      for (int x = r.X; x < r.Right(); ++x) n += image.pixels[static_cast<size_t>(y * image.width + x)].A >= alpha;
    return std::pair<int, int>(n, r.Width * r.Height);
  };
  const auto [ornament, ornamentArea] = inked(13, 128);
  EXPECT_GT(ornament, 0) << "the ornament is there";
  EXPECT_LT(ornament * 25, ornamentArea) << "more than 4 % of the ornament's cell is solid";
  const auto [plate, plateArea] = inked(14, 8);
  EXPECT_GT(plate * 10, plateArea) << "the plate is there";
  EXPECT_EQ(inked(14, 129).first, 0) << "the plate has solid lines in it";
  // The name is written where the cells are centred (at size 1.3, 20 px
  // lower: its letters take 2 to 38 px below that point), with cell 13 drawn
  // at 0.5 to 0.65: its rows from 3 to 76 px below its centre must stay
  // clear, one rule standing above them and one below.
  const XSprite* sp = logo->GetSprite(13);
  ASSERT_NE(sp, nullptr);
  const Rectangle& r = sp->srcRect;
  const int centre = static_cast<int>(sp->origin.Y);
  auto rowsInked = [&](int from, int to) {
    int n = 0;
    for (int y = std::max(r.Y, centre + from); y < std::min(r.Bottom(), centre + to); ++y)
      for (int x = r.X; x < r.Right(); ++x) n += image.pixels[static_cast<size_t>(y * image.width + x)].A >= 64;
    return n;
  };
  EXPECT_EQ(rowsInked(3, 77), 0) << "the ornament crosses the name's letters";
  EXPECT_GT(rowsInked(-60, 3), 0) << "no rule above the name";
  EXPECT_GT(rowsInked(77, 200), 0) << "no rule below the name";
}

// The text sheet's confirm arrow is drawn turned about its cell's centre
// (count pickers turn it by pi/4 and -3pi/4, the inline confirm by 5pi/4):
// its ink is balanced on that centre and points down and left, so every
// turn leaves it upright and a picker's two arrows at one height.
TEST_F(DemoContentTest, TheConfirmArrowPointsDownLeftFromTheCellsCentre) {
  const Image font = DecodeImage(ReadAll(*dir_ / "Content/gfx/text.png"), "text.png");
  ASSERT_GT(font.width, 0);
  double sum = 0, sx = 0, sy = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double a = font.pixels[static_cast<size_t>((1664 + y) * font.width + 1984 + x)].A;
      sum += a, sx += a * (x + 0.5), sy += a * (y + 0.5);
    }
  ASSERT_GT(sum, 0) << "no arrow";
  const double cx = sx / sum, cy = sy / sum;
  EXPECT_NEAR(cx, 32, 1.5);
  EXPECT_NEAR(cy, 32, 1.5);
  // The tip: the inked pixel farthest from the middle.
  double far = -1;
  int tipX = 0, tipY = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      if (font.pixels[static_cast<size_t>((1664 + y) * font.width + 1984 + x)].A < 128) continue;
      const double d = (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy);
      if (d > far) far = d, tipX = x, tipY = y;
    }
  EXPECT_LT(tipX + 0.5, cx - 10) << "the tip is not to the left";
  EXPECT_GT(tipY + 0.5, cy + 10) << "the tip is not below";
  EXPECT_NEAR((cx - tipX - 0.5), (tipY + 0.5 - cy), 2) << "the arrow is not on the diagonal";
}

// Letters with tails reach below the line the others stand on: ink under
// the baseline of the font sheet's cell (its glyphs stand on row 49) for g,
// j, p, q and y, none for letters without one.
TEST_F(DemoContentTest, TheFontsTailedLettersReachBelowTheLine) {
  const Image font = DecodeImage(ReadAll(*dir_ / "Content/gfx/text.png"), "text.png");
  ASSERT_GT(font.width, 0);
  auto inkBelowLine = [&](char ch) {
    const int x0 = ((ch - 32) % 8) * 64, y0 = ((ch - 32) / 8) * 64;
    for (int y = y0 + 50; y < y0 + 64; ++y)
      for (int x = x0; x < x0 + 64; ++x)
        if (font.pixels[static_cast<size_t>(y * font.width + x)].A > 128) return true;
    return false;
  };
  for (char ch : std::string("gjpqy")) EXPECT_TRUE(inkBelowLine(ch)) << ch;
  for (char ch : std::string("aenoxA9")) EXPECT_FALSE(inkBelowLine(ch)) << ch;
}

// The options pages read in Japanese: their texts are written in kana, not
// the marked English, and every character of every Japanese text has a width
// and a drawn cell of its own in the Japanese font sheet (the renderer skips
// a character it has no glyph for, so a missing one would vanish).
TEST_F(DemoContentTest, JapaneseTextsAreKanaTheFontDraws) {
  DialogMgr dialog;
  BinaryReader r = BinaryReader::FromFile(Root() + DialogMgr::STRINGS_PATH);
  dialog.ReadLocText(r);
  ASSERT_EQ(dialog.locStrings.size(), static_cast<size_t>(LocStrings::TOTAL_LOC_STRINGS));
  constexpr size_t kJa = 6;
  for (int id : {LocStrings::STR_OPTIONS, LocStrings::STR_VIDEO, LocStrings::STR_AUDIO, LocStrings::STR_GAME,
                 LocStrings::STR_BACK, LocStrings::STR_ACCEPT_CHANGES, LocStrings::STR_FULLSCREEN, LocStrings::STR_ON,
                 LocStrings::STR_CONTROLS, LocStrings::STR_HUD_VIS_OFF, LocStrings::STR_CHANGE_NEXT_TIME,
                 LocStrings::STR_CTRL_USE_TORCH, LocStrings::STR_LANGUAGE, LocStrings::STR_JAPANESE}) {
    const std::string& ja = dialog.locStrings[static_cast<size_t>(id)].locStr[kJa];
    EXPECT_NE(ja.rfind("[ja]", 0), 0u) << id << ": " << ja;
    const TextBuilder t = Text::FromUtf8(ja);
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](char16_t c) { return c >= Text::CHAR_JPN; })) << id << ": " << ja;
  }

  const GlyphData glyphs(Root() + "hud/glyph.zgx");
  const Image sheet = DecodeImage(ReadAll(*dir_ / "Content/gfx/jptext.png"), "jptext.png");
  std::map<int, std::vector<uint8_t>> cells;  // glyph id -> the cell's alpha
  for (const LocPair& row : dialog.locStrings)
    for (char16_t c : Text::FromUtf8(row.locStr[kJa])) {
      if (c < Text::CHAR_JPN) continue;
      const Glyph* g = glyphs.GetGlyph(c);
      ASSERT_NE(g, nullptr) << "no glyph for " << int(c) << " in " << row.orig;
      EXPECT_GT(g->width, 20) << int(c);
      if (cells.count(g->ID)) continue;
      const int x0 = (g->ID % 64) * 64, y0 = (g->ID / 64) * 64;
      ASSERT_LE(y0 + 64, sheet.height) << "glyph " << int(c) << " lies below the sheet";
      std::vector<uint8_t>& cell = cells[g->ID];
      for (int y = y0; y < y0 + 64; ++y)
        for (int x = x0; x < x0 + 64; ++x) cell.push_back(sheet.pixels[static_cast<size_t>(y * sheet.width + x)].A);
      EXPECT_GT(std::count_if(cell.begin(), cell.end(), [](uint8_t a) { return a > 128; }), 60)
          << "the cell of " << int(c) << " is (nearly) empty";
    }
  EXPECT_GT(cells.size(), 40u);
  // No two characters share a picture.
  for (auto a = cells.begin(); a != cells.end(); ++a)
    for (auto b = std::next(a); b != cells.end(); ++b) EXPECT_NE(a->second, b->second) << a->first << " " << b->first;
}

// The check must notice damage: several independent faults in one copy of
// the tree, each named in the report.
TEST_F(DemoContentTest, TheCheckReportsWhatIsMissing) {
  const fs::path bad = NewTempDir("damaged");
  fs::copy(*dir_, bad, fs::copy_options::recursive);
  const std::string root = bad.string() + "/";
  ScriptCommandParser::Init();

  // 1. A texture sheet without its image.
  fs::remove(bad / "Content/gfx/skin2v.png");

  // 2. The soldier's "hit" no longer leaves itself.
  {
    CharDef d = ReadDef(bad, "soldier");
    Animation& hit = *d.animation[static_cast<size_t>(d.GetAnimationIdx("hit"))];
    for (KeyFrame& k : hit.keyFrame) k.ClearScripts();
    ASSERT_TRUE(CharDefWriter::WriteFile(root + "character/data/soldier.zsx", d));
  }
  // 3. An item the title hero wears is gone.
  {
    LootCatalog loot;
    BinaryReader r = BinaryReader::FromFile(root + LootCatalog::PATH);
    loot.ReadMaster(r);
    auto& armor = loot.category[LootCatalog::CATEGORY_ARMOR].loot;
    armor.erase(std::remove_if(armor.begin(), armor.end(), [](const LootDef& d) { return d.name == "shroud_gloves"; }),
                armor.end());
    ASSERT_TRUE(LootWriter::WriteFile(root + LootCatalog::PATH, loot));
  }
  // 4. A cue the footsteps play is gone.
  {
    BinaryReader r = BinaryReader::FromFile(root + SoundManager::PATH);
    std::unique_ptr<SoundManager> banks = SoundManager::Read(r);
    MgrSoundBank* sfx = banks->GetSoundBank("sfx");
    ASSERT_NE(sfx, nullptr);
    sfx->bankCue.erase(std::remove_if(sfx->bankCue.begin(), sfx->bankCue.end(),
                                      [](const BankCue& c) { return c.name == "footstep"; }),
                       sfx->bankCue.end());
    ASSERT_TRUE(SoundBankWriter::WriteFile(root + SoundManager::PATH, *banks));
  }
  // 5. A kind names a definition that does not exist: the catalogue's reader
  // logs it, and a logged warning is a problem.
  {
    // Read record by record: the catalogue's own reader would resolve the
    // definitions (none are loaded here).
    BinaryReader r = BinaryReader::FromFile(root + MonsterCatalog::PATH);
    std::vector<MonsterDef> kinds(static_cast<size_t>(r.ReadInt32()));
    for (MonsterDef& k : kinds) k.Read(r);
    auto bull = std::find_if(kinds.begin(), kinds.end(), [](const MonsterDef& k) { return k.name == "bull"; });
    ASSERT_NE(bull, kinds.end());
    bull->def = "no_such_definition";
    // And a second kind named "soldier" (lookups would never reach it).
    MonsterDef twin = kinds.front();
    twin.name = "soldier";
    kinds.push_back(twin);
    ASSERT_TRUE(MonsterWriter::WriteFile(root + MonsterCatalog::PATH, kinds));
  }
  // 6. The string table lost its last rows, and a Japanese text holds a
  // kanji the font has no glyph for.
  {
    DialogMgr dialog;
    BinaryReader r = BinaryReader::FromFile(root + DialogMgr::STRINGS_PATH);
    dialog.ReadLocText(r);
    dialog.locStrings.resize(1000);
    dialog.locStrings[LocStrings::STR_YES].locStr[6] = "\u6F22";
    ASSERT_TRUE(StringsWriter::WriteFile(root + DialogMgr::STRINGS_PATH, dialog.locStrings));
  }
  // 7. An effect lost its fragment stage.
  {
    const fs::path fx = bad / "Content/fx/main.glsl";
    std::vector<uint8_t> text = ReadAll(fx);
    std::string s(text.begin(), text.end());
    s = s.substr(0, s.find("#pragma stage fragment"));
    std::ofstream(fx, std::ios::binary | std::ios::trunc) << s;
  }

  const std::string report = Joined(demo::CheckAll(root));
  EXPECT_THAT(report, HasSubstr("skin2v"));
  EXPECT_THAT(report, HasSubstr("soldier.zsx: animation \"hit\": is a one-shot that does not end in a setanim"));
  EXPECT_THAT(report, HasSubstr("\"shroud_gloves\""));
  EXPECT_THAT(report, HasSubstr("\"footstep\""));
  EXPECT_THAT(report, HasSubstr("a reader logged"));
  EXPECT_THAT(report, HasSubstr("no_such_definition"));
  EXPECT_THAT(report, HasSubstr("monster kind \"soldier\" is named twice"));
  EXPECT_THAT(report, HasSubstr("the string table has 1000 rows"));
  EXPECT_THAT(report, HasSubstr("no width for character 28450 of the strings"));
  EXPECT_THAT(report, HasSubstr("main.glsl lacks \"#pragma stage fragment\""));
  fs::remove_all(bad);
}

// The check refuses a text that still calls itself a placeholder (or calls
// its thing one "of the demo world"), wherever a player would read it: one
// planted in each kind of text of a copy of the tree, in various languages
// and cases, is named in the report.
TEST_F(DemoContentTest, TheCheckRefusesPlaceholderTextsAPlayerReads) {
  const fs::path bad = NewTempDir("placeholder");
  fs::copy(*dir_, bad, fs::copy_options::recursive);
  const std::string root = bad.string() + "/";
  {
    LootCatalog loot;
    BinaryReader r = BinaryReader::FromFile(root + LootCatalog::PATH);
    loot.ReadMaster(r);
    auto& consumables = loot.category[LootCatalog::CATEGORY_CONSUMABLE].loot;
    auto flask =
        std::find_if(consumables.begin(), consumables.end(), [](const LootDef& d) { return d.name == "potion_red"; });
    ASSERT_NE(flask, consumables.end());
    flask->desc[0] = "A placeholder flask.";
    ASSERT_TRUE(LootWriter::WriteFile(root + LootCatalog::PATH, loot));
  }
  {
    DialogMgr dialog;
    BinaryReader r = BinaryReader::FromFile(root + DialogMgr::STRINGS_PATH);
    dialog.ReadLocText(r);
    dialog.locStrings[LocStrings::STR_NEW_GAME].locStr[1] = "Nouvelle partie (PLACEHOLDER)";
    ASSERT_TRUE(StringsWriter::WriteFile(root + DialogMgr::STRINGS_PATH, dialog.locStrings));
  }
  std::string lastKind;
  {
    BinaryReader r = BinaryReader::FromFile(root + MonsterCatalog::PATH);
    std::vector<MonsterDef> kinds(static_cast<size_t>(r.ReadInt32()));
    for (MonsterDef& k : kinds) k.Read(r);
    kinds.front().desc[3] = "[de] Placeholder";
    // A stand-in that does not call itself one.
    kinds.back().desc[0] = "A " + kinds.back().name + " of the Demo World.";
    lastKind = kinds.back().name;
    ASSERT_TRUE(MonsterWriter::WriteFile(root + MonsterCatalog::PATH, kinds));
  }
  {
    BinaryReader r = BinaryReader::FromFile(root + SkillTree::PATH);
    SkillTree::Init(r);
    std::vector<SkillNode> nodes = SkillTree::State().nodes;
    const std::vector<SkillImg> imgs = SkillTree::State().imgs;
    nodes[SkillTree::START_NODE].baseDesc[0] = "Armour: a placeholder skill.";
    ASSERT_TRUE(SkillTreeWriter::WriteFile(root + SkillTree::PATH, nodes, imgs));
  }
  {
    DialogMgr dialog;
    BinaryReader r = BinaryReader::FromFile(root + DialogMgr::DIALOG_PATH);
    dialog.ReadMaster(r, nullptr);
    const int oldman = dialog.GetNPCDialogIdx("oldman");
    ASSERT_GE(oldman, 0);
    NPCDialog& d = dialog.dialogList[static_cast<size_t>(oldman)];
    auto withOption =
        std::find_if(d.nodeList.begin(), d.nodeList.end(), [](const DialogNode& n) { return !n.option.empty(); });
    ASSERT_NE(withOption, d.nodeList.end());
    withOption->option.front().text[6] = "[ja] placeholder";
    ASSERT_TRUE(DialogWriter::WriteFile(root + DialogMgr::DIALOG_PATH, dialog.dialogList));
  }
  std::ofstream(bad / "hud/notes/release.txt", std::ios::app) << "placeholder notes\n";

  const std::string report = Joined(demo::CheckAll(root));
  const std::string named[] = {
      "item \"potion_red\" description (language 0)",
      "string " + std::to_string(LocStrings::STR_NEW_GAME) + " (language 1) reads \"Nouvelle partie (PLACEHOLDER)\"",
      "description (language 3) reads \"[de] Placeholder\"",
      "skill node " + std::to_string(SkillTree::START_NODE) + " base description (language 0)",
      "dialog \"oldman\" node",
      "option (language 6)",
      "hud/notes/release.txt",
      "monster kind \"" + lastKind + "\" description (language 0)",
  };
  for (const std::string& n : named) EXPECT_THAT(report, HasSubstr(n));
  fs::remove_all(bad);
}

}  // namespace
