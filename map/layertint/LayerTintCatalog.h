#pragma once
// The colour-grading presets, one per area id of the map grid. This holds
// each preset's name and whether its area is indoors; the grading values,
// the blend and the editor come with the map code.
#include <array>
#include <string>

class Effect;
class Player;

struct LayerTintData {
  std::string name;
  // The area is indoors.
  bool indoors = false;
  // Background plate colour (0..1).
  float bgR = 0, bgG = 0, bgB = 0;
  // 1 indoors, 0 outdoors.
  float indoorf() const { return indoors ? 1.0f : 0.0f; }
};

class LayerTintCatalog {
 public:
  static constexpr int TOTAL_LAYERS = 27;
  // Index = area id.
  static const std::array<LayerTintData, TOTAL_LAYERS> layerTintData;

  // Per-layer grading of `effect` before map layer l is drawn, for player p
  // blending from area pLayer to area layer by layerProg; detailFac scales
  // the parchment detail.
  static void SetBloomTint(Effect* effect, Player* p, int l, int layer, int pLayer, float layerProg,
                           float detailFac);
};
