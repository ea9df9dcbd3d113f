#pragma once
// The rule book of one character's combat numbers: maxima of health,
// stamina and focus, defence by damage kind, damage after defence and after
// a block, poise, the attack value a hit particle carries for each damage
// kind and the poise damage it deals, equipment load and its class, drop
// luck and the footstep sounds. It keeps no state: every answer is computed
// from the character, its equipment, buffs, player and kind.
//
// A player character is measured by its player's statistics (level and
// attributes, Player::stats) and its inventory entries; a character without
// a player by its monster kind.
class Character;
class InvLoot;
class LootDef;
class Player;
class PlayerStats;
struct Particle;

class CharStats {
 public:
  // The defence curve: damage x DEFENSE_FACTOR / (defence + DEFENSE_FACTOR).
  static constexpr float DEFENSE_FACTOR = 200;
  // The poise curve of blocking: P / (P + ARMOR_POISE_BLOCK_FACTOR).
  static constexpr float ARMOR_POISE_BLOCK_FACTOR = 40;
  // Defences below this count as this (damage at most doubles); the curve
  // has no meaning at -DEFENSE_FACTOR and below.
  static constexpr float MIN_DEFENSE = -100;

  static constexpr int WEIGHT_LIGHT = 0;
  static constexpr int WEIGHT_MID = 1;
  static constexpr int WEIGHT_MID_HEAVY = 2;
  static constexpr int WEIGHT_HEAVY = 3;
  static constexpr int WEIGHT_OVERBURDENED = 4;

  // Defence kinds (the armour value indices); 7 is poise.
  static constexpr int DEF_BLUNT = 0;
  static constexpr int DEF_FIRE = 1;
  static constexpr int DEF_LIT = 2;
  static constexpr int DEF_BLADED = 3;
  static constexpr int DEF_POISON = 4;
  static constexpr int DEF_HOLY = 5;
  static constexpr int DEF_DARK = 6;
  static constexpr int DEF_POISE = 7;

  // Damage kinds (attack types 0..9); 1, 4 and 7 carry no defence.
  static constexpr int ATK_PHYS = 0;
  static constexpr int ATK_FIRE = 2;
  static constexpr int ATK_LIT = 3;
  static constexpr int ATK_POISON = 5;
  static constexpr int ATK_BLADED = 6;
  static constexpr int ATK_HOLY = 8;
  static constexpr int ATK_DARK = 9;
  static constexpr int TOTAL_ATK_TYPES = 10;

  // Kept for callers written before the player statistics existed: the
  // maxima of a player at level 1 with every attribute 5.
  static constexpr int FRESH_PLAYER_LEVEL = 1;
  static constexpr float FRESH_PLAYER_HP = 100;
  static constexpr float FRESH_PLAYER_SP = 80;
  static constexpr float FRESH_PLAYER_MAX_EQUIP_WEIGHT = 42.5f;

  Character* c = nullptr;

  // Damage kind -> defence kind (-1 none) and -> shield value index (-1
  // none).
  static int GetDefenseKind(int damageType);
  static int GetShieldValue(int damageType);

  // --- maxima ---
  // Players: the player's HP less hpCapDmg, which is first clamped to half
  // the uncapped maximum. Others: the kind's hp, raised for co-op and for
  // later playthroughs.
  float GetMaxHP() const;
  float GetIvrenholdMaxHP() const;
  float GetIvrenholdMaxSP() const;
  float GetMaxSP() const;
  float GetMaxMP() const;
  // Spells are paid from the stamina cap; casting needs more than this
  // minimum left.
  float GetCastMin() const;
  bool GetCanCast() const;

  // --- equipment flags ---
  bool GetCharmFlag(int flag) const;
  // The same as the inventory picker previews candidate `replaceLoot`.
  bool GetCharmFlag(int flag, const Player* player, const InvLoot* replaceLoot) const;
  bool GetRingFlag(int flag) const;
  bool GetRingFlag(int flag, const Player* player, const InvLoot* replaceLoot) const;

  // --- defence ---
  // The combat defence of a defence kind.
  float GetDefense(int stat) const;
  // The displayed defence by these statistics (no full level, no buffs).
  float GetDefense(int stat, const PlayerStats& playerStats) const;
  // The displayed defence with a candidate item in place.
  float GetDefense(int stat, const Player* player, const InvLoot* replaceLoot) const;
  float GetRingDefense(int stat) const;
  // +50 when the ring's flags match the defence kind.
  static float GetRingDefense(int stat, const LootDef* ring);
  float GetPoisonBuildupDefense() const;

  // --- damage after defence and block ---
  float GetAdjustedDamage(float damage, int damageType) const;
  // The damage of kind `stat` that passes a block.
  float GetBlockAdjustedDamage(float dmg, int stat) const;
  // The fraction of poise damage that passes a block.
  float GetShieldAdjustedPoise() const;
  float GetMaxPoise() const;

  // --- attack values (this character owns the particle) ---
  float GetAttackVal(const Particle& particle, int type) const;
  float GetPhysicalAttackVal(const Particle& particle, int type, float elementalRingFac, const Player& player) const;
  float GetCharmAdjustedPhysicalAttackVal(float aVal, int type, const Player& player, const InvLoot* weap) const;
  float GetMagicAtkVal(const Particle& particle, int type, float elementalRingFac, const Player& player) const;
  float GetAttackPoiseDamage(const Particle& particle) const;

  // --- load ---
  float GetEquipWeight() const;
  // The weight with candidate `replaceLoot` in place (inventory picker).
  float GetEquipWeight(const Player* player, const InvLoot* replaceLoot) const;
  float GetMaxEquipWeight(const InvLoot* replaceLoot = nullptr) const;
  float GetWeightPerc(const InvLoot* replaceLoot = nullptr) const;
  int GetWeightClass(const InvLoot* replaceLoot = nullptr) const;
  int GetWeightClass(const Player* player, const InvLoot* replaceLoot) const;
  static int WeightClassOf(float weight, float maxWeight);

  // --- sounds and luck ---
  void PlayStep() const;
  void PlayMove() const;
  // A drop roll of `chance` percent, scaled by the player's drop rate.
  bool GetDropSuccess(float chance) const;

  // S(v, k): a magic value scaled by the player's magic and wisdom (the
  // scaling kinds of Magic; prayers and spells read it too).
  static float Scaled(float v, int k, const Player& player);

 private:
  const Player* GetPlayer() const;
  float GetMonsterAttackVal(const Particle& particle, int type) const;
  float GetArmorDefense(int stat, const Player& player, const PlayerStats& stats, const InvLoot* replaceLoot) const;
  float GetRingDefenseExcept(int stat, const Player* player, const InvLoot* candidate) const;
};
