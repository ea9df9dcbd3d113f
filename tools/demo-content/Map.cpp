// The world map "fortress": a yard with a shrine, a pond and the old man by
// the shore (outdoors, at the respawn point and the title view), the keep's
// hall with a ramp, a balcony, a ledge to climb and a pit (indoors), a boss
// arena behind it, and a shaft of one-way platforms beside a long ladder up
// to the rampart where a new game starts.
//
// Cells are 64 x 32 px; the grid is laid out in cells below, then the
// sprites are placed from the grid (stone over solid cells, planks over
// one-way floors, slopes, ladders) and the decorations and spawns by hand.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "content/MonsterCatalog.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapSheets.h"
#include "map/layertint/LayerTintCatalog.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoFirearms.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/DemoNames.h"
#include "tools/formats/MapWriter.h"

namespace demo {
namespace {

// --- the layout, in cells ----------------------------------------------------
// The rows reach far below the ground: the camera keeps the grid's bottom
// edge (rows counted 64 units each) off the screen, and the good ending's
// fall ends near y 52250, so the grid must reach below 52250 / 64 rows.
// East of the ending's shaft (columns 250..252) the grid runs on for more
// than half a screen, so that the camera can keep the falling hero in the
// middle of the picture while the world turns over.
constexpr int kCols = 272, kRows = 840;
constexpr int kEastWall = 95;  // the arena's far wall, with a doorway to the east lands
constexpr int kGround = 463;        // top row of the ground of the yard, hall and arena
constexpr int kTopFloor = 155;      // top row of the rampart's floor
constexpr int kKeepLeft = 31, kKeepRight = 70, kArenaLeft = 72, kArenaRight = 94;
constexpr int kCeiling = 436;       // the keep's roof: rows 436..440
constexpr int kHallTop = 441;
constexpr int kShaftLeft = 56, kShaftRight = 63, kLadderCol = 62;
constexpr int kPondLeft = 19, kPondRight = 25, kPondBottom = 467;
constexpr int kPitLeft = 67, kPitRight = 69, kPitBottom = 475;
constexpr int kRockLeft = 30, kRockRight = 81;

const char* const kBossFlag = "arena_boss";

float X(float col) { return col * Map::FCELL; }
float Yr(float row) { return row * Map::FCELL / 2; }

}  // namespace

void PlaceSpawn(Map& map, const std::string& kind, float x, float floorY, int face, const std::string& script) {
  Seg s;
  s.idx = 0;
  s.loc = Vector2(x, floorY);
  s.texture = kind;
  s.intFlag = face;
  if (!script.empty()) s.strFlag = script;
  map.layer[Layer::LAYER_ENTITIES].seg.push_back(std::move(s));
}

namespace {

class WorldBuilder {
 public:
  WorldBuilder() { map_.AllocGrid(kCols, kRows); }

  void Fill(int c0, int r0, int c1, int r1, int code) {
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r)
        if (map_.InGrid(c, r)) map_.GetCell(c, r).col = code;
  }
  void Area(int c0, int r0, int c1, int r1, int area) {
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r)
        if (map_.InGrid(c, r)) map_.GetCell(c, r).layer = area;
  }
  int Col(int c, int r) const { return map_.InGrid(c, r) ? map_.GetCell(c, r).col : 0; }

  void Sprite(int layer, int tile, float x, float y, Vector2 scale = {1, 1}, float rot = 0,
              std::optional<std::string> text = std::nullopt, int number = 0) {
    Seg s;
    s.idx = tile;
    s.loc = Vector2(x, y);
    s.rotation = rot;
    s.scaling = scale;
    s.texture = std::string(kMapSheet);
    s.strFlag = std::move(text);
    s.intFlag = number;
    map_.layer[static_cast<size_t>(layer)].seg.push_back(std::move(s));
  }
  // A breakable prop of the prop sheet, standing at (x, y).
  void Prop(int layer, int image, float x, float y) {
    Seg s;
    s.idx = image;
    s.loc = Vector2(x, y);
    s.texture = "smashables";
    map_.layer[static_cast<size_t>(layer)].seg.push_back(std::move(s));
  }
  // A spawn record: the kind stands on the floor of cell column `col`
  // whose top row is `floorRow`; face 0 right, 1 left.
  void Spawn(const std::string& kind, float col, int floorRow, int face, const std::string& script = "") {
    PlaceSpawn(map_, kind, X(col) + 32, Yr(static_cast<float>(floorRow)), face, script);
  }

