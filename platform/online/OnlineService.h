#pragma once
// The online service: one user's view of an online store. Requests are
// queued to the service's own worker thread, which does the store's I/O;
// their completions wait in order until Pump, which the game calls once per
// frame on the main thread and which is the only place completions run. The
// frame never waits on the store.
//
// Every request completes exactly once, with success or failure (a store
// that throws or fails still answers), unless the service is destroyed
// first. The user's stats and achievements are kept in a cache loaded by
// RequestCurrentStats; SetStat changes the cache and StoreStats sends the
// changes since the last store.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/online/OnlineStore.h"

namespace online {

struct Identity {
  UserId user = 0;
  std::string persona;
};

// What `online=` in the configuration asks for.
struct OnlineSetting {
  enum class Kind { Off, Sqlite, Redis, Memory } kind = Kind::Sqlite;
  std::string path = "online.db";  // Sqlite
  std::string host;                // Redis
  int port = 6379;
};
// Reads "off", "sqlite", "sqlite:PATH", "redis://HOST:PORT" (an empty value
// is the default, the SQLite file). False with `error` for anything else.
bool ParseOnlineSetting(const std::string& text, OnlineSetting& out, std::string& error);
// The store a setting names; null with `error` (never for Off, which has no
// store: null without an error).
std::unique_ptr<OnlineStore> OpenStore(const OnlineSetting& setting, std::string& error);

// Profile names: 1..32 of A-Z a-z 0-9 _ -.
bool ValidProfileName(const std::string& name);
// The identity of profile `name`, kept in folder/profile-NAME.id (made with
// a new random id on first use; ids are below 2^63). The persona is the
// profile name. False with `error` when the name is not a profile name or
// the file cannot be read or written.
bool LoadOrCreateIdentity(const std::string& folder, const std::string& name, Identity& out, std::string& error);

// One downloaded set of entries; read them with GetDownloadedEntry.
struct Download {
  std::string board;
  std::vector<StoredEntry> entries;
};

// Which entries a download asks for.
enum class DataRequest {
  Global,            // global ranks first..last
  GlobalAroundUser,  // ranks relative to the user's own entry
  Friends,           // the user's neighbours: ranks -10..10 around the user
};

class OnlineService {
 public:
  struct FindResult {
    bool found = false;
    BoardInfo board;
  };
  struct StatsResult {
    bool ok = false;
  };

  OnlineService(std::unique_ptr<OnlineStore> store, Identity identity);
  // Drops the requests not yet started; the one under way stops waiting on
  // the store at once.
  ~OnlineService();
  OnlineService(const OnlineService&) = delete;
  OnlineService& operator=(const OnlineService&) = delete;

  const Identity& Self() const { return identity_; }
  const std::string& Kind() const { return kind_; }

  void FindOrCreateLeaderboard(const std::string& name, std::function<void(const FindResult&)> done);
  // At most MAX_DETAILS details are sent.
  void UploadScore(const std::string& board, int32_t score, std::vector<int32_t> details, bool forceUpdate,
                   std::function<void(bool ok)> done);
  // For Global, first..last are global ranks (clamped to the board); for
  // GlobalAroundUser, offsets from the user's rank; Friends ignores them.
  void DownloadEntries(const std::string& board, DataRequest request, int first, int last,
                       std::function<void(bool ok, const Download&)> done);
  // Copies entry `index` of a download into `out` and at most `maxDetails`
  // of its details into `details` (never more); `detailCount` gets the
  // entry's real count. False for an index outside the download.
  static bool GetDownloadedEntry(const Download& d, int index, StoredEntry& out, int32_t* details, int maxDetails,
                                 int& detailCount);

  // Loads the user's stats and achievements into the cache.
  void RequestCurrentStats(std::function<void(const StatsResult&)> done);
  // Loads every stat's total over all users.
  void RequestGlobalStats(std::function<void(const StatsResult&)> done);
  bool GetStat(const std::string& name, int32_t& value) const;
  bool SetStat(const std::string& name, int32_t value);
  // Sends the stats changed since the last store, and the achievements set.
  // A write the store took earlier and has not finished (its answer lost)
  // is finished first; with no change it is all this does.
  void StoreStats(std::function<void(bool ok)> done);
  bool GetGlobalStat(const std::string& name, int64_t& value) const;
  // Sets the achievement in the cache (idempotent); StoreStats sends it.
  bool SetAchievement(const std::string& name);
  bool GetAchievement(const std::string& name, bool& achieved) const;
  // Clears the user's stats and, with achievementsToo, achievements, in the
  // store and the cache.
  void ResetAllStats(bool achievementsToo, std::function<void(bool ok)> done);

  // Runs the completions that have arrived, in the order of their requests'
  // answers; returns how many ran. Main thread only.
  int Pump();
  // Blocks until every request queued so far has been answered by the
  // store (their completions still wait for Pump). For tests and shutdown.
  void WaitIdle();
  // WaitIdle until `deadline`: false when the store had not answered by then.
  bool WaitIdleUntil(std::chrono::steady_clock::time_point deadline);
  // Requests queued or running on the worker.
  int Pending() const;

 private:
  using Job = std::function<std::function<void()>(OnlineStore&)>;
  struct QueuedJob {
    Job run;
    std::function<void()> failed;  // the completion when `run` throws
  };
  void Queue(Job run, std::function<void()> failed);
  // Nothing queued or running (or stopping); under lock_.
  bool IdleLocked() const { return stop_ || (jobs_.empty() && running_ == 0); }
  void Worker();

  std::unique_ptr<OnlineStore> store_;
  Identity identity_;
  std::string kind_;

  mutable std::mutex lock_;
  std::condition_variable wake_, idle_;
  std::deque<QueuedJob> jobs_;
  std::deque<std::function<void()>> done_;
  int running_ = 0;
  bool stop_ = false;
  std::thread worker_;

  // Main thread only.
  std::map<std::string, int32_t> stats_, storedStats_;
  std::set<std::string> achievements_, storedAchievements_;
  std::map<std::string, int64_t> globalStats_;
};

}  // namespace online
