/*
 * Turns the per-area presets into the grading of the current frame. A caller passes the current
 * area, the previous area and the transition progress; the two presets are blended linearly, and
 * the results go to effect parameters, the shared bloom settings, the light map's glow settings
 * and the player's weather. PrepareMainEffect collects its working values in a Grade, lets game
 * events change them in a fixed order, and writes them out last. The presets and loaded assets sit
 * in State(), so Init has to run before any parchment can be drawn. An invalid area id makes the
 * blending functions return early or give defaults.
 */
#include "map/layertint/LayerTintCatalog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/BloomParams.h"
#include "base/DebugMgr.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/GlowMgr.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "particles/DotsMgr.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "player/CamMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "services/ScrollManager.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Every blended number of a preset.
using F = float LayerTintData::*;
// Pointers to members let Blend walk the preset in one loop. A float added to LayerTintData but
// not listed here would jump to the current area's value in Blend instead of fading.
constexpr F kFields[] = {
    &LayerTintData::tR,          &LayerTintData::tG,          &LayerTintData::tB,
    &LayerTintData::bR,          &LayerTintData::bG,          &LayerTintData::bB,
    &LayerTintData::gamma,       &LayerTintData::brite,       &LayerTintData::bloomThreshhold,
    &LayerTintData::bloomBase,   &LayerTintData::bloomIntensity, &LayerTintData::bloomSat,
    &LayerTintData::floorVal,    &LayerTintData::lightThresh, &LayerTintData::lightBlue,
    &LayerTintData::lightRed,    &LayerTintData::lightDesat,  &LayerTintData::darkBlur,
    &LayerTintData::bgR,         &LayerTintData::bgG,         &LayerTintData::bgB,
    &LayerTintData::burnR,       &LayerTintData::burnG,       &LayerTintData::burnB,
    &LayerTintData::sat,         &LayerTintData::pR,          &LayerTintData::pG,
    &LayerTintData::pB,          &LayerTintData::pA,          &LayerTintData::lightMap,
    &LayerTintData::lightFac,    &LayerTintData::dotsAlpha,   &LayerTintData::snowAlpha,
    &LayerTintData::rainAlpha,   &LayerTintData::leavesAlpha, &LayerTintData::bloodAlpha,
    &LayerTintData::bloodSat,
};
using L = float LayerTintLayer::*;
constexpr L kLayerFields[] = {&LayerTintLayer::r, &LayerTintLayer::g, &LayerTintLayer::b, &LayerTintLayer::sat,
                              &LayerTintLayer::tint};

// t is not clamped: 0 gives a, 1 gives b, and a value outside that range extrapolates.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The id is not checked here, and a negative one would become a huge index through the cast, so
// callers test Valid first.
const LayerTintData& Preset(int id) { return LayerTintCatalog::State().layerTintData[static_cast<size_t>(id)]; }

bool Valid(int layer, int pLayer) { return LayerTintCatalog::ValidArea(layer) && LayerTintCatalog::ValidArea(pLayer); }

float Blended(F f, int layer, int pLayer, float prog) { return Lerp(Preset(pLayer).*f, Preset(layer).*f, prog); }

// Rounding down rather than toward zero keeps the wrap continuous for negative input: -0.25 gives
// 0.75.
float Frac(float v) { return v - std::floor(v); }

// A null effect skips only the parameter write, so a caller without one still updates the bloom,
// glow and weather values.
void Set(Effect* e, EffectParameterHandle& param, float v) {
  if (e) param(*e).SetValue(v);
}

// The shrine grading of step 11 for one shrine at weight t.
struct Grade {
  // B ends up in brite, S in the bloom stage's baseSat, G in gamma and C in the three burn
  // channels. leaves starts at 0 and is added to the blended leaf amount after the shrines.
  float B = 0, S = 0, G = 0;
  float C[3] = {0, 0, 0};
  float leaves = 0;
};

