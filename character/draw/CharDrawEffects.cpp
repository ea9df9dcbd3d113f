/*
 * Draws the light and glow effects that go with a character's body parts, and picks the tint
 * effect under which the parts are drawn. Sprites go through the shared sprite batch, while light
 * is queued in the map's GlowMgr, so the light-only paths need no open batch. DrawGlowEffects
 * swaps the caller's batch for additive or subtractive ones and hands over to RestartEffect before
 * returning, so the parts that follow get their usual blending back. Motion comes from the map
 * clock and flicker from random values taken on each call, so nothing here stores animation state.
 */
#include "character/draw/CharDrawEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/CharBuffs.h"
#include "character/Character.h"
#include "character/draw/CharEffects.h"
#include "content/MonsterDef.h"
#include "content/Part.h"
#include "map/GlowMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "menu/LogoRender.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
using F = XSpriteFlags;

// Returns null for an index out of range, an empty slot or a sheet that is not loaded yet, so
// callers test the pointer and skip their sprites. The texture table keeps ownership.
XTexture* LoadedSheet(int idx) {
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size())) return nullptr;
  XTexture* s = Textures::State().tex[static_cast<size_t>(idx)].get();
  return s && s->IsLoaded() ? s : nullptr;
}

// Without a map the clock reads 0: effects still draw, but their turning and pulsing stand still.
float MapClock() { return MapMgr::Content().map ? MapMgr::Content().map->delta : 0; }

// Axis and Normal are the rotated x and y directions of a part. At rotation 0 they are (1, 0) and
// (0, 1), so subtracting the normal moves up the screen.
Vector2 Axis(float r) { return Vector2(std::cos(r), std::sin(r)); }
Vector2 Normal(float r) { return Vector2(-std::sin(r), std::cos(r)); }

// The blend mode belongs to the whole batch, so changing it means closing the open batch first.
// The sprite batch must exist; DrawGlowEffects checks that before calling.
void Begin(bool subtractive) {
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
  if (subtractive)
    SpriteTools::BeginSubtractive();
  else
    SpriteTools::BeginAdditive();
}

// Sprites of the particle sheet.
struct Sprites {
  // Never null: DrawGlowEffects returns before building this struct when the sheet is missing.
  XTexture* s;
  void Draw(Vector2 at, int cell, Vector2 size, float rot, float r, float g, float b, float a) const {
    s->Draw(at, cell, size, rot, r, g, b, a);
  }
  void Draw(Vector2 at, int cell, float size, float rot, float r, float g, float b, float a) const {
    s->Draw(at, cell, Vector2(size, size), rot, r, g, b, a);
  }
  // n sprites of cells 41.., each turned by the map clock (odd one way,
  // even the other) plus `turn`.
  void Swirl(int n, Vector2 at, float size, float turn, float r, float g, float b, float a) const {
    const float t = MapClock();
    // The cell wraps after nine: with n = 10 the last sprite is cell 41 again, but k = 9 is odd,
    // so it turns against the first one.
    for (int k = 0; k < n; ++k) Draw(at, 41 + k % 9, size, t * (k % 2 == 1 ? 1.0f : -1.0f) + turn, r, g, b, a);
  }
  // Three copies of cell 0 whose alphas swing between 0 and 1, two radians apart, so they do not
  // peak together. The random phase is rolled anew on each call and makes the pulse flicker.
  void Pulse(Vector2 at, float scale, float r1, float g1, float b1, float r2, float g2, float b2) const {
    const float t = MapClock() * 4 + Rand::GetRandomFloat(0, 1);
    Draw(at, 0, 0.25f * scale, 0, r1, g1, b1, 0.5f + 0.5f * std::cos(t));
    Draw(at, 0, 0.1f * scale, 0, r1, g1, b1, 0.5f + 0.5f * std::cos(t + 2));
    Draw(at, 0, scale, 0, r2, g2, b2, 0.5f + 0.5f * std::cos(t + 4));
  }
};
}  // namespace

