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
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/math/Math.h"
#include "platform/online/OnlineService.h"

class Player;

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
  // Closing waits this long at most for the store to take the board writes
  // already asked for (tests shorten it).
  static inline int closeWaitMilliseconds = 10000;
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

  static inline bool steamInitialized = false;
  static inline std::string name;
  static inline uint64_t steamID = 0;
  // Progress lines go to the console.
  static inline bool verbose = false;
  // Tests: the board shard every area name takes (0 or 1); -1 draws one.
  static inline int fixedShard = -1;
  // Tests: each of the board refresh's 10 s waits lasts this many frames of
  // play (counted by the pump) instead, so that where a scripted player
  // stands when a board is read does not hang on the machine's speed or on
  // how long loading took; 0 waits on the clock.
  static inline std::atomic<int> refreshWaitFrames{0};
  // The profile chosen by --profile (before Init); empty: the
  // configuration's, else "player".
  static inline std::string profileOverride;

  // Set when the main player enters another zone; the board refresh reads
  // the new zone's boards and clears it. Set it through EnterArea.
  static inline std::atomic<bool> newArea{false};
  static inline std::atomic<bool> needsCancel{false};
  static inline std::atomic<bool> stalled{false};
  // The request state; set from idle only by one atomic compare-and-swap.
  static inline std::atomic<int> leaderState{LEADER_STATE_NONE};

  // The boss flags shared with the service's refresh thread: a win and a
  // loss byte for each of 23 bosses. Gameplay fills it only under
  // flagsBufferLock taken with a 1 s time-out, and skips the copy when the
  // lock is not had by then.
  static inline std::array<uint8_t, TOTAL_BOSS_FLAGS> flagsBuffer{};
  static inline std::timed_mutex flagsBufferLock;
  // The outgoing detail buffers the game fills before asking for a write.
  static inline std::array<int32_t, SEQUENCE_DETAILS> sequenceBuffer{};
  static inline std::array<int32_t, MESSAGE_DETAILS> messageBuffer{};
  static inline std::array<int32_t, IVRENHOLD_DETAILS> ivrenholdBuffer{};
  // Shrine-board entries already used: user id, "_", shrine index.
  static inline std::vector<std::string> ivrenSeen;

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
  // pumped here, and the unsent stats are stored, all within
  // closeWaitMilliseconds (a line names what was given up); a store call
  // still under way then is given up at once.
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
  static std::string GetPersonaName() { return steamInitialized ? name : std::string(); }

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
  static void Begin(const std::string& name, int state, std::vector<int32_t> details);
  // Starts the oldest kind's waiting write when the service is idle; false
  // when none waits.
  static bool BeginPendingWrite();
  static void FinishWrites(std::chrono::steady_clock::time_point deadline);
  static void RefreshLoop();
  static bool Wait(int tenthsOfSecond);
  static void Log(const std::string& line);
};
