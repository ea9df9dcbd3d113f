/*
 * Gives meaning to the type and flags integers that LootDef::Read takes from the catalogue data.
 * Read accepts any integer for both, so these constants must keep the numbers the data was stored
 * with; renumbering one changes which items match without raising an error. Flags restart at 0 in
 * each class and names recur with other values (FLAGS_BOLT is 18 for consumables and 0 for magic),
 * so a flag has to be read together with its category. The spell rules take the caster's side as
 * arguments, except that the cost lookup by type and flags depends on the catalogue being loaded.
 */
#pragma once
// Code tables of the item catalogue for rings, consumables, spells and
// materials, and the spell rules that live with them.
#include <functional>
#include <span>
#include <string>

#include "base/Loaded.h"
#include "content/LootDef.h"

// A forward declaration is enough here, because LootCodes.cpp includes the full header where it
// uses the category constants and lists.
class LootCatalog;

// Rings, charms and runes (catalogue category 3).
class Rings {
 public:
  // The three kinds share one category, but each has its own flag list starting at 0, so compare
  // the type before the flags: flag 2 is RING_FIRE_DEFENSE on a ring, CHARM_SPEED on a charm and
  // RUNE_WALL_JUMP on a rune.
  static constexpr int TYPE_RING = 0;
  static constexpr int TYPE_CHARM = 1;
  static constexpr int TYPE_RUNE = 2;

  // Ring flags.
  static constexpr int RING_PHYS_DEFENSE = 0;
  // The defence codes 0..6 do not follow the order of LootDef's ARMOR_ value indices: lightning is
  // 1 here and 2 there, poison 3 here and 4 there. Translate by name, since indexing armour values
  // with a ring flag would mix up the elements.
  static constexpr int RING_LIT_DEFENSE = 1;
  static constexpr int RING_FIRE_DEFENSE = 2;
  static constexpr int RING_POISON_DEFENSE = 3;
  static constexpr int RING_BLADED_DEFENSE = 4;
  static constexpr int RING_HOLY_DEFENSE = 5;
  static constexpr int RING_DARK_DEFENSE = 6;
  static constexpr int RING_ITEM_FIND = 7;
  static constexpr int RING_VESK_FIND = 8;
  static constexpr int RING_GOLD_FIND = 9;
  static constexpr int RING_HP_REGEN = 10;
  static constexpr int RING_MP_REGEN = 11;
  static constexpr int RING_STAMINA_REGEN = 12;
  static constexpr int RING_POISE = 13;
  static constexpr int RING_STR = 14;
  static constexpr int RING_DEX = 15;
  static constexpr int RING_WILLPOWER = 16;
  static constexpr int RING_ENDURANCE = 17;
  static constexpr int RING_ROLLING = 18;
  static constexpr int RING_DAMAGE = 19;
  static constexpr int RING_HP_TO_MP = 20;
  static constexpr int RING_MAGIC = 21;
  static constexpr int RING_WISDOM = 22;
  static constexpr int RING_HEALS = 23;
  static constexpr int RING_LIGHT = 24;
  static constexpr int RING_FIRE_DMG = 25;
  // Magic::GetCost takes this flag and the next as yes or no answers, so a second worn ring of the
  // same kind lowers the cost no further.
  static constexpr int RING_CHEAP_MAGIC = 26;
  static constexpr int RING_CHEAP_PRAYERS = 27;
  static constexpr int RING_REDUCE_WOUNDING = 28;
  static constexpr int RING_REDUCE_FATIGUE = 29;
  static constexpr int RING_VESK_SEEK = 30;
  static constexpr int RING_MELEE = 31;
  static constexpr int RING_BLOODY = 32;
  static constexpr int RING_MAG_BOOST = 33;
  static constexpr int RING_MAG_BALANCE = 34;
  static constexpr int RING_MP_MOAT = 35;
  static constexpr int RING_LEECH = 36;
  static constexpr int RING_REFLECT = 37;
  static constexpr int RING_ARMOR_MELEE = 38;
  static constexpr int RING_SHIELD_CORRUPTION_FED = 39;
  static constexpr int RING_SHIELD_THORNS = 40;
  static constexpr int RING_ARMOR_THORNS = 41;

