#include "audio/Music.h"

#include <algorithm>
#include <string>

#include "audio/Sound.h"
#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "content/MonsterCatalog.h"
#include "map/BossCard.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "player/EndGameMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"

namespace {

struct TrackDef {
  const char* name;
  bool mood;
  bool alwaysStart;
};

constexpr TrackDef TRACK_DEFS[Music::TOTAL_TRACKS] = {
    {"dread", false, true},      {"shrine", false, true},   {"moods", true, false},
    {"gitchime", true, false},   {"synthmood", true, false}, {"raindrone", false, false},
    {"terror", false, true},     {"shimmer", false, true},  {"credits", false, true},
    {"final", false, true},      {"cathedral", false, true},
};

// Character definitions whose arena plays "terror" instead of "dread", and
// the one that plays "final".
constexpr int TERROR_DEFS[] = {3, 20, 29, 34, 54, 62, 75, 76, 97};
constexpr int FINAL_DEF = 92;

// Area ids of the cathedral and of the ship (no mood pieces at sea).
constexpr int LAYER_CATHEDRAL_FIRST = 21;
constexpr int LAYER_CATHEDRAL_LAST = 23;
constexpr int LAYER_SHIP_IN = 6;
constexpr int LAYER_SHIP_OUT = 7;

// The area id 16 units above a character's feet.
int LayerAbove(const Character& c) { return CharCols::GetLayer(Vector2(c.loc.X, c.loc.Y - 16.0f)); }

Character* CoopCharacter() {
  const int idx = GameState::coopPlayerIdx;
  if (idx < 0 || idx >= PlayerMgr::MAX_PLAYERS || !PlayerMgr::State().player[idx]) return nullptr;
  return CharMgr::GetPlayerCharacter(PlayerMgr::State().player[idx]);
}

// A claimed full shrine that is not being desecrated.
bool InShrine(const Character& c) {
  const IvrenholdMgr& shrines = MapMgr::Shrines();
  const int idx = shrines.GetIvrenholdIn(&c);
  if (idx < 0 || idx >= IvrenholdMgr::MAX_IVRENHOLDS) return false;
  const auto& s = shrines.ivrenholds[static_cast<size_t>(idx)];
  return s && s->IsClaimedAltar();
}

// The boss track of the arena the character is in, -1 none: the arena must
// have a live boss and its boss card must have been confirmed.
int ArenaTrack(const Character& c) {
  const int arena = TriggerMgr::GetActiveArenaIdx(&c);
  if (arena < 0 || !BossCard::State().confirmedOkay) return -1;
  int bossIdx = -1;
  for (int b = 0; b < Arena::MAX_BOSSES && bossIdx < 0; ++b) bossIdx = TriggerMgr::GetArenaBossIdx(arena, b);
  if (bossIdx < 0) return -1;
  int def = -1;
  if (bossIdx < CharMgr::MAX_CHARS && Loaded::State().monsterCatalog) {
    const int kind = CharMgr::State().character[bossIdx].monsterIdx;
    const auto& kinds = Loaded::State().monsterCatalog->catalog;
    if (kind >= 0 && static_cast<size_t>(kind) < kinds.size()) def = kinds[static_cast<size_t>(kind)].defIdx;
  }
  if (def == FINAL_DEF) return Music::TRACK_FINAL;
  if (std::find(std::begin(TERROR_DEFS), std::end(TERROR_DEFS), def) != std::end(TERROR_DEFS))
    return Music::TRACK_TERROR;
  return Music::TRACK_DREAD;
}

bool AnyScarecrow() {
  for (Player* p : PlayerMgr::State().player) {
    if (p && p->active && p->camMgr.scarecrowfreak > 0.5f) return true;
  }
  return false;
}

}  // namespace

std::array<Music::Track, Music::TOTAL_TRACKS> Music::library;

// --- set-up ----------------------------------------------------------------

void Music::LoadBanks(AudioEngine& engine, bool deviceAvailable) {
  waveBank.reset();
  soundBank.reset();
  if (engine.IsAvailable()) {
    // Opened for streaming (offset 0, packet size 4).
    waveBank = std::make_unique<WaveBank>(engine, WAVE_BANK_PATH, 0, 4);
    soundBank = std::make_unique<SoundBank>(engine, SOUND_BANK_PATH);
  }
  // Without a device that was said already.
  if (deviceAvailable && !BankReady()) {
    GameConsole::WriteLine(std::string("No music: the music bank (") + Sound::ENGINE_PATH + ", " + WAVE_BANK_PATH +
                           ", " + SOUND_BANK_PATH + ") could not be loaded.");
  }
}

void Music::Init() {
  for (int i = 0; i < TOTAL_TRACKS; ++i) {
    Track& t = library[static_cast<size_t>(i)];
    t.name = TRACK_DEFS[i].name;
    t.mood = TRACK_DEFS[i].mood;
    t.alwaysStart = TRACK_DEFS[i].alwaysStart;
    t.cue.reset();
    t.silent = false;
  }
  // On the loader thread: no time has passed for the sound (the frame
  // clock belongs to the main thread).
  Sound::Update(0.0f);
  currentTrack = -1;
  goalTrack = -1;
  vol = 0.0f;
  ambientFrame = 0.0f;
  isInited = true;
}

