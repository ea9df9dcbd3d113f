// The level-up and skill-tree screens over the demo world on the real
// backend, written to the render output folder for anyone to look at (what
// the tree view draws is checked sprite by sprite in the dialog suite):
// level_up_box.png (two levels asked for, the statistics beside it),
// skill_tree.png (the tree picture with its info and statistics panels) and
// skill_tree_unlock.png (the confirmation of an unlock over it).
#include <string>
#include <vector>

#include "character/CharMgr.h"
#include "content/SkillTree.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/ServiceLevels.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "tests/render/SandboxWorld.h"

namespace {

class SkillTreeRender : public SandboxWorld {
 protected:
  SkillTreeRender() : SandboxWorld("vi_skilltree") {}
  // Updates allowed for any one state to come about (ten seconds of game).
  static constexpr int kWait = 600;
  static void Wait(Sandbox& game, const std::vector<Condition>& wanted) {
    const std::string missing = TickUntil(game, wanted, kWait);
    ASSERT_TRUE(missing.empty()) << "after " << kWait << " updates: not so that " << missing;
  }
};

TEST_F(SkillTreeRender, TheLevelUpBoxTheTreeAndItsConfirmationShow) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Player& p = *PlayerMgr::State().player[0];
  ASSERT_NE(CharMgr::GetPlayerCharacter(&p), nullptr);
  ASSERT_GT(SkillTree::State().nodes.size(), static_cast<size_t>(SkillTree::START_NODE));
  for (int i = 0; i < 30; ++i) game.Tick();
  const Image first = Still(game);
  const int w = first.width, h = first.height;
  DialogMenuMgr& m = p.dialog.menuMgr;
  // Each picture is compared with the same state drawn again without what it
  // shows, so nothing that moves in the world counts.

  {
    SCOPED_TRACE("the level-up box");
    p.vesk = 5000;
    p.dialog.Activate(DialogMenuMgr::LEVEL_UP_YOU_SURE, -1);
    auto& box = m.LevelAs<LevelUpYouSure>(DialogMenuMgr::LEVEL_UP_YOU_SURE);
    box.Init(&p);
    ASSERT_TRUE(box.Raise(p));
    ASSERT_NO_FATAL_FAILURE(Wait(game, MenuResting(p, DialogMenuMgr::LEVEL_UP_YOU_SURE)));
    const auto [shot, bare] = WithAndWithoutMenus(game, p);
    Shot("level_up_box.png", shot);
    EXPECT_GT(Changed(shot, bare, w / 3, h / 3, w * 2 / 3, h * 2 / 3), 500);
    // The statistics at the chosen level stand left of the box.
    EXPECT_GT(Changed(shot, bare, w / 5, h / 3, w * 7 / 20, h * 2 / 3), 500) << "no statistics panel";
    // Under the panel the HUD's bars have faded out (hud_under_levelup.png
    // of the HUD's own test checks the pixels).
    EXPECT_FLOAT_EQ(p.stats.alpha, 1);
    m.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
    ASSERT_NO_FATAL_FAILURE(Wait(game, MenuClosed(p)));
  }

  {
    SCOPED_TRACE("the tree");
    InvLoot pearls;
    pearls.InitFromName("black_pearl");
    ASSERT_FALSE(pearls.Empty()) << "the demo has no black pearl";
    p.playerInv.Add(pearls, false, 3);
    p.dialog.Activate(DialogMenuMgr::LEVEL_SKILL_TREE, -1);
    auto& tree = m.LevelAs<MenuSkillTree>(DialogMenuMgr::LEVEL_SKILL_TREE);
    tree.Init(&p);
    ASSERT_NO_FATAL_FAILURE(Wait(game, MenuResting(p, DialogMenuMgr::LEVEL_SKILL_TREE)));
    const Image shot = Still(game);
    Shot("skill_tree.png", shot);
    EXPECT_FLOAT_EQ(p.stats.alpha, 1) << "the statistics panel is not up";

    SCOPED_TRACE("its confirmation");
    tree.TryUnlock(&p);
    ASSERT_EQ(m.curLev, DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP) << "the selected node cannot be unlocked";
    ASSERT_NO_FATAL_FAILURE(Wait(game, MenuResting(p, DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP)));
    // The confirmation against the tree alone, in the same state (a level
    // at alpha 0 draws nothing).
    DialogMenuLevel& accept = m.Level(DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP);
    const float shown = accept.alpha;
    const auto [confirm, treeOnly] = RedrawPair(game, [&accept] { accept.alpha = 0; });
    accept.alpha = shown;
    Shot("skill_tree_unlock.png", confirm);
    EXPECT_GT(Changed(confirm, treeOnly, w / 2 - w / 10, h / 3, w / 2 + w / 10, h * 2 / 3), 300);
    m.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
    ASSERT_NO_FATAL_FAILURE(Wait(game, MenuClosed(p)));
  }
}

}  // namespace
