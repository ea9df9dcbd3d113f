/*
 * Connects the running game to an online store: it uploads and downloads leaderboard entries,
 * turns them into messages, sequences, boss flags and shrine visitors, and forwards stats and
 * achievements. One board request runs at a time, claimed through leaderState; a busy service
 * drops reads and parks the newest write of each kind. Update pumps the answers on the main
 * thread, while RefreshLoop asks for reads from a thread of its own. Both share the
 * SteamServiceProgram, and requestSerial makes answers to abandoned requests harmless. Start and
 * Shutdown bracket the life of the service and the thread.
 */
#include "online/SteamServiceMgr.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Saturate.h"
#include "character/CharAI.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/AreaCatalog.h"
#include "map/MapMgr.h"
#include "online/BottleMessageMgr.h"
#include "online/CharSequenceMgr.h"
#include "online/Stats.h"
#include "online/SteamDataConversion.h"
#include "platform/ShownText.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/ScrollManager.h"

namespace {

// Says once that the store became unreachable or refused a write, and once
// that it is back; and what the store mended on its own.
void NameStoreCondition() {
  SteamServiceProgram& g = SteamServiceMgr::Program();
  if (!g.storeView) return;
  const std::string store = "Online: the store (" + g.service->Kind() + ")";
  // Notices are printed before the condition is compared, so they appear even when the condition
  // has not changed.
  for (const std::string& notice : g.storeView->TakeNotices()) GameConsole::WriteLine(store + " " + notice);
  std::string detail;
  const online::StoreCondition now = g.storeView->Condition(&detail);
  // namedCondition remembers what was last told, so a store that stays unreachable is reported
  // once and not on each Update.
  if (now == g.namedCondition) return;
  // The detail may be the server's own words: shown as every outside text is.
  detail = ShownText(detail, 200);
  switch (now) {
    case online::StoreCondition::Fine:
      GameConsole::WriteLine(store + " is back.");
      break;
    case online::StoreCondition::Unreachable:
      GameConsole::WriteLine(store + " is unreachable (" + detail + "); the game plays on and tries again.");
      break;
    case online::StoreCondition::RefusedWrite:
      GameConsole::WriteLine(store + " refused a write (" + detail + ").");
      break;
  }
  g.namedCondition = now;
}

// States run in fours from 1: find for write, writing, find for read, reading. State 6 is (6 - 1)
// / 4 = kind 1 with remainder 1, the writing state of that kind. New states must keep this
// pattern.
int KindOf(int state) { return (state - 1) / 4; }
// A finding-for-write state (where a write starts).
bool IsWrite(int state) { return (state - 1) % 4 == 0; }
// Either state of a write: finding the board for it, or writing.
bool IsWriteRequest(int state) { return state > 0 && (state - 1) % 4 < 2; }

// The detail count of each kind's entries.
int LayoutOf(int kind) {
  // Indexed by kind, so the order here must match the KIND constants.
  static constexpr int kLayout[] = {SteamServiceMgr::SEQUENCE_DETAILS, SteamServiceMgr::MESSAGE_DETAILS,
                                    SteamServiceMgr::TOTAL_BOSS_FLAGS, SteamServiceMgr::IVRENHOLD_DETAILS};
  return kLayout[kind];
}

// Copies the buffer, so that a request still waiting or under way is not changed by the next fill.
std::vector<int32_t> BufferOf(SteamServiceProgram& g, int kind) {
  switch (kind) {
    case SteamServiceMgr::KIND_SEQ:
      return {g.sequenceBuffer.begin(), g.sequenceBuffer.end()};
    case SteamServiceMgr::KIND_MSG:
      return {g.messageBuffer.begin(), g.messageBuffer.end()};
    case SteamServiceMgr::KIND_BOSS: {
      std::vector<int32_t> v(SteamServiceMgr::TOTAL_BOSS_FLAGS);
      // The flags are shared under a timed lock. If it cannot be had within a second, the zeros v
      // was made with are returned, and the caller is not held up further.
      std::unique_lock<std::timed_mutex> lock(g.flagsBufferLock, std::chrono::seconds(1));
      if (lock.owns_lock()) std::copy(g.flagsBuffer.begin(), g.flagsBuffer.end(), v.begin());
      return v;
    }
    default:
      return {g.ivrenholdBuffer.begin(), g.ivrenholdBuffer.end()};
  }
}

std::string UserText(uint64_t user) { return std::to_string(user); }

}  // namespace

