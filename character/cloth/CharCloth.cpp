#include "character/cloth/CharCloth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharEquipment.h"
#include "character/Character.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRope.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "services/ScrollManager.h"

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool IsNaN(Vector2 v) { return std::isnan(v.X) || std::isnan(v.Y); }

// Offsets of the two edge anchors: by anchor cell (12..17) and side.
struct EdgeRow {
  Vector2 v0, v1;
};
constexpr EdgeRow kSecond[3] = {{{13, 0}, {-20, 0}}, {{5, 0}, {-15, 0}}, {{18, 0}, {-18, 0}}};
constexpr EdgeRow kCoat[3] = {{{-20, 0}, {23, 0}}, {{0, 0}, {15, 0}}, {{18, 0}, {-18, 0}}};
constexpr EdgeRow kCape[6] = {{{-30, -67}, {28, -73}}, {{-40, -56}, {8, -65}}, {{3, -53}, {16, -61}},
                              {{13, -78}, {-9, -50}},  {{22, -71}, {-32, -68}}, {{12, -80}, {-41, -56}}};
}  // namespace

CharCloth::CharCloth(Character* owner, int index) : c(owner), idx(index) {
  clothVec.fill(Vector2(kNaN, kNaN));
  clothGoalVec.fill(Vector2(kNaN, kNaN));
  clothDrawVec.fill(Vector2(kNaN, kNaN));
  stepSpine = Vector2(kNaN, kNaN);
}

void CharCloth::Init(Vector2 loc) {
  const float length = capeType == CAPE_COAT || idx == 1 ? 0.02f : 0.03f;
  for (RopeSimulation& r : rope) {
    r = RopeSimulation(SEGS_PER_LINE, 0.1f, 1000, length, 0.5f, GameState::State().simulationGravity, 0.9f, 100, 0.2f, 2,
                       -1.5f);
    r.ropeConnectionPos = loc * SCALAR;
  }
  LayOut();
  made = true;
}

void CharCloth::LayOut() {
  // Each mass a little right of and below the one before, at rest; the
  // next step starts from these anchors.
  for (int r = 0; r < LINES; ++r) {
    RopeSimulation& rp = rope[static_cast<size_t>(r)];
    for (int j = 0; j < SEGS_PER_LINE; ++j) {
      Mass& m = rp.masses[static_cast<size_t>(j)];
      m.pos = rp.ropeConnectionPos + Vector2(0.002f, 0.002f) * static_cast<float>(j);
      m.vel = Vector2();
    }
    stepAnchor[static_cast<size_t>(r)] = rp.ropeConnectionPos;
  }
  stepSpine = rope[1].ropeConnectionPos / SCALAR;
}

int CharCloth::CapeTypeOf(int flags) {
  switch (flags) {
    case LootDef::ARMOR_FLAGS_CAPE:
    case LootDef::ARMOR_FLAGS_CAPE_FEM2:
    case LootDef::ARMOR_FLAGS_CAPE_SURCOAT:
    case LootDef::ARMOR_FLAGS_CAPE_SURCOAT_FEM2:
      return CAPE_CAPE;
    case LootDef::ARMOR_FLAGS_SCARF:
    case LootDef::ARMOR_FLAGS_SCARF_FEM2:
      return CAPE_SCARF;
    case LootDef::ARMOR_FLAGS_COAT:
    case LootDef::ARMOR_FLAGS_COAT_FEM2:
    case LootDef::ARMOR_FLAGS_COAT_SURCOAT:
    case LootDef::ARMOR_FLAGS_COAT_SURCOAT_FEM2:
      return CAPE_COAT;
    default:
      return -1;
  }
}

Vector2 CharCloth::EdgeOffset(int cell, int v) const {
  if (cell < 12 || cell > 17) return Vector2();
  const EdgeRow* row;
  if (idx == 1)
    row = &kSecond[(cell - 12) / 2];
  else if (capeType == CAPE_COAT)
    row = &kCoat[(cell - 12) / 2];
  else
    row = &kCape[cell - 12];
  return v == 0 ? row->v0 : row->v1;
}

