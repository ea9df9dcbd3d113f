// Doors, switches and areas of the keep and the forest east of the arena:
// - the hall's lever swings open the wooden door of the passage into the
//   arena (the door and the lever move in one sequence);
// - a chest on the hall's plateau holds the fortress key, which opens the
//   closet cut into the forest's cliff;
// - steps lead up the cliff, whose ladder is kicked down its east face;
// - a pressure plate before the forest's east wall slides its stone door
//   up;
// - the forest is a named area, and the arena's boss drops its reward.
// The grid is authored closed: every door's cells are solid until its
// sequence opens them.
#include <string>
#include <vector>

#include "map/Layer.h"
#include "map/Map.h"
#include "map/SequenceMgr.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/DemoNames.h"

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;
// The ground's top row, shared with the rest of the world.
constexpr int kGround = 463;

float X(float col) { return col * Map::FCELL; }
float Yr(float row) { return row * Map::FCELL / 2; }

class Placer {
 public:
  explicit Placer(Map& map) : map_(map) {}

  // A map-sheet sprite; its index in the layer.
  int Sprite(int layer, int tile, Vector2 at, Vector2 scale = {1, 1}, float rot = 0,
             std::optional<std::string> text = std::nullopt, int number = 0) {
    Seg s;
    s.idx = tile;
    s.loc = at;
    s.rotation = rot;
    s.scaling = scale;
    s.texture = std::string(kMapSheet);
    s.strFlag = std::move(text);
    s.intFlag = number;
    auto& segs = map_.layer[static_cast<size_t>(layer)].seg;
    segs.push_back(std::move(s));
    return static_cast<int>(segs.size()) - 1;
  }
  void Fill(int c0, int r0, int c1, int r1, int code) {
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r)
        if (map_.InGrid(c, r)) map_.GetCell(c, r).col = code;
  }
  // Solid cells with stone over them, on both mid layers.
  void Rock(int c0, int r0, int c1, int r1) {
    Fill(c0, r0, c1, r1, Map::COL_FULL);
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; r += 2)
        for (int layer : {Layer::O_MID, Layer::I_MID}) Sprite(layer, TILE_STONE, {X(c), Yr(r)});
  }
  void Chest(float col, int floorRow, const std::string& script) {
    PlaceSpawn(map_, "chest", X(col) + 32, Yr(floorRow), 1, script);
  }
  // A new sequence of one node; its index.
  int Sequence1(const std::string& name, std::vector<std::string> script) {
    Sequence s;
    s.name = name;
    s.states.resize(2);
    s.script.text = std::move(script);
    map_.sequenceMgr.sequences.push_back(std::move(s));
    return static_cast<int>(map_.sequenceMgr.sequences.size()) - 1;
  }
  ::Sequence& Seq(int i) { return map_.sequenceMgr.sequences[static_cast<size_t>(i)]; }
  // Segment `id` of `layer` moves from its placed pose to `to`.
  void Move(int seq, int layer, int id, Vector2 to, float rot, Vector2 scale) {
    const Seg& s = map_.layer[static_cast<size_t>(layer)].seg[static_cast<size_t>(id)];
    for (int k = 0; k < 2; ++k) {
      auto& l = Seq(seq).states[static_cast<size_t>(k)].layer[static_cast<size_t>(layer)];
      if (!l) l = SequenceLayer{};
      l->seg.push_back(k == 0 ? SequenceSeg{id, s.loc, s.scaling, s.rotation} : SequenceSeg{id, to, scale, rot});
    }
  }
  // A column of cells (rows r0..r1) that is `closed` before and `open`
  // after the sequence.
  void Patch(int seq, int col, int r0, int r1, int closed, int open) {
    for (int k = 0; k < 2; ++k) {
      SequenceState& st = Seq(seq).states[static_cast<size_t>(k)];
      st.colX = col;
      st.colY = r0;
      st.colW = 1;
      st.colH = r1 - r0 + 1;
      st.col.assign(static_cast<size_t>(st.colH), k == 0 ? closed : open);
    }
    Fill(col, r0, col, r1, closed);
  }
  // The mean of every pose (the sounds and the shake play there).
  void Finish(int seq) {
    ::Sequence& s = Seq(seq);
    s.ParseScript();
    Vector2 sum{};
    int n = 0;
    for (const SequenceState& st : s.states)
      for (const auto& l : st.layer)
        if (l)
          for (const SequenceSeg& p : l->seg) {
            sum += p.loc;
            ++n;
          }
    if (n > 0) s.center = sum / static_cast<float>(n);
  }

  Map& map_;
};