// Destroying a std::thread that is still joinable ends the process, so the loop is told to stop
// and is joined here even when Shutdown was not called.
SteamServiceProgram::~SteamServiceProgram() {
  needsCancel = true;
  if (refreshThread.joinable()) refreshThread.join();
}

void SteamServiceMgr::Log(const std::string& line) { Log(Program(), line); }

// Takes the part explicitly so that the refresh thread can log without looking up the current
// program.
void SteamServiceMgr::Log(const SteamServiceProgram& g, const std::string& line) {
  if (g.verbose) GameConsole::WriteLine(line);
}

online::OnlineService* SteamServiceMgr::Service() { return Program().service.get(); }
void SteamServiceMgr::SeedForTests(uint32_t seed) { Program().mainGen.seed(seed); }

std::string SteamServiceMgr::GetPersonaName() {
  const SteamServiceProgram& g = Program();
  return g.steamInitialized ? g.name : std::string();
}

// Ends any earlier session first, so each failure below leaves the game offline and not on the old
// store. The profile name comes from the override, then the configuration, then "player".
void SteamServiceMgr::Init() {
  Shutdown();
  online::OnlineSetting setting;
  std::string error;
  const std::string text = ConfigMgr::ReadKey("online");
  if (!online::ParseOnlineSetting(text, setting, error)) {
    GameConsole::WriteLine("Online: \"online=\" in " + std::string(ConfigMgr::CONFIG_PATH) + " is " + error +
                           "; the game runs offline.");
    return;
  }
  if (setting.kind == online::OnlineSetting::Kind::Off) return;
  std::string profile = Program().profileOverride;
  if (profile.empty()) profile = ConfigMgr::ReadKey("profile");
  if (profile.empty()) profile = "player";
  online::Identity identity;
  if (!online::LoadOrCreateIdentity("profiles", profile, identity, error)) {
    GameConsole::WriteLine("Online: profile \"" + profile.substr(0, 40) + "\": " + error + "; the game runs offline.");
    return;
  }
  std::unique_ptr<online::OnlineStore> store = online::OpenStore(setting, error);
  if (!store) {
    GameConsole::WriteLine("Online: the store cannot be opened (" + error + "); the game runs offline.");
    return;
  }
  Start(std::move(store), identity);
  GameConsole::WriteLine("Online (" + Program().service->Kind() + ") as " + Program().name);
}

// The thread is started last, once the service, the cleared state and the published area are in
// place for it to read.
void SteamServiceMgr::Start(std::unique_ptr<online::OnlineStore> store, const online::Identity& identity,
                            bool withRefreshThread) {
  Shutdown();
  SteamServiceProgram& g = Program();
  // Taken before the store is moved into the service, which owns it from then on. Shutdown clears
  // this pointer when it drops the service.
  g.storeView = store.get();
  g.namedCondition = online::StoreCondition::Fine;
  g.service = std::make_unique<online::OnlineService>(std::move(store), identity);
  g.steamInitialized = true;
  g.name = g.service->Self().persona;
  g.steamID = g.service->Self().user;
  g.needsCancel = false;
  g.leaderState = LEADER_STATE_NONE;
  g.busyTicks = 0;
  // Forgetting the zone makes the next PublishArea build the name again; with an unchanged zone it
  // would return early.
  g.areaZone.reset();
  for (auto& p : g.pending) p.reset();
  g.service->RequestCurrentStats([](const online::OnlineService::StatsResult&) {});
  RequestGlobalStats();
  PublishForRefresh();
  if (withRefreshThread) g.refreshThread = std::thread(RefreshLoop, &g);
}

void SteamServiceMgr::Shutdown() {
  SteamServiceProgram& g = Program();
  // The flag has to be raised before the join, since the loop ends only when it sees it. Once
  // joined, the thread can start no new read while the writes are being finished, nor touch the
  // service as it is destroyed.
  g.needsCancel = true;
  if (g.refreshThread.joinable()) g.refreshThread.join();
  // Stores the stats not yet sent, then lets the worker finish; all of it
  // within the close's wait. Dropping the service then gives up what the
  // store has not answered.
  if (g.service) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g.closeWaitMilliseconds);
    FinishWrites(deadline);
    g.service->StoreStats(nullptr);
    g.service->WaitIdleUntil(deadline);
    NameStoreCondition();
  }
  g.service.reset();
  g.storeView = nullptr;
  // Moves the serial on, so that an answer belonging to the old service no longer matches.
  ++g.requestSerial;
  g.steamInitialized = false;
  g.leaderState = LEADER_STATE_NONE;
}

