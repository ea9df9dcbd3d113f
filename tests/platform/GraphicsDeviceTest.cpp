/*
 * Checks the graphics device and the textures, effects and display modes built on it against a
 * headless backend whose counters and recorded draws show what reached it. Most tests use a
 * fixture that owns one device for the length of a test. The threading tests share one pattern: a
 * worker blocks in RunOnMainThread while the test's own thread, which counts as the main one,
 * answers it through ProcessPendingWork or Present, and only then joins it. Joining before the
 * work was answered or the queue closed would never end. Textures and effects hold on to the
 * device they were made with, so they have to be gone before it is reset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "tests/platform/HeadlessFixture.h"
#include "tests/support/AllocCounter.h"

namespace {

TEST(StockStates, MatchTheFramework) {
  struct BlendCase {
    // A reference, so the checks read the stock objects themselves and not copies made for the
    // table.
    const BlendState& state;
    const char* name;
    Blend src, dst;
  };
  const BlendCase blends[] = {
      {BlendState::Opaque, "Opaque", Blend::One, Blend::Zero},
      {BlendState::AlphaBlend, "AlphaBlend", Blend::One, Blend::InverseSourceAlpha},
      {BlendState::NonPremultiplied, "NonPremultiplied", Blend::SourceAlpha, Blend::InverseSourceAlpha},
      {BlendState::Additive, "Additive", Blend::SourceAlpha, Blend::One},
  };
  for (const BlendCase& c : blends) {
    EXPECT_STREQ(c.state.Name, c.name);
    EXPECT_EQ(c.state.ColorSourceBlend, c.src) << c.name;
    // Colour and alpha share one expected factor per state, so a state that blends the two
    // differently fails here.
    EXPECT_EQ(c.state.AlphaSourceBlend, c.src) << c.name;
    EXPECT_EQ(c.state.ColorDestinationBlend, c.dst) << c.name;
    EXPECT_EQ(c.state.AlphaDestinationBlend, c.dst) << c.name;
    EXPECT_EQ(c.state.ColorBlendFunction, BlendFunction::Add) << c.name;
    EXPECT_EQ(c.state.AlphaBlendFunction, BlendFunction::Add) << c.name;
  }
  struct SamplerCase {
    const SamplerState& state;
    const char* name;
    TextureFilter filter;
    TextureAddressMode address;
  };
  const SamplerCase samplers[] = {
      {SamplerState::PointClamp, "PointClamp", TextureFilter::Point, TextureAddressMode::Clamp},
      {SamplerState::PointWrap, "PointWrap", TextureFilter::Point, TextureAddressMode::Wrap},
      {SamplerState::LinearClamp, "LinearClamp", TextureFilter::Linear, TextureAddressMode::Clamp},
      {SamplerState::LinearWrap, "LinearWrap", TextureFilter::Linear, TextureAddressMode::Wrap},
      {SamplerState::AnisotropicClamp, "AnisotropicClamp", TextureFilter::Anisotropic, TextureAddressMode::Clamp},
      {SamplerState::AnisotropicWrap, "AnisotropicWrap", TextureFilter::Anisotropic, TextureAddressMode::Wrap},
  };
  for (const SamplerCase& c : samplers) {
    EXPECT_STREQ(c.state.Name, c.name);
    EXPECT_EQ(c.state.Filter, c.filter) << c.name;
    EXPECT_EQ(c.state.AddressU, c.address) << c.name;
    EXPECT_EQ(c.state.AddressV, c.address) << c.name;
  }
  EXPECT_EQ(RasterizerState::CullNone.Cull, CullMode::None);
  EXPECT_EQ(RasterizerState::CullClockwise.Cull, CullMode::CullClockwiseFace);
  EXPECT_EQ(RasterizerState::CullCounterClockwise.Cull, CullMode::CullCounterClockwiseFace);
  EXPECT_STREQ(RasterizerState::CullNone.Name, "CullNone");
  EXPECT_STREQ(RasterizerState::CullClockwise.Name, "CullClockwise");
  EXPECT_STREQ(RasterizerState::CullCounterClockwise.Name, "CullCounterClockwise");
  EXPECT_FALSE(DepthStencilState::None.DepthBufferEnable);
  EXPECT_FALSE(DepthStencilState::None.DepthBufferWriteEnable);
  EXPECT_TRUE(DepthStencilState::Default.DepthBufferEnable);
  EXPECT_TRUE(DepthStencilState::Default.DepthBufferWriteEnable);
  // The only one of the three whose two flags differ: depth is tested but not written.
  EXPECT_TRUE(DepthStencilState::DepthRead.DepthBufferEnable);
  EXPECT_FALSE(DepthStencilState::DepthRead.DepthBufferWriteEnable);
  EXPECT_STREQ(DepthStencilState::None.Name, "None");
  EXPECT_STREQ(DepthStencilState::Default.Name, "Default");
  EXPECT_STREQ(DepthStencilState::DepthRead.Name, "DepthRead");
}

// Holds one device per test. The device is built on the address of the backend installed at that
// moment, so it is dropped before that backend is replaced or taken down.
class DeviceTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    device = std::make_unique<GraphicsDevice>(&PlatformLayer::Graphics());
  }
  void TearDown() override {
    device.reset();
    HeadlessTest::TearDown();
  }
  // Switches to other headless options in the middle of a test. The old device is destroyed here,
  // so textures and effects made with it must be gone already, and pointers taken from
  // device.get() earlier are no longer valid.
  void Reinstall(const HeadlessOptions& o) {
    device.reset();
    InstallHeadless(o);
    device = std::make_unique<GraphicsDevice>(&PlatformLayer::Graphics());
  }
  std::unique_ptr<GraphicsDevice> device;
};

TEST_F(DeviceTest, WorkFromAnotherThreadRunsOnTheMainThreadAndWaits) {
  const auto mainId = std::this_thread::get_id();
  std::atomic<bool> started{false}, finished{false};
  std::thread::id ranOn;
  int value = 0;
  std::thread worker([&] {
    EXPECT_FALSE(device->IsMainThread());
    started = true;
    device->RunOnMainThread([&] {
      ranOn = std::this_thread::get_id();
      // A plain int is enough: the worker reads it only after RunOnMainThread has returned, and by
      // then the main thread has finished writing.
      value = 42;
    });
    // RunOnMainThread returned: the work has run.
    EXPECT_EQ(value, 42);
    finished = true;
  });
  while (!started) std::this_thread::yield();
  // The flag is set just before the hand-over, so the pause gives the worker time to get into it.
  // The check below cannot fail on a slow machine, because nothing runs the work before the pump.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(finished) << "the worker waits until the main thread pumps";
  // The pump comes before the join: the worker is blocked until its work has run.
  EXPECT_TRUE(PumpUntil([&] { return finished.load(); }, [&] { device->ProcessPendingWork(); }));
  worker.join();
  EXPECT_EQ(ranOn, mainId);

  // From the main thread the work runs at once.
  value = 0;
  // No pump follows, so work that was merely queued would leave the value at 0.
  device->RunOnMainThread([&] { value = 7; });
  EXPECT_EQ(value, 7);
}

TEST_F(DeviceTest, ExceptionsReachTheWaitingThread) {
  std::atomic<bool> finished{false};
  bool caught = false;
  std::thread worker([&] {
    try {
      // Thrown on the main thread inside the pump, yet it has to come out of this call on the
      // worker. The message is compared as well, to show that the exception arrives with its text
      // and not as a general failure.
      device->RunOnMainThread([] { throw std::runtime_error("gpu says no"); });
    } catch (const std::runtime_error& e) {
      caught = std::strcmp(e.what(), "gpu says no") == 0;
    }
    finished = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return finished.load(); }, [&] { device->ProcessPendingWork(); }));
  worker.join();
  EXPECT_TRUE(caught);
}

// A caller whose work never ran learns so (and never mistakes it for the
// work's own failure): the waiting one when the queue shuts down, a later
// one at once.
TEST_F(DeviceTest, ShutdownReleasesWaitersAndRefusesLaterWork) {
  std::atomic<bool> started{false}, finished{false};
  bool ran = false, waiterTold = false, lateTold = false;
  std::thread worker([&] {
    started = true;
    try {
      device->RunOnMainThread([&] { ran = true; });
    } catch (const MainThreadClosed&) {
      waiterTold = true;
    }
    finished = true;
  });
  while (!started) std::this_thread::yield();
  // Lets the worker reach the queue first. A worker slower than 20 ms meets the closed queue
  // instead and gets the same exception, so the result does not depend on the timing.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  device->ShutdownQueue();
  // Nothing has been pumped up to here, so the join can return only because the shutdown itself
  // released the worker.
  worker.join();
  EXPECT_TRUE(finished);
  std::thread late([&] {
    try {
      device->RunOnMainThread([&] { ran = true; });
    } catch (const MainThreadClosed&) {
      lateTold = true;
    }
  });
  late.join();
  // A pump after the shutdown shows that the refused work was dropped and not left in the queue:
  // the flag stays false.
  device->ProcessPendingWork();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(waiterTold);
  EXPECT_TRUE(lateTold);
}

// Shutting down while the main thread runs a caller's work (the game
// closing while a streamed texture uploads) does not let the caller go on:
// its work reads the caller's data until it returns.
TEST_F(DeviceTest, ACallerWhoseWorkIsRunningWaitsForItThroughAShutdown) {
  std::atomic<bool> left{false};
  bool threw = false, stillThere = false;
  std::vector<int> pixels(1024, 7);  // the worker's own data
  std::thread worker([&] {
    try {
      device->RunOnMainThread([&] {
        // The queue is closed from inside the work, at a moment when its caller is certain to be
        // waiting for it.
        device->ShutdownQueue();
        // A caller that left would free its data now.
        for (int i = 0; i < 200 && !left.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The caller had about 200 ms to leave. Its flag is looked at before the vector, so the
        // pixels are not read once the worker has gone on and may have destroyed them.
        stillThere = !left.load() && pixels[1023] == 7;
      });
    } catch (const MainThreadClosed&) {
      threw = true;
    }
    // Set on both ways out, after a normal return and after the exception, so the running work
    // notices either kind of early departure.
    left = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return left.load(); }, [&] { device->ProcessPendingWork(); }));
  worker.join();
  EXPECT_TRUE(stillThere) << "the caller left while its work was running";
  EXPECT_FALSE(threw) << "the work ran: the caller is told it did";
}

TEST_F(DeviceTest, TexturesMadeAndDroppedOnAWorkerThread) {
  std::atomic<bool> finished{false};
  std::unique_ptr<Texture2D> texture;
  std::thread worker([&] {
    texture = std::make_unique<Texture2D>(device.get(), 4, 2);
    // One colour per pixel: 4 x 2 makes 8.
    std::vector<Color> pixels(8, Color::Red());
    texture->SetData(pixels);
    finished = true;
  });
  // The constructor and SetData each hand work over, so one pump need not be enough; pumping goes
  // on until the worker is through.
  EXPECT_TRUE(PumpUntil([&] { return finished.load(); }, [&] { device->ProcessPendingWork(); }));
  worker.join();
  ASSERT_NE(texture->Handle(), 0u);
  EXPECT_TRUE(Gfx().IsTexture(texture->Handle()));
  EXPECT_EQ(Gfx().LiveTextures(), 1u);

  // Dropped on a worker: released at the next pump, without waiting.
  std::thread dropper([&] { texture.reset(); });
  // Joined without a pump, which would hang if the destructor waited for the main thread. The
  // texture therefore still counts as live until the next pump.
  dropper.join();
  EXPECT_EQ(Gfx().LiveTextures(), 1u);
  device->ProcessPendingWork();
  EXPECT_EQ(Gfx().LiveTextures(), 0u);

  // Dropped on the main thread: released at once.
  { Texture2D t(device.get(), 1, 1); EXPECT_EQ(Gfx().LiveTextures(), 1u); }
  EXPECT_EQ(Gfx().LiveTextures(), 0u);
}

// A texture made with its pixels from another thread takes one trip to the
// main thread, not two (one for the texture, one for the pixels).
TEST_F(DeviceTest, ATextureWithItsPixelsTakesOneHandOver) {
  HeadlessOptions keep;
  keep.keepPixels = true;
  Reinstall(keep);
  std::atomic<bool> finished{false};
  std::unique_ptr<Texture2D> texture;
  std::thread worker([&] {
    texture = std::make_unique<Texture2D>(device.get(), 2, 1, std::vector<Color>{Color::Red(), Color::Blue()});
    finished = true;
  });
  // Time for the worker to queue its work, because exactly one pump follows.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  device->ProcessPendingWork();
  // Waits up to 2 s without pumping. A worker that needed a second trip would stay blocked for all
  // of it and leave the flag false.
  for (int i = 0; i < 200 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(finished) << "still waiting for a second hand-over";
  // Reached only after the check above has failed: it answers the second trip so that the join can
  // end.
  if (!finished) device->ProcessPendingWork();
  worker.join();
  ASSERT_TRUE(Gfx().IsTexture(texture->Handle()));
  EXPECT_EQ(texture->KeptPixels(), (std::vector<Color>{Color::Red(), Color::Blue()}));
  // A 2 x 2 texture needs 4 colours, and 3 are refused.
  EXPECT_THROW(Texture2D(device.get(), 2, 2, std::vector<Color>(3)), std::invalid_argument);
}

// Work queued by many threads at once is run a budget's worth per frame, so
// a burst of uploads does not stall one frame; what is left runs next time.
TEST_F(DeviceTest, ABurstOfWorkIsSpreadOverFrames) {
  device->workBudgetSeconds = 0.004;
  constexpr int kWorkers = 24;
  std::atomic<int> ran{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) {
    workers.emplace_back([&] {
      device->RunOnMainThread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++ran;
      });
    });
  }
  // All queued (each worker waits for its item).
  for (int i = 0; i < 500; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A single pump stands for one frame; the count taken right after it is that frame's share of
  // the 24 items.
  device->ProcessPendingWork();
  const int first = ran.load();
  // At least one item has to run per pump, or the queue would never empty.
  EXPECT_GE(first, 1);
  // A sleep lasts at least the 2 ms asked for, so two items already use up the 4 ms. The limit of
  // 4 leaves some slack, while a pump without a budget would run all 24.
  EXPECT_LE(first, 4) << "2 ms items in a 4 ms budget";
  EXPECT_TRUE(PumpUntil([&] { return ran.load() == kWorkers; }, [&] { device->ProcessPendingWork(); }));
  for (std::thread& w : workers) w.join();
}

// A graphics backend whose GPU is busy with a frame until told otherwise.
class SlowGpu : public HeadlessGraphics {
 public:
  SlowGpu() : HeadlessGraphics(false) {}
  void SubmitFrame() override { ++submitted; }
  // With no function set the GPU counts as finished, so a Present that asks does not wait.
  bool FrameDone() override { return done ? done() : true; }
  void Present() override { ++presented; }
  // Set by the test to decide how long the GPU stays busy. It is asked again on each poll, so its
  // answer can change while Present is waiting.
  std::function<bool()> done;
  int submitted = 0, presented = 0;
};

// While other threads hand work over, Present sends the frame first and
// answers their work until the GPU is through with it.
TEST(DevicePresent, AnswersHandedOverWorkWhileTheGpuFinishesTheFrame) {
  // Declared before the device, which keeps its address, and so destroyed after it.
  SlowGpu gpu;
  GraphicsDevice device(&gpu);
  device.Present();
  EXPECT_EQ(gpu.submitted, 0) << "nothing handed over: a plain present";
  EXPECT_EQ(gpu.presented, 1);

  // A loader hands five pieces of work over, one after another; the GPU
  // stays busy until all five have run (or 10 s have passed).
  constexpr int kItems = 5;
  std::atomic<int> ran{0};
  std::thread loader([&] {
    // Each call returns only when its item has run, so there is never more than one item in the
    // queue and the five need five separate answers.
    for (int i = 0; i < kItems; ++i) device.RunOnMainThread([&] { ++ran; });
  });
  // Running one item first makes sure the loader is handing work over by the time of the next
  // Present, which could otherwise find nothing and take the plain path checked above.
  EXPECT_TRUE(PumpUntil([&] { return ran.load() >= 1; }, [&] { device.ProcessPendingWork(); }));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Busy until the fifth item has run, which can happen only if Present itself answers the rest.
  // The time limit turns a Present that answers nothing into failed checks instead of an endless
  // wait.
  gpu.done = [&] { return ran.load() == kItems || std::chrono::steady_clock::now() > giveUp; };
  device.Present();
  EXPECT_EQ(ran.load(), kItems) << "the work was answered while the frame was drawn";
  // Only the second Present sent the frame ahead, while both of them presented.
  EXPECT_EQ(gpu.submitted, 1);
  EXPECT_EQ(gpu.presented, 2);
  if (ran.load() < kItems) device.ShutdownQueue();
  loader.join();
}

TEST_F(DeviceTest, TexturePixels) {
  EXPECT_THROW(Texture2D(device.get(), 0, 4), std::invalid_argument);
  std::vector<Color> pixels = {Color::Red(), Color::Lime(), Color::Blue(), Color(1, 2, 3, 4)};
  std::vector<Color> out;
  {
    Texture2D t(device.get(), 2, 2);
    EXPECT_THROW(t.SetData(std::vector<Color>(3)), std::invalid_argument);
    t.SetData(pixels);
    t.GetData(out);
    // The call still fills in one default colour per pixel, so the caller gets a full-sized result
    // that carries no picture.
    EXPECT_EQ(out, std::vector<Color>(4)) << "without keepPixels nothing is kept";
    EXPECT_TRUE(t.KeptPixels().empty());
  }  // textures go before their device

  HeadlessOptions keep;
  keep.keepPixels = true;
  Reinstall(keep);
  // The device has the option from its construction on, which is why the fixture builds a new one.
  EXPECT_TRUE(device->keepPixels);
  Texture2D k(device.get(), 2, 2);
  k.GetData(out);
  EXPECT_EQ(out, std::vector<Color>(4)) << "a new texture is transparent black";
  k.SetData(pixels);
  k.GetData(out);
  EXPECT_EQ(out, pixels);
  EXPECT_EQ(k.KeptPixels(), pixels);
}

TEST_F(DeviceTest, RenderTargetsSetTheViewport) {
  // A size unlike the target's, so the viewport coming back after the switch can be told from one
  // that was left alone.
  device->ResetBackBuffer(640, 360, false);
  RenderTarget2D target(device.get(), 128, 64);
  EXPECT_TRUE(target.IsRenderTarget());
  device->SetRenderTarget(&target);
  EXPECT_EQ(device->GetRenderTarget(), &target);
  EXPECT_EQ(Gfx().renderTarget, &target);
  EXPECT_EQ(device->GetViewport().Width, 128);
  EXPECT_EQ(Gfx().viewport.Height, 64);
  // Null means the back buffer, and the viewport goes back to its full size without being set by
  // hand.
  device->SetRenderTarget(nullptr);
  EXPECT_EQ(Gfx().renderTarget, nullptr);
  EXPECT_EQ(device->GetViewport().Width, 640);
  EXPECT_EQ(device->GetViewport().Height, 360);
  // There and back: returning to the back buffer counts as a switch too.
  EXPECT_EQ(device->stats.targetSwitches, 2);
  device->Clear(Color::CornflowerBlue());
  EXPECT_EQ(Gfx().lastClear, Color::CornflowerBlue());
  EXPECT_EQ(device->stats.clears, 1);
  device->Present();
  EXPECT_EQ(Gfx().presents, 1);
}

TEST_F(DeviceTest, UserPrimitivesAreCheckedAndCounted) {
  Gfx().recordDraws = true;
  std::vector<VertexPositionColorTexture> verts(6);
  // Two triangles from offset 1 read the six entries after the 9. The 9 is also outside the 4
  // vertices, so a draw that ignored the offset would be refused.
  const int16_t indices[] = {9, 0, 1, 2, 2, 1, 3};  // the first is skipped by indexOffset
  // The range and the indices are valid here, so the missing effect is the only reason left to
  // throw.
  EXPECT_THROW(device->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, verts.data(), 0, 4, indices, 1, 2),
               std::logic_error)
      << "no effect applied";
  BasicEffect effect(device.get());
  effect.Apply();
  EXPECT_EQ(device->currentEffect, &effect);
  device->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, verts.data(), 2, 4, indices, 1, 2);
  EXPECT_EQ(device->stats.primitives, 2);
  EXPECT_EQ(device->stats.drawCalls, 1);
  ASSERT_EQ(Gfx().primitiveDraws.size(), 1u);
  // The indices arrive without the skipped entry and are not shifted by the vertex offset of 2.
  EXPECT_EQ(Gfx().primitiveDraws[0].indices, (std::vector<int16_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(Gfx().primitiveDraws[0].effect, &effect);

  // An index past the vertices (or negative) never reaches the backend.
  EXPECT_THROW(device->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, verts.data(), 0, 4, indices, 0, 2),
               std::out_of_range);
  const int16_t negative[] = {0, -1, 2};
  EXPECT_THROW(device->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, verts.data(), 0, 4, negative, 0, 1),
               std::out_of_range);
  // A line strip of 3 lines reads 4 indices: index 3 of 3 vertices is out.
  const int16_t strip[] = {0, 1, 2, 3};
  EXPECT_THROW(device->DrawUserIndexedPrimitives(PrimitiveType::LineStrip, verts.data(), 0, 3, strip, 0, 3),
               std::out_of_range);
  // The same strip with one vertex more: index 3 is now the last one allowed.
  device->DrawUserIndexedPrimitives(PrimitiveType::LineStrip, verts.data(), 0, 4, strip, 0, 3);
  EXPECT_EQ(Gfx().primitiveDraws.size(), 2u);
  // 2 triangles and 3 lines. The refused draws added nothing, neither here nor to the recorded
  // ones.
  EXPECT_EQ(device->stats.primitives, 5);
}

TEST_F(DeviceTest, EffectParameters) {
  Effect effect(device.get(), "glow", "#pragma stage vertex\nvoid main(){}\n#pragma stage fragment\nvoid main(){}\n");
  EXPECT_NE(effect.Handle(), 0u);
  EXPECT_EQ(Gfx().LiveEffects(), 1u);
  // Find only looks, while the index operator on the next line creates the parameter when the name
  // is new.
  EXPECT_EQ(effect.Parameters.Find("Intensity"), nullptr);
  EffectParameter& p = effect.Parameters["Intensity"];
  EXPECT_EQ(&effect.Parameters["Intensity"], &p) << "same object on every access";
  EXPECT_EQ(effect.Parameters.Find("Intensity"), &p);
  EXPECT_EQ(effect.Parameters.Count(), 1u);

  EXPECT_EQ(p.GetKind(), EffectParameter::Kind::None);
  // The version grows with each set, so a reader can tell that a value changed without comparing
  // it.
  const uint32_t v0 = p.Version();
  p.SetValue(0.75f);
  EXPECT_EQ(p.GetKind(), EffectParameter::Kind::Float);
  EXPECT_FLOAT_EQ(p.GetValueSingle(), 0.75f);
  EXPECT_GT(p.Version(), v0);
  // A parameter has no fixed type: setting another kind of value replaces both the kind and the
  // value in the same object.
  p.SetValue(Vector3(1, 2, 3));
  EXPECT_EQ(p.GetKind(), EffectParameter::Kind::Vector3);
  EXPECT_EQ(p.GetValueVector3(), Vector3(1, 2, 3));
  p.SetValue(Vector4(1, 2, 3, 4));
  EXPECT_EQ(p.GetValueVector4(), Vector4(1, 2, 3, 4));
  p.SetValue(Vector2(5, 6));
  EXPECT_EQ(p.GetValueVector2(), Vector2(5, 6));
  const Matrix m = Matrix::CreateTranslation(1, 2, 3) * Matrix::CreateScale(2);
  p.SetValue(m);
  EXPECT_EQ(p.GetKind(), EffectParameter::Kind::Matrix);
  EXPECT_EQ(p.GetValueMatrix(), m);
  p.SetValue(true);
  EXPECT_EQ(p.GetKind(), EffectParameter::Kind::Bool);
  // A bool is readable as an integer, with true as 1.
  EXPECT_EQ(p.GetValueInt(), 1);
  p.SetValue(-3);
  EXPECT_EQ(p.GetKind(), EffectParameter::Kind::Int);
  EXPECT_EQ(p.GetValueInt(), -3);
  Texture2D tex(device.get(), 1, 1);
  p.SetValue(&tex);
  EXPECT_EQ(p.GetValueTexture(), &tex);
  const float arr[] = {1, 2, 3, 4};
  p.SetValue(std::span<const float>(arr));
  EXPECT_EQ(p.GetKind(), EffectParameter::Kind::FloatArray);
  EXPECT_EQ(p.GetValueArray(), (std::vector<float>{1, 2, 3, 4}));

  // Setting existing parameters every frame allocates nothing.
  EffectParameter& arrayParam = effect.Parameters["Weights"];
  // The first set may allocate room for the four floats, so it is done before the counting starts.
  arrayParam.SetValue(std::span<const float>(arr));
  const uint32_t before = arrayParam.Version();
  AllocScope scope;
  for (int i = 0; i < 100; ++i) {
    effect.Parameters["Intensity"].SetValue(float(i));
    // Three values and then four: shrinking must keep the room, or growing back would allocate.
    effect.Parameters["Weights"].SetValue(std::span<const float>(arr, 3));
    effect.Parameters["Weights"].SetValue(std::span<const float>(arr));
  }
  EXPECT_EQ(scope.Count(), 0);
  // Two sets in each of 100 rounds, and each raises the version by exactly one.
  EXPECT_EQ(arrayParam.Version(), before + 200);
}

// The uniforms an effect file declares exist as unset parameters from the
// start, so the game setting them mid-play allocates nothing.
TEST_F(DeviceTest, AnEffectDeclaresTheUniformsOfItsSource) {
  // The rows without names matter as much as the others: commented-out declarations, the
  // vi_PixelOffset uniform and a word that merely begins with "uniform" must not become
  // parameters.
  struct Case {
    const char* decl;
    std::vector<const char*> names;  // in order; none for a line that declares none
    size_t arrayRoom;                // of the last name
  } cases[] = {
      {"uniform float Intensity;", {"Intensity"}, 0},
      {"uniform highp vec4 Tint, Glow;", {"Tint", "Glow"}, 0},
      {"uniform float Weights[12];", {"Weights"}, 12},
      {"uniform sampler2D Texture;\nuniform sampler2D NoiseTexture ;", {"Texture", "NoiseTexture"}, 0},
      {"uniform float a[3], b;", {"a", "b"}, 0},
      {"// uniform float Commented;\n/* uniform float Hidden; */", {}, 0},
      {"uniform vec2 vi_PixelOffset;", {}, 0},
      {"float uniformity;", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decl);
    const std::string source =
        std::string(c.decl) + "\n#pragma stage vertex\nvoid main(){}\n#pragma stage fragment\nvoid main(){}\n";
    Effect effect(device.get(), "declared", source);
    // Stops the test on a wrong count, because the loop below reads as many entries as there are
    // names.
    ASSERT_EQ(effect.Parameters.Count(), c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(effect.Parameters.At(i).Name(), c.names[i]);
      EXPECT_EQ(effect.Parameters.At(i).GetKind(), EffectParameter::Kind::None) << "declared, not set";
    }
    if (c.arrayRoom > 0) {
      // Built before the counting starts, so that its own allocation is not taken for one made by
      // the parameter.
      const std::vector<float> values(c.arrayRoom, 0.5f);
      AllocScope scope;
      effect.Parameters[c.names.back()].SetValue(std::span<const float>(values));
      EXPECT_EQ(scope.Count(), 0) << "the declared length is reserved";
    }
  }
  // Every declared name is set without allocating.
  Effect effect(device.get(), "declared",
                "uniform float Intensity; uniform vec4 Tint; uniform sampler2D Overlay;\n"
                "#pragma stage vertex\nvoid main(){}\n#pragma stage fragment\nvoid main(){}\n");
  Texture2D tex(device.get(), 1, 1);
  AllocScope scope;
  effect.Parameters["Intensity"].SetValue(0.5f);
  effect.Parameters["Tint"].SetValue(Vector4(1, 0, 0, 1));
  effect.Parameters["Overlay"].SetValue(&tex);
  EXPECT_EQ(scope.Count(), 0);
}

