/*
 * Gives a menu level its default behaviour: easing the list, taking input, fading and drawing.
 * Update runs for a level whether or not it is current, but only the current one reads keys, and
 * only while no transition runs. Draw is part of the input path too: it records where the selected
 * entry lies for Update to scroll to, lets the pointer choose entries, and turns clicks into
 * queued key presses. UpdateInput then handles those like real keys, so mouse, keyboard and pad
 * share one route to Select and Cancel.
 */
#include "menu/MenuLevel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "hud/EntryBrightness.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "menu/MenuMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/InputMapping.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"

// Draw takes its brightness from EntryBrightness, so this stops the build if the header's constant
// drifts from that value.
static_assert(MenuLevel::UNSELECTED_BRIGHTNESS == UNSELECTED_ENTRY_BRIGHTNESS, "one brightness for every menu");

// lockStr copies the text first; the move on the next line leaves `text` unusable.
MenuItem::MenuItem(int idx_, std::string text) : idx(idx_) {
  lockStr = InputMapping::GlyphText(LOCK_CHAR) + text;
  str.push_back(std::move(text));
}

// An empty list leaves both str and lockStr empty, and Draw then shows an entry without text.
MenuItem::MenuItem(int idx_, const std::vector<std::string>& options) : idx(idx_) {
  const std::string left = InputMapping::GlyphText(Text::CHAR_ARROW_LEFT) + " ";
  const std::string right = " " + InputMapping::GlyphText(Text::CHAR_ARROW_RIGHT);
  for (const std::string& o : options) str.push_back(left + o + right);
  if (!str.empty()) lockStr = InputMapping::GlyphText(LOCK_CHAR) + str[0];
}

namespace {

bool Playing() { return GameState::Program().gameState == GameState::GAME_STATE_PLAYING; }
bool TitleScreen() { return GameState::Program().gameState == GameState::GAME_STATE_MENU_INTRO; }
float ScreenW() { return ScrollManager::State().totalScreenSize.X; }
float ScreenH() { return ScrollManager::State().totalScreenSize.Y; }

void UpdateInput(MenuLevel& level, Player* p, int levelIdx, float frameTime);

// The player who accepts the start screen this frame: the player bound to
// the first pad holding A or Start, else player 0 for Enter or Space held or
// for a click queued on the entry; -1 none.
int StartScreenAcceptor(const MenuKeys& keys) {
  // Pads are asked first, so a held pad wins over a held Enter. Whatever player the pad maps to is
  // the final answer; the keyboard is not tried after it.
  const int pad = PlayerMgr::GetAcceptGamepadIdx(false);
  if (pad >= 0) return PlayerMgr::GetPlayerFromGamepad(pad);
  if (MenuKeys::GetAcceptGamepadIdx() >= 0) return 0;
  if (keys.GetAccept(-1) >= 0) return 0;
  return -1;
}

// The level `self` is the player's current level, settled (not fading).
bool IsCurrentIdle(const Player* p, const MenuLevel* self) {
  const MenuMgr& m = p->menuMgr;
  return m.menuLevel[size_t(m.curLev)] == self && m.transMode == MenuMgr::TRANS_NONE;
}

}  // namespace

// Runs before UpdateInput moves the selection, so the preview's equipment is flagged in the same
// frame as the key press. Overrides that still need this must call it themselves.
void MenuLevel::SelectedUpdate(Player* p, float) {
  if (showParent != MenuMgr::LEVEL_CREATE_CHARACTER) return;
  const MenuKeys& keys = p->menuMgr.keys;
  if (keys.GetUp(p->ID) >= 0 || keys.GetDown(p->ID) >= 0) p->menuMgr.createCharacter.needsEquipmentUpdate = true;
}

