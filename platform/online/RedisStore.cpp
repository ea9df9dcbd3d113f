// The Redis store, through the hiredis client. Layout (P the key prefix):
//   P{b:NAME}:rank    sorted set: member the user id (20 digits), score
//   P{b:NAME}:entry   hash: user id -> the entry (score, persona, details)
//   Pboards           set of board names
//   P{u:ID}:stats     hash: stat -> the user's value
//   P{u:ID}:ach       set of the user's achievements
//   Ptotals           hash: stat -> the total over all users
// The two keys of one board share the hash tag {b:NAME}, so a board lives in
// one slot of a Redis Cluster and its two-key updates stay one transaction.
// Every command is sent in the client's argument form: no value from data is
// ever formatted into a command text.
#include <hiredis/hiredis.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "platform/online/OnlineStore.h"

namespace online {
namespace {

constexpr timeval CONNECT_TIMEOUT{1, 0};
constexpr timeval COMMAND_TIMEOUT{2, 0};

// Replies, freed when they go out of scope.
struct Reply {
  redisReply* r = nullptr;
  explicit Reply(void* p) : r(static_cast<redisReply*>(p)) {}
  ~Reply() {
    if (r) freeReplyObject(r);
  }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  bool Is(int type) const { return r && r->type == type; }
};

std::string Member(UserId u) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%020llu", static_cast<unsigned long long>(u));
  return buf;
}

// A member as stored: exactly 20 digits, else not ours.
bool ParseMember(const redisReply* e, UserId& out) {
  if (!e || e->type != REDIS_REPLY_STRING || e->len != 20) return false;
  UserId v = 0;
  for (size_t k = 0; k < 20; ++k) {
    if (e->str[k] < '0' || e->str[k] > '9') return false;
    v = v * 10 + static_cast<UserId>(e->str[k] - '0');
  }
  out = v;
  return true;
}

bool ParseInteger(const redisReply* e, int64_t& out) {
  if (!e) return false;
  if (e->type == REDIS_REPLY_INTEGER) {
    out = e->integer;
    return true;
  }
  if (e->type != REDIS_REPLY_STRING || e->len == 0 || e->len > 20) return false;
  const std::string s(e->str, e->len);
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 10);
  return end == s.c_str() + s.size();
}

class RedisStore final : public OnlineStore {
 public:
  RedisStore(std::string host, int port, std::string prefix)
      : host_(std::move(host)), port_(port), prefix_(std::move(prefix)) {}
  ~RedisStore() override {
    if (ctx_) redisFree(ctx_);
  }
  std::string Kind() const override { return "Redis"; }

  bool FindOrCreateBoard(const std::string& name, BoardInfo& out, std::string& error) override {
    if (!ValidName(name)) return Fail(error, "not a board name");
    Reply add(Command({"SADD", prefix_ + "boards", name}, error));
    if (!add.Is(REDIS_REPLY_INTEGER)) return Failed(add, error);
    out.name = name;
    return EntryCount(name, out.entryCount, error);
  }

  bool UploadScore(const std::string& board, UserId user, const std::string& persona, int32_t score,
                   std::span<const int32_t> details, bool force, std::string& error) override {
    if (!ValidName(board)) return Fail(error, "not a board name");
    const std::string member = Member(user);
    if (!force) {
      Reply old(Command({"ZSCORE", RankKey(board), member}, error));
      int64_t was = 0;
      if (!old.Is(REDIS_REPLY_NIL) && !old.Is(REDIS_REPLY_STRING)) return Failed(old, error);
      if (old.Is(REDIS_REPLY_STRING) && ParseInteger(old.r, was) && was >= score) return true;
    }
    Reply multi(Command({"MULTI"}, error));
    if (!multi.Is(REDIS_REPLY_STATUS)) return Failed(multi, error);
    Reply z(Command({"ZADD", RankKey(board), std::to_string(score), member}, error));
    Reply h(Command({"HSET", EntryKey(board), member, EncodeEntry(score, persona, details)}, error));
    Reply exec(Command({"EXEC"}, error));
    if (!exec.Is(REDIS_REPLY_ARRAY) || exec.r->elements != 2) return Failed(exec, error);
    for (size_t k = 0; k < 2; ++k)
      if (exec.r->element[k]->type == REDIS_REPLY_ERROR) return Failed(exec, error);
    return true;
  }

