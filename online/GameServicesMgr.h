#pragma once
// World values and timed world events, updated once per playing frame.
class GameServicesMgr {
 public:
  static void Init();
  // Will build the world values when the main character and its player
  // exist, on a new game and a load (empty until the world values are
  // built).
  static void Start() {}
  static void Update();
};
