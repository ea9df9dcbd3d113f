/*
 * Runs the menus of a shrine: taking a creed's oath, handing in materials for devotion and a
 * consumable, and paying vesk to clear corruption or broken oaths. The levels look the shrine up
 * again through ShrineOf whenever they need it, so nothing here keeps a pointer to it between
 * frames. Handing in work passes through three levels that share their selections: WorkMenu holds
 * the chosen task, WorkUpgrade the chosen reward, and AcceptWork shows both and, on Yes, calls
 * WorkMenu::TurnInItem, which reads the two selections again. A level is filled by its Init before
 * the menu moves to it, because the draw and key code work on what Init stored.
 */
#include "dialog/ShrineLevels.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/GameConsole.h"
#include "base/Locale.h"
#include "base/Saturate.h"
#include "character/CharMgr.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "dialog/ConversationLevels.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/RowList.h"
#include "dialog/ShopLevels.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "map/MapMgr.h"
#include "online/Achievements.h"
#include "player/Creeds.h"
#include "player/InvPicker.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
#include "services/ScrollManager.h"

namespace {

constexpr int kYes = 0;
constexpr int kNo = 1;
constexpr int kMaxDevotion = 7;
constexpr int kAchievementDevotion = 34;

std::string Str(int id) { return LocStrings::GetLocString(id); }

// Replaces each occurrence of `what`. The search resumes behind the inserted text, so a
// replacement that itself contains the pattern is not expanded again. `what` must not be empty,
// since an empty pattern matches everywhere and the loop would not end.
void Replace(std::string& s, std::string_view what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

std::vector<std::u16string> Wrap(const std::string& text, int width) {
  return WordWrap::Wrap(Text::FromUtf8(text), width);
}

// Creed names start at entry 34 of the stats strings, so creed 3 reads entry 37. An index outside
// the table gives an empty name instead of a bad read.
std::string CreedName(int creed) {
  const int i = 34 + creed;
  return i >= 0 && i < static_cast<int>(PlayerStats::Content().strs.size())
             ? PlayerStats::Content().strs[static_cast<size_t>(i)]
             : "";
}

// The shrine the player's character stands in, or null without a player, outside of shrines or
// when the slot is empty. The pointer refers to the manager's own entry: callers must check it and
// must not keep or delete it.
Ivrenhold* ShrineOf(const Player* p) {
  const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  IvrenholdMgr& shrines = MapMgr::Shrines();
  const int in = shrines.GetIvrenholdIn(c);
  if (in < 0) return nullptr;
  auto& s = shrines.ivrenholds[static_cast<size_t>(in)];
  return s ? &*s : nullptr;
}

// A reference into the player's levels, so assigning to it changes the player. The index is
// clamped to 0..9: creed 12 would reach the entry of creed 9.
int& Level(Player& p, int creed) { return p.creedLevel[static_cast<size_t>(std::clamp(creed, 0, 9))]; }

// Rebuilds the options with Yes first and preselected. The Select methods compare `selected` with
// kYes, so this order and the value of kYes must stay in step.
void YesNo(ServiceLevel& l) {
  l.item.clear();
  l.item.emplace_back(kYes, Str(LocStrings::STR_YES));
  l.item.emplace_back(kNo, Str(LocStrings::STR_NO));
  l.selected = 0;
}

// The highlights of a list ease toward the selected row; the scroll keeps
// it in view.
void EaseList(std::vector<WorkItem>& list, int sel, float& scroll, float frameTime) {
  for (size_t i = 0; i < list.size(); ++i)
    list[i].alpha = rowlist::EaseHighlight(list[i].alpha, static_cast<int>(i) == sel, frameTime);
  rowlist::EaseScroll(scroll, sel, static_cast<int>(list.size()), frameTime);
}

// Up and Down by one, clamped; true when a key moved the selection.
bool UpDown(const Player& p, int& sel, int n) {
  const int before = sel;
  if (PlayerMgr::GetUp(p.ID) >= 0) sel--;
  if (PlayerMgr::GetDown(p.ID) >= 0) sel++;
  // Up and Down in the same frame cancel out. At either end of the list the clamp restores the old
  // row, so no sound plays, and an empty list gives row 0, which callers must still check against
  // the count.
  sel = n > 0 ? std::clamp(sel, 0, n - 1) : 0;
  if (sel != before) Sound::PlaySelect();
  return sel != before;
}

// True while keys must be ignored: during a menu transition or while the HUD shows a dialog. The
// updates ease their lists before asking this, so the highlights go on moving meanwhile.
bool Busy(const Player& p) {
  return p.dialog.menuMgr.transMode != DialogMenuMgr::TRANS_NONE || HUD::IsDialogActive(p.ID);
}

// An item id with an optional "/count" (1 when absent).
InvLoot LootOf(const std::string& entry) {
  InvLoot l;
  // Without a slash, find returns npos and substr then takes the whole entry as the item id.
  const size_t slash = entry.find('/');
  l.InitFromName(entry.substr(0, slash));
  l.count = 1;
  if (slash != std::string::npos) {
    int n = 0;
    // Reads digits up to the first other character: "abc/12x" gives 12 and "abc/" gives 0. The
    // limit is tested before each digit, so the largest result is 999999 and the int cannot
    // overflow.
    for (size_t i = slash + 1; i < entry.size() && entry[i] >= '0' && entry[i] <= '9' && n < 100000; ++i)
      n = n * 10 + (entry[i] - '0');
    l.count = n;
  }
  return l;
}

// `gap` is in unscaled pixels: with a gap of 30 and a scale of 2 the third line lies 120 below the
// first.
void DrawLines(const std::vector<std::u16string>& lines, Vector2 at, float gap, float scale, float a, Player* p) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u16string line = lines[i];
    Text::DrawText(line, at + Vector2(0, gap * static_cast<float>(i) * scale), Color(0.9f, 0.9f, 0.9f, a), 0.5f * scale,
                   Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }
}

// A box of `size` centred on the screen, shifted for co-op.
Rectangle Box(Vector2 size, float scale, const Player* p) {
  // On a 1280 x 720 screen at scale 1 a 480 x 270 box starts at (400, 225). The result depends
  // only on the arguments and the screen, so draw methods can call this again with the same size
  // to place options in the box that DrawBoxWithLines has just drawn.
  const Vector2 s = ScrollManager::State().screenSize;
  Rectangle r(static_cast<int>(s.X / 2 - size.X / 2 * scale), static_cast<int>(s.Y / 2 - size.Y / 2 * scale),
              static_cast<int>(size.X * scale), static_cast<int>(size.Y * scale));
  return DialogMenuMgr::CoopAdjustRect(r, p);
}

void DrawBoxWithLines(ServiceLevel& l, const std::vector<std::u16string>& lines, Vector2 size, float linesY,
                      float scale, float a, Player* p) {
  l.hijackDraw = true;
  const Rectangle box = Box(size, scale, p);
  InterfaceRender::DrawRect(box, a);
  DrawLines(lines, Vector2(box.Center().X, static_cast<float>(box.Y) + linesY * scale), 30, scale, a, p);
}

}  // namespace

