// Triggers, areas and boss arenas built from marker segments of a small
// world: touch switches, doors with and without keys, a loaded game's spent
// triggers, areas and zone entry, arena binding (live and parked bosses),
// overlapping arenas, the end-of-fight flash and the victory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "map/AreaCatalog.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/SequenceMgr.h"
#include "map/TriggerMgr.h"
#include "online/WorldEventsMgr.h"
#include "player/PlayerInv.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "shell/GameStateManager.h"
#include "tests/character/CharFixture.h"
#include "tests/map/MarkerSheet.h"

namespace {

using F = XSpriteFlags;
// The tests step at sixty frames a second, so Run(30) is half a second and Run(60) a full one.
constexpr float kFrame = 1.0f / 60.0f;

// Capture is installed as a free function, so the lines it receives are kept at namespace scope.
// SetUp empties them, which keeps one test's log from satisfying another's check.
std::vector<std::string> g_lines;
void Capture(std::string_view line) { g_lines.emplace_back(line); }
// rfind with position 0 can match at the start of a line and nowhere else, so this is a prefix
// test and whatever follows the prefix is ignored.
bool Logged(const std::string& prefix) {
  return std::any_of(g_lines.begin(), g_lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// A world with one active player and no second one. A test places markers and entity records
// first, then builds the tables from them through Init, InitArenas or CreateMonsters, and then
// steps time with Run. Markers added after the build are not in the tables until the next one.
class TriggerTest : public chartest::CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    // That makes a chunk 50 x 50 cells. The parked-boss test puts the border between chunks 4 and
    // 5 at x = 16000, so a chunk is 3200 units wide and a cell 64.
    world_.map->AllocGrid(400, 200);  // 8 x 4 chunks
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().coopPlayerIdx = -1;
    Main().active = true;
    Look(Vector2(1600, 800));
    g_lines.clear();
    GameConsole::SetSink(&Capture);
  }
  void TearDown() override {
    GameConsole::SetSink(nullptr);
    CharTest::TearDown();
  }

  static Player& Main() { return *PlayerMgr::State().player[0]; }
  // Moving the scroll alone does not refresh which chunks are watched, so SetWatched follows it
  // here. A test that wants entities streamed in sets the scroll itself and calls Update instead.
  static void Look(Vector2 at) {
    Main().camMgr.scroll = at;
    MapMgr::State().reserveEntities.SetWatched();
  }
  Map& M() { return *world_.map; }

  // A door sequence sliding mid-layer segment 0 up by 64 and clearing the
  // solid cell (3, 3); its index.
  int AddDoor(const std::string& name) {
    // The sequence moves segment 0 by number, so the door has to be added before any marker goes
    // on this layer; otherwise the marker would be segment 0 and would slide. A second door finds
    // the layer filled and shares the same segment.
    auto& segs = M().layer[Layer::O_MID].seg;
    if (segs.empty()) segs.push_back(sheet_.Marker(F::MAP_FLAGS_NONE, Vector2(200, 100), Vector2(1, 1)));
    Sequence s;
    s.name = name;
    s.states.resize(2);
    // State 0 is the closed door at y 100 and state 1 the open one at y 36, which is the 64 units
    // of travel the tests look for.
    s.states[0].layer[Layer::O_MID] = SequenceLayer{{SequenceSeg{0, Vector2(200, 100), Vector2(1, 1), 0}}};
    s.states[1].layer[Layer::O_MID] = SequenceLayer{{SequenceSeg{0, Vector2(200, 36), Vector2(1, 1), 0}}};
    // The open state carries a collision patch of one cell at (3, 3), and its single entry is
    // COL_NONE.
    s.states[1].colX = s.states[1].colY = 3;
    s.states[1].colW = s.states[1].colH = 1;
    s.states[1].col = {Map::COL_NONE};
    s.script.text = {"iswooddoor", "setduration 50"};
    s.ParseScript();
    // The cell starts solid, so finding COL_NONE there later proves that the open state was
    // applied.
    M().GetCell(3, 3).col = Map::COL_FULL;
    M().sequenceMgr.sequences.push_back(s);
    return static_cast<int>(M().sequenceMgr.sequences.size()) - 1;
  }
  // The returned index is the record's place in the entity layer. Characters carry the same number
  // in mapIdx and arenas in bossMapIdx, so tests can match all three. An empty script leaves
  // strFlag unset instead of storing an empty string.
  int AddRecord(const std::string& kind, Vector2 at, const std::string& script = "") {
    Seg s;
    s.texture = kind;
    s.loc = at;
    if (!script.empty()) s.strFlag = script;
    auto& recs = M().layer[Layer::LAYER_ENTITIES].seg;
    recs.push_back(s);
    return static_cast<int>(recs.size()) - 1;
  }
  // Goes from a map record to the character now playing it. Null means that no live character
  // belongs to the record, as with a parked boss. A mapIdx left in a slot that no longer exists is
  // not counted.
  static Character* LiveOf(int record) {
    for (int c = 0; c < CharMgr::MAX_CHARS; ++c)
      if (CharMgr::State().character[c].exists && CharMgr::State().character[c].mapIdx == record)
        return &CharMgr::State().character[c];
    return nullptr;
  }
  // Frames of the world as the players see it: triggers, arenas and the
  // map's sequences.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Triggers go before sequences, so a sequence started by a trigger already advances in the
      // same frame.
      TriggerMgr::Update(&Main(), kFrame);
      M().sequenceMgr.Update(M(), kFrame);
    }
  }

  markers::MarkerSheet sheet_;
};

