// The HUD frame: the modal message queue (dedupe, ownership, accept, fades
// on real time, placement and the click that accepts), the per-player HUD
// pass's fades, the saving and storage indicators, and the release notes.
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharMgr.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "hud/HUD.h"
#include "hud/ReleaseNotes.h"
#include "map/TriggerMgr.h"
#include "menu/BossToast.h"
#include "player/PlayerMgr.h"
#include "services/StorageJob.h"
#include "services/StorageJobMgr.h"
#include "shell/Content.h"
#include "tests/hud/HudFixture.h"
#include "tests/support/temp_work_dir.h"

namespace hudtest {
namespace {

// Converts a literal through the same call the text code uses, so expected lines compare equal as
// TextBuilder values.
TextBuilder T(const char* s) { return Text::FromUtf8(s); }

// Drives the shared queue in HUD::State() frame by frame. Tests add boxes, raise accept flags and
// then read alpha and outAlpha straight from the queue.
class ModalTest : public HudTest {
 protected:
  // One frame of the queue on `dt` seconds of real time (the game clock is
  // stopped to show the boxes do not use it).
  static void Frame(float dt = 1.0f / 60) {
    FrameClock::State().realTime = dt;
    FrameClock::State().frameTime = 0;
    HUD::UpdateModalDialog();
    // An accept must last one frame only. A flag left set would also close the next box as soon as
    // that one had faded in.
    for (Player* p : PlayerMgr::State().player) p->keyAccept = false;
  }
  // Call this before Frame(), which reads the flag and then clears it for each player.
  static void Accept(int player) { PlayerMgr::State().player[player]->keyAccept = true; }
  // Runs frames until the front box has faded in.
  static void FadeIn() {
    // Alpha grows by 10 per second, so a 1/60 s frame adds 1/6 and six frames reach 1 from zero.
    // Further frames hold it at 1.
    for (int i = 0; i < 6; ++i) Frame();
  }
  // Split play takes both the co-op index and an active player 1. BoxPlacementTable switches the
  // same pair row by row.
  static void SplitPlay() {
    GameState::Program().coopPlayerIdx = 1;
    PlayerMgr::State().player[1]->active = true;
  }
};

TEST_F(ModalTest, SameMessageQueuedOnceSameTitleOtherTextTwice) {
  HUD::AddModalDialog(-1, T("Rune"), T("You feel lighter."));
  HUD::AddModalDialog(-1, T("Rune"), T("You feel lighter."));
  EXPECT_EQ(HUD::State().modalDialog.size(), 1u);
  // The duplicate check compares title and text together: a new text under an old title is a new
  // message, and so is an old text under a new title.
  HUD::AddModalDialog(-1, T("Rune"), T("You feel heavier."));
  EXPECT_EQ(HUD::State().modalDialog.size(), 2u);
  HUD::AddModalDialog(-1, T("Other"), T("You feel lighter."));
  EXPECT_EQ(HUD::State().modalDialog.size(), 3u);
  // The description is wrapped at 32 characters.
  HUD::AddModalDialog(0, T("Long"), T("one two three four five six seven eight nine ten eleven"));
  // An assert, because the lines below call back() on the queue.
  ASSERT_EQ(HUD::State().modalDialog.size(), 4u);
  EXPECT_GE(HUD::State().modalDialog.back().infos.size(), 2u);
  for (const TextBuilder& line : HUD::State().modalDialog.back().infos) EXPECT_LE(line.size(), 33u);
}

TEST_F(ModalTest, DialogActiveForTheFrontBoxOwner) {
  // With an empty queue no player has a dialog.
  EXPECT_FALSE(HUD::IsDialogActive(0));
  HUD::AddModalDialog(1, T("A"), T("a"));
  HUD::AddModalDialog(-1, T("B"), T("b"));
  // Only the front box counts. The box for anyone (-1) is still waiting behind player 1's, so
  // player 0 is free.
  EXPECT_FALSE(HUD::IsDialogActive(0));
  EXPECT_TRUE(HUD::IsDialogActive(1));
  // Removing the front box brings the -1 box forward, and that one holds for any player index, 3
  // included.
  HUD::State().modalDialog.erase(HUD::State().modalDialog.begin());
  EXPECT_TRUE(HUD::IsDialogActive(0));
  EXPECT_TRUE(HUD::IsDialogActive(3));
}

TEST_F(ModalTest, FadesOnRealTimeAndWaitsForItsOwnersAccept) {
  SplitPlay();
  HUD::AddModalDialog(1, T("Partner"), T("For the co-op player."));
  HUD::AddModalDialog(-1, T("Anyone"), T("For either player."));
  // This reference points into the queue's own storage, so it is used only until the first box
  // goes. The checks after the accepts fetch front() again.
  ModalDialog& box = HUD::State().modalDialog.front();
  Frame();
  Frame();
  Frame();
  // Three frames of 1/60 s at 10 per second give 0.5, although the game clock stands at 0.
  EXPECT_NEAR(box.alpha, 0.5f, 1e-4f);  // 10 per second of real time
  FadeIn();
  EXPECT_FLOAT_EQ(box.alpha, 1);
  // An outAlpha of -1 marks a box that is not closing yet. The accept sets it to 0 and it climbs
  // from there.
  EXPECT_FLOAT_EQ(box.outAlpha, -1);

  Accept(0);  // the main player's accept does not close the co-op box
  Frame();
  EXPECT_FLOAT_EQ(HUD::State().modalDialog.front().outAlpha, -1);
  Accept(1);
  Frame();
  // The frame that takes the accept only starts the fade-out at 0. The first step comes with the
  // next frame.
  EXPECT_FLOAT_EQ(HUD::State().modalDialog.front().outAlpha, 0);
  // Fade-out: gone once past 1, i.e. after a little more than 0.1 s.
  for (int i = 0; i < 6; ++i) Frame();
  // Six steps of 1/6 bring outAlpha to about 1 but not past it, so the box is still queued. The
  // seventh frame removes it.
  ASSERT_EQ(HUD::State().modalDialog.size(), 2u);
  Frame();
  ASSERT_EQ(HUD::State().modalDialog.size(), 1u);

  // The next box starts its own fade-in and takes either player's accept.
  EXPECT_FLOAT_EQ(HUD::State().modalDialog.front().alpha, 0);
  // The second box must be fully in before the accept, since an accept during the fade-in is
  // dropped.
  FadeIn();
  Accept(1);
  Frame();
  EXPECT_FLOAT_EQ(HUD::State().modalDialog.front().outAlpha, 0);
  // Six frames for the fade-out and one more to pass 1, as with the first box.
  for (int i = 0; i < 7; ++i) Frame();
  EXPECT_TRUE(HUD::State().modalDialog.empty());
  // Clearing a vector keeps its memory, so a capacity of 0 shows that the storage itself was
  // released.
  EXPECT_EQ(HUD::State().modalDialog.capacity(), 0u);  // the emptied queue is dropped
}

TEST_F(ModalTest, AcceptDuringTheFadeInIsNotTaken) {
  HUD::AddModalDialog(-1, T("A"), T("a"));
  Accept(0);
  // One frame brings alpha to about 1/6, so the box is not yet in. Frame() then clears the flag,
  // and the press is lost instead of closing the box later.
  Frame();
  EXPECT_FLOAT_EQ(HUD::State().modalDialog.front().outAlpha, -1);
}

TEST_F(ModalTest, BoxPlacementTable) {
  struct Case {
    const char* what;
    bool coop;
    int owner;
    // Expected left edge. In split play an owned box moves by 480, a quarter of the screen: 305 +
    // 175 = 480 and 1265 + 175 = 1440 are the centres of the two halves.
    int x;
  } cases[] = {
      {"alone, owner 0", false, 0, 785},  // (1920 - 350) / 2
      {"split, owner -1", true, -1, 785},
      {"split, main player's box", true, 0, 785 - 480},
      {"split, co-op player's box", true, 1, 785 + 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both values are set on each row, so a split row leaves nothing behind for the next one.
    GameState::Program().coopPlayerIdx = c.coop ? 1 : -1;
    PlayerMgr::State().player[1]->active = c.coop;
    ModalDialog box(c.owner, T("Title"), T("two lines of text that wrap past the width"));
    // The expected height rests on two wrapped lines: 124 + 24 x 2 = 172, which puts the top at
    // (1080 - 172) / 2 = 454.
    ASSERT_EQ(box.infos.size(), 2u);
    const Rectangle r = box.GetRect(1920, 1080, 1);
    EXPECT_EQ(r.X, c.x);
    EXPECT_EQ(r.Width, 350);
    EXPECT_EQ(r.Height, 124 + 24 * 2);
    EXPECT_EQ(r.Y, (1080 - 172) / 2);
  }
}

TEST_F(ModalTest, ClickInsideTheBoxQueuesThePointingPlayersAccept) {
  HUD::AddModalDialog(-1, T("Title"), T("text"));
  FadeIn();
  MouseMgr::State().isActive = true;
  MouseMgr::State().isClick = true;
  // The screen centre lies inside the box, because a box without an owner is centred.
  MouseMgr::State().mLoc = Vector2(960, 540);
  ClearDraws();
  // Called with no batch open. The HUD opens its own and must close it again, which the InBegin
  // check below confirms.
  HUD::DrawModalDialog();
  // The click raises the queued flag, not keyAccept, so the drawing code does not close the box
  // itself.
  EXPECT_TRUE(PlayerMgr::State().player[0]->keyQueueAccept);
  // The box: a style-4 panel at the box's alpha.
  const auto q = Quads();
  ASSERT_GE(q.size(), 9u);
  EXPECT_EQ(q[0].Source(), Rectangle(0, 1536, 32, 32));
  EXPECT_FALSE(SpriteTools::State().sprite->InBegin());

  // Reset first, or the flag from the first draw would hide a wrong result. The click stays set,
  // so only the position differs.
  PlayerMgr::State().player[0]->keyQueueAccept = false;
  MouseMgr::State().mLoc = Vector2(10, 10);  // outside
  HUD::DrawModalDialog();
  EXPECT_FALSE(PlayerMgr::State().player[0]->keyQueueAccept);
}

// --- the HUD pass ----------------------------------------------------------------

TEST(HudFades, RespawnAndFastTravelTables) {
  // Rows run from a high frame to a low one. The respawn values fall from 1 at 7 to 0 at 5, rise
  // to 1 at 3, hold to 2.5 and then follow frame / 2.5, so 2 gives 0.8. The travel values peak at
  // 2 and lose 1 per unit either way, so 2.5 gives 0.5.
  struct Case {
    float frame, respawn, travel;
  } cases[] = {
      {7, 1, 0}, {6, 0.5f, 0},     {5, 0, 0},      {4, 0.5f, 0},    {3, 1, 0},      {2.75f, 1, 0.25f},
      {2.5f, 1, 0.5f}, {2, 0.8f, 1}, {1.5f, 0.6f, 0.5f}, {1, 0.4f, 0}, {0.5f, 0.2f, 0}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_NEAR(HUD::GetRespawnFade(c.frame), c.respawn, 1e-5f);
    EXPECT_NEAR(HUD::GetFastTravelFade(c.frame), c.travel, 1e-5f);
  }
}

TEST(HudFades, SavingPulse) {
  // Only the fraction of the frame matters: alpha is twice the fraction up to one half, then falls
  // back, times the factor. For 2.75 with factor 0.5 that is 2 x 0.25 x 0.5 = 0.25.
  struct Case {
    float frame, factor, alpha;
  } cases[] = {{2.0f, 1, 0}, {2.25f, 1, 0.5f}, {2.5f, 1, 1}, {2.75f, 0.5f, 0.25f}, {0.1f, 1, 0.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_NEAR(HUD::GetSavingAlpha(c.frame, c.factor), c.alpha, 1e-5f);
  }
}

TEST_F(HudTest, SavingIconAndStorageWheel) {
  ClearDraws();
  // The fraction of 3.25 is 0.25, on the rising half of the pulse, hence the alpha of 0.5 expected
  // below.
  HUD::DrawSaving(3.25f, Vector2(1820, 100), 1);
  auto q = Quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].Source(), InterfaceRender::GetIconRect(InterfaceRender::ICON_CREED));
  EXPECT_EQ(q[0].color, Color(1.0f, 1.0f, 1.0f, 0.5f));
  EXPECT_FALSE(SpriteTools::State().sprite->InBegin());  // its own batch

  // Writing: white, turning with the clock; reading: yellow, the other way.
  struct Case {
    int job;
    Color color;
    float angle;
  } cases[] = {{StorageJob::JOB_WRITE_CHAR_SAVE, Color(1.0f, 1.0f, 1.0f, 0.35f), 0.5f},
               {StorageJob::JOB_READ_CHAR_SAVE, Color(1.0f, 1.0f, 0.0f, 0.35f), -0.5f},
               {StorageJob::JOB_READ_HIRE_MENU, Color(1.0f, 1.0f, 0.0f, 0.35f), -0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    auto job = std::make_unique<StorageJob>();
    job->job = c.job;
    // The queue takes ownership of the job, so the local pointer is empty from here on.
    StorageJobMgr::State().storageJob.push_back(std::move(job));
    ClearDraws();
    HUD::DrawStorage(0.5f, Vector2(1820, 100));
    // Emptied right after the draw, so each row sees only its own job.
    StorageJobMgr::State().storageJob.clear();
    q = Quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].Source(), InterfaceRender::STORAGE_CELL);
    EXPECT_EQ(q[0].color, c.color);
    // The clock value is used as the angle in radians, and its sign gives the direction of the
    // turn.
    EXPECT_NEAR(q[0].Angle(), c.angle, 1e-4f);
    // Corners 0 and 3 lie opposite each other, so their midpoint is the centre at any rotation.
    const Vector2 centre = (q[0].corner[0] + q[0].corner[3]) / 2;
    EXPECT_NEAR(centre.X, 1820, 1e-3f);
    EXPECT_NEAR(centre.Y, 100, 1e-3f);
  }
}

TEST_F(HudTest, HudPassFadesAndStops) {
  Player& p = *PlayerMgr::State().player[0];
  // Picks out full-screen plates: the white atlas cell, tinted black and stretched across all 1920
  // px.
  auto blackPlates = [] {
    std::vector<Quad> out;
    for (const Quad& q : Quads())
      if (q.Source() == InterfaceRender::WHITE_CELL && q.color.R == 0 && q.Right() - q.Left() == 1920) out.push_back(q);
    return out;
  };
  // The end-of-fight flash: nothing at all.
  GameState::State().flashingEndFrame = 1;
  // At 4 the respawn fade would be 0.5, so an empty result can only come from the flash.
  p.respawnFrame = 4;
  ClearDraws();
  HUD::Draw(&p);
  EXPECT_TRUE(Quads().empty());
  GameState::State().flashingEndFrame = 0;

  // Respawning: the black plate at the fade's alpha, and nothing after it.
  ClearDraws();
  HUD::Draw(&p);
  auto plates = blackPlates();
  ASSERT_EQ(plates.size(), 1u);
  // The expected alpha goes through the Color constructor too, so both sides are rounded to a byte
  // in the same way.
  EXPECT_EQ(plates[0].color.A, Color(0.0f, 0.0f, 0.0f, 0.5f).A);
  // Stopping early must still close the batch, or the next Begin would find it open.
  EXPECT_FALSE(SpriteTools::State().sprite->InBegin());

  // Fast travel at 2.5: a half-black plate.
  p.respawnFrame = 0;
  // The respawn frame is back at 0, where its fade is 0, so the single plate found belongs to the
  // travel fade.
  p.fastTravelFrame = 2.5f;
  ClearDraws();
  HUD::Draw(&p);
  plates = blackPlates();
  ASSERT_EQ(plates.size(), 1u);
  EXPECT_EQ(plates[0].color.A, Color(0.0f, 0.0f, 0.0f, 0.5f).A);
}

// Sets up a fight: the hero in pool slot 0, inside an active arena, and a catalogue of three
// monster kinds. Each test then adds bosses with Boss() and draws the boss HUD.
class BossBarTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    MonsterDef plain, ghost, knight;
    plain.hp = 1000;
    ghost.hp = knight.hp = 1000;
    ghost.ai = MonsterDef::AI_RUIN_GHOST;
    knight.ai = MonsterDef::AI_RUIN_KNIGHT;
    // The order fixes the `kind` numbers passed to Boss(): 0 plain, 1 ruin ghost, 2 ruin knight.
    catalog_.catalog = {plain, ghost, knight};
    // Loaded keeps a plain pointer, so the catalogue is a member of the fixture and lives as long
    // as the test body.
    Loaded::State().monsterCatalog = &catalog_;
    Character& hero = CharMgr::State().character[0];
    hero.exists = true;
    hero.playerIdx = 0;
    hero.loc = Vector2(100, 100);
    // Hero and player refer to each other by index, and both directions have to agree.
    PlayerMgr::State().player[0]->charIdx = 0;
    Arena& a = TriggerMgr::State().arena[0];
    a.loc = Vector2(100, 100);
    a.srcScale = Vector2(500, 500);
    a.active = true;
    TriggerMgr::State().arenaCount = 1;
    // Without the confirmed card no bar is drawn, as the hidden-HUD test shows.
    BossToast::State().confirmedOkay = true;
  }
  // A boss in arena slot `slot`: pool slot 1 + slot, of monster kind `kind`.
  Character& Boss(int slot, int kind, float hp, float ghostHp) {
    Character& c = CharMgr::State().character[1 + slot];
    c.exists = true;
    c.boss = true;
    c.monsterIdx = kind;
    c.loc = Vector2(120, 100);
    c.hp = hp;
    c.update.gHP = ghostHp;
    TriggerMgr::State().arena[0].bossCharIdx[static_cast<size_t>(slot)] = 1 + slot;
    // The count follows the last slot filled, so add bosses in rising order from slot 0. Filling
    // slot 0 last would cut the later ones off.
    TriggerMgr::State().arena[0].bossCount = slot + 1;
    return c;
  }
  MonsterCatalog catalog_;
};

