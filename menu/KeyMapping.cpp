#include "menu/KeyMapping.h"

#include <algorithm>
#include <cmath>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "content/LocStrings.h"
#include "hud/EntryBrightness.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "menu/CreateCharacter.h"
#include "menu/MenuMgr.h"
#include "menu/OptionsLevels.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"

namespace {

using MM = MenuMgr;
using IP = InputProfile;
using IM = InputMapping;

bool Playing() { return GameState::Program().gameState == GameState::GAME_STATE_PLAYING; }

struct Line {
  int action;
  // A UI string id, or -1 for the literal.
  int textId;
  const char* literal;
};

constexpr Line kLines[KeyMapping::KEY_LINES] = {
    {IP::KEY_LEFT, -1, "Left"},
    {IP::KEY_RIGHT, -1, "Right"},
    {IP::KEY_UP, -1, "Up"},
    {IP::KEY_DOWN, -1, "Down"},
    {IP::KEY_OFFHAND, LocStrings::STR_CTRL_BLOCKOFFHAND, nullptr},
    {IP::KEY_DODGE, LocStrings::STR_CTRL_ROLL, nullptr},
    {IP::KEY_ATTACK, LocStrings::STR_CTRL_ATTACK, nullptr},
    {IP::KEY_STRONG, LocStrings::STR_CTRL_STRONG_ATTACK, nullptr},
    {IP::KEY_USE, LocStrings::STR_CTRL_USE, nullptr},
    {IP::KEY_JUMP, LocStrings::STR_CTRL_JUMP, nullptr},
    {IP::KEY_ITEM_LEFT, -1, "Previous Item"},
    {IP::KEY_ITEM_RIGHT, -1, "Next Item"},
    {IP::KEY_USE_ITEM, LocStrings::STR_CTRL_USE_ITEM, nullptr},
    {IP::KEY_TORCH, LocStrings::STR_CTRL_USE_TORCH, nullptr},
    {IP::KEY_SWITCH_LOADOUT, LocStrings::STR_CTRL_SWITCHLOADOUT, nullptr},
    {IP::KEY_INVENTORY, LocStrings::STR_CTRL_INVENTORY, nullptr},
    {IP::KEY_LOOK_LEFT, -1, "Look Left"},
    {IP::KEY_LOOK_RIGHT, -1, "Look Right"},
    {IP::KEY_LOOK_UP, -1, "Look Up"},
    {IP::KEY_LOOK_DOWN, -1, "Look Down"},
};

// The pad inputs in the order the capture looks at them (a later one found
// in the same frame wins).
constexpr int kPadOrder[] = {
    IM::KEY_GAMEPAD_L_ANALOG_LEFT, IM::KEY_GAMEPAD_L_ANALOG_RIGHT, IM::KEY_GAMEPAD_L_ANALOG_DOWN,
    IM::KEY_GAMEPAD_L_ANALOG_UP,   IM::KEY_GAMEPAD_R_ANALOG_LEFT,  IM::KEY_GAMEPAD_R_ANALOG_RIGHT,
    IM::KEY_GAMEPAD_R_ANALOG_DOWN, IM::KEY_GAMEPAD_R_ANALOG_UP,    IM::KEY_GAMEPAD_BUTTON_L2,
    IM::KEY_GAMEPAD_BUTTON_R2,     IM::KEY_GAMEPAD_BUTTON_R1,      IM::KEY_GAMEPAD_BUTTON_L1,
    IM::KEY_GAMEPAD_BUTTON_R3,     IM::KEY_GAMEPAD_BUTTON_L3,      IM::KEY_GAMEPAD_BUTTON_A,
    IM::KEY_GAMEPAD_BUTTON_B,      IM::KEY_GAMEPAD_BUTTON_X,       IM::KEY_GAMEPAD_BUTTON_Y,
    IM::KEY_GAMEPAD_BUTTON_START,  IM::KEY_GAMEPAD_BUTTON_SELECT,  IM::KEY_GAMEPAD_DPAD_LEFT,
    IM::KEY_GAMEPAD_DPAD_RIGHT,    IM::KEY_GAMEPAD_DPAD_UP,        IM::KEY_GAMEPAD_DPAD_DOWN,
};

bool Held(const GamePadState& pad, int code) {
  bool pressed = false;
  IM::GamepadValue(pad, code, pressed);
  return pressed;
}

bool Down(ButtonState b) { return b == ButtonState::Pressed; }

// The level is current and settled for this player's pointer.
bool PointerOn(const Player* p, int levelIdx) {
  return p && p->menuMgr.curLev == levelIdx && p->menuMgr.transMode == MM::TRANS_NONE && !HUD::IsDialogActive(p->ID);
}

Rectangle Rect(float x, float y, float w, float h) {
  return Rectangle(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), static_cast<int>(std::round(w)),
                   static_cast<int>(std::round(h)));
}

}  // namespace

