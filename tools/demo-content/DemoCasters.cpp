// Casters and their traps on the stormy shore: a sorcerer (the "guardmage"
// kind: homing bolts, rune pillars under its foe, blades from the ground)
// and a flame-blade trap set off by a stone tripwire. The war priests: a
// foe in the forest's east end (column 147) who swings, calls down stars,
// lays holy rings about it and drops a return bell, and another on a ledge
// of night sky over the cave (columns 176..196, rows 300..330, the starry
// area, its floor at row 326; start the sandbox there with --at 11904
// 10300), where shooting stars cross the sky. A troll in
// the forest, west of the priest (column 140), whose special move is a
// roar that charges it with strength (its "special" animation raises the
// scripted special charge and holds it until the charge is released).
#include <algorithm>
#include <string>

#include "content/MonsterDef.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/DemoNames.h"

namespace demo {

namespace {

// A spawn record standing on the floor at `groundY` in cell column `col`;
// face 0 right, 1 left.
void Place(Map& map, const char* kind, int col, float groundY, int face, const std::string& script = "") {
  PlaceSpawn(map, kind, static_cast<float>(col) * Map::FCELL + 32, groundY, face, script);
}

constexpr int kPriestCol = 147;
constexpr int kTrollCol = 140;
constexpr int kSkyLeft = 176, kSkyRight = 196, kSkyTop = 300, kSkyBottom = 330;
constexpr int kSkyFloor = 326;  // top row of the ledge

}  // namespace

void AddCasterKinds(std::vector<MonsterDef>& kinds) {
  // The inquisitor's body and look; a swing at close range, a call on the
  // stars at a lunge's reach, and holy rings about it as its special move.
  const auto base =
      std::find_if(kinds.begin(), kinds.end(), [](const MonsterDef& k) { return k.name == "inquisitor"; });
  if (base == kinds.end()) return;
  MonsterDef k = *base;
  k.name = "war_priest";
  for (std::string& t : k.title)
    if (const size_t at = t.find("Inquisitor"); at != std::string::npos) t.replace(at, 10, "War priest");
  // Its own description, behind each language's mark as the inquisitor's is.
  const std::string inquisitor = KindDescription("inquisitor"), own = KindDescription(k.name);
  for (std::string& t : k.desc)
    if (const size_t at = t.find(inquisitor); at != std::string::npos) t.replace(at, inquisitor.size(), own);
  k.type = MonsterDef::TYPE_MONSTER;
  k.ai = MonsterDef::AI_CULT;
  k.hp = 120;
  k.specialAnim = "rings";
  k.attackReach = MonsterDef::REACH_MELEE;
  k.strongReach = MonsterDef::REACH_LUNGE;
  k.specialReach = MonsterDef::REACH_THROWN;
  kinds.push_back(k);

  // The troll fights like a bull and roars at close quarters: a special
  // move now and then, within a sword's reach.
  for (MonsterDef& t : kinds)
    if (t.name == "troll") {
      t.ai = MonsterDef::AI_BULL;
      t.specialReach = MonsterDef::REACH_MELEE;
      t.hp = 160;
    }
}

void MakeLedge(Map& map, const LedgeBox& box, int area) {
  // A pillar closes each end: nobody walks off into the void, and no open
  // border with the area around stands there (it would glow as a doorway).
  auto solid = [&](int c, int r) { return r >= box.floor || c == box.left || c == box.right; };
  for (int c = box.left; c <= box.right; ++c)
    for (int r = box.top; r <= box.bottom; ++r) {
      if (!map.InGrid(c, r)) continue;
      Col& cell = map.GetCell(c, r);
      cell.layer = area;
      cell.col = solid(c, r) ? Map::COL_FULL : Map::COL_NONE;
    }
  // The stones (one 64 x 64 tile covers a column of two rows).
  for (int c = box.left; c <= box.right; ++c)
    for (int r = box.top + (box.floor - box.top) % 2; r < box.bottom; r += 2) {
      if (!solid(c, r)) continue;
      Seg s;
      s.idx = TILE_STONE;
      s.loc = Vector2(static_cast<float>(c) * Map::FCELL, static_cast<float>(r) * Map::FCELL / 2);
      s.texture = std::string(kMapSheet);
      map.layer[Layer::O_MID].seg.push_back(std::move(s));
    }
}

void PlacePriests(Map& map, float groundY) {
  // The forest's priest leaves a return bell for its killer.
  Place(map, "war_priest", kPriestCol, groundY, 1, "drop return_bell");
  Place(map, "troll", kTrollCol, groundY, 1);
  MakeLedge(map, {kSkyLeft, kSkyRight, kSkyTop, kSkyBottom, kSkyFloor}, Map::LAYER_STARRY);
  Place(map, "war_priest", kSkyRight - 4, static_cast<float>(kSkyFloor) * Map::FCELL / 2, 1);
}

// The night sky behind the starry area: blue fading to violet at the
// horizon, a faint band of light and a few hundred stars, some with a halo.
// The starry area's grading burns every tone below half brightness to
// black, so the picture is drawn light for a deep blue night to remain (and
// for a shooting star to stand out against it).
Image StarrySky() {
  constexpr int kW = 1024, kH = 512;
  Canvas c(kW, kH);
  for (int y = 0; y < kH; ++y) {
    const Color row = Mix(Color(128, 138, 180, 255), Color(170, 146, 198, 255), static_cast<float>(y) / (kH - 1));
    for (int x = 0; x < kW; ++x) c.Set(x, y, row);
  }
  Rng rng(26);
  for (int k = 0; k < 10; ++k)
    c.Glow(static_cast<float>(k) * kW / 9.0f, kH * (0.45f - 0.03f * static_cast<float>(k)), rng.Float(60, 110),
           Color(150, 140, 200, 40), 1.0f);
  for (int k = 0; k < 520; ++k) {
    const float x = rng.Float(0, kW), y = rng.Float(0, kH * 0.85f);
    const int b = rng.Int(215, 255);
    const Color star(b, b, std::min(b + 30, 255), 255);
    if (k % 12 == 0) {
      c.Glow(x, y, rng.Float(3, 6), Color(200, 210, 255, 160), 2.0f);
      c.FillEllipse(x, y, 1.2f, 1.2f, star);
    } else {
      c.Blend(static_cast<int>(x), static_cast<int>(y), star, rng.Float(0.4f, 1));
    }
  }
  return c.Take();
}

void PlaceShoreCasters(Map& map, float groundY) {
  // All west of the shore's soldiers (columns 230 and 240) and its
  // wisewoman (245). The trap's blades fall up to 13 columns either side of
  // a point 5 columns ahead of the jet: it faces west, away from them.
  Place(map, "stonetrip", 217, groundY, 1, "flag shore_firetrap");
  Place(map, "flamejet", 216, groundY, 1, "flag shore_firetrap");
  Place(map, "guardmage", 222, groundY, 1);
}

}  // namespace demo
