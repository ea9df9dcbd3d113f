// Kill rewards, delayed credits, the lost Vesk, the level-up payment, the
// autosave copy and co-op regrouping, on the small character world.
#include <gtest/gtest.h>

#include <vector>

#include "content/LootCodes.h"
#include "map/PlatMgr.h"
#include "player/LevelMgr.h"
#include "services/StorageJobMgr.h"
#include "tests/character/CharFixture.h"
#include "tests/support/Equip.h"

namespace chartest {
namespace {

// Drives the player's Vesk bookkeeping on a small painted world. Kill rewards enter through
// AddVesk, AddBeastKill or a victim's UpdateDeath, wait in the veskAdd slots, and reach
// Player::vesk as PlayerMgr::Update steps the frames. Death moves that Vesk to the killer, known
// by its spawn point, and level-ups spend it at LevelMgr's costs. The last two tests move one
// co-op character to its partner. Player and game state are global, so the table loops set what
// they depend on anew for each row.
constexpr float kFloorY = 1280;
constexpr float kDt = 1.0f / 60.0f;

class PlayerSlotTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    LevelMgr::Init();
    Paint(0, 40, 99, 41, Map::COL_FULL);  // a floor under y 1280
    P(0).Activate(0);
  }
  static Player& P(int i) { return *PlayerMgr::State().player[i]; }

  // The reward is set on the shared soldier kind, so a later call also changes what earlier
  // soldiers are worth. origVec must not be zero, because a zero veskOwnerVec means that nobody
  // holds a lost Vesk.
  Character& Soldier(float x, int vesk = 100) {
    Kind("soldier").vesk = vesk;
    Character& s = Spawn("soldier", Vector2(x, kFloorY));
    s.origVec = s.loc;  // placed by the map
    return s;
  }
  // Whole player frames (the player's update only).
  void Frames(int n) {
    for (int i = 0; i < n; ++i) PlayerMgr::Update();
  }
};

// Each row credits one kill and reads slot 0 without running a frame. The bonuses multiply: 100
// doubled for the lost Vesk is 200, the ring makes it 220 and shrine bonus 7 makes it 242.
TEST_F(PlayerSlotTest, KillRewardTable) {
  struct Case {
    const char* what;
    int vesk;
    bool boss;
    bool holdsLostVesk;
    bool shrineBonus7;
    int playthrough;
    int expected;
    bool veskRing = false;
  } cases[] = {
      {"plain", 100, false, false, false, 0, 100},
      {"the holder of a lost Vesk pays double", 100, false, true, false, 0, 200},
      {"shrine bonus 7", 100, false, false, true, 0, 110},
      {"new game plus 1", 100, false, false, false, 1, 720},  // (100 + 500) x 1.2
      {"new game plus 2 boss", 1000, true, false, false, 2, 100240},  // 71,600 x 1.4
      {"the lost Vesk with the Vesk ring", 100, false, true, false, 0, 220, true},
      {"the lost Vesk with the Vesk ring and shrine bonus 7", 100, false, true, true, 0, 242, true},
  };
  AddLootDef(LootCatalog::CATEGORY_RING, "vesk_ring", Rings::TYPE_RING, Rings::RING_VESK_FIND);
  Character& hero = Hero(Vector2(1000, kFloorY));
  EquippedLoot ring;
  ASSERT_NO_FATAL_FAILURE(equip::Equip(P(0), ring, "vesk_ring"));
  for (const Case& k : cases) {
    Player& p = P(0);
    hero.equipment.ring[0] = k.veskRing ? ring : EquippedLoot{};
    // Emptied slots make the new credit land in slot 0, where the row looks for it.
    p.veskAdd.fill(VeskAdd());
    p.ivrenholdBonus[7] = k.shrineBonus7;
    GameState::State().playthroughCount = k.playthrough;
    Character& victim = Soldier(2000, k.vesk);
    victim.boss = k.boss;
    // Matching the victim's spawn point is all it takes to make it the holder.
    p.veskOwnerVec = k.holdsLostVesk ? victim.origVec : Vector2();
    p.AddVesk(*victim.GetDef(), victim);
    EXPECT_EQ(p.veskAdd[0].count, k.expected) << k.what;
    EXPECT_FLOAT_EQ(p.veskAdd[0].frame, 1.0f) << k.what;
    victim.exists = false;
  }
}

