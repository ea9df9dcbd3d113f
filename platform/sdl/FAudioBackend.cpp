/*
 * Plays sound effects as FAudio source voices and XACT cues through FACT, all on one device and
 * one mastering voice. Effects run from source voice to the effects_ bus to the master; each XACT
 * engine mixes into a submix voice of its own. Callers hold number handles, and an unknown handle
 * is ignored or answered with 0, false or Stopped. An engine comes first, then its wave and sound
 * banks, then cues, which are refused until the wave banks they need are loaded. Tearing down runs
 * the other way, because cues point into banks and banks into their engine.
 */
#include "platform/sdl/FAudioBackend.h"

#include <FACT.h>
#include <FAudio.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/FileRead.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/sdl/SdlMemory.h"

namespace {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  return ReadRestOfStream(in, out);
}

// Gives both the engine and its mastering voice or neither: on failure whatever was opened is
// released and both pointers are null.
bool OpenDevice(FAudio** audio, FAudioMasteringVoice** master) {
  *audio = nullptr;
  *master = nullptr;
  if (FAudioCreate(audio, 0, FAUDIO_DEFAULT_PROCESSOR) != 0 || !*audio) {
    *audio = nullptr;
    return false;
  }
  if (FAudio_CreateMasteringVoice(*audio, master, FAUDIO_DEFAULT_CHANNELS, FAUDIO_DEFAULT_SAMPLERATE, 0, 0,
                                  nullptr) != 0 ||
      !*master) {
    FAudio_Release(*audio);
    *audio = nullptr;
    *master = nullptr;
    return false;
  }
  return true;
}

}  // namespace

// A failure here is not fatal: audio_ and master_ end up both set or both null, the create calls
// then return 0, and noDeviceReason_ keeps the cause for Describe.
FAudioBackend::FAudioBackend() {
  // FAudio allocates through SDL: its voices, locks and buffer entries come
  // from SDL's pool and go back to it.
  SdlMemory::Install();
  voices_.Reserve(kVoiceRoom);
  cues_.Reserve(kCueRoom);
  // The code that parks voices checks this same bound first, so the vector does not reallocate
  // later.
  parked_.reserve(kParkedVoices);
  // Without a device FAudio fails here (Describe says why).
  SDL_ClearError();
  if (!OpenDevice(&audio_, &master_)) {
    // Read at once, before another SDL call can replace the message; it was cleared above so that
    // an older error is not taken for this one.
    const char* why = SDL_GetError();
    noDeviceReason_ = why && *why ? why : "no sound device found";
    return;
  }
  FAudioVoiceDetails details{};
  FAudioVoice_GetVoiceDetails(master_, &details);
  // At most 8, because the pan matrices have 16 floats: two source channels times eight device
  // channels.
  deviceChannels_ = int(std::clamp<uint32_t>(details.InputChannels, 1, 8));
  deviceRate_ = int(details.InputSampleRate);
  // Sound effects mix into a bus of their own, which carries their master
  // volume; the XACT engines have theirs.
  if (FAudio_CreateSubmixVoice(audio_, &effects_, uint32_t(deviceChannels_), details.InputSampleRate, 0, 0,
                               nullptr, nullptr) != 0) {
    // Every effect voice sends to this bus, so without it the device is given up as a whole, the
    // mastering voice before the engine that owns it.
    effects_ = nullptr;
    FAudioVoice_DestroyVoice(master_);
    FAudio_Release(audio_);
    master_ = nullptr;
    audio_ = nullptr;
    noDeviceReason_ = "the sound device took no mixing voice";
  }
}

std::string FAudioBackend::Describe() const {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!master_) return "no device (" + noDeviceReason_ + "); the game runs without sound";
  return std::string(driver ? driver : "default") + " driver, default device, " + std::to_string(deviceChannels_) +
         " channels at " + std::to_string(deviceRate_) + " Hz";
}

