#pragma once
// The world values registry (boss results, body counts, the candle count)
// and the boss win/loss statistics.
#include <map>
#include <string>

class Map;
class Player;

struct WorldValue {
  static constexpr int FLAGS_WIN = 0;
  static constexpr int FLAGS_LOSE = 1;
  static constexpr int FLAGS_NONE = 2;
  int value = 0;
  int pValue = 0;
  std::string friendlyValue;
  int flags = FLAGS_NONE;
  int threshhold = 0;
  bool needsUpdate = false;
  bool operator==(const WorldValue&) const = default;
};

// The world values of the world: none until a new game or a load builds
// them from the map.
struct WorldValuesMgrState {
  std::map<std::string, WorldValue> worldValue;
  bool operator==(const WorldValuesMgrState&) const = default;
};

class WorldValuesMgr {
 public:
  static constexpr const char* OVERALL_BODYCOUNT = "overall_bodycount";
  static constexpr const char* HILL_BODYCOUNT = "hill_bodycount";
  static constexpr const char* HILL_BODY_THRESHOLD = "hill_body_threshold";
  static constexpr const char* CANDLE_COUNT = "candle_count";
  static constexpr const char* CANDLE_THRESHOLD = "candle_threshold";
  static constexpr const char* WIN = "_win";
  static constexpr const char* LOSS = "_loss";
  // The first bodies pit shows only while the view is at least this far
  // from it on an axis.
  static constexpr float FAR_AWAY = 1600.0f;

  // The current world's values.
  static WorldValuesMgrState& State();

  // Builds the registry: each "boss NAME" line of the entity layer's texts
  // gives NAME_win and NAME_loss, then the body counts and the candle count
  // with their thresholds.
  static void InitFromMap(const Map& map);
  static void SetValue(const std::string& name, int value);
  static void IncrementValue(const std::string& name, int by);
  static int GetValue(const std::string& name);
  // Applies the changed values (the candle count and the hill's bodies).
  static void Update(Player& p);
  // A boss bearing map flag `flag` was beaten by a player: adds 1 to the
  // user stat FLAG_WIN (upper-cased).
  static void BossWin(const std::string& flag);
  // A boss bearing map flag `flag` killed a player: FLAG_LOSS.
  static void BossLoss(const std::string& flag);
};
