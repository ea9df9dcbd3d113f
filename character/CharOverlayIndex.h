#pragma once
// Equipment overlay lookup: the cells of a clothes sheet (boots, armour,
// gloves, helm ...) carry in their flag word the body cell they dress. The
// index groups a sheet's cells by that body cell once, so drawing a body
// part finds its overlay cells without scanning the sheet.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class XTexture;
struct CharOverlayIndexState;

class CharOverlayIndex {
 public:
  // Body cells 0..255 can be dressed; other flag values are never drawn.
  static constexpr int BODY_CELLS = 256;

  // Builds the index of one sheet: for every present cell whose flag is a
  // body cell, that cell, in ascending cell order.
  explicit CharOverlayIndex(const XTexture& sheet);

  // Cells of the sheet dressing body cell `bodyCell` (empty outside 0..255).
  std::span<const int16_t> Cells(int bodyCell) const;

  // The shared index of sheet `texIdx` of the texture list, built on first
  // use and kept (rebuilt only when the list's sheet at that index was
  // replaced). Null for an index outside the list.
  static const CharOverlayIndex* Get(int texIdx);
  // The shared indices built so far.
  static CharOverlayIndexState& State();

 private:
  const XTexture* sheet_ = nullptr;
  // Cells of body cell b are cells_[start_[b] .. start_[b + 1]).
  std::vector<int32_t> start_;
  std::vector<int16_t> cells_;
};

struct CharOverlayIndexState {
  // By sheet index of the texture list; null where none was built.
  std::vector<std::unique_ptr<CharOverlayIndex>> shared;
};
