#pragma once
// The smithy's levels of the dialog menus: the blacksmith raises an item's
// upgrade level by one, the alchemist turns an item into another of the
// same kind by recipe. Both are paid in Vesk and materials; a confirmation
// level carries each out.
#include <string>
#include <vector>

#include "dialog/ServiceLevel.h"
#include "dialog/ShopLevels.h"
#include "player/PlayerInv.h"

class LootDef;

// One possible result of a transmutation and what it takes.
struct TransmutationOutLoot {
  InvLoot requiredLoot;
  // One catalyst is used.
  InvLoot catalystLoot;
  InvLoot outLoot;
  int veskCost = 0;
  // Materials needed.
  int reqCount = 0;
};

class Upgrades : public ItemGridLevel {
 public:
  static constexpr int UPGRADE_TRANSMUTE = 0;
  static constexpr int UPGRADE_UPGRADE = 1;
  static constexpr int PAGE_LIST = 0;
  static constexpr int PAGE_DETAILS = 3;

  Upgrades();
  // Lists the eligible items of the player for `upgradeType`; Cancel on the
  // list runs `returnSpecial`.
  void Init(Player* p, int returnSpecial, int upgradeType);
  // Rebuilds the listed items of the selected category.
  void SetLootFromCategory(Player* p) override;

  // The other weapon type a transmutation result of this type may also be
  // reached from; every other category and type keeps its own.
  static int GetAltType(int category, int type);
  // Whether a definition carries a transmutation recipe.
  static bool HasRecipe(const LootDef& d);
  // Whether `d` may be what `src` turns into: a recipe, another id, the
  // type or its alternative, and for armour the same weight class.
  static bool IsTransmuteTarget(const LootDef& src, const LootDef& d);
  // The material the smith needs to raise an item of `item` from upgrade
  // level `level`; null when the catalogue has none.
  static const LootDef* FindUpgradeMaterial(const LootDef& item, int level);
  // Whether inventory item `l` is listed in mode `upgradeType`.
  static bool IsEligible(const Player& p, const InvLoot& l, int upgradeType);
  // The possible results of transmuting `src`, in catalogue order.
  static std::vector<TransmutationOutLoot> GetResults(const Player& p, const InvLoot& src);

  // Page 3: whether the player can pay for the shown change now.
  bool Affordable(const Player& p) const;

  void Select(Player*) override {}
  void Cancel(Player*) override {}
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  int upgradeType = UPGRADE_TRANSMUTE;
  // The eligible inventory items: ids and slots, in slot order.
  std::vector<std::string> srcLootInvStr;
  std::vector<int> srcLootInvIdx;
  // The slot of each listed item (whose instance carries the slot's upgrade
  // level and equipped flag).
  std::vector<int> lootInvIdx;
  int page = PAGE_LIST;
  // The item as it will be after the change; rebuilt while !previewReady.
  InvLoot compareLoot;
  bool previewReady = false;
  // Smithing: the material for the next level.
  InvLoot reqUpgradeLoot;
  // Transmutation: the possible results and the chosen one.
  std::vector<TransmutationOutLoot> transOutLoot;
  int selMaterial = 0;

 private:
  void BuildPreview(Player* p);
  void OpenConfirm(Player* p);
  void DrawRequirements(Player* p, const Rectangle& panel, float scale, float alpha);
};

// The confirmation of a change at the smithy, over its list: Yes carries
// it out (or refuses with the cancel sound when it can no longer be paid)
// and shows the list rebuilt on its first page; No and Cancel go back to
// the list.
class ChangeConfirm : public ServiceLevel {
 public:
  ChangeConfirm();
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  InvLoot material, result;
  // The slot's item when the confirmation opened.
  InvLoot source;
  int slot = -1, count = 0, cost = 0;

 protected:
  void InitChange(const InvLoot& material, const InvLoot& result, int slot, int count, int cost);
  // Carries the change out; false (nothing changed) when it cannot be made.
  virtual bool Carry(Player* p) = 0;
  // The UI string of the box's title.
  virtual int TitleString() const = 0;
  // The list keeps the category it showed.
  bool keepCategory = false;
  // Lines shown under the title.
  std::vector<std::u16string> warning;
};

// "Upgrade?": raises the item by one level.
class AcceptUpgrade : public ChangeConfirm {
 public:
  AcceptUpgrade() { keepCategory = true; }
  void Init(const InvLoot& material, const InvLoot& result, int slot, int count, int cost);
  // Whether the upgrade can still be paid and made (the world runs behind
  // the menu).
  bool CanUpgrade(const Player& p) const;
  // Carries it out; false (nothing changed) when it cannot be made.
  bool Upgrade(Player* p);

 protected:
  bool Carry(Player* p) override { return Upgrade(p); }
  int TitleString() const override { return 254; }
};

// "Transmute?": turns the item into the chosen result.
class AcceptTransmutation : public ChangeConfirm {
 public:
  static constexpr int WARNING_WRAP = 50;
  void Init(bool canWield, const InvLoot& material, const InvLoot& catalyst, const InvLoot& result, int slot, int count,
            int cost);
  // Material and catalyst counts needed of `material`'s stack together:
  // when both are the same item, one stack pays for both.
  static bool HasMaterials(const Player& p, const InvLoot& material, const InvLoot& catalyst, int count);
  bool CanTransmute(const Player& p) const;
  bool Transmute(Player* p);

  bool canWield = true;
  InvLoot catalyst;

 protected:
  bool Carry(Player* p) override { return Transmute(p); }
  int TitleString() const override { return 252; }
};
