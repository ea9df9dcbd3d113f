#include "core/Trig.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "map/Map.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kLeft = 0.0f;
constexpr float kUp = static_cast<float>(kPi * 0.5);
constexpr float kRight = static_cast<float>(kPi);
constexpr float kDown = static_cast<float>(kPi * 1.5);
constexpr float kTwoPi = static_cast<float>(kPi * 2.0);

constexpr int kCandidates = 14;
constexpr int kSteps = 100;
constexpr float kStepsPerSecond = 60.0f;
constexpr float kSubStepLength = 30.0f;
// More sub-steps than any segment on a real map needs; bounds the loop for
// absurd or non-finite velocities.
constexpr float kMaxSubSteps = 65536.0f;

// Cell of a world point, or false when the point is outside the part of the
// grid that can block (column and row both above 0 and inside the grid).
// The comparisons happen in float so that no out-of-range value is ever
// converted to int.
bool BlockingCell(const Map& map, Vector2 p, int& cx, int& cy) {
  const float fx = p.X / Map::FCELL;
  const float fy = p.Y / static_cast<float>(Map::ICELL / 2);
  if (!(fx >= 1.0f && fx < static_cast<float>(map.xUnits))) return false;
  if (!(fy >= 1.0f && fy < static_cast<float>(map.yUnits))) return false;
  cx = static_cast<int>(fx);
  cy = static_cast<int>(fy);
  return cx > 0 && cy > 0 && cx < map.xUnits && cy < map.yUnits;
}

bool Blocks(const Map& map, Vector2 p, int startLayer) {
  int cx, cy;
  if (!BlockingCell(map, p, cx, cy)) return false;
  const Col& c = map.GetCell(cx, cy);
  return c.col == Map::COL_FULL || c.col == Map::COL_RISE || c.col == Map::COL_FALL ||
         c.layer != startLayer;
}

// Area id of the cell under a world point, 0 outside the grid.
int LayerAt(const Map& map, Vector2 p) {
  const float fx = std::trunc(p.X / Map::FCELL);
  const float fy = std::trunc(p.Y / static_cast<float>(Map::ICELL / 2));
  if (!(fx >= 0.0f && fx < static_cast<float>(map.xUnits))) return 0;
  if (!(fy >= 0.0f && fy < static_cast<float>(map.yUnits))) return 0;
  return map.GetLayer(static_cast<int>(fx), static_cast<int>(fy));
}

// True when the segment from a to b passes through a blocking cell, tested at
// equal sub-steps no longer than 30 px (the start point itself is not tested).
bool SegmentBlocked(const Map& map, Vector2 a, Vector2 b, int startLayer) {
  const Vector2 d = b - a;
  float n = std::floor(std::fmax(std::fabs(d.X), std::fabs(d.Y)) / kSubStepLength);
  if (!(n < kMaxSubSteps)) n = kMaxSubSteps;
  const int count = static_cast<int>(n) + 1;
  for (int i = 1; i <= count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count);
    if (Blocks(map, a + d * t, startLayer)) return true;
  }
  return false;
}

}  // namespace

float Trig::GetDist(Vector2 a, Vector2 b) { return (b - a).Length(); }

float Trig::GetAngle(Vector2 a, Vector2 b) {
  const float dx = b.X - a.X;
  const float dy = b.Y - a.Y;
  if (dy == 0.0f) return dx > 0.0f ? kRight : kLeft;
  if (dx == 0.0f) return dy < 0.0f ? kUp : kDown;
  // Left is 0 and the angle turns towards screen up: the angle of (-dx, -dy)
  // in the usual y-up sense.
  double r = std::atan2(-static_cast<double>(dy), -static_cast<double>(dx));
  if (r < 0.0) r += 2.0 * kPi;
  float f = static_cast<float>(r);
  if (f >= kTwoPi) f = 0.0f;
  return f;
}

float Trig::GetCosProg(float p) {
  return static_cast<float>(0.5 - 0.5 * std::cos(static_cast<double>(p) * 3.14159));
}

Vector2 Trig::GetLobVec(Vector2 orig, Vector2 goal, float speed, float lift, float gravity,
                        float minY) {
  return Lob(orig, goal, speed, lift, gravity, minY, nullptr);
}

Vector2 Trig::GetLobVec(Vector2 orig, Vector2 goal, float speed, float lift, float gravity,
                        float minY, const Map& map) {
  return Lob(orig, goal, speed, lift, gravity, minY, &map);
}

Vector2 Trig::Lob(Vector2 orig, Vector2 goal, float speed, float lift, float gravity, float minY,
                  const Map* map) {
  Vector2 vec = (goal - orig) * 0.1f * speed;
  const int startLayer = map ? LayerAt(*map, Vector2(orig.X, orig.Y - 4.0f)) : 0;

  Vector2 best = vec;
  bool haveBest = false;
  float bestDist = 0.0f;

  for (int c = 0; c < kCandidates; ++c) {
    Vector2 loc = orig;
    Vector2 traj = vec;
    float minDist = std::numeric_limits<float>::max();
    for (int step = 0; step < kSteps; ++step) {
      const Vector2 prev = loc;
      loc += traj / kStepsPerSecond;
      traj.Y += gravity / kStepsPerSecond;
      if (map) {
        if (SegmentBlocked(*map, prev, loc, startLayer)) break;
        if (loc.Y > goal.Y) continue;  // below the goal: not considered
        const bool crossed = (prev.X < goal.X && loc.X >= goal.X) ||
                             (prev.X > goal.X && loc.X <= goal.X);
        if (crossed) return vec;
      } else {
        const float dist = std::fabs(loc.X - goal.X) + std::fabs(loc.Y - goal.Y);
        if (dist < minDist) minDist = dist;
      }
    }
    // With a map no distance is kept, so the latest candidate is the best.
    if (map || !haveBest || minDist < bestDist) {
      best = vec;
      bestDist = minDist;
      haveBest = true;
    }
    vec.Y -= lift;
    if (vec.Y < minY) vec.Y = minY;
  }
  return best;
}
