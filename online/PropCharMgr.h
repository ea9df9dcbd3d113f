#pragma once
// Fallen-body props that other players' death replays play beside.
//
// The props come with the replay code; until then there are none.
class PropCharMgr {
 public:
  // Will set up the prop characters (start-up loader).
  static void Init() {}
};
