// Body sheets, faces, hair, beards and the item art worn and held by the
// hero. Every body cell has a dark outline and its own colour role, and back
// limbs are drawn darker than front ones, so the parts of a pose can be told
// apart on screen.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/LootDef.h"
#include "services/XSpriteFlags.h"
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/SheetArt.h"
#include "tools/demo-content/SheetBuilder.h"

namespace demo {
namespace {

bool IsBackCell(int cell) {
  return cell == CELL_BACK_THIGH || cell == CELL_BACK_SHIN || cell == CELL_BACK_FOOT || cell == CELL_OFF_UPPER ||
         cell == CELL_OFF_FORE || cell == CELL_OFF_FIST || cell == CELL_OFF_OPEN;
}

Color RoleColor(const Palette& p, BodyRole role) {
  switch (role) {
    case ROLE_SKIN: return p.skin;
    case ROLE_SHIRT: return p.shirt;
    case ROLE_TROUSERS: return p.trousers;
    case ROLE_BOOTS: return p.boots;
    case ROLE_METAL: return p.metal;
    case ROLE_WOOD: return p.wood;
  }
  return p.skin;
}

// Where the face features sit on a head cell, from its top-left, in world
// units: the eye and the mouth, shifted by the head's tilt.
float HeadTilt(int cell) {
  if (cell == CELL_HEAD_UP) return -3;
  if (cell == CELL_HEAD_DOWN) return 3;
  return 0;
}
constexpr float kEyeX = 7, kEyeY = 12.5f, kMouthX = 5.5f, kMouthY = 21.5f;

// Draws one body cell into `r` (s sheet pixels per world unit). `inflate`
// grows the shape by that many pixels (armour over the body).
void DrawBodyShape(Canvas& c, const Rectangle& r, const BodyCellDef& def, Color fill, Color outline, float s,
                   bool face, float inflate = 0) {
  const float x = static_cast<float>(r.X) + inflate, y = static_cast<float>(r.Y) + inflate;
  const float w = static_cast<float>(r.Width) - 2 * inflate, h = static_cast<float>(r.Height) - 2 * inflate;
  const float t = std::max(1.0f, s);
  const int cell = def.cell;
  const Color shade = Scale(fill, 0.8f);
  if (cell <= CELL_HEAD_HURT) {
    const float dy = HeadTilt(cell) * s;
    c.OutlinedEllipse(x + w * 0.5f, y + h * 0.47f, w * 0.46f, h * 0.45f, fill, outline, t);
    c.FillEllipse(x + w * 0.64f, y + h * 0.52f + dy, w * 0.08f, h * 0.1f, shade);  // ear
    c.OutlinedEllipse(x + w * 0.08f, y + h * 0.55f + dy, w * 0.09f, h * 0.09f, fill, outline, t * 0.7f);  // nose
    if (face) {
      const float ex = x + kEyeX * s, ey = y + kEyeY * s + dy;
      if (cell == CELL_HEAD_HURT) {
        c.Line(Vector2(ex - 2 * s, ey - 1.5f * s), Vector2(ex + 2 * s, ey + 1.5f * s), t, outline);
        c.Line(Vector2(ex - 2 * s, ey + 1.5f * s), Vector2(ex + 2 * s, ey - 1.5f * s), t, outline);
      } else {
        c.FillEllipse(ex, ey, 2.2f * s, 2.2f * s, Color(250, 250, 240, 255));
        c.FillEllipse(ex - 0.6f * s, ey, 1.1f * s, 1.1f * s, outline);
      }
      c.Line(Vector2(x + (kMouthX - 2) * s, y + kMouthY * s + dy), Vector2(x + (kMouthX + 2.5f) * s, y + kMouthY * s + dy),
             t, outline);
    }
    return;
  }
  switch (cell) {
    case CELL_CHEST:
      c.FillPolygon({{x, y}, {x + w, y}, {x + w * 0.9f, y + h}, {x + w * 0.1f, y + h}}, outline);
      c.FillPolygon({{x + t, y + t}, {x + w - t, y + t}, {x + w * 0.9f - t, y + h - t}, {x + w * 0.1f + t, y + h - t}},
                    fill);
      c.FillRect(x + w * 0.45f, y + t, w * 0.1f, h - 2 * t, shade);  // a seam down the front
      break;
    case CELL_BELLY:
      c.OutlinedRoundRect(x, y, w, h, 4 * s, fill, outline, t);
      c.FillRect(x + t, y + h * 0.7f, w - 2 * t, h * 0.18f, Scale(fill, 0.6f));  // belt
      break;
    case CELL_HIPS: c.OutlinedRoundRect(x, y, w, h, 5 * s, fill, outline, t); break;
    case CELL_NECK: c.OutlinedRoundRect(x, y, w, h, 2 * s, fill, outline, t); break;
    case CELL_BACK_FOOT:
    case CELL_FRONT_FOOT:
      c.OutlinedRoundRect(x, y + h * 0.15f, w, h * 0.85f, 4 * s, fill, outline, t);
      c.FillRect(x + t, y + h * 0.8f, w - 2 * t, h * 0.12f, Scale(fill, 0.55f));  // sole
      break;
    case CELL_MAIN_FIST:
    case CELL_OFF_FIST: c.OutlinedEllipse(x + w / 2, y + h / 2, w / 2, h / 2, fill, outline, t); break;
    case CELL_MAIN_OPEN:
    case CELL_OFF_OPEN:
      c.OutlinedRoundRect(x + w * 0.1f, y, w * 0.8f, h, 3 * s, fill, outline, t);
      c.OutlinedEllipse(x + w * 0.15f, y + h * 0.35f, w * 0.18f, h * 0.18f, fill, outline, t * 0.7f);  // thumb
      break;
    case CELL_WEAPON: {
      // Pommel above the grip, guard at the pivot, blade below.
      const float px = x + def.px * s, py = y + def.py * s;
      c.OutlinedEllipse(px, y + 2 * s, 2.2f * s, 2.2f * s, Scale(fill, 0.9f), outline, t);
      c.FillRect(px - 1.5f * s, y + 3 * s, 3 * s, py - y - 3 * s, Color(110, 75, 45, 255));
      c.OutlinedRoundRect(x, py - 1.5f * s, w, 3 * s, s, Scale(fill, 0.8f), outline, t);
      c.FillPolygon({{px - 2.5f * s, py + 1.5f * s}, {px + 2.5f * s, py + 1.5f * s}, {px + 2.5f * s, y + h - 6 * s},
                     {px, y + h}, {px - 2.5f * s, y + h - 6 * s}},
                    outline);
      c.FillPolygon({{px - 1.5f * s, py + 2 * s}, {px + 1.5f * s, py + 2 * s}, {px + 1.5f * s, y + h - 6 * s},
                     {px, y + h - 2 * s}, {px - 1.5f * s, y + h - 6 * s}},
                    fill);
      break;
    }
    case CELL_SHIELD:
      c.OutlinedRoundRect(x, y, w, h, 8 * s, Scale(fill, 1.0f), outline, t);
      c.Ring(x + w / 2, y + h / 2, w * 0.38f, w * 0.45f, Color(175, 180, 190, 255));
      c.OutlinedEllipse(x + w / 2, y + h / 2, 4 * s, 4 * s, Color(190, 190, 200, 255), outline, t * 0.7f);
      break;
    default:
      // Limbs: capsules along the bone.
      c.OutlinedRoundRect(x, y, w, h, std::min(w, h) * 0.45f, fill, outline, t);
      c.FillRect(x + w * 0.6f, y + h * 0.15f, w * 0.15f, h * 0.7f, shade);
      break;
  }
}

// A body sheet: every cell of the body plan at `s` pixels per world unit.
BuiltSheet BodySheet(const std::string& name, const Palette& palette, int s, bool face) {
  // The hangman's sheet keeps the rope flags of its cells (only this type
  // of character sheet stores cell flags).
  const bool rope = name == "hangman";
  SheetBuilder b(name, rope ? XTexture::TYPE_CHAR : XTexture::TYPE_CHARACTER, s == 2 ? 256 : 128);
  for (const BodyCellDef& d : BodyCells()) {
    const int w = static_cast<int>(std::ceil(d.w * s)), h = static_cast<int>(std::ceil(d.h * s));
    Color fill = RoleColor(palette, d.role);
    if (IsBackCell(d.cell)) fill = Scale(fill, 0.8f);
    b.Add(d.cell, d.name, w, h, Vector2(d.px * s, d.py * s), 0,
          [d, fill, palette, s, face](Canvas& c, const Rectangle& r) {
            DrawBodyShape(c, r, d, fill, palette.outline, static_cast<float>(s), face);
          });
  }
  if (rope) AddRopeCells(b, s);
  BuiltSheet out;
  out.sheet = b.Finish(out.image);
  return out;
}

const BodyCellDef& Body(int cell) {
  for (const BodyCellDef& d : BodyCells())
    if (d.cell == cell) return d;
  return BodyCells().front();
}

// Armour drawn over the hero's body: one cell per covered body cell, flagged
// with that cell's index, 2 px larger all round.
// Cloth cells of an armour sheet: a cape's outside (flag 59), its inside
// (63) and three small clasp bits (60..62), or a robe's skirt (50). The
// mesh spans each cell from the anchor row (top) to the hem (bottom).
void AddClothCells(SheetBuilder& b, const ItemSheet& item, int& idx) {
  const Color ol(25, 20, 20, 255);
  if (item.flags == LootDef::ARMOR_FLAGS_CAPE) {
    const Color outside = Scale(item.color, 0.75f), inside = Scale(item.color, 0.45f);
    for (int side = 0; side < 2; ++side) {
      const Color fill = side == 0 ? outside : inside;
      const Color trim = item.trim;
      b.Add(idx++, side == 0 ? "cape" : "cape_inside", 48, 96, Vector2(24, 0), side == 0 ? 59 : 63,
            [fill, trim, ol](Canvas& c, const Rectangle& r) {
              const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
              c.FillRect(x, y, 48, 96, ol);
              c.FillRect(x + 2, y + 2, 44, 92, fill);
              c.FillRect(x + 2, y + 2, 44, 6, trim);
              for (int k = 1; k < 4; ++k) c.Line(Vector2(x + 12.0f * k, y + 10), Vector2(x + 12.0f * k, y + 90), 1, Scale(fill, 0.8f));
            });
    }
    for (int bit = 0; bit < 3; ++bit)
      b.Add(idx++, "cape_bit", 10, 10, Vector2(5, 5), 60 + bit, [item](Canvas& c, const Rectangle& r) {
        c.FillEllipse(r.X + 5.0f, r.Y + 5.0f, 4, 4, Color(25, 20, 20, 255));
        c.FillEllipse(r.X + 5.0f, r.Y + 5.0f, 3, 3, item.trim);
      });
  } else if (item.flags == LootDef::ARMOR_FLAGS_ROBES) {
    const Color fill = item.color, trim = item.trim;
    b.Add(idx++, "robe", 48, 80, Vector2(24, 0), 50, [fill, trim, ol](Canvas& c, const Rectangle& r) {
      const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
      c.FillRect(x, y, 48, 80, ol);
      c.FillRect(x + 2, y + 2, 44, 76, fill);
      c.FillRect(x + 2, y + 70, 44, 8, trim);
    });
  }
}

BuiltSheet OverlaySheet(const ItemSheet& item) {
  std::vector<int> covered;
  switch (item.art) {
    case ART_HELM: covered = {CELL_HEAD, CELL_HEAD_UP, CELL_HEAD_DOWN, CELL_HEAD_HURT}; break;
    case ART_ARMOR: covered = {CELL_CHEST, CELL_BELLY, CELL_HIPS, CELL_OFF_UPPER, CELL_MAIN_UPPER}; break;
    case ART_GLOVES: covered = {CELL_OFF_FORE, CELL_MAIN_FORE, CELL_MAIN_FIST, CELL_MAIN_OPEN, CELL_OFF_FIST, CELL_OFF_OPEN}; break;
    default: covered = {CELL_BACK_SHIN, CELL_FRONT_SHIN, CELL_BACK_FOOT, CELL_FRONT_FOOT}; break;
  }
  constexpr int s = 2;
  constexpr int m = 2;  // margin in pixels
  SheetBuilder b(item.name, XTexture::TYPE_CLOTHES, 256);
  int idx = 0;
  for (int cell : covered) {
    const BodyCellDef& d = Body(cell);
    const int w = static_cast<int>(std::ceil(d.w * s)) + 2 * m, h = static_cast<int>(std::ceil(d.h * s)) + 2 * m;
    const ItemSheet it = item;
    b.Add(idx++, std::string(d.name) + "_" + item.name, w, h, Vector2(d.px * s + m, d.py * s + m), cell,
          [d, it](Canvas& c, const Rectangle& r) {
            Color fill = IsBackCell(d.cell) ? Scale(it.color, 0.8f) : it.color;
            if (it.art == ART_HELM) {
              // A cap over the top half of the head.
              const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
              const float w = static_cast<float>(r.Width), h = static_cast<float>(r.Height);
              c.FillShape(x, y, x + w, y + h * 0.5f, Color(25, 20, 20, 255), [&](float px, float py) {
                const float dx = (px - (x + w / 2)) / (w * 0.48f), dy = (py - (y + h * 0.47f)) / (h * 0.47f);
                return dx * dx + dy * dy <= 1 && py < y + h * 0.5f;
              });
              c.FillShape(x, y, x + w, y + h * 0.5f, fill, [&](float px, float py) {
                const float dx = (px - (x + w / 2)) / (w * 0.44f), dy = (py - (y + h * 0.47f)) / (h * 0.43f);
                return dx * dx + dy * dy <= 1 && py < y + h * 0.47f;
              });
              c.FillRect(x + w * 0.05f, y + h * 0.44f, w * 0.9f, h * 0.06f, it.trim);
              return;
            }
            DrawBodyShape(c, r, d, fill, Color(25, 20, 20, 255), static_cast<float>(s), false);
            // A trim stripe tells the item apart from the body below.
            c.FillRect(static_cast<float>(r.X) + 3, static_cast<float>(r.Y) + 3, static_cast<float>(r.Width) - 6,
                       std::max(2.0f, r.Height * 0.12f), it.trim);
          });
  }
  AddClothCells(b, item, idx);
  BuiltSheet out;
  out.sheet = b.Finish(out.image);
  return out;
}

// A weapon: cell 0 held (grip at the origin, pointing along +y), cell 1
// slung on the back.
void DrawWeapon(Canvas& c, const Rectangle& r, const ItemSheet& it, float gripY) {
  const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
  const float w = static_cast<float>(r.Width), h = static_cast<float>(r.Height);
  const float cx = x + w / 2, gy = y + gripY;
  const Color ol(25, 20, 20, 255);
  const Color wood(120, 85, 50, 255);
  auto pole = [&](float from, float to, float thick) { c.OutlinedRoundRect(cx - thick / 2, from, thick, to - from, thick / 2, wood, ol, 2); };
  switch (it.weaponType) {
    case 5:  // halberd: pole with an axe head and a spike at the far end
    case 4:  // spear
      pole(y, y + h - 30, 8);
      if (it.weaponType == 5) {
        c.FillPolygon({{cx, y + h - 70}, {x + 2, y + h - 60}, {x + 2, y + h - 20}, {cx, y + h - 30}}, ol);
        c.FillPolygon({{cx, y + h - 66}, {x + 5, y + h - 58}, {x + 5, y + h - 24}, {cx, y + h - 33}}, it.color);
      }
      c.FillPolygon({{cx - 7, y + h - 34}, {cx + 7, y + h - 34}, {cx, y + h}}, ol);
      c.FillPolygon({{cx - 4, y + h - 31}, {cx + 4, y + h - 31}, {cx, y + h - 5}}, it.color);
      break;
    case 2:  // hammer, mace, pot
      pole(y, y + h - 36, 8);
      c.OutlinedRoundRect(x + 2, y + h - 40, w - 4, 38, 8, it.color, ol, 2);
      break;
    case 3:  // axe
      pole(y, y + h - 4, 8);
      c.FillPolygon({{cx, y + h - 50}, {x + 2, y + h - 60}, {x + 2, y + h - 8}, {cx, y + h - 18}}, ol);
      c.FillPolygon({{cx, y + h - 46}, {x + 5, y + h - 55}, {x + 5, y + h - 12}, {cx, y + h - 21}}, it.color);
      break;
    case 11:  // whip
      pole(y, gy + 16, 8);
      for (int k = 0; k < 6; ++k)
        c.Line(Vector2(cx + ((k % 2) ? 8.0f : -8.0f), gy + 16 + k * 12.0f), Vector2(cx + ((k % 2) ? -8.0f : 8.0f), gy + 28 + k * 12.0f), 4, it.color);
      break;
    case 9:  // crossbow
      pole(y, y + h, 10);
      c.Line(Vector2(x + 2, y + h - 30), Vector2(x + w - 2, y + h - 30), 6, it.color);
      break;
    case 15:  // torch: a stick with a flame at the far end
      pole(y, y + h - 20, 9);
      c.Glow(cx, y + h - 14, 16, Color(255, 180, 60, 255), 1.2f);
      c.FillEllipse(cx, y + h - 14, 6, 9, Color(255, 230, 150, 255));
      break;
    case 16:  // wand
      pole(y, y + h - 8, 6);
      c.Glow(cx, y + h - 8, 10, it.color, 1.5f);
      break;
    default: {  // blades: sword, dagger
      c.OutlinedEllipse(cx, y + 5, 5, 5, Scale(it.color, 0.8f), ol, 2);
      c.FillRect(cx - 3, y + 8, 6, gy - y - 8, wood);
      c.OutlinedRoundRect(x + 2, gy - 3, w - 4, 7, 2, Scale(it.color, 0.8f), ol, 2);
      c.FillPolygon({{cx - 6, gy + 4}, {cx + 6, gy + 4}, {cx + 6, y + h - 12}, {cx, y + h}, {cx - 6, y + h - 12}}, ol);
      c.FillPolygon({{cx - 4, gy + 5}, {cx + 4, gy + 5}, {cx + 4, y + h - 12}, {cx, y + h - 3}, {cx - 4, y + h - 12}},
                    it.color);
      c.FillRect(cx - 1, gy + 6, 2, h - (gy - y) - 20, Mix(it.color, Color::White(), 0.6f));
      break;
    }
  }
}

BuiltSheet WeaponSheet(const ItemSheet& it) {
  // Length in sheet pixels (2 per world unit) and where the hand holds it.
  int len = 150, grip = 26;
  switch (it.weaponType) {
    case 0: len = 80; grip = 22; break;
    case 4: case 5: len = 240; grip = 90; break;
    case 2: len = 110; grip = 20; break;
    case 3: len = 120; grip = 20; break;
    case 15: len = 80; grip = 14; break;
    case 16: len = 70; grip = 14; break;
    case 9: len = 90; grip = 40; break;
    default: break;
  }
  const int w = (it.weaponType == 4 || it.weaponType == 5 || it.weaponType == 2 || it.weaponType == 3) ? 40 : 28;
  SheetBuilder b(it.name, XTexture::TYPE_NORMAL, std::max(128, len + 8));
  b.Add(0, it.name + "_held", w, len, Vector2(w / 2.0f, static_cast<float>(grip)), 0,
        [it, grip](Canvas& c, const Rectangle& r) { DrawWeapon(c, r, it, static_cast<float>(grip)); });
  // Slung on the back the drawing turns the weapon a quarter from the torso
  // and measures its length along the cell's width: the same art lying
  // along the x axis with the grip at the origin, the blade toward +x (it
  // hangs down), or toward -x for the weapons slung reversed (greatswords
  // and great scissors, turned a half more).
  const bool reversed =
      it.weaponType == LootDef::WEAP_TYPE_GREATSWORD || it.weaponType == LootDef::WEAP_TYPE_GREATSCISSOR;
  const float pivotX = reversed ? static_cast<float>(len - grip) : static_cast<float>(grip);
  b.Add(1, it.name + "_back", len, w, Vector2(pivotX, w / 2.0f), 0,
        [it, grip, w, len, reversed](Canvas& c, const Rectangle& r) {
          Canvas upright(w, len);
          DrawWeapon(upright, Rectangle(0, 0, w, len), it, static_cast<float>(grip));
          const Image& px = upright.Pixels();
          for (int y = 0; y < len; ++y)
            for (int x = 0; x < w; ++x)
              c.Set(r.X + (reversed ? len - 1 - y : y), r.Y + x,
                    px.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
        });
  BuiltSheet out;
  out.sheet = b.Finish(out.image);
  return out;
}

BuiltSheet ShieldSheet(const ItemSheet& it) {
  SheetBuilder b(it.name, XTexture::TYPE_NORMAL, 256);
  for (int cell = 0; cell < kShieldCells; ++cell) {
    b.Add(cell, it.name + std::to_string(cell), 64, 88, Vector2(32, 44), 0, [it](Canvas& c, const Rectangle& r) {
      const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
      c.OutlinedRoundRect(x, y, 64, 88, 16, it.color, Color(25, 20, 20, 255), 3);
      c.Ring(x + 32, y + 44, 22, 27, it.trim);
      c.OutlinedEllipse(x + 32, y + 44, 8, 8, Color(200, 200, 210, 255), Color(25, 20, 20, 255), 2);
    });
  }
  BuiltSheet out;
  out.sheet = b.Finish(out.image);
  return out;
}

// Small item sheets (rings, consumables in hand, spells, keys, materials):
// 64 x 64 cells, each the picture of the item that uses it, or a plain
// coloured shape where no item does. The consumables sheet reaches the
// unclaimed shrine's altar at cell 71, a larger cell of its own.
BuiltSheet IconSheet(const std::string& name, Color base) {
  SheetBuilder b(name, XTexture::TYPE_NORMAL, 512);
  const int cells = name == "consumables" ? 72 : 32;
  for (int i = 0; i < cells; ++i) {
    if (name == "consumables" && i == kUnclaimedAltarCell) {
      AddUnclaimedAltar(b, i);
      continue;
    }
    b.Add(i, name + std::to_string(i), 60, 60, Vector2(30, 30), 0, [i, base, name](Canvas& c, const Rectangle& r) {
      const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
      if (DrawItemSheetCell(c, x, y, 60, name, i)) return;
      const Color col = Mix(base, Hsv(i / 32.0f, 0.6f, 0.9f), 0.5f);
      if (i % 3 == 0)
        c.OutlinedEllipse(x + 30, y + 30, 24, 24, col, Color(25, 20, 20, 255), 3);
      else if (i % 3 == 1)
        c.OutlinedRoundRect(x + 10, y + 6, 40, 48, 10, col, Color(25, 20, 20, 255), 3);
      else
        c.FillPolygon({{x + 30, y + 4}, {x + 56, y + 30}, {x + 30, y + 56}, {x + 4, y + 30}}, col);
    });
  }
  BuiltSheet out;
  out.sheet = b.Finish(out.image);
  return out;
}

// The face of the hero, drawn from the eye sheet of the skin: eyes
// (cell = look + head cell x 3), lids (24 + head cell x 2, closed and half
// closed) and mouths (32 + mouth x 3 + head cell). Each cell's origin puts
// the feature at its place relative to the head's pivot (the neck joint).
BuiltSheet EyeSheet(const std::string& name, const Palette& p) {
  constexpr float s = 2;
  const BodyCellDef& head = Body(CELL_HEAD);
  SheetBuilder b(name, XTexture::TYPE_CHAR, 256);
  for (int headCell = 0; headCell <= 4; ++headCell) {
    const float dy = HeadTilt(headCell) * s;
    // The feature's place measured from the pivot, in sheet pixels.
    const Vector2 eye((kEyeX - head.px) * s, (kEyeY - head.py) * s + dy);
    const Vector2 mouth((kMouthX - head.px) * s, (kMouthY - head.py) * s + dy);
    for (int look = 0; look < 3; ++look) {
      b.Add(look + headCell * 3, "eye", 12, 12, Vector2(6 - eye.X, 6 - eye.Y), 0, [look](Canvas& c, const Rectangle& r) {
        const float cx = r.X + 6.0f, cy = r.Y + 6.0f;
        c.FillEllipse(cx, cy, 4.6f, 4.6f, Color(255, 255, 255, 255));
        const float shift = look == 0 ? -0.5f : (look == 1 ? -2.0f : 1.5f);
        c.FillEllipse(cx + shift, cy, 2.4f, 2.4f, Color(90, 90, 90, 255));
        c.FillEllipse(cx + shift, cy, 1.1f, 1.1f, Color(10, 10, 10, 255));
      });
    }
    if (headCell <= 3) {
      for (int half = 0; half < 2; ++half) {
        b.Add(24 + headCell * 2 + half, half ? "lid_half" : "lid", 12, 12, Vector2(6 - eye.X, 6 - eye.Y), 0,
              [half, p](Canvas& c, const Rectangle& r) {
                const float cx = r.X + 6.0f, cy = r.Y + 6.0f;
                c.FillShape(cx - 6, cy - 6, cx + 6, cy + 6, p.skin, [&](float px, float py) {
                  const float dx = px - cx, dyy = py - cy;
                  return dx * dx + dyy * dyy <= 25 && (half == 0 || py < cy);
                });
                c.Line(Vector2(cx - 4.5f, half ? cy : cy + 1), Vector2(cx + 4.5f, half ? cy : cy + 1), 1.5f, p.outline);
              });
      }
    }
    if (headCell <= 2) {
      for (int m = 0; m < 5; ++m) {
        b.Add(32 + m * 3 + headCell, "mouth", 16, 12, Vector2(8 - mouth.X, 6 - mouth.Y), 0,
              [m, p](Canvas& c, const Rectangle& r) {
                const float cx = r.X + 8.0f, cy = r.Y + 6.0f;
                const Color lip = p.outline;
                switch (m) {
                  case 0: c.Line(Vector2(cx - 5, cy), Vector2(cx + 4, cy), 2, lip); break;            // flat
                  case 1: c.FillEllipse(cx, cy, 4, 2.5f, lip); break;                                 // say
                  case 2: c.Ring(cx, cy - 4, 5, 6.5f, lip, 0.3f, 2.8f); break;                       // smile
                  case 3: c.FillEllipse(cx, cy, 3, 4, lip); break;                                   // oval
                  default: c.FillEllipse(cx, cy, 5.5f, 5, lip); c.FillEllipse(cx, cy + 1, 3, 2.5f, Color(200, 60, 60, 255)); break;
                }
              });
      }
    }
  }
  BuiltSheet out;
  out.sheet = b.Finish(out.image);
  return out;
}

// Hair, beards and eyebrows: one cell per head cell, flagged with it, drawn
// in light grey so the hair colour tints it.
enum Growth { HAIR, BEARD, BROW };

BuiltSheet GrowthSheet(const std::string& name, Growth kind, int style) {
  constexpr float s = 2;
  const BodyCellDef& head = Body(CELL_HEAD);
  const int w = static_cast<int>(head.w * s) + 8, h = static_cast<int>(head.h * s) + 8;
  SheetBuilder b(name, XTexture::TYPE_CHAR, 256);
  for (int headCell = 0; headCell <= CELL_HEAD_HURT; ++headCell) {
    const float dy = HeadTilt(headCell) * s;
    b.Add(headCell, name, w, h, Vector2(head.px * s + 4, head.py * s + 4), headCell,
          [kind, style, dy](Canvas& c, const Rectangle& r) {
            const float x = r.X + 4.0f, y = r.Y + 4.0f;
            const float hw = r.Width - 8.0f, hh = r.Height - 8.0f;
            const Color light(225, 225, 225, 255), dark(120, 120, 120, 255);
            if (kind == HAIR) {
              // A cap over the back and top of the head; the style sets its
              // length and a few tufts.
              const float len = 0.35f + 0.05f * (style % 6);
              c.FillShape(x - 4, y - 6, x + hw + 4, y + hh, light, [&](float px, float py) {
                const float dx = (px - (x + hw * 0.56f)) / (hw * 0.5f), dyy = (py - (y + hh * 0.45f)) / (hh * 0.48f);
                return dx * dx + dyy * dyy <= 1 && (py < y + hh * len || px > x + hw * 0.62f);
              });
              for (int k = 0; k < 3 + style % 4; ++k)
                c.FillEllipse(x + hw * (0.3f + 0.12f * k), y + hh * 0.06f, 4 + style % 3, 5, light);
              c.Line(Vector2(x + hw * 0.25f, y + hh * len), Vector2(x + hw * 0.9f, y + hh * 0.2f), 1.5f, dark);
            } else if (kind == BEARD) {
              const float len = 0.12f + 0.04f * (style % 5);
              c.FillShape(x, y + hh * 0.55f + dy, x + hw * 0.7f, y + hh * (0.95f + len) + dy, light, [&](float px, float py) {
                const float dx = (px - (x + hw * 0.3f)) / (hw * 0.3f), dyy = (py - (y + hh * 0.72f + dy)) / (hh * (0.2f + len));
                return dx * dx + dyy * dyy <= 1;
              });
              c.FillEllipse(x + kMouthX * 2, y + kMouthY * 2 + dy, 5, 2.5f, Color(0, 0, 0, 0));
            } else {
              c.Line(Vector2(x + (kEyeX - 3) * 2, y + (kEyeY - 4) * 2 + dy), Vector2(x + (kEyeX + 3) * 2, y + (kEyeY - 4.5f) * 2 + dy),
                     3, light);
            }
          });
  }
  BuiltSheet out;
  out.sheet = b.Finish(out.image);
  return out;
}

}  // namespace

const std::vector<const char*>& HairSheetNames() {
  static const std::vector<const char*> names = {
      "hair_short", "hair_messy", "hair_hat_messy", "hair_dreads", "hair_hat_dreads", "hair_emo", "hair_bob",
      "hair_hat_bob", "hair_crew", "hair_topknot", "hair_princess", "hair_hat_princess", "hair_buzz",
      "hair_mohawk", "hair_buns", "hair_hat_buns", "hair_spiky", "hair_hat_spiky", "hair_shag", "hair_hat_shag",
      "hair_wavy", "hair_hat_wavy", "hair_balding", "hair_dual", "hair_hat_dual", "hair_cropped",
      "hair_firestarter", "hair_shortfro", "hair_shortround", "hair_dumbbob", "hair_hip", "hair_hat_hip",
      "hair_natural", "hair_hat_natural", "hair_smoothdreads", "hair_hat_smoothdreads"};
  return names;
}

const std::vector<const char*>& BeardSheetNames() {
  static const std::vector<const char*> names = {
      "beard_beard", "beard_goatee", "beard_moustache", "beard_epic", "beard_epic_trim", "beard_truegoat",
      "beard_soul", "beard_chops", "beard_fancy", "beard_fancy_trim", "beard_hipster"};
  return names;
}

void AddCharacterSheets(std::vector<SheetTask>& out) {
  std::set<std::string> done;
  for (const SkinSheet& skin : SkinSheets()) {
    out.push_back([skin] { return BodySheet(skin.name, skin.palette, 2, false); });
    done.insert(skin.name);
    // The matching eye sheet: "skin2v" -> "eyes2v".
    out.push_back([skin] { return EyeSheet("eyes" + skin.name.substr(4), skin.palette); });
  }
  for (const CharLook& look : CharLooks()) {
    if (done.count(look.sheet)) continue;
    done.insert(look.sheet);
    if (IsPropLook(look.def))
      out.push_back([look] { return PropSheet(look.sheet); });
    else
      out.push_back([look] { return BodySheet(look.sheet, look.palette, look.sheetScale, true); });
  }
  int style = 0;
  for (const char* name : HairSheetNames()) {
    const int st = style++;
    out.push_back([name, st] { return GrowthSheet(name, HAIR, st); });
  }
  for (const char* name : BeardSheetNames()) {
    const int st = style++;
    out.push_back([name, st] { return GrowthSheet(name, BEARD, st); });
  }
  out.push_back([] { return GrowthSheet("eyebrows", BROW, 0); });
  for (const ItemSheet& it : ItemSheets()) {
    switch (it.art) {
      case ART_WEAPON: out.push_back([it] { return WeaponSheet(it); }); break;
      case ART_SHIELD: out.push_back([it] { return ShieldSheet(it); }); break;
      case ART_GENERIC: out.push_back([it] { return IconSheet(it.name, it.color); }); break;
      default: out.push_back([it] { return OverlaySheet(it); }); break;
    }
  }
}

}  // namespace demo
