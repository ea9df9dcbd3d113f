#pragma once
// The character shader effects that character drawing switches to (tint,
// gore, hit flash, weapon gore, glowing death, the currency silhouette, the
// blast of a dying boss) and the dying-boss state the drawing sets for the
// render passes.
//
// Each Start... ends the open sprite batch and begins a non-premultiplied
// alpha batch with its effect and parameters (a plain alpha batch when the
// effect is not loaded); EndGore returns to a plain alpha batch.
#include "platform/graphics/Effect.h"
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class ContentManager;
class Texture2D;
class RenderTarget2D;
struct CharEffectsState;
struct CharEffectsContent;

class CharEffects {
 public:
  // Bosses draw their glowing death while the dying frame is below this.
  static constexpr float DYING_BOSS_CAP_FRAME = 1.6f;

  // The current world's dying-boss state.
  static CharEffectsState& State();
  // The current content's effects and textures.
  static CharEffectsContent& Content();

  // Loads the effects and the textures "gfx/noise" and "gfx/glowingdeath"
  // into the current content (content may be null: everything draws
  // plainly).
  static void Init(ContentManager* content);
  // The two textures (null when missing), for the draw warm-up.
  static const Texture2D* NoiseTexture();
  static const Texture2D* GlowingDeathTexture();

  // "fx/veskchar" with the colour and value.
  static void StartVeskTint(float r, float g, float b, float a, float v);
  // "fx/hittint".
  static void StartHitTint(float r, float g, float b, float p);
  // "fx/gorify" (blobs and metal creatures: "fx/metalgorify").
  static void StartGore(float p, int creature);
  // Back to a plain alpha batch; the extra texture is unbound.
  static void EndGore();
  // "fx/weapongore" for weapon image `cell` of `texture` (its size goes to
  // the effect).
  static void StartWeaponGore(float gore, float elemGore, int elemType, Vector2 origin, int weaponType, int cell,
                              const Texture2D* texture);
  // "fx/glowingdeath" for one part of a dying boss: texRect is the cell's
  // rectangle in `texture`.
  static void StartGlowingDeath(int idx, Rectangle texRect, float val, const Texture2D* texture);
  // "fx/tint" for a dying boss's frame f.
  static void StartTint(float f);
  // Draws `scene` over the current target through "fx/blast" (the boss's
  // centre, outFac = val, the blast picture as the second texture).
  static void DrawBlastTarg(float val, Texture2D* scene, Texture2D* blast);

  // The value handed to "fx/glowingdeath" for a dying value.
  static float GlowingDeathVal(float val);
  // The grey level of "fx/tint" for a dying frame.
  static float TintValue(float f);
  // Weapon gradient range for a weapon type and image index.
  static void WeaponGradient(int weaponType, int weapIdx, float& start, float& end);
  // Element colour and haze for an element type.
  static void ElementLook(int elemType, float color[3], float haze[3]);
};

// The dying boss the character drawing found this frame, for the render
// passes.
struct CharEffectsState {
  bool dyingBossMode = false;
  float dyingBossVal = 0;
  // A point of the dying boss, as a fraction of the screen size.
  Vector2 dyingBossCenter{};
  bool operator==(const CharEffectsState&) const = default;
};

// What CharEffects::Init loads (the content manager owns the effects and
// textures) and the parameters set on them every frame, found once.
struct CharEffectsContent {
  struct Params {
    EffectParameterHandle r{"r"}, g{"g"}, b{"b"}, v{"v"}, p{"p"}, varIdx{"varIdx"}, texTL{"texTL"}, texBR{"texBR"};
    EffectParameterHandle val{"val"}, GlowTexture{"GlowTexture"}, NoiseTexture{"NoiseTexture"}, center{"center"};
    EffectParameterHandle outFac{"outFac"}, alpha{"alpha"}, SceneTexture{"SceneTexture"};
    bool operator==(const Params&) const = default;
  };
  Effect* veskChar = nullptr;
  Effect* gorify = nullptr;
  Effect* metalGorify = nullptr;
  Effect* hitTint = nullptr;
  Effect* weaponGore = nullptr;
  Effect* glowingDeath = nullptr;
  Effect* blast = nullptr;
  Effect* tint = nullptr;
  Texture2D* noiseTex = nullptr;
  Texture2D* glowingDeathTex = nullptr;
  // The effect whose extra texture the open batch uses (EndGore unbinds it).
  Effect* boundTexEffect = nullptr;
  Params params;
  bool operator==(const CharEffectsContent&) const = default;
};
