#pragma once
// The online store: where players' leaderboards, stats and achievements are
// kept. Three backends answer the same calls: memory (tests), an SQLite file
// (the default, shared by every game on the machine) and a Redis server
// (many machines).
//
// A store is called from one thread at a time (the online service's worker);
// every call answers, true or false with a reason, and never throws.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace online {

using UserId = uint64_t;

// At most this many detail integers ride on a board entry.
constexpr int MAX_DETAILS = 64;
// Board and stat names: printable ASCII without braces, at most this long.
constexpr size_t MAX_NAME = 128;
// Persona names are cut to this many bytes.
constexpr size_t MAX_PERSONA = 64;
// What one read may take in from a store, on every store: values (the
// answer itself counts one, a stat its name and its value) and bytes. A
// read that would take more fails.
constexpr size_t MAX_READ_VALUES = size_t{1} << 16;
constexpr size_t MAX_READ_BYTES = size_t{1} << 20;

struct BoardInfo {
  std::string name;
  int entryCount = 0;
};

struct StoredEntry {
  UserId user = 0;
  std::string persona;
  int globalRank = 0;  // 1 = the first entry
  int32_t score = 0;
  std::vector<int32_t> details;
};

// A name the stores accept as a board, stat or achievement name.
bool ValidName(const std::string& name);
// A stat's stored value plus a write's delta, held at the ends of 64 bits:
// a total another game pushed to the top stays there.
int64_t SaturatingAdd(int64_t a, int64_t b);
// A total less a user's value (the stats reset), held the same way.
int64_t SaturatingSub(int64_t a, int64_t b);

// How the store's calls have been going, for the game to name a failure
// once and its end once.
enum class StoreCondition {
  Fine,
  Unreachable,   // the last call got no answer (no connection, no reply in time)
  RefusedWrite,  // the last write was refused (an error answer); kept until a write succeeds
};

class OnlineStore {
 public:
  virtual ~OnlineStore() = default;
  // "memory", "SQLite", "Redis": the name the version line shows.
  virtual std::string Kind() const = 0;

  // From any thread: the condition and, when not Fine, what went wrong.
  StoreCondition Condition(std::string* detail = nullptr) const;
  // From any thread: a call under way, and every call after, stops waiting
  // on the store (the game is closing).
  virtual void Interrupt() {}
  // From any thread: what the store found and mended on its own since the
  // last call (a stored stat that was not a number, started again), for the
  // game to name; each text is given once in the store's life.
  std::vector<std::string> TakeNotices();

  // Finds board `name`, creating it empty when missing; out gets its size.
  virtual bool FindOrCreateBoard(const std::string& name, BoardInfo& out, std::string& error) = 0;
  // One entry per user: with `force` the entry is replaced, otherwise only a
  // higher score replaces it. At most MAX_DETAILS details are kept.
  virtual bool UploadScore(const std::string& board, UserId user, const std::string& persona, int32_t score,
                           std::span<const int32_t> details, bool force, std::string& error) = 0;
  // Entries of global ranks first..last (1-based, inclusive), clamped to the
  // board; the order is the score, highest first, then the user id, highest
  // first.
  virtual bool ReadGlobal(const std::string& board, int first, int last, std::vector<StoredEntry>& out,
                          std::string& error) = 0;
  // The global rank of user's entry, 0 when the user has none.
  virtual bool RankOf(const std::string& board, UserId user, int& rank, std::string& error) = 0;
  virtual bool EntryCount(const std::string& board, int& count, std::string& error) = 0;

  // Adds each delta to the user's stat and to the stat's total over all
  // users.
  virtual bool AddStats(UserId user, const std::map<std::string, int64_t>& deltas, std::string& error) = 0;
  virtual bool ReadUserStats(UserId user, std::map<std::string, int64_t>& out, std::string& error) = 0;
  // Each stat's total over all users.
  virtual bool ReadGlobalStats(std::map<std::string, int64_t>& out, std::string& error) = 0;
  // Idempotent: a held achievement stays held once.
  virtual bool SetAchievement(UserId user, const std::string& name, std::string& error) = 0;
  virtual bool ReadAchievements(UserId user, std::set<std::string>& out, std::string& error) = 0;
  // Clears the user's stats (taking them out of the totals) and, with
  // `achievementsToo`, its achievements.
  virtual bool ResetUser(UserId user, bool achievementsToo, std::string& error) = 0;
  // Finishes the writes the store has taken and not finished (a stats
  // write whose answer was lost); true when none is left. A store that
  // finishes every write in its call has none.
  virtual bool FinishTakenWrites(std::string& error) {
    (void)error;
    return true;
  }

 protected:
  // A call answered: Fine, except that a refused write stays named until a
  // write succeeds.
  void NoteAnswered(bool write);
  void NoteUnreachable(const std::string& why);
  void NoteRefusedWrite(const std::string& why);
  void Notice(const std::string& text);

 private:
  mutable std::mutex conditionLock_;
  StoreCondition condition_ = StoreCondition::Fine;
  std::string conditionDetail_;
  std::vector<std::string> notices_;
  std::set<std::string> noticed_;
};

// The memory store. Stores made from one MemoryData share it, like two games
// on one file or server.
struct MemoryData;
std::shared_ptr<MemoryData> NewMemoryData();
std::unique_ptr<OnlineStore> CreateMemoryStore(std::shared_ptr<MemoryData> data);
// The SQLite file at `path` (created when missing; WAL mode, a busy
// time-out). Null with `error` when it cannot be opened.
std::unique_ptr<OnlineStore> CreateSqliteStore(const std::string& path, std::string& error);
// The Redis server at host:port; keys begin with `prefix`. The connection is
// made on first use and made again after a failure. Every command has a
// deadline and every reply a size limit (the defaults; tests shorten them).
struct RedisBounds {
  std::chrono::milliseconds connect{1000};
  std::chrono::milliseconds command{2000};
  size_t maxReplyBytes = MAX_READ_BYTES;
};
// Finds a host's addresses, as numbers; empty with `error` when it has none.
// It may take as long as it likes: the store waits for it within the
// connect deadline, on a thread of its own.
using NameResolver = std::function<std::vector<std::string>(const std::string& host, std::string& error)>;
// `resolve`: where the host's addresses come from (null: the system's
// resolver; tests give one that hangs).
std::unique_ptr<OnlineStore> CreateRedisStore(const std::string& host, int port, const std::string& prefix,
                                              RedisBounds bounds = {}, NameResolver resolve = nullptr);
// The same store with `peer` for the server (tests and fuzzing): each
// command's bytes in, its answer's bytes out.
std::unique_ptr<OnlineStore> CreateRedisStoreOver(std::function<std::string(std::string_view)> peer,
                                                  const std::string& prefix, size_t maxReplyBytes = MAX_READ_BYTES);

// An entry's details and persona as the SQLite and Redis stores keep them:
// int32 score, persona length byte, persona, detail count byte, details (all
// little-endian). Decode refuses anything malformed (false).
std::string EncodeEntry(int32_t score, const std::string& persona, std::span<const int32_t> details);
bool DecodeEntry(std::string_view bytes, StoredEntry& out);

}  // namespace online