  bool ReadGlobal(const std::string& board, int first, int last, std::vector<StoredEntry>& out,
                  std::string& error) override {
    out.clear();
    first = std::max(first, 1);
    if (last < first) return true;
    Reply range(Command({"ZREVRANGE", RankKey(board), std::to_string(first - 1), std::to_string(last - 1)}, error));
    if (!range.Is(REDIS_REPLY_ARRAY)) return Failed(range, error);
    if (range.r->elements == 0) return true;
    std::vector<std::string> args = {"HMGET", EntryKey(board)};
    std::vector<UserId> users;
    for (size_t k = 0; k < range.r->elements; ++k) {
      UserId u = 0;
      users.push_back(ParseMember(range.r->element[k], u) ? u : 0);
      args.emplace_back(range.r->element[k]->str ? std::string(range.r->element[k]->str, range.r->element[k]->len)
                                                 : std::string());
    }
    Reply entries(CommandArgs(args, error));
    if (!entries.Is(REDIS_REPLY_ARRAY) || entries.r->elements != users.size()) return Failed(entries, error);
    for (size_t k = 0; k < users.size(); ++k) {
      const redisReply* e = entries.r->element[k];
      StoredEntry entry;
      // A member that is not a user id, or an entry that does not decode, is
      // left out; the ranks still count it.
      if (users[k] == 0 || e->type != REDIS_REPLY_STRING || !DecodeEntry(std::string_view(e->str, e->len), entry))
        continue;
      entry.user = users[k];
      entry.globalRank = first + static_cast<int>(k);
      out.push_back(std::move(entry));
    }
    return true;
  }

  bool RankOf(const std::string& board, UserId user, int& rank, std::string& error) override {
    rank = 0;
    Reply r(Command({"ZREVRANK", RankKey(board), Member(user)}, error));
    if (r.Is(REDIS_REPLY_NIL)) return true;
    if (!r.Is(REDIS_REPLY_INTEGER)) return Failed(r, error);
    rank = static_cast<int>(r.r->integer + 1);
    return true;
  }

  bool EntryCount(const std::string& board, int& count, std::string& error) override {
    Reply r(Command({"ZCARD", RankKey(board)}, error));
    if (!r.Is(REDIS_REPLY_INTEGER)) return Failed(r, error);
    count = static_cast<int>(std::min<long long>(r.r->integer, 1 << 30));
    return true;
  }

  bool AddStats(UserId user, const std::map<std::string, int64_t>& deltas, std::string& error) override {
    for (const auto& [name, delta] : deltas)
      if (!ValidName(name)) return Fail(error, "not a stat name");
    for (const auto& [name, delta] : deltas) {
      Reply mine(Command({"HINCRBY", UserKey(user, "stats"), name, std::to_string(delta)}, error));
      if (!mine.Is(REDIS_REPLY_INTEGER)) return Failed(mine, error);
      Reply all(Command({"HINCRBY", prefix_ + "totals", name, std::to_string(delta)}, error));
      if (!all.Is(REDIS_REPLY_INTEGER)) return Failed(all, error);
    }
    return true;
  }

  bool ReadUserStats(UserId user, std::map<std::string, int64_t>& out, std::string& error) override {
    return ReadHash(UserKey(user, "stats"), out, error);
  }

  bool ReadGlobalStats(std::map<std::string, int64_t>& out, std::string& error) override {
    return ReadHash(prefix_ + "totals", out, error);
  }

  bool SetAchievement(UserId user, const std::string& name, std::string& error) override {
    if (!ValidName(name)) return Fail(error, "not an achievement name");
    Reply r(Command({"SADD", UserKey(user, "ach"), name}, error));
    return r.Is(REDIS_REPLY_INTEGER) || Failed(r, error);
  }

