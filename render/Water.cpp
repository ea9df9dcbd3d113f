#include "render/Water.h"

#include <cmath>
#include <limits>

#include "audio/Sound.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapGrid.h"
#include "menu/LogoRender.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace {

// The effects' parameters this file sets every frame, found once.
struct Params {
  EffectParameterHandle horizon{"horizon"}, delta{"delta"}, theta{"theta"}, WaterTexture{"WaterTexture"};
} params;

Effect* g_effect = nullptr;
Texture2D* g_waterTex = nullptr;
GraphicsDevice* g_device = nullptr;
std::unique_ptr<RenderTarget2D> g_target;

bool InMenus() {
  const int st = GameState::gameState;
  return st == GameState::GAME_STATE_MENU || st == GameState::GAME_STATE_MENU_INTRO;
}

}  // namespace

void Water::Init(ContentManager* content) {
  g_effect = RenderTools::TryLoadEffect(content, "fx/water");
  g_waterTex = RenderTools::TryLoadTexture(content, "gfx/water");
}

void Water::CreateTarg(GraphicsDevice* device, int width, int height) {
  g_device = device;
  RenderTools::EnsureTarget(g_target, device, width / 2, height / 2);
}

void Water::ReleaseTargs() {
  g_target.reset();
  g_device = nullptr;
}

RenderTarget2D* Water::Target() { return g_target.get(); }

Texture2D* Water::SurfaceTexture() { return g_waterTex ? g_waterTex : Loaded::State().nullTex; }

void Water::Update() {
  const float ft = FrameClock::frameTime;
  State().waterDelta += 0.095f * ft;
  State().waterTheta += 0.075f * ft;
  if (State().waterDelta > 1) State().waterDelta -= 1;
  if (State().waterTheta > 1) State().waterTheta -= 1;
}

void Water::Update(int layer, int layerIndex, Map* map, Player* p) {
  // A frame without a surface found draws no water (a stale surface from an
  // earlier frame is never kept).
  State().waterLev = -1;
  if (InMenus()) {
    // The title orbit: the menus look at the water below the title. Its
    // clock is the logo's, which the logo's update advances.
    const float l = LogoRender::frame;
    const Vector2 orbit =
        Vector2(-691, 14757.99f) + Vector2(std::cos(0.1f * l) * 700, std::sin(0.1f * l) * 100) + Vector2(0, -100);
    if (p) {
      p->camMgr.scroll = orbit;
      p->camMgr.zoom = -10;
    }
    ScrollManager::scroll = orbit;
    ScrollManager::zoom = -10;
    ScrollManager::UpdateCannedValues();
    layer = 0;
  } else if (layer < 0) {
    const Character* c = PlayerMgr::GetMainCharacter();
    if (!c) return;
    layer = CharCols::GetLayer(c->loc - Vector2(0, 10));
  }
  if (!map || layerIndex < 0 || layerIndex >= Layer::LAYER_ENTITIES) return;
  if (layer != 0 && layer != 11 && layer != 15 && layer != 16 && layer != 26) return;

  const bool swamp = layer == 11;
  const int wanted = swamp ? XSpriteFlags::MAP_FLAGS_SWAMP_WATER : XSpriteFlags::MAP_FLAGS_WATER;
  const Vector2 scroll = ScrollManager::scroll;
  if (map->mapGrid.needsUpdate) map->mapGrid.Create(*map);
  const int cx = MapGrid::ChunkX(scroll.X), cy = MapGrid::ChunkY(scroll.Y);
  const auto& segs = map->layer[static_cast<size_t>(layerIndex)].seg;
  bool found = false;
  Vector2 best{};
  float bestDist = std::numeric_limits<float>::max();
  for (int gx = cx - 1; gx <= cx + 1; ++gx)
    for (int gy = cy - 1; gy <= cy + 1; ++gy)
      for (int i : map->mapGrid.GetSegs(gx, gy, layerIndex)) {
        if (i < 0 || i >= static_cast<int>(segs.size())) continue;
        const Seg& s = segs[static_cast<size_t>(i)];
        if (MapFlagOf(s) != wanted) continue;
        if (layer == 0 && s.loc.X < scroll.X - 3000) continue;
        if (swamp) {
          best = s.loc;  // the last one found
          found = true;
          continue;
        }
        const float d = Vector2::DistanceSquared(s.loc, scroll);
        if (d < bestDist) {
          bestDist = d;
          best = s.loc;
          found = true;
        }
      }
  if (!found) return;
  State().waterLev = best.Y;
  State().waterX = best.X;
  if (!InMenus() && scroll.Y > 6000) {
    if (std::fabs(best.X - scroll.X) < 3000)
      Sound::PlaySpre(Sound::SPRE_SMALL_WAVES, Vector2(best.X, scroll.Y), Sound::RANGE_CLOSE);
    if (std::fabs(best.X - 500 - scroll.X) < 3000)
      Sound::PlaySpre(Sound::SPRE_SMALL_WAVES_2, Vector2(best.X - 500, scroll.Y), Sound::RANGE_CLOSE);
  }
}

float Water::SurfaceScreenY() {
  return ScrollManager::GetScreenLocPlane(Vector2(ScrollManager::scroll.X, State().waterLev), ScrollManager::DEPTH_ONE).Y;
}

void Water::Prepare(RenderTarget2D* source) {
  if (!HasWater() || !g_device || !g_target || !source || !SpriteTools::sprite || !g_effect) return;
  GraphicsDevice* device = g_device;
  device->SetRenderTarget(g_target.get());
  device->Clear(Color::Transparent());
  const float h = ScrollManager::screenSize.Y > 0 ? ScrollManager::screenSize.Y : 1.0f;
  params.horizon(*g_effect).SetValue(SurfaceScreenY() / h);
  params.delta(*g_effect).SetValue(6.28f - State().waterDelta);
  params.theta(*g_effect).SetValue(6.28f - State().waterTheta);
  params.WaterTexture(*g_effect).SetValue(SurfaceTexture());
  RenderTools::SetSpriteMatrix(g_effect, device);
  SpriteTools::BeginOpaque(g_effect);
  RenderTools::DrawFull(source, device, Color::White());
  SpriteTools::End();
  device->SetRenderTarget(nullptr);
}

void Water::Draw() {
  if (!HasWater() || !g_target || !g_effect || !SpriteTools::sprite) return;
  const Vector2 screen = ScrollManager::screenSize;
  const float y = SurfaceScreenY();
  if (y >= screen.Y) return;
  SpriteTools::BeginAlpha();
  SpriteTools::sprite->Draw(g_target.get(), Vector2(0, y), nullptr, Color::White(), 0, Vector2(0, 0),
                            Vector2(screen.X / static_cast<float>(g_target->Width()),
                                    screen.Y / static_cast<float>(g_target->Height())),
                            SpriteEffects_None, 0);
  SpriteTools::End();
}
