// What the skill-tree view draws for a small tree, read from the recorded
// sprites: each node's atlas cell and colour by its state, the count pips of
// a node taken several times, and the colour and length of each link.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/SkillTree.h"
#include "dialog/SkillTreeView.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "player/PlayerStats.h"
#include "shell/Content.h"
#include "tests/dialog/SkillNodes.h"
#include "tests/hud/HudFixture.h"

namespace {

using hudtest::Quad;

constexpr Rectangle kPipLit{1344, 96, 32, 32};
constexpr Rectangle kPipDark{1344, 64, 32, 32};
constexpr Rectangle kBar{688, 160, 32, 32};
constexpr float kZoom = 0.5f;

// A node granting 1.
SkillNode Node(int id, int type, int cost, Vector2 loc, int img, int parent = -1) {
  return dialogtest::MakeNode(id, type, 1, cost, loc, img, parent);
}

Vector2 Centre(const Quad& q) { return (q.corner[0] + q.corner[1] + q.corner[2] + q.corner[3]) / 4; }

bool Near(Vector2 a, Vector2 b) { return std::abs(a.X - b.X) < 1 && std::abs(a.Y - b.Y) < 1; }

bool SameColour(Color a, Color b) {
  return std::abs(a.R - b.R) <= 2 && std::abs(a.G - b.G) <= 2 && std::abs(a.B - b.B) <= 2 && std::abs(a.A - b.A) <= 2;
}

std::string Describe(Color c) {
  return "(" + std::to_string(c.R) + ", " + std::to_string(c.G) + ", " + std::to_string(c.B) + ", " +
         std::to_string(c.A) + ")";
}

class SkillTreeViewTest : public hudtest::HudTest {
 protected:
  // Node ids of the small tree.
  enum {
    HELD,
    START_CLASS,
    AFFORDABLE_TROUGH,
    AFFORDABLE_PEAK,
    TOO_DEAR,
    NOT_REACHABLE,
    TAKEN_TWICE,
    TAKEN_FIVE,
    HIDDEN,
    COUNT
  };

  void SetUp() override {
    HudTest::SetUp();
    // The pulse's phase is the clock plus |x| + |y| of the node: with the
    // clock at 0, 301 lies at the trough of the wave and 300 at its peak.
    std::vector<SkillNode> nodes = {
        Node(HELD, SkillNode::TYPE_ARMOR_CLASS, 1, Vector2(0, 0), 3),
        Node(START_CLASS, SkillNode::TYPE_SWORD_CLASS, 1, Vector2(-400, 0), 4),
        Node(AFFORDABLE_TROUGH, SkillNode::TYPE_DEX, 1, Vector2(301, 0), 5, HELD),
        Node(AFFORDABLE_PEAK, SkillNode::TYPE_DEX, 1, Vector2(0, 300), 8),
        Node(TOO_DEAR, SkillNode::TYPE_MAG, 3, Vector2(-300, 300), 6, HELD),
        Node(NOT_REACHABLE, SkillNode::TYPE_WIS, 1, Vector2(-300, -300), 9),
        Node(TAKEN_TWICE, SkillNode::TYPE_STR, 1, Vector2(0, -400), 7, HELD),
        Node(TAKEN_FIVE, SkillNode::TYPE_END, 1, Vector2(400, -400), 10),
        Node(HIDDEN, SkillNode::TYPE_END, 1, Vector2(200, 200), -1, HELD),
    };
    SkillTree::State().nodes = nodes;
    stats_.treeUnlocks[HELD] = 1;
    stats_.treeUnlocks[TAKEN_TWICE] = 2;
    stats_.treeUnlocks[TAKEN_FIVE] = 5;
    stats_.classUnlocks = {START_CLASS, -1};
    canUnlock_.assign(COUNT, 0);
    canUnlock_[AFFORDABLE_TROUGH] = canUnlock_[AFFORDABLE_PEAK] = canUnlock_[TOO_DEAR] = 1;
    if (MapMgr::Content().map) MapMgr::Content().map->delta = 0;
  }

  // The sprites of one drawing of the view with one black pearl to spend
  // and no node selected.
  std::vector<Quad> DrawTree() {
    ClearDraws();
    SkillTreeView::Draw(view_, -1, stats_, 1, canUnlock_);
    return Quads();
  }
  Vector2 Screen(Vector2 tree) const { return view_.GetScreenLoc(tree); }