// EngineDestroy erases the entry it is given, which is what ends the loop over the engines.
FAudioBackend::~FAudioBackend() {
  // XACT's order: cues, banks, then the engines; voices before the device.
  while (!engines_.empty()) EngineDestroy(engines_.begin()->first);
  for (auto& [id, v] : voices_) FAudioVoice_DestroyVoice(v.voice);
  voices_.clear();
  for (const ParkedVoice& p : parked_) FAudioVoice_DestroyVoice(p.voice);
  parked_.clear();
  // Only now does nothing send to the bus: FAudio refuses to destroy a voice that another one
  // still sends to. The same holds for the master after it.
  if (effects_) FAudioVoice_DestroyVoice(effects_);
  if (master_) FAudioVoice_DestroyVoice(master_);
  if (audio_) FAudio_Release(audio_);
}

// --- sound effect voices ---------------------------------------------------

uint32_t FAudioBackend::VoiceCreate(const SoundEffect& sound) {
  if (!audio_ || !master_) return 0;
  // A voice given back for a sound of the same format is taken again, as
  // it was left: stopped, with nothing queued.
  FAudioSourceVoice* voice = nullptr;
  for (size_t i = 0; i < parked_.size(); ++i) {
    const ParkedVoice& p = parked_[i];
    if (p.channels == sound.Channels() && p.rate == sound.SampleRate() && p.bits == sound.BitsPerSample()) {
      voice = p.voice;
      // The last entry fills the gap, as the order of parked voices does not matter. The pointer
      // was copied out first, because p refers to the slot overwritten here.
      parked_[i] = parked_.back();
      parked_.pop_back();
      // Parking leaves the last sound's volume and pitch on the voice, so both go back to their
      // defaults. The pan is set below for new and reused voices alike.
      FAudioVoice_SetVolume(voice, 1.0f, FAUDIO_COMMIT_NOW);
      FAudioSourceVoice_SetFrequencyRatio(voice, 1.0f, FAUDIO_COMMIT_NOW);
      break;
    }
  }
  if (!voice) voice = NewVoice(sound.Channels(), sound.SampleRate(), sound.BitsPerSample());
  if (!voice) return 0;
  const uint32_t id = NewHandle();
  Voice& v = voices_.Insert(id);
  v.voice = voice;
  // Only the address is kept: the sound must outlive this voice's use of it, since VoicePlay reads
  // its samples through this pointer.
  v.sound = &sound;
  v.channels = sound.Channels();
  v.rate = sound.SampleRate();
  v.bits = sound.BitsPerSample();
  // Centre pan until told otherwise.
  float matrix[16];
  PanMatrix(v.channels, deviceChannels_, 0.0f, matrix);
  FAudioVoice_SetOutputMatrix(voice, effects_, uint32_t(v.channels), uint32_t(deviceChannels_), matrix,
                              FAUDIO_COMMIT_NOW);
  return id;
}

// Makes a stopped voice for plain PCM, or returns null when FAudio refuses the format. Its
// channels, rate and bits cannot change afterwards, so parked voices are matched on all three.
FAudioSourceVoice* FAudioBackend::NewVoice(int channels, int rate, int bits) {
  FAudioWaveFormatEx format{};
  format.wFormatTag = FAUDIO_FORMAT_PCM;
  format.nChannels = uint16_t(channels);
  format.nSamplesPerSec = uint32_t(rate);
  format.wBitsPerSample = uint16_t(bits);
  // Bytes for one sample on all channels: 2 channels of 16 bits give 4, and at 44100 Hz the next
  // line gives 176400 bytes a second.
  format.nBlockAlign = uint16_t(format.nChannels * format.wBitsPerSample / 8);
  format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
  // Sends to the bus alone and not to the master, so SetMasterVolume reaches every effect; the
  // output matrices name the same target.
  FAudioSendDescriptor send{0, effects_};
  FAudioVoiceSends sends{1, &send};
  FAudioSourceVoice* voice = nullptr;
  // Pitch goes up to one octave: a frequency ratio of 2.
  if (FAudio_CreateSourceVoice(audio_, &voice, &format, 0, 2.0f, nullptr, &sends, nullptr) != 0) return nullptr;
  return voice;
}

