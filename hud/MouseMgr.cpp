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

bool Pressed(ButtonState now, ButtonState before) {
  return now == ButtonState::Pressed && before == ButtonState::Released;
}

bool ServesMainPlayer(int player) { return MouseMgr::isActive && player == GameState::mainPlayerIdx; }

}  // namespace

void MouseMgr::Reset() {
  mLoc = {};
  preState = {};
  isClick = isRightClick = drawSeen = false;
  clickLoc = {};
  isScrollUp = isScrollDown = 0;
  activeFrame = 0;
  isActive = false;
}

void MouseMgr::Update() {
  const float dt = FrameClock::realTime;
  isScrollUp = std::max(0.0f, isScrollUp - dt);
  isScrollDown = std::max(0.0f, isScrollDown - dt);
  activeFrame = std::max(0.0f, activeFrame - dt);

  InputProfile& profile = InputMgr::inputProfile[0];
  const MouseState state = Mouse::GetState();
  const Vector2 pointer(static_cast<float>(state.X), static_cast<float>(state.Y));
  if (state.X != preState.X || state.Y != preState.Y) {
    profile.mouseEnable = true;
    activeFrame = ACTIVE_TIME;
  }

  // An edge no draw has seen yet stays, and so does the place it was made.
  if (drawSeen) isClick = isRightClick = false;
  drawSeen = false;
  if (GameState::activeFocus) {
    const bool left = Pressed(state.LeftButton, preState.LeftButton);
    const bool right = Pressed(state.RightButton, preState.RightButton);
    if ((left || right) && !isClick && !isRightClick) clickLoc = pointer;
    isClick = isClick || left;
    isRightClick = isRightClick || right;
    if (state.ScrollWheelValue > preState.ScrollWheelValue) isScrollDown = SCROLL_TIME;
    if (state.ScrollWheelValue < preState.ScrollWheelValue) isScrollUp = SCROLL_TIME;
  }
  mLoc = isClick || isRightClick ? clickLoc : pointer;

  // A pad in use (even a stick resting slightly off centre) takes over.
  bool anyPad = false;
  for (int i = 0; i < GamePad::MaxPads; ++i) {
    const GamePadState pad = GamePad::GetState(i, GamePadDeadZone::None);
    if (!pad.IsConnected) continue;
    anyPad = true;
    const GamePadThumbSticks& s = pad.ThumbSticks;
    const GamePadButtons& b = pad.Buttons;
    const bool stick = s.Left.X != 0 || s.Left.Y != 0 || s.Right.X != 0 || s.Right.Y != 0;
    const bool button = b.Start == ButtonState::Pressed || b.Back == ButtonState::Pressed ||
                        b.A == ButtonState::Pressed || b.B == ButtonState::Pressed || b.X == ButtonState::Pressed ||
                        b.Y == ButtonState::Pressed;
    if (stick || button) activeFrame = 0;
  }

  // A held key keeps keyboard-and-mouse play active, but the pointer stops
  // selecting until it moves again.
  if (Keyboard::GetState().down.any()) {
    profile.mouseEnable = false;
    activeFrame = ACTIVE_TIME;
  }

  if (GameState::gameState == GameState::GAME_STATE_MENU ||
      GameState::gameState == GameState::GAME_STATE_MENU_INTRO)
    // With no pad connected the keyboard is the input in use, whether or
    // not it has been touched yet: the prompts show its keys.
    profile.keyMouseEnable = isActive || !anyPad;

  preState = state;
  isActive = activeFrame > 0;
}

void MouseMgr::Draw() {
  if (!isActive || !InterfaceRender::State().interfaceTex || !SpriteTools::sprite) return;
  const float alpha = std::min(activeFrame, 1.0f);
  const Rectangle& cell = InterfaceRender::CURSOR_CELL;
  float rotation = MathHelper::PiOver4;
  Vector2 origin(0, 32);
  if (GameState::gameState == GameState::GAME_STATE_PLAYING && GameState::mainPlayerIdx >= 0) {
    if (const Player* p = PlayerMgr::GetMainPlayer()) {
      if (ConfigMgr::mouseControl != ConfigMgr::MOUSE_CONTROL_ON && !p->playerInv.active && !p->dialog.active)
        return;
      const Character* c = CharMgr::GetPlayerCharacter(p);
      if (c && c->exists && c->aiming) {
        const Vector2 d = mLoc - c->draw.drawCenter;
        rotation = std::atan2(d.Y, d.X);
        origin = Vector2(cell.Width / 2.0f, cell.Height / 2.0f);
      }
    }
  }
  SpriteTools::BeginAlpha();
  SpriteTools::sprite->Draw(InterfaceRender::State().interfaceTex, mLoc, &cell, Color(1.0f, 1.0f, 1.0f, alpha),
                            rotation, origin, 1.0f, SpriteEffects_None, 0);
  SpriteTools::End();
}

bool MouseMgr::IsClick(int player) { return ServesMainPlayer(player) && isClick; }

bool MouseMgr::IsRightClick(int player) { return ServesMainPlayer(player) && isRightClick; }

bool MouseMgr::IsMouseInRect(int player, const Rectangle& rect) {
  if (!ServesMainPlayer(player)) return false;
  return mLoc.X > rect.X && mLoc.X < rect.Right() && mLoc.Y > rect.Y && mLoc.Y < rect.Bottom();
}
