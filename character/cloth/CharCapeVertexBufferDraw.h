#pragma once
// The cape mesh: three ropes of six masses spanned into a sheet, drawn
// behind or in front of the body.
//
// The mesh drawer comes with the cloth code; until then nothing is built.
class GraphicsDevice;

class CharCapeVertexBufferDraw {
 public:
  // Will build the mesh, its two index lists and its effect for the device
  // (start-up loader).
  static void Init(GraphicsDevice*) {}
};
