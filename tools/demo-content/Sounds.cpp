// The sound bank (audio/sfx/data/sfx.zxp) and its waves, synthesised: short
// tones for the menus, noise bursts for hits, filtered sweeps for swings,
// thumps for steps, chimes for magic, murmurs for voices and longer filtered
// noise for the ambient loops. 16-bit mono PCM at 22050 Hz.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundManager.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoNames.h"
#include "tools/formats/SoundBankWriter.h"
#include "tools/formats/XactBanks.h"

namespace demo {
namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 6.2831853f;

uint64_t Hash(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return h;
}

enum Kind { TONE, NOISE_HIT, SWEEP, THUMP, CHIME, VOICE, AMBIENT, LOGO_SWELL, LOGO_BELL };

Kind KindOf(std::string_view cue) {
  // The title logo: a swell as it starts to assemble, a deep bell every
  // four seconds.
  if (cue == "omistart") return LOGO_SWELL;
  if (cue == "omiloop") return LOGO_BELL;
  auto any = [&](std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
      if (cue == n) return true;
    return false;
  };
  if (any({"select", "confirm", "accept", "cancel", "pickup", "bell", "level", "doorclick", "activate",
           "deactivate", "creed", "zone"}))
    return TONE;
  if (any({"swing", "slash", "sword", "dagger", "gsword", "throw", "whipswing", "chainwhipswing", "bowfire", "dart",
           "move", "mmove", "hmove", "flame", "flametrap", "darkspray"}))
    return SWEEP;
  if (any({"footstep", "mfootstep", "hfootstep", "giantstep", "door", "stonedoor", "guidedoor", "ladderkick", "bass",
           "wood", "splish"}))
    return THUMP;
  if (any({"magic", "holy", "holybolt", "holycone", "chant", "buff", "spellcharge", "darkbuild", "zelem",
           "swordrune", "vertigo1", "vertigo2", "vesk", "levelhit", "bosslight", "shrine", "rescued",
           "endrescued", "bottle", "bottlereadend", "opened", "crystal"}))
    return CHIME;
  if (any({"waves", "smallwaves", "torch", "chimes", "storm", "rain", "rainin", "creak", "cave", "drips",
           "raindrips", "bugs", "lightrain", "dungeon", "dchains", "flamejetstart", "flamejetbit", "trickle", "stream",
           "rainthunder"}))
    return AMBIENT;
  return NOISE_HIT;
}

// The samples of one wave (values -1..1).
std::vector<float> Synthesize(std::string_view name, Kind kind) {
  Rng rng(Hash(name));
  const float base = 200.0f + static_cast<float>(Hash(name) % 600);
  float seconds = 0.25f;
  switch (kind) {
    case TONE: seconds = 0.15f; break;
    case NOISE_HIT: seconds = 0.3f; break;
    case SWEEP: seconds = 0.25f; break;
    case THUMP: seconds = 0.18f; break;
    case CHIME: seconds = 0.7f; break;
    case VOICE: seconds = 0.35f; break;
    case AMBIENT: seconds = 1.5f; break;
    case LOGO_SWELL: seconds = 2.5f; break;
    case LOGO_BELL: seconds = 3.5f; break;
  }
  const int n = static_cast<int>(seconds * kRate);
  std::vector<float> out(static_cast<size_t>(n));
  float lp = 0, lp2 = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float u = static_cast<float>(i) / n;  // 0..1 through the wave
    const float noise = rng.Float(-1, 1);
    float v = 0;
    switch (kind) {
      case TONE: v = std::sin(kTwoPi * base * 2 * t) * (1 - u) * 0.5f; break;
      case NOISE_HIT:
        lp += (noise - lp) * 0.25f;
        v = lp * std::exp(-8 * u) * 1.2f + std::sin(kTwoPi * base * 0.5f * t) * std::exp(-20 * u) * 0.4f;
        break;
      case SWEEP: {
        const float cut = 0.05f + 0.5f * std::sin(3.14159f * u);
        lp += (noise - lp) * cut;
        v = lp * std::sin(3.14159f * u) * 0.9f;
        break;
      }
      case THUMP:
        lp += (noise - lp) * 0.1f;
        v = std::sin(kTwoPi * 70 * t) * std::exp(-12 * u) * 0.7f + lp * std::exp(-30 * u) * 0.5f;
        break;
      case CHIME:
        v = (std::sin(kTwoPi * base * 2 * t) + 0.5f * std::sin(kTwoPi * base * 3 * t) +
             0.25f * std::sin(kTwoPi * base * 5.02f * t)) *
            std::exp(-4 * u) * 0.3f;
        break;
      case VOICE: {
        const float f = base * 0.4f * (1 + 0.05f * std::sin(kTwoPi * 6 * t));
        const float saw = 2 * (t * f - std::floor(t * f + 0.5f));
        lp += (saw - lp) * 0.2f;
        v = lp * std::sin(3.14159f * u) * 0.8f;
        break;
      }
      case AMBIENT:
        lp += (noise - lp) * 0.08f;
        lp2 += (lp - lp2) * 0.3f;
        // Faded at both ends so the loop restarts without a click.
        v = lp2 * (0.6f + 0.4f * std::sin(kTwoPi * 0.7f * t)) * std::min(1.0f, std::min(u, 1 - u) * 20) * 1.5f;
        break;
      case LOGO_SWELL: {
        // A low fifth rising out of breathy noise, swelling then dying.
        lp += (noise - lp) * 0.03f;
        const float env = std::sin(3.14159f * std::pow(u, 0.6f));
        const float f = 110 * (1 + 0.06f * u);
        v = (std::sin(kTwoPi * f * t) + 0.6f * std::sin(kTwoPi * f * 1.5f * t) + 0.3f * std::sin(kTwoPi * f * 2 * t)) *
                env * 0.3f +
            lp * env * 0.6f;
        break;
      }
      case LOGO_BELL:
        // A struck bell: inharmonic partials, the high ones dying first.
        v = (std::sin(kTwoPi * 146.8f * t) * std::exp(-2.5f * u) + 0.6f * std::sin(kTwoPi * 146.8f * 2.76f * t) * std::exp(-5 * u) +
             0.35f * std::sin(kTwoPi * 146.8f * 5.4f * t) * std::exp(-9 * u) +
             0.5f * std::sin(kTwoPi * 73.4f * t) * std::exp(-1.5f * u)) *
            std::min(1.0f, t * 400) * 0.35f;
        break;
    }
    out[static_cast<size_t>(i)] = std::max(-1.0f, std::min(1.0f, v));
  }
  return out;
}

