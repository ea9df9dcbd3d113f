// Music: the goal track by place and state, and the fades between tracks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "content/MonsterCatalog.h"
#include "player/PlayerMgr.h"
#include "shell/GameStateManager.h"
#include "tests/audio/AudioFixture.h"
#include "tests/map/MarkerSheet.h"

namespace {
constexpr Vector2 HOME{640, 640};     // inside the shrine and the arena below
constexpr Vector2 OUTSIDE{6400, 640};  // inside neither
}  // namespace

class MusicTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    Load();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    MainChar(HOME);
  }

  // Writes a whole new record into slot 0, so calling it again also undoes whatever a test changed
  // in the old one. The bounds are in a coarser unit than positions: HOME at 640 lies within 0 to
  // 40.
  void AddShrine(int creed) {
    Ivrenhold s;
    s.creed = creed;
    s.left = 0;
    s.right = 40;
    s.top = 0;
    s.bottom = 40;
    shrines_.ivrenholds[0] = s;
  }
  // An active arena around HOME, built from its marker, whose boss is
  // character 1 (spawn record 0), of monster kind 0 with character
  // definition `def` (-1: no catalogue).
  void AddArena(int def) {
    Character& boss = CharMgr::State().character[1];
    boss.exists = true;
    boss.hp = 100;
    boss.monsterIdx = 0;
    boss.loc = HOME;
    boss.boss = true;
    boss.mapIdx = 0;
    // Only the first call adds the marker, so a test that calls this in a loop keeps a single
    // arena around HOME.
    if (TriggerMgr::State().arenaCount == 0)
      sheet_.Add(map_, Layer::I_MID, XSpriteFlags::MAP_FLAGS_BOSS_ARENA, HOME, {1000, 1000});
    TriggerMgr::InitArenas();
    PlayerMgr::State().player[0]->camMgr.scroll = HOME;
    MapMgr::State().reserveEntities.SetWatched();
    TriggerMgr::Update(PlayerMgr::State().player[0], 0);
    // A failed ASSERT leaves only this helper, not the calling test, and the catalogue below is
    // then not installed.
    ASSERT_TRUE(TriggerMgr::State().arena[0].active);
    // With -1 the catalogue pointer stays as it was, so a caller that set one earlier has to clear
    // it first.
    if (def >= 0) {
      catalog_.catalog.resize(1);
      catalog_.catalog[0].defIdx = def;
      Loaded::State().monsterCatalog = &catalog_;
    }
  }
  // Indexing the map inserts 0 for a category that was never set, so 0 can mean either silence or
  // no volume sent yet.
  float MusicVolume() { return audio_->categoryVolume["Music"]; }

  // Loaded::State() points at this member after AddArena, so it has to live as long as the test
  // uses that state.
  MonsterCatalog catalog_;
  markers::MarkerSheet sheet_;
};

TEST_F(MusicTest, BossArenaStartsDreadAtOnceAndStopsTheShrine) {
  AddShrine(2);
  Frame();
  ASSERT_TRUE(audio_->CuePlaying("shrine"));
  EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);

  // The card is not yet confirmed: no boss music.
  AddArena(-1);
  Frame(10);
  EXPECT_TRUE(audio_->CuePlaying("shrine"));
  EXPECT_EQ(audio_->CuesCreated("dread"), 0);

  BossToast::State().confirmedOkay = true;
  Frame();
  EXPECT_TRUE(audio_->CuePlaying("dread"));
  EXPECT_FALSE(audio_->CuePlaying("shrine"));
  EXPECT_EQ(Music::State().currentTrack, Music::TRACK_DREAD);
  // Full volume on the very frame it starts: dread skips the fade-in that moods go through.
  EXPECT_FLOAT_EQ(Music::State().vol, 1.0f);
  EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);

  // Leaving the arena (and the shrine): dread fades out over a second and
  // nothing follows.
  CharMgr::State().character[0].loc = OUTSIDE;
  // Half of the 60-frame fade: 1 - 30/60 = 0.5. The tolerance of 0.02 is a little more than one
  // frame's step of 1/60.
  Frame(30);
  EXPECT_TRUE(audio_->CuePlaying("dread"));
  EXPECT_NEAR(MusicVolume(), 0.5f, 0.02f);
  // 61 frames in all, one more than the fade needs, so a rounding remainder cannot keep the cue
  // alive.
  Frame(31);
  EXPECT_FALSE(audio_->CuePlaying("dread"));
  EXPECT_EQ(Music::State().currentTrack, -1);
  EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
  // Cue records are never removed, so an unchanged size over the next 300 frames proves that no
  // track was even created.
  const size_t cues = audio_->cues.size();
  Frame(300);
  EXPECT_EQ(audio_->cues.size(), cues);
}

