#pragma once
// The online service: identity, stats, achievements and all leaderboard
// traffic, over the platform's online store (an SQLite file by default, a
// Redis server with online=redis://HOST:PORT, none with online=off).
//
// Only one board request is in flight at a time; its progress is the state
// below. Requests complete in the frame's pump (Update), on the main thread.
// A background refresh thread asks for the boards of the main player's area.
// With the service off, every call here does nothing.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/math/Math.h"
#include "platform/online/OnlineService.h"

class Player;
struct SteamServiceProgram;
struct SteamServiceMgrState;

class SteamServiceMgr {
 public:
  // Board states: idle, then per kind (SEQ 1..4, MSG 5..8, BOSS 9..12,
  // IVRENHOLD 13..16) finding for a write, writing, finding for a read,
  // reading.
  static constexpr int LEADER_STATE_NONE = 0;
  static constexpr int LEADER_STATE_FINDING_SEQ_FOR_WRITE = 1;
  static constexpr int LEADER_STATE_WRITING_SEQ = 2;
  static constexpr int LEADER_STATE_FINDING_SEQ_FOR_READ = 3;
  static constexpr int LEADER_STATE_READING_SEQ = 4;
  static constexpr int LEADER_STATE_FINDING_MSG_FOR_WRITE = 5;
  static constexpr int LEADER_STATE_WRITING_MSG = 6;
  static constexpr int LEADER_STATE_FINDING_MSG_FOR_READ = 7;
  static constexpr int LEADER_STATE_READING_MSG = 8;
  static constexpr int LEADER_STATE_FINDING_BOSS_FOR_WRITE = 9;
  static constexpr int LEADER_STATE_WRITING_BOSS = 10;
  static constexpr int LEADER_STATE_FINDING_BOSS_FOR_READ = 11;
  static constexpr int LEADER_STATE_READING_BOSS = 12;
  static constexpr int LEADER_STATE_FINDING_IVRENHOLD_FOR_WRITE = 13;
  static constexpr int LEADER_STATE_WRITING_IVRENHOLD = 14;
  static constexpr int LEADER_STATE_FINDING_IVRENHOLD_FOR_READ = 15;
  static constexpr int LEADER_STATE_READING_IVRENHOLD = 16;
  // Board kinds (state - 1) / 4.
  static constexpr int KIND_SEQ = 0, KIND_MSG = 1, KIND_BOSS = 2, KIND_IVRENHOLD = 3, TOTAL_KINDS = 4;

  // Frames a request may stay unanswered before the state is freed again.
  static constexpr int TIMEOUT_TICKS = 1000;
  // Detail layouts.
  static constexpr int SEQUENCE_DETAILS = 51;
  static constexpr int MESSAGE_DETAILS = 27;
  static constexpr int IVRENHOLD_DETAILS = 12;
  static constexpr int TOTAL_BOSS_FLAGS = 46;
  static constexpr int IVRENHOLD_IDX = 0;
  static constexpr int IVRENHOLD_CREED = 1;
  static constexpr int IVRENHOLD_PLAYER_LEVEL = 2;
  static constexpr int IVRENHOLD_DEVOTION = 3;
  static constexpr int IVRENHOLD_DATA_HEADER = 4;
  static constexpr int EQUIP_LEN = 8;
  static constexpr int BOSS_BUFFER_LEN = 4;
  static constexpr int BOSS_WINS = 0, BOSS_LOSSES = 1, BOSS_LEVEL_FOUGHT = 2, BOSS_TIME_FOUGHT = 3;
  // A shrine visitor comes only to a shrine this near the view (the sum of
  // the axis distances).
  static constexpr float IVRENHOLD_VISIT_RANGE = 1000.0f;

  // The running program's side of the service (its store, its request
  // state, its refresh thread and what that thread shares with the pump).
  static SteamServiceProgram& Program();
  // The shrine visitors already used (kept across games).
  static SteamServiceMgrState& State();

