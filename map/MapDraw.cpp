// Drawing the map's layers: the 3 x 3 chunks around the camera, the
// visibility cache, the flag table, the additive and no-parchment queues,
// tubes, vessels, boss candles and the lights each segment adds.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "map/BlinkPlatMgr.h"
#include "map/BloodGrid.h"
#include "map/GlowMgr.h"
#include "map/Map.h"
#include "map/MapDraw.h"
#include "map/MapFlagTable.h"
#include "map/MapMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "online/Stats.h"
#include "online/WorldEventsMgr.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace {

using F = XSpriteFlags;
constexpr float PI = 3.14159265358979f;
constexpr float TWO_PI = 6.28318530717958f;

// ---------------------------------------------------------------- flag table

constexpr std::array<MapFlagDraw, 94> MakeFlagTable() {
  // Evaluated at compile time, so a flag outside the 94 entries stops the build instead of writing
  // past the table. Flags not named below keep the default entry and are drawn as plain sprites.
  std::array<MapFlagDraw, 94> t{};
  auto set = [&t](int f, MapFlagDraw::Kind k) { t[static_cast<size_t>(f)].kind = k; };
  auto sway = [&t](int f, float speed, float amp) {
    t[static_cast<size_t>(f)].swaySpeed = speed;
    t[static_cast<size_t>(f)].swayAmp = amp;
  };
  // Draw leaves these segments before its light step, so a hidden segment adds no light either.
  for (int f : {F::MAP_FLAGS_LAYERBUMP, F::MAP_FLAGS_4XLAYERBUMP, F::MAP_FLAGS_8XLAYERBUMP,
                F::MAP_FLAGS_V_ELEVATOR_X3, F::MAP_FLAGS_H_ELEVATOR_X3, F::MAP_FLAGS_IVRENHOLD, F::MAP_FLAGS_WATER,
                F::MAP_FLAGS_TRIGGER, F::MAP_FLAGS_DOOR, F::MAP_FLAGS_LADDER_KICK, F::MAP_FLAGS_BOSS_ARENA,
                F::MAP_FLAGS_SWAMP_WATER, F::MAP_FLAGS_ROT_WOOD, F::MAP_FLAGS_SECRET_DOOR, F::MAP_FLAGS_SECRET_SLASH,
                F::MAP_FLAGS_WATERWHEEL_PLAT, F::MAP_FLAGS_TRICKLE, F::MAP_FLAGS_WOOSH, F::MAP_FLAGS_WOOSH_CW,
                F::MAP_FLAGS_WOOSH_CCW, F::MAP_FLAGS_AREA_LAB, F::MAP_FLAGS_AREA_TOMB, F::MAP_FLAGS_AREA_OLD_PALACE,
                F::MAP_FLAGS_RIGHT_SKIFF, F::MAP_FLAGS_LEFT_SKIFF, F::MAP_FLAGS_AREA_DUNGEON_CAVE,
                F::MAP_FLAGS_CANDLE_TREE, F::MAP_FLAGS_V_TRICKLE, F::MAP_FLAGS_AREA_DARK_CREED,
                F::MAP_FLAGS_AREA_FLOATING_CASTLE})
    set(f, MapFlagDraw::HIDDEN);
  // Relies on the area flags being consecutive numbers; a flag inserted between the two ends
  // becomes hidden as well.
  for (int f = F::MAP_FLAGS_AREA_BEACH; f <= F::MAP_FLAGS_AREA_COASTAL_FORT; ++f) set(f, MapFlagDraw::HIDDEN);
  for (int f : {F::MAP_FLAGS_FOG, F::MAP_FLAGS_RAIN, F::MAP_FLAGS_GLOW_MUSHROOM_BIG, F::MAP_FLAGS_GLOW_MUSHROOM_SMALL,
                F::MAP_FLAGS_CANDLE_ROW, F::MAP_FLAGS_RED_BLOCKER, F::MAP_FLAGS_BLUE_ETHEREAL,
                F::MAP_FLAGS_TREE_CANDLE, F::MAP_FLAGS_FLICKER_CANDLE})
    set(f, MapFlagDraw::ADDITIVE);
  for (int f = F::MAP_FLAGS_BLINK_MAIN_1; f <= F::MAP_FLAGS_BLINK_QUICK_6; ++f) set(f, MapFlagDraw::ADDITIVE);
  set(F::MAP_FLAGS_WAVE, MapFlagDraw::NO_PARCHMENT);
  set(F::MAP_FLAGS_WATERWHEEL_BASE, MapFlagDraw::NO_PARCHMENT);
  set(F::MAP_FLAGS_BLUE_WAVES, MapFlagDraw::BOTH);
  // Speed is in radians per second of the map clock, amplitude in radians: 0.1 swings the sprite
  // about 6 degrees to each side.
  sway(F::MAP_FLAGS_SWAY, 2.0f, 0.1f);
  sway(F::MAP_FLAGS_LANTERN, 2.5f, 0.1f);
  sway(F::MAP_FLAGS_GRASS, 2.0f, 0.1f);
  sway(F::MAP_FLAGS_SLOW_SWAY, 0.5f, 0.05f);
  sway(F::MAP_FLAGS_LEAF_SWAY, 1.0f, 0.015f);
  sway(F::MAP_FLAGS_BRANCH_SWAY, 1.0f, 0.015f);
  return t;
}
constexpr std::array<MapFlagDraw, 94> FLAG_TABLE = MakeFlagTable();
// Handed out by reference for flags outside the table, so it has to outlive the call.
constexpr MapFlagDraw PLAIN{};

// ---------------------------------------------------------------- helpers

float Frac(float v) { return v - std::floor(v); }

