/*
 * Runs the character creation screen: a table links each entry to the menu level that edits it and
 * to the choice that level starts on. Selecting a choice row snapshots the choices before its
 * picker opens, so a cancelled picker can put them back. While the screen or a picker is current,
 * SelectedUpdate dresses the preview from the choices and sets the player's statistics. Clothes
 * are rebuilt when needsEquipmentUpdate is raised, while looks are copied on each update. Prepare
 * renders the preview into a texture ahead of the menu pass, and SelectedDraw places it on the
 * panel. The drawing code also tests the mouse against the boxes it has just laid out.
 */
#include "menu/CreateCharacter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Loaded.h"
#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharCloth.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "content/SkillTree.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/CreatePickers.h"
#include "menu/MenuMgr.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"

namespace {

using CC = CreateCharacter;
using LC = LootCatalog;
using MM = MenuMgr;

// Each choice and its value from before the current picker opened.
constexpr std::pair<int CC::*, int CC::*> kChoices[] = {
    {&CC::startingClass, &CC::pstartingClass},         {&CC::startingSkinClass, &CC::pstartingSkinClass},
    {&CC::startingSkin, &CC::pstartingSkin},           {&CC::startingHair, &CC::pstartingHair},
    {&CC::startingHairColor, &CC::pstartingHairColor}, {&CC::startingBeard, &CC::pstartingBeard},
    {&CC::startingBeardColor, &CC::pstartingBeardColor}, {&CC::startingEyes, &CC::pstartingEyes},
    {&CC::startingSupplies, &CC::pstartingSupplies},
};

// Per entry: the level it opens and the choice that level starts on
// (null: its first entry).
struct EntryPicker {
  int level;
  int CC::*choice;
};
// Indexed by the entry constants, NAME to CHALLENGES, as is kEntryStr, so the order of both tables
// must follow them. A row left out would still compile and leave the last entry with level 0 and a
// null choice.
constexpr EntryPicker kPickers[CC::TOTAL_ENTRIES] = {
    {MM::LEVEL_SELECT_NAME, nullptr},
    {MM::LEVEL_SELECT_SKIN_CLASS, &CC::startingSkinClass},
    {MM::LEVEL_SELECT_HAIR, &CC::startingHair},
    {MM::LEVEL_SELECT_HAIR_COLOR, &CC::startingHairColor},
    {MM::LEVEL_SELECT_BEARD, &CC::startingBeard},
    {MM::LEVEL_SELECT_BEARD_COLOR, &CC::startingBeardColor},
    {MM::LEVEL_SELECT_EYE_COLOR, &CC::startingEyes},
    {MM::LEVEL_SELECT_SKIN, &CC::startingSkin},
    {MM::LEVEL_SELECT_CLASS, &CC::startingClass},
    {MM::LEVEL_SELECT_SUPPLIES, &CC::startingSupplies},
    {MM::LEVEL_VENTURE_FORTH, nullptr},
    {MM::LEVEL_CHALLENGE_OPTIONS, nullptr},
};

// UI strings of the entries; "Challenges" has none.
constexpr int kEntryStr[CC::TOTAL_ENTRIES] = {211, 212, 213, 214, 215, 216, 217, 218, 130, 219, 220, -1};
// The same id as the VENTURE_FORTH row of kEntryStr. DrawRows stops at SUPPLIES, so the button
// takes its label from here.
constexpr int kVentureForthStr = 220;
// The challenge picker's title.
constexpr int kChallengeTitleStr = 423;

// The ornament: the interface atlas's corner cell.
constexpr const Rectangle& kOrnamentCell = InterfaceRender::CORNER_CELL;

// The pickers whose alpha dims the rows.
constexpr int kPickerLevels[] = {4, 5, 6, 7, 8, 9, 10, 13, 14};
// The pickers over which the rows fade out entirely, and those that zoom
// the preview onto the head.
bool HidesRows(int lev) {
  return lev == MM::LEVEL_SELECT_SKIN || lev == MM::LEVEL_SELECT_HAIR || lev == MM::LEVEL_SELECT_HAIR_COLOR ||
         lev == MM::LEVEL_SELECT_EYE_COLOR || lev == MM::LEVEL_SELECT_BEARD || lev == MM::LEVEL_SELECT_BEARD_COLOR;
}
// The skin picker hides the rows too, but keeps the whole figure in the frame.
bool ZoomsOnHead(int lev) { return HidesRows(lev) && lev != MM::LEVEL_SELECT_SKIN; }

// Null when the index is outside the table, which includes a table not loaded yet. The pointer
// leads into the vector and goes stale if the table is rebuilt, so callers use it at once and do
// not keep it.
const PortableClass* ClassAt(int idx) {
  const auto& list = ClassCatalog::State().startingClass;
  return appearance::InTable(idx, list.size()) ? &list[static_cast<size_t>(idx)] : nullptr;
}

const Supplies* SuppliesAt(int idx) {
  const auto& list = SuppliesCatalog::State().supplies;
  return appearance::InTable(idx, list.size()) ? &list[static_cast<size_t>(idx)] : nullptr;
}

// The UI string of a catalogue row's name, "" outside the table.
template <class Table, class Get>
const std::string& NameIn(const Table& table, int idx, Get get) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNone;
  if (!appearance::InTable(idx, table.size())) return kNone;
  return LocStrings::GetLocStr(get(table[static_cast<size_t>(idx)]));
}

