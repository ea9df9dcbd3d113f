/*
 * Turns a player's input into one character's button flags for the frame. Update empties the
 * flags, polls the input profile and derives presses, held buttons and axes from it; mouse
 * control, the debug stick and the co-op follower then add to the result or override it, in that
 * order. The walk timers, the last run flags and the previous debug pad carry over from one call
 * to the next, so a character needs one Update per frame. The follower may also move its character
 * directly instead of pressing buttons.
 */
#include "character/CharKeys.h"

#include <cmath>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"

namespace {

using IP = InputProfile;

// The action's strength this frame: its analogue value, 1 for a pressed
// digital input.
float Value(const InputMapping& m) {
  float v = m.pressedVal;
  if (m.pressed && v <= 0) v = 1;
  return v;
}

bool IsOnLadder(std::string_view a) { return a == "ladder" || a == "ladderup" || a == "ladderdown" || a == "ladderupoff"; }

}  // namespace

void CharKeys::Clear() {
  keyLeftRun = keyRightRun = keyLeftWalk = keyRightWalk = false;
  keyUp = keyDown = false;
  keyTapLeft = keyTapRight = keyTapUp = keyTapDown = false;
  keyLeftBackup = keyRightBackup = false;
  keyMove = Vector2();
  lookVec = Vector2();
  keyAttack = keyStrong = keyJump = keyOff = keyRoll = false;
  keyUse = keyItem = keyInv = keyToggleWeapon = false;
  keyDpadLeft = keyDpadRight = keyDpadDown = false;
  keySpecial = false;
  keyKick = keyDpadUp = keyStart = keyTest = false;
  keyJumpHold = keyHoldX = keyHoldY = keyHoldB = keyHoldTorch = false;
  keyBlock = false;
  keyDebugUp = keyDebugDown = keyDebugLeft = keyDebugRight = keyDebugClick = false;
}

// The stronger side wins outright and nothing is subtracted: 0.8 against 0.3 gives -0.8, and two
// equal values give 0.
float CharKeys::Axis(float neg, float pos) {
  if (neg > 0 && neg > pos) return -neg;
  if (pos > 0 && pos > neg) return pos;
  return 0;
}

// Above 0.3 and up to 0.5 the timer decides, so a stick passing through that band does not flicker
// into a walk. At v 0.4 with 0.016 s frames, nine frames add up to 0.144, which keeps an earlier
// run going or does nothing from rest; the tenth reaches 0.16 and walks.
void CharKeys::WalkOrRun(float v, bool wasRunning, float realTime, float& walkFrame, bool& run, bool& walk) {
  run = walk = false;
  if (v > 0.5f) {
    run = true;
    walkFrame = 0;
  } else if (v > 0.3f) {
    walkFrame += realTime;
    if (wasRunning) {
      if (walkFrame < WALK_DELAY) run = true;
      else walk = true;
    } else if (walkFrame >= WALK_DELAY) {
      walk = true;
    }
  } else {
    walkFrame = 0;
  }
}

