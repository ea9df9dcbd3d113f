/*
 * Supplies the default life cycle of a particle and the shared path for drawing one sprite cell.
 * World-space draws are projected with a ParticleDraw snapshot and, like screen-space ones, end in
 * the DrawAtScreen form that takes the snapshot. Forms without a snapshot read a new one on each
 * call, so loops should read once and pass it on.
 */
#include "particles/BaseParticle.h"

#include <cmath>

#include "base/SpriteTools.h"
#include "particles/Particle.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

// Leaves `frame` alone: a record whose life was not set above 0 is freed by its first base Update.
void BaseParticle::Init(Particle& p, Vector2, Vector2, float, float, int, int) { p.exists = true; }

void BaseParticle::Update(Particle& p, float frameTime) {
  p.loc += p.traj * frameTime;
  p.frame -= frameTime;
  if (p.frame <= 0) p.exists = false;
}

ParticleDraw ParticleDraw::Read() {
  ParticleDraw dc;
  dc.batch = SpriteTools::State().sprite;
  dc.sheets = &Textures::State().tex;
  // Sheet looks in dc.sheets, so that pointer has to be set first.
  dc.sprites = dc.Sheet(ParticleManager::Content().spritesTexIdx);
  const ScrollManagerState& view = ScrollManager::State();
  dc.scroll = view.scroll;
  dc.halfScreen = view.halfScreenSize;
  dc.scale = view.cannedDepth[ScrollManager::DEPTH_ZERO];
  return dc;
}

const XTexture* ParticleDraw::Sheet(int idx) const {
  if (!sheets || idx < 0 || idx >= static_cast<int>(sheets->size())) return nullptr;
  return (*sheets)[static_cast<size_t>(idx)].get();
}

void BaseParticle::Draw(Particle&, float, const ParticleDraw&) {}

void BaseParticle::DrawFromTexture(Vector2 loc, int cell, Vector2 scale, float rotation, float r, float g, float b,
                                   float a) {
  DrawFromTexture(ParticleDraw::Read(), loc, cell, scale, rotation, r, g, b, a);
}

void BaseParticle::DrawFromTexture(Vector2 loc, int cell, Vector2 scale, float rotation, float r, float g, float b,
                                   float a, SpriteEffects effects) {
  DrawFromTexture(ParticleDraw::Read(), loc, cell, scale, rotation, r, g, b, a, effects);
}

void BaseParticle::DrawAtScreen(Vector2 screen, int cell, Vector2 scale, float rotation, Color color,
                                SpriteEffects effects) {
  DrawAtScreen(ParticleDraw::Read(), screen, cell, scale, rotation, color, effects);
}

void BaseParticle::DrawAtScreen(const ParticleDraw& dc, Vector2 screen, int cell, Vector2 scale, float rotation,
                                Color color, SpriteEffects effects) {
  SpriteBatch* const batch = dc.batch;
  if (!batch || !dc.sprites) return;
  const XTexture& sheet = *dc.sprites;
  const XSprite* s = sheet.GetSprite(cell);
  Texture2D* t = sheet.GetTexture();
  // A missing batch, sheet, cell or texture means nothing is drawn.
  if (!s || !t) return;
  if (std::isnan(rotation)) rotation = 0;
  const Rectangle& src = s->srcRect;
  // The sprite's origin is stored in sheet coordinates, but the batch wants it relative to the
  // source rectangle: origin (140, 90) in a cell at (128, 64) becomes (12, 26).
  const Vector2 origin(s->origin.X - static_cast<float>(src.X), s->origin.Y - static_cast<float>(src.Y));
  batch->Draw(t, screen, &src, color, rotation, origin, scale, effects, 0);
}

void BaseParticle::TrimFrame(Particle& p, float frameTime) {
  const int crowd = ParticleManager::CrowdCount(p.particleType);
  // The two tests add up: with 250 particles, two extra frame times are lost, so together with the
  // base Update life runs three times as fast. The slot itself is freed by Update, not here.
  if (crowd > 100) p.frame -= frameTime;
  if (crowd > 200) p.frame -= frameTime;
}
