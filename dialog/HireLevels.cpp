/*
 * Lets a second player join the host and choose a saved character to play. HireMenu first waits
 * for an accept press on a gamepad; Join then activates the partner and ReadSlots starts reading
 * the saves, after which UpdatePicking follows the partner's keys until Accept or Dismiss. If the
 * press came from the host's own pad, AcceptHireGamepad asks first and hands a yes back through
 * pendingGamepadIdx. The list being read is shared with the storage side through State().scanList,
 * and the menu neither takes input nor shows slots until that work is done.
 */
#include "dialog/HireLevels.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "character/cloth/CharCloth.h"
#include "content/LocStrings.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/RowList.h"
#include "dialog/ShopLevels.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "map/GlowMgr.h"
#include "map/MapMgr.h"
#include "player/CharSaveList.h"
#include "player/InvPicker.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"

namespace {

std::vector<std::u16string> Lines(int id, int width) {
  return WordWrap::Wrap(Text::FromUtf8(LocStrings::GetLocString(id)), width);
}

void Modal(int owner, int titleId, int textId) {
  HUD::AddModalDialog(owner, Text::FromUtf8(LocStrings::GetLocString(titleId)),
                      Text::FromUtf8(LocStrings::GetLocString(textId)));
}

// Called after coopPlayerIdx has changed, both on joining and on dismissal, so the hook sees the
// new value. The hook is optional.
void SetCoopTargs() {
  if (auto* setTargets = HireMenu::State().setCoopTargsHook) setTargets();
}

Player* CoopPlayer() { return PlayerMgr::HasCoopPlayer() ? PlayerMgr::GetCoopPlayer() : nullptr; }

// Reads a key of player `who` once: the edge is used up, so that a press
// that closes a message box or passes to another level is not read again.
bool Take(Player& who, bool Player::*key) {
  if (!(who.*key)) return false;
  who.*key = false;
  return true;
}

}  // namespace

// --- level 19 ----------------------------------------------------------------------

HireMenu::HireMenu() : ServiceLevel(-1, false) {
  // Takes its own input because the list is steered by the partner's keys, while the menu belongs
  // to the host.
  hijackUpdate = true;
  hijackDraw = true;
}

HireMenu::~HireMenu() {
  if (!charSaveList) return;
  // The shared pointer is cleared only if it still names this list. Another player's menu may have
  // registered its own since, and that one must stay.
  CharSaveList*& scanList = State().scanList;
  if (scanList == charSaveList.get()) scanList = nullptr;
}

void HireMenu::InstallList() {
  // The lambda reads scanList at the time of each call, so a list registered or cleared later is
  // picked up without installing again.
  StorageJobMgr::State().hireSlotList = []() -> StorageJobMgr::SlotList* { return State().scanList; };
}

void HireMenu::Init(Player*) {
  item.clear();
  selected = 0;
  // An existing list object is kept, so a scanList that points at it stays valid when the menu is
  // opened again.
  if (!charSaveList) charSaveList = std::make_unique<CharSaveList>();
  selItem = 0;
  scroll = 0;
  charAlpha.fill(0);
  pressA = Lines(STR_PRESS_A, 20);
  waiting = Lines(STR_WAITING, 20);
  noChars = Lines(STR_NO_CHARS, 20);
  gamepadGrace = 0;
  pendingGamepadIdx = -1;
}

// Both tests are needed: an empty storageJob does not by itself say that the worker has finished
// what it is doing.
bool HireMenu::StorageIdle() {
  const StorageJobMgrState& storage = StorageJobMgr::State();
  return storage.storageJob.empty() && !storage.busy.load();
}

// Returns null without a list, for an index out of range or for an entry that was not created. A
// non-null result may still be an empty slot, so callers also check exists.
const CharSaveChar* HireMenu::Slot(int slot) const {
  if (!charSaveList || slot < 0 || slot >= TOTAL_SLOTS) return nullptr;
  return charSaveList->charSaveChar[static_cast<size_t>(slot)].get();
}

