/*
 * Turns raw mouse, pad and keyboard state into click edges, wheel timers and a decision whether
 * the mouse is the input in use, then draws the cursor from them. Update compares the current
 * mouse with the one kept from the update before, and the queries read the stored result.
 * FrameDrawn closes the loop: it must follow the drawing that tests clicks, since the next Update
 * drops the edges once it is set.
 */
#include "hud/MouseMgr.h"

#include <algorithm>
#include <cmath>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "hud/InterfaceRender.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/math/MathHelper.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"

namespace {

// True only for the update in which the button goes down; a held button gives no further edges.
bool Pressed(ButtonState now, ButtonState before) {
  return now == ButtonState::Pressed && before == ButtonState::Released;
}

bool ServesMainPlayer(int player) { return MouseMgr::State().isActive && player == GameState::Program().mainPlayerIdx; }

}  // namespace

void MouseMgr::Update() {
  MouseMgrState& m = State();
  const float dt = FrameClock::State().realTime;
  m.isScrollUp = std::max(0.0f, m.isScrollUp - dt);
  m.isScrollDown = std::max(0.0f, m.isScrollDown - dt);
  m.activeFrame = std::max(0.0f, m.activeFrame - dt);

  InputProfile& profile = InputMgr::State().inputProfile[0];
  const MouseState state = Mouse::GetState();
  const Vector2 pointer(static_cast<float>(state.X), static_cast<float>(state.Y));
  if (state.X != m.preState.X || state.Y != m.preState.Y) {
    profile.mouseEnable = true;
    m.activeFrame = ACTIVE_TIME;
  }

  // An edge no draw has seen yet stays, and so does the place it was made.
  if (m.drawSeen) m.isClick = m.isRightClick = false;
  // Reset after it was read, so a second update before the next draw finds it false and keeps the
  // waiting edge.
  m.drawSeen = false;
  // Without focus no edges or notches are taken, yet preState is still stored below, so a button
  // already held when focus returns does not count as a new press.
  if (GameState::Program().activeFocus) {
    const bool left = Pressed(state.LeftButton, m.preState.LeftButton);
    const bool right = Pressed(state.RightButton, m.preState.RightButton);
    // The first press waiting for a draw fixes the place; a later one before that draw adds its
    // flag but leaves clickLoc alone.
    if ((left || right) && !m.isClick && !m.isRightClick) m.clickLoc = pointer;
    m.isClick = m.isClick || left;
    m.isRightClick = m.isRightClick || right;
    if (state.ScrollWheelValue > m.preState.ScrollWheelValue) m.isScrollDown = SCROLL_TIME;
    if (state.ScrollWheelValue < m.preState.ScrollWheelValue) m.isScrollUp = SCROLL_TIME;
  }
  m.mLoc = m.isClick || m.isRightClick ? m.clickLoc : pointer;

  // A pad in use (even a stick resting slightly off centre) takes over.
  bool anyPad = false;
  for (int i = 0; i < GamePad::MaxPads; ++i) {
    // No dead zone is applied, so any non-zero stick value counts as use.
    const GamePadState pad = GamePad::GetState(i, GamePadDeadZone::None);
    if (!pad.IsConnected) continue;
    anyPad = true;
    const GamePadThumbSticks& s = pad.ThumbSticks;
    const GamePadButtons& b = pad.Buttons;
    const bool stick = s.Left.X != 0 || s.Left.Y != 0 || s.Right.X != 0 || s.Right.Y != 0;
    const bool button = b.Start == ButtonState::Pressed || b.Back == ButtonState::Pressed ||
                        b.A == ButtonState::Pressed || b.B == ButtonState::Pressed || b.X == ButtonState::Pressed ||
                        b.Y == ButtonState::Pressed;
    // This comes after the pointer test and so overrides movement in the same update, while a held
    // key below overrides the pad in turn.
    if (stick || button) m.activeFrame = 0;
  }

  // A held key keeps keyboard-and-mouse play active, but the pointer stops
  // selecting until it moves again.
  if (Keyboard::GetState().down.any()) {
    profile.mouseEnable = false;
    m.activeFrame = ACTIVE_TIME;
  }

  if (GameState::Program().gameState == GameState::GAME_STATE_MENU ||
      GameState::Program().gameState == GameState::GAME_STATE_MENU_INTRO)
    // With no pad connected the keyboard is the input in use, whether or
    // not it has been touched yet: the prompts show its keys.
    profile.keyMouseEnable = m.isActive || !anyPad;

  // Stored last, because the movement, edge and wheel tests above all need the previous state.
  m.preState = state;
  m.isActive = m.activeFrame > 0;
}

void MouseMgr::Draw() {
  MouseMgrState& m = State();
  if (!m.isActive || !InterfaceRender::State().interfaceTex || !SpriteTools::State().sprite) return;
  const float alpha = std::min(m.activeFrame, 1.0f);
  const Rectangle& cell = InterfaceRender::CURSOR_CELL;
  float rotation = MathHelper::PiOver4;
  // The origin is in the cell's own pixels: that point lands on mLoc and is the pivot of the
  // rotation.
  Vector2 origin(0, 32);
  if (GameState::Program().gameState == GameState::GAME_STATE_PLAYING && GameState::Program().mainPlayerIdx >= 0) {
    if (const Player* p = PlayerMgr::GetMainPlayer()) {
      // During play without mouse control the cursor shows only over an open inventory or dialog.
      if (ConfigMgr::State().mouseControl != ConfigMgr::MOUSE_CONTROL_ON && !p->playerInv.active && !p->dialog.active)
        return;
      const Character* c = CharMgr::GetPlayerCharacter(p);
      // While aiming, the cell is centred on the pointer and turned away from the character: a
      // pointer straight below gives d = (0, 50) and an angle of a quarter turn.
      if (c && c->exists && c->aiming) {
        const Vector2 d = m.mLoc - c->draw.drawCenter;
        rotation = std::atan2(d.Y, d.X);
        origin = Vector2(cell.Width / 2.0f, cell.Height / 2.0f);
      }
    }
  }
  SpriteTools::BeginAlpha();
  SpriteTools::State().sprite->Draw(InterfaceRender::State().interfaceTex, m.mLoc, &cell,
                                    Color(1.0f, 1.0f, 1.0f, alpha), rotation, origin, 1.0f, SpriteEffects_None, 0);
  SpriteTools::End();
}

void MouseMgr::FrameDrawn() { State().drawSeen = true; }

bool MouseMgr::IsClick(int player) { return ServesMainPlayer(player) && State().isClick; }

bool MouseMgr::IsRightClick(int player) { return ServesMainPlayer(player) && State().isRightClick; }

bool MouseMgr::IsMouseInRect(int player, const Rectangle& rect) {
  MouseMgrState& m = State();
  if (!ServesMainPlayer(player)) return false;
  return m.mLoc.X > rect.X && m.mLoc.X < rect.Right() && m.mLoc.Y > rect.Y && m.mLoc.Y < rect.Bottom();
}
