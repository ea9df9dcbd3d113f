#pragma once
// The equipment slot behind an equipment-page item of the inventory screen
// (0..25: armour, loadouts, consumables, rings, incantations); null for the
// menu row and anything else.
class CharEquipment;
struct EquippedLoot;

const EquippedLoot* EquipSlotOf(const CharEquipment& eq, int item);
EquippedLoot* EquipSlotOf(CharEquipment& eq, int item);
