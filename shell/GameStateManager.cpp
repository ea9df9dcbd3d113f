/*
 * Advances the timers of the playing state once a frame and starts what hangs on them: the story
 * text, the defeat and victory screens, the tutorial bottles and the return to the title. Update
 * drives it all, and its order matters: it restores gravity and the upside-down flag, lets the
 * defeat step bend gravity, advances the running screens and handles the quit last, so that the
 * quit's resets stand at the end of the frame. In most of these timers 0 means idle. The defeat
 * text is built in two steps, first gathering facts from the player and the character, then
 * turning those facts into lines.
 */
#include "shell/GameStateManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "audio/Sound.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "base/Rand.h"
#include "base/Saturate.h"
#include "character/CharMgr.h"
#include "content/LocStrings.h"
#include "content/MonsterCatalog.h"
#include "map/AreaCatalog.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "menu/LogoRender.h"
#include "menu/MenuMgr.h"
#include "online/BottleMessageMgr.h"
#include "player/CharSaveList.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"
#include "services/ScrollManager.h"
#include "shell/Game1.h"

namespace {

// The table holds string ids, not text, so the wording is looked up each time the bottles are
// placed.
struct TutorialBottle {
  int stringId;
  Vector2 loc;
};

// Area 0 (the shore) and area 17 carry tutorial bottles.
constexpr TutorialBottle kArea0Bottles[] = {
    {LocStrings::STR_TUT_BLOCK, {3667.849f, 14560}},      {LocStrings::STR_TUT_PARRY, {3991.141f, 14528}},
    {LocStrings::STR_TUT_ROLL, {4855.169f, 14176}},       {LocStrings::STR_TUT_LOADOUT, {6691.496f, 13664}},
    {LocStrings::STR_TUT_SWITCH_ITEM, {7068.16f, 13536}}, {LocStrings::STR_TUT_USE_ITEM, {7254.334f, 13536}},
    {LocStrings::STR_TUT_VIEW_INV, {7659.123f, 13472}},
};
constexpr TutorialBottle kArea17Bottles[] = {{LocStrings::STR_TUT_DROP_DOWN, {20876.23f, 11488}}};

// The zone value is an area marker flag: its catalogue entry names the
// area (0 the shore, 17 the party fort).
std::span<const TutorialBottle> BottlesOf(int zoneEnter) {
  // The marker test comes before the decoding, so a zone value that is no area marker gives an
  // empty span and no bottles.
  if (!AreaCatalog::IsAreaMarker(zoneEnter)) return {};
  const int area = AreaCatalog::GetAreaIndexFromSpriteFlags(zoneEnter);
  if (area == 0) return kArea0Bottles;
  if (area == 17) return kArea17Bottles;
  return {};
}

void PlaceBottles(std::span<const TutorialBottle> bottles) {
  for (const TutorialBottle& b : bottles)
    BottleMessageMgr::AddMessage(BottleMessageMgr::DEMO_OWNER, b.loc, LocStrings::GetLocStr(b.stringId), "", 0,
                                 BottleMessageMgr::MAX_FRAME);
}

// Replaces the first "[n]" / "[m]" in a text.
std::string ReplaceToken(std::string text, const char* token, const std::string& value) {
  // Only the first occurrence is replaced. A text without the token comes back unchanged, so a
  // translation that leaves it out still shows, just without the value.
  size_t at = text.find(token);
  if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(token), value);
  return text;
}

}  // namespace

void GameStateManager::Init() {
  Reset();
  State() = GameStateWorld{};
}

// A null result has two causes, an index out of range or an empty slot, so callers test the
// pointer even when the index is valid.
Player* GameStateManager::GetMainPlayer() {
  if (Program().mainPlayerIdx < 0 || Program().mainPlayerIdx >= PlayerMgr::MAX_PLAYERS) return nullptr;
  return PlayerMgr::State().player[Program().mainPlayerIdx];
}

void GameStateManager::RerollWisps() {
  for (auto& w : Program().wisp) w = Rand::GetRandomVec2(-1.0f, 1.0f, -1.0f, 1.0f);
}

