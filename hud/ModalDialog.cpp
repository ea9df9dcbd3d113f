/*
 * Takes one message box from fade-in through a wait for accept to fade-out, and draws it in a
 * rectangle sized by its line count. Update moves the phase on with real time, and Draw reads the
 * two fade values to set the opacity of everything in the box. Input crosses between them the
 * other way: a click seen while drawing queues an accept on the pointing player, and Update polls
 * PlayerMgr for the accept that closes the box.
 */
#include "hud/ModalDialog.h"

#include <algorithm>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/WordWrap.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

// The wrapped lines for srcInfos are copied from the member infos, which works because infos is
// declared, and so initialised, before it.
ModalDialog::ModalDialog(int owner, const TextBuilder& title, const TextBuilder& text)
    : owner(owner), title(title), infos(WordWrap::Wrap(text, WRAP_WIDTH)), srcTitle(title), srcInfos(infos) {}

void ModalDialog::Update(float realTime) {
  if (!active) return;
  // Accept is polled only from the update after alpha reaches 1, about 0.1 s in, so a press is not
  // looked at during the fade-in.
  if (alpha < 1) {
    alpha = std::min(1.0f, alpha + FADE_SPEED * realTime);
  } else if (outAlpha == -1) {
    if (PlayerMgr::GetAccept(owner) >= 0) {
      Sound::PlayAccept();
      outAlpha = 0;
    }
  } else {
    outAlpha += FADE_SPEED * realTime;
    if (outAlpha > 1) active = false;
  }
}

Rectangle ModalDialog::GetRect(float screenWidth, float screenHeight, float scale) const {
  const float w = 350 * scale;
  // Three lines give 124 + 72 = 196 units of height at scale 1.
  const float h = (124 + 24 * static_cast<float>(infos.size())) * scale;
  float x = (screenWidth - w) / 2;
  const float y = (screenHeight - h) / 2;
  if (owner >= 0 && PlayerMgr::HasCoopPlayer())
    x += owner == GameState::Program().mainPlayerIdx ? -screenWidth / 4 : screenWidth / 4;
  return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

int ModalDialog::GetPointingPlayer() const { return owner >= 0 ? owner : GameState::Program().mainPlayerIdx; }

void ModalDialog::Draw() {
  if (!active || !SpriteTools::State().sprite) return;
  constexpr float scale = 1;
  const Rectangle r =
      GetRect(ScrollManager::State().totalScreenSize.X, ScrollManager::State().totalScreenSize.Y, scale);
  const int pointing = GetPointingPlayer();
  if (MouseMgr::IsClick(pointing) && MouseMgr::IsMouseInRect(pointing, r) && pointing >= 0 &&
      pointing < PlayerMgr::MAX_PLAYERS && PlayerMgr::State().player[pointing])
    PlayerMgr::State().player[pointing]->keyQueueAccept = true;

  // The box fades in with alpha and out with the fade-out clock.
  const float a = alpha * (outAlpha > 0 ? std::max(0.0f, 1 - outAlpha) : 1.0f);
  const Player* p = pointing >= 0 && pointing < PlayerMgr::MAX_PLAYERS ? PlayerMgr::State().player[pointing] : nullptr;
  const float cx = r.X + r.Width / 2.0f;
  SpriteTools::BeginAlpha();
  InterfaceRender::DrawRect(r, a, 4);
  Text::DrawText(title, Vector2(cx, r.Y + 30 * scale), Color(1.0f, 1.0f, 1.0f, a), 0.55f * scale, Text::ALIGN_CENTER);
  for (size_t i = 0; i < infos.size(); ++i)
    Text::DrawText(infos[i], Vector2(cx, r.Y + 70 * scale + 24 * static_cast<float>(i) * scale),
                   Color(1.0f, 0.8f, 0.8f, a), 0.55f * scale, Text::ALIGN_CENTER);
  // The menus' accept hint (a blank, the A glyph, a blank).
  TextBuilder hint = InterfaceRender::CHAR_A;
  // The hint is built again for each draw because drawing replaces its tokens in place.
  Text::DrawText(hint, Vector2(cx, r.Bottom() - 32 * scale), Color(1.0f, 1.0f, 1.0f, a), 0.55f * scale,
                 Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU_NOSHOW);
  SpriteTools::End();
}