// Used to dim rows, and has to agree with the tests in Accept. An empty slot counts as not
// refused, since there is no character to turn down.
bool HireMenu::SlotRefused(const Player& host, int slot) const {
  const CharSaveChar* e = Slot(slot);
  if (!e || !e->exists) return false;
  return e->deadForever || !e->p.challenge.CanCoop() || slot == host.dataIdx;
}

void HireMenu::SelectedUpdate(Player* p, float frameTime) {
  // Nothing at all happens while the storage worker has work.
  if (!p || !StorageIdle()) return;
  // Keys are ignored during a fade, when DoLevelTrans and DoSpecialTrans would refuse the request
  // anyway.
  if (p->dialog.menuMgr.transMode != DialogMenuMgr::TRANS_NONE) return;
  if (PlayerMgr::HasCoopPlayer())
    UpdatePicking(*p, frameTime);
  else
    UpdateWaiting(*p);
}

void HireMenu::UpdateWaiting(Player& host) {
  DialogMenuMgr& m = host.dialog.menuMgr;
  if (PlayerMgr::GetCancel(host.ID) >= 0) {
    Sound::PlayCancel();
    m.DoSpecialTrans(DialogMenuMgr::SPECIAL_RETURN_TO_DIALOG);
    return;
  }
  // A pad confirmed in AcceptHireGamepad stands in for a fresh press, so the host need not press
  // again after answering yes.
  const int pad = pendingGamepadIdx >= 0 ? pendingGamepadIdx : PlayerMgr::GetAcceptGamepadPress();
  if (pad < 0) return;
  if (pad == host.gamepadIdx) {
    if (pendingGamepadIdx < 0) {
      // The host's own pad: ask before handing it over.
      if (m.DoLevelTrans(DialogMenuMgr::LEVEL_ACCEPT_HIRE_GAMEPAD))
        m.LevelAs<AcceptHireGamepad>(DialogMenuMgr::LEVEL_ACCEPT_HIRE_GAMEPAD).Init(pad);
      return;
    }
    // Confirmed: the first free player slot takes the pad; the host keeps
    // it too and plays on keyboard and mouse (a shared pad speaks for the
    // partner).
    pendingGamepadIdx = -1;
    for (int i = 0; i < PlayerMgr::MAX_PLAYERS; ++i) {
      Player* other = PlayerMgr::State().player[i];
      if (other && other != &host && !other->active) {
        Join(host, i, pad);
        return;
      }
    }
    return;
  }
  // Any other pad joins as the player it already maps to. A pad that maps to nobody, or to the
  // host, is ignored.
  pendingGamepadIdx = -1;
  const int idx = PlayerMgr::GetPlayerFromGamepad(pad);
  if (idx < 0 || idx == host.ID) return;
  Join(host, idx, pad);
}

// idx must name an existing player, as the entry is dereferenced unchecked; the loop in
// UpdateWaiting tests for null before calling. The partner's camera starts where the host's is,
// and the grace time holds off the picking input.
void HireMenu::Join(Player& host, int idx, int pad) {
  Player& coop = *PlayerMgr::State().player[idx];
  GameState::Program().coopPlayerIdx = idx;
  SetCoopTargs();
  coop.Activate(pad);
  // The press that joined is not the new player's first menu key.
  coop.prevGamepadState = GamePad::GetState(pad);
  coop.camMgr.scroll = host.camMgr.scroll;
  coop.camMgr.zoom = host.camMgr.zoom;
  Sound::PlayAccept();
  gamepadGrace = GAMEPAD_GRACE;
  selItem = 0;
  scroll = 0;
  charAlpha.fill(0);
  ReadSlots(coop);
}

void HireMenu::ReadSlots(const Player& coop) {
  if (!charSaveList) charSaveList = std::make_unique<CharSaveList>();
  // Registered before Init is given the read job, because the storage side finds its target list
  // through scanList.
  State().scanList = charSaveList.get();
  charSaveList->Init(coop, StorageJob::JOB_READ_HIRE_MENU);
}

