/*
 * Translates between area marker flags, area indices and area names. A flag is mapped to an index,
 * and the index is added to the first string number to fetch the name from the loaded dialog
 * table. The switch order must therefore match the order of the strings.
 */
#include "map/AreaCatalog.h"

#include "base/Loaded.h"
#include "base/Locale.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "services/XSpriteFlags.h"

namespace {

// Gives an empty name for an index out of range or while the dialog table is not loaded. Index 22
// reads string 1023.
std::string Text(int i, int language) {
  if (i < 0 || i >= AreaCatalog::TOTAL_AREAS || !Loaded::State().dialog) return "";
  return Loaded::State().dialog->GetLocStr(AreaCatalog::FIRST_STRING + i, language);
}

}  // namespace

int AreaCatalog::GetAreaIndexFromSpriteFlags(int flag) {
  using F = XSpriteFlags;
  switch (flag) {
    case F::MAP_FLAGS_AREA_BEACH: return 0;
    case F::MAP_FLAGS_AREA_VILLAGE: return 1;
    case F::MAP_FLAGS_AREA_BANDITS_PASS: return 2;
    case F::MAP_FLAGS_AREA_TOWER_O_STORMS: return 3;
    case F::MAP_FLAGS_AREA_SUNKEN_KEEP: return 4;
    case F::MAP_FLAGS_AREA_RED_DUNGEON: return 5;
    case F::MAP_FLAGS_AREA_FOREST: return 6;
    case F::MAP_FLAGS_AREA_CAVEY_CAVE: return 7;
    case F::MAP_FLAGS_AREA_SWAMPY_SWAMP: return 8;
    case F::MAP_FLAGS_AREA_DOMEY_DOME: return 9;
    case F::MAP_FLAGS_AREA_FLOATING_CASTLE: return 10;
    case F::MAP_FLAGS_AREA_DUNGEON_CAVE: return 11;
    case F::MAP_FLAGS_AREA_FAR_BEACH: return 12;
    case F::MAP_FLAGS_AREA_COASTAL_FORT: return 13;
    case F::MAP_FLAGS_AREA_SIAM_LAKE: return 14;
    case F::MAP_FLAGS_AREA_DARK_WOODS: return 15;
    case F::MAP_FLAGS_AREA_ZIGGURAT: return 16;
    case F::MAP_FLAGS_AREA_PARTY_FORT: return 17;
    case F::MAP_FLAGS_AREA_RUINS: return 18;
    case F::MAP_FLAGS_AREA_LAB: return 19;
    case F::MAP_FLAGS_AREA_TOMB: return 20;
    case F::MAP_FLAGS_AREA_OLD_PALACE: return 21;
    case F::MAP_FLAGS_AREA_DARK_CREED: return 22;
    // An unknown flag shares index 0 with the beach, so the index alone can't tell them apart.
    default: return 0;
  }
}

bool AreaCatalog::IsAreaMarker(int flag) {
  // The beach is tested by its flag because its index equals the fallback's.
  return flag == XSpriteFlags::MAP_FLAGS_AREA_BEACH || GetAreaIndexFromSpriteFlags(flag) != 0;
}

std::string AreaCatalog::areaStr(int i) { return Text(i, Locale::State().language); }

std::string AreaCatalog::parenAreaStr(int i) {
  // Plain parentheses stand in when the string table has none; an invalid index still gives an
  // empty pair.
  std::string open = LocStrings::GetLocString(LocStrings::STR_O_PAREN);
  std::string close = LocStrings::GetLocString(LocStrings::STR_C_PAREN);
  if (open.empty()) open = "(";
  if (close.empty()) close = ")";
  return open + areaStr(i) + close;
}

// Language 0 is fixed here, whatever the current locale.
std::string AreaCatalog::engStr(int i) { return Text(i, 0); }
