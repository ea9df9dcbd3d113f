// The talk box (pages held until jump, their fades, the speaker's mouth,
// the rest at a shrine), the interaction prompts chosen over the world's
// characters, doors and pickups, the centred message, and the endings (the
// poem by creed, the slowed fall, the wisps).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Rand.h"
#include "content/LootCatalog.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "map/TriggerMgr.h"
#include "online/BottleMessageMgr.h"
#include "player/EndGameMgr.h"
#include "player/IvrenholdMgr.h"
#include "services/StorageJobMgr.h"
#include "tests/dialog/DialogFixture.h"

namespace {

using dialogtest::DialogTest;
using dialogtest::kDt;

// Step drives the talk box without the rest of the game loop, so a test decides frame by frame
// when jump is down and how the speaker's mouth runs.
class TalkBoxTest : public DialogTest {
 protected:
  // One frame of player 0's talk box with the character's jump key as
  // given; the speaker's mouth runs down as its animation would.
  void Step(Character* hero, bool jump = false, Character* npc = nullptr) {
    if (hero) hero->keys.keyJump = jump;
    // The mouth is lowered before the dialog's update, so a rise seen after Step can only come
    // from the dialog starting it again. It stops at zero.
    if (npc) npc->anim.mouthFrame = std::max(0.0f, npc->anim.mouthFrame - kDt);
    P().dialog.Update(P());
  }
};

TEST_F(TalkBoxTest, PageIsHeldUntilJumpThenFadesOutAndTheNextIn) {
  Character& hero = Hero(Vector2(200, 200));
  PlayerDialog& d = P().dialog;
  d.Activate({"first", "second"}, -1);
  // Ten seconds without jump: time alone must not turn the page.
  for (int f = 0; f < 600; ++f) Step(&hero);
  EXPECT_EQ(d.dialogTextIdx, 0);
  EXPECT_FLOAT_EQ(d.dialogFrame, PlayerDialog::HOLD);
  EXPECT_FLOAT_EQ(PlayerDialog::PageAlpha(d.dialogFrame), 1);

  // A single frame of jump is enough to leave the hold, and the fade then runs on with the key
  // released.
  Step(&hero, true);
  EXPECT_FLOAT_EQ(d.dialogFrame, PlayerDialog::OUT);
  // 0.2 s out: the page ends after 12 frames.
  int frames = 0;
  // The limit of 60 frames makes a page that never ends fail the checks below instead of hanging
  // the test.
  while (d.dialogTextIdx == 0 && frames < 60) {
    Step(&hero);
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 0.2f, 2 * kDt);
  EXPECT_EQ(d.dialogTextIdx, 1);
  // The next page fades in over 0.2 s.
  for (int f = 0; f < 6; ++f) Step(&hero);
  EXPECT_NEAR(PlayerDialog::PageAlpha(d.dialogFrame), 0.5f, 0.1f);
  // With the six frames above this makes 13, one more than the twelve of a full fade, so rounding
  // cannot leave the page just short of opaque.
  for (int f = 0; f < 7; ++f) Step(&hero);
  EXPECT_FLOAT_EQ(PlayerDialog::PageAlpha(d.dialogFrame), 1);
  // The last page gone, the conversation ends and the box closes.
  Step(&hero, true);
  // Thirty frames are well over the twelve the fade needs, so the exact closing frame is not
  // tested here.
  for (int f = 0; f < 30; ++f) Step(&hero);
  EXPECT_FALSE(d.active);
  EXPECT_TRUE(d.dialogStr.empty());
}

// Fifty characters in five seconds make a tenth of a second for each. The test records the last
// time the mouth was started, not how long it is open.
TEST_F(TalkBoxTest, FiftyCharacterPageMovesTheMouthForFiveSeconds) {
  Character& hero = Hero(Vector2(200, 200));
  Character& npc = Spawn("hero", Vector2(400, 200), -1, Character::TEAM_GOOD_GUYS);
  P().dialog.Activate({std::string(50, 'a')}, npc.ID);
  float lastStart = -1;
  // Eight seconds, long enough to catch a mouth that goes on moving after the five are over.
  for (int f = 1; f <= 480; ++f) {
    const float before = npc.anim.mouthFrame;
    Step(&hero, false, &npc);
    if (npc.anim.mouthFrame > before) lastStart = static_cast<float>(f) * kDt;
  }
  // The mouth is started again and again while the page is spoken, so the last start lies somewhat
  // before the end: later than 4.4 s, but no more than one frame past 5 s.
  EXPECT_GT(lastStart, 4.4f);
  EXPECT_LT(lastStart, 5.0f + kDt);
  // The player was steered toward the spot in front of the speaker.
  EXPECT_NE(hero.traj.X, 0);
}

// The rest belongs to opening the menu, not to its frames: both counts must already be right after
// Activate and stay so while the dialog is updated.
TEST_F(TalkBoxTest, RestAtAShrineCountsOnceAndAutosavesOnce) {
  Hero(Vector2(200, 200));
  // With synchronous saving off, a job stays in the queue where it can be counted. The Reset that
  // follows drops jobs from before, and the last two lines put the shared state back for other
  // tests.
  StorageJobMgr::State().synchronous = false;
  StorageJobMgr::Reset();
  const int rests = P().ivrenholdRestCount;
  P().dialog.Activate(DialogMenuMgr::LEVEL_ICON_MAIN, -1);
  EXPECT_EQ(P().ivrenholdRestCount, rests + 1);
  EXPECT_EQ(StorageJobMgr::State().storageJob.size(), 1u);
  // A null hero leaves the keys alone; only the dialog's own update runs.
  for (int f = 0; f < 30; ++f) Step(nullptr);
  EXPECT_EQ(StorageJobMgr::State().storageJob.size(), 1u);
  StorageJobMgr::Reset();
  StorageJobMgr::State().synchronous = true;
}

// The two updates lie on either side of the limit: 2.7 s in, more than a quarter second is left
// and the new message is dropped; 2.8 s in, the next one replaces the old and starts with the full
// time.
TEST_F(TalkBoxTest, MessageIsDroppedWhileAnotherHasMoreThanAQuarterSecondLeft) {
  PlayerPrompts& pr = P().prompts;
  pr.MakeMessage("locked");
  pr.UpdateMessage(2.7f);
  pr.MakeMessage("second");
  EXPECT_EQ(pr.message, "locked");
  pr.UpdateMessage(0.1f);
  pr.MakeMessage("third");
  EXPECT_EQ(pr.message, "third");
  EXPECT_FLOAT_EQ(pr.messageFrame, PlayerPrompts::MESSAGE_TIME);
}

// --- prompts ----------------------------------------------------------------

class PromptTest : public TalkBoxTest {
 protected:
  // The prompts player 0 shows this frame: (kind, message) pairs.
  std::vector<std::pair<int, int>> Shown() {
    P().prompts.Update(P());
    std::vector<std::pair<int, int>> out;
    // Pairs come out in the order of the prompt array, which is indexed by kind, so a case
    // expecting two prompts has to list them in that order.
    for (const Prompt& pr : P().prompts.prompt)
      if (pr.active) out.emplace_back(pr.kind, pr.msgIdx);
    return out;
  }
  using Shows = std::vector<std::pair<int, int>>;
};

TEST_F(PromptTest, CharactersInReachChooseTheirPrompt) {
  using PP = PlayerPrompts;
  // The chest's flags are cleared so that the direction it faces counts; the sack's flag lifts
  // that condition.
  Kind("chest").flags = MonsterDef::FLAGS_NONE;
  AddKind("sack", 1, MonsterDef::TYPE_CHEST).flags = MonsterDef::FLAGS_SACK;
  AddKind("obelisk", 1, MonsterDef::TYPE_SWITCH).flags = MonsterDef::FLAGS_OBELISK;
  AddKind("wisewoman", 0, MonsterDef::TYPE_NPC);
  struct Case {
    std::string name, kind, anim;
    int face;
    bool rune;
    Shows shows;
  };
  // A chest to the hero's right offers its prompt when it has the same facing as the hero,
  // FACE_RIGHT, and none with FACE_LEFT. Its state is read from the animation's name, which is how
  // an opened chest and a pulled lever drop out.
  const std::vector<Case> cases = {
      {"chest facing the player", "chest", "chest", Character::FACE_RIGHT, false, {{PP::PROMPT_OPEN, 0}}},
      {"chest turned away", "chest", "chest", Character::FACE_LEFT, false, {}},
      {"sack either way", "sack", "chest", Character::FACE_LEFT, false, {{PP::PROMPT_PICK_UP, 0}}},
      {"opened chest", "chest", "open", Character::FACE_RIGHT, false, {}},
      {"lever", "switch", "open", Character::FACE_RIGHT, false, {{PP::PROMPT_OPEN, PP::MSG_OPEN_SWITCH}}},
      {"pulled lever", "switch", "pulled", Character::FACE_RIGHT, false, {}},
      {"obelisk without rune", "obelisk", "idle", Character::FACE_LEFT, false, {}},
      {"obelisk with rune", "obelisk", "idle", Character::FACE_LEFT, true, {{PP::PROMPT_OPEN, PP::MSG_OPEN_OBELISK}}},
      {"npc", "wisewoman", "idle", Character::FACE_LEFT, false, {{PP::PROMPT_IVRENHOLD_BUY, PP::MSG_TALK}}},
  };
  for (const Case& c : cases) {
    NewWorld();
    Character& hero = Hero(Vector2(300, 200));
    hero.face = Character::FACE_RIGHT;
    // Set in each case, true or false, so the rune of one case does not reach into the next.
    P().runes[0] = c.rune;
    Character& t = Spawn(c.kind, Vector2(380, 200), -1, Character::TEAM_GOOD_GUYS, c.face);
    t.anim.animName = c.anim;
    if (c.kind == "wisewoman") t.npcIdx = 2;
    EXPECT_EQ(Shown(), c.shows) << c.name;
  }
}

// The same spot is tried with different shrine texts and idols. An idol counts differently when
// selected, when merely carried in another slot, and when absent.
TEST_F(PromptTest, ShrineClaimHintsByWhatTheHeroHolds) {
  using PP = PlayerPrompts;
  AddKind("wisewoman", 0, MonsterDef::TYPE_NPC);
  // Name and number both follow creed 3, the creed the player has joined in each case below.
  AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "icon_three", 0, 3);
  struct Case {
    std::string name;
    std::string text;  // the shrine segment's
    bool idolHeld, idolSelected;
    Shows shows;
  };
  const std::vector<Case> cases = {
      {"small shrine", "shrine", false, false, {{PP::PROMPT_IVRENHOLD_CLAIM, PP::MSG_IVRENHOLD_SHRINE}}},
      {"idol in hand", "", true, true, {{PP::PROMPT_IVRENHOLD_CLAIM, PP::MSG_IVRENHOLD_CLAIM}}},
      {"idol in another slot", "", true, false, {{PP::PROMPT_IVRENHOLD_CLAIM, PP::MSG_IVRENHOLD_SELECT}}},
      {"no idol",
       "",
       false,
       false,
       {{PP::PROMPT_IVRENHOLD_CLAIM, PP::MSG_IVRENHOLD_EQUIP}, {PP::PROMPT_IVRENHOLD_BUY, PP::MSG_TALK}}},
      {"owned shrine: its altar", "creed three", true, true, {{PP::PROMPT_IVRENHOLD_BUY, PP::MSG_BUY_ALTAR}}},
  };
  for (const Case& c : cases) {
    NewWorld();
    P().creedLevel[3] = 1;
    Character& hero = Hero(Vector2(300, 200));
    hero.face = Character::FACE_RIGHT;
    Seg marker;
    // The shrine stands exactly where the hero does, so reach plays no part in the outcome.
    marker.loc = hero.loc;
    marker.strFlag = c.text;
    MapMgr::Shrines().ivrenholds[0] = Ivrenhold::FromSegment(marker, 0, 0);
    CharEquipment& eq = hero.equipment;
    if (c.idolHeld) {
      InvLoot idol;
      idol.InitFromName("icon_three");
      const int slot = P().playerInv.Add(idol, false, 1);
      eq.consumable[1].SetFromInventory(slot, &hero);
      // The idol always goes into consumable slot 1. Selecting 1 puts it in hand, and selecting 0
      // leaves it equipped but not in use.
      eq.selConsumable = c.idolSelected ? 1 : 0;
      eq.selectedUseRow = 0;
    }
    // She is in reach in each case, yet her talk prompt appears only when there is no idol. In the
    // others the shrine's own prompt stands alone.
    Spawn("wisewoman", Vector2(380, 200), -1, Character::TEAM_GOOD_GUYS, Character::FACE_LEFT).npcIdx = 2;
    EXPECT_EQ(Shown(), c.shows) << c.name;
  }
}

