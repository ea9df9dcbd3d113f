// The render passes: the targets, the game scene (full and reduced paths)
// and the menu scene.
#include "render/GameRender.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/PerfMgr.h"
#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "character/draw/CharEffects.h"
#include "dialog/LevelLevels.h"
#include "hud/HUD.h"
#include "map/BloodGrid.h"
#include "map/GlowMgr.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/SmashMgr.h"
#include "map/VeskStatueMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "menu/BossToast.h"
#include "menu/LogoRender.h"
#include "menu/MenuMgr.h"
#include "online/BottleMessageMgr.h"
#include "online/CharSequenceMgr.h"
#include "online/WorldEventsMgr.h"
#include "particles/DotsMgr.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "player/CamMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "render/BloomComponent.h"
#include "render/MapBlood.h"
#include "render/RefractDraw.h"
#include "render/RenderContent.h"
#include "render/Water.h"
#include "services/ScrollManager.h"

namespace {

using PM = ParticleManager;

// Closes a batch a callee may have left open and does nothing otherwise, so passes can call it
// before changing target, effect or blend.
void EndIfOpen() {
  if (SpriteTools::State().sprite && SpriteTools::State().sprite->InBegin()) SpriteTools::End();
}

// The camera values the passes read (without a player: outdoors, in no
// area, so nothing is graded).
struct View {
  float indoors = 0;
  int layer = -1, pLayer = -1;
  float prog = 1;
  bool ocean = false;
  DotsMgr* dots = nullptr;
};

// dots is borrowed from the player's camera, so a View is built anew for each frame and not kept.
View ViewOf(Player* p) {
  View v;
  if (!p) return v;
  v.indoors = p->camMgr.indoors;
  v.layer = p->camMgr.curLayer;
  v.pLayer = p->camMgr.prevLayer;
  v.prog = p->camMgr.layerTransitionFrame;
  v.ocean = p->camMgr.ocean;
  v.dots = p->camMgr.dotsMgr.get();
  return v;
}

// Null when the index is out of range or the slot is empty; callers test the result before use.
Player* CoopPartner() {
  const int coop = GameState::Program().coopPlayerIdx;
  if (coop < 0 || coop >= PlayerMgr::MAX_PLAYERS) return nullptr;
  return PlayerMgr::State().player[coop];
}

bool ShowsSkillTree(const Player* p) {
  return p && p->dialog.menuMgr.active && (p->dialog.menuMgr.curLev == 6 || p->dialog.menuMgr.curLev == 7);
}

int SpritesSheetIdx() { return ParticleManager::Content().spritesTexIdx; }

// Both glow lists are refilled every frame: whatever this frame's drawing
// did not use is dropped with them.
void ClearGlows() {
  // DrawGame, DrawSimple and DrawMenu each end with this, after the last use of the glows.
  MapMgr::State().glow.ClearAll();
}

// Starting values of the grading effects' parameters that leave the picture
// as drawn; the colour-grading presets overwrite them every frame.
void SetNeutralGrading(Effect* main, Effect* tintGrain) {
  if (main) {
    EffectParameterCollection& p = main->Parameters;
    for (const char* n : {"tR", "tG", "tB", "bR", "bG", "bB", "brite"}) p[n].SetValue(1.0f);
    for (const char* n : {"gamma", "burnR", "burnG", "burnB", "k", "kcube"}) p[n].SetValue(0.0f);
    p["sat"].SetValue(1.0f);
  }
  if (tintGrain) {
    EffectParameterCollection& p = tintGrain->Parameters;
    for (const char* n : {"r", "g", "b", "sat", "a"}) p[n].SetValue(1.0f);
    p["tint"].SetValue(0.0f);
  }
}

// Draws the map's layers [start, end) at alpha through effect; leaves no
// batch open.
void DrawMapLayers(int start, int end, Effect* effect, float alpha, Player* p) {
  // end is exclusive, so a single layer is passed as (n, n + 1). Without a map nothing is drawn.
  if (!MapMgr::Content().map) return;
  RenderTools::SetSpriteMatrix(effect, GameRender::Program().renderDevice);
  MapMgr::Content().map->Draw(start, end, &MapMgr::State().glow, effect, alpha, p);
  EndIfOpen();
}

// An outdoor layer group at 1 - i and its indoor counterpart at i (i: the
// camera's indoor factor); leaves no batch open.
using LayerGroupDraw = void (*)(Effect*, float, Player*);
// At i = 0.25 the outdoor group is drawn at 0.75 and the indoor one at 0.25; at 0 or 1 one of them
// is skipped. The batch is closed between the two because a group may leave its own open.
void DrawBlendedLayers(LayerGroupDraw outdoor, LayerGroupDraw indoor, Effect* effect, float i, Player* p) {
  RenderTools::SetSpriteMatrix(effect, GameRender::Program().renderDevice);
  if (i < 1) outdoor(effect, 1 - i, p);
  EndIfOpen();
  if (i > 0) indoor(effect, i, p);
  EndIfOpen();
}

// The back layers 0..3 (with the background plate) and 11..13.
void DrawBackLayers(Effect* effect, float i, Player* p) {
  DrawBlendedLayers(MapMgr::DrawBack, MapMgr::DrawIndoorBack, effect, i, p);
}

void DrawForeLayers(Effect* effect, float i, Player* p) {
  DrawBlendedLayers(MapMgr::DrawFore, MapMgr::DrawIndoorFore, effect, i, p);
}

void DrawWeather(DotsMgr* dots, bool front) {
  if (!dots) return;
  // Opens its own batch, so the caller must have none open.
  SpriteTools::BeginAlpha();
  if (front)
    dots->DrawFore();
  else
    dots->DrawBack();
  SpriteTools::End();
}

void DrawFull(const Texture2D* t) { RenderTools::DrawFull(t, GameRender::Program().renderDevice, Color::White()); }

// The water surface near the player's camera (collision layer `layer`, -1
// for the main character's) and its reflection of `scene`, then the scene
// and the water into the main target.
void DrawSceneAndWater(int layer, Map* map, Player* player, RenderTarget2D* scene) {
  const GameRenderProgram& targs = GameRender::Program();
  GraphicsDevice* device = targs.renderDevice;
  // The reflection is prepared from the finished scene before mainTarg is bound. The opaque copy
  // then lays the scene down and the water goes on top. mainTarg stays current on return, and both
  // callers rely on that to draw the foreground.
  Water::Update(layer, Layer::O_MID, map, player);
  Water::Prepare(scene);
  device->SetRenderTarget(targs.mainTarg);
  device->Clear(Color::Black());
  SpriteTools::BeginOpaque();
  DrawFull(scene);
  SpriteTools::End();
  Water::Draw();
}

// The HUDs, the editor overlay and the debug graphs over the goal.
void DrawOverlays(Player* player, bool coopMode) {
  // Draws into the current target, so the goal has to be bound before this is called.
  HUD::Draw(player);
  // The world's messages, near the bottom left.
  SpriteTools::BeginAlpha();
  WorldEventsMgr::Draw();
  SpriteTools::End();
  if (coopMode)
    if (Player* partner = CoopPartner()) {
      // The partner's HUD goes over the main player's; DrawPostHUD needs the batch opened for it
      // here.
      HUD::Draw(partner);
      SpriteTools::BeginAlpha();
      HUD::DrawPostHUD();
      SpriteTools::End();
    }
  if (DebugMgr::State().layerWorkMode) LayerTintCatalog::DrawWorkingLayerTint();
  if (DebugMgr::State().perfMode) PerfMgr::Draw();
}

}  // namespace