  Map& Get() { return map_; }

  // Sprites over the grid: stone over solid cells (big blocks where a whole
  // 4 x 8 cell block is solid), slopes, planks and ladder rungs, on the mid
  // layers of both the outdoor and the indoor sets.
  void DressGrid() {
    std::vector<bool> covered(static_cast<size_t>(kCols * kRows), false);
    auto cov = [&](int c, int r) { return covered[static_cast<size_t>(c * kRows + r)]; };
    auto mark = [&](int c, int r) { covered[static_cast<size_t>(c * kRows + r)] = true; };
    for (int c = 0; c + 4 <= kCols; c += 4) {
      for (int r = 0; r + 8 <= kRows; r += 8) {
        bool full = true;
        for (int i = 0; i < 4 && full; ++i)
          for (int j = 0; j < 8 && full; ++j) full = Col(c + i, r + j) == Map::COL_FULL;
        if (!full) continue;
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 8; ++j) mark(c + i, r + j);
        for (int layer : {Layer::O_MID, Layer::I_MID}) Sprite(layer, TILE_STONE, X(c), Yr(r), {4, 4});
      }
    }
    for (int c = 0; c < kCols; ++c) {
      for (int r = 0; r < kRows; r += 2) {
        // A stone is two rows tall; where only one row of the pair is
        // solid, half a stone covers just that row, so that the drawn floor
        // top is where feet stand (the ground's top row is odd).
        const bool top = Col(c, r) == Map::COL_FULL && !cov(c, r);
        const bool bottom = Col(c, r + 1) == Map::COL_FULL && !cov(c, r + 1);
        if (top || bottom)
          for (int layer : {Layer::O_MID, Layer::I_MID}) {
            if (top && bottom)
              Sprite(layer, TILE_STONE, X(c), Yr(r));
            else
              Sprite(layer, TILE_STONE, X(c), Yr(top ? r : r + 1), {1, 0.5f});
          }
        if (Col(c, r) == Map::COL_LADDER_LEFT || Col(c, r) == Map::COL_LADDER_RIGHT)
          Sprite(Layer::I_BACK_1, TILE_LADDER, X(c), Yr(r));
      }
      for (int r = 0; r < kRows; ++r) {
        const int code = Col(c, r);
        int tile = -1;
        if (code == Map::COL_RISE) tile = TILE_SLOPE_RISE;
        if (code == Map::COL_FALL) tile = TILE_SLOPE_FALL;
        if (code == Map::COL_LEDGE) tile = TILE_PLANK;
        if (tile >= 0)
          for (int layer : {Layer::O_MID, Layer::I_MID}) Sprite(layer, tile, X(c), Yr(r));
      }
    }
  }

 private:
  Map map_;
};

// A poison seep on the rampart, west of where a new game starts: whoever
// stands in it builds up poison until it hurts. It is one cell wide, against
// the merlon west of it (which stands a cell nearer the wall than the
// others), so that the place of the rampart shrine's second hire (x 2278,
// 250 px west of its altar) lies on dry stone beyond it.
constexpr int kPoisonLeft = 34, kPoisonRight = 34;
constexpr int kSeepMerlon = kPoisonLeft - 1;
void PlacePoisonSeep(WorldBuilder& w) {
  w.Fill(kPoisonLeft, kTopFloor - 1, kPoisonRight, kTopFloor - 1, Map::COL_POISON);
  w.Sprite(Layer::O_FORE_1, TILE_FOG, X(kPoisonLeft) + 32, Yr(kTopFloor) - 20, {0.75f, 0.5f});
}

// A second seep at the yard's west end, a short walk left of the title
// hero's start past the shrine, so a poisoned hero can be watched without
// the climb to the rampart. It lies between the places of the shrine's two
// westmost hires (x 44 and 294), who walk across it. A hire stops up to 50
// px short of its place, from whichever side it comes: the second one as
// far west as x 244, so the seep (x 128..191) ends a stride before that.
constexpr int kYardSeepLeft = 2, kYardSeepRight = 2;
void PlaceYardSeep(WorldBuilder& w) {
  w.Fill(kYardSeepLeft, kGround - 1, kYardSeepRight, kGround - 1, Map::COL_POISON);
  w.Sprite(Layer::O_FORE_1, TILE_FOG, X(kYardSeepLeft) + 32, Yr(kGround) - 20, {0.75f, 0.5f});
}

