#pragma once
// The starting classes and starting supplies offered at character creation.
// Items are item ids of the item catalogue; "id/N" means N units. Names are
// UI string ids. The loader builds both tables once at start-up (Init).
#include <array>
#include <string>
#include <vector>

struct PortableClass {
  int name = -1;  // UI string id
  std::string helm, armor, gloves, boots;
  // Two loadouts of main hand, off hand, extra.
  std::array<std::array<std::string, 3>, 2> loadout;
  std::array<std::string, 6> consumable;   // the last always empty
  std::array<std::string, 6> incantation;  // the last always empty
  std::array<std::string, 4> ring;         // the last two always empty
  std::array<int, 2> startingSkill{-1, -1};  // skill-tree nodes, -1 none
  // 1 + the starting skills that are not -1.
  int startingLevel = 1;
  bool operator==(const PortableClass&) const = default;
};

struct ClassCatalogState {
  std::vector<PortableClass> startingClass;
  bool operator==(const ClassCatalogState&) const = default;
};

class ClassCatalog {
 public:
  static constexpr int CLASS_KNIGHT = 0;
  static constexpr int CLASS_MAGE = 1;
  static constexpr int CLASS_PALADIN = 2;
  static constexpr int CLASS_THIEF = 3;
  static constexpr int CLASS_CHEF = 4;
  static constexpr int CLASS_CLERIC = 5;
  static constexpr int CLASS_PAUPER = 6;
  static constexpr int CLASS_HUNTER = 7;
  static constexpr int TOTAL_STARTING_CLASSES = 8;

  // The loaded table.
  static ClassCatalogState& State();

  static void Init();
};

struct Supplies {
  int name = -1;     // UI string id
  std::string loot;  // item id, "" none
  bool operator==(const Supplies&) const = default;
};

struct SuppliesCatalogState {
  std::vector<Supplies> supplies;
  bool operator==(const SuppliesCatalogState&) const = default;
};

class SuppliesCatalog {
 public:
  static constexpr int SUPPLY_NONE = 0;
  static constexpr int SUPPLY_HEALING_SHARDS = 1;
  static constexpr int SUPPLY_STATUE_SELLSWORD = 2;
  static constexpr int SUPPLY_AMBER_IDOL = 3;
  static constexpr int SUPPLY_VESK_RING = 4;
  static constexpr int SUPPLY_CRYSTAL_SPHERE = 5;
  static constexpr int TOTAL_SUPPLIES = 6;

  // The loaded table.
  static SuppliesCatalogState& State();

  static void Init();
};
