// The player HUD and the state screens drawn for real with the demo world's
// atlases, font and sheets, each compared with its expected picture in
// tests/fixtures/hud/ (the frame is drawn at full size and kept at a
// quarter or half of it). Each picture also gets a check of its own that
// the thing it shows is there.
//
// The expected pictures are made by this test itself: run it once with
// VI_UPDATE_GOLDEN=1 and it writes them instead of comparing (look at them
// before keeping them). A failing comparison writes the actual and the
// expected picture to the render output folder.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/DebugMgr.h"
#include "base/FileMgr.h"
#include "base/FrameClock.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "dialog/ConversationLevels.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/InvLevels.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "map/layertint/LayerTintCatalog.h"
#include "menu/StoryWords.h"
#include "particles/ParticleManager.h"
#include "platform/content/ContentManager.h"
#include "player/InvPicker.h"
#include "player/LevelMgr.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
#include "services/ConfigMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/render/DemoSuite.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/Equip.h"
#include "tools/demo-content/DemoContent.h"
#include "world/World.h"

namespace fs = std::filesystem;

namespace {

bool UpdateGolden() {
  const char* v = std::getenv("VI_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

std::string GoldenPath(const std::string& name) { return SourceDir() + "/tests/fixtures/hud/" + name + ".png"; }

// Every k x k block averaged into one pixel.
Image Shrink(const Image& img, int k) {
  Image out;
  out.width = img.width / k;
  out.height = img.height / k;
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
          const Color c = img.pixels[size_t(y * k + j) * size_t(img.width) + size_t(x * k + i)];
          r += c.R, g += c.G, b += c.B, a += c.A;
        }
      const int n = k * k;
      out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = Color(r / n, g / n, b / n, a / n);
    }
  return out;
}

// Bright pixels (any channel above `level`) inside a rectangle.
int Bright(const Image& img, int x0, int y0, int x1, int y1, int level = 150) {
  return CountBright(img, x0, y0, x1, y1, level);
}

// Pixels of a rectangle that differ between two pictures of one size.
int Differing(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
      const size_t i = size_t(y) * size_t(a.width) + size_t(x);
      n += !(a.pixels[i] == b.pixels[i]);
    }
  return n;
}

