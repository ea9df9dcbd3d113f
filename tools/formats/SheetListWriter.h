#pragma once
// Writes the texture-sheet list (texturesheet/data/master.zcm) in the field
// order the game reads it (see services/Textures.h). The "chars" sheet is not
// part of the file: the game adds it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BinaryWriter;
class XTexture;

class SheetListWriter {
 public:
  // Clothes sheets get 0 for the unused character reference.
  static void Write(BinaryWriter& writer, const std::vector<const XTexture*>& sheets);
  static std::vector<uint8_t> ToBytes(const std::vector<const XTexture*>& sheets);
  static std::vector<uint8_t> ToBytes(const std::vector<std::unique_ptr<XTexture>>& sheets);
  // Writes the file atomically; false on failure.
  static bool WriteFile(const std::string& path, const std::vector<const XTexture*>& sheets);
};