TEST_F(BossBarTest, OneBarPerBossSkippingGhostsAndLaterRuinKnights) {
  Boss(0, 1, 900, 900);  // a ruin ghost: no bar
  // Half of the 1000 hp is left, while the ghost health still stands at 750.
  Character& boss = Boss(1, 0, 500, 750);
  Boss(2, 2, 900, 900);  // a ruin knight after a drawn bar: none
  const Color red(0.9f, 0.2f, 0.2f, 1.0f), gold(0.8f, 0.8f, 0.3f, 1.0f);
  const auto q = Drawn([] { HUD::DrawBossHUD(); });
  // Drawing the bar also marks the boss as aggroed, so the draw call changes game state.
  EXPECT_TRUE(boss.aggrod);
  std::vector<Quad> redMid, goldMid, arrows;
  for (const Quad& s : q) {
    if (s.Source() == InterfaceRender::BAR_MID_CELL && s.color == red) redMid.push_back(s);
    if (s.Source() == InterfaceRender::BAR_MID_CELL && s.color == gold) goldMid.push_back(s);
    if (s.Source() == InterfaceRender::ARROW_CELL) arrows.push_back(s);
  }
  // 800 px wide, centred, its top 170 px above the bottom; half the health.
  ASSERT_EQ(redMid.size(), 1u);
  // The bar starts at (1920 - 800) / 2 = 560. Flat bars are drawn from 2 px further left with a 4
  // px cap, so the middle piece begins at 562.
  EXPECT_NEAR(redMid[0].Left(), 560 - 2 + 4, 1e-3f);
  // 500 of 1000 hp fills 400 of the 800 px, up to 960, and the right cap takes the last 4.
  EXPECT_NEAR(redMid[0].Right(), 960 - 4, 1e-3f);
  EXPECT_NEAR(redMid[0].Top(), 910, 1e-3f);
  EXPECT_NEAR(redMid[0].Bottom() - redMid[0].Top(), 14, 1e-3f);
  // The pending loss runs to the ghost health (600 px, less 4).
  ASSERT_EQ(goldMid.size(), 1u);
  EXPECT_NEAR(goldMid[0].Right(), 560 + 596 - 4, 1e-3f);
  // End arrows 10 px outside the bar, 5 px below its top.
  ASSERT_EQ(arrows.size(), 2u);
  EXPECT_NEAR((arrows[0].Left() + arrows[0].Right()) / 2, 550, 1e-3f);
  EXPECT_NEAR((arrows[1].Left() + arrows[1].Right()) / 2, 1370, 1e-3f);
  EXPECT_NEAR((arrows[0].Top() + arrows[0].Bottom()) / 2, 915, 1e-3f);
}

