#pragma once
// The colour-grading presets, one per area id of the map grid, and what the
// grading writes each frame: the main scene effect, the bloom stage, the
// light-map strength, the per-layer tints before each map layer is drawn,
// the map-blood look and the parchment edge frame. Every value is the
// previous area's blended toward the current one by the camera's
// transition progress. The developer's preset editor is declared here too.
#include <array>
#include <string>

#include "platform/graphics/Effect.h"

class Effect;
class Player;
class ContentManager;
class GraphicsDevice;
class Texture2D;

// The tint of one drawn map layer; all 0..1.
struct LayerTintLayer {
  float r = 0, g = 0, b = 0;
  float sat = 0;
  float tint = 0;
  bool operator==(const LayerTintLayer&) const = default;
};

struct LayerTintData {
  static constexpr int TOTAL_MAP_LAYERS = 19;

  std::string name;
  // Scene tint (top) and base (bottom) colours.
  float tR = 1, tG = 1, tB = 1;
  float bR = 1, bG = 1, bB = 1;
  float gamma = 0;
  float brite = 1;
  float bloomThreshhold = 0.25f, bloomBase = 1, bloomIntensity = 1, bloomSat = 1;
  float floorVal = 0;
  float lightThresh = 0.5f, lightBlue = 1, lightRed = 1, lightDesat = 1, darkBlur = 0.5f;
  // Background plate colour (0..1).
  float bgR = 0, bgG = 0, bgB = 0;
  float burnR = 0, burnG = 0, burnB = 0;
  // The area is indoors.
  bool indoors = false;
  // Base saturation.
  float sat = 0.5f;
  // Parchment tint and alpha (0: the edge frame is drawn instead).
  float pR = 0, pG = 0, pB = 0, pA = 0;
  // Light-map strength and light factor.
  float lightMap = 0;
  float lightFac = 1;
  // Weather amounts.
  float dotsAlpha = 0, snowAlpha = 0, rainAlpha = 0, leavesAlpha = 0;
  // Map-blood look.
  float bloodAlpha = 1, bloodSat = 1;
  std::array<LayerTintLayer, TOTAL_MAP_LAYERS> layerTintLayer{};

  // 1 indoors, 0 outdoors.
  float indoorf() const { return indoors ? 1.0f : 0.0f; }
  bool operator==(const LayerTintData&) const = default;
};

struct LayerTintCatalogState;

class LayerTintCatalog {
 public:
  static constexpr int TOTAL_LAYERS = 27;
  // The presets, the editor's copy and what Init loads.
  static LayerTintCatalogState& State();

  // Loads the textures and effects and builds the presets (not rebuilt
  // while the preset editor is on).
  static void Init(ContentManager* content, GraphicsDevice* device);
  // The 27 presets as stored.
  static std::array<LayerTintData, TOTAL_LAYERS> InitData();
  // Whether an area id has a preset.
  static bool ValidArea(int id) { return id >= 0 && id < TOTAL_LAYERS; }

  // Grading of the main scene for player p, blending from area pLayer to
  // area layer by layerProg (the effect's parameters, the bloom stage, the
  // light map's strength and factor, the weather amounts).
  static void PrepareMainEffect(Effect* mainEffect, int layer, int pLayer, float layerProg, Player* p);
  // The fixed grading of the menus.
  static void PrepareMenuEffect(Effect* mainEffect);
  // Per-layer tint of `effect` before map layer l is drawn; detailFac
  // scales the parchment detail of the detail render mode.
  static void SetBloomTint(Effect* effect, Player* p, int l, int layer, int pLayer, float layerProg,
                           float detailFac);
  // After the scene: the parchment overlay, or the edge frame.
  static void Finalize(int layer, int pLayer, float layerProg, Player* p);
  static void DrawParchment(int layer, int pLayer, float layerProg);
  // The parchment edge frame along the four screen edges (also the boot
  // logos and the boss card).
  static void DrawParchmentOnly();

  // Preset editor (developer switch DebugMgr::State().layerWorkMode), drawn with
  // the HUD: hud/LayerTintCatalogEditor.cpp.
  static void BeginWorkingLayerTint();
  static void DrawWorkingLayerTint();
  // Writes all presets as source text to editorOutputPath; false (and a log
  // line) when the file cannot be written.
  static bool EndWorkingLayerTint();
  // The source text EndWorkingLayerTint writes.
  static std::string PresetSource();

  // The blended light-map strength (0 with no valid area).
  static float GetLightMap(int layer, int pLayer, float layerProg);
  // The blended map-blood look (full blood with no valid area).
  struct BloodLook {
    float bloodAlpha = 1;
    float bloodSat = 1;
  };
  static BloodLook GetBloodLook(int layer, int pLayer, float layerProg);
  // The blended preset (for tests and the editor); nothing blended with an
  // invalid area.
  static LayerTintData Blend(int layer, int pLayer, float layerProg);

  // The level-up bloom boost w for a level-up clock u (4 .. 0).
  static float LevelUpBoost(float u);
  // The flash of the per-layer lightning for map layer l (flash L of the
  // storm clock): the tint added to r, g, b.
  static float LayerLightning(int l, float flash);
};

// The grading effect's parameters, found once in the loaded effect.
struct LayerTintGradingParams {
  EffectParameterHandle tR{"tR"}, tG{"tG"}, tB{"tB"}, bR{"bR"}, bG{"bG"}, bB{"bB"}, k{"k"}, kcube{"kcube"};
  EffectParameterHandle burnR{"burnR"}, burnG{"burnG"}, burnB{"burnB"}, brite{"brite"}, gamma{"gamma"};
  bool operator==(const LayerTintGradingParams&) const = default;
};

struct LayerTintCatalogState {
  // Index = area id. Built at start-up; the preset editor replaces entries.
  std::array<LayerTintData, LayerTintCatalog::TOTAL_LAYERS> layerTintData = LayerTintCatalog::InitData();
  // The copy the preset editor works on.
  LayerTintData workingLayerTintData{};
  // The parchment texture "gfx/parchment" (panel backgrounds, the edge
  // frame); null until Init loads it, and then panels draw no parchment.
  // The content manager owns it and the effects.
  Texture2D* parchmentTex = nullptr;
  // "fx/parchment" (full overlay) and "fx/gameparch" (edge frame).
  Effect* parchmentEffect = nullptr;
  Effect* gameParchEffect = nullptr;
  // Where the preset editor writes its source (a developer folder under
  // the game's folder, set by Init).
  std::string editorOutputPath = "dev/LayerTintData.cpp";
  LayerTintGradingParams grading;
  bool operator==(const LayerTintCatalogState&) const = default;
};
