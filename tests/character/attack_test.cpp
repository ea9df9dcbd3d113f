// Attack and action input: parries, refused rolls and jumps, drop-through,
// the torch and its loadout switch, the rune dash, item use in a shrine.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "content/LootCodes.h"
#include "dialog/ConversationLevels.h"
#include "dialog/DialogMenuMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// Rows are 32 px high and columns 64 px wide in these tests, so the floor's top edge is at y = 50
// * 32 = 1600, and x = 20 * 64 + 32 = 1312 is the middle of column 20.
constexpr int kFloorRow = 50;
constexpr float kFloorY = kFloorRow * 32;

// Shrine 0 of the world over columns 10..30 of the floor, its altar at
// column 20.
Ivrenhold& AltarShrine(bool small, int creed) {
  // The shrine is built in a local and stored over whatever slot 0 held. The returned reference is
  // to the stored entry, so it follows later changes to that slot.
  IvrenholdMgr& shrines = MapMgr::Shrines();
  Ivrenhold s;
  s.shrine = small;
  s.creed = creed;
  s.left = 10;
  s.right = 30;
  s.top = kFloorRow - 10;
  s.bottom = kFloorRow + 2;
  s.loc = Vector2(20 * 64 + 32, kFloorY - 60);
  shrines.ivrenholds[0] = s;
  return *shrines.ivrenholds[0];
}
// Catalogue indices of the test items (weapons "w0".."w20" are the types).
constexpr int kTorchIdx = LootDef::WEAP_TYPE_TORCH;  // the torch weapon and consumable share it
constexpr int kBottleIdx = 0;
// Carrying this item counts as having a torch because of its flag, while its name keeps it from
// matching the torch weapon. One test depends on that difference.
constexpr int kOilIdx = 1;  // a torch supply that is not named "torch"

// Fixture for attack and action input. SetUp gives the hero the needed animations, a small
// consumable catalogue, a solid floor and 50 stamina. The tests then either press keys and call
// one input check directly, or run whole frames through Frame when movement and landing matter.
class AttackTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    CharDef& hero = CharDefMgr::State().charDefList[0];
    // New animations go in from the first empty slot of the hero's definition. The slot number
    // advances inside the if below, so a name the definition already has is left alone and uses up
    // no slot.
    int slot = 0;
    while (hero.animation[static_cast<size_t>(slot)]) ++slot;
    for (const char* n : {"block", "blockin", "blockadv", "blockout", "torch", "rearm", "dart", "lroll", "punch",
                          "blockjump", "flyblockout", "candle", "bfail"})
      if (!hero.GetHasAnimation(n)) AddAnim(hero, slot++, n, {{20}, {20}});

    // Consumables: index 15 is the torch supply named like the torch weapon.
    auto& consumables = world_.loot.category[LootCatalog::CATEGORY_CONSUMABLE].loot;
    // The catalogue is rebuilt from empty so that the index constants above are exact positions.
    // The loop includes kTorchIdx, which makes the torch the last entry.
    consumables.clear();
    for (int i = 0; i <= kTorchIdx; ++i) {
      LootDef d(LootCatalog::CATEGORY_CONSUMABLE);
      d.name = "c" + std::to_string(i);
      // Filler items get a flag that is neither a torch supply nor a bottle, so they cannot
      // trigger the behaviour under test. The three special entries are overwritten after the
      // loop.
      d.flags = Consumables::FLAGS_ROCK;
      d.values = {7};
      consumables.push_back(d);
    }
    consumables[kTorchIdx].name = "torch";
    consumables[kTorchIdx].flags = Consumables::FLAGS_TORCH_CONSUMABLE;
    consumables[kBottleIdx].name = "bottle";
    consumables[kBottleIdx].flags = Consumables::FLAGS_MSG_BOTTLE;
    consumables[kOilIdx].name = "lamp_oil";
    consumables[kOilIdx].flags = Consumables::FLAGS_TORCH_CONSUMABLE;

    // Solid floor over columns 0 to 99, three rows deep. Tests that need ledges or gaps repaint
    // parts of it.
    Paint(0, kFloorRow, 99, kFloorRow + 2, Map::COL_FULL);
    hero_ = &Hero(Vector2(20 * 64 + 32, kFloorY));
    hero_->stamina = 50;
    player_ = PlayerMgr::State().player[0];
  }
  // Puts an item into inventory slot `slot`.
  void Give(int slot, int category, int catalogIdx, const std::string& name, int count = 1) {
    // The name is stored as passed and is not looked up in the catalogue. The bow test, for
    // instance, stores "arrows" with index 2, whose catalogue name is "c2".
    InvLoot& l = player_->playerInv.inventory[static_cast<size_t>(slot)];
    l.name = name;
    l.category = category;
    l.catalogIdx = catalogIdx;
    l.count = count;
  }
  // Returns a reference into the equipment, so tests can assign a slot through it and also keep it
  // to watch the slot change across key presses.
  EquippedLoot& Loadout(int l, int item) {
    return hero_->equipment.loadout[static_cast<size_t>(l)][static_cast<size_t>(item)];
  }
  // The weapon type doubles as the catalogue index, because the test weapons are laid out one per
  // type. The last value, -1, means that no inventory slot backs the weapon.
  void Wield(int l, int weaponType) {
    Loadout(l, CharEquipment::LOADOUT_WEAPON) = {weaponType, LootCatalog::CATEGORY_WEAPON, -1};
  }
  // One frame of the character's own update with these keys pressed.
  void Frame(const std::function<void(CharKeys&)>& keys) {
    // Keys are cleared first, so a press lasts exactly one frame, and passing nullptr runs a frame
    // with everything released.
    hero_->keys.Clear();
    if (keys) keys(hero_->keys);
    // The animation advances before the character update, so the update acts on the pose as it
    // stands after this time step.
    hero_->anim.Update(kDt, false);
    hero_->update.Update(kDt);
  }

  Character* hero_ = nullptr;
  Player* player_ = nullptr;
};

