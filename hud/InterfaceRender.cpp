/*
 * Draws the building blocks of the interface from shared texture atlases: icons, framed panels,
 * bars, items, arrows and the count picker's buttons. Init fills the texture pointers once; after
 * that, the cell functions turn an index into a source rectangle and the draw functions put it
 * into the sprite batch the caller has open, doing nothing without one. The status bars are the
 * exception to leaving that batch alone: they end it for an additive glow and hand back a new
 * alpha batch, so they must be called from an alpha batch. The flip helpers mirror positions
 * across the screen for a HUD on the right-hand side.
 */
#include "hud/InterfaceRender.h"

#include <algorithm>
#include <cmath>

#include "base/SpriteTools.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "hud/MouseMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/MathHelper.h"
#include "player/Player.h"
#include "player/PlayerInv.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

// Gives the batch only while it is begun; null tells the callers to draw nothing.
SpriteBatch* Batch() {
  SpriteBatch* b = SpriteTools::State().sprite;
  return b && b->InBegin() ? b : nullptr;
}

// Used as the draw origin in source pixels, so a location means the cell's middle and scaling and
// turning happen about it.
Vector2 CellCentre(const Rectangle& r) { return {r.Width / 2.0f, r.Height / 2.0f}; }

// Draws an atlas cell centred on `location`.
void DrawCentred(const Texture2D* tex, const Rectangle& cell, Vector2 location, Vector2 scale, float rotation,
                 Color color, SpriteEffects effects = SpriteEffects_None) {
  SpriteBatch* b = Batch();
  // A missing texture is skipped, so a piece asked for before Init has stored its atlas simply
  // does not appear.
  if (!b || !tex) return;
  b->Draw(tex, location, &cell, color, rotation, CellCentre(cell), scale, effects, 0);
}

// The particle sheet's cell, drawn about its own origin.
void DrawParticleCell(int cell, Vector2 location, Vector2 scale, Color color) {
  // The sheet is looked up by index in the shared texture list, so the index is checked against
  // both ends and the entry against null before use.
  const int idx = ParticleManager::Content().spritesTexIdx;
  if (!Batch() || idx < 0 || idx >= static_cast<int>(Textures::State().tex.size()) || !Textures::State().tex[idx])
    return;
  // This draw takes its colour as floats, so the byte channels are brought back to 0..1.
  Textures::State().tex[static_cast<size_t>(idx)]->Draw(location, cell, scale, 0, color.R / 255.0f, color.G / 255.0f,
                                                        color.B / 255.0f, color.A / 255.0f);
}

// NaN is caught first because std::clamp would hand it straight back.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void InterfaceRender::Init(ContentManager* content) {
  // Decoded side by side.
  const std::vector<Texture2D*> t = content->LoadTextures(
      {"gfx/interface", "gfx/items", "gfx/fasttravel", "gfx/xbox360gamepad", "gfx/ps4gamepad"});
  // The loader thread's part: the current one when the load began (tests
  // swap it only while no load runs).
  InterfaceRenderState& s = State();
  // The order here must match the order of the names in the list above.
  s.interfaceTex = t[0];
  s.itemsTex = t[1];
  s.fastTravelTex = t[2];
  s.controlsTex[0] = t[3];
  s.controlsTex[1] = t[4];
  // Stored last, with release order: a thread that reads the flag as true with an acquire load
  // also sees the texture pointers written before it.
  s.loaded.store(true, std::memory_order_release);
}

// --- cells ------------------------------------------------------------------

Rectangle InterfaceRender::GetIconRect(int icon) {
  if (icon < 0) icon = 0;
  // Thirteen 64 px icons to a row, starting at x = 192: icon 14 is the second of the second row,
  // at (256, 64).
  return {192 + (icon % 13) * 64, (icon / 13) * 64, 64, 64};
}

Rectangle InterfaceRender::GetCreedRect(int creed) {
  if (creed < 0) creed = 0;
  // One row with no wrap: creed 2 is at x = 1408.
  return {1280 + creed * 64, 0, 64, 64};
}

Rectangle InterfaceRender::GetStatusRect(int cell) {
  if (cell < 0) cell = 0;
  // Seven cells to a row from (960, 512): cell 9 is column 2 of row 1, at (1088, 576).
  return {960 + (cell % 7) * 64, 512 + (cell / 7) * 64, 64, 64};
}

