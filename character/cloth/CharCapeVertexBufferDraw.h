#pragma once
// The cape mesh: three ropes of six masses spanned into a sheet of 18
// vertices (vertex rope x 6 + mass: column across the cloth, row down from
// the anchor), drawn in two windings so that the inside (front cell) and
// the outside (the cape image) each show where they face the viewer.
#include <array>
#include <cstdint>

#include "character/cloth/MeshDraw.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/math/Vector.h"

class Character;
class GraphicsDevice;
class XTexture;
struct CharCapeProgram;

class CharCapeVertexBufferDraw {
 public:
  static constexpr int VERTS = 18;
  static constexpr int TOTAL_INDICES = 60;

  // The current program's mesh and nodes.
  static CharCapeProgram& Program();
  // Builds the effect for the device (start-up loader); Shutdown drops it
  // before the device goes.
  static void Init(GraphicsDevice* device);
  static void Shutdown();
  static void SetProjection(Vector2 size);
  static Vector2 ScreenSize();
  // Sets node `idx` at a screen point.
  static void SetNode(int idx, Vector2 loc, float brightness, float alpha, float gore, bool tint);
  // Draws the cloth: the inside from `frontCell`, the outside from
  // `backCell` of `sheet`, and the three small bits (cells -1 when absent)
  // behind it, or in front with `fore`.
  static void DrawCloth(Character* c, const XTexture* sheet, int frontCell, int backCell, int bit1, int bit2,
                        int bit3, float gore, bool tint, bool fore, bool foreOnly);
  // The bits at nodes 6, 8 and 10 along the middle rope, when all three
  // cells exist.
  static void DrawBits(Character* c, const XTexture* sheet, int bit1, int bit2, int bit3, float gore, bool tint);

  static const std::array<int16_t, TOTAL_INDICES>& BackIndices();
  static const std::array<int16_t, TOTAL_INDICES>& FrontIndices();
  static const std::array<Vector2, VERTS>& Locs();
};

// The cape's mesh drawer (its effect lives on the device: let go before it)
// and the nodes the character drawing sets before each cloth draw.
struct CharCapeProgram {
  MeshDraw mesh;
  std::array<Vector2, CharCapeVertexBufferDraw::VERTS> locs{};
  std::array<VertexPositionColorTexture, CharCapeVertexBufferDraw::VERTS> vertex{};
};
