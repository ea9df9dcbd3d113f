/*
 * Runs the choosers that open over the creation screen: lists, grids of heads, a skin map, a name
 * field and challenge check boxes. The shared base edits one int of the creation record through a
 * pointer to member, while the derived pickers supply entries, rectangles and drawing. Once the
 * opening transition is over, an update first copies the record's value into `selected` and from
 * then on writes each move back at once as a live preview. Syncing must come before applying, or a
 * stale selection would overwrite the record. The name and challenge pickers have no such field
 * and store their results elsewhere. The pointer is handled while drawing.
 */
#include "menu/CreatePickers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "content/LocStrings.h"
#include "hud/EntryBrightness.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/WordWrap.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/CreateLevels.h"
#include "menu/MenuMgr.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "services/InputMgr.h"
#include "services/Textures.h"

namespace {

using CC = CreateCharacter;

Vector2 Centre(const Rectangle& dest) {
  return Vector2(static_cast<float>(dest.X) + static_cast<float>(dest.Width) / 2,
                 static_cast<float>(dest.Y) + static_cast<float>(dest.Height) / 2);
}

Rectangle Box(Vector2 corner, float w, float h) {
  // lround takes the nearest whole pixel, where a plain cast would cut toward zero: 10.6 becomes
  // 11, not 10.
  return Rectangle(static_cast<int>(std::lround(corner.X)), static_cast<int>(std::lround(corner.Y)),
                   static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
}

// Strictly inside, as the mouse layer counts it.
bool Inside(const Rectangle& r, Vector2 point) {
  // With strict comparisons a pointer exactly on the edge that two cells share hits neither of
  // them.
  return point.X > static_cast<float>(r.X) && point.X < static_cast<float>(r.Right()) &&
         point.Y > static_cast<float>(r.Y) && point.Y < static_cast<float>(r.Bottom());
}

Rectangle Union(const Rectangle& a, const Rectangle& b) {
  // An empty `a` gives way to `b`, so a running union can start from an empty rectangle without
  // taking in the origin. Two 20 x 20 boxes at (100, 50) and (100, 70) give (100, 50) with size 20
  // x 40.
  if (a.Width <= 0 || a.Height <= 0) return b;
  const int x = std::min(a.X, b.X), y = std::min(a.Y, b.Y);
  return Rectangle(x, y, std::max(a.Right(), b.Right()) - x, std::max(a.Bottom(), b.Bottom()) - y);
}

// A negative `by` shrinks: a 64 px box grown by -10 is 44 px wide and starts 10 px further in.
Rectangle Grow(const Rectangle& r, int by) { return Rectangle(r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by); }

// A panel reaches 10 px beyond the box it is given: the box to give for a
// panel that covers `r` exactly (neighbouring cells' frames meet instead of
// overlapping).
Rectangle PanelIn(const Rectangle& r) { return Grow(r, -10); }

std::string Loc(int id) { return LocStrings::GetLocString(id); }

template <class T>
int Count(const std::vector<T>& table) {
  return static_cast<int>(table.size());
}

template <class T>
const T* Row(const std::vector<T>& table, int i) {
  // Null for an index outside the table, so callers can pass an index from the creation record as
  // it is and test the result. The pointer leads into the vector and holds until that vector
  // changes.
  return appearance::InTable(i, table.size()) ? &table[static_cast<size_t>(i)] : nullptr;
}

XTexture* Sheet(int idx) {
  if (idx < 0 || static_cast<size_t>(idx) >= Textures::State().tex.size()) return nullptr;
  XTexture* t = Textures::State().tex[static_cast<size_t>(idx)].get();
  // A sheet that is not loaded counts as missing. Callers leave the part out for this frame and
  // ask again at the next draw.
  return t && t->IsLoaded() ? t : nullptr;
}

// An interface atlas cell centred on `at`.
void DrawAtlas(const Rectangle& cell, Vector2 at, Color color, float scale) {
  if (!SpriteTools::State().sprite || !InterfaceRender::State().interfaceTex) return;
  // The origin is half the cell in unscaled cell pixels, which keeps the cell centred on `at` at
  // any scale.
  SpriteTools::State().sprite->Draw(InterfaceRender::State().interfaceTex, at, &cell, color, 0.0f,
                                    Vector2(cell.Width / 2.0f, cell.Height / 2.0f), scale, SpriteEffects_None, 0.0f);
}

// A flat patch of colour.
void DrawPatch(const Rectangle& rect, Color color) {
  if (!SpriteTools::State().sprite || !InterfaceRender::State().interfaceTex) return;
  SpriteTools::State().sprite->Draw(InterfaceRender::State().interfaceTex, rect, &InterfaceRender::WHITE_CELL, color);
}

void DrawLabel(const std::string& utf8, Vector2 at, Color color, float size, int align, float maxLen = -1) {
  TextBuilder text = Text::FromUtf8(utf8);
  // A limit of 0 or below means none, and the argument is then left out.
  if (maxLen > 0) Text::DrawText(text, at, color, size, align, maxLen);
  else Text::DrawText(text, at, color, size, align);
}

bool IsCurrent(const Player* p, const MenuLevel* level) {
  // Levels are compared by address, so a picker needs no index of its own. The cast lets a const
  // player reach Level.
  return p && &const_cast<Player*>(p)->menuMgr.Level(p->menuMgr.curLev) == level;
}

bool Idle(const Player* p) { return p && p->menuMgr.transMode == MenuMgr::TRANS_NONE; }

// The pointer serves this player (the main one, mouse in use).
bool PointerServes(const Player* p) {
  return p && MouseMgr::State().isActive && p->ID == GameState::Program().mainPlayerIdx;
}

}  // namespace

// --- the shared picker ------------------------------------------------------------

CreatePicker::CreatePicker(int CreateCharacter::*choice_, bool changesEquipment_)
    : choice(choice_), changesEquipment(changesEquipment_) {
  showParent = MenuMgr::LEVEL_CREATE_CHARACTER;
  hijackDraw = true;
}

void CreatePicker::RefreshItems() {
  const int n = EntryCount();
  // Entries are rebuilt only when their number changes; rebuilding in every frame would throw away
  // their highlight levels. The names kept in `item` can thus be older than the table, but the
  // drawing asks EntryName instead.
  if (static_cast<int>(item.size()) == n) return;
  item.clear();
  for (int i = 0; i < n; ++i) item.emplace_back(i, EntryName(i));
}

// Copies `selected` into the record's field and tells whether that changed it. Without a field,
// during a transition or with a selection outside the entries the record stays as it is. An equal
// value gives false, so that calling this in every update does not ask for new equipment each
// time.
bool CreatePicker::ApplySelection(Player* p) {
  if (!choice || !Idle(p) || selected < 0 || selected >= EntryCount()) return false;
  CreateCharacter& cc = p->menuMgr.createCharacter;
  if (cc.*choice == selected) return false;
  cc.*choice = selected;
  if (changesEquipment) cc.needsEquipmentUpdate = true;
  return true;
}

void CreatePicker::Select(Player* p, int) {
  if (!p) return;
  // Applied once more because the pointer may have moved `selected` during drawing, after the last
  // update. ConfirmChange follows when the record holds the final value.
  ApplySelection(p);
  p->menuMgr.createCharacter.ConfirmChange();
  p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_CREATE_CHARACTER);
}

