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
  bool operator==(const WorldEvent&) const = default;
};

struct WorldMessage {
  static constexpr float FRAME_MAX = 5.0f;
  std::vector<std::u16string> lines;
  float frame = FRAME_MAX;
  bool operator==(const WorldMessage&) const = default;
};

// Map sequences an event turns on (or, with undo, off), looked up by name
// on first use.
struct EventSequence {
  std::vector<std::string> names;
  Vector2 loc{};
  bool undo = false;
  int sequenceIdx = -1;
  bool operator==(const EventSequence&) const = default;
};

struct WorldEventsMgrState;

class WorldEventsMgr {
 public:
  static constexpr const char* EVENT_DEATH_HILL = "death_hill";
  static constexpr const char* EVENT_CANDLE_TREE = "candle_tree";
  static constexpr const char* BODIES_PIT_1 = "bodiespit1";
  static constexpr const char* BODIES_PIT_2 = "bodiespit2";
  static constexpr float EVENT_WINDOW = 3600.0f;
  static constexpr int WRAP_WIDTH = 100;

  // The running program's events and messages (kept across games).
  static WorldEventsMgrState& State();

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

// The world events: both closed, no messages and candle mode off when the
// program starts.
struct WorldEventsMgrState {
  std::map<std::string, WorldEvent> events = {
      {WorldEventsMgr::EVENT_DEATH_HILL, WorldEvent{WorldEventsMgr::EVENT_DEATH_HILL, WorldEvent::STATE_INACTIVE,
                                                    WorldEventsMgr::EVENT_WINDOW, WorldEventsMgr::EVENT_WINDOW}},
      {WorldEventsMgr::EVENT_CANDLE_TREE, WorldEvent{WorldEventsMgr::EVENT_CANDLE_TREE, WorldEvent::STATE_INACTIVE,
                                                     WorldEventsMgr::EVENT_WINDOW, WorldEventsMgr::EVENT_WINDOW}}};
  std::vector<WorldMessage> worldMessage;
  std::array<EventSequence, 3> eventSequence = {
      EventSequence{{WorldEventsMgr::BODIES_PIT_1}, {}, false, -1},
      EventSequence{{WorldEventsMgr::BODIES_PIT_2}, {}, false, -1},
      EventSequence{{WorldEventsMgr::BODIES_PIT_2, WorldEventsMgr::BODIES_PIT_1}, {}, true, -1}};
  // Progress of the world's candle count toward its threshold (0..1).
  float candleVal = 0;
  // The candle-tree event is on.
  bool candleMode = false;
  bool operator==(const WorldEventsMgrState&) const = default;
};
