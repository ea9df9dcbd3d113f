/*
 * Runs the smith's and the chemist's work: raising a piece of gear by one upgrade level, or
 * turning it into another item of its category. Init collects the inventory slots that qualify,
 * SetLootFromCategory fills the rows of the chosen category, and BuildPreview works out the result
 * and what it takes. Once Affordable agrees, OpenConfirm copies result, price and source item into
 * a confirmation level. Upgrade and Transmute check everything again against the live inventory
 * before they take payment and change the slot. After a Yes the list is built anew, because the
 * slots it was made from may have changed.
 */
#include "dialog/SmithLevels.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/Loaded.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/ShopLevels.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/PlayerDraw.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/NPCMgr.h"
#include "online/Achievements.h"
#include "player/InvPicker.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
#include "services/ScrollManager.h"

namespace {

using LC = LootCatalog;

constexpr int kAchievementFullUpgrade = 35;

Rectangle Rect(float x, float y, float w, float h) {
  return Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}
Color White(float a) { return Color(1.0f, 1.0f, 1.0f, a); }
// A row the player falls short of turns red.
Color Need(bool shortOf, float a) { return shortOf ? Color(1.0f, 0.0f, 0.0f, a) : White(a); }

// Input is ignored while the menu is moving between levels or a HUD dialog is open.
bool Busy(const Player& p) {
  return p.dialog.menuMgr.transMode != DialogMenuMgr::TRANS_NONE || HUD::IsDialogActive(p.ID);
}

bool Gear(int category) {
  return category == LC::CATEGORY_WEAPON || category == LC::CATEGORY_SHIELD || category == LC::CATEGORY_ARMOR;
}

// Heavy armour (poise above 0) and light armour never turn into each other.
bool SameWeightClass(const LootDef& a, const LootDef& b) {
  // Weight matters for armour only; other categories pass.
  if (a.category != LC::CATEGORY_ARMOR) return true;
  return (a.GetValue(LootDef::ARMOR_POISE) > 0) == (b.GetValue(LootDef::ARMOR_POISE) > 0);
}

// Counts by category and catalogue index, not by name. Empty loot counts as 0 held.
int Held(const Player& p, const InvLoot& l) {
  return l.Empty() ? 0 : p.playerInv.GetMaterialDefCount(l.category, l.catalogIdx);
}

// The inventory slot still holds the item the confirmation was opened on.
bool SameItem(const InvLoot* now, const InvLoot& then) {
  // The upgrade level is compared too, so a slot whose item was raised or replaced in the meantime
  // no longer matches.
  return now && !now->Empty() && now->category == then.category && now->catalogIdx == then.catalogIdx &&
         now->upgrade == then.upgrade;
}

InvLoot Named(std::string_view id) {
  InvLoot l;
  if (!id.empty()) l.InitFromName(id);
  return l;
}

// The confirmation box of both levels: 480 wide, 270 high plus 30 a
// warning line, centred, with the shop's corner pieces.
Rectangle ConfirmBox(float extraLines, float s, const Player* p) {
  const Vector2 screen = ScrollManager::State().screenSize;
  // Two warning lines make the box 330 high. It stays centred, so it grows both up and down.
  const float h = 270 + 30 * extraLines;
  return DialogMenuMgr::CoopAdjustRect(Rect(screen.X / 2 - 240 * s, screen.Y / 2 - h / 2 * s, 480 * s, h * s), p);
}

}  // namespace

// --- the list ---

Upgrades::Upgrades() : ItemGridLevel(-1, false) {
  hijackUpdate = true;
  hijackDraw = true;
}

// The only pair that works both ways is sword and longsword. IsTransmuteTarget passes the type of
// the target, not of the source, so a spear can become a poleaxe but a poleaxe can't become a
// spear. A longsword can become a sword, a gunblade or another longsword.
int Upgrades::GetAltType(int category, int type) {
  if (category != LC::CATEGORY_WEAPON) return type;
  switch (type) {
    case LootDef::WEAP_TYPE_SWORD:
      return LootDef::WEAP_TYPE_LONGSWORD;
    case LootDef::WEAP_TYPE_POLEAXE:
      return LootDef::WEAP_TYPE_SPEAR;
    case LootDef::WEAP_TYPE_GREATSCISSOR:
      return LootDef::WEAP_TYPE_GREATSWORD;
    case LootDef::WEAP_TYPE_GUNBLADE:
      return LootDef::WEAP_TYPE_LONGSWORD;
    case LootDef::WEAP_TYPE_WHIPSWORD:
      return LootDef::WEAP_TYPE_WHIP;
    case LootDef::WEAP_TYPE_LONGSWORD:
      return LootDef::WEAP_TYPE_SWORD;
    default:
      return type;
  }
}

