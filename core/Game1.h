#pragma once
// The game object: the frame clock, the catalogues, the framework overrides,
// the state dispatch and the crash handler.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/game/Game.h"
#include "platform/math/Math.h"

class LootCatalog;
class MonsterCatalog;
class DialogMgr;
class CharSaveList;
class Texture2D;
class Effect;
class Player;
class Character;
class ContentManager;
class GraphicsDevice;
class RenderTarget2D;

class Game1 : public Game {
 public:
  Game1();
  ~Game1() override;

  // Scaled duration of this frame in seconds; every simulation step reads it.
  static inline float frameTime = 1.0f / 60.0f;
  // Unscaled duration of this frame (the loop's elapsed game time).
  static inline float realTime = 1.0f / 60.0f;
  static inline bool fastForwardMode = false;
  static inline bool needsQuit = false;
  // 0 nothing pending; 1 give the window a border; -1 remove it and move
  // the window to (0, 0).
  static inline int needsBorderChange = 0;
  // Current text language 0..6: English, French, Italian, German, Spanish,
  // Portuguese, Japanese.
  static inline int language = 0;
  static inline Texture2D* nullTex = nullptr;
  static inline Matrix MatrixTransform{};
  // Catalogues, created by the loader; null until then.
  static inline LootCatalog* lootCatalog = nullptr;
  static inline MonsterCatalog* monsterCatalog = nullptr;
  static inline DialogMgr* dialog = nullptr;
  static inline CharSaveList* charSaveList = nullptr;
  // The colour-grading effect and the render detail chosen from the effects.
  static inline Effect* mainEffect = nullptr;
  static inline int detailRenderMode = 0;
  // Wall-clock durations of the last update and draw, in 100 ns ticks.
  static inline int64_t updateTicks = 0;
  static inline int64_t drawTicks = 0;
  // The running game (null outside Run).
  static inline Game1* instance = nullptr;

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
  // The game scene of `player` (the main player; the co-op partner shares
  // the picture and has its HUD drawn when coopMode) into `goal` (null: the
  // back buffer).
  static void DrawGame(Player* player, RenderTarget2D* goal, bool coopMode);
  // The title and menu scene, with the title logo when `logo`.
  static void DrawMenu(Player* player, bool logo);
  // The scene's turn while the character falls below the world (world y
  // grows downward): 0 down to y = 49,900, then down to -pi at 52,000.
  static float UpsideDownRotation(float characterY);

  GraphicsDeviceManager graphics;

  // Applies a video mode: fullScreen 0 window, 1 full screen, 2 borderless.
  void SetResolution(int width, int height, int fullScreen);
  // p > 0: a fixed border; otherwise none, and p = -1 also moves the window
  // to (0, 0).
  void SetBorder(int p);
  // Co-op players share one screen: the screen size stays the total size.
  void SetCoopTargs();
  static int ScreenWidth() { return screenWidth; }
  static int ScreenHeight() { return screenHeight; }

  // Writes crash.log, sets needsQuit and shows the error box. Safe to call
  // from any thread.
  static void UnhandledExceptionTrapper(const std::string& text);
  // The crash report's message box text for an error.
  static std::string CrashMessage(const std::string& text);

  // One frame's time scaling (exposed for tests): returns the scaled time
  // for an elapsed real time, given the current global state.
  static float ScaleFrameTime(float elapsed);

  // The body of the content-loader thread: every start-up load in order,
  // then Loader::loaded. A failure goes to the crash report (naming the file
  // and what was wrong) and the game exits.
  void ThreadedContentLoad();
  // The title hero's fixed outfit (added to player p's inventory and
  // equipped), full bars and appearance.
  static void DressTitleHero(Player& p, Character& c);
  // Adds the title hero at (700, -700), standing on the ground below, bound
  // to player 0 (activated, its respawn point there) in its fixed outfit;
  // its pool slot. Throws when the pool cannot take it.
  static int PlaceTitleHero();

 protected:
  void Initialize() override;
  void LoadContent() override;
  void Update(const GameTime& gameTime) override;
  void Draw(const GameTime& gameTime) override;
  void OnExiting() override;

 private:
  void UpdateMenu();
  void UpdateGame();
  // The reduced path of the game scene (debug switch simpleDraw).
  static void DrawSimple(Player* player, RenderTarget2D* goal, bool coopMode);
  std::thread loaderThread_;
  // Set when the game closes while the loader still runs: the loader stops
  // at its next step and its unfinished loads are not reported as errors.
  std::atomic<bool> loaderCancelled_{false};
  static inline int screenWidth = 1920;
  static inline int screenHeight = 1080;
};