// ---------------------------------------------------------------- building

TEST_F(TriggerTest, TriggersComeFromTheMidLayersWithTypeKeyAndACheckedSequence) {
  // This is the only sequence, so index 0 is valid and the 5 used further down is out of range.
  const int door = AddDoor("gate");
  // Layer 15 is read after layer 5 whatever the order they were placed in.
  sheet_.Add(M(), Layer::I_MID, F::MAP_FLAGS_CANDLE_TREE, {900, 100}, {50, 50}, std::nullopt, 7);
  // The key is on the second line of a script with CRLF line ends. The expected value is the bare
  // name, so the line end must not stay attached to it.
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_DOOR, {100, 100}, {50, 50}, std::string("flag x\r\nkey rusty_key\r\n"),
             door);
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_LADDER_KICK, {300, 100}, {50, 50}, std::nullopt, 5);
  sheet_.Add(M(), Layer::O_BACK_1, F::MAP_FLAGS_DOOR, {500, 100}, {50, 50}, std::nullopt, door);  // not a mid layer
  // The word keyring begins with key but is a different word, so this trigger must end up without
  // a key.
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_SECRET_SLASH, {700, 100}, {50, 50}, std::string("keyring x"), door);
  TriggerMgr::Init(M());
  // Five markers were placed, and the one on the back layer gives no trigger.
  ASSERT_EQ(TriggerMgr::State().triggerCount, 4);
  struct Want {
    int type, seq;
    const char* key;
  } want[] = {
      {Trigger::TYPE_DOOR, door, "rusty_key"},
      {Trigger::TYPE_LADDER_KICK, -1, ""},  // sequence 5 does not exist
      {Trigger::TYPE_SECRET_SLASH, door, ""},
      {Trigger::TYPE_CANDLE_TREE, -1, ""},  // candle trees start none
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Trigger& t = TriggerMgr::State().trigger[static_cast<size_t>(i)];
    EXPECT_EQ(t.type, want[i].type);
    EXPECT_EQ(t.seq, want[i].seq);
    EXPECT_EQ(t.key, want[i].key);
    EXPECT_TRUE(t.firable);
  }
  // The bad sequence number is replaced by -1 and reported, while the trigger itself is kept.
  EXPECT_TRUE(Logged("Trigger at (300, 100) names sequence 5 of 1"));
  // The marker's size is a half extent: centre 100 and size 50 give a box from 50 to 150, so 149
  // lies inside and 151 outside.
  EXPECT_TRUE(TriggerMgr::State().trigger[0].Contains({149, 51}));
  EXPECT_FALSE(TriggerMgr::State().trigger[0].Contains({151, 100}));
}

