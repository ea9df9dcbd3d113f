// The boss introduction card: its start, its confirmation, the clock that
// holds the world still, its camera, and the boss it refuses.
#include <gtest/gtest.h>

#include <string>

#include "content/CharDefMgr.h"
#include "menu/BossToast.h"
#include "tests/menu/MenuFixture.h"

namespace {

using menutest::MenuTest;

// The top of tile row 40 at 32 units a tile, the row that SetUp paints solid, so hero and boss
// stand on that floor.
constexpr float kFloorY = 40 * 32;

// Gives the tests one player, one live boss of the kind "soldier" and one active arena tied to
// that boss. The hero starts 400 units left of the boss, and the camera starts away from the
// card's target so that a pan can be told from standing still.
class BossCardTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Paint(0, 40, 99, 41, Map::COL_FULL);
    MonsterDef& kind = Kind("soldier");
    // Half of this height is how far above the boss's feet the card aims, so 200 puts the target
    // 100 units up.
    kind.boxHeight = 200;
    // One title per language, in the order of the language index: entry 0 is English and entry 2
    // is Italian.
    kind.title = {"The Gate Warden", "Le Gardien", "Il Guardiano", "Der Torwächter",
                  "El Guardián",     "O Guardião", "門番"};
    PlayerMgr::State().player[0]->Activate(0);
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().coopPlayerIdx = -1;
    hero_ = &Hero(Vector2(3000, kFloorY));
    boss_ = &Spawn("soldier", Vector2(3400, kFloorY));
    TriggerMgr::State().arenaCount = 1;
    Arena& arena = TriggerMgr::State().arena[0];
    arena.loc = Vector2(3200, kFloorY - 200);
    arena.srcScale = Vector2(600, 400);
    arena.scale = Vector2(1, 1);
    arena.active = true;
    // Ties the arena to the spawned boss, so the boss must exist before this line; -1 fills the
    // two unused places.
    arena.bossCharIdx = {boss_->ID, -1, -1};
    cam_ = &PlayerMgr::State().player[0]->camMgr;
    cam_->scroll = Vector2(2900, kFloorY - 100);
    cam_->zoom = -11;
  }
  void TearDown() override { MenuTest::TearDown(); }
  // Runs the card for `seconds` at 60 frames a second.
  static void Run(float seconds) {
    // Update takes no time argument, so the loop counts the same frameTime to know how many calls
    // make up the requested seconds.
    for (float t = 0; t < seconds; t += FrameClock::State().frameTime) BossCard::Update();
  }
  Character* hero_ = nullptr;
  Character* boss_ = nullptr;
  CamMgr* cam_ = nullptr;
};

TEST_F(BossCardTest, SetAimsAtTheBossAndNamesIt) {
  Locale::State().language = 2;
  BossCard::Set(boss_->ID, cam_);
  ASSERT_TRUE(BossCard::IsActive());
  EXPECT_EQ(BossCard::State().frame, 5);
  EXPECT_TRUE(BossCard::State().needsTarg);
  EXPECT_FALSE(BossCard::State().confirmedOkay);
  // The boss stands at y 1280 and its goal height is 200, so the card aims at y 1180, the middle
  // of the body.
  EXPECT_EQ(BossCard::State().destVec, boss_->loc - Vector2(0, 100));
  EXPECT_FLOAT_EQ(BossCard::State().destZoom, -6);
  // The starting scroll and zoom are kept because the return leg blends back to them.
  EXPECT_EQ(cam_->originVec, Vector2(2900, kFloorY - 100));
  EXPECT_EQ(cam_->origZoom, -11);
  EXPECT_EQ(boss_->charAI.timeSinceAttack, -30);
  EXPECT_EQ(BossCard::State().title, "The Gate Warden");
  // The main title stays in English, while language 2 picks the Italian entry and puts it in
  // brackets below.
  EXPECT_EQ(BossCard::State().locTitle, "(Il Guardiano)");
  // The player remembers the key of the kind, not the displayed title, so the value does not
  // change with the language.
  EXPECT_EQ(PlayerMgr::State().player[0]->latestBossStr, "soldier");
  // Wisps live in one quarter of a 1280 x 720 screen, measured from its centre; WispLoc mirrors
  // them into the other three.
  for (const Vector2& w : BossCard::State().wisp) {
    EXPECT_TRUE(w.X >= 0 && w.X <= 640 && w.Y >= 0 && w.Y <= 360) << w.X << ", " << w.Y;
  }
}

