#pragma once
// The flame trail of a torch held in the off hand: each draw while the torch
// burns sets the trail's head at the flame, the character update moves the
// trail's nodes and the drawing draws them. It belongs to the character's
// drawing, created on first use.
#include <array>

#include "platform/math/Vector.h"

class Character;

// One link of the trail.
struct TorchNode {
  Vector2 loc;
  Vector2 traj;  // px/s
  int idx = 5;   // cell 5..8 of the "sprites" sheet
  float frame = 0;  // life left, s
  bool active = false;

  // A fresh flame at `loc`: a random cell, a rising drift (now and then a
  // wild one) and 0.35..0.4 s of life.
  void Init(Vector2 loc);
  // Counts the life down and drifts while it lasts.
  void Update(float frameTime);
};

class CharTorch {
 public:
  static constexpr int MAX_NODES = 16;
  static constexpr float MAX_FRAME = 0.05f;

  explicit CharTorch(Character* owner) : c(owner) {}

  std::array<TorchNode, MAX_NODES> node{};
  // Time to the next new node; below -1 (no Set for a second) the trail stops.
  float frame = 0;
  bool active = false, inited = false;
  // The 1 s spark clock, and whether its last advance crossed a 1/60 s step.
  float uberFrame = 0;
  bool addParticle = false;
  Character* c = nullptr;

  // Puts the trail's head at world point `loc` (each draw while lit); every
  // MAX_FRAME the nodes shift down the trail and the head starts afresh.
  void Set(Vector2 loc);
  // Moves and ages the trail (every character update while it burns).
  void Update(float frameTime);
  // Draws the trail in the current sprite batch.
  void Draw();
  // The trail's tint (r, g, b): a player's red block and blue ether runes
  // colour it.
  Vector3 TrailColor() const;
};