// x mod m for any x, in 0..m-1 (0 for a NaN or a huge x).
int PosMod(float x, int m) {
  const float f = std::floor(x);
  if (!(f > -1.0e9f && f < 1.0e9f)) return 0;
  const int i = static_cast<int>(f) % m;
  // The remainder takes the sign of the left side in C++: -3 % 20 is -3, which becomes 17.
  return i < 0 ? i + m : i;
}

Vector2 Angle(float a) { return {std::cos(a), std::sin(a)}; }

using Sheets = decltype(TexturesState::tex);

XTexture* SheetAt(const Sheets& sheets, int i) {
  if (i < 0 || i >= static_cast<int>(sheets.size())) return nullptr;
  return sheets[static_cast<size_t>(i)].get();
}

XTexture* SheetAt(int i) { return SheetAt(Textures::State().tex, i); }

// The segment's sheet in `sheets` (the loaded sheets, read once a pass), or
// null; `flag` is the map flag of its cell (0 for sheets that are not map
// sheets and for missing cells).
XTexture* SegSheet(const Sheets& sheets, const Seg& s, int& flag, const XSprite*& cell) {
  // Both outputs are set before the first return, because callers pass uninitialised variables. A
  // sheet can come back with a null cell, so callers test both.
  flag = 0;
  cell = nullptr;
  XTexture* sheet = SheetAt(sheets, s.textureIdx);
  if (!sheet) return nullptr;
  cell = sheet->GetSprite(s.idx);
  // Flags of other sheet types are left out, so they are not mistaken for map flags.
  if (cell && sheet->type == XTexture::TYPE_MAP) flag = cell->flags;
  return sheet;
}

// Lets a batch be opened without knowing whether one is still open.
void EndIfOpen() {
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
}

// Builds the segment's visible box: the four corners of its cell, scaled
// and rotated about the origin, relative to loc, before the depth scale.
void BuildVisRect(Seg& s, const XSprite& cell) {
  const Rectangle& src = cell.srcRect;
  // The origin is stored in sheet coordinates and is made relative to the cell. A 64 px wide cell
  // at X = 128 with origin 160 gives 32, so its edges lie at -32 and 32.
  const Vector2 o(cell.origin.X - static_cast<float>(src.X), cell.origin.Y - static_cast<float>(src.Y));
  const Vector2 ax = Angle(s.rotation), ay = Angle(s.rotation + 1.57f);
  // A negative scale swaps the two edges, which does no harm because the box takes the minimum and
  // maximum of the corners.
  const float xs[2] = {-o.X * s.scaling.X, (static_cast<float>(src.Width) - o.X) * s.scaling.X};
  const float ys[2] = {-o.Y * s.scaling.Y, (static_cast<float>(src.Height) - o.Y) * s.scaling.Y};
  // Starts inside out, so the first corner sets both ends.
  Vector2 tl(1e30f, 1e30f), br(-1e30f, -1e30f);
  for (float x : xs)
    for (float y : ys) {
      const Vector2 p = ax * x + ay * y;
      tl.X = std::min(tl.X, p.X);
      tl.Y = std::min(tl.Y, p.Y);
      br.X = std::max(br.X, p.X);
      br.Y = std::max(br.Y, p.Y);
    }
  s.visTL = tl;
  s.visBR = br;
  // Draw does not build the box again while this is set. Code that changes a segment's cell,
  // rotation or scale must clear it; moving loc needs no rebuild, since the box is relative to it.
  s.hasVisRect = true;
}

// One Map::Draw call's batch state.
struct Pass {
  Map& map;
  GlowMgr* glowMgr;
  Effect* effect;
  float alpha;
  Player* p;
  // The layer whose graded batch is open, -1 none.
  int openLayer = -1;
  bool additiveOpen = false;
  // Tells Draw at the end whether the caller's batch was replaced and one has to be opened again.
  bool anyOpened = false;
  XTexture* sprites = nullptr;

  // Sets the effect's values before the batch that uses it begins. It does not touch openLayer:
  // Draw sets that, because the no-parchment step opens a graded batch too.
  void OpenGraded(int l, float detailFac) {
    EndIfOpen();
    if (effect) {
      Map::SetBloomTint(effect, p, l, detailFac);
      MapDraw::Content().alpha(*effect).SetValue(alpha);
    }
    SpriteTools::BeginPMAlpha(effect);
    additiveOpen = false;
    anyOpened = true;
  }
  void OpenAdditive() {
    EndIfOpen();
    SpriteTools::BeginAdditive();
    additiveOpen = true;
    anyOpened = true;
  }
};

// ---------------------------------------------------------------- pieces

void DrawTubeBubbles(const Map& map, const Seg& s, int flag, float rot, float layerScale, XTexture* sprites) {
  if (!sprites) return;
  static constexpr Vector2 TUBE[3] = {{34, 472}, {58, 379}, {112, 218}};
  // Sprite size of an unscaled tube, picked by the flag's distance from TUBE_1, so the three flags
  // must be consecutive.
  const Vector2 size = TUBE[flag - F::MAP_FLAGS_TUBE_1] * s.scaling;
  const float b = map.brite;
  for (int i = 0; i < 4; ++i) {
    // Place of this bubble along the tube, from 0 to 1. One trip takes pi seconds, the four
    // bubbles are a quarter trip apart, and loc.X shifts neighbouring tubes against each other.
    const float q = Frac(map.delta / TWO_PI * 2 + s.loc.X + static_cast<float>(i) / 4);
    float f = 1;
    // f stretches the bubble's height, not its colour: it grows up to q = 0.4, holds, and shrinks
    // again from 0.6. At q = 0.2 it is 0.5, then 0.75 after the factor below. It reaches 0 at both
    // ends, which hides the jump back to the start.
    if (q < 0.4f) f *= q / 0.4f;
    if (q > 0.6f) f *= (1 - q) / 0.4f;
    f *= 1.5f;
    // Moves along the tube's own long axis, so a tilted tube keeps its bubbles inside: for a
    // height of 472 from -236 to 236 around loc.
    const Vector2 at = s.loc + Angle(rot + PI / 2) * ((q - 0.5f) * size.Y);
    sprites->Draw(ScrollManager::GetScreenLoc(at, s.depth), 138 + i,
                  Vector2(size.X, f * size.Y) * (layerScale * 0.0065f), rot, b, b, b, 1);
  }
}

