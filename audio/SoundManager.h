#pragma once
// The sound bank model: the authored bank file audio/sfx/data/sfx.zxp names,
// per sound bank, its sounds (each a set of waves with volume, pitch and a
// category) and its cues (each a list of alternative sounds), and, per wave
// bank, the waves (compiled sound effects under Content/sfx/).
//
// File layout (little-endian; text = 7-bit-encoded byte count, then UTF-8):
//   int32 sound-bank count; each sound bank:
//     text title
//     int32 sound count; each sound: text name; int32 entry count; each
//       entry: text wave name, text wave-bank title; then float32 volume;
//       float32 pitch; int32 category
//     int32 cue count; each cue: text name; int32 count; that many texts
//       (sound names)
//   int32 wave-bank count; each wave bank: text title; int32 count; each
//     wave: text name, text path
//
// Names resolve on first use: a cue's sound names to the last sound of its
// bank with that name (once); a sound's entries to the first wave bank with
// the title and the first wave with the name in it (an entry that does not
// resolve is tried again at the next use).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"

class BinaryReader;
class ContentManager;
class SoundManager;

struct BankWave {
  std::string name;
  std::string path;
  // A wave of the bank titled "music": a song. This platform has no separate
  // song player, so songs load and play as sound effects too.
  bool song = false;
  // The decoded wave (owned by the content manager); null when it could not
  // be loaded, and the wave then stays silent.
  SoundEffect* effect = nullptr;

  // The content name: "sfx/" + the path with backslashes turned into slashes
  // and its last four characters (the extension) cut.
  std::string ContentName() const;
};

struct MgrWaveBank {
  static constexpr const char* MUSIC_TITLE = "music";
  std::string title;
  std::vector<BankWave> bankWave;
};

struct BankSound {
  static constexpr int CAT_NONE = -1;
  static constexpr int CAT_OUTDOORS = 0;
  static constexpr int CAT_INDOORS = 1;

  std::string name;
  // Parallel lists: each entry's wave name and the title of its wave bank.
  std::vector<std::string> wav;
  std::vector<std::string> wavBank;
  float volume = 1.0f;
  // -1..1 in octaves.
  float pitch = 0.0f;
  // CAT_NONE, CAT_OUTDOORS or CAT_INDOORS as read; other values count as no
  // category where it is used.
  int category = CAT_NONE;
  // Resolved wave bank and wave of each entry, -1 until resolved.
  std::vector<int> wavBankIdx;
  std::vector<int> wavIdx;
};

struct BankCue {
  std::string name;
  // The alternatives, by sound name.
  std::vector<std::string> bankSnd;
  // Their sound indices, -1 for a name that matches none; valid once
  // `resolved` is set.
  std::vector<int> sndIdx;
  bool resolved = false;
  // The alternative (index into bankSnd) chosen by the last play, -1 none.
  int selSnd = -1;
};

class MgrSoundBank {
 public:
  std::string title;
  std::vector<BankSound> bankSound;
  std::vector<BankCue> bankCue;

  // The first cue with that name, -1 none. No allocation.
  int GetCueIdx(std::string_view name) const;
  // A new effect instance for cue `index`: a random alternative (chosen into
  // selSnd) and its first resolved wave, at the sound's volume and pitch.
  // Null when the cue, the sound or every wave is missing. An instance
  // given in `reuse` is made the new one (no allocation) or, when the
  // result is null, released.
  std::unique_ptr<SoundEffectInstance> GetCue(int index, std::unique_ptr<SoundEffectInstance> reuse = nullptr);
  // The volume of the alternative chosen by the last play x sfx / 10; its
  // pitch; the category of the cue's first listed sound (CAT_NONE when that
  // sound does not resolve).
  float GetVol(int index) const;
  float GetPitch(int index) const;
  int GetCategory(int index);
  // Plain play: a random alternative; every resolved wave of it plays at
  // once at the sound's volume x volume x sfx / 10, its pitch, pan 0.
  void PlayCue(int index, float volume = 1.0f);
  void PlayCue(std::string_view name);

  // Resolves the cue's sound names (once) and returns the cue, or null for
  // an index out of range.
  BankCue* ResolveCue(int index);
  // The sound of alternative `alt` of a resolved cue, or null.
  BankSound* GetCueSound(const BankCue& cue, int alt);
  // Resolves what it can of the sound's entries; the wave of entry e, or
  // null when it does not resolve or was not loaded.
  SoundEffect* GetEntryWave(BankSound& sound, size_t e);

  // Builds the cue lookup; called once the cues are read.
  void IndexCues();

  SoundManager* mgr = nullptr;

 private:
  // Picks the alternative of a play: random among the cue's sounds, with no
  // draw when there is only one.
  int ChooseAlternative(BankCue& cue);

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, Hash, std::equal_to<>> cueLookup_;
};

class SoundManager {
 public:
  static constexpr const char* PATH = "audio/sfx/data/sfx.zxp";

  std::vector<MgrSoundBank> soundBank;
  std::vector<MgrWaveBank> waveBank;
  // Off when there is no audio device: plays then fail quietly (the missing
  // device is reported once).
  bool logPlayFailures = true;

  SoundManager() = default;
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Reads the whole file from a bounded reader; throws DataError (naming the
  // reader's file and the offset) on bad or truncated data. No wave is
  // loaded.
  static std::unique_ptr<SoundManager> Read(BinaryReader& reader);
  // Loads every wave through the content manager ("sfx/..."). A wave that is
  // missing or does not decode stays silent; returns how many failed and
  // puts the first failure's message in `firstError`.
  int LoadWaves(ContentManager& content, std::string* firstError = nullptr);

  // The first sound bank with that title, or null.
  MgrSoundBank* GetSoundBank(std::string_view title);
  // The first wave bank with that title, -1 none.
  int GetWaveBankIdx(std::string_view title) const;
};
