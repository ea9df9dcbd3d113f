/*
 * Plays effects, voices and ambience on reusable instance slots, and drives the music and the
 * audio engine once a frame. A slotted play looks its cue up in a bank, takes the first idle slot,
 * has the bank prepare the instance and starts it; Update then keeps pans and the indoor and
 * outdoor volumes current. SoundProgram holds what is loaded once, SoundSlots what belongs to a
 * world. Init has to run before anything sounds, and Reset takes things down in order of
 * dependence.
 */
#include "audio/Sound.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/Music.h"
#include "audio/SoundManager.h"
#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "character/CharCols.h"
#include "platform/Backend.h"
#include "player/CamMgr.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

namespace {

// The rows of SPRE_DEFS are addressed by the SPRE_ constants. Rows 1 and 2 share the cue
// "smallwaves" but wait 3.0 and 3.2 seconds, each on its own timer.
struct SpreDef {
  const char* cue;
  float wait;
};

// Cue and minimum seconds between starts of each ambient loop.
constexpr SpreDef SPRE_DEFS[Sound::TOTAL_SPRES] = {
    {"waves", 3.0f},       {"smallwaves", 3.0f}, {"smallwaves", 3.2f},    {"torch", 3.0f},
    {"chimes", 3.0f},      {"storm", 3.0f},      {"rain", 3.05f},         {"rainin", 3.1f},
    {"creak", 3.15f},      {"cave", 3.15f},      {"drips", 3.15f},        {"raindrips", 3.15f},
    {"bugs", 3.15f},       {"lightrain", 3.15f}, {"dungeon", 3.15f},      {"dchains", 3.15f},
    {"flamejetstart", 0.35f}, {"flamejetbit", 0.35f}, {"trickle", 2.5f}, {"stream", 2.5f},
};

// Where positional sounds are heard from: the main player's camera, and the
// co-op partner's when there is one (null otherwise).
const CamMgr* MainCam() {
  if (!PlayerMgr::State().player[0]) return nullptr;  // no players yet
  const Player* p = PlayerMgr::GetMainPlayer();
  return p ? &p->camMgr : nullptr;
}

const CamMgr* CoopCam() {
  const int idx = GameState::Program().coopPlayerIdx;
  if (idx < 0 || idx >= PlayerMgr::MAX_PLAYERS || !PlayerMgr::State().player[idx]) return nullptr;
  return &PlayerMgr::State().player[idx]->camMgr;
}

// A world rectangle given by its corners, enlarged by `margin` on every side.
bool InRect(Vector2 loc, Vector2 tL, Vector2 bR, float margin) {
  return loc.X >= tL.X - margin && loc.X <= bR.X + margin && loc.Y >= tL.Y - margin && loc.Y <= bR.Y + margin;
}

constexpr float VIEW_MARGIN = 200.0f;

// With a co-op partner: inside either camera's view (+200).
bool InCoopViews(Vector2 loc, const CamMgr& a, const CamMgr& b) {
  return InRect(loc, a.tL, a.bR, VIEW_MARGIN) || InRect(loc, b.tL, b.bR, VIEW_MARGIN);
}

// Left squared to match MAX_DIST: 5,000,000 is a radius of about 2236 world units.
float DistSqToScroll(Vector2 loc) {
  const float dx = loc.X - ScrollManager::State().scroll.X;
  const float dy = loc.Y - ScrollManager::State().scroll.Y;
  return dx * dx + dy * dy;
}

bool AudioDeviceAvailable() {
  Backend* b = PlatformLayer::Current();
  return b && b->audio && b->audio->IsAvailable();
}

bool IsPlaying(const std::unique_ptr<SoundEffectInstance>& instance) {
  return instance && instance->State() == SoundState::Playing;
}

// A wave of the bank that loaded, or null.
SoundEffect* AnyWave(MgrSoundBank& bank) {
  for (BankSound& s : bank.bankSound)
    for (size_t e = 0; e < s.wav.size(); ++e)
      if (SoundEffect* wave = bank.GetEntryWave(s, e)) return wave;
  return nullptr;
}

// Has the backend make, at load, as many voices as the slots and a margin
// of fire-and-forget sounds can hold at once, shared among the formats of
// the loaded waves: the first crowded fight then makes none.
void ReserveVoices() {
  // 64 positional slots + 2 x 16 category slots + 16 to spare = 112 voices.
  constexpr int kVoices = Sound::TOTAL_CUE_3D + Sound::TOTAL_CATEGORIES * Sound::TOTAL_CATEGORY_INSTANCES + 16;
  constexpr int kFormats = 8;
  const SoundEffect* formats[kFormats] = {};
  int count = 0;
  for (MgrSoundBank* bank : {Sound::Program().sound, Sound::Program().voxSound}) {
    if (!bank) continue;
    for (BankSound& s : bank->bankSound)
      for (size_t e = 0; e < s.wav.size(); ++e) {
        const SoundEffect* wave = bank->GetEntryWave(s, e);
        if (!wave || count == kFormats) continue;
        bool known = false;
        for (int f = 0; f < count && !known; ++f)
          known = formats[f]->Channels() == wave->Channels() && formats[f]->SampleRate() == wave->SampleRate() &&
                  formats[f]->BitsPerSample() == wave->BitsPerSample();
        if (!known) formats[count++] = wave;
      }
  }
  // Whole-number division: three formats get 37 voices each, 111 in all. With no loaded wave count
  // is 0, and the body with its division does not run.
  for (int f = 0; f < count; ++f) formats[f]->ReserveVoices(kVoices / count);
}

}  // namespace

