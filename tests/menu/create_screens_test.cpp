// The creation screen's entries and preview, the name editor and the name
// screen, driven through the levels' own operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "hud/MouseMgr.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/CreateCharacter.h"
#include "menu/CreateLevels.h"
#include "menu/CreatePickers.h"
#include "menu/MenuMgr.h"
#include "player/PlayerChallenges.h"
#include "player/PlayerMgr.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/support/HeadlessSprites.h"

namespace {

using CC = CreateCharacter;
using LC = LootCatalog;
using MM = MenuMgr;

// Drives the creation menus through the operations the menu manager itself uses: Select, Cancel,
// Update, SelectedUpdate and SelectedDraw. The fixtures take player 0 and its CreateCharacter
// level, which holds the choices that the pickers, the preview and the name editor work on. Tests
// set those choices, run one operation and read the result back from the level, the preview
// character or the player. The preview fixture adds a small loot catalogue and the mouse fixture a
// pointer and headless sprites. PlayerMgr::Init has to run before the player is fetched, and the
// world is unloaded after each test.
class CreateScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerMgr::Init();
    p = PlayerMgr::State().player[0];
    cc = &p->menuMgr.createCharacter;
    cc->Init(p);
  }
  void TearDown() override { WorldReset::Unload(); }
  Player* p = nullptr;
  CC* cc = nullptr;
};

// --- the entries ---------------------------------------------------------------

TEST_F(CreateScreens, ColourRowsOpenNothingWithoutHairOrBeard) {
  struct Case {
    int entry, hair, beard;
    int picker;  // -1: the entry does nothing
  };
  // Each colour entry is tried with the other part in the opposite state. Hair colour stays shut
  // for a bald head with an epic beard and opens for a bob without a beard, so the entry has to
  // look at its own part.
  const Case cases[] = {
      {CC::HAIR_COLOR, HairCatalog::HAIR_BALD, BeardCatalog::BEARD_EPIC, -1},
      {CC::HAIR_COLOR, HairCatalog::HAIR_BOB, BeardCatalog::BEARD_NONE, MM::LEVEL_SELECT_HAIR_COLOR},
      {CC::BEARD_COLOR, HairCatalog::HAIR_BOB, BeardCatalog::BEARD_NONE, -1},
      {CC::BEARD_COLOR, HairCatalog::HAIR_BALD, BeardCatalog::BEARD_EPIC, MM::LEVEL_SELECT_BEARD_COLOR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.entry << " hair " << c.hair << " beard " << c.beard);
    cc->startingHair = c.hair;
    cc->startingBeard = c.beard;
    cc->startingHairColor = 6;
    cc->startingBeardColor = 9;
    // Before the entry: the values a picker would return to are stale.
    cc->pstartingHair = cc->pstartingBeard = -5;
    // -7 is a marker that no colour uses here. If it is still there after Select, that picker was
    // not prepared.
    for (int lev : {MM::LEVEL_SELECT_HAIR_COLOR, MM::LEVEL_SELECT_BEARD_COLOR}) p->menuMgr.Level(lev).selected = -7;
    EXPECT_EQ(cc->PickerFor(c.entry), c.picker);
    cc->selected = c.entry;
    cc->Select(p, 0);
    if (c.picker < 0) {
      EXPECT_EQ(cc->pstartingHair, -5) << "no picker opened, so nothing was confirmed";
      EXPECT_EQ(p->menuMgr.Level(MM::LEVEL_SELECT_HAIR_COLOR).selected, -7);
      EXPECT_EQ(p->menuMgr.Level(MM::LEVEL_SELECT_BEARD_COLOR).selected, -7);
      // The third case runs after the second has opened a picker, and curLev is not reset in
      // between. Select therefore leaves curLev alone even when it opens something.
      EXPECT_EQ(p->menuMgr.curLev, MM::LEVEL_PRESSSTART);
    } else {
      EXPECT_EQ(cc->pstartingHair, c.hair) << "the choices were confirmed as the picker opened";
      // Hair colour 6 and beard colour 9 differ, so a picker that starts on the wrong one of the
      // two is noticed.
      EXPECT_EQ(p->menuMgr.Level(c.picker).selected, c.entry == CC::HAIR_COLOR ? 6 : 9)
          << "the picker starts on the current colour";
    }
  }
}

