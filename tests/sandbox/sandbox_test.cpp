// The sandbox played as a person plays it: the demo world loaded by the
// game's own loader, the loader's hero taken over by the sandbox, the map's
// soldiers placed as the map places them, and keys and mouse buttons
// scripted into the platform's input (not into the character's virtual
// keys). Plus every way a character is put into the world, each followed by
// a second of input that must move it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharBuffs.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "content/SkillTree.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/ShopLevels.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapEntityMgr.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "map/ReserveEntities.h"
#include "map/SmashMgr.h"
#include "map/VeskStatueMgr.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/StoryWords.h"
#include "online/BottleMessageMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "platform/input/InputScript.h"
#include "player/Creeds.h"
#include "player/EndGameMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/PlayerPrompts.h"
#include "services/ConfigMgr.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "shell/Content.h"
#include "shell/Game1.h"
#include "shell/Loader.h"
#include "shell/Program.h"
#include "tests/support/DemoWorldData.h"
#include "tests/support/DemoWorldFolder.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "tools/sandbox/Sandbox.h"
#include "world/World.h"

namespace fs = std::filesystem;

namespace {

// A copy of the demo world for the suite (the game writes its configuration
// and saves into its folder), removed after the last test.
class DemoFolder : public ::testing::Environment {
 public:
  static const fs::path& Root() { return copy_->Dir(); }
  void SetUp() override { copy_ = std::make_unique<demoworld::Copy>("vi_sandbox_demo"); }
  void TearDown() override { copy_.reset(); }

 private:
  static inline std::unique_ptr<demoworld::Copy> copy_;
};
const auto* const kDemoFolder = ::testing::AddGlobalTestEnvironment(new DemoFolder);

bool Alive(const Character& c) { return c.exists && c.hp > 0 && c.dyingFrame <= 0; }

// ---------------------------------------------------------------- the fight

// The sandbox's own example fight (tools/sandbox/fight.input), which the
// README offers to anyone who wants to watch one.
const char* const kFightScript = VI_SANDBOX_DIR "/fight.input";

class SandboxFight : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(DemoFolder::Root());
    headless_.emplace(HeadlessDeviceOptions{.device = false});
  }
  void TearDown() override {
    fs::current_path(old_);
    headless_.reset();
  }

  // Each test's game loads into a content and a program of its own (the
  // sandbox's start switches unset).
  OwnContent content_;
  OwnProgram program_;
  fs::path old_;
  std::optional<HeadlessDeviceScope> headless_;
};

TEST_F(SandboxFight, HeroWalksJumpsAndKillsTheSoldierThatComesForIt) {
  InputReplay* replay = InputReplay::Install(headless_->GetBackend(), InputScript::Load(kFightScript));
  Sandbox game;
  game.replay = replay;
  game.Start();
  // The loader thread reads the demo world while the boot screens run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (GameState::Program().gameState != GameState::GAME_STATE_PLAYING && std::chrono::steady_clock::now() < deadline)
    game.Tick();
  ASSERT_EQ(GameState::Program().gameState, GameState::GAME_STATE_PLAYING) << "the world never loaded";

  Character* hero = CharMgr::GetPlayerCharacter(PlayerMgr::State().player[0]);
  ASSERT_NE(hero, nullptr);
  const float startX = hero->loc.X;
  Character* foe = nullptr;

  struct Step {
    const char* what;
    std::function<bool()> reached;
    int64_t frame = -1;
  };
  std::vector<Step> steps = {
      {"the hero runs right", [&] { return hero->state == Character::STATE_GROUND && hero->loc.X > startX + 150; }},
      {"the hero jumps", [&] { return hero->state == Character::STATE_AIR && hero->traj.Y < -300; }},
      {"the hero swings", [&] { return hero->IsAttacking(); }},
      {"a soldier notices the hero",
       [&] {
         for (int i = 0; i < CharMgr::MAX_CHARS && !foe; ++i) {
           Character& c = CharMgr::State().character[i];
           if (c.exists && c.playerIdx < 0 && c.aggrod && c.GetDef()->name == "soldier") foe = &c;
         }
         return foe != nullptr;
       }},
      {"it runs at the hero", [&] { return foe->traj.X * (hero->loc.X - foe->loc.X) > 0 && std::fabs(foe->traj.X) > 100; }},
      {"it swings at the hero", [&] { return foe->IsAttacking() && std::fabs(foe->loc.X - hero->loc.X) < 200; }},
      {"the hero kills it", [&] { return !Alive(*foe); }},
  };
  // One step after the other, each within the 20 s of play the script
  // covers; a stall leaves the rest unreached.
  size_t next = 0;
  while (game.PlayFrames() < 60 * 20 && next < steps.size()) {
    game.Tick();
    while (next < steps.size() && steps[next].reached()) steps[next++].frame = game.PlayFrames();
  }
  for (const Step& s : steps)
    EXPECT_GE(s.frame, 0) << s.what << ": never happened (after " << game.PlayFrames() << " frames the hero stands at "
                          << hero->loc.X << ", " << hero->loc.Y << " in \"" << hero->anim.animName << "\")";
  EXPECT_TRUE(Alive(*hero)) << "the hero died";
  game.Stop();
}

// ----------------------------------------------------- the yard's crate

// The sandbox started on a headless backend with the input script `script`,
// run until play begins (`loading`, when given, runs before each frame until
// then).
class SandboxWalk : public SandboxFight {
 protected:
  void Begin(const InputScript& script, const std::function<void()>& loading = {}) {
    game_.replay = InputReplay::Install(headless_->GetBackend(), script);
    game_.Start();
    started_ = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (GameState::Program().gameState != GameState::GAME_STATE_PLAYING &&
           std::chrono::steady_clock::now() < deadline) {
      if (loading) loading();
      game_.Tick();
    }
    ASSERT_EQ(GameState::Program().gameState, GameState::GAME_STATE_PLAYING) << "the world never loaded";
    hero_ = CharMgr::GetPlayerCharacter(PlayerMgr::State().player[0]);
    ASSERT_NE(hero_, nullptr);
  }
  void TearDown() override {
    if (started_) game_.Stop();
    SandboxFight::TearDown();
  }
  int Area() const { return CharCols::GetLayer(Vector2(hero_->loc.X, hero_->loc.Y - 16)); }
  // The yard's shrine, between the map's west end and the pond (null when
  // the map has none there).
  static Ivrenhold* YardShrine() {
    for (auto& s : MapMgr::Shrines().ivrenholds)
      if (s && s->loc.X < 20 * 64 && std::fabs(s->loc.Y - kYardFloor) < 64) return &*s;
    return nullptr;
  }
  // The character hired in `slot` of shrine s, null while there is none.
  static Character* HireAt(const Ivrenhold& s, int slot) {
    const int idx = s.ivrenholdChar[static_cast<size_t>(slot)].charIdx;
    return idx >= 0 && idx < CharMgr::MAX_CHARS && CharMgr::State().character[idx].exists
               ? &CharMgr::State().character[idx]
               : nullptr;
  }
  // Puts one of item `id` into the hero's pack and its selected use slot;
  // the pack's slot, -1 when the item is unknown or the pack full.
  int InHand(const std::string& id) {
    InvLoot item;
    item.InitFromName(id);
    if (item.Empty()) return -1;
    const int at = PlayerMgr::State().player[0]->playerInv.Add(item, false, 1);
    if (at < 0) return -1;
    CharEquipment& eq = hero_->equipment;
    eq.selectedUseRow = 0;
    eq.consumable[static_cast<size_t>(eq.selConsumable)].SetFromInventory(at, hero_);
    return at;
  }
  static constexpr float kYardFloor = 463 * 32;

  Sandbox game_;
  bool started_ = false;
  Character* hero_ = nullptr;
};

// Play starts on a hero who is there: the sheets of its outfit, face and
// items, and of the torch it can light, streamed in while the boot screen
// stayed (each sheet of the demo world loads).
TEST_F(SandboxWalk, PlayStartsOnceTheHerosLookHasStreamedIn) {
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "idle")));
  ASSERT_LE(game_.PlayFrames(), 1);
  const CharEquipment& e = hero_->equipment;
  const LootCatalog& loot = *Loaded::State().lootCatalog;
  std::vector<int> sheets = {hero_->draw.GetBodySheet(), HairCatalog::State().eyebrowTexIdx};
  for (const EquippedLoot* slot : {&e.armor, &e.gloves, &e.boots})
    sheets.push_back(loot.GetLootDef(LootCatalog::CATEGORY_ARMOR, slot->catalogIdx)->texIdx);
  for (const EquippedLoot& slot : e.loadout[0])
    if (slot.catalogIdx >= 0) sheets.push_back(loot.GetLootDef(slot.category, slot.catalogIdx)->texIdx);
  for (const LootDef& d : loot.category[LootCatalog::CATEGORY_WEAPON].loot)
    if (d.type == LootDef::WEAP_TYPE_TORCH) sheets.push_back(d.texIdx);
  ASSERT_GE(sheets.size(), 7u);
  for (const int idx : sheets) {
    ASSERT_GE(idx, 0);
    const XTexture& sheet = *Textures::State().tex[static_cast<size_t>(idx)];
    EXPECT_TRUE(sheet.GetTexture() != nullptr && !sheet.IsLoading()) << sheet.name << " was not in when play began";
  }
  EXPECT_TRUE(hero_->draw.RequestSheets());
}

// A script plays the same however many pictures a busy machine draws between
// its updates: what a picture draws (the torch's flicker, the wisps) comes
// from a stream of its own, and the numbers play draws stay where they were.
TEST_F(SandboxWalk, DrawingAPictureLeavesTheScriptsRandomSequenceAlone) {
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "idle")));
  for (int i = 0; i < 30; ++i) game_.Tick();
  Rand::Seed(7);
  const double undrawn = Rand::NextDouble();
  Rand::Seed(7);
  for (int i = 0; i < 3; ++i) game_.DrawAgain();
  EXPECT_EQ(Rand::NextDouble(), undrawn) << "the pictures drew from the numbers play draws";
}

// A script plays the same however long the loading before it took: the
// music's mood timer, whose run-out draws a mood piece from play's random
// numbers, starts with play as those numbers do.
TEST_F(SandboxWalk, AScriptsMusicMoodTimerStartsWithPlayHoweverLongLoadingTook) {
  // As if loading had taken half a minute.
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "idle"), [] { Music::State().ambientFrame = 30; }));
  ASSERT_LE(game_.PlayFrames(), 1);
  EXPECT_LT(Music::State().ambientFrame, 0.05f) << "the mood timer kept the loading's time";
}

// Once play has begun, every frame the game runs counts, whatever it shows:
// a run that reaches the credits (or the title after them) still ends after
// --frames, and its script goes on.
TEST_F(SandboxWalk, FramesCountOnThroughTheCreditsAndTheTitleAfterThem) {
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "idle")));
  GameState::Program().gameState = GameState::GAME_STATE_CREDITS;
  const int64_t atCredits = game_.PlayFrames();
  game_.playFrameLimit = atCredits + 30;
  for (int i = 0; i < 200 && !game_.ExitRequested(); ++i) game_.Tick();
  EXPECT_TRUE(game_.ExitRequested()) << "the run did not end in the credits; " << game_.PlayFrames() - atCredits
                                     << " frames counted there";
  EXPECT_EQ(game_.PlayFrames(), atCredits + 30);
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_CREDITS);
}

