// The shrine's lists drawn for real on the demo world, at the HUD scale the
// game uses on a 1920 px screen: the fast-travel destinations, the creed's
// task list under its reward list, a reward's information page and the
// "Turn in?" box (also at the largest HUD size). The pictures
// (shrine_travel.png, shrine_work.png, shrine_work_rewards.png,
// shrine_work_info.png, shrine_turn_in_0.png, shrine_turn_in_5.png) are
// written to the render output folder (look at them).
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "base/FrameClock.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/DialogMgr.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/ServiceLevels.h"
#include "hud/PlayerDraw.h"
#include "hud/Text.h"
#include "map/Layer.h"
#include "map/MapMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "platform/content/ContentManager.h"
#include "player/Creeds.h"
#include "player/InvPicker.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
#include "services/ConfigMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/render/DemoSuite.h"
#include "tests/render/RenderSupport.h"
#include "world/World.h"

namespace {

constexpr int kW = 1920, kH = 1080;
const Color kBackdrop(40, 60, 50, 255);

// Pixels that differ between two pictures, row by row, inside columns
// [x0, x1): the first and last rows with any (-1 when none) and the count.
struct Diff {
  int first = -1, last = -1, count = 0;
};
Diff Compare(const Image& a, const Image& b, int x0, int x1, int y0 = 0, int y1 = kH) {
  Diff d;
  for (int y = std::max(0, y0); y < std::min(y1, a.height); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, a.width); ++x) {
      const size_t i = size_t(y) * size_t(a.width) + size_t(x);
      if (a.pixels[i] == b.pixels[i]) continue;
      if (d.first < 0) d.first = y;
      d.last = y;
      ++d.count;
    }
  return d;
}

// Text (brighter than the panels) inside a rectangle.
int Bright(const Image& img, int x0, int y0, int x1, int y1) { return CountBright(img, x0, y0, x1, y1, 180); }

class ShrineListsRender : public demosuite::Suite<ShrineListsRender> {
 protected:
  void SetUp() override {
    Suite::SetUp();
    if (HasFatalFailure()) return;
    Resize(kW, kH);
    GameStateManager::Init();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    Rand::Seed(5);
    FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60;
    content_ = std::make_unique<ContentManager>(device_.get(), *root_ + "Content");
    SpriteTools::Init(device_.get());
    ScrollManager::Init(device_.get(), Vector2(kW, kH));
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(kW, kH);
    ScrollManager::UpdateCannedValues();
    demosuite::LoadInterface(*content_, *root_, dialog_);
    PlayerStats::Init();
    InvPicker::Init();
    Creeds::Init();
    Textures::Init(content_.get(), *root_);
    demosuite::LoadSheet(*content_, "consumables");
    Consumables::State().consumableTexIdx = Textures::GetTextureIdx("consumables");
    BinaryReader loot = BinaryReader::FromFile(*root_ + LootCatalog::PATH);
    loot_.ReadMaster(loot);
    Loaded::State().lootCatalog = &loot_;
    PlayerMgr::Init();
    LayerTintCatalog::State().parchmentTex = nullptr;
    // Player 0's hero stands in shrine 0 of the three creed, a member.
    Player& p = P();
    Character& c = CharMgr::State().character[0];
    c.exists = true;
    c.playerIdx = 0;
    p.charIdx = 0;
    p.active = true;
    GameState::Program().mainPlayerIdx = 0;
    for (int i = 0; i < 5; ++i) {
      Seg marker;
      marker.loc = Vector2(static_cast<float>(i) * 3200 + 640, 3200);
      auto& s = MapMgr::Shrines().ivrenholds[static_cast<size_t>(i)];
      s = Ivrenhold::FromSegment(marker, i, 0);
      s->creed = i % 2 ? Creeds::CREED_DARK : Creeds::CREED_THREE;
      s->merchant = {Ivrenhold::MERCHANT_MERCHANT, i % 2 ? Ivrenhold::MERCHANT_GUIDE : 0, 0, 0};
      p.ivrenholdVisitCount[static_cast<size_t>(i)] = i + 1;
    }
    c.loc = MapMgr::Shrines().ivrenholds[0]->loc;
    p.creedLevel[Creeds::CREED_THREE] = 1;
    // The game's scale on a 1920 px screen with a menu open.
    scale_ = PlayerDraw::GetTargetScale(kW, false, true, ConfigMgr::State().hudSize);
  }
  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    RealBackendTest::TearDown();
  }
  static Player& P() { return *PlayerMgr::State().player[0]; }
  static DialogMenuMgr& Menus() { return P().dialog.menuMgr; }
  // Level `level` current and shown (its parent drawn beneath it).
  static void Show(int level) {
    DialogMenuMgr& m = Menus();
    m.active = true;
    m.curLev = level;
    m.transMode = DialogMenuMgr::TRANS_NONE;
    for (int i = 0; i < DialogMenuMgr::TOTAL_LEVELS; ++i) m.Level(i).alpha = 0;
    m.Level(level).alpha = 1;
    const int parent = m.Level(level).showParent;
    if (parent >= 0) m.Level(parent).alpha = 1;
  }
  Image Draw() {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    Menus().Draw(P(), scale_);
    SpriteTools::End();
    return Capture();
  }
  void Give(const char* id, int count) {
    InvLoot l;
    l.InitFromName(id);
    ASSERT_FALSE(l.Empty()) << id;
    P().playerInv.Add(l, false, count);
  }
  // The task list with one task of two white shards for 3 devotion.
  WorkMenu& OpenWork() {
    auto& work = Menus().LevelAs<WorkMenu>(DialogMenuMgr::LEVEL_WORK);
    work.Init(&P(), {"white_shard/2 3", "white_shard/5 1"});
    for (WorkItem& w : work.workItem) w.alpha = &w == &work.workItem[0] ? 1.0f : 0.0f;
    return work;
  }
  Rectangle Panel() const { return Storefront::GetPanelRect(scale_, 1, &P()); }
  int At(float units) const { return static_cast<int>(units * scale_); }

  OwnProgram program_;
  OwnWorld ownWorld_;
  std::unique_ptr<ContentManager> content_;
  DialogMgr dialog_;
  LootCatalog loot_;
  float scale_ = 1;
  std::string out_ = RenderOutputDir();
};