// Each kind of marker is placed past its table's limit. The counts must stop exactly at the
// maximum, and each overflow must leave its own line in the log.
TEST_F(TriggerTest, FullTablesDropTheExtraMarkers) {
  for (int i = 0; i < TriggerMgr::MAX_TRIGGERS + 2; ++i)
    sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_CANDLE_TREE, {float(i), 0}, {1, 1});
  for (int i = 0; i < TriggerMgr::MAX_ARENAS + 1; ++i)
    sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_BOSS_ARENA, {float(i), 0}, {1, 1});
  for (int i = 0; i < TriggerMgr::MAX_AREAS + 1; ++i)
    sheet_.Add(M(), Layer::I_MID, F::MAP_FLAGS_AREA_FOREST, {float(i), 0}, {1, 1});
  TriggerMgr::Init(M());
  TriggerMgr::InitArenas();
  EXPECT_EQ(TriggerMgr::State().triggerCount, TriggerMgr::MAX_TRIGGERS);
  EXPECT_EQ(TriggerMgr::State().arenaCount, TriggerMgr::MAX_ARENAS);
  EXPECT_EQ(TriggerMgr::State().areaCount, TriggerMgr::MAX_AREAS);
  for (const char* line : {"Out of triggers!", "Out of arenas!", "Out of areas!"}) EXPECT_TRUE(Logged(line)) << line;
}

// ---------------------------------------------------------------- firing

TEST_F(TriggerTest, AHeldTouchSwitchPlaysItsSequenceToTheEndOnceAndItStaysOn) {
  const int door = AddDoor("floor_switch");
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_TRIGGER, {1000, 500}, {100, 50}, std::nullopt, door);
  TriggerMgr::Init(M());
  // The marker's box spans y 450 to 550, so the hero at 540 stands in the switch for the whole
  // test.
  Hero(Vector2(1000, 540));
  const Sequence& s = M().sequenceMgr.sequences[static_cast<size_t>(door)];
  int restarts = 0, onFrames = 0;
  // Starting from the current state means that only a change into ACTIVATING seen during the loop
  // is counted as a start.
  int last = s.playState;
  for (int i = 0; i < 120; ++i) {
    Run(1);
    // Counts the step into ACTIVATING, not the frames spent there. A switch that fired again while
    // stood on would raise this above one.
    if (s.playState == Sequence::STATE_ACTIVATING && last != Sequence::STATE_ACTIVATING) ++restarts;
    if (s.playState == Sequence::STATE_ON) ++onFrames;
    last = s.playState;
  }
  EXPECT_EQ(restarts, 1) << "it starts once, however long it is stood in";
  EXPECT_EQ(s.playState, Sequence::STATE_ON);
  // The loop covers 120 frames and the slide takes about 30, which leaves some 90 frames on; 85
  // allows a few frames of slack.
  EXPECT_GE(onFrames, 85) << "on after half a second and from then on";
  EXPECT_FALSE(TriggerMgr::State().trigger[0].firable);
  // Firing records the sequence's name as a flag on the player. The loaded-game test starts from
  // that same flag.
  EXPECT_TRUE(Main().GetFlag("floor_switch"));
  EXPECT_EQ(M().GetCol(3, 3), Map::COL_NONE);
}

TEST_F(TriggerTest, ADoorFiresFromTheUseButtonOnlyOnce) {
  const int door = AddDoor("hall_door");
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_DOOR, {1000, 500}, {100, 50}, std::nullopt, door);
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_CANDLE_TREE, {2000, 500}, {100, 50});
  TriggerMgr::Init(M());
  Character& h = Hero(Vector2(1000, 540));
  // Half a second of standing in the box would have started a touch switch, so a sequence that is
  // still off shows that doors wait for the button.
  Run(30);
  EXPECT_EQ(M().sequenceMgr.sequences[0].playState, Sequence::STATE_OFF) << "a door is not a touch switch";
  ASSERT_EQ(TriggerMgr::GetDoorIntersect(&Main()), 0);
  // This is the route of the use button: it looks up the trigger the hero overlaps and fires it.
  // No frame runs before the next check, so the sequence is caught while still activating.
  EXPECT_TRUE(CharCols::CheckInteraction(&h));
  EXPECT_EQ(M().sequenceMgr.sequences[0].playState, Sequence::STATE_ACTIVATING);
  EXPECT_TRUE(Main().GetFlag("hall_door"));
  EXPECT_EQ(TriggerMgr::GetDoorIntersect(&Main()), -1) << "a spent door is not offered again";

  // A candle tree is offered only while the world is not in candle mode.
  h.loc = Vector2(2000, 540);
  // The result is an index into the trigger table. The candle tree was placed second, so it is 1.
  EXPECT_EQ(TriggerMgr::GetDoorIntersect(&Main()), 1);
  WorldEventsMgr::State().candleMode = true;
  EXPECT_EQ(TriggerMgr::GetDoorIntersect(&Main()), -1);
}

