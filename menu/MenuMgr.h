#pragma once
// A player's front-end menus: a fixed table of 40 levels of which one is
// current, switched with a fade-out of the old level and a fade-in of the new
// one (a child level opens at once over its parent, which stays visible), and
// two special transitions that fade the screen to white and start a new game
// or load the selected save. Main thread only.
#include <array>
#include <memory>
#include <string>

#include "menu/CreateCharacter.h"
#include "menu/MenuKeys.h"
#include "menu/MenuLevel.h"

class Player;
class GraphicsDevice;

struct MenuMgrState;

class MenuMgr {
 public:
  static constexpr int TOTAL_LEVELS = 40;

  static constexpr int TRANS_NONE = 0;
  static constexpr int TRANS_OUT = 1;
  static constexpr int TRANS_IN = 2;
  static constexpr int TRANS_ALL_OUT = 3;
  static constexpr int TRANS_ALL_IN = 4;

  static constexpr int SPECIAL_NEW_GAME = 0;
  static constexpr int SPECIAL_LOAD_GAME = 1;

  static constexpr int LEVEL_PRESSSTART = 0;
  static constexpr int LEVEL_MAIN = 1;
  static constexpr int LEVEL_QUIT_YOU_SURE = 2;
  static constexpr int LEVEL_CREATE_CHARACTER = 3;
  static constexpr int LEVEL_SELECT_CLASS = 4;
  static constexpr int LEVEL_SELECT_SKIN = 5;
  static constexpr int LEVEL_SELECT_HAIR = 6;
  static constexpr int LEVEL_SELECT_HAIR_COLOR = 7;
  static constexpr int LEVEL_SELECT_EYE_COLOR = 8;
  static constexpr int LEVEL_SELECT_SKIN_CLASS = 9;
  static constexpr int LEVEL_SELECT_NAME = 10;
  static constexpr int LEVEL_VENTURE_FORTH = 11;
  static constexpr int LEVEL_CANCEL_CREATE = 12;
  static constexpr int LEVEL_SELECT_BEARD = 13;
  static constexpr int LEVEL_SELECT_BEARD_COLOR = 14;
  static constexpr int LEVEL_CHAR_LIST_LEVEL = 15;
  static constexpr int LEVEL_NAME_CHARACTER = 16;
  static constexpr int LEVEL_PAUSE = 17;
  static constexpr int LEVEL_END_GAME_YOU_SURE = 18;
  static constexpr int LEVEL_OPTIONS = 19;
  static constexpr int LEVEL_OPTIONS_VIDEO = 20;
  static constexpr int LEVEL_OPTIONS_ACCEPT_VIDEO = 21;
  static constexpr int LEVEL_TOLV_DEMO_CHARS = 22;
  static constexpr int LEVEL_MENU_NOTES = 23;
  static constexpr int LEVEL_BESTIARY = 24;
  static constexpr int LEVEL_BESTIARY_BEAST = 25;
  static constexpr int LEVEL_DELETE_CHAR_YOU_SURE = 26;
  static constexpr int LEVEL_REALLY_DELETE_CHAR_YOU_SURE = 27;
  static constexpr int LEVEL_AUDIO = 28;
  static constexpr int LEVEL_SELECT_SUPPLIES = 29;
  static constexpr int LEVEL_LANGUAGE_OPTIONS = 30;
  static constexpr int LEVEL_CHANGE_LANGUAGE = 31;
  static constexpr int LEVEL_GAME_OPTIONS = 32;
  static constexpr int LEVEL_CHALLENGE_OPTIONS = 33;
  static constexpr int LEVEL_CONTROLS = 34;
  static constexpr int LEVEL_KEY_MAPPING = 35;
  static constexpr int LEVEL_REMAP_KEY = 36;
  static constexpr int LEVEL_KEY_CONTROLS = 37;
  static constexpr int LEVEL_ACCEPT_SAME_KEY_YOU_SURE = 38;
  static constexpr int LEVEL_RESET_KEYS_YOU_SURE = 39;

  // Builds the 40 levels (Init).
  explicit MenuMgr(Player* owner = nullptr);
  ~MenuMgr();
  MenuMgr(const MenuMgr&) = delete;
  MenuMgr& operator=(const MenuMgr&) = delete;

  Player* p;
  // The levels by index (level 3 is createCharacter below).
  std::array<MenuLevel*, TOTAL_LEVELS> menuLevel{};
  int curLev = LEVEL_PRESSSTART;
  int transMode = TRANS_IN;
  float transFrame = 0;
  int transLevel = LEVEL_PRESSSTART;
  int transSpecial = SPECIAL_NEW_GAME;
  MenuKeys keys;
  // The two version lines of the title screen (built on first use).
  std::array<std::string, 2> versionStr;

  // The name typed on the name screen was accepted (the name screen sets
  // and clears it).
  bool nameConfirmed = false;
  // The creation level (level 3): the character-creation choices.
  CreateCharacter createCharacter;
  // The name screen is current and still takes typed keys, or the name
  // picker is current (its field always has focus).
  bool IsEnteringName() const {
    return (curLev == LEVEL_NAME_CHARACTER && !nameConfirmed) || curLev == LEVEL_SELECT_NAME;
  }

  // The level at index i (0..39).
  MenuLevel& Level(int i) { return *menuLevel[size_t(i)]; }
  template <class T>
  T& LevelAs(int i) {
    return static_cast<T&>(*menuLevel[size_t(i)]);
  }

  // Starts a transition to `level`; ignored unless idle.
  void DoLevelTrans(int level);
  // Starts the white fade for SPECIAL_NEW_GAME or SPECIAL_LOAD_GAME;
  // ignored unless idle.
  void DoSpecialTrans(int special);
  // Once per frame (title and menu screens, or from the inventory screen in
  // play).
  void Update(float frameTime);
  // Every level with alpha above 0 in index order, then the white fade.
  void Draw(float scale, const Rectangle& dest);
  // The version lines of the title screen.
  void DrawVersionInfo();
  // Renders the creation preview before the menu pass while level 3 or one
  // of its children is current.
  void PrepareCreateCharacter(GraphicsDevice* device);

  // Every player's menus back to level 0 (TRANS_IN, or TRANS_ALL_IN with
  // `allIn`).
  static void ResetAllToLevel0(bool allIn = false);

  // What the special transitions start (the running program's hooks).
  static MenuMgrState& State();

  // The logo's clock (s) a fade-in on the title screen waits for.
  static constexpr float LOGO_WAIT = 3.0f;

 private:
  void Init();
  // The new game or the load the white fade ends in.
  void RunSpecial();
  std::array<std::unique_ptr<MenuLevel>, TOTAL_LEVELS> owned;
};

// The menus' hooks as the running program holds them: none installed.
struct MenuMgrState {
  // What the special transitions start. The shell installs them (the menus
  // cannot reach the shell's new-game code); unset, nothing starts.
  void (*newGameHook)(Player* p) = nullptr;
  // Loads save slot `slot` for p; false when it could not.
  bool (*loadGameHook)(Player* p, int slot) = nullptr;
  bool operator==(const MenuMgrState&) const = default;
};
