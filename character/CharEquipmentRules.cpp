// The equipment rules the combat numbers, the frame triggers, the inventory
// and the drawing ask: whether the loadout takes a shield, whether an
// attack, a block or an off-hand shot is allowed, what fits a loadout slot,
// and whether the character's sheets are loaded.
#include <memory>

#include "base/Loaded.h"
#include "character/CharEquipment.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "menu/AppearanceCatalog.h"
#include "player/Player.h"
#include "services/Textures.h"

namespace {

// Whether a slot still refers to something: a player's slot pointing at an
// emptied inventory slot reads as empty (a slot set without an inventory
// slot, index -1, is taken as it is).
bool StillHeld(const Character* c, const EquippedLoot& e) {
  // Only a player's inventory can contradict a slot, so with no character, no player or no
  // inventory index the slot counts as held.
  if (!c || c->playerIdx < 0 || e.invIdx < 0) return true;
  const Player* p = c->GetPlayer();
  return !p || p->playerInv.Holds(e);
}

// The slot's definition when it holds an item of `category`, else null.
const LootDef* LoadoutDef(const Character* c, const EquippedLoot& e, int category) {
  return e.category == category && StillHeld(c, e) ? e.GetDef() : nullptr;
}

// The inventory item a slot refers to, null without one (or when the
// inventory slot is empty).
const InvLoot* InvItem(const Player* p, const EquippedLoot& slot) {
  return p ? p->playerInv.GetLoot(slot.invIdx) : nullptr;
}

// The off-hand weapon of a slot holding value >= 128, null otherwise or
// outside the weapon catalogue.
const LootDef* OffhandWeapon(const Character* c, const EquippedLoot& off) {
  // Shields and off-hand weapons share catalogIdx in this slot: values below the offset are not
  // weapons, and the offset is subtracted to get the weapon entry. With the offset at 128, 130
  // means weapon 2.
  if (off.catalogIdx < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX || !StillHeld(c, off)) return nullptr;
  const LootCatalog* loot = Loaded::State().lootCatalog;
  return loot ? loot->GetLootDef(LootCatalog::CATEGORY_WEAPON, off.catalogIdx - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX)
              : nullptr;
}

// Ammunition in `slot` with a counted inventory entry.
bool HasAmmo(const Player* p, const EquippedLoot& slot) {
  const InvLoot* entry = slot.category == LootCatalog::CATEGORY_CONSUMABLE ? InvItem(p, slot) : nullptr;
  return entry && entry->count > 0;
}

// The weapon-restriction challenge that is active (0 staff or wand, 1 the
// pot, 2 the oar), -1 none.
int WeaponChallenge(const Player* p) {
  const int a = p->challenge.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge;
  return a >= 0 && a <= 2 ? a : -1;
}

// EQUIPPABLE_TWO_HANDED fails here; CanAttack reads the raw result itself where the two-handed
// grip matters.
bool Equippable(const Player* p, const LootDef* def) {
  return p->stats.Equippable(def) == PlayerStats::EQUIPPABLE_TRUE;
}

}  // namespace

