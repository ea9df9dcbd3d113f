#pragma once
// The game state's manager: runs the state and the global timers of
// base/GameState.h each playing frame (story words, death and victory
// screens, the quit to the title) and builds the death message.
#include <string>
#include <vector>

#include "base/GameState.h"

class Player;
class Character;

class GameStateManager : public GameState {
 public:
  // Clears every field to its start value (start-up and tests).
  static void Init();
  // Per playing frame, from the game update.
  static void Update();
  // The player at the main index; null when the index is out of range.
  static Player* GetMainPlayer();
  // The story text is being skipped: the second accept press was given and
  // more than 4 s of text remain, below the skip threshold (16 s in mode 1,
  // 22 s in mode 0). The frame clock runs ten times faster then.
  static bool SkippingWords();
  // What the death message needs to know about the dead player.
  struct DeathFacts {
    bool hardcore = false;     // hardcore challenge active
    int tiedUpVesk = 0;        // currency earlier deaths left behind, lost to this one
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
  // The tutorial bottles placed while the main player's last entered zone
  // (an area marker flag) is `zoneEnter`, by their text's string id: the
  // shore's seven, the party fort's one, none elsewhere.
  static std::vector<int> GetTutorialBottles(int zoneEnter);

 private:
  static float WordsSkipThreshold();
  static void UpdateWords(float ft);
  static void UpdateDeathScreens();
  static void UpdateQuitToTitle(float ft);
  static void RerollWisps();
};
