// The hire screen drawn for real on the demo world, both views at once as
// the shared screen shows them: the host's panel (waiting) on the left, the
// partner's save list on the right (drawn by the partner's HUD before it has
// a character) with a free character, the host's own slot and a character
// whose challenges forbid co-op (both dimmed). The pictures are written to
// the render output folder (look at them).
#include <memory>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameState.h"
#include "content/DialogMgr.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/ServiceLevels.h"
#include "player/CharSaveList.h"
#include "player/InvPicker.h"
#include "player/PlayerStats.h"
#include "services/StorageJobMgr.h"
#include "tests/render/DemoCharsFixture.h"
#include "tests/render/DemoSuite.h"
#include "tests/support/sync_storage.h"

namespace {

constexpr int kW = 1280, kH = 720;
const Color kBackdrop(40, 60, 50, 255);

class HireRender : public DemoChars {
 protected:
  void SetUp() override {
    SetUpWorld(kW, kH, 3);
    if (HasFatalFailure()) return;
    SetUpLooks();
    demosuite::LoadInterface(*content_, *root_, dialog_);
    InvPicker::Init();
    PlayerStats::Init();
    out_ = RenderOutputDir();
    storage_ = std::make_unique<SyncSaveFolder>(&title_);
    HireMenu::InstallList();
  }
  void TearDown() override {
    storage_.reset();
    DemoChars::TearDown();
  }
  static void WriteSlot(int slot, const std::string& name, const CharEquipment& eq, int level, bool challenge) {
    Player rec(0);
    rec.name = name;
    rec.stats.level = level;
    rec.hair = 3;
    if (challenge) rec.challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge = 0;
    WriteSaveSlot(slot, rec, eq);
  }
  std::string out_;
  CharSaveList title_;
  std::unique_ptr<SyncSaveFolder> storage_;
  DialogMgr dialog_;
};

TEST_F(HireRender, BothViewsOfThePartnersChoice) {
  CharEquipment caped;
  caped.armor = Item("stag_armor");
  WriteSlot(0, "Ilsabet", caped, 14, false);
  WriteSlot(1, "Host", CharEquipment(), 9, false);
  WriteSlot(2, "Odo", CharEquipment(), 3, true);
  Player& host = *PlayerMgr::State().player[0];
  Player& partner = *PlayerMgr::State().player[1];
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  GameState::Program().mainPlayerIdx = 0;
  host.Activate(0);
  host.dataIdx = 1;
  DialogMenuMgr& m = host.dialog.menuMgr;
  m.active = true;
  m.curLev = DialogMenuMgr::LEVEL_HIRE;
  m.transMode = DialogMenuMgr::TRANS_NONE;
  auto& hire = m.LevelAs<HireMenu>(DialogMenuMgr::LEVEL_HIRE);
  hire.Init(&host);
  hire.alpha = 1;

  // Phase 1 alone: the host's "press A" text.
  device_->Clear(kBackdrop);
  SpriteTools::BeginAlpha();
  hire.SelectedDraw(1, 1, 0, &host);
  SpriteTools::End();
  ASSERT_TRUE(WritePng(out_ + "/hire_waiting_for_pad.png", Capture()));

  // The partner joins and the slots are read.
  partner.Activate(1);
  GameState::Program().coopPlayerIdx = 1;
  hire.ReadSlots(partner);
  SyncSaveFolder::RunJobs();
  ASSERT_TRUE(hire.Slot(0) && hire.Slot(0)->exists && hire.Slot(2) && hire.Slot(2)->exists);
  for (int f = 0; f < 10; ++f) hire.SelectedUpdate(&host, 1.0f / 60);

  // The host's menus, then the partner's HUD, which has no character yet
  // and shows the host's hire level from its side.
  device_->Clear(kBackdrop);
  SpriteTools::BeginAlpha();
  m.Draw(host, 1);
  SpriteTools::End();
  partner.Draw();
  EXPECT_EQ(HireMenu::State().drawViewer, nullptr);
  const Image shot = Capture();
  ASSERT_TRUE(WritePng(out_ + "/hire_list.png", shot));

  // Rows 80 px apart from 20 below the panel's top (y 160); the partner's
  // panel is centred at three quarters of the width (x 700..1220), its rows'
  // texts right of their 72 px squares (from x 790): bright on the free row,
  // dimmed on the refused ones, none on an empty one.
  auto bright = [&](int row) {
    int n = 0;
    const int y0 = 180 + 80 * row;
    for (int y = y0; y < y0 + 72; ++y)
      for (int x = 800; x < kW; ++x) {
        const Color c = shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)];
        n += c.R > 180 && c.G > 180 && c.B > 180;
      }
    return n;
  };
  const int free = bright(0), own = bright(1), forbidden = bright(2), empty = bright(3);
  EXPECT_GT(free, 100);
  EXPECT_LT(own * 3, free) << "the host's own slot is dimmed";
  EXPECT_LT(forbidden * 3, free) << "a character that may not join is dimmed";
  EXPECT_LT(empty * 10, free);
  // The host's side shows only the waiting text: nothing bright where the
  // partner's rows are.
  int left = 0;
  for (int y = 180; y < 252; ++y)
    for (int x = 0; x < kW / 2; ++x) {
      const Color c = shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)];
      left += c.R > 180 && c.G > 180 && c.B > 180;
    }
  EXPECT_LT(left * 4, free);

  // Each row's frames keep within its 72 px: the 8 px between two rows show
  // the panel behind them, as the same panel without any row or text does
  // (right of the names, whose letters and the portraits rise above a row).
  for (int i = 0; i < 3; ++i) hire.charSaveList->charSaveChar[static_cast<size_t>(i)]->exists = false;
  const std::vector<std::u16string> noChars = hire.noChars;
  hire.noChars.clear();
  device_->Clear(kBackdrop);
  SpriteTools::BeginAlpha();
  m.Draw(host, 1);
  SpriteTools::End();
  partner.Draw();
  const Image bare = Capture();
  for (int i = 0; i < 3; ++i) hire.charSaveList->charSaveChar[static_cast<size_t>(i)]->exists = true;
  hire.noChars = noChars;
  for (int row = 0; row < 3; ++row) {
    int covered = 0;
    for (int y = 180 + 80 * row + 72 + 1; y < 180 + 80 * row + 79; ++y)
      for (int x = 900; x < 1200; ++x)
        covered += shot.pixels[size_t(y) * kW + size_t(x)] != bare.pixels[size_t(y) * kW + size_t(x)];
    EXPECT_EQ(covered, 0) << "the frames of rows " << row << " and " << row + 1 << " run into each other";
  }
}

}  // namespace
