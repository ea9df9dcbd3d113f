#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

// A PNG of one row-filter-free image in an uncompressed zlib stream:
// `rows` are the raw scanlines without their filter bytes.
std::vector<uint8_t> StoredPng(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType,
                               const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> raw;
  for (const auto& row : rows) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), row.begin(), row.end());
  }
  std::vector<uint8_t> z = {
      0x78, 0x01, 0x01, uint8_t(raw.size()), uint8_t(raw.size() >> 8), uint8_t(~raw.size()), uint8_t(~raw.size() >> 8)};
  z.insert(z.end(), raw.begin(), raw.end());
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  z.resize(z.size() + 4);
  PutBe32(z, z.size() - 4, b << 16 | a);
  std::vector<uint8_t> header(13);
  PutBe32(header, 0, w);
  PutBe32(header, 4, h);
  header[8] = depth;
  header[9] = colorType;
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (const auto& c : {Chunk("IHDR", header), Chunk("IDAT", z), Chunk("IEND", {})})
    png.insert(png.end(), c.begin(), c.end());
  return png;
}

// Images whose buffers are large enough to get mappings of their own (over
// 1 MiB inflated) come back whole, and a bomb among them still fails.
TEST(ImageCodec, LargeImagesDecodeWhole) {
  TempDir dir;
  for (const auto& [w, h] : {std::pair{1024, 300}, std::pair{700, 1100}}) {
    Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.pixels.push_back(Color(x * 7 + y, y * 3, (x ^ y) & 255, 255 - (x + y) % 256));
    const std::string path = dir.Str() + "/big.png";
    ASSERT_TRUE(WritePng(path, img));
    const std::vector<uint8_t> png = ReadFile(path);
    const DecodedPixels handed = DecodePixels(png, "big.png");
    ASSERT_EQ(handed.Count(), img.pixels.size());
    EXPECT_TRUE(std::equal(img.pixels.begin(), img.pixels.end(), handed.pixels.get())) << w << " x " << h;
    EXPECT_EQ(DecodeImage(png, "big.png").pixels, img.pixels) << w << " x " << h;
  }
  EXPECT_THROW(DecodePixels(PngClaiming(1024, 1024, 1, 1), "bomb.png"), std::runtime_error);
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

// The loader takes the decoder's own buffer (no copy); whatever the stored
// form, it holds the same RGBA pixels as the decoded Image, and so does a
// texture loaded through the content manager.
TEST_F(ContentTest, PixelsHandedOverEqualTheDecodedImage) {
  struct Case {
    const char* what;
    std::vector<uint8_t> png;
    std::vector<Color> expected;
  };
  const Case cases[] = {
      {"RGBA",
       StoredPng(2, 1, 8, 6, {{1, 2, 3, 4, 250, 251, 252, 253}}),
       {Color(1, 2, 3, 4), Color(250, 251, 252, 253)}},
      {"RGB", StoredPng(2, 1, 8, 2, {{10, 20, 30, 200, 100, 50}}), {Color(10, 20, 30, 255), Color(200, 100, 50, 255)}},
      {"grey and alpha",
       StoredPng(1, 2, 8, 4, {{40, 128}, {250, 0}}),
       {Color(40, 40, 40, 128), Color(250, 250, 250, 0)}},
      {"16-bit RGBA",
       StoredPng(1, 1, 16, 6, {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x80, 0x00}}),
       {Color(0x12, 0xAB, 0xFF, 0x80)}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const DecodedPixels handed = DecodePixels(c.png, "c.png");
    ASSERT_NE(handed.pixels, nullptr) << c.what;
    EXPECT_EQ(std::vector<Color>(handed.pixels.get(), handed.pixels.get() + handed.Count()), c.expected) << c.what;
    const Image image = DecodeImage(c.png, "c.png");
    EXPECT_EQ(image.pixels, c.expected) << c.what;
    EXPECT_EQ(size_t(image.width) * size_t(image.height), handed.Count()) << c.what;

    const std::string name = "gfx/stored" + std::to_string(n++);
    WriteFile(dir.Str() + "/" + name + ".png", c.png);
    EXPECT_EQ(content->LoadTexture(name)->KeptPixels(), c.expected) << c.what;
  }
}

// Prefetched textures load as if asked directly: the same pixels, the same
// errors naming the file, one texture per name; one never asked for is let
// go with the rest.
TEST_F(ContentTest, PrefetchedTexturesLoadAsIfAskedDirectly) {
  const std::string root = dir.Str();
  WriteText(root + "/gfx/junk.png", "this is not a png");
  ASSERT_TRUE(WritePng(root + "/gfx/spare.png", Checker()));
  Texture2D* early = content->LoadTexture("gfx/checker");
  content->PrefetchTextures({"gfx/checker", "gfx/junk", "gfx/nothing", "gfx/spare", "gfx/junk"});
  EXPECT_EQ(content->LoadTexture("gfx/checker"), early) << "already loaded: not decoded again";
  ExpectLoadError([&] { content->LoadTexture("gfx/junk"); }, root + "/gfx/junk.png");
  ExpectLoadError([&] { content->LoadTexture("gfx/nothing"); }, root + "/gfx/nothing.png");
  Texture2D* spare = content->LoadTexture("gfx/spare");
  EXPECT_EQ(spare->KeptPixels(), Checker().pixels);
  EXPECT_EQ(content->LoadTexture("gfx/spare"), spare);
  EXPECT_EQ(Gfx().LiveTextures(), 2u);

  content->PrefetchTextures({"gfx/many"});  // never taken
  ASSERT_TRUE(WritePng(root + "/gfx/later.png", Checker()));
  content->PrefetchTextures({"gfx/later"});
  content->Unload();
  EXPECT_EQ(Gfx().LiveTextures(), 0u);
}

// A program queues its load's images before its window (and so its game's
// content manager) exists; the game's manager takes them over, only when
// both read the same folder, and loads them whether or not the first one
// is still there to decode them.
TEST_F(ContentTest, PrefetchesAreTakenOverFromAManagerOfTheSameFolder) {
  const std::string root = dir.Str();
  WriteText(root + "/gfx/junk.png", "this is not a png");
  Image other = Checker();
  other.pixels[0] = Color(9, 9, 9, 9);
  TempDir elsewhere;
  std::filesystem::create_directories(elsewhere.Path() / "gfx");
  ASSERT_TRUE(WritePng(elsewhere.Str() + "/gfx/checker.png", other));
  ASSERT_TRUE(WritePng(elsewhere.Str() + "/gfx/spare.png", other));

  for (const bool earlyOneGoesFirst : {false, true}) {
    SCOPED_TRACE(earlyOneGoesFirst ? "the early manager unloaded first" : "the early manager kept");
    ContentManager early(nullptr, root);
    ContentManager foreign(nullptr, elsewhere.Str());
    early.PrefetchTextures({"gfx/checker", "gfx/junk"});
    foreign.PrefetchTextures({"gfx/spare"});
    content->AdoptPrefetches(early);
    content->AdoptPrefetches(foreign);  // another folder: not taken
    if (earlyOneGoesFirst) early.Unload();
    EXPECT_EQ(content->LoadTexture("gfx/checker")->KeptPixels(), Checker().pixels);
    ExpectLoadError([&] { content->LoadTexture("gfx/junk"); }, root + "/gfx/junk.png");
    ExpectLoadError([&] { content->LoadTexture("gfx/spare"); }, root + "/gfx/spare.png");
    content->Unload();
  }
}

// Decoded pixels waiting to be taken hold decode memory, so a manager that
// queued more than that memory holds has workers waiting for room that only
// the taker can make. Unloading it must not wait for them, and the taker
// still gets every image.
TEST_F(ContentTest, UnloadingWhileDecodesWaitForMemoryHeldByTakenOverOnes) {
  Image big;
  big.width = 1100;  // over an eighth of the decode memory while decoding
  big.height = 1024;
  big.pixels.assign(size_t(big.width) * big.height, Color(1, 2, 3, 4));
  ASSERT_TRUE(WritePng(dir.Str() + "/gfx/big0.png", big));
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {  // 40 x 4.3 MiB of pixels: more than twice the decode memory
    names.push_back("gfx/big" + std::to_string(i));
    if (i > 0) std::filesystem::copy_file(dir.Str() + "/gfx/big0.png", dir.Str() + "/" + names.back() + ".png");
  }
  {
    ContentManager early(nullptr, dir.Str());
    early.PrefetchTextures(names);
    content->AdoptPrefetches(early);
    // Time for the decodes to fill the decode memory (the test holds without).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  for (const std::string& name : names) {
    const Texture2D* t = content->LoadTexture(name);
    ASSERT_EQ(t->Width(), big.width) << name;
    ASSERT_EQ(t->KeptPixels().back(), big.pixels.back()) << name;
  }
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
