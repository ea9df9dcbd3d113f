#include "map/layertint/LayerTintCatalog.h"

const std::array<LayerTintData, LayerTintCatalog::TOTAL_LAYERS> LayerTintCatalog::layerTintData = {{
    {"Outside", false},   {"Dungeon", true},    {"Ivrenhold", true},     {"Fortress", true},
    {"Forest", false},    {"Village", false},   {"ShipIn", true},        {"ShipOut", false},
    {"Dark Cave", true},  {"Red Dungeon", true}, {"Blue Cave", true},    {"Swamp", false},
    {"Stormy", false},    {"Dome", true},       {"Ruins", true},         {"Lake", false},
    {"Darkwoods", false}, {"Pyramid", true},    {"Mine", true},          {"Lab", true},
    {"Tomb", false},      {"Palace", true},     {"Inner Palace", false}, {"Well", true},
    {"Inner Dungeon", false}, {"Rescued", false}, {"Starry", false},
}};