// Tops up the idle voices of this sound's format to `count`. Voices in use are not counted, and it
// ends early, without an error, when the parking bound is reached or FAudio refuses a voice.
void FAudioBackend::VoiceReserve(const SoundEffect& sound, int count) {
  if (!audio_ || !master_) return;
  const int channels = sound.Channels(), rate = sound.SampleRate(), bits = sound.BitsPerSample();
  int parked = 0;
  for (const ParkedVoice& p : parked_) parked += p.channels == channels && p.rate == rate && p.bits == bits;
  // Each new voice is also given a buffer of silence and flushed at once:
  // FAudio's record of a submitted buffer is then made now, as many as the
  // voices can hold at once, and the mixer hands it back to SDL's pool for
  // the buffers of play.
  static constexpr uint8_t kSilence[4] = {};
  FAudioBuffer silence{};
  // One sample on all channels: 4 bytes for 16-bit stereo, which is all that kSilence holds. The
  // array is static because FAudio keeps the pointer and does not copy the data.
  silence.AudioBytes = uint32_t(channels * bits / 8);
  silence.pAudioData = kSilence;
  for (; parked < count && parked_.size() < kParkedVoices; ++parked) {
    FAudioSourceVoice* voice = NewVoice(channels, rate, bits);
    if (!voice) return;
    // The voice has not been started, so the silence is never heard. A voice whose buffer was
    // refused is still parked, as it can be used all the same.
    if (FAudioSourceVoice_SubmitSourceBuffer(voice, &silence, nullptr) == 0)
      FAudioSourceVoice_FlushSourceBuffers(voice);
    parked_.push_back({voice, channels, rate, bits});
  }
}

void FAudioBackend::VoiceDestroy(uint32_t voice) {
  Voice* v = voices_.Find(voice);
  if (!v) return;
  // Kept for the next sound of its format, up to a bound.
  if (parked_.size() < kParkedVoices) {
    // The stop has to come before the flush, since flushing a started voice leaves its current
    // buffer queued. A parked voice would then still point at the samples of a sound that may be
    // gone.
    FAudioSourceVoice_Stop(v->voice, 0, FAUDIO_COMMIT_NOW);
    FAudioSourceVoice_FlushSourceBuffers(v->voice);
    parked_.push_back({v->voice, v->channels, v->rate, v->bits});
  } else {
    FAudioVoice_DestroyVoice(v->voice);
  }
  // Erased last, because v points into this table.
  voices_.Erase(voice);
}

// Starts from the beginning, also when the voice is already playing or paused: the old buffer is
// dropped first. A sound without samples leaves the voice as it was.
void FAudioBackend::VoicePlay(uint32_t voice, bool looped) {
  Voice* found = voices_.Find(voice);
  if (!found) return;
  Voice& v = *found;
  const std::vector<uint8_t>& pcm = v.sound->Pcm();
  if (pcm.empty()) return;
  FAudioSourceVoice_Stop(v.voice, 0, FAUDIO_COMMIT_NOW);
  FAudioSourceVoice_FlushSourceBuffers(v.voice);
  FAudioBuffer buffer{};
  buffer.Flags = FAUDIO_END_OF_STREAM;
  buffer.AudioBytes = uint32_t(pcm.size());
  // FAudio plays straight from the sound's own bytes, so they must not move or be freed while the
  // buffer is queued.
  buffer.pAudioData = pcm.data();
  // A looped buffer never leaves the queue by itself, so VoiceState does not see such a sound end
  // until it is stopped.
  buffer.LoopCount = looped ? FAUDIO_LOOP_INFINITE : 0;
  // After a refusal the queue is empty from the flush above, so VoiceState will answer Stopped.
  if (FAudioSourceVoice_SubmitSourceBuffer(v.voice, &buffer, nullptr) != 0) return;
  FAudioSourceVoice_Start(v.voice, 0, FAUDIO_COMMIT_NOW);
  v.paused = false;
  v.stopped = false;
}

// Unlike a pause, this drops the buffer: the position is lost, VoiceResume does nothing, and only
// VoicePlay makes the voice sound again.
void FAudioBackend::VoiceStop(uint32_t voice) {
  Voice* v = voices_.Find(voice);
  if (!v) return;
  FAudioSourceVoice_Stop(v->voice, 0, FAUDIO_COMMIT_NOW);
  FAudioSourceVoice_FlushSourceBuffers(v->voice);
  v->paused = false;
  v->stopped = true;
}

