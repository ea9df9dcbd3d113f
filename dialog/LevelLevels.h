#pragma once
// Buying levels and spending pearls: the shrine's "level up?" box (level
// 16), the skill tree (level 6) with its tree picture, and the box that
// confirms an unlock or a removal (level 7). Each level bought gives a black
// pearl; a node costs black pearls, and gray pearls take a node back and
// refund its black pearls.
#include <memory>
#include <string>
#include <vector>

#include "dialog/ServiceLevel.h"

class GraphicsDevice;
class LootDef;
class RenderTarget2D;

class LevelUpYouSure : public ServiceLevel {
 public:
  // The highest level a character can reach.
  static constexpr int MAX_CHAR_LEVEL = 549;
  static constexpr int ITEM_YES = 0;
  static constexpr int ITEM_NO = 1;

  LevelUpYouSure();
  void Init(Player* p);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  // One level more (false, with nothing changed, when the Vesk does not
  // cover it or it would pass the highest level) or one fewer (false at 1).
  bool Raise(const Player& p);
  bool Lower(const Player& p);
  // The level Yes would reach: the current one plus the count, bounded by
  // the Vesk the player holds now; the current level when nothing can be
  // bought.
  int PreviewLevel(const Player& p) const;
  // The statistics panel's preview (compareStats) at that level.
  void UpdatePreview(Player& p) const;

  int levelCount = 1;
  int veskCost = 0;
  bool canLevel = false;
  std::string q = "?";
};

class MenuSkillTree : public ServiceLevel {
 public:
  static constexpr int TARGET_W = 590;
  static constexpr int TARGET_H = 520;
  static constexpr float ZOOM_NEAR = 0.3f;
  static constexpr float ZOOM_FAR = 0.15f;

  MenuSkillTree();
  ~MenuSkillTree() override;
  void Init(Player* p);
  void Cancel(Player* p) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  // Renders player p's tree picture before the frame's drawing.
  static void Prepare(GraphicsDevice* device, Player* p);
  // Lets the picture go with the device (made again when next shown).
  void ReleaseTarg() { rTarg.reset(); }
  // Whether any node is unlocked, then the unlock rule for every node.
  void UpdateCanUnlocks(const Player* p);
  // The view: its clock, the scroll toward the selected node, the zoom
  // toward its goal (also while the confirmation is up).
  void UpdateView(Player* p, float frameTime);
  // The node the stick or d-pad direction `dir` (y up) leads to from the
  // selected one, -1 none.
  int FindNeighbour(Vector2 dir) const;
  // Accept on the selected node: opens the confirmation, or refuses.
  void TryUnlock(Player* p);
  // The Y option on the selected node: opens the removal, or refuses.
  void TryRemove(Player* p);
  bool CanUnlock(int node) const;

  int selItem = 0;
  std::vector<char> nodeCanUnlock;
  bool needsUnlockRefresh = true;
  int zoomMode = 0;
  float goalZoom = ZOOM_NEAR;
  float descScroll = 0;
  bool coopInfoMode = false;
  float coopInfoAlpha = 0;
  float rotation = 0;
  std::unique_ptr<RenderTarget2D> rTarg;

 private:
  void DrawInfoPanel(Player* p, const Rectangle& panel, float scale, float a);
};

class AcceptLevel : public ServiceLevel {
 public:
  static constexpr int TYPE_UNLOCK = 0;
  static constexpr int TYPE_REMOVE = 1;
  static constexpr int ITEM_YES = 0;
  static constexpr int ITEM_NO = 1;

  AcceptLevel();
  void Init(int type, int cost);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  // The unlock or removal of node `node`, paid in pearls. A removal's
  // refund that finds no room in the inventory is dropped at the
  // character's feet. False, with nothing changed, when the pearls are not
  // there.
  bool Apply(Player& p, int node);

  int type = TYPE_UNLOCK;
  int cost = 0;
  // "black_pearl" and "gray_pearl", null when the catalogue lacks them.
  const LootDef* pearlDef[2] = {nullptr, nullptr};
  std::string pearlStr[2];
};
