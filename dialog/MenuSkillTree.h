#pragma once
// The skill-tree menu of a player's dialog menus.
class GraphicsDevice;
class Player;

class MenuSkillTree {
 public:
  // Will render player p's tree picture before the frame's drawing (comes
  // with the skill-tree menu).
  static void Prepare(GraphicsDevice*, Player*) {}
};
