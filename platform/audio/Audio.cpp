/*
 * Plays sound effects and XACT music by turning calls on the game's objects into calls on the
 * installed audio backend, which knows voices, engines, banks and cues by number. An object keeps
 * that number, and 0 means it has nothing there, so a missing device or file ends in silence.
 * Starting a sound effect or creating an engine goes through Device(), which needs a working
 * device; objects made earlier are reached through Owner(), so they can still be released once the
 * device is gone. The backend is looked up on each call and its pointer is not stored.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/Backend.h"
#include "platform/FileRead.h"
#include "platform/Log.h"
#include "platform/audio/Wav.h"

namespace {

// Kept here as well as sent to the backend, so it can be read with no backend installed.
float masterVolume = 1.0f;

// The audio backend when it has a device. Without one everything is silent
// (the backend said so when it started).
IAudioBackend* Device() {
  Backend* backend = PlatformLayer::Current();
  IAudioBackend* audio = backend ? backend->audio.get() : nullptr;
  return audio && audio->IsAvailable() ? audio : nullptr;
}

// The backend for releasing objects made earlier (no log).
IAudioBackend* Owner() {
  Backend* backend = PlatformLayer::Current();
  return backend ? backend->audio.get() : nullptr;
}

// std::clamp would pass NaN through, since comparisons with NaN are false; here a NaN volume
// becomes 0.
float Clamp(float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  return ReadRestOfStream(in, out);
}

}  // namespace

// --- SoundEffect -----------------------------------------------------------

std::unique_ptr<SoundEffect> SoundEffect::FromWav(const std::vector<uint8_t>& bytes, const std::string& name) {
  WavData wav = DecodeWav(bytes.data(), bytes.size(), name);
  return std::make_unique<SoundEffect>(wav.channels, wav.sampleRate, wav.bitsPerSample, std::move(wav.pcm), name);
}

SoundEffect::SoundEffect(int channels, int sampleRate, int bitsPerSample, std::vector<uint8_t> pcm,
                         std::string name)
    : channels_(channels), sampleRate_(sampleRate), bits_(bitsPerSample), pcm_(std::move(pcm)),
      name_(std::move(name)) {
  // These checks also keep both divisors in DurationSeconds above zero. The message uses name_
  // because name has already been moved from.
  if ((channels != 1 && channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16) || sampleRate <= 0)
    throw std::invalid_argument("SoundEffect " + name_ + ": unsupported PCM layout");
  // A sound rarely plays more than a few times over itself.
  voices_.reserve(kOverlapRoom);
}

SoundEffect::~SoundEffect() {
  // Destroying the sound cuts off its fire-and-forget voices, even those still playing.
  if (IAudioBackend* audio = Owner()) {
    for (uint32_t v : voices_) audio->VoiceDestroy(v);
  }
}

bool SoundEffect::Play(float volume, float pitch, float pan) {
  IAudioBackend* audio = Device();
  if (!audio) return false;
  // Voices that have finished are returned first.
  std::erase_if(voices_, [audio](uint32_t v) {
    // A voice destroyed here must also leave voices_, or a later sweep or the destructor would use
    // its handle again.
    if (audio->VoiceState(v) != int(SoundState::Stopped)) return false;
    audio->VoiceDestroy(v);
    return true;
  });
  const uint32_t voice = audio->VoiceCreate(*this);
  if (voice == 0) return false;
  // Set before VoicePlay, so the sound does not start with other settings.
  audio->VoiceSetParams(voice, Clamp(volume, 0, 1), Clamp(pitch, -1, 1), Clamp(pan, -1, 1));
  audio->VoicePlay(voice, false);
  // Remembered so that a later Play or the destructor can give the voice back.
  voices_.push_back(voice);
  return true;
}

void SoundEffect::ReserveVoices(int count) const {
  if (IAudioBackend* audio = Device()) audio->VoiceReserve(*this, count);
}

std::unique_ptr<SoundEffectInstance> SoundEffect::CreateInstance() {
  // The instance holds a plain pointer to this sound and passes the sound to the backend in Play,
  // so the sound must still exist then.
  return std::make_unique<SoundEffectInstance>(this);
}

double SoundEffect::DurationSeconds() const {
  const size_t frameBytes = size_t(channels_) * size_t(bits_ / 8);
  // The inner division is on whole numbers and drops a partial frame. For 16-bit stereo a frame is
  // 2 * 2 = 4 bytes, so 176400 bytes at 44100 Hz are 44100 frames, or 1.0 second.
  return double(pcm_.size() / frameBytes) / double(sampleRate_);
}

float SoundEffect::MasterVolume() { return masterVolume; }

void SoundEffect::SetMasterVolume(float v) {
  masterVolume = Clamp(v, 0, 1);
  Backend* backend = PlatformLayer::Current();
  if (backend && backend->audio && backend->audio->IsAvailable()) backend->audio->SetMasterVolume(masterVolume);
}

// --- SoundEffectInstance ---------------------------------------------------

SoundEffectInstance::SoundEffectInstance(SoundEffect* sound) : sound_(sound) {
  if (!sound_) throw std::invalid_argument("SoundEffectInstance: null sound");
}

SoundEffectInstance::~SoundEffectInstance() {
  if (voice_) {
    if (IAudioBackend* audio = Owner()) audio->VoiceDestroy(voice_);
  }
}

void SoundEffectInstance::Reset(SoundEffect* sound) {
  if (!sound) throw std::invalid_argument("SoundEffectInstance: null sound");
  if (voice_) {
    if (IAudioBackend* audio = Owner()) {
      // The same sound can go on using its voice, so stopping is enough and the next Play need not
      // create one.
      if (sound == sound_)
        audio->VoiceStop(voice_);
      else
        audio->VoiceDestroy(voice_);
    }
    // Forgotten even when there is no backend to take it back, so the new sound cannot play on the
    // old one's voice.
    if (sound != sound_) voice_ = 0;
  }
  sound_ = sound;
  // The defaults are only stored here; Play pushes them when it starts the stopped or new voice.
  volume_ = 1;
  pitch_ = 0;
  pan_ = 0;
  looped_ = false;
}

void SoundEffectInstance::Play() {
  IAudioBackend* audio = Device();
  if (!audio) return;
  // The voice is made on the first Play and kept for later ones. If the backend has none to give,
  // voice_ stays 0 and the next Play tries again.
  if (!voice_) voice_ = audio->VoiceCreate(*sound_);
  if (!voice_) return;
  switch (SoundState(audio->VoiceState(voice_))) {
    case SoundState::Playing:
      return;
    case SoundState::Paused:
      audio->VoiceResume(voice_);
      return;
    case SoundState::Stopped:
      // Volume, pitch and pan may have been set before the voice existed, so they are sent now.
      PushParams();
      // The loop flag reaches the voice only here, so a change made while it plays or is paused
      // waits for the next start from stopped.
      audio->VoicePlay(voice_, looped_);
      return;
  }
}

void SoundEffectInstance::Stop(bool) {
  // Plain voices have no authored release, so both ways stop at once.
  if (!voice_) return;
  if (IAudioBackend* audio = Owner()) audio->VoiceStop(voice_);
}

void SoundEffectInstance::Pause() {
  if (!voice_) return;
  if (IAudioBackend* audio = Owner()) audio->VoicePause(voice_);
}

void SoundEffectInstance::Resume() {
  if (!voice_) return;
  IAudioBackend* audio = Owner();
  if (!audio) return;
  // Unlike Play, this does not start a stopped voice.
  if (SoundState(audio->VoiceState(voice_)) == SoundState::Paused) audio->VoiceResume(voice_);
}

SoundState SoundEffectInstance::State() const {
  if (!voice_) return SoundState::Stopped;
  IAudioBackend* audio = Owner();
  if (!audio || !audio->IsAvailable()) return SoundState::Stopped;
  const int s = audio->VoiceState(voice_);
  // Any number other than Playing or Paused reads as Stopped, so an unexpected backend value never
  // becomes an invalid SoundState.
  return s == int(SoundState::Playing) || s == int(SoundState::Paused) ? SoundState(s) : SoundState::Stopped;
}

void SoundEffectInstance::SetVolume(float v) {
  volume_ = Clamp(v, 0, 1);
  PushParams();
}

void SoundEffectInstance::SetPitch(float octaves) {
  pitch_ = Clamp(octaves, -1, 1);
  PushParams();
}

void SoundEffectInstance::SetPan(float p) {
  pan_ = Clamp(p, -1, 1);
  PushParams();
}

void SoundEffectInstance::PushParams() {
  // With no voice yet the values wait in the fields until Play.
  if (!voice_) return;
  if (IAudioBackend* audio = Owner()) audio->VoiceSetParams(voice_, volume_, pitch_, pan_);
}

// --- XACT ------------------------------------------------------------------

AudioEngine::AudioEngine(const std::string& settingsFile) {
  // Without a device handle_ stays 0 and nothing is logged. Banks built on this engine then skip
  // their files, and their cues get handle 0.
  IAudioBackend* audio = Device();
  if (!audio) return;
  std::vector<uint8_t> bytes;
  if (!ReadFile(settingsFile, bytes)) {
    PlatformLog("cannot read audio settings " + settingsFile + ": music is off");
    return;
  }
  handle_ = audio->EngineCreate(bytes);
  if (!handle_) PlatformLog("audio settings " + settingsFile + " could not be used: music is off");
}

AudioEngine::~AudioEngine() {
  if (!handle_) return;
  if (IAudioBackend* audio = Owner()) audio->EngineDestroy(handle_);
}

void AudioEngine::Update() {
  if (!handle_) return;
  if (IAudioBackend* audio = Owner()) audio->EngineUpdate(handle_);
}

// A category is just a name and a plain pointer to this engine. It has nothing to release, but
// must not be used after the engine is gone.
AudioCategory AudioEngine::GetCategory(const std::string& name) { return AudioCategory(this, name); }

void AudioCategory::SetVolume(float volume) {
  if (!engine_ || !engine_->IsAvailable()) return;
  if (IAudioBackend* audio = Owner()) audio->EngineSetCategoryVolume(engine_->Handle(), name_, Clamp(volume, 0, 1));
}

void AudioCategory::Stop(AudioStopOptions options) {
  if (!engine_ || !engine_->IsAvailable()) return;
  if (IAudioBackend* audio = Owner())
    audio->EngineCategoryStop(engine_->Handle(), name_, options == AudioStopOptions::Immediate);
}

WaveBank::WaveBank(AudioEngine& engine, const std::string& path) {
  if (!engine.IsAvailable()) return;
  // The backend is given the path here, whereas SoundBank reads its file itself and passes bytes.
  // The last argument asks for streaming.
  if (IAudioBackend* audio = Owner()) handle_ = audio->WaveBankCreate(engine.Handle(), path, false);
  if (!handle_) PlatformLog("cannot load wave bank " + path);
}

WaveBank::WaveBank(AudioEngine& engine, const std::string& path, int, int) {
  // The backend picks its own streaming buffer; offset and packet size are
  // the original engine's tuning values.
  if (!engine.IsAvailable()) return;
  if (IAudioBackend* audio = Owner()) handle_ = audio->WaveBankCreate(engine.Handle(), path, true);
  if (!handle_) PlatformLog("cannot load wave bank " + path);
}

WaveBank::~WaveBank() {
  if (!handle_) return;
  if (IAudioBackend* audio = Owner()) audio->WaveBankDestroy(handle_);
}

SoundBank::SoundBank(AudioEngine& engine, const std::string& path) {
  if (!engine.IsAvailable()) return;
  IAudioBackend* audio = Owner();
  if (!audio) return;
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    PlatformLog("cannot read sound bank " + path);
    return;
  }
  handle_ = audio->SoundBankCreate(engine.Handle(), bytes);
  if (!handle_) PlatformLog("cannot load sound bank " + path);
}

SoundBank::~SoundBank() {
  // Cues must go before their bank. Left to member destruction, they would be released only after
  // SoundBankDestroy had run.
  fireAndForget_.clear();
  if (!handle_) return;
  if (IAudioBackend* audio = Owner()) audio->SoundBankDestroy(handle_);
}

std::unique_ptr<Cue> SoundBank::GetCue(const std::string& name, std::unique_ptr<Cue> reuse) {
  // Released first, so the old cue is let go even when no new one can be made.
  if (reuse) reuse->Release();
  uint32_t cue = 0;
  if (handle_) {
    if (IAudioBackend* audio = Owner()) cue = audio->CueCreate(handle_, name);
  }
  if (!reuse) return std::make_unique<Cue>(cue, name);
  // Release has set the old handle to 0, so nothing is lost by overwriting it.
  reuse->handle_ = cue;
  reuse->name_ = name;
  return reuse;
}

void SoundBank::PlayCue(const std::string& name) {
  // Finished cues are cleared only here, so they stay in the list until the next PlayCue or the
  // bank's end.
  std::erase_if(fireAndForget_, [](const std::unique_ptr<Cue>& c) { return c->IsStopped(); });
  std::unique_ptr<Cue> cue = GetCue(name);
  cue->Play();
  // The list keeps the cue alive; otherwise it would be destroyed on return and its playing let
  // go. A cue with handle 0 reads as stopped and is not kept.
  if (!cue->IsStopped()) fireAndForget_.push_back(std::move(cue));
}

Cue::Cue(uint32_t handle, std::string name) : handle_(handle), name_(std::move(name)) {}

Cue::~Cue() { Release(); }

void Cue::Release() {
  if (!handle_) return;
  if (IAudioBackend* audio = Owner()) audio->CueDestroy(handle_);
  // Cleared so that a second Release, such as the destructor's, does nothing.
  handle_ = 0;
}

void Cue::Play() {
  if (!handle_) return;
  if (IAudioBackend* audio = Owner()) audio->CuePlay(handle_);
}

void Cue::Stop(AudioStopOptions options) {
  if (!handle_) return;
  if (IAudioBackend* audio = Owner()) audio->CueStop(handle_, options == AudioStopOptions::Immediate);
}

void Cue::Pause() {
  if (!handle_) return;
  // One backend call serves both ways: true pauses, and false in Resume continues.
  if (IAudioBackend* audio = Owner()) audio->CuePause(handle_, true);
}

void Cue::Resume() {
  if (!handle_) return;
  if (IAudioBackend* audio = Owner()) audio->CuePause(handle_, false);
}

namespace {
uint32_t CueFlags(uint32_t handle) {
  // Having no cue, backend or device counts as Stopped, which lets PlayCue drop such cues instead
  // of holding them.
  if (!handle) return uint32_t(CueStateFlags::Stopped);
  IAudioBackend* audio = Owner();
  if (!audio || !audio->IsAvailable()) return uint32_t(CueStateFlags::Stopped);
  return audio->CueState(handle);
}
}  // namespace

// These queries test bits rather than compare the whole value, so other flags set at the same time
// do not hide a state.
bool Cue::IsPlaying() const { return CueFlags(handle_) & uint32_t(CueStateFlags::Playing); }
bool Cue::IsStopped() const { return CueFlags(handle_) & uint32_t(CueStateFlags::Stopped); }
bool Cue::IsStopping() const { return CueFlags(handle_) & uint32_t(CueStateFlags::Stopping); }
bool Cue::IsPaused() const { return CueFlags(handle_) & uint32_t(CueStateFlags::Paused); }
bool Cue::IsPrepared() const { return CueFlags(handle_) & uint32_t(CueStateFlags::Prepared); }

void Cue::SetVariable(const std::string& name, float value) {
  if (!handle_) return;
  if (IAudioBackend* audio = Owner()) audio->CueSetVariable(handle_, name, value);
}
