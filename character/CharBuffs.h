#pragma once
// The buff and status-effect slots of one character: damage and healing
// over time, protection, weapon enchantments, light, vision, torch light,
// invincibility, will, drunkenness, bloodied, focus and the upside-down
// world, beside the caster's magic balance and three smoothed light levels.
// Rate slots spend what was added over at least their period; timer slots
// count seconds. The owner's update runs Update once per frame.
#include <array>
#include <cstddef>

class Character;
class Player;

struct CharBuff {
  // Spreading period of a rate slot: an amount added is spent over at least
  // this time (0 for timer slots).
  float buffPeriod = 0;
  // What is left; the slot is active while it is above 0.
  float totalVal = 0;
  float dps = 0;
  float buildup = 0;

  // Adds an amount to a rate slot: the rate becomes the highest of the
  // running rate and the new total over the period.
  void AddVal(float val, float buildAdd);
};

class CharBuffs {
 public:
  static constexpr int TOTAL_BUFFS = 28;
  static constexpr float MAG_BALANCE_MAX = 10.0f;
  static constexpr float DRUNK_MAX = 3.0f;
  // Length of one tick of the slots (s).
  static constexpr float TICK = 0.125f;
  // The most ticks' worth of time one tick pays (slow frames); the rest of
  // a longer stall is dropped, not paid later.
  static constexpr int MAX_TICKS = 2;

  static constexpr int CHAR_DEBUFF_SPARK = 0;
  static constexpr int CHAR_DEBUFF_FIRE = 1;
  static constexpr int CHAR_DEBUFF_LIGHTNING = 2;
  static constexpr int CHAR_DEBUFF_NATURAL = 3;
  static constexpr int CHAR_DEBUFF_POISON = 4;
  static constexpr int CHAR_BUFF_SLOW_HEAL = 5;
  static constexpr int CHAR_BUFF_HEAL = 6;
  static constexpr int CHAR_BUFF_PROTECT = 7;
  static constexpr int CHAR_BUFF_FLAME = 8;
  static constexpr int CHAR_BUFF_LIT = 9;
  static constexpr int CHAR_BUFF_FROST = 10;
  static constexpr int CHAR_BUFF_POISON = 11;
  static constexpr int CHAR_BUFF_HOLY = 12;
  static constexpr int CHAR_BUFF_DARK = 13;
  static constexpr int CHAR_BUFF_LIGHT = 14;
  static constexpr int CHAR_BUFF_FAST_HEAL = 15;
  static constexpr int CHAR_BUFF_UPSIDE_DOWN = 16;
  static constexpr int CHAR_BUFF_ALL = 17;
  static constexpr int CHAR_BUFF_VISION = 18;
  static constexpr int CHAR_BUFF_TORCH = 19;
  static constexpr int CHAR_BUFF_INVINCIBLE = 20;
  static constexpr int CHAR_BUFF_WILL = 21;
  static constexpr int CHAR_DEBUFF_DRUNK = 22;
  static constexpr int CHAR_BUFF_PHYS_DEF = 23;
  static constexpr int CHAR_BUFF_MAG_DEF = 24;
  static constexpr int CHAR_BUFF_MAG_ATK = 25;
  static constexpr int CHAR_DEBUFF_BLOODIED = 26;
  static constexpr int CHAR_BUFF_FOCUS = 27;

  CharBuffs();

  Character* c = nullptr;
  std::array<CharBuff, TOTAL_BUFFS> charbuffs{};
  float frame = 0;
  float light = 0, torch = 0, vision = 0;
  float magBalance = 0;

  // Every slot's time, build-up and rate and the balance to 0; the light
  // levels and the tick clock stay (spawn, a player's death).
  void Reset();
  // Once per frame: balance decay, the weapon glow, the light levels and at
  // most one tick of the slots, which pays the whole ticks of time due (at
  // most MAX_TICKS; the rest of a stall is dropped, never caught up).
  void Update(float frameTime);
  bool IsUpsideDown() const { return charbuffs[CHAR_BUFF_UPSIDE_DOWN].totalVal > 0; }

  // Sets or adds to slot `stat` by its store rule (timer slots take a time,
  // rate slots add an amount spread over their period, build-up grows by
  // buildAdd). A player under the no-healing challenge gets no healing.
  void SetBuff(int stat, float val, float buildAdd = 1);
  // Shifts the magic balance (rings may halve, ignore or double it); past
  // either end the caster burns or is shocked for a quarter of its health.
  void AddMagBalance(float val, bool potent);
  // Doubles slot `stat`'s time left (an enhanced weapon element buff).
  void EnhanceBuff(int stat);
  // Clears slot i (time, build-up and rate).
  void CleanseDebuff(int i);
  // The balance to 0 and the harmful slots (0-4, 22, 26) cleared; the
  // upside-down state only with ivrenholdCleanse (a shrine rest, respawn).
  void Cleanse(bool ivrenholdCleanse);

  bool Active(int i) const { return i >= 0 && i < TOTAL_BUFFS && charbuffs[static_cast<size_t>(i)].totalVal > 0; }
  bool GetProtect() const { return Active(CHAR_BUFF_PROTECT); }
  bool GetMagicBoost() const { return Active(CHAR_BUFF_MAG_ATK); }
  bool GetBloodied() const { return Active(CHAR_DEBUFF_BLOODIED); }
  bool GetUpsideDown() const { return IsUpsideDown(); }
  // Drunk once the drink's build-up reaches DRUNK_MAX.
  bool GetDrunk() const { return charbuffs[CHAR_DEBUFF_DRUNK].buildup >= DRUNK_MAX; }
  // Seconds of invincibility / will left (0 or below: none).
  float GetInvincible() const { return charbuffs[CHAR_BUFF_INVINCIBLE].totalVal; }
  float GetWillBuff() const { return charbuffs[CHAR_BUFF_WILL].totalVal; }
  // Slot 27, only for a character with active equipment.
  bool GetClarityBuff() const;
  float GetLight() const { return light; }
  float GetTorch() const { return torch; }
  float GetVision() const { return vision; }
  // Seconds left in slot i.
  float GetMagicBuffFrame(int i) const {
    return i >= 0 && i < TOTAL_BUFFS ? charbuffs[static_cast<size_t>(i)].totalVal : 0;
  }
  // Slot 17 for a character without active equipment (monsters) / with it.
  bool GetAllBuff() const;
  bool GetGoldenBuff() const;
  // The lowest weapon element slot (8..13) that runs, else 0.
  int GetMagicBuff() const {
    for (int i = CHAR_BUFF_FLAME; i <= CHAR_BUFF_DARK; ++i)
      if (Active(i)) return i;
    return 0;
  }
  // The enchantment strength of slot i.
  float GetMagicBuffVal(int i) const { return i >= 0 && i < TOTAL_BUFFS ? charbuffs[static_cast<size_t>(i)].dps : 0; }
  // The defence a player's protection prayer gives while slot `type`
  // (23 or 24) runs; 0 otherwise.
  float GetPhysDefBuff(int type) const;

  // The player's poison, drunkenness and magic-balance gauges, into the
  // sprite batch the caller has begun (the HUD).
  void DrawPlayer(const Player& player, float scale) const;

 private:
  void Tick(float step);
  // The shared part of a damage-over-time tick: number, health, bar.
  void TickDamage(int i, float amount);
  void MakeHitNumber(float dmg);
  // Three glows of `type` round the character (heal, light, vision, will).
  void MakeGlows(int type, int aux);
  void MakeProtectGlows();
};
