#include "character/CharDraw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "character/CharMgr.h"
#include "character/CharOverlayIndex.h"
#include "character/Character.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/Frame.h"
#include "content/KeyFrame.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "content/MonsterDef.h"
#include "core/Game1.h"
#include "core/GameStateManager.h"
#include "core/ScrollManager.h"
#include "core/Textures.h"
#include "core/XSpriteFlags.h"
#include "core/XTexture.h"
#include "map/Map.h"
#include "map/MapMgr.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

XTexture* Sheet(int idx) {
  if (idx < 0 || idx >= static_cast<int>(Textures::tex.size())) return nullptr;
  return Textures::tex[static_cast<size_t>(idx)].get();
}

int NamedSheet(const char* name) {
  auto it = Textures::textures.find(name);
  return it == Textures::textures.end() ? -1 : it->second;
}

bool IsOneOf(std::string_view s, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (s == n) return true;
  return false;
}

bool IsHoverAnim(std::string_view name) { return name == "hover" || name == "hoverflame"; }

const LootDef* Loot(int cat, int idx) {
  if (!Game1::lootCatalog || idx < 0) return nullptr;
  return Game1::lootCatalog->GetLootDef(cat, idx);
}

// The off-hand weapon of the current loadout (index 128 and up), or null.
const LootDef* OffhandWeapon(const CharEquipment& e) {
  const int i = e.Slot(CharEquipment::LOADOUT_SHIELD).catalogIdx;
  if (i < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) return nullptr;
  return Loot(LootCatalog::CATEGORY_WEAPON, i - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
}

bool HasOffhandPart(const Frame& f) {
  for (const Part& p : f.part)
    if (p.idx >= CharDraw::PART_OFFHAND && p.idx < CharDraw::PART_OFFHAND_END) return true;
  return false;
}

// One sprite, drawn as authored or mirrored about its origin.
void DrawCell(const XTexture& sheet, Vector2 loc, int cell, Vector2 scale, float rot, bool unmirrored, float r,
              float g, float b, float a) {
  if (unmirrored)
    sheet.Draw(loc, cell, scale, rot, r, g, b, a);
  else
    sheet.DrawFlipped(loc, cell, scale, rot, r, g, b, a);
}

Vector2 NoNaN(Vector2 v) {
  if (std::isnan(v.X)) v.X = 0;
  if (std::isnan(v.Y)) v.Y = 0;
  return v;
}

}  // namespace

// Per-draw working state; lives on the stack of the main draw.
struct CharDraw::Ctx {
  CharDef* def = nullptr;
  Frame* frame = nullptr;
  const Frame* next = nullptr;
  const MonsterDef* kind = nullptr;
  Vector2 loc;
  int face = 1;
  float scale = 1;
  bool lerp = false;       // the frame blends toward `next`
  bool hoverPose = false;  // parts take the skeleton's values
  bool actorDraw = false, veskTint = false, dyingBoss = false;
  bool equipped = false, upsideDown = false;
  float a = 1;
  const XTexture* body = nullptr;
  // Overlay layers of an equipped character, in drawing order.
  static constexpr int MAX_LAYERS = 4;
  int layers = 0;
  XTexture* layerSheet[MAX_LAYERS] = {};
  const CharOverlayIndex* layerIndex[MAX_LAYERS] = {};
  // Body part holding the off-hand weapon, -1 none.
  int handPart = -1;
  const LootDef* handWeapon = nullptr;
  bool actorDrawn = false;
  Vector2 centerSum;
  int centerCount = 0;
};

// --- pure pieces ------------------------------------------------------------

bool CharDraw::GetPose(const CharDef& cDef, int anim, int key, int& frameIdx, int& nextIdx) {
  frameIdx = 0;
  nextIdx = -1;
  if (anim < 0 || anim >= CharDef::ANIM_MAX) return false;
  const Animation* a = cDef.animation[static_cast<size_t>(anim)].get();
  if (!a) return false;
  // Key -1 (right after a setanim in a key-end script) reads as key 0.
  if (key < 0) key = 0;
  if (key >= Animation::MAX_KEYS) return false;
  const KeyFrame& k = a->keyFrame[static_cast<size_t>(key)];
  frameIdx = std::max(0, k.frameRef);
  if (!cDef.GetFrame(frameIdx)) return false;
  if (k.lerp) {
    int nk = key + 1;
    if (nk >= Animation::MAX_KEYS || a->keyFrame[static_cast<size_t>(nk)].duration <= 0) nk = 0;
    const int n = std::max(0, a->keyFrame[static_cast<size_t>(nk)].frameRef);
    if (cDef.GetFrame(n)) nextIdx = n;
  }
  return true;
}

