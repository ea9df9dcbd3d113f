#pragma once
// Texture-sheet names to their index in the sheet list, filled when the list
// is read (Textures, which extends this). Data readers resolve the sheet
// names of their records here.
#include <string>
#include <string_view>
#include <unordered_map>

// The loaded content's member (base/BaseContent.h). A new index, and one let
// go, count as a change of the sheet list (SheetListChanged), so that the
// sheets looked up once by handle are looked up again in the content made
// current.
struct SheetIndexState {
  // Sheet name -> index in the sheet list.
  std::unordered_map<std::string, int> textures;

  SheetIndexState();
  ~SheetIndexState();
  SheetIndexState(const SheetIndexState&) = delete;
  SheetIndexState& operator=(const SheetIndexState&) = delete;
  bool operator==(const SheetIndexState& o) const { return textures == o.textures; }
};

struct SheetIndex {
  static SheetIndexState& State();

  // Index of the named sheet; 0 (the first sheet) when the name is unknown.
  static int GetTextureIdx(std::string_view name);
};