TEST_F(SandboxWalk, TheHeroWalksToTheYardsCrateAndBreaksItWithItsSound) {
  // A few steps right, then a swing every half second.
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse(
      "0 key D down\n30 key D up\n45 mouse left down\n49 mouse left up\n75 mouse left down\n79 mouse left up\n"
      "105 mouse left down\n109 mouse left up\n135 mouse left down\n139 mouse left up\n",
      "crate")));
  // The crate stands right of the hero, within the first steps (props come
  // out of the reserve on the first world update).
  game_.Tick();
  int crate = -1;
  for (const Smashable& s : SmashMgr::State().smashable)
    if (s.exists && s.loc.X > hero_->loc.X && s.loc.X < hero_->loc.X + 400 && std::fabs(s.loc.Y - hero_->loc.Y) < 16 &&
        SmashMgr::Content().catalog.smash[static_cast<size_t>(s.defIdx)].name == "crate")
      crate = s.ID;
  ASSERT_GE(crate, 0) << "no crate a few steps right of the hero at " << hero_->loc.X << ", " << hero_->loc.Y;
  const Smashable& prop = SmashMgr::State().smashable[static_cast<size_t>(crate)];
  // Its breaking cue has not played before: the cue remembers its last pick.
  const std::string cue = Smashable::GetSound(SmashMgr::Content().catalog.smash[static_cast<size_t>(prop.defIdx)]).cue;
  ASSERT_NE(Sound::Program().sound, nullptr);
  const BankCue* breaking = nullptr;
  for (const BankCue& c : Sound::Program().sound->bankCue)
    if (c.name == cue) breaking = &c;
  ASSERT_NE(breaking, nullptr) << "no cue \"" << cue << "\"";
  ASSERT_EQ(breaking->selSnd, -1);

  bool swung = false;
  while (game_.PlayFrames() < 200 && prop.exists) {
    game_.Tick();
    swung = swung || hero_->IsAttacking();
  }
  EXPECT_TRUE(swung) << "the hero never swung";
  EXPECT_FALSE(prop.exists) << "the crate still stands at " << prop.loc.X << "; the hero at " << hero_->loc.X;
  EXPECT_GE(breaking->selSnd, 0) << "the crate's \"" << cue << "\" was not played";
}

// ------------------------------------------------------ the yard's shrine

// The yard's shrine lies between the map's west end and the pond: its
// priest, merchant and smith come in from the pond's west bank and stand on
// the yard's floor beside their furniture, out of the poison seep and clear
// of the yard's other characters.
TEST_F(SandboxWalk, TheYardShrinesHiresWalkInAndStandBesideTheirFurniture) {
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "idle")));
  constexpr float kFloor = kYardFloor;
  const Ivrenhold* yard = YardShrine();
  ASSERT_NE(yard, nullptr) << "no shrine in the yard";
  std::vector<int> slots;
  for (int i = 0; i < Ivrenhold::TOTAL_MERCHANTS; ++i)
    if (yard->merchant[static_cast<size_t>(i)] != Ivrenhold::MERCHANT_OFF) slots.push_back(i);
  ASSERT_EQ(slots.size(), 3u) << "a priest, a merchant and a smith";
  const auto hireOf = [&](int slot) -> const Character* { return HireAt(*yard, slot); };
  // At its place: on the ground, within the stride it stops at, standing;
  // the priest sits down there.
  const auto sitter = [&](int slot) { return yard->merchant[static_cast<size_t>(slot)] == Ivrenhold::MERCHANT_PRIEST; };
  const auto placed = [&](int slot) {
    const Character* c = hireOf(slot);
    return c && c->state == Character::STATE_GROUND && std::fabs(c->traj.X) < 1 &&
           std::fabs(c->loc.X - yard->GetPilgrimLoc(slot).X) <= 60 && (c->anim.animName == "sit") == sitter(slot);
  };
  // The last arrives at most 3 + 3 + 10 s after the start and walks the
  // yard's width.
  while (game_.PlayFrames() < 60 * 60 && !std::all_of(slots.begin(), slots.end(), placed)) game_.Tick();
  for (int slot : slots) {
    const Character* c = hireOf(slot);
    ASSERT_NE(c, nullptr) << "slot " << slot << " never came";
    const float place = yard->GetPilgrimLoc(slot).X;
    EXPECT_TRUE(placed(slot)) << c->GetDef()->name << " of slot " << slot << " stands at " << c->loc.X << ", "
                              << c->loc.Y << " (\"" << c->anim.animName << "\"), its place at " << place;
    EXPECT_NEAR(c->loc.Y, kFloor, 2) << c->GetDef()->name << " is not on the yard's floor";
    EXPECT_NE(CharCols::GetCol(c->loc - Vector2(0, 16)), Map::COL_POISON) << c->GetDef()->name << " in the seep";
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& o = CharMgr::State().character[i];
      if (!o.exists || &o == c || o.playerIdx >= 0 || o.ivrenholdIdx == yard->ID) continue;
      EXPECT_GT(std::fabs(o.loc.X - c->loc.X) + std::fabs(o.loc.Y - c->loc.Y), 64)
          << c->GetDef()->name << " at " << c->loc.X << " stands on the " << o.GetDef()->name << " at " << o.loc.X;
    }
  }
}

// The yard's merchant sells dark resin. Used at the altar of the yard's
// shrine (the three's) by a hero of no creed, it desecrates the shrine: the
// hero's standing with the three falls below zero and the resin is gone.
TEST_F(SandboxWalk, DarkResinUsedAtTheYardsAltarDesecratesItsShrine) {
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "resin")));
  auto* keys = dynamic_cast<HeadlessInput*>(game_.replay->Devices());
  ASSERT_NE(keys, nullptr);
  constexpr float kFloor = kYardFloor;
  Ivrenhold* yard = YardShrine();
  ASSERT_NE(yard, nullptr) << "no shrine in the yard";
  ASSERT_EQ(yard->creed, Creeds::CREED_THREE);
  Player& p = *PlayerMgr::State().player[0];
  ASSERT_LE(p.creedLevel[Creeds::CREED_THREE], 0) << "the hero starts in no creed";
  // The merchant's wares hold it.
  bool sold = false;
  for (const NPCDialog& d : Loaded::State().dialog->dialogList)
    if (d.name == "merchant")
      for (const DialogNode& n : d.nodeList)
        for (const std::string& line : n.storeScript) sold = sold || line == "buff_dark";
  EXPECT_TRUE(sold) << "the yard's merchant does not sell dark resin";
  // At the altar, facing it, the resin in the selected use slot.
  hero_->loc = Vector2(yard->loc.X - 40, kFloor);
  hero_->face = Character::FACE_RIGHT;
  const int at = InHand("buff_dark");
  ASSERT_GE(at, 0) << "no dark resin in the catalogue";
  // F uses the selected item.
  for (int f = 0; f < 120 && yard->desecrationFrame <= 0; ++f) {
    keys->keyboard.Set(Keys::F, f >= 10 && f < 14);
    game_.Tick();
  }
  ASSERT_GT(yard->desecrationFrame, 0) << "no desecration; the hero at " << hero_->loc.X << ", " << hero_->loc.Y
                                       << " (\"" << hero_->anim.animName << "\"), the altar at " << yard->loc.X << ", "
                                       << yard->loc.Y << "; the claim query gives "
                                       << p.prompts.GetIvrenholdClaim(hero_->update.pIvren) << "; resin left "
                                       << p.playerInv.inventory[static_cast<size_t>(at)].count << "; frames "
                                       << game_.PlayFrames();
  EXPECT_EQ(yard->desecrationWave, 1);
  EXPECT_EQ(p.creedStanding[Creeds::CREED_THREE], -1);
  EXPECT_TRUE(p.playerInv.inventory[static_cast<size_t>(at)].Empty()) << "the resin was not used up";
}