// Rebuilds the list from scratch. Hardcore gives a single line and no mention of currency or a
// cleric. Otherwise the order is: earlier losses if there are any, this loss, the return hint, a
// blank line and the cleric's line with a tenth of the gold, rounded down (255 gold gives 25).
void GameStateManager::SetObliteratedMessage(const DeathFacts& f) {
  State().obliteratedStr.clear();
  if (f.hardcore) {
    State().obliteratedStr.push_back(LocStrings::GetLocString(LocStrings::STR_YOUR_JOURNEY_ENDS_HERE));
    return;
  }
  if (f.tiedUpVesk > 0)
    State().obliteratedStr.push_back(ReplaceToken(LocStrings::GetLocString(LocStrings::STR_ALAS_YOU_SHALL_LOSE), "[n]",
                                          std::to_string(f.tiedUpVesk)));
  if (!f.killerTitle.empty()) {
    // The amount goes in before the title, so a title that happened to contain "[n]" would not be
    // altered.
    std::string s = ReplaceToken(LocStrings::GetLocString(LocStrings::STR_HAS_STOLEN_VESK), "[n]",
                                 std::to_string(f.carriedVesk));
    State().obliteratedStr.push_back(ReplaceToken(s, "[m]", f.killerTitle));
  } else {
    State().obliteratedStr.push_back(ReplaceToken(LocStrings::GetLocString(LocStrings::STR_YOU_HAVE_LOST_VESK), "[n]",
                                          std::to_string(f.carriedVesk)));
  }
  State().obliteratedStr.push_back(LocStrings::GetLocString(LocStrings::STR_RETURN_TO_THIS_LOCATION));
  State().obliteratedStr.emplace_back();
  State().obliteratedStr.push_back(ReplaceToken(LocStrings::GetLocString(LocStrings::STR_A_MYSTERIOUS_CLERIC), "[n]",
                                        std::to_string(f.gold / 10)));
}

GameStateManager::DeathFacts GameStateManager::GetDeathFacts(const Player& p, const Character& c) {
  DeathFacts f;
  f.hardcore = p.challenge.IsHardcore();
  f.carriedVesk = p.vesk;
  f.gold = p.gold;
  // The killer is named only if its slot still holds a living monster of a known kind that is not
  // a Vesk bat. If a test fails, killerTitle stays empty, which both the message and the sum below
  // read as no killer.
  if (c.lastHitBy >= 0 && c.lastHitBy < CharMgr::MAX_CHARS && Loaded::State().monsterCatalog) {
    const Character& killer = CharMgr::State().character[c.lastHitBy];
    const auto& kinds = Loaded::State().monsterCatalog->catalog;
    if (killer.exists && killer.origVec.X > 0 && killer.origVec.Y > 0 && killer.hp > 0 &&
        killer.monsterIdx >= 0 && size_t(killer.monsterIdx) < kinds.size() &&
        kinds[size_t(killer.monsterIdx)].ai != MonsterDef::AI_VESK_BAT) {
      // A language outside 0 to 6 falls back to title 0, which keeps the index within range.
      const int lang = Locale::State().language >= 0 && Locale::State().language < 7 ? Locale::State().language : 0;
      f.killerTitle = kinds[size_t(killer.monsterIdx)].title[size_t(lang)];
    }
  }
  // What earlier deaths left behind and this one loses for good: the Vesk in
  // the statue, which either way this death's Vesk takes the place of, and
  // the Vesk a killer holds when this killer takes the new Vesk in its place.
  const int statue = p.statue.exists ? p.statue.vesk : 0;
  // With 200 in the statue and 50 tied up, a named killer makes the loss 250; without one it is
  // 200, since the 50 is not counted.
  f.tiedUpVesk = Saturate::AddAmount(statue, f.killerTitle.empty() ? 0 : p.veskTiedUp);
  return f;
}

float GameStateManager::WordsSkipThreshold() { return State().wordsMode == WORDS_INTRO_2 ? 16.0f : 22.0f; }

// wordsExitFrame rests at exactly 2 while waiting for the second press, so the strict comparison
// keeps that wait from counting as a skip.
bool GameStateManager::SkippingWords() {
  return State().wordsFrame > 4.0f && State().wordsFrame < WordsSkipThreshold() && State().wordsExitFrame > 2.0f;
}

