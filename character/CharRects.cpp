/*
 * Turns a character's current pose into a list of axis-aligned squares, one per counted body part,
 * and uses them for contact tests, drawing and particle effects. The list in rect and total is
 * shared by all methods: CheckCol and Draw read whatever the last update left there, while the
 * wisps, ashes, elemental effects and the real bomb refill it first from the unblended pose. The
 * height is separate and comes from GetHeight, which reads pose 0. Particle amounts follow the
 * number of squares, and particle sizes mostly follow their sides.
 */
#include "character/CharRects.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/CharBuffs.h"
#include "character/CharCols.h"
#include "character/Character.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "content/Frame.h"
#include "content/KeyFrame.h"
#include "content/MonsterDef.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/math/Color.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Buff and debuff slots whose effects cover the body.
constexpr int kDebuffFire = 1;
constexpr int kDebuffLightning = 2;
constexpr int kDebuffPoison = 4;
constexpr int kBuffLit = 9;
constexpr int kBuffAll = 17;
constexpr int kBuffMagAtk = 25;
constexpr int kDebuffBloodied = 26;
constexpr int kBuffFocus = 27;

using AddFn = int (*)(int, Vector2, Vector2, float, float, int, int);

const XTexture* SheetOf(int texIdx) {
  if (texIdx < 0 || texIdx >= static_cast<int>(Textures::State().tex.size())) return nullptr;
  return Textures::State().tex[static_cast<size_t>(texIdx)].get();
}

const XSprite* CellOf(const XTexture* sheet, int idx) {
  // A null sheet is accepted, so the result of SheetOf can be passed on without a check.
  if (!sheet || idx < 0 || idx >= static_cast<int>(sheet->cell.size())) return nullptr;
  const auto& cell = sheet->cell[static_cast<size_t>(idx)];
  return cell ? &*cell : nullptr;
}

// Side of the square of a cell drawn at size S (before halving).
int SquareSide(const XSprite& cell, Vector2 s) {
  const float w = static_cast<float>(cell.srcRect.Width);
  const float h = static_cast<float>(cell.srcRect.Height);
  // A 40 by 60 cell at scale 1 averages to 50 and gives a side of 25. Both integer steps round
  // down for positive sizes.
  return static_cast<int>((w + h) / 2 * (s.X + s.Y) / 2) / 2;
}

float R(float a, float b) { return Rand::GetRandomFloat(a, b); }

Vector2 Centre(const Rectangle& r) {
  return Vector2(static_cast<float>(r.X) + static_cast<float>(r.Width) / 2,
                 static_cast<float>(r.Y) + static_cast<float>(r.Height) / 2);
}

// A random point over the square, drawn afresh for each particle.
Vector2 PointIn(const Rectangle& r) {
  // Offsets reach 0.3 of the side each way, so a square of side 50 gets points within 15 px of its
  // centre on each axis. The draws sit in named locals because C++ leaves the evaluation order of
  // call arguments open, and another order would give other values for the same random sequence.
  const float w = static_cast<float>(r.Width), h = static_cast<float>(r.Height);
  const auto draw0 = R(-h, h);
  const auto draw1 = R(-w, w);
  return Centre(r) + Vector2(draw1, draw0) * 0.3f;
}

// For these squares this is twice the side; the particle sizes below are scaled from it.
float K(const Rectangle& r) { return static_cast<float>(r.Width + r.Height); }

// One particle with a random velocity inside the ranges and a random
// rotation.
void Emit(AddFn add, int type, Vector2 at, float x0, float x1, float y0, float y1, float size, int flags = -1) {
  // Rotation is drawn first, then the y and x velocities. Keeping them as separate statements
  // fixes that order.
  const auto draw0 = R(0, 2 * kPi);
  const auto draw1 = R(y0, y1);
  const auto draw2 = R(x0, x1);
  add(type, at, Vector2(draw2, draw1), size, draw0, flags, -1);
}

bool Skipped(int flag) {
  return flag == XSpriteFlags::CHAR_FLAGS_WEAPON || flag == XSpriteFlags::CHAR_FLAGS_SWORDRING ||
         flag == XSpriteFlags::CHAR_FLAGS_NO_HIT || flag == XSpriteFlags::CHAR_FLAGS_NORECT;
}

}  // namespace

