// The moving parts of the east lands: on the stormy shore an elevator lifts
// the hero from the beach to a walkway in the sky, over a rot-wood bridge
// that falls away behind whoever crosses it, to a spinning platform; a
// skiff lies on a pool by the shore's east end. In the dark cave, blocks
// blink in and out over the floor, a red rune block bars the way to whoever
// carries the red rune's light, and a blue ether block waits for the blue
// rune.
#include <cmath>
#include <optional>
#include <string>

#include "map/Layer.h"
#include "map/Map.h"
#include "services/XSpriteFlags.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/DemoNames.h"
#include "tools/demo-content/SheetBuilder.h"

namespace demo {
namespace {

using F = XSpriteFlags;

// Map-sheet cells of the moving parts (the elevator's chain must follow the
// elevator).
enum PlatTile : int {
  PT_ELEVATOR = 160,
  PT_CHAIN,
  PT_SPIN_BASE,
  PT_SPIN_PLAT,
  PT_SKIFF_RIGHT,
  PT_ROT_WOOD,
  PT_RED_BLOCKER,
  PT_BLUE_ETHER,
  PT_BLINK_FIRST,  // the eight blink flags in order
  PT_END = PT_BLINK_FIRST + 8
};

// Where things are, in cells.
constexpr int kGround = 463;
constexpr int kLiftCol = 205, kSkyRow = 430;
constexpr int kWalkLeft = 207, kBridgeLeft = 211, kBridgeRight = 216, kWalkRight = 236;
constexpr int kPoolLeft = 246, kPoolRight = 254, kPoolBottom = 467;
constexpr int kBlinkCol = 160, kBlinkRow = 459;
constexpr int kRedCol = 178, kBlueCol = 182;

const Color kInk(30, 25, 20, 255);

float X(float col) { return col * Map::FCELL; }
float Yr(float row) { return row * Map::FCELL / 2; }

void Fill(Map& m, int c0, int r0, int c1, int r1, int code) {
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r)
      if (m.InGrid(c, r)) m.GetCell(c, r).col = code;
}

void Sprite(Map& m, int layer, int tile, Vector2 at, Vector2 scale = {1, 1},
            std::optional<std::string> text = std::nullopt) {
  Seg s;
  s.idx = tile;
  s.loc = at;
  s.scaling = scale;
  s.texture = std::string(kMapSheet);
  s.strFlag = std::move(text);
  m.layer[static_cast<size_t>(layer)].seg.push_back(std::move(s));
}

void DrawPlank(Canvas& c, const Rectangle& r, Color wood) {
  c.OutlinedRoundRect(static_cast<float>(r.X) + 1, static_cast<float>(r.Y) + 1, static_cast<float>(r.Width) - 2,
                      static_cast<float>(r.Height) - 2, 4, wood, kInk, 2);
  for (int k = 1; k < 3; ++k) {
    const float y = static_cast<float>(r.Y) + static_cast<float>(r.Height) * k / 3.0f;
    c.Line(Vector2(static_cast<float>(r.X) + 6, y), Vector2(static_cast<float>(r.X + r.Width) - 6, y), 1,
           Color(80, 55, 35, 255));
  }
}

void DrawTile(Canvas& c, const Rectangle& r, int tile) {
  const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
  const float w = static_cast<float>(r.Width), h = static_cast<float>(r.Height);
  switch (tile) {
    case PT_ELEVATOR:
    case PT_SPIN_PLAT:
      DrawPlank(c, r, tile == PT_ELEVATOR ? Color(120, 95, 70, 255) : Color(110, 110, 125, 255));
      break;
    case PT_CHAIN:
      for (float k = 0; k < h; k += 20) c.OutlinedEllipse(x + w / 2, y + k + 10, 5, 9, Color(0, 0, 0, 0), kInk, 3);
      break;
    case PT_SPIN_BASE:
      c.OutlinedEllipse(x + w / 2, y + h / 2, w / 2 - 4, h / 2 - 4, Color(90, 90, 100, 255), kInk, 3);
      for (int k = 0; k < 4; ++k) {
        const float a = k * 1.5707963f;
        c.Line(Vector2(x + w / 2, y + h / 2), Vector2(x + w / 2 + std::cos(a) * (w / 2 - 8), y + h / 2 + std::sin(a) * (h / 2 - 8)),
               6, kInk);
      }
      break;
    case PT_SKIFF_RIGHT:
      c.FillPolygon({{x, y + 8}, {x + w, y + 8}, {x + w - 60, y + h}, {x + 40, y + h}}, Color(110, 75, 45, 255));
      c.FillRect(x + 10, y + 8, w - 20, 8, Color(150, 110, 70, 255));
      c.Line(Vector2(x, y + 8), Vector2(x + w, y + 8), 3, kInk);
      break;
    default:
      // Markers the map never draws as sprites.
      c.FillRect(x, y, w, h, Color(200, 60, 200, 128));
      break;
  }
}

}  // namespace