// Dark resin bought and used the way the README tells it, by keys alone:
// the hero given a greatsword to sell; C at the yard's merchant, the sword
// sold for her price, "Show me your wares.", the resin chosen with the
// arrows (its description says where it desecrates) and bought with Space;
// the equipment page (Escape) on an empty use slot, Enter lists what fits,
// the resin chosen and put in with Enter; Escape; at the altar E steps the
// use ring to the resin, the panel names the altar, and F desecrates.
// Bought resin lands in the pack only (a purchase picks no use slot).
TEST_F(SandboxWalk, DarkResinBoughtAndUsedAsTheReadmeSaysDesecratesTheYardsShrine) {
  Sandbox::Switches().gifts = {"greatsword"};  // as --give greatsword does
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "buy resin")));
  Sandbox::Switches().gifts.clear();
  auto* keys = dynamic_cast<HeadlessInput*>(game_.replay->Devices());
  ASSERT_NE(keys, nullptr);
  Ivrenhold* yard = YardShrine();
  ASSERT_NE(yard, nullptr) << "no shrine in the yard";
  Player& p = *PlayerMgr::State().player[0];
  DialogMenuMgr& menus = p.dialog.menuMgr;
  // A tap, then the menus' fade to the next level (which takes no keys).
  const auto tap = [&](Keys key) {
    for (int i = 0; i < 20; ++i) {
      keys->keyboard.Set(key, i < 4);
      game_.Tick();
    }
    for (int i = 0; i < 60 && menus.active && menus.transMode != DialogMenuMgr::TRANS_NONE; ++i) game_.Tick();
  };
  // Taps `key` until `done` holds, at most `most` times.
  const auto tapUntil = [&](Keys key, int most, const std::function<bool()>& done) {
    for (int i = 0; i < most && !done(); ++i) tap(key);
    return done();
  };
  // Taps `key` and waits up to 2 s for `done`.
  const auto tapAndWait = [&](Keys key, const std::function<bool()>& done) {
    tap(key);
    for (int f = 0; f < 120 && !done(); ++f) game_.Tick();
    return done();
  };
  // Walks toward x (D or A held while more than 30 px from it) until the
  // hero stands still where `there` holds, for at most 20 s of play.
  const auto walkUntil = [&](float x, const std::function<bool()>& there) {
    for (int f = 0; f < 60 * 20 && !(there() && std::fabs(hero_->traj.X) < 1); ++f) {
      keys->keyboard.Set(Keys::D, x > hero_->loc.X + 30);
      keys->keyboard.Set(Keys::A, x < hero_->loc.X - 30);
      game_.Tick();
    }
    keys->keyboard.Set(Keys::D, false);
    keys->keyboard.Set(Keys::A, false);
    return there();
  };
  const auto held = [&](std::string_view id) {
    for (const InvLoot& l : p.playerInv.inventory)
      if (!l.Empty() && l.name == id && l.count > 0) return l.count;
    return 0;
  };
  const auto selected = [&] {
    const EquippedLoot& e = hero_->equipment.consumable[static_cast<size_t>(hero_->equipment.selConsumable)];
    const InvLoot* l = e.invIdx >= 0 && e.invIdx < static_cast<int>(p.playerInv.inventory.size())
                           ? &p.playerInv.inventory[static_cast<size_t>(e.invIdx)]
                           : nullptr;
    return l && !l->Empty() ? l->name : std::string();
  };

  // The merchant has come to her stall.
  int merchantSlot = -1;
  for (int i = 0; i < Ivrenhold::TOTAL_MERCHANTS; ++i)
    if (yard->merchant[static_cast<size_t>(i)] == Ivrenhold::MERCHANT_MERCHANT) merchantSlot = i;
  ASSERT_GE(merchantSlot, 0) << "the yard's shrine hires no merchant";
  const auto merchant = [&]() -> const Character* { return HireAt(*yard, merchantSlot); };
  const float stall = yard->GetPilgrimLoc(merchantSlot).X;
  while (game_.PlayFrames() < 60 * 60 &&
         !(merchant() && std::fabs(merchant()->loc.X - stall) < 60 && std::fabs(merchant()->traj.X) < 1))
    game_.Tick();
  ASSERT_NE(merchant(), nullptr) << "the merchant never came";

  // C at the merchant opens her talk; Space turns the greeting; Down and
  // Space choose "I have things to sell.", Tab the weapons, the arrows the
  // greatsword, Space and Space (Yes) sell it for 60 gold.
  ASSERT_TRUE(
      walkUntil(merchant()->loc.X, [&] { return p.prompts.GetIvrenholdBuy(hero_->update.pIvren) == merchantSlot; }))
      << "the hero at " << hero_->loc.X << " never stood at the merchant's at " << merchant()->loc.X;
  auto& store = menus.LevelAs<Storefront>(DialogMenuMgr::LEVEL_STORE);
  const auto inStore = [&](int mode) {
    return menus.active && menus.curLev == DialogMenuMgr::LEVEL_STORE && store.storeMode == mode;
  };
  const auto onWare = [&](std::string_view id) {
    return [&, id] {
      return store.selItem >= 0 && store.selItem < static_cast<int>(store.lootDef.size()) &&
             store.lootDef[static_cast<size_t>(store.selItem)]->name == id;
    };
  };
  const auto asked = [&] {
    return menus.active && menus.curLev == DialogMenuMgr::LEVEL_NPC_QUESTION &&
           menus.transMode == DialogMenuMgr::TRANS_NONE;
  };
  // A page of talk takes a key once it has shown for a moment.
  const auto pageWaits = [&] { return p.dialog.active && !p.dialog.dialogStr.empty() && p.dialog.dialogFrame >= 0.5f; };
  ASSERT_TRUE(tapAndWait(Keys::C, pageWaits)) << "C opened no talk";
  ASSERT_TRUE(tapAndWait(Keys::Space, asked)) << "no answers after the greeting (menu level " << menus.curLev << ")";
  ASSERT_TRUE(tapUntil(Keys::Down, 1, [&] { return menus.Level(DialogMenuMgr::LEVEL_NPC_QUESTION).selected == 1; }))
      << "Down did not reach the second answer";
  ASSERT_TRUE(tapUntil(Keys::Space, 1, [&] { return inStore(Storefront::STORE_MODE_SELL); }))
      << "nothing to sell showed (menu level " << menus.curLev << ")";
  const auto listed = [&](std::string_view id) {
    return [&, id] {
      return std::any_of(store.lootDef.begin(), store.lootDef.end(), [&](const LootDef* d) { return d->name == id; });
    };
  };
  ASSERT_TRUE(tapUntil(Keys::Tab, 1, listed("greatsword"))) << "Tab never showed the weapons";
  ASSERT_TRUE(tapUntil(Keys::Right, 12, onWare("greatsword"))) << "the greatsword is not for sale";
  ASSERT_TRUE(tapUntil(Keys::Space, 2, [&] { return held("greatsword") == 0; })) << "the greatsword was not sold";
  EXPECT_EQ(p.gold, 60);
  // Escape leaves; Space turns "Anything else?" and chooses "Show me your
  // wares."; the arrows to the resin, Space, Space for one, Space for Yes.
  ASSERT_TRUE(tapAndWait(Keys::Escape, pageWaits)) << "Escape did not leave the list for \"Anything else?\"";
  ASSERT_TRUE(tapAndWait(Keys::Space, asked))
      << "no answers after \"Anything else?\" (menu level " << menus.curLev << ", "
      << (menus.active ? "open" : "closed") << ", talk " << (p.dialog.active ? "open" : "closed") << ")";
  ASSERT_TRUE(tapAndWait(Keys::Space, [&] { return inStore(Storefront::STORE_MODE_BUY); }))
      << "the wares never showed (menu level " << menus.curLev << ")";
  ASSERT_TRUE(tapUntil(Keys::Right, 12, onWare("buff_dark"))) << "no dark resin among the merchant's first wares";
  // Its description says where it desecrates.
  const std::string desc = store.lootDef[static_cast<size_t>(store.selItem)]->desc[0];
  EXPECT_NE(desc.find("altar"), std::string::npos) << desc;
  EXPECT_NE(desc.find("desecrates"), std::string::npos) << desc;
  auto& sure = menus.LevelAs<BuyYouSure>(DialogMenuMgr::LEVEL_BUY_YOU_SURE);
  ASSERT_TRUE(tapAndWait(Keys::Space, [&] { return menus.curLev == DialogMenuMgr::LEVEL_BUY_YOU_SURE; }));
  ASSERT_TRUE(tapAndWait(Keys::Space, [&] { return sure.countBuyConfirm && sure.countBuyConfirmFrame >= 1; }))
      << "Space did not take the count";
  ASSERT_TRUE(tapAndWait(Keys::Space, [&] { return held("buff_dark") > 0; })) << "the resin was not bought";
  EXPECT_EQ(held("buff_dark"), 1);
  EXPECT_EQ(p.gold, 0);
  EXPECT_NE(selected(), "buff_dark") << "a purchase put the resin in hand";
  // Escape leaves the wares; Space turns "Anything else?", Down twice and
  // Space choose "Farewell.", and Space turns the last page.
  ASSERT_TRUE(tapAndWait(Keys::Escape, pageWaits));
  ASSERT_TRUE(tapAndWait(Keys::Space, asked));
  tap(Keys::Down);
  ASSERT_TRUE(tapUntil(Keys::Down, 1, [&] { return menus.Level(DialogMenuMgr::LEVEL_NPC_QUESTION).selected == 2; }));
  ASSERT_TRUE(tapAndWait(Keys::Space, pageWaits));
  ASSERT_TRUE(tapAndWait(Keys::Space, [&] { return !p.dialog.active; })) << "the talk never ended";

  // The equipment page: the cursor to the first empty use slot, Enter lists
  // what fits there, the arrows to the resin, Enter puts it in, Escape
  // closes the page.
  ASSERT_TRUE(tapUntil(Keys::Escape, 1, [&] { return p.playerInv.active; })) << "Escape opened no equipment page";
  int emptyUse = -1;
  for (int i = CharEquipment::CONSUMABLE_TOTAL - 1; i >= 0; --i)
    if (hero_->equipment.consumable[static_cast<size_t>(i)].catalogIdx < 0) emptyUse = i;
  ASSERT_GE(emptyUse, 0) << "every use slot is full";
  const int slotItem = 10 + emptyUse;  // the page's use slots are its items 10..15
  // The use slots are the page's third row: Down or Up to it, then Left or
  // Right along it.
  const Vector2 goal = PlayerInv::GetItemGridPoint(slotItem);
  for (int i = 0; i < 12 && p.playerInv.selItem != slotItem; ++i) {
    const Vector2 at = PlayerInv::GetItemGridPoint(p.playerInv.selItem);
    tap(at.Y < goal.Y ? Keys::Down : at.Y > goal.Y ? Keys::Up : at.X < goal.X ? Keys::Right : Keys::Left);
  }
  ASSERT_EQ(p.playerInv.selItem, slotItem) << "the cursor never reached use slot " << emptyUse;
  ASSERT_TRUE(tapUntil(Keys::Enter, 1, [&] { return p.playerInv.invPicker.active; })) << "Enter listed nothing";
  const auto pickedResin = [&] {
    const InvLoot* l = p.playerInv.invPicker.GetSelectedLoot();
    return l && l->name == "buff_dark";
  };
  ASSERT_TRUE(tapUntil(Keys::Right, 12, pickedResin)) << "no resin in the list";
  ASSERT_TRUE(tapUntil(Keys::Enter, 1, [&] { return !p.playerInv.invPicker.active; }));
  ASSERT_TRUE(tapUntil(Keys::Escape, 1, [&] { return !p.playerInv.active; })) << "the page never closed";

  // At the altar, facing it, its glyph shows; E steps the use ring to the
  // resin, and the panel offers the desecration, naming the altar.
  ASSERT_TRUE(walkUntil(yard->loc.X, [&] { return p.prompts.GetIvrenholdBuy(hero_->update.pIvren) == 8; }))
      << "the hero at " << hero_->loc.X << " never reached the altar at " << yard->loc.X;
  const auto shows = [&](int kind, int msg) {
    const Prompt& pr = p.prompts.prompt[static_cast<size_t>(kind)];
    return pr.active && pr.msgIdx == msg;
  };
  EXPECT_TRUE(shows(PlayerPrompts::PROMPT_IVRENHOLD_BUY, PlayerPrompts::MSG_BUY_ALTAR)) << "no glyph at the altar";
  ASSERT_TRUE(tapUntil(Keys::E, CharEquipment::CONSUMABLE_TOTAL, [&] { return selected() == "buff_dark"; }))
      << "E never reached the resin (in hand: " << selected() << ")";
  EXPECT_TRUE(shows(PlayerPrompts::PROMPT_IVRENHOLD_CLAIM, PlayerPrompts::MSG_IVRENHOLD_DESECRATE))
      << "no desecration offered at the altar with the resin in hand";
  EXPECT_NE(LocStrings::GetLocString(LocStrings::STR_DESECRATE_IVRENHOLD).find("altar"), std::string::npos)
      << "the desecration's panel does not name the altar";
  ASSERT_TRUE(tapAndWait(Keys::F, [&] { return yard->desecrationFrame > 0; }))
      << "F did not desecrate; the hero at " << hero_->loc.X << " (\"" << hero_->anim.animName << "\"), the altar at "
      << yard->loc.X << ", in hand " << selected();
  EXPECT_EQ(p.creedStanding[Creeds::CREED_THREE], -1);
  EXPECT_EQ(held("buff_dark"), 0) << "the resin was not used up";
}

// A desecration of the yard's shrine once its priest, merchant and smith
// have come: every one of them turns on the hero and strikes it, and when
// the hero has cut them down (the test's blow: their health to zero once
// they have struck) two waves of guardians come for it, strike and fall,
// and the shrine is expunged: its creed gone, the hero's tally up by one and
// an expunged heart in its pack. The hero cannot die meanwhile.
TEST_F(SandboxWalk, ADesecrationWithTheHiresPresentFightsThroughTheGuardiansToTheExpunge) {
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "desecrate")));
  DebugMgr::State().godMode = true;  // the test's own program: gone with it
  auto* keys = dynamic_cast<HeadlessInput*>(game_.replay->Devices());
  ASSERT_NE(keys, nullptr);
  Ivrenhold* yard = YardShrine();
  ASSERT_NE(yard, nullptr) << "no shrine in the yard";
  Player& p = *PlayerMgr::State().player[0];
  const auto hire = [&](int slot) { return HireAt(*yard, slot); };
  std::vector<int> slots;
  for (int i = 0; i < Ivrenhold::TOTAL_MERCHANTS; ++i)
    if (yard->merchant[static_cast<size_t>(i)] != Ivrenhold::MERCHANT_OFF) slots.push_back(i);
  ASSERT_EQ(slots.size(), 3u) << "a priest, a merchant and a smith";
  const auto home = [&](int slot) {
    const Character* c = hire(slot);
    return c && c->state == Character::STATE_GROUND && std::fabs(c->loc.X - yard->GetPilgrimLoc(slot).X) <= 60;
  };
  while (game_.PlayFrames() < 60 * 60 && !std::all_of(slots.begin(), slots.end(), home)) game_.Tick();
  ASSERT_TRUE(std::all_of(slots.begin(), slots.end(), home)) << "the hires never came to their places";

  // The resin in the selected use slot, the hero at the altar facing it;
  // F desecrates.
  hero_->loc = Vector2(yard->loc.X - 40, kYardFloor);
  hero_->face = Character::FACE_RIGHT;
  ASSERT_GE(InHand("buff_dark"), 0);
  for (int f = 0; f < 120 && yard->desecrationFrame <= 0; ++f) {
    keys->keyboard.Set(Keys::F, f >= 10 && f < 14);
    game_.Tick();
  }
  keys->keyboard.Set(Keys::F, false);
  ASSERT_GT(yard->desecrationFrame, 0) << "no desecration";

  // Each character of the shrine falls once it has struck the hero.
  std::vector<std::string> struck;  // kinds of those that struck
  const auto fight = [&] {
    const int by = hero_->lastHitBy;
    if (by < 0 || by >= CharMgr::MAX_CHARS) return;
    Character& c = CharMgr::State().character[by];
    if (c.exists && c.playerIdx < 0 && c.ivrenholdIdx == yard->ID && Alive(c)) {
      struck.push_back(c.GetDef()->name);
      c.hp = 0;
    }
    hero_->lastHitBy = -1;
  };
  // The hero goes to meet the nearest of them (a shrine's people see no
  // farther than 500 px).
  const auto walk = [&] {
    const Character* near = nullptr;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& c = CharMgr::State().character[i];
      if (c.exists && c.playerIdx < 0 && c.ivrenholdIdx == yard->ID && Alive(c) &&
          (!near || std::fabs(c.loc.X - hero_->loc.X) < std::fabs(near->loc.X - hero_->loc.X)))
        near = &c;
    }
    const float dx = near ? near->loc.X - hero_->loc.X : 0;
    keys->keyboard.Set(Keys::D, dx > 150);
    keys->keyboard.Set(Keys::A, dx < -150);
  };
  const auto swungBy = [&](std::string_view kind) {
    return std::any_of(struck.begin(), struck.end(), [&](const std::string& s) { return s.starts_with(kind); });
  };
  const auto remaining = [&] {
    std::string r;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& c = CharMgr::State().character[i];
      if (c.exists && c.playerIdx < 0 && c.ivrenholdIdx == yard->ID)
        r += " " + c.GetDef()->name + " at " + std::to_string(static_cast<int>(c.loc.X)) + " (\"" + c.anim.animName +
             "\", job " + std::to_string(c.charAI.job) + ", attack " + std::to_string(c.charAI.attackType) +
             ", target " + std::to_string(c.charAI.targetIdx) + ")";
    }
    return r.empty() ? std::string(" none") : r;
  };
  struct Step {
    const char* what;
    std::function<bool()> reached;
    int64_t frame = -1;
  };
  std::vector<Step> steps = {
      {"the priest strikes the hero", [&] { return swungBy("priest"); }},
      {"the merchant strikes the hero", [&] { return swungBy("merchant"); }},
      {"the smith strikes the hero", [&] { return swungBy("smith"); }},
      {"the first guardians come", [&] { return yard->desecrationWave == 2; }},
      {"a guardian strikes the hero", [&] { return swungBy("guard"); }},
      {"the second guardians come", [&] { return yard->desecrationWave == 3; }},
      {"the horseman strikes the hero", [&] { return swungBy("horseman"); }},
      {"the shrine is expunged", [&] { return yard->creed == 0 && yard->desecrationFrame <= 0; }},
  };
  // The hires need a few seconds to reach the hero; each wave takes its
  // dying characters' 5 s and a second's check; the horseman rides in.
  size_t next = 0;
  const int64_t start = game_.PlayFrames();
  while (game_.PlayFrames() < start + 60 * 240 && next < steps.size()) {
    walk();
    game_.Tick();
    fight();
    while (next < steps.size() && steps[next].reached()) steps[next++].frame = game_.PlayFrames();
  }
  for (const Step& s : steps)
    EXPECT_GE(s.frame, 0) << s.what << ": never happened (" << (game_.PlayFrames() - start)
                          << " frames into the desecration, wave " << yard->desecrationWave << "; the hero at "
                          << hero_->loc.X << "; the shrine's characters:" << remaining() << ")";
  EXPECT_EQ(p.expungedCount, 1);
  EXPECT_TRUE(p.playerInv.HasInvItem("expunged_heart")) << "no expunged heart";
  EXPECT_TRUE(Alive(*hero_));
}

