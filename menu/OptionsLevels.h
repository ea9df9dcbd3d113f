#pragma once
// The options pages: the hub, video with its timed trial, audio, game
// options, language, the controls page and the controller diagram. They
// edit the configuration in place and write the file when a page is left.
// The key-mapping table and its capture level are in KeyMapping.h (included
// here: the menus build every options level from this header).
#include <string>
#include <vector>

#include "menu/KeyMapping.h"
#include "menu/MenuLevel.h"
#include "menu/TitleLevels.h"

// A level opened while the pause menu is not up (an options level still to
// come): Cancel goes back to `backTo`.
struct AcceptVideoState;

class OptionsPlaceholder : public MenuLevel {
 public:
  explicit OptionsPlaceholder(int backTo = -1) : backTo(backTo) {}
  void Cancel(Player* p, int idx) override;
  int backTo;
};

// The level "back" leads to from the pages the pause menu opens: the pause
// menu in play, else `otherwise`.
int OptionsBackLevel(int otherwise);

class Options : public TextMenuLevel {
 public:
  static constexpr int ENTRY_VIDEO = 0;
  static constexpr int ENTRY_AUDIO = 1;
  static constexpr int ENTRY_GAME = 2;
  static constexpr int ENTRY_BACK = 3;

  Options();
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;

 protected:
  void BuildTexts() override;
};

class VideoOptions : public TextMenuLevel {
 public:
  static constexpr int ENTRY_RESOLUTION = 0;
  static constexpr int ENTRY_WINDOW_MODE = 1;
  static constexpr int ENTRY_APPLY = 2;
  static constexpr int ENTRY_BACK = 3;
  // The smallest width offered while the display has a mode this wide.
  static constexpr int MIN_WIDTH = 1280;

  struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
  };

  VideoOptions();
  // Takes the display modes and the configured size and window mode; the
  // configured size is listed (and chosen) even when the display lacks it.
  void Init(Player* p);
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;

  // The display's modes at least MIN_WIDTH wide, in the adapter's order;
  // all of them when none is that wide.
  static std::vector<Size> GetResolutions();

  std::vector<Size> displayModes;

 protected:
  void BuildTexts() override;
};

// The trial of a new video mode: applied at once, kept only when accepted
// within 15 s of real time (slow motion does not stretch it); otherwise the
// configured mode comes back.
class AcceptVideo : public TextMenuLevel {
 public:
  static constexpr int ENTRY_KEEP = 0;
  static constexpr int ENTRY_REVERT = 1;
  static constexpr float TIME_OUT = 15.0f;

  AcceptVideo();
  void Init(Player* p, int width, int height, int mode);
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

  // The hook the shell installs (the running program's).
  static AcceptVideoState& State();

  int width = 0, height = 0, fullscreen = 0;
  // Seconds of real time left.
  float timeOut = 0;

 protected:
  void BuildTexts() override;

 private:
  void Revert(Player* p);
};

class TolvDemoChars : public OptionsPlaceholder {
 public:
  TolvDemoChars();
};

class AudioOptions : public TextMenuLevel {
 public:
  static constexpr int ENTRY_SFX = 0;
  static constexpr int ENTRY_BGM = 1;
  static constexpr int ENTRY_BACK = 2;

  AudioOptions();
  void Init(Player* p);
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;

 protected:
  void BuildTexts() override;
};

class LanguageOptions : public TextMenuLevel {
 public:
  static constexpr int LANGUAGES = 6;
  static constexpr int ENTRY_BACK = LANGUAGES;

  LanguageOptions();
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  // The languages whose entries are locked (no text of theirs yet).
  static bool Locked(int language) { return language == 1 || language == 4 || language == 5; }

 protected:
  void BuildTexts() override;
};

class ChangeLanguage : public TextMenuLevel {
 public:
  static constexpr int ENTRY_YES = 0;
  static constexpr int ENTRY_NO = 1;
  static constexpr int INFO_WRAP = 50;

  ChangeLanguage();
  void Init(Player* p, int language);
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

  int language = 0;

 protected:
  void BuildTexts() override;
};

class GameOptions : public TextMenuLevel {
 public:
  static constexpr int ENTRY_LANGUAGE = 0;
  static constexpr int ENTRY_CONTROLS = 1;
  static constexpr int ENTRY_VIBRATION = 2;
  static constexpr int ENTRY_HUD_SIZE = 3;
  static constexpr int ENTRY_HUD_VIS = 4;
  static constexpr int ENTRY_BACK = 5;

  GameOptions();
  void Init(Player* p);
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;

 protected:
  void BuildTexts() override;
};

// The controller diagram of the chosen glyph style with a legend of the
// actions bound to the pad (no page opens it yet).
class ControlsOptions : public MenuLevel {
 public:
  ControlsOptions();
  void Cancel(Player* p, int idx) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;
};

class KeyControls : public TextMenuLevel {
 public:
  static constexpr int ENTRY_ICONS = 0;
  static constexpr int ENTRY_MOUSE = 1;
  static constexpr int ENTRY_REMAP = 2;
  static constexpr int ENTRY_BACK = 3;

  KeyControls();
  void Init(Player* p);
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;

 protected:
  void BuildTexts() override;
};

// Menu-drawing helpers shared by the options pages that draw themselves.
namespace options_draw {

// The whole-pixel rectangle w x h centred on the destination (the screen
// when it is empty).
Rectangle CentredBox(const Rectangle& dest, float w, float h);
// Entries 0 and 1 of `level` as buttons at the thirds of `box`'s width,
// `y` px (scaled) below its top, each in a hit box w x h: hovering selects,
// a click accepts.
void DrawButtonPair(MenuLevel& level, Player* p, int levelIdx, const Rectangle& box, float y, float w, float h,
                    float alpha, float scale);

}  // namespace options_draw

// The video mode's hook as the running program holds it: none installed.
struct AcceptVideoState {
  // Applies a video mode (width, height, window mode 0..2); the shell
  // installs it. Unset, modes are only recorded in the configuration.
  void (*applyModeHook)(int width, int height, int mode) = nullptr;
  bool operator==(const AcceptVideoState&) const = default;
};