void MenuLevel::Update(Player* p, int levelIdx, float frameTime) {
  MenuMgr& mgr = p->menuMgr;
  // 1. The list eases toward the selected entry; slowly when the mouse
  // picks entries and the way is long, so the list does not run from it.
  const bool mouseSelects = MouseMgr::State().isActive && InputMgr::State().inputProfile[0].mouseEnable;
  // With the mouse in use, a step to the next entry (40 px) still eases at rate 5, while a jump of
  // two rows (80 px) starts at rate 2 and speeds up once 70 px or less remain.
  const float rate = mouseSelects && std::fabs(selectedScroll - scroll) > 70 ? 2.0f : 5.0f;
  // At rate 5 a frame of 0.02 s covers a tenth of the way. The cap at 1 makes a frame longer than
  // 0.2 s land on the target instead of shooting past it.
  scroll += (selectedScroll - scroll) * std::min(1.0f, rate * frameTime);

  // 2. A message box for this player holds its menus.
  if (HUD::IsDialogActive(p->ID)) return;

  const bool current = mgr.curLev == levelIdx;
  if (current) SelectedUpdate(p, frameTime);
  if (current && mgr.transMode == MenuMgr::TRANS_NONE) UpdateInput(*this, p, levelIdx, frameTime);

  // 5. Opacity.
  if (!current) {
    // MenuMgr::Draw skips levels at 0. A level shown beneath the current one is raised again by
    // its child just below, so the parent must be updated before the child, or this line would
    // hide it.
    alpha = 0;
    return;
  }
  MenuLevel* parent = showParent >= 0 ? mgr.menuLevel[size_t(showParent)] : nullptr;
  if (parent) parent->alpha = 1;
  switch (mgr.transMode) {
    case MenuMgr::TRANS_OUT: {
      alpha = 1 - mgr.transFrame;
      const int targetParent = mgr.Level(mgr.transLevel).showParent;
      // A move to the parent, or to another child of the same parent, leaves the parent fully
      // visible. A move anywhere else fades the parent out together with this level.
      const bool toParentOrSibling = mgr.transLevel == showParent || (showParent >= 0 && targetParent == showParent);
      if (parent && !toParentOrSibling) parent->alpha = alpha;
      break;
    }
    case MenuMgr::TRANS_IN:
    case MenuMgr::TRANS_ALL_IN:
      alpha = mgr.transFrame;
      break;
    // Also covers TRANS_ALL_OUT: the level stays opaque while MenuMgr::Draw lays the growing white
    // over it.
    default:
      alpha = 1;
      break;
  }
}

