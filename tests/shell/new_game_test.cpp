// New games started the way the title's menus start them: the demo world
// loaded by the game's own loader, player 0 with its creation choices and
// challenges, then NewGameManager::NewGame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "content/MonsterDef.h"
#include "dialog/TravelLevels.h"
#include "map/AreaCatalog.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "menu/ClassCatalog.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "player/CharSaveList.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerChallenges.h"
#include "player/PlayerMgr.h"
#include "services/StorageJobMgr.h"
#include "shell/Game1.h"
#include "shell/GameStateManager.h"
#include "shell/Loader.h"
#include "shell/NewGameManager.h"
#include "shell/Program.h"
#include "tests/support/DemoWorldFolder.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace fs = std::filesystem;

namespace {

using LC = LootCatalog;

// A copy of the demo world (the game saves into its folder) loaded once for
// the suite; each test starts its own new game in it.
class NewGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    program_.emplace();
    old_ = fs::current_path();
    world_ = std::make_unique<demoworld::Copy>("vi_newgame");
    fs::current_path(world_->Dir());
    headless_.emplace(HeadlessDeviceOptions{.device = false});
    StorageJobMgr::State().synchronous = true;
    game_ = std::make_unique<Game1>();
    game_->Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Loader::IsLoaded() && std::chrono::steady_clock::now() < deadline) game_->Tick();
  }
  static void TearDownTestSuite() {
    if (game_) game_->Stop();
    game_.reset();
    headless_.reset();
    fs::current_path(old_);
    world_.reset();
    program_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(Loader::IsLoaded()) << "the demo world never loaded";
    p_ = PlayerMgr::State().player[0];
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().coopPlayerIdx = -1;
    p_->Activate(0);
    p_->menuMgr.createCharacter.Init(p_);
  }

  // A new game of class `cls` with the given supplies and challenge
  // (category, option; -1 none); the player's character.
  Character& Start(int cls, int supplies = 0, int category = -1, int option = -1) {
    CreateCharacter& choice = p_->menuMgr.createCharacter;
    choice.startingClass = cls;
    choice.startingSupplies = supplies;
    if (category >= 0) p_->challenge.category[static_cast<size_t>(category)].activeChallenge = option;
    NewGameManager::NewGame(p_);
    Character* c = CharMgr::GetPlayerCharacter(p_);
    EXPECT_NE(c, nullptr);
    return *c;
  }
  // The catalogue name of what a slot holds; "" for an empty slot.
  static std::string Held(const EquippedLoot& slot) {
    if (slot.catalogIdx < 0) return "";
    const LootDef* def = slot.GetDef();
    return def ? def->name : "?";
  }
  // Runs every queued storage job (they run on this thread here).
  static void RunJobs() {
    for (int i = 0; i < 100 && !StorageJobMgr::State().storageJob.empty(); ++i) StorageJobMgr::Update(1.0f / 60);
  }
  // The title's list after a fresh scan of the save folder.
  static CharSaveList& Scan() {
    RunJobs();
    Loaded::State().charSaveList->Init(*PlayerMgr::State().player[0]);
    RunJobs();
    EXPECT_TRUE(Loaded::State().charSaveList->ScanDone());
    return *Loaded::State().charSaveList;
  }
  int Count(const EquippedLoot& slot) const {
    const InvLoot* item = p_->playerInv.GetLoot(slot.invIdx);
    return item ? item->count : 0;
  }

  Player* p_ = nullptr;
  // The suite's own program, while its game runs.
  static inline std::optional<OwnProgram> program_;
  static inline fs::path old_;
  static inline std::unique_ptr<demoworld::Copy> world_;
  static inline std::optional<HeadlessDeviceScope> headless_;
  static inline std::unique_ptr<Game1> game_;
};

