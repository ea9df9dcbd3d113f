// The creation pickers: choices written while idle and put back on cancel,
// the mouse, the grid layout, the skin map's navigation and the challenge
// picker with its summary.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "base/Loaded.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "hud/MouseMgr.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/CreatePickers.h"
#include "menu/MenuMgr.h"
#include "player/Player.h"
#include "services/InputMgr.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"

namespace {

const Rectangle kDest(0, 0, 1920, 1080);

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClassCatalog::Init();
    SuppliesCatalog::Init();
    SkinCatalog::Init();
    HairCatalog::Init();
    BeardCatalog::Init();
    EyeCatalog::Init();
    GameState::Program().mainPlayerIdx = 0;
    InputMgr::State().inputProfile[0].mouseEnable = true;
    p_ = std::make_unique<Player>(0);
    cc().Init(p_.get());
  }
  void TearDown() override { WorldReset::Unload(); }

  CreateCharacter& cc() { return p_->menuMgr.createCharacter; }
  template <class T = CreatePicker>
  T& Picker(int level) {
    return p_->menuMgr.LevelAs<T>(level);
  }
  // Picker `level` opens: a frame of its fade-in, then one idle frame.
  void Open(int level) {
    p_->menuMgr.curLev = level;
    p_->menuMgr.transMode = MenuMgr::TRANS_IN;
    Picker(level).SelectedUpdate(p_.get(), 1 / 60.0f);
    p_->menuMgr.transMode = MenuMgr::TRANS_NONE;
    Picker(level).SelectedUpdate(p_.get(), 1 / 60.0f);
  }
  // The pointer at `point`, clicking or not.
  static void Pointer(Vector2 point, bool click) {
    MouseMgr::State().isActive = true;
    MouseMgr::State().activeFrame = MouseMgr::ACTIVE_TIME;
    MouseMgr::State().mLoc = point;
    MouseMgr::State().isClick = click;
  }
  static Vector2 Middle(const Rectangle& r) { return Vector2(r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f); }

  // UI strings id -> text.
  void Strings(const std::vector<std::pair<int, std::string>>& texts) {
    dialog_ = std::make_unique<DialogMgr>();
    dialog_->locStrings.resize(LocStrings::TOTAL_LOC_STRINGS);
    for (auto& [id, text] : texts) dialog_->locStrings[static_cast<size_t>(id)].locStr.fill(text);
    Loaded::State().dialog = dialog_.get();
  }

  OwnProgram program_;
  std::unique_ptr<Player> p_;
  std::unique_ptr<DialogMgr> dialog_;
};

// Each picker's level, the choice it edits, and whether a change rebuilds
// the preview's clothes.
struct PickerCase {
  int level;
  int CreateCharacter::*choice;
  int value;
  bool changesEquipment;
};
const PickerCase kPickers[] = {
    {MenuMgr::LEVEL_SELECT_CLASS, &CreateCharacter::startingClass, ClassCatalog::CLASS_HUNTER, true},
    {MenuMgr::LEVEL_SELECT_SKIN, &CreateCharacter::startingSkin, SkinCatalog::SKIN_DEMON, false},
    {MenuMgr::LEVEL_SELECT_HAIR, &CreateCharacter::startingHair, HairCatalog::HAIR_BUNS, false},
    {MenuMgr::LEVEL_SELECT_HAIR_COLOR, &CreateCharacter::startingHairColor, HairCatalog::HAIR_AQUA, false},
    {MenuMgr::LEVEL_SELECT_EYE_COLOR, &CreateCharacter::startingEyes, EyeCatalog::EYES_RED, false},
    {MenuMgr::LEVEL_SELECT_SKIN_CLASS, &CreateCharacter::startingSkinClass, SkinCatalog::SKIN_CLASS_FEMALE, false},
    {MenuMgr::LEVEL_SELECT_BEARD, &CreateCharacter::startingBeard, BeardCatalog::BEARD_SOUL, false},
    {MenuMgr::LEVEL_SELECT_BEARD_COLOR, &CreateCharacter::startingBeardColor, HairCatalog::HAIR_PINK, false},
    {MenuMgr::LEVEL_SELECT_SUPPLIES, &CreateCharacter::startingSupplies, SuppliesCatalog::SUPPLY_VESK_RING, true},
};