// The reference leads to the one buffer inside LineText. The next call replaces its text, so a
// line is drawn before another is built.
TextBuilder& Scratch(std::string_view utf8) { return CC::LineText(utf8); }

// Hovering `box` while `level` is current selects entry `entry`; a click
// accepts it.
void Hover(Player* p, MenuLevel& level, int levelIdx, int entry, const Rectangle& box) {
  // This screen is still drawn underneath an open picker. Without the level test, moving the mouse
  // over the rows there would change this screen's selection.
  if (!p || p->menuMgr.curLev != levelIdx || p->menuMgr.transMode != MM::TRANS_NONE) return;
  if (!MouseMgr::IsMouseInRect(p->ID, box)) return;
  level.selected = entry;
  // Hover runs in the middle of drawing, so a click just raises the player's accept flag and
  // leaves opening the picker to the menu's input handling.
  if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
}

// Sets one equipment slot as an NPC's: empty for "", else the first item of
// that name (the count after a '/' is not kept).
void SetSlot(EquippedLoot& slot, int cat, const std::string& item) {
  // Cleared first, so that a class with "" for this slot does not keep the item of the class shown
  // before it.
  slot.Reset();
  if (!item.empty()) slot.SetForNPC(cat, item);
}

// The off-hand item of loadout `lo` as its slot shows it: an off-hand
// weapon as that weapon; otherwise ammunition behind a bow, crossbow or
// flintlock, a spell behind a staff, else a shield, and nothing for a
// shield of the one-handed hack kind.
const LootDef* OffHandShown(const CharEquipment& eq, int lo) {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  const EquippedLoot& off = eq.loadout[static_cast<size_t>(lo)][CharEquipment::LOADOUT_SHIELD];
  if (!loot || off.catalogIdx < 0) return nullptr;
  // RebuildEquipment adds the offset to mark a weapon held in the off hand: weapon row 7 is stored
  // as 7 + LOADOUT_OFFHAND_WEAP_IDX, and the subtraction gives back 7.
  if (off.catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX)
    return loot->GetLootDef(LC::CATEGORY_WEAPON, off.catalogIdx - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
  const LootDef* main = eq.GetMainWeapon(lo);
  const int type = main ? main->type : -1;
  // The category follows from the weapon in the main hand, not from off.category. Without a main
  // weapon type is -1 and the shield table is used.
  int cat = LC::CATEGORY_SHIELD;
  if (type == LootDef::WEAP_TYPE_BOW || type == LootDef::WEAP_TYPE_CROSSBOW || type == LootDef::WEAP_TYPE_FLINTLOCK)
    cat = LC::CATEGORY_CONSUMABLE;
  else if (type == LootDef::WEAP_TYPE_STAFF)
    cat = LC::CATEGORY_MAGIC;
  const LootDef* def = loot->GetLootDef(cat, off.catalogIdx);
  if (cat == LC::CATEGORY_SHIELD && def && def->type == LootDef::SHIELD_TYPE_1H_HACK) return nullptr;
  return def;
}

// Looks the item up by the slot's own category and index. An off-hand slot may carry the weapon
// offset in its index, so it goes through OffHandShown instead.
const LootDef* SlotDef(const EquippedLoot& slot) {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot || slot.catalogIdx < 0) return nullptr;
  return loot->GetLootDef(slot.category, slot.catalogIdx);
}

// The cosine ease of a fade: 0 at 0, 1 at 1, flat at both ends.
float Ease(float a) { return (1 - std::cos(std::clamp(a, 0.0f, 1.0f) * 3.14159265f)) / 2; }

}  // namespace

CreateCharacter::CreateCharacter() {
  hijackDraw = true;
  // The entries have no text of their own, since the screen draws its labels from kEntryStr and
  // ChoiceText. They are needed for their highlight, item[entry].sel, so each position must equal
  // its entry constant.
  for (int i = 0; i < TOTAL_ENTRIES; ++i) item.emplace_back(i, std::string());
}

