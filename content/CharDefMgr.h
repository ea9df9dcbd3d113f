/*
 * Numbers the character kinds and ties each number to a definition file. A DEF_* value indexes
 * both DEF_NAMES, from which GetDefPath builds the path, and charDefList, which Init fills in the
 * same order, so the constants and the names have to stay in step. DEF_DOG, for instance, is 6,
 * DEF_NAMES[6] is "dog", and charDefList[6] is read from character/data/dog.zsx. The list is empty
 * until Init succeeds, so Init has to come before any lookup by index.
 */
#pragma once
// The 103 character definitions, by index. Definition i is read from
// character/data/ + DEF_NAMES[i] + ".zsx".
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "content/CharDef.h"

// The loaded content's member (content/DefinitionContent.h).
struct CharDefMgrState {
  // The definitions by DEF_* index; empty until Init has succeeded.
  std::vector<CharDef> charDefList;
};

// Has static members only and holds no data itself; the loaded list is reached through State().
// CharDef names this class a friend so that Init can use its private constructor.
class CharDefMgr {
 public:
  // Sets the length of DEF_NAMES, the range GetDefPath accepts and the number of files Init reads.
  // A new kind needs this raised together with a constant and a name at the same index. Too many
  // names fail to compile, but too few leave empty ones at the end, and Init would then ask for
  // "character/data/.zsx".
  static constexpr int TOTAL_DEFS = 103;

  // The file is "skin", so the constant's name does not lead to it; the index does.
  static constexpr int DEF_MALE = 0;
  static constexpr int DEF_DROWNED = 1;
  static constexpr int DEF_SOLDIER = 2;
  static constexpr int DEF_BULL = 3;
  static constexpr int DEF_DREAD = 4;
  static constexpr int DEF_CHEST = 5;
  static constexpr int DEF_DOG = 6;
  static constexpr int DEF_SWITCH = 7;
  static constexpr int DEF_KNIGHT = 8;
  static constexpr int DEF_WRAITH = 9;
  static constexpr int DEF_BLOB = 10;
  static constexpr int DEF_CUT_QUEEN = 11;
  static constexpr int DEF_OGRE = 12;
  // The file name in DEF_NAMES has this same spelling, and the path is built from that text, so
  // changing it there would make Init look for a different file.
  static constexpr int DEF_SORCEROR = 13;
  static constexpr int DEF_BAT = 14;
  static constexpr int DEF_GOLEM = 15;
  // The file is "xbowtrap": names of several words are mostly joined without the underscore.
  static constexpr int DEF_XBOW_TRAP = 16;
  static constexpr int DEF_TRIPWIRE = 17;
  static constexpr int DEF_ROPE_TRAP = 18;
  static constexpr int DEF_RAKE_TRAP = 19;
  static constexpr int DEF_LEVIATHAN = 20;
  static constexpr int DEF_DRAGON = 21;
  static constexpr int DEF_FIEND = 22;
  static constexpr int DEF_CRUSHER = 23;
  static constexpr int DEF_HAWK = 24;
  static constexpr int DEF_GAOLER = 25;
  static constexpr int DEF_PHANTASM = 26;
  static constexpr int DEF_IMP = 27;
  static constexpr int DEF_ALCHEMIST = 28;
  static constexpr int DEF_TORTURE_TREE = 29;
  static constexpr int DEF_TORTURED = 30;
  static constexpr int DEF_FLAME_JET = 31;
  static constexpr int DEF_POISON_ROCK = 32;
  static constexpr int DEF_CRAB = 33;
  static constexpr int DEF_PIRATE = 34;
  static constexpr int DEF_OBELISK = 35;
  static constexpr int DEF_ZOMBIE = 36;
  static constexpr int DEF_ZOMBOW = 37;
  static constexpr int DEF_BROKEN = 38;
  static constexpr int DEF_SACK = 39;
  static constexpr int DEF_SKULL = 40;
  static constexpr int DEF_WITCH = 41;
  static constexpr int DEF_GAS_BAG = 42;
  static constexpr int DEF_GAS_FACE = 43;
  static constexpr int DEF_LAKE_WITCH = 44;
  static constexpr int DEF_SPIDER = 45;
  static constexpr int DEF_MARAUDER = 46;
  static constexpr int DEF_HIPPOGRIFF = 47;
  static constexpr int DEF_GHOST = 48;
  static constexpr int DEF_PIRANHA = 49;
  static constexpr int DEF_UNICORN = 50;
  static constexpr int DEF_LITTLE_CORN = 51;
  static constexpr int DEF_POISON_SPIN = 52;
  static constexpr int DEF_LICH = 53;
  static constexpr int DEF_CLAY = 54;
  static constexpr int DEF_JESTER = 55;
  static constexpr int DEF_STONE_TRIP = 56;
  static constexpr int DEF_LIT_TRAP = 57;
  static constexpr int DEF_MUMMY = 58;
  static constexpr int DEF_TROLL = 59;
  static constexpr int DEF_BLUE_TROLL = 60;
  static constexpr int DEF_BETUS = 61;
  static constexpr int DEF_INQUISITOR = 62;
  static constexpr int DEF_SPLIT = 63;
  static constexpr int DEF_GUARDIAN = 64;
  // The underscore stays in this file name, "gold_archer", unlike "guardmage" at the next index.
  static constexpr int DEF_GOLD_ARCHER = 65;
  static constexpr int DEF_GUARD_MAGE = 66;
  static constexpr int DEF_HANGMAN = 67;
  static constexpr int DEF_CAT = 68;
  static constexpr int DEF_SCARECROW = 69;
  static constexpr int DEF_EYEBALL = 70;
  static constexpr int DEF_HORSEMAN = 71;
  static constexpr int DEF_HORSE_KNIGHT = 72;
  static constexpr int DEF_EYE_SCORPION = 73;
  static constexpr int DEF_SQUID_FACE = 74;
  static constexpr int DEF_MONSTER = 75;
  static constexpr int DEF_MONSTER_WITCH = 76;
  static constexpr int DEF_ANGLER = 77;
  static constexpr int DEF_BOULDER_TRAP = 78;
  static constexpr int DEF_ARMS = 79;
  static constexpr int DEF_CROW = 80;
  static constexpr int DEF_VESKBAT = 81;
  static constexpr int DEF_RUIN_AXE = 82;
  static constexpr int DEF_RUIN_GHOST = 83;
  static constexpr int DEF_RUIN_KNIGHT = 84;
  static constexpr int DEF_TAP_UNICORN = 85;
  static constexpr int DEF_GREEN_SPIDER = 86;
  static constexpr int DEF_CULT = 87;
  static constexpr int DEF_STONE_SOUL = 88;
  static constexpr int DEF_CRYPT_KEEPER = 89;
  static constexpr int DEF_SQUID_DRAGON = 90;
  static constexpr int DEF_DOLL = 91;
  static constexpr int DEF_NAMELESS = 92;
  static constexpr int DEF_NIGHTMARE = 93;
  // This and the next kind differ only in word order: 94 reads "horsehead" and 95 reads
  // "headhorse".
  static constexpr int DEF_HORSE_HEAD = 94;
  static constexpr int DEF_HEAD_HORSE = 95;
  static constexpr int DEF_CLOAK = 96;
  static constexpr int DEF_BUTTERFLY = 97;
  static constexpr int DEF_DEAD_LORD = 98;
  static constexpr int DEF_DEAD_JUDGE = 99;
  // Separate from DEF_KNIGHT (8), and its file name "knight_white" keeps the underscore.
  static constexpr int DEF_KNIGHT_WHITE = 100;
  static constexpr int DEF_BIRDY = 101;
  // The last index, TOTAL_DEFS - 1; GetDefPath throws std::out_of_range for 103.
  static constexpr int DEF_SQUID_MIMIC = 102;

