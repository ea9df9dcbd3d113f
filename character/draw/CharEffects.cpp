#include "character/draw/CharEffects.h"

#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"

namespace {

// The effects' parameters this file sets every frame, found once.
struct Params {
  EffectParameterHandle r{"r"}, g{"g"}, b{"b"}, v{"v"}, p{"p"}, varIdx{"varIdx"}, texTL{"texTL"}, texBR{"texBR"};
  EffectParameterHandle val{"val"}, GlowTexture{"GlowTexture"}, NoiseTexture{"NoiseTexture"}, center{"center"};
  EffectParameterHandle outFac{"outFac"}, alpha{"alpha"}, SceneTexture{"SceneTexture"};
} params;

Effect* g_veskChar = nullptr;
Effect* g_gorify = nullptr;
Effect* g_metalGorify = nullptr;
Effect* g_hitTint = nullptr;
Effect* g_weaponGore = nullptr;
Effect* g_glowingDeath = nullptr;
Effect* g_blast = nullptr;
Effect* g_tint = nullptr;
Texture2D* g_noiseTex = nullptr;
Texture2D* g_glowingDeathTex = nullptr;
// The effect whose extra texture the open batch uses (EndGore unbinds it).
Effect* g_boundTexEffect = nullptr;

constexpr int CREATURE_BLOB = 4;
constexpr int CREATURE_METAL = 5;

GraphicsDevice* Device() { return SpriteTools::State().sprite ? SpriteTools::State().sprite->Device() : nullptr; }

// Ends the open batch and begins a non-premultiplied alpha batch with the
// effect (plain when it is missing).
void Begin(Effect* effect) {
  if (!SpriteTools::State().sprite) return;
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
  RenderTools::SetSpriteMatrix(effect, Device());
  SpriteTools::BeginAlpha(effect);
}

void SetRGB(Effect* e, float r, float g, float b) {
  params.r(*e).SetValue(r);
  params.g(*e).SetValue(g);
  params.b(*e).SetValue(b);
}

}  // namespace

void CharEffects::Init(ContentManager* content) {
  g_boundTexEffect = nullptr;
  g_veskChar = RenderTools::TryLoadEffect(content, "fx/veskchar");
  g_gorify = RenderTools::TryLoadEffect(content, "fx/gorify");
  g_metalGorify = RenderTools::TryLoadEffect(content, "fx/metalgorify");
  g_hitTint = RenderTools::TryLoadEffect(content, "fx/hittint");
  g_weaponGore = RenderTools::TryLoadEffect(content, "fx/weapongore");
  g_glowingDeath = RenderTools::TryLoadEffect(content, "fx/glowingdeath");
  g_blast = RenderTools::TryLoadEffect(content, "fx/blast");
  g_tint = RenderTools::TryLoadEffect(content, "fx/tint");
  g_noiseTex = RenderTools::TryLoadTexture(content, "gfx/noise");
  g_glowingDeathTex = RenderTools::TryLoadTexture(content, "gfx/glowingdeath");
}

const Texture2D* CharEffects::NoiseTexture() { return g_noiseTex; }
const Texture2D* CharEffects::GlowingDeathTexture() { return g_glowingDeathTex; }

void CharEffects::StartVeskTint(float r, float g, float b, float, float v) {
  if (g_veskChar) {
    SetRGB(g_veskChar, r, g, b);
    params.v(*g_veskChar).SetValue(v);
  }
  Begin(g_veskChar);
}

void CharEffects::StartHitTint(float r, float g, float b, float p) {
  if (g_hitTint) {
    SetRGB(g_hitTint, r, g, b);
    params.p(*g_hitTint).SetValue(p);
  }
  Begin(g_hitTint);
}

float CharEffects::GlowingDeathVal(float val) { return val < 1.1f ? (val - 1) * 5 : 0.5f + (val - 1.1f); }

void CharEffects::StartGlowingDeath(int idx, Rectangle texRect, float val, const Texture2D* texture) {
  Effect* e = g_glowingDeath;
  if (e && texture && texture->Width() > 0 && texture->Height() > 0) {
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    params.varIdx(*e).SetValue(static_cast<float>(idx));
    params.texTL(*e).SetValue(Vector2(static_cast<float>(texRect.X) / w, static_cast<float>(texRect.Y) / h));
    params.texBR(*e).SetValue(
        Vector2(static_cast<float>(texRect.Right()) / w, static_cast<float>(texRect.Bottom()) / h));
    params.val(*e).SetValue(GlowingDeathVal(val));
    params.GlowTexture(*e).SetValue(g_glowingDeathTex);
    g_boundTexEffect = e;
  } else {
    e = nullptr;
  }
  Begin(e);
}