void CreateCharacter::Init(Player* p) {
  startingHair = HairCatalog::HAIR_MESSY;
  startingSkin = SkinCatalog::SKIN_ASKARIAN;
  startingHairColor = HairCatalog::HAIR_LIGHT_BROWN;
  startingClass = ClassCatalog::CLASS_KNIGHT;
  if (p) {
    p->challenge.Reset();
    p->menuMgr.LevelAs<SelectChallenge>(MM::LEVEL_CHALLENGE_OPTIONS).summary.clear();
  }
  needsEquipmentUpdate = true;
  // Comes last, so that the saved copies hold the defaults as well. Otherwise a later CancelChange
  // could bring back choices from before the reset.
  ConfirmChange();
}

void CreateCharacter::ConfirmChange() {
  // Goes through kChoices, so a new choice has to be added there, or it is neither saved here nor
  // restored by CancelChange.
  for (const auto& [now, before] : kChoices) this->*before = this->*now;
}

void CreateCharacter::CancelChange() {
  for (const auto& [now, before] : kChoices) this->*now = this->*before;
  // The class or supplies may have gone back to another value, and the clothes follow those on a
  // rebuild. The looks need no flag, because SelectedUpdate copies them each time.
  needsEquipmentUpdate = true;
}

void CreateCharacter::SetName(const std::string& text, bool suggested) {
  name = text.substr(0, MAX_NAME_LENGTH);
  // ChoiceText returns a reference to nameStr, so the two strings must change together. Text over
  // 16 chars is cut in the line above, while shorter or empty text is kept whole.
  nameStr = name;
  nameSuggested = suggested;
}

int CreateCharacter::PickerFor(int entry) const {
  if (entry < 0 || entry >= TOTAL_ENTRIES) return -1;
  // Returning -1 makes Select do nothing for this entry, and DrawRows shows the same two rows at
  // half strength. The colour itself is kept, so it returns once hair or a beard is chosen again.
  if (entry == HAIR_COLOR && startingHair == HairCatalog::HAIR_BALD) return -1;
  if (entry == BEARD_COLOR && startingBeard == BeardCatalog::BEARD_NONE) return -1;
  return kPickers[entry].level;
}

// Acts on the level's own `selected`, which Hover also sets, and ignores the index passed in.
void CreateCharacter::Select(Player* p, int) {
  const int level = PickerFor(selected);
  if (level < 0 || !p) return;
  MenuMgr& mgr = p->menuMgr;
  if (selected == CHALLENGES) {
    // Challenges are stored with the player and are not part of kChoices, so this branch takes no
    // snapshot.
    SelectChallenge& challenges = mgr.LevelAs<SelectChallenge>(level);
    challenges.Init(p);
    challenges.selected = 0;
  } else if (selected != VENTURE_FORTH) {
    // Must come before the picker opens, because pickers change the choice fields directly, even
    // on hovering. A snapshot taken later would already hold the new value.
    ConfirmChange();
    const EntryPicker& picker = kPickers[selected];
    // Picker rows stand in catalogue order, so the choice is also the row to start on:
    // startingHair 4 opens the hair picker on row 4. The name picker has no choice field and
    // starts on 0.
    mgr.Level(level).selected = picker.choice ? this->*picker.choice : 0;
  }
  mgr.DoLevelTrans(level);
}

void CreateCharacter::Cancel(Player* p, int) {
  // Opens the question and changes no choice, so turning it down returns to the screen as it was.
  if (p) p->menuMgr.DoLevelTrans(MM::LEVEL_CANCEL_CREATE);
}

// --- the preview ------------------------------------------------------------------

void CreateCharacter::EnsurePreview() {
  if (!createChar) {
    createChar.ptr = std::make_unique<Character>();
    needsEquipmentUpdate = true;
  }
  Character& c = *createChar;
  // Without a body the function tries again on each update, until the monster catalogue is there
  // and Init succeeds. The object exists meanwhile, so its equipment can already be filled and
  // shown in the item grid.
  if (c.exists || !Loaded::State().monsterCatalog) return;
  if (!c.Init("hero", Vector2(), Character::FACE_RIGHT, -1, Character::TEAM_GOOD_GUYS)) return;
  c.state = Character::STATE_GROUND;
  c.anim.SetAnimation("idle", true, true);
  needsEquipmentUpdate = true;
}