void CreatePicker::Cancel(Player* p, int) {
  if (!p) return;
  // The preview has already written the entries passed over into the record; leaving without this
  // call would keep the last of them there.
  p->menuMgr.createCharacter.CancelChange();
  p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_CREATE_CHARACTER);
}

void CreatePicker::SyncOnOpen(Player* p) {
  if (!p) return;
  // A transition clears both flags, so each opening syncs and asks for its sheets anew. On later
  // idle frames `synced` stays true and the player's moves of `selected` are left alone.
  if (!Idle(p)) {
    synced = false;
    sheetsAsked = false;
  } else if (!synced) {
    synced = true;
    if (choice) selected = p->menuMgr.createCharacter.*choice;
  }
}

void CreatePicker::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  RefreshItems();
  if (!p) return;
  // Must precede ApplySelection. If the record holds 3 while `selected` is still 0 from before,
  // syncing makes it 3 and nothing is applied; the other way round the record would become 0.
  SyncOnOpen(p);
  CreateCharacter& cc = p->menuMgr.createCharacter;
  const bool changed = ApplySelection(p);
  // Comes after the choice is applied, so the preview's update sees the new value in the same
  // frame, and before the cloth is settled.
  cc.SelectedUpdate(p, frameTime);
  // The new clothes hang still at once instead of swinging into place.
  if (changed && changesEquipment) cc.SettleCloth(0.1f);
  // Every option's look is asked for as the picker opens, so that a player
  // stepping quickly through them finds each one in (or on its way).
  if (synced && !sheetsAsked) {
    sheetsAsked = true;
    for (int v = 0; v < EntryCount(); ++v) cc.RequestSheetsFor(choice, {v});
  }
}

// The area that all entries cover together, empty when there are none. UpdateMouse uses it to tell
// a click beside the picker from one inside it.
Rectangle CreatePicker::Bounds(float scale, const Rectangle& dest) const {
  Rectangle all;
  for (int i = 0; i < EntryCount(); ++i) all = Union(all, EntryRect(i, scale, dest));
  return all;
}

// Gives the first entry under the point, or -1. SelectSkin overrides this because its markers may
// overlap.
int CreatePicker::EntryAt(Vector2 point, float scale, const Rectangle& dest) const {
  for (int i = 0; i < EntryCount(); ++i)
    if (Inside(EntryRect(i, scale, dest), point)) return i;
  return -1;
}

