#pragma once
// One item definition of the item catalogue (loot/data/loot.zlx) with the
// codes that its type, flags, special and value fields use for weapons,
// shields and armour. Rings, consumables, spells and materials have their
// code tables in content/LootCodes.h.
#include <array>
#include <string>
#include <vector>

class BinaryReader;
class RecordContext;

// A transmutation path; an absent path is empty texts and zeros.
struct UpgradePath {
  std::string reqLoot;
  int reqCount = 0;
  std::string outLoot;
  int cost = 0;
  bool operator==(const UpgradePath&) const = default;
};

// An item as an inventory holds it: its category and its index in that
// category of the catalogue (-1 when unknown).
struct LootRef {
  int category = 0;
  int catalogIdx = -1;
};

class LootDef {
 public:
  // Upgrade path kinds (`upgrade`).
  static constexpr int UPGRADE_NORMAL = 0;
  static constexpr int UPGRADE_KRAEKAN = 1;
  static constexpr int UPGRADE_RED_CARBON = 2;
  static constexpr int UPGRADE_NONE = 3;
  static constexpr int UPGRADE_BLUE_DROWNED = 4;
  static constexpr int UPGRADE_BEASTLY = 5;

  // Weapon value indices.
  static constexpr int WEAP_ATTACK = 0;
  static constexpr int WEAP_SCALING_STR = 1;
  static constexpr int WEAP_SCALING_DEX = 2;
  static constexpr int WEAP_SCALING_WIS = 3;
  static constexpr int WEAP_SCALING_MAG = 4;
  static constexpr int WEAP_REQ_PRIM = 5;
  static constexpr int WEAP_REQ_SEC = 6;
  static constexpr int WEAP_REQ_UNUSED_1 = 7;
  static constexpr int WEAP_REQ_UNUSED_2 = 8;
  static constexpr int WEAP_SCALING_SPECIAL = 9;
  static constexpr int WEAP_SWOOSH_1_RED = 10;
  static constexpr int WEAP_SWOOSH_1_GREEN = 11;
  static constexpr int WEAP_SWOOSH_1_BLUE = 12;
  static constexpr int WEAP_SWOOSH_1_ALPHA = 13;
  static constexpr int WEAP_SWOOSH_1_SIZE = 14;
  static constexpr int WEAP_SWOOSH_2_RED = 15;
  static constexpr int WEAP_SWOOSH_2_GREEN = 16;
  static constexpr int WEAP_SWOOSH_2_BLUE = 17;
  static constexpr int WEAP_SWOOSH_2_ALPHA = 18;
  static constexpr int WEAP_SWOOSH_2_SIZE = 19;
  static constexpr int WEAP_SWOOSH_3_RED = 20;
  static constexpr int WEAP_SWOOSH_3_GREEN = 21;
  static constexpr int WEAP_SWOOSH_3_BLUE = 22;
  static constexpr int WEAP_SWOOSH_3_ALPHA = 23;
  static constexpr int WEAP_SWOOSH_3_SIZE = 24;

  // Weapon types.
  static constexpr int WEAP_TYPE_DAGGER = 0;
  static constexpr int WEAP_TYPE_SWORD = 1;
  static constexpr int WEAP_TYPE_HAMMER = 2;
  static constexpr int WEAP_TYPE_AXE = 3;
  static constexpr int WEAP_TYPE_SPEAR = 4;
  static constexpr int WEAP_TYPE_HALBERD = 5;
  static constexpr int WEAP_TYPE_GREATSWORD = 6;
  static constexpr int WEAP_TYPE_GREATHAMMER = 7;
  static constexpr int WEAP_TYPE_BOW = 8;
  static constexpr int WEAP_TYPE_CROSSBOW = 9;
  static constexpr int WEAP_TYPE_STAFF = 10;
  static constexpr int WEAP_TYPE_WHIP = 11;
  static constexpr int WEAP_TYPE_GREATAXE = 12;
  static constexpr int WEAP_TYPE_POLEAXE = 13;
  static constexpr int WEAP_TYPE_FLINTLOCK = 14;
  static constexpr int WEAP_TYPE_TORCH = 15;
  static constexpr int WEAP_TYPE_WAND = 16;
  static constexpr int WEAP_TYPE_GREATSCISSOR = 17;
  static constexpr int WEAP_TYPE_GUNBLADE = 18;
  static constexpr int WEAP_TYPE_WHIPSWORD = 19;
  static constexpr int WEAP_TYPE_LONGSWORD = 20;

