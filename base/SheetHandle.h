#pragma once
// Sheets named in code, found in the sheet name index (SheetIndex) once
// rather than by their name every frame.
#include <atomic>
#include <cstddef>
#include <string_view>

#include "base/SheetIndex.h"

// Index of the named sheet in the sheet list, or -1 when the name is unknown.
int FindSheet(std::string_view name);

// Counts the times the sheet list was replaced or cleared.
inline std::atomic<unsigned> sheetListGeneration{0};
// Called wherever the sheet list is replaced or cleared: every SheetHandle
// looks its sheet up again on its next use.
inline void SheetListChanged() { sheetListGeneration.fetch_add(1, std::memory_order_relaxed); }

// A sheet named in code and drawn every frame: looked up on first use, then
// again only once the list has changed (a new list, or a name added or
// removed by hand).
class SheetHandle {
 public:
  explicit constexpr SheetHandle(const char* name) : name_(name) {}

  // The sheet's index, or -1 while the list has no sheet of this name.
  int Idx() {
    const unsigned gen = sheetListGeneration.load(std::memory_order_relaxed);
    const size_t size = SheetIndex::State().textures.size();
    if (!looked_ || gen != gen_ || size != size_) {
      idx_ = FindSheet(name_);
      gen_ = gen;
      size_ = size;
      looked_ = true;
    }
    return idx_;
  }
  // Same name and the same lookup kept (or none made yet).
  bool operator==(const SheetHandle&) const = default;

 private:
  const char* name_;
  int idx_ = -1;
  unsigned gen_ = 0;
  size_t size_ = 0;
  bool looked_ = false;
};
