#include "shell/Loader.h"

#include <algorithm>
#include <cmath>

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
  SpriteTools::sprite->Draw(tex, centre, nullptr, Color(1.0f, 1.0f, 1.0f, alpha), rotation, origin, scale,
                            SpriteEffects_None, 0);
}

}  // namespace

void Loader::Init(GraphicsDevice* device, ContentManager* content) {
  device_ = device;
  kvoLogo_ = content->LoadTexture("gfx/kvologo");
  kvoLogoBlur_ = content->LoadTexture("gfx/kvologoblur");
  circles_ = content->LoadTexture("gfx/circles");
  jovLogo_ = content->LoadTexture("gfx/jovlogo");
}

void Loader::Reset() {
  loadScreen = LOAD_KVO;
  frame = 0;
  outFrame = 0;
  sinceDrawn_ = 1e9f;
  loaded.store(false, std::memory_order_release);
  stringsReady.store(false, std::memory_order_release);
  saveWarnStr.clear();
  device_ = nullptr;
  kvoLogo_ = kvoLogoBlur_ = circles_ = jovLogo_ = nullptr;
  // What a previous load published is gone with its content: the boot
  // screens wait for this load's text and interface sheets.
  Text::State().loaded.store(false, std::memory_order_release);
  InterfaceRender::State().loaded.store(false, std::memory_order_release);
}

void Loader::Update() {
  const float ft = FrameClock::frameTime;
  frame += ft;
  sinceDrawn_ += ft;
  // Each screen lasts 5 s; the save warning starts fading only once the
  // loader has finished.
  if (frame > 4.0f && (loadScreen < LOAD_SAVE_WARN || IsLoaded())) outFrame += ft;
  if (outFrame >= 1.0f) {
    frame = 0;
    outFrame = 0;
    ++loadScreen;
    if (loadScreen >= TOTAL_SCREENS) {
      loadScreen = TOTAL_SCREENS;
      GameState::gameState = GameState::GAME_STATE_MENU_INTRO;
    }
  }
}

void Loader::DrawSaveWarning(float a) {
  // The text (the warning, a blank line, the platform's note) is wrapped
  // once the string table is read, drawn once the font is loaded; the
  // "saving" icon spins once the interface atlas is loaded.
  if (saveWarnStr.empty() && stringsReady.load(std::memory_order_acquire))
    saveWarnStr = WordWrap::Wrap(Text::FromUtf8(LocStrings::GetLocStr(LocStrings::STR_SAVE_WARN_1) + "\r\n\r\n" +
                                                LocStrings::GetLocStr(LocStrings::STR_SAVE_WARN_PC)),
                                 50);
  const Vector2 centre(Game1::ScreenWidth() / 2.0f, Game1::ScreenHeight() / 2.0f);
  if (Text::State().loaded.load(std::memory_order_acquire) && !saveWarnStr.empty()) {
    const float top = centre.Y - (static_cast<float>(saveWarnStr.size()) * 32 + 50);
    SpriteTools::BeginAlpha();
    for (size_t i = 0; i < saveWarnStr.size(); ++i)
      Text::DrawText(saveWarnStr[i], Vector2(centre.X, top + static_cast<float>(i) * 32),
                     Color(1.0f, 1.0f, 1.0f, a), 0.65f, Text::ALIGN_CENTER);
    SpriteTools::End();
  }
  if (InterfaceRender::State().loaded.load(std::memory_order_acquire)) HUD::DrawSaving(frame, centre, a);
}

bool Loader::DrawDue() {
  // Slack for sums of 1/60 s steps in floats.
  return IsLoaded() || sinceDrawn_ + 1e-5f >= 1.0f / LOADING_DRAWS_PER_SECOND;
}

void Loader::Draw() {
  sinceDrawn_ = 0;
  if (device_) device_->Clear(Color::Black());
  const float a = std::min(frame, 1.0f) - outFrame;
  if (a < 0 || !SpriteTools::sprite) return;
  switch (loadScreen) {
    case LOAD_KVO: {
      SpriteTools::BeginAdditive();
      DrawCentred(kvoLogo_, 0.45f * a * Rand::GetRandomFloat(0.9f, 1.0f), 0, 1);
      DrawCentred(kvoLogoBlur_, a * (0.75f + 0.25f * std::sin(1.5f * frame)) * Rand::GetRandomFloat(0.9f, 1.0f),
                  0, 1);
      for (const Circle& c : kCircles)
        DrawCentred(circles_, c.alpha * a * Rand::GetRandomFloat(0.9f, 1.0f), c.speed * frame, c.scale);
      SpriteTools::End();
      break;
    }
    case LOAD_ESRB:
      SpriteTools::BeginAlpha();
      DrawCentred(jovLogo_, a, 0, 1);
      SpriteTools::End();
      break;
    case LOAD_SAVE_WARN:
      DrawSaveWarning(a);
      break;
    default:
      break;
  }
}
