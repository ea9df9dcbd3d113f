#include "menu/BossToast.h"

#include <algorithm>
#include <cmath>

#include "base/Loaded.h"
#include "base/Locale.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "hud/Text.h"
#include "map/layertint/LayerTintCatalog.h"
#include "menu/LogoRender.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

// The dark band under the title: its centre below the screen's centre and
// its height.
constexpr float kBandOffset = 200;
constexpr float kBandHeight = 160;
// The title: text sizes, and the main title's lift over the bracketed one.
constexpr float kTitleSize = 2;
constexpr float kLocTitleSize = 0.7f;
constexpr float kTitleLift = 32;
// Height of a line of the font at text size 2 as drawn: the large faint
// title is centred on the band, and the big text (size 1.3, drawn 20 px
// lower from the same point) ends on the same line as it.
constexpr float kTitleLineHeight = 51;
// The ornament of the logo sheet (cells 13 and 14) frames a name that
// stands this far below the cells' centre, at the scale they are drawn.
constexpr float kOrnamentNameDrop = 120;

XTexture* Sheet(int idx) {
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size())) return nullptr;
  XTexture* t = Textures::State().tex[static_cast<size_t>(idx)].get();
  return t && t->IsLoaded() ? t : nullptr;
}

void SetParam(Effect* e, const char* name, float v) { e->Parameters[name].SetValue(v); }

// The snapshot centred on the screen at `scale` and `rotation`.
void DrawSnapshot(RenderTarget2D* snap, Vector2 screen, float scale, float rotation, Color color) {
  const Vector2 half(static_cast<float>(snap->Width()) / 2, static_cast<float>(snap->Height()) / 2);
  SpriteTools::State().sprite->Draw(snap, screen / 2, nullptr, color, rotation, half, scale, SpriteEffects_None, 0);
}

// The boss's title (and, in another language than the first, its
// bracketed translation on a grey plate) at `at`, white at `alpha`: the main
// title large and faint (`echo`), then as big text from the same point.
void DrawTitle(Vector2 at, float alpha, bool echo) {
  static TextBuilder main, local;
  Text::FromUtf8(BossCard::State().title, main);
  Vector2 mainAt = at - Vector2(0, kTitleLineHeight / 2);
  if (Locale::State().language != 0) {
    Text::FromUtf8(BossCard::State().locTitle, local);
    const float w = Text::GetStringSpace(local, kLocTitleSize, nullptr, 0) + 24;
    if (Loaded::State().nullTex)
      SpriteTools::State().sprite->Draw(
          Loaded::State().nullTex,
          Rectangle(static_cast<int>(at.X - w / 2), static_cast<int>(at.Y + 4), static_cast<int>(w), 30),
          Color(0.3f, 0.3f, 0.3f, 0.5f * alpha));
    Text::DrawText(local, at, Color(1.0f, 1.0f, 1.0f, alpha), kLocTitleSize, Text::ALIGN_CENTER);
    mainAt.Y -= kTitleLift;
  }
  if (echo)
    Text::DrawText(main, mainAt, Color(1.0f, 1.0f, 1.0f, alpha * Rand::GetRandomFloat(0.3f, 0.4f)), kTitleSize,
                   Text::ALIGN_CENTER);
  Text::DrawBigText(main, mainAt, Color(1.0f, 1.0f, 1.0f, alpha), Text::ALIGN_CENTER);
}

}  // namespace

void BossToast::SetParchmentLook(Effect* e) {
  if (!e) return;
  static constexpr struct {
    const char* name;
    float value;
  } kLook[] = {{"tR", 1},        {"tG", 0.95f},   {"tB", 0.9f},     {"bR", 0.8f},     {"bG", 0.75f},
               {"bB", 0.7f},     {"brite", 1.4f}, {"burnR", -1.4f}, {"burnG", -1.2f}, {"burnB", -1},
               {"gamma", -0.1f}, {"k", 0},        {"kcube", 0}};
  for (const auto& p : kLook) SetParam(e, p.name, p.value);
  e->Parameters["ParchTexture"].SetValue(LayerTintCatalog::State().parchmentTex);
  SetParam(e, "parch", LayerTintCatalog::State().parchmentTex ? 1.0f : 0.0f);
}

float BossToast::Glow(float f) {
  float g = std::max(0.3f, 2 * (f - 3.5f));
  if (f < 1.5f) g += 2 * (1.5f - f);
  return g;
}

Vector2 BossToast::WispLoc(int i, int q, Vector2 screen, float f) {
  const Vector2 w = State().wisp[static_cast<size_t>(i) % TOTAL_WISPS] * ((18 - f) / 12);
  return screen / 2 + Vector2((q & 1) ? -w.X : w.X, (q & 2) ? -w.Y : w.Y);
}

float BossToast::WispAlpha(int i, Vector2 screen, float f) {
  const Vector2 d = WispLoc(i, 0, screen, f) - screen / 2;
  return std::sqrt(d.X * d.X + d.Y * d.Y) / 2000 - 0.1f;
}