// Lists the pairings of effect, blend, sampler and textures that the passes draw with. It reads
// the target pointers as they are now, so the targets have to exist first: a null texture would
// read as any texture. The table is kept by hand, so a pass that gains an effect or changes its
// blend needs its row changed too.
std::vector<DrawCombination> GameRender::DrawCombinations(ContentManager* content, const Effect* meshEffect) {
  const BlendState* const alpha = &BlendState::NonPremultiplied;
  const BlendState* const pmAlpha = &BlendState::AlphaBlend;
  const BlendState* const opaque = &BlendState::Opaque;
  const BlendState* const subtract = &SpriteTools::blendSubtract;
  const SamplerState* const wrapped = &SamplerState::AnisotropicWrap;
  const Texture2D* const parchment = LayerTintCatalog::State().parchmentTex;
  const Texture2D* const noise = CharEffects::NoiseTexture();
  const Texture2D* const clouds = GlowMgr::Content().cloudsTex;
  const int bloodLayer = BloodGrid::BLOOD_LAYER_BACK;
  // Each effect as its passes draw it: the blend, the sampler, the texture
  // drawn (null: any, as with sheets) and the other textures it reads.
  struct Use {
    const char* effect;
    const BlendState* blend;
    const SamplerState* sampler;
    const Texture2D* texture;
    DrawCombination::Extra extras[3];
  };
  const GameRenderProgram& targs = Program();
  const Use uses[] = {
      // The scene's passes.
      {"fx/bloomtintgrain", pmAlpha, nullptr, nullptr, {}},
      {"fx/mapblood",
       pmAlpha,
       nullptr,
       MapBlood::MapTarg(bloodLayer),
       {{"DropTexture", MapBlood::DropTarg(bloodLayer)}}},
      {"fx/refract", opaque, nullptr, targs.backTarg, {{"RefractTexture", RefractDraw::Target()}}},
      {"fx/water", opaque, nullptr, targs.backTarg, {{"WaterTexture", Water::SurfaceTexture()}}},
      {"fx/lightmap", subtract, nullptr, targs.lightTarg, {{"CloudTexture", clouds}}},
      {"fx/main", alpha, nullptr, targs.mainTarg, {}},
      {"fx/main", alpha, nullptr, nullptr, {{"ParchTexture", parchment}}},  // a boss's toast
      {"fx/blast", opaque, nullptr, targs.auxTarg, {{"SceneTexture", targs.sceneTarg}}},
      {"fx/bloom/BloomExtract", opaque, nullptr, targs.sceneTarg, {}},
      {"fx/bloom/GaussianBlur", opaque, nullptr, BloomComponent::Target(0), {}},
      {"fx/bloom/BloomCombine",
       opaque,
       nullptr,
       BloomComponent::Target(0),
       {{"BaseTexture", targs.sceneTarg}, {"LightTexture", targs.lightTarg}}},
      {"fx/bloom/BloomCombine",
       opaque,
       nullptr,
       BloomComponent::Target(0),
       {{"BaseTexture", targs.sceneTarg}, {"LightTexture", nullptr}}},
      // Parchment, the logo and the menus' characters.
      {"fx/parchment", alpha, nullptr, parchment, {{"ParchmentTexture", parchment}}},
      {"fx/gameparch", subtract, wrapped, parchment, {}},
      {"fx/invert", alpha, nullptr, targs.auxTarg, {}},
      {"fx/chardraw", alpha, nullptr, nullptr, {}},
      // Characters.
      {"fx/statue", alpha, nullptr, nullptr, {{"NoiseTexture", VeskStatueMgr::NoiseTexture()}}},
      {"fx/veskchar", alpha, nullptr, nullptr, {}},
      {"fx/hittint", alpha, nullptr, nullptr, {}},
      {"fx/tint", alpha, nullptr, nullptr, {}},
      {"fx/gorify", alpha, nullptr, nullptr, {{"NoiseTexture", noise}}},
      {"fx/metalgorify", alpha, nullptr, nullptr, {{"NoiseTexture", noise}}},
      {"fx/weapongore", alpha, nullptr, nullptr, {{"NoiseTexture", noise}}},
      {"fx/glowingdeath", alpha, nullptr, nullptr, {{"GlowTexture", CharEffects::GlowingDeathTexture()}}},
  };
  std::vector<DrawCombination> out;
  for (const Use& use : uses) {
    const Effect* effect = RenderTools::TryLoadEffect(content, use.effect);
    // An effect that did not load is left out, so the result can be shorter than the table.
    if (!effect) continue;
    DrawCombination c;
    c.effect = effect;
    c.blend = use.blend;
    c.sampler = use.sampler;
    c.texture = use.texture;
    for (int i = 0; i < 3; ++i) c.extras[i] = use.extras[i];
    out.push_back(c);
  }
  // Plain sprites in every blend the game draws them with.
  for (const BlendState* blend : {alpha, pmAlpha, opaque, subtract, &BlendState::Additive}) {
    // effect, sampler and texture keep their defaults; only the blend differs between these
    // entries.
    DrawCombination c;
    c.blend = blend;
    out.push_back(c);
  }
  DrawCombination wrappedSprites;
  wrappedSprites.blend = subtract;
  wrappedSprites.sampler = wrapped;
  out.push_back(wrappedSprites);
  // Capes and robes.
  if (meshEffect) {
    DrawCombination c;
    c.effect = meshEffect;
    c.blend = alpha;
    c.sampler = &SamplerState::LinearClamp;
    // Marks geometry drawn as primitives instead of sprites.
    c.primitives = true;
    out.push_back(c);
  }
  return out;
}

