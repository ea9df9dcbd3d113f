// The Redis store, over the game's own client (RedisWire: a deadline on
// every command, a size limit on every reply). Layout (P the key prefix):
//   P{b:NAME}:rank    sorted set: member the user id (20 digits), score
//   P{b:NAME}:entry   hash: user id -> the entry (score, persona, details)
//   Pboards           set of board names
//   P{u:ID}:stats     hash: stat -> the user's value
//   P{u:ID}:done:GAME the number of game GAME's last stats write applied to
//                     the user's stats (expires a month after that write)
//   P{u:ID}:ach       set of the user's achievements
//   Ptotals           hash: stat -> the total over all users
//   P{Ptotals}:done:GAME the same for the totals
// GAME is a random id each store takes when it is made (one game's run).
// The two keys of one board share the hash tag {b:NAME}, so a board lives in
// one slot of a Redis Cluster and its two-key updates stay one transaction;
// a stats hash and its write records share one slot the same way (the
// totals' records name the totals key as their tag). Every command is sent
// in the protocol's argument form: no value from data is ever parsed as a
// command. The commands are those of Redis 4.0 (HSET of several fields).
//
// A stats write is applied exactly once: each half (the user's stats, the
// totals) is one transaction that also records the write's number, and a
// write whose answer was lost is kept and finished before the next, its
// number telling whether it had been applied. A game applies its writes in
// the order of their numbers, so one record per game and hash says which
// are applied, however many other games write in between. Sums saturate at
// the 64-bit limits; a stored stat that is not a number (which every read
// leaves out) starts again from the write, and the store says so once.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <random>

#include "platform/online/OnlineStore.h"
#include "platform/online/RedisWire.h"

namespace online {
namespace {

using redis::Reply;
using Type = redis::Reply::Type;

// How long a game's write record outlives its last write: a write whose
// answer was lost is finished by the game that took it, while it runs.
constexpr int kDoneSeconds = 30 * 24 * 3600;

std::string Member(UserId u) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%020llu", static_cast<unsigned long long>(u));
  return buf;
}

// A member as stored: exactly 20 digits, else not ours.
bool ParseMember(const Reply& e, UserId& out) {
  if (!e.Is(Type::Bulk) || e.text.size() != 20) return false;
  UserId v = 0;
  for (char c : e.text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<UserId>(c - '0');
  }
  out = v;
  return true;
}

bool ParseInteger(const Reply& e, int64_t& out) {
  if (e.Is(Type::Integer)) {
    out = e.integer;
    return true;
  }
  if (!e.Is(Type::Bulk) || e.text.empty() || e.text.size() > 20) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(e.text.c_str(), &end, 10);
  return errno == 0 && end == e.text.c_str() + e.text.size();
}

class RedisStore final : public OnlineStore {
 public:
  RedisStore(const std::string& host, int port, std::string prefix, const RedisBounds& bounds, NameResolver resolve)
      : prefix_(std::move(prefix)),
        wire_(host, port, redis::Timeouts{bounds.connect, bounds.command}, Limits(bounds.maxReplyBytes),
              resolve ? std::move(resolve) : redis::Resolver(redis::SystemResolve)),
        game_(GameId()) {}
  RedisStore(redis::Peer peer, std::string prefix, size_t maxReplyBytes)
      : prefix_(std::move(prefix)), wire_(std::move(peer), Limits(maxReplyBytes)), game_("1") {}
  static redis::Limits Limits(size_t maxReplyBytes) { return redis::Limits{maxReplyBytes, MAX_READ_VALUES, 4}; }
  std::string Kind() const override { return "Redis"; }
  void Interrupt() override { wire_.Interrupt(); }

  bool FindOrCreateBoard(const std::string& name, BoardInfo& out, std::string& error) override {
    if (!ValidName(name)) return Fail(error, "not a board name");
    return Op(true, error, [&] {
      Reply add;
      if (!Expect(Run({"SADD", prefix_ + "boards", name}, add, error), add, Type::Integer, error)) return false;
      out.name = name;
      return Count(name, out.entryCount, error);
    });
  }

