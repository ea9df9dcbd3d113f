#pragma once
// The music: eleven tracks played as cues of the compiled XACT music bank.
// Every frame the update picks the goal track from where the main character
// is and what is happening (shrine, cathedral, boss fight, scarecrow,
// credits, end of game, occasional mood pieces) and cross-fades to it: the
// old track fades out at one unit per second and is stopped; the new one
// starts at once at full volume (always-start tracks) or after the fade-out,
// fading in.
//
// Without a music bank (or an audio device) the choice and its timers still
// run, silently: the ending's clock is driven from here.
#include <array>
#include <memory>
#include <string>

#include "platform/audio/Audio.h"

struct MusicState;

class Music {
 public:
  static constexpr int TRACK_DREAD = 0;
  static constexpr int TRACK_SHRINE = 1;
  static constexpr int TRACK_MOODS = 2;
  static constexpr int TRACK_GIT_CHIME = 3;
  static constexpr int TRACK_SYNTH_MOOD = 4;
  static constexpr int TRACK_DRONE = 5;
  static constexpr int TRACK_TERROR = 6;
  static constexpr int TRACK_SHIMMER = 7;
  static constexpr int TRACK_CREDITS = 8;
  static constexpr int TRACK_FINAL = 9;
  static constexpr int TRACK_CATHEDRAL = 10;
  static constexpr int TOTAL_TRACKS = 11;

  static constexpr const char* WAVE_BANK_PATH = "Content/sfx/music.xwb";
  static constexpr const char* SOUND_BANK_PATH = "Content/sfx/music.xsb";
  // Seconds between chances of a mood piece (after the first minute).
  static constexpr float AMBIENT_START = 60.0f;

  struct Track {
    // The XACT cue name.
    std::string name;
    // A mood piece: plays once and is not restarted.
    bool mood = false;
    // Starts at once at full volume instead of after the old track's fade.
    bool alwaysStart = false;
    // The playing cue (null before the first start).
    std::unique_ptr<Cue> cue;
    // The bank would not play this cue: it is not tried again (said once).
    bool silent = false;
  };

  // The music as the running program plays it (the current program's).
  static MusicState& State();

  // From the sound set-up on the loader thread: the streaming wave bank and
  // the sound bank of the music. A missing bank is said once; the game then
  // has no music.
  static void LoadBanks(AudioEngine& engine, bool deviceAvailable);
  // On the loader thread after the sound set-up: builds the library, runs
  // one sound update, clears the tracks and marks the music ready.
  static void Init();
  // Stops every cue and drops the banks and the library (shutdown, a
  // dropped game).
  static void Reset();

  // Every frame from the sound update, once ready.
  static void Update(float frameTime);
  // Sets the goal (the update overwrites it every frame; the debug menu).
  static void SetMusic(int index);
  // Re-applies the fade after the music setting changed.
  static void UpdateMusicVolume();
  // The category "Music" gets v x bgm / 10.
  static void SetMusicVolume(float v);

  // The goal track of this frame from the place and state of the game
  // (steps that need no fading; advances the mood and ending clocks by a
  // frame of frameTime seconds).
  static int ChooseGoal(float frameTime);

 private:
  static bool BankReady();
  static void StartTrack(int index);
  static void StopCurrent();
};

// The music as the running program holds it: no bank, no track, silent.
// Going, it stops its cues before their banks go (the engine they play on
// goes after it: Sound's part).
struct MusicState {
  MusicState() = default;
  MusicState(const MusicState&) = delete;
  MusicState& operator=(const MusicState&) = delete;
  ~MusicState();
  std::array<Music::Track, Music::TOTAL_TRACKS> library;
  // -1 none.
  int currentTrack = -1;
  int goalTrack = -1;
  // The fade, 0..1.
  float vol = 0.0f;
  // The mood timer, seconds.
  float ambientFrame = 0.0f;
  bool isInited = false;
  std::unique_ptr<WaveBank> waveBank;
  std::unique_ptr<SoundBank> soundBank;
};
