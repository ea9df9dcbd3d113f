/*
 * Turns the cloth's 18 node positions into a textured two-sided mesh on screen, plus three small
 * sprites hung along its middle rope. All calls share the one CharCapeProgram: SetNode fills its
 * screen points and colours, and DrawCloth later turns those points into vertex positions and
 * draws them. Nodes keep their last values, so a caller must set all 18 before each DrawCloth, as
 * CharCloth::SetNodes does. The projection must be set before that, since the cloth code reads
 * ScreenSize to place its nodes.
 */
#include "character/cloth/CharCapeVertexBufferDraw.h"

#include <numbers>

#include "base/DebugMgr.h"
#include "base/SpriteTools.h"
#include "base/Trig.h"
#include "character/Character.h"
#include "character/cloth/MeshDraw.h"
#include "platform/graphics/Texture2D.h"
#include "services/ScrollManager.h"
#include "services/XTexture.h"

namespace {
using Indices = std::array<int16_t, CharCapeVertexBufferDraw::TOTAL_INDICES>;

// Ten quads between columns r, r + 1 and rows j, j + 1, rows from the hem
// up; the back list winds (d, c, b) (b, c, a), the front list the other way.
constexpr Indices MakeIndices(bool back) {
  // Two columns by five rows by six indices fill the 60 slots exactly. For example, the first
  // front quad (r 0, j 4) has a 4, b 5, c 10, d 11 and gives (5, 10, 11) (5, 4, 10).
  Indices out{};
  int n = 0;
  for (int k = 0; k < 2; ++k) {
    const int r = back ? 1 - k : k;
    for (int j = 4; j >= 0; --j) {
      const int16_t a = static_cast<int16_t>(6 * r + j), b = static_cast<int16_t>(a + 1),
                    c = static_cast<int16_t>(a + 6), d = static_cast<int16_t>(a + 7);
      const int16_t tri[6] = {back ? d : b, c, back ? b : d, b, back ? c : a, back ? a : c};
      for (int16_t t : tri) out[static_cast<size_t>(n++)] = t;
    }
  }
  return out;
}
constexpr Indices kBack = MakeIndices(true);
constexpr Indices kFront = MakeIndices(false);

// Texture coordinates of every node inside one cell.
bool SetCell(const XTexture* sheet, int cell, const Texture2D* tex) {
  const XSprite* s = sheet->GetSprite(cell);
  if (!s) return false;
  const float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
  const Rectangle& r = s->srcRect;
  auto& vertex = CharCapeVertexBufferDraw::Program().vertex;
  for (int k = 0; k < CharCapeVertexBufferDraw::VERTS; ++k) {
    // Vertex 9 is column 1, row 3, so it samples half the cell's width across and 0.6 of its
    // height down.
    const float col = static_cast<float>(k / 6) / 2, row = static_cast<float>(k % 6) / 5;
    vertex[static_cast<size_t>(k)].TextureCoordinate =
        Vector2((static_cast<float>(r.X) + col * static_cast<float>(r.Width)) / tw,
                (static_cast<float>(r.Y) + row * static_cast<float>(r.Height)) / th);
  }
  return true;
}
}  // namespace

void CharCapeVertexBufferDraw::Init(GraphicsDevice* device) { Program().mesh.Init(device); }
void CharCapeVertexBufferDraw::Shutdown() { Program().mesh.Shutdown(); }
void CharCapeVertexBufferDraw::SetProjection(Vector2 size) { Program().mesh.SetProjection(size); }
Vector2 CharCapeVertexBufferDraw::ScreenSize() { return Program().mesh.ScreenSize(); }
const std::array<int16_t, 60>& CharCapeVertexBufferDraw::BackIndices() { return kBack; }
const std::array<int16_t, 60>& CharCapeVertexBufferDraw::FrontIndices() { return kFront; }
const std::array<Vector2, 18>& CharCapeVertexBufferDraw::Locs() { return Program().locs; }

void CharCapeVertexBufferDraw::SetNode(int idx, Vector2 loc, float brightness, float alpha, float gore, bool tint) {
  // An index outside the 18 nodes is ignored.
  if (idx < 0 || idx >= VERTS) return;
  CharCapeProgram& cape = Program();
  cape.locs[static_cast<size_t>(idx)] = loc;
  cape.vertex[static_cast<size_t>(idx)].Col = MeshDraw::NodeColor(brightness, alpha, gore, tint);
}

void CharCapeVertexBufferDraw::DrawBits(Character* c, const XTexture* sheet, int bit1, int bit2, int bit3, float gore,
                                        bool tint) {
  // One absent cell drops all three bits.
  if (!sheet || !c || bit1 < 0 || bit2 < 0 || bit3 < 0) return;
  float alpha = 1;
  // Gore fades the bits four times as fast as it grows: 0.1 leaves alpha 0.6, and from 0.25 on
  // they are invisible. A tint hides them whatever the gore.
  if (gore > 0) alpha = std::max(0.0f, 1 - 4 * gore);
  if (tint) alpha = 0;
  const float scale = 0.5f * ScrollManager::GetSize(0);
  const int cells[3] = {bit1, bit2, bit3};
  const auto& locs = Program().locs;
  for (int k = 0; k < 3; ++k) {
    const Vector2 at = locs[static_cast<size_t>(6 + 2 * k)];
    const Vector2 next = locs[static_cast<size_t>(7 + 2 * k)];
    // Each bit follows its rope segment: nodes 6, 8 and 10 are paired with 7, 9 and 11.
    const float rot = Trig::GetAngle(next, at) - std::numbers::pi_v<float> / 2;
    if (c->face == Character::FACE_RIGHT)
      sheet->DrawFlipped(at, cells[k], Vector2(scale, scale), rot, 1, 1, 1, alpha);
    else
      sheet->Draw(at, cells[k], Vector2(scale, scale), rot, 1, 1, 1, alpha);
  }
}

void CharCapeVertexBufferDraw::DrawCloth(Character* c, const XTexture* sheet, int frontCell, int backCell, int bit1,
                                         int bit2, int bit3, float gore, bool tint, bool fore, bool foreOnly) {
  CharCapeProgram& cape = Program();
  MeshDraw& mesh = cape.mesh;
  if (!mesh.Ready() || !sheet || !c) return;
  Texture2D* tex = sheet->GetTexture();
  // SetCell divides by these sizes, so an empty texture must stop here, before anything is drawn.
  if (!tex || tex->Width() <= 0 || tex->Height() <= 0) return;
  if (!fore) DrawBits(c, sheet, bit1, bit2, bit3, gore, tint);
  for (int k = 0; k < VERTS; ++k)
    cape.vertex[static_cast<size_t>(k)].Position = mesh.ToVertex(cape.locs[static_cast<size_t>(k)]);
  mesh.Begin(tex);
  // Both sides share one vertex array, so each SetCell must come right before its own draw; the
  // second overwrites the first's texture coordinates. A side whose cell has no sprite is skipped.
  if (!foreOnly && SetCell(sheet, frontCell, tex)) mesh.Draw(cape.vertex.data(), VERTS, kFront.data(), 20);
  if (SetCell(sheet, backCell, tex)) mesh.Draw(cape.vertex.data(), VERTS, kBack.data(), 20);
  SpriteTools::BeginAlpha();
  if (fore) DrawBits(c, sheet, bit1, bit2, bit3, gore, tint);
  // With gore at -1 or below and no tint, the plain alpha batch begun above stays in place.
  if (gore > -1 || tint) MeshDraw::RestoreCharacterBatch(c, gore, tint);
}
