#pragma once
// The options, language and key-mapping levels. Not built yet: each returns to the level it came from on Cancel.
#include "menu/MenuLevel.h"

// An options level still to come: Cancel goes back to `backTo`, or, for the
// levels opened from the pause and main menus, to the pause menu in play and
// to the main menu on the title and menu screens.
class OptionsPlaceholder : public MenuLevel {
 public:
  explicit OptionsPlaceholder(int backTo = -1) : backTo(backTo) {}
  void Cancel(Player* p, int idx) override;
  int backTo;
};

class Options : public OptionsPlaceholder {
 public:
  Options();
};

class VideoOptions : public OptionsPlaceholder {
 public:
  VideoOptions();
  // Prepares the level before the pause menu opens it (empty until the
  // options menus are built).
  void Init(Player*) {}
};

class AcceptVideo : public OptionsPlaceholder {
 public:
  AcceptVideo();
};

class TolvDemoChars : public OptionsPlaceholder {
 public:
  TolvDemoChars();
};

class AudioOptions : public OptionsPlaceholder {
 public:
  AudioOptions();
  // Prepares the level before the pause menu opens it (empty until the
  // options menus are built).
  void Init(Player*) {}
};

class LanguageOptions : public OptionsPlaceholder {
 public:
  LanguageOptions();
};

class ChangeLanguage : public OptionsPlaceholder {
 public:
  ChangeLanguage();
};

class GameOptions : public OptionsPlaceholder {
 public:
  GameOptions();
  // Prepares the level before the pause menu opens it (empty until the
  // options menus are built).
  void Init(Player*) {}
};

class ControlsOptions : public OptionsPlaceholder {
 public:
  ControlsOptions();
};

class KeyMapping : public OptionsPlaceholder {
 public:
  KeyMapping();
};

class RemapKey : public OptionsPlaceholder {
 public:
  RemapKey();
};

class KeyControls : public OptionsPlaceholder {
 public:
  KeyControls();
};

class AcceptSameKeyYouSure : public OptionsPlaceholder {
 public:
  AcceptSameKeyYouSure();
};

class ResetKeysYouSure : public OptionsPlaceholder {
 public:
  ResetKeysYouSure();
};