// Three block poses must turn the attack key into a parry, and idle must give a punch. The
// "blockin" case has no block key held, so there the pose alone decides.
TEST_F(AttackTest, TheAttackKeyParriesInABlockAndAttacksOtherwise) {
  struct Case {
    const char* anim;
    bool holdBlockForward;
    const char* expected;
  };
  for (const Case& t : {Case{"blockadv", true, "parry"}, Case{"blockin", false, "parry"},
                        Case{"block", true, "parry"}, Case{"idle", false, "punch"}}) {
    SCOPED_TRACE(t.anim);
    hero_->anim.SetAnimation(t.anim);
    // Stops here if the start pose was not taken, since the result below would then say nothing
    // about that pose.
    ASSERT_EQ(hero_->anim.animName, t.anim);
    // Zeroed so that a positive value afterwards can only come from this update. The update is
    // called directly instead of through Frame, so the animation does not advance before the key
    // is read.
    hero_->parryFrame = 0;
    hero_->keys.Clear();
    hero_->keys.keyAttack = true;
    hero_->keys.keyBlock = t.holdBlockForward;
    hero_->keys.keyRightRun = t.holdBlockForward;  // toward the facing: the block advances
    hero_->update.Update(kDt);
    EXPECT_EQ(hero_->anim.animName, t.expected);
    // Checked in both directions: the parry window must open for a parry and stay closed for the
    // punch.
    EXPECT_EQ(hero_->parryFrame > 0, std::string(t.expected) == "parry");
  }
}