// The dragon and the torture tree have fixed heights that ignore both the box (200) and the
// rectangle (350). The tree is passed as a giant to show that its kind wins over that flag.
TEST_F(BossCardTest, TheGoalHeightFollowsTheKind) {
  const struct {
    const char* what;
    int defIdx;
    bool giant;
    float expected;
  } cases[] = {{"plain: its box", 1, false, 200},
               {"giant: its rectangle", 1, true, 350},
               {"dragon", CharDefMgr::DEF_DRAGON, false, 400},
               {"torture tree", CharDefMgr::DEF_TORTURE_TREE, true, 1200}};
  for (const auto& c : cases) EXPECT_EQ(BossCard::GoalHeight(c.defIdx, c.giant, 200, 350), c.expected) << c.what;
}

TEST_F(BossCardTest, ACardSetWhileThePlayerIsInTheAirWaits) {
  hero_->state = Character::STATE_AIR;
  BossCard::Set(boss_->ID, cam_);
  // Two seconds is far longer than the pan, so a clock still at 5 shows that waiting does not use
  // up card time.
  Run(2);
  EXPECT_TRUE(BossCard::IsActive());
  EXPECT_FALSE(BossCard::State().confirmedOkay);
  EXPECT_EQ(BossCard::State().frame, 5);
  EXPECT_FALSE(BossCard::HoldsWorld());
  // Landing confirms it and the clock runs.
  hero_->state = Character::STATE_GROUND;
  // At 0.9 a second, half a second takes the clock from 5 to roughly 4.55, still within the pan.
  Run(0.5f);
  EXPECT_TRUE(BossCard::State().confirmedOkay);
  EXPECT_LT(BossCard::State().frame, 5);
}

TEST_F(BossCardTest, LeavingTheArenaBeforeConfirmationDropsIt) {
  hero_->state = Character::STATE_AIR;
  BossCard::Set(boss_->ID, cam_);
  // One update inside the arena first, so that the drop below can come from leaving it and not
  // from being in the air.
  BossCard::Update();
  ASSERT_TRUE(BossCard::IsActive());
  hero_->loc.X = 200;  // out of the arena, still in the air
  BossCard::Update();
  EXPECT_FALSE(BossCard::IsActive());
  EXPECT_FALSE(BossCard::State().confirmedOkay);
  EXPECT_FALSE(BossCard::State().needsTarg);
  // Once confirmed, the card runs on wherever the player goes.
  hero_->loc.X = 3000;
  hero_->state = Character::STATE_GROUND;
  BossCard::Set(boss_->ID, cam_);
  // A single update on the ground is enough to confirm the card, and after that the arena check no
  // longer ends it.
  BossCard::Update();
  hero_->loc.X = 200;
  BossCard::Update();
  EXPECT_TRUE(BossCard::IsActive());
}

TEST_F(BossCardTest, TheWorldIsStillOnlyWhileTheClockIsBetweenOneAndFour) {
  BossCard::Set(boss_->ID, cam_);
  float t = 0, holdStart = -1, holdEnd = -1;
  bool wrongHold = false;
  // The whole card lasts about 7 seconds (1.11 + 4.88 + 1); the limit of 20 keeps a clock that
  // never ends from hanging the test.
  while (BossCard::IsActive() && t < 20) {
    BossCard::Update();
    t += FrameClock::State().frameTime;
    const bool holds = BossCard::HoldsWorld();
    // Checked after every update: the hold must match the open range from 1 to 4 exactly, and an
    // inactive card must never hold the world.
    if (holds != (BossCard::State().frame > 1 && BossCard::State().frame < 4) || (holds && !BossCard::IsActive())) wrongHold = true;
    if (holds && holdStart < 0) holdStart = t;
    if (!holds && holdStart >= 0 && holdEnd < 0) holdEnd = t;
  }
  EXPECT_FALSE(wrongHold);
  EXPECT_FALSE(BossCard::IsActive());
  EXPECT_EQ(BossCard::State().frame, 0);
  // The pan at 0.9/s, the hold at 0.615/s, the return at 1/s.
  EXPECT_NEAR(holdStart, 1 / 0.9f, 0.03f);
  // The clock falls from 4 to 1 during the hold, 3 units at 0.615 a second or about 4.88 seconds.
  // The tolerance is just under two frames, as both ends are seen on whole frames.
  EXPECT_NEAR(holdEnd - holdStart, 3 / 0.615f, 0.03f);
  EXPECT_NEAR(t - holdEnd, 1, 0.03f);
  // The confirmation stays for the fight (the music and the HUD read it).
  EXPECT_TRUE(BossCard::State().confirmedOkay);
}

