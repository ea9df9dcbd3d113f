// The spells of the demo world the hero can learn from the yard chest:
// bolts, balls, rapid fire, storms and the emitters (orbiters, satellite,
// ghost wing, turret, hover blade), blood missiles, and prayers
// (heals, the holy cone, holy orbiters, blessings, the revive).
#include "content/LootCodes.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

const std::vector<DemoSpell>& DemoSpells() {
  using M = Magic;
  auto C = [](int r, int g, int b) { return Color(r, g, b, 255); };
  static const std::vector<DemoSpell> spells = {
      {"bolt", M::TYPE_ELEMENTAL_SPELL, M::FLAGS_BOLT, "Lightning Bolt", C(160, 190, 255), 12},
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
  };
  return spells;
}

std::string SpellChestDrops() {
  std::string lines;
  for (const DemoSpell& s : DemoSpells()) lines += "\ndrop " + s.name;
  return lines;
}

}  // namespace demo
