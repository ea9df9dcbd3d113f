/*
 * Fills three of a player's dialog levels with choices and carries out the one that is picked.
 * Each Init builds its list from game data, and Select or Offer then acts on the selected
 * position. To open a further level, the code first asks the player's menu manager for the
 * transition and initialises the target only if that succeeds. The shrine code looks the shrine up
 * afresh whenever it needs it, so no level keeps a shrine pointer between calls.
 */
#include "dialog/ConversationLevels.h"

#include <algorithm>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/NPCDialogCatalog.h"
#include "dialog/ServiceLevels.h"
#include "dialog/ShopLevels.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "map/MapMgr.h"
#include "player/InvPicker.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

// The item list and itemEnglish are filled in step, because Select uses the position in one to
// index the other.
void NPCQuestion::Init(const std::string& t, const std::vector<NodeOption>& options, Player* p) {
  title = t;
  item.clear();
  itemEnglish.clear();
  for (size_t i = 0; i < options.size(); ++i) {
    const NodeOption& o = options[i];
    item.emplace_back(static_cast<int>(i), o.text[0], std::string_view(), p);
    itemEnglish.push_back(o.text[0]);
  }
  selected = 0;
}

void NPCQuestion::Select(Player* p) {
  // The shared update calls Select on Accept even when the list is empty, so the index must be
  // checked here.
  if (selected < 0 || selected >= static_cast<int>(itemEnglish.size())) return;
  // The whole English text is passed on, including any "|" part that the drawn item leaves out.
  NPCDialogCatalog::QuestionSelect(p, itemEnglish[static_cast<size_t>(selected)]);
}

namespace {

// Returns a pointer into the shrine manager's own storage, or null when the index is out of range
// or that entry is empty. Callers must not keep or free it.
const Ivrenhold* ShrineOf(const Player* p) {
  const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  const int in = MapMgr::Shrines().GetIvrenholdIn(c);
  if (in < 0 || in >= IvrenholdMgr::MAX_IVRENHOLDS) return nullptr;
  const auto& s = MapMgr::Shrines().ivrenholds[static_cast<size_t>(in)];
  return s ? &*s : nullptr;
}

// The index is returned unchecked, so the caller has to test its range before indexing with it.
int ShrineIdxOf(const Player* p) {
  const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  return MapMgr::Shrines().GetIvrenholdIn(c);
}

// A shrine whose creed is outside the table counts as level 0, which gives the same menu as a
// creed the player has not joined.
int CreedLevelIn(const Player& p, const Ivrenhold& s) {
  return s.creed >= 0 && s.creed < Player::TOTAL_CREEDS ? p.creedLevel[static_cast<size_t>(s.creed)] : 0;
}

void Modal(const Player* p, int title, int text) {
  HUD::AddModalDialog(p ? p->ID : -1, Text::FromUtf8(LocStrings::GetLocString(title)),
                      Text::FromUtf8(LocStrings::GetLocString(text)));
}

bool IsCoop(const Player* p) {
  // The test for an index above -1 keeps a player from matching while there is no co-op player.
  return p && GameState::Program().coopPlayerIdx > -1 && p->ID == GameState::Program().coopPlayerIdx;
}

}  // namespace

// The order of the add calls must match the position constants of the chosen layout, since Select
// compares the selected position with them. Without a player or a shrine, the old items and layout
// stay as they are.
void IconMain::Init(Player* p) {
  if (p) p->dialog.dialogCatIdx = -1;
  const Ivrenhold* s = ShrineOf(p);
  if (!s || !p) return;
  const int level = CreedLevelIn(*p, *s);
  auto add = [this](int idx, int str) { item.emplace_back(idx, LocStrings::GetLocString(str)); };
  item.clear();
  if (level == -1) {
    layout = LAYOUT_APOSTATE;
    add(APOS_LEVEL_UP, 308);
    add(APOS_SKILL_TREE, 310);
    add(APOS_DONE, 309);
  } else if (level == 0) {
    layout = LAYOUT_LONG;
    add(LONG_TAKE_OATH, 311);
    add(LONG_LEVEL_UP, 308);
    add(LONG_SKILL_TREE, 310);
    add(LONG_DONE, 309);
  } else {
    layout = LAYOUT_MEMBER;
    add(LEVEL_UP, 308);
    add(SKILL_TREE, 310);
    add(STATUE_STUFF, 312);
    add(DONE, 309);
  }
  selected = 0;
}

