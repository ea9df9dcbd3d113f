// The memory store: a store for tests, kept in a shared object so that two
// services on one MemoryData behave like two games on one file.
#include <algorithm>
#include <mutex>

#include "platform/online/OnlineStore.h"

namespace online {

// All state of the store. One lock guards the four maps, so changes that touch two of them appear
// as one step to other stores on the same data.
struct MemoryData {
  std::mutex lock;
  // Board name -> user -> entry (rank unset).
  std::map<std::string, std::map<UserId, StoredEntry>> boards;
  // User -> stat name -> value.
  std::map<UserId, std::map<std::string, int64_t>> stats;
  // Running sums over the users, updated together with stats rather than added up on reading.
  std::map<std::string, int64_t> totals;
  std::map<UserId, std::set<std::string>> achievements;
};

// Each call gives fresh, empty data; pass the same pointer to two stores to make them share it.
std::shared_ptr<MemoryData> NewMemoryData() { return std::make_shared<MemoryData>(); }

namespace {

// Higher scores come first, and on a tie the larger user id. A board has one entry a user, so the
// order is total: 70 by user 1, 50 by user 9 and 50 by user 3 rank in that order.
bool Before(const StoredEntry& a, const StoredEntry& b) {
  return a.score != b.score ? a.score > b.score : a.user > b.user;
}

class MemoryStore final : public OnlineStore {
 public:
  explicit MemoryStore(std::shared_ptr<MemoryData> data) : data_(std::move(data)) {}
  std::string Kind() const override { return "memory"; }

  bool FindOrCreateBoard(const std::string& name, BoardInfo& out, std::string& error) override {
    if (!ValidName(name)) return Fail(error, "not a board name");
    std::lock_guard<std::mutex> hold(data_->lock);
    out.name = name;
    // Indexing creates the board when it is new, which is the "create" half; its count is then 0.
    out.entryCount = static_cast<int>(data_->boards[name].size());
    return true;
  }

  bool UploadScore(const std::string& board, UserId user, const std::string& persona, int32_t score,
                   std::span<const int32_t> details, bool force, std::string& error) override {
    if (!ValidName(board)) return Fail(error, "not a board name");
    std::lock_guard<std::mutex> hold(data_->lock);
    auto& entries = data_->boards[board];
    auto it = entries.find(user);
    // Keeping the old entry still counts as success. With 40 stored, an unforced 35 or 40 changes
    // nothing, persona and details included; a forced 35 replaces it.
    if (it != entries.end() && !force && it->second.score >= score) return true;
    StoredEntry& e = entries[user];
    e.user = user;
    e.persona = persona.substr(0, MAX_PERSONA);
    e.score = score;
    // Bounded before copying, so the iterator stays inside the span.
    e.details.assign(details.begin(), details.begin() + std::min<size_t>(details.size(), MAX_DETAILS));
    return true;
  }

  bool ReadGlobal(const std::string& board, int first, int last, std::vector<StoredEntry>& out, std::string&) override {
    out.clear();
    // Sorted takes the lock itself and returns copies. Locking here as well would lock a
    // non-recursive mutex twice.
    const std::vector<StoredEntry> sorted = Sorted(board);
    // Ranks count from 1 and the range is cut to the board: 0..5 on three entries reads ranks
    // 1..3, at indexes 0..2. A range wholly outside gives an empty list and still succeeds.
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(sorted.size()));
    for (int r = first; r <= last; ++r) out.push_back(sorted[static_cast<size_t>(r - 1)]);
    return true;
  }

  bool RankOf(const std::string& board, UserId user, int& rank, std::string&) override {
    const std::vector<StoredEntry> sorted = Sorted(board);
    // Stays 0 for a user with no entry, which the caller reads as unranked.
    rank = 0;
    for (const StoredEntry& e : sorted)
      if (e.user == user) rank = e.globalRank;
    return true;
  }

  bool EntryCount(const std::string& board, int& count, std::string&) override {
    std::lock_guard<std::mutex> hold(data_->lock);
    // Uses find, so asking about an unknown board does not create it.
    auto it = data_->boards.find(board);
    count = it == data_->boards.end() ? 0 : static_cast<int>(it->second.size());
    return true;
  }

  bool AddStats(UserId user, const std::map<std::string, int64_t>& deltas, std::string& error) override {
    // All names are checked before anything changes, so one bad name leaves no delta applied.
    for (const auto& [name, delta] : deltas)
      if (!ValidName(name)) return Fail(error, "not a stat name");
    std::lock_guard<std::mutex> hold(data_->lock);
    for (const auto& [name, delta] : deltas) {
      int64_t& mine = data_->stats[user][name];
      int64_t& all = data_->totals[name];
      // The user's value and the total change under the same lock, so no reader sees one without
      // the other.
      mine = SaturatingAdd(mine, delta);
      all = SaturatingAdd(all, delta);
    }
    return true;
  }

  bool ReadUserStats(UserId user, std::map<std::string, int64_t>& out, std::string&) override {
    std::lock_guard<std::mutex> hold(data_->lock);
    // An unknown user gets an empty record and so an empty answer, not an error.
    out = data_->stats[user];
    return true;
  }

  bool ReadGlobalStats(std::map<std::string, int64_t>& out, std::string&) override {
    std::lock_guard<std::mutex> hold(data_->lock);
    out = data_->totals;
    return true;
  }

  bool SetAchievement(UserId user, const std::string& name, std::string& error) override {
    if (!ValidName(name)) return Fail(error, "not an achievement name");
    std::lock_guard<std::mutex> hold(data_->lock);
    // A set, so earning the same achievement again changes nothing.
    data_->achievements[user].insert(name);
    return true;
  }

  bool ReadAchievements(UserId user, std::set<std::string>& out, std::string&) override {
    std::lock_guard<std::mutex> hold(data_->lock);
    out = data_->achievements[user];
    return true;
  }

  bool ResetUser(UserId user, bool achievementsToo, std::string&) override {
    std::lock_guard<std::mutex> hold(data_->lock);
    // The user's values must leave the totals before the record is erased: with a total of 12 and
    // 5 of it from this user, 7 remains.
    for (const auto& [name, value] : data_->stats[user]) {
      int64_t& all = data_->totals[name];
      all = SaturatingSub(all, value);
    }
    data_->stats.erase(user);
    if (achievementsToo) data_->achievements.erase(user);
    return true;
  }

 private:
  // Sets the reason and returns false, so a check can fail in one return statement.
  static bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
  }

  // Callers must not hold the lock. Ranks are given after sorting and to the copies alone; stored
  // entries keep theirs unset.
  std::vector<StoredEntry> Sorted(const std::string& board) {
    std::lock_guard<std::mutex> hold(data_->lock);
    std::vector<StoredEntry> sorted;
    auto it = data_->boards.find(board);
    if (it != data_->boards.end())
      for (const auto& [user, e] : it->second) sorted.push_back(e);
    std::sort(sorted.begin(), sorted.end(), Before);
    for (size_t k = 0; k < sorted.size(); ++k) sorted[k].globalRank = static_cast<int>(k + 1);
    return sorted;
  }

  // Shared ownership keeps the data alive after one of its stores is destroyed. It must not be
  // null, as the methods use it unchecked.
  std::shared_ptr<MemoryData> data_;
};

}  // namespace

std::unique_ptr<OnlineStore> CreateMemoryStore(std::shared_ptr<MemoryData> data) {
  return std::make_unique<MemoryStore>(std::move(data));
}

}  // namespace online
