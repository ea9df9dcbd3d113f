/*
 * Draws what is layered onto a character's body parts: eyes, mouth and brows, the cape, carried
 * shields and slung weapons, the belt item and the weapon charm. The draw methods look up the worn
 * item or chosen look, find its loaded sheet and draw nothing when one is missing. The charm links
 * drawing with simulation: CheckWeaponCharm anchors weaponRope at the weapon's drawn point,
 * UpdateRope swings the rope toward it, and DrawCharm shows the masses it last copied into
 * charmVec.
 */
#include "character/draw/CharDrawCosmetics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "base/DebugMgr.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "base/Trig.h"
#include "character/CharEquipment.h"
#include "character/Character.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRope.h"
#include "character/draw/CharEffects.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "content/MonsterDef.h"
#include "hud/InterfaceRender.h"
#include "map/GlowMgr.h"
#include "map/MapMgr.h"
#include "menu/AppearanceCatalog.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
using PM = ParticleManager;
using PC = ParticleCatalog;

// Gives null for an index outside the table, an empty slot and a sheet that is not loaded, so one
// null test covers all three.
XTexture* LoadedSheet(int idx) {
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size())) return nullptr;
  XTexture* s = Textures::State().tex[static_cast<size_t>(idx)].get();
  return s && s->IsLoaded() ? s : nullptr;
}

const LootDef* Loot(int cat, int idx) {
  if (!Loaded::State().lootCatalog || idx < 0) return nullptr;
  return Loaded::State().lootCatalog->GetLootDef(cat, idx);
}

// Together these turn an offset in a part's own frame into a screen offset: x along Axis, y along
// Normal. At rotation 0 they are (1, 0) and (0, 1).
Vector2 Axis(float r) { return Vector2(std::cos(r), std::sin(r)); }
Vector2 Normal(float r) { return Vector2(-std::sin(r), std::cos(r)); }

// Draws cell `cell` of `sheet` turned about `origin` (sheet pixels) instead
// of the cell's own origin; mirrored left to right with the origin
// mirrored inside the source rectangle.
void DrawAbout(const XTexture& sheet, int cell, Rectangle src, Vector2 origin, Vector2 at, Vector2 scale, float rot,
               bool mirrored, Color color) {
  Texture2D* t = sheet.GetTexture();
  SpriteBatch* sb = SpriteTools::State().sprite;
  if (!t || !sb || !sheet.GetSprite(cell) || src.Width <= 0 || src.Height <= 0) return;
  // Flipping mirrors the picture inside its rectangle but not the pivot, so the pivot is mirrored
  // by hand: in a cell 100 wide, X 30 becomes 70. Otherwise a mirrored part would turn about the
  // wrong pixel.
  Vector2 o(origin.X - static_cast<float>(src.X), origin.Y - static_cast<float>(src.Y));
  if (mirrored) o.X = static_cast<float>(src.Width) - o.X;
  sb->Draw(t, at, &src, color, std::isnan(rot) ? 0 : rot, o, scale, mirrored ? FlipHorizontally : SpriteEffects_None,
           0);
}

void DrawCellAs(const XTexture& sheet, Vector2 at, int cell, Vector2 scale, float rot, bool mirrored, Color c) {
  const float r = c.R / 255.0f, g = c.G / 255.0f, b = c.B / 255.0f, a = c.A / 255.0f;
  if (mirrored)
    sheet.DrawFlipped(at, cell, scale, rot, r, g, b, a);
  else
    sheet.Draw(at, cell, scale, rot, r, g, b, a);
}

using SheetScan = CharDrawCosmeticsContent::SheetScan;

// Walks a sheet's cells once and remembers what it found. An entry matches on the sheet, the
// address of its cell array and the cell count, so a change in one of these causes a new scan.
// Slots are overwritten in turn when nothing matches, so a returned reference holds only until its
// slot is reused. The sheet must not be null.
const SheetScan& Scan(const XTexture* sheet) {
  CharDrawCosmeticsContent& kept = CharDrawCosmetics::Content();
  for (const SheetScan& s : kept.scans)
    if (s.sheet == sheet && s.cells == sheet->cell.data() && s.count == sheet->cell.size()) return s;
  SheetScan& s = kept.scans[kept.nextScan];
  kept.nextScan = (kept.nextScan + 1) % kept.scans.size();
  s = SheetScan();
  s.sheet = sheet;
  s.cells = sheet->cell.data();
  s.count = sheet->cell.size();
  // The walk ends at the first empty cell. If a cape flag occurs twice the later cell wins, while
  // an eyebrow keeps the first one found.
  for (size_t i = 0; i < sheet->cell.size(); ++i) {
    const auto& cell = sheet->cell[i];
    if (!cell) break;
    const int f = cell->flags, idx = static_cast<int>(i);
    if (f == 59) s.cape.image = idx;
    if (f >= 60 && f <= 62) s.cape.extra[f - 60] = idx;
    if (f == 63) s.cape.second = idx;
    if (f == 64) s.cape.surcoat = idx;
    if (f >= 0 && f < 5 && s.eyebrow[static_cast<size_t>(f)] < 0) s.eyebrow[static_cast<size_t>(f)] = idx;
  }
  return s;
}

