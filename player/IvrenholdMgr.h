#pragma once
// The shrines of the map (up to 40) and the query of which one a character
// stands in. Building them from the map, claims, hired NPCs and
// desecration come with the player code.
#include <array>
#include <optional>

#include "platform/math/Vector.h"

class Character;
class Map;
class Player;

// One character slot of a shrine.
struct IvrenholdChar {
  // Character pool index, -1 none, 9999 moved to the off-screen reserve.
  int charIdx = -1;
  int monsterIdx = -1;
  float spawnTime = 0;
  float settingAlpha = 0;
};

struct Ivrenhold {
  // Character slots: hired NPCs 0..3, pilgrims 4..7.
  static constexpr int CHAR_MERCH_1 = 0;
  static constexpr int CHAR_PILGRIM_1 = 4;
  static constexpr int TOTAL_CHARS = 8;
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
  // The guardian wave under way and how many the desecration sends; the
  // fade of its look (0 .. 1).
  int desecrationWave = 0;
  int desecrationWavesTotal = 0;
  float desecrationAlpha = 0;
  std::array<IvrenholdChar, TOTAL_CHARS> ivrenholdChar{};
  // The NPC type hired into slot 0..3 (MERCHANT_OFF 0, priest 1, merchant
  // 2, smith 3, mage 4, alchemist 5, guide 6, leader 7, sellsword 8).
  std::array<int, 4> merchant{};
  // Where hired slot i (0..3) has its furniture and its NPC stands.
  // Applies this shrine's creed loadout to player p (comes with the shrine
  // code).
  void SetCreedLoadout(Player&) const {}
  // Player p claims the shrine for `creed`, and rests there (both come with
  // the shrine code).
  void Claim(int, Player&) {}
  void RefreshChar(Player&) {}
  // Removes the shrine's hired and pilgrim characters, and sets the shrine
  // up again from player p's record for shrine idx (both come with the
  // shrine code).
  void RemoveIvrenholdChars() {}
  void InitFromPlayerCreed(Player&, int) {}
  Vector2 GetPilgrimLoc(int i) const {
    static constexpr float kOffset[4] = {-500, -250, 250, 500};
    return loc + Vector2(i >= 0 && i < 4 ? kOffset[i] : 0.0f, 0);
  }
};

class IvrenholdMgr {
 public:
  static constexpr int MAX_IVRENHOLDS = 40;
  // Empty entries where the map has no shrine.
  std::array<std::optional<Ivrenhold>, MAX_IVRENHOLDS> ivrenholds{};

  // The first shrine whose cell bounds hold the character's cell (the
  // bottom bound taken one cell lower), else -1.
  int GetIvrenholdIn(const Character* c) const;
  // Will build the shrines from the map after a spawn pass (empty until the
  // shrine code is built).
  void InitFromMap(Map&) {}
  // Will give player p the shrines' state on a new game: each present
  // shrine's creed, visit count and hired types into p's arrays, creed 0
  // for absent ones (empty until the shrine code is built).
  void InitToPlayer(Player&) {}
  // Will set every shrine up from player p's record on a load (empty until
  // the shrine code is built).
  void InitFromPlayer(Player&) {}
  // Will remove the characters of a shrine being desecrated and reset its
  // desecration (empty until the shrine code is built).
  void RemoveDesecratingChars() {}
  // Will draw the shrines near the scroll point: the shrine and its back
  // layer, its foreground, and its world-map back (come with the shrine
  // drawing).
  void Draw(float) const {}
  void DrawFore(float) const {}
  void DrawMapBack(float) const {}
};