TEST_F(PickerTest, IdlePickersWriteTheirChoiceAndOnlyClassAndSuppliesRebuildTheClothes) {
  for (const PickerCase& c : kPickers) {
    SCOPED_TRACE(c.level);
    CreatePicker& picker = Picker(c.level);
    Open(c.level);
    picker.selected = c.value;
    // Not while a fade runs.
    p_->menuMgr.transMode = MenuMgr::TRANS_IN;
    cc().needsEquipmentUpdate = false;
    EXPECT_FALSE(picker.ApplySelection(p_.get()));
    EXPECT_NE(cc().*c.choice, c.value);
    p_->menuMgr.transMode = MenuMgr::TRANS_NONE;
    EXPECT_TRUE(picker.ApplySelection(p_.get()));
    EXPECT_EQ(cc().*c.choice, c.value);
    EXPECT_EQ(cc().needsEquipmentUpdate, c.changesEquipment);
    // The same choice again changes nothing.
    cc().needsEquipmentUpdate = false;
    EXPECT_FALSE(picker.ApplySelection(p_.get()));
    EXPECT_FALSE(cc().needsEquipmentUpdate);
  }
}

TEST_F(PickerTest, APickerOpensOnTheCurrentChoiceEvenWhenItsFadeHeldTheFirstEntry) {
  for (const PickerCase& c : kPickers) {
    SCOPED_TRACE(c.level);
    cc().*c.choice = c.value;
    CreatePicker& picker = Picker(c.level);
    p_->menuMgr.curLev = c.level;
    p_->menuMgr.transMode = MenuMgr::TRANS_IN;
    picker.selected = 0;  // the fade-in holds the list on its first entry
    picker.SelectedUpdate(p_.get(), 1 / 60.0f);
    EXPECT_EQ(cc().*c.choice, c.value);
    p_->menuMgr.transMode = MenuMgr::TRANS_NONE;
    picker.SelectedUpdate(p_.get(), 1 / 60.0f);
    EXPECT_EQ(picker.selected, c.value);
    EXPECT_EQ(cc().*c.choice, c.value);
  }
}

TEST_F(PickerTest, CancelRestoresEveryChoiceAlsoThoseChangedByHovering) {
  const CreateCharacter before = cc();
  cc().ConfirmChange();  // the picker opens
  // Every picker changes its choice (the hair by hovering over a cell),
  // then the last one is cancelled.
  for (const PickerCase& c : kPickers) {
    Open(c.level);
    CreatePicker& picker = Picker(c.level);
    if (c.level == MenuMgr::LEVEL_SELECT_HAIR) {
      Pointer(Middle(picker.EntryRect(c.value, 1, kDest)), false);
      picker.SelectedDraw(p_.get(), 1, 1, kDest);
      ASSERT_EQ(picker.selected, c.value);
    } else {
      picker.selected = c.value;
    }
    picker.SelectedUpdate(p_.get(), 1 / 60.0f);
    ASSERT_EQ(cc().*c.choice, c.value) << c.level;
  }
  Picker(MenuMgr::LEVEL_SELECT_SUPPLIES).Cancel(p_.get(), 0);
  for (const PickerCase& c : kPickers) EXPECT_EQ(cc().*c.choice, before.*c.choice) << c.level;
  EXPECT_TRUE(cc().needsEquipmentUpdate);

  // Select keeps the choice through a later cancel.
  Open(MenuMgr::LEVEL_SELECT_HAIR);
  CreatePicker& hair = Picker(MenuMgr::LEVEL_SELECT_HAIR);
  hair.selected = HairCatalog::HAIR_MOHAWK;
  hair.Select(p_.get(), 0);
  Open(MenuMgr::LEVEL_SELECT_HAIR);  // opened again
  hair.selected = HairCatalog::HAIR_BOB;
  hair.SelectedUpdate(p_.get(), 1 / 60.0f);
  ASSERT_EQ(cc().startingHair, HairCatalog::HAIR_BOB);
  hair.Cancel(p_.get(), 0);
  EXPECT_EQ(cc().startingHair, HairCatalog::HAIR_MOHAWK);
}

