// The Redis store against servers that fail: a real redis-server paused
// (SIGSTOP), killed and started again, or without a command newer than 4.0;
// a wrong-typed, full or damaged totals key; and fake servers that answer
// slowly, without end, or lose a write's answer. Every call ends within its
// bounds, a stats write or a stats reset counts once however its answer
// went and however many other games write meanwhile, closing never waits on
// the store past the close's wait, and the game names a failing store once
// and its return once.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineService.h"
#include "platform/online/OnlineStore.h"
#include "platform/online/RedisWire.h"
#include "shell/Program.h"
#include "tests/support/FakeRedis.h"
#include "tests/support/RedisServer.h"

namespace {

using online::Identity;
using online::OnlineService;
using online::OnlineStore;
using online::redis::Reply;
using S = SteamServiceMgr;

// Shorter bounds than the game's, so that a server that never answers costs
// the tests little (long enough for a busy machine's answer).
const online::RedisBounds kShort{std::chrono::milliseconds(2000), std::chrono::milliseconds(1000), 64 * 1024};

std::unique_ptr<OnlineStore> Store(int port, const std::string& prefix = "t:", online::RedisBounds bounds = kShort) {
  return online::CreateRedisStore("127.0.0.1", port, prefix, bounds);
}

// A command straight to the server, for setting up and looking.
Reply Raw(int port, const std::vector<std::string>& args) {
  online::redis::Connection c("127.0.0.1", port, {}, {});
  Reply r;
  std::string error;
  EXPECT_EQ(c.Call(args, r, error), online::redis::Connection::Outcome::Answered) << error;
  return r;
}

int64_t Stat(int port, const std::string& key, const std::string& name) {
  const Reply r = Raw(port, {"HGET", key, name});
  return r.Is(Reply::Type::Bulk) ? std::stoll(r.text) : -1;
}

std::string UserStats(uint64_t user, const std::string& prefix = "t:") {
  char id[24];
  std::snprintf(id, sizeof id, "%020llu", static_cast<unsigned long long>(user));
  return prefix + "{u:" + id + "}:stats";
}

// Stands between a store and a real server as the store's peer: passes each
// command on over its own connection and hands back the answer; except that
// the answer to EXEC number `loseExec` (from 1) is lost after the server did
// it (the connection dropped), and from then on the server is out of reach
// until `down` is cleared.
class Relay {
 public:
  explicit Relay(int port) : port_(port) {}
  ~Relay() { Drop(); }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  int loseExec = 0;
  bool down = false;