bool IsLedgeAnim(std::string_view a) {
  return a == "mledge" || a == "mledgeup" || a == "ladderupon" || a == "ledgeup" || a == "ledge" || a == "lledge";
}
}  // namespace

CharDrawCosmetics::CharDrawCosmetics() = default;
CharDrawCosmetics::~CharDrawCosmetics() = default;

// ------------------------------------------------------------------ face

Vector2 CharDrawCosmetics::MouthScaling(int shape, Vector2 s) {
  switch (shape) {
    case 1: return s * 0.5f;
    case 2: return Vector2(0.5f, s.Y);
    case 3: return Vector2(s.X, s.Y * 0.5f);
    case 4: return s * 0.75f;
    default: return s;
  }
}

// The lid goes to its second cell and back: for part 2, cell 28 below 0.05, 29 from there to below
// 0.1, 28 again until 0.15, then -1 for no lid. The negated test also returns -1 for NaN.
int CharDrawCosmetics::LidCell(float blinkFrame, int partIdx) {
  if (!(blinkFrame < 0.15f)) return -1;
  return 24 + partIdx * 2 + (blinkFrame >= 0.05f && blinkFrame < 0.1f ? 1 : 0);
}

int CharDrawCosmetics::EyebrowCell(const XTexture* sheet, int partIdx) {
  if (!sheet || partIdx < 0 || partIdx > 4) return -1;
  return Scan(sheet).eyebrow[static_cast<size_t>(partIdx)];
}

// Layers the face from back to front: mouth, eyes, lid, brows, so the order of the blocks matters.
// Parts 3 and 4 have eyes but no mouth. All but the brows come from one sheet, picked by skin and
// the low bit of skinClass; without it nothing is drawn, brows included.
void CharDrawCosmetics::DrawEyesAndMouth(int partIdx, Vector2 location, bool flip, Color color, float rotation,
                                         Vector2 scaling) {
  if (!c || partIdx < 0 || partIdx > 4) return;
  const CharEquipment& e = c->equipment;
  if (!appearance::InTable(e.skinIdx, SkinCatalog::State().skin.size())) return;
  const SkinCatalog::Skin& skin = SkinCatalog::State().skin[static_cast<size_t>(e.skinIdx)];
  XTexture* eyes = LoadedSheet(skin.eyeTextureIdx[static_cast<size_t>(e.skinClass & 1)]);
  if (!eyes) return;
  const bool mirrored = !flip;
  // Mouth: turned about a pivot near the lips, so its shape opens from
  // there.
  if (partIdx <= 2) {
    static constexpr Vector2 kPivot[3] = {{-2, 2}, {-10, 0}, {-22, 2}};
    // Mouths are stored in threes, one cell per part: mouth 2 on part 1 is 2 * 3 + 32 + 1 = cell
    // 39.
    const int cell = c->anim.mouth * 3 + 32 + partIdx;
    if (const XSprite* s = eyes->GetSprite(cell)) {
      // The pivot moves by off within the cell and the draw position moves by the same offset on
      // screen, so a mouth at plain scale stays where it would be without either. What shows is
      // the extra scale from MouthScaling, which shrinks the mouth toward the pivot. The sign m
      // follows the mirroring.
      const Vector2 off = kPivot[partIdx];
      const float m = flip ? -1.0f : 1.0f;
      const Vector2 at =
          location + Axis(rotation) * (-off.X * scaling.X * m) + Normal(rotation) * (off.Y * scaling.Y);
      DrawAbout(*eyes, cell, s->srcRect, s->origin + off, at, MouthScaling(c->anim.mouthShape, scaling), rotation,
                mirrored, color);
    }
  }
  // Eyes, with a lid while blinking.
  Color eyeColor = Color::White();
  // An index outside the table leaves the eyes white. Just the alpha is taken from the part's
  // colour, so the eyes fade with the body but do not darken with it.
  if (appearance::InTable(e.eyeColor, EyeCatalog::State().eyeColor.size()))
    eyeColor = EyeCatalog::State().eyeColor[static_cast<size_t>(e.eyeColor)].color;
  DrawCellAs(*eyes, location, c->anim.eyePos + partIdx * 3, scaling, rotation, mirrored,
             Color(eyeColor, color.A / 255.0f));
  const int lid = LidCell(c->anim.blinkFrame, partIdx);
  if (lid >= 0) DrawCellAs(*eyes, location, lid, scaling, rotation, mirrored, color);
  // Eyebrows in the hair colour.
  if (!skin.eyebrows) return;
  XTexture* brows = LoadedSheet(HairCatalog::State().eyebrowTexIdx);
  const int brow = EyebrowCell(brows, partIdx);
  if (brow < 0) return;
  Color hair = Color::White();
  if (appearance::InTable(e.hairColor, HairCatalog::State().hairColor.size()))
    hair = HairCatalog::State().hairColor[static_cast<size_t>(e.hairColor)].color;
  DrawCellAs(*brows, location, brow, scaling, rotation, mirrored, Color(hair, color.A / 255.0f));
}

