/*
 * Serialises a map in a fixed order: grid size, sprite layers, spawn records, collision grid, area
 * grid, sequences. Sprite records vary in length, so WriteSeg asks the sheet list for the layout
 * of each one, while the grids are packed as runs by WriteGrid. Checks happen during writing and
 * throw with the position of the bad item; since ToBytes fills a memory buffer first, WriteFile
 * reaches the disk only with a complete map.
 */
#include "tools/formats/MapWriter.h"

#include <stdexcept>
#include <string>

#include "base/FileMgr.h"
#include "map/Map.h"
#include "map/MapSheets.h"
#include "services/XTexture.h"

namespace {

// Resolves the sheet and layout before writing any field; layer and record serve only to locate
// the segment in an error message.
void WriteSeg(BinaryWriter& w, const Seg& s, const MapSheets& sheets, int layer, int record) {
  const std::string where = "map writer: layer " + std::to_string(layer) + " record " + std::to_string(record);
  const int ti = sheets.Find(s.texture);
  if (ti < 0) throw std::invalid_argument(where + ": unknown sheet \"" + s.texture + "\"");
  SegLayout layout;
  std::string problem;
  if (!MapSheets::GetLayout(*sheets.Get(ti), s.idx, layout, problem)) throw std::invalid_argument(where + ": " + problem);
  w.Write(static_cast<int32_t>(s.idx));
  w.Write(s.loc);
  w.Write(s.rotation);
  w.Write(s.scaling);
  w.Write(std::string_view(s.texture));
  // The sheet cell's layout decides this, not whether the segment has flags set. A missing strFlag
  // is written as an empty string, since leaving it out would shift everything after it.
  if (layout.extras != SegExtras::None) {
    w.Write(std::string_view(s.strFlag ? *s.strFlag : std::string()));
    w.Write(static_cast<int32_t>(s.intFlag));
  }
}

// Run-length codes the grid column by column, top to bottom. A column of 0, 0, 5, 5, 5, 0 becomes
// the pairs (2, 0) and (3, 5), then -1; a column of zeros is just -1. The areas flag picks area
// ids instead of collision codes.
void WriteGrid(BinaryWriter& w, const Map& map, bool areas) {
  for (int x = 0; x < map.xUnits; ++x) {
    int y = 0;
    while (y < map.yUnits) {
      const Col& c = map.GetCell(x, y);
      const int v = areas ? c.layer : c.col;
      if (v < 0 || v > 255)
        throw std::invalid_argument("map writer: " + std::string(areas ? "area id " : "collision code ") +
                                    std::to_string(v) + " at cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                    ") does not fit a byte");
      // Starts at 1 so that y always advances. The other cells of a run equal the first, so the
      // range check above covers them too.
      int run = 1;
      while (y + run < map.yUnits) {
        const Col& n = map.GetCell(x, y + run);
        if ((areas ? n.layer : n.col) != v) break;
        ++run;
      }
      // Cells no run covers stay 0: a column's trailing zeros need no run.
      if (!(v == 0 && y + run == map.yUnits)) {
        // A zero run with other values below it must be written, because its length places the
        // next run.
        w.Write(static_cast<int32_t>(run));
        w.Write(static_cast<uint8_t>(v));
      }
      y += run;
    }
    // Ends the column; it cannot be mistaken for a run length, which is at least 1.
    w.Write(static_cast<int32_t>(-1));
  }
}

void WriteSequence(BinaryWriter& w, const Sequence& seq, int index) {
  const std::string where = "map writer: sequence " + std::to_string(index) + " \"" + seq.name + "\"";
  w.Write(std::string_view(seq.name));
  w.Write(static_cast<int32_t>(seq.states.size()));
  for (const SequenceState& st : seq.states) {
    for (const auto& layer : st.layer) {
      // An absent layer takes only this flag, while a present layer without segments is stored as
      // true and a count of 0, so the two stay distinct.
      w.Write(layer.has_value());
      if (!layer) continue;
      w.Write(static_cast<int32_t>(layer->seg.size()));
      for (const SequenceSeg& pose : layer->seg) {
        w.Write(static_cast<int32_t>(pose.ID));
        w.Write(pose.rotation);
        w.Write(pose.loc);
        w.Write(pose.scaling);
      }
    }
    // The signs are tested first because the casts would wrap: -1 x -1 would come out as 1 and
    // match a patch holding one code. A 0 x 0 patch without codes passes.
    if (st.colW < 0 || st.colH < 0 ||
        st.col.size() != static_cast<size_t>(st.colW) * static_cast<size_t>(st.colH))
      throw std::invalid_argument(where + ": patch of " + std::to_string(st.colW) + " x " + std::to_string(st.colH) +
                                  " holds " + std::to_string(st.col.size()) + " codes");
    w.Write(static_cast<int32_t>(st.colX));
    w.Write(static_cast<int32_t>(st.colY));
    w.Write(static_cast<int32_t>(st.colW));
    w.Write(static_cast<int32_t>(st.colH));
    // Stored as 32-bit numbers, unlike the grid bytes, so that -1 survives.
    for (int v : st.col) w.Write(static_cast<int32_t>(v));
  }
  w.Write(static_cast<int32_t>(seq.script.text.size()));
  for (const std::string& line : seq.script.text) w.Write(std::string_view(line));
}

}  // namespace