std::string SteamServiceMgr::VersionText() {
  const SteamServiceProgram& g = Program();
  return g.service ? "Online (" + g.service->Kind() + ")" : "Offline";
}

// The score is the upload time in whole minutes, so a later upload has a higher score: one day
// after the start of 2020 gives 1440. A clock set before 2020 gives 0.
int32_t SteamServiceMgr::UploadScore() {
  using namespace std::chrono;
  // 2020-01-01 00:00 UTC in seconds since 1970.
  constexpr int64_t kEpoch2020 = 1577836800;
  const int64_t minutes = (duration_cast<seconds>(system_clock::now().time_since_epoch()).count() - kEpoch2020) / 60;
  return static_cast<int32_t>(std::clamp<int64_t>(minutes, 0, INT32_MAX));
}

// Runs on the main thread. The area is published first, then answers are pumped, which may free
// leaderState, so a parked write can begin in the same call.
void SteamServiceMgr::Update() {
  SteamServiceProgram& g = Program();
  if (!g.service) return;
  PublishForRefresh();
  if (g.playing) ++g.pumpedFrames;
  g.service->Pump();
  NameStoreCondition();
  if (g.leaderState != LEADER_STATE_NONE) {
    // A request never answered must not keep the service busy for good.
    if (++g.busyTicks >= TIMEOUT_TICKS) {
      Log("Request timed out.");
      // The serial is raised before the state is freed; an answer that still arrives then fails
      // its check and cannot end a newer request.
      ++g.requestSerial;
      g.busyTicks = 0;
      g.leaderState = LEADER_STATE_NONE;
    }
    return;
  }
  g.busyTicks = 0;
  BeginPendingWrite();
}

bool SteamServiceMgr::BeginPendingWrite() {
  for (auto& p : Program().pending) {
    if (!p) continue;
    // The write is taken out and its slot emptied before Begin runs. The refresh thread may have
    // claimed the state meanwhile, and Begin then parks the write in that same slot again.
    SteamServiceProgram::PendingWrite w = std::move(*p);
    p.reset();
    Begin(Program(), w.board, w.state, std::move(w.details));
    return true;
  }
  return false;
}

// Starts the parked writes one after another, pumping between them, until none is left or the
// deadline passes. It expects the refresh thread to be joined already, as a new read would take
// the state again.
void SteamServiceMgr::FinishWrites(std::chrono::steady_clock::time_point deadline) {
  SteamServiceProgram& g = Program();
  for (;;) {
    const int state = g.leaderState;
    // A read's answer is of no use now (and would reach a game that is
    // going away): given up, its late answer ignored.
    if (state != LEADER_STATE_NONE && !IsWriteRequest(state)) {
      ++g.requestSerial;
      g.leaderState = LEADER_STATE_NONE;
    }
    if (g.leaderState == LEADER_STATE_NONE && !BeginPendingWrite()) return;
    if (!g.service->WaitIdleUntil(deadline)) break;
    // The store is idle: every answer is in; none for a busy state means it
    // was lost and nothing will free the state.
    if (g.service->Pump() == 0 && g.leaderState != LEADER_STATE_NONE) break;
  }
  // Names the write still under way as well as the parked ones, as neither is known to have
  // reached the store.
  std::string lost = g.leaderState != LEADER_STATE_NONE ? g.writeBoard : std::string();
  for (const auto& p : g.pending)
    if (p) lost += (lost.empty() ? "" : ", ") + p->board;
  GameConsole::WriteLine("Online: the store did not take every board write before the game closed; not sent: " +
                         lost.substr(0, 200) + ".");
}

void SteamServiceMgr::EnterArea(int zone) {
  SteamServiceProgram& g = Program();
  g.mainZone = zone;
  PublishArea(g, zone);
  // Raised after the area is published, so that the refresh thread wakes to the new name.
  g.newArea = true;
}