void CharKeys::Update(int gamepadIdx, float dt, float realTime) {
  // Read before Clear wipes them: WalkOrRun needs the last run flags to carry a run through the
  // delay.
  const bool wasLeftRun = keyLeftRun, wasRightRun = keyRightRun;
  Clear();

  if (DebugMgr::State().stressCharMode) {
    keyLeftRun = Rand::CoinToss(0.02f);
    keyRightRun = Rand::CoinToss(0.02f);
    keyAttack = Rand::CoinToss(0.02f);
    keyStrong = Rand::CoinToss(0.02f);
    keyJump = Rand::CoinToss(0.02f);
    keyOff = Rand::CoinToss(0.02f);
    keyBlock = Rand::CoinToss(0.02f);
    keyRoll = Rand::CoinToss(0.02f);
    keyItem = Rand::CoinToss(0.02f);
    keyToggleWeapon = Rand::CoinToss(0.01f);
  }

  if (!GameState::Program().activeFocus || GameState::State().quitGameFrame > 0 || GameState::State().wordsFrame > 2)
    return;

  const int profIdx = c && c->playerIdx > -1 && c->playerIdx == GameState::Program().coopPlayerIdx ? 1 : 0;
  InputProfile& prof = InputMgr::State().inputProfile[profIdx];
  prof.Update(gamepadIdx, PlayerMgr::IsGamepadUsedByCoopPlayer(prof.ID, gamepadIdx));
  const InputMapping* m = prof.inputMapping;

  keyAttack = m[IP::KEY_ATTACK].IsPress();
  keyStrong = m[IP::KEY_STRONG].IsPress();
  keyJump = m[IP::KEY_JUMP].IsPress();
  keyDpadDown = m[IP::KEY_TORCH].IsPress();
  keyDpadLeft = m[IP::KEY_ITEM_LEFT].IsPress();
  keyDpadRight = m[IP::KEY_ITEM_RIGHT].IsPress();
  keyInv = m[IP::KEY_INVENTORY].IsPress();
  keyItem = m[IP::KEY_USE_ITEM].IsPress();
  keyUse = m[IP::KEY_USE].IsPress();
  keyToggleWeapon = m[IP::KEY_SWITCH_LOADOUT].IsPress();
  keyRoll = m[IP::KEY_DODGE].IsPress();
  keyOff = m[IP::KEY_OFFHAND].IsPress();
  keyTapLeft = m[IP::KEY_LEFT].IsPress();
  keyTapRight = m[IP::KEY_RIGHT].IsPress();
  keyTapUp = m[IP::KEY_UP].IsPress();
  keyTapDown = m[IP::KEY_DOWN].IsPress();

  keyJumpHold = m[IP::KEY_JUMP].pressed;
  keyHoldY = m[IP::KEY_STRONG].pressed;
  keyHoldX = m[IP::KEY_ATTACK].pressed;
  keyHoldB = m[IP::KEY_USE].pressed || m[IP::KEY_USE_ITEM].pressed;
  keyHoldTorch = m[IP::KEY_TORCH].pressed;
  // The off-hand action feeds two flags: keyOff on the press, and keyBlock for as long as it is
  // held.
  keyBlock = m[IP::KEY_OFFHAND].pressed;
  keyUp = m[IP::KEY_UP].pressed;
  keyDown = m[IP::KEY_DOWN].pressed;

  const float left = Value(m[IP::KEY_LEFT]), right = Value(m[IP::KEY_RIGHT]);
  // Up is the negative side of Y, which matches the follower's gap tests below.
  keyMove = Vector2(Axis(left, right), Axis(Value(m[IP::KEY_UP]), Value(m[IP::KEY_DOWN])));
  lookVec = Vector2(Axis(Value(m[IP::KEY_LOOK_LEFT]), Value(m[IP::KEY_LOOK_RIGHT])),
                    Axis(Value(m[IP::KEY_LOOK_UP]), Value(m[IP::KEY_LOOK_DOWN])));

  WalkOrRun(left, wasLeftRun, realTime, walkLeftFrame, keyLeftRun, keyLeftWalk);
  WalkOrRun(right, wasRightRun, realTime, walkRightFrame, keyRightRun, keyRightWalk);

  // Mouse control: aim at the cursor, and turn toward it to strike.
  if (c && ConfigMgr::State().mouseControl == ConfigMgr::MOUSE_CONTROL_ON && prof.mouseEnable) {
    const Vector2 centre = ScrollManager::GetRealLoc(c->draw.drawCenter, 0);
    const Vector2 cursor = ScrollManager::GetRealLoc(prof.mouseVec, 0);
    const Vector2 d = cursor - centre;
    // The length test keeps the division away from a zero vector. An offset of (30, 40) has length
    // 50 and gives keyMove (0.6, 0.8).
    if (c->aiming && d.LengthSquared() > 0) {
      keyMove = d / d.Length();
      keyLeftRun = keyRightRun = keyUp = keyDown = false;
    }
    // This follows the aiming block, which clears the run flags, so a strike while aiming still
    // turns toward the cursor. A cursor straight above or below counts as left.
    if (keyAttack || keyStrong) {
      const bool toRight = d.X > 0;
      keyRightRun = toRight;
      keyLeftRun = !toRight;
    }
  }

  if (gamepadIdx >= 0 && gamepadIdx < GamePad::MaxPads) UpdateDebug(GamePad::GetState(gamepadIdx), realTime);

  if (DebugMgr::State().coopFollow && c && c->playerIdx > -1 && c->playerIdx == GameState::Program().coopPlayerIdx &&
      c->hp > 0)
    UpdateDebugCoopFollow(dt);
}