// The rampart's shrine stands between its merlons: whoever is hired there
// takes up a place in a merlon's bay at once. Under each of the four hires
// the stone is dry (from one side of its body to the other); no trap lies
// in the shrine's grounds, and no chest or person within a talk's reach of
// a place, whose prompt would otherwise give way to the hire's. The hires
// stay, unharmed, and are not replaced.
TEST_F(SandboxWalk, TheRampartShrinesHiresStandOnDryStoneClearOfItsChestsAndTraps) {
  constexpr float kFloor = 155 * 32;
  Sandbox::Switches().startAt = Vector2(39 * 64 + 32, kFloor - 100);
  Sandbox::Switches().startAtSet = true;
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "idle")));
  Sandbox::Switches().startAtSet = false;
  Ivrenhold* rampart = nullptr;
  for (auto& s : MapMgr::Shrines().ivrenholds)
    if (s && std::fabs(s->loc.Y - kFloor) < 64 && s->loc.X < 52 * 64) rampart = &*s;
  ASSERT_NE(rampart, nullptr) << "no shrine on the rampart";
  ASSERT_GT(rampart->creed, 0);
  // The four hires that bring furniture, the alchemist among them.
  const int types[] = {Ivrenhold::MERCHANT_ALCHEMIST, Ivrenhold::MERCHANT_MERCHANT, Ivrenhold::MERCHANT_BLACKSMITH,
                       Ivrenhold::MERCHANT_PRIEST};
  for (int i = 0; i < Ivrenhold::TOTAL_MERCHANTS; ++i) {
    rampart->merchant[static_cast<size_t>(i)] = types[i];
    rampart->ivrenholdChar[static_cast<size_t>(i)].spawnTime = 0;
  }
  const auto slotChar = [&](int slot) { return rampart->ivrenholdChar[static_cast<size_t>(slot)].charIdx; };
  while (game_.PlayFrames() < 60 && slotChar(3) < 0) game_.Tick();
  int hired[Ivrenhold::TOTAL_MERCHANTS];
  for (int i = 0; i < Ivrenhold::TOTAL_MERCHANTS; ++i) {
    hired[i] = slotChar(i);
    ASSERT_GE(hired[i], 0) << "slot " << i << " never came";
  }
  const int end = game_.PlayFrames() + 15 * 60;
  while (game_.PlayFrames() < end) game_.Tick();
  for (int slot = 0; slot < Ivrenhold::TOTAL_MERCHANTS; ++slot) {
    const float place = rampart->GetPilgrimLoc(slot).X;
    SCOPED_TRACE("slot " + std::to_string(slot) + ", its place at x " + std::to_string(place));
    for (float dx : {-CharMovement::HALF_WIDTH, 0.0f, CharMovement::HALF_WIDTH})
      EXPECT_NE(CharCols::GetCol(Vector2(place + dx, kFloor - 16)), Map::COL_POISON) << "poison at " << place + dx;
    EXPECT_EQ(slotChar(slot), hired[slot]) << "the hire was replaced";
    const Character& c = CharMgr::State().character[hired[slot]];
    ASSERT_TRUE(Alive(c));
    EXPECT_EQ(c.hp, c.stats.GetMaxHP());
    EXPECT_EQ(c.buffs.charbuffs[CharBuffs::CHAR_DEBUFF_POISON].totalVal, 0);
    EXPECT_NEAR(c.loc.X, place, 50);
    EXPECT_NEAR(c.loc.Y, kFloor, 2);
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& o = CharMgr::State().character[i];
      const MonsterDef* k = o.exists ? o.GetDef() : nullptr;
      if (!k || o.playerIdx >= 0 || o.ivrenholdIdx == rampart->ID) continue;
      const bool onFloor = std::fabs(o.loc.Y - kFloor) < 64;
      if (k->type == MonsterDef::TYPE_TRAP || k->type == MonsterDef::TYPE_TRIPWIRE) {
        EXPECT_FALSE(onFloor && o.loc.X > rampart->left * 64 && o.loc.X < (rampart->right + 1) * 64)
            << "the " << k->name << " at " << o.loc.X << " in the shrine's grounds";
      } else if (o.team != Character::TEAM_BAD_GUYS) {
        EXPECT_FALSE(onFloor && std::fabs(o.loc.X - place) < PlayerPrompts::REACH)
            << "the " << k->name << " at " << o.loc.X;
      }
    }
  }
}

TEST_F(SandboxWalk, WalkingEastFromTheYardTradesTheCoastLoopForTheKeepsDungeonLoop) {
  // The example fight's walk: out of the yard, over the pond, into the keep.
  // A loop that was asked for and started waits out its length.
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Load(kFightScript)));
  const Sound::Spre& waves = Sound::State().spres[Sound::SPRE_WAVES];
  const Sound::Spre& dungeon = Sound::State().spres[Sound::SPRE_DUNGEON];
  ASSERT_EQ(Area(), 0) << "the hero starts outdoors";
  bool yardWaves = false, yardDungeon = false;
  while (game_.PlayFrames() < 60 * 5 && Area() == 0) {
    yardWaves = yardWaves || waves.wait > 0;
    yardDungeon = yardDungeon || dungeon.wait > 0;
    game_.Tick();
  }
  ASSERT_NE(Area(), 0) << "the hero never left the yard; it stands at " << hero_->loc.X << ", " << hero_->loc.Y;
  EXPECT_TRUE(yardWaves) << "the coast's loop in the yard";
  EXPECT_FALSE(yardDungeon);
  const auto inside = MapMgr::GetAmbientLoops(Area());
  ASSERT_NE(std::find(inside.begin(), inside.end(), Sound::SPRE_DUNGEON), inside.end())
      << "area " << Area() << " at " << hero_->loc.X;
  // Four seconds inside: the dungeon loop runs and the coast's has ended.
  const int64_t entered = game_.PlayFrames();
  bool keepDungeon = false;
  while (game_.PlayFrames() < entered + 60 * 4) {
    game_.Tick();
    keepDungeon = keepDungeon || dungeon.wait > 0;
  }
  EXPECT_TRUE(keepDungeon);
  EXPECT_LE(waves.wait, 0.0f) << "the coast's loop was asked for again";
}

// ------------------------------------------------------------- lights

// Fire of variant `variant` and smoke that the map spawned (no owner)
// rising from the flame at world point `flame`.
bool Burns(Vector2 flame, int variant) {
  auto near = [&](int pool, int type, int withVariant) {
    for (const Particle& q : ParticleManager::State().particleList[static_cast<size_t>(pool)].particle)
      if (q.exists && q.type == type && q.owner == -1 && (withVariant < 0 || q.aux == withVariant) &&
          std::fabs(q.loc.X - flame.X - 20) < 60 && q.loc.Y > flame.Y - 200 && q.loc.Y < flame.Y + 10)
        return true;
    return false;
  };
  return near(ParticleManager::BACK_ADD, ParticleCatalog::FIRE, variant) &&
         near(ParticleManager::BACK_REFRACT, ParticleCatalog::REFRACT_SMOKE, -1);
}

TEST_F(SandboxWalk, TheShrinesTorchesAndTheHallsWallTorchAndFireplaceBurn) {
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "idle")));
  constexpr float kFloor = 463 * 32;
  // Outdoors, from the start: the torches either side of the shrine.
  while (game_.PlayFrames() < 60) game_.Tick();
  EXPECT_TRUE(Burns(Vector2(4 * 64 + 32, kFloor - 50), 1)) << "west shrine torch";
  EXPECT_TRUE(Burns(Vector2(12 * 64 + 32, kFloor - 50), 1)) << "east shrine torch";
  // Indoors (the emitters then look at the indoor play layer): a wall
  // torch of the hall, and the fireplace by the keep's door.
  for (const auto& [at, flame, variant] : {std::tuple(Vector2(55 * 64, kFloor - 2), Vector2(52 * 64 + 32, kFloor - 200), 1),
                                         std::tuple(Vector2(37 * 64, kFloor - 2), Vector2(33 * 64 + 64, kFloor - 16), 2)}) {
    hero_->loc = at;
    hero_->traj = Vector2(0, 0);
    const int64_t start = game_.PlayFrames();
    while (game_.PlayFrames() < start + 300 &&
           !(PlayerMgr::State().player[0]->camMgr.indoors > 0.5f && Burns(flame, variant)))
      game_.Tick();
    EXPECT_TRUE(Burns(flame, variant)) << "the fire at " << flame.X << ", " << flame.Y << " with the camera "
                                       << PlayerMgr::State().player[0]->camMgr.indoors << " indoors";
  }
}

// ------------------------------------------------------------- loot

// How many of item `id` player p holds.
int Holds(const Player& p, const std::string& id) {
  int n = 0;
  for (const InvLoot& l : p.playerInv.inventory)
    if (!l.Empty() && l.name == id) n += l.count;
  return n;
}

