// The map manager's spawning and streaming on a small world built in code:
// spawn passes and the script words, the reserve driven by the camera,
// story flags, rests, lost Vesk and the ambience by area.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/ScriptCommandParser.h"
#include "map/EntityScript.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/ReserveEntities.h"
#include "map/SequenceMgr.h"
#include "map/SmashMgr.h"
#include "map/TriggerMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"
#include "tests/character/CharFixture.h"
#include "tests/map/MarkerSheet.h"
#include "tests/support/AllocCounter.h"

namespace {

// Filled by Capture, which SetUp installs as the console sink, and searched by Logged. It sits
// outside the fixture because Capture is a free function with no object to write into, so SetUp
// has to empty it for each test.
std::vector<std::string> g_lines;
void Capture(std::string_view line) { g_lines.emplace_back(line); }
// The match is anchored at the start of a line: "0 disabled villager" does not match a line
// beginning "10 disabled villager". Text further inside a line needs its own search.
bool Logged(const std::string& prefix) {
  return std::any_of(g_lines.begin(), g_lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

constexpr float kW = ReserveEntities::CHUNK_W, kH = ReserveEntities::CHUNK_H;
// The middle of chunk (cx, cy).
Vector2 Chunk(int cx, int cy) { return Vector2(cx * kW + kW / 2, cy * kH + kH / 2); }

class MapMgrTest : public chartest::CharTest {
 protected:
  void SetUp() override {
    // The base fixture goes first because the lines below already work on its world_ and character
    // definitions.
    CharTest::SetUp();
    // A wide map: 8 x 4 chunks of 64 x 32 px cells.
    world_.map->AllocGrid(400, 200);
    CharDef& body = CharDefMgr::State().charDefList[1];
    // Slots 40 to 45 take the extra poses the spawn code asks for by name. Each has three
    // keyframes, so the last key is 2, which the fired-switch check relies on.
    int slot = 40;
    for (const char* n : {"opened", "fired", "inactive", "deadin", "banim", "idle2"})
      chartest::AddAnim(body, slot++, n, {{2}, {2}, {2}});
    world_.AddKind("veskbat", 1, MonsterDef::TYPE_MONSTER);
    world_.AddKind("marauder", 1, MonsterDef::TYPE_MONSTER);
    world_.AddKind("shipman", 1, MonsterDef::TYPE_MONSTER).flags = MonsterDef::FLAGS_SHIP_BATTLE;
    // An obelisk has the same type as a switch and differs only by its flag, so the rest test can
    // show that the flag alone changes how it spawns.
    world_.AddKind("obelisk", 1, MonsterDef::TYPE_SWITCH).flags = MonsterDef::FLAGS_OBELISK;
    world_.AddKind("villager", 1, MonsterDef::TYPE_NPC);
    GameState::Program().mainPlayerIdx = 0;
    // A co-op index of -1 means no partner. Tests that want one set it to 1 and also make player 1
    // active.
    GameState::Program().coopPlayerIdx = -1;
    Main().active = true;
    Look(Chunk(0, 1));
    // Cleared before the sink is attached, so Logged sees only what the test itself causes.
    g_lines.clear();
    GameConsole::SetSink(&Capture);
  }
  void TearDown() override {
    // The sink is detached before the base fixture is torn down, so nothing logged during that
    // teardown reaches g_lines.
    GameConsole::SetSink(nullptr);
    CharTest::TearDown();
  }

  static Player& Main() { return *PlayerMgr::State().player[0]; }
  // This only writes the camera position. Parking and unparking follow on the next Stream or
  // MapMgr::Update, so tests can change other state in between.
  static void Look(Vector2 at) { Main().camMgr.scroll = at; }

  // Returns the record's index in the entity layer, the same number that characters and reserve
  // slots carry as mapIdx and that indexes entityScript. Add records before CreateMonsters, which
  // reads them. A facing of 1 spawns the character facing left, 0 facing right.
  int AddRecord(const std::string& kind, Vector2 at, const std::string& script = "", int facing = 0) {
    Seg s;
    s.texture = kind;
    s.loc = at;
    s.intFlag = facing;
    if (!script.empty()) s.strFlag = script;
    auto& recs = world_.map->layer[Layer::LAYER_ENTITIES].seg;
    recs.push_back(s);
    return static_cast<int>(recs.size()) - 1;
  }
  // The live character of record i, null none.
  static Character* LiveOf(int i) {
    Character* found = nullptr;
    // The scan goes on after a hit so that two live characters for one record fail the test. The
    // pointer refers to a pool slot, so fetch it again after a pass that may park or respawn the
    // character.
    int n = 0;
    for (int c = 0; c < CharMgr::MAX_CHARS; ++c)
      if (CharMgr::State().character[c].exists && CharMgr::State().character[c].mapIdx == i) {
        found = &CharMgr::State().character[c];
        ++n;
      }
    EXPECT_LE(n, 1) << "record " << i << " has " << n << " live characters";
    return found;
  }
  // Counts rather than finds, so a check against 1 also catches a record parked twice.
  static int ParkedOf(int i) {
    int n = 0;
    for (const ReserveChar& r : MapMgr::State().reserveEntities.reserveChar) n += r.exists && r.mapIdx == i ? 1 : 0;
    return n;
  }
  // For characters that no test record stands for, such as the lost Vesk's bat and the marauder
  // that comes with a ship-battle kind; LiveOf cannot find those by index.
  static int CountKind(const std::string& kind) {
    int n = 0;
    for (int c = 0; c < CharMgr::MAX_CHARS; ++c)
      n += CharMgr::State().character[c].exists && CharMgr::State().character[c].GetDef()->name == kind ? 1 : 0;
    return n;
  }
  // Runs only the reserve's pass, without the rest of MapMgr::Update such as the lightning
  // countdown.
  static void Stream() { MapMgr::State().reserveEntities.Update(); }
};

TEST(EntityScriptWords, EachWordAndWhatIsIgnored) {
  struct Case {
    const char* text;
    EntityScriptEffect want;
  };
  // Starts from a default effect and changes only the named fields, so each case also demands that
  // the other compared fields stay untouched.
  auto eff = [](auto f) {
    EntityScriptEffect e;
    f(e);
    return e;
  };
  // Order counts: "boss b1" sets both the flag and the boss mark, and a later "flag f2" replaces
  // the flag and clears the mark. The chest, drop and switch words all append to the one drops
  // list in line order. A word without its argument, a number that does not parse and an unknown
  // word change nothing, and a trailing carriage return is not part of the argument.
  const Case cases[] = {
      {"disabledflag F", eff([](auto& e) { e.disabledFlags = {"F"}; })},
      {"enabledflag F\r", eff([](auto& e) { e.enabledFlags = {"F"}; })},
      {"npcstyle 3", eff([](auto& e) { e.npcStyle = 3; })},
      {"npcstyle x3", eff([](auto&) {})},
      {"brandfire 2", eff([](auto& e) { e.brandFire = 2; })},
      {"trap swing", eff([](auto& e) { e.trapAnim = "swing"; })},
      {"boss b1", eff([](auto& e) { e.flag = "b1"; e.boss = true; })},
      {"boss b1\nflag f2", eff([](auto& e) { e.flag = "f2"; })},
      {"deadin", eff([](auto& e) { e.deadin = true; })},
      {"chest gold\r\ndrop sword\nswitch door", eff([](auto& e) { e.drops = {"gold", "sword", "door"}; })},
      {"chest\nflag\nboss\nnpcstyle", eff([](auto&) {})},
      {"dance 4\n\n  \nmystery", eff([](auto&) {})},
  };
  for (const Case& c : cases) {
    const EntityScriptEffect got = EntityScript(std::string(c.text)).effect;
    SCOPED_TRACE(c.text);
    EXPECT_EQ(got.disabledFlags, c.want.disabledFlags);
    EXPECT_EQ(got.enabledFlags, c.want.enabledFlags);
    EXPECT_EQ(got.npcStyle, c.want.npcStyle);
    EXPECT_EQ(got.brandFire, c.want.brandFire);
    EXPECT_EQ(got.trapAnim, c.want.trapAnim);
    EXPECT_EQ(got.flag, c.want.flag);
    EXPECT_EQ(got.boss, c.want.boss);
    EXPECT_EQ(got.deadin, c.want.deadin);
    EXPECT_EQ(got.drops, c.want.drops);
  }
  // The raw words are kept beside the effect, one list per line, with the carriage return dropped.
  // A record without a script gives no lines at all, not one empty line.
  const EntityScript lines(std::string("a b\r\nc"));
  EXPECT_EQ(lines.script, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}}));
  EXPECT_TRUE(EntityScript(std::nullopt).script.empty());
}

