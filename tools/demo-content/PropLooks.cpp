// Chests, the knight's pack (a sack) and levers: things, not people. Each
// has a sheet of its own pieces (a box and its lid, a bag and its tied neck,
// a stone base and its handle) and three poses: shut, half way and open for
// a chest or a sack, at rest, half way and pulled for a lever. The pieces
// are drawn at 2 sheet pixels per world unit and placed at scale 1, so a
// chest is as large on screen as in the world; art faces left (the front of
// a chest, the way a lever leans at rest).
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/Frame.h"
#include "services/XTexture.h"
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/SheetArt.h"
#include "tools/demo-content/SheetBuilder.h"

namespace demo {
namespace {

constexpr float kPx = 2;  // sheet pixels per world unit
constexpr float kDeg = 3.14159265f / 180.0f;

// Cells of a prop sheet. The body takes the torso's cell, the one every
// pose carries (what a character hangs things from); the others keep clear
// of the cells the drawing treats specially (faces, capes, hands).
enum PropCell : int { CELL_BODY = 12, CELL_TOP = 100, CELL_INSIDE = 101 };

const Color kOutline(28, 22, 20, 255);

struct Piece {
  int cell;
  float w, h;    // world units
  float px, py;  // pivot from the top-left, world units
};

// The pieces of each prop: the body stands on the ground with its pivot at
// the middle of its foot; the top turns about its pivot.
const std::vector<Piece>& Pieces(std::string_view def) {
  // A chest: a box 64 wide and 30 high, the lid hinged at its back (right)
  // edge, and the glint of what lies inside.
  static const std::vector<Piece> chest = {
      {CELL_BODY, 64, 30, 32, 30}, {CELL_TOP, 68, 16, 66, 14}, {CELL_INSIDE, 56, 14, 28, 10}};
  // A sack: a round bag with a tied neck; opened, the neck falls aside and
  // its dark mouth shows.
  static const std::vector<Piece> sack = {
      {CELL_BODY, 50, 42, 25, 42}, {CELL_TOP, 22, 20, 11, 19}, {CELL_INSIDE, 24, 10, 12, 5}};
  // A lever: a stone block with a slot and a handle turning in it.
  static const std::vector<Piece> lever = {{CELL_BODY, 44, 22, 22, 22}, {CELL_TOP, 10, 56, 5, 54}};
  if (def == "chest") return chest;
  if (def == "sack") return sack;
  if (def == "switch") return lever;
  throw std::logic_error("no prop look for \"" + std::string(def) + "\"");
}

void DrawChestPiece(Canvas& c, int cell, float x, float y, float w, float h) {
  const Color wood(150, 98, 52, 255), dark(104, 66, 34, 255), iron(92, 94, 104, 255), brass(222, 182, 76, 255);
  const float t = 2;
  switch (cell) {
    case CELL_BODY:
      c.OutlinedRoundRect(x, y, w, h, 4, wood, kOutline, t);
      // Planks, iron bands at both ends and a lock plate at the front (left).
      for (int k = 1; k < 3; ++k) c.FillRect(x + t, y + h * k / 3.0f, w - 2 * t, 2, dark);
      for (float bx : {x + 10.0f, x + w - 20.0f}) c.OutlinedRoundRect(bx, y, 10, h, 2, iron, kOutline, t);
      c.OutlinedRoundRect(x + 1, y + 6, 14, 22, 3, brass, kOutline, t);
      c.FillEllipse(x + 8, y + 15, 2.5f, 2.5f, kOutline);
      c.FillRect(x + 7, y + 16, 2, 6, kOutline);
      break;
    case CELL_TOP:
      // The lid: a shallow arch, its bands matching the box's.
      c.FillShape(x, y, x + w, y + h, kOutline, [&](float px, float py) {
        const float dx = (px - (x + w / 2)) / (w / 2);
        return py >= y + h * 0.55f * dx * dx && py <= y + h;
      });
      c.FillShape(x, y, x + w, y + h, Color(165, 110, 60, 255), [&](float px, float py) {
        const float dx = (px - (x + w / 2)) / (w / 2 - t);
        return dx * dx < 1 && py >= y + t + h * 0.55f * dx * dx && py <= y + h - t;
      });
      for (float bx : {x + 12.0f, x + w - 22.0f}) c.FillRect(bx, y + 3, 10, h - 5, iron);
      c.FillRect(x + 2, y + h - 6, w - 4, 2, dark);
      break;
    default:
      // The glint inside: gold and a warm glow.
      c.Glow(x + w / 2, y + h / 2, w / 2, Color(255, 210, 110, 255), 1.6f);
      for (int k = 0; k < 7; ++k)
        c.OutlinedEllipse(x + 8 + k * 6.5f, y + h - 5 - (k % 3) * 2.0f, 4, 2.5f, brass, Color(140, 100, 30, 255), 1);
      break;
  }
}

void DrawSackPiece(Canvas& c, int cell, float x, float y, float w, float h) {
  const Color cloth(190, 164, 116, 255), shade(150, 126, 84, 255), rope(112, 80, 44, 255);
  const float t = 2;
  switch (cell) {
    case CELL_BODY:
      // A bag wider at the bottom, with a patch and a few folds.
      c.FillShape(x, y, x + w, y + h, kOutline, [&](float px, float py) {
        const float dx = (px - (x + w / 2)) / (w / 2), dy = (py - (y + h * 0.62f)) / (h * 0.62f);
        return dx * dx + dy * dy <= 1 && py <= y + h;
      });
      c.FillShape(x, y, x + w, y + h, cloth, [&](float px, float py) {
        const float dx = (px - (x + w / 2)) / (w / 2 - t), dy = (py - (y + h * 0.62f)) / (h * 0.62f - t);
        return dx * dx + dy * dy < 1 && py <= y + h - t;
      });
      c.OutlinedRoundRect(x + w * 0.55f, y + h * 0.45f, w * 0.25f, h * 0.25f, 2, shade, rope, 1.5f);
      c.Line(Vector2(x + w * 0.25f, y + h * 0.3f), Vector2(x + w * 0.35f, y + h * 0.8f), 1.5f, shade);
      c.Line(Vector2(x + w * 0.45f, y + h * 0.25f), Vector2(x + w * 0.42f, y + h * 0.6f), 1.5f, shade);
      break;
    case CELL_TOP:
      // The gathered neck, flaring above the cord and its knot.
      c.FillPolygon({{x + w * 0.3f, y + h}, {x + w * 0.7f, y + h}, {x + w, y}, {x, y}}, kOutline);
      c.FillPolygon({{x + w * 0.33f, y + h - t}, {x + w * 0.67f, y + h - t}, {x + w - t, y + t}, {x + t, y + t}},
                    cloth);
      c.FillRect(x + w * 0.25f, y + h * 0.62f, w * 0.5f, h * 0.16f, rope);
      c.OutlinedEllipse(x + w * 0.2f, y + h * 0.7f, 3, 3, rope, kOutline, 1);
      break;
    default:
      // The open mouth.
      c.OutlinedEllipse(x + w / 2, y + h / 2, w / 2 - 1, h / 2 - 1, Color(40, 30, 22, 255), kOutline, t);
      break;
  }
}

void DrawLeverPiece(Canvas& c, int cell, float x, float y, float w, float h) {
  const float t = 2;
  if (cell == CELL_BODY) {
    // A dressed stone with a dark slot on top.
    c.OutlinedRoundRect(x, y, w, h, 4, Color(128, 126, 134, 255), kOutline, t);
    c.FillRect(x + t, y + h * 0.55f, w - 2 * t, 2, Color(100, 98, 108, 255));
    c.FillRect(x + w * 0.35f, y + t, 2, h * 0.5f, Color(100, 98, 108, 255));
    c.OutlinedRoundRect(x + w / 2 - 8, y + 1, 16, 6, 2, Color(30, 26, 26, 255), kOutline, 1);
    return;
  }
  // The handle: an iron rod with a red grip at its end.
  c.OutlinedRoundRect(x + w / 2 - 3, y + 10, 6, h - 10, 3, Color(96, 98, 110, 255), kOutline, t);
  c.OutlinedRoundRect(x, y, w, 18, 5, Color(196, 52, 44, 255), kOutline, t);
  c.FillRect(x + 3, y + 3, 2, 10, Color(236, 120, 100, 255));
}

// Where each piece sits in a pose (0 shut or at rest, 1 half way, 2 open or
// pulled): its location from the feet and its turn in degrees (positive
// turns clockwise on screen: a chest's lid rises, a lever leans back).
struct Placement {
  int cell;
  float x, y, turn;
};

std::vector<Placement> Placements(std::string_view def, int pose) {
  if (def == "chest") {
    const float lid[3] = {0, 40, 104};
    std::vector<Placement> v = {{CELL_BODY, 0, 0, 0}, {-1, 0, 0, 0}, {CELL_TOP, 34, -28, lid[pose]}};
    if (pose > 0) v[1] = {CELL_INSIDE, 0, -26, 0};
    return v;
  }
  if (def == "sack") {
    std::vector<Placement> v = {{CELL_BODY, 0, 0, 0}, {-1, 0, 0, 0}, {CELL_TOP, 0, -40, -8}};
    if (pose > 0) v[1] = {CELL_INSIDE, 0, -41, 0};
    if (pose == 1) v[2] = {CELL_TOP, 8, -40, 45};
    if (pose == 2) v[2] = {CELL_TOP, 16, -36, 100};
    return v;
  }
  const float handle[3] = {-35, 0, 35};
  return {{CELL_TOP, 0, -14, handle[pose]}, {CELL_BODY, 0, 0, 0}};
}

}  // namespace

bool IsPropLook(std::string_view def) { return def == "chest" || def == "sack" || def == "switch"; }

Frame PropFrame(std::string_view def, int pose) {
  if (pose < 0 || pose > 2) throw std::logic_error("a prop has poses 0..2");
  Frame f;
  f.name = std::string(def) + std::to_string(pose);
  const std::vector<Placement> parts = Placements(def, pose);
  for (size_t s = 0; s < parts.size(); ++s) {
    Part& part = f.part[s];
    part.idx = parts[s].cell;
    if (part.idx < 0) continue;
    part.location = Vector2(parts[s].x, parts[s].y);
    part.rotation = parts[s].turn * kDeg;
    part.scaling = Vector2(1, 1);
  }
  f.parts = static_cast<int>(parts.size());
  return f;
}

BuiltSheet PropSheet(const std::string& def) {
  SheetBuilder b(def, XTexture::TYPE_CHARACTER, 256);
  for (const Piece& piece : Pieces(def)) {
    const int w = static_cast<int>(std::ceil(piece.w * kPx)), h = static_cast<int>(std::ceil(piece.h * kPx));
    b.Add(piece.cell, def + std::to_string(piece.cell), w, h, Vector2(piece.px * kPx, piece.py * kPx), 0,
          [def, piece](Canvas& c, const Rectangle& r) {
            const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
            const float w = static_cast<float>(r.Width), h = static_cast<float>(r.Height);
            if (def == "chest")
              DrawChestPiece(c, piece.cell, x, y, w, h);
            else if (def == "sack")
              DrawSackPiece(c, piece.cell, x, y, w, h);
            else
              DrawLeverPiece(c, piece.cell, x, y, w, h);
          });
  }
  BuiltSheet out;
  out.sheet = b.Finish(out.image);
  return out;
}

}  // namespace demo
