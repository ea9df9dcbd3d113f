// The SQLite store: one file in the game's folder that every game on the
// machine shares. WAL mode lets one game read while another writes; the busy
// time-out makes a writer wait for another's lock instead of failing (and
// gives up at once when the game closes). Every value goes in through a
// bound parameter.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <thread>

#include "platform/online/OnlineStore.h"

namespace online {
namespace {

constexpr int BUSY_TIMEOUT_MS = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS boards(name TEXT PRIMARY KEY) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS entries(board TEXT NOT NULL, user INTEGER NOT NULL, score INTEGER NOT NULL,"
    " entry BLOB NOT NULL, PRIMARY KEY(board, user));"
    "CREATE INDEX IF NOT EXISTS entries_rank ON entries(board, score DESC, user DESC);"
    "CREATE TABLE IF NOT EXISTS stats(user INTEGER NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,"
    " PRIMARY KEY(user, name));"
    "CREATE TABLE IF NOT EXISTS totals(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements(user INTEGER NOT NULL, name TEXT NOT NULL, PRIMARY KEY(user, name));";

// A write's delta added to a stat and to its total, held at the ends of 64
// bits (SQLite would turn an overflowing sum into a float). The bounds are
// bound as the last two parameters.
constexpr const char* kAddToStat =
    "INSERT INTO stats(user, name, value) VALUES(?1, ?2, ?3) ON CONFLICT(user, name) DO UPDATE SET value ="
    " CASE WHEN ?3 > 0 AND value > ?4 - ?3 THEN ?4 WHEN ?3 < 0 AND value < ?5 - ?3 THEN ?5 ELSE value + ?3 END";
constexpr const char* kAddToTotal =
    "INSERT INTO totals(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value ="
    " CASE WHEN ?2 > 0 AND value > ?3 - ?2 THEN ?3 WHEN ?2 < 0 AND value < ?4 - ?2 THEN ?4 ELSE value + ?2 END";

// A user's stats taken out of the totals (the reset), held at the ends the
// same way: the bounds are ?2 and ?3.
constexpr const char* kTakeFromTotals =
    "UPDATE totals SET value = (SELECT CASE WHEN s.value < 0 AND totals.value > ?2 + s.value THEN ?2"
    " WHEN s.value > 0 AND totals.value < ?3 + s.value THEN ?3 ELSE totals.value - s.value END"
    " FROM stats s WHERE s.user = ?1 AND s.name = totals.name)"
    " WHERE name IN (SELECT name FROM stats WHERE user = ?1)";

// User ids are below 2^63 (the identity makes them so), so SQLite's signed
// integers keep them and their order as they are.
int64_t Key(UserId u) { return static_cast<int64_t>(u); }
UserId User(int64_t k) { return static_cast<UserId>(k); }

// One prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return stmt_ != nullptr; }
  // Ready to be bound and stepped again.
  Statement& Reset() {
    sqlite3_reset(stmt_);
    return *this;
  }
  Statement& Text(int i, const std::string& s) {
    sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Blob(int i, const std::string& s) {
    sqlite3_bind_blob(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Int(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  int64_t ColInt(int i) { return sqlite3_column_int64(stmt_, i); }
  size_t ColBytes(int i) { return static_cast<size_t>(sqlite3_column_bytes(stmt_, i)); }
  std::string ColText(int i) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// What one read has taken in, held to the limits a Redis answer has (the
// answer counts one value, each row its columns; a name its bytes, a number
// eight): another game sharing the file may have filled a table without end.
class ReadBound {
 public:
  bool Take(size_t values, size_t bytes, std::string& error) {
    values_ += values;
    bytes_ += bytes;
    if (values_ > MAX_READ_VALUES) error = "more than " + std::to_string(MAX_READ_VALUES) + " values";
    if (bytes_ > MAX_READ_BYTES) error = "a read over " + std::to_string(MAX_READ_BYTES) + " bytes";
    return values_ <= MAX_READ_VALUES && bytes_ <= MAX_READ_BYTES;
  }

 private:
  size_t values_ = 1;
  size_t bytes_ = 0;
};

class SqliteStore final : public OnlineStore {
 public:
  explicit SqliteStore(sqlite3* db) : db_(db) { sqlite3_busy_handler(db_, &SqliteStore::Busy, this); }
  ~SqliteStore() override { sqlite3_close(db_); }
  std::string Kind() const override { return "SQLite"; }
  void Interrupt() override {
    interrupted_ = true;
    sqlite3_interrupt(db_);
  }

  bool FindOrCreateBoard(const std::string& name, BoardInfo& out, std::string& error) override {
    if (!ValidName(name)) return Fail(error, "not a board name");
    Statement add(db_, "INSERT OR IGNORE INTO boards(name) VALUES(?1)");
    if (!Wrote(add.Text(1, name).Step() == SQLITE_DONE || Failed(error), error)) return false;
    out.name = name;
    return EntryCount(name, out.entryCount, error);
  }

  bool UploadScore(const std::string& board, UserId user, const std::string& persona, int32_t score,
                   std::span<const int32_t> details, bool force, std::string& error) override {
    if (!ValidName(board)) return Fail(error, "not a board name");
    Statement put(db_, force ? "INSERT INTO entries(board, user, score, entry) VALUES(?1, ?2, ?3, ?4)"
                               " ON CONFLICT(board, user) DO UPDATE SET score = ?3, entry = ?4"
                             : "INSERT INTO entries(board, user, score, entry) VALUES(?1, ?2, ?3, ?4)"
                               " ON CONFLICT(board, user) DO UPDATE SET score = ?3, entry = ?4 WHERE score < ?3");
    put.Text(1, board).Int(2, Key(user)).Int(3, score).Blob(4, EncodeEntry(score, persona, details));
    return Wrote(put.Step() == SQLITE_DONE || Failed(error), error);
  }

  bool ReadGlobal(const std::string& board, int first, int last, std::vector<StoredEntry>& out,
                  std::string& error) override {
    out.clear();
    first = std::max(first, 1);
    if (last < first) return true;
    Statement q(db_,
                "SELECT user, entry FROM entries WHERE board = ?1 ORDER BY score DESC, user DESC LIMIT ?2 OFFSET ?3");
    q.Text(1, board).Int(2, int64_t{last} - first + 1).Int(3, first - 1);
    int64_t rank = first;
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
      StoredEntry e;
      // An entry that does not decode is left out; the ranks still count it.
      if (DecodeEntry(q.ColText(1), e)) {
        e.user = User(q.ColInt(0));
        e.globalRank = static_cast<int>(rank);
        out.push_back(std::move(e));
      }
      ++rank;
    }
    return rc == SQLITE_DONE || Failed(error);
  }

  bool RankOf(const std::string& board, UserId user, int& rank, std::string& error) override {
    rank = 0;
    Statement q(db_,
                "SELECT 1 + (SELECT COUNT(*) FROM entries o WHERE o.board = e.board AND"
                " (o.score > e.score OR (o.score = e.score AND o.user > e.user)))"
                " FROM entries e WHERE e.board = ?1 AND e.user = ?2");
    q.Text(1, board).Int(2, Key(user));
    const int rc = q.Step();
    if (rc == SQLITE_ROW) rank = static_cast<int>(std::clamp<int64_t>(q.ColInt(0), 0, INT_MAX));
    return rc == SQLITE_ROW || rc == SQLITE_DONE || Failed(error);
  }

  bool EntryCount(const std::string& board, int& count, std::string& error) override {
    Statement q(db_, "SELECT COUNT(*) FROM entries WHERE board = ?1");
    if (q.Text(1, board).Step() != SQLITE_ROW) return Failed(error);
    count = static_cast<int>(std::clamp<int64_t>(q.ColInt(0), 0, INT_MAX));
    return true;
  }

  bool AddStats(UserId user, const std::map<std::string, int64_t>& deltas, std::string& error) override {
    for (const auto& [name, delta] : deltas)
      if (!ValidName(name)) return Fail(error, "not a stat name");
    const bool ok = Transaction(error, [&] {
      Statement mine(db_, kAddToStat), all(db_, kAddToTotal);
      for (const auto& [name, delta] : deltas) {
        if (mine.Reset().Int(1, Key(user)).Text(2, name).Int(3, delta).Int(4, INT64_MAX).Int(5, INT64_MIN).Step() !=
            SQLITE_DONE)
          return false;
        if (all.Reset().Text(1, name).Int(2, delta).Int(3, INT64_MAX).Int(4, INT64_MIN).Step() != SQLITE_DONE)
          return false;
      }
      return true;
    });
    return Wrote(ok, error);
  }

  bool ReadUserStats(UserId user, std::map<std::string, int64_t>& out, std::string& error) override {
    Statement q(db_, "SELECT name, value FROM stats WHERE user = ?1");
    q.Int(1, Key(user));
    return ReadPairs(q, out, error);
  }

  bool ReadGlobalStats(std::map<std::string, int64_t>& out, std::string& error) override {
    Statement q(db_, "SELECT name, value FROM totals");
    return ReadPairs(q, out, error);
  }

  bool SetAchievement(UserId user, const std::string& name, std::string& error) override {
    if (!ValidName(name)) return Fail(error, "not an achievement name");
    Statement q(db_, "INSERT OR IGNORE INTO achievements(user, name) VALUES(?1, ?2)");
    return Wrote(q.Int(1, Key(user)).Text(2, name).Step() == SQLITE_DONE || Failed(error), error);
  }

  bool ReadAchievements(UserId user, std::set<std::string>& out, std::string& error) override {
    out.clear();
    Statement q(db_, "SELECT name FROM achievements WHERE user = ?1");
    q.Int(1, Key(user));
    ReadBound bound;
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
      if (!bound.Take(1, q.ColBytes(0), error)) {
        out.clear();
        return false;
      }
      out.insert(q.ColText(0));
    }
    return rc == SQLITE_DONE || Failed(error);
  }

  bool ResetUser(UserId user, bool achievementsToo, std::string& error) override {
    const bool ok = Transaction(error, [&] {
      Statement back(db_, kTakeFromTotals);
      if (back.Int(1, Key(user)).Int(2, INT64_MAX).Int(3, INT64_MIN).Step() != SQLITE_DONE) return false;
      Statement drop(db_, "DELETE FROM stats WHERE user = ?1");
      if (drop.Int(1, Key(user)).Step() != SQLITE_DONE) return false;
      if (!achievementsToo) return true;
      Statement held(db_, "DELETE FROM achievements WHERE user = ?1");
      return held.Int(1, Key(user)).Step() == SQLITE_DONE;
    });
    return Wrote(ok, error);
  }

 private:
  // Waits for another game's lock in short steps, up to the busy time-out;
  // an interrupt ends the wait.
  static int Busy(void* self, int tries) {
    constexpr int kStepMs = 10;
    if (static_cast<SqliteStore*>(self)->interrupted_ || tries * kStepMs >= BUSY_TIMEOUT_MS) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    return 1;
  }
  // A write's outcome, for the store's condition.
  bool Wrote(bool ok, const std::string& error) {
    if (ok)
      NoteAnswered(true);
    else
      NoteRefusedWrite(error);
    return ok;
  }
  static bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
  }
  bool Failed(std::string& error) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  bool ReadPairs(Statement& q, std::map<std::string, int64_t>& out, std::string& error) {
    out.clear();
    ReadBound bound;
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
      if (!bound.Take(2, q.ColBytes(0) + sizeof(int64_t), error)) {
        out.clear();
        return false;
      }
      out[q.ColText(0)] = q.ColInt(1);
    }
    return rc == SQLITE_DONE || Failed(error);
  }
  // Runs `body` inside one write transaction (taken at once, so a second
  // game waits on the busy time-out rather than failing half-way).
  template <typename Body>
  bool Transaction(std::string& error, Body body) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return Failed(error);
    if (!body()) {
      Failed(error);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      Failed(error);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    return true;
  }

  sqlite3* db_;
  std::atomic<bool> interrupted_{false};
};

}  // namespace

std::unique_ptr<OnlineStore> CreateSqliteStore(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  // The schema's set-up waits for another game's lock as long; the store
  // then waits with its own handler, which a close interrupts.
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
  char* message = nullptr;
  const std::string setup = std::string("PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;") + kSchema;
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  return std::make_unique<SqliteStore>(db);
}

}  // namespace online
