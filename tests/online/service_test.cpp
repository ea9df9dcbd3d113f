// The online service's board traffic, stats and achievements, against the
// memory store (and, where two games meet, every store).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "map/AreaCatalog.h"
#include "online/Achievements.h"
#include "online/GlobalFlagsMgr.h"
#include "online/Stats.h"
#include "online/SteamDataConversion.h"
#include "online/SteamServiceMgr.h"
#include "online/WorldValuesMgr.h"
#include "platform/online/OnlineService.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/XSpriteFlags.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "tests/support/ForwardingStore.h"
#include "tests/support/RedisServer.h"
#include "tests/support/SharedStores.h"
#include "world/World.h"

namespace {

using online::Identity;
using online::OnlineStore;
using S = SteamServiceMgr;

// A store around a memory store whose calls can fail or hang on demand.
class FaultyStore final : public ForwardingStore {
 public:
  struct Switches {
    std::atomic<bool> failFind{false}, failUpload{false}, hang{false};
    // A slow store: finds and uploads take this long.
    std::atomic<int> delayMs{0};
    std::mutex lock;
    std::condition_variable released;
    std::atomic<int> finds{0}, uploads{0};
    // The boards found, in order (under lock).
    std::vector<std::string> boards;
    bool Found(const std::string& board) {
      std::lock_guard<std::mutex> hold(lock);
      return std::find(boards.begin(), boards.end(), board) != boards.end();
    }
    void Release() {
      std::lock_guard<std::mutex> hold(lock);
      hang = false;
      released.notify_all();
    }
  };
  FaultyStore(std::unique_ptr<OnlineStore> inner, std::shared_ptr<Switches> s)
      : ForwardingStore(std::move(inner)), s_(std::move(s)) {}
  FaultyStore(std::shared_ptr<online::MemoryData> data, std::shared_ptr<Switches> s)
      : FaultyStore(online::CreateMemoryStore(std::move(data)), std::move(s)) {}
  std::string Kind() const override { return "faulty"; }
  bool FindOrCreateBoard(const std::string& n, online::BoardInfo& o, std::string& e) override {
    Hang();
    Delay();
    ++s_->finds;
    {
      std::lock_guard<std::mutex> hold(s_->lock);
      s_->boards.push_back(n);
    }
    if (s_->failFind) return e = "injected", false;
    return inner_->FindOrCreateBoard(n, o, e);
  }
  bool UploadScore(const std::string& b, online::UserId u, const std::string& p, int32_t sc, std::span<const int32_t> d,
                   bool f, std::string& e) override {
    Delay();
    ++s_->uploads;
    if (s_->failUpload) return e = "injected", false;
    return inner_->UploadScore(b, u, p, sc, d, f, e);
  }

 private:
  void Hang() {
    std::unique_lock<std::mutex> hold(s_->lock);
    s_->released.wait(hold, [this] { return !s_->hang; });
  }
  void Delay() { std::this_thread::sleep_for(std::chrono::milliseconds(s_->delayMs.load())); }
  std::shared_ptr<Switches> s_;
};

// Lets the worker answer, then runs frames until the service is idle.
void Settle() {
  for (int k = 0; k < 20; ++k) {
    if (S::Service()) S::Service()->WaitIdle();
    S::Update();
  }
}

std::vector<online::StoredEntry> Board(const std::shared_ptr<online::MemoryData>& data, const std::string& name) {
  auto store = online::CreateMemoryStore(data);
  std::vector<online::StoredEntry> out;
  std::string error;
  store->ReadGlobal(name, 1, 100, out, error);
  return out;
}

using F = XSpriteFlags;

// Area i is named "Area i" in every language, and boards take shard 1.
struct AreaNames {
  AreaNames() {
    dialog.locStrings.resize(LocStrings::TOTAL_LOC_STRINGS);
    for (int i = 0; i < AreaCatalog::TOTAL_AREAS; ++i)
      dialog.locStrings[static_cast<size_t>(AreaCatalog::FIRST_STRING + i)].locStr.fill("Area " + std::to_string(i));
    Loaded::State().dialog = &dialog;
    S::Program().fixedShard = 1;
  }
  DialogMgr dialog;
};

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = online::NewMemoryData();
    switches_ = std::make_shared<FaultyStore::Switches>();
    S::Start(std::make_unique<FaultyStore>(data_, switches_), Identity{1, "one"}, false);
    S::SeedForTests(5);
    Settle();
  }
  void TearDown() override { switches_->Release(); }
  OwnContent content_;
  OwnProgram program_;
  OwnWorld ownWorld_;
  std::shared_ptr<online::MemoryData> data_;
  std::shared_ptr<FaultyStore::Switches> switches_;
};

