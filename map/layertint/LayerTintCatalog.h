#pragma once
// The colour-grading presets, one per area id of the map grid. This holds
// each preset's name and whether its area is indoors; the grading values,
// the blend and the editor come with the map code.
#include <array>
#include <string>

class Effect;
class Player;
class ContentManager;
class GraphicsDevice;
class Texture2D;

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
  // The parchment texture "gfx/parchment" (panel backgrounds, the edge
  // frame); null until the grading code loads it, and then panels draw no
  // parchment.
  static inline Texture2D* parchmentTex = nullptr;

  // Per-layer grading of `effect` before map layer l is drawn, for player p
  // blending from area pLayer to area layer by layerProg; detailFac scales
  // the parchment detail.
  static void SetBloomTint(Effect* effect, Player* p, int l, int layer, int pLayer, float layerProg,
                           float detailFac);

  // The render passes' calls into the grading (neutral until the grading
  // code fills them in).
  // Will load the grading textures and effects and build the presets.
  static void Init(ContentManager* content, GraphicsDevice* device);
  // Will grade the main scene for player p (and set the bloom parameters).
  static void PrepareMainEffect(Effect* mainEffect, int layer, int pLayer, float layerProg, Player* p);
  // Will set the fixed menu grading.
  static void PrepareMenuEffect(Effect* mainEffect);
  // Will clear texture slot 1 and draw the parchment overlay after the scene.
  static void Finalize(int layer, int pLayer, float layerProg, Player* p);
  // Will draw the preset editor while DebugMgr::layerWorkMode is on.
  static void DrawWorkingLayerTint();
  // The blended light-map strength of the presets (0 until they exist: no
  // light map).
  static float GetLightMap(int layer, int pLayer, float layerProg);
  // The blended map-blood look of the presets (full blood, as drawn, until
  // they exist).
  struct BloodLook {
    float bloodAlpha = 1;
    float bloodSat = 1;
  };
  static BloodLook GetBloodLook(int layer, int pLayer, float layerProg);
};
