// The smithy and the alchemist: what an upgrade costs by level, the items
// that are listed, the results of a transmutation (alternative weapon
// types, armour weight classes, one level less, equipment following the
// item), what a change shows (the reveal, the worker's animation, the
// achievement of the top level), and changes that can no longer be paid
// when Yes comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "dialog/ServiceLevels.h"
#include "hud/PlayerDraw.h"
#include "map/MapMgr.h"
#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineService.h"
#include "platform/online/OnlineStore.h"
#include "player/IvrenholdMgr.h"
#include "tests/dialog/DialogFixture.h"

namespace {

using dialogtest::DialogTest;
using LC = LootCatalog;

// The helpers build one pass through the menu: Give puts an item in the bag and returns its slot,
// Open starts the level for one craft, Details turns to that slot's page, and Confirm answers it.
// Details and Confirm depend on the menu being where the step before left it, so a test calls them
// in that order.
class SmithLevelsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    AddLootDef(LC::CATEGORY_WEAPON, "sword", LootDef::WEAP_TYPE_SWORD);
    // Two embers and 300 Vesk, with one salt as the catalyst; a test that gives exactly this ends
    // with nothing left over.
    Recipe(AddLootDef(LC::CATEGORY_WEAPON, "longsword", LootDef::WEAP_TYPE_LONGSWORD), "ember", 2, "salt", 300);
    // Ember is both material and catalyst here, so the full price is three embers, not two.
    Recipe(AddLootDef(LC::CATEGORY_WEAPON, "rapier", LootDef::WEAP_TYPE_SWORD), "ember", 2, "ember", 0);
    AddLootDef(LC::CATEGORY_WEAPON, "torch", LootDef::WEAP_TYPE_TORCH);
    AddLootDef(LC::CATEGORY_WEAPON, "club", LootDef::WEAP_TYPE_HAMMER);
    // Its upgrade kind asks for a material type that none of the materials below has.
    AddLootDef(LC::CATEGORY_SHIELD, "hide", LootDef::SHIELD_TYPE_HEATER).upgrade = LootDef::UPGRADE_BEASTLY;
    // The cuirass has no recipe, so it can be turned into something else but is not offered as a
    // result. The mail and the robe have one and differ in poise, 3 against 0.
    Armour("cuirass", 5, false);
    Armour("mail", 3, true);
    Armour("robe", 0, true);
    // Normal upgrades take white materials (type 2), by grade.
    AddLootDef(LC::CATEGORY_MATERIALS, "white0", 2, 0);
    AddLootDef(LC::CATEGORY_MATERIALS, "white1", 2, 1);
    // There is no white material of grade 2 because no upgrade made in these tests asks for one.
    AddLootDef(LC::CATEGORY_MATERIALS, "white3", 2, 3);
    AddLootDef(LC::CATEGORY_MATERIALS, "ember", 9, 9);
    AddLootDef(LC::CATEGORY_MATERIALS, "salt", 9, 10);
    Hero(Vector2(300, 200));
  }
  static void Recipe(LootDef& d, const std::string& material, int count, const std::string& catalyst, int cost) {
    // Filling only the first path gives the item a single recipe, so a result's name is enough to
    // pick it on the details page.
    d.upgradePath[0] = UpgradePath{material, count, catalyst, cost};
  }
  void Armour(const std::string& id, float poise, bool recipe) {
    LootDef& d = AddLootDef(LC::CATEGORY_ARMOR, id, LootDef::ARMOR_TYPE_ARMOR);
    d.values[LootDef::ARMOR_POISE] = poise;
    if (recipe) Recipe(d, "ember", 1, "salt", 100);
  }
  int Give(const std::string& id, int count, int upgrade = 0) {
    InvLoot l;
    l.InitFromName(id);
    l.upgrade = upgrade;
    // The returned slot is the item's index in the inventory. The count comes before the level in
    // Give's parameters: Give("sword", 1, 7) is one sword of level 7.
    return P().playerInv.Add(l, false, count);
  }
  int Held(const std::string& id) {
    // Adds up the counts of each slot with this name, whatever the level, so the total doesn't
    // depend on how the bag stacks them.
    int n = 0;
    for (const InvLoot& l : P().playerInv.inventory)
      if (!l.Empty() && l.name == id) n += l.count;
    return n;
  }
  static int WeaponIdx(const std::string& id) {
    int cat = 0, idx = -1;
    // Loadouts name a weapon by its index in the catalogue, so the tests need that number to see
    // which weapon an equipped place points to.
    Loaded::State().lootCatalog->FindLoot(id, &cat, &idx);
    return idx;
  }
  Upgrades& List() { return Menus().LevelAs<Upgrades>(DialogMenuMgr::LEVEL_UPGRADES); }
  void Open(int mode) {
    Menus().Activate(DialogMenuMgr::LEVEL_UPGRADES);
    // Smith and alchemist share this level; the mode passed to Init decides which of the two it
    // plays.
    List().Init(&P(), -1, mode);
    Settle();
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> ids;
    for (const InvLoot& l : List().invLoot) ids.push_back(l.name);
    return ids;
  }
  // The details page of the item in inventory slot `slot`, on result
  // `result` (transmutation).
  void Details(int slot, const std::string& result = "") {
    Upgrades& u = List();
    // The list holds one category at a time, so the page is turned until the slot shows up. The
    // limit of eight presses lets an item that is not listed fail at the assertion below instead
    // of looping forever.
    for (int i = 0; i < 8 && std::find(u.lootInvIdx.begin(), u.lootInvIdx.end(), slot) == u.lootInvIdx.end(); ++i)
      Press(&Player::keyCatRight);
    const auto at = std::find(u.lootInvIdx.begin(), u.lootInvIdx.end(), slot);
    ASSERT_NE(at, u.lootInvIdx.end()) << "slot " << slot << " is not listed";
    // The selection counts places in the list, not inventory slots: if lootInvIdx holds 2 and 5,
    // slot 5 is selected by 1.
    u.selItem = static_cast<int>(at - u.lootInvIdx.begin());
    Press(&Player::keyAccept);
    ASSERT_EQ(u.page, Upgrades::PAGE_DETAILS);
    // Each press moves to another result, and compareLoot is the one on show. Without a wanted
    // result the loop is skipped and the page stays on what it opened with.
    for (size_t i = 0; i < 8 && !result.empty() && u.compareLoot.name != result; ++i) Press(&Player::keyUp);
    if (!result.empty()) {
      ASSERT_EQ(u.compareLoot.name, result);
    }
  }
  // Accept on the details page, then Yes.
  void Confirm() {
    // The first Accept asks for the change. If it is refused the menu stays on this level, and
    // returning early keeps the second Accept, meant for Yes, from landing on the details page.
    Press(&Player::keyAccept);
    Settle();
    if (Menus().curLev == DialogMenuMgr::LEVEL_UPGRADES) return;
    Press(&Player::keyAccept);
    Settle();
  }
};

