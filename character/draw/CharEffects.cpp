/*
 * Switches the sprite batch between the character shaders and draws the blast of a dying boss. The
 * Start methods fill in shader parameters from the shared content record, then go through one
 * helper that ends an open batch and begins an alpha batch, so a shader that did not load leads to
 * plain drawing. Gore, weapon gore and glowing death also bind an extra texture and note their
 * effect in boundTexEffect, which EndGore uses to unbind it. Small pure functions supply the
 * curves and tables behind the parameters.
 */
#include "character/draw/CharEffects.h"

#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"

namespace {

// StartGore picks the metal shader for these two values, so they must match the creature numbers
// its callers pass.
constexpr int CREATURE_BLOB = 4;
constexpr int CREATURE_METAL = 5;

GraphicsDevice* Device() { return SpriteTools::State().sprite ? SpriteTools::State().sprite->Device() : nullptr; }

// Ends the open batch and begins a non-premultiplied alpha batch with the
// effect (plain when it is missing).
void Begin(Effect* effect) {
  // Ending only a batch that is open lets callers arrive with or without one. The matrix goes into
  // the effect before the batch begins with it.
  if (!SpriteTools::State().sprite) return;
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
  RenderTools::SetSpriteMatrix(effect, Device());
  SpriteTools::BeginAlpha(effect);
}

// Dereferences e, so callers test the effect for null first.
void SetRGB(Effect* e, float r, float g, float b) {
  CharEffectsContent::Params& params = CharEffects::Content().params;
  params.r(*e).SetValue(r);
  params.g(*e).SetValue(g);
  params.b(*e).SetValue(b);
}

}  // namespace

void CharEffects::Init(ContentManager* content) {
  CharEffectsContent& c = Content();
  // Forgets an effect bound before this load, so a later EndGore does not reach into the earlier
  // content.
  c.boundTexEffect = nullptr;
  c.veskChar = RenderTools::TryLoadEffect(content, "fx/veskchar");
  c.gorify = RenderTools::TryLoadEffect(content, "fx/gorify");
  c.metalGorify = RenderTools::TryLoadEffect(content, "fx/metalgorify");
  c.hitTint = RenderTools::TryLoadEffect(content, "fx/hittint");
  c.weaponGore = RenderTools::TryLoadEffect(content, "fx/weapongore");
  c.glowingDeath = RenderTools::TryLoadEffect(content, "fx/glowingdeath");
  c.blast = RenderTools::TryLoadEffect(content, "fx/blast");
  c.tint = RenderTools::TryLoadEffect(content, "fx/tint");
  c.noiseTex = RenderTools::TryLoadTexture(content, "gfx/noise");
  c.glowingDeathTex = RenderTools::TryLoadTexture(content, "gfx/glowingdeath");
}

const Texture2D* CharEffects::NoiseTexture() { return Content().noiseTex; }
const Texture2D* CharEffects::GlowingDeathTexture() { return Content().glowingDeathTex; }

// The fourth argument is ignored; only the colour and v reach the shader.
void CharEffects::StartVeskTint(float r, float g, float b, float, float v) {
  CharEffectsContent& c = Content();
  if (c.veskChar) {
    SetRGB(c.veskChar, r, g, b);
    c.params.v(*c.veskChar).SetValue(v);
  }
  Begin(c.veskChar);
}

void CharEffects::StartHitTint(float r, float g, float b, float p) {
  CharEffectsContent& c = Content();
  if (c.hitTint) {
    SetRGB(c.hitTint, r, g, b);
    c.params.p(*c.hitTint).SetValue(p);
  }
  Begin(c.hitTint);
}

// Two straight pieces that meet at 1.1: slope 5 from 0 at val 1 to 0.5 at 1.1, then slope 1, which
// reaches 0.5 + (1.6 - 1.1) = 1.0 at DYING_BOSS_CAP_FRAME.
float CharEffects::GlowingDeathVal(float val) { return val < 1.1f ? (val - 1) * 5 : 0.5f + (val - 1.1f); }

void CharEffects::StartGlowingDeath(int idx, Rectangle texRect, float val, const Texture2D* texture) {
  CharEffectsContent& c = Content();
  Effect* e = c.glowingDeath;
  // A sheet without width or height would divide by zero below, so it counts as a missing effect
  // and gives a plain batch.
  if (e && texture && texture->Width() > 0 && texture->Height() > 0) {
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    c.params.varIdx(*e).SetValue(static_cast<float>(idx));
    // Corners as fractions of the sheet: a cell at X 256 that is 128 wide, in a sheet 1024 wide,
    // runs from 0.25 to 0.375.
    c.params.texTL(*e).SetValue(Vector2(static_cast<float>(texRect.X) / w, static_cast<float>(texRect.Y) / h));
    c.params.texBR(*e).SetValue(
        Vector2(static_cast<float>(texRect.Right()) / w, static_cast<float>(texRect.Bottom()) / h));
    c.params.val(*e).SetValue(GlowingDeathVal(val));
    c.params.GlowTexture(*e).SetValue(c.glowingDeathTex);
    c.boundTexEffect = e;
  } else {
    e = nullptr;
  }
  Begin(e);
}