  // Weapon flags.
  static constexpr int WEAP_FLAG_NONE = 0;
  static constexpr int WEAP_FLAG_FIRE = 1;
  static constexpr int WEAP_FLAG_LIT = 2;
  static constexpr int WEAP_FLAG_POISON = 3;
  static constexpr int WEAP_FLAG_FROST = 4;
  static constexpr int WEAP_FLAG_HOLY = 5;
  static constexpr int WEAP_FLAG_DARK = 6;
  static constexpr int WEAP_FLAG_HP_LEECH = 7;
  static constexpr int WEAP_FLAG_MP_LEECH = 8;
  static constexpr int WEAP_FLAG_POISE = 9;
  static constexpr int WEAP_FLAG_CHARM_MOVE = 10;
  static constexpr int WEAP_FLAG_CHARM_MOVE2 = 11;

  // Weapon specials.
  static constexpr int WEAP_SPECIAL_NONE = 0;
  static constexpr int WEAP_SPECIAL_HEALING = 1;
  static constexpr int WEAP_SPECIAL_CHAIN_WHIP = 2;
  static constexpr int WEAP_SPECIAL_EXTRA_BLUNT = 3;
  static constexpr int WEAP_SPECIAL_EXTRA_BLADES = 4;
  static constexpr int WEAP_SPECIAL_SLOW_HITTER = 5;
  static constexpr int WEAP_SPECIAL_FAST_HITTER = 6;
  static constexpr int WEAP_SPECIAL_SLIDE = 7;
  static constexpr int WEAP_SPECIAL_CHARM_MOVE = 8;
  static constexpr int WEAP_SPECIAL_WOOD_STAFF = 9;

  // Damage kinds named with the weapon.
  static constexpr int WEAP_DMG_SPARK = 5;
  static constexpr int WEAP_DMG_FIRE = 6;
  static constexpr int WEAP_DMG_LIT = 7;
  static constexpr int WEAP_DMG_NATURAL = 8;
  static constexpr int WEAP_DMG_POISON = 9;
  static constexpr int WEAP_DMG_FROST = 10;
  static constexpr int WEAP_DMG_MAGIC = 11;
  static constexpr int WEAP_DMG_HOLY = 12;
  static constexpr int WEAP_DMG_DARK = 13;
  static constexpr int WEAP_ATTACK_BLADED = 25;

  // Shield value indices.
  static constexpr int SHIELD_REDUCT = 0;
  static constexpr int SHIELD_DEFLECT = 1;
  static constexpr int SHIELD_PHYS = 2;
  static constexpr int SHIELD_FIRE = 3;
  static constexpr int SHIELD_LIT = 4;
  static constexpr int SHIELD_BLADED = 5;
  static constexpr int SHIELD_POISON = 6;
  static constexpr int SHIELD_HOLY = 7;
  static constexpr int SHIELD_DARK = 8;
  static constexpr int SHIELD_REQ_PRIM = 9;
  static constexpr int SHIELD_REQ_SEC = 10;
  static constexpr int SHIELD_REQ_UNUSED_1 = 11;
  static constexpr int SHIELD_REQ_UNUSED_2 = 12;

  // Shield types and specials.
  static constexpr int SHIELD_TYPE_BUCKLER = 0;
  static constexpr int SHIELD_TYPE_HEATER = 1;
  static constexpr int SHIELD_TYPE_KITE = 2;
  static constexpr int SHIELD_TYPE_TOWER = 3;
  static constexpr int SHIELD_TYPE_1H_HACK = 4;
  static constexpr int SHIELD_SPECIAL_NONE = 0;
  static constexpr int SHIELD_SPECIAL_HEALING = 1;
  static constexpr int SHIELD_SPECIAL_STAMINA_REGEN = 2;

  // Armour value indices.
  static constexpr int ARMOR_PHYS_DEFENSE = 0;
  static constexpr int ARMOR_FIRE_DEFENSE = 1;
  static constexpr int ARMOR_LIT_DEFENSE = 2;
  static constexpr int ARMOR_BLADED_DEFENSE = 3;
  static constexpr int ARMOR_POISON_DEFENSE = 4;
  static constexpr int ARMOR_HOLY_DEFENSE = 5;
  static constexpr int ARMOR_DARK_DEFENSE = 6;
  static constexpr int ARMOR_POISE = 7;
  static constexpr int ARMOR_REQ_PRIM = 8;
  static constexpr int ARMOR_REQ_SEC = 9;
  static constexpr int ARMOR_REQ_UNUSED_1 = 10;
  static constexpr int ARMOR_REQ_UNUSED_2 = 11;

  // Armour types.
  static constexpr int ARMOR_TYPE_HELM = 0;
  static constexpr int ARMOR_TYPE_ARMOR = 1;
  static constexpr int ARMOR_TYPE_GLOVES = 2;
  static constexpr int ARMOR_TYPE_BOOTS = 3;