TEST_F(ServiceTest, OneRequestAtATimeReadsDroppedWritesKept) {
  switches_->hang = true;
  S::GetLeaderboard("SEQ_A_0", S::LEADER_STATE_FINDING_SEQ_FOR_READ);
  EXPECT_EQ(S::Program().leaderState, S::LEADER_STATE_FINDING_SEQ_FOR_READ);
  // A read while busy is dropped; two writes of one kind keep the newest,
  // a write of another kind waits too.
  S::GetLeaderboard("MSG_A_0", S::LEADER_STATE_FINDING_MSG_FOR_READ);
  S::Program().messageBuffer.fill(1);
  S::GetLeaderboard("MSG_A_0", S::LEADER_STATE_FINDING_MSG_FOR_WRITE);
  S::Program().messageBuffer.fill(2);
  S::GetLeaderboard("MSG_A_1", S::LEADER_STATE_FINDING_MSG_FOR_WRITE);
  S::Program().messageBuffer.fill(9);  // the buffer changes after the ask: the write keeps what it was
  S::Program().ivrenholdBuffer.fill(3);
  S::GetLeaderboard("IVRENHOLD", S::LEADER_STATE_FINDING_IVRENHOLD_FOR_WRITE);
  // An outgoing replay keeps its details while another player's replay is
  // downloaded.
  S::Program().sequenceBuffer.fill(4);
  S::GetLeaderboard("SEQ_A_1", S::LEADER_STATE_FINDING_SEQ_FOR_WRITE);
  online::Download replays;
  replays.entries.push_back({7, "them", 1, 1, std::vector<int32_t>(S::SEQUENCE_DETAILS, 8)});
  S::ProcessDownloadedEntries(S::LEADER_STATE_READING_SEQ, replays);
  EXPECT_EQ(S::Program().leaderState, S::LEADER_STATE_FINDING_SEQ_FOR_READ);
  switches_->Release();
  Settle();
  EXPECT_EQ(S::Program().leaderState, S::LEADER_STATE_NONE);
  EXPECT_TRUE(Board(data_, "MSG_A_0").empty());
  const auto msg = Board(data_, "MSG_A_1");
  ASSERT_EQ(msg.size(), 1u);
  EXPECT_EQ(msg[0].details, std::vector<int32_t>(S::MESSAGE_DETAILS, 2));
  const auto shrine = Board(data_, "IVRENHOLD");
  ASSERT_EQ(shrine.size(), 1u);
  EXPECT_EQ(shrine[0].details, std::vector<int32_t>(S::IVRENHOLD_DETAILS, 3));
  EXPECT_EQ(shrine[0].user, 1u);
  const auto seq = Board(data_, "SEQ_A_1");
  ASSERT_EQ(seq.size(), 1u);
  EXPECT_EQ(seq[0].details, std::vector<int32_t>(S::SEQUENCE_DETAILS, 4));
}