TEST_F(SandboxWalk, TheYardChestsItemsFallAsAPickupThatTheHeroCollectsWithTheUseKey) {
  // On the pond's east shore, a step east of the cache chest and facing it
  // (the shore's other chest stands behind), then the use key now and then.
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse(
      "150 key C down\n154 key C up\n200 key C down\n204 key C up\n250 key C down\n254 key C up\n", "chest")));
  hero_->loc = Vector2(27 * 64, hero_->loc.Y);
  hero_->face = Character::FACE_LEFT;
  game_.Tick();
  Character* chest = nullptr;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = CharMgr::State().character[i];
    if (c.exists && c.GetDef()->name == "chest" && c.loc.X < hero_->loc.X) chest = &c;
  }
  ASSERT_NE(chest, nullptr) << "no chest west of the hero at " << hero_->loc.X;
  Player& p = *PlayerMgr::State().player[0];
  const int shards = Holds(p, "health_shard"), arrows = Holds(p, "arrow");
  // Spawned in view, the chest waits shut; it opens as the use key's
  // prompt opens it.
  EXPECT_EQ(chest->anim.animName, "chest");
  chest->anim.SetAnimation("open");
  while (game_.PlayFrames() < 120 && PickupMgr::Count() == 0) game_.Tick();
  ASSERT_EQ(PickupMgr::Count(), 1) << "the chest's items never fell";
  const Pickup* loot = nullptr;
  for (const Pickup& k : PickupMgr::State().pickup)
    if (k.exists) loot = &k;
  EXPECT_EQ(loot->loot.size(), 3u);
  EXPECT_LT(loot->loc.Y, chest->loc.Y) << "it falls from above the chest";
  while (game_.PlayFrames() < 300 && PickupMgr::Count() > 0) game_.Tick();
  EXPECT_EQ(PickupMgr::Count(), 0) << "never collected; the hero at " << hero_->loc.X << ", the pickup at "
                                   << loot->loc.X << ", " << loot->loc.Y;
  EXPECT_EQ(Holds(p, "dagger"), 1);
  EXPECT_EQ(Holds(p, "health_shard"), shards + 3);
  EXPECT_EQ(Holds(p, "arrow"), arrows + 12);
  EXPECT_TRUE(p.GetFlag("yard_cache_pkp"));
  EXPECT_FALSE(p.pickup.empty()) << "the items-received list shows them";
}

// The sandbox's loot script: the example fight with the drop switch on (a
// failed drop roll counts as a success). Where the soldier falls depends on
// the fight, so once it has dropped its loot the hero is walked to it by the
// movement keys and presses the use key there.
const char* const kLootScript = VI_SANDBOX_DIR "/loot.input";

TEST_F(SandboxWalk, TheHeroKillsTheSoldierAndPicksUpWhatItDrops) {
  DebugMgr::State().autoDrops = true;  // the test's own program: gone with it
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Load(kLootScript)));
  Character* foe = nullptr;
  while (game_.PlayFrames() < 60 * 20 && !foe) {
    game_.Tick();
    for (int i = 0; i < CharMgr::MAX_CHARS && !foe; ++i) {
      Character& c = CharMgr::State().character[i];
      if (c.exists && c.playerIdx < 0 && c.aggrod && c.GetDef()->name == "soldier") foe = &c;
    }
  }
  ASSERT_NE(foe, nullptr) << "no soldier came for the hero";
  Player& p = *PlayerMgr::State().player[0];
  const int potions = Holds(p, "potion_red");
  while (game_.PlayFrames() < 60 * 20 && PickupMgr::Count() == 0) game_.Tick();
  ASSERT_EQ(PickupMgr::Count(), 1) << "the soldier dropped nothing (frame " << game_.PlayFrames() << ")";
  const int64_t dropped = game_.PlayFrames();
  Vector2 at;
  for (const Pickup& k : PickupMgr::State().pickup)
    if (k.exists) at = k.loc;
  // The script's own keys end at the loot script's last frame; ours go
  // through the devices behind the replay.
  auto* keys = dynamic_cast<HeadlessInput*>(game_.replay->Devices());
  ASSERT_NE(keys, nullptr);
  const int64_t until = dropped + 60 * 10;
  while (game_.PlayFrames() < until && PickupMgr::Count() > 0) {
    const float dx = at.X - hero_->loc.X;
    const bool near = std::abs(dx) < 24;
    keys->keyboard.Set(Keys::D, !near && dx > 0);
    keys->keyboard.Set(Keys::A, !near && dx < 0);
    // A tap of the use key every 20 frames once there.
    keys->keyboard.Set(Keys::C, near && game_.PlayFrames() % 20 < 4);
    game_.Tick();
  }
  keys->keyboard = KeyboardState();
  EXPECT_EQ(PickupMgr::Count(), 0) << "dropped at frame " << dropped << " at " << at.X << ", " << at.Y
                                   << "; the hero stands at " << hero_->loc.X << ", " << hero_->loc.Y;
  EXPECT_EQ(Holds(p, "potion_red"), potions + 1);
  EXPECT_EQ(Holds(p, "vesk1"), 1);
}

// The game itself (not the sandbox), headless: once the loader is done the
// title scene holds the map's characters around the title hero, placed
// through the map manager, and the rest of the map waits in the reserve.
TEST_F(SandboxFight, TheGamesLoaderPopulatesTheTitleSceneFromTheMap) {
  Game1 game;
  game.Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Loader::IsLoaded() && std::chrono::steady_clock::now() < deadline) game.Tick();
  ASSERT_TRUE(Loader::IsLoaded()) << "the world never loaded";
  const Character* hero = CharMgr::GetPlayerCharacter(PlayerMgr::State().player[0]);
  ASSERT_NE(hero, nullptr);
  int live = 0;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& c = CharMgr::State().character[i];
    if (!c.exists || c.mapIdx < 0 || c.playerIdx >= 0) continue;
    ++live;
    EXPECT_LT(std::fabs(c.loc.X - hero->loc.X), 2 * ReserveEntities::CHUNK_W) << c.GetDef()->name;
  }
  EXPECT_GT(live, 0) << "no map character in the title scene";
  EXPECT_GT(MapMgr::State().reserveEntities.ParkedCount(), 0) << "the far lands are parked";
  game.Stop();
}

// ------------------------------------------------------------ placements

// Every way a character is put into the world, on the ground and (where
// that way can do it) in the air, followed by one second of D held on the
// keyboard: whatever was placed must run right at once (and land first when
// placed in the air). The loader and the sandbox always stand their hero on
// the ground. Characters the map places for the AI are handed to player 0
// for the second of input.
class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.Load(DemoFolder::Root().string() + "/");
    headless_.emplace(HeadlessDeviceOptions{.device = false});
    GameState::Program().activeFocus = true;
    ConfigMgr::State().mouseControl = ConfigMgr::MOUSE_CONTROL_OFF;
  }
  void TearDown() override {
    headless_.reset();
    world_.Unload();
  }

 public:
  // The entity-layer record of `kind` standing on the hall floor.
  int HallRecord(const char* kind) const {
    const auto& records = world_.map.layer[Layer::LAYER_ENTITIES].seg;
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].texture == kind && std::fabs(records[i].loc.Y - kHallFloor) < 2) return static_cast<int>(i);
    return -1;
  }

  static constexpr float kHallFloor = 463 * 32;
  // Each test's own program and world, fresh (no bottles from the tests
  // before).
  OwnProgram program_;
  OwnWorld ownWorld_;
  DemoWorldData world_;
  std::optional<HeadlessDeviceScope> headless_;
};

