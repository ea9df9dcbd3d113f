#pragma once
// What the robe and cape meshes share: a basic effect with vertex colour and
// texture on that maps screen points to a screen-sized orthographic view
// (camera at z 10 looking at the origin, near 1, far 300), the vertex colour
// of a node, and the hand-over between the character's sprite batch and a
// mesh draw.
#include <memory>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/math/Vector.h"

class BasicEffect;
class Character;
class GraphicsDevice;
class Texture2D;

class MeshDraw {
 public:
  MeshDraw();
  ~MeshDraw();
  void Init(GraphicsDevice* device);
  void Shutdown();
  void SetProjection(Vector2 size);
  bool Ready() const { return effect_ != nullptr; }
  Vector2 ScreenSize() const { return screenSize_; }
  // A screen point as a vertex position for the current screen size.
  Vector3 ToVertex(Vector2 screen) const;
  // Node colour: brightness at most 1; gore above 0 fades by 4 x gore;
  // a hit tint hides the node.
  static Color NodeColor(float brightness, float alpha, float gore, bool tint);
  // Ends the open sprite batch and readies the device to draw a mesh with
  // `texture` (the state the alpha batch uses, culling counter-clockwise).
  void Begin(Texture2D* texture);
  void Draw(const VertexPositionColorTexture* vertices, int numVertices, const int16_t* indices, int triangles);
  // Back to the character's shader state: the gore effect, else the hit
  // tint, else a plain alpha batch.
  static void RestoreCharacterBatch(const Character* c, float gore, bool tint);

 private:
  GraphicsDevice* device_ = nullptr;
  std::unique_ptr<BasicEffect> effect_;
  Vector2 screenSize_{1920, 1080};
};
