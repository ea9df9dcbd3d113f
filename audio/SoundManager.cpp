/*
 * Reads the bank file into sound banks and wave banks, loads the waves, and turns a cue name into
 * something that plays. The way runs from name to cue index, to one of the cue's alternative
 * sounds drawn at random, to that sound's entries and their waves. Sound and wave names become
 * indices on first use, and the result is kept. Read comes first, as it links each bank to its
 * manager, then LoadWaves; a wave that failed to load has a null effect and is skipped.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <exception>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/Rand.h"
#include "platform/audio/Audio.h"
#include "platform/content/ContentManager.h"
#include "services/ConfigMgr.h"

namespace {

// Smallest encodings, so that a count can be checked against the bytes left.
constexpr size_t MIN_SOUND_BANK = 1 + 4 + 4;  // title, sound count, cue count
// 1 + 4 x 4 = 17 bytes, so 170 bytes left can hold 10 sounds at most. A value above the true
// minimum could turn good files away.
constexpr size_t MIN_SOUND = 1 + 4 + 4 + 4 + 4;  // name, entry count, volume, pitch, category
constexpr size_t MIN_ENTRY = 1 + 1;               // wave name, wave-bank title
constexpr size_t MIN_CUE = 1 + 4;  // name, count
constexpr size_t MIN_TEXT = 1;
constexpr size_t MIN_WAVE_BANK = 1 + 4;
constexpr size_t MIN_WAVE = 1 + 1;

// Read anew at each use, so a changed setting counts from the next play; sfx 5 gives 0.5.
float SfxScale() { return static_cast<float>(ConfigMgr::State().sfx) / 10.0f; }

}  // namespace

// --- waves -----------------------------------------------------------------

std::string BankWave::ContentName() const {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  // Cuts a four-character ending: "ui\hit.wav" becomes "sfx/ui/hit". A path shorter than that
  // becomes empty instead of wrapping the unsigned size.
  p.resize(p.size() >= 4 ? p.size() - 4 : 0);
  return "sfx/" + p;
}

// --- reading ---------------------------------------------------------------

std::unique_ptr<SoundManager> SoundManager::Read(BinaryReader& r) {
  auto mgr = std::make_unique<SoundManager>();
  const int32_t bankCount = r.ReadCount(MIN_SOUND_BANK);
  mgr->soundBank.resize(static_cast<size_t>(bankCount));
  for (MgrSoundBank& bank : mgr->soundBank) {
    bank.title = r.ReadString();
    const int32_t soundCount = r.ReadCount(MIN_SOUND);
    bank.bankSound.resize(static_cast<size_t>(soundCount));
    for (BankSound& s : bank.bankSound) {
      s.name = r.ReadString();
      const int32_t entries = r.ReadCount(MIN_ENTRY);
      s.wav.reserve(static_cast<size_t>(entries));
      s.wavBank.reserve(static_cast<size_t>(entries));
      for (int32_t e = 0; e < entries; ++e) {
        s.wav.push_back(r.ReadString());
        s.wavBank.push_back(r.ReadString());
      }
      s.volume = r.ReadSingle();
      s.pitch = r.ReadSingle();
      s.category = r.ReadInt32();
      // -1 means not looked up yet. GetEntryWave indexes both lists by entry, so they must stay as
      // long as wav.
      s.wavBankIdx.assign(static_cast<size_t>(entries), -1);
      s.wavIdx.assign(static_cast<size_t>(entries), -1);
    }
    const int32_t cueCount = r.ReadCount(MIN_CUE);
    bank.bankCue.resize(static_cast<size_t>(cueCount));
    for (BankCue& c : bank.bankCue) {
      c.name = r.ReadString();
      const int32_t n = r.ReadCount(MIN_TEXT);
      c.bankSnd.reserve(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) c.bankSnd.push_back(r.ReadString());
      c.sndIdx.reserve(c.bankSnd.size());  // filled on the cue's first play, in play
    }
  }
  const int32_t waveBankCount = r.ReadCount(MIN_WAVE_BANK);
  mgr->waveBank.resize(static_cast<size_t>(waveBankCount));
  for (MgrWaveBank& wb : mgr->waveBank) {
    wb.title = r.ReadString();
    const bool songs = wb.title == MgrWaveBank::MUSIC_TITLE;
    const int32_t n = r.ReadCount(MIN_WAVE);
    wb.bankWave.resize(static_cast<size_t>(n));
    for (BankWave& w : wb.bankWave) {
      w.name = r.ReadString();
      w.path = r.ReadString();
      w.song = songs;
    }
  }
  r.ExpectEnd();
  for (MgrSoundBank& bank : mgr->soundBank) {
    // The manager sits on the heap, so this pointer still holds when the returned unique_ptr is
    // moved on. GetEntryWave finds no wave without it.
    bank.mgr = mgr.get();
    bank.IndexCues();
  }
  return mgr;
}

int SoundManager::LoadWaves(ContentManager& content, std::string* firstError) {
  int failed = 0;
  for (MgrWaveBank& wb : waveBank) {
    for (BankWave& w : wb.bankWave) {
      // Caught per wave, so one bad file silences only itself and the rest still load.
      try {
        w.effect = content.LoadSoundEffect(w.ContentName());
      } catch (const std::exception& e) {
        w.effect = nullptr;
        if (failed == 0 && firstError) *firstError = e.what();
        ++failed;
      }
    }
  }
  return failed;
}

MgrSoundBank* SoundManager::GetSoundBank(std::string_view title) {
  for (MgrSoundBank& b : soundBank)
    if (b.title == title) return &b;
  return nullptr;
}

int SoundManager::GetWaveBankIdx(std::string_view title) const {
  for (size_t i = 0; i < waveBank.size(); ++i)
    if (waveBank[i].title == title) return static_cast<int>(i);
  return -1;
}

// --- name resolution -------------------------------------------------------

void MgrSoundBank::IndexCues() {
  cueLookup_.clear();
  for (size_t i = 0; i < bankCue.size(); ++i) cueLookup_.emplace(bankCue[i].name, static_cast<int>(i));  // first wins
}

int MgrSoundBank::GetCueIdx(std::string_view name) const {
  auto it = cueLookup_.find(name);
  return it == cueLookup_.end() ? -1 : it->second;
}

BankCue* MgrSoundBank::ResolveCue(int index) {
  if (index < 0 || static_cast<size_t>(index) >= bankCue.size()) return nullptr;
  BankCue& cue = bankCue[static_cast<size_t>(index)];
  if (!cue.resolved) {
    cue.sndIdx.assign(cue.bankSnd.size(), -1);
    for (size_t a = 0; a < cue.bankSnd.size(); ++a) {
      // Runs backwards without the unsigned index going wrong: the body sees 2, 1, 0 for three
      // sounds and does not run for none. A name without a match keeps its -1.
      for (size_t s = bankSound.size(); s-- > 0;) {
        if (bankSound[s].name == cue.bankSnd[a]) {
          cue.sndIdx[a] = static_cast<int>(s);  // the last sound with the name
          break;
        }
      }
    }
    cue.resolved = true;
  }
  return &cue;
}

BankSound* MgrSoundBank::GetCueSound(const BankCue& cue, int alt) {
  // sndIdx is empty until ResolveCue has run, so an unresolved cue gives null here, as does a
  // sound name that was not found.
  if (alt < 0 || static_cast<size_t>(alt) >= cue.sndIdx.size()) return nullptr;
  const int s = cue.sndIdx[static_cast<size_t>(alt)];
  if (s < 0 || static_cast<size_t>(s) >= bankSound.size()) return nullptr;
  return &bankSound[static_cast<size_t>(s)];
}

SoundEffect* MgrSoundBank::GetEntryWave(BankSound& sound, size_t e) {
  if (e >= sound.wav.size() || !mgr) return nullptr;
  if (sound.wavIdx[e] < 0) {
    const int wb = mgr->GetWaveBankIdx(sound.wavBank[e]);
    if (wb < 0) return nullptr;
    const std::vector<BankWave>& waves = mgr->waveBank[static_cast<size_t>(wb)].bankWave;
    for (size_t w = 0; w < waves.size(); ++w) {
      if (waves[w].name == sound.wav[e]) {
        sound.wavBankIdx[e] = wb;
        sound.wavIdx[e] = static_cast<int>(w);
        break;
      }
    }
    if (sound.wavIdx[e] < 0) return nullptr;  // tried again at the next use
  }
  return mgr->waveBank[static_cast<size_t>(sound.wavBankIdx[e])].bankWave[static_cast<size_t>(sound.wavIdx[e])].effect;
}

int MgrSoundBank::ChooseAlternative(BankCue& cue) {
  const int n = static_cast<int>(cue.sndIdx.size());
  if (n == 0) return -1;
  // Kept in the cue because GetVol and GetPitch read it afterwards; another draw in between could
  // give them a different sound's values.
  cue.selSnd = n == 1 ? 0 : Rand::GetRandomInt(0, n);
  return cue.selSnd;
}

// --- queries and play ------------------------------------------------------

std::unique_ptr<SoundEffectInstance> MgrSoundBank::GetCue(int index, std::unique_ptr<SoundEffectInstance> reuse) {
  BankCue* cue = ResolveCue(index);
  if (!cue) return nullptr;
  BankSound* sound = GetCueSound(*cue, ChooseAlternative(*cue));
  if (!sound) return nullptr;
  // Uses the first entry with a loaded wave, since one instance plays one wave, while PlayCue goes
  // through all entries. If none has a wave, the instance passed in is destroyed.
  for (size_t e = 0; e < sound->wav.size(); ++e) {
    if (SoundEffect* wave = GetEntryWave(*sound, e)) {
      std::unique_ptr<SoundEffectInstance> instance = std::move(reuse);
      if (instance)
        instance->Reset(wave);
      else
        instance = wave->CreateInstance();
      instance->SetVolume(sound->volume);
      instance->SetPitch(sound->pitch);
      return instance;
    }
  }
  return nullptr;
}

// Neither resolves nor draws: it reads the selSnd left by the last draw, and gives 0 for a cue not
// yet resolved. A sound volume of 0.8 at sfx 5 gives 0.4.
float MgrSoundBank::GetVol(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= bankCue.size()) return 0.0f;
  const BankCue& cue = bankCue[static_cast<size_t>(index)];
  if (!cue.resolved || cue.selSnd < 0 || static_cast<size_t>(cue.selSnd) >= cue.sndIdx.size()) return 0.0f;
  const int s = cue.sndIdx[static_cast<size_t>(cue.selSnd)];
  if (s < 0) return 0.0f;
  return bankSound[static_cast<size_t>(s)].volume * SfxScale();
}

float MgrSoundBank::GetPitch(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= bankCue.size()) return 0.0f;
  const BankCue& cue = bankCue[static_cast<size_t>(index)];
  if (!cue.resolved || cue.selSnd < 0 || static_cast<size_t>(cue.selSnd) >= cue.sndIdx.size()) return 0.0f;
  const int s = cue.sndIdx[static_cast<size_t>(cue.selSnd)];
  if (s < 0) return 0.0f;
  return bankSound[static_cast<size_t>(s)].pitch;
}

// Asks the first alternative without drawing, so selSnd is untouched and the category does not
// depend on which sound is drawn.
int MgrSoundBank::GetCategory(int index) {
  BankCue* cue = ResolveCue(index);
  if (!cue) return BankSound::CAT_NONE;
  const BankSound* first = GetCueSound(*cue, 0);
  return first ? first->category : BankSound::CAT_NONE;
}

void MgrSoundBank::PlayCue(int index, float volume) {
  BankCue* cue = ResolveCue(index);
  if (!cue) return;
  BankSound* sound = GetCueSound(*cue, ChooseAlternative(*cue));
  if (!sound) return;
  // A sound volume of 0.8 and an argument of 0.5 at sfx 5 give 0.8 x 0.5 x 0.5 = 0.2.
  const float v = sound->volume * volume * SfxScale();
  for (size_t e = 0; e < sound->wav.size(); ++e) {
    SoundEffect* wave = GetEntryWave(*sound, e);
    if (!wave) continue;
    // Play stands first in the condition so that it runs for every loaded wave; the rest only
    // decides whether a refusal is written.
    if (!wave->Play(v, sound->pitch, 0.0f) && mgr && mgr->logPlayFailures) {
      std::string line = "*** Can't get sound effect instance: ";
      line += sound->wav[e];
      line += " *** no voice available";
      GameConsole::WriteLine(line);
    }
  }
}

// An unknown name gives -1, which ResolveCue answers with null, so nothing plays.
void MgrSoundBank::PlayCue(std::string_view name) { PlayCue(GetCueIdx(name)); }
