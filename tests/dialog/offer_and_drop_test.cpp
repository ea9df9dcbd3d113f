// The offering grid and the drop box: the grid keeps the selected row in
// view, draws with the shared item grid and information panel and takes the
// mouse; the drop box stands alone with the confirmation's choices, flashes
// its count arrows and wears the corner pieces.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "base/SpriteTools.h"
#include "dialog/ConversationLevels.h"
#include "dialog/InvLevels.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "services/ScrollManager.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "tests/dialog/DialogFixture.h"
#include "tests/hud/HudFixture.h"
#include "tests/support/GridScroll.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace {

using dialogtest::DialogTest;
using dialogtest::kDt;

class OfferAndDropTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    headless_.emplace();
    atlas_ = std::make_unique<Texture2D>(headless_->Device(), 2048, 1664);
    InterfaceRender::State().interfaceTex = atlas_.get();
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(1280, 720);
    // Flags 10 hire merchant type 2: an offering.
    AddLootDef(LootCatalog::CATEGORY_MATERIALS, "coin_of_trade", 0, 10);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "t_potion");
    Hero(Vector2(200, 200));
    GameState::Program().mainPlayerIdx = 0;
  }
  void TearDown() override {
    GetHeadlessGraphics()->recordDraws = false;
    DialogTest::TearDown();
    atlas_.reset();
    headless_.reset();
  }
  static InvLoot Item(const std::string& id, int count) {
    InvLoot l;
    l.InitFromName(id);
    l.count = count;
    return l;
  }
  static IconOffer& Offer() { return Menus().LevelAs<IconOffer>(DialogMenuMgr::LEVEL_ICON_OFFER); }
  static DropYouSure& Drop() { return Menus().LevelAs<DropYouSure>(DialogMenuMgr::LEVEL_DROP_YOU_SURE); }
  // The grid open on `n` offerings, one in each of the first n slots.
  static void OpenOffer(int n) {
    for (int i = 0; i < n; ++i) P().playerInv.inventory[static_cast<size_t>(i)] = Item("coin_of_trade", 1);
    Menus().Activate(DialogMenuMgr::LEVEL_ICON_OFFER);
    Offer().Init(DialogMenuMgr::LEVEL_ICON_MAIN, &P());
    Settle();
    ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_ICON_OFFER);
    ASSERT_EQ(Menus().transMode, DialogMenuMgr::TRANS_NONE) << "the grid never finished fading in";
  }
  // The sprites `level` draws at scale 1, fully visible.
  static std::vector<hudtest::Quad> DrawnBy(DialogMenuLevel& level) {
    GetHeadlessGraphics()->recordDraws = true;
    GetHeadlessGraphics()->spriteDraws.clear();
    SpriteTools::BeginAlpha();
    level.SelectedDraw(1, 1, 0, &P());
    SpriteTools::End();
    std::vector<hudtest::Quad> quads = hudtest::RecordedQuads();
    GetHeadlessGraphics()->recordDraws = false;
    return quads;
  }

  OwnContent content_;
  OwnProgram program_;
  std::optional<HeadlessDeviceScope> headless_;
  std::unique_ptr<Texture2D> atlas_;
};

TEST_F(OfferAndDropTest, OfferingGridEasesTheSelectedRowIntoView) {
  OpenOffer(gridscroll::kEntries);
  ASSERT_EQ(Offer().invLoot.size(), static_cast<size_t>(gridscroll::kEntries));
  gridscroll::CheckRows(Offer().scroll, Offer().selItem, [] { Frame(); });
}

TEST_F(OfferAndDropTest, OfferingGridDrawsTheSharedGridAndPanelAndTakesTheMouse) {
  OpenOffer(6);
  // The panel's corner: 10 right of the centre, 200 above it.
  const Vector2 corner(640 + 10, 360 - 200);
  Player& p = P();
  p.playerInv.descScroll = 500;
  DrawnBy(Offer());
  // The shared grid keeps the selected cell's corner, 32 in from the
  // panel's (no room left above offerings for a category strip).
  EXPECT_EQ(p.playerInv.selVector, corner + Vector2(32, 32));
  // The shared information panel shows the selected item's description,
  // whose scroll it keeps within the text (a short one: none).
  EXPECT_FLOAT_EQ(p.playerInv.descScroll, 0) << "no description drawn";

  // Pointing at the second row's second cell selects it; a click accepts.
  MouseMgr::State().isActive = true;
  MouseMgr::State().mLoc = corner + Vector2(32 + 56 + 28, 32 + 56 + 28);
  MouseMgr::State().isClick = true;
  DrawnBy(Offer());
  EXPECT_EQ(Offer().selItem, 5);
  EXPECT_TRUE(p.keyQueueAccept) << "the click queues an Accept";
  DrawnBy(Offer());
  EXPECT_EQ(p.playerInv.selVector, corner + Vector2(32 + 56, 32 + 56));
}

TEST_F(OfferAndDropTest, DropBoxStandsAloneWithTheConfirmationsChoices) {
  P().playerInv.inventory[3] = Item("t_potion", 5);
  Menus().Activate(DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS);
  Menus()
      .LevelAs<InvPickerOptions>(DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS)
      .Init(&P(), InvPicker::CATEGORY_USABLE_CONSUMABLES, 3);
  Settle();
  // Opened from the options, the options fade out first: the drop box is
  // not drawn over them.
  ASSERT_TRUE(Menus().DoLevelTrans(DialogMenuMgr::LEVEL_DROP_YOU_SURE));
  const InvLoot& potions = P().playerInv.inventory[3];
  Drop().Init(&P(), potions.GetDef(), potions, 3);
  EXPECT_EQ(Menus().transMode, DialogMenuMgr::TRANS_OUT);
  EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS);
  Settle();
  ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_DROP_YOU_SURE);
  EXPECT_FLOAT_EQ(Menus().Level(DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS).alpha, 0) << "the options still show";
  ASSERT_EQ(Drop().item.size(), 2u);
  EXPECT_EQ(Drop().item[0].DrawnText(), Str(208));
  EXPECT_EQ(Drop().item[1].DrawnText(), Str(209));

  // The count keys flash the arrow they move; a refusal flashes none.
  struct Row {
    const char* what;
    int from;
    bool Player::*key;
    int count;
    int arrow;  // -1 none
  };
  const Row rows[] = {
      {"Y lowers", 3, &Player::keyYToggle, 2, 0},
      {"X raises", 1, &Player::keyXInfo, 2, 1},
      {"not below 1", 1, &Player::keyYToggle, 1, -1},
      {"not above the stack", 5, &Player::keyXInfo, 5, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Drop().count = r.from;
    P().draw.quantityArrowFrame[0] = P().draw.quantityArrowFrame[1] = 0;
    P().*r.key = true;
    Menus().Update(kDt);
    P().*r.key = false;
    EXPECT_EQ(Drop().count, r.count);
    for (int arrow = 0; arrow < 2; ++arrow)
      EXPECT_EQ(P().draw.quantityArrowFrame[arrow] > 0, arrow == r.arrow) << "arrow " << arrow;
  }

  // The box wears the confirmation's corner pieces, one at each corner.
  int corners = 0;
  for (const hudtest::Quad& q : DrawnBy(Drop())) corners += q.Source() == InterfaceRender::CORNER_CELL;
  EXPECT_EQ(corners, 4);
}

}  // namespace