TEST_F(ShrineListsRender, TravelRowsKeepToTheirRowsFadeAtTheEdgesAndShowTheirPrompts) {
  auto& travel = Menus().LevelAs<FastTravel>(DialogMenuMgr::LEVEL_FAST_TRAVEL);
  travel.Init(&P(), false);
  ASSERT_EQ(travel.dest.size(), 5u);
  Show(DialogMenuMgr::LEVEL_FAST_TRAVEL);
  travel.dest[1].alpha = 1;
  travel.selItem = 1;
  const Image shot = Draw();
  ASSERT_TRUE(WritePng(out_ + "/shrine_travel.png", shot));
  const Rectangle panel = Panel();
  const int rowX = panel.X + At(16);
  auto rowTop = [&](int i) { return panel.Y + At(20 + 80 * static_cast<float>(i)); };

  // The prompt strip below the panel holds the travel prompt on its left
  // and the close prompt from 360.
  // (The strip's texts stand 25 below its top, clear of the panel's frame.)
  const int stripY = panel.Bottom() + At(5 + 12);
  EXPECT_GT(Bright(shot, panel.X + At(20), stripY, panel.X + At(150), stripY + At(26)), 50) << "no travel prompt";
  EXPECT_GT(Bright(shot, panel.X + At(360), stripY, panel.Right(), stripY + At(26)), 50) << "no close prompt";
  const auto rows = travel.dest;
  travel.dest.clear();
  const Image bare = Draw();
  travel.dest = rows;

  // Between two rows (the last 8 px of each 80) the panel shows: no frame
  // reaches past its row.
  for (int i = 0; i < 2; ++i) {
    const Diff between = Compare(shot, bare, rowX + At(250), rowX + At(480), rowTop(i) + At(72) + 1, rowTop(i + 1));
    EXPECT_EQ(between.count, 0) << "the frames of rows " << i << " and " << i + 1 << " run into each other";
  }
  // The label keeps its place at 364 whatever the count beside it.
  travel.dest[0].visitCount = 1000;
  const Image many = Draw();
  travel.dest[0].visitCount = rows[0].visitCount;
  const int labelY = rowTop(0) + At(36), labelBottom = rowTop(0) + At(72);
  EXPECT_GT(Bright(shot, rowX + At(364), labelY, rowX + At(400), labelBottom), 10) << "no label at 364";
  EXPECT_EQ(Compare(shot, many, rowX + At(360), rowX + At(410), labelY, labelBottom).count, 0)
      << "the label moves with the count";
  EXPECT_GT(Compare(shot, many, rowX + At(420), rowX + At(460), labelY, labelBottom).count, 0);

  // Scrolled half a row down, the first row crosses the panel's top: it
  // is drawn faded, not left out.
  travel.scroll = 40;
  const Image scrolled = Draw();
  travel.dest.clear();
  const Image scrolledBare = Draw();
  travel.dest = rows;
  const Diff crossing = Compare(scrolled, scrolledBare, rowX + At(104), rowX + At(300), panel.Y, panel.Y + At(10));
  EXPECT_GT(crossing.count, 0) << "the row crossing the top is cut off";
}