// Writes each slot afresh from the class and the supplies, so nothing has to be undone when either
// changes. createChar must already be made. Skin, hair, beard and eyes are left to ApplyLooks.
void CreateCharacter::RebuildEquipment() {
  static const PortableClass kNoClass;
  const PortableClass* found = ClassAt(startingClass);
  // A class index outside the table uses the empty class, which clears the slots instead of
  // leaving the previous outfit on.
  const PortableClass& cls = found ? *found : kNoClass;
  CharEquipment& eq = createChar->equipment;
  SetSlot(eq.helm, LC::CATEGORY_ARMOR, cls.helm);
  SetSlot(eq.armor, LC::CATEGORY_ARMOR, cls.armor);
  SetSlot(eq.gloves, LC::CATEGORY_ARMOR, cls.gloves);
  SetSlot(eq.boots, LC::CATEGORY_ARMOR, cls.boots);
  for (size_t l = 0; l < CharEquipment::LOADOUT_TOTAL; ++l)
    for (size_t s = 0; s < CharEquipment::LOADOUT_ITEMS; ++s) {
      EquippedLoot& slot = eq.loadout[l][s];
      // A loadout place can hold different kinds of item, so -1 is passed in place of a category.
      // The test below then reads the category the slot was given.
      SetSlot(slot, -1, cls.loadout[l][s]);
      // A weapon held in the off hand.
      if (s == CharEquipment::LOADOUT_SHIELD && slot.catalogIdx >= 0 && slot.category == LC::CATEGORY_WEAPON)
        slot.catalogIdx += CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
    }
  // The loop runs over the character's slots but reads the class's array of six, so the character
  // must not have more than six. The consumables below have the same bound.
  for (size_t i = 0; i < eq.incantation.size(); ++i) SetSlot(eq.incantation[i], LC::CATEGORY_MAGIC, cls.incantation[i]);
  for (size_t i = 0; i < eq.consumable.size(); ++i) {
    SetSlot(eq.consumable[i], LC::CATEGORY_CONSUMABLE, cls.consumable[i]);
    // A name not found among the consumables is tried as a spell. For "" the second call just
    // clears the slot again.
    if (eq.consumable[i].catalogIdx < 0) SetSlot(eq.consumable[i], LC::CATEGORY_MAGIC, cls.consumable[i]);
  }
  // The supplies fill the empty consumable slots, in order, as far as they
  // go.
  const Supplies* supplies = SuppliesAt(startingSupplies);
  // Runs after the class's own consumables are placed, as that loop would overwrite it. The first
  // free slot takes the item and the loop ends: with slots 0 and 1 filled, it goes into slot 2.
  // With no free slot the supplies are not added.
  if (supplies && !supplies->loot.empty()) {
    for (EquippedLoot& slot : eq.consumable) {
      if (slot.catalogIdx >= 0) continue;
      SetSlot(slot, -1, supplies->loot);
      break;
    }
  }
  eq.loadoutIdx = 0;
  eq.SetTwoHandeds();
  eq.active = true;
  // The armour may have changed, so the cape is marked for an update. RequestSheetsFor puts the
  // old mark back after its trial outfits.
  createChar->draw.updateCape = true;
}

void CreateCharacter::SettleCloth(float updateTime) {
  if (!createChar || !createChar->exists) return;
  // The clothes the change asked for first.
  if (needsEquipmentUpdate) {
    // The same flag that SelectedUpdate reads. Clearing it here saves a second rebuild on the next
    // update, and the cloth below then moves with the new clothes rather than the old.
    needsEquipmentUpdate = false;
    RebuildEquipment();
  }
  for (auto& cloth : createChar->draw.charCloth)
    if (cloth) cloth->Update(updateTime);
}

void CreateCharacter::ApplyLooks(CharEquipment& eq) const {
  eq.skinClass = startingSkinClass;
  eq.skinIdx = startingSkin;
  eq.hair = startingHair;
  eq.hairColor = startingHairColor;
  eq.beard = startingBeard;
  eq.beardColor = startingBeardColor;
  eq.eyeColor = startingEyes;
}

void CreateCharacter::RequestSheetsFor(int CreateCharacter::*choice, std::initializer_list<int> values) {
  if (!choice || !createChar || !createChar->exists) return;
  Character& c = *createChar;
  // The loop dresses the real preview character in each trial value, so its whole equipment, cape
  // mark and choice are saved first and put back at the end. With 3 selected and values {2, 4},
  // the sheets for 2 and 4 are requested and the preview ends on 3 again, with no trial look
  // drawn.
  const CharEquipment kept = c.equipment;
  const bool keptCape = c.draw.updateCape;
  const int keptChoice = this->*choice;
  for (const int v : values) {
    // A negative value stands for no neighbour, as at the start of a list.
    if (v < 0) continue;
    this->*choice = v;
    RebuildEquipment();
    ApplyLooks(c.equipment);
    c.draw.RequestSheets();
  }
  this->*choice = keptChoice;
  c.equipment = kept;
  c.draw.updateCape = keptCape;
}