TEST_F(AttackTest, RollsAndJumpsAreRefusedOverburdenedAndRollsWithoutStamina) {
  struct Case {
    bool overburdened;
    float stamina;
    bool roll;  // else jump
    bool acts;
  };
  // Excess weight refuses both actions, while lack of stamina refuses the roll alone: with 0
  // stamina the jump still happens. The -5 row covers stamina below zero.
  const Case cases[] = {
      {false, 50, true, true},  {false, 0, true, false}, {false, -5, true, false}, {true, 50, true, false},
      {false, 0, false, true},  {true, 50, false, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(::testing::Message() << "overburdened " << t.overburdened << " stamina " << t.stamina
                                      << (t.roll ? " roll" : " jump"));
    hero_->equipment.armor = t.overburdened ? EquippedLoot{0, LootCatalog::CATEGORY_ARMOR, -1} : EquippedLoot{};
    // Confirms that the armour alone moves the hero into and out of the overburdened class, which
    // the expected results depend on.
    ASSERT_EQ(hero_->stats.GetWeightClass() == CharStats::WEIGHT_OVERBURDENED, t.overburdened);
    hero_->anim.SetAnimation("idle");
    hero_->stamina = t.stamina;
    hero_->face = Character::FACE_RIGHT;
    hero_->keys.Clear();
    // The hero faces right and holds left, so a turn proves that the roll began, and a refused
    // roll must leave the facing untouched.
    hero_->keys.keyLeftRun = true;  // a roll turns to the held side
    (t.roll ? hero_->keys.keyRoll : hero_->keys.keyJump) = true;
    // The argument is the main weapon type, with -1 for none, so no weapon's attacks come into
    // play.
    hero_->update.CheckAttack(-1);
    if (t.roll) {
      EXPECT_EQ(hero_->face == Character::FACE_LEFT, t.acts);
    }
    EXPECT_EQ(hero_->anim.animName != "idle", t.acts) << hero_->anim.animName;
  }
}

TEST_F(AttackTest, ABufferedRollIsConsumedAndFacesTheHeldSide) {
  hero_->face = Character::FACE_RIGHT;
  hero_->keys.Clear();
  // The roll key itself is not pressed; the buffered press alone must start the roll. It must then
  // be cleared, or one press could roll again on a later check.
  hero_->keys.pendingKey = CharKeys::PENDING_KEY_ROLL;
  hero_->keys.keyLeftWalk = hero_->keys.keyRightRun = true;  // left wins
  hero_->update.CheckAttack(-1);
  EXPECT_EQ(hero_->anim.animName, "lroll");
  EXPECT_EQ(hero_->face, Character::FACE_LEFT);
  EXPECT_EQ(hero_->keys.pendingKey, CharKeys::PENDING_KEY_NONE);
}

TEST_F(AttackTest, DownAndJumpDropsThroughLedgesAndJumpsOffSolidGround) {
  // The hero stands on the boundary of columns 19 and 20; the probes look at
  // the cells 8 px to each side, 4 px below the feet.
  struct Case {
    int left, right;
    bool drops;
  };
  const int blink = Map::COL_BLINK_MAIN_1, rot = Map::COL_ROT_WOOD_START_IDX;
  // One ledge is enough beside an empty cell, but solid ground on the other side blocks the drop.
  // The blinking block differs: it lets the hero through even next to solid ground.
  const Case cases[] = {
      {Map::COL_LEDGE, Map::COL_LEDGE, true},    {Map::COL_LEDGE_RISE, Map::COL_NONE, true},
      {rot, Map::COL_LEDGE_FALL, true},          {Map::COL_FULL, blink, true},
      {Map::COL_FULL, Map::COL_FULL, false},     {Map::COL_FULL, Map::COL_LEDGE, false},
      {Map::COL_LEDGE, Map::COL_FULL, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(::testing::Message() << "left " << t.left << " right " << t.right);
    Paint(19, kFloorRow, 19, kFloorRow, t.left);
    Paint(20, kFloorRow, 20, kFloorRow, t.right);
    // At x = 1280 the probes fall at 1272 and 1288, in columns 19 and 20, and at y = 1604, in row
    // 50. Those are the two cells just painted.
    hero_->loc = Vector2(20 * 64, kFloorY);
    hero_->state = Character::STATE_GROUND;
    // A sideways speed is set so that the drop can be seen to cancel it. The state, dropFrame and
    // animation are also reset, because the case before may have left the hero falling.
    hero_->traj = Vector2(120, 0);
    hero_->update.dropFrame = 0;
    hero_->anim.SetAnimation("idle");
    hero_->keys.Clear();
    hero_->keys.keyDown = hero_->keys.keyJump = true;
    hero_->update.CheckAttack(-1);
    if (t.drops) {
      EXPECT_EQ(hero_->state, Character::STATE_AIR);
      EXPECT_EQ(hero_->anim.animName, "fly");
      EXPECT_FLOAT_EQ(hero_->update.dropFrame, 0.25f);
      EXPECT_EQ(hero_->traj.X, 0);
    } else {
      EXPECT_EQ(hero_->anim.animName, "jump");
      EXPECT_FLOAT_EQ(hero_->update.dropFrame, 0);
    }
  }
}

TEST_F(AttackTest, TheDropGoesThroughTheLedgeWhileAJumpLandsBackOnTheFloor) {
  // The floor under the ledge is cleared as well; otherwise the hero would come to rest on row 51
  // and never get below the ledge.
  Paint(18, kFloorRow, 21, kFloorRow, Map::COL_LEDGE);
  Paint(18, kFloorRow + 1, 21, kFloorRow + 2, Map::COL_NONE);
  hero_->loc = Vector2(20 * 64, kFloorY);
  hero_->anim.SetAnimation("idle");
  Frame([](CharKeys& k) { k.keyDown = k.keyJump = true; });
  // Down and jump were held for a single frame. These 20 frames run with no keys, so the fall must
  // carry on by itself until the feet are past the ledge row's lower edge at 1632.
  for (int i = 0; i < 20; ++i) Frame(nullptr);
  EXPECT_GT(hero_->loc.Y, kFloorY + 32) << "below the ledge";

  // Without down held the same ledge holds a jump.
  hero_->loc = Vector2(20 * 64, kFloorY);
  // The hero is still falling from the first half, so speed, state and animation are put back
  // along with the position.
  hero_->traj = Vector2();
  hero_->state = Character::STATE_GROUND;
  hero_->anim.SetAnimation("idle");
  Frame([](CharKeys& k) { k.keyJump = true; });
  EXPECT_EQ(hero_->anim.animName, "jump");
  // Waits at most 240 frames, or 4 seconds, so a hero who never lands fails the test and does not
  // hang it. The speed condition keeps the loop from stopping on a grounded state while he still
  // moves upward.
  int n = 0;
  while (n++ < 240 && !(hero_->state == Character::STATE_GROUND && hero_->traj.Y >= 0)) Frame(nullptr);
  EXPECT_EQ(hero_->state, Character::STATE_GROUND);
  EXPECT_EQ(hero_->loc.Y, kFloorY);
}

TEST_F(AttackTest, TheTorchGoesIntoALoadoutWithoutABowAndBack) {
  const int torchSlot = 3, shieldSlot = 5;
  Give(torchSlot, LootCatalog::CATEGORY_CONSUMABLE, kTorchIdx, "torch", 2);
  Give(shieldSlot, LootCatalog::CATEGORY_SHIELD, 0, "buckler");
  struct Case {
    int weapon0, weapon1;  // main weapon types of loadouts 0 and 1 (-1 none)
    bool lit;
    int loadout;  // the loadout holding the torch
  };
  const int bow = LootDef::WEAP_TYPE_BOW, staff = LootDef::WEAP_TYPE_STAFF, sword = LootDef::WEAP_TYPE_SWORD;
  // The current loadout is used if its weapon leaves a hand for the torch, as with a sword. With a
  // bow there, the other loadout is tried, which gives loadout 1 in the first case. A bow and a
  // staff leave nowhere to put it, so nothing changes.
  for (const Case& t : {Case{bow, sword, true, 1}, Case{sword, staff, true, 0}, Case{sword, sword, true, 0},
                        Case{bow, staff, false, 0}}) {
    SCOPED_TRACE(::testing::Message() << "weapons " << t.weapon0 << " / " << t.weapon1);
    for (int l = 0; l < 2; ++l) {
      Wield(l, l == 0 ? t.weapon0 : t.weapon1);
      Loadout(l, CharEquipment::LOADOUT_SHIELD) = {0, LootCatalog::CATEGORY_SHIELD, shieldSlot};
      // Marked two-handed in advance so that the torch has to clear the flag to pass.
      hero_->equipment.twoHanded[static_cast<size_t>(l)] = true;
    }
    hero_->equipment.loadoutIdx = 0;
    hero_->update.offhandTorchCatalogIdx = -1;
    player_->switchFrame = 0;
    hero_->anim.SetAnimation("idle");
    const std::string before = hero_->anim.animName;
    hero_->keys.Clear();
    hero_->keys.keyDpadDown = true;
    hero_->update.CheckAttack(hero_->equipment.GetMainWeaponType());

    EXPECT_EQ(hero_->equipment.loadoutIdx, t.loadout);
    // The switch counter starts only when lighting the torch also changes the loadout; lighting it
    // in loadout 0 leaves the counter at 0.
    EXPECT_EQ(player_->switchFrame, t.lit && t.loadout == 1 ? 1 : 0);
    const EquippedLoot& off = Loadout(t.loadout, CharEquipment::LOADOUT_SHIELD);
    if (!t.lit) {
      EXPECT_EQ(off.catalogIdx, 0) << "the shield stays";
      EXPECT_EQ(hero_->anim.animName, before);
      continue;
    }
    // An off-hand weapon is stored as its catalogue index plus an offset, which keeps torch 15
    // apart from shield 15. The inventory index points to the consumable supply.
    EXPECT_EQ(off.catalogIdx, CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + kTorchIdx);
    EXPECT_EQ(off.invIdx, torchSlot);
    // Despite its name, this field remembers the inventory slot of the displaced shield: 5 here,
    // while the shield's catalogue index is 0. It is what the second key press uses to bring the
    // shield back.
    EXPECT_EQ(hero_->update.offhandTorchCatalogIdx, shieldSlot);
    EXPECT_FALSE(hero_->equipment.twoHanded[static_cast<size_t>(t.loadout)]);
    EXPECT_EQ(hero_->anim.animName, "torch");

    // The torch key again puts it away and the shield comes back.
    hero_->anim.SetAnimation("idle");
    hero_->keys.Clear();
    hero_->keys.keyDpadDown = true;
    // The weapon type is read again because the first press may have switched loadouts: in the
    // first case it is now the sword, not the bow.
    hero_->update.CheckAttack(hero_->equipment.GetMainWeaponType());
    EXPECT_EQ(off.catalogIdx, 0);
    EXPECT_EQ(off.category, LootCatalog::CATEGORY_SHIELD);
    EXPECT_EQ(off.invIdx, shieldSlot);
    EXPECT_EQ(hero_->update.offhandTorchCatalogIdx, -1);
    EXPECT_EQ(hero_->anim.animName, "land");
  }
}

TEST_F(AttackTest, ABurntOutTorchIsPutAwayAndAnEmptyHandBecomesTwoHanded) {
  Wield(0, LootDef::WEAP_TYPE_SWORD);
  // The off-hand torch refers to inventory slot 3, which holds no torch in this test.
  Loadout(0, CharEquipment::LOADOUT_SHIELD) = {CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + kTorchIdx,
                                               LootCatalog::CATEGORY_WEAPON, 3};
  hero_->equipment.twoHanded[0] = false;
  // No shield is remembered, so the hand must end up empty and the sword becomes two-handed.
  hero_->update.offhandTorchCatalogIdx = -1;
  hero_->anim.SetAnimation("idle");
  hero_->keys.Clear();  // no key: the inventory holds no torch any more
  hero_->update.CheckAttack(LootDef::WEAP_TYPE_SWORD);
  EXPECT_EQ(Loadout(0, CharEquipment::LOADOUT_SHIELD).catalogIdx, -1);
  EXPECT_TRUE(hero_->equipment.twoHanded[0]);
  EXPECT_EQ(hero_->anim.animName, "land");
}

TEST_F(AttackTest, WithoutAnItemNamedTorchNothingIsEquipped) {
  // A torch supply is carried, but none is named "torch": no index to hold.
  Give(2, LootCatalog::CATEGORY_CONSUMABLE, kOilIdx, "lamp_oil", 1);
  // The torch check must pass first, so that the refusal below comes from the missing name and not
  // from a lack of supplies.
  ASSERT_TRUE(hero_->update.HasTorch());
  Wield(0, LootDef::WEAP_TYPE_BOW);
  Wield(1, LootDef::WEAP_TYPE_SWORD);
  // Loadout 1 has a sword and would be the one chosen, as in the bow and sword case of the torch
  // test. An early switch would therefore show up here.
  Loadout(1, CharEquipment::LOADOUT_SHIELD) = {0, LootCatalog::CATEGORY_SHIELD, -1};
  hero_->anim.SetAnimation("idle");
  const std::string before = hero_->anim.animName;
  hero_->keys.Clear();
  hero_->keys.keyDpadDown = true;
  hero_->update.CheckAttack(LootDef::WEAP_TYPE_BOW);
  EXPECT_EQ(hero_->equipment.loadoutIdx, 0) << "no switch to a loadout that gets nothing";
  for (int l = 0; l < 2; ++l) {
    // Loadout 0 has an empty off hand (-1) and loadout 1 its shield (0). Any other value would
    // mean that an index was written without a torch being found.
    const int off = Loadout(l, CharEquipment::LOADOUT_SHIELD).catalogIdx;
    EXPECT_TRUE(off == -1 || off == 0) << "loadout " << l << " holds " << off;
  }
  EXPECT_EQ(hero_->anim.animName, before);
  EXPECT_EQ(player_->switchFrame, 0);
}

TEST_F(AttackTest, TheSecondDashIsTheLastUntilTheHeroLands) {
  ParticleManager::Init();
  player_->runes[Rings::RUNE_DASH] = true;
  // 600 px above the floor, so the hero is well clear of the ground during the dashes and has a
  // real fall afterwards.
  hero_->loc = Vector2(20 * 64 + 32, kFloorY - 600);
  hero_->state = Character::STATE_AIR;
  hero_->anim.SetAnimation("fly");
  hero_->stamina = 80;
  // Glows of one type alive in the pools. (The glow behaviours keep their
  // spawn flags only once the rune effects exist, so the last dash's mark
  // cannot be read back yet; the count of glows can.)
  auto count = [](int type) {
    int n = 0;
    for (const ParticleList& list : ParticleManager::State().particleList)
      for (const Particle& p : list.particle) n += p.exists && p.type == type;
    return n;
  };
  // Three presses, of which two may act: the glow count goes 1, 2, 2. The animation returns to
  // "fly" before each press, so a "dart" must come from that press and not from the one before.
  for (int dash = 0; dash < 3; ++dash) {
    hero_->anim.SetAnimation("fly");
    hero_->keys.Clear();
    hero_->keys.keyRoll = true;
    hero_->update.CheckAirAttack();
    EXPECT_EQ(count(ParticleCatalog::RUNE_GLOW), std::min(dash + 1, 2)) << "dash " << dash + 1;
    EXPECT_EQ(hero_->anim.animName, dash < 2 ? "dart" : "fly") << "dash " << dash + 1;
  }
  EXPECT_EQ(count(ParticleCatalog::JUMP_GLOW), 16) << "eight sparks a dash";
  EXPECT_EQ(hero_->update.canAirGlide, 0);
  // Two dashes take 80 down to 50 and then 20; the refused third press costs nothing.
  EXPECT_FLOAT_EQ(hero_->stamina, 20) << "30 stamina a dash";

  // Landing gives both glides back.
  hero_->keys.Clear();
  // Falls for up to 120 frames, or 2 seconds, and stops early on landing. One more frame then runs
  // from the ground before the glide counter is read.
  for (int i = 0; i < 120 && hero_->state != Character::STATE_GROUND; ++i) Frame(nullptr);
  ASSERT_EQ(hero_->state, Character::STATE_GROUND);
  Frame(nullptr);
  EXPECT_EQ(hero_->update.canAirGlide, CharUpdate::MAX_AIR_GLIDES);
}

TEST_F(AttackTest, AMessageBottleOpensTheWriterOnlyOutsideShrines) {
  IvrenholdMgr& shrines = MapMgr::Shrines();
  Ivrenhold s;
  s.left = 10;
  s.right = 30;
  s.top = kFloorRow - 12;
  s.bottom = kFloorRow + 2;
  s.loc = Vector2(20 * 64 + 32, kFloorY);
  shrines.ivrenholds[0] = s;
  Give(4, LootCatalog::CATEGORY_CONSUMABLE, kBottleIdx, "bottle", 1);
  hero_->equipment.consumable[2] = {kBottleIdx, LootCatalog::CATEGORY_CONSUMABLE, 4};
  hero_->equipment.selConsumable = 0;  // the search finds slot 2

  for (const bool inShrine : {true, false}) {
    SCOPED_TRACE(inShrine ? "in the shrine" : "outside");
    // Column 20 lies inside the shrine's columns 10 to 30 and column 60 outside. The inside case
    // runs first and must open nothing.
    hero_->loc.X = inShrine ? 20 * 64 + 32 : 60 * 64 + 32;
    player_->dialog.active = player_->dialog.menuMgr.active = false;
    // Set open in both cases, so that closing it can be told apart from it never having been open.
    player_->playerInv.active = true;
    hero_->anim.SetAnimation("idle");
    hero_->keys.Clear();
    hero_->keys.keyItem = true;
    // The shrine index is refreshed by hand because no character update runs here. It is 0 inside
    // shrine 0 and -1 outside any shrine.
    hero_->update.pIvren = shrines.GetIvrenholdIn(hero_);
    ASSERT_EQ(hero_->update.pIvren, inShrine ? 0 : -1);
    hero_->update.StartUseItem();
    // The bottle is selected and marked for use in both cases; being in a shrine stops the writer,
    // not the selection.
    EXPECT_EQ(hero_->equipment.selConsumable, 2);
    EXPECT_EQ(hero_->equipment.useConsumable, 2);
    EXPECT_EQ(player_->dialog.active, !inShrine);
    EXPECT_EQ(player_->dialog.menuMgr.active && player_->dialog.menuMgr.curLev == 9, !inShrine);
    EXPECT_EQ(player_->playerInv.active, inShrine) << "the writer closes the inventory";
    EXPECT_EQ(hero_->anim.animName, "idle");
  }
}

TEST_F(AttackTest, ABowShootsOnlyWithArrowsInTheSlotTheAttackDrawsOn) {
  // Arrows in loadout slot 1 feed the plain shot (hand 0); slot 2, empty
  // here, would feed the strong one.
  Wield(0, LootDef::WEAP_TYPE_BOW);
  hero_->equipment.twoHanded[0] = true;
  Give(7, LootCatalog::CATEGORY_CONSUMABLE, 2, "arrows", 20);
  // The attack's animation name depends on what is wielded, so it is resolved after the bow is in
  // hand. The string must outlive the cases below, which keep a pointer into it.
  const std::string shot(hero_->anim.ResolveName("attack"));
  CharDef& def = CharDefMgr::State().charDefList[0];
  int slot = 0;
  while (def.animation[static_cast<size_t>(slot)]) ++slot;
  if (!def.GetHasAnimation(shot)) AddAnim(def, slot, shot, {{20}, {20}});
  struct Case {
    bool arrows, strong;
    const char* expected;
  };
  // The second case is the telling one: arrows are carried, yet the strong shot fails because it
  // draws on the other slot.
  for (const Case& t : {Case{true, false, shot.c_str()}, Case{true, true, "bfail"}, Case{false, false, "bfail"}}) {
    SCOPED_TRACE(::testing::Message() << (t.arrows ? "arrows" : "no arrows") << (t.strong ? " strong" : " attack"));
    Loadout(0, CharEquipment::LOADOUT_SHIELD) =
        t.arrows ? EquippedLoot{2, LootCatalog::CATEGORY_CONSUMABLE, 7} : EquippedLoot{};
    // Going through another animation makes the move to idle a real change, whatever the last case
    // left playing.
    hero_->anim.SetAnimation("fly");
    hero_->anim.SetAnimation("idle");
    hero_->keys.Clear();
    (t.strong ? hero_->keys.keyStrong : hero_->keys.keyAttack) = true;
    hero_->update.CheckAttack(LootDef::WEAP_TYPE_BOW);
    EXPECT_EQ(hero_->anim.animName, t.expected);
  }
}

TEST_F(AttackTest, TheUseButtonAtAClaimedAltarOpensItsMenuLaidOutByTheCreed) {
  // The altar belongs to creed 3, so the player's level in that same creed picks the layout: 0
  // gives the long menu, 1 the member's and -1 the apostate's, which has three items where the
  // others have four.
  const Ivrenhold& s = AltarShrine(false, 3);
  struct Case {
    int level;
    int layout;
  };
  for (const Case& t :
       {Case{0, IconMain::LAYOUT_LONG}, Case{1, IconMain::LAYOUT_MEMBER}, Case{-1, IconMain::LAYOUT_APOSTATE}}) {
    SCOPED_TRACE(::testing::Message() << "creed level " << t.level);
    player_->creedLevel[3] = t.level;
    player_->dialog.active = false;
    auto& root = player_->dialog.menuMgr.LevelAs<IconMain>(DialogMenuMgr::LEVEL_ICON_MAIN);
    // Emptied so that the item count below proves this opening filled the menu, not an earlier
    // case.
    root.item.clear();
    hero_->loc = Vector2(s.loc.X - 40, kFloorY);
    hero_->face = Character::FACE_RIGHT;
    hero_->anim.SetAnimation("idle");
    hero_->update.pIvren = MapMgr::Shrines().GetIvrenholdIn(hero_);
    ASSERT_EQ(player_->prompts.GetIvrenholdBuy(0), 8);
    EXPECT_TRUE(CharCols::CheckInteraction(hero_));
    EXPECT_EQ(player_->dialog.menuMgr.curLev, DialogMenuMgr::LEVEL_ICON_MAIN);
    EXPECT_EQ(root.layout, t.layout);
    EXPECT_EQ(root.item.size(), t.layout == IconMain::LAYOUT_APOSTATE ? 3u : 4u) << "the menu has its items";
  }
  // The last case left the level at -1, so it is put back to 0.
  player_->creedLevel[3] = 0;
}

TEST_F(AttackTest, TheUseButtonLightsACandleAtARestPointsAltar) {
  IvrenholdMgr& shrines = MapMgr::Shrines();
  const Ivrenhold& rest = AltarShrine(true, 0);  // a small shrine: a rest point
  struct Case {
    float dx;  // from the altar
    bool coop;
    bool lights;
  };
  // On the left, 100 px is within reach and 130 px is not, though x = 1312 - 130 = 1182 is still
  // inside the shrine. The co-op case repeats a distance that works, so the refusal there comes
  // from the player's role.
  for (const Case& t : {Case{-100, false, true}, Case{40, false, true}, Case{-130, false, false},
                        Case{40, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "dx " << t.dx << (t.coop ? " co-op" : ""));
    // The hero's player, number 0, becomes the co-op partner and player 1 the main one.
    GameState::Program().coopPlayerIdx = t.coop ? 0 : -1;
    GameState::Program().mainPlayerIdx = t.coop ? 1 : 0;
    hero_->loc = Vector2(rest.loc.X + t.dx, kFloorY);
    hero_->traj = Vector2(50, 0);
    hero_->anim.SetAnimation("idle");
    const std::string before = hero_->anim.animName;
    hero_->update.pIvren = shrines.GetIvrenholdIn(hero_);
    ASSERT_EQ(hero_->update.pIvren, 0);
    EXPECT_FALSE(CharCols::CheckInteraction(hero_)) << "lighting a candle lets the use go on";
    EXPECT_EQ(hero_->anim.animName, t.lights ? std::string("candle") : before);
    if (t.lights) {
      // The hero is moved to 69 px from the altar on the side he came from: from -100 he steps
      // closer, to x = 1243, and from 40 he steps back, to x = 1381.
      EXPECT_FLOAT_EQ(hero_->loc.X, rest.loc.X + (t.dx < 0 ? -69.0f : 69.0f));
      EXPECT_EQ(hero_->face, t.dx < 0 ? Character::FACE_RIGHT : Character::FACE_LEFT) << "facing the altar";
      EXPECT_EQ(hero_->traj.X, 0);
    }
  }
  // These indices are global program state and the last case leaves them set for co-op, so they
  // are restored for whatever runs next.
  GameState::Program().coopPlayerIdx = -1;
  GameState::Program().mainPlayerIdx = 0;
}

}  // namespace
}  // namespace chartest
