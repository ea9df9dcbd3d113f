/*
 * Keeps a player's items in a fixed array of slots and answers for stacking, room, runes, pearls
 * and keys. A slot's index is its identity: the character's equipment refers to items by index, so
 * items stay where they are and removal clears a slot in place. Add is the main way in; it merges
 * into a stack or fills the first empty slot, then clears stale equipment references and refreshes
 * the runes. The owner's rune array and the equipped marks are derived from the slots and the
 * equipment, and are rebuilt rather than adjusted.
 */
#include "player/PlayerInv.h"

#include <algorithm>
#include <memory>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Saturate.h"
#include "character/CharEquipment.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "online/Achievements.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"


// Out of range and empty both give null, so an index remembered from earlier can be passed without
// checking it first.
InvLoot* PlayerInv::GetLoot(int idx) {
  if (idx < 0 || idx >= TOTAL_INVENTORY) return nullptr;
  InvLoot& l = inventory[static_cast<size_t>(idx)];
  return l.Empty() ? nullptr : &l;
}

const InvLoot* PlayerInv::GetLoot(int idx) const {
  if (idx < 0 || idx >= TOTAL_INVENTORY) return nullptr;
  const InvLoot& l = inventory[static_cast<size_t>(idx)];
  return l.Empty() ? nullptr : &l;
}


namespace {

// Only `a` is tested for being empty, so the inventory slot goes first and the item looked for
// second. The shrine mark is compared as yes or no, not by its value.
bool SameItem(const InvLoot& a, const InvLoot& b) {
  // Items a shrine issued stack apart: its refill takes them back.
  return !a.Empty() && a.category == b.category && a.catalogIdx == b.catalogIdx &&
         (a.ivrenholdConsumableCreed > 0) == (b.ivrenholdConsumableCreed > 0);
}

bool Stacks(int category) {
  return category == LootCatalog::CATEGORY_CONSUMABLE || category == LootCatalog::CATEGORY_MATERIALS;
}

// Reads the type as a consumable's type, so callers check the category before asking.
bool IsAmmo(const LootDef& d) {
  return d.type == Consumables::TYPE_ARROW || d.type == Consumables::TYPE_BOLT ||
         d.type == Consumables::TYPE_FLINT_SHOT;
}

// Keys, runes, creed idols, the co-op bell, the one-handed hack shield and
// the pearls never count against the room.
bool CountsAgainstRoom(const InvLoot& loot, const LootDef& d) {
  // The category comes first because `type` and `flags` are compared with a different set of
  // constants in each case.
  switch (loot.category) {
    case LootCatalog::CATEGORY_KEYS:
      return false;
    case LootCatalog::CATEGORY_RING:
      return d.type != Rings::TYPE_RUNE;
    case LootCatalog::CATEGORY_CONSUMABLE:
      return !((d.flags >= Consumables::FLAGS_ICON_IRON && d.flags <= Consumables::FLAGS_ICON_BONES) ||
               d.flags == Consumables::FLAGS_COOP_BELL);
    case LootCatalog::CATEGORY_SHIELD:
      return d.type != LootDef::SHIELD_TYPE_1H_HACK;
    case LootCatalog::CATEGORY_MATERIALS:
      return d.flags != Materials::FLAGS_BLACK_PEARL && d.flags != Materials::FLAGS_GRAY_PEARL;
    default:
      return true;
  }
}

// Every equipment slot of the character, for clearing stale references.
template <typename Eq, typename F>
void ForEachSlot(Eq& eq, F&& f) {
  f(eq.helm);
  f(eq.armor);
  f(eq.boots);
  f(eq.gloves);
  for (auto& r : eq.ring) f(r);
  for (auto& r : eq.consumable) f(r);
  for (auto& r : eq.incantation) f(r);
  for (auto& l : eq.loadout)
    for (auto& r : l) f(r);
}

}  // namespace

bool PlayerInv::HasInvItem(std::string_view id) const {
  for (const InvLoot& l : inventory)
    if (!l.Empty() && l.name == id) return true;
  return false;
}

// Looks for a weapon, shield or armor of the same kind already held; other categories give -1
// without a search.
int PlayerInv::Match(const InvLoot& loot) const {
  if (loot.category != LootCatalog::CATEGORY_WEAPON && loot.category != LootCatalog::CATEGORY_SHIELD &&
      loot.category != LootCatalog::CATEGORY_ARMOR)
    return -1;
  for (int i = 0; i < TOTAL_INVENTORY; ++i)
    if (SameItem(inventory[static_cast<size_t>(i)], loot)) return i;
  return -1;
}

