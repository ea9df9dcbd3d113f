// The swept move: sub-steps and walls, the push out of walls, one-way
// floors and drop-through, landings with fall damage, ledge and ladder
// grabs, head bumps, wall cling.
#include <algorithm>
#include <cmath>

#include "base/GameState.h"
#include "content/LootCodes.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/TravelLevels.h"
#include "map/MapMgr.h"
#include "online/SteamServiceMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

// A floor along row 40: its top is y 1280.
constexpr float kFloorY = 1280;

class MoveTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    Paint(0, 40, 99, 41, Map::COL_FULL);
  }
  // A character of `kind` in the air at `at`, moving with `traj`.
  Character& Airborne(const std::string& kind, Vector2 at, Vector2 traj, int player = -1) {
    Character& c = Spawn(kind, at, player, player > -1 ? 0 : 1);
    c.state = Character::STATE_AIR;
    c.traj = traj;
    c.update.lastGroundedLoc = at;
    return c;
  }
  static void Move(Character& c, Vector2 d) { c.update.movement.Move(c.loc, d); }
};

TEST_F(MoveTest, SubStepsAndAWallMetInTheSecond) {
  EXPECT_EQ(CharMovement::SubSteps(16), 1);
  EXPECT_EQ(CharMovement::SubSteps(-16.5f), 2);
  EXPECT_EQ(CharMovement::SubSteps(40), 3);
  EXPECT_EQ(CharMovement::SubSteps(std::nanf("")), 1);

  Paint(20, 30, 20, 39, Map::COL_FULL);  // a wall from x 1280
  Character& c = Spawn("soldier", Vector2(1240, kFloorY));
  c.state = Character::STATE_GROUND;
  c.traj.X = 2400;
  Move(c, Vector2(40, 0));
  EXPECT_NEAR(c.loc.X, 1240 + 40.0f / 3, 1e-3f) << "stopped at the end of the first sub-step";
  EXPECT_EQ(c.traj.X, 0);
  EXPECT_EQ(c.loc.Y, kFloorY);
}

TEST_F(MoveTest, WallPushOutOnlyWhileEmbedded) {
  Paint(20, 30, 20, 39, Map::COL_FULL);
  struct Case {
    const char* what;
    float x;
    float traj;
    float after;
  } cases[] = {
      {"free, standing", 1000, 0, 0},
      {"free, walking", 1000, 200, 200},
      {"embedded on the right, standing", 1265, 0, -300},
      {"embedded on the right, pushing in", 1265, 200, 0},
      {"embedded on the left", 1360, 0, 300},
  };
  for (const Case& k : cases) {
    Character& c = Spawn("soldier", Vector2(k.x, kFloorY));
    c.state = Character::STATE_GROUND;
    c.traj.X = k.traj;
    Move(c, Vector2(0, 0));
    EXPECT_EQ(c.traj.X, k.after) << k.what;
    c.exists = false;
  }
}

TEST_F(MoveTest, OneWayFloorsHoldFallersUnlessTheyDropThrough) {
  Paint(10, 30, 19, 30, Map::COL_LEDGE);  // a ledge at y 960 over x 640..1279
  Paint(30, 30, 39, 30, Map::COL_FULL);   // a full floor at y 960 over x 1920..2559
  // Falling onto a floor from above, or dropping from standing on it (the
  // feet then lie in the floor's cell).
  struct Case {
    const char* what;
    const char* kind;
    float x, y;
    float dropFrame;
    bool lands;
  } cases[] = {
      {"ledge", "hero", 800, 950, 0, true},
      {"dropping through the ledge stood on", "hero", 800, 960, 0.25f, false},
      {"standing on the ledge, no drop", "hero", 800, 960, 0, true},
      {"full cell while dropping through", "hero", 2000, 950, 0.25f, true},
      {"a monster lands too", "soldier", 800, 950, 0, true},
      {"a monster drops through", "soldier", 800, 960, 0.25f, false},
  };
  for (const Case& k : cases) {
    Character& c = Airborne(k.kind, Vector2(k.x, k.y), Vector2(0, 600));
    c.update.dropFrame = k.dropFrame;
    Move(c, Vector2(0, 20));
    if (k.lands) {
      EXPECT_EQ(c.state, Character::STATE_GROUND) << k.what;
      EXPECT_EQ(c.loc.Y, 960) << k.what;
      EXPECT_EQ(c.anim.animName, "land") << k.what;
    } else {
      EXPECT_EQ(c.state, Character::STATE_AIR) << k.what;
      EXPECT_EQ(c.loc.Y, k.y + 20) << k.what;
    }
    c.exists = false;
  }
}

