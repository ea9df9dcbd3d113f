#pragma once
// The shrines of the map (up to 40) and the query of which one a character
// stands in. Building them from the map, claims, hired NPCs and
// desecration come with the player code.
#include <array>
#include <optional>

#include "platform/math/Vector.h"

class Character;

struct Ivrenhold {
  int ID = 0;
  // Owning creed 0 (none) .. 9.
  int creed = 0;
  // Bounds in cells (x by 64, y by 32 world units).
  int left = 0, right = 0, top = 0, bottom = 0;
  // Altar point.
  Vector2 loc{};
  // A small shrine (a rest point without altar).
  bool shrine = false;
  // Claim flash timer.
  float claimFrame = 0;
  // Seconds since a desecration started; 0 while none runs.
  float desecrationFrame = 0;
};

class IvrenholdMgr {
 public:
  static constexpr int MAX_IVRENHOLDS = 40;
  // Empty entries where the map has no shrine.
  std::array<std::optional<Ivrenhold>, MAX_IVRENHOLDS> ivrenholds{};

  // The first shrine whose cell bounds hold the character's cell (the
  // bottom bound taken one cell lower), else -1.
  int GetIvrenholdIn(const Character* c) const;
};
