/*
 * Loads and plays map animations that move layer segments and change collision cells. The states
 * come in pairs, 2 * node for a node's start and 2 * node + 1 for its end, and playNode with
 * playFrame says how far a run has come. Read fills states and scripts against an already loaded
 * map. Fire sets matching sequences activating, and Update then moves them on, blending poses each
 * frame but writing collision only when a node is entered or the run ends. SetToOff and SetToOn
 * jump to either end without playing.
 */
#include "map/SequenceMgr.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "audio/Sound.h"
#include "base/FileMgr.h"
#include "map/Map.h"
#include "player/QuakeManager.h"

namespace {

// A state takes at least its 20 presence bytes and its patch header; a pose
// six 4-byte values.
constexpr size_t MIN_STATE_BYTES = Layer::TOTAL_LAYERS + 4 * 4;
constexpr size_t POSE_BYTES = 6 * 4;

// Gives at least one word, an empty one for empty text, which lets ParseLine read words[0]
// unchecked. Two spaces in a row give an empty word between them.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    size_t sp = text.find(' ', start);
    words.push_back(text.substr(start, sp == std::string::npos ? std::string::npos : sp - start));
    if (sp == std::string::npos) break;
    start = sp + 1;
  }
  return words;
}

// A whole word as an integer; 0 when it is not one.
int ParseInt(const std::string& word) {
  int v = 0;
  const char* b = word.data();
  const char* e = b + word.size();
  // from_chars does not accept a leading plus sign, so it is skipped here.
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  // The p == e test refuses trailing characters, so "50x" gives 0, as does a number too large for
  // an int.
  return ec == std::errc() && p == e ? v : 0;
}

}  // namespace

// ---------------------------------------------------------------- states

void SequenceState::SetCols(Map& map) const {
  if (col.size() != static_cast<size_t>(colW) * static_cast<size_t>(colH)) return;
  for (int x = 0; x < colW && colH > 0; ++x)
    for (int y = 0; y < colH; ++y) {
      const int v = GetPatch(x, y);
      // A value of -1 marks a cell the patch leaves as it is.
      if (v == -1) continue;
      // Widened so that an offset near the int limit cannot overflow before the grid test.
      const long long gx = static_cast<long long>(colX) + x, gy = static_cast<long long>(colY) + y;
      if (gx < 0 || gy < 0 || gx >= map.xUnits || gy >= map.yUnits) continue;
      map.GetCell(static_cast<int>(gx), static_cast<int>(gy)).col = v;
    }
}

void SequenceState::ApplyPoses(Map& map) const {
  for (int l = 0; l < Layer::TOTAL_LAYERS; ++l) {
    const auto& sl = layer[static_cast<size_t>(l)];
    if (!sl) continue;
    std::vector<Seg>& segs = map.layer[static_cast<size_t>(l)].seg;
    for (const SequenceSeg& pose : sl->seg) {
      // Read lets an ID of -1 through as a pose without a segment; here and in BlendPoses it is
      // passed over.
      if (pose.ID < 0 || pose.ID >= static_cast<int>(segs.size())) continue;
      Seg& s = segs[static_cast<size_t>(pose.ID)];
      s.loc = pose.loc;
      s.scaling = pose.scaling;
      s.rotation = pose.rotation;
    }
  }
}

namespace {
constexpr float PI = 3.14159265358979f;

// The angle from a to b the shorter way round, in -pi..pi.
float ShortestTurn(float a, float b) {
  // remainder takes off the nearest whole number of turns: from 3.0 to -3.0 the difference of -6.0
  // becomes about 0.28, so the segment goes on a little instead of nearly all the way back.
  // Infinite or NaN angles give no turn.
  float d = std::remainder(b - a, 2 * PI);
  return std::isfinite(d) ? d : 0;
}
}  // namespace

