#pragma once
// Shared pieces of the dialog-menu and conversation tests: the menu test
// world (players, pool, items, a UI string table whose text of id n is
// "s<n>"), and helpers that press one menu key of a player for one frame of
// its dialog menus.
#include <gtest/gtest.h>

#include "base/FrameClock.h"
#include "dialog/DialogMenuMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "tests/menu/MenuFixture.h"

namespace dialogtest {

constexpr float kDt = 1.0f / 60;

class DialogTest : public menutest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    FrameClock::State().frameTime = FrameClock::State().realTime = kDt;
  }
  static DialogMenuMgr& Menus(int i = 0) { return P(i).dialog.menuMgr; }
  // One frame of player i's menus with no key held.
  static void Frame(int i = 0) {
    ClearKeys(P(i));
    Menus(i).Update(kDt);
  }
  // Runs player i's menus until no transition runs (at most 2 s).
  static void Settle(int i = 0) {
    for (int f = 0; f < 120 && Menus(i).transMode != DialogMenuMgr::TRANS_NONE && Menus(i).active; ++f) Frame(i);
  }
  // One frame with `key` of player i pressed.
  static void Press(bool Player::*key, int i = 0) {
    ClearKeys(P(i));
    P(i).*key = true;
    Menus(i).Update(kDt);
    P(i).*key = false;
  }
  static void ClearKeys(Player& p) {
    p.keyUp = p.keyDown = p.keyLeft = p.keyRight = p.keyAccept = p.keyBCancel = false;
  }
};

}  // namespace dialogtest
