// Death, the dying timeline, removal, the player's respawn and the priest,
// and what the dead leave behind.
#include <numeric>

#include "base/DebugMgr.h"
#include "base/FileMgr.h"
#include "base/GameState.h"
#include "menu/StoryWords.h"
#include "particles/BaseParticle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/Creeds.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"
#include "services/StorageJob.h"
#include "services/StorageJobMgr.h"
#include "shell/GameStateManager.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Keeps what a spawn asked for (the currency pieces' own behaviour lives
// in the effect library).
class Keeper : public BaseParticle {
 public:
  // Stores the spawn arguments after the base call, so that they stand whatever the base did with
  // them. For a currency piece flags holds its amount, which GoldPieces adds up.
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    BaseParticle::Init(p, loc, traj, size, rotation, flags, owner);
    p.loc = loc;
    p.size = size;
    p.flags = flags;
    p.owner = owner;
    p.frame = 10;
  }
};

// A world with a long flat floor, the animations and kinds that dying and rising ask for, and a
// catalog whose currency effect is replaced by a recorder. Tests drive a single character through
// RunUntil or call one step of its update directly.
class DeathTest : public CharTest {
 protected:
  // The top of row 40, 40 * 32, where SetUp paints the floor.
  static constexpr float kFloorY = 1280;

  void SetUp() override {
    CharTest::SetUp();
    // The creeds name their shrine characters' kinds.
    Creeds::Init();
    ParticleCatalog::Init();
    ParticleManager::Init();
    // Placed after the catalog's Init, which would otherwise put its own effect into this slot.
    ParticleCatalog::State().particle[ParticleCatalog::GOLD] = &keeper_;
    // Forced drops start switched off, and a test that needs certain drops turns them on.
    DebugMgr::State().autoDrops = false;
    Paint(0, 40, 99, 41, Map::COL_FULL);
    CharDef& hero = CharDefMgr::State().charDefList[0];
    AddTo(hero, "prayout");
    AddTo(hero, "rescued");
    AddTo(hero, "ashore");
    AddTo(CharDefMgr::State().charDefList[1], "jhit");
    AddKind("priest", 1, MonsterDef::TYPE_NPC, MonsterDef::AI_SOLDIER);
  }
  static void AddTo(CharDef& d, const char* name) {
    // Adds a two-key animation in the first free slot, so those already there keep their indices.
    // The kind must still have a free slot.
    int slot = 0;
    while (d.animation[static_cast<size_t>(slot)]) ++slot;
    AddAnim(d, slot, name, {{2}, {2}});
  }
  // An awake soldier standing on the floor.
  Character& Soldier(float x = 3000) {
    Character& s = Spawn("soldier", Vector2(x, kFloorY));
    s.state = Character::STATE_GROUND;
    s.aggrod = true;
    return s;
  }
  Player& P(int i) { return *PlayerMgr::State().player[i]; }
  // Frames of the character's update until `done` or `limit` frames.
  template <class F>
  static int RunUntil(Character& c, F done, int limit = 600) {
    int n = 0;
    // The condition is checked before each update, so a run that is already done takes no frames.
    // Reaching the limit, 10 seconds by default, is not reported, which is why callers assert the
    // state afterwards.
    while (!done() && n < limit) {
      c.update.Update(kDt);
      ++n;
    }
    return n;
  }
  // The catalog holds a plain pointer to this object, so it lives as long as the fixture.
  Keeper keeper_;
  // Counts the live currency pieces in the additive foreground pool and writes the sum of their
  // amounts to the pointer.
  static int GoldPieces(int* sum) {
    const ParticleList& pool = ParticleManager::State().particleList[ParticleManager::FORE_ADD];
    int n = 0;
    *sum = 0;
    for (const Particle& q : pool.particle)
      if (q.exists && q.type == ParticleCatalog::GOLD) {
        ++n;
        *sum += q.flags;
      }
    return n;
  }
};

// The dying frame starts at about 1 on the update that finds health at 0. The drops fall at 1.5,
// the body turns ethereal past 2 and the slot is freed past 5. The two final counts check that the
// later stages repeat neither the drops nor the kill.
TEST_F(DeathTest, AMonsterDiesOnTheGroundAndItsTimelineRunsToRemoval) {
  Character& hero = Hero(Vector2(2000, kFloorY));
  Kind("soldier").monsterDrop[0] = MonsterDrop{100, "potion", 1};
  DebugMgr::State().autoDrops = true;
  Character& s = Soldier();
  // The drops are rolled for a player's kill, so the hero is named as the attacker.
  s.lastHitBy = hero.ID;
  s.hp = 0;

  s.update.Update(kDt);
  EXPECT_EQ(s.anim.animName, "die");
  EXPECT_GT(s.dyingFrame, 0.99f);
  EXPECT_FALSE(s.ethereal);
  EXPECT_EQ(P(0).playerBeasts.playerBeast["soldier"].kills, 1) << "the kill enters the main player's bestiary";

  RunUntil(s, [&] { return s.dyingFrame >= 1.5f; });
  EXPECT_EQ(P(0).playerBeasts.playerBeast["soldier"].drops[0], 1) << "the drops fall on crossing 1.5";
  RunUntil(s, [&] { return s.dyingFrame > 2.0f; });
  EXPECT_TRUE(s.ethereal);
  EXPECT_TRUE(s.exists);
  RunUntil(s, [&] { return !s.exists; });
  EXPECT_FALSE(s.exists) << "removed past 5 s";
  EXPECT_EQ(P(0).playerBeasts.playerBeast["soldier"].drops[0], 1) << "the drops fell once";
  EXPECT_EQ(P(0).playerBeasts.playerBeast["soldier"].kills, 1);
}

