#pragma once
// The registry of the world's NPCs by kind.
//
// The registry comes with the NPC code; until then it has no entries.
#include <string>

class NPCMgr {
 public:
  // Will build the 22 entries (start-up loader).
  static void Init() {}
  // Will give the registry entry of kind `name`, -1 for a kind without one
  // (empty until the registry is built: no kind has one).
  static int GetNPCIdx(const std::string&) { return -1; }
  // Will register the brand-fire value of kind `name` (empty until the
  // registry is built).
  static void SetBrandFire(const std::string&, int) {}
};