TEST_F(PickerTest, ClicksAcceptOnAnEntryAndCancelOutsideThePicker) {
  struct Case {
    int level;
    int entry;
  };
  Picker<SelectChallenge>(MenuMgr::LEVEL_CHALLENGE_OPTIONS).Init(p_.get());
  for (const Case c : {Case{MenuMgr::LEVEL_SELECT_CLASS, 3}, Case{MenuMgr::LEVEL_SELECT_BEARD, 7},
                       Case{MenuMgr::LEVEL_SELECT_SKIN, SkinCatalog::SKIN_KULKAAN},
                       Case{MenuMgr::LEVEL_SELECT_SUPPLIES, 5}, Case{MenuMgr::LEVEL_SELECT_NAME, 0},
                       Case{MenuMgr::LEVEL_CHALLENGE_OPTIONS, 4}}) {
    SCOPED_TRACE(c.level);
    CreatePicker& picker = Picker(c.level);
    Open(c.level);
    picker.selected = -1;
    Pointer(Middle(picker.EntryRect(c.entry, 1, kDest)), true);
    picker.SelectedDraw(p_.get(), 1, 1, kDest);
    EXPECT_EQ(picker.selected, c.entry);
    EXPECT_TRUE(p_->keyQueueAccept);
    EXPECT_FALSE(p_->keyQueueCancel);
    p_->keyQueueAccept = false;
    // Far right of the screen: outside every picker.
    Pointer(Vector2(1900, 1060), true);
    picker.SelectedDraw(p_.get(), 1, 1, kDest);
    EXPECT_FALSE(p_->keyQueueAccept);
    EXPECT_TRUE(p_->keyQueueCancel);
    p_->keyQueueCancel = false;
    // A picker that is not current, or is fading, takes no clicks.
    p_->menuMgr.transMode = MenuMgr::TRANS_IN;
    picker.SelectedDraw(p_.get(), 1, 1, kDest);
    p_->menuMgr.transMode = MenuMgr::TRANS_NONE;
    p_->menuMgr.curLev = MenuMgr::LEVEL_CREATE_CHARACTER;
    picker.SelectedDraw(p_.get(), 1, 1, kDest);
    EXPECT_FALSE(p_->keyQueueCancel);
  }
}

TEST_F(PickerTest, GridPickersLayFiveCellsARowAndListsDoNot) {
  for (int level : {MenuMgr::LEVEL_SELECT_HAIR, MenuMgr::LEVEL_SELECT_HAIR_COLOR, MenuMgr::LEVEL_SELECT_EYE_COLOR,
                    MenuMgr::LEVEL_SELECT_BEARD, MenuMgr::LEVEL_SELECT_BEARD_COLOR}) {
    SCOPED_TRACE(level);
    CreatePicker& grid = Picker(level);
    EXPECT_TRUE(grid.gridButtons);
    EXPECT_EQ(grid.showParent, MenuMgr::LEVEL_CREATE_CHARACTER);
    // Cell 0 at (centre - 440, centre - 168); entry i + 5 right below i.
    EXPECT_EQ(grid.EntryRect(0, 1, kDest), Rectangle(960 - 440, 540 - 168, 64, 64));
    for (int i = 0; i + 5 < grid.EntryCount(); ++i) {
      const Rectangle a = grid.EntryRect(i, 1, kDest), b = grid.EntryRect(i + 5, 1, kDest);
      EXPECT_EQ(b.X, a.X);
      EXPECT_EQ(b.Y, a.Y + 64);
    }
    EXPECT_EQ(grid.EntryRect(4, 1, kDest).X, 960 - 440 + 4 * 64);
    EXPECT_EQ(grid.EntryRect(5, 1, kDest).X, 960 - 440);
  }
  for (int level : {MenuMgr::LEVEL_SELECT_CLASS, MenuMgr::LEVEL_SELECT_SKIN_CLASS, MenuMgr::LEVEL_SELECT_SUPPLIES,
                    MenuMgr::LEVEL_SELECT_SKIN})
    EXPECT_FALSE(Picker(level).gridButtons) << level;
  // The supplies list ends at centre y + 166; the hair and skin pickers
  // start on the defaults.
  const CreatePicker& supplies = Picker(MenuMgr::LEVEL_SELECT_SUPPLIES);
  EXPECT_EQ(supplies.EntryRect(5, 1, kDest).Bottom(), 540 + 166);
  EXPECT_EQ(Picker(MenuMgr::LEVEL_SELECT_HAIR).selected, HairCatalog::HAIR_MESSY);
  EXPECT_EQ(Picker(MenuMgr::LEVEL_SELECT_SKIN).selected, SkinCatalog::SKIN_ASKARIAN);
}