// --- joining ---

JoinCreedYouSure::JoinCreedYouSure() : ServiceLevel(DialogMenuMgr::LEVEL_ICON_MAIN, true) { horizontalButtons = true; }

// Without a player or a shrine the question stays empty while Yes and No are already there; Select
// then changes nothing and goes back.
void JoinCreedYouSure::Init(Player* p) {
  InitReturn(-1);
  YesNo(*this);
  lines.clear();
  const Ivrenhold* s = ShrineOf(p);
  if (!p || !s) return;
  std::string text = Str(LocStrings::STR_TAKE_THE_OATH);
  Replace(text, "[c]", CreedName(s->creed));
  // The first text names the shrine's creed, the second the one being left. An index of 0 or below
  // means there is no creed to leave; otherwise the wording depends on which creed's shrine this
  // is.
  const int current = p->GetCurrentCreedIdx();
  std::string leave = Str(current <= 0                         ? LocStrings::STR_JOINING_A_CREED
                          : s->creed == Creeds::CREED_UNUSED_2 ? LocStrings::STR_YOU_WILL_ABANDON
                                                               : LocStrings::STR_YOU_WILL_DENOUNCE);
  Replace(leave, "[c]", CreedName(current));
  // The question, then what the oath means on a line of its own (the word
  // wrap starts a new line at "\r\n" only).
  lines = Wrap(text + "\r\n" + leave, 40);
}

void JoinCreedYouSure::Select(Player* p) {
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  const Ivrenhold* s = ShrineOf(p);
  // Only a player without a positive level in this creed can take the oath, so confirming again
  // cannot throw a member back to the starting level. An apostate of this creed passes the test
  // too and has the old mark overwritten below.
  if (selected == kYes && s && s->creed > 0 && Level(*p, s->creed) <= 0) {
    // Every creed the player belongs to is marked as betrayed and loses its work. This must come
    // before the new level is set, or the loop would turn the fresh membership into apostasy as
    // well.
    for (int c = 0; c < Creeds::TOTAL_CREEDS; ++c)
      if (Level(*p, c) > 0) {
        Level(*p, c) = Creeds::CREED_LEVEL_APOSTATE;
        WorkMenu::PurgeWork(p, c);
      }
    Level(*p, s->creed) = Creeds::CREED_LEVEL_BUFF;
    // The main level is filled anew once the levels have changed and before the menu returns to
    // it.
    m.LevelAs<IconMain>(DialogMenuMgr::LEVEL_ICON_MAIN).Init(p);
    Ivrenhold::SetCreedAchievement(s->creed, p);
    // Indexed by creed number; an empty entry means that joining gives no item.
    static constexpr const char* kIcon[Creeds::TOTAL_CREEDS] = {
        "", "icon_iron", "icon_cleric", "icon_three", "icon_wood", "icon_dark", "icon_splendor", "", "icon_fire", ""};
    const std::string icon = kIcon[s->creed];
    // A player who comes back to a creed and still has its icon gets no second one. The pickup is
    // announced only when Add returned a slot.
    if (!icon.empty() && !p->playerInv.HasInvItem(icon)) {
      InvLoot l;
      l.InitFromName(icon);
      if (!l.Empty())
        if (const int slot = p->playerInv.Add(l, true, 1); slot >= 0) p->AddPickup(slot, l.category, l.catalogIdx, 1);
    }
    p->SetIvrenholdBonuses(p->zoneEnter);
  }
  m.DoLevelTrans(DialogMenuMgr::LEVEL_ICON_MAIN);
}

