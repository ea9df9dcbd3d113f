#pragma once
// World values and timed world events, updated once per playing frame.
class GameServicesMgr {
 public:
  // Builds the world values from the map when the main character and its
  // player exist (a new game and a load).
  static void Start();
  static void Update();
};
