#pragma once
// The animation player of one character. It advances the current keyframed
// animation of the character's definition at a rate set by load, stamina,
// equipment and state; runs keyframe scripts at keyframe ends (keyframe 0's
// when the animation starts); fires frame triggers at keyframe ends and on
// whole ticks; chains the end of one animation into the next; and turns a
// generic animation name ("attack", "run", "block", ...) into the name the
// character's kind, weapon and grip actually use.
//
// Time: a keyframe's duration is a whole number of ticks; `frame` counts
// ticks into the current keyframe. The base rate is 30 ticks per second.
// At most one keyframe ends per update; the rest of the time carries over.
#include <string>
#include <string_view>

class Animation;
class CharDef;
class Character;
class KeyFrame;
class MonsterDef;
class CharRope;

class CharAnim {
 public:
  static constexpr int MOUTH_FLAT = 0;
  static constexpr int MOUTH_SAY = 1;
  static constexpr int MOUTH_SMILE = 2;
  static constexpr int MOUTH_OVAL = 3;
  static constexpr int MOUTH_YELL = 4;
  static constexpr int MOUTHMODE_FLAT = 0;
  static constexpr int MOUTHMODE_SAY = 1;
  static constexpr int MOUTHMODE_SMILE = 2;
  static constexpr int MOUTHMODE_OVAL = 3;
  static constexpr int MOUTHMODE_YELL = 4;
  static constexpr int MOUTHMODE_TALK1 = 5;
  static constexpr int MOUTHMODE_TALK2 = 6;
  static constexpr int MOUTHMODE_TALK3 = 7;
  static constexpr int MOUTHMODE_TALK4 = 8;
  static constexpr int MOUTHMODE_TALK5 = 9;
  static constexpr int MOUTHMODE_ATTACK = 10;
  static constexpr int MOUTHSHAPE_NORMAL = 0;
  static constexpr int MOUTHSHAPE_SMALL = 1;
  static constexpr int MOUTHSHAPE_TALL = 2;
  static constexpr int MOUTHSHAPE_WIDE = 3;
  static constexpr int MOUTHSHAPE_MEDIUM = 4;

  static constexpr float TICKS_PER_SECOND = 30.0f;

  Character* c = nullptr;
  // Slot of the current animation in the definition, and its name.
  int anim = 0;
  std::string animName;
  // Ticks played into the current keyframe.
  float frame = 0;
  // Current keyframe (0..255; -1 right after a setanim in a keyframe-end
  // script, read as keyframe 0 and stepped to 0 by the keyframe end).
  int key = 0;

  int mouth = MOUTH_FLAT, mouthShape = MOUTHSHAPE_NORMAL, mouthMode = MOUTHMODE_FLAT;
  float mouthFrame = 0;
  float mouthAngle = 0;
  float blinkFrame = 0, eyeFrame = 0;
  int eyePos = 0;

  bool slowAttack = false, fastAttack = false;
  bool fastDrawAttack = false;
  bool airCombo = false;
  bool canComboTurn = true;
  bool friction = true;
  bool canRoll = false;
  // Rope attached to the character (cloth code), null none.
  CharRope* rope = nullptr;

  // Advances the animation by frameTime seconds. `sequenceChar` (death
  // replay ghosts) skips keyframe scripts and frame triggers.
  void Update(float frameTime, bool sequenceChar);

  void SetAnimation(std::string_view newAnim) { SetAnimation(newAnim, false, true, false); }
  void SetAnimation(std::string_view newAnim, bool autoTurn) { SetAnimation(newAnim, false, true, autoTurn); }
  void SetAnimation(std::string_view newAnim, bool overRide, bool doStartingScript) {
    SetAnimation(newAnim, overRide, doStartingScript, false);
  }
  // `overRide` restarts an animation already playing; `doStartingScript`
  // runs keyframe 0's script at once; `autoTurn` faces the held direction.
  void SetAnimation(std::string_view newAnim, bool overRide, bool doStartingScript, bool autoTurn);

  // Jumps to keyframe i of the current animation (no script runs now).
  void Gotoframe(int i);
  // Index of the first animation of the definition with this name, -1 none.
  int CheckAnim(std::string_view name) const;
  bool GetAttackingAnim() const;
  static bool IsAttackingName(std::string_view name);
  // Whether the animation is one of the strikes a foe sees coming
  // (Character::IsAttacking).
  bool IsStrikeAnim() const;
  // Ticks until the next attack trigger of the current animation, or -1.
  float GetTimeTilAttack() const;
  // Death disintegration amount, or -1.
  float GetGore() const;
  // The idle of the character's NPC style.
  void SetNPCIdle();

  // The name a generic request resolves to for this character (no side
  // effects); `talkMouth` (may be null) tells whether a staff attack was
  // chosen.
  std::string_view ResolveName(std::string_view newAnim, bool* talkMouth = nullptr) const;

  // The current animation, or null.
  const Animation* GetAnimation() const;
  // The same in the character's definition `def`, read by the caller.
  const Animation* GetAnimation(const CharDef* def) const;
  // The current keyframe through the negative-safe accessor, or null.
  const KeyFrame* GetKey() const;

 private:
  void UpdateEyesAndMouth(float frameTime);
  float GetRate(const MonsterDef& kind, const KeyFrame& k, bool sequenceChar, bool& runLoop);
  void EndOfAnimation(const CharDef* def, const MonsterDef& kind);
  void AirCombo();
  void RaiseRedraw();
};