  std::string Pass(std::string_view command) {
    if (down || (fd_ < 0 && !Connect()) ||
        ::send(fd_, command.data(), command.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(command.size()))
      return {};
    std::string in;
    for (;;) {
      Reply r;
      size_t used = 0;
      std::string error;
      if (online::redis::ParseReply(in, {}, r, used, error) != online::redis::ParseResult::Incomplete) break;
      pollfd p{fd_, POLLIN, 0};
      char chunk[65536];
      const ssize_t n = ::poll(&p, 1, 10000) > 0 ? ::recv(fd_, chunk, sizeof chunk, 0) : -1;
      if (n <= 0) {
        Drop();
        return {};
      }
      in.append(chunk, static_cast<size_t>(n));
    }
    if (command == online::redis::EncodeCommand({"EXEC"}) && ++execs_ == loseExec) {
      Drop();
      down = true;
      return {};
    }
    return in;
  }

 private:
  bool Connect() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
    Drop();
    return false;
  }
  void Drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int port_;
  int fd_ = -1;
  int execs_ = 0;
};

// The game's console lines about the store, from StartPlaying on.
std::vector<std::string> storeLines;
std::mutex storeLinesLock;

// The game playing on the server at `port` as `user`, its lines about the
// store kept; StopPlaying closes it.
void StartPlaying(int port, uint64_t user) {
  storeLines.clear();
  GameConsole::SetSink([](std::string_view l) {
    std::lock_guard<std::mutex> hold(storeLinesLock);
    if (l.find("Online: the store") != std::string_view::npos) storeLines.emplace_back(l);
  });
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  S::Start(Store(port), Identity{user, "x"}, false);
}
void StopPlaying() {
  S::Shutdown();
  GameConsole::SetSink(nullptr);
  GameState::Program().gameState = GameState::GAME_STATE_LOADING;
}

// Waits (bounded) for the service to answer everything asked, then runs the
// completions.
void Settle(OnlineService& s) {
  ASSERT_TRUE(s.WaitIdleUntil(std::chrono::steady_clock::now() + std::chrono::seconds(30)))
      << "the store did not answer within 30 s";
  s.Pump();
}

// The user's DEATHS as the service stores it: set, stored, answered.
bool StoreDeaths(OnlineService& s, int32_t deaths) {
  s.SetStat("DEATHS", deaths);
  bool ok = false;
  s.StoreStats([&](bool stored) { ok = stored; });
  Settle(s);
  return ok;
}

// A death of the game's player, stored and answered.
void Death() {
  S::IncrementStat("DEATHS", 1);
  Settle(*S::Service());
  S::Update();
}

TEST(RedisFaultsTest, PausedKilledAndRestartedServerAnswersWithinTheBounds) {
  auto server = std::make_unique<RedisServer>();
  ASSERT_EQ(server->Error(), "");
  const int port = server->Port();
  auto store = Store(port);
  std::map<std::string, int64_t> totals;
  std::string error;
  ASSERT_TRUE(store->ReadGlobalStats(totals, error)) << error;

  server->Pause();
  EXPECT_FALSE(store->ReadGlobalStats(totals, error));
  EXPECT_NE(error.find("within 1000 ms"), std::string::npos) << error;
  EXPECT_EQ(store->Condition(), online::StoreCondition::Unreachable);
  server->Resume();
  EXPECT_TRUE(store->ReadGlobalStats(totals, error)) << error;
  EXPECT_EQ(store->Condition(), online::StoreCondition::Fine);

  server->Stop();
  EXPECT_FALSE(store->ReadGlobalStats(totals, error));
  EXPECT_EQ(store->Condition(), online::StoreCondition::Unreachable);
  server = std::make_unique<RedisServer>(port);
  ASSERT_EQ(server->Error(), "");
  EXPECT_TRUE(store->ReadGlobalStats(totals, error)) << error;
  EXPECT_EQ(store->Condition(), online::StoreCondition::Fine);
}

// Servers that answer slowly or without end: each call gives up at its
// deadline or its size limit, and the connection is not used again.
TEST(RedisFaultsTest, SlowAndOversizedRepliesAreGivenUp) {
  const struct {
    FakeRedis::Mode mode;
    const char* why;
  } cases[] = {
      {FakeRedis::Mode::Slow, "within 1000 ms"},
      {FakeRedis::Mode::Endless, "a reply over 65536 bytes"},
      {FakeRedis::Mode::HugeString, "a reply over 65536 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    FakeRedis fake(c.mode);
    ASSERT_NE(fake.Port(), 0);
    auto store = Store(fake.Port());
    std::map<std::string, int64_t> totals;
    std::string error;
    EXPECT_FALSE(store->ReadGlobalStats(totals, error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // What the client took in is bounded by the limit; what the fake got
    // out, by that and the system's buffers, far below its cap.
    EXPECT_LT(fake.Sent(), size_t{64} << 20);
    EXPECT_FALSE(store->ReadGlobalStats(totals, error)) << "the second call gives up as well";
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

// Closing the game with the store never answering: the close's wait, and no
// longer (a slow server once kept the game from ever quitting).
TEST(RedisFaultsTest, ClosingNeverWaitsOnASlowStorePastItsBound) {
  OwnProgram program;  // the close's bound below is this test's
  FakeRedis fake(FakeRedis::Mode::Slow);
  ASSERT_NE(fake.Port(), 0);
  GameConsole::SetSink([](std::string_view) {});
  // The game's own bounds: a command may take 2 s; closing waits 300 ms.
  S::Start(Store(fake.Port(), "t:", {}), Identity{7, "seven"}, false);
  S::Program().closeWaitMilliseconds = 300;
  S::Service()->SetStat("DEATHS", 1);
  std::mutex m;
  std::condition_variable cv;
  bool closed = false;
  std::thread closer([&] {
    S::Shutdown();
    std::lock_guard<std::mutex> hold(m);
    closed = true;
    cv.notify_all();
  });
  {
    std::unique_lock<std::mutex> hold(m);
    cv.wait_for(hold, std::chrono::seconds(30), [&] { return closed; });
  }
  GameConsole::SetSink(nullptr);
  if (!closed) {
    closer.detach();
    FAIL() << "closing still waited on the store after 30 s";
  }
  closer.join();
}

// One death stored while the server is paused counts once when it is back
// (the write that got no answer is applied by the server when it wakes; it
// is not sent again on top).
TEST(RedisFaultsTest, AWriteToAPausedServerCountsOnce) {
  RedisServer server;
  ASSERT_EQ(server.Error(), "");
  OnlineService s(Store(server.Port()), Identity{5, "five"});
  s.RequestCurrentStats([](const OnlineService::StatsResult& r) { EXPECT_TRUE(r.ok); });
  Settle(s);
  ASSERT_TRUE(StoreDeaths(s, 1));
  server.Pause();
  StoreDeaths(s, 2);
  server.Resume();
  EXPECT_TRUE(StoreDeaths(s, 3));
  EXPECT_EQ(Stat(server.Port(), UserStats(5), "DEATHS"), 3);
  EXPECT_EQ(Stat(server.Port(), "t:totals", "DEATHS"), 3);
}

// The answer to the write itself is lost (the connection drops after the
// server applied it): the store keeps the write, finds it applied, and
// finishes it without applying it again. The same on a server without LPOS
// (as before Redis 6.0.6).
TEST(RedisFaultsTest, AWriteWhoseAnswerWasLostCountsOnce) {
  const struct {
    const char* server;
    std::vector<std::string> options;
  } cases[] = {{"of today", {}}, {"without LPOS", {"--rename-command", "LPOS", ""}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    RedisServer server(0, c.options);
    ASSERT_EQ(server.Error(), "");
    if (!c.options.empty()) {
      ASSERT_TRUE(Raw(server.Port(), {"LPOS", "k", "v"}).Is(Reply::Type::Error)) << "the server still has LPOS";
    }
    FakeRedis proxy(FakeRedis::Mode::LoseWrite, server.Port());
    ASSERT_NE(proxy.Port(), 0);
    auto store = Store(proxy.Port());
    std::string error;
    store->AddStats(5, {{"DEATHS", 1}}, error);
    EXPECT_TRUE(proxy.Swallowed());
    ASSERT_TRUE(store->AddStats(5, {{"DEATHS", 1}}, error)) << error;
    EXPECT_EQ(Stat(server.Port(), UserStats(5), "DEATHS"), 2);
    EXPECT_EQ(Stat(server.Port(), "t:totals", "DEATHS"), 2);
  }
}

// A totals key the write cannot add to: of another type (refused, nothing
// applied, sent again once the key is mended), at the 64-bit limit (the
// total stays there), or a total that is not a number (the write starts it
// again). Every way the user's stat counts each death once.
TEST(RedisFaultsTest, TotalsTheWriteCannotAddToCountTheUserOnce) {
  RedisServer server;
  ASSERT_EQ(server.Error(), "");
  const int port = server.Port();
  const struct {
    const char* name;
    std::vector<std::string> setUp;
    bool firstStored;
    int64_t total;
  } cases[] = {
      {"wrong type", {"SET", "t:totals", "text"}, false, 1},
      {"at the limit", {"HSET", "t:totals", "DEATHS", "9223372036854775807"}, true, INT64_MAX},
      {"not a number", {"HSET", "t:totals", "DEATHS", "abc"}, true, 1},
  };
  uint64_t user = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Raw(port, {"DEL", "t:totals"});
    Raw(port, c.setUp);
    OnlineService s(Store(port), Identity{++user, "u"});
    s.RequestCurrentStats([](const OnlineService::StatsResult&) {});
    Settle(s);
    EXPECT_EQ(StoreDeaths(s, 1), c.firstStored);
    if (!c.firstStored) {
      EXPECT_EQ(Stat(port, UserStats(user), "DEATHS"), -1) << "a refused write applied half";
      Raw(port, {"DEL", "t:totals"});
    }
    bool ok = false;
    s.StoreStats([&](bool stored) { ok = stored; });
    Settle(s);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Stat(port, UserStats(user), "DEATHS"), 1);
    EXPECT_EQ(Stat(port, "t:totals", "DEATHS"), c.total);
  }
}

// A total that is not a number, found again and again, is named once in the
// log, and never costs the player a death.
TEST(RedisFaultsTest, ADamagedTotalIsNamedOnce) {
  RedisServer server;
  ASSERT_EQ(server.Error(), "");
  StartPlaying(server.Port(), 22);
  for (int k = 0; k < 3; ++k) {
    Raw(server.Port(), {"HSET", "t:totals", "DEATHS", "abc"});
    Death();
  }
  StopPlaying();
  const std::vector<std::string> expected = {
      "Online: the store (Redis) found the total DEATHS not a number; it starts again from this write."};
  EXPECT_EQ(storeLines, expected);
  EXPECT_EQ(Stat(server.Port(), UserStats(22), "DEATHS"), 3);
  EXPECT_EQ(Stat(server.Port(), "t:totals", "DEATHS"), 1);
}

// The totals' answer to a write is lost and the game stays away while
// other games land many more writes than a game could have unfinished:
// back, it finds its write applied and does not add it again.
TEST(RedisFaultsTest, ALostWriteCountsOnceHoweverManyOtherGamesWrite) {
  RedisServer server;
  ASSERT_EQ(server.Error(), "");
  const int port = server.Port();
  auto relay = std::make_shared<Relay>(port);
  relay->loseExec = 2;  // the first write's second half: the totals
  auto away = online::CreateRedisStoreOver([relay](std::string_view c) { return relay->Pass(c); }, "t:");
  std::string error;
  ASSERT_TRUE(away->AddStats(5, {{"DEATHS", 1}}, error)) << error;
  ASSERT_TRUE(relay->down) << "the totals' answer was not lost";
  ASSERT_EQ(Stat(port, "t:totals", "DEATHS"), 1) << "the server did not apply the totals' half";
  auto others = Store(port);
  for (int k = 0; k < 200; ++k) ASSERT_TRUE(others->AddStats(100 + k, {{"DEATHS", 1}}, error)) << error;
  relay->down = false;
  ASSERT_TRUE(away->AddStats(5, {{"DEATHS", 1}}, error)) << error;
  EXPECT_EQ(Stat(port, UserStats(5), "DEATHS"), 2);
  EXPECT_EQ(Stat(port, "t:totals", "DEATHS"), 202);
}

// The stats reset's answer is lost after the server did it; asked again,
// it finds nothing left to take out of the totals.
TEST(RedisFaultsTest, AResetWhoseAnswerWasLostTakesTheStatsOutOnce) {
  RedisServer server;
  ASSERT_EQ(server.Error(), "");
  const int port = server.Port();
  auto store = Store(port);
  std::string error;
  ASSERT_TRUE(store->AddStats(5, {{"DEATHS", 3}, {"BOSS_KILLS", 2}}, error)) << error;
  ASSERT_TRUE(store->AddStats(6, {{"DEATHS", 10}, {"BOSS_KILLS", 20}}, error)) << error;
  FakeRedis proxy(FakeRedis::Mode::LoseWrite, port);
  ASSERT_NE(proxy.Port(), 0);
  Store(proxy.Port())->ResetUser(5, false, error);
  EXPECT_TRUE(proxy.Swallowed());
  ASSERT_TRUE(store->ResetUser(5, false, error)) << error;
  EXPECT_EQ(Stat(port, UserStats(5), "DEATHS"), -1);
  EXPECT_EQ(Stat(port, "t:totals", "DEATHS"), 10);
  EXPECT_EQ(Stat(port, "t:totals", "BOSS_KILLS"), 20);
}

// The game names an unreachable store once, a refused write once, and the
// store's return once each time, in the log, however many writes fail.
TEST(RedisFaultsTest, StoreFailuresAreNamedOnceAndTheirEndOnce) {
  RedisServer server;
  ASSERT_EQ(server.Error(), "");
  StartPlaying(server.Port(), 21);
  Death();
  server.Pause();
  Death();
  Death();
  server.Resume();
  Death();
  Raw(server.Port(), {"SET", "t:totals", "text"});
  Death();
  Death();
  Raw(server.Port(), {"DEL", "t:totals"});
  Death();
  StopPlaying();
  const std::vector<std::string> expected = {
      "Online: the store (Redis) is unreachable (no answer from 127.0.0.1:" + std::to_string(server.Port()) +
          " within 1000 ms); the game plays on and tries again.",
      "Online: the store (Redis) is back.",
      "Online: the store (Redis) refused a write (WRONGTYPE Operation against a key holding the wrong kind of "
      "value).",
      "Online: the store (Redis) is back.",
  };
  EXPECT_EQ(storeLines, expected);
  EXPECT_EQ(Stat(server.Port(), UserStats(21), "DEATHS"), 7) << "each death stored once, the failed ones later";
}

// The reply reader over hand-made bytes: whole replies, replies cut short,
// and what is not a reply or is over a limit.
TEST(RedisReplyTest, ReadsRepliesAndRefusesWhatIsNotOneOrTooLarge) {
  using online::redis::ParseResult;
  const online::redis::Limits small{64, 8, 2};
  const struct {
    std::string bytes;
    ParseResult result;
  } cases[] = {
      {"+OK\r\n", ParseResult::Complete},
      {"-ERR no\r\n", ParseResult::Complete},
      {":-9223372036854775808\r\n", ParseResult::Complete},
      {"$3\r\nabc\r\n", ParseResult::Complete},
      {"$-1\r\n", ParseResult::Complete},
      {"*2\r\n:1\r\n$0\r\n\r\n", ParseResult::Complete},
      {"*1\r\n*1\r\n:1\r\n", ParseResult::Complete},
      {"$3\r\nab", ParseResult::Incomplete},
      {"*2\r\n:1\r\n", ParseResult::Incomplete},
      {"+O", ParseResult::Incomplete},
      {":9223372036854775808\r\n", ParseResult::Malformed},
      {":12x\r\n", ParseResult::Malformed},
      {"$3\r\nabcd\r\n", ParseResult::Malformed},
      {"$-2\r\n", ParseResult::Malformed},
      {"$65\r\n", ParseResult::Malformed},                   // over the byte limit before its bytes come
      {"*9\r\n", ParseResult::Malformed},                    // over the value limit before its values come
      {"*1\r\n*1\r\n*1\r\n:1\r\n", ParseResult::Malformed},  // nested too deep
      {"*2000000000\r\n", ParseResult::Malformed},
      {"?\r\n", ParseResult::Malformed},
      {"+" + std::string(80, 'x'), ParseResult::Malformed},  // a line past the limit, not yet ended
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 24));
    Reply r;
    size_t used = 0;
    std::string error;
    EXPECT_EQ(online::redis::ParseReply(c.bytes, small, r, used, error), c.result) << error;
    if (c.result == ParseResult::Complete) {
      EXPECT_EQ(used, c.bytes.size());
    }
    if (c.result == ParseResult::Malformed) {
      EXPECT_FALSE(error.empty());
    }
  }
  Reply r;
  size_t used = 0;
  std::string error;
  ASSERT_EQ(online::redis::ParseReply("*2\r\n$2\r\nhi\r\n:-5\r\n+extra", small, r, used, error), ParseResult::Complete);
  EXPECT_EQ(used, 17u);
  ASSERT_EQ(r.elements.size(), 2u);
  EXPECT_EQ(r.elements[0].text, "hi");
  EXPECT_EQ(r.elements[1].integer, -5);
}

}  // namespace
