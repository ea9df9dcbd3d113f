#pragma once
// A player's level, six attributes, skill-tree unlocks and weapon-class
// proficiencies, and what follows from them: the maxima (health, stamina,
// focus, equipment load, drop rate), whether an item may be used, and the
// equipment-adjusted, soft-capped attribute values that item scaling and
// combat read. The stat panel comes with the inventory picker.
//
// Attributes are always recomputed from 5 (UpdateStats); Reset ends with
// that recomputation, so a reset player has 5 in every attribute and never
// the 10 that a bare field reset would leave until the next recomputation.
#include <array>
#include <cstdint>
#include <string>

#include "platform/math/Rectangle.h"

class BinaryReader;
class BinaryWriter;
class Character;
class InvLoot;
class LootDef;
class Player;

struct PlayerStatsContent;

class PlayerStats {
 public:
  static constexpr int STAT_STR = 0;
  static constexpr int STAT_END = 1;
  static constexpr int STAT_DEX = 2;
  static constexpr int STAT_WILL = 3;
  static constexpr int STAT_MAG = 4;
  static constexpr int STAT_WIS = 5;
  static constexpr int TOTAL_STATS = 6;
  // A pseudo-attribute only equipment supplies (ring or armour flag 7).
  static constexpr int STAT_ITEM_FIND = 99;
  static constexpr float STAT_CAP = 50.0f;
  static constexpr int BASE_STAT = 5;

  static constexpr int MAX_TREE_UNLOCKS = 500;
  static constexpr int TOTAL_CLASS_UNLOCKS = 2;
  static constexpr int TOTAL_ITEM_CLASSES = 30;
  // The most times a node can be bought (an attribute node's five).
  static constexpr int MAX_NODE_UNLOCKS = 5;
  // The highest proficiency: a class level, or the potion upgrades summed.
  static constexpr int MAX_ITEM_CLASS = 99;
  // Attributes stay within this, however large the tree's values, so adding
  // equipment bonuses to them never overflows.
  static constexpr int MAX_STAT_VALUE = 1'000'000;

  static constexpr int EQUIPPABLE_FALSE = 0;
  static constexpr int EQUIPPABLE_TWO_HANDED = 1;
  static constexpr int EQUIPPABLE_TRUE = 2;

  static constexpr int PAGE_MAIN = 0;
  static constexpr int PAGE_STATS = 1;
  static constexpr int PAGE_DEF = 2;

  // The stat panel's labels: entry i is UI string 158 + i for i = 1..47
  // (STR_LEVEL .. STR_PR); entry 0 (STR_NAME) has no label of its own, the
  // panel shows the character's name there.
  static constexpr int STR_NAME = 0;
  static constexpr int STR_LEVEL = 1;
  static constexpr int STR_STRENGTH = 4;
  static constexpr int STR_STAMINA = 5;
  static constexpr int STR_DEXTERITY = 6;
  static constexpr int STR_MAGIC = 7;
  static constexpr int STR_WISDOM = 8;
  static constexpr int STR_EQUIP_L = 9;
  static constexpr int STR_PHYS_DEF = 13;
  static constexpr int STR_POISE = 20;
  static constexpr int STR_ATTACK = 21;
  static constexpr int STR_MAX_HP = 24;
  static constexpr int STR_MAX_SP = 26;
  static constexpr int STR_ENDURANCE = 28;
  static constexpr int STR_WILL = 29;
  static constexpr int STR_CREED = 33;
  static constexpr int STR_DROP_RATE = 44;
  static constexpr int STR_ARDOR_LEVEL = 45;
  static constexpr int STR_EQUIP = 2;
  static constexpr int STR_MAIN = 30;
  static constexpr int STR_STATS = 31;
  static constexpr int STR_DEFENSE = 32;
  static constexpr int STR_CREED_NONE = 34;
  static constexpr int STR_VESK_COST = 22;
  static constexpr int STR_VESK_AVAIL = 23;
  static constexpr int STR_PR = 47;
  static constexpr int TOTAL_STRS = 48;
  static constexpr int FIRST_STR_ID = 158;
  // The labels Init loads.
  static PlayerStatsContent& Content();
  // Loads the labels in the current language; the three page titles get the
  // page glyph in front.
  static void Init();