// Every monster death is the players' kill: one struck down by the hero,
// killed by a trap, a chest, a switch or a tripwire (whose blows name no
// attacker), poisoned by the ground, hit by its own blow or outliving its
// attacker pays the players, counts in the bestiary and adds a kill.
TEST_F(DeathTest, EveryMonsterDeathPaysThePlayersWhoeverCausedIt) {
  Character& hero = Hero(Vector2(2000, kFloorY));
  Kind("soldier").vesk = 20;
  struct Case {
    const char* what;
    int by;  // 0: the hero, 1: nobody, 2: itself, 3: an attacker gone since
  } cases[] = {
      {"struck down by the hero", 0},
      {"a trap's blow, or the ground's poison", 1},
      {"hit by itself", 2},
      {"its attacker gone", 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The counters start from zero for each row, so the expected values are those of a single
    // death.
    P(0).playerBeasts.Reset();
    P(0).kills = 0;
    P(0).veskAdd.fill(VeskAdd());
    Character& s = Soldier();
    Character* gone = k.by == 3 ? &Soldier(3500) : nullptr;
    // The vanished attacker's ID is taken while it still exists, and only then is it removed. That
    // leaves the dead soldier with an ID pointing at an unused character.
    s.lastHitBy = k.by == 0 ? hero.ID : k.by == 2 ? s.ID : gone ? gone->ID : -1;
    if (gone) gone->exists = false;
    s.hp = 0;
    s.update.Update(kDt);
    ASSERT_GT(s.dyingFrame, 0.99f) << "it died";
    EXPECT_EQ(P(0).kills, 1);
    EXPECT_EQ(P(0).playerBeasts.playerBeast["soldier"].kills, 1);
    EXPECT_EQ(P(0).veskAdd[0].count, 20);
    // Switching the soldier off by hand frees its slot without running the rest of the timeline.
    s.exists = false;
  }
}

// A fallen ruin knight kills its company (HP 0): each dies as a death of its
// own, the players' kill, with no attacker of its own, so no killer's drop
// roll for it.
TEST_F(DeathTest, AFallenRuinKnightKillsItsCompanyWithoutAnAttacker) {
  Character& hero = Hero(Vector2(2000, kFloorY));
  AddKind("ruinknight", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_RUIN_KNIGHT);
  MonsterDef& ghostKind = AddKind("ruinghost", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_RUIN_GHOST);
  // With a chance of 100 and forced drops on, a ghost killed by a player would drop the potion, so
  // a count of 0 shows that no attacker was credited.
  ghostKind.monsterDrop[0] = MonsterDrop{100, "potion", 1};
  DebugMgr::State().autoDrops = true;
  Character& knight = Spawn("ruinknight", Vector2(3000, kFloorY));
  Character& ghost = Spawn("ruinghost", Vector2(3400, kFloorY));
  Character& bystander = Soldier(3800);
  for (Character* c : {&knight, &ghost}) {
    c->state = Character::STATE_GROUND;
    c->aggrod = true;  // awake: a sleeper's update stops short of its death
  }
  knight.lastHitBy = hero.ID;
  knight.hp = 0;
  // Only the knight is updated here. The ghost's health falls to 0, but its own death has not
  // started yet.
  RunUntil(knight, [&] { return knight.dyingFrame >= 1.5f; });
  EXPECT_EQ(ghost.hp, 0) << "the company falls with its knight";
  EXPECT_GT(bystander.hp, 0) << "a soldier is not of the company";
  EXPECT_EQ(ghost.lastHitBy, -1) << "the company took the knight's attacker for its own";

  // Read at this point because the knight's own death has already been counted.
  const int kills = P(0).kills;
  ghost.update.UpdateDeath();
  ASSERT_GT(ghost.dyingFrame, 0.99f);
  EXPECT_EQ(P(0).kills, kills + 1) << "the company's deaths are the players' kills";
  // Goes as far as the moment at which drops would fall.
  RunUntil(ghost, [&] { return ghost.dyingFrame >= 1.5f; });
  EXPECT_EQ(P(0).playerBeasts.playerBeast["ruinghost"].drops[0], 0) << "no attacker rolled a drop";
}

TEST_F(DeathTest, AMonsterKilledInTheAirWaitsInJhitUntilItLands) {
  Character& s = Soldier();
  // 300 px above the floor and without speed, so the soldier falls for a while before it can land.
  s.loc.Y = kFloorY - 300;
  s.state = Character::STATE_AIR;
  s.traj = Vector2();
  s.hp = 0;
  s.update.Update(kDt);
  EXPECT_EQ(s.anim.animName, "jhit");
  EXPECT_EQ(s.dyingFrame, 0) << "not dying while airborne";

  // The dying frame stays at 0 during the fall, so its first positive value marks the landing.
  RunUntil(s, [&] { return s.dyingFrame > 0; }, 240);
  EXPECT_EQ(s.state, Character::STATE_GROUND);
  EXPECT_FLOAT_EQ(s.loc.Y, kFloorY);
  EXPECT_EQ(s.anim.animName, "die");
}

TEST_F(DeathTest, KillMeFreesTheSlotAndSettlesFlagsAndArenas) {
  Character& s = Soldier();
  s.flag = "gate_guard";
  s.update.KillMe();
  EXPECT_FALSE(s.exists);
  EXPECT_TRUE(P(0).GetFlag("gate_guard"));
  // The next character gets the same ID, so the slot was really given up.
  EXPECT_EQ(CharMgr::AddCharacter("soldier", Vector2(100, kFloorY), 0, -1, 1), s.ID) << "the slot is free again";

  // A boss ends its arena's fight only when no other boss of that arena
  // is left; a boss's flag does not go to the player.
  struct Case {
    bool partner;
    bool vanquished;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& k : cases) {
    // The fight's end is signalled by this frame rising above 0, so it is cleared before each row.
    GameState::State().vanquishedFrame = 0;
    Character& b = Soldier(4000);
    b.boss = true;
    b.flag = "boss_flag";
    b.mapIdx = 5;
    Character& other = Soldier(4400);
    other.boss = true;
    other.mapIdx = 6;
    // The arena goes on listing two bosses in both rows. What decides is whether the partner still
    // exists, not the arena's count.
    other.exists = k.partner;
    TriggerMgr::State().arenaCount = 1;
    TriggerMgr::State().arena[0].bossCount = 2;
    TriggerMgr::State().arena[0].bossMapIdx = {5, 6, -1};
    TriggerMgr::State().arena[0].bossCharIdx = {b.ID, other.ID, -1};
    b.update.KillMe();
    EXPECT_FALSE(b.exists);
    EXPECT_EQ(GameState::State().vanquishedFrame > 0, k.vanquished) << "partner " << k.partner;
    EXPECT_FALSE(P(0).GetFlag("boss_flag"));
    other.exists = false;
  }
}

TEST_F(DeathTest, KillMeEmptiesTheShrineSlotOfAShrineCharacter) {
  Ivrenhold shrine;
  shrine.desecrationFrame = 3;
  MapMgr::Shrines().ivrenholds[2] = shrine;
  Character& merchant = Soldier();
  merchant.ivrenholdIdx = 2;
  // The shrine was copied into the map above, so from here on the stored one is filled and
  // checked, not the local.
  Ivrenhold& s = *MapMgr::Shrines().ivrenholds[2];
  s.ivrenholdChar[0] = IvrenholdChar{merchant.ID, merchant.monsterIdx, 0, 0};
  // A resident with another ID, to show that KillMe clears the slot of the character that died and
  // not the whole list.
  s.ivrenholdChar[5] = IvrenholdChar{77, 3, 0, 0};
  merchant.update.KillMe();
  EXPECT_EQ(s.ivrenholdChar[0].charIdx, -1);
  EXPECT_EQ(s.ivrenholdChar[0].monsterIdx, -1) << "a desecrated shrine loses its merchant";
  EXPECT_EQ(s.ivrenholdChar[5].charIdx, 77) << "other slots stay";
}

// The killer holds the currency if it is alive and has a place of its own on the map; an original
// position of zero means it has none. Otherwise a statue takes it, at the last grounded spot on
// record and not where the player fell.
TEST_F(DeathTest, APlayersDeathTiesItsCurrencyToTheKillerOrLeavesAStatueOnSafeGround) {
  const Vector2 safe(2500, kFloorY);
  struct Case {
    const char* what;
    Vector2 origVec;
    float killerHP;
    bool statue;
  } cases[] = {
      {"a map-placed living killer holds it", Vector2(3200, kFloorY), 50, false},
      {"a killer the map did not place: a statue on safe ground", Vector2(0, 0), 50, true},
      {"a dead killer: a statue on safe ground", Vector2(3200, kFloorY), 0, true},
  };
  for (const Case& k : cases) {
    Player& p = P(0);
    p.vesk = 500;
    p.gold = 99;
    p.deaths = 0;
    // Left over from an earlier death: 7 held by another owner, and a statue already standing. The
    // rows differ in which of the two is replaced.
    p.veskTiedUp = 7;
    p.veskOwnerVec = Vector2(64, 64);
    p.statue.exists = true;
    Character& h = Hero(Vector2(3000, kFloorY));
    h.update.lastSafeGroundedLoc = safe;
    Character& killer = Soldier(3200);
    killer.origVec = k.origVec;
    killer.hp = k.killerHP;
    h.lastHitBy = killer.ID;
    h.hp = 0;
    h.update.UpdateDeath();
    // The time of the transfer is picked within this range, so the test reads it instead of
    // assuming a value.
    ASSERT_GE(p.createVeskStatueFrame, 1.1f) << k.what;
    ASSERT_LT(p.createVeskStatueFrame, 1.75f) << k.what;
    EXPECT_EQ(p.playerBeasts.playerBeast["soldier"].killedBy > 0, true) << k.what;

    // The statue time comes within the next frame.
    h.dyingFrame = p.createVeskStatueFrame - 0.01f;
    h.update.UpdateDying(0.02f);
    EXPECT_EQ(p.deaths, 1) << k.what;
    // A tenth of 99 is 9.9, cut to 9, which leaves 90.
    EXPECT_EQ(p.gold, 90) << k.what << ": a tenth, truncated";
    EXPECT_EQ(p.vesk, 0) << k.what;
    // Back to -1 once used, so the transfer does not happen twice.
    EXPECT_EQ(p.createVeskStatueFrame, -1) << k.what;
    if (k.statue) {
      EXPECT_TRUE(p.statue.exists) << k.what;
      EXPECT_EQ(p.statue.vesk, 500) << k.what;
      EXPECT_EQ(p.statue.loc, safe) << k.what;
      EXPECT_EQ(p.veskStatueVec, safe) << k.what;
      EXPECT_TRUE(p.needsVeskStatue) << k.what << ": its picture is asked for";
      EXPECT_EQ(p.veskTiedUp, 7) << k.what << ": an earlier holder keeps what it holds";
      EXPECT_EQ(p.veskOwnerVec, Vector2(64, 64)) << k.what;
    } else {
      EXPECT_EQ(p.veskTiedUp, 500) << k.what;
      EXPECT_EQ(p.veskOwnerVec, k.origVec) << k.what;
      EXPECT_FALSE(p.statue.exists) << k.what << ": the last statue is replaced";
    }
    // Both are switched off so that the next row starts with new characters.
    h.exists = killer.exists = false;
  }
}

TEST_F(DeathTest, TheSoloMainPlayerRisesAfterTheDeathScreenAndAPriestCarriesIt) {
  Player& p = P(0);
  p.respawnLoc = Vector2(1000, kFloorY);
  Character& h = Hero(Vector2(3000, kFloorY));
  // Stamina starts below zero to show that rising restores it as well as health.
  h.stamina = -10;
  h.hp = 0;
  // A solo player's body stays past the 5 seconds after which a monster would be removed.
  RunUntil(h, [&] { return h.dyingFrame > 5.5f; });
  EXPECT_GT(h.dyingFrame, 5.5f) << "the main character waits for the death screen";
  EXPECT_TRUE(h.ethereal);

  // Stands in for a death screen that has run its course. The next update raises the hero and sets
  // the frame back to 0.
  GameState::State().uberDeadFrame = 5;
  h.update.Update(kDt);
  EXPECT_EQ(GameState::State().uberDeadFrame, 0);
  EXPECT_EQ(h.dyingFrame, 0);
  EXPECT_FLOAT_EQ(h.loc.X, 1000);
  EXPECT_FLOAT_EQ(h.hp, h.stats.GetMaxHP());
  EXPECT_GT(h.stamina, 0);
  EXPECT_FALSE(h.ethereal) << "the risen body can be struck again";
  EXPECT_FLOAT_EQ(p.camMgr.scroll.X, 1000) << "the camera jumps to the risen hero";

  // Stops the test when there is no priest, since the value is used as an index right after.
  ASSERT_GT(h.grabbedBy, -1) << "a priest carries the hero back";
  const Character& priest = CharMgr::State().character[h.grabbedBy];
  EXPECT_EQ(priest.GetDef()->name, "priest");
  // The link runs both ways: the hero names the priest that holds it and the priest names the
  // hero.
  EXPECT_EQ(priest.grabbing, h.ID);
  EXPECT_EQ(priest.team, Character::TEAM_GOOD_GUYS);
  EXPECT_EQ(h.anim.animName, "rescued");
  EXPECT_FLOAT_EQ(p.respawnFrame, 7);

  // Later frames bring no second priest.
  int priests = 0;
  // Half a second of updates, with the hero already carried.
  for (int i = 0; i < 30; ++i) h.update.Update(kDt);
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
    if (CharMgr::State().character[i].exists && CharMgr::State().character[i].GetDef()->name == "priest") ++priests;
  EXPECT_EQ(priests, 1);
}

// Outside a shrine the player's own creeds choose the priest, and the hero turns toward the
// nearest shrine. Inside the shrine of creed 2 the default priest comes even though the player has
// a level in creed 4, and the hero is moved to 160 px left of the altar, 4160 - 160 = 4000.
TEST_F(DeathTest, ThePriestComesFromTheCreedAndSetsTheHeroBesideTheShrine) {
  AddKind("priest_woods", 1, MonsterDef::TYPE_NPC, MonsterDef::AI_SOLDIER);
  Ivrenhold near, far;
  near.left = 60, near.right = 70, near.top = 30, near.bottom = 39, near.creed = 2;
  near.loc = Vector2(65 * 64, kFloorY);
  far.left = 0, far.right = 5, far.top = 30, far.bottom = 39;
  far.loc = Vector2(3 * 64, kFloorY);
  // The far shrine comes first in the list. The hero at 3000 is 1160 px from the near one and 2808
  // from the far one, so taking the first instead of the nearest would make it face left.
  MapMgr::Shrines().ivrenholds[0] = far;
  MapMgr::Shrines().ivrenholds[1] = near;
  struct Case {
    const char* what;
    float x;
    int creedLevel;  // creed given a level, 0 none
    bool coopPartner;
    const char* priest;
    float endX;
    int face;
  } cases[] = {
      {"outside: the default creed's priest, facing the nearest shrine", 3000, 0, false, "priest", 3000,
       Character::FACE_RIGHT},
      {"outside: the player's highest creed", 3000, 4, false, "priest_woods", 3000, Character::FACE_RIGHT},
      {"inside, co-op partner: left of the altar", 65 * 64 + 100, 4, true, "priest", 65 * 64 - 160,
       Character::FACE_LEFT},
  };
  for (const Case& k : cases) {
    GameState::Program().coopPlayerIdx = k.coopPartner ? 1 : -1;
    P(1).active = k.coopPartner;
    const int who = k.coopPartner ? 1 : 0;
    // The levels are cleared because two rows use the same player.
    P(who).creedLevel = {};
    if (k.creedLevel) P(who).creedLevel[static_cast<size_t>(k.creedLevel)] = 1;
    // Spawned facing left, so facing right in the first two rows can only come from the revival.
    Character& h = Spawn("hero", Vector2(k.x, kFloorY), who, Character::TEAM_GOOD_GUYS, Character::FACE_LEFT);
    h.update.DraggingRevive(P(who));
    ASSERT_GT(h.grabbedBy, -1) << k.what;
    Character& priest = CharMgr::State().character[h.grabbedBy];
    EXPECT_EQ(priest.GetDef()->name, k.priest) << k.what;
    EXPECT_FLOAT_EQ(h.loc.X, k.endX) << k.what;
    EXPECT_EQ(h.face, k.face) << k.what;
    h.exists = priest.exists = false;
  }
}

// The blow came from a soldier, but the player fell inside an active arena, so the kind of the
// arena's boss is charged too. Both counts go up by one from a single death.
TEST_F(DeathTest, APlayerKilledInAnArenaCountsTheArenasBossAsItsKillerToo) {
  AddKind("ogre", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_SOLDIER);
  Character& boss = Spawn("ogre", Vector2(3400, kFloorY));
  boss.boss = true;
  boss.flag = "ogre_boss";
  Character& minion = Soldier(3200);
  TriggerMgr::State().arenaCount = 1;
  Arena& arena = TriggerMgr::State().arena[0];
  arena.loc = Vector2(3200, kFloorY);
  arena.srcScale = Vector2(800, 400);
  arena.scale = Vector2(1, 1);
  arena.active = true;
  arena.bossCharIdx = {boss.ID, -1, -1};
  Character& h = Hero(Vector2(3000, kFloorY));
  h.lastHitBy = minion.ID;
  h.hp = 0;
  h.update.UpdateDeath();
  EXPECT_EQ(P(0).playerBeasts.playerBeast["soldier"].killedBy, 1);
  EXPECT_EQ(P(0).playerBeasts.playerBeast["ogre"].killedBy, 1);
  // The arena is cleared so that the second death can reach the ogre only through the name of the
  // last boss fought.
  arena = Arena{};
  TriggerMgr::State().arenaCount = 0;

  // Without a killer the last boss fought takes the blame.
  Character& h2 = Hero(Vector2(3000, kFloorY));
  P(0).latestBossStr = "ogre";
  h2.hp = 0;
  h2.update.UpdateDeath();
  EXPECT_EQ(P(0).playerBeasts.playerBeast["ogre"].killedBy, 2);
}

// Respawn is called directly on a hero whose values were all upset beforehand, so each check below
// sees a change. The hardcore rule starts the return to the title with a quit frame of 0.1, but
// not on the ship.
TEST_F(DeathTest, RespawnRestoresTheBarsAtTheRightPoint) {
  struct Case {
    const char* what;
    bool coop;
    bool ship;
    bool hardcore;
    float x;
    const char* anim;
    float quit;
  } cases[] = {
      {"solo: its own point", false, false, false, 1000, "prayout", 0},
      {"co-op partner: the main player's point", true, false, false, 1000, "prayout", 0},
      {"on the ship: ashore, facing right", false, true, false, 1000, "ashore", 0},
      {"hardcore: back to the title", false, false, true, 1000, "prayout", 0.1f},
      {"hardcore on the ship: plays on", false, true, true, 1000, "ashore", 0},
  };
  for (const Case& k : cases) {
    GameState::State().quitGameFrame = 0;
    GameState::Program().coopPlayerIdx = k.coop ? 1 : -1;
    P(1).active = k.coop;
    P(0).respawnLoc = Vector2(1000, kFloorY);
    // The partner's own point lies elsewhere, so arriving at 1000 shows that the main player's
    // point was used.
    P(1).respawnLoc = Vector2(5000, kFloorY);
    const int who = k.coop ? 1 : 0;
    // Entry 0 of the category is the hardcore challenge, and -1 means that none is active.
    P(who).challenge.category[PlayerChallenges::CATEGORY_HARDCORE].activeChallenge = k.hardcore ? 0 : -1;
    Character& h = Spawn("hero", Vector2(3000, kFloorY), who, Character::TEAM_GOOD_GUYS, Character::FACE_LEFT);
    // The layer is painted over the whole map in each row, which also undoes the ship of the row
    // before.
    Area(0, 0, 99, 99, k.ship ? Map::LAYER_SHIP_IN : 0);
    h.hp = -5;
    h.stamina = -20;
    h.hpCapDmg = 30;
    h.dyingFrame = 6;
    h.buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN].totalVal = 5;
    h.lastHitBy = 7;
    h.update.Respawn(P(who));
    EXPECT_EQ(h.lastHitBy, -1) << k.what << ": the last killer still counts as the risen hero's";
    EXPECT_FLOAT_EQ(h.loc.X, k.x) << k.what;
    EXPECT_EQ(h.state, Character::STATE_GROUND) << k.what;
    EXPECT_EQ(h.dyingFrame, 0) << k.what;
    EXPECT_EQ(h.hpCapDmg, 0) << k.what;
    EXPECT_FLOAT_EQ(h.hp, h.stats.GetMaxHP()) << k.what;
    EXPECT_FLOAT_EQ(h.stamina, h.stats.GetMaxSP()) << k.what;
    EXPECT_FALSE(h.IsUpsideDown()) << k.what;
    EXPECT_EQ(h.anim.animName, k.anim) << k.what;
    if (k.ship) {
      EXPECT_EQ(h.face, Character::FACE_RIGHT) << k.what;
    }
    EXPECT_FLOAT_EQ(GameState::State().quitGameFrame, k.quit) << k.what;
    h.exists = false;
  }
}

