#include "services/ScrollManager.h"

#include <cmath>

void ScrollManager::Init(GraphicsDevice* /*device*/, Vector2 size) {
  totalScreenSize = size;
  zoom = MENU_ZOOM;
  scroll = Vector2{};
  cannedDepth.fill(0);
  SetViewSize(size);
}

void ScrollManager::SetViewSize(Vector2 size) {
  screenSize = size;
  halfScreenSize = size / 2.0f;
  const float aspect = size.Y > 0 ? size.X / size.Y : 1.0f;
  projectionMatrix = Matrix::CreatePerspectiveFieldOfView(FIELD_OF_VIEW, aspect, NEAR_PLANE, FAR_PLANE);
  UpdateCannedValues();
}

void ScrollManager::UpdateCannedValues() {
  for (int i = 0; i < TOTAL_DEPTHS; ++i) cannedDepth[static_cast<size_t>(i)] = GetCannedSize(PLANE_DEPTH[i]);
  tL = GetRealLoc(Vector2{}, 1.0f);
  bR = GetRealLoc(screenSize, 1.0f);
}

float ScrollManager::GetCannedSize(float depth) {
  // A plane at or in front of the camera has no finite scale; nothing is
  // drawn there, so it gets the near plane's.
  if (!(depth - zoom >= NEAR_PLANE)) depth = zoom + NEAR_PLANE;
  Matrix view = Matrix::CreateLookAt(Vector3(zoom, 0, 0), Vector3(depth, 0, 0), Vector3(0, 1, 0));
  Matrix viewProj = view * projectionMatrix;
  auto ndcX = [&](Vector3 p) {
    Vector4 c = Vector4::Transform(Vector4(p, 1.0f), viewProj);
    return c.X / c.W;
  };
  // The viewport maps NDC x in [-1, 1] onto its width; the difference is
  // taken before the mapping so that it keeps its precision.
  return std::fabs(ndcX(Vector3(depth, 0, 0.01f)) - ndcX(Vector3(depth, 0, 0))) * 0.5f * screenSize.X;
}

int ScrollManager::GetPlaneIdx(float depth) {
  for (int i = 0; i < TOTAL_DEPTHS; ++i)
    if (PLANE_DEPTH[i] == depth) return i;
  return -1;
}

float ScrollManager::GetSize(float depth) {
  int plane;
  if (depth == 0) {
    plane = DEPTH_ZERO;
  } else if (depth > 0) {
    if (depth <= 1) plane = DEPTH_ONE;
    else if (depth <= 2) plane = DEPTH_TWO;
    else if (depth <= 4) plane = DEPTH_FOUR;
    else if (depth <= 8) plane = DEPTH_EIGHT;
    else if (depth <= 12) plane = DEPTH_TWELVE;
    else plane = DEPTH_TWENTY;
  } else if (depth >= -4) {
    if (depth >= -1) plane = DEPTH_MINUS_ONE;
    else if (depth >= -2) plane = DEPTH_MINUS_TWO;
    else plane = DEPTH_MINUS_FOUR;
  } else {
    return GetCannedSize(depth);
  }
  return cannedDepth[static_cast<size_t>(plane)];
}

Vector2 ScrollManager::GetScreenLoc(Vector2 loc, float depth) {
  return (loc - scroll) * GetSize(depth) + halfScreenSize;
}

Vector2 ScrollManager::GetScreenLocPlane(Vector2 loc, int planeIdx) {
  // An index outside the planes draws on plane 0.
  if (planeIdx < 0 || planeIdx >= TOTAL_DEPTHS) planeIdx = DEPTH_ZERO;
  return (loc - scroll) * cannedDepth[static_cast<size_t>(planeIdx)] + halfScreenSize;
}

Vector2 ScrollManager::GetScreenLocPlane(Vector3 loc, int planeIdx) {
  return GetScreenLocPlane(Vector2(loc.X, loc.Y - loc.Z), planeIdx);
}

Vector2 ScrollManager::GetRealLoc(Vector2 screenLoc, float depth) {
  return (screenLoc - halfScreenSize) / GetSize(depth) + scroll;
}