// --- set-up ----------------------------------------------------------------

std::array<Sound::Spre, Sound::TOTAL_SPRES> Sound::StartSpres() {
  std::array<Spre, TOTAL_SPRES> spres;
  for (int i = 0; i < TOTAL_SPRES; ++i) {
    spres[static_cast<size_t>(i)].cue = SPRE_DEFS[i].cue;
    spres[static_cast<size_t>(i)].maxWait = SPRE_DEFS[i].wait;
  }
  return spres;
}

void Sound::Init(ContentManager* content) {
  SoundProgram& g = Program();
  // Everything old goes first, so if reading the bank file throws, the program is left empty
  // rather than half replaced.
  Reset();
  // A missing or damaged bank file is the loader's failure: it names the file.
  BinaryReader reader = BinaryReader::FromFile(SoundManager::PATH);
  std::unique_ptr<SoundManager> mgr = SoundManager::Read(reader);

  // Without a device (which the platform reported at start-up) plays fail
  // quietly.
  const bool device = AudioDeviceAvailable();
  mgr->logPlayFailures = device;

  if (content) {
    std::string firstError;
    const int failed = mgr->LoadWaves(*content, &firstError);
    if (failed > 0) {
      GameConsole::WriteLine("*** " + std::to_string(failed) + " sound wave(s) could not be loaded and stay silent; first: " +
                             firstError + " ***");
    }
  }

  // These point into the manager's own bank list. Moving the unique_ptr into sndMgr below does not
  // move the manager itself, so they stay valid as long as it lives.
  g.sound = mgr->GetSoundBank("sfx");
  g.voxSound = mgr->GetSoundBank("vox");
  if (!g.sound)
    GameConsole::WriteLine(std::string(SoundManager::PATH) + " has no sound bank \"sfx\": effects are silent.");
  if (!g.voxSound)
    GameConsole::WriteLine(std::string(SoundManager::PATH) + " has no sound bank \"vox\": voices are silent.");
  g.sndMgr = std::move(mgr);

  g.engine = std::make_unique<AudioEngine>(ENGINE_PATH);
  Music::LoadBanks(*g.engine, device);
  g.engine->Update();
  g.musicCategory.emplace(g.engine->GetCategory(MUSIC_CATEGORY));

  FillSlots(State());
  ReserveVoices();
}

