#pragma once
// Bottle messages lying in the world: the player's own, those of other
// players read from the area's message boards, and tutorial bottles.
//
// Twenty slots; the list is guarded by a try-lock (every caller is on the
// main thread, so it never waits in practice). A bottle lives MAX_FRAME
// seconds once seen (its own bottle fades a second after it is first seen);
// tutorial bottles age whether seen or not.
#include <array>
#include <mutex>
#include <string>

#include "base/SheetHandle.h"
#include "platform/math/Vector.h"

class Character;

struct BottleMessage {
  std::string sender, recipient, message;
  int votes = 0;
  Vector2 loc{};
  bool seen = false;
  bool active = false;
  // Life in seconds.
  float frame = 0;
  bool demoBottle = false;
  bool operator==(const BottleMessage&) const = default;
};

struct BottleMessageMgrState;
struct BottleMessageMgrContent;

class BottleMessageMgr {
 public:
  static constexpr const char* DEMO_OWNER = "!@#D3MO!@#";
  static constexpr float MAX_FRAME = 29.0f;
  static constexpr int TOTAL_BOTTLE_MESSAGES = 20;
  static constexpr int MAX_CHARS = 100;
  // Cells of the consumable sheet.
  static constexpr int BOTTLE_IDX = 30;
  static constexpr int BOTTLE_GREEN_IDX = 35;
  // Reach of a reader: above, below and to the side of a bottle.
  static constexpr float REACH_ABOVE = 64, REACH_BELOW = 32, REACH_SIDE = 100;

  // The bottles of the running program (kept across games).
  static BottleMessageMgrState& State();
  // The current content's: the sheet the bottles are drawn from.
  static BottleMessageMgrContent& Content();

  // Places a message (a tutorial bottle when the owner is DEMO_OWNER);
  // ignored when an active bottle lies at exactly `loc` or all 20 are in
  // use. Returns the slot, -1 when dropped.
  static int AddMessage(const std::string& owner, Vector2 loc, const std::string& message, const std::string& recipient,
                        int votes, float life);
  // Ages the bottles (the game's own update, online or not).
  static void UpdateMessages(float frameTime);
  // Every active bottle counts as seen (a zone was entered).
  static void SetSeen();
  // The first active bottle `c` can read, -1 none.
  static int GetBottle(const Character& c);
  // The bottle being read is taken up: it is no longer shown or read.
  static void HideBottle(int idx);
  // The bottle at idx when it is active, else null.
  static const BottleMessage* Get(int idx);
  // Draws the bottles on screen (the scene's messages pass); drawing marks
  // a bottle seen.
  static void Draw();

 private:
  // Holds nothing between calls: the program's, not the world's.
  static inline std::timed_mutex lock;
};

// The bottles lying in the world: none when the program starts; a new game
// or a load keeps them.
struct BottleMessageMgrState {
  std::array<BottleMessage, BottleMessageMgr::TOTAL_BOTTLE_MESSAGES> bottleMessage{};
  // One past the highest slot in use.
  int totalBottleMessages = 0;
  bool operator==(const BottleMessageMgrState&) const = default;
};

// The bottles' part of the loaded content: their sheet, looked up on first
// use and again whenever the sheet list changes.
struct BottleMessageMgrContent {
  SheetHandle consumables{"consumables"};
  bool operator==(const BottleMessageMgrContent&) const = default;
};
