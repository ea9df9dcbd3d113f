#pragma once
// The AI of one character without a player: alert mode, job and attack
// state, which fill the character's virtual keys each frame. The state,
// Init and the line-of-sight test are here; the per-frame decision making
// comes with the AI code, and until then Update presses nothing.
#include "platform/math/Vector.h"

class Character;

class CharAI {
 public:
  static constexpr int JOB_IDLE = 0;
  static constexpr int JOB_PACE = 1;
  static constexpr int JOB_HUNT = 2;
  static constexpr int JOB_ATTACK = 3;
  static constexpr int JOB_IVRENHOLD_SPOT = 4;
  static constexpr int ALERT_MODE_INACTIVE = 0;
  static constexpr int ALERT_MODE_SUSPICIOUS = 1;
  static constexpr int ALERT_MODE_ACTIVE = 2;
  static constexpr int ATTACK_IDLE = 0;
  static constexpr int ATTACK_RUN_AWAY = 7;
  static constexpr int ATTACK_BE_A_CROW = 40;
  static constexpr int ATTACK_IVREN_LEAVE = 43;
  static constexpr int ATTACK_IVREN_SPOT = 44;

  Character* c = nullptr;
  int job = JOB_IDLE;
  float jobFrame = -1;
  int alertMode = ALERT_MODE_INACTIVE;
  float alertFrame = 0;
  int attackType = ATTACK_IDLE;
  float attackFrame = -1;
  int targetIdx = -1;
  Vector2 hoverTarg{};
  Vector2 spottedLoc{};
  Vector2 leapVec{};
  float auxFrame = 0;
  float timeSinceAttack = 0;
  float blockFrame = 0;
  bool blockMode = false;
  float aggroCheckFrame = 0, findFrame = 0;

  // Alert inactive, job idle, attack idle with timer -1, hover target at
  // the character, job timer -1, alert timer 0, no target.
  void Init();
  void Update();
  // Whether `to` can be seen from `from`: both in the same area and no solid
  // cell on the line between them (sampled every 30 px); points less than
  // 60 px apart always see each other.
  static bool CheckLineOfSight(Vector2 from, Vector2 to);
};
