#pragma once
// Blinking blocks and rune blocks. The blink clock and the rune blocks'
// state are kept here by the update; the movement code reads them to decide
// whether a blink or rune cell holds a character, and drawing only shows
// them (the blocks are drawn from the map's additive pass at their cell).
#include <array>
#include <vector>

#include "platform/math/Vector.h"

class Map;
struct BlinkPlatMgrState;

class BlinkPlatMgr {
 public:
  static constexpr int TYPE_MAIN = 0;
  static constexpr int TYPE_QUICK = 1;
  static constexpr int BLINK_OFF = 0;
  static constexpr int BLINK_ON = 1;
  static constexpr int BLINK_NEWLY_ON = 2;
  static constexpr int BLINK_MAX = 6;
  static constexpr int TOTAL_MAIN_BLINKS = 2;
  static constexpr int TOTAL_QUICK_BLINKS = 6;
  // Blink clock units per second (a 4 s cycle).
  static constexpr float BLINK_SPEED = 1.5f;
  static constexpr int RUNE_RED = 4;
  static constexpr int RUNE_BLUE = 5;

  // A red blocker or blue ether block at cell (x, y) with its opacity `a`
  // (above 0.5 a red block is shut; at 0.5 or more a blue one is solid).
  struct RuneBlock {
    int x = 0, y = 0;
    bool red = true;
    float a = 1;
    bool operator==(const RuneBlock&) const = default;
  };

  // The current world's blink clock and blocks.
  static BlinkPlatMgrState& State();

  // Registers a rune block at cell (x, y) (map build).
  static void AddRuneBlock(int x, int y, bool red);
  // One frame of the blink clock and the rune blocks of `map`.
  static void Update(Map& map, float frameTime);
  // The rune level at cell (x, y): 1 close to a player character with a
  // full torch, fading to 0 at distance (1 with no main character).
  static float GetRuneLevel(int x, int y);

  static void DrawBlink(int x, int y, int type, int idx);
  static void DrawRedBlock(int x, int y);
  static void DrawBlueEther(int x, int y);
  // Blink clock, blocks and rune blocks back to a fresh map's.
  static void Reset();
};

// The blink clock and the blocks of the world in play.
struct BlinkPlatMgrState {
  // The shared blink clock, 0 .. BLINK_MAX.
  float blinkPhase = 0;
  std::array<int, BlinkPlatMgr::TOTAL_MAIN_BLINKS> mainBlinkPhase{};
  std::array<int, BlinkPlatMgr::TOTAL_QUICK_BLINKS> quickBlinkPhase{};
  // World box of the blocks that appeared on screen this frame, and
  // whether there were any.
  Vector2 glowTL{}, glowBR{};
  float glowBrite = 0;
  // Some player owns the red rune / the blue rune.
  bool redBlockRune = false;
  bool blueEtherRune = false;
  std::vector<BlinkPlatMgr::RuneBlock> runeBlock;
  bool operator==(const BlinkPlatMgrState&) const = default;
};
