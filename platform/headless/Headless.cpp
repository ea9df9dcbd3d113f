/*
 * Implements a complete platform backend without real devices: a clock, a window, graphics, input
 * and audio that keep only the state needed to answer later calls. CreateHeadlessBackend assembles
 * the parts, and the Get functions at the end find them again through the installed backend so a
 * test can drive or inspect them. Graphics hands out ids and can log draws, while audio works out
 * from the shared clock whether a sound would still be playing. The clock therefore has to exist
 * before the audio part and outlive its use.
 */
#include "platform/headless/Headless.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <unordered_map>

#include "platform/RecycledMap.h"
#include "platform/VirtualClock.h"
#include "platform/audio/Audio.h"
#include "platform/graphics/SpriteBatch.h"

// --- clock -----------------------------------------------------------------

namespace {

// Steady time in 100 ns ticks; sleeping really sleeps.
class SteadyClock : public IClock {
 public:
  // One second is 10,000,000 ticks. The starting point of a steady clock is arbitrary, so only
  // differences between two readings mean something.
  int64_t NowTicks() override {
    return std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void SleepTicks(int64_t ticks) override {
    if (ticks > 0) std::this_thread::sleep_for(std::chrono::duration<int64_t, std::ratio<1, 10000000>>(ticks));
  }
};

}  // namespace

// --- input -----------------------------------------------------------------

void HeadlessInput::Rumble(int index, float low, float high, int durationMs) {
  // Matches the four-element rumble array; other indexes are ignored.
  if (index < 0 || index >= 4) return;
  RumbleCall& r = rumble[index];
  r.low = low;
  r.high = high;
  r.durationMs = durationMs;
  // Counts stop requests and repeated identical requests too, which the stored values alone could
  // not show.
  ++r.count;
}

// --- window ----------------------------------------------------------------

HeadlessWindow::HeadlessWindow(int desktopWidth, int desktopHeight) {
  desktop_.Width = desktopWidth;
  desktop_.Height = desktopHeight;
  desktop_.RefreshRate = 60;
}

// Returns false for as long as quitRequested stays set; the call is counted either way.
bool HeadlessWindow::PumpEvents() {
  ++pumps;
  return !quitRequested;
}

void HeadlessWindow::ApplyMode(int w, int h, bool fs, bool vs) {
  width = w;
  height = h;
  fullScreen = fs;
  vsync = vs;
}

std::vector<DisplayMode> HeadlessWindow::DisplayModes() {
  // The usual sizes that fit the desktop, and the desktop itself.
  static const int kSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},  {1280, 800},
                                  {1280, 1024}, {1366, 768},  {1600, 900},  {1680, 1050}, {1920, 1080},
                                  {1920, 1200}, {2560, 1440}, {3840, 2160}};
  std::vector<DisplayMode> modes;
  for (const auto& s : kSizes) {
    // Both dimensions must fit: a 1366x768 desktop rejects 1280x800 although its width would do.
    if (s[0] <= desktop_.Width && s[1] <= desktop_.Height) modes.push_back({s[0], s[1], 60});
  }
  // Added without a check, so the list is never empty and its last entry is the desktop mode. A
  // desktop whose size is in the table appears twice.
  modes.push_back(desktop_);
  return modes;
}

void HeadlessWindow::ShowMessageBox(const std::string&, const std::string&, MessageBoxIcon) { ++messageBoxes; }

// --- graphics --------------------------------------------------------------

namespace {
// Room for two full batches open at once.
constexpr size_t kHeadlessSprites = 8192;
}  // namespace

HeadlessGraphics::HeadlessGraphics(bool keepPixels) : keepPixels(keepPixels) {
  // Four vertices per sprite, allocated once; MapSprites hands out pointers into this vector, so
  // it must not be resized while a room is open.
  spriteMemory_.resize(kHeadlessSprites * 4);
}

// Grants as many sprites as still fit, which may be fewer than wanted. With nothing open, a
// request for 5000 gets 5000; a second one for 5000 while the first is open gets 3192; a third
// gets 0 and null. Callers must go by the granted count.
VertexPositionColorTexture* HeadlessGraphics::MapSprites(int wanted, int* granted) {
  // Rewinding while a room is open would hand the same vertices to two writers.
  if (openRooms_ == 0) spriteHead_ = 0;
  const size_t room = std::min(size_t(std::max(wanted, 0)), kHeadlessSprites - spriteHead_);
  *granted = int(room);
  // A null room is not counted as open, and UnmapSprites ignores null to match.
  if (room == 0) return nullptr;
  VertexPositionColorTexture* start = spriteMemory_.data() + spriteHead_ * 4;
  spriteHead_ += room;
  ++openRooms_;
  return start;
}

