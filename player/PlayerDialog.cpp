/*
 * Runs a player's conversation as a small state machine stepped once per frame. Activate fills
 * either the pages or a menu; Update then moves the speaker's mouth, the menu and the page clock,
 * and Draw only reads the result. The page clock decides everything about a page: its fade,
 * whether a press is heard and when the next one starts. Pages come before menus, so the menu fade
 * rises only once the pages are gone, and the box closes when neither is left.
 */
#include "player/PlayerDialog.h"

#include <algorithm>
#include <cmath>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/Saturate.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/DialogMgr.h"
#include "dialog/HireLevels.h"
#include "dialog/NPCDialogCatalog.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/WordWrap.h"
#include "map/MapMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

namespace {

// Gives null for an index outside the pool, such as -1 for no speaker, and for a slot whose
// character does not exist, so callers need one check.
Character* PoolChar(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  Character& c = CharMgr::State().character[idx];
  return c.exists ? &c : nullptr;
}

// The number of characters on a page.
size_t PageLength(const std::vector<TextBuilder>& page) {
  size_t n = 0;
  for (const TextBuilder& line : page) n += line.size();
  return n;
}

// The node the conversation stands on begins its store script with
// "captainstabbed".
bool NodeIsStabbing(const PlayerDialog& d) {
  const NPCDialog* dialog = NPCDialogCatalog::GetDialog(d.dialogCatIdx);
  if (!dialog || d.dialogCatNodeIdx < 0 || d.dialogCatNodeIdx >= static_cast<int>(dialog->nodeList.size()))
    return false;
  const auto& script = dialog->nodeList[static_cast<size_t>(d.dialogCatNodeIdx)].storeScript;
  return !script.empty() && script.front().starts_with("captainstabbed");
}

}  // namespace

void PlayerDialog::SetDialog(const std::vector<std::string>& pages) {
  dialogStr.clear();
  // Wrapping is done once here; the mouth timing and the box size both work from the finished
  // lines.
  for (const std::string& page : pages) dialogStr.push_back(WordWrap::Wrap(Text::FromUtf8(page), WRAP_WIDTH));
  dialogTextIdx = 0;
  dialogFrame = 0;
  talkieFrame = 0;
}

void PlayerDialog::Activate(const std::vector<std::string>& pages, int speaker) {
  SetDialog(pages);
  active = true;
  menuAlpha = 0;
  npcIdx = speaker;
}

void PlayerDialog::Activate(int menu, int speaker) {
  active = true;
  npcIdx = speaker;
  dialogStr.clear();
  menuMgr.Activate(menu);
  // Rest must follow the menu's activation, because at a small shrine it closes that menu again.
  if (menu == DialogMenuMgr::LEVEL_ICON_MAIN && menuMgr.p) Rest(*menuMgr.p);
}

// The rest is counted even when the player has no character; everything after that needs one. The
// save is written last so that it comes after the count, the dropped torch and the shrine's
// refresh.
void PlayerDialog::Rest(Player& p) {
  Character* c = CharMgr::GetPlayerCharacter(&p);
  p.ivrenholdRestCount = Saturate::AddAmount(p.ivrenholdRestCount, 1, Player::MAX_TALLY);
  if (!c) return;
  c->update.CheckDropTorch(&p);
  c->anim.SetAnimation("pray");
  IvrenholdMgr& shrines = MapMgr::Shrines();
  const int in = shrines.GetIvrenholdIn(c);
  if (in > -1 && in < IvrenholdMgr::MAX_IVRENHOLDS && shrines.ivrenholds[static_cast<size_t>(in)]) {
    Ivrenhold& s = *shrines.ivrenholds[static_cast<size_t>(in)];
    s.RefreshChar(p);
    if (s.shrine) {
      // A small shrine is a rest point only: no menu.
      menuMgr.active = false;
      active = false;
      c->anim.SetAnimation("shrine");
    }
  }
  p.WriteCharSave(*c);
}

// Sets a speed proportional to the remaining gap, so the character slows down as it arrives. With
// the speaker at X 1000 facing right and a distance of 100, the target is 1100; a character at
// 1080 gets speed 200. It stands on the side the speaker faces.
void PlayerDialog::SteerToSpeaker(Player&, Character& c, float distance) {
  Character* npc = PoolChar(npcIdx);
  if (!npc) return;
  const float target = npc->loc.X + (npc->face == Character::FACE_RIGHT ? distance : -distance);
  c.traj.X = 10 * (target - c.loc.X);
}

float PlayerDialog::PageAlpha(float t) {
  if (t < FADE) return std::max(0.0f, t * 5);
  if (t < OUT) return 1;
  return std::clamp((END - t) * 5, 0.0f, 1.0f);
}