void CharEffects::StartGore(float p, int creature) {
  Effect* e = (creature == CREATURE_BLOB || creature == CREATURE_METAL) ? g_metalGorify : g_gorify;
  if (e) {
    params.val(*e).SetValue(p);
    params.NoiseTexture(*e).SetValue(g_noiseTex);
    g_boundTexEffect = e;
  }
  Begin(e);
}

void CharEffects::EndGore() {
  if (g_boundTexEffect) {
    for (const char* name : {"NoiseTexture", "GlowTexture"})
      if (EffectParameter* t = g_boundTexEffect->Parameters.Find(name)) t->SetValue(static_cast<Texture2D*>(nullptr));
    g_boundTexEffect = nullptr;
  }
  Begin(nullptr);
}

void CharEffects::WeaponGradient(int weaponType, int weapIdx, float& start, float& end) {
  if (weaponType == 2) {
    start = 50;
    end = 150;
  } else if (weaponType == 4 || weaponType == 5 || weaponType == 7 || weaponType == 12) {
    start = 150;
    end = 200;
  } else {
    start = 50;
    end = 100;
  }
  float f = 1;
  if (weapIdx == 2 || weapIdx == 4 || weapIdx == 5 || weapIdx == 7) f = 0.67f;
  if (weapIdx == 3 || weapIdx == 6) f = 0.5f;
  start *= f;
  end *= f;
}

void CharEffects::ElementLook(int elemType, float color[3], float haze[3]) {
  struct Look {
    float c[3], h[3];
  };
  Look l;
  switch (elemType) {
    case 8: l = {{1.2f, 1, 0.5f}, {1, -0.5f, -0.5f}}; break;
    case 9: l = {{0.25f, 0.25f, 0.25f}, {0, 0, 1}}; break;
    case 11: l = {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.25f, -0.5f}}; break;
    case 12: l = {{0.7f, 0.7f, 0.7f}, {2, 1, 0}}; break;
    case 13: l = {{-0.5f, -0.5f, -0.5f}, {0.25f, -0.5f, 0.25f}}; break;
    default: l = {{2, 2, 2}, {1, -1, -1}}; break;
  }
  for (int i = 0; i < 3; ++i) {
    color[i] = l.c[i];
    haze[i] = l.h[i];
  }
}

void CharEffects::StartWeaponGore(float gore, float elemGore, int elemType, Vector2 origin, int weaponType, int cell,
                                  const Texture2D* texture) {
  Effect* e = g_weaponGore;
  if (e && texture) {
    EffectParameterCollection& p = e->Parameters;
    p["val"].SetValue(gore);
    p["texSize"].SetValue(Vector2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height())));
    p["origin"].SetValue(origin);
    float start, end;
    WeaponGradient(weaponType, cell, start, end);
    p["gradstart"].SetValue(start);
    p["gradend"].SetValue(end);
    const bool enabled = elemGore > 0;
    p["elemEnable"].SetValue(enabled);
    if (enabled) {
      float c[3], h[3];
      ElementLook(elemType, c, h);
      p["elemColor"].SetValue(Vector3(c[0], c[1], c[2]));
      p["elemHaze"].SetValue(Vector3(h[0], h[1], h[2]));
      p["elemFac"].SetValue(elemGore);
    }
    p["NoiseTexture"].SetValue(g_noiseTex);
    g_boundTexEffect = e;
  } else {
    e = nullptr;
  }
  Begin(e);
}

float CharEffects::TintValue(float f) {
  const float v = f < 1.05f ? (1.05f - f) / 0.05f : 0.0f;
  return v - (f - 1) / 10;
}

void CharEffects::StartTint(float f) {
  if (g_tint) {
    const float v = TintValue(f);
    SetRGB(g_tint, v, v, v);
  }
  Begin(g_tint);
}

void CharEffects::DrawBlastTarg(float val, Texture2D* bosses, Texture2D* scene) {
  GraphicsDevice* device = Device();
  if (!device || !SpriteTools::State().sprite) return;
  Effect* e = g_blast;
  if (e) {
    params.center(*e).SetValue(State().dyingBossCenter);
    params.outFac(*e).SetValue(val);
    params.alpha(*e).SetValue(1.0f);
    params.SceneTexture(*e).SetValue(scene);
    RenderTools::SetSpriteMatrix(e, device);
    SpriteTools::BeginOpaque(e);
    RenderTools::DrawFull(bosses, device, Color::White());
    SpriteTools::End();
    params.SceneTexture(*e).SetValue(static_cast<Texture2D*>(nullptr));
  } else {
    // Without the effect the scene shows with the bosses over it.
    SpriteTools::BeginOpaque();
    RenderTools::DrawFull(scene, device, Color::White());
    SpriteTools::End();
    SpriteTools::BeginAdditive();
    RenderTools::DrawFull(bosses, device, Color::White());
    SpriteTools::End();
  }
}
