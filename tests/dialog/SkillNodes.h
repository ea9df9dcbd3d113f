#pragma once
// Skill nodes made in code for the skill-tree tests.
#include "content/SkillTree.h"

namespace dialogtest {

// Node `id` of kind `type` granting `value`, costing `cost`, at `loc` in
// tree space with picture `img` (-1 hidden) and one parent (-1 none).
inline SkillNode MakeNode(int id, int type, int value, int cost, Vector2 loc, int img, int parent = -1) {
  SkillNode n;
  n.ID = id;
  n.type = type;
  n.value = value;
  n.cost = cost;
  n.loc = loc;
  n.img = img;
  n.parent[0] = parent;
  n.max = SkillNode::GetMax(type, cost);
  return n;
}

}  // namespace dialogtest
