#pragma once
// Up to N slots of T held at their real number: a definition file stores only
// the slots in use (the keys an animation has, the parts a pose has), a few
// of the N, and a game reads thousands of them. Reading past the stored slots
// gives an unused T (its default value), as an empty slot did; writing through
// a non-const index stores every slot up to it (the format writers' and test
// fixtures' way of building a record). Iteration visits the stored slots
// only; the others are unused.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

template <class T, size_t N>
class SlotList {
 public:
  static constexpr size_t MAX_SLOTS = N;

  const T& operator[](size_t i) const { return i < items_.size() ? items_[i] : Unused(); }
  // Throws std::out_of_range for i >= N.
  T& operator[](size_t i) {
    if (i >= N) throw std::out_of_range("slot " + std::to_string(i) + " is past the " + std::to_string(N) + " slots");
    if (i >= items_.size()) items_.resize(i + 1);
    return items_[i];
  }

  size_t size() const { return items_.size(); }
  void reserve(size_t n) { items_.reserve(n); }
  // Stores exactly n slots (unused ones added, those past n dropped).
  void resize(size_t n) { items_.resize(n); }
  typename std::vector<T>::iterator begin() { return items_.begin(); }
  typename std::vector<T>::iterator end() { return items_.end(); }
  typename std::vector<T>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T>::const_iterator end() const { return items_.end(); }

  static const T& Unused() {
    static const T unused{};
    return unused;
  }

 private:
  std::vector<T> items_;
};