  bool UploadScore(const std::string& board, UserId user, const std::string& persona, int32_t score,
                   std::span<const int32_t> details, bool force, std::string& error) override {
    if (!ValidName(board)) return Fail(error, "not a board name");
    return Op(true, error, [&] {
      const std::string member = Member(user);
      if (!force) {
        Reply old;
        if (Run({"ZSCORE", RankKey(board), member}, old, error) != Outcome::Answered) return false;
        int64_t was = 0;
        if (!old.Is(Type::Nil) && !old.Is(Type::Bulk)) return Failed(old, error);
        if (old.Is(Type::Bulk) && ParseInteger(old, was) && was >= score) return true;
      }
      Reply exec;
      if (Transaction({{"ZADD", RankKey(board), std::to_string(score), member},
                       {"HSET", EntryKey(board), member, EncodeEntry(score, persona, details)}},
                      exec, error) != Outcome::Answered)
        return false;
      if (!exec.Is(Type::Array) || exec.elements.size() != 2) return Failed(exec, error);
      for (const Reply& e : exec.elements)
        if (e.Is(Type::Error)) return Failed(e, error);
      return true;
    });
  }

  bool ReadGlobal(const std::string& board, int first, int last, std::vector<StoredEntry>& out,
                  std::string& error) override {
    out.clear();
    first = std::max(first, 1);
    if (last < first) return true;
    return Op(false, error, [&] {
      Reply range;
      if (!Expect(Run({"ZREVRANGE", RankKey(board), std::to_string(first - 1), std::to_string(last - 1)}, range, error),
                  range, Type::Array, error))
        return false;
      if (range.elements.empty()) return true;
      std::vector<std::string> args = {"HMGET", EntryKey(board)};
      std::vector<UserId> users;
      // A server that answers more members than asked for: the rest are not
      // ranks first..last and are left out.
      const size_t members = std::min<size_t>(range.elements.size(), static_cast<size_t>(int64_t{last} - first + 1));
      for (size_t k = 0; k < members; ++k) {
        const Reply& e = range.elements[k];
        UserId u = 0;
        users.push_back(ParseMember(e, u) ? u : 0);
        args.push_back(e.Is(Type::Bulk) ? e.text : std::string());
      }
      Reply entries;
      if (!Expect(Run(args, entries, error), entries, Type::Array, error)) return false;
      if (entries.elements.size() != users.size()) return Failed(entries, error);
      for (size_t k = 0; k < users.size(); ++k) {
        const Reply& e = entries.elements[k];
        StoredEntry entry;
        // A member that is not a user id, or an entry that does not decode,
        // is left out; the ranks still count it.
        if (users[k] == 0 || !e.Is(Type::Bulk) || !DecodeEntry(e.text, entry)) continue;
        entry.user = users[k];
        entry.globalRank = static_cast<int>(first + static_cast<int64_t>(k));
        out.push_back(std::move(entry));
      }
      return true;
    });
  }

  bool RankOf(const std::string& board, UserId user, int& rank, std::string& error) override {
    rank = 0;
    return Op(false, error, [&] {
      Reply r;
      if (Run({"ZREVRANK", RankKey(board), Member(user)}, r, error) != Outcome::Answered) return false;
      if (r.Is(Type::Nil)) return true;
      if (!r.Is(Type::Integer)) return Failed(r, error);
      // A rank an int holds, from 1; anything else is not a board's answer.
      if (r.integer < 0 || r.integer >= INT_MAX) return Fail(error, "rank out of range");
      rank = static_cast<int>(r.integer + 1);
      return true;
    });
  }

  bool EntryCount(const std::string& board, int& count, std::string& error) override {
    return Op(false, error, [&] { return Count(board, count, error); });
  }

  bool AddStats(UserId user, const std::map<std::string, int64_t>& deltas, std::string& error) override {
    for (const auto& [name, delta] : deltas)
      if (!ValidName(name)) return Fail(error, "not a stat name");
    return Op(true, error, [&] {
      // An earlier write not yet finished goes first; while it cannot be,
      // this one is not applied either (the caller sends it again).
      if (!FinishWrites(error)) return false;
      // The totals are looked at first: a totals key this write could not
      // add to (of another type) refuses the whole write before the user's
      // half is applied. A total that is not a number does not: it starts
      // again.
      Reply totals;
      if (!Expect(Run(Hmget(TotalsKey(), deltas), totals, error), totals, Type::Array, error)) return false;
      StatsWrite w{++writeCount_, user, deltas, false};
      const Half mine = Apply(UserKey(user, "stats"), DoneKey(UserKey(user, "")), "the stat", w, error);
      if (mine == Half::NotApplied || mine == Half::Refused) return false;
      // From here the write is taken: a half whose answer was lost, or
      // the totals not yet added to, is finished later, exactly once.
      w.userDone = mine == Half::Applied;
      writes_.push_back(std::move(w));
      std::string later;
      FinishWrites(later);
      return true;
    });
  }