TEST(MapAmbience, LoopsByArea) {
  using S = Sound;
  struct Case {
    int area;
    std::vector<int> loops;
    bool thunder;
  };
  // The loops are compared in order, not as a set. Areas without ambience, -1 included, must give
  // an empty list. In this table thunder goes with the two areas that play the storm loop, 7 and
  // 12.
  const Case cases[] = {
      {0, {S::SPRE_WAVES}, false},
      {1, {S::SPRE_DUNGEON}, false},
      {3, {S::SPRE_DUNGEON}, false},
      {13, {S::SPRE_DUNGEON}, false},
      {14, {S::SPRE_DUNGEON}, false},
      {4, {S::SPRE_BUGS}, false},
      {15, {S::SPRE_BUGS}, false},
      {5, {S::SPRE_LIGHT_RAIN, S::SPRE_RAIN_DRIPS, S::SPRE_BUGS}, false},
      {6, {S::SPRE_CREAK, S::SPRE_RAIN_IN}, false},
      {7, {S::SPRE_STORM, S::SPRE_RAIN, S::SPRE_CREAK}, true},
      {8, {S::SPRE_CAVE}, false},
      {19, {S::SPRE_CAVE}, false},
      {9, {S::SPRE_DUNGEON, S::SPRE_RED_CHAINS}, false},
      {10, {S::SPRE_CAVE, S::SPRE_CAVE_DRIPS}, false},
      {11, {S::SPRE_BUGS, S::SPRE_RAIN_DRIPS}, false},
      {12, {S::SPRE_STORM}, true},
      {20, {S::SPRE_WAVES, S::SPRE_CAVE_DRIPS}, false},
      {2, {}, false},
      {16, {}, false},
      {18, {}, false},
      {21, {}, false},
      {26, {}, false},
      {-1, {}, false},
  };
  for (const Case& c : cases) {
    const auto got = MapMgr::GetAmbientLoops(c.area);
    EXPECT_EQ(std::vector<int>(got.begin(), got.end()), c.loops) << "area " << c.area;
    EXPECT_EQ(MapMgr::ThunderArea(c.area), c.thunder) << "area " << c.area;
  }
}

