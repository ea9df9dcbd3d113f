// The item catalogue: every item the code names, in all eight categories,
// with plain made-up numbers, their descriptions (ItemTexts.cpp), and the
// sheets that draw them on the hero.
//
// "torch" is both a weapon (type 15, held in the off hand) and a consumable
// (the torch supply, flags 68): the torch key finds the carried consumable
// named "torch" and puts catalogue index + 128 into the off hand as a
// weapon, so the two share index 0 of their categories.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/DialogMgr.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "online/BottleMessageMgr.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/formats/LootWriter.h"

namespace demo {
namespace {

// Prefix for each language's text, indexed by language number. The first entry is empty, so that
// language gets the bare text. The list must have one entry per language: a larger TOTAL_LANGUAGES
// would leave null pointers at the end, and joining one to a string is undefined, while a smaller
// one would not compile.
constexpr const char* kMarks[TOTAL_LANGUAGES] = {"", "[fr] ", "[it] ", "[de] ", "[es] ", "[pt] ", "[ja] "};

// One row of the item table, from which the catalogue entry, the sheet and the icon are all
// derived. The rows are filled by position with brace lists, so reordering or inserting fields
// changes what each list means. The lists below stop at value, so special and upgrade keep the
// defaults given here.
struct ItemSpec {
  std::string name;
  int category;
  int type;
  int flags;
  std::string title;
  std::string sheet;  // "" = the category's shared sheet
  Color color;        // main colour of its art
  // The numbers for the category's own slots; their meaning depends on the category. For rings and
  // consumables, the first one is the picture cell within the shared sheet.
  std::vector<float> values;
  float weight = 1;
  float value = 100;
  int special = 0;
  int upgrade = LootDef::UPGRADE_NORMAL;
};

Color C(int r, int g, int b) { return Color(r, g, b, 255); }

// Weapon values: attack, the four scalings, two requirements, two unused,
// the special scaling, then three swing trails (red, green, blue, alpha,
// size); only the first trail shows.
std::vector<float> WeaponValues(float attack, Color trail) {
  // 25 slots follow from the layout above: 1 attack, 4 scalings, 2 requirements, 2 unused, 1
  // special scaling and 3 trails of 5 each. The writes below are unchecked, so each index constant
  // must stay under 25. Slots not named here stay 0, including the second and third trails.
  std::vector<float> v(25, 0.0f);
  v[LootDef::WEAP_ATTACK] = attack;
  v[LootDef::WEAP_SCALING_STR] = 2;
  v[LootDef::WEAP_SCALING_DEX] = 2;
  // One node of the weapon's class (the classes' starting nodes) is enough.
  v[LootDef::WEAP_REQ_PRIM] = 1;
  // Dividing by a float turns the 0 to 255 channels into fractions from 0 to 1. The torch's trail
  // of 255, 160, 60 becomes about 1.0, 0.63 and 0.24.
  v[LootDef::WEAP_SWOOSH_1_RED] = trail.R / 255.0f;
  v[LootDef::WEAP_SWOOSH_1_GREEN] = trail.G / 255.0f;
  v[LootDef::WEAP_SWOOSH_1_BLUE] = trail.B / 255.0f;
  v[LootDef::WEAP_SWOOSH_1_ALPHA] = 0.6f;
  v[LootDef::WEAP_SWOOSH_1_SIZE] = 1.0f;
  return v;
}

// Fills a shield's 13 slots from two numbers. The shield helper in Items() derives both from the
// type number: a type numbered 2 would get a reduct of 60 + 20 = 80 and a phys of 20 + 10 = 30.
std::vector<float> ShieldValues(float reduct, float phys) {
  std::vector<float> v(13, 0.0f);
  v[LootDef::SHIELD_REDUCT] = reduct;
  v[LootDef::SHIELD_DEFLECT] = 0.5f;
  v[LootDef::SHIELD_PHYS] = phys;
  // Every element from fire to dark gets half the physical figure, so phys 30 gives 15 each. The
  // loop relies on these constants being consecutive, with nothing unrelated between them.
  for (int i = LootDef::SHIELD_FIRE; i <= LootDef::SHIELD_DARK; ++i) v[static_cast<size_t>(i)] = phys / 2;
  v[LootDef::SHIELD_REQ_PRIM] = 1;
  return v;
}

// Fills an armour piece's 12 slots. The armor helper passes a quarter of the defence as poise, so
// a single number describes a piece.
std::vector<float> ArmorValues(float phys, float poise) {
  std::vector<float> v(12, 0.0f);
  v[LootDef::ARMOR_PHYS_DEFENSE] = phys;
  // As with shields, each element gets half the physical defence, and the constants from fire to
  // dark must be consecutive.
  for (int i = LootDef::ARMOR_FIRE_DEFENSE; i <= LootDef::ARMOR_DARK_DEFENSE; ++i) v[static_cast<size_t>(i)] = phys / 2;
  v[LootDef::ARMOR_POISE] = poise;
  return v;
}

// Builds the table once, on the first call, and returns the same list from then on. Its order
// matters: an item's position in the whole list is its icon number in both BuildItems and
// ItemIcons, and its position among items of its own category is its catalogue index. Inserting a
// row in the middle therefore shifts the icons of all later rows, the catalogue indexes of later
// rows in that category, and the picture cells that are computed from the list's size.
const std::vector<ItemSpec>& Items() {
  static const std::vector<ItemSpec> items = [] {
    std::vector<ItemSpec> v;
    // The helpers append to v by reference, so they can be called in any order and again further
    // down. Each weapon gets a sheet of its own named after it, such as "w_sword", and a price of
    // 150.
    auto weapon = [&](std::string name, int type, std::string title, float attack, Color color, Color trail,
                      float weight) {
      v.push_back({name, LootCatalog::CATEGORY_WEAPON, type, 0, title, "w_" + name, color,
                   WeaponValues(attack, trail), weight, 150});
    };
    // Must stay the first weapon call: BuildItems refuses a catalogue whose weapon 0 is not the
    // torch.
    weapon("torch", LootDef::WEAP_TYPE_TORCH, "Torch", 8, C(150, 100, 50), C(255, 160, 60), 1);
    weapon("sword", LootDef::WEAP_TYPE_SWORD, "Sword", 40, C(200, 205, 215), C(255, 255, 255), 4);
    weapon("halberd", LootDef::WEAP_TYPE_HALBERD, "Halberd", 55, C(180, 185, 195), C(255, 240, 200), 9);
    weapon("mace_pot", LootDef::WEAP_TYPE_HAMMER, "Iron Pot", 30, C(70, 70, 80), C(255, 200, 160), 5);
    weapon("spear_oar", LootDef::WEAP_TYPE_SPEAR, "Oar", 28, C(150, 110, 60), C(200, 230, 255), 4);
    weapon("shortsword", LootDef::WEAP_TYPE_SWORD, "Shortsword", 34, C(210, 210, 220), C(220, 240, 255), 3);
    weapon("mace", LootDef::WEAP_TYPE_HAMMER, "Mace", 42, C(150, 150, 160), C(255, 220, 150), 6);
    weapon("dagger", LootDef::WEAP_TYPE_DAGGER, "Dagger", 26, C(220, 220, 230), C(255, 255, 255), 2);
    weapon("axe", LootDef::WEAP_TYPE_AXE, "Axe", 44, C(160, 160, 170), C(255, 220, 200), 6);
    weapon("whip", LootDef::WEAP_TYPE_WHIP, "Whip", 30, C(110, 70, 40), C(255, 200, 150), 2);
    weapon("mace_flanged", LootDef::WEAP_TYPE_HAMMER, "Flanged Mace", 46, C(170, 170, 150), C(255, 240, 180), 7);
    weapon("spear_pitchfork", LootDef::WEAP_TYPE_SPEAR, "Pitchfork", 32, C(140, 120, 90), C(220, 255, 200), 5);
    weapon("crossbow", LootDef::WEAP_TYPE_CROSSBOW, "Crossbow", 36, C(120, 90, 60), C(255, 255, 255), 5);
    weapon("wand_wood", LootDef::WEAP_TYPE_WAND, "Wooden Wand", 20, C(130, 90, 50), C(180, 200, 255), 1);
    weapon("bow", LootDef::WEAP_TYPE_BOW, "Short Bow", 30, C(150, 110, 70), C(255, 255, 255), 3);
    weapon("staff", LootDef::WEAP_TYPE_STAFF, "Oak Staff", 18, C(120, 85, 50), C(160, 190, 255), 4);

    auto shield = [&](std::string name, int type, std::string title, Color color, float weight) {
      v.push_back({name, LootCatalog::CATEGORY_SHIELD, type, 0, title, "s_" + name, color,
                   ShieldValues(60 + 10 * type, 20 + 5 * type), weight, 120});
    };
    shield("shield_tower", LootDef::SHIELD_TYPE_TOWER, "Tower Shield", C(120, 120, 135), 10);
    shield("shield_banner", LootDef::SHIELD_TYPE_KITE, "Banner Shield", C(160, 40, 40), 6);
    shield("shield_paladin", LootDef::SHIELD_TYPE_HEATER, "Paladin's Shield", C(220, 190, 90), 6);
    shield("shield_wood", LootDef::SHIELD_TYPE_BUCKLER, "Wooden Buckler", C(140, 100, 60), 3);
    shield("shield_1h", LootDef::SHIELD_TYPE_1H_HACK, "Empty Hand", C(200, 160, 130), 0);
    shield("shield_cleric", LootDef::SHIELD_TYPE_HEATER, "Cleric's Shield", C(230, 230, 220), 5);

    // Defence drives the rest: poise is a quarter of it and weight a quarter plus 1. Knight's
    // Armor with 12 gets poise 3 and weight 4; Plate Armor with 160 gets poise 40 and weight 41. A
    // piece with no defence still weighs 1.
    auto armor = [&](std::string name, int type, std::string title, Color color, float phys) {
      v.push_back({name, LootCatalog::CATEGORY_ARMOR, type, 0, title, "a_" + name, color,
                   ArmorValues(phys, phys / 4), phys / 4 + 1, 100});
    };
    const int H = LootDef::ARMOR_TYPE_HELM, A = LootDef::ARMOR_TYPE_ARMOR, G = LootDef::ARMOR_TYPE_GLOVES,
              B = LootDef::ARMOR_TYPE_BOOTS;
    armor("smallclothes_armor", A, "Smallclothes", C(225, 215, 190), 0);
    armor("smallclothes_boots", B, "Bare Feet", C(200, 170, 140), 0);
    armor("knight_armor", A, "Knight's Armor", C(150, 155, 170), 12);
    // Heavier than a fresh character carries: the sandbox's overburdened test.
    armor("plate_armor", A, "Plate Armor", C(95, 100, 110), 160);
    armor("cleric_boots", B, "Cleric's Boots", C(235, 230, 215), 3);
    armor("shroud_gloves", G, "Shroud Gloves", C(70, 50, 90), 3);
    armor("stag_armor", A, "Stag Armor", C(130, 90, 55), 9);
    armor("stag_gloves", G, "Stag Gloves", C(120, 85, 50), 2);
    armor("stag_boots", B, "Stag Boots", C(110, 80, 45), 2);
    armor("mage_armor", A, "Mage Robe", C(60, 80, 160), 4);
    armor("mage_gloves", G, "Mage Gloves", C(60, 80, 160), 1);
    armor("mage_boots", B, "Mage Boots", C(50, 60, 120), 1);
    armor("paladin_helm", H, "Paladin Helm", C(220, 190, 100), 4);
    armor("paladin_armor", A, "Paladin Armor", C(220, 190, 100), 13);
    armor("paladin_gloves", G, "Paladin Gauntlets", C(210, 180, 95), 3);
    armor("paladin_boots", B, "Paladin Greaves", C(200, 170, 90), 3);
    armor("thief_helm", H, "Thief Hood", C(50, 80, 50), 2);
    armor("thief_armor", A, "Thief Garb", C(50, 80, 50), 5);
    armor("thief_gloves", G, "Thief Gloves", C(40, 60, 40), 1);
    armor("thief_boots", B, "Thief Boots", C(40, 55, 40), 1);
    armor("chef_helm", H, "Chef's Hat", C(245, 245, 245), 1);
    armor("chef_armor", A, "Chef's Apron", C(240, 240, 235), 3);
    armor("chef_boots", B, "Chef's Clogs", C(150, 110, 70), 1);
    armor("cleric_armor", A, "Cleric's Vestment", C(235, 230, 215), 6);
    armor("tunic_armor", A, "Tunic", C(180, 160, 120), 3);
    armor("rags_gloves", G, "Rags", C(140, 120, 95), 1);
    armor("tunic_boots", B, "Tunic Boots", C(120, 95, 70), 1);
    armor("hunter_helm", H, "Hunter's Cap", C(70, 110, 60), 2);
    armor("hunter_armor", A, "Hunter's Coat", C(80, 120, 65), 6);
    armor("hunter_gloves", G, "Hunter's Gloves", C(90, 70, 50), 2);
    armor("hunter_boots", B, "Hunter's Boots", C(90, 70, 50), 2);
    armor("nameless_helm", H, "Nameless Helm", C(30, 30, 35), 8);
    armor("nameless_armor", A, "Nameless Armor", C(30, 30, 35), 20);
    armor("nameless_gloves", G, "Nameless Gloves", C(30, 30, 35), 5);
    armor("nameless_boots", B, "Nameless Boots", C(30, 30, 35), 5);

    auto ring = [&](std::string name, int type, int flags, std::string title, Color color) {
      // The cell is the list's size before this ring is added, modulo 16. There are 57 items ahead
      // of the first ring (16 weapons, 6 shields, 35 armour pieces), so it gets 57 % 16 = 9; the
      // eighth, at position 64, wraps round to 0.
      std::vector<float> values = {static_cast<float>(v.size() % 16), 0};
      v.push_back({name, LootCatalog::CATEGORY_RING, type, flags, title, "rings", color, values, 0.2f, 300});
    };
    ring("ring_mag_balance", Rings::TYPE_RING, Rings::RING_MAG_BALANCE, "Ring of Balance", C(120, 140, 255));
    ring("ring_hp", Rings::TYPE_RING, Rings::RING_HP_REGEN, "Ring of Vigor", C(220, 60, 60));
    ring("ring_mp_moat", Rings::TYPE_RING, Rings::RING_MP_MOAT, "Moat Ring", C(80, 200, 220));
    ring("ring_vesk", Rings::TYPE_RING, Rings::RING_VESK_FIND, "Vesk Ring", C(240, 200, 90));
    ring("rune_upside_down", Rings::TYPE_RUNE, Rings::RUNE_UPSIDE_DOWN, "Rune of Vertigo", C(200, 120, 255));
    ring("rune_dash", Rings::TYPE_RUNE, Rings::RUNE_DASH, "Rune of the Dash", C(255, 220, 120));
    ring("rune_wall_jump", Rings::TYPE_RUNE, Rings::RUNE_WALL_JUMP, "Rune of the Wall", C(150, 255, 150));
    ring("rune_blue_ether", Rings::TYPE_RUNE, Rings::RUNE_BLUE_ETHER, "Rune of Ether", C(100, 140, 255));

    // Cells are numbered as for the rings, but modulo 32. The size is read while the argument is
    // being built, before push_back adds the entry, so the torch at position 65 gets cell 65 % 32
    // = 1.
    auto consumable = [&](std::string name, int type, int flags, std::string title, Color color, float value) {
      v.push_back({name, LootCatalog::CATEGORY_CONSUMABLE, type, flags, title, "consumables", color,
                   {static_cast<float>(v.size() % 32)}, 0.1f, value});
    };
    // Must stay the first consumable call, for the same check in BuildItems. The weapon of the
    // same name does not clash with it, because the two are stored in different categories.
    consumable("torch", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_TORCH_CONSUMABLE, "Torch", C(200, 130, 60), 20);
    consumable("vesk1", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_VESK_POUCH, "Pouch of Vesk", C(240, 220, 120), 50);
    consumable("vesk2", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_VESK_POUCH + 1, "Bundle of Vesk", C(240, 200, 100), 100);
    consumable("icon_three", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_ICON_THREE, "Icon of the Three", C(230, 230, 250), 0);
    consumable("coop_bell", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_COOP_BELL, "Companion Bell", C(220, 190, 80), 0);
    consumable("health_shard", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_HEALTH_SHARD, "Health Shard", C(230, 60, 70), 40);
    consumable("waterpot", Consumables::TYPE_QUICK_USE, Consumables::FLAG_WATERPOT, "Water Pot", C(80, 140, 230), 30);
    consumable("grenado", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_GRENADA, "Grenado", C(60, 60, 60), 40);
    consumable("throw_p_dagger", Consumables::TYPE_QUICK_USE, Consumables::FLAG_POISON_DAGGER, "Poison Dagger", C(100, 200, 80), 10);
    consumable("throw_potato", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_POTATO, "Potato", C(170, 130, 80), 1);
    consumable("buff_holy", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_BUFF_HOLY, "Holy Oil", C(255, 245, 180), 60);
    consumable("firepot", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_FIREPOT, "Firepot", C(230, 90, 40), 40);
    consumable("bolt", Consumables::TYPE_BOLT, Consumables::FLAGS_BOLT, "Bolt", C(150, 150, 150), 2);
    consumable("arrow", Consumables::TYPE_ARROW, Consumables::FLAGS_ARROW, "Arrow", C(160, 130, 90), 2);
    consumable("potion_red", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_POTION, "Red Flask", C(220, 40, 50), 50);
    consumable("crystal_sphere", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_CRYSTAL_SPHERE, "Crystal Sphere", C(200, 230, 255), 80);

    // The first two values are the class requirements, 5 each for these spells, and the third is
    // the cost. Spells weigh nothing and are priced at 400.
    auto magic = [&](std::string name, int type, int flags, std::string title, Color color, float cost) {
      v.push_back({name, LootCatalog::CATEGORY_MAGIC, type, flags, title, "spells", color, {5, 5, cost}, 0, 400});
    };
    magic("fire", Magic::TYPE_ELEMENTAL_SPELL, Magic::FLAGS_FIREBALL, "Fireball", C(255, 120, 40), 20);
    magic("heal", Magic::TYPE_HOLY_INCANTATION, Magic::FLAGS_HEAL, "Heal", C(255, 250, 200), 30);
    magic("missile", Magic::TYPE_ELEMENTAL_SPELL, Magic::FLAGS_MISSILE, "Arcane Missile", C(150, 170, 255), 10);
    // The chest's spells ask for no class, so that the knight can use them.
    for (const DemoSpell& s : DemoSpells())
      v.push_back(
          {s.name, LootCatalog::CATEGORY_MAGIC, s.type, s.flags, s.title, "spells", s.color, {0, 0, s.cost}, 0, 400});

    // Keys differ only in name, title and colour: type, flags, weight and price are all 0.
    auto key = [&](std::string name, std::string title, Color color) {
      v.push_back({name, LootCatalog::CATEGORY_KEYS, 0, 0, title, "keys", color, {0}, 0, 0});
    };
    key("key_fortress", "Fortress Key", C(190, 160, 90));
    key("key_ivre", "Shrine Key", C(230, 220, 255));
    key("key_green", "Green Key", C(90, 200, 100));
    key("key_bronze", "Bronze Key", C(200, 130, 70));
    key("key_dungeon", "Dungeon Key", C(120, 120, 130));
    key("key_forest", "Forest Key", C(60, 140, 60));
    key("key_ship", "Ship Key", C(80, 120, 200));
    key("key_cave", "Cave Key", C(140, 110, 90));

    auto material = [&](std::string name, int type, int flags, std::string title, Color color) {
      v.push_back({name, LootCatalog::CATEGORY_MATERIALS, type, flags, title, "materials", color, {0}, 0, 0});
    };
    material("black_pearl", Materials::TYPE_BLACK, Materials::FLAGS_BLACK_PEARL, "Black Pearl", C(30, 30, 40));
    material("gray_pearl", Materials::TYPE_WHITE, Materials::FLAGS_GRAY_PEARL, "Gray Pearl", C(160, 160, 170));
    material("statue_sellsword", Materials::TYPE_WHITE, Materials::FLAGS_STATUE_SELLSWORD, "Sellsword Statue", C(150, 140, 130));
    material("amber_flame", Materials::TYPE_AMBER, 0, "Amber Idol", C(240, 160, 40));
    material("white_shard", Materials::TYPE_WHITE, Materials::FIRE_SPARK, "White Shard", C(240, 240, 250));
    material("red_shard", Materials::TYPE_RED, Materials::FIRE_SPARK, "Red Shard", C(220, 60, 50));
    material("statue_guide", Materials::TYPE_WHITE, Materials::FLAGS_STATUE_GUIDE, "Guide Statue", C(170, 150, 110));
    material("statue_alchemist", Materials::TYPE_WHITE, Materials::FLAGS_STATUE_ALCHEMIST, "Alchemist Statue",
             C(120, 190, 110));
    // Looks: the knights' armours wear capes, the cleric's vestment is a
    // robe; a greatsword to sling on the back and a lantern charm.
    for (ItemSpec& s : v) {
      // The flags are set afterwards by name, since the armor helper gives every piece 0. The loop
      // must come after those calls and replaces the whole flags value. ItemSheets copies the
      // flags too, so the change reaches both the catalogue entry and the sheet description.
      if (s.name == "knight_armor" || s.name == "stag_armor") s.flags = LootDef::ARMOR_FLAGS_CAPE;
      if (s.name == "cleric_armor") s.flags = LootDef::ARMOR_FLAGS_ROBES;
    }
    // Added at the end of the list, so this is weapon 16 and the sixteen weapons before it keep
    // indexes 0 to 15. The same holds for the later additions: they leave the icon numbers of the
    // rows above unchanged.
    weapon("greatsword", LootDef::WEAP_TYPE_GREATSWORD, "Greatsword", 60, C(190, 195, 205), C(255, 250, 230), 10);
    // Replaces the helper's price of 150. It must directly follow the weapon call, because
    // v.back() is simply the last item added.
    v.back().value = 600;  // worth a flask or so to the rampart's trader
    // Added directly, with its cell given as 26: the ring helper works modulo 16 and could never
    // yield a cell above 15.
    v.push_back({"charm_lantern",
                 LootCatalog::CATEGORY_RING,
                 Rings::TYPE_CHARM,
                 Rings::CHARM_LANTERN,
                 "Lantern Charm",
                 "rings",
                 C(255, 220, 140),
                 {26, 0},
                 0.2f,
                 300});  // cells 26-28 of "consumables"
    // The cells of these consumables come from the list's size as well, so they depend on how many
    // spells DemoSpells() put in above: one more spell there moves each of them on by one cell,
    // wrapping after 31.
    for (const ShrineItem& s : ShrineItems())
      consumable(s.name, Consumables::TYPE_QUICK_USE, s.flags, s.title, C(s.r, s.g, s.b), 30);
    // The cave's chest: a flintlock and lead shot for it.
    weapon("flintlock", LootDef::WEAP_TYPE_FLINTLOCK, "Flintlock", 50, C(110, 80, 60), C(255, 230, 190), 3);
    consumable("flint_shot", Consumables::TYPE_FLINT_SHOT, Consumables::FLAGS_ARROW, "Lead Shot", C(90, 90, 100), 3);
    // The smith's white materials above the shard, by grade.
    material("white_flame", Materials::TYPE_WHITE, Materials::FIRE_FLAME, "White Flame", C(235, 240, 255));
    material("white_blaze", Materials::TYPE_WHITE, Materials::FIRE_BLAZE, "White Blaze", C(225, 235, 255));
    material("white_nova", Materials::TYPE_WHITE, Materials::FIRE_NOVA, "White Nova", C(215, 230, 255));
    // A message bottle to write in (the knight's pack holds three): its
    // picture is the bottle that lies in the world.
    consumable("msg_bottle", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_MSG_BOTTLE, "Message Bottle",
               C(90, 150, 110), 5);
    // Overrides the cell the helper computed with the fixed one of the world's bottle. This must
    // come straight after the bottle is added, while it is still the last entry.
    v.back().values = {static_cast<float>(BottleMessageMgr::BOTTLE_IDX)};
    // A dark weapon buff: used at the altar of a shrine of another creed it
    // desecrates the shrine instead (the yard's merchant sells it).
    consumable("buff_dark", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_BUFF_DARK, "Dark Resin", C(90, 50, 110),
               60);
    // Copies the cell by looking the oil up by name, so the two stay equal even if the oil moves
    // in the list. The oil stands at position 75, which gives cell 75 % 32 = 11. Writing through
    // v.back() during the loop is valid because the list does not change size.
    for (const ItemSpec& oil : v)
      if (oil.name == "buff_holy") v.back().values = oil.values;  // the oil's flask picture
    return v;
  }();
  return items;
}

// Turns one table row into a catalogue entry. The index is the row's position in the whole table,
// not within its category.
LootDef MakeDef(const ItemSpec& s, int index) {
  LootDef d(s.category);
  d.name = s.name;
  // Each language gets the same text behind its own mark: the sword is titled "Sword" in the first
  // language and "[fr] Sword" in the second. The description is treated the same way.
  for (int l = 0; l < TOTAL_LANGUAGES; ++l) {
    d.title[static_cast<size_t>(l)] = kMarks[l] + s.title;
    d.desc[static_cast<size_t>(l)] = kMarks[l] + ItemDescription(s.name, s.category);
  }
  d.texture = s.sheet;
  d.type = s.type;
  d.upgrade = s.upgrade;
  d.upgradeFac = 1.1f;  // a tenth stronger per upgrade level
  d.flags = s.flags;
  d.weight = s.weight;
  d.special = s.special;
  d.img = index;  // the item's icon in the item atlas (one per item)
  d.value = s.value;
  d.durability = 100;
  // Copies up to the shorter of the two lists. Slots beyond the row's values keep what the LootDef
  // constructor gave them, and surplus row values are dropped, so neither list is overrun.
  for (size_t i = 0; i < d.values.size() && i < s.values.size(); ++i) d.values[i] = s.values[i];
  // Comes last, when all the other fields are filled, so nothing in this function overwrites what
  // it sets.
  SetDemoRecipe(d);
  return d;
}

}  // namespace

// Lists each sheet name once, in table order, and is built on the first call. The first item using
// a sheet decides its art, colours and flags: the shared "rings" sheet takes them from
// ring_mag_balance, and later rings add nothing.
const std::vector<ItemSheet>& ItemSheets() {
  static const std::vector<ItemSheet> sheets = [] {
    std::vector<ItemSheet> v;
    std::map<std::string, bool> seen;
    for (const ItemSpec& s : Items()) {
      // Looking up an unknown name in the map inserts it as false, so the first item of a sheet
      // passes and the others are skipped.
      if (seen[s.sheet]) continue;
      seen[s.sheet] = true;
      ItemArt art = ART_GENERIC;
      if (s.category == LootCatalog::CATEGORY_WEAPON) art = ART_WEAPON;
      if (s.category == LootCatalog::CATEGORY_SHIELD) art = ART_SHIELD;
      if (s.category == LootCatalog::CATEGORY_ARMOR) {
        // Indexed directly by the armour type, so the types must be numbered 0 to 3 in the order
        // helm, armour, gloves, boots. A new armour type needs an entry here, or the read runs
        // past the array.
        const ItemArt byType[] = {ART_HELM, ART_ARMOR, ART_GLOVES, ART_BOOTS};
        art = byType[s.type];
      }
      // Only weapons pass their type on; other sheets get -1. The second colour is derived from
      // the item's main one with a factor of 0.6.
      v.push_back({s.sheet, art, s.category == LootCatalog::CATEGORY_WEAPON ? s.type : -1, s.color,
                   Scale(s.color, 0.6f)});
      v.back().flags = s.flags;
    }
    return v;
  }();
  return sheets;
}

// Describes one icon per item, without merging any. Here v is the icon list itself, so its size
// before each push is the item's position in the table and matches the img number set by MakeDef.
// The last field is the row's first value as an integer, or -1 if the row has none.
const std::vector<ItemIcon>& ItemIcons() {
  static const std::vector<ItemIcon> icons = [] {
    std::vector<ItemIcon> v;
    for (const ItemSpec& s : Items())
      v.push_back({static_cast<int>(v.size()), s.category, s.color, s.title, s.name, s.type, s.sheet,
                   s.values.empty() ? -1 : static_cast<int>(s.values[0])});
    return v;
  }();
  return icons;
}

void BuildItems(Output& out) {
  LootCatalog catalog;
  // Counts across all categories while the items are sorted into their own lists. The torch weapon
  // thus has icon 0 and the torch consumable icon 65, although both are index 0 in their
  // categories.
  int icon = 0;
  for (const ItemSpec& s : Items())
    catalog.category[static_cast<size_t>(s.category)].loot.push_back(MakeDef(s, icon++));
  // Stops the build before anything is written if the order of the table breaks the shared index.
  // With both torches at 0, the weapon put in the off hand is 0 + 128 = 128; a weapon added ahead
  // of the torch would make that number mean another item.
  if (catalog.category[LootCatalog::CATEGORY_WEAPON].loot[0].name != "torch" ||
      catalog.category[LootCatalog::CATEGORY_CONSUMABLE].loot[0].name != "torch")
    throw std::logic_error("the torch must be item 0 of the weapons and of the consumables");
  out.WriteBytes(LootCatalog::PATH, LootWriter::ToBytes(catalog));
}

}  // namespace demo
