// Texture sheets: the sheet list file, the "chars" sheet, cell look-ups, the
// two draws, and streaming on first use with its lock and its rules against
// the storage jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/SheetHandle.h"
#include "base/SpriteTools.h"
#include "content/CharDefMgr.h"
#include "platform/Backend.h"
#include "platform/content/ContentManager.h"
#include "platform/content/Image.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "services/ScrollManager.h"
#include "services/StorageJob.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "tools/formats/SheetListWriter.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_log;
std::mutex g_logMutex;
void LogSink(std::string_view line) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_log.emplace_back(line);
}

XSprite Cell(std::string name, Rectangle r, Vector2 origin, int flags = 0) {
  return XSprite{std::move(name), r, origin, flags};
}

std::unique_ptr<XTexture> Sheet(std::string name, int type, std::vector<std::optional<XSprite>> cells = {}) {
  return std::make_unique<XTexture>(std::move(name), type, std::move(cells));
}

class SheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_.emplace(HeadlessDeviceOptions{.spriteTools = false});
    root_ = fs::temp_directory_path() /
            ("vi_sheets_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(root_ / "texturesheet" / "data");
    fs::create_directories(root_ / "Content" / "gfx");
    content_ = std::make_unique<ContentManager>(headless_->Device(), (root_ / "Content").string());
    ResetStorage();
    Textures::Program().backOffSleep = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    g_log.clear();
    GameConsole::SetSink(LogSink);
  }
  void TearDown() override {
    MakeFresh<Content>();  // the streamed sheets go before their device
    ResetStorage();
    GameConsole::SetSink(nullptr);
    content_.reset();
    headless_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static void ResetStorage() {
    StorageJobMgr::State().storageJob.clear();
    StorageJobMgr::State().busy = false;
    StorageJobMgr::State().jobWorking = false;
    StorageJobMgr::State().timeOut = 0;
  }
  void WriteList(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(FileMgr::WriteFileAtomic((root_ / Textures::LIST_PATH).string(), bytes));
  }
  void WritePng(const std::string& name, int w = 4, int h = 2) {
    Image img{w, h, std::vector<Color>(size_t(w) * size_t(h), Color::White())};
    ASSERT_TRUE(::WritePng((root_ / "Content" / "gfx" / (name + ".png")).string(), img));
  }
  void Init() { Textures::Init(content_.get(), root_.string() + "/"); }
  // Runs the main thread's hand-over queue until the sheet's streaming attempt
  // has ended, then joins the streaming threads.
  void FinishStreaming(const XTexture& sheet) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sheet.IsLoading() && std::chrono::steady_clock::now() < deadline) {
      headless_->Device()->ProcessPendingWork();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Textures::JoinStreaming();
  }

  OwnContent ownContent_;
  OwnProgram program_;
  std::optional<HeadlessDeviceScope> headless_;
  std::unique_ptr<ContentManager> content_;
  fs::path root_;
};

// --- the sheet list ----------------------------------------------------------

