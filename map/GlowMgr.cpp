/*
 * Collects glows in screen space during a frame and draws them in two ways. Glows in the normal
 * list are drawn straight from the sprite sheet, while those in the light-map list are first
 * rendered into a target by Prepare, which the Draw overload taking that target then subtracts
 * from the scene. Prepare must therefore run first, and the caller has to bind the scene's target
 * again in between. Prepare empties its own list, but the normal one lasts until Clear or
 * ClearAll.
 */
#include "map/GlowMgr.h"

#include <algorithm>
#include <cmath>

#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"

#include "map/Map.h"
#include "map/MapMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"

void GlowList::AddGlow(Vector2 loc, float r, float g, float b, float size, int glowType) {
  if (totalGlows >= MAX_GLOWS) return;
  const Vector2 screen = ScrollManager::State().screenSize;
  const float rad = 64.0f * size;
  if (loc.X + rad < 0 || loc.X - rad > screen.X || loc.Y + rad < 0 || loc.Y - rad > screen.Y) return;
  // The radius is a divisor below; written this way, the test turns away NaN as well as zero and
  // negative sizes.
  if (!(rad > 0)) return;
  constexpr float MARGIN = 200.0f;
  float s = size;
  // For example, size 4 gives a radius of 256; at X = -250 the glow is 50 past the margin and
  // shrinks by 1 - 50 / 256 to about 3.22. The cull above keeps the overhang at least 200 short of
  // the radius, so the factor stays above zero. Past a corner, both factors multiply.
  if (loc.X < -MARGIN) s *= 1.0f - (-MARGIN - loc.X) / rad;
  if (loc.X > screen.X + MARGIN) s *= 1.0f - (loc.X - screen.X - MARGIN) / rad;
  if (loc.Y < -MARGIN) s *= 1.0f - (-MARGIN - loc.Y) / rad;
  if (loc.Y > screen.Y + MARGIN) s *= 1.0f - (loc.Y - screen.Y - MARGIN) / rad;
  Glow& gl = glow[static_cast<size_t>(totalGlows++)];
  gl.loc = loc;
  gl.r = r;
  gl.g = g;
  gl.b = b;
  gl.size = s;
  gl.type = glowType;
}

GlowMgr::GlowMgr() {
  list[GLOW_LIGHTMAP].idx = GLOW_LIGHTMAP;
  list[GLOW_NORMAL].idx = GLOW_NORMAL;
}

void GlowMgr::Add(int l, Vector2 loc, float r, float g, float b, float size, int glowType) {
  if (l < 0 || l > 1) return;
  list[static_cast<size_t>(l)].AddGlow(loc, r, g, b, size, glowType);
}

void GlowMgr::Draw(int spritesSheet) const {
  if (spritesSheet < 0 || spritesSheet >= static_cast<int>(Textures::State().tex.size())) return;
  const XTexture* sheet = Textures::State().tex[static_cast<size_t>(spritesSheet)].get();
  if (!sheet) return;
  const float rot = MapMgr::Content().map ? MapMgr::Content().map->delta / 10.0f : 0.0f;
  const GlowList& l = list[GLOW_NORMAL];
  for (int i = 0; i < l.totalGlows; ++i) {
    const Glow& g = l.glow[static_cast<size_t>(i)];
    // A warm glow takes its whole colour from r, and its g and b are ignored.
    if (g.type == Glow::TYPE_WARM)
      sheet->Draw(g.loc, WARM_CELL, Vector2(0.8f * g.size), rot, g.r, 0.9f * g.r, 0.9f * g.r, 1);
    else
      sheet->Draw(g.loc, NORMAL_CELL, Vector2(0.6f * g.size), rot, g.r, g.g, g.b, 1);
  }
}

// Resetting the count is enough, since AddGlow writes every field of a slot when it takes it.
void GlowMgr::Clear() { list[GLOW_NORMAL].totalGlows = 0; }

void GlowMgr::ClearAll() {
  list[GLOW_LIGHTMAP].totalGlows = 0;
  list[GLOW_NORMAL].totalGlows = 0;
}

void GlowMgr::Load(ContentManager* content) {
  GlowMgrContent& c = Content();
  c.lightEffect = content ? RenderTools::TryLoadEffect(content, "fx/lightmap") : nullptr;
  c.cloudsTex = content ? RenderTools::TryLoadTexture(content, "gfx/waterstain") : nullptr;
}