// Works from the draw call because the entry rectangles depend on `scale` and `dest`, which are
// passed in there. Pointer tests and picture thus use the same layout.
void CreatePicker::UpdateMouse(Player* p, float scale, const Rectangle& dest) {
  if (!IsCurrent(p, this) || !Idle(p) || !PointerServes(p)) return;
  const int hit = EntryAt(MouseMgr::State().mLoc, scale, dest);
  if (hit >= 0 && InputMgr::State().inputProfile[0].mouseEnable) selected = hit;
  if (!MouseMgr::IsClick(p->ID)) return;
  if (hit >= 0) {
    // Set again because the hover above may be switched off in the input profile; a click then
    // still picks the entry under it.
    selected = hit;
    p->keyQueueAccept = true;
  } else if (!Inside(Bounds(scale, dest), MouseMgr::State().mLoc)) {
    // Only a click outside the whole picker cancels. One that hits a gap within it, such as the
    // unused end of a grid's last line, does nothing.
    p->keyQueueCancel = true;
  }
}

void CreatePicker::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  // Comes first so that the picture already uses the entry hovered in this frame, for example for
  // the name above a grid.
  UpdateMouse(p, scale, dest);
  DrawPicker(p, alpha, scale, dest);
}

// --- lists ---------------------------------------------------------------------------

Rectangle ListPicker::EntryRect(int i, float scale, const Rectangle& dest) const {
  // Corner() is measured in unscaled pixels from the middle of `dest`. At scale 1 and with the
  // middle at x = 640, a corner of -288 starts the rows at 352; row i lies i rows lower.
  const Vector2 corner = Centre(dest) + Corner() * scale + Vector2(0, ROW * scale * static_cast<float>(i));
  return Box(corner, WIDTH * scale, ROW * scale);
}

void ListPicker::DrawPicker(Player*, float alpha, float scale, const Rectangle& dest) {
  InterfaceRender::DrawRect(Grow(Bounds(scale, dest), static_cast<int>(8 * scale)), 0.95f * alpha, 0);
  // Both limits are needed: the count is read from the catalogue now, while `item` dates from the
  // last RefreshItems and may be shorter.
  for (int i = 0; i < EntryCount() && i < static_cast<int>(item.size()); ++i) {
    const Rectangle r = EntryRect(i, scale, dest);
    const float sel = item[static_cast<size_t>(i)].sel;
    if (sel > 0) InterfaceRender::DrawRect(PanelIn(r), sel * alpha, 1);
    const float b = EntryBrightness(sel);
    // The limit is in unscaled pixels. A value of 0 or below becomes -1, which DrawLabel takes as
    // no limit.
    const float maxLen = MaxTextLength();
    DrawLabel(EntryName(i), Vector2(r.X + 10 * scale, r.Y + r.Height / 2.0f), Color(b, b, b, alpha), 0.55f * scale,
              Text::ALIGN_LEFT, maxLen > 0 ? maxLen * scale : -1);
  }
}

// The flag `true` makes a changed choice set needsEquipmentUpdate and settle the cloth, as for the
// supplies; the skin class passes false and skips both.
SelectClass::SelectClass() : ListPicker(&CC::startingClass, true) {}
int SelectClass::EntryCount() const { return Count(ClassCatalog::State().startingClass); }
std::string SelectClass::EntryName(int i) const {
  const PortableClass* c = Row(ClassCatalog::State().startingClass, i);
  return c ? Loc(c->name) : std::string();
}

SelectSkinClass::SelectSkinClass() : ListPicker(&CC::startingSkinClass, false) {}
int SelectSkinClass::EntryCount() const { return Count(SkinCatalog::State().skinClasses); }
std::string SelectSkinClass::EntryName(int i) const {
  const int* name = Row(SkinCatalog::State().skinClasses, i);
  return name ? Loc(*name) : std::string();
}

SelectSupplies::SelectSupplies() : ListPicker(&CC::startingSupplies, true) {}
int SelectSupplies::EntryCount() const { return Count(SuppliesCatalog::State().supplies); }
std::string SelectSupplies::EntryName(int i) const {
  const Supplies* s = Row(SuppliesCatalog::State().supplies, i);
  return s ? Loc(s->name) : std::string();
}
// Anchored at the bottom: the last row ends 166 px below the middle whatever the number of
// entries, and a longer list grows upwards.
Vector2 SelectSupplies::Corner() const { return {-288, 166 - ROW * static_cast<float>(EntryCount())}; }

// --- grids ---------------------------------------------------------------------------

GridPicker::GridPicker(int CreateCharacter::*choice_) : CreatePicker(choice_, false) { gridButtons = true; }

Rectangle GridPicker::EntryRect(int i, float scale, const Rectangle& dest) const {
  // Entries fill a line from left to right before the next one starts. With 4 to a line, entry 6
  // would stand in column 2 of row 1, both counted from 0.
  const float col = static_cast<float>(i % GRID_ITEMS_PER_LINE), row = static_cast<float>(i / GRID_ITEMS_PER_LINE);
  const Vector2 corner = Centre(dest) + (CORNER + Vector2(col * CELL, row * CELL)) * scale;
  return Box(corner, CELL * scale, CELL * scale);
}

