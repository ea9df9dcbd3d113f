/*
 * Animates the layered title logo and shows it over the scene in two passes. Update advances the
 * clocks in the shared State, plays the sounds and eases the logo's opacity toward the value the
 * open menu calls for. Prepare turns those clocks into a list of placed sprites through Segments
 * and draws them, then the parchment, into an off-screen target. Draw puts that target on the
 * screen, so Prepare has to fill it first. Restart rewinds the intro.
 */
#include "menu/LogoRender.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "base/RenderTools.h"
#include "base/SheetHandle.h"
#include "base/SpriteTools.h"
#include "map/layertint/LayerTintCatalog.h"
#include "menu/MenuMgr.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "player/Player.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

constexpr float kPi = 3.14159265f;
// The alignment ring's radius: the small bodies sit on it.
constexpr float kAlignRadius = 162;

// A closing fade of the player's menus toward `a` or `b`.
bool FadingOutTo(const MenuMgr& m, int a, int b = -1) {
  return m.transMode == MenuMgr::TRANS_OUT && (m.transLevel == a || m.transLevel == b);
}

// Returns null for an index outside the texture list, an empty slot or a sheet that is not loaded;
// Prepare then leaves out the segments but still draws the parchment.
XTexture* LogoSheet() {
  const int idx = LogoRender::Content().logoTexIdx;
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size())) return nullptr;
  XTexture* t = Textures::State().tex[static_cast<size_t>(idx)].get();
  return t && t->IsLoaded() ? t : nullptr;
}

}  // namespace

void LogoRender::Init(ContentManager* content) {
  LogoRenderContent& loaded = Content();
  loaded.logoTexIdx = FindSheet("logosegs");
  loaded.invertEffect = content ? RenderTools::TryLoadEffect(content, "fx/invert") : nullptr;
  State().scale = ScrollManager::State().screenSize.Y / 1080;
}

// Starting drawFrame at -1 gives one dark second, since Fade returns 0 below zero. The title clock
// `frame` is not reset, so the orbits carry on from where they were.
void LogoRender::Restart() {
  LogoRenderState& s = State();
  s.drawFrame = -1;
  s.drawAlpha = 0;
  s.logoAlpha = 1;
}

// Closing fades are tested before curLev, so the logo starts to change while the old menu is still
// fading out. Without a player the logo stays fully visible.
float LogoRender::TargetAlpha(const Player* p) {
  if (!p) return 1;
  const MenuMgr& m = p->menuMgr;
  if (FadingOutTo(m, MenuMgr::LEVEL_MAIN)) return 1;
  if (FadingOutTo(m, MenuMgr::LEVEL_CREATE_CHARACTER, MenuMgr::LEVEL_CHAR_LIST_LEVEL)) return 0;
  switch (m.curLev) {
    case MenuMgr::LEVEL_PRESSSTART:
    case MenuMgr::LEVEL_MAIN:
    case MenuMgr::LEVEL_QUIT_YOU_SURE:
    case MenuMgr::LEVEL_OPTIONS:
    case MenuMgr::LEVEL_OPTIONS_VIDEO:
    case MenuMgr::LEVEL_OPTIONS_ACCEPT_VIDEO:
    case MenuMgr::LEVEL_AUDIO:
    case MenuMgr::LEVEL_LANGUAGE_OPTIONS:
    case MenuMgr::LEVEL_CHANGE_LANGUAGE:
    case MenuMgr::LEVEL_GAME_OPTIONS:
    case MenuMgr::LEVEL_CONTROLS:
    case MenuMgr::LEVEL_KEY_CONTROLS: return 1;
    default: return 0;
  }
}

void LogoRender::Update(Player* p, float frameTime) {
  LogoRenderState& s = State();
  const float ft = std::max(0.0f, frameTime);
  // After a restart drawAlpha runs one second ahead of drawFrame, because they start at 0 and -1,
  // until the cap stops them.
  s.drawAlpha = std::min(DRAW_FRAME_HOLD, s.drawAlpha + ft);
  const float drawBefore = s.drawFrame;
  s.drawFrame = std::min(DRAW_FRAME_HOLD, s.drawFrame + ft);
  // Testing the crossing of 0.2 rather than the value plays the sound once per restart, even
  // though drawFrame later rests at its cap.
  if (drawBefore < 0.2f && s.drawFrame >= 0.2f) Sound::PlaySnd("omistart");

  // The title clock: the orbit and the slow turns run on it; a bell every
  // four seconds once the logo stands, on the title screen only.
  const float before = s.frame;
  // A step from 7.9 to 8.1 changes the floor of frame / 4 from 1 to 2 and rings the bell. A long
  // frame that spans several multiples still rings once.
  s.frame += ft;
  if (GameState::Program().gameState == GameState::GAME_STATE_MENU_INTRO && s.drawFrame > 1 &&
      std::floor(s.frame / 4) != std::floor(before / 4))
    Sound::PlaySnd("omiloop");

  const float target = TargetAlpha(p);
  if (s.logoAlpha < target)
    s.logoAlpha = std::min(target, s.logoAlpha + ft);
  else if (s.logoAlpha > target)
    s.logoAlpha = std::max(target, s.logoAlpha - ft);
}