float CharDraw::GetProgress(float cFrame, int duration, bool smooth, bool chargeHeld) {
  if (duration <= 0 || !(cFrame > 0)) return 0;
  const float d = static_cast<float>(duration);
  if (chargeHeld) return std::min(1.0f, std::floor(cFrame * 12 / d) / 12);
  if (smooth) return std::min(1.0f, cFrame / d);
  // Whole ticks; keys longer than 8 ticks move every second tick. Counting
  // ticks keeps the steps exact (no rounding of p x duration).
  const float ticks = std::floor(std::min(cFrame, d));
  if (duration > 8) return std::floor(ticks / 2) * 2 / d;
  return ticks / d;
}

Vector2 CharDraw::PlaceLoc(Vector2 partLoc, Vector2 loc, float scale, int face) {
  partLoc = NoNaN(partLoc);
  if (face == 0) partLoc.X = -partLoc.X;
  return loc + partLoc * scale;
}

bool CharDraw::IsCulled(Vector2 loc, float boxW, float boxH, Vector2 screenSize) {
  return loc.X < -boxW || loc.Y < 0 || loc.X > screenSize.X + boxW || loc.Y > screenSize.Y + boxH;
}

// --- skeleton pass ----------------------------------------------------------

void CharDraw::UpdateLerpedSkeleton(const Animation& animation, const KeyFrame& keyFrame, float cFrame, Frame& frame,
                                    const CharDef&, const Frame* next, int face) {
  angle = 0;
  const MonsterDef* kind = c ? c->GetDef() : nullptr;
  const bool smooth = (kind && kind->type == MonsterDef::TYPE_TRAP) || animation.name == "slided" ||
                      animation.name == "slidedstart";
  const bool charge = c && ((c->script.chargeMode == CharScript::CHARGE_ATK && c->keys.keyHoldX) ||
                            (c->script.chargeMode == CharScript::CHARGE_STRONG && c->keys.keyHoldY));
  const float p = GetProgress(cFrame, keyFrame.duration, smooth, charge);
  progress_ = p;

  // Rope poses (a rope attached to the animation) come with the cloth code;
  // until then no part keeps a rope rotation.
  const uint32_t ropeParts = 0;

  uint32_t blended = 0;
  partCount = 0;
  for (int i = 0; i < Frame::MAX_PARTS; ++i) {
    Part& a = frame.part[static_cast<size_t>(i)];
    if (a.idx < 0) continue;
    partCount = i;
    if (!next || !Frame::CanLerp(frame, *next, i)) continue;
    const Part& b = next->part[static_cast<size_t>(i)];
    Vector2 la = a.location, lb = b.location;
    float ra = a.rotation, rb = b.rotation;
    Vector2 oa = a.parentLocOffset, ob = b.parentLocOffset;
    float pa = a.parentRotationOffset, pb = b.parentRotationOffset;
    if (face == 0) {
      la.X = -la.X;
      lb.X = -lb.X;
      ra = -ra;
      rb = -rb;
      oa.X = -oa.X;
      ob.X = -ob.X;
      // A mirrored child turns the other way from its parent.
      pa = -pa;
      pb = -pb;
    }
    a.drawLoc = Frame::LerpLoc(la, lb, p);
    if (!(ropeParts >> i & 1u)) a.drawRotation = Frame::LerpRotation(ra, rb, p);
    a.drawScale = Frame::LerpScale(a.scaling, b.scaling, p);
    if (a.parent > -1) {
      a.drawParentLocOffset = Frame::LerpLoc(oa, ob, p);
      a.drawParentRotationOffset = Frame::LerpRotation(pa, pb, p);
    }
    blended |= 1u << i;
  }

  // Turns of the whole body go on the roots blended just now (the children
  // follow them below); a root kept from an earlier pass is not turned
  // again, or the turn would add up frame after frame.
  auto turnRoots = [&](float by) {
    for (int i = 0; i < Frame::MAX_PARTS; ++i) {
      Part& r = frame.part[static_cast<size_t>(i)];
      if (r.idx >= 0 && r.parent < 0 && (blended >> i & 1u)) r.drawRotation += by;
    }
  };

  int adjustMode = 1;
  float adjustVal = 0;
  if (c && c->playerIdx > -1) {
    if (c->grabbing < 0) {
      if (c->loc.Y > FALL_TIP_Y) {
        const float k = std::min(1.0f, ((c->loc.Y - FALL_TIP_Y) / 2100 - 0.3f) * 8);
        if (k > 0) turnRoots(-k * kPi);
      }
      if (kind && kind->GetRun(c->anim.animName)) {
        const float w = std::min(1.0f, c->stats.GetWeightPerc());
        angle += (static_cast<float>(c->face) - 0.5f) * 2 * (1 - w) / 6;
        turnRoots(angle);
      }
    }
    if (c->trigs.torsoAngle != 0) {
      adjustMode = Frame::ADJUST_IDX_TORSO;
      adjustVal = -c->trigs.torsoAngle;
    } else if (HoldsTorch() && HasOffhandPart(frame) && !c->IsAttacking() &&
               !IsOneOf(c->anim.animName, {"torch", "hitland", "jhit", "jmid", "jfall"})) {
      adjustMode = Frame::ADJUST_IDX_TORCH;
      adjustVal = -(static_cast<float>(c->face) - 0.5f);
    }
  } else if (c && kind && c->anim.rope == nullptr &&
             (kind->hover || c->state == Character::STATE_HOVER || IsHoverAnim(c->anim.animName))) {
    float f = 0.001f;
    if (kind->ai == MonsterDef::AI_INQUISITOR)
      f = 0.0005f;
    else if (!kind->hover && c->state != Character::STATE_HOVER)
      f = 0.0003f;
    angle = c->hoverAngle * f;
    turnRoots(angle);
  }

  frame.UpdateAllDrawChildren(ropeParts, adjustMode, adjustVal);
}

