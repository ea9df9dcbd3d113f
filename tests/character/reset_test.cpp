// The world reset: a world that has run (characters, particles, a player
// with a shaking camera, triggers and arenas, blink and rune blocks,
// pickups, props, glows, blood, sound slots, timers: every manager the
// reset covers) reset equals a fresh one, and what it keeps stays.
#include <string>
#include <utility>
#include <vector>

#include "audio/Sound.h"
#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "map/BloodGrid.h"
#include "map/GlowMgr.h"
#include "map/NPCMgr.h"
#include "map/PickupMgr.h"
#include "map/PlatMgr.h"
#include "map/SmashMgr.h"
#include "map/TriggerMgr.h"
#include "map/VeskStatueMgr.h"
#include "menu/BossToast.h"
#include "menu/StoryWords.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/PlayerMgr.h"
#include "render/MapBlood.h"
#include "render/Water.h"
#include "shell/WorldReset.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

using Fields = std::vector<std::pair<std::string, float>>;

// Every field the test fixtures used to reset by hand, and the rest of the
// world's run-time state, by name.
Fields WorldFields() {
  // Entries are compared by position, so each call must add the same fields in the same order. An
  // add that depended on the world's state would shift every later pair or break the size check in
  // the test.
  Fields f;
  // Flags and counts all become floats, a bool turning into 1 or 0, so one exact comparison serves
  // them all. The name is what a failing check prints.
  auto add = [&f](const char* name, float v) { f.emplace_back(name, v); };
  int alive = 0;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) alive += CharMgr::State().character[i].exists;
  add("characters alive", float(alive));
  add("pool high-water mark", float(CharMgr::State().maxChars));
  add("enemies on screen", CharMgr::State().areEnemies);
  // Slot 1 is read because Play spawns the hero first and the soldiers after it. Play gives its
  // hit-stop value only to the soldiers, so this field relies on one of them landing here.
  const Character& slot = CharMgr::State().character[1];
  add("slot 1 x", slot.loc.X);
  add("slot 1 hp", slot.hp);
  add("slot 1 hit-stop", slot.update.slowTime);
  add("slot 1 AI time since attack", slot.charAI.timeSinceAttack);
  add("slot 1 animation frame", slot.anim.frame);
  // Two different leftovers are watched: particles whose exists flag is still set, and each list's
  // totalParticles, which could stay high even when every flag has been cleared.
  int particles = 0, marks = 0;
  for (const ParticleList& l : ParticleManager::State().particleList) {
    for (const Particle& p : l.particle) particles += p.exists;
    marks += l.totalParticles;
  }
  add("particles alive", float(particles));
  add("particle high-water marks", float(marks));
  add("particles indoors", ParticleManager::State().indoors);
  // The player is looked up again on each call, and player 0 must exist both before the run and
  // after the reset, since the pointer is dereferenced without a check.
  const Player& p = *PlayerMgr::State().player[0];
  add("player 0 active", p.active);
  add("player 0 character", float(p.charIdx));
  add("player 0 camera shake", p.camMgr.quake.quake);
  add("player 0 camera x", p.camMgr.scroll.X);
  add("view x", ScrollManager::State().scroll.X);
  add("view zoom", ScrollManager::State().zoom);
  add("triggers", float(TriggerMgr::State().triggerCount));
  add("trigger 0 type", float(TriggerMgr::State().trigger[0].type));
  add("boss flags", float(TriggerMgr::State().bossFlagToArenaIdx.size()));
  add("arenas", float(TriggerMgr::State().arenaCount));
  add("arena 0 active", TriggerMgr::State().arena[0].active);
  add("areas", float(TriggerMgr::State().areaCount));
  add("blink clock", BlinkPlatMgr::State().blinkPhase);
  // Single elements stand for whole arrays here and below. The index must be one that Play writes
  // (0 and 5 for the blink phases, 3 for the sound loop, [1][2] for the category sounds), or the
  // check that the run changed the field fails.
  add("main blink 0", float(BlinkPlatMgr::State().mainBlinkPhase[0]));
  add("quick blink 5", float(BlinkPlatMgr::State().quickBlinkPhase[5]));
  add("blink glow", BlinkPlatMgr::State().glowBrite);
  add("rune blocks", float(BlinkPlatMgr::State().runeBlock.size()));
  add("red rune", BlinkPlatMgr::State().redBlockRune);
  add("blue rune", BlinkPlatMgr::State().blueEtherRune);
  add("platforms", float(MapEntityMgr::State().platformCount));
  add("rot wood", float(MapEntityMgr::State().rotWoodCount));
  add("lightning clock", MapMgr::State().lightningFrame);
  add("lightning strike", MapMgr::State().lightningStrike);
  add("reserved chunk x", float(MapMgr::State().reserveEntities.pSX[0]));
  add("glows", float(MapMgr::State().glow.list[GlowMgr::GLOW_NORMAL].totalGlows));
  add("pickups", float(PickupMgr::Count()));
  add("pickup clock", PickupMgr::State().frame);
  int props = 0;
  for (const Smashable& s : SmashMgr::State().smashable) props += s.exists;
  add("breakable props", float(props));
  add("NPC 0 brand facing", float(NPCMgr::State().npc[0].brandFire));
  // Drops and grid cells are counted over the whole container, so one left set anywhere shows up,
  // not just the drop 4 and the cell [0][3][2] that Play sets.
  int drops = 0, grid = 0;
  for (const BloodDrop& d : MapBlood::State().drop) drops += d.exists;
  for (auto& layer : BloodGrid::State().drawGrid)
    for (auto& column : layer)
      for (bool cell : column) grid += cell;
  add("blood drops", float(drops));
  add("blood grid cells", float(grid));
  add("water level", Water::State().waterLev);
  add("water x", Water::State().waterX);
  add("water delta", Water::State().waterDelta);
  add("water theta", Water::State().waterTheta);
  add("currency statue wanted", VeskStatueMgr::State().needsVeskStatue);
  add("boss card clock", BossToast::State().frame);
  add("boss card confirmed", BossToast::State().confirmedOkay);
  add("boss card snapshot", BossToast::State().needsTarg);
  add("sound loop wait", Sound::State().spres[3].wait);
  add("positional sound x", Sound::State().cueBank[0].loc.X);
  add("category sound volume", Sound::State().categorySoundInstances[1][2].gVol);
  using GSM = GameStateManager;
  add("pvp", GSM::State().pvpMode);
  add("gravity", GSM::State().simulationGravity.Y);
  add("upside down", GSM::State().upsideDown);
  add("flash", GSM::State().flashingEndFrame);
  add("new game", GSM::State().newGameFrame);
  add("tutorial", GSM::State().tutorialFrameTime);
  add("quit to title", GSM::State().quitGameFrame);
  add("end-game music", GSM::State().endGameMusicFrame);
  add("story clock", GSM::State().wordsFrame);
  add("story mode", float(GSM::State().wordsMode));
  add("story skip stage", GSM::State().wordsExitFrame);
  add("death screen", GSM::State().uberDeadFrame);
  add("victory screen", GSM::State().vanquishedFrame);
  add("victory mode", float(GSM::State().vanquishedMode));
  add("death lines", float(GSM::State().obliteratedStr.size()));
  add("accept", GSM::State().mainPlayerAccept);
  return f;
}

