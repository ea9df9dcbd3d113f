/*
 * Keeps a list of sheet pointers with a name lookup, and decides which extra fields a map record
 * carries. An index from Find can be passed straight to Get, as both use the list's order. The
 * sheets are not owned and must outlive the object. GetLayout goes by the sheet's type and
 * consults the cell's flag only for map sheets.
 */
#include "map/MapSheets.h"

#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

MapSheets MapSheets::FromTextures() { return MapSheets(Textures::State().tex); }

MapSheets::MapSheets(const std::vector<std::unique_ptr<XTexture>>& sheets) {
  sheets_.reserve(sheets.size());
  for (const auto& s : sheets) sheets_.push_back(s.get());
  // Null sheets keep their index but get no name. emplace keeps the first entry, so with the same
  // name at 2 and 5, Find gives 2.
  for (int i = 0; i < Count(); ++i)
    if (sheets_[static_cast<size_t>(i)]) names_.emplace(sheets_[static_cast<size_t>(i)]->name, i);
}

MapSheets::MapSheets(std::vector<const XTexture*> sheets) : sheets_(std::move(sheets)) {
  for (int i = 0; i < Count(); ++i)
    if (sheets_[static_cast<size_t>(i)]) names_.emplace(sheets_[static_cast<size_t>(i)]->name, i);
}

int MapSheets::Find(std::string_view name) const {
  auto it = names_.find(std::string(name));
  return it == names_.end() ? -1 : it->second;
}

const XTexture* MapSheets::Get(int i) const {
  return i >= 0 && i < Count() ? sheets_[static_cast<size_t>(i)] : nullptr;
}

bool MapSheets::FlagCarriesFields(int f) {
  using F = XSpriteFlags;
  return f == F::MAP_FLAGS_V_ELEVATOR_X3 || f == F::MAP_FLAGS_H_ELEVATOR_X3 || f == F::MAP_FLAGS_IVRENHOLD ||
         f == F::MAP_FLAGS_TRIGGER || f == F::MAP_FLAGS_DOOR || f == F::MAP_FLAGS_LADDER_KICK ||
         f == F::MAP_FLAGS_BOSS_CANDLES || f == F::MAP_FLAGS_SECRET_DOOR || f == F::MAP_FLAGS_SECRET_SLASH;
}

bool MapSheets::GetLayout(const XTexture& sheet, int idx, SegLayout& out, std::string& problem) {
  out = SegLayout{};
  if (sheet.type == XTexture::TYPE_CHARACTER) {
    out.extras = SegExtras::Character;
    return true;
  }
  // Other sheet types carry no extra fields, so the cell index is not checked for them.
  if (sheet.type != XTexture::TYPE_MAP) return true;
  const XSprite* cell = sheet.GetSprite(idx);
  if (!cell) {
    problem = "cell " + std::to_string(idx) + " of map sheet \"" + sheet.name + "\" does not exist (the sheet has " +
              std::to_string(sheet.cell.size()) + " entries)";
    return false;
  }
  if (FlagCarriesFields(cell->flags)) {
    out.extras = SegExtras::MapFlag;
    out.forceIntFlagNone = cell->flags == XSpriteFlags::MAP_FLAGS_BOSS_CANDLES;
  }
  return true;
}
