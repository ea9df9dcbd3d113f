#pragma once
// Shared pieces of the map tests: a fixture sheet list whose cells carry the
// flags that decide the map file's record layout, small segment builders,
// and a headless drawing fixture (device, shared batch, projection, the
// fixture sheets installed as the game's sheet list with textures).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "map/GlowMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace maptest {

using F = XSpriteFlags;

// Sheet indices of the fixture list.
constexpr int SHEET_PLAIN = 0;   // "plain", type 0
constexpr int SHEET_MAP = 1;     // "mapsheet", type 2: cell i has flag MAP_FLAGS[i]
constexpr int SHEET_CHAR = 2;    // "charsheet", type 3
constexpr int SHEET_SPRITES = 3; // "sprites", type 0 (bubbles, glows)
constexpr int SHEET_SMASH = 4;   // "smashables", type 0
constexpr int SHEET_BACK = 5;    // "backsheet", type 2, flag 0 everywhere (pass-order tests)

// Cells of "mapsheet" and their flags.
enum MapCell : int {
  CELL_PLAIN = 0,       // flag 0
  CELL_CANDLES,         // 22 boss candles (text, intFlag forced -1)
  CELL_TRIGGER,         // 13 trigger (text)
  CELL_WATER,           // 12 water: hidden, no extra fields
  CELL_TORCH,           // 4
  CELL_FOG,             // 8 additive
  CELL_TUBE,            // 66
  CELL_WAVE,            // 20 no-parchment
  CELL_SWAY,            // 5
  CELL_BLUE_WAVES,      // 91
  CELL_MUSHROOM,        // 25 additive
  CELL_TREE_CANDLE,     // 87 additive, lit by the world candle value
  CELL_COUNT
};
inline constexpr int MAP_FLAGS[CELL_COUNT] = {
    F::MAP_FLAGS_NONE,          F::MAP_FLAGS_BOSS_CANDLES, F::MAP_FLAGS_TRIGGER, F::MAP_FLAGS_WATER,
    F::MAP_FLAGS_TORCH,         F::MAP_FLAGS_FOG,          F::MAP_FLAGS_TUBE_1,  F::MAP_FLAGS_WAVE,
    F::MAP_FLAGS_SWAY,          F::MAP_FLAGS_BLUE_WAVES,   F::MAP_FLAGS_GLOW_MUSHROOM_BIG, F::MAP_FLAGS_TREE_CANDLE,
};

inline std::optional<XSprite> Cell(int flags, int size = 16) {
  return XSprite{"cell", Rectangle(0, 0, size, size), Vector2(size / 2.0f, size / 2.0f), flags};
}

inline std::unique_ptr<XTexture> Sheet(std::string name, int type, std::vector<std::optional<XSprite>> cells) {
  return std::make_unique<XTexture>(std::move(name), type, std::move(cells));
}

// The fixture sheet list.
inline std::vector<std::unique_ptr<XTexture>> FixtureSheets() {
  std::vector<std::unique_ptr<XTexture>> list;
  list.push_back(Sheet("plain", XTexture::TYPE_NORMAL, {Cell(0), Cell(0), Cell(0)}));
  std::vector<std::optional<XSprite>> mapCells;
  for (int f : MAP_FLAGS) mapCells.push_back(Cell(f));
  mapCells.push_back(std::nullopt);  // a hole after the last cell
  list.push_back(Sheet("mapsheet", XTexture::TYPE_MAP, std::move(mapCells)));
  list.push_back(Sheet("charsheet", XTexture::TYPE_CHARACTER, {Cell(F::CHAR_FLAGS_NONE), Cell(F::CHAR_FLAGS_FIRE)}));
  std::vector<std::optional<XSprite>> sprites;
  for (int i = 0; i < 170; ++i) sprites.push_back(Cell(0, 8));
  list.push_back(Sheet("sprites", XTexture::TYPE_NORMAL, std::move(sprites)));
  list.push_back(Sheet("smashables", XTexture::TYPE_NORMAL, {Cell(0)}));
  std::vector<std::optional<XSprite>> back;
  for (int i = 0; i < 4; ++i) back.push_back(Cell(0));
  list.push_back(Sheet("backsheet", XTexture::TYPE_MAP, std::move(back)));
  return list;
}

