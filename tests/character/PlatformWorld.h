#pragma once
// A sheet list with one map cell per moving-part flag, and a map whose
// moving parts are all busy: the full 32 platforms (16 elevators, two spin
// hubs of four arms, a water wheel of six planks, two sailing skiffs), the full 320 rot-wood pieces
// being trodden, broken and regrown, blink blocks and rune blocks. Shared
// by the platform tests and the platform benchmark.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapEntityMgr.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace platworld {

// Cells of the fixture map sheet, one per flag.
enum Cell : int {
  C_PLAIN,
  C_VERT,
  C_HORIZ,
  C_SPIN_BASE,
  C_SPIN_PLAT,
  C_WHEEL_BASE,
  C_WHEEL_PLAT,
  C_SKIFF_R,
  C_SKIFF_L,
  C_ROT,
  C_RED,
  C_BLUE,
  C_BLINK_MAIN_1,  // then the other seven blink flags
  C_COUNT = C_BLINK_MAIN_1 + 8
};

// Replaces the game's sheet list by one map sheet "mapsheet" (index 0).
inline void InstallSheet() {
  using F = XSpriteFlags;
  const int flags[C_BLINK_MAIN_1] = {0,
                                     F::MAP_FLAGS_V_ELEVATOR_X3,
                                     F::MAP_FLAGS_H_ELEVATOR_X3,
                                     F::MAP_FLAGS_SPIN_BASE,
                                     F::MAP_FLAGS_SPIN_PLAT,
                                     F::MAP_FLAGS_WATERWHEEL_BASE,
                                     F::MAP_FLAGS_WATERWHEEL_PLAT,
                                     F::MAP_FLAGS_RIGHT_SKIFF,
                                     F::MAP_FLAGS_LEFT_SKIFF,
                                     F::MAP_FLAGS_ROT_WOOD,
                                     F::MAP_FLAGS_RED_BLOCKER,
                                     F::MAP_FLAGS_BLUE_ETHEREAL};
  std::vector<std::optional<XSprite>> cells;
  for (int f : flags) cells.push_back(XSprite{"c", Rectangle(0, 0, 16, 16), Vector2(8, 8), f});
  for (int k = 0; k < 8; ++k)
    cells.push_back(XSprite{"c", Rectangle(0, 0, 16, 16), Vector2(8, 8), F::MAP_FLAGS_BLINK_MAIN_1 + k});
  Textures::Reset();
  Textures::State().tex.push_back(std::make_unique<XTexture>("mapsheet", XTexture::TYPE_MAP, std::move(cells)));
  SheetIndex::State().textures["mapsheet"] = 0;
}

// Adds a segment of cell `cell` at `loc` to layer l; its index.
inline int Add(Map& map, int l, int cell, Vector2 loc, std::optional<std::string> text = std::nullopt) {
  Seg s;
  s.texture = "mapsheet";
  s.textureIdx = 0;
  s.idx = cell;
  s.loc = loc;
  s.strFlag = std::move(text);
  auto& segs = map.layer[static_cast<size_t>(l)].seg;
  segs.push_back(s);
  return static_cast<int>(segs.size()) - 1;
}

inline Vector2 CellLoc(int x, int y) { return {x * 64.0f + 32, y * 32.0f + 16}; }

// The grid the busy world needs.
constexpr int kCols = 300, kRows = 120;

// Lays the busy world's segments and limits onto `map` (kCols x kRows
// cells, sheet installed) and builds its moving parts.
inline void Build(Map& map) {
  for (int k = 0; k < 16; ++k) {
    const int col = 2 + 8 * k;
    map.GetCell(col, 20).col = Map::COL_PLAT_TOP_LIMIT;
    map.GetCell(col, 100).col = Map::COL_PLAT_BOTTOM_LIMIT;
    Add(map, Layer::O_MID, C_VERT, CellLoc(col, k % 2 ? 20 : 100));
  }
  for (int h = 0; h < 2; ++h) {
    const Vector2 hub = CellLoc(140 + 20 * h, 40);
    Add(map, Layer::O_MID, C_SPIN_BASE, hub);
    for (int k = 0; k < 4; ++k) Add(map, Layer::O_MID, C_SPIN_PLAT, hub);
  }
  Add(map, Layer::O_MID, C_WHEEL_BASE, CellLoc(190, 30));
  for (int k = 0; k < 6; ++k) Add(map, Layer::O_MID, C_WHEEL_PLAT, CellLoc(190, 30));
  Add(map, Layer::O_MID, C_SKIFF_L, CellLoc(250, 110));
  Add(map, Layer::O_MID, C_SKIFF_R, CellLoc(260, 110));
  for (int k = 0; k < MapEntityMgr::MAX_ROT_WOOD; ++k)
    Add(map, Layer::O_MID, C_ROT, CellLoc(k % 80, 105 + k / 80));
  for (int k = 0; k < 8; ++k) Add(map, Layer::O_MID, C_BLINK_MAIN_1 + k, CellLoc(100 + k, 110));
  for (int k = 0; k < 8; ++k) {
    Add(map, Layer::O_MID, C_RED, CellLoc(120 + k, 110));
    Add(map, Layer::O_MID, C_BLUE, CellLoc(120 + k, 112));
  }
  MapEntityMgr::Init(map);
}

// Keeps the busy world busy for one frame: skiffs that came home sail
// again, every seventh rot-wood piece is stood on, and riders are carried.
inline void KeepBusy(Map& map, int frame) {
  for (int i = 0; i < MapEntityMgr::State().platformCount; ++i) {
    Platform& p = MapEntityMgr::State().platform[static_cast<size_t>(i)];
    if (p.IsSkiff()) p.active = true;
  }
  for (int i = frame % 7; i < MapEntityMgr::State().rotWoodCount; i += 7) MapEntityMgr::State().rotWood[static_cast<size_t>(i)].Press();
  if (!CharMgr::State().character) return;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = CharMgr::State().character[i];
    if (!c.exists) continue;
    if (Platform* p = MapEntityMgr::GetPlatform(c.platform)) p->UpdateCharacter(c, c.loc, &map, false);
  }
}

}  // namespace platworld
