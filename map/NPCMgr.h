#pragma once
// The registry of the story NPCs: 22 fixed entries, each looked up by the
// name of its monster kind, holding the facing the player takes when that
// NPC brands him; and the pose of an NPC serving at a shrine.
#include <array>
#include <string>
#include <string_view>

class MonsterDef;

// One story NPC.
struct NPC {
  std::string monsterName;
  // Facing given to the player in the branding scene (the NPC faces the
  // other way); 0 until the map sets it.
  int brandFire = 0;
  bool operator==(const NPC&) const = default;
};

struct NPCMgrState {
  static constexpr int TOTAL_NPCS = 22;
  // The 22 story NPCs by name, brand facings 0.
  static std::array<NPC, TOTAL_NPCS> Entries();
  std::array<NPC, TOTAL_NPCS> npc = Entries();
  bool operator==(const NPCMgrState&) const = default;
};

class NPCMgr {
 public:
  static constexpr int TOTAL_NPCS = NPCMgrState::TOTAL_NPCS;

  // NPC idle styles (a character's npcStyle, from the map's "npcstyle").
  static constexpr int STYLE_NONE = -1;
  static constexpr int STYLE_SITS = 0;
  static constexpr int STYLE_NOBLES = 1;
  static constexpr int STYLE_JESTER = 2;
  static constexpr int STYLE_LEDGE = 3;
  static constexpr int STYLE_OLDMAN = 4;
  static constexpr int STYLE_HUNCH_LEDGE = 5;
  static constexpr int STYLE_CAPTAIN = 6;
  static constexpr int STYLE_BOATMAN = 7;
  static constexpr int STYLE_PRINCESS = 8;
  static constexpr int STYLE_PRINCESS_MAID = 9;
  static constexpr int STYLE_SCARECROW_HEAD = 10;

  // The current world's registry.
  static NPCMgrState& State();

  // Index of the entry for this monster kind, -1 when it is no story NPC.
  static int GetNPCIdx(const MonsterDef& monsterDef);
  static int GetNPCIdx(std::string_view monsterName);
  // Sets the brand facing of every entry of this kind (the map's
  // "brandfire"); nothing for a kind that is no story NPC.
  static void SetBrandFire(const MonsterDef& monsterDef, int value);
  static void SetBrandFire(std::string_view monsterName, int value);
  // A character serving in one of its shrine's NPC slots plays `anim` and
  // turns toward its slot's pilgrim spot: facing 0 (left) when it stands
  // right of the spot, else 1. Nothing for a character without a shrine or
  // slot.
  static void SetIvrenholdNPCAnimation(int charIdx, std::string_view anim);
};