void Sound::FillSlots(SoundSlots& s) {
  SoundProgram& g = Program();
  // Which wave is used does not matter, as GetCue resets the instance to the cue's own wave before
  // it plays. The voices are tried only when the effects have no loaded wave.
  SoundEffect* wave = g.sound ? AnyWave(*g.sound) : nullptr;
  if (!wave && g.voxSound) wave = AnyWave(*g.voxSound);
  if (!wave) return;
  for (Cue3D& slot : s.cueBank)
    if (!slot.instance) slot.instance = wave->CreateInstance();
  for (auto& category : s.categorySoundInstances)
    for (CategoryInstance& slot : category)
      if (!slot.instance) slot.instance = wave->CreateInstance();
}

void Sound::Reset() {
  SoundProgram& g = Program();
  // The music's cues and banks were made on the engine released below, so they go first.
  Music::Reset();
  // Unloading: the current world's slots are left empty, their instances
  // released before the waves they play go.
  g.sound = nullptr;
  g.voxSound = nullptr;
  // The SoundSlots constructor calls FillSlots, which would make new instances if a bank were
  // still set. With both pointers null the new slots stay empty.
  State() = SoundSlots{};
  g.musicCategory.reset();
  g.engine.reset();
  g.sndMgr.reset();
}

// --- per frame -------------------------------------------------------------

float Sound::GetPan(float x) {
  float listener = ScrollManager::State().scroll.X;
  if (const CamMgr* coop = CoopCam()) {
    if (const CamMgr* main = MainCam()) listener = (main->scroll.X + coop->scroll.X) * 0.5f;
  }
  // With the listener at 1000, a source at 1640 gives 640 / 1280 = 0.5, and one at 2280 or beyond
  // gives the full 1.
  const float pan = (x - listener) / PAN_WIDTH;
  // std::clamp would hand a NaN through, since comparisons with it are false.
  if (std::isnan(pan)) return 0.0f;
  return std::clamp(pan, -1.0f, 1.0f);
}

void Sound::Update(float ft) {
  SoundProgram& g = Program();
  SoundSlots& state = State();
  for (Spre& s : state.spres) {
    s.wait -= ft;
    if (s.wait < 0.0f) s.wait = 0.0f;
  }
  for (Cue3D& slot : state.cueBank) {
    if (IsPlaying(slot.instance)) slot.instance->SetPan(GetPan(slot.loc.X));
  }
  // The music goes before the engine, so a cue started or a volume set this frame is in place when
  // the engine updates.
  Music::Update(ft);
  if (g.engine) g.engine->Update();

  const CamMgr* cam = MainCam();
  const float indoors = cam ? cam->indoors : 0.0f;
  for (int c = 0; c < TOTAL_CATEGORIES; ++c) {
    // At indoors 0.25 the outdoor slots play at 0.75 of gVol and the indoor ones at 0.25. Without
    // a camera indoors is 0, so indoor sounds are mute.
    const float factor = c == 0 ? 1.0f - indoors : indoors;  // 0 outdoors, 1 indoors
    for (CategoryInstance& slot : state.categorySoundInstances[static_cast<size_t>(c)]) {
      if (IsPlaying(slot.instance)) slot.instance->SetVolume(slot.gVol * factor);
    }
  }
}

// --- playing ---------------------------------------------------------------

void Sound::PlaySnd(std::string_view cue) {
  SoundProgram& g = Program();
  if (!g.sound) return;
  const int idx = g.sound->GetCueIdx(cue);
  if (idx < 0) return;
  const int category = g.sound->GetCategory(idx);
  if (category >= 0 && category < TOTAL_CATEGORIES) {
    // Takes the first idle slot. With all 16 busy the loop runs out and the cue is played below as
    // a plain one, which Update does not cross-fade.
    for (CategoryInstance& slot : State().categorySoundInstances[static_cast<size_t>(category)]) {
      if (IsPlaying(slot.instance)) continue;
      // The slot's instance is made the new one.
      slot.instance = g.sound->GetCue(idx, std::move(slot.instance));
      // GetCue took the old instance by value, so a failure leaves the slot empty. That counts as
      // idle, and the next cue makes a new instance for it.
      if (!slot.instance) return;
      // Must come after GetCue, which draws the alternative whose volume GetVol reads.
      slot.gVol = g.sound->GetVol(idx);
      // The update fades it to its share of gVol from the next frame on.
      slot.instance->SetVolume(0.0f);
      slot.instance->Play();
      return;
    }
  }
  g.sound->PlayCue(idx);
}