// Zero down to y = 49900, then a linear turn that reaches half a circle at 52000 and stays there:
// y = 50950 gives 1050 / 2100 = 0.5, a quarter turn. The negated test also returns 0 for a NaN.
float GameRender::UpsideDownRotation(float y) {
  if (!(y > 49900.0f)) return 0;
  return -MathHelper::Pi * std::min(1.0f, (y - 49900.0f) / 2100.0f);
}

// Makes the full-size targets and lets the other render modules make theirs at the same screen
// size. Running it again with another size is how the targets follow a resize.
void GameRender::CreateTargs(GraphicsDevice* device, int width, int height) {
  GameRenderProgram& s = Program();
  s.renderDevice = device;
  for (auto* t : {&s.back, &s.aux, &s.main, &s.light, &s.scene, &s.toast})
    RenderTools::EnsureTarget(*t, device, width, height);
  // The raw pointers are taken after EnsureTarget, which may have replaced the objects they
  // pointed to.
  s.backTarg = s.back.get();
  s.auxTarg = s.aux.get();
  s.mainTarg = s.main.get();
  s.lightTarg = s.light.get();
  s.sceneTarg = s.scene.get();
  s.toastTarg = s.toast.get();
  // BossToast holds its own copy of the pointer, so it has to be renewed here and cleared in
  // ReleaseTargs.
  BossToast::Content().toastTarg = s.toastTarg;
  BloomComponent::CreateTargs(device, width, height);
  Water::CreateTarg(device, width, height);
  RefractDraw::CreateTarg(device, width, height);
  MapBlood::CreateTarg(device, width, height);
}

