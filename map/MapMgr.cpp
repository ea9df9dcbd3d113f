#include "map/MapMgr.h"

#include <algorithm>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterDef.h"
#include "map/GlowMgr.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/layertint/LayerTintCatalog.h"
#include "particles/DotsMgr.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"

namespace {
std::unique_ptr<Map> g_map;
std::unique_ptr<GlowMgr> g_glowMgr;

bool ValidArea(int id) { return id >= 0 && id < LayerTintCatalog::TOTAL_LAYERS; }
const LayerTintData& Preset(int id) { return LayerTintCatalog::layerTintData[static_cast<size_t>(id)]; }

void DrawPlate(int plate, Color c) {
  if (plate < 0 || plate >= MapMgr::TOTAL_MAP_BACKS) return;
  Texture2D* t = MapMgr::mapBack[static_cast<size_t>(plate)];
  if (!t) t = Loaded::nullTex;
  if (!t) return;
  const Vector2 size = ScrollManager::screenSize;
  SpriteTools::sprite->Draw(t, Rectangle(0, 0, static_cast<int>(size.X), static_cast<int>(size.Y)), c);
}

void EndIfOpen() {
  if (SpriteTools::sprite->InBegin()) SpriteTools::End();
}
}  // namespace

void MapMgr::Init(ContentManager* content) {
  g_map = std::make_unique<Map>();
  g_glowMgr = std::make_unique<GlowMgr>();
  map = g_map.get();
  glowMgr = g_glowMgr.get();
  lightningFrame = 0;
  lightningStrike = false;
  if (content)
    for (int i = 0; i < TOTAL_MAP_BACKS; ++i)
      mapBack[static_cast<size_t>(i)] = content->LoadTexture("gfx/mapback" + std::to_string(i));
}

int MapMgr::CreateMapCharacter(int i) {
  if (!map || i < 0) return -1;
  const std::vector<Seg>& records = map->layer[Layer::LAYER_ENTITIES].seg;
  if (i >= static_cast<int>(records.size())) return -1;
  const Seg& record = records[static_cast<size_t>(i)];
  const int idx = CharMgr::AddCharacter(record, i);
  if (idx < 0) return -1;
  Character& c = CharMgr::character[idx];
  c.origVec = record.loc;
  const MonsterDef* def = c.GetDef();
  if (!def) return idx;
  const MonsterDef& kind = *def;
  if (kind.hover) {
    c.state = Character::STATE_HOVER;
    c.traj = Vector2();
    c.charAI.hoverTarg = c.loc;
    c.anim.SetAnimation("idle", true, true);
  } else {
    c.StandAt(CharCols::GetMinY(c.loc));
  }
  if (kind.ai == MonsterDef::AI_BAT || kind.ai == MonsterDef::AI_CROW || kind.ai == MonsterDef::AI_BLOB)
    c.anim.SetAnimation("sleep");
  else if (kind.type == MonsterDef::TYPE_MIMIC)
    c.anim.SetAnimation("chest");
  return idx;
}

void MapMgr::Shutdown() {
  map = nullptr;
  glowMgr = nullptr;
  g_map.reset();
  g_glowMgr.reset();
  mapBack = {};
  lightningFrame = 0;
  lightningStrike = false;
}

// Platforms, rot wood, blink and rune blocks and the boss-candle statistics
// are built here by the platform code; until it exists the map has none.
void MapMgr::GameInit(Map&) {}

void MapMgr::Update() {
  if (DebugMgr::disableMapUpdates || !map) return;
  map->Update(FrameClock::frameTime);
  lightningStrike = UpdateLightning(FrameClock::frameTime);
}

void MapMgr::UpdateDelta(float frameTime) {
  if (map) map->UpdateDelta(frameTime);
}

bool MapMgr::UpdateLightning(float frameTime) {
  lightningFrame -= frameTime;
  if (lightningFrame > 0) return false;
  lightningFrame = Rand::GetRandomFloat(3, 10);
  return true;
}

float MapMgr::GetLightningFlash(float f) {
  if (f >= 0.3f) return 0;
  if (f > 0.25f) return (0.3f - f) * 20;
  if (f >= 0.1f) return 1;
  return std::max(f, 0.0f) * 10;
}