// Poses are paired by their place in the lists, not by ID, and the start pose's ID picks the
// segment, so both states of a node must list their segments in the same order. At f = 1 the
// rotation is the end angle up to a whole turn: 3.0 to -3.0 ends near 3.28.
void SequenceState::BlendPoses(Map& map, const SequenceState& end, float f) const {
  for (int l = 0; l < Layer::TOTAL_LAYERS; ++l) {
    const auto& from = layer[static_cast<size_t>(l)];
    const auto& to = end.layer[static_cast<size_t>(l)];
    if (!from || !to) continue;
    std::vector<Seg>& segs = map.layer[static_cast<size_t>(l)].seg;
    const size_t n = std::min(from->seg.size(), to->seg.size());
    for (size_t k = 0; k < n; ++k) {
      const SequenceSeg& a = from->seg[k];
      const SequenceSeg& b = to->seg[k];
      if (a.ID < 0 || a.ID >= static_cast<int>(segs.size())) continue;
      Seg& s = segs[static_cast<size_t>(a.ID)];
      s.loc = a.loc + (b.loc - a.loc) * f;
      s.scaling = a.scaling + (b.scaling - a.scaling) * f;
      s.rotation = a.rotation + ShortestTurn(a.rotation, b.rotation) * f;
    }
  }
}

// ---------------------------------------------------------------- script

SequenceScriptLine SequenceScript::ParseLine(const std::string& text) {
  SequenceScriptLine line;
  std::vector<std::string> words = SplitWords(text);
  const std::string& w = words[0];
  if (words.size() > 1) line.sParam = words[1];
  if (w == "setduration") {
    line.command = COMMAND_SET_DURATION;
    line.iParam = words.size() > 1 ? ParseInt(words[1]) : 0;
  } else if (w == "settrigo") {
    line.command = COMMAND_SET_TRIGO;
  } else if (w == "stop") {
    line.command = COMMAND_STOP;
  } else if (w == "iswooddoor") {
    line.command = COMMAND_IS_WOOD_DOOR;
  } else if (w == "isladder") {
    line.command = COMMAND_IS_LADDER;
  } else if (w == "isstonedoor") {
    line.command = COMMAND_IS_STONE_DOOR;
  } else if (w == "taper") {
    line.command = COMMAND_TAPER;
  }
  return line;
}

// Applies the lines that describe the sequence, such as its type and duration, once at load time;
// when one is repeated the last wins. Every line, known or not, is also kept in script.line.
void Sequence::ParseScript() {
  script.line.clear();
  script.line.reserve(script.text.size());
  for (const std::string& t : script.text) {
    SequenceScriptLine line = SequenceScript::ParseLine(t);
    switch (line.command) {
      // The script counts in hundredths: 150 gives a duration of 1.5.
      case SequenceScript::COMMAND_SET_DURATION:
        // A missing, unreadable or non-positive number would stall the
        // blend (it divides by the duration): the duration stays.
        if (line.iParam > 0) duration = static_cast<float>(line.iParam) / 100.0f;
        break;
      case SequenceScript::COMMAND_IS_WOOD_DOOR: sequenceType = SEQ_WOOD_DOOR; break;
      case SequenceScript::COMMAND_IS_LADDER: sequenceType = SEQ_LADDER; break;
      case SequenceScript::COMMAND_IS_STONE_DOOR: sequenceType = SEQ_STONE_DOOR; break;
      case SequenceScript::COMMAND_TAPER: taper = true; break;
      default: break;
    }
    script.line.push_back(std::move(line));
  }
  script.curLine = 0;
}

// ---------------------------------------------------------------- reading