// ------------------------------------------------------------------ cape

const CharDrawCosmetics::CapeCells& CharDrawCosmetics::FindCapeCells(const XTexture* sheet) {
  static const CapeCells kNone;
  return sheet ? Scan(sheet).cape : kNone;
}

void CharDrawCosmetics::DrawCape(float, float gore, bool tint, bool fore, bool foreOnly, bool surcoat) {
  if (!c) return;
  const CharEquipment& e = c->equipment;
  const LootDef* armor = Loot(LootCatalog::CATEGORY_ARMOR, e.armor.catalogIdx);
  if (!armor) return;
  const int sheetIdx = LootDef::HasSecondSheet(armor->flags) && e.skinClass == 1 ? armor->texIdx2 : armor->texIdx;
  XTexture* sheet = LoadedSheet(sheetIdx);
  if (!sheet) return;
  const CapeCells& cells = FindCapeCells(sheet);
  int image = cells.image;
  int extra[3] = {cells.extra[0], cells.extra[1], cells.extra[2]};
  // A surcoat swaps in its own cell and drops the three extras. A sheet without a surcoat cell
  // falls back to the normal cape.
  if (surcoat && cells.surcoat >= 0) {
    image = cells.surcoat;
    extra[0] = extra[1] = extra[2] = -1;
  }
  if (image < 0 || cells.second < 0) return;
  CharCapeVertexBufferDraw::DrawCloth(c, sheet, cells.second, image, extra[0], extra[1], extra[2], gore, tint, fore,
                                      foreOnly);
}

// ------------------------------------------------------------------ shields

const LootDef* CharDrawCosmetics::ChooseShield(bool& drawIt, bool needs) const {
  // Looks for a shield in this order: the off hand of the current loadout, the inventory entry at
  // offhandTorchCatalogIdx, then the off hand of the other loadout. Whether to draw it is reported
  // apart from the result, so callers must test both.
  drawIt = false;
  const CharEquipment& e = c->equipment;
  auto shield = [](const EquippedLoot& s) -> const LootDef* {
    if (s.category != LootCatalog::CATEGORY_SHIELD || s.catalogIdx < 0 || s.catalogIdx > 127) return nullptr;
    return Loot(LootCatalog::CATEGORY_SHIELD, s.catalogIdx);
  };
  const EquippedLoot& off = e.Slot(CharEquipment::LOADOUT_SHIELD);
  const bool holds = e.HasSwordShieldLoadout();
  const LootDef* choice = holds ? shield(off) : nullptr;
  if (!choice && holds && c->update.offhandTorchCatalogIdx >= 0) {
    if (const Player* p = c->GetPlayer()) {
      const int i = c->update.offhandTorchCatalogIdx;
      if (i < static_cast<int>(p->playerInv.inventory.size())) {
        const InvLoot& inv = p->playerInv.inventory[static_cast<size_t>(i)];
        if (inv.category == LootCatalog::CATEGORY_SHIELD) choice = Loot(LootCatalog::CATEGORY_SHIELD, inv.catalogIdx);
      }
    }
  }
  const LootDef* current = shield(off);
  // A hack shield in the current off hand discards whatever was picked, so the search moves on to
  // the other loadout. If that yields a hack shield too, it is returned with drawIt false.
  if (current && current->type == LootDef::SHIELD_TYPE_1H_HACK) choice = nullptr;
  if (!choice) {
    const int other = 1 - (e.loadoutIdx & 1);
    if (e.HasSwordShieldLoadout(other))
      choice = shield(e.loadout[static_cast<size_t>(other)][CharEquipment::LOADOUT_SHIELD]);
  }
  if (!choice || choice->type == LootDef::SHIELD_TYPE_1H_HACK) return choice;
  drawIt = e.twoHanded[static_cast<size_t>(e.loadoutIdx & 1)] || needs;
  return choice;
}