// Only the first entry of the path is used as the recipe. Code that reads upgradePath[0] must have
// passed this test first, as IsTransmuteTarget does for its callers.
bool Upgrades::HasRecipe(const LootDef& d) { return !d.upgradePath.empty() && !d.upgradePath[0].reqLoot.empty(); }

// Whether `src` may become `d`: same category, a different name, a recipe on the target, a
// matching or related type and the same weight class. The recipe belongs to the target, not to the
// item given up.
bool Upgrades::IsTransmuteTarget(const LootDef& src, const LootDef& d) {
  return d.category == src.category && HasRecipe(d) && d.name != src.name &&
         (d.type == src.type || GetAltType(d.category, d.type) == src.type) && SameWeightClass(src, d);
}

// Finds the first material in the catalogue whose type suits the item and whose flags equal the
// grade for `level`, the item's present level. Null when there is none or no catalogue is loaded;
// BuildPreview then shows no result.
const LootDef* Upgrades::FindUpgradeMaterial(const LootDef& item, int level) {
  const LootCatalog* cat = Loaded::State().lootCatalog;
  if (!cat) return nullptr;
  const int type = item.GetUpgradeMaterial(), grade = LootDef::GetUpgradeMaterialLevel(level);
  for (const LootDef& d : cat->category[LC::CATEGORY_MATERIALS].loot)
    if (d.type == type && d.flags == grade) return &d;
  return nullptr;
}

// Decides whether an item is listed at all. For a transmutation one target whose required loot is
// in the inventory is enough. The count, the catalyst and the Vesk are left to Affordable, so an
// item may be listed that can't be paid for yet.
bool Upgrades::IsEligible(const Player& p, const InvLoot& l, int mode) {
  const LootDef* d = l.Empty() ? nullptr : l.GetDef();
  if (!d || !Gear(l.category)) return false;
  if (mode == UPGRADE_UPGRADE)
    return l.upgrade < InvLoot::GetUpgradeMax() &&
           !(l.category == LC::CATEGORY_WEAPON && d->type == LootDef::WEAP_TYPE_TORCH) &&
           !(l.category == LC::CATEGORY_SHIELD && d->type == LootDef::SHIELD_TYPE_1H_HACK);
  if (l.name == "spear_oar" || l.name == "mace_pot" || !Loaded::State().lootCatalog) return false;
  for (const LootDef& t : Loaded::State().lootCatalog->category[static_cast<size_t>(l.category)].loot)
    if (IsTransmuteTarget(*d, t) && p.playerInv.HasInvItem(t.upgradePath[0].reqLoot)) return true;
  return false;
}

// Lists each target whose required loot the player carries, in catalogue order. The upgrade level
// of the results isn't set here; BuildPreview derives it from the source item.
std::vector<TransmutationOutLoot> Upgrades::GetResults(const Player& p, const InvLoot& src) {
  std::vector<TransmutationOutLoot> out;
  const LootDef* d = src.Empty() ? nullptr : src.GetDef();
  if (!d || !Loaded::State().lootCatalog || !Gear(src.category)) return out;
  const auto& defs = Loaded::State().lootCatalog->category[static_cast<size_t>(src.category)].loot;
  for (size_t i = 0; i < defs.size(); ++i) {
    const LootDef& t = defs[i];
    if (!IsTransmuteTarget(*d, t) || !p.playerInv.HasInvItem(t.upgradePath[0].reqLoot)) continue;
    const UpgradePath& recipe = t.upgradePath[0];
    TransmutationOutLoot r;
    r.requiredLoot = Named(recipe.reqLoot);
    // The recipe's outLoot names the catalyst, a second item used up by the change. The result is
    // `t` itself.
    r.catalystLoot = Named(recipe.outLoot);
    r.outLoot.name = t.name;
    r.outLoot.category = src.category;
    r.outLoot.catalogIdx = static_cast<int>(i);
    r.outLoot.durability = t.durability;
    r.outLoot.count = 1;
    r.reqCount = recipe.reqCount;
    r.veskCost = recipe.cost;
    out.push_back(std::move(r));
  }
  return out;
}