  int level = 1;
  std::array<int, TOTAL_STATS> stat{BASE_STAT, BASE_STAT, BASE_STAT, BASE_STAT, BASE_STAT, BASE_STAT};
  std::array<int, MAX_TREE_UNLOCKS> treeUnlocks{};
  std::array<int, TOTAL_CLASS_UNLOCKS> classUnlocks{-1, -1};
  std::array<int, TOTAL_ITEM_CLASSES> itemClass{};

  // The stat panel beside the inventory screen: shown, its fade, the page
  // and each page's fade, and defences and load as percentages.
  bool active = false;
  float alpha = 0;
  int page = PAGE_MAIN;
  std::array<float, 3> pageAlpha{};
  bool percentMode = false;
  static constexpr float PANEL_WIDTH = 260;
  static constexpr float PANEL_HEIGHT = 424;
  static constexpr float LINE = 34;
  // The page title's line under the page icons, the first row's and the
  // percent hint's distance from the bottom (times scale).
  static constexpr float TITLE_Y = 66;
  static constexpr float ROW_TOP = 96;
  static constexpr float HINT_FROM_BOTTOM = 20;

  // The panel's keys (the trigger edges page, the left-stick click toggles
  // percentages) and fades; `show`: the inventory screen or the level-up
  // menu is showing.
  void Update(Player& p, bool show, float frameTime);
  // The panel left of the inventory panel `invPanel`, comparing with the
  // item selected in the inventory picker (or, in the level-up and
  // skill-tree menus, showing compareStats against these).
  void Draw(Player& p, const Rectangle& invPanel, float scale);
  // Both: the panel at `panel`, the preview shown when `preview`.
  void DrawPanel(Player& p, const Rectangle& panel, float scale, bool preview, int cursorStat);
  // The same panel at `panel` in the level-up menu: the preview
  // (compareStats) against these, changed values after their old value and
  // an arrow, the X glyph beside attribute `cursorStat` (-1 none) and the Y
  // glyph too once it changed, and the next level's cost and the Vesk left.
  void DrawLevelUp(Player& p, const Rectangle& panel, float scale, int cursorStat);
  // The level-up preview's two Vesk figures for a player holding `vesk`
  // who has chosen to reach `targetLevel`: what is left once the levels up
  // to it are paid, and what the level after it (`nextLevel`) costs. Levels
  // the Vesk does not cover are not counted, so what is left is never below
  // 0.
  struct LevelUpCosts {
    int64_t left = 0, next = 0;
    int nextLevel = 0;
  };
  LevelUpCosts GetLevelUpCosts(int vesk, int targetLevel) const;
  // The attack line: the current weapon's (or the candidate weapon's)
  // scaled attack and element values, x 1.1 with the damage ring and with
  // the attack charm.
  float GetAttack(const Player& p, const InvLoot* candidate) const;
  // Defence d shown in percent mode: d / (d + 200).
  static float DefensePercent(float d) { return d / (d + 200); }

  // The player these statistics belong to. When unset, the player slot
  // whose `stats` this is (PlayerMgr) is taken.
  Player* owner = nullptr;

  // Level 1, no unlocks, then UpdateStats.
  void Reset();
  // Attributes from 5 and proficiencies from 0, raised by every bought node
  // and the two class nodes of the skill tree. The sums are taken wide and
  // clamped (attributes to +-MAX_STAT_VALUE, proficiencies to
  // 0..MAX_ITEM_CLASS), so any tree and any counts give a defined result.
  void UpdateStats();
  // The node was bought, or is one of the two class nodes.
  bool HasUnlock(int node) const;

