#pragma once
// The smithy's levels of the dialog menus: the blacksmith raises an item's
// upgrade level by one, the alchemist turns an item into another of the
// same kind by recipe. Both are paid in Vesk and materials; a confirmation
// level carries each out.
#include <string>
#include <vector>

#include "dialog/ServiceLevel.h"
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

class Upgrades : public ServiceLevel {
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
  void SetLootFromCategory(Player* p);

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
  int GetItemCount() const { return static_cast<int>(invLoot.size()); }

  void Select(Player*) override {}
  void Cancel(Player*) override {}
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  int upgradeType = UPGRADE_TRANSMUTE;
  // The eligible inventory items: ids and slots, in slot order.
  std::vector<std::string> srcLootInvStr;
  std::vector<int> srcLootInvIdx;
  std::vector<int> categories;
  int selCategory = 0;
  float catScroll = 0;
  // The listed items of the selected category.
  std::vector<const LootDef*> lootDef;
  std::vector<InvLoot> invLoot;
  std::vector<int> lootInvIdx;
  std::vector<float> itemAlpha;
  int selItem = 0;
  float scroll = 0;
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

// "Upgrade?": raises the item by one level.
class AcceptUpgrade : public ServiceLevel {
 public:
  AcceptUpgrade();
  void Init(const InvLoot& material, const InvLoot& result, int slot, int count, int cost);
  // Whether the upgrade can still be paid and made (the world runs behind
  // the menu).
  bool CanUpgrade(const Player& p) const;
  // Carries it out; false (nothing changed) when it cannot be made.
  bool Upgrade(Player* p);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  InvLoot material, result;
  // The slot's item when the confirmation opened.
  InvLoot source;
  int slot = -1, count = 0, cost = 0;
};

// "Transmute?": turns the item into the chosen result.
class AcceptTransmutation : public ServiceLevel {
 public:
  static constexpr int WARNING_WRAP = 50;
  AcceptTransmutation();
  void Init(bool canWield, const InvLoot& material, const InvLoot& catalyst, const InvLoot& result, int slot, int count,
            int cost);
  // Material and catalyst counts needed of `material`'s stack together:
  // when both are the same item, one stack pays for both.
  static bool HasMaterials(const Player& p, const InvLoot& material, const InvLoot& catalyst, int count);
  bool CanTransmute(const Player& p) const;
  bool Transmute(Player* p);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  bool canWield = true;
  InvLoot material, catalyst, result;
  InvLoot source;
  int slot = -1, count = 0, cost = 0;
  std::vector<std::u16string> warning;
};
