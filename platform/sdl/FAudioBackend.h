#pragma once
// Sound through FAudio: plain voices for sound effects, and the XACT
// objects (engine, wave banks, sound banks, cues) through FAudio's FACT.
//
// Without an audio device every call is silent and answers "stopped". The
// XACT files are checked (XactCheck.h) before FACT sees them; a damaged
// file, an undecodable wave or a cue whose wave bank is not loaded is
// logged once and stays silent.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/RecycledMap.h"
#include "platform/sdl/XactCheck.h"

struct FAudio;
struct FAudioVoice;
typedef FAudioVoice FAudioMasteringVoice;
typedef FAudioVoice FAudioSourceVoice;
typedef FAudioVoice FAudioSubmixVoice;
typedef struct FACTAudioEngine FACTAudioEngine;
typedef struct FACTWaveBank FACTWaveBank;
typedef struct FACTSoundBank FACTSoundBank;
typedef struct FACTCue FACTCue;
struct FAudioIOStream;

class FAudioBackend : public IAudioBackend {
 public:
  // Opens the default device; IsAvailable() tells whether that worked.
  FAudioBackend();
  ~FAudioBackend() override;

  bool IsAvailable() override { return master_ != nullptr; }
  // The driver and the device's format, or why there is no device, for the
  // start-up log.
  std::string Describe() const;

  uint32_t VoiceCreate(const SoundEffect& sound) override;
  void VoiceDestroy(uint32_t voice) override;
  void VoicePlay(uint32_t voice, bool looped) override;
  void VoiceStop(uint32_t voice) override;
  void VoicePause(uint32_t voice) override;
  void VoiceResume(uint32_t voice) override;
  int VoiceState(uint32_t voice) override;
  void VoiceSetParams(uint32_t voice, float volume, float pitch, float pan) override;
  // Parks new voices of the sound's format until `count` of it are parked
  // (within the parking bound).
  void VoiceReserve(const SoundEffect& sound, int count) override;
  void SetMasterVolume(float volume) override;
  // SDL keeps per-thread data (its error text among it) for every thread
  // that calls it, and frees it by itself only for the threads it made.
  void ThreadEnding() override;

  uint32_t EngineCreate(const std::vector<uint8_t>& settings) override;
  void EngineDestroy(uint32_t engine) override;
  void EngineUpdate(uint32_t engine) override;
  bool EngineSetCategoryVolume(uint32_t engine, const std::string& category, float volume) override;
  void EngineCategoryStop(uint32_t engine, const std::string& category, bool immediate) override;
  uint32_t WaveBankCreate(uint32_t engine, const std::string& path, bool streaming) override;
  void WaveBankDestroy(uint32_t waveBank) override;
  uint32_t SoundBankCreate(uint32_t engine, const std::vector<uint8_t>& bytes) override;
  void SoundBankDestroy(uint32_t soundBank) override;
  uint32_t CueCreate(uint32_t soundBank, const std::string& name) override;
  void CueDestroy(uint32_t cue) override;
  void CuePlay(uint32_t cue) override;
  void CueStop(uint32_t cue, bool immediate) override;
  void CuePause(uint32_t cue, bool pause) override;
  uint32_t CueState(uint32_t cue) override;
  void CueSetVariable(uint32_t cue, const std::string& name, float value) override;

  // Output gains a voice of `sourceChannels` gets for `pan` (-1 left .. 1
  // right) on a device of `deviceChannels`: matrix[out * sourceChannels + in].
  static void PanMatrix(int sourceChannels, int deviceChannels, float pan, float* matrix);

 private:
  struct Voice {
    FAudioSourceVoice* voice = nullptr;
    const SoundEffect* sound = nullptr;
    int channels = 1, rate = 0, bits = 0;
    bool paused = false;
    bool stopped = true;
  };
  // Source voices given back, stopped, kept for the next sound of their
  // format: making one allocates inside FAudio.
  struct ParkedVoice {
    FAudioSourceVoice* voice = nullptr;
    int channels = 0, rate = 0, bits = 0;
  };
  static constexpr size_t kParkedVoices = 128;
  // Voices held at once before a new one's record allocates (the game's
  // sound slots and a margin for fire-and-forget sounds).
  static constexpr size_t kVoiceRoom = 256;
  // Cues held at once (the music's tracks and a margin).
  static constexpr size_t kCueRoom = 64;
  struct Engine {
    FACTAudioEngine* engine = nullptr;
    std::vector<uint8_t> settings;
    xact::SettingsInfo info;
  };
  struct WaveBank {
    uint32_t engine = 0;
    FACTWaveBank* bank = nullptr;
    std::vector<uint8_t> bytes;      // in-memory banks play from here
    FAudioIOStream* file = nullptr;  // streaming banks read from here
    xact::WaveBankInfo info;
  };
  struct SoundBank {
    uint32_t engine = 0;
    FACTSoundBank* bank = nullptr;
    std::vector<uint8_t> bytes;
    xact::SoundBankInfo info;
    std::vector<bool> cueLogged;  // cues already reported as unplayable
  };
  struct Cue {
    uint32_t soundBank = 0;
    FACTCue* cue = nullptr;  // null once its bank went away
    int index = 0;
  };

  // A new source voice for sounds of the format (null when FAudio made
  // none).
  FAudioSourceVoice* NewVoice(int channels, int rate, int bits);
  // Destroys the FACT cues of a sound bank (or of every bank that can play
  // from a wave bank) before FACT would free them behind our back.
  void ReleaseCues(uint32_t soundBank);
  void ReleaseCuesUsing(uint32_t engine, const std::string& waveBankName);
  // Whether every wave a cue may play is in a loaded wave bank.
  bool CuePlayable(const SoundBank& sb, int cueIndex, std::string* missing) const;

  FAudio* audio_ = nullptr;
  FAudioMasteringVoice* master_ = nullptr;
  FAudioSubmixVoice* effects_ = nullptr;  // the sound effects' bus
  int deviceChannels_ = 2;
  int deviceRate_ = 0;
  std::string noDeviceReason_;
  RecycledMap<uint32_t, Voice> voices_;
  std::vector<ParkedVoice> parked_;
  std::map<uint32_t, Engine> engines_;
  std::map<uint32_t, WaveBank> waveBanks_;
  std::map<uint32_t, SoundBank> soundBanks_;
  RecycledMap<uint32_t, Cue> cues_;
};