// --- the table ----------------------------------------------------------------------

KeyMapping::KeyMapping() {
  hijackDraw = true;
  BuildTexts();
}

int KeyMapping::LineAction(int line) { return line >= 0 && line < KEY_LINES ? kLines[line].action : -1; }

int KeyMapping::ActionLine(int action) {
  for (int line = 0; line < KEY_LINES; ++line)
    if (kLines[line].action == action) return line;
  return -1;
}

std::string KeyMapping::LineLabel(int line) {
  if (line >= 0 && line < KEY_LINES) {
    const Line& l = kLines[line];
    return l.textId >= 0 ? LocStrings::GetLocStr(l.textId) : std::string(l.literal);
  }
  if (line == RESET_DEFAULTS) return "Reset to Defaults";
  if (line == BACK) return LocStrings::GetLocStr(LocStrings::STR_BACK);
  return {};
}

void KeyMapping::BuildTexts() {
  std::vector<int> chosen;
  for (const MenuItem& it : item) chosen.push_back(it.selX);
  item.clear();
  for (int line = 0; line < TOTAL_LINES; ++line) {
    item.emplace_back(line, LineLabel(line));
    MenuItem& it = item.back();
    it.keyMapper = line < KEY_LINES;
    if (it.keyMapper && line < static_cast<int>(chosen.size())) it.selX = std::clamp(chosen[size_t(line)], 0, 1);
  }
}

void KeyMapping::Init(Player*, int profile) {
  profIdx = std::clamp(profile, 0, 1);
  keyScroll = 0;
  selScroll = FIRST_LINE;
  selected = lastSelected = 0;
  hoverLine_ = -1;
  for (MenuItem& it : item) it.selX = 0;
}

int KeyMapping::Column(int line) const {
  if (profIdx == 1) return 1;
  if (line < 0 || line >= static_cast<int>(item.size())) return 0;
  return std::clamp(item[size_t(line)].selX, 0, 1);
}

Rectangle KeyMapping::PanelRect(float scale, const Rectangle& dest) {
  if (!Playing()) return options_draw::CentredBox(dest, STANDALONE_W * scale, STANDALONE_H * scale);
  const int grow = static_cast<int>(100 * scale);
  return Rectangle(dest.X - grow, dest.Y, dest.Width + grow, dest.Height);
}

void KeyMapping::Select(Player* p, int idx) {
  if (!p || selected < 0) return;
  MenuMgr& menus = p->menuMgr;
  if (selected < KEY_LINES) {
    const int line = selected;
    menus.LevelAs<RemapKey>(MM::LEVEL_REMAP_KEY).Init(p, profIdx, LineAction(line), Column(line), LineLabel(line));
    menus.DoLevelTrans(MM::LEVEL_REMAP_KEY);
  } else if (selected == RESET_DEFAULTS) {
    menus.LevelAs<ResetKeysYouSure>(MM::LEVEL_RESET_KEYS_YOU_SURE).Init(p, profIdx);
    menus.DoLevelTrans(MM::LEVEL_RESET_KEYS_YOU_SURE);
  } else if (selected == BACK) {
    Cancel(p, idx);
  }
}

void KeyMapping::Cancel(Player* p, int) {
  if (!p) return;
  ConfigMgr::Write();
  p->menuMgr.DoLevelTrans(MM::LEVEL_KEY_CONTROLS);
}

