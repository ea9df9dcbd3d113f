#pragma once
// A hanging rope: a chain of point masses in rope space (world pixels x
// 0.002, so one rope unit is 500 px; Y grows downward). It serves the rope
// of a hanged pose, the weapon charm and the strands of the tree boss, whose
// sixteen strands share one bunch for the whole program.
#include <array>
#include <vector>

#include "base/GameState.h"
#include "character/cloth/RopeSimulation.h"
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
  // An anchor farther than this from mass 0 (rope units: 500 px) is a warp:
  // the whole rope jumps to it.
  static constexpr float WARP_DIST = 1;

  // A new rope of kind `ropeType` with every mass at world point `loc`.
  CharRope(Vector2 loc, int ropeType);

  RopeSimulation rope;
  float scalar = SCALAR;
  float updateTime = 0;

  int Masses() const { return rope.numOfMasses; }
  // Mass i (0 the anchor), for placing it directly.
  Mass& At(int i) { return rope.masses[static_cast<size_t>(i)]; }
  // Steps the rope toward anchor world point `loc` by `frameTime` seconds
  // of fixed sub-steps.
  void Update(Vector2 loc, float frameTime);
  // Position of mass i in rope units; (0, 0) past the end.
  Vector2 GetSegLocation(int i) const;
  // Direction from mass i + 1 to mass i (Trig::GetAngle); 0 past the end.
  float GetSegRotation(int i) const;
  // A dot at each mass and a line to the one before, white, into the open
  // sprite batch (debug view and the tree boss's strands).
  void Draw() const;
  // The same for any simulation in rope units (cloth debug view).
  static void DrawMasses(const RopeSimulation& r, float scalar);
};

// The sixteen strands the tree boss hangs its bars and discs from, made on
// first use by the character drawing and kept by the running program
// (GameState::Program().globalRopeBunch).
class RopeBunch {
 public:
  static constexpr int MAX_ROPES = 16;

  RopeBunch();
  // The bunch, made on first call.
  static RopeBunch& Get();

  std::vector<CharRope> charRope;
  std::array<std::array<float, 2>, MAX_ROPES> charRotation{};
  // Raised by the animation when the tree boss's pose changes; while set,
  // the strands' angles are taken afresh.
  bool canTrig = false;

  // Steps strand idx with its anchor halfway between where the strand hangs
  // now and world point `loc` (so the strand eases after its point), and
  // returns its two hanging angles; strands past the bunch return (0, 0).
  std::array<float, 2> UpdateRope(int idx, Vector2 loc, float frameTime);
};
