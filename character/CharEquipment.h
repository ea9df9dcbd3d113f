#pragma once
// What one character wears and wields: armour, two loadouts of three slots
// (main weapon, off hand, charm or ammunition), consumables, incantations,
// rings, the choices of loadout and use row, and the appearance. It answers
// the combat rules' questions (attack, block, shoot from the off hand, take
// an element buff), is written into the character save (a 330-byte block)
// and is packed into a 28-character text for the online features.
//
// Every rule treats a catalogue index outside its category, or an inventory
// slot that is empty, as an empty slot.
#include <array>
#include <string>
#include <string_view>
#include <utility>

class BinaryReader;
class BinaryWriter;
class Character;
class LootDef;
class MonsterDef;

// One equipment slot: an item of the catalogue and, for a player, the
// inventory slot holding it.
struct EquippedLoot {
  int catalogIdx = -1;  // in the off-hand slot, 128 + i is weapon i held in the off hand
  int category = -1;
  int invIdx = -1;

  static constexpr int SAVE_BYTES = 12;

  void Reset() { catalogIdx = category = invIdx = -1; }
  // Player characters: takes the item of inventory slot `invIndex` (an
  // empty or missing slot leaves this one as it was).
  void SetFromInventory(int invIndex, Character* c);
  // Empties the slot (and refreshes the owner's inventory marks).
  void Remove(Character* c);
  // Sets the first item of that name ("" empties the slot; text after a
  // '/' is ignored); category -1 searches the categories in order. A name
  // found nowhere leaves the slot as it was.
  void SetForNPC(int cat, std::string_view item);
  // Player characters: "" empties the slot; otherwise `item` is an item id,
  // optionally "/count" (default 1; a count that is not a number leaves the
  // slot as it was). Category -1 searches every category; a name missing
  // from the consumables is also looked for among the spells. The slot
  // takes the item, which is added to the inventory (or, unless canDupe,
  // an instance already there is reused).
  void SetAndAddToInventory(int cat, std::string_view item, Character* c, bool canDupe);
  void CopyFrom(const EquippedLoot& other) { *this = other; }

  // The item's definition when its category and index (less 128 for an
  // off-hand weapon) lie inside the catalogue, else null.
  const LootDef* GetDef() const;

  void Write(BinaryWriter& w) const;
  // Reads catalogIdx, category (-1..7) and invIdx (-1..1023); a value out of
  // range is a DataError naming `slotName` and the field.
  void Read(BinaryReader& r, const std::string& slotName);
};

class CharEquipment {
 public:
  static constexpr int LOADOUT_TOTAL = 2;
  static constexpr int LOADOUT_ITEMS = 3;
  static constexpr int LOADOUT_WEAPON = 0;
  static constexpr int LOADOUT_SHIELD = 1;
  static constexpr int LOADOUT_ARROWS_1 = 1;
  static constexpr int LOADOUT_SPELL_1 = 1;
  static constexpr int LOADOUT_CROSSBOW = 1;
  static constexpr int LOADOUT_CHARM = 2;
  static constexpr int LOADOUT_ARROWS_2 = 2;
  static constexpr int LOADOUT_BOLTS = 2;
  static constexpr int LOADOUT_SPELL_2 = 2;
  static constexpr int LOADOUT_OFFHAND_WEAP_IDX = 128;
  static constexpr int CONSUMABLE_TOTAL = 6;
  static constexpr int INCANTATION_TOTAL = 6;
  static constexpr int RING_TOTAL = 4;
  static constexpr int SELECTED_USE_CONSUMABLE = 0;
  static constexpr int SELECTED_USE_INCANTATION = 1;
  // The save block: 26 slots of 12 bytes, two flags, four int32.
  static constexpr int SAVE_BYTES = 330;
  // The online text: 14 two-character values; 26 characters are enough
  // (no creed).
  static constexpr size_t ONLINE_TEXT_LENGTH = 28;
  static constexpr size_t ONLINE_TEXT_MIN_LENGTH = 26;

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
  // Inventory slot of an item chosen in the inventory picker for use, -1 none.
  int usePickerConsumableInvIdx = -1;
  int hair = 0, hairColor = 0, beard = 0, beardColor = 0, skinIdx = 0, skinClass = 0, eyeColor = 0;
  bool active = false;
  // The creed an online prop shows.
  int propCreed = 0;