// The used count is ignored: the unused end of a room stays taken until the head rewinds.
void HeadlessGraphics::UnmapSprites(VertexPositionColorTexture* room, int) {
  // The memory is reused once every room is closed (their draws have been
  // consumed by then).
  if (room && openRooms_ > 0) --openRooms_;
}

uint32_t HeadlessGraphics::CreateTexture(int width, int height, bool renderTarget) {
  // Incremented first, so ids start at 1 and 0 stays free to mean none. Effects draw from the same
  // counter, which keeps their ids apart from those of textures.
  const uint32_t id = ++nextId_;
  textures_[id] = {width, height, renderTarget};
  return id;
}

void HeadlessGraphics::SetTextureData(uint32_t, int, int, const Color*) {}

void HeadlessGraphics::GetTextureData(uint32_t, int width, int height, Color* out) {
  // No GPU memory: read-backs are transparent black (textures that keep
  // their pixels answer before reaching here).
  std::fill(out, out + size_t(width) * size_t(height), Color());
}

void HeadlessGraphics::DestroyTexture(uint32_t texture) { textures_.erase(texture); }

void HeadlessGraphics::DrawSprites(const SpriteDrawCall& call) {
  if (!recordDraws) return;
  SpriteRecord r;
  r.texture = call.texture;
  r.blend = call.blend;
  r.sampler = call.sampler;
  r.rasterizer = call.rasterizer;
  r.depthStencil = call.depthStencil;
  r.effect = call.effect;
  r.transform = call.transform;
  // The vertices are copied because their memory is soon handed out again. Texture, states and
  // effect are stored as pointers, so they must still exist when a test follows them.
  r.vertices.assign(call.vertices, call.vertices + size_t(call.spriteCount) * 4);
  spriteDraws.push_back(std::move(r));
}

void HeadlessGraphics::DrawPrimitives(PrimitiveType type, const VertexPositionColorTexture*, int numVertices,
                                      const int16_t* indices, int primitiveCount, const Effect& effect,
                                      const BlendState&, const SamplerState&, const RasterizerState&) {
  if (!recordDraws) return;
  // Works out how many indices the call uses. Ten primitives take 30 as a triangle list, 12 as a
  // triangle strip, 20 as a line list and 11 as a line strip, since each strip primitive after the
  // first adds one index.
  int count = 0;
  switch (type) {
    case PrimitiveType::TriangleList: count = primitiveCount * 3; break;
    case PrimitiveType::TriangleStrip: count = primitiveCount + 2; break;
    case PrimitiveType::LineList: count = primitiveCount * 2; break;
    case PrimitiveType::LineStrip: count = primitiveCount + 1; break;
  }
  // Only the number of vertices is recorded here, not their contents, and the effect is kept by
  // address.
  PrimitiveRecord r;
  r.type = type;
  r.numVertices = numVertices;
  r.primitiveCount = primitiveCount;
  r.effect = &effect;
  r.indices.assign(indices, indices + count);
  primitiveDraws.push_back(std::move(r));
}

uint32_t HeadlessGraphics::CreateEffect(const std::string& name, const std::string& source, std::string* error) {
  // A plain text search: both markers must occur somewhere, in either order, and nothing else in
  // the source is examined.
  if (source.find("#pragma stage vertex") == std::string::npos ||
      source.find("#pragma stage fragment") == std::string::npos) {
    if (error) *error = name + ": the vertex and fragment stages must both be marked with #pragma stage";
    return 0;
  }
  const uint32_t id = ++nextId_;
  effects_.insert(id);
  return id;
}

void HeadlessGraphics::DestroyEffect(uint32_t effect) { effects_.erase(effect); }

void HeadlessGraphics::ReadBackBuffer(int, int, int width, int height, Color* out) {
  std::fill(out, out + size_t(width) * size_t(height), Color());
}

// --- audio -----------------------------------------------------------------

namespace {

// Tracks what would be heard: a voice plays for its sound's length on the
// backend clock (for ever when looped); a cue plays until it is stopped.
class HeadlessAudio : public IAudioBackend {
 public:
  HeadlessAudio(IClock* clock, bool available) : clock_(clock), available_(available) {
    // Reserves room up front so that ordinary play does not allocate.
    voices_.Reserve(kVoiceRoom);
    cues_.Reserve(kCueRoom);
  }

  bool IsAvailable() override { return available_; }

