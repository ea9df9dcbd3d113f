// The credits roll: its text, the new playthrough it begins, its timeline
// back to the title and the one save it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/LootCodes.h"
#include "menu/Credits.h"
#include "menu/LogoRender.h"
#include "shell/Content.h"
#include "tests/menu/MenuFixture.h"

namespace {

using menutest::MenuTest;

// Ground row under the credits' respawn point.
constexpr int kGroundRow = 470;

class CreditsTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // A grid deep enough to hold the respawn point, with ground under it.
    map_->AllocGrid(40, 480);
    Paint(0, kGroundRow, 39, kGroundRow + 2, Map::COL_FULL);
    AddLootDef(LootCatalog::CATEGORY_RING, "rune_red", Rings::TYPE_RUNE, 1);
    AddLootDef(LootCatalog::CATEGORY_RING, "ring_plain", Rings::TYPE_RING, 0);
    AddLootDef(LootCatalog::CATEGORY_KEYS, "key_gate");
    DebugMgr::State().quickCreditsMode = false;
    PlayerMgr::State().player[0]->Activate(0);
    GameState::Program().mainPlayerIdx = 0;
    hero_ = &Hero(Vector2(600, kGroundRow * 32.0f));
    PlayerMgr::State().player[0]->charIdx = hero_->ID;
  }
  void TearDown() override { MenuTest::TearDown(); }
  static void Give(Player& p, const char* item) {
    InvLoot l;
    l.InitFromName(item);
    ASSERT_GE(p.playerInv.Add(l, false, 1), 0) << item;
  }
  static bool Holds(const Player& p, const char* item) { return p.playerInv.HasInvItem(item); }
  static int QueuedSaves() {
    int n = 0;
    for (const auto& j : StorageJobMgr::State().storageJob) n += j->job == StorageJob::JOB_WRITE_CHAR_SAVE;
    return n;
  }
  // Runs the credits state frame by frame until it leaves it (at most
  // `limit` s); returns the seconds it ran.
  static float RunUntilTitle(float limit) {
    float t = 0;
    while (GameState::Program().gameState == GameState::GAME_STATE_CREDITS && t < limit) {
      Credits::Update();
      t += FrameClock::State().frameTime;
    }
    return t;
  }
  OwnContent content_;
  Character* hero_ = nullptr;
};

TEST_F(CreditsTest, TheTextHasItsLinesAndMarks) {
  Credits::InitData();
  ASSERT_EQ(Credits::Content().creditLine.size(), 153u);
  int headings = 0, roles = 0, empty = 0;
  for (const CreditLine& l : Credits::Content().creditLine) {
    headings += l.type == CreditLine::TYPE_HEADING;
    roles += l.type == CreditLine::TYPE_ROLE;
    empty += l.name.empty();
    // The marks are taken off.
    if (!l.name.empty()) {
      EXPECT_TRUE(l.name[0] != '+' && l.name[0] != '-') << l.name;
    }
  }
  EXPECT_GT(headings, 0);
  EXPECT_GT(roles, 0);
  EXPECT_GT(empty, 0);
  EXPECT_EQ(Credits::Content().creditLine.front().type, CreditLine::TYPE_HEADING);
  // Built once: a second call adds nothing.
  Credits::InitData();
  EXPECT_EQ(Credits::Content().creditLine.size(), 153u);
}

TEST_F(CreditsTest, ThePlaythroughCountStopsAtSeven) {
  const struct { int before, after; } cases[] = {{0, 1}, {1, 2}, {6, 7}, {7, 7}};
  for (const auto& c : cases) {
    Player& p = P();
    p.playthroughNumber = c.before;
    Credits::NewPlaythrough(p, hero_);
    EXPECT_EQ(p.playthroughNumber, c.after) << "from " << c.before;
  }
}

