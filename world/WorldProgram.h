#pragma once
// The world floor's part of the running program's state: what its folders keep across games (base/StateKinds.h).
#include "audio/Music.h"
#include "audio/Sound.h"
#include "base/StateKinds.h"
#include "character/CharMgr.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "dialog/HireLevels.h"
#include "hud/HUD.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "map/VeskStatueMgr.h"
#include "menu/LogoRender.h"
#include "menu/MenuMgr.h"
#include "menu/OptionsLevels.h"
#include "menu/PlayerDebug.h"
#include "online/BottleMessageMgr.h"
#include "online/CharSequenceMgr.h"
#include "online/PropCharMgr.h"
#include "online/Stats.h"
#include "online/SteamServiceMgr.h"
#include "online/WorldEventsMgr.h"
#include "particles/DotsMgr.h"
#include "particles/HitManager.h"
#include "player/Player.h"
#include "services/ServicesProgram.h"

struct WorldProgram {
  using Below = ServicesProgram;

  WorldProgram() = default;
  WorldProgram(const WorldProgram&) = delete;
  WorldProgram& operator=(const WorldProgram&) = delete;
  // Closes the online service (its last answers pumped) with this part
  // current, whichever part is current when it goes.
  ~WorldProgram();

  // hud/
  MouseMgrState mouse;
  TextProgram text;
  // menu/ (the title's clocks, the shell's hooks, the debug menu's log)
  LogoRenderState logo;
  MenuMgrState menus;
  AcceptVideoState video;
  PlayerStuffState playerDebug;
  // dialog/
  HireMenuState hire;
  // audio/: the engine, then the music that plays on it (members go in
  // reverse order: the music stops before the engine goes).
  SoundProgram sound;
  MusicState music;
  // online/
  StatsState stats;
  SteamServiceProgram online;
  // What the boards brought and play left of it, kept for the whole run
  // (a new game or a load keeps it): the bottles, the replays and the
  // points seen, the fallen bodies and their queue, the shrine visitors
  // used, the world events.
  BottleMessageMgrState bottles;
  CharSequenceMgrState sequences;
  PropCharMgrState bodies;
  SteamServiceMgrState visits;
  WorldEventsMgrState events;
  // particles/, player/, character/ (hooks and switches tests set)
  HitManagerProgram hits;
  PlayerState playerClock;
  CharMgrProgram characters;
  // hud/ (the state screens' built texts) and particles/ (the weather's
  // generator)
  HUDProgram hudScreens;
  DotsMgrProgram weather;
  // What the draws keep on the device (each let go before it): the cape
  // and robe meshes, the statues' pictures, the ghosts' targets.
  CharCapeProgram cape;
  CharRobeProgram robe;
  VeskStatueMgrProgram statues;
  CharSequenceMgrProgram replays;
};
