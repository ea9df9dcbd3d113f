/*
 * Publishes a sheet's texture to the main thread, looks up its cells and draws them through the
 * shared sprite batch. A loader or streaming thread hands over the texture with SetTexture; the
 * main thread polls IsLoaded, which asks Textures for a stream when there is nothing to show yet.
 * The draw methods never start a stream themselves, so a caller that skips IsLoaded draws nothing
 * until something else has the sheet loaded.
 */
#include "services/XTexture.h"

#include <algorithm>
#include <cmath>

#include "base/SpriteTools.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/math/Color.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"

XTexture::XTexture() : cell(MAX_CELLS) {}

XTexture::XTexture(std::string name_, int type_, std::vector<std::optional<XSprite>> cells)
    : name(std::move(name_)), type(type_), cell(std::move(cells)) {}

void XTexture::SetTexture(Texture2D* t) {
  // The pointer goes first: whoever then reads isLoaded as true also sees the texture, never a
  // null left from before.
  texture.store(t, std::memory_order_release);
  isLoaded.store(true, std::memory_order_release);
}

bool XTexture::IsLoaded() {
  if (isLoaded.load(std::memory_order_acquire)) return true;
  // One stream at a time, and no new one after a failure.
  if (isLoading.load(std::memory_order_acquire) || loadFailed.load(std::memory_order_acquire)) return false;
  Textures::StartStreaming(this);
  return false;
}

const XSprite* XTexture::GetSprite(int idx) const {
  if (idx < 0 || idx >= static_cast<int>(cell.size()) || !cell[static_cast<size_t>(idx)]) return nullptr;
  return &*cell[static_cast<size_t>(idx)];
}

Rectangle XTexture::GetSpriteRect(int idx) const {
  const XSprite* s = GetSprite(idx);
  return s ? s->srcRect : Rectangle::Empty();
}

Vector2 XTexture::GetSpriteOrigin(int idx) const {
  const XSprite* s = GetSprite(idx);
  return s ? s->origin : Vector2{};
}

void XTexture::Draw(Vector2 loc, int idx, Vector2 scale, float rotation, float r, float g, float b,
                    float a) const {
  const XSprite* s = GetSprite(idx);
  Texture2D* t = GetTexture();
  SpriteBatch* batch = SpriteTools::State().sprite;
  if (!s || !t || !batch) return;
  if (std::isnan(rotation)) rotation = 0;
  const Rectangle& src = s->srcRect;
  // The batch wants the pivot relative to the source rectangle: a cell at x 64 with its origin at
  // 80 passes 16.
  Vector2 origin(s->origin.X - static_cast<float>(src.X), s->origin.Y - static_cast<float>(src.Y));
  batch->Draw(t, loc, &src, Color(r, g, b, a), rotation, origin, scale, SpriteEffects_None, 0);
}

void XTexture::DrawFlipped(Vector2 loc, int idx, Vector2 scale, float rotation, float r, float g, float b,
                           float a) const {
  const XSprite* s = GetSprite(idx);
  Texture2D* t = GetTexture();
  SpriteBatch* batch = SpriteTools::State().sprite;
  if (!s || !t || !batch) return;
  const Rectangle& src = s->srcRect;

  // Skip cells that lie wholly off the screen: the extent is the origin's
  // larger distance to the rectangle's corners per axis, grown by the larger
  // scale and a margin for rotation.
  float maxScale = std::max(std::fabs(scale.X), std::fabs(scale.Y));
  float extX = std::max(std::fabs(s->origin.X - static_cast<float>(src.Left())),
                        std::fabs(static_cast<float>(src.Right()) - s->origin.X));
  float extY = std::max(std::fabs(s->origin.Y - static_cast<float>(src.Top())),
                        std::fabs(static_cast<float>(src.Bottom()) - s->origin.Y));
  // For a rectangle from x 100 to 140 with its origin at 110, the larger distance is 30; at scale
  // 2 that grows to 84.
  extX *= maxScale * 1.4f;
  extY *= maxScale * 1.4f;
  const Vector2& screen = ScrollManager::State().totalScreenSize;
  if (loc.X + extX < 0 || loc.Y + extY < 0 || loc.X - extX > screen.X || loc.Y - extY > screen.Y) return;

  if (std::isnan(rotation)) rotation = 0;
  // Mirrored about the origin: its x is measured from the rectangle's right.
  Vector2 origin(static_cast<float>(src.Width) - (s->origin.X - static_cast<float>(src.X)),
                 s->origin.Y - static_cast<float>(src.Y));
  // With the same rectangle the mirrored origin is 40 - 10 = 30.
  batch->Draw(t, loc, &src, Color(r, g, b, a), rotation, origin, scale, FlipHorizontally, 0);
}