// The shrine terrace east of the rampart: the rampart's east wall is cut
// down to a merlon, and a floor of the rampart's height runs on to a wall of
// its own, over the keep and the forest, with two shrines (DemoShrines.cpp):
// a new game's first rest, creed and journeys lie a short walk from its
// start. The terrace is outdoors, whatever lies below it.
constexpr int kTerraceLeft = kRockRight + 1, kTerraceRight = 139;
// The keep's roof: the terrace's second shrine's grounds (columns
// 114..138), from between the two shrines to the seep.
constexpr int kRoofLeft = 112, kRoofRight = 137;
void MakeShrineTerrace(WorldBuilder& w) {
  w.Fill(kRockRight, 120, kRockRight, kTopFloor - 4, Map::COL_NONE);
  w.Fill(kRockRight, kTopFloor - 3, kRockRight, kTopFloor - 1, Map::COL_FULL);
  w.Fill(kTerraceLeft, kTopFloor, kTerraceRight, kTopFloor + 3, Map::COL_FULL);
  w.Fill(kTerraceRight + 1, 120, kTerraceRight + 1, kTopFloor + 3, Map::COL_FULL);
}
void MarkShrineTerrace(WorldBuilder& w) {
  w.Area(kTerraceLeft, 0, kTerraceRight + 1, kTopFloor + 3, Map::LAYER_OUTSIDE);
  // Named areas, so that whoever steps onto the terrace reads the boards of
  // other players who came this way: a message written at its entrance,
  // before the first shrine's grounds (column 86), or a death in the seep at
  // its far end, both in the first shrine's area. The second shrine's
  // grounds, on the keep's roof, are an area of their own: a shrine's
  // journeys bear the name of the area its index gives (the first shrine's
  // the fourth area's, the second's the fifth's), and that is the name a
  // traveller arriving there reads.
  const float rows = 19;
  w.Sprite(Layer::O_MID, TILE_AREA_STORMS, X((kTerraceLeft + kRoofLeft) / 2.0f), Yr(138),
           {static_cast<float>(kRoofLeft - kTerraceLeft), rows});
  w.Sprite(Layer::O_MID, TILE_AREA_KEEP, X((kRoofLeft + kRoofRight + 1) / 2.0f), Yr(138),
           {static_cast<float>(kRoofRight + 1 - kRoofLeft), rows});
  w.Sprite(Layer::O_MID, TILE_AREA_STORMS, X((kRoofRight + 1 + kTerraceRight + 2) / 2.0f), Yr(138),
           {static_cast<float>(kTerraceRight + 1 - kRoofRight), rows});
}

// The terrace ends in a poison seep against its east wall, past the far
// shrine's grounds (which end at column 138).
void PlaceTerraceSeep(WorldBuilder& w) {
  w.Fill(kTerraceRight, kTopFloor - 1, kTerraceRight, kTopFloor - 1, Map::COL_POISON);
  w.Sprite(Layer::O_FORE_1, TILE_FOG, X(kTerraceRight) + 32, Yr(kTopFloor) - 20, {0.75f, 0.5f});
}

// The rampart is a named area (columns 52..81, thirty rows above its floor):
// a new game's first steps enter it, and the online boards are read on
// entering an area, so a new game reads them from the start. West of it,
// its shrine's grounds (to column 51) are another: the rampart's shrine is
// the sixth, whose journeys bear the sixth area's name, and that is the
// name a traveller arriving there reads.
constexpr int kRampartShrineRight = 51;
void MarkRampart(WorldBuilder& w) {
  w.Sprite(Layer::O_MID, TILE_AREA_DUNGEON, X((kRockLeft + kRampartShrineRight + 1) / 2.0f), Yr(kTopFloor) - 480,
           {static_cast<float>(kRampartShrineRight + 1 - kRockLeft), 15});
  w.Sprite(Layer::O_MID, TILE_AREA_FORT, X((kRampartShrineRight + 1 + kRockRight + 1) / 2.0f), Yr(kTopFloor) - 480,
           {static_cast<float>(kRockRight - kRampartShrineRight), 15});
}