  // Charm flags.
  static constexpr int CHARM_ATK = 0;
  static constexpr int CHARM_POISE = 1;
  static constexpr int CHARM_SPEED = 2;
  static constexpr int CHARM_REACH = 3;
  // Fire, lightning, poison, holy and dark are LootDef's WEAP_FLAG_ codes plus 3, for example 5
  // and 8 for holy. Bladed takes the place where frost would fall (4 + 3 = 7), so a plain shift by
  // 3 would turn frost into bladed.
  static constexpr int CHARM_FIRE = 4;
  static constexpr int CHARM_LIT = 5;
  static constexpr int CHARM_POISON = 6;
  static constexpr int CHARM_BLADED = 7;
  static constexpr int CHARM_HOLY = 8;
  static constexpr int CHARM_DARK = 9;
  static constexpr int CHARM_CURSED = 10;
  // From here the distance to the weapon flags is 4, not 3: WEAP_FLAG_HP_LEECH is 7 and
  // WEAP_FLAG_MP_LEECH is 8.
  static constexpr int CHARM_HP_LEECH = 11;
  static constexpr int CHARM_MP_LEECH = 12;
  static constexpr int CHARM_DYING_OVERKILL = 13;
  static constexpr int CHARM_HEAVY_POISON = 14;
  static constexpr int CHARM_VESK_OVERLOAD = 15;
  static constexpr int CHARM_LANTERN = 16;
  static constexpr int CHARM_EASE = 17;
  static constexpr int CHARM_BLUNT = 18;
  static constexpr int CHARM_SHADOW = 19;

  // Rune flags (the rune index).
  static constexpr int RUNE_UPSIDE_DOWN = 0;
  static constexpr int RUNE_DASH = 1;
  static constexpr int RUNE_WALL_JUMP = 2;
  static constexpr int RUNE_DOUBLE_JUMP = 3;
  static constexpr int RUNE_RED_BLOCK = 4;
  // As the flag doubles as the rune index, a new rune belongs after this one; inserting it earlier
  // would change the meaning of runes already stored.
  static constexpr int RUNE_BLUE_ETHER = 5;
};

// The loaded content's member (content/DefinitionContent.h).
struct ConsumablesState {
  // Sheet index of the "consumables" sprite sheet.
  int consumableTexIdx = 0;
  // The defaulted comparison covers each member, so a field added later takes part in it without
  // further work, provided its own type can be compared.
  bool operator==(const ConsumablesState&) const = default;
};

// Consumables (catalogue category 4).
class Consumables {
 public:
  // Unlike the ring category, the flags below form one list without repeated numbers across the
  // types, so a new flag needs a number that no other consumable uses.
  static constexpr int TYPE_QUICK_USE = 0;
  static constexpr int TYPE_ARROW = 1;
  static constexpr int TYPE_BOLT = 2;
  static constexpr int TYPE_FLINT_SHOT = 3;

