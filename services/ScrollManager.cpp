#include "services/ScrollManager.h"

#include <cmath>

#include "services/ServicesProgram.h"

// The current program's view. Defined here rather than with the other
// members' accessors so that the projections below, called for every
// sprite drawn, read it inline.
ScrollManagerState& ScrollManager::State() { return Current<ServicesProgram>::Get().view; }

void ScrollManager::Init(GraphicsDevice* /*device*/, Vector2 size) {
  State() = ScrollManagerState{};
  State().totalScreenSize = size;
  SetViewSize(size);
}

void ScrollManager::SetViewSize(Vector2 size) {
  ScrollManagerState& view = State();
  view.screenSize = size;
  view.halfScreenSize = size / 2.0f;
  const float aspect = size.Y > 0 ? size.X / size.Y : 1.0f;
  view.projectionMatrix = Matrix::CreatePerspectiveFieldOfView(FIELD_OF_VIEW, aspect, NEAR_PLANE, FAR_PLANE);
  UpdateCannedValues();
}

void ScrollManager::UpdateCannedValues() {
  ScrollManagerState& view = State();
  for (int i = 0; i < TOTAL_DEPTHS; ++i) view.cannedDepth[static_cast<size_t>(i)] = GetCannedSize(PLANE_DEPTH[i]);
  view.tL = GetRealLoc(Vector2{}, 1.0f);
  view.bR = GetRealLoc(view.screenSize, 1.0f);
}

float ScrollManager::GetCannedSize(float depth) {
  // A plane at or in front of the camera has no finite scale; nothing is
  // drawn there, so it gets the near plane's.
  const ScrollManagerState& s = State();
  const float zoom = s.zoom;
  if (!(depth - zoom >= NEAR_PLANE)) depth = zoom + NEAR_PLANE;
  Matrix view = Matrix::CreateLookAt(Vector3(zoom, 0, 0), Vector3(depth, 0, 0), Vector3(0, 1, 0));
  Matrix viewProj = view * s.projectionMatrix;
  auto ndcX = [&](Vector3 p) {
    Vector4 c = Vector4::Transform(Vector4(p, 1.0f), viewProj);
    return c.X / c.W;
  };
  // The viewport maps NDC x in [-1, 1] onto its width; the difference is
  // taken before the mapping so that it keeps its precision.
  return std::fabs(ndcX(Vector3(depth, 0, 0.01f)) - ndcX(Vector3(depth, 0, 0))) * 0.5f * s.screenSize.X;
}

int ScrollManager::GetPlaneIdx(float depth) {
  for (int i = 0; i < TOTAL_DEPTHS; ++i)
    if (PLANE_DEPTH[i] == depth) return i;
  return -1;
}

namespace {
// The scale drawn at `depth` in `view` (ScrollManager::GetSize), the view
// read once by the caller.
float SizeIn(const ScrollManagerState& view, float depth) {
  using S = ScrollManager;
  int plane;
  if (depth == 0) {
    plane = S::DEPTH_ZERO;
  } else if (depth > 0) {
    if (depth <= 1)
      plane = S::DEPTH_ONE;
    else if (depth <= 2)
      plane = S::DEPTH_TWO;
    else if (depth <= 4)
      plane = S::DEPTH_FOUR;
    else if (depth <= 8)
      plane = S::DEPTH_EIGHT;
    else if (depth <= 12)
      plane = S::DEPTH_TWELVE;
    else
      plane = S::DEPTH_TWENTY;
  } else if (depth >= -4) {
    if (depth >= -1)
      plane = S::DEPTH_MINUS_ONE;
    else if (depth >= -2)
      plane = S::DEPTH_MINUS_TWO;
    else
      plane = S::DEPTH_MINUS_FOUR;
  } else {
    return S::GetCannedSize(depth);
  }
  return view.cannedDepth[static_cast<size_t>(plane)];
}
}  // namespace

float ScrollManager::GetSize(float depth) { return SizeIn(State(), depth); }

Vector2 ScrollManager::GetScreenLoc(Vector2 loc, float depth) {
  const ScrollManagerState& s = State();
  return (loc - s.scroll) * SizeIn(s, depth) + s.halfScreenSize;
}

Vector2 ScrollManager::GetScreenLocPlane(Vector2 loc, int planeIdx) { return State().ScreenLocPlane(loc, planeIdx); }

Vector2 ScrollManager::GetScreenLocPlane(Vector3 loc, int planeIdx) {
  return GetScreenLocPlane(Vector2(loc.X, loc.Y - loc.Z), planeIdx);
}

Vector2 ScrollManager::GetRealLoc(Vector2 screenLoc, float depth) {
  const ScrollManagerState& s = State();
  return (screenLoc - s.halfScreenSize) / SizeIn(s, depth) + s.scroll;
}
