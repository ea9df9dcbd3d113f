/*
 * Runs the two boxes reached from an item in the inventory browser: one offering what can be done
 * with it, one confirming a drop. The options box asks the picker which actions the item allows
 * and either ends the dialog or moves on to the drop box. That box keeps a copy of the item for
 * drawing but works on the inventory slot by index, so Drop looks the slot up again before
 * changing it. Mouse clicks are queued as accept or cancel keys instead of being acted on while
 * drawing.
 */
#include "dialog/InvLevels.h"

#include <algorithm>

#include "audio/Sound.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/ShopLevels.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "services/ScrollManager.h"

namespace {

Color Grey(float g, float a) { return Color(g, g, g, a); }

// The Cancel key of this frame is not seen again by the inventory screen.
void Swallow(Player* p) {
  if (p) p->keyBCancel = false;
}

}  // namespace

// --- options ----------------------------------------------------------------------

void InvPickerOptions::Init(Player* p, int k, int idx) {
  // Must run before the box is shown: Select, drawing and the mouse all rely on the four entries
  // made here.
  kind = k;
  invIdx = idx;
  returnSpecial = -1;
  item.clear();
  const int texts[4] = {314, 84, 315, 99};
  // Entries are added in the order of the ITEM constants, so a position in the list is also the
  // action's number. Select switches on the position and depends on this.
  for (int i = 0; i < 4; ++i) item.emplace_back(i, LocStrings::GetLocString(texts[i]));
  const InvPicker::Options o = p ? InvPicker::GetOptions(kind, *p, idx) : InvPicker::Options{};
  item[ITEM_USE].inactive = !o.use;
  item[ITEM_EQUIP].inactive = !o.equip;
  item[ITEM_DROP].inactive = !o.drop;
  // The first available item is selected.
  selected = ITEM_CANCEL;
  for (int i = 0; i < ITEM_CANCEL; ++i)
    if (!item[size_t(i)].inactive) {
      selected = i;
      break;
    }
}

// An unavailable entry is ignored here, because hovering with the mouse can still select one.
void InvPickerOptions::Select(Player* p) {
  if (!p || selected < 0 || selected >= static_cast<int>(item.size()) || !item[size_t(selected)].Available()) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  InvPicker& picker = p->playerInv.invPicker;
  switch (selected) {
    case ITEM_USE: {
      Character* c = CharMgr::GetPlayerCharacter(p);
      const InvLoot* loot = p->playerInv.GetLoot(invIdx);
      const LootDef* d = loot ? loot->GetDef() : nullptr;
      if (c && d && kind == InvPicker::CATEGORY_USABLE_CONSUMABLES) {
        // The slot is recorded on the equipment before the use starts, so that the action knows
        // which stack was picked.
        c->equipment.usePickerConsumableInvIdx = invIdx;
        const int shrine = MapMgr::Shrines().GetIvrenholdIn(c);
        c->update.StartUseConsumableItem(*d, false, p, shrine);
      } else if (kind == InvPicker::CATEGORY_MAGIC && !CastIncantation(*p, invIdx)) {
        // Reached for a magic item that sits in no incantation slot. The dialog still ends below,
        // so the sound is the only sign of the refusal.
        Sound::PlayCancel();
      }
      m.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
      break;
    }
    case ITEM_EQUIP:
      picker.InitPickMode();
      m.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
      Swallow(p);
      break;
    case ITEM_DROP: {
      const InvLoot* loot = p->playerInv.GetLoot(invIdx);
      // The slot may be empty by now; the box then stays open.
      if (!loot) return;
      // The drop box is filled only once the change of level is accepted, so a refused change
      // leaves its old contents alone.
      if (m.DoLevelTrans(DialogMenuMgr::LEVEL_DROP_YOU_SURE))
        m.LevelAs<DropYouSure>(DialogMenuMgr::LEVEL_DROP_YOU_SURE).Init(p, loot->GetDef(), *loot, invIdx);
      break;
    }
    default:
      Cancel(p);
      break;
  }
}

