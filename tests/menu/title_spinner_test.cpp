// The main menu's storage spinner while new game or load waits for the
// slot scan.
#include <gtest/gtest.h>

#include "menu/TitleLevels.h"
#include "player/CharSaveList.h"
#include "tests/hud/HudFixture.h"

namespace hudtest {
namespace {

TEST_F(HudTest, MainMenuShowsTheSpinnerWhileAnEntryWaitsForTheSlotScan) {
  CharSaveList list;
  Loaded::State().charSaveList = &list;
  Player& p = *PlayerMgr::State().player[0];
  list.Init(p);  // queued; the worker never runs here
  MenuMgr& m = p.menuMgr;
  m.curLev = MenuMgr::LEVEL_MAIN;
  m.transMode = MenuMgr::TRANS_NONE;
  Main& main = m.LevelAs<Main>(MenuMgr::LEVEL_MAIN);
  const Rectangle dest(0, 0, 1920, 1080);
  auto spinners = [&] {
    int n = 0;
    for (const Quad& q : Drawn([&] { main.SelectedDraw(&p, 1, 1, dest); }))
      n += q.Source() == InterfaceRender::STORAGE_CELL;
    return n;
  };
  EXPECT_EQ(spinners(), 0) << "nothing waits yet";
  main.selected = Main::ENTRY_NEW_GAME;
  main.Select(&p, 0);
  ASSERT_EQ(main.waitingEntry, Main::ENTRY_NEW_GAME);
  EXPECT_EQ(spinners(), 1);
  // A running storage job: the shell draws the spinner, not the menu.
  StorageJobMgr::State().busy = true;
  EXPECT_EQ(spinners(), 0);
  StorageJobMgr::Reset();
  Loaded::State().charSaveList = nullptr;
}

}  // namespace
}  // namespace hudtest
