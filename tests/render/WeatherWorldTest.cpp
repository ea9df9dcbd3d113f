// Weather over the demo world, through the real backend: the sandbox plays
// the demo world in the snowy yard and on the rainy stormy shore, and each
// is shot with its weather and again with the camera's weather taken away.
// The pictures are written to the render output folder as weather_snow.png,
// weather_rain.png (and the bare *_none.png) for anyone to look at.
#include <memory>
#include <string>

#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/Map.h"
#include "particles/DotsMgr.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "tests/render/SandboxWorld.h"

namespace {

class WeatherWorld : public SandboxWorld {
 protected:
  WeatherWorld() : SandboxWorld("vi_weather_world") {}

  // Pixels that differ by more than 24 in some channel.
  static int Differing(const Image& a, const Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
      const Color p = a.pixels[i], q = b.pixels[i];
      if (std::abs(p.R - q.R) > 24 || std::abs(p.G - q.G) > 24 || std::abs(p.B - q.B) > 24) ++n;
    }
    return n;
  }

  // Shoots the view with its weather and without; the count of pixels the
  // weather changed.
  int ShootBoth(Sandbox& game, Player& p, const std::string& name) {
    for (int i = 0; i < 120; ++i) game.Tick();  // the weather's records fade in over 2 s
    game.shotPath = out_ + "/" + name + ".png";
    game.Tick();
    EXPECT_TRUE(game.WriteShot());
    const Image with = Frame(game);
    std::shared_ptr<DotsMgr> kept = p.camMgr.dotsMgr;
    p.camMgr.dotsMgr.reset();
    game.shotPath = out_ + "/" + name + "_none.png";
    game.Tick();
    EXPECT_TRUE(game.WriteShot());
    const Image without = Frame(game);
    game.shotPath.clear();
    p.camMgr.dotsMgr = kept;
    return Differing(with, without);
  }
};

TEST_F(WeatherWorld, SnowFallsInTheYardAndRainOnTheStormyShore) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Player* p = PlayerMgr::player[0];
  Character* hero = CharMgr::GetPlayerCharacter(p);
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(p->camMgr.dotsMgr, nullptr);

  // The yard (the outdoor area): snow.
  for (int i = 0; i < 5; ++i) game.Tick();
  EXPECT_EQ(p->camMgr.curLayer, Map::LAYER_OUTSIDE);
  EXPECT_GT(p->camMgr.dotsMgr->snowAlpha, 0.5f);
  EXPECT_GT(ShootBoth(game, *p, "weather_snow"), 300);

  // The stormy shore at the east end: rain.
  constexpr float kFloor = 463 * 32;
  hero->loc = Vector2(230 * 64, kFloor - 2);
  hero->traj = Vector2(0, 0);
  for (int i = 0; i < 300 && p->camMgr.curLayer != Map::LAYER_STORMY; ++i) game.Tick();
  ASSERT_EQ(p->camMgr.curLayer, Map::LAYER_STORMY) << "the camera never reached the shore";
  p->camMgr.layerTransitionFrame = 1;
  for (int i = 0; i < 5; ++i) game.Tick();
  EXPECT_GT(p->camMgr.dotsMgr->rainAlpha, 0.5f);
  EXPECT_EQ(p->camMgr.dotsMgr->snowAlpha, 0);
  EXPECT_GT(ShootBoth(game, *p, "weather_rain"), 300);
  game.Stop();
}

}  // namespace
