/*
 * Moves chains of point masses joined by springs. Operate runs one step: it clears the forces,
 * Solve gathers them from springs, gravity, air and ground, and Simulate turns them into motion
 * and pins mass 0 to the anchor. SubSteps cuts a frame into steps short enough for the stiff
 * springs, and the caller runs Operate once per step. Callers move a rope by writing
 * ropeConnectionPos before stepping.
 */
#include "character/cloth/RopeSimulation.h"

#include <algorithm>
#include <cmath>

#include "base/GameState.h"

namespace {
void ZeroNaN(Vector2& v) {
  if (std::isnan(v.X)) v.X = 0;
  if (std::isnan(v.Y)) v.Y = 0;
}
}  // namespace

void Mass::ApplyForce(Vector2 f) {
  if (std::isnan(f.X) || std::isnan(f.Y)) return;
  force += f;
}

// Velocity is updated before position, so the position already uses the new velocity; this order
// keeps stiff springs steadier than the reverse.
void Mass::Simulate(float dt) {
  ZeroNaN(vel);
  vel += force / m * dt;
  pos += vel * dt;
  ZeroNaN(vel);
}

// A spring of length 0.03 and constant 1000 stretched to 0.05 pulls with 0.02 * 1000 = 20 on both
// ends, in opposite directions. A NaN position of b is replaced by that of a; as the springs are
// solved from the anchor down, the repair passes along the chain.
void Spring::Solve(Mass& a, Mass& b) const {
  if (std::isnan(b.pos.X)) b.pos.X = a.pos.X;
  if (std::isnan(b.pos.Y)) b.pos.Y = a.pos.Y;
  ZeroNaN(a.vel);
  ZeroNaN(b.vel);
  const Vector2 d = a.pos - b.pos;
  const float len = d.Length();
  const float r = std::min(len, 100.0f);
  Vector2 f;
  if (r > springLength && len != 0) f = d / len * (r - springLength) * -springConstant;
  f += -(a.vel - b.vel) * frictionConstant;
  a.ApplyForce(f);
  // Must precede the check below, which looks at the force b holds after this spring. The next
  // spring and gravity add theirs later.
  b.ApplyForce(-f);
  // A mass above its partner is not pushed further up.
  if (b.pos.Y < a.pos.Y && b.force.Y < 0) b.force.Y = 1;
}

Mass* Simulation::GetMass(int index) {
  return index >= 0 && index < numOfMasses ? &masses[static_cast<size_t>(index)] : nullptr;
}

const Mass* Simulation::GetMass(int index) const {
  return index >= 0 && index < numOfMasses ? &masses[static_cast<size_t>(index)] : nullptr;
}

RopeSimulation::RopeSimulation(int n, float m, float springConstant, float springLength, float springFrictionConstant,
                               Vector2 gravitation_, float airFriction, float groundRepulsion, float groundFriction,
                               float groundAbsorption, float groundHeight_)
    : gravitation(gravitation_),
      airFrictionConstant(airFriction),
      groundRepulsionConstant(groundRepulsion),
      groundFrictionConstant(groundFriction),
      groundAbsorptionConstant(groundAbsorption),
      groundHeight(groundHeight_) {
  numOfMasses = std::clamp(n, 1, MAX_MASSES);
  for (int i = 0; i < numOfMasses; ++i) {
    Mass& ms = masses[static_cast<size_t>(i)];
    ms.m = m;
    ms.pos = Vector2(static_cast<float>(i) * springLength, 0);
  }
  for (int i = 0; i + 1 < numOfMasses; ++i)
    springs[static_cast<size_t>(i)] = Spring{i, i + 1, springConstant, springLength, springFrictionConstant};
}

void RopeSimulation::Solve() {
  for (int i = 0; i + 1 < numOfMasses; ++i) {
    const Spring& s = springs[static_cast<size_t>(i)];
    s.Solve(masses[static_cast<size_t>(s.mass1)], masses[static_cast<size_t>(s.mass2)]);
  }
  for (int i = 0; i < numOfMasses; ++i) {
    Mass& ms = masses[static_cast<size_t>(i)];
    // Gravity is scaled by mass but air friction is not, so lighter masses are slowed more: 1.7 on
    // a mass of 0.1 takes off 17 times the velocity per second, or 13.6 % in a 0.008 s step.
    ms.ApplyForce(GameState::State().simulationGravity * ms.m);
    ms.ApplyForce(-ms.vel * airFrictionConstant);
    if (ms.pos.Y < groundHeight) {
      ms.ApplyForce(-Vector2(ms.vel.X, 0) * groundFrictionConstant);
      if (ms.vel.Y < 0) ms.ApplyForce(-Vector2(0, ms.vel.Y) * groundAbsorptionConstant);
      ms.ApplyForce(Vector2(0, groundRepulsionConstant * (groundHeight - ms.pos.Y)));
    }
  }
}

// Mass 0 is integrated with the rest and then overwritten, so the forces on it never move the
// anchor. Pinning it first would let it drift off by one step.
void RopeSimulation::Simulate(float dt) {
  for (int i = 0; i < numOfMasses; ++i) masses[static_cast<size_t>(i)].Simulate(dt);
  ropeConnectionPos += ropeConnectionVel * dt;
  if (ropeConnectionPos.Y < groundHeight) {
    ropeConnectionPos.Y = groundHeight;
    ropeConnectionVel.Y = 0;
  }
  if (numOfMasses > 0) {
    masses[0].pos = ropeConnectionPos;
    masses[0].vel = ropeConnectionVel;
  }
}

// Forces add up, so they are cleared first. A push put into force before this call is lost; one
// put into vel survives.
void RopeSimulation::Operate(float dt) {
  for (int i = 0; i < numOfMasses; ++i) masses[static_cast<size_t>(i)].Init();
  Solve();
  Simulate(dt);
}

// The anchor is left alone: unless ropeConnectionPos is set to the same point, the next step pulls
// mass 0 back to the old one.
void RopeSimulation::PlaceAll(Vector2 p) {
  for (int i = 0; i < numOfMasses; ++i) {
    masses[static_cast<size_t>(i)].pos = p;
    masses[static_cast<size_t>(i)].vel = Vector2();
  }
}

// A frame of 0.05 s gives 6 + 1 = 7 steps of about 0.0071 s. One of 0.1 s would need 13, so it
// gets 8 steps of 0.008 s and the remaining 0.036 s is dropped. The negated test also returns 0
// for NaN.
int RopeSimulation::SubSteps(float t, float& step) {
  step = 0;
  if (!(t > 0)) return 0;
  const int n = static_cast<int>(std::floor(t / MAX_STEP)) + 1;
  if (n > MAX_SUBSTEPS) {
    step = MAX_STEP;
    return MAX_SUBSTEPS;
  }
  step = t / static_cast<float>(n);
  return n;
}
