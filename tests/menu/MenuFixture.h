#pragma once
// Shared pieces of the menu-level tests: the character test world (kinds,
// items, players, pool), a UI string table whose text of id n is "s<n>", a
// temporary save folder with the storage worker run on the test's thread,
// and the title's save-slot list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Loaded.h"
#include "base/Locale.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "hud/HUD.h"
#include "menu/MenuMgr.h"
#include "player/CharSaveList.h"
#include "tests/character/CharFixture.h"
#include "tests/support/temp_work_dir.h"

namespace menutest {

class MenuTest : public chartest::CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    work_ = std::make_unique<TempWorkDir>();
    StorageJobMgr::State().synchronous = true;
    StorageJobMgr::State().sleepMs = [](int) {};
    Loaded::State().charSaveList = &list_;
    CharSaveList::InstallTitleList();
    dialog_.locStrings.resize(LocStrings::TOTAL_LOC_STRINGS);
    for (size_t id = 0; id < dialog_.locStrings.size(); ++id) dialog_.locStrings[id].locStr.fill("s" + std::to_string(id));
    Loaded::State().dialog = &dialog_;
    Locale::State().language = 0;
    GameState::Program().gameState = GameState::GAME_STATE_MENU;
  }
  void TearDown() override {
    CharTest::TearDown();  // the queued jobs dropped before their folder goes
    work_.reset();
  }
  static void RunJobs() {
    for (int i = 0; i < 16 && !StorageJobMgr::State().storageJob.empty(); ++i) StorageJobMgr::Update(1.0f / 60);
  }
  static Player& P(int i = 0) { return *PlayerMgr::State().player[i]; }
  // The menus of player i, idle on `level` (a transition is not under test).
  static MenuMgr& IdleOn(int level, int i = 0) {
    MenuMgr& m = P(i).menuMgr;
    m.curLev = m.transLevel = level;
    m.transMode = MenuMgr::TRANS_NONE;
    return m;
  }
  static std::string Str(int id) { return "s" + std::to_string(id); }

  std::unique_ptr<TempWorkDir> work_;
  CharSaveList list_;
  DialogMgr dialog_;
};

}  // namespace menutest