TEST_F(MoveTest, FallDamageTable) {
  Paint(50, 40, 59, 40, Map::COL_LEDGE);   // a ledge floor under x 3200..3839
  Paint(50, 41, 59, 41, Map::COL_NONE);
  Paint(60, 40, 69, 40, Map::COL_SPIKES);  // spikes under x 3840..4479
  struct Case {
    const char* what;
    float height;
    float x;
    float hp;
    const char* anim;
    int state;
    float rumble;
  } cases[] = {
      {"720 px: not yet pain", 720, 1000, 100, "land", Character::STATE_GROUND, 0},
      {"721 px: a quarter", 721, 1000, 75, "hardland", Character::STATE_GROUND, 0.25f},
      {"1080 px: still a quarter", 1080, 1000, 75, "hardland", Character::STATE_GROUND, 0.25f},
      {"1081 px: half", 1081, 1000, 51, "heavyland", Character::STATE_GROUND, 0.5f},
      {"1439 px: half", 1439, 1000, 51, "heavyland", Character::STATE_GROUND, 0.5f},
      {"1440 px on a full cell: dead", 1440, 1000, 0, "hitlanddie", Character::STATE_GROUND, 1},
      {"1440 px on a ledge: hurt, falls on", 1440, 3300, 51, "jstagger", Character::STATE_AIR, 1},
      {"a short drop onto spikes: dead", 100, 3900, 0, "hitlanddie", Character::STATE_GROUND, 1},
  };
  for (const Case& k : cases) {
    Character& c = Airborne("hero", Vector2(k.x, kFloorY - 10), Vector2(0, 900), 0);
    c.update.lastGroundedLoc.Y = kFloorY - k.height;
    PlayerMgr::State().player[0]->hitVibration = 0;
    Move(c, Vector2(0, 20));
    EXPECT_FLOAT_EQ(c.hp, k.hp) << k.what;
    EXPECT_EQ(c.anim.animName, k.anim) << k.what;
    EXPECT_EQ(c.state, k.state) << k.what;
    EXPECT_FLOAT_EQ(PlayerMgr::State().player[0]->hitVibration, k.rumble) << k.what;
    if (k.state == Character::STATE_AIR) {
      EXPECT_EQ(c.traj, Vector2(0, 800)) << k.what;
      EXPECT_FLOAT_EQ(c.update.dropFrame, 0.5f) << k.what;
      EXPECT_FLOAT_EQ(c.update.lastGroundedLoc.Y, kFloorY - k.height + 900) << k.what;
    }
    c.exists = false;
    PlayerMgr::State().player[0]->charIdx = -1;
  }
}

TEST_F(MoveTest, MonstersDieFromFallsBeyond1440) {
  struct Case {
    float height;
    const char* anim;
    float hp;
  } cases[] = {{1440, "land", 100}, {1441, "hitlanddie", 0}};
  for (const Case& k : cases) {
    Character& c = Airborne("soldier", Vector2(1000, kFloorY - 10), Vector2(0, 900));
    c.update.lastGroundedLoc.Y = kFloorY - k.height;
    Move(c, Vector2(0, 20));
    EXPECT_EQ(c.anim.animName, k.anim) << k.height;
    EXPECT_EQ(c.hp, k.hp) << k.height;
    EXPECT_EQ(c.state, Character::STATE_GROUND);
    c.exists = false;
  }
}

