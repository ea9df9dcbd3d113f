// The sheet list (texturesheet/data/master.zcm) with every sheet drawn
// procedurally, and the single textures the game loads by name: boot logos,
// backdrops, the font, the interface and item atlases, noise.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/GlyphData.h"
#include "map/GlowMgr.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "tools/demo-content/AmbientCells.h"
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/ControllerArt.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/DemoNames.h"
#include "tools/demo-content/EffectCells.h"
#include "tools/demo-content/FirearmCells.h"
#include "tools/demo-content/JapaneseGlyphs.h"
#include "tools/demo-content/SheetArt.h"
#include "tools/demo-content/SheetBuilder.h"
#include "tools/demo-content/SpellCells.h"
#include "tools/formats/SheetListWriter.h"

namespace demo {

const std::vector<MapTileDef>& MapTiles() {
  using F = XSpriteFlags;
  // The fires (torch, brazier, fireplace) have their origin at the flame:
  // the map's fire emitters spawn there.
  static const std::vector<MapTileDef> tiles = {
      {TILE_STONE, "stone", 64, 64, 0, 0, F::MAP_FLAGS_NONE},
      {TILE_BRICK, "brick", 64, 64, 0, 0, F::MAP_FLAGS_NONE},
      {TILE_PLANK, "plank", 64, 16, 0, 0, F::MAP_FLAGS_NONE},
      {TILE_SLOPE_RISE, "slope_rise", 64, 32, 0, 0, F::MAP_FLAGS_NONE},
      {TILE_SLOPE_FALL, "slope_fall", 64, 32, 0, 0, F::MAP_FLAGS_NONE},
      {TILE_LADDER, "ladder", 64, 64, 0, 0, F::MAP_FLAGS_NONE},
      {TILE_WATER, "water", 256, 64, 0, 0, F::MAP_FLAGS_WATER},
      {TILE_TORCH, "torch", 32, 64, 16, 14, F::MAP_FLAGS_TORCH},
      {TILE_CANDLE, "candle", 16, 32, 8, 32, F::MAP_FLAGS_CANDLE},
      {TILE_DOOR, "door", 64, 128, 32, 128, F::MAP_FLAGS_DOOR},
      {TILE_TRIGGER, "trigger", 64, 64, 32, 32, F::MAP_FLAGS_TRIGGER},
      {TILE_SHRINE, "shrine", 128, 192, 64, 192, F::MAP_FLAGS_IVRENHOLD},
      {TILE_ARENA, "arena", 64, 64, 32, 32, F::MAP_FLAGS_BOSS_ARENA},
      {TILE_BOSS_CANDLES, "boss_candles", 32, 64, 16, 64, F::MAP_FLAGS_BOSS_CANDLES},
      {TILE_GRASS, "grass", 64, 32, 32, 32, F::MAP_FLAGS_GRASS},
      {TILE_PLANT, "plant", 48, 64, 24, 64, F::MAP_FLAGS_SWAY},
      {TILE_FOG, "fog", 256, 128, 128, 64, F::MAP_FLAGS_FOG},
      {TILE_WINDOW, "window", 64, 96, 32, 48, F::MAP_FLAGS_NONE},
      {TILE_PILLAR, "pillar", 64, 128, 32, 128, F::MAP_FLAGS_NONE},
      {TILE_BANNER, "banner", 48, 128, 24, 0, F::MAP_FLAGS_SLOW_SWAY},
      {TILE_HILL, "hill", 512, 256, 256, 256, F::MAP_FLAGS_NONE},
      {TILE_TREE, "tree", 256, 384, 128, 384, F::MAP_FLAGS_NONE},
      {TILE_CLOUD, "cloud", 256, 128, 128, 64, F::MAP_FLAGS_NONE},
      {TILE_LANTERN, "lantern", 32, 48, 16, 0, F::MAP_FLAGS_LANTERN},
      {TILE_BRAZIER, "brazier", 48, 64, 24, 24, F::MAP_FLAGS_BRAZIER},
      {TILE_FIREPLACE, "fireplace", 128, 96, 64, 80, F::MAP_FLAGS_FIREPLACE},
      {TILE_LADDER_KICK, "ladder_kick", 64, 128, 32, 128, F::MAP_FLAGS_LADDER_KICK},
      {TILE_AREA_BEACH, "area_beach", 64, 64, 32, 32, F::MAP_FLAGS_AREA_BEACH},
      {TILE_AREA_KEEP, "area_keep", 64, 64, 32, 32, F::MAP_FLAGS_AREA_SUNKEN_KEEP},
      {TILE_AREA_FOREST, "area_forest", 64, 64, 32, 32, F::MAP_FLAGS_AREA_FOREST},
      {TILE_AREA_STORMS, "area_storms", 64, 64, 32, 32, F::MAP_FLAGS_AREA_TOWER_O_STORMS},
      {TILE_AREA_FORT, "area_fort", 64, 64, 32, 32, F::MAP_FLAGS_AREA_COASTAL_FORT},
      {TILE_AREA_PASS, "area_pass", 64, 64, 32, 32, F::MAP_FLAGS_AREA_BANDITS_PASS},
      {TILE_AREA_DUNGEON, "area_dungeon", 64, 64, 32, 32, F::MAP_FLAGS_AREA_RED_DUNGEON},
  };
  return tiles;
}

namespace {

const Color kInk(25, 20, 20, 255);

BuiltSheet Built(SheetBuilder& b, int minHeight = 4) {
  BuiltSheet out;
  out.sheet = b.Finish(out.image, minHeight);
  return out;
}

void DrawTile(Canvas& c, const Rectangle& r, int tile) {
  const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
  const float w = static_cast<float>(r.Width), h = static_cast<float>(r.Height);
  const Color stone(110, 105, 100, 255), brick(120, 70, 55, 255), wood(130, 90, 50, 255);
  switch (tile) {
    case TILE_STONE:
      c.FillRect(x, y, w, h, stone);
      c.FillRect(x, y, w, 4, Scale(stone, 1.3f));
      c.FillRect(x, y + h - 3, w, 3, Scale(stone, 0.6f));
      c.FillRect(x + w - 3, y, 3, h, Scale(stone, 0.7f));
      c.FillEllipse(x + w * 0.3f, y + h * 0.55f, 6, 4, Scale(stone, 0.85f));
      break;
    case TILE_BRICK:
      c.FillRect(x, y, w, h, Scale(brick, 0.6f));
      for (int row = 0; row < 4; ++row)
        for (int k = -1; k < 2; ++k) {
          const float bx = x + k * 32 + (row % 2) * 16, by = y + row * 16;
          c.FillRect(std::max(x, bx + 1), by + 1, std::min(31.0f, x + w - bx - 1), 14, brick);
        }
      break;
    case TILE_PLANK:
      c.OutlinedRoundRect(x, y, w, h, 3, wood, kInk, 2);
      c.Line(Vector2(x + 10, y + h / 2), Vector2(x + w - 10, y + h / 2), 1.5f, Scale(wood, 0.7f));
      break;
    case TILE_SLOPE_RISE: c.FillPolygon({{x, y + h}, {x + w, y}, {x + w, y + h}}, stone); break;
    case TILE_SLOPE_FALL: c.FillPolygon({{x, y}, {x + w, y + h}, {x, y + h}}, stone); break;
    case TILE_LADDER:
      c.FillRect(x + 8, y, 6, h, wood);
      c.FillRect(x + w - 14, y, 6, h, wood);
      for (int k = 0; k < 4; ++k) c.FillRect(x + 8, y + 6 + k * 16, w - 16, 4, Scale(wood, 1.2f));
      break;
    case TILE_WATER:
      c.FillRect(x, y, w, h, Color(40, 90, 160, 150));
      for (int k = 0; k < 8; ++k) c.Ring(x + 16 + k * 32, y + 10, 10, 13, Color(180, 220, 255, 200), 3.3f, 6.1f);
      break;
    case TILE_TORCH:
      c.FillRect(x + 13, y + 20, 6, h - 20, wood);
      c.Glow(x + w / 2, y + 14, 16, Color(255, 170, 60, 255), 1.2f);
      c.FillEllipse(x + w / 2, y + 14, 5, 9, Color(255, 235, 150, 255));
      break;
    case TILE_CANDLE:
    case TILE_BOSS_CANDLES:
      for (int k = 0; k < (tile == TILE_CANDLE ? 1 : 2); ++k) {
        const float cx = x + (tile == TILE_CANDLE ? w / 2 : 8 + k * 16);
        c.FillRect(cx - 3, y + h * 0.4f, 6, h * 0.6f, Color(235, 230, 210, 255));
        c.FillEllipse(cx, y + h * 0.3f, 3, 5, Color(255, 210, 90, 255));
      }
      break;
    case TILE_DOOR:
    case TILE_LADDER_KICK:
      c.OutlinedRoundRect(x, y, w, h, 6, tile == TILE_DOOR ? Scale(wood, 0.8f) : wood, kInk, 3);
      c.FillEllipse(x + w * 0.75f, y + h * 0.55f, 4, 4, Color(220, 200, 90, 255));
      break;
    case TILE_AREA_BEACH:
    case TILE_AREA_KEEP:
    case TILE_AREA_FOREST:
    case TILE_AREA_STORMS:
    case TILE_AREA_FORT:
    case TILE_AREA_PASS:
    case TILE_AREA_DUNGEON:
      c.Ring(x + w / 2, y + h / 2, 12, 16, Color(255, 255, 255, 60));
      break;
    case TILE_TRIGGER:
    case TILE_ARENA:
      c.Ring(x + w / 2, y + h / 2, 20, 26, tile == TILE_TRIGGER ? Color(90, 200, 255, 120) : Color(255, 80, 80, 120));
      break;
    case TILE_SHRINE:
      c.OutlinedRoundRect(x + 24, y + 90, 80, 102, 6, Color(200, 200, 210, 255), kInk, 3);
      c.FillPolygon({{x + 14, y + 90}, {x + 64, y + 30}, {x + 114, y + 90}}, Color(170, 170, 185, 255));
      c.Glow(x + 64, y + 70, 40, Color(255, 240, 180, 255), 1.5f);
      break;
    case TILE_GRASS:
      for (int k = 0; k < 12; ++k)
        c.Line(Vector2(x + 3 + k * 5.0f, y + h), Vector2(x + 1 + k * 5.0f + (k % 3) * 2, y + 6 + (k % 4) * 4),
               2, Color(70, 140, 60, 255));
      break;
    case TILE_PLANT:
      c.Line(Vector2(x + w / 2, y + h), Vector2(x + w / 2, y + 10), 3, Color(60, 120, 50, 255));
      for (int k = 0; k < 4; ++k)
        c.FillEllipse(x + w / 2 + ((k % 2) ? 9 : -9), y + 16 + k * 11, 9, 4, Color(80, 160, 70, 255));
      break;
    case TILE_FOG: c.Glow(x + w / 2, y + h / 2, h / 2, Color(220, 225, 235, 120), 1.0f); break;
    case TILE_WINDOW:
      c.OutlinedRoundRect(x + 8, y + 4, w - 16, h - 8, 20, Color(140, 180, 220, 255), kInk, 4);
      c.FillRect(x + w / 2 - 2, y + 8, 4, h - 16, kInk);
      break;
    case TILE_PILLAR:
      c.FillRect(x + 12, y, w - 24, h, Color(150, 145, 135, 255));
      c.FillRect(x + 4, y, w - 8, 12, Color(170, 165, 155, 255));
      c.FillRect(x + 4, y + h - 12, w - 8, 12, Color(170, 165, 155, 255));
      break;
    case TILE_BANNER:
      c.FillPolygon({{x + 4, y}, {x + w - 4, y}, {x + w - 4, y + h}, {x + w / 2, y + h - 20}, {x + 4, y + h}},
                    Color(150, 40, 50, 255));
      c.FillEllipse(x + w / 2, y + 40, 10, 10, Color(230, 200, 90, 255));
      break;
    case TILE_HILL:
      c.FillShape(x, y, x + w, y + h, Color(70, 100, 80, 255), [&](float px, float py) {
        const float t = (px - x) / w;
        return py > y + h - h * 0.9f * std::sin(t * 3.14159f);
      });
      break;
    case TILE_TREE:
      c.FillRect(x + w / 2 - 12, y + h * 0.5f, 24, h * 0.5f, Color(90, 60, 40, 255));
      c.FillEllipse(x + w / 2, y + h * 0.35f, w * 0.45f, h * 0.3f, Color(50, 110, 60, 255));
      c.FillEllipse(x + w * 0.4f, y + h * 0.25f, w * 0.25f, h * 0.15f, Color(70, 140, 80, 255));
      break;
    case TILE_CLOUD:
      c.Glow(x + w * 0.35f, y + h * 0.55f, h * 0.45f, Color(240, 240, 250, 200), 0.7f);
      c.Glow(x + w * 0.65f, y + h * 0.5f, h * 0.5f, Color(240, 240, 250, 200), 0.7f);
      break;
    case TILE_LANTERN:
      c.Line(Vector2(x + w / 2, y), Vector2(x + w / 2, y + 14), 2, kInk);
      c.OutlinedRoundRect(x + 6, y + 14, w - 12, h - 16, 4, Color(255, 220, 130, 255), kInk, 2);
      break;
    case TILE_BRAZIER:
      c.FillPolygon({{x + 4, y + 24}, {x + w - 4, y + 24}, {x + w - 14, y + 44}, {x + 14, y + 44}}, Color(90, 90, 95, 255));
      c.FillRect(x + w / 2 - 3, y + 44, 6, 20, Color(90, 90, 95, 255));
      c.Glow(x + w / 2, y + 16, 16, Color(255, 160, 50, 255), 1.2f);
      break;
    case TILE_FIREPLACE:
      c.OutlinedRoundRect(x, y, w, h, 8, Color(120, 110, 100, 255), kInk, 3);
      c.FillRect(x + 24, y + 36, w - 48, h - 36, Color(30, 20, 15, 255));
      c.Glow(x + w / 2, y + h - 16, 24, Color(255, 150, 40, 255), 1.2f);
      break;
    default: break;
  }
}

BuiltSheet MapSheet() {
  SheetBuilder b(std::string(kMapSheet), XTexture::TYPE_MAP, 1024);
  for (const MapTileDef& t : MapTiles()) {
    b.Add(t.tile, t.name, t.w, t.h, Vector2(t.px, t.py), t.flag,
          [t](Canvas& c, const Rectangle& r) { DrawTile(c, r, t.tile); });
  }
  AddPlatformTiles(b);
  return Built(b);
}

// The particle sprites: 256 cells of 64 x 64, origin at the centre. Cell 0 is
// a soft round glow (shadows, glows, hazes), and so are the two cells the
// scene's lights are drawn with (the halos of torches, candles and the
// like); the others are shapes chosen by the cell number so that effects
// using different cells look different.
// A torch trail's link (cells 5..8): a soft flame streak along x, the full
// cell long and high, a pale yellow core fading to an orange rim; each cell
// bends its taper a little differently so the trail flickers.
void DrawFlameStreak(Canvas& c, const Rectangle& rc, int i) {
  const float cx = rc.X + 32.0f, cy = rc.Y + 32.0f;
  const float bend = 0.15f * static_cast<float>(i - 6);
  for (int y = rc.Y; y < rc.Y + 64; ++y) {
    for (int x = rc.X; x < rc.X + 64; ++x) {
      const float u = (x + 0.5f - cx) / 32.0f, v = (y + 0.5f - cy) / 32.0f;
      const float half = 0.95f * std::sqrt(std::max(0.0f, 1 - u * u)) * (1 + bend * u);
      if (half <= 0) continue;
      const float d = std::fabs(v) / half;
      if (d >= 1) continue;
      const float a = std::pow(1 - d, 1.4f) * std::pow(1 - std::fabs(u), 0.6f);
      const float t = std::min(1.0f, d * 1.3f);
      const Color col(255, static_cast<int>(235 - 120 * t), static_cast<int>(170 - 150 * t), 255);
      c.Blend(x, y, col, a);
    }
  }
}

BuiltSheet SpritesSheet() {
  SheetBuilder b("sprites", XTexture::TYPE_NORMAL, 1024);
  // The boulder's stone is larger than a cell: it lies below the grid.
  b.Place(142, "sprite142", Rectangle(0, 1024, kBoulderCell, kBoulderCell), Vector2(kBoulderCell / 2.0f), 0,
          DrawBoulderCell);
  for (int i = 0; i < 256; ++i) {
    if (i == 142 || IsShrineFurnitureCell(i)) continue;
    const Rectangle r((i % 16) * 64, (i / 16) * 64, 64, 64);
    b.Place(i, "sprite" + std::to_string(i), r, Vector2(32, 32), 0, [i](Canvas& c, const Rectangle& rc) {
      const float cx = rc.X + 32.0f, cy = rc.Y + 32.0f;
      const Color white = Color::White();
      if (i >= 5 && i <= 8) return DrawFlameStreak(c, rc, i);
      if (i >= 61 && i <= 64) return DrawStatueCrystal(c, rc, i);
      if (DrawEffectCell(c, rc, i)) return;
      if (DrawPlatformSprite(c, rc, i)) return;
      if (DrawAmbientCell(c, rc, i)) return;
      if (DrawSpellCell(c, rc, i)) return;
      if (DrawFirearmCell(c, rc, i)) return;
      if (DrawEndingWispCell(c, rc, i)) return;
      const bool glow = i == 0 || i == GlowMgr::NORMAL_CELL || i == GlowMgr::WARM_CELL;
      const int family = glow ? 0 : 1 + (i * 7) % 6;
      switch (family) {
        case 0: c.Glow(cx, cy, 31, white, 1.6f); break;
        case 1: c.Ring(cx, cy, 16 + i % 8, 22 + i % 8, white); break;
        case 2:  // spark
          c.Line(Vector2(cx - 28, cy), Vector2(cx + 28, cy), 3, white);
          c.Glow(cx, cy, 12, white, 1.5f);
          break;
        case 3:  // puff
          c.Glow(cx - 6, cy + 3, 20, white, 1.0f);
          c.Glow(cx + 8, cy - 4, 18, white, 1.0f);
          break;
        case 4:  // shard
          c.FillPolygon({{cx, cy - 26}, {cx + 10, cy}, {cx, cy + 26}, {cx - 10, cy}}, white);
          break;
        case 5:  // star
          for (int k = 0; k < 4; ++k) {
            const float a = k * 0.785398f;
            c.Line(Vector2(cx - 26 * std::cos(a), cy - 26 * std::sin(a)), Vector2(cx + 26 * std::cos(a), cy + 26 * std::sin(a)),
                   3, white);
          }
          break;
        default: c.FillEllipse(cx, cy, 10 + i % 12, 6 + i % 9, white); break;
      }
    });
  }
  AddShrineFurniture(b, 1024 + kBoulderCell);
  return Built(b);
}

// Swing trails: four arcs, the origin at the arc's centre.
BuiltSheet SwooshSheet() {
  SheetBuilder b("swooshes", XTexture::TYPE_NORMAL, 512);
  for (int i = 0; i < 4; ++i) {
    b.Add(i, "swoosh" + std::to_string(i), 240, 160, Vector2(120, 80), 0, [i](Canvas& c, const Rectangle& r) {
      const float cx = r.X + 120.0f, cy = r.Y + 80.0f;
      const float a0 = -1.2f - i * 0.4f, a1 = 1.2f + i * 0.2f;
      for (int k = 0; k < 6; ++k)
        c.Ring(cx, cy, 40.0f + k * 6, 46.0f + k * 6, Color(255, 255, 255, 60 + k * 30), a0 + k * 0.05f, a1);
    });
  }
  return Built(b);
}

// The title logo's pieces and the skill tree's decorations.
BuiltSheet LogoSheet() {
  SheetBuilder b("logosegs", XTexture::TYPE_NORMAL, 2048);
  AddLogoSegments(b);
  for (int i = 19; i < 32; ++i) {
    b.Add(i, "logoseg" + std::to_string(i), 128, 128, Vector2(64, 64), 0, [i](Canvas& c, const Rectangle& rc) {
      const float cx = rc.X + 64.0f, cy = rc.Y + 64.0f;
      const Color col = Hsv(0.1f + i * 0.03f, 0.3f, 1.0f);
      if (i % 3 == 0) {
        c.Ring(cx, cy, 40, 56, col, 0, 4.5f + (i % 5) * 0.3f);
      } else if (i % 3 == 1) {
        c.FillPolygon({{cx, cy - 60}, {cx + 20, cy}, {cx, cy + 60}, {cx - 20, cy}}, col);
      } else {
        c.Ring(cx, cy, 20, 28, col);
        c.Ring(cx, cy, 48, 54, col);
      }
    });
  }
  return Built(b);
}

// Breakable props (cell = the kind's image) and their debris.
BuiltSheet SmashablesSheet() {
  SheetBuilder b("smashables", XTexture::TYPE_NORMAL, 512);
  const int sizes[6][2] = {{80, 80}, {70, 90}, {50, 60}, {50, 80}, {30, 110}, {90, 50}};
  for (int i = 0; i < 6; ++i) {
    const int w = sizes[i][0], h = sizes[i][1];
    b.Add(i, "prop" + std::to_string(i), w, h, Vector2(w / 2.0f, static_cast<float>(h)), 0,
          [i, w, h](Canvas& c, const Rectangle& r) {
            const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
            const Color wood(140, 95, 55, 255), clay(190, 110, 70, 255), stone(120, 115, 110, 255);
            switch (i) {
              case 0:
                c.OutlinedRoundRect(x, y, w, h, 4, wood, kInk, 3);
                c.Line(Vector2(x + 4, y + 4), Vector2(x + w - 4.0f, y + h - 4.0f), 4, Scale(wood, 0.7f));
                break;
              case 1:
                c.OutlinedRoundRect(x, y, w, h, 14, wood, kInk, 3);
                c.FillRect(x + 2, y + h * 0.25f, w - 4.0f, 5, Color(90, 90, 95, 255));
                c.FillRect(x + 2, y + h * 0.7f, w - 4.0f, 5, Color(90, 90, 95, 255));
                break;
              case 2:
              case 3: c.OutlinedEllipse(x + w / 2.0f, y + h * 0.55f, w / 2.0f, h * 0.45f, clay, kInk, 3); break;
              case 4:
                c.FillRect(x + w / 2.0f - 3, y + 20, 6, h - 20.0f, Color(90, 90, 95, 255));
                c.FillEllipse(x + w / 2.0f, y + 14, 5, 9, Color(255, 210, 90, 255));
                break;
              default: c.OutlinedEllipse(x + w / 2.0f, y + h * 0.6f, w / 2.0f, h * 0.4f, stone, kInk, 3); break;
            }
          });
  }
  return Built(b);
}

BuiltSheet SmashbitsSheet() {
  SheetBuilder b("smashbits", XTexture::TYPE_NORMAL, 256);
  for (int i = 0; i < 16; ++i) {
    b.Add(i, "bit" + std::to_string(i), 24, 24, Vector2(12, 12), 0, [i](Canvas& c, const Rectangle& r) {
      const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
      const Color col = i < 4 ? Color(140, 95, 55, 255) : i < 8 ? Color(190, 110, 70, 255)
                                                     : i < 12 ? Color(200, 200, 205, 255) : Color(120, 115, 110, 255);
      c.FillPolygon({{x + 2, y + 4 + i % 3}, {x + 20, y + 2}, {x + 22, y + 18}, {x + 6.0f + i % 5, y + 22}}, col);
    });
  }
  return Built(b);
}

BuiltSheet EndingTreesSheet() {
  SheetBuilder b("endingtrees", XTexture::TYPE_NORMAL, 512);
  for (int i = 0; i < 4; ++i) {
    b.Add(i, "endtree" + std::to_string(i), 128, 256, Vector2(64, 256), 0,
          [](Canvas& c, const Rectangle& r) { DrawTile(c, Rectangle(r.X, r.Y, 128, 256), TILE_TREE); });
  }
  return Built(b);
}

// --- single textures ---------------------------------------------------------

Image SolidImage(int w, int h, Color c) {
  Canvas canvas(w, h, c);
  return canvas.Take();
}

Image Noise(int w, int h, uint64_t seed, bool color) {
  Rng rng(seed);
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = rng.Int(0, 255);
      c.Set(x, y, color ? Color(v, rng.Int(0, 255), rng.Int(0, 255), 255) : Color(v, v, v, 255));
    }
  return c.Take();
}

// A vertical gradient with a few soft shapes: the map backdrops and sky.
Image Backdrop(int w, int h, Color top, Color bottom, uint64_t seed) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    const Color row = Mix(top, bottom, static_cast<float>(y) / (h - 1));
    for (int x = 0; x < w; ++x) c.Set(x, y, row);
  }
  Rng rng(seed);
  for (int k = 0; k < 12; ++k)
    c.Glow(rng.Float(0, static_cast<float>(w)), rng.Float(0, h * 0.6f), rng.Float(30, 90), Color(255, 255, 255, 50), 1.0f);
  return c.Take();
}

