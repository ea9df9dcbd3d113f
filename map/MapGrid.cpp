/*
 * Sorts segment indices into chunk-and-layer slots by counting, so that GetSegs can hand out one
 * slot as a plain slice of a single array. Create must run first, and again when segments are
 * added, removed or reordered, since only indices are stored.
 */
#include "map/MapGrid.h"

#include "map/Map.h"

void MapGrid::Create(const Map& map) {
  tX = map.xUnits / GRID_WIDTH + 1;
  tY = map.yUnits / GRID_HEIGHT + 1;
  const size_t slots = static_cast<size_t>(tX) * static_cast<size_t>(tY) * Layer::TOTAL_LAYERS;
  // Count per slot, then place: one array of indices, in layer order within
  // each slot.
  start.assign(slots + 1, 0);
  // With tY 3, chunk (1, 2) and layer 5 give (1 x 3 + 2) x 20 + 5 = 105. Segments outside the grid
  // give -1 and are left out by both passes.
  auto slotOf = [&](const Seg& s, int l) -> long long {
    const int x = ChunkX(s.loc.X), y = ChunkY(s.loc.Y);
    if (!HasChunk(x, y)) return -1;
    return (static_cast<long long>(x) * tY + y) * Layer::TOTAL_LAYERS + l;
  };
  for (int l = 0; l < Layer::TOTAL_LAYERS; ++l)
    for (const Seg& s : map.layer[static_cast<size_t>(l)].seg) {
      const long long slot = slotOf(s, l);
      if (slot >= 0) ++start[static_cast<size_t>(slot) + 1];
    }
  // Running sums turn counts into offsets: counts 2, 0, 3 become starts 0, 2, 2, 5.
  for (size_t i = 1; i <= slots; ++i) start[i] += start[i - 1];
  segs.assign(static_cast<size_t>(start[slots]), 0);
  // Write positions that advance while start stays intact for GetSegs.
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int l = 0; l < Layer::TOTAL_LAYERS; ++l) {
    const auto& layerSegs = map.layer[static_cast<size_t>(l)].seg;
    for (size_t i = 0; i < layerSegs.size(); ++i) {
      const long long slot = slotOf(layerSegs[i], l);
      if (slot >= 0) segs[static_cast<size_t>(fill[static_cast<size_t>(slot)]++)] = static_cast<int>(i);
    }
  }
  needsUpdate = false;
}

std::span<const int> MapGrid::GetSegs(int x, int y, int layer) const {
  if (!HasChunk(x, y) || layer < 0 || layer >= Layer::TOTAL_LAYERS || start.empty()) return {};
  const size_t slot = (static_cast<size_t>(x) * static_cast<size_t>(tY) + static_cast<size_t>(y)) * Layer::TOTAL_LAYERS +
                      static_cast<size_t>(layer);
  if (slot + 1 >= start.size()) return {};
  return std::span<const int>(segs.data() + start[slot], static_cast<size_t>(start[slot + 1] - start[slot]));
}
