/*
 * Loads the skill tree from its binary file, decides which node may be unlocked next, and places
 * tree points and node images for drawing. The reader form of Init parses into local vectors and
 * moves them into State() after the last read has succeeded, so GetCanUnlock sees either the old
 * tree or a complete new one. GetCanUnlock follows the parent links of that shared state.
 * SkillTreeDraw works on its own scroll, zoom and trail values and does not touch the loaded tree.
 */
#include "content/SkillTree.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/FileMgr.h"
#include "base/Locale.h"
#include "content/RecordContext.h"

namespace {

// Smallest stored node: name and 21 texts of at least one byte, six int32
// and two float32 fields. A decoration image is six 4-byte fields.
constexpr size_t kMinNodeBytes = 1 + 21 + 6 * 4 + 2 * 4;
constexpr size_t kMinImgBytes = 6 * 4;

void ReadTexts(BinaryReader& r, std::array<std::string, 7>& texts) {
  for (std::string& t : texts) t = r.ReadString();
}

}  // namespace

bool SkillNode::IsClassType(int type) {
  return (type >= TYPE_SWORD_CLASS && type <= TYPE_ARMOR_CLASS) || type == TYPE_PRAYER_CLASS ||
         type == TYPE_MAGIC_CLASS || type == TYPE_LIGHT_ARMOR_CLASS;
}

int SkillNode::GetMax(int type, int cost) {
  if (cost > 1) return 1;
  if (type >= TYPE_STR && type <= TYPE_WILL) return MAX_UPGRADES_PER_STAT_NODE;
  return 1;
}

std::string SkillNode::ReplaceTextWithVal(std::string_view text, int value) {
  static constexpr std::string_view kToken = "[v]";
  const std::string val = std::to_string(value);
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  // The search runs over the source text, never over the output. For "+[v] and [v]" with 5, start
  // goes 0, 4, 12 and the result is "+5 and 5"; the last substr(12) is legal because it starts
  // exactly at the end.
  while (true) {
    size_t at = text.find(kToken, start);
    if (at == std::string_view::npos) break;
    out.append(text.substr(start, at - start));
    out.append(val);
    start = at + kToken.size();
  }
  out.append(text.substr(start));
  return out;
}

void SkillTree::Init() {
  BinaryReader reader = BinaryReader::FromFile(PATH);
  Init(reader);
}

void SkillTree::Init(BinaryReader& r) {
  // A language outside 0..6 falls back to 0, since it indexes the seven texts below. titleStr is
  // picked here once, so it keeps this language until the tree is read again.
  int language = Locale::State().language >= 0 && Locale::State().language < 7 ? Locale::State().language : 0;
  RecordContext ctx;
  std::vector<SkillNode> readNodes;
  std::vector<SkillImg> readImgs;
  try {
    ctx.Field("node count");
    // A character with nothing unlocked starts from node 16: the tree cannot
    // be empty.
    int32_t nodeCount = r.ReadNonZeroCount(kMinNodeBytes, "skill nodes");
    readNodes.reserve(static_cast<size_t>(nodeCount));
    for (int32_t i = 0; i < nodeCount; i++) {
      ctx.Record(0, "node", i);
      SkillNode node;
      node.ID = i;
      ctx.Field("name");
      node.name = r.ReadString();
      ctx.Name(0, node.name);
      ctx.Field("title");
      ReadTexts(r, node.title);
      ctx.Field("desc");
      ReadTexts(r, node.desc);
      ctx.Field("baseDesc");
      ReadTexts(r, node.baseDesc);
      ctx.Field("type");
      node.type = r.ReadInt32();
      ctx.Field("value");
      node.value = r.ReadInt32();
      ctx.Field("cost");
      node.cost = r.ReadInt32();
      // Parents are indices into this same node table (-1 none).
      static constexpr const char* kParentField[SkillNode::MAX_PARENTS] = {"parent 0", "parent 1"};
      for (int p = 0; p < SkillNode::MAX_PARENTS; p++) {
        ctx.Field(kParentField[p]);
        // The bound is the declared count, not the nodes read so far, so a parent may come later
        // in the file.
        node.parent[static_cast<size_t>(p)] = r.ReadInt32InRange(-1, nodeCount - 1, "parent node index");
      }
      ctx.Field("loc");
      node.loc = r.ReadVector2();
      ctx.Field("img");
      node.img = r.ReadInt32();
      node.max = SkillNode::GetMax(node.type, node.cost);
      node.titleStr = node.title[static_cast<size_t>(language)];
      readNodes.push_back(std::move(node));
    }
    ctx.Clear();
    ctx.Field("image count");
    int32_t imgCount = r.ReadCount(kMinImgBytes);
    readImgs.reserve(static_cast<size_t>(imgCount));
    for (int32_t i = 0; i < imgCount; i++) {
      ctx.Record(0, "image", i);
      ctx.Field("img");
      SkillImg img;
      img.img = r.ReadInt32();
      ctx.Field("loc");
      img.loc = r.ReadVector2();
      ctx.Field("rotation");
      img.rotation = r.ReadSingle();
      ctx.Field("scale");
      img.scale = r.ReadVector2();
      readImgs.push_back(img);
    }
    ctx.Clear();
    r.ExpectEnd();
  } catch (const DataError& e) {
    ctx.Rethrow(e);
  }
  SkillTreeState& s = State();
  s.nodes = std::move(readNodes);
  s.imgs = std::move(readImgs);
}