class HudRender : public demosuite::Suite<HudRender> {
 protected:
  void SetUp() override {
    Suite::SetUp();
    if (HasFatalFailure()) return;
    GameStateManager::Init();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    Rand::Seed(5);
    FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60;
    content_ = std::make_unique<ContentManager>(device_.get(), *root_ + "Content");
    SpriteTools::Init(device_.get());
    dialog_ = std::make_unique<DialogMgr>();
    demosuite::LoadInterface(*content_, *root_, *dialog_);
    // The loader's steps this world needs (the game's own loader reads
    // these too: PlayScreensTest draws its HUD through it).
    PlayerStats::Init();
    LevelMgr::Init();
    Textures::Init(content_.get(), *root_);
    for (const char* name : {"sprites", "logosegs"}) LoadSheet(name);
    ParticleManager::Content().spritesTexIdx = Textures::GetTextureIdx("sprites");
    BinaryReader loot = BinaryReader::FromFile(*root_ + LootCatalog::PATH);
    loot_.ReadMaster(loot);
    Loaded::State().lootCatalog = &loot_;
    PlayerMgr::Init();
    ConfigMgr::State().hudVis = ConfigMgr::HUD_VIS_ALL;
    // The pictures are of panels without the grading's parchment.
    LayerTintCatalog::State().parchmentTex = nullptr;
  }

  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    RealBackendTest::TearDown();
  }

  void LoadSheet(const char* name) { demosuite::LoadSheet(*content_, name); }

  void Screen(int w, int h) {
    Resize(w, h);
    ScrollManager::Init(device_.get(), Vector2(float(w), float(h)));
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(float(w), float(h));
    ScrollManager::UpdateCannedValues();
  }

  // Compares with (or writes) the expected picture `name`.
  void Golden(const std::string& name, const Image& shot) {
    if (UpdateGolden()) {
      fs::create_directories(fs::path(GoldenPath(name)).parent_path());
      ASSERT_TRUE(WritePng(GoldenPath(name), shot)) << GoldenPath(name);
      return;
    }
    std::ifstream f(GoldenPath(name), std::ios::binary);
    ASSERT_TRUE(f) << "no expected picture " << GoldenPath(name) << " (run once with VI_UPDATE_GOLDEN=1)";
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Colours only: these screens are drawn into the window's back buffer,
    // whose alpha is never shown (a CI run once saw it differ under a key
    // name's backing box with every colour the same).
    auto opaque = [](Image img) {
      for (Color& c : img.pixels) c.A = 255;
      return img;
    };
    const Image expected = DecodeImage(bytes, name);
    EXPECT_TRUE(ImagesMatch(opaque(expected), opaque(shot), "hud_" + name, 8));
  }

  Image DrawStateScreens(Color backdrop) {
    device_->Clear(backdrop);
    SpriteTools::BeginAlpha();
    HUD::DrawStateScreens();
    SpriteTools::End();
    return Capture();
  }

  // A hero in pool slot `slot` for player `idx`, in the middle of the view.
  Character& Hero(int idx, int slot, Vector2 loc) {
    Character& c = CharMgr::State().character[slot];
    c.exists = true;
    c.playerIdx = idx;
    c.loc = loc;
    c.equipment.active = true;
    Player& p = *PlayerMgr::State().player[idx];
    p.charIdx = slot;
    p.active = true;
    return c;
  }

  // A hero mid-fight: hurt with a pending loss, tired, level 7, counters,
  // sword and shield, bow in the other loadout, two potions in the ring.
  void FitOut(Player& p, Character& c) {
    CharEquipment& e = c.equipment;
    equip::Equip(p, e.loadout[0][CharEquipment::LOADOUT_WEAPON], "sword");
    equip::Equip(p, e.loadout[0][CharEquipment::LOADOUT_SHIELD], "shield_tower");
    e.loadoutIdx = 0;
    e.twoHanded = {false, false};
    const LootDef* potion = nullptr;
    for (const LootDef& d : loot_.category[LootCatalog::CATEGORY_CONSUMABLE].loot)
      if (d.flags != 68 && !potion) potion = &d;
    ASSERT_NE(potion, nullptr);
    equip::Equip(p, e.consumable[0], potion->name, 3);
    p.stats.level = 7;
    const float maxHP = c.stats.GetIvrenholdMaxHP();
    c.hp = 0.6f * maxHP;
    c.update.gHP = 0.8f * maxHP;
    c.stamina = 0.5f * c.stats.GetMaxSP();
    c.update.gSP = c.stamina;
    p.vesk = p.drawVesk = 1234;
    p.gold = p.drawGold = 56;
    p.draw.scale = 1;
    p.draw.gStart = 1;
  }

  // Player 0's hero, fitted out, in the middle of the view.
  Character& HeroInView() {
    Character& hero = Hero(0, 0, Vector2(1000, 1000));
    ScrollManager::State().scroll = hero.loc;
    ScrollManager::UpdateCannedValues();
    Player& p = *PlayerMgr::State().player[0];
    FitOut(p, hero);
    hero.draw.drawCenter = ScrollManager::GetScreenLoc(hero.loc, 0);
    p.draw.centerDraw = hero.draw.drawCenter;
    return hero;
  }
  // The health bar's red pixels along its row, in a half-size 1280 x 720
  // picture.
  static int HealthRed(const Image& half) {
    int n = 0;
    for (int x = 55; x < 140; ++x) {
      const Color c = half.pixels[size_t(33) * 640 + size_t(x)];
      n += c.R > 150 && c.G < 110;
    }
    return n;
  }

  Image DrawHud(const std::vector<Player*>& players, Color backdrop) {
    device_->Clear(backdrop);
    for (Player* p : players) p->draw.Draw(*p);
    return Capture();
  }

  // The test's own world: fresh for each test and dropped after it.
  OwnProgram program_;
  OwnWorld ownWorld_;
  std::unique_ptr<ContentManager> content_;
  std::unique_ptr<DialogMgr> dialog_;
  LootCatalog loot_;
};

const Color kBackdrop(60, 80, 100, 255);

TEST_F(HudRender, DeathScreenShowsTheFourRowMessage) {
  Screen(1920, 1080);
  GameStateManager::DeathFacts facts;
  facts.carriedVesk = 420;
  facts.gold = 90;
  GameStateManager::SetObliteratedMessage(facts);
  ASSERT_EQ(GameState::State().obliteratedStr.size(), 4u);
  ASSERT_TRUE(GameState::State().obliteratedStr[2].empty());
  GameState::State().uberDeadFrame = 6;
  const Image shot = Shrink(DrawStateScreens(kBackdrop), 4);
  // Rows at 540 + 180 + 40 i (a quarter here): 1, 2 and 4 show, the third
  // is empty; above them the screen has gone black.
  const int row[4] = {180, 190, 200, 210};
  for (int i = 0; i < 4; ++i) {
    const int lit = Bright(shot, 120, row[i] - 2, 360, row[i] + 6, 80);
    if (i == 2)
      EXPECT_EQ(lit, 0) << "row " << i;
    else
      EXPECT_GT(lit, 3) << "row " << i;
  }
  EXPECT_EQ(Bright(shot, 0, 0, 480, 150, 40), 0);
  Golden("death", shot);
}