// The partner is fetched and deactivated while coopPlayerIdx still names it, and only then is the
// index reset. No transition starts here, so the menu stays open and can wait for another pad.
void HireMenu::Dismiss() {
  pendingGamepadIdx = -1;
  Sound::PlayCancel();
  if (Player* coop = CoopPlayer()) coop->Deactivate();
  GameState::Program().coopPlayerIdx = -1;
  SetCoopTargs();
}

void HireMenu::UpdatePicking(Player& host, float frameTime) {
  // The early return holds back more than the keys: the previews, highlights and scrolling also
  // stand still until the grace time has run out.
  if (gamepadGrace > 0) {
    gamepadGrace = std::max(0.0f, gamepadGrace - frameTime);
    return;
  }
  Player* coopP = CoopPlayer();
  if (!coopP) return;
  Player& coop = *coopP;

  selItem = std::clamp(selItem, 0, TOTAL_SLOTS - 1);
  for (int i = 0; i < TOTAL_SLOTS; ++i) {
    CharSaveChar* e = charSaveList ? charSaveList->charSaveChar[static_cast<size_t>(i)].get() : nullptr;
    if (!e || !e->exists) continue;
    // Every saved character's look streams in while the partner chooses:
    // the rows scrolled into view, and the partner once it joins, show it.
    e->c.draw.AskForLook();
    e->c.anim.SetAnimation("idle");
    e->c.anim.Update(frameTime, false);
    for (auto& cloth : e->c.draw.charCloth)
      if (cloth) cloth->Update(frameTime);
  }
  for (int i = 0; i < TOTAL_SLOTS; ++i) {
    float& h = charAlpha[static_cast<size_t>(i)];
    h = rowlist::EaseHighlight(h, i == selItem, frameTime);
  }

  // While a message box is up for the partner, keys are left unread but the animations above and
  // the scrolling below go on.
  if (!HUD::IsDialogActive(coop.ID)) {
    // A host on keyboard and mouse (no pad of its own) may cancel for the
    // partner.
    const bool hostOnKeys = host.gamepadIdx < 0 || host.gamepadIdx == coop.gamepadIdx;
    // The sound depends on the final row. Up on row 0 gives -1 and is clamped back to 0, and up
    // and down in the same frame cancel out, so both stay silent.
    const int before = selItem;
    if (Take(coop, &Player::keyUp)) selItem--;
    if (Take(coop, &Player::keyDown)) selItem++;
    selItem = std::clamp(selItem, 0, TOTAL_SLOTS - 1);
    if (selItem != before) Sound::PlaySelect();
    // Cancel is read before accept, so pressing both in one frame dismisses the partner.
    if (Take(coop, &Player::keyBCancel) || (hostOnKeys && Take(host, &Player::keyBCancel))) {
      Dismiss();
      return;
    }
    if (Take(coop, &Player::keyAccept)) Accept(host, coop);
  }

  rowlist::EaseScroll(scroll, selItem, TOTAL_SLOTS, frameTime);
}

// An empty row does nothing, without a sound. A refused character raises a box for the partner and
// leaves the menu open for another choice.
void HireMenu::Accept(Player& host, Player& coop) {
  const CharSaveChar* e = Slot(selItem);
  if (!e || !e->exists) return;
  if (e->deadForever || !e->p.challenge.CanCoop()) {
    Modal(coop.ID, STR_REFUSED, STR_REFUSED_NO_COOP);
    Sound::PlayCancel();
    return;
  }
  // The host is already playing from this slot, so the partner may not take the same save.
  if (selItem == host.dataIdx) {
    Modal(coop.ID, STR_REFUSED, STR_REFUSED_OWN_SLOT);
    Sound::PlayCancel();
    return;
  }
  Sound::PlayConfirm();
  // The slot index is stored before the hook runs, so the hook receives a partner that already
  // carries it.
  coop.dataIdx = selItem;
  if (auto* join = State().addCoopCharacterHook) join(&coop, *e);
  host.dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_RETURN_TO_DIALOG);
}