TEST_F(PromptTest, StaggeredAndDownedFoesOfferExecutionAndStomp) {
  using PP = PlayerPrompts;
  // Execution and stomp look the same on screen, both using the open prompt with the switch
  // message. A downed foe needs canStomp as well, while a staggered one does not.
  for (auto [anim, stomp, shows] : std::vector<std::tuple<std::string, bool, Shows>>{
           {"stagger", false, {{PP::PROMPT_OPEN, PP::MSG_OPEN_SWITCH}}},
           {"downed", true, {{PP::PROMPT_OPEN, PP::MSG_OPEN_SWITCH}}},
           {"downed", false, {}},
           {"idle", false, {}},
       }) {
    NewWorld();
    Character& hero = Hero(Vector2(300, 200));
    hero.face = Character::FACE_RIGHT;
    Character& foe = Spawn("soldier", Vector2(420, 200));
    foe.anim.animName = anim;
    foe.update.canStomp = stomp;
    EXPECT_EQ(Shown(), shows) << anim;
    int kind = -1, idx = -1;
    // The prompt does not tell the two moves apart, so the kind of interaction is asked for
    // separately. It is checked only where a prompt is expected.
    P().prompts.GetCharacterInteraction(kind, idx);
    if (!shows.empty()) {
      EXPECT_EQ(kind, stomp ? PP::PROMPT_TYPE_STOMP : PP::PROMPT_TYPE_EXE) << anim;
    }
  }
}

