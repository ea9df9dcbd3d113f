#pragma once
// Map sequences: named, authored animations of map pieces that move
// segments between key poses and patch the collision grid (doors, ladders,
// sliding slabs): the model as the map file stores it, its reader and
// script, and playing them (activating, posing and patching while they run,
// snapping to either end).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "map/Layer.h"
#include "platform/math/Vector.h"

class BinaryReader;
class Map;

// One segment's pose in a state.
struct SequenceSeg {
  // Index of the segment in its map layer, -1 none.
  int ID = -1;
  Vector2 loc{};
  Vector2 scaling{1, 1};
  float rotation = 0;
  bool operator==(const SequenceSeg&) const = default;
};

struct SequenceLayer {
  std::vector<SequenceSeg> seg;
  bool operator==(const SequenceLayer&) const = default;
};

// One key pose: segment poses per map layer and a collision patch.
struct SequenceState {
  std::array<std::optional<SequenceLayer>, Layer::TOTAL_LAYERS> layer{};
  // Grid cell of the patch's top-left and the patch size in cells.
  int colX = 0, colY = 0;
  int colW = 0, colH = 0;
  // colW x colH collision codes, x outer: cell (x, y) is col[x * colH + y];
  // -1 leaves the grid cell alone.
  std::vector<int> col;

  int GetPatch(int x, int y) const { return col[static_cast<size_t>(x) * static_cast<size_t>(colH) + static_cast<size_t>(y)]; }
  // Writes every patch cell that is not -1 into the map's grid (cells
  // outside the grid are skipped).
  void SetCols(Map& map) const;
  // Moves every posed segment (ID >= 0, inside its layer) to this pose.
  void ApplyPoses(Map& map) const;
  // Poses every segment of this start state part way (f in 0..1) to the
  // same pose of `end`: location and scaling blended, rotation along the
  // shorter way round.
  void BlendPoses(Map& map, const SequenceState& end, float f) const;
  bool operator==(const SequenceState&) const = default;
};

struct SequenceScriptLine {
  static constexpr int COMMAND_NONE = -1;
  int command = COMMAND_NONE;
  int iParam = 0;
  std::string sParam;
  bool operator==(const SequenceScriptLine&) const = default;
};

struct SequenceScript {
  static constexpr int COMMAND_SET_DURATION = 0;
  static constexpr int COMMAND_SET_TRIGO = 1;
  static constexpr int COMMAND_STOP = 2;
  static constexpr int COMMAND_IS_WOOD_DOOR = 3;
  static constexpr int COMMAND_IS_LADDER = 4;
  static constexpr int COMMAND_IS_STONE_DOOR = 5;
  static constexpr int COMMAND_TAPER = 6;

  // The script as stored in the map file, one text per line.
  std::vector<std::string> text;
  // The parsed lines, one per text line.
  std::vector<SequenceScriptLine> line;
  int curLine = 0;

  // Splits a line at spaces; the first word picks the command (unknown
  // words and empty lines give COMMAND_NONE).
  static SequenceScriptLine ParseLine(const std::string& text);
  bool operator==(const SequenceScript&) const = default;
};

class Sequence {
 public:
  static constexpr int STATE_OFF = 0;
  static constexpr int STATE_ON = 1;
  static constexpr int STATE_ACTIVATING = 2;
  static constexpr int STATE_DEACTIVATING = 3;

  static constexpr int SEQ_NONE = 0;
  static constexpr int SEQ_WOOD_DOOR = 1;
  static constexpr int SEQ_LADDER = 2;
  static constexpr int SEQ_STONE_DOOR = 3;

  std::string name;
  // In pairs: node k starts at states[2k] and ends at states[2k + 1].
  std::vector<SequenceState> states;
  SequenceScript script;
  int playState = STATE_OFF;
  int playNode = 0;
  float playFrame = 0;
  // Seconds per node.
  float duration = 2;
  int sequenceType = SEQ_NONE;
  // Mean position of every pose of every state ((0, 0) without poses).
  Vector2 center{};
  bool taper = false;

  // The shake of a door or ladder at its centre.
  static constexpr float SHAKE = 0.4f;
  static constexpr float DEFAULT_DURATION = 2;

  int Nodes() const { return static_cast<int>(states.size()) / 2; }

  // One sequence record. `map` holds the layers and the grid read before the
  // sequences: no states or an odd count, a pose naming a segment outside
  // its layer and a patch reaching outside the grid are DataErrors.
  void Read(BinaryReader& reader, const Map& map);
  // Runs the script's read-time effects (duration, type, taper). A duration
  // that is not positive keeps the one before (2 s by default).
  void ParseScript();
  // Starts playing (from any state): the door, ladder or stone door sound
  // and a shake at the centre. A sequence that stands at its end is on again
  // after one update, without moving.
  void Activate();
  // One frame of a moving sequence: advances the frame, steps nodes
  // (applying their patches) and poses the segments.
  void Update(Map& map, float frameTime);
  // Snaps to the start: for the nodes from the last down to the first,
  // every start pose and start patch is applied; off at node 0, frame 0.
  void SetToOff(Map& map);
  // Snaps to the end: for the nodes from the first to the last, every end
  // pose and end patch is applied; on at the last node's end, so a later
  // activation does not swing it shut from node 0.
  void SetToOn(Map& map);
  // SetToOff, then node 0, frame 0.
  void Reset(Map& map);

 private:
  // The blend of the current node, eased when taper is on.
  float Progress() const;
};

class SequenceMgr {
 public:
  std::vector<Sequence> sequences;

  // The sequences block of the map file.
  void Read(BinaryReader& reader, const Map& map);
  // Resets every sequence.
  void Reset(Map& map);
  // Plays every moving sequence for a frame.
  void Update(Map& map, float frameTime);
  // Activates every sequence named `name`, whatever its state.
  void Fire(const std::string& name);
};
