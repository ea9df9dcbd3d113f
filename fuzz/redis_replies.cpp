// The Redis store reading a hostile server's answers: the input cut into
// answers, one handed out per command, while the store makes each of its
// reading calls (a board's entries, a rank, a count, stats, totals,
// achievements) and a stats write (whose transaction reads answers too).
// Nothing may crash or hang, and what the calls give back keeps its limits.
// The reply reader itself also reads the whole input as one answer.
//
// Input: answers, each a two-byte little-endian length and that many bytes
// (the last one cut short where the input ends).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/online/OnlineStore.h"
#include "platform/online/RedisWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const online::redis::Limits limits{4096, 256, 4};
  online::redis::Reply whole;
  size_t used = 0;
  std::string error;
  if (online::redis::ParseReply(all, limits, whole, used, error) == online::redis::ParseResult::Complete &&
      (used == 0 || used > size || used > limits.maxReplyBytes))
    std::abort();

  size_t at = 0;
  auto server = [&](std::string_view) -> std::string {
    if (size - at < 2) return {};
    const size_t len = std::min<size_t>(data[at] | size_t{data[at + 1]} << 8, size - at - 2);
    const std::string answer(all.substr(at + 2, len));
    at += 2 + len;
    return answer;
  };
  auto store = online::CreateRedisStoreOver(server, "f:", 4096);
  std::vector<online::StoredEntry> entries;
  if (store->ReadGlobal("SEQ_A_0", 3, 23, entries, error)) {
    if (entries.size() > 21) std::abort();
    for (const online::StoredEntry& e : entries)
      if (e.globalRank < 3 || e.globalRank > 23 || e.user == 0 || e.details.size() > size_t{online::MAX_DETAILS} ||
          e.persona.size() > online::MAX_PERSONA)
        std::abort();
  }
  int rank = -1;
  if (store->RankOf("SEQ_A_0", 7, rank, error) && rank < 0) std::abort();
  int count = -1;
  if (store->EntryCount("SEQ_A_0", count, error) && count < 0) std::abort();
  std::map<std::string, int64_t> stats;
  store->ReadUserStats(7, stats, error);
  store->ReadGlobalStats(stats, error);
  std::set<std::string> held;
  store->ReadAchievements(7, held, error);
  store->AddStats(7, {{"DEATHS", 1}, {"BOSS_KILLS", -2}}, error);
  store->AddStats(7, {{"DEATHS", 1}}, error);
  return 0;
}
