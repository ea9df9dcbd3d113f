/*
 * Answers backend calls by writing records into maps keyed by id. One counter supplies the ids of
 * voices, engines, banks and cues, and 0 stands for failure. Calls on an existing voice go through
 * Find, which first lets Refresh compare the clock with the voice's length, so a voice's natural
 * end is noticed when something asks, not when it happens. Cue calls look up their map directly
 * and involve no clock. Destroying only marks a record, which leaves its play count readable
 * afterwards.
 */
#pragma once
// An audio backend for the sound tests: it keeps every voice and cue it ever
// made (with their last volume, pitch and pan) and the engine's category
// volumes, so a test can see what would have been heard. Voices play for
// their sound's length on the backend clock; cues play until stopped, or
// until a test finishes them.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/audio/Audio.h"

class RecordingAudio : public IAudioBackend {
 public:
  // The clock is borrowed, and has to outlive this object once a voice has been played.
  // Availability is fixed here for the backend's whole life.
  RecordingAudio(IClock* clock, bool available) : clock_(clock), available_(available) {}

  struct Voice {
    std::string sound;  // the SoundEffect's name (its file path)
    int64_t durationTicks = 0;
    int64_t startTicks = 0;
    SoundState state = SoundState::Stopped;
    bool looped = false;
    bool destroyed = false;
    int plays = 0;
    float volume = 1, pitch = 0, pan = 0;
  };
  struct CueRec {
    std::string name;
    // Holds a single state at a time: play, stop and finish overwrite the value instead of adding
    // bits to it.
    uint32_t flags = uint32_t(CueStateFlags::Prepared);
    bool destroyed = false;
    int plays = 0;
  };

  // --- what tests read ---------------------------------------------------
  std::map<uint32_t, Voice> voices;  // by id, in creation order
  std::map<uint32_t, CueRec> cues;
  std::map<std::string, float> categoryVolume;
  std::set<std::string> missingCues;  // CueCreate answers 0 for these
  int engineUpdates = 0;

  // Voices whose sound file name contains `part`.
  std::vector<const Voice*> VoicesOf(const std::string& part) {
    // The pointers lead into the map's nodes, so they survive the creation of further voices but
    // not voices.clear(). Ids only grow, so back() is the newest match. Nothing is refreshed here:
    // a state can still read Playing after its length has run out, and destroyed voices are
    // included.
    std::vector<const Voice*> out;
    for (auto& [id, v] : voices)
      if (v.sound.find(part) != std::string::npos) out.push_back(&v);
    return out;
  }
  int PlaysOf(const std::string& part) {
    int n = 0;
    for (const Voice* v : VoicesOf(part)) n += v->plays;
    return n;
  }
  int PlayingVoices() {
    int n = 0;
    // Refresh runs before the comparison, so voices whose time is up are not counted.
    for (auto& [id, v] : voices) n += Refresh(v).state == SoundState::Playing && !v.destroyed;
    return n;
  }
  // Cues of that name ever created / currently playing.
  int CuesCreated(const std::string& name) const {
    int n = 0;
    for (auto& [id, c] : cues) n += c.name == name;
    return n;
  }
  bool CuePlaying(const std::string& name) const {
    for (auto& [id, c] : cues)
      if (c.name == name && !c.destroyed && (c.flags & uint32_t(CueStateFlags::Playing))) return true;
    return false;
  }
  // The track ended by itself.
  void FinishCue(const std::string& name) {
    // Hits all cues of the name, whether or not they were played; a later CuePlay on one that is
    // not destroyed sets it playing again.
    for (auto& [id, c] : cues)
      if (c.name == name) c.flags = uint32_t(CueStateFlags::Stopped);
  }

