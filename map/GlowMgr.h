#pragma once
// Scene lights: two per-frame lists of glow sprites. The light-map list is
// carved out of darkness by the light pass; the normal list is drawn
// additively as visible halos. Both are refilled every frame: the render
// pass empties them at the end of each frame's drawing. The light map is
// white carved by the light-map glows, laid over the scene subtractively
// with a scrolling cloud stain.
#include <array>

#include "platform/math/Vector.h"

class ContentManager;
class Effect;
class RenderTarget2D;
class Texture2D;

struct Glow {
  static constexpr int TYPE_NORMAL = 0;
  static constexpr int TYPE_WARM = 1;
  // Screen position.
  Vector2 loc{};
  float r = 0, g = 0, b = 0;
  float size = 0;
  int type = TYPE_NORMAL;
  bool operator==(const Glow&) const = default;
};

class GlowList {
 public:
  static constexpr int MAX_GLOWS = 128;
  std::array<Glow, MAX_GLOWS> glow{};
  int totalGlows = 0;
  int idx = 0;
  bool operator==(const GlowList&) const = default;

  // Queues a glow at a screen position. With r = 64 x size: a glow whose box
  // (loc +- r) lies wholly off the screen is dropped; one whose centre lies
  // more than 200 px outside a side shrinks by 1 - (distance past the
  // margin) / r per such side. A full list drops the glow.
  void AddGlow(Vector2 loc, float r, float g, float b, float size, int glowType);
};

// What GlowMgr::Load loads (the content manager owns both).
struct GlowMgrContent {
  Effect* lightEffect = nullptr;
  Texture2D* cloudsTex = nullptr;
  bool operator==(const GlowMgrContent&) const = default;
};

class GlowMgr {
 public:
  static constexpr int GLOW_LIGHTMAP = 0;
  static constexpr int GLOW_NORMAL = 1;
  // Sprites-sheet cells of normal and warm glows.
  static constexpr int NORMAL_CELL = 144;
  static constexpr int WARM_CELL = 166;

  static constexpr int TOTAL_ADDS = 3;
  // Speeds (px/s) of the three cloud-stain offsets; they wrap into 0..512.
  static constexpr Vector2 ADD_SPEED[TOTAL_ADDS] = {{6, 4}, {-3.5f, -7}, {-6, -2.5f}};
  static constexpr float ADD_WRAP = 512;

  GlowMgr();
  // "fx/lightmap" and the cloud stain "gfx/waterstain" (either may be
  // missing: the light map is then laid without the stain, or not at all),
  // loaded content shared by every world's lists.
  static void Load(ContentManager* content);
  static GlowMgrContent& Content();
  std::array<Vector2, TOTAL_ADDS> addVec{};
  std::array<GlowList, 2> list{};
  // Strength of the light map this frame.
  float alpha = 0;
  float lightFac = 1;
  // The green-lantern light: kept alive (frame above 0) by characters
  // carrying a lantern in the middle of the screen; its alpha fades in and
  // out with it.
  float greenLanternFrame = 0;
  float greenLanternAlpha = 0;
  bool operator==(const GlowMgr&) const = default;

  // Once per frame: the green lantern's light and the cloud offsets.
  void Update(float frameTime);
  void Add(int list, Vector2 loc, float r, float g, float b, float size, int glowType = Glow::TYPE_NORMAL);
  // Draws the normal list with the sheet at index spritesSheet (in the batch
  // the caller opened); nothing for an index outside the sheet list.
  void Draw(int spritesSheet) const;
  // Empties the normal list.
  void Clear();
  // Empties both lists (end of every frame's drawing).
  void ClearAll();
  // Renders the light-map list into lightTarg (white, carved by each glow
  // with a subtractive batch) and empties that list; leaves lightTarg set.
  void Prepare(int spritesSheet, RenderTarget2D* lightTarg);
  // Lays lightTarg over the current target with the cloud stain,
  // subtractively at `alpha`.
  void Draw(RenderTarget2D* lightTarg);
};