TEST_F(PromptTest, DoorsShowTheirTypeButSecretDoorsShowNothing) {
  // All types from 0 to 6 are tried, so those that must stay silent are covered as well as the
  // three that show.
  for (int type = 0; type <= 6; ++type) {
    NewWorld();
    Hero(Vector2(300, 200));
    TriggerMgr::State().triggerCount = 1;
    Trigger& t = TriggerMgr::State().trigger[0];
    // The trigger array is reused, so a fresh Trigger clears whatever an earlier world left in
    // this place.
    t = Trigger();
    t.type = type;
    t.loc = Vector2(300, 200);
    t.srcScale = Vector2(50, 50);
    const bool shown =
        type == Trigger::TYPE_DOOR || type == Trigger::TYPE_LADDER_KICK || type == Trigger::TYPE_CANDLE_TREE;
    // A door's message index is simply its trigger type.
    const Shows expected = shown ? Shows{{PlayerPrompts::PROMPT_DOOR, type}} : Shows{};
    EXPECT_EQ(Shown(), expected) << "type " << type;
    // A text is required for the silent types too, not only for those shown above.
    EXPECT_GE(PlayerPrompts::GetMessageStr(PlayerPrompts::PROMPT_DOOR, type), 0);
  }
}

TEST_F(PromptTest, DoorBeatsPickupBeatsChestAndThePickupPromptStandsAboveIt) {
  using PP = PlayerPrompts;
  AddLootDef(LootCatalog::CATEGORY_MATERIALS, "coin");
  struct Case {
    std::string name;
    bool door, pickup;
    Shows shows;
  };
  // Each case adds one thing to the one before while the chest stays in reach, so each prompt has
  // to push out the one it beats.
  for (const Case& c :
       std::vector<Case>{{"chest alone", false, false, {{PP::PROMPT_OPEN, PP::MSG_OPEN_CHEST}}},
                         {"pickup and chest", false, true, {{PP::PROMPT_PICK_UP, 0}}},
                         {"door, pickup and chest", true, true, {{PP::PROMPT_DOOR, Trigger::TYPE_DOOR}}}}) {
    NewWorld();
    Character& hero = Hero(Vector2(300, 200));
    hero.face = Character::FACE_RIGHT;
    Spawn("chest", Vector2(380, 200), -1, Character::TEAM_GOOD_GUYS, Character::FACE_RIGHT).anim.animName = "chest";
    if (c.pickup) {
      ASSERT_GE(PickupMgr::Drop({"coin"}, Vector2(340, 200), ""), 0);
    }
    if (c.door) {
      TriggerMgr::State().triggerCount = 1;
      Trigger& t = TriggerMgr::State().trigger[0];
      t = Trigger();
      t.type = Trigger::TYPE_DOOR;
      t.loc = Vector2(300, 200);
      t.srcScale = Vector2(50, 50);
    }
    EXPECT_EQ(Shown(), c.shows) << c.name;
    if (c.pickup && !c.door) {
      // The pickup lies at (340, 200) and its prompt 60 units higher; Y grows downward. The door
      // case is left out because the pickup prompt is not active there.
      EXPECT_EQ(P().prompts.prompt[PP::PROMPT_PICK_UP].loc, Vector2(340, 140));
    }
  }
}

