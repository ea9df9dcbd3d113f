/*
 * Draws the skill tree in layers: backdrop, glowing decorations, node pictures, then the links
 * between nodes. Draw gets the view, the points to spend and the unlock answers from its caller
 * and only reads them. A node's look rests on two questions: whether Held says the player has it,
 * and whether it is both affordable and unlockable. Alpha and additive drawing use separate
 * batches, so each one is ended before the next begins. A sheet that isn't loaded comes back as
 * null and its part of the picture is left out.
 */
#include "dialog/SkillTreeView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/SheetHandle.h"
#include "base/SpriteTools.h"
#include "base/Trig.h"
#include "content/SkillTree.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "player/PlayerStats.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

constexpr Rectangle kRingCell{640, 64, 64, 64};
constexpr Rectangle kBarCell{688, 160, 32, 32};
constexpr Rectangle kPipLit{1344, 96, 32, 32};
constexpr Rectangle kPipDark{1344, 64, 32, 32};
constexpr int kHaloImg = 31;
constexpr int kLockedOffset = 32;
constexpr int kWispFirst = 41, kWispCount = 9;
// Links stop short of the two node pictures they join.
constexpr float kBarGap = 132;
// Count pips sit this far (tree units) from their node.
constexpr float kPipDistance = 42;

// Null for an index out of range, an empty slot or a sheet that isn't loaded, so callers test the
// pointer before drawing.
XTexture* Sheet(int idx) {
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size())) return nullptr;
  XTexture* t = Textures::State().tex[static_cast<size_t>(idx)].get();
  return t && t->IsLoaded() ? t : nullptr;
}

XTexture* Sheet(const char* name) {
  const int idx = FindSheet(name);
  return idx < 0 ? nullptr : Sheet(idx);
}

// Draws one atlas cell centred on `at`. The origin is half the cell in source pixels, so scale and
// rotation work around its middle.
void Cell(const Rectangle& src, Vector2 at, float scale, float rotation, Color c) {
  Texture2D* t = InterfaceRender::State().interfaceTex;
  if (!t) return;
  const Vector2 origin(static_cast<float>(src.Width) / 2, static_cast<float>(src.Height) / 2);
  SpriteTools::State().sprite->Draw(t, at, &src, c, rotation, origin, Vector2(scale), SpriteEffects_None, 0);
}

// A bar of the atlas centred on `mid`, `length` by `thickness` pixels.
void Bar(Vector2 mid, float angle, float length, float thickness, Color c) {
  Texture2D* t = InterfaceRender::State().interfaceTex;
  if (!t) return;
  // The cell is 32 by 32, so dividing by 32 turns pixels into scale: a bar of 96 by 16 is drawn at
  // (3, 0.5).
  SpriteTools::State().sprite->Draw(t, mid, &kBarCell, c, angle, Vector2(16, 16), Vector2(length / 32, thickness / 32),
                                    SpriteEffects_None, 0);
}

// A node outside the unlock table counts as not bought, so any ID may be passed without a check.
int Count(const PlayerStats& s, int node) {
  return node >= 0 && node < PlayerStats::MAX_TREE_UNLOCKS ? s.treeUnlocks[static_cast<size_t>(node)] : 0;
}

// A node past the end of the list can't be unlocked. A negative ID cast to size_t becomes huge and
// fails here as well.
bool Can(const std::vector<char>& canUnlock, size_t node) { return node < canUnlock.size() && canUnlock[node]; }

// 0..0.5 and back over two seconds.
float Triangle(float x) { return std::abs(std::fmod(std::abs(x), 2.0f) - 1) * 0.5f; }

}  // namespace

bool SkillTreeView::Held(const PlayerStats& s, int node) {
  return Count(s, node) > 0 ||
         (node >= 0 && std::find(s.classUnlocks.begin(), s.classUnlocks.end(), node) != s.classUnlocks.end());
}