// Draws the chosen skin's head at a quarter of the opacity, as a backdrop, and returns the pivot
// at which a hair, eye or beard part has to be drawn to fit it. While the skin's sheet is not
// available the cell's middle is returned, and the part is drawn from there without a head.
Vector2 GridPicker::DrawHead(const CreateCharacter& cc, Vector2 centre, float alpha, float scale) {
  const XTexture* skin = Sheet(SkinCatalog::GetSkinTextureIdx(cc.startingSkin, cc.startingSkinClass));
  if (!skin || !skin->GetSprite(1)) return centre;
  // The head's parts share its pivot: place the pivot so that the head's
  // cell sits in the middle of the grid cell.
  const Rectangle r = skin->GetSpriteRect(1);
  const Vector2 mid(static_cast<float>(r.X) + r.Width / 2.0f, static_cast<float>(r.Y) + r.Height / 2.0f);
  // Moves the pivot by its distance from the middle of the head's cell. With the pivot at (32, 60)
  // and the middle at (32, 40), it lands 0.9 * 20 = 18 px below `centre` at scale 1.
  const Vector2 at = centre + (skin->GetSpriteOrigin(1) - mid) * (0.9f * scale);
  skin->Draw(at, 1, Vector2(0.9f * scale, 0.9f * scale), 0, 1, 1, 1, 0.25f * alpha);
  return at;
}

void GridPicker::DrawPart(int sheet, int cell, Vector2 at, Color tint, float alpha, float scale) {
  const XTexture* t = Sheet(sheet);
  if (!t) return;
  const Vector4 c = tint.ToVector4();
  // The factor 0.9 has to match the one in DrawHead, or the part would no longer fit the head. The
  // tint's own alpha is multiplied with the picker's.
  t->Draw(at, cell, Vector2(0.9f * scale, 0.9f * scale), 0, c.X, c.Y, c.Z, c.W * alpha);
}

void GridPicker::DrawPicker(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!p) return;
  const CreateCharacter& cc = p->menuMgr.createCharacter;
  for (int i = 0; i < EntryCount() && i < static_cast<int>(item.size()); ++i) {
    const Rectangle r = EntryRect(i, scale, dest);
    const float sel = item[static_cast<size_t>(i)].sel;
    const Rectangle frame = PanelIn(r);
    // The frame keeps half its strength without a highlight, so the cells stay visible; the second
    // panel fades in with the highlight.
    InterfaceRender::DrawRect(frame, (0.5f + 0.5f * sel) * alpha, 1);
    if (sel > 0) InterfaceRender::DrawRect(frame, sel * alpha, 0);
    const Vector2 centre(r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f);
    DrawCell(cc, i, centre, alpha, scale);
    Color swatch;
    // DrawPatch gets the colour without the picker's alpha, so during a fade the patch would stand
    // out at full strength. It waits until the picker is fully visible.
    if (alpha >= 1 && Swatch(i, swatch)) {
      const int s = static_cast<int>(12 * scale), m = static_cast<int>(4 * scale);
      // Sits in the lower right corner with a margin: at scale 1 and a right edge at 100 it covers
      // x from 84 to 96.
      DrawPatch(Rectangle(r.Right() - s - m, r.Bottom() - s - m, s, s), swatch);
    }
  }
  // The highlighted entry's name above the grid.
  if (selected >= 0 && selected < EntryCount()) {
    const Vector2 corner = Centre(dest) + CORNER * scale;
    DrawLabel(EntryName(selected), corner + Vector2(0, -24 * scale), Color(1.0f, 1.0f, 1.0f, alpha), 0.6f * scale,
              Text::ALIGN_LEFT);
  }
}

// This first selection lasts until SyncOnOpen replaces it with the record's hair.
SelectHair::SelectHair() : GridPicker(&CC::startingHair) { selected = HairCatalog::HAIR_MESSY; }
int SelectHair::EntryCount() const { return Count(HairCatalog::State().hairType); }
std::string SelectHair::EntryName(int i) const {
  const HairCatalog::HairType* h = HairCatalog::GetHairType(i);
  return h ? Loc(h->name) : std::string();
}
void SelectHair::DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const {
  // The returned pivot puts every style on the same spot of the head. A type that is not found
  // leaves the head alone in its cell.
  const Vector2 at = DrawHead(cc, centre, alpha, scale);
  if (const HairCatalog::HairType* h = HairCatalog::GetHairType(i))
    DrawPart(h->textureIdx, 1, at, HairCatalog::GetHairColor(cc.startingHairColor), alpha, scale);
}