namespace {

// Input of the current, settled level: navigation, options, accept, cancel
// and the highlights.
void UpdateInput(MenuLevel& level, Player* p, int levelIdx, float frameTime) {
  std::vector<MenuItem>& item = level.item;
  int& selected = level.selected;
  const MenuKeys& keys = p->menuMgr.keys;
  constexpr int GRID_ITEMS_PER_LINE = MenuLevel::GRID_ITEMS_PER_LINE;
  const bool horizontalButtons = level.horizontalButtons, gridButtons = level.gridButtons;
  const bool buttonColumns = level.buttonColumns;
  // On the start screen anyone may accept, so no single owner is asked for.
  const int owner = levelIdx == MenuMgr::LEVEL_PRESSSTART ? -1 : p->ID;
  const int count = static_cast<int>(item.size());

  // Navigation.
  if (count > 0 && levelIdx != MenuMgr::LEVEL_PRESSSTART && levelIdx != MenuMgr::LEVEL_SELECT_SKIN) {
    const bool up = keys.GetUp(owner) >= 0, down = keys.GetDown(owner) >= 0;
    const bool left = keys.GetLeft(owner) >= 0, right = keys.GetRight(owner) >= 0;
    if (horizontalButtons) {
      // Rows wrap at both ends: with 4 entries, left from 0 gives 3 and right from 3 gives 0.
      if (left) selected = selected <= 0 ? count - 1 : selected - 1;
      if (right) selected = selected >= count - 1 ? 0 : selected + 1;
    } else {
      const int prev = selected;
      if (gridButtons) {
        // Up and down in a grid stop at the ends instead of wrapping. With 12 entries, up from 3
        // gives 0 and down from 9 gives 11, so the column is not kept there; left and right do
        // wrap.
        if (up) selected = std::max(0, selected - GRID_ITEMS_PER_LINE);
        if (down) selected = std::min(count - 1, selected + GRID_ITEMS_PER_LINE);
        if (left) selected = selected <= 0 ? count - 1 : selected - 1;
        if (right) selected = selected >= count - 1 ? 0 : selected + 1;
      } else {
        if (up) selected = selected <= 0 ? count - 1 : selected - 1;
        if (down) selected = selected >= count - 1 ? 0 : selected + 1;
        // Moving between two rows of the key-mapping table keeps the column; coming from an
        // ordinary entry starts in column 0.
        if ((up || down) && selected >= 0 && selected < count && item[size_t(selected)].keyMapper) {
          const bool prevMapper = prev >= 0 && prev < count && item[size_t(prev)].keyMapper;
          item[size_t(selected)].selX = prevMapper ? item[size_t(prev)].selX : 0;
        }
        if (buttonColumns && (left || right)) {
          // Two columns of five lie one after the other in the list, so 2 and 7 are neighbours.
          // The clamp covers a short second column: with 8 entries, 4 leads to 9 and ends at 7.
          const int other = selected < GRID_ITEMS_PER_LINE ? selected + GRID_ITEMS_PER_LINE : selected - GRID_ITEMS_PER_LINE;
          selected = std::clamp(other, 0, count - 1);
        }
      }
      // Left and right change the option of the entry (and flash it),
      // with the select sound even when the option cannot move.
      if ((left || right) && selected >= 0 && selected < count) {
        MenuItem& it = item[size_t(selected)];
        if (!it.inactive && !it.locked) {
          // A key-mapping row has two columns whatever its texts. Other entries stop at their last
          // option, and an entry without texts stays at 0.
          const int last = it.keyMapper ? 1 : std::max(0, static_cast<int>(it.str.size()) - 1);
          if (left) it.selX = std::max(0, it.selX - 1);
          if (right) it.selX = std::min(last, it.selX + 1);
          // The highlight loop below raises this back to 1 in about 0.08 s, which makes the flash.
          it.sel = 0.25f;
          Sound::PlaySelect();
        }
      }
    }
  }

  // Accept.
  const bool valid = selected >= 0 && selected < count;
  const int acceptor = levelIdx == MenuMgr::LEVEL_PRESSSTART ? StartScreenAcceptor(keys) : keys.GetAccept(owner);
  bool acted = false;
  if (acceptor >= 0) {
    // Set even when the entry turns out to be locked or inactive, so accept and cancel in one
    // frame never both act.
    acted = true;
    if (valid) {
      MenuItem& it = item[size_t(selected)];
      if (!it.inactive && !it.locked) {
        Player* who = p;
        MenuLevel* chosen = &level;
        // Without a player in the accepting slot, the selection goes through this level and `p`
        // instead.
        if (levelIdx == MenuMgr::LEVEL_PRESSSTART && acceptor < PlayerMgr::MAX_PLAYERS &&
            PlayerMgr::State().player[acceptor]) {
          // The start screen is taken through the accepting player's own
          // menus, settled where this one stands.
          who = PlayerMgr::State().player[acceptor];
          MenuMgr& own = who->menuMgr;
          own.curLev = MenuMgr::LEVEL_PRESSSTART;
          // DoLevelTrans refuses to start while another transition runs, so the accepting player's
          // menus must be settled before Select.
          own.transMode = MenuMgr::TRANS_NONE;
          chosen = own.menuLevel[MenuMgr::LEVEL_PRESSSTART];
          chosen->scroll = level.scroll;
          chosen->selected = selected;
        }
        // Select may refill the entries, so `it` must not be used after this call.
        chosen->Select(who, acceptor);
      } else if (it.locked && it.lockedClickable) {
        level.LockedSelect(p, acceptor);
      }
      Sound::PlayAccept();
    } else {
      // Levels that draw their own entries may keep `selected` at -1 or past the end, so accept
      // must still reach them.
      level.Select(p, acceptor);
    }
  }

  // Cancel.
  if (!acted && levelIdx != MenuMgr::LEVEL_PRESSSTART && keys.GetCancel(owner) >= 0) {
    level.Cancel(p, p->ID);
    Sound::PlayCancel();
  }

  // Highlights (Select or Cancel may have refilled the entries).
  for (size_t i = 0; i < item.size(); ++i) {
    MenuItem& it = item[i];
    const bool on = static_cast<int>(i) == selected;
    // A highlight takes 1/9 s to fill or fade, about 0.11 s; a frame of 0.02 s moves it by 0.18.
    it.sel = on ? std::min(1.0f, it.sel + 9 * frameTime) : std::max(0.0f, it.sel - 9 * frameTime);
  }
}

}  // namespace

// On a screen 1920 wide this gives 1000 alone. In co-op the main player gets 410 and the other
// 1270, as does a null `p`.
float MenuLevel::GetMenuX(const Player* p) const {
  float x = ScreenW() / 2 + 40;
  if (PlayerMgr::HasCoopPlayer()) x += p && p->ID == GameState::Program().mainPlayerIdx ? -590 : 270;
  return x;
}

