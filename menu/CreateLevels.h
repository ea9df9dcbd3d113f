#pragma once
// The name screen and the two confirmations of character creation.
#include "menu/MenuLevel.h"
#include "platform/input/Input.h"

class NameCharacter : public MenuLevel {
 public:
  NameCharacter();
  // The shared name editor: applies the keys pressed this frame to the
  // creation level's name (also used by the name picker); true when Enter
  // returned to the creation screen. Empty until the name screen is built.
  static bool UpdateName(Player* p, const KeyboardState& keys, const KeyboardState& last, bool focused,
                         bool nameScreen) {
    (void)p, (void)keys, (void)last, (void)focused, (void)nameScreen;
    return false;
  }
};

class VentureForth : public MenuLevel {
 public:
  VentureForth();
};

class CancelCreate : public MenuLevel {
 public:
  CancelCreate();
};