TEST_F(MusicTest, TheArenasFirstBossPicksTheTrack) {
  // The definition alone decides: 3, 29 and 97 give terror, 92 gives final, and 5 or no catalogue
  // at all falls back to dread.
  struct Case {
    int def;
    const char* cue;
  } cases[] = {{-1, "dread"}, {5, "dread"}, {3, "terror"}, {29, "terror"}, {97, "terror"}, {92, "final"}};
  BossToast::State().confirmedOkay = true;
  for (const Case& c : cases) {
    // The -1 case relies on this, as AddArena would otherwise leave an earlier catalogue in place.
    Loaded::State().monsterCatalog = nullptr;
    AddArena(c.def);
    Frame();
    EXPECT_TRUE(audio_->CuePlaying(c.cue)) << "definition " << c.def;
    // Out of the arena until the track has faded.
    CharMgr::State().character[0].loc = OUTSIDE;
    // Longer than the 60-frame fade, so the next case starts from silence and its cue cannot be a
    // leftover.
    Frame(70);
    CharMgr::State().character[0].loc = HOME;
  }
  // A dead boss is no boss.
  CharMgr::State().character[1].exists = false;
  TriggerMgr::Update(PlayerMgr::State().player[0], Arena::RESCAN);  // the rescan no longer finds it
  // The main character is back at HOME after the loop and the card is still confirmed, so the
  // missing boss is what leaves no track.
  Frame(10);
  EXPECT_EQ(Music::State().currentTrack, -1);
}

TEST_F(MusicTest, GoalFollowsPlaceAndState) {
  AddShrine(1);
  // Each case starts from a claimed shrine, whose goal is TRACK_SHRINE, and changes what its label
  // says; -1 means no track is wanted. The scarecrow pair brackets a threshold: 0.6 gives the
  // drone, 0.5 still leaves the shrine.
  struct Case {
    const char* what;
    std::function<void()> set;
    int goal;
  } cases[] = {
      {"claimed shrine", [] {}, Music::TRACK_SHRINE},
      {"unclaimed shrine", [this] { shrines_.ivrenholds[0]->creed = 0; }, -1},
      {"small shrine", [this] { shrines_.ivrenholds[0]->shrine = true; }, -1},
      {"desecrated shrine", [this] { shrines_.ivrenholds[0]->desecrationFrame = 2; }, -1},
      {"cathedral", [this] { FillLayer(22); }, Music::TRACK_CATHEDRAL},
      {"scarecrow", [this] { MainCam().scarecrowfreak = 0.6f; }, Music::TRACK_DRONE},
      {"scarecrow fading", [this] { MainCam().scarecrowfreak = 0.5f; }, Music::TRACK_SHRINE},
      {"second story screen",
       [] {
         GameState::State().wordsMode = GameState::WORDS_INTRO_2;
         GameState::State().wordsFrame = 10;
       },
       -1},
      {"first story screen",
       [] {
         GameState::State().wordsMode = GameState::WORDS_INTRO_1;
         GameState::State().wordsFrame = 10;
       },
       Music::TRACK_SHRINE},
      {"video mode", [] { DebugMgr::State().vidMode = DebugMgr::VID_MODE_ZOOM; }, -1},
      {"credits", [] { GameState::Program().gameState = GameState::GAME_STATE_CREDITS; }, Music::TRACK_CREDITS},
      {"title", [] { GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO; }, -1},
      {"ending", [] { GameState::State().endGameMusicFrame = 5; }, Music::TRACK_SHIMMER},
      {"dead main character, partner in the shrine",
       [] {
         PlayerMgr::State().player[1]->active = true;
         GameState::Program().coopPlayerIdx = 1;
         Character& p = CharMgr::State().character[2];
         p.exists = true;
         p.playerIdx = 1;
         PlayerMgr::State().player[1]->charIdx = 2;
         p.hp = 10;
         p.loc = HOME;
         // Dead and also out of the shrine, so the expected shrine track has to come from the
         // partner standing at HOME.
         CharMgr::State().character[0].hp = 0;
         CharMgr::State().character[0].loc = OUTSIDE;
       },
       Music::TRACK_SHRINE},
  };
  for (const Case& c : cases) {
    // A fresh state per case.
    AddShrine(1);
    FillLayer(0);
    MainCam().scarecrowfreak = 0;
    // Runs before the play state, video mode and character are set, so nothing it writes there
    // reaches the case.
    GameStateManager::Init();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    DebugMgr::State().vidMode = DebugMgr::VID_MODE_OFF;
    MainChar(HOME);
    // Clears the mood timer and the last goal, so that neither carries over from the case before.
    Music::State().ambientFrame = 0;
    Music::State().goalTrack = -1;
    c.set();
    // Asks for the goal directly, without running a frame, so no track starts and no fade has to
    // be waited out.
    EXPECT_EQ(Music::ChooseGoal(FrameClock::State().frameTime), c.goal) << c.what;
  }
}

TEST_F(MusicTest, TheEndingClockRunsOnRealTime) {
  // Any value above 0 has the ending under way. 60 real frames add one second, 1 + 60/60 = 2; at
  // the slowed frame time they would add only 0.1.
  GameState::State().endGameMusicFrame = 1;
  FrameClock::State().frameTime = 0.1f / 60.0f;  // the end-of-fight flash slows the game, not the clock
  Frame(60);
  EXPECT_NEAR(GameState::State().endGameMusicFrame, 2.0f, 0.01f);
  EXPECT_TRUE(audio_->CuePlaying("shimmer"));
  // Leaving play clears it.
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  Frame();
  EXPECT_FLOAT_EQ(GameState::State().endGameMusicFrame, 0.0f);
}