// wordsFrame counts down to the end of the text, while wordsExitFrame steps through the skip: 0
// idle, 1 to 2 after the first accept (a quarter of a second at 4 per second), 2 waiting, 3 and up
// after the second accept. Presses made between 1 and 2 are ignored.
void GameStateManager::UpdateWords(float ft) {
  if (State().wordsFrame <= 0) return;
  if (State().wordsFrame < WordsSkipThreshold() && State().wordsFrame > 1.0f) {
    if (State().wordsExitFrame == 0.0f) {
      if (State().mainPlayerAccept) State().wordsExitFrame = 1.0f;
    } else if (State().wordsExitFrame < 2.0f) {
      State().wordsExitFrame += 4.0f * ft;
      // The clamp must land on exactly 2, because the next stage is recognised by equality; an
      // overshoot would count as the second press.
      if (State().wordsExitFrame > 2.0f) State().wordsExitFrame = 2.0f;
    } else if (State().wordsExitFrame == 2.0f) {
      if (State().mainPlayerAccept) State().wordsExitFrame = 3.0f;
    } else {
      // From stage 3 the frame clock runs ten times faster while more than
      // 4 s remain (SkippingWords, read when the frame starts).
      State().wordsExitFrame += 4.0f * ft;
    }
  }
  const float before = State().wordsFrame;
  State().wordsFrame -= ft;
  // Plays whenever the countdown passes below a multiple of 4: from 12.1 to 11.9 the floors go
  // from 3 to 2. Passing below 0 at the end counts too.
  if (std::floor(before / 4.0f) != std::floor(State().wordsFrame / 4.0f)) Sound::PlaySnd("omiloop");
  if (State().wordsMode == WORDS_INTRO_2) {
    if (State().wordsFrame > 15.0f) QuakeManager::SetQuake(1.0f, ScrollManager::State().scroll);
    // At 13 s the fight that sank the ship is settled: the dying bosses of
    // the main character's arena are gone and the hero wakes ashore.
    if (before > 13.0f && State().wordsFrame <= 13.0f) {
      // The crossing test above holds in a single frame, for example from 13.01 to 12.99, so the
      // hero is not respawned again on the frames after it.
      Character* mainChar = PlayerMgr::GetMainCharacter();
      const int arena = mainChar ? TriggerMgr::GetArenaIdx(mainChar) : -1;
      if (arena > -1)
        for (int b : TriggerMgr::State().arena[static_cast<size_t>(arena)].bossCharIdx) {
          if (b < 0 || !CharMgr::State().character || b >= CharMgr::MAX_CHARS) continue;
          Character& boss = CharMgr::State().character[b];
          // Bosses that are not already dying are left alone.
          if (boss.exists && boss.dyingFrame > 0) boss.update.KillMe();
        }
      Player* p = GetMainPlayer();
      if (mainChar && p && mainChar->dyingFrame <= 0 && mainChar->anim.animName != "ashore")
        mainChar->update.Respawn(*p);
    }
  }
}

void GameStateManager::UpdateDeathScreens() {
  // Both screens start from the characters' dying timers; with no main
  // character (no players yet) nothing starts.
  Character* mainChar = PlayerMgr::GetMainCharacter();
  if (!mainChar) return;
  const bool coop = Program().coopPlayerIdx >= 0 && Program().coopPlayerIdx < PlayerMgr::MAX_PLAYERS &&
                    PlayerMgr::State().player[Program().coopPlayerIdx];
  if (coop) {
    Character* coopChar = CharMgr::GetPlayerCharacter(PlayerMgr::State().player[Program().coopPlayerIdx]);
    // Both partners must be dying; one fallen hero alone starts nothing. The test for 0 keeps a
    // running screen from being restarted every frame.
    if (coopChar && mainChar->dyingFrame > 1.0f && coopChar->dyingFrame > 1.0f && State().uberDeadFrame == 0.0f) {
      State().obliteratedStr.clear();
      State().obliteratedStr.push_back(LocStrings::GetLocString(LocStrings::STR_PARTY_HAS_FALLEN));
      State().obliteratedStr.push_back(LocStrings::GetLocString(LocStrings::STR_RISE_AGAIN_RECLAIM));
      State().uberDeadFrame = 1.0f;
      Sound::PlaySnd("obliterated");
      RerollWisps();
    }
  } else if (mainChar->dyingFrame > 1.0f && State().uberDeadFrame == 0.0f) {
    // The message is built only if the main character belongs to the main player, but the screen
    // starts either way.
    if (Player* p = GetMainPlayer(); p && mainChar->playerIdx == p->ID) SetObliteratedMessage(GetDeathFacts(*p, *mainChar));
    State().uberDeadFrame = 1.0f;
    Sound::PlaySnd("obliterated");
    RerollWisps();
  }
  if (!coop && mainChar->loc.Y > 49900.0f) {
    // The pull turns upward over 2100 units: at Y 50950 t is 0.5 and gravity 10 drops to 0, and
    // from 52000 on it is -10. This relies on Update setting gravity back to 10 first, or the
    // subtraction would pile up from frame to frame.
    float t = std::min(1.0f, (mainChar->loc.Y - 49900.0f) / 2100.0f);
    State().simulationGravity.Y -= 20.0f * t;
  }
}