bool SkillTree::GetCanUnlock(int node, std::span<const int> treeUnlocks,
                             std::span<const int> classUnlocks, std::span<const int> itemClass,
                             bool hasUnlocks) {
  // The two tables differ: treeUnlocks holds a count at each node's index, while classUnlocks
  // lists node indices and is searched by value. The negative test comes first because an absent
  // parent (-1) would otherwise match an empty classUnlocks entry (-1).
  auto held = [&](int n) {
    if (n < 0) return false;
    if (static_cast<size_t>(n) < treeUnlocks.size() && treeUnlocks[static_cast<size_t>(n)] > 0) {
      return true;
    }
    return std::find(classUnlocks.begin(), classUnlocks.end(), n) != classUnlocks.end();
  };

  // An empty classUnlocks also counts as no starting class. This case is settled before the range
  // check and reads no nodes.
  bool noStartingClass =
      std::all_of(classUnlocks.begin(), classUnlocks.end(), [](int c) { return c == -1; });
  if (noStartingClass && !hasUnlocks) return node == START_NODE;

  const std::vector<SkillNode>& nodes = State().nodes;
  if (node < 0 || static_cast<size_t>(node) >= nodes.size()) return false;
  const SkillNode& sn = nodes[static_cast<size_t>(node)];

  // Links work both ways: a held parent, or a held node naming this one as
  // its parent.
  bool reachable = std::any_of(sn.parent.begin(), sn.parent.end(), held);
  // Nodes store their parents but not their children, so finding a held child takes a scan of the
  // whole table.
  for (size_t m = 0; !reachable && m < nodes.size(); m++) {
    const auto& p = nodes[m].parent;
    if ((p[0] == node || p[1] == node) && held(static_cast<int>(m))) reachable = true;
  }
  if (!reachable) return false;

  if (SkillNode::IsClassType(sn.type)) {
    int level = 0;
    if (sn.type >= 0 && static_cast<size_t>(sn.type) < itemClass.size()) {
      level = itemClass[static_cast<size_t>(sn.type)];
    }
    // A class node needs one level less than its value: value 3 needs level 2, and value 1 passes
    // at level 0. The 64-bit subtraction can't overflow for the smallest int.
    return static_cast<int64_t>(level) >= static_cast<int64_t>(sn.value) - 1;
  }
  return true;
}

void SkillTreeDraw::Update(float ft) {
  delta += ft;
  // Falls by 2 per second, so a trail started at 1 is gone after half a second and then stays at
  // 0.
  trailFrame = std::max(0.0f, trailFrame - 2 * ft);
}

void SkillTreeDraw::MakeTrail(Vector2 from, Vector2 to) {
  trailFrom = from;
  trailTo = to;
  trailFrame = 1;
}

Vector2 SkillTreeDraw::GetScreenLoc(Vector2 p) const { return (p - scroll) * zoom + size / 2.0f; }

Rectangle SkillTreeDraw::GetSkillRect(int img) {
  // Image 20 becomes cell 21: column 5, row 1, so x = 640 and y = 1152. Widening first keeps img +
  // 1 from overflowing.
  int64_t i = static_cast<int64_t>(img) + 1;
  return Rectangle(static_cast<int>((i % 16) * 128), static_cast<int>((i / 16) * 128 + 1024), 128, 128);
}