void CreateCharacter::SelectedUpdate(Player* p, float frameTime) {
  // Comes before the flag test because it may raise needsEquipmentUpdate itself. A newly made
  // character is then dressed in this same update.
  EnsurePreview();
  Character& c = *createChar;
  if (needsEquipmentUpdate) {
    needsEquipmentUpdate = false;
    RebuildEquipment();
  }
  if (c.exists) {
    c.anim.Update(frameTime, false);
    for (auto& cloth : c.draw.charCloth)
      if (cloth) cloth->Update(frameTime);
  }
  // Copied on each update, so a look changed by hovering shows without a rebuild. It must come
  // before AskForLook, which would otherwise ask for the previous look.
  ApplyLooks(c.equipment);
  // The player is looking at the preview: its look streams before the
  // options asked for ahead.
  if (c.exists) c.draw.AskForLook(true);

  if (!p) return;
  const PortableClass* cls = ClassAt(startingClass);
  // The statistics are written from scratch, so trying several classes does not add them up. A
  // class with starting skills {12, -1} gives level 2. UpdateStats comes last because it works
  // from these values.
  p->stats.stat.fill(10);
  p->stats.classUnlocks = cls ? cls->startingSkill : std::array<int, 2>{-1, -1};
  p->stats.level = cls ? cls->startingLevel : 1;
  p->stats.UpdateStats();
}

void CreateCharacter::Prepare(Player* p, GraphicsDevice* device) {
  if (!device || !SpriteTools::State().sprite) return;
  // Made once and used again until ReleaseTarg drops it.
  if (!charTarg) charTarg.ptr = std::make_unique<RenderTarget2D>(device, TARG_W, TARG_H);
  RenderTarget2D* before = device->GetRenderTarget();
  // Capes and robes are meshes, projected onto the picture meanwhile.
  const Vector2 screen = CharCapeVertexBufferDraw::ScreenSize();
  // The size read from the cape drawing just before is given back to both meshes at the end, which
  // relies on capes and robes sharing one size outside this function.
  CharCapeVertexBufferDraw::SetProjection(Vector2(TARG_W, TARG_H));
  CharRobeVertexBufferDraw::SetProjection(Vector2(TARG_W, TARG_H));
  device->SetRenderTarget(charTarg.get());
  device->Clear(Color(0.1f, 0.1f, 0.1f, 1.0f));
  SpriteTools::BeginAlpha();
  DrawOrnaments(Rectangle(0, 0, TARG_W, TARG_H), 0.35f, 0.5f);
  // Four inner ornaments around the middle, their flourishes outward.
  const Vector2 mid(TARG_W / 2.0f, TARG_H / 2.0f);
  for (int k = 0; k < 4; ++k) {
    // k runs upper left, upper right, lower left, lower right. For k = 1 the corner is at (140 +
    // 32, 160 - 32) = (172, 128), flipped vertically but not horizontally, so the flourish runs
    // right and up.
    const bool left = k % 2 == 0, up = k < 2;
    DrawOrnament(mid + Vector2(left ? -32.0f : 32.0f, up ? -32.0f : 32.0f), 0.8f * 0.35f, 0.4f, left, up);
  }
  if (createChar && createChar->exists) {
    // Without a player the picture is drawn as for the main screen: no zoom and the helmet hidden.
    const int cur = p ? p->menuMgr.curLev : MM::LEVEL_CREATE_CHARACTER;
    // The helmet shows only while the class is being chosen.
    createChar->draw.specialCosmeticMode =
        cur == MM::LEVEL_SELECT_CLASS ? CharDraw::SPECIAL_COSMETIC_MODE_NONE : CharDraw::SPECIAL_COSMETIC_MODE_HIDE_HELM;
    // The head pickers zoom in on the face as they fade in.
    const float z = p && ZoomsOnHead(cur) ? Ease(p->menuMgr.Level(cur).alpha) : 0.0f;
    // With z 0 the figure stands at (150, 280) at scale 2.25 * 0.7 = 1.575, and with z 1 at (170,
    // 400) at 2.275. A picker at alpha 0.25 eases to z of about 0.15, giving roughly (153, 298) at
    // 1.68, so the zoom starts gently.
    createChar->draw.Draw(Vector2(150 + 20 * z, 280 + 120 * z), (2.25f + z) * PREVIEW_FIT, false);
  }
  // The batch ends while the picture is still the target, so that its sprites land there and not
  // on the target restored below.
  SpriteTools::End();
  CharCapeVertexBufferDraw::SetProjection(screen);
  CharRobeVertexBufferDraw::SetProjection(screen);
  device->SetRenderTarget(before);
}

// --- drawing ----------------------------------------------------------------------