class ResetTest : public CharTest {
 protected:
  // All of this happens before the test takes its first snapshot, so the fresh values are those of
  // an initialised world. The catalogue is set up as well because Play spawns smoke from it.
  void SetUp() override {
    CharTest::SetUp();
    ParticleCatalog::Init();
    ParticleManager::Init();
  }

  // A world that has run for a while.
  void Play() {
    Paint(0, 40, 99, 41, Map::COL_FULL);
    Character& hero = Hero(Vector2(1000, 1280));
    PlayerMgr::State().player[0]->active = true;
    // With the hero these make four characters, which raises both the live count and the pool's
    // high-water mark. They are marked aggrod so that the updates below run on soldiers already
    // roused.
    for (float x : {1500.0f, 2000.0f, 2500.0f}) {
      Character& s = Spawn("soldier", Vector2(x, 1280));
      s.aggrod = true;
      s.update.slowTime = 0.1f;
    }
    // Thirty steps of 1/60 make half a second of real simulation. Values such as slot 1's
    // animation frame and AI attack timer are never written by hand in Play, so they depend on
    // these updates to move away from their fresh values.
    for (int i = 0; i < 30; ++i) {
      ParticleManager::AddNormalParticle(ParticleCatalog::SMOKE, hero.loc, Vector2(0, -50), 1, 0, 0, hero.ID);
      CharMgr::Update(1.0f / 60, 1.0f / 60);
    }
    // From here on state is written directly. It comes after the loop so that no later character
    // update can alter a value before the second snapshot reads it.
    CharMgr::State().areEnemies = true;
    ParticleManager::State().indoors = true;
    Player& p = *PlayerMgr::State().player[0];
    p.camMgr.scroll = hero.loc;
    p.camMgr.quake.quake = 0.8f;
    ScrollManager::State().scroll = hero.loc;
    ScrollManager::State().zoom = -4;
    TriggerMgr::State().arena[0].active = true;
    TriggerMgr::State().arenaCount = 1;
    TriggerMgr::State().areaCount = 2;
    BlinkPlatMgr::State().blinkPhase = 2.5f;
    BlinkPlatMgr::State().mainBlinkPhase[0] = BlinkPlatMgr::BLINK_ON;
    BlinkPlatMgr::State().quickBlinkPhase[5] = BlinkPlatMgr::BLINK_NEWLY_ON;
    BlinkPlatMgr::State().redBlockRune = BlinkPlatMgr::State().blueEtherRune = true;
    MapEntityMgr::State().platformCount = 3;
    MapEntityMgr::State().rotWoodCount = 4;
    MapMgr::State().lightningFrame = 5;
    MapMgr::State().lightningStrike = true;
    TriggerMgr::State().triggerCount = 1;
    TriggerMgr::State().trigger[0].type = Trigger::TYPE_DOOR;
    TriggerMgr::AddBossFlag("boss_gone");
    BlinkPlatMgr::State().glowBrite = 0.5f;
    BlinkPlatMgr::State().runeBlock.resize(2);
    MapMgr::State().reserveEntities.pSX[0] = 7;
    MapMgr::State().glow.list[GlowMgr::GLOW_NORMAL].totalGlows = 3;
    PickupMgr::State().pickup[3].exists = true;
    PickupMgr::State().frame = 0.01f;
    SmashMgr::State().smashable[2].exists = true;
    NPCMgr::State().npc[0].brandFire = 1;
    BloodGrid::State().drawGrid[0][3][2] = true;
    MapBlood::State().drop[4].exists = true;
    MapBlood::State().drop[4].frame = BloodDrop::MAX;
    Water::State().waterLev = 900;
    Water::State().waterX = 12;
    Water::State().waterDelta = 0.5f;
    Water::State().waterTheta = 0.25f;
    VeskStatueMgr::State().needsVeskStatue = true;
    BossToast::State().frame = 4;
    BossToast::State().confirmedOkay = BossToast::State().needsTarg = true;
    Sound::State().spres[3].wait = 2;
    Sound::State().cueBank[0].loc = Vector2(300, 0);
    Sound::State().categorySoundInstances[1][2].gVol = 0.7f;
    using GSM = GameStateManager;
    GSM::State().pvpMode = GSM::State().upsideDown = GSM::State().mainPlayerAccept = true;
    GSM::State().simulationGravity.Y = 4;
    // Where the game has a call that starts an effect, the call is used instead of a plain write.
    // Play never assigns flashingEndFrame, so the flash field depends on this one.
    GSM::FlashingEnd();
    GSM::State().newGameFrame = 1;
    GSM::State().tutorialFrameTime = 12;
    GSM::State().quitGameFrame = 0.5f;
    GSM::State().endGameMusicFrame = 7;
    StoryWords::SetWordsMode(GSM::WORDS_INTRO_2);
    // Set after SetWordsMode, so the value 3 stands whatever that call does to the field.
    GSM::State().wordsExitFrame = 3;
    GSM::State().uberDeadFrame = 2;
    // No line in Play assigns vanquishedFrame or vanquishedMode, yet both must differ in the
    // second snapshot, so they hang on this call. The death lines are replaced afterwards, which
    // makes their count exactly one.
    GSM::Expunge();
    GSM::State().obliteratedStr = {"alas"};
  }
};