void JoinCreedYouSure::Cancel(Player* p) {
  if (p) p->dialog.menuMgr.DoLevelTrans(DialogMenuMgr::LEVEL_ICON_MAIN);
}

void JoinCreedYouSure::SelectedDraw(float scale, float a, float, Player* p) {
  DrawBoxWithLines(*this, lines, {480, 270}, 40, scale, a, p);
  DrawBoxItems(p, Box({480, 270}, scale, p), 212 * scale, scale, a);
}

// --- creed work ---

WorkMenu::WorkMenu() : ServiceLevel(-1, false) {
  hijackUpdate = true;
  hijackDraw = true;
}

// The flag that marks a task as done: creed 3, item "ore", count 5 and index 2 give
// "#wi#_3_ore_5_2". The index keeps two tasks with the same item and count apart. PurgeWork relies
// on the prefix and on the creed digit right behind it, so change the two together.
std::string WorkMenu::WorkFlag(int creed, const WorkItem& w) {
  return "#wi#_" + std::to_string(creed) + "_" + w.loot + "_" + std::to_string(w.count) + "_" + std::to_string(w.idx);
}

// Splits an entry of the form "ore/5 2" into item "ore", count 5 and devotion 2. A malformed entry
// comes back with only its index set.
WorkItem WorkMenu::ParseTask(const std::string& entry, int idx) {
  WorkItem w;
  w.idx = idx;
  const size_t slash = entry.find('/');
  // The blank is searched from the slash onwards, so a blank inside the item id does not cut the
  // entry.
  const size_t blank = entry.find(' ', slash == std::string::npos ? 0 : slash);
  if (slash == std::string::npos || slash == 0 || blank == std::string::npos) return w;
  auto number = [](std::string_view s, int& out) {
    // Six digits at most keep the value within an int; an empty or longer number makes the whole
    // entry malformed.
    if (s.empty() || s.size() > 6) return false;
    out = 0;
    for (char ch : s) {
      if (ch < '0' || ch > '9') return false;
      out = out * 10 + (ch - '0');
    }
    return true;
  };
  int count = 0, devotion = 0;
  // Both numbers are read before any field is written, so a task is never half filled.
  if (!number(std::string_view(entry).substr(slash + 1, blank - slash - 1), count) ||
      !number(std::string_view(entry).substr(blank + 1), devotion))
    return w;
  w.loot = entry.substr(0, slash);
  w.count = count;
  w.devotion = devotion;
  return w;
}

// An item name that gives no item is shown by its raw id, so the row still has a text.
std::string WorkMenu::WorkTitle(const Ivrenhold*, const WorkItem& w) {
  InvLoot l;
  l.InitFromName(w.loot);
  return (l.Empty() ? w.loot : l.GetName()) + " x" + std::to_string(w.count);
}

void WorkMenu::Init(Player* p, const std::vector<std::string>& entries) {
  InitReturn(-1);
  // The raw entries are kept because TurnInItem rebuilds the list from them after a task is done.
  reserveList = entries;
  workItem.clear();
  const Ivrenhold* s = ShrineOf(p);
  if (!p || !s) return;
  int idx = 0;
  for (const std::string& e : entries) {
    if (e.find('/') == std::string::npos) continue;
    // The index rises for each entry with a slash, even one that is then skipped as malformed or
    // done. Each remaining task thus keeps its number, and with it its flag, however many others
    // are finished.
    WorkItem w = ParseTask(e, idx++);
    if (w.count <= 0 || p->GetFlag(WorkFlag(s->creed, w))) continue;
    w.title = WorkTitle(s, w);
    workItem.push_back(std::move(w));
  }
  // Keeps the selected row where it can: after the last of three tasks is done, row 2 becomes row
  // 1. An empty list gives 0.
  selItem = std::clamp(selItem, 0, std::max(0, static_cast<int>(workItem.size()) - 1));
}

int WorkMenu::GetCost(Player*) const {
  return selItem >= 0 && selItem < static_cast<int>(workItem.size()) ? workItem[static_cast<size_t>(selItem)].count : 0;
}

