// The player HUD's rules (scale, bar lengths, level placement, the
// next-level bar, loadout boxes, the use ring, the lost-Vesk pointer, the
// quantity flash) and what its draw puts on the screen for a hero.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Loaded.h"
#include "character/CharBuffs.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "hud/PlayerDraw.h"
#include "map/MapEntityMgr.h"
#include "map/Platform.h"
#include "player/LevelMgr.h"
#include "services/ConfigMgr.h"
#include "shell/Content.h"
#include "tests/hud/HudFixture.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/Equip.h"

namespace {

using hudtest::HudTest;
using hudtest::Quad;

// The size setting multiplies the single-play base: 1280 px at size 5 gives 0.85·(1 + 5·0.1) =
// 1.275. The rows at 1919 and 1920 stand on both sides of a width step, so a changed comparison
// there shows up. An open menu lowers the scale in co-op, from 1.1 to 1.0 at 1920, but not in
// single play.
TEST(PlayerDrawRules, TargetScaleByWidthPlayersAndHudSize) {
  struct Case {
    float width;
    bool coop, menuOpen;
    int hudSize;
    float scale;
  } cases[] = {
      {1280, false, false, 5, 0.85f * 1.5f},  // single play grows by a tenth per step
      {1280, true, false, 5, 0.75f},          // co-op ignores hudSize
      {1600, true, false, 0, 0.85f},
      {1919, true, false, 0, 0.85f},
      {1919, false, false, 0, 0.9f},
      {1920, true, true, 0, 1.0f},  // a co-op menu is open
      {1920, true, false, 0, 1.1f},
      {2560, false, true, 2, 1.1f * 1.2f},  // a menu alone changes nothing
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PlayerDraw::GetTargetScale(c.width, c.coop, c.menuOpen, c.hudSize), c.scale, 1e-5f)
        << c.width << " coop " << c.coop << " menu " << c.menuOpen << " size " << c.hudSize;
}

// The targets lie on both sides of the starting scale, so easing is tried growing and shrinking.
// The step is the gap times dt·15: 0.016 s covers 0.24 of the gap, while 0.2 s would cover three
// times the gap and must be held at the target.
TEST(PlayerDrawRules, ScaleEasesTowardTheTargetWithoutPassingIt) {
  for (float target : {1.275f, 0.75f}) {
    float s = 1;
    for (float ft : {0.016f, 0.05f, 0.2f, 1.0f}) {
      const float next = PlayerDraw::EaseScale(s, target, ft);
      EXPECT_LE(std::fabs(target - next), std::fabs(target - s)) << ft;
      // The product of the gaps before and after the step turns negative once the scale crosses
      // the target, whichever side it came from. Landing exactly gives 0, which is allowed.
      EXPECT_GE((target - s) * (target - next), 0.0f) << "passed " << target << " at " << ft;
      s = next;
    }
    EXPECT_FLOAT_EQ(s, target) << "a long frame lands on the target";
  }
  // A small frame moves by (target - scale)·dt·15.
  EXPECT_NEAR(PlayerDraw::EaseScale(1, 2, 0.01f), 1.15f, 1e-6f);
}

// The raw length is 1.125 px per point for health and 1.5 for stamina; only a tenth of its
// distance from the base, 300 or 250, is kept. The cast then drops the fraction: 100 health is 112
// px raw, (112 - 300)·0.1 + 300 = 281.2, so 281.
TEST(PlayerDrawRules, BarLengthsGrowByATenthAroundTheirBase) {
  EXPECT_EQ(PlayerDraw::GetHealthBarLength(400), 315);  // (int)((450 - 300)·0.1 + 300)
  EXPECT_EQ(PlayerDraw::GetHealthBarLength(100), 281);  // 112 px raw: a shorter bar
  EXPECT_EQ(PlayerDraw::GetStaminaBarLength(80), 237);  // (int)((120 - 250)·0.1 + 250)
  // 750 px raw: (750 - 250)·0.1 + 250 = 300.
  EXPECT_EQ(PlayerDraw::GetStaminaBarLength(500), 300);
}

TEST(PlayerDrawRules, LevelNumberPlacementAndNextLevelBar) {
  // The offset depends on how many digits the number has, so the levels sit at the digit changes:
  // 9 and 10, 99 and 100. Wider numbers start further left, and three digits need a negative
  // offset.
  for (auto [level, offset] : {std::pair{1, 16.0f}, {9, 16.0f}, {10, 7.0f}, {99, 7.0f}, {100, -8.0f}, {549, -8.0f}})
    EXPECT_EQ(PlayerDraw::GetLevelOffset(level), offset) << level;

  // The fill is measured against this table, so it has to be filled first. The two assertions
  // guard the cases below: entry 0 must be 0 for the empty-bar case, and entry 1 must be positive
  // to serve as a divisor.
  LevelMgr::Init();
  ASSERT_EQ(LevelMgr::State().veskToLevel[0], 0);
  ASSERT_GT(LevelMgr::State().veskToLevel[1], 0);
  const int entry1 = static_cast<int>(LevelMgr::State().veskToLevel[1]);
  // Level 1 is measured against entry 1. The halving is an integer division, so a fill of exactly
  // 0.5 relies on that entry being even. Three times the entry is held at a full bar.
  EXPECT_FLOAT_EQ(PlayerDraw::GetNextLevelFill(entry1 / 2, 1), 0.5f);
  EXPECT_FLOAT_EQ(PlayerDraw::GetNextLevelFill(entry1 * 3, 1), 1.0f);
  // An entry of 0, or a level outside the table, gives an empty bar.
  for (int level : {0, -1, LevelMgr::MAX_LEVEL, 100000}) EXPECT_EQ(PlayerDraw::GetNextLevelFill(5000, level), 0.0f) << level;
}

// The walk starts at the selected slot and takes the first filled one as the main item, then up to
// three more filled ones as the next items. The previous item is the nearest filled slot behind
// the main one, and it is given only from three items on; with two it would repeat the next item.
// With six items it is slot 5, which the forward pass never reached.
TEST(PlayerDrawRules, UseRingPasses) {
  struct Case {
    const char* what;
    std::vector<int> items;
    int selected;
    bool backward;
    int main;
    std::vector<int> next;
    int prev;
  } cases[] = {
      {"empty ring", {}, 0, false, -1, {}, -1},
      {"two items: nothing on the left", {0, 3}, 0, false, 0, {3}, -1},
      {"three items: the previous shows", {0, 3, 7}, 0, false, 0, {3, 7}, 7},
      {"the pass stops after the fourth item", {0, 1, 2, 3, 4, 5}, 0, false, 0, {1, 2, 3}, 5},
      {"an empty selected slot starts at the next item", {5, 9}, 2, false, 5, {9}, -1},
      {"incantations follow consumables round the ring", {11, 1, 4}, 10, false, 11, {1, 4}, 4},
      {"the co-op player walks the other way", {0, 3, 7}, 3, true, 3, {0, 7}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ring asks about slots through this callback, so a list of filled slot numbers is enough
    // and no character or inventory is needed.
    auto filled = [&](int s) { return std::find(c.items.begin(), c.items.end(), s) != c.items.end(); };
    const PlayerDraw::UseRing r = PlayerDraw::GetUseRing(c.selected, c.backward, filled);
    EXPECT_EQ(r.mainSlot, c.main);
    // This has to stop the test on a mismatch, because the loop below uses nextCount to index the
    // expected list.
    ASSERT_EQ(r.nextCount, static_cast<int>(c.next.size()));
    for (int i = 0; i < r.nextCount; ++i) EXPECT_EQ(r.next[static_cast<size_t>(i)], c.next[static_cast<size_t>(i)]);
    EXPECT_EQ(r.prev, c.prev);
  }
}

// A point on the screen comes back unchanged. One outside is pulled along its line to the centre
// onto an ellipse inset by 100 px, whose half-axes are 1920 / 2 - 100 = 860 and 1080 / 2 - 100 =
// 440.
TEST(PlayerDrawRules, PointerSitsOnTheInsetEllipse) {
  const Vector2 screen(1920, 1080), centre(960, 540);
  bool on = false;
  EXPECT_EQ(PlayerDrawOverlays::GetPointerLoc(Vector2(300, 200), screen, &on), Vector2(300, 200));
  EXPECT_TRUE(on);
  const Vector2 right = PlayerDrawOverlays::GetPointerLoc(Vector2(5000, 540), screen, &on);
  EXPECT_FALSE(on);
  EXPECT_NEAR(right.X, 1920 - 100, 1e-3f);
  EXPECT_NEAR(right.Y, 540, 1e-3f);
  for (Vector2 far : {Vector2(-400, -900), Vector2(2500, 1300), Vector2(900, 4000)}) {
    const Vector2 p = PlayerDrawOverlays::GetPointerLoc(far, screen, &on);
    const Vector2 d = p - centre, e = far - centre;
    // Three checks fix the point: the ellipse equation gives 1, the cross product of the two
    // directions is 0, and the dot product is positive. Without the last, the point on the
    // opposite side of the ellipse would pass too. The cross product gets a wider tolerance
    // because its terms are products of large pixel distances.
    EXPECT_NEAR((d.X / 860) * (d.X / 860) + (d.Y / 440) * (d.Y / 440), 1.0f, 1e-4f);
    EXPECT_NEAR(d.X * e.Y - d.Y * e.X, 0.0f, 1e-1f) << "on the line to the centre";
    EXPECT_GT(d.X * e.X + d.Y * e.Y, 0.0f);
  }
}

// Each arrow has its own countdown, and a click sets it only when it has run out. At 3 a second,
// the first 0.05 s takes off 0.15 and leaves the flash under way; the next 0.04 s takes off 0.12,
// more than is left, so the value must stop at exactly 0 before a click can start it again.
TEST(PlayerDrawRules, ASecondClickDuringTheFlashDoesNotRestartIt) {
  Player p(0);
  PlayerDraw& d = p.draw;
  d.ClickQuantity(1);
  const float start = d.quantityArrowFrame[1];
  EXPECT_FLOAT_EQ(start, PlayerDraw::QUANTITY_FLASH) << "the most the arrow's drawing takes";
  EXPECT_EQ(d.quantityArrowFrame[0], 0.0f);
  d.Update(p, 0.05f);
  const float mid = d.quantityArrowFrame[1];
  EXPECT_GT(mid, 0.0f);
  d.ClickQuantity(1);
  EXPECT_EQ(d.quantityArrowFrame[1], mid);
  d.Update(p, 0.04f);
  EXPECT_EQ(d.quantityArrowFrame[1], 0.0f) << "falling by 3 a second, the flash is over in 1/12 s";
  d.ClickQuantity(1);
  EXPECT_EQ(d.quantityArrowFrame[1], start);
}

// --- loadouts -----------------------------------------------------------------

class LoadoutRules : public ::testing::Test {
 protected:
  // The values double as indices into the catalogue, so their order must match the order in which
  // SetUp adds the weapons; the same holds for the shields. A new type goes in the same place in
  // both lists.
  enum Weapon { SWORD, BOW, STAFF, GUNBLADE, TORCH, DAGGER };
  enum Shield { KITE, HACK };
  void SetUp() override {
    for (int t : {LootDef::WEAP_TYPE_SWORD, LootDef::WEAP_TYPE_BOW, LootDef::WEAP_TYPE_STAFF,
                  LootDef::WEAP_TYPE_GUNBLADE, LootDef::WEAP_TYPE_TORCH, LootDef::WEAP_TYPE_DAGGER}) {
      LootDef d(LootCatalog::CATEGORY_WEAPON);
      d.type = t;
      catalog_.category[LootCatalog::CATEGORY_WEAPON].loot.push_back(d);
    }
    for (int t : {LootDef::SHIELD_TYPE_KITE, LootDef::SHIELD_TYPE_1H_HACK}) {
      LootDef d(LootCatalog::CATEGORY_SHIELD);
      d.type = t;
      catalog_.category[LootCatalog::CATEGORY_SHIELD].loot.push_back(d);
    }
    // Loaded gets the address of the fixture's own catalogue, so it is valid only while this test
    // object lives.
    Loaded::State().lootCatalog = &catalog_;
  }
  OwnContent content_;
  LootCatalog catalog_;
};

// A firstBox of 0 means both boxes are drawn, 1 that only the second is. Two boxes come with a
// bow, a staff, a gunblade held in both hands, or a second weapon in the off hand. A torch there
// does not count as a second weapon, and a sword held in both hands still has one box. Off-hand
// weapon indices are written as 128 plus the place in the weapon list.
TEST_F(LoadoutRules, BoxesAndGlyphsByWhatIsHeld) {
  constexpr char16_t X = Text::CHAR_X, Y = Text::CHAR_Y, LT = Text::CHAR_LT;
  struct Case {
    const char* what;
    int main;
    int offCategory, offIdx;  // -1: empty off hand
    bool twoHanded;
    int firstBox;
    char16_t glyph0, glyph1;
  } cases[] = {
      {"bow", BOW, -1, -1, true, 0, X, Y},
      {"staff", STAFF, -1, -1, true, 0, X, Y},
      {"dual wield", SWORD, LootCatalog::CATEGORY_WEAPON, 128 + DAGGER, false, 0, LT, X},
      {"two-handed gunblade", GUNBLADE, -1, -1, true, 0, Y, X},
      {"one-handed gunblade", GUNBLADE, LootCatalog::CATEGORY_SHIELD, KITE, false, 1, 0, X},
      {"sword and a type-4 shield", SWORD, LootCatalog::CATEGORY_SHIELD, HACK, false, 1, 0, X},
      {"a torch in the off hand", SWORD, LootCatalog::CATEGORY_WEAPON, 128 + TORCH, false, 1, 0, X},
      {"sword alone", SWORD, -1, -1, true, 1, 0, X},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only loadout 1 is filled; loadout 0 stays empty so that the last check can show the index is
    // respected.
    CharEquipment e;
    e.loadout[1][CharEquipment::LOADOUT_WEAPON] = {c.main, LootCatalog::CATEGORY_WEAPON, -1};
    if (c.offCategory >= 0) e.loadout[1][CharEquipment::LOADOUT_SHIELD] = {c.offIdx, c.offCategory, -1};
    e.twoHanded[1] = c.twoHanded;
    const PlayerDraw::LoadoutBoxes b = PlayerDraw::GetLoadoutBoxes(e, 1);
    EXPECT_EQ(b.firstBox, c.firstBox);
    // The first glyph matters only when its box is drawn, so the 0 in the one-box rows is not
    // compared.
    if (c.firstBox == 0) {
      EXPECT_EQ(b.glyph[0], c.glyph0);
    }
    EXPECT_EQ(b.glyph[1], c.glyph1);
    // The other loadout is empty: one box.
    EXPECT_EQ(PlayerDraw::GetLoadoutBoxes(e, 0).firstBox, 1);
  }
}

// --- the hero's HUD -------------------------------------------------------------

class PlayerHud : public HudTest {
 protected:
  // The ring and the potion are each the first entry of their category, which is why the tests
  // equip both with catalogue index 0.
  void SetUp() override {
    HudTest::SetUp();
    LootDef ring(LootCatalog::CATEGORY_RING);
    ring.type = Rings::TYPE_RING;
    ring.flags = Rings::RING_VESK_SEEK;
    catalog_.category[LootCatalog::CATEGORY_RING].loot.push_back(ring);
    LootDef potion(LootCatalog::CATEGORY_CONSUMABLE);
    catalog_.category[LootCatalog::CATEGORY_CONSUMABLE].loot.push_back(potion);
    Loaded::State().lootCatalog = &catalog_;
    PlaceHero();
  }
  // Player 0's hero in pool slot 0, the view on it.
  void PlaceHero() {
    // Kept apart from SetUp because a test that calls NewWorld between cases has to place the hero
    // again.
    hero_ = &CharMgr::State().character[0];
    hero_->exists = true;
    hero_->playerIdx = 0;
    hero_->loc = Vector2(1000, 1000);
    hero_->equipment.active = true;
    P().charIdx = 0;
    P().active = true;
    // With the view on the hero, distances from hero_->loc decide what is visible: the tests use
    // 200 to the right as on screen and 5000 as off it.
    ScrollManager::State().scroll = hero_->loc;
    ScrollManager::UpdateCannedValues();
  }
  static Player& P() { return *PlayerMgr::State().player[0]; }
  void WearSeekingRing() { equip::Equip(P(), hero_->equipment.ring[0], LootCatalog::CATEGORY_RING, 0); }
  // The colour must match exactly, so each bar part is found by the very colour it is drawn with.
  // Quads from other textures are left out even if they share it.
  static std::vector<Quad> WithColor(const std::vector<Quad>& q, Color c) {
    std::vector<Quad> out;
    for (const Quad& s : q)
      if (s.color == c && s.texture == InterfaceRender::State().interfaceTex) out.push_back(s);
    return out;
  }
  // An empty list gives 1e9 here and -1e9 in RightOf, so callers assert that the list has entries
  // before measuring it.
  static float LeftOf(const std::vector<Quad>& q) {
    float v = 1e9f;
    for (const Quad& s : q) v = std::min(v, s.Left());
    return v;
  }
  static float RightOf(const std::vector<Quad>& q) {
    float v = -1e9f;
    for (const Quad& s : q) v = std::max(v, s.Right());
    return v;
  }
  LootCatalog catalog_;
  Character* hero_ = nullptr;
};

// The three values are set to different quarters so that each edge falls in its own place. For a
// bar 300 px long starting at 102, the red fill ends at 252, the pending loss at 323, the bright
// frame at 337 and the dim one at 412.
TEST_F(PlayerHud, HealthBarShowsFillPendingLossAndCapacityLoss) {
  const float maxHP = hero_->stats.GetIvrenholdMaxHP();
  ASSERT_GT(maxHP, 0);
  hero_->hp = maxHP / 2;
  hero_->update.gHP = maxHP * 3 / 4;
  hero_->hpCapDmg = maxHP / 4;
  hero_->stamina = hero_->stats.GetMaxSP();
  for (bool coop : {false, true}) {
    SCOPED_TRACE(coop ? "mirrored" : "single");
    if (coop) {
      PlayerMgr::State().player[1]->active = true;
      GameState::Program().coopPlayerIdx = 0;  // the hero's HUD is the mirrored one
      GameState::Program().mainPlayerIdx = 1;
    }
    // The expected positions are in unscaled pixels, so the eased scale is set to 1 before
    // drawing.
    P().draw.scale = 1;
    ClearDraws();
    P().draw.Draw(P());
    const std::vector<Quad> q = Quads();
    const float L = static_cast<float>(PlayerDraw::GetHealthBarLength(maxHP));
    const float x0 = 102;
    // Mirroring swaps left and right, so positions are turned back by 1920 - x. The smaller of the
    // two converted ends is then the start of the bar in both layouts, and the larger its end.
    auto at = [&](float x) { return coop ? 1920 - x : x; };
    const auto red = WithColor(q, Color(0.9f, 0.2f, 0.2f, 1.0f));
    const auto gold = WithColor(q, Color(0.8f, 0.8f, 0.3f, 1.0f));
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(gold.empty());
    // Half the length filled; the pending loss runs on to three quarters
    // (bar pieces reach 2 px past their ends).
    EXPECT_NEAR(std::min(at(LeftOf(red)), at(RightOf(red))), x0, 2.5f);
    EXPECT_NEAR(std::max(at(LeftOf(red)), at(RightOf(red))), x0 + std::floor(L / 2), 2.5f);
    EXPECT_NEAR(std::max(at(LeftOf(gold)), at(RightOf(gold))), x0 + std::floor(L * 3 / 4) - 4, 2.5f);
    // The frame: a dim one over the whole length and a bright one cut short
    // by the lost capacity (panels reach 10 px past their rectangle).
    std::vector<Quad> dim, bright;
    // The two frames share their colour and differ in alpha alone. The vertical limits keep quads
    // that cross y = 60 and end above 90, which leaves out interface panels elsewhere on the
    // screen that use the same colour.
    for (const Quad& s : q)
      if (s.texture == InterfaceRender::State().interfaceTex && s.Top() < 60 && s.Bottom() > 60 && s.Bottom() < 90) {
        if (s.color == Color(1.0f, 0.9f, 0.8f, 0.5f)) dim.push_back(s);
        if (s.color == Color(1.0f, 0.9f, 0.8f, 1.0f)) bright.push_back(s);
      }
    ASSERT_FALSE(dim.empty());
    ASSERT_FALSE(bright.empty());
    const float dimEnd = coop ? 1920 - LeftOf(dim) : RightOf(dim);
    const float brightEnd = coop ? 1920 - LeftOf(bright) : RightOf(bright);
    EXPECT_NEAR(dimEnd, x0 + std::floor(L) + 10, 1.01f);
    // The lost quarter is rounded down separately from the full length, as two floor calls; the
    // tolerance leaves room for one pixel of rounding.
    EXPECT_NEAR(brightEnd, x0 + std::floor(L) - std::floor(L / 4) + 10, 1.01f);
  }
}

// The selected slot 0 is empty, so the walk passes slots 0 to 3 before it finds the potion in slot
// 4. The box must not be drawn again for the slots passed over.
TEST_F(PlayerHud, MainUseBoxIsDrawnOnceWhateverEmptySlotsComeFirst) {
  CharEquipment& e = hero_->equipment;
  equip::Equip(P(), e.consumable[4], LootCatalog::CATEGORY_CONSUMABLE, 0, 2);  // four empty slots come first
  e.selConsumable = 0;
  P().draw.scale = 1;
  P().draw.gStart = 1;
  ClearDraws();
  P().draw.Draw(P());
  // The main box's top-left corner cell of the style-0 panel sits left of and
  // above the box at (264, 120).
  const Rectangle corner(InterfaceRender::GetPanelBlock(0).X, InterfaceRender::GetPanelBlock(0).Y, 32, 32);
  // A panel has one top-left corner cell, so counting that cell counts boxes. The position limits
  // keep out other panels of the same style.
  int boxes = 0;
  for (const Quad& s : Quads())
    if (s.texture == InterfaceRender::State().interfaceTex && s.Source() == corner && s.Top() > 100 && s.Top() < 130 &&
        s.Left() > 230 && s.Left() < 300)
      ++boxes;
  EXPECT_EQ(boxes, 1);
}

TEST_F(PlayerHud, LostVeskPointerNeedsAnOffScreenHolderAndTheSeekingRing) {
  // Bits, alpha and timer are reset first, so each run starts from nothing and its count does not
  // depend on the run before.
  auto run = [&](Vector2 holder, int frames) {
    for (VeskBit& b : P().veskBit) b.frame = 0;
    P().veskBitDrawAlpha = 0;
    P().veskBitDrawFrame = 0;
    for (int i = 0; i < frames; ++i) {
      // Drawing clears this position, as the last check shows, so it must be set again before each
      // draw or the pointer would lose its holder after one frame.
      P().lastVeskLoc = holder;  // the holder reports itself every frame
      SpriteTools::BeginAlpha();
      P().draw.playerDrawOverlays.DrawVeskOwner(P(), *hero_, 1.0f / 60);
      SpriteTools::End();
    }
    int live = 0;
    for (const VeskBit& b : P().veskBit) live += b.frame > 0;
    return live;
  };
  const Vector2 onScreen = hero_->loc + Vector2(200, 0), offScreen = hero_->loc + Vector2(5000, 0);
  EXPECT_EQ(run(onScreen, 60), 0);
  EXPECT_EQ(P().veskBitDrawAlpha, 0.0f);
  EXPECT_EQ(run(offScreen, 60), 0) << "without the seeking ring";
  EXPECT_EQ(P().veskBitDrawAlpha, 0.0f);
  // The ring goes on between two otherwise equal runs, so it alone accounts for the change from 0
  // bits to 20. Sixty frames of 1/60 s make one second, or a new bit every third frame.
  WearSeekingRing();
  ASSERT_TRUE(hero_->stats.GetRingFlag(Rings::RING_VESK_SEEK));
  EXPECT_EQ(run(onScreen, 60), 0);
  EXPECT_EQ(run(offScreen, 60), 20) << "twenty bits a second";
  EXPECT_NEAR(P().veskBitDrawAlpha, 1.0f, 1e-3f);
  // The holder is straight to the right, so the pointer sits at the right end of the inset
  // ellipse, 1920 - 100 = 1820.
  EXPECT_NEAR(P().veskBitDrawLoc.X, 1920 - 100, 1.0f);
  EXPECT_EQ(P().lastVeskLoc, Vector2()) << "cleared until the holder reports again";
}

TEST_F(PlayerHud, SteadyFramesAllocateNothingAloneOrInCoop) {
  // Recording is switched off so that the count covers the HUD's own work and not the test's
  // record of draws.
  GetHeadlessGraphics()->recordDraws = false;
  equip::Equip(P(), hero_->equipment.consumable[0], LootCatalog::CATEGORY_CONSUMABLE, 0, 2);
  hero_->hp = 10;
  // This pickup and the values below bring up the optional parts of the HUD, so that their drawing
  // is counted too and not just the bars.
  P().pickup.push_back({hero_->equipment.consumable[0].invIdx, LootCatalog::CATEGORY_CONSUMABLE, 0, 2, 0.5f});
  P().pickupFrame = 2;
  P().drawVeskAdd = 120;
  P().drawVeskAddFrame = 100;
  P().lastVeskLocReserve = hero_->loc + Vector2(5000, 0);
  P().levelupFrame = 100;
  for (bool coop : {false, true}) {
    SCOPED_TRACE(coop ? "co-op" : "single");
    if (coop) {
      Character& other = CharMgr::State().character[1];
      other.exists = true;
      other.playerIdx = 1;
      other.loc = hero_->loc + Vector2(3000, 0);  // off screen: the bubble
      PlayerMgr::State().player[1]->charIdx = 1;
      PlayerMgr::State().player[1]->active = true;
      GameState::Program().coopPlayerIdx = 1;
    }
    auto frame = [&] {
      for (int i = 0; i < (coop ? 2 : 1); ++i) {
        Player& p = *PlayerMgr::State().player[i];
        p.draw.Update(p, 1.0f / 60);
        p.draw.Draw(p);
      }
    };
    // These frames run before counting starts, so storage that grows on first use does not count.
    // Each mode gets its own warm-up and its own scope, since co-op draws a second player.
    for (int i = 0; i < 3; ++i) frame();
    AllocScope scope;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(scope.Count(), 0);
  }
}

// Angles grow clockwise on screen, from 0 at the right. A direction steeper than 1.1 rad is held
// there on its own side: (0.3, 0.95) is about 1.27 rad and becomes 1.1, and its opposite becomes π
// + 1.1. Straight down settles on the left, at π - 1.1, and straight up on the right, at 2π - 1.1.
// A stick counts by its length: (0.5, 0.5), about 0.71, is too light, while (0.8, 0.8), about
// 1.13, is enough.
TEST(AimMarks, DirectionFromTheLookStickElseTheMoveStickKeptNearTheHorizontal) {
  constexpr float kPi = 3.14159265f;
  struct Case {
    Vector2 look, move;
    bool shown;
    float angle;
  } cases[] = {
      {{1, 0}, {0, 0}, true, 0},
      {{-1, 0}, {0, 0}, true, kPi},
      {{0, 1}, {0, 0}, true, 2.0415926f},  // straight down: held 1.1 rad off the horizontal
      {{0, -1}, {0, 0}, true, 5.1831856f},  // straight up
      {{0.3f, 0.95f}, {0, 0}, true, 1.1f},
      {{-0.3f, -0.95f}, {0, 0}, true, 4.241593f},
      {{0.5f, 0}, {0.8f, 0.8f}, true, kPi / 4},  // a light look stick gives way to the move stick
      {{0.5f, 0}, {0.5f, 0.5f}, false, 0},
  };
  for (const Case& c : cases) {
    float angle = -1;
    EXPECT_EQ(Character::GetAimAngle(c.look, c.move, angle), c.shown) << c.look.X << "," << c.look.Y;
    // With no direction shown there is no angle to expect, so only the return value is checked.
    if (c.shown) {
      EXPECT_NEAR(angle, c.angle, 1e-4f) << c.look.X << "," << c.look.Y;
    }
  }
}

TEST_F(PlayerHud, FiveAimMarksFromAboveTheFeetTheLastOneLarger) {
  const float size = ScrollManager::GetSize(0);
  for (bool upside : {false, true}) {
    hero_->buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN].totalVal = upside ? 30.0f : 0.0f;
    // Confirms that the buff value really turned the hero over; otherwise both passes would test
    // the same upright case.
    ASSERT_EQ(hero_->IsUpsideDown(), upside);
    std::vector<Quad> marks;
    for (const Quad& q : Drawn([&] { hero_->DrawAimMarks(0); }))
      if (q.Source() == InterfaceRender::ARROW_CELL) marks.push_back(q);
    ASSERT_EQ(marks.size(), 5u);
    // The row starts 70 units from the hero's position towards the head, so the offset changes
    // sign when the hero hangs upside down.
    const Vector2 start = ScrollManager::GetScreenLoc(hero_->loc + Vector2(0, upside ? 70.0f : -70.0f), 0);
    for (size_t i = 0; i < 5; ++i) {
      const float cx = (marks[i].Left() + marks[i].Right()) / 2, cy = (marks[i].Top() + marks[i].Bottom()) / 2;
      // The marks stand in a level row at 80, 120, 160, 200 and 240 px from the start, times the
      // view's size. The last is 64 px wide instead of 32.
      EXPECT_NEAR(cx, start.X + (80 + 40.0f * static_cast<float>(i)) * size, 0.5f);
      EXPECT_NEAR(cy, start.Y, 0.5f);
      const bool last = i == 4;
      // The expected alpha goes through Color as well, so both sides are rounded to the same
      // stored value.
      EXPECT_EQ(marks[i].color.A, Color(1.0f, 1.0f, 1.0f, last ? 0.6f : 0.25f).A);
      EXPECT_NEAR(marks[i].Right() - marks[i].Left(), 64 * (last ? 1.0f : 0.5f) * size, 0.5f);
    }
  }
}

}  // namespace

