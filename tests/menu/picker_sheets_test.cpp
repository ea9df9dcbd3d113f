// A creation picker asks for the look of every one of its options as it
// opens, so that a player stepping quickly through the hair styles or beards
// finds each look streamed in (or on its way) instead of a loading sign.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "character/CharOverlayIndex.h"
#include "menu/AppearanceCatalog.h"
#include "menu/CreatePickers.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "tests/menu/MenuFixture.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace {

constexpr int kStyles = 8;

class PickerSheetsTest : public menutest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    gfx_.emplace();
    // The body is in; every style's sheet (1..7; style 0 is none) waits to
    // stream, for hair and beard alike.
    AddSheet("body", XTexture::TYPE_CHAR);
    Kind("hero").texture = "body";
    Kind("hero").def = "skin";
    HairCatalog::State().hairColor.resize(2);
    for (int i = 0; i < kStyles; ++i) {
      HairCatalog::State().hairType.push_back({});
      BeardCatalog::State().beardType.push_back({});
      if (i == 0) continue;
      HairCatalog::State().hairType.back().textureIdx = AddSheet("hair" + std::to_string(i), XTexture::TYPE_CLOTHES);
      BeardCatalog::State().beardType.back().textureIdx = AddSheet("beard" + std::to_string(i), XTexture::TYPE_CLOTHES);
    }
    Textures::Program().streamLoad = [this](const std::string& asset) -> Texture2D* {
      std::lock_guard<std::mutex> lock(askedLock_);
      asked_.push_back(asset);
      return nullptr;
    };
    Textures::Program().backOffSleep = [](int) {};
  }
  void TearDown() override {
    Textures::JoinStreaming();
    body_.reset();
    gfx_.reset();
    MenuTest::TearDown();
  }
  int AddSheet(const std::string& name, int type) {
    std::vector<std::optional<XSprite>> cells(1);
    cells[0].emplace();
    Textures::State().tex.push_back(std::make_unique<XTexture>(name, type, std::move(cells)));
    const int idx = static_cast<int>(Textures::State().tex.size()) - 1;
    SheetIndex::State().textures[name] = idx;
    if (type == XTexture::TYPE_CHAR) {
      body_ = std::make_unique<Texture2D>(gfx_->Device(), 8, 8);
      Textures::State().tex.back()->SetTexture(body_.get());
    }
    return idx;
  }
  // Picker `level` opens: a frame of its fade-in, then one idle frame.
  void Open(int level) {
    MenuMgr& m = P().menuMgr;
    m.curLev = level;
    m.transMode = MenuMgr::TRANS_IN;
    m.Level(level).SelectedUpdate(&P(), 1 / 60.0f);
    m.transMode = MenuMgr::TRANS_NONE;
    m.Level(level).SelectedUpdate(&P(), 1 / 60.0f);
  }
  std::vector<std::string> Asked() {
    Textures::JoinStreaming();
    std::lock_guard<std::mutex> lock(askedLock_);
    std::vector<std::string> sorted = asked_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

  OwnContent content_;
  OwnProgram program_;
  std::optional<HeadlessDeviceScope> gfx_;
  std::unique_ptr<Texture2D> body_;
  std::mutex askedLock_;
  std::vector<std::string> asked_;
};

TEST_F(PickerSheetsTest, APickerAsksForEveryOptionsLookAsItOpens) {
  struct Case {
    int level;
    const char* sheet;
  } cases[] = {{MenuMgr::LEVEL_SELECT_HAIR, "gfx/hair"}, {MenuMgr::LEVEL_SELECT_BEARD, "gfx/beard"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    P().menuMgr.createCharacter.Init(&P());
    Open(c.level);
    const std::vector<std::string> asked = Asked();
    for (int i = 1; i < kStyles; ++i) {
      const std::string want = c.sheet + std::to_string(i);
      EXPECT_EQ(std::count(asked.begin(), asked.end(), want), 1) << want << " asked for once";
    }
    // Stepping on asks for nothing more: every look was asked for already.
    const size_t before = asked.size();
    P().menuMgr.Level(c.level).selected = kStyles - 1;
    P().menuMgr.Level(c.level).SelectedUpdate(&P(), 1 / 60.0f);
    EXPECT_EQ(Asked().size(), before);
  }
}

// On a busy machine sheets decode slowly, one at a time: the option the
// player picks streams next, ahead of the other options asked for as the
// picker opened, so the preview shows the choice while it is being made.
TEST_F(PickerSheetsTest, ThePickedOptionsLookStreamsBeforeTheOptionsAskedForAhead) {
  // The slow decode: the first sheet holds the disk until the test lets go.
  std::mutex gateLock;
  std::condition_variable gate;
  bool entered = false, open = false;
  Textures::Program().streamLoad = [&](const std::string& asset) -> Texture2D* {
    {
      std::lock_guard<std::mutex> lock(askedLock_);
      asked_.push_back(asset);
    }
    std::unique_lock<std::mutex> lock(gateLock);
    entered = true;
    gate.notify_all();
    gate.wait(lock, [&] { return open; });
    return nullptr;
  };
  auto letGo = [&] {
    {
      std::lock_guard<std::mutex> lock(gateLock);
      open = true;
    }
    gate.notify_all();
  };
  // However the test ends, the held stream is let go before the threads
  // are joined.
  struct LetGo {
    std::function<void()> f;
    ~LetGo() { f(); }
  } letGoAtEnd{letGo};
  CreateCharacter& cc = P().menuMgr.createCharacter;
  cc.Init(&P());
  Open(MenuMgr::LEVEL_SELECT_HAIR);
  {
    std::unique_lock<std::mutex> lock(gateLock);
    ASSERT_TRUE(gate.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }))
        << "no sheet began to stream as the picker opened";
  }
  const int pick = cc.startingHair == kStyles - 2 ? kStyles - 1 : kStyles - 2;
  P().menuMgr.Level(MenuMgr::LEVEL_SELECT_HAIR).selected = pick;
  P().menuMgr.Level(MenuMgr::LEVEL_SELECT_HAIR).SelectedUpdate(&P(), 1 / 60.0f);
  ASSERT_EQ(cc.startingHair, pick);
  letGo();
  Textures::JoinStreaming();
  std::lock_guard<std::mutex> lock(askedLock_);
  ASSERT_GE(asked_.size(), 2u);
  EXPECT_EQ(asked_[1], "gfx/hair" + std::to_string(pick)) << "the picked style waited behind " << asked_[1];
  EXPECT_EQ(std::count(asked_.begin(), asked_.end(), "gfx/hair" + std::to_string(pick)), 1);
}

}  // namespace
