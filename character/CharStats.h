#pragma once
// The combat numbers of one character that movement and animation need:
// the maxima of health and stamina, the equipment load and its class, the
// charm and ring flags, poise and the footstep sound. Defence, damage and
// attack values come with the combat code.
class Character;

class CharStats {
 public:
  static constexpr int WEIGHT_LIGHT = 0;
  static constexpr int WEIGHT_MID = 1;
  static constexpr int WEIGHT_MID_HEAVY = 2;
  static constexpr int WEIGHT_HEAVY = 3;
  static constexpr int WEIGHT_OVERBURDENED = 4;

  // A player character is measured by its player's statistics (level and
  // attributes), which come with the player code. Until then every player
  // is measured as a fresh one: level 1 and every attribute 5, which gives
  // these values of the player formulas (health 100 + 2 x level cut to a
  // multiple of 5, stamina 30 + 10 x will, load 35 + 1.5 x endurance).
  static constexpr int FRESH_PLAYER_LEVEL = 1;
  static constexpr float FRESH_PLAYER_HP = 100;
  static constexpr float FRESH_PLAYER_SP = 80;
  static constexpr float FRESH_PLAYER_MAX_EQUIP_WEIGHT = 42.5f;

  Character* c = nullptr;

  // Maximum health; clamps the player's hpCapDmg to half the uncapped
  // maximum on the way.
  float GetMaxHP() const;
  float GetMaxSP() const;
  float GetMaxPoise() const;
  // Equipment load: weight of the armour, the main weapon and the off-hand
  // item; non-players weigh 0.
  float GetEquipWeight() const;
  float GetMaxEquipWeight() const;
  float GetWeightPerc() const;
  int GetWeightClass() const;
  // The current loadout's charm / a worn ring carries this flag.
  bool GetCharmFlag(int flag) const;
  bool GetRingFlag(int flag) const;
  // The footstep cue of the character's kind and load.
  void PlayStep() const;

  static int WeightClassOf(float weight, float maxWeight);
};
