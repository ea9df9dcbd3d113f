// The spells of the demo world the hero can learn from the yard chest:
// bolts, balls, rapid fire, storms and the emitters (orbiters, satellite,
// ghost wing, turret, hover blade), blood missiles, and prayers
// (heals, the holy cone, holy orbiters, blessings, the revive), and the
// rest of what a knight can chant: weapon buffs, sight, poison gas, the
// witch swarm, protections, cleansing and the prayed hover blade.
#include "content/LootCodes.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

// Hands out one table shared by every caller. The vector is a function-local static, so it is
// filled on the first call, even when that call comes from another static initialiser, and later
// calls skip straight to the return. Row order is fixed by the source, and SpellChestDrops walks
// the rows in that same order, so moving a row also moves its drop line.
const std::vector<DemoSpell>& DemoSpells() {
  using M = Magic;
  // Fixes the fourth channel at 255, so a row spells out red, green and blue only. The static
  // initialiser below is its one user, which means it does its work during the first call and
  // never after.
  auto C = [](int r, int g, int b) { return Color(r, g, b, 255); };
  // The flag alone does not identify a spell; it has to be read together with the type.
  // FLAGS_STORM, for example, stands in three rows: with TYPE_ELEMENTAL_INCANTATION for storm,
  // TYPE_HOLY_INCANTATION for holy_cone and TYPE_ELEMENTAL_SPELL for storm_bolt. No two rows name
  // the same pair, and blood_missile carries 0 because its type has no other row here. The first
  // string is the key written into the chest's drop lines, so keep it unique and free of spaces;
  // the later string with capitals can hold them.
  static const std::vector<DemoSpell> spells = {
      {"lightning_bolt", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_BOLT, "Lightning Bolt", C(160, 190, 255), 12},
      {"great_bolt", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_GREAT_BOLT, "Great Lightning", C(120, 160, 255), 24},
      {"ball", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_BALL, "Lightning Ball", C(140, 150, 255), 20},
      {"rapid", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_RAPID, "Rapid Sparks", C(110, 130, 255), 6},
      {"great_fire", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_GREAT_FIREBALL, "Great Fireball", C(255, 100, 30), 30},
      {"flashfire", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_FLASHFIRE, "Flash Fire", C(255, 160, 60), 20},
      {"firestar", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_FIRESTAR, "Fire Star", C(255, 140, 40), 40},
      {"storm", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_STORM, "Fire Storm", C(255, 130, 30), 30},
      {"great_storm", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_GREAT_STORM, "Thunder Storm", C(80, 140, 255), 40},
      {"orbiters", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_ORBITERS, "Orbiting Flames", C(255, 150, 60), 25},
      {"satellite", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_SATELLITE, "Storm Satellite", C(60, 90, 255), 30},
      {"ghost_wing", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_GHOST_WING, "Ghost Wing", C(200, 210, 255), 30},
      {"turret", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_TURRET, "Fire Turret", C(255, 120, 40), 30},
      {"hover_blade", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_HOVER_BLADE, "Hover Blade", C(255, 240, 200), 30},
      {"blood_missile", M::TYPE_BLOOD_SPELL, 0, "Blood Missile", C(150, 20, 30), 15},
      {"great_heal", M::TYPE_HOLY_INCANTATION, M::FLAGS_GREAT_HEAL, "Great Heal", C(255, 245, 190), 40},
      {"holy_cone", M::TYPE_HOLY_INCANTATION, M::FLAGS_STORM, "Holy Cone", C(255, 235, 180), 40},
      {"holy_orbiters", M::TYPE_HOLY_INCANTATION, M::FLAGS_HOLY_ORBITERS, "Holy Orbiters", C(255, 230, 200), 30},
      {"light", M::TYPE_HOLY_INCANTATION, M::FLAGS_LIGHT, "Light", C(255, 255, 220), 10},
      {"bless", M::TYPE_HOLY_INCANTATION, M::FLAGS_BUFF_WEAPON, "Blessed Blade", C(255, 240, 170), 20},
      {"revive", M::TYPE_HOLY_INCANTATION, M::FLAGS_REVIVE, "Revive", C(255, 250, 230), 50},
      // The rest of the spells, buffs, clouds and prayers a knight can chant.
      {"storm_bolt", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_STORM, "Storm Bolt", C(255, 150, 50), 15},
      {"great_ball", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_GREAT_BALL, "Great Lightning Ball", C(120, 130, 255), 30},
      {"great_rapid", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_GREAT_RAPID, "Rapid Flames", C(255, 110, 40), 8},
      {"dragonfire", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_DRAGONFIRE, "Dragon Fire", C(255, 90, 20), 8},
      {"witch_laser", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_WITCH_LASER, "Witch Laser", C(255, 60, 60), 25},
      {"dark_blade", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_BUFF_WEAPON, "Dark Blade", C(90, 40, 120), 20},
      {"great_dark_blade", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_GREAT_BUFF_WEAPON, "Great Dark Blade",
       C(70, 20, 110), 30},
      {"venom_blade", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_POISON_BUFF, "Venom Blade", C(80, 200, 60), 20},
      {"far_sight", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_VISION_BUFF, "Far Sight", C(120, 230, 120), 15},
      {"poison_gas", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_POISON_GAS, "Poison Gas", C(90, 210, 70), 30},
      {"witch_swarm", M::TYPE_ELEMENTAL_INCANTATION, M::FLAGS_WITCH_SWARM, "Witch Swarm", C(230, 40, 230), 35},
      {"regenerate", M::TYPE_HOLY_INCANTATION, M::FLAGS_REGENERATE, "Regenerate", C(255, 240, 180), 50},
      {"great_bless", M::TYPE_HOLY_INCANTATION, M::FLAGS_GREAT_BUFF_WEAPON, "Great Blessed Blade", C(255, 230, 150),
       30},
      {"holy_bandage", M::TYPE_HOLY_INCANTATION, M::FLAGS_BANDAGE, "Bandage", C(255, 235, 220), 15},
      {"iron_will", M::TYPE_HOLY_INCANTATION, M::FLAGS_WILL_BUFF, "Iron Will", C(240, 220, 200), 20},
      {"stone_skin", M::TYPE_HOLY_INCANTATION, M::FLAGS_PHYS_PROTECT, "Stone Skin", C(220, 210, 190), 20},
      {"spell_ward", M::TYPE_HOLY_INCANTATION, M::FLAGS_MAG_PROTECT, "Spell Ward", C(200, 210, 255), 20},
      {"holy_cleanse", M::TYPE_HOLY_INCANTATION, M::FLAGS_CLEANSE, "Cleansing Light", C(255, 255, 230), 20},
      {"holy_hover_blade", M::TYPE_HOLY_INCANTATION, M::FLAGS_HOVER_BLADE, "Holy Hover Blade", C(255, 250, 210), 30},
  };
  // The reference stays valid after the call because the vector has static storage, so callers can
  // hold it or loop over it without a copy.
  return spells;
}

// Builds its text from the table on each call, so a row added to DemoSpells reaches the chest with
// no second list to update. An empty table would give an empty string.
std::string SpellChestDrops() {
  std::string lines;
  // The newline leads each entry, so the result can be appended to a line that is still open: the
  // first two rows give a newline, "drop lightning_bolt", a newline, "drop great_bolt". Nothing
  // closes the last entry, so text added after it must bring its own newline or it would run into
  // the final spell's name.
  for (const DemoSpell& s : DemoSpells()) lines += "\ndrop " + s.name;
  return lines;
}

}  // namespace demo
