#pragma once
// A map sheet of marker cells (triggers, doors, arenas, area markers, boss
// candles) installed in the game's sheet list for one test, and builders of
// marker segments that cover a given rectangle. Each cell is 2 x 2 px, so a
// segment's scaling is the half size of its rectangle.
#include <optional>
#include <string>
#include <vector>

#include "map/Layer.h"
#include "map/Map.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace markers {

using F = XSpriteFlags;

// Cells of the marker sheet, by their map flag.
inline const std::vector<int>& Flags() {
  static const std::vector<int> flags = {
      F::MAP_FLAGS_TRIGGER,      F::MAP_FLAGS_DOOR,        F::MAP_FLAGS_LADDER_KICK,      F::MAP_FLAGS_SECRET_DOOR,
      F::MAP_FLAGS_SECRET_SLASH, F::MAP_FLAGS_CANDLE_TREE, F::MAP_FLAGS_BOSS_ARENA,       F::MAP_FLAGS_BOSS_CANDLES,
      F::MAP_FLAGS_AREA_BEACH,   F::MAP_FLAGS_AREA_FOREST, F::MAP_FLAGS_AREA_SUNKEN_KEEP, F::MAP_FLAGS_NONE,
      F::MAP_FLAGS_IVRENHOLD,
  };
  return flags;
}

// Installs the sheet at the end of Textures::State().tex for the guard's life.
class MarkerSheet {
 public:
  MarkerSheet() {
    std::vector<std::optional<XSprite>> cells;
    for (int f : Flags()) cells.push_back(XSprite{"marker", Rectangle(0, 0, 2, 2), Vector2(1, 1), f});
    sheetIdx_ = static_cast<int>(Textures::State().tex.size());
    Textures::State().tex.push_back(std::make_unique<XTexture>("markers", XTexture::TYPE_MAP, std::move(cells)));
  }
  ~MarkerSheet() { Textures::State().tex.resize(static_cast<size_t>(sheetIdx_)); }
  MarkerSheet(const MarkerSheet&) = delete;
  MarkerSheet& operator=(const MarkerSheet&) = delete;

  // A segment of the marker with map flag `flag`, covering centre +- half.
  Seg Marker(int flag, Vector2 centre, Vector2 half, std::optional<std::string> text = std::nullopt,
             int number = 0) const {
    Seg s;
    for (size_t i = 0; i < Flags().size(); ++i)
      if (Flags()[i] == flag) s.idx = static_cast<int>(i);
    s.loc = centre;
    s.scaling = half;
    s.texture = "markers";
    s.textureIdx = sheetIdx_;
    s.strFlag = std::move(text);
    s.intFlag = number;
    return s;
  }
  // The same, added to `layer` of the map; its index in the layer.
  int Add(Map& map, int layer, int flag, Vector2 centre, Vector2 half, std::optional<std::string> text = std::nullopt,
          int number = 0) const {
    auto& segs = map.layer[static_cast<size_t>(layer)].seg;
    segs.push_back(Marker(flag, centre, half, std::move(text), number));
    return static_cast<int>(segs.size()) - 1;
  }

 private:
  int sheetIdx_ = 0;
};

}  // namespace markers