  // Program start: reads online= and profile= from the configuration and
  // opens the store; off or failing, the game runs offline.
  static void Init();
  // Starts the service on `store` as `identity` (Init's second half; tests
  // give a memory store and may leave the refresh thread out).
  static void Start(std::unique_ptr<online::OnlineStore> store, const online::Identity& identity,
                    bool refreshThread = true);
  static void Update();  // the per-frame pump
  // Closes the service: the refresh thread stops, a read in flight is given
  // up, and the board writes already asked for (a death's replay, a bottle,
  // a shrine claim just before the quit) are finished, the store's answers
  // pumped here, and the unsent stats are stored (a stats write the store
  // took earlier and left unfinished is finished with them), all within
  // Program().closeWaitMilliseconds (a line names what was given up); a
  // store call still under way then is given up within a wait slice.
  // The main player entered `zone`: the zone is published for the refresh
  // thread before newArea is set, so the thread that sees the flag reads
  // the new zone's boards (not those of the zone the last frame published).
  static void EnterArea(int zone);
  static void Shutdown();
  static void Close() { Shutdown(); }
  // "Online (SQLite)", "Online (Redis)" or "Offline".
  static std::string VersionText();

  // Asks for board `name` in board state `state` (a finding state). A read
  // is dropped while another request is in flight; a write is kept, one per
  // board kind (the newest), and sent when the service is free. A write
  // takes its kind's buffer as it is now.
  static void GetLeaderboard(const std::string& name, int state);
  // Leaves player p's message at loc as a bottle and, with writeToServer,
  // uploads it to the area's message board.
  static void AddMessageToWrite(Player* p, Vector2 loc, const std::string& message, const std::string& recipient,
                                bool writeToServer);
  // Player p's shrine idx on the shrine board: its index, creed, the
  // player's level and devotion to that creed, and the outfit of p's
  // character, written when the service is free (the shrine claim calls
  // it).
  static void UploadIvrenhold(const Player& p, int idx);
  // "SEQ_"/"MSG_" boards' area part: the area of the main player's zone (an
  // area marker's flag) in upper-case English, "_" and a shard digit 0 or 1
  // drawn from `gen`.
  static std::string GetLeaderboardAreaName();
  static std::string GetLeaderboardAreaName(int zone, std::mt19937& gen);

  static void AwardAchievement(const std::string& achievement);
  static bool GetHasAchievement(const std::string& achievement);
  static void ResetAchievements();
  // Adds to a user statistic ("DEATHS", boss wins and losses).
  static void IncrementStat(const std::string& stat, int value);
  static void RequestGlobalStats();
  // The total of `stat` over all players (false when unknown).
  static bool GetGlobalStat(const std::string& stat, int64_t& value);

  // The player's persona name on the online service; empty offline.
  static std::string GetPersonaName();

  // A downloaded board entry of state `state` (the reading state), with its
  // details as they came. Exposed for the tests and the fuzz target.
  static void ProcessDownloadedEntries(int state, const online::Download& d);
  // The shrine visitor: true when the entry was used.
  static bool ProcessIvrenholdDownload(uint64_t user, const std::array<int32_t, IVRENHOLD_DETAILS>& details);
  // The upload score: minutes since 2020-01-01 UTC (monotone in 32 bits).
  static int32_t UploadScore();
  // Tests: the service itself (null while offline).
  static online::OnlineService* Service();
  // Tests: a draw in 0..n-1 from the main thread's generator.
  static void SeedForTests(uint32_t seed);

 private:
  // What the refresh thread runs takes the part it was started on: it never
  // asks for the current one, which the main thread may change under it.
  static void Ask(SteamServiceProgram& g, const std::string& board, int state);
  static void Begin(SteamServiceProgram& g, const std::string& name, int state, std::vector<int32_t> details);
  static void RequestGlobalStats(SteamServiceProgram& g);
  // The area part of zone's boards without the shard: reads the loaded
  // content (the area names), so the main thread's only.
  static std::string AreaBoardName(int zone);
  // `area` with "_" and its shard digit (drawn from `gen` unless fixed).
  static std::string WithShard(const SteamServiceProgram& g, const std::string& area, std::mt19937& gen);
  // What the refresh thread may read of the game, published by the main
  // thread: as atomics, and the area of the main zone (PublishArea) under
  // its lock, all before `playing`.
  static void PublishForRefresh();
  static void PublishArea(SteamServiceProgram& g, int zone);
  // Starts the oldest kind's waiting write when the service is idle; false
  // when none waits.
  static bool BeginPendingWrite();
  static void FinishWrites(std::chrono::steady_clock::time_point deadline);
  static void RefreshLoop(SteamServiceProgram* g);
  static bool Wait(SteamServiceProgram& g, int tenthsOfSecond);
  static void Log(const std::string& line);
  static void Log(const SteamServiceProgram& g, const std::string& line);
};

