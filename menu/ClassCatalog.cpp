/*
 * Fills the catalogs of starting classes and starting supplies from tables written in the code.
 * Each Init replaces the earlier contents, so calling it again leaves no duplicates. The order of
 * the rows becomes the order of the entries in the catalog.
 */
#include "menu/ClassCatalog.h"

namespace {

// One class in plain literals, copied field by field into a PortableClass by Init. A skill of -1
// means none, while 0 is a real skill.
struct ClassRow {
  int name;
  const char *helm, *armor, *gloves, *boots;
  const char* loadout[2][3];
  const char* consumable[2];
  const char* incantation;
  const char* ring;
  int skill[2];
};

}  // namespace

void ClassCatalog::Init() {
  // The array has a fixed size: surplus rows do not compile, but missing ones would be filled with
  // null string pointers that the loop below would copy.
  static const ClassRow rows[TOTAL_STARTING_CLASSES] = {
      {352, "", "stag_armor", "stag_gloves", "stag_boots", {{"sword", "shield_banner", ""}, {"sword", "", ""}},
       {"", ""}, "", "", {0, 50}},
      {351, "", "mage_armor", "mage_gloves", "mage_boots", {{"shortsword", "wand_wood", "fire"}, {"shortsword", "", ""}},
       {"", ""}, "", "ring_mag_balance", {42, 262}},
      {348, "paladin_helm", "paladin_armor", "paladin_gloves", "paladin_boots",
       {{"mace", "shield_paladin", ""}, {"mace", "", ""}}, {"waterpot/5", ""}, "", "ring_hp", {3, 50}},
      {350, "thief_helm", "thief_armor", "thief_gloves", "thief_boots",
       {{"dagger", "shield_wood", ""}, {"dagger", "shield_1h", ""}}, {"grenado/8", "throw_p_dagger/20"}, "", "",
       {4, -1}},
      {354, "chef_helm", "chef_armor", "", "chef_boots", {{"mace_pot", "", ""}, {"mace_pot", "shield_1h", ""}},
       {"throw_potato/14", ""}, "", "", {-1, -1}},
      {349, "", "cleric_armor", "", "cleric_boots", {{"dagger", "shield_cleric", ""}, {"mace_flanged", "", ""}},
       {"buff_holy/3", ""}, "heal", "ring_mp_moat", {6, 36}},
      {353, "", "tunic_armor", "rags_gloves", "tunic_boots", {{"axe", "shield_wood", ""}, {"spear_pitchfork", "", ""}},
       {"firepot/3", ""}, "", "", {-1, -1}},
      {355, "hunter_helm", "hunter_armor", "hunter_gloves", "hunter_boots",
       {{"whip", "crossbow", "bolt/30"}, {"shortsword", "", ""}}, {"", ""}, "", "", {8, 13}},
  };
  State().startingClass.clear();
  for (const ClassRow& r : rows) {
    PortableClass c;
    c.name = r.name;
    c.helm = r.helm;
    c.armor = r.armor;
    c.gloves = r.gloves;
    c.boots = r.boots;
    for (size_t l = 0; l < 2; ++l)
      for (size_t s = 0; s < 3; ++s) c.loadout[l][s] = r.loadout[l][s];
    c.consumable[0] = r.consumable[0];
    c.consumable[1] = r.consumable[1];
    // Only the first incantation and the first ring are set from the table.
    c.incantation[0] = r.incantation;
    c.ring[0] = r.ring;
    c.startingSkill = {r.skill[0], r.skill[1]};
    // Each skill given adds a level: {0, 50} starts at 3, {4, -1} at 2 and {-1, -1} at 1.
    c.startingLevel = 1 + (r.skill[0] != -1) + (r.skill[1] != -1);
    State().startingClass.push_back(c);
  }
}

void SuppliesCatalog::Init() {
  State().supplies = {{443, ""},          {438, "health_shard/10"}, {439, "statue_sellsword"}, {440, "amber_flame"},
                      {441, "ring_vesk"}, {442, "crystal_sphere"}};
}