// Each level is tried twice on the same details page, first one Vesk short and then with the exact
// price, so the test pins the price from both sides.
TEST_F(SmithLevelsTest, UpgradeCostsVeskAndMaterialsByTheItemsLevel) {
  struct Case {
    int level, vesk;
    const char* material;
    int count;
  };
  // Levels 0 and 1 use the same grade with a rising count, one and then two. Level 6 takes a
  // higher grade, starting again at one, and is the last step before the top level 7.
  for (const Case& c : std::vector<Case>{{0, 250, "white0", 1}, {1, 500, "white0", 2}, {6, 10000, "white3", 1}}) {
    // Leftovers of the case before could pay for this one, so the bag starts empty.
    for (InvLoot& l : P().playerInv.inventory) l.Clear();
    const int slot = Give("sword", 1, c.level);
    Give(c.material, c.count);
    // One Vesk short: nothing happens.
    P().vesk = c.vesk - 1;
    Open(Upgrades::UPGRADE_UPGRADE);
    Details(slot);
    // Material and result are shown although the player cannot pay yet.
    EXPECT_EQ(List().reqUpgradeLoot.name, c.material) << c.level;
    EXPECT_EQ(List().compareLoot.upgrade, c.level + 1) << c.level;
    Confirm();
    EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_UPGRADES);
    EXPECT_EQ(P().playerInv.inventory[size_t(slot)].upgrade, c.level) << c.level;

    P().vesk = c.vesk;
    // The refusal left the details page open, so Confirm can simply be repeated once the missing
    // Vesk is there.
    Confirm();
    EXPECT_EQ(P().playerInv.inventory[size_t(slot)].upgrade, c.level + 1) << c.level;
    EXPECT_EQ(P().vesk, 0) << c.level;
    EXPECT_EQ(Held(c.material), 0) << c.level;
    // A change that went through leads back to the list, so another one needs Details again.
    EXPECT_EQ(List().page, Upgrades::PAGE_LIST);
  }
}

