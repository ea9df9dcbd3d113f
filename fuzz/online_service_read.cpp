// The online service's read path with the store's answers as the input: a
// store whose every answer (success or failure, board counts, ranks, the
// entries of a read with their ranks, scores, personas and details, stat
// values and totals, achievements) comes from the bytes, as a damaged or
// hostile store could give it. The service's downloads, finds and stats are
// read, then the game's own board reads and stat refresh run on the same
// kind of store. Nothing may overflow or crash, and what the service passes
// on keeps a board's limits.
//
// Input: 16 bytes of request offsets (four little-endian int32: a global
// read's first and last rank, a read around the user's), then the store's
// answers in the order the calls are made; each answer begins with a byte
// whose low bit is success, and the input running out answers failure.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/GameConsole.h"
#include "online/Stats.h"
#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineService.h"
#include "platform/online/OnlineStore.h"

namespace {

// The answers, read in order (by the service's worker only).
struct Answers {
  const uint8_t* data = nullptr;
  size_t size = 0, at = 0;

  uint8_t U8() { return at < size ? data[at++] : 0; }
  uint64_t Bytes(int n) {
    uint64_t v = 0;
    for (int k = 0; k < n; ++k) v |= uint64_t{U8()} << (8 * k);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Bytes(4))); }
  int64_t I64() { return static_cast<int64_t>(Bytes(8)); }
  std::string Text() {
    std::string s(U8() % 160, '\0');
    for (char& c : s) c = static_cast<char>(U8());
    return s;
  }
  bool Ok() { return at < size && (U8() & 1) != 0; }
};

class AnswerStore final : public online::OnlineStore {
 public:
  explicit AnswerStore(std::shared_ptr<Answers> a) : a_(std::move(a)) {}
  std::string Kind() const override { return "answers"; }
  bool FindOrCreateBoard(const std::string& name, online::BoardInfo& out, std::string&) override {
    out.name = name;
    out.entryCount = a_->I32();
    return a_->Ok();
  }
  bool UploadScore(const std::string&, online::UserId, const std::string&, int32_t, std::span<const int32_t>, bool,
                   std::string&) override {
    return a_->Ok();
  }
  bool ReadGlobal(const std::string&, int, int, std::vector<online::StoredEntry>& out, std::string&) override {
    out.resize(a_->U8() % 128);
    for (online::StoredEntry& e : out) {
      e.globalRank = a_->I32();
      e.user = static_cast<online::UserId>(a_->I64());
      e.score = a_->I32();
      e.persona = a_->Text();
      e.details.resize(a_->U8() % 80);
      for (int32_t& d : e.details) d = a_->I32();
    }
    return a_->Ok();
  }
  bool RankOf(const std::string&, online::UserId, int& rank, std::string&) override {
    rank = a_->I32();
    return a_->Ok();
  }
  bool EntryCount(const std::string&, int& count, std::string&) override {
    count = a_->I32();
    return a_->Ok();
  }
  bool AddStats(online::UserId, const std::map<std::string, int64_t>&, std::string&) override { return a_->Ok(); }
  bool ReadUserStats(online::UserId, std::map<std::string, int64_t>& out, std::string&) override { return Pairs(out); }
  bool ReadGlobalStats(std::map<std::string, int64_t>& out, std::string&) override { return Pairs(out); }
  bool SetAchievement(online::UserId, const std::string&, std::string&) override { return a_->Ok(); }
  bool ReadAchievements(online::UserId, std::set<std::string>& out, std::string&) override {
    out.clear();
    for (int n = a_->U8() % 8; n > 0; --n) out.insert(a_->Text());
    return a_->Ok();
  }
  bool ResetUser(online::UserId, bool, std::string&) override { return a_->Ok(); }

 private:
  bool Pairs(std::map<std::string, int64_t>& out) {
    out.clear();
    for (int n = a_->U8() % 16; n > 0; --n) {
      std::string name = a_->Text();
      out[name] = a_->I64();
    }
    // The game's own stat names, so that their values reach the game.
    for (const char* name : {"DEATHS", "DREAD_WIN", "DREAD_LOSS"})
      if (a_->U8() & 1) out[name] = a_->I64();
    return a_->Ok();
  }
  std::shared_ptr<Answers> a_;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

// What a download passes on: no more than a window holds, ranks from 1,
// details and personas within a board's limits.
void CheckDownload(const online::Download& d, size_t most) {
  Check(d.entries.size() <= most);
  for (const online::StoredEntry& e : d.entries) {
    Check(e.globalRank >= 1);
    Check(e.details.size() <= static_cast<size_t>(online::MAX_DETAILS));
    Check(e.persona.size() <= online::MAX_PERSONA);
  }
  online::StoredEntry out;
  int32_t buffer[8];
  int count = 0;
  for (size_t k = 0; k < d.entries.size(); ++k)
    Check(online::OnlineService::GetDownloadedEntry(d, static_cast<int>(k), out, buffer, 8, count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    GameConsole::SetSink([](std::string_view) {});
    Stats::Init();
    Stats::AddBoss("boss dread");
    Stats::Finalize();
    SteamServiceMgr::Program().closeWaitMilliseconds = 100;
    return true;
  }();
  (void)once;
  int32_t offsets[4] = {};
  std::memcpy(offsets, data, std::min<size_t>(size, sizeof offsets));
  auto answers = std::make_shared<Answers>();
  answers->data = data;
  answers->size = size;
  answers->at = sizeof offsets;

  {
    online::OnlineService s(std::make_unique<AnswerStore>(answers), online::Identity{7, "me"});
    s.FindOrCreateLeaderboard("BOARD",
                              [](const online::OnlineService::FindResult& r) { Check(r.board.entryCount >= 0); });
    s.DownloadEntries("BOARD", online::DataRequest::Global, offsets[0], offsets[1],
                      [](bool, const online::Download& d) { CheckDownload(d, 100); });
    s.DownloadEntries("BOARD", online::DataRequest::GlobalAroundUser, offsets[2], offsets[3],
                      [](bool, const online::Download& d) { CheckDownload(d, 100); });
    s.DownloadEntries("BOARD", online::DataRequest::Friends, 0, 0,
                      [](bool, const online::Download& d) { CheckDownload(d, 21); });
    s.RequestCurrentStats([](const online::OnlineService::StatsResult&) {});
    s.RequestGlobalStats([](const online::OnlineService::StatsResult&) {});
    s.WaitIdle();
    s.Pump();
    int32_t v = 0;
    if (s.GetStat("DEATHS", v)) s.SetStat("DEATHS", v);
  }

  // The game's reads: its stats and totals at start, then each board kind.
  SteamServiceMgr::Start(std::make_unique<AnswerStore>(answers), online::Identity{7, "me"}, false);
  for (int state :
       {SteamServiceMgr::LEADER_STATE_FINDING_SEQ_FOR_READ, SteamServiceMgr::LEADER_STATE_FINDING_MSG_FOR_READ,
        SteamServiceMgr::LEADER_STATE_FINDING_BOSS_FOR_READ,
        SteamServiceMgr::LEADER_STATE_FINDING_IVRENHOLD_FOR_READ}) {
    SteamServiceMgr::GetLeaderboard("BOARD", state);
    for (int k = 0; k < 4; ++k) {
      SteamServiceMgr::Service()->WaitIdle();
      SteamServiceMgr::Update();
    }
  }
  SteamServiceMgr::IncrementStat("DEATHS", 1);
  (void)Stats::GetBossProg("boss dread");
  SteamServiceMgr::Shutdown();
  return 0;
}
