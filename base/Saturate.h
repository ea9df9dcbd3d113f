#pragma once
// Sums over values that came from outside (a save, the online store) or that
// play keeps raising (Vesk, kills, play time): the result stays inside
// [lo, hi] whatever the operands, and no step overflows. Every counter or
// amount the game writes back to a save goes through these, so the game
// never writes a value its own reader refuses.
#include <algorithm>
#include <climits>
#include <cstdint>

namespace Saturate {

// a + b clamped to [lo, hi] (lo <= hi).
constexpr int Add(int a, int b, int lo = INT_MIN, int hi = INT_MAX) {
  const int64_t s = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  return static_cast<int>(std::clamp<int64_t>(s, lo, hi));
}

// a + b for an amount or a count held by a player (Vesk, gold, kills,
// item counts): 0 .. hi.
constexpr int AddAmount(int a, int b, int hi = INT_MAX) { return Add(a, b, 0, hi); }

// v clamped to [lo, hi]; for 64-bit results of a computation.
constexpr int Clamp(int64_t v, int lo = INT_MIN, int hi = INT_MAX) {
  return static_cast<int>(std::clamp<int64_t>(v, lo, hi));
}

// a + b over 64 bits (play time in ticks, store totals) clamped to
// [lo, hi] (lo <= hi); a sum beyond int64_t is its nearer end.
constexpr int64_t Add64(int64_t a, int64_t b, int64_t lo = INT64_MIN, int64_t hi = INT64_MAX) {
  int64_t s = 0;
  if (__builtin_add_overflow(a, b, &s)) s = b > 0 ? INT64_MAX : INT64_MIN;
  return std::clamp(s, lo, hi);
}

// a - b over 64 bits, clamped like Add64.
constexpr int64_t Sub64(int64_t a, int64_t b, int64_t lo = INT64_MIN, int64_t hi = INT64_MAX) {
  int64_t s = 0;
  if (__builtin_sub_overflow(a, b, &s)) s = b < 0 ? INT64_MAX : INT64_MIN;
  return std::clamp(s, lo, hi);
}

// a + b for float seconds of play time: never beyond hi, never NaN-poisoned
// by a non-finite b (a NaN step leaves a unchanged).
inline float AddSeconds(float a, float b, float hi) {
  if (!(b == b)) return a;  // NaN
  const float s = a + b;
  return s > hi ? hi : (s < 0.0f ? 0.0f : s);
}

}  // namespace Saturate