// The sword is already at level 7, the torch is a weapon that is not upgraded, and the ember is a
// material. That leaves the club, one level below the top.
TEST_F(SmithLevelsTest, SmithListsGearBelowTheTopLevelButNoTorch) {
  Give("sword", 1, 7);
  Give("club", 1, 6);
  Give("torch", 1);
  Give("ember", 1);
  Open(Upgrades::UPGRADE_UPGRADE);
  EXPECT_EQ(Listed(), std::vector<std::string>{"club"});
}

TEST_F(SmithLevelsTest, AlternativeTypesPairTheWeaponsThatTransmuteIntoEachOther) {
  using D = LootDef;
  // The relation is not symmetric: sword and longsword lead to each other, but a gunblade leads to
  // longsword while longsword leads to sword. Spear and dagger have no alternative and return
  // themselves.
  const std::vector<std::pair<int, int>> pairs = {
      {D::WEAP_TYPE_SWORD, D::WEAP_TYPE_LONGSWORD},    {D::WEAP_TYPE_LONGSWORD, D::WEAP_TYPE_SWORD},
      {D::WEAP_TYPE_POLEAXE, D::WEAP_TYPE_SPEAR},      {D::WEAP_TYPE_GREATSCISSOR, D::WEAP_TYPE_GREATSWORD},
      {D::WEAP_TYPE_GUNBLADE, D::WEAP_TYPE_LONGSWORD}, {D::WEAP_TYPE_WHIPSWORD, D::WEAP_TYPE_WHIP},
      {D::WEAP_TYPE_SPEAR, D::WEAP_TYPE_SPEAR},        {D::WEAP_TYPE_DAGGER, D::WEAP_TYPE_DAGGER}};
  for (auto [type, alt] : pairs) EXPECT_EQ(Upgrades::GetAltType(LC::CATEGORY_WEAPON, type), alt) << type;
  // Type numbers mean something else outside the weapons, so the same number passed with the
  // armour category comes back unchanged.
  EXPECT_EQ(Upgrades::GetAltType(LC::CATEGORY_ARMOR, D::WEAP_TYPE_SWORD), D::WEAP_TYPE_SWORD);
}

