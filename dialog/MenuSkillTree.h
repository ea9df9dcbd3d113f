#pragma once
// The skill-tree menu of a player's dialog menus (level 6). Its screen comes
// with the skill-tree menu; until then it hands control back on Cancel.
#include "dialog/ServiceLevel.h"

class GraphicsDevice;
class Player;

class MenuSkillTree : public ServiceLevel {
 public:
  MenuSkillTree() : ServiceLevel(-1, false) {}
  void Init(Player* p);
  // Will render player p's tree picture before the frame's drawing (comes
  // with the skill-tree menu).
  static void Prepare(GraphicsDevice*, Player*) {}
};