TEST_F(BossBarTest, TheHolderOfLostVeskGetsPointers) {
  Character& boss = Boss(0, 0, 500, 500);
  // The boss's origVec and the player's veskOwnerVec hold the same point. That match ties the lost
  // vesk to this boss.
  boss.origVec = Vector2(300, 400);
  Player& p = *PlayerMgr::State().player[0];
  p.active = true;
  p.veskOwnerVec = Vector2(300, 400);
  std::vector<Quad> arrows;
  for (const Quad& s : Drawn([] { HUD::DrawBossHUD(); }))
    if (s.Source() == InterfaceRender::ARROW_CELL) arrows.push_back(s);
  // The two end arrows come first, so the pointers are entries 2 and 3.
  ASSERT_EQ(arrows.size(), 4u);
  // At 75 % of the bar: an up arrow 26 px below its top, a down arrow 12 px
  // above it.
  for (size_t i = 2; i < 4; ++i) EXPECT_NEAR((arrows[i].Left() + arrows[i].Right()) / 2, 560 + 600, 1e-3f);
  EXPECT_NEAR((arrows[2].Top() + arrows[2].Bottom()) / 2, 910 + 26, 1e-3f);
  EXPECT_NEAR((arrows[3].Top() + arrows[3].Bottom()) / 2, 910 - 12, 1e-3f);
  EXPECT_TRUE(arrows[2].MirroredX());  // up
  EXPECT_FALSE(arrows[3].MirroredX());
}

