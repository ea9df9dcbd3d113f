#pragma once
// Writes the world map (map/data/<name>.zax; the game reads
// map/data/fortress.zax) in the field order Map::Read reads it (the format
// is described in map/Map.h).
//
// The file is not self-describing: whether a segment record carries its
// strFlag / intFlag depends on the sheet it names and on that sheet cell's
// flag. The writer decides it with the same rule as the reader (MapSheets),
// from the sheet list you give it, which must be the list the game will load
// (the one written with SheetListWriter). A segment naming a sheet that list
// does not hold, or a map-sheet cell the sheet has no entry for, cannot be
// written (std::invalid_argument, naming layer, record and sheet).
//
// Building a map model and writing it:
//
//   #include "map/Map.h"
//   #include "map/Layer.h"
//   #include "tools/formats/MapWriter.h"
//
//   Map map;                       // 20 empty layers, default depths
//   map.AllocGrid(200, 100);       // grid of 200 x 100 cells (64 x 32 px), all 0
//   map.GetCell(x, y).col = Map::COL_FULL;          // collision code, 0..255
//   map.GetCell(x, y).layer = Map::LAYER_DUNGEON;   // area id, 0..255
//
//   Seg s;                         // a sprite on a map layer (0..18)
//   s.texture = "castle";          // a sheet name from the sheet list
//   s.idx = 3;                     // its cell
//   s.loc = {640, 1280};           // world position of the cell's origin
//   s.rotation = 0;  s.scaling = {1, 1};
//   s.strFlag = "plat lift1";      // only written for character sheets and
//   s.intFlag = 0;                 //   for map cells whose flag carries a text
//                                  //   (elevators, shrine, trigger, door,
//                                  //   ladder kick, boss candles, secret door
//                                  //   and slash); ignored otherwise
//   map.layer[Layer::O_MID].seg.push_back(s);
//
//   Seg spawn;                     // a spawn record on layer 19
//   spawn.texture = "skeleton";    // monster kind name, or "deadprop"
//   spawn.loc = {900, 1500};       // spawn point
//   spawn.intFlag = 0;             // 0 faces right, 1 faces left
//   spawn.strFlag = "flag door1\ndrop gold/5";  // entity script (or none)
//   map.layer[Layer::LAYER_ENTITIES].seg.push_back(spawn);
//
//   Sequence seq;                  // optional: map sequences (SequenceMgr.h)
//   seq.name = "door1";
//   seq.states.resize(2);          // node 0: states 0 (start) and 1 (end)
//   seq.states[1].layer[Layer::O_MID] = SequenceLayer{{SequenceSeg{segIndex, loc, {1, 1}, rot}}};
//   seq.states[1].colX = 10; seq.states[1].colY = 40; seq.states[1].colW = 1; seq.states[1].colH = 3;
//   seq.states[1].col = {0, 0, 0};  // w x h codes, x outer; -1 leaves a cell
//   seq.script.text = {"iswooddoor", "setduration 50"};
//   map.sequenceMgr.sequences.push_back(seq);
//
//   MapWriter::WriteFile(root + "/map/data/fortress.zax", map, sheets);
//
// `sheets` is the sheet list as a vector of XTexture (unique_ptr or plain
// pointers). Depths, textureIdx, visibility caches and run-time state are
// not stored. Grid values must lie in 0..255 (run-time collision codes are
// not file content: std::invalid_argument).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BinaryWriter;
class Map;
class MapSheets;
class XTexture;

class MapWriter {
 public:
  static void Write(BinaryWriter& writer, const Map& map, const MapSheets& sheets);
  static std::vector<uint8_t> ToBytes(const Map& map, const std::vector<std::unique_ptr<XTexture>>& sheets);
  static std::vector<uint8_t> ToBytes(const Map& map, const std::vector<const XTexture*>& sheets);
  // Writes the file atomically (creating its folders); false on failure.
  // Throws std::invalid_argument for a map that cannot be written.
  static bool WriteFile(const std::string& path, const Map& map,
                        const std::vector<std::unique_ptr<XTexture>>& sheets);
  static bool WriteFile(const std::string& path, const Map& map, const std::vector<const XTexture*>& sheets);
};
