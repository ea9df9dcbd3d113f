/*
 * Keeps a fixed pool of blood drops and paints them onto the map through pairs of screen targets.
 * Add claims a free slot when the grid shows a surface under the point, and Update ages the drop
 * until its slot is free again. Prepare fills a surface target and a drop target for each blood
 * layer, and Draw combines one such pair through the blood effect over the current target.
 * CreateTarg must come before both, and Prepare before Draw in a frame, or Draw would show old
 * drops.
 */
#include "render/MapBlood.h"

#include <algorithm>
#include <cmath>

#include "base/FrameClock.h"
#include "base/Rand.h"
#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "character/CharCols.h"
#include "map/BloodGrid.h"
#include "map/Layer.h"
#include "map/MapMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

// Areas whose walls and floors are one surface: their drops show on the wall
// layer with the floor cell.
bool AllDropsArea(int area) { return area == 0 || area == 4 || area == 11; }
// The ship's deck area takes no wall blood.
constexpr int NO_WALL_AREA = 7;

// Null when the sheet's index lies outside the texture list; Prepare then leaves the drop targets
// black.
XTexture* SpritesSheet() {
  const int i = ParticleManager::Content().spritesTexIdx;
  if (i < 0 || i >= static_cast<int>(Textures::State().tex.size())) return nullptr;
  return Textures::State().tex[static_cast<size_t>(i)].get();
}

}  // namespace

void MapBlood::Init(ContentManager* content, MapBloodContent& into) {
  into.effect = RenderTools::TryLoadEffect(content, "fx/mapblood");
}

void MapBlood::CreateTarg(GraphicsDevice* device, int width, int height) {
  Program().device = device;
  for (int b = 0; b < TOTAL_BLOOD_LAYERS; ++b) {
    RenderTools::EnsureTarget(Program().mapTarg[b], device, width, height);
    RenderTools::EnsureTarget(Program().dropTarg[b], device, width, height);
  }
}

void MapBlood::ReleaseTargs() {
  for (int b = 0; b < TOTAL_BLOOD_LAYERS; ++b) {
    Program().mapTarg[b].reset();
    Program().dropTarg[b].reset();
  }
  // Prepare and Draw test this pointer first, so both do nothing until CreateTarg runs again.
  Program().device = nullptr;
}

RenderTarget2D* MapBlood::MapTarg(int b) {
  return b >= 0 && b < TOTAL_BLOOD_LAYERS ? Program().mapTarg[b].get() : nullptr;
}
RenderTarget2D* MapBlood::DropTarg(int b) {
  return b >= 0 && b < TOTAL_BLOOD_LAYERS ? Program().dropTarg[b].get() : nullptr;
}
Effect* MapBlood::BloodEffect() { return Content().effect; }

// After this Add makes no drop until map drawing marks cells again.
void MapBlood::ResetGrids() {
  for (auto& layer : State().drawGrid)
    for (auto& column : layer)
      for (bool& cell : column) cell = false;
}

int MapBlood::Add(Vector2 loc, int creature) {
  // A mark's looks are chosen whether or not it is made: which marks are made
  // depends on what the last drawn frame showed (the grid below), and a
  // slow machine draws fewer frames than it updates; play's random sequence
  // must not.
  const int floorCell = Rand::GetRandomInt(31, 41);
  const int wallCell = Rand::GetRandomInt(23, 31);
  const float rotation = Rand::GetRandomFloat(-0.1f, 0.1f);
  const float scale = Rand::GetRandomFloat(0.8f, 1.75f);
  // The limit is squared, so drops keep about 38.7 world units apart (the root of 1500). The test
  // covers the whole pool before a slot is picked, whichever creature bled.
  for (const BloodDrop& d : State().drop)
    if (d.exists && Vector2::DistanceSquared(d.loc, loc) < MIN_DROP_DIST_SQ) return -1;
  int idx = -1;
  for (int i = 0; i < TOTAL_BLOOD_DROPS; ++i)
    if (!State().drop[static_cast<size_t>(i)].exists) {
      idx = i;
      break;
    }
  // With the pool full the new drop is refused; no older one gives way.
  if (idx < 0) return -1;

  // The point's screen cell on the depth-1 plane, where this frame's map
  // drawing may have put a floor or a wall surface.
  const Vector2 screen = ScrollManager::State().screenSize;
  if (screen.X <= 0 || screen.Y <= 0) return -1;
  const Vector2 at = ScrollManager::GetScreenLocPlane(loc, ScrollManager::DEPTH_ONE);
  // On a 1280 x 720 screen the point (640, 360) gives 3.5 and 2.5, so cell (3, 2) of the 7 x 5
  // grid. Using floor keeps a point just left of the screen at -1, where a plain cast would round
  // it into column 0.
  const float fx = std::floor(at.X / screen.X * DRAW_GRID_WIDTH);
  const float fy = std::floor(at.Y / screen.Y * DRAW_GRID_HEIGHT);
  // Checked as floats before the cast, and written as a negation so that NaN is refused too.
  if (!(fx >= 0 && fx < DRAW_GRID_WIDTH && fy >= 0 && fy < DRAW_GRID_HEIGHT)) return -1;
  const int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
  const auto& grid = State().drawGrid;
  const bool floor = grid[BLOOD_LAYER_MID][cx][cy];
  bool wall = grid[BLOOD_LAYER_BACK][cx][cy];
  if (!floor && !wall) return -1;

  const int area = CharCols::GetLayer(loc);
  if (area == NO_WALL_AREA) wall = false;
  BloodDrop& d = State().drop[static_cast<size_t>(idx)];
  // Clears what the slot's previous drop left behind.
  d = BloodDrop{};
  d.exists = true;
  d.loc = loc;
  d.creature = creature;
  d.frame = BloodDrop::MAX;
  d.allDrops = AllDropsArea(area);
  d.floorIdx = floor ? floorCell : -1;
  d.wallIdx = wall ? wallCell : -1;
  d.r = rotation;
  d.scale = scale;
  return idx;
}