  static constexpr int FLAGS_POTION = 0;
  static constexpr int FLAGS_ICON_IRON = 1;
  static constexpr int FLAGS_ICON_CLERIC = 2;
  static constexpr int FLAGS_ICON_THREE = 3;
  static constexpr int FLAGS_ICON_WOODS = 4;
  static constexpr int FLAGS_ICON_DARK = 5;
  static constexpr int FLAGS_ICON_SPLENDOR = 6;
  static constexpr int FLAGS_ICON_FOOL = 7;
  static constexpr int FLAGS_ICON_FIRE = 8;
  static constexpr int FLAGS_ICON_BONES = 9;
  // Arrows (10..17) and bolts (18..25) list the same eight variants in the same order, so a bolt
  // is its arrow plus 8: FLAGS_FROST_ARROW 15 pairs with FLAGS_FROST_BOLT 23. Keep both runs in
  // step when changing either.
  static constexpr int FLAGS_ARROW = 10;
  static constexpr int FLAGS_BIG_ARROW = 11;
  static constexpr int FLAGS_FIRE_ARROW = 12;
  static constexpr int FLAGS_LIT_ARROW = 13;
  static constexpr int FLAGS_POISON_ARROW = 14;
  static constexpr int FLAGS_FROST_ARROW = 15;
  static constexpr int FLAGS_HOLY_ARROW = 16;
  static constexpr int FLAGS_DARK_ARROW = 17;
  static constexpr int FLAGS_BOLT = 18;
  static constexpr int FLAGS_BIG_BOLT = 19;
  static constexpr int FLAGS_FIRE_BOLT = 20;
  static constexpr int FLAGS_LIT_BOLT = 21;
  static constexpr int FLAGS_POISON_BOLT = 22;
  static constexpr int FLAGS_FROST_BOLT = 23;
  static constexpr int FLAGS_HOLY_BOLT = 24;
  static constexpr int FLAGS_DARK_BOLT = 25;
  // The other potion codes are 26..28 while FLAGS_POTION is 0, so no single range test covers them
  // all.
  static constexpr int FLAGS_POTION_STAMINA = 26;
  static constexpr int FLAGS_POTION_CURE = 27;
  static constexpr int FLAGS_POTION_THAW = 28;
  // Ten codes run without a gap from here to FLAGS_VESK_CHEST (38). FLAGS_BLACK_VESK is 47, so a
  // range test over this run leaves it out.
  static constexpr int FLAGS_VESK_POUCH = 29;
  static constexpr int FLAGS_VESK_BUNDLE = 30;
  static constexpr int FLAGS_VESK_BAG = 31;
  static constexpr int FLAGS_VESK_SACK = 32;
  static constexpr int FLAGS_VESK_SATCHEL = 33;
  static constexpr int FLAGS_VESK_PACK = 34;
  static constexpr int FLAGS_VESK_CASE = 35;
  static constexpr int FLAGS_VESK_BOX = 36;
  static constexpr int FLAGS_VESK_CRATE = 37;
  static constexpr int FLAGS_VESK_CHEST = 38;
  static constexpr int FLAGS_HEALTH_ROLL = 39;
  static constexpr int FLAGS_BLESSED_WATER = 40;
  static constexpr int FLAGS_MANA_CLOTH = 41;
  static constexpr int FLAGS_REPAIR_KIT = 42;
  static constexpr int FLAGS_MANA_CRYSTAL = 43;
  static constexpr int FLAGS_HEALING_HERBS = 44;
  static constexpr int FLAGS_MANA_HERBS = 45;
  static constexpr int FLAGS_BLOOD_VIAL = 46;
  static constexpr int FLAGS_BLACK_VESK = 47;
  static constexpr int FLAGS_MANA_MEAD = 48;
  static constexpr int FLAGS_FIRE_WATER = 49;
  static constexpr int FLAGS_BOTTLED_SKY = 50;
  static constexpr int FLAGS_MSG_BOTTLE = 51;
  static constexpr int FLAGS_MSG_BOTTLE_GREEN = 52;
  // The six buffs 53..58 return as the IVRE buffs 80..85 in the same element order, 27 higher:
  // frost is 56 here and 83 there. FLAGS_BUFF_FOCUS (88) belongs to neither run.
  static constexpr int FLAGS_BUFF_FIRE = 53;
  static constexpr int FLAGS_BUFF_LIT = 54;
  static constexpr int FLAGS_BUFF_POISON = 55;
  static constexpr int FLAGS_BUFF_FROST = 56;
  static constexpr int FLAGS_BUFF_HOLY = 57;
  static constexpr int FLAGS_BUFF_DARK = 58;
  static constexpr int FLAGS_FIREPOT = 59;
  static constexpr int FLAGS_GRENADA = 60;
  // The four names spelled FLAG_ are part of the same numbering as the FLAGS_ names, so 61..64 are
  // taken.
  static constexpr int FLAG_DAGGER = 61;
  static constexpr int FLAG_POISON_DAGGER = 62;
  static constexpr int FLAG_FLAME_DAGGER = 63;
  static constexpr int FLAG_WATERPOT = 64;
  static constexpr int FLAGS_HEALTH_SHARD = 65;
  static constexpr int FLAGS_RETURN_BELL = 66;
  static constexpr int FLAGS_VISION = 67;
  static constexpr int FLAGS_TORCH_CONSUMABLE = 68;
  static constexpr int FLAGS_WOOD_DAGGER = 69;
  static constexpr int FLAGS_BLUE_SHARD = 70;
  static constexpr int FLAGS_ORANGE_PHIAL = 71;
  static constexpr int FLAGS_RED_WINE = 72;
  static constexpr int FLAGS_BLUE_WINE = 73;
  static constexpr int FLAGS_HORN_GUIDE = 74;
  static constexpr int FLAGS_HORN_WILL = 75;
  static constexpr int FLAGS_EXPUNGED_HEART = 76;
  static constexpr int FLAGS_MAGIC_CRYSTAL = 77;
  static constexpr int FLAGS_MAGIC_URN = 78;
  static constexpr int FLAGS_GOLD_WINE = 79;
  static constexpr int FLAGS_BUFF_IVRE_FIRE = 80;
  static constexpr int FLAGS_BUFF_IVRE_LIT = 81;
  static constexpr int FLAGS_BUFF_IVRE_POISON = 82;
  static constexpr int FLAGS_BUFF_IVRE_FROST = 83;
  static constexpr int FLAGS_BUFF_IVRE_HOLY = 84;
  static constexpr int FLAGS_BUFF_IVRE_DARK = 85;
  static constexpr int FLAGS_IVRE_HORN_WILL = 86;
  static constexpr int FLAGS_EGG_WRATH = 87;
  static constexpr int FLAGS_BUFF_FOCUS = 88;
  static constexpr int FLAGS_BLOOD_POT = 89;
  static constexpr int FLAGS_CLEANSING_CLOTH = 90;
  static constexpr int FLAGS_COOP_BELL = 91;
  static constexpr int FLAGS_ANTIDOTE = 92;
  static constexpr int FLAGS_CRYSTAL_SPHERE = 93;
  static constexpr int FLAGS_POTATO = 94;
  static constexpr int FLAGS_ROCK = 95;
  // One past the highest flag, 95, and not an item itself. A table with this many entries can be
  // indexed by each flag above; adding a flag with the value 96 means raising this to 97.
  static constexpr int FLAGS_MAX = 96;