TEST_F(MapMgrTest, CameraMovesParkAndUnparkWholeColumns) {
  // One soldier in the middle of every chunk of row 1.
  std::vector<int> rec;
  for (int cx = 0; cx < 8; ++cx) rec.push_back(AddRecord("soldier", Chunk(cx, 1)));
  struct Step {
    int camX, camY;
    std::vector<int> live;  // columns live afterwards
  };
  // The live block is the camera's chunk and its neighbours on each side, cut off at the map edge.
  // Camera column 2 keeps columns 1 to 3, while column 0 keeps only 0 and 1. Rows work alike:
  // camera row 0 still covers row 1, row 3 does not.
  const Step steps[] = {
      {2, 1, {1, 2, 3}},  // the first pass
      {3, 1, {2, 3, 4}},  // one right: column 1 parked, column 4 unparked
      {4, 1, {3, 4, 5}},
      {4, 0, {3, 4, 5}},  // row 1 still in the block one up
      {4, 3, {}},         // two rows down: all of row 1 parked
      {0, 1, {0, 1}},
  };
  Look(Chunk(steps[0].camX, steps[0].camY));
  MapMgr::CreateMonsters(false, false);
  for (const Step& s : steps) {
    Look(Chunk(s.camX, s.camY));
    Stream();
    // Every column is checked after every step, both live and parked, so a record that was lost or
    // exists twice shows up as clearly as one on the wrong side.
    for (int cx = 0; cx < 8; ++cx) {
      const bool live = std::find(s.live.begin(), s.live.end(), cx) != s.live.end();
      SCOPED_TRACE("camera chunk " + std::to_string(s.camX) + "," + std::to_string(s.camY) + " column " +
                   std::to_string(cx));
      EXPECT_EQ(LiveOf(rec[static_cast<size_t>(cx)]) != nullptr, live);
      EXPECT_EQ(ParkedOf(rec[static_cast<size_t>(cx)]), live ? 0 : 1);
      // The script entry must agree with the pools: exactly one of charIdx and reserveCharIdx is
      // set, depending on where the record's character is.
      const EntityScript& es = MapMgr::State().entityScript[static_cast<size_t>(rec[static_cast<size_t>(cx)])];
      EXPECT_EQ(es.charIdx >= 0, live);
      EXPECT_EQ(es.reserveCharIdx >= 0, !live);
    }
  }
}

TEST_F(MapMgrTest, WhatStaysLiveOutsideTheBlock) {
  Look(Chunk(0, 1));
  // The hero fights in an arena reaching from chunk 0 to chunk 4.
  markers::MarkerSheet sheet;
  // The arena has to cover both the hero in chunk 0 and the boss in chunk 1, since the boss stays
  // live for sharing the hero's arena and not for being near the camera.
  sheet.Add(*world_.map, Layer::I_MID, XSpriteFlags::MAP_FLAGS_BOSS_ARENA, Vector2(7000, 2400), Vector2(7000, 700));
  const int hero = CharMgr::AddCharacter("hero", Chunk(0, 1), 0, 0, Character::TEAM_GOOD_GUYS);
  Main().charIdx = hero;
  // All four records stand in chunk 1, which leaves the block when the camera goes to chunk 5.
  // Only their role can then decide who stays, and the plain soldier is the control that must be
  // parked.
  const int boss = AddRecord("soldier", Chunk(1, 1), "boss arena_boss");
  const int holder = AddRecord("soldier", Chunk(1, 1));
  const int held = AddRecord("soldier", Chunk(1, 1) + Vector2(50, 0));
  const int plain = AddRecord("soldier", Chunk(1, 1) + Vector2(100, 0));
  MapMgr::CreateMonsters(false, false);
  Character* h = LiveOf(holder);
  Character* v = LiveOf(held);
  ASSERT_TRUE(h && v && LiveOf(boss) && LiveOf(plain));
  // Grabs are stored as pool indices, found here as the distance from the pool's first slot. Both
  // ends are set so that the pair is consistent, as in a real grab.
  h->grabbing = static_cast<int>(v - CharMgr::State().character.get());
  v->grabbedBy = static_cast<int>(h - CharMgr::State().character.get());
  // The camera goes four chunks right; the hero stays in the arena.
  Look(Chunk(5, 1));
  Stream();
  EXPECT_NE(LiveOf(boss), nullptr) << "a boss of the hero's arena is never parked";
  EXPECT_NE(LiveOf(holder), nullptr) << "a character holding someone stays";
  EXPECT_EQ(LiveOf(plain), nullptr);
  EXPECT_EQ(ParkedOf(plain), 1);
  EXPECT_EQ(CharMgr::State().character[hero].exists, true) << "players are never parked";
}