// A kept handle follows the effect it is handed: a new effect made where a
// destroyed one was gets its own parameter, never the old one's.
TEST_F(DeviceTest, AParameterHandleFindsTheNameAgainInAnotherEffect) {
  // Declares no uniform, so the parameter exists only once something asks for it by name.
  const char* kSource = "#pragma stage vertex\nvoid main(){}\n#pragma stage fragment\nvoid main(){}\n";
  EffectParameterHandle intensity("Intensity");
  auto first = std::make_unique<Effect>(device.get(), "a", kSource);
  EXPECT_EQ(&intensity(*first), &first->Parameters["Intensity"]);
  EXPECT_EQ(&intensity(*first), &first->Parameters["Intensity"]) << "kept while the effect is the same";
  // Freed before the next effect is made, so that one may land at the same address. A handle that
  // compared addresses alone would then return a parameter of the destroyed effect.
  first.reset();
  for (int i = 0; i < 2; ++i) {
    auto next = std::make_unique<Effect>(device.get(), "b", kSource);
    EXPECT_EQ(next->Parameters.Find("Intensity"), nullptr);
    // Like the index operator, the handle creates a missing parameter, and it does so in the
    // effect it is given.
    intensity(*next).SetValue(0.5f);
    ASSERT_NE(next->Parameters.Find("Intensity"), nullptr);
    EXPECT_FLOAT_EQ(next->Parameters.Find("Intensity")->GetValueSingle(), 0.5f);
  }
}

