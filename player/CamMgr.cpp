/*
 * Moves one player's camera each frame. Update runs a fixed list of steps that share one Step
 * record: they pick the character to follow, build a scroll goal in gScroll and a zoom goal in
 * Step::z, ease scroll and zoom toward those goals, and hand the result to ScrollManager. Later
 * steps overwrite or adjust the goals left by earlier ones, so the order of the steps is also
 * their priority. In co-op the two players' CamMgr objects read each other's goals, position,
 * zoom, layer and arena, which ties the two views together.
 */
#include "player/CamMgr.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "base/Rand.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "content/DialogMgr.h"
#include "content/MonsterCatalog.h"
#include "map/BossCard.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "menu/LogoRender.h"
#include "particles/DotsMgr.h"
#include "player/EndGameMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

namespace {

constexpr int LAYER_SHIP_IN = 6;
constexpr int LAYER_SHIP_OUT = 7;
constexpr int LAYER_STORMY = 12;

float MoveToward(float v, float target, float step) {
  if (v < target) return std::min(v + step, target);
  if (v > target) return std::max(v - step, target);
  return v;
}

// Gives null for a negative index, one past the table, or a slot whose character does not exist,
// so callers can pass raw fields such as grabbing and test only the pointer.
Character* CharAt(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  Character* c = &CharMgr::State().character[idx];
  return c->exists ? c : nullptr;
}

// Accepts null so that it can wrap CharAt directly; a character whose monsterIdx is outside the
// catalog has no kind either.
const MonsterDef* KindOf(const Character* c) {
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  if (!c || !cat || c->monsterIdx < 0 || c->monsterIdx >= static_cast<int>(cat->catalog.size())) return nullptr;
  return &cat->catalog[static_cast<size_t>(c->monsterIdx)];
}

// Null counts as not dying. The two helpers after it dereference their argument at once and need a
// real character.
bool IsDying(const Character* c) { return c && c->dyingFrame > 0; }
bool IsJuggled(const Character* c) { return c->update.airJuggleFrame > 0 && c->state == Character::STATE_AIR; }
bool IsUpsideDown(const Character* c) { return c->buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN].totalVal > 0; }
bool InHireMenu(const Player* p) {
  return p && p->dialog.menuMgr.active && p->dialog.menuMgr.curLev == DialogMenuMgr::LEVEL_HIRE;
}
Vector2 RandomUnitSquare() { return Rand::GetRandomVec2(-1, 1, -1, 1); }

// The player talks in the dialog named "scarecrow" and the current node's
// first line in the current language is not "...".
bool ScarecrowTalks(const Player* p) {
  // Each index is checked before it is used, because the dialog, node and language come from
  // separate state. The player pointer itself must not be null.
  const DialogMgr* dm = Loaded::State().dialog;
  const PlayerDialog& d = p->dialog;
  if (!dm || !d.active || d.dialogCatIdx < 0 || d.dialogCatIdx >= static_cast<int>(dm->dialogList.size())) return false;
  const NPCDialog& dialog = dm->dialogList[static_cast<size_t>(d.dialogCatIdx)];
  if (dialog.name != "scarecrow") return false;
  if (d.dialogCatNodeIdx < 0 || d.dialogCatNodeIdx >= static_cast<int>(dialog.nodeList.size())) return false;
  int lang = Locale::State().language;
  if (lang < 0 || lang >= TOTAL_LANGUAGES) return false;
  const auto& text = dialog.nodeList[static_cast<size_t>(d.dialogCatNodeIdx)].text[static_cast<size_t>(lang)];
  return text && !text->lines.empty() && text->lines[0] != "...";
}

}  // namespace

CamMgr::CamMgr(Player* p) : player(p), quake(p), dotsMgr(std::make_shared<DotsMgr>(p)) {}

// A layer outside the table counts as 0, so a blend can start from or end on an index that has no
// tint entry.
float CamMgr::GetIndoors(int layer) {
  if (layer < 0 || layer >= LayerTintCatalog::TOTAL_LAYERS) return 0.0f;
  return LayerTintCatalog::State().layerTintData[static_cast<size_t>(layer)].indoorf();
}

// The reductions multiply: facing left in co-op while juggled gives -LOOK_AHEAD * 0.5 * 0.5, a
// quarter of the full distance. An end-game character gets no look-ahead at all.
float CamMgr::GetLookAheadTarget(int face, bool coop, int vidMode, bool endGameCharacter, bool juggled) {
  float target = face == Character::FACE_RIGHT ? LOOK_AHEAD : -LOOK_AHEAD;
  if (coop) target *= 0.5f;
  if (vidMode == DebugMgr::VID_MODE_SHELLZOOM) target *= 0.25f;
  if (endGameCharacter) target = 0;
  if (juggled) target *= 0.5f;
  return target;
}