  // Level and the three tables, without recomputing / then UpdateStats.
  void InitFrom(const PlayerStats& other);
  void CopyFrom(const PlayerStats& other);
  // The attributes block of the save record: level, 30 proficiencies, 500
  // node counts, 2 class nodes. Read checks every value's range (level
  // 0..549, proficiencies 0..MAX_ITEM_CLASS, node counts
  // 0..MAX_NODE_UNLOCKS, class nodes -1..499), replaces nothing when one is
  // out of range or the block is cut short (DataError) and ends with
  // UpdateStats.
  void Write(BinaryWriter& w) const;
  void Read(BinaryReader& r);

  // The attribute with equipment bonuses, previewing `replaceLoot` (null:
  // the equipment as worn).
  int GetEquipAdjustedStat(int s, const InvLoot* replaceLoot = nullptr) const;
  // +3 when `flags` is the ring or armour flag of attribute s.
  static int GetRingStat(int s, int flags);
  // The bonus to s from the worn rings, the fully usable armour pieces'
  // specials and a fully usable shield's special in the current loadout.
  int GetRingStat(int s) const;

  // min(v, cap) + 0.1 x the excess / + 0.5 x the excess.
  static float GetCappedStatVal(float v, float cap);
  static float GetLightlyCappedStatVal(float v, float cap);
  float GetCappedStat(int s, float cap, const InvLoot* replaceLoot = nullptr) const;
  float GetLightlyCappedStat(int s, float cap, const InvLoot* replaceLoot = nullptr) const;
  float GetCappedStat40(int s, const InvLoot* replaceLoot = nullptr) const;
  float GetLightlyCappedStat40(int s, const InvLoot* replaceLoot = nullptr) const;
  // The attribute of the two with the smaller / larger adjusted value (the
  // second on a tie), capped.
  float GetCappedMinStat40(int s, int s2, const InvLoot* replaceLoot = nullptr) const;
  float GetLightlyCappedMinStat40(int s, int s2, const InvLoot* replaceLoot = nullptr) const;
  float GetLightlyCappedMaxStat40(int s, int s2, const InvLoot* replaceLoot = nullptr) const;

  // 100 + 2 x the level lightly capped at 40, halved with ring flag 20, cut
  // down to a multiple of 5.
  float GetHP() const;
  // 30 + 10 x lightly capped will.
  float GetSP() const;
  // 0 unless raw magic or wisdom is above 7; else 5 x the larger lightly
  // capped one + the smaller; doubled with ring flag 20.
  float GetMP() const;
  // 35 + 1.5 x equipment-adjusted endurance.
  float GetMaxEquipWeight(const InvLoot* replaceLoot = nullptr) const;
  // The character's load against the maximum: 0 up to a quarter, 1 up to a
  // half, 2 up to three quarters, 3 up to the maximum, else 4 (also without
  // a character).
  int GetWeightClass(const InvLoot* replaceLoot = nullptr) const;
  // 25 + 3 x lightly capped will + item find, x 1.1 with the main player's
  // shrine bonus 6. The candidate form leaves out the shrine factor.
  float GetDropRate() const;
  float GetDropRate(const InvLoot* loot) const;
  // The drop rate the stat panel shows: with a candidate item, its form
  // with the shrine factor applied as well.
  float GetShownDropRate(const InvLoot* candidate) const;

  // Whether the player may use the item: EQUIPPABLE_FALSE, _TWO_HANDED or
  // _TRUE. checkClass -1 checks everything, 0 only the weapon class, 1 only
  // the spell requirement.
  int Equippable(const LootDef* def, int checkClass = -1) const;

  const Player* GetOwner() const;
  // The owner's character, null without one.
  const Character* GetCharacter() const;

 private:
  float Base(int s) const;
  int ItemClass(int i) const;
  int GetRingStatExcept(int s, const LootDef* candidateRing, int candidateIdx) const;
};

// The stats pages' labels in the current language (PlayerStats::Init).
struct PlayerStatsContent {
  std::array<std::string, PlayerStats::TOTAL_STRS> strs{};
  bool operator==(const PlayerStatsContent&) const = default;
};
