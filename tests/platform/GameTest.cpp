#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/game/Game.h"
#include "platform/graphics/GraphicsDevice.h"
#include "tests/platform/HeadlessFixture.h"

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

class TestGame : public Game {
 public:
  std::function<void(TestGame&)> onUpdate;
  std::vector<double> elapsed;
  std::vector<bool> slow;
  std::vector<int64_t> updatesAtDraw;
  int initialized = 0, loaded = 0, exiting = 0, unloaded = 0;

 protected:
  void Initialize() override { ++initialized; }
  void LoadContent() override { ++loaded; }
  void UnloadContent() override { ++unloaded; }
  void OnExiting() override { ++exiting; }
  void Update(const GameTime& t) override {
    elapsed.push_back(t.ElapsedGameTime);
    slow.push_back(t.IsRunningSlowly);
    if (onUpdate) onUpdate(*this);
  }
  void Draw(const GameTime&) override { updatesAtDraw.push_back(UpdateCount()); }
};

using GameLoopTest = HeadlessTest;

TEST_F(GameLoopTest, FixedStepRunsExactlyTheAskedUpdates) {
  TestGame game;
  game.maxUpdates = 120;
  game.Run();
  EXPECT_EQ(game.UpdateCount(), 120);
  ASSERT_EQ(game.elapsed.size(), 120u);
  for (double e : game.elapsed) EXPECT_DOUBLE_EQ(e, 1.0 / 60.0);
  EXPECT_GE(game.DrawCount(), 119);
  EXPECT_LE(game.DrawCount(), 120);
  EXPECT_EQ(game.GetGraphicsDevice()->stats.presents, game.DrawCount());
  // Two seconds of virtual time, slept in whole steps (never spun).
  EXPECT_NEAR(double(PlatformLayer::Clock().NowTicks()), 2.0 * kTicksPerSecond, 1.0 * 120);
  EXPECT_EQ(game.initialized, 1);
  EXPECT_EQ(game.loaded, 1);
  EXPECT_EQ(game.exiting, 1);
  EXPECT_EQ(game.unloaded, 1);
}

TEST_F(GameLoopTest, CatchUpIsCappedAtHalfASecond) {
  TestGame game;
  game.onUpdate = [](TestGame& g) {
    if (g.UpdateCount() == 9) PlatformLayer::Clock().SleepTicks(2 * kTicksPerSecond);  // the 10th update takes 2 s
  };
  game.maxUpdates = 60;
  game.Run();
  // Updates made per draw: one each, then 30 after the slow frame (500 ms
  // of the 2 s), then one each again.
  std::vector<int64_t> perDraw;
  int64_t last = 0;
  for (int64_t n : game.updatesAtDraw) {
    perDraw.push_back(n - last);
    last = n;
  }
  ASSERT_GE(perDraw.size(), 12u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(perDraw[i], 1) << "draw " << i;
  EXPECT_EQ(perDraw[10], 30);
  for (size_t i = 11; i < perDraw.size(); ++i) EXPECT_EQ(perDraw[i], 1) << "draw " << i;
  EXPECT_TRUE(game.slow[10]);
  EXPECT_FALSE(game.slow[5]);
  EXPECT_FALSE(game.slow[45]);
}

TEST_F(GameLoopTest, ShortTicksSleepInsteadOfUpdatingTwice) {
  TestGame game;
  game.Start();
  const int64_t step = (kTicksPerSecond + 30) / 60;  // 166667, a step rounded up to whole ticks
  game.Tick();
  EXPECT_EQ(game.UpdateCount(), 1);
  const int64_t afterFirst = PlatformLayer::Clock().NowTicks();
  EXPECT_NEAR(double(afterFirst), double(step), 1.0) << "slept one step";

  // 1.5 steps pass outside the loop: one update now, half a step left over.
  PlatformLayer::Clock().SleepTicks(step * 3 / 2);
  game.Tick();
  EXPECT_EQ(game.UpdateCount(), 2);
  // The next tick sleeps the missing half step, then updates once.
  const int64_t before = PlatformLayer::Clock().NowTicks();
  game.Tick();
  EXPECT_EQ(game.UpdateCount(), 3);
  EXPECT_NEAR(double(PlatformLayer::Clock().NowTicks() - before), double(step) / 2, 2.0);
  EXPECT_EQ(game.DrawCount(), 3);
  game.Stop();
}

TEST_F(GameLoopTest, QuitFromTheWindowEndsTheRun) {
  TestGame game;
  game.onUpdate = [](TestGame& g) {
    if (g.UpdateCount() == 4) GetHeadlessWindow()->quitRequested = true;
  };
  game.Run();
  EXPECT_EQ(game.UpdateCount(), 5);
  EXPECT_TRUE(game.ExitRequested());
  EXPECT_EQ(game.exiting, 1);

  TestGame none;
  none.maxUpdates = 0;
  GetHeadlessWindow()->quitRequested = false;
  none.Run();
  EXPECT_EQ(none.UpdateCount(), 0);
}

TEST_F(GameLoopTest, EachTickPumpsMainThreadWorkAndRenewsRumble) {
  In().pads[0].connected = true;
  TestGame game;
  game.Start();
  GamePad::SetVibration(0, 1.0f, 0.5f);
  std::atomic<bool> done{false};
  bool ranOnMain = false;
  std::thread worker([&] {
    game.GetGraphicsDevice()->RunOnMainThread([&] { ranOnMain = game.GetGraphicsDevice()->IsMainThread(); });
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }, [&] { game.Tick(); }));
  worker.join();
  EXPECT_TRUE(ranOnMain);

  const int before = In().rumble[0].count;
  for (int i = 0; i < 5; ++i) game.Tick();
  EXPECT_EQ(In().rumble[0].count, before + 5);
  game.Stop();
}

TEST_F(GameLoopTest, DeviceManagerAppliesThePreferredModeAtStart) {
  TestGame game;
  GraphicsDeviceManager graphics(&game);
  graphics.PreferredBackBufferWidth = 320;
  graphics.PreferredBackBufferHeight = 180;
  game.Start();
  EXPECT_EQ(GetHeadlessWindow()->width, 320);
  EXPECT_EQ(GetHeadlessWindow()->height, 180);
  EXPECT_EQ(game.GetGraphicsDevice()->GetViewport().Width, 320);
  EXPECT_EQ(game.GetGraphicsDevice()->GetPresentationParameters().BackBufferHeight, 180);
  graphics.ToggleFullScreen();
  EXPECT_TRUE(GetHeadlessWindow()->fullScreen);
  EXPECT_TRUE(game.GetGraphicsDevice()->GetPresentationParameters().IsFullScreen);
  game.Stop();
}

}  // namespace
