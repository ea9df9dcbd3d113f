#pragma once
// The game state that every module reads: the current state, the main and
// co-op player indices and the global timers (death, victory and story
// screens, the quit countdown, the end-of-fight flash). The shell's
// GameStateManager runs it; lower modules read it and set the few flags
// below.
#include <array>
#include <memory>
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

struct GameStateProgram;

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

  // The running program's part (base/BaseProgram.cpp).
  static GameStateProgram& Program();

  // The program's part back to its start values (start-up).
  static void Reset();
  static void Saving();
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

// The running program's part of the game state, kept from start to exit
// (base/BaseProgram.h): the current state, the main and co-op player
// indices, the window's focus, the quit countdown, the story texts, the
// title's wisps and the saving and storage indicators.
struct GameStateProgram {
  int gameState = GameState::GAME_STATE_LOADING;
  int mainPlayerIdx = 0;
  int coopPlayerIdx = -1;
  bool activeFocus = true;
  // Detail render mode (a developer capture mode): 0 off.
  int detailRenderMode = 0;
  float quitFrame = 0;
  std::vector<std::string> wordsIntro1;
  std::vector<std::string> wordsIntro2;
  std::string wordsExitStr;
  std::array<Vector2, GameState::TOTAL_WISPS> wisp{};
  float savingFrame = 0;
  float storageFrame = 0;
  // The tree boss's strands, made by the cloth code on first use (it
  // knows the type; this part only keeps it).
  std::shared_ptr<RopeBunch> globalRopeBunch;
  bool operator==(const GameStateProgram&) const = default;
};

inline void GameState::Reset() { Program() = GameStateProgram{}; }
inline void GameState::Saving() { Program().savingFrame = 3.0f; }