void BossToast::Draw(Effect* sceneEffect) {
  RenderTarget2D* snap = Content().toastTarg;
  SpriteBatch* sprite = SpriteTools::State().sprite;
  const BossCardState& card = State();
  if (!card.active || card.needsTarg || !snap || !sprite) return;
  const float f = card.frame;
  const Vector2 screen = ScrollManager::State().screenSize;
  const Vector2 centre = screen / 2;

  // The snapshot fades out as the camera returns.
  if (f > 0.5f && f < 1) {
    SpriteTools::BeginAdditive();
    DrawSnapshot(snap, screen, 1.1f + 0.03f * (5 - f), (4 - f) * 0.01f, Color(Color::White(), 2 * (f - 0.5f)));
    SpriteTools::End();
    return;
  }
  if (f < 1 || f > 4) return;

  // The snapshot burnt to parchment, turning and growing slowly, shaking
  // as the card ends.
  float scale = 1.1f + 0.03f * (5 - f);
  if (f < 1.5f) scale += Rand::GetRandomFloat(-1, 1) * 0.1f * (1.5f - f);
  const float rotation = (4 - f) * 0.01f;
  SetParchmentLook(sceneEffect);
  SpriteTools::BeginAlpha(sceneEffect);
  DrawSnapshot(snap, screen, scale, rotation, Color::White());
  SpriteTools::End();
  if (sceneEffect) SetParam(sceneEffect, "parch", 0);

  // The dark band under the title.
  const Vector2 titleAt = centre + Vector2(0, kBandOffset);
  if (Loaded::State().nullTex) {
    SpriteTools::BeginSubtractive();
    sprite->Draw(Loaded::State().nullTex,
                 Rectangle(0, static_cast<int>(titleAt.Y - kBandHeight / 2), static_cast<int>(screen.X),
                           static_cast<int>(kBandHeight)),
                 Color(0.5f, 0.5f, 0.5f, 1.0f));
    SpriteTools::End();
  }
  const float g = Glow(f) + Rand::GetRandomFloat(0, 0.05f);
  LayerTintCatalog::DrawParchmentOnly();

  XTexture* logo = Sheet(LogoRender::Content().logoTexIdx);
  const float s = screen.Y / LogoRender::LAYOUT_HEIGHT;
  // The ornament and its plate hang below the centre, framing the title.
  const Vector2 landAt = titleAt - Vector2(0, kOrnamentNameDrop * s);
  if (logo) {
    SpriteTools::BeginSubtractive();
    logo->Draw(landAt, LogoRender::IMG_ROOTS, Vector2(s, s), 0, 1, 1, 1, std::min(1.0f, 0.4f * g));
    logo->Draw(landAt, LogoRender::IMG_LAND, Vector2(s, s), 0, 1, 1, 1, std::min(1.0f, 0.4f * g));
    SpriteTools::End();
  }

  // The wisps, mirrored into the four quadrants.
  if (XTexture* sprites = Sheet(ParticleManager::Content().spritesTexIdx)) {
    SpriteTools::BeginAdditive();
    for (int i = 0; i < TOTAL_WISPS; ++i) {
      const float a = WispAlpha(i, screen, f);
      if (a <= 0) continue;
      const float turn = (i % 2 ? f : -f);
      for (int q = 0; q < 4; ++q)
        sprites->Draw(WispLoc(i, q, screen, f), FIRST_WISP_CELL + i % 9, Vector2(WISP_SCALE, WISP_SCALE), turn, 1, 0.9f,
                      0.8f, std::min(1.0f, a));
    }
    SpriteTools::End();
  }

  SpriteTools::BeginAlpha();
  DrawTitle(titleAt, 1, true);
  SpriteTools::End();

  // Additively: the snapshot's glow, the logo's rings turning at the
  // centre, the land under them, and the title again.
  SpriteTools::BeginAdditive();
  DrawSnapshot(snap, screen, scale, rotation, Color(Color::White(), std::min(1.0f, g)));
  if (logo) {
    const float c = 4 - f;
    logo->Draw(centre, LogoRender::IMG_RING, Vector2(s, s), -0.5f * c, 1, 1, 1, std::min(1.0f, 0.5f * g));
    logo->Draw(centre, LogoRender::IMG_O_RING_1, Vector2(s, s), c / 6, 1, 1, 1, std::min(1.0f, 0.5f * g));
    logo->Draw(centre, LogoRender::IMG_O_RING_2, Vector2(s, s), -c / 8, 1, 1, 1, std::min(1.0f, 0.5f * g));
    logo->Draw(centre, LogoRender::IMG_TRIS, Vector2(s, s), c / 10, 1, 1, 1, std::min(1.0f, 0.5f * g));
    logo->Draw(landAt, LogoRender::IMG_LAND, Vector2(s, s), 0, 1, 1, 1, std::min(1.0f, 2 * g));
  }
  // The title brightened (its faint copy once is enough: added again it
  // would stand beside the title as a second one).
  DrawTitle(titleAt, 1, false);
  SpriteTools::End();
}
