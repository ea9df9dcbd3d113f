#pragma once
#include <string>

#include "platform/math/Vector.h"

// Bottle messages lying in the world.
class BottleMessageMgr {
 public:
  static constexpr const char* DEMO_OWNER = "!@#D3MO!@#";
  static constexpr float MAX_FRAME = 29.0f;
  // Places a message (a tutorial bottle when the sender is DEMO_OWNER).
  static void AddMessage(const std::string& sender, const std::string& message, const std::string& message2,
                         int kind, Vector2 loc, float life);
  // Every active bottle counts as seen (a zone was entered).
  static void SetSeen();
  // Bottle `idx` (the one a player reads) stops being shown; the bottle
  // list comes with the message code.
  static void HideBottle(int) {}
  // Will draw the bottles in the scene's alpha pass (comes with the
  // message code).
  static void Draw() {}
};