bool CharDraw::HoldsTorch() const {
  if (!c || !c->equipment.active) return false;
  const LootDef* w = OffhandWeapon(c->equipment);
  return w && w->type == LootDef::WEAP_TYPE_TORCH;
}

// --- per-character wrapper -------------------------------------------------

void CharDraw::Draw(Vector2 screenLoc, bool dyingBossMode) {
  Draw(screenLoc, ScrollManager::GetSize(0), dyingBossMode);
}

void CharDraw::Draw(Vector2 loc, float scale, bool dyingBossMode) {
  if (!c) return;
  Draw(loc, scale, c->anim.GetGore(), dyingBossMode);
}

void CharDraw::DrawShadow(Vector2 loc, float scale) {
  const MonsterDef* kind = c->GetDef();
  if (!kind || kind->hover || c->state != Character::STATE_GROUND) return;
  if (kind->ai == MonsterDef::AI_RUIN_AXE || (kind->ai == MonsterDef::AI_BLOB && !c->aggrod)) return;
  const XTexture* sprites = Sheet(NamedSheet("sprites"));
  if (!sprites) return;
  float alpha = 0.5f;
  if (c->dyingFrame > 1) alpha *= (5 - c->dyingFrame) / 4;
  if (c->spawnin > 0 && kind->flags != MonsterDef::FLAGS_HORSEHEAD) alpha *= 1 - c->spawnin;
  sprites->Draw(loc, 0, Vector2(1, 0.4f) * scale, 0, 0, 0, 0, alpha);
  if (kind->name == "torturetree") sprites->Draw(loc, 0, Vector2(5, 2) * scale, 0, 0, 0, 0, alpha * 2);
}

void CharDraw::Draw(Vector2 loc, float scale, float gore, bool dyingBossMode) {
  if (!c) return;
  const MonsterDef* kind = c->GetDef();
  if (!kind || kind->defIdx < 0 || kind->defIdx >= static_cast<int>(CharDefMgr::charDefList.size())) return;
  if (dyingBossMode && kind->ai == MonsterDef::AI_RUIN_GHOST) dyingBossMode = false;
  if (c->spawnin >= 1 && kind->flags != MonsterDef::FLAGS_HORSEHEAD) return;

  // A hostile on screen (the music listens).
  if (!CharMgr::areEnemies && c->team == Character::TEAM_BAD_GUYS &&
      (kind->type == MonsterDef::TYPE_MONSTER || kind->type == MonsterDef::TYPE_MIMIC)) {
    // The camera's view of the character's plane, shrunk by a tenth of the
    // screen width on every side.
    const Vector2 sc = ScrollManager::GetScreenLoc(c->loc, 0);
    const Vector2 size = ScrollManager::screenSize;
    const float m = size.X / 10;
    if (sc.X > m && sc.X < size.X - m && sc.Y > m && sc.Y < size.Y - m) CharMgr::areEnemies = true;
  }

  DrawShadow(loc, scale);

  CharDef& def = CharDefMgr::charDefList[static_cast<size_t>(kind->defIdx)];
  int frameIdx = 0, nextIdx = -1;
  if (!GetPose(def, c->anim.anim, c->anim.key, frameIdx, nextIdx)) return;
  const bool tint = c->update.hitP > 0;
  Draw(def, loc, 1 - c->face, scale, frameIdx, nextIdx, false, gore, tint, false, dyingBossMode);
  // The hit tint shows for one drawn frame.
  if (tint && !(gore > -1) && !dyingBossMode) c->update.hitP = 0;
}