TEST_F(CreateScreens, EveryPickerStartsOnItsCurrentChoice) {
  cc->startingSkinClass = 1;
  cc->startingHair = 7;
  cc->startingBeard = 3;
  cc->startingEyes = 4;
  cc->startingSkin = 11;
  cc->startingClass = 6;
  cc->startingSupplies = 2;
  const std::pair<int, int> cases[] = {
      {CC::SEX, 1},   {CC::HAIR, 7},   {CC::BEARD, 3},    {CC::EYE_COLOR, 4},
      {CC::SKIN, 11}, {CC::CLASS, 6}, {CC::SUPPLIES, 2}, {CC::NAME, 0}, {CC::CHALLENGES, 0},
  };
  for (const auto& [entry, expected] : cases) {
    const int lev = cc->PickerFor(entry);
    ASSERT_GE(lev, 0) << entry;
    // NAME and CHALLENGES expect 0, so the cursor is first moved to -1 to show that Select really
    // wrote it.
    p->menuMgr.Level(lev).selected = -1;
    cc->selected = entry;
    cc->Select(p, 0);
    EXPECT_EQ(p->menuMgr.Level(lev).selected, expected) << "entry " << entry;
  }
  EXPECT_EQ(cc->PickerFor(CC::VENTURE_FORTH), MM::LEVEL_VENTURE_FORTH);
  EXPECT_EQ(cc->PickerFor(CC::CHALLENGES), MM::LEVEL_CHALLENGE_OPTIONS);
  // One past the last entry stands for an index outside the list and gives -1, the same answer as
  // an entry that opens nothing.
  EXPECT_EQ(cc->PickerFor(CC::TOTAL_ENTRIES), -1);
}

// --- the preview -----------------------------------------------------------------

class CreatePreview : public CreateScreens {
 protected:
  void SetUp() override {
    CreateScreens::SetUp();
    // Appends a definition to its category. Tests look items up by name through Idx, so the order
    // of these calls can change without touching the expectations.
    auto add = [&](int cat, const char* name, int type = 0) {
      LootDef d(cat);
      d.name = name;
      d.type = type;
      loot_.category[static_cast<size_t>(cat)].loot.push_back(d);
    };
    add(LC::CATEGORY_WEAPON, "sword", LootDef::WEAP_TYPE_SWORD);
    add(LC::CATEGORY_WEAPON, "mace", LootDef::WEAP_TYPE_HAMMER);
    add(LC::CATEGORY_WEAPON, "whip", LootDef::WEAP_TYPE_WHIP);
    add(LC::CATEGORY_WEAPON, "crossbow", LootDef::WEAP_TYPE_CROSSBOW);
    add(LC::CATEGORY_SHIELD, "shield_banner");
    add(LC::CATEGORY_SHIELD, "shield_paladin");
    add(LC::CATEGORY_ARMOR, "paladin_helm");
    add(LC::CATEGORY_ARMOR, "stag_armor");
    add(LC::CATEGORY_CONSUMABLE, "throw_potato");
    add(LC::CATEGORY_CONSUMABLE, "waterpot");
    add(LC::CATEGORY_CONSUMABLE, "health_shard");
    add(LC::CATEGORY_CONSUMABLE, "bolt");
    // A pointer to the fixture's own member is stored, so the catalogue lives exactly as long as
    // the test object. It is in place before the class and supplies tables are built.
    Loaded::State().lootCatalog = &loot_;
    ClassCatalog::Init();
    SuppliesCatalog::Init();
  }
  // Gives the index within the item's category and drops the category itself. Equipment slots
  // store the same kind of index, so the two can be compared directly.
  int Idx(const char* name) const {
    int cat = -1, idx = -1;
    loot_.FindLoot(name, &cat, &idx);
    return idx;
  }
  // Forces a rebuild and runs one frame, which must use up the flag. The result is a reference to
  // the preview character's live equipment, not a copy, so an earlier reference shows the later
  // state after another call.
  const CharEquipment& Refresh() {
    cc->needsEquipmentUpdate = true;
    cc->SelectedUpdate(p, 1.0f / 60);
    EXPECT_FALSE(cc->needsEquipmentUpdate);
    return cc->createChar->equipment;
  }
  LootCatalog loot_;
};