// Gathers the qualifying slots of the whole inventory. srcLootInvStr and srcLootInvIdx run in
// parallel, one entry a slot. Each category is added once, in order of first appearance: weapon,
// armour, weapon gives two categories. The rows are filled last because they depend on these
// lists.
void Upgrades::Init(Player* p, int special, int mode) {
  InitReturn(special);
  upgradeType = mode;
  srcLootInvStr.clear();
  srcLootInvIdx.clear();
  categories.clear();
  if (p)
    for (int i = 0; i < PlayerInv::TOTAL_INVENTORY; ++i) {
      const InvLoot& l = p->playerInv.inventory[static_cast<size_t>(i)];
      if (!IsEligible(*p, l, mode)) continue;
      srcLootInvStr.push_back(l.name);
      srcLootInvIdx.push_back(i);
      if (std::find(categories.begin(), categories.end(), l.category) == categories.end())
        categories.push_back(l.category);
    }
  ResetGrid();
  page = PAGE_LIST;
  selMaterial = 0;
  previewReady = false;
  SetLootFromCategory(p);
}

// Fills lootDef, invLoot and lootInvIdx in step, so one row number fits all three; selItem relies
// on that. They stay empty when no valid category is selected.
void Upgrades::SetLootFromCategory(Player* p) {
  lootDef.clear();
  invLoot.clear();
  lootInvIdx.clear();
  previewReady = false;
  const LootCatalog* cat = Loaded::State().lootCatalog;
  if (!p || !cat || selCategory < 0 || selCategory >= static_cast<int>(categories.size())) return;
  const int k = categories[static_cast<size_t>(selCategory)];
  const Character* c = CharMgr::GetPlayerCharacter(p);
  const auto& defs = cat->category[static_cast<size_t>(k)].loot;
  for (size_t e = 0; e < srcLootInvIdx.size(); ++e) {
    const InvLoot* src = p->playerInv.GetLoot(srcLootInvIdx[e]);
    if (!src || src->category != k) continue;
    for (size_t i = 0; i < defs.size(); ++i) {
      // The slot's item is matched to its definition by the name noted in Init. The row gets a
      // copy of the item's state, while lootDef points into the catalogue and doesn't own what it
      // points at.
      if (defs[i].name != srcLootInvStr[e]) continue;
      InvLoot l;
      l.name = defs[i].name;
      l.category = k;
      l.catalogIdx = static_cast<int>(i);
      l.durability = src->durability;
      l.count = 1;
      l.upgrade = src->upgrade;
      l.equipped = c && c->equipment.IsEquippedLoot(srcLootInvIdx[e]);
      lootDef.push_back(&defs[i]);
      invLoot.push_back(l);
      lootInvIdx.push_back(srcLootInvIdx[e]);
    }
  }
}

void Upgrades::BuildPreview(Player* p) {
  // Set before any early return, so that a preview without a result isn't worked out again each
  // frame. Whatever changes the page, item or category sets it back to false.
  previewReady = true;
  // An empty compareLoot means there is no result, and Affordable then refuses.
  compareLoot.Clear();
  reqUpgradeLoot.Clear();
  if (page != PAGE_DETAILS || !p || selItem < 0 || selItem >= GetItemCount()) {
    transOutLoot.clear();
    return;
  }
  const InvLoot& item = invLoot[static_cast<size_t>(selItem)];
  if (upgradeType == UPGRADE_UPGRADE) {
    const LootDef* d = item.GetDef();
    const LootDef* m = d ? FindUpgradeMaterial(*d, item.upgrade) : nullptr;
    // Without a material to pay with there is no upgrade to show.
    if (!m) return;
    reqUpgradeLoot = Named(m->name);
    if (item.upgrade < InvLoot::GetUpgradeMax()) {
      compareLoot = item;
      // The preview is the item as it is, one level higher. The title is cleared so the copy
      // doesn't keep the one of the old level.
      compareLoot.upgrade = item.upgrade + 1;
      compareLoot.title.clear();
    }
    return;
  }
  // The results are worked out once per item and kept while up and down step through them. They
  // must be cleared when another item is chosen.
  if (transOutLoot.empty()) transOutLoot = GetResults(*p, item);
  if (transOutLoot.empty()) return;
  selMaterial = std::clamp(selMaterial, 0, static_cast<int>(transOutLoot.size()) - 1);
  compareLoot = transOutLoot[static_cast<size_t>(selMaterial)].outLoot;
  // Changing the item costs one upgrade level: +3 becomes +2, and +0 stays +0.
  compareLoot.upgrade = std::max(0, item.upgrade - 1);
}

