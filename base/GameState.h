#pragma once
// Process-wide game state that every module reads: the current state, the
// main and co-op player indices and the global timers (death, victory and
// story screens, the quit countdown, the end-of-fight flash). The shell's
// GameStateManager runs it; lower modules read it and set the few flags
// below.
#include <array>
#include <string>
#include <vector>

#include "platform/math/Math.h"

class RopeBunch;

struct GameState {
  static constexpr int GAME_STATE_MENU = 0;
  static constexpr int GAME_STATE_PLAYING = 1;
  static constexpr int GAME_STATE_MENU_INTRO = 2;
  static constexpr int GAME_STATE_LOADING = 3;
  static constexpr int GAME_STATE_CREDITS = 4;

  static constexpr int WORDS_INTRO_1 = 0;
  static constexpr int WORDS_INTRO_2 = 1;
  static constexpr int VANQUISHED_MODE_VANQUISHED = 0;
  static constexpr int VANQUISHED_MODE_EXPUNGED = 1;
  static constexpr int MAX_PLAYTHROUGHS = 7;
  static constexpr float END_GAME_MUSIC_MAX = 100.0f;
  static constexpr int TOTAL_WISPS = 32;

  static inline int gameState = GAME_STATE_LOADING;
  static inline int mainPlayerIdx = 0;
  static inline int coopPlayerIdx = -1;
  static inline bool pvpMode = false;
  static inline bool activeFocus = true;
  static inline Vector2 simulationGravity{0, 10};
  static inline bool upsideDown = false;
  static inline float flashingEndFrame = 0;
  static inline float newGameFrame = 0;
  // Detail render mode (a developer capture mode): 0 off.
  static inline int detailRenderMode = 0;
  static inline float tutorialFrameTime = 30;
  static inline float quitGameFrame = 0;
  static inline float endGameMusicFrame = 0;
  static inline float quitFrame = 0;
  static inline float wordsFrame = 0;
  static inline int wordsMode = WORDS_INTRO_1;
  static inline float wordsExitFrame = 0;
  static inline std::vector<std::string> wordsIntro1;
  static inline std::vector<std::string> wordsIntro2;
  static inline std::string wordsExitStr;
  static inline float uberDeadFrame = 0;
  static inline float vanquishedFrame = 0;
  static inline int vanquishedMode = VANQUISHED_MODE_VANQUISHED;
  static inline std::vector<std::string> obliteratedStr;
  static inline std::array<Vector2, TOTAL_WISPS> wisp{};
  static inline float savingFrame = 0;
  static inline float storageFrame = 0;
  static inline int playthroughCount = 0;
  // Rope bunch set by character drawing (owned by the cloth code).
  static inline RopeBunch* globalRopeBunch = nullptr;

  // The accept press for the story screens' skip prompt (the main player's
  // accept key; set by the player code each frame).
  static inline bool mainPlayerAccept = false;

  // Every field back to its start value, as in a process that has loaded
  // nothing (the unload). The rope bunch is the cloth code's to clear.
  static void Reset() {
    gameState = GAME_STATE_LOADING;
    mainPlayerIdx = 0;
    coopPlayerIdx = -1;
    activeFocus = true;
    detailRenderMode = 0;
    quitFrame = 0;
    wordsIntro1.clear();
    wordsIntro2.clear();
    wordsExitStr.clear();
    wisp.fill(Vector2{});
    savingFrame = 0;
    storageFrame = 0;
    playthroughCount = 0;
    ResetTimers();
  }
  // The world's part of the state back to its start: player-versus-player
  // off, gravity, upside down, and the flash, new-game, tutorial,
  // quit-to-title, end-game music, story, death and victory timers (the
  // game state, the player indices, focus, the developer's detail mode,
  // the menus' quit countdown and the saving and storage icons stay).
  static void ResetTimers() {
    pvpMode = false;
    simulationGravity = {0, 10};
    upsideDown = false;
    flashingEndFrame = 0;
    newGameFrame = 0;
    tutorialFrameTime = 30;
    quitGameFrame = 0;
    endGameMusicFrame = 0;
    wordsFrame = 0;
    wordsMode = WORDS_INTRO_1;
    wordsExitFrame = 0;
    uberDeadFrame = 0;
    vanquishedFrame = 0;
    vanquishedMode = VANQUISHED_MODE_VANQUISHED;
    obliteratedStr.clear();
    mainPlayerAccept = false;
  }

  static void Saving() { savingFrame = 3.0f; }
  static void FlashingEnd() { flashingEndFrame = 3.0f; }
  static void Vanquish() {
    vanquishedFrame = 2.0f;
    vanquishedMode = VANQUISHED_MODE_VANQUISHED;
  }
  static void Expunge() {
    vanquishedFrame = 2.0f;
    vanquishedMode = VANQUISHED_MODE_EXPUNGED;
  }
};