void CharDrawCosmetics::DrawFrontShield(bool needsFrontShield, float rotation, int partIdx, bool flip,
                                        Vector2 location, Color color, Vector2 scaling) {
  if (!c) return;
  bool drawIt;
  const LootDef* s = ChooseShield(drawIt, needsFrontShield);
  XTexture* sheet = s && drawIt ? LoadedSheet(s->texIdx) : nullptr;
  const XSprite* cell = sheet ? sheet->GetSprite(1) : nullptr;
  if (!cell) return;
  Vector2 origin = cell->origin + Vector2(40, 40);
  if (partIdx == 17) {
    rotation += flip ? -0.3f : 0.3f;
    origin.Y -= 20;
  }
  DrawAbout(*sheet, 1, cell->srcRect, origin, location, scaling, rotation, flip, color);
}

void CharDrawCosmetics::DrawBackShield(bool needsBackShield, float rotation, bool flip, Vector2 location, Color color,
                                       Vector2 scaling, int partIdx) {
  if (!c) return;
  bool drawIt;
  const LootDef* s = ChooseShield(drawIt, needsBackShield);
  XTexture* sheet = s && drawIt ? LoadedSheet(s->texIdx) : nullptr;
  const XSprite* cell = sheet ? sheet->GetSprite(2) : nullptr;
  if (!cell) return;
  Vector2 origin = cell->origin + Vector2(28, 35);
  if (s->type == LootDef::SHIELD_TYPE_BUCKLER) origin.X -= 15;
  // These parts lean the shield by 0.3 radians, with the sign following flip. A pivot 20 px higher
  // in the cell lowers the picture by as much before scale and rotation.
  if (partIdx == 13 || partIdx == 15) {
    rotation += flip ? -0.3f : 0.3f;
    origin.Y -= 20;
  }
  DrawAbout(*sheet, 2, cell->srcRect, origin, location, Vector2(scaling.X, scaling.X), rotation, flip, color);
}

// ------------------------------------------------------------------ slung weapon

bool CharDrawCosmetics::IsSlung(int t) {
  return t == LootDef::WEAP_TYPE_SPEAR || t == LootDef::WEAP_TYPE_HALBERD || t == LootDef::WEAP_TYPE_GREATSWORD ||
         t == LootDef::WEAP_TYPE_GREATHAMMER || t == LootDef::WEAP_TYPE_STAFF || t == LootDef::WEAP_TYPE_GREATAXE ||
         t == LootDef::WEAP_TYPE_POLEAXE || t == LootDef::WEAP_TYPE_GREATSCISSOR;
}

// Shortens the source rectangle so that the weapon ends at foot height. With width 200, pivot X
// 50, scale 1, pointing straight down from Y 100, the tip is at 250; feet at 175 keep f = 75 / 150
// = 0.5 of the part past the pivot, so the width becomes 50 + 150 * 0.5 = 125. A tip above the
// feet changes nothing, and a pivot already below them gives f = 0.
void CharDrawCosmetics::ClipAtFeet(Rectangle& src, Vector2& origin, float scalingX, float rotation, bool flip,
                                   bool reversed, Vector2 location, float footY) {
  // origin is relative to the source rectangle here.
  const float q = rotation * (flip ? -1.0f : 1.0f) * (reversed ? -1.0f : 1.0f);
  const float tipY = location.Y + std::sin(q) * (static_cast<float>(src.Width) - origin.X) * scalingX;
  if (!(tipY > footY) || tipY == location.Y) return;
  const float f = std::clamp((footY - location.Y) / (tipY - location.Y), 0.0f, 1.0f);
  if (reversed) {
    // Cutting at the start of the rectangle shifts the pivot back by the same amount, which keeps
    // it on the same sheet pixel.
    const int cut = std::clamp(static_cast<int>(origin.X * (1 - f)), 0, src.Width);
    src.X += cut;
    src.Width -= cut;
    origin.X -= static_cast<float>(cut);
  } else {
    src.Width = std::clamp(static_cast<int>(origin.X + (static_cast<float>(src.Width) - origin.X) * f), 0, src.Width);
  }
}