void ApplyShrine(const Ivrenhold& shrine, float t, Grade& g) {
  // The claim factor runs from 0.25 at claimFrame 0 to 1 at claimFrame 1 and is capped there.
  float c = std::min(1.0f, 0.25f + 0.75f * shrine.claimFrame);
  if (shrine.shrine) {
    for (float& ch : g.C) ch -= 2 * c * t;
    g.B += 0.1f * c * t;
    // Reduced only after burn and brightness have used the full factor. With claimFrame 1 and t 1,
    // burn drops by 2 and brightness gains 0.1, then saturation is scaled by 0.75 and gamma falls
    // by 0.075.
    c *= 0.75f;
  }
  // Moves saturation toward S * c by weight t: with c 0.25, t 1 leaves a quarter of it and t 0.5
  // leaves 0.625.
  g.S += (g.S * c - g.S) * t;
  g.G += 0.3f * (c - 1) * t;
  if (shrine.desecrationAlpha > 0) {
    g.C[1] -= shrine.desecrationAlpha * t;
    g.C[2] -= shrine.desecrationAlpha * t;
  }
  if (shrine.creed == 4) {
    // c is at most 1 here, so cp is zero or negative and the leaves gain at least t; c 0.25 gives
    // 1.225 * t.
    const float cp = 0.3f * (c - 1);
    g.leaves += (1 - cp) * t;
  }
}

// Null stands for both an index out of range and an empty slot, so callers need just one test for
// "no shrine".
const Ivrenhold* ShrineAt(int idx) {
  if (idx < 0 || idx >= IvrenholdMgr::MAX_IVRENHOLDS) return nullptr;
  const auto& s = MapMgr::Shrines().ivrenholds[static_cast<size_t>(idx)];
  return s ? &*s : nullptr;
}

}  // namespace

float LayerTintCatalog::LevelUpBoost(float u) {
  // The clock runs from 4 down to 0 and pays its levels as it crosses 2:
  // the boost grows toward the pay-out, jumps for the burst just before it
  // and fades with the clock.
  if (u > 0 && u < 2.1f) return u / 1.5f;
  // Rises from 0 at u 4 to 0.475 at 2.1; just below 2.1 the other branch takes over at about 1.4
  // and falls to 0 with the clock.
  if (u >= 2.1f && u < 4) return (4 - u) / 4;
  return 0;
}