void Sequence::Read(BinaryReader& reader, const Map& map) {
  name = reader.ReadString();
  const size_t countAt = reader.Position();
  const int32_t stateCount = reader.ReadCount(MIN_STATE_BYTES);
  // Update, SetToOff and SetToOn index the states in pairs, so an odd count is refused.
  if (stateCount == 0 || stateCount % 2 != 0)
    throw DataError(reader.Name(), countAt,
                    "sequence \"" + name + "\" has " + std::to_string(stateCount) +
                        " states; it needs a start and an end state for every node");
  states.assign(static_cast<size_t>(stateCount), SequenceState{});
  Vector2 sum{};
  long long poses = 0;
  for (int k = 0; k < stateCount; ++k) {
    SequenceState& st = states[static_cast<size_t>(k)];
    const std::string where = "\"" + name + "\" state " + std::to_string(k);
    for (int l = 0; l < Layer::TOTAL_LAYERS; ++l) {
      if (!reader.ReadBoolean()) continue;
      const int32_t m = reader.ReadCount(POSE_BYTES);
      const int layerSegs = static_cast<int>(map.layer[static_cast<size_t>(l)].seg.size());
      SequenceLayer sl;
      sl.seg.resize(static_cast<size_t>(m));
      for (int i = 0; i < m; ++i) {
        SequenceSeg& pose = sl.seg[static_cast<size_t>(i)];
        const size_t at = reader.Position();
        pose.ID = reader.ReadInt32();
        // layerSegs comes from the map, so the map's layers must be filled before its sequences
        // are read.
        if (pose.ID < -1 || pose.ID >= layerSegs)
          throw DataError(reader.Name(), at,
                          where + " layer " + std::to_string(l) + " pose " + std::to_string(i) + ": segment " +
                              std::to_string(pose.ID) + " outside the layer's " + std::to_string(layerSegs) +
                              " segments");
        pose.rotation = reader.ReadSingle();
        pose.loc = reader.ReadVector2();
        pose.scaling = reader.ReadVector2();
        sum += pose.loc;
        ++poses;
      }
      st.layer[static_cast<size_t>(l)] = std::move(sl);
    }
    const size_t patchAt = reader.Position();
    st.colX = reader.ReadInt32();
    st.colY = reader.ReadInt32();
    st.colW = reader.ReadInt32();
    st.colH = reader.ReadInt32();
    const std::string patch = where + " patch " + std::to_string(st.colW) + " x " + std::to_string(st.colH) +
                              " at (" + std::to_string(st.colX) + ", " + std::to_string(st.colY) + ")";
    // Tested before the casts below, which would turn a negative size into a huge one.
    if (st.colW < 0 || st.colH < 0) throw DataError(reader.Name(), patchAt, patch + ": negative size");
    const uint64_t cells = static_cast<uint64_t>(st.colW) * static_cast<uint64_t>(st.colH);
    // Each cell needs four bytes that must still be in the file. Checking before the resize keeps
    // a bad size from asking for a huge allocation, and the 64-bit product cannot wrap because
    // both factors are below 2^31.
    if (cells > reader.Remaining() / 4) throw DataError(reader.Name(), patchAt, patch + ": longer than the file");
    // Every patch is checked, empty or not: an empty patch of huge width
    // would still be walked column by column.
    if ((st.colW > 0 || st.colH > 0) && (st.colX < 0 || st.colY < 0 ||
                      static_cast<long long>(st.colX) + st.colW > map.xUnits ||
                      static_cast<long long>(st.colY) + st.colH > map.yUnits))
      throw DataError(reader.Name(), patchAt,
                      patch + ": reaches outside the " + std::to_string(map.xUnits) + " x " +
                          std::to_string(map.yUnits) + " grid");
    st.col.resize(static_cast<size_t>(cells));
    for (int& v : st.col) v = reader.ReadInt32();
  }
  const int32_t lines = reader.ReadCount(1);
  script.text.resize(static_cast<size_t>(lines));
  for (std::string& t : script.text) t = reader.ReadString();
  ParseScript();
  // The mean of the pose positions over all states; the sounds and shakes of the sequence come
  // from here.
  center = poses > 0 ? sum / static_cast<float>(poses) : Vector2{};
}

void SequenceMgr::Read(BinaryReader& reader, const Map& map) {
  // The smallest sequence is a name's length byte, a state count and a line count.
  const int32_t n = reader.ReadCount(1 + 4 + 4);
  sequences.assign(static_cast<size_t>(n), Sequence{});
  for (Sequence& s : sequences) s.Read(reader, map);
}

// ---------------------------------------------------------------- playing

void Sequence::Activate() {
  // playNode and playFrame are left alone, so a sequence caught on its way back turns round from
  // where it stands.
  playState = STATE_ACTIVATING;
  const char* cue = sequenceType == SEQ_WOOD_DOOR    ? "door"
                    : sequenceType == SEQ_LADDER     ? "ladderkick"
                    : sequenceType == SEQ_STONE_DOOR ? "stonedoor"
                                                     : nullptr;
  if (!cue) return;
  Sound::Play3DSound(cue, center, Sound::RANGE_CLOSE_ANY_LAYER);
  QuakeManager::SetQuake(SHAKE, center);
}