// The players are read only once play has started: until the loader is done
// its thread may be making them.
void SteamServiceMgr::PublishForRefresh() {
  SteamServiceProgram& g = Program();
  if (GameState::Program().gameState != GameState::GAME_STATE_PLAYING) {
    g.playing = false;
    // Clears the remembered zone so that the name is published anew when play resumes.
    g.areaZone.reset();
    return;
  }
  if (const Player* p = PlayerMgr::GetMainPlayer()) g.mainZone = p->zoneEnter;
  PublishArea(g, g.mainZone);
  // Set after the area is published: the refresh thread reads the area only when it sees this
  // flag, and must not find an old one.
  g.playing = true;
}

void SteamServiceMgr::PublishArea(SteamServiceProgram& g, int zone) {
  // Keeps the name from being rebuilt on each Update. It is built before the lock is taken, so the
  // refresh thread waits for no more than a move.
  if (g.areaZone == zone) return;
  std::string area = AreaBoardName(zone);
  std::lock_guard<std::mutex> hold(g.areaLock);
  g.mainArea = std::move(area);
  g.areaZone = zone;
}

void SteamServiceMgr::GetLeaderboard(const std::string& board, int state) { Ask(Program(), board, state); }

void SteamServiceMgr::Ask(SteamServiceProgram& g, const std::string& board, int state) {
  // Accepts only the finding states, which are the odd ones; the even states are entered by Begin
  // itself. State 5 passes and state 6 is refused.
  if (!g.service || state < LEADER_STATE_FINDING_SEQ_FOR_WRITE || state > LEADER_STATE_FINDING_IVRENHOLD_FOR_READ ||
      (state - 1) % 2 != 0)
    return;
  std::vector<int32_t> details;
  if (IsWrite(state)) details = BufferOf(g, KindOf(state));
  Begin(g, board, state, std::move(details));
}

// Takes a request through its whole course: claim the state, find the board, then upload or
// download, then free the state. Each step is a callback that first checks that the request is
// still the current one.
void SteamServiceMgr::Begin(SteamServiceProgram& g, const std::string& board, int state, std::vector<int32_t> details) {
  int idle = LEADER_STATE_NONE;
  // Exchanged atomically because the main and refresh threads may both ask at once. The refresh
  // thread asks for reads only, so pending and writeBoard below are touched by the main thread
  // alone.
  if (!g.leaderState.compare_exchange_strong(idle, state)) {
    // Busy: a read is dropped; a write waits (the newest of its kind).
    if (IsWrite(state))
      g.pending[static_cast<size_t>(KindOf(state))] =
          SteamServiceProgram::PendingWrite{board, state, std::move(details)};
    return;
  }
  if (IsWrite(state)) g.writeBoard = board;
  const uint64_t serial = g.requestSerial;
  Log(g, "Finding " + board + "...");
  // The answers complete in the pump of this part's service, on the main
  // thread: they go to this part (the service is its, so it outlives them).
  SteamServiceProgram* part = &g;
  g.service->FindOrCreateLeaderboard(board, [part, serial, state, details = std::move(details)](
                                                const online::OnlineService::FindResult& found) {
    SteamServiceProgram& g = *part;
    // The serial tells apart two requests of the same kind: after a timeout the state may have the
    // same value again, but for a newer request.
    if (serial != g.requestSerial || g.leaderState != state) return;
    if (!found.found) {
      Log(g, "Find failed.");
      g.leaderState = LEADER_STATE_NONE;
      return;
    }
    Log(g, "Find success.");
    Log(g, found.board.name + " has " + std::to_string(found.board.entryCount) + " entries.");
    const int next = state + 1;
    g.leaderState = next;
    // The same check for the second step, which waits in the state after the finding one.
    auto stale = [part, serial, next] { return serial != part->requestSerial || part->leaderState != next; };
    if (IsWrite(state)) {
      Log(g, "Writing...");
      g.service->UploadScore(found.board.name, UploadScore(), details, true, [part, stale](bool) {
        if (stale()) return;
        Log(*part, "Score uploaded.");
        part->leaderState = LEADER_STATE_NONE;
      });
      return;
    }
    const bool friends = KindOf(state) == KIND_IVRENHOLD;
    const int n = found.board.entryCount;
    // Reads from the middle of the board, shifted by 0 or 1 at random: with 40 entries the range
    // is 20 to 30 or 21 to 31.
    const int first = n / 2 + static_cast<int>(g.mainGen() % 2);
    if (!friends) Log(g, "Requesting " + std::to_string(first) + " to " + std::to_string(first + 10) + ".");
    g.service->DownloadEntries(found.board.name, friends ? online::DataRequest::Friends : online::DataRequest::Global,
                               first, first + 10, [part, stale, next](bool, const online::Download& d) {
                                 if (stale()) return;
                                 Log(*part, "Scores downloaded.");
                                 ProcessDownloadedEntries(next, d);
                                 // Freed after the entries are handled, so the refresh thread
                                 // cannot start another request halfway through.
                                 part->leaderState = LEADER_STATE_NONE;
                               });
  });
}