// Makes a creed's tasks available again by clearing its reward counters and erasing its done
// flags. The creed level is left to the caller.
void WorkMenu::PurgeWork(Player* p, int creed) {
  if (!p || creed < 0 || creed >= Creeds::TOTAL_CREEDS) return;
  GameConsole::WriteLine("Purging " + std::to_string(creed) + "...");
  p->creedUnlocks[static_cast<size_t>(creed)].fill(0);
  // A single character stands for the creed, which is enough only while creed numbers stay below
  // 10.
  const char digit = static_cast<char>('0' + creed);
  auto& flags = p->flags;
  std::erase_if(flags, [digit](const std::string& f) {
    // The length test comes first so that position 5, right behind the five characters of the
    // prefix, can be read.
    if (f.size() < 6 || f.compare(0, 5, "#wi#_") != 0 || f[5] != digit) return false;
    GameConsole::WriteLine("Purged " + f + ".");
    return true;
  });
  GameConsole::WriteLine("Purging complete.");
}

// Hands in the selected task for the selected reward. Every condition is tested before the first
// material is used, so a false result leaves the player unchanged. The tests done when the task
// was chosen are repeated because this runs later, after two more levels.
bool WorkMenu::TurnInItem(Player* p) {
  Ivrenhold* s = ShrineOf(p);
  if (!p || !s || s->creed <= 0 || selItem < 0 || selItem >= static_cast<int>(workItem.size())) return false;
  // Work counts only for a member: at level 0 or -1 it would make one.
  int& level = Level(*p, s->creed);
  if (level < Creeds::CREED_LEVEL_BUFF) return false;
  const WorkItem& w = workItem[static_cast<size_t>(selItem)];
  InvLoot cost;
  cost.InitFromName(w.loot);
  if (cost.Empty() || p->playerInv.GetMaterialDefCount(cost.category, cost.catalogIdx) < w.count) return false;
  // Materials are taken one unit per call; the count test above makes sure there are enough for
  // all of them.
  for (int i = 0; i < w.count; ++i) p->playerInv.UseMaterialDef(cost.category, cost.catalogIdx);
  // Devotion stops at the maximum: level 5 with a task worth 4 ends at 7, not 9, and reaching the
  // cap awards the achievement.
  level = Saturate::Add(level, w.devotion);
  if (level >= kMaxDevotion) {
    level = kMaxDevotion;
    Achievements::AwardAchievement(kAchievementDevotion, p);
  }
  // The reward is the row selected in WorkUpgrade, used directly as the index of the creed's
  // unlock counters. Each task raises that counter by one, up to the tally limit.
  const int reward = p->dialog.menuMgr.LevelAs<WorkUpgrade>(DialogMenuMgr::LEVEL_WORK_UPGRADE).selItem;
  if (reward >= 0 && reward < Creeds::TOTAL_UNLOCKS) {
    int& unlock = p->creedUnlocks[static_cast<size_t>(s->creed)][static_cast<size_t>(reward)];
    unlock = Saturate::AddAmount(unlock, 1, Player::MAX_TALLY);
  }
  // `w` refers into workItem, which Init clears, so the flag must be set before the list is
  // rebuilt. The flag is also what makes Init leave this task out.
  p->SetFlag(WorkFlag(s->creed, w));
  // Init stores its entries anew and resets the return special to -1, so both are saved first and
  // the special is restored afterwards.
  const std::vector<std::string> again = reserveList;
  const int back = returnSpecial;
  Init(p, again);
  InitReturn(back);
  return true;
}

void WorkMenu::SelectedUpdate(Player* p, float frameTime) {
  if (!p) return;
  const int n = static_cast<int>(workItem.size());
  // The list may have become shorter since the last frame. With no tasks the row is 0 as well,
  // which is why Accept also tests it against the count.
  if (selItem >= n) selItem = 0;
  EaseList(workItem, selItem, scroll, frameTime);
  if (Busy(*p)) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  UpDown(*p, selItem, n);
  if (PlayerMgr::GetCancel(p->ID) >= 0) {
    Sound::PlayCancel();
    m.DoSpecialTrans(returnSpecial > -1 ? returnSpecial : DialogMenuMgr::SPECIAL_RETURN_TO_DIALOG);
  } else if (PlayerMgr::GetAccept(p->ID) >= 0 && selItem < n) {
    // With too few materials Accept does nothing, not even a sound, and the reward list does not
    // open.
    InvLoot need;
    need.InitFromName(workItem[static_cast<size_t>(selItem)].loot);
    if (need.Empty() ||
        p->playerInv.GetMaterialDefCount(need.category, need.catalogIdx) < workItem[static_cast<size_t>(selItem)].count)
      return;
    Sound::PlayConfirm();
    m.LevelAs<WorkUpgrade>(DialogMenuMgr::LEVEL_WORK_UPGRADE).Init(p);
    m.DoLevelTrans(DialogMenuMgr::LEVEL_WORK_UPGRADE);
  }
}

