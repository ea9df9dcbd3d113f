/*
 * Provides the shared behaviour of dialog menu levels: building option texts, turning input into a
 * selection and drawing the result. Update moves the selection, calls the level's Select or Cancel
 * and sets the fade values, which Draw then reads. Drawing also feeds back into input, because
 * hovering changes the selection and a click queues an accept press. The hijack flags let a level
 * replace the standard input or drawing, while its SelectedUpdate and SelectedDraw hooks run
 * either way.
 */
#include "dialog/DialogMenuLevel.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "dialog/DialogMenuMgr.h"
#include "hud/EntryBrightness.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/InputMapping.h"
#include "services/ScrollManager.h"

namespace {

// The result is a view into the caller's text, which must outlive it. A carriage return is removed
// only at the end.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

constexpr char16_t kLockChar = 129;

}  // namespace

// Text without a bar is returned untouched, spaces included. With one, "Give it | rope" yields
// "Give it".
std::string_view DialogMenuItem::TextPart(std::string_view text) {
  const size_t bar = text.find('|');
  return bar == std::string_view::npos ? text : Trim(text.substr(0, bar));
}

// For "Give it | rope" this yields "rope". An empty result means that the option needs no item.
std::string_view DialogMenuItem::ItemPart(std::string_view text) {
  const size_t bar = text.find('|');
  return bar == std::string_view::npos ? std::string_view() : Trim(text.substr(bar + 1));
}

// Finds the first slot holding at least one item whose name equals the id exactly, or returns -1.
// An empty id is never held.
int DialogMenuItem::FindHeldSlot(const Player& p, std::string_view id) {
  if (id.empty()) return -1;
  const auto& inv = p.playerInv.inventory;
  for (size_t i = 0; i < inv.size(); ++i)
    if (!inv[i].Empty() && inv[i].count > 0 && inv[i].name == id) return static_cast<int>(i);
  return -1;
}

// The lock is decided once, from the inventory at the time of building, so the list must be
// rebuilt to notice items gained or lost later. An id that the loot catalog does not know leaves a
// plain option that is not locked here.
DialogMenuItem::DialogMenuItem(int idx_, std::string_view english, std::string_view local, const Player* p)
    : idx(idx_) {
  // The current language's text up to its "|"; the item comes from the
  // English text.
  const std::string_view shown = local.empty() ? TextPart(english) : TextPart(local);
  str = std::string(shown);
  const std::string_view id = ItemPart(english);
  const std::string lock = InputMapping::GlyphText(kLockChar);
  if (!id.empty() && Loaded::State().lootCatalog) lDef = Loaded::State().lootCatalog->FindLoot(id);
  if (lDef) {
    // Falls back to the first title entry when titleStr is empty.
    const std::string& itemTitle = lDef->titleStr.empty() ? lDef->title[0] : lDef->titleStr;
    giveStr = str + " (" + LocStrings::GetLocString(455) + " " + itemTitle + ")";
    lockStr = lock + str + " (" + LocStrings::GetLocString(454) + " " + itemTitle + ")";
    // Without a player there is no inventory to check, so the lock is left at its default.
    if (p) locked = FindHeldSlot(*p, id) < 0;
  } else {
    lockStr = lock + str;
  }
}

// --- update -----------------------------------------------------------------

