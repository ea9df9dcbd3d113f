/*
 * Finds the places near the camera where an indoor map cell borders an outdoor one, and lights
 * them with motes and soft glows. The clock overload of Update raises canGlow about every tenth of
 * a second, and the flag stays up until the player overload spends it. That overload first emits
 * motes from the points its previous call found, then rebuilds the list, which Draw reads without
 * changing.
 */
#include "map/PortalGlowMgr.h"

#include <cmath>
#include <cstdint>

#include "base/SpriteTools.h"
#include "map/GlowMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"

namespace {
// The motes' drop below their point: visual only, so it draws from its own
// small generator and leaves the game's random sequence alone.
float MoteDrop(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  // The top 24 bits fit a float exactly, so the quotient stays below 1 and the drop below 32, the
  // height of one cell row.
  return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 32.0f;
}

// Whether an area is indoors, by the loaded presets (read once per pass).
bool Indoors(const LayerTintCatalogState& tints, int area) {
  return LayerTintCatalog::ValidArea(area) && tints.layerTintData[static_cast<size_t>(area)].indoors;
}
}  // namespace

void PortalGlowMgr::Update(float frameTime) {
  const float before = frame;
  frame = std::fmod(frame + frameTime, 1.0f);
  // A step from 0.19 to 0.206 passes a tenth and sets the flag, as does the wrap from 0.99 to
  // 0.01. The frameTime test catches long steps that land in the same tenth, such as one of
  // exactly 1.0.
  if (std::floor(before * 10) != std::floor(frame * 10) || frameTime >= 0.1f) canGlow = true;
}

void PortalGlowMgr::Update(Player* p, const Map& map) {
  if (!p) return;
  if (canGlow) {
    for (int i = 0; i < totalVecs; ++i) {
      const Vector2 at = glowVec[static_cast<size_t>(i)] + Vector2(0, MoteDrop(moteSeed));
      const float rot = 0.1f * static_cast<float>(vecDir[static_cast<size_t>(i)]);
      ParticleManager::AddParticle(ParticleManager::FORE_ADD, ParticleCatalog::DOOR_GLOW, at, Vector2(0, 0), 0, rot, 0, -1);
      ParticleManager::AddParticle(ParticleManager::BACK_ADD, ParticleCatalog::DOOR_GLOW, at, Vector2(0, 0), 0, rot, 0, -1);
    }
    canGlow = false;
  }
  // Emptied before the arena test, so returning there leaves nothing to draw.
  totalVecs = 0;
  const Player* main = PlayerMgr::GetMainPlayer();
  if (main && main->camMgr.latestArenaIdx >= 0) return;
  const int cx = static_cast<int>(std::floor(p->camMgr.scroll.X / 64.0f));
  const int cy = static_cast<int>(std::floor(p->camMgr.scroll.Y / 32.0f));
  const LayerTintCatalogState& tints = LayerTintCatalog::State();
  for (int x = cx - 14; x <= cx + 13; ++x) {
    if (x <= 0 || x >= map.xUnits - 2) continue;
    for (int y = cy - 15; y <= cy + 14; ++y) {
      if (y <= 0 || y >= map.yUnits - 1) continue;
      const Col& a = map.GetCell(x, y);
      const Col& b = map.GetCell(x + 1, y);
      if (a.col != 0 || b.col != 0) continue;
      const bool ia = Indoors(tints, a.layer);
      if (ia == Indoors(tints, b.layer)) continue;
      if (totalVecs >= TOTAL_VECS) return;
      glowVec[static_cast<size_t>(totalVecs)] = Vector2(static_cast<float>(x + 1) * 64, static_cast<float>(y) * 32);
      vecDir[static_cast<size_t>(totalVecs)] = ia ? -1 : 1;
      ++totalVecs;
    }
  }
}

void PortalGlowMgr::Draw(const Player* p) const {
  if (!p || !SpriteTools::State().sprite || totalVecs == 0) return;
  const int sheetIdx = ParticleManager::Content().spritesTexIdx;
  if (sheetIdx < 0 || sheetIdx >= static_cast<int>(Textures::State().tex.size())) return;
  const XTexture* sheet = Textures::State().tex[static_cast<size_t>(sheetIdx)].get();
  if (!sheet) return;
  const bool inside = p->camMgr.indoors > 0.9f;
  const float scale = ScrollManager::State().cannedDepth[0];
  for (int i = 0; i < totalVecs; ++i) {
    // The glow goes to the far side of the opening as seen from p's camera. For an edge at x = 704
    // with the outdoor side on the left, it is drawn at 672 and 640 from inside, at 736 and 768
    // from outside.
    const float d = static_cast<float>(inside ? vecDir[static_cast<size_t>(i)] : -vecDir[static_cast<size_t>(i)]);
    const Vector2 edge = glowVec[static_cast<size_t>(i)];
    const Vector2 nearPt = ScrollManager::GetScreenLocPlane(edge - Vector2(32 * d, 0), 0);
    const Vector2 farPt = ScrollManager::GetScreenLocPlane(edge - Vector2(64 * d, 0), 0);
    sheet->Draw(nearPt, 0, Vector2(0.75f * scale), 0, 1, 0.8f, 0.6f, 1);
    sheet->Draw(farPt, 0, Vector2(0.75f * scale), 0, 1, 0.8f, 0.6f, 1);
    MapMgr::State().glow.Add(GlowMgr::GLOW_LIGHTMAP, nearPt, 0.1f, 0.1f, 0.05f, 3);
  }
}