// Hair and beard colours both take their entries from this one table; the derived grids differ in
// the field they edit and the part they draw.
int ColorGrid::EntryCount() const { return Count(HairCatalog::State().hairColor); }
std::string ColorGrid::EntryName(int i) const {
  const HairCatalog::HairColor* c = Row(HairCatalog::State().hairColor, i);
  return c ? Loc(c->name) : std::string();
}
bool ColorGrid::Swatch(int i, Color& color) const {
  // An index outside the table leaves `color` untouched and tells DrawPicker to draw no patch.
  if (!Row(HairCatalog::State().hairColor, i)) return false;
  color = HairCatalog::GetHairColor(i);
  return true;
}

SelectHairColor::SelectHairColor() : ColorGrid(&CC::startingHairColor) {}
// The reverse of SelectHair: the style comes from the record and the colour from the entry, so the
// cells show the chosen hair in each colour.
void SelectHairColor::DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const {
  const Vector2 at = DrawHead(cc, centre, alpha, scale);
  if (const HairCatalog::HairType* h = HairCatalog::GetHairType(cc.startingHair))
    DrawPart(h->textureIdx, 1, at, HairCatalog::GetHairColor(i), alpha, scale);
}

SelectEyeColor::SelectEyeColor() : GridPicker(&CC::startingEyes) {}
int SelectEyeColor::EntryCount() const { return Count(EyeCatalog::State().eyeColor); }
std::string SelectEyeColor::EntryName(int i) const {
  const EyeCatalog::EyeColor* c = Row(EyeCatalog::State().eyeColor, i);
  return c ? Loc(c->name) : std::string();
}
void SelectEyeColor::DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const {
  const Vector2 at = DrawHead(cc, centre, alpha, scale);
  const SkinCatalog::Skin* skin = Row(SkinCatalog::State().skin, cc.startingSkin);
  const EyeCatalog::EyeColor* eye = Row(EyeCatalog::State().eyeColor, i);
  // The eye sheet depends on both the skin and the skin class. Both indices come from the record
  // and are checked before the lookup; if either fails, the cell shows the head alone.
  if (!skin || !eye || !appearance::InTable(cc.startingSkinClass, skin->eyeTextureIdx.size())) return;
  DrawPart(skin->eyeTextureIdx[static_cast<size_t>(cc.startingSkinClass)], 3, at, eye->color, alpha, scale);
}
bool SelectEyeColor::Swatch(int i, Color& color) const {
  const EyeCatalog::EyeColor* c = Row(EyeCatalog::State().eyeColor, i);
  if (!c) return false;
  color = c->color;
  return true;
}

SelectBeard::SelectBeard() : GridPicker(&CC::startingBeard) {}
int SelectBeard::EntryCount() const { return Count(BeardCatalog::State().beardType); }
std::string SelectBeard::EntryName(int i) const {
  const BeardCatalog::BeardType* b = BeardCatalog::GetBeardType(i);
  return b ? Loc(b->name) : std::string();
}
void SelectBeard::DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const {
  const Vector2 at = DrawHead(cc, centre, alpha, scale);
  // The tint comes from the hair colour table, but by the beard's own index, so hair and beard can
  // differ in colour.
  if (const BeardCatalog::BeardType* b = BeardCatalog::GetBeardType(i))
    DrawPart(b->textureIdx, 1, at, HairCatalog::GetHairColor(cc.startingBeardColor), alpha, scale);
}

SelectBeardColor::SelectBeardColor() : ColorGrid(&CC::startingBeardColor) {}
// Shows the record's beard style in the entry's colour; an unknown style leaves plain heads, with
// the colour patches still drawn.
void SelectBeardColor::DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const {
  const Vector2 at = DrawHead(cc, centre, alpha, scale);
  if (const BeardCatalog::BeardType* b = BeardCatalog::GetBeardType(cc.startingBeard))
    DrawPart(b->textureIdx, 1, at, HairCatalog::GetHairColor(i), alpha, scale);
}

// --- the skin map --------------------------------------------------------------------

SelectSkin::SelectSkin() : CreatePicker(&CC::startingSkin, false) { selected = SkinCatalog::SKIN_ASKARIAN; }
int SelectSkin::EntryCount() const { return Count(SkinCatalog::State().skin); }
std::string SelectSkin::EntryName(int i) const {
  const SkinCatalog::Skin* s = Row(SkinCatalog::State().skin, i);
  return s ? Loc(s->skinName) : std::string();
}

Rectangle SelectSkin::Bounds(float scale, const Rectangle& dest) const {
  // The whole map counts as the picker, so a click between the markers does not cancel.
  return Box(Centre(dest) + CORNER * scale, MAP_SIZE * scale, MAP_SIZE * scale);
}

Rectangle SelectSkin::EntryRect(int i, float scale, const Rectangle& dest) const {
  const SkinCatalog::Skin* s = Row(SkinCatalog::State().skin, i);
  if (!s) return {};
  // Half of the 64 px marker cell at the size DrawPicker uses, so the area that reacts matches the
  // picture. mapVec is the marker's middle, hence the step back by `half` below.
  const float half = 32 * MARKER_SCALE * scale;
  return Box(Centre(dest) + (CORNER + s->mapVec) * scale - Vector2(half, half), 2 * half, 2 * half);
}

