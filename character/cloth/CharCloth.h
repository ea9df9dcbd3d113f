#pragma once
// A cape, scarf or coat: three parallel mass-spring chains hanging from an
// anchor on the body, set from the pose by the character drawing and drawn
// as a mesh. Created on first use, one or two per character.
//
// The simulation and its mesh come with the cloth code; until then Set,
// DrawUpdate, PrepareForDraw and SetNodes move nothing and draw nothing.
#include "platform/math/Vector.h"

class CharEquipment;
class Character;

class CharCloth {
 public:
  static constexpr int CAPE_CAPE = 0;
  static constexpr int CAPE_SCARF = 1;
  static constexpr int CAPE_COAT = 2;

  CharCloth(Character* owner, int index) : c(owner), idx(index) {}

  Character* c = nullptr;
  // 0 the first cloth, 1 the second cloth of two-cloth armour.
  int idx = 0;
  // The leg the cloth keeps clear of while stepping: horizontal run per
  // unit of drop from the anchor, and the facing it pushes toward (-1 no
  // leg). Set by the character drawing every frame.
  float legSlope = 0;
  int legFace = -1;

  // Will anchor the cloth at world point `location` of body cell
  // `anchorCell` (12..17) with the part's rotation and mirroring.
  void Set(Vector2 characterLoc, Vector2 location, float rotation, bool flip, int anchorCell,
           const CharEquipment& equipment);
  // Will step the simulation (once per frame, at the first anchor).
  void DrawUpdate();
  // Will take the drawn points afresh (`updateCape`) or move them with the
  // character.
  void PrepareForDraw(Vector2 drawLoc, bool updateCape);
  // Will hand the drawn points to the cape mesh.
  void SetNodes(float alpha, float gore);

  // Impulses on the cloths a character wears (they move nothing until the
  // simulation exists): a stride's impulse on every coat and on the second
  // cloth of every cape; a small one on the second cloth of every cape; a
  // swing's push at a point.
  static void CapeStep(Character& ch);
  static void MiniCapeStep(Character& ch);
  static void AddForce(Character& ch, Vector2 at);
  // A pose part drawn with a rope cell hangs one cloth on a character that
  // has none.
  static void EnsureRopeCloth(Character& ch);
};
