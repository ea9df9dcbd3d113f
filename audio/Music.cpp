/*
 * Chooses the music track that suits the state of the game and moves the playing cue towards it
 * with a volume fade. Each frame Update takes a goal from ChooseGoal: while it differs from
 * currentTrack the old cue fades out and the new one starts, and once they agree the volume rises
 * and an ended cue is dealt with. All of it shares one MusicState. Init has to fill the library
 * before Update does anything, and LoadBanks has to open the banks before a cue can sound.
 */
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

// Init copies row i to library[i], so the rows must stay in the order of the TRACK_ constants. Row
// 5 is TRACK_DRONE: neither mood nor alwaysStart, so it waits for the old fade and is restarted
// when its cue ends.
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
  const int idx = GameState::Program().coopPlayerIdx;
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
  // Stays -1 when the boss index or its kind is out of range or no catalog is loaded. That matches
  // neither special case, so the fight still gets TRACK_DREAD.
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

// --- set-up ----------------------------------------------------------------

void Music::LoadBanks(AudioEngine& engine, bool deviceAvailable) {
  MusicState& m = State();
  m.waveBank.reset();
  m.soundBank.reset();
  if (engine.IsAvailable()) {
    // Opened for streaming (offset 0, packet size 4).
    m.waveBank = std::make_unique<WaveBank>(engine, WAVE_BANK_PATH, 0, 4);
    m.soundBank = std::make_unique<SoundBank>(engine, SOUND_BANK_PATH);
  }
  // Without a device that was said already.
  if (deviceAvailable && !BankReady()) {
    GameConsole::WriteLine(std::string("No music: the music bank (") + Sound::ENGINE_PATH + ", " + WAVE_BANK_PATH +
                           ", " + SOUND_BANK_PATH + ") could not be loaded.");
  }
}

void Music::Init() {
  MusicState& m = State();
  for (int i = 0; i < TOTAL_TRACKS; ++i) {
    Track& t = m.library[static_cast<size_t>(i)];
    t.name = TRACK_DEFS[i].name;
    t.mood = TRACK_DEFS[i].mood;
    t.alwaysStart = TRACK_DEFS[i].alwaysStart;
    t.cue.reset();
    t.silent = false;
  }
  // On the loader thread: no time has passed for the sound (the frame
  // clock belongs to the main thread).
  Sound::Update(0.0f);
  m.currentTrack = -1;
  m.goalTrack = -1;
  m.vol = 0.0f;
  m.ambientFrame = 0.0f;
  // Set last: after a Reset the flag is still down during the Sound::Update above, so the
  // Music::Update inside it returns at once.
  m.isInited = true;
}

namespace {

// Stops every cue and lets it go, then the banks (the sound bank before the
// wave bank it streams from).
void StopAndRelease(MusicState& m) {
  for (Music::Track& t : m.library) {
    if (t.cue) t.cue->Stop(AudioStopOptions::Immediate);
    t.cue.reset();
    t.silent = false;
  }
  m.soundBank.reset();
  m.waveBank.reset();
}

}  // namespace

MusicState::~MusicState() { StopAndRelease(*this); }

void Music::Reset() {
  MusicState& m = State();
  StopAndRelease(m);
  m.isInited = false;
  m.currentTrack = -1;
  m.goalTrack = -1;
  m.vol = 0.0f;
  m.ambientFrame = 0.0f;
}

bool Music::BankReady() {
  const MusicState& m = State();
  return m.soundBank && m.soundBank->IsLoaded() && m.waveBank && m.waveBank->IsLoaded();
}

// --- volume ----------------------------------------------------------------

void Music::SetMusicVolume(float v) { Sound::SetMusicVol(v * static_cast<float>(ConfigMgr::State().bgm) / 10.0f); }

// With vol 0.5 and a bgm setting of 8 the category gets 0.5 x 8 / 10 = 0.4.
void Music::UpdateMusicVolume() { SetMusicVolume(State().vol); }

void Music::SetMusic(int index) {
  MusicState& m = State();
  if (index >= -1 && index < TOTAL_TRACKS) m.goalTrack = index;
}

// --- tracks ----------------------------------------------------------------

void Music::StartTrack(int index) {
  MusicState& m = State();
  Track& t = m.library[static_cast<size_t>(index)];
  // Update has already made this the current track, so returning here leaves the choice and the
  // fade running in silence.
  if (!BankReady() || t.silent) return;
  // A restart takes the track's cue again rather than making one.
  t.cue = m.soundBank->GetCue(t.name, std::move(t.cue));
  t.cue->Play();
  // A cue that is stopped straight after Play is taken as one the bank cannot play. The mark keeps
  // Update, which restarts an ended track, from trying it and writing the message again every
  // frame.
  if (t.cue->IsStopped()) {
    t.silent = true;
    GameConsole::WriteLine("*** The music bank does not play the cue \"" + t.name + "\" ***");
  }
}