void GlowMgr::Update(float frameTime) {
  // The alpha moves by one per second in either direction, so a full fade takes a second and a
  // change of state midway continues from the present value.
  if (greenLanternFrame > 0) {
    greenLanternFrame -= frameTime;
    greenLanternAlpha = std::min(1.0f, greenLanternAlpha + frameTime);
  } else {
    greenLanternAlpha = std::max(0.0f, greenLanternAlpha - frameTime);
  }
  for (int i = 0; i < TOTAL_ADDS; ++i) {
    Vector2& a = addVec[static_cast<size_t>(i)];
    a = a + ADD_SPEED[i] * frameTime;
    // Using floor brings negative offsets back into range too: -3 becomes -3 + 512 = 509.
    a.X -= ADD_WRAP * std::floor(a.X / ADD_WRAP);
    a.Y -= ADD_WRAP * std::floor(a.Y / ADD_WRAP);
  }
}

void GlowMgr::Prepare(int spritesSheet, RenderTarget2D* lightTarg) {
  GlowList& l = list[GLOW_LIGHTMAP];
  if (!lightTarg || !SpriteTools::State().sprite) {
    // The list is emptied even when nothing can be rendered; otherwise it would fill up and
    // AddGlow would drop the glows of later frames.
    l.totalGlows = 0;
    return;
  }
  GraphicsDevice* device = SpriteTools::State().sprite->Device();
  device->SetRenderTarget(lightTarg);
  // White stands for full darkness, because the target is later subtracted from the scene; each
  // glow lowers it where light should remain.
  device->Clear(Color::White());
  const XTexture* sheet = spritesSheet >= 0 && spritesSheet < static_cast<int>(Textures::State().tex.size())
                              ? Textures::State().tex[static_cast<size_t>(spritesSheet)].get()
                              : nullptr;
  if (sheet) {
    const float rot = MapMgr::Content().map ? MapMgr::Content().map->delta / 10.0f : 0.0f;
    SpriteTools::BeginSubtractive();
    for (int i = 0; i < l.totalGlows; ++i) {
      const Glow& g = l.glow[static_cast<size_t>(i)];
      // Glow types make no difference here: a warm glow gets the normal cell and its own three
      // colours.
      sheet->Draw(g.loc, NORMAL_CELL, Vector2(0.6f * g.size), rot, g.r, g.g, g.b, 1);
    }
    SpriteTools::End();
  }
  l.totalGlows = 0;
}

void GlowMgr::Draw(RenderTarget2D* lightTarg) {
  if (!lightTarg || !SpriteTools::State().sprite) return;
  GraphicsDevice* device = SpriteTools::State().sprite->Device();
  Effect* const lightEffect = Content().lightEffect;
  if (lightEffect) {
    using SM = ScrollManager;
    // The screen's corner is taken at three plane depths, so the cloud layers can shift by
    // different amounts as the camera moves, each with its own drift from addVec added.
    const Vector2 tl2 = SM::GetRealLoc(Vector2(0, 0), SM::PLANE_DEPTH[SM::DEPTH_MINUS_ONE]);
    const Vector2 br2 = SM::GetRealLoc(SM::State().screenSize, SM::PLANE_DEPTH[SM::DEPTH_MINUS_ONE]);
    const Vector2 tl6 = SM::GetRealLoc(Vector2(0, 0), SM::PLANE_DEPTH[SM::DEPTH_FOUR]);
    const Vector2 tl7 = SM::GetRealLoc(Vector2(0, 0), SM::PLANE_DEPTH[SM::DEPTH_EIGHT]);
    EffectParameterCollection& p = lightEffect->Parameters;
    p["alpha"].SetValue(alpha);
    p["scroll"].SetValue(tl2 + addVec[0]);
    p["scroll2"].SetValue(tl6 + addVec[1]);
    p["scroll3"].SetValue(tl7 + addVec[2]);
    p["scrollDif"].SetValue(br2 - tl2);
    p["lightFac"].SetValue(lightFac);
    p["CloudTexture"].SetValue(Content().cloudsTex);
    // Tells the effect whether a stain texture is there, as the pointer may be null.
    p["hasClouds"].SetValue(Content().cloudsTex != nullptr);
    RenderTools::SetSpriteMatrix(lightEffect, device);
  }
  SpriteTools::BeginSubtractive(lightEffect);
  RenderTools::DrawFull(lightTarg, device, Color(1.0f, 1.0f, 1.0f, alpha));
  SpriteTools::End();
  // The texture is detached only after End, since a sprite batch may hold its drawing back until
  // then.
  if (lightEffect) lightEffect->Parameters["CloudTexture"].SetValue(static_cast<Texture2D*>(nullptr));
}
