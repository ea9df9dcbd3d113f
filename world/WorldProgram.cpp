#include "world/WorldProgram.h"

WorldProgram::~WorldProgram() {
  // The close pumps the store's last answers, which reach the current
  // part's stats and service: this one, for the while. Going through an
  // Own, the part is no longer current (the one before it is again).
  WorldProgram* const before = Current<WorldProgram>::InUse();
  Current<WorldProgram>::Use(this);
  SteamServiceMgr::Shutdown();
  Current<WorldProgram>::Use(before);
}

// Each manager's accessor: its member of the current part.

// audio/
SoundProgram& Sound::Program() { return Current<WorldProgram>::Get().sound; }
MusicState& Music::State() { return Current<WorldProgram>::Get().music; }

// character/
CharMgrProgram& CharMgr::Program() { return Current<WorldProgram>::Get().characters; }

// dialog/
HireMenuState& HireMenu::State() { return Current<WorldProgram>::Get().hire; }

// hud/
MouseMgrState& MouseMgr::State() { return Current<WorldProgram>::Get().mouse; }

TextProgram& Text::Program() { return Current<WorldProgram>::Get().text; }

// menu/
LogoRenderState& LogoRender::State() { return Current<WorldProgram>::Get().logo; }
MenuMgrState& MenuMgr::State() { return Current<WorldProgram>::Get().menus; }
AcceptVideoState& AcceptVideo::State() { return Current<WorldProgram>::Get().video; }
PlayerStuffState& PlayerStuff::State() { return Current<WorldProgram>::Get().playerDebug; }

// online/
StatsState& Stats::State() { return Current<WorldProgram>::Get().stats; }
SteamServiceProgram& SteamServiceMgr::Program() { return Current<WorldProgram>::Get().online; }
BottleMessageMgrState& BottleMessageMgr::State() { return Current<WorldProgram>::Get().bottles; }
CharSequenceMgrState& CharSequenceMgr::State() { return Current<WorldProgram>::Get().sequences; }
PropCharMgrState& PropCharMgr::State() { return Current<WorldProgram>::Get().bodies; }
SteamServiceMgrState& SteamServiceMgr::State() { return Current<WorldProgram>::Get().visits; }
WorldEventsMgrState& WorldEventsMgr::State() { return Current<WorldProgram>::Get().events; }

// particles/
HitManagerProgram& HitManager::Program() { return Current<WorldProgram>::Get().hits; }

// player/
PlayerState& Player::State() { return Current<WorldProgram>::Get().playerClock; }

// hud/ and particles/: the state screens' texts, the weather's generator
HUDProgram& HUD::Program() { return Current<WorldProgram>::Get().hudScreens; }
DotsMgrProgram& DotsMgr::Program() { return Current<WorldProgram>::Get().weather; }
// The draws' device resources.
CharCapeProgram& CharCapeVertexBufferDraw::Program() { return Current<WorldProgram>::Get().cape; }
CharRobeProgram& CharRobeVertexBufferDraw::Program() { return Current<WorldProgram>::Get().robe; }
VeskStatueMgrProgram& VeskStatueMgr::Program() { return Current<WorldProgram>::Get().statues; }
CharSequenceMgrProgram& CharSequenceMgr::Program() { return Current<WorldProgram>::Get().replays; }