void KeyMapping::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  // The pointer's row is the scroll target; otherwise the selection.
  const int target = hoverLine_ >= 0 ? hoverLine_ : std::clamp(selected, 0, TOTAL_LINES - 1);
  lastSelected = selected;
  selScroll = FIRST_LINE + LINE_HEIGHT * static_cast<float>(target);
  if (curRect.Height <= 0) return;
  // In the panel's unscaled units: the area shows from 30 px below the top
  // to 60 px above the bottom.
  const float areaTop = 30, areaBottom = static_cast<float>(curRect.Height) / drawScale_ + 30;
  const float top = selScroll - keyScroll;
  if (top < areaTop)
    keyScroll -= 20 * (areaTop - top) * frameTime;
  else if (top + LINE_HEIGHT > areaBottom)
    keyScroll += 20 * (top + LINE_HEIGHT - areaBottom) * frameTime;
  keyScroll = std::max(keyScroll, 0.0f);
}

void KeyMapping::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!SpriteTools::State().sprite || alpha <= 0) return;
  const bool standalone = !Playing();
  const Rectangle panel = PanelRect(scale, dest);
  drawScale_ = std::max(0.01f, scale);
  if (standalone) InterfaceRender::DrawRect(panel, alpha, 4);
  curRect = Rect(static_cast<float>(panel.X), panel.Y + 30 * scale, static_cast<float>(panel.Width),
                 panel.Height - 90 * scale);
  const bool pointer = PointerOn(p, MM::LEVEL_KEY_MAPPING);
  hoverLine_ = -1;
  const InputProfile& profile = InputMgr::State().inputProfile[profIdx];
  const float rowX = panel.X + 20 * scale, rowW = panel.Width - 40 * scale;
  const float labelX = rowX;
  const float colX[2] = {labelX + (standalone ? 260.0f : 270.0f) * scale,
                         labelX + (standalone ? 450.0f : 465.0f) * scale};
  const float soleX = labelX + (standalone ? 355.0f : 370.0f) * scale;
  const float fadeTop = panel.Y + 16 * scale, fadeBottom = panel.Bottom() - 60 * scale;
  static TextBuilder text;
  for (int line = 0; line < TOTAL_LINES; ++line) {
    MenuItem& it = item[size_t(line)];
    const float y = panel.Y + (FIRST_LINE + LINE_HEIGHT * static_cast<float>(line) - keyScroll) * scale;
    const float a = alpha * MenuWindowAlpha(y - fadeTop, fadeBottom - fadeTop, 30 * scale);
    if (a <= 0) continue;
    const bool keyLine = line < KEY_LINES;
    // The highlight: the chosen column, the bindings' part of the row for
    // profile 1, the whole row otherwise.
    const Rectangle row = Rect(rowX, y - 18 * scale, rowW, 36 * scale);
    Rectangle lit = row;
    Rectangle cols[2] = {row, row};
    if (keyLine && profIdx == 0) {
      for (int c = 0; c < 2; ++c)
        cols[c] = Rect(rowX + 0.32f * rowW * static_cast<float>(c + 1), row.Y, rowW / 3, row.Height);
      lit = cols[Column(line)];
    } else if (keyLine) {
      lit = Rect(rowX + 220 * scale, row.Y, rowW - 220 * scale, row.Height);
    }
    if (pointer && a >= 0.5f) {
      if (keyLine && profIdx == 0) {
        for (int c = 0; c < 2; ++c) {
          if (!MouseMgr::IsMouseInRect(p->ID, cols[c])) continue;
          hoverLine_ = line;
          InterfaceRender::DrawRect(cols[c], 0.5f * a, 1);
          if (MouseMgr::IsClick(p->ID)) {
            selected = line;
            it.selX = c;
            p->keyQueueAccept = true;
          }
        }
      } else if (MouseMgr::IsMouseInRect(p->ID, row)) {
        hoverLine_ = line;
        selected = line;
        if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
      }
    }
    if (it.sel > 0) InterfaceRender::DrawRect(lit, it.sel * a, 1);
    const float b = EntryBrightness(it.sel);
    const Color c(b, b, b, a);
    Text::FromUtf8(it.str.empty() ? std::string_view() : std::string_view(it.str[0]), text);
    if (!keyLine) {
      Text::DrawText(text, Vector2(labelX, y), c, 0.5f * scale, Text::ALIGN_LEFT, p, Text::REPLACE_ICONS_MENU);
      continue;
    }
    Text::DrawText(text, Vector2(labelX, y), c, 0.5f * scale, Text::ALIGN_LEFT, LABEL_WIDTH * scale);
    const InputMapping& m = profile.inputMapping[LineAction(line)];
    // Key names read "[Space]": drawn as plain text, centred by their width.
    for (int col = profIdx == 0 ? 0 : 1; col < 2; ++col) {
      Text::FromUtf8(m.keyName[col], text);
      const float x = profIdx == 0 ? colX[col] : soleX;
      Text::DrawPlainText(text, Vector2(x, y), Color(1.0f, 1.0f, 1.0f, a), 0.5f * scale, Text::ALIGN_CENTER,
                          rowW / 3 - 8 * scale);
    }
  }
}

