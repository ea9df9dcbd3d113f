#pragma once
// The ending: the poem of the player's creed, the wisps that fall through
// it, and the camera path of the alternative ending. Main thread only.
#include <array>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

class Player;

// One falling wisp of the ending (screen space).
struct EndGameWisp {
  Vector2 loc{}, traj{};
  // Spin (radians per second) and angle.
  float rDir = 0, rotation = 0;
  // Sprite cell 92..95.
  int idx = 92;
  // Life 0..2, falling by a quarter per second.
  float frame = 0;
  float size = 1;

  // A fresh wisp at a random point of the screen.
  void Reset();
  void Update(float frameTime);
  // Life while it is at most 0.5, then 1 - life, kept within 0..1.
  float GetAlpha() const;
  void Draw(float alpha) const;
  bool operator==(const EndGameWisp&) const = default;
};

struct EndGameMgrState;

class EndGameMgr {
 public:
  static constexpr int TOTAL_WISPS = 128;
  static constexpr int POEM_LINES = 4;

  // The current world's ending.
  static EndGameMgrState& State();

  // The poem of p's creed for this ending and 128 fresh wisps with lives
  // 1..2.
  static void SetText(const Player& p, bool good);
  // The UI string of the poem for creed `creed` (the three creed for none)
  // and this ending.
  static int GetPoemStr(int creed, bool good);
  // Builds the alternative ending's camera path.
  static void InitEscapeVec();
  // Advances the wisps (from the music update while the ending music runs).
  static void UpdateWisps();
};

// The ending of a world: nothing until the game reaches it.
struct EndGameMgrState {
  // The alternative ending's camera path (world points).
  std::vector<Vector2> escapeVec;
  // The good ending was reached.
  bool goodEndGame = false;
  std::array<std::string, EndGameMgr::POEM_LINES> poem;
  std::array<EndGameWisp, EndGameMgr::TOTAL_WISPS> endGameWisp{};
  bool inited = false;
  bool operator==(const EndGameMgrState&) const = default;
};