namespace {

// A sailing skiff whitens the screen from 3 s into its voyage, a tenth more
// each second; a skiff at rest, or any other platform, leaves it alone.
TEST_F(PlayerHud, ASailingSkiffWhitensTheScreenFromThreeSecondsOn) {
  // The alpha is (prog - 3) / 10: 8 s gives 0.5 and 13 s gives 1. The row at 2.9 s sits just
  // before the start, and the last two rows change one condition each, a skiff at rest and another
  // platform type.
  struct Case {
    int type;
    bool active;
    float prog;
    float white;  // the full-screen quad's alpha, 0 for none
  };
  const Case cases[] = {
      {Platform::TYPE_SKIFF_LEFT, true, 8, 0.5f}, {Platform::TYPE_SKIFF_RIGHT, true, 13, 1},
      {Platform::TYPE_SKIFF_LEFT, true, 2.9f, 0}, {Platform::TYPE_SKIFF_LEFT, false, 8, 0},
      {Platform::TYPE_VERTICAL, true, 8, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << ", active " << k.active << ", " << k.prog << " s");
    // Each case gets a new world, so the hero has to be placed again before the platform is set up
    // and he is put on it.
    NewWorld();
    PlaceHero();
    MapEntityMgr::State().platformCount = 1;
    Platform& skiff = MapEntityMgr::State().platform[0];
    skiff.type = k.type;
    skiff.active = k.active;
    skiff.prog = k.prog;
    hero_->platform = 0;
    ClearDraws();
    P().draw.Draw(P());
    // Takes the strongest pure white quad that covers the whole 1920 by 1080 screen, and stays 0
    // if there is none. Alpha is stored in steps of 1/255, about 0.004, which the tolerance of
    // 0.01 covers.
    float white = 0;
    for (const Quad& s : Quads())
      if (s.Left() <= 0 && s.Top() <= 0 && s.Right() >= 1920 && s.Bottom() >= 1080 && s.color.R == 255 &&
          s.color.G == 255 && s.color.B == 255)
        white = std::max(white, s.color.A / 255.0f);
    EXPECT_NEAR(white, k.white, 0.01f);
  }
}

}  // namespace
