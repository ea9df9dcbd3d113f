#pragma once
// The four players, created once, and what concerns the main and co-op
// pair: kill rewards, the lost-Vesk bookkeeping, co-op regrouping and the
// menu-key queries every menu asks. The main and co-op slot indices live in
// GameState. Main thread only.
#include <array>
#include <memory>
#include <string>

#include "base/GameState.h"
#include "player/Player.h"

struct PlayerMgrState;

class PlayerMgr {
 public:
  static constexpr int MAX_PLAYERS = 4;
  // Partners further apart than this (or in different areas) are brought
  // together when one of them closes a menu.
  static constexpr float COOP_REGROUP_DISTANCE = 500.0f;
  // The current world's players and pad latches.
  static PlayerMgrState& State();
  // Makes the four players of the current world.
  static void Init();
  // The world reset, after the world was made fresh: `players` are the
  // players of the world before it. Each existing player comes back made
  // fresh (its camera and shake with it), or with keepRecords keeping its
  // record (activation, gamepad, menus, creation choices); either way
  // without a body.
  static void ResetPlayers(PlayerMgrState&& players, bool keepRecords);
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
  // A co-op partner plays beside the main player.
  static bool HasCoopPlayer();

  // Story flags for the main player, and for the co-op player when there
  // is one.
  static void SetMainPlayerFlag(const std::string& flag) {
    if (Player* p = GetMainPlayer()) p->SetFlag(flag);
  }
  static void SetCoopPlayerFlag(const std::string& flag) {
    if (HasCoopPlayer()) GetCoopPlayer()->SetFlag(flag);
  }
  static bool GetMainPlayerFlag(const std::string& flag) {
    const Player* p = GetMainPlayer();
    return p && p->GetFlag(flag);
  }

  // What GetAcceptGamepadIdx answers for the keyboard: no pad index, so a
  // keyboard press is never taken for pad 0.
  static constexpr int ACCEPT_KEYBOARD = 4;
  // -1 without window focus; else the first connected pad 0..3 holding A or
  // Start; else ACCEPT_KEYBOARD when the keyboard is allowed and Enter or
  // Space is down; else -1.
  static int GetAcceptGamepadIdx(bool allowKeyboard);
  // -1 without window focus; else the first connected pad 0..3 whose A or
  // Start went down this frame (never the keyboard); else -1. The frame's
  // presses are taken by LatchAcceptPads.
  static int GetAcceptGamepadPress();
  // Once per frame, before the players update (Update does it): notes which
  // pads pressed A or Start since the last frame.
  static void LatchAcceptPads();
  // The player who pressed accept this frame: for owner -1 the first
  // player with the edge set, otherwise the owner when its edge is set;
  // -1 none. The others answer for one owner.
  static int GetAccept(int owner);
  static int GetCancel(int owner);
  static int GetLeft(int owner);
  static int GetRight(int owner);
  static int GetUp(int owner);
  static int GetDown(int owner);
  // The player index a pad speaks for: while playing with a co-op player
  // that shares the main player's pad, the co-op player for that pad; else
  // the active player bound to the pad; else the first inactive player,
  // which is bound to it; else -1.
  static int GetPlayerFromGamepad(int pad);
  static bool GetOnlineCapable() { return true; }

  // The character holds an active player's lost Vesk: it was placed by the
  // map (both spawn coordinates above 0) at exactly that player's owner
  // position. A match records the position for the HUD's pointer.
  static bool IsVeskCharacter(const Character& c);
  static bool IsVeskCharacter(Vector2 origVec);
  // Pays the lost Vesk held by c back (a second later) to every active
  // player it belongs to, and clears their record.
  static void RecoverVesk(const Character& c);
  // The holder at `loc` went to the off-screen reserve.
  static void CheckReserveVeskChar(Vector2 loc);
  // A monster death credited to the players: the kill enters the main and
  // co-op player's bestiary and kill count, then each gets the kill reward.
  static void AddBeastKill(const MonsterDef& def, const Character& c);

  // Player `closing` closed the inventory or a dialog: partners in
  // different areas or 500 units apart are brought together.
  static void CloseCoopPlayers(int closing);
  // Moves character x to target (position, platform, grounding, state and
  // the matching animation).
  static void MoveCoopCharToMainChar(Character* x, Character* target);
  // Raises partner character x of player xp, lying in its dying time, on
  // the ground below `at`: "rescuedgetup", its camera joining rescuer's
  // (scroll, zoom and arena), and the map's monsters made again.
  static void RescuePartner(Character& x, Player& xp, Vector2 at, const Player& rescuer);

 private:
  static int KeyOwner(int owner, bool Player::*key);
};

// The players of a world: none until PlayerMgr::Init makes them.
struct PlayerMgrState {
  std::array<std::unique_ptr<Player>, PlayerMgr::MAX_PLAYERS> owned;
  // The players the game reads, null until made.
  Player* player[PlayerMgr::MAX_PLAYERS] = {};
  // A or Start down on each pad at the last latch, and which went down then.
  bool acceptPadDown[GamePad::MaxPads] = {};
  bool acceptPadPressed[GamePad::MaxPads] = {};
  bool operator==(const PlayerMgrState&) const = default;
};

inline bool PlayerMgr::HasCoopPlayer() {
  const int i = GameState::Program().coopPlayerIdx;
  const auto& s = State();
  return i >= 0 && i < MAX_PLAYERS && s.player[i] && s.player[i]->active;
}
