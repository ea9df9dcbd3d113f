// The title logo drawn over the title scene through the real backend and
// the demo content: the game is loaded by the sandbox, then the menu scene
// is drawn with the logo at several clocks (and once without it). The
// pictures are written to the render output folder as logo_title_*.png for
// anyone to look at.
#include <cmath>
#include <cstdio>
#include <string>

#include "base/GameState.h"
#include "menu/LogoRender.h"
#include "platform/graphics/GraphicsDevice.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "render/GameRender.h"
#include "services/ScrollManager.h"
#include "shell/Program.h"
#include "tests/render/SandboxWorld.h"

namespace {

class LogoScene : public SandboxWorld {
 protected:
  LogoScene() : SandboxWorld("vi_logo_scene") {}
  OwnProgram program_;
};

TEST_F(LogoScene, TheLogoAssemblesOverTheTitleSceneWhiteThenInverted) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  ASSERT_GE(LogoRender::Content().logoTexIdx, 0) << "the logo sheet is in the sheet list";
  ASSERT_NE(LogoRender::Content().invertEffect, nullptr);

  Player* p = PlayerMgr::State().player[0];
  p->menuMgr.curLev = MenuMgr::LEVEL_PRESSSTART;
  p->menuMgr.transMode = MenuMgr::TRANS_NONE;
  GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
  LogoRender::State().logoAlpha = 1;

  // The title scene at logo clock d (the title began a second earlier).
  auto draw = [&](float d, bool logo) {
    LogoRender::State().drawFrame = d;
    LogoRender::State().drawAlpha = std::min(5.0f, d + 1);
    LogoRender::State().frame = d + 1;
    // The scene's flicker from one seed at every draw.
    Rand::Seed(kPictureSeed);
    GameRender::DrawMenu(p, logo);
    return Frame(game);
  };
  // The box of the word "Vesk" (left end of its middle line at
  // C + (320, -64) S; 276 x 84 layout pixels).
  auto veskBox = [&](const Image& img, float d) {
    const float S = static_cast<float>(img.height) / LogoRender::LAYOUT_HEIGHT * (1 - d / 100);
    const float cx = img.width / 2.0f, cy = img.height / 2.0f;
    return Brightness(img, static_cast<int>(cx + 330 * S), static_cast<int>(cy - 100 * S),
                      static_cast<int>(cx + 590 * S), static_cast<int>(cy - 28 * S));
  };

  int withLogo[4] = {}, without[4] = {};
  const float clocks[4] = {0.5f, 1.5f, 3, 5};
  for (int k = 0; k < 4; ++k) {
    const float d = clocks[k];
    const Image plain = draw(d, false);
    const Image shown = draw(d, true);
    char name[64];
    std::snprintf(name, sizeof name, "/logo_title_%.1fs.png", static_cast<double>(d));
    WritePng(out_ + name, shown);
    withLogo[k] = veskBox(shown, d);
    without[k] = veskBox(plain, d);
  }
  // At 0.5 s the words have barely begun; at 1.5 s they show in white; by
  // 5 s the logo has turned to its dark look.
  EXPECT_LT(std::abs(withLogo[0] - without[0]), 30);
  EXPECT_GT(withLogo[1], without[1] + 60);
  EXPECT_LT(withLogo[3], without[3] - 20);
  // Off the title levels the logo fades away.
  p->menuMgr.curLev = MenuMgr::LEVEL_CREATE_CHARACTER;
  LogoRender::State().logoAlpha = 0;
  const Image hidden = draw(5, true);
  // (The scene's own weather and grass move a little between draws.)
  EXPECT_NEAR(veskBox(hidden, 5), without[3], 8);
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  game.Stop();
}

}  // namespace