TEST_F(SmithLevelsTest, TransmutationKeepsOneLevelLessAndTheEquipmentFollows) {
  struct Case {
    int before, after;
  };
  // Level 3 drops to 2, while level 0 has nothing to lose and must not become -1.
  for (const Case& c : std::vector<Case>{{3, 2}, {0, 0}}) {
    for (InvLoot& l : P().playerInv.inventory) l.Clear();
    const int slot = Give("sword", 1, c.before);
    Give("ember", 2);
    Give("salt", 1);
    P().vesk = 300;
    Character& ch = *CharMgr::GetPlayerCharacter(&P());
    CharEquipment& eq = ch.equipment;
    eq.loadout[0][0].SetFromInventory(slot, &ch);
    // The same sword is equipped in two places, so the change has to update both and not stop at
    // the first.
    eq.loadout[1][1].SetFromInventory(slot, &ch);
    // An off-hand weapon is stored as its catalogue index plus this offset. SetFromInventory is
    // followed by adding it by hand, and the check below expects the offset to survive the change
    // of weapon.
    eq.loadout[1][1].catalogIdx += CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
    Open(Upgrades::UPGRADE_TRANSMUTE);
    Details(slot, "longsword");
    EXPECT_EQ(List().compareLoot.upgrade, c.after);
    Confirm();
    const InvLoot& now = P().playerInv.inventory[size_t(slot)];
    EXPECT_EQ(now.name, "longsword") << c.before;
    EXPECT_EQ(now.upgrade, c.after) << c.before;
    EXPECT_EQ(P().vesk, 0);
    EXPECT_EQ(Held("ember") + Held("salt"), 0);
    EXPECT_EQ(eq.loadout[0][0].catalogIdx, WeaponIdx("longsword"));
    EXPECT_EQ(eq.loadout[1][1].catalogIdx, WeaponIdx("longsword") + CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
    // The item is changed in place: the slot stays, and only the catalogue index the loadout keeps
    // beside it has to move.
    EXPECT_EQ(eq.loadout[1][1].invIdx, slot);
  }
}

TEST_F(SmithLevelsTest, HeavyArmourNeverBecomesLight) {
  Give("ember", 1);
  // The bag holds an ember but no salt, and the mail is still among the results, so a missing
  // catalyst does not hide a result.
  const auto names = [&](const std::string& id) {
    InvLoot l;
    l.InitFromName(id);
    std::vector<std::string> out;
    for (const TransmutationOutLoot& r : Upgrades::GetResults(P(), l)) out.push_back(r.outLoot.name);
    return out;
  };
  EXPECT_EQ(names("cuirass"), std::vector<std::string>{"mail"});
  // The mail has a recipe the ember fits, yet the robe does not lead to it, so the weight classes
  // are kept apart in both directions.
  EXPECT_TRUE(names("robe").empty());
  InvLoot robe;
  robe.InitFromName("robe");
  // An item without results is not eligible for the alchemist at all.
  EXPECT_FALSE(Upgrades::IsEligible(P(), robe, Upgrades::UPGRADE_TRANSMUTE));
}

// The price is checked when the change is asked for and again at Yes. Each case removes one thing
// between the two: the Vesk, the material, the catalyst or the item itself.
TEST_F(SmithLevelsTest, ChangeThatCanNoLongerBePaidAtYesChangesNothing) {
  struct Case {
    const char* what;
    int mode;
    const char* taken;
  };
  const std::vector<Case> cases = {{"vesk", Upgrades::UPGRADE_UPGRADE, ""},
                                   {"white0", Upgrades::UPGRADE_UPGRADE, "white0"},
                                   {"salt", Upgrades::UPGRADE_TRANSMUTE, "salt"},
                                   {"sword", Upgrades::UPGRADE_TRANSMUTE, "sword"}};
  for (const Case& c : cases) {
    for (InvLoot& l : P().playerInv.inventory) l.Clear();
    const int slot = Give("sword", 1, 1);
    // The bag covers both changes in full, so whatever is taken later is the only reason for a
    // refusal.
    Give("white0", 2);
    Give("ember", 2);
    Give("salt", 1);
    P().vesk = 500;
    Open(c.mode);
    Details(slot, c.mode == Upgrades::UPGRADE_TRANSMUTE ? "longsword" : "");
    // Confirm would press both Accepts in one go; they are separate here so that something can be
    // taken in between.
    Press(&Player::keyAccept);
    Settle();
    // Without this check a change refused at the first Accept would pass the rest of the test
    // without ever reaching Yes.
    ASSERT_NE(Menus().curLev, DialogMenuMgr::LEVEL_UPGRADES) << c.what;
    // The world takes it away behind the menu.
    if (std::string(c.what) == "vesk") P().vesk = 10;
    for (InvLoot& l : P().playerInv.inventory)
      if (l.name == c.taken) l.Clear();
    // Counted after the removal, so a difference later on can only come from the menu taking a
    // payment.
    const int vesk = P().vesk, white = Held("white0"), ember = Held("ember"), salt = Held("salt");
    Press(&Player::keyAccept);
    Settle();
    EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_UPGRADES) << c.what;
    EXPECT_EQ(P().vesk, vesk) << c.what;
    EXPECT_EQ(Held("white0"), white) << c.what;
    EXPECT_EQ(Held("ember"), ember) << c.what;
    EXPECT_EQ(Held("salt"), salt) << c.what;
    EXPECT_EQ(Held("longsword"), 0) << c.what;
    const InvLoot& now = P().playerInv.inventory[size_t(slot)];
    // When the sword itself was taken its slot is empty, and its level says nothing.
    if (std::string(c.what) != "sword") {
      EXPECT_EQ(now.upgrade, 1) << c.what;
    }
  }
}