void GameRender::ReleaseTargs() {
  GameRenderProgram& s = Program();
  for (auto* t : {&s.back, &s.aux, &s.main, &s.light, &s.scene, &s.toast}) t->reset();
  // Cleared together with their owners: the backTarg test in DrawGame and DrawMenu then skips the
  // frame instead of using a dead target.
  s.backTarg = s.auxTarg = s.mainTarg = s.lightTarg = s.sceneTarg = s.toastTarg = nullptr;
  BossToast::Content().toastTarg = nullptr;
  BloomComponent::ReleaseTargs();
  Water::ReleaseTargs();
  RefractDraw::ReleaseTargs();
  MapBlood::ReleaseTargs();
  VeskStatueMgr::ReleaseTargs();
  CharSequenceMgr::ReleaseTargs();
  // Some menus own targets per player, so each occupied slot is visited.
  for (Player* p : PlayerMgr::State().player)
    if (p) p->menuMgr.createCharacter.ReleaseTarg();
  for (Player* p : PlayerMgr::State().player)
    if (p) p->dialog.menuMgr.LevelAs<MenuSkillTree>(DialogMenuMgr::LEVEL_SKILL_TREE).ReleaseTarg();
  // Cleared last, after everything made on the device has been let go.
  s.renderDevice = nullptr;
}

// Fills the content set that is current; the overload below can fill another one.
void GameRender::InitRenderEffects(ContentManager* content, GraphicsDevice* device) {
  InitRenderEffects(content, device, Current<RenderContent>::Get());
}

// mainEffect is only read here, so it has to be loaded into the same content beforehand; otherwise
// its starting grading is not set.
void GameRender::InitRenderEffects(ContentManager* content, GraphicsDevice* device, RenderContent& into) {
  into.render.bloomTintGrain = RenderTools::TryLoadEffect(content, "fx/bloomtintgrain");
  SetNeutralGrading(into.render.mainEffect, into.render.bloomTintGrain);
  RefractDraw::Init(content, into.refract);
  MapBlood::Init(content, into.blood);
  LayerTintCatalog::Init(content, device);
  BloomComponent::Init(content, into.bloom);
  Water::Init(content, into.water);
  CharEffects::Init(content);
  VeskStatueMgr::Init(content, device);
}

