#pragma once
// Fallen bodies: each death replay read from the boards also lays a body in
// the dead player's outfit on one of the map's prepared body spots
// ("deadprop" records) near the view. Bodies wait in a queue, take a spot
// and one of 8 draw slots, stay 23.5 s (longer while watched) and fade.
#include <array>
#include <memory>
#include <string>

#include "platform/math/Vector.h"

class Character;
struct Seg;

struct PropChar {
  static constexpr float FRAME_TOTAL = 23.5f;
  int ID = 0;
  Vector2 loc{};
  int face = 0;
  // Animation of the "deadprop" definition.
  int anim = 0;
  // Life in seconds.
  float frame = 0;
  // Draw slot, -1 none.
  int pcdIdx = -1;
  // Author of the body shown.
  std::string name;
  // The spot's animation name.
  std::string animName;
  bool operator==(const PropChar&) const = default;
};

struct PropCharDataQueueItem {
  Vector2 loc{};
  std::string author, equipment;
  bool operator==(const PropCharDataQueueItem&) const = default;
};

struct PropCharDraw {
  int ID = 0;
  // Spot shown, -1 free.
  int pcIdx = -1;
  // The body drawn, made on first use; compares by identity.
  std::unique_ptr<Character> character;

  PropCharDraw();
  ~PropCharDraw();
  bool operator==(const PropCharDraw&) const = default;
};

struct PropCharMgrState;

class PropCharMgr {
 public:
  static constexpr int TOTAL_PROP_CHARS = 64;
  static constexpr int TOTAL_PROP_CHAR_DRAWS = 8;
  static constexpr int TOTAL_PROP_CHAR_DATA_QUEUE_ITEMS = 32;
  // No two bodies of one author this near (squared units).
  static constexpr float SAME_AUTHOR_DIST_SQ = 100000;
  // A spot this far off the screen's edges (px) still counts as on screen.
  static constexpr float SCREEN_MARGIN = 100;

  // The running program's spots, bodies and queue (kept across games; the
  // spots and bodies go with each spawn pass, Reset).
  static PropCharMgrState& State();

  // No spots and no bodies (before a spawn pass); the queue stays.
  static void Reset();
  // A spot at a "deadprop" record: its animation is the record's text after
  // "deadprop " (or its script), up to a carriage return; beyond 64 spots,
  // ignored.
  static void AddPropChar(const Seg& seg);
  // Queues a body at the front; dropped when the queue is full.
  static void SetPropChar(const std::string& author, Vector2 loc, const std::string& equipment);
  // Places at most one queued body, then ages the bodies shown.
  static void Update(float frameTime);
  // Draws the bodies on screen (the character pass).
  static void Draw();
  // The spot's point is within the margin of the screen.
  static bool OnScreen(Vector2 loc);

 private:
  static void Release(PropChar& pc);
};

// The fallen bodies: no spots, every draw slot free and an empty queue when
// the program starts.
struct PropCharMgrState {
  std::array<PropChar, PropCharMgr::TOTAL_PROP_CHARS> propChar{};
  int totalPropChars = 0;
  std::array<PropCharDraw, PropCharMgr::TOTAL_PROP_CHAR_DRAWS> propCharDraw{};
  std::array<PropCharDataQueueItem, PropCharMgr::TOTAL_PROP_CHAR_DATA_QUEUE_ITEMS> propCharDataQueueItem{};
  int totalPropCharDataQueueItems = 0;

  PropCharMgrState() {
    for (size_t i = 0; i < propChar.size(); ++i) propChar[i].ID = static_cast<int>(i);
    for (size_t i = 0; i < propCharDraw.size(); ++i) propCharDraw[i].ID = static_cast<int>(i);
  }
  bool operator==(const PropCharMgrState&) const = default;
};