void Sound::PlayPositional(MgrSoundBank& bank, std::string_view cue, Vector2 loc) {
  const int idx = bank.GetCueIdx(cue);
  if (idx < 0) return;
  for (Cue3D& slot : State().cueBank) {
    if (IsPlaying(slot.instance)) continue;
    slot.instance = bank.GetCue(idx, std::move(slot.instance));
    if (!slot.instance) return;
    slot.loc = loc;
    // GetCue set the sound's plain volume; this replaces it with one scaled by the sfx setting.
    slot.instance->SetVolume(bank.GetVol(idx));
    slot.instance->SetPitch(bank.GetPitch(idx));
    slot.instance->SetPan(GetPan(loc.X));
    slot.instance->Play();
    return;
  }
  // Every slot busy: the sound is dropped.
}

void Sound::Play3DSound(std::string_view cue, Vector2 loc, int range) {
  SoundProgram& g = Program();
  if (!g.sound) return;
  // Only RANGE_CLOSE can be turned away here; other ranges go straight to a slot. The layer test
  // uses the main camera alone, even in co-op.
  if (range == RANGE_CLOSE) {
    const CamMgr* main = MainCam();
    if (main && CharCols::GetLayer(Vector2(loc.X, loc.Y - 16.0f)) != main->curLayer) return;
    const CamMgr* coop = CoopCam();
    if (main && coop) {
      if (!InCoopViews(loc, *main, *coop)) return;
    } else if (!InRect(loc, ScrollManager::State().tL, ScrollManager::State().bR, VIEW_MARGIN)) {
      return;
    }
  }
  PlayPositional(*g.sound, cue, loc);
}

void Sound::PlayVox(std::string_view cue) {
  SoundProgram& g = Program();
  if (!g.voxSound || cue.empty()) return;
  g.voxSound->PlayCue(cue);
}

void Sound::Play3DVox(std::string_view cue, Vector2 loc, int range) {
  SoundProgram& g = Program();
  if (!g.voxSound) return;
  // Unlike Play3DSound there is no layer test, and without a partner the limit is a distance from
  // the scroll point instead of the view rectangle.
  if (range == RANGE_CLOSE) {
    const CamMgr* main = MainCam();
    const CamMgr* coop = CoopCam();
    if (main && coop) {
      if (!InCoopViews(loc, *main, *coop)) return;
    } else if (DistSqToScroll(loc) > MAX_DIST) {
      return;
    }
  }
  PlayPositional(*g.voxSound, cue, loc);
}

void Sound::PlaySpre(int index) {
  if (index < 0 || index >= TOTAL_SPRES) return;
  Spre& s = State().spres[static_cast<size_t>(index)];
  if (s.wait > 0.0f) return;
  PlaySnd(s.cue);
  // Callers may ask every frame: with a maxWait of 3.0 the loop starts again only after Update has
  // run 3 seconds off the wait.
  s.wait = s.maxWait;
}

void Sound::PlaySpre(int index, Vector2 loc, int range) {
  if (index < 0 || index >= TOTAL_SPRES) return;
  // Tested before the wait, so a distant source does not use up the one timer that all sources of
  // this loop share.
  if (range == RANGE_CLOSE && DistSqToScroll(loc) > MAX_DIST) return;
  Spre& s = State().spres[static_cast<size_t>(index)];
  if (s.wait > 0.0f) return;
  Play3DSound(s.cue, loc, range);
  s.wait = s.maxWait;
}

void Sound::SetMusicVol(float volume) {
  SoundProgram& g = Program();
  if (g.musicCategory) g.musicCategory->SetVolume(volume);
}