void CharRects::Update(const CharDef& cDef, int face, float scale, int frameIdx, int nextIdx) {
  // Clearing the count first means that each early return below leaves an empty list instead of
  // the previous pose's squares.
  total = 0;
  if (!c) return;
  const Frame* pose = cDef.GetFrame(frameIdx);
  if (!pose) return;
  const Frame* next = nextIdx > -1 ? cDef.GetFrame(nextIdx) : nullptr;
  const XTexture* sheet = SheetOf(c->draw.texIdx);
  const MonsterDef* kind = c->GetDef();
  const bool tortureTree = kind && kind->ai == MonsterDef::AI_TORTURE_TREE;
  const Vector2 L = c->loc;

  // The blend fraction is the time spent in the key over its duration: frame 3 of 12 gives 0.25. A
  // missing key or a zero duration leaves it at 0 and avoids the division.
  float t = 0;
  if (next) {
    const KeyFrame* key = c->anim.GetKey();
    if (key && key->duration > 0) t = c->anim.frame / static_cast<float>(key->duration);
  }

  // Parts are taken in pose order, and once the list holds MAX_RECTS squares the remaining parts
  // get none.
  for (int i = 0; i < Frame::MAX_PARTS && total < MAX_RECTS; ++i) {
    const Part& part = pose->part[static_cast<size_t>(i)];
    if (part.idx < 0 || part.idx >= Part::BODY_MAX) continue;
    const XSprite* cell = CellOf(sheet, part.idx);
    if (!cell || Skipped(cell->flags)) continue;
    // While it is not dying, this kind offers only its head cells, and those only below half of
    // its maximum health. Once dyingFrame is above 0 all its parts count.
    if (tortureTree) {
      const bool head = cell->flags == XSpriteFlags::CHAR_FLAGS_TORTURE_HEAD && c->hp < c->stats.GetMaxHP() / 2;
      if (!head && !(c->dyingFrame > 0)) continue;
    }

    Vector2 P = part.location * scale + L;
    float rot = part.rotation;
    Vector2 S = part.scaling * scale;
    // Face 0 mirrors the pose around the character's x: a part at x 10 with scale 2 on a character
    // at 100 moves from 120 to 80.
    if (face == 0) {
      rot = -rot;
      P.X -= 2 * part.location.X * scale;
    }
    // A flipped part on a mirrored body is back in its drawn orientation, so the two flips cancel.
    const bool mirrored = (face == 0 && part.flip == 0) || (face == 1 && part.flip != 0);

    // The blend replaces position, rotation and scale together. The face goes into LerpPart
    // because the mirroring above is not applied again to its result; the mirrored flag still
    // comes from the current pose.
    if (next && Frame::CanLerp(*pose, *next, i)) {
      const Frame::PartBlend blend = Frame::LerpPart(part, next->part[static_cast<size_t>(i)], face, t);
      P = blend.loc * scale + L;
      rot = blend.rotation;
      S = blend.scale * scale;
    }

    const float w = static_cast<float>(cell->srcRect.Width);
    const float h = static_cast<float>(cell->srcRect.Height);
    // This is the offset from the cell's origin to its middle, with the origin given in sheet
    // coordinates. A 40 by 60 cell at (100, 0) with origin (120, 50) gives (0, -20), which becomes
    // (0, -10) at scale 1 through the same halving that SquareSide applies.
    Vector2 O = (Vector2(w / 2, h / 2) -
                 (cell->origin - Vector2(static_cast<float>(cell->srcRect.X), static_cast<float>(cell->srcRect.Y))));
    O = Vector2(O.X * S.X, O.Y * S.Y) * 0.5f;
    if (mirrored) O.X = -O.X;
    // The offset is turned with the part along two perpendicular axes. The square itself stays
    // upright, so only its centre follows the rotation.
    const Vector2 C = P + Vector2(std::cos(rot), std::sin(rot)) * O.X +
                      Vector2(std::cos(rot + kPi / 2), std::sin(rot + kPi / 2)) * O.Y;
    const int D = SquareSide(*cell, S);
    rect[static_cast<size_t>(total++)] =
        Rectangle{static_cast<int>(C.X - static_cast<float>(D / 2)), static_cast<int>(C.Y - static_cast<float>(D / 2)), D, D};
  }
}