TEST_F(SmithLevelsTest, CatalystThatIsTheMaterialIsCountedOnTopOfIt) {
  const int slot = Give("sword", 1);
  Give("ember", 2);
  Open(Upgrades::UPGRADE_TRANSMUTE);
  Details(slot, "rapier");
  // Two embers pay for the two the recipe needs but not for the catalyst.
  Confirm();
  EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_UPGRADES);
  EXPECT_EQ(P().playerInv.inventory[size_t(slot)].name, "sword");
  EXPECT_EQ(Held("ember"), 2);
  // The third ember covers the catalyst. The details page is still open, so this also shows that
  // the bag is counted anew at each Accept.
  Give("ember", 1);
  Confirm();
  EXPECT_EQ(P().playerInv.inventory[size_t(slot)].name, "rapier");
  EXPECT_EQ(Held("ember"), 0);
}

TEST_F(SmithLevelsTest, UpgradeWithoutAMaterialInTheCatalogueIsRefused) {
  // Beastly upgrades take a material type the catalogue does not have.
  const int slot = Give("hide", 1);
  P().vesk = 1000;
  Open(Upgrades::UPGRADE_UPGRADE);
  Details(slot);
  // With no material to ask for, the page has no result to offer either, and Accept must neither
  // raise the level nor take any Vesk.
  EXPECT_TRUE(List().reqUpgradeLoot.Empty());
  EXPECT_TRUE(List().compareLoot.Empty());
  Confirm();
  EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_UPGRADES);
  EXPECT_EQ(P().playerInv.inventory[size_t(slot)].upgrade, 0);
  EXPECT_EQ(P().vesk, 1000);
}