// xOut moves at constant speed, so when the character turns round the offset sweeps through zero
// to the other side instead of jumping.
void CamMgr::UpdateLookAhead(float target, float frameTime) {
  xOut = MoveToward(xOut, target, LOOK_AHEAD_SPEED * frameTime);
}

// Starts, reverses or advances the blend between two areas. curLayer changes at the start of a
// blend, while indoors moves gradually from the old area's value to the new one's.
void CamMgr::UpdateLayer(int layer, float frameTime) {
  if (layer != curLayer) {
    if (!LayerTransitionRuns()) {
      prevLayer = curLayer;
      curLayer = layer;
      layerTransitionFrame = 0;
    } else if (layer == prevLayer) {
      // Turning back mid-way: the same blend runs backwards from here.
      std::swap(curLayer, prevLayer);
      // With the layers swapped, 1 - t keeps indoors where it was: 30% of the way from A to B
      // equals 70% of the way from B to A, so turning back causes no jump.
      layerTransitionFrame = 1.0f - layerTransitionFrame;
    }
    // Any other area waits for the running transition to end.
  }
  ocean = curLayer == LAYER_SHIP_IN || curLayer == LAYER_SHIP_OUT;
  if (!LayerTransitionRuns()) return;
  float from = GetIndoors(prevLayer), to = GetIndoors(curLayer);
  // The rate sets the blend's length in frameTime units: 0.1 when the indoor values differ, 4 when
  // they match and one side is the stormy layer, 1 otherwise. The indoor test comes first, so it
  // also decides for a stormy layer.
  float rate = 1.0f;
  if (from != to)
    rate = 10.0f;
  else if (curLayer == LAYER_STORMY || prevLayer == LAYER_STORMY)
    rate = 0.25f;
  layerTransitionFrame += frameTime * rate;
  // Capping at exactly 1 makes the last blended value equal the new area's own.
  if (layerTransitionFrame >= 1.0f) layerTransitionFrame = 1.0f;
  indoors = from + (to - from) * layerTransitionFrame;
}

// The node index is clamped to the path, so one past the end yields the last point, which has no
// following node to interpolate to. An empty path yields the origin.
Vector2 CamMgr::GetNamelessPathPoint() const {
  const auto& path = EndGameMgr::State().escapeVec;
  int n = static_cast<int>(path.size());
  if (n == 0) return Vector2{};
  int k = std::clamp(namelessEndNode, 0, n - 1);
  if (k + 1 >= n) return path[static_cast<size_t>(k)];
  return Vector2::Lerp(path[static_cast<size_t>(k)], path[static_cast<size_t>(k + 1)], namelessCamFrame);
}

// The bump goes straight into zoom, not the goal, so Follow eases it away over the next frames. In
// co-op it shrinks to 1%.
void CamMgr::ZoomBump(float p) { zoom += GameState::Program().coopPlayerIdx > -1 ? p * 0.01f : p; }

// In co-op the full bump is kept only when both characters belong to players; a missing character
// or a monster on either side cuts it to 1%. Outside co-op the indices are not looked at.
void CamMgr::ZoomBump(float p, int meIdx, int otherIdx) {
  if (GameState::Program().coopPlayerIdx > -1) {
    const Character* me = CharAt(meIdx);
    const Character* other = CharAt(otherIdx);
    bool bothPlayers = me && other && me->playerIdx > -1 && other->playerIdx > -1;
    if (!bothPlayers) p *= 0.01f;
  }
  zoom += p;
}

// What one frame's steps share: the character followed, the co-op pair,
// and the goals the steps build up.
struct CamMgr::Step {
  float ft = 0;
  // Not always the player's own character: in co-op it can be the partner, in which case c and oc
  // are the same. It is non-null once FindFollowed has returned true.
  Character* c = nullptr;
  bool coop = false;
  bool isMain = false;
  bool isCoopCam = false;
  Player* mainPlayer = nullptr;
  Player* other = nullptr;  // the other player of the pair
  Character* oc = nullptr;
  float face = 1;
  // The arena index from the previous update, kept so that EnterArena can tell entering from
  // staying inside.
  int prevArenaIdx = -1;
  const IvrenholdMgr* shrines = nullptr;
  int shrineIdx = -1;
  int layer = 0;
  bool pathRuns = false;
  // Zoom goal and follow rate.
  float z = PLAY_ZOOM;
  // Applies to scroll only; zoom follows at its own fixed rate.
  float r = 3;
  bool scarecrow = false;
  bool mainInHire = false;
};