TEST_F(TriggerTest, AKeyDoorNeedsItsKeyAndNamesItWhenUsed) {
  DialogMgr dialog;
  // The strings are looked up by their id, so the table needs its full size before single entries
  // are filled.
  dialog.locStrings.resize(LocStrings::TOTAL_LOC_STRINGS);
  dialog.locStrings[LocStrings::STR_LOCKED].locStr.fill("Locked.");
  // The bracketed word is a placeholder that the used key's title replaces, which gives "Used the
  // Rusty Key." further down.
  dialog.locStrings[LocStrings::STR_USED_KEY].locStr.fill("Used the [key].");
  DialogMgr* oldDialog = Loaded::State().dialog;
  Loaded::State().dialog = &dialog;
  LootDef& key = AddLootDef(LootCatalog::CATEGORY_KEYS, "rusty_key");
  key.titleStr = "Rusty Key";

  const int door = AddDoor("cellar");
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_DOOR, {1000, 500}, {100, 50}, std::string("key rusty_key"), door);
  TriggerMgr::Init(M());
  Hero(Vector2(1000, 540));
  // Fires trigger 0 by index, without the button or the overlap test. A refusal must leave no
  // trace but the message: the trigger stays firable, the sequence stays off and no flag is set,
  // so the door can be tried again with the key.
  TriggerMgr::Fire(0, &Main());
  EXPECT_EQ(Main().prompts.message, "Locked.");
  EXPECT_TRUE(TriggerMgr::State().trigger[0].firable);
  EXPECT_EQ(M().sequenceMgr.sequences[0].playState, Sequence::STATE_OFF);
  EXPECT_FALSE(Main().GetFlag("cellar"));

  Main().prompts.UpdateMessage(3);  // the message runs out
  InvLoot loot;
  loot.InitFromName("rusty_key");
  // The second half means nothing unless the key really is in the inventory, so a failed Add stops
  // the test here.
  ASSERT_GT(Main().playerInv.Add(loot, false, 1), -1);
  TriggerMgr::Fire(0, &Main());
  EXPECT_EQ(Main().prompts.message, "Used the Rusty Key.");
  EXPECT_FALSE(TriggerMgr::State().trigger[0].firable);
  EXPECT_EQ(M().sequenceMgr.sequences[0].playState, Sequence::STATE_ACTIVATING);
  EXPECT_TRUE(Main().GetFlag("cellar"));
  Loaded::State().dialog = oldDialog;
}

TEST_F(TriggerTest, ALoadedGameWithTheSequencesFlagFindsTheDoorOpenAndSpent) {
  const int door = AddDoor("hall_door");
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_DOOR, {1000, 500}, {100, 50}, std::nullopt, door);
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_CANDLE_TREE, {1000, 500}, {100, 50}, std::nullopt);
  TriggerMgr::Init(M());
  // Stands in for an earlier session in which the door was opened: the flag has the name of the
  // sequence.
  Main().SetFlag("hall_door");
  // What loading a game does with the player's flags.
  MapMgr::SetSequenceToOn(Main().flags);
  // SetSequenceToOn has dealt with the sequences; this call marks the triggers whose sequence flag
  // the player holds as spent. The candle tree has no sequence, so it stays firable.
  TriggerMgr::SetFromPlayer(Main());
  const Sequence& s = M().sequenceMgr.sequences[0];
  // No frame has run since the flags were applied, so the door must have jumped to its end state,
  // with the segment moved and the cell cleared, instead of playing the slide.
  EXPECT_EQ(s.playState, Sequence::STATE_ON);
  EXPECT_EQ(M().layer[Layer::O_MID].seg[0].loc, Vector2(200, 36));
  EXPECT_EQ(M().GetCol(3, 3), Map::COL_NONE);
  EXPECT_FALSE(TriggerMgr::State().trigger[0].firable);
  EXPECT_TRUE(TriggerMgr::State().trigger[1].firable) << "candle trees keep firing";
  // A later firing by name does not slam it shut.
  MapMgr::FireSequence(std::string("hall_door"));
  // A full second is twice the length of the slide, so a replay would have had time to move the
  // segment away.
  Run(60);
  EXPECT_EQ(M().layer[Layer::O_MID].seg[0].loc, Vector2(200, 36));
}