TEST_F(DeathTest, ASoloHardcoreDeathMarksTheCharacterAndReturnsToTheTitle) {
  StorageJobMgr::State().synchronous = false;  // the saves wait in the queue
  Player& p = P(0);
  p.challenge.category[PlayerChallenges::CATEGORY_HARDCORE].activeChallenge = PlayerChallenges::HARDCORE;
  Character& h = Hero(Vector2(3000, kFloorY));
  h.hp = 0;
  // Ends at the moment the death is counted, before the hero rises.
  RunUntil(h, [&] { return p.deaths > 0; });
  EXPECT_TRUE(p.GetFlag(CharUpdate::HARDCORE_STR));
  // Nothing is saved while the character lies dying.
  EXPECT_TRUE(StorageJobMgr::State().storageJob.empty());
  // Lets the death screen end, which is what allows the solo hero to rise.
  GameState::State().uberDeadFrame = 5;
  RunUntil(h, [&] { return h.dyingFrame == 0; });
  EXPECT_FLOAT_EQ(GameState::State().quitGameFrame, 0.1f);
  // The respawn saved the character, marked and with its death counted,
  // before the game goes back to the title.
  ASSERT_EQ(StorageJobMgr::State().storageJob.size(), 1u) << "one save at the respawn";
  const StorageJob& job = *StorageJobMgr::State().storageJob.front();
  EXPECT_EQ(job.job, StorageJob::JOB_WRITE_CHAR_SAVE);
  EXPECT_EQ(job.dataIdx, p.dataIdx);
  BinaryWriter w;
  // The queued job is written to memory by hand and read into a new player, so the checks see what
  // the save contains and not the live player.
  job.writeRecord(w, job.storagePlayer.get(), job.storageCharEquipment.get());
  Player saved(0);
  CharEquipment eq;
  BinaryReader r(w.Bytes(), "dat0.slv");
  saved.Read(r, eq);
  EXPECT_TRUE(saved.GetFlag(CharUpdate::HARDCORE_STR)) << "the saved character is marked";
  EXPECT_EQ(saved.deaths, p.deaths);
  // Drops the job that is still waiting and the queued mode with it.
  StorageJobMgr::Reset();
}