void CamMgr::Update() {
  // When either early return is taken, ScrollManager keeps the values it already had. FindLayer
  // and AdvanceEscapePath must both run before UpdateLayer, since either may choose the layer it
  // blends to. SetZoomGoal must precede the framing steps, because it assigns the goal afresh.
  // EnterArena comes after Publish, so a boss card it sets first affects the camera in a later
  // update.
  Step f;
  f.ft = FrameClock::State().frameTime;
  if (!player) return;
  if (!FindFollowed(f)) return;                              // 1.
  FindArenaAndShrine(f);                                     // 2.
  AimLookAhead(f);                                           // 3.
  FindLayer(f);                                              // 4.
  EaseBoatIn(f);                                             // 5.
  AdvanceEscapePath(f);                                      // 6.
  UpdateLayer(f.layer, f.ft);                                // 7.
  FollowFallOrMotion(f);                                     // 8, 9.
  SetZoomGoal(f);                                            // 10.
  FadeBossDark(f);                                           // 11.
  FrameArena(f);                                             // 12.
  FrameShrine(f);                                            // 13.
  CloseUp(f);                                                // 14.
  ScarecrowFright(f);                                        // 15.
  JoinPartner(f);                                            // 16.
  TakeHead(f);                                               // 17.
  LeadAlongEscapePath(f);                                    // 18.
  Shake(f);                                                  // 19.
  Follow(f);                                                 // 20.
  KeepEdgesOffScreen();                                      // 21.
  TitleScene();                                              // 22.
  Publish(f);                                                // 23.
  EnterArena(f);                                             // 24.
  if (f.isMain && dotsMgr) dotsMgr->Update(f.ft, curLayer);  // 25. The weather.
}

// 1. Shake state; the character to follow. False when the camera holds.
bool CamMgr::FindFollowed(Step& f) {
  const float ft = f.ft;
  // Advanced before any return, so the shake state keeps running even while the camera holds
  // still.
  quake.Update(ft);
  Character* c = CharMgr::GetPlayerCharacter(player);
  if (!c) return false;
  const bool coop = GameState::Program().coopPlayerIdx > -1;
  const bool isMain = player->ID == GameState::Program().mainPlayerIdx;
  const bool isCoopCam = coop && player->ID == GameState::Program().coopPlayerIdx;
  Player* mainPlayer = PlayerMgr::GetMainPlayer();
  Player* other = nullptr;  // the other player of the pair
  if (coop) other = isCoopCam ? mainPlayer : PlayerMgr::GetCoopPlayer();
  // Keeps the later steps from treating this player as its own partner, which would average the
  // camera with itself.
  if (other == player) other = nullptr;
  Character* oc = other ? CharMgr::GetPlayerCharacter(other) : nullptr;
  // The switch waits until dyingFrame passes 1, while IsDying is already true above 0. The co-op
  // player's own camera never switches here; JoinPartner takes over the living partner's goal for
  // it.
  if (coop && c->dyingFrame > 1 && !isCoopCam) {
    // Follow the partner instead; with both down the camera holds still.
    if (!oc || oc->dyingFrame > 1) return false;
    c = oc;
  }
  f.c = c;
  f.coop = coop;
  f.isMain = isMain;
  f.isCoopCam = isCoopCam;
  f.mainPlayer = mainPlayer;
  f.other = other;
  f.oc = oc;
  f.face = c->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  return true;
}

// 2. Arena and shrine.
void CamMgr::FindArenaAndShrine(Step& f) {
  const Character* c = f.c;
  // Must be saved before the next line overwrites latestArenaIdx.
  f.prevArenaIdx = latestArenaIdx;
  latestArenaIdx = TriggerMgr::GetActiveArenaIdx(c);
  if (latestArenaIdx > -1) TriggerMgr::CheckArenaFlashingEnd(latestArenaIdx);
  f.shrines = &MapMgr::Shrines();
  f.shrineIdx = f.shrines->GetIvrenholdIn(c);
}

// 3. Look-ahead and the first goal.
void CamMgr::AimLookAhead(Step& f) {
  Character* c = f.c;
  UpdateLookAhead(
      GetLookAheadTarget(c->face, f.coop, DebugMgr::State().vidMode, player->IsEndGameCharacter(c), IsJuggled(c)),
      f.ft);
  // Y grows downward, so -100 aims above the character. Upside down, the added 200 turns that into
  // 100 below.
  gScroll = c->loc + Vector2(xOut, -100);
  if (IsUpsideDown(c)) gScroll.Y += 200;
}