TEST_F(PickerTest, SkinMapMovesToTheBestSkinInTheDirection) {
  const Vector2 up(0, -1), down(0, 1), left(-1, 0), right(1, 0), upRight(1, -1);
  struct Case {
    int from;
    Vector2 dir;
    int to;
  };
  // From the map points: Askarian (233, 178), Kadanian (55, 200), Dorian
  // (136, 43) at the top edge, the demon skin (231, 277) at the bottom.
  const Case cases[] = {
      {SkinCatalog::SKIN_ASKARIAN, up, SkinCatalog::SKIN_LIVENI},
      {SkinCatalog::SKIN_ASKARIAN, down, SkinCatalog::SKIN_DEMON},
      {SkinCatalog::SKIN_ASKARIAN, left, SkinCatalog::SKIN_COASTROCK},
      {SkinCatalog::SKIN_ASKARIAN, right, SkinCatalog::SKIN_CITADEL},
      {SkinCatalog::SKIN_ASKARIAN, upRight, SkinCatalog::SKIN_CITADEL},
      {SkinCatalog::SKIN_KADANIAN, up, SkinCatalog::SKIN_TRISTINI},
      {SkinCatalog::SKIN_KADANIAN, left, SkinCatalog::SKIN_GREEN},
      {SkinCatalog::SKIN_KADANIAN, right, SkinCatalog::SKIN_KARHII},
      {SkinCatalog::SKIN_DORIAN, left, SkinCatalog::SKIN_GREEN},
      {SkinCatalog::SKIN_DORIAN, right, SkinCatalog::SKIN_ISLE},
      {SkinCatalog::SKIN_DORIAN, up, SkinCatalog::SKIN_DORIAN},  // nothing above: stays
      {SkinCatalog::SKIN_DEMON, down, SkinCatalog::SKIN_DEMON},
      {SkinCatalog::SKIN_DEMON, up, SkinCatalog::SKIN_ASKARIAN},
      {SkinCatalog::SKIN_COASTROCK, up, SkinCatalog::SKIN_BIRIAN},
      {SkinCatalog::SKIN_COASTROCK, right, SkinCatalog::SKIN_JONAS},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SelectSkin::Navigate(c.from, c.dir), c.to) << c.from << " (" << c.dir.X << ", " << c.dir.Y << ")";

  // A held stick steers the picker (its up is up on the map).
  SelectSkin& skin = Picker<SelectSkin>(MenuMgr::LEVEL_SELECT_SKIN);
  Open(MenuMgr::LEVEL_SELECT_SKIN);
  skin.selected = SkinCatalog::SKIN_ASKARIAN;
  p_->keyLAnalog = p_->keyHoldLAnalog = Vector2(0, 1);
  skin.SelectedUpdate(p_.get(), 1 / 60.0f);
  EXPECT_EQ(skin.selected, SkinCatalog::SKIN_LIVENI);
  EXPECT_EQ(cc().startingSkin, SkinCatalog::SKIN_LIVENI);

  // Two skins mirrored about the direction score the same: the first wins.
  SkinCatalog::State().skin.resize(3);
  SkinCatalog::State().skin[0].mapVec = Vector2(100, 100);
  SkinCatalog::State().skin[1].mapVec = Vector2(130, 110);
  SkinCatalog::State().skin[2].mapVec = Vector2(130, 90);
  EXPECT_EQ(SelectSkin::Navigate(0, right), 1);
  std::swap(SkinCatalog::State().skin[1].mapVec, SkinCatalog::State().skin[2].mapVec);
  EXPECT_EQ(SelectSkin::Navigate(0, right), 1);
}

