#pragma once
// Death replays: a player character's last 4.5 s recorded in the background
// and sent to the area's replay board when it dies; other players' replays
// read from the board leave a breakable marker where they died, and when
// the marker is broken a ghost plays those seconds again.
//
// A received replay is another player's data: it is decoded and checked
// whole (digits, facing, animation within the ghost's definition, points
// on the map) before anything of it is used.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Texture2D.h"
#include "platform/math/Vector.h"

class Character;
class ContentManager;
class Effect;
class GraphicsDevice;
class RenderTarget2D;

struct SequenceStep {
  static constexpr int TOTAL_CHARS = 9;
  Vector2 loc{};
  int face = 0;
  int anim = 0;
  bool upsideDown = false;
  int state = 0;

  // x (3 digits), y (3), state x 10 + facing (+ 2 upside down) (1), the
  // animation (2).
  std::string ToString() const;
  bool operator==(const SequenceStep&) const = default;
};

class CharSequence {
 public:
  static constexpr int TOTAL_STEPS = 90;
  static constexpr int TOTAL_SERIALIZED_STEPS = 18;
  static constexpr float FRAME_RATE = 20.0f;
  static constexpr float PLAYBACK_RATE = 4.0f;
  static constexpr int STEP_PAIRS = 4;
  static constexpr int EQUIP_LEN = 8;
  static constexpr int SEQUENCE_LEN = 41;
  static constexpr std::array<int, STEP_PAIRS> STEP_RANGE_MIN = {0, 30, 70, 80};
  static constexpr std::array<int, STEP_PAIRS> STEP_RANGE_MAX = {4, 35, 75, 84};
  static constexpr int PHASE_OFF = 0;
  static constexpr int PHASE_RECORDING = 1;
  static constexpr int PHASE_AWAITING_SEND = 2;
  static constexpr int PHASE_PLAYING = 3;
  static constexpr int PHASE_BACKGROUND_RECORDING = 4;
  static constexpr int PHASE_AWAITING_PLAY = 5;
  // Area ids where no replay is sent or shown.
  static constexpr int LAYER_IVRENHOLD = 2, LAYER_SHIP_IN = 6, LAYER_SHIP_OUT = 7;

  // The 18 serialised steps in playback order (oldest first).
  static const std::array<int, TOTAL_SERIALIZED_STEPS>& PlaybackOrder();

  // Decodes a "SEQ_" board entry's 51 details into `steps` (all 90 cleared
  // first; the 18 received filled) and `equipment`. False, with `error`
  // set, when the sequence text is not exactly 18 steps of digits, a
  // facing is not 0 or 1, an animation is refused by `animOk`, or a point
  // is refused by `onMap`.
  static bool Decode(std::span<const int32_t> details, const std::function<bool(int)>& animOk,
                     const std::function<bool(Vector2)>& onMap, std::array<SequenceStep, TOTAL_STEPS>& steps,
                     std::string& equipment, std::string& error);

  int ID = 0;
  int phase = PHASE_OFF;
  float frame = 0;
  int step = 0;
  // Index 0 the newest while recording.
  std::array<SequenceStep, TOTAL_STEPS> sequenceStep{};
  // The ghost's body (kind "hero"), made on first use.
  std::unique_ptr<Character> character;
  int charRecordIdx = -1;
  std::string sequenceString, equipmentString;
  int smashIdx = -1;
  std::string author;
  // The position in the playback order while playing.
  int playIdx = 0;
  float emitFrame = 0;

  CharSequence();
  ~CharSequence();
  // The ghost's body compares by identity (equal when neither has one).
  bool operator==(const CharSequence&) const = default;
  // Builds the text forms and the board buffer from the recording.
  void Serialize();
  // A received replay from `author`: decoded, checked, the marker placed.
  // False (and off) when refused or without a marker spot.
  bool Init(const std::string& author, std::span<const int32_t> details);
  void Update(float frameTime, float realTime);
  // Fade of the ghost: rising over the first step of a range, falling over
  // its last.
  float Fade() const;
  // The ghost's point, between the current step and the next.
  Vector2 GhostLoc() const;
  // The serialised step being played, -1 none.
  int CurrentStep() const;

 private:
  void Record(const Character& c);
  Character& Ghost();
};

struct CharSequenceMgrState;
struct CharSequenceMgrContent;
struct CharSequenceMgrProgram;

class CharSequenceMgr {
 public:
  static constexpr int TOTAL_CHAR_SEQUENCES = 8;
  static constexpr int TOTAL_RENDER_TARGS = 4;
  static constexpr int TARG_SIZE = 256;
  // Replay points remembered (the oldest forgotten beyond this).
  static constexpr size_t MAX_SEEN = 512;

  // The running program's replays (kept across games).
  static CharSequenceMgrState& State();
  // The current content's ghost effect; the current program's targets.
  static CharSequenceMgrContent& Content();
  static CharSequenceMgrProgram& Program();

  // The ghost effect into the current content (start-up loader).
  static void Init(GraphicsDevice* device, ContentManager* content);
  // Records this frame of a player character (every frame, per player).
  static void UpdatePlayerCharacterSequence(const Character& c);
  // The player character has been dying for 2 s: its replay is readied
  // for sending (not on the ship areas).
  static void SetDying(const Character& c);
  // Another player's replay (the 51 details of a "SEQ_" board entry) from
  // `author`: its fallen body is queued, and the replay placed unless its
  // point was seen before or lies in a shrine.
  static void AddSequence(const std::string& author, std::span<const int32_t> details);
  // Fewer than 4 replays play.
  static bool GetAvailableRenderer();
  static int PlayingCount();
  // Every replay that is not off (the character pool update).
  static void Update(float frameTime, float realTime);
  // Renders each playing ghost into its target before the scene is drawn.
  static void Prepare(GraphicsDevice* device);
  // Draws the ghosts' targets (the character pool draw).
  static void Draw();
  // Frees the ghosts' targets (before the device they live on goes).
  static void ReleaseTargs();
  // The breakable marker of replay seqIdx was broken / taken away unbroken.
  static void MarkerBroken(int seqIdx, int smashIdx);
  static void MarkerRemoved(int seqIdx, int smashIdx);
};

// The replays: all off and nothing seen when the program starts; a new game
// or a load keeps them.
struct CharSequenceMgrState {
  std::array<CharSequence, CharSequenceMgr::TOTAL_CHAR_SEQUENCES> charSequence{};
  // Points of the replays received, newest last (at most MAX_SEEN).
  std::vector<Vector2> seenSequences;

  CharSequenceMgrState() {
    for (size_t i = 0; i < charSequence.size(); ++i) charSequence[i].ID = static_cast<int>(i);
  }
  bool operator==(const CharSequenceMgrState&) const = default;
};

// "fx/chardraw", the ghosts' fade (the content manager owns it).
struct CharSequenceMgrContent {
  Effect* effect = nullptr;
  bool operator==(const CharSequenceMgrContent&) const = default;
};

// The ghosts' targets (on the device they were made on: let go before it)
// and the replay drawn into each this frame, -1 none.
struct CharSequenceMgrProgram {
  std::array<std::unique_ptr<RenderTarget2D>, CharSequenceMgr::TOTAL_RENDER_TARGS> targ;
  std::array<int, CharSequenceMgr::TOTAL_RENDER_TARGS> targSeq{-1, -1, -1, -1};
  bool operator==(const CharSequenceMgrProgram&) const = default;
};
