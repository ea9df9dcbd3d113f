#pragma once
// Map blood: drops of blood that land on the map's surfaces and fade over a
// minute. They are not stored in the map: every frame the surfaces that can
// take blood (the main layers 5 and 15, the wall layers 4 and 14) are drawn
// into one screen target per blood layer, the drops into another, and the
// blood layer's pass masks the one with the other. A 7 x 5 grid of screen
// cells per blood layer records where this frame's map drawing put such a
// surface, so drops only start where they can show.
#include <array>
#include <memory>

#include "map/BloodGrid.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/Math.h"

class ContentManager;
class Effect;
class GraphicsDevice;
class Player;

// "fx/mapblood" (null when missing: the pass draws nothing).
struct MapBloodContent {
  // The parameters set every frame, found once.
  struct Params {
    EffectParameterHandle a{"a"}, bloodSat{"bloodSat"}, bloodAlpha{"bloodAlpha"}, DropTexture{"DropTexture"};
    bool operator==(const Params&) const = default;
  };
  Effect* effect = nullptr;
  Params params;
  bool operator==(const MapBloodContent&) const = default;
};

// Each blood layer's surface and drop targets, and the device they are on
// (it must outlive them).
struct MapBloodProgram {
  GraphicsDevice* device = nullptr;
  std::unique_ptr<RenderTarget2D> mapTarg[BloodGrid::TOTAL_BLOOD_LAYERS];
  std::unique_ptr<RenderTarget2D> dropTarg[BloodGrid::TOTAL_BLOOD_LAYERS];
  bool operator==(const MapBloodProgram&) const = default;
};

// The grid of surfaces that can take blood comes from the map drawing
// (BloodGrid).
class MapBlood : public BloodGrid {
 public:
  static constexpr int TOTAL_BLOOD_DROPS = BloodGridState::TOTAL_BLOOD_DROPS;
  // A new drop needs this squared distance to every drop there is.
  static constexpr float MIN_DROP_DIST_SQ = 1500.0f;

  // The current program's targets and the current content's effect (the
  // drops are the world's: State()).
  static MapBloodProgram& Program();
  static MapBloodContent& Content();

  // Loads "fx/mapblood" into `into` (content may be null: the pass then
  // draws nothing).
  static void Init(ContentManager* content, MapBloodContent& into);
  // The blood targets for a screen of width x height (re-created only when
  // the size changed).
  static void CreateTarg(GraphicsDevice* device, int width, int height);
  // Releases the targets (before the device goes).
  static void ReleaseTargs();
  static void ResetGrids();
  // A drop at world point loc from a creature of that kind; see the rules
  // in MapBlood.cpp. Returns the drop's index or -1 when none was made.
  static int Add(Vector2 loc, int creature);
  // Each playing frame: every drop loses the frame time and goes below 0.
  static void Update();
  // Renders both blood layers' surface and drop targets for player p (the
  // main player), drawing the surfaces through `effect` ("fx/bloomtintgrain").
  static void Prepare(Player* p, Effect* effect);
  // The blood of one blood layer over the current target, for the graded
  // look blended from area prevLayer to area layer by progress.
  static void Draw(int layer, int prevLayer, float progress, int bloodLayer);

  // The targets (null before CreateTarg).
  static RenderTarget2D* MapTarg(int bloodLayer);
  static RenderTarget2D* DropTarg(int bloodLayer);
  static Effect* BloodEffect();
};