void CreateCharacter::DrawOrnament(Vector2 corner, float scale, float alpha, bool mirrorX, bool mirrorY) {
  const Texture2D* tex = InterfaceRender::State().interfaceTex;
  if (!tex || !SpriteTools::State().sprite) return;
  int fx = SpriteEffects_None;
  if (mirrorX) fx |= FlipHorizontally;
  if (mirrorY) fx |= FlipVertically;
  // With a flip the cell's corner is at its far edge.
  const Vector2 origin(mirrorX ? static_cast<float>(kOrnamentCell.Width) : 0.0f,
                       mirrorY ? static_cast<float>(kOrnamentCell.Height) : 0.0f);
  // The origin is in unscaled pixels of the cell and is scaled along with it, so the ornament's
  // corner stays on `corner` at any scale.
  SpriteTools::State().sprite->Draw(tex, corner, &kOrnamentCell, Color(1.0f, 1.0f, 1.0f, alpha), 0, origin, scale,
                                    static_cast<SpriteEffects>(fx), 0);
}

Rectangle CreateCharacter::RectAt(Vector2 at, float w, float h) {
  // Position and size are rounded separately, halves away from zero: x 10.5 with width 20.4
  // becomes 11 and 20. Boxes of equal size keep it wherever they stand, unless their size itself
  // changes.
  return Rectangle(static_cast<int>(std::lround(at.X)), static_cast<int>(std::lround(at.Y)),
                   static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
}

std::u16string& CreateCharacter::LineText(std::string_view utf8) {
  static TextBuilder scratch;
  scratch = Text::FromUtf8(utf8);
  return scratch;
}

void CreateCharacter::DrawOrnaments(const Rectangle& rect, float scale, float alpha) {
  InterfaceRender::DrawCornerPieces(rect, scale, alpha);
}

void CreateCharacter::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!SpriteTools::State().sprite) return;
  // The panel's top left corner, which centres it in `dest`: for 1280 x 720 at scale 1 that is
  // (160, 110). The positions below are panel units, multiplied by the scale and added to it.
  const Vector2 o(dest.X + (dest.Width - PANEL_W * scale) / 2, dest.Y + (dest.Height - PANEL_H * scale) / 2);
  const Rectangle panel = RectAt(o, PANEL_W * scale, PANEL_H * scale);
  // 1. Ornaments and the panel.
  DrawOrnaments(panel, 0.7f * scale, alpha);
  InterfaceRender::DrawRect(panel, 0.8f * alpha, 0);
  // 2. The preview picture in its frame.
  const Rectangle pic = RectAt(o + Vector2(400, 83) * scale, 280 * scale, 324 * scale);
  // The frame's rim reaches outside the picture, which covers its fill.
  InterfaceRender::DrawRect(pic, 0.5f * alpha, 1);
  // Before the first Prepare there is no picture yet, and the frame stands empty.
  if (charTarg) SpriteTools::State().sprite->Draw(charTarg.get(), pic, Color(1.0f, 1.0f, 1.0f, alpha));
  // 3. Skills and items, while the challenge picker is not fully shown.
  const float challengeAlpha = p ? p->menuMgr.Level(MM::LEVEL_CHALLENGE_OPTIONS).alpha : 0.0f;
  // Skills and items fade out as the challenge picker fades in: at a picker alpha of 0.25 they
  // keep three quarters of the panel's alpha.
  const float itemAlpha = alpha * (1 - challengeAlpha);
  if (itemAlpha > 0) {
    if (const PortableClass* cls = ClassAt(startingClass); cls && InterfaceRender::State().interfaceTex) {
      for (size_t k = 0; k < cls->startingSkill.size(); ++k) {
        const int node = cls->startingSkill[k];
        // A skill of -1 is skipped. The position comes from k, so a second skill stays in the
        // second place even when the first is missing.
        if (!appearance::InTable(node, SkillTree::State().nodes.size())) continue;
        const int img = SkillTree::State().nodes[static_cast<size_t>(node)].img;
        if (img < 0) continue;
        const Rectangle cell = SkillTreeDraw::GetSkillRect(img);
        SpriteTools::State().sprite->Draw(
            InterfaceRender::State().interfaceTex, o + Vector2(719 + 62.0f * k, 114) * scale, &cell,
            Color(1.0f, 1.0f, 1.0f, itemAlpha), 0, Vector2(64, 64), 0.4f * scale, SpriteEffects_None, 0);
      }
    }
    DrawItemGrid(o, itemAlpha);
  }
  // 4. The choice rows.
  DrawRows(p, o, alpha, scale);
  // 5. The challenges box.
  DrawChallenges(p, o, alpha, scale);
  // 6. The venture-forth button.
  const Rectangle button = RectAt(o + Vector2(200 - 90, 455 - 19) * scale, 180 * scale, 38 * scale);
  // The highlight blends two frames: at 0 the plain one shows at half strength, and at 1 both are
  // at full strength. The choice rows and the challenges box use the same blend.
  const float vs = item[VENTURE_FORTH].sel;
  InterfaceRender::DrawRect(button, (0.5f + 0.5f * vs) * alpha, 1);
  if (vs > 0) InterfaceRender::DrawRect(button, vs * alpha, 0);
  Text::DrawText(Scratch(LocStrings::GetLocStr(kVentureForthStr)), o + Vector2(200, 455 - 15) * scale,
                 Color(1.0f, 1.0f, 1.0f, alpha * (0.6f + 0.4f * vs)), 0.55f * scale, Text::ALIGN_CENTER, 170 * scale);
  Hover(p, *this, MM::LEVEL_CREATE_CHARACTER, VENTURE_FORTH, button);
}