TEST_F(MoveTest, LandingAnimations) {
  struct Case {
    const char* from;
    float trajX;
    const char* to;
    int state;
    bool keepsSwipes;
  } cases[] = {
      {"jmid", 300, "hitland", Character::STATE_GROUND, false},
      {"fstrong", 0, "fstrongland", Character::STATE_GROUND, true},
      {"blockfly", 0, "blockland", Character::STATE_GROUND, false},
      {"spinatk", 1100, "spinatk", Character::STATE_AIR, true},      // 1500: bounces
      {"spinatk", 1101, "spinatkland", Character::STATE_GROUND, true},  // 1501: lands
      {"fly", 0, "land", Character::STATE_GROUND, false},
  };
  for (const Case& k : cases) {
    Character& c = Airborne("hero", Vector2(1000, kFloorY - 10), Vector2(k.trajX, 500));
    c.face = Character::FACE_RIGHT;
    c.equipment.active = false;  // the names as they are
    c.anim.SetAnimation(k.from, true, false);
    ASSERT_EQ(c.anim.animName, k.from);
    c.update.hitSwipeCount = 3;
    Move(c, Vector2(0, 20));
    EXPECT_EQ(c.anim.animName, k.to) << k.from << " " << k.trajX;
    EXPECT_EQ(c.state, k.state) << k.from << " " << k.trajX;
    if (k.keepsSwipes) {
      EXPECT_EQ(c.update.hitSwipeCount, 3) << k.from;
    }
    if (std::string(k.from) == "jmid") {
      EXPECT_EQ(c.traj.X, 150);
    }
    if (k.state == Character::STATE_AIR) {
      EXPECT_EQ(c.traj.Y, -600);
    }
    c.exists = false;
  }
}

TEST_F(MoveTest, LedgeGrabsAreForNpcKindsOnly) {
  // A block whose top is a grab edge: column 20, rows 30..39 (top y 960).
  Paint(20, 30, 20, 39, Map::COL_FULL);
  struct Case {
    const char* kind;
    float trajY;
    const char* anim;
  } cases[] = {{"hero", -300, "ledgeup"}, {"hero", 300, "ledge"}, {"soldier", -300, "fly"}};
  for (const Case& k : cases) {
    // Feet 118 px below the edge after the step (the grab needs 110..126),
    // 25 px right of the wall's right side, facing it with run held.
    const float y = k.trajY > 0 ? 1066.0f : 1090.0f;
    Character& c = Airborne(k.kind, Vector2(21 * 64 + 25, y), Vector2(0, k.trajY));
    c.face = Character::FACE_LEFT;
    c.keys.keyLeftRun = true;
    Move(c, Vector2(0, k.trajY > 0 ? 12.0f : -12.0f));
    EXPECT_EQ(c.anim.animName, k.anim) << k.kind << " " << k.trajY;
    if (std::string(k.kind) == "hero") {
      EXPECT_EQ(c.state, Character::STATE_GROUND);
      EXPECT_EQ(c.loc, Vector2(20 * 64 + 32, 960));
    } else {
      EXPECT_EQ(c.state, Character::STATE_AIR);
    }
    c.exists = false;
  }
}

