#pragma once
// The sheet list as the map file sees it. The map file is not
// self-describing: whether a segment record carries extra fields depends on
// the type of the sheet it names and, for map sheets, on the flag of the cell
// it shows. The reader (Map::Read) and the writer (tools/formats/MapWriter)
// both decide a record's layout here, from the same sheet list the game
// loads (Textures), so the two can never disagree.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class XTexture;

// The extra fields of a segment record after its sheet name.
enum class SegExtras {
  None,       // nothing more
  Character,  // sheet of type TYPE_CHARACTER: string strFlag ("" kept), int32 intFlag
  MapFlag,    // map sheet cell with one of the text-carrying flags: string strFlag ("" = none), int32 intFlag
};

struct SegLayout {
  SegExtras extras = SegExtras::None;
  // MAP_FLAGS_BOSS_CANDLES: the stored intFlag is replaced by -1.
  bool forceIntFlagNone = false;
};

class MapSheets {
 public:
  // The game's loaded sheet list (Textures::State().tex); valid while that list is.
  static MapSheets FromTextures();
  explicit MapSheets(const std::vector<std::unique_ptr<XTexture>>& sheets);
  explicit MapSheets(std::vector<const XTexture*> sheets);

  int Count() const { return static_cast<int>(sheets_.size()); }
  // Index of the named sheet, -1 when the list has no such sheet.
  int Find(std::string_view name) const;
  // Null for an index outside the list.
  const XTexture* Get(int i) const;

  // The layout of a record showing cell `idx` of `sheet`. False (with
  // `problem` set) when it cannot be known: a map sheet whose table has no
  // cell `idx` (the cell's flag decides the layout).
  static bool GetLayout(const XTexture& sheet, int idx, SegLayout& out, std::string& problem);
  // Map flags whose segments carry a text and a number: the elevators,
  // shrines, triggers, doors, ladder kicks, boss candles and secret doors.
  static bool FlagCarriesFields(int mapFlag);

 private:
  std::vector<const XTexture*> sheets_;
  std::unordered_map<std::string, int> names_;
};