// Tests the Vesk and the materials for the result on show. It also proves that selItem, and for a
// transmutation selMaterial, are in range, which OpenConfirm relies on.
bool Upgrades::Affordable(const Player& p) const {
  if (page != PAGE_DETAILS || selItem < 0 || selItem >= GetItemCount() || compareLoot.Empty()) return false;
  const InvLoot& item = invLoot[static_cast<size_t>(selItem)];
  if (upgradeType == UPGRADE_UPGRADE) {
    // Without a material definition there is nothing to pay with.
    if (reqUpgradeLoot.Empty()) return false;
    return p.vesk >= LootDef::GetUpgradeVeskCost(item.upgrade) &&
           Held(p, reqUpgradeLoot) >= LootDef::GetUpgradeMaterialCount(item.upgrade);
  }
  if (selMaterial < 0 || selMaterial >= static_cast<int>(transOutLoot.size())) return false;
  const TransmutationOutLoot& r = transOutLoot[static_cast<size_t>(selMaterial)];
  return p.vesk >= r.veskCost && AcceptTransmutation::HasMaterials(p, r.requiredLoot, r.catalystLoot, r.reqCount);
}

// Call only after Affordable has returned true, since the rows are indexed without a check. If the
// menu refuses the transition, nothing is set up and no sound plays.
void Upgrades::OpenConfirm(Player* p) {
  DialogMenuMgr& m = p->dialog.menuMgr;
  const InvLoot& item = invLoot[static_cast<size_t>(selItem)];
  const int slot = lootInvIdx[static_cast<size_t>(selItem)];
  if (upgradeType == UPGRADE_UPGRADE) {
    if (!m.DoLevelTrans(DialogMenuMgr::LEVEL_ACCEPT_UPGRADE)) return;
    auto& confirm = m.LevelAs<AcceptUpgrade>(DialogMenuMgr::LEVEL_ACCEPT_UPGRADE);
    confirm.Init(reqUpgradeLoot, compareLoot, slot, LootDef::GetUpgradeMaterialCount(item.upgrade),
                 LootDef::GetUpgradeVeskCost(item.upgrade));
    // Must come after Init, which clears `source`. Upgrade later compares the slot with this copy.
    confirm.source = p->playerInv.inventory[static_cast<size_t>(slot)];
  } else {
    const TransmutationOutLoot& r = transOutLoot[static_cast<size_t>(selMaterial)];
    const bool wield = p->stats.Equippable(compareLoot.GetDef()) != PlayerStats::EQUIPPABLE_FALSE;
    if (!m.DoLevelTrans(DialogMenuMgr::LEVEL_ACCEPT_TRANSMUTATION)) return;
    auto& confirm = m.LevelAs<AcceptTransmutation>(DialogMenuMgr::LEVEL_ACCEPT_TRANSMUTATION);
    // compareLoot is passed and not r.outLoot, because only compareLoot carries the reduced
    // upgrade level.
    confirm.Init(wield, r.requiredLoot, r.catalystLoot, compareLoot, slot, r.reqCount, r.veskCost);
    confirm.source = p->playerInv.inventory[static_cast<size_t>(slot)];
  }
  Sound::PlayAccept();
}

void Upgrades::SelectedUpdate(Player* p, float frameTime) {
  const int n = GetItemCount();
  if (!UpdateGrid(p, true, frameTime)) return;
  if (!previewReady) BuildPreview(p);
  if (Busy(*p)) return;

  if (page == PAGE_LIST) {
    shoplist::MoveInGrid(*p, selItem, n);
  } else {
    const bool up = PlayerMgr::GetUp(p->ID) >= 0, down = PlayerMgr::GetDown(p->ID) >= 0;
    if (up || down) {
      Sound::PlaySelect();
      const int results = static_cast<int>(transOutLoot.size());
      if (upgradeType == UPGRADE_TRANSMUTE && results > 0) {
        // Steps with wrap-around. The result count is added before the second remainder because -1
        // % 3 is -1 in C++: from 0 of 3, down gives (-1 + 3) % 3 = 2.
        selMaterial = ((selMaterial + (up ? 1 : -1)) % results + results) % results;
        BuildPreview(p);
      }
    }
  }
  // A change of category replaces the rows, so the details of the old item are left.
  if (StepCategory(p)) {
    page = PAGE_LIST;
    return;
  }
  if (PlayerMgr::GetCancel(p->ID) >= 0) {
    // Cancel goes back one step: from the details to the list, and from the list out of the level.
    if (page == PAGE_DETAILS) {
      Sound::PlayCancel();
      page = PAGE_LIST;
      previewReady = false;
    } else {
      shoplist::Leave(p, returnSpecial);
    }
    return;
  }
  if (PlayerMgr::GetAccept(p->ID) < 0) return;
  if (page == PAGE_LIST) {
    if (selItem < 0 || selItem >= n) return;
    Sound::PlayAccept();
    // The page has to change before BuildPreview, which gives no result on the list page. The old
    // results are dropped first, or those of the item viewed before would be used again.
    page = PAGE_DETAILS;
    selMaterial = 0;
    transOutLoot.clear();
    previewReady = false;
    BuildPreview(p);
  } else if (Affordable(*p)) {
    OpenConfirm(p);
  }
}