TEST_F(MapMgrTest, FullReserveKeepsLiveFullPoolKeepsParked) {
  const int far = AddRecord("soldier", Chunk(1, 1));
  Look(Chunk(0, 1));
  MapMgr::CreateMonsters(false, false);
  ASSERT_NE(LiveOf(far), nullptr);
  // Every slot is taken by an entry in chunk (7, 3). That lies outside the blocks the camera
  // visits here, so no entry is unparked to free a slot.
  for (ReserveChar& r : MapMgr::State().reserveEntities.reserveChar) {
    r.exists = true;
    r.loc = Chunk(7, 3);
  }
  Look(Chunk(4, 1));
  Stream();
  EXPECT_NE(LiveOf(far), nullptr) << "a full reserve leaves the character live";
  EXPECT_TRUE(Logged("Out of reserve characters."));

  // Now the other way: the record is parked and the pool is full.
  MapMgr::State().reserveEntities.Reset();
  // The camera comes home and leaves again, so that this second departure finds the emptied
  // reserve and parks the record the first one had to leave live.
  Look(Chunk(0, 1));
  Stream();
  Look(Chunk(4, 1));
  Stream();
  ASSERT_EQ(ParkedOf(far), 1);
  // The pool fills with characters that stay in view.
  for (int i = 0; CharMgr::AddCharacter("soldier", Chunk(1, 1), 0, -1, 1) >= 0; ++i) ASSERT_LT(i, CharMgr::MAX_CHARS);
  Look(Chunk(1, 1));
  Stream();
  EXPECT_EQ(ParkedOf(far), 1) << "a full pool keeps the record parked";
  for (int c = 0; c < CharMgr::MAX_CHARS; ++c) CharMgr::State().character[c].exists = false;
  // Chunk 1 was already in the block at the failed attempt and still is. The record must therefore
  // be tried again on a later pass, not just when its chunk first comes into view.
  Look(Chunk(0, 1));
  Stream();
  EXPECT_NE(LiveOf(far), nullptr) << "with room again the record comes back";
  EXPECT_EQ(ParkedOf(far), 0);
}

TEST_F(MapMgrTest, PropsParkAndComeBackWithTheCamera) {
  // The catalog is shared content, so it is saved here and put back at the end for the tests that
  // follow.
  const SmashCatalog saved = SmashMgr::Content().catalog;
  SmashDef crate;
  crate.name = "crate";
  crate.size = Vector2(20, 30);
  // With a single entry, the crate is catalog index 0, the index both props below are added with.
  // InitSlots comes after each change of the catalog.
  SmashMgr::Content().catalog.smash = {crate};
  SmashMgr::InitSlots();
  const Vector2 at = Chunk(1, 1);
  // Props have no record index to look up, so they are told apart by exact position; the test
  // therefore also shows that parking keeps the position unchanged.
  const auto liveAt = [](Vector2 loc) {
    int n = 0;
    for (const Smashable& p : SmashMgr::State().smashable) n += p.exists && p.loc == loc ? 1 : 0;
    return n;
  };
  const auto parkedAt = [](Vector2 loc) {
    int n = 0;
    for (const ReserveSmashable& r : MapMgr::State().reserveEntities.reserveSmashable) n += r.exists && r.loc == loc ? 1 : 0;
    return n;
  };
  Look(Chunk(0, 1));
  Stream();
  // Chunk 1 lies inside the block around chunk 0, so the prop is placed at once instead of going
  // to the reserve.
  MapMgr::State().reserveEntities.AddMapSmashable(at, 0);
  ASSERT_EQ(liveAt(at), 1);
  // A prop a death replay placed is not kept.
  const Vector2 replayAt = at + Vector2(100, 0);
  const int replayProp = SmashMgr::AddSmashable(replayAt, 0);
  ASSERT_GE(replayProp, 0);
  // A set seqIdx is what marks a prop as placed by a replay. Such a prop must end up neither live
  // nor parked, so the check below adds both counts.
  SmashMgr::State().smashable[static_cast<size_t>(replayProp)].seqIdx = 3;

  Look(Chunk(4, 1));
  Stream();
  EXPECT_EQ(liveAt(at), 0);
  EXPECT_EQ(parkedAt(at), 1);
  EXPECT_EQ(liveAt(replayAt) + parkedAt(replayAt), 0) << "the replay's prop goes with it";
  Look(Chunk(1, 1));
  Stream();
  EXPECT_EQ(liveAt(at), 1) << "back in view, the prop is placed again";
  EXPECT_EQ(parkedAt(at), 0);

  // A full reserve leaves the prop where it is.
  for (ReserveSmashable& r : MapMgr::State().reserveEntities.reserveSmashable) {
    r.exists = true;
    r.loc = Chunk(7, 3);
  }
  Look(Chunk(4, 1));
  Stream();
  EXPECT_EQ(liveAt(at), 1);
  EXPECT_TRUE(Logged("Out of reserve smashables."));
  SmashMgr::Content().catalog = saved;
  SmashMgr::InitSlots();
}

