#pragma once
// Who may touch whom, for the character-pair check of a pool update: the
// characters in the pool kept sorted by x, so a character looks only at the
// few near it instead of at every slot.
//
// Built at the start of a pool update from every existing character; a
// character that runs its update is placed again at its new x, and one
// spawned during the pass is added. A body moved by someone else's update
// (held, pushed out of a wall) is still found as long as it moved less than
// kSlack since it was placed. Characters on a giant's list are candidates
// of every check (a giant pushes out whoever overlaps its shape, however
// far its origin is). Outside a pool update the index is closed and the
// check looks at every slot.
#include <array>
#include <cstdint>

class Character;

class CharPairIndex {
 public:
  static constexpr int kCapacity = 128;  // a multiple of 64 (Near's bit set)
  // How far a body may have moved, since it was last placed, by anything
  // other than its own update and still be found.
  static constexpr float kSlack = 256;

  // Opens the index on the `count` slots of `pool`.
  void Open(const Character* pool, int count);
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  // Places `slot` at its character's x (a character that has just run its
  // update, or was just spawned).
  void Place(int slot);
  // The slots whose bodies may be within `reach` of x, and every giant's,
  // in slot order, into `out`; how many.
  int Near(float x, float reach, std::array<int16_t, kCapacity>& out) const;

 private:
  struct Entry {
    float x;
    int16_t slot;
  };
  void Remove(int slot);
  void Insert(int slot, float x);

  const Character* pool_ = nullptr;
  int count_ = 0;  // slots of the pool
  bool open_ = false;
  std::array<Entry, kCapacity> sorted_{};  // by x
  int size_ = 0;
  std::array<int16_t, kCapacity> where_{};  // slot -> index in sorted_, -1 none
  std::array<bool, kCapacity> giant_{};
  std::array<int16_t, kCapacity> giants_{};  // giants' slots, in slot order
  int giantCount_ = 0;
};