TEST_F(HudRender, CoopDeathAndVictoryBanners) {
  Screen(1920, 1080);
  GameState::State().obliteratedStr = {LocStrings::GetLocString(LocStrings::STR_PARTY_HAS_FALLEN),
                               LocStrings::GetLocString(LocStrings::STR_RISE_AGAIN_RECLAIM)};
  for (auto& w : GameState::Program().wisp) w = Rand::GetRandomVec2(-1, 1, -1, 1);
  GameState::State().uberDeadFrame = 3.6f;
  const Image coop = Shrink(DrawStateScreens(kBackdrop), 4);
  // A dark red veil, the red banner word in the middle and both lines.
  const Color corner = coop.pixels[5 * 480 + 5];
  EXPECT_GT(corner.R, corner.B) << "the red veil";
  EXPECT_GT(Bright(coop, 120, 110, 360, 145), 50) << "the banner";
  EXPECT_GT(Bright(coop, 120, 178, 360, 186), 5);
  EXPECT_GT(Bright(coop, 120, 188, 360, 196), 5);
  Golden("death_coop", coop);

  GameState::State().uberDeadFrame = 0;
  GameState::State().obliteratedStr.clear();
  GameState::Vanquish();
  GameState::State().vanquishedFrame = 3.5f;
  const Image won = Shrink(DrawStateScreens(kBackdrop), 4);
  EXPECT_GT(Bright(won, 120, 110, 360, 145, 200), 50) << "the banner word";
  const Color wonCorner = won.pixels[5 * 480 + 5];
  EXPECT_NEAR(wonCorner.R, kBackdrop.R, 3) << "no veil";
  EXPECT_NEAR(wonCorner.B, kBackdrop.B, 3);
  Golden("vanquished", won);
}

TEST_F(HudRender, StoryScreenShowsTheSkipPromptAfterTheFirstPress) {
  Screen(1920, 1080);
  StoryWords::SetWordsMode(GameState::WORDS_INTRO_1);
  // The clock is set before each update: an earlier test may leave a frame
  // time measured on the wall clock, which would shift the fades.
  auto frame = [] {
    FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60;
    GameStateManager::Update();
  };
  while (GameState::State().wordsFrame > 16) frame();
  const Image before = Shrink(DrawStateScreens(kBackdrop), 4);
  GameState::State().mainPlayerAccept = true;
  frame();
  GameState::State().mainPlayerAccept = false;
  for (int i = 0; i < 30; ++i) frame();
  ASSERT_EQ(GameState::State().wordsExitFrame, 2.0f);
  const Image after = Shrink(DrawStateScreens(kBackdrop), 4);
  // The prompt stands at the bottom right; the text at 20 % from the left.
  EXPECT_EQ(Bright(before, 300, 240, 460, 255), 0);
  EXPECT_GT(Bright(after, 300, 240, 460, 255), 10);
  EXPECT_GT(Bright(after, 90, 0, 400, 240), 20);
  Golden("story_skip", after);
}

TEST_F(HudRender, SingleCoopAndLevelUpHuds) {
  Screen(1280, 720);
  Character& hero = HeroInView();
  Player& p = *PlayerMgr::State().player[0];

  const Image single = Shrink(DrawHud({&p}, kBackdrop), 2);
  // Health (red) at the top left, the counters' box at the bottom left.
  EXPECT_GT(HealthRed(single), 40);
  EXPECT_GT(Bright(single, 30, 300, 120, 330, 170), 5) << "the counters";
  EXPECT_EQ(Bright(single, 330, 0, 640, 250, 170), 0) << "nothing on the right";
  Golden("single", single);

  // The co-op partner's HUD mirrors into the right half.
  Character& partner = Hero(1, 1, hero.loc + Vector2(100, 0));
  Player& p2 = *PlayerMgr::State().player[1];
  GameState::Program().coopPlayerIdx = 1;
  FitOut(p2, partner);
  partner.draw.drawCenter = ScrollManager::GetScreenLoc(partner.loc, 0);
  p2.draw.centerDraw = partner.draw.drawCenter;
  const Image coop = Shrink(DrawHud({&p, &p2}, kBackdrop), 2);
  int mirrored = 0;
  for (int x = 500; x < 585; ++x) {
    const Color c = coop.pixels[size_t(33) * 640 + size_t(x)];
    mirrored += c.R > 150 && c.G < 110;
  }
  EXPECT_GT(mirrored, 40);
  Golden("coop", coop);

  // A level-up burst at the hero.
  GameState::Program().coopPlayerIdx = -1;
  p2.active = false;
  p.levelupFrame = 2.3f;
  const Image burst = Shrink(DrawHud({&p}, Color(0, 0, 0, 255)), 2);
  const Vector2 at = ScrollManager::GetScreenLoc(hero.loc, 0) / 2 - Vector2(0, 20);
  EXPECT_GT(Bright(burst, int(at.X) - 120, int(at.Y) - 120, int(at.X) + 120, int(at.Y) + 120, 60), 100);
  Golden("levelup", burst);
}

