#pragma once
// The reserve: map characters and props parked while they lie away from the
// players. The world is cut into 3200 x 1600 px chunks; each camera watches
// the 3 x 3 block of chunks around its own, and only those blocks hold live
// characters and props.
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

class Character;

// A parked character: what it takes to recreate it.
class ReserveChar {
 public:
  bool exists = false;
  Vector2 loc;
  int monsterIdx = 0;
  int face = 0;
  int mapIdx = -1;
  std::string flag;
  bool boss = false;
  int ivrenholdIdx = -1, ivrenholdCharIdx = -1;
  int npcStyle = -1, npcIdx = -1;
  bool npcFightMode = false;
  std::vector<std::string> drops;
  int anim = -1;  // animation slot in the kind's definition, -1 none
  int state = 0;
  Vector2 origVec;
  float deadin = 0;
  bool operator==(const ReserveChar&) const = default;

  // Parks spawn record i as the spawn pass would place it, without creating
  // a character (the main player's flags decide). False when the record
  // spawns nothing (unknown kind, removed by its flags).
  bool InitFromSeg(int i);
  // Parks a live character (the caller removes it from the pool).
  void InitFromCharacter(const Character& c);
  // Recreates the character: its slot, or -1 when the pool is full (the
  // record stays parked) or its record's flags no longer allow it (the
  // record is dropped).
  int InitToCharacter();
};

class ReserveSmashable {
 public:
  bool exists = false;
  Vector2 loc;
  int defIdx = 0;
  bool operator==(const ReserveSmashable&) const = default;
};

class ReserveEntities {
 public:
  static constexpr int RESERVE_CHAR_MAX = 1536;
  static constexpr int RESERVE_SMASHABLE_MAX = 1024;
  static constexpr int IVRENHOLD_RESERVE_IDX = 9999;
  static constexpr float CHUNK_W = 3200, CHUNK_H = 1600;
  // A watched chunk that watches nothing (no camera yet, no co-op player).
  static constexpr int NO_CHUNK = INT_MIN;

  std::array<int, 4> pSX{NO_CHUNK, NO_CHUNK, NO_CHUNK, NO_CHUNK};
  std::array<int, 4> pSY{NO_CHUNK, NO_CHUNK, NO_CHUNK, NO_CHUNK};
  std::vector<ReserveChar> reserveChar = std::vector<ReserveChar>(RESERVE_CHAR_MAX);
  std::vector<ReserveSmashable> reserveSmashable = std::vector<ReserveSmashable>(RESERVE_SMASHABLE_MAX);
  bool operator==(const ReserveEntities&) const = default;

  // Empties the reserve and forgets the watched chunks.
  void Reset();
  // Every frame: reads the main camera (and the co-op camera) and, when a
  // watched chunk changed, moves characters between the pool and the
  // reserve.
  void Update();
  // The same from the given camera scrolls (coop null: no co-op camera).
  void Update(Vector2 mainScroll, const Vector2* coopScroll);
  // Sets the watched chunks from the cameras without moving anything (the
  // spawn passes place by them).
  void SetWatched();

  static int ChunkX(float x) { return static_cast<int>(x / CHUNK_W); }
  static int ChunkY(float y) { return static_cast<int>(y / CHUNK_H); }
  // loc lies in the 3 x 3 block around watched slot s.
  bool InBlock(int s, Vector2 loc) const;
  // loc lies in the block of any watched camera.
  bool InWatched(Vector2 loc) const { return InBlock(0, loc) || InBlock(1, loc); }

  // A new spawn of record i: true when it was parked (outside every watched
  // block, with a free slot); false means spawn it live.
  bool AddMapCharacter(int i);
  // A new prop of catalogue entry defIdx at loc: parked when far (and a slot
  // is free), else placed in the prop pool.
  void AddMapSmashable(Vector2 loc, int defIdx);

  // The first free character slot, -1 none.
  int FreeCharSlot() const;
  int ParkedCount() const;

 private:
  void ParkFarCharacters();
  // Live props outside every watched block go to the reserve (one a death
  // replay placed is removed instead); a full reserve logs "Out of reserve
  // smashables." and leaves the prop.
  void ParkFarProps();
  void UnparkNear();
};
