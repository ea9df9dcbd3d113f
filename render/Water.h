#pragma once
// The water surface near the camera and its reflection pass. The map blood
// decals live in render/MapBlood.h (included here for the shell).
#include <memory>

#include "map/WaterLevel.h"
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
  // The current world's water: its level (kept with the world so the
  // world below the render floor can read it), segment and wave phases.
  static WaterState& State() { return WaterLevel::State(); }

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
  static bool HasWater() { return State().waterLev >= 0; }
  // The surface's screen y on the depth-1 plane.
  static float SurfaceScreenY();
  static RenderTarget2D* Target();
};