  // Returns 0 without a device. A new voice starts out stopped and is silent until VoicePlay.
  uint32_t VoiceCreate(const SoundEffect& sound) override {
    if (!available_) return 0;
    const uint32_t id = NewHandle();
    // Seconds to clock ticks: 2.5 s becomes 25,000,000.
    voices_.Insert(id).durationTicks = int64_t(sound.DurationSeconds() * 1e7);
    return id;
  }
  void VoiceDestroy(uint32_t voice) override { voices_.Erase(voice); }
  // Starts from the beginning even if the voice was paused or playing, because the time already
  // played is cleared.
  void VoicePlay(uint32_t voice, bool looped) override {
    Voice* v = FindVoice(voice);
    if (!v) return;
    v->state = SoundState::Playing;
    v->looped = looped;
    v->playedTicks = 0;
    v->startTicks = clock_->NowTicks();
  }
  void VoiceStop(uint32_t voice) override {
    if (Voice* v = FindVoice(voice)) v->state = SoundState::Stopped;
  }
  void VoicePause(uint32_t voice) override {
    Voice* v = FindVoice(voice);
    // FindVoice has just marked a finished voice as stopped, so a sound that has run out cannot
    // become paused and be resumed later.
    if (!v || v->state != SoundState::Playing) return;
    // Banks the time since the last start or resume, as startTicks is overwritten on resume.
    v->playedTicks += clock_->NowTicks() - v->startTicks;
    v->state = SoundState::Paused;
  }
  void VoiceResume(uint32_t voice) override {
    Voice* v = FindVoice(voice);
    if (!v || v->state != SoundState::Paused) return;
    // Only the start moves; playedTicks stays. A 3 s sound paused after 1 s, for however long,
    // ends 2 s after it resumes.
    v->startTicks = clock_->NowTicks();
    v->state = SoundState::Playing;
  }
  // Asking is what notices the end of a sound, through FindVoice. An unknown voice reports
  // Stopped, like a finished one.
  int VoiceState(uint32_t voice) override {
    Voice* v = FindVoice(voice);
    return int(v ? v->state : SoundState::Stopped);
  }
  void VoiceSetParams(uint32_t voice, float volume, float pitch, float pan) override {
    if (Voice* v = FindVoice(voice)) {
      v->volume = volume;
      v->pitch = pitch;
      v->pan = pan;
    }
  }
  void SetMasterVolume(float) override {}

  uint32_t EngineCreate(const std::vector<uint8_t>& settings) override {
    if (!available_ || settings.empty()) return 0;
    const uint32_t id = NewHandle();
    engines_[id] = true;
    return id;
  }
  void EngineDestroy(uint32_t engine) override { engines_.erase(engine); }
  void EngineUpdate(uint32_t) override {}
  bool EngineSetCategoryVolume(uint32_t engine, const std::string&, float) override {
    return engines_.count(engine) != 0;
  }
  // Categories are not known here: stopping one stops every cue of the
  // engine.
  void EngineCategoryStop(uint32_t engine, const std::string&, bool) override {
    // A cue knows only its sound bank, so the engine is found through soundBanks_. Cues whose bank
    // has been destroyed are passed over.
    for (auto& [id, cue] : cues_) {
      auto bank = soundBanks_.find(cue.soundBank);
      if (bank != soundBanks_.end() && bank->second == engine) cue.flags = uint32_t(CueStateFlags::Stopped);
    }
  }
  uint32_t WaveBankCreate(uint32_t engine, const std::string& path, bool) override {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path count as no file instead of
    // throwing.
    if (!engines_.count(engine) || !std::filesystem::is_regular_file(path, ec)) return 0;
    const uint32_t id = NewHandle();
    waveBanks_[id] = engine;
    return id;
  }
  void WaveBankDestroy(uint32_t waveBank) override { waveBanks_.erase(waveBank); }
  uint32_t SoundBankCreate(uint32_t engine, const std::vector<uint8_t>& bytes) override {
    if (!engines_.count(engine) || bytes.empty()) return 0;
    const uint32_t id = NewHandle();
    soundBanks_[id] = engine;
    return id;
  }
  void SoundBankDestroy(uint32_t soundBank) override { soundBanks_.erase(soundBank); }
  uint32_t CueCreate(uint32_t soundBank, const std::string& name) override {
    // The name is only required not to be empty; it is not looked up in the bank.
    if (!soundBanks_.count(soundBank) || name.empty()) return 0;
    const uint32_t id = NewHandle();
    cues_.Insert(id) = {soundBank, uint32_t(CueStateFlags::Prepared)};
    return id;
  }
  void CueDestroy(uint32_t cue) override { cues_.Erase(cue); }
  // Replaces all the flags, so playing a paused cue also clears Paused.
  void CuePlay(uint32_t cue) override { SetCue(cue, uint32_t(CueStateFlags::Playing)); }
  void CueStop(uint32_t cue, bool) override { SetCue(cue, uint32_t(CueStateFlags::Stopped)); }
  void CuePause(uint32_t cue, bool pause) override {
    CueInfo* c = cues_.Find(cue);
    // A paused cue keeps its Playing flag, which lets the unpause call through this test. Prepared
    // and stopped cues are left alone.
    if (!c || !(c->flags & uint32_t(CueStateFlags::Playing))) return;
    c->flags = uint32_t(CueStateFlags::Playing) | (pause ? uint32_t(CueStateFlags::Paused) : 0u);
  }
  uint32_t CueState(uint32_t cue) override {
    const CueInfo* c = cues_.Find(cue);
    return c ? c->flags : uint32_t(CueStateFlags::Stopped);
  }
  void CueSetVariable(uint32_t, const std::string&, float) override {}

