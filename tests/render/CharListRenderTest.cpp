// The save-slot list drawn for real on the demo world: two saved characters
// with their portraits (one in a caped armour, one of a second playthrough
// under a challenge), an unreadable slot and seven empty ones. The picture is
// written to the render output folder (look at it) and checked for the
// portraits, which must show from the first frame on.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "base/FileMgr.h"
#include "base/GameState.h"
#include "content/DialogMgr.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "menu/CharListLevel.h"
#include "menu/MenuMgr.h"
#include "player/CharSaveList.h"
#include "player/InvPicker.h"
#include "services/StorageJobMgr.h"
#include "tests/render/DemoCharsFixture.h"
#include "tests/render/DemoSuite.h"
#include "tests/support/sync_storage.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 1280, kH = 720;
const Color kBackdrop(40, 60, 50, 255);

class CharListRender : public DemoChars {
 protected:
  void SetUp() override {
    SetUpWorld(kW, kH, 3);
    if (HasFatalFailure()) return;
    SetUpLooks();
    demosuite::LoadInterface(*content_, *root_, dialog_);
    InvPicker::Init();  // the footer's hint texts
    GameState::Program().mainPlayerIdx = 0;
    out_ = RenderOutputDir();  // before the save folder becomes the working folder
    storage_ = std::make_unique<SyncSaveFolder>(&list_);
  }
  void TearDown() override {
    storage_.reset();
    DemoChars::TearDown();
  }

  void WriteSlot(int slot, const std::string& name, const CharEquipment& eq, int level, int playthrough,
                 bool challenge) {
    Player rec(0);
    rec.name = name;
    rec.stats.level = level;
    rec.playthroughNumber = playthrough;
    rec.elapsedTimeTicks = int64_t{(2 * 3600 + 5 * 60 + 9)} * 10'000'000;
    rec.hair = 3;
    rec.hairColor = 2;
    if (challenge) rec.challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge = 0;
    WriteSaveSlot(slot, rec, eq);
  }
  std::string out_;
  CharSaveList list_;
  std::unique_ptr<SyncSaveFolder> storage_;
  DialogMgr dialog_;
};

TEST_F(CharListRender, TwoCharactersWithPortraitsAndAnUnreadableSlot) {
  CharEquipment caped;
  caped.armor = Item("stag_armor");
  WriteSlot(0, "Ilsabet Varrowmere", caped, 14, 0, false);
  WriteSlot(1, "Odo", CharEquipment(), 3, 2, true);
  ASSERT_TRUE(FileMgr::WriteFileAtomic(StorageJobMgr::SlotPath(7), std::vector<uint8_t>{0x2A, 0, 0, 0, 7}));
  Player& p = *PlayerMgr::State().player[0];
  list_.Init(p);
  SyncSaveFolder::RunJobs();
  ASSERT_TRUE(list_.charSaveChar[0]->exists && list_.charSaveChar[1]->exists);
  ASSERT_TRUE(list_.charSaveChar[7]->unreadable);

  MenuMgr& m = p.menuMgr;
  m.curLev = MenuMgr::LEVEL_CHAR_LIST_LEVEL;
  m.transMode = MenuMgr::TRANS_NONE;
  auto& level = m.LevelAs<CharListLevel>(MenuMgr::LEVEL_CHAR_LIST_LEVEL);
  level.Init(&p);
  level.selected = 9;
  level.item[9].sel = 1;
  level.alpha = 1;
  const Rectangle screen(0, 0, kW, kH);
  const float zoom = ScrollManager::State().zoom;
  const Vector2 scroll = ScrollManager::State().scroll;
  for (int f = 0; f < 20; ++f) {
    level.Update(&p, MenuMgr::LEVEL_CHAR_LIST_LEVEL, 1.0f / 60);
    device_->Clear(kBackdrop);
    level.SelectedDraw(&p, 1, 1, screen);
    if (f == 0) {
      EXPECT_TRUE(level.portraitsShown) << "the portraits show from the first frame";
    }
  }
  EXPECT_TRUE(level.portraitsShown);
  EXPECT_EQ(ScrollManager::State().zoom, zoom) << "the projection is restored";
  EXPECT_EQ(ScrollManager::State().scroll, scroll);
  const Image shot = Capture();
  ASSERT_TRUE(WritePng(out_ + "/char_list.png", shot));

  // The portraits' corner of both saved slots is busy; that of an empty or
  // unreadable slot shows only the panel.
  const Vector2 panel((kW - 640) / 2.0f, (kH - 480) / 2.0f);
  auto cell = [&](int i) {
    return Rectangle(static_cast<int>(panel.X) + 16 + 310 * (i / 5), static_cast<int>(panel.Y) + 56 + 80 * (i % 5),
                     290, 78);
  };
  auto detail = [&](const Rectangle& c, const Rectangle& ref) {
    // Pixels that differ from an empty cell's at the same place.
    int n = 0;
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < 45; ++x) {
        const Color a = shot.pixels[size_t(c.Y + y) * size_t(shot.width) + size_t(c.X + x)];
        const Color b = shot.pixels[size_t(ref.Y + y) * size_t(shot.width) + size_t(ref.X + x)];
        n += std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) > 60;
      }
    return n;
  };
  EXPECT_GT(detail(cell(0), cell(2)), 300);
  EXPECT_GT(detail(cell(1), cell(2)), 300);
  EXPECT_LT(detail(cell(3), cell(2)), 20) << "an empty slot draws no portrait";
  EXPECT_LT(detail(cell(7), cell(6)), 20) << "nor does an unreadable one";
  // A portrait stays in its own corner of its cell: nothing coloured (skin,
  // hair, cloth; the texts are grey) in the left column beside or above it.
  int astray = 0;
  for (int y = static_cast<int>(panel.Y); y < static_cast<int>(panel.Y) + 480; ++y)
    for (int x = static_cast<int>(panel.X); x < cell(0).X + 130; ++x) {
      const bool inCorner =
          x < cell(0).X + 48 && ((y >= cell(0).Y && y < cell(0).Bottom()) || (y >= cell(1).Y && y < cell(1).Bottom()));
      const Color c = shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)];
      astray += !inCorner && std::max({c.R, c.G, c.B}) - std::min({c.R, c.G, c.B}) > 40;
    }
  EXPECT_LT(astray, 10) << "a portrait reaches over its name or out of its cell";

  // The second delete confirmation over the list: its box covers the
  // middle of the screen, with "yes" highlighted at the first third.
  auto& really = m.LevelAs<ReallyDeleteCharYouSure>(MenuMgr::LEVEL_REALLY_DELETE_CHAR_YOU_SURE);
  m.curLev = MenuMgr::LEVEL_REALLY_DELETE_CHAR_YOU_SURE;
  really.selected = 0;
  really.item[0].sel = 1;
  device_->Clear(kBackdrop);
  level.SelectedDraw(&p, 1, 1, screen);
  really.SelectedDraw(&p, 1, 1, screen);
  const Image box = Capture();
  ASSERT_TRUE(WritePng(out_ + "/char_list_really_delete.png", box));
  auto bright = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Color c = box.pixels[size_t(y) * size_t(box.width) + size_t(x)];
        n += c.R > 200 && c.G > 200 && c.B > 200;
      }
    return n;
  };
  // Box 350 x 168 centred: top-left (465, 276); yes at (582, 408), no at
  // (698, 408).
  EXPECT_GT(bright(542, 389, 622, 427), 30) << "yes";
  EXPECT_GT(bright(465, 296, 815, 320), 100) << "the title";
}

}  // namespace
