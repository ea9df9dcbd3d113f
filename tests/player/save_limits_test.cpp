// Every counter and amount a save keeps, stored at the top of the range the
// save reader allows, loaded, raised by ordinary play (a kill, a pickup of an
// item and of gold, a Vesk pouch and a blood vial, a rest and a visit at a
// shrine, a level bought, a minute of play, then a death) and saved through
// the storage job: each record written on the way must load again, the value
// held at the reader's limit.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "base/GameConsole.h"
#include "content/LootCodes.h"
#include "dialog/DialogMenuMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"
#include "player/CharSaveList.h"
#include "player/Creeds.h"
#include "player/IvrenholdMgr.h"
#include "player/LevelMgr.h"
#include "shell/Program.h"
#include "tests/character/CharFixture.h"
#include "tests/support/sync_storage.h"

namespace chartest {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int64_t kMinute = int64_t{60} * 10'000'000;  // 100 ns ticks

int64_t fakeNow = 0;
int64_t FakeClock() { return fakeNow; }

class SaveLimitsTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    storage_ = std::make_unique<SyncSaveFolder>(&list_);
    fakeNow = 1000 * kMinute;
    Player::State().clockTicks = FakeClock;
    GameConsole::SetSink([](std::string_view) {});
    LevelMgr::Init();
    Creeds::Init();
    ParticleCatalog::Init();
    ParticleManager::Init();
    Paint(0, 40, 99, 41, Map::COL_FULL);  // a floor under y 1280
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "potion");
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "pouch", 0, Consumables::FLAGS_VESK_POUCH);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "blood_vial", 0, Consumables::FLAGS_BLOOD_VIAL);
    // The woods creed's loadout items, issued at its shrine.
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "heal_herb", 0, 39);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "mana_herb", 0, 40);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "buff_ivrepoison", 0, 84);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "throw_w_dagger", 0, 88);
    Kind("soldier").vesk = 100;
    PlaceShrine();
    P().Activate(0);
  }
  void TearDown() override {
    GameConsole::SetSink(nullptr);
    storage_.reset();
    CharTest::TearDown();
  }
  static Player& P() { return *PlayerMgr::State().player[0]; }
  // The world's one shrine, of the woods creed, around cell (20, 39).
  static void PlaceShrine() {
    Seg marker;
    marker.loc = Vector2(20 * 64 + 10, 39 * 32 + 5);
    marker.strFlag = "creed woods";
    MapMgr::Shrines().ivrenholds[0] = Ivrenhold::FromSegment(marker, 0, 0);
  }
  static Ivrenhold& Shrine() { return *MapMgr::Shrines().ivrenholds[0]; }

  // The player's save through the storage job into slot 2, scanned again:
  // the slot's entry, which the test fails on when it does not read.
  const CharSaveChar* SaveAndScan(Character& hero, const char* when) {
    P().dataIdx = 2;
    P().WriteCharSave(hero);
    SyncSaveFolder::RunJobs();
    list_.Init(P());
    SyncSaveFolder::RunJobs();
    const CharSaveChar* entry = list_.charSaveChar[2].get();
    EXPECT_TRUE(entry && entry->exists && !entry->unreadable) << "the save " << when << " does not load";
    return entry && entry->exists ? entry : nullptr;
  }
  static void ClearCharacters() {
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) CharMgr::State().character[i].exists = false;
  }
  // Loads the entry into player 0 and a new hero, standing in the shrine.
  Character& Load(const CharSaveChar& entry) {
    ClearCharacters();
    Character& hero = Hero(Shrine().loc);
    entry.Load(P(), hero.equipment);
    hero.SetPlayerIdx(0);
    hero.hp = hero.stats.GetMaxHP();
    return hero;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) PlayerMgr::Update();
  }

  // A minute of play, a kill, an item and a coin picked up, a Vesk pouch,
  // a rest at the shrine (a visit), and what `more` adds.
  void Play(Character& hero, const std::function<void(Player&)>& more) {
    Player& p = P();
    fakeNow += kMinute;
    Character& foe = Spawn("soldier", hero.loc + Vector2(200, 0));
    PlayerMgr::AddBeastKill(Kind("soldier"), foe);
    p.playerBeasts.AddDrop("soldier", 0);
    foe.exists = false;
    p.AddInvItem("potion", 1);
    Particle* coin =
        fx::Spawn(ParticleManager::FORE_ADD, ParticleCatalog::GOLD, hero.loc - Vector2(0, 20), Vector2(), 0, 0, 50, -1);
    ASSERT_NE(coin, nullptr);
    FrameClock::State().frameTime = kDt;
    for (int i = 0; i < 600 && coin->exists; ++i) ParticleManager::UpdateParticles();
    ASSERT_FALSE(coin->exists) << "the coin was never picked up";
    for (const char* id : {"pouch", "blood_vial"}) {
      InvLoot item;
      item.InitFromName(id);
      const int slot = p.playerInv.Add(item, false, 1);
      hero.equipment.usePickerConsumableInvIdx = slot;
      p.playerInv.FireUseItem(hero);
      ASSERT_TRUE(p.playerInv.inventory[static_cast<size_t>(slot)].Empty()) << id << " was not used";
    }
    ASSERT_EQ(MapMgr::Shrines().GetIvrenholdIn(&hero), 0) << "the hero stands outside the shrine";
    // The shrine's menu opens with a rest; closed again at once.
    p.lastIvrenholdIdx = -1;
    p.dialog.Activate(DialogMenuMgr::LEVEL_ICON_MAIN, -1);
    p.dialog.active = p.dialog.menuMgr.active = false;
    ASSERT_EQ(p.lastIvrenholdIdx, 0) << "the rest did not refresh the shrine";
    SyncSaveFolder::RunJobs();
    if (more) more(p);
    // The kill's Vesk arrives after a second.
    for (int i = 0; i < 120 && p.veskAdd[0].frame > 0; ++i) Frames(1);
    ASSERT_EQ(p.veskAdd[0].frame, 0) << "the kill's Vesk never arrived";
  }
  // The hero dies to a soldier the map placed, which takes the Vesk.
  void Die(Character& hero) {
    Player& p = P();
    Character& killer = Spawn("soldier", hero.loc + Vector2(100, 0));
    killer.origVec = killer.loc;
    killer.hp = 50;
    hero.lastHitBy = killer.ID;
    hero.hp = 0;
    hero.update.UpdateDeath();
    ASSERT_GT(p.createVeskStatueFrame, 0) << "the death did not start";
    hero.dyingFrame = p.createVeskStatueFrame - 0.01f;
    hero.update.UpdateDying(0.02f);
    ASSERT_EQ(p.createVeskStatueFrame, -1) << "the death did not settle";
  }

  OwnProgram program_;
  CharSaveList list_;
  std::unique_ptr<SyncSaveFolder> storage_;
};