void DialogMenuLevel::Update(int id, Player* p, float frameTime) {
  if (!p) return;
  DialogMenuMgr& mgr = p->dialog.menuMgr;
  // Taken before the hook below runs, so the rest of this call treats the level as current or not
  // by its state at the start of the frame.
  const bool current = mgr.curLev == id;
  const bool modal = HUD::IsDialogActive(p->ID);

  // The hook comes first. If it starts a transition, the test of transMode below sees it and the
  // standard input is skipped for this frame.
  if (!modal && current) SelectedUpdate(p, frameTime);

  if (!hijackUpdate && !modal && current && mgr.transMode == DialogMenuMgr::TRANS_NONE) {
    const int count = static_cast<int>(item.size());
    const int dev = p->ID;
    const bool back = horizontalButtons ? PlayerMgr::GetLeft(dev) >= 0 : PlayerMgr::GetUp(dev) >= 0;
    const bool fore = horizontalButtons ? PlayerMgr::GetRight(dev) >= 0 : PlayerMgr::GetDown(dev) >= 0;
    // An empty list must skip the moves, which would otherwise divide by zero.
    if (count > 0) {
      if (back) {
        // Wraps at the ends: with four items, back from 0 gives (0 + 4 - 1) % 4 = 3. The inner
        // remainder first brings a selection left over from a longer list into range.
        selected = ((selected % count) + count - 1) % count;
        Sound::PlaySelect();
      }
      if (fore) {
        selected = ((selected % count) + count + 1) % count;
        Sound::PlaySelect();
      }
      // Left and right do not move the selection in a vertical list; they only play the sound on
      // an available option.
      if (!horizontalButtons && (PlayerMgr::GetLeft(dev) >= 0 || PlayerMgr::GetRight(dev) >= 0) && selected >= 0 &&
          selected < count && item[static_cast<size_t>(selected)].Available())
        Sound::PlaySelect();
    }
    if (PlayerMgr::GetAccept(dev) >= 0) {
      if (selected >= 0 && selected < count) {
        // An unavailable option still plays the accept sound but is not carried out.
        if (item[static_cast<size_t>(selected)].Available()) Select(p);
        Sound::PlayAccept();
      } else {
        // A level without a valid selection still gets the call, so every override has to cope
        // with selected being out of range.
        Select(p);
      }
    } else if (PlayerMgr::GetCancel(dev) >= 0) {
      Cancel(p);
      Sound::PlayCancel();
    }
    // The size is read again rather than taken from count, because Select may have rebuilt the
    // list.
    for (size_t i = 0; i < item.size(); ++i) {
      DialogMenuItem& it = item[i];
      // A full fade takes a ninth of a second, whatever the frame rate.
      const float step = 9 * frameTime;
      it.sel = std::clamp(static_cast<int>(i) == selected ? it.sel + step : it.sel - step, 0.0f, 1.0f);
    }
  }

  // Visibility.
  const bool upgrading = p->draw.upgradeFrame > 0;
  // The current level sets its own alpha from the transition and keeps its parent visible behind
  // it. With transFrame at 0.25, a level going out has alpha 0.75 and one coming in has 0.25.
  if (current) {
    DialogMenuLevel* parent = showParent > -1 ? &mgr.Level(showParent) : nullptr;
    if (parent) parent->alpha = 1;
    switch (mgr.transMode) {
      case DialogMenuMgr::TRANS_NONE:
        alpha = 1;
        break;
      case DialogMenuMgr::TRANS_OUT:
      case DialogMenuMgr::TRANS_ALL_OUT:
        alpha = 1 - mgr.transFrame;
        // The parent fades along only when the transition leads somewhere else or an upgrade is
        // running. On a return to the parent it stays solid, so it does not flicker.
        if (parent && (mgr.transLevel != showParent || upgrading)) parent->alpha = alpha;
        break;
      default:
        alpha = mgr.transFrame;
        break;
    }
    alpha = std::clamp(alpha, 0.0f, 1.0f);
  } else {
    // A level that is not current shows only as the parent of the current one. During an upgrade
    // it copies that level's alpha, and any other level is hidden.
    const int curParent = mgr.Level(mgr.curLev).showParent;
    if (curParent == id)
      alpha = upgrading ? mgr.Level(mgr.curLev).alpha : 1;
    else
      alpha = 0;
  }
}

// --- drawing ----------------------------------------------------------------

