#include "player/PlayerMgr.h"

#include <memory>

#include "base/GameState.h"
#include "character/CharMgr.h"
#include "content/MonsterDef.h"

namespace {
std::unique_ptr<Player> g_players[PlayerMgr::MAX_PLAYERS];
}

void PlayerMgr::Init() {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    g_players[i] = std::make_unique<Player>(i);
    player[i] = g_players[i].get();
  }
}

void PlayerMgr::Reset() {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    g_players[i].reset();
    player[i] = nullptr;
  }
}

// The per-player update (camera, menus, prompts, inventory) comes with the
// player code.
void PlayerMgr::Update() {}
void PlayerMgr::Draw() {}

Player* PlayerMgr::GetMainPlayer() {
  int idx = GameState::mainPlayerIdx;
  return player[idx >= 0 && idx < MAX_PLAYERS ? idx : 0];
}

Character* PlayerMgr::GetMainCharacter() {
  const int idx = GameState::mainPlayerIdx;
  if (idx < 0 || idx >= MAX_PLAYERS || !player[idx]) return nullptr;
  return CharMgr::GetPlayerCharacter(player[idx]);
}

bool PlayerMgr::IsGamepadUsedByCoopPlayer(int ID, int gamepadIdx) {
  const int coopIdx = GameState::coopPlayerIdx;
  if (GameState::gameState != GameState::GAME_STATE_PLAYING || ID != 0 || coopIdx < 0 || coopIdx >= MAX_PLAYERS)
    return false;
  Player* coop = player[coopIdx];
  return coop && coop->gamepadIdx == gamepadIdx;
}

Player* PlayerMgr::GetCoopPlayer() {
  int idx = GameState::coopPlayerIdx;
  return player[idx >= 0 && idx < MAX_PLAYERS ? idx : 0];
}

// Regrouping (position, platform, state and the matching animation) comes
// with the player code; nothing calls it before arenas exist.
void PlayerMgr::MoveCoopCharToMainChar(Character*, Character*) {}

void PlayerMgr::AddBeastKill(const MonsterDef& def, const Character& c) {
  Player* players[] = {GetMainPlayer(), HasCoopPlayer() ? GetCoopPlayer() : nullptr};
  for (Player* p : players) {
    if (!p) continue;
    p->beasts.AddKill(def.name);
    ++p->kills;
    p->AddVesk(def, c);
  }
}