void SteamServiceMgr::ProcessDownloadedEntries(int state, const online::Download& d) {
  const int c = static_cast<int>(d.entries.size());
  Log(std::to_string(c) + " entries.");
  // Reading states are the multiples of four. The test for no entries also protects the division
  // by c below, and leaves the old boss flags standing when a board is empty.
  if (c == 0 || state < LEADER_STATE_READING_SEQ || state % 4 != 0) return;
  const int kind = KindOf(state);
  const int layout = LayoutOf(kind);
  SteamServiceProgram& g = Program();
  if (kind == KIND_BOSS) {
    std::unique_lock<std::timed_mutex> lock(g.flagsBufferLock, std::chrono::seconds(1));
    if (lock.owns_lock()) g.flagsBuffer.fill(0);
  }
  // A random start with wrap-around visits each entry once in varying order: with c = 5 and start
  // = 3 the indices are 4, 0, 1, 2, 3. This matters most for shrines, where the first visitor
  // placed ends the loop.
  const int start = static_cast<int>(g.mainGen() % static_cast<uint32_t>(c));
  std::array<int32_t, online::MAX_DETAILS> buffer{};
  for (int k = 1; k <= c; ++k) {
    online::StoredEntry entry;
    int count = 0;
    // A fresh buffer for each entry: nothing of the last one leaks in.
    buffer.fill(0);
    if (!online::OnlineService::GetDownloadedEntry(d, (start + k) % c, entry, buffer.data(), layout, count)) continue;
    // Only entries of this board's layout are read.
    if (count != layout) continue;
    const std::span<const int32_t> details(buffer.data(), static_cast<size_t>(layout));
    if (kind == KIND_SEQ) {
      CharSequenceMgr::AddSequence(UserText(entry.user), details);
    } else if (kind == KIND_MSG) {
      std::string text;
      // Printable ASCII only, and no brackets: the text is another
      // player's, and the text renderer reads "[a]" as a button.
      for (char ch : SteamDataConversion::IntArrayToString(details, 2, MESSAGE_DETAILS - 2))
        if (ch >= 32 && ch <= 126 && ch != '[' && ch != ']') text += ch;
      // The first two details are the position and the text starts at the third, matching what
      // AddMessageToWrite packs.
      const Vector2 loc(static_cast<float>(details[0]), static_cast<float>(details[1]));
      BottleMessageMgr::AddMessage(UserText(entry.user), loc, text, "", 0, BottleMessageMgr::MAX_FRAME);
    } else if (kind == KIND_BOSS) {
      std::unique_lock<std::timed_mutex> lock(g.flagsBufferLock, std::chrono::seconds(1));
      // Each entry overwrites all the flags, so the last one read decides them. The clamp keeps
      // the values within a byte.
      if (lock.owns_lock())
        for (int f = 0; f < TOTAL_BOSS_FLAGS; ++f)
          g.flagsBuffer[static_cast<size_t>(f)] =
              static_cast<uint8_t>(std::clamp(details[static_cast<size_t>(f)], 0, 250));
    } else {
      std::array<int32_t, IVRENHOLD_DETAILS> shrine{};
      std::copy(details.begin(), details.end(), shrine.begin());
      // At most one visitor is placed for each download.
      if (ProcessIvrenholdDownload(entry.user, shrine)) break;
    }
  }
}

