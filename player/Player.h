#pragma once
// One of the four player slots. The full record (inventory, stats, menus,
// camera, shrines ...) is added by the player code.
#include <string>
#include <string_view>
#include <vector>

#include "character/Character.h"
#include "core/CamMgr.h"
#include "hud/PlayerDraw.h"
#include "player/PlayerDialog.h"
#include "player/PlayerInv.h"

class Player {
 public:
  explicit Player(int id) : ID(id) {}
  int ID;
  int gamepadIdx = -1;
  int dataIdx = 0;
  bool active = false;
  int vesk = 0;
  int gold = 0;
  // Marker flag of the last entered zone, -1 none; the zone banner's timer
  // and whether it was the first visit.
  int zoneEnter = -1;
  float zoneEnterFrame = 0;
  bool zoneEnterFirstTime = false;
  // Story flags; a fresh player holds the single entry "___empty___".
  std::vector<std::string> flags{"___empty___"};
  // Pool slot of the player's character, -1 none (CharMgr).
  int charIdx = -1;
  // Controller rumble strength asked by the game (0..1), counting down.
  float hitVibration = 0;
  // The runes the player holds (RUNE_* of the item codes).
  static constexpr int TOTAL_RUNES = 8;
  bool runes[TOTAL_RUNES] = {};

  // World Y where the ending begins (below it the character is in the
  // ending).
  static constexpr float END_GAME_START = 47900.0f;
  // Timers (seconds).
  float runeGetFrame = 0;
  float levelupFrame = 0;
  float endGameFrame = 0;
  float namelessEndFrame = 0;

  // Sub-objects.
  PlayerInv playerInv;
  PlayerDialog dialog;
  PlayerDraw draw;
  CamMgr camMgr{this};

  // Adds a story flag once and tells the map (not for the co-op player).
  void SetFlag(std::string_view flag);
  bool GetFlag(std::string_view flag) const;
  // Recomputes the shrine bonuses for the entered zone.
  void SetIvrenholdBonuses(int zoneEnter);
  // The main character entered zone `area` (a marker flag): the banner,
  // the first-visit flag, shrine bonuses, the online boards and the bottles.
  void EnterZone(int area);

  // The inventory is open, or the talk box is open and its dialog menu does
  // not show level 12.
  bool IsDarkMenuActive() const {
    return playerInv.active ||
           (dialog.active && !(dialog.menuMgr.active && dialog.menuMgr.curLev == DialogMenuMgr::LEVEL_VIEW_MESSAGE));
  }
  // The character has fallen into the ending (below END_GAME_START).
  bool IsEndGameCharacter(const Character* c) const { return c && c->loc.Y > END_GAME_START; }
};