// 4. The area the camera is in: 10 above the character, or above the one
// it grabs.
void CamMgr::FindLayer(Step& f) {
  const Character* c = f.c;
  const Character* layerChar = c;
  if (const Character* grabbed = CharAt(c->grabbing)) layerChar = grabbed;
  f.layer = CharCols::GetLayer(layerChar->loc - Vector2(0, 10));
  // While the main player has the dark menu open outside the hire menu, its camera takes the
  // living partner's layer and zoom, as JoinPartner will aim it at that partner. This comes before
  // UpdateLayer, so the copied layer is blended to like any other.
  if (f.isMain && f.coop && f.other && player->IsDarkMenuActive() && !InHireMenu(player) && f.oc && !IsDying(f.oc)) {
    f.layer = f.other->camMgr.curLayer;
    zoom = f.other->camMgr.zoom;
  }
}

// 5.
void CamMgr::EaseBoatIn(const Step& f) {
  if (boatInFrame > 0) boatInFrame = std::max(0.0f, boatInFrame - f.ft * 0.5f);
}

// 6. The end-game escape path.
void CamMgr::AdvanceEscapePath(Step& f) {
  const float ft = f.ft;
  const int pathNodes = static_cast<int>(EndGameMgr::State().escapeVec.size());
  // A segment needs two nodes, so the path runs only while a node follows the current one.
  f.pathRuns = player->namelessEndFrame > 0 && namelessEndNode + 1 < pathNodes;
  if (f.pathRuns) {
    const Vector2 a = EndGameMgr::State().escapeVec[static_cast<size_t>(namelessEndNode)];
    const Vector2 b = EndGameMgr::State().escapeVec[static_cast<size_t>(namelessEndNode + 1)];
    // Speed is in world units and is divided by the segment's length to give a fraction: 100 on a
    // segment 400 long advances the fraction by 0.25 per unit of frame time.
    float speed = namelessEndNode == 0 ? 100.0f : namelessEndNode == 1 ? 500.0f : 2500.0f;
    float length = Vector2::Distance(a, b);
    namelessCamFrame = length > 0 ? namelessCamFrame + ft * speed / length : 1.0f;
    if (namelessCamFrame > 1) {
      // On the last segment the fraction is held at 1, so the point rests on the final node. With
      // four nodes the index stops at 2, leaving node 3 as the end point.
      if (namelessEndNode + 2 < pathNodes) {
        ++namelessEndNode;
        namelessCamFrame = 0;
      } else {
        namelessCamFrame = 1;
      }
    }
    f.layer = CharCols::GetLayer(GetNamelessPathPoint());
    indoors = GetIndoors(f.layer);
  }
}

// 8. Deep fall; 9. look input and motion.
void CamMgr::FollowFallOrMotion(const Step& f) {
  const Character* c = f.c;
  const float ft = f.ft;
  if (c->loc.Y > DEEP_FALL_Y) {
    // Replaces the earlier goal, look-ahead included. The aim slides below the character with
    // depth: 100 past DEEP_FALL_Y it is 100 below, and from 200 on it stays 200 below.
    gScroll = c->loc + Vector2(0, 200 * std::min(1.0f, (c->loc.Y - DEEP_FALL_Y) / 200));
  } else {
    // lookVec is eased from its own previous value, so a single NaN would otherwise stay in it for
    // good.
    if (std::isnan(lookVec.X) || std::isnan(lookVec.Y)) lookVec = Vector2{};
    lookVec += (c->keys.lookVec - lookVec) * (ft * 50);
    gScroll += lookVec * 150;
    // On the ground only horizontal speed leads the camera, so vertical speed there does not move
    // the view. In the air both axes do.
    if (c->state == Character::STATE_GROUND)
      gScroll.X += c->traj.X * 0.2f;
    else
      gScroll += c->traj * 0.2f;
  }
}

// 10. Zoom goal.
void CamMgr::SetZoomGoal(Step& f) {
  Character* c = f.c;
  // Higher values are closer. The additions stack: juggled while curLayer is the inner ship layer
  // gives PLAY_ZOOM + 2 + 3.
  float z = PLAY_ZOOM;
  if (c->grabbing > -1) z += 1;
  if (c->script.chargeMode != CharScript::CHARGE_NONE) z += c->script.chargeVal;
  if (IsJuggled(c)) z += 2;
  if (curLayer == LAYER_SHIP_IN) z += 3;
  if (const MonsterDef* kind = KindOf(CharAt(c->grabbing))) {
    if (kind->type == MonsterDef::TYPE_MONSTER || kind->type == MonsterDef::TYPE_MIMIC) {
      // Holding a monster or mimic drops look-ahead and motion lead from the goal, and adds a
      // second 1 to the one given for grabbing anything. The step also writes to the character
      // itself, stopping its horizontal speed.
      gScroll = c->loc + Vector2(0, -100);
      z += 1;
      c->traj.X = 0;
    }
  }
  if (player->endGameFrame > 0) z -= player->endGameFrame;
  if (DebugMgr::State().vidMode == DebugMgr::VID_MODE_ZOOM || DebugMgr::State().vidMode == DebugMgr::VID_MODE_SLOW)
    z += 2;
  if (DebugMgr::State().vidMode == DebugMgr::VID_MODE_SHELLZOOM) z += 5;
  f.z = z;
}