TEST_F(MoveTest, TakingALadderAlignsToTheRungs) {
  Paint(10, 20, 10, 38, Map::COL_LADDER_RIGHT);  // rows 20..38, floor below at 40
  for (float startY : {1000.0f, 1030.0f}) {
    Character& c = Airborne("hero", Vector2(10 * 64 + 30, startY), Vector2(0, 200));
    c.keys.keyUp = true;
    Move(c, Vector2(0, 4));
    ASSERT_EQ(c.anim.animName, "ladder") << startY;
    EXPECT_EQ(c.loc.X, 11 * 64);
    EXPECT_EQ(c.face, Character::FACE_RIGHT);
    EXPECT_EQ(c.traj, Vector2());
    // The ladder's bottom (y 1248) lies a whole number of 64 px rungs below.
    EXPECT_EQ(static_cast<int>(1248 - c.loc.Y) % 64, 0) << startY;
    c.exists = false;
  }
  // Near the top (two rows above not a ladder) and for monsters: no grab.
  Character& top = Airborne("hero", Vector2(10 * 64 + 30, 20 * 32 + 40), Vector2(0, 200));
  top.keys.keyUp = true;
  Move(top, Vector2(0, 4));
  EXPECT_NE(top.anim.animName, "ladder");
  Character& m = Airborne("soldier", Vector2(10 * 64 + 30, 1000), Vector2(0, 200));
  m.keys.keyUp = true;
  Move(m, Vector2(0, 4));
  EXPECT_NE(m.anim.animName, "ladder");
}

TEST_F(MoveTest, ClimbingOnOffAndAlongALadder) {
  Paint(40, 20, 40, 39, Map::COL_LADDER_RIGHT);  // rows 20..39, rail on the right
  Paint(41, 20, 55, 21, Map::COL_FULL);          // a shelf beside its top
  const float dt = 1.0f / 60;

  // Up over the ladder from the ground: face the rail, slide to the column
  // centre + 5 at 500 px/s, then step 40 px onto it.
  Character& c = Spawn("hero", Vector2(40 * 64 + 10, kFloorY), 0, 0);
  c.state = Character::STATE_GROUND;
  c.face = Character::FACE_LEFT;
  c.keys.keyUp = true;
  int frames = 0;
  while (c.anim.animName != "ladderon" && frames < 20) {
    ASSERT_TRUE(c.update.movement.UpdateLadderEntry(dt));
    ++frames;
  }
  EXPECT_EQ(frames, 4);  // 27 px at 8.33 px a frame
  EXPECT_EQ(c.face, Character::FACE_RIGHT);
  EXPECT_FLOAT_EQ(c.loc.X, 40 * 64 + 32 + 5 + 40);

  // Down from the shelf above the ladder's top: face it, slide, then hang
  // on it facing the other way.
  c.anim.SetAnimation("idle");
  c.loc = Vector2(41 * 64 + 10, 20 * 32);
  c.keys.keyUp = false;
  c.keys.keyDown = true;
  while (c.anim.animName != "ladderupon" && frames < 40) {
    ASSERT_TRUE(c.update.movement.UpdateLadderEntry(dt));
    ++frames;
  }
  EXPECT_EQ(c.state, Character::STATE_AIR);
  EXPECT_FLOAT_EQ(c.loc.X, 41 * 64 + 32 - 5 - 25);
  EXPECT_EQ(c.face, Character::FACE_RIGHT);

  // On the ladder: jump away from the rail; at the bottom, down steps off.
  c.anim.SetAnimation("ladder");
  c.loc = Vector2(41 * 64, 1000);
  c.keys.Clear();
  c.keys.keyJump = true;
  c.update.movement.UpdateLadder();
  EXPECT_EQ(c.anim.animName, "fly");
  EXPECT_EQ(c.loc.X, 41 * 64 - 50);
  EXPECT_FLOAT_EQ(c.update.noladderFrame, 0.5f);
  c.anim.SetAnimation("ladder");
  c.loc = Vector2(41 * 64, kFloorY);
  c.keys.Clear();
  c.keys.keyDown = true;
  c.update.movement.UpdateLadder();
  EXPECT_EQ(c.anim.animName, "ladderoff");
  EXPECT_EQ(c.state, Character::STATE_GROUND);
  // Not over a ladder, nothing starts.
  c.anim.SetAnimation("idle");
  c.loc = Vector2(600, kFloorY);
  EXPECT_FALSE(c.update.movement.UpdateLadderEntry(dt));
}

