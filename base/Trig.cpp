/*
 * Computes distances, screen angles, eased progress and the launch velocity of a lob. Both
 * GetLobVec overloads end in Lob, which simulates candidate throws in small time steps; a null
 * blocked callback selects scoring by distance, a given one the test against terrain.
 */
#include "base/Trig.h"

#include <cmath>
#include <cstdlib>
#include <limits>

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

}  // namespace

float Trig::GetDist(Vector2 a, Vector2 b) { return (b - a).Length(); }

float Trig::GetAngle(Vector2 a, Vector2 b) {
  const float dx = b.X - a.X;
  const float dy = b.Y - a.Y;
  // The axis directions return their constants exactly; equal points also end here and give kLeft.
  if (dy == 0.0f) return dx > 0.0f ? kRight : kLeft;
  if (dx == 0.0f) return dy < 0.0f ? kUp : kDown;
  // Left is 0 and the angle turns towards screen up: the angle of (-dx, -dy)
  // in the usual y-up sense.
  double r = std::atan2(-static_cast<double>(dy), -static_cast<double>(dx));
  // atan2 gives -pi to pi. For b one right of and one below a it yields -3 pi / 4, which becomes 5
  // pi / 4, between right and down.
  if (r < 0.0) r += 2.0 * kPi;
  float f = static_cast<float>(r);
  // Rounding to float can lift a value just under 2 pi onto kTwoPi, which the half-open range
  // excludes.
  if (f >= kTwoPi) f = 0.0f;
  return f;
}

float Trig::GetCosProg(float p) {
  return static_cast<float>(0.5 - 0.5 * std::cos(static_cast<double>(p) * 3.14159));
}

Vector2 Trig::GetLobVec(Vector2 orig, Vector2 goal, float speed, float lift, float gravity,
                        float minY) {
  return Lob(orig, goal, speed, lift, gravity, minY, nullptr, nullptr);
}

Vector2 Trig::GetLobVec(Vector2 orig, Vector2 goal, float speed, float lift, float gravity,
                        float minY, SegmentBlocked blocked, const void* terrain) {
  return Lob(orig, goal, speed, lift, gravity, minY, blocked, terrain);
}

Vector2 Trig::Lob(Vector2 orig, Vector2 goal, float speed, float lift, float gravity, float minY,
                  SegmentBlocked blocked, const void* terrain) {
  Vector2 vec = (goal - orig) * 0.1f * speed;

  Vector2 best = vec;
  bool haveBest = false;
  float bestDist = 0.0f;

  for (int c = 0; c < kCandidates; ++c) {
    Vector2 loc = orig;
    Vector2 traj = vec;
    float minDist = std::numeric_limits<float>::max();
    // 100 steps of 1/60 s follow about 1.67 s of flight.
    for (int step = 0; step < kSteps; ++step) {
      const Vector2 prev = loc;
      loc += traj / kStepsPerSecond;
      traj.Y += gravity / kStepsPerSecond;
      if (blocked) {
        if (blocked(terrain, prev, loc)) break;
        if (loc.Y > goal.Y) continue;  // below the goal: not considered
        const bool crossed = (prev.X < goal.X && loc.X >= goal.X) ||
                             (prev.X > goal.X && loc.X <= goal.X);
        if (crossed) return vec;
      } else {
        const float dist = std::fabs(loc.X - goal.X) + std::fabs(loc.Y - goal.Y);
        if (dist < minDist) minDist = dist;
      }
    }
    // With terrain no distance is kept, so the latest candidate is the best.
    if (blocked || !haveBest || minDist < bestDist) {
      best = vec;
      bestDist = minDist;
      haveBest = true;
    }
    vec.Y -= lift;
    // Up is negative y, so a positive lift throws higher each time. From y -50 with lift 100 and
    // minY -200 the candidates are -50, -150, -200, -200 and so on; without terrain a repeat
    // cannot replace the first, as the comparison is strict.
    if (vec.Y < minY) vec.Y = minY;
  }
  return best;
}