  bool FinishTakenWrites(std::string& error) override {
    // Nothing to finish is no call on the server (and no news of it).
    if (writes_.empty()) return true;
    return Op(true, error, [&] { return FinishWrites(error); });
  }

  bool ReadUserStats(UserId user, std::map<std::string, int64_t>& out, std::string& error) override {
    return Op(false, error, [&] { return ReadHash(UserKey(user, "stats"), out, error); });
  }

  bool ReadGlobalStats(std::map<std::string, int64_t>& out, std::string& error) override {
    return Op(false, error, [&] { return ReadHash(TotalsKey(), out, error); });
  }

  bool SetAchievement(UserId user, const std::string& name, std::string& error) override {
    if (!ValidName(name)) return Fail(error, "not an achievement name");
    return Op(true, error, [&] {
      Reply r;
      return Expect(Run({"SADD", UserKey(user, "ach"), name}, r, error), r, Type::Integer, error);
    });
  }

  bool ReadAchievements(UserId user, std::set<std::string>& out, std::string& error) override {
    out.clear();
    return Op(false, error, [&] {
      Reply r;
      if (!Expect(Run({"SMEMBERS", UserKey(user, "ach")}, r, error), r, Type::Array, error)) return false;
      for (const Reply& e : r.elements)
        if (e.Is(Type::Bulk)) out.insert(e.text);
      return true;
    });
  }

  bool ResetUser(UserId user, bool achievementsToo, std::string& error) override {
    return Op(true, error, [&] {
      // A write still on its way would bring the stats back after the reset.
      if (!FinishWrites(error)) return false;
      const std::string stats = UserKey(user, "stats");
      // One transaction: the user's stats out of the totals and gone, or
      // nothing (a reset whose answer was lost, asked again, finds no stats
      // left to take out). Tried again while other games change them.
      for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Reply r;
        if (Run({"WATCH", stats, TotalsKey()}, r, error) != Outcome::Answered) return false;
        std::map<std::string, int64_t> mine;
        if (!ReadHash(stats, mine, error)) return Unwatch(false);
        std::vector<std::vector<std::string>> commands;
        if (!mine.empty()) {
          if (!Expect(Run(Hmget(TotalsKey(), mine), r, error), r, Type::Array, error)) return Unwatch(false);
          std::vector<Stored> was;
          if (!Values(r, mine.size(), was, error)) return Unwatch(false);
          std::vector<std::string> set = {"HSET", TotalsKey()};
          size_t k = 0;
          for (const auto& [name, value] : mine) {
            const Stored& total = was[k++];
            // A total that is not a number has nothing to take out of; the
            // next write starts it again.
            if (total.damaged) continue;
            set.push_back(name);
            set.push_back(std::to_string(SaturatingSub(total.value, value)));
          }
          if (set.size() > 2) commands.push_back(std::move(set));
        }
        commands.push_back({"DEL", stats});
        if (achievementsToo) commands.push_back({"DEL", UserKey(user, "ach")});
        Reply exec;
        if (Transaction(commands, exec, error) != Outcome::Answered) return false;
        if (exec.Is(Type::Nil)) continue;
        return Executed(exec, commands.size(), error);
      }
      error = "other writes kept changing the stats";
      return false;
    });
  }

 private:
  using Outcome = redis::Connection::Outcome;
  // Tries of a transaction that other games' writes keep spoiling.
  static constexpr int kAttempts = 5;

  // A stats write the store has taken and not yet finished.
  struct StatsWrite {
    uint64_t number = 0;  // this game's writes count from 1
    UserId user = 0;
    std::map<std::string, int64_t> deltas;
    bool userDone = false;  // the user's half is applied
  };
  // How one half of a stats write went.
  enum class Half { Applied, Refused, NotApplied, Unknown };

  std::string RankKey(const std::string& board) const { return prefix_ + "{b:" + board + "}:rank"; }
  std::string EntryKey(const std::string& board) const { return prefix_ + "{b:" + board + "}:entry"; }
  std::string UserKey(UserId u, const char* what) const { return prefix_ + "{u:" + Member(u) + "}:" + what; }
  std::string TotalsKey() const { return prefix_ + "totals"; }
  // This game's write record for a stats hash whose slot `tagged` names.
  std::string DoneKey(const std::string& tagged) const { return tagged + "done:" + game_; }
  std::string TotalsDoneKey() const { return DoneKey(prefix_ + "{" + TotalsKey() + "}:"); }

