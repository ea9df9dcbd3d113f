#pragma once
// A player's inventory: a fixed table of item instances that the
// character's equipment slots refer to by index. Adding, stacking, using
// items and the screen come with the player code.
#include <array>
#include <string>
#include <string_view>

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
  int upgrade = 0;
  int elemental = 0;

  bool Empty() const { return catalogIdx < 0; }
  // Resolves item id `id` in the catalogue (upgrade 0, count 1); comes with
  // the inventory code, until then the instance stays empty.
  void InitFromName(std::string_view id);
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

  // The inventory screen is open.
  bool active = false;
  // The equipment-page item the picker works on (0..28).
  int selItem = 0;
  std::array<InvLoot, TOTAL_INVENTORY> inventory{};

  // Adds `count` of the item (stacking, the items-received list, selecting
  // it when autoSelect); the slot, or -1 when it does not fit. Comes with the
  // inventory code; until then nothing fits.
  int Add(const InvLoot& loot, bool autoSelect, int count);
  // The item in slot idx, null when idx is out of range or the slot empty.
  InvLoot* GetLoot(int idx);
  const InvLoot* GetLoot(int idx) const;
};