// ---------------------------------------------------------------- areas

TEST_F(TriggerTest, AreasNameTheZoneTheHeroWalksInto) {
  // The beach box covers x 0 to 1000 and the forest box x 1000 to 2000, both from y 1000 to 1400.
  // A point at y 100 is therefore in neither and gives -1.
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_AREA_BEACH, {500, 1200}, {500, 200});
  sheet_.Add(M(), Layer::I_MID, F::MAP_FLAGS_AREA_FOREST, {1500, 1200}, {500, 200});
  TriggerMgr::InitArenas();
  // The answer is the marker's flag, not an index into the area table; the catalogue lookup below
  // turns a flag into an entry.
  EXPECT_EQ(TriggerMgr::GetAreaIdx(Vector2(200, 1200)), F::MAP_FLAGS_AREA_BEACH);
  EXPECT_EQ(TriggerMgr::GetAreaIdx(Vector2(1800, 1200)), F::MAP_FLAGS_AREA_FOREST);
  EXPECT_EQ(TriggerMgr::GetAreaIdx(Vector2(1800, 100)), -1);
  // The marker flag picks the catalogue entry (and with it the strings).
  struct Case {
    int flag, entry;
  } cases[] = {{F::MAP_FLAGS_AREA_BEACH, 0},     {F::MAP_FLAGS_AREA_PARTY_FORT, 17},
               {F::MAP_FLAGS_AREA_FOREST, 6},    {F::MAP_FLAGS_AREA_FLOATING_CASTLE, 10},
               {F::MAP_FLAGS_AREA_DARK_CREED, 22}, {F::MAP_FLAGS_DOOR, 0}};
  // The last case is a flag that names no area. It falls back to entry 0, the same entry the beach
  // has.
  for (const Case& c : cases) EXPECT_EQ(AreaCatalog::GetAreaIndexFromSpriteFlags(c.flag), c.entry) << c.flag;

  // The zone the main player last entered (a marker flag) places the
  // tutorial bottles of the shore and of the party fort.
  struct Bottles {
    int zone;
    size_t count;
    // Compared only when the list has entries, so the -1 in the empty cases is a filler.
    int first;
  } bottles[] = {
      {F::MAP_FLAGS_AREA_BEACH, 7, LocStrings::STR_TUT_BLOCK},
      {F::MAP_FLAGS_AREA_PARTY_FORT, 1, LocStrings::STR_TUT_DROP_DOWN},
      {F::MAP_FLAGS_AREA_FOREST, 0, -1},
      {-1, 0, -1},  // no zone entered yet
      {0, 0, -1},   // area numbers are not zone values
      {17, 0, -1},
  };
  for (const Bottles& b : bottles) {
    const std::vector<int> ids = GameStateManager::GetTutorialBottles(b.zone);
    EXPECT_EQ(ids.size(), b.count) << b.zone;
    if (!ids.empty()) {
      EXPECT_EQ(ids[0], b.first) << b.zone;
    }
  }
}

// ---------------------------------------------------------------- arenas