Rectangle InterfaceRender::GetPanelBlock(int style) {
  // Style 4 has a block away from the others, so it is picked before the range check. The rest lie
  // 128 px apart down the left edge, and an unknown style falls back to 0.
  if (style == 4) return {0, 1536, 128, 128};
  if (style < 0 || style >= TOTAL_STYLES) style = 0;
  return {0, style * 128, 128, 128};
}

Rectangle InterfaceRender::GetItemRect(int image) {
  if (image < 0) image = 0;
  // Images come in pages of 512, sixteen to a row, and each page lies 2048 px to the right of the
  // last. Image 530 is number 18 of page 1: column 2, row 1, at (2304, 128).
  const int inPage = image % 512;
  return {(inPage % 16) * 128 + (image / 512) * 2048, (inPage / 16) * 128, 128, 128};
}

int InterfaceRender::GetMerchantImgIdx(int merchant) {
  static constexpr int kImg[8] = {213, 212, 215, 214, 433, 432, 434, 441};
  // Merchants count from 1, the table from 0; a number outside 1..8 gets 212, the same picture as
  // merchant 2.
  return merchant >= 1 && merchant <= 8 ? kImg[merchant - 1] : 212;
}

// --- icons ------------------------------------------------------------------

void InterfaceRender::DrawIcon(int icon, Vector2 location, float scale, float alpha) {
  DrawCentred(State().interfaceTex, GetIconRect(icon), location, Vector2(scale, scale), 0,
              Color(1.0f, 1.0f, 1.0f, alpha));
}

void InterfaceRender::DrawEquippedMark(int entry, Vector2 location, float scale, float alpha) {
  // A copy, since the shared cell must not move. An odd entry takes the neighbouring cell on the
  // right, an even one the cell itself.
  Rectangle cell = EQUIPPED_MARK_CELL;
  cell.X += (entry & 1) * cell.Width;
  DrawCentred(State().interfaceTex, cell, location, Vector2(scale, scale), 0, Color(1.0f, 1.0f, 1.0f, alpha));
}

void InterfaceRender::DrawFastTravelPicture(int idx, Vector2 location, float scale, float brightness, float alpha) {
  if (idx < 0) return;
  // Pictures sit five to a row in 192 x 128 slots. One pixel is left off each side so that a
  // scaled picture does not pick up its neighbour's edge. Picture 7 starts at (385, 129).
  const Rectangle cell((idx % 5) * 192 + 1, (idx / 5) * 128 + 1, 190, 126);
  DrawCentred(State().fastTravelTex, cell, location, Vector2(scale, scale), 0,
              Color(brightness, brightness, brightness, alpha));
}

void InterfaceRender::DrawCreed(int creed, Vector2 location, float scale, float alpha) {
  DrawCentred(State().interfaceTex, GetCreedRect(creed), location, Vector2(scale, scale), 0,
              Color(1.0f, 1.0f, 1.0f, alpha));
}

void InterfaceRender::DrawVeskIcon(Vector2 location, float size, float alpha) {
  DrawCentred(State().interfaceTex, VESK_CELL, location, Vector2(size, size), 0, Color(1.0f, 1.0f, 1.0f, alpha));
}

void InterfaceRender::DrawGoldIcon(Vector2 location, float size, float alpha) {
  DrawCentred(State().interfaceTex, GOLD_CELL, location, Vector2(size, size), 0, Color(1.0f, 1.0f, 1.0f, alpha));
}

// --- panels -----------------------------------------------------------------

void InterfaceRender::DrawRect(const Rectangle& rect, float alpha) { DrawRect(rect, alpha, 0, 1.0f); }

void InterfaceRender::DrawRect(const Rectangle& rect, float alpha, int style) { DrawRect(rect, alpha, style, 1.0f); }