// East of the arena's doorway, over three more chunks: a forest, a dark cave
// and a stormy shore, each with its ambience, and a spawn record for every
// script word the map manager reads. Walking here from the yard parks the
// yard's characters and brings these out of the reserve.
void MakeEastLands(WorldBuilder& w) {
  using M = Map;
  constexpr int kForest = kEastWall + 1, kCave = 150, kShore = 200;
  w.Area(kForest, 0, kCave - 1, kRows - 1, M::LAYER_FOREST);
  // The cave is the room under its roof; the sky over the roof stays
  // outdoors, so that no doorway glows along its sides up into the sky.
  w.Area(kCave, kGround - 14, kShore - 1, kRows - 1, M::LAYER_DARK_CAVE);
  w.Area(kShore, 0, kCols - 1, kRows - 1, M::LAYER_STORMY);
  w.Fill(kCave, kGround - 14, kShore - 1, kGround - 11, M::COL_FULL);  // the cave's roof
  w.Fill(kCols - 1, kGround - 20, kCols - 1, kGround - 1, M::COL_FULL);  // the map's east end
  const float ground = Yr(kGround);
  for (int k = 0; k < 6; ++k) w.Sprite(Layer::O_BACK_2, TILE_TREE, X(kForest + 4) + k * 560.0f, ground);
  for (int c = kForest; c < kCave; c += 2) w.Sprite(Layer::O_FORE_1, TILE_GRASS, X(c) + 32, ground);
  w.Prop(Layer::O_MID, 0, X(kForest + 6) + 32, ground);
  w.Prop(Layer::O_MID, 1, X(kForest + 7) + 32, ground);
  w.Prop(Layer::O_MID, 2, X(kCave + 5) + 32, ground);

  // The chest and the gate's switch stand east of the forest's shrine
  // (columns 101..125, where its hires stand), under the soldier's eye.
  w.Spawn("chest", kForest + 38, kGround, 1, "flag east_chest\nchest vesk2\ndrop vesk1");
  w.Spawn("switch", kForest + 36, kGround, 1, "flag east_gate\nswitch east_gate");
  w.Spawn("despondent", kForest + 30, kGround, 1, "enabledflag east_gate\nnpcstyle 2");
  w.Spawn("masterless", kForest + 34, kGround, 0, "disabledflag east_gate\nbrandfire 1");
  w.Spawn("soldier", kForest + 40, kGround, 1, "flag east_guard");
  w.Spawn("sorceror", kForest + 48, kGround, 1);  // casts bolts, novas and fire storms
  w.Spawn("zombie", kCave + 10, kGround, 1, "deadin");
  w.Spawn("xbowtrap", kCave + 20, kGround, 0, "trap trap");
  w.Spawn("bat", kCave + 30, kGround, 1);
  w.Spawn("soldier", kCave + 40, kGround, 1);
  w.Spawn("soldier", kShore + 40, kGround, 1);  // clear of the elevator's foot
  w.Spawn("soldier", kShore + 30, kGround, 0);
  w.Spawn("wisewoman", kShore + 45, kGround, 1, "npcstyle 1");
  PlaceShoreCasters(w.Get(), ground);
  PlaceCaveGunners(w.Get(), ground);
  PlacePriests(w.Get(), ground);
}