TEST_F(MapMgrTest, ParkedAndRecreatedCharacterKeepsItself) {
  // The flag word stands before the boss word because a later flag would clear the boss mark.
  // Facing 1 spawns the character looking left.
  const int i = AddRecord("soldier", Chunk(1, 1), "flag keeper\nboss keeper\ndrop ring\ndrop gem\nnpcstyle 2", 1);
  Look(Chunk(0, 1));
  MapMgr::CreateMonsters(false, false);
  Character* c = LiveOf(i);
  ASSERT_NE(c, nullptr);
  // Turned away from the record's own facing, so that looking right after the return proves the
  // facing came from the reserve and not from the record.
  c->face = Character::FACE_RIGHT;  // turned since it spawned
  c->hp = 1;                        // wounds are not kept
  const Vector2 origin = c->origVec;
  Look(Chunk(5, 1));
  Stream();
  ASSERT_EQ(LiveOf(i), nullptr);
  Look(Chunk(0, 1));
  Stream();
  c = LiveOf(i);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetDef()->name, "soldier");
  EXPECT_EQ(c->face, Character::FACE_RIGHT);
  EXPECT_EQ(c->flag, "keeper");
  EXPECT_EQ(c->drops, (std::vector<std::string>{"ring", "gem"}));
  EXPECT_TRUE(c->boss);
  EXPECT_FLOAT_EQ(c->hp, c->stats.GetMaxHP()) << "a boss comes back at full health";
  EXPECT_EQ(c->origVec, origin);
  EXPECT_EQ(c->npcStyle, 2);
  EXPECT_EQ(c->mapIdx, i);
}

TEST_F(MapMgrTest, CoopPartnersBlockKeepsItsCharactersLive) {
  Player& partner = *PlayerMgr::State().player[1];
  partner.active = true;
  GameState::Program().coopPlayerIdx = 1;
  partner.camMgr.scroll = Chunk(5, 1);
  // Chunk 5 is outside the main camera's block, so only the partner's camera can keep this soldier
  // live.
  const int nearPartner = AddRecord("soldier", Chunk(5, 1));
  const int nearMain = AddRecord("soldier", Chunk(0, 1));
  Look(Chunk(0, 1));
  MapMgr::CreateMonsters(false, false);
  Character* c = LiveOf(nearPartner);
  ASSERT_NE(c, nullptr);
  // A character rebuilt from the reserve would not have 7 health, so finding 7 afterwards proves
  // it was never parked, even for one pass.
  c->hp = 7;  // a wound that parking would lose
  // One chunk is enough to change the camera's chunk while the soldier in chunk 0 stays inside the
  // block.
  Look(Chunk(1, 1));  // the main camera's chunk changes
  Stream();
  c = LiveOf(nearPartner);
  ASSERT_NE(c, nullptr) << "a character the partner watches is not parked";
  EXPECT_FLOAT_EQ(c->hp, 7);
  EXPECT_NE(LiveOf(nearMain), nullptr);
  // Both cameras leave: now it is parked.
  partner.camMgr.scroll = Chunk(3, 3);
  Look(Chunk(3, 3));
  Stream();
  EXPECT_EQ(LiveOf(nearPartner), nullptr);
  EXPECT_EQ(ParkedOf(nearPartner), 1);
}

TEST_F(MapMgrTest, LostVeskBats) {
  Look(Chunk(0, 1));
  const Vector2 spot = Chunk(0, 1) + Vector2(300, 0);
  const int holder = AddRecord("soldier", spot);
  // The holder is recognised by position alone: a record whose location equals this vector exactly
  // counts as holding the lost Vesk.
  Main().veskOwnerVec = spot;
  MapMgr::CreateMonsters(false, false);
  EXPECT_EQ(CountKind("veskbat"), 0) << "a record exactly at the spot suppresses the bat";
  Character* c = LiveOf(holder);
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->hp, 2 * world_.Kind("soldier").hp) << "the holder gets double health";

  // One unit away the record no longer counts: a bat is added on the spot.
  Main().veskOwnerVec = spot + Vector2(1, 0);
  // With both arguments true this is the bats-only pass, so the soldiers are left as they are.
  // Running it twice must still leave one bat, which means the old one is removed before the new
  // one is added.
  MapMgr::CreateMonsters(true, true);
  ASSERT_EQ(CountKind("veskbat"), 1);
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    if (CharMgr::State().character[i].exists && CharMgr::State().character[i].GetDef()->name == "veskbat") {
      EXPECT_EQ(CharMgr::State().character[i].origVec, spot + Vector2(1, 0));
    }
  }
  MapMgr::CreateMonsters(true, true);
  EXPECT_EQ(CountKind("veskbat"), 1) << "the bats-only pass replaces the bat";
}