 private:
  struct Voice {
    int64_t durationTicks = 0;
    int64_t startTicks = 0;
    int64_t playedTicks = 0;
    SoundState state = SoundState::Stopped;
    bool looped = false;
    float volume = 1, pitch = 0, pan = 0;
  };
  struct CueInfo {
    uint32_t soundBank = 0;
    uint32_t flags = 0;
  };

  // Looks a voice up and brings its state up to date, since nothing runs in the background to end
  // sounds. Operations that read or change a voice's state should come through here, or they may
  // see Playing after the sound has ended.
  Voice* FindVoice(uint32_t id) {
    Voice* found = voices_.Find(id);
    if (!found) return nullptr;
    Voice& v = *found;
    // Banked time plus time since the last start, compared with the length. Paused voices do not
    // age, and looped ones do not run out.
    if (v.state == SoundState::Playing && !v.looped &&
        v.playedTicks + (clock_->NowTicks() - v.startTicks) >= v.durationTicks)
      v.state = SoundState::Stopped;
    return &v;
  }
  void SetCue(uint32_t cue, uint32_t flags) {
    if (CueInfo* c = cues_.Find(cue)) c->flags = flags;
  }

  // Borrowed from the backend, which owns it.
  IClock* clock_;
  bool available_;
  // Voices held at once before a new one allocates (the game's sound slots
  // and a margin for fire-and-forget sounds).
  static constexpr size_t kVoiceRoom = 256;
  RecycledMap<uint32_t, Voice> voices_;
  std::unordered_map<uint32_t, bool> engines_;
  std::unordered_map<uint32_t, uint32_t> waveBanks_;   // -> engine
  std::unordered_map<uint32_t, uint32_t> soundBanks_;  // -> engine
  // Cues held at once before a new one allocates (the music's tracks).
  static constexpr size_t kCueRoom = 64;
  RecycledMap<uint32_t, CueInfo> cues_;
};

}  // namespace

// --- the backend -----------------------------------------------------------

std::unique_ptr<Backend> CreateHeadlessBackend(const HeadlessOptions& options) {
  auto backend = std::make_unique<Backend>();
  backend->name = "headless";
  if (options.realClock)
    backend->clock = std::make_unique<SteadyClock>();
  else
    backend->clock = std::make_unique<VirtualClock>();
  backend->window = std::make_unique<HeadlessWindow>(options.desktopWidth, options.desktopHeight);
  backend->graphics = std::make_unique<HeadlessGraphics>(options.keepPixels);
  backend->input = std::make_unique<HeadlessInput>();
  // Passes the raw clock pointer, so the clock has to be created above first. Sound lengths then
  // follow virtual time when that clock is chosen.
  backend->audio = std::make_unique<HeadlessAudio>(backend->clock.get(), options.audioAvailable);
  return backend;
}

namespace {
// The name check is what the static_casts below rely on: a backend called "headless" must carry
// the headless window and graphics classes.
Backend* InstalledHeadless() {
  Backend* b = PlatformLayer::Current();
  return b && b->name == "headless" ? b : nullptr;
}
}  // namespace

HeadlessInput* GetHeadlessInput() {
  Backend* b = InstalledHeadless();
  // Null while something else (a replay) stands in front of the input.
  return b ? dynamic_cast<HeadlessInput*>(b->input.get()) : nullptr;
}

HeadlessWindow* GetHeadlessWindow() {
  Backend* b = InstalledHeadless();
  return b ? static_cast<HeadlessWindow*>(b->window.get()) : nullptr;
}

HeadlessGraphics* GetHeadlessGraphics() {
  Backend* b = InstalledHeadless();
  return b ? static_cast<HeadlessGraphics*>(b->graphics.get()) : nullptr;
}
