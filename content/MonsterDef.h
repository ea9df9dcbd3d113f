#pragma once
// One character kind of the monster catalogue (monsters/data/monsters.zox):
// its animation definition, outfit, statistics, AI, sounds, animation names
// and drops, with the stance tests that the game asks of a character of
// that kind.
#include <array>
#include <string>
#include <string_view>

class BinaryReader;
class RecordContext;

// One of a kind's six drop slots; rate 0 and item "" is an empty slot.
struct MonsterDrop {
  float dropRate = 0;
  std::string dropLoot;
  int dropCount = 0;
  bool operator==(const MonsterDrop&) const = default;
};

class MonsterDef {
 public:
  static constexpr int TOTAL_MONSTER_DROPS = 6;

  // Kind classes (`type`).
  static constexpr int TYPE_NPC = 0;
  static constexpr int TYPE_MONSTER = 1;
  static constexpr int TYPE_CHEST = 2;
  static constexpr int TYPE_SWITCH = 3;
  static constexpr int TYPE_TRIPWIRE = 4;
  static constexpr int TYPE_TRAP = 5;
  static constexpr int TYPE_DESTRUCTIBLE_TRAP = 6;
  static constexpr int TYPE_CRITTER = 7;
  static constexpr int TYPE_MIMIC = 8;

  // Special roles (`flags`).
  static constexpr int FLAGS_NONE = 0;
  static constexpr int FLAGS_FOLLOWER = 1;
  static constexpr int FLAGS_FRIENDLY = 2;
  static constexpr int FLAGS_OBELISK = 3;
  static constexpr int FLAGS_SACK = 4;
  static constexpr int FLAGS_SHIP_BATTLE = 5;
  static constexpr int FLAGS_BLIND = 6;
  static constexpr int FLAGS_RUNE_PRIEST = 7;
  static constexpr int FLAGS_HORSEHEAD = 8;

  // Creature classes (`creature`).
  static constexpr int CREATURE_HUMAN = 0;
  static constexpr int CREATURE_ZOMBIE = 1;
  static constexpr int CREATURE_DEMON = 2;
  static constexpr int CREATURE_INSECT = 3;
  static constexpr int CREATURE_BLOB = 4;
  static constexpr int CREATURE_METAL = 5;
  static constexpr int CREATURE_STONE = 6;
  static constexpr int CREATURE_SKELETON = 7;
  static constexpr int CREATURE_GHOST = 8;

  // AI kinds (`ai`).
  static constexpr int AI_NONE = 0;
  static constexpr int AI_SOLDIER = 1;
  static constexpr int AI_ARCHER = 2;
  static constexpr int AI_BULL = 3;
  static constexpr int AI_SHROUD = 4;
  static constexpr int AI_RAGS = 5;
  static constexpr int AI_DOG = 6;
  static constexpr int AI_KNIGHT = 7;
  static constexpr int AI_WRAITH = 8;
  static constexpr int AI_BLOB = 9;
  static constexpr int AI_RAIDER = 10;
  static constexpr int AI_SORCEROR = 11;
  static constexpr int AI_BAT = 12;
  static constexpr int AI_DRAGON = 13;
  static constexpr int AI_FIEND = 14;
  static constexpr int AI_HAWK = 15;
  static constexpr int AI_IMP = 16;
  static constexpr int AI_TORTURED = 17;
  static constexpr int AI_TORTURE_TREE = 18;
  static constexpr int AI_SKULL = 19;
  static constexpr int AI_WITCH = 20;
  static constexpr int AI_GAS_BAG = 21;
  static constexpr int AI_BANDAGES = 22;
  static constexpr int AI_LAKE_WITCH = 23;
  static constexpr int AI_LEAP_MELEE = 24;
  static constexpr int AI_LICH = 25;
  static constexpr int AI_INQUISITOR = 26;
  static constexpr int AI_HANGMAN = 27;
  static constexpr int AI_EYEBALL = 28;
  static constexpr int AI_HORSEMAN = 29;
  static constexpr int AI_VESK_BAT = 30;
  static constexpr int AI_CROW = 31;
  static constexpr int AI_RUIN_GHOST = 32;
  static constexpr int AI_RUIN_KNIGHT = 33;
  static constexpr int AI_RUIN_AXE = 34;
  static constexpr int AI_CULT = 35;
  static constexpr int AI_SQUIDMIMIC = 36;
  static constexpr int AI_SKELETON_ARCHER = 37;
  static constexpr int AI_SKELETON_RAGS = 38;
  static constexpr int AI_SKELETON_SOLDIER = 39;