void Music::StopCurrent() {
  MusicState& m = State();
  if (m.currentTrack < 0) return;
  Track& t = m.library[static_cast<size_t>(m.currentTrack)];
  if (t.cue && t.cue->IsPlaying()) t.cue->Stop(AudioStopOptions::Immediate);
}

// --- the goal --------------------------------------------------------------

int Music::ChooseGoal(float ft) {
  MusicState& m = State();
  // Later tests overwrite earlier ones, so their order is the priority: shrine, cathedral, arena
  // boss, the WORDS_INTRO_2 silence, scarecrow. Mood pieces only fill a gap; the video mode, the
  // game state and the ending then overrule them all.
  int goal = -1;
  const int state = GameState::Program().gameState;
  Character* c = PlayerMgr::GetMainCharacter();
  if (c) {
    Character* c2 = CoopCharacter();
    // With the main character down and a partner present, the partner's place decides shrine and
    // arena. The cathedral test still uses the main character.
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

  m.ambientFrame += ft;
  // A mood piece keeps playing while nothing else is wanted.
  if (goal < 0 && m.goalTrack >= 0 && m.goalTrack < TOTAL_TRACKS && m.library[static_cast<size_t>(m.goalTrack)].mood)
    goal = m.goalTrack;
  // From 0 the first chance comes after 60 seconds. The timer then goes back to between -240 and
  // -200, so the next is 260 to 300 seconds away, whether or not a piece was picked.
  if (m.ambientFrame > AMBIENT_START) {
    const int layer = c ? LayerAbove(*c) : 0;
    if (goal < 0 && state == GameState::GAME_STATE_PLAYING && layer != LAYER_SHIP_IN && layer != LAYER_SHIP_OUT)
      goal = Rand::GetRandomInt(TRACK_MOODS, TRACK_SYNTH_MOOD + 1);
    m.ambientFrame = Rand::GetRandomFloat(-240.0f, -200.0f);
  }

  if (DebugMgr::State().vidMode != DebugMgr::VID_MODE_OFF) goal = -1;
  if (state == GameState::GAME_STATE_CREDITS) {
    goal = TRACK_CREDITS;
    GameState::State().endGameMusicFrame = 0.0f;
  } else if (state != GameState::GAME_STATE_PLAYING) {
    goal = -1;
    GameState::State().endGameMusicFrame = 0.0f;
  }
  // Any state but playing has just put this clock back to 0. Once above 0 it grows by real time
  // and outranks every other choice.
  if (GameState::State().endGameMusicFrame > 0.0f) {
    goal = TRACK_SHIMMER;
    GameState::State().endGameMusicFrame += FrameClock::State().realTime;
    EndGameMgr::UpdateWisps();
  }
  return goal;
}

// --- per frame -------------------------------------------------------------

void Music::Update(float ft) {
  MusicState& m = State();
  if (!m.isInited) return;
  m.goalTrack = ChooseGoal(ft);

  if (m.goalTrack != m.currentTrack) {
    // A full fade takes about one second: from 1.0 at 0.02 seconds a frame, some 50 frames. The
    // old cue is stopped when vol reaches 0.
    if (m.vol > 0.0f) {
      m.vol -= ft;
      if (m.vol <= 0.0f) {
        m.vol = 0.0f;
        StopCurrent();
      }
    }
    if (m.goalTrack >= 0) {
      const Track& goal = m.library[static_cast<size_t>(m.goalTrack)];
      // An alwaysStart goal cuts the old cue off and jumps to full volume. Any other goal gets in
      // only at vol 0 and fades in from the next frame on, when goal and current agree.
      if (goal.alwaysStart || m.vol <= 0.0f) {
        StopCurrent();
        m.currentTrack = m.goalTrack;
        StartTrack(m.goalTrack);
        if (goal.alwaysStart) m.vol = 1.0f;
      }
    } else if (m.vol <= 0.0f) {
      // The old track stays current until the fade is over. Cleared earlier, goal and current
      // would agree at once and the old cue would not be stopped.
      m.currentTrack = -1;
    }
    SetMusicVolume(m.vol);
    return;
  }

  if (m.currentTrack >= 0) {
    Track& t = m.library[static_cast<size_t>(m.currentTrack)];
    if (!t.cue || t.cue->IsStopped()) {
      if (t.mood) {
        // The goal must be cleared too: ChooseGoal keeps a mood goal alive while nothing else is
        // wanted, and would start the finished piece again.
        m.goalTrack = -1;
        m.currentTrack = -1;
      } else {
        StartTrack(m.currentTrack);
      }
    }
  }
  m.vol = std::min(1.0f, m.vol + ft);
  SetMusicVolume(m.vol);
}