void CharRects::Update() {
  if (!c) return;
  const CharDef* def = c->GetCharDef();
  const MonsterDef* kind = c->GetDef();
  const Animation* anim = c->anim.GetAnimation();
  const KeyFrame* key = c->anim.GetKey();
  // Without a definition, animation or key there is no pose, so the old squares are dropped rather
  // than left for CheckCol.
  if (!def || !kind || !anim || !key) {
    total = 0;
    return;
  }
  const int frameIdx = std::max(0, key->frameRef);
  int nextIdx = -1;
  if (key->lerp) {
    // The pose blends towards the following key. A following key without a positive duration
    // counts as the end of the animation, and the blend then wraps to key 0.
    int k = std::max(0, c->anim.key) + 1;
    if (!(anim->GetKeyFrame(k).duration > 0)) k = 0;
    nextIdx = anim->GetKeyFrame(k).frameRef;
  }
  // The face is inverted here because the other overload mirrors on 0, so a character whose face
  // is 1 gets the mirrored pose.
  Update(*def, 1 - c->face, kind->scale, frameIdx, nextIdx);
}

// Passing -1 as the next pose switches blending off, so the squares sit exactly on the key's own
// pose. They overwrite the shared list, and a CheckCol or Draw that follows sees them until the
// next update.
void CharRects::UpdateUnblended() {
  const CharDef* def = c ? c->GetCharDef() : nullptr;
  const MonsterDef* kind = c ? c->GetDef() : nullptr;
  const KeyFrame* key = c ? c->anim.GetKey() : nullptr;
  if (!def || !kind || !key) {
    total = 0;
    return;
  }
  Update(*def, 1 - c->face, kind->scale, key->frameRef, -1);
}

void CharRects::GetHeight() {
  height = 0;
  const CharDef* def = c ? c->GetCharDef() : nullptr;
  const MonsterDef* kind = c ? c->GetDef() : nullptr;
  if (!def || !kind) return;
  const Frame* pose = def->GetFrame(0);
  if (!pose) return;
  const XTexture* sheet = SheetOf(c->draw.texIdx);
  // Up is negative y, so the smallest top edge is the highest point. Starting at 0 keeps the
  // height from going negative: a part at y -100 with a square of side 40 reaches -120 and gives
  // 120.
  float least = 0;
  for (const Part& part : pose->part) {
    if (part.idx < 0 || part.idx >= Part::BODY_MAX) continue;
    // Unlike the squares of an update, the height also counts weapon cells and the other flags
    // that Skipped rejects.
    const XSprite* cell = CellOf(sheet, part.idx);
    if (!cell) continue;
    const int D = SquareSide(*cell, part.scaling * kind->scale);
    least = std::min(least, part.location.Y * kind->scale - static_cast<float>(D) * 0.5f);
  }
  height = -least;
}

// The result is 0 without contact, otherwise the other character's horizontal place across the
// whole body, from -1 at the left edge to 1 at the right. The location must lie in at least one
// square, widened by 10 px above and 100 px below, but the place is measured over all squares
// together.
float CharRects::CheckCol(const Character& o) const {
  if (total <= 0) return 0;
  int left = rect[0].Left(), right = rect[0].Right();
  bool inside = false;
  for (int i = 0; i < total; ++i) {
    const Rectangle& r = rect[static_cast<size_t>(i)];
    left = std::min(left, r.Left());
    right = std::max(right, r.Right());
    if (static_cast<float>(r.Left()) < o.loc.X && o.loc.X < static_cast<float>(r.Right()) &&
        static_cast<float>(r.Top() - 10) < o.loc.Y && o.loc.Y < static_cast<float>(r.Bottom() + 100))
      inside = true;
  }
  const float l = static_cast<float>(left), rr = static_cast<float>(right);
  if (!inside || !(l < o.loc.X && o.loc.X < rr)) return 0;
  const float mid = (l + rr) / 2;
  // With edges at 100 and 200, a character at 175 gives 25 / 100 * 2 = 0.5. The exact middle gives
  // 0, the same value as no contact.
  return (o.loc.X - mid) / (rr - l) * 2;
}