// Returns true only when a visitor was added to the world; on false the caller tries the next
// entry.
bool SteamServiceMgr::ProcessIvrenholdDownload(uint64_t user, const std::array<int32_t, IVRENHOLD_DETAILS>& details) {
  if (user == Program().steamID) {
    Log("It's me!");
    return false;
  }
  const int idx = details[IVRENHOLD_IDX];
  // The index comes from another player: only a real shrine the player has
  // claimed is visited.
  const Player* owner = PlayerMgr::State().player[0];
  const IvrenholdMgr& shrines = MapMgr::Shrines();
  // The range test must stay first, since the later conditions use idx as an array index.
  if (idx < 0 || idx >= IvrenholdMgr::MAX_IVRENHOLDS || !owner || !shrines.ivrenholds[static_cast<size_t>(idx)] ||
      owner->ivrenholdCreed[static_cast<size_t>(idx)] == 0) {
    Log("Vacant!");
    return false;
  }
  const std::string key = UserText(user) + "_" + std::to_string(idx);
  std::vector<std::string>& ivrenSeen = State().ivrenSeen;
  // The key joins user and shrine, so the same player can still visit at another shrine.
  if (std::find(ivrenSeen.begin(), ivrenSeen.end(), key) != ivrenSeen.end()) {
    Log("Already seen!");
    return false;
  }
  const Ivrenhold& shrine = *shrines.ivrenholds[static_cast<size_t>(idx)];
  const Vector2 view = ScrollManager::State().scroll;
  // Sums the distances along both axes. A shrine too far away is not marked as seen, so its
  // visitor can still come when the view is nearer.
  if (std::fabs(shrine.loc.X - view.X) + std::fabs(shrine.loc.Y - view.Y) >= IVRENHOLD_VISIT_RANGE) return false;
  // Enters at the left bound facing right, or on a coin toss one cell past
  // the right bound facing left, on the bounds' floor (two rows above the
  // bottom bound, as the shrine's own arrivals), dropped to the ground.
  const bool right = Program().mainGen() % 2 == 1;
  // Columns are 64 wide and rows 32 high: left = 10 gives x = 640, right = 14 gives 960, and
  // bottom = 20 gives a height of 576 before the drop to the ground.
  const float x = right ? (shrine.right + 1) * 64.0f : shrine.left * 64.0f;
  Vector2 at(x, shrine.bottom * 32.0f - 64);
  at.Y = CharCols::GetGround(at);
  const int slot = CharMgr::AddCharacter("hero", at, right ? Character::FACE_LEFT : Character::FACE_RIGHT, -1,
                                         Character::TEAM_PILGRIM);
  // With no free slot the key is not recorded either, so the visit can happen later.
  if (slot < 0) return false;
  ivrenSeen.push_back(key);
  Character& ch = CharMgr::State().character[slot];
  ch.equipment.InitFromString(SteamDataConversion::IntArrayToString(details, IVRENHOLD_DATA_HEADER, EQUIP_LEN));
  ch.anim.SetAnimation("idle");
  ch.ivrenholdIdx = idx;
  ch.charAI.job = CharAI::JOB_IVRENHOLD_SPOT;
  ch.charAI.attackType = CharAI::ATTACK_IVREN_FIND_ALTAR;
  ch.charAI.attackFrame = 10.0f;
  ch.charAI.alertMode = CharAI::ALERT_MODE_ACTIVE;
  ch.charAI.alertFrame = 10.0f;
  // Log tests verbose as well; testing it here saves building the strings.
  if (Program().verbose) {
    Log("Ivrenhold: " + std::to_string(idx));
    Log("Creed: " + std::to_string(details[IVRENHOLD_CREED]));
    Log("Level: " + std::to_string(details[IVRENHOLD_PLAYER_LEVEL]));
    Log("Devotion: " + std::to_string(details[IVRENHOLD_DEVOTION]));
    Log("ID: " + UserText(user));
  }
  return true;
}

std::string SteamServiceMgr::GetLeaderboardAreaName(int zone, std::mt19937& gen) {
  return WithShard(Program(), AreaBoardName(zone), gen);
}

// Spreads an area over two boards, ending in _0 and _1. The draw is made even when fixedShard
// decides, so the generator advances by the same amount either way.
std::string SteamServiceMgr::WithShard(const SteamServiceProgram& g, const std::string& area, std::mt19937& gen) {
  const int drawn = static_cast<int>(gen() % 2);
  const int fixedShard = g.fixedShard;
  return area + "_" + std::to_string(fixedShard == 0 || fixedShard == 1 ? fixedShard : drawn);
}