// --- drawing the list ---

void Upgrades::SelectedDraw(float scale, float a, float, Player* p) {
  hijackDraw = true;
  if (!p) return;
  const float s = scale;
  const Rectangle panel = Storefront::GetPanelRect(s, a, p);
  InvPicker::ListSource src = shoplist::DefsList(lootDef, invLoot, InvPicker::CATEGORY_TRANSMUTATION);
  src.compare = compareLoot.Empty() ? nullptr : &compareLoot;
  p->playerInv.selVector = InvPicker::DrawList(panel, a, src, scroll, p, itemAlpha, selItem, s);
  const DialogMenuMgr& m = p->dialog.menuMgr;
  // The mouse and the category strip respond only while this level is the open one and shows its
  // list.
  const bool current = &m.Level(m.curLev) == this;
  if (current && page == PAGE_LIST) shoplist::DrawGridMouse(p, panel, scroll, GetItemCount(), s, selItem);
  if (GetItemCount() > 0) DrawCategoryStrip(p, panel, a, s, current && page == PAGE_LIST);
  int left = InvPicker::STRING_SELECT;
  if (page == PAGE_DETAILS)
    left = !Affordable(*p)                  ? -1
           : upgradeType == UPGRADE_UPGRADE ? InvPicker::STRING_UPGRADE
                                            : InvPicker::STRING_TRANSMUTE;
  shoplist::DrawPrompts(p, panel, left, InvPicker::STRING_CANCEL, 360, s, a);
  if (selItem < 0 || selItem >= GetItemCount()) return;
  if (page == PAGE_LIST) {
    InvPicker::DrawItemInfo(panel, selItem, 0.85f * a, p, src, InvPicker::PAGE_STATS, s);
    return;
  }
  if (!compareLoot.Empty()) {
    // The result against the item as it is now.
    const std::vector<const LootDef*> defs{compareLoot.GetDef()};
    // `after` only points at these local vectors, so they must live until DrawItemInfo returns.
    const std::vector<InvLoot> shown{compareLoot};
    InvPicker::ListSource after;
    after.defs = &defs;
    after.instances = &shown;
    after.kind = InvPicker::CATEGORY_TRANSMUTATION;
    after.compare = &invLoot[static_cast<size_t>(selItem)];
    InvPicker::DrawItemInfo(panel, 0, a, p, after, InvPicker::PAGE_STATS, s);
  }
  DrawRequirements(p, panel, s, a);
}

