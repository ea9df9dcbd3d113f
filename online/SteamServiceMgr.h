#pragma once
// The online service (identity, stats, leaderboards). Until the online code
// exists the game runs offline: these entry points do nothing.
class SteamServiceMgr {
 public:
  static void Init();
  static void Update();  // per-frame callbacks
  static void Shutdown();
};
