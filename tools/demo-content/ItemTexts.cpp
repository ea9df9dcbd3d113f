// What the item information page says of each item of the demo world, in
// English (the other languages carry it behind their mark).
#include <map>
#include <string>

#include "content/LootCatalog.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {
namespace {

// clang-format off
const std::map<std::string, std::string>& Descriptions() {
  // Built on the first call and kept until the program ends, so later calls cost only the lookup;
  // the language guarantees that this first build happens once even if several threads arrive
  // together. Keys are the exact, case-sensitive item names: "mace" and "mace_flanged" are
  // unrelated entries. The map sorts by key, so the order and the group headings below serve the
  // reader only, and an entry may stand in whichever group reads best. A key written twice still
  // compiles, but only one of its two texts is kept, so search the list before adding a name.
  static const std::map<std::string, std::string> texts = {
      // Weapons.
      {"torch", "A pitch-soaked torch. Held in the off hand it lights the way and keeps the dark at bay while it burns."},
      {"sword", "A plain soldier's sword, straight and double-edged. Quick to swing and hard to fault."},
      {"halberd", "An axe blade and a spike on a long pole. Slow, but it keeps a foe at the length of its shaft."},
      {"mace_pot", "A cook's iron pot on a stout handle. It rings like a bell on a helmet."},
      {"spear_oar", "A ferryman's oar, heavy at the blade. It was never meant for fighting, and hits hard all the same."},
      {"shortsword", "A short, light blade for close quarters, quick in the hand."},
      {"mace", "A flanged iron head on an ash haft. Armour turns a blade, not a blow like this."},
      {"dagger", "A narrow dagger. Little reach, but it strikes again before a foe can answer."},
      {"axe", "A woodsman's axe ground to a fighting edge. Its swing bites deep."},
      {"whip", "A braided leather whip that cracks from a safe distance."},
      {"mace_flanged", "A mace with tall iron flanges that dent plate and break shields."},
      {"spear_pitchfork", "A farmer's pitchfork, tines sharpened. It thrusts well and keeps foes at bay."},
      {"crossbow", "A crossbow with a steel bow. Each shot takes a bolt from the pack."},
      {"wand_wood", "A wand of seasoned wood that carries a caster's spells a little further."},
      {"bow", "A short hunting bow of yew. Each shot takes an arrow from the pack."},
      {"staff", "An oak staff capped with iron, a walking stick and a focus for prayers."},
      {"greatsword", "A two-handed sword as long as a man is tall. Slung on the back when not in use."},
      {"flintlock", "A flintlock pistol. It fires lead shot with a roar and a cloud of smoke."},
      // Shields.
      {"shield_tower", "A tall shield of iron-bound oak. Behind it a knight can weather almost any blow."},
      {"shield_banner", "A kite shield painted in a lord's red colours."},
      {"shield_paladin", "A gilded heater shield, blessed by the order that forged it."},
      {"shield_wood", "A small round buckler of planks. Light enough to turn a blade and strike back."},
      {"shield_1h", "Nothing at all: the off hand stays free to steady a one-handed weapon."},
      {"shield_cleric", "A white heater shield carried by the clergy on the road."},
      // Armour.
      {"smallclothes_armor", "Linen smallclothes. They keep out the wind and nothing else."},
      {"smallclothes_boots", "Bare feet, hardened on stone and gravel."},
      {"knight_armor", "Mail and plate with a travelling cape, the harness of a knight."},
      {"plate_armor", "Full plate, thick enough to stop a crossbow bolt and heavy enough to slow any wearer."},
      {"cleric_boots", "Soft white boots of the clergy, for long roads between shrines."},
      {"shroud_gloves", "Gloves cut from a burial shroud. They smell of the grave."},
      {"stag_armor", "Leather armour with a cape of stag hide, worn by the hunters of the forest."},
      {"stag_gloves", "Stag-hide gloves that keep a grip on a wet hilt."},
      {"stag_boots", "Stag-hide boots, quiet on a forest floor."},
      {"mage_armor", "A blue robe stitched with signs that steady a caster's mind."},
      {"mage_gloves", "Thin blue gloves that leave the fingers free to trace signs."},
      {"mage_boots", "Blue slippers, light and silent."},
      {"paladin_helm", "A gilded helm with a narrow visor, made for the order's champions."},
      {"paladin_armor", "Gilded plate of the order's champions. Blows slide off its polished face."},
      {"paladin_gloves", "Gilded gauntlets that never let go of a sword."},
      {"paladin_boots", "Gilded greaves and sabatons, heavy and sure-footed."},
      {"thief_helm", "A dark green hood that hides a face in shadow."},
      {"thief_armor", "A dark garb with many pockets, made for climbing and running."},
      {"thief_gloves", "Close-fitting gloves for nimble fingers."},
      {"thief_boots", "Soft boots that make no sound on stone."},
      {"chef_helm", "A tall white hat. A cook is known by it in any kitchen."},
      {"chef_armor", "A cook's apron, stained with many a stew."},
      {"chef_boots", "Wooden clogs for standing all day over the fire."},
      {"cleric_armor", "The long white vestment of a cleric, its hem sweeping the ground."},
      {"tunic_armor", "A plain wool tunic, the dress of common folk."},
      {"rags_gloves", "Strips of cloth wound round the hands."},
      {"tunic_boots", "Simple leather boots, patched more than once."},
      {"hunter_helm", "A green cap with a feather, worn by the forest's hunters."},
      {"hunter_armor", "A hunter's coat of waxed leather that sheds rain and thorns."},
      {"hunter_gloves", "Leather gloves with a guard for the bow hand."},
      {"hunter_boots", "Tall hunter's boots laced to the knee."},
      {"nameless_helm", "A black helm without a crest. Whoever wore it left no name."},
      {"nameless_armor", "Black armour without a mark of any house."},
      {"nameless_gloves", "Black gauntlets, cold to the touch."},
      {"nameless_boots", "Black boots that leave no tracks worth following."},
      // Rings, runes and charms.
      {"ring_mag_balance", "A ring of blue glass that tempers the magic flowing through its wearer, for better and for worse."},
      {"ring_hp", "A red ring that slowly heals its wearer's wounds."},
      {"ring_mp_moat", "A ring set with a drop of sea water. It halves the stamina a wound takes away for good."},
      {"ring_vesk", "A gold ring that draws Vesk to its wearer: foes give more of it."},
      {"rune_upside_down", "A rune that turns the world over for whoever holds it."},
      {"rune_dash", "A rune of swiftness: its holder dashes through the air with the roll key."},
      {"rune_wall_jump", "A rune of the climber: its holder leaps from wall to wall."},
      {"rune_blue_ether", "A rune glowing with blue ether. Its holder's torch throws blue sparks."},
      {"charm_lantern", "A small lantern on a cord. It glows around its wearer in the dark."},
      // Consumables.
      {"vesk1", "A small pouch of Vesk. Use it to add the Vesk to your own."},
      {"vesk2", "A heavy bundle of Vesk. Use it to add the Vesk to your own."},
      {"icon_three", "The idol of the creed of the Three. Set on an unclaimed shrine's altar, it claims the shrine for the creed."},
      {"coop_bell", "A companion's bell. Rung by a companion, it carries them back to their host."},
      {"health_shard", "A red shard of crystal. Crushing it mends a fifth of your health."},
      {"waterpot", "A clay pot of holy water. It bursts where it lands, and the unholy burn where it splashes."},
      {"grenado", "An iron shell packed with powder and a short fuse. Throw it and stand back."},
      {"throw_p_dagger", "A throwing knife with a poisoned edge. A foe it cuts sickens over time."},
      {"throw_potato", "A potato. It can be thrown, for all the good it does."},
      {"buff_holy", "A flask of blessed oil. Rubbed on a weapon, it burns the unholy."},
      {"firepot", "A pot of burning pitch. It bursts into flames where it lands."},
      {"bolt", "A crossbow bolt with an iron head."},
      {"arrow", "A goose-feathered arrow for the bow."},
      {"potion_red", "A flask of red draught. Drinking it restores health."},
      {"crystal_sphere", "A sphere of clear crystal. Raised in the shrine of a creed you never joined, it turns the shrine over to your own."},
      {"potion", "A shrine's healing draught, refilled at every rest."},
      {"mana_mead", "Honeyed mead that clears the head and restores magic."},
      {"buff_ivrefire", "Oil blessed in a shrine's flame. A weapon rubbed with it burns."},
      {"buff_threelit", "Oil of the Three, charged with lightning. A weapon rubbed with it crackles."},
      {"horn_guide", "The guide's horn. Blow it and the guide comes back to you."},
      {"return_bell", "A bell that carries its ringer home to the last shrine rested at."},
      {"expunged_heart", "All that is left of a shrine's creed once it has been driven out."},
      {"flint_shot", "Lead balls with powder and wadding for the flintlock."},
      {"msg_bottle", "An empty bottle with paper and a cork. Write a message in it and cast it away for others to find."},
      // Magic.
      {"fire", "A spell that hurls a ball of fire at a foe."},
      {"heal", "A prayer that mends the wounds of the one who chants it."},
      {"missile", "A spell that looses a seeking dart of arcane light."},
      {"lightning_bolt", "A spell that throws a bolt of lightning straight ahead."},
      {"great_bolt", "A spell that throws a great bolt of lightning, slower to call and far stronger."},
      {"ball", "A spell that sends a crackling ball of lightning rolling at a foe."},
      {"rapid", "A spell that looses a quick stream of small sparks."},
      {"great_fire", "A spell that hurls a great ball of fire that bursts where it lands."},
      {"flashfire", "A spell that sets the air ahead ablaze for a moment."},
      {"firestar", "A spell that throws a burning star that splits into sparks."},
      {"storm", "An incantation that calls a storm of fire around the caster."},
      {"great_storm", "An incantation that calls a thunder storm down on every foe nearby."},
      {"orbiters", "An incantation that sets flames circling the caster."},
      {"satellite", "An incantation that sets a ball of storm circling the caster, striking at foes."},
      {"ghost_wing", "An incantation that raises a wing of ghostly blades."},
      {"turret", "An incantation that leaves a burning eye behind to shoot at foes."},
      {"hover_blade", "An incantation that raises a blade of light to fight beside the caster."},
      {"blood_missile", "A spell paid in blood: it turns the caster's own health into a missile."},
      {"great_heal", "A prayer that mends deep wounds, and those of companions close by."},
      {"holy_cone", "A prayer that pours holy light in a cone before the one who chants it."},
      {"holy_orbiters", "A prayer that sets motes of holy light circling the chanter."},
      {"light", "A prayer that kindles a light above the chanter."},
      {"bless", "A prayer that blesses a weapon with holy light for a time."},
      {"revive", "A prayer that raises a fallen companion."},
      {"storm_bolt", "A spell that throws a bolt wrapped in fire."},
      {"great_ball", "A spell that sends a great ball of lightning rolling."},
      {"great_rapid", "A spell that looses a quick stream of flames."},
      {"dragonfire", "A spell that breathes fire like a dragon for as long as it is held."},
      {"witch_laser", "A spell that burns a line of red light across the field."},
      {"dark_blade", "An incantation that wraps a weapon in darkness for a time."},
      {"great_dark_blade", "An incantation that wraps a weapon in deep darkness for a long time."},
      {"venom_blade", "An incantation that coats a weapon in venom for a time."},
      {"far_sight", "An incantation that lets the caster see far into the dark."},
      {"poison_gas", "An incantation that spreads a cloud of poison gas."},
      {"witch_swarm", "An incantation that looses a swarm of stinging witch lights."},
      {"regenerate", "A prayer that slowly mends wounds for a long time."},
      {"great_bless", "A prayer that blesses a weapon with strong holy light for a long time."},
      {"holy_bandage", "A prayer that stops bleeding and binds small wounds."},
      {"iron_will", "A prayer that hardens the will against staggering blows."},
      {"stone_skin", "A prayer that hardens the skin against blades and blows."},
      {"spell_ward", "A prayer that wards off spells and elements."},
      {"holy_cleanse", "A prayer that washes away poison, bleeding and curses."},
      {"holy_hover_blade", "A prayer that raises a holy blade to fight beside the chanter."},
      // Consumables.
      {"buff_dark", "A black resin that coats a blade in darkness for a while. Put in a use slot and used (F) at the altar of a shrine whose oath you have not taken, it desecrates the shrine instead. Used from this list, it only coats the blade."},
      // Keys.
      {"key_fortress", "The key to the fortress's inner doors."},
      {"key_ivre", "A silver key that opens a shrine's locked gate."},
      {"key_green", "A key of green bronze, for a door somewhere in the forest."},
      {"key_bronze", "A heavy bronze key to an old door."},
      {"key_dungeon", "The jailer's key to the dungeon's cells."},
      {"key_forest", "A key carved of hard wood, for the forest's gate."},
      {"key_ship", "A key to the hold of a ship."},
      {"key_cave", "A rusted key found near the caves."},
      // Materials.
      {"black_pearl", "A black pearl. At a shrine's altar it buys a node of the skill tree."},
      {"gray_pearl", "A gray pearl. At a shrine's altar it takes a node of the skill tree back."},
      {"statue_sellsword", "A little statue of a sellsword. Offered at a shrine's altar, it hires one."},
      {"amber_flame", "An idol of amber with a flame caught inside."},
      {"white_shard", "A shard of white fire. A smith uses it to better a weapon."},
      {"red_shard", "A shard of red fire. A smith uses it to better a weapon further."},
      {"statue_guide", "A little statue of a guide. Offered at the altar of a shrine whose oath you took, it calls a guide there."},
      {"statue_alchemist", "A little statue of an alchemist. Offered at the altar of a shrine whose oath you took, it hires an alchemist."},
      {"white_flame", "A flame of white fire. A smith uses it to better a finer weapon."},
      {"white_blaze", "A blaze of white fire. A smith uses it to better a fine weapon further still."},
      {"white_nova", "A nova of white fire, the smith's rarest material."},
  };
  // Handing out a reference is sound because the map has static storage and outlives the call; as
  // a plain local it would be gone by the time the caller looked at it. The const keeps callers
  // from altering the shared table, and it also rules out operator[], which would insert an empty
  // text for an unknown name.
  return texts;
}
// clang-format on

}  // namespace

