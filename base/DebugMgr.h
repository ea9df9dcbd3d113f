#pragma once
#include <string_view>

#include "platform/math/Vector.h"
// Developer switches (toggled by the debug menu, which is reachable only when
// the configuration's debug key is 1) and the frames-per-second counter.
// They belong to the running program (base/BaseProgram.h).

struct DebugMgrState;

class DebugMgr {
 public:
  // Video capture modes.
  static constexpr int VID_MODE_OFF = 0;
  static constexpr int VID_MODE_ZOOM = 1;
  static constexpr int VID_MODE_SLOW = 2;  // half speed
  static constexpr int VID_MODE_SHELLZOOM = 3;
  static constexpr int TOTAL_VID_MODES = 4;

  static constexpr const char* fpsText = "FPS: ";

  // The current program's switches and counter (base/BaseProgram.cpp).
  static DebugMgrState& State();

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
};

struct DebugMgrState {
  bool particleStats = false;     // HUD shows particle statistics
  bool slowmo = false;            // slow motion while a left stick button is held
  bool onePunch = false;          // plain attacks deal 999999
  bool godMode = false;           // players refilled every frame
  bool hudMode = true;            // HUD, boss HUD, hit numbers, player HUD drawn
  bool drawChars = true;          // characters drawn
  bool veskLogging = false;       // currency log
  bool monsterInfoMode = false;   // monster health and info bars
  bool noClip = false;            // player moves without collision
  bool autoDrops = false;         // failed drop rolls count as successes
  bool perfMode = false;          // performance graph fed and drawn
  bool showCol = false;           // collision and cloth debug drawing
  bool coopFollow = false;        // co-op character follows the main one
  bool quickCreditsMode = false;  // short credits roll
  bool autoUnavailable = false;   // toggled by the menu only
  bool unlimitedAmmo = false;     // throwables and ammunition not consumed
  bool disableCharUpdates = false;
  bool disableMapUpdates = false;
  bool disableParticleUpdates = false;
  bool disableCharDraw = false;
  bool disableMapDraw = false;
  bool showFPS = false;         // frames-per-second counter
  bool simpleDraw = false;      // reduced draw path
  bool layerWorkMode = false;   // colour-grading preset editor
  bool showCoords = false;      // characters show their coordinates
  bool stressCharMode = false;  // stress test of character drawing and keys
  int vidMode = DebugMgr::VID_MODE_OFF;

  // Frame counter: seconds since the last whole second, draws counted since
  // then, and the draws of the last whole second.
  float timeCount = 0.0f;
  int frameCount = 0;
  int fps = 0;

  bool operator==(const DebugMgrState&) const = default;
};
