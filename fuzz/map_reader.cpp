// The world-map reader over arbitrary bytes, with a small fixed sheet list
// (a plain sheet, a map sheet whose cells carry the text-bearing flags, a
// character sheet). It may fail only with DataError naming the file; a map
// it accepts bins into chunks, resets its sequences inside the grid, and
// writes back to bytes that read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "base/FileMgr.h"
#include "map/Map.h"
#include "map/MapSheets.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"
#include "tools/formats/MapWriter.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::unique_ptr<XTexture>> MakeSheets() {
  using F = XSpriteFlags;
  auto cell = [](int flags) {
    return std::optional<XSprite>(XSprite{"c", Rectangle(0, 0, 16, 16), Vector2(8, 8), flags});
  };
  std::vector<std::unique_ptr<XTexture>> list;
  list.push_back(std::make_unique<XTexture>("plain", XTexture::TYPE_NORMAL,
                                            std::vector<std::optional<XSprite>>{cell(0), cell(0), cell(0)}));
  list.push_back(std::make_unique<XTexture>(
      "mapsheet", XTexture::TYPE_MAP,
      std::vector<std::optional<XSprite>>{cell(0), cell(F::MAP_FLAGS_BOSS_CANDLES), cell(F::MAP_FLAGS_TRIGGER),
                                          cell(F::MAP_FLAGS_WATER), cell(F::MAP_FLAGS_TORCH), std::nullopt,
                                          cell(F::MAP_FLAGS_V_ELEVATOR_X3)}));
  list.push_back(std::make_unique<XTexture>("charsheet", XTexture::TYPE_CHARACTER,
                                            std::vector<std::optional<XSprite>>{cell(0), cell(0)}));
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::unique_ptr<XTexture>> sheets = MakeSheets();
  BinaryReader r(std::vector<uint8_t>(data, data + size), "map/data/fortress.zax");
  Map map;
  try {
    map.Read(r, MapSheets(sheets));
  } catch (const DataError& e) {
    Check(e.Source() == "map/data/fortress.zax");
    Check(e.Offset() <= size);
    Check(map.xUnits == 1 && map.yUnits == 1);
    return 0;
  }
  Check(map.col.size() == static_cast<size_t>(map.xUnits) * static_cast<size_t>(map.yUnits));
  map.mapGrid.Create(map);
  for (int x = -1; x <= map.mapGrid.tX; ++x)
    for (int y = -1; y <= map.mapGrid.tY; ++y)
      for (int l = 0; l < Layer::TOTAL_LAYERS; ++l)
        for (int i : map.mapGrid.GetSegs(x, y, l))
          Check(i >= 0 && i < static_cast<int>(map.layer[static_cast<size_t>(l)].seg.size()));

  const std::vector<uint8_t> bytes = MapWriter::ToBytes(map, sheets);
  Map again;
  BinaryReader r2(bytes, "again.zax");
  again.Read(r2, MapSheets(sheets));
  Check(MapWriter::ToBytes(again, sheets) == bytes);
  Check(again.col == map.col);

  map.Reset();  // snaps every sequence to its start: poses and patches stay inside
  return 0;
}
