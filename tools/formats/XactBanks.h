#pragma once
// Small XACT files (the audio tests and the demo music bank), written the
// way FACT reads them:
// engine settings with categories, an in-memory or streaming wave bank of
// 16-bit PCM waves, and a sound bank of simple cues (one sound, one wave
// each).
#include <cstdint>
#include <string>
#include <vector>

namespace xact {

struct Wave {
  int channels = 1;
  int sampleRate = 22050;
  std::vector<int16_t> samples;  // interleaved
  uint32_t formatTag = 0;        // 0 PCM; 1 XMA and 3 WMA for refusal tests
};

struct CueSpec {
  std::string name;
  int waveBank = 0;  // index into the sound bank's wave bank names
  int track = 0;     // wave in that bank
  int category = 0;  // 0xFFFF none
};

std::vector<uint8_t> Settings(const std::vector<std::string>& categories);
std::vector<uint8_t> WaveBank(const std::string& name, const std::vector<Wave>& waves, bool streaming);
std::vector<uint8_t> SoundBank(const std::string& name, const std::vector<std::string>& waveBanks,
                               const std::vector<CueSpec>& cues);

// A square wave, loud enough to find in a recording.
Wave Tone(int sampleRate, int frames, int period = 50);

}  // namespace xact
