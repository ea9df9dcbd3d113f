/*
 * Collects six screen points and node colours for a character's robe and draws them as four
 * textured triangles. SetNode fills the shared state that Program() returns; DrawRobe then copies
 * the points, lets Uncross swap crossed pairs, turns them into vertices and submits them through
 * MeshDraw. SetProjection has to match the screen the points were measured on, since they are
 * converted at draw time.
 */
#include "character/cloth/CharRobeVertexBufferDraw.h"

#include <cmath>
#include <utility>

#include "base/Trig.h"
#include "character/Character.h"
#include "character/cloth/MeshDraw.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/MathHelper.h"
#include "services/XTexture.h"

namespace {
// Into -pi..pi (non-finite angles read as 0).
float Wrap(float a) { return std::isfinite(a) ? MathHelper::WrapAngle(a) : 0.0f; }
}  // namespace

void CharRobeVertexBufferDraw::Init(GraphicsDevice* device) { Program().mesh.Init(device); }
void CharRobeVertexBufferDraw::Shutdown() { Program().mesh.Shutdown(); }
void CharRobeVertexBufferDraw::SetProjection(Vector2 size) { Program().mesh.SetProjection(size); }

// Colour goes straight into the vertex, but the point is kept apart until DrawRobe, which
// uncrosses a copy, so the points set here stay unswapped. An index outside 0..5 is ignored.
void CharRobeVertexBufferDraw::SetNode(int idx, Vector2 loc, float brightness, float alpha, float gore, bool tint) {
  if (idx < 0 || idx >= VERTS) return;
  CharRobeProgram& robe = Program();
  robe.point[static_cast<size_t>(idx)] = loc;
  robe.vertex[static_cast<size_t>(idx)].Col = MeshDraw::NodeColor(brightness, alpha, gore, tint);
}

const std::array<VertexPositionColorTexture, CharRobeVertexBufferDraw::VERTS>& CharRobeVertexBufferDraw::Vertices() {
  return Program().vertex;
}

void CharRobeVertexBufferDraw::Uncross(std::array<Vector2, VERTS>& p) {
  // The midpoints do not depend on the order within a pair, and both tests are taken before the
  // first swap, so no swap can influence the other decision. Wrapping the difference keeps pairs
  // on either side of the -pi/pi seam comparable.
  const Vector2 hips = (p[4] + p[5]) / 2;
  const Vector2 knees = (p[2] + p[3]) / 2;
  const bool feet = Wrap(Trig::GetAngle(p[0], knees) - Trig::GetAngle(p[1], knees)) > 0;
  const bool kneesCrossed = Wrap(Trig::GetAngle(p[2], hips) - Trig::GetAngle(p[3], hips)) > 0;
  if (feet) std::swap(p[0], p[1]);
  if (kneesCrossed) std::swap(p[2], p[3]);
  if (feet) std::swap(p[4], p[5]);
}

void CharRobeVertexBufferDraw::DrawRobe(Character* c, const XTexture* sheet, int cell, float gore, bool tint) {
  CharRobeProgram& robe = Program();
  MeshDraw& mesh = robe.mesh;
  if (!mesh.Ready() || !sheet || !c) return;
  const XSprite* s = sheet->GetSprite(cell);
  Texture2D* tex = sheet->GetTexture();
  if (!s || !tex || tex->Width() <= 0 || tex->Height() <= 0) return;
  std::array<Vector2, VERTS> p = robe.point;
  std::array<Color, VERTS> col{};
  for (int i = 0; i < VERTS; ++i) col[static_cast<size_t>(i)] = robe.vertex[static_cast<size_t>(i)].Col;
  Uncross(p);
  // Texture corners: even vertices right, odd left; feet at the bottom,
  // knees mid-way, hips at the top.
  const Rectangle& r = s->srcRect;
  const float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
  const float left = static_cast<float>(r.X) / tw, right = static_cast<float>(r.X + r.Width) / tw;
  const float top = static_cast<float>(r.Y) / th, bottom = static_cast<float>(r.Y + r.Height) / th;
  const float mid = (top + bottom) / 2;
  const float v[3] = {bottom, mid, top};
  // Facing right mirrors the robe by trading the left and right texture edges, and being upside
  // down trades them back. Upright, vertex 0 takes the right edge when facing left and the left
  // edge when facing right.
  bool faceRight = c->face == Character::FACE_RIGHT;
  if (c->IsUpsideDown()) faceRight = !faceRight;
  for (int i = 0; i < VERTS; ++i) {
    bool isRight = i % 2 == 0;
    if (faceRight) isRight = !isRight;
    VertexPositionColorTexture& vt = robe.vertex[static_cast<size_t>(i)];
    vt.Position = mesh.ToVertex(p[static_cast<size_t>(i)]);
    vt.Col = col[static_cast<size_t>(i)];
    vt.TextureCoordinate = Vector2(isRight ? right : left, v[i / 2]);
  }
  mesh.Begin(tex);
  mesh.Draw(robe.vertex.data(), VERTS, indices.data(), 4);
  MeshDraw::RestoreCharacterBatch(c, gore, tint);
}