TEST_F(SheetsTest, ListRoundTripsThroughTheWriterWithHolesAndFlagsByType) {
  std::vector<std::unique_ptr<XTexture>> sheets;
  sheets.push_back(Sheet("sprites", XTexture::TYPE_NORMAL, {Cell("dot", {0, 0, 8, 8}, {4, 4})}));
  sheets.push_back(Sheet("cloth", XTexture::TYPE_CLOTHES,
                         {Cell("helm", {8, 0, 16, 16}, {12.5f, 20}, XSpriteFlags::CHAR_FLAGS_HELMET)}));
  sheets.push_back(Sheet("castle", XTexture::TYPE_MAP,
                         {Cell("torch", {0, 0, 32, 64}, {16, 60}, XSpriteFlags::MAP_FLAGS_TORCH), std::nullopt,
                          Cell("door", {32, 0, 64, 128}, {64, 128}, XSpriteFlags::MAP_FLAGS_DOOR)}));
  sheets.push_back(Sheet("body", XTexture::TYPE_CHARACTER, {Cell("arm", {1, 2, 3, 4}, {-5, 6})}));
  sheets.push_back(Sheet("hero", XTexture::TYPE_CHAR, {std::nullopt, Cell("eye", {0, 0, 2, 2}, {1, 1}, 27)}));
  sheets.push_back(Sheet("variant", XTexture::TYPE_CHAR_VAR, {}));

  BinaryReader r(SheetListWriter::ToBytes(sheets), "master.zcm");
  auto read = Textures::ReadSheetList(r);
  EXPECT_TRUE(r.AtEnd());
  ASSERT_EQ(read.size(), sheets.size());
  for (size_t i = 0; i < sheets.size(); ++i) {
    SCOPED_TRACE(sheets[i]->name);
    EXPECT_EQ(read[i]->name, sheets[i]->name);
    EXPECT_EQ(read[i]->type, sheets[i]->type);
    EXPECT_EQ(read[i]->cell, sheets[i]->cell);
  }
  // A hole stays a hole: no name, empty rectangle, origin (0, 0).
  const XTexture& castle = *read[2];
  EXPECT_EQ(castle.GetSprite(1), nullptr);
  EXPECT_TRUE(castle.GetSpriteRect(1).IsEmpty());
  EXPECT_EQ(castle.GetSpriteOrigin(1), Vector2());
  EXPECT_EQ(castle.GetSpriteRect(2), Rectangle(32, 0, 64, 128));
  EXPECT_EQ(castle.GetSpriteOrigin(2), Vector2(64, 128));
  // Past the table and negative indices read as absent too.
  EXPECT_TRUE(castle.GetSpriteRect(3).IsEmpty());
  EXPECT_TRUE(castle.GetSpriteRect(-1).IsEmpty());
}