// Sets pivot and angle by weapon type, trims the picture at the feet, draws it, then works out
// where the cell's own origin landed and hangs the charm from there. Types that IsSlung rejects
// are not shown.
void CharDrawCosmetics::DrawBackWeap(float rotation, bool flip, int partIdx, Vector2 location, Vector2 scaling,
                                     float weaponGore, float weaponElem, bool dyingBossMode, float gore,
                                     const MonsterDef* mDef, Vector2 loc, Color color, int weaponElemType,
                                     float scale) {
  if (!c) return;
  const LootDef* w = c->equipment.GetMainWeapon();
  if (!w || !IsSlung(w->type)) return;
  XTexture* sheet = LoadedSheet(w->texIdx);
  const XSprite* cell = sheet ? sheet->GetSprite(1) : nullptr;
  if (!cell) return;
  const float sign = flip ? -1.0f : 1.0f;
  Vector2 origin = cell->origin + Vector2(-38, -22);
  rotation += kPi / 2 * sign;
  bool reversed = false;
  switch (w->type) {
    case LootDef::WEAP_TYPE_SPEAR:
    case LootDef::WEAP_TYPE_HALBERD:
    case LootDef::WEAP_TYPE_STAFF:
    case LootDef::WEAP_TYPE_POLEAXE:
      origin += Vector2(-25, 16);
      break;
    // These hang the other way round, half a turn further; reversed makes ClipAtFeet trim the
    // start of the cell instead of its end.
    case LootDef::WEAP_TYPE_GREATSWORD:
    case LootDef::WEAP_TYPE_GREATSCISSOR:
      origin += Vector2(-100, 46);
      rotation += kPi * sign;
      reversed = true;
      break;
    case LootDef::WEAP_TYPE_GREATHAMMER:
      origin.X -= 25;
      break;
    case LootDef::WEAP_TYPE_GREATAXE:
      origin.X -= 10;
      break;
    default:
      break;
  }
  if (partIdx == 13) {
    rotation += 0.3f * sign;
    origin.Y -= 20;
  } else if (partIdx == 15) {
    rotation += 0.3f * sign;
  }
  const Vector2 placed = origin;
  Rectangle src = cell->srcRect;
  Vector2 local(origin.X - static_cast<float>(src.X), origin.Y - static_cast<float>(src.Y));
  // Trimming takes loc.Y as the floor, so it applies in the ground state alone, and ledge and
  // ladder animations are left out even there.
  const bool ledge = IsLedgeAnim(c->anim.animName);
  if (c->state == Character::STATE_GROUND && !ledge)
    ClipAtFeet(src, local, scaling.X, rotation, flip, reversed, location, loc.Y);
  // Back to sheet pixels, because DrawAbout subtracts the rectangle's corner itself. With a cut of
  // 25, a corner at 100 moves to 125 and a local pivot of 50 to 25, so the sum stays 150.
  origin = Vector2(static_cast<float>(src.X), static_cast<float>(src.Y)) + local;
  // The weapon effect is meant for this one draw. RestartEffect brings back the character's own,
  // given the dying frame for a dying boss and -1 otherwise; without it the parts drawn next would
  // keep the weapon's effect.
  const bool goreOn = weaponGore > 0 || weaponElem > 0;
  if (goreOn)
    CharEffects::StartWeaponGore(std::min(1.0f, weaponGore), weaponElem, weaponElemType, cell->origin, w->type, 1,
                                 sheet->GetTexture());
  DrawAbout(*sheet, 1, src, origin, location, scaling, rotation, flip, color);
  if (goreOn) c->draw.charDraweffects.RestartEffect(dyingBossMode && c->boss ? c->dyingFrame : -1, gore, mDef);
  // The charm is for player characters, and a zero scale has to stop here because the last call
  // divides by it.
  if (c->playerIdx < 0 || scale == 0) return;
  // CharmOffset measures from the cell's own origin, but the weapon was drawn about a shifted
  // pivot. Stepping back by that shift, at half of scale, finds the origin on screen.
  const Vector2 d = (placed - cell->origin) * scale * 0.5f;
  const Vector2 at = location + Axis(rotation) * (d.X * (flip ? 1.0f : -1.0f)) - Normal(rotation) * d.Y;
  // The division brings a part drawn at half of scale back to 1: 0.75 / 0.5 / 1.5 = 1. flip is
  // negated because CheckWeaponCharm mirrors in the opposite sense.
  CheckWeaponCharm(w->type, 1, w->special, w->flags, scale, rotation, at, !flip, 1, scaling / 0.5f / scale, !ledge);
}

// ------------------------------------------------------------------ belt item

Rectangle CharDrawCosmetics::ItemIconRect(int n) {
  // Icon numbers come from the item data: out of the atlas's reach reads as
  // icon 0.
  if (n < 0 || n >= 1 << 16) n = 0;
  // The atlas is made of pages 2048 px wide, side by side, each 16 icons across and 32 down. Icon
  // 530 is number 18 of page 1: X = 2 * 128 + 2048 = 2304, Y = 128.
  const int m = n % 512;
  return Rectangle((m % 16) * 128 + (n / 512) * 2048, (m / 16) * 128, 128, 128);
}

