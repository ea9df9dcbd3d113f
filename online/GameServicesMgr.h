#pragma once
// World values and timed world events, updated once per playing frame.
class GameServicesMgr {
 public:
  static void Init();
  static void Update();
};
