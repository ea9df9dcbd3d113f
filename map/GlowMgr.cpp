#include "map/GlowMgr.h"

#include <algorithm>

#include "map/Map.h"
#include "map/MapMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"

void GlowList::AddGlow(Vector2 loc, float r, float g, float b, float size, int glowType) {
  if (totalGlows >= MAX_GLOWS) return;
  const Vector2 screen = ScrollManager::screenSize;
  const float rad = 64.0f * size;
  if (loc.X + rad < 0 || loc.X - rad > screen.X || loc.Y + rad < 0 || loc.Y - rad > screen.Y) return;
  if (!(rad > 0)) return;
  constexpr float MARGIN = 200.0f;
  float s = size;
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
  if (spritesSheet < 0 || spritesSheet >= static_cast<int>(Textures::tex.size())) return;
  const XTexture* sheet = Textures::tex[static_cast<size_t>(spritesSheet)].get();
  if (!sheet) return;
  const float rot = MapMgr::map ? MapMgr::map->delta / 10.0f : 0.0f;
  const GlowList& l = list[GLOW_NORMAL];
  for (int i = 0; i < l.totalGlows; ++i) {
    const Glow& g = l.glow[static_cast<size_t>(i)];
    if (g.type == Glow::TYPE_WARM)
      sheet->Draw(g.loc, WARM_CELL, Vector2(0.8f * g.size), rot, g.r, 0.9f * g.r, 0.9f * g.r, 1);
    else
      sheet->Draw(g.loc, NORMAL_CELL, Vector2(0.6f * g.size), rot, g.r, g.g, g.b, 1);
  }
}

void GlowMgr::Clear() { list[GLOW_NORMAL].totalGlows = 0; }
