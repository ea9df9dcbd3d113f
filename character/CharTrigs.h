#pragma once
// The frame triggers of one character. The animation player hands it each
// pose whose keyframe ends and, on every whole tick inside a keyframe, the
// pose it is playing; the pass walks the pose's parts and turns trigger
// parts (index 1000 + trigger id) into the game's effects: the one-frame
// HIT particle that carries an attack id to the hit resolution, swing arcs,
// projectiles, spells, flame chains and flame jets. The same walk charges
// the stamina of attacks, keeps the aim of shooting players and runs the
// cosmetic emitters of sprite-flagged body parts.
#include "platform/math/Vector.h"

class Character;
class Frame;
struct Part;

// Where a firing trigger part acts, as the pass computes it.
struct TrigPoint {
  int t = -1;          // trigger id
  int partIdx = -1;    // slot in the pose
  Vector2 loc;         // P: world point
  float rot = 0;       // R: rotation, mirrored for the facing
  Vector2 size;        // S: part scaling x the kind's scale
  bool flipped = false;
  Vector2 aim;         // A: 32 px along R as the facing aims it, x S.X
  Vector2 swing;       // W: the swing's extent and direction
};

// Cosmetic emitters tied to trigger parts and sprite flags, and the
// handlers of the trigger ids that are not attacks of the wielder.
class CharTrigEffects {
 public:
  static constexpr int MAX_VICTIMS = 6;

  // A footstep at `loc` (step triggers, and landing at the feet): dust, a
  // splash in deep water, the giants' shake and the kind's step sound.
  void MakeStep(Character* c, Vector2 loc);
  void MakeStep(Character* c);
  // One particle of `type` into `pool` at loc with the given velocity and
  // size (rotation 0, flags 0, owned by the character), only on passes
  // whose trigger clock crossed a 1/60 s step. The slot, or -1.
  int AddTrigParticle(Character* c, float pDelta, int pool, int type, Vector2 loc, Vector2 traj, float size);
  // Smoke of a dread helm (sprite flag 10 or 11), glowing eyes (golem helm,
  // wraith eyes; `scale` the drawing scale), wraith smoke and the element
  // glow of a buffed weapon part (pose slot index `partIdx`, buff kind
  // 8..13). All paced like AddTrigParticle.
  void UpdateDreadHelm(Character* c, float pDelta, const TrigPoint& p, int flag);
  void UpdateGlow(Character* c, float pDelta, const TrigPoint& p, int flag, float scale);
  void UpdateWraithSmoke(Character* c, float pDelta, const TrigPoint& p);
  void UpdateMagicBuff(Character* c, float pDelta, const TrigPoint& p, int partIdx, int buff);
  // The handler of a trigger id that is not an attack of the wielder
  // (smashes, sorcerer bolts, build-ups, lobs, auras, spawned characters,
  // blood, footsteps, ambience).
  void FireTrigger(Character* c, const TrigPoint& p, bool continuous);
  // A blunderbuss blast at `at` fired along `dir`: its sound and shake, five
  // pellet streaks and fifteen muzzle flashes, each turned along its own
  // flight so that it is drawn ahead of the barrel whichever way it points.
  static void BlunderBlast(Vector2 at, Vector2 dir, int owner);

  // The torture victims this character holds, by victim number (character
  // indices, -1 none); checked against the victim's parent link on use.
  int victims[MAX_VICTIMS] = {-1, -1, -1, -1, -1, -1};

 private:
  void Smash(Character* c, const TrigPoint& p);
  void Bolt(Character* c, const TrigPoint& p);
  void BuildUp(Character* c, const TrigPoint& p);
  void Shot(Character* c, const TrigPoint& p);
  // The lob velocity of a thrown pot or axe along unit aim u.
  Vector2 LobAt(Character* c, const TrigPoint& p, Vector2 u);
  void Aura(Character* c, const TrigPoint& p);
  void TortureVictim(Character* c, const TrigPoint& p);
  void SpawnChar(Character* c, const TrigPoint& p);
  void Blood(Character* c, const TrigPoint& p);
  void Ambience(Character* c, const TrigPoint& p);
};

class CharTrigs {
 public:
  // The widest aim away from straight ahead (radians).
  static constexpr float ANGLE_RANGE_MAX = 1.1f;
  // Trigger parts are pose parts with index TRIGGER_BASE + id.
  static constexpr int TRIGGER_BASE = 1000;

  Character* c = nullptr;
  // Trigger clock in seconds, wrapped at 20 pi.
  float trigDelta = 0;
  // The character's time of the running pass (its animation's frame time).
  float passTime = 0;
  // Slot of the last flame of a flame chain (front additive or front
  // subtractive pool), -1 none; lastFlameAux the chain's last middle flame.
  int lastFlame = -1;
  int lastFlameAux = -1;
  float torsoAngle = 0, torsoGoalAngle = 0;
  CharTrigEffects effects;

  // The keyframe-change call with the pose that just ended.
  void UpdateTrigs(Vector2 loc, float scale, int face, int frameIdx, Character* ch, int ID, float pDelta, float dt);
  // The full pass; `continuous` marks the per-tick call, `next` the pose to
  // blend toward (-1 none), `prog` the blend fraction, `pDelta` the trigger
  // clock before this frame's advance, dt the character's frame time.
  void UpdateTrigs(Vector2 loc, float scale, int face, int frameIdx, Character* ch, int ID, bool continuous,
                   int next, float prog, float pDelta, float dt);
  // The aim of an aiming player (a unit vector, y up): straight ahead
  // unless the stick or the look stick points more than 0.7 away from rest;
  // turns the character toward it and sets torsoGoalAngle.
  Vector2 GetSteeredSTraj(Character* ch);
  // straj when it lies within 0.7 rad of gTraj, else gTraj.
  static Vector2 GetValidProjTraj(Vector2 gTraj, Vector2 straj);
  // Turns the torso toward torsoGoalAngle (and home to 0 when the goal
  // is 0).
  void UpdateTorsoAngles();
  // Finishes an execution with the hit particle in front normal slot `hit`.
  void CheckGrabbingExe(Character* ch, int hit);

  // The firing rule: ids that fire on the keyframe-change call and ids
  // that also fire on every whole tick.
  static bool FiresOnKeyframe(int t);
  static bool FiresOnTick(int t);

  // The stamina an attack trigger costs: cost, regeneration hold,
  // one-handed and two-handed factors and whether it is a swing; cost 0
  // for ids that cost nothing.
  struct AttackCost {
    float cost = 0, hold = 1, oneHanded = 1, twoHanded = 1;
    bool swing = false;
  };
  static AttackCost GetAttackCost(int t);

 private:
  void BurnAttackStamina(int t);
  void GrabCorrection(const TrigPoint& p, const Frame& frame);
  void MeleeSwing(TrigPoint p, int face);
  void OtherHit(const TrigPoint& p, int face);
  int SpawnHit(const TrigPoint& p);
  void Projectile(const TrigPoint& p);
  void Spell(const TrigPoint& p);
  // A flame of a chain: head, three bits and the middle link.
  void FlameChain(const TrigPoint& p, Vector2 v, int type, int pool, int flags);
  void FlameJet(const TrigPoint& p);
  void RestartSwing(float after);
};