// Draws one play frame as a chain of targets, each stage reading the one before: the back scene in
// backTarg, refraction and characters in auxTarg, water and foreground in mainTarg, grading in
// sceneTarg, and bloom into goal. The HUD and toast follow on goal, so they are neither graded nor
// bloomed.
void GameRender::DrawGame(Player* player, RenderTarget2D* goal, bool coopMode) {
  const GameRenderProgram& targs = Program();
  const GameRenderContent& fx = Content();
  GraphicsDevice* device = targs.renderDevice;
  // Covers the time before CreateTargs and after ReleaseTargs: the goal is left untouched.
  if (!device || !SpriteTools::State().sprite || !targs.backTarg) return;
  EndIfOpen();
  // 1. The blood grids are rebuilt by this frame's map drawing.
  MapBlood::ResetGrids();
  // Branches off after the grids were reset, so they start empty on both paths.
  if (DebugMgr::State().simpleDraw) {
    DrawSimple(player, goal, coopMode);
    return;
  }
  const View v = ViewOf(player);
  // 0 is outdoors and 1 indoors; in between both sets are drawn, their alphas adding up to 1.
  const float i = v.indoors;
  Map* map = MapMgr::Content().map;
  const IvrenholdMgr& shrines = MapMgr::Shrines();

  // 2. Pictures rendered before the scene.
  MapBlood::Prepare(player, fx.bloomTintGrain);
  // These pictures come before step 3 binds and clears backTarg, so a target switch in them cannot
  // disturb the scene.
  if (VeskStatueMgr::State().needsVeskStatue) VeskStatueMgr::ProcessVeskStatues(device);
  if (ShowsSkillTree(player)) MenuSkillTree::Prepare(device, player);
  if (coopMode)
    if (Player* partner = CoopPartner(); ShowsSkillTree(partner)) MenuSkillTree::Prepare(device, partner);
  CharSequenceMgr::Prepare(device);

  // 3. The back scene.
  device->SetRenderTarget(targs.backTarg);
  device->Clear(Color::Black());
  DrawBackLayers(fx.bloomTintGrain, i, player);
  // 4. Wall blood and the back additive sprites.
  MapBlood::Draw(v.layer, v.pLayer, v.prog, BloodGrid::BLOOD_LAYER_BACK);
  MapMgr::DrawBackAdditives(i);
  // 5. Shrines on the world map's background, the weather behind.
  ParticleManager::State().indoors = i > 0.9f;
  SpriteTools::BeginAlpha();
  shrines.DrawMapBack(1);
  SpriteTools::End();
  DrawWeather(v.dots, false);
  // 6. Floor blood and the fore additive sprites.
  MapBlood::Draw(v.layer, v.pLayer, v.prog, BloodGrid::BLOOD_LAYER_MID);
  MapMgr::DrawForeAdditives(i);
  // 7. Map entities, shrines and the particles behind the characters.
  SpriteTools::BeginAlpha();
  // At i = 0.3 the outdoor entities show at 0.7 and the indoor ones at 0.3, matching the layers.
  if (i < 1) MapMgr::DrawMapEnts(Layer::O_MID, 1 - i, player);
  if (i > 0) MapMgr::DrawMapEnts(Layer::I_MID, i, player);
  shrines.Draw(1);
  PM::Draw(PM::BACK_NORMAL);
  SpriteTools::End();
  // PM::Draw above works inside the open batch, while DrawInBatch is called with none open, so End
  // has to come first.
  PM::DrawInBatch(PM::BACK_SUB);
  PM::DrawInBatch(PM::BACK_ADD);
  EndIfOpen();

  // 8. Refraction: the back scene into auxTarg.
  RefractDraw::Draw(targs.auxTarg, targs.backTarg);

  // 9. The characters and the particles in front, over the refracted scene.
  device->SetRenderTarget(targs.auxTarg);
  // auxTarg is not cleared here: it already holds the refracted back scene, and clearing would
  // leave the characters on black.
  VeskStatueMgr::Draw();
  EndIfOpen();
  SpriteTools::BeginAlpha();
  SmashMgr::Draw();
  BottleMessageMgr::Draw();
  CharMgr::DrawIvrenholdChars();
  shrines.DrawFore(1);
  CharMgr::Draw();
  PM::Draw(PM::FORE_NORMAL);
  SpriteTools::End();
  PM::DrawInBatch(PM::FORE_SUB);
  PM::DrawInBatch(PM::FORE_ADD);
  EndIfOpen();
  // Portals need another blend than the characters, hence a batch of their own.
  SpriteTools::BeginAdditive();
  MapMgr::DrawPortals(player);
  SpriteTools::End();

  // 10. The water surface and its reflection of the scene so far; 11. the
  // scene with the foreground.
  DrawSceneAndWater(-1, map, player, targs.auxTarg);
  // Still drawn into mainTarg, which DrawSceneAndWater left bound. Coming after the water, the
  // foreground covers it and is missing from its reflection.
  DrawForeLayers(fx.bloomTintGrain, i, player);
  DrawWeather(v.dots, true);
  if (map && DebugMgr::State().showCol) {
    SpriteTools::BeginAlpha();
    map->DrawCol();
    map->DrawLayers();
    SpriteTools::End();
  }

  // 12. The light map.
  const float lightMap = LayerTintCatalog::GetLightMap(v.layer, v.pLayer, v.prog);
  GlowMgr& glows = MapMgr::State().glow;
  // The light map strength doubles as the glows' alpha. At 0 the light target is not prepared, and
  // the bloom below is given no light.
  glows.alpha = lightMap;
  const bool lightOn = lightMap > 0;
  // Fills lightTarg, so it has to run before sceneTarg is bound.
  if (lightOn) glows.Prepare(SpritesSheetIdx(), targs.lightTarg);

  // 13. The graded scene, turned while the character falls out of the
  // world or rocking on the ocean.
  device->SetRenderTarget(targs.sceneTarg);
  device->Clear(Color::Black());
  // Without the effect the scene is still drawn below, only ungraded.
  if (fx.mainEffect) {
    LayerTintCatalog::PrepareMainEffect(fx.mainEffect, v.layer, v.pLayer, v.prog, player);
    RenderTools::SetSpriteMatrix(fx.mainEffect, device);
  }
  float rot = 0;
  const Character* c = CharMgr::GetPlayerCharacter(player);
  // Falling takes precedence over the ocean. The rocking swings up to 0.05 radians, about 2.9
  // degrees, either way as map->delta advances.
  if (c && c->loc.Y > 49900.0f)
    rot = UpsideDownRotation(c->loc.Y);
  else if (v.ocean && map)
    rot = 0.05f * std::cos(map->delta);
  // Used as both position and origin, so the picture turns about its centre: (960, 540) at 1920 x
  // 1080. Corners uncovered by the turn show the black of the clear.
  const Vector2 half(static_cast<float>(targs.mainTarg->Width()) / 2, static_cast<float>(targs.mainTarg->Height()) / 2);
  SpriteTools::BeginAlpha(fx.mainEffect);
  SpriteTools::State().sprite->Draw(targs.mainTarg, half, nullptr, Color::White(), rot, half, 1.0f, SpriteEffects_None,
                                    0);
  SpriteTools::End();
  if (lightOn) glows.Draw(targs.lightTarg);
  LayerTintCatalog::Finalize(v.layer, v.pLayer, v.prog, player);
  EndIfOpen();

  Texture2D* light = lightOn ? targs.lightTarg : nullptr;
  // 14. The boss card's snapshot.
  BossCardState& card = BossToast::State();
  // needsTarg is reset below, so the snapshot is taken once, and only during the card's first
  // frames.
  if (card.needsTarg && card.frame < 4 && targs.toastTarg) {
    BloomComponent::Draw(targs.toastTarg, targs.sceneTarg, light);
    // BloomComponent::Draw leaves its goal bound, so these glows land on the snapshot.
    if (lightOn) glows.Draw(targs.lightTarg);
    card.needsTarg = false;
  }

  // 15. The final picture through the bloom.
  if (CharEffects::State().dyingBossMode) {
    // auxTarg and backTarg can be reused because their pictures already went into mainTarg. The
    // bosses are drawn alone into the first, then joined with the scene into the second, which is
    // bloomed in place of sceneTarg.
    device->SetRenderTarget(targs.auxTarg);
    device->Clear(Color::Black());
    SpriteTools::BeginAlpha();
    CharMgr::DrawDyingBosses();
    SpriteTools::End();
    device->SetRenderTarget(targs.backTarg);
    CharEffects::DrawBlastTarg(CharEffects::State().dyingBossVal, targs.auxTarg, targs.sceneTarg);
    EndIfOpen();
    BloomComponent::Draw(goal, targs.backTarg, light);
  } else {
    BloomComponent::Draw(goal, targs.sceneTarg, light);
  }

  // 16. Over the picture.
  device->SetRenderTarget(goal);
  DrawOverlays(player, coopMode);
  // Waits until the snapshot exists, so the toast is not drawn from an unfilled target.
  if (BossToast::IsActive() && !BossToast::State().needsTarg) BossToast::Draw(fx.mainEffect);
  ClearGlows();
}