void HireMenu::SelectedDraw(float scale, float a, float, Player* p) {
  if (!p) return;
  // drawViewer, when set, replaces the menu's owner as the one being drawn for. This is how the
  // same level can show the list to the partner and a waiting text to the host.
  const Player* drawViewer = State().drawViewer;
  const Player* viewer = drawViewer ? drawViewer : p;
  const Rectangle panel = Storefront::GetPanelRect(scale, a, viewer);
  InterfaceRender::DrawRect(panel, a * 0.7f);
  shoplist::DrawPromptStrip(viewer, panel, {{InvPicker::STRING_CONFIRM, 20}, {InvPicker::STRING_CLOSE, 360}}, scale, a);
  const Color white(1.0f, 1.0f, 1.0f, a);
  // The panel and its prompts are already drawn, so they stay visible while storage works; the
  // slots are not read until it is idle.
  if (!StorageIdle()) return;

  const Vector2 centre(static_cast<float>(panel.Center().X), static_cast<float>(panel.Center().Y));
  // Lines start 40 units above the centre and are 36 apart. At scale 1 with the centre at Y 300
  // they land on 260, 296 and 332.
  auto centred = [&](const std::vector<std::u16string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      TextBuilder line = lines[i];
      Text::DrawText(line, Vector2(centre.X, centre.Y - 40 * scale + 36 * scale * static_cast<float>(i)), white,
                     0.6f * scale, Text::ALIGN_CENTER, viewer, Text::REPLACE_ICONS_MENU);
    }
  };
  const Player* coop = CoopPlayer();
  if (!coop) {
    centred(pressA);
    return;
  }
  if (viewer != coop) {
    centred(waiting);
    return;
  }
  bool any = false;
  for (int i = 0; i < TOTAL_SLOTS; ++i) any = any || (Slot(i) && Slot(i)->exists);
  if (!any) {
    centred(noChars);
    return;
  }
  DrawList(panel, scale, a, p, viewer);
}

// host must not be null, which SelectedDraw has checked. The frames are drawn before the test for
// a character, so empty slots appear as empty rows.
void HireMenu::DrawList(const Rectangle& panel, float scale, float a, const Player* host, const Player* viewer) {
  for (int i = 0; i < TOTAL_SLOTS; ++i) {
    const rowlist::Row row = rowlist::Place(panel, i, scroll, scale, a);
    float rowA = row.alpha;
    // A refused row keeps 35 % of its alpha but can still be selected; Accept then explains the
    // refusal.
    if (SlotRefused(*host, i)) rowA *= 0.35f;
    if (rowA <= 0) continue;
    const float hl = charAlpha[static_cast<size_t>(i)];
    // The frame runs from 30 % of the row's alpha when not highlighted to 100 % at full highlight.
    rowlist::DrawFrame(row.rect, rowA * (0.3f + 0.7f * hl));
    rowlist::DrawFrame(Rectangle(row.rect.X, row.rect.Y, static_cast<int>(72 * scale), static_cast<int>(72 * scale)),
                       rowA);
    CharSaveChar* e = charSaveList ? charSaveList->charSaveChar[static_cast<size_t>(i)].get() : nullptr;
    if (!e || !e->exists) continue;
    const Vector2 at(static_cast<float>(row.rect.X), row.at.Y);
    const Color text(1.0f, 1.0f, 1.0f, rowA);
    TextBuilder name = Text::FromUtf8(e->p.name);
    Text::DrawText(name, at + Vector2(74, 4) * scale, text, 0.5f * scale, Text::ALIGN_LEFT, viewer,
                   Text::REPLACE_ICONS_MENU);
    TextBuilder label = Text::FromUtf8(PlayerStats::Content().strs[PlayerStats::STR_LEVEL]);
    Text::DrawText(label, at + Vector2(74, 41) * scale, text, 0.45f * scale, Text::ALIGN_LEFT, viewer,
                   Text::REPLACE_ICONS_MENU);
    TextBuilder level = Text::FromUtf8(std::to_string(e->p.stats.level));
    Text::DrawText(level, at + Vector2(138, 41) * scale, text, 0.45f * scale, Text::ALIGN_LEFT, viewer,
                   Text::REPLACE_ICONS_MENU);
    // The preview adds no lights to the scene.
    GlowMgr& glow = MapMgr::State().glow;
    // Both lists are copied whole and written back after the draw, so lights that were there
    // before are kept.
    const std::array<GlowList, 2> lights = glow.list;
    e->c.draw.Draw(at + Vector2(24, 54) * scale, 0.55f * scale, false);
    glow.list = lights;
  }
}

