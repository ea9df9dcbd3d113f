#pragma once
// The names the game looks up in its content, gathered in one place: the
// builder makes sure each exists and the check verifies that the files hold
// them. Lists that only one side needs live with that side.
#include <string_view>

namespace demo {


// Effects the game loads ("fx/" + name -> Content/fx/NAME.glsl).
inline constexpr std::string_view kEffectNames[] = {
    "main", "coopcircle", "bloomtintgrain", "pma", "pmagrain", "bloom/BloomExtract",
    "bloom/BloomCombine", "bloom/RedBloomCombine", "bloom/GaussianBlur", "refract", "mapblood",
    "water", "veskchar", "gorify", "metalgorify", "hittint", "weapongore", "glowingdeath", "blast",
    "tint", "lightmap", "parchment", "gameparch", "invert", "statue", "chardraw",
};

// Single textures the game loads by name ("gfx/" + name), beside the sheets.
inline constexpr std::string_view kSingleTextures[] = {
    "kvologo", "kvologoblur", "circles", "jovlogo", "1x1", "mapback0", "mapback1", "mapback2",
    "worldmap", "water", "noise", "glowingdeath", "interface", "items", "fasttravel",
    "xbox360gamepad", "ps4gamepad", "text", "jptext", "parchment", "waterstain",
};

// Sheets the game names in code (the title hero's body sheet is "skin2v":
// skin 2, body class 1).
inline constexpr std::string_view kRequiredSheets[] = {
    "sprites", "swooshes", "logosegs", "smashables", "smashbits", "consumables", "eyebrows",
    "endingtrees", "skin", "skin2", "skinf", "skin2f", "skinv", "skin2v", "skinl", "skin2l",
    "skind", "skin2d", "skino", "skin2o", "skins", "skin2s", "sking", "skin2g",
};

// The map sheet of the demo world.
inline constexpr std::string_view kMapSheet = "fortress_tiles";

// Items the code names: the title hero's outfit, the new-game and challenge
// items, the starting classes' outfits, the bare outfit, the end-game set,
// keys and pearls. Category in the second field.
struct NamedItem {
  std::string_view name;
  int category;
};
inline constexpr NamedItem kRequiredItems[] = {
    {"sword", 0}, {"halberd", 0}, {"mace_pot", 0}, {"spear_oar", 0}, {"torch", 0},
    {"shortsword", 0}, {"mace", 0}, {"dagger", 0}, {"axe", 0}, {"whip", 0}, {"mace_flanged", 0},
    {"spear_pitchfork", 0}, {"crossbow", 0}, {"wand_wood", 0}, {"bow", 0}, {"staff", 0},
    {"shield_tower", 1}, {"shield_banner", 1}, {"shield_paladin", 1}, {"shield_wood", 1},
    {"shield_1h", 1}, {"shield_cleric", 1},
    {"cleric_boots", 2}, {"knight_armor", 2}, {"shroud_gloves", 2}, {"smallclothes_boots", 2},
    {"smallclothes_armor", 2}, {"stag_armor", 2}, {"stag_gloves", 2}, {"stag_boots", 2},
    {"mage_armor", 2}, {"mage_gloves", 2}, {"mage_boots", 2}, {"paladin_helm", 2},
    {"paladin_armor", 2}, {"paladin_gloves", 2}, {"paladin_boots", 2}, {"thief_helm", 2},
    {"thief_armor", 2}, {"thief_gloves", 2}, {"thief_boots", 2}, {"chef_helm", 2},
    {"chef_armor", 2}, {"chef_boots", 2}, {"cleric_armor", 2}, {"tunic_armor", 2},
    {"rags_gloves", 2}, {"tunic_boots", 2}, {"hunter_helm", 2}, {"hunter_armor", 2},
    {"hunter_gloves", 2}, {"hunter_boots", 2}, {"nameless_armor", 2}, {"nameless_gloves", 2},
    {"nameless_boots", 2}, {"nameless_helm", 2},
    {"ring_mag_balance", 3}, {"ring_hp", 3}, {"ring_mp_moat", 3}, {"rune_upside_down", 3},
    {"rune_wall_jump", 3}, {"rune_dash", 3}, {"rune_blue_ether", 3}, {"ring_vesk", 3},
    {"torch", 4}, {"vesk1", 4}, {"vesk2", 4}, {"icon_three", 4}, {"coop_bell", 4},
    {"health_shard", 4}, {"waterpot", 4}, {"grenado", 4}, {"throw_p_dagger", 4},
    {"throw_potato", 4}, {"buff_holy", 4}, {"firepot", 4}, {"bolt", 4}, {"arrow", 4},
    {"crystal_sphere", 4}, {"fire", 5}, {"heal", 5}, {"missile", 5},
    {"key_fortress", 6}, {"key_ivre", 6}, {"key_green", 6}, {"key_bronze", 6}, {"key_dungeon", 6},
    {"key_forest", 6}, {"key_ship", 6}, {"key_cave", 6},
    {"black_pearl", 7}, {"gray_pearl", 7}, {"statue_sellsword", 7}, {"amber_flame", 7},
};

// Sound cues of the "sfx" bank the code plays: menus, the ambient loops,
// movement, combat, magic, the world and the shell.
inline constexpr std::string_view kSfxCues[] = {
    // menus
    "select", "confirm", "accept", "cancel",
    // ambient loops
    "waves", "smallwaves", "torch", "chimes", "storm", "rain", "rainin", "creak", "cave", "drips",
    "raindrips", "bugs", "lightrain", "dungeon", "dchains", "flamejetstart", "flamejetbit",
    "trickle", "stream",
    // movement
    "footstep", "mfootstep", "hfootstep", "move", "mmove", "hmove", "giantstep", "splish",
    // combat
    "swing", "slash", "hit", "crunch", "crash", "crashbig", "crush", "chunk", "sword", "dagger",
    "gsword", "throw", "whipswing", "whipcrack", "chainwhipswing", "chainwhipcrack", "bowfire",
    "blunder", "shield", "shieldsmash", "explode", "skinless", "spatter", "goo", "metalfire",
    // magic
    "zbomb", "zexplode", "zelem", "darkspray", "darkzap", "darkbuild", "spellcharge", "magic",
    "holy", "holybolt", "holycone", "chant", "buff", "sorcpop", "sorchit", "dart", "swordrune",
    "flame", "flametrap", "firepot", "waterpot", "vertigo1", "vertigo2",
    // world
    "door", "doorclick", "stonedoor", "guidedoor", "ladderkick", "pickup", "vesk", "level",
    "levelhit", "bell", "bottle", "bottlereadend", "shrine", "creed", "desecrate", "activate",
    "deactivate", "chesthit", "opened", "rescued", "endrescued", "rainthunder", "woodcreak", "wood",
    "pottery", "rock", "junk", "bosslight", "bossdie", "eat", "sip", "crystal", "zone", "bass", "black",
    // shell
    "omiloop", "omistart", "obliterated",
};

// Voice cues of the "vox" bank named by the monster catalogue.
inline constexpr std::string_view kVoxCues[] = {
    "herojab", "herofierce", "herohit", "herodie", "soldierjab", "soldierfierce", "soldierhit",
    "soldiergrowl", "soldierlaugh", "soldierdie", "soldierscream", "monstergrowl", "monsterhit",
    "monsterdie",
};

// Animations the movement, combat and item code asks of the hero ("skin"),
// after the weapon and stance names are resolved.
inline constexpr std::string_view kHeroAnimations[] = {
    // stances and movement
    "idle", "run", "runstart", "runend", "fly", "jump", "land", "hardland", "heavyland",
    "walkstart", "walk", "walkend", "walkrun", "runwalk", "nidle", "nrunstart", "nrun", "nrunend",
    "djump", "dfly", "hjump", "hfly", "hidle", "hrun", "hrunstart", "hrunend", "didle", "drun",
    "drunstart", "drunend", "orun", "orunstart", "orunend", "uidle", "urun", "urunstart",
    "urunend", "lroll", "roll", "mroll", "froll", "dodge",
    // sword with shield, and sword with an empty off hand
    "attack", "strong", "fatk", "fstrong", "fstrongland", "dattack", "dstrong", "dfatk", "dfstrong",
    "dfstrongland", "flub", "fail", "block", "blockin", "blockout", "blockabs", "blockadv",
    "blockret", "parry", "nblockin", "nblock", "nblockout", "nblockabs", "nblockadv", "nblockret",
    "nparry", "dblockin", "dblock", "dblockout", "dblockabs", "dblockadv", "dblockret", "dparry",
    "blockjump", "blockfly", "flyblockin", "flyblockout", "blockland", "shieldsmash",
    // halberd (the title hero's second loadout)
    "hattack", "hfatk", "hstrong", "fhstrong", "hdattack", "fhdatk", "dhstrong", "dhfstrong",
    "hblock", "hblockin", "hblockout", "hblockabs", "hblockadv", "hblockret", "hparry", "hstagger",
    // unarmed
    "punch", "strongpunch", "fpunch",
    // hits and falls
    "hit", "fhit", "stagger", "jhit", "jlift", "jspin", "jmid", "jfall", "hitland", "jstagger",
    "die", "hitlanddie", "prayout", "rescued", "rescuedgetup",
    // ladders and ledges
    "ladder", "ladderon", "ladderup", "ladderdown", "ladderupon", "ladderupoff", "ladderoff",
    "slidedstart", "slided", "slidedoff", "rearm", "ledge", "ledgeup", "lledge", "mledge",
    "mledgeup", "wall", "walljump",
    // items and the world
    "potion", "eat", "rub", "crystal", "vesk", "buff", "horn", "throw", "fthrow", "dthrow",
    "dfthrow", "chant", "fchant", "icon", "candle", "door", "ladderkick", "torch",
};

// The complete melee monster "soldier".
inline constexpr std::string_view kSoldierAnimations[] = {
    "idle", "run", "runstart", "runend", "attack", "strong", "special", "block", "blockin",
    "blockout", "blockadv", "blockret", "blockabs", "roll", "jump", "fly", "land", "hit", "fhit",
    "stagger", "jhit", "jlift", "jspin", "jmid", "jfall", "hitland", "die", "hitlanddie", "deadin",
    "backup", "backupstart", "backupend",
};

// What every other definition holds at least (each kind can spawn, walk,
// fight, be hit and die).
inline constexpr std::string_view kMonsterAnimations[] = {
    "idle", "run", "runstart", "runend", "attack", "strong", "special", "fly", "jump", "land",
    "hit", "fhit", "jhit", "jmid", "jfall", "hitland", "die", "deadin",
};

// Animations that loop (or hold) by design and so need no setanim at their
// end: stances, flight, blocks, ladders, knock-down airs, dying and the NPC
// idle styles. Names with a weapon prefix are matched after the prefix
// (see IsLoopingAnimation).
inline constexpr std::string_view kLoopingAnimations[] = {
    "idle", "run", "walk", "fly", "block", "blockadv", "blockret", "blockfly", "ladder", "ladderup",
    "ladderdown", "slided", "jhit", "jlift", "jspin", "jfall", "jstagger", "wall", "torch",
    "rescued", "die", "hitlanddie", "backup", "sleep", "chest", "opened", "open", "trap", "fired",
    "sit", "nobles", "jest", "sadledge", "oldman", "hunchledge", "captain", "boatman", "princess",
    "princessmaid", "talkidle", "hover", "tunnel", "inactive", "gibbed", "gibcap", "gibbedrag",
};

// Animations the end-of-animation chain moves on by itself.
inline constexpr std::string_view kChainedAnimations[] = {
    "runstart", "runend", "walkstart", "walkend", "walkrun", "runwalk", "backupstart",
    "backupend", "wake", "jmid", "slidedstart",
};

// Stance prefixes of the weapon name variants.
inline constexpr std::string_view kStancePrefixes[] = {"dr", "n", "d", "h", "r", "b", "f", "s", "u", "o", "g"};

}  // namespace demo