void Music::Reset() {
  isInited = false;
  for (Track& t : library) {
    if (t.cue) t.cue->Stop(AudioStopOptions::Immediate);
    t.cue.reset();
    t.silent = false;
  }
  soundBank.reset();
  waveBank.reset();
  currentTrack = -1;
  goalTrack = -1;
  vol = 0.0f;
  ambientFrame = 0.0f;
}

bool Music::BankReady() { return soundBank && soundBank->IsLoaded() && waveBank && waveBank->IsLoaded(); }

// --- volume ----------------------------------------------------------------

void Music::SetMusicVolume(float v) { Sound::SetMusicVol(v * static_cast<float>(ConfigMgr::bgm) / 10.0f); }

void Music::UpdateMusicVolume() { SetMusicVolume(vol); }

void Music::SetMusic(int index) {
  if (index >= -1 && index < TOTAL_TRACKS) goalTrack = index;
}

// --- tracks ----------------------------------------------------------------

void Music::StartTrack(int index) {
  Track& t = library[static_cast<size_t>(index)];
  if (!BankReady() || t.silent) return;
  // A restart takes the track's cue again rather than making one.
  t.cue = soundBank->GetCue(t.name, std::move(t.cue));
  t.cue->Play();
  if (t.cue->IsStopped()) {
    t.silent = true;
    GameConsole::WriteLine("*** The music bank does not play the cue \"" + t.name + "\" ***");
  }
}

void Music::StopCurrent() {
  if (currentTrack < 0) return;
  Track& t = library[static_cast<size_t>(currentTrack)];
  if (t.cue && t.cue->IsPlaying()) t.cue->Stop(AudioStopOptions::Immediate);
}

// --- the goal --------------------------------------------------------------

int Music::ChooseGoal(float ft) {
  int goal = -1;
  const int state = GameState::gameState;
  Character* c = PlayerMgr::GetMainCharacter();
  if (c) {
    Character* c2 = CoopCharacter();
    const Character& checked = (c->hp <= 0.0f && c2) ? *c2 : *c;
    if (InShrine(checked)) goal = TRACK_SHRINE;
    const int layer = LayerAbove(*c);
    if (layer >= LAYER_CATHEDRAL_FIRST && layer <= LAYER_CATHEDRAL_LAST) goal = TRACK_CATHEDRAL;
    const int arena = ArenaTrack(checked);
    if (arena >= 0) goal = arena;
    if (GameState::State().wordsFrame > 0.0f && GameState::State().wordsMode == GameState::WORDS_INTRO_2)
      goal = -1;
  }
  if (AnyScarecrow()) goal = TRACK_DRONE;

  ambientFrame += ft;
  // A mood piece keeps playing while nothing else is wanted.
  if (goal < 0 && goalTrack >= 0 && goalTrack < TOTAL_TRACKS && library[static_cast<size_t>(goalTrack)].mood)
    goal = goalTrack;
  if (ambientFrame > AMBIENT_START) {
    const int layer = c ? LayerAbove(*c) : 0;
    if (goal < 0 && state == GameState::GAME_STATE_PLAYING && layer != LAYER_SHIP_IN && layer != LAYER_SHIP_OUT)
      goal = Rand::GetRandomInt(TRACK_MOODS, TRACK_SYNTH_MOOD + 1);
    ambientFrame = Rand::GetRandomFloat(-240.0f, -200.0f);
  }

  if (DebugMgr::vidMode != DebugMgr::VID_MODE_OFF) goal = -1;
  if (state == GameState::GAME_STATE_CREDITS) {
    goal = TRACK_CREDITS;
    GameState::State().endGameMusicFrame = 0.0f;
  } else if (state != GameState::GAME_STATE_PLAYING) {
    goal = -1;
    GameState::State().endGameMusicFrame = 0.0f;
  }
  if (GameState::State().endGameMusicFrame > 0.0f) {
    goal = TRACK_SHIMMER;
    GameState::State().endGameMusicFrame += FrameClock::realTime;
    EndGameMgr::UpdateWisps();
  }
  return goal;
}

// --- per frame -------------------------------------------------------------

void Music::Update(float ft) {
  if (!isInited) return;
  goalTrack = ChooseGoal(ft);

  if (goalTrack != currentTrack) {
    if (vol > 0.0f) {
      vol -= ft;
      if (vol <= 0.0f) {
        vol = 0.0f;
        StopCurrent();
      }
    }
    if (goalTrack >= 0) {
      const Track& goal = library[static_cast<size_t>(goalTrack)];
      if (goal.alwaysStart || vol <= 0.0f) {
        StopCurrent();
        currentTrack = goalTrack;
        StartTrack(goalTrack);
        if (goal.alwaysStart) vol = 1.0f;
      }
    } else if (vol <= 0.0f) {
      currentTrack = -1;
    }
    SetMusicVolume(vol);
    return;
  }

  if (currentTrack >= 0) {
    Track& t = library[static_cast<size_t>(currentTrack)];
    if (!t.cue || t.cue->IsStopped()) {
      if (t.mood) {
        goalTrack = -1;
        currentTrack = -1;
      } else {
        StartTrack(currentTrack);
      }
    }
  }
  vol = std::min(1.0f, vol + ft);
  SetMusicVolume(vol);
}
