#pragma once
// The text of the credits roll, one entry per line.
#include <array>

#include "menu/Credits.h"

extern const std::array<const char*, Credits::TOTAL_LINES> kCreditsText;
