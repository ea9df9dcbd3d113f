#pragma once
// The AI of one character without a player. Three layers: an alert mode
// (inactive, suspicious, active) that rises when a foe is seen and decays
// with time; a job (idle, pace, hunt, attack, shrine visit) chosen by the
// alert mode; and, in the attack job, an attack type picked per AI kind and
// carried out by pressing the character's virtual keys, the same keys a
// player's input fills. Flying kinds steer toward `hoverTarg` instead of
// pressing run keys.
//
// Timers are in seconds and count down unless noted.
#include "platform/math/Vector.h"

class Character;
class MonsterDef;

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
  static constexpr int ATTACK_DEFEND = 1;
  static constexpr int ATTACK_BIG_DEFEND = 2;
  static constexpr int ATTACK_SLASH = 3;
  static constexpr int ATTACK_BALANCED = 4;
  static constexpr int ATTACK_STRONG = 5;
  static constexpr int ATTACK_SPECIAL = 6;
  static constexpr int ATTACK_RUN_AWAY = 7;
  static constexpr int ATTACK_BACKUP = 8;
  static constexpr int ATTACK_HOVER_LEFT_SLASH = 9;
  static constexpr int ATTACK_HOVER_RIGHT_SLASH = 10;
  static constexpr int ATTACK_HOVER_LEFT_STRONG = 11;
  static constexpr int ATTACK_HOVER_RIGHT_STRONG = 12;
  static constexpr int ATTACK_HOVER_LEFT_SPECIAL = 13;
  static constexpr int ATTACK_HOVER_RIGHT_SPECIAL = 14;
  static constexpr int ATTACK_DODGE_DEFEND = 15;
  static constexpr int ATTACK_SORCEROR_WARP = 16;
  static constexpr int ATTACK_SORCEROR_ATTACK = 17;
  static constexpr int ATTACK_SORCEROR_STRONG = 18;
  static constexpr int ATTACK_HOVER_LEFT_BAT_BITE = 19;
  static constexpr int ATTACK_HOVER_RIGHT_BAT_BITE = 20;
  static constexpr int ATTACK_HOVER_ESCAPE = 21;
  static constexpr int ATTACK_HOVER_LEFT_FLAME = 22;
  static constexpr int ATTACK_HOVER_RIGHT_FLAME = 23;
  static constexpr int ATTACK_HOVER_LAND = 24;
  static constexpr int ATTACK_LEAP = 25;
  static constexpr int ATTACK_HOVER_LEFT_SPEAR = 26;
  static constexpr int ATTACK_HOVER_RIGHT_SPEAR = 27;
  static constexpr int ATTACK_TORTURE_TREE_KICK = 28;
  static constexpr int ATTACK_TORTURE_TREE_IDLE = 29;
  static constexpr int ATTACK_TORTURED_IDLE = 30;
  static constexpr int ATTACK_TORTURED_ATTACK = 31;
  static constexpr int ATTACK_TORTURE_TREE_SPECIAL = 32;
  static constexpr int ATTACK_HOVER_FIXED_ATTACK = 33;
  static constexpr int ATTACK_HOVER_FIXED_STRONG = 34;
  static constexpr int ATTACK_HOVER_FIXED_SPECIAL = 35;
  static constexpr int ATTACK_LICH_FIRE = 36;
  static constexpr int ATTACK_HANGING_ATK = 37;
  static constexpr int ATTACK_HOVER_SHIELD = 38;
  static constexpr int ATTACK_BE_A_HORSE = 39;
  static constexpr int ATTACK_BE_A_CROW = 40;
  static constexpr int ATTACK_PICKUP_AXE = 41;
  static constexpr int ATTACK_IVREN_FIND_ALTAR = 42;
  static constexpr int ATTACK_IVREN_LEAVE = 43;
  static constexpr int ATTACK_IVREN_SPOT = 44;
  static constexpr int ATTACK_IVREN_MERCHANT_TALK = 45;
  static constexpr int ATTACK_HOVER_RETURN_TO_ORIG = 46;
  static constexpr int ATTACK_TORTURE_TREE_PUNCH = 47;

  // How many attack types (from 0) the soldier and the knight draw from.
  static constexpr int SOLDIER_ATTACKS = 6;
  static constexpr int KNIGHT_ATTACKS = 7;

  Character* c = nullptr;
  int job = JOB_IDLE;
  float jobFrame = -1;
  int alertMode = ALERT_MODE_INACTIVE;
  float alertFrame = 0;
  int attackType = ATTACK_IDLE;
  // Below 0 a new attack is picked.
  float attackFrame = -1;
  int targetIdx = -1;
  // The world point a flying character steers to.
  Vector2 hoverTarg{};
  // Where a foe was spotted while suspicious.
  Vector2 spottedLoc{};
  // Velocity of a leap.
  Vector2 leapVec{};
  // Pacing pause.
  float auxFrame = 0;
  // Counts up.
  float timeSinceAttack = 0;
  // The knight's guard rhythm.
  float blockFrame = 0;
  bool blockMode = false;
  // Search intervals.
  float aggroCheckFrame = 0, findFrame = 0;

  // Alert inactive, job idle, attack idle with timer -1, hover target at
  // the character, job timer -1, alert timer 0, no target.
  void Init();
  // Fills the character's keys for this frame (AI characters only); the AI
  // clocks run on the character's time dt.
  void Update(float dt);
  // Whether `to` can be seen from `from`: both in the same area and no solid
  // cell on the line between them (sampled every 30 px); points less than
  // 60 px apart always see each other.
  static bool CheckLineOfSight(Vector2 from, Vector2 to);

  // The periodic target search (FindNewTarg) and the wake-up test of a
  // character not yet aggroed (AggroCheck).
  void FindNewTarg(const MonsterDef& def);
  void AggroCheck(const MonsterDef& def, float dt);
  void UpdateAlertMode(float dt);
  void UpdateJob(const MonsterDef& def, float dt);
  void UpdateAttack(const MonsterDef& def, float dt);
  // Picks the next attack type and its timer by AI kind; `target` may be
  // null, `targetPos` is where the AI aims.
  void PickNewAttack(const MonsterDef& def, Character* target, Vector2 targetPos);
  // The search box half-sizes (x, y) of a kind.
  static Vector2 GetMonsterRange(const MonsterDef& def);
  // A bat flees after a bite: hover target 2000 px to a random side and up
  // to 1000 px higher, `ATTACK_HOVER_ESCAPE` for 10 s.
  static void BatEscape(Character* ch);

 private:
  // The target character, or null.
  Character* Target() const;
  // Shrine job parts.
  void UpdateShrineJob(float dt);
  // The attack type in action (step 6 of the attack update).
  void DoAttackType(const MonsterDef& def, Character* target, Vector2 T, float prevAttackFrame, float dt);
  // Its families, tried in turn; each acts on a type of its own and is
  // false for the rest (those are ground melee).
  bool DoMovingType(const MonsterDef& def, Character* target, Vector2 T, float prevAttackFrame, float dt, float maxHP);
  bool DoSorcerorType(const MonsterDef& def, Character* target, Vector2 T, float prevAttackFrame, float dt,
                      float maxHP);
  bool DoHoverType(const MonsterDef& def, Character* target, Vector2 T, float prevAttackFrame, float dt, float maxHP);
  bool DoHoverSpotType(const MonsterDef& def, Character* target, Vector2 T, float prevAttackFrame, float dt,
                       float maxHP);
  bool DoTreeType(const MonsterDef& def, Character* target, Vector2 T, float prevAttackFrame, float dt, float maxHP);
  bool DoOddType(const MonsterDef& def, Character* target, Vector2 T, float prevAttackFrame, float dt, float maxHP);
  void DoGroundMelee(const MonsterDef& def, Character* target, Vector2 T);
  // The families of PickNewAttack by AI kind, tried in turn; each picks for
  // a kind of its own and is false for the rest.
  bool PickForFighter(const MonsterDef& def, Character* target, Vector2 T);
  bool PickForSkirmisher(const MonsterDef& def, Character* target, Vector2 T);
  bool PickForCaster(const MonsterDef& def, Character* target, Vector2 T);
  bool PickForFlyer(const MonsterDef& def, Character* target, Vector2 T);
  bool PickForLeaper(const MonsterDef& def, Character* target, Vector2 T);
  bool PickForTree(const MonsterDef& def, Character* target, Vector2 T);
  bool PickForFixedSpot(const MonsterDef& def, Character* target, Vector2 T);
  bool PickForOddKind(const MonsterDef& def, Character* target, Vector2 T);
  // Key helpers.
  void Toward(float x);
  void Away(float x);
  void FaceTo(float x);
  void Approach();
  void Aim(Vector2 T);
  bool WithinHover(float r) const;
  void LeapAttempt();
  void SetFixed(int type, Vector2 at);
};
