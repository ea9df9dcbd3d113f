#pragma once
// The options, language and key-mapping levels. Not built yet: each returns to the level it came from on Cancel.
#include "menu/MenuLevel.h"

class Options : public MenuLevel {
 public:
  Options();
};

class VideoOptions : public MenuLevel {
 public:
  VideoOptions();
  // Reads the current settings into the entries before the level opens
  // (empty until the options are built).
  void Init(Player*) {}
};

class AcceptVideo : public MenuLevel {
 public:
  AcceptVideo();
};

class TolvDemoChars : public MenuLevel {
 public:
  TolvDemoChars();
};

class AudioOptions : public MenuLevel {
 public:
  AudioOptions();
  // Reads the current settings into the entries before the level opens
  // (empty until the options are built).
  void Init(Player*) {}
};

class LanguageOptions : public MenuLevel {
 public:
  LanguageOptions();
};

class ChangeLanguage : public MenuLevel {
 public:
  ChangeLanguage();
};

class GameOptions : public MenuLevel {
 public:
  GameOptions();
  // Reads the current settings into the entries before the level opens
  // (empty until the options are built).
  void Init(Player*) {}
};

class ControlsOptions : public MenuLevel {
 public:
  ControlsOptions();
};

class KeyMapping : public MenuLevel {
 public:
  KeyMapping();
};

class RemapKey : public MenuLevel {
 public:
  RemapKey();
};

class KeyControls : public MenuLevel {
 public:
  KeyControls();
};

class AcceptSameKeyYouSure : public MenuLevel {
 public:
  AcceptSameKeyYouSure();
};

class ResetKeysYouSure : public MenuLevel {
 public:
  ResetKeysYouSure();
};
