#pragma once
// The message-writing level of a player's dialog menus: the rune words the
// player puts together before throwing a bottle. The level's screen (the
// letter wheel and the dictionary) comes with the message menus; until then
// no message is ever written, the text is empty and the level hands control
// back on Cancel.
#include <string>

#include "dialog/ServiceLevel.h"

class WriteMessage : public ServiceLevel {
 public:
  static constexpr int LEVEL = 9;

  WriteMessage() : ServiceLevel(-1, false) {}

  // The message ends with punctuation.
  bool grammaticallyCorrect = false;

  // The English text of the message being written (empty until the message
  // menus are built).
  std::string GetMessageString() const { return {}; }
};