void MapWriter::Write(BinaryWriter& w, const Map& map, const MapSheets& sheets) {
  w.Write(static_cast<int32_t>(map.xUnits));
  w.Write(static_cast<int32_t>(map.yUnits));
  // Stops short of the entity layer, whose records have another shape: no sheet lookup, no
  // rotation or scaling, and both flags in every record.
  for (int l = 0; l < Layer::LAYER_ENTITIES; ++l) {
    const auto& segs = map.layer[static_cast<size_t>(l)].seg;
    w.Write(static_cast<int32_t>(segs.size()));
    for (size_t i = 0; i < segs.size(); ++i) WriteSeg(w, segs[i], sheets, l, static_cast<int>(i));
  }
  const auto& spawns = map.layer[Layer::LAYER_ENTITIES].seg;
  w.Write(static_cast<int32_t>(spawns.size()));
  for (const Seg& s : spawns) {
    w.Write(static_cast<int32_t>(s.idx));
    w.Write(s.loc);
    w.Write(static_cast<int32_t>(s.intFlag));
    w.Write(std::string_view(s.texture));
    w.Write(std::string_view(s.strFlag ? *s.strFlag : std::string()));
  }
  // Collision codes come first, then area ids. Nothing marks the boundary; a reader finds it by
  // counting xUnits column ends.
  WriteGrid(w, map, false);
  WriteGrid(w, map, true);
  const auto& seqs = map.sequenceMgr.sequences;
  w.Write(static_cast<int32_t>(seqs.size()));
  for (size_t i = 0; i < seqs.size(); ++i) WriteSequence(w, seqs[i], static_cast<int>(i));
}

std::vector<uint8_t> MapWriter::ToBytes(const Map& map, const std::vector<std::unique_ptr<XTexture>>& sheets) {
  BinaryWriter w;
  Write(w, map, MapSheets(sheets));
  return std::move(w.Bytes());
}

std::vector<uint8_t> MapWriter::ToBytes(const Map& map, const std::vector<const XTexture*>& sheets) {
  BinaryWriter w;
  Write(w, map, MapSheets(sheets));
  return std::move(w.Bytes());
}

bool MapWriter::WriteFile(const std::string& path, const Map& map,
                          const std::vector<std::unique_ptr<XTexture>>& sheets) {
  return FileMgr::WriteFileAtomic(path, ToBytes(map, sheets));
}

bool MapWriter::WriteFile(const std::string& path, const Map& map, const std::vector<const XTexture*>& sheets) {
  return FileMgr::WriteFileAtomic(path, ToBytes(map, sheets));
}