// The cheaper frame: the scene is built in auxTarg and goes straight to goal, with no blood,
// refraction, light map, grading or bloom. It relies on DrawGame for the device and target checks
// and for closing any open batch.
void GameRender::DrawSimple(Player* player, RenderTarget2D* goal, bool coopMode) {
  const GameRenderProgram& targs = Program();
  GraphicsDevice* device = targs.renderDevice;
  const View v = ViewOf(player);
  const float i = v.indoors;
  const IvrenholdMgr& shrines = MapMgr::Shrines();
  device->SetRenderTarget(targs.auxTarg);
  device->Clear(Color::Black());
  DrawBackLayers(nullptr, i, player);
  // These main layers come with the blood pass on the full path, so here they are drawn directly.
  if (i < 1) DrawMapLayers(Layer::O_BACK_1, Layer::O_BACK_1 + 1, nullptr, 1 - i, player);
  if (i > 0) DrawMapLayers(Layer::I_BACK_1, Layer::I_BACK_1 + 1, nullptr, i, player);
  SpriteTools::BeginAlpha();
  shrines.DrawMapBack(1);
  SpriteTools::End();
  // Runs from the middle layer through the first fore layer, the + 1 making the last one
  // inclusive. The fore layers beyond wait until after the water.
  if (i < 1) DrawMapLayers(Layer::O_MID, Layer::O_FORE_1 + 1, nullptr, 1 - i, player);
  if (i > 0) DrawMapLayers(Layer::I_MID, Layer::I_FORE_1 + 1, nullptr, i, player);
  ParticleManager::State().indoors = i > 0.9f;
  DrawWeather(v.dots, false);
  SpriteTools::BeginAlpha();
  if (i < 1) MapMgr::DrawMapEnts(Layer::O_MID, 1 - i, player);
  if (i > 0) MapMgr::DrawMapEnts(Layer::I_MID, i, player);
  PM::Draw(PM::BACK_NORMAL);
  SmashMgr::Draw();
  shrines.Draw(1);
  SpriteTools::End();
  PM::DrawInBatch(PM::BACK_SUB);
  PM::DrawInBatch(PM::BACK_ADD);
  EndIfOpen();
  SpriteTools::BeginAlpha();
  CharMgr::DrawIvrenholdChars();
  shrines.DrawFore(1);
  CharMgr::Draw();
  SpriteTools::End();
  // The normal particles use DrawInBatch here because the characters' batch has already ended.
  PM::DrawInBatch(PM::FORE_NORMAL);
  PM::DrawInBatch(PM::FORE_SUB);
  PM::DrawInBatch(PM::FORE_ADD);
  EndIfOpen();
  SpriteTools::BeginAdditive();
  MapMgr::DrawPortals(player);
  SpriteTools::End();

  Water::Update(-1, Layer::O_MID, MapMgr::Content().map, player);
  // Reads auxTarg for the reflection, so the scene has to be complete by now. goal needs no clear,
  // as the opaque copy covers it.
  Water::Prepare(targs.auxTarg);
  device->SetRenderTarget(goal);
  SpriteTools::BeginOpaque();
  DrawFull(targs.auxTarg);
  SpriteTools::End();
  Water::Draw();
  // The foreground in front of the layers drawn above.
  if (i < 1) DrawMapLayers(Layer::O_FORE_2, Layer::O_FORE_5 + 1, nullptr, 1 - i, player);
  // Drawn directly on goal after the water, so these layers stay out of the reflection.
  if (i > 0) DrawMapLayers(Layer::I_FORE_2, Layer::I_FORE_3 + 1, nullptr, i, player);
  DrawWeather(v.dots, true);
  DrawOverlays(player, coopMode);
  ClearGlows();
}

