#pragma once
// Small drawing pieces the player HUD shares: atlas cells, particle
// sprites, logo cells and other sheets by name, plain screens, and text
// builders that are rebuilt only when their source text changes (the HUD
// allocates nothing in a steady frame). All draw into the begun batch;
// nothing is drawn without one or without the sheet.
#include <string>
#include <string_view>

#include "base/SpriteTools.h"
#include "hud/InterfaceRender.h"
#include "hud/PlayerDrawText.h"
#include "hud/Text.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/math/Color.h"
#include "platform/math/Rectangle.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace hudart {

// Cells of the interface atlas the HUD names.
constexpr Rectangle BUBBLE_CELL{0, 1024, 128, 128};
constexpr Rectangle TRIM_CELL = InterfaceRender::CORNER_CELL;
constexpr Rectangle GAUGE_CELL{128, 64, 32, 32};
constexpr Rectangle RING_CELL{768, 64, 128, 128};
constexpr Rectangle PLATE_CELL{640, 160, 128, 32};
constexpr Rectangle HALO_CELL{1024, 0, 320, 320};

inline SpriteBatch* Batch() {
  SpriteBatch* b = SpriteTools::State().sprite;
  return b && b->InBegin() ? b : nullptr;
}

// An atlas cell about `origin` (cell pixels).
inline void Atlas(const Rectangle& cell, Vector2 loc, Vector2 origin, Vector2 scale, float rotation, Color color,
                  SpriteEffects fx = SpriteEffects_None) {
  SpriteBatch* b = Batch();
  if (!b || !InterfaceRender::State().interfaceTex) return;
  b->Draw(InterfaceRender::State().interfaceTex, loc, &cell, color, rotation, origin, scale, fx, 0);
}
inline void AtlasCentred(const Rectangle& cell, Vector2 loc, float scale, float rotation, Color color) {
  Atlas(cell, loc, Vector2(cell.Width / 2.0f, cell.Height / 2.0f), Vector2(scale, scale), rotation, color);
}

// A flat rectangle of colour (screen pixels).
inline void Fill(float x, float y, float w, float h, Color color) {
  if (!(w > 0) || !(h > 0)) return;
  const Rectangle& white = InterfaceRender::WHITE_CELL;
  Atlas(white, Vector2(x, y), Vector2(), Vector2(w / white.Width, h / white.Height), 0, color);
}
inline void Screen(Color color) {
  Fill(0, 0, ScrollManager::State().screenSize.X, ScrollManager::State().screenSize.Y, color);
}

// A cell of a sheet of the sheet list by name (streamed in on first use).
inline XTexture* Sheet(std::string_view name) {
  const auto it = SheetIndex::State().textures.find(std::string(name));
  if (it == SheetIndex::State().textures.end()) return nullptr;
  const int idx = it->second;
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size()) ||
      !Textures::State().tex[static_cast<size_t>(idx)])
    return nullptr;
  XTexture* t = Textures::State().tex[static_cast<size_t>(idx)].get();
  return t->IsLoaded() ? t : nullptr;
}
inline void SheetCell(std::string_view sheet, int cell, Vector2 loc, Vector2 scale, float rotation, Color c) {
  if (!Batch()) return;
  if (XTexture* t = Sheet(sheet)) t->Draw(loc, cell, scale, rotation, c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f);
}
// The particle sheet's cell (the black cloud 0, sparkles 41..49 ...).
inline void Sprite(int cell, Vector2 loc, Vector2 scale, float rotation, Color c) {
  const int idx = ParticleManager::Content().spritesTexIdx;
  if (!Batch() || idx < 0 || idx >= static_cast<int>(Textures::State().tex.size()) ||
      !Textures::State().tex[static_cast<size_t>(idx)])
    return;
  Textures::State().tex[static_cast<size_t>(idx)]->Draw(loc, cell, scale, rotation, c.R / 255.0f, c.G / 255.0f,
                                                        c.B / 255.0f, c.A / 255.0f);
}
// The title logo's sheet, whose cells 10..18 the overlays share.
inline void Logo(int cell, Vector2 loc, float scale, float rotation, Color c) {
  SheetCell("logosegs", cell, loc, Vector2(scale, scale), rotation, c);
}

inline Color Grey(float v, float a) { return Color(v, v, v, a); }
inline Color White(float a) { return Color(1.0f, 1.0f, 1.0f, a); }
inline Color Black(float a) { return Color(0.0f, 0.0f, 0.0f, a); }

// Left and right swap in the mirrored HUD.
inline int FlipAlign(int align, bool flip) {
  if (!flip) return align;
  return align == Text::ALIGN_LEFT ? Text::ALIGN_RIGHT : align == Text::ALIGN_RIGHT ? Text::ALIGN_LEFT : align;
}
inline Vector2 Mirror(Vector2 v, bool flip) { return InterfaceRender::GetFlipAdjustedVec(v, flip); }

}  // namespace hudart
