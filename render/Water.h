#pragma once
// The water surface near the camera and its reflection pass. The map blood
// decals live in render/MapBlood.h (included here for the shell).
#include <memory>

#include "base/WaterLevel.h"
#include "platform/math/Math.h"
#include "render/MapBlood.h"

class ContentManager;
class Effect;
class GraphicsDevice;
class RenderTarget2D;
class Texture2D;
class Map;
class Player;

class Water {
 public:
  // World y of the water surface, -1 when none is near (kept in base so
  // the world below the render floor can read it).
  static inline float& waterLev = WaterLevel::waterLev;
  // World x of the water segment found (for the ambient loops).
  static inline float waterX = 0;
  // Wave phases in [0, 1).
  static inline float waterDelta = 0;
  static inline float waterTheta = 0;

  // Loads "fx/water" and "gfx/water" (content may be null: no water pass).
  static void Init(ContentManager* content);
  // The texture the surface pass samples beside the scene.
  static Texture2D* SurfaceTexture();
  // The half-size reflection target (re-created when the size changed).
  static void CreateTarg(GraphicsDevice* device, int width, int height);
  static void ReleaseTargs();
  // Each frame (menus and play): the wave phases.
  static void Update();
  // Before each scene's water pass: finds the water surface near the
  // camera of player p (the title orbit in the menus) on map layer
  // layerIndex; `layer` is the collision layer override (-1: take it from
  // the main character).
  static void Update(int layer, int layerIndex, Map* map, Player* p);
  // Renders the reflection of `source` into the water target.
  static void Prepare(RenderTarget2D* source);
  // Draws the reflection over the current target.
  static void Draw();

  // True when a surface was found this frame.
  static bool HasWater() { return waterLev >= 0; }
  // The surface's screen y on the depth-1 plane.
  static float SurfaceScreenY();
  static RenderTarget2D* Target();
  // Restores the start values (tests).
  static void Reset();
};