  // File names of the definitions, in index order.
  static constexpr std::array<std::string_view, TOTAL_DEFS> DEF_NAMES = {
      "skin", "drowned", "soldier", "bull", "dread", "chest", "dog", "switch", "knight", "wraith",
      "blob", "cutqueen", "ogre", "sorceror", "bat", "golem", "xbowtrap", "tripwire", "ropetrap",
      "raketrap", "leviathan", "dragon", "fiend", "crusher", "hawk", "gaoler", "phantasm", "imp",
      "alchemist", "torturetree", "tortured", "flamejet", "poisonrock", "crab", "pirate",
      "obelisk", "zombie", "zombow", "broken", "sack", "skull", "witch", "gasbag", "gasface",
      "lakewitch", "spider", "marauder", "hippogriff", "ghost", "piranha", "unicorn",
      "littlecorn", "poisonspin", "lich", "clay", "jester", "stonetrip", "littrap", "mummy",
      "troll", "bluetroll", "betus", "inquisitor", "split", "guardian", "gold_archer",
      "guardmage", "hangman", "cat", "scarecrow", "eyeball", "horseman", "horseknight",
      "eyescorpion", "squidface", "monster", "monsterwitch", "angler", "bouldertrap", "arms",
      "crow", "veskbat", "ruinaxe", "ruinghost", "ruinknight", "tapunicorn", "greenspider",
      "cult", "stonesoul", "cryptkeeper", "squiddragon", "doll", "nameless", "nightmare",
      "horsehead", "headhorse", "cloak", "butterfly", "deadlord", "deadjudge", "knight_white",
      "birdy", "squidmimic",
  };

  // Gives the charDefs member of the current DefinitionContent, so the list belongs to the loaded
  // content. A successful Init replaces the whole vector, and pointers or references to
  // definitions from the earlier list are then no longer valid.
  static CharDefMgrState& State();

  // Reads the 103 definitions in index order from
  // dataRoot + "character/data/" + name + ".zsx" (dataRoot is the working
  // folder when empty, else a folder path ending in '/'). A missing or
  // damaged file throws FileNotFoundError or DataError naming it; there is
  // no fallback, and charDefList keeps what it held before.
  static void Init(std::string_view dataRoot = {});
  // The file of definition idx (0..TOTAL_DEFS - 1) under dataRoot.
  static std::string GetDefPath(int idx, std::string_view dataRoot = {});
};