void CreateCharacter::DrawItemGrid(Vector2 o, float alpha) {
  const CharEquipment* eq = createChar ? &createChar->equipment : nullptr;
  // The twelve cells in order; null: empty.
  std::array<const LootDef*, 12> shown{};
  if (eq) {
    shown[0] = SlotDef(eq->helm);
    shown[1] = SlotDef(eq->armor);
    shown[2] = SlotDef(eq->gloves);
    shown[3] = SlotDef(eq->boots);
    const EquippedLoot& main1 = eq->loadout[0][CharEquipment::LOADOUT_WEAPON];
    const EquippedLoot& main2 = eq->loadout[1][CharEquipment::LOADOUT_WEAPON];
    shown[4] = SlotDef(main1);
    shown[5] = OffHandShown(*eq, 0);
    // The second main hand stays empty when both loadouts hold the same item. Index and category
    // are both compared, because rows of different categories can share an index.
    if (main2.catalogIdx != main1.catalogIdx || main2.category != main1.category) shown[6] = SlotDef(main2);
    shown[7] = OffHandShown(*eq, 1);
    // The grid has room for the first four consumables, so supplies placed in a later slot do not
    // appear here.
    for (size_t i = 0; i < 4; ++i) shown[8 + i] = SlotDef(eq->consumable[i]);
  }
  // A panel's frame reaches 10 px beyond its rectangle (its corners stand
  // 16 px outside the rectangle shrunk by 6): each frame is drawn within its
  // 64 px cell, so that cells 62 px apart do not lay frames over frames.
  constexpr float kReach = 10;
  for (size_t i = 0; i < shown.size(); ++i) {
    // Four cells to a row: i = 5 is column 1, row 1, at (688 + 62, 147 + 64) = (750, 211) from the
    // panel's corner.
    const Vector2 at = o + Vector2(688 + 62.0f * (i % 4), 147 + 64.0f * (i / 4));
    InterfaceRender::DrawRect(RectAt(at + Vector2(kReach, kReach), 64 - 2 * kReach, 64 - 2 * kReach),
                              (i < 8 ? 0.35f : 0.125f) * alpha, 1);
    if (shown[i]) InterfaceRender::DrawItem(at + Vector2(32, 32), shown[i]->img, 1.0f, alpha, 0.5f);
  }
}

const std::string& CreateCharacter::ChoiceText(int entry) const {
  switch (entry) {
    case NAME: return nameStr;
    case SEX:
      return NameIn(SkinCatalog::State().skinClasses, startingSkinClass, [](int id) { return id; });
    case HAIR:
      return NameIn(HairCatalog::State().hairType, startingHair, [](const auto& h) { return h.name; });
    case HAIR_COLOR:
      return NameIn(HairCatalog::State().hairColor, startingHairColor, [](const auto& h) { return h.name; });
    case BEARD:
      return NameIn(BeardCatalog::State().beardType, startingBeard, [](const auto& b) { return b.name; });
    case BEARD_COLOR:
      // Beards have no colour table of their own: the index refers to the hair colours.
      return NameIn(HairCatalog::State().hairColor, startingBeardColor, [](const auto& h) { return h.name; });
    case EYE_COLOR:
      return NameIn(EyeCatalog::State().eyeColor, startingEyes, [](const auto& e) { return e.name; });
    case SKIN:
      return NameIn(SkinCatalog::State().skin, startingSkin, [](const auto& k) { return k.skinName; });
    case CLASS:
      return NameIn(ClassCatalog::State().startingClass, startingClass, [](const auto& c) { return c.name; });
    case SUPPLIES:
      return NameIn(SuppliesCatalog::State().supplies, startingSupplies, [](const auto& k) { return k.name; });
    default:
      // The index -1 lies outside the table, so NameIn returns its lasting empty string, which
      // suits a function that returns a reference.
      return NameIn(SuppliesCatalog::State().supplies, -1, [](const auto& k) { return k.name; });
  }
}