// The wooden door of the passage from the hall into the arena (column 71),
// and the lever by the hall's ladder that opens it.
void KeepGate(Placer& p) {
  constexpr int kCol = 71, kTop = kGround - 7, kBottom = kGround - 1;
  const int seq = p.Sequence1("keep_gate", {"iswooddoor", "setduration 120"});
  const float h = static_cast<float>(kBottom - kTop + 1) * Map::FCELL / 2;
  const int door = p.Sprite(Layer::I_MID, TILE_PLANK, {X(kCol) + 44, Yr(kTop)}, {h / 64, 1.5f}, kPi / 2);
  p.Move(seq, Layer::I_MID, door, {X(kCol) + 44, Yr(kTop)}, 0, {h / 64, 1.5f});
  p.Patch(seq, kCol, kTop, kBottom, Map::COL_FULL, Map::COL_NONE);
  // The lever: a handle on a post, thrown from left to right.
  const Vector2 pivot(X(58) + 32, Yr(kGround) - 40);
  p.Sprite(Layer::I_BACK_1, TILE_PLANK, {X(58) + 28, Yr(kGround) - 40}, {0.125f, 2.5f});
  const int handle = p.Sprite(Layer::I_BACK_1, TILE_PLANK, pivot, {1, 0.5f}, -2.3f);
  p.Move(seq, Layer::I_BACK_1, handle, pivot, -0.8f, {1, 0.5f});
  p.Sprite(Layer::I_MID, TILE_DOOR, {X(58) + 32, Yr(kGround) - 64}, {1, 1}, 0, std::string(""), seq);
  p.Finish(seq);
}

// The forest's cliff west of the first chest: steps up from the arena's
// side, a closet with a key door in its east face, and a ladder kicked down
// that face from the top.
void ForestCliff(Placer& p) {
  constexpr int kLeft = 100, kRight = 104, kTop = kGround - 12, kLadder = kRight + 1;
  p.Rock(98, kGround - 4, 98, kGround - 1);
  p.Rock(99, kGround - 8, 99, kGround - 1);
  p.Rock(kLeft, kTop, kRight, kGround - 1);
  // The closet: hollow, with its door in the cliff's east face.
  p.Fill(kLeft + 2, kGround - 6, kRight - 1, kGround - 1, Map::COL_NONE);
  p.Sprite(Layer::O_BACK_1, TILE_BRICK, {X(kLeft + 2), Yr(kGround - 6)}, {2, 3});
  p.Chest(kLeft + 2, kGround, "flag forest_closet\nchest vesk2\ndrop vesk1");
  const int closet = p.Sequence1("forest_closet", {"iswooddoor", "setduration 80"});
  const int door = p.Sprite(Layer::O_MID, TILE_PLANK, {X(kRight) + 40, Yr(kGround - 6)}, {3, 1.5f}, kPi / 2);
  p.Move(closet, Layer::O_MID, door, {X(kRight) + 40, Yr(kGround - 6)}, kPi, {3, 1.5f});
  p.Patch(closet, kRight, kGround - 6, kGround - 1, Map::COL_FULL, Map::COL_NONE);
  p.Sprite(Layer::O_MID, TILE_DOOR, {X(kLadder) + 32, Yr(kGround) - 64}, {1.5f, 1}, 0, std::string("key key_fortress"),
           closet);
  p.Finish(closet);

  // The ladder: folded on the top, kicked down the east face.
  const int ladder = p.Sequence1("forest_ladder", {"isladder", "setduration 60"});
  constexpr int kPieces = (kGround - kTop) / 2;
  for (int k = 0; k < kPieces; ++k) {
    const int id = p.Sprite(Layer::O_BACK_1, TILE_LADDER, {X(kRight) - 8.0f * k, Yr(kTop) - 64}, {1, 1}, 0);
    p.Move(ladder, Layer::O_BACK_1, id, {X(kLadder), Yr(kTop) + 64.0f * k}, 0, {1, 1});
  }
  p.Patch(ladder, kLadder, kTop, kGround - 1, Map::COL_NONE, Map::COL_LADDER_LEFT);
  p.Sprite(Layer::O_MID, TILE_LADDER_KICK, {X(kRight) + 32, Yr(kTop) - 64}, {1, 1}, 0, std::string(""), ladder);
  p.Finish(ladder);
}