TEST_F(BossCardTest, TheCameraPansToTheBossHoldsAndReturns) {
  const struct {
    float clock, progress;
  } cases[] = {{5, 0}, {4.75f, 0.5f * 0.1464466f}, {4, 1}, {2.5f, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
  // At clock 4.75 a quarter of the pan has passed but the progress is only about 0.073, so the
  // camera starts slowly. It stays at 1 from clock 4 down to 1, then falls back to 0.
  for (const auto& c : cases) EXPECT_NEAR(BossCard::PanProgress(c.clock), c.progress, 1e-4f) << "clock " << c.clock;
  BossCard::Set(boss_->ID, cam_);
  BossCard::State().frame = 2.5f;
  // A running quake would shake the held view, so UpdateScroll has to clear it.
  cam_->quake.quake = 3;
  BossCard::UpdateScroll(cam_);
  EXPECT_EQ(ScrollManager::State().scroll, BossCard::State().destVec);
  EXPECT_EQ(ScrollManager::State().zoom, BossCard::State().destZoom);
  EXPECT_EQ(cam_->quake.quake, 0);
  BossCard::State().frame = 0.5f;
  BossCard::UpdateScroll(cam_);
  // At clock 0.5 the return is half done: from x 3400 back towards 2900 the camera should be at
  // 3150.
  const Vector2 half = cam_->originVec + (BossCard::State().destVec - cam_->originVec) * 0.5f;
  EXPECT_NEAR(ScrollManager::State().scroll.X, half.X, 0.01f);
  EXPECT_NEAR(ScrollManager::State().scroll.Y, half.Y, 0.01f);
}

// A boss that is not a live character of a known kind starts nothing, and
// the card does not run with the last boss's title.
TEST_F(BossCardTest, ABadBossLeavesTheCardInactive) {
  BossCard::Set(boss_->ID, cam_);
  // Lets a valid card run out first, so the cases below start from state a real boss has left
  // behind.
  Run(10);
  ASSERT_FALSE(BossCard::IsActive());
  Character& unknownKind = Spawn("soldier", Vector2(3300, kFloorY));
  unknownKind.monsterIdx = 999;
  Character& gone = Spawn("soldier", Vector2(3300, kFloorY));
  // The ID is still within the pool, so the refusal has to come from the exists flag and not from
  // a range check.
  gone.exists = false;
  const struct {
    const char* what;
    int idx;
  } cases[] = {{"below the pool", -1},
               {"past the pool", CharMgr::MAX_CHARS},
               {"an empty slot", gone.ID},
               {"a kind the catalogue lacks", unknownKind.ID}};
  for (const auto& c : cases) {
    BossCard::Set(c.idx, cam_);
    EXPECT_FALSE(BossCard::IsActive()) << c.what;
    EXPECT_FALSE(BossCard::HoldsWorld()) << c.what;
    EXPECT_FALSE(BossCard::State().needsTarg) << c.what;
    EXPECT_EQ(BossCard::State().frame, 0) << c.what;
  }
}

TEST_F(BossCardTest, WispsAreMirroredAndFadeTowardTheCentre) {
  BossCard::Set(boss_->ID, cam_);
  BossCard::State().wisp[0] = Vector2(600, 300);
  BossCard::State().wisp[1] = Vector2(10, 10);
  const Vector2 screen(1280, 720), c(640, 360);
  // Scaled by (18 - clock) / 12 from the centre: x 1.5 at clock 0.
  EXPECT_EQ(BossToast::WispLoc(0, 0, screen, 0), c + Vector2(900, 450));
  // The second argument picks the mirror image: its low bit flips X and the next bit flips Y, so 3
  // flips both.
  EXPECT_EQ(BossToast::WispLoc(0, 1, screen, 0), c + Vector2(-900, 450));
  EXPECT_EQ(BossToast::WispLoc(0, 2, screen, 0), c + Vector2(900, -450));
  EXPECT_EQ(BossToast::WispLoc(0, 3, screen, 0), c + Vector2(-900, -450));
  EXPECT_GT(BossToast::WispAlpha(0, screen, 4), 0);
  // Wisp 1 sits 10 units from the centre on both axes, where the fade has already reached zero or
  // below, so drawing code must expect alphas that are not positive.
  EXPECT_LE(BossToast::WispAlpha(1, screen, 4), 0);
}

}  // namespace
