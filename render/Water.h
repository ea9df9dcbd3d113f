#pragma once
// The water surface near the camera and its reflection pass. The map blood
// decals live in render/MapBlood.h (included here for the shell).
#include <memory>

#include "map/WaterLevel.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/Math.h"
#include "render/MapBlood.h"

class ContentManager;
class Effect;
class GraphicsDevice;
class Map;
class Player;

// "fx/water" and "gfx/water" (null when missing: no water pass; the
// surface samples the null texture).
struct WaterContent {
  // The parameters set every frame, found once.
  struct Params {
    EffectParameterHandle horizon{"horizon"}, delta{"delta"}, theta{"theta"}, WaterTexture{"WaterTexture"};
    bool operator==(const Params&) const = default;
  };
  Effect* effect = nullptr;
  Texture2D* waterTex = nullptr;
  Params params;
  bool operator==(const WaterContent&) const = default;
};

// The half-size reflection target and the device it is on (it must outlive
// it).
struct WaterProgram {
  GraphicsDevice* device = nullptr;
  std::unique_ptr<RenderTarget2D> target;
  bool operator==(const WaterProgram&) const = default;
};

class Water {
 public:
  // The current world's water: its level (kept with the world so the
  // world below the render floor can read it), segment and wave phases.
  static WaterState& State() { return WaterLevel::State(); }

  // The current program's target and the current content's effect and
  // texture.
  static WaterProgram& Program();
  static WaterContent& Content();

  // Loads "fx/water" and "gfx/water" into `into` (content may be null: no
  // water pass).
  static void Init(ContentManager* content, WaterContent& into);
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
