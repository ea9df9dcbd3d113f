// Skill tree: reader, writer, the unlock rule, node helpers, the tree view's
// placement and bad input.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Locale.h"
#include "content/SkillTree.h"
#include "shell/Content.h"
#include "tests/content/data_file_fixture.h"
#include "tools/formats/SkillTreeWriter.h"

namespace {

// Builds small skill trees in code and puts them through the writer, the reader and the unlock
// rule, then checks text, placement and damaged files. The tree is shared state behind
// SkillTree::State(), so tests that touch it use a fixture with its own content. They either load
// it through SkillTree::Init or fill the nodes directly. A load that fails must leave the state as
// it was. This helper fills in the fields the tests care about, with parent -1 meaning no link.
SkillNode Node(int type, int value, int cost, int p0 = -1, int p1 = -1, int img = 3) {
  SkillNode n;
  n.type = type;
  n.value = value;
  n.cost = cost;
  n.parent = {p0, p1};
  n.img = img;
  return n;
}

// A tree of each test's own.
class SkillTreeTest : public ::testing::Test {
 protected:
  // The test framework makes a new fixture object for each test, so this member is set up before
  // the body runs and goes away after it, and changes to SkillTree::State() do not carry over.
  OwnContent content_;
};

TEST_F(SkillTreeTest, WriteReadRoundTripDerivesIdMaxAndTitle) {
  std::vector<SkillNode> nodes = {Node(SkillNode::TYPE_STR, 1, 1), Node(SkillNode::TYPE_SWORD_CLASS, 3, 2, 0),
                                  Node(SkillNode::TYPE_HEALTH_POT, 1, 1, 1, 0, -1)};
  for (size_t i = 0; i < nodes.size(); i++) {
    SkillNode& n = nodes[i];
    n.name = "node" + std::to_string(i);
    for (size_t l = 0; l < 7; l++) {
      n.title[l] = n.name + "_t" + std::to_string(l);
      n.desc[l] = "Adds [v] to " + n.name;
      n.baseDesc[l] = "base" + std::to_string(l);
    }
    // These values are exact in a float (0, 100.5 and 201), so the round trip can be compared with
    // plain equality.
    n.loc = {100.5f * static_cast<float>(i), -40.0f};
  }
  std::vector<SkillImg> imgs = {{10, {5, 6}, 0.5f, {1.5f, 0.5f}}, {18, {-200, 12}, 0, {1, 1}}};
  int old = Locale::State().language;
  // The reader picks titleStr from the title in the current language, so the language must be set
  // before Init runs. With 2, node 0 gets "node0_t2". The old value is put back straight after the
  // read, before any check.
  Locale::State().language = 2;
  BinaryReader r(SkillTreeWriter::ToBytes(nodes, imgs), "skilltree.zsx");
  SkillTree::Init(r);
  Locale::State().language = old;
  EXPECT_TRUE(r.AtEnd());
  // ID, titleStr and max are derived by the reader and were not set on the input nodes. Adding
  // them here lets whole nodes be compared, so a field lost by the writer or reader cannot slip
  // through.
  for (size_t i = 0; i < nodes.size(); i++) {
    nodes[i].ID = static_cast<int>(i);
    nodes[i].titleStr = nodes[i].title[2];
  }
  // STR at cost 1 can be taken five times, the sword class and the potion once.
  nodes[0].max = 5;
  nodes[1].max = 1;
  nodes[2].max = 1;
  EXPECT_EQ(SkillTree::State().nodes, nodes);
  EXPECT_EQ(SkillTree::State().imgs, imgs);
}

TEST(SkillNodeRules, MaxUnlocksByTypeAndCost) {
  struct Case {
    int type, cost, max;
  };
  // Five unlocks need both an attribute type and a cost below 2: STR at 1 and WILL at 0 give 5,
  // but STR at 2 and MAG at 3 give 1. Class and potion nodes give 1 even at cost 1.
  const Case cases[] = {
      {SkillNode::TYPE_STR, 1, 5},  {SkillNode::TYPE_STR, 2, 1},          {SkillNode::TYPE_WILL, 0, 5},
      {SkillNode::TYPE_DEX, 1, 5},  {SkillNode::TYPE_HEALTH_POT, 1, 1},   {SkillNode::TYPE_SWORD_CLASS, 1, 1},
      {SkillNode::TYPE_MAG, 3, 1},  {SkillNode::TYPE_LIGHT_ARMOR_CLASS, 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(SkillNode::GetMax(c.type, c.cost), c.max) << c.type << "/" << c.cost;
}

TEST(SkillNodeRules, ReplaceTextWithVal) {
  EXPECT_EQ(SkillNode::ReplaceTextWithVal("Adds [v] strength", 2), "Adds 2 strength");
  // Markers are replaced wherever they occur, also side by side: with 15, the pair at the end
  // becomes "1515".
  EXPECT_EQ(SkillNode::ReplaceTextWithVal("[v]/[v][v]", 15), "15/1515");
  EXPECT_EQ(SkillNode::ReplaceTextWithVal("no value [v", 3), "no value [v");
  EXPECT_EQ(SkillNode::ReplaceTextWithVal("", -4), "");
  EXPECT_EQ(SkillNode::ReplaceTextWithVal("[v]", -4), "-4");
}

TEST(SkillNodeRules, ClassTypes) {
  for (int t = 0; t < SkillNode::TOTAL_CLASSES; t++) {
    // Class types are not one continuous range: 0 to 16 qualify, 17 to 24 and 27 do not, while 25,
    // 26 and 28 do again.
    bool expected = t <= 16 || t == 25 || t == 26 || t == 28;
    EXPECT_EQ(SkillNode::IsClassType(t), expected) << t;
  }
}

// A player's statistics as the unlock rule reads them.
struct Stats {
  // Indexed by node; a value above 0 means the node is held.
  std::array<int, 500> treeUnlocks{};
  // Node indices of the starting classes, with -1 for an empty slot.
  std::array<int, 2> classUnlocks{-1, -1};
  // Class level reached, indexed by node type rather than by node.
  std::array<int, 30> itemClass{};
};

// Node 16 is the armour class node a fresh character starts from. Links:
// 17 (STR) and 18 (sword class, value 3) hang off 16; 19 (mace class,
// value 1) hangs off 18; 20 (DEX) names 21 as its parent, so holding 20
// makes 21 reachable; 22 (wand) hangs off 16 and a parent index past the
// table.
class UnlockRuleTest : public SkillTreeTest {
 protected:
  void SetUp() override {
    // The filler nodes have no parents, so an index not assigned below is linked to nothing. Node
    // 5 is used that way.
    SkillTree::State().nodes.assign(23, Node(SkillNode::TYPE_END, 1, 1));
    SkillTree::State().nodes[16] = Node(SkillNode::TYPE_ARMOR_CLASS, 1, 1);
    SkillTree::State().nodes[17] = Node(SkillNode::TYPE_STR, 1, 1, 16);
    SkillTree::State().nodes[18] = Node(SkillNode::TYPE_SWORD_CLASS, 3, 1, 16);
    SkillTree::State().nodes[19] = Node(SkillNode::TYPE_MACE_CLASS, 1, 1, 18);
    SkillTree::State().nodes[20] = Node(SkillNode::TYPE_DEX, 1, 1, 21);
    SkillTree::State().nodes[21] = Node(SkillNode::TYPE_SHIELD_CLASS, 1, 1);
    // Value 9 would call for class level 8 if wand nodes were gated. All levels start at 0, so a
    // successful unlock proves the exemption. The first parent, 999, must be skipped without
    // hiding the second one, 16.
    SkillTree::State().nodes[22] = Node(SkillNode::TYPE_WAND_CLASS, 9, 1, 999, 16);
  }
  bool CanUnlock(int node) const {
    bool any = false;
    // Only tree unlocks count here, so a character with nothing but a starting class still passes
    // false to the rule.
    for (int v : stats.treeUnlocks) any = any || v > 0;
    return SkillTree::GetCanUnlock(node, stats, any);
  }
  Stats stats;
};

TEST_F(UnlockRuleTest, FreshCharacterCanTakeNode16AndNothingElse) {
  for (int n = 0; n < 23; n++) EXPECT_EQ(CanUnlock(n), n == 16) << n;
}

TEST_F(UnlockRuleTest, HeldParentOrHeldChildMakesANodeReachable) {
  stats.treeUnlocks[16] = 1;
  EXPECT_TRUE(CanUnlock(17));
  EXPECT_FALSE(CanUnlock(19));  // its parent 18 is not held
  EXPECT_FALSE(CanUnlock(21));
  stats.treeUnlocks[20] = 1;  // 20 names 21 as its parent
  // Node 21 is a class node of value 1, which needs level 1 - 1 = 0, so only the link decides this
  // result.
  EXPECT_TRUE(CanUnlock(21));
  EXPECT_FALSE(CanUnlock(5));  // linked to nothing held
}

TEST_F(UnlockRuleTest, StartingClassesCountAsHeld) {
  stats.classUnlocks = {18, -1};
  EXPECT_TRUE(CanUnlock(19));   // child of the starting class
  EXPECT_TRUE(CanUnlock(16));   // parent of the starting class
  EXPECT_FALSE(CanUnlock(17));  // only linked to 16, which is not held
}

TEST_F(UnlockRuleTest, ClassNodeNeedsTheClassLevelBelowIt) {
  stats.treeUnlocks[16] = 1;
  // Sword class node of value 3: class level 2 needed.
  for (auto [level, ok] : {std::pair{0, false}, std::pair{1, false}, std::pair{2, true}, std::pair{5, true}}) {
    stats.itemClass[SkillNode::TYPE_SWORD_CLASS] = level;
    EXPECT_EQ(CanUnlock(18), ok) << level;
  }
  // Wand nodes (and attribute and potion nodes) need no class level.
  EXPECT_TRUE(CanUnlock(22));
  EXPECT_TRUE(CanUnlock(17));
}

TEST_F(UnlockRuleTest, IndicesOutsideTheTablesAreNotHeld) {
  stats.treeUnlocks[16] = 1;
  EXPECT_FALSE(CanUnlock(-1));
  EXPECT_FALSE(CanUnlock(23));
  // A node type past the class-level table counts as level 0.
  SkillTree::State().nodes[17] = Node(SkillNode::TYPE_LIGHT_ARMOR_CLASS, 1, 1, 16);
  std::array<int, 3> shortItemClass{};
  std::array<int, 500> unlocks{};
  unlocks[16] = 1;
  std::array<int, 2> classes{-1, -1};
  EXPECT_TRUE(SkillTree::GetCanUnlock(17, unlocks, classes, shortItemClass, true));  // value 1 needs level 0
  // Value 2 needs level 1, and the missing entry still counts as 0, so the node that was just
  // allowed is now refused.
  SkillTree::State().nodes[17].value = 2;
  EXPECT_FALSE(SkillTree::GetCanUnlock(17, unlocks, classes, shortItemClass, true));
  // More nodes than unlock entries: the extra nodes are never held.
  std::array<int, 10> fewUnlocks{};
  EXPECT_FALSE(SkillTree::GetCanUnlock(17, fewUnlocks, classes, stats.itemClass, true));
}

TEST_F(SkillTreeTest, ParentIndicesMustNameANodeOrNone) {
  struct Case {
    int p0, p1;
    const char* field;  // null: accepted
  };
  // Three nodes; the last one's parents are varied.
  const Case cases[] = {
      {-1, -1, nullptr}, {0, 2, nullptr}, {2, 2, nullptr},  // itself is a node of the tree
      {3, -1, "parent 0"}, {-1, -2, "parent 1"}, {999, 0, "parent 0"}, {0, -2147483647 - 1, "parent 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p0) + ", " + std::to_string(c.p1));
    std::vector<SkillNode> nodes = {Node(SkillNode::TYPE_ARMOR_CLASS, 1, 1), Node(SkillNode::TYPE_STR, 1, 1, 0),
                                    Node(SkillNode::TYPE_DEX, 1, 1, c.p0, c.p1)};
    nodes[2].name = "swift";
    OwnContent caseContent;  // each case reads into an empty tree
    BinaryReader r(SkillTreeWriter::ToBytes(nodes, {}), "skilltree.zsx");
    if (!c.field) {
      SkillTree::Init(r);
      ASSERT_EQ(SkillTree::State().nodes.size(), 3u);
      EXPECT_EQ(SkillTree::State().nodes[2].parent, (std::array<int, 2>{c.p0, c.p1}));
      continue;
    }
    // A plain try block is used because the message is checked as well as the exception type.
    try {
      SkillTree::Init(r);
      ADD_FAILURE() << "bad parent accepted";
    } catch (const DataError& e) {
      // Three nodes make 0 to 2 the valid indices and -1 the mark for none, hence the range in the
      // message. The node's index and name must appear too, so that the bad record can be found in
      // the data.
      EXPECT_TRUE(HoldsAll(e.what(), {"skilltree.zsx: node 2 \"swift\" field '", c.field, "out of range [-1, 2]"}))
          << e.what();
    }
    // The bad parent sits in the last node, after two good ones, and still none of them may reach
    // the tree.
    EXPECT_TRUE(SkillTree::State().nodes.empty());
  }
}

TEST(SkillTreeDrawRules, ScreenPlacementAndAtlasCells) {
  SkillTreeDraw view({590, 520});
  EXPECT_FLOAT_EQ(view.zoom, 0.3f);
  view.scroll = {100, 200};
  view.zoom = 0.5f;
  Vector2 p = view.GetScreenLoc({300, 100});
  // The position is taken relative to the scroll, scaled, then moved to the middle of the 590 by
  // 520 view: x is 200 * 0.5 + 295 = 395 and y is -100 * 0.5 + 260 = 210.
  EXPECT_FLOAT_EQ(p.X, (300 - 100) * 0.5f + 295);
  EXPECT_FLOAT_EQ(p.Y, (100 - 200) * 0.5f + 260);
  view.Update(0.25f);
  view.Update(0.5f);
  EXPECT_FLOAT_EQ(view.delta, 0.75f);
  // The cell is the image number plus one, laid out 16 to a row in 128 pixel squares starting at y
  // 1024. Image 15 is cell 16, the start of the second row; image 40 is cell 41, column 9 of the
  // third row; image -1 lands on cell 0.
  EXPECT_EQ(SkillTreeDraw::GetSkillRect(0), Rectangle(128, 1024, 128, 128));
  EXPECT_EQ(SkillTreeDraw::GetSkillRect(15), Rectangle(0, 1152, 128, 128));
  EXPECT_EQ(SkillTreeDraw::GetSkillRect(-1), Rectangle(0, 1024, 128, 128));
  EXPECT_EQ(SkillTreeDraw::GetSkillRect(40), Rectangle(9 * 128, 1024 + 2 * 128, 128, 128));
}

TEST_F(SkillTreeTest, BadInputFailsNamingTheFileAndKeepsTheTree) {
  TempDataDir dir;
  // Init without arguments opens a relative path, so the working directory has to be the temporary
  // folder. It is still empty at the first call, which gives the missing file error.
  WorkDirScope cwd(dir.Path());
  EXPECT_THROW(SkillTree::Init(), FileNotFoundError);
  std::vector<SkillNode> nodes = {Node(SkillNode::TYPE_ARMOR_CLASS, 1, 1), Node(SkillNode::TYPE_STR, 1, 1, 0)};
  std::vector<SkillImg> imgs = {{3, {1, 2}, 0, {1, 1}}};
  std::vector<uint8_t> good = SkillTreeWriter::ToBytes(nodes, imgs);
  dir.Write(SkillTree::PATH, good);
  SkillTree::Init();
  ASSERT_EQ(SkillTree::State().nodes.size(), 2u);
  const std::vector<SkillNode> beforeNodes = SkillTree::State().nodes;
  const std::vector<SkillImg> beforeImgs = SkillTree::State().imgs;

  BinaryWriter hugeNodes;
  hugeNodes.Write(int32_t{1000000});
  std::vector<uint8_t> hugeImgs = SkillTreeWriter::ToBytes(nodes, {});
  // With no images the file ends in a four-byte image count. Cutting it off lets the loop below
  // put another count in its place, lowest byte first.
  hugeImgs.resize(hugeImgs.size() - 4);
  for (uint8_t b : {0x00, 0x00, 0x01, 0x00}) hugeImgs.push_back(b);  // 65536 images, none stored
  // The inputs break at different depths: inside the last image, inside the first node, at a node
  // count with no data behind it, and at an image count with none.
  for (const auto& bytes : {Truncated(good, good.size() - 4), Truncated(good, 10), hugeNodes.Bytes(), hugeImgs}) {
    dir.Write(SkillTree::PATH, bytes);
    try {
      SkillTree::Init();
      FAIL() << "damaged skill tree accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("skilltree.zsx"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("field '"), std::string::npos) << e.what();
    }
    // Nodes and images are checked together, because a load that fails in the images has already
    // read the nodes.
    EXPECT_EQ(SkillTree::State().nodes, beforeNodes);
    EXPECT_EQ(SkillTree::State().imgs, beforeImgs);
  }
}

}  // namespace
