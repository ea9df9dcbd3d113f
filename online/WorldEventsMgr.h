#pragma once
// Timed world events driven by the world values: the mountain of the dead
// ("death_hill") and the tree of souls ("candle_tree"). Each opens for a
// window of play time, announced by world messages.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

class Player;

struct WorldEvent {
  static constexpr int STATE_INACTIVE = 0;
  static constexpr int STATE_AWAITING_RING = 1;
  static constexpr int STATE_ACTIVE = 2;
  static constexpr int STATE_AWAITING_DEACTIVATION = 3;
  std::string name;
  int state = STATE_INACTIVE;
  float activeWindow = 0;
  // At or past the window: closed.
  float activeTime = 0;
};

struct WorldMessage {
  static constexpr float FRAME_MAX = 5.0f;
  std::vector<std::u16string> lines;
  float frame = FRAME_MAX;
};

// Map sequences an event turns on (or, with undo, off), looked up by name
// on first use.
struct EventSequence {
  std::vector<std::string> names;
  Vector2 loc{};
  bool undo = false;
  int sequenceIdx = -1;
};

class WorldEventsMgr {
 public:
  static constexpr const char* EVENT_DEATH_HILL = "death_hill";
  static constexpr const char* EVENT_CANDLE_TREE = "candle_tree";
  static constexpr const char* BODIES_PIT_1 = "bodiespit1";
  static constexpr const char* BODIES_PIT_2 = "bodiespit2";
  static constexpr float EVENT_WINDOW = 3600.0f;
  static constexpr int WRAP_WIDTH = 100;

  static inline std::map<std::string, WorldEvent> events;
  static inline std::vector<WorldMessage> worldMessage;
  static inline std::array<EventSequence, 3> eventSequence;
  // Progress of the world's candle count toward its threshold (0..1).
  static inline float candleVal = 0;
  // The candle-tree event is on.
  static inline bool candleMode = false;

  // Both events closed, no messages, candle mode off.
  static void Init();
  // Opens the event's window (its time back to 0).
  static void OpenWindow(const std::string& name);
  // Queues a world message, wrapped at 100 characters.
  static void AddWorldMessage(const std::string& text);
  // One frame of realTime seconds for player p: messages, then events.
  static void Update(float realTime, Player& p);
  // The first message's lines, near the bottom left of the screen.
  static void Draw();
  // The view is at least FAR_AWAY from loc on an axis and p's camera frames
  // no arena.
  static bool FarFrom(Vector2 loc, const Player& p);
  // Turns the event sequence's map sequences on (or off with undo); false
  // when the map lacks them.
  static bool RunSequence(int idx);
};
