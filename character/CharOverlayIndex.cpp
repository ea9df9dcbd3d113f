/*
 * Groups a sheet's cells with a counting sort into two flat arrays: start_ holds where each body
 * cell's range begins and cells_ holds the cells themselves. Cells hands out one range as a view,
 * and Get keeps one such index per texture slot in the shared state.
 */
#include "character/CharOverlayIndex.h"

#include "services/Textures.h"
#include "services/XTexture.h"

CharOverlayIndex::CharOverlayIndex(const XTexture& sheet) : sheet_(&sheet) {
  start_.assign(BODY_CELLS + 1, 0);
  const int n = static_cast<int>(sheet.cell.size());
  // Count per body cell, then prefix sums, then fill in cell order.
  for (int i = 0; i < n; ++i) {
    const auto& s = sheet.cell[static_cast<size_t>(i)];
    // Counting one place higher lets the running sum below leave start_[b] as the first position
    // of body cell b: counts 2, 0, 3 become starts 0, 2, 2, 5.
    if (s && s->flags >= 0 && s->flags < BODY_CELLS) ++start_[static_cast<size_t>(s->flags) + 1];
  }
  for (int b = 0; b < BODY_CELLS; ++b) start_[static_cast<size_t>(b) + 1] += start_[static_cast<size_t>(b)];
  cells_.assign(static_cast<size_t>(start_[BODY_CELLS]), 0);
  // A copy of the starts advances as cells are placed, so start_ keeps the bounds that Cells
  // needs.
  std::vector<int32_t> fill(start_.begin(), start_.end() - 1);
  for (int i = 0; i < n; ++i) {
    const auto& s = sheet.cell[static_cast<size_t>(i)];
    if (s && s->flags >= 0 && s->flags < BODY_CELLS)
      cells_[static_cast<size_t>(fill[static_cast<size_t>(s->flags)]++)] = static_cast<int16_t>(i);
  }
}

std::span<const int16_t> CharOverlayIndex::Cells(int bodyCell) const {
  if (bodyCell < 0 || bodyCell >= BODY_CELLS) return {};
  const size_t a = static_cast<size_t>(start_[static_cast<size_t>(bodyCell)]);
  const size_t b = static_cast<size_t>(start_[static_cast<size_t>(bodyCell) + 1]);
  return std::span<const int16_t>(cells_.data() + a, b - a);
}

const CharOverlayIndex* CharOverlayIndex::Get(int texIdx) {
  const auto& sheets = Textures::State().tex;
  if (texIdx < 0 || texIdx >= static_cast<int>(sheets.size())) return nullptr;
  const XTexture* sheet = sheets[static_cast<size_t>(texIdx)].get();
  if (!sheet) return nullptr;
  auto& shared = State().shared;
  if (shared.size() < sheets.size()) shared.resize(sheets.size());
  auto& slot = shared[static_cast<size_t>(texIdx)];
  // Replacing the slot destroys the old index, and with it the storage behind pointers and spans
  // taken from it.
  if (!slot || slot->sheet_ != sheet) slot = std::make_unique<CharOverlayIndex>(*sheet);
  return slot.get();
}