// 11.
void CamMgr::FadeBossDark(const Step& f) {
  // Only lowers the value, and only outside arenas.
  if (latestArenaIdx < 0) bossDarkAlpha = std::max(0.0f, bossDarkAlpha - f.ft);
}

// 12. Arena framing.
void CamMgr::FrameArena(Step& f) {
  if (latestArenaIdx > -1) {
    const Character* c = f.c;
    const Character* oc = f.oc;
    const bool coop = f.coop;
    float& z = f.z;
    // When the followed character is dying in co-op, the box starts from the partner, so the
    // framing does not stay tied to the fallen one.
    const Character* boxChar = (IsDying(c) && coop && oc) ? oc : c;
    float left = boxChar->loc.X, right = boxChar->loc.X;
    float top = boxChar->loc.Y - 80, bottom = boxChar->loc.Y + 50;
    bool framing = true;
    int counted = 0;
    Vector2 bossSum{};
    if (TriggerMgr::GetArenaBossCount(latestArenaIdx) > 0) {
      for (int b = 0; b < Arena::MAX_BOSSES; ++b) {
        const Character* boss = CharAt(TriggerMgr::GetArenaBossIdx(latestArenaIdx, b));
        // A dying boss stays in the frame until its dyingFrame passes 3, so the view does not
        // leave it at the moment of defeat.
        if (!boss || !boss->boss || boss->dyingFrame > 3) continue;
        const MonsterDef* kind = KindOf(boss);
        const bool giant = kind && kind->giant;
        // This boss is aimed at directly and is not counted, and it turns off the co-op box. The
        // goal takes the boss's X and a Y midway between the old goal and a point 200 from a spot
        // 500 above the boss toward that goal. With the boss at Y 1000 and the goal straight above
        // it at 800, that point is at 700 and the result is 750.
        if (giant && kind->ai == MonsterDef::AI_TORTURE_TREE) {
          framing = false;
          Vector2 high = boss->loc + Vector2(0, -500);
          Vector2 toGoal = gScroll - high;
          float dist = toGoal.Length();
          if (dist > 0) high += toGoal * (200 / dist);
          gScroll = Vector2(boss->loc.X, (gScroll.Y + high.Y) * 0.5f);
          z = -12;
          continue;
        }
        left = std::min(left, boss->loc.X);
        right = std::max(right, boss->loc.X);
        top = std::min(top, boss->loc.Y - boss->rects.height - 100);
        bottom = std::max(bottom, boss->loc.Y + 200);
        // A giant is represented by its top rather than its position, so the solo average looks
        // higher up.
        bossSum += giant ? boss->loc - Vector2(0, boss->rects.height) : boss->loc;
        ++counted;
      }
    }
    if (counted > 0) {
      if (coop && framing) {
        if (oc && !IsDying(oc)) {
          left = std::min(left, oc->loc.X);
          right = std::max(right, oc->loc.X);
          top = std::min(top, oc->loc.Y - 80);
          bottom = std::max(bottom, oc->loc.Y + 50);
        }
        gScroll = Vector2((left + right) * 0.5f, (top + bottom) * 0.5f);
        // e is how far the box's half-size exceeds 300 on the worse axis. A box 1000 wide and 400
        // high gives e = 200 and a zoom of -10; a box that fits within 300 gives -8.
        float e = std::max(std::max((right - left) * 0.5f - 300, 0.0f), std::max((bottom - top) * 0.5f - 300, 0.0f));
        if (e < 400) z = -12 + (400 - e) * 0.01f;
      } else if (!coop) {
        Vector2 mean = bossSum / static_cast<float>(counted);
        // Measured from the goal before the next statements change it. With the bosses' mean 500
        // away horizontally, e is 200 and the zoom goal rises by 2; within 300 it rises by the
        // full 4.
        float e = std::max(std::max(std::fabs(mean.X - gScroll.X) - 300, 0.0f),
                           std::max(std::fabs(mean.Y - gScroll.Y) - 300, 0.0f));
        if (e < 400) z += (400 - e) * 0.01f;
        // Weights the player twice as much as the bosses: player at X 0 and mean at 900 puts the
        // goal at 300. Look-ahead and the usual lift are dropped here.
        gScroll = (mean + c->loc * 2) / 3.0f;
      }
    }
    // The goal stays inside the arena, 500 from its sides and 100 from its
    // top and bottom.
    Vector2 centre = TriggerMgr::GetArenaLoc(latestArenaIdx);
    // The scale acts as a half-size: 1200 wide allows 700 to either side of the centre. An arena
    // too small for the margin uses its centre, since std::clamp needs its lower bound not to
    // exceed the upper.
    Vector2 half = TriggerMgr::GetArenaScale(latestArenaIdx) - Vector2(500, 100);
    gScroll.X = half.X > 0 ? std::clamp(gScroll.X, centre.X - half.X, centre.X + half.X) : centre.X;
    gScroll.Y = half.Y > 0 ? std::clamp(gScroll.Y, centre.Y - half.Y, centre.Y + half.Y) : centre.Y;
  }
}

