#pragma once
// Bounded checks of the XACT files (engine settings .xgs, sound banks .xsb,
// wave banks .xwb) before they reach FAudio's FACT parser, which trusts its
// input: a truncated or damaged bank would make it read past the buffer, and
// a cue naming a wave bank that is not loaded would crash it at play time.
// Each check walks the file the way FACT will, with every read bounded, and
// collects what the backend needs to refuse what FACT cannot play.
//
// The checks accept both byte orders (Windows and Xbox banks), as FACT does.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace xact {

struct SettingsInfo {
  int categoryCount = 0;
  int variableCount = 0;
  std::vector<std::string> categories;
  std::vector<std::string> variables;
  std::set<uint32_t> rpcCodes;        // file offsets of the RPC records
  std::set<uint32_t> dspPresetCodes;  // file offsets of the DSP presets
};

// A wave a cue may play: wave bank index in the sound bank, track in it.
using WaveRef = std::pair<int, int>;

struct SoundBankInfo {
  std::string name;
  std::vector<std::string> waveBanks;
  std::vector<std::string> cues;
  // Per cue (same order as cues): every wave it may play.
  std::vector<std::set<WaveRef>> cueWaves;
};

struct WaveBankInfo {
  std::string name;
  int entryCount = 0;
  bool streaming = false;
};

// Each returns false and sets *error (what is wrong and where) when the file
// cannot be handed to FACT.
bool CheckSettings(const uint8_t* data, size_t size, SettingsInfo* out, std::string* error);
bool CheckSoundBank(const uint8_t* data, size_t size, const SettingsInfo& engine, SoundBankInfo* out,
                    std::string* error);
// read(offset, length, dst) reads from the file; false past its end.
using ReadAt = std::function<bool(uint64_t offset, size_t length, uint8_t* dst)>;
bool CheckWaveBank(const ReadAt& read, uint64_t fileSize, bool streaming, WaveBankInfo* out, std::string* error);
bool CheckWaveBank(const uint8_t* data, size_t size, bool streaming, WaveBankInfo* out, std::string* error);

}  // namespace xact
