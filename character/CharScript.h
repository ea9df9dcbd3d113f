#pragma once
// The keyframe script interpreter of one character. The interpreter and its
// combo buffer come with the character code.

class CharScript {
 public:
  static constexpr int CHARGE_NONE = 0;
  static constexpr int CHARGE_ATK = 1;     // charge while attack is held
  static constexpr int CHARGE_STRONG = 2;  // charge while strong is held
  int chargeMode = CHARGE_NONE;
  // Charge fraction of the current keyframe.
  float chargeVal = 0;
};