void DrawVesselBubbles(const Map& map, const Seg& s, int flag, Vector2 pos, float layerScale, XTexture* sprites) {
  if (!sprites) return;
  static constexpr float FACTOR[3] = {430, 256, 180};
  // The same idea as for tubes, with one factor for both axes. The four sprites stay at pos and
  // turn at -0.6, -0.2, 0.2 and 0.6 radians per second.
  const Vector2 size = s.scaling * (layerScale * FACTOR[flag - F::MAP_FLAGS_VESSEL_1] * 0.0065f);
  const float b = map.brite;
  for (int i = 0; i < 4; ++i)
    sprites->Draw(pos, 138 + i, size, 2 * map.delta * (static_cast<float>(i) - 1.5f) * 0.2f + s.loc.X, b, b, b, 1);
}

void AddBossCandles(const Seg& s, GlowMgr* glowMgr) {
  if (!glowMgr) return;
  const float v = Stats::GetBossProg(s.strFlag ? std::string_view(*s.strFlag) : std::string_view());
  const float plane = ScrollManager::State().cannedDepth[0];
  // Nine candles light up from left to right, each for a ninth of the progress. At v = 0.5 the
  // first four burn fully, since 4/9 is about 0.44, the fifth has (0.5 - 0.44) * 9 = 0.5, and the
  // others add nothing.
  for (int i = 0; i < 9; ++i) {
    float b;
    if (v > static_cast<float>(i + 1) / 9)
      b = 1;
    else if (v > static_cast<float>(i) / 9)
      b = (v - static_cast<float>(i) / 9) * 9;
    else
      continue;
    // Candles stand 10.2 px apart from -40 to about +42, and those with an odd index are 10 px
    // higher.
    const Vector2 at(s.loc.X - 40 + 10.2f * static_cast<float>(i), s.loc.Y - 150 - (i % 2 == 1 ? 10.0f : 0.0f));
    const Vector2 pos = ScrollManager::GetScreenLoc(at, s.depth);
    // The sizes are drawn at random again on each call, which makes the flames flicker.
    glowMgr->Add(GlowMgr::GLOW_NORMAL, pos, b, b, b, Rand::GetRandomFloat(0.1f, 0.15f) * plane);
    glowMgr->Add(GlowMgr::GLOW_NORMAL, pos, b, 0, 0, Rand::GetRandomFloat(0.2f, 0.25f) * plane);
    glowMgr->Add(GlowMgr::GLOW_NORMAL, pos, 0.1f * b, 0, 0, Rand::GetRandomFloat(1.0f, 1.05f) * plane);
    // Candles 0, 3 and 6 alone also light the scene; the others add just their glow.
    if (i % 3 == 0) glowMgr->Add(GlowMgr::GLOW_LIGHTMAP, pos, 0.5f * b, 0.3f * b, 0.1f * b, 5 * b);
  }
}

