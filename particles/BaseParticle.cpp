#include "particles/BaseParticle.h"

#include <cmath>

#include "base/SpriteTools.h"
#include "particles/Particle.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

void BaseParticle::Init(Particle& p, Vector2, Vector2, float, float, int, int) { p.exists = true; }

void BaseParticle::Update(Particle& p, float frameTime) {
  p.loc += p.traj * frameTime;
  p.frame -= frameTime;
  if (p.frame <= 0) p.exists = false;
}

void BaseParticle::Draw(Particle&, float) {}

void BaseParticle::DrawFromTexture(Vector2 loc, int cell, Vector2 scale, float rotation, float r, float g, float b,
                                   float a) {
  DrawFromTexture(loc, cell, scale, rotation, r, g, b, a, SpriteEffects_None);
}

void BaseParticle::DrawFromTexture(Vector2 loc, int cell, Vector2 scale, float rotation, float r, float g, float b,
                                   float a, SpriteEffects effects) {
  DrawAtScreen(ScrollManager::GetScreenLoc(loc, 0), cell, scale * ScrollManager::GetSize(0), rotation,
               Color(r, g, b, a), effects);
}

void BaseParticle::DrawAtScreen(Vector2 screen, int cell, Vector2 scale, float rotation, Color color,
                                SpriteEffects effects) {
  const int sheetIdx = ParticleManager::Content().spritesTexIdx;
  SpriteBatch* batch = SpriteTools::State().sprite;
  const auto& sheets = Textures::State().tex;
  if (!batch || sheetIdx < 0 || sheetIdx >= static_cast<int>(sheets.size())) return;
  const XTexture& sheet = *sheets[static_cast<size_t>(sheetIdx)];
  const XSprite* s = sheet.GetSprite(cell);
  Texture2D* t = sheet.GetTexture();
  if (!s || !t) return;
  if (std::isnan(rotation)) rotation = 0;
  const Rectangle& src = s->srcRect;
  const Vector2 origin(s->origin.X - static_cast<float>(src.X), s->origin.Y - static_cast<float>(src.Y));
  batch->Draw(t, screen, &src, color, rotation, origin, scale, effects, 0);
}

void BaseParticle::TrimFrame(Particle& p, float frameTime) {
  const int crowd = ParticleManager::CrowdCount(p.particleType);
  if (crowd > 100) p.frame -= frameTime;
  if (crowd > 200) p.frame -= frameTime;
}
