#pragma once
// The name screen and the two confirmations of character creation.
#include "menu/MenuLevel.h"

class NameCharacter : public MenuLevel {
 public:
  NameCharacter();
};

class VentureForth : public MenuLevel {
 public:
  VentureForth();
};

class CancelCreate : public MenuLevel {
 public:
  CancelCreate();
};