// --- capturing a key ----------------------------------------------------------------

RemapKey::RemapKey() { hijackDraw = true; }

void RemapKey::Init(Player*, int profile, int action, int column, const std::string& label_) {
  profileIdx = std::clamp(profile, 0, 1);
  keyIdx = action;
  mapIdx = std::clamp(column, 0, 1);
  label = label_;
  // Whatever is held now (the accept that opened this level) is not an
  // input until it is let go and pressed again.
  lastKeyboard = Keyboard::GetState();
  lastMouse = Mouse::GetState();
  for (int i = 0; i < GamePad::MaxPads; ++i) lastPads[size_t(i)] = GamePad::GetState(i);
  holdB_.fill(-1);
  holdBack_.fill(-1);
  rebase_ = false;
}

bool RemapKey::Rejected(int code, int action) {
  if (code == KEY_LEFT_WINDOWS || code == KEY_RIGHT_WINDOWS) return true;
  if (action == IP::KEY_INVENTORY)
    return code == KEY_ENTER || code == IM::KEY_GAMEPAD_BUTTON_A || code == IM::KEY_LEFT_MOUSE;
  return false;
}

int RemapKey::Capture(Player* p, const KeyboardState& keyboard, const MouseState& mouse,
                      const std::array<GamePadState, GamePad::MaxPads>& pads, float realTime, bool* cancel) {
  int code = 0;
  const bool playing = Playing();
  for (int i = 0; i < GamePad::MaxPads; ++i) {
    const GamePadState& pad = pads[size_t(i)];
    const GamePadState& last = lastPads[size_t(i)];
    if (PlayerMgr::IsGamepadUsedByCoopPlayer(profileIdx, i)) continue;
    if (playing && p && p->gamepadIdx != i) continue;
    if (!pad.IsConnected) continue;
    for (int c : kPadOrder) {
      const bool now = Held(pad, c), before = Held(last, c);
      if (profileIdx == 1 && (c == IM::KEY_GAMEPAD_BUTTON_B || c == IM::KEY_GAMEPAD_BUTTON_SELECT)) {
        // A gamepad player's way out: B or Back held. A short press binds
        // the button when it is let go.
        float& hold = c == IM::KEY_GAMEPAD_BUTTON_B ? holdB_[size_t(i)] : holdBack_[size_t(i)];
        if (now && !before) hold = 0;
        if (now && hold >= 0) {
          hold += realTime;
          if (hold >= HOLD_TO_CANCEL && cancel) *cancel = true;
        }
        if (!now && before && hold >= 0 && hold < HOLD_TO_CANCEL) code = c;
        if (!now) hold = -1;
        continue;
      }
      if (now && !before) code = c;
    }
  }
  if (profileIdx == 0) {
    for (int vk = 1; vk < 256; ++vk)
      if (keyboard.IsKeyDown(vk) && !lastKeyboard.IsKeyDown(vk)) code = vk;
    const std::pair<ButtonState, ButtonState> buttons[] = {{mouse.LeftButton, lastMouse.LeftButton},
                                                           {mouse.MiddleButton, lastMouse.MiddleButton},
                                                           {mouse.RightButton, lastMouse.RightButton},
                                                           {mouse.XButton1, lastMouse.XButton1},
                                                           {mouse.XButton2, lastMouse.XButton2}};
    const int codes[] = {IM::KEY_LEFT_MOUSE, IM::KEY_MIDDLE_MOUSE, IM::KEY_RIGHT_MOUSE, IM::KEY_MOUSE_X1,
                         IM::KEY_MOUSE_X2};
    for (size_t b = 0; b < std::size(buttons); ++b)
      if (Down(buttons[b].first) && !Down(buttons[b].second)) code = codes[b];
  } else if (cancel) {
    // Profile 1 binds pads only, but Escape still leaves, and so does a
    // player whose pad is gone.
    if (keyboard.IsKeyDown(KEY_ESCAPE) && !lastKeyboard.IsKeyDown(KEY_ESCAPE)) *cancel = true;
    const int own = p ? p->gamepadIdx : -1;
    if (own < 0 || own >= GamePad::MaxPads || !pads[size_t(own)].IsConnected) *cancel = true;
  }
  lastKeyboard = keyboard;
  lastMouse = mouse;
  lastPads = pads;
  return code;
}