void CharRects::Draw() const {
  if (!Loaded::State().nullTex || !SpriteTools::State().sprite) return;
  const float s = ScrollManager::GetSize(0);
  for (int i = 0; i < total; ++i) {
    const Rectangle& r = rect[static_cast<size_t>(i)];
    // Squares are in map coordinates, so the corner goes through the scroll position and the sides
    // are multiplied by the matching zoom.
    const Vector2 p = ScrollManager::GetScreenLoc(Vector2(static_cast<float>(r.X), static_cast<float>(r.Y)), 0);
    const Rectangle dest{static_cast<int>(p.X), static_cast<int>(p.Y), static_cast<int>(static_cast<float>(r.Width) * s),
                         static_cast<int>(static_cast<float>(r.Height) * s)};
    SpriteTools::State().sprite->Draw(Loaded::State().nullTex, dest, Color(255, 0, 0, 255));
  }
}

void CharRects::DrawVeskWisps() {
  UpdateUnblended();
  const XTexture* sprites = SheetOf(ParticleManager::Content().spritesTexIdx);
  if (!sprites || !SpriteTools::State().sprite) return;
  // The number of squares picks one of the cells 41 to 49, the same one for the whole body: 12
  // squares give cell 44.
  const int cell = 41 + total % 9;
  const float s = ScrollManager::GetSize(0);
  const float rot = MapMgr::Content().map ? MapMgr::Content().map->delta : 0;
  for (int i = 0; i < total; ++i) {
    const Rectangle& r = rect[static_cast<size_t>(i)];
    // A square of side 60 gives 120 / 300, so its wisp is drawn at 0.4 times the zoom.
    const float scale = K(r) / 300 * s;
    sprites->Draw(ScrollManager::GetScreenLoc(Centre(r), 0), cell, Vector2(scale, scale), rot, 1, 1, 1, 0.35f);
  }
}

