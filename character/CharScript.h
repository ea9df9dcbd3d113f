#pragma once
// The keyframe scripts of one character and its combo buffer: the parsed
// command lines of a keyframe run when the keyframe ends (keyframe 0's when
// its animation starts), and the buffer of "goto" targets that chains
// attacks and lets rolls, jumps and blocks cancel an animation.
//
// Commands are dispatched on their parsed ids, never on their text.
#include <optional>

class Character;
class CharKeys;
class KeyFrame;
struct ScriptCommand;

class CharScript {
 public:
  static constexpr int CHARGE_NONE = 0;
  static constexpr int CHARGE_ATK = 1;     // charge while attack is held
  static constexpr int CHARGE_STRONG = 2;  // charge while strong is held

  // Goto keys (indices into gotos).
  static constexpr int GOTOKEY_NONE = 0;
  static constexpr int GOTOKEY_ATTACK = 1;
  static constexpr int GOTOKEY_UPPER = 2;
  static constexpr int GOTOKEY_LOWER = 3;
  static constexpr int GOTOKEY_STRONG = 4;
  static constexpr int GOTOKEY_STRONGUPPER = 5;
  static constexpr int GOTOKEY_STRONGLOWER = 6;
  static constexpr int GOTOKEY_ITEM = 7;
  static constexpr int GOTOKEY_STRONGLIGHT = 8;
  static constexpr int GOTOKEY_SECLOWER = 9;
  static constexpr int GOTOKEY_GRAB = 10;
  static constexpr int GOTOKEY_CHARGE = 11;
  static constexpr int GOTOKEY_RELEASE = 12;
  static constexpr int GOTOKEY_JUMP = 13;
  static constexpr int GOTOKEY_OFF = 14;
  static constexpr int TOTAL_GOTOS = 15;

  Character* c = nullptr;
  // Keyframe targets by goto key, -1 not armed.
  int gotos[TOTAL_GOTOS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Latest recorded goto key, 0 none.
  int lastKey = GOTOKEY_NONE;
  bool rollGotoFrame = false;
  int mashThreshGoto = -1;
  int mashCount = 0;
  // Keyframes skipped by rapid spells since the animation started.
  int magicAutoCount = 0;
  int chargeMode = CHARGE_NONE;
  // Charge fraction of the current keyframe.
  float chargeVal = 0;

  // Runs the keyframe's command slots in order; true when it holds at
  // least one command.
  bool DoScript(const KeyFrame& keyFrame, Character* ch);
  void ClearGotos();
  // The per-frame combo buffer: records the latest action press as a goto
  // key and takes the armed jump for it; rolls, blocks, jumps and off-hand
  // shots cancel an armed animation. dt is the character's time.
  void UpdateGotos(Character* ch, CharKeys& keys, float dt);

 private:
  // Runs one command; false when the command ends the keyframe's script.
  bool Run(const ScriptCommand& cmd, Character* ch);
  // The command families Run tries in turn: each runs a command of its own
  // family (false when it ends the script) and gives nothing for the rest.
  std::optional<bool> RunFlow(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunArming(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunFlags(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunMotion(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunLadder(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunStaminaAndItems(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunSoundAndEffects(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunGrabs(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunWarps(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunExecutions(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunLeaving(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunCloth(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunSpells(const ScriptCommand& cmd, Character* ch);
  std::optional<bool> RunWorld(const ScriptCommand& cmd, Character* ch);
  void Arm(int first, int last, int target);
  bool AnyArmed() const;
  // The grabber releases this character (grab commands); false without one.
  Character* Grabber(Character* ch) const;
  void PlayCue(const ScriptCommand& cmd, Character* ch);
  // The execution victim / the AI target, or null.
  Character* Victim(Character* ch) const;
  Character* Target(Character* ch) const;
  void CloakWarp(Character* ch);
  void SwordWarp(Character* ch);
  void ExeBarge(Character* ch);
  // The off-hand shot; true when it started (the script stops).
  bool GotoOff(Character* ch);
  void RollAttack(Character* ch);
  // The end-game transformation of a player's character.
  void ForceNameless(Character* ch);
  // Claims the shrine the player's character stands in.
  void LightCandle(Character* ch);
};