TEST_F(MusicTest, AFinishedMoodIsNotRestartedUntilTheTimerTurns) {
  Music::State().ambientFrame = 61;  // the debug menu's "start music"
  Frame();
  const int mood = Music::State().currentTrack;
  // The mood is picked from a range, so the test checks the range and then looks up the cue name
  // of whichever one came.
  ASSERT_TRUE(mood >= Music::TRACK_MOODS && mood <= Music::TRACK_SYNTH_MOOD) << mood;
  const std::string name = Music::State().library[size_t(mood)].name;
  EXPECT_TRUE(audio_->CuePlaying(name));
  EXPECT_GE(Music::State().ambientFrame, -240.0f);
  EXPECT_LE(Music::State().ambientFrame, -200.0f);
  // A mood fades in rather than starting at full volume.
  EXPECT_LT(MusicVolume(), 0.05f);
  Frame(61);
  EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);

  audio_->FinishCue(name);
  Frame();
  EXPECT_EQ(Music::State().currentTrack, -1);
  // The goal is cleared along with the track; if it still named the mood, the mood would be wanted
  // again on the next frame.
  EXPECT_EQ(Music::State().goalTrack, -1);
  const size_t cues = audio_->cues.size();
  Frame(60 * 60);  // a minute more: still before the next chance
  EXPECT_EQ(audio_->cues.size(), cues);
  EXPECT_EQ(Music::State().currentTrack, -1);
}

TEST_F(MusicTest, NoMoodOnTheShip) {
  // Layers 6 and 7 are the ship; 5 and 8 are their neighbours, which pins both ends of the range.
  struct Case {
    int layer;
    bool mood;
  } cases[] = {{6, false}, {7, false}, {5, true}, {8, true}};
  for (const Case& c : cases) {
    FillLayer(c.layer);
    Music::State().goalTrack = -1;
    // Makes a mood due again in each case, since the previous ChooseGoal turned the timer back.
    Music::State().ambientFrame = 61;
    const int goal = Music::ChooseGoal(FrameClock::State().frameTime);
    EXPECT_EQ(goal >= Music::TRACK_MOODS && goal <= Music::TRACK_SYNTH_MOOD, c.mood) << "layer " << c.layer;
    if (!c.mood) {
      // The range check above would also accept some other track, so silence is checked
      // separately.
      EXPECT_EQ(goal, -1);
    }
    EXPECT_LE(Music::State().ambientFrame, -200.0f);  // the timer turns either way
  }
}

TEST_F(MusicTest, AMoodWaitsForTheOldTrackToFadeOut) {
  AddShrine(1);
  Frame();
  ASSERT_TRUE(audio_->CuePlaying("shrine"));
  // Scarecrow: "raindrone" is not an always-start track.
  MainCam().scarecrowfreak = 1;
  // Halfway through the shrine's fade the next cue has not even been created, let alone played.
  Frame(30);
  EXPECT_TRUE(audio_->CuePlaying("shrine"));
  EXPECT_EQ(audio_->CuesCreated("raindrone"), 0);
  // The fade ends within these frames and raindrone starts near zero, then needs about a second of
  // its own to reach full volume.
  Frame(31);
  EXPECT_FALSE(audio_->CuePlaying("shrine"));
  EXPECT_TRUE(audio_->CuePlaying("raindrone"));
  EXPECT_LT(MusicVolume(), 0.05f);
  Frame(61);
  EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);
  // A track that is not a mood starts again when its cue ends.
  audio_->FinishCue("raindrone");
  Frame();
  EXPECT_TRUE(audio_->CuePlaying("raindrone"));
  // The restart makes a new cue instead of replaying the finished one, hence two records.
  EXPECT_EQ(audio_->CuesCreated("raindrone"), 2);
}

TEST_F(MusicTest, MusicVolumeZeroSilencesAtOnce) {
  AddShrine(1);
  Frame(5);
  EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);
  ConfigMgr::State().bgm = 0;
  // Called directly with no frame in between: a changed setting applies at once and does not wait
  // for a fade. The setting counts in tenths, so 4 gives 0.4.
  Music::UpdateMusicVolume();
  EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
  ConfigMgr::State().bgm = 4;
  Music::UpdateMusicVolume();
  EXPECT_FLOAT_EQ(MusicVolume(), 0.4f);
}

TEST_F(MusicTest, ACueTheBankLacksIsSaidOnceAndNotRetried) {
  // Has to be in place before the first frame with the shrine, which is when the cue is asked for.
  audio_->missingCues.insert("shrine");
  AddShrine(1);
  Frame(120);
  // The track counts as current although nothing sounds, so the 120 frames do not keep asking for
  // it.
  EXPECT_EQ(Music::State().currentTrack, Music::TRACK_SHRINE);
  int said = 0;
  for (const auto& l : LoggedLines()) said += l.find("\"shrine\"") != std::string::npos;
  EXPECT_EQ(said, 1);
}