TEST_F(ShrineListsRender, TaskRowsShowWhatTheTaskAsksAndGivesInTheirColumns) {
  Give("white_shard", 2);
  WorkMenu& work = OpenWork();
  ASSERT_EQ(work.workItem.size(), 2u);
  Show(DialogMenuMgr::LEVEL_WORK);
  const Image shot = Draw();
  ASSERT_TRUE(WritePng(out_ + "/shrine_work.png", shot));
  const Rectangle panel = Panel();
  const int rowX = panel.X + At(16), rowY = panel.Y + At(20);
  // Each part of the task against the row without it.
  const auto rows = work.workItem;
  work.workItem[0].loot = "no_such_item";
  const Image noTask = Draw();
  work.workItem = rows;
  auto drawn = [&](float x0, float x1) {
    return Compare(shot, noTask, rowX + At(x0), rowX + At(x1), rowY + At(36), rowY + At(72)).count;
  };
  EXPECT_GT(drawn(308, 330), 20) << "no held/needed count at 308";
  EXPECT_GT(drawn(333, 360), 20) << "no item picture at 333";
  EXPECT_GT(drawn(400, 425), 20) << "no devotion value at 400";
  EXPECT_GT(drawn(432, 460), 20) << "no devotion icon at 432";

  // The prompt strip: turn in and close, and the information prompt only
  // while the reward list is open over the tasks.
  const int stripY = panel.Bottom() + At(5 + 12);
  auto strip = [&](const Image& img, float x0, float x1) {
    return Bright(img, panel.X + At(x0), stripY, panel.X + At(x1), stripY + At(26));
  };
  EXPECT_GT(strip(shot, 20, 150), 50) << "no turn-in prompt";
  EXPECT_EQ(strip(shot, 190, 330), 0) << "the information prompt without the reward list";
  EXPECT_GT(strip(shot, 360, 500), 50) << "no close prompt";
  auto& rewards = Menus().LevelAs<WorkUpgrade>(DialogMenuMgr::LEVEL_WORK_UPGRADE);
  rewards.Init(&P());
  Show(DialogMenuMgr::LEVEL_WORK_UPGRADE);
  const Image withRewards = Draw();
  ASSERT_TRUE(WritePng(out_ + "/shrine_work_rewards.png", withRewards));
  EXPECT_GT(strip(withRewards, 190, 330), 50) << "no information prompt with the reward list";

  // The reward's information page covers the reward list.
  P().keyXInfo = true;
  rewards.SelectedUpdate(&P(), 1.0f / 60);
  P().keyXInfo = false;
  ASSERT_EQ(rewards.page, WorkUpgrade::PAGE_DETAILS);
  ASSERT_TRUE(WritePng(out_ + "/shrine_work_info.png", Draw()));
}