TEST_F(SheetsTest, BadListsFailWithAClearErrorAndKeepThePreviousList) {
  WritePng("castle");
  std::vector<std::unique_ptr<XTexture>> good;
  good.push_back(Sheet("castle", XTexture::TYPE_MAP, {Cell("torch", {0, 0, 32, 64}, {16, 60}, 4)}));
  good.push_back(Sheet("cloth", XTexture::TYPE_CLOTHES, {std::nullopt}));
  const std::vector<uint8_t> goodBytes = SheetListWriter::ToBytes(good);
  WriteList(goodBytes);
  Init();
  ASSERT_EQ(Textures::State().tex.size(), 3u);  // the two sheets and "chars"

  auto withInt = [](std::vector<uint8_t> b, size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(uint32_t(v) >> (8 * k));
    return b;
  };
  std::vector<std::unique_ptr<XTexture>> repeated;
  repeated.push_back(Sheet("castle", XTexture::TYPE_MAP));
  repeated.push_back(Sheet("castle", XTexture::TYPE_NORMAL));
  std::vector<std::unique_ptr<XTexture>> named_chars;
  named_chars.push_back(Sheet("chars", XTexture::TYPE_NORMAL));

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"empty file", {}, "unexpected end"},
      {"cut inside a cell", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + 30), "unexpected end"},
      {"cut before the last sheet", std::vector<uint8_t>(goodBytes.begin(), goodBytes.end() - 2), "unexpected end"},
      {"sheet count larger than the file", withInt(goodBytes, 0, 1000000), "too large"},
      {"negative sheet count", withInt(goodBytes, 0, -1), "negative count"},
      // castle: count(4) name(1+6) type(4) -> its cell count is at offset 15
      {"cell count larger than the file", withInt(goodBytes, 15, 0x7fffffff), "too large"},
      {"repeated sheet name", SheetListWriter::ToBytes(repeated), "repeated sheet name \"castle\""},
      {"a sheet named like the character sheet", SheetListWriter::ToBytes(named_chars),
       "repeated sheet name \"chars\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteList(c.bytes);
    try {
      Init();
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("master.zcm"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    ASSERT_EQ(Textures::State().tex.size(), 3u);
    EXPECT_EQ(Textures::State().tex[0]->name, "castle");
    EXPECT_EQ(Textures::GetTextureIdx("cloth"), 1);
  }

  fs::remove(root_ / Textures::LIST_PATH);
  EXPECT_THROW(Init(), FileNotFoundError);
  EXPECT_EQ(Textures::State().tex.size(), 3u);
}

TEST_F(SheetsTest, AHandleFollowsItsSheetWhenTheListIsReadAgainOrCleared) {
  WritePng("castle");
  WritePng("sprites");
  const auto list = [](std::vector<const char*> names) {
    std::vector<std::unique_ptr<XTexture>> sheets;
    for (const char* n : names) sheets.push_back(Sheet(n, XTexture::TYPE_NORMAL));
    return SheetListWriter::ToBytes(sheets);
  };
  SheetHandle sprites("sprites"), absent("nosuchsheet");
  // Before any list, and for a name no list has.
  EXPECT_EQ(sprites.Idx(), -1);
  EXPECT_EQ(absent.Idx(), -1);

  // The same number of sheets in another order: only the new list tells.
  struct Step {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: clear the list instead of reading one
    int want;
  } steps[] = {
      {"first list", list({"castle", "sprites"}), 1},
      {"reordered list", list({"sprites", "castle"}), 0},
      {"damaged list keeps the old one", std::vector<uint8_t>{1, 0}, 0},
      {"cleared", {}, -1},
      {"read again", list({"castle", "other", "sprites"}), 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.bytes.empty()) {
      Textures::Reset();
    } else {
      WriteList(step.bytes);
      try {
        Init();
      } catch (const DataError&) {
      }
    }
    EXPECT_EQ(sprites.Idx(), step.want);
    EXPECT_EQ(sprites.Idx(), FindSheet("sprites")) << "asked twice";
    EXPECT_EQ(absent.Idx(), -1);
  }
  // A name added to the index by hand is seen too.
  SheetIndex::State().textures["nosuchsheet"] = 1;
  EXPECT_EQ(absent.Idx(), 1);
}

TEST_F(SheetsTest, InitLoadsMapCharacterAndCoreSheetsAtOnceAndAddsChars) {
  struct Want {
    const char* name;
    int type;
    bool atStart;
  } want[] = {
      {"sprites", XTexture::TYPE_NORMAL, true},     {"logosegs", XTexture::TYPE_NORMAL, true},
      {"parchment", XTexture::TYPE_NORMAL, false},  {"cloth", XTexture::TYPE_CLOTHES, false},
      {"castle", XTexture::TYPE_MAP, true},         {"body", XTexture::TYPE_CHARACTER, true},
      {"hero", XTexture::TYPE_CHAR, false},         {"variant", XTexture::TYPE_CHAR_VAR, true},
      {"future", 7, true},
  };
  std::vector<std::unique_ptr<XTexture>> sheets;
  for (const Want& w : want) {
    sheets.push_back(Sheet(w.name, w.type, {Cell("c", {0, 0, 1, 1}, {0, 0})}));
    if (w.atStart) WritePng(w.name);
  }
  WriteList(SheetListWriter::ToBytes(sheets));
  CharDefMgr::State().charDefList.resize(3);
  CharDefMgr::State().charDefList[0].path = "skin";
  CharDefMgr::State().charDefList[1].path = "drowned";
  CharDefMgr::State().charDefList[2].path = "soldier";

  // What a loader queues ahead is what Init loads at once, in its order.
  std::vector<std::string> atStart;
  for (const Want& w : want)
    if (w.atStart) atStart.push_back(std::string("gfx/") + w.name);
  EXPECT_EQ(Textures::AtStartNames(root_.string() + "/"), atStart);
  EXPECT_TRUE(Textures::AtStartNames(root_.string() + "/nosuchfolder/").empty());

  Init();
  ASSERT_EQ(Textures::State().tex.size(), std::size(want) + 1);
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(Textures::GetTextureIdx(want[i].name), int(i));
    XTexture& s = *Textures::State().tex[i];
    EXPECT_EQ(s.GetTexture() != nullptr, want[i].atStart);
    EXPECT_FALSE(s.IsLoading());
  }
  // "chars" comes last: one cell per definition, named by its path.
  const XTexture& chars = *Textures::State().tex.back();
  EXPECT_EQ(Textures::GetTextureIdx("chars"), int(std::size(want)));
  EXPECT_EQ(chars.type, XTexture::TYPE_CHARACTER);
  ASSERT_EQ(chars.cell.size(), 3u);
  EXPECT_EQ(chars.GetSprite(1)->name, "drowned");
  EXPECT_EQ(chars.GetSpriteRect(2), Rectangle(0, 0, 200, 400));
  EXPECT_EQ(chars.GetSpriteOrigin(0), Vector2(100, 380));
  // An unknown name gives the first sheet.
  EXPECT_EQ(Textures::GetTextureIdx("nosuchsheet"), 0);
  EXPECT_EQ(Textures::GetTextureIdx(""), 0);
}