void MakeWorld(WorldBuilder& w) {
  using M = Map;
  // Ground under the yard, the keep and the arena, with the pond and the pit
  // dug into it.
  w.Fill(0, kGround, kCols - 1, kRows - 1, M::COL_FULL);
  w.Fill(kPondLeft, kGround, kPondRight, kPondBottom - 1, M::COL_NONE);
  w.Fill(kPitLeft, kGround, kPitRight, kPitBottom - 1, M::COL_NONE);
  // The rock over the keep, with the shaft through it, and the rampart on
  // top.
  w.Fill(kRockLeft, kTopFloor, kRockRight, kCeiling - 1, M::COL_FULL);
  w.Fill(kShaftLeft, kTopFloor, kShaftRight, kCeiling + 4, M::COL_NONE);
  w.Fill(kShaftLeft, kTopFloor, kShaftRight, kTopFloor, M::COL_LEDGE);
  w.Fill(kRockLeft, 120, kRockLeft, kTopFloor - 1, M::COL_FULL);    // rampart walls
  w.Fill(kRockRight, 120, kRockRight, kTopFloor - 1, M::COL_FULL);
  for (int c = kRockLeft; c <= kRockRight; c += 4) {  // merlons
    const int at = c == kPoisonLeft ? kSeepMerlon : c;
    w.Fill(at, kTopFloor - 3, at, kTopFloor - 1, M::COL_FULL);
  }
  // The keep: roof, outer wall with a doorway, the wall to the arena with a
  // passage, the arena's far wall.
  w.Fill(kKeepLeft, kCeiling, kEastWall, kHallTop - 1, M::COL_FULL);
  w.Fill(kShaftLeft, kCeiling, kShaftRight, kHallTop - 1, M::COL_NONE);
  w.Fill(kKeepLeft, kCeiling, kKeepLeft + 1, kGround - 7, M::COL_FULL);
  w.Fill(kKeepRight + 1, kHallTop, kKeepRight + 1, kGround - 8, M::COL_FULL);
  w.Fill(kEastWall, kCeiling, kEastWall, kGround - 7, M::COL_FULL);
  // The hall: a ramp up to a plateau and down again.
  for (int i = 0; i < 4; ++i) {
    w.Fill(36 + i, kGround - 1 - i, 36 + i, kGround - 1 - i, M::COL_RISE);
    w.Fill(36 + i, kGround - i, 36 + i, kGround - 1, M::COL_FULL);
    w.Fill(45 + i, kGround - 4 + i, 45 + i, kGround - 4 + i, M::COL_FALL);
    w.Fill(45 + i, kGround - 3 + i, 45 + i, kGround - 1, M::COL_FULL);
  }
  w.Fill(40, kGround - 4, 44, kGround - 1, M::COL_FULL);
  // A balcony of planks (a one-way floor).
  w.Fill(50, kGround - 5, 54, kGround - 5, M::COL_LEDGE);
  // A block too high to jump onto: its top edge must be grabbed.
  w.Fill(64, kGround - 7, 66, kGround - 1, M::COL_FULL);
  // The ladder from the hall floor to the rampart, and one out of the pit.
  w.Fill(kLadderCol, kTopFloor, kLadderCol, kGround - 1, M::COL_LADDER_LEFT);
  w.Fill(kPitRight, kGround, kPitRight, kPitBottom - 1, M::COL_LADDER_LEFT);
  // One-way platforms up the shaft, alternating sides, 5 rows apart (a jump
  // reaches the next).
  for (int k = 0;; ++k) {
    const int row = kGround - 5 - 5 * k;
    if (row <= kTopFloor + 2) break;
    if (row > kCeiling - 1 && row < kHallTop) continue;
    const int c0 = (k % 2 == 0) ? kShaftLeft : kShaftLeft + 3;
    w.Fill(c0, row, c0 + 2, row, M::COL_LEDGE);
  }

  // Areas: outdoors (0) by default; the keep and arena are the fortress (3),
  // the shaft a dungeon (1).
  w.Area(kKeepLeft, kCeiling, kEastWall, kGround - 1, M::LAYER_FORTRESS);
  w.Area(kPitLeft, kGround, kPitRight, kPitBottom - 1, M::LAYER_FORTRESS);
  w.Area(kShaftLeft, kTopFloor, kShaftRight, kCeiling - 1, M::LAYER_DUNGEON);

  MakeShrineTerrace(w);
  AddPlatforms(w.Get());
  AddEndingShaft(w.Get());
  w.DressGrid();

  const float ground = Yr(kGround), top = Yr(kTopFloor);
  // Outdoors: sky, hills and trees behind the yard and the rampart.
  for (int k = 0; k < 8; ++k) {
    w.Sprite(Layer::O_BACK_5, TILE_CLOUD, 400.0f + k * 900, ground - 900 - (k % 3) * 120, {2, 2});
    w.Sprite(Layer::O_BACK_5, TILE_CLOUD, 300.0f + k * 800, top - 700 - (k % 2) * 150, {2, 2});
  }
  for (int k = 0; k < 5; ++k) {
    w.Sprite(Layer::O_BACK_3, TILE_HILL, 200.0f + k * 700, ground, {2, 1.5f});
    w.Sprite(Layer::O_BACK_3, TILE_HILL, 2200.0f + k * 700, top, {2, 1.5f});
  }
  for (int k = 0; k < 4; ++k) w.Sprite(Layer::O_BACK_2, TILE_TREE, 150.0f + k * 520, ground);
  for (int c = 0; c < kKeepLeft; c += 1)
    if (c < kPondLeft || c > kPondRight) w.Sprite(Layer::O_FORE_1, TILE_GRASS, X(c) + 32, ground);
  // The pond.
  w.Sprite(Layer::O_MID, TILE_WATER, X(kPondLeft), ground, {1.75f, 2});
  // The shrine, lit by candles and torches, with its area marker. Lights
  // that burn stand on the play layer, where the map's emitters look.
  w.Sprite(Layer::O_MID, TILE_SHRINE, X(8) + 32, ground - 4, {1, 1}, 0,
           std::string("creed three\nhaspriest\nhasmerchant\nhasblacksmith"), 0);
  w.Sprite(Layer::O_MID, TILE_CANDLE, X(6) + 32, ground);
  w.Sprite(Layer::O_MID, TILE_CANDLE, X(10) + 32, ground);
  w.Sprite(Layer::O_MID, TILE_TORCH, X(4) + 32, ground - 50);
  w.Sprite(Layer::O_MID, TILE_TORCH, X(12) + 32, ground - 50);
  w.Sprite(Layer::O_MID, TILE_AREA_BEACH, X(15.5f), ground - 480, {31, 15});
  // The rampart: banners on its walls.
  w.Sprite(Layer::O_BACK_1, TILE_BANNER, X(kRockLeft) + 96, top - 280);
  w.Sprite(Layer::O_BACK_1, TILE_BANNER, X(kTerraceRight + 1) - 32, top - 280);

  // Indoors: brick behind the hall, the arena and the shaft; pillars,
  // torches, a window, a fireplace, a lantern.
  auto bricks = [&](int c0, int r0, int c1, int r1) {
    for (int c = c0; c <= c1; c += 4)
      for (int r = r0; r <= r1; r += 8) w.Sprite(Layer::I_BACK_2, TILE_BRICK, X(c), Yr(r), {4, 4});
  };
  bricks(kKeepLeft, kHallTop - 5, kEastWall - 3, kGround - 8);
  bricks(kShaftLeft, kTopFloor, kShaftRight - 3, kCeiling);
  for (int c : {38, 48, 58}) w.Sprite(Layer::I_BACK_1, TILE_PILLAR, X(c) + 32, ground, {1, 3.5f});
  for (int c : {34, 52, 74, 92}) w.Sprite(Layer::I_MID, TILE_TORCH, X(c) + 32, ground - 200);
  w.Sprite(Layer::I_BACK_2, TILE_WINDOW, X(44) + 32, Yr(kHallTop) + 120);
  w.Sprite(Layer::I_MID, TILE_FIREPLACE, X(33) + 64, ground - 16);
  w.Sprite(Layer::I_MID, TILE_LANTERN, X(60) + 32, Yr(kHallTop));
  w.Sprite(Layer::I_MID, TILE_BRAZIER, X(kArenaLeft + 2) + 32, ground - 40);
  w.Sprite(Layer::I_MID, TILE_BRAZIER, X(kArenaRight - 2) + 32, ground - 40);
  w.Sprite(Layer::I_FORE_1, TILE_FOG, X(83), ground - 60, {4, 1});
  w.Sprite(Layer::I_MID, TILE_AREA_KEEP, X(kKeepLeft + 20), Yr(kCeiling + 13.5f), {40, 13.5f});
  // The arena, its bosses' candles and the breakable props.
  w.Sprite(Layer::I_MID, TILE_ARENA, X((kArenaLeft + kArenaRight + 1) / 2.0f), Yr((kHallTop + kGround) / 2.0f),
           {(kArenaRight - kArenaLeft + 1) / 1.0f, (kGround - kHallTop) / 2.0f});
  w.Sprite(Layer::I_MID, TILE_BOSS_CANDLES, X(kArenaLeft + 3) + 32, ground, {1, 1}, 0,
           std::string("boss ") + kBossFlag, 0);
  w.Prop(Layer::I_MID, 0, X(34) + 32, ground);
  w.Prop(Layer::I_MID, 2, X(57) + 32, ground);
  w.Prop(Layer::O_MID, 1, X(29) + 32, ground);
  w.Prop(Layer::O_MID, 0, X(14) + 32, ground);  // a crate a few steps east of the title hero

  // Who lives here.
  // The old man stands on the shore, clear of the easternmost place of the
  // shrine's hires (column 17), where they come in.
  w.Spawn("oldman", 18, kGround, 1, "npcstyle 4");
  w.Spawn("chest", 27.5f, kGround, 1, "flag yard_chest\ndrop vesk2" + SpellChestDrops());
  // By the new-game start on the rampart: a chest, a lever, the merchant and
  // the pilgrim (their conversations are in DemoTalk.cpp); their feet on the
  // floor's top (the talk prompt wants the player within 10 units of the
  // NPC's height).
  w.Spawn("chest", 51.2f, kTopFloor, 0, "flag rampart_chest\ndrop potion_red");
  w.Spawn("switch", 56.5f, kTopFloor, 1, "flag rampart_lever");
  w.Spawn("catmerch", 60.5f, kTopFloor, 0, "npcstyle 1");
  w.Spawn("wisewoman", 64.5f, kTopFloor, 0, "npcstyle 1");
  w.Spawn("soldier", 41, kGround - 4, 1);
  w.Spawn("soldier", 52, kGround, 1);
  w.Spawn("soldier", 59, kGround, 0, "deadin");
  w.Spawn("soldier", 45, kTopFloor, 0);
  w.Spawn("knight", 88, kGround, 1, std::string("boss ") + kBossFlag);
  PlacePoisonSeep(w);
  PlaceYardSeep(w);
  PlaceYardLoot(w.Get(), ground);
  PlaceShrines(w.Get(), ground, top);
  w.Spawn("sack", 53.4f, kTopFloor, 0, KnightPackScript());
  MakeEastLands(w);
  MarkShrineTerrace(w);
  PlaceTerraceSeep(w);
  PlaceTriggers(w.Get());
  PlaceLooksProps(w.Get());
  PlaceMessageSpots(w.Get(), Yr(kTopFloor));
  PlaceHireNomad(w.Get(), Yr(kTopFloor));
  PlaceRampartTraders(w.Get(), Yr(kTopFloor));
  PlaceRampartShrine(w.Get(), Yr(kTopFloor));
  MarkRampart(w);
}