// The & 1 folds any index onto two loadouts, so 2 reads loadout 0 and -1 reads loadout 1. A weapon
// whose inventory slot was emptied gives null, like no weapon.
const LootDef* CharEquipment::GetMainWeapon(int idx) const {
  return LoadoutDef(c, loadout[static_cast<size_t>(idx & 1)][LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON);
}

const LootDef* CharEquipment::GetMainWeapon() const { return GetMainWeapon(loadoutIdx); }

int CharEquipment::GetMainWeaponType() const {
  const LootDef* w = GetMainWeapon();
  return w ? w->type : -1;
}

bool CharEquipment::HasSwordShieldLoadout(int idx) const {
  const LootDef* w = GetMainWeapon(idx);
  switch (w ? w->type : -1) {
    case LootDef::WEAP_TYPE_BOW:
    case LootDef::WEAP_TYPE_CROSSBOW:
    case LootDef::WEAP_TYPE_STAFF:
    case LootDef::WEAP_TYPE_FLINTLOCK:
    case LootDef::WEAP_TYPE_TORCH:
      return false;
    case LootDef::WEAP_TYPE_GUNBLADE: {
      const EquippedLoot& off = loadout[static_cast<size_t>(idx & 1)][LOADOUT_SHIELD];
      // A gunblade takes a shield unless this slot holds a consumable with a valid catalogue
      // index; CanAttack looks for its shots in the same slot.
      return off.category != LootCatalog::CATEGORY_CONSUMABLE || off.catalogIdx < 0;
    }
    default:
      return true;
  }
}

bool CharEquipment::Crossbow() const { return active && Slot(LOADOUT_SHIELD).catalogIdx >= LOADOUT_OFFHAND_WEAP_IDX; }

// The LOADOUT_CHARM slot feeds the off hand: a counted consumable for a crossbow or flintlock, a
// spell for a wand. Without a player or an off-hand weapon the answer is true, so true does not
// prove that a weapon is there.
bool CharEquipment::CanOffhandAttack() const {
  const Player* p = c ? c->GetPlayer() : nullptr;
  if (!p) return true;
  const LootDef* w = OffhandWeapon(c, Slot(LOADOUT_SHIELD));
  if (!w) return true;
  const EquippedLoot& extra = Slot(LOADOUT_CHARM);
  switch (w->type) {
    case LootDef::WEAP_TYPE_CROSSBOW:
    case LootDef::WEAP_TYPE_FLINTLOCK:
      return HasAmmo(p, extra) && Equippable(p, w);
    case LootDef::WEAP_TYPE_TORCH:
      return false;
    case LootDef::WEAP_TYPE_WAND: {
      const LootDef* spell = LoadoutDef(c, extra, LootCatalog::CATEGORY_MAGIC);
      // LoadoutDef accepts a slot with inventory index -1, so the index is tested separately: the
      // off-hand wand needs a spell that has an inventory entry.
      return spell && extra.invIdx >= 0 && Equippable(p, w) && Equippable(p, spell);
    }
    default:
      return true;
  }
}

// A challenge can only refuse: a weapon it lets through must still pass the rule of its own type
// below.
bool CharEquipment::CanAttack(int attackIdx) const {
  if (!c || c->playerIdx < 0) return true;
  const Player* p = c->GetPlayer();
  const LootDef* weapon = GetMainWeapon();
  if (!p || !weapon) return true;
  switch (WeaponChallenge(p)) {
    case 0:
      if (weapon->type != LootDef::WEAP_TYPE_STAFF && weapon->type != LootDef::WEAP_TYPE_WAND) return false;
      break;
    case 1:
      if (weapon->name != "mace_pot") return false;
      break;
    case 2:
      if (weapon->name != "spear_oar") return false;
      break;
    default:
      break;
  }
  const PlayerStats& stats = p->stats;
  // The attack index picks the slot that feeds it: attack 0 reads slot 1, attack 1 reads slot 2.
  // An index of -1 gives slot 0, which slotOk refuses; staffs and bows test slotOk before they
  // read the slot.
  const int slot = attackIdx + 1;
  const bool slotOk = slot >= 1 && slot < LOADOUT_ITEMS;
  const bool both = twoHanded[static_cast<size_t>(loadoutIdx & 1)];
  switch (weapon->type) {
    case LootDef::WEAP_TYPE_STAFF: {
      if (stats.Equippable(weapon) == PlayerStats::EQUIPPABLE_FALSE || !slotOk) return false;
      const LootDef* spell = LoadoutDef(c, Slot(slot), LootCatalog::CATEGORY_MAGIC);
      return spell && Equippable(p, spell);
    }
    case LootDef::WEAP_TYPE_BOW:
      return slotOk && HasAmmo(p, Slot(slot)) && Equippable(p, weapon);
    default: {
      const int e = stats.Equippable(weapon);
      if (e == PlayerStats::EQUIPPABLE_FALSE) return false;
      // Attack 1 with a gunblade held two-handed depends on the shield slot. If that is empty, the
      // attack passes only during the dlattack animation; otherwise the slot must point at an
      // inventory entry with a count above 0.
      if (weapon->type == LootDef::WEAP_TYPE_GUNBLADE && attackIdx == 1 && both) {
        const EquippedLoot& off = Slot(LOADOUT_SHIELD);
        if (off.catalogIdx < 0) {
          if (c->anim.animName != "dlattack") return false;
        } else {
          const InvLoot* shot = InvItem(p, off);
          if (off.invIdx < 0 || !shot || shot->count <= 0) return false;
        }
      }
      if (e == PlayerStats::EQUIPPABLE_TWO_HANDED) return both;
      return true;
    }
  }
}

// With a staff or wand in the main hand, spell 0 comes from slot 1 and spell 1 from slot 2. With
// any other main hand only spell 1 can cost something, through an off-hand wand and the
// LOADOUT_CHARM slot. No spell found costs 0.
float CharEquipment::GetSpellCost(int spellIdx) const {
  const int type = GetMainWeaponType();
  const LootDef* spell = nullptr;
  if (type == LootDef::WEAP_TYPE_STAFF || type == LootDef::WEAP_TYPE_WAND) {
    const int slot = spellIdx + 1;
    if (slot >= 1 && slot < LOADOUT_ITEMS) spell = LoadoutDef(c, Slot(slot), LootCatalog::CATEGORY_MAGIC);
  } else if (spellIdx == 1) {
    const LootDef* off = OffhandWeapon(c, Slot(LOADOUT_SHIELD));
    if (off && off->type == LootDef::WEAP_TYPE_WAND) spell = LoadoutDef(c, Slot(LOADOUT_CHARM), LootCatalog::CATEGORY_MAGIC);
  }
  if (!spell) return 0;
  // The null check on c is folded into eqActive, so the && below stops before c->stats is read,
  // and ring flags count only while the equipment is active.
  const bool eqActive = active && c;
  return Magic::GetCost(*spell, eqActive, eqActive && c->stats.GetRingFlag(Rings::RING_CHEAP_MAGIC),
                        eqActive && c->stats.GetRingFlag(Rings::RING_CHEAP_PRAYERS));
}

bool CharEquipment::CanBlock() const {
  const Player* p = c ? c->GetPlayer() : nullptr;
  const bool blockChallenge =
      p && p->challenge.category[PlayerChallenges::CATEGORY_SHIELDS].activeChallenge == 0;
  // A loadout that takes no shield is not judged by its shield slot: a bow or staff may block
  // unless the block challenge is on.
  if (!p || !HasSwordShieldLoadout()) return !blockChallenge;
  if (blockChallenge) return false;
  const EquippedLoot& off = Slot(LOADOUT_SHIELD);
  // An off-hand weapon prevents blocking while it is held; once its inventory slot is emptied, the
  // hand reads as empty and blocking is allowed.
  if (off.catalogIdx >= LOADOUT_OFFHAND_WEAP_IDX) return !StillHeld(c, off);
  if (off.catalogIdx < 0 || !StillHeld(c, off)) return true;
  const LootCatalog* loot = Loaded::State().lootCatalog;
  const LootDef* shield = loot ? loot->GetLootDef(LootCatalog::CATEGORY_SHIELD, off.catalogIdx) : nullptr;
  if (!shield) return false;
  // This comes after the empty-hand return, so a weapon challenge forbids blocking with a shield
  // but not without one.
  if (WeaponChallenge(p) >= 0) return false;
  return Equippable(p, shield);
}

// The elemental value is read from the inventory entry, not the definition, so a player's main
// weapon without an entry cannot be buffed.
bool CharEquipment::CanBuff() const {
  const Player* p = c ? c->GetPlayer() : nullptr;
  if (!p || !HasSwordShieldLoadout()) return true;
  const EquippedLoot& main = Slot(LOADOUT_WEAPON);
  if (main.catalogIdx < 0) return false;
  const InvLoot* item = InvItem(p, main);
  if (!item) return false;
  return item->elemental <= 0;
}

// The answer depends on what the loadout already holds, not on the character's stats. The range
// check also lets the slot searches pass positions outside the table.
bool CharEquipment::CanEquipLootInLoadoutSlot(int lIdx, int lSlot, const LootDef& def) const {
  if (lIdx < 0 || lIdx >= LOADOUT_TOTAL || lSlot < 0 || lSlot >= LOADOUT_ITEMS) return false;
  const auto& lo = loadout[static_cast<size_t>(lIdx)];
  // What the main hand and the off hand hold decide what fits beside them.
  constexpr int kPlain = 1;
  const LootDef* main = LoadoutDef(c, lo[LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON);
  int m = kPlain;
  // An empty main hand, like any weapon but a bow or staff, stays kPlain. The comparisons below
  // rely on neither of those types having the value 1.
  if (main && (main->type == LootDef::WEAP_TYPE_BOW || main->type == LootDef::WEAP_TYPE_STAFF)) m = main->type;
  int o = -1;
  if (const LootDef* off = OffhandWeapon(c, lo[LOADOUT_SHIELD])) {
    if (off->type == LootDef::WEAP_TYPE_CROSSBOW || off->type == LootDef::WEAP_TYPE_FLINTLOCK ||
        off->type == LootDef::WEAP_TYPE_WAND)
      o = off->type;
  }
  switch (def.category) {
    case LootCatalog::CATEGORY_RING:
      return def.type == Rings::TYPE_CHARM && lSlot == LOADOUT_CHARM && m == kPlain && o == -1;
    case LootCatalog::CATEGORY_SHIELD:
      return lSlot == LOADOUT_SHIELD && m == kPlain;
    case LootCatalog::CATEGORY_WEAPON: {
      const bool offhandKind = def.type == LootDef::WEAP_TYPE_CROSSBOW || def.type == LootDef::WEAP_TYPE_FLINTLOCK ||
                               def.type == LootDef::WEAP_TYPE_WAND;
      // Beside a plain main hand, off-hand kinds go to the shield slot and the rest to the weapon
      // slot. A bow or staff can be replaced by another main weapon but takes no off-hand one.
      if (m == kPlain) return offhandKind ? lSlot == LOADOUT_SHIELD : lSlot == LOADOUT_WEAPON;
      return !offhandKind && lSlot == LOADOUT_WEAPON;
    }
    case LootCatalog::CATEGORY_MAGIC: {
      if (def.type != Magic::TYPE_ELEMENTAL_SPELL && def.type != Magic::TYPE_BLOOD_SPELL &&
          def.type != Magic::TYPE_HOLY_SPELL)
        return false;
      // The off-hand wand is asked first and leaves one spell slot; without it, a staff opens
      // both.
      if (o == LootDef::WEAP_TYPE_WAND) return lSlot == LOADOUT_SPELL_2;
      return m == LootDef::WEAP_TYPE_STAFF && (lSlot == LOADOUT_SPELL_1 || lSlot == LOADOUT_SPELL_2);
    }
    case LootCatalog::CATEGORY_CONSUMABLE:
      switch (def.type) {
        case Consumables::TYPE_BOLT:
          return lSlot == LOADOUT_BOLTS && o == LootDef::WEAP_TYPE_CROSSBOW;
        case Consumables::TYPE_FLINT_SHOT:
          return lSlot == LOADOUT_BOLTS && o == LootDef::WEAP_TYPE_FLINTLOCK;
        case Consumables::TYPE_ARROW:
          return (lSlot == LOADOUT_ARROWS_1 || lSlot == LOADOUT_ARROWS_2) && m == LootDef::WEAP_TYPE_BOW;
        default:
          return false;
      }
    default:
      return false;
  }
}

// The search starts at slot 1, so slot 0 is never offered, and {-1, -1} means that nothing fits.
std::pair<int, int> CharEquipment::GetAvailableLoadoutSlot(const LootDef& def) const {
  for (int l = 0; l < LOADOUT_TOTAL; ++l)
    for (int s = 1; s < LOADOUT_ITEMS; ++s)
      if (CanEquipLootInLoadoutSlot(l, s, def)) return {l, s};
  return {-1, -1};
}

// Loadout and slot are flattened into one position, so the scan runs from the last slot of one
// loadout into slot 0 of the next. It does not wrap: if nothing later fits, the given pair comes
// back. From {-1, -1}, positions below zero fail the range check and the scan continues from
// loadout 0.
std::pair<int, int> CharEquipment::GetNextAvailableLoadoutSlot(int lIdx, int sIdx, const LootDef& def) const {
  for (int pos = lIdx * LOADOUT_ITEMS + sIdx + 1; pos < LOADOUT_TOTAL * LOADOUT_ITEMS; ++pos)
    if (CanEquipLootInLoadoutSlot(pos / LOADOUT_ITEMS, pos % LOADOUT_ITEMS, def)) return {pos / LOADOUT_ITEMS, pos % LOADOUT_ITEMS};
  return {lIdx, sIdx};
}

// The same flattening walked downward: from loadout 1, slot 0, the first position tried is the
// last slot of loadout 0.
std::pair<int, int> CharEquipment::GetPreviousAvailableLoadoutSlot(int lIdx, int sIdx, const LootDef& def) const {
  for (int pos = lIdx * LOADOUT_ITEMS + sIdx - 1; pos >= 0; --pos)
    if (CanEquipLootInLoadoutSlot(pos / LOADOUT_ITEMS, pos % LOADOUT_ITEMS, def)) return {pos / LOADOUT_ITEMS, pos % LOADOUT_ITEMS};
  return {lIdx, sIdx};
}

// Every loadout is searched, not just the current one. Passing -1 would match any filled slot that
// has no inventory entry, so callers need a real index.
bool CharEquipment::IsEquippedLoot(int invIdx) const {
  auto refers = [invIdx](const EquippedLoot& e) { return e.catalogIdx >= 0 && e.invIdx == invIdx; };
  for (const EquippedLoot* e : {&helm, &armor, &gloves, &boots})
    if (refers(*e)) return true;
  for (const EquippedLoot& e : ring)
    if (refers(e)) return true;
  for (const EquippedLoot& e : consumable)
    if (refers(e)) return true;
  for (const EquippedLoot& e : incantation)
    if (refers(e)) return true;
  for (const auto& lo : loadout)
    for (const EquippedLoot& e : lo)
      if (refers(e)) return true;
  return false;
}

namespace {

// Whether sheet idx is loaded; a sheet the list does not hold is nothing to
// wait for.
bool SheetReady(int idx) {
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size())) return true;
  XTexture* sheet = Textures::State().tex[static_cast<size_t>(idx)].get();
  return !sheet || sheet->IsLoaded();
}

}  // namespace

bool CharEquipment::IsContentLoaded() const {
  // Every sheet is asked, so that all of them start streaming at once.
  bool ready = true;
  for (const EquippedLoot* e : {&armor, &boots, &helm, &gloves}) {
    const LootDef* def = LoadoutDef(c, *e, LootCatalog::CATEGORY_ARMOR);
    if (!def) continue;
    // SheetReady stands to the left of && so that it still runs after an earlier sheet was not
    // ready; swapped, the short circuit would skip it.
    ready = SheetReady(def->texIdx) && ready;
    if (e == &armor && skinClass == 1 && LootDef::HasSecondSheet(def->flags)) ready = SheetReady(def->texIdx2) && ready;
  }
  if (beard != 0)
    if (const BeardCatalog::BeardType* b = BeardCatalog::GetBeardType(beard)) ready = SheetReady(b->textureIdx) && ready;
  ready = SheetReady(HairCatalog::State().eyebrowTexIdx) && ready;
  if (hair != 0)
    if (const HairCatalog::HairType* h = HairCatalog::GetHairType(hair)) ready = SheetReady(h->textureIdx) && ready;
  return ready;
}
