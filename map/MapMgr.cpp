/*
 * Joins the map, its moving parts, glows and backdrop to the frame loop. Init makes the map and
 * loads the pictures, GameInit rebuilds what depends on a freshly read map, and Update advances
 * the world by one frame. The layer passes hand the shared glow lists to the map, and DrawLight
 * draws and empties them, so it belongs after those passes. The lightning countdown is shared too:
 * Update runs it and GetBackPlate reads it for the flash.
 */
#include "map/MapMgr.h"
#include "map/MapDraw.h"
#include "map/PickupMgr.h"

#include <algorithm>
#include <cmath>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "audio/Sound.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterDef.h"
#include "map/GlowMgr.h"
#include "map/PortalGlowMgr.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapEntityMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "particles/DotsMgr.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "map/TriggerMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerInv.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"

// Defined here because destroying the unique_ptr needs the full Map type, which the header only
// declares.
MapMgrContent::MapMgrContent() = default;
MapMgrContent::~MapMgrContent() = default;

namespace {
bool ValidArea(int id) { return id >= 0 && id < LayerTintCatalog::TOTAL_LAYERS; }
const LayerTintData& Preset(int id) { return LayerTintCatalog::State().layerTintData[static_cast<size_t>(id)]; }

// Stretches a plate over the whole screen. A missing picture falls back to the null texture, and
// plate -1 draws nothing.
void DrawPlate(int plate, Color c) {
  if (plate < 0 || plate >= MapMgr::TOTAL_MAP_BACKS) return;
  Texture2D* t = MapMgr::Content().mapBack[static_cast<size_t>(plate)];
  if (!t) t = Loaded::State().nullTex;
  if (!t) return;
  const Vector2 size = ScrollManager::State().screenSize;
  SpriteTools::State().sprite->Draw(t, Rectangle(0, 0, static_cast<int>(size.X), static_cast<int>(size.Y)), c);
}

void EndIfOpen() {
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
}
}  // namespace

void MapMgr::Init(ContentManager* content) {
  MapMgrContent& c = Content();
  c.ownMap = std::make_unique<Map>();
  // Replacing ownMap destroyed any earlier map it held, so the working pointer must be set again
  // here.
  c.map = c.ownMap.get();
  GlowMgr::Load(content);
  if (content) {
    // Decoded side by side.
    const std::vector<Texture2D*> t = content->LoadTextures(TextureNames());
    // The indices follow TextureNames: entries 0 to 2 are the plates and entry 3 is the world map.
    for (int i = 0; i < TOTAL_MAP_BACKS; ++i) c.mapBack[static_cast<size_t>(i)] = t[static_cast<size_t>(i)];
    c.worldMap = t[TOTAL_MAP_BACKS];
  }
}

std::vector<std::string> MapMgr::TextureNames() {
  std::vector<std::string> names;
  for (int i = 0; i < TOTAL_MAP_BACKS; ++i) names.push_back("gfx/mapback" + std::to_string(i));
  names.push_back("gfx/worldmap");
  return names;
}

// A new map's records get their scripts on the next spawn pass.
void MapMgr::GameInit(Map& m) {
  MapEntityMgr::Init(m);
  MapMgrState& s = State();
  s.entityScript.clear();
  s.entityScriptBuilt = false;
}

namespace {
using S = Sound;
constexpr int kWaves[] = {S::SPRE_WAVES};
constexpr int kDungeon[] = {S::SPRE_DUNGEON};
constexpr int kBugs[] = {S::SPRE_BUGS};
constexpr int kVillage[] = {S::SPRE_LIGHT_RAIN, S::SPRE_RAIN_DRIPS, S::SPRE_BUGS};
constexpr int kShipIn[] = {S::SPRE_CREAK, S::SPRE_RAIN_IN};
constexpr int kShipOut[] = {S::SPRE_STORM, S::SPRE_RAIN, S::SPRE_CREAK};
constexpr int kCave[] = {S::SPRE_CAVE};
constexpr int kRedDungeon[] = {S::SPRE_DUNGEON, S::SPRE_RED_CHAINS};
constexpr int kBlueCave[] = {S::SPRE_CAVE, S::SPRE_CAVE_DRIPS};
constexpr int kSwamp[] = {S::SPRE_BUGS, S::SPRE_RAIN_DRIPS};
constexpr int kStormy[] = {S::SPRE_STORM};
constexpr int kTomb[] = {S::SPRE_WAVES, S::SPRE_CAVE_DRIPS};
}  // namespace

// The spans point at static arrays, so callers may keep them. Areas without a case, such as 2 or
// 16, get no loops.
std::span<const int> MapMgr::GetAmbientLoops(int area) {
  switch (area) {
    case 0: return kWaves;
    case 1: case 3: case 13: case 14: return kDungeon;
    case 4: case 15: return kBugs;
    case 5: return kVillage;
    case 6: return kShipIn;
    case 7: return kShipOut;
    case 8: case 19: return kCave;
    case 9: return kRedDungeon;
    case 10: return kBlueCave;
    case 11: return kSwamp;
    case 12: return kStormy;
    case 20: return kTomb;
    default: return {};
  }
}

