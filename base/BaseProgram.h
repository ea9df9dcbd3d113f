#pragma once
// The base floor's part of the running program's state (base/StateKinds.h).
#include "base/BloomParams.h"
#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Locale.h"
#include "base/PerfMgr.h"
#include "base/SpriteTools.h"
#include "base/StateKinds.h"

struct BaseProgram {
  DebugMgrState debug;
  GameStateProgram game;
  FrameClockState clock;
  LocaleState locale;
  BloomParamsState bloom;
  PerfMgrState perf;
  SpriteToolsState sprites;
};
