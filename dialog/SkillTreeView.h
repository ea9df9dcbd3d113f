#pragma once
// Drawing one player's view of the skill tree (the picture the skill-tree
// menu renders into its target before the frame): the backdrop, the
// decorations, the links between nodes and the nodes with their state.
#include <vector>

class PlayerStats;
class SkillTreeDraw;

class SkillTreeView {
 public:
  // Draws view `v` into the current target, its top-left at (0, 0), with
  // node `selItem` selected, `points` black pearls to spend and the unlock
  // rule's answer per node in `canUnlock`. Begins and ends its own batches.
  static void Draw(const SkillTreeDraw& v, int selItem, const PlayerStats& stats, int points,
                   const std::vector<char>& canUnlock);
  // A node is held: bought at least once, or one of the starting classes.
  static bool Held(const PlayerStats& stats, int node);
};
