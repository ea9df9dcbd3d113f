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

Character* CharAt(int idx) {
  if (!CharMgr::character || idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  Character* c = &CharMgr::character[idx];
  return c->exists ? c : nullptr;
}

const MonsterDef* KindOf(const Character* c) {
  const MonsterCatalog* cat = Loaded::monsterCatalog;
  if (!c || !cat || c->monsterIdx < 0 || c->monsterIdx >= static_cast<int>(cat->catalog.size())) return nullptr;
  return &cat->catalog[static_cast<size_t>(c->monsterIdx)];
}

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
  const DialogMgr* dm = Loaded::dialog;
  const PlayerDialog& d = p->dialog;
  if (!dm || !d.active || d.dialogCatIdx < 0 || d.dialogCatIdx >= static_cast<int>(dm->dialogList.size())) return false;
  const NPCDialog& dialog = dm->dialogList[static_cast<size_t>(d.dialogCatIdx)];
  if (dialog.name != "scarecrow") return false;
  if (d.dialogCatNodeIdx < 0 || d.dialogCatNodeIdx >= static_cast<int>(dialog.nodeList.size())) return false;
  int lang = Locale::language;
  if (lang < 0 || lang >= TOTAL_LANGUAGES) return false;
  const auto& text = dialog.nodeList[static_cast<size_t>(d.dialogCatNodeIdx)].text[static_cast<size_t>(lang)];
  return text && !text->lines.empty() && text->lines[0] != "...";
}

}  // namespace

CamMgr::CamMgr(Player* p) : player(p), quake(p) {}

float CamMgr::GetIndoors(int layer) {
  if (layer < 0 || layer >= LayerTintCatalog::TOTAL_LAYERS) return 0.0f;
  return LayerTintCatalog::layerTintData[static_cast<size_t>(layer)].indoorf();
}

float CamMgr::GetLookAheadTarget(int face, bool coop, int vidMode, bool endGameCharacter, bool juggled) {
  float target = face == Character::FACE_RIGHT ? LOOK_AHEAD : -LOOK_AHEAD;
  if (coop) target *= 0.5f;
  if (vidMode == DebugMgr::VID_MODE_SHELLZOOM) target *= 0.25f;
  if (endGameCharacter) target = 0;
  if (juggled) target *= 0.5f;
  return target;
}

void CamMgr::UpdateLookAhead(float target, float frameTime) {
  xOut = MoveToward(xOut, target, LOOK_AHEAD_SPEED * frameTime);
}

void CamMgr::UpdateLayer(int layer, float frameTime) {
  if (layer != curLayer) {
    if (!LayerTransitionRuns()) {
      prevLayer = curLayer;
      curLayer = layer;
      layerTransitionFrame = 0;
    } else if (layer == prevLayer) {
      // Turning back mid-way: the same blend runs backwards from here.
      std::swap(curLayer, prevLayer);
      layerTransitionFrame = 1.0f - layerTransitionFrame;
    }
    // Any other area waits for the running transition to end.
  }
  ocean = curLayer == LAYER_SHIP_IN || curLayer == LAYER_SHIP_OUT;
  if (!LayerTransitionRuns()) return;
  float from = GetIndoors(prevLayer), to = GetIndoors(curLayer);
  float rate = 1.0f;
  if (from != to)
    rate = 10.0f;
  else if (curLayer == LAYER_STORMY || prevLayer == LAYER_STORMY)
    rate = 0.25f;
  layerTransitionFrame += frameTime * rate;
  if (layerTransitionFrame >= 1.0f) layerTransitionFrame = 1.0f;
  indoors = from + (to - from) * layerTransitionFrame;
}

Vector2 CamMgr::GetNamelessPathPoint() const {
  const auto& path = EndGameMgr::escapeVec;
  int n = static_cast<int>(path.size());
  if (n == 0) return Vector2{};
  int k = std::clamp(namelessEndNode, 0, n - 1);
  if (k + 1 >= n) return path[static_cast<size_t>(k)];
  return Vector2::Lerp(path[static_cast<size_t>(k)], path[static_cast<size_t>(k + 1)], namelessCamFrame);
}