  bool ReadAchievements(UserId user, std::set<std::string>& out, std::string& error) override {
    out.clear();
    Reply r(Command({"SMEMBERS", UserKey(user, "ach")}, error));
    if (!r.Is(REDIS_REPLY_ARRAY)) return Failed(r, error);
    for (size_t k = 0; k < r.r->elements; ++k)
      if (r.r->element[k]->type == REDIS_REPLY_STRING) out.emplace(r.r->element[k]->str, r.r->element[k]->len);
    return true;
  }

  bool ResetUser(UserId user, bool achievementsToo, std::string& error) override {
    std::map<std::string, int64_t> mine;
    if (!ReadUserStats(user, mine, error)) return false;
    for (const auto& [name, value] : mine) {
      Reply back(Command({"HINCRBY", prefix_ + "totals", name, std::to_string(-value)}, error));
      if (!back.Is(REDIS_REPLY_INTEGER)) return Failed(back, error);
    }
    Reply drop(Command({"DEL", UserKey(user, "stats")}, error));
    if (!drop.Is(REDIS_REPLY_INTEGER)) return Failed(drop, error);
    if (!achievementsToo) return true;
    Reply held(Command({"DEL", UserKey(user, "ach")}, error));
    return held.Is(REDIS_REPLY_INTEGER) || Failed(held, error);
  }

 private:
  std::string RankKey(const std::string& board) const { return prefix_ + "{b:" + board + "}:rank"; }
  std::string EntryKey(const std::string& board) const { return prefix_ + "{b:" + board + "}:entry"; }
  std::string UserKey(UserId u, const char* what) const { return prefix_ + "{u:" + Member(u) + "}:" + what; }

  static bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
  }
  // A reply that is not the expected one: the server's error text, or the
  // connection's (already in `error`).
  static bool Failed(const Reply& r, std::string& error) {
    if (r.Is(REDIS_REPLY_ERROR))
      error.assign(r.r->str, r.r->len);
    else if (r.r)
      error = "unexpected reply";
    return false;
  }

  bool Connect(std::string& error) {
    if (ctx_ && ctx_->err == 0) return true;
    if (ctx_) redisFree(ctx_);
    ctx_ = redisConnectWithTimeout(host_.c_str(), port_, CONNECT_TIMEOUT);
    if (!ctx_ || ctx_->err) {
      error = ctx_ ? ctx_->errstr : "cannot allocate the connection";
      if (ctx_) redisFree(ctx_);
      ctx_ = nullptr;
      return false;
    }
    redisSetTimeout(ctx_, COMMAND_TIMEOUT);
    return true;
  }

  void* Command(std::initializer_list<std::string> args, std::string& error) {
    return CommandArgs(std::vector<std::string>(args), error);
  }

  void* CommandArgs(const std::vector<std::string>& args, std::string& error) {
    if (!Connect(error)) return nullptr;
    std::vector<const char*> argv;
    std::vector<size_t> argvlen;
    for (const std::string& a : args) {
      argv.push_back(a.data());
      argvlen.push_back(a.size());
    }
    void* reply = redisCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), argvlen.data());
    if (!reply) error = ctx_->err ? ctx_->errstr : "no reply";
    return reply;
  }

  bool ReadHash(const std::string& key, std::map<std::string, int64_t>& out, std::string& error) {
    out.clear();
    Reply r(Command({"HGETALL", key}, error));
    if (!r.Is(REDIS_REPLY_ARRAY) || r.r->elements % 2 != 0) return Failed(r, error);
    for (size_t k = 0; k + 1 < r.r->elements; k += 2) {
      const redisReply* name = r.r->element[k];
      int64_t v = 0;
      if (name->type == REDIS_REPLY_STRING && ParseInteger(r.r->element[k + 1], v))
        out[std::string(name->str, name->len)] = v;
    }
    return true;
  }

  std::string host_;
  int port_;
  std::string prefix_;
  redisContext* ctx_ = nullptr;
};

}  // namespace

std::unique_ptr<OnlineStore> CreateRedisStore(const std::string& host, int port, const std::string& prefix) {
  return std::make_unique<RedisStore>(host, port, prefix);
}

}  // namespace online
