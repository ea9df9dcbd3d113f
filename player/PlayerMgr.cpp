#include "player/PlayerMgr.h"

#include <memory>

#include "content/MonsterDef.h"
#include "core/GameStateManager.h"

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
  int idx = GameStateManager::mainPlayerIdx;
  return player[idx >= 0 && idx < MAX_PLAYERS ? idx : 0];
}

Player* PlayerMgr::GetCoopPlayer() {
  int idx = GameStateManager::coopPlayerIdx;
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