TEST_F(BossBarTest, NoBarsBeforeTheCardIsConfirmedOrWithTheHudHidden) {
  Boss(0, 0, 500, 500);
  // Each condition is put back before the next is set, so every empty result has a single cause.
  // The last draw proves that the same setup does show a bar.
  BossToast::State().confirmedOkay = false;
  EXPECT_TRUE(Drawn([] { HUD::DrawBossHUD(); }).empty());
  BossToast::State().confirmedOkay = true;
  DebugMgr::State().hudMode = false;
  EXPECT_TRUE(Drawn([] { HUD::DrawBossHUD(); }).empty());
  DebugMgr::State().hudMode = true;
  GameState::State().uberDeadFrame = 2;
  EXPECT_TRUE(Drawn([] { HUD::DrawBossHUD(); }).empty());
  GameState::State().uberDeadFrame = 0;
  EXPECT_FALSE(Drawn([] { HUD::DrawBossHUD(); }).empty());
}

TEST_F(BossBarTest, ABossNotFlaggedAsBossShowsAnEmptyBar) {
  Character& c = Boss(0, 0, 500, 800);
  // The character stays listed in the arena and loses only its boss flag.
  c.boss = false;
  const auto q = Drawn([] { HUD::DrawBossHUD(); });
  for (const Quad& s : q) {
    if (s.Source() == InterfaceRender::BAR_MID_CELL) {
      EXPECT_NE(s.color, Color(0.9f, 0.2f, 0.2f, 1.0f));
    }
  }
  // The bar is not skipped: its frame is still drawn, just without the red health.
  EXPECT_FALSE(q.empty());
}