void CreateCharacter::DrawRows(Player* p, Vector2 o, float alpha, float scale) {
  const int cur = p ? p->menuMgr.curLev : MM::LEVEL_CREATE_CHARACTER;
  // The strongest alpha among the pickers, so the rows keep fading smoothly while one picker gives
  // way to another.
  float m = 0;
  if (p)
    for (int lev : kPickerLevels) m = std::max(m, p->menuMgr.Level(lev).alpha);
  // The hover boxes are 38 high but 33 apart, so neighbours share 5 units. The lower row is
  // handled later and wins there.
  for (int i = 0; i <= SUPPLIES; ++i) {
    const float hl = item[static_cast<size_t>(i)].sel;
    // Under a full picker (m = 1) a plain row keeps 0.3 and the highlighted one 0.6, while under a
    // picker that hides the rows both reach 0.
    float a = HidesRows(cur) ? 1 - m : 1 - 0.7f * m + 0.3f * hl;
    if ((i == HAIR_COLOR && startingHair == HairCatalog::HAIR_BALD) ||
        (i == BEARD_COLOR && startingBeard == BeardCatalog::BEARD_NONE))
      a *= 0.5f;
    // Clamped before the panel's alpha is applied: a highlighted row with no picker open comes to
    // 1.3, which would otherwise make it fade later than the rest of the panel.
    a = std::clamp(a, 0.0f, 1.0f) * alpha;
    // For row 3, y is 199: the texts start at 185 and the choice box spans 182 to 218.
    const float y = 100 + LINE * i;
    Text::DrawText(Scratch(LocStrings::GetLocStr(kEntryStr[i])), o + Vector2(20, y - 14) * scale,
                   Color(1.0f, 1.0f, 1.0f, a), 0.5f * scale, Text::ALIGN_LEFT, 158 * scale);
    const Rectangle box = RectAt(o + Vector2(186, 83 + LINE * i) * scale, 200 * scale, 36 * scale);
    InterfaceRender::DrawRect(box, (0.5f + 0.5f * hl) * a, 1);
    if (hl > 0) InterfaceRender::DrawRect(box, hl * a, 0);
    Text::DrawText(Scratch(ChoiceText(i)), o + Vector2(286, y - 14) * scale, Color(1.0f, 1.0f, 1.0f, a), 0.5f * scale,
                   Text::ALIGN_CENTER, 184 * scale);
    // The label's box widened over the choice box.
    Hover(p, *this, MM::LEVEL_CREATE_CHARACTER, i, RectAt(o + Vector2(10, 82 + LINE * i) * scale, (176 + 186) * scale, 38 * scale));
  }
}

void CreateCharacter::DrawChallenges(Player* p, Vector2 o, float alpha, float scale) {
  const Vector2 at = o + Vector2(688, 350) * scale;
  const Rectangle box = RectAt(at, 252 * scale, 112 * scale);
  const float hl = item[CHALLENGES].sel;
  InterfaceRender::DrawRect(box, (0.5f + 0.5f * hl) * alpha, 1);
  if (hl > 0) InterfaceRender::DrawRect(box, hl * alpha, 0);
  // Hover checks for a null player itself. The rest of the function reads the player's challenges,
  // so it returns first without one.
  Hover(p, *this, MM::LEVEL_CREATE_CHARACTER, CHALLENGES, box);
  if (!p) return;
  const SelectChallenge& picker = p->menuMgr.LevelAs<SelectChallenge>(MM::LEVEL_CHALLENGE_OPTIONS);
  const auto& lines = picker.summary;
  bool any = false;
  // A category counts as active from activeChallenge 0 upwards. One active category is enough to
  // turn all the lines yellow instead of grey.
  for (const ChallengeCategory& c : p->challenge.category) any |= c.activeChallenge >= 0;
  const Color col = any ? Color(1.0f, 1.0f, 0.5f, alpha) : Color(0.5f, 0.5f, 0.5f, alpha);
  // The lines stand 30 px apart, centred on 54 px below the box's top.
  const float first = 54 - 15.0f * (static_cast<float>(lines.size()) - 1);
  const float mid = at.X + 126 * scale;
  // The title sits 30 above the first line. With no lines `first` is 69 and the title is drawn at
  // 27, with two it is at -3, and with three it would be at -18, well above the box, so it is left
  // out.
  if (lines.size() < 3) {
    const std::string& title = picker.title.empty() ? LocStrings::GetLocStr(kChallengeTitleStr) : picker.title;
    Text::DrawText(Scratch(title), Vector2(mid, at.Y + (first - 30 - 12) * scale), Color(1.0f, 1.0f, 1.0f, alpha),
                   0.5f * scale, Text::ALIGN_CENTER, 240 * scale);
  }
  static TextBuilder line;
  for (size_t k = 0; k < lines.size(); ++k) {
    line = lines[k];
    // Two lines give `first` 39, so they are centred on 39 and 69 and their texts start 12 higher,
    // at 27 and 57.
    Text::DrawText(line, Vector2(mid, at.Y + (first + 30.0f * k - 12) * scale), col, 0.45f * scale,
                   Text::ALIGN_CENTER, 240 * scale);
  }
}
