#pragma once
// The render passes: the screen targets, the game scene (full and reduced
// paths) and the title and menu scene, with the effects they load. The shell
// creates the targets and calls the passes each frame.
#include <vector>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/math/Math.h"

class ContentManager;
class Effect;
class GraphicsDevice;
class Player;
class RenderTarget2D;

class GameRender {
 public:
  // The colour-grading effect.
  static inline Effect* mainEffect = nullptr;

  // The render targets, screen-sized (null before CreateTargs): the scene
  // behind the characters; the refracted back scene, then scratch (dying
  // bosses, logo); the scene with the foreground; the light map; the graded
  // scene; the boss card's snapshot.
  static inline RenderTarget2D* backTarg = nullptr;
  static inline RenderTarget2D* auxTarg = nullptr;
  static inline RenderTarget2D* mainTarg = nullptr;
  static inline RenderTarget2D* lightTarg = nullptr;
  static inline RenderTarget2D* sceneTarg = nullptr;
  static inline RenderTarget2D* toastTarg = nullptr;
  // The device the render passes draw with (set by CreateTargs).
  static inline GraphicsDevice* renderDevice = nullptr;
  // "fx/bloomtintgrain": the map's back, fore and blood layers.
  static inline Effect* bloomTintGrain = nullptr;

  // (Re-)creates every render target of the passes (the game's, the
  // bloom's, the blood's, the water's and the refraction's) for a screen of
  // width x height; targets of the right size are kept.
  static void CreateTargs(GraphicsDevice* device, int width, int height);
  // Releases them all (before the device goes).
  static void ReleaseTargs();
  // The render effects, in their load order (start-up loader): refraction,
  // map blood, colour-grading presets, bloom, water, character effects,
  // death statues.
  static void InitRenderEffects(ContentManager* content, GraphicsDevice* device);
  // Every way the game draws (effect, blend, sampler, sprites or user
  // primitives, and the textures each effect reads where its pass fixes
  // them: the screen's targets, the noise), for the driver's warm-up at
  // load: the effects by content name (those that failed to load left out),
  // the capes' and robes' meshes with `meshEffect` (their BasicEffect). On
  // the main thread, once the effects and the targets are made.
  static std::vector<DrawCombination> DrawCombinations(ContentManager* content, const Effect* meshEffect);
  // The unload: the targets released, the effects forgotten (the statues'
  // with them).
  static void Shutdown();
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
