/*
 * Runs leaderboard, stat and achievement requests against a store on one worker thread and hands
 * the answers back to the thread that calls Pump. A request becomes a queued job; the worker runs
 * it with the store and gets back a completion, which waits in done_ until Pump calls it. The lock
 * covers the queues and counters, while the cached stats and achievements are touched by the
 * public calls and the completions, so those calls and Pump belong on one thread. The free
 * functions at the top choose a store and load the player's identity before a service is built.
 */
#include "platform/online/OnlineService.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/FileRead.h"

namespace online {

namespace {

// A download never holds more entries than this (a friends read is 21).
constexpr int MAX_DOWNLOAD = 100;
// Ranks read on each side of the user. A user without an entry is placed at 1 + 10 = 11, so the
// window becomes exactly 1..21.
constexpr int FRIENDS_AROUND = 10;

// The global ranks lo..hi a download reads (empty when lo > hi), from the
// request and, but for Global, the user's rank as the store gave it (0: no
// entry, which reads the top of the board). Worked out over 64 bits: no
// offset the caller passes and no rank the store answers overflows, and the
// window never reaches past the last rank an int holds.
void DownloadWindow(DataRequest request, int first, int last, int rank, int& lo, int& hi) {
  int64_t a = first, b = last;
  if (request == DataRequest::Friends) a = -FRIENDS_AROUND, b = FRIENDS_AROUND;
  if (request != DataRequest::Global) {
    const int64_t base = rank > 0 ? rank : 1 + FRIENDS_AROUND;
    a += base;
    b += base;
  }
  // The lower end is fixed first because the size cap counts from it: a Global request for 0..500
  // becomes 1..100. Friends at rank 5 start as -5..15 and end as 1..15.
  a = std::max<int64_t>(a, 1);
  b = std::min({b, a + MAX_DOWNLOAD - 1, int64_t{INT_MAX}});
  if (a > b) {
    // One fixed form for an empty window, so callers need only test lo <= hi.
    lo = 1, hi = 0;
    return;
  }
  lo = static_cast<int>(a);
  hi = static_cast<int>(b);
}

// The store's answer to a read of ranks lo..hi is a stranger's data: only
// entries of a rank inside the window, with at most MAX_DETAILS details, and
// no more of them than the window holds, are kept; personas are cut to
// MAX_PERSONA bytes.
void KeepInWindow(std::vector<StoredEntry>& entries, int lo, int hi) {
  std::erase_if(entries, [lo, hi](const StoredEntry& e) {
    return e.globalRank < lo || e.globalRank > hi || e.details.size() > static_cast<size_t>(MAX_DETAILS);
  });
  // Repeated ranks can pass the filter above, so the count is capped too. The window 1..0 gives
  // room for none.
  const auto room = static_cast<size_t>(int64_t{hi} - lo + 1);
  if (entries.size() > room) entries.resize(room);
  for (StoredEntry& e : entries)
    if (e.persona.size() > MAX_PERSONA) e.persona.resize(MAX_PERSONA);
}

}  // namespace

bool ParseOnlineSetting(const std::string& text, OnlineSetting& out, std::string& error) {
  // Filled in locally and copied to out at the end, so a rejected text leaves out unchanged.
  OnlineSetting s;
  // An empty text means sqlite with the path left at its default. "sqlite:" with nothing after it
  // matches no branch and is an error.
  if (text.empty() || text == "sqlite") {
    s.kind = OnlineSetting::Kind::Sqlite;
  } else if (text == "off") {
    s.kind = OnlineSetting::Kind::Off;
  } else if (text == "memory") {
    s.kind = OnlineSetting::Kind::Memory;
  } else if (text.rfind("sqlite:", 0) == 0 && text.size() > 7) {
    s.kind = OnlineSetting::Kind::Sqlite;
    s.path = text.substr(7);
  } else if (text.rfind("redis://", 0) == 0) {
    const std::string rest = text.substr(8);
    const size_t colon = rest.rfind(':');
    s.kind = OnlineSetting::Kind::Redis;
    s.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
      const std::string port = rest.substr(colon + 1);
      // Five digits at most keep stoi from throwing on a huge number; 99999 still gets through
      // here and fails the range check below.
      if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit)) {
        error = "the port is not a number";
        return false;
      }
      s.port = std::stoi(port);
    }
    const bool hostOk =
        !s.host.empty() && s.host.size() <= 253 && std::all_of(s.host.begin(), s.host.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
        });
    if (!hostOk || s.port < 1 || s.port > 65535) {
      error = "not redis://HOST:PORT";
      return false;
    }
  } else {
    error = "not off, sqlite, sqlite:PATH or redis://HOST:PORT";
    return false;
  }
  out = s;
  return true;
}

