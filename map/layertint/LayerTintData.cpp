// The 27 colour-grading presets, one row each. Outdoor presets grade the
// outdoor map layers 0..10 and leave 11..18 at zero; indoor presets the
// reverse. The layer tints come from a few shapes shared by many presets
// (a distant colour fading into black foreground silhouettes), coloured per
// preset.
#include <array>

#include "map/layertint/LayerTintCatalog.h"

namespace {

using Layers = std::array<LayerTintLayer, LayerTintData::TOTAL_MAP_LAYERS>;

// Outdoors: the far layers 0..4 pulled toward (r, g, b) less and less and
// kept more and more saturated toward the play plane; the near layers 5..10
// fully saturated and pulled toward black more and more toward the viewer.
Layers Outdoor(float r, float g, float b) {
  // Empty braces zero all 19 layers, so the indoor layers 11..18 stay without tint. A blend with
  // an indoor preset therefore fades each set in or out: from "Outside" to "Dungeon" at progress
  // 0.5, layer 0 has r 0.4 and tint 0.4.
  Layers l{};
  constexpr float farSat[5] = {0, 0.1f, 0.2f, 0.4f, 0.7f}, farTint[5] = {0.8f, 0.7f, 0.5f, 0.4f, 0.2f};
  // The order is r, g, b, sat, tint, as declared in LayerTintLayer. Outdoor(0.8, 0.8, 0.8) makes
  // layer 2 {0.8, 0.8, 0.8, 0.2, 0.5}.
  for (int i = 0; i < 5; ++i) l[i] = {r, g, b, farSat[i], farTint[i]};
  // Tint grows by 0.1 per layer, from 0 at layer 5, which keeps its own look, to 0.5 at layer 10.
  for (int i = 0; i < 6; ++i) l[5 + i] = {0, 0, 0, 1, 0.1f * static_cast<float>(i)};
  return l;
}

// Indoors: the back layers 11..14 pulled toward (r, g, b), the front
// layers 17 and 18 toward black.
Layers Indoor(float r, float g, float b) {
  Layers l{};
  // Each table covers four layers: backTint goes to 11..14 and frontTint to 15..18. The two zeros
  // leave layers 15 and 16 untinted.
  constexpr float backTint[4] = {0.9f, 0.8f, 0.6f, 0.4f}, frontTint[4] = {0, 0, 0.8f, 1};
  for (int i = 0; i < 4; ++i) l[11 + i] = {r, g, b, 1, backTint[i]};
  // The highest index reached is 18, the last of the 19 layers; a longer loop would run past the
  // array.
  for (int i = 0; i < 4; ++i) l[15 + i] = {0, 0, 0, 1, frontTint[i]};
  return l;
}

// The starry sky: every outdoor layer a silhouette, the far ones wholly.
Layers Starry() {
  Layers l{};
  // Strongest at both ends and weakest, 0.3, at layers 5 and 6, so layers 0 and 10 are fully black
  // and the middle ones show the most of themselves.
  constexpr float tint[11] = {1, 0.9f, 0.8f, 0.7f, 0.5f, 0.3f, 0.3f, 0.5f, 0.7f, 0.9f, 1};
  // Saturation is 0 here, unlike in the two shapes above, so what remains visible of these layers
  // has no colour of its own.
  for (int i = 0; i < 11; ++i) l[i] = {0, 0, 0, 0, tint[i]};
  return l;
}

// Holds tints as well as offsets, so values are not limited to 0..1: the burn column goes down to
// -2.
struct Rgb {
  float r, g, b;
};

// One preset as a table row.
struct Row {
  // Rows are filled by position, so the members must stay in the order of the table's columns.
  // Most neighbours are floats, and two swapped values would compile without a word. A new member
  // needs a value in the same place in all 27 rows.
  const char* name;
  bool indoors;
  Rgb tint, base;
  // brite is the value before PrepareMainEffect scales it by 0.75, so 1.2 in the table starts the
  // frame's brightness at 0.9.
  float gamma, brite;
  float bloomThreshhold, bloomBase, bloomIntensity, bloomSat, floorVal;
  float lightThresh, lightBlue, lightRed, lightDesat, darkBlur;
  Rgb bg, burn;
  float sat;
  // A lightMap above 0 also switches on the bloom stage's light factor, however small it is: 0.01
  // in "Starry" counts as fully on there, while 0 turns it off and disables the player character's
  // light as well.
  float lightMap, lightFac;
  // Only starting amounts: they are blended between areas, and a shrine of creed 4 adds to the
  // leaves before they reach the player's DotsMgr.
  float dots, snow, rain, leaves;
  float bloodAlpha, bloodSat;
  Layers layers;
};

// W leaves a multiplied colour as it is; K in the burn column means no burn offset. Both keep the
// table's columns narrow.
constexpr Rgb W{1, 1, 1}, K{0, 0, 0};

// clang-format off
const Row kRows[LayerTintCatalog::TOTAL_LAYERS] = {
//  name             in     tint               base               gamma  brite  bloom thr base int  sat   floor  light thr blue red desat blur  bg                  burn              sat   lmap  lfac  dots snow rain leaf blood    layers
  {"Outside",       false, W,                 W,                  0.1f,  1.0f,  0.2f, 1, 1.2f, 0.1f,  0,     0.5f, 3, 0.5f, 1, 0.5f,     {0.8f, 0.8f, 0.8f}, K,                 0.4f, 0,    1,    0, 1, 0, 0,        0.5f, 0.5f, Outdoor(0.8f, 0.8f, 0.8f)},
  {"Dungeon",       true,  {1, 0.95f, 0.9f},  {0.9f, 0.9f, 1},    0,     1.2f,  0.25f, 1, 1, 0.8f,   0.05f, 0.8f, 1.5f, 1, 1, 0.7f,     K,                  {-0.5f, -0.5f, -0.5f}, 0.5f, 0.35f, 0.5f, 1, 0, 0, 0,   1, 1,     Indoor(0.1f, 0.08f, 0.05f)},
  {"Ivrenhold",     true,  {1, 0.95f, 0.85f}, W,                  0.05f, 1.2f,  0.25f, 1, 1.1f, 0.6f, 0,     0.7f, 1, 1, 0.8f, 0.5f,     K,                  {-0.3f, -0.3f, -0.3f}, 0.5f, 0.1f, 0.8f,  0, 0, 0, 0,     1, 1,     Indoor(0.2f, 0.15f, 0.05f)},
  {"Fortress",      true,  {1, 0.97f, 0.92f}, W,                  0,     1.15f, 0.25f, 1, 1, 0.7f,   0.05f, 0.8f, 1.5f, 1, 1, 0.6f,     K,                  {-0.5f, -0.5f, -0.5f}, 0.5f, 0.2f, 0.6f,  1, 0, 0, 0,     1, 1,     Indoor(0.12f, 0.1f, 0.08f)},
  {"Forest",        false, {0.95f, 1, 0.9f},  {0.9f, 1, 0.85f},   0.05f, 1.05f, 0.25f, 1, 1.1f, 0.3f, 0,     0.5f, 2, 0.5f, 1, 0.5f,     {0.75f, 0.75f, 0.75f}, K,                 0.45f, 0,   1,    0, 0, 0, 1,        0.5f, 0.5f, Outdoor(0.6f, 0.75f, 0.55f)},
  {"Village",       false, W,                 {0.9f, 0.92f, 1},   0.05f, 1.0f,  0.25f, 1, 1.1f, 0.2f, 0,     0.5f, 2, 0.5f, 1, 0.5f,     {0.72f, 0.72f, 0.72f}, K,               0.4f, 0,    1,    0, 0, 1, 0,        0.5f, 0.5f, Outdoor(0.7f, 0.72f, 0.78f)},
  {"ShipIn",        true,  {1, 0.95f, 0.85f}, {0.9f, 0.85f, 0.8f}, 0,    1.2f,  0.25f, 1, 1, 0.7f,   0.05f, 0.8f, 1.5f, 1, 1, 0.6f,     K,                  {-0.5f, -0.5f, -0.5f}, 0.5f, 0.3f, 0.5f,  0, 0, 0, 0,     1, 1,     Indoor(0.12f, 0.08f, 0.04f)},
  {"ShipOut",       false, {0.9f, 0.95f, 1},  {0.8f, 0.85f, 0.95f}, -0.05f, 1.0f, 0.3f, 1, 1.1f, 0.2f,  0,     0.5f, 2, 0.5f, 1, 0.5f,     {0.4f, 0.4f, 0.4f}, {-0.5f, -0.5f, -0.5f}, 0.35f, 0, 1,   0, 0, 1, 0,        0.5f, 0.5f, Outdoor(0.35f, 0.4f, 0.5f)},
  {"Dark Cave",     true,  W,                 W,                  -0.1f, 1.3f,  0.2f, 1, 1, 1,      0.1f,  0.9f, 2, 1, 1, 0.85f,       K,                  {-1, -1, -1},      0.5f, 0.5f, 0.35f, 1, 0, 0, 0,        1, 1,     Indoor(0, 0, 0.2f)},
  {"Red Dungeon",   true,  {1, 0.85f, 0.8f},  {1, 0.8f, 0.8f},    -0.05f, 1.2f, 0.25f, 1, 1.1f, 0.9f, 0.05f, 0.85f, 1, 2, 1, 0.7f,      K,                  {-0.5f, -1, -1},   0.55f, 0.4f, 0.45f, 1, 0, 0, 0,       1, 1,     Indoor(0.25f, 0, 0)},
  {"Blue Cave",     true,  {0.85f, 0.95f, 1}, {0.8f, 0.9f, 1},    -0.05f, 1.25f, 0.2f, 1, 1, 1,     0.1f,  0.85f, 2, 0.5f, 1, 0.8f,    K,                  {-0.8f, -0.8f, -0.5f}, 0.5f, 0.4f, 0.4f, 1, 0, 0, 0,      1, 1,     Indoor(0, 0.08f, 0.25f)},
  {"Swamp",         false, {0.9f, 1, 0.8f},   {0.85f, 0.95f, 0.75f}, 0,    1.0f,  0.25f, 1, 1.1f, 0.2f, 0,     0.5f, 2, 0.5f, 1, 0.5f,     {0.8f, 0.8f, 0.8f}, {-0.3f, -0.3f, -0.3f}, 0.4f, 0, 1,     1, 0, 0, 0,        0.5f, 0.5f, Outdoor(0.45f, 0.55f, 0.35f)},
  {"Stormy",        false, {0.9f, 0.95f, 1},  {0.8f, 0.85f, 0.95f}, -0.1f, 1.1f, 0.3f, 1, 1.1f, 0.2f,  0,     0.5f, 2, 0.5f, 1, 0.5f,     {0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, 0.35f, 0, 1,    0, 0, 1, 0,        0.5f, 0.5f, Outdoor(0.3f, 0.33f, 0.4f)},
  {"Dome",          true,  W,                 {0.95f, 0.95f, 1},  0.05f, 1.25f, 0.25f, 1, 1.1f, 0.7f, 0,     0.7f, 1.5f, 1, 0.8f, 0.5f,  K,                  {-0.3f, -0.3f, -0.3f}, 0.5f, 0.05f, 0.8f, 0, 0, 0, 0,     1, 1,     Indoor(0.15f, 0.12f, 0.2f)},
  {"Ruins",         true,  {1, 0.97f, 0.9f},  {0.95f, 0.95f, 0.9f}, 0,   1.15f, 0.25f, 1, 1, 0.7f,   0.05f, 0.8f, 1.5f, 1, 1, 0.6f,     K,                  {-0.5f, -0.5f, -0.5f}, 0.45f, 0.25f, 0.6f, 1, 0, 0, 0,    1, 1,     Indoor(0.1f, 0.1f, 0.08f)},
  {"Lake",          false, {0.9f, 0.95f, 1},  {0.85f, 0.95f, 1},  0.1f,  1.0f,  0.2f, 1, 1.2f, 0.15f, 0,     0.5f, 3, 0.5f, 1, 0.5f,     {0.82f, 0.82f, 0.82f}, K,               0.45f, 0,   1,    0, 0, 0, 0,        0.5f, 0.5f, Outdoor(0.7f, 0.8f, 0.9f)},
  {"Darkwoods",     false, {0.85f, 0.95f, 0.85f}, {0.8f, 0.9f, 0.8f}, -0.1f, 1.05f, 0.25f, 1, 1, 0.4f, 0.05f, 0.7f, 2, 0.5f, 1, 0.6f,   {0.3f, 0.3f, 0.3f}, {-0.5f, -0.5f, -0.5f}, 0.35f, 0.2f, 0.7f, 1, 0, 0, 1,   0.7f, 0.7f, Outdoor(0.2f, 0.28f, 0.2f)},
  {"Pyramid",       true,  {1, 0.95f, 0.8f},  {1, 0.9f, 0.75f},   0,     1.2f,  0.25f, 1, 1.1f, 0.7f, 0.05f, 0.8f, 1, 1.5f, 1, 0.6f,     K,                  {-0.5f, -0.6f, -0.8f}, 0.5f, 0.3f, 0.5f, 1, 0, 0, 0,      1, 1,     Indoor(0.25f, 0.18f, 0.05f)},
  {"Mine",          true,  {1, 0.95f, 0.9f},  {0.9f, 0.85f, 0.8f}, -0.05f, 1.25f, 0.2f, 1, 1, 0.9f,   0.1f,  0.9f, 1.5f, 1, 1, 0.8f,     K,                  {-0.8f, -0.8f, -0.8f}, 0.5f, 0.45f, 0.4f, 1, 0, 0, 0,     1, 1,     Indoor(0.15f, 0.1f, 0.05f)},
  {"Lab",           true,  {0.9f, 1, 0.95f},  {0.9f, 1, 0.95f},   0,     1.2f,  0.25f, 1, 1.1f, 0.8f, 0.05f, 0.8f, 2, 0.5f, 1, 0.6f,     K,                  {-0.4f, -0.3f, -0.4f}, 0.5f, 0.2f, 0.6f, 0, 0, 0, 0,      1, 1,     Indoor(0.05f, 0.15f, 0.1f)},
  {"Tomb",          false, {0.9f, 0.9f, 0.95f}, {0.85f, 0.85f, 0.9f}, -0.05f, 1.05f, 0.25f, 1, 1, 0.3f, 0,    0.6f, 2, 0.5f, 1, 0.5f,     {0.45f, 0.45f, 0.45f}, {-0.3f, -0.3f, -0.3f}, 0.3f, 0.1f, 0.8f, 1, 0, 0, 0,      0.7f, 0.7f, Outdoor(0.4f, 0.4f, 0.45f)},
  {"Palace",        true,  {1, 0.97f, 0.9f},  W,                  0.05f, 1.25f, 0.25f, 1, 1.2f, 0.6f, 0,     0.7f, 1, 1, 0.8f, 0.5f,        K,                  {-0.2f, -0.2f, -0.2f}, 0.5f, 0, 1,      0, 0, 0, 0,        1, 1,     Indoor(0.2f, 0.18f, 0.12f)},
  {"Inner Palace",  false, {1, 0.97f, 0.9f},  {1, 0.95f, 0.9f},   0.1f,  1.1f,  0.2f, 1, 1.2f, 0.2f,  0,     0.5f, 2, 0.5f, 1, 0.5f,     {0.88f, 0.88f, 0.88f}, K,                0.45f, 0,   1,    1, 0, 0, 0,        0.5f, 0.5f, Outdoor(0.85f, 0.8f, 0.7f)},
  {"Well",          true,  {0.95f, 0.95f, 1}, {0.85f, 0.9f, 1},   -0.1f, 1.3f,  0.2f, 1, 1, 1,      0.1f,  0.9f, 2, 1, 1, 0.85f,       K,                  {-1, -1, -0.8f},   0.5f, 0.5f, 0.35f, 1, 0, 0, 0,        1, 1,     Indoor(0.05f, 0.05f, 0.1f)},
  {"Inner Dungeon", false, {0.95f, 0.9f, 0.9f}, {0.9f, 0.85f, 0.9f}, -0.05f, 1.05f, 0.25f, 1, 1, 0.4f, 0.05f, 0.7f, 1.5f, 1, 1, 0.6f, {0.3f, 0.3f, 0.3f}, {-0.5f, -0.5f, -0.5f}, 0.35f, 0.2f, 0.6f, 1, 0, 0, 0,    0.8f, 0.8f, Outdoor(0.3f, 0.28f, 0.3f)},
  {"Rescued",       false, W,                 W,                  0.1f,  1.2f,  0.2f, 1, 1.3f, 0.3f,  0,     0.5f, 3, 0.5f, 1, 0.5f,     {0.8f, 0.8f, 0.8f}, K,              0.5f, 0,    1,    1, 0, 0, 0,        0.5f, 0.5f, Outdoor(0.9f, 0.9f, 0.9f)},
  {"Starry",        false, W,                 W,                  -0.05f, 1.4f, 0.5f, 1, 1.2f, 1,     0,     0.95f, 0.6f, 0.5f, 0.8f, 0.2f, W,                  {-2, -2, -2},      0.5f, 0.01f, 1,   0, 0, 0, 0,        1, 1,     Starry()},
};
// clang-format on

LayerTintData FromRow(const Row& r) {
  // Each field of LayerTintData is assigned below. A field added there but not copied here would
  // silently keep its header default in all presets.
  LayerTintData d;
  // Copies the characters, so the preset owns its name and the editor can replace it without
  // touching the table.
  d.name = r.name;
  d.indoors = r.indoors;
  d.tR = r.tint.r, d.tG = r.tint.g, d.tB = r.tint.b;
  d.bR = r.base.r, d.bG = r.base.g, d.bB = r.base.b;
  d.gamma = r.gamma;
  d.brite = r.brite;
  d.bloomThreshhold = r.bloomThreshhold, d.bloomBase = r.bloomBase;
  d.bloomIntensity = r.bloomIntensity, d.bloomSat = r.bloomSat;
  d.floorVal = r.floorVal;
  d.lightThresh = r.lightThresh, d.lightBlue = r.lightBlue, d.lightRed = r.lightRed;
  d.lightDesat = r.lightDesat, d.darkBlur = r.darkBlur;
  d.bgR = r.bg.r, d.bgG = r.bg.g, d.bgB = r.bg.b;
  d.burnR = r.burn.r, d.burnG = r.burn.g, d.burnB = r.burn.b;
  d.sat = r.sat;
  // The table has no parchment columns. With pA 0 in all built-in presets, DrawParchment draws the
  // edge frame unless an entry in State() has been given some alpha.
  d.pR = d.pG = d.pB = d.pA = 0;
  d.lightMap = r.lightMap;
  d.lightFac = r.lightFac;
  d.dotsAlpha = r.dots, d.snowAlpha = r.snow, d.rainAlpha = r.rain, d.leavesAlpha = r.leaves;
  d.bloodAlpha = r.bloodAlpha, d.bloodSat = r.bloodSat;
  // Copies all 19 layers by value, so presets built from the same shape can be edited separately.
  d.layerTintLayer = r.layers;
  return d;
}

}  // namespace

// Returns a fresh array on each call, so changes made to the presets in State() don't reach the
// table and a later Init can restore the built-in values. kRows is filled through ordinary
// function calls, so this must not be called from another source file's static initialiser, which
// might run before the table is ready.
std::array<LayerTintData, LayerTintCatalog::TOTAL_LAYERS> LayerTintCatalog::InitData() {
  std::array<LayerTintData, TOTAL_LAYERS> data;
  // The row position is the area id: moving or inserting a row renumbers the areas after it, and
  // the grading compares ids with Map constants such as LAYER_STORMY. The table also needs all 27
  // rows, because a missing one would be zero-filled and its null name can't be assigned to a
  // std::string.
  for (int i = 0; i < TOTAL_LAYERS; ++i) data[static_cast<size_t>(i)] = FromRow(kRows[i]);
  return data;
}