void CharRects::MakeAshes() {
  UpdateUnblended();
  const MonsterDef* kind = c ? c->GetDef() : nullptr;
  if (!kind) return;
  using PC = ParticleCatalog;
  using PM = ParticleManager;
  const int creature = kind->creature;
  // A blob whose animation has reached gore 2 or more leaves no ashes.
  if (creature == MonsterDef::CREATURE_BLOB && c->anim.GetGore() >= 2) return;
  for (int i = 0; i < total; ++i) {
    const Rectangle& r = rect[static_cast<size_t>(i)];
    const float k = K(r);
    switch (creature) {
      case MonsterDef::CREATURE_DEMON:
        // One toss per square decides between fire with a dark wisp and two puffs of ash, so a
        // demon's body shows a mix of both.
        if (Rand::CoinToss(0.5f)) {
          const auto draw0 = R(0.8f, 1.2f);
          const auto draw1 = PointIn(r);
          // For a side of 50 and a factor of 1 the size is 100 / 1000 + 0.1 = 0.2; the constant
          // keeps particles from small parts visible.
          Emit(PM::AddAdditiveParticle, PC::BODYFIRE, draw1, -10, 80, -200, 10, draw0 * k / 1000 + 0.1f);
          const auto draw2 = R(0.8f, 1.2f);
          const auto draw3 = PointIn(r);
          Emit(PM::AddSubtractiveParticle, PC::WISP, draw3, -10, 80, -500, 10, draw2 * k / 1000 + 0.1f);
        } else {
          const auto draw0 = R(0.8f, 1.2f);
          const auto draw1 = PointIn(r);
          Emit(PM::AddSubtractiveParticle, PC::ASH, draw1, -10, 10, -10, 10, draw0 * k / 500);
          const auto draw2 = R(0.8f, 1.2f);
          const auto draw3 = PointIn(r);
          Emit(PM::AddBackSubtractiveParticle, PC::ASH, draw3, -10, 10, -10, 10, draw2 * k / 500);
        }
        break;
      // The braces give each particle its own draws and are needed in a switch: C++ does not allow
      // a jump to a later case label past initialised locals that are still in scope.
      case MonsterDef::CREATURE_BLOB: {
        const auto draw0 = R(0.8f, 1.2f);
        const auto draw1 = PointIn(r);
        Emit(PM::AddSubtractiveParticle, PC::GOO_GLOB, draw1, -10, 10, -100, 10, draw0 * k / 300);
      }
        {
          const auto draw0 = R(0.8f, 1.2f);
          const auto draw1 = PointIn(r);
          Emit(PM::AddBackRefractParticle, PC::REFRACT_SMOKE, draw1, -10, 10, -100, 10, draw0 * k / 1800);
        }
        break;
      case MonsterDef::CREATURE_METAL: {
        const auto draw0 = R(0.8f, 1.2f);
        const auto draw1 = PointIn(r);
        Emit(PM::AddAdditiveParticle, PC::GOLEM_FIRE, draw1, -10, 10, -100, 10, draw0 * k / 500);
      }
        {
          const auto draw0 = R(0.8f, 1.2f);
          const auto draw1 = PointIn(r);
          Emit(PM::AddBackAdditiveParticle, PC::GOLEM_FIRE, draw1, -10, 10, -100, 10, draw0 * k / 500);
        }
        {
          // The spark bypasses Emit, which would draw the rotation after the size and the point;
          // here it comes first. Its velocity is up to 500 to either side and from 500 upwards to
          // 0, so it never starts downwards.
          const auto draw0 = R(0, 2 * kPi);
          const auto draw1 = R(0.8f, 1.2f);
          const auto draw2 = R(-1, 0);
          const auto draw3 = R(-1, 1);
          const auto draw4 = PointIn(r);
          PM::AddBackAdditiveParticle(PC::GOLEM_SPARK, draw4, Vector2(draw3, draw2) * 500.0f, draw1 * k / 500, draw0,
                                      -1, -1);
        }
        break;
      case MonsterDef::CREATURE_STONE: {
        const auto draw0 = R(1.2f, 1.8f);
        const auto draw1 = PointIn(r);
        Emit(PM::AddNormalParticle, PC::BONE_DUST, draw1, -10, 10, -10, 10, draw0 * k / 500);
      }
        {
          const auto draw0 = R(1.2f, 1.8f);
          const auto draw1 = PointIn(r);
          Emit(PM::AddBackNormalParticle, PC::BONE_DUST, draw1, -10, 10, -10, 100, draw0 * k / 500);
        }
        break;
      default: {
        const auto draw0 = R(0.8f, 1.2f);
        const auto draw1 = PointIn(r);
        Emit(PM::AddSubtractiveParticle, PC::ASH, draw1, -10, 10, -10, 10, draw0 * k / 500);
      }
        {
          const auto draw0 = R(0.8f, 1.2f);
          const auto draw1 = PointIn(r);
          Emit(PM::AddBackSubtractiveParticle, PC::ASH, draw1, -10, 10, -10, 10, draw0 * k / 500);
        }
        break;
    }
  }
}

