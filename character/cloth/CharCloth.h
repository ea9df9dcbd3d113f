#pragma once
// A cape, scarf or coat: three parallel mass-spring chains of six masses
// hanging from an anchor on the body (rope 0 and rope 2 the edges, rope 1
// the middle), set from the pose by the character drawing and drawn as a
// mesh. Created on first use, one or two per character.
//
// The simulation steps once a frame, at the first anchor the drawing sets;
// the drawn points take the simulated ones only when the shown key pose
// changes, so cloth moves in the same steps as the keyframed body.
#include <array>

#include "character/cloth/RopeSimulation.h"
#include "platform/math/Vector.h"

class CharEquipment;
class Character;

class CharCloth {
 public:
  static constexpr int CAPE_CAPE = 0;
  static constexpr int CAPE_SCARF = 1;
  static constexpr int CAPE_COAT = 2;
  static constexpr int LINES = 3;
  static constexpr int SEGS_PER_LINE = 6;
  static constexpr int BODY_COUNT = LINES * SEGS_PER_LINE;
  static constexpr float SCALAR = 0.002f;

  CharCloth(Character* owner, int index);

  Character* c = nullptr;
  // 0 the first cloth, 1 the second cloth of two-cloth armour.
  int idx = 0;
  std::array<RopeSimulation, LINES> rope{};
  bool made = false;
  // World point of the middle rope's anchor.
  Vector2 spineConnector{};
  float scalar = SCALAR;
  // World points by rope x 6 + mass: the points of the last key pose, the
  // points recorded at the last node setting, and the points drawn.
  std::array<Vector2, BODY_COUNT> clothVec{}, clothGoalVec{}, clothDrawVec{};
  Vector2 lastDrawLoc{};
  // A swing's push point (world), zero none.
  Vector2 forceVec{};
  int capeType = CAPE_CAPE;
  // Foot height to keep the cloth above (world Y), 0 no floor.
  float groundY = 0;
  // The leg the cloth keeps clear of while stepping: horizontal run per
  // unit of drop from the anchor, and the facing it pushes toward (-1 no
  // leg). Set by the character drawing every frame.
  float legSlope = 0;
  int legFace = -1;
  // Game time waiting to be stepped: every character update since the last
  // step adds its frame time (a frame below 60 per second runs several
  // updates before it draws), up to MAX_PENDING; 0 once a draw stepped it.
  float updateTime = 0;
  static constexpr float MAX_PENDING = 0.25f;
  int pendingUpdates = 0;
  // While above 0 the upper masses are dragged along with the character.
  float capeImpetusFrame = 0;
  // The middle anchor (world) at the last step (or where the cloth was laid
  // out), NaN before it was made, and
  // the three ropes' anchors then (rope units).
  Vector2 stepSpine{};
  std::array<Vector2, LINES> stepAnchor{};

  // Makes the three ropes with every mass at world point `loc`, at rest.
  void Init(Vector2 loc);
  // Anchors the cloth at world point `location` of body cell `anchorCell`
  // (12..17) with the part's rotation and mirroring (`flip` true when the
  // part is drawn as authored), and follows the worn armour's cloth type.
  void Set(Vector2 characterLoc, Vector2 location, float rotation, bool flip, int anchorCell,
           const CharEquipment& equipment);
  // Every character update: the frame time to step, the drag clock.
  void Update(float frameTime);
  // Steps the simulation (once per frame, at the first anchor) over the
  // time gathered since the last step, the anchors moving from where they
  // were then to where they are now.
  void DrawUpdate();
  // Takes the drawn points afresh (`updateCape`) or moves them with the
  // character.
  void PrepareForDraw(Vector2 drawLoc, bool updateCape);
  // Hands the drawn points to the cape mesh.
  void SetNodes(float alpha, float gore);

  // Where world point `world` of a character drawn at `drawLoc` lands in the
  // cape mesh's picture: the screen on the play field, the character's own
  // frame in a replay's 256 x 256 target and in the creation preview. And
  // back: the world point of picture point `at` (the anchors are placed
  // with it, so a character drawn into a picture keeps its cloth in its own
  // frame whatever the camera does).
  static Vector2 PicturePoint(Vector2 world, Vector2 drawLoc);
  static Vector2 WorldPoint(Vector2 at, Vector2 drawLoc);

  // Impulses on the cloths a character wears: a stride's impulse on every
  // coat and on the second cloth of every cape; a small one on the second
  // cloth of every cape; a swing's push at a world point.
  static void CapeStep(Character& ch);
  static void MiniCapeStep(Character& ch);
  static void AddForce(Character& ch, Vector2 at);
  // A pose part drawn with a rope cell hangs one cloth on a character that
  // has none.
  static void EnsureRopeCloth(Character& ch);
  // The cloth type an armour flag word asks for, -1 for flags that keep the
  // current type.
  static int CapeTypeOf(int armorFlags);
  // The anchor offset of one edge (before halving) for this cloth, anchor
  // cell and side v (0, 1).
  Vector2 EdgeOffset(int anchorCell, int v) const;

  Mass& At(int r, int j) { return rope[static_cast<size_t>(r)].masses[static_cast<size_t>(j)]; }

 private:
  void LayOut();
  void ApplyLeg();
  // Moves everything by `by` (world): the masses and the recorded points.
  void Carry(Vector2 by);
  // Moves the points recorded at the last draw by `by` (world).
  void ShiftRecorded(Vector2 by);
};