// Judges stack size alone: the held amount plus `count` for an item that stacks, otherwise just
// `count`. Whether a slot is free is decided in Add, which in turn does not apply these stack
// limits.
bool PlayerInv::HasRoom(const InvLoot& loot, int count) const {
  const LootDef* d = loot.GetDef();
  const int limit =
      d && loot.category == LootCatalog::CATEGORY_CONSUMABLE && IsAmmo(*d) ? AMMO_STACK_LIMIT : STACK_LIMIT;
  if (Stacks(loot.category))
    for (const InvLoot& l : inventory)
      if (SameItem(l, loot)) return Saturate::Add(l.count, count) <= limit;
  return count <= limit;
}

// Starts with the slot after the current one and wraps round. When no slot holds anything, the
// full round ends on the selection it began with.
void PlayerInv::SelectNextConsumable(CharEquipment& eq) const {
  for (int i = 0; i < CharEquipment::CONSUMABLE_TOTAL; ++i) {
    eq.selConsumable = (eq.selConsumable + 1) % CharEquipment::CONSUMABLE_TOTAL;
    if (Holds(eq.consumable[static_cast<size_t>(eq.selConsumable)])) return;
  }
}

// Checks that the referred slot is filled, not that it still contains the same item. That is why
// Add resets every reference to a slot before reusing it.
bool PlayerInv::Holds(const EquippedLoot& e) const { return e.catalogIdx >= 0 && GetLoot(e.invIdx) != nullptr; }

// Starts from all false, so a rune that left the inventory disappears, and so do runes the partner
// was lent; UpdateRunes lends them again. The flags value is used as the array index, hence the
// range check.
void PlayerInv::UpdateOwnRunes() {
  if (!owner) return;
  bool* runes = owner->runes;
  std::fill(runes, runes + Player::TOTAL_RUNES, false);
  for (const InvLoot& l : inventory) {
    if (l.Empty() || l.category != LootCatalog::CATEGORY_RING) continue;
    const LootDef* d = l.GetDef();
    if (d && d->type == Rings::TYPE_RUNE && d->flags >= 0 && d->flags < Player::TOTAL_RUNES) runes[d->flags] = true;
  }
}

int PlayerInv::UpdateRunes(const InvLoot* newItem) {
  if (!owner) return -1;
  UpdateOwnRunes();
  const bool* runes = owner->runes;
  // Runes are shared in co-op: the partner takes the main player's.
  const int coop = GameState::Program().coopPlayerIdx;
  const int main = GameState::Program().mainPlayerIdx;
  auto slot = [](int i) { return i >= 0 && i < PlayerMgr::MAX_PLAYERS ? PlayerMgr::State().player[i] : nullptr; };
  Player* mainP = slot(main);
  Player* coopP = coop >= 0 ? slot(coop) : nullptr;
  // Sharing goes one way, from the main player to the partner. It comes before the count below,
  // and `runes` points at the owner's own array, so a partner's count includes the lent runes.
  if (coopP && mainP && mainP != coopP) {
    for (int r = 0; r < Player::TOTAL_RUNES; ++r)
      if (mainP->runes[r]) coopP->runes[r] = true;
  }
  const LootDef* nd = newItem ? newItem->GetDef() : nullptr;
  if (nd && newItem->category == LootCatalog::CATEGORY_RING && nd->type == Rings::TYPE_RUNE) {
    int held = 0;
    for (int r = 0; r < Player::TOTAL_RUNES; ++r) held += runes[r] ? 1 : 0;
    // Awards fall on exact counts: holding one rune gives 25, holding five gives 26, and any other
    // count gives -1.
    const int award = held == 1 ? 25 : (held == 5 ? 26 : -1);
    if (award > 0) Achievements::AwardAchievement(award, owner);
    return award;
  }
  return -1;
}