bool MapMgr::ThunderArea(int area) { return area == 7 || area == 12; }

void MapMgr::DrawMapEnts(int layer, float alpha, Player*) {
  Map* const map = Content().map;
  if (map) MapEntityMgr::Draw(*map, layer, alpha);
}

void MapMgr::Update() {
  Map* const map = Content().map;
  if (DebugMgr::State().disableMapUpdates || !map) return;
  const float dt = FrameClock::State().frameTime;
  map->Update(dt);
  PickupMgr::Update(dt);
  MapEntityMgr::Update(*map, dt);
  MapMgrState& s = State();
  s.reserveEntities.Update();
  s.lightningStrike = UpdateLightning(dt);
  map->sequenceMgr.Update(*map, dt);
  Shrines().Update(dt);
  s.glow.Update(dt);
  s.portalGlow.Update(dt);
  for (Player* p : PlayerMgr::State().player)
    if (p && p->active) {
      s.portalGlow.Update(p, *map);
      break;
    }
  for (Player* p : PlayerMgr::State().player) {
    if (!p || !p->active) continue;
    const Character* c = CharMgr::GetPlayerCharacter(p);
    if (!c) continue;
    // Read 16 px above loc: rows are 32 px high, so a loc of Y 320, right on a row border, falls
    // in row 9 instead of 10.
    const int area = CharCols::GetLayer(Vector2(c->loc.X, c->loc.Y - 16));
    for (int loop : GetAmbientLoops(area)) Sound::PlaySpre(loop);
    if (s.lightningStrike && ThunderArea(area)) Sound::PlaySnd("rainthunder");
  }
}

void MapMgr::FireSequence(std::span<const std::string> names) {
  Map* const map = Content().map;
  if (!map) return;
  for (const std::string& n : names) {
    // Sequences in any state but off are skipped, so firing a name again does not restart one that
    // is running.
    for (Sequence& s : map->sequenceMgr.sequences)
      if (s.name == n && s.playState == Sequence::STATE_OFF) s.Activate();
    MapEntityMgr::ActivateNamed(n);
  }
}

void MapMgr::SetSequenceToOn(std::span<const std::string> names) {
  Map* const map = Content().map;
  if (!map) return;
  for (const std::string& n : names) {
    for (Sequence& s : map->sequenceMgr.sequences)
      if (s.name == n && s.playState == Sequence::STATE_OFF) s.SetToOn(*map);
    MapEntityMgr::ActivateNamed(n);
  }
}

// Only sequences that are on get closed, and platforms of the same name are left as they are.
void MapMgr::SetSequenceToOff(std::span<const std::string> names) {
  Map* const map = Content().map;
  if (!map) return;
  for (const std::string& n : names)
    for (Sequence& s : map->sequenceMgr.sequences)
      if (s.name == n && s.playState == Sequence::STATE_ON) s.SetToOff(*map);
}

void MapMgr::CheckSafeIvrenhold(Character& c, Player& p) {
  Player* mainP = PlayerMgr::GetMainPlayer();
  if (!mainP) return;
  const bool coop = &p != mainP;
  // The co-op player goes by the main player's standing and respawn point.
  const Player& judge = coop ? *mainP : p;
  // Only a standing below 0 is hostile; 0 is tolerated. Outside a shrine, or for a slot that holds
  // none, the answer is false.
  auto hostile = [&](const Character& ch) {
    const int s = Shrines().GetIvrenholdIn(&ch);
    if (s < 0 || s >= IvrenholdMgr::MAX_IVRENHOLDS) return false;
    const auto& shrine = Shrines().ivrenholds[static_cast<size_t>(s)];
    return shrine && judge.GetCreedStanding(shrine->creed) < 0;
  };
  if (!hostile(c)) return;
  c.loc = judge.ivrenholdRespawnLoc;
  // Centres the character in its 64 px column: X 1000 gives 15 x 64 + 32 = 992.
  c.loc.X = std::floor(c.loc.X / 64) * 64 + 32;
  // The co-op character is only moved; the writ and the second check are for the main player
  // alone.
  if (coop) return;
  if (!p.playerInv.HasInvItem("bloody_writ")) {
    InvLoot writ;
    writ.InitFromName("bloody_writ");
    if (!writ.Empty()) p.playerInv.Add(writ, false, 1);
  }
  // The respawn point may itself lie in a hostile shrine, so the test is repeated on the new
  // position, with a fixed spot as the last resort. That spot is stored in c.loc first because
  // GetMinY is given the position to work from.
  if (hostile(c)) {
    c.loc = Vector2(900, 14800);
    c.loc.Y = CharCols::GetMinY(c.loc);
  }
}