// The forest's east wall, with a stone door that a pressure plate before it
// slides up.
void ForestGate(Placer& p) {
  constexpr int kWall = 147, kPlate = 144, kDoorTop = kGround - 7;
  p.Rock(kWall, kGround - 23, kWall, kDoorTop - 1);
  const int gate = p.Sequence1("forest_gate", {"isstonedoor", "setduration 150", "taper"});
  const Vector2 slab(X(kWall), Yr(kDoorTop));
  const int door = p.Sprite(Layer::O_MID, TILE_STONE, slab, {1, 3.5f});
  p.Move(gate, Layer::O_MID, door, slab - Vector2(0, 7 * Map::FCELL / 2), 0, {1, 3.5f});
  const Vector2 plate(X(kPlate), Yr(kGround) - 8);
  const int plank = p.Sprite(Layer::O_MID, TILE_PLANK, plate, {1, 0.5f});
  p.Move(gate, Layer::O_MID, plank, plate + Vector2(0, 5), 0, {1, 0.5f});
  p.Patch(gate, kWall, kDoorTop, kGround - 1, Map::COL_FULL, Map::COL_NONE);
  p.Sprite(Layer::O_MID, TILE_TRIGGER, {X(kPlate) + 32, Yr(kGround) - 32}, {1, 1}, 0, std::string(""), gate);
  p.Finish(gate);
}

}  // namespace

// A lookout over the forest's cliff: a ladder from the cliff's top up to
// three runs of planks, a shore-like place (area 0, with its own area
// marker) where the shore's tutorial bottles lie at their fixed places
// (x 6691..7660, y 13472..13664): each run's top is a bottle's height.
void TutorialLookout(Map& map, Placer& p) {
  constexpr int kLadder = 102, kCliffTop = kGround - 12;
  struct Run {
    int c0, c1, row;
  };
  constexpr Run kRuns[] = {{100, 108, 427}, {108, 116, 423}, {117, 122, 421}};
  for (const Run& r : kRuns) {
    p.Fill(r.c0, r.row, r.c1, r.row, Map::COL_LEDGE);
    for (int c = r.c0; c <= r.c1; ++c) p.Sprite(Layer::O_MID, TILE_PLANK, {X(c), Yr(r.row)});
  }
  p.Fill(kLadder, kRuns[0].row + 1, kLadder, kCliffTop - 1, Map::COL_LADDER_LEFT);
  for (int r = kRuns[0].row + 1; r < kCliffTop; r += 2) p.Sprite(Layer::O_BACK_1, TILE_LADDER, {X(kLadder), Yr(r)});
  // The air over the planks is the shore's; the marker reaches down over
  // the ladder's top so climbing up enters it.
  for (int c = 99; c <= 123; ++c)
    for (int r = 403; r <= kRuns[0].row; ++r)
      if (map.InGrid(c, r)) map.GetCell(c, r).layer = 0;
  p.Sprite(Layer::O_MID, TILE_AREA_BEACH, {X(111), Yr(416)}, {24, 13});
}

void PlaceTriggers(Map& map) {
  Placer p(map);
  KeepGate(p);
  ForestCliff(p);
  ForestGate(p);
  // The fortress key waits in a chest on the hall's plateau.
  p.Chest(43, kGround - 4, "flag keep_key_chest\nchest key_fortress");
  // The forest (columns 96..149) is a named area. Its shrine's grounds
  // (columns 101..125) are another: a journey to a shrine bears the name of
  // the area its index gives (the forest's shrine is the third, the third
  // area's), and that is the name a traveller arriving there reads.
  p.Sprite(Layer::O_MID, TILE_AREA_FOREST, {X(98.5f), Yr(kGround) - 480}, {5, 15});
  p.Sprite(Layer::O_MID, TILE_AREA_PASS, {X(113.5f), Yr(kGround) - 480}, {25, 15});
  p.Sprite(Layer::O_MID, TILE_AREA_FOREST, {X(138), Yr(kGround) - 480}, {24, 15});
  TutorialLookout(map, p);
  // The arena's boss leaves a reward.
  for (Seg& s : map.layer[Layer::LAYER_ENTITIES].seg)
    if (s.strFlag && *s.strFlag == "boss arena_boss") *s.strFlag += "\ndrop vesk2\ndrop vesk1";
}

}  // namespace demo
