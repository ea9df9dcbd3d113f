#pragma once
// The buff and status-effect slots of one character. The slots are read by
// movement (upside down), drawing and combat; setting and ticking them
// comes with the buff code.
#include <array>
#include <cstddef>

class Character;

struct CharBuff {
  float buffPeriod = 0;
  // What is left; the slot is active while it is above 0.
  float totalVal = 0;
  float dps = 0;
  float buildup = 0;
};

class CharBuffs {
 public:
  static constexpr int TOTAL_BUFFS = 28;
  static constexpr int CHAR_BUFF_UPSIDE_DOWN = 16;
  static constexpr int CHAR_BUFF_VISION = 18;
  static constexpr int CHAR_BUFF_TORCH = 19;
  static constexpr float MAG_BALANCE_MAX = 10.0f;
  // Slot ids read by the combat numbers and the frame triggers.
  static constexpr int CHAR_DEBUFF_FIRE = 1;
  static constexpr int CHAR_DEBUFF_LIGHTNING = 2;
  static constexpr int CHAR_DEBUFF_POISON = 4;
  static constexpr int CHAR_BUFF_PROTECT = 7;
  static constexpr int CHAR_BUFF_FLAME = 8;
  static constexpr int CHAR_BUFF_LIT = 9;
  static constexpr int CHAR_BUFF_FROST = 10;
  static constexpr int CHAR_BUFF_POISON = 11;
  static constexpr int CHAR_BUFF_HOLY = 12;
  static constexpr int CHAR_BUFF_DARK = 13;
  static constexpr int CHAR_BUFF_ALL = 17;
  static constexpr int CHAR_BUFF_PHYS_DEF = 23;
  static constexpr int CHAR_BUFF_MAG_DEF = 24;
  static constexpr int CHAR_BUFF_MAG_ATK = 25;
  static constexpr int CHAR_DEBUFF_BLOODIED = 26;
  static constexpr int CHAR_BUFF_INVINCIBLE = 20;
  static constexpr int CHAR_BUFF_FOCUS = 27;

  Character* c = nullptr;
  std::array<CharBuff, TOTAL_BUFFS> charbuffs{};
  float frame = 0;
  float light = 0, torch = 0, vision = 0;
  float magBalance = 0;

  // Every slot inactive, the balance and levels at 0 (spawn).
  void Reset();
  // The per-frame tick; comes with the buff code (nothing ticks yet).
  void Update(float frameTime);
  bool IsUpsideDown() const { return charbuffs[CHAR_BUFF_UPSIDE_DOWN].totalVal > 0; }

  // Sets or adds to slot `stat` by its store rule (timer slots take a time,
  // rate slots add an amount spread over their period, build-up grows by
  // buildAdd).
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
};