void CamMgr::ZoomBump(float p) { zoom += GameState::coopPlayerIdx > -1 ? p * 0.01f : p; }

void CamMgr::ZoomBump(float p, int meIdx, int otherIdx) {
  if (GameState::coopPlayerIdx > -1) {
    const Character* me = CharAt(meIdx);
    const Character* other = CharAt(otherIdx);
    bool bothPlayers = me && other && me->playerIdx > -1 && other->playerIdx > -1;
    if (!bothPlayers) p *= 0.01f;
  }
  zoom += p;
}

void CamMgr::Update() {
  const float ft = FrameClock::frameTime;
  if (!player) return;

  // 1. Shake state; the character to follow.
  quake.Update(ft);
  Character* c = CharMgr::GetPlayerCharacter(player);
  if (!c) return;
  const bool coop = GameState::coopPlayerIdx > -1;
  const bool isMain = player->ID == GameState::mainPlayerIdx;
  const bool isCoopCam = coop && player->ID == GameState::coopPlayerIdx;
  Player* mainPlayer = PlayerMgr::GetMainPlayer();
  Player* other = nullptr;  // the other player of the pair
  if (coop) other = isCoopCam ? mainPlayer : PlayerMgr::GetCoopPlayer();
  if (other == player) other = nullptr;
  Character* oc = other ? CharMgr::GetPlayerCharacter(other) : nullptr;
  if (coop && c->dyingFrame > 1 && !isCoopCam) {
    // Follow the partner instead; with both down the camera holds still.
    if (!oc || oc->dyingFrame > 1) return;
    c = oc;
  }
  const float face = c->face == Character::FACE_RIGHT ? 1.0f : -1.0f;

  // 2. Arena and shrine.
  const int prevArenaIdx = latestArenaIdx;
  latestArenaIdx = TriggerMgr::GetActiveArenaIdx(c);
  if (latestArenaIdx > -1) TriggerMgr::CheckArenaFlashingEnd(latestArenaIdx);
  const IvrenholdMgr* shrines = MapMgr::ivrenholdMgr;
  const int shrineIdx = shrines ? shrines->GetIvrenholdIn(c) : -1;

  // 3. Look-ahead and the first goal.
  UpdateLookAhead(GetLookAheadTarget(c->face, coop, DebugMgr::vidMode, player->IsEndGameCharacter(c), IsJuggled(c)),
                  ft);
  gScroll = c->loc + Vector2(xOut, -100);
  if (IsUpsideDown(c)) gScroll.Y += 200;

  // 4. The area the camera is in: 10 above the character, or above the one
  // it grabs.
  const Character* layerChar = c;
  if (const Character* grabbed = CharAt(c->grabbing)) layerChar = grabbed;
  int layer = CharCols::GetLayer(layerChar->loc - Vector2(0, 10));
  if (isMain && coop && other && player->IsDarkMenuActive() && !InHireMenu(player) && oc && !IsDying(oc)) {
    layer = other->camMgr.curLayer;
    zoom = other->camMgr.zoom;
  }

  // 5.
  if (boatInFrame > 0) boatInFrame = std::max(0.0f, boatInFrame - ft * 0.5f);

  // 6. The end-game escape path.
  const int pathNodes = static_cast<int>(EndGameMgr::escapeVec.size());
  const bool pathRuns = player->namelessEndFrame > 0 && namelessEndNode + 1 < pathNodes;
  if (pathRuns) {
    const Vector2 a = EndGameMgr::escapeVec[static_cast<size_t>(namelessEndNode)];
    const Vector2 b = EndGameMgr::escapeVec[static_cast<size_t>(namelessEndNode + 1)];
    float speed = namelessEndNode == 0 ? 100.0f : namelessEndNode == 1 ? 500.0f : 2500.0f;
    float length = Vector2::Distance(a, b);
    namelessCamFrame = length > 0 ? namelessCamFrame + ft * speed / length : 1.0f;
    if (namelessCamFrame > 1) {
      if (namelessEndNode + 2 < pathNodes) {
        ++namelessEndNode;
        namelessCamFrame = 0;
      } else {
        namelessCamFrame = 1;
      }
    }
    layer = CharCols::GetLayer(GetNamelessPathPoint());
    indoors = GetIndoors(layer);
  }

  // 7. Area changes.
  UpdateLayer(layer, ft);

  // 8. Deep fall; 9. look input and motion.
  if (c->loc.Y > DEEP_FALL_Y) {
    gScroll = c->loc + Vector2(0, 200 * std::min(1.0f, (c->loc.Y - DEEP_FALL_Y) / 200));
  } else {
    if (std::isnan(lookVec.X) || std::isnan(lookVec.Y)) lookVec = Vector2{};
    lookVec += (c->keys.lookVec - lookVec) * (ft * 50);
    gScroll += lookVec * 150;
    if (c->state == Character::STATE_GROUND)
      gScroll.X += c->traj.X * 0.2f;
    else
      gScroll += c->traj * 0.2f;
  }

  // 10. Zoom goal.
  float z = PLAY_ZOOM;
  if (c->grabbing > -1) z += 1;
  if (c->script.chargeMode != CharScript::CHARGE_NONE) z += c->script.chargeVal;
  if (IsJuggled(c)) z += 2;
  if (curLayer == LAYER_SHIP_IN) z += 3;
  if (const MonsterDef* kind = KindOf(CharAt(c->grabbing))) {
    if (kind->type == MonsterDef::TYPE_MONSTER || kind->type == MonsterDef::TYPE_MIMIC) {
      gScroll = c->loc + Vector2(0, -100);
      z += 1;
      c->traj.X = 0;
    }
  }
  if (player->endGameFrame > 0) z -= player->endGameFrame;
  if (DebugMgr::vidMode == DebugMgr::VID_MODE_ZOOM || DebugMgr::vidMode == DebugMgr::VID_MODE_SLOW) z += 2;
  if (DebugMgr::vidMode == DebugMgr::VID_MODE_SHELLZOOM) z += 5;

  // 11.
  if (latestArenaIdx < 0) bossDarkAlpha = std::max(0.0f, bossDarkAlpha - ft);

  // 12. Arena framing.
  if (latestArenaIdx > -1) {
    const Character* boxChar = (IsDying(c) && coop && oc) ? oc : c;
    float left = boxChar->loc.X, right = boxChar->loc.X;
    float top = boxChar->loc.Y - 80, bottom = boxChar->loc.Y + 50;
    bool framing = true;
    int counted = 0;
    Vector2 bossSum{};
    if (TriggerMgr::GetArenaBossCount(latestArenaIdx) > 0) {
      for (int b = 0; b < Arena::MAX_BOSSES; ++b) {
        const Character* boss = CharAt(TriggerMgr::GetArenaBossIdx(latestArenaIdx, b));
        if (!boss || !boss->boss || boss->dyingFrame > 3) continue;
        const MonsterDef* kind = KindOf(boss);
        const bool giant = kind && kind->giant;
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
        float e = std::max(std::max((right - left) * 0.5f - 300, 0.0f), std::max((bottom - top) * 0.5f - 300, 0.0f));
        if (e < 400) z = -12 + (400 - e) * 0.01f;
      } else if (!coop) {
        Vector2 mean = bossSum / static_cast<float>(counted);
        float e = std::max(std::max(std::fabs(mean.X - gScroll.X) - 300, 0.0f),
                           std::max(std::fabs(mean.Y - gScroll.Y) - 300, 0.0f));
        if (e < 400) z += (400 - e) * 0.01f;
        gScroll = (mean + c->loc * 2) / 3.0f;
      }
    }
    // The goal stays inside the arena, 500 from its sides and 100 from its
    // top and bottom.
    Vector2 centre = TriggerMgr::GetArenaLoc(latestArenaIdx);
    Vector2 half = TriggerMgr::GetArenaScale(latestArenaIdx) - Vector2(500, 100);
    gScroll.X = half.X > 0 ? std::clamp(gScroll.X, centre.X - half.X, centre.X + half.X) : centre.X;
    gScroll.Y = half.Y > 0 ? std::clamp(gScroll.Y, centre.Y - half.Y, centre.Y + half.Y) : centre.Y;
  }

  // 13. Shrine framing and the candle glow.
  float candleGoal = 0;
  if (latestArenaIdx < 0 && shrineIdx > -1) {
    const Ivrenhold& s = *shrines->ivrenholds[static_cast<size_t>(shrineIdx)];
    z = std::max(z, -8.0f);
    gScroll.X = std::clamp(gScroll.X, s.loc.X - 400, s.loc.X + 400);
    if (!s.shrine) {
      gScroll.X = s.loc.X;
      if (s.claimFrame > 0) candleGoal = 1;
    }
  }
  candleAlpha = MoveToward(candleAlpha, candleGoal, ft);

  // 14. Close-ups.
  float r = 3;
  bool scarecrow = false;
  const bool mainInHire = InHireMenu(mainPlayer);
  if (coop && !mainInHire) {
    if (oc && (c->grabbingExe == oc->ID || oc->grabbingExe == c->ID)) {
      gScroll = Vector2((c->loc.X + oc->loc.X) * 0.5f, c->loc.Y - 100);
      z = -6;
      r = 2;
    }
  } else if (!coop || isMain) {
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
        scarecrow = ScarecrowTalks(player);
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

  // 15. Scarecrow fright.
  if (scarecrow) {
    gScroll.Y -= 60;
    z += Rand::GetRandomFloat(-1, 1);
    scarecrowfreak = std::min(1.0f, scarecrowfreak + ft * 0.25f);
  } else {
    scarecrowfreak = std::max(0.0f, scarecrowfreak - ft);
  }

  // 16. Co-op: join the partner.
  if (coop && other) {
    if (!mainInHire) {
      if (oc && !IsDying(oc)) gScroll = IsDying(c) ? other->camMgr.gScroll : (gScroll + other->camMgr.gScroll) * 0.5f;
      const float k = 400 / ScrollManager::cannedDepth[ScrollManager::DEPTH_ONE];
      if (other->IsDarkMenuActive() && !IsDying(c)) {
        gScroll = c->loc + Vector2(k, -60);
      } else if (player->IsDarkMenuActive() && oc && !IsDying(oc)) {
        gScroll = oc->loc + Vector2(-k, -60);
      } else if (isMain && oc && !IsDying(oc)) {
        Vector2 d = scroll - other->camMgr.scroll;
        d.Y *= 16.0f / 9.0f;
        float m = std::max(std::fabs(d.X), std::fabs(d.Y));
        if (m > 300) z = std::max(z - (m - 300) * 0.01f, -15.0f);
      }
    } else if (!isMain) {
      if (const Character* mainChar = CharMgr::GetPlayerCharacter(mainPlayer))
        gScroll = mainChar->loc + Vector2(0, -60);
    }
  }

  // 17. Taking a head.
  if (c->anim.animName == "takehead") {
    z = -8;
    if (c->anim.key > 5) {
      z = -6;
      gScroll = ScrollManager::GetRealLoc(c->draw.drawCenter, 0) + Vector2(0, -50);
    } else {
      gScroll = scroll;
    }
  }

  // 18. The escape path leads the camera.
  if (pathRuns) {
    float spread = namelessEndNode == 0 ? 10.0f : namelessEndNode == 1 ? 40.0f : 400.0f;
    gScroll = GetNamelessPathPoint() + Rand::GetRandomVec2(-spread, spread, -spread, spread);
    if (namelessEndNode > 0) z = -10;
  }

  // 19. Shake, and the end-of-fight flash.
  gScroll += RandomUnitSquare() * (quake.quake * 550);
  float flash = GameState::flashingEndFrame;
  if (flash > 0 && flash < 2.9f) gScroll += RandomUnitSquare() * (1000000.0f * ft);

  // 20. Follow.
  scroll += (gScroll - scroll) * std::min(1.0f, ft * r);
  zoom += (z - zoom) * ft;
  if (c->anim.animName == "ashore") {
    scroll = c->loc + Vector2(200 * face, -100);
    zoom = z;
  }

  // 21. Keep the world's edges off the screen.
  if (const Map* map = MapMgr::map) {
    ScrollManager::scroll = scroll;
    ScrollManager::zoom = zoom;
    ScrollManager::UpdateCannedValues();
    const float s = ScrollManager::cannedDepth[ScrollManager::DEPTH_ONE];
    const Vector2 screen = ScrollManager::screenSize;
    // The far corner uses 64 for the height as well.
    Vector2 topLeft = ScrollManager::GetScreenLocPlane(Vector2(0, 0), ScrollManager::DEPTH_ONE);
    Vector2 bottomRight = ScrollManager::GetScreenLocPlane(
        Vector2(static_cast<float>(map->xUnits) * 64, static_cast<float>(map->yUnits) * 64), ScrollManager::DEPTH_ONE);
    if (s > 0) {
      if (topLeft.X > 0) scroll.X += topLeft.X / s;
      if (topLeft.Y > 0) scroll.Y += topLeft.Y / s;
      if (bottomRight.X < screen.X) scroll.X -= (screen.X - bottomRight.X) / s;
      if (bottomRight.Y < screen.Y) scroll.Y -= (screen.Y - bottomRight.Y) / s;
    }
  }
  if (std::isnan(scroll.X)) scroll.X = 0;
  if (std::isnan(scroll.Y)) scroll.Y = 0;

  // 22. The title scene.
  const int state = GameState::gameState;
  if (state == GameState::GAME_STATE_MENU || state == GameState::GAME_STATE_MENU_INTRO) {
    // The logo's clock (advanced by the logo's update) drives the orbit.
    const float l = LogoRender::frame;
    scroll = Vector2(-691, 14857.99f) + Vector2(std::cos(0.1f * l) * 700, std::sin(0.1f * l) * 10) + Vector2(0, -100);
    zoom = -10;
  }

  // 23. Publish. The boss card drives the projection of the card's camera.
  ScrollManager::candleAlpha = candleAlpha;
  ScrollManager::scroll = scroll;
  ScrollManager::zoom = zoom;
  if (BossCard::IsActive() && (!coop || isMain)) {
    if (BossCard::frame > 4) {
      originVec = scroll;
      origZoom = zoom;
    }
    BossCard::UpdateScroll(this);
    if (coop) {
      scroll = ScrollManager::scroll;
      zoom = ScrollManager::zoom;
    }
  }
  ScrollManager::UpdateCannedValues();
  tL = ScrollManager::tL;
  bR = ScrollManager::bR;

  // 24. Entering an arena.
  if (prevArenaIdx < 0 && latestArenaIdx > -1) {
    if (!(coop && other && other->camMgr.latestArenaIdx > -1)) {
      for (int b = 0; b < Arena::MAX_BOSSES; ++b) {
        int bossIdx = TriggerMgr::GetArenaBossIdx(latestArenaIdx, b);
        if (bossIdx > -1) {
          BossCard::Set(bossIdx, this);
          break;
        }
      }
    }
    if (coop && oc && !IsDying(oc) && TriggerMgr::GetArenaIdx(oc) < 0) PlayerMgr::MoveCoopCharToMainChar(oc, c);
  }

  // 25. The weather.
  if (isMain && dotsMgr) dotsMgr->Update(ft, curLayer);
}