// Chooses the effect by the flags of the sprite cell behind partIdx. Every return in here comes
// before the first Begin, so a part with nothing to show leaves the caller's batch untouched; keep
// that order when adding a case.
void CharDrawEffects::DrawGlowEffects(float alpha, Vector2 location, float scale, float rotation, int partIdx,
                                      float gore, const MonsterDef* mDef, bool flip, bool dyingBossMode) {
  if (!c || dyingBossMode || !SpriteTools::State().sprite) return;
  const XTexture* body = LoadedSheet(c->draw.GetBodySheet());
  const XSprite* cell = body ? body->GetSprite(partIdx) : nullptr;
  XTexture* sheet = LoadedSheet(ParticleManager::Content().spritesTexIdx);
  if (!cell || cell->flags <= 0 || !sheet) return;
  const Sprites sp{sheet};
  // Gore of -1 or less means none. Otherwise it eats into the alpha: alpha 1 with gore 0.3 gives
  // 0.7, and the result can fall to zero or below, which some cases test for.
  const float A = gore > -1 ? alpha - gore : alpha;
  // Mirrors offsets along the part's axis only; offsets along the normal are the same for both
  // facings.
  const float m = flip ? -1.0f : 1.0f;
  const float t = MapClock();
  const Vector2 axis = Axis(rotation), normal = Normal(rotation);
  // phaseThresh is a percentage: with 2000 maximum HP and a threshold of 50, the phase starts
  // below 1000. Without a monster definition it never starts.
  const bool phased = mDef && c->hp < c->stats.GetMaxHP() * mDef->phaseThresh / 100;
  // Stays true for each case that opened its own batch; only the default case clears it, so that
  // the caller's batch is not restarted for nothing.
  bool drew = true;
  switch (cell->flags) {
    case F::CHAR_FLAGS_DREAD_HELM_1:
    case F::CHAR_FLAGS_DREAD_HELM_2: {
      if (!phased) return;
      Begin(false);
      const int eyes = cell->flags == F::CHAR_FLAGS_DREAD_HELM_1 ? 1 : 2;
      for (int eye = 0; eye < eyes; ++eye) {
        // The first eye sits at x = 12 and the second at 12 - 17.5 = -5.5, both 18.5 above the
        // part's point before scaling and mirroring.
        const Vector2 o(eye == 0 ? 12.0f : 12.0f - 17.5f, -18.5f);
        const Vector2 at = location + axis * (o.X * scale * m) + normal * (o.Y * scale);
        for (int j = 0; j < 3; ++j)
          sp.Draw(at, 56 + (j + eye) % 5, scale * (0.05f + 0.01f * static_cast<float>(j)),
                  t * (static_cast<float>(j) - 0.5f), 1, 1, 1, 0.2f * alpha + Rand::GetRandomFloat(0, 1));
        sp.Draw(at, 0, 0.5f * scale, t * -2, 0, 0, 1, 0.3f * alpha);
      }
      break;
    }
    case F::CHAR_FLAGS_GOLEM_HELM:
      Begin(false);
      sp.Pulse(location + axis * (6 * scale * m) - normal * (10 * scale), scale, 1, 0.1f, 0.1f, 0.1f, 0, 0);
      break;
    case F::CHAR_FLAGS_PHANTASM_HEART:
      // The subtractive swirl goes first to darken the backdrop; drawn after the additive core, it
      // would take the red light away again.
      Begin(true);
      sp.Swirl(10, location, scale, rotation, 0.5f, 1, 1, A);
      Begin(false);
      sp.Draw(location, 0, 0.1f * scale, 0, 1, 0.1f, 0.1f, 1);
      sp.Draw(location, 0, scale, 0, 0.1f, 0, 0, 1);
      break;
    case F::CHAR_FLAGS_BULL_EYE:
      Begin(false);
      sp.Pulse(location + axis * (45 * scale * m) + normal * (5 * scale), scale, 1, 0.1f, 0.1f, 0.1f, 0, 0);
      break;
    case F::CHAR_FLAGS_OBELISK_EYE: {
      Begin(false);
      const float p = t * 4 + Rand::GetRandomFloat(0, 1);
      sp.Draw(location, 0, 0.25f * scale, 0, 1, 0.1f, 0.1f, 0.9f + 0.1f * std::cos(p));
      sp.Draw(location, 0, Vector2(10, 1) * (0.1f * scale), 0, 1, 0.1f, 0.1f, 0.9f + 0.1f * std::cos(p + 2));
      sp.Draw(location, 0, Vector2(10, 1) * scale, 0, 0.1f, 0, 0, 0.9f + 0.1f * std::cos(p + 4));
      break;
    }
    case F::CHAR_FLAGS_FIRE:
      Begin(false);
      for (int k = 5; k <= 8; ++k)
        sp.Draw(location, k, 0.5f * scale, (static_cast<float>(k % 2) - 0.5f) * t * 4, 1, 0, 1, 1);
      break;
    case F::CHAR_FLAGS_WRAITH_EYE:
    case F::CHAR_FLAGS_WRAITH_EYE_2: {
      Begin(false);
      const float o = cell->flags == F::CHAR_FLAGS_WRAITH_EYE ? -13.0f : -23.0f;
      sp.Pulse(location + axis * (9.5f * scale * m) + normal * (o * scale), scale, 0.1f, 0.1f, 1, 0, 0, 0.1f);
      break;
    }
    case F::CHAR_FLAGS_STONE_HEART: {
      // A fully faded part leaves here, before any batch is opened or glow queued.
      if (!(A > 0)) return;
      Begin(true);
      sp.Swirl(10, location, 0.5f * scale, 0, 1, 0.3f, 1, 0.3f * A);
      Begin(false);
      sp.Swirl(4, location, 0.65f * scale, 0, 0.75f, 1, 0.75f, 0.3f * A);
      for (int k = 0; k < 8; ++k)
        sp.Draw(location, 0, Vector2(1, 0.1f) * (0.65f * scale), t * (0.3f * static_cast<float>(k) + (k % 2 ? 1.0f : -1.0f)),
                0.75f, 1, 0.75f, 0.25f * A);
      sp.Draw(location, 0, 0.1f * scale, 0, 0.4f, 1, 0.4f, A);
      sp.Draw(location, 0, scale, 0, 0, 0.3f, 0, A);
      GlowMgr& g = MapMgr::State().glow;
      const float s0 = ScrollManager::GetSize(0);
      // These go to the glow manager rather than the batch. Their size follows A and the layer 0
      // scroll size, not the part's scale, so the light shrinks as the part fades.
      g.Add(GlowMgr::GLOW_NORMAL, location, 0, 0.45f, 0, 1.5f * A * s0);
      g.Add(GlowMgr::GLOW_NORMAL, location, 0, 0.25f, 0, 3 * A * s0);
      g.Add(GlowMgr::GLOW_LIGHTMAP, location, 1, 1, 1, 5 * A * s0);
      break;
    }
    case F::CHAR_FLAGS_CRUSHED_HEAD: {
      if (!(A > 0)) return;
      Begin(true);
      const Vector2 at = location - normal * (16 * scale);
      if (Rand::CoinToss(0.2f))
        ParticleManager::AddBackSubtractiveParticle(ParticleCatalog::WISP, ScrollManager::GetRealLoc(at, 0), c->traj,
                                                    Rand::GetRandomFloat(0.4f, 0.5f), 0, 0, c->ID);
      sp.Draw(at, 0, 0.2f * scale, 1, 1, 1, 1, 1);
      sp.Swirl(4, at, 0.35f * scale, 0, 1, 1, 1, 0.3f * A);
      break;
    }
    case F::CHAR_FLAGS_TORTURE_HEAD: {
      if (!phased) return;
      Begin(false);
      // Turning the axis back a quarter turn gives the part's own up direction: at rotation 0 the
      // point lies 60 * scale straight above.
      const Vector2 at = location + Axis(rotation - kPi / 2) * (60 * scale);
      sp.Draw(at, 0, 0.2f * scale, 0, 1, 0.5f, 0.5f, 1);
      sp.Draw(at, 0, scale, 0, 1, 0.35f, 0.35f, 1);
      sp.Swirl(10, at, scale, rotation, 0.1f, 0.01f, 0.01f, A);
      break;
    }
    case F::CHAR_FLAGS_TORTURE_SOUL: {
      // Only a character with a boss parent, index 0 or higher, shows this glow.
      if (c->bossParentIdx <= -1) return;
      Begin(false);
      const Vector2 at = location + Axis(rotation - kPi / 2) * (15 * scale);
      sp.Draw(at, 0, 0.1f * scale, 0, 1, 0.5f, 0.5f, A);
      sp.Draw(at, 0, 0.5f * scale, 0, 1, 0.35f, 0.35f, A);
      sp.Swirl(5, at, scale, rotation, 0.1f, 0.01f, 0.01f, A);
      break;
    }
    default:
      drew = false;
      break;
  }
  if (drew) RestartEffect(dyingBossMode && c->boss ? c->dyingFrame : -1, gore, mDef);
}

