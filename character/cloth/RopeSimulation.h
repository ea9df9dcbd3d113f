#pragma once
// The mass-spring integrator every swinging thing on a character uses:
// point masses joined by tension-only springs, pulled by gravity and slowed
// by the air, with a floor below `groundHeight`. Positions are in rope units
// (world pixels x 0.002); Y grows downward.
//
// Everything lives in fixed arrays (at most MAX_MASSES masses), so stepping
// allocates nothing.
#include <array>

#include "platform/math/Vector.h"

struct Mass {
  float m = 0.1f;
  Vector2 pos{}, vel{}, force{};

  // A force with a NaN component is ignored.
  void ApplyForce(Vector2 f);
  // Clears the force.
  void Init() { force = Vector2(); }
  // vel += force / m x dt; pos += vel x dt (NaN velocity parts read as 0).
  void Simulate(float dt);
};

struct Spring {
  int mass1 = 0, mass2 = 1;
  float springConstant = 0, springLength = 0, frictionConstant = 0;

  // Pulls the two masses together while the spring is stretched (a
  // compressed spring only damps); stretches past 100 units pull as if 100
  // long. A mass above its partner is never pushed further up.
  void Solve(Mass& a, Mass& b) const;
};

class Simulation {
 public:
  static constexpr int MAX_MASSES = 9;

  int numOfMasses = 0;
  std::array<Mass, MAX_MASSES> masses{};

  // Null outside 0..numOfMasses - 1.
  Mass* GetMass(int index);
  const Mass* GetMass(int index) const;
  void Release() { numOfMasses = 0; }
};

class RopeSimulation : public Simulation {
 public:
  RopeSimulation() = default;
  // Lays mass i at (i x springLength, 0). `gravitation` is kept for the
  // record; the pull applied is GameState::State().simulationGravity.
  RopeSimulation(int numOfMasses, float m, float springConstant, float springLength, float springFrictionConstant,
                 Vector2 gravitation, float airFrictionConstant, float groundRepulsionConstant,
                 float groundFrictionConstant, float groundAbsorptionConstant, float groundHeight);

  std::array<Spring, MAX_MASSES - 1> springs{};
  Vector2 gravitation{};
  Vector2 ropeConnectionPos{}, ropeConnectionVel{};
  float airFrictionConstant = 0;
  float groundRepulsionConstant = 0, groundFrictionConstant = 0, groundAbsorptionConstant = 0;
  float groundHeight = 0;

  // Forces of this instant: springs, gravity, air, ground.
  void Solve();
  // Integrates every mass, moves the anchor and pins mass 0 to it.
  void Simulate(float dt);
  // Clears the forces, solves and integrates.
  void Operate(float dt);
  // Every mass at point p, at rest.
  void PlaceAll(Vector2 p);

  // The fixed sub-steps of a frame of length t: how many (0 for t <= 0) and
  // their length. A step is never longer than MAX_STEP and a frame takes at
  // most MAX_SUBSTEPS of them, so a long frame slows the rope down instead of
  // blowing it apart.
  static constexpr float MAX_STEP = 0.008f;
  static constexpr int MAX_SUBSTEPS = 8;
  static int SubSteps(float t, float& step);
};
