// The cameras: look-ahead, area blends, close-ups, co-op rules, shrine and
// arena framing, the map's edges, the title sweep, zoom kicks and shakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "content/MonsterCatalog.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "menu/LogoRender.h"
#include "player/CamMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"
#include "services/ScrollManager.h"
#include "shell/Content.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/map/MarkerSheet.h"
#include "world/World.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStateManager::Init();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    PlayerMgr::Init();
    ScrollManager::Init(nullptr, Vector2(1920, 1080));
    Rand::Seed(7);
    FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60.0f;
    MapMgr::Content().map = nullptr;
    main_ = PlayerMgr::State().player[0];
    hero_ = Spawn(0, 0, Vector2(5000, 10000));
  }
  void TearDown() override { WorldReset::Unload(); }
  static Character* Spawn(int slot, int playerIdx, Vector2 loc) {
    Character& c = CharMgr::State().character[slot];
    c.exists = true;
    c.playerIdx = playerIdx;
    if (playerIdx >= 0) PlayerMgr::State().player[playerIdx]->charIdx = slot;
    c.loc = loc;
    c.face = Character::FACE_RIGHT;
    c.state = Character::STATE_GROUND;
    c.hp = 100;
    return &c;
  }
  Player* StartCoop() {
    GameState::Program().coopPlayerIdx = 1;
    partner_ = Spawn(1, 1, hero_->loc + Vector2(100, 0));
    return PlayerMgr::State().player[1];
  }
  // Runs `seconds` of frames; the main camera first, then the co-op one.
  void Run(float seconds, float dt = 1.0f / 60.0f) {
    FrameClock::State().frameTime = dt;
    int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) {
      main_->camMgr.Update();
      if (GameState::Program().coopPlayerIdx > -1)
        PlayerMgr::State().player[GameState::Program().coopPlayerIdx]->camMgr.Update();
    }
  }
  CamMgr& Cam() { return main_->camMgr; }

  // The test's own world: fresh for each test and dropped after it.
  OwnProgram program_;
  OwnWorld ownWorld_;
  Player* main_ = nullptr;
  Character* hero_ = nullptr;
  Character* partner_ = nullptr;
};

TEST_F(CameraTest, LookAheadSettles200AheadAfterOneSecondAnd100InCoop) {
  Run(0.5f);
  EXPECT_NEAR(Cam().xOut, 100, 0.5f);
  Run(0.5f);
  EXPECT_NEAR(Cam().xOut, 200, 0.01f);
  Run(1.0f);
  EXPECT_NEAR(Cam().xOut, 200, 0.01f);
  // The camera itself comes to rest on the look-ahead point at play zoom.
  Run(8);
  EXPECT_NEAR(Cam().scroll.X, hero_->loc.X + 200, 1);
  EXPECT_NEAR(Cam().scroll.Y, hero_->loc.Y - 100, 1);
  EXPECT_NEAR(Cam().zoom, CamMgr::PLAY_ZOOM, 0.01f);
  EXPECT_EQ(ScrollManager::State().scroll, Cam().scroll);
  // Turning round swings the look-ahead to the other side at 200 per second.
  hero_->face = Character::FACE_LEFT;
  Run(1.0f);
  EXPECT_NEAR(Cam().xOut, 0, 0.5f);
  Run(1.0f);
  EXPECT_NEAR(Cam().xOut, -200, 0.01f);

  World::Reset();  // a world of its own, set up again
  SetUp();
  StartCoop();
  Run(0.5f);
  EXPECT_NEAR(Cam().xOut, 100, 0.01f);
  Run(1.0f);
  EXPECT_NEAR(Cam().xOut, 100, 0.01f);
}