// Only queues glows, so it can run whatever batch is open. One glow belongs to obelisk switches,
// the rest to light carried by players.
void CharDrawEffects::DrawLight(const Part& part, Vector2 location, float scale, const MonsterDef* mDef) {
  if (!c) return;
  GlowMgr* g = &MapMgr::State().glow;
  // Tying the glow to part 0 keeps it from being added again for the body's other parts.
  if (mDef && mDef->type == MonsterDef::TYPE_SWITCH && mDef->flags == MonsterDef::FLAGS_OBELISK && part.idx == 0) {
    const Vector2 at = ScrollManager::GetScreenLoc(c->loc - Vector2(0, 173), 0);
    g->Add(GlowMgr::GLOW_NORMAL, at, 0.3f, 0.2f, 0.3f, 0.2f);
    g->Add(GlowMgr::GLOW_NORMAL, at, 0.3f, 0.2f, 0.2f, 2);
  }
  if (c->playerIdx < 0 || (part.idx != 37 && part.idx != 38)) return;
  const float light = c->buffs.GetLight(), torch = c->buffs.GetTorch();
  // The stronger source sets the light map, so carrying both does not add up. Each still adds its
  // own coloured glow below.
  float L = std::max(light, torch);
  float a = 0, k = 1;
  if (const Player* p = c->GetPlayer()) {
    const CamMgr& cam = p->camMgr;
    const auto layerA = [](int layer) { return layer == Map::LAYER_DARK_CAVE ? 0.75f : 0.0f; };
    const auto layerK = [](int layer) { return layer == Map::LAYER_DARK_CAVE ? 1.75f : 1.0f; };
    // Blends the dark cave values in while the camera changes layer. Halfway from an ordinary
    // layer into the cave, a is 0.375 and k is 1.375.
    const float f = std::clamp(cam.layerTransitionFrame, 0.0f, 1.0f);
    a = layerA(cam.prevLayer) + (layerA(cam.curLayer) - layerA(cam.prevLayer)) * f;
    k = layerK(cam.prevLayer) + (layerK(cam.curLayer) - layerK(cam.prevLayer)) * f;
  }
  if (L > 0) {
    // Dims only the light map entries; the torch and light glows below use their undimmed values.
    L *= 1 - g->greenLanternAlpha;
    // Size grows with strength: at L = 1 it is 15 * scale, and the cave factor of 1.75 makes that
    // 26.25 * scale.
    g->Add(GlowMgr::GLOW_LIGHTMAP, location, 1.1f * L, 0.9f * L, 0.8f * L, scale * (7 + 8 * L) * k);
    if (a > 0) g->Add(GlowMgr::GLOW_LIGHTMAP, location, L * a, L * a, L * a, scale * (0.5f + 1.5f * L) * k);
  }
  if (torch > 0)
    g->Add(GlowMgr::GLOW_NORMAL, location, 0.3f * torch, 0.15f * torch, 0.01f * torch,
           scale * Rand::GetRandomFloat(9.5f, 10) * k);
  if (light > 0) {
    const Vector2 at = location - Vector2(0, 90 * ScrollManager::GetSize(0));
    // The factors build on each other: at light 1, v is 4, then 2, then 0.2, giving a small bright
    // core inside a wide faint halo.
    float v = 4 * light;
    g->Add(GlowMgr::GLOW_NORMAL, at, 0.2f * v, 0.19f * v, 0.18f * v, 0.1f * scale);
    v *= 0.5f;
    g->Add(GlowMgr::GLOW_NORMAL, at, 0.2f * v, 0.19f * v, 0.18f * v, 0.2f * scale);
    v *= 0.1f;
    g->Add(GlowMgr::GLOW_NORMAL, at, 0.2f * v, 0.19f * v, 0.18f * v, 5 * scale);
  }
}