void MapMgr::UpdateDelta(float frameTime) {
  Map* const map = Content().map;
  if (map) map->UpdateDelta(frameTime);
}

// A fresh state starts at 0, so the first call strikes at once. Any overshoot is dropped, since
// the new wait replaces the countdown.
bool MapMgr::UpdateLightning(float frameTime) {
  float& frame = State().lightningFrame;
  frame -= frameTime;
  if (frame > 0) return false;
  frame = Rand::GetRandomFloat(3, 10);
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
  // An area without a preset leaves plate 0 in black; Preset does no range check of its own.
  if (!ValidArea(cur) || !ValidArea(prev)) return bp;
  const LayerTintData &a = Preset(prev), &b = Preset(cur);
  // At t 0 the colour is the previous area's, at 1 the current one's: bgR going from 0.2 to 0.6 is
  // 0.3 at t 0.25.
  const float t = cam.layerTransitionFrame;
  bp.r = a.bgR + (b.bgR - a.bgR) * t;
  bp.g = a.bgG + (b.bgG - a.bgG) * t;
  bp.b = a.bgB + (b.bgB - a.bgB) * t;
  if (cur == Map::LAYER_RESCUED) bp.plate = 1;
  if (cur == Map::LAYER_STARRY) bp.plate = 2;
  if (cur == Map::LAYER_SHIP_OUT || cur == Map::LAYER_STORMY) {
    const float l = GetLightningFlash(State().lightningFrame);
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
  Map* const map = Content().map;
  if (!map || !SpriteTools::State().sprite) return;
  const BackPlate bp = GetBackPlate(p, alpha);
  map->background = bp.plate;
  EndIfOpen();
  SpriteTools::BeginOpaque();
  DrawPlate(bp.plate, Color(bp.r, bp.g, bp.b, 1.0f));
  SpriteTools::End();
  SpriteTools::BeginAlpha();
  // The star dots go under the old plate, which covers them at first and reveals them as it fades.
  if (p && p->camMgr.curLayer == Map::LAYER_STARRY && p->camMgr.dotsMgr) p->camMgr.dotsMgr->DrawStar();
  if (bp.prevPlate >= 0) DrawPlate(bp.prevPlate, Color(bp.pr, bp.pg, bp.pb, bp.pAlpha));
  SpriteTools::End();
  SpriteTools::BeginPMAlpha();
  // The end layer is exclusive, so O_BACK_1 is not drawn here; DrawBloodBack can draw it.
  map->Draw(Layer::O_BACK_5, Layer::O_BACK_1, &State().glow, effect, alpha, p);
}

void MapMgr::DrawIndoorBack(Effect* effect, float alpha, Player* p) {
  Map* const map = Content().map;
  if (map) map->Draw(Layer::I_BACK_4, Layer::I_BACK_1, &State().glow, effect, alpha, p);
}

void MapMgr::DrawFore(Effect* effect, float alpha, Player* p) {
  Map* const map = Content().map;
  if (map) map->Draw(Layer::O_FORE_1, Layer::O_FORE_5 + 1, &State().glow, effect, alpha, p);
}

void MapMgr::DrawIndoorFore(Effect* effect, float alpha, Player* p) {
  Map* const map = Content().map;
  if (map) map->Draw(Layer::I_FORE_1, Layer::I_FORE_3 + 1, &State().glow, effect, alpha, p);
}

void MapMgr::DrawBloodBack(int layer, float alpha, Effect* effect, Player* p) {
  Map* const map = Content().map;
  if (!map) return;
  if (layer != Layer::O_BACK_1 && layer != Layer::O_MID && layer != Layer::I_BACK_1 && layer != Layer::I_MID) return;
  map->Draw(layer, layer + 1, &State().glow, effect, alpha, p);
}

void MapMgr::DrawBackAdditives(float indoors) {
  Map* const map = Content().map;
  if (!map) return;
  // indoors works as a blend: at 0.5 both layers draw, at 0 only the outdoor one and at 1 only the
  // indoor one.
  if (indoors < 1) Map::DrawAdditives(*map, Layer::O_BACK_1);
  if (indoors > 0) Map::DrawAdditives(*map, Layer::I_BACK_1);
}

void MapMgr::DrawForeAdditives(float indoors) {
  Map* const map = Content().map;
  if (!map) return;
  if (indoors < 1) Map::DrawAdditives(*map, Layer::O_MID);
  if (indoors > 0) Map::DrawAdditives(*map, Layer::I_MID);
}

void MapMgr::DrawPortals(Player* p) {
  State().portalGlow.Draw(p);
}

void MapMgr::DrawLight() {
  if (!SpriteTools::State().sprite) return;
  // A batch open on entry is ended and not reopened.
  EndIfOpen();
  SpriteTools::BeginAdditive();
  GlowMgr& glow = State().glow;
  glow.Draw(MapDraw::Content().sprites.Idx());
  // Without this the next frame's glows would pile onto these.
  glow.Clear();
  SpriteTools::End();
}