TEST_F(NewGame, StartsTheKnightOnTheRampartInPlayWithItsSaveAndTheFirstStory) {
  // Something of an earlier game that the world reset must take away.
  const int leftover = CharMgr::AddCharacter("soldier", Vector2(9000, 4000), 0, -1, Character::TEAM_BAD_GUYS);
  ASSERT_GE(leftover, 0);
  p_->vesk = 500;
  p_->SetFlag("old_flag");
  p_->menuMgr.createCharacter.startingHair = 7;
  p_->menuMgr.createCharacter.startingEyes = 3;
  p_->menuMgr.createCharacter.SetName("Ada");
  Character& c = Start(ClassCatalog::CLASS_KNIGHT);

  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_PLAYING);
  EXPECT_EQ(GameState::State().newGameFrame, 1);
  EXPECT_EQ(GameState::State().wordsMode, GameState::WORDS_INTRO_1);
  EXPECT_EQ(GameState::State().wordsFrame, 24.0f);
  EXPECT_FALSE(CharMgr::State().character[leftover].exists && CharMgr::State().character[leftover].loc.X == 9000)
      << "the world reset left the earlier game's soldier";
  int heroes = 0;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& h = CharMgr::State().character[i];
    if (h.exists && h.GetDef() && h.GetDef()->name == "hero") ++heroes;
  }
  EXPECT_EQ(heroes, 1) << "the title hero is still in the pool beside the new one";

  EXPECT_EQ(c.loc.X, NewGameManager::NEW_GAME_X);
  EXPECT_EQ(c.loc.Y, CharCols::GetGround(Vector2(NewGameManager::NEW_GAME_X, NewGameManager::NEW_GAME_Y)));
  EXPECT_EQ(c.state, Character::STATE_GROUND);
  EXPECT_EQ(c.anim.animName, "prayout");
  EXPECT_EQ(c.hp, c.stats.GetMaxHP());
  EXPECT_EQ(c.stamina, 0);
  EXPECT_EQ(p_->respawnLoc.X, NewGameManager::NEW_GAME_RESPAWN_X);
  EXPECT_EQ(p_->respawnLoc.Y,
            CharCols::GetGround(Vector2(NewGameManager::NEW_GAME_RESPAWN_X, NewGameManager::NEW_GAME_RESPAWN_Y)));
  EXPECT_EQ(p_->ivrenholdRespawnLoc, p_->respawnLoc);
  EXPECT_EQ(p_->camMgr.scroll, c.loc);

  // A fresh record with the choices.
  EXPECT_EQ(p_->vesk, 0);
  EXPECT_FALSE(p_->GetFlag("old_flag"));
  EXPECT_EQ(p_->stats.level, 3);
  EXPECT_EQ(p_->stats.classUnlocks, ClassCatalog::State().startingClass[0].startingSkill);
  EXPECT_EQ(p_->name, "Ada");
  EXPECT_EQ(p_->hair, 7);
  EXPECT_EQ(c.equipment.hair, 7);
  EXPECT_EQ(c.equipment.eyeColor, 3);
  EXPECT_EQ(c.equipment.skinIdx, 5);

  EXPECT_EQ(Held(c.equipment.armor), "stag_armor");
  EXPECT_EQ(Held(c.equipment.loadout[0][0]), "sword");
  EXPECT_EQ(Held(c.equipment.loadout[0][1]), "shield_banner");
  EXPECT_EQ(c.equipment.loadout[0][1].category, LC::CATEGORY_SHIELD);
  EXPECT_TRUE(p_->playerInv.Holds(c.equipment.armor));
  // The torch the torch key lights.
  bool torch = false;
  for (const InvLoot& item : p_->playerInv.inventory)
    torch |= item.category == LC::CATEGORY_CONSUMABLE && item.name == "torch";
  EXPECT_TRUE(torch);
}

// The challenges change what the class hands out.
// A journey's title is the name of the area the shrine's index gives; the
// traveller arriving there reads the name of the area the shrine stands in.
// Every shrine a journey reaches must agree, the terrace's two (a few steps
// apart) among them.
TEST_F(NewGame, ShrinesTravelUnderTheNameTheirArrivalShows) {
  Start(ClassCatalog::CLASS_KNIGHT);
  const IvrenholdMgr& shrines = MapMgr::Shrines();
  int reached = 0;
  for (int idx = 0; idx < IvrenholdMgr::MAX_IVRENHOLDS; ++idx) {
    const auto& shrine = shrines.ivrenholds[static_cast<size_t>(idx)];
    if (!shrine || shrine->shrine) continue;
    ++reached;
    const int marker = TriggerMgr::GetAreaIdx(shrine->loc);
    ASSERT_TRUE(AreaCatalog::IsAreaMarker(marker)) << "shrine " << idx << " stands in no named area";
    const std::string arrival = AreaCatalog::areaStr(AreaCatalog::GetAreaIndexFromSpriteFlags(marker));
    EXPECT_FALSE(arrival.empty()) << "shrine " << idx;
    EXPECT_EQ(FastTravel::GetTitle(idx), arrival)
        << "shrine " << idx << " at (" << shrine->loc.X << ", " << shrine->loc.Y << ")";
  }
  // The yard's, the forest's, the terrace's two and the rampart's.
  EXPECT_EQ(reached, 5);
}

