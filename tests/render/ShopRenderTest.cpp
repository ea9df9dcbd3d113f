// The store and the smithy over the demo world on the real backend, each
// written to the render output folder for a look: shop_buy.png (the stock
// with its category strip and price line), shop_sell.png (the confirmation
// of a sale by the count), smith_upgrade.png and smith_transmute.png (the
// details page with the requirements panel).
#include <algorithm>
#include <string>
#include <vector>

#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/ServiceLevels.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "tests/render/SandboxWorld.h"

namespace {

class ShopRender : public SandboxWorld {
 protected:
  ShopRender() : SandboxWorld("vi_shops") {}

  // Updates allowed for any one state to come about (ten seconds of game).
  static constexpr int kWait = 600;

  static int Give(Player& p, const std::string& id, int count, int upgrade = 0) {
    InvLoot l;
    l.InitFromName(id);
    l.upgrade = upgrade;
    return p.playerInv.Add(l, false, count);
  }
  static void ShowWeapons(Upgrades& smith, Player& p) {
    const auto at = std::find(smith.categories.begin(), smith.categories.end(), LootCatalog::CATEGORY_WEAPON);
    ASSERT_NE(at, smith.categories.end());
    smith.selCategory = static_cast<int>(at - smith.categories.begin());
    smith.SetLootFromCategory(&p);
  }
  static void WaitResting(Sandbox& game, const Player& p, int level) {
    const std::string missing = TickUntil(game, MenuResting(p, level), kWait);
    const DialogMenuMgr& m = p.dialog.menuMgr;
    ASSERT_TRUE(missing.empty()) << "level " << level << " after " << kWait << " updates: not so that " << missing
                                 << " (on level " << m.curLev << ", fade " << m.transMode << " at " << m.transFrame
                                 << ", talk box " << (p.dialog.active ? "open" : "closed") << ", level-up flash "
                                 << p.levelupFrame << ", rune scene " << p.runeGetFrame << ")";
  }
  static void Close(Sandbox& game, Player& p) {
    p.dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
    const std::string missing = TickUntil(game, MenuClosed(p), kWait);
    ASSERT_TRUE(missing.empty()) << "after " << kWait << " updates: not so that " << missing;
  }
  // The smithy on its details page, the preview rebuilt for the selection.
  static void WaitForPreview(Sandbox& game, Player& p, Upgrades& smith) {
    std::vector<Condition> wanted = MenuResting(p, DialogMenuMgr::LEVEL_UPGRADES);
    wanted.push_back({"the hero exists", [&p] { return CharMgr::GetPlayerCharacter(&p) != nullptr; }});
    wanted.push_back({"the preview was rebuilt", [&smith] { return smith.previewReady; }});
    const std::string missing = TickUntil(game, wanted, kWait);
    ASSERT_TRUE(missing.empty()) << "after " << kWait << " updates: not so that " << missing;
  }
};

TEST_F(ShopRender, StoreAndSmithyShow) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  // One update per tick: a busy machine would otherwise make up lost time
  // between draws, and the world (its spawns, the hero's standing) would
  // run on further than the menus' waits assume.
  game.MaxElapsedTime = game.TargetElapsedTime;
  Player& p = *PlayerMgr::State().player[0];
  ASSERT_NE(CharMgr::GetPlayerCharacter(&p), nullptr);
  // No foe walks up and interrupts the menus.
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = CharMgr::State().character[i];
    if (c.exists && c.playerIdx < 0 && c.team != Character::TEAM_GOOD_GUYS) c.exists = false;
  }
  for (int i = 0; i < 30; ++i) game.Tick();
  const Image first = Still(game);
  const int w = first.width, h = first.height;
  DialogMenuMgr& m = p.dialog.menuMgr;
  // Each picture is compared with the same state drawn again without the
  // menus, so nothing that moves in the world counts.

  {
    SCOPED_TRACE("buying");
    p.gold = 120;
    p.dialog.Activate(DialogMenuMgr::LEVEL_STORE, -1);
    auto& store = m.LevelAs<Storefront>(DialogMenuMgr::LEVEL_STORE);
    store.InitBuy({"shortsword", "potion_red", "firepot", "shield_wood", "stag_gloves", "ring_vesk", "missile"}, -1,
                  &p);
    ASSERT_EQ(store.categories.size(), 6u);
    ASSERT_NO_FATAL_FAILURE(WaitResting(game, p, DialogMenuMgr::LEVEL_STORE));
    const auto [shot, bare] = WithAndWithoutMenus(game, p);
    Shot("shop_buy.png", shot);
    // The grid right of the centre, the information panel beyond it.
    EXPECT_GT(Changed(shot, bare, w / 2, h / 2 - 160, w / 2 + 250, h / 2 + 160), 2000) << "no grid";
    EXPECT_GT(Changed(shot, bare, w / 2 + 260, h / 2 - 160, w / 2 + 520, h / 2 + 160), 1000) << "no information";
    ASSERT_NO_FATAL_FAILURE(Close(game, p));
  }
  {
    SCOPED_TRACE("selling by the count");
    const int slot = Give(p, "firepot", 6);
    p.dialog.Activate(DialogMenuMgr::LEVEL_STORE, -1);
    auto& store = m.LevelAs<Storefront>(DialogMenuMgr::LEVEL_STORE);
    store.InitSell(&p, -1);
    ASSERT_NO_FATAL_FAILURE(WaitResting(game, p, DialogMenuMgr::LEVEL_STORE));
    ASSERT_TRUE(m.DoLevelTrans(DialogMenuMgr::LEVEL_BUY_YOU_SURE));
    auto& confirm = m.LevelAs<BuyYouSure>(DialogMenuMgr::LEVEL_BUY_YOU_SURE);
    const InvLoot& pots = p.playerInv.inventory[static_cast<size_t>(slot)];
    confirm.InitSell(&p, pots.GetDef(), pots, slot, Storefront::GetSellPrice(*pots.GetDef()),
                     Storefront::STORE_MODE_SELL);
    confirm.count = 4;
    ASSERT_NO_FATAL_FAILURE(WaitResting(game, p, DialogMenuMgr::LEVEL_BUY_YOU_SURE));
    const auto [shot, bare] = WithAndWithoutMenus(game, p);
    Shot("shop_sell.png", shot);
    EXPECT_GT(Changed(shot, bare, w / 2 - 200, h / 2 - 120, w / 2 + 200, h / 2 + 120), 3000) << "no box";
    ASSERT_NO_FATAL_FAILURE(Close(game, p));
  }
  {
    SCOPED_TRACE("smithing");
    Give(p, "shortsword", 1, 2);
    Give(p, "white_flame", 1);
    p.vesk = 1200;
    p.dialog.Activate(DialogMenuMgr::LEVEL_UPGRADES, -1);
    auto& smith = m.LevelAs<Upgrades>(DialogMenuMgr::LEVEL_UPGRADES);
    smith.Init(&p, -1, Upgrades::UPGRADE_UPGRADE);
    const auto at = std::find(smith.srcLootInvStr.begin(), smith.srcLootInvStr.end(), "shortsword");
    ASSERT_NE(at, smith.srcLootInvStr.end());
    ASSERT_NO_FATAL_FAILURE(WaitResting(game, p, DialogMenuMgr::LEVEL_UPGRADES));
    ShowWeapons(smith, p);
    for (int i = 0; i < smith.GetItemCount(); ++i)
      if (smith.invLoot[static_cast<size_t>(i)].name == "shortsword") smith.selItem = i;
    smith.page = Upgrades::PAGE_DETAILS;
    smith.previewReady = false;
    ASSERT_NO_FATAL_FAILURE(WaitForPreview(game, p, smith));
    EXPECT_EQ(smith.compareLoot.upgrade, 3);
    EXPECT_TRUE(smith.Affordable(p));
    const auto [shot, bare] = WithAndWithoutMenus(game, p);
    Shot("smith_upgrade.png", shot);
    // The requirements panel left of the centre.
    EXPECT_GT(Changed(shot, bare, w / 2 - 240, h / 2 - 160, w / 2 - 20, h / 2 + 160), 2000) << "no requirements";
    ASSERT_NO_FATAL_FAILURE(Close(game, p));
  }
  {
    SCOPED_TRACE("transmuting");
    Give(p, "sword", 1, 3);
    Give(p, "red_shard", 1);
    Give(p, "amber_flame", 1);
    p.vesk = 100;
    p.dialog.Activate(DialogMenuMgr::LEVEL_UPGRADES, -1);
    auto& smith = m.LevelAs<Upgrades>(DialogMenuMgr::LEVEL_UPGRADES);
    smith.Init(&p, -1, Upgrades::UPGRADE_TRANSMUTE);
    ASSERT_NO_FATAL_FAILURE(WaitResting(game, p, DialogMenuMgr::LEVEL_UPGRADES));
    ShowWeapons(smith, p);
    for (int i = 0; i < smith.GetItemCount(); ++i)
      if (smith.invLoot[static_cast<size_t>(i)].name == "sword") smith.selItem = i;
    smith.page = Upgrades::PAGE_DETAILS;
    smith.previewReady = false;
    ASSERT_NO_FATAL_FAILURE(WaitForPreview(game, p, smith));
    EXPECT_EQ(smith.compareLoot.name, "shortsword");
    EXPECT_EQ(smith.compareLoot.upgrade, 2);
    EXPECT_FALSE(smith.Affordable(p)) << "250 Vesk asked, 100 held";
    const auto [shot, bare] = WithAndWithoutMenus(game, p);
    Shot("smith_transmute.png", shot);
    EXPECT_GT(Changed(shot, bare, w / 2 - 240, h / 2 - 160, w / 2 - 20, h / 2 + 160), 2000) << "no requirements";
    ASSERT_NO_FATAL_FAILURE(Close(game, p));
  }
}

}  // namespace
