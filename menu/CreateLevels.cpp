/*
 * Lets the player type a character's name, and answer the two yes/no boxes that start the new game
 * or drop the character. Typing goes through one static editor, which the name picker shares; it
 * works on a copy of the creation record's name and stores it only when it differs. The draw
 * methods also read the pointer: they test it against the boxes just laid out, move `selected` and
 * queue an accept on the player. Select then turns the selected entry into a level transition.
 */
#include "menu/CreateLevels.h"

#include <cmath>

#include "audio/Sound.h"
#include "base/SpriteTools.h"
#include "content/LocStrings.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "menu/CreateCharacter.h"
#include "menu/MenuMgr.h"
#include "player/Player.h"

namespace {

using MM = MenuMgr;

constexpr int kNameTitleStr = 221;
constexpr int kAcceptStr = 222;
constexpr int kBackStr = 99;
constexpr int kYesStr = 208;
constexpr int kNoStr = 209;
constexpr int kVentureForthStr = 220;
constexpr int kCancelCreationStr = 210;
// Text size of the screens' lines.
constexpr float kTextSize = 0.55f;
// Text is placed by its top; this lifts a line onto a box's middle.
constexpr float kHalfLine = 14;
// The name screen's field (its top) and buttons (their middle) below the
// panel's top.
constexpr float kFieldTop = 68, kButtonsMid = 154;

Rectangle RectAt(Vector2 at, float w, float h) { return CreateCharacter::RectAt(at, w, h); }

// A box centred on `mid`.
Rectangle BoxAround(Vector2 mid, float w, float h) { return RectAt(mid - Vector2(w / 2, h / 2), w, h); }

TextBuilder& Line(std::string_view utf8) { return CreateCharacter::LineText(utf8); }

// The level is current and idle for this player's pointer.
bool Pointing(Player* p, int levelIdx, const Rectangle& box) {
  // A null player points at nothing. The transMode test keeps a pointer that rests on a box during
  // a fade from moving the selection or queueing an accept.
  return p && p->menuMgr.curLev == levelIdx && p->menuMgr.transMode == MM::TRANS_NONE &&
         MouseMgr::IsMouseInRect(p->ID, box);
}

// A button: its frame lit by its highlight and its text.
void DrawButton(const Rectangle& box, std::string_view text, float sel, float alpha, float scale) {
  // With a highlight of 0 the frame has no opacity, so an unselected button shows just its text,
  // at half strength.
  InterfaceRender::DrawRect(box, sel * alpha, 1);
  const Vector2 mid = box.Center();
  Text::DrawText(Line(text), Vector2(mid.X, mid.Y - kHalfLine * scale), Color(1.0f, 1.0f, 1.0f, alpha * (0.5f + 0.5f * sel)),
                 kTextSize * scale, Text::ALIGN_CENTER, box.Width - 8 * scale);
}

// Hovering selects an entry; a click accepts it.
void HoverButton(Player* p, MenuLevel& level, int levelIdx, int entry, const Rectangle& box) {
  if (!Pointing(p, levelIdx, box)) return;
  // Set before the accept is queued, so that the accept acts on the hovered entry and not on the
  // one selected earlier.
  level.selected = entry;
  if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
}

}  // namespace

// --- the name screen ------------------------------------------------------------

NameCharacter::NameCharacter() {
  hijackDraw = true;
  horizontalButtons = true;
  // The ids run from FIELD to BACK without a gap, which lets SelectedDraw index `item` by these
  // constants. The names stay empty because SelectedDraw looks up the texts itself.
  for (int i = FIELD; i <= BACK; ++i) item.emplace_back(i, std::string());
}