TEST_F(PickerTest, ChallengesToggleOnePerCategoryAndTheSummaryFollows) {
  Strings({{422, "None"}, {424, "No armor"}, {425, "Hardcore"}, {427, "Magic only"}, {428, "Iron pot only"}});
  SelectChallenge& ch = Picker<SelectChallenge>(MenuMgr::LEVEL_CHALLENGE_OPTIONS);
  ch.Init(p_.get());
  // Every option of every category, in category order.
  const std::vector<std::pair<int, int>> all = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}, {4, 0}};
  EXPECT_EQ(ch.entries, all);
  ASSERT_EQ(ch.item.size(), all.size());
  EXPECT_EQ(ch.item[2].str.front(), "Iron pot only");
  EXPECT_EQ(ch.summary, std::vector<TextBuilder>{u"None"});
  EXPECT_FALSE(ch.anyActive);

  auto& loadout = p_->challenge.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge;
  ch.selected = 2;
  ch.Select(p_.get(), 0);
  EXPECT_EQ(loadout, 1);
  ch.selected = 1;  // another option of the same category replaces it
  ch.Select(p_.get(), 0);
  EXPECT_EQ(loadout, 0);
  ch.selected = 4;
  ch.Select(p_.get(), 0);
  EXPECT_EQ(ch.summary, (std::vector<TextBuilder>{u"Magic only / No", u"armor"}));
  EXPECT_TRUE(ch.anyActive);
  ch.selected = 1;  // the active one again: none
  ch.Select(p_.get(), 0);
  EXPECT_EQ(loadout, -1);
  EXPECT_EQ(ch.summary, std::vector<TextBuilder>{u"No armor"});
  // Cancel keeps the toggles.
  ch.Cancel(p_.get(), 0);
  EXPECT_EQ(p_->challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge, 0);
}

TEST_F(PickerTest, ALongSummaryKeepsThreeLinesEndingInDots) {
  Strings({{424, "No armor at all"}, {425, "Hardcore mode"}, {428, "Iron pot only"}, {430, "No blocking ever"}});
  SelectChallenge& ch = Picker<SelectChallenge>(MenuMgr::LEVEL_CHALLENGE_OPTIONS);
  for (int c : {PlayerChallenges::CATEGORY_HARDCORE, PlayerChallenges::CATEGORY_LOADOUT,
                PlayerChallenges::CATEGORY_ARMOR, PlayerChallenges::CATEGORY_SHIELDS})
    p_->challenge.category[static_cast<size_t>(c)].activeChallenge = 0;
  p_->challenge.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge = 1;
  ch.Init(p_.get());
  // "Hardcore mode / Iron pot only / No armor at all / No blocking ever"
  // wraps to four lines ending in "ever"; the third loses its last three
  // characters to the dots.
  EXPECT_EQ(ch.summary,
            (std::vector<TextBuilder>{u"Hardcore mode / Iron", u"pot only / No armor", u"at all / No block..."}));

  struct Case {
    std::u16string text;
    std::vector<TextBuilder> lines;
  };
  const Case cases[] = {
      // A third line of two characters becomes the dots alone.
      {u"aaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbb cc ddddddddddddddddddd",
       {u"aaaaaaaaaaaaaaaaaaa", u"bbbbbbbbbbbbbbbbbbb", u"..."}},
      // And one of three characters too.
      {u"aaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbb ccc dddddddddddddddddd",
       {u"aaaaaaaaaaaaaaaaaaa", u"bbbbbbbbbbbbbbbbbbb", u"..."}},
      // Three lines stay whole.
      {u"aaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbb cc", {u"aaaaaaaaaaaaaaaaaaa", u"bbbbbbbbbbbbbbbbbbb", u"cc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectChallenge::WrapSummary(c.text), c.lines);
}

}  // namespace