void MenuLevel::Draw(Player* p, float scale, const Rectangle& dest) {
  SelectedDraw(p, alpha, scale, dest);
  if (hijackDraw) return;
  if (showTitle) DrawTitle(p, scale, dest);

  const bool playing = Playing(), title = TitleScreen();
  // While a transition runs or a message box is open the pointer neither selects nor clicks.
  const bool mouseHere = IsCurrentIdle(p, this) && !HUD::IsDialogActive(p->ID);
  const bool panels = playing || (MouseMgr::State().isActive && p->menuMgr.menuLevel[0] != this);
  const float infoShift = infos.empty() ? 0 : 20 + 20 * static_cast<float>(infos.size());
  const float size = 0.55f * scale;
  // Reused every frame: drawing a menu allocates nothing once warm.
  static TextBuilder text;
  for (size_t i = 0; i < item.size(); ++i) {
    MenuItem& it = item[i];
    float y = static_cast<float>(dest.Y) + 100 + infoShift + ROW_HEIGHT * static_cast<float>(i);
    // Stored before the scroll is subtracted, as Update eases `scroll` toward it. With dest.Y 0
    // and no info lines, entry 3 stores 220.
    if (static_cast<int>(i) == selected) selectedScroll = y;
    float x;
    int align = Text::ALIGN_LEFT;
    float a = alpha;
    if (playing) {
      x = static_cast<float>(dest.X) + 60 - 25;
      y -= 16;
    } else {
      x = ScreenW() / 2 + 200;
      // Once `scroll` has reached selectedScroll the selected entry sits at half the screen
      // height.
      y = y - scroll + ScreenH() / 2;
      if (title) {
        x = ScreenW() / 2 - 0.26f * ScreenW();
        y -= 16;
        align = Text::ALIGN_RIGHT;
      }
      const float off = std::fabs(y - ScreenH() / 2);
      // Rows fade with their distance from the centre: full up to 75 px, half at 100 px, gone from
      // 125 px on.
      a = off <= 75 ? alpha : off >= 125 ? 0.0f : alpha * (125 - off) / 50;
    }
    const bool hasText = it.selX >= 0 && it.selX < static_cast<int>(it.str.size());
    Text::FromUtf8(it.locked ? it.lockStr : hasText ? std::string_view(it.str[size_t(it.selX)]) : std::string_view(),
                   text);

    // The hit box: a wide row in play, fitted to the text elsewhere; one
    // row high, so a highlighted entry's panel stays off its neighbours.
    Rectangle box(static_cast<int>(x - 24), static_cast<int>(y - 20), static_cast<int>(484 * scale),
                  static_cast<int>(ROW_HEIGHT * scale));
    const float width = Text::GetStringSpace(text, size * 0.8f, p, Text::REPLACE_ICONS_MENU);
    if (!playing) {
      const float rightEnd = align == Text::ALIGN_RIGHT ? x : x + width;
      const float w = width + 32 * scale;
      // The fitted box reaches 22 px beyond the text on the left and 10 px on the right, times the
      // scale. Text from 100 to 300 at scale 1 gives a box from 78 to 310.
      box.X = static_cast<int>(rightEnd + 10 * scale - w);
      box.Width = static_cast<int>(w);
    }
    // Rows faded to nothing still pass through this loop, and the test on `a` keeps the pointer
    // from choosing them.
    if (mouseHere && a > 0 && MouseMgr::IsMouseInRect(p->ID, box)) {
      // The pointer chooses the entry it moves onto or clicks.
      if (MouseMgr::State().mLoc != pointerChoseAt || MouseMgr::IsClick(p->ID)) {
        selected = static_cast<int>(i);
        pointerChoseAt = MouseMgr::State().mLoc;
      }
      const float textLeft = align == Text::ALIGN_RIGHT ? x - width : x;
      int arrow = 0;
      // Only the selected entry with several options has clickable arrows, in the outer 24 px
      // (times the scale) at each end of its text. A click in between counts as accept.
      if (it.str.size() > 1 && selected == static_cast<int>(i)) {
        if (MouseMgr::State().mLoc.X < textLeft + 24 * scale)
          arrow = -1;
        else if (MouseMgr::State().mLoc.X > textLeft + width - 24 * scale)
          arrow = 1;
      }
      if (arrow != 0) Text::Program().arrowHighlight = static_cast<float>(arrow);
      if (MouseMgr::IsClick(p->ID)) {
        if (arrow < 0) p->keyQueueLeft = true;
        else if (arrow > 0) p->keyQueueRight = true;
        else p->keyQueueAccept = true;
      }
    }
    // The panel's frame reaches 10 px beyond its rectangle: drawn inside
    // the hit box, it keeps to this entry's row.
    if (panels && it.sel > 0)
      InterfaceRender::DrawRect(Rectangle(box.X, box.Y + 10, box.Width, std::max(0, box.Height - 20)), it.sel * a, 1);
    // Unselected entries stay as readable as the rest of the interface over
    // a busy scene; the selected one is white on its panel.
    const float b = EntryBrightness(it.sel);
    Text::DrawText(text, Vector2(x, y), Color(b, b, b, a), size, align, p, Text::REPLACE_ICONS_MENU);
    // The highlight is program-wide state, so it is cleared before the next entry is drawn.
    Text::Program().arrowHighlight = 0;
  }
}

