#pragma once
// The bestiary: the list of monsters met and one monster's page.
#include "menu/MenuLevel.h"

class Bestiary : public MenuLevel {
 public:
  Bestiary();
};

class BestiaryBeast : public MenuLevel {
 public:
  BestiaryBeast();
};
