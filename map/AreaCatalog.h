#pragma once
// The named areas of the world: each area marker's flag picks one of 23
// entries, whose names come from the string table (UI strings 1001..1023,
// entry i uses 1001 + i). The localised name serves the fast-travel list,
// the parenthesised and English names the zone caption, the English name in
// upper case the online boards.
#include <string>

class AreaCatalog {
 public:
  static constexpr int TOTAL_AREAS = 23;
  static constexpr int FIRST_STRING = 1001;

  // The entry of an area marker's flag; any other flag gives 0.
  static int GetAreaIndexFromSpriteFlags(int flag);
  // Whether the flag is one of the 23 area markers.
  static bool IsAreaMarker(int flag);
  // The entry's name in the current language ("" outside 0..22).
  static std::string areaStr(int i);
  // The same in parentheses.
  static std::string parenAreaStr(int i);
  // The entry's English name.
  static std::string engStr(int i);
};