TEST_F(MoveTest, EveryCharacterBumpsItsHead) {
  Paint(10, 25, 12, 25, Map::COL_FULL);  // a ceiling, bottom y 832
  for (const char* kind : {"hero", "soldier"}) {
    Character& c = Airborne(kind, Vector2(700, 925), Vector2(0, -600));
    Move(c, Vector2(0, -10));
    EXPECT_EQ(c.loc.Y, 915) << kind;
    Move(c, Vector2(0, -10));
    EXPECT_EQ(c.loc.Y, 915) << kind << ": the head at y 825 would be in the ceiling";
    c.exists = false;
  }
}

TEST_F(MoveTest, WallClingResetsTheFallHeight) {
  Paint(30, 0, 30, 39, Map::COL_FULL);  // a tall wall from x 1920
  Character& c = Airborne("hero", Vector2(1920 - 25, 1000), Vector2(300, 100), 0);
  PlayerMgr::State().player[0]->runes[Rings::RUNE_WALL_JUMP] = true;
  c.face = Character::FACE_RIGHT;
  c.update.lastGroundedLoc.Y = -1000;  // a 2000 px fall so far
  ASSERT_EQ(c.anim.animName, "fly");
  Move(c, Vector2(10, 5));
  EXPECT_EQ(c.anim.animName, "wall");
  EXPECT_EQ(c.loc.X, 29 * 64 + 44);
  EXPECT_EQ(c.update.lastGroundedLoc, c.loc);
  // Dropping from the wall to the floor 275 px below is a plain landing.
  c.anim.SetAnimation("fly");
  c.traj = Vector2(0, 600);
  for (int i = 0; i < 30 && c.state == Character::STATE_AIR; ++i) Move(c, Vector2(0, 10));
  EXPECT_EQ(c.anim.animName, "land");
  EXPECT_EQ(c.hp, 100);

  // Without the rune there is no cling.
  PlayerMgr::State().player[0]->runes[Rings::RUNE_WALL_JUMP] = false;
  c.state = Character::STATE_AIR;
  c.loc = Vector2(1920 - 25, 1000);
  c.anim.SetAnimation("fly");
  Move(c, Vector2(10, 5));
  EXPECT_EQ(c.anim.animName, "fly");
}

TEST_F(MoveTest, WalkingUpARiseFollowsTheSlope) {
  // Floor at row 40; a rise in (20, 39) climbing to a step at row 39.
  Paint(20, 39, 20, 39, Map::COL_RISE);
  Paint(21, 39, 30, 39, Map::COL_FULL);
  Character& c = Spawn("soldier", Vector2(19 * 64 + 40, kFloorY));
  c.state = Character::STATE_GROUND;
  for (int i = 0; i < 8; ++i) Move(c, Vector2(8, 0));
  // x 1320: 40 px into the rise cell, the surface 1248 + 32 - 20.
  EXPECT_FLOAT_EQ(c.loc.X, 19 * 64 + 104);
  EXPECT_NEAR(c.loc.Y, 1248 + 32 - 40.0f / 64 * 32, 0.01f);
  for (int i = 0; i < 6; ++i) Move(c, Vector2(8, 0));
  EXPECT_FLOAT_EQ(c.loc.Y, 1248) << "on top of the step";
}

