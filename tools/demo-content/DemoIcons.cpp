// Icons drawn as small pictures of their things: the item atlas's images (a
// sword, a flask, a ring, a key, ...) and the interface atlas's icon cells
// (equipment kinds, the bestiary's skull, the saving sigil, ...). Every
// picture is drawn in a 128 x 128 frame with a dark outline, scaled to its
// cell.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "content/SkillTree.h"
#include "hud/InterfaceRender.h"
#include "online/BottleMessageMgr.h"
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {
namespace {

// Each picture is a list of strokes and fills that a Pen maps from its 128-unit frame into one
// cell and paints straight onto the Canvas. Shapes are laid back to front, since a later shape and
// its ink cover what is already there. The four entry points below differ in how they choose a
// picture: by an item's category, type and name, by a cell of a small item sheet, by a skill node
// kind, or by an interface icon number. The two that return bool report false without having
// painted anything, so the caller can tell that a cell has no picture.
constexpr float kPi = 3.14159265f;
const Color kInk(25, 20, 20, 255);

Color Rgb(int r, int g, int b) { return Color(r, g, b, 255); }
const Color kSteel = Rgb(205, 210, 220), kWood = Rgb(130, 88, 50), kGold = Rgb(235, 195, 80);

// A pen over one cell: coordinates in a 128 x 128 frame, each shape first
// in ink a little larger, then in its colour.
class Pen {
 public:
  // The scale is the cell's size over 128, so a 64 px cell gives 0.5 and frame point (64, 64)
  // lands 32 px in from the cell's corner.
  Pen(Canvas& c, float x, float y, float size) : c_(c), x_(x), y_(y), k_(size / 128.0f) {}

  // Only shifts and scales, with no clamping to the cell. Keep shapes, including 2.5 units of ink
  // around them, within 0..128 if they are to stay inside it.
  Vector2 P(float x, float y) const { return Vector2(x_ + x * k_, y_ + y * k_); }

  void Line(float x0, float y0, float x1, float y1, float w, Color col) {
    // The extra 5 units of width leave 2.5 units of ink on either side once the colour is laid on
    // top. The ink scales with the cell too: 1.25 px a side in a 64 px cell.
    c_.Line(P(x0, y0), P(x1, y1), (w + 5) * k_, kInk);
    c_.Line(P(x0, y0), P(x1, y1), w * k_, col);
  }
  void Ellipse(float cx, float cy, float rx, float ry, Color col) {
    c_.FillEllipse(P(cx, cy).X, P(cx, cy).Y, (rx + 2.5f) * k_, (ry + 2.5f) * k_, kInk);
    c_.FillEllipse(P(cx, cy).X, P(cx, cy).Y, rx * k_, ry * k_, col);
  }
  void Polygon(const std::vector<Vector2>& pts, Color col) {
    std::vector<Vector2> q;
    for (const Vector2& p : pts) q.push_back(P(p.X, p.Y));
    // Ink runs along each edge, with the modulo joining the last corner back to the first. The
    // fill then hides the inner half of these 5-unit strokes, which leaves the same 2.5-unit
    // outline as the other shapes, so the fill has to come second.
    for (size_t i = 0; i < q.size(); ++i) c_.Line(q[i], q[(i + 1) % q.size()], 5 * k_, kInk);
    c_.FillPolygon(q, col);
  }
  // Draws an arc when given angles in radians, a full circle by default. The ink widens only the
  // two radii and keeps the same angles, so the cut ends of an arc get no outline.
  void Ring(float cx, float cy, float r0, float r1, Color col, float a0 = 0, float a1 = 2 * kPi) {
    c_.Ring(P(cx, cy).X, P(cx, cy).Y, (r0 - 2.5f) * k_, (r1 + 2.5f) * k_, kInk, a0, a1);
    c_.Ring(P(cx, cy).X, P(cx, cy).Y, r0 * k_, r1 * k_, col, a0, a1);
  }
  // A plain shine, no outline.
  void Shine(float x0, float y0, float x1, float y1, float w) {
    // The white is partly transparent, so the colour below shows through. Call it after the shape
    // it lies on, or that shape will cover it.
    c_.Line(P(x0, y0), P(x1, y1), w * k_, Color(255, 255, 255, 150));
  }

 private:
  // Held by reference and not owned: the canvas must outlive the pen. The entry points keep to
  // this by making a pen on the stack for a single call.
  Canvas& c_;
  float x_, y_, k_;
};

Color Lighter(Color c) { return Mix(c, Color::White(), 0.35f); }

// Only the blade and its shine depend on `length`; the hilt stays where it is. The guard comes
// after the blade so that it crosses over the blade's lower end.
void Sword(Pen& p, Color blade, float length) {
  const float tip = 104 - length;
  p.Line(34, 94, tip + 10, tip, 11, blade);
  p.Shine(40, 86, tip + 12, tip + 4, 2);
  p.Line(26, 78, 50, 102, 8, kGold);  // the guard
  p.Line(30, 98, 18, 110, 8, kWood);  // the grip
  p.Ellipse(16, 112, 6, 6, kGold);    // the pommel
}

void Mace(Pen& p, Color head) {
  p.Line(28, 104, 74, 50, 8, kWood);
  p.Ellipse(82, 42, 20, 20, head);
  // Six spikes, 60 degrees apart. They start 18 units from the centre, inside the head's radius of
  // 20, so no gap shows, and reach out to 28: the first runs from (100, 42) to (110, 42).
  for (int k = 0; k < 6; ++k) {
    const float a = k * kPi / 3;
    p.Line(82 + 18 * std::cos(a), 42 + 18 * std::sin(a), 82 + 28 * std::cos(a), 42 + 28 * std::sin(a), 5, head);
  }
}

void Axe(Pen& p, Color head) {
  p.Line(34, 108, 82, 24, 8, kWood);
  p.Polygon({{70, 30}, {104, 20}, {110, 56}, {78, 56}}, head);
  p.Shine(104, 26, 108, 50, 3);
}

void Bow(Pen& p, Color wood) {
  // The arc spans about 69 degrees either side of straight right. At its middle radius of 50 it
  // ends near (58, 17) and (58, 111), which is why the string stands at x = 62 from 20 to 108.
  // Change the angle or radii and the string must move too.
  p.Ring(40, 64, 46, 54, wood, -kPi / 2.6f, kPi / 2.6f);
  p.Line(62, 20, 62, 108, 2, Rgb(235, 230, 210));
}

void Staff(Pen& p, Color orb) {
  p.Line(30, 110, 86, 36, 8, kWood);
  p.Ellipse(92, 30, 14, 14, orb);
  p.Shine(86, 24, 90, 22, 4);
}

void Spear(Pen& p, Color tip) {
  p.Line(22, 110, 84, 40, 6, kWood);
  p.Polygon({{80, 44}, {110, 16}, {90, 52}}, tip);
}

// The yellow core is painted after the orange flame, and as an Ellipse it brings its own ink, so a
// dark line parts the two.
void Torch(Pen& p) {
  p.Line(40, 112, 70, 56, 10, kWood);
  p.Ellipse(76, 40, 16, 22, Rgb(245, 130, 40));
  p.Ellipse(78, 46, 8, 12, Rgb(255, 230, 120));
}

void Shield(Pen& p, Color face) {
  p.Polygon({{24, 20}, {104, 20}, {100, 70}, {64, 112}, {28, 70}}, face);
  p.Line(64, 28, 64, 100, 6, Lighter(face));
  p.Line(34, 52, 94, 52, 6, Lighter(face));
}

void Helm(Pen& p, Color metal) {
  p.Polygon({{28, 100}, {28, 58}, {40, 30}, {64, 20}, {88, 30}, {100, 58}, {100, 100}}, metal);
  // With ink as the colour, a shape's outline merges with it, so this slit comes out 11 units
  // wide, not 6. The skull's sockets and tooth gaps grow in the same way.
  p.Line(38, 62, 90, 62, 6, kInk);
  p.Line(64, 66, 64, 96, 5, kInk);
  p.Shine(46, 36, 60, 28, 4);
}

void Chest(Pen& p, Color cloth) {
  p.Polygon({{20, 34}, {44, 18}, {64, 28}, {84, 18}, {108, 34}, {96, 54}, {92, 110}, {36, 110}, {32, 54}}, cloth);
  p.Line(64, 32, 64, 104, 4, Lighter(cloth));
  p.Line(40, 80, 88, 80, 5, Scale(cloth, 0.6f));
}

void Glove(Pen& p, Color leather) {
  // Finger tops follow a shallow arch: the outer two reach y = 31 and the middle two y = 25. The
  // palm is painted later and hides the roots of the fingers and thumb.
  for (int f = 0; f < 4; ++f) p.Line(42 + f * 13, 58, 42 + f * 13, 22 + std::abs(f - 1.5f) * 6, 10, leather);
  p.Line(36, 76, 22, 52, 10, leather);  // the thumb
  p.Polygon({{34, 56}, {94, 56}, {92, 96}, {38, 96}}, leather);
  p.Polygon({{40, 96}, {88, 96}, {88, 112}, {40, 112}}, Scale(leather, 0.7f));
}

void Boot(Pen& p, Color leather) {
  p.Polygon({{40, 16}, {76, 16}, {76, 78}, {108, 86}, {110, 108}, {40, 108}}, leather);
  p.Line(40, 28, 76, 28, 5, Scale(leather, 0.6f));
  p.Line(42, 104, 108, 104, 5, Scale(leather, 0.5f));
}

void Ring(Pen& p, Color gem) {
  p.Ring(64, 72, 26, 36, kGold);
  p.Ellipse(64, 34, 14, 12, gem);
  p.Shine(58, 30, 62, 28, 3);
}

// The liquid is a smaller ellipse set 6 units lower than the glass, so it nearly touches the
// bottom (108 against 110) and leaves empty glass above it (60 against 46).
void Flask(Pen& p, Color liquid) {
  p.Ellipse(64, 78, 32, 32, Rgb(210, 225, 235));
  p.Ellipse(64, 84, 26, 24, liquid);
  p.Polygon({{54, 22}, {74, 22}, {74, 50}, {54, 50}}, Rgb(210, 225, 235));
  p.Polygon({{50, 12}, {78, 12}, {78, 24}, {50, 24}}, kWood);
  p.Shine(48, 70, 52, 62, 5);
}

void Shard(Pen& p, Color crystal) {
  p.Polygon({{64, 12}, {92, 56}, {64, 116}, {36, 56}}, crystal);
  p.Line(64, 18, 64, 108, 3, Lighter(crystal));
  p.Shine(50, 50, 60, 28, 4);
}

void Bell(Pen& p, Color metal) {
  p.Polygon({{48, 30}, {80, 30}, {90, 70}, {104, 96}, {24, 96}, {38, 70}}, metal);
  p.Ellipse(64, 104, 9, 9, metal);
  p.Ring(64, 22, 7, 12, metal);
}

void Orb(Pen& p, Color glass) {
  p.Ellipse(64, 60, 38, 38, glass);
  p.Polygon({{40, 96}, {88, 96}, {96, 112}, {32, 112}}, kWood);
  p.Shine(46, 48, 54, 36, 6);
}

void Scroll(Pen& p, Color rune) {
  p.Polygon({{28, 26}, {100, 26}, {100, 102}, {28, 102}}, Rgb(235, 220, 180));
  p.Ellipse(28, 64, 8, 40, Rgb(210, 190, 150));
  p.Ellipse(100, 64, 8, 40, Rgb(210, 190, 150));
  // Draws a five-pointed star: each stroke turns 144 degrees, so it joins a point to the next but
  // one. The first goes from straight up, -90 degrees, to 54 degrees, and the fifth ends where the
  // first began.
  for (int k = 0; k < 5; ++k) {
    const float a = -kPi / 2 + k * 4 * kPi / 5, b = a + 4 * kPi / 5;
    p.Line(64 + 24 * std::cos(a), 64 + 24 * std::sin(a), 64 + 24 * std::cos(b), 64 + 24 * std::sin(b), 4, rune);
  }
}

void Key(Pen& p, Color metal) {
  p.Ring(38, 46, 12, 22, metal);
  p.Line(56, 60, 104, 104, 9, metal);
  p.Line(88, 88, 76, 100, 8, metal);
  p.Line(100, 100, 90, 110, 8, metal);
}

void Pouch(Pen& p, Color cloth) {
  p.Ellipse(64, 76, 36, 32, cloth);
  p.Polygon({{50, 34}, {78, 34}, {72, 50}, {56, 50}}, cloth);
  p.Line(50, 50, 78, 50, 5, kGold);
}

void Skull(Pen& p) {
  const Color bone = Rgb(230, 225, 205);
  p.Ellipse(64, 54, 38, 36, bone);
  p.Polygon({{44, 80}, {84, 80}, {80, 106}, {48, 106}}, bone);
  p.Ellipse(48, 56, 10, 11, kInk);
  p.Ellipse(80, 56, 10, 11, kInk);
  p.Line(56, 96, 56, 106, 3, kInk);
  p.Line(72, 96, 72, 106, 3, kInk);
}

void Figure(Pen& p, Color cloth) {
  p.Ellipse(64, 40, 20, 22, Rgb(230, 190, 160));
  p.Polygon({{24, 112}, {32, 76}, {64, 66}, {96, 76}, {104, 112}}, cloth);
}

void Anvil(Pen& p) {
  p.Polygon({{18, 50}, {110, 50}, {96, 70}, {78, 74}, {84, 100}, {44, 100}, {50, 74}, {30, 70}}, Rgb(90, 95, 105));
  p.Line(40, 40, 84, 14, 7, kWood);
  p.Polygon({{76, 6}, {96, 18}, {88, 30}, {68, 18}}, kSteel);
}

void Gear(Pen& p, Color metal) {
  // Eight teeth, 45 degrees apart, begin at radius 30. The ring, painted last, reaches 34 plus its
  // ink and so covers their inner ends. Its middle is left unpainted.
  for (int k = 0; k < 8; ++k) {
    const float a = k * kPi / 4;
    p.Line(64 + 30 * std::cos(a), 64 + 30 * std::sin(a), 64 + 46 * std::cos(a), 64 + 46 * std::sin(a), 12, metal);
  }
  p.Ring(64, 64, 14, 34, metal);
}

void Bars(Pen& p, Color col) {
  // Bars 22 units wide at a step of 30, all standing on y = 108. Their tops at 80, 54 and 28 make
  // them 28, 54 and 80 units tall.
  for (int k = 0; k < 3; ++k)
    p.Polygon({{24.0f + k * 30, 108},
               {46.0f + k * 30, 108},
               {46.0f + k * 30, 80.0f - k * 26},
               {24.0f + k * 30, 80.0f - k * 26}},
              col);
}

void Arrow(Pen& p) {
  p.Line(20, 108, 92, 36, 5, kWood);
  p.Polygon({{86, 30}, {112, 16}, {98, 42}}, kSteel);
  p.Line(20, 108, 14, 96, 4, Rgb(240, 240, 240));
  p.Line(20, 108, 32, 114, 4, Rgb(240, 240, 240));
}

void Sigil(Pen& p, Color col) {
  p.Ring(64, 64, 40, 48, col);
  // Three spokes, 120 degrees apart, the first pointing up. They stop at 36, short of the ring's
  // inner radius of 40, and the hub painted afterwards hides where they meet.
  for (int k = 0; k < 3; ++k) {
    const float a = -kPi / 2 + k * 2 * kPi / 3;
    p.Line(64, 64, 64 + 36 * std::cos(a), 64 + 36 * std::sin(a), 6, col);
  }
  p.Ellipse(64, 64, 10, 10, Lighter(col));
}

// A plain case-sensitive substring test, so a word also matches inside a longer one: "pot" is
// found in "potion".
bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// `col` reaches only the hammers, bows and staffs; blades, axes and spears are steel whatever the
// item's colour. A type without a case gets the middle-length sword.
void Weapon(Pen& p, int type, Color col) {
  using L = LootDef;
  switch (type) {
    case L::WEAP_TYPE_DAGGER:
      Sword(p, kSteel, 50);
      break;
    case L::WEAP_TYPE_HAMMER:
    case L::WEAP_TYPE_GREATHAMMER:
      Mace(p, col);
      break;
    case L::WEAP_TYPE_AXE:
    case L::WEAP_TYPE_GREATAXE:
    case L::WEAP_TYPE_POLEAXE:
      Axe(p, kSteel);
      break;
    case L::WEAP_TYPE_SPEAR:
    case L::WEAP_TYPE_HALBERD:
      Spear(p, kSteel);
      break;
    case L::WEAP_TYPE_BOW:
    case L::WEAP_TYPE_CROSSBOW:
      Bow(p, col);
      break;
    case L::WEAP_TYPE_STAFF:
    case L::WEAP_TYPE_WAND:
      Staff(p, Lighter(col));
      break;
    case L::WEAP_TYPE_TORCH:
      Torch(p);
      break;
    case L::WEAP_TYPE_GREATSWORD:
      Sword(p, kSteel, 92);
      break;
    default:
      Sword(p, kSteel, 76);
      break;
  }
}

}  // namespace

void DrawItemPicture(Canvas& c, float x, float y, float size, const ItemIcon& icon) {
  Pen p(c, x, y, size);
  const Color col = icon.color;
  const std::string& n = icon.name;
  switch (icon.category) {
    case LootCatalog::CATEGORY_WEAPON:
      Weapon(p, icon.type, col);
      return;
    case LootCatalog::CATEGORY_SHIELD:
      if (Has(n, "1h"))
        Glove(p, col);  // the empty hand
      else
        Shield(p, col);
      return;
    case LootCatalog::CATEGORY_ARMOR:
      if (icon.type == LootDef::ARMOR_TYPE_HELM)
        Helm(p, col);
      else if (icon.type == LootDef::ARMOR_TYPE_GLOVES)
        Glove(p, col);
      else if (icon.type == LootDef::ARMOR_TYPE_BOOTS)
        Boot(p, col);
      else
        Chest(p, col);
      return;
    case LootCatalog::CATEGORY_RING:
      Ring(p, col);
      return;
    case LootCatalog::CATEGORY_MAGIC:
      Scroll(p, Scale(col, 0.8f));
      return;
    case LootCatalog::CATEGORY_KEYS:
      Key(p, col);
      return;
    // Categories without a case of their own leave the switch here and are told apart by name
    // below.
    default:
      break;
  }
  // The first matching word wins, so the order of these tests matters: a name holding both "shard"
  // and "key" draws a shard. A name such as "flint_shot" matches none of them and gets the pouch.
  if (Has(n, "torch"))
    Torch(p);
  else if (Has(n, "shard"))
    Shard(p, col);
  else if (Has(n, "bell"))
    Bell(p, col);
  else if (Has(n, "sphere") || Has(n, "orb"))
    Orb(p, col);
  else if (Has(n, "dagger") || Has(n, "knife"))
    Sword(p, kSteel, 50);
  else if (Has(n, "arrow") || Has(n, "bolt"))
    Arrow(p);
  else if (Has(n, "potion") || Has(n, "pot") || Has(n, "flask") || Has(n, "oil") || Has(n, "buff"))
    Flask(p, col);
  else if (Has(n, "key"))
    Key(p, col);
  else
    Pouch(p, col);
}

// Tries the bottle, then consumables by their cell, then the charms' pieces, then the other items
// by position. The first match paints and returns, so where two claim one cell the earlier step,
// or the earlier item in ItemIcons(), wins.
bool DrawItemSheetCell(Canvas& c, float x, float y, float size, const std::string& sheet, int cell) {
  Pen p(c, x, y, size);
  if (sheet == "consumables") {
    if (cell == BottleMessageMgr::BOTTLE_IDX) {
      // A corked message bottle lying on its side, a note inside.
      p.Polygon({{18, 50}, {84, 50}, {100, 58}, {112, 58}, {112, 74}, {100, 74}, {84, 82}, {18, 82}},
                Rgb(90, 150, 110));
      p.Polygon({{112, 56}, {122, 56}, {122, 76}, {112, 76}}, kWood);
      p.Polygon({{34, 58}, {70, 58}, {70, 74}, {34, 74}}, Rgb(235, 225, 200));
      p.Shine(26, 56, 76, 56, 4);
      return true;
    }
  }
  for (const ItemIcon& icon : ItemIcons()) {
    if (icon.sheet != sheet) continue;
    if (icon.category == LootCatalog::CATEGORY_CONSUMABLE && icon.cell == cell) {
      DrawItemPicture(c, x, y, size, icon);
      return true;
    }
  }
  // A charm hangs from the hero's belt in three pieces of the consumables
  // sheet, from the cell its first value names: the knot, the cord and the
  // pendant.
  if (sheet == "consumables")
    for (const ItemIcon& icon : ItemIcons()) {
      if (icon.category != LootCatalog::CATEGORY_RING || icon.type != Rings::TYPE_CHARM || icon.cell < 0) continue;
      // The distance from the charm's first cell picks the piece. For a charm whose first cell is
      // 40, cell 40 is the knot, 41 the cord and 42 the pendant; another distance passes on to the
      // next charm.
      switch (cell - icon.cell) {
        case 0:  // the knot
          p.Ring(64, 64, 14, 24, Rgb(150, 110, 70));
          return true;
        case 1:  // the cord, drawn down the whole cell and stretched as it swings
          p.Line(64, 4, 64, 124, 8, Rgb(150, 110, 70));
          return true;
        case 2:  // the pendant: a small lantern
          p.Polygon({{44, 40}, {84, 40}, {90, 104}, {38, 104}}, Rgb(255, 220, 140));
          p.Polygon({{40, 28}, {88, 28}, {88, 42}, {40, 42}}, Rgb(90, 80, 70));
          p.Ring(64, 18, 6, 12, Rgb(90, 80, 70));
          p.Line(64, 48, 64, 98, 4, Rgb(255, 250, 220));
          return true;
        default:
          // Leaves only the switch, so the loop goes on to the remaining charms.
          break;
      }
    }
  // The other sheets: the k-th item drawn by a sheet in cell k.
  int k = 0;
  for (const ItemIcon& icon : ItemIcons()) {
    if (icon.sheet != sheet || icon.category == LootCatalog::CATEGORY_CONSUMABLE) continue;
    // `k` advances for each item that passes the filter, whether or not it is the one wanted. With
    // items A, B and C on a sheet, cell 1 draws B. The pictures thus depend on the order of
    // ItemIcons(): adding or moving an item shifts the cells after it.
    if (k++ == cell) {
      DrawItemPicture(c, x, y, size, icon);
      return true;
    }
  }
  return false;
}

// Unlike the other pickers by number, this one has no failure result: an unknown kind gets a brown
// pouch. Some kinds share a shape and differ only in colour, as the two maces and two shields do.
// The sword lengths 50, 76 and 92 repeat those in Weapon, so change them together.
void DrawSkillPicture(Canvas& c, float x, float y, float size, int kind) {
  using N = SkillNode;
  Pen p(c, x, y, size);
  switch (kind) {
    case N::TYPE_SWORD_CLASS:
      Sword(p, kSteel, 76);
      break;
    case N::TYPE_AXE_CLASS_DEP:
    case N::TYPE_GREATAXE_CLASS_DEP:
    case N::TYPE_POLEAXE_CLASS:
      Axe(p, kSteel);
      break;
    case N::TYPE_MACE_CLASS:
    case N::TYPE_GREATHAMMER_CLASS:
      Mace(p, Rgb(150, 150, 160));
      break;
    case N::TYPE_DAGGER_CLASS:
      Sword(p, kSteel, 50);
      break;
    case N::TYPE_SPEAR_CLASS_DEP:
    case N::TYPE_HALBERD_CLASS_DEP:
      Spear(p, kSteel);
      break;
    case N::TYPE_SHIELD_CLASS:
      Shield(p, Rgb(70, 100, 170));
      break;
    case N::TYPE_GREATSWORD_CLASS_DEP:
      Sword(p, kSteel, 92);
      break;
    case N::TYPE_WHIP_CLASS:
      // The coil covers 288 degrees, from -180 to 108, and leaves its gap at the lower left, where
      // the handle painted next comes in.
      p.Ring(70, 58, 26, 34, Rgb(150, 100, 60), -kPi, kPi * 0.6f);
      p.Line(24, 108, 44, 70, 9, kWood);
      break;
    case N::TYPE_STAFF_CLASS:
    case N::TYPE_WAND_CLASS:
      Staff(p, Rgb(140, 200, 255));
      break;
    case N::TYPE_BOW_CLASS:
    case N::TYPE_CROSSBOW_CLASS:
      Bow(p, kWood);
      break;
    case N::TYPE_PISTOL_CLASS_DEP:
      Arrow(p);
      break;
    case N::TYPE_ARMOR_CLASS:
      Chest(p, Rgb(150, 155, 170));
      break;
    case N::TYPE_LIGHT_ARMOR_CLASS:
      Chest(p, Rgb(140, 100, 70));
      break;
    case N::TYPE_STR:
      Mace(p, Rgb(220, 120, 80));
      break;
    case N::TYPE_END:
      Shield(p, Rgb(200, 120, 80));
      break;
    case N::TYPE_DEX:
      Arrow(p);
      break;
    case N::TYPE_WILL:
      Sigil(p, Rgb(120, 220, 160));
      break;
    case N::TYPE_MAG:
      Orb(p, Rgb(170, 120, 240));
      break;
    case N::TYPE_WIS:
      Scroll(p, Rgb(170, 120, 240));
      break;
    case N::TYPE_HEALTH_POT:
      Flask(p, Rgb(220, 40, 50));
      break;
    case N::TYPE_MANA_POT:
      Flask(p, Rgb(60, 110, 230));
      break;
    case N::TYPE_PRAYER_CLASS:
      Bell(p, kGold);
      break;
    case N::TYPE_MAGIC_CLASS:
      Scroll(p, Rgb(90, 110, 220));
      break;
    default:
      Pouch(p, Rgb(150, 120, 90));
      break;
  }
}

bool DrawInterfaceIcon(Canvas& c, float x, float y, float size, int n) {
  using IR = InterfaceRender;
  Pen p(c, x, y, size);
  const Color cloth = Rgb(120, 110, 160);
  switch (n) {
    case IR::ICON_HELM:
      Helm(p, kSteel);
      break;
    case IR::ICON_ARMOR:
      Chest(p, cloth);
      break;
    case IR::ICON_GLOVES:
      Glove(p, Rgb(150, 110, 70));
      break;
    case IR::ICON_BOOTS:
      Boot(p, Rgb(130, 95, 60));
      break;
    case IR::ICON_SWORD:
    case IR::ICON_ATTACK:
    case IR::ICON_ONE_HANDED:
      Sword(p, kSteel, 76);
      break;
    case IR::ICON_TWO_HANDED:
      Sword(p, kSteel, 92);
      break;
    case IR::ICON_SHIELD:
    case IR::ICON_DEFEND:
    case IR::ICON_STATS_DEF:
      Shield(p, Rgb(70, 100, 170));
      break;
    case IR::ICON_MAGIC:
      Scroll(p, Rgb(90, 110, 220));
      break;
    case IR::ICON_CONSUMABLE:
      Flask(p, Rgb(220, 40, 50));
      break;
    case IR::ICON_PLAYER:
    case IR::ICON_EQUIP:
      Figure(p, cloth);
      break;
    case IR::ICON_KEY:
      Key(p, kGold);
      break;
    case IR::ICON_BLACKSMITH:
    case IR::ICON_DURABILITY:
      Anvil(p);
      break;
    case IR::ICON_SETTINGS:
      Gear(p, kSteel);
      break;
    case IR::ICON_RING:
      Ring(p, Rgb(80, 200, 220));
      break;
    case IR::ICON_ARROW:
      Arrow(p);
      break;
    case IR::ICON_STATS_MAIN:
      Bars(p, Rgb(200, 170, 90));
      break;
    case IR::ICON_BESTIARY:
      Skull(p);
      break;
    case IR::ICON_STATS_CREED:
    case IR::ICON_CREED:
      Sigil(p, Rgb(240, 210, 120));
      break;  // also the saving sign
    case IR::ICON_CIRCLE:
      // White inside the usual ink, with the middle left unpainted within radius 27.5.
      p.Ring(64, 64, 30, 40, Color::White());
      break;
    // Returns before any stroke is made, so an icon number without a picture leaves the cell as it
    // was. A new icon needs a case here to be drawn.
    default:
      return false;
  }
  return true;
}

}  // namespace demo