  // Returns a reference, and both Init overloads end in the same write through it, so the latest
  // call decides the sheet index.
  static ConsumablesState& State();
  // Looks the sheet up in the texture-sheet list (Textures).
  static void Init();
  // The same through a given sheet lookup (0 when none is given).
  static void Init(const std::function<int(const std::string&)>& getTextureIdx);
};

// Spells and prayers (catalogue category 5).
class Magic {
 public:
  // The order matters to Magic::GetCost, which tests 0..3 as one range for the spell discount and
  // compares with 4 and 5 for the prayer discount. A new type placed inside 0..3 would silently
  // get the spell discount, and one after 5 would get neither.
  static constexpr int TYPE_ELEMENTAL_SPELL = 0;
  static constexpr int TYPE_ELEMENTAL_INCANTATION = 1;
  static constexpr int TYPE_BLOOD_SPELL = 2;
  static constexpr int TYPE_BLOOD_INCANTATION = 3;
  static constexpr int TYPE_HOLY_SPELL = 4;
  static constexpr int TYPE_HOLY_INCANTATION = 5;

  // A GREAT_ form directly follows its plain form, but codes without one break the rhythm: great
  // forms are odd up to 5, even from 8 to 20, and 29 is odd again. Adding 1 to a code is therefore
  // right just where the GREAT_ name exists; FLAGS_REGENERATE plus 1 is FLAGS_FIREBALL.
  static constexpr int FLAGS_BOLT = 0;
  static constexpr int FLAGS_GREAT_BOLT = 1;
  static constexpr int FLAGS_MISSILE = 2;
  static constexpr int FLAGS_GREAT_MISSILE = 3;
  static constexpr int FLAGS_HEAL = 4;
  static constexpr int FLAGS_GREAT_HEAL = 5;
  static constexpr int FLAGS_REGENERATE = 6;
  static constexpr int FLAGS_FIREBALL = 7;
  static constexpr int FLAGS_GREAT_FIREBALL = 8;
  static constexpr int FLAGS_STORM = 9;
  static constexpr int FLAGS_GREAT_STORM = 10;
  static constexpr int FLAGS_BUFF_WEAPON = 11;
  static constexpr int FLAGS_GREAT_BUFF_WEAPON = 12;
  static constexpr int FLAGS_BUFF_SHIELD = 13;
  static constexpr int FLAGS_GREAT_BUFF_SHIELD = 14;
  static constexpr int FLAGS_PROTECTION = 15;
  static constexpr int FLAGS_GREAT_PROTECTION = 16;
  static constexpr int FLAGS_CURE = 17;
  static constexpr int FLAGS_GREAT_CURE = 18;
  static constexpr int FLAGS_BALL = 19;
  static constexpr int FLAGS_GREAT_BALL = 20;
  static constexpr int FLAGS_LIGHT = 21;
  static constexpr int FLAGS_ORBITERS = 22;
  static constexpr int FLAGS_SATELLITE = 23;
  static constexpr int FLAGS_GHOST_WING = 24;
  static constexpr int FLAGS_TURRET = 25;
  static constexpr int FLAGS_POISON_BUFF = 26;
  static constexpr int FLAGS_VISION_BUFF = 27;
  static constexpr int FLAGS_RAPID = 28;
  static constexpr int FLAGS_GREAT_RAPID = 29;
  static constexpr int FLAGS_DRAGONFIRE = 30;
  static constexpr int FLAGS_FLASHFIRE = 31;
  static constexpr int FLAGS_HOLY_ORBITERS = 32;
  static constexpr int FLAGS_BANDAGE = 33;
  static constexpr int FLAGS_WILL_BUFF = 34;
  static constexpr int FLAGS_PHYS_PROTECT = 35;
  static constexpr int FLAGS_MAG_PROTECT = 36;
  static constexpr int FLAGS_CLEANSE = 37;
  static constexpr int FLAGS_FIRESTAR = 38;
  static constexpr int FLAGS_POISON_GAS = 39;
  static constexpr int FLAGS_WITCH_SWARM = 40;
  static constexpr int FLAGS_WITCH_LASER = 41;
  static constexpr int FLAGS_REVIVE = 42;
  static constexpr int FLAGS_STARS = 43;
  static constexpr int FLAGS_STARFALL = 44;
  static constexpr int FLAGS_HOVER_BLADE = 45;

