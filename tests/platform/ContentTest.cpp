#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/content/ContentManager.h"
#include "platform/content/Image.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "tests/platform/HeadlessFixture.h"
#include "tests/platform/WavBuilder.h"

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Image Checker() {
  Image img;
  img.width = 3;
  img.height = 2;
  img.pixels = {Color(255, 0, 0, 255), Color(0, 255, 0, 128), Color(0, 0, 255, 0),
                Color(10, 20, 30, 40), Color(255, 255, 255, 255), Color(1, 2, 3, 4)};
  return img;
}

const char* kEffectSource = "#pragma stage vertex\nvoid main() {}\n#pragma stage fragment\nvoid main() {}\n";

TEST(ContentPaths, MapByLeadingFolder) {
  ContentManager content(nullptr, "Content");
  struct Case {
    const char* asset;
    const char* ext;
    const char* path;
  };
  const Case cases[] = {
      {"gfx/hero", ".png", "Content/gfx/hero.png"},
      {"fx/bloom", ".png", "Content/fx/bloom.glsl"},
      {"sfx/hit", ".png", "Content/sfx/hit.wav"},
      {"gfx/ui/font", ".wav", "Content/gfx/ui/font.png"},
      {"music/theme", ".wav", "Content/music/theme.wav"},
      {"gfxx/a", ".png", "Content/gfxx/a.png"},
      {"gfx\\hero", ".glsl", "Content/gfx/hero.png"},
      {"hero", ".png", "Content/hero.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(content.ResolvePath(c.asset, c.ext), c.path) << c.asset;
  content.SetRootDirectory("Content/");
  EXPECT_EQ(content.ResolvePath("gfx/a", ".png"), "Content/gfx/a.png");
  content.SetRootDirectory("");
  EXPECT_EQ(content.ResolvePath("gfx/a", ".png"), "gfx/a.png");
}

TEST(ImageCodec, RoundTripKeepsStraightAlpha) {
  TempDir dir;
  const std::string path = dir.Str() + "/c.png";
  ASSERT_TRUE(WritePng(path, Checker()));
  const std::vector<uint8_t> bytes = ReadFile(path);
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPngSize(bytes, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  Image back = DecodeImage(bytes, "c.png");
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, Checker().pixels);

  std::vector<uint8_t> broken = bytes;
  broken.resize(40);
  EXPECT_FALSE(ReadPngSize({1, 2, 3}, w, h));
  EXPECT_FALSE(ReadPngSize(WavBuilder::Simple(8000, 8), w, h));
  for (const auto& bad : {std::vector<uint8_t>{}, std::vector<uint8_t>(100, 7), broken}) {
    try {
      DecodeImage(bad, "gfx/bad.png");
      ADD_FAILURE() << "decoded " << bad.size() << " bytes";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("gfx/bad.png"), std::string::npos) << e.what();
    }
  }
  Image empty;
  EXPECT_FALSE(WritePng(dir.Str() + "/e.png", empty));
}

class ContentTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessOptions keep;
    keep.keepPixels = true;
    InstallHeadless(keep);
    device = std::make_unique<GraphicsDevice>(&PlatformLayer::Graphics());
    content = std::make_unique<ContentManager>(device.get(), dir.Str());
    std::filesystem::create_directories(dir.Path() / "gfx");
    ASSERT_TRUE(WritePng(dir.Str() + "/gfx/checker.png", Checker()));
    WriteFile(dir.Str() + "/sfx/beep.wav", WavBuilder::Simple(8000, 800));
    WriteText(dir.Str() + "/fx/glow.glsl", kEffectSource);
  }
  void TearDown() override {
    content.reset();
    device.reset();
    HeadlessTest::TearDown();
  }
  // Runs `load` and expects a ContentLoadException whose text has `needle`.
  template <class F>
  void ExpectLoadError(F load, const std::string& needle) {
    try {
      load();
      ADD_FAILURE() << "loaded; expected an error naming " << needle;
    } catch (const ContentLoadException& e) {
      EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
    }
  }

  TempDir dir;
  std::unique_ptr<GraphicsDevice> device;
  std::unique_ptr<ContentManager> content;
};

TEST_F(ContentTest, LoadsAndCachesEachKind) {
  Texture2D* t = content->Load<Texture2D>("gfx/checker");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Width(), 3);
  EXPECT_EQ(t->Height(), 2);
  EXPECT_EQ(t->Name(), "gfx/checker");
  EXPECT_EQ(t->KeptPixels(), Checker().pixels);
  EXPECT_EQ(content->LoadTexture("gfx/checker"), t) << "cached by name";

  SoundEffect* s = content->Load<SoundEffect>("sfx/beep");
  ASSERT_NE(s, nullptr);
  EXPECT_DOUBLE_EQ(s->DurationSeconds(), 0.1);
  EXPECT_EQ(content->LoadSoundEffect("sfx/beep"), s);

  Effect* e = content->Load<Effect>("fx/glow");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Source(), kEffectSource);
  EXPECT_EQ(content->LoadEffect("fx/glow"), e);

  EXPECT_EQ(Gfx().LiveTextures(), 1u);
  EXPECT_EQ(Gfx().LiveEffects(), 1u);
  content->Unload();
  EXPECT_EQ(Gfx().LiveTextures(), 0u);
  EXPECT_EQ(Gfx().LiveEffects(), 0u);
}

TEST_F(ContentTest, MissingAndBrokenFilesNameThePath) {
  const std::string root = dir.Str();
  ExpectLoadError([&] { content->LoadTexture("gfx/nothing"); }, root + "/gfx/nothing.png");
  ExpectLoadError([&] { content->LoadSoundEffect("sfx/nothing"); }, root + "/sfx/nothing.wav");
  ExpectLoadError([&] { content->LoadEffect("fx/nothing"); }, root + "/fx/nothing.glsl");

  WriteText(root + "/gfx/junk.png", "this is not a png");
  WriteText(root + "/sfx/junk.wav", "RIFF....WAVEjunk");
  WriteText(root + "/fx/junk.glsl", "void main() {}");
  ExpectLoadError([&] { content->LoadTexture("gfx/junk"); }, root + "/gfx/junk.png");
  ExpectLoadError([&] { content->LoadSoundEffect("sfx/junk"); }, root + "/sfx/junk.wav");
  ExpectLoadError([&] { content->LoadEffect("fx/junk"); }, root + "/fx/junk.glsl");
  EXPECT_EQ(Gfx().LiveTextures(), 0u) << "nothing half-built is left behind";
}

TEST_F(ContentTest, LoadsFromAWorkerThread) {
  std::atomic<bool> finished{false};
  Texture2D* fromWorker = nullptr;
  std::thread loader([&] {
    fromWorker = content->LoadTexture("gfx/checker");
    finished = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return finished.load(); }, [&] { device->ProcessPendingWork(); }));
  loader.join();
  ASSERT_NE(fromWorker, nullptr);
  EXPECT_NE(fromWorker->Handle(), 0u);
  EXPECT_TRUE(Gfx().IsTexture(fromWorker->Handle()));
  EXPECT_EQ(content->LoadTexture("gfx/checker"), fromWorker);
}

}  // namespace