// Returns the index of the slot that took the item, or -1 when the item is unknown or no slot may
// be used.
int PlayerInv::Add(const InvLoot& loot, bool autoSelect, int count) {
  // An id the catalogue does not know cannot take a slot: the slot would
  // look empty while the caller holds its index.
  const LootDef* d = loot.GetDef();
  if (!d) return -1;
  // Stacks are tried before the room check, so a full inventory still accepts more of something it
  // holds. This path returns early: the equipment and runes are unaffected by a larger stack.
  if (Stacks(loot.category)) {
    for (int i = 0; i < TOTAL_INVENTORY; ++i) {
      InvLoot& l = inventory[static_cast<size_t>(i)];
      if (SameItem(l, loot)) {
        l.count = Saturate::AddAmount(l.count, count, Player::MAX_TALLY);
        return i;
      }
    }
  }
  // Exempt items skip this limit and may take any empty slot of the array.
  if (CountsAgainstRoom(loot, *d)) {
    int used = 0;
    for (const InvLoot& l : inventory) used += l.Empty() ? 0 : 1;
    if (used >= COUNTED_LIMIT) return -1;
  }
  for (int i = 0; i < TOTAL_INVENTORY; ++i) {
    InvLoot& slot = inventory[static_cast<size_t>(i)];
    if (!slot.Empty()) continue;
    slot = loot;
    slot.count = Saturate::Clamp(count, 0, Player::MAX_TALLY);
    Character* c = owner ? CharMgr::GetPlayerCharacter(owner) : nullptr;
    if (c) {
      CharEquipment& eq = c->equipment;
      // A slot still pointing here referred to an item that is gone.
      ForEachSlot(eq, [i](EquippedLoot& e) {
        if (e.invIdx == i) e.Reset();
      });
      if (autoSelect && loot.category == LootCatalog::CATEGORY_CONSUMABLE && !IsAmmo(*d) &&
          d->flags != Consumables::FLAGS_TORCH_CONSUMABLE) {
        // An item of this kind already in a consumable slot is not equipped a second time.
        // Otherwise the first slot holding nothing takes it.
        bool held = false;
        for (const EquippedLoot& e : eq.consumable)
          held = held || (Holds(e) && e.catalogIdx == loot.catalogIdx);
        if (!held) {
          for (EquippedLoot& e : eq.consumable) {
            if (Holds(e)) continue;
            e.category = loot.category;
            e.catalogIdx = loot.catalogIdx;
            e.invIdx = i;
            break;
          }
          // The selection moves only if it rests on a slot that holds nothing, so picking
          // something up does not change what the player has ready.
          if (!Holds(eq.consumable[static_cast<size_t>(eq.selConsumable)])) SelectNextConsumable(eq);
        }
      }
    }
    // Must follow the filling of the slot: the rebuild then finds the new rune, and a first rune
    // is counted as one.
    UpdateRunes(&slot);
    return i;
  }
  return -1;
}

// Takes one from the stack and returns true only when that cleared the slot. False therefore
// covers a bad index, a stack with some left and a shrine item kept at zero.
bool PlayerInv::RemoveConsumable(int idx, Character* c, bool removeIvrenholdItems) {
  InvLoot* l = GetLoot(idx);
  if (!l) return false;
  l->count--;
  if (l->count > 0) return false;
  // A used-up shrine item keeps its slot and its place in the equipment, ready for the shrine's
  // refill. Using it again at 0 goes to -1 and is set back to 0 here.
  if (l->ivrenholdConsumableCreed > 0 && !removeIvrenholdItems) {
    l->count = 0;
    return false;
  }
  l->Clear();
  if (c) {
    for (EquippedLoot& e : c->equipment.consumable) {
      if (e.invIdx == idx) {
        e.Reset();
        break;
      }
    }
  }
  return true;
}

// Takes one unit from the first matching stack; false means there was none and nothing changed.
bool PlayerInv::UseMaterialDef(int category, int catalogIdx) {
  for (InvLoot& l : inventory) {
    if (l.Empty() || l.category != category || l.catalogIdx != catalogIdx) continue;
    if (--l.count <= 0) l.Clear();
    return true;
  }
  return false;
}

int PlayerInv::GetMaterialDefCount(int category, int catalogIdx) const {
  for (const InvLoot& l : inventory)
    if (!l.Empty() && l.category == category && l.catalogIdx == catalogIdx) return l.count;
  return 0;
}

