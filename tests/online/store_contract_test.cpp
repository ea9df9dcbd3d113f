// One contract for the three online stores (memory, an SQLite file, a real
// Redis server), driven through the service as the game drives it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/GameConsole.h"
#include "platform/online/OnlineService.h"
#include "services/ConfigMgr.h"
#include "shell/Program.h"
#include "tests/support/RedisServer.h"

namespace {

using online::DataRequest;
using online::Download;
using online::Identity;
using online::OnlineService;
using online::OnlineStore;
using online::StoredEntry;

// Stores that all reach one backing: two of them are two games on one file
// or server.
class Backing {
 public:
  // Fixtures delete backings through this base pointer, so the destructor must be virtual:
  // SqliteBacking removes its folder there.
  virtual ~Backing() = default;
  virtual std::unique_ptr<OnlineStore> Open() = 0;
};

class MemoryBacking : public Backing {
 public:
  std::unique_ptr<OnlineStore> Open() override { return online::CreateMemoryStore(data_); }

 private:
  // Every store opened here gets this same pointer, which is what makes two memory stores see each
  // other's writes.
  std::shared_ptr<online::MemoryData> data_ = online::NewMemoryData();
};

class SqliteBacking : public Backing {
 public:
  SqliteBacking() {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer; the finished name is
    // then read back from tmpl. A folder per backing keeps one test's database out of the next.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vi_online_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir_ = tmpl;
  }
  ~SqliteBacking() override {
    // The error_code form reports a failed removal instead of throwing filesystem_error, which
    // would end the program if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::unique_ptr<OnlineStore> Open() override {
    std::string error;
    auto store = online::CreateSqliteStore((dir_ / "online.db").string(), error);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void. A
    // failed open is reported and the empty pointer still goes to the caller.
    EXPECT_TRUE(store) << error;
    return store;
  }

 private:
  std::filesystem::path dir_;
};

// One server for the whole suite; each backing its own key prefix.
RedisServer* redisServer = nullptr;

class RedisBacking : public Backing {
 public:
  RedisBacking() {
    // One counter for the whole process: the first backing gets "t0:", the next "t1:". Tests share
    // the server without clearing it, so reusing a prefix would show a test the boards of an
    // earlier one.
    static std::atomic<int> next{0};
    prefix_ = "t" + std::to_string(next++) + ":";
  }
  std::unique_ptr<OnlineStore> Open() override {
    return online::CreateRedisStore("127.0.0.1", redisServer ? redisServer->Port() : 1, prefix_);
  }

 private:
  std::string prefix_;
};

// Any name other than the first two ends up as Redis, so a new kind needs its own branch here as
// well as an entry in the Values list.
std::unique_ptr<Backing> MakeBacking(const std::string& kind) {
  if (kind == "memory") return std::make_unique<MemoryBacking>();
  if (kind == "sqlite") return std::make_unique<SqliteBacking>();
  return std::make_unique<RedisBacking>();
}

// Runs each test once per backing name. SetUp gives every test a new backing, Player opens
// services on it, and Upload and Read turn the asynchronous requests into plain calls by settling
// before they return.
class StoreContract : public ::testing::TestWithParam<std::string> {
 protected:
  // Runs once before the first test of the suite, so the server is started for the memory and
  // SQLite runs too.
  static void SetUpTestSuite() {
    redisServer = new RedisServer();
    if (!redisServer->Error().empty()) ADD_FAILURE() << redisServer->Error();
  }
  static void TearDownTestSuite() {
    delete redisServer;
    // Cleared so that RedisBacking::Open can tell there is no server, rather than follow a
    // dangling pointer.
    redisServer = nullptr;
  }
  void SetUp() override { backing_ = MakeBacking(GetParam()); }