// Draws the panel left of the list with the result, the materials and the Vesk. It indexes invLoot
// with selItem unchecked; SelectedDraw has already returned if that is out of range.
void Upgrades::DrawRequirements(Player* p, const Rectangle& panel, float s, float a) {
  const Rectangle box = Rect(static_cast<float>(panel.X) - 250 * s, static_cast<float>(panel.Y), 240 * s,
                             static_cast<float>(panel.Height));
  InterfaceRender::DrawRect(box, 0.9f * a, 0, 0.2f);
  const float cx = box.Center().X;
  const float picY = static_cast<float>(box.Y) + 90 * s;
  // The result, large, over a backdrop and glow.
  InterfaceRender::DrawRect(Rect(cx - 60 * s, picY - 60 * s, 120 * s, 120 * s), 0.6f * a, 1);
  InterfaceRender::DrawIcon(InterfaceRender::ICON_CIRCLE, Vector2(cx, picY), 1.4f * s, 0.5f * a);
  if (!compareLoot.Empty())
    InterfaceRender::DrawItem(Vector2(cx, picY), &compareLoot, a, 1.2f * s, p, nullptr, false, 0);
  if (upgradeType == UPGRADE_TRANSMUTE && transOutLoot.size() > 1) {
    const float clock = MapMgr::Content().map ? MapMgr::Content().map->delta : 0.0f;
    // The arrows climb from half to full strength over each unit of the map's delta, then drop
    // back.
    const float blink = a * (0.5f + 0.5f * (clock - std::floor(clock)));
    InterfaceRender::DrawArrow(Vector2(cx, picY - 76 * s), InterfaceRender::ARROW_UP, blink, 0.5f * s);
    InterfaceRender::DrawArrow(Vector2(cx, picY + 76 * s), InterfaceRender::ARROW_DOWN, blink, 0.5f * s);
  }
  float y = picY + 100 * s;
  const float lx = static_cast<float>(box.X) + 16 * s, rx = static_cast<float>(box.Right()) - 14 * s;
  static TextBuilder text;
  if (!compareLoot.Empty()) {
    InvLoot named = compareLoot;
    InterfaceRender::DrawItem(Vector2(lx + 12 * s, y), &compareLoot, a, 0.3f * s, p, nullptr, false, 0);
    Text::FromUtf8(named.GetName(), text);
    Text::DrawText(text, Vector2(lx + 34 * s, y), White(a), 0.45f * s, Text::ALIGN_LEFT, 180 * s, p,
                   Text::REPLACE_ICONS_GAME);
  }
  y += 36 * s;
  // Draws one material as held/needed, red when short, and moves y down. Empty loot draws nothing
  // and takes no space.
  auto itemRow = [&](const InvLoot& l, int need) {
    if (l.Empty()) return;
    const int held = Held(*p, l);
    const bool shortOf = held < need;
    InvLoot named = l;
    InterfaceRender::DrawItem(Vector2(lx + 12 * s, y), &l, a, 0.3f * s, p, nullptr, false, 0);
    Text::FromUtf8(named.GetName(), text);
    Text::DrawText(text, Vector2(lx + 34 * s, y), Need(shortOf, a), 0.4f * s, Text::ALIGN_LEFT, 120 * s, p,
                   Text::REPLACE_ICONS_GAME);
    text = Text::FromUtf8(std::to_string(held) + "/" + std::to_string(need));
    Text::DrawText(text, Vector2(rx, y), Need(shortOf, a), 0.45f * s, Text::ALIGN_RIGHT, p, Text::REPLACE_ICONS_GAME);
    y += 30 * s;
  };
  int cost = 0;
  if (upgradeType == UPGRADE_UPGRADE) {
    const InvLoot& item = invLoot[static_cast<size_t>(selItem)];
    itemRow(reqUpgradeLoot, LootDef::GetUpgradeMaterialCount(item.upgrade));
    cost = LootDef::GetUpgradeVeskCost(item.upgrade);
  } else if (selMaterial >= 0 && selMaterial < static_cast<int>(transOutLoot.size())) {
    const TransmutationOutLoot& r = transOutLoot[static_cast<size_t>(selMaterial)];
    // When required loot and catalyst are the same item they share one row with the sum: three
    // required plus the catalyst shows as 4. HasMaterials counts the same way.
    const bool shared = !r.catalystLoot.Empty() && r.catalystLoot.category == r.requiredLoot.category &&
                        r.catalystLoot.catalogIdx == r.requiredLoot.catalogIdx;
    itemRow(r.requiredLoot, r.reqCount + (shared ? 1 : 0));
    if (!shared) itemRow(r.catalystLoot, 1);
    cost = r.veskCost;
  }
  InterfaceRender::DrawVeskIcon(Vector2(lx + 12 * s, y), 0.4f * s, a);
  text = Text::FromUtf8(std::to_string(cost));
  Text::DrawText(text, Vector2(rx, y), Need(p->vesk < cost, a), 0.45f * s, Text::ALIGN_RIGHT, p,
                 Text::REPLACE_ICONS_GAME);
}

// --- the confirmations ---