// The threshold is when a part is fully shown, and the ramp is how long it takes to get there.
// Fade(3, 1) is 0 up to 2 s, about 0.5 at 2.5 s and 1 from 3 s. The small random term makes parts
// flicker while they rise.
float LogoRender::Fade(float threshold, float ramp) {
  const float d = State().drawFrame;
  if (d < 0) return 0;
  if (d >= threshold) return 1;
  const float start = threshold - ramp;
  if (d < start) return 0;
  const float rise = ramp > 0 ? (d - start) / ramp : 1;
  return std::min(1.0f, rise + Rand::GetRandomFloat(0, 0.01f));
}

// Angle in radians still left to turn. It reaches 0 at the threshold with no speed left, so parts
// settle without a jerk: Turn(2.8) is about 0.44 at 0 s.
float LogoRender::Turn(float threshold) {
  const float d = State().drawFrame;
  if (d > threshold) return 0;
  return 1 - std::cos(0.35f * (threshold - d));
}

// Fills `out` in drawing order, later entries on top. Nothing checks the bounds, so the array must
// hold all 28 segments added here; invisible ones are included with value 0.
int LogoRender::Segments(Vector2 screen, float grow, Segment out[TOTAL_SEGMENTS]) {
  const float c = State().frame, d = State().drawFrame;
  const float unit = screen.Y / LAYOUT_HEIGHT;
  // The logo shrinks by 1% per second of the intro, to 0.98 of unit at 2 s. S also pulses by 0.5%
  // with the title clock, while S2 does not, so layers drift slightly against each other.
  const float S = unit * ((1 - d / 100) + 0.005f * std::cos(c)) + grow;
  const float S2 = unit * (1 - d / 100) + grow;
  const Vector2 C = screen / 2;
  int n = 0;
  auto add = [&](int cell, Vector2 loc, float s, float rot, float value) {
    out[n++] = Segment{cell, loc, s, rot, value};
  };
  add(IMG_O_RING_1, C, S, c / 6, Fade(1, 1));
  add(IMG_O_RING_2, C, S2, -c / 8, Fade(1.2f, 1.1f));
  add(IMG_O_RING_1, C, 0.95f * S, -c / 16, 0.5f * Fade(1.2f, 1.1f));
  const float stars = Fade(3, 2.8f);
  add(IMG_STARS, C, S2, 0, stars);
  add(IMG_STARS, C, S * (1 + d / 200), kPi, 0.35f * stars);
  const float tris = Fade(3, 2.9f);
  add(IMG_TRIS, C, S, 0, tris);
  add(IMG_TRIS, C, S, 2.62f, 0.2f * tris);
  add(IMG_ROOTS, C, S * (1 + d / 300), 0, Fade(3.25f, 3.2f));
  add(IMG_LAND, C, S, 0, Fade(2.25f, 2.1f));
  add(IMG_EARTH, C, S, 0, Fade(3.5f, 2));
  // The two bodies circling the centre and their rings.
  const float oBody1 = Fade(1.8f, 1.5f), oBody2 = Fade(1.9f, 1.5f);
  add(IMG_O_BODY_1, C, S, Turn(2.8f), 0.5f * oBody1);
  add(IMG_O_BODY_2, C, S, Turn(3.5f), 0.5f * oBody2);
  // The alignment: the small bodies circle a point on it.
  const float theta = -2.62f + Turn(2.5f);
  add(IMG_ALIGNMENT, C, S, theta, Fade(3, 1));
  // The radius is multiplied by S so that the point stays on the drawn ring while the logo shrinks
  // and pulses.
  const Vector2 P = C + Vector2(std::cos(theta), std::sin(theta)) * (kAlignRadius * S);
  static constexpr float kBodyFade[5][2] = {{2, 1.5f}, {2.2f, 1.5f}, {2.4f, 1.6f}, {2.6f, 1.5f}, {2.8f, 1.5f}};
  static constexpr float kBodyTurn[5][2] = {{3, 3}, {1.8f, 3.5f}, {1.2f, 3.7f}, {1, 4}, {1, 4.2f}};
  float body[5];
  // Stored once because Fade is random during its ramp: each body and its ring below then share
  // the same brightness.
  for (int i = 0; i < 5; ++i) body[i] = Fade(kBodyFade[i][0], kBodyFade[i][1]);
  // Adding i to the first cell relies on the five body cells having consecutive numbers.
  for (int i = 0; i < 5; ++i) add(IMG_REL_BODY_1 + i, P, S, kBodyTurn[i][0] * Turn(kBodyTurn[i][1]), 0.5f * body[i]);
  add(IMG_RING, C, 1.14f * S, -0.5f * c, 0.5f * oBody1);
  add(IMG_RING, C, 0.85f * S, 1 - 0.6f * c, 0.5f * oBody2);
  static constexpr float kRingScale[5] = {2.3f, 1.8f, 1.34f, 0.71f, 1};
  static constexpr float kRingTurn[5][2] = {{0, 0.5f}, {1, 0.6f}, {2, 0.8f}, {3, 0.7f}, {4, 0.9f}};
  for (int i = 0; i < 5; ++i)
    add(IMG_RING, P, kRingScale[i] * S, kRingTurn[i][0] - kRingTurn[i][1] * c, 0.5f * body[i]);
  // The title words last.
  add(IMG_VESK, C + Vector2(320, -64) * S, S, 0, Fade(2.1f, 1.7f));
  add(IMG_AND, C + Vector2(397, 40) * S, S, 0, Fade(2.3f, 1.7f));
  add(IMG_IVRENHOLD, C + Vector2(324, 99) * S, S, 0, Fade(2.5f, 1.7f));
  return n;
}