  // Scaling kinds.
  static constexpr int SCALE_WISDOM = 0;
  // With magic 30, wisdom 10 and no bonus, GetScaledValue turns 100 into 120 by wisdom, 160 by
  // magic, 140 balanced and 120 by spirit. A scale outside 0..3 returns the value unchanged.
  static constexpr int SCALE_MAGIC = 1;
  static constexpr int SCALE_BALANCED = 2;
  static constexpr int SCALE_SPIRIT = 3;

  // The spell's MAGIC_COST, x 0.9 when the caster's equipment is active and
  // a worn ring makes spells (types 0..3: RING_CHEAP_MAGIC) or prayers
  // (types 4..5: RING_CHEAP_PRAYERS) cheaper. The caster's side (is its
  // equipment active, which ring flags are worn) comes from its equipment.
  static float GetCost(const LootDef& spell, bool equipmentActive, bool wornCheapMagic,
                       bool wornCheapPrayers);
  // The cost of the first spell of the catalogue (Loaded::State().lootCatalog) with
  // this type and these flags; 5 when there is none.
  static float GetCost(int type, int flags);
  // `value` scaled by the caster's capped magic and wisdom (the player's
  // GetCappedStat40 of each) and, for wisdom and magic scaling, by the main
  // player's priest (shrine bonus 1) and mage (shrine bonus 4) bonuses.
  static float GetScaledValue(float value, int scale, float cappedMag, float cappedWis,
                              bool priestBonus, bool mageBonus);
  // Whether the inventory (its items in slot order) holds a spell with this
  // catalogue index.
  static bool GetPlayerAlreadyHas(std::span<const LootRef> inventory, int index);
};

