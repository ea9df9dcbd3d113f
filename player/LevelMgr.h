#pragma once
// The currency needed per level: going from level L to L + 1 costs
// veskToLevel[L]. Levels read from saves can be anything, so lookups go
// through GetVeskToLevel, which clamps the level to the table.
#include <array>
#include <cstdint>

struct LevelMgrState;

class LevelMgr {
 public:
  static constexpr int MAX_LEVEL = 550;
  static constexpr int START_VESK_TO_LEVEL = 500;
  // The table Init builds.
  static LevelMgrState& State();

  // Builds the table: entry 0 is 0, entry 1 is 500, entry n = entry n-1 +
  // 5n + 21; then entries 1.. are cut down to a multiple of 20.
  static void Init();
  // veskToLevel[level] with the level clamped to 0..MAX_LEVEL - 1.
  static int64_t GetVeskToLevel(int level);
  // What going from `level` to `nextLevel` costs: the entries level ..
  // nextLevel - 1 (levels past the table cost its last entry); 0 when
  // nextLevel <= level.
  static int GetLevelVeskDifference(int level, int nextLevel);
  // The highest level, from `level` up to `target` and never past the last
  // level a character can reach (MAX_LEVEL - 1), whose cost from `level`
  // `vesk` covers; `level` itself when not even one more is covered.
  static int GetReachableLevel(int level, int target, int64_t vesk);
};

struct LevelMgrState {
  std::array<int64_t, LevelMgr::MAX_LEVEL> veskToLevel{};
  bool operator==(const LevelMgrState&) const = default;
};