// --- release notes --------------------------------------------------------------

TEST(ReleaseNotesTest, LinesWrappedAndEmptyLinesKept) {
  // The first line, the empty one, at least two pieces of the long one and the last line make five
  // or more.
  const auto notes = ReleaseNotes::Parse(
      "1.0 demo\r\n\r\nA line that is much longer than fifty characters, so it wraps onto a second line.\n"
      "last");
  ASSERT_GE(notes.size(), 5u);
  // Equality here also shows that the carriage return is stripped from the line.
  EXPECT_EQ(notes[0], T("1.0 demo"));
  EXPECT_TRUE(notes[1].empty());
  for (const TextBuilder& line : notes) EXPECT_LE(line.size(), 51u);
  EXPECT_EQ(notes.back(), T("last"));
  // Empty text parses to no lines at all. The single line that Read keeps, tested below, is added
  // on top of that.
  EXPECT_TRUE(ReleaseNotes::Parse("").empty());
}

TEST(ReleaseNotesTest, ReadKeepsOneLineWhenTheFileIsMissingOrEmpty) {
  OwnContent content;
  // The relative paths below resolve inside this fresh directory, so the first read finds no file.
  TempWorkDir dir;
  ReleaseNotes::Read("hud/notes/release.txt");
  EXPECT_TRUE(ReleaseNotes::State().inited);
  ASSERT_EQ(ReleaseNotes::State().notes.size(), 1u);
  EXPECT_TRUE(ReleaseNotes::State().notes[0].empty());

  std::filesystem::create_directories("hud/notes");
  std::ofstream("hud/notes/release.txt") << "";
  ReleaseNotes::Read("hud/notes/release.txt");
  // Still one line, not two: a read replaces the earlier notes.
  EXPECT_EQ(ReleaseNotes::State().notes.size(), 1u);

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read.
  std::ofstream("hud/notes/release.txt") << "2.0\n\nnotes\n";
  ReleaseNotes::Read();
  // The blank line in the middle counts, but the newline at the end does not open a fourth line.
  ASSERT_EQ(ReleaseNotes::State().notes.size(), 3u);
  EXPECT_EQ(ReleaseNotes::State().notes[0], T("2.0"));
  EXPECT_EQ(ReleaseNotes::State().notes[2], T("notes"));
}

}  // namespace
}  // namespace hudtest