TEST_F(NewGame, ChallengesReplaceArmourOrWeapons) {
  using PC = PlayerChallenges;
  struct Case {
    const char* what;
    int category, option;
    const char* armor;     // what the armour slot holds
    const char* weapon;    // both loadouts' main hand
    const char* offHand0;  // loadout 1's off hand
  };
  const Case cases[] = {
      {"no challenge", -1, -1, "stag_armor", "sword", "shield_banner"},
      {"naked: no armour, the class's weapons", PC::CATEGORY_ARMOR, ChallengeCatArmor::NAKED, "", "sword",
       "shield_banner"},
      {"oar only", PC::CATEGORY_LOADOUT, ChallengeCatLoadout::OAR_ONLY, "stag_armor", "spear_oar", ""},
      {"iron pot only", PC::CATEGORY_LOADOUT, ChallengeCatLoadout::IRON_POT_ONLY, "stag_armor", "mace_pot", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    p_->challenge.Reset();
    const CharEquipment& eq = Start(ClassCatalog::CLASS_KNIGHT, 0, k.category, k.option).equipment;
    EXPECT_EQ(Held(eq.armor), k.armor);
    EXPECT_EQ(Held(eq.gloves).empty(), std::string(k.armor).empty());
    EXPECT_EQ(Held(eq.boots).empty(), std::string(k.armor).empty());
    for (const auto& loadout : eq.loadout) EXPECT_EQ(Held(loadout[0]), k.weapon);
    EXPECT_EQ(Held(eq.loadout[0][1]), k.offHand0);
    if (k.category == PC::CATEGORY_LOADOUT)
      for (const auto& loadout : eq.loadout) {
        EXPECT_EQ(loadout[1].catalogIdx, -1);
        EXPECT_EQ(loadout[2].catalogIdx, -1);
      }
    // The challenge is kept among the flags.
    if (k.category >= 0) {
      EXPECT_TRUE(p_->GetFlag(PC::CHALLENGE_STR + std::to_string(k.category) + "_" + std::to_string(k.option)));
    }
  }
  p_->challenge.Reset();
}

TEST_F(NewGame, HuntersCrossbowIsHeldAsAnOffHandWeapon) {
  const CharEquipment& eq = Start(ClassCatalog::CLASS_HUNTER).equipment;
  const EquippedLoot& off = eq.loadout[0][CharEquipment::LOADOUT_SHIELD];
  int crossbow = -1;
  Loaded::State().lootCatalog->FindLoot("crossbow", nullptr, &crossbow);
  ASSERT_GE(crossbow, 0);
  EXPECT_EQ(off.category, LC::CATEGORY_WEAPON);
  EXPECT_EQ(off.catalogIdx, crossbow + CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
  EXPECT_EQ(p_->playerInv.GetLoot(off.invIdx)->name, "crossbow");
  EXPECT_TRUE(eq.Crossbow());
  EXPECT_EQ(Held(eq.loadout[0][2]), "bolt");
  EXPECT_EQ(Count(eq.loadout[0][2]), 30);
  // A shield in the off hand stays a shield.
  EXPECT_EQ(eq.loadout[1][1].catalogIdx, -1);
}

// The supplies pack: after the class's last filled use slot; a ring moves
// on to the ring slots; anything else only joins the inventory.
TEST_F(NewGame, SuppliesFollowTheClassesOwn) {
  using SC = SuppliesCatalog;
  struct Case {
    const char* what;
    int cls, supplies;
    int consumableSlot;  // where the pack's item lies, -1 in no use slot
    int ringSlot;        // the ring slot it took, -1 none
    const char* item;
    int count;
  };
  const Case cases[] = {
      {"shards into the first use slot", ClassCatalog::CLASS_KNIGHT, SC::SUPPLY_HEALING_SHARDS, 0, -1, "health_shard",
       10},
      {"after the paladin's water", ClassCatalog::CLASS_PALADIN, SC::SUPPLY_HEALING_SHARDS, 1, -1, "health_shard", 10},
      {"a ring to the first ring slot", ClassCatalog::CLASS_KNIGHT, SC::SUPPLY_VESK_RING, -1, 0, "ring_vesk", 1},
      {"a ring after the mage's ring", ClassCatalog::CLASS_MAGE, SC::SUPPLY_VESK_RING, -1, 1, "ring_vesk", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const CharEquipment& eq = Start(k.cls, k.supplies).equipment;
    for (int i = 0; i < CharEquipment::CONSUMABLE_TOTAL; ++i) {
      const EquippedLoot& slot = eq.consumable[static_cast<size_t>(i)];
      if (i == k.consumableSlot) {
        EXPECT_EQ(Held(slot), k.item);
        EXPECT_EQ(Count(slot), k.count);
      } else {
        EXPECT_NE(Held(slot), k.item) << "use slot " << i;
      }
    }
    for (int i = 0; i < CharEquipment::RING_TOTAL; ++i) {
      const EquippedLoot& slot = eq.ring[static_cast<size_t>(i)];
      if (i == k.ringSlot) {
        EXPECT_EQ(Held(slot), k.item);
        EXPECT_TRUE(p_->playerInv.Holds(slot));
      } else {
        EXPECT_NE(Held(slot), k.item) << "ring slot " << i;
      }
    }
  }
  // An idol is no use item and no ring: it only joins the pack.
  const CharEquipment& eq = Start(ClassCatalog::CLASS_KNIGHT, SC::SUPPLY_AMBER_IDOL).equipment;
  for (const EquippedLoot& slot : eq.consumable) EXPECT_NE(Held(slot), "amber_flame");
  EXPECT_TRUE(p_->playerInv.HasInvItem("amber_flame"));
}

// A load puts the character at its saved respawn point, wherever it stood
// when it was saved, with the record it was saved with.
TEST_F(NewGame, LoadingRisesAtTheSavedRespawnPointWithTheSavedRecord) {
  p_->dataIdx = 0;
  Character& c = Start(ClassCatalog::CLASS_THIEF, SuppliesCatalog::SUPPLY_HEALING_SHARDS);
  const Vector2 respawn(700, CharCols::GetGround(Vector2(700, 14000)));
  p_->respawnLoc = respawn;
  p_->vesk = 321;
  p_->SetFlag("met_the_ferryman");
  p_->playerBeasts.AddKill("soldier");
  c.loc = Vector2(5000, 4000);  // saved somewhere else
  p_->WriteCharSave(c);
  const CharSaveList& list = Scan();
  ASSERT_TRUE(list.charSaveChar[0]->exists);

  // Whatever happened since is forgotten.
  p_->vesk = 1;
  p_->playerInv.Reset();
  ASSERT_TRUE(NewGameManager::LoadGame(p_, 0));
  Character* loaded = CharMgr::GetPlayerCharacter(p_);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->loc, respawn);
  EXPECT_EQ(loaded->state, Character::STATE_GROUND);
  EXPECT_EQ(loaded->anim.animName, "prayout");
  EXPECT_EQ(loaded->hp, loaded->stats.GetMaxHP());
  EXPECT_EQ(loaded->stamina, loaded->stats.GetMaxSP());
  EXPECT_EQ(p_->camMgr.scroll, respawn);
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_PLAYING);
  EXPECT_EQ(p_->vesk, 321);
  EXPECT_EQ(p_->stats.level, 2);
  EXPECT_TRUE(p_->GetFlag("met_the_ferryman"));
  EXPECT_EQ(p_->playerBeasts.playerBeast["soldier"].kills, 1);
  EXPECT_EQ(Held(loaded->equipment.loadout[0][0]), "dagger");
  EXPECT_EQ(Count(loaded->equipment.consumable[2]), 10) << "the shards after the thief's two throwables";
}

// The challenges chosen at creation reach the first save and come back
// with the load.
TEST_F(NewGame, LoadingKeepsTheChallengesChosenAtCreation) {
  p_->dataIdx = 2;
  p_->challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge = ChallengeCatArmor::NAKED;
  Start(ClassCatalog::CLASS_PAUPER, 0, PlayerChallenges::CATEGORY_LOADOUT, ChallengeCatLoadout::OAR_ONLY);
  const CharSaveList& list = Scan();
  ASSERT_TRUE(list.charSaveChar[2]->exists);
  EXPECT_TRUE(list.charSaveChar[2]->challengeMode);
  p_->challenge.Reset();
  ASSERT_TRUE(NewGameManager::LoadGame(p_, 2));
  EXPECT_EQ(p_->challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge, ChallengeCatArmor::NAKED);
  EXPECT_EQ(p_->challenge.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge, ChallengeCatLoadout::OAR_ONLY);
  const CharEquipment& eq = CharMgr::GetPlayerCharacter(p_)->equipment;
  EXPECT_EQ(Held(eq.loadout[1][0]), "spear_oar");
  EXPECT_EQ(Held(eq.armor), "");
  p_->challenge.Reset();
}

TEST_F(NewGame, LoadRefusesSlotsWithoutASaveAndChangesNothing) {
  Character& c = Start(ClassCatalog::CLASS_KNIGHT);
  const Vector2 at = c.loc;
  fs::create_directories(StorageJobMgr::SAVE_DIR);
  for (int slot : {7, 8}) fs::remove(StorageJobMgr::SlotPath(slot));
  std::ofstream(StorageJobMgr::SlotPath(8), std::ios::binary) << "not a save";
  const CharSaveList& list = Scan();
  EXPECT_TRUE(list.charSaveChar[8]->unreadable);
  for (int slot : {7, 8, 10, -1}) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(NewGameManager::LoadGame(p_, slot));
    ASSERT_EQ(CharMgr::GetPlayerCharacter(p_), &c);
    EXPECT_TRUE(c.exists);
    EXPECT_EQ(c.loc, at);
  }
  fs::remove(StorageJobMgr::SlotPath(8));
}