void MapBlood::Update() {
  for (BloodDrop& d : State().drop) {
    if (!d.exists) continue;
    d.frame -= FrameClock::State().frameTime;
    // A drop at exactly 0 lives one more update, though it draws with alpha 0.
    if (d.frame < 0) d.exists = false;
  }
}

void MapBlood::Prepare(Player* p, Effect* effect) {
  auto& s = Program();
  GraphicsDevice* device = s.device;
  if (!device || !SpriteTools::State().sprite) return;
  const float i = p ? p->camMgr.indoors : 0.0f;
  XTexture* sprites = SpritesSheet();
  RenderTools::SetSpriteMatrix(effect, device);
  for (int b = 0; b < TOTAL_BLOOD_LAYERS; ++b) {
    if (!s.mapTarg[b] || !s.dropTarg[b]) continue;
    // The surfaces that take this layer's blood (marking the grid).
    device->SetRenderTarget(s.mapTarg[b].get());
    device->Clear(Color::Transparent());
    RenderTools::SetSpriteMatrix(effect, device);
    const int outdoor = b == BLOOD_LAYER_MID ? Layer::O_MID : Layer::O_BACK_1;
    const int indoor = b == BLOOD_LAYER_MID ? Layer::I_MID : Layer::I_BACK_1;
    // The two layer sets cross-fade: at indoors 0.25 the outdoor one is drawn at 0.75 and the
    // indoor one at 0.25. Without a player only the outdoor one is drawn.
    if (i < 1) MapMgr::DrawBloodBack(outdoor, 1 - i, effect, p);
    if (i > 0) MapMgr::DrawBloodBack(indoor, i, effect, p);
    // An open batch must end before the target changes, or its pending sprites would land in the
    // drop target.
    if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();

    // The drops, added over opaque black.
    device->SetRenderTarget(s.dropTarg[b].get());
    device->Clear(Color::Black());
    // Comes after the clear, so a missing sheet leaves no drops from an earlier frame.
    if (!sprites) continue;
    SpriteTools::BeginAdditive();
    const int plane = b == BLOOD_LAYER_MID ? ScrollManager::DEPTH_ONE : ScrollManager::DEPTH_TWO;
    const float planeScale = ScrollManager::State().cannedDepth[static_cast<size_t>(plane)];
    for (const BloodDrop& d : State().drop) {
      if (!d.exists) continue;
      // Floors show the floor cell; walls the wall cell, or in the
      // all-drops areas the floor cell turned further (such a drop without a
      // floor cell never shows).
      int cell = d.floorIdx;
      float rot = d.r;
      if (b == BLOOD_LAYER_BACK) {
        if (d.allDrops)
          rot = d.r * 3;
        else
          cell = d.wallIdx;
      }
      if (cell < 0) continue;
      // A new drop grows to full size over its first 0.1 of frame time: at age 0.05 it has half
      // its scale. Its alpha is the remaining time capped at 0.35, so it holds steady and fades
      // only at the very end.
      const float grow = std::min(1.0f, (BloodDrop::MAX - d.frame) / 0.1f);
      const float s = d.scale * planeScale * std::max(0.0f, grow);
      sprites->Draw(ScrollManager::GetScreenLocPlane(d.loc, plane), cell, Vector2(s, s), rot, 0.2f, 1, 1,
                    std::min(d.frame, 0.35f));
    }
    SpriteTools::End();
  }
  device->SetRenderTarget(nullptr);
}

void MapBlood::Draw(int layer, int prevLayer, float progress, int bloodLayer) {
  auto& s = Program();
  auto& c = Content();
  GraphicsDevice* device = s.device;
  if (!device || !SpriteTools::State().sprite || !c.effect) return;
  RenderTarget2D* mapTarg = MapTarg(bloodLayer);
  RenderTarget2D* dropTarg = DropTarg(bloodLayer);
  if (!mapTarg || !dropTarg) return;
  const LayerTintCatalog::BloodLook look = LayerTintCatalog::GetBloodLook(layer, prevLayer, progress);
  c.params.a(*c.effect).SetValue(1.0f);
  c.params.bloodSat(*c.effect).SetValue(look.bloodSat);
  // The look's alpha weakens wall blood only; the mid layer stays at full strength.
  c.params.bloodAlpha(*c.effect).SetValue(bloodLayer == BLOOD_LAYER_MID ? 1.0f : look.bloodAlpha);
  c.params.DropTexture(*c.effect).SetValue(static_cast<Texture2D*>(dropTarg));
  RenderTools::SetSpriteMatrix(c.effect, device);
  SpriteTools::BeginPMAlpha(c.effect);
  RenderTools::DrawFull(mapTarg, device, Color::White());
  SpriteTools::End();
  // Keeps the effect from holding on to a target that Prepare renders into again and ReleaseTargs
  // may destroy.
  c.params.DropTexture(*c.effect).SetValue(static_cast<Texture2D*>(nullptr));
}
