#include "base/Rand.h"

#include <atomic>
#include <chrono>
#include <cmath>

// The generator is xoshiro256** seeded through splitmix64. The loader thread
// draws from it while the main thread draws the boot screens, without a
// lock; the state words are relaxed atomics so that sharing is well defined
// (plain loads and stores on the target hardware). Concurrent callers may
// see repeated or skipped values, which is harmless for game randomness.
//
// C++ leaves the order in which a call's arguments (or an overloaded
// operator's operands) are evaluated to the compiler, and gcc and clang take
// opposite orders. So no expression in the game holds two draws whose order
// the language leaves open: each is taken into a local first
// (`const auto draw0 = ...;`), in the order the game has always drawn them,
// and a replay plays the same whichever compiler built the game.

namespace {

struct Generator {
  std::atomic<uint64_t> s[4];

  static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  explicit Generator(uint64_t seed) { Seed(seed); }

  void Seed(uint64_t seed) {
    uint64_t x = seed;
    for (auto& w : s) w.store(SplitMix(x), std::memory_order_relaxed);
  }

  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  uint64_t Next() {
    uint64_t s0 = s[0].load(std::memory_order_relaxed);
    uint64_t s1 = s[1].load(std::memory_order_relaxed);
    uint64_t s2 = s[2].load(std::memory_order_relaxed);
    uint64_t s3 = s[3].load(std::memory_order_relaxed);
    const uint64_t result = Rotl(s1 * 5, 7) * 9;
    const uint64_t t = s1 << 17;
    s2 ^= s0;
    s3 ^= s1;
    s1 ^= s2;
    s0 ^= s3;
    s2 ^= t;
    s3 = Rotl(s3, 45);
    s[0].store(s0, std::memory_order_relaxed);
    s[1].store(s1, std::memory_order_relaxed);
    s[2].store(s2, std::memory_order_relaxed);
    s[3].store(s3, std::memory_order_relaxed);
    return result;
  }
};

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

Generator& Gen() {
  static Generator gen(ClockSeed());
  return gen;
}

// The replays' second generator, and whether this thread draws from it.
Generator& SideGen() {
  static Generator gen(ClockSeed());
  return gen;
}
thread_local bool t_side = false;
// Any fixed change of the seed gives an unrelated splitmix64 sequence.
constexpr uint64_t kSideSeed = 0x5EED5EED5EED5EEDull;

}  // namespace

void Rand::Init() { Gen().Seed(ClockSeed()); }

void Rand::Seed(uint64_t seed) {
  Gen().Seed(seed);
  SideGen().Seed(seed ^ kSideSeed);
}

Rand::SideStream::SideStream(bool on) : outer_(t_side) { t_side = outer_ || on; }

Rand::SideStream::~SideStream() { t_side = outer_; }

double Rand::NextDouble() {
  // The top 53 bits give every double in [0, 1) on a 2^-53 grid.
  return static_cast<double>((t_side ? SideGen() : Gen()).Next() >> 11) * 0x1.0p-53;
}

int Rand::GetRandomInt(int min, int max) {
  // Differences are taken in double so that extreme ranges cannot overflow.
  const double span = static_cast<double>(max) - static_cast<double>(min);
  return static_cast<int>(static_cast<double>(min) + std::trunc(NextDouble() * span));
}

float Rand::GetRandomFloat(float min, float max) {
  const double u = NextDouble();
  float r = static_cast<float>(static_cast<double>(min) +
                               u * (static_cast<double>(max) - static_cast<double>(min)));
  // Narrowing to float can round a value just below max up to max; keep the
  // range half-open (CoinToss(1) relies on it).
  if (r == max && min != max) r = std::nextafter(max, min);
  return r;
}

Vector2 Rand::GetRandomVec2(float xMin, float xMax, float yMin, float yMax) {
  const float x = GetRandomFloat(xMin, xMax);
  const float y = GetRandomFloat(yMin, yMax);
  return Vector2(x, y);
}

bool Rand::CoinToss(float chanceToSucceed) { return GetRandomFloat(0.0f, 1.0f) < chanceToSucceed; }