void InterfaceRender::DrawRect(const Rectangle& rect, float alpha, int style, float brightness) {
  SpriteBatch* b = Batch();
  if (!b) return;
  // 16 x 0.4, truncated, and never more than the rectangle's own size; a
  // rectangle smaller than twice the inset keeps an empty middle.
  const int inset = std::min({6, rect.Width, rect.Height});
  // The frame is drawn around this inner rectangle and reaches 16 px out of it, so past an inset
  // of 6 a panel covers 10 px more than asked on each side. A 100 x 50 panel has an 88 x 38
  // inside.
  const Rectangle in(rect.X + inset, rect.Y + inset, std::max(0, rect.Width - 2 * inset),
                     std::max(0, rect.Height - 2 * inset));

  Texture2D* parch = LayerTintCatalog::State().parchmentTex;
  // The parchment goes down before the frame. Style 0 gets it darkened and 8 px beyond the inside,
  // so that it runs under the frame's edges.
  if (parch && style == 0) {
    const Rectangle dest(in.X - 8, in.Y - 8, in.Width + 16, in.Height + 16);
    // The source is cut to what the texture holds: up to that size the parchment is drawn one to
    // one, and a larger panel stretches it. The lower bound of 0 keeps a tiny texture from giving
    // a negative size.
    const Rectangle src(0, 0, std::max(0, std::min(dest.Width, parch->Width() - 16)),
                        std::max(0, std::min(dest.Height, parch->Height() - 16)));
    b->Draw(parch, dest, &src, Color(0.25f, 0.2f, 0.15f, alpha));
  } else if (parch && (style == 2 || style == 3)) {
    // Styles 2 and 3 show the parchment in its own colours and only inside the frame; other styles
    // have none.
    const Rectangle src(0, 0, std::min(in.Width, parch->Width()), std::min(in.Height, parch->Height()));
    b->Draw(parch, in, &src, Color(1.0f, 1.0f, 1.0f, alpha));
  }

  // Checked only here, so the parchment is drawn even without the interface atlas.
  Texture2D* const tex = State().interfaceTex;
  if (!tex) return;
  const Rectangle blk = GetPanelBlock(style);
  // Green and blue are held a little below red, which gives the frame a warm tint at any
  // brightness.
  const Color col(brightness, 0.9f * brightness, 0.8f * brightness, alpha);
  // Takes a part of the style's 128 px block, cut 32, 64, 32 both ways: corners keep their size,
  // edges stretch along one axis and the centre along both.
  auto cell = [&](int x, int y, int w, int h, const Rectangle& dest) {
    const Rectangle src(blk.X + x, blk.Y + y, w, h);
    b->Draw(tex, dest, &src, col);
  };
  // Corners (32 px cells drawn as 16 px squares outside the corners).
  cell(0, 0, 32, 32, Rectangle(in.X - 16, in.Y - 16, 16, 16));
  cell(96, 0, 32, 32, Rectangle(in.Right(), in.Y - 16, 16, 16));
  cell(0, 96, 32, 32, Rectangle(in.X - 16, in.Bottom(), 16, 16));
  cell(96, 96, 32, 32, Rectangle(in.Right(), in.Bottom(), 16, 16));
  // Edges, stretched along the sides.
  cell(32, 0, 64, 32, Rectangle(in.X, in.Y - 16, in.Width, 16));
  cell(32, 96, 64, 32, Rectangle(in.X, in.Bottom(), in.Width, 16));
  cell(0, 32, 32, 64, Rectangle(in.X - 16, in.Y, 16, in.Height));
  cell(96, 32, 32, 64, Rectangle(in.Right(), in.Y, 16, in.Height));
  // Centre.
  cell(32, 32, 64, 64, in);
}

// The float form keeps fractions of a pixel, so a panel that moves or grows does so smoothly.
// Unlike the integer form it draws no parchment and no warm tint.
void InterfaceRender::DrawRect(Vector2 location, Vector2 size, float alpha, int style) {
  SpriteBatch* b = Batch();
  Texture2D* const tex = State().interfaceTex;
  if (!b || !tex) return;
  constexpr float kInset = 6.4f;
  const Vector2 tl(location.X + kInset, location.Y + kInset);
  // A side shorter than twice the inset gives 0, so the corners meet and the stretched parts
  // vanish. A width of 100 leaves 87.2.
  const float w = std::max(0.0f, size.X - 2 * kInset), h = std::max(0.0f, size.Y - 2 * kInset);
  const Rectangle blk = GetPanelBlock(style);
  const Color col(1.0f, 1.0f, 1.0f, alpha);
  auto cell = [&](int x, int y, int cw, int ch, Vector2 at, Vector2 scale) {
    const Rectangle src(blk.X + x, blk.Y + y, cw, ch);
    b->Draw(tex, at, &src, col, 0, Vector2(), scale, SpriteEffects_None, 0);
  };
  const Vector2 half(0.5f, 0.5f);
  // The 64 px edge and centre cells at half scale cover w (or h) when
  // stretched by w / 32.
  cell(0, 0, 32, 32, Vector2(tl.X - 16, tl.Y - 16), half);
  cell(96, 0, 32, 32, Vector2(tl.X + w, tl.Y - 16), half);
  cell(0, 96, 32, 32, Vector2(tl.X - 16, tl.Y + h), half);
  cell(96, 96, 32, 32, Vector2(tl.X + w, tl.Y + h), half);
  // For w = 87.2 the scale is 1.3625, and 64 px times that is 87.2 again.
  cell(32, 0, 64, 32, Vector2(tl.X, tl.Y - 16), Vector2(0.5f * w / 32, 0.5f));
  cell(32, 96, 64, 32, Vector2(tl.X, tl.Y + h), Vector2(0.5f * w / 32, 0.5f));
  cell(0, 32, 32, 64, Vector2(tl.X - 16, tl.Y), Vector2(0.5f, 0.5f * h / 32));
  cell(96, 32, 32, 64, Vector2(tl.X + w, tl.Y), Vector2(0.5f, 0.5f * h / 32));
  cell(32, 32, 64, 64, tl, Vector2(0.5f * w / 32, 0.5f * h / 32));
}

