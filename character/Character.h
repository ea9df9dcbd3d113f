#pragma once
// One pooled character: every living or interactive thing in the world.
// The components (animation, scripts, triggers, drawing, keys, update, AI,
// rectangles, stats, equipment, buffs, voice) are added by the character code.
#include <string>
#include <vector>

#include "character/CharAnim.h"
#include "character/CharBuffs.h"
#include "character/CharDraw.h"
#include "character/CharKeys.h"
#include "character/CharRects.h"
#include "character/CharScript.h"
#include "character/CharUpdate.h"
#include "platform/math/Vector.h"

class Character {
 public:
  static constexpr int FACE_LEFT = 0;
  static constexpr int FACE_RIGHT = 1;
  static constexpr int STATE_GROUND = 0;
  static constexpr int STATE_AIR = 1;
  static constexpr int STATE_HOVER = 2;
  static constexpr int TEAM_GOOD_GUYS = 0;
  static constexpr int TEAM_BAD_GUYS = 1;
  static constexpr int TEAM_PILGRIM = 2;
  static constexpr float GRAVITY = 2500.0f;

  bool exists = false;
  int ID = 0;
  Vector2 loc, traj;
  int state = STATE_GROUND;
  int face = FACE_LEFT;
  int monsterIdx = 0;
  int playerIdx = -1;
  int team = TEAM_GOOD_GUYS;
  float hp = 0, mp = 0;
  float dyingFrame = 0;
  int lastHitBy = -1;
  Vector2 origVec;
  bool boss = false;
  // Character indices held by / holding this one in a grab or an execution,
  // -1 none.
  int grabbing = -1, grabbedBy = -1;
  int grabbingExe = -1, grabbedByExe = -1;

  CharAnim anim;
  CharScript script;
  CharDraw draw;
  CharKeys keys;
  CharUpdate update;
  CharRects rects;
  CharBuffs buffs;
};