TEST_F(CreatePreview, SuppliesFillTheFirstEmptyConsumableSlot) {
  cc->startingSupplies = SuppliesCatalog::SUPPLY_HEALING_SHARDS;
  cc->startingClass = ClassCatalog::CLASS_PALADIN;
  const CharEquipment& paladin = Refresh();
  EXPECT_EQ(paladin.consumable[0].catalogIdx, Idx("waterpot"));
  EXPECT_EQ(paladin.consumable[1].catalogIdx, Idx("health_shard")) << "behind the paladin's water pot";
  EXPECT_EQ(paladin.consumable[1].category, LC::CATEGORY_CONSUMABLE);
  // The paladin has one consumable of its own and the shards take the second slot, so the third
  // must still hold -1, the mark of an empty slot.
  EXPECT_EQ(paladin.consumable[2].catalogIdx, -1);
  EXPECT_EQ(paladin.helm.catalogIdx, Idx("paladin_helm"));
  EXPECT_EQ(paladin.loadout[0][CharEquipment::LOADOUT_SHIELD].catalogIdx, Idx("shield_paladin"));

  // A class without consumables takes them first; no supplies leave it
  // empty, and a rebuild forgets the last class's items.
  cc->startingClass = ClassCatalog::CLASS_KNIGHT;
  // The supplies are still the healing shards chosen for the paladin; with no class item in the
  // way they land in slot 0 instead of slot 1.
  EXPECT_EQ(Refresh().consumable[0].catalogIdx, Idx("health_shard"));
  cc->startingSupplies = SuppliesCatalog::SUPPLY_NONE;
  // This refers to the same equipment as paladin above. The helm and shards from the earlier
  // builds must be gone from it, which shows that a rebuild empties the slots before filling them.
  const CharEquipment& knight = Refresh();
  EXPECT_EQ(knight.consumable[0].catalogIdx, -1);
  EXPECT_EQ(knight.helm.catalogIdx, -1) << "the knight wears no helm";
  EXPECT_EQ(knight.armor.catalogIdx, Idx("stag_armor"));
}