TEST_F(PlayerSlotTest, AKillPaysASecondLaterAndNineKillsShareSlotZero) {
  Hero(Vector2(1000, kFloorY));
  Player& p = P(0);
  Character& s = Soldier(2000, 10);
  PlayerMgr::AddBeastKill(*s.GetDef(), s);
  EXPECT_EQ(p.kills, 1);
  EXPECT_EQ(p.playerBeasts.playerBeast["soldier"].kills, 1);
  // 59 frames are 0.983 s and 61 are 1.017 s. Frame 60 falls right on the second, where float
  // rounding could decide either way, so it is not checked.
  Frames(59);
  EXPECT_EQ(p.vesk, 0) << "nothing before the second is up";
  Frames(2);
  EXPECT_EQ(p.vesk, 10);
  EXPECT_EQ(p.drawVeskAdd, 10);
  EXPECT_FLOAT_EQ(p.drawVeskAddFrame, 3.0f);

  // Nine kills a frame apart: eight slots fill, the ninth joins slot 0 and
  // is paid with it.
  for (int i = 1; i <= 9; ++i) {
    // The same soldier is credited each time and only its kind's worth changes. A credit keeps the
    // amount of its own kill, so slot 0 still holds the first 1 when the 9 joins it.
    Kind("soldier").vesk = i;
    PlayerMgr::AddBeastKill(*s.GetDef(), s);
    // No frame follows the ninth kill, so eight have passed since the first and slot 0 has 52
    // left.
    if (i < 9) Frames(1);
  }
  EXPECT_EQ(p.veskAdd[0].count, 1 + 9);
  int frames = 0;
  while (p.vesk == 10 && frames < 120) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 60 - 8, 1) << "slot 0 pays when its own second ends";
  EXPECT_EQ(p.vesk, 10 + 1 + 9);
  EXPECT_GT(p.veskAdd[1].frame, 0) << "slot 1 started a frame later";
  // Slots 1 to 7 run out one frame apart, so ten frames pay them all: 2 to 8 add up to 35, and 20
  // + 35 = 55.
  Frames(10);
  EXPECT_EQ(p.vesk, 10 + 45);
  EXPECT_EQ(p.drawVeskAdd, 10 + 45) << "the shown figure grows while it is up (3 s)";
}

TEST_F(PlayerSlotTest, ASaveInsideTheDelayKeepsTheCredit) {
  Character& hero = Hero(Vector2(1000, kFloorY));
  Player& p = P(0);
  p.vesk = 50;
  p.dataIdx = 3;
  Character& s = Soldier(2000, 70);
  PlayerMgr::AddBeastKill(*s.GetDef(), s);
  // Ten frames leave the credit about 50 short of its payment, so the save falls inside the delay.
  Frames(10);
  p.WriteCharSave(hero);  // quitting to the title right after the kill
  ASSERT_EQ(StorageJobMgr::State().storageJob.size(), 1u);
  const StorageJob& job = *StorageJobMgr::State().storageJob.front();
  EXPECT_EQ(job.job, StorageJob::JOB_WRITE_CHAR_SAVE);
  EXPECT_EQ(job.dataIdx, 3);
  EXPECT_FLOAT_EQ(StorageJobMgr::State().timeOut, StorageJobMgr::TIME_OUT_MAX);
  const auto* saved = static_cast<const Player*>(job.storagePlayer.get());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->vesk, 120) << "the pending credit counts as paid in the copy";
  for (const VeskAdd& a : saved->veskAdd) EXPECT_EQ(a.count, 0) << "and is not pending there";
  EXPECT_EQ(p.vesk, 50) << "the live player keeps its delay";
  // With the ten frames above this passes the second, and the 70 arrive once: 50 + 70 = 120.
  Frames(60);
  EXPECT_EQ(p.vesk, 120);
}

