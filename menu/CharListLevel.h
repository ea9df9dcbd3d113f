#pragma once
// The save-slot list and its two delete confirmations.
#include "menu/MenuLevel.h"

class CharListLevel : public MenuLevel {
 public:
  CharListLevel();
};

class DeleteCharYouSure : public MenuLevel {
 public:
  DeleteCharYouSure();
};

class ReallyDeleteCharYouSure : public MenuLevel {
 public:
  ReallyDeleteCharYouSure();
};