TEST_F(MapMgrTest, GainingAFlagAddsAndRemovesRecords) {
  Look(Chunk(0, 1));
  // The two words are opposites: enabledflag keeps a record out until the flag is owned,
  // disabledflag keeps it in until then. The record in chunk 5 covers the same removal for a
  // parked character.
  const int enabled = AddRecord("villager", Chunk(0, 1), "enabledflag F");
  const int disabled = AddRecord("villager", Chunk(0, 1) + Vector2(64, 0), "disabledflag F");
  const int farDisabled = AddRecord("villager", Chunk(5, 1), "disabledflag F");
  const int plain = AddRecord("villager", Chunk(0, 1) + Vector2(128, 0));
  MapMgr::CreateMonsters(false, false);
  EXPECT_EQ(LiveOf(enabled), nullptr);
  ASSERT_NE(LiveOf(disabled), nullptr);
  ASSERT_EQ(ParkedOf(farDisabled), 1);
  ASSERT_NE(LiveOf(plain), nullptr);

  // Setting the flag updates the world by itself; the test makes no further call before checking.
  Main().SetFlag("F");
  EXPECT_NE(LiveOf(enabled), nullptr);
  EXPECT_TRUE(Logged("*** Added character villager : "));
  // A live character is only marked here and still exists, whereas a parked one is taken out of
  // the reserve at once.
  EXPECT_TRUE(LiveOf(disabled)->flagForNPCRemoval);
  EXPECT_TRUE(Logged("*** Removed character villager (flagged for removal): "));
  EXPECT_EQ(ParkedOf(farDisabled), 0);
  EXPECT_TRUE(Logged("***Removed reserve character villager : "));
  EXPECT_FALSE(LiveOf(plain)->flagForNPCRemoval);

  // Again: nothing more is added.
  g_lines.clear();
  // Called directly because the flag is already owned. The emptied log makes sure that an "Added"
  // line could only come from this second run.
  MapMgr::ProcessFlagSet(&Main(), true);
  EXPECT_FALSE(Logged("*** Added character"));
  EXPECT_TRUE(Logged("0 disabled villager : "));
  // The flag's name stands inside the line, where Logged, which matches only beginnings, would
  // miss it.
  EXPECT_NE(std::find_if(g_lines.begin(), g_lines.end(),
                         [](const std::string& l) { return l.find(", has flag F") != std::string::npos; }),
            g_lines.end());
}

TEST_F(MapMgrTest, RestRespawnsMonstersButKeepsOpenedChestsAndFiredSwitches) {
  Look(Chunk(0, 1));
  Sequence door;
  door.name = "gate";
  world_.map->sequenceMgr.sequences.push_back(door);
  // Both flags are owned before the spawn pass, so the chest and the switch must come up already
  // used.
  Main().SetFlag("chest_open");
  Main().SetFlag("gate_fired");
  const int mob = AddRecord("soldier", Chunk(0, 1));
  const int chest = AddRecord("chest", Chunk(0, 1) + Vector2(100, 0), "flag chest_open\nchest gold");
  const int sw = AddRecord("switch", Chunk(0, 1) + Vector2(200, 0), "flag gate_fired\nswitch gate");
  const int obelisk = AddRecord("obelisk", Chunk(0, 1) + Vector2(300, 0), "flag gate_fired");
  // The same flag means different things by kind: it opens the chest but removes the monster.
  const int ownedMob = AddRecord("soldier", Chunk(0, 1) + Vector2(400, 0), "flag chest_open");
  MapMgr::CreateMonsters(false, false);
  Character* s = LiveOf(sw);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->anim.animName, "fired") << "an owned switch spawns fired";
  EXPECT_EQ(s->anim.key, 2) << "held on its last keyframe";
  EXPECT_EQ(world_.map->sequenceMgr.sequences[0].playState, Sequence::STATE_ON) << "its sequence is snapped on";
  ASSERT_NE(LiveOf(chest), nullptr);
  EXPECT_EQ(LiveOf(chest)->anim.animName, "opened");
  ASSERT_NE(LiveOf(obelisk), nullptr);
  EXPECT_NE(LiveOf(obelisk)->anim.animName, "fired") << "obelisks are not fired by their flag";
  EXPECT_EQ(LiveOf(ownedMob), nullptr) << "a monster whose flag is owned is removed";

  Character* m = LiveOf(mob);
  ASSERT_NE(m, nullptr);
  // Changing both health and position makes a fresh spawn visible in two ways.
  m->hp = 3;
  m->loc.X += 500;
  // The slots are remembered so the test can check that the rest keeps these two characters where
  // they are.
  Character* chestBefore = LiveOf(chest);
  Character* switchBefore = LiveOf(sw);
  MapMgr::IvrenholdRefresh();
  m = LiveOf(mob);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->hp, world_.Kind("soldier").hp) << "the monster is spawned again";
  EXPECT_FLOAT_EQ(m->loc.X, Chunk(0, 1).X);
  EXPECT_EQ(LiveOf(chest), chestBefore);
  EXPECT_EQ(LiveOf(chest)->anim.animName, "opened");
  EXPECT_EQ(LiveOf(sw), switchBefore);
  EXPECT_EQ(LiveOf(sw)->anim.animName, "fired");
}