void RemapKey::Leave(Player* p) { p->menuMgr.DoLevelTrans(MM::LEVEL_KEY_MAPPING); }

void RemapKey::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  if (!p) return;
  std::array<GamePadState, GamePad::MaxPads> pads;
  for (int i = 0; i < GamePad::MaxPads; ++i) pads[size_t(i)] = GamePad::GetState(i);
  const KeyboardState keyboard = GameState::Program().activeFocus ? Keyboard::GetState() : KeyboardState{};
  const MouseState mouse = Mouse::GetState();
  if (rebase_) {
    // The frames under the message box were not seen: start afresh.
    rebase_ = false;
    lastKeyboard = keyboard;
    lastMouse = mouse;
    lastPads = pads;
    return;
  }
  bool cancel = false;
  const int code = Capture(p, keyboard, mouse, pads, FrameClock::State().realTime, &cancel);
  // Acted on once the level has settled (a transition asked for during a
  // fade would be ignored, and the binding would change under the table).
  if (alpha < 0.5f || p->menuMgr.transMode != MM::TRANS_NONE) return;
  if (cancel || code == KEY_ESCAPE) {
    Leave(p);
    return;
  }
  if (code == 0) return;
  if (Rejected(code, keyIdx)) {
    HUD::AddModalDialog(p->ID, Text::FromUtf8("Invalid Key"),
                        Text::FromUtf8("Invalid mapping. Enter a different key."));
    rebase_ = true;
    return;
  }
  InputProfile& profile = InputMgr::State().inputProfile[profileIdx];
  const int other = profile.CheckConflict(code, keyIdx, mapIdx);
  if (other >= 0) {
    p->menuMgr.LevelAs<AcceptSameKeyYouSure>(MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE)
        .Init(p, KeyMapping::LineLabel(KeyMapping::ActionLine(other)), code, keyIdx, mapIdx, profileIdx);
    p->menuMgr.DoLevelTrans(MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE);
    return;
  }
  profile.inputMapping[keyIdx].SetKey(mapIdx, code);
  Leave(p);
}