bool NameCharacter::UpdateName(Player* p, const KeyboardState& keys, const KeyboardState& last, bool focused,
                               bool nameScreen) {
  if (!p || !focused) return false;
  CreateCharacter& cc = p->menuMgr.createCharacter;
  std::string name = cc.name;
  const bool shift = keys.IsKeyDown(Keys::LeftShift) || keys.IsKeyDown(Keys::RightShift);
  // The first key typed over an offered name starts a name of its own.
  bool replace = cc.nameSuggested;
  // Empties an offered name before the first edit; later edits in the same call find `replace`
  // false and go on from there. With "Bob" offered, A and C pressed in one frame give "ac".
  auto edit = [&name, &replace] {
    if (replace) name.clear();
    replace = false;
  };
  // edit() comes before the length test, so an offered name of full length does not block the key
  // that replaces it. Past the limit a character is dropped.
  auto add = [&name, &edit](char c) {
    edit();
    if (name.size() < static_cast<size_t>(CreateCharacter::MAX_NAME_LENGTH)) name.push_back(c);
  };
  bool entered = false;
  for (int vk = 0; vk < 256 && !entered; ++vk) {
    // A held key is down in both states and types once. Once Enter has been taken the loop ends,
    // so presses with higher key numbers are dropped for that frame.
    if (!keys.IsKeyDown(vk) || last.IsKeyDown(vk)) continue;
    const Keys k = static_cast<Keys>(vk);
    if (k >= Keys::A && k <= Keys::Z) {
      // The distance from Keys::A gives the letter: Keys::C is 2 further on, so 'A' + 2 is 'C', or
      // 'c' without Shift.
      const char letter = static_cast<char>('A' + (vk - static_cast<int>(Keys::A)));
      add(shift ? letter : static_cast<char>(letter - 'A' + 'a'));
    } else if (k == Keys::Space) {
      add(' ');
    } else if (k == Keys::OemMinus) {
      if (!shift) add('-');
    } else if (k == Keys::OemQuotes) {
      if (!shift) add('\'');
    } else if (k == Keys::Back) {
      // Backspace on an offered name clears all of it through edit(); on typed text it takes the
      // last character, and an empty name stays empty.
      const bool wasOffered = replace;
      edit();
      if (!name.empty() && !wasOffered) name.pop_back();
    } else if (k == Keys::Enter) {
      if (!nameScreen && p->menuMgr.transMode == MM::TRANS_NONE) {
        p->menuMgr.DoLevelTrans(MM::LEVEL_CREATE_CHARACTER);
        Sound::PlayConfirm();
        entered = true;
      }
    }
  }
  // SetName runs at most once per call, however many keys were pressed, and not at all when the
  // edits leave the name as it was.
  if (name != cc.name) cc.SetName(name);
  return entered;
}

void NameCharacter::Select(Player* p, int) {
  if (!p) return;
  switch (selected) {
    case FIELD:
      // Accepting the field just moves on to the button, so it takes a second accept to leave the
      // screen.
      selected = ACCEPT;
      Sound::PlaySelect();
      break;
    case ACCEPT:
      // Init comes before the transition is asked for, so the creation screen's state is set up by
      // the time it shows.
      p->menuMgr.createCharacter.Init(p);
      p->menuMgr.DoLevelTrans(MM::LEVEL_CREATE_CHARACTER);
      break;
    case BACK:
      p->menuMgr.DoLevelTrans(MM::LEVEL_MAIN);
      break;
    default:
      break;
  }
}

void NameCharacter::Cancel(Player* p, int) {
  if (!p) return;
  if (selected != BACK)
    selected = BACK;
  else
    p->menuMgr.DoLevelTrans(MM::LEVEL_MAIN);
}

void NameCharacter::SelectedUpdate(Player* p, float) {
  if (!p) return;
  if (p->menuMgr.transMode == MM::TRANS_NONE && (p->keyUp || p->keyDown)) {
    // Both directions do the same: the field leads to ACCEPT, and either button leads back to the
    // field.
    selected = selected == FIELD ? ACCEPT : FIELD;
    Sound::PlaySelect();
  }
  // Focus is judged after the move above, so a frame that leaves the field no longer types into
  // it.
  UpdateName(p, Keyboard::GetState(), lastKeys, selected == FIELD, true);
}

void NameCharacter::Update(Player* p, int levelIdx, float frameTime) {
  MenuLevel::Update(p, levelIdx, frameTime);
  // Stored after the base update. Stored before it, a key pressed in this frame would already
  // count as held during the update and would type nothing.
  lastKeys = Keyboard::GetState();
  // Typing into the field: the keyboard's menu shortcuts stay off.
  if (p && p->menuMgr.curLev == levelIdx) p->menuMgr.nameConfirmed = selected != FIELD;
}