// --- drawing -------------------------------------------------------------------

TEST_F(SheetsTest, DrawPivotsOnTheOriginAndDrawFlippedMirrorsAboutIt) {
  HeadlessGraphics& gfx = *GetHeadlessGraphics();
  gfx.recordDraws = true;
  SpriteTools::Init(headless_->Device());
  ScrollManager::Init(nullptr, Vector2(320, 180));
  Texture2D texture(headless_->Device(), 64, 32);
  // Cell at (16, 8), 8 x 4 px, pivot (18, 10): 2 px in from its left and top.
  XTexture sheet("s", XTexture::TYPE_NORMAL, {Cell("a", {16, 8, 8, 4}, {18, 10}), std::nullopt});
  sheet.SetTexture(&texture);

  SpriteTools::BeginAlpha();
  sheet.Draw({100, 50}, 0, Vector2(1), 0, 1, 1, 1, 1);
  sheet.DrawFlipped({100, 50}, 0, Vector2(1), std::nanf(""), 1, 0.5f, 0, 1);
  sheet.Draw({100, 50}, 1, Vector2(1), 0, 1, 1, 1, 1);   // absent cell
  sheet.Draw({100, 50}, 2, Vector2(1), 0, 1, 1, 1, 1);   // past the table
  sheet.Draw({100, 50}, -1, Vector2(1), 0, 1, 1, 1, 1);  // negative
  sheet.DrawFlipped({100, 50}, 5, Vector2(1), 0, 1, 1, 1, 1);
  SpriteTools::End();

  ASSERT_EQ(gfx.spriteDraws.size(), 1u);
  const auto& v = gfx.spriteDraws[0].vertices;
  ASSERT_EQ(v.size(), 8u);
  // Plain: the pivot lands on (100, 50), so the top left is 2 px up and left.
  EXPECT_NEAR(v[0].Position.X, 98, 1e-4);
  EXPECT_NEAR(v[0].Position.Y, 48, 1e-4);
  EXPECT_NEAR(v[3].Position.X, 106, 1e-4);
  // Mirrored about the pivot: the pivot sits 2 px from the right edge now,
  // and the texture runs right to left.
  EXPECT_NEAR(v[4].Position.X, 94, 1e-4);
  EXPECT_NEAR(v[4].Position.Y, 48, 1e-4);
  EXPECT_NEAR(v[7].Position.X, 102, 1e-4);
  EXPECT_GT(v[4].TextureCoordinate.X, v[5].TextureCoordinate.X);
  EXPECT_EQ(v[4].Col, Color(1.0f, 0.5f, 0.0f, 1.0f));
  SpriteTools::Shutdown();
}

