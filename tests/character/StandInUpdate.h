#pragma once
// Stands in, for the scenario tests, for the per-frame update until the
// attack and action input (jumps, drop-through) is part of the game: it
// turns a character's virtual keys into velocity the simple way (run and
// walk speeds, a jump press starts "jump", whose keyframe script lifts off,
// down and jump drop through a one-way floor),
// applies gravity in the air, and moves the character through the real
// swept move, landings, ledges and ladders. It is test scaffolding, not the
// game's state machine.
#include <algorithm>
#include <string_view>

#include "character/CharCols.h"
#include "character/Character.h"
#include "map/Map.h"

namespace chartest {

inline bool OnLadder(std::string_view a) {
  return a == "ladder" || a == "ladderup" || a == "ladderdown" || a == "slidedstart" || a == "slided" ||
         a == "ladderon" || a == "ladderupon" || a == "ladderupoff";
}

inline void StandInFrame(Character& c, float dt) {
  if (!c.exists) return;
  const Vector2 prev = c.loc;
  CharKeys& k = c.keys;
  CharMovement& mv = c.update.movement;
  if (OnLadder(c.anim.animName)) {
    c.traj = Vector2();
    mv.UpdateLadder();
    return;
  }
  const float speed = c.update.GetRunSpeed();
  float target = 0;
  if (k.keyRightRun) target = speed;
  else if (k.keyLeftRun) target = -speed;
  else if (k.keyRightWalk) target = 0.24f * speed;
  else if (k.keyLeftWalk) target = -0.24f * speed;

  if (c.state == Character::STATE_GROUND) {
    if (mv.UpdateLadderEntry(dt)) return;
    if (target > 0) c.face = Character::FACE_RIGHT;
    if (target < 0) c.face = Character::FACE_LEFT;
    c.traj.X += (target - c.traj.X) * std::min(1.0f, dt * 50);
    const int below = CharCols::GetCol(c.loc + Vector2(0, 4));
    const bool oneWay = below == Map::COL_LEDGE || below == Map::COL_LEDGE_RISE || below == Map::COL_LEDGE_FALL ||
                        below == Map::COL_TRAPDOOR_RISE || below == Map::COL_TRAPDOOR_FALL;
    if (k.keyJump && k.keyDown && oneWay) {
      // Down and jump on a one-way floor drop through it.
      c.state = Character::STATE_AIR;
      c.traj.Y = 0;
      c.update.dropFrame = 0.25f;
      c.anim.SetAnimation("fly");
    } else if (k.keyJump) {
      c.anim.SetAnimation("jump", true, true);
    }
    if (c.state == Character::STATE_GROUND) {
      mv.Move(prev, Vector2(c.traj.X * dt, 0));
      if (!CharCols::TestCol(c.loc + Vector2(-20, 30), true, 0) && !CharCols::TestCol(c.loc + Vector2(20, 30), true, 0)) {
        c.state = Character::STATE_AIR;
        c.traj.Y = -10;
        c.anim.SetAnimation("fly");
      } else {
        c.update.lastGroundedLoc = c.loc;
      }
      return;
    }
  }
  if (c.state == Character::STATE_AIR) {
    c.update.dropFrame -= dt;
    c.update.noladderFrame -= dt;
    mv.Move(prev, c.traj * dt);
    if (c.state != Character::STATE_AIR || OnLadder(c.anim.animName)) return;
    c.traj.Y += Character::GRAVITY * dt;
    if (target != 0) {
      const float half = target / 2;
      if (half > 0 && c.traj.X < half) c.traj.X = std::min(half, c.traj.X + 1500 * dt);
      if (half < 0 && c.traj.X > half) c.traj.X = std::max(half, c.traj.X - 1500 * dt);
    }
  }
}

}  // namespace chartest