TEST_F(ServiceTest, AMessageWrittenWhileBusyIsUploaded) {
  Player p(0);
  p.name = "Writer";
  switches_->hang = true;
  S::GetLeaderboard("SEQ_A_0", S::LEADER_STATE_FINDING_SEQ_FOR_READ);
  S::AddMessageToWrite(&p, Vector2(1234.7f, -56.2f), "beware the dark", "", true);
  switches_->Release();
  Settle();
  std::vector<online::StoredEntry> found;
  for (const char* shard : {"MSG__0", "MSG__1"})
    for (const auto& e : Board(data_, shard)) found.push_back(e);
  ASSERT_EQ(found.size(), 1u);
  const auto& d = found[0].details;
  ASSERT_EQ(d.size(), static_cast<size_t>(S::MESSAGE_DETAILS));
  EXPECT_EQ(d[0], 1234);
  EXPECT_EQ(d[1], -56);
  EXPECT_EQ(SteamDataConversion::IntArrayToString(d, 2, S::MESSAGE_DETAILS - 2), "beware the dark");
}

TEST_F(ServiceTest, AreaNamesUnknownZonesAndShards) {
  std::mt19937 gen(3);
  std::set<std::string> seen;
  for (int k = 0; k < 40; ++k) seen.insert(S::GetLeaderboardAreaName(-5, gen));
  EXPECT_EQ(seen, (std::set<std::string>{"UNKNOWN_0", "UNKNOWN_1"}));
  // A zone outside the table falls to area 0.
  std::mt19937 a(9), b(9);
  EXPECT_EQ(S::GetLeaderboardAreaName(500, a), S::GetLeaderboardAreaName(0, b));

  // A zone is an area marker's flag: each names its own area's boards (a
  // flag read as an area index would send them all to area 0's).
  AreaNames names;
  const struct {
    int zone;
    const char* board;
  } cases[] = {{F::MAP_FLAGS_AREA_BEACH, "AREA_0_1"},
               {F::MAP_FLAGS_AREA_TOWER_O_STORMS, "AREA_3_1"},
               {F::MAP_FLAGS_AREA_SUNKEN_KEEP, "AREA_4_1"},
               {F::MAP_FLAGS_AREA_FOREST, "AREA_6_1"},
               {F::MAP_FLAGS_AREA_PARTY_FORT, "AREA_17_1"},
               {-1, "AREA_0_1"},
               {3, "AREA_0_1"}};
  for (const auto& c : cases) EXPECT_EQ(S::GetLeaderboardAreaName(c.zone, gen), c.board) << "zone " << c.zone;
}

TEST_F(ServiceTest, TheRefreshReadsTheZoneJustEntered) {
  AreaNames names;
  PlayerMgr::Init();
  Player& p = *PlayerMgr::GetMainPlayer();
  p.EnterZone(F::MAP_FLAGS_AREA_BEACH);
  S::Update();
  S::Program().newArea = false;
  EXPECT_EQ(S::GetLeaderboardAreaName(), "AREA_0_1");
  // The refresh thread may see the flag before the next frame's pump: the
  // boards it then reads must already be the new zone's.
  p.EnterZone(F::MAP_FLAGS_AREA_FOREST);
  EXPECT_TRUE(S::Program().newArea);
  EXPECT_EQ(S::GetLeaderboardAreaName(), "AREA_6_1");
}

// The frame publishes the main player's zone for the refresh only once play
// has started: until then the loader's thread may be making the players.
TEST_F(ServiceTest, ThePlayersAreReadOnlyOncePlayHasStarted) {
  AreaNames names;
  PlayerMgr::Init();
  S::EnterArea(-1);
  PlayerMgr::GetMainPlayer()->zoneEnter = F::MAP_FLAGS_AREA_FOREST;
  GameState::Program().gameState = GameState::GAME_STATE_LOADING;
  S::Update();
  EXPECT_EQ(S::GetLeaderboardAreaName(), "AREA_0_1") << "the main player was read before play started";
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  S::Update();
  EXPECT_EQ(S::GetLeaderboardAreaName(), "AREA_6_1");
  GameState::Program().gameState = GameState::GAME_STATE_LOADING;
}