void FAudioBackend::VoicePause(uint32_t voice) {
  Voice* v = voices_.Find(voice);
  if (!v || v->stopped) return;
  // No flush here: the buffer stays queued with its position, and VoiceResume goes on from there.
  FAudioSourceVoice_Stop(v->voice, 0, FAUDIO_COMMIT_NOW);
  v->paused = true;
}

void FAudioBackend::VoiceResume(uint32_t voice) {
  Voice* v = voices_.Find(voice);
  if (!v || !v->paused) return;
  FAudioSourceVoice_Start(v->voice, 0, FAUDIO_COMMIT_NOW);
  v->paused = false;
}

// Also updates the voice: no callback tells when a sound ends, so the end is noticed here, from an
// empty queue, and kept in `stopped`.
int FAudioBackend::VoiceState(uint32_t voice) {
  Voice* v = voices_.Find(voice);
  if (!v || v->stopped) return int(SoundState::Stopped);
  FAudioVoiceState state{};
  FAudioSourceVoice_GetState(v->voice, &state, FAUDIO_VOICE_NOSAMPLESPLAYED);
  // Tested before `paused`, so a sound that had already ended when it was paused counts as
  // stopped.
  if (state.BuffersQueued == 0) {
    v->stopped = true;  // played to its end
    return int(SoundState::Stopped);
  }
  return int(v->paused ? SoundState::Paused : SoundState::Playing);
}

// Fills a gain for each pair of channels, at [out * sourceChannels + in], so `matrix` needs room
// for sourceChannels * deviceChannels floats. Outputs past the first two stay at zero.
void FAudioBackend::PanMatrix(int sourceChannels, int deviceChannels, float pan, float* matrix) {
  std::fill(matrix, matrix + sourceChannels * deviceChannels, 0.0f);
  // Clamp lets a NaN through, so it is turned into the centre first.
  pan = std::clamp(std::isnan(pan) ? 0.0f : pan, -1.0f, 1.0f);
  if (deviceChannels == 1) {
    // One speaker has no sides, so pan is ignored and the source channels are averaged: stereo
    // gets 0.5 each, which keeps two full channels from adding up past full level.
    for (int in = 0; in < sourceChannels; ++in) matrix[in] = 1.0f / float(sourceChannels);
    return;
  }
  // Balance: the side panned away from fades out, the other stays full.
  const float left = pan > 0 ? 1.0f - pan : 1.0f;
  // A pan of 0.25 gives left 0.75 and right 1; a pan of -1 gives left 1 and right 0.
  const float right = pan < 0 ? 1.0f + pan : 1.0f;
  if (sourceChannels == 1) {
    matrix[0 * sourceChannels + 0] = left;
    matrix[1 * sourceChannels + 0] = right;
  } else {
    // Each stereo channel stays on its own side: panning fully right silences the left channel and
    // does not move it across.
    matrix[0 * sourceChannels + 0] = left;
    matrix[1 * sourceChannels + 1] = right;
  }
}

// Works on a voice in any state. A pitch of 1 doubles the frequency, the most NewVoice allows for,
// and -1 halves it; values outside the ranges are held at their ends.
void FAudioBackend::VoiceSetParams(uint32_t voice, float volume, float pitch, float pan) {
  Voice* found = voices_.Find(voice);
  if (!found) return;
  Voice& v = *found;
  FAudioVoice_SetVolume(v.voice, std::clamp(volume, 0.0f, 1.0f), FAUDIO_COMMIT_NOW);
  // Pitch in octaves: a frequency ratio of 2^pitch.
  FAudioSourceVoice_SetFrequencyRatio(v.voice, std::exp2(std::clamp(pitch, -1.0f, 1.0f)), FAUDIO_COMMIT_NOW);
  float matrix[16];
  PanMatrix(v.channels, deviceChannels_, pan, matrix);
  FAudioVoice_SetOutputMatrix(v.voice, effects_, uint32_t(v.channels), uint32_t(deviceChannels_), matrix,
                              FAUDIO_COMMIT_NOW);
}