TEST_F(CameraTest, LookAheadTargetRules) {
  struct Case {
    int face;
    bool coop;
    int vidMode;
    bool endGame, juggled;
    float target;
  } cases[] = {
      {Character::FACE_RIGHT, false, 0, false, false, 200},
      {Character::FACE_LEFT, false, 0, false, false, -200},
      {Character::FACE_RIGHT, true, 0, false, false, 100},
      {Character::FACE_RIGHT, false, DebugMgr::VID_MODE_SHELLZOOM, false, false, 50},
      {Character::FACE_LEFT, true, DebugMgr::VID_MODE_SHELLZOOM, false, true, -12.5f},
      {Character::FACE_RIGHT, false, 0, true, false, 0},
      {Character::FACE_RIGHT, false, 0, false, true, 100},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CamMgr::GetLookAheadTarget(c.face, c.coop, c.vidMode, c.endGame, c.juggled), c.target);
  // The end-game character (below the ending's start) looks straight down.
  hero_->loc.Y = Player::END_GAME_START + 10;
  Run(1.0f);
  EXPECT_NEAR(Cam().xOut, 0, 1e-4f);
}

// --- area changes ---------------------------------------------------------------

class AreaTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    map_ = std::make_unique<Map>();
    map_->AllocGrid(200, 400);
    MapMgr::Content().map = map_.get();
    // Column 100 onward is the given area; the rest outside (0).
    hero_->loc = Vector2(90 * 64 + 32, 300 * 32);
  }
  // Puts the hero into a column block of area `area`.
  void StandIn(int area, int column) {
    for (int y = 0; y < map_->yUnits; ++y) map_->GetCell(column, y).layer = area;
    hero_->loc.X = column * 64.0f + 32;
  }
  OwnContent content_;
  std::unique_ptr<Map> map_;
};

TEST_F(AreaTest, IndoorOutdoorBlendTakesATenthOfASecondAndStormyFourSeconds) {
  const float dt = 0.01f;
  // Outside -> dungeon (indoors).
  StandIn(1, 120);
  Run(0.05f, dt);
  EXPECT_EQ(Cam().curLayer, 1);
  EXPECT_EQ(Cam().prevLayer, 0);
  EXPECT_TRUE(Cam().LayerTransitionRuns());
  EXPECT_NEAR(Cam().indoors, 0.5f, 0.01f);
  Run(0.06f, dt);
  EXPECT_FALSE(Cam().LayerTransitionRuns());
  EXPECT_EQ(Cam().indoors, 1.0f);

  // Dungeon -> outside: done in 0.1 s, not before 0.09 s.
  StandIn(0, 130);
  Run(0.09f, dt);
  EXPECT_TRUE(Cam().LayerTransitionRuns());
  EXPECT_GT(Cam().indoors, 0.0f);
  Run(0.02f, dt);
  EXPECT_FALSE(Cam().LayerTransitionRuns());
  EXPECT_EQ(Cam().indoors, 0.0f);

  // Outside -> forest (both outdoors): the plain rate, one second.
  StandIn(4, 140);
  Run(0.9f, 0.1f);
  EXPECT_TRUE(Cam().LayerTransitionRuns());
  Run(0.2f, 0.1f);
  EXPECT_FALSE(Cam().LayerTransitionRuns());
  // Into stormy (12) and on to the lake (15), all outdoors: one of the two
  // is 12, so each change takes four seconds.
  StandIn(12, 150);
  Run(3.9f, 0.1f);
  EXPECT_TRUE(Cam().LayerTransitionRuns());
  Run(0.2f, 0.1f);
  EXPECT_FALSE(Cam().LayerTransitionRuns());
  StandIn(15, 155);
  Run(3.9f, 0.1f);
  EXPECT_TRUE(Cam().LayerTransitionRuns());
  EXPECT_EQ(Cam().indoors, 0.0f);
  Run(0.2f, 0.1f);
  EXPECT_FALSE(Cam().LayerTransitionRuns());
  EXPECT_EQ(Cam().curLayer, 15);
  EXPECT_EQ(Cam().prevLayer, 12);
  EXPECT_FALSE(Cam().ocean);
  StandIn(7, 160);
  Run(1.1f, 0.1f);
  EXPECT_TRUE(Cam().ocean);
}

