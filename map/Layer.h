#pragma once
// Map layers and the segments placed on them.
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

class BinaryReader;
class MapSheets;

// One placed sprite (layers 0..18), or one spawn record (layer 19).
struct Seg {
  // Cell index in the sheet (spawn record: a small number kept for the
  // record).
  int idx = 0;
  // World position of the sprite's origin (spawn record: the spawn point).
  Vector2 loc{};
  float rotation = 0;
  Vector2 scaling{1, 1};
  // Sheet name (spawn record: the monster kind name, or "deadprop").
  std::string texture;
  // The sheet's index in the sheet list, resolved at load; 0 for spawn
  // records.
  int textureIdx = 0;
  // Per-segment parameters; their meaning comes from the cell's flag. A
  // record without them keeps intFlag 0 and no strFlag. Spawn records:
  // intFlag is the facing (the character faces 1 - intFlag), strFlag the
  // entity script.
  int intFlag = 0;
  std::optional<std::string> strFlag;
  // The layer's depth (RefreshDepths).
  float depth = 0;
  // Cached visible box relative to loc, before the depth scale (drawing).
  bool hasVisRect = false;
  Vector2 visTL{}, visBR{};

  // A segment record of layers 0..18. Throws DataError for a sheet name the
  // list does not hold or a cell whose layout cannot be known (both named).
  void Read(BinaryReader& reader, const MapSheets& sheets);
  // A spawn record of layer 19.
  void ReadEntity(BinaryReader& reader);

  bool operator==(const Seg&) const = default;
};

struct Layer {
  // Layer ids (O_ outdoor, I_ indoor).
  static constexpr int O_BACK_5 = 0;
  static constexpr int O_BACK_4 = 1;
  static constexpr int O_BACK_3 = 2;
  static constexpr int O_BACK_2 = 3;
  static constexpr int O_BACK_1 = 4;
  static constexpr int O_MID = 5;
  static constexpr int O_FORE_1 = 6;
  static constexpr int O_FORE_2 = 7;
  static constexpr int O_FORE_3 = 8;
  static constexpr int O_FORE_4 = 9;
  static constexpr int O_FORE_5 = 10;
  static constexpr int I_BACK_4 = 11;
  static constexpr int I_BACK_3 = 12;
  static constexpr int I_BACK_2 = 13;
  static constexpr int I_BACK_1 = 14;
  static constexpr int I_MID = 15;
  static constexpr int I_FORE_1 = 16;
  static constexpr int I_FORE_2 = 17;
  static constexpr int I_FORE_3 = 18;
  // Spawn records; never drawn.
  static constexpr int LAYER_ENTITIES = 19;
  static constexpr int TOTAL_LAYERS = 20;
  // Editor view ids (no file content).
  static constexpr int LAYER_COL = 20;
  static constexpr int LAYER_LAYER = 21;
  static constexpr int LAYER_SEQUENCE = 22;

  // The parallax plane of each layer.
  static constexpr float DEFAULT_DEPTH[TOTAL_LAYERS] = {20, 12, 8, 4, 2, 1, 1, 0, -1, -2, -4,
                                                        12, 8,  4, 2, 1, 1, 0, -1, 1};

  std::vector<Seg> seg;
  float depth = 0;

  // `count` segment records / spawn records.
  void Read(BinaryReader& reader, const MapSheets& sheets);
  void ReadEntities(BinaryReader& reader);
  // Copies the layer's depth into every segment.
  void RefreshDepths();
};