// --- main draw ---------------------------------------------------------------

void CharDraw::Draw(CharDef& cDef, Vector2 loc, int face, float scale, int frameIdx, int nextIdx, bool actorDraw,
                    float, bool, bool veskTint, bool dyingBossMode) {
  if (!c) return;
  const MonsterDef* kind = c->GetDef();
  if (!kind) return;
  Ctx x;
  x.def = &cDef;
  x.kind = kind;
  x.loc = loc;
  x.face = face;
  x.scale = scale;
  x.actorDraw = actorDraw;
  x.veskTint = veskTint;
  x.dyingBoss = dyingBossMode;
  x.upsideDown = c->IsUpsideDown();

  // Opacity.
  if (c->spawnin > 0 && kind->flags != MonsterDef::FLAGS_HORSEHEAD) x.a = 1 - c->spawnin;
  if (c->update.warpOutFrame > 0) x.a = 0.1f + 0.9f * c->update.warpOutFrame;
  if (c->update.warpInFrame > 0) x.a = 1 - 0.9f * c->update.warpInFrame;
  if (kind->ai == MonsterDef::AI_BLOB && !c->aggrod) x.a = 0.3f;

  if (GameStateManager::gameState == GameStateManager::GAME_STATE_PLAYING &&
      IsCulled(loc, kind->boxWidth, kind->boxHeight, ScrollManager::screenSize)) {
    if (c->flagForNPCRemoval) c->exists = false;
    return;
  }

  x.equipped = c->equipment.active && kind->def == "skin";
  XTexture* body = Sheet(texIdx);
  if (!body) return;
  x.body = body;
  if (x.equipped) {
    // Clothes stream in on first use: until every sheet of the outfit is
    // there, only the loading sign shows.
    SetOverlayLayers(x);
    bool loaded = body->IsLoaded();
    for (int l = 0; l < x.layers; ++l) loaded = x.layerSheet[l]->IsLoaded() && loaded;
    if (!loaded) {
      DrawLoadingSign(loc, scale);
      return;
    }
  } else if (!body->IsLoaded() && c->spawnin <= 0) {
    DrawLoadingSign(loc, scale);
  }

  x.frame = cDef.GetFrame(frameIdx);
  if (!x.frame) return;
  if (x.equipped) FindHandPart(x);
  x.next = nextIdx >= 0 ? cDef.GetFrame(nextIdx) : nullptr;
  const Animation* anim = c->anim.GetAnimation();
  const KeyFrame* key = c->anim.GetKey();
  const bool hoverKind = kind->hover || c->state == Character::STATE_HOVER;
  if (x.next && !actorDraw) {
    if (!anim || !key) return;
    UpdateLerpedSkeleton(*anim, *key, c->anim.frame, *x.frame, cDef, x.next, face);
    x.lerp = true;
  } else if (x.next && actorDraw) {
    // The held character posed this skeleton already.
    x.lerp = true;
  } else if (hoverKind || IsHoverAnim(c->anim.animName)) {
    if (!anim || !key) return;
    UpdateLerpedSkeleton(*anim, *key, 0, *x.frame, cDef, x.frame, face);
    x.hoverPose = true;
  } else if (c->playerIdx > -1 &&
             (c->loc.Y > FALL_TIP_Y || c->trigs.torsoAngle != 0 || (HoldsTorch() && HasOffhandPart(*x.frame)))) {
    if (!anim || !key) return;
    UpdateLerpedSkeleton(*anim, *key, c->anim.frame, *x.frame, cDef, x.frame, face);
    x.next = x.frame;
    x.lerp = true;
  }

  for (int i = 0; i < Frame::MAX_PARTS; ++i)
    if (x.frame->part[static_cast<size_t>(i)].idx >= 0) DrawPart(x, i);

  if (x.centerCount > 0) drawCenter = x.centerSum / static_cast<float>(x.centerCount);

  // A held character whose pose showed no holder this frame is let go.
  if (!actorDraw && !x.actorDrawn && c->grabbedBy > -1 && CharMgr::character && c->grabbedBy < CharMgr::MAX_CHARS) {
    Character& h = CharMgr::character[c->grabbedBy];
    if (h.exists && h.grabbing == c->ID) {
      h.anim.SetAnimation("fhit");
      h.state = Character::STATE_AIR;
      h.traj = Vector2(0, 0);
      h.grabbing = -1;
      c->grabbedBy = -1;
      c->anim.SetAnimation("idle");
    }
  }
}