TEST_F(MapMgrTest, RestLeavesOneCharacterPerRecordForUnregisteredParkedNPCs) {
  const int npc = AddRecord("villager", Chunk(1, 1));
  Look(Chunk(0, 1));
  MapMgr::CreateMonsters(false, false);
  Look(Chunk(4, 1));
  Stream();
  ASSERT_EQ(ParkedOf(npc), 1);
  // The rest comes while it is parked; the camera is back near it.
  Look(Chunk(0, 1));
  MapMgr::IvrenholdRefresh();
  Stream();
  EXPECT_EQ((LiveOf(npc) ? 1 : 0) + ParkedOf(npc), 1) << "one spawn record, one character";
}

TEST_F(MapMgrTest, SpawnPoseByKindAndWords) {
  Look(Chunk(0, 1));
  const Vector2 at = Chunk(0, 1);
  // Each record tests one cause of a starting pose: the bat's comes from its kind, while trap,
  // deadin and boss come from script words. The unknown kind and the dead prop must give no
  // character.
  const int bat = AddRecord("bat", at);
  const int trap = AddRecord("soldier", at + Vector2(64, 0), "trap trap");
  const int deadin = AddRecord("soldier", at + Vector2(128, 0), "deadin");
  const int boss = AddRecord("soldier", at + Vector2(192, 0), "boss b");
  const int ship = AddRecord("shipman", at + Vector2(256, 0));
  const int facing = AddRecord("soldier", at + Vector2(320, 0), "", 1);
  const int unknown = AddRecord("nosuchkind", at);
  const int prop = AddRecord("deadprop", at);
  MapMgr::CreateMonsters(false, false);
  EXPECT_EQ(LiveOf(bat)->anim.animName, "sleep");
  EXPECT_EQ(LiveOf(trap)->anim.animName, "trap");
  EXPECT_EQ(LiveOf(deadin)->anim.animName, "deadin");
  EXPECT_FLOAT_EQ(LiveOf(deadin)->spawnin, 3);
  EXPECT_EQ(LiveOf(boss)->anim.animName, "inactive");
  EXPECT_TRUE(LiveOf(boss)->boss);
  EXPECT_EQ(LiveOf(facing)->face, Character::FACE_LEFT);
  EXPECT_EQ(LiveOf(trap)->face, Character::FACE_RIGHT);
  Character* held = LiveOf(ship);
  ASSERT_NE(held, nullptr);
  ASSERT_GE(held->grabbedBy, 0) << "a ship-battle kind comes with its marauder";
  const Character& mar = CharMgr::State().character[held->grabbedBy];
  EXPECT_EQ(mar.GetDef()->name, "marauder");
  EXPECT_TRUE(mar.removeIfReserve);
  EXPECT_EQ(held->anim.animName, "banim");
  EXPECT_TRUE(held->aggrod);
  EXPECT_EQ(LiveOf(unknown), nullptr);
  EXPECT_EQ(LiveOf(prop), nullptr);
  // Going far removes the marauder rather than parking it, parks the rest.
  Look(Chunk(5, 3));
  Stream();
  EXPECT_EQ(CountKind("marauder"), 0);
  EXPECT_EQ(ParkedOf(ship), 1);
  int marauders = 0;
  // The marauder has no record of its own, so the reserve is searched by kind. Parking it too
  // would bring back two when the ship-battle kind returns with a new one.
  for (const ReserveChar& r : MapMgr::State().reserveEntities.reserveChar)
    marauders += r.exists && r.monsterIdx == world_.monsters.GetIdxFromString("marauder") ? 1 : 0;
  EXPECT_EQ(marauders, 0);
  Look(Chunk(0, 1));
  Stream();
  EXPECT_EQ(CountKind("marauder"), 1) << "the marauder comes back with its ship-battle kind";
}

TEST_F(MapMgrTest, ParkedRecordTakesTheReservePose) {
  Look(Chunk(0, 1));
  // Chunk 4 is outside the block, so the spawn pass puts both records straight into the reserve.
  // Their pose must therefore be chosen there, without a live character to copy it from.
  const int sw = AddRecord("switch", Chunk(4, 1));
  const int trip = AddRecord("tripwire", Chunk(4, 1));
  MapMgr::CreateMonsters(false, false);
  const CharDef& body = CharDefMgr::State().charDefList[1];
  // The script entry leads from the record to its reserve slot; the index is valid only while the
  // record is parked.
  const ReserveChar& s = MapMgr::State().reserveEntities.reserveChar[static_cast<size_t>(MapMgr::State().entityScript[sw].reserveCharIdx)];
  const ReserveChar& t =
      MapMgr::State().reserveEntities.reserveChar[static_cast<size_t>(MapMgr::State().entityScript[trip].reserveCharIdx)];
  EXPECT_EQ(s.anim, body.GetAnimationIdx("open"));
  EXPECT_EQ(t.anim, body.GetAnimationIdx("trap"));
  EXPECT_EQ(s.origVec, Chunk(4, 1));
}

