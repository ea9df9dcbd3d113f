#pragma once
// Death statues.
class VeskStatueMgr {
 public:
  static void Update();
};