  // Each player opens a store of its own, so two players meet only through the backing, as two
  // separate games would. Id 7 gets the persona "player7".
  std::unique_ptr<OnlineService> Player(online::UserId id) {
    return std::make_unique<OnlineService>(backing_->Open(), Identity{id, "player" + std::to_string(id)});
  }
  // Lets the worker answer everything queued, then delivers.
  static void Settle(OnlineService& s) {
    // The order matters: Pump delivers only answers that are ready. Callers' callbacks write to
    // their locals by reference, so this must finish before those locals go out of scope.
    s.WaitIdle();
    s.Pump();
  }
  // Returns whether the request succeeded, not whether the score replaced the old one: an unforced
  // lower score still gives true. It stays false if the completion never runs.
  static bool Upload(OnlineService& s, const std::string& board, int32_t score, std::vector<int32_t> details,
                     bool force = true) {
    bool ok = false;
    s.UploadScore(board, score, std::move(details), force, [&](bool r) { ok = r; });
    Settle(s);
    return ok;
  }
  static Download Read(OnlineService& s, const std::string& board, DataRequest req, int first, int last) {
    Download got;
    bool ok = false;
    s.DownloadEntries(board, req, first, last, [&](bool r, const Download& d) {
      ok = r;
      got = d;
    });
    Settle(s);
    EXPECT_TRUE(ok) << board;
    return got;
  }
  static std::vector<int> Ranks(const Download& d) {
    std::vector<int> r;
    for (const StoredEntry& e : d.entries) r.push_back(e.globalRank);
    return r;
  }
  // Both ends are included; b below a gives an empty list.
  static std::vector<int> Range(int a, int b) {
    std::vector<int> r;
    for (int k = a; k <= b; ++k) r.push_back(k);
    return r;
  }