Image Logo(const char* text, Color col, bool blur) {
  Canvas c(512, 256);
  if (blur) {
    for (int k = 0; text[k]; ++k) c.Glow(96.0f + k * 80, 128, 70, col, 1.2f);
  } else {
    c.Text(56, 93, text, 10, col);
    c.Ring(256, 128, 110, 118, col, 3.4f, 6.0f);
  }
  return c.Take();
}

// The letters that reach below the line: nine rows of five columns, the
// body on rows 2..6 like the other small letters and the tail on rows 7 and
// 8, drawn at the other glyphs' row height (h / 7) so the tail hangs under
// the baseline. False for a letter without a tail.
bool DrawDescender(Canvas& c, float x, float y, float w, float h, char ch, Color ink) {
  static constexpr struct {
    char ch;
    uint8_t rows[9];
  } kTails[] = {
      {'g', {0, 0, 0b01111, 0b10001, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}},
      {'j', {0b00010, 0, 0b00110, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
      {'p', {0, 0, 0b11110, 0b10001, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000}},
      {'q', {0, 0, 0b01111, 0b10001, 0b10001, 0b10001, 0b01111, 0b00001, 0b00001}},
      {'y', {0, 0, 0b10001, 0b10001, 0b10001, 0b10011, 0b01101, 0b00001, 0b01110}},
  };
  for (const auto& t : kTails) {
    if (t.ch != ch) continue;
    int first = 5, last = -1;
    for (uint8_t row : t.rows)
      for (int col = 0; col < 5; ++col)
        if (row & (0x10 >> col)) first = std::min(first, col), last = std::max(last, col);
    const float sx = w / static_cast<float>(last - first + 1), sy = h / 7;
    for (int r = 0; r < 9; ++r)
      for (int col = first; col <= last; ++col)
        if (t.rows[r] & (0x10 >> col)) c.FillRect(x + (col - first) * sx, y + r * sy, sx, sy, ink);
    return true;
  }
  return false;
}

// The main font sheet: glyphs of 64 x 64 cells at the places the text
// renderer reads them, each drawn as wide as its advance width.
Image FontSheet() {
  Canvas c(2048, 1728);
  // Widths the way the text renderer advances (see the glyph table).
  std::map<int, float> width;
  for (int ch = 32; ch < 160; ++ch) width[ch] = 17;
  const float capW[] = {34, 33, 33, 31, 30, 27, 39, 37, 16, 28, 34, 30, 40, 35, 35, 33, 35, 35, 29, 35, 37, 35, 38, 35, 34, 35};
  const float smallW[] = {26, 25, 24, 26, 24, 15, 25, 28, 12, 12, 25, 14, 39, 28, 22, 25, 25, 21, 22, 17, 27, 27, 32, 28, 26, 24};
  const float digitW[] = {26, 22, 27, 27, 28, 27, 27, 24, 28, 27};
  for (int i = 0; i < 26; ++i) width['A' + i] = capW[i], width['a' + i] = smallW[i];
  for (int i = 0; i < 10; ++i) width['0' + i] = digitW[i];
  for (auto [ch, v] : std::initializer_list<std::pair<int, float>>{{'#', 28}, {'$', 36}, {'%', 32}, {'&', 34}, {'\'', 7},
                                                                   {'+', 32}, {',', 10}, {'.', 10}, {'<', 28}, {'>', 28}, {'@', 28}})
    width[ch] = v;
  const Color white = Color::White();
  auto glyph = [&](float x, float y, char ch, float w) {
    if (ch == ' ') return;
    if (DrawDescender(c, x + 2, y + 14, std::max(4.0f, w - 5), 35, ch, white)) return;
    c.GlyphCentered(x + 2, y + 14, std::max(4.0f, w - 5), 35, ch, white);
  };
  for (int ch = 32; ch < 127; ++ch)
    glyph(static_cast<float>(((ch - 32) % 8) * 64), static_cast<float>(((ch - 32) / 8) * 64), static_cast<char>(ch), width[ch]);
  // 129, 133 and 134: a bullet and the two option arrows; 130 and 131 the
  // opening quotes.
  auto cellOf = [](int ch) { return Vector2(static_cast<float>(((ch - 32) % 8) * 64), static_cast<float>(((ch - 32) / 8) * 64)); };
  {
    const Vector2 p = cellOf(129);
    c.FillEllipse(p.X + 16, p.Y + 32, 8, 8, white);
    const Vector2 l = cellOf(134), rr = cellOf(133);
    c.FillPolygon({{l.X + 24, l.Y + 14}, {l.X + 4, l.Y + 32}, {l.X + 24, l.Y + 50}}, white);
    c.FillPolygon({{rr.X + 4, rr.Y + 14}, {rr.X + 24, rr.Y + 32}, {rr.X + 4, rr.Y + 50}}, white);
    glyph(cellOf(130).X, cellOf(130).Y, '"', 17);
    glyph(cellOf(131).X, cellOf(131).Y, '\'', 17);
    // The other cells of the block up to 159 have no character of their
    // own: a hollow box, so a stray character still shows.
    for (int ch = 127; ch < 160; ++ch) {
      if (ch == 129 || ch == 130 || ch == 131 || ch == 133 || ch == 134) continue;
      const Vector2 q = cellOf(ch);
      c.FillRect(q.X + 3, q.Y + 14, 11, 2, white);
      c.FillRect(q.X + 3, q.Y + 48, 11, 2, white);
      c.FillRect(q.X + 3, q.Y + 14, 2, 36, white);
      c.FillRect(q.X + 12, q.Y + 14, 2, 36, white);
    }
  }
  // Accented letters: the base letter with a mark above (or a cedilla).
  struct Accent {
    int k;
    char base;
    int mark;  // 0 acute, 1 grave, 2 circumflex, 3 tilde, 4 diaeresis, 5 cedilla, 6 none
  };
  std::vector<Accent> accents = {{100, '!', 6}, {101, '?', 6}, {102, '<', 6}, {103, '>', 6}, {104, 'N', 3}, {105, 'n', 3},
                                 {106, 'C', 5}, {107, 'c', 5}, {108, 'B', 6}, {109, 'R', 6}, {110, 'T', 6}};
  const char baseU[] = {'A', 'A', 'A', 'A', 'A', 'E', 'E', 'E', 'E', '-', 'E', 'I', 'I', 'I', '-', 'I',
                        'O', 'O', 'O', 'O', 'O', 'O', 'U', 'U', 'U', '-', 'U', 'Y', 'Y', '-', '-', '-'};
  const int markU[] = {1, 0, 2, 3, 4, 6, 1, 0, 2, 6, 4, 1, 0, 2, 6, 4, 1, 0, 2, 3, 4, 6, 1, 0, 2, 6, 4, 0, 4, 6, 6, 6};
  for (int i = 0; i < 32; ++i) {
    if (baseU[i] == '-') continue;
    accents.push_back({116 + i, baseU[i], markU[i]});
    const char lower = static_cast<char>(baseU[i] - 'A' + 'a');
    accents.push_back({148 + i, lower, markU[i]});
  }
  for (const Accent& a : accents) {
    const float x = static_cast<float>(((a.k - 100) % 16) * 64), y = 1024.0f + ((a.k - 100) / 16) * 64;
    glyph(x, y, a.base, std::isupper(static_cast<unsigned char>(a.base)) ? 32 : 25);
    const float mx = x + 14;
    switch (a.mark) {
      case 0: c.Line(Vector2(mx, y + 10), Vector2(mx + 7, y + 4), 3, white); break;
      case 1: c.Line(Vector2(mx, y + 4), Vector2(mx + 7, y + 10), 3, white); break;
      case 2: c.FillPolygon({{mx - 3, y + 11}, {mx + 4, y + 3}, {mx + 11, y + 11}}, white); break;
      case 3: c.Line(Vector2(mx - 3, y + 9), Vector2(mx + 11, y + 5), 3, white); break;
      case 4: c.FillRect(mx - 2, y + 5, 4, 4, white), c.FillRect(mx + 8, y + 5, 4, 4, white); break;
      case 5: c.Line(Vector2(mx + 2, y + 50), Vector2(mx + 6, y + 58), 3, white); break;
      default: break;
    }
  }
  // Cyrillic cells: a plain box each.
  for (int k = 180; k <= 274; ++k) {
    const float x = static_cast<float>(((k - 100) % 16) * 64), y = 1024.0f + ((k - 100) / 16) * 64;
    c.Ring(x + 14, y + 32, 8, 10, white);
  }
  // Controller buttons (cells 0..22 of the button block, both pad styles) and
  // the element icons (23..37).
  const char* buttonText[16] = {"v", "<>", "^", ">", "LT", "RT", "LB", "RB", "BK", "ST", "X", "Y", "A", "B", "L3", "R3"};
  const Color buttonColor[16] = {Color(200, 200, 200, 255), Color(200, 200, 200, 255), Color(200, 200, 200, 255),
                                 Color(200, 200, 200, 255), Color(150, 150, 160, 255), Color(150, 150, 160, 255),
                                 Color(150, 150, 160, 255), Color(150, 150, 160, 255), Color(120, 120, 130, 255),
                                 Color(120, 120, 130, 255), Color(60, 110, 220, 255), Color(230, 200, 40, 255),
                                 Color(60, 180, 70, 255), Color(210, 50, 50, 255), Color(120, 120, 130, 255),
                                 Color(120, 120, 130, 255)};
  auto button = [&](int k, const char* label, Color col, bool round) {
    const float x = 512.0f + (k % 8) * 64, y = static_cast<float>((k / 8) * 64);
    if (round) c.OutlinedEllipse(x + 32, y + 32, 26, 26, col, kInk, 3);
    else c.OutlinedRoundRect(x + 6, y + 10, 52, 44, 10, col, kInk, 3);
    c.Text(x + 32 - std::string_view(label).size() * 9, y + 25, label, 3, kInk);
  };
  for (int k = 0; k < 16; ++k) button(k, buttonText[k], buttonColor[k], k >= 10 && k <= 13);
  // The second pad style would fill cells 16..31, but 23..31 hold the
  // element icons that every player sees in item texts: those cells keep the
  // icons, so the second style has cells of its own only for the d-pad, LT,
  // RT and LB.
  for (int k = 16; k < 23; ++k) button(k, buttonText[k - 16], Scale(buttonColor[k - 16], 0.8f), false);
  for (int k = 23; k <= 37; ++k) {
    const float x = 512.0f + (k % 8) * 64, y = static_cast<float>((k / 8) * 64);
    c.OutlinedEllipse(x + 32, y + 32, 22, 22, Hsv((k - 23) / 15.0f, 0.7f, 0.95f), kInk, 3);
  }
  // Runes.
  for (int r = 0; r <= 20; ++r) {
    const float x = 512.0f + (r % 8) * 64, y = 832.0f + (r / 8) * 64;
    c.Line(Vector2(x + 32, y + 8), Vector2(x + 32, y + 56), 4, white);
    c.Line(Vector2(x + 32, y + 8 + (r % 5) * 8), Vector2(x + 12 + (r % 3) * 10, y + 30 + (r % 4) * 6), 4, white);
  }
  // Stick glyphs and the inline confirm arrow.
  c.FillPolygon({{1920 + 12, 1664 + 32}, {1920 + 40, 1664 + 12}, {1920 + 40, 1664 + 52}}, white);
  c.OutlinedEllipse(1856 + 32, 1664 + 32, 22, 22, Color(150, 150, 160, 255), kInk, 3);
  c.OutlinedEllipse(1792 + 32, 1664 + 32, 22, 22, Color(150, 150, 160, 255), kInk, 3);
  // The confirm arrow points down and left, its middle on the cell's
  // centre: the game turns it about that centre by an eighth of a turn or
  // more (count pickers' arrows point left and right, the inline confirm
  // arrow right), so it stands upright and both arrows of a picker stand at
  // one height.
  {
    const Vector2 centre(1984 + 32, 1664 + 32), along(-0.7071068f, 0.7071068f), across(0.7071068f, 0.7071068f);
    const Vector2 back = centre - along * 13;
    c.FillPolygon({centre + along * 26, back + across * 18, back - across * 18}, white);
  }
  DrawChallengeMark(c);
  return c.Take();
}

// The interface atlas: nine-slice panels, bar pieces, icons, creed marks,
// status icons, the skill tree's node images (and their locked variants) and
// the other cells the interface code names, at their fixed places.
Image InterfaceAtlas() {
  Canvas c(2048, 2048);
  DrawHudAtlasUnder(c);
  auto panel = [&](float x, float y, Color fill, Color rim) {
    c.OutlinedRoundRect(x + 2, y + 2, 124, 124, 16, fill, rim, 5);
    // Inside the rim the fill replaces what the outline drew, so a
    // translucent fill stays translucent.
    constexpr int kIn = 7, kSize = 114, kR = 11;
    for (int j = 0; j < kSize; ++j)
      for (int i = 0; i < kSize; ++i) {
        const int dx = std::max({0, kR - i, i - (kSize - 1 - kR)}), dy = std::max({0, kR - j, j - (kSize - 1 - kR)});
        if (dx * dx + dy * dy <= kR * kR)
          c.Set(static_cast<int>(x) + kIn + i, static_cast<int>(y) + kIn + j, fill);
      }
  };
  // Styles 0, 2 and 3 lie over the parchment, so their fill lets it show
  // (style 0 darkened under a veil, 2 and 3 as it is); style 1 has none.
  static constexpr uint8_t kFillAlpha[4] = {150, 230, 60, 60};
  for (int s = 0; s < 4; ++s)
    panel(0, s * 128.0f, Color(30 + s * 10, 28, 40, kFillAlpha[s]), Hsv(0.1f + s * 0.2f, 0.4f, 0.8f));
  panel(0, 1536, Color(20, 20, 20, 200), Color(200, 200, 200, 255));
  // Bar pieces.
  c.FillRect(128, 64, 4, 32, Color::White());
  c.FillRect(132, 64, 24, 32, Color::White());
  c.FillRect(156, 64, 4, 32, Color::White());
  // Icons (13 a row from x 192). The cells that hold other art (the
  // selection ring, the storage wheel, the arrow, the tree bar, gold and
  // currency) are left to it.
  auto otherArt = [](int n) {
    return n == 20 || n == 22 || n == 23 || n == 32 || n == 33 || n == 34 || n == 35 || n == 36 || n == 37 || n == 38;
  };
  for (int n = 0; n < 78; ++n) {
    if (otherArt(n)) continue;
    const float x = 192.0f + (n % 13) * 64, y = static_cast<float>((n / 13) * 64);
    if (DrawInterfaceIcon(c, x, y, 64, n)) continue;
    // A cell the interface never draws: a plain tile.
    c.OutlinedRoundRect(x + 6, y + 6, 52, 52, 12, Hsv(n / 78.0f, 0.5f, 0.85f), kInk, 3);
  }
  // Creed marks.
  for (int n = 0; n < 10; ++n) c.OutlinedEllipse(1280.0f + n * 64 + 32, 32, 26, 26, Hsv(n / 10.0f, 0.6f, 0.9f), kInk, 3);
  // Currency, gold, arrow (also the aim mark), cursor, storage wheel.
  c.OutlinedEllipse(960 + 32, 128 + 32, 22, 22, Color(150, 230, 255, 255), kInk, 3);
  c.OutlinedEllipse(896 + 32, 128 + 32, 22, 22, Color(240, 200, 70, 255), kInk, 3);
  c.FillPolygon({{576 + 12, 128 + 16}, {576 + 52, 128 + 32}, {576 + 12, 128 + 48}}, Color::White());
  c.FillPolygon({{1344 + 8, 192 + 6}, {1344 + 44, 192 + 30}, {1344 + 24, 192 + 34}, {1344 + 20, 192 + 56}}, Color::White());
  c.FillRect(768, 64, 128, 128, Color(0, 0, 0, 0));
  for (int k = 0; k < 8; ++k)
    c.Ring(768 + 64, 64 + 64, 40, 58, Color(255, 255, 255, 80 + k * 20), k * 0.785f, k * 0.785f + 0.6f);
  // Selection ring, tree bar, pips.
  c.Ring(640 + 32, 64 + 32, 24, 30, Color::White());
  c.FillRect(688, 160, 32, 32, Color::White());
  c.FillEllipse(1344 + 16, 96 + 16, 10, 10, Color(255, 240, 160, 255));
  c.FillEllipse(1344 + 16, 64 + 16, 10, 10, Color(80, 80, 90, 255));
  // Status icons.
  for (int n = 0; n < 18; ++n) {
    const float x = 960.0f + (n % 7) * 64, y = 512.0f + (n / 7) * 64;
    c.OutlinedEllipse(x + 32, y + 32, 24, 24, Hsv(n / 18.0f, 0.6f, 0.9f), kInk, 3);
  }
  DrawSkillNodeImages(c);
  DrawHudAtlasOver(c);
  DrawPickerArt(c);
  DrawEquippedMarkArt(c);
  return c.Take();
}

// The item atlas: one 128 x 128 image per item (16 a row), then the merchant
// portraits (images 212..215 and 432..434, 441, so the first page reaches
// row 27).
Image ItemsAtlas() {
  Canvas c(2048, 3584);
  for (const ItemIcon& icon : ItemIcons()) {
    const float x = static_cast<float>((icon.img % 16) * 128), y = static_cast<float>((icon.img / 16) * 128);
    DrawItemPicture(c, x, y, 128, icon);
  }
  const int portraits[] = {212, 213, 214, 215, 432, 433, 434, 441};
  for (int k = 0; k < 8; ++k) {
    const int n = portraits[k];
    const float x = static_cast<float>((n % 16) * 128), y = static_cast<float>((n / 16) * 128);
    c.OutlinedEllipse(x + 64, y + 50, 34, 38, Color(230, 190, 160, 255), kInk, 4);
    c.OutlinedRoundRect(x + 24, y + 86, 80, 40, 16, Hsv(k / 8.0f, 0.5f, 0.7f), kInk, 4);
  }
  DrawHudItemImages(c);
  return c.Take();
}

Image WorldMap() {
  Canvas c(512, 512, Color(210, 190, 150, 255));
  Rng rng(77);
  for (int k = 0; k < 40; ++k)
    c.FillEllipse(rng.Float(0, 512), rng.Float(0, 512), rng.Float(10, 45), rng.Float(10, 45), Color(120, 150, 100, 120));
  c.Ring(256, 256, 150, 155, Color(120, 80, 50, 200));
  return c.Take();
}

Image Circles() {
  Canvas c(512, 512);
  for (int k = 0; k < 5; ++k) c.Ring(256, 256, 80.0f + k * 34, 86.0f + k * 34, Color(255, 255, 255, 120 + k * 25), k * 0.5f, k * 0.5f + 4.5f);
  return c.Take();
}

}  // namespace

void BuildSheets(Output& out) {
  // Every sheet and texture is drawn on its own, in parallel.
  std::vector<SheetTask> tasks;
  // "sprites" first: a sheet name the list lacks resolves to sheet 0.
  tasks.push_back(SpritesSheet);
  tasks.push_back(SwooshSheet);
  tasks.push_back(LogoSheet);
  tasks.push_back(SmashablesSheet);
  tasks.push_back(SmashbitsSheet);
  tasks.push_back(EndingTreesSheet);
  tasks.push_back(MapSheet);
  AddCharacterSheets(tasks);
  tasks.push_back(ShrineDressingSheet);

  struct Texture {
    const char* name;
    std::function<Image()> draw;
  };
  const std::vector<Texture> textures = {
      {"items", ItemsAtlas},
      {"text", FontSheet},
      {"interface", InterfaceAtlas},
      {"1x1", [] { return SolidImage(1, 1, Color::White()); }},
      {"kvologo", [] { return Logo("VESK", Color(255, 230, 180, 255), false); }},
      {"kvologoblur", [] { return Logo("VESK", Color(255, 200, 120, 160), true); }},
      {"circles", Circles},
      {"jovlogo", [] { return Logo("IVRE", Color(200, 220, 255, 255), false); }},
      {"mapback0", [] { return Backdrop(1024, 512, Color(40, 50, 90, 255), Color(150, 120, 110, 255), 1); }},
      {"mapback1", [] { return Backdrop(1024, 512, Color(20, 25, 40, 255), Color(70, 60, 80, 255), 2); }},
      {"mapback2", StarrySky},
      {"worldmap", WorldMap},
      {"water", [] { return Noise(128, 128, 11, true); }},
      {"noise", [] { return Noise(128, 128, 12, false); }},
      {"glowingdeath", [] { return Noise(128, 128, 13, true); }},
      {"waterstain", CloudStainImage},
      {"parchment", ParchmentImage},
      {"fasttravel", FastTravelPictures},
      {"xbox360gamepad", XboxPadDiagram},
      {"ps4gamepad", Ps4PadDiagram},
      {"jptext", [] { return JapaneseFontSheet(MakeGlyphs()); }},
  };

  // Each job draws one picture and writes it at once, the big atlases first
  // so that the slow encodings start early.
  std::vector<std::unique_ptr<XTexture>> list(tasks.size());
  const size_t n = textures.size();
  ParallelFor(n + tasks.size(), [&](size_t i) {
    if (i < n) {
      out.WritePngNow(std::string("Content/gfx/") + textures[i].name + ".png", textures[i].draw());
      return;
    }
    BuiltSheet s = tasks[i - n]();
    out.WritePngNow("Content/gfx/" + s.sheet->name + ".png", s.image);
    list[i - n] = std::move(s.sheet);
  });
  out.WriteBytes(Textures::LIST_PATH, SheetListWriter::ToBytes(list));
}

}  // namespace demo
