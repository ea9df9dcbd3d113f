#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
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

// PNG pieces for the guards below: chunks with their CRC, and a written image
// whose header is made to claim another size.
uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> c(8);
  PutBe32(c, 0, uint32_t(data.size()));
  std::memcpy(c.data() + 4, type, 4);
  c.insert(c.end(), data.begin(), data.end());
  c.resize(c.size() + 4);
  PutBe32(c, c.size() - 4, Crc32(c.data() + 4, c.size() - 8));
  return c;
}

// A PNG written from a w x h image of zeros, then its header set to claim
// claimW x claimH (CRC fixed): the data stays what w x h needs.
std::vector<uint8_t> PngClaiming(int w, int h, uint32_t claimW, uint32_t claimH) {
  TempDir dir;
  Image img;
  img.width = w;
  img.height = h;
  img.pixels.assign(size_t(w) * size_t(h), Color(0, 0, 0, 0));
  const std::string path = dir.Str() + "/p.png";
  EXPECT_TRUE(WritePng(path, img));
  std::vector<uint8_t> png = ReadFile(path);
  PutBe32(png, 16, claimW);
  PutBe32(png, 20, claimH);
  PutBe32(png, 29, Crc32(png.data() + 12, 17));
  return png;
}

// Every case must fail with a runtime_error that names the file and says why,
// before the decoder spends what the header or the stream asks for.
TEST(ImageCodec, BombsAndEmptyDataChunksGiveAClearError) {
  std::vector<uint8_t> emptyData = PngClaiming(1, 1, 1, 1);
  emptyData.resize(33);  // signature and header: the 41-byte file of an empty data chunk, no CRC
  const std::vector<uint8_t> empty = Chunk("IDAT", {});
  emptyData.insert(emptyData.end(), empty.begin(), empty.end() - 4);
  ASSERT_EQ(emptyData.size(), 41u);
  struct Case {
    const char* what;
    std::vector<uint8_t> png;
    const char* says;
  };
  const Case cases[] = {
      {"41 bytes: an empty data chunk and nothing after it", emptyData, "not a usable PNG"},
      {"16384 x 16384 claimed by a 1 KB file", PngClaiming(16, 16, 16384, 16384), "larger than the game takes"},
      {"one pixel over the budget", PngClaiming(16, 16, 4097, 4096), "larger than the game takes"},
      {"a side over the limit", PngClaiming(16, 16, 16385, 1), "larger than the game takes"},
      {"1 x 1 whose data inflates to 4 MB", PngClaiming(1024, 1024, 1, 1), "inflates to more than a 1 x 1 image"},
      // At the budget the size passes; the 16 x 16 data is then too short.
      {"4096 x 4096 claimed", PngClaiming(16, 16, 4096, 4096), "not a usable PNG"},
  };
  for (const Case& c : cases) {
    try {
      DecodeImage(c.png, "gfx/bomb.png");
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("gfx/bomb.png: ")) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(ImageCodec, EmptyDataChunksCarryNothing) {
  TempDir dir;
  ASSERT_TRUE(WritePng(dir.Str() + "/c.png", Checker()));
  std::vector<uint8_t> png = ReadFile(dir.Str() + "/c.png");
  const std::vector<uint8_t> empty = Chunk("IDAT", {});
  png.insert(png.begin() + 33, empty.begin(), empty.end());  // before the image data
  const Image back = DecodeImage(png, "c.png");
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.pixels, Checker().pixels);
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
  // Names come from data files: a folder where the file should be, and a NUL
  // that would otherwise open gfx/checker.png under another name.
  std::filesystem::create_directories(root + "/gfx/folder.png");
  ExpectLoadError([&] { content->LoadTexture("gfx/folder"); }, root + "/gfx/folder.png");
  ExpectLoadError([&] { content->LoadTexture(std::string("gfx/checker.png\0", 16)); }, "NUL byte");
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

// Several textures at once: in the order asked, cached like single loads,
// from the main thread (which runs the uploads meanwhile) and from a loader
// thread. A file that cannot be loaded is named; the others load all the
// same.
TEST_F(ContentTest, LoadsSeveralTexturesSideBySide) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    Image img = Checker();
    img.pixels[0].R = uint8_t(i);
    names.push_back("gfx/many" + std::to_string(i));
    ASSERT_TRUE(WritePng(dir.Str() + "/" + names.back() + ".png", img));
  }
  Texture2D* checker = content->LoadTexture("gfx/checker");
  names.push_back("gfx/checker");

  const std::vector<Texture2D*> onMain = content->LoadTextures(names);
  ASSERT_EQ(onMain.size(), names.size());
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    ASSERT_NE(onMain[i], nullptr);
    EXPECT_EQ(onMain[i]->Name(), names[i]);
    EXPECT_EQ(onMain[i]->KeptPixels()[0].R, uint8_t(i));
    EXPECT_TRUE(Gfx().IsTexture(onMain[i]->Handle()));
    EXPECT_EQ(content->LoadTexture(names[i]), onMain[i]) << "cached";
  }
  EXPECT_EQ(onMain.back(), checker) << "an asset already loaded comes from the cache";

  // From a loader thread, with one broken and one missing file among them.
  WriteText(dir.Str() + "/gfx/junk.png", "this is not a png");
  Image extra = Checker();
  ASSERT_TRUE(WritePng(dir.Str() + "/gfx/extra.png", extra));
  std::atomic<bool> finished{false};
  std::string error;
  std::thread loader([&] {
    try {
      content->LoadTextures({"gfx/many0", "gfx/junk", "gfx/extra", "gfx/nothing"});
    } catch (const ContentLoadException& e) {
      error = e.what();
    }
    finished = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return finished.load(); }, [&] { device->ProcessPendingWork(); }));
  loader.join();
  EXPECT_NE(error.find("junk.png"), std::string::npos) << "the first failure in the order asked: " << error;
  Texture2D* loadedAnyway = content->LoadTexture("gfx/extra");
  EXPECT_TRUE(Gfx().IsTexture(loadedAnyway->Handle()));
  EXPECT_EQ(Gfx().LiveTextures(), names.size() + 1);
  EXPECT_TRUE(content->LoadTextures({}).empty());
}

}  // namespace