// The shield slot normally holds an index into the shield category, as with the paladin. A weapon
// there has LOADOUT_OFFHAND_WEAP_IDX added to its index, since the bare number could equally mean
// a shield. Bolts in their own slot keep the plain index.
TEST_F(CreatePreview, AWeaponInTheOffHandIsMarkedAsOne) {
  cc->startingClass = ClassCatalog::CLASS_HUNTER;
  const CharEquipment& eq = Refresh();
  EXPECT_EQ(eq.loadout[0][CharEquipment::LOADOUT_WEAPON].catalogIdx, Idx("whip"));
  EXPECT_EQ(eq.loadout[0][CharEquipment::LOADOUT_SHIELD].catalogIdx,
            Idx("crossbow") + CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
  EXPECT_EQ(eq.loadout[0][CharEquipment::LOADOUT_BOLTS].catalogIdx, Idx("bolt")) << "ammunition is no weapon";
  EXPECT_TRUE(eq.active);
  // The looks follow the choices.
  cc->startingHair = 9;
  cc->startingEyes = 3;
  cc->startingSkinClass = 1;
  // The flag was cleared by Refresh and is not set again, so this frame shows that hair, eyes and
  // body type are copied on an ordinary update, without a rebuild of the items.
  cc->SelectedUpdate(p, 1.0f / 60);
  EXPECT_EQ(eq.hair, 9);
  EXPECT_EQ(eq.eyeColor, 3);
  EXPECT_EQ(eq.skinClass, 1);
}

TEST_F(CreatePreview, TheQuestionsKeepThePreviewRunningAndInitClearsTheSummary) {
  // Here the question level is updated instead of the creation screen, so the cleared flag shows
  // that these levels pass the update on to the preview.
  for (int lev : {MM::LEVEL_VENTURE_FORTH, MM::LEVEL_CANCEL_CREATE}) {
    cc->startingClass = ClassCatalog::CLASS_PALADIN;
    cc->needsEquipmentUpdate = true;
    p->menuMgr.Level(lev).SelectedUpdate(p, 1.0f / 60);
    EXPECT_FALSE(cc->needsEquipmentUpdate) << lev;
    EXPECT_EQ(cc->createChar->equipment.helm.catalogIdx, Idx("paladin_helm")) << lev;
    cc->startingClass = ClassCatalog::CLASS_KNIGHT;
  }
  auto& challenges = p->menuMgr.LevelAs<SelectChallenge>(MM::LEVEL_CHALLENGE_OPTIONS);
  // A leftover line is put in first, so that the empty summary after Init is a result and not just
  // the starting state.
  challenges.summary = {u"No healing"};
  cc->Init(p);
  EXPECT_TRUE(challenges.summary.empty());
}

TEST_F(CreatePreview, ThePlayerTakesTheClassLevelAndNodes) {
  // Expected levels in class index order, from 1 to 3. A class added to the catalogue needs an
  // entry here.
  const int levels[ClassCatalog::TOTAL_STARTING_CLASSES] = {3, 3, 3, 2, 1, 3, 1, 3};
  for (int cls = 0; cls < ClassCatalog::TOTAL_STARTING_CLASSES; ++cls) {
    cc->startingClass = cls;
    // 40 matches no class, so each pass shows that the update overwrote the level and did not keep
    // the last class's value.
    p->stats.level = 40;
    cc->SelectedUpdate(p, 1.0f / 60);
    EXPECT_EQ(p->stats.level, levels[cls]) << "class " << cls;
    EXPECT_EQ(p->stats.classUnlocks, ClassCatalog::State().startingClass[static_cast<size_t>(cls)].startingSkill)
        << "class " << cls;
  }
}

// --- the name editor -------------------------------------------------------------

// One frame of the editor: the keys held now and the frame before.
struct Frame {
  // A key counts as pressed when it is in now and missing from before. A key in both is merely
  // held and types nothing.
  std::vector<Keys> now;
  std::vector<Keys> before;
};

// Builds a keyboard with just the listed keys down. The order of the list does not matter, as the
// state holds one flag per key.
KeyboardState State(const std::vector<Keys>& keys) {
  KeyboardState s;
  for (Keys k : keys) s.Set(k, true);
  return s;
}

TEST_F(CreateScreens, TheNameEditorTypesTheKeysPressedThisFrame) {
  struct Case {
    const char* start;
    std::vector<Frame> frames;
    const char* expected;
    bool offered = false;  // the game's default or online name
  };
  const Case cases[] = {
      {"ab", {{{Keys::C}, {}}}, "abc"},
      {"ab", {{{Keys::LeftShift, Keys::C}, {}}, {{Keys::RightShift, Keys::D}, {}}}, "abCD"},
      {"ab", {{{Keys::C}, {Keys::C}}}, "ab"},                                   // held, not pressed
      {"ab", {{{Keys::OemMinus, Keys::OemQuotes, Keys::Space}, {}}}, "ab -'"},  // in key-number order
      {"ab", {{{Keys::LeftShift, Keys::OemMinus}, {}}, {{Keys::RightShift, Keys::OemQuotes}, {}}}, "ab"},
      {"ab", {{{Keys::D1, Keys::F1, Keys::OemComma, Keys::NumPad4}, {}}}, "ab"},
      {"abcdefghijklmnop", {{{Keys::Q}, {}}}, "abcdefghijklmnop"},
      {"abcdefghijklmnop", {{{Keys::Back}, {}}, {{Keys::Q}, {}}}, "abcdefghijklmnoq"},
      {"a", {{{Keys::Back}, {}}, {{Keys::Back}, {}}, {{Keys::Back}, {}}}, ""},
      // Typing over an offered name replaces it; then it is the player's own.
      {"New Player", {{{Keys::LeftShift, Keys::C}, {}}, {{Keys::D}, {}}}, "Cd", true},
      {"New Player", {{{Keys::Back}, {}}, {{Keys::E}, {}}}, "e", true},
      {"New Player", {{{Keys::C}, {Keys::C}}}, "New Player", true},
  };
  // The frames of one case run on the same name. In the full-name case Back takes off the p and
  // leaves 15 letters, so the Q then fits and the name ends in "noq". In the offered case the C
  // replaces "New Player", but the D is appended, giving "Cd", because the first key made the name
  // the player's own.
  for (const Case& c : cases) {
    cc->SetName(c.start, c.offered);
    for (const Frame& f : c.frames)
      EXPECT_FALSE(NameCharacter::UpdateName(p, State(f.now), State(f.before), true, true));
    EXPECT_EQ(cc->name, c.expected) << "from " << c.start;
    EXPECT_EQ(cc->nameStr, cc->name);
  }
  // Without focus nothing is typed.
  cc->SetName("ab");
  // Both keys are newly pressed against an empty earlier state, so the missing focus is the one
  // thing that keeps the name unchanged.
  NameCharacter::UpdateName(p, State({Keys::C, Keys::Back}), KeyboardState(), false, true);
  EXPECT_EQ(cc->name, "ab");
}

// Keys of one frame are handled in number order. Back shortens "ab" to "a", then Enter returns
// true and ends the frame, so the X that comes later is not typed. The last argument tells the
// name screen (true) from the picker (false), and Enter returns from the picker only when no menu
// transition is running.
TEST_F(CreateScreens, EnterInTheNamePickerReturnsAndEndsTheFramesTyping) {
  p->menuMgr.curLev = MM::LEVEL_SELECT_NAME;
  p->menuMgr.transMode = MM::TRANS_NONE;
  cc->SetName("ab");
  // Back (8) comes before Enter (13) in key order, letters after it.
  EXPECT_TRUE(NameCharacter::UpdateName(p, State({Keys::Back, Keys::Enter, Keys::X}), KeyboardState(), true, false));
  EXPECT_EQ(cc->name, "a");

  // On the name screen Enter is left to the accept key.
  EXPECT_FALSE(NameCharacter::UpdateName(p, State({Keys::Enter, Keys::X}), KeyboardState(), true, true));
  // Enter no longer ends the frame here, so the X behind it is reached and "a" becomes "ax".
  EXPECT_EQ(cc->name, "ax");
  // While the menus fade, Enter does nothing and typing goes on.
  p->menuMgr.transMode = MM::TRANS_IN;
  EXPECT_FALSE(NameCharacter::UpdateName(p, State({Keys::Enter, Keys::Y}), KeyboardState(), true, false));
  EXPECT_EQ(cc->name, "axy");
}

// --- the name screen ---------------------------------------------------------------

TEST_F(CreateScreens, NameScreenMovesBetweenFieldAcceptAndBack) {
  MenuMgr& mgr = p->menuMgr;
  auto& screen = mgr.LevelAs<NameCharacter>(MM::LEVEL_NAME_CHARACTER);
  mgr.curLev = MM::LEVEL_NAME_CHARACTER;
  mgr.transMode = MM::TRANS_NONE;
  screen.selected = NameCharacter::FIELD;
  // Update is what carries the selection over to the keyboard focus, so it has to run after
  // selected changes and before IsEnteringName is read.
  screen.Update(p, MM::LEVEL_NAME_CHARACTER, 0);
  EXPECT_TRUE(mgr.IsEnteringName()) << "the field takes the keyboard";

  // Up and down toggle between the field and accept.
  const struct {
    // From BACK, up leads to the field, and without a key the selection stays where it is.
    bool up, down;
    int from, to;
  } moves[] = {{false, true, NameCharacter::FIELD, NameCharacter::ACCEPT},
               {true, false, NameCharacter::ACCEPT, NameCharacter::FIELD},
               {true, false, NameCharacter::BACK, NameCharacter::FIELD},
               {false, false, NameCharacter::BACK, NameCharacter::BACK}};
  for (const auto& m : moves) {
    screen.selected = m.from;
    p->keyUp = m.up;
    p->keyDown = m.down;
    screen.SelectedUpdate(p, 0);
    EXPECT_EQ(screen.selected, m.to) << "from " << m.from;
  }
  // The keys are released so that the later steps do not move the selection again.
  p->keyUp = p->keyDown = false;

  // Accepting the field moves to accept, and the field lets the keys go.
  screen.selected = NameCharacter::FIELD;
  screen.Select(p, 0);
  EXPECT_EQ(screen.selected, NameCharacter::ACCEPT);
  screen.Update(p, MM::LEVEL_NAME_CHARACTER, 0);
  EXPECT_FALSE(mgr.IsEnteringName());

  // Accept starts creating afresh: the defaults and no challenges.
  cc->startingHair = HairCatalog::HAIR_BALD;
  p->challenge.category[PlayerChallenges::CATEGORY_HEALING].activeChallenge = 0;
  // The selection is on ACCEPT from the step before. Bald hair and an active healing challenge
  // were set to differ from what Init leaves, so both checks show that it ran.
  screen.Select(p, 0);
  EXPECT_EQ(cc->startingHair, HairCatalog::HAIR_MESSY);
  EXPECT_EQ(p->challenge.category[PlayerChallenges::CATEGORY_HEALING].activeChallenge, -1);

  // Cancel goes to back first; from back it leaves without touching the
  // choices.
  screen.selected = NameCharacter::FIELD;
  screen.Cancel(p, 0);
  EXPECT_EQ(screen.selected, NameCharacter::BACK);
  cc->startingHair = HairCatalog::HAIR_BOB;
  // The first cancel only moved to BACK; this one acts as leaving, and so does the Select after
  // it. A bob is not the default hair, so its survival shows that Init did not run.
  screen.Cancel(p, 0);
  screen.Select(p, 0);
  EXPECT_EQ(cc->startingHair, HairCatalog::HAIR_BOB);
}

// --- the mouse -----------------------------------------------------------------------

// Points (from the screen's top left, 1920 x 1080) and the entry each
// selects.
struct Point {
  Vector2 at;
  int entry;
};

// Hovering and clicking are handled while a level draws itself, so these tests need a sprite batch
// even though they look at no picture. The pointer must be active, player 0 must be the main
// player and no menu transition may be running.
class CreateMouse : public CreateScreens {
 protected:
  void SetUp() override {
    CreateScreens::SetUp();
    MouseMgr::State().isActive = true;
    GameState::Program().mainPlayerIdx = 0;
    p->menuMgr.transMode = MM::TRANS_NONE;
  }
  // One drawing of `level` with the pointer at `at`, clicking or not.
  void Point(MenuLevel& level, Vector2 at, bool click) {
    MouseMgr::State().mLoc = at;
    MouseMgr::State().isClick = click;
    // Cleared before each drawing, so an accept seen afterwards comes from this click and not from
    // an earlier one.
    p->keyQueueAccept = false;
    SpriteTools::BeginAlpha();
    // The full 1920 x 1080 rectangle is what the panel is centred in; the points in the tests are
    // worked out from that size.
    level.SelectedDraw(p, 1, 1, Rectangle(0, 0, 1920, 1080));
    SpriteTools::End();
  }
  OwnProgram program_;
  HeadlessSprites sprites_{false};
};

TEST_F(CreateMouse, PointingAtARowOrButtonSelectsItAndAClickAccepts) {
  // The 960 x 500 panel's top left is at (480, 290).
  const ::Point points[] = {
      {{500, 290 + 83 + 5}, CC::NAME},          // the label
      {{480 + 186 + 150, 290 + 83 + 3 * 33 + 18}, CC::HAIR_COLOR},  // the choice box
      {{480 + 20, 290 + 83 + 9 * 33 + 18}, CC::SUPPLIES},
      {{480 + 200, 290 + 455}, CC::VENTURE_FORTH},
      {{480 + 688 + 200, 290 + 350 + 100}, CC::CHALLENGES},
  };
  p->menuMgr.curLev = MM::LEVEL_CREATE_CHARACTER;
  // Rows are 33 high and begin 83 below the panel's top. Hair colour is row 3, so its point lies
  // at y = 290 + 83 + 99 + 18 = 490, near the middle of the row. The table's type needs the
  // leading :: because inside the fixture the plain name finds the drawing method.
  for (const auto& pt : points) {
    cc->selected = -1;
    Point(*cc, pt.at, false);
    EXPECT_EQ(cc->selected, pt.entry) << pt.at.X << ", " << pt.at.Y;
    EXPECT_FALSE(p->keyQueueAccept);
    Point(*cc, pt.at, true);
    EXPECT_TRUE(p->keyQueueAccept) << pt.entry;
  }
  // Outside every entry, or while a picker is over the screen, the
  // pointer changes nothing.
  cc->selected = CC::CLASS;
  // This point, (1040, 330), is inside the panel but 40 below its top, above the first row at 83.
  Point(*cc, Vector2(480 + 560, 290 + 40), true);
  EXPECT_EQ(cc->selected, CC::CLASS);
  EXPECT_FALSE(p->keyQueueAccept);
  p->menuMgr.curLev = MM::LEVEL_SELECT_HAIR;
  // The same point selected hair colour a moment ago, so the changed curLev alone makes the screen
  // ignore it.
  Point(*cc, points[1].at, true);
  EXPECT_EQ(cc->selected, CC::CLASS);
  EXPECT_FALSE(p->keyQueueAccept);
}

TEST_F(CreateMouse, OnTheNameScreenAClickOnTheFieldOnlyFocusesIt) {
  auto& screen = p->menuMgr.LevelAs<NameCharacter>(MM::LEVEL_NAME_CHARACTER);
  p->menuMgr.curLev = MM::LEVEL_NAME_CHARACTER;
  // The 400 x 200 panel's top left is at (760, 440).
  screen.selected = NameCharacter::BACK;
  // A click on the field selects it but queues no accept, because accepting the field would move
  // the selection on to ACCEPT and take the keyboard away.
  Point(screen, Vector2(960, 440 + 68 + 18), true);
  EXPECT_EQ(screen.selected, NameCharacter::FIELD);
  EXPECT_FALSE(p->keyQueueAccept);
  // The two buttons are centred at one and two thirds of the panel's width: 760 + 133 = 893 for
  // accept and 760 + 267 = 1027 for back.
  Point(screen, Vector2(760 + 400.0f / 3, 440 + 154), true);
  EXPECT_EQ(screen.selected, NameCharacter::ACCEPT);
  EXPECT_TRUE(p->keyQueueAccept);
  Point(screen, Vector2(760 + 800.0f / 3, 440 + 154), false);
  EXPECT_EQ(screen.selected, NameCharacter::BACK);
}

}  // namespace