void AddPlatformTiles(SheetBuilder& b) {
  struct Def {
    int tile;
    const char* name;
    int w, h;
    float px, py;
    int flag;
  };
  const Def defs[] = {
      {PT_ELEVATOR, "elevator", 192, 24, 96, 0, F::MAP_FLAGS_V_ELEVATOR_X3},
      {PT_CHAIN, "elevator_chain", 16, 160, 8, 80, F::MAP_FLAGS_NONE},
      {PT_SPIN_BASE, "spin_hub", 128, 128, 64, 64, F::MAP_FLAGS_SPIN_BASE},
      {PT_SPIN_PLAT, "spin_plat", 192, 24, 96, 0, F::MAP_FLAGS_SPIN_PLAT},
      {PT_SKIFF_RIGHT, "skiff", 576, 64, 288, 8, F::MAP_FLAGS_RIGHT_SKIFF},
      {PT_ROT_WOOD, "rot_wood", 64, 32, 0, 0, F::MAP_FLAGS_ROT_WOOD},
      {PT_RED_BLOCKER, "red_blocker", 64, 32, 0, 0, F::MAP_FLAGS_RED_BLOCKER},
      {PT_BLUE_ETHER, "blue_ether", 64, 32, 0, 0, F::MAP_FLAGS_BLUE_ETHEREAL},
  };
  for (const Def& d : defs)
    b.Add(d.tile, d.name, d.w, d.h, Vector2(d.px, d.py), d.flag,
          [t = d.tile](Canvas& c, const Rectangle& r) { DrawTile(c, r, t); });
  for (int k = 0; k < 8; ++k)
    b.Add(PT_BLINK_FIRST + k, "blink" + std::to_string(k), 64, 32, Vector2(0, 0), F::MAP_FLAGS_BLINK_MAIN_1 + k,
          [](Canvas& c, const Rectangle& r) { DrawTile(c, r, PT_BLINK_FIRST); });
}

bool DrawPlatformSprite(Canvas& c, const Rectangle& rc, int i) {
  const float cx = rc.X + 32.0f, cy = rc.Y + 32.0f;
  if (i >= 108 && i <= 112) {
    // A rot-wood slat: a grey-brown board with a split.
    const float t = static_cast<float>(i - 108);
    c.OutlinedRoundRect(static_cast<float>(rc.X) + 2, cy - 6, 60, 12, 3,
                        Color(static_cast<int>(120 - 6 * t), static_cast<int>(100 - 4 * t), 70, 255), kInk, 2);
    c.Line(Vector2(rc.X + 14 + 7 * t, cy - 5), Vector2(rc.X + 22 + 7 * t, cy + 4), 1, kInk);
    return true;
  }
  if (i == 125) {
    // A block of light, and the rune drawn on rune blocks.
    c.FillRoundRect(static_cast<float>(rc.X) + 2, cy - 14, 60, 28, 4, Color(255, 255, 255, 200));
    c.Ring(cx, cy, 8, 11, Color::White());
    return true;
  }
  if (i == 126) {
    c.Glow(cx, cy, 30, Color::White(), 1.2f);
    return true;
  }
  return false;
}

void AddPlatforms(Map& m) {
  const float ground = Yr(kGround);
  // The elevator runs between the beach and the walkway, starting at the top.
  Fill(m, kLiftCol, kGround - 1, kLiftCol, kGround - 1, Map::COL_PLAT_BOTTOM_LIMIT);
  Fill(m, kLiftCol, kSkyRow, kLiftCol, kSkyRow, Map::COL_PLAT_TOP_LIMIT);
  Sprite(m, Layer::O_MID, PT_ELEVATOR, Vector2(X(kLiftCol) + 32, Yr(kSkyRow)));

  // The walkway (planked by the grid's dressing), with the rot-wood bridge
  // in it.
  Fill(m, kWalkLeft, kSkyRow, kWalkRight, kSkyRow, Map::COL_LEDGE);
  Fill(m, kBridgeLeft, kSkyRow, kBridgeRight, kSkyRow, Map::COL_NONE);
  for (int col = kBridgeLeft; col <= kBridgeRight; ++col)
    Sprite(m, Layer::O_MID, PT_ROT_WOOD, Vector2(X(col) + 32, Yr(kSkyRow) + 16));
  // The spinning platform past the walkway's end.
  const Vector2 hub(X(kWalkRight + 6), Yr(kSkyRow - 14));
  Sprite(m, Layer::O_MID, PT_SPIN_BASE, hub);
  for (int k = 0; k < 4; ++k) Sprite(m, Layer::O_MID, PT_SPIN_PLAT, hub + Vector2(350, 0));

  // A pool by the shore's east end, and the skiff on it.
  Fill(m, kPoolLeft, kGround, kPoolRight, kPoolBottom - 1, Map::COL_NONE);
  Sprite(m, Layer::O_MID, TILE_WATER, Vector2(X(kPoolLeft), ground), {2.25f, 2});
  Sprite(m, Layer::O_MID, PT_SKIFF_RIGHT, Vector2(X((kPoolLeft + kPoolRight + 1) / 2.0f), ground));

  // In the cave: two main blocks and the six quick ones over the floor, the
  // red block on the floor and the blue one beside it.
  for (int k = 0; k < 8; ++k)
    Sprite(m, Layer::I_MID, PT_BLINK_FIRST + k, Vector2(X(kBlinkCol + 2 * k), Yr(kBlinkRow)));
  Sprite(m, Layer::I_MID, PT_RED_BLOCKER, Vector2(X(kRedCol), Yr(kGround - 1)));
  Sprite(m, Layer::I_MID, PT_BLUE_ETHER, Vector2(X(kBlueCol), Yr(kGround - 3)));
}

}  // namespace demo
