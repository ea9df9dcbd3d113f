#pragma once
// A player's inventory: a fixed table of item instances that the
// character's equipment slots refer to by index, with the rules for adding
// and stacking items. Using items and the inventory screen come with the
// inventory screen code.
#include <array>
#include <string>
#include <string_view>

class CharEquipment;
class LootDef;
class Player;
class PlayerStats;

// One item instance of an inventory slot; empty while catalogIdx is -1.
class InvLoot {
 public:
  std::string name;
  int category = 0;
  int catalogIdx = -1;
  int count = 0;
  float durability = 0;
  int upgrade = 0;
  int elemental = 0;
  // The creed that issued this creed-loadout item, 0 none.
  int ivrenholdConsumableCreed = 0;
  // Display marker: the item sits in one of the character's slots.
  bool equipped = false;

  bool Empty() const { return catalogIdx < 0; }
  // Resolves item id `id` in the catalogue: upgrade 0, the definition's
  // durability, count 1. An unknown id is logged and leaves the instance
  // empty (catalogIdx -1).
  void InitFromName(std::string_view id);
  // Finds the first definition of that id, searching the categories in
  // order; an unknown id logs "Can't find loot: <id>" and leaves catalogIdx
  // at -1.
  void SetIndex(std::string_view id);
  void Clear() { *this = InvLoot(); }
  // The definition in the item catalogue, null when out of range.
  const LootDef* GetDef() const;
  // Item value `value` (an index into the definition's values). Upgrades,
  // enchantments and shrine bonuses come with the inventory code; until
  // then the definition's own value.
  float GetValue(int value, const Player* p) const;
  // The value scaled by the player's attributes (weapons). The attribute
  // scaling comes with the inventory code; until then GetValue.
  float GetScaledValue(int value, const Player* p, const PlayerStats* stats, bool twoHanded) const;
};

class PlayerInv {
 public:
  static constexpr int TOTAL_INVENTORY = 1024;
  // Items that count against the room: at most this many slots in use.
  static constexpr int COUNTED_LIMIT = TOTAL_INVENTORY - 50;
  static constexpr int STACK_LIMIT = 99;
  static constexpr int AMMO_STACK_LIMIT = 999;

  // The player owning this inventory (set by Player).
  Player* owner = nullptr;

  // The category heading of the menu page (the pause menu and bestiary).
  static constexpr int CATEGORY_MENU = 9;
  static constexpr int TOTAL_CATEGORIES = 10;

  // The inventory screen is open.
  bool active = false;
  // The category shown (0..9), the pick mode (0 none) and the categories'
  // fades.
  int selCategory = 0;
  int pickMode = 0;
  std::array<float, TOTAL_CATEGORIES> catAlpha{};
  // The equipment-page item the picker works on (0..28).
  int selItem = 0;
  std::array<InvLoot, TOTAL_INVENTORY> inventory{};

  // Adds `count` of the item: consumables and materials stack onto the first
  // stack of the same item (no cap here: callers check HasRoom where a limit
  // matters); anything else takes the first empty slot, refused (-1) when
  // the item counts against the room and COUNTED_LIMIT slots are in use.
  // Equipment slots still pointing at the slot taken are cleared; with
  // autoSelect a usable consumable goes into the first free consumable slot.
  // Returns the slot, or -1.
  int Add(const InvLoot& loot, bool autoSelect, int count);
  // The slot of an instance of the same weapon, shield or armour, else -1.
  int Match(const InvLoot& loot) const;
  // Whether `count` more of the item fit under the stack limit (99; 999 for
  // arrows, bolts and shot).
  bool HasRoom(const InvLoot& loot, int count) const;
  // Steps the selected consumable slot forward (wrapping over six) until a
  // filled one, at most six steps.
  void SelectNextConsumable(CharEquipment& eq) const;
  // The owner's rune flags from the runes held (shared in co-op); `newItem`
  // is the item just added (its rune awards the first- and fifth-rune
  // achievements).
  void UpdateRunes(const InvLoot* newItem);
  // Any item with this id.
  bool HasInvItem(std::string_view id) const;
  // Opens the screen on category 0 with no pick mode and every category
  // fade at 0.
  void Open() {
    active = true;
    selCategory = 0;
    pickMode = 0;
    catAlpha.fill(0);
  }
  // Will run the screen once per frame; empty until the inventory screen
  // is built.
  void Update() {}
  // Will use the current consumable; empty until using items is built.
  void FireUseItem(class Character&) {}
  // Empties every slot.
  void Reset() { inventory.fill(InvLoot()); }
  // The item in slot idx, null when idx is out of range or the slot empty.
  InvLoot* GetLoot(int idx);
  const InvLoot* GetLoot(int idx) const;
};