TEST_F(TriggerTest, OverlappingArenasAnswerWithTheLowerIndex) {
  // The arenas span x 400 to 1600 and x 800 to 2000. The bosses at 700 and 1900 each stand in one
  // of them, and the hero at 1200 stands in both.
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_BOSS_ARENA, {1000, 1000}, {600, 300});
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_BOSS_ARENA, {1400, 1000}, {600, 300});
  const int a = AddRecord("soldier", {700, 1100}, "boss first");
  const int b = AddRecord("soldier", {1900, 1100}, "boss second");
  // Creating the monsters also builds the arenas and binds the bosses, so this test makes no call
  // to Init or InitArenas.
  MapMgr::CreateMonsters(false, false);
  ASSERT_EQ(TriggerMgr::State().arenaCount, 2);
  EXPECT_EQ(TriggerMgr::State().arena[0].bossMapIdx[0], a);
  EXPECT_EQ(TriggerMgr::State().arena[1].bossMapIdx[0], b);
  // An arena becomes active in the update that finds its boss alive, so one frame must pass before
  // the active checks.
  Run(1);
  ASSERT_TRUE(TriggerMgr::State().arena[0].active && TriggerMgr::State().arena[1].active);
  Character& h = Hero(Vector2(1200, 1100));  // inside both
  EXPECT_EQ(TriggerMgr::GetActiveArenaIdx(&h), 0);
  EXPECT_EQ(TriggerMgr::GetArenaIdx(&h), 0);
  // Bosses are reported by the ID of the live character, while bossMapIdx above holds the number
  // of the map record.
  EXPECT_EQ(TriggerMgr::GetAnyArenaBossIdx(1), LiveOf(b)->ID);
  EXPECT_TRUE(TriggerMgr::GetArenaBossOk(0, LiveOf(a)->ID));
  EXPECT_FALSE(TriggerMgr::GetArenaBossOk(0, LiveOf(b)->ID));
  // Far from every camera an arena is not fought in.
  Look(Vector2(20000, 5000));
  Run(1);
  EXPECT_EQ(TriggerMgr::GetActiveArenaIdx(&h), -1);
}

TEST_F(TriggerTest, AParkedBossIsBoundByRecordAndFoundByTheRescanOnceStreamedIn) {
  // The arena's centre lies in chunk 4, its boss across the border in
  // chunk 5; the camera in chunk 3 watches chunks 2..4.
  const Vector2 centre(15900, 1100), bossAt(16100, 1100);
  // With chunks 3200 units wide, 11200 / 3200 = 3.5 puts the camera in chunk 3. The arena's centre
  // is then watched and the boss at 16100, in chunk 5, is not.
  Look(Vector2(11200, 800));
  sheet_.Add(M(), Layer::I_MID, F::MAP_FLAGS_BOSS_ARENA, centre, {600, 300});
  sheet_.Add(M(), Layer::I_MID, F::MAP_FLAGS_BOSS_CANDLES, centre - Vector2(400, 0), {1, 1}, std::string("boss knight"));
  // The first script line gives the boss its flag and the second a drop. Both must reach the arena
  // while the boss is still parked, so they are read from the record.
  const int rec = AddRecord("soldier", bossAt, "boss knight\ndrop gold");
  TriggerMgr::Init(M());
  MapMgr::CreateMonsters(false, false);
  ASSERT_EQ(LiveOf(rec), nullptr) << "parked";
  const Arena& arena = TriggerMgr::State().arena[0];
  ASSERT_EQ(arena.bossCount, 1);
  EXPECT_EQ(arena.bossMapIdx[0], rec);
  EXPECT_EQ(arena.bossCharIdx[0], -1);
  EXPECT_EQ(arena.bossFlag[0], "knight");
  EXPECT_EQ(arena.bossDrops[0], std::vector<std::string>{"gold"});
  EXPECT_TRUE(arena.canFlashingEnd);
  // This is the candle marker's string; the arena marker had none, and the boss's own script has a
  // second line.
  EXPECT_EQ(arena.segStrFlag, std::optional<std::string>("boss knight"));
  EXPECT_EQ(TriggerMgr::State().bossFlagToArenaIdx["boss knight"], 0);
  Run(1);
  EXPECT_FALSE(arena.active) << "the rescan finds no live boss";

  // The camera moves a chunk on and the boss is streamed in: the next
  // rescan, half a second after the last, finds it.
  Main().camMgr.scroll = Vector2(14400, 800);
  // 14400 / 3200 = 4.5, so the camera is now in chunk 4 and chunk 5 is within reach. This update
  // is what brings the boss to life.
  MapMgr::State().reserveEntities.Update();
  Character* boss = LiveOf(rec);
  ASSERT_NE(boss, nullptr);
  // The rescan in the first Run(1) started the half-second wait of 30 frames. After 25 more it is
  // not yet due, and the 6 that follow carry it past the mark.
  Run(25);
  EXPECT_FALSE(arena.active) << "not before the rescan";
  Run(6);
  EXPECT_TRUE(arena.active);
  EXPECT_EQ(TriggerMgr::GetArenaBossIdx(0, 0), boss->ID);
}

