#pragma once
// Rune messages: the word dictionary players compose bottle messages from.
//
// The dictionary comes with the message code; until then it is empty.
class RuneMessage {
 public:
  // Will build the dictionary from the UI string table (start-up loader,
  // after the strings).
  static void Init() {}
};