MapMgr::BackPlate MapMgr::GetBackPlate(const Player* p, float alpha) {
  BackPlate bp;
  if (!p) {
    bp.r = bp.g = bp.b = 0.9f * alpha;
    return bp;
  }
  const CamMgr& cam = p->camMgr;
  const int cur = cam.curLayer, prev = cam.prevLayer;
  if (!ValidArea(cur) || !ValidArea(prev)) return bp;
  const LayerTintData &a = Preset(prev), &b = Preset(cur);
  const float t = cam.layerTransitionFrame;
  bp.r = a.bgR + (b.bgR - a.bgR) * t;
  bp.g = a.bgG + (b.bgG - a.bgG) * t;
  bp.b = a.bgB + (b.bgB - a.bgB) * t;
  if (cur == Map::LAYER_RESCUED) bp.plate = 1;
  if (cur == Map::LAYER_STARRY) bp.plate = 2;
  if (cur == Map::LAYER_SHIP_OUT || cur == Map::LAYER_STORMY) {
    const float l = GetLightningFlash(lightningFrame);
    bp.r += l;
    bp.g += l;
    bp.b += l;
  }
  if (cam.LayerTransitionRuns()) {
    const int prevPlate = prev == Map::LAYER_STARRY ? 2 : 0;
    if (prevPlate != bp.plate) {
      bp.prevPlate = prevPlate;
      bp.pr = a.bgR;
      bp.pg = a.bgG;
      bp.pb = a.bgB;
      bp.pAlpha = 1 - t;
    }
  }
  return bp;
}

void MapMgr::DrawBack(Effect* effect, float alpha, Player* p) {
  if (!map || !SpriteTools::sprite) return;
  const BackPlate bp = GetBackPlate(p, alpha);
  map->background = bp.plate;
  EndIfOpen();
  SpriteTools::BeginOpaque();
  DrawPlate(bp.plate, Color(bp.r, bp.g, bp.b, 1.0f));
  SpriteTools::End();
  SpriteTools::BeginAlpha();
  if (p && p->camMgr.curLayer == Map::LAYER_STARRY && p->camMgr.dotsMgr) p->camMgr.dotsMgr->DrawStar();
  if (bp.prevPlate >= 0) DrawPlate(bp.prevPlate, Color(bp.pr, bp.pg, bp.pb, bp.pAlpha));
  SpriteTools::End();
  SpriteTools::BeginPMAlpha();
  map->Draw(Layer::O_BACK_5, Layer::O_BACK_1, glowMgr, effect, alpha, p);
}

void MapMgr::DrawIndoorBack(Effect* effect, float alpha, Player* p) {
  if (map) map->Draw(Layer::I_BACK_4, Layer::I_BACK_1, glowMgr, effect, alpha, p);
}

void MapMgr::DrawFore(Effect* effect, float alpha, Player* p) {
  if (map) map->Draw(Layer::O_FORE_1, Layer::O_FORE_5 + 1, glowMgr, effect, alpha, p);
}

void MapMgr::DrawIndoorFore(Effect* effect, float alpha, Player* p) {
  if (map) map->Draw(Layer::I_FORE_1, Layer::I_FORE_3 + 1, glowMgr, effect, alpha, p);
}

void MapMgr::DrawBloodBack(int layer, float alpha, Effect* effect, Player* p) {
  if (!map) return;
  if (layer != Layer::O_BACK_1 && layer != Layer::O_MID && layer != Layer::I_BACK_1 && layer != Layer::I_MID) return;
  map->Draw(layer, layer + 1, glowMgr, effect, alpha, p);
}

void MapMgr::DrawBackAdditives(float indoors) {
  if (!map) return;
  if (indoors < 1) Map::DrawAdditives(*map, Layer::O_BACK_1);
  if (indoors > 0) Map::DrawAdditives(*map, Layer::I_BACK_1);
}

void MapMgr::DrawForeAdditives(float indoors) {
  if (!map) return;
  if (indoors < 1) Map::DrawAdditives(*map, Layer::O_MID);
  if (indoors > 0) Map::DrawAdditives(*map, Layer::I_MID);
}

void MapMgr::DrawLight() {
  if (!glowMgr || !SpriteTools::sprite) return;
  EndIfOpen();
  SpriteTools::BeginAdditive();
  auto it = Textures::textures.find("sprites");
  glowMgr->Draw(it == Textures::textures.end() ? -1 : it->second);
  glowMgr->Clear();
  SpriteTools::End();
}

// Spawn records enabled or disabled by story flags come with entity
// spawning; until then a new flag changes no map character.
void MapMgr::ProcessFlagSet(Player*, bool) {}