// --- bars -------------------------------------------------------------------

void InterfaceRender::DrawBar(const Rectangle& rect, Color color) {
  SpriteBatch* b = Batch();
  Texture2D* const tex = State().interfaceTex;
  // Bars under 2 px wide are not drawn, so an empty value leaves no stray caps behind.
  if (!b || !tex || rect.Width < 2) return;
  // The bar reaches 2 px further left than asked.
  const int x = rect.X - 2, w = rect.Width + 2, h = rect.Height;
  b->Draw(tex, Rectangle(x, rect.Y, 4, h), &BAR_LEFT_CELL, color);
  // Bars narrower than the two caps keep an empty middle.
  b->Draw(tex, Rectangle(x + 4, rect.Y, std::max(0, w - 8), h), &BAR_MID_CELL, color);
  // The right end stays where it was asked for. A bar at 100, 50 px wide, has caps at 98 and 146
  // and a middle of 44 px between them, and ends at 150.
  b->Draw(tex, Rectangle(x + w - 4, rect.Y, 4, h), &BAR_RIGHT_CELL, color);
}

void InterfaceRender::DrawBar(Vector2 location, Vector2 size, Color color) {
  SpriteBatch* b = Batch();
  Texture2D* const tex = State().interfaceTex;
  // Written as a negation so that a NaN width is refused too.
  if (!b || !tex || !(size.X >= 2)) return;
  // The left end moves out by 2 px as in the integer form. The height becomes a scale over 32, so
  // a 16 px bar draws its cells at half height.
  const float x = location.X - 2, w = size.X + 2, sy = size.Y / 32.0f;
  b->Draw(tex, Vector2(x, location.Y), &BAR_LEFT_CELL, color, 0, Vector2(), Vector2(1, sy), SpriteEffects_None, 0);
  // Only the middle is stretched sideways, by its wanted width over the cell's own; the caps keep
  // a horizontal scale of 1.
  b->Draw(tex, Vector2(x + 4, location.Y), &BAR_MID_CELL, color, 0, Vector2(),
          Vector2(std::max(0.0f, w - 8) / static_cast<float>(BAR_MID_CELL.Width), sy), SpriteEffects_None, 0);
  b->Draw(tex, Vector2(x + w - 4, location.Y), &BAR_RIGHT_CELL, color, 0, Vector2(), Vector2(1, sy), SpriteEffects_None,
          0);
}

// Steps 2 to 4 of a status bar: the pending loss, the value and the recent
// gain, each mirrored when flip is set.
void InterfaceRender::DrawBarSegments(float x, float y, float height, float point, float goalPoint, float r, float g,
                                      float b, float a, float alpha, bool showIncreasing, bool flip) {
  auto bar = [&](float from, float to, Color c) {
    Vector2 at(from, y);
    // Mirrors the whole span: its right end becomes the left one. On a 1280 px screen a bar from
    // 100 to 180 is drawn from 1100 to 1180.
    if (flip) at.X = ScrollManager::State().screenSize.X - to;
    DrawBar(at, Vector2(to - from, height), c);
  };
  const Color gold(0.8f, 0.8f, 0.3f, alpha);
  // Drawn first and begun 4 px inside the value, so that the value bar covers the join. With x =
  // 0, a value of 100 and a goal of 150, gold runs from 96 to 146. The max keeps a value under 4
  // px from starting it left of the bar.
  if (goalPoint > point) bar(std::max(x, x + point - 4), x + goalPoint - 4, gold);
  bar(x, x + point, Color(r, g, b, a * alpha));
  // A goal below the value marks a gain: the stretch from goal to value is painted gold over the
  // value bar, so this has to come last.
  if (showIncreasing && goalPoint < point) bar(x + goalPoint, x + point, gold);
}