// 13. Shrine framing and the candle glow.
void CamMgr::FrameShrine(Step& f) {
  float candleGoal = 0;
  if (latestArenaIdx < 0 && f.shrineIdx > -1) {
    const Ivrenhold& s = *f.shrines->ivrenholds[static_cast<size_t>(f.shrineIdx)];
    // Limits how far out the view may be but leaves a closer goal alone. CloseUp runs later and
    // may still replace it.
    f.z = std::max(f.z, -8.0f);
    gScroll.X = std::clamp(gScroll.X, s.loc.X - 400, s.loc.X + 400);
    // At an altar the candles burn while its claim runs, a desecration
    // included.
    if (!s.shrine) gScroll.X = s.loc.X;
    if (!s.shrine && s.claimFrame > 0) candleGoal = 1;
  }
  // Runs on every followed frame, near a shrine or not, so the glow fades out gradually after the
  // player leaves or the claim ends.
  candleAlpha = MoveToward(candleAlpha, candleGoal, f.ft);
}

// 14. Close-ups.
void CamMgr::CloseUp(Step& f) {
  const Character* c = f.c;
  const Character* oc = f.oc;
  const float face = f.face;
  float& z = f.z;
  float& r = f.r;
  f.mainInHire = InHireMenu(f.mainPlayer);
  // In co-op outside the hire menu the one close-up is for one partner executing the other. The
  // single-player list below also serves the main player in the hire menu, while the other player
  // gets no close-up then. Within that list the first match wins: inventory, dialog, altar
  // animations, executions, then a rune.
  if (f.coop && !f.mainInHire) {
    if (oc && (c->grabbingExe == oc->ID || oc->grabbingExe == c->ID)) {
      gScroll = Vector2((c->loc.X + oc->loc.X) * 0.5f, c->loc.Y - 100);
      z = -6;
      r = 2;
    }
  } else if (!f.coop || f.isMain) {
    // Alone, or the main player in the hire menu.
    const std::string_view anim = c->anim.animName;
    const PlayerDialog& talk = player->dialog;
    if (player->playerInv.active) {
      gScroll = c->loc + Vector2(60, -100);
      z = -4;
      r = 10;
    } else if (talk.active) {
      gScroll = Vector2(c->loc.X + 30 * face, c->loc.Y - 100);
      z = -5;
      r = 10;
      if (talk.menuMgr.active && talk.menuMgr.curLev == DialogMenuMgr::LEVEL_VIEW_MESSAGE) gScroll.Y += 80;
      if ((talk.menuMgr.active && talk.menuMgr.curLev == DialogMenuMgr::LEVEL_NPC_QUESTION) || talk.npcIdx > -1)
        f.scarecrow = ScarecrowTalks(player);
      // These three checks are not exclusive; the last that holds sets the aim, so an upgrade
      // beats a rune and a rune beats a level-up. The upgrade shot needs the NPC to exist,
      // otherwise the earlier aim stays.
      if (player->levelupFrame > 0) gScroll = c->loc + Vector2(0, -40);
      if (player->runeGetFrame > 0) gScroll = c->loc + Vector2(40 * face, -40);
      if (player->draw.upgradeFrame > 0) {
        if (const Character* npc = CharAt(talk.npcIdx)) gScroll = (c->loc + npc->loc) * 0.5f + Vector2(0, -140);
      }
    } else if (anim == "icon" || anim == "desec") {
      gScroll = Vector2(c->loc.X + 60 * face, c->loc.Y - 100);
      z = -5;
      r = 1;
    } else if (c->grabbingExe > -1 && (anim == "stomp" || anim == "shieldstomp" || anim == "iexecute" ||
                                       anim == "bexecute" || anim == "bgexecute")) {
      gScroll = Vector2(c->loc.X + 20 * face, c->loc.Y - 100);
      z = -6;
      r = 2;
    } else if (player->runeGetFrame > 0) {
      gScroll = c->loc + Vector2(0, -40);
      z = -8;
    }
  }
}

