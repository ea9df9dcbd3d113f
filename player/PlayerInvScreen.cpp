// The inventory screen: opening and fading, the equipment page with its
// cursor, the category heading row and its mouse clicks, the three menu
// items that open the bestiary and the pause menu in the picker's frame, and
// the help strip.
#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "content/MonsterDef.h"
#include "dialog/DialogMenuMgr.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "menu/Bestiary.h"
#include "menu/MenuMgr.h"
#include "player/EquipSlots.h"
#include "player/Player.h"
#include "player/PlayerChallenges.h"
#include "player/PlayerInv.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"

namespace {

// The list kind each heading category opens (1..8).
constexpr int kCategoryKinds[PlayerInv::TOTAL_CATEGORIES] = {
    -1,
    InvPicker::CATEGORY_USABLE_CONSUMABLES,
    InvPicker::CATEGORY_MAGIC,
    InvPicker::CATEGORY_ALL_ARMOR,
    InvPicker::CATEGORY_LOADOUT_ITEMS,
    InvPicker::CATEGORY_ALL_RINGS,
    InvPicker::CATEGORY_KEYS,
    InvPicker::CATEGORY_BLACKSMITH,
    InvPicker::CATEGORY_RUNES,
    -1,
};
// The heading's icon of each category (1..8).
constexpr int kCategoryIcons[PlayerInv::TOTAL_CATEGORIES] = {-1, 7, 6, 1, 4, 16, 9, 10, 8, -1};

// Grid cells of the equipment page (times scale): the first column's left
// edge from the panel's, the first row's top below the heading, the cell
// pitch and the drawn frame.
constexpr float kGridLeft = 36;
// Offsets are in unscaled panel units. With these values the lowest row (3) centres at 36 + 12 +
// 62 * 4.5 = 327 and column 7 at 36 + 56 * 7.5 = 456, so the cells stay inside the 520 x 400 panel
// with room for the name line below them.
constexpr float kGridTop = 12;
constexpr float kCellX = 56;
constexpr float kCellY = 62;
constexpr float kCellFrame = 42;  // the panel's border reaches a few px beyond

// Moves v towards goal by at most step and stops exactly on it, so a fade can't overshoot however
// long the frame was. A value already at the goal stays there.
float Approach(float v, float goal, float step) {
  return v < goal ? std::min(goal, v + step) : std::max(goal, v - step);
}

// The casts drop the fraction, so a caller that needs the nearest pixel rounds first, as
// GetPanelRect does.
Rectangle Rect(float x, float y, float w, float h) {
  return Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

Color White(float a) { return Color(1.0f, 1.0f, 1.0f, a); }

// A character whose definition can't be found counts as not idle, which makes YAction refuse.
bool Idle(const Character& c) {
  const MonsterDef* kind = c.GetDef();
  return kind && kind->GetIdle(c.anim.animName);
}

// The type of the item a slot holds, -1 when empty or not of `category`.
int TypeIn(const EquippedLoot& e, int category) {
  // The result -1 covers an empty slot, an item of another category and a missing definition
  // alike. A caller that must tell these apart has to look at the slot itself, as PickerKindFor
  // does for the off hand.
  if (e.catalogIdx < 0 || e.category != category) return -1;
  const LootDef* d = e.GetDef();
  return d ? d->type : -1;
}

// Whether equipment-page item `item` is a loadout slot that can hold `def`.
bool LoadoutSlotTakes(const CharEquipment& eq, int item, const LootDef& def) {
  // The six loadout items are numbered row by row: k / 3 is the loadout and k % 3 the slot in it.
  // ITEM_LOADOUT_2_2 (8) gives k = 4, so loadout 1, slot 1. Items outside the six are refused
  // before the equipment is asked.
  const int k = item - PlayerInv::ITEM_LOADOUT_1_1;
  return k >= 0 && k < 6 && eq.CanEquipLootInLoadoutSlot(k / 3, k % 3, def);
}

// The placing modes of arrows and spells move among the off-hand and third
// slots of both loadouts that can hold the item: left and right to the
// nearest such slot that way, up and down to the other slot of the same
// loadout. Nowhere to go keeps `from`.
int StepSideSlot(const CharEquipment& eq, int from, const LootDef& def, int dir, bool otherRow) {
  using P = PlayerInv;
  // The order matters twice: neighbours are in left-to-right order for the sideways search, and
  // the two slots of one loadout sit at an even index and the odd one after it, so at ^ 1 swaps 0
  // with 1 and 2 with 3.
  static constexpr int kSide[4] = {P::ITEM_LOADOUT_1_2, P::ITEM_LOADOUT_1_3, P::ITEM_LOADOUT_2_2, P::ITEM_LOADOUT_2_3};
  int at = 0;
  while (at < 4 && kSide[at] != from) ++at;
  if (at == 4) return from;
  // An up or down press takes precedence: with otherRow set, dir is not looked at.
  if (otherRow) {
    const int other = kSide[at ^ 1];
    return LoadoutSlotTakes(eq, other, def) ? other : from;
  }
  // Slots that can't hold the item are skipped. From ITEM_LOADOUT_1_2 going right, the tries are
  // 1_3, 2_2 and 2_3 in turn. There is no wrapping, and dir 0 tries nothing.
  for (int i = at + dir; dir != 0 && i >= 0 && i < 4; i += dir)
    if (LoadoutSlotTakes(eq, kSide[i], def)) return kSide[i];
  return from;
}

// The list kind Accept opens on equipment-page item `item` (0..25), -1 none.
int PickerKindFor(const Player& p, const CharEquipment& eq, int item) {
  using P = PlayerInv;
  using IP = InvPicker;
  // The armour items are returned as their own list kind, so ids 0..3 have to agree with the
  // picker's kinds for helm, armour, gloves and boots. While an armour challenge is active no list
  // opens for them.
  if (item <= P::ITEM_BOOTS)
    return p.challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge < 0 ? item : -1;
  if (item >= P::ITEM_CONSUMABLE_1 && item <= P::ITEM_CONSUMABLE_6) return IP::CATEGORY_CONSUMABLE;
  if (item >= P::ITEM_RING_1 && item <= P::ITEM_RING_4) return IP::CATEGORY_RINGS;
  if (item >= P::ITEM_INCANTATION_1 && item <= P::ITEM_INCANTATION_6) return IP::CATEGORY_INCANTATIONS;
  const int k = item - P::ITEM_LOADOUT_1_1;
  if (k < 0 || k >= 6) return -1;
  const auto& lo = eq.loadout[size_t(k / 3)];
  if (k % 3 == 0) return IP::CATEGORY_WEAPON;
  const int offWeapon = TypeIn(lo[1], LootCatalog::CATEGORY_WEAPON);
  // A weapon in the off hand decides what the third slot takes, ahead of the main hand. The slot
  // is tested directly because offWeapon is also -1 for a weapon without a definition; that case
  // falls through to bolts.
  if (k % 3 == 2 && lo[1].catalogIdx >= 0 && lo[1].category == LootCatalog::CATEGORY_WEAPON) {
    if (offWeapon == LootDef::WEAP_TYPE_FLINTLOCK) return IP::CATEGORY_BULLETS;
    if (offWeapon == LootDef::WEAP_TYPE_WAND) return IP::CATEGORY_SPELLS;
    return IP::CATEGORY_BOLTS;
  }
  const int main = TypeIn(lo[0], LootCatalog::CATEGORY_WEAPON);
  // A bow or a staff in the main hand claims both remaining slots, so the off hand and the third
  // slot open the same list. This has to come before the shield and charm cases below.
  if (main == LootDef::WEAP_TYPE_BOW) return IP::CATEGORY_ARROWS;
  if (main == LootDef::WEAP_TYPE_STAFF) return IP::CATEGORY_SPELLS;
  if (k % 3 == 1) return main == LootDef::WEAP_TYPE_GUNBLADE ? IP::CATEGORY_SHIELD_OR_BULLETS : IP::CATEGORY_SHIELD;
  return IP::CATEGORY_CHARMS;
}

// The icon an empty equipment-page item shows, and each menu item's icon.
int ItemIcon(int item) {
  using P = PlayerInv;
  using I = InterfaceRender;
  // Needs the four armour icons to follow ICON_HELM in the order of the item ids.
  if (item <= P::ITEM_BOOTS) return I::ICON_HELM + item;
  if (item >= P::ITEM_LOADOUT_1_1 && item <= P::ITEM_LOADOUT_2_3) {
    const int k = (item - P::ITEM_LOADOUT_1_1) % 3;
    return k == 0 ? I::ICON_SWORD : k == 1 ? I::ICON_SHIELD : I::ICON_ARROW;
  }
  // The upper bounds alone are enough from here on because the armour and loadout ids have already
  // returned; the order of these tests must stay.
  if (item <= P::ITEM_CONSUMABLE_6) return I::ICON_CONSUMABLE;
  if (item <= P::ITEM_RING_4) return I::ICON_RING;
  if (item <= P::ITEM_INCANTATION_6) return I::ICON_MAGIC;
  if (item == P::ITEM_MENU_INVENTORY) return I::ICON_CONSUMABLE;
  if (item == P::ITEM_MENU_BESTIARY) return I::ICON_BESTIARY;
  return I::ICON_SETTINGS;
}

// The level-up box, the skill tree or its confirmation is up: the
// statistics panel shows with it, placed by it.
bool ShowsLevelPreview(const Player& p) {
  // The level is read first but counts only while both the dialog and its menu are active, since
  // curLev may keep a value after they close.
  const int lev = p.dialog.menuMgr.curLev;
  return p.dialog.active && p.dialog.menuMgr.active &&
         (lev == DialogMenuMgr::LEVEL_SKILL_TREE || lev == DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP ||
          lev == DialogMenuMgr::LEVEL_UP_YOU_SURE);
}

}  // namespace

// Maps an equipment-page item to the slot behind it. The menu items and ids out of range give
// null, so callers test the pointer before using it.
const EquippedLoot* EquipSlotOf(const CharEquipment& eq, int item) {
  using P = PlayerInv;
  if (item == P::ITEM_HELM) return &eq.helm;
  if (item == P::ITEM_ARMOR) return &eq.armor;
  if (item == P::ITEM_GLOVES) return &eq.gloves;
  if (item == P::ITEM_BOOTS) return &eq.boots;
  if (item >= P::ITEM_LOADOUT_1_1 && item <= P::ITEM_LOADOUT_2_3) {
    const int k = item - P::ITEM_LOADOUT_1_1;
    return &eq.loadout[size_t(k / 3)][size_t(k % 3)];
  }
  if (item >= P::ITEM_CONSUMABLE_1 && item <= P::ITEM_CONSUMABLE_6)
    return &eq.consumable[size_t(item - P::ITEM_CONSUMABLE_1)];
  if (item >= P::ITEM_RING_1 && item <= P::ITEM_RING_4) return &eq.ring[size_t(item - P::ITEM_RING_1)];
  if (item >= P::ITEM_INCANTATION_1 && item <= P::ITEM_INCANTATION_6)
    return &eq.incantation[size_t(item - P::ITEM_INCANTATION_1)];
  return nullptr;
}

EquippedLoot* EquipSlotOf(CharEquipment& eq, int item) {
  // Casting const away is valid here because eq itself came in as non-const; the mapping is kept
  // in one place that way.
  return const_cast<EquippedLoot*>(EquipSlotOf(static_cast<const CharEquipment&>(eq), item));
}

// --- layout -----------------------------------------------------------------------

Vector2 PlayerInv::GetItemGridPoint(int item) {
  auto at = [](int col, int row) { return Vector2(static_cast<float>(col), static_cast<float>(row)); };
  // The menu items form row -1, above the equipment. This is why the cursor's lowest row is -1 and
  // why DrawEquipPage shifts rows by 1.5 rather than 0.5.
  if (item >= ITEM_MENU_INVENTORY && item <= ITEM_MENU_SETTINGS) return at(item - ITEM_MENU_INVENTORY, -1);
  if (item >= ITEM_HELM && item <= ITEM_BOOTS) return at(item, 0);
  if (item >= ITEM_RING_1 && item <= ITEM_RING_4) return at(item - ITEM_RING_1 + 4, 0);
  if (item >= ITEM_LOADOUT_1_1 && item <= ITEM_LOADOUT_1_3) return at(item - ITEM_LOADOUT_1_1, 1);
  // The second loadout starts at column 4, in line with the rings above it, which leaves column 3
  // of this row empty. The cursor has to be able to cross that gap.
  if (item >= ITEM_LOADOUT_2_1 && item <= ITEM_LOADOUT_2_3) return at(item - ITEM_LOADOUT_2_1 + 4, 1);
  if (item >= ITEM_CONSUMABLE_1 && item <= ITEM_CONSUMABLE_6) return at(item - ITEM_CONSUMABLE_1, 2);
  if (item >= ITEM_INCANTATION_1 && item <= ITEM_INCANTATION_6) return at(item - ITEM_INCANTATION_1, 3);
  return at(0, 0);
}

// Every item is measured, so any point yields a valid id, even one outside the grid or in a gap.
int PlayerInv::GetNearestItem(Vector2 point) {
  int best = 0;
  float bestDist = INFINITY;
  for (int i = 0; i < TOTAL_ITEMS; ++i) {
    const Vector2 g = GetItemGridPoint(i);
    const float d = std::fabs(g.X - point.X) + std::fabs(g.Y - point.Y);
    if (d < bestDist) {  // strictly nearer: the lower id keeps a tie
      best = i;
      bestDist = d;
    }
  }
  return best;
}

int PlayerInv::GetCursorTarget(int from, int dx, int dy) {
  // The cursor starts on the selected item's point, so a step always leads
  // from what the player sees selected.
  Vector2 point = GetItemGridPoint(from) + Vector2(static_cast<float>(dx), static_cast<float>(dy)) * CURSOR_STEP;
  // The step of 1.25 carries the cursor over the gap: right from ITEM_LOADOUT_1_3 at (2, 1) gives
  // (3.25, 1), which is 0.75 from ITEM_LOADOUT_2_1 and 1.25 from the start. A step of 1 would end
  // at (3, 1), equally far from several items, and the tie would go to the boots. At an edge the
  // nearest item is often the starting one, so the selection stays put.
  point.X = std::clamp(point.X, 0.0f, CURSOR_MAX_COLUMN);
  point.Y = std::clamp(point.Y, CURSOR_MIN_ROW, CURSOR_MAX_ROW);
  return GetNearestItem(point);
}

Rectangle PlayerInv::GetPanelRect(float scale) {
  const Vector2 size = Vector2(PANEL_WIDTH, PANEL_HEIGHT) * scale;
  const Vector2 corner = (ScrollManager::State().screenSize - size) / 2;
  // Rounding comes before the integer cast so the panel doesn't lean to the upper left. A 1920 x
  // 1080 screen at scale 1 gives the corner (700, 340) and the size 520 x 400.
  return Rect(std::round(corner.X), std::round(corner.Y), std::round(size.X), std::round(size.Y));
}

Rectangle PlayerInv::GetHeadingIconRect(const Rectangle& rect, int category, float scale) {
  // 4.5 is the middle of categories 1..8, so the row is centred: category 1 lies 3.5 * 50 = 175
  // units left of the centre and category 8 the same distance right.
  const float x = rect.Center().X + (static_cast<float>(category) - 4.5f) * HEADING_SPACING * scale;
  // Four units less than the spacing leaves a gap between neighbouring boxes, so a click hits one
  // icon at most.
  const float w = (HEADING_SPACING - 4) * scale;
  return Rect(x - w / 2, static_cast<float>(rect.Y), w, static_cast<float>(rect.Height));
}

// --- update -----------------------------------------------------------------------

void PlayerInv::Update(float frameTime) {
  // The markers are brought up to date before the picker runs, so its lists see the current
  // equipment in the same frame.
  if (needsRefreshEquipped) UpdateEquipped();
  usePickerFrame = std::max(0.0f, usePickerFrame - frameTime);
  invPicker.p = owner;
  invPicker.Update(frameTime);
  if (!owner) return;
  // The statistics are updated before the open test because their panel also shows beside the
  // level-up box and the skill tree, when this screen is closed.
  owner->stats.Update(*owner, active || ShowsLevelPreview(*owner), frameTime);
  Character* c = CharMgr::GetPlayerCharacter(owner);
  if (!active) {
    alpha = std::max(0.0f, alpha - frameTime * FADE_SPEED);
    // While the talk box is up the picker is left as it is and the quick selection is off. Moving
    // this test below Close would shut a picker that the dialog may be using.
    if (owner->dialog.active) return;
    invPicker.Close();
    if (c) NavigateConsumables(*c);
    return;
  }
  // An open list dims the page behind it: with the picker fully shown the limit is 1 - 0.8 = 0.2.
  // The limit applies at once, while the way back up follows the fade speed.
  alpha = std::min(alpha + frameTime * FADE_SPEED, 1 - 0.8f * invPicker.alpha);
  const bool listOrNone = !invPicker.active || InvPicker::IsBrowser(invPicker.category);
  // The page's keys run with no list or with a browsing list. Any other open list, the owner's
  // talk box or a HUD dialog holds them off, so that one press doesn't act in two places.
  if (c && listOrNone && !owner->dialog.active && !HUD::IsDialogActive(owner->ID)) UpdateScreen(*c, frameTime);
  for (int k = 0; k < TOTAL_CATEGORIES; ++k)
    catAlpha[size_t(k)] = Approach(catAlpha[size_t(k)], k == selCategory ? 1.0f : 0.0f, frameTime * FADE_SPEED);
  for (int i = 0; i < TOTAL_ITEMS; ++i) {
    const bool lit = selCategory == CATEGORY_EQUIP && i == selItem;
    itemAlpha[size_t(i)] = Approach(itemAlpha[size_t(i)], lit ? 1.0f : 0.0f, frameTime * FADE_SPEED);
  }
}

void PlayerInv::UpdatePickMode(Character& c) {
  Player& p = *owner;
  // Leaving the placing mode changes no equipment. The key is cleared so nothing later in the
  // frame takes the same press as a second Cancel.
  if (p.keyBCancel) {
    pickMode = PICK_NONE;
    Sound::PlayCancel();
    p.keyBCancel = false;
    return;
  }
  const bool left = p.keyLeft, right = p.keyRight;
  if (left || right || p.keyUp || p.keyDown) Sound::PlaySelect();
  CharEquipment& eq = c.equipment;
  const InvLoot* loot = GetLoot(invPicker.pickModeInvIdx);
  // def is null when the chosen inventory slot is out of range or empty. The modes that depend on
  // the item then neither move nor place.
  const LootDef* def = loot ? loot->GetDef() : nullptr;
  // Moving within a row of slots.
  auto within = [&](int first, int last) {
    if (left) selItem = std::max(first, selItem - 1);
    if (right) selItem = std::min(last, selItem + 1);
  };
  switch (pickMode) {
    case PICK_WEAPON:
    case PICK_OFFHAND: {
      // The row position is fixed by the mode, so left and right only choose the loadout: slot 0
      // of either for a main weapon, slot 1 for the off hand.
      const int k = pickMode == PICK_WEAPON ? 0 : 1;
      if (left) selItem = ITEM_LOADOUT_1_1 + k;
      if (right) selItem = ITEM_LOADOUT_2_1 + k;
      break;
    }
    case PICK_LOADOUT_ITEM:
      if (def && (left || right)) {
        const int at = selItem - ITEM_LOADOUT_1_1;
        const auto next = right ? eq.GetNextAvailableLoadoutSlot(at / 3, at % 3, *def)
                                : eq.GetPreviousAvailableLoadoutSlot(at / 3, at % 3, *def);
        // A negative first means there is no further slot, and the selection stays. Otherwise the
        // pair is turned back into an item id: loadout 1, slot 2 gives 4 + 3 + 2 = 9,
        // ITEM_LOADOUT_2_3.
        if (next.first >= 0) selItem = ITEM_LOADOUT_1_1 + next.first * 3 + next.second;
      }
      break;
    case PICK_SHIELD:
      if (left) selItem = ITEM_LOADOUT_1_2;
      if (right) selItem = ITEM_LOADOUT_2_2;
      break;
    case PICK_CHARM:
      if (left) selItem = ITEM_LOADOUT_1_3;
      if (right) selItem = ITEM_LOADOUT_2_3;
      break;
    case PICK_ARROWS:
    case PICK_SPELLS:
      if (def) selItem = StepSideSlot(eq, selItem, *def, left ? -1 : right ? 1 : 0, p.keyUp || p.keyDown);
      break;
    case PICK_CONSUMABLE:
      within(ITEM_CONSUMABLE_1, ITEM_CONSUMABLE_6);
      break;
    case PICK_INCANTATION:
      within(ITEM_INCANTATION_1, ITEM_INCANTATION_6);
      break;
    case PICK_RING:
      within(ITEM_RING_1, ITEM_RING_4);
      break;
    default:
      break;
  }
  if (!p.keyAccept) return;
  // The off-hand and third slots take only what their loadout can hold
  // there (a shield beside a sword, arrows beside a bow, a spell beside a
  // staff or a wand, a charm beside a plain weapon).
  const bool sideMode =
      pickMode == PICK_SHIELD || pickMode == PICK_CHARM || pickMode == PICK_ARROWS || pickMode == PICK_SPELLS;
  // A refused slot keeps pickMode set, so the player can move on and try another slot.
  if (sideMode && !(def && LoadoutSlotTakes(eq, selItem, *def))) {
    Sound::PlayCancel();
    return;
  }
  if (pickMode == PICK_OFFHAND) {
    const int main = TypeIn(eq.loadout[size_t(selItem == ITEM_LOADOUT_2_2 ? 1 : 0)][0], LootCatalog::CATEGORY_WEAPON);
    // A bow or staff needs its off-hand slot for arrows or spells, so a weapon is refused there.
    if (main == LootDef::WEAP_TYPE_BOW || main == LootDef::WEAP_TYPE_STAFF) {
      Sound::PlayCancel();
      return;
    }
  }
  // The mode is remembered because pickMode is cleared before the placing. If PlaceItem then
  // fails, the placing mode is over all the same; only the sound and the skipped animation differ.
  const int mode = pickMode;
  pickMode = PICK_NONE;
  if (!invPicker.PlaceItem(invPicker.pickModeInvIdx)) {
    Sound::PlayCancel();
    return;
  }
  Sound::PlayAccept();
  const bool useSlot = mode == PICK_CONSUMABLE || mode == PICK_INCANTATION || mode == PICK_RING;
  // Only armour and loadout changes play the animation; consumables, incantations and rings are
  // swapped without it.
  if (!useSlot) c.anim.SetAnimation("land");
  eq.SetTwoHandeds();
}

void PlayerInv::YAction(Character& c) {
  Player& p = *owner;
  // The change ends in an animation, so it is refused while the character is doing something else.
  if (!Idle(c)) {
    Sound::PlayCancel();
    return;
  }
  CharEquipment& eq = c.equipment;
  EquippedLoot* slot = EquipSlotOf(eq, selItem);
  if (!slot) return;
  const bool loadoutItem = selItem >= ITEM_LOADOUT_1_1 && selItem <= ITEM_LOADOUT_2_3;
  const int k = selItem - ITEM_LOADOUT_1_1;
  // For items outside the loadouts this binds loadout 0 merely to have a valid reference; lo is
  // used only where loadoutItem holds.
  auto& lo = eq.loadout[size_t(loadoutItem ? k / 3 : 0)];
  if (loadoutItem && k % 3 == 1) {
    if (slot->catalogIdx >= 0) {
      // The lowest bit of loadoutIdx is the loadout in use. Only when its off hand is emptied does
      // the character's torch index have to go too.
      if ((eq.loadoutIdx & 1) == k / 3) c.update.offhandTorchCatalogIdx = -1;
      // An off-hand weapon brings its own ammunition or spell in the third slot, which has no use
      // without it. The category must be read before the slot is reset.
      if (slot->category == LootCatalog::CATEGORY_WEAPON) lo[2].Reset();
      slot->Reset();
    } else if (eq.HasSwordShieldLoadout(k / 3)) {
      // The one-handed grip: a small shield in the free hand.
      int at = -1;
      for (int i = 0; i < TOTAL_INVENTORY && at < 0; ++i) {
        const InvLoot& l = inventory[size_t(i)];
        const LootDef* d = l.GetDef();
        if (!l.Empty() && l.category == LootCatalog::CATEGORY_SHIELD && d && d->type == 4) at = i;
      }
      if (at < 0) {
        // With no such shield in the inventory one is created and added. Add may refuse it with
        // -1, in which case GetLoot below returns null and the action ends with the cancel sound.
        InvLoot shield;
        shield.InitFromName("shield_1h");
        if (!shield.Empty()) at = Add(shield, false, 1);
      }
      const InvLoot* l = GetLoot(at);
      if (!l) {
        Sound::PlayCancel();
        return;
      }
      *slot = {l->catalogIdx, l->category, at};
    } else {
      return;
    }
  } else {
    if (slot->catalogIdx < 0) return;
    // A staff keeps spells in both other slots, so they are emptied with it. The test reads the
    // slot and therefore has to come before its Reset.
    if (loadoutItem && k % 3 == 0 && TypeIn(*slot, LootCatalog::CATEGORY_WEAPON) == LootDef::WEAP_TYPE_STAFF) {
      lo[1].Reset();
      lo[2].Reset();
    }
    slot->Reset();
  }
  Sound::PlayAccept();
  // The markers are recomputed right away instead of through RefreshEquipped, which would wait for
  // the next update.
  UpdateEquipped();
  c.anim.SetAnimation("land");
  eq.SetTwoHandeds();
  (void)p;
}

void PlayerInv::UpdateScreen(Character& c, float frameTime) {
  Player& p = *owner;
  // Placing an item takes over all the keys: category changes, mouse clicks and the page's cursor
  // wait until it ends.
  if (pickMode != PICK_NONE) {
    UpdatePickMode(c);
    return;
  }
  if (selCategory == CATEGORY_SETTINGS) p.menuMgr.Update(frameTime);

  if (selCategory >= CATEGORY_CONSUMABLES && selCategory <= CATEGORY_RUNES && (p.keyCatLeft || p.keyCatRight)) {
    // The step wraps within the lists 1..8: right from 8 gives 9 and becomes 1, left from 1 gives
    // 0 and becomes 8. The equipment and menu pages are not part of this ring.
    int k = selCategory + (p.keyCatRight ? 1 : -1);
    if (k > CATEGORY_RUNES) k = CATEGORY_CONSUMABLES;
    if (k < CATEGORY_CONSUMABLES) k = CATEGORY_RUNES;
    Sound::PlaySelect();
    descScroll = 0;
    for (MenuLevel* level : p.menuMgr.menuLevel)
      if (level) level->alpha = 0;
    selCategory = k;
    InitCategory();
  }

  // Cancel counts only once the page or the picker is at least half shown. Both are tested because
  // an open list holds alpha down to 0.2, where the first test alone would never pass.
  if (p.keyBCancel && (alpha >= 0.5f || invPicker.alpha >= 0.5f)) {
    if (selCategory == CATEGORY_SETTINGS) {
      const int lev = p.menuMgr.curLev;
      // Only the pause menu and the bestiary lead back to the equipment page; on any other menu
      // level Cancel changes nothing here.
      if (lev == MenuMgr::LEVEL_PAUSE || lev == MenuMgr::LEVEL_BESTIARY) {
        Sound::PlayCancel();
        selCategory = CATEGORY_EQUIP;
        InitCategory();
      }
    } else if (invPicker.active && !p.dialog.active) {
      Sound::PlayCancel();
      selCategory = CATEGORY_EQUIP;
      InitCategory();
    } else {
      Sound::PlayCancel();
      active = false;
      PlayerMgr::CloseCoopPlayers(p.ID);
      // The screen is closed now, so the clicks and keys below must not act on it.
      return;
    }
  }

  // The heading's icons take mouse clicks on every page.
  if (MouseMgr::IsClick(p.ID)) {
    const Rectangle panel = GetPanelRect(p.draw.scale);
    // Built like the heading in Draw, so the click boxes lie on the icons as long as Draw is
    // called with the same scale.
    const Rectangle heading(panel.X, panel.Y, panel.Width, static_cast<int>(HEADING_HEIGHT * p.draw.scale));
    for (int k = CATEGORY_CONSUMABLES; k <= CATEGORY_RUNES; ++k) {
      if (!MouseMgr::IsMouseInRect(p.ID, GetHeadingIconRect(heading, k, p.draw.scale))) continue;
      // A click on the category already shown does not reopen its list.
      if (k != selCategory) {
        Sound::PlaySelect();
        descScroll = 0;
        selCategory = k;
        InitCategory();
      }
      break;
    }
  }
  if (selCategory != CATEGORY_EQUIP) return;

  auto move = [this](int dx, int dy) {
    selItem = GetCursorTarget(selItem, dx, dy);
    Sound::PlaySelect();
  };
  // The keys are handled one after the other, so two pressed in one frame make two steps, the
  // second starting from the item the first reached.
  if (p.keyLeft) move(-1, 0);
  if (p.keyRight) move(1, 0);
  if (p.keyUp) move(0, -1);
  if (p.keyDown) move(0, 1);

  if (p.keyYToggle && selItem < ITEM_MENU_INVENTORY) YAction(c);

  if (p.keyAccept) {
    if (selItem < ITEM_MENU_INVENTORY) {
      const int kind = PickerKindFor(p, c.equipment, selItem);
      if (kind >= 0) {
        Sound::PlayAccept();
        const EquippedLoot* slot = EquipSlotOf(c.equipment, selItem);
        // The list starts from the item now worn. Holds filters out a slot that still points at an
        // emptied inventory slot, which passes -1 like an empty one.
        invPicker.Activate(kind, slot && Holds(*slot) ? slot->invIdx : -1);
      }
    } else if (selItem == ITEM_MENU_INVENTORY) {
      Sound::PlayAccept();
      selCategory = CATEGORY_CONSUMABLES;
      InitCategory();
    } else if (selItem == ITEM_MENU_BESTIARY) {
      Sound::PlayAccept();
      p.menuMgr.LevelAs<Bestiary>(MenuMgr::LEVEL_BESTIARY).Init(&p);
      OpenMenuLevel(MenuMgr::LEVEL_BESTIARY);
    } else if (selItem == ITEM_MENU_SETTINGS) {
      Sound::PlayAccept();
      OpenMenuLevel(MenuMgr::LEVEL_PAUSE);
    }
  }
}

void PlayerInv::OpenMenuLevel(int level) {
  MenuMgr& menu = owner->menuMgr;
  // The category is set directly and not through InitCategory, which would reset the level to the
  // pause menu and close the picker that frames the menu here.
  selCategory = CATEGORY_SETTINGS;
  menu.curLev = level;
  menu.transMode = MenuMgr::TRANS_IN;
  menu.transFrame = 0;
  menu.Level(level).alpha = 0;
  invPicker.Activate(InvPicker::CATEGORY_MENU, -1);
}

void PlayerInv::InitCategory() {
  if (selCategory >= CATEGORY_CONSUMABLES && selCategory <= CATEGORY_RUNES) {
    invPicker.Activate(kCategoryKinds[selCategory], -1);
  } else if (selCategory == CATEGORY_SETTINGS && owner) {
    // In this route the picker is closed, so Draw shows the menu itself below the heading.
    // OpenMenuLevel instead leaves the drawing to the picker's frame.
    MenuMgr& menu = owner->menuMgr;
    menu.curLev = MenuMgr::LEVEL_PAUSE;
    menu.transMode = MenuMgr::TRANS_IN;
    menu.transFrame = 0.9f;
    invPicker.Close();
  } else {
    invPicker.Close();
  }
}

// --- drawing ----------------------------------------------------------------------

void PlayerInv::Draw(Player& p, float scale) {
  const float s = scale;
  const Rectangle panel = GetPanelRect(s);
  // The stat panel steps aside for the menu page; the level-up box and the
  // skill tree place their own.
  if (selCategory != CATEGORY_SETTINGS && !ShowsLevelPreview(p)) p.stats.Draw(p, panel, s);
  // The stat panel is drawn ahead of this test, since it can be needed while the screen itself is
  // invisible.
  if (alpha <= 0 && invPicker.alpha <= 0) return;
  invPicker.p = &p;
  InterfaceRender::DrawRect(panel, 0.7f * alpha, 4);
  const Rectangle heading(panel.X, panel.Y, panel.Width, static_cast<int>(HEADING_HEIGHT * s));
  // The stronger of the two fades keeps the heading bright while an open list dims the page.
  DrawCategoryHeading(heading, std::max(alpha, invPicker.alpha), s);
  if (selCategory == CATEGORY_EQUIP) DrawEquipPage(p, panel, s);
  const bool menuInFrame = invPicker.active && invPicker.category == InvPicker::CATEGORY_MENU;
  if (selCategory == CATEGORY_SETTINGS && !menuInFrame) {
    const Rectangle below(panel.X, heading.Bottom(), panel.Width, panel.Height - heading.Height);
    p.menuMgr.Draw(s, below);
  }
  DrawHelpStrip(p, panel, s);
  // The picker comes last so that its list lies over the dimmed page.
  invPicker.Draw(s, panel);
}

void PlayerInv::DrawCategoryHeading(const Rectangle& rect, float a, float scale) {
  if (a <= 0) return;
  const float y = rect.Y + rect.Height / 2.0f;
  for (int k = CATEGORY_CONSUMABLES; k <= CATEGORY_RUNES; ++k) {
    const Rectangle box = GetHeadingIconRect(rect, k, scale);
    const float lit = catAlpha[size_t(k)];
    if (lit > 0) InterfaceRender::DrawRect(box, a * lit, 1);
    // The highlight grows the icon from 0.5 to 0.6 of the scale and raises it from half to full
    // opacity, following the category's fade.
    InterfaceRender::DrawIcon(kCategoryIcons[k], Vector2(box.Center().X, y), (0.5f + 0.1f * lit) * scale,
                              a * (0.5f + 0.5f * lit));
  }
  if (!owner || InputMgr::IsMouseKeyboardActive(owner->ID)) return;
  // The shoulder buttons that step the categories.
  static TextBuilder lb, rb;
  lb.assign(InterfaceRender::CHAR_LB);
  rb.assign(InterfaceRender::CHAR_RB);
  // The glyphs sit one spacing beyond the outermost icons: 4.5 * 50 = 225 units from the centre
  // against 175.
  const float edge = 4.5f * HEADING_SPACING * scale;
  Text::DrawText(lb, Vector2(rect.Center().X - edge, y), White(a), 0.6f * scale, Text::ALIGN_CENTER, owner,
                 Text::REPLACE_ICONS_GAME_NOSHOW);
  Text::DrawText(rb, Vector2(rect.Center().X + edge, y), White(a), 0.6f * scale, Text::ALIGN_CENTER, owner,
                 Text::REPLACE_ICONS_GAME_NOSHOW);
}

void PlayerInv::DrawEquipPage(Player& p, const Rectangle& panel, float s) {
  if (alpha <= 0) return;
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  for (int i = 0; i < TOTAL_ITEMS; ++i) {
    const Vector2 g = GetItemGridPoint(i);
    // The point is the centre of the cell. Column 0, row -1 gives 36 + 56 * 0.5 = 64 across and 36
    // + 12 + 62 * 0.5 = 79 down, before scaling.
    const Vector2 at(panel.X + (kGridLeft + kCellX * (g.X + 0.5f)) * s,
                     panel.Y + (HEADING_HEIGHT + kGridTop + kCellY * (g.Y + 1.5f)) * s);
    const float lit = itemAlpha[size_t(i)];
    const float half = kCellFrame / 2 * s;
    InterfaceRender::DrawRect(Rect(at.X - half, at.Y - half, 2 * half, 2 * half), alpha * (0.3f + 0.7f * lit), 1);
    const EquippedLoot* slot = c ? EquipSlotOf(c->equipment, i) : nullptr;
    // Holds must come before the indexing below, since an empty slot has no valid inventory index.
    if (slot && Holds(*slot)) {
      const InvLoot& item = inventory[size_t(slot->invIdx)];
      InterfaceRender::DrawItem(at, &item, alpha, 0.5f * s, &p, c, false, item.count);
    } else {
      const bool menuItem = i >= ITEM_MENU_INVENTORY;
      InterfaceRender::DrawIcon(ItemIcon(i), at, 0.6f * s, alpha * (menuItem ? 0.6f + 0.4f * lit : 0.25f));
    }
  }
  // The selected item's name (or the menu item's) under the grid.
  static TextBuilder name;
  if (selItem >= ITEM_MENU_INVENTORY) {
    // Relies on the strings of the three menu items following STRING_INVENTORY in the order of
    // their ids.
    name = InvPicker::Content().strs[size_t(InvPicker::STRING_INVENTORY + selItem - ITEM_MENU_INVENTORY)];
  } else {
    const EquippedLoot* slot = c ? EquipSlotOf(c->equipment, selItem) : nullptr;
    if (slot && Holds(*slot)) Text::FromUtf8(inventory[size_t(slot->invIdx)].GetName(), name);
    else name.clear();
  }
  if (!name.empty())
    Text::DrawText(name, Vector2(panel.Center().X, panel.Bottom() - 26 * s), White(alpha), 0.5f * s,
                   Text::ALIGN_CENTER, &p, Text::REPLACE_ICONS_GAME);
}

void PlayerInv::DrawHelpStrip(Player& p, const Rectangle& panel, float s) {
  if (alpha <= 0) return;
  const Rectangle strip = Rect(static_cast<float>(panel.X), panel.Bottom() + InvPicker::STRIP_GAP * s,
                               static_cast<float>(panel.Width), HELP_HEIGHT * s);
  InterfaceRender::DrawRect(strip, 0.7f * alpha, 4);
  // The strip's background shows for all categories, the hints below only for the equipment page.
  if (selCategory != CATEGORY_EQUIP) return;
  const bool menuItem = selItem >= ITEM_MENU_INVENTORY;
  // Four is the most that can be needed: select, info, remove or toggle, and close. A menu item
  // uses three.
  int hints[4];
  int n = 0;
  hints[n++] = menuItem ? InvPicker::STRING_A_INVENTORY : InvPicker::STRING_SELECT;
  hints[n++] = InvPicker::STRING_INFO;
  if (!menuItem) {
    // Y on an empty off-hand slot of a sword-and-shield loadout toggles the
    // one-handed shield instead of removing.
    const Character* c = CharMgr::GetPlayerCharacter(&p);
    const bool offHand = selItem == ITEM_LOADOUT_1_2 || selItem == ITEM_LOADOUT_2_2;
    const int loadout = selItem == ITEM_LOADOUT_2_2 ? 1 : 0;
    const EquippedLoot* slot = c ? EquipSlotOf(c->equipment, selItem) : nullptr;
    const bool toggle = c && offHand && slot && !Holds(*slot) && c->equipment.HasSwordShieldLoadout(loadout);
    hints[n++] = toggle ? InvPicker::STRING_TOGGLE_1H_2H : InvPicker::STRING_REMOVE;
  }
  hints[n++] = InvPicker::STRING_CLOSE;

  // The hints follow one another, made smaller when they would not fit (the
  // keyboard's key names are longer than the pad's glyphs).
  float size = 0.5f * s;
  const float gap = 24 * s;
  // Used both for the total and for advancing x, so the fitting and the drawing work from the same
  // widths.
  auto width = [&](int idx, float sz) {
    return Text::GetStringSpace(InvPicker::Content().strs[size_t(idx)], sz, &p, Text::REPLACE_ICONS_GAME) * 0.8f;
  };
  float total = gap * static_cast<float>(n - 1);
  for (int i = 0; i < n; ++i) total += width(hints[i], size);
  const float room = strip.Width - 40 * s;
  // At scale 1 the room is 520 - 40 = 480. A total of 600 shrinks the size from 0.5 to 0.5 * 480 /
  // 600 = 0.4; hints that fit are never enlarged.
  if (total > room && total > 0) size *= room / total;
  const float y = strip.Y + strip.Height / 2.0f;
  float x = strip.X + 20 * s;
  for (int i = 0; i < n; ++i) {
    Text::DrawText(InvPicker::Content().strs[size_t(hints[i])], Vector2(x, y), White(alpha), size, Text::ALIGN_LEFT, &p,
                   Text::REPLACE_ICONS_GAME);
    // The gap shrinks with the text, since the total included it: at size 0.4 and scale 1 it is 24
    // * 0.4 / 0.5 = 19.2. With the full gap the last hint could run past the strip.
    x += width(hints[i], size) + gap * size / (0.5f * s);
  }
}
