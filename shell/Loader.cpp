#include "shell/Loader.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "content/LocStrings.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "shell/Game1.h"

namespace {

// The circles behind the first logo: alpha factor, rotation speed in
// radians per second, scale.
struct Circle {
  float alpha, speed, scale;
};
constexpr Circle kCircles[] = {
    {0.35f, -0.7f, 0.75f}, {0.35f, 0.6f, 1.0f}, {0.5f, -0.25f, 1.35f}, {0.2f, 0.2f, 2.0f}, {0.1f, -0.1f, 2.5f},
};

void DrawCentred(Texture2D* tex, float alpha, float rotation, float scale) {
  if (!tex || alpha <= 0) return;
  const Vector2 centre(Game1::ScreenWidth() / 2.0f, Game1::ScreenHeight() / 2.0f);
  const Vector2 origin(tex->Width() / 2.0f, tex->Height() / 2.0f);
  SpriteTools::State().sprite->Draw(tex, centre, nullptr, Color(1.0f, 1.0f, 1.0f, alpha), rotation, origin, scale,
                                    SpriteEffects_None, 0);
}

}  // namespace

void Loader::Init(GraphicsDevice* device, ContentManager* content) {
  State().device_ = device;
  LoaderContent& c = Content();
  c.kvoLogo_ = content->LoadTexture("gfx/kvologo");
  c.kvoLogoBlur_ = content->LoadTexture("gfx/kvologoblur");
  c.circles_ = content->LoadTexture("gfx/circles");
  c.jovLogo_ = content->LoadTexture("gfx/jovlogo");
}

void Loader::Reset() {
  LoaderState& s = State();
  std::destroy_at(&s);
  std::construct_at(&s);
  Content() = LoaderContent{};
  // What a previous load published is gone with its content: the boot
  // screens wait for this load's text and interface sheets.
  Text::State().loaded.store(false, std::memory_order_release);
  InterfaceRender::State().loaded.store(false, std::memory_order_release);
}

void Loader::Update() {
  LoaderState& s = State();
  const float ft = FrameClock::State().frameTime;
  s.frame += ft;
  s.sinceDrawn_ += ft;
  // Each screen lasts 5 s; the save warning starts fading only once the
  // loader has finished.
  if (s.frame > 4.0f && (s.loadScreen < LOAD_SAVE_WARN || IsLoaded())) s.outFrame += ft;
  if (s.outFrame >= 1.0f) {
    s.frame = 0;
    s.outFrame = 0;
    ++s.loadScreen;
    if (s.loadScreen >= TOTAL_SCREENS) {
      s.loadScreen = TOTAL_SCREENS;
      GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
    }
  }
}

void Loader::DrawSaveWarning(float a) {
  LoaderState& s = State();
  // The text (the warning, a blank line, the platform's note) is wrapped
  // once the string table is read, drawn once the font is loaded; the
  // "saving" icon spins once the interface atlas is loaded.
  if (s.saveWarnStr.empty() && s.stringsReady.load(std::memory_order_acquire))
    s.saveWarnStr = WordWrap::Wrap(Text::FromUtf8(LocStrings::GetLocStr(LocStrings::STR_SAVE_WARN_1) + "\r\n\r\n" +
                                                  LocStrings::GetLocStr(LocStrings::STR_SAVE_WARN_PC)),
                                   50);
  const Vector2 centre(Game1::ScreenWidth() / 2.0f, Game1::ScreenHeight() / 2.0f);
  if (Text::State().loaded.load(std::memory_order_acquire) && !s.saveWarnStr.empty()) {
    const float top = centre.Y - (static_cast<float>(s.saveWarnStr.size()) * 32 + 50);
    SpriteTools::BeginAlpha();
    for (size_t i = 0; i < s.saveWarnStr.size(); ++i)
      Text::DrawText(s.saveWarnStr[i], Vector2(centre.X, top + static_cast<float>(i) * 32), Color(1.0f, 1.0f, 1.0f, a),
                     0.65f, Text::ALIGN_CENTER);
    SpriteTools::End();
  }
  if (InterfaceRender::State().loaded.load(std::memory_order_acquire)) HUD::DrawSaving(s.frame, centre, a);
}

bool Loader::DrawDue() {
  // Slack for sums of 1/60 s steps in floats.
  return IsLoaded() || State().sinceDrawn_ + 1e-5f >= 1.0f / LOADING_DRAWS_PER_SECOND;
}

void Loader::Draw() {
  LoaderState& s = State();
  const LoaderContent& tex = Content();
  s.sinceDrawn_ = 0;
  if (s.device_) s.device_->Clear(Color::Black());
  const float a = std::min(s.frame, 1.0f) - s.outFrame;
  if (a < 0 || !SpriteTools::State().sprite) return;
  switch (s.loadScreen) {
    case LOAD_KVO: {
      SpriteTools::BeginAdditive();
      DrawCentred(tex.kvoLogo_, 0.45f * a * Rand::GetRandomFloat(0.9f, 1.0f), 0, 1);
      DrawCentred(tex.kvoLogoBlur_, a * (0.75f + 0.25f * std::sin(1.5f * s.frame)) * Rand::GetRandomFloat(0.9f, 1.0f),
                  0, 1);
      for (const Circle& c : kCircles)
        DrawCentred(tex.circles_, c.alpha * a * Rand::GetRandomFloat(0.9f, 1.0f), c.speed * s.frame, c.scale);
      SpriteTools::End();
      break;
    }
    case LOAD_ESRB:
      SpriteTools::BeginAlpha();
      DrawCentred(tex.jovLogo_, a, 0, 1);
      SpriteTools::End();
      break;
    case LOAD_SAVE_WARN:
      DrawSaveWarning(a);
      break;
    default:
      break;
  }
}
