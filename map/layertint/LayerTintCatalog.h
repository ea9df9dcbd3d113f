#pragma once
// The colour-grading presets, one per area id of the map grid. This holds
// each preset's name and whether its area is indoors; the grading values,
// the blend and the editor come with the map code.
#include <array>
#include <string>

struct LayerTintData {
  std::string name;
  // The area is indoors.
  bool indoors = false;
  // 1 indoors, 0 outdoors.
  float indoorf() const { return indoors ? 1.0f : 0.0f; }
};

class LayerTintCatalog {
 public:
  static constexpr int TOTAL_LAYERS = 27;
  // Index = area id.
  static const std::array<LayerTintData, TOTAL_LAYERS> layerTintData;
};