// --- level 28 ----------------------------------------------------------------------

AcceptHireGamepad::AcceptHireGamepad() : ServiceLevel(DialogMenuMgr::LEVEL_HIRE, true) {
  horizontalButtons = true;
  hijackDraw = true;
}

// The pad is remembered because the answer comes in a later frame, when the press itself is gone.
// UpdateWaiting calls this only after the move to this level was accepted.
void AcceptHireGamepad::Init(int pad) {
  gamepadIdx = pad;
  InitReturn(-1);
  item.clear();
  item.emplace_back(0, LocStrings::GetLocString(LocStrings::STR_YES));
  item.emplace_back(1, LocStrings::GetLocString(LocStrings::STR_NO));
  selected = 0;
  title = "Confirm gamepad?";
  lines = WordWrap::Wrap(
      Text::FromUtf8(
          "Gamepad currently mapped to player 1. Confirm for player 2? (player 1 will use keyboard and mouse)"),
      40);
}

void AcceptHireGamepad::Select(Player* p) {
  if (!p) return;
  if (selected != 0) {
    Cancel(p);
    return;
  }
  DialogMenuMgr& m = p->dialog.menuMgr;
  auto& hire = m.LevelAs<HireMenu>(DialogMenuMgr::LEVEL_HIRE);
  // Order matters here: a refused move must leave the hire menu unchanged, and Init resets
  // pendingGamepadIdx to -1, so the pad has to be stored after it. UpdateWaiting picks it up once
  // the transition has ended.
  if (!m.DoLevelTrans(DialogMenuMgr::LEVEL_HIRE)) return;
  hire.Init(p);
  hire.pendingGamepadIdx = gamepadIdx;
}

// Returns without setting pendingGamepadIdx, so the hire menu goes on waiting and another press of
// the host's pad asks again.
void AcceptHireGamepad::Cancel(Player* p) {
  if (p) p->dialog.menuMgr.DoLevelTrans(DialogMenuMgr::LEVEL_HIRE);
}

void AcceptHireGamepad::SelectedDraw(float scale, float a, float, Player* p) {
  if (!p) return;
  const Vector2 s = ScrollManager::State().screenSize;
  // On a 1280 x 720 screen at scale 1 the box starts at 640 - 240 = 400 and 360 - 130 = 230.
  // CoopAdjustRect may then move it sideways.
  Rectangle box(static_cast<int>(s.X / 2 - 240 * scale), static_cast<int>(s.Y / 2 - 130 * scale),
                static_cast<int>(480 * scale), static_cast<int>(260 * scale));
  box = DialogMenuMgr::CoopAdjustRect(box, p);
  InterfaceRender::DrawRect(box, a);
  TextBuilder t = Text::FromUtf8(title);
  Text::DrawText(t, Vector2(static_cast<float>(box.Center().X), static_cast<float>(box.Y) + 30 * scale),
                 Color(1.0f, 1.0f, 0.6f, a), 0.55f * scale, Text::ALIGN_CENTER, 450 * scale);
  // Text lines sit 90, 120, 150 and so on below the top of the box, above the options at 220.
  for (size_t i = 0; i < lines.size(); ++i) {
    TextBuilder line = lines[i];
    Text::DrawText(line,
                   Vector2(static_cast<float>(box.Center().X),
                           static_cast<float>(box.Y) + (90 + 30 * static_cast<float>(i)) * scale),
                   Color(0.9f, 0.9f, 0.9f, a), 0.5f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }
  DrawBoxItems(p, box, 220 * scale, scale, a);
}
