#pragma once
// The buff and status-effect slots of one character. The effects and their
// ticks come with the character code.
#include <array>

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
  std::array<CharBuff, TOTAL_BUFFS> charbuffs{};
};
