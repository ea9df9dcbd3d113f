// Weather over the demo world, through the real backend: the sandbox plays
// the demo world in the snowy yard and on the rainy stormy shore, and each
// is shot with its weather and again with the camera's weather taken away.
// The pictures are written to the render output folder as weather_snow.png,
// weather_rain.png (and the bare *_none.png) for anyone to look at, and the
// night sky's shooting star as weather_star.png.
#include <cmath>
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

  // Pixels that differ by more than 8 in some channel: of one state drawn
  // twice only the weather differs, and the rain's streaks are faint.
  static int Differing(const Image& a, const Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
      const Color p = a.pixels[i], q = b.pixels[i];
      if (std::abs(p.R - q.R) > 8 || std::abs(p.G - q.G) > 8 || std::abs(p.B - q.B) > 8) ++n;
    }
    return n;
  }

  // Shoots one state of the view with its weather and again without it; the
  // count of pixels the weather changed.
  int ShootBoth(Sandbox& game, Player& p, const std::string& name) {
    for (int i = 0; i < 120; ++i) game.Tick();  // the weather's records fade in over 2 s
    std::shared_ptr<DotsMgr> kept = p.camMgr.dotsMgr;
    const auto [with, without] = RedrawPair(game, [&p] { p.camMgr.dotsMgr.reset(); });
    p.camMgr.dotsMgr = kept;
    Shot((name + ".png").c_str(), with);
    Shot((name + "_none.png").c_str(), without);
    return Differing(with, without);
  }
};

TEST_F(WeatherWorld, SnowFallsInTheYardAndRainOnTheStormyShore) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Player* p = PlayerMgr::State().player[0];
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

namespace {

// The night sky's shooting star: a streak held at the peak of its life on
// the starry ledge, shot with it and again with it gone; the streak lights
// the pixels along its line and nothing else of the sky. The picture is
// weather_star.png.
TEST_F(WeatherWorld, ShootingStarStreaksAcrossTheNightSky) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  // One update per tick from here on: on a busy machine the loop would
  // make up lost time with several updates before a draw, and the sky's
  // drifting layers would stand elsewhere when the star is shot.
  game.MaxElapsedTime = game.TargetElapsedTime;
  Player* p = PlayerMgr::State().player[0];
  Character* hero = CharMgr::GetPlayerCharacter(p);
  ASSERT_NE(hero, nullptr);
  hero->loc = Vector2(11904, 326 * 32 - 2);
  hero->traj = Vector2(0, 0);
  for (int i = 0; i < 300 && p->camMgr.curLayer != Map::LAYER_STARRY; ++i) game.Tick();
  ASSERT_EQ(p->camMgr.curLayer, Map::LAYER_STARRY) << "the camera never reached the night sky";
  p->camMgr.layerTransitionFrame = 1;
  // The layer turns as the hero lands; the view is still gliding over from
  // the yard. Wait until it rests on the ledge.
  bool resting = false;
  for (int i = 0; i < 900 && !resting; ++i) {
    const Vector2 was = p->camMgr.scroll;
    game.Tick();
    resting = i > 5 && Vector2::Distance(was, p->camMgr.scroll) < 0.5f;
  }
  ASSERT_TRUE(resting) << "the view never came to rest on the ledge";
  DotsMgr& dots = *p->camMgr.dotsMgr;
  // A star in the open sky, well clear of the HUD; one update takes its
  // life just past the middle, where it is brightest.
  dots.starFrame = 10;
  dots.starLife = 0.55f + 1 / 60.0f * 5;
  dots.starRotation = 0.6f;
  dots.starVec = Vector2(1000, 240);
  game.shotPath = out_ + "/weather_star.png";
  Still(game);
  EXPECT_TRUE(game.WriteShot());
  game.shotPath.clear();
  ASSERT_GT(dots.starLife, 0.4f);
  ASSERT_LT(dots.starLife, 0.6f);
  const Vector2 at = dots.starVec;
  // That state drawn again with the star and without it.
  const auto [with, without] = RedrawPair(game, [&dots] { dots.starLife = 0; });

  // Points along the streak's line, and beside it across the line.
  int lit = 0, beside = 0;
  const Vector2 along(std::cos(dots.starRotation), std::sin(dots.starRotation));
  const Vector2 across(-along.Y, along.X);
  for (int k = -12; k <= 12; ++k) {
    const Vector2 on = at + along * static_cast<float>(k);
    const Vector2 off = on + across * 12;
    const int x = static_cast<int>(on.X), y = static_cast<int>(on.Y);
    lit += Brightness(with, x - 1, y - 1, x + 2, y + 2) > Brightness(without, x - 1, y - 1, x + 2, y + 2) + 40;
    const int ox = static_cast<int>(off.X), oy = static_cast<int>(off.Y);
    beside += Changed(with, without, ox, oy, ox + 1, oy + 1);
  }
  EXPECT_GE(lit, 20) << "the streak does not show along its line";
  EXPECT_EQ(beside, 0) << "the streak is drawn wider than a streak";
  game.Stop();
}

}  // namespace