int SelectSkin::EntryAt(Vector2 point, float scale, const Rectangle& dest) const {
  // Markers may overlap: the nearest one under the pointer.
  int best = -1;
  float bestDist = 0;
  for (int i = 0; i < EntryCount(); ++i) {
    const Rectangle r = EntryRect(i, scale, dest);
    if (!Inside(r, point)) continue;
    const Vector2 d = point - Vector2(r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f);
    // The first hit is taken at any distance, and on a tie the earlier marker stays. Squared
    // distances give the same order as real ones.
    if (best < 0 || d.LengthSquared() < bestDist) best = i, bestDist = d.LengthSquared();
  }
  return best;
}

// Finds the skin to move to from `from` in direction `dir`, given in map axes with y pointing
// down. Candidates lie within 1 radian, about 57 degrees, to either side, and the lowest score
// wins. With no candidate, no direction or an index outside the table, the answer is `from`.
int SelectSkin::Navigate(int from, Vector2 dir) {
  const SkinCatalog::Skin* here = Row(SkinCatalog::State().skin, from);
  if (!here || dir.LengthSquared() <= 0) return from;
  // atan2 jumps between pi and -pi for directions to the left, which the two loops below even out:
  // a heading of 3.0 and a skin at -3.0 differ by -6.0, which becomes about 0.28, a near match.
  const float heading = std::atan2(dir.Y, dir.X);
  int best = from;
  float bestScore = 0;
  for (int i = 0; i < Count(SkinCatalog::State().skin); ++i) {
    if (i == from) continue;
    const Vector2 to = SkinCatalog::State().skin[static_cast<size_t>(i)].mapVec - here->mapVec;
    // The turn from the direction to the skin, in (-pi, pi].
    float angle = std::atan2(to.Y, to.X) - heading;
    while (angle > std::numbers::pi_v<float>) angle -= 2 * std::numbers::pi_v<float>;
    while (angle <= -std::numbers::pi_v<float>) angle += 2 * std::numbers::pi_v<float>;
    if (std::fabs(angle) > 1) continue;
    // One radian of turn costs as much as 80 px of distance. A skin straight ahead at 100 px
    // scores 100, while one at 50 px turned by 0.5 scores 40 + 50 = 90 and wins.
    const float score = 80 * std::fabs(angle) + to.Length();
    // `best == from` means that nothing has been found yet, since the loop skips `from` itself.
    if (best == from || score < bestScore) best = i, bestScore = score;
  }
  return best;
}

void SelectSkin::SelectedUpdate(Player* p, float frameTime) {
  // Needed before the move: on the first idle frame Navigate would otherwise start from an old
  // selection, and the base class's later sync would then undo the step. The sync in the base
  // update finds nothing left to do.
  SyncOnOpen(p);
  if (p && Idle(p)) {
    const MenuKeys& keys = p->menuMgr.keys;
    const int id = p->ID;
    Vector2 dir;
    // Whether to move and where to are separate: keyLAnalog or a key starts the step, and a held
    // stick replaces the direction from the keys. Opposite keys cancel out, and Navigate then
    // stays where it is.
    bool moved = p->keyLAnalog != Vector2();
    if (keys.GetUp(id) >= 0) dir.Y -= 1, moved = true;
    if (keys.GetDown(id) >= 0) dir.Y += 1, moved = true;
    if (keys.GetLeft(id) >= 0) dir.X -= 1, moved = true;
    if (keys.GetRight(id) >= 0) dir.X += 1, moved = true;
    // A held stick gives the direction (its up is up on the map).
    if (p->keyHoldLAnalog != Vector2()) dir = Vector2(p->keyHoldLAnalog.X, -p->keyHoldLAnalog.Y);
    if (moved) {
      selected = Navigate(selected, dir);
      Sound::PlaySelect();
    }
  }
  // Comes after the move, so that the base update applies the new skin to the record in the same
  // frame.
  CreatePicker::SelectedUpdate(p, frameTime);
}

void SelectSkin::DrawPicker(Player*, float alpha, float scale, const Rectangle& dest) {
  const Rectangle map = Bounds(scale, dest);
  if (SpriteTools::State().sprite && InterfaceRender::State().interfaceTex)
    SpriteTools::State().sprite->Draw(InterfaceRender::State().interfaceTex, map, &MAP_CELL,
                                      Color(1.0f, 1.0f, 1.0f, alpha));
  for (int i = 0; i < EntryCount(); ++i) {
    const Rectangle r = EntryRect(i, scale, dest);
    const Vector2 at(r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f);
    // Even and odd entries use two neighbouring cells of the atlas. The lit marker takes the same
    // column, so it covers its plain one exactly and fades in over it.
    const int x = MARKER_X + 64 * (i % 2);
    DrawAtlas(Rectangle(x, MARKER_Y, 64, 64), at, Color(1.0f, 1.0f, 1.0f, alpha), MARKER_SCALE * scale);
    const float sel = i < static_cast<int>(item.size()) ? item[static_cast<size_t>(i)].sel : 0.0f;
    if (sel > 0)
      DrawAtlas(Rectangle(x, LIT_MARKER_Y, 64, 64), at, Color(1.0f, 1.0f, 1.0f, sel * alpha), MARKER_SCALE * scale);
  }
  if (selected >= 0 && selected < EntryCount())
    DrawLabel(EntryName(selected), Vector2(map.X + map.Width / 2.0f, map.Y - 24 * scale),
              Color(1.0f, 1.0f, 1.0f, alpha), 0.6f * scale, Text::ALIGN_CENTER);
}

