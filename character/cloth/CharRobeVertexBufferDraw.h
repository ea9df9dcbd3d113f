#pragma once
// The robe mesh: six vertices spanned between the feet (0, 1), the knees
// (2, 3) and the hips (4, 5) of the pose, fed by the character drawing.
//
// The mesh drawer comes with the cloth code; until then nodes are dropped
// and nothing is drawn.
#include "platform/math/Vector.h"

class Character;
class GraphicsDevice;
class XTexture;

class CharRobeVertexBufferDraw {
 public:
  // Will build the mesh and its effect for the device (start-up loader).
  static void Init(GraphicsDevice*) {}
  // Will set vertex `idx` at a screen point.
  static void SetNode(int idx, Vector2 loc, float brightness, float alpha, float gore, bool tint);
  // Will draw the robe from cell `cell` of `sheet`.
  static void DrawRobe(Character* c, const XTexture* sheet, int cell, float gore, bool tint);
};