namespace {

// The task list's panel, placed like the shop's; the reward list's is
// `shift` narrower and further right.
Rectangle ListPanel(float shift, float scale, float a, const Player* p) {
  // The same rounded amount is added to the left edge and taken from the width, so the right edge
  // stays in place.
  Rectangle r = Storefront::GetPanelRect(scale, a, p);
  r.X += static_cast<int>(shift * scale);
  r.Width -= static_cast<int>(shift * scale);
  return r;
}

// The rows of the task list (`tasks`, with the shrine's creed emblem and
// what each task asks and gives) or of the reward list (each consumable's
// picture with its count).
void DrawRows(const std::vector<WorkItem>& rows, const Rectangle& panel, float scroll, float scale, float a, Player* p,
              const Ivrenhold* s, bool tasks) {
  InterfaceRender::DrawRect(panel, a * 0.7f);
  for (size_t i = 0; i < rows.size(); ++i) {
    const rowlist::Row row = rowlist::Place(panel, static_cast<int>(i), scroll, scale, a);
    // Rows scrolled out of view have no opacity left and are skipped before any text is built for
    // them.
    if (row.alpha <= 0) continue;
    const float ra = row.alpha;
    const Vector2 at = row.at;
    // The frame goes from 0.3 of the row's opacity when not selected to the full value when the
    // highlight has eased in.
    rowlist::DrawFrame(row.rect, ra * (0.3f + 0.7f * rows[i].alpha));
    rowlist::DrawFrame(Rectangle(row.rect.X, row.rect.Y, static_cast<int>(72 * scale), static_cast<int>(72 * scale)),
                       ra);
    const Vector2 icon = at + Vector2(36, 36) * scale;
    InvLoot l;
    l.InitFromName(rows[i].loot);
    if (tasks && s)
      InterfaceRender::DrawCreed(s->creed, icon, 1.1f * scale, ra);
    else if (!l.Empty())
      InterfaceRender::DrawItem(icon, &l, ra, 0.7f * scale, p, nullptr, false, rows[i].count);
    TextBuilder title = Text::FromUtf8(rows[i].title);
    Text::DrawText(title, at + Vector2(74, 4) * scale, Color(1.0f, 1.0f, 1.0f, ra), 0.5f * scale, Text::ALIGN_LEFT, p,
                   Text::REPLACE_ICONS_MENU);
    if (!tasks || !p || l.Empty()) continue;
    // What the task asks (held of needed, red when short, and the item)
    // and what it gives (devotion).
    const int held = p->playerInv.GetMaterialDefCount(l.category, l.catalogIdx);
    // The green and blue parts of the colour: 0 leaves pure red when too little is held, 1 gives
    // white.
    const float g = held < rows[i].count ? 0 : 1;
    TextBuilder count = Text::FromUtf8(std::to_string(held) + "/" + std::to_string(rows[i].count));
    Text::DrawText(count, at + Vector2(308, 41) * scale, Color(1.0f, g, g, ra), 0.45f * scale, Text::ALIGN_LEFT, p,
                   Text::REPLACE_ICONS_MENU);
    InterfaceRender::DrawItem(at + Vector2(333 + 13, 41 + 12) * scale, &l, ra, 0.2f * scale, p, nullptr, false, 1);
    TextBuilder devotion = Text::FromUtf8(std::to_string(rows[i].devotion));
    Text::DrawText(devotion, at + Vector2(400, 41) * scale, Color(1.0f, 1.0f, 1.0f, ra), 0.45f * scale,
                   Text::ALIGN_LEFT, p, Text::REPLACE_ICONS_MENU);
    InterfaceRender::DrawIcon(InterfaceRender::ICON_STATS_CREED, at + Vector2(432 + 13, 41 + 12) * scale, 0.4f * scale,
                              ra);
  }
}

}  // namespace

// WorkUpgrade draws no prompts of its own; this strip serves both lists and picks its prompts by
// the menu's current level.
void WorkMenu::SelectedDraw(float scale, float a, float, Player* p) {
  const Rectangle panel = ListPanel(0, scale, a, p);
  DrawRows(workItem, panel, scroll, scale, a, p, ShrineOf(p), true);
  // The reward list's X shows its information page.
  const bool rewards = p && p->dialog.menuMgr.curLev == DialogMenuMgr::LEVEL_WORK_UPGRADE;
  if (rewards)
    shoplist::DrawPromptStrip(
        p, panel, {{InvPicker::STRING_TURN_IN, 20}, {InvPicker::STRING_INFO, 190}, {InvPicker::STRING_CLOSE, 360}},
        scale, a);
  else
    shoplist::DrawPromptStrip(p, panel, {{InvPicker::STRING_TURN_IN, 20}, {InvPicker::STRING_CLOSE, 360}}, scale, a);
}

WorkUpgrade::WorkUpgrade() : ServiceLevel(DialogMenuMgr::LEVEL_WORK, false) {
  hijackUpdate = true;
  hijackDraw = true;
}