  // Reach codes of the attacks.
  static constexpr int REACH_CLOSE = 0;
  static constexpr int REACH_MELEE = 1;
  static constexpr int REACH_REACH = 2;
  static constexpr int REACH_LUNGE = 3;
  static constexpr int REACH_THROWN = 4;
  static constexpr int REACH_RANGED = 5;

  // Blood kinds (`bloodType`).
  static constexpr int BLOOD_DUST = 0;
  static constexpr int BLOOD_DUST_QUIET = 1;
  static constexpr int BLOOD_SPARKS = 2;
  static constexpr int BLOOD_RED = 3;
  static constexpr int BLOOD_HERO = 4;
  static constexpr int BLOOD_SWOOSH = 5;
  static constexpr int BLOOD_GOO = 6;
  static constexpr int BLOOD_METAL = 7;
  static constexpr int BLOOD_DEMON = 8;
  static constexpr int BLOOD_STONE = 9;
  static constexpr int BLOOD_GLOW = 10;

  std::string name;
  std::array<std::string, 7> title;
  std::array<std::string, 7> desc;
  float boxWidth = 0, boxHeight = 0;  // stored as int32
  float phaseThresh = 0, crazeThresh = 0;
  std::string def;      // character definition path
  std::string texture;  // body sprite sheet
  // Outfit item ids, "" for none.
  std::string helm, armor, gloves, boots, weapon, shield;
  // Sound cue names.
  std::string stepSnd, jabSnd, fierceSnd, hitSnd, growlSnd, laughSnd, dieSnd, screamSnd;
  // Appearance of human kinds.
  int hair = 0, hairColor = 0, beard = 0, beardColor = 0, skinIdx = 0, skinClass = 0, eyes = 0;
  // Combat statistics.
  float hp = 0, attack = 0, defense = 0, poise = 0, stamina = 0, poiseAttack = 0;
  float blockReduce = 0, blockDeflect = 0, blockDmgReduce = 0, blockMagReduce = 0;
  float runSpeed = 300;
  float fireDef = 0, litDef = 0, bladedDef = 0, poisonDef = 0, holyDef = 0, darkDef = 0;
  int vesk = 0;
  int ai = AI_NONE;
  int type = TYPE_NPC;
  int flags = FLAGS_NONE;
  bool giant = false, hover = false;
  int creature = CREATURE_HUMAN;
  bool slowBack = false, bestiary = false, fadeLayer = false;
  std::string attackAnim = "attack", strongAnim = "strong", specialAnim = "special";
  int attackReach = 0, strongReach = 0, specialReach = 0;
  std::string idleAnim = "idle", runAnim = "run", runStartAnim = "runstart", runEndAnim = "runend";
  std::string blockAnim = "block", blockInAnim = "blockin", blockOutAnim = "blockout";
  std::string blockAdvAnim = "blockadv", blockRetAnim = "blockret", blockAbsAnim = "blockabs";
  std::array<MonsterDrop, TOTAL_MONSTER_DROPS> monsterDrop;

  // Not stored in the file.
  // Character definition index, resolved after reading; -1 when the kind's
  // `def` names no definition (the kind cannot be used).
  int defIdx = 0;
  bool canJump = false;  // that definition has a "jump" animation
  int bloodType = BLOOD_DUST;
  float scale = 1;
  std::string titleStr;  // the title in the language set at load

  // Reads one stored kind; `context` (may be null) is told which field is
  // being read and the kind's name.
  void Read(BinaryReader& reader, RecordContext* context = nullptr);
  // False when the kind's character definition was not found at load.
  bool IsUsable() const { return defIdx >= 0; }

  // Range in world units of a reach code; 100 for an unknown code.
  static float GetRange(int reach);

  // Stance tests on a character of this kind playing animation `anim`
  // (empty: no animation, in none of these stances).
  bool GetIdle(std::string_view anim) const;
  bool GetRunStart(std::string_view anim) const;
  bool GetRunEnd(std::string_view anim) const;
  bool GetRun(std::string_view anim) const;
  bool GetIdleOrRunning(std::string_view anim) const;
  static bool GetIdleFlying(std::string_view anim);

  bool operator==(const MonsterDef&) const = default;
};