void CharEffects::StartGore(float p, int creature) {
  CharEffectsContent& c = Content();
  Effect* e = (creature == CREATURE_BLOB || creature == CREATURE_METAL) ? c.metalGorify : c.gorify;
  if (e) {
    c.params.val(*e).SetValue(p);
    c.params.NoiseTexture(*e).SetValue(c.noiseTex);
    c.boundTexEffect = e;
  }
  Begin(e);
}

void CharEffects::EndGore() {
  CharEffectsContent& c = Content();
  if (c.boundTexEffect) {
    // The bound effect may have only one of the two names, so a name that is not found is skipped.
    for (const char* name : {"NoiseTexture", "GlowTexture"})
      if (EffectParameter* t = c.boundTexEffect->Parameters.Find(name)) t->SetValue(static_cast<Texture2D*>(nullptr));
    c.boundTexEffect = nullptr;
  }
  Begin(nullptr);
}

// The type picks the range, then the image index scales both ends. Type 2 with image 3 gives 50 to
// 150 times 0.5, so 25 to 75; an index not listed keeps the full range.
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

// Components can be negative or above 1, so they must stay floats and not be clamped like a Color.
// Types without a case take the default look.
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
  CharEffectsContent& c = Content();
  Effect* e = c.weaponGore;
  if (e && texture) {
    EffectParameterCollection& p = e->Parameters;
    p["val"].SetValue(gore);
    p["texSize"].SetValue(Vector2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height())));
    p["origin"].SetValue(origin);
    float start, end;
    WeaponGradient(weaponType, cell, start, end);
    p["gradstart"].SetValue(start);
    p["gradend"].SetValue(end);
    // When this is false the colour, haze and factor keep what an earlier call set, so elemEnable
    // has to be written on both paths.
    const bool enabled = elemGore > 0;
    p["elemEnable"].SetValue(enabled);
    if (enabled) {
      // These arrays hide the content reference c inside this block; below it c means the content
      // again.
      float c[3], h[3];
      ElementLook(elemType, c, h);
      p["elemColor"].SetValue(Vector3(c[0], c[1], c[2]));
      p["elemHaze"].SetValue(Vector3(h[0], h[1], h[2]));
      p["elemFac"].SetValue(elemGore);
    }
    p["NoiseTexture"].SetValue(c.noiseTex);
    c.boundTexEffect = e;
  } else {
    e = nullptr;
  }
  Begin(e);
}

// Falls from 1 at f = 1 to about 0 at 1.05, while the second term keeps lowering it: 1.025 gives
// 0.5 - 0.0025 = 0.4975, and 1.6 gives -0.06.
float CharEffects::TintValue(float f) {
  const float v = f < 1.05f ? (1.05f - f) / 0.05f : 0.0f;
  return v - (f - 1) / 10;
}

void CharEffects::StartTint(float f) {
  CharEffectsContent& c = Content();
  if (c.tint) {
    const float v = TintValue(f);
    SetRGB(c.tint, v, v, v);
  }
  Begin(c.tint);
}

// Begins its own batches without ending one already open, so it has to be called between batches.
// The first texture is drawn over the target and the second is what the shader reads as
// SceneTexture.
void CharEffects::DrawBlastTarg(float val, Texture2D* bosses, Texture2D* scene) {
  CharEffectsContent& c = Content();
  GraphicsDevice* device = Device();
  if (!device || !SpriteTools::State().sprite) return;
  Effect* e = c.blast;
  if (e) {
    c.params.center(*e).SetValue(State().dyingBossCenter);
    c.params.outFac(*e).SetValue(val);
    c.params.alpha(*e).SetValue(1.0f);
    c.params.SceneTexture(*e).SetValue(scene);
    RenderTools::SetSpriteMatrix(e, device);
    SpriteTools::BeginOpaque(e);
    RenderTools::DrawFull(bosses, device, Color::White());
    SpriteTools::End();
    // Cleared only after End, because the batch needs the texture until it has been drawn.
    c.params.SceneTexture(*e).SetValue(static_cast<Texture2D*>(nullptr));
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
