#pragma once
// Fallen-body props that other players' death replays play beside.
//
// The props come with the replay code; until then there are none.
#include "platform/math/Vector.h"

class PropCharMgr {
 public:
  // Will set up the prop characters (start-up loader).
  static void Init() {}
  // Will clear the fallen-body props before a spawn pass (empty until the
  // replay props are built).
  static void Reset() {}
  // Will add a fallen-body prop at a map's "deadprop" record (empty until
  // the replay props are built).
  static void AddPropChar(Vector2) {}
};
