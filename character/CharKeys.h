#pragma once
// The virtual buttons of one character. Each frame they are filled either
// from the controlling player's input profile (Update) or by the AI, and all
// movement and action code reads only these.
#include "platform/input/Input.h"
#include "platform/math/Vector.h"

class Character;
class InputProfile;

class CharKeys {
 public:
  // Buffered presses replayed when the current animation allows it.
  static constexpr int PENDING_KEY_NONE = 0;
  static constexpr int PENDING_KEY_ROLL = 1;
  static constexpr int PENDING_KEY_JUMP = 2;
  static constexpr int PENDING_KEY_OFF = 3;
  static constexpr int PENDING_KEY_BLOCK = 4;

  // A half-tilted stick walks once it has been held this long (seconds).
  static constexpr float WALK_DELAY = 0.15f;

  Character* c = nullptr;

  // Movement: run and walk per side, held up/down, taps (pressed this
  // frame), AI-only backing up, analogue move and aim.
  bool keyLeftRun = false, keyRightRun = false;
  bool keyLeftWalk = false, keyRightWalk = false;
  bool keyUp = false, keyDown = false;
  bool keyTapLeft = false, keyTapRight = false, keyTapUp = false, keyTapDown = false;
  bool keyLeftBackup = false, keyRightBackup = false;
  Vector2 keyMove{};
  // keyMove as it stood when a release goto last held the combo buffer.
  Vector2 recentKeyMove{};
  Vector2 lookVec{};

  // Actions, true only on the frame of the press.
  bool keyAttack = false, keyStrong = false, keyJump = false, keyOff = false, keyRoll = false;
  bool keyUse = false, keyItem = false, keyInv = false, keyToggleWeapon = false;
  bool keyDpadLeft = false, keyDpadRight = false, keyDpadDown = false;
  bool keySpecial = false;  // AI only
  // Only ever cleared.
  bool keyKick = false, keyDpadUp = false, keyStart = false, keyTest = false;

  // Held.
  bool keyJumpHold = false, keyHoldX = false, keyHoldY = false, keyHoldB = false, keyHoldTorch = false;
  bool keyBlock = false;

  int pendingKey = PENDING_KEY_NONE;
  // Release flags, reset by animation changes.
  bool keyRelX = false, keyRelY = false;

  // Debug navigation with the right stick (gamepad), with auto-repeat.
  bool keyDebugUp = false, keyDebugDown = false, keyDebugLeft = false, keyDebugRight = false;
  bool keyDebugClick = false;
  GamePadState prevDebugPad{};
  float debugUpRepeatFrame = 0, debugDownRepeatFrame = 0;

  // How long a half-tilted stick has been held, per side.
  float walkLeftFrame = 0, walkRightFrame = 0;

  // Releases every button (the walk timers and the debug state stay).
  void Clear();
  // The player fill: the controlling player's input profile, polled with
  // gamepad `gamepadIdx` (-1 none), for a frame of the character's time dt
  // and realTime real seconds (the walk timers run in real time).
  void Update(int gamepadIdx, float dt, float realTime);
  // Right-stick debug navigation (only while the left trigger is held and
  // the left stick is clicked).
  void UpdateDebug(const GamePadState& pad, float realTime);
  // Debug: the co-op character follows the main one.
  void UpdateDebugCoopFollow(float dt);

  // Walk or run of one side from its analogue value v (a digital key gives
  // 1): sets run/walk and keeps the side's walk timer. `wasRunning` is the
  // side's run flag of the last frame.
  static void WalkOrRun(float v, bool wasRunning, float realTime, float& walkFrame, bool& run, bool& walk);
  // The analogue axis from a negative and a positive action value: -neg when
  // it is above 0 and above pos, pos when that is above 0 and above neg,
  // else 0.
  static float Axis(float neg, float pos);
};