void CharDrawCosmetics::DrawConsumable(int partIdx, int consumableIdx, bool flip, Vector2 location, Vector2 scaling,
                                       float rotation, float b, float alpha) {
  if (!c || partIdx < 12 || partIdx > 17 || consumableIdx >= 0) return;
  const CharEquipment& e = c->equipment;
  if (e.selectedUseRow != CharEquipment::SELECTED_USE_CONSUMABLE) return;
  if (e.selConsumable < 0 || e.selConsumable >= static_cast<int>(e.consumable.size())) return;
  const EquippedLoot& slot = e.consumable[static_cast<size_t>(e.selConsumable)];
  if (slot.category != LootCatalog::CATEGORY_CONSUMABLE) return;
  const LootDef* item = Loot(LootCatalog::CATEGORY_CONSUMABLE, slot.catalogIdx);
  Texture2D* atlas = InterfaceRender::State().itemsTex;
  SpriteBatch* sb = SpriteTools::State().sprite;
  if (!item || !atlas || !sb) return;
  // The shift runs along the part's own axis and depends on its cell: part 14 unflipped at scale
  // 0.5 moves the item by -5 px.
  float o = partIdx <= 13 ? -23.0f : partIdx <= 15 ? -10.0f : 15.0f;
  if (flip) o = -o;
  const Vector2 at = location + Axis(rotation) * (o * scaling.X);
  const Rectangle src = ItemIconRect(item->img);
  sb->Draw(atlas, at, &src, Color(b, b, b, 0.5f * alpha), rotation, Vector2(64, 64), scaling * 0.45f,
           flip ? FlipHorizontally : SpriteEffects_None, 0);
}

// ------------------------------------------------------------------ charm

bool CharDrawCosmetics::CharmOffset(int t, int wIdx, int special, int flags, Vector2& v) {
  // Finds the charm's place relative to the weapon cell's origin: a tenth of a base offset per
  // cell, times a factor per type. A sword on cell 0 gives 155 * 0.1 * 0.8 = 12.4. Negative
  // factors put the charm on the other side of the origin. The result is false, with v zero, for
  // bows, staves and cells outside the type's range.
  v = Vector2();
  if (t == LootDef::WEAP_TYPE_BOW || t == LootDef::WEAP_TYPE_STAFF) return false;
  int mode = 1;
  if (t == LootDef::WEAP_TYPE_WHIP) {
    if (wIdx < 0 || wIdx > 1) return false;
    mode = 2;
  } else {
    const int last = t == LootDef::WEAP_TYPE_WHIPSWORD ? 9 : t == LootDef::WEAP_TYPE_GREATSCISSOR ? 12 : 8;
    if (wIdx < 0 || wIdx > last) return false;
  }
  if (mode == 2) {
    v = Vector2(155, 0);
  } else {
    switch (wIdx) {
      case 0: case 1: case 9: case 10: v = Vector2(155, 0); break;
      case 2: v = Vector2(110, -62); break;
      case 3: case 12: v = Vector2(0, -86); break;
      case 4: v = Vector2(-111, -63); break;
      case 5: case 11: v = Vector2(111, 62); break;
      case 6: v = Vector2(0, 86); break;
      case 7: v = Vector2(-111, 62); break;
      case 8: v = Vector2(-155, 0); break;
      default: break;
    }
  }
  v = v * 0.1f;
  float k = 1;
  switch (t) {
    case LootDef::WEAP_TYPE_SWORD: k = 0.8f; break;
    case LootDef::WEAP_TYPE_HAMMER: k = -3.75f; break;
    case LootDef::WEAP_TYPE_AXE: k = special == 8 || flags == 10 ? -1.5f : -3.75f; break;
    case LootDef::WEAP_TYPE_SPEAR: k = flags == 10 ? -7.0f : flags == 11 ? -5.5f : -8.5f; break;
    case LootDef::WEAP_TYPE_HALBERD: k = 1.2f; break;
    case LootDef::WEAP_TYPE_GREATSWORD: k = 1.15f; break;
    case LootDef::WEAP_TYPE_GREATHAMMER: k = 3.3f; break;
    case LootDef::WEAP_TYPE_WHIP: k = 0.8f; break;
    case LootDef::WEAP_TYPE_GREATAXE: k = 3; break;
    case LootDef::WEAP_TYPE_POLEAXE: k = flags == 10 ? -7.0f : 4.6f; break;
    case LootDef::WEAP_TYPE_LONGSWORD: k = -0.75f; break;
    default: break;
  }
  v = v * k;
  return true;
}

// Drawing calls this with the charm's world point. Creating the rope here lets it begin at a real
// anchor; until then UpdateRope has nothing to step, and afterwards it follows the point of the
// latest draw.
void CharDrawCosmetics::SetWeaponRopeVec(Vector2 v) {
  weaponRopeVec = v;
  if (!weaponRope) weaponRope = std::make_unique<CharRope>(v, CharRope::TYPE_CHARM);
}

void CharDrawCosmetics::UpdateRope(float frameTime) {
  if (weaponRope) weaponRope->Update(weaponRopeVec, frameTime);
}