void CharCloth::Set(Vector2, Vector2 location, float rotation, bool flip, int anchorCell,
                    const CharEquipment& equipment) {
  if (!made) Init(location);
  const Vector2 axis(std::cos(rotation), std::sin(rotation));
  const Vector2 normal(-std::sin(rotation), std::cos(rotation));
  Vector2 edge[2];
  for (int s = 0; s < 2; ++s) {
    const int v = flip ? s : 1 - s;
    const Vector2 o = EdgeOffset(anchorCell, v);
    edge[s] = location + axis * (o.X * 0.5f * (flip ? 1.0f : -1.0f)) + normal * (o.Y * 0.5f);
    rope[static_cast<size_t>(2 * s)].ropeConnectionPos = edge[s] * SCALAR;
  }
  // The worn armour decides the kind of cloth; a change lays it out anew.
  const LootDef* armor =
      Loaded::State().lootCatalog && equipment.armor.catalogIdx >= 0
          ? Loaded::State().lootCatalog->GetLootDef(LootCatalog::CATEGORY_ARMOR, equipment.armor.catalogIdx)
          : nullptr;
  const int type = armor ? CapeTypeOf(armor->flags) : -1;
  Vector2 spine = (edge[0] + edge[1]) / 2;
  if (type >= 0 && type != capeType) {
    capeType = type;
    rope[0].ropeConnectionPos = edge[0] * SCALAR;
    rope[2].ropeConnectionPos = edge[1] * SCALAR;
    rope[1].ropeConnectionPos = spine * SCALAR;
    Init(spine);
    rope[0].ropeConnectionPos = edge[0] * SCALAR;
    rope[2].ropeConnectionPos = edge[1] * SCALAR;
    LayOut();
  }
  if (idx == 0 && (capeType == CAPE_CAPE || capeType == CAPE_COAT))
    spine.Y += anchorCell == 14 || anchorCell == 15 ? -5.0f : 5.0f;
  rope[1].ropeConnectionPos = spine * SCALAR;
  spineConnector = spine;
}

void CharCloth::Update(float frameTime) {
  if (frameTime > 0) {
    updateTime = std::min(updateTime + frameTime, MAX_PENDING);
    ++pendingUpdates;
  }
  capeImpetusFrame -= frameTime;
}

void CharCloth::DrawUpdate() {
  if (!(updateTime > 0)) return;
  const float maxLenPx = capeType == CAPE_COAT ? 20.0f : 30.0f;
  const float maxLen = maxLenPx * SCALAR;
  // 0. The anchors sweep from where the last step left them to where the
  // pose puts them now, over the whole time gathered since: a frame that
  // ran several updates before this draw moves the cloth as those updates
  // would have, so it trails behind a runner whatever the frame rate. An
  // anchor that went farther than one segment per update (a warp, a
  // respawn, a pose that snaps the body elsewhere) carries the cloth along
  // whole instead: the springs would only stretch it into a streak.
  std::array<Vector2, LINES> from{};
  for (int r = 0; r < LINES; ++r) from[static_cast<size_t>(r)] = rope[static_cast<size_t>(r)].ropeConnectionPos;
  if (!IsNaN(stepSpine)) {
    const Vector2 moved = spineConnector - stepSpine;
    const float px = moved.Length();
    if (px > maxLenPx && px > maxLenPx * updateTime * 60) {
      Carry(moved);
    } else {
      from = stepAnchor;
      // The points recorded at the last draw are shown at the next key
      // pose: one update behind the body, as at 60 frames per second, not
      // all of them (which would leave the cloth hanging far behind a
      // runner as a streak).
      if (pendingUpdates > 1)
        ShiftRecorded(moved * (static_cast<float>(pendingUpdates - 1) / static_cast<float>(pendingUpdates)));
    }
  }
  pendingUpdates = 0;
  stepSpine = spineConnector;
  // 1. Drag: the upper masses keep up with a character on the move.
  if (capeImpetusFrame > 0 && c) {
    const float v = c->traj.X * 0.003f;
    for (RopeSimulation& r : rope)
      for (int j = 0; j < 3; ++j) {
        Mass& m = r.masses[static_cast<size_t>(j)];
        m.vel.X = c->traj.X > 0 ? std::max(m.vel.X, v) : std::min(m.vel.X, v);
      }
  }
  // 2. Fixed sub-steps of at most 8 ms, the anchors moving in a straight
  // line across them.
  scalar = SCALAR;
  const int n = static_cast<int>(std::floor(updateTime / RopeSimulation::MAX_STEP)) + 1;
  const float step = updateTime / static_cast<float>(n);
  updateTime = 0;
  std::array<Vector2, LINES> to{};
  for (int r = 0; r < LINES; ++r) to[static_cast<size_t>(r)] = rope[static_cast<size_t>(r)].ropeConnectionPos;
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    for (int r = 0; r < LINES; ++r) {
      const size_t k = static_cast<size_t>(r);
      rope[k].ropeConnectionPos = from[k] + (to[k] - from[k]) * t;
      rope[k].Operate(step);
    }
  }
  for (int r = 0; r < LINES; ++r) stepAnchor[static_cast<size_t>(r)] = rope[static_cast<size_t>(r)].ropeConnectionPos;
  // 3. The points of the last node setting become the pose's points.
  clothVec = clothGoalVec;
  // 4. Floor and maximum stretch.
  for (RopeSimulation& r : rope)
    for (int j = 1; j < SEGS_PER_LINE; ++j) {
      Mass& m = r.masses[static_cast<size_t>(j)];
      if (groundY > 0 && m.pos.Y > groundY * SCALAR) m.pos.Y = groundY * SCALAR;
      const Vector2 prev = r.masses[static_cast<size_t>(j - 1)].pos;
      const Vector2 d = m.pos - prev;
      const float len = d.Length();
      if (len > maxLen) m.pos = prev + d / len * maxLen;
    }
  // 5. A swing's push.
  if (forceVec.X != 0 || forceVec.Y != 0) {
    const Vector2 at = forceVec * SCALAR;
    for (RopeSimulation& r : rope)
      for (int j = 1; j <= 2; ++j) {
        Mass& m = r.masses[static_cast<size_t>(j)];
        Vector2 d = m.pos - at;
        const float len = d.Length();
        if (len > 0) m.vel += d / len * (6.0f / static_cast<float>(j));
      }
    forceVec = Vector2();
  }
  // 6. Keep clear of the leg.
  if (idx == 0 && legFace > -1) ApplyLeg();
}