void WorkUpgrade::Init(Player* p) {
  page = PAGE_LIST;
  upgradeItem.clear();
  const Ivrenhold* s = ShrineOf(p);
  if (!s || s->creed <= 0 || s->creed >= Creeds::TOTAL_CREEDS) return;
  // The rows keep the order of the creed's consumables and none is left out, because TurnInItem
  // uses the row number as the index of the unlock counter. Sorting or filtering here would credit
  // the wrong reward.
  for (const std::string& id : Creeds::State().creedDef[static_cast<size_t>(s->creed)].consumable) {
    WorkItem w;
    const InvLoot l = LootOf(id);
    w.loot = id.substr(0, id.find('/'));
    w.count = l.count;
    w.title = l.Empty() ? w.loot : InvLoot(l).GetName();
    upgradeItem.push_back(std::move(w));
  }
  selItem = 0;
  scroll = 0;
}

// The selected reward with its count, or an empty item when the selection is outside the list.
InvLoot WorkUpgrade::GetOutLoot(Player*) const {
  InvLoot l;
  if (selItem < 0 || selItem >= static_cast<int>(upgradeItem.size())) return l;
  l.InitFromName(upgradeItem[static_cast<size_t>(selItem)].loot);
  l.count = upgradeItem[static_cast<size_t>(selItem)].count;
  return l;
}

void WorkUpgrade::SelectedUpdate(Player* p, float frameTime) {
  if (!p) return;
  const int n = static_cast<int>(upgradeItem.size());
  EaseList(upgradeItem, selItem, scroll, frameTime);
  if (Busy(*p)) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  // The description is looked up and wrapped only when the page opens. That is enough because the
  // selection cannot move while the page is shown.
  if (p->keyXInfo && selItem < n) {
    Sound::PlayAccept();
    page = page == PAGE_LIST ? PAGE_DETAILS : PAGE_LIST;
    if (page == PAGE_DETAILS) {
      const LootDef* d = GetOutLoot(p).GetDef();
      // The language picks one of the definition's texts and is clamped to 0..6; an item without a
      // definition gets an empty text.
      description = Wrap(d ? d->desc[static_cast<size_t>(std::clamp(Locale::State().language, 0, 6))] : "", 36);
      descScroll = 0;
    }
  }
  if (page == PAGE_LIST) {
    UpDown(*p, selItem, n);
  } else {
    // How far the text can scroll: ten lines of 32 make 320, less 220 leaves 100, while six lines
    // fit and leave 0. SelectedDraw uses the same figures for its scroll bar.
    const float most = std::max(0.0f, static_cast<float>(description.size()) * 32 - 220);
    // With a stick value of 1 the text moves 100 pixels per second, whatever the frame rate.
    descScroll = std::clamp(descScroll + p->keyRAnalog.Y * frameTime * 100, 0.0f, most);
  }
  if (PlayerMgr::GetCancel(p->ID) >= 0) {
    Sound::PlayCancel();
    // The first Cancel only closes the information page; the next one goes back to the tasks.
    // Accept works from either page.
    if (page == PAGE_DETAILS)
      page = PAGE_LIST;
    else
      m.DoLevelTrans(DialogMenuMgr::LEVEL_WORK);
  } else if (PlayerMgr::GetAccept(p->ID) >= 0 && selItem < n) {
    Sound::PlayConfirm();
    m.LevelAs<AcceptWork>(DialogMenuMgr::LEVEL_ACCEPT_WORK).Init(p);
    m.DoLevelTrans(DialogMenuMgr::LEVEL_ACCEPT_WORK);
  }
}