TEST_F(DeviceTest, EffectsThatDoNotCompileThrowAndOthersAreReleased) {
  try {
    // Without the stage markers the source does not compile. The error has to carry the effect's
    // name, so that whoever reads it knows which one failed.
    Effect bad(device.get(), "broken", "void main() {}");
    FAIL() << "expected a compile error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("broken"), std::string::npos) << e.what();
  }
  // The failed constructor must leave nothing behind in the backend.
  EXPECT_EQ(Gfx().LiveEffects(), 0u);
  {
    Effect ok(device.get(), "ok", "#pragma stage vertex\n#pragma stage fragment\n");
    ok.Apply();
    EXPECT_EQ(Gfx().LiveEffects(), 1u);
  }
  EXPECT_EQ(Gfx().LiveEffects(), 0u);
  // Otherwise the device would keep a dangling pointer, and a later draw would take it for an
  // applied effect.
  EXPECT_EQ(device->currentEffect, nullptr) << "a destroyed effect is no longer current";
}

TEST_F(DeviceTest, DisplayModesLargestFirstUniqueWithTheDesktop) {
  HeadlessOptions odd;
  // An unusual size, so finding it at the front shows that the desktop's own mode was added to the
  // list.
  odd.desktopWidth = 1700;
  odd.desktopHeight = 950;
  Reinstall(odd);
  std::vector<DisplayMode> modes = GraphicsAdapter::SupportedDisplayModes();
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.front().Width, 1700);
  EXPECT_EQ(modes.front().Height, 950);
  for (size_t i = 1; i < modes.size(); ++i) {
    // Ordered by area, where equal areas may follow each other. The width is widened before
    // multiplying, so the product cannot overflow an int.
    EXPECT_LE(int64_t(modes[i].Width) * modes[i].Height, int64_t(modes[i - 1].Width) * modes[i - 1].Height);
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(modes[i].Width == modes[j].Width && modes[i].Height == modes[j].Height) << "duplicate size";
    EXPECT_LE(modes[i].Width, 1700);
    EXPECT_LE(modes[i].Height, 950);
  }
  EXPECT_EQ(GraphicsAdapter::CurrentDisplayMode(), (DisplayMode{1700, 950, 60}));

  // The desktop's size is listed once even when it is a common size.
  Reinstall({});
  modes = GraphicsAdapter::SupportedDisplayModes();
  EXPECT_EQ(modes.front(), (DisplayMode{1920, 1080, 60}));
  // In a list sorted by area a second entry for the desktop would come right after the first, so
  // looking at this one is enough.
  EXPECT_NE(modes[1].Width * modes[1].Height, 1920 * 1080);

  // The device goes before its backend is uninstalled. The reset in TearDown then finds an empty
  // pointer and does nothing.
  device.reset();
  PlatformLayer::Install(nullptr);
  // With no platform installed the query gives an empty list instead of failing.
  EXPECT_TRUE(GraphicsAdapter::SupportedDisplayModes().empty());
}

}  // namespace
