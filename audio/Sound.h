#pragma once
// The program-wide sound player: plain cues of the sound bank, positional
// cues panned by the camera, indoor and outdoor ambience cross-faded with the
// camera's indoor factor, and 20 rate-limited ambient loops. Two banks of the
// bank file are used: "sfx" (all effects) and "vox" (character voices).
//
// Init runs once on the loader thread; everything else runs on the main
// thread after loading. Without an audio device, a bank or a wave the game
// runs silent (each said once in the console).
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "audio/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/math/Vector.h"

class ContentManager;
struct SoundSlots;
struct SoundProgram;

class Sound {
 public:
  // Ambient loops.
  static constexpr int SPRE_WAVES = 0;
  static constexpr int SPRE_SMALL_WAVES = 1;
  static constexpr int SPRE_SMALL_WAVES_2 = 2;
  static constexpr int SPRE_TORCH = 3;
  static constexpr int SPRE_CHIMES = 4;
  static constexpr int SPRE_STORM = 5;
  static constexpr int SPRE_RAIN = 6;
  static constexpr int SPRE_RAIN_IN = 7;
  static constexpr int SPRE_CREAK = 8;
  static constexpr int SPRE_CAVE = 9;
  static constexpr int SPRE_CAVE_DRIPS = 10;
  static constexpr int SPRE_RAIN_DRIPS = 11;
  static constexpr int SPRE_BUGS = 12;
  static constexpr int SPRE_LIGHT_RAIN = 13;
  static constexpr int SPRE_DUNGEON = 14;
  static constexpr int SPRE_RED_CHAINS = 15;
  static constexpr int SPRE_FLAMEJET_START = 16;
  static constexpr int SPRE_FLAMEJET_BIT = 17;
  static constexpr int SPRE_TRICKLE = 18;
  static constexpr int SPRE_STREAM = 19;
  static constexpr int TOTAL_SPRES = 20;

  // Ranges of positional sounds.
  static constexpr int RANGE_CLOSE = 0;
  static constexpr int RANGE_FAR = 1;
  static constexpr int RANGE_CLOSE_ANY_LAYER = 2;
  // Squared world units.
  static constexpr float MAX_DIST = 5000000.0f;

  static constexpr int TOTAL_CUE_3D = 64;
  static constexpr int TOTAL_CATEGORIES = 2;
  static constexpr int TOTAL_CATEGORY_INSTANCES = 16;
  // Pan is (source x - listener x) / PAN_WIDTH, clamped to -1..1.
  static constexpr float PAN_WIDTH = 1280.0f;

  static constexpr const char* ENGINE_PATH = "Content/sfx/sfxproj.xgs";
  static constexpr const char* MUSIC_CATEGORY = "Music";

  // One positional slot: its instance and the source's world location.
  struct Cue3D {
    std::unique_ptr<SoundEffectInstance> instance;
    Vector2 loc{};
    bool operator==(const Cue3D&) const = default;
  };
  // One category slot: its instance and its base volume.
  struct CategoryInstance {
    std::unique_ptr<SoundEffectInstance> instance;
    float gVol = 0.0f;
    bool operator==(const CategoryInstance&) const = default;
  };
  // One ambient loop: the cue and the seconds until it may start again.
  struct Spre {
    const char* cue = "";
    float wait = 0.0f;
    float maxWait = 0.0f;
    bool operator==(const Spre&) const = default;
  };

  // The bank file, the audio engine and the music category: the running
  // program's (loaded once, kept across games).
  static SoundProgram& Program();
  // The slots and the ambient loops' waits: the current world's.
  static SoundSlots& State();
  // The ambient loops as a world starts them: each with its cue and its
  // minimum seconds between starts, free to start.
  static std::array<Spre, TOTAL_SPRES> StartSpres();

  // On the loader thread: reads the bank file (a missing or damaged file
  // throws FileNotFoundError or DataError naming it), loads its waves through
  // `content` (null: none), picks the banks "sfx" and "vox", creates the
  // audio engine and the music banks, updates the engine once and fills the
  // slots.
  static void Init(ContentManager* content);
  // Stops and releases every instance of the current world's slots, the
  // music, the banks and the engine (before the content that holds the
  // waves goes away: shutdown, a dropped game, tests).
  static void Reset();
  // Gives every empty slot a stopped instance of a loaded wave, so that the
  // first sounds of a fight take one over instead of making it (the current
  // world's after loading; a world's own when it is made; nothing without a
  // loaded wave).
  static void FillSlots(SoundSlots& slots);

  // Every frame once loading is done: ambient loop waits, positional pans,
  // the music, the engine, then the indoor/outdoor cross-fade, for a frame of
  // frameTime seconds.
  static void Update(float frameTime);

  // A cue of "sfx" without position (category slot or plain play).
  static void PlaySnd(std::string_view cue);
  static void PlaySelect() { PlaySnd("select"); }
  static void PlayConfirm() { PlaySnd("confirm"); }
  static void PlayAccept() { PlaySnd("accept"); }
  static void PlayCancel() { PlaySnd("cancel"); }
  // A positional cue of "sfx" at a world location.
  static void Play3DSound(std::string_view cue, Vector2 loc, int range);
  // A voice cue without position (nothing for an empty name), and at a
  // location.
  static void PlayVox(std::string_view cue);
  static void Play3DVox(std::string_view cue, Vector2 loc, int range);
  // Ambient loop `index` when its wait has run out; the positional form is
  // skipped for a range-0 source too far from the scroll point.
  static void PlaySpre(int index);
  static void PlaySpre(int index, Vector2 loc, int range);
  // Volume of the engine category "Music".
  static void SetMusicVol(float volume);

  // The pan of a source at world x for the current listener.
  static float GetPan(float x);

 private:
  static void PlayPositional(MgrSoundBank& bank, std::string_view cue, Vector2 loc);
};

// The sound as the running program holds it: no bank file, no engine. The
// members go in reverse order: the category, the engine, then the bank file.
// What plays on them goes first: the music's part is destroyed before this
// one, and a world's slots play the content's waves, not these.
struct SoundProgram {
  std::unique_ptr<SoundManager> sndMgr;
  // The banks "sfx" and "vox" of sndMgr (null when the file has none).
  MgrSoundBank* sound = nullptr;
  MgrSoundBank* voxSound = nullptr;
  std::unique_ptr<AudioEngine> engine;
  std::optional<AudioCategory> musicCategory;
};

// The sound's part of a world: the positional and category slots (each with
// a stopped instance once a wave has loaded, empty before) and every ambient
// loop ready to start.
struct SoundSlots {
  SoundSlots() { Sound::FillSlots(*this); }
  std::array<Sound::Cue3D, Sound::TOTAL_CUE_3D> cueBank{};
  std::array<std::array<Sound::CategoryInstance, Sound::TOTAL_CATEGORY_INSTANCES>, Sound::TOTAL_CATEGORIES>
      categorySoundInstances{};
  std::array<Sound::Spre, Sound::TOTAL_SPRES> spres = Sound::StartSpres();
  bool operator==(const SoundSlots&) const = default;
};
