#pragma once
// One of the four player slots. The full record (inventory, stats, menus,
// camera, shrines ...) is added by the player code.
#include <string>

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
  int zoneEnter = -1;  // area of the last entered zone, -1 none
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

  // The inventory is open, or the talk box is open and its dialog menu does
  // not show level 12.
  bool IsDarkMenuActive() const {
    return playerInv.active ||
           (dialog.active && !(dialog.menuMgr.active && dialog.menuMgr.curLev == DialogMenuMgr::LEVEL_VIEW_MESSAGE));
  }
  // The character has fallen into the ending (below END_GAME_START).
  bool IsEndGameCharacter(const Character* c) const { return c && c->loc.Y > END_GAME_START; }
};