void CharDrawCosmetics::CheckWeaponCharm(int wType, int wIdx, int wSpecial, int wFlags, float scale, float rotation,
                                         Vector2 location, bool flip, float alpha, Vector2 partScaling,
                                         bool backWeap) {
  if (!c) return;
  const EquippedLoot& slot = c->equipment.Slot(CharEquipment::LOADOUT_CHARM);
  if (slot.category != LootCatalog::CATEGORY_RING) return;
  const LootDef* charm = Loot(LootCatalog::CATEGORY_RING, slot.catalogIdx);
  Vector2 v;
  if (!charm || !CharmOffset(wType, wIdx, wSpecial, wFlags, v)) return;
  v = v * partScaling * scale;
  // (sin, -cos) is Normal reversed, so the two negations of Y cancel: Y is kept and X is mirrored
  // unless flip is set. At rotation 0, an offset of (12, 6) lands at (-12, 6) from location, or at
  // (12, 6) with flip.
  if (flip) v.X = -v.X;
  v = -v;
  const Vector2 at = location + Axis(rotation) * v.X + Vector2(std::sin(rotation), -std::cos(rotation)) * v.Y;
  // Set before the foot test below, so the rope keeps following a slung weapon while its charm is
  // hidden.
  SetWeaponRopeVec(ScrollManager::GetRealLoc(at, 0));
  if (c->state == Character::STATE_GROUND && weaponRopeVec.Y > c->loc.Y && backWeap) return;
  DrawCharm(at, rotation, *charm, scale, alpha);
}

// Returns the charm's flag while its glow should show, else -1. The lantern glows constantly, the
// dying charm from a quarter of full health down (100 of 400), the others during an attack
// animation. Without a character only the lantern glows.
int CharDrawCosmetics::CharmGlow(const LootDef& charm) const {
  const int f = charm.flags;
  if (f == Rings::CHARM_DYING_OVERKILL) return c && c->hp <= c->stats.GetMaxHP() * 0.25f ? f : -1;
  if (f == Rings::CHARM_LANTERN) return f;
  return c && c->anim.GetAttackingAnim() ? f : -1;
}

void CharDrawCosmetics::DrawCharm(Vector2 charmLocation, float rotation, const LootDef& charm, float scale,
                                  float alpha) {
  if (DebugMgr::State().showCol && weaponRope) weaponRope->Draw();
  const int glow = CharmGlow(charm);
  int particles = -1;
  // The rope's shape is copied when updateCharm is raised, and the flag is lowered at once; in
  // between, the charm keeps its last shape. Particles are released on that same draw, not on the
  // ones between.
  if (c->draw.updateCharm && weaponRope) {
    particles = glow;
    for (int i = 0; i < 5; ++i) charmVec[static_cast<size_t>(i)] = weaponRope->GetSegLocation(i);
    c->draw.updateCharm = false;
  }
  XTexture* sheet = LoadedSheet(Consumables::State().consumableTexIdx);
  // The item's first value names the first of three cells, so n + 2 has to lie inside the sheet.
  // The size test rejects NaN and numbers too large to convert to int.
  if (!sheet || charm.values.empty() || !(std::fabs(charm.values[0]) < 1e6f)) return;
  const int n = static_cast<int>(charm.values[0]);
  if (n < 0 || n >= static_cast<int>(sheet->cell.size()) - 2) return;
  const Color knot(1.0f, 1.0f, 1.0f, 0.6f * alpha);
  sheet->Draw(charmLocation, n, Vector2(0.35f * scale, 0.35f * scale), rotation, 1, 1, 1, knot.A / 255.0f);
  const float a = Trig::GetAngle(charmVec[1], charmVec[0]) - kPi / 2;
  // Rope distance becomes a stretch of the picture: 0.033 units (16.5 px of the world) is full
  // length, 0.0165 gives half, and more is capped at 1. The second piece starts where the first
  // ends, at e, and may stretch to 1.5.
  const float s = std::min(1.0f, Vector2::Distance(charmVec[0], charmVec[1]) / 0.033f);
  sheet->Draw(charmLocation, n + 1, Vector2(1, s) * (scale * 0.4f), a, 1, 1, 1, 0.8f * alpha);
  const Vector2 e = charmLocation + Axis(a + kPi / 2) * (25 * scale * s);
  if (particles >= 0) CreateCharmParticles(ScrollManager::GetRealLoc((charmLocation + e) / 2, 0), particles);
  const float s2 = std::min(1.5f, Vector2::Distance(charmVec[1], charmVec[2]) / 0.035f);
  sheet->Draw(e, n + 2, Vector2(1, s2) * (scale * 0.5f), Trig::GetAngle(charmVec[2], charmVec[1]) - kPi / 2, 1, 1, 1,
              0.7f * alpha);
  if (glow >= 0) DrawCharmGlow((e + charmLocation) / 2, glow, scale, alpha);
}