TEST_F(Placement, EveryPlacedCharacterRunsOnTheFirstSecondOfInput) {
  struct Case {
    const char* how;
    float lift;  // px above the floor
    std::function<Character*(Placement&, float lift)> place;
  };
  const auto mapRecord = [](Placement& t, float lift) -> Character* {
    const int i = t.HallRecord("soldier");
    if (i < 0) return nullptr;
    t.world_.map.layer[Layer::LAYER_ENTITIES].seg[static_cast<size_t>(i)].loc.Y -= lift;
    const int c = MapMgr::CreateMapCharacter(i);
    return c < 0 ? nullptr : &CharMgr::State().character[c];
  };
  // Both spots lie under the hall's balcony (y 14656): 100 px up is still
  // below it, so whatever is placed there comes down on the hall floor.
  const auto poolSpawn = [](Placement&, float lift) -> Character* {
    const int c = CharMgr::AddCharacter("hero", Vector2(3300, kHallFloor - lift), Character::FACE_LEFT, 0,
                                        Character::TEAM_GOOD_GUYS);
    return c < 0 ? nullptr : &CharMgr::State().character[c];
  };
  const Case cases[] = {
      {"the loader's title hero", 0,
       [](Placement&, float) { return &CharMgr::State().character[Game1::PlaceTitleHero()]; }},
      {"the sandbox's hero", 0,
       [](Placement&, float) {
         Character* hero = &CharMgr::State().character[Game1::PlaceTitleHero()];
         Sandbox::EnterPlay();
         return hero;
       }},
      {"a map record on the floor", 0, mapRecord},
      {"a map record above the floor", 100, mapRecord},
      {"a spawn on the floor", 0, poolSpawn},
      {"a spawn in the air", 100, poolSpawn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TearDown();
    SetUp();
    Character* ch = c.place(*this, c.lift);
    ASSERT_NE(ch, nullptr);
    if (ch->playerIdx < 0) ch->SetPlayerIdx(0);
    InputReplay* replay =
        InputReplay::Install(headless_->GetBackend(), InputScript::Parse("0 key D down\n", "hold right"));
    const Vector2 start = ch->loc;
    for (int f = 0; f < 60; ++f) {
      replay->Play(f);
      CharMgr::Update(DemoWorldData::kDt, DemoWorldData::kDt);
    }
    EXPECT_GT(ch->loc.X, start.X + 100) << "stood at " << start.X << " in \"" << ch->anim.animName << "\"";
    EXPECT_EQ(ch->state, Character::STATE_GROUND);
    EXPECT_NEAR(ch->loc.Y, kHallFloor, 2) << "placed at " << start.Y;
  }
}

// ------------------------------------------------------------ the poison

// tools/sandbox/poison.input walks the sandbox's hero left from the start
// into the seep at the yard's west end and leaves it standing there: the
// poison gauge fills, and once the build-up passes the hero's defence its
// health runs down second by second.
const char* const kPoisonScript = VI_SANDBOX_DIR "/poison.input";

TEST_F(Placement, APoisonedHeroLosesHealthOverTimeWithTheGaugeSet) {
  Character* hero = &CharMgr::State().character[Game1::PlaceTitleHero()];
  Sandbox::EnterPlay();
  const CharBuff& poison = hero->buffs.charbuffs[CharBuffs::CHAR_DEBUFF_POISON];
  const float hp0 = hero->hp;
  const float defence = hero->stats.GetPoisonBuildupDefense();
  InputReplay* replay = InputReplay::Install(headless_->GetBackend(), InputScript::Load(kPoisonScript));
  int f = 0;
  auto frames = [&](int n) {
    for (int end = f + n; f < end; ++f) {
      replay->Play(f);
      MapMgr::UpdateDelta(DemoWorldData::kDt);
      CharMgr::Update(DemoWorldData::kDt, DemoWorldData::kDt);
      PlayerMgr::Update();
    }
  };
  auto inSeep = [&] { return CharCols::GetCol(hero->loc - Vector2(0, 16)) == Map::COL_POISON; };
  // Into the seep, and the gauge set before any harm is done.
  while (f < 60 * 5 && !inSeep()) frames(1);
  ASSERT_TRUE(inSeep()) << "the hero never reached the seep; it stands at " << hero->loc.X << ", " << hero->loc.Y;
  frames(30);
  EXPECT_GT(poison.totalVal, 0);
  EXPECT_GT(poison.buildup, 0);
  EXPECT_FLOAT_EQ(hero->hp, hp0) << "hurt below the build-up defence " << defence;
  // Past the defence the health drops, and keeps dropping each second.
  while (f < 60 * 15 && poison.buildup <= defence) frames(1);
  ASSERT_GT(poison.buildup, defence) << "the build-up never passed the defence";
  float last = hero->hp;
  for (int second = 0; second < 3; ++second) {
    frames(60);
    EXPECT_LT(hero->hp, last) << "second " << second;
    EXPECT_GT(poison.totalVal, 0) << "second " << second;
    last = hero->hp;
  }
  EXPECT_LT(hero->hp, hp0);
  EXPECT_TRUE(inSeep()) << "the hero wandered out of the seep";
}

// ------------------------------------------------------------ the lookout

// The shore's tutorial bottles east of the arena lie on the lookout over the
// forest's cliff, a shore region of its own (area 0 under a shore marker):
// with the shore entered the bottles come, each stands on a plank in area
// 0, and the hero on the plank beside it, facing it, reads it.
TEST_F(Placement, TheLookoutsTutorialBottlesAreReadFromItsPlanks) {
  Character* hero = &CharMgr::State().character[Game1::PlaceTitleHero()];
  Sandbox::EnterPlay();
  PlayerMgr::State().player[0]->zoneEnter = XSpriteFlags::MAP_FLAGS_AREA_BEACH;
  GameState::State().tutorialFrameTime = 0;
  GameStateManager::Update();
  int read = 0;
  for (int i = 0; i < BottleMessageMgr::State().totalBottleMessages; ++i) {
    const BottleMessage* b = BottleMessageMgr::Get(i);
    if (!b || !b->demoBottle || b->loc.X < 96 * Map::FCELL) continue;
    SCOPED_TRACE(b->message);
    EXPECT_EQ(CharCols::GetCol(b->loc + Vector2(0, 4)), Map::COL_LEDGE) << "no plank under x " << b->loc.X;
    EXPECT_EQ(CharCols::GetLayer(b->loc - Vector2(0, 4)), 0) << "not the shore's area";
    hero->loc = b->loc - Vector2(60, 0);
    hero->face = Character::FACE_RIGHT;
    EXPECT_EQ(BottleMessageMgr::GetBottle(*hero), i);
    ++read;
  }
  EXPECT_EQ(read, 4) << "the four bottles past the arena";
}

// ------------------------------------------------------------ the outfit

// The sandbox's hero plays the knight of the starting classes, wearing its
// items from the inventory; tools/sandbox/outfit.input switches loadouts,
// steps the use slots with the d-pad and drinks a flask on pad 0. Then the
// plate from the pack overburdens it.
const char* const kOutfitScript = VI_SANDBOX_DIR "/outfit.input";

TEST_F(Placement, TheKnightWearsItsClassItemsSwitchesLoadoutsDrinksAndIsOverburdenedInPlate) {
  // The class's nodes, as the game loads them at start.
  BinaryReader tree = BinaryReader::FromFile(DemoFolder::Root().string() + "/" + SkillTree::PATH);
  SkillTree::Init(tree);
  ClassCatalog::Init();
  Character* hero = &CharMgr::State().character[Game1::PlaceTitleHero()];
  Sandbox::EnterPlay();
  Player& p = *PlayerMgr::State().player[0];
  ASSERT_EQ(CharMgr::GetPlayerCharacter(&p), hero);
  CharEquipment& eq = hero->equipment;

  // The knight's own items, each held from the inventory and marked worn.
  const PortableClass& knight = ClassCatalog::State().startingClass[ClassCatalog::CLASS_KNIGHT];
  const struct {
    const EquippedLoot* slot;
    std::string id;
  } outfit[] = {{&eq.armor, knight.armor},          {&eq.gloves, knight.gloves},
                {&eq.boots, knight.boots},          {&eq.loadout[0][0], knight.loadout[0][0]},
                {&eq.loadout[0][1], knight.loadout[0][1]}, {&eq.loadout[1][0], knight.loadout[1][0]}};
  for (const auto& o : outfit) {
    ASSERT_FALSE(o.id.empty());
    ASSERT_TRUE(p.playerInv.Holds(*o.slot)) << o.id;
    const InvLoot* item = p.playerInv.GetLoot(o.slot->invIdx);
    EXPECT_EQ(item->name, o.id);
    EXPECT_TRUE(item->equipped) << o.id;
    EXPECT_EQ(p.stats.Equippable(item->GetDef()), PlayerStats::EQUIPPABLE_TRUE) << o.id << " with the class's nodes";
  }
  EXPECT_EQ(p.stats.classUnlocks, knight.startingSkill);
  EXPECT_EQ(p.stats.level, knight.startingLevel);
  EXPECT_TRUE(eq.CanAttack(0));
  EXPECT_TRUE(eq.CanBlock());
  const int flaskSlot = eq.consumable[0].invIdx;
  ASSERT_TRUE(p.playerInv.Holds(eq.consumable[0]));
  ASSERT_EQ(p.playerInv.GetLoot(flaskSlot)->name, Sandbox::kFlask);
  ASSERT_TRUE(p.playerInv.Holds(eq.consumable[1]));
  ASSERT_EQ(eq.selConsumable, 0);

  struct Step {
    const char* what;
    std::function<bool()> reached;
    int64_t frame = -1;
  };
  std::vector<Step> steps = {
      {"the second loadout", [&] { return eq.loadoutIdx == 1 && eq.twoHanded[1]; }},
      {"back to the first", [&] { return eq.loadoutIdx == 0; }},
      {"the d-pad steps right to the shards", [&] { return eq.selConsumable == 1; }},
      {"and left back to the flasks", [&] { return eq.selConsumable == 0; }},
      {"a flask drunk", [&] {
         const InvLoot* flask = p.playerInv.GetLoot(flaskSlot);
         return flask && flask->count == 2 && hero->buffs.Active(15);
       }},
  };
  InputReplay* replay = InputReplay::Install(headless_->GetBackend(), InputScript::Load(kOutfitScript));
  size_t next = 0;
  for (int f = 0; f < 60 * 8 && next < steps.size(); ++f) {
    replay->Play(f);
    CharMgr::Update(DemoWorldData::kDt, DemoWorldData::kDt);
    PlayerMgr::Update();
    while (next < steps.size() && steps[next].reached()) steps[next++].frame = f;
  }
  for (const Step& s : steps)
    EXPECT_GE(s.frame, 0) << s.what << ": never happened (loadout " << eq.loadoutIdx << ", use slot "
                          << eq.selConsumable << ", \"" << hero->anim.animName << "\")";

  // The plate from the pack: overburdened.
  EXPECT_LT(p.stats.GetWeightClass(), CharStats::WEIGHT_OVERBURDENED);
  int plate = -1;
  for (int i = 0; i < PlayerInv::TOTAL_INVENTORY; ++i)
    if (const InvLoot* l = p.playerInv.GetLoot(i); l && l->name == Sandbox::kPlate) plate = i;
  ASSERT_GE(plate, 0) << "no plate in the pack";
  eq.armor.SetFromInventory(plate, hero);
  EXPECT_EQ(p.stats.GetWeightClass(), CharStats::WEIGHT_OVERBURDENED);
}

// The poison walk into the yard's seep, where the hero stays until the
// poison kills it.
TEST_F(SandboxWalk, APoisonedHerosVeskWaitsInItsStatueUntilTheRisenHeroStrikesIt) {
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Load(kPoisonScript)));
  Player& p = *PlayerMgr::State().player[0];
  p.vesk = 777;
  // The hero's running speed, once it runs.
  float x30 = 0, speed = 0;
  while (game_.PlayFrames() < 60 * 120 && !p.statue.exists) {
    game_.Tick();
    if (game_.PlayFrames() == 30) x30 = hero_->loc.X;
    if (game_.PlayFrames() == 60) speed = (x30 - hero_->loc.X) / 30;
  }
  ASSERT_TRUE(p.statue.exists) << "no statue after " << game_.PlayFrames() << " frames; health " << hero_->hp;
  EXPECT_EQ(p.statue.vesk, 777);
  EXPECT_EQ(p.vesk, 0);
  EXPECT_EQ(p.veskTiedUp, 0) << "no one else holds it";
  const Vector2 statue = p.statue.loc;
  // The hero rises at the shrine, is carried back and gets up, then walks
  // back to its statue.
  while (game_.PlayFrames() < 60 * 150 && !(hero_->hp > 0 && hero_->anim.animName == "idle")) game_.Tick();
  ASSERT_EQ(hero_->anim.animName, "idle") << "the hero never rose";
  ASSERT_GT(speed, 1.0f);
  const bool left = statue.X < hero_->loc.X;
  const int64_t now = game_.PlayFrames() + 5;
  const int64_t walk = static_cast<int64_t>((std::fabs(statue.X - hero_->loc.X) - 30) / speed);
  std::string script = std::to_string(now) + (left ? " key A down\n" : " key D down\n") + std::to_string(now + walk) +
                       (left ? " key A up\n" : " key D up\n");
  for (int k = 0; k < 4; ++k) {
    const int64_t at = now + walk + 20 + 30 * k;
    script += std::to_string(at) + " mouse left down\n" + std::to_string(at + 4) + " mouse left up\n";
  }
  game_.replay = InputReplay::Install(headless_->GetBackend(), InputScript::Parse(script, "strike"));
  while (game_.PlayFrames() < now + walk + 200 && p.statue.destroyFrame < 0) game_.Tick();
  EXPECT_GE(p.statue.destroyFrame, 0) << "never struck: the statue at " << statue.X << ", the hero at "
                                      << hero_->loc.X;
  while (game_.PlayFrames() < now + walk + 400 && (p.vesk < 777 || p.statue.exists)) game_.Tick();
  EXPECT_EQ(p.vesk, 777) << "the Vesk came back";
  EXPECT_FALSE(p.statue.exists) << "the struck statue is gone";
}

// ------------------------------------------------ story text and co-op

// The story text's skip in the game: the first accept press brings the
// prompt, the second (once it has come in) runs the text ten times faster,
// from the keyboard and from the main player's pad alike.
class SandboxStory : public SandboxWalk {
 protected:
  void SkipStoryWith(const std::string& press, const std::string& release) {
    const std::string script = "130 " + press + "\n134 " + release + "\n170 " + press + "\n174 " + release + "\n";
    ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse(script, "skip")));
    StoryWords::SetWordsMode(GameState::WORDS_INTRO_1);
    bool promptBeforeSecond = false, fast = false;
    while (game_.PlayFrames() < 200) {
      game_.Tick();
      if (game_.PlayFrames() == 168) promptBeforeSecond = GameState::State().wordsExitFrame == 2.0f;
      fast = fast || FrameClock::State().fastForwardMode;
    }
    EXPECT_TRUE(promptBeforeSecond) << "the first press shows the prompt";
    EXPECT_TRUE(fast) << "the second press skips";
    EXPECT_LT(GameState::State().wordsFrame, 24.0f - 200.0f / 60 - 1) << "the text ran faster";
  }
};

TEST_F(SandboxStory, StoryTextSkipsFromTheKeyboard) { SkipStoryWith("key Enter down", "key Enter up"); }

TEST_F(SandboxStory, StoryTextSkipsFromThePad) { SkipStoryWith("pad 0 A down", "pad 0 A up"); }

// tools/sandbox/coop.input: Start on the second pad brings in a partner.
const char* const kCoopScript = VI_SANDBOX_DIR "/coop.input";

TEST_F(SandboxWalk, StartOnTheSecondPadBringsInACoopPartner) {
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Load(kCoopScript)));
  while (game_.PlayFrames() < 60) game_.Tick();
  ASSERT_TRUE(PlayerMgr::HasCoopPlayer());
  EXPECT_EQ(GameState::Program().coopPlayerIdx, 1);
  Player& partner = *PlayerMgr::State().player[1];
  EXPECT_EQ(partner.gamepadIdx, 1);
  const Character* c = CharMgr::GetPlayerCharacter(&partner);
  ASSERT_NE(c, nullptr);
  EXPECT_LT(std::fabs(c->loc.X - hero_->loc.X), 400.0f);
  EXPECT_TRUE(partner.playerInv.Holds(c->equipment.loadout[0][0])) << "dressed as a knight";
  // The Start that joined opens no page over the screen.
  EXPECT_FALSE(partner.playerInv.active);
  EXPECT_FALSE(PlayerMgr::State().player[0]->playerInv.active);
  // A second Start does not bring in another.
  EXPECT_FALSE(Sandbox::JoinCoop(1));
}

// The shore's shaft leads to the good ending: the hero walks into it, falls
// past the ending's line below the map, is slowed, splashes down and the
// credits follow the ending's music, all from one step to the east.
TEST_F(SandboxWalk, TheShoresShaftFallsIntoTheGoodEndingAndTheCredits) {
  Sandbox::Switches().startAt = Vector2(248.5f * 64, 14700);
  Sandbox::Switches().startAtSet = true;
  Begin(InputScript::Parse("0 key D down\n40 key D up\n", "shaft"));
  Sandbox::Switches().startAtSet = false;
  if (HasFatalFailure()) return;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = CharMgr::State().character[i];
    if (c.exists && c.playerIdx < 0 && std::fabs(c.loc.X - hero_->loc.X) < 2000) c.exists = false;
  }
  float deepest = hero_->loc.Y, fastestSlowed = 0;
  while (GameState::Program().gameState == GameState::GAME_STATE_PLAYING && game_.PlayFrames() < 60 * 150) {
    game_.Tick();
    deepest = std::max(deepest, hero_->loc.Y);
    if (hero_->loc.Y > Player::END_GAME_START + 1800) fastestSlowed = std::max(fastestSlowed, hero_->traj.Y);
  }
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_CREDITS)
      << "after " << game_.PlayFrames() << " frames the hero is at " << hero_->loc.X << ", " << hero_->loc.Y
      << ", ending music at " << GameState::State().endGameMusicFrame;
  EXPECT_TRUE(EndGameMgr::State().goodEndGame);
  EXPECT_NEAR(deepest, Player::END_GAME_END_1750, 10) << "the fall stops at the ending's floor";
  EXPECT_LT(fastestSlowed, 150.0f) << "deep in the ending the fall is slowed to its least";
}

}  // namespace

