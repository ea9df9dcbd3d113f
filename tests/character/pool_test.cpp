// The character pool: filling it, the main player's slot, unknown kinds,
// spawn state by kind, boss children, the aggro chain.
#include "player/PlayerMgr.h"
#include "shell/Game1.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

using PoolTest = CharTest;

// The hero holds slot 0 and player 0's charIdx points at it, so the soldiers fill 1 to MAX_CHARS -
// 1. The test then frees slots one at a time to tell a full pool from a reserved slot.
TEST_F(PoolTest, FullPoolRefusesAndTheMainPlayersSlotIsNeverReused) {
  Character& hero = Hero(Vector2(500, 500));
  ASSERT_EQ(hero.ID, 0);
  ASSERT_EQ(PlayerMgr::State().player[0]->charIdx, 0);
  // Landing on exactly index i shows that a spawn takes the lowest free slot, and it leaves no
  // hole that could satisfy the spawns expected to fail below.
  for (int i = 1; i < CharMgr::MAX_CHARS; ++i)
    ASSERT_EQ(CharMgr::AddCharacter("soldier", Vector2(100, 100), 0, -1, 1), i);
  EXPECT_EQ(CharMgr::State().maxChars, CharMgr::MAX_CHARS);

  // Full: refused, nothing changes.
  CharMgr::State().character[7].loc = Vector2(1, 2);
  // Slot 7 was marked with (1, 2) beforehand; a refused spawn that still wrote into the pool there
  // would leave (9, 9).
  EXPECT_EQ(CharMgr::AddCharacter("soldier", Vector2(9, 9), 0, -1, 1), -1);
  EXPECT_EQ(CharMgr::State().character[7].loc, Vector2(1, 2));

  // The main character leaves its slot: the slot stays reserved.
  hero.exists = false;
  // Slot 0 is now the one slot without a living character, yet the answer is still -1. Without a
  // hero bound to it, slot 0 goes to the first spawn, as the next test shows, so the refusal comes
  // from the binding and not from the index.
  EXPECT_EQ(CharMgr::AddCharacter("soldier", Vector2(9, 9), 0, -1, 1), -1);
  EXPECT_FALSE(CharMgr::State().character[0].exists);
  // Freeing an ordinary slot proves that the pool can hand out slots again, and that the search
  // passes over the empty slot 0 to reach 5.
  CharMgr::State().character[5].exists = false;
  EXPECT_EQ(CharMgr::AddCharacter("soldier", Vector2(9, 9), 0, -1, 1), 5);
  EXPECT_FALSE(CharMgr::State().character[0].exists);
}

// The pool is checked after each kind, so a refused spawn that had already claimed slot 0 or
// raised maxChars would be reported with the kind that did it.
TEST_F(PoolTest, UnknownOrUnusableKindTakesNoSlot) {
  for (const char* kind : {"nosuch", "lost", ""}) {
    EXPECT_EQ(CharMgr::AddCharacter(kind, Vector2(10, 10), 1, -1, 1), -1) << kind;
    EXPECT_FALSE(CharMgr::State().character[0].exists) << kind;
    EXPECT_EQ(CharMgr::State().maxChars, 0) << kind;
  }
  // A spawner that writes onto the answer would have found slot 0 free; the
  // next real spawn still gets it.
  EXPECT_EQ(CharMgr::AddCharacter("soldier", Vector2(10, 10), 1, -1, 1), 0);
}

// This overload takes the kind, place and facing from the map record, and its second argument
// becomes mapIdx. The test sets no team or player on the record, so the bad-guy team and player
// index -1 are what such a spawn gets unasked. Any non-zero flag in the table faces left, not just
// 1.
TEST_F(PoolTest, MapSpawnRecordFacesFromItsFlag) {
  Seg seg;
  seg.texture = "soldier";
  seg.loc = Vector2(300, 200);
  struct Case {
    int intFlag;
    int face;
  } cases[] = {{0, Character::FACE_RIGHT}, {1, Character::FACE_LEFT}, {7, Character::FACE_LEFT}};
  // The record is reused with just its flag changed, and earlier spawns are not freed. Every case
  // therefore lands in a new slot, which is why the returned index is used instead of a fixed one.
  for (const Case& k : cases) {
    seg.intFlag = k.intFlag;
    const int i = CharMgr::AddCharacter(seg, 42);
    ASSERT_GE(i, 0);
    const Character& c = CharMgr::State().character[i];
    EXPECT_EQ(c.face, k.face) << k.intFlag;
    EXPECT_EQ(c.mapIdx, 42);
    EXPECT_EQ(c.team, Character::TEAM_BAD_GUYS);
    EXPECT_EQ(c.playerIdx, -1);
    EXPECT_EQ(c.loc, seg.loc);
  }
}