// Materials (catalogue category 7).
class Materials {
 public:
  // LootDef::GetUpgradeMaterial returns these types as bare numbers (0, 1, 2, 4 and 6), so
  // renumbering here must be matched there. Black, amber and dice are never its answer.
  static constexpr int TYPE_RED = 0;
  static constexpr int TYPE_BLUE = 1;
  static constexpr int TYPE_WHITE = 2;
  static constexpr int TYPE_BLACK = 3;
  static constexpr int TYPE_KRAEKEN = 4;
  static constexpr int TYPE_AMBER = 5;
  static constexpr int TYPE_BEAST = 6;
  static constexpr int TYPE_DICE = 7;

  // The four FIRE_ codes and the FLAGS_ codes after them are one numbering from 0 to 27, despite
  // the different prefixes.
  static constexpr int FIRE_SPARK = 0;
  static constexpr int FIRE_FLAME = 1;
  static constexpr int FIRE_BLAZE = 2;
  static constexpr int FIRE_NOVA = 3;
  // The six hammers keep the order of LootDef's WEAP_FLAG_FIRE to WEAP_FLAG_DARK with 3 added, so
  // frost is 4 there and 7 here.
  static constexpr int FLAGS_HAMMER_FIRE = 4;
  static constexpr int FLAGS_HAMMER_LIGHTNING = 5;
  static constexpr int FLAGS_HAMMER_POISON = 6;
  static constexpr int FLAGS_HAMMER_FROST = 7;
  static constexpr int FLAGS_HAMMER_HOLY = 8;
  static constexpr int FLAGS_HAMMER_DARK = 9;
  // Each numbered set repeats merchant, cleric, mage, blacksmith, but FLAGS_BLACK_PEARL sits
  // between the first two sets. The merchant is therefore 10, 15 and 19: the step is 5 and then 4,
  // and no single stride reaches all three.
  static constexpr int FLAGS_STATUE_MERCHANT = 10;
  static constexpr int FLAGS_STATUE_CLERIC = 11;
  static constexpr int FLAGS_STATUE_MAGE = 12;
  static constexpr int FLAGS_STATUE_BLACKSMITH = 13;
  static constexpr int FLAGS_BLACK_PEARL = 14;
  static constexpr int FLAGS_STATUE_MERCHANT_2 = 15;
  static constexpr int FLAGS_STATUE_CLERIC_2 = 16;
  static constexpr int FLAGS_STATUE_MAGE_2 = 17;
  static constexpr int FLAGS_STATUE_BLACKSMITH_2 = 18;
  static constexpr int FLAGS_STATUE_MERCHANT_3 = 19;
  static constexpr int FLAGS_STATUE_CLERIC_3 = 20;
  static constexpr int FLAGS_STATUE_MAGE_3 = 21;
  static constexpr int FLAGS_STATUE_BLACKSMITH_3 = 22;
  // The statues from here to 26 have a single version each, so they have no _2 or _3 code to step
  // to.
  static constexpr int FLAGS_STATUE_ALCHEMIST = 23;
  static constexpr int FLAGS_STATUE_GUIDE = 24;
  static constexpr int FLAGS_STATUE_LEADER = 25;
  static constexpr int FLAGS_STATUE_SELLSWORD = 26;
  static constexpr int FLAGS_GRAY_PEARL = 27;
};