// The sheet list as written (the map writer needs the flags of the map
// sheet's cells).
std::vector<std::unique_ptr<XTexture>> ReadSheets(const Output& out) {
  BinaryReader r = BinaryReader::FromFile(out.PathOf("texturesheet/data/master.zcm"));
  return Textures::ReadSheetList(r);
}

// Whether a collision code holds a falling character.
bool IsFloor(int code) {
  return code == Map::COL_FULL || (code >= Map::COL_RISE && code <= Map::COL_TRAPDOOR_FALL);
}

}  // namespace

void BuildMap(Output& out) {
  WorldBuilder w;
  MakeWorld(w);
  out.WriteBytes("map/data/fortress.zax", MapWriter::ToBytes(w.Get(), ReadSheets(out)));
}

std::vector<std::string> CheckMap(const std::string& root, const std::vector<std::unique_ptr<XTexture>>& sheets,
                                  const MonsterCatalog& monsters) {
  std::vector<std::string> problems;
  Map map;
  try {
    BinaryReader r = BinaryReader::FromFile(root + "map/data/fortress.zax");
    map.Read(r, MapSheets(sheets));
  } catch (const std::exception& e) {
    return {std::string("map/data/fortress.zax: ") + e.what()};
  }
  // The ground under a point: the first floor cell at or below it, within
  // `rows` rows.
  auto groundBelow = [&](float x, float y, int rows) {
    const int c = static_cast<int>(x / Map::FCELL);
    int r = std::max(0, static_cast<int>(y / (Map::FCELL / 2)));
    for (int k = 0; k <= rows && r + k < map.yUnits; ++k)
      if (IsFloor(map.GetCol(c, r + k))) return true;
    return false;
  };
  struct Place {
    const char* what;
    float x, y;
    int rows;
  };
  const Place places[] = {
      {"the new-game start (3377, 4951)", 3377, 4951, 2},
      {"the respawn point (900, 14800)", 900, 14800, 2},
      {"the title view (-691, 14757), at the map's left edge", 0, 14757, 4},
      {"the title hero dropped from (700, -700)", 700, 0, map.yUnits},
  };
  for (const Place& p : places)
    if (!groundBelow(p.x, p.y, p.rows)) problems.push_back(std::string("map: no ground under ") + p.what);

  bool indoor = false, outdoor = false, ladder = false, ledge = false, slope = false;
  for (int c = 0; c < map.xUnits; ++c)
    for (int r = 0; r < map.yUnits; ++r) {
      const Col& cell = map.GetCell(c, r);
      if (cell.col == Map::COL_LADDER_LEFT || cell.col == Map::COL_LADDER_RIGHT) ladder = true;
      if (cell.col == Map::COL_LEDGE) ledge = true;
      if (cell.col == Map::COL_RISE || cell.col == Map::COL_FALL) slope = true;
      if (cell.col == Map::COL_NONE && cell.layer >= 0 && cell.layer < LayerTintCatalog::TOTAL_LAYERS)
        (LayerTintCatalog::State().layerTintData[static_cast<size_t>(cell.layer)].indoors ? indoor : outdoor) = true;
    }
  if (!indoor || !outdoor) problems.push_back("map: it needs both an indoor and an outdoor area");
  if (!ladder || !ledge || !slope) problems.push_back("map: a ladder, a one-way floor or a slope is missing");

  // Marker sprites by their map flag.
  std::set<int> flags;
  std::set<std::string> candles;
  MapSheets lookup(sheets);
  for (int l = 0; l < Layer::LAYER_ENTITIES; ++l)
    for (const Seg& s : map.layer[static_cast<size_t>(l)].seg) {
      const XTexture* sheet = lookup.Get(lookup.Find(s.texture));
      if (!sheet || sheet->type != XTexture::TYPE_MAP || !sheet->GetSprite(s.idx)) continue;
      const int flag = sheet->GetSprite(s.idx)->flags;
      flags.insert(flag);
      if (flag == XSpriteFlags::MAP_FLAGS_BOSS_CANDLES && s.strFlag) candles.insert(*s.strFlag);
    }
  for (auto [flag, what] : {std::pair<int, const char*>{XSpriteFlags::MAP_FLAGS_WATER, "water"},
                            {XSpriteFlags::MAP_FLAGS_IVRENHOLD, "a shrine"},
                            {XSpriteFlags::MAP_FLAGS_BOSS_ARENA, "a boss arena"}})
    if (!flags.count(flag)) problems.push_back(std::string("map: there is no ") + what);

  // Spawns: known kinds standing on the ground; the arena's boss has its
  // candles; an NPC with a dialog; soldiers.
  int soldiers = 0;
  bool npc = false, boss = false;
  for (const Seg& s : map.layer[Layer::LAYER_ENTITIES].seg) {
    const int k = monsters.GetIdxFromString(s.texture);
    if (k < 0) {
      problems.push_back("map: spawn of unknown kind \"" + s.texture + "\"");
      continue;
    }
    const MonsterDef& kind = monsters.catalog[static_cast<size_t>(k)];
    // (Hovering kinds may start in the air.)
    if (!kind.hover && !groundBelow(s.loc.X, s.loc.Y, 2))
      problems.push_back("map: \"" + s.texture + "\" spawns in the air");
    if (s.texture == "soldier") ++soldiers;
    if (kind.flags == MonsterDef::FLAGS_FRIENDLY) npc = true;
    if (s.strFlag && s.strFlag->rfind("boss ", 0) == 0) {
      boss = true;
      const std::string line = s.strFlag->substr(0, s.strFlag->find('\n'));
      if (!candles.count(line)) problems.push_back("map: the boss \"" + line + "\" has no candles");
    }
  }
  if (soldiers < 2 || !npc || !boss) problems.push_back("map: it needs soldiers, an NPC and a boss");
  return problems;
}

}  // namespace demo