  // Armour flags.
  static constexpr int ARMOR_FLAGS_NONE = 0;
  static constexpr int ARMOR_FLAGS_ROBES = 1;
  static constexpr int ARMOR_FLAGS_MASK_HELM = 2;
  static constexpr int ARMOR_FLAGS_FEM2 = 3;
  static constexpr int ARMOR_FLAGS_BEARD_COVER_HELM = 4;
  static constexpr int ARMOR_FLAGS_CAPE = 5;
  static constexpr int ARMOR_FLAGS_CAPE_FEM2 = 6;
  static constexpr int ARMOR_FLAGS_SCARF = 7;
  static constexpr int ARMOR_FLAGS_SCARF_FEM2 = 8;
  static constexpr int ARMOR_FLAGS_COAT = 9;
  static constexpr int ARMOR_FLAGS_COAT_FEM2 = 10;
  static constexpr int ARMOR_FLAGS_HAT = 11;
  static constexpr int ARMOR_FLAGS_COAT_SURCOAT = 12;
  static constexpr int ARMOR_FLAGS_COAT_SURCOAT_FEM2 = 13;
  static constexpr int ARMOR_FLAGS_CAPE_SURCOAT = 14;
  static constexpr int ARMOR_FLAGS_CAPE_SURCOAT_FEM2 = 15;
  static constexpr int ARMOR_FLAGS_ROBES_FEM2 = 16;
  // Armour with these flags has a second sheet that dresses body class 1.
  static constexpr bool HasSecondSheet(int armorFlags) {
    switch (armorFlags) {
      case ARMOR_FLAGS_FEM2:
      case ARMOR_FLAGS_CAPE_FEM2:
      case ARMOR_FLAGS_SCARF_FEM2:
      case ARMOR_FLAGS_COAT_FEM2:
      case ARMOR_FLAGS_COAT_SURCOAT_FEM2:
      case ARMOR_FLAGS_CAPE_SURCOAT_FEM2:
      case ARMOR_FLAGS_ROBES_FEM2:
        return true;
      default:
        return false;
    }
  }

  // Armour specials.
  static constexpr int ARMOR_SPECIAL_NONE = 0;
  static constexpr int ARMOR_SPECIAL_HEALING = 1;
  static constexpr int ARMOR_SPECIAL_STAMINA_REGEN = 2;

  // Ring, consumable and magic value indices.
  static constexpr int RING_VALUE_IMG = 0;
  static constexpr int RING_VALUE_UNUSED = 1;
  static constexpr int CONSUMABLE_USE_ICON = 0;
  static constexpr int MAGIC_REQ_PRIM = 0;
  static constexpr int MAGIC_REQ_SEC = 1;
  static constexpr int MAGIC_COST = 2;

  // How many values and upgrade paths a definition of each category
  // stores (weapon, shield, armour, ring, consumable, magic, keys,
  // materials); 0 for a category outside 0..7.
  static int GetValueCount(int category);
  static int GetPathCount(int category);

  std::string name;
  std::array<std::string, 7> title;
  std::array<std::string, 7> desc;
  std::string titleStr;  // the title in the language set at load
  std::string texture;
  int texIdx = 0;
  int texIdx2 = 0;
  int category = 0;
  int type = 0;
  int upgrade = 0;
  float upgradeFac = 0;
  int flags = 0;
  float weight = 0;
  int special = 0;
  int img = 0;
  float value = 0;
  float durability = 0;
  std::vector<float> values;             // GetValueCount(category) entries
  std::vector<UpgradePath> upgradePath;  // GetPathCount(category) entries

  LootDef() = default;
  // An empty definition of a category, with its values and paths sized.
  explicit LootDef(int category);

  // Reads one stored definition. Its own category field (0..7, and equal
  // to `listCategory` when that is 0..7; else a DataError) sizes its values
  // and paths. `context` (may be null) is told which field is being read
  // and the item's name.
  void Read(BinaryReader& reader, int listCategory = -1, RecordContext* context = nullptr);

  // The material type an upgrade needs, by the upgrade path kind.
  int GetUpgradeMaterial() const;
  // The upgrade from `level` (0..6) needs a material of this level, this
  // many of them and this much currency; any other level costs one
  // material of level 0 and 500.
  static int GetUpgradeMaterialLevel(int level);
  static int GetUpgradeMaterialCount(int level);
  static int GetUpgradeVeskCost(int level);

  // values[i], or 0 when i lies outside this definition's values.
  float GetValue(int i) const;

  bool operator==(const LootDef&) const = default;
};
