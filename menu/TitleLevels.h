#pragma once
// The start screen, main menu, quitting, the pause menu, ending play and the release notes.
#include "menu/MenuLevel.h"

class PressStart : public MenuLevel {
 public:
  PressStart();
};

class Main : public MenuLevel {
 public:
  Main();
};

class QuitYouSure : public MenuLevel {
 public:
  QuitYouSure();
};

class Pause : public MenuLevel {
 public:
  Pause();
};

class EndGameYouSure : public MenuLevel {
 public:
  EndGameYouSure();
};

class MenuNotes : public MenuLevel {
 public:
  MenuNotes();
};