TEST_F(DeathTest, InCoopTheDeadPlayerWaitsForItsPartner) {
  GameState::Program().coopPlayerIdx = 1;
  P(1).active = true;
  Character& h = Hero(Vector2(3000, kFloorY));
  // The same value that raises a solo hero on its next update. Here it must have no effect while
  // the partner is active.
  GameState::State().uberDeadFrame = 5;
  h.hp = 0;
  RunUntil(h, [&] { return h.dyingFrame > 6; });
  EXPECT_GT(h.dyingFrame, 6) << "no respawn while a partner plays on";
  EXPECT_TRUE(h.exists);
}

TEST_F(DeathTest, AFallenCoopPairRisesTogetherOnceTheDeathScreenEnds) {
  GameState::Program().coopPlayerIdx = 1;
  P(1).active = true;
  P(0).respawnLoc = Vector2(1000, kFloorY);
  Character& a = Hero(Vector2(3000, kFloorY));
  Character& b = Spawn("hero", Vector2(3300, kFloorY), 1, Character::TEAM_GOOD_GUYS);
  for (Character* c : {&a, &b}) {
    c->hp = 0;
    c->dyingFrame = 6;
  }
  // Just short of 5, so that a single update of the game state ends the screen and raises both
  // players.
  GameState::State().uberDeadFrame = 4.999f;
  GameStateManager::Update();
  EXPECT_EQ(GameState::State().uberDeadFrame, 0);
  for (Character* c : {&a, &b}) {
    EXPECT_EQ(c->dyingFrame, 0);
    EXPECT_FLOAT_EQ(c->loc.X, 1000) << "both at the main player's point";
    ASSERT_GT(c->grabbedBy, -1) << "a priest for each";
    EXPECT_EQ(CharMgr::State().character[c->grabbedBy].grabbing, c->ID);
  }
}