// 15. Scarecrow fright.
void CamMgr::ScarecrowFright(Step& f) {
  if (f.scarecrow) {
    gScroll.Y -= 60;
    // Drawn anew each frame, so the zoom goal jitters by up to 1 either way and Follow softens it.
    // scarecrowfreak takes 4 time units to fill and 1 to empty.
    f.z += Rand::GetRandomFloat(-1, 1);
    scarecrowfreak = std::min(1.0f, scarecrowfreak + f.ft * 0.25f);
  } else {
    scarecrowfreak = std::max(0.0f, scarecrowfreak - f.ft);
  }
}

// 16. Co-op: join the partner.
void CamMgr::JoinPartner(Step& f) {
  const Character* c = f.c;
  const Character* oc = f.oc;
  Player* other = f.other;
  if (f.coop && other) {
    if (!f.mainInHire) {
      // With both alive each camera averages its goal with the partner's last one, which pulls the
      // two views together. If only the followed character is dying, the partner's goal is taken
      // whole.
      if (oc && !IsDying(oc)) gScroll = IsDying(c) ? other->camMgr.gScroll : (gScroll + other->camMgr.gScroll) * 0.5f;
      // Converts 400 screen pixels to world units at depth one; a scale of 2 gives 200. Aiming
      // that far right of a character shows it left of centre, aiming left shows it right of
      // centre, which shifts the view while a dark menu is open.
      const float k = 400 / ScrollManager::State().cannedDepth[ScrollManager::DEPTH_ONE];
      if (other->IsDarkMenuActive() && !IsDying(c)) {
        gScroll = c->loc + Vector2(k, -60);
      } else if (player->IsDarkMenuActive() && oc && !IsDying(oc)) {
        gScroll = oc->loc + Vector2(-k, -60);
      } else if (f.isMain && oc && !IsDying(oc)) {
        Vector2 d = scroll - other->camMgr.scroll;
        // Scales vertical distance by the screen shape so both axes compare. Cameras 225 apart
        // vertically count as 400, which lowers the zoom goal by 1; the goal stops at -15.
        d.Y *= 16.0f / 9.0f;
        float m = std::max(std::fabs(d.X), std::fabs(d.Y));
        if (m > 300) f.z = std::max(f.z - (m - 300) * 0.01f, -15.0f);
      }
    } else if (!f.isMain) {
      if (const Character* mainChar = CharMgr::GetPlayerCharacter(f.mainPlayer))
        gScroll = mainChar->loc + Vector2(0, -60);
    }
  }
}

// 17. Taking a head.
void CamMgr::TakeHead(Step& f) {
  const Character* c = f.c;
  if (c->anim.animName == "takehead") {
    f.z = -8;
    if (c->anim.key > 5) {
      f.z = -6;
      gScroll = ScrollManager::GetRealLoc(c->draw.drawCenter, 0) + Vector2(0, -50);
    } else {
      // Making the goal equal to the current position holds the view still until the animation
      // passes key 5.
      gScroll = scroll;
    }
  }
}

// 18. The escape path leads the camera.
void CamMgr::LeadAlongEscapePath(Step& f) {
  if (f.pathRuns) {
    // The random offset widens with each node, 10, then 40, then 400, and is added after the other
    // framing steps, so none of them can pull the view off the path.
    float spread = namelessEndNode == 0 ? 10.0f : namelessEndNode == 1 ? 40.0f : 400.0f;
    gScroll = GetNamelessPathPoint() + Rand::GetRandomVec2(-spread, spread, -spread, spread);
    if (namelessEndNode > 0) f.z = -10;
  }
}

// 19. Shake, and the end-of-fight flash.
void CamMgr::Shake(const Step& f) {
  // Added to the goal rather than to scroll, so Follow softens the jolt. It does not build up,
  // because gScroll is rebuilt from the character each frame.
  gScroll += RandomUnitSquare() * (quake.quake * 550);
  float flash = GameState::State().flashingEndFrame;
  // With a frame time of 0.016 the offset reaches 16000 per axis, but at the default rate of 3
  // Follow applies only 4.8% of it, up to 768 units.
  if (flash > 0 && flash < 2.9f) gScroll += RandomUnitSquare() * (1000000.0f * f.ft);
}

// 20. Follow.
void CamMgr::Follow(const Step& f) {
  const Character* c = f.c;
  // The cap at 1 keeps a long frame from carrying scroll past its goal.
  scroll += (gScroll - scroll) * std::min(1.0f, f.ft * f.r);
  zoom += (f.z - zoom) * f.ft;
  // This animation skips the easing and places the camera directly, so the view cuts to the shore
  // instead of gliding there.
  if (c->anim.animName == "ashore") {
    scroll = c->loc + Vector2(200 * f.face, -100);
    zoom = f.z;
  }
}