TEST_F(PromptTest, ABottleInReachShowsTheOpenPromptAboveTheBottle) {
  using PP = PlayerPrompts;
  // Both bottle positions are 60 units from the hero at 300, so only the side he faces decides
  // between them.
  struct Case {
    const char* what;
    float bottleX;
    bool chest;
    Shows shows;
  } cases[] = {
      {"bottle ahead", 360, false, {{PP::PROMPT_OPEN, PP::MSG_OPEN_BOTTLE}}},
      {"bottle behind", 240, false, {}},
      {"a chest beats the bottle", 360, true, {{PP::PROMPT_OPEN, PP::MSG_OPEN_CHEST}}},
  };
  for (const Case& c : cases) {
    NewWorld();
    Character& hero = Hero(Vector2(300, 200));
    hero.face = Character::FACE_RIGHT;
    if (c.chest)
      Spawn("chest", Vector2(380, 200), -1, Character::TEAM_GOOD_GUYS, Character::FACE_RIGHT).anim.animName = "chest";
    const int bottle = BottleMessageMgr::AddMessage("someone", Vector2(c.bottleX, 210), "hello", "", 0, 10);
    ASSERT_GE(bottle, 0);
    EXPECT_EQ(Shown(), c.shows) << c.what;
    // Chest and bottle share the open prompt, so its place is compared only when it belongs to the
    // bottle: 140, which is 70 above the bottle's 210.
    if (!c.chest && !c.shows.empty()) {
      EXPECT_EQ(P().prompts.prompt[PP::PROMPT_OPEN].loc, Vector2(c.bottleX, 140)) << c.what;
    }
    // The bottles outlive the world (they are the run's): taken up here.
    BottleMessageMgr::HideBottle(bottle);
  }
}