  static std::string GameId() {
    std::random_device random;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%08x%08x", random(), random());
    return buf;
  }

  static bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
  }
  // An answer that is not the one expected: the server's error text, or
  // what it was.
  static bool Failed(const Reply& r, std::string& error) {
    error = r.Is(Type::Error) ? r.text.substr(0, 200) : "unexpected reply";
    return false;
  }
  bool Count(const std::string& board, int& count, std::string& error) {
    Reply r;
    if (!Expect(Run({"ZCARD", RankKey(board)}, r, error), r, Type::Integer, error)) return false;
    count = static_cast<int>(std::clamp<int64_t>(r.integer, 0, 1 << 30));
    return true;
  }
  // Answered with a reply of `type`; otherwise false with why.
  static bool Expect(Outcome o, const Reply& r, Type type, std::string& error) {
    if (o != Outcome::Answered) return false;
    return r.Is(type) || Failed(r, error);
  }

  // One command. A command that got no answer marks the call as having
  // lost contact with the server.
  Outcome Run(const std::vector<std::string>& args, Reply& reply, std::string& error) {
    const Outcome o = wire_.Call(args, reply, error);
    if (o != Outcome::Answered) {
      contactLost_ = true;
      contactError_ = error;
    }
    return o;
  }
  // One store call: `body` runs it; the store's condition follows how it
  // went (no answer: unreachable; a write that failed on an answer:
  // refused).
  template <class Body>
  bool Op(bool write, std::string& error, Body body) {
    contactLost_ = false;
    const bool ok = body();
    if (contactLost_)
      NoteUnreachable(contactError_);
    else if (!ok && write)
      NoteRefusedWrite(error);
    else
      NoteAnswered(write);
    return ok;
  }
  Outcome Run(std::initializer_list<std::string> args, Reply& reply, std::string& error) {
    return Run(std::vector<std::string>(args), reply, error);
  }

  // MULTI, the commands, EXEC: `exec` gets EXEC's answer. A command not
  // queued ends it (the connection is dropped, so the server discards the
  // transaction). Lost means EXEC was sent and its answer never came.
  Outcome Transaction(const std::vector<std::vector<std::string>>& commands, Reply& exec, std::string& error) {
    Reply r;
    Outcome o = Run({"MULTI"}, r, error);
    if (o != Outcome::Answered) return Outcome::NotSent;
    if (!r.Is(Type::Status)) {
      exec = r;
      return Outcome::Answered;
    }
    for (const auto& c : commands) {
      o = Run(c, r, error);
      if (o != Outcome::Answered) return Outcome::NotSent;
      if (r.Is(Type::Error)) {
        exec = std::move(r);
        Reply ignored;
        Run({"DISCARD"}, ignored, error);
        return Outcome::Answered;
      }
    }
    return Run({"EXEC"}, exec, error);
  }

  std::vector<std::string> Hmget(const std::string& key, const std::map<std::string, int64_t>& deltas) const {
    std::vector<std::string> args = {"HMGET", key};
    for (const auto& [name, delta] : deltas) args.push_back(name);
    return args;
  }
  // A stat as HMGET answered it: a number, missing (0), or something else
  // (damaged: every read leaves it out, so it counts as 0 too).
  struct Stored {
    int64_t value = 0;
    bool damaged = false;
  };
  bool Values(const Reply& r, size_t count, std::vector<Stored>& out, std::string& error) {
    if (r.elements.size() != count) return Failed(r, error);
    out.clear();
    for (const Reply& e : r.elements) {
      Stored v;
      if (!e.Is(Type::Nil) && !ParseInteger(e, v.value)) v = Stored{0, true};
      out.push_back(v);
    }
    return true;
  }
  // EXEC's answer to `count` commands, none of them refused.
  static bool Executed(const Reply& exec, size_t count, std::string& error) {
    if (!exec.Is(Type::Array) || exec.elements.size() != count) return Failed(exec, error);
    for (const Reply& e : exec.elements)
      if (e.Is(Type::Error)) return Failed(e, error);
    return true;
  }

  // Adds the deltas to `hash` in one transaction that also records the
  // write's number in `done`, unless a number as high is recorded there
  // already (the write, or a later one of this game, is applied). `what`
  // names a stat of the hash for a notice.
  Half Apply(const std::string& hash, const std::string& done, const char* what, const StatsWrite& w,
             std::string& error) {
    // A transaction that lost a race with another game (EXEC answers
    // nil) is tried again, a few times.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      Reply r;
      if (Run({"WATCH", hash, done}, r, error) != Outcome::Answered) return Half::NotApplied;
      if (Run({"GET", done}, r, error) != Outcome::Answered) return Half::NotApplied;
      if (!r.Is(Type::Nil) && !r.Is(Type::Bulk)) {
        Failed(r, error);
        return Unwatch(Half::Refused);
      }
      int64_t applied = 0;
      if (r.Is(Type::Bulk) && ParseInteger(r, applied) && applied >= 0 && static_cast<uint64_t>(applied) >= w.number)
        return Unwatch(Half::Applied);
      if (Run(Hmget(hash, w.deltas), r, error) != Outcome::Answered) return Half::NotApplied;
      std::vector<Stored> was;
      if (!r.Is(Type::Array)) Failed(r, error);
      if (!r.Is(Type::Array) || !Values(r, w.deltas.size(), was, error)) return Unwatch(Half::Refused);
      std::vector<std::string> set = {"HSET", hash};
      std::vector<std::string> restarted;
      size_t k = 0;
      for (const auto& [name, delta] : w.deltas) {
        if (was[k].damaged) restarted.push_back(name);
        set.push_back(name);
        set.push_back(std::to_string(SaturatingAdd(was[k++].value, delta)));
      }
      Reply exec;
      const Outcome o =
          Transaction({set, {"SET", done, std::to_string(w.number), "EX", std::to_string(kDoneSeconds)}}, exec, error);
      if (o == Outcome::NotSent) return Half::NotApplied;
      if (o == Outcome::Lost) return Half::Unknown;
      if (exec.Is(Type::Nil)) continue;
      if (!Executed(exec, 2, error)) return Half::Refused;
      for (const std::string& name : restarted)
        Notice("found " + std::string(what) + " " + name + " not a number; it starts again from this write.");
      return Half::Applied;
    }
    error = "other writes kept changing the stats";
    return Half::NotApplied;
  }
  // Ends a WATCH on a connection still open (a lost one took it along).
  template <class T>
  T Unwatch(T result) {
    Reply r;
    std::string ignored;
    if (!contactLost_) Run({"UNWATCH"}, r, ignored);
    return result;
  }

  // Finishes the stats writes taken and not yet applied, oldest first.
  // False (with why) when one of them cannot be finished now.
  bool FinishWrites(std::string& error) {
    while (!writes_.empty()) {
      StatsWrite& w = writes_.front();
      if (!w.userDone) {
        const Half h = Apply(UserKey(w.user, "stats"), DoneKey(UserKey(w.user, "")), "the stat", w, error);
        if (h == Half::NotApplied || h == Half::Unknown) return false;
        if (h == Half::Refused) {
          // Nothing of it was applied, and it never will be.
          writes_.pop_front();
          continue;
        }
        w.userDone = true;
      }
      const Half h = Apply(TotalsKey(), TotalsDoneKey(), "the total", w, error);
      if (h == Half::NotApplied || h == Half::Unknown) return false;
      writes_.pop_front();
    }
    return true;
  }

  bool ReadHash(const std::string& key, std::map<std::string, int64_t>& out, std::string& error) {
    out.clear();
    Reply r;
    if (!Expect(Run({"HGETALL", key}, r, error), r, Type::Array, error)) return false;
    if (r.elements.size() % 2 != 0) return Failed(r, error);
    for (size_t k = 0; k + 1 < r.elements.size(); k += 2) {
      const Reply& name = r.elements[k];
      int64_t v = 0;
      if (name.Is(Type::Bulk) && ParseInteger(r.elements[k + 1], v)) out[name.text] = v;
    }
    return true;
  }

  std::string prefix_;
  redis::Connection wire_;
  std::string game_;
  uint64_t writeCount_ = 0;
  std::deque<StatsWrite> writes_;
  // The store call under way lost contact with the server, and why.
  bool contactLost_ = false;
  std::string contactError_;
};

}  // namespace

std::unique_ptr<OnlineStore> CreateRedisStore(const std::string& host, int port, const std::string& prefix,
                                              RedisBounds bounds, NameResolver resolve) {
  return std::make_unique<RedisStore>(host, port, prefix, bounds, std::move(resolve));
}

std::unique_ptr<OnlineStore> CreateRedisStoreOver(std::function<std::string(std::string_view)> peer,
                                                  const std::string& prefix, size_t maxReplyBytes) {
  return std::make_unique<RedisStore>(std::move(peer), prefix, maxReplyBytes);
}

}  // namespace online
