#pragma once
// The registry of the world's NPCs by kind.
//
// The registry comes with the NPC code; until then it has no entries.
class NPCMgr {
 public:
  // Will build the 22 entries (start-up loader).
  static void Init() {}
};