void FAudioBackend::SetMasterVolume(float volume) {
  // Sound effects only: the XACT engines mix into buses of their own.
  if (effects_) FAudioVoice_SetVolume(effects_, std::clamp(volume, 0.0f, 1.0f), FAUDIO_COMMIT_NOW);
}

// Frees what SDL keeps for the calling thread, so it has to run on the very thread that is ending.
void FAudioBackend::ThreadEnding() { SDL_TLSCleanup(); }

// --- XACT --------------------------------------------------------------------

uint32_t FAudioBackend::EngineCreate(const std::vector<uint8_t>& settings) {
  if (!IsAvailable()) return 0;
  Engine e;
  std::string error;
  // Checked before FACT parses them. The details read into e.info are needed later, when
  // SoundBankCreate checks a bank against its engine.
  if (!xact::CheckSettings(settings.data(), settings.size(), &e.info, &error)) {
    PlatformLog("audio settings are damaged: " + error);
    return 0;
  }
  // The engine plays through the one device the sound effects use (some
  // drivers open a device only once), into a submix voice of its own that
  // it takes for its "mastering voice". FACT's shut-down destroys that voice,
  // stops the FAudio engine and releases one reference: the reference is
  // added here, and EngineDestroy starts the engine again.
  FAudioVoiceDetails details{};
  // The submix takes the master's own channel count and rate, not the clamped deviceChannels_ of
  // the effects.
  FAudioVoice_GetVoiceDetails(master_, &details);
  FAudioSubmixVoice* submix = nullptr;
  if (FAudio_CreateSubmixVoice(audio_, &submix, details.InputChannels, details.InputSampleRate, 0, 0, nullptr,
                               nullptr) != 0 ||
      !submix)
    return 0;
  if (FACTCreateEngine(0, &e.engine) != 0 || !e.engine) {
    FAudioVoice_DestroyVoice(submix);
    return 0;
  }
  FAudio_AddRef(audio_);
  // params points into this copy. Moving e into engines_ below hands over the vector's heap block,
  // so the address stays good; copying the Engine would not keep it.
  e.settings = settings;
  FACTRuntimeParameters params{};
  params.lookAheadTime = FACT_ENGINE_LOOKAHEAD_DEFAULT;
  params.pGlobalSettingsBuffer = e.settings.data();
  params.globalSettingsBufferSize = uint32_t(e.settings.size());
  params.pXAudio2 = audio_;
  params.pMasteringVoice = submix;
  if (FACTAudioEngine_Initialize(e.engine, &params) != 0) {
    // The settings passed the check, so this is unexpected. Parsing is the
    // only step that can fail when the device is given, and then FACT has
    // not taken the voice or the reference yet.
    FACTAudioEngine_Release(e.engine);
    FAudioVoice_DestroyVoice(submix);
    // Takes back the reference added above, since no shut-down will run to do it.
    FAudio_Release(audio_);
    FAudio_StartEngine(audio_);
    PlatformLog("the XACT engine did not start");
    return 0;
  }
  const uint32_t id = NewHandle();
  engines_.emplace(id, std::move(e));
  return id;
}

void FAudioBackend::EngineDestroy(uint32_t engine) {
  auto it = engines_.find(engine);
  if (it == engines_.end()) return;
  // Cues, then sound banks, then wave banks, then the engine.
  for (auto sb = soundBanks_.begin(); sb != soundBanks_.end();) {
    // Taken before the call, because SoundBankDestroy erases the entry sb stands on.
    auto next = std::next(sb);
    if (sb->second.engine == engine) SoundBankDestroy(sb->first);
    sb = next;
  }
  // The engine's sound banks are gone by now and their cues with them, so the search for cues in
  // WaveBankDestroy finds none for this engine.
  for (auto wb = waveBanks_.begin(); wb != waveBanks_.end();) {
    auto next = std::next(wb);
    if (wb->second.engine == engine) WaveBankDestroy(wb->first);
    wb = next;
  }
  FACTAudioEngine_ShutDown(it->second.engine);
  FACTAudioEngine_Release(it->second.engine);
  engines_.erase(it);
  // The shut-down stopped the shared FAudio engine; the sound effects go on.
  FAudio_StartEngine(audio_);
}