TEST_F(DeathTest, TheShipStorySettlesTheFightAt13Seconds) {
  P(0).respawnLoc = Vector2(1000, kFloorY);
  Character& h = Hero(Vector2(3000, kFloorY));
  Character& boss = Soldier(3400);
  boss.boss = true;
  boss.hp = 0;
  // The boss is partway through dying, too early to be removed by its own timeline, so its removal
  // below comes from the story.
  boss.dyingFrame = 1.2f;
  TriggerMgr::State().arenaCount = 1;
  Arena& arena = TriggerMgr::State().arena[0];
  arena.loc = Vector2(3200, kFloorY);
  arena.srcScale = Vector2(800, 400);
  arena.scale = Vector2(1, 1);
  arena.bossCharIdx = {boss.ID, -1, -1};
  StoryWords::SetWordsMode(GameState::WORDS_INTRO_2);
  // Set after the mode, so that this value is the one the update sees: just past 13 seconds.
  GameState::State().wordsFrame = 13.01f;
  GameStateManager::Update();
  EXPECT_FALSE(boss.exists);
  EXPECT_FLOAT_EQ(h.loc.X, 1000) << "the hero wakes at its respawn point";
}

// Early in the story the hero is held on the first key of its animation. At 12 seconds it is still
// held and at 15 it is not. A frame of 0 means that no story is running, so nothing holds it
// either.
TEST_F(DeathTest, TheHeroLiesAshoreWhileTheStoryRuns) {
  struct Case {
    float wordsFrame;
    bool heldAtStart;
  } cases[] = {{15, false}, {12, true}, {3, true}, {0, false}};
  for (const Case& k : cases) {
    Character& h = Hero(Vector2(3000, kFloorY));
    h.anim.SetAnimation("ashore");
    // Starting from the second key makes the hold visible as a return to key 0.
    h.anim.key = 1;
    StoryWords::SetWordsMode(GameState::WORDS_INTRO_2);
    GameState::State().wordsFrame = k.wordsFrame;
    h.update.Update(kDt);
    EXPECT_EQ(h.anim.animName, "ashore") << k.wordsFrame;
    EXPECT_EQ(h.anim.key == 0, k.heldAtStart) << k.wordsFrame;
    h.exists = false;
  }
}