std::unique_ptr<OnlineStore> OpenStore(const OnlineSetting& setting, std::string& error) {
  switch (setting.kind) {
    case OnlineSetting::Kind::Off:
      // Off yields null with error untouched, so null alone does not mean failure. A null store
      // must not be given to OnlineService, which uses it at once.
      return nullptr;
    case OnlineSetting::Kind::Memory:
      // Each opening gets its own data, so memory stores opened this way share nothing and lose
      // their contents when destroyed.
      return CreateMemoryStore(NewMemoryData());
    case OnlineSetting::Kind::Sqlite:
      return CreateSqliteStore(setting.path, error);
    case OnlineSetting::Kind::Redis:
      return CreateRedisStore(setting.host, setting.port, "vi:");
  }
  return nullptr;
}

// The name becomes part of a file name, so dots and path separators are refused and it cannot lead
// out of the folder.
bool ValidProfileName(const std::string& name) {
  return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

// Reads the profile's id from its file, or makes one and saves it when there is no such file. out
// is set on success alone.
bool LoadOrCreateIdentity(const std::string& folder, const std::string& name, Identity& out, std::string& error) {
  if (!ValidProfileName(name)) {
    error = "a profile name is 1 to 32 letters, digits, _ or -";
    return false;
  }
  const std::string path = (std::filesystem::path(folder) / ("profile-" + name + ".id")).string();
  std::vector<uint8_t> bytes;
  const FileReadResult read = ReadRegularFile(path, bytes, 64);
  if (read == FileReadResult::Ok) {
    const std::string text(bytes.begin(), bytes.end());
    UserId id = 0;
    size_t k = 0;
    // Stops at 19 digits, since any number of that length fits in 64 unsigned bits. A twentieth
    // digit is left over and fails the line-end check below.
    for (; k < text.size() && k < 19 && std::isdigit(static_cast<unsigned char>(text[k])); ++k)
      id = id * 10 + static_cast<UserId>(text[k] - '0');
    const bool rest = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(k), text.end(),
                                  [](char c) { return c == '\n' || c == '\r'; });
    // Accepts the range that the generator below produces: 1 up to, but not including, 2^63.
    if (k == 0 || !rest || id == 0 || id >= (UserId{1} << 63)) {
      error = path + " does not hold a profile id";
      return false;
    }
    out = {id, name};
    return true;
  }
  std::error_code ec;
  // A file that exists but was not read is an error, not a reason for a new id: replacing it would
  // cut the player off from the scores stored under the old one.
  if (read != FileReadResult::Unreadable || std::filesystem::exists(path, ec)) {
    error = path + " " + FileReadProblem(read, 64);
    return false;
  }
  std::random_device seed;
  // random_device gives 32 bits a call here, so two calls fill the 64-bit seed.
  std::mt19937_64 gen((uint64_t{seed()} << 32) ^ seed());
  // Zero is not a valid id, so it is drawn again; the shift keeps the id below 2^63.
  UserId id = 0;
  while (id == 0) id = gen() >> 1;
  // A failure here is not checked, as opening the file then fails and is reported.
  std::filesystem::create_directories(folder, ec);
  // Written beside and renamed over, so a crash leaves no half id.
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  const std::string text = std::to_string(id) + "\n";
  const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  if (f) std::fclose(f);
  // The rename is tried only after a complete write, so a short one cannot replace the real file;
  // either failure removes the temporary one.
  if (!written || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    error = "cannot write " + path;
    return false;
  }
  // Reached once the file is in place, so the caller does not start using an id that the next run
  // could not find.
  out = {id, name};
  return true;
}