// The origin of each piece is its outer corner, so at any scale the pieces stay pinned to the
// rectangle's corners and grow inwards.
void InterfaceRender::DrawCornerPieces(const Rectangle& rect, float scale, float alpha) {
  SpriteBatch* b = Batch();
  if (!b || !State().interfaceTex) return;
  const float l = static_cast<float>(rect.X), t = static_cast<float>(rect.Y);
  const float r = static_cast<float>(rect.Right()), btm = static_cast<float>(rect.Bottom());
  const float w = static_cast<float>(CORNER_CELL.Width), h = static_cast<float>(CORNER_CELL.Height);
  // With a flip the cell's corner is at its far edge.
  const struct {
    Vector2 at, origin;
    int fx;
  } corners[4] = {{{l, t}, {0, 0}, SpriteEffects_None},
                  {{r, t}, {w, 0}, FlipHorizontally},
                  {{l, btm}, {0, h}, FlipVertically},
                  {{r, btm}, {w, h}, FlipHorizontally | FlipVertically}};
  for (const auto& c : corners)
    b->Draw(State().interfaceTex, c.at, &CORNER_CELL, Color(1.0f, 1.0f, 1.0f, alpha), 0, c.origin, scale,
            static_cast<SpriteEffects>(c.fx), 0);
}

void InterfaceRender::DrawGlow(Vector2 centre, Vector2 scale, float r, float g, float b, float a) {
  DrawParticleCell(0, centre, scale, Color(r, g, b, a));
}

void InterfaceRender::DrawStatusBar(float x, float y, float width, float height, float point, float goalPoint,
                                    float r, float g, float b, float a, float alpha, bool showIncreasing,
                                    float reduct, bool flip) {
  if (!Batch()) return;
  auto rect = [&](float w) {
    // Cut to whole pixels before mirroring, so both sides of the screen get a panel of the same
    // width.
    return GetFlipAdjustedRect(Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                                         static_cast<int>(height)),
                               flip);
  };
  // A reduct of -1 or less means no reduction. Otherwise the full width is shown faintly and the
  // part that is left, width - reduct, gets a solid panel on top.
  if (reduct > -1) {
    DrawRect(rect(width), 0.5f * alpha, 0);
    DrawRect(rect(width - reduct), 1.0f, 0);
  } else {
    DrawRect(rect(width), 0.9f * alpha, 0);
  }
  DrawBarSegments(x, y, height, point, goalPoint, r, g, b, a, alpha, showIncreasing, flip);

  // The glow and arrows add light, which needs a batch of another blend mode. The segments above
  // must be in before this, or the glow would end up under them.
  SpriteTools::End();
  SpriteTools::BeginAdditive();
  // The glow sits at the middle of the filled part and widens with it: a value of 140 gives a
  // horizontal scale of 2, and an empty bar has no glow.
  DrawGlow(GetFlipAdjustedVec(Vector2(x + point / 2, y + height / 2), flip), Vector2(point / 70, 0.3f), r, g, b,
           0.25f * a * alpha);
  DrawArrow(GetFlipAdjustedVec(Vector2(x, y + height / 2), flip), ARROW_LEFT, 0.5f * alpha, height / 16);
  DrawArrow(GetFlipAdjustedVec(Vector2(x + width, y + height / 2 - 1), flip), ARROW_RIGHT, 0.5f * alpha,
            height / 16);
  SpriteTools::End();
  // The caller's batch was ended above, so an alpha one is begun for what it draws next.
  SpriteTools::BeginAlpha();
}

void InterfaceRender::DrawLightBar(Vector2 location, Vector2 size, float point, float goalPoint, float r, float g,
                                   float b, float a, float alpha, bool showIncreasing, float frameOut,
                                   float frameAlpha) {
  if (!Batch()) return;
  // The frame is laid frameOut px outside the bar on every side, so the bar itself keeps the asked
  // place and size.
  DrawRect(location - Vector2(frameOut, frameOut), size + Vector2(2 * frameOut, 2 * frameOut), frameAlpha, 1);
  // These bars are not mirrored; a caller that wants one on the other side gives its real
  // position.
  DrawBarSegments(location.X, location.Y, size.Y, point, goalPoint, r, g, b, a, alpha, showIncreasing, false);
  SpriteTools::End();
  SpriteTools::BeginAdditive();
  DrawGlow(Vector2(location.X + point / 2, location.Y + size.Y / 2), Vector2(point / 70, 0.3f), r, g, b,
           0.25f * a * alpha);
  SpriteTools::End();
  SpriteTools::BeginAlpha();
}