void CharCloth::Carry(Vector2 by) {
  for (RopeSimulation& r : rope)
    for (int j = 0; j < SEGS_PER_LINE; ++j) r.masses[static_cast<size_t>(j)].pos += by * SCALAR;
  ShiftRecorded(by);
}

void CharCloth::ShiftRecorded(Vector2 by) {
  for (int k = 0; k < BODY_COUNT; ++k)
    if (k % SEGS_PER_LINE != 0) {
      Vector2& goal = clothGoalVec[static_cast<size_t>(k)];
      Vector2& pose = clothVec[static_cast<size_t>(k)];
      if (!IsNaN(goal)) goal += by;
      if (!IsNaN(pose)) pose += by;
    }
}

void CharCloth::ApplyLeg() {
  legSlope = std::clamp(legSlope, -0.5f, 0.5f);
  for (int ri = 0; ri < LINES; ++ri) {
    if (capeType != CAPE_CAPE && ri != 1) continue;
    RopeSimulation& r = rope[static_cast<size_t>(ri)];
    const Vector2 a = r.ropeConnectionPos;
    for (int j = 1; j < SEGS_PER_LINE; ++j) {
      Mass& m = r.masses[static_cast<size_t>(j)];
      float o = (m.pos.Y - a.Y) * legSlope;
      if (capeType == CAPE_CAPE && ((ri == 0 && legFace == 0) || (ri == 2 && legFace == 1))) o *= 0.5f;
      const float margin = (j == 2 || j == 5 ? 5.0f : j == 3 || j == 4 ? 10.0f : 0.0f) * SCALAR;
      const Vector2 before = m.pos;
      if (legFace == 0)
        m.pos.X = std::min(m.pos.X, a.X + o - margin);
      else
        m.pos.X = std::max(m.pos.X, a.X + o + margin);
      const Vector2 push = (m.pos - before) * 30.0f;
      m.vel += Vector2(std::clamp(push.X, -0.7f, 0.7f), push.Y);
    }
  }
}

