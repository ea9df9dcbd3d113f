#pragma once
// Sound effects with instances, and the XACT objects the music uses. With
// no audio device everything works and stays silent (the backend says so once
// when it starts).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class SoundState { Playing = 0, Paused = 1, Stopped = 2 };
enum class AudioStopOptions { AsAuthored, Immediate };

class SoundEffectInstance;

class SoundEffect {
 public:
  // Decodes a RIFF WAVE file (PCM 8/16-bit, mono or stereo). Throws
  // std::runtime_error naming `name` when the data is not a usable WAV.
  static std::unique_ptr<SoundEffect> FromWav(const std::vector<uint8_t>& bytes, const std::string& name);
  SoundEffect(int channels, int sampleRate, int bitsPerSample, std::vector<uint8_t> pcm, std::string name);
  ~SoundEffect();

  // Fire and forget; false when no voice could be had.
  bool Play(float volume = 1.0f, float pitch = 0.0f, float pan = 0.0f);
  std::unique_ptr<SoundEffectInstance> CreateInstance();
  // Has the backend make `count` voices of this sound's format now (at
  // load), for any sound of the format to play on later.
  void ReserveVoices(int count) const;
  double DurationSeconds() const;
  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }
  int BitsPerSample() const { return bits_; }
  const std::vector<uint8_t>& Pcm() const { return pcm_; }

  static float MasterVolume();
  static void SetMasterVolume(float v);

 private:
  int channels_, sampleRate_, bits_;
  std::vector<uint8_t> pcm_;
  std::string name_;
  std::vector<uint32_t> voices_;  // fire-and-forget voices still alive
  static constexpr size_t kOverlapRoom = 8;
};

class SoundEffectInstance {
 public:
  explicit SoundEffectInstance(SoundEffect* sound);
  ~SoundEffectInstance();
  SoundEffectInstance(const SoundEffectInstance&) = delete;
  SoundEffectInstance& operator=(const SoundEffectInstance&) = delete;

  void Play();
  void Stop(bool immediate = true);
  void Pause();
  void Resume();
  SoundState State() const;
  float Volume() const { return volume_; }
  void SetVolume(float v);
  float Pitch() const { return pitch_; }
  void SetPitch(float octaves);
  float Pan() const { return pan_; }
  void SetPan(float p);
  bool IsLooped() const { return looped_; }
  void SetIsLooped(bool l) { looped_ = l; }
  SoundEffect* Sound() const { return sound_; }
  // Makes this a fresh instance of `sound` (never null), as
  // CreateInstance would, without a new object: stopped, at full volume,
  // no pitch, centre pan, not looped. Its voice is given back unless the
  // sound is the same (it is stopped then).
  void Reset(SoundEffect* sound);

 private:
  void PushParams();
  SoundEffect* sound_;
  uint32_t voice_ = 0;
  float volume_ = 1, pitch_ = 0, pan_ = 0;
  bool looped_ = false;
};

class AudioCategory;

// XACT engine. Create it first and destroy it last (banks and cues first):
// the owner keeps that order.
class AudioEngine {
 public:
  // `settingsFile`: the engine settings (.xgs). A missing or bad file leaves
  // the engine silent (logged).
  explicit AudioEngine(const std::string& settingsFile);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;
  void Update();
  AudioCategory GetCategory(const std::string& name);
  bool IsAvailable() const { return handle_ != 0; }
  uint32_t Handle() const { return handle_; }

 private:
  uint32_t handle_ = 0;
};

class AudioCategory {
 public:
  AudioCategory(AudioEngine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}
  void SetVolume(float volume);
  void Stop(AudioStopOptions options);
  const std::string& Name() const { return name_; }

 private:
  AudioEngine* engine_;
  std::string name_;
};

class WaveBank {
 public:
  WaveBank(AudioEngine& engine, const std::string& path);  // in memory
  WaveBank(AudioEngine& engine, const std::string& path, int offset, int packetSize);  // streaming
  ~WaveBank();
  bool IsLoaded() const { return handle_ != 0; }

 private:
  uint32_t handle_ = 0;
};

class Cue;

class SoundBank {
 public:
  SoundBank(AudioEngine& engine, const std::string& path);
  ~SoundBank();
  // A cue by name; never null: an unknown cue (or a silent engine) gives a
  // cue that plays nothing and reads as stopped. A cue given in `reuse` (one
  // that has played, say) is made the new one instead of a new object: its
  // old playing is let go, as when it is destroyed.
  std::unique_ptr<Cue> GetCue(const std::string& name, std::unique_ptr<Cue> reuse = nullptr);
  void PlayCue(const std::string& name);
  bool IsLoaded() const { return handle_ != 0; }

 private:
  uint32_t handle_ = 0;
  std::vector<std::unique_ptr<Cue>> fireAndForget_;
};

class Cue {
 public:
  Cue(uint32_t handle, std::string name);
  ~Cue();
  Cue(const Cue&) = delete;
  Cue& operator=(const Cue&) = delete;
  void Play();
  void Stop(AudioStopOptions options);
  void Pause();
  void Resume();
  bool IsPlaying() const;
  bool IsStopped() const;
  bool IsStopping() const;
  bool IsPaused() const;
  bool IsPrepared() const;
  void SetVariable(const std::string& name, float value);
  const std::string& Name() const { return name_; }

 private:
  friend class SoundBank;
  // Lets the backend's cue go (as the destructor does).
  void Release();
  uint32_t handle_;
  std::string name_;
};
