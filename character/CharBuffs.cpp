#include "character/CharBuffs.h"

void CharBuffs::Reset() {
  for (CharBuff& b : charbuffs) {
    b.totalVal = 0;
    b.dps = 0;
    b.buildup = 0;
  }
  frame = 0;
  light = torch = vision = 0;
  magBalance = 0;
}

void CharBuffs::Update(float) {}