// Does its work once, on the frame the countdown runs out; the timer is then 0 and the first test
// returns early.
void GameStateManager::UpdateQuitToTitle(float ft) {
  if (State().quitGameFrame <= 0) return;
  State().quitGameFrame -= ft;
  if (State().quitGameFrame > 0) return;
  State().quitGameFrame = 0;
  // The title's save list is read again for the main player: the save
  // just written shows on the load screen.
  if (Player* main = GetMainPlayer(); main && Loaded::State().charSaveList) Loaded::State().charSaveList->Init(*main);
  Program().gameState = GAME_STATE_MENU_INTRO;
  // A defeat screen starts only from exactly 0, so a value left over here would block it in the
  // next game.
  State().uberDeadFrame = 0;
  State().upsideDown = false;
  State().vanquishedFrame = 0;
  LogoRender::Restart();
  Program().coopPlayerIdx = -1;
  // The instance is null outside Run, and the rest of the return to the title works without it.
  if (Game1* game = Game1::State().instance) game->SetCoopTargs();
  MenuMgr::ResetAllToLevel0();
}

std::vector<int> GameStateManager::GetTutorialBottles(int zoneEnter) {
  std::vector<int> ids;
  for (const TutorialBottle& b : BottlesOf(zoneEnter)) ids.push_back(b.stringId);
  return ids;
}

void GameStateManager::Update() {
  const float ft = FrameClock::State().frameTime;
  const float rt = FrameClock::State().realTime;
  if (State().newGameFrame > 0) State().newGameFrame -= ft * 0.5f;

  // Counts real time, so slow motion and the text skip do not change the 30 s between placements.
  // A newly entered zone may wait that long for its bottles.
  State().tutorialFrameTime -= rt;
  if (State().tutorialFrameTime <= 0) {
    State().tutorialFrameTime = 30.0f;
    if (Player* p = GetMainPlayer()) {
      PlaceBottles(BottlesOf(p->zoneEnter));
    }
  }

  // Bottles age here, online or not (tutorial bottles always do).
  BottleMessageMgr::UpdateMessages(ft);

  // The flash itself slows the scaled time to a tenth; counted in that time it would last ten
  // times as long.
  if (State().flashingEndFrame > 0) State().flashingEndFrame -= rt;

  UpdateWords(ft);

  State().simulationGravity = {0, 10};
  State().upsideDown = false;
  // One upside-down character in the pool is enough to set the flag for the whole frame, and a
  // pool not yet made leaves it false.
  if (const Character* pool = CharMgr::State().character.get())
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
      if (pool[i].exists && pool[i].IsUpsideDown()) {
        State().upsideDown = true;
        break;
      }
  UpdateDeathScreens();

  if (State().vanquishedFrame >= 1.0f) {
    // At half speed, going from 1 to 5 takes 8 s of scaled time.
    State().vanquishedFrame += ft * 0.5f;
    if (State().vanquishedFrame > 5.0f) State().vanquishedFrame = 0;
  }
  if (State().uberDeadFrame >= 1.0f) {
    State().uberDeadFrame += ft * 0.5f;
    // With a partner, past 5 both heroes rise at their shrines and priests
    // carry them; alone the character update ends the screen.
    Player* coop = Program().coopPlayerIdx >= 0 && Program().coopPlayerIdx < PlayerMgr::MAX_PLAYERS
                       ? PlayerMgr::State().player[Program().coopPlayerIdx]
                       : nullptr;
    // Without a partner this block is skipped and the timer keeps growing past 5 until other code
    // clears it.
    if (State().uberDeadFrame > 5.0f && coop) {
      for (Player* p : {GetMainPlayer(), coop}) {
        Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
        if (!c || !c->exists) continue;
        c->update.CheckDropTorch(p);
        c->update.Respawn(*p);
        c->update.DraggingRevive(*p);
      }
      // Taken after both heroes have respawned, so the shared view follows the main player's
      // camera as it stands then.
      if (Player* p = GetMainPlayer()) ScrollManager::State().scroll = p->camMgr.scroll;
      MapMgr::IvrenholdRefresh();
      State().uberDeadFrame = 0;
    }
  }
  UpdateQuitToTitle(ft);
}