// Draws into whatever batch the caller has open. The parity of i sets the turning direction, so
// neighbouring indices turn against each other.
void CharDrawEffects::DrawBubbleGlows(Vector2 location, float scale, int i) {
  if (!c || !SpriteTools::State().sprite) return;
  const float inv = c->buffs.GetInvincible();
  // A buff of 100 or more gives full strength; 50 gives 0.5, which becomes an alpha of 0.05 for
  // each copy in the ring.
  const float mag = std::min(1.0f, c->buffs.GetPhysDefBuff(CharBuffs::CHAR_BUFF_MAG_DEF) * 0.01f);
  const float phys = std::min(1.0f, c->buffs.GetPhysDefBuff(CharBuffs::CHAR_BUFF_PHYS_DEF) * 0.01f);
  if (!(inv > 0) && !(mag > 0) && !(phys > 0)) return;
  XTexture* sheet = LoadedSheet(ParticleManager::Content().spritesTexIdx);
  if (!sheet) return;
  const float d = i % 2 == 1 ? 1.0f : -1.0f;
  // Seven copies of one cell, spaced evenly around the full circle, overlap into a closed ring.
  auto ring = [&](float r, float g, float b, float a) {
    for (int j = 0; j < 7; ++j)
      sheet->Draw(location, 21, Vector2(scale, scale), static_cast<float>(j) * 2 * kPi / 7 + d * MapClock(), r, g, b, a);
  };
  if (inv > 0) ring(1, 1, 1, 0.1f * inv);
  if (mag > 0) ring(0.75f, 0.75f, 1, 0.1f * mag);
  if (phys > 0) ring(1, 0.76f, 0.75f, 0.1f * phys);
}

