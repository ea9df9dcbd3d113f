#pragma once
// One of the four player slots. The full record (inventory, stats, menus,
// camera, shrines ...) is added by the player code.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "character/Character.h"
#include "hud/PlayerDraw.h"
#include "map/VeskStatueMgr.h"
#include "menu/PlayerDebug.h"
#include "player/PlayerBeasts.h"
#include "player/PlayerChallenges.h"
#include "player/PlayerDialog.h"
#include "player/PlayerInv.h"
#include "player/PlayerPrompts.h"
#include "player/PlayerStats.h"
#include "services/CamMgr.h"

class MonsterDef;

class Player {
 public:
  explicit Player(int id) : ID(id) { playerInv.owner = this; }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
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
  // The loadout switch fade (1 right after a switch).
  float switchFrame = 0;
  // Left-stick click pressed this frame (an edge of the menu keys).
  bool keyL3Toggle = false;
  // Accept pressed this frame (an edge of the menu keys).
  bool keyAccept = false;
  // Presses queued by the mouse (a click on a message box, a count picker's
  // arrows), turned into edges at the next key update.
  bool keyQueueAccept = false, keyQueueXOption = false, keyQueueYOption = false;
  // The fast-travel clock (5 s down to 0; the screen fades between 3 and 1).
  float fastTravelFrame = 0;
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
  PlayerDebug debug;
  // Level and attributes.
  PlayerStats stats;
  PlayerDialog dialog;
  PlayerPrompts prompts;
  PlayerDraw draw;
  CamMgr camMgr{this};

  // --- Death, respawn and the lost currency ---
  int deaths = 0;
  int kills = 0;
  // Where the character rises after death, and the shrine respawn point
  // recorded on entering a shrine.
  Vector2 respawnLoc{}, ivrenholdRespawnLoc{};
  // Seconds into dying when the death statue is made; -1 none.
  float createVeskStatueFrame = -1;
  // The death statue standing in the world for this player.
  VeskStatue statue;
  // Spawn position of the monster holding the lost currency ((0, 0) none)
  // and the amount it holds.
  Vector2 veskOwnerVec{};
  int veskTiedUp = 0;
  // The priest's carrying time after a respawn (s).
  float respawnFrame = 0;
  // Kind name of the boss last fought, "" none.
  std::string latestBossStr;
  static constexpr int TOTAL_CREEDS = 10;
  std::array<int, TOTAL_CREEDS> creedLevel{};
  // Hired-NPC shrine bonuses by NPC type 1..8.
  std::array<int, 9> ivrenholdBonus{};
  // The creed each shrine was claimed for by this player.
  std::array<int, 40> ivrenholdCreed{};
  // Corruption gathered from sin (0 .. ); some rings answer to 100 and more.
  int corruption = 0;
  PlayerBeasts beasts;
  PlayerChallenges challenges;
  // Queues the autosave of this player with the character's equipment (the
  // save record comes with the player code; until then nothing is queued).
  void WriteCharSave(const Character&) {}
  // The player's standing in a creed (below 0: opposed); the creed records
  // come with the player code, until then every standing is neutral.
  int GetCreedStanding(int) const { return 0; }
  // This player's HUD (the HUD pass calls it once per view).
  void Draw() { draw.Draw(*this); }
  // Starts the end-game transformation (the ending code fills it in).
  void InitNamelessEndGame() {}

  // Adds a story flag once and tells the map (not for the co-op player).
  void SetFlag(std::string_view flag);
  bool GetFlag(std::string_view flag) const;
  // Recomputes the shrine bonuses for the entered zone.
  void SetIvrenholdBonuses(int zoneEnter);
  // The main character entered zone `area` (a marker flag): the banner,
  // the first-visit flag, shrine bonuses, the online boards and the bottles.
  void EnterZone(int area);
  // The kill reward for `victim` of kind `def`, queued as a delayed credit.
  void AddVesk(const MonsterDef& def, const Character& victim);

  // The inventory is open, or the talk box is open and its dialog menu does
  // not show level 12.
  bool IsDarkMenuActive() const {
    return playerInv.active ||
           (dialog.active && !(dialog.menuMgr.active && dialog.menuMgr.curLev == DialogMenuMgr::LEVEL_VIEW_MESSAGE));
  }
  // The character has fallen into the ending (below END_GAME_START).
  bool IsEndGameCharacter(const Character* c) const { return c && c->loc.Y > END_GAME_START; }
};
