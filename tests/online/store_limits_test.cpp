// The store's answers are a stranger's data: ranks at and past the ends of
// an int (none, the first, the last, below zero), board counts, scores,
// detail values and stat totals at both ends (added to and reset), entries
// no board should hold, and more stats than one read may take, through the
// service and the game's reads of it. On the memory store, an SQLite file
// and a real redis-server; the sanitizer pass runs them under UBSan, where
// an overflow anywhere on the way stops the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/GameConsole.h"
#include "online/Stats.h"
#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineService.h"
#include "shell/Program.h"
#include "tests/support/ForwardingStore.h"
#include "tests/support/SharedStores.h"

namespace {

using online::DataRequest;
using online::Download;
using online::Identity;
using online::OnlineService;
using online::OnlineStore;
using online::StoredEntry;
using S = SteamServiceMgr;

// A store in front of a real one that answers the rank and the board count
// it is given instead of the real ones (no board this test fills holds two
// billion entries), adds entries of its own to every read, and notes the
// windows it was asked for.
class AnsweringStore final : public ForwardingStore {
 public:
  struct Answers {
    std::optional<int> rank, count;
    std::vector<StoredEntry> extra;
    std::vector<std::pair<int, int>> asked;
  };
  AnsweringStore(std::unique_ptr<OnlineStore> inner, std::shared_ptr<Answers> a)
      : ForwardingStore(std::move(inner)), a_(std::move(a)) {}
  bool FindOrCreateBoard(const std::string& n, online::BoardInfo& o, std::string& e) override {
    const bool ok = inner_->FindOrCreateBoard(n, o, e);
    if (a_->count) o.entryCount = *a_->count;
    return ok;
  }
  bool ReadGlobal(const std::string& b, int f, int l, std::vector<StoredEntry>& o, std::string& e) override {
    a_->asked.emplace_back(f, l);
    const bool ok = inner_->ReadGlobal(b, f, l, o, e);
    o.insert(o.end(), a_->extra.begin(), a_->extra.end());
    return ok;
  }
  bool RankOf(const std::string& b, online::UserId u, int& r, std::string& e) override {
    const bool ok = inner_->RankOf(b, u, r, e);
    if (a_->rank) r = *a_->rank;
    return ok;
  }
  bool EntryCount(const std::string& b, int& c, std::string& e) override {
    const bool ok = inner_->EntryCount(b, c, e);
    if (a_->count) c = *a_->count;
    return ok;
  }

 private:
  std::shared_ptr<Answers> a_;
};

void Settle(OnlineService& s) {
  s.WaitIdle();
  s.Pump();
}

// Frames of the game until its board request has finished (bounded).
void SettleGame() {
  for (int k = 0; k < 50; ++k) {
    if (S::Service()) S::Service()->WaitIdle();
    S::Update();
    if (S::Program().leaderState == S::LEADER_STATE_NONE && S::Service() && S::Service()->Pending() == 0) return;
  }
  ADD_FAILURE() << "the game's board request did not finish";
}

class StoreLimitsTest : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { SharedStores::StartServer(); }
  static void TearDownTestSuite() { SharedStores::StopServer(); }
  void SetUp() override {
    stores_.MakeFolder();
    answers_ = std::make_shared<AnsweringStore::Answers>();
    GameConsole::SetSink([](std::string_view) {});
  }
  void TearDown() override {
    GameConsole::SetSink(nullptr);
    stores_.RemoveFolder();
  }
  std::unique_ptr<OnlineStore> Answering() {
    return std::make_unique<AnsweringStore>(stores_.Open(GetParam()), answers_);
  }
  // A board "LIMITS" with scores at both ends and between, its details at
  // both ends of an int32.
  void FillBoard() {
    const int32_t scores[] = {INT32_MAX, 0, INT32_MIN};
    for (int k = 0; k < 3; ++k) {
      OnlineService s(stores_.Open(GetParam()), Identity{static_cast<online::UserId>(101 + k), "p"});
      bool ok = false;
      s.UploadScore("LIMITS", scores[k], {INT32_MIN, INT32_MAX, k}, true, [&](bool r) { ok = r; });
      Settle(s);
      ASSERT_TRUE(ok) << "upload " << k;
    }
  }
  OwnProgram program_;
  SharedStores stores_;
  std::shared_ptr<AnsweringStore::Answers> answers_;
};