TEST_F(PromptTest, NoPromptWhileTalkingOrWhileAMessageShows) {
  Character& hero = Hero(Vector2(300, 200));
  hero.face = Character::FACE_RIGHT;
  Spawn("chest", Vector2(380, 200), -1, Character::TEAM_GOOD_GUYS, Character::FACE_RIGHT).anim.animName = "chest";
  // Shows that the chest does offer a prompt here; otherwise the empty results below would prove
  // nothing.
  EXPECT_EQ(Shown().size(), 1u);
  P().prompts.MakeMessage("locked");
  EXPECT_TRUE(Shown().empty());
  // Five seconds run the message out, so that the talk is the only thing left to hold the prompt
  // back.
  P().prompts.UpdateMessage(5);
  P().dialog.active = true;
  EXPECT_TRUE(Shown().empty());
  // Prompts fade out at 10 per second.
  EXPECT_NEAR(P().prompts.prompt[PlayerPrompts::PROMPT_OPEN].alpha, 0, 1e-5f);
}

// --- endings ----------------------------------------------------------------

TEST_F(TalkBoxTest, PoemByCreedAndEnding) {
  struct Case {
    int creed;  // -1 none joined
    int good, other;
  };
  // Each creed has a pair of strings, the good ending first and the other right after it. No creed
  // and creed 3 share a pair, while creeds 7 and 9 get 1040 for both endings.
  for (const Case& c : std::vector<Case>{{-1, 1040, 1041},
                                         {3, 1040, 1041},
                                         {2, 1042, 1043},
                                         {1, 1044, 1045},
                                         {4, 1046, 1047},
                                         {8, 1048, 1049},
                                         {5, 1050, 1051},
                                         {6, 1052, 1053},
                                         {7, 1040, 1040},
                                         {9, 1040, 1040}}) {
    // Earlier cases leave their creed joined, and with two joined the poem would no longer show
    // which one chose it.
    P().creedLevel.fill(0);
    if (c.creed > -1) P().creedLevel[static_cast<size_t>(c.creed)] = 1;
    for (bool good : {true, false}) {
      dialog_.locStrings[size_t(good ? c.good : c.other)].locStr[0] = "a/b/c/d/e";
      EndGameMgr::SetText(P(), good);
      EXPECT_EQ(EndGameMgr::State().poem[0], "a") << c.creed;
      EXPECT_EQ(EndGameMgr::State().poem[3], "d") << c.creed;
      // A shorter text follows a longer one on purpose: the second line must come out empty and
      // not keep the "b" from before.
      dialog_.locStrings[size_t(good ? c.good : c.other)].locStr[0] = "x";
      EndGameMgr::SetText(P(), good);
      EXPECT_EQ(EndGameMgr::State().poem[0], "x") << c.creed;
      EXPECT_EQ(EndGameMgr::State().poem[1], "") << c.creed;
    }
  }
}

