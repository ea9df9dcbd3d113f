#pragma once
// The skill tree (skilltree/data/skilltree.zsx): a fixed graph of nodes that
// unlock item classes, attribute bonuses and potion upgrades, the rule for
// which node a player may unlock next, and the per-player tree view's
// placement. The tree view's drawing lives with the skill-tree menu
// (dialog/SkillTreeView), which owns the sheets it draws with.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class BinaryReader;

struct SkillNode {
  static constexpr int TYPE_SWORD_CLASS = 0;
  static constexpr int TYPE_AXE_CLASS_DEP = 1;
  static constexpr int TYPE_MACE_CLASS = 2;
  static constexpr int TYPE_DAGGER_CLASS = 3;
  static constexpr int TYPE_SPEAR_CLASS_DEP = 4;
  static constexpr int TYPE_SHIELD_CLASS = 5;
  static constexpr int TYPE_GREATSWORD_CLASS_DEP = 6;
  static constexpr int TYPE_GREATAXE_CLASS_DEP = 7;
  static constexpr int TYPE_GREATHAMMER_CLASS = 8;
  static constexpr int TYPE_WHIP_CLASS = 9;
  static constexpr int TYPE_STAFF_CLASS = 10;
  static constexpr int TYPE_BOW_CLASS = 11;
  static constexpr int TYPE_CROSSBOW_CLASS = 12;
  static constexpr int TYPE_PISTOL_CLASS_DEP = 13;
  static constexpr int TYPE_POLEAXE_CLASS = 14;
  static constexpr int TYPE_HALBERD_CLASS_DEP = 15;
  static constexpr int TYPE_ARMOR_CLASS = 16;
  static constexpr int TYPE_STR = 17;
  static constexpr int TYPE_DEX = 18;
  static constexpr int TYPE_MAG = 19;
  static constexpr int TYPE_WIS = 20;
  static constexpr int TYPE_END = 21;
  static constexpr int TYPE_WILL = 22;
  static constexpr int TYPE_HEALTH_POT = 23;
  static constexpr int TYPE_MANA_POT = 24;
  static constexpr int TYPE_PRAYER_CLASS = 25;
  static constexpr int TYPE_MAGIC_CLASS = 26;
  static constexpr int TYPE_WAND_CLASS = 27;
  static constexpr int TYPE_LIGHT_ARMOR_CLASS = 28;
  static constexpr int TOTAL_CLASSES = 29;
  static constexpr int MAX_PARENTS = 2;
  static constexpr int MAX_UPGRADES_PER_STAT_NODE = 5;

  int ID = 0;  // index in the file
  std::string name;
  std::array<std::string, 7> title;
  std::array<std::string, 7> desc;
  std::array<std::string, 7> baseDesc;
  std::string titleStr;  // the title in the language set at load
  int type = 0;
  int value = 0;  // class level granted, or the attribute amount
  int cost = 0;   // skill points needed
  std::array<int, MAX_PARENTS> parent{-1, -1};
  Vector2 loc;
  int img = -1;   // interface atlas node image; -1 hides the node
  int max = 1;    // how many times it can be unlocked

  // Class nodes (0..16, 25, 26, 28) need a class level; attribute, potion
  // and wand nodes do not.
  static bool IsClassType(int type);
  // 1 when the cost is above 1; 5 for the six attribute kinds; else 1.
  static int GetMax(int type, int cost);
  // `text` with every "[v]" replaced by `value` in decimal.
  static std::string ReplaceTextWithVal(std::string_view text, int value);

  bool operator==(const SkillNode&) const = default;
};

// A decoration of the tree background: a cell of the "logosegs" sheet.
struct SkillImg {
  int img = 0;
  Vector2 loc;
  float rotation = 0;
  Vector2 scale{1, 1};
  bool operator==(const SkillImg&) const = default;
};

// The loaded tree: the loaded content's member (content/DefinitionContent.h).
struct SkillTreeState {
  std::vector<SkillNode> nodes;
  std::vector<SkillImg> imgs;
  bool operator==(const SkillTreeState&) const = default;
};

class SkillTree {
 public:
  static constexpr const char* PATH = "skilltree/data/skilltree.zsx";
  // The node a player with no starting class and no unlocks may take.
  static constexpr int START_NODE = 16;

  static SkillTreeState& State();

  // Reads the tree file; throws FileNotFoundError or DataError naming it
  // and leaves the tree as it was.
  static void Init();
  // Reads a tree from `reader`; throws DataError (naming the file, the node
  // or image and the field) and keeps the old tree. A parent index outside
  // -1..node count - 1 is such an error.
  static void Init(BinaryReader& reader);

  // Whether `node` may be unlocked next by a player holding the given
  // unlock counts per node (`treeUnlocks`), starting class nodes
  // (`classUnlocks`, -1 none) and class levels per node type (`itemClass`);
  // `hasUnlocks` tells whether any node is unlocked at all. Nodes and types
  // outside those tables count as not held and level 0.
  static bool GetCanUnlock(int node, std::span<const int> treeUnlocks,
                           std::span<const int> classUnlocks, std::span<const int> itemClass,
                           bool hasUnlocks);
  // The same over a player's statistics (anything with `treeUnlocks`,
  // `classUnlocks` and `itemClass` tables).
  template <class Stats>
  static bool GetCanUnlock(int node, const Stats& stats, bool hasUnlocks) {
    return GetCanUnlock(node, std::span<const int>(stats.treeUnlocks),
                        std::span<const int>(stats.classUnlocks),
                        std::span<const int>(stats.itemClass), hasUnlocks);
  }
};

// One player's view of the tree: where it is scrolled and zoomed.
class SkillTreeDraw {
 public:
  Vector2 scroll;      // tree-space point at the view centre
  float zoom = 0.3f;
  Vector2 size;        // view size
  float delta = 0;     // animation clock, seconds
  // The streak drawn from the node left to the node selected, fading from 1.
  Vector2 trailFrom, trailTo;
  float trailFrame = 0;

  explicit SkillTreeDraw(Vector2 viewSize) : size(viewSize) {}

  // (p - scroll) x zoom + size / 2.
  Vector2 GetScreenLoc(Vector2 p) const;
  void Update(float ft);
  // Starts the streak from tree point `from` to `to`.
  void MakeTrail(Vector2 from, Vector2 to);
  // The interface atlas cell of node image `img`: 128 x 128 at
  // ((img + 1) mod 16, (img + 1) div 16) cells, 1024 pixels down.
  static Rectangle GetSkillRect(int img);
};