namespace {

// Yes is row 0 and preselected; ChangeConfirm::Select takes any other row as No.
void YesNoItems(ServiceLevel& l) {
  l.item.clear();
  l.item.emplace_back(0, LocStrings::GetLocString(LocStrings::STR_YES));
  l.item.emplace_back(1, LocStrings::GetLocString(LocStrings::STR_NO));
  l.selected = 0;
}

// Level 8 current again, rebuilt on its list page.
Upgrades& BackToList(Player* p) {
  DialogMenuMgr& m = p->dialog.menuMgr;
  m.DoLevelTrans(DialogMenuMgr::LEVEL_UPGRADES);
  return m.LevelAs<Upgrades>(DialogMenuMgr::LEVEL_UPGRADES);
}

// The box with its title, warning and result; returns the box.
Rectangle DrawBox(int titleId, const std::vector<std::u16string>& warning, const InvLoot& result, float s, float a,
                  Player* p) {
  const float lines = static_cast<float>(warning.size());
  const Rectangle box = ConfirmBox(lines, s, p);
  InterfaceRender::DrawRect(box, a);
  DrawBoxCorners(box, s, a);
  const float cx = box.Center().X, top = static_cast<float>(box.Y);
  static TextBuilder text;
  Text::FromUtf8(LocStrings::GetLocString(titleId), text);
  Text::DrawText(text, Vector2(cx, top + 40 * s), Color(0.9f, 0.9f, 0.9f, a), 0.55f * s, Text::ALIGN_CENTER, p,
                 Text::REPLACE_ICONS_MENU);
  for (size_t i = 0; i < warning.size(); ++i) {
    std::u16string line = warning[i];
    Text::DrawText(line, Vector2(cx, top + (100 + 30 * static_cast<float>(i)) * s), Color(1.0f, 0.4f, 0.4f, a),
                   0.5f * s, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }
  // The result sits 120 below the top without a warning. Two warning lines push it to 120 + 60 +
  // 16 = 196.
  const float y = top + (120 + (lines > 0 ? 30 * lines + 16 : 0)) * s;
  InvLoot named = result;
  Text::FromUtf8(named.GetName(), text);
  const float w = Text::GetStringSpace(text, 0.55f * s, p, Text::REPLACE_ICONS_MENU);
  // Icon and name are centred as one block, with 60 kept for the icon. A name 200 wide at scale 1
  // starts the block at cx - 130 and the text at cx - 70.
  const float x = cx - (w + 60 * s) / 2;
  InterfaceRender::DrawItem(Vector2(x + 24 * s, y), &result, a, 0.45f * s, p, nullptr, false, 0);
  Text::DrawText(text, Vector2(x + 60 * s, y), White(a), 0.55f * s, Text::ALIGN_LEFT, p, Text::REPLACE_ICONS_MENU);
  return box;
}

}  // namespace

ChangeConfirm::ChangeConfirm() : ServiceLevel(DialogMenuMgr::LEVEL_UPGRADES, true) { horizontalButtons = true; }

// Resets everything both confirmations share. `source` and `warning` are emptied here, so they
// have to be filled after this call.
void ChangeConfirm::InitChange(const InvLoot& mat, const InvLoot& res, int invSlot, int n, int vesk) {
  InitReturn(-1);
  YesNoItems(*this);
  material = mat;
  result = res;
  slot = invSlot;
  count = n;
  cost = vesk;
  source.Clear();
  warning.clear();
}

void ChangeConfirm::Select(Player* p) {
  if (!p) return;
  if (selected != 0) {
    BackToList(p);
    return;
  }
  // The category is noted before the list is built anew, because Init makes new categories and the
  // same index could then mean another one.
  Upgrades& list = p->dialog.menuMgr.LevelAs<Upgrades>(DialogMenuMgr::LEVEL_UPGRADES);
  const int cat = list.selCategory >= 0 && list.selCategory < static_cast<int>(list.categories.size())
                      ? list.categories[static_cast<size_t>(list.selCategory)]
                      : -1;
  // A refused change only plays the cancel sound. The list is rebuilt in both cases.
  if (!Carry(p)) Sound::PlayCancel();
  BackToList(p);
  list.Init(p, list.returnSpecial, list.upgradeType);
  if (!keepCategory) return;
  // On the same category while it still exists.
  const auto it = std::find(list.categories.begin(), list.categories.end(), cat);
  if (it != list.categories.end()) {
    list.selCategory = static_cast<int>(it - list.categories.begin());
    // The rows don't follow selCategory by themselves and must be filled again.
    list.SetLootFromCategory(p);
  }
}

void ChangeConfirm::Cancel(Player* p) {
  if (p) BackToList(p);
}

void ChangeConfirm::SelectedDraw(float scale, float a, float, Player* p) {
  hijackDraw = true;
  if (!p) return;
  const Rectangle box = DrawBox(TitleString(), warning, result, scale, a, p);
  DrawBoxItems(p, box, static_cast<float>(box.Height) - 48 * scale, scale, a);
}

void AcceptUpgrade::Init(const InvLoot& mat, const InvLoot& res, int invSlot, int n, int vesk) {
  InitChange(mat, res, invSlot, n, vesk);
}

// Repeats the checks of the list at the moment of the Yes. The slot must still hold the same item
// at the same level, below the maximum, with enough Vesk and material.
bool AcceptUpgrade::CanUpgrade(const Player& p) const {
  const InvLoot* now = p.playerInv.GetLoot(slot);
  return !material.Empty() && material.GetDef() && SameItem(now, source) && now->upgrade < InvLoot::GetUpgradeMax() &&
         p.vesk >= cost && Held(p, material) >= count;
}

// Either everything happens or nothing: false is returned before anything is taken. After the
// check the slot is known to hold an item.
bool AcceptUpgrade::Upgrade(Player* p) {
  if (!p || !CanUpgrade(*p)) return false;
  for (int i = 0; i < count; ++i) p->playerInv.UseMaterialDef(material.category, material.catalogIdx);
  p->vesk -= cost;
  InvLoot& item = *p->playerInv.GetLoot(slot);
  // Copied before the level goes up, because the glow is given both the old and the new item.
  const InvLoot before = item;
  item.upgrade++;
  item.title.clear();
  if (item.upgrade >= InvLoot::GetUpgradeMax()) Achievements::AwardAchievement(kAchievementFullUpgrade, p);
  p->draw.InitUpgradeGlow(*p, p->dialog.npcIdx, before, item, PlayerDraw::UPGRADE_BLACK);
  NPCMgr::SetIvrenholdNPCAnimation(p->dialog.npcIdx, "smith");
  return true;
}

void AcceptTransmutation::Init(bool wield, const InvLoot& mat, const InvLoot& cat, const InvLoot& res, int invSlot,
                               int n, int vesk) {
  InitChange(mat, res, invSlot, n, vesk);
  canWield = wield;
  catalyst = cat;
  // Set after InitChange, which empties the warning. It appears only when the player can't wield
  // the result.
  if (!canWield) warning = WordWrap::Wrap(Text::FromUtf8(LocStrings::GetLocString(253)), WARNING_WRAP);
}

bool AcceptTransmutation::HasMaterials(const Player& p, const InvLoot& mat, const InvLoot& cat, int n) {
  if (mat.Empty() || cat.Empty() || !mat.GetDef() || !cat.GetDef()) return false;
  const bool shared = mat.category == cat.category && mat.catalogIdx == cat.catalogIdx;
  // One stack has to serve as both material and catalyst. With n = 3 it takes 4; testing the two
  // apart would pass with 3 and leave nothing for the catalyst.
  if (shared) return Held(p, mat) >= n + 1;
  return Held(p, mat) >= n && Held(p, cat) >= 1;
}

bool AcceptTransmutation::CanTransmute(const Player& p) const {
  return !result.Empty() && result.GetDef() && SameItem(p.playerInv.GetLoot(slot), source) && p.vesk >= cost &&
         HasMaterials(p, material, catalyst, count);
}

// Takes `count` pieces of the material, one catalyst and the Vesk, then overwrites the item in its
// own slot. Because the slot number stays the same, equipment that refers to it can simply be read
// again.
bool AcceptTransmutation::Transmute(Player* p) {
  if (!p || !CanTransmute(*p)) return false;
  for (int i = 0; i < count; ++i) p->playerInv.UseMaterialDef(material.category, material.catalogIdx);
  p->playerInv.UseMaterialDef(catalyst.category, catalyst.catalogIdx);
  p->vesk -= cost;
  InvLoot& item = *p->playerInv.GetLoot(slot);
  const InvLoot before = item;
  InvLoot after = result;
  // Derived from the item really in the slot: one level lower, not below 0. The equipped mark is
  // carried over, since the result takes the source's place.
  after.upgrade = std::max(0, before.upgrade - 1);
  after.count = 1;
  after.equipped = before.equipped;
  after.title.clear();
  item = after;
  p->draw.InitUpgradeGlow(*p, p->dialog.npcIdx, before, item, PlayerDraw::UPGRADE_ALCHEMY);
  NPCMgr::SetIvrenholdNPCAnimation(p->dialog.npcIdx, "chemist");
  // Equipment that held the source now holds the result.
  if (Character* c = CharMgr::GetPlayerCharacter(p)) {
    CharEquipment& eq = c->equipment;
    auto again = [&](EquippedLoot& e) {
      if (e.invIdx < 0 || e.catalogIdx < 0) return;
      // An off-hand weapon is marked by adding LOADOUT_OFFHAND_WEAP_IDX to its catalogue index.
      // The mark is read before SetFromInventory and added again afterwards if the refreshed index
      // lacks it, or the weapon would no longer count as off-hand.
      const bool offHandWeapon = e.catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
      e.SetFromInventory(e.invIdx, c);
      if (offHandWeapon && e.catalogIdx >= 0 && e.catalogIdx < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX)
        e.catalogIdx += CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
    };
    // Every loadout is refreshed, not just the one in use, as the changed slot may appear in
    // several.
    for (auto& lo : eq.loadout) {
      again(lo[CharEquipment::LOADOUT_WEAPON]);
      again(lo[CharEquipment::LOADOUT_SHIELD]);
    }
    for (EquippedLoot* e : {&eq.helm, &eq.armor, &eq.boots, &eq.gloves}) again(*e);
  }
  return true;
}