// --- the name field ------------------------------------------------------------------

SelectName::SelectName() : CreatePicker(nullptr, false) {}

std::string SelectName::EntryName(int) const { return {}; }

// The index is ignored because the field is the picker's one area; DrawPicker asks for it as entry
// 0.
Rectangle SelectName::EntryRect(int, float scale, const Rectangle& dest) const {
  return Box(Centre(dest) + CORNER * scale, FIELD_WIDTH * scale, FIELD_HEIGHT * scale);
}

void SelectName::SelectedUpdate(Player* p, float frameTime) {
  // Typing starts once the field has faded in; the keys of the fade's
  // frames (the press that opened the field) do not type.
  const KeyboardState keys = Keyboard::GetState();
  if (p && Idle(p)) NameCharacter::UpdateName(p, keys, lastKeys, true, false);
  // Stored while the picker is not idle as well, so a key held through the fade already counts as
  // down when typing starts.
  lastKeys = keys;
  CreatePicker::SelectedUpdate(p, frameTime);
}

void SelectName::DrawPicker(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!p) return;
  const Rectangle r = EntryRect(0, scale, dest);
  InterfaceRender::DrawRect(PanelIn(r), alpha, 0);
  InterfaceRender::DrawRect(PanelIn(r), alpha, 1);
  const CreateCharacter& cc = p->menuMgr.createCharacter;
  TextBuilder name = Text::FromUtf8(cc.nameStr);
  const float size = 0.55f * scale;
  const Vector2 at(r.X + 8 * scale, r.Y + r.Height / 2.0f);
  const float maxLen = 184 * scale;
  Text::DrawText(name, at, Color(1.0f, 1.0f, 1.0f, alpha), size, Text::ALIGN_LEFT, maxLen);
  // The cursor after the name while there is room for more.
  const float width = Text::GetStringSpace(name, size * 0.8f, nullptr, Text::REPLACE_ICONS_NONE);
  if (static_cast<int>(cc.name.size()) < CreateCharacter::MAX_NAME_LENGTH && width < 180 * scale)
    DrawLabel("_", at + Vector2(width, 0), Color(1.0f, 1.0f, 1.0f, alpha), size, Text::ALIGN_LEFT);
}

// --- challenges ----------------------------------------------------------------------

SelectChallenge::SelectChallenge() : CreatePicker(nullptr, false) {}

// Flattens the categories into one list: entries[i] holds the category and option of row i, and
// names[i] its text, so both must grow together. Without a player the list stays empty.
void SelectChallenge::Init(Player* p) {
  entries.clear();
  names.clear();
  // Emptied so that RefreshItems rebuilds the items even if the new list is as long as the old
  // one; it compares nothing but the counts.
  item.clear();
  if (p) {
    for (int c = 0; c < PlayerChallenges::TOTAL_CATEGORIES; ++c) {
      const ChallengeCategory& cat = p->challenge.category[static_cast<size_t>(c)];
      for (int o = 0; o < cat.GetOptionCount(); ++o) {
        // Two categories with 2 and 3 options give (0,0), (0,1), (1,0), (1,1), (1,2), so row 3 is
        // option 1 of category 1.
        entries.emplace_back(c, o);
        names.push_back(Loc(cat.itemStr[static_cast<size_t>(o)]));
      }
    }
  }
  RefreshItems();
  BuildSummary(p);
}

std::string SelectChallenge::EntryName(int i) const {
  return appearance::InTable(i, names.size()) ? names[static_cast<size_t>(i)] : std::string();
}

std::vector<TextBuilder> SelectChallenge::WrapSummary(const TextBuilder& text) {
  std::vector<TextBuilder> lines = WordWrap::Wrap(text, SUMMARY_WRAP);
  if (lines.size() > SUMMARY_LINES) {
    lines.resize(SUMMARY_LINES);
    TextBuilder& last = lines.back();
    // The dots replace the last three characters, which keeps the line's character count:
    // "abcdefgh" becomes "abcde...". A line shorter than three becomes the dots alone, as the
    // subtraction would wrap below zero.
    last.resize(last.size() >= 3 ? last.size() - 3 : 0);
    last += u"...";
  }
  return lines;
}