void CharDraw::DrawLoadingSign(Vector2 loc, float scale) const {
  const XTexture* sprites = Sheet(NamedSheet("sprites"));
  if (!sprites) return;
  const float clock = MapMgr::map ? MapMgr::map->delta : 0;
  for (int i = 0; i < 4; ++i)
    sprites->Draw(loc + Vector2(0, -60) * scale, 41 + i, Vector2(0.7f, 0.7f) * scale,
                  (static_cast<float>(i) - 1.5f) * clock / 10, 1, 1, 1, 0.25f);
}

void CharDraw::SetOverlayLayers(Ctx& x) const {
  const CharEquipment& e = c->equipment;
  const bool cls1 = e.skinClass == 1;
  auto add = [&x](int sheetIdx) {
    XTexture* s = Sheet(sheetIdx);
    const CharOverlayIndex* idx = CharOverlayIndex::Get(sheetIdx);
    if (!s || !idx || x.layers >= Ctx::MAX_LAYERS) return;
    x.layerSheet[x.layers] = s;
    x.layerIndex[x.layers] = idx;
    ++x.layers;
  };
  const LootCatalog* cat = Game1::lootCatalog;
  // Boots (bare feet without any).
  const LootDef* boots = Loot(LootCatalog::CATEGORY_ARMOR, e.boots.catalogIdx);
  if (!boots && cat) boots = Loot(LootCatalog::CATEGORY_ARMOR, cat->smallclothesBootsIdx);
  if (boots) add(boots->flags == LootDef::ARMOR_FLAGS_FEM2 && cls1 ? boots->texIdx2 : boots->texIdx);
  // Armour (underclothes for body class 1 without any).
  const LootDef* armor = Loot(LootCatalog::CATEGORY_ARMOR, e.armor.catalogIdx);
  if (!armor && cls1 && cat) armor = Loot(LootCatalog::CATEGORY_ARMOR, cat->smallclothesArmorIdx);
  if (armor) add(LootDef::HasSecondSheet(armor->flags) && cls1 ? armor->texIdx2 : armor->texIdx);
  const LootDef* gloves = Loot(LootCatalog::CATEGORY_ARMOR, e.gloves.catalogIdx);
  if (gloves) add(gloves->flags == LootDef::ARMOR_FLAGS_FEM2 && cls1 ? gloves->texIdx2 : gloves->texIdx);
  // Beard and hair come with the hair catalogue; the helm is drawn last.
  const LootDef* helm = Loot(LootCatalog::CATEGORY_ARMOR, e.helm.catalogIdx);
  if (helm && specialCosmeticMode == SPECIAL_COSMETIC_MODE_NONE) add(helm->texIdx);
}

// --- parts -------------------------------------------------------------------

void CharDraw::DrawPart(Ctx& x, int i) {
  Part& p = x.frame->part[static_cast<size_t>(i)];
  Vector2 local;
  float rot;
  Vector2 pscale;
  if (x.hoverPose || (x.lerp && x.next && p.parent > -1 && Frame::CanLerp(*x.frame, *x.next, i))) {
    local = p.drawLoc;
    rot = p.drawRotation;
    pscale = p.drawScale;
  } else if (x.lerp && x.next && Frame::CanLerp(*x.frame, *x.next, i)) {
    // Roots blend directly: the lean and tip of the skeleton's roots show
    // on the children only.
    const Part& n = x.next->part[static_cast<size_t>(i)];
    Vector2 la = p.location, lb = n.location;
    float ra = p.rotation, rb = n.rotation;
    if (x.face == 0) {
      la.X = -la.X;
      lb.X = -lb.X;
      ra = -ra;
      rb = -rb;
    }
    local = Frame::LerpLoc(la, lb, progress_);
    rot = Frame::LerpRotation(ra, rb, progress_);
    pscale = Frame::LerpScale(p.scaling, n.scaling, progress_);
  } else {
    local = p.location;
    if (x.face == 0) local.X = -local.X;
    rot = PlaceRotation(p.rotation, x.face);
    pscale = p.scaling;
  }
  Vector2 ploc = x.loc + NoNaN(local) * x.scale;
  pscale = pscale * x.scale;
  bool unmirrored = DrawsUnmirrored(x.face, p.flip);
  if (x.upsideDown) {
    unmirrored = !unmirrored;
    ploc.Y = 2 * x.loc.Y - ploc.Y;
    rot = kPi - rot;
  }

  if (p.idx >= PART_ACTOR) {
    DrawActor(x, p, ploc, unmirrored);
  } else if (p.idx >= PART_MARKER) {
    DrawMarker(x, p, ploc, rot, pscale * 0.5f);
  } else if (p.idx < PART_BODY_END) {
    DrawBody(x, i, p, ploc, rot, pscale, unmirrored);
  } else if (p.idx < PART_OFFHAND) {
    DrawWeapon(x, i, p, ploc, rot, pscale * 0.5f, unmirrored);
  } else if (p.idx < PART_OFFHAND_END) {
    DrawOffhand(x, p, ploc, rot, pscale * 0.5f, unmirrored);
  }
}