TEST_F(CreditsTest, TheNewPlaythroughResetsTheRecord) {
  Player& p = P();
  p.flags = {Player::EMPTY_FLAG, "boss_arena_boss", "zone_ent_3", "chose_creed"};
  p.challenge.category[PlayerChallenges::CATEGORY_SHIELDS].activeChallenge = 0;
  Give(p, "rune_red");
  Give(p, "ring_plain");
  Give(p, "key_gate");
  p.playerInv.UpdateOwnRunes();
  ASSERT_TRUE(p.runes[1]);
  p.ivrenholdCreed[4] = 3;
  p.ivrenholdPilgrim[4] = {1, 2, 0, 0};
  p.respawnLoc = p.ivrenholdRespawnLoc = Vector2(5, 5);
  p.vesk = 1234;

  Credits::NewPlaythrough(p, hero_);

  const float groundY = kGroundRow * 32.0f;
  const std::vector<std::string> flags = {Player::EMPTY_FLAG, "ch@n_3_0", "chose_creed"};
  const struct {
    const char* what;
    bool ok;
  } fields[] = {
      {"flags: fresh, the challenge written back, the creed chosen", p.flags == flags},
      {"respawn point on the ground below (900, 14800)", p.respawnLoc == Vector2(900, groundY)},
      {"shrine respawn point the same", p.ivrenholdRespawnLoc == Vector2(900, groundY)},
      {"the rune gone", !Holds(p, "rune_red")},
      {"the rune flags cleared", !p.runes[1]},
      {"another ring kept", Holds(p, "ring_plain")},
      {"the key gone", !Holds(p, "key_gate")},
      {"shrine creeds cleared", p.ivrenholdCreed[4] == 0},
      {"shrine pilgrims cleared", p.ivrenholdPilgrim[4][0] == 0 && p.ivrenholdPilgrim[4][1] == 0},
      {"the Vesk kept", p.vesk == 1234},
      {"the challenge kept", p.challenge.category[PlayerChallenges::CATEGORY_SHIELDS].activeChallenge == 0},
      {"one save queued", QueuedSaves() == 1},
  };
  for (const auto& f : fields) EXPECT_TRUE(f.ok) << f.what;
}

TEST_F(CreditsTest, TheRollStopsFadesAndReturnsToTheTitle) {
  FrameClock::State().frameTime = 1.0f / 60;
  hero_->loc = Vector2(2000, 100);
  P().menuMgr.curLev = MenuMgr::LEVEL_OPTIONS;
  GameState::State().uberDeadFrame = 1;
  GameState::State().upsideDown = true;
  GameState::State().vanquishedFrame = 1;
  LogoRender::State().drawFrame = 5;
  Credits::Init();
  ASSERT_EQ(GameState::Program().gameState, GameState::GAME_STATE_CREDITS);

  // Still for 3 s, then 100 px/s.
  float t = 0;
  while (t < 2.9f) Credits::Update(), t += FrameClock::State().frameTime;
  EXPECT_EQ(Credits::Scroll(), 0);
  while (t < 13) Credits::Update(), t += FrameClock::State().frameTime;
  EXPECT_NEAR(Credits::Scroll(), 1000, 2);
  EXPECT_LT(Credits::State().maxScroll, 0);

  // The last of 153 lines reaches the middle at 3 + 152 x 48 / 100 s.
  while (Credits::State().maxScroll < 0 && t < 120) Credits::Update(), t += FrameClock::State().frameTime;
  EXPECT_NEAR(t, 3 + 152 * 48 / 100.0f, 0.05f);
  EXPECT_NEAR(Credits::State().maxScroll, 152 * 48, 2);
  const float stopped = Credits::State().maxScroll;
  EXPECT_EQ(Credits::WhiteAlpha(), 0);

  // The fade: lines go dark and the white comes between 3 and 6 s.
  while (t < 3 + 152 * 48 / 100.0f + 4.5f) Credits::Update(), t += FrameClock::State().frameTime;
  EXPECT_EQ(Credits::Scroll(), stopped);
  EXPECT_NEAR(Credits::WhiteAlpha(), 0.5f, 0.02f);
  EXPECT_NEAR(Credits::LineAlpha(540, 1080), 0.5f, 0.02f);
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_CREDITS);

  t += RunUntilTitle(5);
  EXPECT_NEAR(t, 3 + 152 * 48 / 100.0f + 6, 0.05f);
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_MENU_INTRO);
  EXPECT_EQ(GameState::State().uberDeadFrame, 0);
  EXPECT_FALSE(GameState::State().upsideDown);
  EXPECT_EQ(GameState::State().vanquishedFrame, 0);
  EXPECT_EQ(LogoRender::State().drawFrame, -1);
  EXPECT_EQ(hero_->loc, P().respawnLoc);
  const MenuMgr& m = P().menuMgr;
  EXPECT_EQ(m.curLev, MenuMgr::LEVEL_PRESSSTART);
  EXPECT_EQ(m.transMode, MenuMgr::TRANS_ALL_IN);
  EXPECT_FALSE(Credits::State().running);
}