// Three snapshots are compared: fresh, played and reset. Each field must differ between the first
// two and match exactly between the first and the last. Platforms, for example, stand at 3 after
// Play and must return to whatever number the fresh world had.
TEST_F(ResetTest, ARunWorldResetEqualsAFreshOne) {
  const Fields fresh = WorldFields();
  Play();
  const Fields played = WorldFields();
  // The values that must survive are set only after the second snapshot, so changing them, and
  // calling ScrollManager::Init, cannot disturb the view fields it recorded.
  GameState::Program().coopPlayerIdx = 1;
  DebugMgr::State().godMode = true;
  FrameClock::State().frameTime = 1.0f / 30;
  ScrollManager::Init(nullptr, Vector2(640, 360));
  // Copies taken just before the reset. Comparing with these instead of constants lets the fixture
  // choose the game state and the main player freely.
  const struct {
    int gameState, mainPlayer, coopPlayer;
    float frameTime;
    Vector2 screen;
  } kept{GameState::Program().gameState, GameState::Program().mainPlayerIdx, GameState::Program().coopPlayerIdx,
         FrameClock::State().frameTime, ScrollManager::State().totalScreenSize};
  WorldReset::Reset();
  const Fields reset = WorldFields();
  // Fatal on purpose: the loop below uses one index for all three lists.
  ASSERT_EQ(fresh.size(), reset.size());
  for (size_t i = 0; i < fresh.size(); ++i) {
    // Without this check a field that Play never touches would pass as reset while proving
    // nothing. A field added to WorldFields therefore needs a matching change in Play.
    EXPECT_NE(played[i].second, fresh[i].second) << fresh[i].first << ": the run did not change it";
    EXPECT_EQ(reset[i].second, fresh[i].second) << fresh[i].first;
  }
  // What was loaded stays: the map and the catalogues; so do the game
  // state, the player indices, the developer switches, the frame clock and
  // the screen size.
  EXPECT_EQ(MapMgr::Content().map, map_);
  EXPECT_EQ(GameState::Program().gameState, kept.gameState);
  EXPECT_EQ(GameState::Program().mainPlayerIdx, kept.mainPlayer);
  EXPECT_EQ(GameState::Program().coopPlayerIdx, kept.coopPlayer);
  EXPECT_TRUE(DebugMgr::State().godMode);
  EXPECT_EQ(FrameClock::State().frameTime, kept.frameTime);
  EXPECT_EQ(ScrollManager::State().totalScreenSize, kept.screen);
  // An address comparison: the catalogue must still be the fixture's own object, not an equal copy
  // or a reloaded one.
  EXPECT_EQ(Loaded::State().monsterCatalog, &world_.monsters);
  // Kept last because it adds a character to the pool. Play had filled it with four, so getting
  // index 0 back means the slots were really freed, and the spawn also shows that the soldier kind
  // can still be looked up.
  EXPECT_EQ(CharMgr::AddCharacter("soldier", Vector2(1500, 1280), Character::FACE_RIGHT, -1, 1), 0)
      << "the pool takes spawns again from its first slot";
}

}  // namespace
}  // namespace chartest