void CharDraw::PartColor(const Ctx& x, int i, float& v, float& a) const {
  v = 1;
  if (x.veskTint)
    v = 0.5f;
  else if (x.kind->fadeLayer && partCount >= 5)
    v = std::min(1.0f, 0.5f + static_cast<float>(i) / 20);
  a = x.a;
  if (x.kind->type == MonsterDef::TYPE_TRIPWIRE) v = a = 1;
}

void CharDraw::FindHandPart(Ctx& x) const {
  const LootDef* w = OffhandWeapon(c->equipment);
  if (!w || IsOneOf(c->anim.animName, {"xcrossbow", "xflintlock", "xwand", "crossbow", "fcrossbow", "wand", "fwand",
                                       "flintlock", "fflintlock"}))
    return;
  for (const Part& p : x.frame->part)
    if (p.idx >= PART_OFFHAND && p.idx < PART_OFFHAND_END) {
      x.handPart = p.parent;
      break;
    }
  if (x.handPart < 0 && w->type == LootDef::WEAP_TYPE_TORCH)
    for (int i = 0; i < Frame::MAX_PARTS; ++i) {
      const int idx = x.frame->part[static_cast<size_t>(i)].idx;
      if (idx == 28 || idx == 22) {
        x.handPart = i;
        break;
      }
    }
  if (x.handPart >= 0) x.handWeapon = w;
}

void CharDraw::DrawHandWeapon(const Ctx& x, int i, const Part& p, Vector2 ploc, float rot, Vector2 drawn,
                              bool unmirrored) const {
  const LootDef& w = *x.handWeapon;
  const XTexture* sheet = Sheet(w.texIdx);
  if (!sheet) return;
  const float s = x.face == 1 ? 1.0f : -1.0f;
  const bool torch = w.type == LootDef::WEAP_TYPE_TORCH;
  const bool wand = w.type == LootDef::WEAP_TYPE_WAND;
  int cell = 0;
  float turn;
  Vector2 originShift;  // moves the cell's pivot, in cell pixels
  if (torch) {
    turn = p.idx == 24 ? -0.5f * kPi * s : p.idx == 28 ? -0.15f * kPi * s : p.idx == 25 ? 0.5f * kPi * s : -0.5f * kPi * s;
    if (p.idx == 24) originShift = Vector2(10, 0);
  } else if (wand) {
    turn = p.idx == 24 ? -0.65f * kPi * s : p.idx == 25 ? 0.5f * kPi * s : -0.5f * kPi * s;
    if (p.idx == 24) originShift = Vector2(10, 0);
  } else if (p.idx == 25) {
    cell = 3;
    turn = 0.5f * kPi * s;
    originShift = Vector2(0, 10);
  } else if (p.idx == 23) {
    turn = 1.8f * s;
    originShift = Vector2(10, 8);
  } else if (p.idx == 24) {
    turn = -1.3f * s;
    originShift = Vector2(10, -4);
  } else {
    turn = -1.6f * s;
  }
  float r = rot + turn;
  if (x.upsideDown) r += kPi;
  // Drawing about a pivot moved by d is drawing about the cell's own pivot
  // from a point moved back by d, turned and scaled (mirrored art moves the
  // other way along its X).
  const Vector2 d(originShift.X * drawn.X * (unmirrored ? 1.0f : -1.0f), originShift.Y * drawn.Y);
  const Vector2 turned(d.X * std::cos(r) - d.Y * std::sin(r), d.X * std::sin(r) + d.Y * std::cos(r));
  float v, a;
  PartColor(x, i, v, a);
  DrawCell(*sheet, ploc - turned, cell, drawn, r, unmirrored, v, v, v, a);
}