// Even kinds that start as a chest, a trap or asleep begin in STATE_AIR. lastGroundedLoc already
// holds the spawn point, so there is a valid ground position before the character has ever landed.
TEST_F(PoolTest, SpawnStartsAirborneInTheAnimationOfItsKind) {
  struct Case {
    const char* kind;
    const char* anim;
  } cases[] = {
      {"hero", "fly"}, {"soldier", "fly"}, {"chest", "chest"}, {"tripwire", "trap"},
      {"switch", "open"}, {"bat", "sleep"}, {"blob", "sleep"},
  };
  for (const Case& k : cases) {
    Character& c = Spawn(k.kind, Vector2(200, 300));
    EXPECT_EQ(c.anim.animName, k.anim) << k.kind;
    EXPECT_EQ(c.state, Character::STATE_AIR) << k.kind;
    EXPECT_EQ(c.update.lastGroundedLoc, Vector2(200, 300)) << k.kind;
    EXPECT_EQ(c.hp, 100) << k.kind;
    EXPECT_FALSE(c.aggrod);
    // Releasing the slot lets the next kind take it again, so its start values are also checked
    // against what the previous kind left behind.
    c.exists = false;
  }
}

// The old life is given values that differ from those of a fresh spawn, such as grabbing 3 against
// -1 and hpCapDmg 20 against 0. A field that the spawn forgets to reset then shows up. A new
// per-life field on the character belongs in this list too.
TEST_F(PoolTest, RespawnInAUsedSlotClearsTheOldLife) {
  Character& c = Spawn("soldier", Vector2(100, 100));
  c.aggrod = true;
  c.grabbing = 3;
  c.hpCapDmg = 20;
  c.buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN].totalVal = 5;
  c.flag = "door";
  c.traj = Vector2(50, 50);
  c.exists = false;
  Character& again = Spawn("hero", Vector2(10, 10));
  // Both references must name the same slot; in a different one the checks below would pass
  // without testing any clean-up.
  ASSERT_EQ(&again, &c);
  EXPECT_FALSE(again.aggrod);
  EXPECT_EQ(again.grabbing, -1);
  EXPECT_EQ(again.hpCapDmg, 0);
  EXPECT_FALSE(again.IsUpsideDown());
  EXPECT_TRUE(again.flag.empty());
  EXPECT_EQ(again.traj, Vector2());
}

// Being a spawned "hero" is not enough to be found. The lookup gives null until SetPlayerIdx(0)
// ties the two together; after that it works both ways, from player to character and from
// character to player, and the equipment is switched on.
TEST_F(PoolTest, PlayerCharacterIsFoundByThePlayersIndexOnly) {
  EXPECT_EQ(CharMgr::GetPlayerCharacter(PlayerMgr::State().player[0]), nullptr);
  Character& c = Spawn("hero", Vector2(1, 1));
  EXPECT_EQ(CharMgr::GetPlayerCharacter(PlayerMgr::State().player[0]), nullptr);  // not bound
  c.SetPlayerIdx(0);
  EXPECT_EQ(CharMgr::GetPlayerCharacter(PlayerMgr::State().player[0]), &c);
  EXPECT_TRUE(c.equipment.active);
  EXPECT_EQ(c.GetPlayer(), PlayerMgr::State().player[0]);
}

// Boss, child and far take slots 0, 1 and 2. With far gone, the update lowers maxChars from 3 to
// 2, since slot 1 is the last one in use.
TEST_F(PoolTest, UpdateCoversEverySlotAndBossChildrenFollowTheirParent) {
  Character& boss = Spawn("soldier", Vector2(100, 100));
  Character& child = Spawn("soldier", Vector2(200, 100));
  Character& far = Spawn("soldier", Vector2(300, 100));
  child.bossParentIdx = boss.ID;
  far.exists = false;
  CharMgr::Update(1.0f / 60, 1.0f / 60);
  EXPECT_TRUE(child.exists);
  EXPECT_EQ(CharMgr::State().maxChars, 2);  // one past the last slot that existed
  // A dyingFrame above 0 means the boss is dying. The child is removed within a single update,
  // without having taken damage itself.
  boss.dyingFrame = 1;
  CharMgr::Update(1.0f / 60, 1.0f / 60);
  EXPECT_FALSE(child.exists);
}

