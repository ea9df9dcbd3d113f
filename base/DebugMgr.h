#pragma once
#include <string_view>

#include "platform/math/Vector.h"
// Developer switches (toggled by the debug menu, which is reachable only when
// the configuration's debug key is 1) and the frames-per-second counter.
// All process-wide.

class DebugMgr {
 public:
  static inline bool particleStats = false;    // HUD shows particle statistics
  static inline bool slowmo = false;           // slow motion while a left stick button is held
  static inline bool onePunch = false;         // plain attacks deal 999999
  static inline bool godMode = false;          // players refilled every frame
  static inline bool hudMode = true;           // HUD, boss HUD, hit numbers, player HUD drawn
  static inline bool drawChars = true;         // characters drawn
  static inline bool veskLogging = false;      // currency log
  static inline bool monsterInfoMode = false;  // monster health and info bars
  static inline bool noClip = false;           // player moves without collision
  static inline bool autoDrops = false;        // failed drop rolls count as successes
  static inline bool perfMode = false;         // performance graph fed and drawn
  static inline bool showCol = false;          // collision and cloth debug drawing
  static inline bool coopFollow = false;       // co-op character follows the main one
  static inline bool quickCreditsMode = false; // short credits roll
  static inline bool autoUnavailable = false;  // toggled by the menu only
  static inline bool unlimitedAmmo = false;    // throwables and ammunition not consumed
  static inline bool disableCharUpdates = false;
  static inline bool disableMapUpdates = false;
  static inline bool disableParticleUpdates = false;
  static inline bool disableCharDraw = false;
  static inline bool disableMapDraw = false;
  static inline bool showFPS = false;          // frames-per-second counter
  static inline bool simpleDraw = false;       // reduced draw path
  static inline bool layerWorkMode = false;    // colour-grading preset editor
  static inline bool showCoords = false;       // characters show their coordinates
  static inline bool stressCharMode = false;   // stress test of character drawing and keys

  // Video capture modes.
  static constexpr int VID_MODE_OFF = 0;
  static constexpr int VID_MODE_ZOOM = 1;
  static constexpr int VID_MODE_SLOW = 2;  // half speed
  static constexpr int VID_MODE_SHELLZOOM = 3;
  static constexpr int TOTAL_VID_MODES = 4;
  static inline int vidMode = VID_MODE_OFF;

  // Frame counter: seconds since the last whole second, draws counted since
  // then, and the draws of the last whole second.
  static inline float timeCount = 0.0f;
  static inline int frameCount = 0;
  static inline int fps = 0;
  static constexpr const char* fpsText = "FPS: ";

  // Every update, with the unscaled frame time: once a whole second has
  // passed, fps takes the draws counted and the count restarts.
  static void Update(float realFrameTime);
  // Every draw: counts the frame.
  static void Draw();
  // "FPS: " and the number at (half the screen width, 100), white, size 1.
  // The font lives above this floor: `drawText` draws one white line at a
  // screen point.
  using TextDrawer = void (*)(std::string_view text, Vector2 at);
  static void DrawFPS(float screenWidth, TextDrawer drawText);

  // Every switch and the counter back to their start values.
  static void Reset();
};
