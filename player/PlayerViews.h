#pragma once
// The players' views of the world: the main player's, and in co-op the
// co-op player's too, each through its own camera. What happens "on screen"
// (emitters waking, monsters spawning in) asks every view.
#include "base/GameState.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

namespace PlayerViews {

// Calls look(camera) for each view, the main player's first, until one
// answers true; answers whether one did. Alone, the screen projection is
// left as it is (it is the main camera's); in co-op it is set to each
// camera in turn and restored afterwards. Without a main player there is no
// view.
template <class Look>
bool AnyView(Look&& look) {
  Player* main = PlayerMgr::GetMainPlayer();
  if (!main) return false;
  const int coopIdx = GameState::Program().coopPlayerIdx;
  Player* coop = coopIdx >= 0 && coopIdx < PlayerMgr::MAX_PLAYERS ? PlayerMgr::State().player[coopIdx] : nullptr;
  if (!coop || coop == main) return look(main->camMgr);
  const Vector2 saveScroll = ScrollManager::State().scroll;
  const float saveZoom = ScrollManager::State().zoom;
  bool seen = false;
  for (Player* pl : {main, coop}) {
    ScrollManager::State().scroll = pl->camMgr.scroll;
    ScrollManager::State().zoom = pl->camMgr.zoom;
    ScrollManager::UpdateCannedValues();
    if ((seen = look(pl->camMgr))) break;
  }
  ScrollManager::State().scroll = saveScroll;
  ScrollManager::State().zoom = saveZoom;
  ScrollManager::UpdateCannedValues();
  return seen;
}

}  // namespace PlayerViews