// kind_ is read through store_, and members are initialised in declaration order, so store_ must
// stay declared before kind_.
OnlineService::OnlineService(std::unique_ptr<OnlineStore> store, Identity identity)
    : store_(std::move(store)), identity_(std::move(identity)), kind_(store_->Kind()) {
  identity_.persona = identity_.persona.substr(0, MAX_PERSONA);
  // Started last, when the members the worker uses are ready.
  worker_ = std::thread([this] { Worker(); });
}

// Jobs not yet started are dropped and their callbacks do not run, nor do completions that were
// not pumped. Call WaitIdle or WaitIdleUntil first if queued writes must reach the store.
OnlineService::~OnlineService() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  // A command under way gives up now rather than at its deadline.
  store_->Interrupt();
  // The worker uses the store, lock and queues, so it has to end before they are destroyed.
  worker_.join();
}

// run executes on the worker and returns the completion for Pump; failed takes its place if run
// throws. Callers therefore write each job with both ways to answer.
void OnlineService::Queue(Job run, std::function<void()> failed) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    jobs_.push_back({std::move(run), std::move(failed)});
  }
  wake_.notify_one();
}

void OnlineService::Worker() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    // The condition is tested before sleeping, so a job queued while the worker was busy is not
    // missed.
    wake_.wait(hold, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    QueuedJob job = std::move(jobs_.front());
    jobs_.pop_front();
    // Counts the job that has left jobs_ but is not finished; without it the service would look
    // idle during a store call.
    ++running_;
    // The store may be slow, so it runs unlocked, and callers can queue and pump meanwhile.
    hold.unlock();
    std::function<void()> completion;
    try {
      completion = job.run(*store_);
    } catch (...) {
      // A store that throws (out of memory) still answers: as a failure.
      completion = std::move(job.failed);
    }
    hold.lock();
    // Added before running_ drops and under the same lock, so a Pump after WaitIdle finds this
    // answer.
    if (completion) done_.push_back(std::move(completion));
    --running_;
    if (jobs_.empty() && running_ == 0) idle_.notify_all();
  }
}

int OnlineService::Pump() {
  std::deque<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Callbacks are taken out under the lock and run without it, since a callback may queue
    // another request, which locks again. Answers that arrive meanwhile wait for the next Pump.
    ready.swap(done_);
  }
  for (auto& f : ready) f();
  return static_cast<int>(ready.size());
}

// Waiting runs no callbacks; call Pump afterwards to deliver them.
void OnlineService::WaitIdle() {
  std::unique_lock<std::mutex> hold(lock_);
  idle_.wait(hold, [this] { return IdleLocked(); });
}

// Returns false if the deadline passes with work still under way.
bool OnlineService::WaitIdleUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> hold(lock_);
  return idle_.wait_until(hold, deadline, [this] { return IdleLocked(); });
}

// Queued and running jobs; answers waiting for Pump are not counted.
int OnlineService::Pending() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(jobs_.size()) + running_;
}

// done must be callable. If the store throws, it gets a default FindResult.
void OnlineService::FindOrCreateLeaderboard(const std::string& name, std::function<void(const FindResult&)> done) {
  Queue(
      [name, done](OnlineStore& store) -> std::function<void()> {
        FindResult r;
        std::string error;
        r.found = store.FindOrCreateBoard(name, r.board, error);
        // A count below 0 is none.
        r.board.entryCount = std::max(r.board.entryCount, 0);
        return [done, r] { done(r); };
      },
      [done] { done({}); });
}

void OnlineService::UploadScore(const std::string& board, int32_t score, std::vector<int32_t> details, bool forceUpdate,
                                std::function<void(bool)> done) {
  if (details.size() > static_cast<size_t>(MAX_DETAILS)) details.resize(MAX_DETAILS);
  // The job takes its own copy of the identity and owns the details, so it reads no member of the
  // service on the worker thread.
  Queue(
      [board, score, details = std::move(details), forceUpdate, self = identity_,
       done](OnlineStore& store) -> std::function<void()> {
        std::string error;
        const bool ok = store.UploadScore(board, self.user, self.persona, score, details, forceUpdate, error);
        return [done, ok] { done(ok); };
      },
      [done] { done(false); });
}