TEST_F(SheetsTest, DrawFlippedSkipsCellsWhollyOffTheScreen) {
  HeadlessGraphics& gfx = *GetHeadlessGraphics();
  gfx.recordDraws = true;
  SpriteTools::Init(headless_->Device());
  ScrollManager::Init(nullptr, Vector2(320, 180));
  Texture2D texture(headless_->Device(), 64, 64);
  // Pivot 10 px from the left of a 40 x 20 cell: extents 30 x 10 before the
  // scale (2) and the margin (1.4): 84 x 28.
  XTexture sheet("s", XTexture::TYPE_NORMAL, {Cell("a", {0, 0, 40, 20}, {10, 10})});
  sheet.SetTexture(&texture);
  struct Case {
    Vector2 loc;
    bool drawn;
  } cases[] = {
      {{-83, 90}, true},  {{-85, 90}, false}, {{403, 90}, true},  {{405, 90}, false},
      {{160, -27}, true}, {{160, -29}, false}, {{160, 207}, true}, {{160, 209}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loc.X << "," << c.loc.Y);
    gfx.spriteDraws.clear();
    SpriteTools::BeginAlpha();
    sheet.DrawFlipped(c.loc, 0, Vector2(2, 1), 0, 1, 1, 1, 1);
    SpriteTools::End();
    EXPECT_EQ(gfx.spriteDraws.size(), c.drawn ? 1u : 0u);
  }
  SpriteTools::Shutdown();
}

// --- streaming -------------------------------------------------------------------

class StreamingTest : public SheetsTest {
 protected:
  void SetUp() override {
    SheetsTest::SetUp();
    std::vector<std::unique_ptr<XTexture>> sheets;
    sheets.push_back(Sheet("sprites", XTexture::TYPE_NORMAL));
    sheets.push_back(Sheet("cloth", XTexture::TYPE_CLOTHES, {Cell("helm", {0, 0, 4, 2}, {0, 0}, 1)}));
    sheets.push_back(Sheet("hero", XTexture::TYPE_CHAR, {Cell("arm", {0, 0, 4, 2}, {0, 0}, 7)}));
    WriteList(SheetListWriter::ToBytes(sheets));
    WritePng("sprites");
    Init();
    cloth_ = Textures::State().tex[1].get();
    hero_ = Textures::State().tex[2].get();
    ASSERT_FALSE(cloth_->GetTexture());
  }
  XTexture* cloth_ = nullptr;
  XTexture* hero_ = nullptr;
};

TEST_F(StreamingTest, FirstUseStreamsTheSheetThroughTheStreamingContent) {
  WritePng("cloth", 8, 4);
  EXPECT_FALSE(cloth_->IsLoaded());  // this frame: not yet
  EXPECT_TRUE(cloth_->IsLoading());
  EXPECT_FALSE(cloth_->IsLoaded());  // a second call starts nothing new
  FinishStreaming(*cloth_);
  ASSERT_TRUE(cloth_->IsLoaded());
  EXPECT_EQ(cloth_->GetTexture()->Width(), 8);
  EXPECT_FALSE(Textures::Program().loading);
  EXPECT_FALSE(hero_->GetTexture());  // only what was asked for
}

