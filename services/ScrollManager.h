#pragma once
// The screen projection. The world is a flat plane of world units (pixels at
// depth 0) drawn in parallax: every map layer and particle lies on one of ten
// depth planes, and a perspective camera along the depth axis, at depth
// `zoom`, gives each plane its own scale. This holds the projection of the
// camera being drawn (set by the cameras each frame, and by the menus) and
// maps world points to screen points and back. It belongs to the running
// program, like the screen it projects onto: where each view looks is kept
// by its camera (the players', in the world), which writes it here before
// drawing or asking what is on screen.
//
// Positive depths lie behind plane 0 and move slower; negative depths lie in
// front and move faster.
#include <array>

#include "platform/math/Math.h"

class GraphicsDevice;
struct ScrollManagerState;

class ScrollManager {
 public:
  // Plane indices of cannedDepth and their depths.
  static constexpr int DEPTH_ONE = 0;         // depth 1
  static constexpr int DEPTH_ZERO = 1;        // depth 0
  static constexpr int DEPTH_MINUS_ONE = 2;   // depth -1
  static constexpr int DEPTH_MINUS_TWO = 3;   // depth -2
  static constexpr int DEPTH_MINUS_FOUR = 4;  // depth -4
  static constexpr int DEPTH_TWO = 5;         // depth 2
  static constexpr int DEPTH_FOUR = 6;        // depth 4
  static constexpr int DEPTH_EIGHT = 7;       // depth 8
  static constexpr int DEPTH_TWELVE = 8;      // depth 12
  static constexpr int DEPTH_TWENTY = 9;      // depth 20
  static constexpr int TOTAL_DEPTHS = 10;
  static constexpr int CANNED_SLOTS = 14;
  static constexpr float PLANE_DEPTH[TOTAL_DEPTHS] = {1, 0, -1, -2, -4, 2, 4, 8, 12, 20};

  static constexpr float FIELD_OF_VIEW = 3.14159265358979f / 4.0f;
  static constexpr float NEAR_PLANE = 0.3f;
  static constexpr float FAR_PLANE = 1000.0f;
  static constexpr float MENU_ZOOM = -10.0f;

  // The view made fresh for a screen of `size` pixels (the device may be
  // null): zoom -10, scroll (0, 0), its projection and plane scales.
  static void Init(GraphicsDevice* device, Vector2 size);
  // The view's size (and half size, projection and plane scales), keeping
  // the scroll point and the zoom.
  static void SetViewSize(Vector2 size);
  // Recomputes the plane scales (and tL, bR) for the current zoom, scroll
  // and screen size; call after changing any of them.
  static void UpdateCannedValues();

  // The scale of a plane at `depth` for the current zoom: the horizontal
  // screen distance, through the projection and the viewport, between the
  // points (depth, 0, 0) and (depth, 0, 0.01) seen from a camera at
  // (zoom, 0, 0). A depth at or in front of the camera (within the near
  // plane) is given the near plane's scale; nothing is drawn there.
  static float GetCannedSize(float depth);
  // The scale a depth is drawn at: 0 gives plane 0's; a positive depth the
  // first plane at or behind it (1, 2, 4, 8, 12, else 20); a negative depth
  // down to -4 the first plane at or in front of it (-1, -2, -4); a depth
  // below -4 its exact scale.
  static float GetSize(float depth);

  // (loc - scroll) x GetSize(depth) + half screen size.
  static Vector2 GetScreenLoc(Vector2 loc, float depth);
  // The same on plane `planeIdx` (DEPTH_*); an index outside the planes
  // draws on plane 0.
  static Vector2 GetScreenLocPlane(Vector2 loc, int planeIdx);
  // A point (x, y, z) on plane `planeIdx` projects as (x, y - z).
  static Vector2 GetScreenLocPlane(Vector3 loc, int planeIdx);
  // The inverse of GetScreenLoc: (screen - half screen size) / GetSize(depth)
  // + scroll.
  static Vector2 GetRealLoc(Vector2 screenLoc, float depth);

  // The plane index of a depth that equals a plane's depth, else -1.
  static int GetPlaneIdx(float depth);

  // The projection being drawn (the running program's;
  // services/ServicesProgram.h).
  static ScrollManagerState& State();
};

// The projection: made fresh, the menus' view of the start-up screen size,
// its projection and plane scales not yet computed (Init computes them).
struct ScrollManagerState {
  // World point at the centre of the screen.
  Vector2 scroll{};
  // The camera's position on the depth axis (-10 in menus, about -11 in
  // play; closer to 0 is closer).
  float zoom = ScrollManager::MENU_ZOOM;
  // The view size, the back-buffer size (equal: co-op shares one screen) and
  // half the view size.
  Vector2 screenSize{1920, 1080};
  Vector2 totalScreenSize{1920, 1080};
  Vector2 halfScreenSize{960, 540};
  // Indices 0..9: the scales of the ten depth planes for the current zoom.
  std::array<float, ScrollManager::CANNED_SLOTS> cannedDepth{};
  Matrix projectionMatrix{};
  // World points at the screen's top-left and bottom-right corners on the
  // depth-1 plane.
  Vector2 tL{};
  Vector2 bR{};
  // Shrine candle glow of the drawn camera, 0..1.
  float candleAlpha = 0;

  // ScrollManager::GetScreenLocPlane in this view.
  Vector2 ScreenLocPlane(Vector2 loc, int planeIdx) const {
    // An index outside the planes draws on plane 0.
    if (planeIdx < 0 || planeIdx >= ScrollManager::TOTAL_DEPTHS) planeIdx = ScrollManager::DEPTH_ZERO;
    return (loc - scroll) * cannedDepth[static_cast<size_t>(planeIdx)] + halfScreenSize;
  }

  bool operator==(const ScrollManagerState&) const = default;
};