// The smith or alchemist the player talks to serves in the first hired
// place of a shrine; what the change shows is read off the player's HUD,
// the worker and the online store.
TEST_F(SmithLevelsTest, ChangeShowsItsRevealTheWorkersCraftAndTheTopLevelsAchievement) {
  using S = SteamServiceMgr;
  IvrenholdMgr& shrines = MapMgr::Shrines();
  Ivrenhold shrine;
  shrine.loc = Vector2(600, 200);
  shrines.ivrenholds[0] = shrine;
  // The workers' crafts, in the first free places of the body.
  CharDef& body = CharDefMgr::State().charDefList[0];
  // The index is kept across both crafts: the loop skips the place the first one has just filled,
  // so they don't overwrite each other.
  int free = 0;
  for (const char* craft : {"smith", "chemist"}) {
    while (body.animation[size_t(free)]) ++free;
    ASSERT_TRUE(chartest::AddAnim(body, free, craft, {{2}, {2}}));
  }
  const int worker = CharMgr::AddCharacter("hero", Vector2(500, 200), Character::FACE_RIGHT, -1, 0);
  ASSERT_GE(worker, 0);
  // The link is needed in both directions: the character names its shrine, and the shrine's first
  // place names the character.
  CharMgr::State().character[worker].ivrenholdIdx = 0;
  shrines.ivrenholds[0]->ivrenholdChar[0].charIdx = worker;

  struct Case {
    int mode, level;
    const char* material;
    int count, vesk;
    const char* result;
    int after, reveal;
    const char* craft;
    std::set<std::string> held;
  };
  // Only the step from 6 to 7 reaches the top and earns the achievement. The transmutation also
  // starts at level 6 but ends at 5, so its set stays empty.
  const std::vector<Case> cases = {
      {Upgrades::UPGRADE_UPGRADE, 1, "white0", 2, 500, "sword", 2, PlayerDraw::UPGRADE_BLACK, "smith", {}},
      {Upgrades::UPGRADE_UPGRADE,
       6,
       "white3",
       1,
       10000,
       "sword",
       7,
       PlayerDraw::UPGRADE_BLACK,
       "smith",
       {"MAXED_WEAPON"}},
      {Upgrades::UPGRADE_TRANSMUTE, 6, "ember", 2, 300, "longsword", 5, PlayerDraw::UPGRADE_ALCHEMY, "chemist", {}},
  };
  for (const Case& c : cases) {
    for (InvLoot& l : P().playerInv.inventory) l.Clear();
    const int slot = Give("sword", 1, c.level);
    Give(c.material, c.count);
    Give("salt", 1);
    P().vesk = c.vesk;
    P().draw.upgradeFrame = 0;
    P().dialog.npcIdx = worker;
    // The first two cases play the same craft, so without going back to idle the second could pass
    // on the animation left by the first.
    CharMgr::State().character[worker].anim.SetAnimation("idle");
    // Each case gets its own data, or the achievement of the second would still be there in the
    // third.
    auto data = online::NewMemoryData();
    S::Start(online::CreateMemoryStore(data), online::Identity{1, "one"}, false);
    Open(c.mode);
    Details(slot, c.mode == Upgrades::UPGRADE_TRANSMUTE ? c.result : "");
    Confirm();
    // The order matters: the service finishes its work, Update takes in the outcome, and only then
    // is it shut down and the stored data read.
    S::Service()->WaitIdle();
    S::Update();
    S::Shutdown();
    ASSERT_EQ(P().playerInv.inventory[size_t(slot)].name, c.result) << c.craft << " " << c.level;
    ASSERT_EQ(P().playerInv.inventory[size_t(slot)].upgrade, c.after) << c.craft << " " << c.level;

    const PlayerDraw& d = P().draw;
    EXPECT_FLOAT_EQ(d.upgradeFrame, PlayerDraw::UPGRADE_FRAME_MAX) << c.craft << " " << c.level;
    EXPECT_EQ(d.upgradeType, c.reveal) << c.craft << " " << c.level;
    EXPECT_EQ(d.prevLoot.name, "sword") << c.craft << " " << c.level;
    // The reveal shows the item as it was, so its name and level must have been copied before the
    // inventory slot was changed.
    EXPECT_EQ(d.prevLoot.upgrade, c.level) << c.craft << " " << c.level;
    EXPECT_EQ(d.nextLoot.name, c.result) << c.craft << " " << c.level;
    EXPECT_EQ(d.nextLoot.upgrade, c.after) << c.craft << " " << c.level;
    EXPECT_EQ(CharMgr::State().character[worker].anim.animName, c.craft) << c.level;
    std::set<std::string> held;
    std::string error;
    // A second store over the same data reads what was really written, not what the service
    // remembers.
    ASSERT_TRUE(online::CreateMemoryStore(data)->ReadAchievements(1, held, error)) << error;
    EXPECT_EQ(held, c.held) << c.craft << " " << c.level;
  }
}

}  // namespace