void SkillTreeView::Draw(const SkillTreeDraw& v, int selItem, const PlayerStats& stats, int points,
                         const std::vector<char>& canUnlock) {
  SpriteBatch* batch = SpriteTools::State().sprite;
  if (!batch) return;
  const std::vector<SkillNode>& nodes = SkillTree::State().nodes;
  const float zoom = v.zoom;
  // Only the pulse of affordable nodes runs on this clock; the other animations use the view's own
  // delta.
  const float clock = MapMgr::Content().map ? MapMgr::Content().map->delta : v.delta;
  auto onScreen = [&](Vector2 at) {
    // The margin grows with the zoom, so a node whose centre is just off the edge is still drawn.
    const float m = 128 * zoom;
    return at.X > -m && at.Y > -m && at.X < v.size.X + m && at.Y < v.size.Y + m;
  };
  auto affordable = [&](const SkillNode& n) { return points >= n.cost && Can(canUnlock, static_cast<size_t>(n.ID)); };

  // 1. The backdrop, drifting against the scroll.
  SpriteTools::BeginAlpha();
  if (Texture2D* back = MapMgr::Content().mapBack[2]) {
    const Vector2 size(static_cast<float>(back->Width()), static_cast<float>(back->Height()));
    // The picture moves a tenth as far as the scroll: scrolling by 200 shifts it 20 pixels.
    batch->Draw(back, v.size / 2 - v.scroll * 0.1f, nullptr, Color(0.5f, 0.5f, 0.5f, 1.0f), 0, size / 2, Vector2(1.09f),
                SpriteEffects_None, 0);
  }
  SpriteTools::End();

  // 2. The decorations, added; three kinds of cell turn slowly.
  SpriteTools::BeginAdditive();
  if (XTexture* logos = Sheet("logosegs")) {
    for (size_t i = 0; i < SkillTree::State().imgs.size(); ++i) {
      const SkillImg& img = SkillTree::State().imgs[i];
      // The index picks one of five depths, 0.90 to 0.98 of the zoom. Both place and size use it,
      // so decorations slide a little slower than the nodes and seem to lie behind them.
      const float z = zoom * (0.9f + 0.02f * static_cast<float>(i % 5));
      Vector2 scale = img.scale * z;
      float rot = img.rotation;
      if (img.img == 10 || img.img == 11 || img.img == 18) {
        // The fraction of Y / 10 fixes each cell's own speed and direction. For Y = 37 it is 0.7,
        // which gives 0.05 and then 0.1. The added 0.05 keeps a cell near the middle from standing
        // still.
        const float s = std::abs(img.loc.Y / 10) - std::floor(std::abs(img.loc.Y / 10));
        float speed = (s - 0.5f) * 0.25f;
        speed += speed > 0 ? 0.05f : -0.05f;
        rot += v.delta * speed;
        scale = Vector2((scale.X + scale.Y) / 2);
      }
      const Vector2 at = (img.loc - v.scroll) * z + v.size / 2;
      logos->Draw(at, img.img, scale, rot, 1, 0.8f, 0.75f, 0.35f);
    }
  }
  SpriteTools::End();

  SpriteTools::BeginAlpha();
  // The streak from the node left to the node chosen.
  if (v.trailFrame > 0) {
    const Vector2 a = v.GetScreenLoc(v.trailFrom), b = v.GetScreenLoc(v.trailTo);
    const float len = Trig::GetDist(a, b);
    const float angle = std::atan2(b.Y - a.Y, b.X - a.X);
    // With trailFrame falling from 1 to 0 the tail of the streak runs from the old node to the new
    // one. At 0.25 it has covered three quarters of the way, and the last quarter is drawn at
    // alpha 0.15.
    const Vector2 head = a + (b - a) * (1 - v.trailFrame);
    const Vector2 mid = (head + b) / 2;
    const float part = len * v.trailFrame;
    if (part > 1) Bar(mid, angle, part, 10, Color(1.0f, 0.8f, 1.0f, 0.6f * v.trailFrame));
  }

  // 3. The nodes.
  XTexture* sprites = Sheet(ParticleManager::Content().spritesTexIdx);
  for (const SkillNode& n : nodes) {
    if (n.img < 0) continue;
    const Vector2 at = v.GetScreenLoc(n.loc);
    if (!onScreen(at)) continue;
    const bool held = Held(stats, n.ID);
    // The locked picture is the default. An affordable node keeps it and is only tinted; a held
    // one switches to n.img.
    int img = n.img + kLockedOffset;
    Color c(1.0f, 1.0f, 1.0f, 1.0f);
    if (held) {
      img = n.img;
      // Held with a count of 0 means a starting class, which is tinted yellow.
      if (Count(stats, n.ID) <= 0) c = Color(1.0f, 1.0f, 0.5f, 1.0f);
    } else if (affordable(n)) {
      // The node's place is added to the clock, so neighbours don't pulse in step.
      const float t = Triangle(clock + std::abs(n.loc.X) + std::abs(n.loc.Y));
      c = Color(0.5f + t, 0.5f + t / 2, 0.5f + t, 1.0f);
      if (sprites) {
        for (int w = 0; w < 2; ++w) {
          // Two wisps run through the same nine cells, four apart. At delta 2.5 the first shows 41
          // + 30 % 9 = 44 and the second 41 + 34 % 9 = 48.
          const int cell = kWispFirst + (static_cast<int>(v.delta * 12) + w * 4) % kWispCount;
          sprites->Draw(at, cell, Vector2(zoom * 2), v.delta * (w ? -2.0f : 2.0f), 1, 0.5f, 1, 0.6f);
        }
        sprites->Draw(at, 0, Vector2(1.7f * zoom), 0, 1, 0, 1, 0.5f);
      }
    }
    Cell(SkillTreeDraw::GetSkillRect(img), at, zoom, 0, c);
    if (n.ID == selItem) {
      Cell(kRingCell, at, zoom * 2.6f, v.delta * 1.5f, Color(1.0f, 1.0f, 1.0f, 1.0f));
      Cell(kRingCell, at, zoom * 2.9f, -v.delta, Color(1.0f, 0.9f, 0.6f, 0.8f));
      if ((n.type < SkillNode::TYPE_STR || n.type > SkillNode::TYPE_WILL) && points > 0) {
        // Once per unit of delta the halo grows from one to two times the node's size while it
        // fades out.
        const float f = v.delta - std::floor(v.delta);
        Cell(SkillTreeDraw::GetSkillRect(kHaloImg), at, zoom * (1 + f), 0, Color(1.0f, 1.0f, 1.0f, 1 - f));
      }
    }
    const int count = Count(stats, n.ID);
    if (count > 0 && n.max > 1) {
      // Up to three purchases show as lit pips out of three; a higher count is written as a number
      // on a disc.
      if (count <= 3) {
        static constexpr std::array<Vector2, 3> kPips{Vector2(1, 0), Vector2(0.76f, 0.64f), Vector2(0.16f, 0.98f)};
        for (int k = 0; k < 3; ++k)
          Cell(k < count ? kPipLit : kPipDark, at + kPips[static_cast<size_t>(k)] * (kPipDistance * zoom), zoom * 1.5f,
               0, Color(1.0f, 1.0f, 1.0f, 1.0f));
      } else {
        const Vector2 disc = at + Vector2(42, 42) * zoom * 1.5f;
        Cell(kPipDark, disc, zoom * 3, 0, Color(1.0f, 1.0f, 1.0f, 1.0f));
        TextBuilder t = Text::FromUtf8(std::to_string(count));
        Text::DrawText(t, disc, Color(1.0f, 1.0f, 1.0f, 1.0f), 0.5f, Text::ALIGN_CENTER);
      }
    }
  }

  // 4. The links between a node and its parents.
  for (const SkillNode& n : nodes) {
    for (int parent : n.parent) {
      if (parent < 0 || static_cast<size_t>(parent) >= nodes.size()) continue;
      const SkillNode& q = nodes[static_cast<size_t>(parent)];
      const Vector2 a = v.GetScreenLoc(n.loc), b = v.GetScreenLoc(q.loc);
      if (!onScreen(a) && !onScreen(b)) continue;
      // Measured in tree units and scaled by the zoom only when drawn. Nodes closer than the gap
      // get no link.
      const float len = Trig::GetDist(n.loc, q.loc) - kBarGap;
      if (len <= 0) continue;
      const bool heldN = Held(stats, n.ID), heldQ = Held(stats, q.ID);
      Color c(0.5f, 0.5f, 0.5f, 1.0f);
      // White when both ends are held, magenta when one is held and the other can be bought now,
      // grey otherwise.
      if (heldN && heldQ)
        c = Color(1.0f, 1.0f, 1.0f, 1.0f);
      else if ((heldN && affordable(q)) || (heldQ && affordable(n)))
        c = Color(1.0f, 0.0f, 1.0f, 1.0f);
      const float angle = std::atan2(b.Y - a.Y, b.X - a.X);
      Bar((a + b) / 2, angle, len * zoom, 16 * zoom, c);
    }
  }
  SpriteTools::End();
}
