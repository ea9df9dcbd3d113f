/*
 * Keeps a pool's characters in an array sorted by x, together with a reverse map from slot to
 * position and a separate list of giants. Open fills all three, Place moves or adds one slot
 * through Remove and Insert, and Near reads the slots of an x window. Every shift in the sorted
 * array must also update where_, because Place and Remove find their entry only through it.
 */
#include "character/CharPairIndex.h"

#include <algorithm>
#include <bit>

#include "character/Character.h"
#include "content/MonsterDef.h"

void CharPairIndex::Open(const Character* pool, int count) {
  pool_ = pool;
  count_ = std::min(count, kCapacity);
  size_ = 0;
  giantCount_ = 0;
  where_.fill(-1);
  giant_.fill(false);
  for (int i = 0; i < count_; ++i) {
    const Character& c = pool_[i];
    if (c.exists) sorted_[static_cast<size_t>(size_++)] = {c.loc.X, static_cast<int16_t>(i)};
  }
  std::sort(sorted_.begin(), sorted_.begin() + size_, [](const Entry& a, const Entry& b) { return a.x < b.x; });
  for (int k = 0; k < size_; ++k)
    where_[static_cast<size_t>(sorted_[static_cast<size_t>(k)].slot)] = static_cast<int16_t>(k);
  // Walking the pool in slot order leaves the giants' list ascending, the order Place keeps when
  // it adds one.
  for (int i = 0; i < count_; ++i) {
    const Character& c = pool_[i];
    const MonsterDef* def = c.exists ? c.GetDef() : nullptr;
    if (def && def->giant) {
      giant_[static_cast<size_t>(i)] = true;
      giants_[static_cast<size_t>(giantCount_++)] = static_cast<int16_t>(i);
    }
  }
  open_ = true;
}

void CharPairIndex::Remove(int slot) {
  const int k = where_[static_cast<size_t>(slot)];
  // A slot without an entry is left alone, which lets Place use the same path for a newly spawned
  // character.
  if (k < 0) return;
  for (int j = k; j + 1 < size_; ++j) {
    sorted_[static_cast<size_t>(j)] = sorted_[static_cast<size_t>(j + 1)];
    where_[static_cast<size_t>(sorted_[static_cast<size_t>(j)].slot)] = static_cast<int16_t>(j);
  }
  --size_;
  where_[static_cast<size_t>(slot)] = -1;
}

void CharPairIndex::Insert(int slot, float x) {
  int k = size_;
  // Larger entries shift one place right; the strict comparison puts the new entry after those
  // with an equal x.
  while (k > 0 && sorted_[static_cast<size_t>(k - 1)].x > x) {
    sorted_[static_cast<size_t>(k)] = sorted_[static_cast<size_t>(k - 1)];
    where_[static_cast<size_t>(sorted_[static_cast<size_t>(k)].slot)] = static_cast<int16_t>(k);
    --k;
  }
  sorted_[static_cast<size_t>(k)] = {x, static_cast<int16_t>(slot)};
  where_[static_cast<size_t>(slot)] = static_cast<int16_t>(k);
  ++size_;
}

void CharPairIndex::Place(int slot) {
  if (!open_ || slot < 0 || slot >= count_) return;
  const Character& c = pool_[slot];
  const int k = where_[static_cast<size_t>(slot)];
  if (k >= 0 && sorted_[static_cast<size_t>(k)].x == c.loc.X) return;
  Remove(slot);
  Insert(slot, c.loc.X);
  if (!giant_[static_cast<size_t>(slot)]) {
    const MonsterDef* def = c.exists ? c.GetDef() : nullptr;
    if (def && def->giant) {
      giant_[static_cast<size_t>(slot)] = true;
      // Insertion from the end keeps the list in slot order. The giant mark stays until the next
      // Open.
      int g = giantCount_++;
      for (; g > 0 && giants_[static_cast<size_t>(g - 1)] > slot; --g)
        giants_[static_cast<size_t>(g)] = giants_[static_cast<size_t>(g - 1)];
      giants_[static_cast<size_t>(g)] = static_cast<int16_t>(slot);
    }
  }
}

int CharPairIndex::Near(float x, float reach, std::array<int16_t, kCapacity>& out) const {
  // With x 1000 and reach 100 the window runs from 644 to 1356, both ends included.
  const float lo = x - reach - kSlack, hi = x + reach + kSlack;
  const Entry* first =
      std::lower_bound(sorted_.data(), sorted_.data() + size_, lo, [](const Entry& e, float v) { return e.x < v; });
  // The slots found, as bits, read back in slot order (a giant in the
  // window is the same bit as on the giants' list).
  std::array<uint64_t, kCapacity / 64> found{};
  // Slot 70 sets bit 6 of word 1 and reads back as 64 + 6. A slot marked twice is still one bit,
  // so the output cannot exceed kCapacity.
  auto mark = [&found](int slot) { found[static_cast<size_t>(slot) / 64] |= uint64_t{1} << (slot % 64); };
  for (const Entry* e = first; e < sorted_.data() + size_ && e->x <= hi; ++e) mark(e->slot);
  for (int g = 0; g < giantCount_; ++g) mark(giants_[static_cast<size_t>(g)]);
  int n = 0;
  for (size_t w = 0; w < found.size(); ++w)
    for (uint64_t bits = found[w]; bits != 0; bits &= bits - 1)
      out[static_cast<size_t>(n++)] = static_cast<int16_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
  return n;
}