// The argument is a buff or debuff slot number. Squares are refreshed first, and each one emits
// the particles of that slot, except for fire on a giant, which is limited to an area around the
// hit.
void CharRects::MakeElemental(int elem) {
  UpdateUnblended();
  const MonsterDef* kind = c ? c->GetDef() : nullptr;
  if (!kind) return;
  using PC = ParticleCatalog;
  using PM = ParticleManager;
  const bool giant = kind->giant;

  if (elem == kDebuffFire && giant) {
    // Fire on a giant burns around the spot that was hit.
    const float halfW = kind->boxWidth / 2;
    // The clamped value is stored back in the member, so later calls start from a spot within the
    // body's width.
    elementalHitRelative.X = std::clamp(elementalHitRelative.X, -halfW, halfW);
    const float rx = kind->boxWidth / 4, ry = kind->boxHeight / 4;
    // Comparing squared distances avoids a square root. A box of 400 by 300 gives quarters of 100
    // and 75, hence a radius of 125.
    const float radiusSq = rx * rx + ry * ry;
    const Vector2 centre = c->loc + elementalHitRelative;
    int made = 0;
    for (int i = 0; i < total; ++i) {
      const Rectangle& r = rect[static_cast<size_t>(i)];
      const float k = K(r);
      // Each square gets up to six tries, and the whole body makes at most as many flames as it
      // has squares. Wisps do not count towards that limit, and both points are tested separately,
      // so a try may give either, both or none.
      for (int tryIdx = 0; tryIdx < 6 && made < total; ++tryIdx) {
        const Vector2 p = PointIn(r);
        if ((p - centre).LengthSquared() < radiusSq) {
          Emit(PM::AddAdditiveParticle, PC::BODYFIRE, p, -10, 80, -200, 10, R(0.8f, 1.2f) * k / 1000 + 0.1f);
          ++made;
        }
        const Vector2 q = PointIn(r);
        if ((q - centre).LengthSquared() < radiusSq)
          Emit(PM::AddSubtractiveParticle, PC::WISP, q, -10, 80, -500, 10, R(0.8f, 1.2f) * k / 1000 + 0.1f);
      }
    }
    return;
  }

  for (int i = 0; i < total; ++i) {
    const Rectangle& r = rect[static_cast<size_t>(i)];
    const float k = K(r);
    // Drawn once per square, so paired particles share one size: a side of 50 with a factor of 1
    // gives 0.1 + 0.05 = 0.15.
    const float E = R(0.8f, 1.2f) * k / 1000 + 0.05f;
    switch (elem) {
      case kDebuffFire: {
        const auto draw0 = R(0.8f, 1.2f);
        const auto draw1 = PointIn(r);
        Emit(PM::AddAdditiveParticle, PC::BODYFIRE, draw1, -10, 80, -200, 10, draw0 * k / 1000 + 0.1f);
      }
        {
          const auto draw0 = R(0.8f, 1.2f);
          const auto draw1 = PointIn(r);
          Emit(PM::AddSubtractiveParticle, PC::WISP, draw1, -10, 80, -500, 10, draw0 * k / 1000 + 0.1f);
        }
        break;
      case kDebuffLightning:
        Emit(PM::AddAdditiveParticle, PC::ELEMENTAL_DECAY, PointIn(r), -10, 10, -10, 0, E, 2);
        Emit(PM::AddBackAdditiveParticle, PC::ELEMENTAL_DECAY, PointIn(r), -10, 10, -10, 0, E, 2);
        break;
      case kDebuffPoison:
        if (giant) {
          // On a giant the point is moved halfway towards the spot `height` above its feet, which
          // gathers the poison near the top. This relies on the height stored by GetHeight. The
          // size is also averaged with 0.1, so 0.3 becomes 0.2.
          const Vector2 p = (PointIn(r) + Vector2(c->loc.X, c->loc.Y - height)) * 0.5f;
          Emit(PM::AddSubtractiveParticle, PC::POISON, p, -10, 10, -200, -10, (0.1f + E) / 2);
        } else {
          Emit(PM::AddSubtractiveParticle, PC::POISON, PointIn(r), -10, 10, -200, -10, E);
        }
        break;
      case kBuffLit:
        // The two wisps have separate tosses, so a square may give both, one or none.
        if (Rand::CoinToss(0.2f)) {
          const auto draw0 = R(0.8f, 1.2f);
          const auto draw1 = PointIn(r);
          Emit(PM::AddBackAdditiveParticle, PC::WISP, draw1, -50, 50, -100, -10, draw0 * k / 200 + 0.05f);
        }
        if (Rand::CoinToss(0.2f)) {
          const auto draw0 = R(0.8f, 1.2f);
          const auto draw1 = PointIn(r);
          Emit(PM::AddAdditiveParticle, PC::WISP, draw1, -50, 50, -100, -10, draw0 * k / 300 + 0.05f);
        }
        break;
      case kBuffAll:
        // Characters with active equipment glow gold, while others give a dark wisp and bright
        // smoke. All three use triple the common size.
        if (c->equipment.active) {
          Emit(PM::AddAdditiveParticle, PC::GOLD_GLOW, PointIn(r), -10, 10, -200, -10, 3 * E);
        } else {
          Emit(PM::AddSubtractiveParticle, PC::WISP, PointIn(r), -10, 10, -200, -10, 3 * E);
          Emit(PM::AddBackAdditiveParticle, PC::SPELL_SMOKE, PointIn(r), -10, 10, -300, 0, 3 * E);
        }
        break;
      case kBuffMagAtk:
        Emit(PM::AddAdditiveParticle, PC::SPELL_SMOKE, PointIn(r), -10, 10, -200, -10, 3 * E);
        break;
      case kDebuffBloodied:
        Emit(PM::AddSubtractiveParticle, PC::BLOOD_SPRAY, PointIn(r), -10, 10, -200, -10, 0.5f * E);
        break;
      case kBuffFocus:
        Emit(PM::AddAdditiveParticle, PC::ELEMENTAL_DECAY, PointIn(r), -10, 10, -10, 0, E, 2);
        break;
      default:
        // Slots without a body effect leave at the first square, since no later square could
        // differ.
        return;
    }
  }
}