inline Seg MakeSeg(const std::string& sheet, int idx, Vector2 loc) {
  Seg s;
  s.texture = sheet;
  s.idx = idx;
  s.loc = loc;
  return s;
}

// Headless device, shared batch, projection (1920 x 1080 at zoom -10,
// scroll at the centre of chunk (0, 0)), the fixture sheets installed with
// textures, a map and glow lists in MapMgr, and the players.
class MapDrawTest : public ::testing::Test {
 protected:
  OwnContent content_;
  OwnProgram program_;
  OwnWorld ownWorld_;

  static constexpr Vector2 SCROLL{1600, 800};

  void SetUp() override {
    headless_.emplace();
    ScrollManager::Init(nullptr, Vector2(1920, 1080));
    ScrollManager::State().scroll = SCROLL;
    ScrollManager::UpdateCannedValues();
    Textures::State().tex = FixtureSheets();
    for (size_t i = 0; i < Textures::State().tex.size(); ++i) {
      textures_.push_back(std::make_unique<Texture2D>(headless_->Device(), 64 + static_cast<int>(i), 64));
      Textures::State().tex[i]->SetTexture(textures_.back().get());
      SheetIndex::State().textures[Textures::State().tex[i]->name] = static_cast<int>(i);
    }
    MapMgr::Init();
    map_ = MapMgr::Content().map;
    map_->AllocGrid(200, 100);
    PlayerMgr::Init();
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().coopPlayerIdx = -1;
    Rand::Seed(7);
  }
  void TearDown() override {
    WorldReset::Unload();
    textures_.clear();
    headless_.reset();
  }

  // Adds a segment to layer l (map sheet cell `cell` by default) and marks
  // the draw grid for a rebuild.
  int Add(int l, Vector2 loc, int cell = CELL_PLAIN, const std::string& sheet = "mapsheet") {
    Seg s = MakeSeg(sheet, cell, loc);
    s.textureIdx = SheetIndex::State().textures[sheet];
    s.depth = map_->layer[static_cast<size_t>(l)].depth;
    map_->layer[static_cast<size_t>(l)].seg.push_back(s);
    map_->mapGrid.needsUpdate = true;
    return static_cast<int>(map_->layer[static_cast<size_t>(l)].seg.size()) - 1;
  }
  // The world point on layer l's plane that projects to screen point p.
  Vector2 WorldAt(int l, Vector2 p) const {
    return ScrollManager::GetRealLoc(p, map_->layer[static_cast<size_t>(l)].depth);
  }

  HeadlessGraphics& Gfx() { return *GetHeadlessGraphics(); }
  const Texture2D* Tex(int sheet) const { return textures_[static_cast<size_t>(sheet)].get(); }
  // Sprites drawn with a texture (and a blend, when given) in the log.
  int CountSprites(const Texture2D* t, const BlendState* blend = nullptr) {
    int n = 0;
    for (const auto& d : Gfx().spriteDraws)
      if (d.texture == t && (!blend || d.blend == blend)) n += static_cast<int>(d.vertices.size() / 4);
    return n;
  }
  // Begins a batch, runs f, ends the batch (flushing its sprites).
  template <class Fn>
  void InBatch(Fn&& f) {
    SpriteTools::BeginPMAlpha();
    f();
    SpriteTools::End();
  }

  std::optional<HeadlessDeviceScope> headless_;
  std::vector<std::unique_ptr<Texture2D>> textures_;
  Map* map_ = nullptr;
};

}  // namespace maptest
