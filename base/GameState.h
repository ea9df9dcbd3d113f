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

// The play's part of the game state, which a new game or a load starts
// afresh: player-versus-player, gravity, upside down, and the flash,
// new-game, tutorial, quit-to-title, end-game music, story, death and
// victory timers. It lives in the world (the world floor's World value);
// only the world and the floors above it reach it.
struct GameStateWorld {
  bool pvpMode = false;
  Vector2 simulationGravity{0, 10};
  bool upsideDown = false;
  float flashingEndFrame = 0;
  float newGameFrame = 0;
  float tutorialFrameTime = 30;
  float quitGameFrame = 0;
  float endGameMusicFrame = 0;
  float wordsFrame = 0;
  int wordsMode = 0;  // GameState::WORDS_INTRO_1
  float wordsExitFrame = 0;
  float uberDeadFrame = 0;
  float vanquishedFrame = 0;
  int vanquishedMode = 0;  // GameState::VANQUISHED_MODE_VANQUISHED
  std::vector<std::string> obliteratedStr;
  // The accept press for the story screens' skip prompt (the main player's
  // accept key; set by the player code each frame).
  bool mainPlayerAccept = false;
  // The game's playthrough (0 the first; set from the player's record when
  // play starts), which scales the monsters and their rewards.
  int playthroughCount = 0;
  bool operator==(const GameStateWorld&) const = default;
};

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

  // The current world's part (defined with the world, world/World.cpp).
  static GameStateWorld& State();

  static inline int gameState = GAME_STATE_LOADING;
  static inline int mainPlayerIdx = 0;
  static inline int coopPlayerIdx = -1;
  static inline bool activeFocus = true;
  // Detail render mode (a developer capture mode): 0 off.
  static inline int detailRenderMode = 0;
  static inline float quitFrame = 0;
  static inline std::vector<std::string> wordsIntro1;
  static inline std::vector<std::string> wordsIntro2;
  static inline std::string wordsExitStr;
  static inline std::array<Vector2, TOTAL_WISPS> wisp{};
  static inline float savingFrame = 0;
  static inline float storageFrame = 0;
  // Rope bunch set by character drawing (owned by the cloth code).
  static inline RopeBunch* globalRopeBunch = nullptr;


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
  }
  static void Saving() { savingFrame = 3.0f; }
  static void FlashingEnd() { State().flashingEndFrame = 3.0f; }
  static void Vanquish() {
    State().vanquishedFrame = 2.0f;
    State().vanquishedMode = VANQUISHED_MODE_VANQUISHED;
  }
  static void Expunge() {
    State().vanquishedFrame = 2.0f;
    State().vanquishedMode = VANQUISHED_MODE_EXPUNGED;
  }
};