// The inventory screen over a backdrop: the equipment page with the hero's
// sword, shield and potions, then the pause menu's frame opened from the
// settings item. Both pictures are written to the render output folder.
// The level label reads before the number in both HUDs ("Level 7", never
// "7 Level" in the mirrored one), and a long label (another language's)
// stays on screen. The label's pixels are those that change when it is
// dropped; they end left of the number's first pixels.
TEST_F(HudRender, TheLevelLabelReadsBeforeTheNumberAndStaysOnScreen) {
  constexpr int kW = 1280, kH = 720;
  Screen(kW, kH);
  Character& hero = Hero(0, 0, Vector2(1000, 1000));
  Character& partner = Hero(1, 1, Vector2(1100, 1000));
  Player& p = *PlayerMgr::State().player[0];
  Player& p2 = *PlayerMgr::State().player[1];
  FitOut(p, hero);
  FitOut(p2, partner);
  ScrollManager::State().scroll = hero.loc;
  ScrollManager::UpdateCannedValues();
  GameState::Program().coopPlayerIdx = 1;
  std::string& label = PlayerStats::Content().strs[PlayerStats::STR_LEVEL];
  const std::string saved = label;
  struct Case {
    const char* what;
    Player* player;
    const char* text;
  };
  for (const Case& c : {Case{"single HUD", &p, "Level"}, Case{"mirrored HUD", &p2, "Level"},
                        Case{"a long label", &p, "[de] Erfahrungsstufe des Helden"}}) {
    SCOPED_TRACE(c.what);
    const bool mirrored = c.player == &p2;
    label = c.text;
    const Image shown = DrawHud({c.player}, kBackdrop);
    label.clear();
    const Image bare = DrawHud({c.player}, kBackdrop);
    c.player->stats.level = 8;
    const Image eight = DrawHud({c.player}, kBackdrop);
    c.player->stats.level = 7;
    // Columns where the label changed the picture, and where the number
    // stands (where 7 and 8 differ), in the rows of the level's line.
    int labelLeft = kW, labelRight = -1, numberLeft = kW;
    for (int y = 60; y < 100; ++y)
      for (int x = mirrored ? kW / 2 : 0; x < (mirrored ? kW : kW / 2); ++x) {
        const size_t i = size_t(y) * kW + size_t(x);
        if (!(shown.pixels[i] == bare.pixels[i])) {
          labelLeft = std::min(labelLeft, x);
          labelRight = std::max(labelRight, x);
        }
        // (Between the screen's edge and the bars, whose lengths follow the
        // level too.)
        const bool besideBars = mirrored ? x >= kW - 100 : x < 100;
        if (!(eight.pixels[i] == bare.pixels[i]) && besideBars) numberLeft = std::min(numberLeft, x);
      }
    ASSERT_GE(labelRight, 0) << "no label drawn";
    EXPECT_LT(labelRight, numberLeft) << "the label stands left of the number";
    EXPECT_GE(labelLeft, 4) << "the label runs off the screen's left edge";
  }
  label = saved;
  GameState::Program().coopPlayerIdx = -1;
}

