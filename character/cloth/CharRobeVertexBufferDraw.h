#pragma once
// The robe mesh: six vertices spanned between the feet (0, 1), the knees
// (2, 3) and the hips (4, 5) of the pose, fed by the character drawing and
// drawn between its sprite batches.
#include <array>
#include <cstdint>

#include "character/cloth/MeshDraw.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/math/Vector.h"

class Character;
class GraphicsDevice;
class XTexture;
struct CharRobeProgram;

class CharRobeVertexBufferDraw {
 public:
  static constexpr int VERTS = 6;
  static constexpr std::array<int16_t, 12> indices{1, 2, 0, 1, 3, 2, 3, 4, 2, 3, 5, 4};

  // The current program's mesh and vertices.
  static CharRobeProgram& Program();
  // Builds the effect for the device (start-up loader); Shutdown drops it
  // before the device goes.
  static void Init(GraphicsDevice* device);
  static void Shutdown();
  static void SetProjection(Vector2 size);
  // Sets vertex `idx` at a screen point.
  static void SetNode(int idx, Vector2 loc, float brightness, float alpha, float gore, bool tint);
  // Draws the robe from cell `cell` of `sheet`: crossed feet swap the feet
  // and the hips, crossed knees swap the knees.
  static void DrawRobe(Character* c, const XTexture* sheet, int cell, float gore, bool tint);
  // The vertices as drawn last (tests).
  static const std::array<VertexPositionColorTexture, VERTS>& Vertices();
  // Swaps crossed pairs in screen points p (feet 0/1, knees 2/3, hips 4/5).
  static void Uncross(std::array<Vector2, VERTS>& p);
};

// The robe's mesh drawer (its effect lives on the device: let go before it),
// the points the character drawing sets and the vertices drawn last.
struct CharRobeProgram {
  MeshDraw mesh;
  std::array<Vector2, CharRobeVertexBufferDraw::VERTS> point{};
  std::array<VertexPositionColorTexture, CharRobeVertexBufferDraw::VERTS> vertex{};
};