// Lays a coloured spot over the charm. Flags without a colour, such as CHARM_FIRE, return before
// the batch is touched.
void CharDrawCosmetics::DrawCharmGlow(Vector2 at, int glow, float scale, float) {
  struct Look {
    float r, g, b, a;
  };
  Look look{};
  switch (glow) {
    case Rings::CHARM_ATK: case Rings::CHARM_HP_LEECH: look = {1, 0, 0, 0.2f}; break;
    case Rings::CHARM_POISE: case Rings::CHARM_VESK_OVERLOAD: look = {1, 1, 1, 0.2f}; break;
    case Rings::CHARM_SPEED: look = {0.5f, 1, 0.5f, 0.2f}; break;
    case Rings::CHARM_REACH: look = {0.8f, 1, 0.7f, 0.2f}; break;
    case Rings::CHARM_LIT: look = {0.7f, 0.95f, 1, 0.2f}; break;
    case Rings::CHARM_HOLY: case Rings::CHARM_LANTERN: look = {1, 0.95f, 0.8f, 0.2f}; break;
    case Rings::CHARM_DARK: look = {0.5f, 0.95f, 0.5f, 0.2f}; break;
    case Rings::CHARM_MP_LEECH: look = {1, 0.4f, 0.5f, 0.2f}; break;
    case Rings::CHARM_DYING_OVERKILL: look = {1, 0.25f, 0.25f, 0.3f}; break;
    case Rings::CHARM_EASE: look = {1, 0.9f, 0.9f, 0.2f}; break;
    default: return;
  }
  XTexture* sprites = LoadedSheet(PM::Content().spritesTexIdx);
  if (!sprites || !SpriteTools::State().sprite) return;
  // CHARM_ATK draws into the batch as it stands. The others need another blend mode, so an open
  // batch is ended first and a plain alpha batch is left open for the sprites that follow.
  const bool ownBatch = glow != Rings::CHARM_ATK;
  if (ownBatch) {
    if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
    if (glow == Rings::CHARM_DARK)
      SpriteTools::BeginSubtractive();
    else
      SpriteTools::BeginAdditive();
  }
  sprites->Draw(at, 0, Vector2(0.45f * scale, 0.45f * scale), 0, look.r, look.g, look.b, look.a);
  if (glow == Rings::CHARM_LANTERN) {
    GlowMgr& g = MapMgr::State().glow;
    g.Add(GlowMgr::GLOW_NORMAL, at, 0.1f, 0.08f, 0.07f, 2 * scale);
    g.Add(GlowMgr::GLOW_LIGHTMAP, at, 1, 1, 1, 10 * scale);
  }
  if (ownBatch) {
    SpriteTools::End();
    SpriteTools::BeginAlpha();
  }
}

// Emits at world point w, tagged with the character's ID, or -1 without one. The flags differ from
// those of DrawCharmGlow: fire and poison have particles but no coloured spot, and flags with no
// case here release nothing.
void CharDrawCosmetics::CreateCharmParticles(Vector2 w, int glow) {
  const int id = c ? c->ID : -1;
  auto r = [](float a, float b) { return Rand::GetRandomFloat(a, b); };
  switch (glow) {
    case Rings::CHARM_POISE:
      PM::AddNormalParticle(PC::DUST, w, Vector2(), r(0, 0.4f), 0, 3, id);
      break;
    case Rings::CHARM_FIRE:
      PM::AddAdditiveParticle(PC::FIRE, w, Rand::GetRandomVec2(-10, 10, -100, 0), r(0.2f, 0.3f), 0, -1, id);
      PM::AddSubtractiveParticle(PC::SMOKE, w, Rand::GetRandomVec2(-10, 10, -100, 0), r(0, 0.1f), 0, -1, id);
      break;
    case Rings::CHARM_LIT:
      PM::AddAdditiveParticle(PC::ELEMENTAL_DECAY, w, Vector2(), r(0, 0.2f), 0, 2, id);
      break;
    case Rings::CHARM_POISON:
    case Rings::CHARM_HEAVY_POISON:
      PM::AddNormalParticle(PC::ELEMENTAL_DECAY, w, Vector2(), r(0, 0.2f), 0, 3, id);
      PM::AddBackSubtractiveParticle(PC::POISON, w, Vector2(), r(0, 0.2f), 0, 3, id);
      break;
    case Rings::CHARM_HOLY:
      PM::AddAdditiveParticle(PC::ELEMENTAL_DECAY, w, Vector2(), r(0, 1), 0, 5, id);
      PM::AddBackAdditiveParticle(PC::ELEMENTAL_DECAY, w, Vector2(), r(0, 1), 0, 5, id);
      break;
    case Rings::CHARM_DARK:
      PM::AddSubtractiveParticle(PC::ELEMENTAL_DECAY, w, Vector2(), r(0, 0.75f), 0, 6, id);
      break;
    default:
      break;
  }
}