// The number of pieces is at least one, at most the amount and at most MAX_GOLD_PIECES, so 5 in 10
// gives 5 and 999 in 40 gives 10. What does not divide evenly is spread by ones: 10 in 3 makes one
// piece of 4 and two of 3. An amount of zero or less gives no pieces.
TEST_F(DeathTest, GoldSplitsExactlyIntoAtLeastOnePiece) {
  struct Case {
    int amount, pieces, count;
  } cases[] = {{0, 3, 0}, {-4, 3, 0}, {1, 3, 1}, {2, 3, 2}, {10, 0, 1}, {10, 3, 3},
               {7, 3, 3}, {1000, 10, 10}, {5, 10, 5}, {999, 40, 10}};
  for (const Case& k : cases) {
    std::array<int, CharUpdate::MAX_GOLD_PIECES> out{};
    const int n = CharUpdate::SplitGold(k.amount, k.pieces, out);
    ASSERT_EQ(n, k.count) << k.amount << " in " << k.pieces;
    // With no pieces the range is empty, and there would be no smallest or largest to look at.
    if (n == 0) continue;
    EXPECT_EQ(std::accumulate(out.begin(), out.begin() + n, 0), k.amount) << k.amount << " in " << k.pieces;
    const auto [lo, hi] = std::minmax_element(out.begin(), out.begin() + n);
    EXPECT_GE(*lo, 1) << "no empty piece";
    EXPECT_LE(*hi - *lo, 1) << "an even split";
  }
}