// The switch lives in shared debug state, so it has to be cleared before the later updates can
// show that the same character moves again.
TEST_F(PoolTest, DisabledUpdatesFreezeEveryCharacter) {
  Character& c = Spawn("soldier", Vector2(100, 100));
  DebugMgr::State().disableCharUpdates = true;
  const float frameBefore = c.anim.frame;
  CharMgr::Update(0.1f, 0.1f);
  EXPECT_EQ(c.anim.frame, frameBefore);
  DebugMgr::State().disableCharUpdates = false;
  // The first frame settles the un-aggroed soldier into its idle; the next
  // plays it.
  CharMgr::Update(0.1f, 0.1f);
  CharMgr::Update(0.1f, 0.1f);
  EXPECT_GT(c.anim.frame, frameBefore);
}

// --- aggro ------------------------------------------------------------------------

TEST_F(PoolTest, TheTitleHeroHasFullBarsItsLookAndNoSlotPointingAtNothing) {
  Character& c = Hero(Vector2(700, 1000));
  // Nearly dead and below zero stamina: the bars can reach their maximum only if dressing really
  // refills them. The maxima are read after the call, so they include whatever the outfit does to
  // the stats.
  c.hp = 1;
  c.stamina = -5;
  Player& p = *PlayerMgr::State().player[0];
  Game1::DressTitleHero(p, c);
  EXPECT_FLOAT_EQ(c.hp, c.stats.GetMaxHP());
  EXPECT_FLOAT_EQ(c.stamina, c.stats.GetMaxSP());
  EXPECT_FLOAT_EQ(c.mp, c.stats.GetMaxMP());
  EXPECT_EQ(c.equipment.hair, 3);
  EXPECT_EQ(c.equipment.skinIdx, 2);
  EXPECT_EQ(c.equipment.skinClass, 1);
  EXPECT_EQ(c.equipment.eyeColor, 2);
  // Every outfit slot either stays empty or names the inventory entry that
  // holds its item.
  const CharEquipment& eq = c.equipment;
  for (const EquippedLoot* slot : {&eq.boots, &eq.armor, &eq.gloves, &eq.loadout[0][0], &eq.loadout[0][1],
                                   &eq.loadout[1][0], &eq.consumable[0], &eq.consumable[1], &eq.consumable[2]}) {
    // A negative invIdx marks an empty slot, which has no inventory entry to compare.
    if (slot->invIdx < 0) continue;
    const InvLoot* item = p.playerInv.GetLoot(slot->invIdx);
    ASSERT_NE(item, nullptr);
    // Index and category are both compared, so a slot that points at some other entry of the
    // inventory is caught.
    EXPECT_EQ(item->catalogIdx, slot->catalogIdx);
    EXPECT_EQ(item->category, slot->category);
  }
}

// Placing the hero must put it directly on the ground instead of letting it fall there, because a
// real fall from the start point would kill it.
TEST_F(PoolTest, TheTitleHeroStandsOnTheGroundBelowItsStartAndSurvivesTheFirstFrames) {
  // Ground far below the start point (700, -700): the drop is 2,300 px,
  // far more than a fatal fall.
  Paint(0, 50, 99, 51, Map::COL_FULL);
  // Rows are 32 px high, so the top of row 50 is at y = 1600, where the hero has to stand.
  const int idx = Game1::PlaceTitleHero();
  Character& c = CharMgr::State().character[idx];
  EXPECT_FLOAT_EQ(c.loc.X, 700);
  EXPECT_FLOAT_EQ(c.loc.Y, 1600);
  EXPECT_EQ(c.state, Character::STATE_GROUND);
  EXPECT_EQ(c.playerIdx, 0);
  Player& p = *PlayerMgr::State().player[0];
  EXPECT_TRUE(p.active);
  EXPECT_EQ(p.respawnLoc, c.loc);
  const float hp = c.hp;
  // One second of play at 60 steps: damage or a drop that is applied late, after the placement
  // itself looked right, would show here.
  for (int i = 0; i < 60; ++i) CharMgr::Update(1.0f / 60, 1.0f / 60);
  EXPECT_FLOAT_EQ(c.hp, hp);
  EXPECT_FLOAT_EQ(c.loc.Y, 1600);
  EXPECT_EQ(c.dyingFrame, 0);
}