TEST_F(MoveTest, TheMainPlayerRecordsEachZoneItEnters) {
  // Two zones side by side: marker 40 over x 0..1000, marker 43 over x 1000..2000.
  TriggerMgr::State().area[0] = ::Area{Vector2(500, 1200), Vector2(1, 1), Vector2(500, 200), 40};
  TriggerMgr::State().area[1] = ::Area{Vector2(1500, 1200), Vector2(1, 1), Vector2(500, 200), 43};
  TriggerMgr::State().areaCount = 2;
  SteamServiceMgr::Program().newArea = false;
  Player& p = *PlayerMgr::State().player[0];
  Character& hero = Hero(Vector2(900, kFloorY));

  Move(hero, Vector2(10, 0));
  EXPECT_EQ(p.zoneEnter, 40);
  EXPECT_TRUE(p.zoneEnterFirstTime);
  EXPECT_TRUE(p.GetFlag("zone_ent_40"));
  EXPECT_FLOAT_EQ(p.zoneEnterFrame, 3);
  EXPECT_TRUE(SteamServiceMgr::Program().newArea);

  // Walking on inside the zone records nothing new.
  p.zoneEnterFrame = 1;
  SteamServiceMgr::Program().newArea = false;
  Move(hero, Vector2(10, 0));
  EXPECT_FLOAT_EQ(p.zoneEnterFrame, 1);
  EXPECT_FALSE(SteamServiceMgr::Program().newArea);

  // Into the next zone and back: the return is not a first visit.
  for (int i = 0; i < 20; ++i) Move(hero, Vector2(10, 0));
  EXPECT_EQ(p.zoneEnter, 43);
  for (int i = 0; i < 20; ++i) Move(hero, Vector2(-10, 0));
  EXPECT_EQ(p.zoneEnter, 40);
  EXPECT_FALSE(p.zoneEnterFirstTime);
  EXPECT_EQ(std::count(p.flags.begin(), p.flags.end(), "zone_ent_40"), 1);

  // Out of every zone: the last one stays recorded.
  hero.loc.X = 2100;
  Move(hero, Vector2(10, 0));
  EXPECT_EQ(p.zoneEnter, 40);

  // A monster or the co-op partner records nothing.
  GameState::Program().coopPlayerIdx = 1;
  PlayerMgr::State().player[1]->active = true;
  Character& partner = Spawn("hero", Vector2(1400, kFloorY), 1, Character::TEAM_GOOD_GUYS);
  partner.state = Character::STATE_GROUND;
  Character& m = Spawn("soldier", Vector2(1400, kFloorY));
  m.state = Character::STATE_GROUND;
  Move(partner, Vector2(10, 0));
  Move(m, Vector2(10, 0));
  EXPECT_EQ(PlayerMgr::State().player[1]->zoneEnter, -1);
  EXPECT_EQ(p.zoneEnter, 40);
}

