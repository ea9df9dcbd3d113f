#pragma once
// Writes the UI string table (dialog/data/strings.ztx) in the field order
// the game reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "content/DialogMgr.h"

class BinaryWriter;

class StringsWriter {
 public:
  // Row i is string id i.
  static void Write(BinaryWriter& writer, const std::vector<LocPair>& table);
  static std::vector<uint8_t> ToBytes(const std::vector<LocPair>& table);
  // Writes the file atomically; false on failure.
  static bool WriteFile(const std::string& path, const std::vector<LocPair>& table);
};
