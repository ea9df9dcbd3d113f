#pragma once
// A player's level and six attributes, and the maxima derived from them.
// The skill tree that raises the attributes, the equipment bonuses to them
// (rings and armour specials), proficiencies and the stat panel come with
// the player code; until then a player keeps the fresh values (level 1,
// every attribute 5) unless something sets them, and the formulas below
// read the raw attributes.
#include <array>

class LootDef;

class PlayerStats {
 public:
  static constexpr int STAT_STR = 0;
  static constexpr int STAT_END = 1;
  static constexpr int STAT_DEX = 2;
  static constexpr int STAT_WILL = 3;
  static constexpr int STAT_MAG = 4;
  static constexpr int STAT_WIS = 5;
  static constexpr int TOTAL_STATS = 6;
  static constexpr float STAT_CAP = 50.0f;

  static constexpr int EQUIPPABLE_FALSE = 0;
  static constexpr int EQUIPPABLE_TWO_HANDED = 1;
  static constexpr int EQUIPPABLE_TRUE = 2;

  int level = 1;
  std::array<int, TOTAL_STATS> stat{5, 5, 5, 5, 5, 5};

  // min(v, cap) + 0.1 x the excess / + 0.5 x the excess.
  static float GetCappedStatVal(float v, float cap);
  static float GetLightlyCappedStatVal(float v, float cap);
  // The attribute (0 outside 0..5) soft-capped at 50.
  float GetCappedStat40(int s) const;
  float GetLightlyCappedStat40(int s) const;

  // 100 + 2 x the lightly capped level, cut down to a multiple of 5.
  float GetHP() const;
  // 30 + 10 x lightly capped will.
  float GetSP() const;
  // 0 unless magic or wisdom is above 7; else 5 x the larger lightly capped
  // one + the smaller.
  float GetMP() const;
  // 35 + 1.5 x endurance.
  float GetMaxEquipWeight() const;
  // 25 + 3 x lightly capped will.
  float GetDropRate() const;
  // Whether the player may use the item; the requirement and proficiency
  // check comes with the skill tree, until then every item is usable
  // (EQUIPPABLE_TRUE).
  int Equippable(const LootDef* def, int checkClass = -1) const;
};