// RIFF WAVE, PCM, 16-bit, mono.
std::vector<uint8_t> WavBytes(const std::vector<float>& samples) {
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(t[k]));
  };
  b.reserve(44 + samples.size() * 2);
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (float s : samples) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 30000.0f))));
  return b;
}

int CategoryOf(std::string_view cue) {
  for (std::string_view n : {"rainin", "creak", "cave", "drips", "raindrips", "dungeon", "dchains"})
    if (cue == n) return BankSound::CAT_INDOORS;
  for (std::string_view n : {"waves", "smallwaves", "chimes", "storm", "rain", "bugs", "lightrain", "trickle", "stream"})
    if (cue == n) return BankSound::CAT_OUTDOORS;
  return BankSound::CAT_NONE;
}

// Adds a cue with its sounds (one wave each) to a bank, and the waves to
// their wave bank and to the content folder.
void AddCue(Output& out, MgrSoundBank& bank, MgrWaveBank& waves, const std::string& cue, int alternatives, Kind kind) {
  BankCue c;
  c.name = cue;
  for (int a = 0; a < alternatives; ++a) {
    const std::string sound = alternatives > 1 ? cue + "_" + std::to_string(a + 1) : cue;
    BankSound s;
    s.name = sound;
    s.wav = {sound};
    s.wavBank = {waves.title};
    s.volume = kind == AMBIENT ? 0.6f : 0.9f;
    s.pitch = a == 0 ? 0.0f : 0.1f * a;
    s.category = CategoryOf(cue);
    bank.bankSound.push_back(s);
    c.bankSnd.push_back(sound);
    // The bank stores the authored path; the game loads "sfx/" + the path
    // with slashes for backslashes and the extension cut.
    const std::string rel = waves.title + "\\" + sound + ".wav";
    waves.bankWave.push_back({sound, rel});
    out.WriteBytes("Content/sfx/" + waves.title + "/" + sound + ".wav", WavBytes(Synthesize(sound, kind)));
  }
  bank.bankCue.push_back(c);
}

}  // namespace

void BuildSounds(Output& out) {
  SoundManager mgr;
  MgrSoundBank sfx;
  sfx.title = "sfx";
  MgrSoundBank vox;
  vox.title = "vox";
  MgrWaveBank sfxWaves;
  sfxWaves.title = "sfx";
  MgrWaveBank voxWaves;
  voxWaves.title = "vox";
  for (std::string_view cue : kSfxCues) {
    // Footsteps and hits get two takes, so the random choice is heard.
    const bool two = cue == "footstep" || cue == "hit" || cue == "swing";
    AddCue(out, sfx, sfxWaves, std::string(cue), two ? 2 : 1, KindOf(cue));
  }
  for (std::string_view cue : kVoxCues) AddCue(out, vox, voxWaves, std::string(cue), 1, VOICE);
  mgr.soundBank.push_back(std::move(sfx));
  mgr.soundBank.push_back(std::move(vox));
  mgr.waveBank.push_back(std::move(sfxWaves));
  mgr.waveBank.push_back(std::move(voxWaves));
  out.WriteBytes(SoundManager::PATH, SoundBankWriter::ToBytes(mgr));
  BuildMusic(out);
}

// The music bank: one short, quiet chord per track (the engine settings
// hold the "Music" category the music plays in).
void BuildMusic(Output& out) {
  static constexpr const char* kTracks[] = {"dread",     "shrine", "moods",   "gitchime", "synthmood", "raindrone",
                                            "terror",    "shimmer", "credits", "final",    "cathedral"};
  constexpr int kRate = 22050;
  constexpr int kFrames = kRate * 3;
  std::vector<xact::Wave> waves;
  std::vector<xact::CueSpec> cues;
  for (int t = 0; t < int(std::size(kTracks)); ++t) {
    xact::Wave w;
    w.sampleRate = kRate;
    w.samples.resize(kFrames);
    // A root and its fifth, a different root per track, faded in and out.
    const double root = 110.0 * std::pow(2.0, t / 12.0);
    for (int i = 0; i < kFrames; ++i) {
      const double time = double(i) / kRate;
      const double envelope = std::min({1.0, time / 0.5, (double(kFrames - i) / kRate) / 0.5});
      const double v = 0.5 * std::sin(2 * std::numbers::pi * root * time) + 0.3 * std::sin(2 * std::numbers::pi * root * 1.5 * time);
      w.samples[size_t(i)] = int16_t(std::lround(v * envelope * 6000.0));
    }
    waves.push_back(std::move(w));
    cues.push_back({kTracks[t], 0, t, 1});
  }
  out.WriteBytes("Content/sfx/sfxproj.xgs", xact::Settings({"Global", "Music"}));
  out.WriteBytes("Content/sfx/music.xwb", xact::WaveBank("music", waves, true));
  out.WriteBytes("Content/sfx/music.xsb", xact::SoundBank("music", {"music"}, cues));
}

}  // namespace demo