void WorkUpgrade::SelectedDraw(float scale, float a, float, Player* p) {
  const Rectangle panel = ListPanel(100, scale, a, p);
  DrawRows(upgradeItem, panel, scroll, scale, a, p, nullptr, false);
  if (page != PAGE_DETAILS || selItem < 0 || selItem >= static_cast<int>(upgradeItem.size())) return;
  // The information page over the list: the consumable as its row shows
  // it, then its description in a 210 px window.
  InterfaceRender::DrawRect(panel, a * 0.9f);
  const Vector2 corner(static_cast<float>(panel.X), static_cast<float>(panel.Y));
  const WorkItem& w = upgradeItem[static_cast<size_t>(selItem)];
  const InvLoot l = GetOutLoot(p);
  rowlist::DrawFrame(Rectangle(panel.X + static_cast<int>(16 * scale), panel.Y + static_cast<int>(20 * scale),
                               static_cast<int>(72 * scale), static_cast<int>(72 * scale)),
                     a);
  InterfaceRender::DrawItem(corner + Vector2(52, 56) * scale, &l, a, 0.7f * scale, p, nullptr, false, l.count);
  TextBuilder title = Text::FromUtf8(w.title);
  Text::DrawText(title, corner + Vector2(90, 24) * scale, Color(1.0f, 1.0f, 1.0f, a), 0.5f * scale, Text::ALIGN_LEFT, p,
                 Text::REPLACE_ICONS_MENU);
  constexpr float kTop = 118, kLine = 32, kWindow = 210, kFade = 20;
  for (size_t i = 0; i < description.size(); ++i) {
    const float y = kTop + kLine * static_cast<float>(i) - descScroll;
    // Lines inside the window are fully visible and fade out over 20 pixels beyond its edges: a
    // line at 108 is 10 above the top of 118 and drawn at half strength, one at 98 not at all.
    const float la = a * std::clamp(1 - std::max(kTop - y, y - (kTop + kWindow)) / kFade, 0.0f, 1.0f);
    if (la <= 0) continue;
    TextBuilder line = description[i];
    Text::DrawText(line, Vector2(panel.Center().X, corner.Y + y * scale), Color(0.9f, 0.9f, 0.9f, la), 0.55f * scale,
                   Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }
  // The scroll bar, its thumb as long as the window's share of the text.
  const float most = static_cast<float>(description.size()) * kLine - 220;
  // Text that fits needs no bar, and this return also keeps the division by `most` below from
  // dividing by zero.
  if (most <= 0) return;
  const float trackX = static_cast<float>(panel.Right()) - 14 * scale, trackY = corner.Y + kTop * scale;
  InterfaceRender::DrawBar(Vector2(trackX, trackY), Vector2(4, kWindow) * scale, Color(0.3f, 0.3f, 0.3f, a));
  // With ten lines `most` is 100 and the thumb 210 * 220 / 320, about 144. At full scroll it is
  // moved down by the remaining 66 and so ends exactly at the bottom of the track.
  const float thumb = kWindow * 220 / (220 + most);
  InterfaceRender::DrawBar(Vector2(trackX, trackY + (kWindow - thumb) * descScroll / most * scale),
                           Vector2(4, thumb) * scale, Color(0.9f, 0.9f, 0.9f, a));
}

AcceptWork::AcceptWork() : ServiceLevel(DialogMenuMgr::LEVEL_WORK_UPGRADE, true) { horizontalButtons = true; }

// Copies the two selections for display only; the trade itself reads them again in TurnInItem. The
// task and reward lists must therefore be filled before this runs.
void AcceptWork::Init(Player* p) {
  YesNo(*this);
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  const WorkMenu& work = m.LevelAs<WorkMenu>(DialogMenuMgr::LEVEL_WORK);
  // Emptied first, so that without a valid task the box does not show the cost of an earlier one.
  costLoot = InvLoot();
  if (work.selItem >= 0 && work.selItem < static_cast<int>(work.workItem.size())) {
    costLoot.InitFromName(work.workItem[static_cast<size_t>(work.selItem)].loot);
    costLoot.count = work.workItem[static_cast<size_t>(work.selItem)].count;
  }
  outLoot = m.LevelAs<WorkUpgrade>(DialogMenuMgr::LEVEL_WORK_UPGRADE).GetOutLoot(p);
  const Ivrenhold* s = ShrineOf(p);
  std::string text = Str(LocStrings::STR_IVRENHOLDS_WILL_ADD);
  Replace(text, "[x]", CreedName(s ? s->creed : 0));
  desc = Wrap(text, 40);
  title = Str(LocStrings::STR_TURN_IN) + "?";
}

// The menu returns to the task list whether the answer was No, the trade was made or TurnInItem
// refused it.
void AcceptWork::Select(Player* p) {
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  if (selected == kYes) m.LevelAs<WorkMenu>(DialogMenuMgr::LEVEL_WORK).TurnInItem(p);
  m.DoLevelTrans(DialogMenuMgr::LEVEL_WORK);
}

void AcceptWork::Cancel(Player* p) {
  if (p) p->dialog.menuMgr.DoLevelTrans(DialogMenuMgr::LEVEL_WORK);
}

void AcceptWork::SelectedDraw(float scale, float a, float, Player* p) {
  // The lines start at 80 to leave room for the title drawn at 30.
  DrawBoxWithLines(*this, desc, {420, 300}, 80, scale, a, p);
  const Rectangle box = Box({420, 300}, scale, p);
  std::u16string t = Text::FromUtf8(title);
  Text::DrawText(t, Vector2(box.Center().X, static_cast<float>(box.Y) + 30 * scale), Color(1.0f, 1.0f, 0.6f, a),
                 0.55f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  // What is handed in, an arrow, and what is given for it.
  const float y = static_cast<float>(box.Y) + 180 * scale;
  InterfaceRender::DrawItem(Vector2(box.Center().X - 90 * scale, y), &costLoot, a, 0.5f * scale, p, nullptr, false,
                            costLoot.count);
  if (!costLoot.Empty() && !outLoot.Empty())
    InterfaceRender::DrawArrow(Vector2(box.Center().X, y), InterfaceRender::ARROW_RIGHT, a, 0.6f * scale);
  InterfaceRender::DrawItem(Vector2(box.Center().X + 90 * scale, y), &outLoot, a, 0.5f * scale, p, nullptr, false,
                            outLoot.count);
  DrawBoxItems(p, box, 262 * scale, scale, a);
}

// --- cleansing and forgiveness ---

namespace {

// The leave item of a level with nothing to pay for, or Yes and No.
void CostItems(ServiceLevel& l, int cost) {
  // The single OK item is also at selection 0, the same value as kYes. Select must therefore test
  // the cost as well as the selection, or OK would count as paying.
  if (cost > 0) {
    YesNo(l);
  } else {
    l.item.clear();
    l.item.emplace_back(kNo, Str(LocStrings::STR_OK));
    l.selected = 0;
  }
}

void Leave(ServiceLevel& l, Player* p) {
  if (p) p->dialog.menuMgr.DoSpecialTrans(l.returnSpecial > -1 ? l.returnSpecial : DialogMenuMgr::SPECIAL_DONE);
}

// The box of a cost level; returns it with its options' offset.
Rectangle DrawCostBox(ServiceLevel& l, const std::vector<std::u16string>& lines, int cost, float scale, float a,
                      Player* p, float& itemsY) {
  // A free level needs no price panel, so its box is 150 high instead of 280. The options sit 38
  // above the bottom edge, at 112 or 242.
  const Vector2 size(480, cost > 0 ? 280 : 150);
  DrawBoxWithLines(l, lines, size, 80, scale, a, p);
  const Rectangle box = Box(size, scale, p);
  if (cost > 0) {
    const Rectangle panel(static_cast<int>(box.Center().X - 100 * scale), box.Y + static_cast<int>(170 * scale),
                          static_cast<int>(200 * scale), static_cast<int>(40 * scale));
    InterfaceRender::DrawRect(panel, a, 1);
    std::u16string c = Text::FromUtf8(std::to_string(cost));
    Text::DrawText(c, Vector2(box.Center().X, static_cast<float>(panel.Y) + 8 * scale), Color(1.0f, 1.0f, 1.0f, a),
                   0.5f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }
  itemsY = (size.Y - 38) * scale;
  return box;
}

}  // namespace

CleanseCorruption::CleanseCorruption() : ServiceLevel(-1, true) { horizontalButtons = true; }

// Ten vesk for each point of corruption, so 25 points cost 250. The product is formed in 64 bits
// and then capped, so a huge value cannot overflow, and a negative one costs nothing.
int CleanseCorruption::GetCost(const Player& p) {
  return static_cast<int>(std::min<int64_t>(int64_t{std::max(0, p.corruption)} * 10, Player::MAX_TALLY));
}

void CleanseCorruption::Init(Player* p, int special) {
  InitReturn(special);
  // The price is fixed when the box opens, and Select charges this stored amount, the one the
  // player was shown.
  cost = p ? GetCost(*p) : 0;
  CostItems(*this, cost);
  lines = Wrap(Str(cost > 0 ? LocStrings::STR_WITH_VESK_EVEN : LocStrings::STR_YOU_ARE_NOT_CORRUPT), 40);
}

void CleanseCorruption::Select(Player* p) {
  if (!p) return;
  if (cost > 0 && selected == kYes) {
    // A player who cannot pay stays in the box with nothing changed and can still leave with No.
    if (p->vesk < cost) return;
    p->vesk -= cost;
    p->corruption = 0;
  }
  Leave(*this, p);
}

void CleanseCorruption::SelectedDraw(float scale, float a, float, Player* p) {
  float itemsY = 0;
  const Rectangle box = DrawCostBox(*this, lines, cost, scale, a, p, itemsY);
  DrawBoxItems(p, box, itemsY, scale, a);
}

ForgiveSin::ForgiveSin() : ServiceLevel(-1, true) { horizontalButtons = true; }

// Each creed with a negative standing adds 10000 and each one with an apostate level adds 1000;
// one creed can add both. Two bad standings and one broken oath cost 21000.
int ForgiveSin::GetCost(const Player& p) {
  int cost = 0;
  for (int c = 0; c < Creeds::TOTAL_CREEDS; ++c) {
    if (p.creedStanding[static_cast<size_t>(c)] < 0) cost += 10000;
    if (p.creedLevel[static_cast<size_t>(c)] <= Creeds::CREED_LEVEL_APOSTATE) cost += 1000;
  }
  return cost;
}

void ForgiveSin::Init(Player* p, int special) {
  InitReturn(special);
  cost = p ? GetCost(*p) : 0;
  CostItems(*this, cost);
  lines = Wrap(Str(cost > 0 ? LocStrings::STR_WITH_VESK_YOUR : LocStrings::STR_YOU_HAVE_NO_SIN), 40);
}

void ForgiveSin::Select(Player* p) {
  if (!p) return;
  if (cost > 0 && selected == kYes) {
    if (p->vesk < cost) return;
    p->vesk -= cost;
    // Undoes just what GetCost charged for: negative standings rise to 0 and apostate levels
    // become unaffiliated, while good standings and current memberships stay as they are.
    for (int& s : p->creedStanding) s = std::max(s, 0);
    for (int& l : p->creedLevel)
      if (l <= Creeds::CREED_LEVEL_APOSTATE) l = Creeds::CREED_LEVEL_UNAFFILIATED;
  }
  Leave(*this, p);
}

void ForgiveSin::SelectedDraw(float scale, float a, float, Player* p) {
  float itemsY = 0;
  const Rectangle box = DrawCostBox(*this, lines, cost, scale, a, p, itemsY);
  DrawBoxItems(p, box, itemsY, scale, a);
}
