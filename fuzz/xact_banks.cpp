// Fuzzes the checks that stand between the XACT music files and FAudio's
// FACT parser. The first byte picks the file kind (0 settings, 1 sound bank,
// 2 in-memory wave bank, 3 streaming wave bank); the rest is the file.
//
// The checks are plain C++ in the SDL backend's folder; that library is not
// part of every build (fuzz builds run without the real backend), so the
// target compiles the checks itself.
#include <cstddef>
#include <cstdint>

#include "platform/sdl/XactCheck.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t kind = data[0];
  const uint8_t* file = data + 1;
  const size_t n = size - 1;
  std::string error;
  switch (kind % 4) {
    case 0: {
      xact::SettingsInfo info;
      if (xact::CheckSettings(file, n, &info, &error)) {
        // What the check reports must agree with the counts it read.
        if (info.categories.size() != size_t(info.categoryCount)) __builtin_trap();
        if (info.variables.size() != size_t(info.variableCount)) __builtin_trap();
      }
      break;
    }
    case 1: {
      // An engine with two categories and one variable, as the game's has.
      xact::SettingsInfo engine;
      engine.categoryCount = 2;
      engine.variableCount = 1;
      engine.categories = {"Global", "Music"};
      engine.variables = {"Distance"};
      xact::SoundBankInfo info;
      if (xact::CheckSoundBank(file, n, engine, &info, &error)) {
        if (info.cueWaves.size() != info.cues.size()) __builtin_trap();
        for (const auto& waves : info.cueWaves)
          for (const auto& ref : waves)
            if (ref.first < 0 || size_t(ref.first) >= info.waveBanks.size()) __builtin_trap();
      }
      break;
    }
    default: {
      xact::WaveBankInfo info;
      if (xact::CheckWaveBank(file, n, kind % 4 == 3, &info, &error)) {
        if (info.entryCount < 0 || info.streaming != (kind % 4 == 3)) __builtin_trap();
      }
      break;
    }
  }
  return 0;
}