TEST_F(CreditsTest, LinesShowOnlyBetweenTheEdges) {
  const struct {
    float y, alpha;
  } cases[] = {{50, 0}, {100, 0}, {150, 0.5f}, {200, 1}, {540, 1}, {930, 0.5f}, {980, 0}, {1050, 0}};
  for (const auto& c : cases) EXPECT_NEAR(Credits::LineAlpha(c.y, 1080), c.alpha, 1e-4f) << "y " << c.y;
  // The white fades out over the first second.
  Credits::State().frame = 0.25f;
  EXPECT_NEAR(Credits::WhiteAlpha(), 0.75f, 1e-4f);
}

TEST_F(CreditsTest, QuickCreditsEndAfterTheFadeAlone) {
  DebugMgr::State().quickCreditsMode = true;
  FrameClock::State().frameTime = 1.0f / 60;
  Credits::Init();
  EXPECT_NEAR(RunUntilTitle(60), 6, 0.05f);
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_MENU_INTRO);
}

// The good ending's fall, from its splash line to the end of its music,
// runs on into the roll and back to the title with the new playthrough
// saved: the whole way from the ending, with nothing set by hand between.
TEST_F(CreditsTest, TheGoodEndingRollsTheCreditsAndSavesTheNewPlaythrough) {
  FrameClock::State().frameTime = 1.0f / 30;
  Player& p = P();
  p.dataIdx = 2;
  p.playthroughNumber = 1;
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  hero_->loc.Y = Player::END_GAME_END_1750 + 500;
  GameState::State().endGameMusicFrame = 30;
  p.UpdateEndGameCharacter(*hero_);
  ASSERT_EQ(GameState::Program().gameState, GameState::GAME_STATE_PLAYING);
  GameState::State().endGameMusicFrame = 60;
  p.UpdateEndGameCharacter(*hero_);
  ASSERT_EQ(GameState::Program().gameState, GameState::GAME_STATE_CREDITS);
  GameState::State().endGameMusicFrame = 0;

  float t = 0;
  while (GameState::Program().gameState == GameState::GAME_STATE_CREDITS && t < 120) {
    Credits::Update();
    RunJobs();
    t += FrameClock::State().frameTime;
  }
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_MENU_INTRO);
  RunJobs();
  ASSERT_TRUE(list_.ScanDone());
  const CharSaveChar& slot = *list_.charSaveChar[2];
  ASSERT_TRUE(slot.exists);
  EXPECT_EQ(slot.p.playthroughNumber, 2);
}

// The ending only switches the game state: the credits start themselves,
// save the new playthrough once and come back to the title, where the save
// list shows it.
TEST_F(CreditsTest, EnteringTheCreditsStateRunsARollThatSavesOnce) {
  FrameClock::State().frameTime = 1.0f / 30;
  Player& p = P();
  p.dataIdx = 2;
  p.playthroughNumber = 1;
  GameState::Program().gameState = GameState::GAME_STATE_CREDITS;
  int saves = 0;
  float t = 0;
  while (GameState::Program().gameState == GameState::GAME_STATE_CREDITS && t < 120) {
    const int before = QueuedSaves();
    Credits::Update();
    saves += QueuedSaves() - before;
    RunJobs();
    t += FrameClock::State().frameTime;
  }
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_MENU_INTRO);
  EXPECT_EQ(saves, 1);
  RunJobs();
  ASSERT_TRUE(list_.ScanDone());
  const CharSaveChar& slot = *list_.charSaveChar[2];
  ASSERT_TRUE(slot.exists);
  EXPECT_EQ(slot.p.playthroughNumber, 2);
  EXPECT_TRUE(slot.p.GetFlag("chose_creed"));
}

}  // namespace
