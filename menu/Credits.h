#pragma once
// The credits roll (game state 4) that ends a playthrough. Starting it
// begins new game plus for the main player (the next playthrough's record
// is saved at once); the roll climbs the screen at 100 px/s until its last
// line reaches the middle, the screen fades to white over 6 s and the game
// returns to the title.
//
// Entering the credits state is enough: the first credits update of a roll
// that was not started runs Init, so an ending only has to switch the game
// state to GAME_STATE_CREDITS (or call Init itself).
#include <string>
#include <vector>

class GraphicsDevice;
class Player;
class Character;

struct CreditLine {
  static constexpr int TYPE_PLAIN = 0;
  static constexpr int TYPE_HEADING = 1;
  static constexpr int TYPE_ROLE = 2;
  // Empty for an empty line.
  std::string name;
  int type = TYPE_PLAIN;
  bool operator==(const CreditLine&) const = default;
};

// The loaded text of the roll.
struct CreditsContent {
  std::vector<CreditLine> creditLine;
  bool operator==(const CreditsContent&) const = default;
};

// The roll under way: the current world's (a new game or a load starts
// with none).
struct CreditsState {
  // Seconds since the roll began.
  float frame = 0;
  // -1 until the last line reaches the middle, then the scroll it stopped at.
  float maxScroll = -1;
  // Seconds of the closing fade.
  float outFrame = 0;
  // A roll runs (Init ran and the title has not come back yet).
  bool running = false;
  bool operator==(const CreditsState&) const = default;
};

class Credits {
 public:
  static constexpr int TOTAL_LINES = 153;
  // The roll: it starts after ROLL_DELAY s at SCROLL_SPEED px/s, one line
  // every LINE_HEIGHT px.
  static constexpr float ROLL_DELAY = 3;
  static constexpr float SCROLL_SPEED = 100;
  static constexpr float LINE_HEIGHT = 48;
  // Lines show between EDGE px from the top and from the bottom, fading in
  // over the EDGE px next to each.
  static constexpr float EDGE = 100;
  // The closing fade: the text fades out and the white in from FADE_START
  // s, the title comes at FADE_END s.
  static constexpr float FADE_START = 3;
  static constexpr float FADE_END = 6;
  static constexpr float TEXT_SIZE = 0.55f;
  // Where a new playthrough's character rises (dropped to the ground).
  static constexpr float RESPAWN_X = 900, RESPAWN_Y = 14800;

  static CreditsState& State();
  // The text, loaded once and kept.
  static CreditsContent& Content();

  // The 153 lines from the text table, once.
  static void InitData();
  // Starts the roll: game state 4 and the new playthrough of the main player.
  static void Init();
  // New game plus for player p whose character is c (may be null: nothing is
  // saved then): respawn point, playthrough count (at most 7), flags, runes,
  // keys, shrines, and the save.
  static void NewPlaythrough(Player& p, Character* c);
  // One frame of the credits state (runs Init first when the roll was not
  // started).
  static void Update();
  // Black, the lines additively, the white fades.
  static void Draw(GraphicsDevice* device);

  // The roll's scroll in px at the current clock.
  static float Scroll();
  // The alpha of a line at screen height y on a screen `height` px tall
  // (0 outside the edges), with the closing fade.
  static float LineAlpha(float y, float height);
  // The white over the screen: fading out over the first second, in over
  // the closing fade.
  static float WhiteAlpha();

 private:
  static void BackToTitle();
};