void MenuLevel::DrawTitle(Player* p, float scale, const Rectangle& dest, float maxLength) {
  const bool playing = Playing(), titleScreen = TitleScreen();
  Vector2 at(static_cast<float>(dest.X) + 32 * scale, static_cast<float>(dest.Y) + 40 * scale);
  int align = Text::ALIGN_LEFT;
  if (titleScreen) {
    at = Vector2(ScreenW() / 2 - 0.26f * ScreenW(), ScreenH() / 2 - 150);
    align = Text::ALIGN_RIGHT;
  }
  if (showTabs) {
    const bool mouseHere = IsCurrentIdle(p, this) && !HUD::IsDialogActive(p->ID);
    const bool keyMouse = InputMgr::IsMouseKeyboardActive(p->ID);
    // The tabs stand 450 px apart (times the scale), the left one 20 px left of the title's
    // starting point.
    const Vector2 centre[2] = {Vector2(at.X - 20 * scale, at.Y), Vector2(at.X - 20 * scale + 450 * scale, at.Y)};
    for (int side = 0; side < 2; ++side) {
      const Vector2 c = centre[side];
      const Rectangle tab(static_cast<int>(c.X - 24 * scale), static_cast<int>(c.Y - 16 * scale),
                          static_cast<int>(48 * scale), static_cast<int>(32 * scale));
      if (mouseHere && MouseMgr::IsMouseInRect(p->ID, tab)) {
        InterfaceRender::DrawRect(tab, alpha, 1);
        // A tab click is queued as a left or right key, so a tabbed level handles it like the
        // keyboard.
        if (MouseMgr::IsClick(p->ID)) (side == 0 ? p->keyQueueLeft : p->keyQueueRight) = true;
      }
      if (keyMouse) {
        TextBuilder arrow(1, side == 0 ? Text::CHAR_ARROW_LEFT : Text::CHAR_ARROW_RIGHT);
        Text::DrawText(arrow, c, Color(1.0f, 1.0f, 1.0f, 0.8f * alpha), 0.85f * scale, Text::ALIGN_CENTER);
      } else {
        TextBuilder glyph(1, side == 0 ? Text::CHAR_LB : Text::CHAR_RB);
        // The shoulder buttons' own glyphs (the menus bind no action to them).
        Text::DrawText(glyph, c, Color(1.0f, 1.0f, 1.0f, alpha), 0.65f * scale, Text::ALIGN_CENTER);
      }
    }
    // Moves the title, and the info lines that share its x, clear of the left tab.
    at.X += 32;
  }
  static TextBuilder text;
  Text::FromUtf8(title, text);
  const Color white(1.0f, 1.0f, 1.0f, alpha);
  if (maxLength >= 0) {
    Text::DrawText(text, at, white, 0.65f * scale, align, maxLength, p, Text::REPLACE_ICONS_MENU);
  } else {
    Text::DrawText(text, at, white, 0.65f * scale, align, p, Text::REPLACE_ICONS_MENU);
  }
  for (size_t i = 0; i < infos.size(); ++i) {
    Text::FromUtf8(infos[i], text);
    // The first info line lies 33 px below the title (1.65 * 20), each further one 20 px lower.
    const Vector2 l(at.X, at.Y + (static_cast<float>(i) + 1.65f) * 20);
    if (playing) {
      Text::DrawText(text, l, Color(0.8f, 0.8f, 0.8f, alpha), 0.5f * scale, Text::ALIGN_LEFT, p,
                     Text::REPLACE_ICONS_MENU);
    } else {
      Text::DrawText(text, l, Color(1.0f, 0.8f, 0.8f, alpha), 0.7f * scale, Text::ALIGN_CENTER, p,
                     Text::REPLACE_ICONS_MENU);
    }
  }
}