TEST_P(StoreLimitsTest, RanksAndOffsetsAtTheEndsOfAnInt) {
  ASSERT_NO_FATAL_FAILURE(FillBoard());
  constexpr std::pair<int, int> kNotAsked{0, -1};
  struct Case {
    const char* what;
    DataRequest request;
    int first, last;
    std::optional<int> rank;
    bool ok;
    std::vector<int> ranks;
    std::pair<int, int> asked;
  } cases[] = {
      {"global", DataRequest::Global, 1, 10, {}, true, {1, 2, 3}, {1, 10}},
      {"global, the widest offsets", DataRequest::Global, INT_MIN, INT_MAX, {}, true, {1, 2, 3}, {1, 100}},
      {"global, the last rank", DataRequest::Global, INT_MAX, INT_MAX, {}, true, {}, {INT_MAX, INT_MAX}},
      {"global, backwards", DataRequest::Global, INT_MAX, INT_MIN, {}, true, {}, kNotAsked},
      {"friends without an entry", DataRequest::Friends, 0, 0, 0, true, {1, 2, 3}, {1, 21}},
      {"friends of the first", DataRequest::Friends, 0, 0, 1, true, {1, 2, 3}, {1, 11}},
      {"friends of the last rank", DataRequest::Friends, 0, 0, INT_MAX, true, {}, {INT_MAX - 10, INT_MAX}},
      {"friends of rank -1", DataRequest::Friends, 0, 0, -1, false, {}, kNotAsked},
      {"friends of the lowest int", DataRequest::Friends, 0, 0, INT_MIN, false, {}, kNotAsked},
      {"around the last rank, widest",
       DataRequest::GlobalAroundUser,
       INT_MIN,
       INT_MAX,
       INT_MAX,
       true,
       {1, 2, 3},
       {1, 100}},
      {"around the last rank, after it", DataRequest::GlobalAroundUser, 1, INT_MAX, INT_MAX, true, {}, kNotAsked},
      {"around the first, before it", DataRequest::GlobalAroundUser, INT_MIN, -1, 1, true, {}, kNotAsked},
      {"around rank 2", DataRequest::GlobalAroundUser, -1, 1, 2, true, {1, 2, 3}, {1, 3}},
  };
  OnlineService reader(Answering(), Identity{102, "p"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers_->rank = c.rank;
    answers_->asked.clear();
    bool ok = !c.ok;
    Download d;
    reader.DownloadEntries("LIMITS", c.request, c.first, c.last, [&](bool r, const Download& got) {
      ok = r;
      d = got;
    });
    Settle(reader);
    EXPECT_EQ(ok, c.ok);
    std::vector<int> ranks;
    for (const StoredEntry& e : d.entries) ranks.push_back(e.globalRank);
    EXPECT_EQ(ranks, c.ranks);
    if (c.asked == kNotAsked) {
      EXPECT_TRUE(answers_->asked.empty())
          << "the store was asked for " << answers_->asked[0].first << ".." << answers_->asked[0].second;
    } else {
      EXPECT_EQ(answers_->asked, (std::vector<std::pair<int, int>>{c.asked}));
    }
    if (d.entries.size() == 3) {
      // Scores and details at both ends come back as they went in.
      EXPECT_EQ(d.entries[0].score, INT32_MAX);
      EXPECT_EQ(d.entries[2].score, INT32_MIN);
      EXPECT_EQ(d.entries[2].details, (std::vector<int32_t>{INT32_MIN, INT32_MAX, 2}));
    }
  }
}

// Entries outside the window asked for, with more details than a board
// keeps, or with a long persona, and more of them than the window holds:
// the service passes on only what a board could hold.
TEST_P(StoreLimitsTest, EntriesNoBoardHoldsAreLeftOut) {
  ASSERT_NO_FATAL_FAILURE(FillBoard());
  auto entry = [](int rank, size_t details, size_t persona) {
    StoredEntry e;
    e.user = 900 + static_cast<online::UserId>(rank & 0xff);
    e.globalRank = rank;
    e.score = INT32_MIN;
    e.details.assign(details, INT32_MAX);
    e.persona.assign(persona, 'x');
    return e;
  };
  answers_->extra = {entry(0, 1, 1),  entry(-5, 1, 1), entry(INT_MIN, 1, 1), entry(INT_MAX, 1, 1),
                     entry(11, 1, 1), entry(2, 65, 1), entry(3, 64, 200),    entry(4, 0, 0)};
  for (int k = 0; k < 30; ++k) answers_->extra.push_back(entry(5, 1, 1));
  OnlineService reader(Answering(), Identity{102, "p"});
  Download d;
  reader.DownloadEntries("LIMITS", DataRequest::Global, 1, 10, [&](bool, const Download& got) { d = got; });
  Settle(reader);
  ASSERT_EQ(d.entries.size(), 10u) << "no more entries than the window holds";
  for (const StoredEntry& e : d.entries) {
    EXPECT_GE(e.globalRank, 1);
    EXPECT_LE(e.globalRank, 10);
    EXPECT_LE(e.details.size(), static_cast<size_t>(online::MAX_DETAILS));
    EXPECT_LE(e.persona.size(), online::MAX_PERSONA);
  }
  EXPECT_EQ(d.entries[3].globalRank, 3) << "the first of the store's own: rank 3, its persona cut";
  EXPECT_EQ(d.entries[3].persona.size(), online::MAX_PERSONA);
  EXPECT_EQ(d.entries[3].details.size(), 64u);
}

// Board counts at both ends, through the service and through the game's own
// board reads (which pick their window from the count).
TEST_P(StoreLimitsTest, BoardCountsAtBothEnds) {
  struct Case {
    int count, seen;
  } cases[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {1, 1}, {INT_MAX, INT_MAX}};
  OnlineService reader(Answering(), Identity{102, "p"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    answers_->count = c.count;
    OnlineService::FindResult found;
    reader.FindOrCreateLeaderboard("COUNTS", [&](const OnlineService::FindResult& r) { found = r; });
    Settle(reader);
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.board.entryCount, c.seen);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    answers_->count = c.count;
    answers_->asked.clear();
    S::Start(Answering(), Identity{5, "five"}, false);
    SettleGame();
    S::GetLeaderboard("MSG_COUNTS_0", S::LEADER_STATE_FINDING_MSG_FOR_READ);
    SettleGame();
    ASSERT_EQ(answers_->asked.size(), 1u) << "the game's read did not reach the store";
    const auto [lo, hi] = answers_->asked[0];
    EXPECT_GE(lo, 1);
    EXPECT_LE(lo, hi);
    EXPECT_LE(lo, std::max(c.seen / 2 + 1, 1)) << "the read starts in the middle of the board";
    S::Shutdown();
  }
}

// Stat values and totals at both ends of 64 bits: the cache holds them
// clamped to 32, a game's increment stays there, and a boss candle's ratio
// is computed without a sum that overflows.
TEST_P(StoreLimitsTest, StatsAtBothEndsOfSixtyFourBits) {
  Stats::Init();
  Stats::AddBoss("boss dread");
  Stats::Finalize();
  {
    std::string error;
    auto store = stores_.Open(GetParam());
    ASSERT_TRUE(store->AddStats(5, {{"DEATHS", INT64_MAX}, {"BOSS_KILLS", INT64_MIN}}, error)) << error;
    ASSERT_TRUE(store->AddStats(6, {{"DREAD_WIN", INT64_MAX}}, error)) << error;
    ASSERT_TRUE(store->AddStats(7, {{"DREAD_LOSS", INT64_MAX}}, error)) << error;
  }
  {
    // Another game's writes on top of those: the sums stay at the ends.
    std::string error;
    auto store = stores_.Open(GetParam());
    ASSERT_TRUE(store->AddStats(5, {{"DEATHS", 7}, {"BOSS_KILLS", -7}}, error)) << error;
    ASSERT_TRUE(store->AddStats(8, {{"DREAD_WIN", INT64_MAX}}, error)) << error;
    std::map<std::string, int64_t> mine, totals;
    ASSERT_TRUE(store->ReadUserStats(5, mine, error)) << error;
    EXPECT_EQ(mine["DEATHS"], INT64_MAX);
    EXPECT_EQ(mine["BOSS_KILLS"], INT64_MIN);
    ASSERT_TRUE(store->ReadGlobalStats(totals, error)) << error;
    EXPECT_EQ(totals["DEATHS"], INT64_MAX);
    EXPECT_EQ(totals["BOSS_KILLS"], INT64_MIN);
    EXPECT_EQ(totals["DREAD_WIN"], INT64_MAX);
  }
  S::Start(Answering(), Identity{5, "five"}, false);
  SettleGame();
  int32_t v = 0;
  ASSERT_TRUE(S::Service()->GetStat("DEATHS", v));
  EXPECT_EQ(v, INT32_MAX);
  ASSERT_TRUE(S::Service()->GetStat("BOSS_KILLS", v));
  EXPECT_EQ(v, INT32_MIN);
  S::IncrementStat("DEATHS", 1);
  S::IncrementStat("BOSS_KILLS", -1);
  SettleGame();
  ASSERT_TRUE(S::Service()->GetStat("DEATHS", v));
  EXPECT_EQ(v, INT32_MAX);
  ASSERT_TRUE(S::Service()->GetStat("BOSS_KILLS", v));
  EXPECT_EQ(v, INT32_MIN);
  int64_t total = 0;
  ASSERT_TRUE(S::GetGlobalStat("DREAD_WIN", total));
  EXPECT_EQ(total, INT64_MAX);
  EXPECT_FLOAT_EQ(Stats::GetBossProg("boss dread"), 0.5f);
}

// The stats reset (the debug menu's) at both ends of 64 bits: a total at
// one end less a player's value at the other stays at its end, a whole
// number, and the next write counts from there exactly.
TEST_P(StoreLimitsTest, AResetAtBothEndsOfSixtyFourBits) {
  std::string error;
  auto store = stores_.Open(GetParam());
  ASSERT_TRUE(store->AddStats(5, {{"DEATHS", INT64_MIN}, {"BOSS_KILLS", INT64_MAX}}, error)) << error;
  for (int k = 0; k < 3; ++k)
    ASSERT_TRUE(store->AddStats(6, {{"DEATHS", INT64_MAX}, {"BOSS_KILLS", INT64_MIN}}, error)) << error;
  std::map<std::string, int64_t> totals, mine;
  ASSERT_TRUE(store->ReadGlobalStats(totals, error)) << error;
  ASSERT_EQ(totals, (std::map<std::string, int64_t>{{"BOSS_KILLS", INT64_MIN}, {"DEATHS", INT64_MAX}}));
  ASSERT_TRUE(store->ResetUser(5, false, error)) << error;
  ASSERT_TRUE(store->AddStats(6, {{"DEATHS", -5}, {"BOSS_KILLS", 5}}, error)) << error;
  ASSERT_TRUE(store->ReadGlobalStats(totals, error)) << error;
  EXPECT_EQ(totals, (std::map<std::string, int64_t>{{"BOSS_KILLS", INT64_MIN + 5}, {"DEATHS", INT64_MAX - 5}}));
  ASSERT_TRUE(store->ReadUserStats(5, mine, error)) << error;
  EXPECT_TRUE(mine.empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreLimitsTest, ::testing::Values("memory", "sqlite", "redis"),
                         [](const auto& info) { return info.param; });

// The stores that read what other games wrote (a file or a server shared
// with strangers).
class StoreReadBoundsTest : public StoreLimitsTest {};

// A player's stats as large as one read may take (with the answer itself,
// MAX_READ_VALUES values, or MAX_READ_BYTES bytes of long names) are read;
// one more, or longer names, fail the read: the same on either store.
TEST_P(StoreReadBoundsTest, AReadTakesNoMoreThanARedisAnswerHolds) {
  const size_t most = (online::MAX_READ_VALUES - 1) / 2;
  const struct {
    size_t count, nameLength;
    bool read;
  } cases[] = {{most, 7, true}, {most + 1, 7, false}, {7000, online::MAX_NAME, true}, {8000, online::MAX_NAME, false}};
  auto store = stores_.Open(GetParam());
  online::UserId user = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " stats");
    std::map<std::string, int64_t> many;
    for (size_t k = 0; k < c.count; ++k) {
      std::string name = "S" + std::to_string(100000 + k);
      name.resize(c.nameLength, 'x');
      many[name] = 1;
    }
    std::string error;
    ASSERT_TRUE(store->AddStats(++user, many, error)) << error;
    std::map<std::string, int64_t> mine;
    EXPECT_EQ(store->ReadUserStats(user, mine, error), c.read) << error;
    EXPECT_EQ(mine.size(), c.read ? c.count : 0);
  }
  // Achievements of the longest names, as many as fit and more.
  for (const auto& [count, read] : {std::pair<size_t, bool>{7000, true}, {8300, false}}) {
    SCOPED_TRACE(std::to_string(count) + " achievements");
    ++user;
    std::string error;
    for (size_t k = 0; k < count; ++k) {
      std::string name = "A" + std::to_string(100000 + k);
      name.resize(online::MAX_NAME, 'x');
      ASSERT_TRUE(store->SetAchievement(user, name, error)) << error;
    }
    std::set<std::string> held;
    EXPECT_EQ(store->ReadAchievements(user, held, error), read) << error;
    EXPECT_EQ(held.size(), read ? count : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreReadBoundsTest, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return info.param; });

}  // namespace