class AggroTest : public CharTest {};

// Both limits are exclusive: 399 px reaches and 400 does not, 199 px reaches and 200 does not. The
// chained soldier is 798 px from the first one, so it can be alerted only through the soldier in
// between.
TEST_F(AggroTest, AggroSpreadsThroughThePackWithin400By200AndInSightOnly) {
  // A floor at row 40 (y 1280); soldiers stand on it.
  Paint(0, 40, 99, 41, Map::COL_FULL);
  const float y = 1280;
  Character& a = Spawn("soldier", Vector2(1000, y));
  struct Member {
    const char* what;
    Vector2 at;
    int team;
    const char* kind;
    bool aggroed;
  } members[] = {
      {"399 px to the right", Vector2(1399, y), 1, "soldier", true},
      {"chained: 399 px beyond the first", Vector2(1798, y), 1, "soldier", true},
      {"400 px to the left (not within)", Vector2(600, y), 1, "soldier", false},
      {"199 px above", Vector2(1000 - 50, y - 199), 1, "soldier", true},
      {"200 px below", Vector2(1000 - 100, y + 200), 1, "soldier", false},
      {"other team", Vector2(1100, y), 0, "soldier", false},
      {"a chest", Vector2(1150, y), 1, "chest", false},
  };
  // The pointers are kept across further spawns, which relies on the pool leaving its characters
  // where they are.
  std::vector<Character*> cs;
  for (const Member& m : members) cs.push_back(&Spawn(m.kind, m.at, -1, m.team));
  // A wall between the first soldier and one 300 px to its left.
  Paint(11, 30, 11, 39, Map::COL_FULL);
  // Column 11 covers x 704 to 767, between this soldier and the first. At 300 px it would
  // otherwise be in range. The wall also shields the soldier at 600, which is just 350 px across
  // and 199 px down from the alerted one at 950.
  Character& walled = Spawn("soldier", Vector2(700, y));

  // Called last, because the alert spreads among the characters and walls that are in place at
  // this moment.
  a.Aggro(false);
  EXPECT_TRUE(a.aggrod);
  for (size_t i = 0; i < std::size(members); ++i) EXPECT_EQ(cs[i]->aggrod, members[i].aggroed) << members[i].what;
  EXPECT_FALSE(walled.aggrod) << "behind a wall";
}

// The second soldier is 100 px away and on the same team, so its player index is the one thing
// that keeps it out of the pack.
TEST_F(AggroTest, PlayersAreNotPackMembers) {
  Character& a = Spawn("soldier", Vector2(1000, 1000));
  Character& p = Spawn("soldier", Vector2(1100, 1000), 1, 1);
  a.Aggro(false);
  EXPECT_FALSE(p.aggrod);
}

// Aggro(true) stands for an alert passed on by a friend, which the sleeping blob ignores;
// Aggro(false) is its own and wakes it. Waking sets the animation and the attack job at once,
// while the state stays airborne.
TEST_F(AggroTest, SleepersWakeAndABlobIgnoresItsFriends) {
  Character& blob = Spawn("blob", Vector2(1000, 1000));
  blob.Aggro(true);
  EXPECT_FALSE(blob.aggrod);
  EXPECT_EQ(blob.anim.animName, "sleep");
  blob.Aggro(false);
  EXPECT_TRUE(blob.aggrod);
  EXPECT_EQ(blob.anim.animName, "wake");
  EXPECT_EQ(blob.state, Character::STATE_AIR);
  EXPECT_EQ(blob.charAI.alertMode, CharAI::ALERT_MODE_ACTIVE);
  EXPECT_EQ(blob.charAI.job, CharAI::JOB_ATTACK);

  // A blob aggroed by itself alerts nobody.
  Character& next = Spawn("soldier", Vector2(1100, 1000));
  EXPECT_FALSE(next.aggrod);

  // The bat and its mate stand about 4,000 px from the blob's group, far out of alert range, so
  // the two halves of the test cannot affect each other.
  Character& bat = Spawn("bat", Vector2(5000, 1000));
  Character& mate = Spawn("soldier", Vector2(5100, 1000));
  bat.Aggro(false);
  EXPECT_EQ(bat.anim.animName, "wake");
  EXPECT_FLOAT_EQ(bat.charAI.alertFrame, 10);
  EXPECT_TRUE(mate.aggrod) << "a bat goes on to alert its pack";
}

}  // namespace
}  // namespace chartest