float LayerTintCatalog::LayerLightning(int l, float flash) {
  static constexpr float kScale[5] = {0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
  // Layers outside 0..4 take the full scale. A flash of 1 adds 0.25 to layer 0, 0.05 to layer 4
  // and 0.5 to layer 5 and beyond.
  const float s = l >= 0 && l < 5 ? kScale[l] : 1.0f;
  return flash * s * 0.5f;
}

LayerTintData LayerTintCatalog::Blend(int layer, int pLayer, float prog) {
  if (!Valid(layer, pLayer)) return {};
  // Starting from a copy of the current preset gives the result its name and indoors flag, which
  // have no blend between two areas.
  LayerTintData d = Preset(layer);
  for (F f : kFields) d.*f = Blended(f, layer, pLayer, prog);
  for (size_t l = 0; l < d.layerTintLayer.size(); ++l)
    for (L f : kLayerFields)
      d.layerTintLayer[l].*f = Lerp(Preset(pLayer).layerTintLayer[l].*f, Preset(layer).layerTintLayer[l].*f, prog);
  return d;
}

float LayerTintCatalog::GetLightMap(int layer, int pLayer, float prog) {
  if (!Valid(layer, pLayer)) return 0;
  return Blended(&LayerTintData::lightMap, layer, pLayer, prog);
}

LayerTintCatalog::BloodLook LayerTintCatalog::GetBloodLook(int layer, int pLayer, float prog) {
  if (!Valid(layer, pLayer)) return {};
  return {Blended(&LayerTintData::bloodAlpha, layer, pLayer, prog), Blended(&LayerTintData::bloodSat, layer, pLayer, prog)};
}

void LayerTintCatalog::Init(ContentManager* content, GraphicsDevice*) {
  LayerTintCatalogState& s = State();
  // In work mode the presets in State() may hold the editor's changes, and rebuilding them would
  // throw those away.
  if (!DebugMgr::State().layerWorkMode) s.layerTintData = InitData();
  // Cleared before the null check so that an Init without content leaves no pointers to assets of
  // an earlier content manager.
  s.parchmentTex = nullptr;
  s.parchmentEffect = s.gameParchEffect = nullptr;
  if (!content) return;
  s.parchmentTex = RenderTools::TryLoadTexture(content, "gfx/parchment");
  s.parchmentEffect = RenderTools::TryLoadEffect(content, "fx/parchment");
  s.gameParchEffect = RenderTools::TryLoadEffect(content, "fx/gameparch");
  const std::filesystem::path root(content->RootDirectory());
  // The dev folder sits beside the content folder: a root of "game/Content" gives
  // "game/dev/LayerTintData.cpp". A root without a parent gets the folder inside itself.
  s.editorOutputPath = ((root.has_parent_path() ? root.parent_path() : root) / "dev" / "LayerTintData.cpp").string();
}

// Steps 5 to 13 change the Grade or the bloom values set in steps 3 and 4, so those must come
// first and the writes of step 14 last. With an invalid area nothing is written and the previous
// values stay. A null p skips the steps that need a player.
void LayerTintCatalog::PrepareMainEffect(Effect* e, int layer, int pLayer, float prog, Player* p) {
  LayerTintGradingParams& grading = State().grading;
  if (!Valid(layer, pLayer)) return;
  auto v = [&](F f) { return Blended(f, layer, pLayer, prog); };
  using D = LayerTintData;
  // 1. The light map.
  const float lightMap = v(&D::lightMap);
  GlowMgr& glows = MapMgr::State().glow;
  glows.alpha = lightMap;
  glows.lightFac = v(&D::lightFac);
  // 2. Tint and base colours; the lens curve.
  Set(e, grading.tR, v(&D::tR));
  Set(e, grading.tG, v(&D::tG));
  Set(e, grading.tB, v(&D::tB));
  Set(e, grading.bR, v(&D::bR));
  Set(e, grading.bG, v(&D::bG));
  Set(e, grading.bB, v(&D::bB));
  Set(e, grading.k, 0);
  Set(e, grading.kcube, 0.03f);
  // 3. The bloom stage.
  BloomParamsState& bloom = BloomParams::State();
  bloom.bloomBase = v(&D::bloomBase);
  bloom.bloomIntensity = v(&D::bloomIntensity);
  bloom.bloomSat = v(&D::bloomSat);
  bloom.bloomThreshhold = v(&D::bloomThreshhold);
  bloom.floorValue = v(&D::floorVal);
  bloom.lightThresh = v(&D::lightThresh);
  bloom.lightBlue = v(&D::lightBlue);
  bloom.lightRed = v(&D::lightRed);
  bloom.lightDesat = v(&D::lightDesat);
  bloom.darkBlur = v(&D::darkBlur);
  // Here the light map counts only as on or off per area, whatever its strength. Going from an
  // area with 0 to one with 0.35, progress 0.5 gives 0.5.
  const float lOld = Preset(pLayer).lightMap > 0 ? 1.0f : 0.0f, lNew = Preset(layer).lightMap > 0 ? 1.0f : 0.0f;
  bloom.lightFac = Lerp(lOld, lNew, prog);
  // 4. Working values.
  Grade g;
  g.B = v(&D::brite) * 0.75f;
  g.S = v(&D::sat);
  g.G = v(&D::gamma);
  g.C[0] = v(&D::burnR);
  g.C[1] = v(&D::burnG);
  g.C[2] = v(&D::burnB);
  // 5. The end-of-fight flash.
  if (GameState::State().flashingEndFrame > 2) {
    // Only the part of the clock above 2 counts, so the flash fades out smoothly as it reaches 2.
    // At 2.5 gamma gains 0.15 and brightness 0.25.
    g.G += 0.3f * (GameState::State().flashingEndFrame - 2);
    g.B += 0.5f * (GameState::State().flashingEndFrame - 2);
  }
  if (p) {
    // 6. Respawn.
    if (const float r = p->respawnFrame; r > 0) {
      // Replaces the preset's bloomBase instead of scaling it; the floor of 0.2 is reached at r
      // 0.8. The floors below also lift values that were already under them.
      bloom.bloomBase = std::max(0.2f, 1 - r);
      bloom.bloomThreshhold = std::max(0.2f, bloom.bloomThreshhold - r);
      g.G = std::max(-0.1f, g.G - 0.2f * r);
      g.S = std::max(0.3f, g.S - 0.2f * r);
    }
    // 7. Fast travel.
    if (const float f = p->fastTravelFrame; f > 1 && f < 3) {
      // A triangle over the clock: 0 at 1, full at 2, back to 0 at 3. At 2.5 w is 0.5 and
      // bloomBase becomes 0.5, replacing what the respawn step set.
      const float w = f < 2 ? f - 1 : 3 - f;
      bloom.bloomBase = std::max(0.2f, 1 - w);
      g.G = std::max(-0.1f, g.G - 0.2f * w);
      g.S = std::max(0.3f, g.S - 0.2f * w);
    }
    // 8. Level-up.
    const float w = LevelUpBoost(p->levelupFrame);
    bloom.bloomIntensity += w;
    bloom.bloomSat += w;
  }
  // 9. The player character's light.
  const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  if (c && lightMap > 0) {
    float light = c->buffs.GetLight();
    if (light > 0) {
      // Ramps the light in with the light map, so nothing jumps when the map appears: at 0.1 half
      // the light counts, and at 0.2 the factor reaches 1.
      if (lightMap < 0.2f) light *= 5 * lightMap;
      bloom.bloomIntensity += light;
      bloom.bloomSat = std::max(0.0f, bloom.bloomSat - light / 2);
    }
  }
  // 10. Vignette and weather.
  bloom.bloomVignette = GameState::Program().coopPlayerIdx >= 0 ? 0.0f : 0.5f;
  float leaves = v(&D::leavesAlpha);
  // 11. Shrines.
  if (p && c) {
    const int in = MapMgr::Shrines().GetIvrenholdIn(c);
    // Inside a shrine the weight is 1 when the area is settled and follows progress during a
    // transition. Outside one, a transition fades the last remembered shrine out with 1 - prog.
    if (const Ivrenhold* s = ShrineAt(in)) ApplyShrine(*s, layer == pLayer ? 1.0f : prog, g);
    else if (layer != pLayer)
      if (const Ivrenhold* left = ShrineAt(p->pIvrenIn)) ApplyShrine(*left, 1 - prog, g);
    // Stored only while no transition runs; otherwise the shrine being left would be forgotten on
    // the transition's first frame and its grading would snap off.
    if (layer == pLayer) p->pIvrenIn = in;
  }
  leaves += g.leaves;
  if (p && p->camMgr.dotsMgr) {
    DotsMgr& d = *p->camMgr.dotsMgr;
    d.dotsAlpha = v(&D::dotsAlpha);
    d.snowAlpha = v(&D::snowAlpha);
    d.rainAlpha = v(&D::rainAlpha);
    d.leavesAlpha = leaves;
  }
  // 12. Scarecrow fright.
  if (p && p->camMgr.scarecrowfreak > 0) {
    const float s = p->camMgr.scarecrowfreak;
    // Fright 1 removes all saturation and lowers burn by 2; 0.5 halves saturation and lowers burn
    // by 1.
    g.S *= 1 - s;
    for (float& ch : g.C) ch -= 2 * s;
  }
  // 13. Lightning.
  const float flash = MapMgr::GetLightningFlash(MapMgr::State().lightningFrame);
  if (layer == Map::LAYER_SHIP_OUT) {
    // Tested against the current area alone, so the effect starts at once on entering, unblended.
    // A flash of 0.5 adds 2 to brightness, cuts saturation to 0.6 of itself and lowers gamma by
    // 0.1.
    g.B += 4 * flash;
    g.S *= 1 - 0.8f * flash;
    g.G -= 0.2f * flash;
  } else if (layer == Map::LAYER_STORMY) {
    for (float& ch : g.C) ch += 2 * flash;
    g.B += 0.1f * flash;
    const float lf = MapMgr::State().lightningFrame;
    // An extra spike in the first 0.1 of the storm clock: it climbs to 0.5 at 0.05 and is gone at
    // 0.1. The max keeps a negative clock from darkening the scene.
    if (lf < 0.1f) g.B += lf > 0.05f ? 10 * (0.1f - lf) : 10 * std::max(0.0f, lf);
  }
  // 14. Burn, brightness, the new-game fade, gamma and saturation.
  Set(e, grading.burnR, g.C[0]);
  Set(e, grading.burnG, g.C[1]);
  Set(e, grading.burnB, g.C[2]);
  Set(e, grading.brite, g.B);
  if (const float n = GameState::State().newGameFrame; n > 0) {
    // Has to precede the two writes below. At n 0.5 gamma gains 0.6 and saturation loses 0.5,
    // stopping at 0.
    g.G += 1.2f * n;
    g.S = std::max(0.0f, g.S - n);
  }
  Set(e, grading.gamma, g.G);
  bloom.baseSat = g.S;
}

// Overwrites the same shared bloom and glow settings as the scene grading, so PrepareMainEffect
// must run again before the world is drawn. The light threshold, light colours and dark blur keep
// their last values.
void LayerTintCatalog::PrepareMenuEffect(Effect* e) {
  LayerTintGradingParams& grading = State().grading;
  for (EffectParameterHandle* n :
       {&grading.tR, &grading.tG, &grading.tB, &grading.bR, &grading.bG, &grading.bB, &grading.brite})
    Set(e, *n, 1);
  Set(e, grading.gamma, 0.1f);
  for (EffectParameterHandle* n : {&grading.burnR, &grading.burnG, &grading.burnB, &grading.k}) Set(e, *n, 0);
  Set(e, grading.kcube, 0.05f);
  BloomParamsState& bloom = BloomParams::State();
  bloom.lightFac = 0;
  bloom.floorValue = 0;
  MapMgr::State().glow.alpha = 0;
  bloom.bloomBase = 1;
  bloom.bloomThreshhold = 0.1f;
  bloom.bloomIntensity = 1;
  bloom.bloomSat = 0;
  bloom.baseSat = 0;
  bloom.bloomVignette = 2;
}

void LayerTintCatalog::SetBloomTint(Effect* e, Player* p, int l, int layer, int pLayer, float prog, float detailFac) {
  // l indexes the preset's layers, the detail weights and the default depths, so it must be within
  // 0..18.
  if (!e || !Valid(layer, pLayer) || l < 0 || l >= LayerTintData::TOTAL_MAP_LAYERS) return;
  const auto blend = [&](L f) {
    return Lerp(Preset(pLayer).layerTintLayer[static_cast<size_t>(l)].*f,
                Preset(layer).layerTintLayer[static_cast<size_t>(l)].*f, prog);
  };
  float r = blend(&LayerTintLayer::r), g = blend(&LayerTintLayer::g), b = blend(&LayerTintLayer::b);
  float sat = blend(&LayerTintLayer::sat);
  const float tint = blend(&LayerTintLayer::tint);
  // Lightning brightens the layers (the far ones less) and takes their
  // colour while it flashes; between strikes the flash is 0 and the layer
  // keeps its saturation.
  if (layer == Map::LAYER_SHIP_OUT || layer == Map::LAYER_STORMY) {
    const float add = LayerLightning(l, MapMgr::GetLightningFlash(MapMgr::State().lightningFrame));
    r += add;
    g += add;
    b += add;
    sat *= std::max(0.0f, 1 - add);
  }
  if (p && p->camMgr.scarecrowfreak > 0) {
    static constexpr float kNear[5] = {1, 0.95f, 0.9f, 0.8f, 0.7f};
    float f = 1;
    if (l < 5) f = kNear[l];
    if (l == 13) f = 0.95f;
    if (l == 14) f = 0.8f;
    // At full fright layer 0 turns black while layer 4 keeps 0.3 of its colour. Layers from 5 up
    // turn black too, except 13 with 0.05 and 14 with 0.2.
    const float k = 1 - f * p->camMgr.scarecrowfreak;
    r *= k;
    g *= k;
    b *= k;
  }
  EffectParameterCollection& ps = e->Parameters;
  ps["r"].SetValue(r);
  ps["g"].SetValue(g);
  ps["b"].SetValue(b);
  ps["sat"].SetValue(sat);
  ps["tint"].SetValue(tint);
  if (GameState::Program().detailRenderMode != 0) {
    // Our backend samples pixel centres at half-integers already, so the
    // projection needs no half-pixel shift; the detail box spans the real
    // screen.
    const Vector2 size = ScrollManager::State().screenSize;
    ps["MatrixTransform"].SetValue(Matrix::CreateOrthographicOffCenter(0, size.X, size.Y, 0, 0, 1));
    static constexpr float kWeight[LayerTintData::TOTAL_MAP_LAYERS] = {
        1.4f, 1.35f, 1.25f, 1.2f, 1.2f, 1, 1.1f, 1.2f, 1.25f, 1.35f, 1.4f, 1.35f, 1.25f, 1.2f, 1.2f, 1, 1.1f, 1.2f, 1.25f};
    ps["detailAlpha"].SetValue(detailFac * kWeight[l]);
    ps["screenSizeX"].SetValue(size.X);
    ps["screenSizeY"].SetValue(size.Y);
    const float depth = Layer::DEFAULT_DEPTH[l];
    const Vector2 a = ScrollManager::GetRealLoc(Vector2(0, 0), depth);
    const Vector2 z = ScrollManager::GetRealLoc(size, depth);
    // The detail box is measured in screen sizes. Both X edges get the same 2000 offset, which
    // moves the box without changing its width.
    ps["detailX1"].SetValue((a.X + 2000) / size.X);
    ps["detailY1"].SetValue(a.Y / size.Y);
    ps["detailX2"].SetValue((z.X + 2000) / size.X);
    ps["detailY2"].SetValue(z.Y / size.Y);
    ps["ParchmentTexture"].SetValue(State().parchmentTex);
  }
}

void LayerTintCatalog::Finalize(int layer, int pLayer, float prog, Player*) {
  if (!Valid(layer, pLayer)) return;
  DrawParchment(layer, pLayer, prog);
}

void LayerTintCatalog::DrawParchment(int layer, int pLayer, float prog) {
  if (!Valid(layer, pLayer) || !SpriteTools::State().sprite || !State().parchmentTex) return;
  const float pA = Blended(&LayerTintData::pA, layer, pLayer, prog);
  // An alpha of 0 selects the edge frame, so during a blend the overlay takes over as soon as
  // either preset contributes some alpha.
  if (!(pA > 0)) {
    DrawParchmentOnly();
    return;
  }
  if (!State().parchmentEffect) return;
  const Vector2 size = ScrollManager::State().screenSize;
  EffectParameterCollection& ps = State().parchmentEffect->Parameters;
  // The offset repeats every three screen widths: at width 1920 a scroll of 7200 gives 1.25, which
  // wraps to 0.25.
  ps["pX"].SetValue(Frac(ScrollManager::State().scroll.X / (3 * size.X)));
  ps["pY"].SetValue(Frac(ScrollManager::State().scroll.Y / (3 * size.Y)));
  ps["pA"].SetValue(pA);
  ps["r"].SetValue(Blended(&LayerTintData::pR, layer, pLayer, prog));
  ps["g"].SetValue(Blended(&LayerTintData::pG, layer, pLayer, prog));
  ps["b"].SetValue(Blended(&LayerTintData::pB, layer, pLayer, prog));
  ps["MatrixTransform"].SetValue(Matrix::CreateOrthographicOffCenter(0, size.X, size.Y, 0, 0, 1));
  SpriteTools::BeginAlpha(State().parchmentEffect);
  SpriteTools::State().sprite->Draw(
      State().parchmentTex, Rectangle(0, 0, static_cast<int>(size.X), static_cast<int>(size.Y)), Color::White());
  SpriteTools::End();
}

void LayerTintCatalog::DrawParchmentOnly() {
  // The height test also protects the division by the texture's height below.
  if (!SpriteTools::State().sprite || !State().parchmentTex || State().parchmentTex->Height() <= 0) return;
  const Vector2 size = ScrollManager::State().screenSize;
  const int w = static_cast<int>(size.X), hgt = static_cast<int>(size.Y);
  // The strip is a thirteenth of the screen width thick, 147 px at 1920. Integer division gives 0
  // below 13 px, and then nothing is drawn.
  const int h = w / 13;
  if (h <= 0) return;
  if (State().gameParchEffect) {
    EffectParameterCollection& ps = State().gameParchEffect->Parameters;
    ps["baseFac"].SetValue(0.0f);
    ps["parchFac"].SetValue(0.1f);
    ps["h"].SetValue(static_cast<float>(h) / static_cast<float>(State().parchmentTex->Height()));
    const float clock = MapMgr::Content().map ? MapMgr::Content().map->delta : 0.0f;
    // frame sweeps 0 to 3 once per pi of the map clock: a clock of pi / 2 gives 1.5. Without a map
    // it stays 0.
    ps["frame"].SetValue(3 * Frac(clock / kTwoPi * 2));
    ps["MatrixTransform"].SetValue(Matrix::CreateOrthographicOffCenter(0, size.X, size.Y, 0, 0, 1));
  }
  SpriteTools::BeginWrappedSubtractive(State().gameParchEffect);
  // Both strips lie flat in the source; the side ones are as long as the screen is high and get
  // upright by rotation.
  const Rectangle across(0, 0, w, h), down(0, 0, hgt, h);
  const Color white = Color::White();
  // Half of pi, a quarter turn, despite the multiples of it used below.
  const float half = kTwoPi / 4;
  SpriteBatch* sb = SpriteTools::State().sprite;
  // The strips run clockwise, each pivoting on the screen corner where it starts: right along the
  // top, down the right side, left along the bottom, up the left side. The turn keeps their
  // thickness pointing inward, and each corner square is covered by two strips.
  sb->Draw(State().parchmentTex, Vector2(0, 0), &across, white, 0, Vector2(0, 0), 1.0f, SpriteEffects_None, 0);
  sb->Draw(State().parchmentTex, Vector2(size.X, 0), &down, white, half, Vector2(0, 0), 1.0f, SpriteEffects_None, 0);
  sb->Draw(State().parchmentTex, Vector2(size.X, size.Y), &across, white, 2 * half, Vector2(0, 0), 1.0f,
           SpriteEffects_None, 0);
  sb->Draw(State().parchmentTex, Vector2(0, size.Y), &down, white, 3 * half, Vector2(0, 0), 1.0f, SpriteEffects_None,
           0);
  SpriteTools::End();
}