std::string SteamServiceMgr::AreaBoardName(int zone) {
  // Zones below -1 have no area; -1 itself goes on and, unless it is an area marker, becomes area
  // 0.
  if (zone < -1) return "UNKNOWN";
  // The zone is an area marker's flag; anything else is area 0.
  const int idx = AreaCatalog::IsAreaMarker(zone) ? AreaCatalog::GetAreaIndexFromSpriteFlags(zone) : 0;
  std::string area = AreaCatalog::engStr(idx >= 0 && idx < AreaCatalog::TOTAL_AREAS ? idx : 0);
  for (char& c : area) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Board names hold no blanks or braces.
    if (c <= ' ' || c >= 127 || c == '{' || c == '}') c = '_';
  }
  return area;
}

std::string SteamServiceMgr::GetLeaderboardAreaName() {
  SteamServiceProgram& g = Program();
  return GetLeaderboardAreaName(g.mainZone, g.mainGen);
}

void SteamServiceMgr::AddMessageToWrite(Player* p, Vector2 loc, const std::string& message,
                                        const std::string& recipient, bool writeToServer) {
  SteamServiceProgram& g = Program();
  if (!g.service || !p) return;
  // Shown locally at once, whether or not it is also sent.
  BottleMessageMgr::AddMessage(p->name, loc, message, recipient, 0, 1.0f);
  if (!writeToServer) return;
  auto& messageBuffer = g.messageBuffer;
  messageBuffer.fill(0);
  // Converting a float outside the int32 range is undefined, so the position is limited to a
  // billion either way, and a value that is not finite becomes 0.
  messageBuffer[0] = std::isfinite(loc.X) ? static_cast<int32_t>(std::clamp(loc.X, -1e9f, 1e9f)) : 0;
  messageBuffer[1] = std::isfinite(loc.Y) ? static_cast<int32_t>(std::clamp(loc.Y, -1e9f, 1e9f)) : 0;
  // The text gets the words after the position, four bytes to each; a longer text is cut off
  // there.
  SteamDataConversion::StringToIntArray(message, messageBuffer, 2, MESSAGE_DETAILS - 2);
  // The buffer is copied during this call, so the next message may refill it even if this write
  // has to wait.
  GetLeaderboard("MSG_" + GetLeaderboardAreaName(), LEADER_STATE_FINDING_MSG_FOR_WRITE);
}

void SteamServiceMgr::UploadIvrenhold(const Player& p, int idx) {
  SteamServiceProgram& g = Program();
  if (!g.service || idx < 0 || idx >= Player::TOTAL_IVRENHOLDS) return;
  const int creed = p.ivrenholdCreed[static_cast<size_t>(idx)];
  auto& ivrenholdBuffer = g.ivrenholdBuffer;
  ivrenholdBuffer.fill(0);
  ivrenholdBuffer[IVRENHOLD_IDX] = idx;
  ivrenholdBuffer[IVRENHOLD_CREED] = creed;
  ivrenholdBuffer[IVRENHOLD_PLAYER_LEVEL] = p.stats.level;
  // A creed outside the table would index past it, so its devotion is sent as 0.
  ivrenholdBuffer[IVRENHOLD_DEVOTION] =
      creed >= 0 && creed < static_cast<int>(p.creedLevel.size()) ? p.creedLevel[static_cast<size_t>(creed)] : 0;
  const Character* ch = CharMgr::GetPlayerCharacter(&p);
  // Without a character an empty text is packed, which fills the words with -2^31 and unpacks to
  // nothing.
  SteamDataConversion::StringToIntArray(ch ? ch->equipment.SerializeToString() : std::string(), ivrenholdBuffer,
                                        IVRENHOLD_DATA_HEADER, EQUIP_LEN);
  GetLeaderboard("IVRENHOLD", LEADER_STATE_FINDING_IVRENHOLD_FOR_WRITE);
}

void SteamServiceMgr::AwardAchievement(const std::string& achievement) {
  online::OnlineService* service = Service();
  // Nothing is stored when the service does not accept the achievement.
  if (!service || !service->SetAchievement(achievement)) return;
  service->StoreStats([](bool ok) {
    if (ok) Log("Commit success.");
  });
}

