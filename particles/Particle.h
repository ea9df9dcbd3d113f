#pragma once
// One particle: a slot of one of the eight pools. Every visual effect and
// every attack is one of these; its behaviour (ParticleCatalog) is chosen by
// `type` and keeps all its state here.
#include <cstdint>
#include <vector>

#include "platform/math/Vector.h"

// The free slots of one pool, one bit a slot, with a summary bit a word so
// the lowest free slot is found in two steps whatever the pool's size (up to
// 4096 slots).
class FreeSlots {
 public:
  static constexpr int MAX_SLOTS = 64 * 64;
  // Every slot free.
  explicit FreeSlots(int count);
  void Mark(int slot, bool free) {
    uint64_t& w = words_[static_cast<size_t>(slot >> 6)];
    const uint64_t bit = uint64_t{1} << (slot & 63);
    w = free ? w | bit : w & ~bit;
    const uint64_t word = uint64_t{1} << (slot >> 6);
    summary_ = w ? summary_ | word : summary_ & ~word;
  }
  // The lowest free slot, -1 when none is.
  int Lowest() const {
    if (!summary_) return -1;
    const int w = __builtin_ctzll(summary_);
    return (w << 6) + __builtin_ctzll(words_[static_cast<size_t>(w)]);
  }

 private:
  std::vector<uint64_t> words_;
  uint64_t summary_ = 0;
};

// Whether a slot holds a live particle; reads and writes as a bool. A slot of
// a pool also marks itself in the pool's free-slot map on every write, since
// behaviours (and tests) free slots by writing the flag directly. A copy
// belongs to no pool.
class LiveFlag {
 public:
  LiveFlag() = default;
  LiveFlag(bool live) : live_(live) {}  // NOLINT(google-explicit-constructor): reads as a bool
  LiveFlag(const LiveFlag& o) : live_(o.live_) {}
  LiveFlag& operator=(const LiveFlag& o) { return *this = o.live_; }
  LiveFlag& operator=(bool live) {
    live_ = live;
    if (slots_) slots_->Mark(slot_, !live);
    return *this;
  }
  operator bool() const { return live_; }  // NOLINT(google-explicit-constructor)
  // Joins slot `slot` of the pool whose map is `slots`, marking it.
  void Link(FreeSlots* slots, int slot) {
    slots_ = slots;
    slot_ = slot;
    *this = live_;
  }

 private:
  bool live_ = false;
  int slot_ = 0;
  FreeSlots* slots_ = nullptr;
};

struct Particle {
  // Blend modes a behaviour may switch to while drawing.
  static constexpr int PARTICLEDRAW_NORMAL = 0;
  static constexpr int PARTICLEDRAW_ADDITIVE = 1;
  static constexpr int PARTICLEDRAW_THRESH = 2;
  static constexpr int PARTICLEDRAW_SUBTRACTIVE = 3;

  // Slot index in its pool and the pool's number (0..7); fixed.
  int ID = 0;
  int particleType = 0;
  LiveFlag exists = false;
  // Behaviour id 0..180.
  int type = 0;
  // World position (px) and velocity (px/s).
  Vector2 loc{};
  Vector2 traj{};
  // Scale, or a behaviour's own magnitude (a damage number's value).
  float size = 0;
  // Life left in seconds; the base update frees the slot at 0.
  float frame = 0;
  float rotation = 0;
  // Character index that caused it, -1 none.
  int owner = -1;
  // Behaviour-specific sub-kind (a hit's attack id, a currency amount, ...).
  int flags = 0;
  // 0 left, 1 right.
  int face = 0;
  bool grounded = false;
  // Rotation speed or a second angle.
  float rDir = 0;
  // Behaviour-specific link, -1 none.
  int aux = -1;
  // Spawn serials (Character::spawnSerial) of the characters a behaviour
  // keeps by slot across frames: the owner, and a second one (a seeking
  // spell's target). -1 when not kept. A slot reused by a newcomer has a
  // new serial, so the behaviour can tell it from the character it meant.
  int ownerSerial = -1;
  int targSerial = -1;
  // Which spawn of its pool this record is (never 0; counts up with every
  // spawn), so a behaviour that keeps another record's slot (a chained
  // flame's predecessor) can tell it from a newcomer in that slot; and the
  // serial of the record kept that way, 0 for none.
  unsigned serial = 0;
  unsigned linkSerial = 0;

  // Clears everything a spawn sets, keeping the slot and pool numbers.
  void Clean() {
    exists = false;
    type = 0;
    loc = Vector2();
    traj = Vector2();
    size = 0;
    frame = 0;
    rotation = 0;
    owner = -1;
    flags = 0;
    face = 0;
    grounded = false;
    rDir = 0;
    aux = -1;
    ownerSerial = -1;
    targSerial = -1;
    serial = 0;
    linkSerial = 0;
  }
};
