#pragma once
// The name screen and the two confirmations of character creation.
#include "menu/MenuLevel.h"
#include "platform/input/Input.h"

class NameCharacter : public MenuLevel {
 public:
  NameCharacter();
  // The shared name editor: applies the keys pressed this frame to the
  // creation level's name (also used by the name picker). Empty until the
  // name screen is built.
  static void UpdateName(Player* p, const KeyboardState& keys, const KeyboardState& lastKeys, bool focused,
                         bool onNameScreen) {
    (void)p, (void)keys, (void)lastKeys, (void)focused, (void)onNameScreen;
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