void IconMain::Select(Player* p) {
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  int choice = selected;
  // The same four choices in every layout, by position.
  enum { UP, TREE, OATH, OFFER, CLOSE } what = CLOSE;
  // The same position means different things in each layout: position 2 closes the apostate menu,
  // opens the skill tree in the long one and opens the offerings for a member. A position that
  // matches nothing closes the menu.
  if (layout == LAYOUT_APOSTATE)
    what = choice == APOS_LEVEL_UP ? UP : choice == APOS_SKILL_TREE ? TREE : CLOSE;
  else if (layout == LAYOUT_LONG)
    what = choice == LONG_TAKE_OATH ? OATH : choice == LONG_LEVEL_UP ? UP : choice == LONG_SKILL_TREE ? TREE : CLOSE;
  else
    what = choice == LEVEL_UP ? UP : choice == SKILL_TREE ? TREE : choice == STATUE_STUFF ? OFFER : CLOSE;
  switch (what) {
    case UP:
      // At the level cap the player gets a message and the menu stays where it is.
      if (p->stats.level >= MAX_LEVEL)
        Modal(p, 446, 447);
      else if (m.DoLevelTrans(DialogMenuMgr::LEVEL_UP_YOU_SURE))
        m.LevelAs<LevelUpYouSure>(DialogMenuMgr::LEVEL_UP_YOU_SURE).Init(p);
      break;
    case TREE:
      if (m.DoLevelTrans(DialogMenuMgr::LEVEL_SKILL_TREE))
        m.LevelAs<MenuSkillTree>(DialogMenuMgr::LEVEL_SKILL_TREE).Init(p);
      break;
    case OATH:
      // The creed level is read again here, so a player who already has a positive level cannot
      // reach the oath.
      if (const Ivrenhold* s = ShrineOf(p); s && CreedLevelIn(*p, *s) <= 0)
        if (m.DoLevelTrans(DialogMenuMgr::LEVEL_JOIN_CREED_YOU_SURE))
          m.LevelAs<JoinCreedYouSure>(DialogMenuMgr::LEVEL_JOIN_CREED_YOU_SURE).Init(p);
      break;
    case OFFER:
      // The co-op player gets a message instead of the offering grid. For the main player, this
      // level is passed as the one that Cancel returns to.
      if (IsCoop(p))
        Modal(p, 460, 1028);
      else if (ShrineOf(p) && m.DoLevelTrans(DialogMenuMgr::LEVEL_ICON_OFFER))
        m.LevelAs<IconOffer>(DialogMenuMgr::LEVEL_ICON_OFFER).Init(DialogMenuMgr::LEVEL_ICON_MAIN, p);
      break;
    default:
      m.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
      break;
  }
}

void IconMain::Cancel(Player* p) {
  if (p) p->dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
}

// The 0 result doubles as the test for "not an offering" in IsOffering, so a new kind of offering
// needs a case here to be listed at all.
int IconOffer::GetMerchantType(int flags) {
  switch (flags) {
    case 10:
      return 2;
    case 11:
      return 1;
    case 12:
      return 4;
    case 13:
      return 3;
    case 23:
      return 5;
    case 24:
      return 6;
    case 25:
      return 7;
    case 26:
      return 8;
    default:
      return 0;
  }
}

namespace {

// The offering items' definitions: material items of a merchant type.
bool IsOffering(const InvLoot& l) {
  const LootDef* d = l.Empty() ? nullptr : l.GetDef();
  // Materials of type 7 are left out even when their flags would map to a merchant.
  return d && d->category == LootCatalog::CATEGORY_MATERIALS && d->type != 7 &&
         IconOffer::GetMerchantType(d->flags) > 0 && l.count > 0;
}

}  // namespace

// Also run after each offering. The lists hold copies of the inventory entries, so their counts go
// stale once the inventory changes.
void IconOffer::Init(int ret, Player* p) {
  returnLevel = ret;
  invLoot.clear();
  lootDef.clear();
  if (p)
    for (const InvLoot& l : p->playerInv.inventory)
      if (IsOffering(l)) {
        invLoot.push_back(l);
        lootDef.push_back(l.GetDef());
      }
  itemAlpha.assign(invLoot.size(), 0.0f);
  // Keeps the cursor near its old place: with selItem 3 and three items left it becomes 2. The
  // empty case is split off because std::clamp needs its upper bound to be no lower than its lower
  // one.
  selItem = invLoot.empty() ? 0 : std::clamp(selItem, 0, static_cast<int>(invLoot.size()) - 1);
  scroll = 0;
}