float Sequence::Progress() const {
  float f = duration > 0 ? std::clamp(playFrame / duration, 0.0f, 1.0f) : 1.0f;
  // Half a cosine wave eases both ends of each node: a quarter of the way through its time the
  // blend is at about 0.15, halfway at 0.5.
  if (taper) f = 0.5f - 0.5f * std::cos(PI * f);
  return f;
}

void Sequence::Update(Map& map, float frameTime) {
  if (playState != STATE_ACTIVATING && playState != STATE_DEACTIVATING) return;
  const int nodes = Nodes();
  // With nothing to blend the run ends at once, without touching the map. Written as !(duration >
  // 0) so that NaN is caught too.
  if (nodes <= 0 || !(duration > 0)) {
    playState = playState == STATE_ACTIVATING ? STATE_ON : STATE_OFF;
    return;
  }
  playNode = std::clamp(playNode, 0, nodes - 1);
  if (playState == STATE_ACTIVATING) {
    playFrame += frameTime;
    if (playFrame > duration) {
      if (playNode < nodes - 1) {
        // The time left over carries into the next node: with a duration of 0.5, 0.48 + 0.04
        // leaves 0.02 there. At most one node is passed per update.
        playFrame -= duration;
        ++playNode;
        states[static_cast<size_t>(2 * playNode)].SetCols(map);
        if (sequenceType == SEQ_LADDER) Sound::Play3DSound("laddermid", center, Sound::RANGE_CLOSE_ANY_LAYER);
      } else {
        // Held at the end so that Progress gives 1 and a later run back starts from a full node.
        playFrame = duration;
        states[static_cast<size_t>(2 * playNode + 1)].SetCols(map);
        playState = STATE_ON;
        if (sequenceType == SEQ_LADDER) {
          Sound::Play3DSound("ladderbottom", center, Sound::RANGE_CLOSE_ANY_LAYER);
          QuakeManager::SetQuake(SHAKE, center);
        } else if (sequenceType == SEQ_WOOD_DOOR) {
          Sound::Play3DSound("doorclick", center, Sound::RANGE_CLOSE_ANY_LAYER);
        }
      }
    }
  } else {
    playFrame -= frameTime;
    if (playFrame < 0) {
      if (playNode > 0) {
        playFrame += duration;
        --playNode;
        // Going backwards, a node is entered at its end, so the cells of its end state apply;
        // states[0] follows only when the run is back at the very start.
        states[static_cast<size_t>(2 * playNode + 1)].SetCols(map);
      } else {
        playFrame = 0;
        states[0].SetCols(map);
        playState = STATE_OFF;
      }
    }
  }
  // The frame that ends a run still poses, at the very end (or start), so
  // the segments rest exactly on the final pose.
  const size_t k = static_cast<size_t>(2 * playNode);
  states[k].BlendPoses(map, states[k + 1], Progress());
}

void SequenceMgr::Update(Map& map, float frameTime) {
  for (Sequence& s : sequences) s.Update(map, frameTime);
}

void SequenceMgr::Fire(const std::string& name) {
  // A name may be shared; every sequence bearing it starts together.
  for (Sequence& s : sequences)
    if (s.name == name) s.Activate();
}

// ---------------------------------------------------------------- snapping

void Sequence::SetToOff(Map& map) {
  // Runs from the last node to the first so that where nodes share a segment or cell the earliest
  // start state wins. SetToOn goes the other way, so there the last end state wins.
  for (int k = Nodes() - 1; k >= 0; --k) {
    const SequenceState& start = states[static_cast<size_t>(2 * k)];
    start.ApplyPoses(map);
    start.SetCols(map);
  }
  playState = STATE_OFF;
  playNode = 0;
  playFrame = 0;
}

void Sequence::SetToOn(Map& map) {
  for (int k = 0; k < Nodes(); ++k) {
    const SequenceState& end = states[static_cast<size_t>(2 * k + 1)];
    end.ApplyPoses(map);
    end.SetCols(map);
  }
  playState = STATE_ON;
  playNode = std::max(0, Nodes() - 1);
  playFrame = duration;
}

void Sequence::Reset(Map& map) { SetToOff(map); }

void SequenceMgr::Reset(Map& map) {
  for (Sequence& s : sequences) s.Reset(map);
}