TEST_F(HudRender, InventoryEquipmentPageAndPauseFrame) {
  Screen(1280, 720);
  InvPicker::Init();
  Character& hero = Hero(0, 0, Vector2(1000, 1000));
  Player& p = *PlayerMgr::State().player[0];
  FitOut(p, hero);
  PlayerInv& inv = p.playerInv;
  inv.Open();
  inv.selItem = PlayerInv::ITEM_LOADOUT_1_1;
  auto frames = [&inv](int n) {
    for (int i = 0; i < n; ++i) inv.Update(1.0f / 60);
  };
  // One frame with a menu key pressed, then the fades.
  auto press = [&](bool Player::*key) {
    p.*key = true;
    frames(1);
    p.*key = false;
    frames(12);
  };
  auto draw = [&] {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    inv.Draw(p, 1);
    SpriteTools::End();
    return Capture();
  };
  frames(12);
  const Image equip = draw();
  WritePng(RenderOutputDir() + "/inv_equip.png", equip);
  const Rectangle panel = PlayerInv::GetPanelRect(1);
  // Pixels of cell (column, row) of the equipment page that differ clearly
  // from the same pixels of the empty cell of loadout 0's third slot.
  auto cell = [&](int col, int row, const Image& img) {
    auto at = [&](int c, int r, int x, int y) {
      return img
          .pixels[size_t(panel.Y + 48 + 62 * (r + 1) + y) * size_t(img.width) + size_t(panel.X + 36 + 56 * c + x)];
    };
    int n = 0;
    for (int y = 8; y < 48; ++y)
      for (int x = 8; x < 48; ++x) {
        const Color a = at(col, row, x, y), b = at(2, 1, x, y);
        n += std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) > 60;
      }
    return n;
  };
  EXPECT_GT(cell(0, 1, equip), 100) << "the sword";
  EXPECT_GT(cell(1, 1, equip), 200) << "the shield";
  EXPECT_GT(cell(0, 2, equip), 200) << "the potions";
  EXPECT_GT(cell(2, -1, equip), 50) << "the settings item's icon";
  EXPECT_LT(cell(3, 0, equip), 50) << "an empty slot looks like the others";
  const int strip = panel.Bottom() + 5;
  EXPECT_GT(Bright(equip, panel.X, strip, panel.Right(), strip + 50, 200), 40) << "the help strip's hints";
  // Left of the panel the stat panel (260 wide, 12 from it), nothing
  // further out.
  EXPECT_GT(Bright(equip, panel.X - 272, panel.Y, panel.X - 12, panel.Y + 424, 200), 100) << "the stat panel";
  EXPECT_EQ(Bright(equip, 0, 0, panel.X - 290, 720, 150), 0) << "nothing beside the two panels";
  EXPECT_EQ(Bright(equip, panel.Right() + 10, 0, 1280, 720, 150), 0) << "the hints fit in the strip";

  inv.selItem = PlayerInv::ITEM_MENU_SETTINGS;
  press(&Player::keyAccept);
  ASSERT_EQ(p.menuMgr.curLev, MenuMgr::LEVEL_PAUSE);
  const Image pause = draw();
  WritePng(RenderOutputDir() + "/inv_pause.png", pause);
  // The first ring, where no pause entry is written over it.
  EXPECT_LT(cell(4, 0, pause), cell(4, 0, equip) / 2) << "the equipment page dims under the frame";
  EXPECT_GT(Bright(pause, panel.X + 20, strip, panel.Right() + 20, strip + 50, 200), 40) << "the frame's prompts";
  // The pause menu inside the frame: its title and four entries down the
  // left side.
  EXPECT_GT(Bright(pause, panel.X + 40, panel.Y + 60, panel.X + 300, panel.Y + 100, 180), 30) << "the title";
  for (int i = 0; i < 4; ++i) {
    const int y = panel.Y + 110 + 40 * i;
    EXPECT_GT(Bright(pause, panel.X + 40, y, panel.X + 300, y + 30, 110), 20) << "entry " << i;
  }
  EXPECT_EQ(Bright(pause, panel.X + 40, panel.Y + 280, panel.X + 300, panel.Y + 380, 110), 0) << "no fifth entry";
  // A warm frame of the screen with the menu in it allocates nothing, and
  // neither does one of the equipment page.
  for (int item : {-1, int(PlayerInv::ITEM_LOADOUT_1_1)}) {
    if (item >= 0) {
      press(&Player::keyBCancel);
      inv.selItem = item;
      draw();
    }
    SpriteTools::BeginAlpha();
    const AllocScope scope;
    inv.Update(1.0f / 60);
    inv.Draw(p, 1);
    EXPECT_EQ(scope.Count(), 0) << (item < 0 ? "the pause menu" : "the equipment page");
    SpriteTools::End();
  }
  ASSERT_EQ(inv.selCategory, PlayerInv::CATEGORY_EQUIP);

  // Back on the page, the inventory item lists the usable consumables.
  inv.selItem = PlayerInv::ITEM_MENU_INVENTORY;
  press(&Player::keyAccept);
  ASSERT_EQ(inv.invPicker.category, InvPicker::CATEGORY_USABLE_CONSUMABLES);
  ASSERT_EQ(inv.invPicker.GetItemCount(), 1);
  const Image list = draw();
  WritePng(RenderOutputDir() + "/inv_list.png", list);
  // The potion's cell: the first of the grid, 32 px into the frame below the
  // heading (the frame sits 20 px to the right once shown).
  const int gx = panel.X + 20 + 32, gy = panel.Y + 36 + 32;
  EXPECT_GT(Bright(list, gx + 8, gy + 8, gx + 48, gy + 48, 200), 100) << "the potion";
  EXPECT_EQ(Bright(list, gx + 64, gy + 8, gx + 104, gy + 48, 200), 0) << "one entry only";
}

TEST_F(HudRender, InventoryItemInformationAndStatPanel) {
  Screen(1280, 720);
  InvPicker::Init();
  Character& hero = Hero(0, 0, Vector2(1000, 1000));
  Player& p = *PlayerMgr::State().player[0];
  FitOut(p, hero);
  // A second weapon to compare with the sword in hand.
  InvLoot axe;
  axe.InitFromName("greatsword");
  ASSERT_FALSE(axe.Empty());
  const int axeSlot = p.playerInv.Add(axe, false, 1);
  ASSERT_GE(axeSlot, 0);
  PlayerInv& inv = p.playerInv;
  inv.Open();
  inv.selItem = PlayerInv::ITEM_LOADOUT_1_1;
  auto frames = [&inv](int n) {
    for (int i = 0; i < n; ++i) inv.Update(1.0f / 60);
  };
  auto draw = [&] {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    inv.Draw(p, 1);
    SpriteTools::End();
    return Capture();
  };
  // Accept on the weapon slot opens the weapon list on the sword; the
  // greatsword is shown with its statistics against it.
  p.keyAccept = true;
  frames(1);
  p.keyAccept = false;
  ASSERT_TRUE(inv.invPicker.active);
  ASSERT_EQ(inv.invPicker.category, InvPicker::CATEGORY_WEAPON);
  ASSERT_EQ(inv.invPicker.GetItemCount(), 2);
  inv.invPicker.selItem = 1;
  inv.invPicker.page = InvPicker::PAGE_STATS;
  frames(12);
  ASSERT_EQ(inv.invPicker.GetSelectedInvIdx(), axeSlot);
  const Image stats = draw();
  WritePng(RenderOutputDir() + "/inv_item_stats.png", stats);
  const Rectangle panel = PlayerInv::GetPanelRect(1);
  const Rectangle frame = inv.invPicker.GetFrameRect(1, panel);
  // The information panel: the name and rows right of the grid.
  const int ix = frame.X + 254, iy = frame.Y + 16;
  EXPECT_GT(Bright(stats, ix, iy, ix + 266, iy + 40, 200), 30) << "the item's name";
  EXPECT_GT(Bright(stats, ix, iy + 50, ix + 266, iy + 250, 200), 150) << "the rows";
  // The greatsword's class row names a long type: it stays on the panel.
  EXPECT_EQ(Bright(stats, frame.Right() + 16, iy, 1280, iy + 300), 0) << "nothing right of the frame's border";
  // Rows in green or red: the greatsword differs from the sword.
  int tinted = 0;
  for (int y = iy + 50; y < iy + 300; ++y)
    for (int x = ix; x < ix + 266; ++x) {
      const Color c = stats.pixels[size_t(y) * size_t(stats.width) + size_t(x)];
      tinted += (c.G > 200 && c.R < 120) || (c.R > 200 && c.G < 120);
    }
  EXPECT_GT(tinted, 20) << "compared rows are coloured";
  EXPECT_GT(Bright(stats, panel.X - 272, panel.Y, panel.X - 12, panel.Y + 424, 200), 100) << "the stat panel";

  // The description page.
  inv.invPicker.page = InvPicker::PAGE_INFO;
  const Image info = draw();
  WritePng(RenderOutputDir() + "/inv_item_desc.png", info);
  EXPECT_GT(Bright(info, ix, iy + 50, ix + 266, iy + 150, 200), 30) << "the description";
  // The stat panel's defence page.
  p.stats.page = PlayerStats::PAGE_DEF;
  for (int i = 0; i < 12; ++i) p.stats.Update(p, true, 1.0f / 60);
  const Image def = draw();
  WritePng(RenderOutputDir() + "/inv_stats_def.png", def);
  EXPECT_GT(Bright(def, panel.X - 272, panel.Y + 60, panel.X - 12, panel.Y + 400, 200), 100) << "defence lines";
}