  // --- IAudioBackend ----------------------------------------------------
  bool IsAvailable() override { return available_; }
  uint32_t VoiceCreate(const SoundEffect& sound) override {
    if (!available_) return 0;
    // Counting up before use makes the first id 1, which keeps 0 free for failure.
    const uint32_t id = ++nextId_;
    Voice& v = voices[id];
    v.sound = sound.Name();
    // Ticks are 100 ns, ten million a second: a sound of 0.5 s lasts 5,000,000 ticks.
    v.durationTicks = int64_t(sound.DurationSeconds() * 1e7);
    return id;
  }
  void VoiceDestroy(uint32_t voice) override {
    if (Voice* v = Find(voice)) {
      v->destroyed = true;
      v->state = SoundState::Stopped;
    }
  }
  void VoicePlay(uint32_t voice, bool looped) override {
    if (Voice* v = Find(voice)) {
      v->state = SoundState::Playing;
      v->looped = looped;
      v->startTicks = clock_->NowTicks();
      ++v->plays;
    }
  }
  void VoiceStop(uint32_t voice) override {
    if (Voice* v = Find(voice)) v->state = SoundState::Stopped;
  }
  void VoicePause(uint32_t voice) override {
    // Find has already refreshed the voice, so one that has run out is Stopped by now and cannot
    // be paused.
    if (Voice* v = Find(voice); v && v->state == SoundState::Playing) v->state = SoundState::Paused;
  }
  void VoiceResume(uint32_t voice) override {
    if (Voice* v = Find(voice); v && v->state == SoundState::Paused) v->state = SoundState::Playing;
  }
  int VoiceState(uint32_t voice) override {
    Voice* v = Find(voice);
    return int(v ? v->state : SoundState::Stopped);
  }
  void VoiceSetParams(uint32_t voice, float volume, float pitch, float pan) override {
    if (Voice* v = Find(voice)) {
      v->volume = volume;
      v->pitch = pitch;
      v->pan = pan;
    }
  }
  void SetMasterVolume(float) override {}

  uint32_t EngineCreate(const std::vector<uint8_t>& settings) override {
    return available_ && !settings.empty() ? ++nextId_ : 0;
  }
  void EngineDestroy(uint32_t) override {}
  void EngineUpdate(uint32_t) override { ++engineUpdates; }
  bool EngineSetCategoryVolume(uint32_t, const std::string& category, float volume) override {
    categoryVolume[category] = volume;
    return true;
  }
  void EngineCategoryStop(uint32_t, const std::string&, bool) override {}
  uint32_t WaveBankCreate(uint32_t, const std::string&, bool) override { return ++nextId_; }
  void WaveBankDestroy(uint32_t) override {}
  uint32_t SoundBankCreate(uint32_t, const std::vector<uint8_t>& bytes) override {
    return bytes.empty() ? 0 : ++nextId_;
  }
  void SoundBankDestroy(uint32_t) override {}
  uint32_t CueCreate(uint32_t, const std::string& name) override {
    // A refused cue leaves no record, so CuesCreated does not count it.
    if (missingCues.count(name)) return 0;
    const uint32_t id = ++nextId_;
    cues[id].name = name;
    return id;
  }
  void CueDestroy(uint32_t cue) override {
    if (auto it = cues.find(cue); it != cues.end()) it->second.destroyed = true;
  }
  void CuePlay(uint32_t cue) override {
    if (auto it = cues.find(cue); it != cues.end() && !it->second.destroyed) {
      it->second.flags = uint32_t(CueStateFlags::Playing);
      ++it->second.plays;
    }
  }
  void CueStop(uint32_t cue, bool) override {
    if (auto it = cues.find(cue); it != cues.end()) it->second.flags = uint32_t(CueStateFlags::Stopped);
  }
  void CuePause(uint32_t, bool) override {}
  uint32_t CueState(uint32_t cue) override {
    auto it = cues.find(cue);
    return it == cues.end() || it->second.destroyed ? uint32_t(CueStateFlags::Stopped) : it->second.flags;
  }
  void CueSetVariable(uint32_t, const std::string&, float) override {}

 private:
  Voice* Find(uint32_t id) {
    auto it = voices.find(id);
    // A destroyed voice looks the same as an unknown id, which turns later calls on it into
    // no-ops.
    if (it == voices.end() || it->second.destroyed) return nullptr;
    return &Refresh(it->second);
  }
  Voice& Refresh(Voice& v) {
    // A looped voice never ends by time; one of length 0 ends at its first refresh.
    if (v.state == SoundState::Playing && !v.looped && clock_->NowTicks() - v.startTicks >= v.durationTicks)
      v.state = SoundState::Stopped;
    return v;
  }

  IClock* clock_;
  bool available_;
  uint32_t nextId_ = 0;
};