// A saved character joins beside the main player's; it is given the bell
// that sends it home, once.
TEST_F(NewGame, CoopPartnerJoinsBesideTheHostWithItsBell) {
  p_->dataIdx = 1;
  Character& host = Start(ClassCatalog::CLASS_KNIGHT);
  Scan();
  const CharSaveChar& entry = *Loaded::State().charSaveList->charSaveChar[1];
  ASSERT_TRUE(entry.exists);
  ASSERT_FALSE(entry.p.playerInv.HasInvItem("coop_bell"));

  Player& partner = *PlayerMgr::State().player[1];
  ASSERT_TRUE(NewGameManager::AddCoopCharacter(&partner, entry));
  Character* c = CharMgr::GetPlayerCharacter(&partner);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, &host);
  EXPECT_EQ(c->loc, host.loc);
  EXPECT_EQ(c->anim.animName, "prayout");
  EXPECT_EQ(partner.camMgr.scroll, p_->camMgr.scroll);
  EXPECT_TRUE(partner.playerInv.HasInvItem("coop_bell"));
  ASSERT_EQ(partner.pickup.size(), 1u);
  EXPECT_EQ(partner.pickupFrame, Player::PICKUP_MAX_FRAME);
  const InvLoot* bell = partner.playerInv.GetLoot(partner.pickup[0].invIdx);
  ASSERT_NE(bell, nullptr);
  EXPECT_EQ(bell->name, "coop_bell");

  // A partner that carries one already is given none.
  partner.pickup.clear();
  partner.WriteCharSave(*c);
  Scan();
  ASSERT_TRUE(NewGameManager::AddCoopCharacter(&partner, *Loaded::State().charSaveList->charSaveChar[1]));
  EXPECT_TRUE(partner.pickup.empty());
  int bells = 0;
  for (const InvLoot& item : partner.playerInv.inventory) bells += item.name == "coop_bell" ? item.count : 0;
  EXPECT_EQ(bells, 1);
  partner.Deactivate();
}

// Ending play returns to the title with the save list read again, so the
// load screen offers the save just written.
TEST_F(NewGame, QuittingToTheTitleReadsTheSaveListAgain) {
  constexpr int kSlot = 4;
  fs::remove(StorageJobMgr::SlotPath(kSlot));
  ASSERT_FALSE(Scan().charSaveChar[kSlot]->exists);
  p_->dataIdx = kSlot;
  p_->menuMgr.createCharacter.SetName("Quitter");
  Start(ClassCatalog::CLASS_CLERIC);  // queues the character's first save
  GameState::State().quitGameFrame = 0.01f;
  FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60;
  GameStateManager::Update();
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_MENU_INTRO);
  EXPECT_FALSE(Loaded::State().charSaveList->ScanDone()) << "no scan queued behind the save";
  RunJobs();
  ASSERT_TRUE(Loaded::State().charSaveList->ScanDone());
  const CharSaveChar& entry = *Loaded::State().charSaveList->charSaveChar[kSlot];
  EXPECT_TRUE(entry.exists);
  EXPECT_EQ(entry.p.name, "Quitter");
}

}  // namespace
