#pragma once
// A hanging rope: a chain of point masses in rope space (world pixels x
// 0.002, so one rope unit is 500 px; Y grows downward). It serves the rope
// of a hanged pose, the weapon charm and the strands of the tree boss, whose
// sixteen strands share one bunch for the whole program.
//
// The mass-spring step comes with the cloth code; until then `Update` and
// `Draw` leave the rope as it was made and draw nothing, and the masses stay
// where they were laid.
#include <array>
#include <vector>

#include "base/GameState.h"
#include "platform/math/Vector.h"

class CharRope {
 public:
  static constexpr int TYPE_HANGMAN = 0;
  static constexpr int TYPE_CHARM = 1;
  static constexpr int TYPE_TREE_MAN = 2;
  static constexpr int HANGMAN_SEGS = 9;
  static constexpr int CHARM_SEGS = 5;
  static constexpr int TREE_MAN_SEGS = 3;
  // World pixels to rope units.
  static constexpr float SCALAR = 0.002f;

  // A new rope of kind `ropeType` with every mass at world point `loc`.
  CharRope(Vector2 loc, int ropeType);

  // Mass positions in rope units (mass 0 is the anchor).
  std::vector<Vector2> pos;
  float scalar = SCALAR;
  float updateTime = 0;

  int Masses() const { return static_cast<int>(pos.size()); }
  // Will step the simulation toward anchor world point `loc`.
  void Update(Vector2 loc, float frameTime);
  // Position of mass i in rope units; (0, 0) past the end.
  Vector2 GetSegLocation(int i) const;
  // Direction from mass i + 1 to mass i (Trig::GetAngle); 0 past the end.
  float GetSegRotation(int i) const;
  // Will draw a dot at each mass and a line to the one before (debug view
  // and the tree boss's strands).
  void Draw() const;
};

// The sixteen strands the tree boss hangs its bars and discs from, made on
// first use by the character drawing (GameState::globalRopeBunch) and
// kept until the program ends.
class RopeBunch {
 public:
  static constexpr int MAX_ROPES = 16;

  RopeBunch();
  // The bunch, made on first call.
  static RopeBunch& Get();
  // Drops the bunch (tests).
  static void Reset();

  std::vector<CharRope> charRope;
  std::array<std::array<float, 2>, MAX_ROPES> charRotation{};
  // Raised by the animation when the tree boss's pose changes; while set,
  // the strands' angles are taken afresh.
  bool canTrig = false;

  // Steps strand idx with its anchor at world point `loc` and returns its
  // two hanging angles; strands past the bunch return (0, 0).
  std::array<float, 2> UpdateRope(int idx, Vector2 loc, float frameTime);
};
