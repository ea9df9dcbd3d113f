#pragma once
// The breakable props of the map (crates, pots, barrels): a fixed pool of
// 256 slots, placed from the breakables catalogue, drawn in the scene's alpha
// pass and broken by hits into bits, smoke, dust and sometimes gold.
#include <array>

#include "content/SmashCatalog.h"
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

struct Particle;
struct Seg;
class ContentManager;

// One placed prop.
struct Smashable {
  // Props are at least this tall (px above their base), so a low pot is
  // still struck by a sword swung at standing height.
  static constexpr int MIN_HEIGHT = 90;

  // Material of the breaking sound; the bits carry it as their owner.
  static constexpr int SMASH_SND_NONE = -1;
  static constexpr int SMASH_SND_WOOD = 0;
  static constexpr int SMASH_SND_METAL = 1;
  static constexpr int SMASH_SND_POTTERY = 2;
  static constexpr int SMASH_SND_ROCK = 3;

  int ID = 0;  // slot index, fixed
  bool exists = false;
  Vector2 loc;      // world position of its base
  int defIdx = 0;   // catalogue entry
  Rectangle rect;   // hit rectangle (integer px)
  int seqIdx = -1;  // death replay that placed it, -1 none
  float drawAlpha = 1;
  bool operator==(const Smashable&) const = default;

  // Places a prop of catalogue entry defIdx with its base at loc: the
  // rectangle spans the kind's size twice across and twice up from the base,
  // raised to MIN_HEIGHT; fully visible; bound to no replay.
  void Init(Vector2 baseLoc, int def);
  // Breaks the prop: shake, sound, maybe gold, the kind's bits, smoke and
  // dust pushed by traj; a replay prop lets its replay go. The slot is free
  // afterwards.
  void Destroy(Vector2 traj);
  // Takes the prop away without breaking it; a replay prop its replay still
  // waits on turns that replay off.
  void Remove();

  // The sound cue and material of a kind's breaking: the last sound entry
  // wins; no sound entry gives an empty cue and SMASH_SND_NONE.
  struct Sound {
    const char* cue = "";
    int material = SMASH_SND_NONE;
  };
  static Sound GetSound(const SmashDef& def);
};

struct SmashMgrState {
  static constexpr int TOTAL_SMASHABLES = 256;
  std::array<Smashable, TOTAL_SMASHABLES> smashable = [] {
    std::array<Smashable, TOTAL_SMASHABLES> a{};
    for (int i = 0; i < TOTAL_SMASHABLES; ++i) a[static_cast<size_t>(i)].ID = i;
    return a;
  }();
  // "Out of breakable prop slots" was logged.
  bool reportedFull = false;
  bool operator==(const SmashMgrState&) const = default;
};

// What Init loads.
struct SmashMgrContent {
  SmashCatalog catalog;
  // Sheet indices of "smashables" (the props) and "smashbits" (their
  // debris); -1 when the sheet list has none.
  int smashIdx = -1;
  int smashBitIdx = -1;
};

class SmashMgr {
 public:
  static constexpr int TOTAL_SMASHABLES = SmashMgrState::TOTAL_SMASHABLES;
  static constexpr const char* PATH = "smash/data/master.zsx";

  // The current world's props.
  static SmashMgrState& State();
  // The catalogue and the sheets Init loads.
  static SmashMgrContent& Content();

  // Reads the catalogue (a missing or damaged file throws, naming it) and
  // resolves the two sheets (start-up loader, after the sheet list).
  static void Init(ContentManager* content);
  // Resolves the sheets; keeps the catalogue (the slots are the world's).
  static void InitSlots();

  // A prop of catalogue entry defIdx at loc in the first free slot: its
  // index, or -1 when every slot is taken (logged once a world) or the entry does not exist (logged).
  static int AddSmashable(Vector2 loc, int defIdx);
  // The catalogue entry a map segment stands for: a segment on the
  // "smashables" sheet is a prop of the first entry whose image is the
  // segment's cell (entry 0 when none is); -1 for a segment of any other
  // sheet.
  static int GetSmashDefIdx(const Seg& s);
  // Removes every prop (Smashable::Remove), letting go of the replays
  // that wait on them.
  static void Reset();

  // Draws the props near the camera (the caller has the alpha batch open).
  // A replay prop fades out by 1/60 a frame while enemies are about and back
  // in otherwise.
  static void Draw();

  // Breaks the first fully visible prop, in slot order, whose rectangle
  // holds loc; at most one per call.
  static void DoHit(Vector2 loc, Vector2 traj);
  // The same for an attack particle at its position, pushed by HitPush.
  static void DoHit(const Particle& p);
  // The push an attack particle gives the pieces: a melee hit with an owning
  // character pushes 200 px/s the way the owner faces, anything else with a
  // tenth of its own velocity.
  static Vector2 HitPush(const Particle& p);
};