void NameCharacter::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!SpriteTools::State().sprite || alpha <= 0) return;
  const float w = PANEL_W * scale, h = PANEL_H * scale;
  // Centres the panel in `dest`: in a 1280 x 720 area at scale 1 its corner is (440, 260). All
  // else is placed from this corner.
  const Vector2 o(dest.X + (dest.Width - w) / 2, dest.Y + (dest.Height - h) / 2);
  const Rectangle panel = RectAt(o, w, h);
  InterfaceRender::DrawRect(panel, alpha, 0);
  CreateCharacter::DrawOrnaments(panel, 0.65f * scale, 0.45f * alpha);
  const float mid = o.X + w / 2;
  Text::DrawText(Line(LocStrings::GetLocStr(kNameTitleStr)), Vector2(mid, o.Y + (40 - kHalfLine) * scale),
                 Color(1.0f, 1.0f, 1.0f, alpha), 0.65f * scale, Text::ALIGN_CENTER, w - 40 * scale);

  // The field. A frame reaches 10 px beyond its rectangle, so the field and
  // the buttons keep that much more apart than their rectangles show.
  const float fieldSel = item[FIELD].sel;
  const Rectangle field = RectAt(Vector2(mid - 100 * scale, o.Y + kFieldTop * scale), 200 * scale, 36 * scale);
  InterfaceRender::DrawRect(field, (0.5f + 0.5f * fieldSel) * alpha, 1);
  const std::string& name = p ? p->menuMgr.createCharacter.nameStr : std::string(CreateCharacter::DEFAULT_NAME);
  // Line hands out a reference, so the name is drawn and measured before Line is called again for
  // the cursor.
  TextBuilder& text = Line(name);
  const float textY = field.Center().Y - kHalfLine * scale;
  Text::DrawText(text, Vector2(mid, textY), Color(1.0f, 1.0f, 1.0f, alpha), kTextSize * scale, Text::ALIGN_CENTER,
                 184 * scale);
  const float width = Text::GetStringSpace(text, kTextSize * 0.8f, nullptr, Text::REPLACE_ICONS_NONE) * scale;
  // The cursor shows while the name has room in both characters and pixels. The name is centred,
  // so its right end lies half its width from the middle: 50 px for a 100 px name.
  if (selected == FIELD && name.size() < static_cast<size_t>(CreateCharacter::MAX_NAME_LENGTH) && width < 180 * scale)
    Text::DrawText(Line("_"), Vector2(mid + width / 2, textY), Color(1.0f, 1.0f, 1.0f, alpha), kTextSize * scale,
                   Text::ALIGN_LEFT);
  // Pointing at the field (or clicking it) gives it the keyboard.
  if (Pointing(p, MM::LEVEL_NAME_CHARACTER, field)) selected = FIELD;

  // Accept and back.
  const int strs[2] = {kAcceptStr, kBackStr};
  for (int k = 0; k < 2; ++k) {
    const int entry = ACCEPT + k;
    // The middles lie at one and two thirds of the panel, about 133 and 267 px of 400. `ACCEPT +
    // k` relies on BACK following ACCEPT.
    const Rectangle box = BoxAround(Vector2(o.X + w * (k + 1) / 3, o.Y + kButtonsMid * scale), 110 * scale, 38 * scale);
    DrawButton(box, LocStrings::GetLocStr(strs[k]), item[static_cast<size_t>(entry)].sel, alpha, scale);
    HoverButton(p, *this, MM::LEVEL_NAME_CHARACTER, entry, box);
  }
}

// --- the confirmations -----------------------------------------------------------

CreateConfirm::CreateConfirm(int titleStr) : titleStr_(titleStr) {
  hijackDraw = true;
  horizontalButtons = true;
  showParent = MM::LEVEL_CREATE_CHARACTER;
  // Added in the order of YES and NO, because SelectedDraw uses one index for the entry, its text
  // and its box.
  item.emplace_back(YES, std::string());
  item.emplace_back(NO, std::string());
}

void CreateConfirm::Select(Player* p, int) {
  if (!p) return;
  if (selected == YES)
    Yes(p);
  else
    p->menuMgr.DoLevelTrans(MM::LEVEL_CREATE_CHARACTER);
}

void CreateConfirm::Cancel(Player* p, int) {
  if (p) p->menuMgr.DoLevelTrans(MM::LEVEL_CREATE_CHARACTER);
}

void CreateConfirm::SelectedUpdate(Player* p, float frameTime) {
  if (p) p->menuMgr.createCharacter.SelectedUpdate(p, frameTime);
}

void CreateConfirm::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!SpriteTools::State().sprite || alpha <= 0) return;
  const float w = BOX_W * scale, h = BOX_H * scale;
  const Vector2 o(dest.X + (dest.Width - w) / 2, dest.Y + (dest.Height - h) / 2);
  InterfaceRender::DrawRect(RectAt(o, w, h), alpha, 4);
  Text::DrawText(Line(LocStrings::GetLocStr(titleStr_) + "?"), Vector2(o.X + w / 2, o.Y + (30 - kHalfLine) * scale),
                 Color(1.0f, 1.0f, 1.0f, alpha), kTextSize * scale, Text::ALIGN_CENTER, w - 20 * scale);
  const int strs[2] = {kYesStr, kNoStr};
  for (int k = 0; k < 2; ++k) {
    const Rectangle box = BoxAround(Vector2(o.X + w * (k + 1) / 3, o.Y + 72 * scale), 80 * scale, 38 * scale);
    DrawButton(box, LocStrings::GetLocStr(strs[k]), item[static_cast<size_t>(k)].sel, alpha, scale);
    // The two questions share this code and hold no level index, so the level asks whether it is
    // itself the current one and then passes curLev on as its index.
    if (p && &p->menuMgr.Level(p->menuMgr.curLev) == this) HoverButton(p, *this, p->menuMgr.curLev, k, box);
  }
}

VentureForth::VentureForth() : CreateConfirm(kVentureForthStr) {}

// Needs a non-null player; Select checks that before it calls Yes.
void VentureForth::Yes(Player* p) { p->menuMgr.DoSpecialTrans(MM::SPECIAL_NEW_GAME); }

CancelCreate::CancelCreate() : CreateConfirm(kCancelCreationStr) {}

void CancelCreate::Yes(Player* p) { p->menuMgr.DoLevelTrans(MM::LEVEL_MAIN); }