// ------------------------------------------------------------ streaming

// The demo world through the map manager: from the yard the east lands wait
// in the reserve; with the camera in the east they are live and the yard's
// soldiers parked; back in the yard it is the other way round again.
TEST_F(Placement, WalkingAwayParksTheSoldiersAndWalkingBackBringsThemAgain) {
  GameState::Program().mainPlayerIdx = 0;
  GameState::Program().coopPlayerIdx = -1;
  Player& p = *PlayerMgr::State().player[0];
  p.active = true;
  const Vector2 yard(1500, kHallFloor), east(14000, kHallFloor);
  auto liveSoldiers = [](float x0, float x1) {
    int n = 0;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& c = CharMgr::State().character[i];
      n += c.exists && c.mapIdx >= 0 && c.GetDef()->name == "soldier" && c.loc.X >= x0 && c.loc.X < x1 ? 1 : 0;
    }
    return n;
  };
  p.camMgr.scroll = yard;
  MapMgr::State().reserveEntities.Reset();
  MapMgr::CreateMonsters(false, false);
  const int yardSoldiers = liveSoldiers(0, 6400);
  ASSERT_GT(yardSoldiers, 0);
  EXPECT_EQ(liveSoldiers(9600, 1e9f), 0);
  const int parkedAtYard = MapMgr::State().reserveEntities.ParkedCount();
  EXPECT_GT(parkedAtYard, 0);

  p.camMgr.scroll = east;
  MapMgr::State().reserveEntities.Update();
  EXPECT_EQ(liveSoldiers(0, 6400), 0) << "the yard's soldiers are parked";
  EXPECT_GT(liveSoldiers(9600, 1e9f), 0) << "the east lands' soldiers are out";

  p.camMgr.scroll = yard;
  MapMgr::State().reserveEntities.Update();
  EXPECT_EQ(liveSoldiers(0, 6400), yardSoldiers) << "walking back brings them again";
  EXPECT_EQ(liveSoldiers(9600, 1e9f), 0);
  EXPECT_EQ(MapMgr::State().reserveEntities.ParkedCount(), parkedAtYard);
  MapMgr::State().reserveEntities.Reset();
}

// ------------------------------------------------------------ platforms

// tools/sandbox/platforms.input, from the foot of the shore's elevator: the
// elevator comes down, carries the hero up to the walkway in the sky, and
// the hero walks over the rot-wood bridge: each piece shakes under its feet
// and, left within the second it takes to break, settles again.
const char* const kPlatformsScript = VI_SANDBOX_DIR "/platforms.input";

TEST_F(SandboxWalk, TheElevatorLiftsTheHeroAndTheBridgeHoldsAWalkAcross) {
  Sandbox::Switches().startAt = Vector2(13152, 14700);
  Sandbox::Switches().startAtSet = true;
  Begin(InputScript::Load(kPlatformsScript));
  Sandbox::Switches().startAtSet = false;
  if (HasFatalFailure()) return;
  // The ride, not a fight: the shore's soldiers are sent away.
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = CharMgr::State().character[i];
    if (c.exists && c.playerIdx < 0 && std::fabs(c.loc.X - hero_->loc.X) < 2000) c.exists = false;
  }
  int lift = -1;
  for (int i = 0; i < MapEntityMgr::State().platformCount; ++i)
    if (MapEntityMgr::State().platform[static_cast<size_t>(i)].type == Platform::TYPE_VERTICAL) lift = i;
  ASSERT_GE(lift, 0) << "the demo world has no elevator";
  std::vector<int> bridge;
  for (int i = 0; i < MapEntityMgr::State().rotWoodCount; ++i)
    if (MapEntityMgr::State().rotWood[static_cast<size_t>(i)].loc.X > hero_->loc.X) bridge.push_back(i);
  ASSERT_FALSE(bridge.empty()) << "no rot wood east of the elevator";
  const float walkway = MapEntityMgr::State().platform[static_cast<size_t>(lift)].minY * 32.0f;

  bool rode = false;
  float bridgeEnd = 0;
  std::vector<bool> shook(bridge.size(), false);
  while (game_.PlayFrames() < 760) {
    game_.Tick();
    rode = rode || (hero_->platform == lift && hero_->loc.Y < 14500);
    for (size_t k = 0; k < bridge.size(); ++k) {
      const RotWood& w = MapEntityMgr::State().rotWood[static_cast<size_t>(bridge[k])];
      shook[k] = shook[k] || w.phase == RotWood::PHASE_SHAKY;
      bridgeEnd = std::max(bridgeEnd, w.loc.X + 32);
    }
  }
  EXPECT_TRUE(rode) << "the hero never rode the elevator up";
  for (size_t k = 0; k < bridge.size(); ++k) {
    EXPECT_TRUE(shook[k]) << "piece " << bridge[k] << " never shook under the hero";
    EXPECT_EQ(MapEntityMgr::State().rotWood[static_cast<size_t>(bridge[k])].phase, RotWood::PHASE_INTACT)
        << "piece " << bridge[k] << " after " << game_.PlayFrames() << " frames";
  }
  EXPECT_GT(hero_->loc.X, bridgeEnd) << "the hero is past the bridge";
  EXPECT_EQ(hero_->loc.Y, walkway) << "and still on the walkway";
  EXPECT_TRUE(Alive(*hero_));
}

// ------------------------------------------------------------ the troll

namespace {

TEST_F(SandboxWalk, TheForestsTrollRoarsAndItsChargeLendsItStrength) {
  // The hero stands west of the forest's troll and lets it come; the troll
  // roars now and then (its special move), and a roar held for three
  // seconds releases the charge it raised.
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "troll")));
  const Vector2 stand(136 * 64 + 32, 463 * 32 - 1);
  Character* troll = nullptr;
  bool charged = false, buffed = false;
  for (int i = 0; i < 60 * 60 && !buffed; ++i) {
    // The hero outlasts the fight and stays where it stands: a blow that
    // threw it into the forest shrine's grounds would end the troll's hunt.
    hero_->loc = stand;
    hero_->traj = Vector2(0, 0);
    game_.Tick();
    hero_->hp = hero_->stats.GetMaxHP();
    if (!troll)
      for (int k = 0; k < CharMgr::MAX_CHARS; ++k) {
        Character& c = CharMgr::State().character[k];
        if (c.exists && c.mapIdx >= 0 && c.GetDef() && c.GetDef()->name == "troll") troll = &c;
      }
    if (!troll) continue;
    ASSERT_TRUE(Alive(*troll));
    for (const Particle& q : ParticleManager::State().particleList[ParticleManager::BACK_ADD].particle)
      if (q.exists && q.type == ParticleCatalog::MAGIC_AURA && q.flags == 7 && q.owner == troll->ID) {
        EXPECT_EQ(troll->anim.animName, "special") << "the charge lives only while the roar lasts";
        charged = true;
      }
    buffed = troll->buffs.Active(CharBuffs::CHAR_BUFF_ALL);
  }
  ASSERT_NE(troll, nullptr) << "no troll came out in the forest";
  EXPECT_TRUE(charged) << "the troll never roared";
  EXPECT_TRUE(buffed) << "no roar released its charge";
}

}  // namespace

// ------------------------------------------------------------ the spells

// The sandbox's spell script (tools/sandbox/spells.input): the hero opens
// the yard's spell chest, takes what falls out, puts two incantations in
// its slots from the equipment page's list and chants them in turn.
const char* const kSpellsScript = VI_SANDBOX_DIR "/spells.input";

namespace {

TEST_F(SandboxWalk, TheHeroLearnsTheYardChestsSpellsAndChantsTwoOfThem) {
  Sandbox::Switches().startAtSet = true;
  Sandbox::Switches().startAt = Vector2(1860, 14700);
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Load(kSpellsScript)));
  Player& p = *PlayerMgr::State().player[0];
  Character* chest = nullptr;
  for (int k = 0; k < CharMgr::MAX_CHARS; ++k) {
    Character& c = CharMgr::State().character[k];
    if (c.exists && c.GetDef()->name == "chest" && std::fabs(c.loc.X - hero_->loc.X) < 120) chest = &c;
  }
  ASSERT_NE(chest, nullptr) << "no chest beside the hero at " << hero_->loc.X;
  const std::vector<std::string> drops = chest->drops;

  // The use key opens the chest and takes what falls out: every spell the
  // chest holds is learned under its own name (none taken for an item of
  // another kind of the same name).
  while (game_.PlayFrames() < 190) game_.Tick();
  EXPECT_EQ(chest->anim.animName, "opened");
  int spells = 0;
  for (const std::string& d : drops) {
    const std::string id = d.substr(0, d.find('/'));
    if (id.rfind("vesk", 0) == 0) continue;  // the coins
    ++spells;
    const InvLoot* held = nullptr;
    for (const InvLoot& l : p.playerInv.inventory)
      if (!l.Empty() && l.name == id) held = &l;
    ASSERT_NE(held, nullptr) << id << " never reached the inventory";
    EXPECT_EQ(held->category, LootCatalog::CATEGORY_MAGIC) << id;
  }
  EXPECT_GT(spells, 30) << "the chest holds the demo's spells";

  // The equipment page's list puts two incantations in the first two slots.
  while (game_.PlayFrames() < 530) game_.Tick();
  EXPECT_FALSE(p.playerInv.active) << "the screen is closed again";
  const CharEquipment& eq = hero_->equipment;
  ASSERT_GE(eq.incantation[0].catalogIdx, 0);
  ASSERT_GE(eq.incantation[1].catalogIdx, 0);
  const LootDef* first =
      Loaded::State().lootCatalog->GetLootDef(LootCatalog::CATEGORY_MAGIC, eq.incantation[0].catalogIdx);
  const LootDef* second =
      Loaded::State().lootCatalog->GetLootDef(LootCatalog::CATEGORY_MAGIC, eq.incantation[1].catalogIdx);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->name, "storm");

  // Each chant is paid for in stamina when its aura is released, and leaves
  // its emitters: the storm's two flames, then the second incantation's.
  auto farms = [&] {
    int n = 0;
    for (const ParticleList& list : ParticleManager::State().particleList)
      for (const Particle& q : list.particle) n += q.exists && q.type == ParticleCatalog::AURA_FARM ? 1 : 0;
    return n;
  };
  struct Cast {
    int64_t from, to;
  } casts[] = {{530, 720}, {720, 900}};
  for (const Cast& c : casts) {
    const float stamina = hero_->stamina;
    const int before = farms();
    bool chanted = false;
    int most = before;
    float least = stamina;
    while (game_.PlayFrames() < c.to) {
      game_.Tick();
      chanted = chanted || hero_->anim.animName == "chant";
      most = std::max(most, farms());
      least = std::min(least, hero_->stamina);
    }
    SCOPED_TRACE(c.from == 530 ? first->name : second->name);
    EXPECT_TRUE(chanted);
    EXPECT_LT(least, stamina - 10) << "no cost was paid";
    EXPECT_GT(most, before) << "the chant released nothing";
  }
  EXPECT_EQ(hero_->equipment.useIncantation, 1) << "the use key stepped to the second incantation";
}

}  // namespace

// ------------------------------------------------------------ the bell