void CharDrawEffects::DrawPriestRune(Character* c, Vector2 loc, float scale) {
  if (!c || !SpriteTools::State().sprite) return;
  XTexture* sprites = LoadedSheet(ParticleManager::Content().spritesTexIdx);
  // Fades the rune during dying: full up to frame 1, 0.5 at frame 3 and 0 at frame 5.
  const float k = c->dyingFrame > 1 ? (5 - c->dyingFrame) / 4 : 1.0f;
  const Vector2 P = loc + Vector2(0, -80) * scale;
  const float t = MapClock();
  if (sprites) sprites->Draw(P, 0, Vector2(2 * scale, 2 * scale), t, 1, 1, 0.9f, 0.5f * k);
  if (XTexture* logo = LoadedSheet(LogoRender::Content().logoTexIdx)) {
    for (int i = 0; i < 2; ++i) {
      // The second pass is a tenth larger and turned one radian further, while cells 10 and 11
      // turn in opposite directions within each pass.
      const float s = 1 + static_cast<float>(i) / 10, fi = static_cast<float>(i);
      const Vector2 small(0.175f * scale * s, 0.175f * scale * s);
      logo->Draw(P, 10, small, t + fi, 1, 1, 0.9f, k);
      logo->Draw(P, 11, small, -t + fi, 1, 1, 0.9f, k);
      logo->Draw(P, 18, Vector2(0.6f * scale * s, 0.6f * scale * s), t + fi, 1, 1, 0.9f, k);
    }
  }
  GlowMgr& g = MapMgr::State().glow;
  g.Add(GlowMgr::GLOW_LIGHTMAP, P, 1, 1, 0.9f, 2);
  g.Add(GlowMgr::GLOW_NORMAL, P, 0.2f, 0.1f, 0.09f, 3);
}