float DialogMenuLevel::GetXOffset(const Player* p) {
  // In co-op the two players' panels are pushed apart. On a total width of 1920 the main player
  // gets -960 + 288 = -672 and the other gets 288.
  if (!PlayerMgr::HasCoopPlayer()) return 0;
  const float w = ScrollManager::State().totalScreenSize.X;
  float x = 0;
  if (p && p->ID == GameState::Program().mainPlayerIdx) x -= std::trunc(w / 2);
  x += std::trunc(w * 0.15f);
  return x;
}

float DialogMenuLevel::GetListWidth() const {
  float widest = 0;
  // The static builder is a buffer reused between calls, so this must not run on two threads at
  // once.
  static TextBuilder text;
  for (const DialogMenuItem& it : item) {
    Text::FromUtf8(it.DrawnText(), text);
    widest = std::max(widest, Text::GetStringSpace(text, 0.48f, nullptr, Text::REPLACE_ICONS_MENU));
  }
  // The 60 units match the room that Draw keeps free beside the text, of which 40 lie to its left.
  return widest + 60;
}

Rectangle DialogMenuLevel::GetListRect(float scale, const Player* p) const {
  const float w = ScrollManager::State().screenSize.X, h = ScrollManager::State().screenSize.Y;
  float width = GetListWidth() * scale;
  // Each row takes 38 units and the border 24, so four items make a panel 176 units high before
  // scaling.
  const float height = (static_cast<float>(item.size()) * 38 + 24) * scale;
  float x = w / 2 + 200 * scale + GetXOffset(p);
  // The player's part of the screen: all of it, or its half in co-op.
  float left = 0, right = w;
  if (PlayerMgr::HasCoopPlayer() && p) {
    const float half = std::trunc(ScrollManager::State().totalScreenSize.X / 2);
    if (p->ID == GameState::Program().mainPlayerIdx)
      right = half;
    else
      left = half;
  }
  const float margin = 20 * scale;
  width = std::min(width, right - left - 2 * margin);
  // Keeps the panel inside the player's part of the screen. At scale 1 on a 1920 wide screen, the
  // main player's co-op panel would start at 960 + 200 - 672 = 488; if it is 500 wide, it moves
  // left to 960 - 20 - 500 = 440.
  x = std::max(left + margin, std::min(x, right - margin - width));
  return Rectangle(static_cast<int>(x), static_cast<int>(h / 2 - height / 2), static_cast<int>(width),
                   static_cast<int>(height));
}

void DialogMenuLevel::Draw(Player* p, float scale) {
  if (alpha <= 0 || !p) return;
  const float xOffset = GetXOffset(p);
  SelectedDraw(scale, alpha, xOffset, p);
  if (hijackDraw) return;

  const Rectangle panel = GetListRect(scale, p);
  InterfaceRender::DrawRect(panel, alpha * 0.8f);
  const DialogMenuMgr& mgr = p->dialog.menuMgr;
  // A parent drawn behind the current level must not react to the mouse, nor may a level in
  // transition or under a message.
  const bool mouseHere = mgr.Level(mgr.curLev).alpha > 0 && &mgr.Level(mgr.curLev) == this &&
                         mgr.transMode == DialogMenuMgr::TRANS_NONE && !HUD::IsDialogActive(p->ID);
  static TextBuilder text;
  for (size_t i = 0; i < item.size(); ++i) {
    const DialogMenuItem& it = item[i];
    const float y = static_cast<float>(panel.Y) + (static_cast<float>(i) * 38 + 28) * scale;
    // The row's height is not scaled. At scale 1, rows are 42 high but only 38 apart, so
    // neighbours overlap by 4 pixels, and there the lower row wins because it is tested later.
    const Rectangle row(panel.X + 4, static_cast<int>(y - 20), panel.Width - 10, 42);
    if (mouseHere && MouseMgr::IsMouseInRect(p->ID, row)) {
      selected = static_cast<int>(i);
      // The click is queued as an accept press instead of calling Select in the middle of drawing.
      if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
    }
    if (it.sel > 0) {
      InterfaceRender::DrawRect(row, it.sel * 0.1f * alpha, 1);
      // The Accept glyph at the panel's left edge; a key's name (wider than
      // a pad's button) ends there instead of running into the option.
      TextBuilder glyph(1, Text::CHAR_A);
      Text::DrawText(glyph, Vector2(static_cast<float>(panel.X) + 16 * scale, y),
                     Color(1.0f, 1.0f, 1.0f, it.sel * alpha), 0.5f * scale, Text::ALIGN_RIGHT, p,
                     Text::REPLACE_ICONS_MENU);
    }
    // Unselected options read as well as the rest of the interface.
    const float g = EntryBrightness(it.sel);
    Text::FromUtf8(it.DrawnText(), text);
    // Squeezed only when the panel had to narrow to stay on screen.
    Text::DrawText(text, Vector2(static_cast<float>(panel.X) + 40 * scale, y), Color(g, g, g, alpha), 0.6f * scale,
                   Text::ALIGN_LEFT, static_cast<float>(panel.Width) - 60 * scale + 1, p, Text::REPLACE_ICONS_MENU);
  }
}

