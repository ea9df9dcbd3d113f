#pragma once
// Blinking blocks and rune blocks. The blink state lives here (the
// movement code reads it to decide whether a blink or rune cell holds a
// character); the blocks are drawn from the map's additive pass at their
// grid cell. The blink clock, the rune distance and the collision
// switching come with the platform code.
#include <array>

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

  // The shared blink clock, 0 .. BLINK_MAX.
  static inline float blinkPhase = 0;
  static inline std::array<int, TOTAL_MAIN_BLINKS> mainBlinkPhase{};
  static inline std::array<int, TOTAL_QUICK_BLINKS> quickBlinkPhase{};
  // Some player owns the red rune / the blue rune.
  static inline bool redBlockRune = false;
  static inline bool blueEtherRune = false;

  static void DrawBlink(int x, int y, int type, int idx);
  static void DrawRedBlock(int x, int y);
  static void DrawBlueEther(int x, int y);
};
