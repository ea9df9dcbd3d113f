#pragma once
// The render passes: the screen targets, the game scene (full and reduced
// paths) and the title and menu scene, with the effects they load. The shell
// creates the targets and calls the passes each frame.
#include <memory>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/Math.h"

class ContentManager;
class Effect;
class GraphicsDevice;
class Player;
struct RenderContent;

// The effects the passes load (null until loaded, or when missing).
struct GameRenderContent {
  // The colour-grading effect.
  Effect* mainEffect = nullptr;
  // "fx/bloomtintgrain": the map's back, fore and blood layers.
  Effect* bloomTintGrain = nullptr;
  bool operator==(const GameRenderContent&) const = default;
};

// The render targets, screen-sized (null before CreateTargs): the scene
// behind the characters; the refracted back scene, then scratch (dying
// bosses, logo); the scene with the foreground; the light map; the graded
// scene; the boss card's snapshot. Each made on the device it names, which
// must outlive it (ReleaseTargs, or the unload, before the device goes).
struct GameRenderProgram {
  std::unique_ptr<RenderTarget2D> back, aux, main, light, scene, toast;
  RenderTarget2D* backTarg = nullptr;
  RenderTarget2D* auxTarg = nullptr;
  RenderTarget2D* mainTarg = nullptr;
  RenderTarget2D* lightTarg = nullptr;
  RenderTarget2D* sceneTarg = nullptr;
  RenderTarget2D* toastTarg = nullptr;
  // The device the render passes draw with (set by CreateTargs).
  GraphicsDevice* renderDevice = nullptr;
  bool operator==(const GameRenderProgram&) const = default;
};

class GameRender {
 public:
  // The current program's targets and the current content's effects.
  static GameRenderProgram& Program();
  static GameRenderContent& Content();

  // (Re-)creates every render target of the passes (the game's, the
  // bloom's, the blood's, the water's and the refraction's) for a screen of
  // width x height; targets of the right size are kept.
  static void CreateTargs(GraphicsDevice* device, int width, int height);
  // Releases them all (before the device goes).
  static void ReleaseTargs();
  // The render effects, in their load order (start-up loader): refraction,
  // map blood, colour-grading presets, bloom, water, character effects,
  // death statues. The render floor's into `into` (the loader thread passes
  // the content part current when it started); the first form into the
  // current content's.
  static void InitRenderEffects(ContentManager* content, GraphicsDevice* device);
  static void InitRenderEffects(ContentManager* content, GraphicsDevice* device, RenderContent& into);
  // Every way the game draws (effect, blend, sampler, sprites or user
  // primitives, and the textures each effect reads where its pass fixes
  // them: the screen's targets, the noise), for the driver's warm-up at
  // load: the effects by content name (those that failed to load left out),
  // the capes' and robes' meshes with `meshEffect` (their BasicEffect). On
  // the main thread, once the effects and the targets are made.
  static std::vector<DrawCombination> DrawCombinations(ContentManager* content, const Effect* meshEffect);
  // The game scene of `player` (the main player; the co-op partner shares
  // the picture and has its HUD drawn when coopMode) into `goal` (null: the
  // back buffer).
  static void DrawGame(Player* player, RenderTarget2D* goal, bool coopMode);
  // The title and menu scene, with the title logo when `logo`.
  static void DrawMenu(Player* player, bool logo);
  // The scene's turn while the character falls below the world (world y
  // grows downward): 0 down to y = 49,900, then down to -pi at 52,000.
  static float UpsideDownRotation(float characterY);

 private:
  // The reduced path of the game scene (debug switch simpleDraw).
  static void DrawSimple(Player* player, RenderTarget2D* goal, bool coopMode);
};