// A dying partner rises where the main character reaches the well, and
// where either player carries it into a shrine.
TEST_F(MoveTest, DyingPartnersAreRescuedAtTheWellAndAtShrines) {
  constexpr float kPartnerX = 3000;
  constexpr float kDt = 1.0f / 60;

  struct Case {
    const char* what;
    int area;             // the area east of x 1024
    bool shrine;          // a shrine spans it
    int mover;            // who steps in: 0 main, 1 partner (the other one is dying)
    float dying;          // seconds the other has been dying, on its own clock
    bool partnerTalking;  // the co-op player's talk box is open
    bool rescued;
  } cases[] = {
      {"the well", Map::LAYER_WELL, false, 0, 0.5f, false, true},
      {"the well, the partner talking", Map::LAYER_WELL, false, 0, 0.5f, true, false},
      {"the well, entered by the partner", Map::LAYER_WELL, false, 1, 0.5f, false, false},
      {"a shrine, dying over a second", Map::LAYER_IVRENHOLD, true, 0, 1.1f, false, true},
      {"a shrine, carried in by the partner", Map::LAYER_IVRENHOLD, true, 1, 1.1f, false, true},
      {"a shrine, dying under a second", Map::LAYER_IVRENHOLD, true, 0, 0.9f, false, false},
      {"a shrine, just fallen", Map::LAYER_IVRENHOLD, true, 0, 0, false, false},
      {"shrine ground outside any shrine", Map::LAYER_IVRENHOLD, false, 0, 1.1f, false, false},
  };
  for (const Case& k : cases) {
    World::Reset();  // a world of its own, set up again
    SetUp();
    CharDef& def = CharDefMgr::State().charDefList[static_cast<size_t>(Kind("hero").defIdx)];
    int slot = 0;
    while (slot < CharDef::ANIM_MAX && def.animation[static_cast<size_t>(slot)]) ++slot;
    AddAnim(def, slot, "rescuedgetup", {{4}, {4}});
    GameState::Program().coopPlayerIdx = 1;
    Player& mainP = *PlayerMgr::State().player[0];
    Player& coopP = *PlayerMgr::State().player[1];
    coopP.active = true;
    coopP.playerInv.active = true;
    coopP.dialog.active = k.partnerTalking;
    Area(16, 0, 99, 41, k.area);
    Seg marker;
    marker.loc = Vector2(1200, kFloorY);
    if (k.shrine) {
      IvrenholdMgr& shrines = MapMgr::Shrines();
      shrines.ivrenholds[0] = Ivrenhold::FromSegment(marker, 0, k.area);
      Ivrenhold& s = *shrines.ivrenholds[0];
      s.left = 16, s.right = 40, s.top = 30, s.bottom = 40;
    }
    mainP.camMgr.zoom = -7;
    // The screen frames the step (the screen's edges hold players back).
    ScrollManager::State().scroll = Vector2(1010, 1200);
    ScrollManager::UpdateCannedValues();
    Character& hero = Hero(Vector2(1010, kFloorY));
    Character& partner = Spawn("hero", Vector2(k.mover == 0 ? kPartnerX : 1010, kFloorY), 1, Character::TEAM_GOOD_GUYS);
    Character& mover = k.mover == 0 ? hero : partner;
    Character& lying = k.mover == 0 ? partner : hero;
    if (k.mover == 1) hero.loc.X = kPartnerX;
    mover.state = lying.state = Character::STATE_GROUND;
    // The other one falls and lies dying for the case's time.
    lying.hp = 0;
    for (int f = 0; f < 60 && lying.dyingFrame <= 0; ++f) lying.update.Update(kDt);
    ASSERT_GT(lying.dyingFrame, 0) << k.what << ": never started dying";
    const float fell = lying.dyingFrame;
    for (int f = 0; f < 600 && lying.dyingFrame < fell + k.dying; ++f) lying.update.Update(kDt);
    ASSERT_GE(lying.dyingFrame, fell + k.dying) << k.what << ": the dying clock stopped";
    ASSERT_LT(lying.dyingFrame, fell + k.dying + 2 * kDt) << k.what;
    const Vector2 lyingAt = lying.loc;

    Move(mover, Vector2(30, 0));
    EXPECT_EQ(lying.dyingFrame <= 0, k.rescued) << k.what;
    if (!k.rescued) {
      EXPECT_EQ(lying.loc, lyingAt) << k.what;
      continue;
    }
    EXPECT_EQ(lying.loc, Vector2(mover.loc.X, kFloorY)) << k.what;
    EXPECT_EQ(lying.anim.animName, "rescuedgetup") << k.what;
    EXPECT_GT(lying.hp, 0) << k.what;
    const Player& rescuer = k.mover == 0 ? mainP : coopP;
    const Player& risen = k.mover == 0 ? coopP : mainP;
    EXPECT_EQ(risen.camMgr.zoom, rescuer.camMgr.zoom) << k.what;
    const bool well = k.area == Map::LAYER_WELL;
    if (well) {
      EXPECT_LT(hero.loc.X, 1024.0f) << k.what << ": the main character is held back";
    }
    EXPECT_EQ(coopP.dialog.active, well) << k.what << ": only the well asks the way home";
    EXPECT_EQ(coopP.playerInv.active, !well) << k.what;
    if (well) {
      EXPECT_EQ(coopP.dialog.menuMgr.curLev, DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE) << k.what;
      EXPECT_EQ(coopP.dialog.menuMgr.LevelAs<BellTravelYouSure>(DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE).type,
                BellTravelYouSure::TYPE_COOP_END_BELL)
          << k.what;
    }
  }
  GameState::Program().coopPlayerIdx = -1;
}

}  // namespace
}  // namespace chartest