bool SteamServiceMgr::GetHasAchievement(const std::string& achievement) {
  online::OnlineService* service = Service();
  bool held = false;
  // Being offline, an unknown achievement and one not yet held all give false.
  return service && service->GetAchievement(achievement, held) && held;
}

void SteamServiceMgr::ResetAchievements() {
  if (online::OnlineService* service = Service()) service->ResetAllStats(true, nullptr);
}

void SteamServiceMgr::IncrementStat(const std::string& stat, int value) {
  online::OnlineService* service = Service();
  if (!service) return;
  int32_t v = 0;
  // The new value is built from the current one, so a stat that cannot be read is left alone
  // instead of being started from 0.
  if (!service->GetStat(stat, v)) {
    GameConsole::WriteLine("Stat not found: " + stat.substr(0, 64));
    return;
  }
  service->SetStat(stat, Saturate::Add(v, value));
  service->StoreStats([](bool ok) {
    if (ok) Log("Commit success.");
  });
}

void SteamServiceMgr::RequestGlobalStats() { RequestGlobalStats(Program()); }

void SteamServiceMgr::RequestGlobalStats(SteamServiceProgram& g) {
  online::OnlineService* service = g.service.get();
  if (!service) return;
  service->RequestGlobalStats([](const online::OnlineService::StatsResult& r) {
    // On failure Stats keeps the totals it already has.
    if (r.ok) Stats::OnGlobalStatsReceived();
  });
}

bool SteamServiceMgr::GetGlobalStat(const std::string& stat, int64_t& value) {
  online::OnlineService* service = Service();
  return service && service->GetGlobalStat(stat, value);
}

// Returns false once cancellation is asked for, which tells the loop to leave. It sleeps in short
// steps so that Shutdown's join does not have to wait out the whole pause.
bool SteamServiceMgr::Wait(SteamServiceProgram& g, int tenths) {
  if (const int frames = g.refreshWaitFrames; frames > 0) {
    // Pauses can be counted in pumped frames instead of time: refreshWaitFrames is the length of a
    // pause of 100 tenths, so 50 tenths take half of it.
    const int64_t until = g.pumpedFrames + int64_t{frames} * tenths / 100;
    while (g.pumpedFrames < until && !g.needsCancel) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } else {
    // A pause of 100 tenths is a hundred sleeps of a tenth of a second, ten seconds in all.
    for (int k = 0; k < tenths; ++k) {
      if (g.needsCancel) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  while (g.stalled && !g.needsCancel) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return !g.needsCancel;
}

void SteamServiceMgr::RefreshLoop(SteamServiceProgram* part) {
  // The refresh thread: it touches the service of the part it was started
  // on only, never the World (the main thread's alone), the loaded content
  // nor the current part. The area it reads is the one the main thread
  // published there.
  SteamServiceProgram& g = *part;
  // Its own generator: the game's shared one belongs to the main thread.
  std::mt19937 gen{std::random_device{}()};
  // Copies the name under the lock and adds the shard outside it, so each request draws its shard
  // anew.
  auto area = [&g, &gen] {
    std::string published;
    {
      std::lock_guard<std::mutex> hold(g.areaLock);
      published = g.mainArea;
    }
    return WithShard(g, published, gen);
  };
  Log(g, "Beginning threaded refresh.");
  while (!g.needsCancel) {
    Log(g, "Top of threaded refresh.");
    // While the game is not playing the request is skipped but the pause is kept. The pauses also
    // give each read time to finish, as a read asked for while another request is under way is
    // dropped.
    if (g.playing) Ask(g, "SEQ_" + area(), LEADER_STATE_FINDING_SEQ_FOR_READ);
    if (!Wait(g, 100)) return;
    if (g.playing) Ask(g, "MSG_" + area(), LEADER_STATE_FINDING_MSG_FOR_READ);
    if (!Wait(g, 100)) return;
    if (g.playing) RequestGlobalStats(g);
    if (!Wait(g, 100)) return;
    if (g.playing) Ask(g, "IVRENHOLD", LEADER_STATE_FINDING_IVRENHOLD_FOR_READ);
    if (!Wait(g, 100)) return;
    // One round is made for each area; the thread then idles until EnterArea raises the flag or it
    // is cancelled.
    g.newArea = false;
    while (!g.newArea && !g.needsCancel) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}