TEST_F(SaveLimitsTest, EveryRangedFieldAtItsLimitSurvivesPlayAndLoadsAgain) {
  constexpr int T = Player::MAX_TALLY;
  constexpr int A = Player::MAX_AMOUNT;
  constexpr int64_t kUnchecked = -1;  // the record must load; the value is not compared
  using Action = std::function<void(Player&)>;
  using Get = std::function<int64_t(const Player&)>;
  auto beast = [](const Player& p) {
    auto it = p.playerBeasts.playerBeast.find("soldier");
    return it == p.playerBeasts.playerBeast.end() ? PlayerBeast{} : it->second;
  };
  auto count = [](const char* id, bool issued) {
    return [id, issued](const Player& p) -> int64_t {
      for (const InvLoot& l : p.playerInv.inventory)
        if (!l.Empty() && l.name == id && (l.ivrenholdConsumableCreed > 0) == issued) return l.count;
      return -2;
    };
  };
  struct Field {
    const char* name;
    Action atLimit;
    Get value;
    int64_t afterPlay, afterDeath;
    Action more = nullptr;  // play of this field's own
  } fields[] = {
      // Nothing at a limit: what play adds.
      {"kills from none", [](Player&) {}, [](const Player& p) { return p.kills; }, 1, 1},
      {"vesk from none", [](Player&) {}, [](const Player& p) { return p.vesk; }, 100 + 100, 0},
      {"gold from none", [](Player&) {}, [](const Player& p) { return p.gold; }, 50, 45},
      {"kills", [](Player& p) { p.kills = T; }, [](const Player& p) { return p.kills; }, T, T},
      {"deaths", [](Player& p) { p.deaths = T; }, [](const Player& p) { return p.deaths; }, T, T},
      {"corruption", [](Player& p) { p.corruption = T; }, [](const Player& p) { return p.corruption; }, T, T},
      {"rests", [](Player& p) { p.ivrenholdRestCount = T; }, [](const Player& p) { return p.ivrenholdRestCount; }, T,
       T},
      {"shrine visits", [](Player& p) { p.ivrenholdVisitCount[0] = T; },
       [](const Player& p) { return p.ivrenholdVisitCount[0]; }, T, T},
      {"bestiary kills", [](Player& p) { p.playerBeasts.playerBeast["soldier"].kills = T; },
       [&](const Player& p) { return beast(p).kills; }, T, T},
      {"bestiary drops", [](Player& p) { p.playerBeasts.playerBeast["soldier"].drops[0] = T; },
       [&](const Player& p) { return beast(p).drops[0]; }, T, T},
      {"bestiary deaths", [](Player& p) { p.playerBeasts.playerBeast["soldier"].killedBy = T; },
       [&](const Player& p) { return beast(p).killedBy; }, T, T},
      {"item count", [](Player& p) { p.AddInvItem("potion", T); }, count("potion", false), T, T},
      // A creed's unlock count is any int to the reader; what the shrine
      // issues from it is an item count.
      {"issued loadout",
       [](Player& p) {
         p.creedLevel[Creeds::CREED_WOODS] = 1;
         p.creedUnlocks[Creeds::CREED_WOODS][0] = INT_MAX;
       },
       count("heal_herb", true), T, kUnchecked},
      // The killer takes the Vesk held when the hero dies.
      {"vesk", [](Player& p) { p.vesk = A; }, [](const Player& p) { return p.vesk; }, A, 0},
      {"vesk taken by the killer", [](Player& p) { p.vesk = A; }, [](const Player& p) { return p.veskTiedUp; },
       kUnchecked, A},
      // A death costs a tenth of the gold.
      {"gold", [](Player& p) { p.gold = A; }, [](const Player& p) { return p.gold; }, A, kUnchecked},
      {"play time", [](Player& p) { p.elapsedTimeTicks = Player::MAX_PLAY_TICKS - 1; },
       [](const Player& p) { return p.elapsedTimeTicks; }, Player::MAX_PLAY_TICKS, Player::MAX_PLAY_TICKS},
      // A level bought at the last level a save holds, with Vesk to pay.
      {"level",
       [](Player& p) {
         p.stats.level = LevelMgr::MAX_LEVEL - 1;
         p.vesk = A;
       },
       [](const Player& p) { return p.stats.level; }, LevelMgr::MAX_LEVEL - 1, LevelMgr::MAX_LEVEL - 1,
       [](Player& p) {
         p.levelupCount = 1;
         p.levelupFrame = 2.05f;
         for (int i = 0; i < 120 && p.levelupCount > 0; ++i) Frames(1);
         EXPECT_EQ(p.levelupCount, 0) << "the level purchase did not run";
       }},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    NewWorld();
    PlaceShrine();
    Player& p = P();
    p.stats.level = 12;
    p.Activate(0);
    p.name = "Edda";
    Character& first = Hero(Shrine().loc);
    f.atLimit(p);
    p.sessionStartTicks = fakeNow;
    const CharSaveChar* atLimit = SaveAndScan(first, "at the limit");
    if (!atLimit) continue;
    Character& hero = Load(*atLimit);

    Play(hero, f.more);
    const CharSaveChar* played = SaveAndScan(hero, "after play");
    if (!played) continue;
    if (f.afterPlay != kUnchecked) {
      EXPECT_EQ(f.value(played->p), f.afterPlay) << "after play";
    }
    Character& again = Load(*played);

    Die(again);
    const CharSaveChar* died = SaveAndScan(again, "after a death");
    if (!died) continue;
    if (f.afterDeath != kUnchecked) {
      EXPECT_EQ(f.value(died->p), f.afterDeath) << "after a death";
    }
  }
}

}  // namespace
}  // namespace chartest