void LogoRender::Prepare(Player* p, GraphicsDevice* device, RenderTarget2D* target) {
  if (!device || !target || !SpriteTools::State().sprite) return;
  const Vector2 screen = ScrollManager::State().screenSize;
  State().scale = screen.Y / LAYOUT_HEIGHT;
  // While the menu closes toward character creation or the character list, the scale gets an extra
  // amount that follows the transition value.
  float grow = 0;
  if (p && FadingOutTo(p->menuMgr, MenuMgr::LEVEL_CREATE_CHARACTER, MenuMgr::LEVEL_CHAR_LIST_LEVEL))
    grow = 0.05f * p->menuMgr.transFrame;

  device->SetRenderTarget(target);
  device->Clear(Color::Black());
  if (XTexture* sheet = LogoSheet()) {
    Segment seg[TOTAL_SEGMENTS];
    const int n = Segments(screen, grow, seg);
    SpriteTools::BeginAlpha();
    for (int i = 0; i < n; ++i) {
      const Segment& s = seg[i];
      if (s.value <= 0) continue;
      sheet->Draw(s.loc, s.cell, Vector2(s.scale, s.scale), s.rotation, 1, 1, 1, std::min(1.0f, s.value));
    }
    SpriteTools::End();
  }
  if (p)
    LayerTintCatalog::DrawParchment(p->camMgr.curLayer, p->camMgr.prevLayer, p->camMgr.layerTransitionFrame);
  else
    LayerTintCatalog::DrawParchmentOnly();
  device->SetRenderTarget(nullptr);
}

// Stays 0 until drawAlpha passes 3, is 0.5 at 4 and would reach 1 at 5.
float LogoRender::InvertVal() { return std::clamp((State().drawAlpha - 3) / 2, 0.0f, 1.0f); }

float LogoRender::InvertAlpha() {
  const float d = State().drawFrame;
  float a = State().logoAlpha;
  // Dims the logo after the intro without a jump: the factor is 1 at 3 s, 0.8 at 4 s and 0.6 at 5
  // s. It multiplies the menu fade, so a hidden logo stays hidden.
  if (d > 3) a *= ((5 - d) / 2) * 0.4f + 0.6f;
  return a;
}

void LogoRender::Draw(RenderTarget2D* target) {
  if (!target || !SpriteTools::State().sprite) return;
  const float alpha = InvertAlpha();
  if (alpha <= 0) return;
  // The target is screen-sized: drawn centred it covers the screen.
  const Vector2 screen = ScrollManager::State().screenSize;
  const Vector2 at((screen.X - static_cast<float>(target->Width())) / 2,
                   (screen.Y - static_cast<float>(target->Height())) / 2);
  if (Effect* invertEffect = Content().invertEffect) {
    invertEffect->Parameters["val"].SetValue(InvertVal());
    invertEffect->Parameters["alpha"].SetValue(alpha);
    // A custom effect takes the place of the sprite batch's own shader, so it needs the
    // pixel-to-screen projection handed to it.
    invertEffect->Parameters["MatrixTransform"].SetValue(
        SpriteBatch::DefaultProjection(static_cast<int>(screen.X), static_cast<int>(screen.Y)));
    SpriteTools::BeginAlpha(invertEffect);
    SpriteTools::State().sprite->Draw(target, at, Color::White());
  } else {
    // Without the effect the white logo is added over the scene.
    SpriteTools::BeginAdditive();
    // Opacity goes into the colour channels, which scales how much light is added; the target's
    // black background adds nothing.
    SpriteTools::State().sprite->Draw(target, at, Color(alpha, alpha, alpha, 1.0f));
  }
  SpriteTools::End();
}