namespace {

// Taps `key` on the devices behind the replay: down for 4 frames, then up
// for 16.
void Tap(Sandbox& game, HeadlessInput& keys, Keys key) {
  for (int i = 0; i < 20; ++i) {
    keys.keyboard.Set(key, i < 4);
    game.Tick();
  }
}

const Particle* BellAura(int owner) {
  for (const Particle& q : ParticleManager::State().particleList[ParticleManager::BACK_ADD].particle)
    if (q.exists && q.type == ParticleCatalog::HEAL_AURA && q.owner == owner) return &q;
  return nullptr;
}

TEST_F(SandboxWalk, TheForestsWarPriestDropsAReturnBellThatRingsTheHeroHome) {
  Sandbox::Switches().startAtSet = true;
  Sandbox::Switches().startAt = Vector2(151 * 64 + 32, 14700);
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "bell")));
  auto* keys = dynamic_cast<HeadlessInput*>(game_.replay->Devices());
  ASSERT_NE(keys, nullptr);
  Player& p = *PlayerMgr::State().player[0];

  // The hero walks to the priest and swings until it falls (outlasting the
  // fight: its health is topped up), then walks onto the bell it dropped and
  // takes it with the use key.
  Character* priest = nullptr;
  while (game_.PlayFrames() < 60 * 60 && !(priest && !Alive(*priest))) {
    if (!priest)
      for (int k = 0; k < CharMgr::MAX_CHARS; ++k) {
        Character& c = CharMgr::State().character[k];
        if (c.exists && c.mapIdx >= 0 && c.GetDef() && c.GetDef()->name == "war_priest" && c.loc.X < 10000) priest = &c;
      }
    const float dx = priest ? priest->loc.X - hero_->loc.X : 0;
    const bool near = std::abs(dx) < 110;
    keys->keyboard.Set(Keys::D, priest && !near && dx > 0);
    keys->keyboard.Set(Keys::A, priest && !near && dx < 0);
    keys->mouse.LeftButton = near && game_.PlayFrames() % 20 < 4 ? ButtonState::Pressed : ButtonState::Released;
    game_.Tick();
    hero_->hp = hero_->stats.GetMaxHP();
  }
  keys->mouse = MouseState();
  ASSERT_NE(priest, nullptr) << "no war priest came out in the forest";
  ASSERT_FALSE(Alive(*priest)) << "the priest outlived a minute of blows";
  const LootDef* bellDef = Loaded::State().lootCatalog->FindLoot("return_bell");
  ASSERT_NE(bellDef, nullptr);
  const int64_t until = game_.PlayFrames() + 60 * 15;
  while (game_.PlayFrames() < until && Holds(p, "return_bell") == 0) {
    const Pickup* bell = nullptr;
    for (const Pickup& k : PickupMgr::State().pickup)
      if (k.exists && (!bell || std::abs(k.loc.X - hero_->loc.X) < std::abs(bell->loc.X - hero_->loc.X))) bell = &k;
    const float dx = bell ? bell->loc.X - hero_->loc.X : 0;
    const bool near = std::abs(dx) < 24;
    keys->keyboard.Set(Keys::D, bell && !near && dx > 0);
    keys->keyboard.Set(Keys::A, bell && !near && dx < 0);
    keys->keyboard.Set(Keys::C, bell && near && game_.PlayFrames() % 20 < 4);
    game_.Tick();
  }
  keys->keyboard = KeyboardState();
  ASSERT_EQ(Holds(p, "return_bell"), 1) << "the priest's bell never reached the inventory";

  // E steps the use selection to the bell; F asks whether to ring it.
  auto selected = [&] {
    const CharEquipment& eq = hero_->equipment;
    const InvLoot* l = p.playerInv.GetLoot(eq.consumable[static_cast<size_t>(eq.selConsumable)].invIdx);
    return l ? l->name : std::string();
  };
  for (int k = 0; k < CharEquipment::CONSUMABLE_TOTAL && selected() != "return_bell"; ++k) Tap(game_, *keys, Keys::E);
  ASSERT_EQ(selected(), "return_bell");
  Tap(game_, *keys, Keys::F);
  ASSERT_TRUE(p.dialog.menuMgr.active);
  EXPECT_EQ(p.dialog.menuMgr.curLev, DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE);

  // Yes: the hero rings the bell, held up in its hand, while the bell's aura
  // rises beside it and sends up its beams; the hero still rings when the
  // aura releases (a bell's release asks for the ringing), and the aura
  // ends; three seconds after the ring the hero kneels at its respawn point,
  // bell still in the pack.
  const Vector2 home = p.respawnLoc;
  ASSERT_GT(Vector2::Distance(home, hero_->loc), 1000);
  keys->keyboard.Set(Keys::Enter, true);
  const Particle* aura = nullptr;
  for (int i = 0; i < 10 && !aura; ++i) {
    game_.Tick();
    keys->keyboard.Set(Keys::Enter, false);
    aura = BellAura(hero_->ID);
  }
  ASSERT_NE(aura, nullptr) << "no aura rose";
  EXPECT_EQ(aura->flags, Consumables::FLAGS_RETURN_BELL);
  EXPECT_EQ(hero_->anim.animName, "bell");
  EXPECT_EQ(hero_->draw.consumableIdx, static_cast<int>(bellDef->values.at(0))) << "the bell is not in the hand";
  auto beams = [] {
    int n = 0;
    for (const Particle& q : ParticleManager::State().particleList[ParticleManager::BACK_ADD].particle)
      n += q.exists && q.type == ParticleCatalog::IVRENHOLD_BEAM ? 1 : 0;
    return n;
  };
  const int64_t rung = game_.PlayFrames();
  int mostBeams = 0;
  std::string atRelease;
  while (BellAura(hero_->ID) && game_.PlayFrames() < rung + 180) {
    const float before = aura->frame;
    game_.Tick();
    if (!BellAura(hero_->ID)) break;
    if (aura->frame > 0.7f) {
      EXPECT_NEAR(aura->loc.X, hero_->loc.X + (static_cast<float>(hero_->face) - 0.5f) * 100, 0.01f);
      EXPECT_NEAR(aura->loc.Y, hero_->loc.Y, 0.01f);
    }
    if (before > 1 && aura->frame <= 1) atRelease = hero_->anim.animName;
    mostBeams = std::max(mostBeams, beams());
  }
  EXPECT_EQ(atRelease, "bell");
  EXPECT_GE(mostBeams, 20) << "a beam every 1/30 s for the aura's first second";
  EXPECT_TRUE(hero_->exists);
  while (game_.PlayFrames() < rung + 240 && hero_->anim.animName != "prayout") game_.Tick();
  EXPECT_EQ(hero_->anim.animName, "prayout");
  EXPECT_LT(Vector2::Distance(hero_->loc, home), 64) << "the hero stands at " << hero_->loc.X << ", " << hero_->loc.Y;
  EXPECT_GE(game_.PlayFrames() - rung, 170) << "the journey takes three seconds";
  EXPECT_EQ(Holds(p, "return_bell"), 1);
}

}  // namespace

// The partner's way home: with a companion bell in its use slot, the
// partner's pad rings it (the right shoulder uses the item, A says yes). The
// partner rings with the bell in hand, and when the bell's aura releases a
// second later the partner leaves play: its character and the aura are gone
// and the hero plays on alone.
TEST_F(SandboxWalk, APartnerRingsTheCompanionBellAndLeaves) {
  ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Parse("", "coop bell")));
  auto* pads = dynamic_cast<HeadlessInput*>(game_.replay->Devices());
  ASSERT_NE(pads, nullptr);
  pads->pads[1].connected = true;
  while (game_.PlayFrames() < 30) game_.Tick();
  ASSERT_TRUE(Sandbox::JoinCoop(1));
  while (game_.PlayFrames() < 60) game_.Tick();
  Player& partner = *PlayerMgr::State().player[1];
  Character* c = CharMgr::GetPlayerCharacter(&partner);
  ASSERT_NE(c, nullptr);
  CharEquipment& eq = c->equipment;
  const int slot = CharEquipment::CONSUMABLE_TOTAL - 1;
  eq.consumable[static_cast<size_t>(slot)].SetAndAddToInventory(LootCatalog::CATEGORY_CONSUMABLE, "coop_bell", c,
                                                                false);
  eq.selConsumable = slot;
  ASSERT_NE(partner.playerInv.GetLoot(eq.consumable[static_cast<size_t>(slot)].invIdx), nullptr);
  auto tap = [&](uint32_t button) {
    for (int i = 0; i < 20; ++i) {
      pads->pads[1].buttons = i < 4 ? button : 0;
      game_.Tick();
    }
  };
  tap(Buttons::RightShoulder);
  ASSERT_TRUE(partner.dialog.menuMgr.active) << "the bell's question never opened";
  EXPECT_EQ(partner.dialog.menuMgr.curLev, DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE);
  const int id = c->ID;
  pads->pads[1].buttons = Buttons::A;
  const Particle* aura = nullptr;
  for (int i = 0; i < 10 && !aura; ++i) {
    game_.Tick();
    pads->pads[1].buttons = 0;
    aura = BellAura(id);
  }
  ASSERT_NE(aura, nullptr) << "no aura rose";
  EXPECT_EQ(aura->flags, Consumables::FLAGS_COOP_BELL);
  EXPECT_EQ(c->anim.animName, "bell");
  const int64_t rung = game_.PlayFrames();
  while (game_.PlayFrames() < rung + 90 && c->exists) game_.Tick();
  EXPECT_FALSE(c->exists) << "the partner never left (it plays \"" << c->anim.animName << "\")";
  EXPECT_FALSE(PlayerMgr::HasCoopPlayer());
  EXPECT_EQ(BellAura(id), nullptr);
  EXPECT_TRUE(Alive(*hero_));
}

// ------------------------------------------------------------ the cave's casts

namespace {

// The dark cave's casters in play: the hero stands at a point of the cave's
// floor with the torch lit (tools/sandbox/cave.input), its health topped up,
// while the foe of kind `kind` casts at it, until every particle type in
// `types` has left that foe (or a minute has passed). Every new particle of
// those types flies toward the hero's side of the caster, and none strays
// more than `reach` px from it.
class CaveCasts : public SandboxWalk {
 protected:
  void Watch(float x, const std::string& kind, const std::vector<int>& types, float reach) {
    Sandbox::Switches().startAtSet = true;
    Sandbox::Switches().startAt = Vector2(x, 14800);
    ASSERT_NO_FATAL_FAILURE(Begin(InputScript::Load(VI_SANDBOX_DIR "/cave.input")));
    std::map<int, int> toward, away;
    std::map<std::tuple<int, size_t, unsigned>, bool> seen;
    float farthest = 0;
    auto allSeen = [&] {
      return std::all_of(types.begin(), types.end(), [&](int type) { return toward[type] + away[type] > 0; });
    };
    while (game_.PlayFrames() < 60 * 60 && !allSeen()) {
      game_.Tick();
      hero_->hp = hero_->stats.GetMaxHP();
      for (int pool = 0; pool < ParticleManager::TOTAL_LISTS; ++pool) {
        const auto& list = ParticleManager::State().particleList[static_cast<size_t>(pool)].particle;
        for (size_t k = 0; k < list.size(); ++k) {
          const Particle& q = list[k];
          if (!q.exists || q.owner < 0 || std::find(types.begin(), types.end(), q.type) == types.end()) continue;
          const Character& caster = CharMgr::State().character[static_cast<size_t>(q.owner)];
          if (!caster.exists || !caster.GetDef() || caster.GetDef()->name != kind) continue;
          farthest = std::max(farthest, std::abs(q.loc.X - caster.loc.X));
          if (!seen.emplace(std::make_tuple(pool, k, q.serial), true).second) continue;
          ((hero_->loc.X - caster.loc.X) * q.traj.X > 0 ? toward : away)[q.type]++;
        }
      }
    }
    for (int type : types) {
      SCOPED_TRACE("particle type " + std::to_string(type));
      EXPECT_GT(toward[type], 0) << kind << " never cast it at the hero";
      EXPECT_EQ(away[type], 0) << "cast away from the hero";
    }
    EXPECT_LT(farthest, reach);
  }
};

TEST_F(CaveCasts, TheDragonBreathesFireAndPoisonFireAtTheHero) {
  Watch(11700, "dragon", {ParticleCatalog::DRAGON_FIRE, ParticleCatalog::POISON_FIRE}, 1400);
}

TEST_F(CaveCasts, ThePiratesBlunderbussShootsAtTheHero) {
  Watch(10400, "pirate", {ParticleCatalog::MUZZLE_FLASH}, 1400);
}

}  // namespace