void FAudioBackend::EngineUpdate(uint32_t engine) {
  auto it = engines_.find(engine);
  if (it != engines_.end()) FACTAudioEngine_DoWork(it->second.engine);
}

// False when the engine is unknown or its settings have no category of this name. Volumes above 1
// are cut to 1.
bool FAudioBackend::EngineSetCategoryVolume(uint32_t engine, const std::string& category, float volume) {
  auto it = engines_.find(engine);
  if (it == engines_.end()) return false;
  const uint16_t cat = FACTAudioEngine_GetCategory(it->second.engine, category.c_str());
  if (cat == FACTCATEGORY_INVALID) return false;
  FACTAudioEngine_SetVolume(it->second.engine, cat, std::clamp(volume, 0.0f, 1.0f));
  return true;
}

void FAudioBackend::EngineCategoryStop(uint32_t engine, const std::string& category, bool immediate) {
  auto it = engines_.find(engine);
  if (it == engines_.end()) return;
  const uint16_t cat = FACTAudioEngine_GetCategory(it->second.engine, category.c_str());
  if (cat == FACTCATEGORY_INVALID) return;
  // Immediate cuts the sounds off; release lets them go through the ending authored for them.
  FACTAudioEngine_Stop(it->second.engine, cat, immediate ? FACT_FLAG_STOP_IMMEDIATE : FACT_FLAG_STOP_RELEASE);
}

// Loads a bank whole into memory or opens it for streaming; both ways check its contents before
// FACT sees them. Returns 0 on failure, with a log line only when the check fails.
uint32_t FAudioBackend::WaveBankCreate(uint32_t engine, const std::string& path, bool streaming) {
  auto eng = engines_.find(engine);
  if (eng == engines_.end()) return 0;
  WaveBank wb;
  wb.engine = engine;
  std::string error;
  FACTWaveBank* bank = nullptr;
  if (!streaming) {
    if (!ReadWholeFile(path, wb.bytes)) return 0;  // the caller logs the missing file
    if (!xact::CheckWaveBank(wb.bytes.data(), wb.bytes.size(), false, &wb.info, &error)) {
      PlatformLog("wave bank " + path + " cannot be played: " + error);
      return 0;
    }
    // FACT plays from wb.bytes in place, so they must live as long as the bank. The move into
    // waveBanks_ keeps their address.
    if (FACTAudioEngine_CreateInMemoryWaveBank(eng->second.engine, wb.bytes.data(), uint32_t(wb.bytes.size()), 0,
                                               0, &bank) != 0)
      return 0;
  } else {
    // Opened at the end, so that tellg gives the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    const uint64_t size = uint64_t(in.tellg());
    xact::ReadAt read = [&in](uint64_t offset, size_t length, uint8_t* dst) {
      // A read past the end leaves the stream in a failed state, and every later seek would fail
      // too without this.
      in.clear();
      in.seekg(std::streamoff(offset));
      in.read(reinterpret_cast<char*>(dst), std::streamsize(length));
      // False on a short read, since `read` sets the fail bit when it gets fewer bytes than asked.
      return bool(in);
    };
    if (!xact::CheckWaveBank(read, size, true, &wb.info, &error)) {
      PlatformLog("wave bank " + path + " cannot be played: " + error);
      return 0;
    }
    // Streaming needs a file handle that stays open while the bank lives; `in` served the check
    // and closes at the end of this branch. The wave bank owns this one, and WaveBankDestroy
    // closes it.
    wb.file = FAudio_fopen(path.c_str());
    if (!wb.file) return 0;
    FACTStreamingParameters params{};
    params.file = wb.file;
    if (FACTAudioEngine_CreateStreamingWaveBank(eng->second.engine, &params, &bank) != 0) {
      FAudio_close(wb.file);
      return 0;
    }
  }
  wb.bank = bank;
  const uint32_t id = NewHandle();
  waveBanks_.emplace(id, std::move(wb));
  return id;
}

void FAudioBackend::WaveBankDestroy(uint32_t waveBank) {
  auto it = waveBanks_.find(waveBank);
  if (it == waveBanks_.end()) return;
  // FACT destroys the cues playing from the bank; ours go first so that no
  // handle is left pointing at a freed cue.
  ReleaseCuesUsing(it->second.engine, it->second.info.name);
  FACTWaveBank_Destroy(it->second.bank);
  // Closed only after the bank is destroyed, because a streaming bank reads from it until then.
  if (it->second.file) FAudio_close(it->second.file);
  waveBanks_.erase(it);
}