TEST_F(TalkBoxTest, EndingFallIsSlowedAndTheCreditsFollowTheMusic) {
  // The allowed fall shrinks with depth: 900 below the start a speed of 2500 is cut to 1000, and
  // 1800 below only 100 is left. Sideways movement is stopped altogether.
  Character& hero = Hero(Vector2(1000, Player::END_GAME_START + 900));
  hero.traj.Y = 2500;
  hero.traj.X = 300;
  P().UpdateEndGameCharacter(hero);
  EXPECT_FLOAT_EQ(hero.traj.Y, 1000);
  EXPECT_FLOAT_EQ(hero.traj.X, 0);
  EXPECT_FLOAT_EQ(Player::GetEndGameMaxFall(Player::END_GAME_START + 1800), 100);

  // Past the splash line the timer runs; 60 s into the music the credits.
  hero.loc.Y = Player::END_GAME_END_1750 + 500;
  // At 30 s the hero is held at the line and the ending's timer runs, but the game stays in play.
  // The music's clock, not the fall, decides when the credits begin.
  GameState::State().endGameMusicFrame = 30;
  P().UpdateEndGameCharacter(hero);
  EXPECT_FLOAT_EQ(hero.loc.Y, Player::END_GAME_END_1750);
  EXPECT_GT(P().endGameFrame, 0);
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_PLAYING);
  GameState::State().endGameMusicFrame = 60;
  P().UpdateEndGameCharacter(hero);
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_CREDITS);
}

TEST_F(TalkBoxTest, GoodEndingStartsAtTheTriggerHeight) {
  // Ten units above the trigger nothing may start, and ten below it the ending must. The music
  // clock is set to zero first, as its first advance is the sign of the start.
  Character& hero = Hero(Vector2(1000, Player::END_GAME_TRIGGER - 10));
  GameState::State().endGameMusicFrame = 0;
  P().Update(kDt, kDt);
  EXPECT_FLOAT_EQ(GameState::State().endGameMusicFrame, 0);
  hero.loc.Y = Player::END_GAME_TRIGGER + 10;
  P().Update(kDt, kDt);
  EXPECT_GT(GameState::State().endGameMusicFrame, 0);
  EXPECT_TRUE(EndGameMgr::State().goodEndGame);
}

TEST_F(TalkBoxTest, WispAlphaStaysWithinZeroAndOne) {
  // A fixed seed makes the wisps the same on each run, so a failure can be repeated.
  Rand::Seed(7);
  P().creedLevel.fill(0);
  EndGameMgr::SetText(P(), true);
  // Ten seconds of frames take the wisps through many ages, including the moments when one starts
  // or ends, where a fade would most easily leave its range.
  for (int f = 0; f < 600; ++f) {
    EndGameMgr::UpdateWisps();
    for (const EndGameWisp& w : EndGameMgr::State().endGameWisp) {
      ASSERT_GE(w.GetAlpha(), 0) << w.frame;
      ASSERT_LE(w.GetAlpha(), 1) << w.frame;
    }
  }
  EndGameWisp w;
  // Two ages with known answers: at 0.3 the alpha equals the age, still fading in, and at 1.8 it
  // has come back to zero and must not go below.
  w.frame = 1.8f;
  EXPECT_FLOAT_EQ(w.GetAlpha(), 0);
  w.frame = 0.3f;
  EXPECT_FLOAT_EQ(w.GetAlpha(), 0.3f);
}

}  // namespace