// The stat panel in the level-up menu: two levels and three points of
// strength chosen; the changed lines show the old value and an arrow, the
// unchanged ones do not, and the Vesk figures follow the attributes.
TEST_F(HudRender, StatPanelLevelUpPreview) {
  Screen(1280, 720);
  InvPicker::Init();
  LevelMgr::Init();
  Character& hero = Hero(0, 0, Vector2(1000, 1000));
  Player& p = *PlayerMgr::State().player[0];
  FitOut(p, hero);
  p.vesk = 2000;
  p.compareStats.InitFrom(p.stats);
  p.compareStats.stat = p.stats.stat;
  p.compareStats.owner = &p;
  p.compareStats.level = p.stats.level + 2;
  p.compareStats.stat[PlayerStats::STAT_STR] = p.stats.stat[PlayerStats::STAT_STR] + 3;
  p.stats.alpha = 1;
  p.stats.page = PlayerStats::PAGE_MAIN;
  p.stats.pageAlpha = {1, 0, 0};
  const Rectangle panel(100, 100, 260, 424);
  device_->Clear(kBackdrop);
  SpriteTools::BeginAlpha();
  p.stats.DrawLevelUp(p, panel, 1, PlayerStats::STAT_STR);
  SpriteTools::End();
  const Image img = Capture();
  WritePng(RenderOutputDir() + "/inv_stats_levelup.png", img);
  // Row r's middle; the old value and the arrow sit 40..80 px left of the
  // value column (48 px in from the right edge).
  auto before = [&](int row) {
    const int y = panel.Y + int(PlayerStats::ROW_TOP + PlayerStats::LINE * float(row));
    return Bright(img, panel.Right() - 128, y - 10, panel.Right() - 88, y + 10, 200);
  };
  EXPECT_GT(before(1), 10) << "the level's old value";
  EXPECT_GT(before(2), 10) << "strength's old value";
  EXPECT_EQ(before(3), 0) << "endurance is unchanged";
  const int vesk = panel.Y + int(PlayerStats::ROW_TOP + PlayerStats::LINE * 8);
  EXPECT_GT(Bright(img, panel.X + 10, vesk - 12, panel.Right(), vesk + int(PlayerStats::LINE) + 12, 150), 40)
      << "the next level's cost and the Vesk left";
}