void CharDraw::DrawBody(Ctx& x, int i, const Part& p, Vector2 ploc, float rot, Vector2 pscale, bool unmirrored) {
  // The off-hand weapon sits in its hand, behind it. A lit torch's flame,
  // smoke and trail come with the particle and torch code.
  if (i == x.handPart && x.handWeapon && c->anim.animName != "buff")
    DrawHandWeapon(x, i, p, ploc, rot, pscale * 0.5f, unmirrored);
  const XSprite* cell = x.body->GetSprite(p.idx);
  if (!cell) return;
  if (x.equipped && c->anim.mouthFrame > 0 && p.idx < 4) rot += c->anim.mouthAngle;
  if (cell->flags == XSpriteFlags::CHAR_FLAGS_SWORDRING) rot = c->trigs.trigDelta;
  float v, a;
  PartColor(x, i, v, a);
  const Vector2 drawn = pscale * 0.5f;
  if (!gibsActive) DrawCell(*x.body, ploc, p.idx, drawn, rot, unmirrored, v, v, v, a);
  x.centerSum += ploc;
  ++x.centerCount;

  // Clothes over the body part, layer by layer.
  for (int l = 0; l < x.layers; ++l)
    for (int16_t cellIdx : x.layerIndex[l]->Cells(p.idx))
      DrawCell(*x.layerSheet[l], ploc, cellIdx, drawn, rot, unmirrored, v, v, v, a);
}

void CharDraw::DrawWeapon(Ctx& x, int i, const Part& p, Vector2 ploc, float rot, Vector2 drawn, bool unmirrored) {
  if (!x.equipped) return;
  const CharEquipment& e = c->equipment;
  const LootDef* weapon = e.GetMainWeapon();
  const bool consumable = consumableIdx > -1 && c->anim.animName != "buff";
  if (!weapon && !consumable) return;
  float v, a;
  PartColor(x, i, v, a);
  if (p.idx >= PART_SWOOSH && p.idx < PART_SWOOSH_END) {
    if (!weapon) return;
    const XTexture* swooshes = Sheet(NamedSheet("swooshes"));
    const int cell = p.idx - PART_SWOOSH;
    float largest = 0;
    for (int layer = 0; layer < 3; ++layer) {
      const size_t base = static_cast<size_t>(LootDef::WEAP_SWOOSH_1_RED + layer * 5);
      if (weapon->values.size() < base + 5) break;
      const float al = weapon->values[base + 3];
      const float size = weapon->values[base + 4];
      largest = std::max(largest, size);
      if (al > 0 && swooshes)
        DrawCell(*swooshes, ploc, cell, drawn * (2 * size), rot, unmirrored, weapon->values[base],
                 weapon->values[base + 1], weapon->values[base + 2], al);
    }
    swooshDraw = p.idx - PART_WEAPON;
    swooshSize = x.scale != 0 ? largest * drawn.X * 2 / x.scale : 0;
    swooshLoc = ScrollManager::GetRealLoc(ploc, 0);
    swooshRotation = rot;
    swooshFlip = !unmirrored;
    return;
  }
  if (consumable) {
    const XTexture* sheet = Sheet(NamedSheet("consumables"));
    if (!sheet) return;
    const bool ownCell = IsOneOf(c->anim.animName, {"bottle", "bottleread", "bottlereadend", "jesterbrand",
                                                    "noblesbrand", "ledgebrand", "takehead"}) ||
                         x.kind->name == "deadprop";
    DrawCell(*sheet, ploc, ownCell ? p.idx - PART_WEAPON : consumableIdx, drawn, rot, unmirrored, v, v, v, a);
    return;
  }
  // Blood and element glow need the weapon-gore effect, which comes with
  // the character effects.
  const XTexture* sheet = Sheet(weapon->texIdx);
  if (sheet) DrawCell(*sheet, ploc, p.idx - PART_WEAPON, drawn, rot, unmirrored, v, v, v, a);
}

void CharDraw::DrawOffhand(Ctx& x, const Part& p, Vector2 ploc, float rot, Vector2 drawn, bool unmirrored) {
  if (!x.equipped) return;
  const CharEquipment& e = c->equipment;
  const EquippedLoot& slot = e.Slot(CharEquipment::LOADOUT_SHIELD);
  if (slot.catalogIdx < 0 || slot.category == LootCatalog::CATEGORY_CONSUMABLE) return;
  float v, a;
  PartColor(x, p.idx - PART_OFFHAND, v, a);
  if (c->anim.animName == "buff") {
    const XTexture* sheet = Sheet(NamedSheet("consumables"));
    if (sheet && consumableIdx > -1) DrawCell(*sheet, ploc, consumableIdx, drawn, rot, unmirrored, v, v, v, a);
    return;
  }
  if (e.twoHanded[static_cast<size_t>(e.loadoutIdx & 1)]) return;
  const LootDef* item;
  if (slot.catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) {
    // An off-hand weapon is held by the hand part, except in the ranged
    // animations.
    if (!IsOneOf(c->anim.animName, {"xcrossbow", "xflintlock", "xwand", "crossbow", "fcrossbow", "wand", "fwand",
                                    "flintlock", "fflintlock"}))
      return;
    item = OffhandWeapon(e);
  } else {
    item = Loot(LootCatalog::CATEGORY_SHIELD, slot.catalogIdx);
    if (item && item->type == LootDef::SHIELD_TYPE_1H_HACK) return;
  }
  if (!item) return;
  const XTexture* sheet = Sheet(item->texIdx);
  if (sheet) DrawCell(*sheet, ploc, p.idx - PART_OFFHAND, drawn, rot, unmirrored, v, v, v, a);
}

