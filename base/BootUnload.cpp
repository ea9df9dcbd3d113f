/*
 * Undoes the base floor's start-up by running five managers' own shutdown or reset calls in turn.
 */
#include "base/BootUnload.h"

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Locale.h"
#include "base/SpriteTools.h"

namespace BootUnload {

void BaseFloor() {
  SpriteTools::Shutdown();
  GameState::Reset();
  FrameClock::Reset();
  Locale::Reset();
  DebugMgr::Reset();
}

}  // namespace BootUnload
