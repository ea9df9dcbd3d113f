#pragma once
// The pickers of character creation, children of the creation level.
#include <vector>

#include "hud/Text.h"
#include "menu/MenuLevel.h"

class SelectClass : public MenuLevel {
 public:
  SelectClass();
};

class SelectSkin : public MenuLevel {
 public:
  SelectSkin();
};

class SelectHair : public MenuLevel {
 public:
  SelectHair();
};

class SelectHairColor : public MenuLevel {
 public:
  SelectHairColor();
};

class SelectEyeColor : public MenuLevel {
 public:
  SelectEyeColor();
};

class SelectSkinClass : public MenuLevel {
 public:
  SelectSkinClass();
};

class SelectName : public MenuLevel {
 public:
  SelectName();
};

class SelectBeard : public MenuLevel {
 public:
  SelectBeard();
};

class SelectBeardColor : public MenuLevel {
 public:
  SelectBeardColor();
};

class SelectSupplies : public MenuLevel {
 public:
  SelectSupplies();
};

class SelectChallenge : public MenuLevel {
 public:
  SelectChallenge();
  // Lists every challenge of every category (empty until the challenge
  // picker is built).
  void Init(Player*) {}
  // The summary lines the creation level draws in its challenges box
  // (cleared when creation starts over).
  std::vector<TextBuilder> summary;
};