// The online service as the running program holds it (base/StateKinds.h):
// kept across new games and loads, and never part of the World. The
// service's refresh thread touches the game only through the part it was
// started on (the World is the main thread's alone); the members it reads or
// writes are atomics, or guarded as their comments say. The world floor's
// part closes the service (Shutdown) before it goes; going, this stops the
// refresh thread in any case.
struct SteamServiceProgram {
  SteamServiceProgram() = default;
  SteamServiceProgram(const SteamServiceProgram&) = delete;
  SteamServiceProgram& operator=(const SteamServiceProgram&) = delete;
  ~SteamServiceProgram();

  // The service itself, null while offline; its store, asked how its calls
  // are going (it is thread-safe); and the condition last named in the log.
  std::unique_ptr<online::OnlineService> service;
  online::OnlineStore* storeView = nullptr;
  online::StoreCondition namedCondition = online::StoreCondition::Fine;
  std::thread refreshThread;

  bool steamInitialized = false;
  std::string name;
  uint64_t steamID = 0;
  // Progress lines go to the console.
  bool verbose = false;
  // Tests: the board shard every area name takes (0 or 1); -1 draws one.
  int fixedShard = -1;
  // Tests: each of the board refresh's 10 s waits lasts this many frames of
  // play (counted by the pump) instead, so that where a scripted player
  // stands when a board is read does not hang on the machine's speed or on
  // how long loading took; 0 waits on the clock.
  std::atomic<int> refreshWaitFrames{0};
  // The profile chosen by --profile (before Init); empty: the
  // configuration's, else "player".
  std::string profileOverride;
  // Closing waits this long at most for the store to take the board writes
  // already asked for (tests shorten it).
  int closeWaitMilliseconds = 10000;

  // Set when the main player enters another zone; the board refresh reads
  // the new zone's boards and clears it. Set it through EnterArea.
  std::atomic<bool> newArea{false};
  std::atomic<bool> needsCancel{false};
  std::atomic<bool> stalled{false};
  // The request state; set from idle only by one atomic compare-and-swap.
  std::atomic<int> leaderState{SteamServiceMgr::LEADER_STATE_NONE};
  // Bumped whenever a request is given up (time-out) or the service stops: a
  // completion of an older request is ignored.
  std::atomic<uint64_t> requestSerial{0};
  // Frames the request in flight has waited (the pump's).
  int busyTicks = 0;
  // The main thread's draws (shards, download starts, visitor sides); the
  // refresh thread draws from a generator of its own.
  std::mt19937 mainGen{0x5eed};

  // The newest write asked for while the service was busy, one per kind.
  struct PendingWrite {
    std::string board;
    int state = 0;
    std::vector<int32_t> details;
  };
  std::array<std::optional<PendingWrite>, SteamServiceMgr::TOTAL_KINDS> pending;
  // The board of the last write started (writes start on the main thread
  // only).
  std::string writeBoard;

  // What the refresh thread reads of the game: published by the main thread
  // each frame.
  std::atomic<bool> playing{false};
  std::atomic<int> mainZone{-1};
  // The main zone's area as its boards name it, published with the zone
  // (and before `playing`): the names are loaded content, which the refresh
  // thread never reads. Under areaLock.
  std::mutex areaLock;
  std::string mainArea;
  // The zone mainArea was made for while playing (main thread only).
  std::optional<int> areaZone;
  // Frames of play pumped (the refresh's waits in frames).
  std::atomic<int64_t> pumpedFrames{0};

  // The boss flags shared with the service's refresh thread: a win and a
  // loss byte for each of 23 bosses. Gameplay fills it only under
  // flagsBufferLock taken with a 1 s time-out, and skips the copy when the
  // lock is not had by then.
  std::array<uint8_t, SteamServiceMgr::TOTAL_BOSS_FLAGS> flagsBuffer{};
  std::timed_mutex flagsBufferLock;
  // The outgoing detail buffers the game fills before asking for a write.
  std::array<int32_t, SteamServiceMgr::SEQUENCE_DETAILS> sequenceBuffer{};
  std::array<int32_t, SteamServiceMgr::MESSAGE_DETAILS> messageBuffer{};
  std::array<int32_t, SteamServiceMgr::IVRENHOLD_DETAILS> ivrenholdBuffer{};
};

// The shrine visitors used this run: none when the program starts. Only
// the main thread touches it (the store's answers complete in the pump).
struct SteamServiceMgrState {
  // Shrine-board entries already used: user id, "_", shrine index.
  std::vector<std::string> ivrenSeen;
  bool operator==(const SteamServiceMgrState&) const = default;
};