void CharDrawEffects::DrawCandle(Vector2 location, float scale) {
  XTexture* sprites = LoadedSheet(ParticleManager::Content().spritesTexIdx);
  if (sprites && SpriteTools::State().sprite) {
    // Taken into locals one by one because C++ does not fix the order in which arguments are
    // evaluated; inline calls could hand the random values out differently.
    const auto draw0 = Rand::GetRandomFloat(0, 0.1f);
    const auto draw1 = Rand::GetRandomFloat(0.7f, 1.1f);
    const auto draw2 = Rand::GetRandomFloat(0.7f, 1.1f);
    sprites->Draw(location, 137, Vector2(draw2, draw1) * (scale * 0.5f), draw0, 1, 1, 1, 1);
  }
  GlowMgr& g = MapMgr::State().glow;
  // Each glow rolls its own height, 5 to 15 units above the flame before scaling, so the light
  // wavers even when the sprite sheet is missing.
  g.Add(GlowMgr::GLOW_NORMAL, location - Vector2(0, scale * Rand::GetRandomFloat(5, 15)), 0.1f, 0.08f, 0.05f, 1);
  g.Add(GlowMgr::GLOW_LIGHTMAP, location - Vector2(0, scale * Rand::GetRandomFloat(5, 15)), 1, 0.8f, 0.5f, 2);
}

// Starts at most one effect, in order of priority: boss dying tint, gore, then hit tint. For the
// first two -1 means off and 0 already counts as on. False means nothing was started and the
// choice of batch is left to the caller.
bool CharDrawEffects::StartEffect(float bossDyingFrame, float gore, const MonsterDef* mDef) {
  if (bossDyingFrame > -1) {
    CharEffects::StartTint(bossDyingFrame);
    return true;
  }
  if (gore > -1) {
    CharEffects::StartGore(gore, mDef ? mDef->creature : 0);
    return true;
  }
  if (c && c->update.hitP > 0) {
    CharEffects::StartHitTint(c->update.hitR, c->update.hitG, c->update.hitB, c->update.hitP);
    return true;
  }
  return false;
}

// Falls back to a plain alpha batch when no effect applies, closing the open batch first since
// batches cannot be nested.
void CharDrawEffects::RestartEffect(float bossDyingFrame, float gore, const MonsterDef* mDef) {
  if (StartEffect(bossDyingFrame, gore, mDef)) return;
  if (SpriteTools::State().sprite && SpriteTools::State().sprite->InBegin()) SpriteTools::End();
  SpriteTools::BeginAlpha();
}

// Unlike RestartEffect it has no fallback: when no effect applies, the batch state stays exactly
// as it was.
void CharDrawEffects::RestartEffectNoEnd(float bossDyingFrame, float gore, const MonsterDef* mDef) {
  StartEffect(bossDyingFrame, gore, mDef);
}