namespace {

bool IsPearl(const InvLoot& l, int flags) {
  if (l.Empty() || l.category != LootCatalog::CATEGORY_MATERIALS) return false;
  const LootDef* d = l.GetDef();
  // Dice are ruled out by type, so a die whose flags equal a pearl's is not counted as one.
  return d && d->flags == flags && d->type != Materials::TYPE_DICE;
}

int PearlCount(const PlayerInv& inv, int flags) {
  int n = 0;
  for (const InvLoot& l : inv.inventory)
    if (IsPearl(l, flags)) n += l.count;
  return n;
}

// The whole amount comes out of a single stack or nothing is taken. With one stack of 3, asking
// for 2 leaves 1, while asking for 4 returns false and leaves 3.
bool UsePearls(PlayerInv& inv, int flags, int count) {
  for (InvLoot& l : inv.inventory) {
    if (!IsPearl(l, flags) || l.count < count) continue;
    l.count -= count;
    if (l.count <= 0) l.Clear();
    return true;
  }
  return false;
}

}  // namespace

int PlayerInv::GetBlackPearlCount() const { return PearlCount(*this, Materials::FLAGS_BLACK_PEARL); }
int PlayerInv::GetGrayPearlCount() const { return PearlCount(*this, Materials::FLAGS_GRAY_PEARL); }
bool PlayerInv::UseBlackPearl(int count) { return UsePearls(*this, Materials::FLAGS_BLACK_PEARL, count); }
bool PlayerInv::UseGrayPearl(int count) { return UsePearls(*this, Materials::FLAGS_GRAY_PEARL, count); }

bool PlayerInv::HasKey(std::string_view id) const {
  for (const InvLoot& l : inventory)
    if (!l.Empty() && l.category == LootCatalog::CATEGORY_KEYS && l.name == id) return true;
  return false;
}

// An empty string means either that the key is not held or that its definition was not found.
std::string PlayerInv::GetKeyName(std::string_view id) const {
  for (const InvLoot& l : inventory) {
    if (l.Empty() || l.category != LootCatalog::CATEGORY_KEYS || l.name != id) continue;
    const LootDef* d = l.GetDef();
    return d ? d->titleStr : std::string();
  }
  return {};
}

void PlayerInv::RemoveKeys() {
  for (InvLoot& l : inventory)
    if (!l.Empty() && l.category == LootCatalog::CATEGORY_KEYS) l.Clear();
}

void PlayerInv::UpdateEquipped() {
  needsRefreshEquipped = false;
  // The marks are cleared before the character is looked up, so without an owner or a character
  // nothing stays marked.
  for (InvLoot& l : inventory) l.equipped = false;
  Character* c = owner ? CharMgr::GetPlayerCharacter(owner) : nullptr;
  if (!c) return;
  UpdateEquipped(c->equipment);
}

void PlayerInv::UpdateEquipped(const CharEquipment& eq) {
  needsRefreshEquipped = false;
  for (InvLoot& l : inventory) l.equipped = false;
  // Holds filters out references to emptied slots, so they mark nothing.
  ForEachSlot(eq, [this](const EquippedLoot& e) {
    if (InvLoot* l = Holds(e) ? GetLoot(e.invIdx) : nullptr) l->equipped = true;
  });
}

void PlayerInv::CopyFrom(const PlayerInv& other) {
  for (int i = 0; i < TOTAL_INVENTORY; ++i)
    inventory[static_cast<size_t>(i)].CopyFrom(other.inventory[static_cast<size_t>(i)]);
  // Passing null refreshes and shares the runes without giving an award for copied ones.
  UpdateRunes(nullptr);
}

void PlayerInv::Write(BinaryWriter& w) const {
  for (const InvLoot& l : inventory) {
    // Every slot writes its filled flag, even an empty one, so items return to the same indices
    // and saved equipment references still fit. Read must take the flags in the same order.
    w.Write(!l.Empty());
    if (!l.Empty()) l.Write(w);
  }
}

void PlayerInv::Read(BinaryReader& r) {
  // Read aside so that a damaged block leaves the inventory as it was.
  auto read = std::make_unique<std::array<InvLoot, TOTAL_INVENTORY>>();
  for (InvLoot& l : *read)
    if (r.ReadBoolean()) l.Read(r);
  // Reached only after every slot was read; an exception before this point leaves the old items in
  // place.
  inventory = std::move(*read);
  // Rebuilds this player's runes alone: loading neither lends runes to a partner nor gives awards.
  UpdateOwnRunes();
  // The marks start out cleared after a load; UpdateEquipped sets them from the character's
  // equipment.
  for (InvLoot& l : inventory) l.equipped = false;
}
