#pragma once
// Texture-sheet names to their index in the sheet list, filled when the list
// is read (Textures, which extends this). Data readers resolve the sheet
// names of their records here.
#include <string>
#include <string_view>
#include <unordered_map>

struct SheetIndex {
  // Sheet name -> index in the sheet list.
  static inline std::unordered_map<std::string, int> textures;

  // Index of the named sheet; 0 (the first sheet) when the name is unknown.
  static int GetTextureIdx(std::string_view name);
};