void InterfaceRender::DrawStatusBar(Vector2 location, Vector2 size, float point, float goalPoint, float r, float g,
                                    float b, float a, float alpha, bool showIncreasing) {
  // The regular look: a frame 4 px out and almost solid.
  DrawLightBar(location, size, point, goalPoint, r, g, b, a, alpha, showIncreasing, 4, 0.9f * alpha);
}

void InterfaceRender::DrawTinyBar(Vector2 location, Vector2 size, float point, float goalPoint, float r, float g,
                                  float b, float a, float alpha, bool showIncreasing) {
  // The faint look: the frame stands 5 px out at a quarter of the alpha.
  DrawLightBar(location, size, point, goalPoint, r, g, b, a, alpha, showIncreasing, 5, 0.25f * alpha);
}

// --- items ------------------------------------------------------------------

void InterfaceRender::DrawItem(Vector2 location, int image, float brightness, float alpha, float scale) {
  DrawCentred(State().itemsTex, GetItemRect(image), location, Vector2(scale, scale), 0,
              Color(brightness, brightness, brightness, alpha));
}

void InterfaceRender::DrawItem(Vector2 location, const InvLoot* item, float alpha, float scale, const Player* player,
                               const Character* character, bool drawX, int count) {
  // An empty slot, or an item whose definition is not found, draws nothing, its count included.
  if (!item || item->Empty()) return;
  const LootDef* def = item->GetDef();
  if (!def) return;
  float brightness = 1;
  // Without a player nothing is known about use, so the item counts as equippable: no dimming and
  // no cross.
  int equippable = PlayerStats::EQUIPPABLE_TRUE;
  if (player) {
    equippable = player->stats.Equippable(def);
    if (equippable == PlayerStats::EQUIPPABLE_FALSE) brightness = 0.25f;
  }
  // Sets the brightness rather than multiplying it, so an item that fails both tests is no darker
  // than one that fails either. This one adds no cross.
  if (item->category == LootCatalog::CATEGORY_MAGIC && character && !character->stats.GetCanCast()) brightness = 0.25f;
  // A scale of -1 is a signal, not a size: it means 0.45 and undoes the dimming above. It must be
  // replaced before the draws below use it.
  if (scale == -1) {
    brightness = 1;
    scale = 0.45f;
  }
  const int creed = item->ivrenholdConsumableCreed;
  // Comes after the reset, so a creed consumable that has run out is dimmed even then. On an item
  // already at 0.25 it leaves 0.0625.
  if (creed > 0 && count <= 0) brightness *= 0.25f;

  DrawItem(location, def->img, brightness, alpha, scale);
  if (drawX) {
    // A two-handed result is crossed with one stroke, an item that cannot be equipped with both.
    if (equippable == PlayerStats::EQUIPPABLE_TWO_HANDED) DrawX(location, alpha, HALF_X, scale);
    if (equippable == PlayerStats::EQUIPPABLE_FALSE) DrawX(location, alpha, FULL_X, scale);
  }
  // Single items show no number, but a creed consumable shows its count even at 1 or 0. The dark
  // spot goes down first so that the number reads on a bright picture.
  if (count > 1 || creed > 0) {
    DrawParticleCell(0, location + Vector2(34, 22) * scale, Vector2(1.2f, 0.8f) * scale,
                     Color(0.0f, 0.0f, 0.0f, 0.65f * alpha));
    Text::DrawScore(count, location + Vector2(38, 22) * scale, Color(1.0f, 1.0f, 1.0f, alpha), scale,
                    Text::ALIGN_RIGHT);
    if (creed > 0) DrawCreed(creed, location + Vector2(-34, 22) * scale, 0.75f * scale, alpha);
  }
}

// --- arrows and crosses -----------------------------------------------------

void InterfaceRender::DrawArrow(Vector2 location, int kind, float alpha) { DrawArrow(location, kind, alpha, 1.0f); }