uint32_t FAudioBackend::SoundBankCreate(uint32_t engine, const std::vector<uint8_t>& bytes) {
  auto eng = engines_.find(engine);
  if (eng == engines_.end()) return 0;
  SoundBank sb;
  sb.engine = engine;
  std::string error;
  if (!xact::CheckSoundBank(bytes.data(), bytes.size(), eng->second.info, &sb.info, &error)) {
    PlatformLog("sound bank is damaged: " + error);
    return 0;
  }
  // The bank is built on this copy, so the caller may drop its own bytes.
  sb.bytes = bytes;
  FACTSoundBank* bank = nullptr;
  if (FACTAudioEngine_CreateSoundBank(eng->second.engine, sb.bytes.data(), uint32_t(sb.bytes.size()), 0, 0,
                                      &bank) != 0)
    return 0;
  sb.bank = bank;
  // One flag for each cue, which CueCreate uses to log a silent cue once.
  sb.cueLogged.assign(sb.info.cues.size(), false);
  const uint32_t id = NewHandle();
  soundBanks_.emplace(id, std::move(sb));
  return id;
}

void FAudioBackend::SoundBankDestroy(uint32_t soundBank) {
  auto it = soundBanks_.find(soundBank);
  if (it == soundBanks_.end()) return;
  // Before the bank goes, so that no entry in cues_ keeps a pointer to a cue freed with it.
  ReleaseCues(soundBank);
  FACTSoundBank_Destroy(it->second.bank);
  soundBanks_.erase(it);
}

// Destroys the FACT cues but keeps their entries, with a null pointer. The caller's handles thus
// stay known: CueState answers Stopped, playing does nothing, and CueDestroy later removes the
// entry.
void FAudioBackend::ReleaseCues(uint32_t soundBank) {
  for (auto& [id, cue] : cues_) {
    if (cue.soundBank == soundBank && cue.cue) {
      FACTCue_Destroy(cue.cue);
      cue.cue = nullptr;
    }
  }
}

// Does the same for the cues that could play from one wave bank. Sound banks refer to wave banks
// by name, so the name is compared, and only within one engine, as another may have a bank of the
// same name.
void FAudioBackend::ReleaseCuesUsing(uint32_t engine, const std::string& waveBankName) {
  for (auto& [id, cue] : cues_) {
    if (!cue.cue) continue;
    auto sb = soundBanks_.find(cue.soundBank);
    if (sb == soundBanks_.end() || sb->second.engine != engine) continue;
    const auto& names = sb->second.info.waveBanks;
    // Each reference is a pair: an index into the sound bank's list of wave bank names, then the
    // wave's number in that bank.
    for (const xact::WaveRef& ref : sb->second.info.cueWaves[size_t(cue.index)]) {
      if (names[size_t(ref.first)] == waveBankName) {
        FACTCue_Destroy(cue.cue);
        cue.cue = nullptr;
        // The cue is gone, so its other waves no longer matter.
        break;
      }
    }
  }
}

// True only if every wave the cue may play is there, not just the one it would pick this time.
// `missing` is written only on false.
bool FAudioBackend::CuePlayable(const SoundBank& sb, int cueIndex, std::string* missing) const {
  for (const xact::WaveRef& ref : sb.info.cueWaves[size_t(cueIndex)]) {
    const std::string& name = sb.info.waveBanks[size_t(ref.first)];
    bool found = false;
    for (const auto& [id, wb] : waveBanks_) {
      if (wb.engine == sb.engine && wb.info.name == name) {
        // Waves count from 0: a bank with 10 entries has waves 0 to 9, and 10 is refused.
        if (ref.second >= wb.info.entryCount) {
          *missing = "wave " + std::to_string(ref.second) + " of wave bank " + name + ", which has " +
                     std::to_string(wb.info.entryCount);
          return false;
        }
        found = true;
        // Leaves only the search through the banks; the cue's next wave is still checked.
        break;
      }
    }
    if (!found) {
      *missing = "wave bank " + name + ", which is not loaded";
      return false;
    }
  }
  return true;
}