  std::unique_ptr<Backing> backing_;
};

TEST_P(StoreContract, OneEntryPerUserForceUpdateAndFind) {
  auto a = Player(7), b = Player(8);
  OnlineService::FindResult found;
  a->FindOrCreateLeaderboard("MSG_TOWN_0", [&](const OnlineService::FindResult& r) { found = r; });
  Settle(*a);
  ASSERT_TRUE(found.found);
  EXPECT_EQ(found.board.entryCount, 0);

  ASSERT_TRUE(Upload(*a, "MSG_TOWN_0", 100, {1, 2}));
  ASSERT_TRUE(Upload(*a, "MSG_TOWN_0", 50, {3}));         // force: replaced though lower
  ASSERT_TRUE(Upload(*a, "MSG_TOWN_0", 40, {4}, false));  // kept: not higher
  ASSERT_TRUE(Upload(*b, "MSG_TOWN_0", 60, {5}, false));
  a->FindOrCreateLeaderboard("MSG_TOWN_0", [&](const OnlineService::FindResult& r) { found = r; });
  Settle(*a);
  // Four uploads by two users leave two entries.
  EXPECT_EQ(found.board.entryCount, 2);

  const Download d = Read(*a, "MSG_TOWN_0", DataRequest::Global, 1, 10);
  ASSERT_EQ(d.entries.size(), 2u);
  // User 7 went from 100 to a forced 50, and the unforced 40 was not taken, so user 8 leads with
  // 60.
  EXPECT_EQ(d.entries[0].user, 8u);
  EXPECT_EQ(d.entries[0].persona, "player8");
  EXPECT_EQ(d.entries[1].user, 7u);
  EXPECT_EQ(d.entries[1].score, 50);
  // The details belong to the upload of 50: an upload that is not kept must leave the old details
  // alone as well as the old score.
  EXPECT_EQ(d.entries[1].details, std::vector<int32_t>{3});

  // Names a store would mistake for something else are refused.
  for (const char* bad : {"", "A{B}", "SEQ_\x01", "TWO WORDS"}) {
    // found is still true from the last successful find, so the first refusal passes only if its
    // completion really ran and overwrote it.
    a->FindOrCreateLeaderboard(bad, [&](const OnlineService::FindResult& r) { found = r; });
    Settle(*a);
    EXPECT_FALSE(found.found) << bad;
  }
}

TEST_P(StoreContract, RanksAndRangesClampToTheBoard) {
  auto reader = Player(1000);
  struct Case {
    int entries, first, last;
    std::vector<int> ranks;
  };
  // Ranks start at 1 and both ends are included. With 21 entries, 15..30 is cut to 15..21 and
  // -5..3 to 1..3, while 22..40 lies wholly past the end and 5..4 runs backwards, so both come
  // back empty yet successful.
  const Case cases[] = {
      {0, 1, 10, {}},
      {1, 1, 10, {1}},
      {1, 0, 0, {}},
      {21, 1, 10, Range(1, 10)},
      {21, 15, 30, Range(15, 21)},
      {21, -5, 3, Range(1, 3)},
      {21, 22, 40, {}},
      {21, 5, 4, {}},
  };
  int boardNo = 0;
  for (const Case& c : cases) {
    // A new board for each case, since entries left by an earlier case would change the count.
    const std::string board = "RANKS_" + std::to_string(boardNo++);
    for (int k = 0; k < c.entries; ++k) {
      // A user holds one entry per board, so every entry needs its own user.
      auto p = Player(static_cast<online::UserId>(100 + k));
      // Scores rise with k, so the last upload takes rank 1: with 21 entries it scores 1020, which
      // is 1000 + 21 - 1, the formula checked below.
      ASSERT_TRUE(Upload(*p, board, 1000 + k, {k}));
    }
    const Download d = Read(*reader, board, DataRequest::Global, c.first, c.last);
    EXPECT_EQ(Ranks(d), c.ranks) << c.entries << " entries, " << c.first << ".." << c.last;
    // Highest score first.
    for (const StoredEntry& e : d.entries) EXPECT_EQ(e.score, 1000 + c.entries - e.globalRank) << board;
  }
}

// Friends requests pass 0, 0, yet the window is ten ranks to either side of the user. Player 2
// holds rank 3, so -7..13 is cut to 1..13.
TEST_P(StoreContract, FriendsAreTheNeighboursAroundTheUser) {
  std::vector<std::unique_ptr<OnlineService>> players;
  for (int k = 0; k < 30; ++k) {
    players.push_back(Player(static_cast<online::UserId>(200 + k)));
    // Scores fall as k rises, so player k holds rank k + 1.
    ASSERT_TRUE(Upload(*players.back(), "IVRENHOLD", 5000 - k, {k}));
  }
  // Player 200 + 15 holds rank 16: ranks 6..26 come back.
  EXPECT_EQ(Ranks(Read(*players[15], "IVRENHOLD", DataRequest::Friends, 0, 0)), Range(6, 26));
  // Near the top the range is cut, not shifted.
  EXPECT_EQ(Ranks(Read(*players[2], "IVRENHOLD", DataRequest::Friends, 0, 0)), Range(1, 13));
  // A user without an entry sees the top of the board.
  auto stranger = Player(999);
  EXPECT_EQ(Ranks(Read(*stranger, "IVRENHOLD", DataRequest::Friends, 0, 0)), Range(1, 21));
  // Here the offsets do count, relative to the user's own rank: player 29 holds rank 30, so -2..5
  // means 28..35, cut at the last entry to 28..30.
  EXPECT_EQ(Ranks(Read(*players[29], "IVRENHOLD", DataRequest::GlobalAroundUser, -2, 5)), Range(28, 30));
}

TEST_P(StoreContract, DetailCountsShortAndLongAndTheCallersBuffer) {
  auto p = Player(5);
  struct Case {
    // A board keeps at most 64 details; of 70 sent, the first 64 remain.
    size_t sent, kept;
  };
  for (const Case c : {Case{0, 0}, Case{12, 12}, Case{64, 64}, Case{70, 64}}) {
    std::vector<int32_t> details(c.sent);
    // Values start at -2147483644, near the bottom of an int32, so a store that narrows them or
    // loses the sign is caught. All are negative and cannot be mistaken for the 77 filler.
    for (size_t k = 0; k < c.sent; ++k) details[k] = static_cast<int32_t>(k) - 2147483647 + 3;
    const std::string board = "DETAILS_" + std::to_string(c.sent);
    ASSERT_TRUE(Upload(*p, board, 1, details));
    const Download d = Read(*p, board, DataRequest::Global, 1, 1);
    ASSERT_EQ(d.entries.size(), 1u);
    // One slot more than the 12 announced to the call; the last slot must keep its filler.
    int32_t buffer[13];
    std::fill(std::begin(buffer), std::end(buffer), 77);
    StoredEntry e;
    int count = -1;
    ASSERT_TRUE(OnlineService::GetDownloadedEntry(d, 0, e, buffer, 12, count));
    // count is the number of details the entry holds, not the number copied: with 64 kept it says
    // 64 although only 12 fit in the buffer.
    EXPECT_EQ(count, static_cast<int>(c.kept)) << c.sent;
    for (size_t k = 0; k < std::min<size_t>(c.kept, 12); ++k) EXPECT_EQ(buffer[k], details[k]);
    for (size_t k = std::min<size_t>(c.kept, 12); k < 13; ++k) EXPECT_EQ(buffer[k], 77) << "written past " << k;
    EXPECT_FALSE(OnlineService::GetDownloadedEntry(d, 1, e, buffer, 12, count));
    EXPECT_FALSE(OnlineService::GetDownloadedEntry(d, -1, e, buffer, 12, count));
  }
}

TEST_P(StoreContract, StatsGlobalSumsAndIdempotentAchievements) {
  auto a = Player(1), b = Player(2);
  for (auto* s : {a.get(), b.get()}) {
    s->RequestCurrentStats([](const OnlineService::StatsResult& r) { EXPECT_TRUE(r.ok); });
    Settle(*s);
  }
  // Starts at -1 so that a call that leaves v untouched cannot pass for a stored 0.
  int32_t v = -1;
  ASSERT_TRUE(a->GetStat("DEATHS", v));
  EXPECT_EQ(v, 0);
  a->SetStat("DEATHS", 3);
  a->SetStat("BOSS_DREAD_WIN", 1);
  b->SetStat("DEATHS", 4);
  ASSERT_TRUE(a->SetAchievement("IVRENHOLD"));
  ASSERT_TRUE(a->SetAchievement("IVRENHOLD"));
  bool stored = false;
  a->StoreStats([&](bool ok) { stored = ok; });
  b->StoreStats([](bool ok) { EXPECT_TRUE(ok); });
  Settle(*a);
  Settle(*b);
  EXPECT_TRUE(stored);
  // A second store sends nothing new: the totals do not double.
  a->StoreStats([](bool ok) { EXPECT_TRUE(ok); });
  Settle(*a);
  // The same award once more from another game of the same user.
  auto again = Player(1);
  again->RequestCurrentStats([](const OnlineService::StatsResult&) {});
  Settle(*again);
  ASSERT_TRUE(again->GetStat("DEATHS", v));
  EXPECT_EQ(v, 3);
  bool held = false;
  ASSERT_TRUE(again->GetAchievement("IVRENHOLD", held));
  EXPECT_TRUE(held);
  again->SetAchievement("IVRENHOLD");
  again->StoreStats([](bool ok) { EXPECT_TRUE(ok); });
  Settle(*again);

  b->RequestGlobalStats([](const OnlineService::StatsResult& r) { EXPECT_TRUE(r.ok); });
  Settle(*b);
  int64_t total = 0;
  ASSERT_TRUE(b->GetGlobalStat("DEATHS", total));
  // 3 from user 1 and 4 from user 2. Had the second store, or the one from the other game, sent
  // the 3 again, this would be 10.
  EXPECT_EQ(total, 7);
  ASSERT_TRUE(b->GetGlobalStat("BOSS_DREAD_WIN", total));
  EXPECT_EQ(total, 1);
  EXPECT_FALSE(b->GetGlobalStat("NEVER_SET", total));
  EXPECT_FALSE(a->SetStat("BAD NAME", 1));

  // A reset takes the user's share out of the totals.
  a->ResetAllStats(true, [](bool ok) { EXPECT_TRUE(ok); });
  Settle(*a);
  b->RequestGlobalStats([](const OnlineService::StatsResult&) {});
  Settle(*b);
  ASSERT_TRUE(b->GetGlobalStat("DEATHS", total));
  // 7 less user 1's 3 leaves user 2's 4.
  EXPECT_EQ(total, 4);
  // A new service has to read the backing, so this checks what the reset left there rather than
  // what a remembers. The call still succeeds; only held turns false.
  auto fresh = Player(1);
  fresh->RequestCurrentStats([](const OnlineService::StatsResult&) {});
  Settle(*fresh);
  ASSERT_TRUE(fresh->GetAchievement("IVRENHOLD", held));
  EXPECT_FALSE(held);
}

TEST_P(StoreContract, CompletionsRunOnlyInThePumpInOrder) {
  auto p = Player(3);
  std::vector<int> order;
  const std::thread::id main = std::this_thread::get_id();
  // Checks the thread as well as the order, since a completion run on the worker would also race
  // on the vector.
  auto note = [&](int k) {
    EXPECT_EQ(std::this_thread::get_id(), main);
    order.push_back(k);
  };
  p->FindOrCreateLeaderboard("ORDER", [&](const OnlineService::FindResult&) { note(0); });
  p->UploadScore("ORDER", 1, {}, true, [&](bool) { note(1); });
  p->DownloadEntries("ORDER", DataRequest::Global, 1, 10, [&](bool, const Download&) { note(2); });
  p->RequestCurrentStats([&](const OnlineService::StatsResult&) { note(3); });
  p->RequestGlobalStats([&](const OnlineService::StatsResult&) { note(4); });
  p->StoreStats([&](bool) { note(5); });
  // Settle is not used here: the gap between waiting and pumping is what is tested. Pending is
  // already 0 while six completions wait, so it does not count undelivered ones.
  p->WaitIdle();
  EXPECT_TRUE(order.empty()) << "a completion ran outside the pump";
  EXPECT_EQ(p->Pending(), 0);
  p->Pump();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// The parameter becomes the last part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, StoreContract, ::testing::Values("memory", "sqlite", "redis"),
                         [](const auto& info) { return info.param; });

// A store that is down: every request still completes, as a failure.
TEST(RedisStoreTest, ServerDownAnswersEveryRequestWithFailure) {
  // Only the port number leaves the inner block; the server object is destroyed before the store
  // is created.
  int port = 0;
  {
    RedisServer server;
    ASSERT_EQ(server.Error(), "");
    port = server.Port();
  }
  OnlineService s(online::CreateRedisStore("127.0.0.1", port, "x:"), Identity{1, "one"});
  // The checks inside the callbacks say nothing if a callback never runs, so the count proves that
  // all three did.
  int answered = 0;
  s.FindOrCreateLeaderboard("SEQ_A_0", [&](const OnlineService::FindResult& r) {
    EXPECT_FALSE(r.found);
    ++answered;
  });
  s.UploadScore("SEQ_A_0", 1, {1}, true, [&](bool ok) {
    EXPECT_FALSE(ok);
    ++answered;
  });
  s.DownloadEntries("SEQ_A_0", DataRequest::Global, 1, 10, [&](bool ok, const Download& d) {
    EXPECT_FALSE(ok);
    EXPECT_TRUE(d.entries.empty());
    ++answered;
  });
  s.WaitIdle();
  s.Pump();
  EXPECT_EQ(answered, 3);
}

TEST(OnlineSettingTest, ReadsEveryFormAndRefusesTheRest) {
  online::OnlineSetting s;
  std::string error;
  ASSERT_TRUE(online::ParseOnlineSetting("redis://10.0.0.5:6380", s, error));
  EXPECT_EQ(s.kind, online::OnlineSetting::Kind::Redis);
  EXPECT_EQ(s.host, "10.0.0.5");
  EXPECT_EQ(s.port, 6380);
  ASSERT_TRUE(online::ParseOnlineSetting("", s, error));
  EXPECT_EQ(s.kind, online::OnlineSetting::Kind::Sqlite);
  ASSERT_TRUE(online::ParseOnlineSetting("off", s, error));
  EXPECT_EQ(s.kind, online::OnlineSetting::Kind::Off);
  // Refused in turn: no host, port 0, a port above 65535, a port that is not a number, a space in
  // the host, and an unknown word.
  for (const char* bad : {"redis://", "redis://h:0", "redis://h:99999", "redis://h:x", "redis://a b:1", "postgres"})
    EXPECT_FALSE(online::ParseOnlineSetting(bad, s, error)) << bad;
}

}  // namespace