void IconOffer::SelectedUpdate(Player* p, float frameTime) {
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  const int n = static_cast<int>(invLoot.size());
  if (selItem >= n) selItem = 0;
  p->playerInv.descScroll = std::max(0.0f, p->playerInv.descScroll - p->keyRAnalog.Y * frameTime * 100);
  // A highlight takes a tenth of a second to fade fully in or out.
  for (size_t i = 0; i < itemAlpha.size(); ++i)
    itemAlpha[i] = std::clamp(itemAlpha[i] + (static_cast<int>(i) == selItem ? 10 : -10) * frameTime, 0.0f, 1.0f);
  // The fades and description scrolling above go on during a transition, but no input is taken
  // until it ends.
  if (m.transMode != DialogMenuMgr::TRANS_NONE || HUD::IsDialogActive(p->ID)) return;
  const int id = p->ID;
  const int before = selItem;
  // Up and down move by a grid row of four. With seven items, Down from 5 gives 9, which the clamp
  // below brings to 6.
  if (PlayerMgr::GetUp(id) >= 0) selItem -= 4;
  if (PlayerMgr::GetDown(id) >= 0) selItem += 4;
  if (PlayerMgr::GetLeft(id) >= 0) selItem -= 1;
  if (PlayerMgr::GetRight(id) >= 0) selItem += 1;
  selItem = n > 0 ? std::clamp(selItem, 0, n - 1) : 0;
  // A press that the clamp cancels still plays the sound and resets the description scroll.
  if (selItem != before || PlayerMgr::GetUp(id) >= 0 || PlayerMgr::GetDown(id) >= 0 || PlayerMgr::GetLeft(id) >= 0 ||
      PlayerMgr::GetRight(id) >= 0) {
    if (n > 0) {
      Sound::PlaySelect();
      p->playerInv.descScroll = 0;
    }
  }
  // With an empty grid selItem is 0 and n is 0, so Accept never reaches Offer, which indexes
  // invLoot unchecked.
  if (PlayerMgr::GetAccept(id) >= 0 && selItem < n) {
    Offer(p);
  } else if (PlayerMgr::GetCancel(id) >= 0) {
    Sound::PlayCancel();
    m.DoLevelTrans(returnLevel);
  }
  // The selected row eases into view: rows of 56 in a view of 280.
  shoplist::EaseScroll(scroll, selItem, n, InvPicker::VIEW_HEIGHT, true, frameTime);
}

void IconOffer::Offer(Player* p) {
  const int idx = ShrineIdxOf(p);
  IvrenholdMgr& shrines = MapMgr::Shrines();
  if (idx < 0 || idx >= IvrenholdMgr::MAX_IVRENHOLDS || !shrines.ivrenholds[static_cast<size_t>(idx)]) return;
  Ivrenhold& s = *shrines.ivrenholds[static_cast<size_t>(idx)];
  const LootDef* def = invLoot[static_cast<size_t>(selItem)].GetDef();
  if (!def) return;
  // The shrine is asked first, so a refusal, shown by a negative slot, costs the player nothing.
  const int slot = s.AddMerchant(GetMerchantType(def->flags));
  if (slot < 0) {
    Modal(p, 460, slot == Ivrenhold::HIRE_ALREADY ? 461 : 462);
    Sound::PlayCancel();
    return;
  }
  // Copies the hired merchant into the player's own record for this shrine and slot, if both fit
  // its tables.
  if (idx < Player::TOTAL_IVRENHOLDS && slot < Player::TOTAL_PILGRIMS)
    p->ivrenholdPilgrim[static_cast<size_t>(idx)][static_cast<size_t>(slot)] = s.merchant[static_cast<size_t>(slot)];
  p->SetIvrenholdBonuses(p->zoneEnter);
  Sound::PlayAccept();
  // Takes one unit from the first material stack with the same flags: a stack of 3 drops to 2, and
  // a stack of 1 is cleared.
  for (InvLoot& l : p->playerInv.inventory) {
    const LootDef* d = l.Empty() ? nullptr : l.GetDef();
    if (d && d->category == LootCatalog::CATEGORY_MATERIALS && d->flags == def->flags && l.count > 0) {
      if (--l.count <= 0) l.Clear();
      break;
    }
  }
  Init(returnLevel, p);
}

void IconOffer::SelectedDraw(float scale, float a, float, Player* p) {
  if (!p) return;
  const float W = ScrollManager::State().screenSize.X, H = ScrollManager::State().screenSize.Y;
  // The panel slides right by 10 scaled pixels as the alpha rises from 0 to 1.
  Rectangle panel(static_cast<int>(W / 2 + a * 10 * scale), static_cast<int>(H / 2 - 200 * scale),
                  static_cast<int>(520 * scale), static_cast<int>(370 * scale));
  panel = DialogMenuMgr::CoopAdjustRect(panel, p);
  // The shared item grid and information panel, on the offerings' list.
  const InvPicker::ListSource src = shoplist::DefsList(lootDef, invLoot, InvPicker::CATEGORY_OFFERINGS);
  p->playerInv.selVector = InvPicker::DrawList(panel, a, src, scroll, p, itemAlpha, selItem, scale);
  const DialogMenuMgr& m = p->dialog.menuMgr;
  // The mouse counts only while this is the current level, as a level may also be drawn when it is
  // not.
  if (&m.Level(m.curLev) == this)
    shoplist::DrawGridMouse(p, panel, scroll, static_cast<int>(invLoot.size()), scale, selItem, 0);
  if (selItem >= 0 && selItem < static_cast<int>(invLoot.size()))
    InvPicker::DrawItemInfo(panel, selItem, a, p, src, InvPicker::PAGE_INFO, scale);
  shoplist::DrawPrompts(p, panel, InvPicker::STRING_SELECT, InvPicker::STRING_CLOSE, 360, scale, a);
}