void RemapKey::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!SpriteTools::State().sprite || alpha <= 0) return;
  const Rectangle box = options_draw::CentredBox(dest, 200 * scale, 180 * scale);
  // Twice: the table's lines must not read through the box.
  InterfaceRender::DrawRect(box, alpha, 4);
  InterfaceRender::DrawRect(box, alpha, 4);
  const float mid = box.X + box.Width / 2.0f;
  const Color grey(0.8f, 0.8f, 0.8f, alpha);
  static TextBuilder text;
  std::string lines[3] = {"Input key for:", label, "[Esc] Cancel"};
  if (profileIdx == 1) lines[2] = "Hold " + IM::GlyphText(Text::CHAR_B) + " Cancel";
  for (int i = 0; i < 3; ++i) {
    Text::FromUtf8(lines[i], text);
    const Vector2 at(mid, box.Y + (50 + 40 * static_cast<float>(i)) * scale);
    // Plain text: "[Esc]" is a key's name, not a button token.
    if (i == 2 && profileIdx == 0)
      Text::DrawPlainText(text, at, grey, 0.5f * scale, Text::ALIGN_CENTER, 180 * scale);
    else
      Text::DrawText(text, at, grey, 0.5f * scale, Text::ALIGN_CENTER, 180 * scale, p, Text::REPLACE_ICONS_NONE);
  }
}

// --- the questions ------------------------------------------------------------------

KeyMappingQuestion::KeyMappingQuestion() {
  hijackDraw = true;
  horizontalButtons = true;
  item.emplace_back(YES, std::string());
  item.emplace_back(NO, std::string());
}

void KeyMappingQuestion::SetInfo(const std::string& text) {
  info.clear();
  for (const TextBuilder& line : WordWrap::Wrap(Text::FromUtf8(text), INFO_WRAP)) info.push_back(MenuUtf8(line));
  selected = YES;
}

void KeyMappingQuestion::Select(Player* p, int idx) {
  if (!p) return;
  if (selected == YES) Yes(p);
  Cancel(p, idx);
}

void KeyMappingQuestion::Cancel(Player* p, int) {
  if (p) p->menuMgr.DoLevelTrans(MM::LEVEL_KEY_MAPPING);
}

void KeyMappingQuestion::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!SpriteTools::State().sprite || alpha <= 0) return;
  item[YES].str.assign(1, LocStrings::GetLocStr(LocStrings::STR_YES));
  item[NO].str.assign(1, LocStrings::GetLocStr(LocStrings::STR_NO));
  const Rectangle box = options_draw::CentredBox(dest, 320 * scale, 148 * scale);
  InterfaceRender::DrawRect(box, alpha, 4);
  InterfaceRender::DrawRect(box, alpha, 4);
  const float mid = box.X + box.Width / 2.0f;
  static TextBuilder text;
  for (size_t i = 0; i < info.size(); ++i) {
    Text::FromUtf8(info[i], text);
    Text::DrawText(text, Vector2(mid, box.Y + (30 + 24 * static_cast<float>(i)) * scale),
                   Color(1.0f, 0.8f, 0.8f, alpha), 0.5f * scale, Text::ALIGN_CENTER, 270 * scale);
  }
  const int levelIdx = p ? p->menuMgr.curLev : -1;
  const bool current = p && &p->menuMgr.Level(levelIdx) == this;
  options_draw::DrawButtonPair(*this, current ? p : nullptr, levelIdx, box, 110, 80, 38, alpha, scale);
}

AcceptSameKeyYouSure::AcceptSameKeyYouSure() = default;

void AcceptSameKeyYouSure::Init(Player*, const std::string& otherLabel, int code, int action, int column, int profile) {
  keyEnter = code;
  keyIdx = action;
  mapIdx = column;
  profileIdx = std::clamp(profile, 0, 1);
  std::string question = "Key already mapped to [key]. Is this okay?";
  question.replace(question.find("[key]"), 5, otherLabel);
  SetInfo(question);
}

void AcceptSameKeyYouSure::Yes(Player*) {
  // Both actions keep the code.
  if (keyIdx >= 0 && keyIdx < IP::TOTAL_KEYS)
    InputMgr::State().inputProfile[profileIdx].inputMapping[keyIdx].SetKey(mapIdx, keyEnter);
}

ResetKeysYouSure::ResetKeysYouSure() = default;

void ResetKeysYouSure::Init(Player*, int profile) {
  profileIdx = std::clamp(profile, 0, 1);
  SetInfo("Reset keys?");
}

void ResetKeysYouSure::Yes(Player*) { InputMgr::State().inputProfile[profileIdx].Reset(); }
