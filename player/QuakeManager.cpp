/*
 * Scales a shake request for co-op and passes it to the main player's camera, dropping it when
 * there is no main player.
 */
#include "player/QuakeManager.h"

#include "base/GameState.h"
#include "character/CharMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace {

bool IsPlayerCharacter(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return false;
  const Character& c = CharMgr::State().character[idx];
  return c.exists && c.playerIdx > -1;
}

void Shake(float v, Vector2 loc) {
  int idx = GameState::Program().mainPlayerIdx;
  if (idx < 0 || idx >= PlayerMgr::MAX_PLAYERS || !PlayerMgr::State().player[idx]) return;
  PlayerMgr::State().player[idx]->camMgr.quake.SetQuake(v, loc);
}

}  // namespace

void QuakeManager::SetQuake(float v, Vector2 loc) {
  Shake(GameState::Program().coopPlayerIdx > -1 ? v * 0.1f : v, loc);
}

void QuakeManager::SetQuake(float v, int cIdx, int otherIdx, Vector2 loc) {
  // A strength of 10 becomes 1 in co-op when either index is out of range or not a player's.
  if (GameState::Program().coopPlayerIdx > -1 && !(IsPlayerCharacter(cIdx) && IsPlayerCharacter(otherIdx))) v *= 0.1f;
  Shake(v, loc);
}