TEST_F(HudRender, StatusBarsGiveWayToTheStatPanel) {
  Screen(1280, 720);
  InvPicker::Init();
  HeroInView();
  Player& p = *PlayerMgr::State().player[0];
  p.compareStats.InitFrom(p.stats);
  p.compareStats.stat = p.stats.stat;
  p.compareStats.owner = &p;
  p.compareStats.level = p.stats.level + 1;
  p.stats.page = PlayerStats::PAGE_MAIN;
  p.stats.pageAlpha = {1, 0, 0};
  int lastRed = 1 << 20;
  for (const float panel : {0.0f, 0.5f, 1.0f}) {
    p.stats.alpha = panel;
    device_->Clear(kBackdrop);
    p.draw.Draw(p);
    // The level-up box's panel, beside the HUD.
    SpriteTools::BeginAlpha();
    p.stats.DrawLevelUp(p, Rectangle(700, 150, 260, 424), 1, PlayerStats::STAT_STR);
    SpriteTools::End();
    const Image full = Capture();
    const Image shot = Shrink(full, 2);
    const int now = HealthRed(shot);
    if (panel == 0) {
      EXPECT_GT(now, 40) << "the bars at full strength without the panel";
    } else if (panel == 1) {
      EXPECT_EQ(now, 0) << "the bars are gone under the full panel";
      WritePng(RenderOutputDir() + "/hud_under_levelup.png", full);
      // Their frames too: the bars' band (without the corner trim over it)
      // reads as it does with no status bars at all.
      const int vis = ConfigMgr::State().hudVis;
      auto band = [&](int hudVis) {
        ConfigMgr::State().hudVis = hudVis;
        device_->Clear(kBackdrop);
        p.draw.Draw(p);
        return Capture();
      };
      const Image withBars = band(ConfigMgr::HUD_VIS_NO_TRIM), without = band(ConfigMgr::HUD_VIS_NONE);
      ConfigMgr::State().hudVis = vis;
      EXPECT_EQ(Differing(withBars, without, 0, 40, 640, 90), 0) << "bar frames stay under the full panel";
    } else {
      EXPECT_LT(now, lastRed) << "the bars fade as the panel comes in";
      WritePng(RenderOutputDir() + "/hud_half_under_levelup.png", full);
    }
    lastRed = now;
  }
}

TEST_F(HudRender, InventoryItemOptionsAndDropBox) {
  Screen(1280, 720);
  InvPicker::Init();
  Character& hero = Hero(0, 0, Vector2(1000, 1000));
  Player& p = *PlayerMgr::State().player[0];
  FitOut(p, hero);
  PlayerInv& inv = p.playerInv;
  inv.Open();
  inv.selItem = PlayerInv::ITEM_MENU_INVENTORY;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      inv.Update(1.0f / 60);
      if (p.dialog.menuMgr.active) p.dialog.menuMgr.Update(1.0f / 60);
    }
  };
  auto draw = [&] {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    inv.Draw(p, 1);
    p.dialog.menuMgr.Draw(p, 1);
    SpriteTools::End();
    return Capture();
  };
  // Frames until the menus rest on `level` with their fade over (at most
  // ten seconds of them).
  auto resting = [&](int level) {
    const DialogMenuMgr& m = p.dialog.menuMgr;
    for (int i = 0; i < 600 && !(m.curLev == level && m.transMode == DialogMenuMgr::TRANS_NONE); ++i) frames(1);
    return m.curLev == level && m.transMode == DialogMenuMgr::TRANS_NONE;
  };
  p.keyAccept = true;
  frames(1);
  p.keyAccept = false;
  frames(12);
  ASSERT_EQ(inv.invPicker.category, InvPicker::CATEGORY_USABLE_CONSUMABLES);
  // The potion's options beside its cell: use, equip and drop available.
  const int slot = inv.invPicker.GetSelectedInvIdx();
  p.dialog.Activate(DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS, -1);
  auto& options = p.dialog.menuMgr.LevelAs<InvPickerOptions>(DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS);
  options.Init(&p, InvPicker::CATEGORY_USABLE_CONSUMABLES, slot);
  ASSERT_TRUE(resting(DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS)) << "the options never came to rest";
  const Image opts = draw();
  WritePng(RenderOutputDir() + "/inv_options.png", opts);
  const Rectangle box = InvPickerOptions::GetBoxRect(inv.selVector, 1);
  EXPECT_GT(Bright(opts, box.X, box.Y, box.Right(), box.Bottom(), 200), 100) << "the four options";
  // The pouch cannot be dropped: its Drop reads plainly dimmer than the
  // other options, yet legible on the box.
  ASSERT_TRUE(options.item[2].inactive);
  const int dropY = box.Y + 27 + 38 * 2;
  EXPECT_GT(Bright(opts, box.X + 6, dropY - 12, box.Right() - 6, dropY + 12, 100), 40) << "Drop cannot be read";
  EXPECT_EQ(Bright(opts, box.X + 6, dropY - 12, box.Right() - 6, dropY + 12, 200), 0) << "Drop looks available";

  // Drop: the confirmation with the quantity.
  auto& drop = p.dialog.menuMgr.LevelAs<DropYouSure>(DialogMenuMgr::LEVEL_DROP_YOU_SURE);
  ASSERT_TRUE(p.dialog.menuMgr.DoLevelTrans(DialogMenuMgr::LEVEL_DROP_YOU_SURE));
  drop.Init(&p, inv.GetLoot(slot)->GetDef(), *inv.GetLoot(slot), slot);
  drop.count = 2;
  ASSERT_TRUE(resting(DialogMenuMgr::LEVEL_DROP_YOU_SURE)) << "the drop box never came to rest";
  const Image sure = draw();
  WritePng(RenderOutputDir() + "/inv_drop.png", sure);
  EXPECT_GT(Bright(sure, 400, 225, 880, 495, 200), 100) << "the drop box";
}