void InterfaceRender::DrawArrow(Vector2 location, int kind, float alpha, float scale) {
  // One cell serves all four directions. Unflipped it points right, and a quarter turn makes that
  // down; flipped it points left, and the same turn makes that up.
  const float rotation = kind == ARROW_UP || kind == ARROW_DOWN ? MathHelper::PiOver2 : 0.0f;
  const SpriteEffects fx = kind == ARROW_LEFT || kind == ARROW_UP ? FlipHorizontally : SpriteEffects_None;
  DrawCentred(State().interfaceTex, ARROW_CELL, location, Vector2(0.7f * scale, 0.7f * scale), rotation,
              Color(1.0f, 1.0f, 1.0f, alpha), fx);
}

void InterfaceRender::DrawX(Vector2 location, float alpha, int kind, float scale) {
  SpriteBatch* b = Batch();
  if (!b || !State().interfaceTex) return;
  const Color red(1.0f, 0.0f, 0.0f, 0.5f * alpha);
  // A 160 x scale by 3 px line from the white patch, centred.
  const Vector2 lineScale(160 * scale / WHITE_CELL.Width, 3.0f / WHITE_CELL.Height);
  // The falling stroke is drawn for either kind; FULL_X adds the rising one. At scale 0.5 a stroke
  // is 80 px long and still 3 px thick.
  b->Draw(State().interfaceTex, location, &WHITE_CELL, red, MathHelper::PiOver4, CellCentre(WHITE_CELL), lineScale,
          SpriteEffects_None, 0);
  if (kind == FULL_X)
    b->Draw(State().interfaceTex, location, &WHITE_CELL, red, -MathHelper::PiOver4, CellCentre(WHITE_CELL), lineScale,
            SpriteEffects_None, 0);
}

// --- status icons -----------------------------------------------------------

int InterfaceRender::DrawStatusIcon(Vector2 location, int slot, int cell, float r, float g, float b, float scale,
                                    bool flip) {
  // Sprite -1 means no particle picture, so the values after it go unused.
  return DrawStatusIcon(location, slot, cell, r, g, b, scale, -1, 1, 1, 1, 1, flip);
}

int InterfaceRender::DrawStatusIcon(Vector2 location, int slot, int cell, float scale, int sprite, float sr,
                                    float sg, float sb, float spriteScale, bool flip) {
  return DrawStatusIcon(location, slot, cell, 1, 1, 1, scale, sprite, sr, sg, sb, spriteScale, flip);
}

int InterfaceRender::DrawStatusIcon(Vector2 location, int slot, int cell, float r, float g, float b, float scale,
                                    int sprite, float sr, float sg, float sb, float spriteScale, bool flip) {
  // The slot offset is added before mirroring, so a flipped row runs leftwards from the right
  // edge. On a 1280 px screen, location 40 with slot 2 at scale 1 is 100, or 1180 when flipped.
  const Vector2 at = GetFlipAdjustedVec(location + Vector2(30.0f * slot * scale, 0), flip);
  // Drawn before the status cell, so it lies underneath it.
  if (sprite >= 0)
    DrawParticleCell(sprite, at + Vector2((flip ? -12.0f : 12.0f) * scale, 24 * scale),
                     Vector2(0.25f * spriteScale, 0.25f * spriteScale), Color(sr, sg, sb, 1.0f));
  SpriteBatch* bt = Batch();
  if (bt && State().interfaceTex) {
    const Rectangle src = GetStatusRect(cell);
    // The origin is the middle of the cell's top edge, which gives the same placing on both sides.
    // At half scale the icon is 32 px wide in steps of 30, so neighbours overlap slightly.
    bt->Draw(State().interfaceTex, at, &src, Color(r, g, b, 0.75f), 0, Vector2(32, 0),
             Vector2(0.5f * scale, 0.5f * scale), SpriteEffects_None, 0);
  }
  // The next free slot, to be passed to the next icon's call; it moves on even when nothing could
  // be drawn.
  return slot + 1;
}

int InterfaceRender::DrawStatueIcon(Vector2 location, int slot, int image, float scale, bool flip) {
  const Vector2 at = GetFlipAdjustedVec(location + Vector2(30.0f * slot * scale, 0), flip);
  // Items are drawn about their centre, so this one is moved 24 px in and down, and inwards is to
  // the left when flipped. A 128 px picture comes out about 42 px wide at scale 1.
  DrawItem(at + Vector2((flip ? -24.0f : 24.0f) * scale, 24 * scale), image, 1, 1, 0.325f * scale);
  return slot + 1;
}