bool InvPickerOptions::CastIncantation(Player& p, int invIdx) {
  Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!c || invIdx < 0) return false;
  CharEquipment& eq = c->equipment;
  for (int i = 0; i < CharEquipment::INCANTATION_TOTAL; ++i) {
    const EquippedLoot& slot = eq.incantation[size_t(i)];
    // A negative catalogue index marks an empty incantation slot, whose inventory index must not
    // be matched.
    if (slot.catalogIdx < 0 || slot.invIdx != invIdx) continue;
    // Slot and row are selected first because StartUseItem is given no item and goes by the
    // current selection.
    eq.selIncantation = i;
    eq.selectedUseRow = 1;
    c->update.StartUseItem();
    return true;
  }
  return false;
}

void InvPickerOptions::Cancel(Player* p) {
  if (!p) return;
  p->dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
  Swallow(p);
}

void InvPickerOptions::SelectedUpdate(Player* p, float) {
  if (!p) return;
  // A click outside the box is a Cancel.
  if (MouseMgr::IsClick(p->ID) && !MouseMgr::IsMouseInRect(p->ID, GetBoxRect(p->playerInv.selVector, p->draw.scale)))
    p->keyQueueCancel = true;
}

// At scale 1 a cell corner at (100, 200) gives a box at (142, 184), 116 wide and 170 high. Drawing
// and the click-outside test both use this, so they agree on the edges.
Rectangle InvPickerOptions::GetBoxRect(Vector2 selVector, float scale) {
  return Rectangle(static_cast<int>(selVector.X + 42 * scale), static_cast<int>(selVector.Y - 16 * scale),
                   static_cast<int>(BOX_WIDTH * scale), static_cast<int>(BOX_HEIGHT * scale));
}

void InvPickerOptions::SelectedDraw(float scale, float a, float, Player* p) {
  if (!p) return;
  const Rectangle box = GetBoxRect(p->playerInv.selVector, scale);
  InterfaceRender::DrawRect(box, a);
  const DialogMenuMgr& m = p->dialog.menuMgr;
  // The mouse counts only while this level is current, no transition runs and no other dialog is
  // up. Otherwise a box that is fading out would still take clicks.
  const bool mouseHere =
      &m.Level(m.curLev) == this && m.transMode == DialogMenuMgr::TRANS_NONE && !HUD::IsDialogActive(p->ID);
  static TextBuilder text;
  for (size_t i = 0; i < item.size(); ++i) {
    const DialogMenuItem& it = item[i];
    // At scale 1 the row centres lie 27, 65, 103 and 141 below the top. Rows are 34 high at a
    // pitch of 38, which leaves a gap of 4 where nothing is hovered.
    const float y = static_cast<float>(box.Y) + (27 + 38 * static_cast<float>(i)) * scale;
    const Rectangle row(box.X + static_cast<int>(6 * scale), static_cast<int>(y - 17 * scale),
                        box.Width - static_cast<int>(12 * scale), static_cast<int>(34 * scale));
    if (mouseHere && MouseMgr::IsMouseInRect(p->ID, row)) {
      selected = static_cast<int>(i);
      if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
    }
    if (it.sel > 0) InterfaceRender::DrawRect(row, a * it.sel * 0.6f, 1);
    Text::FromUtf8(it.DrawnText(), text);
    // An unavailable option stays legible, plainly dimmer than the rest.
    const float g = it.inactive ? 0.55f : 1.0f;
    // Wrapped labels grow downwards from the row's centre, 16 per line.
    float y2 = y;
    for (TextBuilder line : WordWrap::Wrap(text, 80 / 8)) {
      Text::DrawText(line, Vector2(static_cast<float>(box.Center().X), y2), Grey(g, a * (0.85f + 0.15f * it.sel)),
                     0.55f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
      y2 += 16 * scale;
    }
  }
}

// --- drop ---------------------------------------------------------------------------

void DropYouSure::Init(Player*, const LootDef* def, const InvLoot& loot, int slot) {
  lootDef = def;
  // A copy for drawing. The slot itself may change or empty while the box is up.
  invLoot = loot;
  dropInvIdx = slot;
  count = 1;
  returnSpecial = -1;
  horizontalButtons = true;
  hijackDraw = true;
  lines = WordWrap::Wrap(Text::FromUtf8(LocStrings::GetLocString(1073)), BuyYouSure::WORD_WRAP);
  item.clear();
  item.emplace_back(ITEM_YES, LocStrings::GetLocString(LocStrings::STR_YES));
  item.emplace_back(ITEM_NO, LocStrings::GetLocString(LocStrings::STR_NO));
  // No is preselected, so a hasty accept drops nothing.
  selected = ITEM_NO;
}

std::string DropYouSure::DropText(const std::string& id, int n) { return n > 1 ? id + "/" + std::to_string(n) : id; }

// Works on the live slot and changes it last: every failure returns before the count is touched.
bool DropYouSure::Drop(Player& p) {
  InvLoot* held = p.playerInv.GetLoot(dropInvIdx);
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!held || !c) return false;
  // The stack may have shrunk since the quantity was chosen: 5 chosen with 3 left drops 3. The
  // inner max keeps the upper bound at 1 or more, as clamp needs ordered bounds.
  const int n = std::clamp(count, 1, std::max(1, held->count));
  const int slot = PickupMgr::Drop({DropText(held->name, n)}, c->loc - Vector2(0, DROP_HEIGHT), "");
  if (slot < 0) return false;
  Pickup& pickup = PickupMgr::State().pickup[size_t(slot)];
  // The drop text carries just id and count, so the upgrade level is copied over separately. This
  // has to happen before the slot can be cleared below.
  for (InvLoot& l : pickup.loot) l.upgrade = held->upgrade;
  pickup.droppedByCharacter = true;
  held->count -= n;
  if (held->count <= 0) held->Clear();
  // Equipment and the browser list both refer to inventory slots, so they are brought up to date
  // after the slot has changed.
  p.playerInv.RefreshEquipped();
  p.playerInv.invPicker.RebuildKeepingPosition();
  return true;
}