TEST_F(PlayerSlotTest, DyingTiesTheVeskToTheKillerAndKillingItPaysItBackWithDoubleReward) {
  Character& hero = Hero(Vector2(1000, kFloorY));
  Player& p = P(0);
  p.vesk = 300;
  Character& killer = Soldier(1100, 40);
  hero.lastHitBy = killer.ID;
  hero.hp = 0;
  hero.update.UpdateDeath();
  // The Vesk changes hands when dyingFrame passes createVeskStatueFrame. Starting 0.01 s short and
  // stepping 0.02 s crosses that mark in one call.
  hero.dyingFrame = p.createVeskStatueFrame - 0.01f;
  hero.update.UpdateDying(0.02f);
  ASSERT_EQ(p.veskTiedUp, 300);
  ASSERT_EQ(p.vesk, 0);
  EXPECT_TRUE(PlayerMgr::IsVeskCharacter(killer));
  EXPECT_EQ(p.lastVeskLoc, killer.origVec) << "the holder tells the HUD where it is";

  killer.lastHitBy = hero.ID;
  killer.state = Character::STATE_GROUND;
  killer.hp = 0;
  // This one call releases the tied-up Vesk, clears the owner and credits the kill. The doubling
  // depends on the owner, so the reward has to be worked out before the owner is cleared.
  killer.update.UpdateDeath();
  EXPECT_EQ(p.veskTiedUp, 0);
  EXPECT_EQ(p.veskOwnerVec, Vector2());
  EXPECT_FALSE(PlayerMgr::IsVeskCharacter(killer));
  Frames(61);
  EXPECT_EQ(p.vesk, 300 + 2 * 40);
}

TEST_F(PlayerSlotTest, LevelUpPaysAtTheTwoSecondCrossingOnlyWhatTheVeskCovers) {
  EXPECT_EQ(LevelMgr::GetLevelVeskDifference(5, 5), 0);
  EXPECT_EQ(LevelMgr::GetLevelVeskDifference(1, 4), 500 + 520 + 560);
  EXPECT_EQ(LevelMgr::GetLevelVeskDifference(4, 1), 0);

  struct Case {
    const char* what;
    int vesk;
    int vesk_after_purchase;  // what is left when the clock lands
    int level, left;
  } cases[] = {
      {"three levels", 2000, 2000, 4, 2000 - 1580},
      {"Vesk spent in between: two levels", 2000, 1100, 3, 1100 - 1020},
      {"nothing left: no level, Vesk not below 0", 2000, 100, 1, 100},
  };
  AddLootDef(LootCatalog::CATEGORY_MATERIALS, "black_pearl", 0, Materials::FLAGS_BLACK_PEARL);
  Hero(Vector2(1000, kFloorY));
  for (const Case& k : cases) {
    Player& p = P(0);
    p.playerInv.Reset();
    p.stats.level = 1;
    p.vesk = k.vesk;
    p.levelupCount = 3;
    p.levelupFrame = 3.0f;
    int frames = 0;
    // The clock falls 1.5 / 60 = 0.025 a frame, so the loop stops near 2.025, one step before the
    // crossing. The two frames run afterwards cross it even if rounding shifts the stop by a
    // frame.
    while (p.levelupFrame > 2.0f + 1.5f * kDt) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(p.stats.level, 1) << k.what << ": nothing before the crossing";
    // What can be paid is judged at the crossing, not when the levels were chosen: 1100 covers 500
    // + 520 and leaves 80, too little for the third level's 560.
    p.vesk = k.vesk_after_purchase;
    Frames(2);
    EXPECT_EQ(p.stats.level, k.level) << k.what;
    EXPECT_EQ(p.vesk, k.left) << k.what;
    // The whole request is dropped, even when only part of it or none could be paid.
    EXPECT_EQ(p.levelupCount, 0) << k.what;
    EXPECT_EQ(p.playerInv.GetBlackPearlCount(), k.level - 1) << k.what << ": a pearl per level bought";
    EXPECT_NEAR(frames, 40, 1) << "the clock runs at 1.5 per second";
  }
}