uint32_t FAudioBackend::CueCreate(uint32_t soundBank, const std::string& name) {
  auto it = soundBanks_.find(soundBank);
  if (it == soundBanks_.end()) return 0;
  SoundBank& sb = it->second;
  const uint16_t index = FACTSoundBank_GetCueIndex(sb.bank, name.c_str());
  // The second test guards the lookups below, which use the index on tables sized by our own
  // reading of the bank.
  if (index == FACTINDEX_INVALID || index >= sb.info.cues.size()) return 0;
  std::string missing;
  // Asked anew on every call, so a cue refused now can be created once its wave bank is loaded.
  if (!CuePlayable(sb, index, &missing)) {
    if (!sb.cueLogged[index]) {
      sb.cueLogged[index] = true;
      PlatformLog("cue " + name + " stays silent: it needs " + missing);
    }
    return 0;
  }
  FACTCue* cue = nullptr;
  // Prepare makes the cue without starting it; CuePlay does that.
  if (FACTSoundBank_Prepare(sb.bank, index, 0, 0, &cue) != 0 || !cue) return 0;
  const uint32_t id = NewHandle();
  // The index is kept because ReleaseCuesUsing needs it to find the cue's waves.
  cues_.Insert(id) = Cue{soundBank, cue, int(index)};
  return id;
}

void FAudioBackend::CueDestroy(uint32_t cue) {
  Cue* c = cues_.Find(cue);
  if (!c) return;
  // Null when a bank was destroyed first; then only the entry is left to remove.
  if (c->cue) FACTCue_Destroy(c->cue);
  cues_.Erase(cue);
}

void FAudioBackend::CuePlay(uint32_t cue) {
  Cue* c = cues_.Find(cue);
  if (c && c->cue) FACTCue_Play(c->cue);
}

void FAudioBackend::CueStop(uint32_t cue, bool immediate) {
  Cue* c = cues_.Find(cue);
  if (c && c->cue) FACTCue_Stop(c->cue, immediate ? FACT_FLAG_STOP_IMMEDIATE : FACT_FLAG_STOP_RELEASE);
}

void FAudioBackend::CuePause(uint32_t cue, bool pause) {
  Cue* c = cues_.Find(cue);
  if (c && c->cue) FACTCue_Pause(c->cue, pause ? 1 : 0);
}

uint32_t FAudioBackend::CueState(uint32_t cue) {
  Cue* c = cues_.Find(cue);
  // A cue whose bank has gone looks like one that has finished, so a caller waiting for its end
  // does not wait for ever.
  if (!c || !c->cue) return uint32_t(CueStateFlags::Stopped);
  uint32_t state = 0;
  FACTCue_GetState(c->cue, &state);
  static constexpr struct {
    uint32_t fact;
    CueStateFlags ours;
  } kStates[] = {
      {FACT_STATE_CREATED, CueStateFlags::Created},   {FACT_STATE_PREPARING, CueStateFlags::Preparing},
      {FACT_STATE_PREPARED, CueStateFlags::Prepared}, {FACT_STATE_PLAYING, CueStateFlags::Playing},
      {FACT_STATE_STOPPING, CueStateFlags::Stopping}, {FACT_STATE_STOPPED, CueStateFlags::Stopped},
      {FACT_STATE_PAUSED, CueStateFlags::Paused},
  };
  uint32_t flags = 0;
  for (const auto& s : kStates) {
    // Several states can hold at once, so each bit is translated by itself: a cue both playing and
    // paused gives both flags.
    if (state & s.fact) flags |= uint32_t(s.ours);
  }
  return flags;
}

void FAudioBackend::CueSetVariable(uint32_t cue, const std::string& name, float value) {
  Cue* c = cues_.Find(cue);
  if (!c || !c->cue) return;
  const uint16_t index = FACTCue_GetVariableIndex(c->cue, name.c_str());
  // A name the cue does not know is ignored without a log line.
  if (index == FACTVARIABLEINDEX_INVALID) return;
  FACTCue_SetVariable(c->cue, index, value);
}
