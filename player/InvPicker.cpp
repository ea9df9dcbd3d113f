/*
 * Filters the player's inventory into a list of slot numbers, moves a cursor through it and turns
 * an accepted entry into an equipment change or an options dialog. Activate fills `items` through
 * CreateList and Lists; Update then fades and reads keys each frame, and Accept calls PlaceItem or
 * opens the options level. `items` holds inventory indices, so it has to be rebuilt when the
 * inventory changes. Two members share a name: the picker's selItem is a position in the list,
 * while PlayerInv::selItem is the equipment-page slot being picked. Init has to fill
 * Content().strs before the prompts are drawn.
 */
#include "player/InvPicker.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "audio/Sound.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "content/MonsterDef.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/InvLevels.h"
#include "dialog/ShopLevels.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "menu/MenuMgr.h"
#include "player/EquipSlots.h"
#include "player/Player.h"
#include "player/PlayerChallenges.h"

namespace {

bool OneOf(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The kinds whose prompt strip shows the description or information hint.
bool ShowsInfoPrompt(int kind) { return kind <= 5 || OneOf(kind, {13, 14, 17, 19, 20, 22, 23, 24}); }

// The casts cut fractions off toward zero, so 10.9 becomes 10; nothing is rounded.
Rectangle Rect(float x, float y, float w, float h) {
  return Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

using LC = LootCatalog;
using PI = PlayerInv;
using CE = CharEquipment;

// What an equipment slot holds, for the loadout rules.
struct Held {
  // While `empty` is true the other two fields stay -1 and mean nothing, so the rules test `empty`
  // first.
  bool empty = true;
  int category = -1, type = -1;
};
// A negative catalogIdx marks an empty slot. If the definition cannot be found the slot still
// counts as filled, but type stays -1, so a rule asking for a particular type fails on it.
Held HeldBy(const EquippedLoot& e) {
  Held h;
  if (e.catalogIdx < 0) return h;
  h.empty = false;
  h.category = e.category;
  if (const LootDef* d = e.GetDef()) h.type = d->type;
  return h;
}
bool EmptyOr(const Held& h, int category) { return h.empty || h.category == category; }

// Whether an item of this definition may stand in equipment-page slot
// `item` at all (the list that opened for the slot offers nothing else).
bool SlotTakes(int item, const LootDef& d) {
  // Armour types are numbered like the first equipment-page slots, so the type can be compared
  // with the slot number directly.
  if (item <= PI::ITEM_BOOTS) return d.category == LC::CATEGORY_ARMOR && d.type == item;
  if (item >= PI::ITEM_CONSUMABLE_1 && item <= PI::ITEM_CONSUMABLE_6) return d.category == LC::CATEGORY_CONSUMABLE;
  if (item >= PI::ITEM_RING_1 && item <= PI::ITEM_RING_4) return d.category == LC::CATEGORY_RING;
  if (item >= PI::ITEM_INCANTATION_1 && item <= PI::ITEM_INCANTATION_6) return d.category == LC::CATEGORY_MAGIC;
  // Has to come before the range test below: that range includes both main-hand slots and would
  // let shields, consumables, magic and rings into them.
  if (item == PI::ITEM_LOADOUT_1_1 || item == PI::ITEM_LOADOUT_2_1) return d.category == LC::CATEGORY_WEAPON;
  if (item >= PI::ITEM_LOADOUT_1_1 && item <= PI::ITEM_LOADOUT_2_3)
    return OneOf(d.category, {LC::CATEGORY_WEAPON, LC::CATEGORY_SHIELD, LC::CATEGORY_CONSUMABLE, LC::CATEGORY_MAGIC,
                              LC::CATEGORY_RING});
  return false;
}

// The slots of one group (consumables, rings, incantations) slot `item`
// belongs to; empty for the others.
std::vector<EquippedLoot*> GroupOf(CharEquipment& eq, int item) {
  // The pointers lead into `eq` itself, so resetting an entry changes the real equipment, and the
  // vector must not outlive `eq`.
  std::vector<EquippedLoot*> group;
  if (item >= PI::ITEM_CONSUMABLE_1 && item <= PI::ITEM_CONSUMABLE_6)
    for (EquippedLoot& e : eq.consumable) group.push_back(&e);
  if (item >= PI::ITEM_RING_1 && item <= PI::ITEM_RING_4)
    for (EquippedLoot& e : eq.ring) group.push_back(&e);
  if (item >= PI::ITEM_INCANTATION_1 && item <= PI::ITEM_INCANTATION_6)
    for (EquippedLoot& e : eq.incantation) group.push_back(&e);
  return group;
}

// False when the character has no definition, which makes Accept refuse the item.
bool IdlePose(const Character& c) {
  const MonsterDef* kind = c.GetDef();
  return kind && kind->GetIdle(c.anim.animName);
}

// The equipment-page item of loadout position (loadout, slot).
int LoadoutItem(std::pair<int, int> at) {
  // A negative first member means no position was found and is passed on as -1. Otherwise (0, 0)
  // gives ITEM_LOADOUT_1_1 and (1, 0) lies LOADOUT_ITEMS further on, at the second loadout's main
  // hand.
  return at.first < 0 ? -1 : PI::ITEM_LOADOUT_1_1 + at.first * CE::LOADOUT_ITEMS + at.second;
}

}  // namespace

// --- texts ------------------------------------------------------------------------

void InvPicker::Init() {
  // Text i goes to index i for the whole table first. The assignments below replace some of these
  // entries, so this loop has to stay ahead of them.
  for (int i = 0; i < TOTAL_STRS; ++i) Content().strs[size_t(i)] = Text::FromUtf8(LocStrings::GetLocStr(i));
  const char* const grades[] = {"S", "A", "B", "C", "D", "E", "-"};
  // Relies on STRING_SCL_S to STRING_SCL_N being seven consecutive indices in this order; "-"
  // lands on STRING_SCL_N, the grade for no scaling.
  for (int i = 0; i < 7; ++i) Content().strs[size_t(STRING_SCL_S + i)] = Text::FromUtf8(grades[i]);
  Content().strs[STRING_SLASH] = u"/";
  Content().strs[STRING_O_PAREN] = u"(";
  Content().strs[STRING_C_PAREN] = u")";
  const char16_t* const powers[] = {u"Soul", u"Rain", u"Nova", u"Soul", u"Wave",
                                    u"Bolt", u"Soul", u"Heal", u"Pillar", u"Coil"};
  // Same reliance on order: the ten words fill STRING_POWER_NAT_BUFF to STRING_POWER_MAGIC_COIL,
  // so "Soul" stands at offsets 0, 3 and 6, the three buffs.
  for (int i = 0; i < 10; ++i) Content().strs[size_t(STRING_POWER_NAT_BUFF + i)] = powers[i];
  Content().strs[STRING_1H] = u"1h";
  Content().strs[STRING_2H] = u"2h";
  // For this entry and the next the index and the language text's number differ (158 takes text
  // 316, 159 takes text 333), so the first loop's result is replaced.
  Content().strs[STRING_OWNED] = Text::FromUtf8(LocStrings::GetLocStr(316));
  Content().strs[STRING_NO_INCANTATIONS] = Text::FromUtf8(LocStrings::GetLocStr(333));
  // Prompts: a button glyph, a blank and the text.
  auto glyph = [](int idx, char16_t button, int text) {
    // Reads the language text again instead of adding to strs[idx], so running Init a second time
    // does not put a second glyph in front.
    Content().strs[size_t(idx)] = TextBuilder{button, u' '} + Text::FromUtf8(LocStrings::GetLocStr(text));
  };
  for (int i : {79, 84, 95, 98, 100, 101, 104, 141, 148, 156}) glyph(i, Text::CHAR_A, i);
  for (int i : {80, 147, 155, 157}) glyph(i, Text::CHAR_Y, i);
  for (int i : {81, 83}) glyph(i, Text::CHAR_X, i);
  for (int i : {82, 99}) glyph(i, Text::CHAR_B, i);
  glyph(143, Text::CHAR_L3, 143);
  for (int i : {145, 146}) glyph(i, Text::CHAR_RB, i);
  // Text 149 is used twice: index 149 (STRING_INVENTORY) keeps the plain word from the first loop,
  // and this index gets it with the button glyph.
  glyph(STRING_A_INVENTORY, Text::CHAR_A, 149);
}

// --- lists ------------------------------------------------------------------------

bool InvPicker::IsBrowser(int kind) { return OneOf(kind, {7, 8, 18, 21, 23, 24, 25, 27}); }

int InvPicker::GetEmptyString(int kind) {
  // Position in the table is the list kind: kind 0 gives 87, STRING_NO_HELMS, and kind 15 gives
  // 159, STRING_NO_INCANTATIONS. When TOTAL_KINDS grows, add an entry too, since a short
  // initializer is filled up with 0, which is STRING_SHIELD_REDUC.
  static constexpr int kEmpty[TOTAL_KINDS] = {87, 88, 89,  90, 85, 86,  93, 77, 78, 94, 91, 92, 93, 77,
                                              97, 159, 138, 103, 142, 139, 152, 93, 77, 85, 88, 94, 77, 92};
  return kind >= 0 && kind < TOTAL_KINDS ? kEmpty[kind] : STRING_NO_STOCK;
}

// A type number has meaning only together with its category: type 2 is a bolt among consumables
// but a rune among rings. Each case therefore tests both. Items without a definition are in no
// list, not even CATEGORY_ALL.
bool InvPicker::Lists(int kind, const InvLoot& loot) {
  const LootDef* d = loot.GetDef();
  if (!d) return false;
  const int cat = loot.category, type = d->type;
  using C = LootCatalog;
  const bool weapon = cat == C::CATEGORY_WEAPON, shield = cat == C::CATEGORY_SHIELD;
  const bool armor = cat == C::CATEGORY_ARMOR, ring = cat == C::CATEGORY_RING;
  const bool consumable = cat == C::CATEGORY_CONSUMABLE, magic = cat == C::CATEGORY_MAGIC;
  // A consumable used from a slot: no ammunition, no torch.
  const bool usable = consumable && !OneOf(type, {1, 2, 3}) && d->flags != 68;
  // Weapon types 9, 14 and 16 are the ones IsOffhandWeaponType names; they are listed with the
  // shields and left out of CATEGORY_WEAPON. Keep the two places in step.
  const bool offHand = (shield && type != 4) || (weapon && OneOf(type, {9, 14, 16}));
  switch (kind) {
    case CATEGORY_HELM:
    case CATEGORY_ARMOR:
    case CATEGORY_GLOVES:
    // Works because the kinds 0 to 3 carry the same numbers as the armour types.
    case CATEGORY_BOOTS: return armor && type == kind;
    case CATEGORY_WEAPON: return weapon && !OneOf(type, {9, 14, 15, 16});
    case CATEGORY_SHIELD: return offHand;
    case CATEGORY_CONSUMABLE:
    case CATEGORY_USABLE_CONSUMABLES: return usable;
    case CATEGORY_BLACKSMITH: return cat == C::CATEGORY_MATERIALS;
    case CATEGORY_KEYS: return cat == C::CATEGORY_KEYS;
    case CATEGORY_SPELLS: return magic && OneOf(type, {0, 2, 4});
    case CATEGORY_ARROWS: return consumable && type == 1;
    case CATEGORY_RINGS: return ring && type == 0;
    case CATEGORY_USABLE: return usable;  // the incantations follow in a second pass
    case CATEGORY_ALL: return true;
    case CATEGORY_INCANTATIONS: return magic && OneOf(type, {1, 3, 5});
    case CATEGORY_CHARMS: return ring && type == 1;
    case CATEGORY_RUNES: return ring && type == 2;
    case CATEGORY_BOLTS: return consumable && type == 2;
    case CATEGORY_BULLETS: return consumable && type == 3;
    case CATEGORY_SHIELD_OR_BULLETS: return offHand || (consumable && type == 3);
    case CATEGORY_LOADOUT_ITEMS: return (weapon && type != 15) || (shield && type != 4);
    case CATEGORY_ALL_ARMOR: return armor;
    case CATEGORY_MAGIC: return magic;
    case CATEGORY_ALL_RINGS: return ring && (type == 0 || type == 1);
    default: return false;  // offerings, transmutation and the menu list nothing of their own
  }
}

// Reads `category`, so that has to be set first. selItem is not reset here: without a match for
// `item` the old position stays as long as it is still inside the new list.
void InvPicker::CreateList(const InvLoot* item) {
  page = PAGE_STATS;
  items.clear();
  const PlayerInv* inv = p ? &p->playerInv : nullptr;
  auto consider = [&](int kind) {
    if (!inv) return;
    for (int i = 0; i < PlayerInv::TOTAL_INVENTORY; ++i) {
      const InvLoot& l = inv->inventory[size_t(i)];
      if (l.Empty() || !Lists(kind, l)) continue;
      items.push_back(i);
      // The match is by item, not by inventory slot, and later matches overwrite earlier ones: if
      // positions 2 and 5 hold the same item, 5 ends up selected even when the caller meant the
      // one at 2.
      if (item && l.category == item->category && l.catalogIdx == item->catalogIdx) selItem = GetItemCount() - 1;
    }
  };
  consider(category);
  // The second pass starts again at inventory slot 0, so in this kind the slot numbers in `items`
  // do not rise throughout: first the usable consumables, then the incantations.
  if (category == CATEGORY_USABLE) consider(CATEGORY_INCANTATIONS);
  // Sized with `items`, as the two are indexed alike; the highlights all start dark and Update
  // eases the selected one in.
  itemAlpha.assign(items.size(), 0.0f);
  scroll = 0;
  if (selItem >= GetItemCount()) selItem = 0;
}

void InvPicker::Activate(int kind, int invIdx) {
  const InvLoot* item = p ? p->playerInv.GetLoot(invIdx) : nullptr;
  Activate(kind, item);
}

// The order matters: CreateList reads `category`, AskForListedLooks reads the finished `items`,
// and the page is set last because CreateList leaves it on PAGE_STATS.
void InvPicker::Activate(int kind, const InvLoot* item) {
  if (!item) selItem = 0;
  category = kind;
  CreateList(item);
  AskForListedLooks();
  active = true;
  page = PAGE_INFO;
}

void InvPicker::AskForListedLooks() {
  Character* c = CharMgr::GetPlayerCharacter(p);
  const int item = p ? p->playerInv.selItem : -1;
  // Outside the equipment slots nothing is being picked that could change the hero's look.
  if (!c || item < PI::ITEM_HELM || item > PI::ITEM_LOADOUT_2_3) return;
  EquippedLoot* slot = EquipSlotOf(c->equipment, item);
  if (!slot) return;
  // True for the extra slot as well as the off hand: each loadout position other than the main
  // hand.
  const bool offHand =
      item >= PI::ITEM_LOADOUT_1_1 && (item - PI::ITEM_LOADOUT_1_1) % CE::LOADOUT_ITEMS != CE::LOADOUT_WEAPON;
  // Each listed item tried on in turn, then the slot as it was.
  const EquippedLoot kept = *slot;
  // The hero's real equipment is changed during this loop. Leave a turn with `continue`, not
  // `return`, or the slot would keep an item that was merely tried on.
  for (const int invIdx : items) {
    const InvLoot* loot = p->playerInv.GetLoot(invIdx);
    if (!loot) continue;
    *slot = EquippedLoot{loot->catalogIdx, loot->category, invIdx};
    // The same shift PlaceItem applies, so the look requested is the one the weapon will have once
    // it is placed.
    if (offHand && loot->category == LC::CATEGORY_WEAPON) slot->catalogIdx += CE::LOADOUT_OFFHAND_WEAP_IDX;
    c->draw.RequestSheets();
  }
  *slot = kept;
}

int InvPicker::GetSelectedInvIdx() const {
  if (!active || selItem < 0 || selItem >= GetItemCount()) return -1;
  return items[size_t(selItem)];
}

const InvLoot* InvPicker::GetSelectedLoot() const {
  const int idx = GetSelectedInvIdx();
  return idx >= 0 && p ? p->playerInv.GetLoot(idx) : nullptr;
}

// --- update -----------------------------------------------------------------------

void InvPicker::Update(float frameTime) {
  if (!active) {
    // At FADE_SPEED 10 a full fade takes 0.1 seconds. Draw goes on showing the picker until alpha
    // reaches 0, so it is still visible for a moment after Close.
    alpha = std::max(0.0f, alpha - frameTime * FADE_SPEED);
    return;
  }
  if (!p) return;
  // Runs ahead of the dialog test below, so the hosted menu keeps updating while a dialog is open.
  if (category == CATEGORY_MENU) p->menuMgr.Update(frameTime);
  alpha = std::min(1.0f, alpha + frameTime * FADE_SPEED);
  // An open dialog stops the list's keys, Cancel and the highlights, while the fade above goes on.
  if ((p->dialog.active && p->dialog.menuMgr.active) || HUD::IsDialogActive(p->ID)) return;
  if (!CharMgr::GetPlayerCharacter(p)) return;

  if (category != CATEGORY_MENU) UpdateList(frameTime);
  if (!active) return;  // placed: closed

  if (p->keyBCancel) {
    if (category == CATEGORY_MENU) {
      // The menu page closes from the pause menu and the bestiary's list;
      // deeper levels go back by their own Cancel (which plays the sound).
      const int lev = p->menuMgr.curLev;
      // curLev is read after menuMgr.Update has run for this frame, so it is the level the menu is
      // on now.
      if (lev == MenuMgr::LEVEL_PAUSE || lev == MenuMgr::LEVEL_BESTIARY) {
        Close();
        p->playerInv.selCategory = PlayerInv::CATEGORY_EQUIP;
        // Taken: the inventory screen does not close with the same press.
        p->keyBCancel = false;
      }
    } else if (!IsBrowser(category)) {
      Sound::PlayCancel();
      Close();
      p->keyBCancel = false;
    }
  }
  for (size_t i = 0; i < itemAlpha.size(); ++i) {
    const float goal = static_cast<int>(i) == selItem ? 1.0f : 0.0f;
    float& a = itemAlpha[i];
    // min and max stop the step at the goal: from 0.95 a frame of 0.016 s would add 0.16, and the
    // result is held at 1 instead of swinging past it.
    a = a < goal ? std::min(goal, a + frameTime * FADE_SPEED) : std::max(goal, a - frameTime * FADE_SPEED);
  }
}

void InvPicker::UpdateList(float frameTime) {
  float& desc = p->playerInv.descScroll;
  // Moves 100 px per second at full deflection: Y at -1 for half a second adds 50. Only the lower
  // end is held here; DrawLootDesc limits the upper end, as that depends on the wrapped text.
  desc = std::max(0.0f, desc - p->keyRAnalog.Y * frameTime * 100);
  auto move = [this](int by) {
    Sound::PlaySelect();
    // A move past either end stops at the end: with 10 items, down from position 8 aims at 12 and
    // lands on 9. The inner max keeps the upper bound at 0 for an empty list, since std::clamp
    // needs low <= high.
    selItem = std::clamp(selItem + by, 0, std::max(0, GetItemCount() - 1));
  };
  if (p->keyUp) move(-COLUMNS);
  if (p->keyDown) move(COLUMNS);
  if (p->keyLeft) move(-1);
  if (p->keyRight) move(1);
  // The selected row eases into view as in the offering grid.
  shoplist::EaseScroll(scroll, selItem, GetItemCount(), VIEW_HEIGHT, true, frameTime);

  if (p->keyXInfo) {
    // This is the equipment slot being picked, not the list position. From ITEM_CONSUMABLE_1 to
    // ITEM_INCANTATION_6 a picker does not switch pages; browsers do so whatever the slot is.
    const int picking = p->playerInv.selItem;
    if (page == PAGE_LIST) {
      page = PAGE_STATS;
      Sound::PlayAccept();
    } else if (IsBrowser(category) || picking < PI::ITEM_CONSUMABLE_1 || picking > PI::ITEM_INCANTATION_6) {
      Sound::PlaySelect();
      page = page == PAGE_STATS ? PAGE_INFO : PAGE_STATS;
    }
  }
  // Kept last because Accept may close the picker; Update checks `active` right after this method
  // returns.
  if (p->keyAccept) Accept();
}

// Refuses with the cancel sound when the list is empty or the hero is not in an idle animation, so
// equipment is not changed in the middle of another action.
void InvPicker::Accept() {
  Character* c = CharMgr::GetPlayerCharacter(p);
  if (items.empty() || !c || !IdlePose(*c)) {
    Sound::PlayCancel();
    return;
  }
  Sound::PlayAccept();
  const int invIdx = GetSelectedInvIdx();
  if (IsBrowser(category)) {
    // The picker stays active beneath the options level, which receives the inventory slot and not
    // the list position.
    p->dialog.Activate(DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS, -1);
    p->dialog.menuMgr.LevelAs<InvPickerOptions>(DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS).Init(p, category, invIdx);
    return;
  }
  const int picking = p->playerInv.selItem;
  // Choosing the consumable that already stands in this slot changes nothing, and the list stays
  // open.
  if (category == CATEGORY_CONSUMABLE && picking >= PI::ITEM_CONSUMABLE_1 && picking <= PI::ITEM_CONSUMABLE_6 &&
      c->equipment.consumable[size_t(picking - PI::ITEM_CONSUMABLE_1)].invIdx == invIdx)
    return;  // already there
  if (!PlaceItem(invIdx)) {
    Sound::PlayCancel();
    return;
  }
  // Consumables are placed without the animation; the other slots play it.
  if (picking < PI::ITEM_CONSUMABLE_1 || picking > PI::ITEM_CONSUMABLE_6) c->anim.SetAnimation("land");
  Close();
  // Taken: the equipment page does not open the list again with it.
  p->keyAccept = false;
  c->equipment.SetTwoHandeds();
}

// Uses PlayerInv::selItem as the target. The tests run from player to definition to slot, and the
// first write to the equipment comes after all of them.
bool InvPicker::PlaceItem(int invIdx) {
  Character* c = CharMgr::GetPlayerCharacter(p);
  const InvLoot* loot = p ? p->playerInv.GetLoot(invIdx) : nullptr;
  const LootDef* def = loot ? loot->GetDef() : nullptr;
  const int item = p ? p->playerInv.selItem : -1;
  CharEquipment* eq = c ? &c->equipment : nullptr;
  EquippedLoot* slot = eq ? EquipSlotOf(*eq, item) : nullptr;
  // Checked before anything changes.
  if (!slot || !def || !SlotTakes(item, *def)) return false;

  const EquippedLoot set{loot->catalogIdx, loot->category, invIdx};
  if (item >= PI::ITEM_LOADOUT_1_1 && item <= PI::ITEM_LOADOUT_2_3) {
    // Splits the slot number into loadout and place: k = LOADOUT_ITEMS + 1 gives loadout 1, place
    // 1, the second loadout's off hand. It reverses LoadoutItem.
    const int k = item - PI::ITEM_LOADOUT_1_1;
    ProcessLoadoutChange(*eq, k / CE::LOADOUT_ITEMS, k % CE::LOADOUT_ITEMS, *def);
    *slot = set;
    // A weapon outside the main hand's slot is marked as held in the off
    // hand.
    if (k % CE::LOADOUT_ITEMS != CE::LOADOUT_WEAPON && def->category == LC::CATEGORY_WEAPON)
      slot->catalogIdx += CE::LOADOUT_OFFHAND_WEAP_IDX;
  } else {
    // Moves an item within its group instead of doubling it: a ring worn in slot 1 and placed in
    // slot 3 leaves slot 1 empty. For armour the group is empty and the loop does nothing.
    for (EquippedLoot* other : GroupOf(*eq, item))
      if (other != slot && other->invIdx == invIdx) other->Reset();
    *slot = set;
  }
  // Comes after both branches, once the target slot and the slots cleared for it have their final
  // contents.
  p->playerInv.UpdateEquipped();
  return true;
}

void InvPicker::ProcessLoadoutChange(CharEquipment& eq, int loadout, int slot, const LootDef& item) {
  // The mask keeps the index at 0 or 1, the two loadouts.
  auto& lo = eq.loadout[size_t(loadout & 1)];
  EquippedLoot& off = lo[CE::LOADOUT_SHIELD];
  EquippedLoot& extra = lo[CE::LOADOUT_CHARM];
  // Copies taken before anything is cleared, so the rules below judge the loadout as it was.
  const Held o = HeldBy(off), x = HeldBy(extra);
  if (slot == CE::LOADOUT_WEAPON) {
    bool ok;
    // A bow accepts arrows (type 1) or nothing in the off hand and any consumable in the extra
    // slot. Bolts in the off hand have the right category but type 2, so both places are cleared.
    if (item.type == LootDef::WEAP_TYPE_BOW) {
      ok = EmptyOr(o, LC::CATEGORY_CONSUMABLE) && EmptyOr(x, LC::CATEGORY_CONSUMABLE) && (o.empty || o.type == 1);
    } else if (item.type == LootDef::WEAP_TYPE_STAFF) {
      ok = EmptyOr(o, LC::CATEGORY_MAGIC) && EmptyOr(x, LC::CATEGORY_MAGIC);
    } else {
      // The two places are judged as a pair: weapon with consumable, shield with ring, or weapon
      // with magic, where an empty place suits any pair. A shield beside a consumable matches none
      // of the three, so both are cleared, though each could stay in another pairing.
      ok = (EmptyOr(o, LC::CATEGORY_WEAPON) && EmptyOr(x, LC::CATEGORY_CONSUMABLE)) ||
           (EmptyOr(o, LC::CATEGORY_SHIELD) && EmptyOr(x, LC::CATEGORY_RING)) ||
           (EmptyOr(o, LC::CATEGORY_WEAPON) && EmptyOr(x, LC::CATEGORY_MAGIC));
    }
    if (!ok) {
      off.Reset();
      extra.Reset();
    }
  } else if (slot == CE::LOADOUT_SHIELD) {
    bool ok = true;
    if (item.category == LC::CATEGORY_SHIELD) {
      ok = EmptyOr(x, LC::CATEGORY_RING);
    } else if (item.category == LC::CATEGORY_WEAPON && item.type == LootDef::WEAP_TYPE_WAND) {
      ok = EmptyOr(x, LC::CATEGORY_MAGIC);
    } else if (item.category == LC::CATEGORY_WEAPON) {
      ok = EmptyOr(x, LC::CATEGORY_CONSUMABLE);
      // The extra slot has to hold ammunition of the weapon's own kind, bolts (2) for a crossbow
      // and bullets (3) for a flintlock; an empty one is fine.
      if (!x.empty && item.type == LootDef::WEAP_TYPE_CROSSBOW) ok = ok && x.type == 2;
      if (!x.empty && item.type == LootDef::WEAP_TYPE_FLINTLOCK) ok = ok && x.type == 3;
    }
    if (!ok) extra.Reset();
  }
}

// --- options and placing mode -------------------------------------------------------

InvPicker::Options InvPicker::GetOptions(int kind, const Player& p, int invIdx) {
  // All options start off, so an inventory slot without a definition offers nothing but cancel.
  Options o;
  const InvLoot* loot = p.playerInv.GetLoot(invIdx);
  const LootDef* d = loot ? loot->GetDef() : nullptr;
  if (!d) return o;
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  const bool equipped = c && c->equipment.IsEquippedLoot(invIdx);
  const bool free = !equipped && loot->ivrenholdConsumableCreed <= 0;
  const bool loadoutSlot = c && c->equipment.GetAvailableLoadoutSlot(*d).first >= 0;
  switch (kind) {
    case CATEGORY_USABLE_CONSUMABLES:
      o.equip = true;
      // Items with these flags can be equipped but neither dropped nor used, since the break skips
      // both lines below.
      if (d->flags >= 1 && d->flags <= 9) break;
      o.drop = free;
      if (!(d->flags >= 59 && d->flags <= 64) && !OneOf(d->flags, {69, 78, 89, 94, 95})) o.use = loot->count > 0;
      break;
    case CATEGORY_ALL_ARMOR:
      // An armour challenge in progress (activeChallenge at 0 or above) blocks equipping, while
      // dropping unworn pieces stays possible.
      o.equip = p.challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge < 0;
      o.drop = !equipped;
      break;
    case CATEGORY_ALL_RINGS:
      o.equip = d->type == 0 || loadoutSlot;
      o.drop = !equipped;
      break;
    case CATEGORY_LOADOUT_ITEMS:
      // Main-hand weapons can always be equipped because InitPickMode falls back to the current
      // loadout's weapon slot; off-hand weapons and shields need a free place.
      o.equip = (d->category == LC::CATEGORY_WEAPON && !IsOffhandWeaponType(d->type)) || loadoutSlot;
      o.drop = !equipped;
      break;
    case CATEGORY_MAGIC:
      // Types 1, 3 and 5 are the incantations, which can be used and equipped; other magic can
      // only be equipped, and only with a loadout place for it. Magic is never offered for
      // dropping.
      o.use = o.equip = OneOf(d->type, {1, 3, 5});
      if (!o.equip) o.equip = loadoutSlot;
      break;
    case CATEGORY_BLACKSMITH:
      // Type 7 can be dropped whatever its flags; other materials only when their flags are
      // outside 10 to 14 and 23 to 27.
      o.drop = d->type == 7 || !(OneOf(d->flags, {10, 11, 12, 13, 14}) || (d->flags >= 23 && d->flags <= 27));
      break;
    default:
      break;  // keys and runes: nothing but cancel
  }
  return o;
}

bool InvPicker::InitPickMode() {
  PlayerInv& inv = p->playerInv;
  const Character* c = CharMgr::GetPlayerCharacter(p);
  // Has to be read before Close below, because GetSelectedInvIdx answers -1 once the picker is
  // inactive.
  const int invIdx = GetSelectedInvIdx();
  const InvLoot* loot = inv.GetLoot(invIdx);
  const LootDef* d = loot ? loot->GetDef() : nullptr;
  if (!d || !c) return false;
  int mode = PI::PICK_NONE, item = -1;
  // -1 when no loadout place suits the item. Magic and charms then keep PICK_NONE and the method
  // answers false.
  const int freeLoadout = LoadoutItem(c->equipment.GetAvailableLoadoutSlot(*d));
  switch (category) {
    case CATEGORY_LOADOUT_ITEMS:
      mode = PI::PICK_LOADOUT_ITEM;
      // A main-hand weapon with no off-hand place goes to the current
      // loadout's weapon slot.
      item = freeLoadout >= 0 ? freeLoadout : PI::ITEM_LOADOUT_1_1 + (c->equipment.loadoutIdx & 1) * CE::LOADOUT_ITEMS;
      break;
    case CATEGORY_USABLE_CONSUMABLES:
      if (d->type == 0) mode = PI::PICK_CONSUMABLE, item = PI::ITEM_CONSUMABLE_1;
      if (d->type == 1) mode = PI::PICK_ARROWS, item = PI::ITEM_LOADOUT_1_2;
      break;
    case CATEGORY_MAGIC:
      if (OneOf(d->type, {1, 3, 5}))
        mode = PI::PICK_INCANTATION, item = PI::ITEM_INCANTATION_1;
      else if (freeLoadout >= 0)
        mode = PI::PICK_LOADOUT_ITEM, item = freeLoadout;
      break;
    case CATEGORY_ALL_RINGS:
      if (d->type == 0)
        mode = PI::PICK_RING, item = PI::ITEM_RING_1;
      else if (freeLoadout >= 0)
        mode = PI::PICK_LOADOUT_ITEM, item = freeLoadout;
      break;
    case CATEGORY_ALL_ARMOR: {
      static constexpr int kModes[4] = {PI::PICK_HELM, PI::PICK_ARMOR, PI::PICK_GLOVES, PI::PICK_BOOTS};
      // The armour type serves both as index into kModes and as the equipment-page slot, as the
      // two share their numbering.
      if (d->type >= 0 && d->type < 4) mode = kModes[d->type], item = d->type;
      break;
    }
    default:
      break;
  }
  page = PAGE_INFO;
  // Up to here only the page has changed, so on false the picker is still open with its selection.
  if (mode == PI::PICK_NONE) return false;
  Close();
  pickModeInvIdx = invIdx;
  inv.selCategory = PI::CATEGORY_EQUIP;
  inv.pickMode = mode;
  inv.selItem = item;
  return true;
}

void InvPicker::RebuildKeepingPosition() {
  // Saved because CreateList puts a position past the end back to 0. With five items and the last
  // one dropped, 4 would become 0; clamping the saved value gives 3, the new last item.
  const int keep = selItem;
  CreateList(nullptr);
  selItem = std::clamp(keep, 0, std::max(0, GetItemCount() - 1));
}

// --- drawing ----------------------------------------------------------------------

Rectangle InvPicker::GetFrameRect(float scale, Rectangle rect) const {
  // At scale 1 the frame stands 20 px further right at full alpha and slides back left as it fades
  // out.
  rect.X += static_cast<int>(alpha * 20 * scale);
  if (IsBrowser(category) || category == CATEGORY_MENU) {
    const int top = static_cast<int>(HEADING_HEIGHT * scale);
    rect.Y += top;
    // Takes off what the top moved down, so the bottom edge stays where it was.
    rect.Height -= top;
  }
  if (category == CATEGORY_MENU && p && p->menuMgr.curLev == MenuMgr::LEVEL_CONTROLS) {
    const int grow = static_cast<int>(50 * scale);
    // Grows by the same amount at both ends: at scale 1 the top rises 50 px and the height gains
    // 100.
    rect.Y -= grow;
    rect.Height += 2 * grow;
  }
  return rect;
}

void InvPicker::Draw(float scale, Rectangle rect) {
  if (alpha <= 0 || !p) return;
  const Rectangle frame = GetFrameRect(scale, rect);
  const float s = scale;
  // The heading above the frame is the inventory screen's.
  if (category == CATEGORY_MENU) {
    InterfaceRender::DrawRect(frame, 0.7f * alpha, 4);
    p->menuMgr.Draw(s, frame);
  } else {
    DrawPickerList(s, frame);
    // Gets `rect` and not `frame`, because DrawInfo calls GetFrameRect itself; passing the frame
    // would apply the shift and the heading twice.
    DrawInfo(s, rect);
  }

  // The prompt strip, once fully shown.
  const Rectangle strip = Rect(static_cast<float>(frame.X), frame.Bottom() + STRIP_GAP * s,
                               static_cast<float>(frame.Width), STRIP_HEIGHT * s);
  InterfaceRender::DrawRect(strip, 0.7f * alpha, 4);
  if (!active || alpha < 1) return;
  // Room for the three prompts added below: select or equip, information, close. `add` does not
  // check the bound, so a fourth prompt needs larger arrays.
  std::array<int, 3> idx{};
  std::array<float, 3> x{}, w{};
  size_t count = 0;
  auto add = [&](int i, float at) {
    idx[count] = i;
    x[count] = at;
    // Widths at text size 1 (in design units).
    w[count] = Text::GetStringSpace(Content().strs[size_t(i)], s, p, Text::REPLACE_ICONS_GAME) / s;
    ++count;
  };
  if (category != CATEGORY_MENU)
    add(STRING_EQUIP, 20);
  else if (p->menuMgr.curLev != MenuMgr::LEVEL_BESTIARY_BEAST)
    add(STRING_SELECT, 20);
  if (ShowsInfoPrompt(category)) add(page == PAGE_STATS ? STRING_DESCRIPTION : STRING_INFO, 190);
  // Close takes the first place when it stands alone, as on the bestiary's single-beast level.
  add(STRING_CLOSE, count > 0 ? 360.0f : 20.0f);
  const float size =
      PlacePrompts(std::span(x.data(), count), std::span(w.data(), count), static_cast<float>(strip.Width) / s, 0.5f);
  const Color white(1.0f, 1.0f, 1.0f, 1.0f);
  const float y = strip.Y + strip.Height / 2.0f;
  for (size_t i = 0; i < count; ++i)
    Text::DrawText(Content().strs[size_t(idx[i])], Vector2(strip.X + x[i] * s, y), white, size * s, Text::ALIGN_LEFT, p,
                   Text::REPLACE_ICONS_GAME);
}

float InvPicker::PlacePrompts(std::span<float> x, std::span<const float> w, float width, float size) {
  // The strip holds at most a few prompts; more are left where they are.
  std::array<float, 4> wanted{};
  // Handles at most four prompts and never reads past the shorter of the two spans.
  const size_t n = std::min(x.size(), std::min(w.size(), wanted.size()));
  // layOut overwrites x on each trial, so the wished places are kept apart and each trial starts
  // from them.
  std::copy_n(x.begin(), n, wanted.begin());
  auto layOut = [&](float sz) {
    float end = 0;
    for (size_t i = 0; i < n; ++i) {
      // With wishes 20, 190, 360 and widths 400, 200, 150 at size 0.5: the first ends at 220, the
      // second moves to 244 and ends at 344, the third moves to 368 and ends at 443. In a strip
      // 500 wide the room is 488, so the size stays 0.5.
      x[i] = i > 0 ? std::max(wanted[i], end + PROMPT_GAP) : wanted[i];
      end = x[i] + w[i] * sz;
    }
    return end;
  };
  const float room = width - PROMPT_MARGIN;
  if (layOut(size) <= room) return size;
  // Smaller: the largest size (down to a quarter) at which the last ends
  // within the strip.
  float lo = size / 4, hi = size;
  // Each round halves the range; after twelve it is 1/4096 of its first width. `lo` moves up only
  // to sizes that fit, so if even a quarter is too wide it stays there and the last prompt runs
  // over.
  for (int round = 0; round < 12; ++round) {
    const float mid = (lo + hi) / 2;
    (layOut(mid) <= room ? lo : hi) = mid;
  }
  size = lo;
  // Needed because the last trial may have used a size that was too large; this sets x to match
  // the size returned.
  layOut(size);
  return size;
}

void InvPicker::DrawInfo(float scale, Rectangle rect) {
  if (alpha <= 0 || !p || category == CATEGORY_MENU || page == PAGE_LIST || items.empty()) return;
  Rectangle frame = GetFrameRect(scale, rect);
  // Insets the panel by 8 px at top and bottom (at scale 1), hence 16 off the height.
  if (IsBrowser(category)) {
    frame.Y += static_cast<int>(8 * scale);
    frame.Height -= static_cast<int>(16 * scale);
  }
  ListSource src;
  // Points at the picker's own list for the length of this call; the entry shown is looked up by
  // selItem, a position in that list.
  src.invItems = &items;
  src.kind = category;
  DrawItemInfo(frame, selItem, alpha, p, src, page, scale);
}