void DropYouSure::Select(Player* p) {
  if (!p) return;
  if (selected != ITEM_YES) {
    Cancel(p);
    return;
  }
  if (!Drop(*p)) {
    // Nowhere to put it: the item stays.
    Sound::PlayCancel();
    Cancel(p);
    return;
  }
  p->dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
  Swallow(p);
}

void DropYouSure::Cancel(Player* p) {
  if (!p) return;
  // The options box is not initialised again; its entries still hold because nothing was dropped.
  p->dialog.menuMgr.DoLevelTrans(DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS);
  Swallow(p);
}

void DropYouSure::SelectedUpdate(Player* p, float) {
  if (!p || p->dialog.menuMgr.transMode != DialogMenuMgr::TRANS_NONE) return;
  const bool quantity = lootDef && (lootDef->category == LootCatalog::CATEGORY_CONSUMABLE ||
                                    lootDef->category == LootCatalog::CATEGORY_MATERIALS);
  const InvLoot* held = p->playerInv.GetLoot(dropInvIdx);
  // Read anew each frame, so the limit follows the stack.
  const int most = held ? held->count : 1;
  // Lowering flashes the minus arrow (0), raising the plus arrow (1).
  auto step = [&](int by) {
    const int next = count + by;
    // With 3 held the quantity moves between 1 and 3. For other categories both keys just give the
    // refusal sound and the quantity stays 1.
    if (quantity && next >= 1 && next <= most) {
      count = next;
      Sound::PlaySelect();
      p->draw.ClickQuantity(by < 0 ? 0 : 1);
    } else {
      Sound::PlayCancel();
    }
  };
  if (p->keyYToggle) step(-1);
  if (p->keyXInfo) step(1);
}

void DropYouSure::SelectedDraw(float scale, float a, float, Player* p) {
  if (!p) return;
  const Rectangle box = DrawQuestionBox(p, lines, scale, a);
  // The item row: picture and name.
  const float rowY = static_cast<float>(box.Y) + 110 * scale;
  InterfaceRender::DrawItem(Vector2(box.X + 60 * scale, rowY), &invLoot, a, 0.5f * scale, p,
                            CharMgr::GetPlayerCharacter(p), false, 0);
  Text::FromUtf8(invLoot.GetName(), nameText);
  Text::DrawText(nameText, Vector2(box.X + 100 * scale, rowY), Grey(1, a), 0.5f * scale, Text::ALIGN_LEFT, p,
                 Text::REPLACE_ICONS_MENU);
  // The same category test as in SelectedUpdate, so the selector is drawn exactly where the keys
  // change the quantity. Change both together.
  if (lootDef &&
      (lootDef->category == LootCatalog::CATEGORY_CONSUMABLE || lootDef->category == LootCatalog::CATEGORY_MATERIALS))
    DrawQuantitySelector(p, box.Center() + Vector2(-40, 9) * scale, count, scale, a, quantityTexts);
  DrawBoxItems(p, box, 222 * scale, scale, a);
}
