#pragma once
// The save-slot list and its two delete confirmations.
#include "menu/MenuLevel.h"

class CharListLevel : public MenuLevel {
 public:
  CharListLevel();
  // Prepares the list for player p before the level opens (empty until the
  // save-slot screen is built).
  void Init(Player*) {}
};

class DeleteCharYouSure : public MenuLevel {
 public:
  DeleteCharYouSure();
};

class ReallyDeleteCharYouSure : public MenuLevel {
 public:
  ReallyDeleteCharYouSure();
};
