#pragma once
// What one character wears and wields: armour, two loadouts of three slots
// (main weapon, off hand, charm or ammunition), consumables, incantations,
// rings, and whether the equipment is in use at all. The animation names,
// rates and load read it. Inventory links, the save record and the online
// text come with the equipment and inventory code.
#include <array>
#include <string_view>

class Character;
class LootDef;
class MonsterDef;

// One equipment slot: an item of the catalogue and, for a player, the
// inventory slot holding it.
struct EquippedLoot {
  int catalogIdx = -1;  // in the off-hand slot, 128 + i is weapon i held in the off hand
  int category = -1;
  int invIdx = -1;

  void Reset() { catalogIdx = category = invIdx = -1; }
  // Sets the first item of that name ("" empties the slot; text after a
  // '/' is ignored); category -1 searches the categories in order. A name
  // found nowhere leaves the slot as it was.
  void SetForNPC(int cat, std::string_view item);
};

class CharEquipment {
 public:
  static constexpr int LOADOUT_TOTAL = 2;
  static constexpr int LOADOUT_ITEMS = 3;
  static constexpr int LOADOUT_WEAPON = 0;
  static constexpr int LOADOUT_SHIELD = 1;
  static constexpr int LOADOUT_CHARM = 2;
  static constexpr int LOADOUT_OFFHAND_WEAP_IDX = 128;
  static constexpr int CONSUMABLE_TOTAL = 6;
  static constexpr int INCANTATION_TOTAL = 6;
  static constexpr int RING_TOTAL = 4;

  Character* c = nullptr;
  EquippedLoot helm, armor, gloves, boots;
  std::array<std::array<EquippedLoot, LOADOUT_ITEMS>, LOADOUT_TOTAL> loadout{};
  int loadoutIdx = 0;
  std::array<bool, LOADOUT_TOTAL> twoHanded{};
  std::array<EquippedLoot, CONSUMABLE_TOTAL> consumable{};
  std::array<EquippedLoot, INCANTATION_TOTAL> incantation{};
  std::array<EquippedLoot, RING_TOTAL> ring{};
  int selConsumable = 0, selIncantation = 0, selectedUseRow = 0;
  // The slot and row of the item being used now (set by the item input).
  int useConsumable = 0, useIncantation = 0, useUseRow = 0;
  int hair = 0, hairColor = 0, beard = 0, beardColor = 0, skinIdx = 0, skinClass = 0, eyeColor = 0;
  bool active = false;

  // Dresses a character from its kind (NPCs spawned for the AI).
  void SetForNPC(const MonsterDef& mDef);
  // Per loadout: both hands when a main weapon is held and the off hand is
  // empty or holds ammunition.
  void SetTwoHandeds();

  // The current loadout's slot.
  const EquippedLoot& Slot(int item) const { return loadout[static_cast<size_t>(loadoutIdx & 1)][static_cast<size_t>(item)]; }
  // The main weapon's definition when its index lies inside the weapon
  // catalogue, else null.
  const LootDef* GetMainWeapon() const;
  // The main weapon's type, -1 without a usable one.
  int GetMainWeaponType() const;
  // The off-hand slot holds something.
  bool OffHandUsed() const { return Slot(LOADOUT_SHIELD).catalogIdx >= 0; }
  // Active equipment with an off-hand weapon (whatever its type).
  bool Crossbow() const;
  // Whether the off-hand weapon can shoot now.
  bool CanOffhandAttack() const;
  // Whether the current loadout's main weapon takes a shield (not a bow,
  // crossbow, staff, flintlock, torch, or a gunblade loaded with shot).
  bool HasSwordShieldLoadout() const;
  // Whether attack `attackIdx` (0 plain, 1 strong) of the main weapon is
  // allowed now (requirements, spell or ammunition, grip).
  bool CanAttack(int attackIdx) const;
  // The focus cost of the spell cast with attack `spellIdx`, 0 none.
  float GetSpellCost(int spellIdx) const;
  // Whether the loadout can block now.
  bool CanBlock() const;
  // Whether the main weapon may take an element buff.
  bool CanBuff() const;
};