// Gives the text for one item in two steps: the item's own entry if the table has one, else a
// general sentence chosen by category. The name wins over the category, so "torch" gets the
// torch's text whatever number comes with it, while a name without an entry, say "torch_old" with
// CATEGORY_WEAPON, gets "A weapon to wield in battle." Some result comes back for any pair of
// arguments, and a missing entry raises no error. The string is returned by value, so the caller
// owns it and may change it without touching the table.
std::string ItemDescription(const std::string& name, int category) {
  // Bound by reference on purpose: with plain auto, each call would copy the whole map and its
  // strings just to read one of them.
  const auto& texts = Descriptions();
  // find leaves the table as it is when the name is absent and returns end(), which must be ruled
  // out before it->second is read. The iterator lives only inside this if, so the code below
  // cannot use it by mistake. The text is copied out, since the entry is const and has to stay in
  // place for the next call.
  if (auto it = texts.find(name); it != texts.end()) return it->second;
  // Reached only by names without an entry of their own, so changing a sentence here leaves the
  // items listed above as they are. Each branch returns at once, which is why there are no breaks;
  // a new branch has to return as well, or it would run on into the next one and give that
  // category's sentence. The category is a plain int, so the compiler does not point out a
  // category that has no case; it ends in the default.
  switch (category) {
    // The case labels must be compile-time constants that differ from one another, so two
    // categories sharing a number would stop the build here rather than mix up their texts.
    case LootCatalog::CATEGORY_WEAPON:
      return "A weapon to wield in battle.";
    // Worded for the category as a whole, so it would not suit an entry like "shield_1h", whose
    // own text says that the off hand is empty. An item that departs from its category in this way
    // needs an entry in the table.
    case LootCatalog::CATEGORY_SHIELD:
      return "A shield to block with.";
    // Kept vague because the table's armour runs from helms and gloves to boots and smallclothes;
    // a word such as "armour plate" would be wrong for many of them.
    case LootCatalog::CATEGORY_ARMOR:
      return "Something to wear for protection.";
    // The table groups runes and charms with the rings. A new rune or charm passed with this
    // category and given no entry would be described as a ring, so add its text along with the
    // item.
    case LootCatalog::CATEGORY_RING:
      return "A ring to wear for its virtue.";
    // Names both uses since the table's consumables include things that are thrown, such as
    // "firepot", and things that are drunk or rubbed on a weapon, such as "potion_red" and
    // "buff_holy".
    case LootCatalog::CATEGORY_CONSUMABLE:
      return "An item to use or throw.";
    // One sentence has to serve every kind of magic, because the category alone does not tell a
    // spell from a prayer; only an item's own entry can make that distinction.
    case LootCatalog::CATEGORY_MAGIC:
      return "A spell or prayer to chant.";
    // Says nothing of which door the key fits, as only the name could tell that. A key the player
    // has to match to a place needs its own entry, as "key_dungeon" has.
    case LootCatalog::CATEGORY_KEYS:
      return "A key to a locked door.";
    // Takes every number not named above, which covers materials and also any value that is no
    // category at all, such as -1. It also closes the function: without it, such a number would
    // run past the end of a function that must return a string, which is undefined behaviour. A
    // category added later will be described as a material until it gets a case of its own.
    default:
      // Mentions both smith and altar because the table's materials are split between them:
      // "white_shard" goes to a smith, "black_pearl" to a shrine's altar.
      return "A material for a smith or an altar.";
  }
}

}  // namespace demo