  OwnContent content_;
  SkillTreeDraw view_{Vector2(600, 600)};
  PlayerStats stats_;
  std::vector<char> canUnlock_;
};

TEST_F(SkillTreeViewTest, NodesPipsAndLinksShowTheirState) {
  view_.zoom = kZoom;
  view_.scroll = Vector2(0, 0);
  view_.delta = 0;
  const std::vector<Quad> quads = DrawTree();
  ASSERT_FALSE(quads.empty());

  const Color white(255, 255, 255, 255), grey(128, 128, 128, 255), magenta(255, 0, 255, 255);
  auto cell = [](int img) { return SkillTreeDraw::GetSkillRect(img); };
  auto pip = [](Vector2 node, float x, float y) { return node + Vector2(x, y) * 42; };
  struct Drawn {
    const char* what;
    Rectangle source;
    Vector2 at;  // tree units
    Color color;
  };
  const Vector2 twice(0, -400);
  const std::vector<Drawn> expected = {
      {"a held node in full colour", cell(3), Vector2(0, 0), white},
      {"the held starting class, pale yellow", cell(4), Vector2(-400, 0), Color(255, 255, 128, 255)},
      {"an affordable node at the pulse's trough, locked picture", cell(5 + 32), Vector2(301, 0), grey},
      {"an affordable node at the pulse's peak", cell(8 + 32), Vector2(0, 300), Color(255, 191, 255, 255)},
      {"a node too dear: locked picture, white", cell(6 + 32), Vector2(-300, 300), white},
      {"a node out of reach: locked picture, white", cell(9 + 32), Vector2(-300, -300), white},
      {"a node taken twice", cell(7), twice, white},
      {"its first pip, lit", kPipLit, pip(twice, 1, 0), white},
      {"its second pip, lit", kPipLit, pip(twice, 0.76f, 0.64f), white},
      {"its third pip, dark", kPipDark, pip(twice, 0.16f, 0.98f), white},
      {"a node taken five times", cell(10), Vector2(400, -400), white},
  };
  for (const Drawn& d : expected) {
    SCOPED_TRACE(d.what);
    const Vector2 at = Screen(d.at);
    const Quad* found = nullptr;
    for (const Quad& q : quads)
      if (q.texture == atlas_.get() && q.Source() == d.source && Near(Centre(q), at)) found = &q;
    if (!found) {
      ADD_FAILURE() << "nothing drawn from cell (" << d.source.X << ", " << d.source.Y << ") at (" << at.X << ", "
                    << at.Y << ")";
      continue;
    }
    EXPECT_TRUE(SameColour(found->color, d.color))
        << "drawn " << Describe(found->color) << ", expected " << Describe(d.color);
  }

  // Five taken: a number on a dark disc near the node, no pips.
  const Vector2 five = Screen(Vector2(400, -400));
  int discs = 0, lit = 0;
  for (const Quad& q : quads) {
    const Vector2 c = Centre(q);
    if (std::abs(c.X - five.X) > 128 * kZoom || std::abs(c.Y - five.Y) > 128 * kZoom) continue;
    discs += q.Source() == kPipDark;
    lit += q.Source() == kPipLit;
  }
  EXPECT_EQ(discs, 1) << "the dark disc under the count";
  EXPECT_EQ(lit, 0) << "no pips above three";

  // The hidden node draws nothing, not even a link.
  for (const Quad& q : quads) EXPECT_FALSE(Near(Centre(q), Screen(Vector2(200, 200)))) << "the hidden node";

  // The links: a bar from node to parent, at their midpoint, 132 units
  // shorter than their distance, coloured by what the two ends hold.
  struct Link {
    const char* what;
    Vector2 node, parent;
    Color color;
  };
  const std::vector<Link> links = {
      {"both ends held: white", twice, Vector2(0, 0), white},
      {"held to affordable: magenta", Vector2(301, 0), Vector2(0, 0), magenta},
      {"held to too dear: grey", Vector2(-300, 300), Vector2(0, 0), grey},
  };
  for (const Link& l : links) {
    SCOPED_TRACE(l.what);
    const Vector2 mid = (Screen(l.node) + Screen(l.parent)) / 2;
    const Quad* found = nullptr;
    for (const Quad& q : quads)
      if (q.Source() == kBar && Near(Centre(q), mid)) found = &q;
    if (!found) {
      ADD_FAILURE() << "no bar at (" << mid.X << ", " << mid.Y << ")";
      continue;
    }
    EXPECT_TRUE(SameColour(found->color, l.color))
        << "drawn " << Describe(found->color) << ", expected " << Describe(l.color);
    const float length = Vector2::Distance(found->corner[0], found->corner[1]);
    const float expectedLength = (Vector2::Distance(l.node, l.parent) - 132) * kZoom;
    EXPECT_NEAR(length, expectedLength, 1);
  }
}

}  // namespace
