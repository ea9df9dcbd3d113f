#pragma once
// Process-wide game state: the current state, the main and co-op player, and
// the global timers (death, victory and story screens, the quit countdown,
// the end-of-fight flash).
#include <array>
#include <string>
#include <vector>

#include "platform/math/Math.h"

class Player;
class Character;
class RopeBunch;

class GameStateManager {
 public:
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

  // Clears every field to its start value (start-up and tests).
  static void Init();
  // Per playing frame, from the game update.
  static void Update();
  // The death, victory and story screens, drawn over the HUD.
  static void Draw();
  // Will draw the death screen's words at `clock` (the respawn fade shows
  // them; called outside any sprite batch); comes with the death screens,
  // until then nothing is drawn.
  static void DrawDeathWords(float) {}

  static Player* GetMainPlayer();
  static Character* GetMainCharacter();
  static bool IsGamepadUsedByCoopPlayer(int ID, int gamepadIdx);

  static void SetWordsMode(int mode);
  static void Saving() { savingFrame = 3.0f; }
  static void FlashingEnd() { flashingEndFrame = 3.0f; }
  static void Vanquish();
  static void Expunge();

  // What the death message needs to know about the dead player.
  struct DeathFacts {
    bool hardcore = false;     // hardcore challenge active
    int tiedUpVesk = 0;        // currency tied up in the player's shrine offerings
    int carriedVesk = 0;       // currency carried
    int gold = 0;
    std::string killerTitle;   // killer's title in the current language; empty: no killer
  };
  // Builds obliteratedStr from the facts (the string table supplies the
  // texts). Exposed for the player code and tests.
  static void SetObliteratedMessage(const DeathFacts& facts);
  // The facts for a player whose character died (the killer from the
  // character's last attacker).
  static DeathFacts GetDeathFacts(const Player& player, const Character& character);

  // The accept press for the story screens' skip prompt (the main player's
  // accept key; set by the player code each frame).
  static inline bool mainPlayerAccept = false;

 private:
  static void UpdateWords();
  static void UpdateDeathScreens();
  static void UpdateQuitToTitle();
  static void RerollWisps();
};