  // Dresses a character from its kind (NPCs spawned for the AI).
  void SetForNPC(const MonsterDef& mDef);
  // Per loadout: both hands when a main weapon is held and the off hand is
  // empty or holds ammunition.
  void SetTwoHandeds();
  // Copies the slots, two-handed flags, selections and loadout choice (not
  // the appearance); no picker item is in use afterwards.
  void CopyFrom(const CharEquipment& other);

  // The save block (SAVE_BYTES, no header).
  void Write(BinaryWriter& w) const;
  // Reads the save block. A category, inventory index, loadout choice,
  // selection or use row out of range is a DataError naming the field, and
  // leaves this equipment as it was. A catalogue index outside its category
  // (with the item catalogue loaded) reads as an empty slot.
  void Read(BinaryReader& r);

  // The appearance, armour and current main and off-hand items as 28
  // printable characters.
  std::string SerializeToString() const;
  // Reads such a text (from another player: every value is cleaned into its
  // range). A text shorter than 26 characters changes nothing.
  void InitFromString(std::string_view s);

  // The current loadout's slot.
  const EquippedLoot& Slot(int item) const { return loadout[static_cast<size_t>(loadoutIdx & 1)][static_cast<size_t>(item)]; }
  // The main weapon's definition when its index lies inside the weapon
  // catalogue, else null.
  const LootDef* GetMainWeapon() const;
  const LootDef* GetMainWeapon(int loadoutIdx) const;
  // The main weapon's type, -1 without a usable one.
  int GetMainWeaponType() const;
  // The off-hand slot holds something.
  bool OffHandUsed() const { return Slot(LOADOUT_SHIELD).catalogIdx >= 0; }
  // Active equipment with an off-hand weapon (whatever its type).
  bool Crossbow() const;
  // Whether the off-hand weapon can shoot now.
  bool CanOffhandAttack() const;
  // Whether the loadout's main weapon takes a shield (not a bow, crossbow,
  // staff, flintlock, torch, or a gunblade loaded with shot).
  bool HasSwordShieldLoadout() const { return HasSwordShieldLoadout(loadoutIdx); }
  bool HasSwordShieldLoadout(int idx) const;
  // Whether attack `attackIdx` (0 plain, 1 strong) of the main weapon is
  // allowed now (challenges, requirements, spell or ammunition, grip).
  bool CanAttack(int attackIdx) const;
  // The focus cost of the spell cast with attack `spellIdx`, 0 none.
  float GetSpellCost(int spellIdx) const;
  // Whether the loadout can block now.
  bool CanBlock() const;
  // Whether the main weapon may take an element buff.
  bool CanBuff() const;

  // Whether the item may go into slot `loadoutSlot` of loadout `loadoutIdx`
  // given what that loadout holds.
  bool CanEquipLootInLoadoutSlot(int loadoutIdx, int loadoutSlot, const LootDef& lootDef) const;
  // The first of (0,1), (0,2), (1,1), (1,2) that takes the item, else (-1, -1).
  std::pair<int, int> GetAvailableLoadoutSlot(const LootDef& lootDef) const;
  // The next (previous) position after (before) the given one, in the order
  // (0,0), (0,1), (0,2), (1,0), (1,1), (1,2), that takes the item, without
  // wrapping; the given position when there is none.
  std::pair<int, int> GetNextAvailableLoadoutSlot(int loadoutIdx, int slotIdx, const LootDef& lootDef) const;
  std::pair<int, int> GetPreviousAvailableLoadoutSlot(int loadoutIdx, int slotIdx, const LootDef& lootDef) const;

  // Whether a filled armour, ring, consumable, incantation or loadout slot
  // refers to inventory slot invIdx.
  bool IsEquippedLoot(int invIdx) const;
  // Whether every sheet the character is drawn with is loaded (asking starts
  // the streaming of those that are not).
  bool IsContentLoaded() const;
};