namespace {

// The player's menus over the whole screen at scale 1.
void DrawMenus(Player* player, GraphicsDevice* device) {
  if (!player) return;
  // Sized from the viewport in force, so the target has to be bound first. The caller supplies the
  // open batch.
  const Viewport& vp = device->GetViewport();
  player->menuMgr.Draw(1.0f, Rectangle(0, 0, vp.Width, vp.Height));
}

}  // namespace

// Draws one menu frame along the same chain of targets, without blood, refraction or light map.
// The outdoor layers are drawn at full alpha whatever the camera's indoor factor, and the result
// goes to the back buffer.
void GameRender::DrawMenu(Player* player, bool logo) {
  const GameRenderProgram& targs = Program();
  const GameRenderContent& fx = Content();
  GraphicsDevice* device = targs.renderDevice;
  if (!device || !SpriteTools::State().sprite || !targs.backTarg) return;
  EndIfOpen();
  const View v = ViewOf(player);
  // 1. Pictures rendered before the menus.
  if (player) player->menuMgr.PrepareCreateCharacter(device);
  // auxTarg keeps the prepared logo until step 4, so nothing in between may draw into it.
  if (logo) LogoRender::Prepare(player, device, targs.auxTarg);

  // 2. The back scene under a grey veil, the menus and the particles.
  device->SetRenderTarget(targs.backTarg);
  device->Clear(Color::Black());
  RenderTools::SetSpriteMatrix(fx.bloomTintGrain, device);
  if (MapMgr::Content().map) MapMgr::DrawBack(nullptr, 1, player);
  EndIfOpen();
  // The main layers (the play scene brings them with the blood pass).
  DrawMapLayers(Layer::O_BACK_1, Layer::O_MID + 1, nullptr, 1, player);
  SpriteTools::BeginAlpha();
  if (Loaded::State().nullTex)
    SpriteTools::State().sprite->Draw(Loaded::State().nullTex,
                                      Rectangle(0, 0, targs.backTarg->Width(), targs.backTarg->Height()),
                                      Color(0.2f, 0.2f, 0.2f, 0.7f));
  // A first copy of the menus, behind the particles and the water and graded with the scene; step
  // 5 draws them again on top.
  DrawMenus(player, device);
  PM::Draw(PM::BACK_NORMAL);
  SpriteTools::End();
  DrawWeather(v.dots, false);
  PM::DrawInBatch(PM::BACK_SUB);
  PM::DrawInBatch(PM::BACK_ADD);
  PM::DrawInBatch(PM::FORE_NORMAL);
  PM::DrawInBatch(PM::FORE_SUB);
  PM::DrawInBatch(PM::FORE_ADD);
  EndIfOpen();

  // 3. Water and the foreground.
  DrawSceneAndWater(0, MapMgr::Content().map, player, targs.backTarg);
  // The foreground goes over the water in mainTarg, still bound from the call above.
  RenderTools::SetSpriteMatrix(fx.bloomTintGrain, device);
  if (MapMgr::Content().map) MapMgr::DrawFore(nullptr, 1, player);
  EndIfOpen();
  DrawWeather(v.dots, true);

  // 4. The graded scene and the logo.
  device->SetRenderTarget(targs.sceneTarg);
  device->Clear(Color::Black());
  if (fx.mainEffect) {
    LayerTintCatalog::PrepareMenuEffect(fx.mainEffect);
    RenderTools::SetSpriteMatrix(fx.mainEffect, device);
  }
  SpriteTools::BeginAlpha(fx.mainEffect);
  // No turning or rocking here, so a plain full-size draw is enough.
  DrawFull(targs.mainTarg);
  SpriteTools::End();
  LayerTintCatalog::Finalize(v.layer, v.pLayer, v.prog, player);
  EndIfOpen();
  // Comes after the grading but before the bloom, so the logo keeps its own colours and still
  // glows.
  if (logo) LogoRender::Draw(targs.auxTarg);

  // 5. The bloom to the screen, then the menus, the version and the quit
  // veil.
  BloomComponent::Draw(nullptr, targs.sceneTarg, nullptr);
  // Bound explicitly because the bloom can return without setting a target.
  device->SetRenderTarget(nullptr);
  SpriteTools::BeginAlpha();
  DrawMenus(player, device);
  if (player) player->menuMgr.DrawVersionInfo();
  // The veil darkens as quitFrame gets smaller: 0.25 gives an alpha of 0.75. At 0 or below it is
  // not drawn.
  if (GameState::Program().quitFrame > 0 && Loaded::State().nullTex) {
    const Viewport& vp = device->GetViewport();
    SpriteTools::State().sprite->Draw(Loaded::State().nullTex, Rectangle(0, 0, vp.Width, vp.Height),
                                      Color(0.0f, 0.0f, 0.0f, 1 - GameState::Program().quitFrame));
  }
  SpriteTools::End();
  ClearGlows();
}
