#pragma once
// Writes the sound bank file (audio/sfx/data/sfx.zxp) in the field order the
// game reads it (see audio/SoundManager.h). Only the authored fields are
// written: names, entries, volume, pitch, category, cues and wave paths.
#include <cstdint>
#include <string>
#include <vector>

class BinaryWriter;
class SoundManager;

class SoundBankWriter {
 public:
  static void Write(BinaryWriter& writer, const SoundManager& banks);
  static std::vector<uint8_t> ToBytes(const SoundManager& banks);
  // Writes the file atomically; false on failure.
  static bool WriteFile(const std::string& path, const SoundManager& banks);
};