void OnlineService::DownloadEntries(const std::string& board, DataRequest request, int first, int last,
                                    std::function<void(bool, const Download&)> done) {
  auto failed = [done, board] { done(false, Download{board, {}}); };
  Queue(
      [board, request, first, last, user = identity_.user, done](OnlineStore& store) -> std::function<void()> {
        // Shared, because copying a std::function copies what it captured, and this keeps the
        // entry list from being copied along.
        auto d = std::make_shared<Download>();
        d->board = board;
        std::string error;
        bool ok = true;
        int rank = 0;
        if (request != DataRequest::Global) {
          ok = store.RankOf(board, user, rank, error);
          // A rank below 0 is no rank a board holds: the read fails.
          if (ok && rank < 0) ok = false;
        }
        int lo = 1, hi = 0;
        DownloadWindow(request, first, last, rank, lo, hi);
        // An empty window succeeds with no entries and without asking the store.
        if (ok && lo <= hi) ok = store.ReadGlobal(board, lo, hi, d->entries, error);
        if (ok) KeepInWindow(d->entries, lo, hi);
        // A failed read may have left some entries behind; the callback gets the board name and an
        // empty list.
        if (!ok) d->entries.clear();
        return [done, ok, d] { done(ok, *d); };
      },
      failed);
}

bool OnlineService::GetDownloadedEntry(const Download& d, int index, StoredEntry& out, int32_t* details, int maxDetails,
                                       int& detailCount) {
  // Reports how many details the entry holds, not how many were copied: with 5 held and maxDetails
  // 3, three are written and this is 5. details may be null to ask for the count.
  detailCount = 0;
  if (index < 0 || static_cast<size_t>(index) >= d.entries.size()) return false;
  const StoredEntry& e = d.entries[static_cast<size_t>(index)];
  out.user = e.user;
  out.persona = e.persona;
  out.globalRank = e.globalRank;
  out.score = e.score;
  out.details.clear();
  detailCount = static_cast<int>(e.details.size());
  const int n = std::clamp(maxDetails, 0, detailCount);
  if (details) std::copy_n(e.details.begin(), n, details);
  return true;
}

void OnlineService::RequestCurrentStats(std::function<void(const StatsResult&)> done) {
  auto failed = [done] { done({false}); };
  Queue(
      [this, user = identity_.user, done](OnlineStore& store) -> std::function<void()> {
        auto stats = std::make_shared<std::map<std::string, int64_t>>();
        auto held = std::make_shared<std::set<std::string>>();
        std::string error;
        // Both reads must succeed before either is applied, so the cache does not mix new stats
        // with old achievements.
        const bool ok = store.ReadUserStats(user, *stats, error) && store.ReadAchievements(user, *held, error);
        return [this, done, ok, stats, held] {
          if (ok) {
            // Stats are replaced, so local values not yet stored give way to the store's.
            // Achievements are merged instead, and ones earned locally stay.
            stats_.clear();
            for (const auto& [k, v] : *stats)
              stats_[k] = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
            // Takes the limited values, not the store's. Otherwise the next StoreStats would see a
            // difference and send a large negative delta.
            storedStats_ = stats_;
            achievements_.insert(held->begin(), held->end());
            // Holds just what the store has, so achievements earned locally still count as new for
            // the next StoreStats.
            storedAchievements_ = *held;
          }
          done({ok});
        };
      },
      failed);
}

void OnlineService::RequestGlobalStats(std::function<void(const StatsResult&)> done) {
  auto failed = [done] { done({false}); };
  Queue(
      [this, done](OnlineStore& store) -> std::function<void()> {
        auto totals = std::make_shared<std::map<std::string, int64_t>>();
        std::string error;
        const bool ok = store.ReadGlobalStats(*totals, error);
        return [this, done, ok, totals] {
          // On failure the totals from the last successful read stay.
          if (ok) globalStats_ = *totals;
          done({ok});
        };
      },
      failed);
}

bool OnlineService::GetStat(const std::string& name, int32_t& value) const {
  if (!ValidName(name)) return false;
  auto it = stats_.find(name);
  // A valid name with no value reads as 0 and succeeds; false means the name itself is invalid.
  value = it == stats_.end() ? 0 : it->second;
  return true;
}

