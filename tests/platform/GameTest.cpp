#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/ContentManager.h"
#include "platform/content/Image.h"
#include "platform/game/Game.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "tests/platform/HeadlessFixture.h"

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

class TestGame : public Game {
 public:
  std::function<void(TestGame&)> onUpdate;
  std::function<void(TestGame&)> onDraw;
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
  void Draw(const GameTime&) override {
    if (onDraw) onDraw(*this);
    updatesAtDraw.push_back(UpdateCount());
  }
};

using GameLoopTest = HeadlessTest;

TEST(PlatformStart, HugePagesAreAddedToTheTunablesOnce) {
  struct Case {
    const char* current;
    const char* wanted;  // "" = no restart
  } cases[] = {
      {nullptr, "glibc.malloc.hugetlb=1"},
      {"", "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlb=1", ""},
      {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", ""},  // the user's own choice stands
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlatformLayer::HugePageTunables(c.current), c.wanted) << (c.current ? c.current : "(unset)");
}

// What a program restarted by the test below sees.
TEST(PlatformStart, DISABLED_RestartedProgramReportsItsTunables) {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  std::fprintf(stderr, "tunables=[%s]\n", tunables ? tunables : "(unset)");
  std::fflush(stderr);
  std::_Exit(7);
}

// The restart is a real one: this test program starts again in place, with
// the arguments given and the tunables set; set already, nothing happens.
TEST(PlatformStart, RestartsInPlaceWithHugePagesUnlessSetAlready) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto restart = [](const char* tunables) {
    setenv("GLIBC_TUNABLES", tunables, 1);
    std::string self = "test_platform",
                filter = "--gtest_filter=PlatformStart.DISABLED_RestartedProgramReportsItsTunables",
                disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    PlatformLayer::RestartWithHugePages(argv);
    std::fprintf(stderr, "not restarted\n");
    std::_Exit(1);
  };
  EXPECT_EXIT(restart("glibc.malloc.arena_max=2"), testing::ExitedWithCode(7),
              "tunables=\\[glibc\\.malloc\\.arena_max=2:glibc\\.malloc\\.hugetlb=1\\]");
  EXPECT_EXIT(restart("glibc.malloc.hugetlb=0"), testing::ExitedWithCode(1), "not restarted");
}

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

// A pass suppressed from Update neither draws nor presents; one suppressed
// from Draw does not present; the pass after either draws as usual.
TEST_F(GameLoopTest, SuppressedPassesNeitherDrawNorPresent) {
  enum Mode { kNormal, kInUpdate, kInDraw };
  Mode mode = kNormal;
  int drawsCalled = 0;
  TestGame game;
  game.onUpdate = [&mode](TestGame& g) {
    if (mode == kInUpdate) g.SuppressDraw();
  };
  game.onDraw = [&](TestGame& g) {
    ++drawsCalled;
    if (mode == kInDraw) g.SuppressDraw();
  };
  game.Start();
  struct Step {
    Mode mode;
    int drawsCalled, drawn;
  };
  const Step steps[] = {{kNormal, 1, 1}, {kInUpdate, 1, 1}, {kNormal, 2, 2},
                        {kInDraw, 3, 2}, {kInDraw, 4, 2},   {kNormal, 5, 3}};
  int n = 0;
  for (const Step& s : steps) {
    mode = s.mode;
    game.Tick();
    ++n;
    EXPECT_EQ(game.UpdateCount(), n);
    EXPECT_EQ(drawsCalled, s.drawsCalled) << "pass " << n;
    EXPECT_EQ(game.DrawCount(), s.drawn) << "pass " << n;
    EXPECT_EQ(game.GetGraphicsDevice()->stats.presents, s.drawn) << "pass " << n;
  }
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

// A loader thread handing textures to the main thread one after another is
// answered while the loop waits for its next step, not once per step: with a
// slow frame (half a second, steady time) 240 small textures load within a
// few frames, where a load paced by the frames would take 240 of them. Half
// of them come one by one, half as one batch decoded side by side.
TEST_F(GameLoopTest, ALoadOfManySmallTexturesIsNotPacedByTheFrames) {
  HeadlessOptions steady;
  steady.realClock = true;
  steady.keepPixels = true;
  InstallHeadless(steady);
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "gfx");
  constexpr int kTextures = 240;
  std::vector<std::string> names;
  for (int i = 0; i < kTextures; ++i) {
    Image img;
    img.width = 4;
    img.height = 3;
    img.pixels.assign(12, Color(uint8_t(i), 1, 2, 255));
    names.push_back("gfx/t" + std::to_string(i));
    ASSERT_TRUE(WritePng(dir.Str() + "/" + names.back() + ".png", img));
  }

  struct LoadingGame : TestGame {
    std::string root;
    std::vector<std::string> names;
    std::thread loader;
    std::atomic<bool> done{false};
    std::vector<Texture2D*> textures;
    std::string failure;
    void LoadContent() override {
      Content().SetRootDirectory(root);
      loader = std::thread([this] {
        try {
          const size_t half = names.size() / 2;
          for (size_t i = 0; i < half; ++i) textures.push_back(Content().LoadTexture(names[i]));
          const std::vector<Texture2D*> rest =
              Content().LoadTextures(std::vector<std::string>(names.begin() + long(half), names.end()));
          textures.insert(textures.end(), rest.begin(), rest.end());
        } catch (const std::exception& e) {
          failure = e.what();
        }
        done = true;
      });
    }
    void UnloadContent() override {
      GetGraphicsDevice()->ShutdownQueue();
      if (loader.joinable()) loader.join();
    }
  } game;
  game.root = dir.Str();
  game.names = names;
  game.TargetElapsedTime = 0.5;
  game.Start();
  struct StopAtEnd {
    Game& game;
    ~StopAtEnd() { game.Stop(); }
  } stop{game};
  int64_t updates = -1;
  for (int tick = 0; tick < 20 && updates < 0; ++tick) {
    game.Tick();
    if (game.done) updates = game.UpdateCount();
  }
  ASSERT_TRUE(game.done);
  EXPECT_EQ(game.failure, "");
  EXPECT_LE(updates, 4) << "a load paced by the frames takes " << kTextures << " of them";
  ASSERT_EQ(game.textures.size(), size_t(kTextures));
  for (int i = 0; i < kTextures; ++i) {
    ASSERT_NE(game.textures[size_t(i)], nullptr);
    EXPECT_NE(game.textures[size_t(i)]->Handle(), 0u) << i;
    EXPECT_EQ(game.textures[size_t(i)]->KeptPixels()[0].R, uint8_t(i)) << "in the order asked";
  }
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
