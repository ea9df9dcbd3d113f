#pragma once
// The bestiary: the list of monsters met and one monster's page.
#include "menu/MenuLevel.h"

class Player;

class Bestiary : public MenuLevel {
 public:
  Bestiary();
  // Prepares the list of monsters for player p before the level opens; empty
  // until the bestiary is built.
  void Init(Player* p);
};

class BestiaryBeast : public MenuLevel {
 public:
  BestiaryBeast();
};
