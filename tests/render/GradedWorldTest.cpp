// The demo world as the game grades it, through the real backend: the
// sandbox plays the demo world, first in the yard (outdoors, no light map),
// then in the keep's hall (indoors, under the light map, lit by its wall
// torches), and a parchment panel is drawn over the hall. The pictures are
// written to the render output folder as graded_yard.png, graded_hall.png
// and parchment_panel.png for anyone to look at.
#include <memory>
#include <string>

#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "hud/InterfaceRender.h"
#include "map/GlowMgr.h"
#include "map/Layer.h"
#include "map/MapMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "tests/render/SandboxWorld.h"

namespace {

class GradedWorld : public SandboxWorld {
 protected:
  GradedWorld() : SandboxWorld("vi_graded_world") {}

  // Mean brightness (0..765) of the 15 x 15 box round a screen point.
  static int Brightness(const Image& img, Vector2 at) {
    const int x = static_cast<int>(at.X), y = static_cast<int>(at.Y);
    return SandboxWorld::Brightness(img, x - 7, y - 7, x + 8, y + 8);
  }
};

TEST_F(GradedWorld, TheYardIsGradedWithoutLightAndTheHallsTorchesLightItsDark) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Player* p = PlayerMgr::State().player[0];
  Character* hero = CharMgr::GetPlayerCharacter(p);
  ASSERT_NE(hero, nullptr);

  // The yard: outdoors, no light map.
  for (int i = 0; i < 5; ++i) game.Tick();
  game.shotPath = out_ + "/graded_yard.png";
  game.Tick();
  EXPECT_EQ(p->camMgr.curLayer, 0);
  EXPECT_EQ(MapMgr::State().glow.alpha, 0);
  ASSERT_TRUE(game.WriteShot());
  game.shotPath.clear();

  // Into the keep's hall, between its wall torches (their flames burn 200 px
  // over the floor at cell columns 34 and 52).
  constexpr float kFloor = 463 * 32;
  hero->loc = Vector2(56 * 64, kFloor - 2);
  hero->traj = Vector2(0, 0);
  for (int i = 0; i < 300 && p->camMgr.curLayer != 3; ++i) game.Tick();
  ASSERT_EQ(p->camMgr.curLayer, 3) << "the camera never entered the keep";
  // The look once the cross-fade into the keep has ended.
  p->camMgr.layerTransitionFrame = 1;
  p->camMgr.indoors = 1;
  for (int i = 0; i < 10; ++i) game.Tick();
  EXPECT_NEAR(MapMgr::State().glow.alpha, LayerTintCatalog::State().layerTintData[3].lightMap, 1e-5);
  game.shotPath = out_ + "/graded_hall.png";
  game.Tick();
  ASSERT_TRUE(game.WriteShot());
  game.shotPath.clear();

  // The wall a little right of the torch at column 52 is lit; the wall
  // halfway to the torch at column 34, above the hall's plateau and away
  // from the hero's own light, is not.
  const Image hall = Frame(game);
  const float depth = Layer::DEFAULT_DEPTH[Layer::I_MID];
  const Vector2 torch = ScrollManager::GetScreenLoc(Vector2(52 * 64 + 32, kFloor - 200), depth);
  const Vector2 other = ScrollManager::GetScreenLoc(Vector2(34 * 64 + 32, kFloor - 200), depth);
  const Vector2 nearTorch = torch + Vector2(70, 0);
  const Vector2 farFromAll = (torch + other) / 2 + Vector2(60, -100);
  for (const Vector2 at : {nearTorch, farFromAll}) {
    ASSERT_GE(at.X, 0);
    ASSERT_LT(at.X, static_cast<float>(hall.width));
    ASSERT_GE(at.Y, 0);
  }
  EXPECT_GT(Brightness(hall, nearTorch), Brightness(hall, farFromAll) + 40);

  // A parchment panel over the hall.
  ASSERT_NE(LayerTintCatalog::State().parchmentTex, nullptr);
  const Rectangle panel(hall.width / 4, hall.height / 4, hall.width / 2, hall.height / 2);
  SpriteTools::BeginAlpha();
  InterfaceRender::DrawRect(panel, 1, 2);
  SpriteTools::End();
  const Image withPanel = Frame(game);
  WritePng(out_ + "/parchment_panel.png", withPanel);
  const Color mid = withPanel.pixels[static_cast<size_t>((hall.height / 2) * hall.width + hall.width / 2)];
  EXPECT_GT(mid.R, mid.B + 30) << "the panel shows its parchment";
  EXPECT_GT(mid.R, 120);
  game.Stop();
}

}  // namespace