TEST_F(AreaTest, TurningBackMirrorsTheBlendAndOtherAreasWait) {
  CamMgr cam(main_);
  cam.UpdateLayer(1, 0.03f);  // outside -> dungeon, 30 % in
  EXPECT_NEAR(cam.layerTransitionFrame, 0.3f, 1e-5f);
  cam.UpdateLayer(0, 0.0f);  // straight back: 70 % of the way home already
  EXPECT_EQ(cam.curLayer, 0);
  EXPECT_EQ(cam.prevLayer, 1);
  EXPECT_NEAR(cam.layerTransitionFrame, 0.7f, 1e-5f);
  EXPECT_NEAR(cam.indoors, 0.3f, 1e-5f);
  cam.UpdateLayer(8, 0.01f);  // another area waits
  EXPECT_EQ(cam.curLayer, 0);
  EXPECT_NEAR(cam.indoors, 0.2f, 1e-5f);
  cam.UpdateLayer(8, 0.03f);  // the blend ends ...
  EXPECT_FALSE(cam.LayerTransitionRuns());
  EXPECT_EQ(cam.indoors, 0.0f);
  cam.UpdateLayer(8, 0.01f);  // ... and only then does the new one start
  EXPECT_EQ(cam.curLayer, 8);
  EXPECT_EQ(cam.prevLayer, 0);
  // Area ids outside the preset table count as outdoors.
  EXPECT_EQ(CamMgr::GetIndoors(-1), 0.0f);
  EXPECT_EQ(CamMgr::GetIndoors(27), 0.0f);
  EXPECT_EQ(CamMgr::GetIndoors(23), 1.0f);
}

TEST_F(AreaTest, TheWorldsEdgesStayOffTheScreen) {
  struct Case {
    Vector2 loc;
  } cases[] = {{{100, 200}}, {{200 * 64 - 50, 400 * 64 - 20}}, {{30, 400 * 64 - 20}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loc.X << "," << c.loc.Y);
    hero_->loc = c.loc;
    Cam().scroll = c.loc;
    Run(0.5f);
    Vector2 tl = ScrollManager::GetScreenLoc(Vector2(0, 0), 1);
    // The far corner counts 64 units per row.
    Vector2 br = ScrollManager::GetScreenLoc(Vector2(200 * 64, 400 * 64), 1);
    EXPECT_LE(tl.X, 0.01f);
    EXPECT_LE(tl.Y, 0.01f);
    EXPECT_GE(br.X, 1920 - 0.01f);
    EXPECT_GE(br.Y, 1080 - 0.01f);
  }
}

// --- close-ups, shrines, arenas --------------------------------------------------

