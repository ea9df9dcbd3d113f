#include "map/layertint/LayerTintCatalog.h"

// Background colours: light grey outdoors, black indoors, white for the
// starry sky; the full grading values come with the colour-grading code.
const std::array<LayerTintData, LayerTintCatalog::TOTAL_LAYERS> LayerTintCatalog::layerTintData = {{
    {"Outside", false, 0.8f, 0.8f, 0.8f},    {"Dungeon", true},
    {"Ivrenhold", true},                    {"Fortress", true},
    {"Forest", false, 0.8f, 0.8f, 0.8f},     {"Village", false, 0.8f, 0.8f, 0.8f},
    {"ShipIn", true},                       {"ShipOut", false, 0.8f, 0.8f, 0.8f},
    {"Dark Cave", true},                    {"Red Dungeon", true},
    {"Blue Cave", true},                    {"Swamp", false, 0.8f, 0.8f, 0.8f},
    {"Stormy", false, 0.8f, 0.8f, 0.8f},     {"Dome", true},
    {"Ruins", true},                        {"Lake", false, 0.8f, 0.8f, 0.8f},
    {"Darkwoods", false, 0.8f, 0.8f, 0.8f},  {"Pyramid", true},
    {"Mine", true},                         {"Lab", true},
    {"Tomb", false, 0.8f, 0.8f, 0.8f},       {"Palace", true},
    {"Inner Palace", false, 0.8f, 0.8f, 0.8f}, {"Well", true},
    {"Inner Dungeon", false, 0.8f, 0.8f, 0.8f}, {"Rescued", false, 0.8f, 0.8f, 0.8f},
    {"Starry", false, 1.0f, 1.0f, 1.0f},
}};

// The per-layer tints come with the colour-grading code; until then the
// effect keeps the parameters it has.
void LayerTintCatalog::SetBloomTint(Effect*, Player*, int, int, int, float, float) {}

// The render passes' grading calls: neutral until the grading code comes.
void LayerTintCatalog::Init(ContentManager*, GraphicsDevice*) {}
void LayerTintCatalog::PrepareMainEffect(Effect*, int, int, float, Player*) {}
void LayerTintCatalog::PrepareMenuEffect(Effect*) {}
void LayerTintCatalog::Finalize(int, int, float, Player*) {}
void LayerTintCatalog::DrawWorkingLayerTint() {}
float LayerTintCatalog::GetLightMap(int, int, float) { return 0; }
LayerTintCatalog::BloodLook LayerTintCatalog::GetBloodLook(int, int, float) { return {}; }