// A list longer than its view (32 shards, eight rows): picking the last entry
// eases the list up over a few frames, drawn part-way between (the pictures
// inv_scroll_*.png), and it comes to rest with the picked row in view.
TEST_F(HudRender, AListLongerThanItsViewEasesThePickedRowIntoView) {
  Screen(1280, 720);
  InvPicker::Init();
  Character& hero = Hero(0, 0, Vector2(1000, 1000));
  Player& p = *PlayerMgr::State().player[0];
  FitOut(p, hero);
  InvLoot ore;
  ore.InitFromName("white_shard");
  ASSERT_FALSE(ore.Empty());
  for (size_t i = 0; i < 32; ++i) p.playerInv.inventory[i] = ore;
  PlayerInv& inv = p.playerInv;
  inv.Open();
  inv.selItem = PlayerInv::ITEM_MENU_INVENTORY;
  InvPicker& list = inv.invPicker;
  auto frame = [&] { inv.Update(1.0f / 60); };
  frame();  // the inventory hands the picker its player
  list.Activate(InvPicker::CATEGORY_BLACKSMITH, -1);
  auto draw = [&] {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    inv.Draw(p, 1);
    SpriteTools::End();
    return Capture();
  };
  for (int i = 0; i < 600 && list.alpha < 1; ++i) frame();
  ASSERT_EQ(list.alpha, 1) << "the list never faded in";
  ASSERT_EQ(list.GetItemCount(), 32);
  ASSERT_EQ(list.scroll, 0);
  const Image top = draw();
  WritePng(RenderOutputDir() + "/inv_scroll_top.png", top);

  list.selItem = 31;
  for (int i = 0; i < 3; ++i) frame();
  const float midway = list.scroll;
  const Image moving = draw();
  WritePng(RenderOutputDir() + "/inv_scroll_moving.png", moving);
  float before = -1;
  for (int i = 0; i < 600 && std::abs(list.scroll - before) > 1e-4f; ++i) {
    before = list.scroll;
    frame();
  }
  const Image rest = draw();
  WritePng(RenderOutputDir() + "/inv_scroll_rest.png", rest);
  EXPECT_GT(midway, 10) << "the list did not move";
  EXPECT_LT(midway, list.scroll - 10) << "the list jumped to the row";
  EXPECT_NEAR(list.scroll, 112, 0.5f);
  // The rows of identical shards sit 56 px apart: at rest (two whole rows up)
  // the view shows what it showed at the top, part-way it does not.
  const Rectangle panel = PlayerInv::GetPanelRect(1);
  const int x0 = panel.X, y0 = panel.Y + 60, x1 = panel.X + 300, y1 = panel.Y + 300;
  int movedAt = 0, restAt = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto at = static_cast<size_t>(y * top.width + x);
      const auto differs = [&](const Image& o) {
        const Color a = top.pixels[at], b = o.pixels[at];
        return std::max({std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B)}) > 60;
      };
      movedAt += differs(moving);
      restAt += differs(rest);
    }
  EXPECT_GT(movedAt, 4 * restAt + 200) << "the rows part-way look like the rows at rest";
}

TEST_F(HudRender, OfferingGridWithItsInformation) {
  Screen(1280, 720);
  InvPicker::Init();
  Character& hero = Hero(0, 0, Vector2(1000, 1000));
  Player& p = *PlayerMgr::State().player[0];
  FitOut(p, hero);
  for (const char* id : {"statue_guide", "statue_alchemist", "statue_sellsword"}) {
    InvLoot l;
    l.InitFromName(id);
    ASSERT_FALSE(l.Empty()) << id;
    p.playerInv.Add(l, false, 2);
  }
  DialogMenuMgr& m = p.dialog.menuMgr;
  m.Activate(DialogMenuMgr::LEVEL_ICON_OFFER);
  auto& offer = m.LevelAs<IconOffer>(DialogMenuMgr::LEVEL_ICON_OFFER);
  offer.Init(DialogMenuMgr::LEVEL_ICON_MAIN, &p);
  ASSERT_EQ(offer.invLoot.size(), 3u);
  offer.selItem = 1;
  for (int i = 0; i < 600 && m.transMode != DialogMenuMgr::TRANS_NONE; ++i) m.Update(1.0f / 60);
  ASSERT_EQ(m.transMode, DialogMenuMgr::TRANS_NONE) << "the grid never finished fading in";
  device_->Clear(kBackdrop);
  SpriteTools::BeginAlpha();
  m.Draw(p, 1);
  SpriteTools::End();
  const Image img = Capture();
  WritePng(RenderOutputDir() + "/offer_grid.png", img);
  // The panel 10 right of the centre and 200 above it; its grid on the
  // left, the chosen offering's name and description on the right.
  const Rectangle panel(650, 160, 520, 370);
  EXPECT_GT(Bright(img, panel.X + 32, panel.Y + 32, panel.X + 32 + 3 * 56, panel.Y + 88, 120), 300) << "no grid";
  EXPECT_GT(Bright(img, panel.X + 254, panel.Y + 16, panel.Right(), panel.Y + 60, 200), 50) << "no item name";
}

}  // namespace