// The levels up to the target come off the Vesk, then the step after the target is priced. From
// level 1 to 4, 2000 leaves 420, and the next cost of 600 is shown although it cannot be paid.
TEST_F(PlayerSlotTest, LevelUpPreviewShowsTheNextLevelsCostAndTheVeskLeft) {
  struct Case {
    const char* what;
    int level, vesk, target;
    int64_t left, next;
  } cases[] = {
      {"nothing chosen yet", 1, 2000, 1, 2000, 500},
      {"two levels chosen", 1, 2000, 3, 2000 - 1020, 560},
      {"the next level costs more than is left", 1, 2000, 4, 2000 - 1580, 600},
      {"from a higher level", 5, 1000, 6, 1000 - 640, 700},
  };
  for (const Case& k : cases) {
    PlayerStats st;
    st.level = k.level;
    const PlayerStats::LevelUpCosts c = st.GetLevelUpCosts(k.vesk, k.target);
    EXPECT_EQ(c.left, k.left) << k.what;
    EXPECT_EQ(c.next, k.next) << k.what;
  }
}

TEST_F(PlayerSlotTest, CoopPartnersRegroupFromFiveHundredUnitsApart) {
  GameState::Program().coopPlayerIdx = 1;
  P(1).Activate(1);
  struct Case {
    float apart;
    int areaB;
    bool moved;
  } cases[] = {{499, 0, false}, {500, 0, true}, {100, 3, true}};
  for (const Case& k : cases) {
    Area(0, 0, 99, 41, 0);
    Character& a = Hero(Vector2(1000, kFloorY));
    Character& b = Spawn("hero", Vector2(1000 + k.apart, kFloorY), 1, Character::TEAM_GOOD_GUYS);
    b.state = Character::STATE_GROUND;
    // Columns are 64 units wide: at 100 apart, 1100 / 64 gives column 17, while the closing player
    // at 1000 stands in column 15 and stays in area 0.
    Area(static_cast<int>((1000 + k.apart) / 64), 0, 99, 41, k.areaB);
    PlayerMgr::CloseCoopPlayers(0);
    EXPECT_EQ(a.loc == b.loc, k.moved) << k.apart << " apart, area " << k.areaB;
    if (k.moved) {
      EXPECT_EQ(a.loc, Vector2(1000 + k.apart, kFloorY)) << "the closing player goes to its partner";
    }
    a.exists = b.exists = false;
  }

  // Both inside a shrine: left where they are.
  Area(0, 0, 99, 41, Map::LAYER_IVRENHOLD);
  Character& a = Hero(Vector2(1000, kFloorY));
  // At 2000 units apart the distance alone would regroup them, so only the shrine layer keeps them
  // in place.
  Character& b = Spawn("hero", Vector2(3000, kFloorY), 1, Character::TEAM_GOOD_GUYS);
  PlayerMgr::CloseCoopPlayers(0);
  EXPECT_NE(a.loc, b.loc);
}

// Calls the move directly, so neither distance nor area is weighed. The second move must also take
// away the upside-down buff that the first one gave.
TEST_F(PlayerSlotTest, RegroupingOntoALadderOrUpsideDownCarriesThatAlong) {
  Character& x = Hero(Vector2(1000, kFloorY));
  Character& target = Spawn("hero", Vector2(3000, kFloorY - 200), 1, Character::TEAM_GOOD_GUYS);
  target.state = Character::STATE_AIR;
  target.face = Character::FACE_LEFT;
  target.buffs.SetBuff(CharBuffs::CHAR_BUFF_UPSIDE_DOWN, 30);
  PlayerMgr::MoveCoopCharToMainChar(&x, &target);
  EXPECT_EQ(x.loc, target.loc);
  EXPECT_EQ(x.state, Character::STATE_AIR);
  EXPECT_EQ(x.anim.animName, "fly");
  EXPECT_TRUE(x.buffs.IsUpsideDown());

  target.buffs.Reset();
  target.state = Character::STATE_GROUND;
  target.anim.SetAnimation("ladderup");
  PlayerMgr::MoveCoopCharToMainChar(&x, &target);
  EXPECT_FALSE(x.buffs.IsUpsideDown());
  EXPECT_EQ(x.face, Character::FACE_LEFT);
  EXPECT_EQ(x.traj, Vector2());
}

}  // namespace
}  // namespace chartest