namespace {

// The configuration keeps the online keys it does not parse itself, and
// writes them back.
std::vector<std::string> logged;

TEST(OnlineConfigTest, KeysSurviveAReadAndAWrite) {
  OwnProgram program;
  logged.clear();
  // The sink gets a view, so each line is copied into a string of its own.
  GameConsole::SetSink([](std::string_view line) { logged.emplace_back(line); });
  ConfigMgr::ReadLines({"online=redis://10.0.0.5:6380", "profile=ada", "sfx=3"});
  GameConsole::SetSink(nullptr);
  EXPECT_EQ(ConfigMgr::State().online, "redis://10.0.0.5:6380");
  EXPECT_EQ(ConfigMgr::State().profile, "ada");
  // The streamed part is evaluated only when the check fails, and then logged has a first line, so
  // front() is never called on an empty vector.
  EXPECT_TRUE(logged.empty()) << logged.front();
  const std::string text = ConfigMgr::FileText();
  // Including the line ending proves that the value was written whole, with nothing after it.
  EXPECT_NE(text.find("online=redis://10.0.0.5:6380\r\n"), std::string::npos);
  EXPECT_NE(text.find("profile=ada\r\n"), std::string::npos);
  // A program that never read them writes none.
  OwnProgram fresh;
  EXPECT_EQ(ConfigMgr::FileText().find("online="), std::string::npos);
}

}  // namespace