// 21. Keep the world's edges off the screen.
void CamMgr::KeepEdgesOffScreen() {
  if (const Map* map = MapMgr::Content().map) {
    // The canned values must be refreshed with this frame's camera first, or the corner positions
    // below would belong to the previous one.
    ScrollManager::State().scroll = scroll;
    ScrollManager::State().zoom = zoom;
    ScrollManager::UpdateCannedValues();
    const float s = ScrollManager::State().cannedDepth[ScrollManager::DEPTH_ONE];
    const Vector2 screen = ScrollManager::State().screenSize;
    // The far corner uses 64 for the height as well.
    Vector2 topLeft = ScrollManager::GetScreenLocPlane(Vector2(0, 0), ScrollManager::DEPTH_ONE);
    Vector2 bottomRight = ScrollManager::GetScreenLocPlane(
        Vector2(static_cast<float>(map->xUnits) * 64, static_cast<float>(map->yUnits) * 64), ScrollManager::DEPTH_ONE);
    if (s > 0) {
      // A gap in pixels is divided by the scale to become a world distance: with a scale of 2, a
      // map edge 40 pixels inside the screen moves scroll by 20. If gaps show on both sides, the
      // two corrections offset each other.
      if (topLeft.X > 0) scroll.X += topLeft.X / s;
      if (topLeft.Y > 0) scroll.Y += topLeft.Y / s;
      if (bottomRight.X < screen.X) scroll.X -= (screen.X - bottomRight.X) / s;
      if (bottomRight.Y < screen.Y) scroll.Y -= (screen.Y - bottomRight.Y) / s;
    }
  }
  // Follow builds scroll from its previous value, so a NaN left here would never clear.
  if (std::isnan(scroll.X)) scroll.X = 0;
  if (std::isnan(scroll.Y)) scroll.Y = 0;
}

// 22. The title scene.
void CamMgr::TitleScene() {
  const int state = GameState::Program().gameState;
  if (state == GameState::GAME_STATE_MENU || state == GameState::GAME_STATE_MENU_INTRO) {
    // The logo's clock (advanced by the logo's update) drives the orbit.
    const float l = LogoRender::State().frame;
    // Runs after the edge correction and replaces its result, so the title camera is not held to
    // the map's edges. The path is a flat ellipse, 700 to either side and 10 up and down,
    // completing a lap about every 62.8 units of the logo's clock.
    scroll = Vector2(-691, 14857.99f) + Vector2(std::cos(0.1f * l) * 700, std::sin(0.1f * l) * 10) + Vector2(0, -100);
    zoom = -10;
  }
}

// 23. Publish. The boss card drives the projection of the card's camera.
void CamMgr::Publish(const Step& f) {
  ScrollManager::State().candleAlpha = candleAlpha;
  ScrollManager::State().scroll = scroll;
  ScrollManager::State().zoom = zoom;
  if (BossCard::IsActive() && (!f.coop || f.isMain)) {
    // The camera's own position is recorded while the card's frame is above 4 and stays frozen
    // once it is not.
    if (BossCard::State().frame > 4) {
      originVec = scroll;
      origZoom = zoom;
    }
    BossCard::UpdateScroll(this);
    // Co-op takes the card's view back into this camera, so following frames continue from it.
    // Alone, scroll and zoom keep their own values and only the published ones differ.
    if (f.coop) {
      scroll = ScrollManager::State().scroll;
      zoom = ScrollManager::State().zoom;
    }
  }
  // Has to follow the boss card's change, so that tL and bR describe the view actually published.
  ScrollManager::UpdateCannedValues();
  tL = ScrollManager::State().tL;
  bR = ScrollManager::State().bR;
}

// 24. Entering an arena.
void CamMgr::EnterArena(const Step& f) {
  Character* oc = f.oc;
  // Fires only on coming from no arena; going straight from one arena into another does not count.
  if (f.prevArenaIdx < 0 && latestArenaIdx > -1) {
    // If the partner's camera is already in an arena, the card is not set a second time. Otherwise
    // the first filled boss slot gets it, and the loop stops there.
    if (!(f.coop && f.other && f.other->camMgr.latestArenaIdx > -1)) {
      for (int b = 0; b < Arena::MAX_BOSSES; ++b) {
        int bossIdx = TriggerMgr::GetArenaBossIdx(latestArenaIdx, b);
        if (bossIdx > -1) {
          BossCard::Set(bossIdx, this);
          break;
        }
      }
    }
    // Entering also brings along a living partner who is still outside every arena, so the pair is
    // not split by the fight.
    if (f.coop && oc && !IsDying(oc) && TriggerMgr::GetArenaIdx(oc) < 0) PlayerMgr::MoveCoopCharToMainChar(oc, f.c);
  }
}