TEST_F(MapMgrTest, UpdateIsSkippedWhileMapUpdatesAreOff) {
  AddRecord("soldier", Chunk(1, 1));
  Look(Chunk(0, 1));
  MapMgr::CreateMonsters(false, false);
  Look(Chunk(5, 1));
  DebugMgr::State().disableMapUpdates = true;
  // A value above zero makes the countdown observable: it stays 5 while updates are off and drops
  // once they run again.
  MapMgr::State().lightningFrame = 5;
  MapMgr::Update();
  EXPECT_EQ(MapMgr::State().reserveEntities.ParkedCount(), 0);
  EXPECT_FLOAT_EQ(MapMgr::State().lightningFrame, 5);
  DebugMgr::State().disableMapUpdates = false;
  MapMgr::Update();
  EXPECT_EQ(MapMgr::State().reserveEntities.ParkedCount(), 1);
  EXPECT_LT(MapMgr::State().lightningFrame, 5);
}

TEST_F(MapMgrTest, SteadyWorldUpdateAllocatesNothing) {
  // The script words give the records strings to carry, so copying them during an update would
  // show up as allocations.
  for (int cx = 0; cx < 8; ++cx) AddRecord("soldier", Chunk(cx, 1), "drop ring\nflag f");
  const int hero = CharMgr::AddCharacter("hero", Chunk(2, 1), 0, 0, Character::TEAM_GOOD_GUYS);
  Main().charIdx = hero;
  Look(Chunk(2, 1));
  MapMgr::CreateMonsters(false, false);
  // A few passes run before counting starts, so one-time work after the spawn is not held against
  // the steady state.
  for (int i = 0; i < 5; ++i) MapMgr::Update();
  AllocScope scope;
  for (int i = 0; i < 600; ++i) MapMgr::Update();  // lightning strikes included
  EXPECT_EQ(scope.Count(), 0);
  // The camera in column 2 keeps columns 1 to 3 live, which leaves 5 of the 8 soldiers parked.
  EXPECT_EQ(MapMgr::State().reserveEntities.ParkedCount(), 5);
}

}  // namespace

namespace {

TEST_F(MapMgrTest, RespawnInAHostileShrineMovesOut) {
  // The bounds are in map cells, 64 by 32 px. The hero at (15 * 64, 50 * 32) stands in cell (15,
  // 50), inside columns 10 to 20 and rows 40 to 60.
  MapMgr::Shrines().ivrenholds[0] = Ivrenhold{.creed = 3, .left = 10, .right = 20, .top = 40, .bottom = 60};
  Player& p = Main();
  const int idx = CharMgr::AddCharacter("hero", Vector2(15 * 64, 50 * 32), 0, 0, Character::TEAM_GOOD_GUYS);
  Character& c = CharMgr::State().character[idx];
  p.charIdx = idx;

  // A creed the player has not opposed: nothing happens.
  MapMgr::CheckSafeIvrenhold(c, p);
  EXPECT_EQ(c.loc, Vector2(15 * 64, 50 * 32));

  // Opposed: to the shrine respawn point, X in the middle of its cell.
  p.creedStanding[3] = -1;
  // The odd 5 px show the snapping: X 2565 lies in column 40, whose middle is 2560 + 32 = 2592,
  // while Y is kept. Column 40 is outside the shrine, so this point is good enough.
  p.ivrenholdRespawnLoc = Vector2(40 * 64 + 5, 50 * 32);
  MapMgr::CheckSafeIvrenhold(c, p);
  EXPECT_EQ(c.loc, Vector2(40 * 64 + 32, 50 * 32));

  // The respawn point lies in the hostile shrine too: the last way out.
  c.loc = Vector2(15 * 64, 50 * 32);
  // Cell (12, 45) is inside the same shrine, so moving there does not help and the fixed fallback
  // at X 900 is used, with Y taken from the collision lookup.
  p.ivrenholdRespawnLoc = Vector2(12 * 64, 45 * 32);
  MapMgr::CheckSafeIvrenhold(c, p);
  EXPECT_FLOAT_EQ(c.loc.X, 900);
  EXPECT_FLOAT_EQ(c.loc.Y, CharCols::GetMinY(Vector2(900, 14800)));

  // The co-op player goes by the main player's standing and respawn point,
  // and nothing more.
  Player& partner = *PlayerMgr::State().player[1];
  partner.active = true;
  GameState::Program().coopPlayerIdx = 1;
  p.ivrenholdRespawnLoc = Vector2(12 * 64, 45 * 32);
  c.loc = Vector2(15 * 64, 50 * 32);
  // The partner has no standing or respawn point set here, yet the character moves, so both are
  // read from the main player. It ends at (800, 1440), still inside the shrine, because the
  // fallback is not tried for a partner.
  MapMgr::CheckSafeIvrenhold(c, partner);
  EXPECT_EQ(c.loc, Vector2(12 * 64 + 32, 45 * 32)) << "no last way out for the partner";
}

}  // namespace