bool OnlineService::SetStat(const std::string& name, int32_t value) {
  if (!ValidName(name)) return false;
  // Changes the cache alone; StoreStats sends it.
  stats_[name] = value;
  return true;
}

bool OnlineService::GetGlobalStat(const std::string& name, int64_t& value) const {
  auto it = globalStats_.find(name);
  // Unlike GetStat, an unknown name fails and leaves value untouched.
  if (it == globalStats_.end()) return false;
  value = it->second;
  return true;
}

bool OnlineService::SetAchievement(const std::string& name) {
  if (!ValidName(name)) return false;
  achievements_.insert(name);
  return true;
}

bool OnlineService::GetAchievement(const std::string& name, bool& achieved) const {
  if (!ValidName(name)) return false;
  achieved = achievements_.count(name) > 0;
  return true;
}

// Sends what changed since the last store, as differences. With 10 stored and 15 now, +5 is sent,
// so two games adding to one user both count.
void OnlineService::StoreStats(std::function<void(bool)> done) {
  std::map<std::string, int64_t> deltas;
  for (const auto& [name, value] : stats_) {
    auto it = storedStats_.find(name);
    const int64_t was = it == storedStats_.end() ? 0 : it->second;
    if (value != was) deltas[name] = int64_t{value} - was;
  }
  std::vector<std::string> fresh;
  for (const std::string& a : achievements_)
    if (!storedAchievements_.count(a)) fresh.push_back(a);
  // Counted as stored now, so a second store before the answer does not
  // send the same change twice; a failure puts the changes back.
  for (const auto& [name, delta] : deltas) storedStats_[name] += delta;
  storedAchievements_.insert(fresh.begin(), fresh.end());
  // Runs if the job throws. Subtracting the delta, rather than restoring the old value, respects a
  // later store: after +5 (10 to 15) and +3 (to 18), a failed first one leaves 13, and the next
  // call sends 5 again.
  auto undo = [this, done, deltas, fresh] {
    for (const auto& [name, delta] : deltas) storedStats_[name] -= delta;
    for (const std::string& a : fresh) storedAchievements_.erase(a);
    if (done) done(false);
  };
  Queue(
      [this, user = identity_.user, deltas, fresh, done](OnlineStore& store) -> std::function<void()> {
        std::string error;
        // With no change of its own, a write the store took earlier and has
        // not finished (its answer was lost) is finished now: the last store
        // at close has often nothing new.
        if (deltas.empty()) store.FinishTakenWrites(error);
        bool ok = deltas.empty() || store.AddStats(user, deltas, error);
        // Kept apart from ok: if stats were stored and an achievement then failed, putting the
        // stats back would send them twice.
        const bool statsOk = ok;
        // The call stands before "&& ok", so one failure does not skip the remaining achievements.
        for (const std::string& a : fresh) ok = store.SetAchievement(user, a, error) && ok;
        return [this, done, ok, statsOk, deltas, fresh] {
          if (!statsOk)
            for (const auto& [name, delta] : deltas) storedStats_[name] -= delta;
          // One failure marks the whole batch as unsent, and all of it goes again with the next
          // store.
          if (!ok)
            for (const std::string& a : fresh) storedAchievements_.erase(a);
          if (done) done(ok);
        };
      },
      undo);
}

void OnlineService::ResetAllStats(bool achievementsToo, std::function<void(bool)> done) {
  // The cache is emptied at once, without waiting for the store, and a failed reset does not bring
  // it back. Jobs run in the order queued, so a StoreStats made earlier reaches the store before
  // the reset does.
  stats_.clear();
  storedStats_.clear();
  if (achievementsToo) achievements_.clear(), storedAchievements_.clear();
  Queue(
      [user = identity_.user, achievementsToo, done](OnlineStore& store) -> std::function<void()> {
        std::string error;
        const bool ok = store.ResetUser(user, achievementsToo, error);
        return [done, ok] {
          if (done) done(ok);
        };
      },
      [done] {
        if (done) done(false);
      });
}

}  // namespace online