void CharCloth::PrepareForDraw(Vector2 drawLoc, bool updateCape) {
  for (int r = 0; r < LINES; ++r)
    for (int j = 0; j < SEGS_PER_LINE; ++j) {
      const size_t k = static_cast<size_t>(r * SEGS_PER_LINE + j);
      Vector2& p = clothDrawVec[k];
      if (j == 0)
        p = rope[static_cast<size_t>(r)].ropeConnectionPos / SCALAR;
      else if (updateCape || IsNaN(p))
        p = IsNaN(clothVec[k]) ? rope[static_cast<size_t>(r)].masses[static_cast<size_t>(j)].pos / SCALAR
                               : clothVec[k];
      else
        p += drawLoc - lastDrawLoc;
    }
  lastDrawLoc = drawLoc;
}

namespace {
// The picture's point of the character's feet and its scale, when the cape
// mesh is projected onto a picture of one character.
bool PictureFrame(Vector2& feet, float& scale) {
  const Vector2 size = CharCapeVertexBufferDraw::ScreenSize();
  if (size.X == 256 && size.Y == 256) {
    // A death replay's small target.
    feet = Vector2(128, 192);
    scale = 1;
    return true;
  }
  if (size.X == 280 && size.Y == 320) {
    // The character-creation preview, drawn 2.25 times as large.
    feet = Vector2(size.X / 2 + 10, size.Y - 40);
    scale = 2.25f;
    return true;
  }
  return false;
}
}  // namespace

Vector2 CharCloth::PicturePoint(Vector2 world, Vector2 drawLoc) {
  Vector2 feet;
  float scale;
  if (PictureFrame(feet, scale)) return feet + (world - drawLoc) * scale;
  return ScrollManager::GetScreenLoc(world, 0);
}

Vector2 CharCloth::WorldPoint(Vector2 at, Vector2 drawLoc) {
  Vector2 feet;
  float scale;
  if (PictureFrame(feet, scale)) return drawLoc + (at - feet) / scale;
  return ScrollManager::GetRealLoc(at, 0);
}

void CharCloth::SetNodes(float alpha, float gore) {
  for (int r = 0; r < LINES; ++r)
    for (int j = 0; j < SEGS_PER_LINE; ++j) {
      const size_t k = static_cast<size_t>(r * SEGS_PER_LINE + j);
      clothGoalVec[k] = rope[static_cast<size_t>(r)].masses[static_cast<size_t>(j)].pos / SCALAR;
      if (j > 0 && IsNaN(clothVec[k])) clothVec[k] = clothGoalVec[k];
      CharCapeVertexBufferDraw::SetNode(static_cast<int>(k), PicturePoint(clothDrawVec[k], lastDrawLoc), 1, alpha, gore,
                                        false);
    }
  if (DebugMgr::State().showCol)
    for (const RopeSimulation& r : rope) CharRope::DrawMasses(r, SCALAR);
}

void CharCloth::CapeStep(Character& ch) {
  for (auto& cl : ch.draw.charCloth) {
    if (!cl || !cl->made || !(cl->capeType == CAPE_COAT || (cl->capeType == CAPE_CAPE && cl->idx == 1))) continue;
    float s = static_cast<float>(ch.face) - 0.5f;
    if (cl->idx == 1) s *= -3;
    for (RopeSimulation& r : cl->rope)
      for (int j = 0; j < SEGS_PER_LINE; ++j) {
        Mass& m = r.masses[static_cast<size_t>(j)];
        m.vel.X -= s;
        if (j >= 4) m.vel.Y -= 2;
      }
  }
}

void CharCloth::MiniCapeStep(Character& ch) {
  CharCloth* cl = ch.draw.charCloth[1].get();
  if (!cl || !cl->made) return;
  cl->capeImpetusFrame = 0.5f;
  for (RopeSimulation& r : cl->rope)
    for (int j = 0; j < SEGS_PER_LINE; ++j)
      r.masses[static_cast<size_t>(j)].vel.X += 2 * (static_cast<float>(ch.face) - 0.5f);
}

void CharCloth::AddForce(Character& ch, Vector2 at) {
  for (auto& cl : ch.draw.charCloth)
    if (cl) cl->forceVec = at;
}

void CharCloth::EnsureRopeCloth(Character& ch) {
  auto& first = ch.draw.charCloth[0];
  if (first) return;
  first = std::make_unique<CharCloth>(&ch, 0);
  first->Init(ch.loc);
}