TEST_F(CameraTest, CloseUpsSetTheGoalAndZoom) {
  struct Case {
    const char* what;
    void (*set)(Player*, Character*);
    Vector2 offset;  // goal - character
    float zoom;
  } cases[] = {
      {"plain", [](Player*, Character*) {}, {200, -100}, -11},
      {"inventory", [](Player* p, Character*) { p->playerInv.active = true; }, {60, -100}, -4},
      {"conversation", [](Player* p, Character*) { p->dialog.active = true; }, {30, -100}, -5},
      {"reading a message",
       [](Player* p, Character*) {
         p->dialog.active = true;
         p->dialog.menuMgr.active = true;
         p->dialog.menuMgr.curLev = DialogMenuMgr::LEVEL_VIEW_MESSAGE;
       },
       {30, -20}, -5},
      {"level-up in a conversation",
       [](Player* p, Character*) {
         p->dialog.active = true;
         p->levelupFrame = 1000;
       },
       {0, -40}, -5},
      {"offering an icon", [](Player*, Character* c) { c->anim.animName = "icon"; }, {60, -100}, -5},
      {"executing",
       [](Player*, Character* c) {
         c->anim.animName = "bexecute";
         c->grabbingExe = 5;
       },
       {20, -100}, -6},
      {"stomp without a victim", [](Player*, Character* c) { c->anim.animName = "stomp"; }, {200, -100}, -11},
      {"receiving a rune", [](Player* p, Character*) { p->runeGetFrame = 1000; }, {0, -40}, -8},
      {"charging", [](Player*, Character* c) {
         c->script.chargeMode = CharScript::CHARGE_STRONG;
         c->script.chargeVal = 0.5f;
       }, {200, -100}, -10.5f},
      {"deep fall", [](Player*, Character* c) { c->loc.Y = CamMgr::DEEP_FALL_Y + 100; }, {0, 100}, -11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Reset();  // a world of its own, set up again
    SetUp();
    c.set(main_, hero_);
    Run(12);
    EXPECT_NEAR(Cam().zoom, c.zoom, 0.01f);
    EXPECT_NEAR(Cam().scroll.X - hero_->loc.X, c.offset.X, 1);
    EXPECT_NEAR(Cam().scroll.Y - hero_->loc.Y, c.offset.Y, 1);
    TearDown();
  }
  World::Reset();  // a world of its own, set up again
  SetUp();
}

TEST_F(CameraTest, ShrinesHoldTheCameraOnTheAltarAndLightTheCandles) {
  IvrenholdMgr& shrines = MapMgr::Shrines();
  Ivrenhold s;
  s.loc = Vector2(5400, 10006.4f);
  s.left = 5400 / 64 - 12;
  s.right = 5400 / 64 + 12;
  s.top = 10000 / 32 - 12;
  s.bottom = 10000 / 32 + 2;
  shrines.ivrenholds[3] = s;
  Run(0.5f);
  EXPECT_EQ(Cam().candleAlpha, 0.0f) << "an unclaimed altar";
  // Claimed: the claim's clock runs and the candles come up.
  shrines.ivrenholds[3]->creed = 3;
  shrines.ivrenholds[3]->claimFrame = 0.1f;
  Run(0.5f);
  EXPECT_NEAR(Cam().candleAlpha, 0.5f, 0.02f);
  Run(10);
  EXPECT_NEAR(Cam().scroll.X, 5400, 1);  // the altar's x, whatever the look-ahead
  EXPECT_NEAR(Cam().zoom, -8, 0.01f);    // at least -8
  EXPECT_EQ(Cam().candleAlpha, 1.0f);
  // A desecration leaves the claim running, and the candles burn on.
  shrines.ivrenholds[3]->desecrationFrame = 3;
  Run(2);
  EXPECT_EQ(Cam().candleAlpha, 1.0f) << "under a desecration";
  shrines.ivrenholds[3]->desecrationFrame = 0;
  // A small shrine only keeps the goal within 400 of it.
  shrines.ivrenholds[3]->shrine = true;
  hero_->loc.X = 5400 + 350;
  Run(10);
  EXPECT_NEAR(Cam().scroll.X, 5800, 1);
  EXPECT_EQ(Cam().candleAlpha, 0.0f);
  // Outside it the zoom returns to play.
  hero_->loc.X = 9000;
  Run(12);
  EXPECT_NEAR(Cam().zoom, -11, 0.01f);
}

TEST_F(CameraTest, AloneInAnArenaTheCameraLeansTowardTheBossesAndStaysInside) {
  MonsterCatalog catalog;
  catalog.catalog.resize(2);
  Loaded::State().monsterCatalog = &catalog;
  Character* boss = Spawn(10, -1, hero_->loc + Vector2(600, 0));
  boss->boss = true;
  boss->monsterIdx = 1;
  boss->mapIdx = 0;
  // The arena as the map builds it from its marker, the boss bound and
  // found by the first rescan.
  Map map;
  map.AllocGrid(400, 200);
  MapMgr::Content().map = &map;
  markers::MarkerSheet sheet;
  sheet.Add(map, Layer::I_MID, XSpriteFlags::MAP_FLAGS_BOSS_ARENA, hero_->loc + Vector2(300, -200), {1000, 500});
  TriggerMgr::InitArenas();
  Cam().scroll = hero_->loc;
  MapMgr::State().reserveEntities.SetWatched();
  TriggerMgr::Update(main_, 0);
  const Arena& a = TriggerMgr::State().arena[0];
  ASSERT_TRUE(a.active);
  ASSERT_EQ(a.bossCharIdx[0], 10);
  Run(12);
  EXPECT_EQ(Cam().latestArenaIdx, 0);
  // Goal = (boss + 2 x hero) / 3. The boss stands 400 beyond the goal
  // (hero + 200 ahead): e = 400 - 300 = 100, so the zoom gains 3.
  EXPECT_NEAR(Cam().scroll.X, hero_->loc.X + 200, 1);
  EXPECT_NEAR(Cam().scroll.Y, hero_->loc.Y, 1);
  EXPECT_NEAR(Cam().zoom, -8, 0.01f);
  // A goal beyond the arena's inner margin is held 500 from its side.
  hero_->loc.X = a.loc.X - 990;
  boss->loc.X = hero_->loc.X - 300;
  Run(12);
  EXPECT_NEAR(Cam().scroll.X, a.loc.X - 500, 1);
  // Outside the arena the boss darkness fades and framing stops.
  Cam().bossDarkAlpha = 0.5f;
  hero_->loc.X = a.loc.X + 3000;
  Run(0.25f);
  EXPECT_EQ(Cam().latestArenaIdx, -1);
  EXPECT_NEAR(Cam().bossDarkAlpha, 0.25f, 0.01f);
  MapMgr::Content().map = nullptr;
}

// --- co-op ----------------------------------------------------------------------------

TEST_F(CameraTest, WithBothCoopCharactersDownTheMainCameraHoldsAndTheCoopCameraFollows) {
  Player* coop = StartCoop();
  Run(3);
  // The main character goes down: its camera follows the partner.
  hero_->dyingFrame = 2;
  partner_->loc.X += 2000;
  Run(10);
  EXPECT_NEAR(Cam().scroll.X, partner_->loc.X + 100, 2);
  // Both down: the main camera holds still, while the co-op camera keeps
  // following its own character.
  partner_->dyingFrame = 2;
  Vector2 held = Cam().scroll;
  float heldZoom = Cam().zoom;
  Vector2 coopBefore = coop->camMgr.scroll;
  partner_->loc.X += 3000;
  Run(2);
  EXPECT_EQ(Cam().scroll, held);
  EXPECT_EQ(Cam().zoom, heldZoom);
  EXPECT_GT(coop->camMgr.scroll.X, coopBefore.X + 2500);
}

TEST_F(CameraTest, CoopCamerasShareTheGoalAndZoomOutWhenApart) {
  Player* coop = StartCoop();
  Run(10);
  // Each camera aims at the average of its own goal and the other's (the
  // main camera updates first, with the co-op camera's goal of the frame
  // before): with own goals a and b the two settle at (2a + b) / 3 and
  // (a + 2b) / 3.
  float a = hero_->loc.X + 100, b = partner_->loc.X + 100;
  EXPECT_NEAR(Cam().scroll.X, (2 * a + b) / 3, 1);
  EXPECT_NEAR(coop->camMgr.scroll.X, (a + 2 * b) / 3, 1);
  EXPECT_NEAR(Cam().zoom, -11, 0.01f);
  // A partner far away: the two cameras stay apart a while and the main one
  // zooms out, never past -15.
  partner_->loc.X += 20000;
  coop->camMgr.scroll.X += 20000;
  Run(0.5f);
  EXPECT_LT(Cam().zoom, -11.5f);
  EXPECT_GE(Cam().zoom, -15.0f);
  // The partner's inventory open: the main camera frames the main character
  // beside the menu.
  partner_->loc.X = hero_->loc.X + 100;
  coop->playerInv.active = true;
  Run(12);
  float k = 400 / ScrollManager::State().cannedDepth[ScrollManager::DEPTH_ONE];
  EXPECT_NEAR(Cam().scroll.X, hero_->loc.X + k, 2);
  EXPECT_NEAR(Cam().scroll.Y, hero_->loc.Y - 60, 2);
}

// --- the title, zoom kicks, shakes --------------------------------------------------

TEST_F(CameraTest, OnTheTitleTheCameraSweepsWideAndBarelyVertically) {
  GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  FrameClock::State().frameTime = 0.1f;
  for (int i = 0; i < 640; ++i) {
    // The logo's update runs the title clock; the camera only follows it.
    const float clock = LogoRender::State().frame;
    Cam().Update();
    ASSERT_EQ(LogoRender::State().frame, clock) << "the camera advanced the title clock";
    LogoRender::State().frame += FrameClock::State().frameTime;
    minX = std::min(minX, Cam().scroll.X);
    maxX = std::max(maxX, Cam().scroll.X);
    minY = std::min(minY, Cam().scroll.Y);
    maxY = std::max(maxY, Cam().scroll.Y);
    ASSERT_EQ(Cam().zoom, -10.0f);
  }
  EXPECT_NEAR(maxX - minX, 1400, 1);
  EXPECT_NEAR((maxX + minX) / 2, -691, 1);
  EXPECT_NEAR(maxY - minY, 20, 0.1f);
  EXPECT_NEAR((maxY + minY) / 2, 14857.99f - 100, 0.1f);
  EXPECT_NEAR(LogoRender::State().frame, 64, 0.01f);
}

TEST_F(CameraTest, ZoomKicksAreDampedInCoopUnlessBothAreHeroes) {
  Spawn(20, -1, Vector2());
  struct Case {
    bool coop;
    int me, other;  // -2: the one-argument form
    float kick;
  } cases[] = {
      {false, -2, -2, 2},    {false, 20, 20, 2},   {true, -2, -2, 0.02f},
      {true, 0, 20, 0.02f},  {true, 0, 1, 2},      {true, 0, 99, 0.02f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coop << " " << c.me << " " << c.other);
    GameState::Program().coopPlayerIdx = -1;
    if (c.coop) StartCoop();
    Cam().zoom = -11;
    if (c.me == -2)
      Cam().ZoomBump(2);
    else
      Cam().ZoomBump(2, c.me, c.other);
    EXPECT_NEAR(Cam().zoom, -11 + c.kick, 1e-5f);
  }
}

TEST_F(CameraTest, ShakesGoToTheMainCameraWeakenedByDistance) {
  Run(10);  // the camera rests and publishes its view
  const Vector2 centre = Cam().scroll;
  struct Case {
    bool coop;
    int cIdx, otherIdx;  // -2: the form without characters
    Vector2 offset;
    float quake;
  } cases[] = {
      {false, -2, -2, {0, 0}, 1},
      {false, -2, -2, {600, 0}, 1 - 360000.0f / 4000000.0f},
      {false, -2, -2, {0, 400}, 1 - 160000.0f / 4000000.0f},
      {false, -2, -2, {1200, 0}, 0},  // outside the view
      {true, -2, -2, {0, 0}, 0.1f},
      {true, 0, 1, {0, 0}, 1},
      {true, 0, 30, {0, 0}, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coop << " " << c.offset.X << "," << c.offset.Y);
    GameState::Program().coopPlayerIdx = -1;
    if (c.coop) StartCoop();
    Cam().quake.quake = 0;
    PlayerMgr::State().player[1]->camMgr.quake.quake = 0;
    if (c.cIdx == -2)
      QuakeManager::SetQuake(1, centre + c.offset);
    else
      QuakeManager::SetQuake(1, c.cIdx, c.otherIdx, centre + c.offset);
    EXPECT_NEAR(Cam().quake.quake, c.quake, 1e-4f);
    EXPECT_EQ(PlayerMgr::State().player[1]->camMgr.quake.quake, 0.0f);
  }
  // A weaker shake does not replace a stronger one; shakes fade at 1 per
  // second and move the goal while they last.
  GameState::Program().coopPlayerIdx = -1;
  Cam().quake.quake = 0;
  QuakeManager::SetQuake(0.8f, centre);
  QuakeManager::SetQuake(0.3f, centre);
  EXPECT_FLOAT_EQ(Cam().quake.quake, 0.8f);
  FrameClock::State().frameTime = 0.25f;
  Cam().Update();
  EXPECT_NEAR(Cam().quake.quake, 0.55f, 1e-5f);
  Vector2 before = Cam().scroll;
  Cam().Update();
  EXPECT_NE(Cam().scroll, before);
}

}  // namespace