TEST_F(ServiceTest, ClosingFinishesTheBoardWritesAskedFor) {
  // A slow store, and the game closes at once after asking.
  const struct {
    const char* what;
    bool readInFlight;
  } cases[] = {{"a replay alone", false}, {"a replay and a bottle behind a read in flight", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data_ = online::NewMemoryData();
    S::Start(std::make_unique<FaultyStore>(data_, switches_), Identity{1, "one"}, false);
    Settle();
    switches_->delayMs = 20;
    if (c.readInFlight) S::GetLeaderboard("SEQ_A_0", S::LEADER_STATE_FINDING_SEQ_FOR_READ);
    S::Program().sequenceBuffer.fill(4);
    S::GetLeaderboard("SEQ_A_1", S::LEADER_STATE_FINDING_SEQ_FOR_WRITE);
    if (c.readInFlight) {
      S::Program().messageBuffer.fill(2);
      S::GetLeaderboard("MSG_A_1", S::LEADER_STATE_FINDING_MSG_FOR_WRITE);
    }
    S::Shutdown();
    switches_->delayMs = 0;
    const auto seq = Board(data_, "SEQ_A_1");
    ASSERT_EQ(seq.size(), 1u);
    EXPECT_EQ(seq[0].details, std::vector<int32_t>(S::SEQUENCE_DETAILS, 4));
    if (c.readInFlight) {
      const auto msg = Board(data_, "MSG_A_1");
      ASSERT_EQ(msg.size(), 1u);
      EXPECT_EQ(msg[0].details, std::vector<int32_t>(S::MESSAGE_DETAILS, 2));
    }
  }
}

// What the game console said, and a store to let go once closing gives up.
std::vector<std::string> consoleLines;
FaultyStore::Switches* releaseOnLine = nullptr;

TEST_F(ServiceTest, ClosingGivesUpOnAStoreThatDoesNotAnswer) {
  consoleLines.clear();
  releaseOnLine = switches_.get();
  GameConsole::SetSink([](std::string_view line) {
    consoleLines.emplace_back(line);
    if (releaseOnLine) releaseOnLine->Release();
  });
  S::Program().closeWaitMilliseconds = 50;
  switches_->hang = true;
  S::GetLeaderboard("SEQ_A_1", S::LEADER_STATE_FINDING_SEQ_FOR_WRITE);
  S::GetLeaderboard("MSG_A_1", S::LEADER_STATE_FINDING_MSG_FOR_WRITE);
  S::Shutdown();
  GameConsole::SetSink(nullptr);
  releaseOnLine = nullptr;
  ASSERT_EQ(consoleLines.size(), 1u);
  EXPECT_NE(consoleLines[0].find("not sent: SEQ_A_1, MSG_A_1."), std::string::npos) << consoleLines[0];
  EXPECT_TRUE(Board(data_, "SEQ_A_1").empty());
  EXPECT_TRUE(Board(data_, "MSG_A_1").empty());
}

TEST_F(ServiceTest, AchievementsAreIdempotentAndTheCoopFormAwardsTwice) {
  PlayerMgr::Init();
  GameState::Program().coopPlayerIdx = 1;
  Achievements::AwardAchievement(19);
  Achievements::AwardAchievement(19, nullptr);
  Achievements::AwardAchievement(37, nullptr);  // outside the table
  Achievements::AwardAchievement(-1, nullptr);
  Settle();
  GameState::Program().coopPlayerIdx = -1;
  EXPECT_TRUE(S::GetHasAchievement("IVRENHOLD"));
  auto store = online::CreateMemoryStore(data_);
  std::set<std::string> held;
  std::string error;
  ASSERT_TRUE(store->ReadAchievements(1, held, error));
  EXPECT_EQ(held, (std::set<std::string>{"IVRENHOLD"}));
}

TEST_F(ServiceTest, TheRefreshThreadLeavesTheSharedGeneratorAlone) {
  S::Shutdown();
  S::Start(online::CreateMemoryStore(data_), Identity{1, "one"}, true);
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  Rand::Seed(42);
  const int expected[] = {Rand::GetRandomInt(0, 1000), Rand::GetRandomInt(0, 1000), Rand::GetRandomInt(0, 1000)};
  Rand::Seed(42);
  // The thread's first read (the replay board) comes at once when playing.
  for (int k = 0; k < 300 && Board(data_, "SEQ__0").empty() && Board(data_, "SEQ__1").empty(); ++k) {
    S::Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  S::Shutdown();
  for (int e : expected) EXPECT_EQ(Rand::GetRandomInt(0, 1000), e);
  GameState::Program().gameState = GameState::GAME_STATE_LOADING;
}

TEST_F(ServiceTest, TheRefreshCanWaitInFramesOfTheGame) {
  S::Shutdown();
  S::Program().refreshWaitFrames = 50;
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  S::Start(std::make_unique<FaultyStore>(data_, switches_), Identity{1, "one"}, true);
  // Runs n frames, giving the thread time to see each one.
  auto frames = [](int n) {
    for (int k = 0; k < n; ++k) {
      S::Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  // The boards found so far, once the thread had time to ask for `atLeast`
  // (a busy machine may be slow to run it) and the worker has answered.
  auto finds = [this](int atLeast) {
    for (int k = 0; k < 1000 && switches_->finds < atLeast; ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    S::Service()->WaitIdle();
    S::Update();
    return switches_->finds.load();
  };
  EXPECT_EQ(finds(1), 1) << "the replay board, at once";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  frames(40);
  EXPECT_EQ(finds(0), 1) << "the message board only after 50 frames, whatever the clock says";
  frames(20);
  EXPECT_EQ(finds(2), 2);
  frames(150);
  EXPECT_EQ(finds(3), 3) << "then the shrine board, two waits later";
  frames(150);
  EXPECT_EQ(finds(0), 3) << "and nothing more until another area";
  S::Program().newArea = true;
  frames(5);
  EXPECT_EQ(finds(4), 4);
  S::Shutdown();
  GameState::Program().gameState = GameState::GAME_STATE_LOADING;
}

// The refresh thread asks for the boards of the area the main thread
// published, and reads no loaded content itself (the content may change
// under it): with the area names gone from the content once published, it
// still asks for the area's message board.
TEST_F(ServiceTest, TheRefreshThreadAsksForTheAreaTheMainThreadPublished) {
  AreaNames names;
  S::Shutdown();
  S::Program().refreshWaitFrames = 5;
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  S::Start(std::make_unique<FaultyStore>(data_, switches_), Identity{1, "one"}, true);
  Loaded::State().dialog = nullptr;
  for (int k = 0; k < 2000 && !switches_->Found("MSG_AREA_0_1"); ++k) {
    S::Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  S::Shutdown();
  GameState::Program().gameState = GameState::GAME_STATE_LOADING;
  EXPECT_TRUE(switches_->Found("MSG_AREA_0_1")) << "the message board of the area published";
}

// The service over each store with failures injected in front of it: every
// request still ends, and the state machine comes back to idle.
class FailureTest : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { SharedStores::StartServer(); }
  static void TearDownTestSuite() { SharedStores::StopServer(); }
  void SetUp() override {
    stores_.MakeFolder();
    switches_ = std::make_shared<FaultyStore::Switches>();
    S::Start(std::make_unique<FaultyStore>(stores_.Open(GetParam()), switches_), Identity{1, "one"}, false);
    Settle();
  }
  void TearDown() override {
    switches_->Release();
    stores_.RemoveFolder();
  }
  // The entries of a board as another connection to the store reads them.
  int Entries(const std::string& board) const {
    int count = -1;
    std::string error;
    EXPECT_TRUE(stores_.Open(GetParam())->EntryCount(board, count, error)) << error;
    return count;
  }
  OwnProgram program_;
  OwnWorld ownWorld_;
  SharedStores stores_;
  std::shared_ptr<FaultyStore::Switches> switches_;
};

TEST_P(FailureTest, FailuresAndAnUnansweredRequestFreeTheState) {
  // The find fails: back to idle, nothing written.
  switches_->failFind = true;
  S::GetLeaderboard("BOSS_ALL", S::LEADER_STATE_FINDING_BOSS_FOR_WRITE);
  Settle();
  EXPECT_EQ(S::Program().leaderState, S::LEADER_STATE_NONE);
  EXPECT_EQ(switches_->uploads, 0);
  // The upload fails: idle again.
  switches_->failFind = false;
  switches_->failUpload = true;
  S::GetLeaderboard("BOSS_ALL", S::LEADER_STATE_FINDING_BOSS_FOR_WRITE);
  Settle();
  EXPECT_EQ(S::Program().leaderState, S::LEADER_STATE_NONE);
  EXPECT_EQ(switches_->uploads, 1);
  switches_->failUpload = false;

  // A request never answered: busy until the time-out, then free; its late
  // answer changes nothing.
  switches_->hang = true;
  S::GetLeaderboard("BOSS_ALL", S::LEADER_STATE_FINDING_BOSS_FOR_WRITE);
  for (int k = 0; k < S::TIMEOUT_TICKS - 1; ++k) S::Update();
  EXPECT_EQ(S::Program().leaderState, S::LEADER_STATE_FINDING_BOSS_FOR_WRITE);
  S::Update();
  EXPECT_EQ(S::Program().leaderState, S::LEADER_STATE_NONE);
  switches_->Release();
  S::Service()->WaitIdle();
  S::Update();
  EXPECT_EQ(S::Program().leaderState, S::LEADER_STATE_NONE);
  EXPECT_EQ(switches_->uploads, 1) << "the late find must not start an upload";
  // The service works again.
  S::GetLeaderboard("BOSS_ALL", S::LEADER_STATE_FINDING_BOSS_FOR_WRITE);
  Settle();
  EXPECT_EQ(Entries("BOSS_ALL"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, FailureTest, ::testing::Values("memory", "sqlite", "redis"),
                         [](const auto& info) { return info.param; });

TEST(BossFlagsTest, FromTheBestiary) {
  Player p(0);
  p.playerBeasts.playerBeast["griffin"].kills = 2;
  p.playerBeasts.playerBeast["hippogriff"].kills = 1;
  p.playerBeasts.playerBeast["dread"].killedBy = 300;
  p.playerBeasts.playerBeast["ruinaxe"].killedBy = 2;
  p.playerBeasts.playerBeast["ruinghost"].killedBy = 3;
  p.playerBeasts.playerBeast["soldier"].kills = 9;
  std::array<uint8_t, GlobalFlagsMgr::TOTAL_BOSS_FLAGS> flags;
  flags.fill(77);
  GlobalFlagsMgr::SetBossFlagsFromPlayer(p, flags);
  std::array<uint8_t, GlobalFlagsMgr::TOTAL_BOSS_FLAGS> want{};
  want[GlobalFlagsMgr::FLAGS_THIRD_LAMB_WIN] = 1;
  want[GlobalFlagsMgr::FLAGS_SODDEN_KNIGHT_WIN + 1] = 250;
  want[GlobalFlagsMgr::FLAGS_THE_COVETED_WIN + 1] = 5;
  EXPECT_EQ(flags, want);
}

// Global totals light the candles: the store's totals, as another game
// left them.
class CandleTest : public ::testing::Test {
 protected:
  void SetUp() override { data_ = online::NewMemoryData(); }
  void Totals(std::map<std::string, int64_t> deltas) {
    std::string error;
    ASSERT_TRUE(online::CreateMemoryStore(data_)->AddStats(99, deltas, error));
  }
  void Refresh() {
    S::Start(online::CreateMemoryStore(data_), Identity{1, "one"}, false);
    Settle();
  }
  OwnProgram program_;
  std::shared_ptr<online::MemoryData> data_;
};

TEST_F(CandleTest, RatioClampsAndRegistration) {
  Stats::Init();
  Stats::AddBoss("boss dread");
  Stats::AddBoss("boss dread");
  Stats::AddBoss("notaboss x");
  Stats::AddBoss("boss knight");
  Stats::AddBoss("boss wyrm");
  Stats::Finalize();
  Stats::AddBoss("boss late");  // after Finalize: ignored
  Stats::Init();                // once per program
  EXPECT_EQ(Stats::State().stats.size(), 5u);
  Totals({{"DREAD_WIN", 3},
          {"DREAD_LOSS", 1},
          {"KNIGHT_WIN", -4},
          {"KNIGHT_LOSS", -2},
          {"WYRM_WIN", 5},
          {"WYRM_LOSS", -9},
          {"LATE_WIN", 1}});
  Refresh();
  EXPECT_FLOAT_EQ(Stats::GetBossProg("boss dread") * 9, 6.75f);
  EXPECT_FLOAT_EQ(Stats::GetBossProg("boss knight"), 0.0f) << "negative totals count as none";
  EXPECT_FLOAT_EQ(Stats::GetBossProg("boss wyrm"), 1.0f) << "a negative loss count must not push the ratio past 1";
  EXPECT_FLOAT_EQ(Stats::GetBossProg("boss late"), 0.0f);
  EXPECT_FLOAT_EQ(Stats::GetBossProg("boss nobody"), 0.0f);
}

// Two games on one store, for each store: a boss win in one lights the
// other's candle once the other has refreshed its global stats.
class TwoGamesTest : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { SharedStores::StartServer(); }
  static void TearDownTestSuite() { SharedStores::StopServer(); }
  void SetUp() override { stores_.MakeFolder(); }
  void TearDown() override { stores_.RemoveFolder(); }
  std::unique_ptr<OnlineStore> Open() { return stores_.Open(GetParam()); }
  OwnProgram program_;
  SharedStores stores_;
};

TEST_P(TwoGamesTest, ABossWinInOneLightsTheOthersCandle) {
  Stats::Init();
  Stats::AddBoss("boss dread");
  Stats::Finalize();
  // Game B runs; its candle is dark.
  S::Start(Open(), Identity{2, "two"}, false);
  Settle();
  EXPECT_FLOAT_EQ(Stats::GetBossProg("boss dread"), 0.0f);
  // Game A, another profile on the same store, beats the boss.
  {
    online::OnlineService a(Open(), Identity{1, "one"});
    a.RequestCurrentStats([](const online::OnlineService::StatsResult&) {});
    a.WaitIdle();
    a.Pump();
    int32_t v = 0;
    ASSERT_TRUE(a.GetStat("DREAD_WIN", v));
    a.SetStat("DREAD_WIN", v + 1);
    a.StoreStats([](bool ok) { EXPECT_TRUE(ok); });
    a.WaitIdle();
    a.Pump();
  }
  EXPECT_FLOAT_EQ(Stats::GetBossProg("boss dread"), 0.0f) << "not before the refresh";
  S::RequestGlobalStats();
  Settle();
  EXPECT_FLOAT_EQ(Stats::GetBossProg("boss dread"), 1.0f);
  // And B's own loss counts through the same road.
  WorldValuesMgr::BossLoss("dread");
  Settle();
  S::RequestGlobalStats();
  Settle();
  EXPECT_FLOAT_EQ(Stats::GetBossProg("boss dread"), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoGamesTest, ::testing::Values("memory", "sqlite", "redis"),
                         [](const auto& info) { return info.param; });

}  // namespace
