/*
 * Finds a water segment near the camera and draws the scene's reflection from its level down the
 * screen. The plain Update moves the wave phases, and the longer one stores the level in State().
 * Prepare then renders a source scene into the half-size target, and Draw stretches that target
 * over the current one. The order matters: Prepare and Draw do nothing unless the level is at
 * least 0, and Draw shows what Prepare last rendered.
 */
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

bool InMenus() {
  const int st = GameState::Program().gameState;
  return st == GameState::GAME_STATE_MENU || st == GameState::GAME_STATE_MENU_INTRO;
}

}  // namespace

void Water::Init(ContentManager* content, WaterContent& into) {
  into.effect = RenderTools::TryLoadEffect(content, "fx/water");
  into.waterTex = RenderTools::TryLoadTexture(content, "gfx/water");
}

void Water::CreateTarg(GraphicsDevice* device, int width, int height) {
  Program().device = device;
  RenderTools::EnsureTarget(Program().target, device, width / 2, height / 2);
}

void Water::ReleaseTargs() {
  Program().target.reset();
  Program().device = nullptr;
}

RenderTarget2D* Water::Target() { return Program().target.get(); }

Texture2D* Water::SurfaceTexture() { return Content().waterTex ? Content().waterTex : Loaded::State().nullTex; }

void Water::Update() {
  const float ft = FrameClock::State().frameTime;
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
    const float l = LogoRender::State().frame;
    // An ellipse around (-691, 14657.99), reaching 700 to each side and 100 up and down. At l = 0
    // it stands at (9, 14657.99), and one turn takes about 62.8 units of l.
    const Vector2 orbit =
        Vector2(-691, 14757.99f) + Vector2(std::cos(0.1f * l) * 700, std::sin(0.1f * l) * 100) + Vector2(0, -100);
    if (p) {
      p->camMgr.scroll = orbit;
      p->camMgr.zoom = -10;
    }
    // Set even without a player, because the search below and SurfaceScreenY read the camera from
    // ScrollManager.
    ScrollManager::State().scroll = orbit;
    ScrollManager::State().zoom = -10;
    ScrollManager::UpdateCannedValues();
    layer = 0;
  } else if (layer < 0) {
    const Character* c = PlayerMgr::GetMainCharacter();
    if (!c) return;
    layer = CharCols::GetLayer(c->loc - Vector2(0, 10));
  }
  if (!map || layerIndex < 0 || layerIndex >= Layer::LAYER_ENTITIES) return;
  // On any other layer waterLev stays -1, so no water is drawn.
  if (layer != 0 && layer != 11 && layer != 15 && layer != 16 && layer != 26) return;

  const bool swamp = layer == 11;
  const int wanted = swamp ? XSpriteFlags::MAP_FLAGS_SWAMP_WATER : XSpriteFlags::MAP_FLAGS_WATER;
  const Vector2 scroll = ScrollManager::State().scroll;
  // Has to come before the lookups below, which take their segment indices from this grid.
  if (map->mapGrid.needsUpdate) map->mapGrid.Create(*map);
  const int cx = MapGrid::ChunkX(scroll.X), cy = MapGrid::ChunkY(scroll.Y);
  const auto& segs = map->layer[static_cast<size_t>(layerIndex)].seg;
  const MapSheetList& sheets = Textures::State().tex;
  bool found = false;
  Vector2 best{};
  float bestDist = std::numeric_limits<float>::max();
  for (int gx = cx - 1; gx <= cx + 1; ++gx)
    for (int gy = cy - 1; gy <= cy + 1; ++gy)
      for (int i : map->mapGrid.GetSegs(gx, gy, layerIndex)) {
        if (i < 0 || i >= static_cast<int>(segs.size())) continue;
        const Seg& s = segs[static_cast<size_t>(i)];
        if (MapFlagOf(s, sheets) != wanted) continue;
        // With the camera at X 5000, a segment at 1999 is passed over and one at 2000 stays; the
        // other layers have no such limit.
        if (layer == 0 && s.loc.X < scroll.X - 3000) continue;
        // Swamp ignores distance, while other water keeps the nearest segment, and the first one
        // on a tie.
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
  // Both sounds sit at the camera's own Y, so only the sideways distance counts. With the surface
  // at X 4000 and the camera at 6800, the first is 2800 away and plays; the second, 500 further
  // left, is 3300 away and stays silent.
  if (!InMenus() && scroll.Y > 6000) {
    if (std::fabs(best.X - scroll.X) < 3000)
      Sound::PlaySpre(Sound::SPRE_SMALL_WAVES, Vector2(best.X, scroll.Y), Sound::RANGE_CLOSE);
    if (std::fabs(best.X - 500 - scroll.X) < 3000)
      Sound::PlaySpre(Sound::SPRE_SMALL_WAVES_2, Vector2(best.X - 500, scroll.Y), Sound::RANGE_CLOSE);
  }
}

// Meaningful only while HasWater() is true, and it follows the scroll, so it has to be asked again
// once the camera moves.
float Water::SurfaceScreenY() {
  return ScrollManager::GetScreenLocPlane(Vector2(ScrollManager::State().scroll.X, State().waterLev),
                                          ScrollManager::DEPTH_ONE)
      .Y;
}

void Water::Prepare(RenderTarget2D* source) {
  auto& s = Program();
  auto& c = Content();
  if (!HasWater() || !s.device || !s.target || !source || !SpriteTools::State().sprite || !c.effect) return;
  GraphicsDevice* device = s.device;
  device->SetRenderTarget(s.target.get());
  device->Clear(Color::Transparent());
  // Keeps the division below from meeting a zero height. A surface at screen y 540 of 1080 gives a
  // horizon of 0.5.
  const float h = ScrollManager::State().screenSize.Y > 0 ? ScrollManager::State().screenSize.Y : 1.0f;
  c.params.horizon(*c.effect).SetValue(SurfaceScreenY() / h);
  c.params.delta(*c.effect).SetValue(6.28f - State().waterDelta);
  c.params.theta(*c.effect).SetValue(6.28f - State().waterTheta);
  c.params.WaterTexture(*c.effect).SetValue(SurfaceTexture());
  RenderTools::SetSpriteMatrix(c.effect, device);
  SpriteTools::BeginOpaque(c.effect);
  RenderTools::DrawFull(source, device, Color::White());
  SpriteTools::End();
  // Leaves the back buffer bound, so a caller drawing into another target has to set it again.
  device->SetRenderTarget(nullptr);
}

void Water::Draw() {
  if (!HasWater() || !Program().target || !Content().effect || !SpriteTools::State().sprite) return;
  const Vector2 screen = ScrollManager::State().screenSize;
  const float y = SurfaceScreenY();
  if (y >= screen.Y) return;
  SpriteTools::BeginAlpha();
  // Scales the target to the full screen size with its top edge at y. A 960 x 540 target on a 1920
  // x 1080 screen is drawn at scale 2, and with y = 700 the part past 1080 falls off the bottom.
  SpriteTools::State().sprite->Draw(Program().target.get(), Vector2(0, y), nullptr, Color::White(), 0, Vector2(0, 0),
                                    Vector2(screen.X / static_cast<float>(Program().target->Width()),
                                            screen.Y / static_cast<float>(Program().target->Height())),
                                    SpriteEffects_None, 0);
  SpriteTools::End();
}
