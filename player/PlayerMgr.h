#pragma once
#include <string>

#include "base/GameState.h"
#include "player/Player.h"

// The four players.
class PlayerMgr {
 public:
  static constexpr int MAX_PLAYERS = 4;
  // Null until Init created the players.
  static inline Player* player[MAX_PLAYERS] = {};
  static void Init();
  static void Reset();  // tests: removes the players
  // Each active player in slot order.
  static void Update();
  static void Draw();
  // The player at the main / co-op index (GameState); player 0 when that
  // index is negative (callers test the index first).
  static Player* GetMainPlayer();
  static Player* GetCoopPlayer();
  // The character of the player at the main index; null when the index is
  // out of range or the player has no character.
  static Character* GetMainCharacter();
  // Player 0's gamepad `gamepadIdx` belongs to the co-op partner while
  // playing (input profile `ID` 0 then ignores it).
  static bool IsGamepadUsedByCoopPlayer(int ID, int gamepadIdx);
  // The player who pressed accept this frame: for owner -1 the first
  // player with the edge set, otherwise the owner when its edge is set;
  // -1 none.
  static int GetAccept(int owner) {
    if (owner == -1) {
      for (int i = 0; i < MAX_PLAYERS; ++i)
        if (player[i] && player[i]->keyAccept) return i;
      return -1;
    }
    if (owner < 0 || owner >= MAX_PLAYERS || !player[owner]) return -1;
    return player[owner]->keyAccept ? owner : -1;
  }
  // Moves the co-op character x to the main character (regrouping).
  static void MoveCoopCharToMainChar(Character* x, Character* target);

  // A co-op partner plays beside the main player.
  static bool HasCoopPlayer() {
    const int i = GameState::coopPlayerIdx;
    return i >= 0 && i < MAX_PLAYERS && player[i] && player[i]->active;
  }
  // The character holds an active player's lost currency: it was placed by
  // the map (both spawn coordinates above 0) at exactly that player's
  // owner position.
  static bool IsVeskCharacter(const Character& c) {
    if (c.origVec.X <= 0 || c.origVec.Y <= 0) return false;
    for (const Player* p : player)
      if (p && p->active && p->veskOwnerVec.X > 0 && p->veskOwnerVec.Y > 0 && p->veskOwnerVec == c.origVec)
        return true;
    return false;
  }
  // Pays the lost currency held by c back to its players (the delayed
  // credit comes with the player code; until then nothing is paid).
  static void RecoverVesk(const Character&) {}
  // A monster death credited to the players: the kill enters the main and
  // co-op player's bestiary and kill count, then each gets the kill reward.
  static void AddBeastKill(const MonsterDef& def, const Character& c);
  // Story flags for the main player, and for the co-op player when there
  // is one.
  static void SetMainPlayerFlag(const std::string& flag) {
    if (Player* p = GetMainPlayer()) p->SetFlag(flag);
  }
  static void SetCoopPlayerFlag(const std::string& flag) {
    if (HasCoopPlayer()) GetCoopPlayer()->SetFlag(flag);
  }
};