// The lights a segment adds, visible or not (the glow list culls).
void AddLights(const Map& map, const Seg& s, int flag, Vector2 pos, GlowMgr* glowMgr) {
  if (!glowMgr) return;
  const float gb = map.glowBrite;
  // The position is part of the phase, so lights standing near each other do not pulse in step.
  const float ph = map.delta + s.loc.X + s.loc.Y;
  const float c = std::cos(ph), sn = std::sin(ph);
  // Light sizes use the scale of depth 1, whatever layer the segment is on.
  const float u = ScrollManager::GetSize(1);
  constexpr int MAP = GlowMgr::GLOW_LIGHTMAP, GLOW = GlowMgr::GLOW_NORMAL, WARM = Glow::TYPE_WARM;
  switch (flag) {
    case F::MAP_FLAGS_TORCH:
      glowMgr->Add(MAP, pos, 1, 1, 1, 10 * u);
      glowMgr->Add(GLOW, pos, gb, gb, gb, 7.5f * u, WARM);
      break;
    case F::MAP_FLAGS_CANDLE:
      glowMgr->Add(MAP, pos, 1, 1, 1, 10 * u);
      glowMgr->Add(GLOW, pos, gb, gb, gb, 7.5f * u, WARM);
      // The colour drifts with the phase, before glowBrite is applied: green between 0.7 and 0.9,
      // blue between 0.3 and 0.7. The random size adds the quick flicker.
      glowMgr->Add(GLOW, pos, gb, (0.1f * c + 0.8f) * gb, (0.2f * sn + 0.5f) * gb,
                   10 * u * Rand::GetRandomFloat(0.1f, 0.12f));
      break;
    case F::MAP_FLAGS_SPRITECANDLE: {
      glowMgr->Add(MAP, pos, 1, 1, 1, 10 * u);
      const float r = (0.2f * sn + 0.5f) * gb, g = (0.1f * c + 0.7f) * gb;
      glowMgr->Add(GLOW, pos, r, g, gb, 10 * u);
      glowMgr->Add(GLOW, pos, r, g, gb, 10 * u * Rand::GetRandomFloat(0.1f, 0.12f));
      glowMgr->Add(GLOW, pos, 1, 1, 1, 10 * u * Rand::GetRandomFloat(0.01f, 0.012f));
      break;
    }
    case F::MAP_FLAGS_CAMP_FIRE:
    case F::MAP_FLAGS_FIREPLACE:
    case F::MAP_FLAGS_BRAZIER:
    case F::MAP_FLAGS_BRAND_FIRE:
      glowMgr->Add(MAP, pos, 1, 1, 1, 20 * u);
      glowMgr->Add(GLOW, pos, gb, gb, gb, 15 * u, WARM);
      glowMgr->Add(GLOW, pos, 0.75f * gb, (0.1f * c + 0.7f) * 0.5f * gb, (0.2f * sn + 0.5f) * 0.5f * gb,
                   20 * u * Rand::GetRandomFloat(0.1f, 0.12f));
      break;
    case F::MAP_FLAGS_LANTERN: {
      // Repeats the sway of the flag table for lanterns (speed 2.5, amplitude 0.1), so the light
      // swings with the sprite, 100 px from its origin. Change both together or the light drifts
      // off the lantern.
      const float a = std::cos(2.5f * map.delta + s.loc.X + s.loc.Y) * 0.1f + PI / 2;
      const Vector2 at = ScrollManager::GetScreenLoc(s.loc + Angle(a) * 100.0f, s.depth);
      glowMgr->Add(MAP, at, 1, 1, 1, 12 * u);
      glowMgr->Add(GLOW, at, gb, gb, gb, 4 * u, WARM);
      glowMgr->Add(GLOW, at, gb, gb, gb, 8 * u, WARM);
      break;
    }
    // The mushroom sprites go through the additive queue, but their light is added here like that
    // of the other flags.
    case F::MAP_FLAGS_GLOW_MUSHROOM_BIG:
      glowMgr->Add(MAP, pos, 0.1f, 1, 1, 10 * u);
      glowMgr->Add(GLOW, pos, (0.1f * c + 0.7f) * 1.2f * gb, (0.2f * sn + 0.5f) * 0.25f * gb, 1.2f * gb, 7.5f * u);
      break;
    case F::MAP_FLAGS_GLOW_MUSHROOM_SMALL:
      glowMgr->Add(MAP, pos, 0.1f, 1, 1, 5 * u);
      glowMgr->Add(GLOW, pos, (0.1f * c + 0.8f) * 0.125f * gb, (0.2f * sn + 0.5f) * 0.5f * gb, gb, 5 * u);
      break;
    case F::MAP_FLAGS_OBELISK_LIMIT:
      // The obelisk light exists only while the world is upside down.
      if (!GameState::State().upsideDown) break;
      glowMgr->Add(MAP, pos, 1, 0.1f, 1, 5 * u);
      glowMgr->Add(GLOW, pos, (0.1f * c + 0.7f) * gb, 0, gb, 1 * u);
      glowMgr->Add(GLOW, pos, (0.1f * c + 0.7f) * gb, 0, 0, 0.5f * u);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- sub-passes

bool OnScreenX(float x) { return x > -380 && x < ScrollManager::State().screenSize.X + 380; }

void DrawNoParchmentSeg(const Map& map, const Seg& s, int flag, XTexture* sheet, float layerScale) {
  const float b = map.brite;
  const Vector2 ds = s.scaling * layerScale;
  const float d = map.delta;
  switch (flag) {
    case F::MAP_FLAGS_WAVE: {
      // The wave travels around an ellipse, 400 px to each side.
      const float a = d + 0.1f * s.loc.X + 0.1f * s.loc.Y;
      const Vector2 dir = Angle(a);
      Vector2 at = s.loc + Vector2(dir.X * -400, dir.Y * 100);
      // Doubles the part of the path below loc: the wave rises 100 px but sinks 200.
      if (dir.Y > 0) at.Y += dir.Y * 100;
      const float rot = s.rotation + std::cos(3 * d + s.loc.X + s.loc.Y) * 0.05f;
      sheet->Draw(ScrollManager::GetScreenLoc(at, s.depth), s.idx, ds, rot, b, b, b, 1);
      // The crest is the next cell of the sheet and slides between 300 and 100 px to the left of
      // the wave, times the segment's scale.
      const Vector2 crest = at + Vector2((dir.X * 100 - 200) * s.scaling.X, 0);
      sheet->Draw(ScrollManager::GetScreenLoc(crest, s.depth), s.idx + 1, ds, rot - 0.5f, b, b, b, 1);
      break;
    }
    case F::MAP_FLAGS_WATERWHEEL_BASE: {
      // Part of one bucket spacing covered so far. When it falls from 1 to 0, each bucket stands
      // where its neighbour was, so the chain seems endless.
      const float f = Frac(d / TWO_PI * 20);
      const Vector2 bucket = Vector2(1, 0.9f) * layerScale;
      for (int j = 1; j <= 10; ++j) {
        const float fj = static_cast<float>(j);
        // The left row moves up and the right row down. With f = 0.5, bucket 1 is 50 px below loc
        // on both sides.
        sheet->Draw(ScrollManager::GetScreenLoc(s.loc + Vector2(-236, 100 * fj - 100 * f), s.depth), s.idx + 2,
                    bucket, 0, b, b, b, 1);
        sheet->Draw(ScrollManager::GetScreenLoc(s.loc + Vector2(236, 100 * (fj - 1) + 100 * f), s.depth),
                    s.idx + 2, bucket, 0, b, b, b, 1);
      }
      // The two wheels, 1000 px apart, are drawn last so that they cover the ends of the bucket
      // rows.
      sheet->Draw(ScrollManager::GetScreenLoc(s.loc, s.depth), s.idx, ds, d, b, b, b, 1);
      sheet->Draw(ScrollManager::GetScreenLoc(s.loc + Vector2(0, 1000), s.depth), s.idx, ds, d, b, b, b, 1);
      break;
    }
    case F::MAP_FLAGS_BLUE_WAVES:
      for (int k = 0; k < 10; ++k) {
        // Ten copies share one path, a tenth apart. A full trip takes 62.83 seconds, about the
        // length of the map clock, so the clock's wrap causes next to no jump. t runs from -0.5 to
        // 0.5, which spreads the copies over 9000 px.
        const float t = Frac(d / 62.831856f + static_cast<float>(k) / 10) - 0.5f;
        const Vector2 pos = ScrollManager::GetScreenLoc(s.loc + Vector2(9000 * t, 0), s.depth);
        // Tested per copy, as most of the 9000 px lie outside a normal screen.
        if (!OnScreenX(pos.X)) continue;
        // The wave term runs through 20 whole turns over one trip, so the height fits together
        // where a copy starts again.
        const float h =
            std::cos(s.loc.X + (2 * t + 1) * TWO_PI * 10 + 3.7f * static_cast<float>(k)) * 0.1f * layerScale;
        sheet->Draw(pos, s.idx, Vector2(ds.X, ds.Y + h), s.rotation, 1, 1, 1, 1);
      }
      break;
    default: break;
  }
}

void DrawCandle(const Seg& s, XTexture* sheet, Vector2 pos, Vector2 ds, float a) {
  // A steady dim flame with a brighter one of random strength on top, up to 9 percent taller. The
  // batch adds the two together.
  sheet->Draw(pos, s.idx, ds, s.rotation, 0.45f * a, 0.45f * a, 0.45f * a, 1);
  const float f = Rand::GetRandomFloat(0.5f, 0.7f) * a;
  sheet->Draw(pos, s.idx, Vector2(ds.X, ds.Y * Rand::GetRandomFloat(1.0f, 1.09f)), s.rotation, f, f, f, 1);
}

void DrawAdditiveSeg(const Map& map, const Seg& s, int flag, XTexture* sheet, float layerScale, GlowMgr* glowMgr,
                     XTexture* sprites) {
  const float b = map.brite;
  const float d = map.delta;
  const Vector2 ds = s.scaling * layerScale;
  const Vector2 pos = ScrollManager::GetScreenLoc(s.loc, s.depth);
  switch (flag) {
    case F::MAP_FLAGS_FOG: {
      const float f = Frac(d / TWO_PI + s.loc.X / 16);
      // Brightness rises to 1.36 in the middle of the cycle and is 0 at both ends, so the jump
      // back to the start position is not seen. At f = 0.25 it is 0.68.
      const float l = 2.72f * (f < 0.5f ? f : 1 - f);
      sheet->Draw(pos + Vector2(100 * f * ScrollManager::State().cannedDepth[0], 0), s.idx, ds, s.rotation + 0.25f * f,
                  l, l, l, 1);
      break;
    }
    case F::MAP_FLAGS_RAIN: {
      const float ph = d + 0.1f * s.loc.X + 0.1f * s.loc.Y;
      // One fall takes about a second. The drop moves 2000 px along its tilted axis and fades at
      // both ends as fog does, with a peak of 0.6 times the brightness.
      const float p = Frac(ph / PI * 3);
      const float rot = s.rotation + std::cos(ph + s.loc.X + s.loc.Y) * 0.05f;
      const Vector2 at = s.loc + Angle(rot + PI / 2) * (2000 * p);
      const float l = 1.2f * b * (p < 0.5f ? p : 1 - p);
      sheet->Draw(ScrollManager::GetScreenLoc(at, s.depth), s.idx, ds, rot, l, l, l, 1);
      break;
    }
    case F::MAP_FLAGS_CANDLE_ROW:
    case F::MAP_FLAGS_FLICKER_CANDLE: {
      const bool flicker = flag == F::MAP_FLAGS_FLICKER_CANDLE;
      // Candle rows follow the shared candleAlpha and vanish at 0, while flicker candles stay at
      // full strength.
      const float a = flicker ? 1.0f : ScrollManager::State().candleAlpha;
      if (flicker && glowMgr) glowMgr->Add(GlowMgr::GLOW_LIGHTMAP, pos, 0.3f, 0.3f, 0.3f, 4 * layerScale);
      if (a > 0) {
        DrawCandle(s, sheet, pos, ds, a);
        if (glowMgr) {
          // The random values are drawn in two statements because C++ does not fix the order in
          // which call arguments are evaluated; this keeps their order the same everywhere.
          const auto draw0 = Rand::GetRandomFloat(2.4f, 2.5f);
          const auto draw1 = Rand::GetRandomFloat(30, 35);
          glowMgr->Add(GlowMgr::GLOW_NORMAL, ScrollManager::GetScreenLoc(s.loc - Vector2(0, draw1), s.depth), 0.05f,
                       0.04f, 0.02f, draw0 * a * layerScale);
        }
      }
      break;
    }
    case F::MAP_FLAGS_TREE_CANDLE: {
      const bool mode = WorldEventsMgr::State().candleMode;
      // Candles come on one after another as candleVal grows. One at x = 45 has the remainder 5
      // and lights above 0.25, and the highest threshold is 0.95. candleMode lights them
      // regardless of the value.
      if (!(WorldEventsMgr::State().candleVal > static_cast<float>(PosMod(s.loc.X, 20)) / 20) && !mode) break;
      DrawCandle(s, sheet, pos, ds, 1);
      if (glowMgr) {
        const Vector2 at = ScrollManager::GetScreenLoc(s.loc - Vector2(0, Rand::GetRandomFloat(30, 35)), s.depth);
        const float size = Rand::GetRandomFloat(1.95f, 2.0f) * layerScale;
        if (mode)
          glowMgr->Add(GlowMgr::GLOW_NORMAL, at, 0.09f, 0.1f, 0.05f, size);
        else
          glowMgr->Add(GlowMgr::GLOW_NORMAL, at, 0.05f, 0.04f, 0.02f, size);
      }
      break;
    }
    case F::MAP_FLAGS_BLUE_WAVES: {
      const Vector2 screen = ScrollManager::State().screenSize;
      for (int k = 0; k < 10; ++k) {
        const float fk = static_cast<float>(k);
        const float t = Frac(d / 62.831856f + fk / 10) - 0.5f;
        // The same t and phase as in DrawNoParchmentSeg, so these highlights belong to the waves
        // drawn there. Change both together.
        const float arg = s.loc.X + (2 * t + 1) * TWO_PI * 10 + 3.7f * fk;
        const float level = std::sin(arg) * 0.35f;
        // Even bands move with the waves and odd ones against them, faster. Bands show during the
        // positive half of the sine.
        const Vector2 bandPos =
            ScrollManager::GetScreenLoc(s.loc + Vector2(k % 2 == 0 ? 3000 * t : -5000 * t, 0), s.depth);
        if (level > 0 && OnScreenX(bandPos.X))
          sheet->Draw(bandPos, 1, Vector2(ds.X * 0.5f, ds.Y * 0.5f + std::cos(arg) * 0.1f * layerScale),
                      s.rotation + (k % 2 == 0 ? PI : 0), level, level, level, 1);
        if (!sprites) continue;
        for (int j = 0; j < 4; ++j) {
          const float fj = static_cast<float>(j);
          // Positive just near the top of the sine: 0.95 gives 0.5 and 1 gives 1, so a sparkle
          // flashes up briefly.
          const float sparkle = (std::sin(s.loc.X + (2 * t + 1) * 20 * PI + 4.7f * fk + fj) - 0.9f) * 10;
          if (!(sparkle > 0)) continue;
          // Sparkles circle on an ellipse of 200 by 50 px around a centre that moves with the
          // band.
          const Vector2 at = s.loc + Angle(fj + d) * Vector2(200, 50) + Vector2(4000 * t, 0);
          const Vector2 sp = ScrollManager::GetScreenLoc(at, s.depth);
          if (sp.X < 0 || sp.Y < 0 || sp.X > screen.X || sp.Y > screen.Y) continue;
          const float l = sparkle * 0.05f;
          sprites->Draw(sp, 0, Vector2(1, 0.2f) * (2 * layerScale), 0, l, l, l, 1);
        }
      }
      break;
    }
    case F::MAP_FLAGS_BLINK_MAIN_1:
    case F::MAP_FLAGS_BLINK_MAIN_2:
      // The platform is looked up by the grid cell under the segment, so the sprite has to be
      // placed in the cell of its collision code. The last argument counts from 0 within the
      // group, which needs consecutive flags.
      BlinkPlatMgr::DrawBlink(Map::CellX(s.loc.X), Map::CellY(s.loc.Y), BlinkPlatMgr::TYPE_MAIN,
                              flag - F::MAP_FLAGS_BLINK_MAIN_1);
      break;
    case F::MAP_FLAGS_BLINK_QUICK_1:
    case F::MAP_FLAGS_BLINK_QUICK_2:
    case F::MAP_FLAGS_BLINK_QUICK_3:
    case F::MAP_FLAGS_BLINK_QUICK_4:
    case F::MAP_FLAGS_BLINK_QUICK_5:
    case F::MAP_FLAGS_BLINK_QUICK_6:
      BlinkPlatMgr::DrawBlink(Map::CellX(s.loc.X), Map::CellY(s.loc.Y), BlinkPlatMgr::TYPE_QUICK,
                              flag - F::MAP_FLAGS_BLINK_QUICK_1);
      break;
    case F::MAP_FLAGS_RED_BLOCKER: BlinkPlatMgr::DrawRedBlock(Map::CellX(s.loc.X), Map::CellY(s.loc.Y)); break;
    case F::MAP_FLAGS_BLUE_ETHEREAL: BlinkPlatMgr::DrawBlueEther(Map::CellX(s.loc.X), Map::CellY(s.loc.Y)); break;
    default: sheet->Draw(pos, s.idx, ds, s.rotation, b, b, b, 1); break;
  }
}

// Draws the queued segment indices of layer l with their sub-pass.
template <class Fn>
void ForQueued(Map& map, int l, const int* queue, int count, Fn&& fn) {
  std::vector<Seg>& segs = map.layer[static_cast<size_t>(l)].seg;
  // Worked out again from the layer, since the queues store nothing but segment indices.
  const float layerScale = ScrollManager::GetSize(map.layer[static_cast<size_t>(l)].depth);
  const Sheets& sheets = Textures::State().tex;
  for (int q = 0; q < count; ++q) {
    const int i = queue[q];
    // Queues can be drawn some time after they were filled, so an index is checked against the
    // list as it is now.
    if (i < 0 || i >= static_cast<int>(segs.size())) continue;
    const Seg& s = segs[static_cast<size_t>(i)];
    int flag;
    const XSprite* cell;
    XTexture* sheet = SegSheet(sheets, s, flag, cell);
    if (!sheet || !cell) continue;
    fn(s, flag, sheet, layerScale);
  }
}

void DrawAdditiveQueue(Map& map, int l, GlowMgr* glowMgr) {
  auto& q = map.additiveSegs[static_cast<size_t>(Map::GetAdditiveQueue(l))];
  XTexture* sprites = SheetAt(MapDraw::Content().sprites.Idx());
  ForQueued(map, l, q.seg.data(), q.totalSegs, [&](const Seg& s, int flag, XTexture* sheet, float layerScale) {
    DrawAdditiveSeg(map, s, flag, sheet, layerScale, glowMgr, sprites);
  });
  // Emptied once drawn, so a second call does not add the same light twice.
  q.totalSegs = 0;
}

}  // namespace

const MapFlagDraw& GetMapFlagDraw(int flag) {
  // Out-of-range flags are treated as plain sprites, so callers need no check of their own.
  if (flag < 0 || flag >= static_cast<int>(FLAG_TABLE.size())) return PLAIN;
  return FLAG_TABLE[static_cast<size_t>(flag)];
}

void Map::SetBloomTint(Effect* effect, Player* p, int l, float detailFac) {
  if (!effect) return;
  if (p)
    LayerTintCatalog::SetBloomTint(effect, p, l, p->camMgr.curLayer, p->camMgr.prevLayer,
                                   p->camMgr.layerTransitionFrame, detailFac);
  else
    LayerTintCatalog::SetBloomTint(effect, nullptr, l, 0, 0, 1, detailFac);
}

// Works layer by layer from back to front. Plain sprites are drawn at once; additive and
// no-parchment ones are queued, because they need another batch and would force a switch for each
// sprite. The no-parchment queue follows the plain sprites and the additive one comes last.
void Map::Draw(int startLayer, int endLayer, GlowMgr* glowMgr, Effect* effect, float alpha, Player* p) {
  if (DebugMgr::State().disableMapDraw || !SpriteTools::State().sprite) return;
  if (mapGrid.needsUpdate) mapGrid.Create(*this);
  const int cx = MapGrid::ChunkX(ScrollManager::State().scroll.X),
            cy = MapGrid::ChunkY(ScrollManager::State().scroll.Y);
  startLayer = std::max(startLayer, 0);
  // The end is exclusive, so layer 18 is the last one drawn and spawn records are left out.
  endLayer = std::min(endLayer, static_cast<int>(Layer::LAYER_ENTITIES));
  const int smashIdx = MapDraw::Content().smashables.Idx();
  const Vector2 screen = ScrollManager::State().screenSize;
  auto& bloodGrid = BloodGrid::State().drawGrid;

  Pass pass{*this, glowMgr, effect, alpha, p};
  const Sheets& sheets = Textures::State().tex;
  pass.sprites = SheetAt(sheets, MapDraw::Content().sprites.Idx());

  for (int l = startLayer; l < endLayer; ++l) {
    Layer& lay = layer[static_cast<size_t>(l)];
    const int queue = GetAdditiveQueue(l);
    AdditveSegStruct& additive = additiveSegs[static_cast<size_t>(queue)];
    // Also drops what an earlier Draw left in one of the four waiting queues, if DrawAdditives did
    // not run in between.
    additive.totalSegs = 0;
    totalNoParchmentSegs = 0;
    const float layerScale = ScrollManager::GetSize(lay.depth);
    const int bloodLayer = (l == Layer::O_BACK_1 || l == Layer::I_BACK_1) ? BloodGrid::BLOOD_LAYER_BACK
                           : (l == Layer::O_MID || l == Layer::I_MID) ? BloodGrid::BLOOD_LAYER_MID
                                                                        : -1;
    const bool scare = p && p->camMgr.scarecrowfreak > 0;

    for (int gx = cx - 1; gx <= cx + 1; ++gx)
      for (int gy = cy - 1; gy <= cy + 1; ++gy) {
        for (int i : mapGrid.GetSegs(gx, gy, l)) {
          if (i < 0 || i >= static_cast<int>(lay.seg.size())) continue;
          Seg& s = lay.seg[static_cast<size_t>(i)];
          ++segsVisited;
          int flag;
          const XSprite* cell;
          XTexture* sheet = SegSheet(sheets, s, flag, cell);
          if (!sheet || !cell) continue;
          // Character and smashable segments are not drawn here, and they add no light either.
          if (sheet->type == XTexture::TYPE_CHARACTER || s.textureIdx == smashIdx) continue;
          const MapFlagDraw& fd = GetMapFlagDraw(flag);
          if (fd.kind == MapFlagDraw::HIDDEN) continue;
          if (!sheet->IsLoaded()) continue;

          Vector2 pos = ScrollManager::GetScreenLoc(s.loc, s.depth);
          const Vector2 ds = s.scaling * layerScale;
          // A rough reach around the origin, used until the exact box is cached: a 256 x 128 cell
          // at scale 0.5 gives 128.
          const float r = static_cast<float>(std::max(cell->srcRect.Width, cell->srcRect.Height)) *
                          std::max(std::fabs(ds.X), std::fabs(ds.Y));
          const bool wheel = flag == F::MAP_FLAGS_WATERWHEEL_BASE;
          bool visible = false;
          if (!s.hasVisRect) {
            // A waterwheel reaches far below its origin with its second wheel, so it still counts
            // as visible when the origin is well above the screen.
            const float top = wheel ? 800 + r : r;
            if (pos.X > -r && pos.X < screen.X + r && pos.Y > -top && pos.Y < screen.Y + r) {
              // The wheel gets no cached box, because the box would cover just one of its cells.
              // It repeats the rough test each time.
              if (wheel)
                visible = true;
              else
                BuildVisRect(s, *cell);
            }
          }
          // Also runs right after the box was built, so a segment that passed the rough test can
          // still be rejected in the same frame.
          if (s.hasVisRect)
            visible = pos.X + s.visBR.X * layerScale > 0 && pos.Y + s.visBR.Y * layerScale > 0 &&
                      pos.X + s.visTL.X * layerScale < screen.X && pos.Y + s.visTL.Y * layerScale < screen.Y;

          if (visible) {
            if (scare) {
              const float amt = 2 * p->camMgr.scarecrowfreak;
              // Shakes the sprites and lights that use pos. Queued segments take their place from
              // loc again and do not shake.
              pos += Rand::GetRandomVec2(-amt, amt, -amt, amt);
            }
            if (bloodLayer >= 0 && screen.X > 0 && screen.Y > 0) {
              // Maps the screen position to a cell of the blood grid: half the screen width gives
              // the middle column. The result is checked as a float before the cast, so a position
              // off screen marks nothing.
              const float fx = std::floor(pos.X / screen.X * BloodGrid::DRAW_GRID_WIDTH);
              const float fy = std::floor(pos.Y / screen.Y * BloodGrid::DRAW_GRID_HEIGHT);
              if (fx >= 0 && fx < BloodGrid::DRAW_GRID_WIDTH && fy >= 0 && fy < BloodGrid::DRAW_GRID_HEIGHT)
                bloodGrid[bloodLayer][static_cast<int>(fx)][static_cast<int>(fy)] = true;
            }
            switch (fd.kind) {
              case MapFlagDraw::ADDITIVE:
                // When the queue is full, further segments are skipped for this frame.
                if (additive.totalSegs < MAX_ADDITIVE_SEGS) additive.seg[static_cast<size_t>(additive.totalSegs++)] = i;
                break;
              case MapFlagDraw::NO_PARCHMENT:
                if (totalNoParchmentSegs < MAX_NO_PARCHMENT_SEGS)
                  noParchmentSegs[static_cast<size_t>(totalNoParchmentSegs++)] = i;
                break;
              case MapFlagDraw::BOTH:
                if (additive.totalSegs < MAX_ADDITIVE_SEGS) additive.seg[static_cast<size_t>(additive.totalSegs++)] = i;
                if (totalNoParchmentSegs < MAX_NO_PARCHMENT_SEGS)
                  noParchmentSegs[static_cast<size_t>(totalNoParchmentSegs++)] = i;
                break;
              default: {
                // The layer's graded batch opens before anything of the
                // segment is drawn, bubbles included.
                if (pass.openLayer != l) {
                  // Opened by the first plain sprite, so a layer without any costs no batch.
                  pass.OpenGraded(l, p ? 0.5f : 1.0f);
                  pass.openLayer = l;
                }
                float rot = s.rotation;
                if (fd.swaySpeed > 0) rot += std::cos(fd.swaySpeed * delta + s.loc.X + s.loc.Y) * fd.swayAmp;
                // Bubbles are drawn before the sprite and so appear behind its glass.
                if (flag >= F::MAP_FLAGS_TUBE_1 && flag <= F::MAP_FLAGS_TUBE_3)
                  DrawTubeBubbles(*this, s, flag, rot, layerScale, pass.sprites);
                else if (flag >= F::MAP_FLAGS_VESSEL_1 && flag <= F::MAP_FLAGS_VESSEL_3)
                  DrawVesselBubbles(*this, s, flag, pos, layerScale, pass.sprites);
                sheet->Draw(pos, s.idx, ds, rot, brite, brite, brite, 1);
                ++segsDrawn;
                if (flag == F::MAP_FLAGS_BOSS_CANDLES) AddBossCandles(s, glowMgr);
                break;
              }
            }
          }
          // Outside the visibility test, so a lamp just off screen still lights what is on it.
          AddLights(*this, s, flag, pos, glowMgr);
        }
      }

    if (totalNoParchmentSegs > 0) {
      // A second graded batch with detail 0, used for this queue alone.
      pass.OpenGraded(l, 0);
      ForQueued(*this, l, noParchmentSegs.data(), totalNoParchmentSegs,
                [&](const Seg& s, int flag, XTexture* sheet, float scale) {
                  DrawNoParchmentSeg(*this, s, flag, sheet, scale);
                  ++segsDrawn;
                });
      totalNoParchmentSegs = 0;
      // The batch now open has other settings, so it must not pass for the layer's ordinary one.
      pass.openLayer = -1;
    }
    // The four blood-receiving layers keep their queue for DrawAdditives, and their queued
    // segments are not counted in segsDrawn. openLayer may stay as it is: the next layer has
    // another number and opens its own batch.
    if (queue == ADDITIVE_SEG_ANY && additive.totalSegs > 0) {
      pass.OpenAdditive();
      segsDrawn += additive.totalSegs;
      DrawAdditiveQueue(*this, l, glowMgr);
    }
    if (l == Layer::O_FORE_2 || l == Layer::I_FORE_2) {
      pass.OpenAdditive();
      // Draws and clears the shared list of MapMgr, whichever glowMgr was passed in. Lights that
      // later layers add to that list wait for its next drawing.
      MapMgr::State().glow.Draw(MapDraw::Content().sprites.Idx());
      MapMgr::State().glow.Clear();
    }
  }
  // If nothing was opened, the caller's own batch is still open and is left alone.
  if (pass.anyOpened) {
    EndIfOpen();
    SpriteTools::BeginPMAlpha();
  }
}

void Map::DrawAdditives(Map& map, int l) {
  if (!SpriteTools::State().sprite || l < 0 || l >= Layer::LAYER_ENTITIES) return;
  // Closes the caller's batch and, unlike Draw, leaves none open on return, so the caller has to
  // begin a new one before it draws again.
  EndIfOpen();
  SpriteTools::BeginAdditive();
  DrawAdditiveQueue(map, l, &MapMgr::State().glow);
  SpriteTools::End();
}