// Only plays sounds and leaves the squares alone. A boss has one sound of its own, placed half its
// box height above the feet, instead of the sound of its creature type.
void CharRects::MakeVeskBomb() {
  const MonsterDef* kind = c ? c->GetDef() : nullptr;
  if (!kind) return;
  if (c->boss) {
    Sound::Play3DSound("bosslight", c->loc + Vector2(0, -kind->boxHeight * 0.5f), 0);
    return;
  }
  switch (kind->creature) {
    case MonsterDef::CREATURE_BLOB:
      Sound::Play3DSound("goo", c->loc, 0);
      break;
    case MonsterDef::CREATURE_METAL:
      Sound::Play3DSound("metalfire", c->loc, 0);
      break;
    case MonsterDef::CREATURE_DEMON:
      Sound::Play3DSound("flametrap", c->loc, 0);
      Sound::Play3DSound("flame", c->loc, 0);
      break;
    default:
      Sound::Play3DSound("skinless", c->loc, 0);
      break;
  }
}

void CharRects::MakeRealVeskBomb() {
  const MonsterDef* kind = c ? c->GetDef() : nullptr;
  if (!kind) return;
  // On this layer the burst is skipped entirely, including the boss sound.
  if (CharCols::GetLayer(c->loc) == Map::LAYER_SHIP_OUT) return;
  if (c->boss) Sound::Play3DSound("bossdie", c->loc + Vector2(0, -kind->boxHeight * 0.5f), 0);
  UpdateUnblended();
  // The bounds start at the character's own location, so they always contain it and are valid even
  // when there are no squares.
  int left = static_cast<int>(c->loc.X), right = left;
  int top = static_cast<int>(c->loc.Y), bottom = top;
  for (int i = 0; i < total; ++i) {
    const Rectangle& r = rect[static_cast<size_t>(i)];
    left = std::min(left, r.Left());
    right = std::max(right, r.Right());
    top = std::min(top, r.Top());
    bottom = std::max(bottom, r.Bottom());
  }
  const Vector2 Q(static_cast<float>(left + right) / 2, static_cast<float>(top + bottom) / 2);
  for (int i = 0; i < total; ++i) {
    const Rectangle& r = rect[static_cast<size_t>(i)];
    const float w = static_cast<float>(r.Width), h = static_cast<float>(r.Height);
    const float size = K(r) / 80;
    for (int n = 0; n < 6; ++n) {
      // Half the side each way covers the full square, a wider spread than PointIn gives.
      const auto draw0 = R(-h / 2, h / 2);
      const auto draw1 = R(-w / 2, w / 2);
      const Vector2 p = Centre(r) + Vector2(draw1, draw0);
      const Vector2 d = p - Q;
      // Each square gives four bright wisps and two slower dark ones. Velocity grows with the
      // distance from the body's middle, so the burst opens outwards and is wider than tall: a
      // point 10 px right of and 10 px below Q gives (250, 200) for a bright wisp and (187.5, 150)
      // for a dark one.
      if (n < 4)
        ParticleManager::AddAdditiveParticle(ParticleCatalog::WISP, p, Vector2(d.X * 1.25f, d.Y) * 20.0f, size, 0, -1,
                                             -1);
      else
        ParticleManager::AddBackSubtractiveParticle(ParticleCatalog::WISP, p, Vector2(d.X * 1.25f, d.Y) * 15.0f, size, 0,
                                                    -1, -1);
    }
  }
}
