#pragma once
// The buff and status-effect slots of one character. The slots are read by
// movement (upside down), drawing and combat; setting and ticking them
// comes with the buff code.
#include <array>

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
  static constexpr float MAG_BALANCE_MAX = 10.0f;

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
};