void PlayerDialog::Update(Player& p) {
  const float ft = FrameClock::State().frameTime;
  Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!active) {
    if (!dialogStr.empty()) {
      // Pages left over when the box is closed skip straight to their fade-out and are cleared
      // once it ends, without turning to the next page or calling FinishDialog.
      dialogFrame = std::max(dialogFrame, OUT) + ft;
      if (dialogFrame > END) dialogStr.clear();
    }
    menuAlpha = std::max(0.0f, menuAlpha - 4 * ft);
    // The branding animation outlasts the box, so the character is still held in place here, at a
    // wider distance.
    if (c && c->anim.animName == "branded") SteerToSpeaker(p, *c, 166);
    return;
  }

  // 1. The player stands before the speaker, whose mouth moves with the
  // page.
  Character* npc = PoolChar(npcIdx);
  if (c && npc) {
    SteerToSpeaker(p, *c, 100);
    if (!dialogStr.empty() && dialogTextIdx < static_cast<int>(dialogStr.size())) {
      talkieFrame += ft;
      // A page of 40 characters keeps the mouth moving for 4 seconds. Within that time a new mouth
      // shape is picked each time the previous one has run out.
      talkieMax = TALK_PER_CHAR * static_cast<float>(PageLength(dialogStr[static_cast<size_t>(dialogTextIdx)]));
      if (talkieFrame < talkieMax && npc->anim.mouthFrame <= 0) {
        npc->anim.mouthMode = Rand::GetRandomInt(CharAnim::MOUTHMODE_TALK1, CharAnim::MOUTHMODE_TALK5 + 1);
        npc->anim.mouthFrame = Rand::GetRandomFloat(0.3f, 0.5f);
        npc->anim.mouthAngle = Rand::GetRandomFloat(-0.06f, 0.06f);
      }
    }
  }

  // 2. The menus.
  if (menuMgr.active) menuMgr.Update(ft);

  // 3. The pages.
  if (!dialogStr.empty()) {
    dialogFrame += ft;
    // Any time inside this window snaps back to HOLD, so the page waits without limit: 0.206
    // becomes 4.0, and 4.016 on the next frame becomes 4.0 again. A press sets 4.8, which lies
    // outside the window, and the clock then runs on to END. Presses during either fade are not
    // looked at.
    if (dialogFrame > FADE && dialogFrame < OUT) {
      const bool pressed = (c && c->keys.keyJump) || MouseMgr::IsClick(p.ID);
      if (pressed && !HUD::IsDialogActive(p.ID))
        dialogFrame = OUT;
      else
        dialogFrame = HOLD;
    }
    if (dialogFrame > END) {
      dialogFrame = 0;
      talkieFrame = 0;
      ++dialogTextIdx;
      // The index has already moved on: with three pages this first passes at index 2, as the last
      // page begins. It is tested before FinishDialog, while the node is still the one being
      // spoken.
      if (dialogTextIdx >= static_cast<int>(dialogStr.size()) - 1 && NodeIsStabbing(*this))
        NPCStore::DoCaptainStabbing(&p);
      if (dialogTextIdx >= static_cast<int>(dialogStr.size())) {
        // The old pages are dropped before FinishDialog runs, so pages it sets for a following
        // node are not wiped.
        dialogStr.clear();
        dialogTextIdx = 0;
        NPCDialogCatalog::FinishDialog(&p);
      }
    }
  }

  // 4. Without pages the menus show; with neither the box closes.
  if (dialogStr.empty()) {
    menuAlpha = std::min(1.0f, menuAlpha + 4 * ft);
    if (!menuMgr.active) active = false;
  }
}

// Two lines of width 600 on a 1920 by 1080 screen give a box of 648 by 96 at (636, 314). In co-op
// each box moves a quarter of the screen sideways, the main player's to X 156 and the partner's to
// 1116.
Rectangle PlayerDialog::GetBoxRect(int lines, float textWidth, const Player& p) {
  const float W = ScrollManager::State().screenSize.X, H = ScrollManager::State().screenSize.Y;
  const float w = textWidth + 48, h = 32 * static_cast<float>(lines) + 32;
  float x = W / 2 - w / 2;
  if (PlayerMgr::HasCoopPlayer()) x += (p.ID == GameState::Program().mainPlayerIdx ? -1.0f : 1.0f) * W / 4;
  // The inner max keeps the upper bound from falling below 80 when the box is too wide for the
  // screen; std::clamp requires ordered bounds.
  x = std::clamp(x, 80.0f, std::max(80.0f, W - 80 - w));
  const float y = H * 0.35f - 32 * static_cast<float>(lines);
  return Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

void PlayerDialog::Draw(const Player& p, float scale) const {
  if (!dialogStr.empty() && dialogTextIdx < static_cast<int>(dialogStr.size())) {
    const float a = PageAlpha(dialogFrame);
    const auto& page = dialogStr[static_cast<size_t>(dialogTextIdx)];
    float widest = 0;
    for (const TextBuilder& line : page)
      widest = std::max(widest, Text::GetStringSpace(line, 0.6f, &p, Text::REPLACE_ICONS_GAME));
    const Rectangle box = GetBoxRect(static_cast<int>(page.size()), widest, p);
    InterfaceRender::DrawRect(box, a);
    float y = static_cast<float>(box.Y) + 32;
    for (TextBuilder line : page) {
      Text::DrawText(line, Vector2(static_cast<float>(box.X) + 24, y), Color(1.0f, 1.0f, 1.0f, a), 0.6f,
                     Text::ALIGN_LEFT, &p, Text::REPLACE_ICONS_GAME);
      y += 32;
    }
    TextBuilder glyph(1, Text::CHAR_A);
    Text::DrawText(glyph, Vector2(static_cast<float>(box.Right()), static_cast<float>(box.Bottom())),
                   Color(1.0f, 1.0f, 1.0f, a), 0.6f, Text::ALIGN_CENTER, &p, Text::REPLACE_ICONS_GAME);
  }
  if (menuMgr.active) menuMgr.Draw(p, scale);
  // The co-op player's box also shows the main player's hire menu.
  if (GameState::Program().coopPlayerIdx == p.ID)
    if (const Player* mainP = PlayerMgr::GetMainPlayer(); mainP && mainP != &p) {
      const DialogMenuMgr& m = mainP->dialog.menuMgr;
      if (m.active && m.curLev == DialogMenuMgr::LEVEL_HIRE) {
        // The viewer is set just for this one draw call and cleared right after, so the main
        // player's own drawing of the menu does not see it.
        HireMenu::State().drawViewer = &p;
        m.Draw(*mainP, scale);
        HireMenu::State().drawViewer = nullptr;
      }
    }
}
