#include "character/CharDraw.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <tuple>
#include <utility>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/CharOverlayIndex.h"
#include "character/CharTorch.h"
#include "character/Character.h"
#include "character/cloth/CharCloth.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "character/cloth/CharRope.h"
#include "character/draw/CharEffects.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/Frame.h"
#include "content/KeyFrame.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "content/MonsterDef.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "map/GlowMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "menu/AppearanceCatalog.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

XTexture* Sheet(int idx) {
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size())) return nullptr;
  return Textures::State().tex[static_cast<size_t>(idx)].get();
}

// The sheet at idx when its texture is there, else null. Item sheets
// stream in on first use: asking starts the streaming, so an item whose
// sheet arrives late appears from the frame it arrives.
XTexture* LoadedSheet(int idx) {
  XTexture* sheet = Sheet(idx);
  return sheet && sheet->IsLoaded() ? sheet : nullptr;
}

bool IsOneOf(std::string_view s, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (s == n) return true;
  return false;
}

bool IsHoverAnim(std::string_view name) { return name == "hover" || name == "hoverflame"; }

const LootDef* Loot(int cat, int idx) {
  if (!Loaded::State().lootCatalog || idx < 0) return nullptr;
  return Loaded::State().lootCatalog->GetLootDef(cat, idx);
}

// The off-hand weapon of the current loadout (index 128 and up), or null.
const LootDef* OffhandWeapon(const CharEquipment& e) {
  const int i = e.Slot(CharEquipment::LOADOUT_SHIELD).catalogIdx;
  if (i < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) return nullptr;
  return Loot(LootCatalog::CATEGORY_WEAPON, i - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
}

// The parts a pose stores (the slots past them are empty). Loops that may
// write stop there: a write past them would store the empty slots.
int PartCount(const Frame& f) { return static_cast<int>(f.part.size()); }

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

// Shortest text that reads back as the same float.
std::string FloatText(float f) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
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
  // A non-player hovering pose: the roots carry the hover tilt `angle`.
  bool hoverTilt = false;
  float a = 1;
  const XTexture* body = nullptr;
  // Overlay layers of an equipped character, in drawing order.
  // Boots, armour, gloves, beard, hair, helm.
  static constexpr int MAX_LAYERS = 6;
  static constexpr int LAYER_PLAIN = 0, LAYER_BEARD = 1, LAYER_HAIR = 2;
  int layers = 0;
  XTexture* layerSheet[MAX_LAYERS] = {};
  int layerSheetIdx[MAX_LAYERS] = {};
  const CharOverlayIndex* layerIndex[MAX_LAYERS] = {};
  int layerKind[MAX_LAYERS] = {};
  // Beard and hair colours (the catalogue's), before the opacity.
  Color layerColor[MAX_LAYERS] = {};
  // Body part holding the off-hand weapon, -1 none.
  int handPart = -1;
  const LootDef* handWeapon = nullptr;
  bool actorDrawn = false;
  Vector2 centerSum;
  int centerCount = 0;
  float gore = -1;
  // The dying frame handed to effect restarts: a boss's in a dying-boss
  // draw, else -1.
  float bossFrame = -1;
  // Back pre-pass: the last torso part (body cells 12..15), -1 none, and
  // what it carries.
  int torsoPart = -1;
  bool backShield = false, backWeap = false;
  // Capes and robes: a robe, how many cloths (0..2), the first a coat.
  bool robe = false, coat = false;
  int cloths = 0;
  const XTexture* robeSheet = nullptr;
  int robeCell = -1;
  int robeAnchor = -1;  // last part showing a hip or knee cell
  bool bootsLayer = false;  // overlay layer 0 is the boots
  int robeNodes[3] = {};  // nodes fed so far: feet, knees, hips
  bool capeBehind = false, capeFront = false;
  bool capeDrawn = false, secondDrawn = false;
  // The second cloth goes behind the body (the later foot of the pose is
  // the forward one).
  bool secondBehind = false;
  // Legs the cloth keeps clear of: the first and the last foot part (body
  // cells 43..45, world points, in frame order), the last cloth anchor, and
  // whether the pose shows a reversed leg.
  int feet = 0;
  Vector2 foot[2];
  bool anchored = false;
  Vector2 anchor;
  bool reversedLeg = false;
  // Tree strands drawn so far in this draw.
  int strands = 0;
  // Bounding box of a dying boss's sprites (screen).
  Vector2 boxMin{1e9f, 1e9f}, boxMax{-1e9f, -1e9f};
};

CharDraw::CharDraw() = default;
CharDraw::~CharDraw() = default;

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