void SelectChallenge::BuildSummary(const Player* p) {
  TextBuilder text;
  anyActive = false;
  if (p) {
    for (const ChallengeCategory& cat : p->challenge.category) {
      // Skips a category without an active option (-1) as well as an index beyond its options,
      // which would read past itemStr.
      if (cat.activeChallenge < 0 || cat.activeChallenge >= cat.GetOptionCount()) continue;
      // anyActive also serves as the mark that something has been written, so the separator goes
      // between options and not before the first. If it is still false at the end, a fixed string
      // takes the summary's place.
      if (anyActive) text += u" / ";
      text += Text::FromUtf8(LocStrings::GetLocStr(cat.itemStr[static_cast<size_t>(cat.activeChallenge)]));
      anyActive = true;
    }
  }
  if (!anyActive) text = Text::FromUtf8(LocStrings::GetLocStr(422));
  summary = WrapSummary(text);
}

// Unlike the other pickers this one stays open on accept, and it writes to the player's challenges
// instead of the creation record.
void SelectChallenge::Select(Player* p, int) {
  if (!p || selected < 0 || selected >= EntryCount()) return;
  const auto [c, o] = entries[static_cast<size_t>(selected)];
  int& active = p->challenge.category[static_cast<size_t>(c)].activeChallenge;
  // A category has one active option at most. With option 2 active, accepting option 1 makes it 1,
  // and accepting option 1 again makes it -1, none.
  active = active == o ? -1 : o;
  Sound::PlayConfirm();
  BuildSummary(p);
}

// The way out of this picker. The toggles have already taken effect and stay; there is no pending
// change to confirm or undo.
void SelectChallenge::Cancel(Player* p, int) {
  if (!p) return;
  BuildSummary(p);
  p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_CREATE_CHARACTER);
}

Rectangle SelectChallenge::EntryRect(int i, float scale, const Rectangle& dest) const {
  // The rows are stacked upwards from BOX_CORNER.Y: the top lies as many rows above it as there
  // are entries, so the last row ends exactly there.
  const float top = BOX_CORNER.Y - ROW * static_cast<float>(entries.size());
  const Vector2 corner = Centre(dest) + Vector2(BOX_CORNER.X, top + ROW * static_cast<float>(i)) * scale;
  return Box(corner, WIDTH * scale, ROW * scale);
}

void SelectChallenge::DrawPicker(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!p || entries.empty()) return;
  const Rectangle all = Bounds(scale, dest);
  InterfaceRender::DrawRect(Grow(all, static_cast<int>(8 * scale)), 0.95f * alpha, 0);
  DrawLabel(Loc(423), Vector2(all.X, all.Y - 28 * scale), Color(1.0f, 1.0f, 1.0f, alpha), 0.6f * scale,
            Text::ALIGN_LEFT);
  // A frame around each category's rows.
  for (size_t i = 0; i < entries.size();) {
    // Finds the end of the category's run, which works because Init adds a category's options one
    // after the other. Categories 0, 0, 1 give one frame around rows 0 and 1 and another around
    // row 2.
    size_t end = i;
    while (end < entries.size() && entries[end].first == entries[i].first) ++end;
    const Rectangle first = EntryRect(static_cast<int>(i), scale, dest);
    const Rectangle last = EntryRect(static_cast<int>(end - 1), scale, dest);
    InterfaceRender::DrawRect(PanelIn(Union(first, last)), 0.5f * alpha, 1);
    i = end;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const Rectangle r = EntryRect(static_cast<int>(i), scale, dest);
    // A row without an item yet is drawn unlit.
    const float sel = i < item.size() ? item[i].sel : 0.0f;
    if (sel > 0) InterfaceRender::DrawRect(PanelIn(r), sel * alpha, 0);
    const int box = static_cast<int>(32 * scale);
    // The check box is centred in the row's height: a 32 px box in a 40 px row starts 4 px down.
    const Rectangle check(r.X + static_cast<int>(4 * scale), r.Y + (r.Height - box) / 2, box, box);
    InterfaceRender::DrawRect(PanelIn(check), alpha, 1);
    const auto [c, o] = entries[i];
    if (p->challenge.category[static_cast<size_t>(c)].activeChallenge == o)
      DrawAtlas(InterfaceRender::BAR_MID_CELL, Vector2(check.X + box / 2.0f, check.Y + box / 2.0f),
                Color(1.0f, 1.0f, 1.0f, alpha), 0.7f * scale);
    const float b = EntryBrightness(sel);
    // The text gets what the box leaves of the row. At scale 1 the box ends 36 px into the row and
    // the text starts at 44, so a limit of WIDTH - 52 keeps 8 px free at the right.
    DrawLabel(EntryName(static_cast<int>(i)), Vector2(check.Right() + 8 * scale, r.Y + r.Height / 2.0f),
              Color(b, b, b, alpha), 0.55f * scale, Text::ALIGN_LEFT, WIDTH * scale - (check.Right() + 16 * scale - r.X));
  }
}