// A boss pays its kind's full amount, split into the largest allowed number of pieces. The two
// bonuses multiply: 1000 * 2 * 1.1 = 2200.
TEST_F(DeathTest, DropGoldPaysTheKindsCurrencyWithTheKillersBonuses) {
  Kind("soldier").vesk = 1000;
  struct Case {
    const char* what;
    bool golden, shrineBonus;
    int total;
  } cases[] = {
      {"plain", false, false, 1000},
      {"golden buff doubles", true, false, 2000},
      {"shrine bonus 2 adds a tenth", false, true, 1100},
      {"both", true, true, 2200},
  };
  for (const Case& k : cases) {
    // A new world for each row, or the pieces of the one before would be counted again.
    NewWorld();
    Character& hero = Hero(Vector2(2000, kFloorY));
    hero.buffs.charbuffs[CharBuffs::CHAR_BUFF_ALL].totalVal = k.golden ? 10 : 0;
    P(0).ivrenholdBonus[2] = k.shrineBonus ? 1 : 0;
    Character& boss = Soldier();
    boss.boss = true;
    EXPECT_EQ(boss.update.DropGold(hero.ID), k.total) << k.what;
    int sum = 0;
    EXPECT_EQ(GoldPieces(&sum), CharUpdate::MAX_GOLD_PIECES) << k.what;
    EXPECT_EQ(sum, k.total) << k.what << ": the pieces carry exactly the amount";
  }
  // An ordinary monster drops a random share, in one to three pieces that
  // carry all of it; players drop nothing this way.
  for (int i = 0; i < 20; ++i) {
    NewWorld();
    Character& s = Soldier();
    // Called without a killer, so no bonus can raise the share above the kind's 1000.
    const int total = s.update.DropGold(-1);
    int sum = 0;
    const int n = GoldPieces(&sum);
    EXPECT_GE(total, 0);
    EXPECT_LE(total, 1000);
    EXPECT_EQ(sum, total);
    // The share can be zero, and then there is no piece to count.
    if (total > 0) {
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 3);
    }
  }
  EXPECT_EQ(Hero(Vector2(2000, kFloorY)).update.DropGold(-1), 0);
}