bool CharDraw::PoseShowsHolder(const Character& ch) {
  const CharDef* def = ch.GetCharDef();
  int frameIdx = 0, nextIdx = -1;
  if (!def || !GetPose(*def, ch.anim.anim, ch.anim.key, frameIdx, nextIdx)) return false;
  const Frame* frame = def->GetFrame(frameIdx);
  if (!frame) return false;
  for (const Part& p : frame->part)
    if (p.idx >= PART_ACTOR) return true;
  return false;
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

bool CharDraw::IsEquipped() const {
  if (!c || !c->equipment.active) return false;
  const MonsterDef* kind = c->GetDef();
  return kind && kind->def == "skin";
}

int CharDraw::GetBodySheet() const {
  if (IsEquipped()) {
    const int skin = SkinCatalog::GetSkinTextureIdx(c->equipment.skinIdx, c->equipment.skinClass);
    if (Sheet(skin)) return skin;
  }
  return texIdx;
}

std::string CharDraw::CoordsLine(Vector2 world) {
  return "new Vector2(" + FloatText(world.X) + "f, " + FloatText(world.Y) + "f),";
}

void CharDraw::DrawCoords(const Ctx& x) const {
  // The world position 200 px above the feet; a player's left-stick click
  // logs it in the form the map tools paste.
  Text::DrawText(FloatText(c->loc.X) + ", " + FloatText(c->loc.Y), x.loc - Vector2(0, 200), Color::White(), 0.5f,
                 Text::ALIGN_CENTER);
  if (c->playerIdx < 0 || c->playerIdx >= PlayerMgr::MAX_PLAYERS) return;
  const Player* pl = PlayerMgr::State().player[c->playerIdx];
  if (pl && pl->keyL3Toggle) GameConsole::WriteLine(CoordsLine(c->loc));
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

  // Rope poses: with a rope attached to the animation, every body part
  // showing a rope cell hangs along its rope segment (rope cells 1 and 2
  // share segment 0) and keeps that rotation through the blend.
  uint32_t ropeParts = 0;
  if (c && c->anim.rope) {
    if (const XTexture* body = Sheet(GetBodySheet())) {
      for (int i = 0; i < PartCount(frame); ++i) {
        Part& a = frame.part[static_cast<size_t>(i)];
        if (a.idx < 0 || a.idx >= PART_BODY_END) continue;
        const XSprite* cell = body->GetSprite(a.idx);
        if (!cell || cell->flags < XSpriteFlags::CHAR_FLAGS_ROPE_1 || cell->flags > XSpriteFlags::CHAR_FLAGS_ROPE_8)
          continue;
        int n = cell->flags - XSpriteFlags::CHAR_FLAGS_ROPE_1;
        if (n > 0) --n;
        a.drawRotation = c->anim.rope->GetSegRotation(n) - kPi / 2;
        ropeParts |= 1u << i;
      }
    }
  }
  ropeParts_ = ropeParts;

  uint32_t blended = 0;
  partCount = 0;
  for (int i = 0; i < PartCount(frame); ++i) {
    Part& a = frame.part[static_cast<size_t>(i)];
    if (a.idx < 0) continue;
    partCount = i;
    if (!next || !Frame::CanLerp(frame, *next, i)) continue;
    const Part& b = next->part[static_cast<size_t>(i)];
    Vector2 oa = a.parentLocOffset, ob = b.parentLocOffset;
    float pa = a.parentRotationOffset, pb = b.parentRotationOffset;
    if (face == 0) {
      oa.X = -oa.X;
      ob.X = -ob.X;
      // A mirrored child turns the other way from its parent.
      pa = -pa;
      pb = -pb;
    }
    const Frame::PartBlend blend = Frame::LerpPart(a, b, face, p);
    a.drawLoc = blend.loc;
    if (!(ropeParts >> i & 1u)) a.drawRotation = blend.rotation;
    a.drawScale = blend.scale;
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
    for (int i = 0; i < PartCount(frame); ++i) {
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
  const XTexture* sprites = Sheet(CharDraw::Content().sprites.Idx());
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
  if (!kind || kind->defIdx < 0 || kind->defIdx >= static_cast<int>(CharDefMgr::State().charDefList.size())) return;
  if (dyingBossMode && kind->ai == MonsterDef::AI_RUIN_GHOST) dyingBossMode = false;
  if (c->spawnin >= 1 && kind->flags != MonsterDef::FLAGS_HORSEHEAD) {
    // Unseen yet, it still tells a player where their lost currency is.
    PlayerMgr::IsVeskCharacter(*c);
    return;
  }

  // A hostile on screen (the music listens).
  if (!CharMgr::State().areEnemies && c->team == Character::TEAM_BAD_GUYS &&
      (kind->type == MonsterDef::TYPE_MONSTER || kind->type == MonsterDef::TYPE_MIMIC)) {
    // The camera's view of the character's plane, shrunk by a tenth of the
    // screen width on every side.
    const Vector2 sc = ScrollManager::GetScreenLoc(c->loc, 0);
    const Vector2 size = ScrollManager::State().screenSize;
    const float m = size.X / 10;
    if (sc.X > m && sc.X < size.X - m && sc.Y > m && sc.Y < size.Y - m) CharMgr::State().areEnemies = true;
  }

  DrawShadow(loc, ScrollManager::GetSize(0));

  charDraweffects.c = c;
  charDrawCosmetics.c = c;
  if (kind->flags == MonsterDef::FLAGS_RUNE_PRIEST) CharDrawEffects::DrawPriestRune(c, loc, scale);
  charDraweffects.RestartEffectNoEnd(dyingBossMode ? c->dyingFrame : -1, gore, kind);

  CharDef& def = CharDefMgr::State().charDefList[static_cast<size_t>(kind->defIdx)];
  int frameIdx = 0, nextIdx = -1;
  if (!GetPose(def, c->anim.anim, c->anim.key, frameIdx, nextIdx)) return;
  const bool tint = c->update.hitP > 0;
  Draw(def, loc, 1 - c->face, scale, frameIdx, nextIdx, false, gore, tint, false, dyingBossMode);
  if (gore > -1 || dyingBossMode) {
    CharEffects::EndGore();
  } else if (tint) {
    // The hit tint shows for one drawn frame; the batch goes back to plain.
    if (SpriteTools::State().sprite && SpriteTools::State().sprite->InBegin()) SpriteTools::End();
    SpriteTools::BeginAlpha();
    c->update.hitP = 0;
  }
}

void CharDraw::DrawVeskTint(Vector2 loc, float scale) {
  if (!c) return;
  const MonsterDef* kind = c->GetDef();
  if (!kind || kind->defIdx < 0 || kind->defIdx >= static_cast<int>(CharDefMgr::State().charDefList.size())) return;
  CharDef& def = CharDefMgr::State().charDefList[static_cast<size_t>(kind->defIdx)];
  int frameIdx = 0, nextIdx = -1;
  if (!GetPose(def, c->anim.anim, c->anim.key, frameIdx, nextIdx)) return;
  CharEffects::StartVeskTint(1, 1, 1, 1, 0.01f);
  Draw(def, loc, 1 - c->face, scale, frameIdx, nextIdx, false, -1, false, true, false);
  if (SpriteTools::State().sprite && SpriteTools::State().sprite->InBegin()) SpriteTools::End();
  SpriteTools::BeginAlpha();
}

// --- health bars -------------------------------------------------------------

CharDraw::HPBars CharDraw::GetHPBars() const {
  HPBars b;
  if (!c || !(c->update.hpAlpha > 0)) return b;
  const float maxHP = c->stats.GetMaxHP();
  if (!(maxHP > 0)) return b;
  b.shown = true;
  b.alpha = std::min(1.0f, c->update.hpAlpha);
  // The bars hang 50 px above the top of the body.
  b.at = ScrollManager::GetScreenLoc(c->loc, 0) - Vector2(0, c->rects.height * ScrollManager::GetSize(0) + 50);
  b.hp = std::clamp(c->hp / maxHP, 0.0f, 1.0f) * 100;
  b.ghost = std::clamp(c->update.gHP / maxHP, 0.0f, 1.0f) * 100;
  if (DebugMgr::State().monsterInfoMode) {
    const float maxSP = c->stats.GetMaxSP();
    b.stamina = true;
    b.sp = maxSP > 0 ? std::clamp(c->stamina / maxSP, 0.0f, 1.0f) * 100 : 0;
  }
  const float ticks = c->anim.GetTimeTilAttack();
  if (ticks >= 0) b.attack = std::min(100.0f, ticks * 5);
  b.damage = std::max(1.0f, c->update.dmgVal);
  return b;
}

void CharDraw::DrawHP() {
  const HPBars b = GetHPBars();
  if (!b.shown) return;
  const Vector2 size(100, 5);
  InterfaceRender::DrawTinyBar(b.at + Vector2(-50, 10), size, b.hp, b.ghost, 0.9f, 0.2f, 0.2f, 1, b.alpha, false);
  if (b.stamina)
    InterfaceRender::DrawTinyBar(b.at + Vector2(-50, 15), size, b.sp, b.sp, 0.2f, 0.9f, 0.2f, 1, b.alpha, false);
  if (b.attack >= 0)
    InterfaceRender::DrawTinyBar(b.at + Vector2(-50, 20), size, b.attack, b.attack, 0.2f, 0.2f, 0.9f, 1, b.alpha,
                                 false);
  Text::DrawScore(b.damage, b.at + Vector2(46, -3), Color(1.0f, 1.0f, 1.0f, 0.8f * b.alpha), 0.4f);
}

// --- main draw ---------------------------------------------------------------

void CharDraw::Draw(CharDef& cDef, Vector2 loc, int face, float scale, int frameIdx, int nextIdx, bool actorDraw,
                    float gore, bool, bool veskTint, bool dyingBossMode) {
  if (!c) return;
  const MonsterDef* kind = c->GetDef();
  if (!kind) return;
  charDraweffects.c = c;
  charDrawCosmetics.c = c;
  // The collision view shows a giant's body squares.
  if (DebugMgr::State().showCol && kind->giant && !actorDraw) c->rects.Draw();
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

  // A boss in its last moments glows apart in a pass of its own; while it
  // does, the scene knows (outside area 7) and its ordinary draw has no gore.
  if (dyingBossMode) {
    CharEffects::State().dyingBossVal = c->dyingFrame * 0.001f + 0.01f;
    x.bossFrame = c->dyingFrame;
  } else if (c->boss && c->dyingFrame > 0 && c->dyingFrame < CharEffects::DYING_BOSS_CAP_FRAME &&
             CharCols::GetLayer(c->loc) != 7) {
    CharEffects::State().dyingBossMode = true;
    gore = -1;
  }
  x.gore = gore;

  // Opacity.
  if (c->spawnin > 0 && kind->flags != MonsterDef::FLAGS_HORSEHEAD) x.a = 1 - c->spawnin;
  if (c->update.warpOutFrame > 0) x.a = 0.1f + 0.9f * c->update.warpOutFrame;
  if (c->update.warpInFrame > 0) x.a = 1 - 0.9f * c->update.warpInFrame;
  if (kind->ai == MonsterDef::AI_BLOB && !c->aggrod) x.a = 0.3f;
  if (kind->flags == MonsterDef::FLAGS_RUNE_PRIEST) CharDrawEffects::DrawPriestRune(c, loc, scale);

  if (GameState::Program().gameState == GameState::GAME_STATE_PLAYING &&
      IsCulled(loc, kind->boxWidth, kind->boxHeight, ScrollManager::State().screenSize)) {
    if (c->flagForNPCRemoval) c->exists = false;
    return;
  }

  x.equipped = c->equipment.active && kind->def == "skin";
  if (x.equipped && DebugMgr::State().stressCharMode) {
    // The drawing stress test: any catalogue index, valid or not, in every
    // slot, every frame.
    CharEquipment& e = c->equipment;
    for (EquippedLoot* slot : {&e.helm, &e.armor, &e.gloves, &e.boots}) slot->catalogIdx = Rand::GetRandomInt(-100, 1000);
    for (auto& loadout : e.loadout)
      for (EquippedLoot& slot : loadout) slot.catalogIdx = Rand::GetRandomInt(-100, 1000);
  }
  if (DebugMgr::State().showCoords) DrawCoords(x);
  if (!actorDraw) ropeParts_ = 0;
  const int bodyIdx = GetBodySheet();
  XTexture* body = Sheet(bodyIdx);
  if (!body) return;
  x.body = body;
  if (x.equipped) {
    // Clothes stream in on first use: until every sheet of the outfit is
    // there (or failed), the look last drawn complete stays (a new hair, body or class
    // does not make the character vanish); with none, the loading sign.
    SetOverlayLayers(x);
    bool loaded = body->IsLoaded();
    for (int l = 0; l < x.layers; ++l) loaded = x.layerSheet[l]->IsLoaded() && loaded;
    if (loaded) {
      KeepShownLayers(x, bodyIdx);
    } else if (!UseShownLayers(x)) {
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
    x.hoverTilt = c->playerIdx < 0 && c->anim.rope == nullptr && (hoverKind || IsHoverAnim(c->anim.animName));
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

  // What the character carries on its back goes first, behind the body.
  if (x.equipped) {
    SetCloth(x);
    SetBackItems(x);
    if (x.torsoPart >= 0) DrawBackItems(x);
    if (x.cloths > 0 && x.capeBehind && !x.capeFront && !c->update.foreCape) DrawCapeAt(x, false, false);
    if (x.cloths > 1 && x.secondBehind) DrawCapeAt(x, false, true);
  }
  for (int i = 0; i < PartCount(*x.frame); ++i)
    if (x.frame->part[static_cast<size_t>(i)].idx >= 0) DrawPart(x, i);

  if (x.centerCount > 0) drawCenter = x.centerSum / static_cast<float>(x.centerCount);
  // The tree boss's strands keep their angles until its pose changes again.
  if (x.strands > 0) RopeBunch::Get().canTrig = false;
  if (charGib.active) charGib.Draw();

  // A held character whose pose showed no holder this frame is let go.
  if (!actorDraw && !x.actorDrawn && c->grabbedBy > -1 && c->grabbedBy < CharMgr::MAX_CHARS) {
    const Character& h = CharMgr::State().character[c->grabbedBy];
    if (h.exists && h.grabbing == c->ID) c->BreakHold();
  }

  // The dying boss's glow centres somewhere in the middle tenth of its
  // sprites' box.
  if (dyingBossMode && x.boxMin.X <= x.boxMax.X) {
    const Vector2 size = x.boxMax - x.boxMin;
    const auto draw0 = Rand::GetRandomFloat(0.45f, 0.55f);
    const auto draw1 = Rand::GetRandomFloat(0.45f, 0.55f);
    const Vector2 at(x.boxMin.X + size.X * draw1, x.boxMin.Y + size.Y * draw0);
    CharEffects::State().dyingBossCenter =
        Vector2(at.X / ScrollManager::State().screenSize.X, at.Y / ScrollManager::State().screenSize.Y);
  }
}

bool CharDraw::RequestSheets(bool watched) const {
  if (!c) return true;
  const MonsterDef* kind = c->GetDef();
  XTexture* body = kind ? Sheet(GetBodySheet()) : nullptr;
  if (!body) return true;
  // Every sheet is asked, so that all of them start streaming at once.
  bool settled = true;
  auto ask = [&settled, watched](int idx) {
    XTexture* sheet = Sheet(idx);
    if (sheet && watched) Textures::Hurry(sheet);
    if (sheet && !sheet->IsLoaded() && !sheet->LoadFailed()) settled = false;
  };
  ask(GetBodySheet());
  if (!c->equipment.active || kind->def != "skin") return settled;
  Ctx x;
  SetOverlayLayers(x);
  for (int l = 0; l < x.layers; ++l) ask(x.layerSheetIdx[l]);
  // The face.
  const CharEquipment& e = c->equipment;
  if (appearance::InTable(e.skinIdx, SkinCatalog::State().skin.size()))
    ask(SkinCatalog::State().skin[static_cast<size_t>(e.skinIdx)].eyeTextureIdx[static_cast<size_t>(e.skinClass & 1)]);
  ask(HairCatalog::State().eyebrowTexIdx);
  // What either loadout puts in the hands, and the hand-held consumable.
  for (const auto& loadout : e.loadout)
    for (const EquippedLoot& slot : loadout) {
      if (slot.catalogIdx < 0) continue;
      const bool offWeapon = slot.catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
      const int cat = offWeapon ? LootCatalog::CATEGORY_WEAPON : slot.category;
      const int idx = offWeapon ? slot.catalogIdx - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX : slot.catalogIdx;
      if (const LootDef* d = Loot(cat, idx)) ask(d->texIdx);
    }
  ask(CharDraw::Content().consumables.Idx());
  // A player can light a torch at any moment.
  if (c->playerIdx >= 0 && Loaded::State().lootCatalog)
    for (const LootDef& d : Loaded::State().lootCatalog->category[LootCatalog::CATEGORY_WEAPON].loot)
      if (d.type == LootDef::WEAP_TYPE_TORCH) ask(d.texIdx);
  return settled;
}

CharDraw::Look CharDraw::CurrentLook() const {
  Look k;
  k.serial = c->spawnSerial;
  k.body = GetBodySheet();
  k.dressed = IsEquipped();
  if (!k.dressed) return k;
  const CharEquipment& e = c->equipment;
  k.cosmeticMode = specialCosmeticMode;
  k.hair = e.hair;
  k.beard = e.beard;
  k.skin = e.skinIdx;
  k.skinClass = e.skinClass;
  k.armour = {e.helm.catalogIdx, e.armor.catalogIdx, e.gloves.catalogIdx, e.boots.catalogIdx};
  static_assert(std::tuple_size_v<decltype(k.held)> == 2 * CharEquipment::LOADOUT_TOTAL * CharEquipment::LOADOUT_ITEMS);
  size_t n = 0;
  for (const auto& loadout : e.loadout)
    for (const EquippedLoot& slot : loadout) {
      k.held[n++] = slot.catalogIdx;
      k.held[n++] = slot.category;
    }
  return k;
}

bool CharDraw::AskForLook(bool watched) {
  if (!c || !c->exists) return true;
  const Look now = CurrentLook();
  if (now == askedLook_) return true;
  if (!RequestSheets(watched)) return false;
  askedLook_ = now;
  return true;
}

bool CharDraw::LookAsked() const { return !c || CurrentLook() == askedLook_; }

void CharDraw::DrawLoadingSign(Vector2 loc, float scale) const {
  const XTexture* sprites = Sheet(CharDraw::Content().sprites.Idx());
  if (!sprites) return;
  const float clock = MapMgr::Content().map ? MapMgr::Content().map->delta : 0;
  for (int i = 0; i < 4; ++i)
    sprites->Draw(loc + Vector2(0, -60) * scale, 41 + i, Vector2(0.7f, 0.7f) * scale,
                  (static_cast<float>(i) - 1.5f) * clock / 10, 1, 1, 1, 0.25f);
}

void CharDraw::KeepShownLayers(const Ctx& x, int bodySheet) {
  static_assert(ShownLayers::MAX == Ctx::MAX_LAYERS);
  ShownLayers& s = shownLayers_;
  s.serial = c->spawnSerial;
  s.body = bodySheet;
  s.layers = x.layers;
  s.bootsLayer = x.bootsLayer;
  for (int l = 0; l < x.layers; ++l) {
    s.sheet[static_cast<size_t>(l)] = x.layerSheetIdx[l];
    s.kind[static_cast<size_t>(l)] = x.layerKind[l];
    s.color[static_cast<size_t>(l)] = x.layerColor[l];
  }
}

bool CharDraw::UseShownLayers(Ctx& x) const {
  const ShownLayers& s = shownLayers_;
  if (s.serial < 0 || s.serial != c->spawnSerial) return false;
  XTexture* body = Sheet(s.body);
  if (!body || !body->IsLoaded()) return false;
  Ctx shown = x;
  shown.body = body;
  shown.layers = 0;
  for (int l = 0; l < s.layers; ++l) {
    const int idx = s.sheet[static_cast<size_t>(l)];
    XTexture* sheet = Sheet(idx);
    const CharOverlayIndex* index = CharOverlayIndex::Get(idx);
    if (!sheet || !index || !sheet->IsLoaded()) return false;
    shown.layerSheet[l] = sheet;
    shown.layerSheetIdx[l] = idx;
    shown.layerIndex[l] = index;
    shown.layerKind[l] = s.kind[static_cast<size_t>(l)];
    shown.layerColor[l] = s.color[static_cast<size_t>(l)];
    ++shown.layers;
  }
  shown.bootsLayer = s.bootsLayer;
  x = shown;
  return true;
}

void CharDraw::SetOverlayLayers(Ctx& x) const {
  const CharEquipment& e = c->equipment;
  const bool cls1 = e.skinClass == 1;
  auto add = [&x](int sheetIdx, int kind = Ctx::LAYER_PLAIN, Color color = Color::White()) {
    XTexture* s = Sheet(sheetIdx);
    const CharOverlayIndex* idx = CharOverlayIndex::Get(sheetIdx);
    // A sheet that could not be loaded is left out: waiting for it would
    // keep the previous look for good.
    if (!s || !idx || s->LoadFailed() || x.layers >= Ctx::MAX_LAYERS) return;
    x.layerSheet[x.layers] = s;
    x.layerSheetIdx[x.layers] = sheetIdx;
    x.layerIndex[x.layers] = idx;
    x.layerKind[x.layers] = kind;
    x.layerColor[x.layers] = color;
    ++x.layers;
  };
  const LootCatalog* cat = Loaded::State().lootCatalog;
  // Boots (bare feet without any).
  const LootDef* boots = Loot(LootCatalog::CATEGORY_ARMOR, e.boots.catalogIdx);
  if (!boots && cat) boots = Loot(LootCatalog::CATEGORY_ARMOR, cat->smallclothesBootsIdx);
  if (boots) add(boots->flags == LootDef::ARMOR_FLAGS_FEM2 && cls1 ? boots->texIdx2 : boots->texIdx);
  x.bootsLayer = x.layers > 0;
  // Armour (underclothes for body class 1 without any).
  const LootDef* armor = Loot(LootCatalog::CATEGORY_ARMOR, e.armor.catalogIdx);
  if (!armor && cls1 && cat) armor = Loot(LootCatalog::CATEGORY_ARMOR, cat->smallclothesArmorIdx);
  if (armor) add(LootDef::HasSecondSheet(armor->flags) && cls1 ? armor->texIdx2 : armor->texIdx);
  const LootDef* gloves = Loot(LootCatalog::CATEGORY_ARMOR, e.gloves.catalogIdx);
  if (gloves) add(gloves->flags == LootDef::ARMOR_FLAGS_FEM2 && cls1 ? gloves->texIdx2 : gloves->texIdx);

  // Beard and hair, then the helm; a mask helm goes under them instead.
  const LootDef* helm = Loot(LootCatalog::CATEGORY_ARMOR, e.helm.catalogIdx);
  const int mode = specialCosmeticMode;
  const bool helmShown = helm && mode == SPECIAL_COSMETIC_MODE_NONE;
  const bool mask = helmShown && helm->flags == LootDef::ARMOR_FLAGS_MASK_HELM;
  if (mask) add(helm->texIdx);

  // The beard: trimmed under a forced-helm look or a beard-covering helm,
  // hidden by a mask.
  int beardSheet = -1;
  const BeardCatalog::BeardType* beard = BeardCatalog::GetBeardType(e.beard);
  if (e.beard > 0 && beard && beard->textureIdx >= 0) {
    if (mode >= SPECIAL_COSMETIC_MODE_HELM_BEARD)
      beardSheet = beard->baseTextureIdx;
    else if (mask)
      beardSheet = -1;
    else if (helmShown && helm->flags == LootDef::ARMOR_FLAGS_BEARD_COVER_HELM)
      beardSheet = beard->baseTextureIdx;
    else
      beardSheet = beard->textureIdx;
  }
  add(beardSheet, Ctx::LAYER_BEARD, HairCatalog::GetHairColor(e.beardColor));

  // The hair: kept short under a helm (or a forced-helm look), in full
  // under a mask, flattened under a hat.
  int hairSheet = -1;
  const HairCatalog::HairType* hair = HairCatalog::GetHairType(e.hair);
  if (e.hair > 0 && hair && hair->textureIdx >= 0) {
    if (mode >= SPECIAL_COSMETIC_MODE_HELM_HAIR && hair->baseTextureIdx >= 0)
      hairSheet = hair->baseTextureIdx;
    else if (helmShown && !mask)
      hairSheet = helm->flags == LootDef::ARMOR_FLAGS_HAT && hair->hatHairTextureIdx >= 0 ? hair->hatHairTextureIdx
                                                                                          : hair->baseTextureIdx;
    else
      hairSheet = hair->textureIdx;
  }
  add(hairSheet, Ctx::LAYER_HAIR, HairCatalog::GetHairColor(e.hairColor));

  if (helmShown && !mask) add(helm->texIdx);
}

// --- parts -------------------------------------------------------------------

void CharDraw::DrawPart(Ctx& x, int i) {
  Part& p = x.frame->part[static_cast<size_t>(i)];
  Vector2 ploc, pscale;
  float rot;
  bool unmirrored;
  Place(x, i, ploc, rot, pscale, unmirrored);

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

void CharDraw::Place(const Ctx& x, int i, Vector2& ploc, float& rot, Vector2& pscale, bool& unmirrored) const {
  const Part& p = std::as_const(*x.frame).part[static_cast<size_t>(i)];
  Vector2 local;
  if (x.hoverPose || (x.lerp && x.next && p.parent > -1 && Frame::CanLerp(*x.frame, *x.next, i))) {
    local = p.drawLoc;
    rot = p.drawRotation;
    pscale = p.drawScale;
  } else if (x.lerp && x.next && Frame::CanLerp(*x.frame, *x.next, i)) {
    // Roots blend directly: the lean and tip of the skeleton's roots show
    // on the children only.
    const Frame::PartBlend blend = Frame::LerpPart(p, x.next->part[static_cast<size_t>(i)], x.face, progress_);
    local = blend.loc;
    rot = blend.rotation;
    pscale = blend.scale;
    // A hovering pose tilts its roots too; a part on the rope keeps the
    // rope's rotation.
    if (x.hoverTilt) rot += angle;
    if (ropeParts_ >> i & 1u) rot = p.drawRotation;
  } else {
    local = p.location;
    if (x.face == 0) local.X = -local.X;
    rot = PlaceRotation(p.rotation, x.face);
    pscale = p.scaling;
  }
  ploc = x.loc + NoNaN(local) * x.scale;
  pscale = pscale * x.scale;
  unmirrored = DrawsUnmirrored(x.face, p.flip);
  if (x.upsideDown) {
    unmirrored = !unmirrored;
    ploc.Y = 2 * x.loc.Y - ploc.Y;
    rot = kPi - rot;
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
    for (int i = 0; i < PartCount(*x.frame); ++i) {
      const int idx = x.frame->part[static_cast<size_t>(i)].idx;
      if (idx == 28 || idx == 22) {
        x.handPart = i;
        break;
      }
    }
  if (x.handPart >= 0) x.handWeapon = w;
}

float CharDraw::DrawHandWeapon(const Ctx& x, int i, const Part& p, Vector2 ploc, float rot, Vector2 drawn,
                               bool unmirrored) const {
  const LootDef& w = *x.handWeapon;
  const XTexture* sheet = LoadedSheet(w.texIdx);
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
  if (sheet) DrawCell(*sheet, ploc - turned, cell, drawn, r, unmirrored, v, v, v, a);
  return r;
}

void CharDraw::DrawTorchFlame(Ctx& x, const Part& p, Vector2 ploc, float weaponRot, Vector2 drawn, bool unmirrored) {
  // The flame sits at the torch's head, in the torch cell's own pixels from
  // the hand, turned and mirrored with it.
  const Vector2 head(p.idx == 24 ? 20.0f : 10.0f, -83);
  const Vector2 d(head.X * drawn.X * (unmirrored ? 1.0f : -1.0f), head.Y * drawn.Y);
  const float cs = std::cos(weaponRot), sn = std::sin(weaponRot);
  const Vector2 flame = ploc + Vector2(d.X * cs - d.Y * sn, d.X * sn + d.Y * cs);
  const XTexture* sprites = Sheet(CharDraw::Content().sprites.Idx());
  if (sprites && SpriteTools::State().sprite) {
    if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
    SpriteTools::BeginAdditive();
    const float s = 0.4f * x.scale;
    sprites->Draw(flame, 0, Vector2(s, s), 0, 1, 1, 1, Rand::GetRandomFloat(0.2f, 0.3f));
    SpriteTools::End();
    SpriteTools::BeginAlpha();
  }
  // Smoke and fire rise from it as from a wall torch (falling while the
  // world is upside down).
  const Vector2 world = ScrollManager::GetRealLoc(flame, 0);
  const float up = x.upsideDown ? -1.0f : 1.0f;
  const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
  const auto draw1 = Rand::GetRandomFloat(-300, -200);
  const auto draw2 = Rand::GetRandomFloat(-10, 100);
  ParticleManager::AddBackSubtractiveParticle(ParticleCatalog::SMOKE, world, Vector2(draw2, draw1 * up), draw0, 0, 0,
                                              c->ID);
  const auto draw3 = Rand::GetRandomFloat(0.1f, 0.2f);
  const auto draw4 = Rand::GetRandomFloat(-200, -100);
  const auto draw5 = Rand::GetRandomFloat(-10, 100);
  ParticleManager::AddBackAdditiveParticle(ParticleCatalog::FIRE, world, Vector2(draw5, draw4 * up) * 0.5f, draw3, 0, 1,
                                           c->ID);
  if (!charTorch) charTorch = std::make_unique<CharTorch>(c);
  charTorch->Set(world);
  charTorch->Draw();
  charDraweffects.RestartEffect(x.bossFrame, x.gore, x.kind);
  // A burning torch lights the way (and opens rune blocks).
  c->buffs.charbuffs[CharBuffs::CHAR_BUFF_TORCH].totalVal = 0.3f;
}

void CharDraw::DrawBody(Ctx& x, int i, const Part& p, Vector2 ploc, float rot, Vector2 pscale, bool unmirrored) {
  const Vector2 drawn = pscale * 0.5f;
  // The off-hand weapon sits in its hand, behind it; a torch burns there
  // (outside its lighting animation).
  if (i == x.handPart && x.handWeapon && c->anim.animName != "buff") {
    const float weaponRot = DrawHandWeapon(x, i, p, ploc, rot, drawn, unmirrored);
    if (x.handWeapon->type == LootDef::WEAP_TYPE_TORCH && c->anim.animName != "torch") {
      try {
        DrawTorchFlame(x, p, ploc, weaponRot, drawn, unmirrored);
      } catch (const std::exception& e) {
        GameConsole::WriteLine(std::string("torch: ") + e.what());
      }
    }
  }
  const XSprite* cell = x.body->GetSprite(p.idx);
  if (!cell) return;
  if (x.equipped && c->anim.mouthFrame > 0 && p.idx < 4) rot += c->anim.mouthAngle;
  float v, a;
  PartColor(x, i, v, a);

  // Ghosts show only to a player with the vision buff, as strongly as it
  // burns (the co-op player's counts when both have it).
  bool skip = false;
  if (x.kind->creature == MonsterDef::CREATURE_GHOST) {
    skip = true;
    for (Player* pl : {PlayerMgr::GetMainPlayer(), PlayerMgr::GetCoopPlayer()}) {
      if (!pl || pl->charIdx < 0 || pl->charIdx >= CharMgr::MAX_CHARS) continue;
      const Character& pc = CharMgr::State().character[pl->charIdx];
      if (pc.exists && pc.buffs.charbuffs[CharBuffs::CHAR_BUFF_VISION].totalVal > 0) {
        skip = false;
        a = pc.buffs.vision;
      }
    }
  }

  if (!x.dyingBoss && !x.veskTint) charDraweffects.DrawBubbleGlows(ploc, x.scale, i);
  DrawBodyFlag(x, cell->flags, ploc, rot, drawn, unmirrored, v, a);

  if (!skip && !charGib.PartExists(i)) {
    if (x.dyingBoss) {
      CharEffects::StartGlowingDeath(i % 4, cell->srcRect, c->dyingFrame, x.body->GetTexture());
      // The sprite's corners, for the box the glow centres on.
      const Vector2 size(static_cast<float>(cell->srcRect.Width), static_cast<float>(cell->srcRect.Height));
      const float cs = std::cos(rot), sn = std::sin(rot);
      for (int k = 0; k < 4; ++k) {
        Vector2 q(static_cast<float>(cell->srcRect.X) + (k & 1 ? size.X : 0) - cell->origin.X,
                  static_cast<float>(cell->srcRect.Y) + (k & 2 ? size.Y : 0) - cell->origin.Y);
        if (!unmirrored) q.X = -q.X;
        q = Vector2(q.X * drawn.X, q.Y * drawn.Y);
        const Vector2 w = ploc + Vector2(q.X * cs - q.Y * sn, q.X * sn + q.Y * cs);
        x.boxMin = Vector2(std::min(x.boxMin.X, w.X), std::min(x.boxMin.Y, w.Y));
        x.boxMax = Vector2(std::max(x.boxMax.X, w.X), std::max(x.boxMax.Y, w.Y));
      }
    }
    DrawCell(*x.body, ploc, p.idx, drawn, rot, unmirrored, v, v, v, a);
  }
  if (!x.dyingBoss && cell->flags > 0)
    charDraweffects.DrawGlowEffects(a, ploc, x.scale, rot, p.idx, x.gore, x.kind, unmirrored, x.dyingBoss);
  x.centerSum += ploc;
  ++x.centerCount;

  const Color color(v, v, v, a);
  if (x.equipped) {
    if (x.robe) FeedRobe(x, i, p, ploc, a);
    const bool robeHere = x.robe && i == x.robeAnchor && x.robeSheet && x.robeCell >= 0;
    const bool tint = c->update.hitP > 0;
    charDrawCosmetics.DrawEyesAndMouth(p.idx, ploc, unmirrored, color, rot, drawn);
    if (robeHere && !x.bootsLayer) CharRobeVertexBufferDraw::DrawRobe(c, x.robeSheet, x.robeCell, x.gore, tint);
    // Clothes over the body part, layer by layer; a player's belt item
    // after each; the robe over the boots.
    for (int l = 0; l < x.layers; ++l) {
      if (x.layerKind[l] == Ctx::LAYER_PLAIN) {
        for (int16_t cellIdx : x.layerIndex[l]->Cells(p.idx))
          DrawCell(*x.layerSheet[l], ploc, cellIdx, drawn, rot, unmirrored, v, v, v, a);
      } else {
        // Beard and hair take their own colour, fading with the body.
        const Color& col = x.layerColor[l];
        float ca = static_cast<float>(col.A) / 255;
        if (a >= 0 && a < 1) ca *= a;
        const bool beard = x.layerKind[l] == Ctx::LAYER_BEARD;
        Vector2 at = ploc, size = drawn;
        if (beard && c->anim.mouthFrame > 0 && c->anim.mouthShape == CharAnim::MOUTHSHAPE_TALL) {
          // The open jaw stretches the beard; the epic beard also hangs a
          // pixel lower.
          if (c->equipment.beard == 4) {
            size.Y *= 1.05f;
            at += Vector2(-std::sin(rot), std::cos(rot)) * drawn.Y;
          } else {
            size.Y *= 1.1f;
          }
        }
        for (int16_t cellIdx : x.layerIndex[l]->Cells(p.idx)) {
          DrawCell(*x.layerSheet[l], at, cellIdx, size, rot, unmirrored, static_cast<float>(col.R) / 255,
                   static_cast<float>(col.G) / 255, static_cast<float>(col.B) / 255, ca);
          if (beard) break;
        }
      }
      if (c->playerIdx > -1)
        charDrawCosmetics.DrawConsumable(p.idx, consumableIdx, unmirrored, ploc, drawn, rot, v, a);
      if (l == 0 && x.bootsLayer && robeHere)
        CharRobeVertexBufferDraw::DrawRobe(c, x.robeSheet, x.robeCell, x.gore, tint);
    }
    // The cape goes where it shows: a coat in front over the hips, another
    // cloth in front over the upper body or, last, under the front shield.
    const bool fore = x.capeFront || c->update.foreCape;
    if (x.cloths > 0) {
      if (i == x.robeAnchor && x.coat && fore && !x.capeDrawn) DrawCapeAt(x, true, false);
      if ((p.idx == 14 || p.idx == 15) && !x.coat && fore && !x.capeDrawn) DrawCapeAt(x, true, false);
      if ((i == x.robeAnchor || p.idx == 14 || p.idx == 15) && x.cloths > 1 && !x.secondDrawn) DrawCapeAt(x, true, true);
      if ((p.idx == 16 || p.idx == 17) && !x.coat && !x.capeDrawn) DrawCapeAt(x, true, false);
      if ((p.idx == 16 || p.idx == 17) && x.cloths > 1 && charCloth[1]) charCloth[1]->SetNodes(a, x.gore);
    }
    if (p.idx == 16 || p.idx == 17)
      charDrawCosmetics.DrawFrontShield(false, rot, p.idx, unmirrored, ploc, color, drawn);
  }
  charDraweffects.DrawLight(p, ploc, x.scale, x.kind);
}

void CharDraw::DrawBodyFlag(Ctx& x, int flag, Vector2 ploc, float& rot, Vector2 drawn, bool unmirrored, float v,
                            float a) {
  switch (flag) {
    case XSpriteFlags::CHAR_FLAGS_ROPE_1:
      // A hanged pose gets its rope at the character's point.
      if (!c->anim.rope) {
        hangRope = std::make_unique<CharRope>(c->loc, CharRope::TYPE_HANGMAN);
        c->anim.rope = hangRope.get();
      }
      break;
    case XSpriteFlags::CHAR_FLAGS_TREE_BAR:
    case XSpriteFlags::CHAR_FLAGS_TREE_DISC:
      DrawStrands(x, flag, ploc, rot, drawn, unmirrored, v, a);
      break;
    case XSpriteFlags::CHAR_FLAGS_SWORDRING:
      rot = c->trigs.trigDelta;
      break;
    case XSpriteFlags::CHAR_FLAGS_GHOSTWAIST: {
      const XTexture* sprites = Sheet(CharDraw::Content().sprites.Idx());
      if (!sprites || !SpriteTools::State().sprite) break;
      if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
      SpriteTools::BeginSubtractive();
      // The colour's alpha byte, in thousandths.
      const float alpha = static_cast<float>(Color(1.0f, 1.0f, 1.0f, a).A) / 1000;
      sprites->Draw(ploc, 0, Vector2(1, 2) * (0.9f * x.scale), rot, 1, 1, 1, alpha);
      SpriteTools::End();
      SpriteTools::BeginAlpha();
      charDraweffects.RestartEffect(x.bossFrame, x.gore, x.kind);
      break;
    }
    case XSpriteFlags::CHAR_FLAGS_PUPIL: {
      const int t = c->charAI.targetIdx;
      if (t < 0 || t >= CharMgr::MAX_CHARS || !CharMgr::State().character[t].exists) break;
      const Vector2 d = CharMgr::State().character[t].loc - c->loc;
      rot = std::atan2(d.Y, d.X);
      if (!unmirrored) rot += kPi;
      break;
    }
    case XSpriteFlags::CHAR_FLAGS_LANTERN:
      DrawLantern(x, ploc, rot);
      break;
    default:
      break;
  }
}

void CharDraw::DrawStrands(Ctx& x, int flag, Vector2 ploc, float rot, Vector2 drawn, bool unmirrored, float v,
                           float a) {
  // Two strands of the shared bunch: the first at the part, the second
  // further along the part's axis with its cells mirrored. On each the
  // upper cell sits at the strand's top turned by the first angle, the
  // lower cell 110 px down that line turned by the second.
  RopeBunch& bunch = RopeBunch::Get();
  const bool bar = flag == XSpriteFlags::CHAR_FLAGS_TREE_BAR;
  const float along = (bar ? 150.0f : 50.0f) * drawn.X;
  for (int s = 0; s < 2; ++s) {
    const int n = x.strands++;
    const Vector2 top = ploc + Vector2(std::cos(rot), std::sin(rot)) * (s == 0 ? 0.0f : along);
    const auto ang = bunch.UpdateRope(n, ScrollManager::GetRealLoc(top, 0), FrameClock::State().frameTime);
    const bool first = (s == 0) == bar;  // cells 14 and 8 for the bar's first strand
    const int lower = first ? 14 : 15, upper = first ? 8 : 9;
    const bool unm = s == 0 ? unmirrored : !unmirrored;
    const Vector2 down(-std::sin(ang[0]), std::cos(ang[0]));
    if (x.body->GetSprite(lower))
      DrawCell(*x.body, top + down * (110 * x.scale), lower, drawn, ang[1], unm, v, v, v, a);
    if (x.body->GetSprite(upper)) DrawCell(*x.body, top, upper, drawn, ang[0], unm, v, v, v, a);
    if (n < RopeBunch::MAX_ROPES) bunch.charRope[static_cast<size_t>(n)].Draw();
  }
}

void CharDraw::DrawLantern(const Ctx& x, Vector2 ploc, float rot) {
  // The lantern hangs 40 px down the part's own axis; its light follows
  // smoothly (and jumps when far behind).
  const Vector2 at = ploc + Vector2(-std::sin(rot), std::cos(rot)) * (40 * x.scale);
  const Vector2 world = ScrollManager::GetRealLoc(at, 0);
  if (Vector2::Distance(world, lanternLoc) > 1000)
    lanternLoc = world;
  else
    lanternLoc += (world - lanternLoc) * std::min(1.0f, 10 * FrameClock::State().frameTime);
  const float k = c->dyingFrame > 0 ? std::max(0.0f, 2 - c->dyingFrame) : 1.0f;
  GlowMgr& g = MapMgr::State().glow;
  // A living lantern bearer in the middle of the view keeps the green
  // lantern light on for a while longer.
  const Vector2 screen = ScrollManager::State().screenSize;
  if (c->hp > 0 && c->dyingFrame <= 0 && at.X > screen.X * 0.2f && at.X < screen.X * 0.8f && at.Y > screen.Y * 0.2f &&
      at.Y < screen.Y * 0.8f)
    g.greenLanternFrame = std::max(g.greenLanternFrame, GREEN_LANTERN_HOLD);
  g.Add(GlowMgr::GLOW_NORMAL, ploc, 0.45f, 0.45f, 0.45f, x.scale * Rand::GetRandomFloat(0.9f, 1.1f) * k);
  g.Add(GlowMgr::GLOW_NORMAL, ploc, 0.35f, 0.5f, 0.35f, x.scale * Rand::GetRandomFloat(2.75f, 3.25f) * k);
  const Vector2 smooth = ScrollManager::GetScreenLoc(lanternLoc, 0);
  g.Add(GlowMgr::GLOW_LIGHTMAP, smooth, 1.1f, 1, 0.9f, 9 * x.scale * k);
  g.Add(GlowMgr::GLOW_LIGHTMAP, smooth, 0.6f, 0.5f, 0.4f, 4 * x.scale * k);
}

void CharDraw::SetCloth(Ctx& x) {
  const CharEquipment& e = c->equipment;
  const LootDef* armor = Loot(LootCatalog::CATEGORY_ARMOR, e.armor.catalogIdx);
  const LootDef* boots = Loot(LootCatalog::CATEGORY_ARMOR, e.boots.catalogIdx);
  auto isRobe = [](const LootDef* d) {
    return d && (d->flags == LootDef::ARMOR_FLAGS_ROBES || d->flags == LootDef::ARMOR_FLAGS_ROBES_FEM2);
  };
  const LootDef* robe = isRobe(armor) ? armor : isRobe(boots) ? boots : nullptr;
  x.robe = robe != nullptr;
  switch (armor ? armor->flags : -1) {
    case LootDef::ARMOR_FLAGS_CAPE:
    case LootDef::ARMOR_FLAGS_CAPE_FEM2:
    case LootDef::ARMOR_FLAGS_SCARF:
    case LootDef::ARMOR_FLAGS_SCARF_FEM2:
      x.cloths = 1;
      break;
    case LootDef::ARMOR_FLAGS_COAT:
    case LootDef::ARMOR_FLAGS_COAT_FEM2:
      x.cloths = 1;
      x.coat = true;
      break;
    case LootDef::ARMOR_FLAGS_COAT_SURCOAT:
    case LootDef::ARMOR_FLAGS_COAT_SURCOAT_FEM2:
      x.cloths = 2;
      x.coat = true;
      break;
    case LootDef::ARMOR_FLAGS_CAPE_SURCOAT:
    case LootDef::ARMOR_FLAGS_CAPE_SURCOAT_FEM2:
      x.cloths = 2;
      break;
    default:
      break;
  }
  // The fore-cape flag says, frame by frame, whether the pose brings the
  // cape in front.
  c->update.foreCape = false;
  if (!x.robe && x.cloths == 0) return;
  if (robe) {
    // The robe mesh is the robe sheet's first cell dressing "body cell" 50.
    const int sheetIdx =
        LootDef::HasSecondSheet(robe->flags) && e.skinClass == 1 ? robe->texIdx2 : robe->texIdx;
    x.robeSheet = Sheet(sheetIdx);
    const CharOverlayIndex* idx = CharOverlayIndex::Get(sheetIdx);
    if (idx && !idx->Cells(50).empty()) x.robeCell = idx->Cells(50)[0];
  }
  const bool foreAnim =
      !IsOneOf(c->anim.animName, {"ladder", "ladderup", "ladderdown", "ladderupoff", "ladderupon", "runstart", "runend",
                                  "run", "drunstart", "drunend", "drun", "hrunstart", "hrunend", "hrun", "ledge", "mledge",
                                  "ledgeup", "lledge", "mledgeup"});
  for (int i = 0; i < PartCount(*x.frame); ++i) {
    const Part& part = x.frame->part[static_cast<size_t>(i)];
    const int cell = part.idx;
    if ((cell >= 39 && cell <= 42) || cell == 46 || cell == 47) x.robeAnchor = i;
    if ((cell == 37 || cell == 38) && part.flip != 0) x.reversedLeg = true;
    const bool isFoot = cell >= 43 && cell <= 45;
    if ((cell < 12 || cell > 17 || x.cloths == 0) && !isFoot) continue;
    Vector2 ploc, pscale;
    float rot;
    bool unmirrored;
    Place(x, i, ploc, rot, pscale, unmirrored);
    const Vector2 world = CharCloth::WorldPoint(ploc, c->loc);
    if (isFoot) {
      x.foot[x.feet == 0 ? 0 : 1] = world;
      x.feet = std::min(2, x.feet + 1);
      continue;
    }
    x.anchored = true;
    x.anchor = world;
    for (int k = 0; k < x.cloths; ++k) {
      auto& cloth = charCloth[static_cast<size_t>(k)];
      if (!cloth) cloth = std::make_unique<CharCloth>(c, k);
      cloth->Set(c->loc, world, rot, unmirrored, cell, e);
      cloth->DrawUpdate();
      cloth->PrepareForDraw(c->loc, updateCape);
    }
    if (cell <= 15) x.capeBehind = true;
    if (cell >= 16) x.capeFront = true;
    if ((cell == 14 || cell == 15) && foreAnim) c->update.foreCape = true;
  }
  if (x.cloths > 0 && charCloth[0]) charCloth[0]->SetNodes(x.a, x.gore);
  // The new key pose's cloth points are taken.
  updateCape = false;
  if (x.cloths > 0) SetLegs(x, x.face);
}

void CharDraw::SetLegs(Ctx& x, int face) {
  // The second cloth goes behind the body when the later foot of the pose
  // is the forward one (facing left, forward is toward smaller X).
  if (x.feet == 2) x.secondBehind = SecondClothBehind(face, x.foot[0].X, x.foot[1].X);
  CharCloth* cloth = charCloth[0].get();
  if (!cloth) return;
  cloth->legFace = -1;
  cloth->legSlope = 0;
  if (x.feet == 0 || !x.anchored) return;
  // The lower foot (the two sorted by X first, so equal heights pick the
  // leftmost).
  Vector2 a = x.foot[0], b = x.feet == 2 ? x.foot[1] : x.foot[0];
  if (b.X < a.X) std::swap(a, b);
  const Vector2 lower = b.Y > a.Y ? b : a;
  const float drop = lower.Y - x.anchor.Y;
  // No leg when the foot is not below the anchor.
  if (!(drop > 0)) return;
  const float s = face == 1 ? 1.0f : -1.0f;  // facing left: +
  if (x.coat) {
    const std::string_view anim = c->anim.animName;
    if (x.kind->GetIdle(anim) || MonsterDef::GetIdleFlying(anim) ||
        IsOneOf(anim, {"deadhanged", "deadhanged2", "deadhanged3", "deadhanged4", "mledgeup", "ledgeup", "mledge",
                       "ledge", "lledge"}))
      return;
    cloth->legFace = face;
    cloth->legSlope = (lower.X + 20 * s - x.anchor.X) / drop;
  } else if (c->update.foreCapeTime > 0) {
    cloth->legFace = x.reversedLeg ? 1 - face : face;
    cloth->legSlope = (lower.X - (x.anchor.X + 12 * s)) / drop;
  }
}

void CharDraw::DrawCapeAt(Ctx& x, bool fore, bool surcoat) {
  charDrawCosmetics.DrawCape(x.a, x.gore, c->update.hitP > 0, fore, false, surcoat);
  (surcoat ? x.secondDrawn : x.capeDrawn) = true;
}

void CharDraw::FeedRobe(Ctx& x, int i, const Part& p, Vector2 ploc, float a) {
  // Feet feed nodes 0 and 1, knees 2 and 3, hips 4 and 5.
  int pair;
  if (p.idx >= 43 && p.idx <= 45)
    pair = 0;
  else if (p.idx == 41 || p.idx == 42 || p.idx == 47)
    pair = 1;
  else if (p.idx == 39 || p.idx == 40 || p.idx == 46)
    pair = 2;
  else
    return;
  int& n = x.robeNodes[pair];
  if (n >= 2) return;
  CharRobeVertexBufferDraw::SetNode(pair * 2 + n, ploc, 0.5f + static_cast<float>(i) / 20, a, x.gore,
                                    c->update.hitP > 0);
  ++n;
}

void CharDraw::SetBackItems(Ctx& x) const {
  const std::string_view anim = c->anim.animName;
  if (anim == "endrescued" || anim == "endsurf") return;
  bool offPart = false, weaponPart = false;
  for (int i = 0; i < PartCount(*x.frame); ++i) {
    const int idx = x.frame->part[static_cast<size_t>(i)].idx;
    if (idx >= 12 && idx <= 15) x.torsoPart = i;
    offPart = offPart || (idx >= PART_OFFHAND && idx < PART_OFFHAND_END);
    weaponPart = weaponPart || (idx >= PART_WEAPON && idx < PART_OFFHAND);
  }
  if (x.torsoPart < 0) return;
  const CharEquipment& e = c->equipment;
  const LootDef* main = e.GetMainWeapon();
  const EquippedLoot& off = e.Slot(CharEquipment::LOADOUT_SHIELD);
  const bool offWeapon = off.catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
  const LootDef* shield = !offWeapon && off.category == LootCatalog::CATEGORY_SHIELD
                              ? Loot(LootCatalog::CATEGORY_SHIELD, off.catalogIdx)
                              : nullptr;
  x.backShield = !offPart || e.twoHanded[static_cast<size_t>(e.loadoutIdx & 1)] ||
                 (main && main->type == LootDef::WEAP_TYPE_STAFF) || offWeapon ||
                 (shield && shield->type == LootDef::SHIELD_TYPE_1H_HACK) || (HoldsTorch() && anim != "torch");
  x.backWeap = anim != "buff" && (!weaponPart || consumableIdx > -1);
}

void CharDraw::DrawBackItems(Ctx& x) {
  Vector2 ploc, pscale;
  float rot;
  bool unmirrored;
  Place(x, x.torsoPart, ploc, rot, pscale, unmirrored);
  const Part& p = x.frame->part[static_cast<size_t>(x.torsoPart)];
  float v, a;
  PartColor(x, x.torsoPart, v, a);
  const Color color(v, v, v, a);
  const Vector2 drawn = pscale * 0.5f;
  charDrawCosmetics.DrawBackShield(x.backShield, rot, unmirrored, ploc, color, drawn, p.idx);
  if (x.backWeap)
    charDrawCosmetics.DrawBackWeap(rot, unmirrored, p.idx, ploc, drawn, weaponGore, weaponElem, x.dyingBoss, x.gore,
                                   x.kind, x.loc, color, weaponElemType, x.scale);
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
    const XTexture* swooshes = Sheet(CharDraw::Content().swooshes.Idx());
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
    const XTexture* sheet = LoadedSheet(CharDraw::Content().consumables.Idx());
    if (!sheet) return;
    const bool ownCell = IsOneOf(c->anim.animName, {"bottle", "bottleread", "bottlereadend", "jesterbrand",
                                                    "noblesbrand", "ledgebrand", "takehead"}) ||
                         x.kind->name == "deadprop";
    DrawCell(*sheet, ploc, ownCell ? p.idx - PART_WEAPON : consumableIdx, drawn, rot, unmirrored, v, v, v, a);
    return;
  }
  const XTexture* sheet = LoadedSheet(weapon->texIdx);
  const int cell = p.idx - PART_WEAPON;
  if (sheet) {
    // Blood and an elemental charge show through the weapon-gore effect;
    // ranged weapons, staves, whips and wands never bleed.
    const int t = weapon->type;
    const bool bloodless = (t >= LootDef::WEAP_TYPE_BOW && t <= LootDef::WEAP_TYPE_WHIP) || t == LootDef::WEAP_TYPE_WAND;
    const float blood = bloodless ? 0.0f : weaponGore;
    if (blood > 0 || weaponElem > 0) {
      CharEffects::StartWeaponGore(std::min(1.0f, blood), weaponElem, weaponElemType, sheet->GetSpriteOrigin(cell), t,
                                   cell, sheet->GetTexture());
      DrawCell(*sheet, ploc, cell, drawn, rot, unmirrored, v, v, v, a);
      charDraweffects.RestartEffect(x.bossFrame, x.gore, x.kind);
    } else {
      DrawCell(*sheet, ploc, cell, drawn, rot, unmirrored, v, v, v, a);
    }
  }
  if (c->playerIdx > -1 && x.scale != 0)
    charDrawCosmetics.CheckWeaponCharm(weapon->type, cell, weapon->special, weapon->flags, x.scale, rot, ploc, unmirrored,
                                       a, drawn / 0.5f / x.scale, false);
}

void CharDraw::DrawOffhand(Ctx& x, const Part& p, Vector2 ploc, float rot, Vector2 drawn, bool unmirrored) {
  if (!x.equipped) return;
  const CharEquipment& e = c->equipment;
  const EquippedLoot& slot = e.Slot(CharEquipment::LOADOUT_SHIELD);
  if (slot.catalogIdx < 0 || slot.category == LootCatalog::CATEGORY_CONSUMABLE) return;
  float v, a;
  PartColor(x, p.idx - PART_OFFHAND, v, a);
  if (c->anim.animName == "buff") {
    const XTexture* sheet = LoadedSheet(CharDraw::Content().consumables.Idx());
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
  const XTexture* sheet = LoadedSheet(item->texIdx);
  if (sheet) DrawCell(*sheet, ploc, p.idx - PART_OFFHAND, drawn, rot, unmirrored, v, v, v, a);
}

void CharDraw::DrawActor(Ctx& x, const Part& p, Vector2 ploc, bool unmirrored) {
  Character* pool = CharMgr::State().character.get();
  if (x.actorDraw || !pool || c->grabbedBy < 0 || c->grabbedBy >= CharMgr::MAX_CHARS ||
      !pool[c->grabbedBy].exists || pool[c->grabbedBy].grabbing != c->ID) {
    if (!x.actorDraw) c->grabbedBy = -1;
    return;
  }
  Character& h = pool[c->grabbedBy];
  const MonsterDef* hk = h.GetDef();
  if (!hk || hk->defIdx < 0 || hk->defIdx >= static_cast<int>(CharDefMgr::State().charDefList.size())) return;
  CharDef& hDef = CharDefMgr::State().charDefList[static_cast<size_t>(hk->defIdx)];
  x.actorDrawn = true;

  h.loc = ScrollManager::GetRealLoc(ploc, 0);
  const float ground = CharCols::GetGround(h.loc);
  h.update.lastGroundedLoc = Vector2(h.loc.X, ground);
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
  if (ground - h.loc.Y < 10) {
    // Close enough to the ground to cast a shadow.
    if (const XTexture* sprites = Sheet(CharDraw::Content().sprites.Idx()))
      sprites->Draw(ScrollManager::GetScreenLoc(Vector2(h.loc.X, ground), 0), 0, Vector2(1, 0.4f) * s0, 0, 0, 0, 0,
                    0.5f);
  }
  if (c->anim.animName == "rescued")
    MapMgr::State().glow.Add(GlowMgr::GLOW_NORMAL, ploc - Vector2(0, 40 * s0), 0.15f, 0.15f, 0.15f, 3 * s0,
                             Glow::TYPE_WARM);
  if (anim && key) {
    h.draw.UpdateLerpedSkeleton(*anim, *key, c->anim.frame, *hFrame, hDef, hNext ? hNext : hFrame, hFace);
    h.draw.progress_ = progress_;
  }
  h.draw.Draw(hDef, ploc, hFace, s0, frameIdx, hNext ? frameIdx + 1 : -1, true, -1, false, false, x.dyingBoss);
}

void CharDraw::DrawMarker(Ctx& x, const Part& p, Vector2 ploc, float, Vector2 drawn) {
  const XTexture* sprites = Sheet(CharDraw::Content().sprites.Idx());
  const float s0 = ScrollManager::GetSize(0);
  if (p.idx >= MARKER_BOSS_CHILD_FIRST && p.idx <= MARKER_BOSS_CHILD_LAST) {
    // The boss's child of that number hangs below the marker.
    if (x.actorDraw) return;
    const int n = p.idx - MARKER_BOSS_CHILD_FIRST;
    const auto& pool = CharMgr::State().character;
    for (int j = 0; j < CharMgr::MAX_CHARS; ++j) {
      Character& ch = pool[j];
      if (ch.exists && &ch != c && ch.bossParentIdx == c->ID && ch.bossChildIdx == n)
        ch.draw.Draw(ploc + Vector2(0, 220 * s0), s0, x.dyingBoss);
    }
  } else if (p.idx == MARKER_HAZE) {
    if (sprites) sprites->Draw(ploc, 0, Vector2(5, 5) * drawn.X, 0, 0.5f, 0, 0.5f, 0.1f);
  } else if (p.idx == MARKER_NOOSE || p.idx == MARKER_NOOSE_STILL) {
    if (!sprites) return;
    // The update runs the clock (from 1 up to 2, then spent at 0); a spent
    // clock starts the throw again.
    if (nooseFrame < 1) nooseFrame = 1.3f;
    const float t = p.idx == MARKER_NOOSE_STILL ? 1 : std::clamp(nooseFrame - 1, 0.0f, 1.0f);
    const float st = std::sin(t * kPi / 2);
    for (int i = 0; i < 20; ++i) {
      const float fi = static_cast<float>(i);
      const float dir = (i % 2 == 0) ? 1.0f : -1.0f;
      const float br = (i % 2 == 1) ? st : 1.0f;
      sprites->Draw(ploc + Vector2(0, -28 * fi * st * x.scale), 133, Vector2(0.5f, 0.5f) * x.scale, kPi / 2 + dir * (1 - t), br, br,
                    br, (20 - fi) / 20);
    }
  } else if (p.idx == MARKER_CANDLE) {
    CharDrawEffects::DrawCandle(ploc, x.scale);
    charDraweffects.RestartEffect(x.bossFrame, x.gore, x.kind);
  }
}