void CharKeys::UpdateDebug(const GamePadState& pad, float realTime) {
  const bool armed = pad.Triggers.Left > 0.3f && pad.Buttons.LeftStick == ButtonState::Pressed;
  if (armed) {
    const Vector2 r = pad.ThumbSticks.Right, pr = prevDebugPad.ThumbSticks.Right;
    // The stick's +Y is up.
    const bool up = r.Y > 0.3f, down = r.Y < -0.3f;
    keyDebugUp = up && !(pr.Y > 0.3f);
    keyDebugDown = down && !(pr.Y < -0.3f);
    keyDebugRight = r.X > 0.3f && !(pr.X > 0.3f);
    keyDebugLeft = r.X < -0.3f && !(pr.X < -0.3f);
    // Held up or down repeats after 0.5 s, then every 0.05 s.
    if (keyDebugUp) debugUpRepeatFrame = 0.5f;
    else if (up) {
      debugUpRepeatFrame -= realTime;
      if (debugUpRepeatFrame <= 0) {
        keyDebugUp = true;
        debugUpRepeatFrame = 0.05f;
      }
    }
    if (keyDebugDown) debugDownRepeatFrame = 0.5f;
    else if (down) {
      debugDownRepeatFrame -= realTime;
      if (debugDownRepeatFrame <= 0) {
        keyDebugDown = true;
        debugDownRepeatFrame = 0.05f;
      }
    }
    keyDebugClick = pad.Buttons.RightStick == ButtonState::Pressed &&
                    prevDebugPad.Buttons.RightStick != ButtonState::Pressed;
  }
  // Saved even while the gesture is not armed, so a stick already pushed left or right when it
  // starts is not taken as a fresh press.
  prevDebugPad = pad;
}

void CharKeys::UpdateDebugCoopFollow(float dt) {
  Character* main = CharMgr::GetPlayerCharacter(PlayerMgr::GetMainPlayer());
  if (!main || !main->exists || main == c) return;
  const Vector2 gap = main->loc - c->loc;
  if (DebugMgr::State().noClip) {
    // Closes a share of the gap per call: at dt 0.016 that is 16 percent, so the approach slows as
    // the gap shrinks.
    c->loc += gap * (10 * dt);
    return;
  }
  // 160000 is 400 squared, which saves a square root; beyond that distance the follower jumps
  // straight to the main character.
  if (gap.LengthSquared() > 160000.0f) {
    c->loc = main->loc;
    c->traj = Vector2();
    return;
  }
  const bool mainOnLadder = IsOnLadder(main->anim.animName);
  // The ladderupon animation counts as being on the ladder for the follower alone; without it, a
  // follower playing it would be snapped to the main character again.
  const bool onLadder = IsOnLadder(c->anim.animName) || c->anim.animName == "ladderupon";
  if (mainOnLadder && !onLadder) {
    c->loc = main->loc;
    c->state = main->state;
    c->face = main->face;
    c->anim.SetAnimation(main->anim.animName);
    return;
  }
  // This holds even when the main character has left the ladder: the follower climbs toward its
  // height, and the return skips the copied attacks.
  if (onLadder) {
    keyUp = gap.Y < 0;
    keyDown = gap.Y > 0;
    return;
  }
  // Within 50 units the run flags keep what the follower's own input set.
  if (std::fabs(gap.X) > 50) {
    keyRightRun = gap.X > 0;
    keyLeftRun = gap.X < 0;
  }
  if (gap.Y < -100) {
    keyJump = true;
    keyUp = true;
  }
  keyAttack = keyAttack || main->keys.keyAttack;
  keyStrong = keyStrong || main->keys.keyStrong;
  keyRoll = keyRoll || main->keys.keyRoll;
}