int InterfaceRender::DrawStatueStatusIcon(Vector2 location, int slot, int cell, float r, float g, float b,
                                          float scale, bool flip) {
  const Vector2 at = GetFlipAdjustedVec(location + Vector2(30.0f * slot * scale, 0), flip);
  SpriteBatch* bt = Batch();
  if (bt && State().interfaceTex) {
    const Rectangle src = GetStatusRect(cell);
    const Vector2 pos = at - Vector2((flip ? 10.0f : 4.0f) * scale, 4 * scale);
    // This cell is drawn from its top-left corner, about 22 px wide at scale 1, so the offset
    // above differs between the two sides.
    bt->Draw(State().interfaceTex, pos, &src, Color(r, g, b, 1.0f), 0, Vector2(), Vector2(0.35f * scale, 0.35f * scale),
             SpriteEffects_None, 0);
  }
  return slot + 1;
}

// --- count picker arrows ----------------------------------------------------

void InterfaceRender::DrawQuantityBox(Player* player, bool up, Vector2 location, float scale, float alpha) {
  if (!player) return;
  // A reference into the player's own state, one clock for each button, so the hover below
  // outlasts this call.
  float& flash = player->draw.quantityArrowFrame[up ? 1 : 0];
  const bool mouseKeys = InputMgr::IsMouseKeyboardActive(player->ID);
  if (mouseKeys) {
    const float half = 16 * scale;
    const Rectangle button(static_cast<int>(location.X - half), static_cast<int>(location.Y - half),
                           static_cast<int>(2 * half), static_cast<int>(2 * half));
    if (MouseMgr::IsMouseInRect(player->ID, button)) {
      // Resting the mouse on the button holds the flash at 0.05 or more; the max keeps a stronger
      // one from being cut short.
      flash = std::max(flash, 0.05f);
      // A click only queues the key the count picker reads, so mouse and pad go through the same
      // path.
      if (MouseMgr::IsClick(player->ID)) {
        // The count picker's own buttons: Y lowers, X raises.
        if (up)
          player->keyQueueXOption = true;
        else
          player->keyQueueYOption = true;
      }
    }
  }
  const float f = Clamp01(flash);
  // The two angles are half a turn apart, so one arrow cell points opposite ways.
  const float rotation = up ? -0.75f * MathHelper::Pi : MathHelper::PiOver4;
  const Color white(1.0f, 1.0f, 1.0f, 0.7f * alpha);
  // The flash shrinks the arrow: 0.05 draws it at 0.8 of its size, and at 0.25 it is down to
  // nothing.
  const float s = 0.38f * scale * (1 - 4 * f);
  DrawCentred(Text::State().texture, CONFIRM_ARROW_CELL, location, Vector2(s, s), rotation, white);
  if (f > 0) {
    // A second arrow spreads and fades as the flash runs down from 0.25. At 0.25 it has the normal
    // size and full strength; at 0.05, d is 0.2, so it is 1.3 times as large with a fifth of the
    // alpha.
    const float d = 0.25f - f;
    const float gs = 0.38f * scale * (1 + 1.5f * d);
    DrawCentred(Text::State().texture, CONFIRM_ARROW_CELL, location, Vector2(gs, gs), rotation,
                Color(1.0f, 1.0f, 1.0f, 0.7f * alpha * (0.25f - d) / 0.25f));
  }
  if (!mouseKeys) {
    // A copy, because drawing replaces the token in the text with the player's button glyph. With
    // mouse and keyboard the arrows are clicked, so no glyph is shown.
    TextBuilder glyph = up ? CHAR_X : CHAR_Y;
    const float dx = (up ? -3.0f : -2.0f) * scale * (1 - f);
    Text::DrawText(glyph, location + Vector2(dx, 0), Color(1.0f, 1.0f, 1.0f, alpha), 0.4f * scale, Text::ALIGN_CENTER,
                   player, Text::REPLACE_ICONS_MENU);
  }
}

// --- flipping ---------------------------------------------------------------

Rectangle InterfaceRender::GetFlipAdjustedRect(const Rectangle& rect, bool flip) {
  if (!flip) return rect;
  const int w = static_cast<int>(ScrollManager::State().screenSize.X);
  // The old right edge becomes the new left one and the width stays positive: on a 1280 px screen
  // a rectangle from 100 to 150 moves to 1130 to 1180.
  return {w - rect.Right(), rect.Y, rect.Width, rect.Height};
}

Vector2 InterfaceRender::GetFlipAdjustedVec(Vector2 point, bool flip) {
  if (!flip) return point;
  // Mirrors a bare point; anything with a width has to be drawn centred on it or be shifted by the
  // caller, as the status icons do.
  return {ScrollManager::State().screenSize.X - point.X, point.Y};
}