TEST_F(TriggerTest, ARebuiltArenaKeepsItsGlobalCounts) {
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_BOSS_ARENA, {1000, 1000}, {600, 300});
  TriggerMgr::InitArenas();
  TriggerMgr::State().arena[0].wins = 0;
  TriggerMgr::State().arena[0].losses = 12;
  // Building again over the same marker must carry the counts across. The case without wins comes
  // first, since losses must not depend on there being a win.
  TriggerMgr::InitArenas();
  EXPECT_EQ(TriggerMgr::State().arena[0].losses, 12) << "losses stay even without wins";
  TriggerMgr::State().arena[0].wins = 3;
  TriggerMgr::InitArenas();
  EXPECT_EQ(TriggerMgr::State().arena[0].wins, 3);
  EXPECT_EQ(TriggerMgr::State().arena[0].losses, 12);
}

TEST_F(TriggerTest, TheFightEndsWithTheFlashOnceEveryBossIsDown) {
  // A kind with the ruin ghost AI, whose bosses are left out when the fight is tested for its end.
  AddKind("ghost", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_RUIN_GHOST);
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_BOSS_ARENA, {1000, 1000}, {600, 300});
  const int knight = AddRecord("soldier", {800, 1100}, "boss knight");
  const int ghost = AddRecord("ghost", {1200, 1100}, "boss ghost");
  MapMgr::CreateMonsters(false, false);
  Run(1);
  ASSERT_TRUE(TriggerMgr::State().arena[0].active);
  Character& child = Spawn("soldier", {1000, 1100});
  child.spawnedChild = true;
  // Starts from zero, so any value found later was set by the check.
  GameState::State().flashingEndFrame = 0;

  TriggerMgr::CheckArenaFlashingEnd(0);
  EXPECT_EQ(GameState::State().flashingEndFrame, 0) << "the knight still stands";
  // Setting hp directly skips the whole death path, so the calls to CheckArenaFlashingEnd are
  // tested on their own.
  LiveOf(knight)->hp = 0;
  // Makes sure that the ghost is still alive, so the flash cannot come from both bosses being
  // dead.
  ASSERT_GT(LiveOf(ghost)->hp, 0);
  TriggerMgr::CheckArenaFlashingEnd(0);
  EXPECT_FLOAT_EQ(GameState::State().flashingEndFrame, 3) << "a ruin ghost does not hold the fight open";
  EXPECT_FALSE(child.exists) << "the bosses' spawned children go";
  EXPECT_FALSE(TriggerMgr::State().arena[0].canFlashingEnd);
  // A value other than 3 is put in, so a second flash would show up as a reset to 3.
  GameState::State().flashingEndFrame = 1;
  TriggerMgr::CheckArenaFlashingEnd(0);
  EXPECT_FLOAT_EQ(GameState::State().flashingEndFrame, 1) << "one flash per fight";
}

TEST_F(TriggerTest, KillingTheSecondOfTwoBossesWinsForBothSlots) {
  sheet_.Add(M(), Layer::O_MID, F::MAP_FLAGS_BOSS_ARENA, {1000, 1000}, {600, 300});
  const int first = AddRecord("soldier", {800, 1100}, "boss dread");
  const int second = AddRecord("soldier", {1200, 1100}, "boss bull");
  MapMgr::CreateMonsters(false, false);
  Run(1);
  ASSERT_EQ(TriggerMgr::State().arena[0].bossCount, 2);
  GameState::State().vanquishedFrame = 0;
  // Goes through the real death path, unlike the test above, because setting the victory flags is
  // part of it.
  LiveOf(first)->update.KillMe();
  EXPECT_FALSE(Main().GetFlag("dread")) << "the other boss still fights";
  EXPECT_FALSE(Main().GetFlag("bull"));
  LiveOf(second)->update.KillMe();
  // The flags come from the boss lines of the two records. The first boss's flag was held back at
  // its death and is set together with the second's.
  EXPECT_TRUE(Main().GetFlag("dread"));
  EXPECT_TRUE(Main().GetFlag("bull"));
  EXPECT_GT(GameState::State().vanquishedFrame, 0);
  EXPECT_EQ(TriggerMgr::GetBossAchievement("dread"), 0);
  EXPECT_EQ(TriggerMgr::GetBossAchievement("bull"), 2);
}

}  // namespace