void CharDraw::DrawActor(Ctx& x, const Part& p, Vector2 ploc, bool unmirrored) {
  Character* pool = CharMgr::character;
  if (x.actorDraw || !pool || c->grabbedBy < 0 || c->grabbedBy >= CharMgr::MAX_CHARS ||
      !pool[c->grabbedBy].exists || pool[c->grabbedBy].grabbing != c->ID) {
    if (!x.actorDraw) c->grabbedBy = -1;
    return;
  }
  Character& h = pool[c->grabbedBy];
  const MonsterDef* hk = h.GetDef();
  if (!hk || hk->defIdx < 0 || hk->defIdx >= static_cast<int>(CharDefMgr::charDefList.size())) return;
  CharDef& hDef = CharDefMgr::charDefList[static_cast<size_t>(hk->defIdx)];
  x.actorDrawn = true;

  h.loc = ScrollManager::GetRealLoc(ploc, 0);
  // The part's facing is the facing the art shows; the holder faces it.
  h.face = unmirrored ? Character::FACE_RIGHT : Character::FACE_LEFT;
  const int hFace = 1 - h.face;
  const int frameIdx = p.idx - PART_ACTOR;
  Frame* hFrame = hDef.GetFrame(frameIdx);
  if (!hFrame) return;
  const Frame* hNext = x.lerp ? hDef.GetFrame(frameIdx + 1) : nullptr;
  const Animation* anim = c->anim.GetAnimation();
  const KeyFrame* key = c->anim.GetKey();
  const float s0 = ScrollManager::GetSize(0);
  if (anim && key) {
    h.draw.UpdateLerpedSkeleton(*anim, *key, c->anim.frame, *hFrame, hDef, hNext ? hNext : hFrame, hFace);
    h.draw.progress_ = progress_;
  }
  h.draw.Draw(hDef, ploc, hFace, s0, frameIdx, hNext ? frameIdx + 1 : -1, true, -1, false, false, x.dyingBoss);
}

void CharDraw::DrawMarker(Ctx& x, const Part& p, Vector2 ploc, float, Vector2 drawn) {
  const XTexture* sprites = Sheet(NamedSheet("sprites"));
  const float s0 = ScrollManager::GetSize(0);
  if (p.idx >= MARKER_BOSS_CHILD_FIRST && p.idx <= MARKER_BOSS_CHILD_LAST) {
    // The boss's child of that number hangs below the marker.
    if (!CharMgr::character || x.actorDraw) return;
    const int n = p.idx - MARKER_BOSS_CHILD_FIRST;
    for (int j = 0; j < CharMgr::MAX_CHARS; ++j) {
      Character& ch = CharMgr::character[j];
      if (ch.exists && &ch != c && ch.bossParentIdx == c->ID && ch.bossChildIdx == n)
        ch.draw.Draw(ploc + Vector2(0, 220 * s0), s0, x.dyingBoss);
    }
  } else if (p.idx == MARKER_HAZE) {
    if (sprites) sprites->Draw(ploc, 0, Vector2(5, 5) * drawn.X, 0, 0.5f, 0, 0.5f, 0.1f);
  } else if (p.idx == MARKER_NOOSE || p.idx == MARKER_NOOSE_STILL) {
    if (!sprites) return;
    nooseFrame -= Game1::frameTime;
    if (nooseFrame <= 0) nooseFrame = 1.3f;
    const float t = p.idx == MARKER_NOOSE_STILL ? 1 : std::clamp(nooseFrame - 1, 0.0f, 1.0f);
    const float st = std::sin(t * kPi / 2);
    for (int i = 0; i < 20; ++i) {
      const float fi = static_cast<float>(i);
      const float dir = (i % 2 == 0) ? 1.0f : -1.0f;
      const float br = (i % 2 == 1) ? st : 1.0f;
      sprites->Draw(ploc + Vector2(0, -28 * fi * st * x.scale), 133, Vector2(0.5f, 0.5f) * x.scale, kPi / 2 + dir * (1 - t), br, br,
                    br, (20 - fi) / 20);
    }
  }
  // The candle flame marker is drawn by the character effects.
}
