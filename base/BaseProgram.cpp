/*
 * Connects the base floor's managers to their state: each accessor asks Current<BaseProgram> for
 * the current part on each call and returns a reference to one member, so no reference is cached
 * here.
 */
#include "base/BaseProgram.h"

// Each manager's accessor: its member of the current part.
DebugMgrState& DebugMgr::State() { return Current<BaseProgram>::Get().debug; }
GameStateProgram& GameState::Program() { return Current<BaseProgram>::Get().game; }
FrameClockState& FrameClock::State() { return Current<BaseProgram>::Get().clock; }
LocaleState& Locale::State() { return Current<BaseProgram>::Get().locale; }
BloomParamsState& BloomParams::State() { return Current<BaseProgram>::Get().bloom; }
PerfMgrState& PerfMgr::State() { return Current<BaseProgram>::Get().perf; }
SpriteToolsState& SpriteTools::State() { return Current<BaseProgram>::Get().sprites; }