TEST_F(StreamingTest, NothingStartsWhileAStorageJobIsQueuedRunningOrCoolingDown) {
  std::atomic<int> loads{0};
  Texture2D texture(headless_->Device(), 2, 2);
  Textures::Program().streamLoad = [&](const std::string&) {
    ++loads;
    return &texture;
  };
  struct Case {
    const char* what;
    void (*set)();
  } cases[] = {
      {"a save's time-out", [] { StorageJobMgr::State().timeOut = StorageJobMgr::TIME_OUT_MAX; }},
      {"a queued job", [] { StorageJobMgr::State().storageJob.push_back(std::make_unique<StorageJob>()); }},
      {"a running job", [] { StorageJobMgr::State().busy = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStorage();
    c.set();
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(cloth_->IsLoaded());
    EXPECT_FALSE(cloth_->IsLoading());
  }
  EXPECT_EQ(loads, 0);
  // Once the time-out has run out the sheet loads on its next use.
  ResetStorage();
  StorageJobMgr::State().timeOut = -0.01f;
  EXPECT_FALSE(cloth_->IsLoaded());
  FinishStreaming(*cloth_);
  EXPECT_TRUE(cloth_->IsLoaded());
  EXPECT_EQ(loads, 1);
}

// The tests run storage jobs on the main thread. A stream that had not yet
// claimed the disk when such a job started may claim it while the job looks,
// and then wait for the main thread to upload its texture: the job's wait
// must do that upload, or neither would ever go on.
namespace claim {
std::atomic<bool> release{false};
std::atomic<bool> held{false};
std::atomic<bool> stuck{false};
std::chrono::steady_clock::time_point firstWait;
int waits = 0;
// The job has started: the held stream may go, and claims the disk.
void OnLog(std::string_view line) {
  if (line.rfind("Starting work thread", 0) != 0) return;
  release = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Textures::Program().loading && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
// The job's wait: a wait that never ends is cut short after 60 s and counts
// as stuck.
void JobSleep(int ms) {
  if (ms == 100) return;  // the pause at the end of a job
  if (waits++ == 0) firstWait = std::chrono::steady_clock::now();
  if (std::chrono::steady_clock::now() - firstWait > std::chrono::seconds(60)) {
    stuck = true;
    Textures::Program().loading = false;
  }
}
}  // namespace claim

TEST_F(StreamingTest, AJobOnTheMainThreadUploadsForAStreamThatClaimsTheDiskWhileItWaits) {
  claim::release = false;
  claim::held = false;
  claim::stuck = false;
  claim::waits = 0;
  Texture2D texture(headless_->Device(), 2, 2);
  // The stream hands its texture over on the main thread, as a real upload.
  Textures::Program().streamLoad = [&](const std::string&) {
    Texture2D* t = nullptr;
    headless_->Device()->RunOnMainThread([&] { t = &texture; });
    return t;
  };
  // The stream waits behind another sheet until the job starts.
  Textures::Program().backOffSleep = [](int) {
    claim::held = true;
    while (!claim::release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  Textures::Program().loading = true;
  EXPECT_FALSE(cloth_->IsLoaded());
  while (!claim::held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Textures::Program().loading = false;  // the other sheet is done; this stream has not looked again yet

  GameConsole::SetSink(claim::OnLog);
  StorageJobMgr::State().synchronous = true;
  StorageJobMgr::State().sleepMs = claim::JobSleep;
  StorageJobMgr::AddJob(StorageJob::JOB_READ_CONFIG, 0);
  for (int frame = 0; frame < 8 && !StorageJobMgr::State().storageJob.empty(); ++frame)
    StorageJobMgr::Update(1.0f / 60);
  GameConsole::SetSink(LogSink);
  EXPECT_TRUE(StorageJobMgr::State().storageJob.empty());
  EXPECT_GT(claim::waits, 0);  // the job did wait for the stream
  EXPECT_FALSE(claim::stuck);
  FinishStreaming(*cloth_);
  EXPECT_TRUE(cloth_->IsLoaded());
  StorageJobMgr::State().synchronous = false;
  StorageJobMgr::State().sleepMs = nullptr;
}

TEST_F(StreamingTest, StreamingWaitsWhileTheStorageWorkerTouchesTheDisk) {
  std::atomic<int> loads{0}, backOffs{0};
  Texture2D texture(headless_->Device(), 2, 2);
  Textures::Program().streamLoad = [&](const std::string&) {
    ++loads;
    return &texture;
  };
  Textures::Program().backOffSleep = [&](int ms) {
    EXPECT_GE(ms, 100);
    EXPECT_LE(ms, 999);
    ++backOffs;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  StorageJobMgr::State().jobWorking = true;
  EXPECT_FALSE(cloth_->IsLoaded());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (backOffs < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_GE(backOffs, 5);
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(cloth_->IsLoaded());
  StorageJobMgr::State().jobWorking = false;
  FinishStreaming(*cloth_);
  EXPECT_TRUE(cloth_->IsLoaded());
  EXPECT_EQ(loads, 1);
}

TEST_F(StreamingTest, TwoSheetsAskedForInOneFrameStreamOneAfterTheOther) {
  Texture2D clothTex(headless_->Device(), 2, 2), heroTex(headless_->Device(), 2, 2);
  std::atomic<int> inFlight{0}, maxInFlight{0};
  std::mutex orderMutex;
  std::vector<std::string> order;
  Textures::Program().streamLoad = [&](const std::string& asset) -> Texture2D* {
    int n = ++inFlight;
    int m = maxInFlight.load();
    while (n > m && !maxInFlight.compare_exchange_weak(m, n)) {
    }
    EXPECT_TRUE(Textures::Program().loading);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    --inFlight;
    std::lock_guard<std::mutex> lock(orderMutex);
    order.push_back(asset);
    return asset == "gfx/cloth" ? &clothTex : &heroTex;
  };
  EXPECT_FALSE(cloth_->IsLoaded());
  EXPECT_FALSE(hero_->IsLoaded());
  FinishStreaming(*cloth_);
  FinishStreaming(*hero_);
  EXPECT_TRUE(cloth_->IsLoaded());
  EXPECT_TRUE(hero_->IsLoaded());
  EXPECT_EQ(cloth_->GetTexture(), &clothTex);
  EXPECT_EQ(hero_->GetTexture(), &heroTex);
  EXPECT_EQ(maxInFlight, 1);
  EXPECT_EQ(order.size(), 2u);
  EXPECT_FALSE(Textures::Program().loading);
}

TEST_F(StreamingTest, AnAttemptThatCannotGetTheLockWithinASecondGivesUpAndALaterUseRetries) {
  Texture2D texture(headless_->Device(), 2, 2);
  std::atomic<int> loads{0};
  Textures::Program().streamLoad = [&](const std::string&) {
    ++loads;
    return &texture;
  };
  Textures::textureSemaphore.lock();
  EXPECT_FALSE(cloth_->IsLoaded());
  FinishStreaming(*cloth_);  // the attempt waits its second and gives up
  EXPECT_FALSE(cloth_->IsLoading());
  EXPECT_EQ(loads, 0);
  Textures::textureSemaphore.unlock();
  EXPECT_FALSE(cloth_->IsLoaded());  // starts again
  FinishStreaming(*cloth_);
  EXPECT_TRUE(cloth_->IsLoaded());
  EXPECT_EQ(loads, 1);
}

TEST_F(StreamingTest, AMissingTextureIsLoggedAndLeavesTheSheetInvisibleWithoutRetrying) {
  // No gfx/hero.png: the real streaming content manager fails to load it.
  EXPECT_FALSE(hero_->IsLoaded());
  FinishStreaming(*hero_);
  EXPECT_FALSE(hero_->IsLoaded());
  EXPECT_FALSE(hero_->IsLoading());
  EXPECT_FALSE(Textures::Program().loading);
  // The lock was released: another sheet still streams.
  WritePng("cloth");
  EXPECT_FALSE(cloth_->IsLoaded());
  FinishStreaming(*cloth_);
  EXPECT_TRUE(cloth_->IsLoaded());
  bool logged = false;
  for (const std::string& line : g_log) logged |= line.find("hero") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_FALSE(hero_->IsLoaded());
  EXPECT_FALSE(hero_->IsLoading());
}

}  // namespace