// The list comes in a fixed order: shots stuck in the body, then rolled drops, then what the map
// gave the monster. A count follows a slash, while a gem with an amount of 1 is written without
// one. Rolls need a player as the killer, and a boss returns an empty list even when it holds a
// key.
TEST_F(DeathTest, TryDropListsStuckShotsRolledDropsAndMapDrops) {
  Rand::Seed(11);
  MonsterDef& kind = Kind("soldier");
  kind.monsterDrop[3] = MonsterDrop{100, "", 4};  // an empty entry is never rolled
  struct Case {
    const char* what;
    int arrows, bolts;
    bool playerKiller, boss;
    // Used both as the chance of the two entries and, when above 0, as the switch that forces the
    // rolls.
    float rate;  // 0: every roll fails; otherwise the debug switch makes them all succeed
    std::vector<std::string> drops;
    int potionSeen;
  } cases[] = {
      {"player kill", 3, 0, true, false, 50, {"arrow/2", "potion/2", "gem", "key_a"}, 1},
      {"bolts, no arrows", 0, 1, true, false, 50, {"bolt/1", "potion/2", "gem", "key_a"}, 1},
      {"an AI killer rolls nothing", 0, 0, false, false, 50, {"key_a"}, 0},
      {"failed rolls", 2, 0, true, false, 0, {"arrow/2", "key_a"}, 0},
      {"a boss leaves nothing and records nothing", 3, 2, true, true, 50, {}, 0},
  };
  for (const Case& k : cases) {
    DebugMgr::State().autoDrops = k.rate > 0;
    kind.monsterDrop[0] = MonsterDrop{k.rate, "potion", 2};
    kind.monsterDrop[2] = MonsterDrop{k.rate, "gem", 1};
    P(0).playerBeasts.Reset();
    Character& hero = Hero(Vector2(2000, kFloorY));
    Character& other = Soldier(2500);
    Character& s = Soldier();
    s.boss = k.boss;
    s.arrowHitCount = k.arrows;
    s.boltHitCount = k.bolts;
    s.drops = {"key_a"};
    const auto drops = s.update.TryDrop(k.playerKiller ? hero.ID : other.ID);
    EXPECT_EQ(drops, k.drops) << k.what;
    // Entry 0 is the potion. Seeing it drop is recorded in the bestiary, so it stays 0 wherever
    // the rolls failed or were skipped.
    EXPECT_EQ(P(0).playerBeasts.playerBeast["soldier"].drops[0], k.potionSeen) << k.what;
    EXPECT_EQ(P(0).playerBeasts.playerBeast["soldier"].drops[3], 0) << k.what;
    hero.exists = other.exists = s.exists = false;
  }
}

TEST_F(DeathTest, ABossDyingOnTheShipStartsTheStoryAndStaysUntilOffScreen) {
  Area(0, 0, 99, 99, Map::LAYER_SHIP_OUT);
  // No story is running at first, so a positive frame later shows that this death started one.
  GameState::State().wordsFrame = 0;
  Character& b = Soldier();
  b.boss = true;
  b.hp = 0;
  b.update.Update(kDt);
  RunUntil(b, [&] { return b.dyingFrame >= 1.5f; });
  EXPECT_EQ(GameState::State().wordsMode, GameState::WORDS_INTRO_2);
  EXPECT_GT(GameState::State().wordsFrame, 0);

  ScrollManager::State().scroll = b.loc;  // in view
  // Goes beyond the 5 seconds at which an ordinary body is removed, with the view still centred on
  // the boss.
  RunUntil(b, [&] { return b.dyingFrame > 5.5f; });
  EXPECT_TRUE(b.exists) << "kept while seen";
  // Far outside the view, so a single update is enough to remove the body.
  ScrollManager::State().scroll = b.loc + Vector2(20000, 0);
  b.update.Update(kDt);
  EXPECT_FALSE(b.exists);
}

}  // namespace
}  // namespace chartest