TEST_F(ShrineListsRender, TurnInBoxNamesTheCreedAndKeepsTheTradeAboveItsChoices) {
  Give("white_shard", 2);
  OpenWork();
  auto& rewards = Menus().LevelAs<WorkUpgrade>(DialogMenuMgr::LEVEL_WORK_UPGRADE);
  rewards.Init(&P());
  auto& box = Menus().LevelAs<AcceptWork>(DialogMenuMgr::LEVEL_ACCEPT_WORK);
  box.Init(&P());
  ASSERT_FALSE(box.costLoot.Empty());
  ASSERT_FALSE(box.outLoot.Empty());
  // The description names the creed whose shrines give the reward.
  const std::string creed = PlayerStats::Content().strs[34 + Creeds::CREED_THREE];
  ASSERT_FALSE(creed.empty());
  std::u16string text;
  for (const std::u16string& line : box.desc) text += line + u" ";
  std::string shown;
  for (char16_t ch : text) shown += ch < 128 ? static_cast<char>(ch) : '?';
  EXPECT_NE(text.find(Text::FromUtf8(creed)), std::u16string::npos) << shown;

  // At the smallest and the largest HUD size: what the trade draws (the two
  // items and the arrow) and what the choices draw, each against the box
  // without them.
  Show(DialogMenuMgr::LEVEL_ACCEPT_WORK);
  const InvLoot cost = box.costLoot, out = box.outLoot;
  const auto choices = box.item;
  for (int size : {ConfigMgr::HUD_SIZE_100, ConfigMgr::HUD_SIZE_150}) {
    SCOPED_TRACE(size);
    scale_ = PlayerDraw::GetTargetScale(kW, false, true, size);
    const Image shot = Draw();
    ASSERT_TRUE(WritePng(out_ + "/shrine_turn_in_" + std::to_string(size) + ".png", shot));
    box.costLoot = box.outLoot = InvLoot();
    const Image noItems = Draw();
    box.costLoot = cost;
    box.outLoot = out;
    box.item.clear();
    const Image noChoices = Draw();
    box.item = choices;
    const Diff items = Compare(shot, noItems, 0, kW);
    const Diff options = Compare(shot, noChoices, 0, kW);
    ASSERT_GT(items.count, 0);
    ASSERT_GT(options.count, 0);
    EXPECT_LT(items.last, options.first) << "the items reach down into Yes and No";
    // The arrow between them, at the box's centre.
    const float cx = kW / 2.0f, top = kH / 2.0f - 150 * scale_;
    EXPECT_GT(Compare(shot, noItems, static_cast<int>(cx - 15 * scale_), static_cast<int>(cx + 15 * scale_),
                      static_cast<int>(top + 165 * scale_), static_cast<int>(top + 195 * scale_))
                  .count,
              10)
        << "no arrow between the items";
  }
}

// The shrine's and the bell's questions at the largest HUD size: their
// choices stand at the foot of their boxes, as at the smallest.
TEST_F(ShrineListsRender, QuestionBoxesKeepTheirChoicesAtTheirFoot) {
  scale_ = PlayerDraw::GetTargetScale(kW, false, true, ConfigMgr::HUD_SIZE_150);
  P().corruption = 37;
  P().creedStanding[Creeds::CREED_DARK] = -1;
  struct Box {
    const char* what;
    int level;
    float height;
    std::function<void()> open;
  };
  DialogMenuMgr& m = Menus();
  const Box boxes[] = {{"the oath", DialogMenuMgr::LEVEL_JOIN_CREED_YOU_SURE, 270,
                        [&] { m.LevelAs<JoinCreedYouSure>(DialogMenuMgr::LEVEL_JOIN_CREED_YOU_SURE).Init(&P()); }},
                       {"cleansing", DialogMenuMgr::LEVEL_CLEANSE_CORRUPTION, 280,
                        [&] { m.LevelAs<CleanseCorruption>(DialogMenuMgr::LEVEL_CLEANSE_CORRUPTION).Init(&P(), -1); }},
                       {"forgiveness", DialogMenuMgr::LEVEL_FORGIVE_SIN, 280,
                        [&] { m.LevelAs<ForgiveSin>(DialogMenuMgr::LEVEL_FORGIVE_SIN).Init(&P(), -1); }},
                       {"the bell", DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE, 270, [&] {
                          m.LevelAs<BellTravelYouSure>(DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE)
                              .Init(&P(), 0, BellTravelYouSure::TYPE_NORMAL_BELL);
                        }}};
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.what);
    b.open();
    Show(b.level);
    DialogMenuLevel& level = m.Level(b.level);
    ASSERT_EQ(level.item.size(), 2u);
    const Image shot = Draw();
    const auto choices = level.item;
    level.item.clear();
    const Diff options = Compare(shot, Draw(), 0, kW);
    level.item = choices;
    const float top = kH / 2.0f - b.height / 2 * scale_, height = b.height * scale_;
    ASSERT_GT(options.count, 0);
    EXPECT_GT(options.first, top + 0.7f * height) << "the choices stand in the middle of the box";
    EXPECT_LT(options.last, top + height);
  }
}

}  // namespace