// The size is given unscaled and the box is centred before the co-op adjustment.
void DialogMenuLevel::DrawConfirmBox(Player* p, float scale, float a, Vector2 size) {
  const float w = ScrollManager::State().screenSize.X, h = ScrollManager::State().screenSize.Y;
  Rectangle box(static_cast<int>(w / 2 - size.X * scale / 2), static_cast<int>(h / 2 - size.Y * scale / 2),
                static_cast<int>(size.X * scale), static_cast<int>(size.Y * scale));
  box = DialogMenuMgr::CoopAdjustRect(box, p);
  InterfaceRender::DrawRect(box, a);
  static TextBuilder text;
  Text::FromUtf8(title, text);
  // The integer division gives a wrap limit of 20.
  const std::vector<TextBuilder> lines = WordWrap::Wrap(text, 250 / 12);
  float y = static_cast<float>(box.Y) + 30 * scale;
  for (TextBuilder line : lines) {
    Text::DrawText(line, Vector2(static_cast<float>(box.Center().X), y), Color(1.0f, 1.0f, 1.0f, a), 0.55f * scale,
                   Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
    // Lines start at 30 and step by 22, so two lines end above the items at 72, while a third
    // would start at 74.
    y += 22 * scale;
  }
  DrawBoxItems(p, box, 72 * scale, scale, a);
}

// The itemsY offset must already be scaled by the caller, since it is added to the box's top
// unchanged.
void DialogMenuLevel::DrawBoxItems(Player* p, const Rectangle& box, float itemsY, float scale, float a) {
  const DialogMenuMgr& mgr = p->dialog.menuMgr;
  const bool mouseHere =
      &mgr.Level(mgr.curLev) == this && mgr.transMode == DialogMenuMgr::TRANS_NONE && !HUD::IsDialogActive(p->ID);
  static TextBuilder text;
  const float n = static_cast<float>(item.size());
  for (size_t i = 0; i < item.size(); ++i) {
    const DialogMenuItem& it = item[i];
    // Spaces the items evenly with a gap at both ends: two items in a box 300 wide are centred at
    // 100 and 200.
    const Vector2 at(static_cast<float>(box.X) + static_cast<float>(box.Width) * (static_cast<float>(i) + 1) / (n + 1),
                     static_cast<float>(box.Y) + itemsY);
    const Rectangle hit(static_cast<int>(at.X - 40 * scale), static_cast<int>(at.Y - 18 * scale),
                        static_cast<int>(80 * scale), static_cast<int>(38 * scale));
    if (mouseHere && MouseMgr::IsMouseInRect(p->ID, hit)) {
      selected = static_cast<int>(i);
      if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
    }
    if (it.sel > 0) InterfaceRender::DrawRect(hit, a * it.sel * 0.85f, 1);
    Text::FromUtf8(it.DrawnText(), text);
    const float g = EntryBrightness(it.sel);
    Text::DrawText(text, at, Color(g, g, g, a), 0.55f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }
}
