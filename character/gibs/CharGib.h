#pragma once
// The gib pieces of one character: a strong enough blow takes the pose
// apart into up to 32 pieces, one per part slot. Free pieces fly, tumble
// about the centre of their group, bounce off the collision grid and spray
// blood and ash; pieces still attached swing at their joints within limits
// taken from the kind's rag poses. Character drawing skips every part whose
// piece exists and draws the pieces after the body.
#include <array>

#include "platform/math/Vector.h"

class Character;
class CharDef;
struct Part;
class XTexture;

struct CharGibPart {
  static constexpr int STATE_GROUND = 0;
  static constexpr int STATE_AIR = 1;
  static constexpr int STATE_LANDING = 2;

  // This part slot flies as a piece.
  bool exists = false;
  int idx = -1;
  // Slot hung from (-1 a free piece) and the free piece at the top of the
  // chain (-1 for a free piece itself).
  int parentIdx = -1;
  int originParentIdx = -1;
  // World point before mirroring, rotation, the part's scale.
  Vector2 loc{};
  float rotation = 0;
  Vector2 scaling{1, 1};
  Vector2 parentLocOffset{};
  float parentRotationOffset = 0;
  // Velocity (px/s, free pieces) and spin (rad/s).
  Vector2 traj{};
  float rDir = 0;
  // Joint limits: the offset ranges over base + min .. base + max.
  float baseRotation = 0, minRotation = 0, maxRotation = 0;
  int state = STATE_AIR;
  int face = 0;
  bool trailer = false;
  int lastParticleIdx = -1;
  float gibTrailFrame = 0;

  void Init(int face, Vector2 charLoc, const Part& part, Vector2 velocity, float minR, float baseR, float maxR);
};

struct CharGibState;

class CharGib {
 public:
  static constexpr int MAX_PARTS = 32;
  static constexpr int TYPE_GIBBED = 0;
  static constexpr int TYPE_DECAPPED = 1;
  static constexpr int TYPE_GROUND_GIBBED = 2;
  static constexpr int TYPE_GROUND_DECAPPED = 3;
  // Markers that open and close a stretch of parts no gib takes apart.
  static constexpr int MARKER_SKIP_START = 1165;
  static constexpr int MARKER_SKIP_END = 1166;

  std::array<CharGibPart, MAX_PARTS> part{};
  // 1 - the character's facing at the moment of the gib (1 = facing left).
  int face = 0;
  bool active = false;
  int texIdx = -1;
  Character* c = nullptr;
  // Seconds since the gib.
  float frame = 0;
  int owner = -1;

  // Takes the character's current pose apart; direction (+-1, 0) is where
  // the blow pushes, owner the character's own ID. A kind without the gib
  // and rag animations is left whole (the gib stays inactive).
  void Init(Character* c, int type, Vector2 direction, int owner);
  // Moves the pieces by dt, the owner's frame time (its update has already
  // slowed it while its slow time runs).
  void Update(float dt);
  // Draws the pieces into the open sprite batch (after the character).
  void Draw();
  // Whether part slot i flies as a piece (its body sprite is not drawn).
  bool PartExists(int i) const { return active && i >= 0 && i < MAX_PARTS && part[static_cast<size_t>(i)].exists; }

  // The point a piece is drawn at (world): mirrored about its free piece's
  // X when the gib faces right.
  Vector2 DrawnLoc(int slot) const;
  // Launch velocity of the blow before the per-piece spread.
  static Vector2 LaunchVelocity(int type, Vector2 direction, bool grounded, float trajY);
  // The head slot of a pose (the last body part named "head..." outside a
  // skipped stretch), -1 none.
  static int FindHead(const std::array<Part, MAX_PARTS>& parts, const XTexture* sheet);
  // The current world's gib counts.
  static CharGibState& State();

 private:
  void UpdateJoints(float dt);
  void UpdateRoot(int slot, float dt, float prevFrame);
  void PlaceChildren(int slot, int depth);
  void MakeParticles(CharGibPart& p, float prevFrame, int creature, Vector2 dir);
  float SettleTurn(const CharGibPart& p) const;
  void KickChildren(int slot);
  void Bounce(CharGibPart& p, float speed, Vector2 at, int creature);
};

struct CharGibState {
  // "chunk" sounds played by bouncing pieces (for the sandbox and tests).
  int chunksPlayed = 0;
  bool operator==(const CharGibState&) const = default;
};
