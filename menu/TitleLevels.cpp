/*
 * Builds the title, quit, pause, end-game and release-notes menus and runs what their entries do.
 * PressStart::Select binds the accepting player and starts reading the save slots, then Main holds
 * back New Game and Load until that scan is over. Levels move between one another through the
 * player's own MenuMgr, and an options or character level is given its Init before the transition
 * to it. Quitting and ending play only raise a frame counter in GameState. Entry texts are cached
 * and rebuilt by TextMenuLevel::Update when the string table or language changes.
 */
#include "menu/TitleLevels.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "character/CharMgr.h"
#include "content/LocStrings.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/ReleaseNotes.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "menu/CharListLevel.h"
#include "menu/MenuMgr.h"
#include "menu/OptionsLevels.h"
#include "online/SteamServiceMgr.h"
#include "player/CharSaveList.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"

namespace {

const std::string& Loc(int id) { return LocStrings::GetLocStr(id); }

// Entries are numbered from 0 in the order given, so the order of ids has to match the ENTRY_
// constants and the case numbers in the Select methods.
void SetEntries(MenuLevel& level, std::initializer_list<int> ids) {
  level.item.clear();
  int i = 0;
  for (int id : ids) level.item.emplace_back(i++, Loc(id));
}

}  // namespace

std::string MenuUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    const unsigned u = c;
    // The size of the code unit picks one, two or three bytes. For example 0xE9 gives 0xC0 | 3 and
    // 0x80 | 0x29, which is C3 A9, and 0x20AC gives E2 82 AC.
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

void TextMenuLevel::Update(Player* p, int levelIdx, float frameTime) {
  // The table is compared by address and the language by number, so a steady frame costs two
  // comparisons. Both keys are stored before BuildTexts, and the rebuild comes before the base
  // update so that it works on current entries.
  if (textTable != Loaded::State().dialog || textLanguage != Locale::State().language) {
    textTable = Loaded::State().dialog;
    textLanguage = Locale::State().language;
    BuildTexts();
  }
  MenuLevel::Update(p, levelIdx, frameTime);
}

// --- the start screen ----------------------------------------------------------------

PressStart::PressStart() { BuildTexts(); }

void PressStart::BuildTexts() { SetEntries(*this, {LocStrings::STR_PRESS_A}); }

void PressStart::Select(Player* p, int idx) {
  // The framework hands level 0's accept to the accepting player's own menus.
  Player* accepting =
      idx >= 0 && idx < PlayerMgr::MAX_PLAYERS && PlayerMgr::State().player[idx] ? PlayerMgr::State().player[idx] : p;
  // Without a player in slot idx and without p there is nobody to bind, and the start screen
  // stays.
  if (!accepting) return;
  // The pad is read before the loop below, which deactivates the accepting player too. A player
  // with no pad (negative index) is given pad 0.
  const int pad = accepting->gamepadIdx >= 0 ? accepting->gamepadIdx : 0;
  for (Player* other : PlayerMgr::State().player)
    if (other) other->Deactivate();
  accepting->Activate(pad);
  GameState::Program().mainPlayerIdx = accepting->ID;
  GameState::Program().coopPlayerIdx = -1;
  GameState::State().pvpMode = false;
  // The list is set up for this player before Main opens, since Main polls the same list through
  // SlotsReady.
  if (Loaded::State().charSaveList) Loaded::State().charSaveList->Init(*accepting);
  MenuMgr& menus = accepting->menuMgr;
  Main& main = menus.LevelAs<Main>(MenuMgr::LEVEL_MAIN);
  main.waitingEntry = -1;
  main.pickFirstEntry = true;
  // When saves are already known the cursor starts on Load; otherwise pickFirstEntry lets
  // SelectedUpdate move it there after the scan.
  if (Loaded::State().charSaveList && Loaded::State().charSaveList->HasSaves()) main.selected = Main::ENTRY_LOAD;
  menus.DoLevelTrans(MenuMgr::LEVEL_MAIN);
}

// --- the main menu --------------------------------------------------------------------

Main::Main() { BuildTexts(); }

void Main::BuildTexts() {
  SetEntries(*this, {LocStrings::STR_NEW_GAME, LocStrings::STR_CONTINUE, LocStrings::STR_OPTIONS,
                     LocStrings::STR_NOTES, LocStrings::STR_EXIT});
}

std::string Main::StripClanTag(std::string_view persona) {
  // The last bracket counts: for "[AB] Cy" close is 3 and the result is " Cy". The empty test
  // below has to come before front(), which is undefined on an empty view.
  const size_t close = persona.rfind(']');
  if (persona.empty() || persona.front() != '[' || close == std::string_view::npos) return std::string(persona);
  return std::string(persona.substr(close + 1));
}

bool Main::SlotsReady() { return Loaded::State().charSaveList && Loaded::State().charSaveList->ScanDone(); }

void Main::Select(Player* p, int idx) {
  (void)idx;
  // The bounds test also covers a selection left outside the entries, so RunEntry is given a valid
  // index.
  if (!p || selected < 0 || selected >= static_cast<int>(item.size())) return;
  pickFirstEntry = false;
  if ((selected == ENTRY_NEW_GAME || selected == ENTRY_LOAD) && !SlotsReady()) {
    // The slots are still being read: a new game now could take a slot that
    // holds a save. Wait with the spinner showing.
    waitingEntry = selected;
    return;
  }
  RunEntry(p, selected);
}

void Main::RunEntry(Player* p, int entry) {
  // Cleared before the entry runs, or SelectedUpdate would run the same waiting entry again on the
  // next idle frame.
  waitingEntry = -1;
  MenuMgr& menus = p->menuMgr;
  switch (entry) {
    case ENTRY_NEW_GAME:
      NewGame(p);
      break;
    case ENTRY_LOAD:
      menus.LevelAs<CharListLevel>(MenuMgr::LEVEL_CHAR_LIST_LEVEL).Init(p);
      menus.DoLevelTrans(MenuMgr::LEVEL_CHAR_LIST_LEVEL);
      break;
    case ENTRY_OPTIONS:
      menus.DoLevelTrans(MenuMgr::LEVEL_OPTIONS);
      break;
    case ENTRY_NOTES:
      menus.DoLevelTrans(MenuMgr::LEVEL_MENU_NOTES);
      break;
    case ENTRY_QUIT:
      menus.DoLevelTrans(MenuMgr::LEVEL_QUIT_YOU_SURE);
      break;
    default:
      break;
  }
}

void Main::NewGame(Player* p) {
  // A negative slot means no free slot or no list at all; both end in the roster-full dialog and
  // leave the player's dataIdx alone.
  const int slot = Loaded::State().charSaveList ? Loaded::State().charSaveList->GetFreeSlot() : -1;
  if (slot < 0) {
    HUD::AddModalDialog(p->ID, Text::FromUtf8(Loc(LocStrings::STR_MSG_ROSTERFULL)),
                        Text::FromUtf8(Loc(LocStrings::STR_MSG_ROSTERFULL_MSG)));
    return;
  }
  p->dataIdx = slot;
  MenuMgr& menus = p->menuMgr;
  const std::string persona = SteamServiceMgr::GetPersonaName();
  // An empty persona leaves the name already in the character creator.
  if (!persona.empty()) menus.createCharacter.SetName(StripClanTag(persona), true);
  menus.Level(MenuMgr::LEVEL_NAME_CHARACTER).selected = 0;
  menus.DoLevelTrans(MenuMgr::LEVEL_NAME_CHARACTER);
}

void Main::Cancel(Player* p, int idx) {
  (void)idx;
  // Leaving drops a waiting entry, so a scan that ends later cannot open a menu the player backed
  // out of.
  waitingEntry = -1;
  pickFirstEntry = false;
  if (p) p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_PRESSSTART);
}

void Main::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  if (!p) return;
  // Entries and the automatic pick wait for the running transition to end, so that neither starts
  // another on top of it.
  const bool idle = p->menuMgr.transMode == MenuMgr::TRANS_NONE;
  if (waitingEntry >= 0) {
    waitFrame += frameTime;
    if (waitFrame > MathHelper::TwoPi) waitFrame -= MathHelper::TwoPi;
    // Moving the cursor counts as giving up the wait, even if the scan has ended in this same
    // frame.
    if (selected != waitingEntry) {
      waitingEntry = -1;
    } else if (idle && SlotsReady()) {
      RunEntry(p, waitingEntry);
    }
  }
  if (pickFirstEntry && idle) {
    if (selected != ENTRY_NEW_GAME) {
      // The player moved before the scan was over.
      pickFirstEntry = false;
    } else if (SlotsReady()) {
      pickFirstEntry = false;
      // The list is used without a null test because SlotsReady has just returned true, which
      // needs the list to exist.
      if (Loaded::State().charSaveList->HasSaves()) selected = ENTRY_LOAD;
    }
  }
}

void Main::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  (void)p, (void)alpha, (void)scale, (void)dest;
  // The shell draws the storage spinner while a storage job runs; a scan
  // still queued behind the frame gets the same spinner here.
  if (waitingEntry >= 0 && !StorageJobMgr::State().busy)
    HUD::DrawStorage(waitFrame, Vector2(ScrollManager::State().screenSize.X - 100, 100));
}

// --- quitting -----------------------------------------------------------------------

YouSureLevel::YouSureLevel(int questionId_) : questionId(questionId_) {
  showTitle = true;
  // Virtual calls in a constructor do not reach derived classes, so this builds only the title and
  // answers. EndGameYouSure therefore runs its own BuildTexts again in its constructor.
  YouSureLevel::BuildTexts();
}

void YouSureLevel::BuildTexts() {
  title = Loc(questionId) + "?";
  SetEntries(*this, {LocStrings::STR_YES, LocStrings::STR_NO});
}

QuitYouSure::QuitYouSure() : YouSureLevel(LocStrings::STR_QUIT) {}

void QuitYouSure::Select(Player* p, int idx) {
  (void)idx;
  if (!p) return;
  // Yes only raises quitFrame; the menu returns to the main level for either answer.
  if (selected == 0) GameState::Program().quitFrame = 1;
  p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_MAIN);
}

void QuitYouSure::Cancel(Player* p, int idx) {
  (void)idx;
  if (p) p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_MAIN);
}

// --- the pause menu ----------------------------------------------------------------

Pause::Pause() {
  showTitle = true;
  BuildTexts();
}

void Pause::BuildTexts() {
  title = Loc(LocStrings::STR_MENU);
  SetEntries(*this, {LocStrings::STR_VIDEO, LocStrings::STR_AUDIO, LocStrings::STR_GAME, LocStrings::STR_END_GAME});
}

void Pause::Select(Player* p, int idx) {
  (void)idx;
  if (!p) return;
  MenuMgr& menus = p->menuMgr;
  // The cases follow the order of the ids in BuildTexts: video, audio, game, end game.
  switch (selected) {
    case 0:
      menus.LevelAs<VideoOptions>(MenuMgr::LEVEL_OPTIONS_VIDEO).Init(p);
      menus.DoLevelTrans(MenuMgr::LEVEL_OPTIONS_VIDEO);
      break;
    case 1:
      menus.LevelAs<AudioOptions>(MenuMgr::LEVEL_AUDIO).Init(p);
      menus.DoLevelTrans(MenuMgr::LEVEL_AUDIO);
      break;
    case 2:
      menus.LevelAs<GameOptions>(MenuMgr::LEVEL_GAME_OPTIONS).Init(p);
      menus.DoLevelTrans(MenuMgr::LEVEL_GAME_OPTIONS);
      break;
    case 3:
      menus.DoLevelTrans(MenuMgr::LEVEL_END_GAME_YOU_SURE);
      break;
    default:
      break;
  }
}

// --- ending play ---------------------------------------------------------------------

EndGameYouSure::EndGameYouSure() : YouSureLevel(LocStrings::STR_END_GAME) { EndGameYouSure::BuildTexts(); }

void EndGameYouSure::BuildTexts() {
  YouSureLevel::BuildTexts();
  infos.clear();
  // The text is widened for WordWrap, cut into lines of INFO_WRAP characters and turned back to
  // UTF-8 for the info list. An empty string adds no lines.
  const std::string& info = Loc(LocStrings::STR_STATS_WILL_BE_SAVED);
  if (!info.empty())
    for (const TextBuilder& line : WordWrap::Wrap(Text::FromUtf8(info), INFO_WRAP)) infos.push_back(MenuUtf8(line));
}

void EndGameYouSure::Select(Player* p, int idx) {
  (void)idx;
  if (!p) return;
  if (selected != 0) {
    p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_PAUSE);
    return;
  }
  p->playerInv.active = false;
  if (const Character* c = CharMgr::GetPlayerCharacter(p)) p->WriteCharSave(*c);
  if (PlayerMgr::HasCoopPlayer()) {
    // The partner is whichever of the two players did not open this menu: main when p is the coop
    // player, coop otherwise.
    Player* partner =
        p->ID == GameState::Program().coopPlayerIdx ? PlayerMgr::GetMainPlayer() : PlayerMgr::GetCoopPlayer();
    // The comparison with p keeps one character from being written twice when both lookups lead to
    // the same player.
    if (partner && partner != p)
      if (const Character* c = CharMgr::GetPlayerCharacter(partner)) partner->WriteCharSave(*c);
  }
  // Set after both saves have been requested, so the end of play starts with them already under
  // way.
  GameState::State().quitGameFrame = 1;
}

void EndGameYouSure::Cancel(Player* p, int idx) {
  (void)idx;
  if (p) p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_PAUSE);
}

// --- the release notes ----------------------------------------------------------------

MenuNotes::MenuNotes() { hijackDraw = true; }

void MenuNotes::Cancel(Player* p, int idx) {
  (void)idx;
  if (p) p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_MAIN);
}

void MenuNotes::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  if (!p) return;
  // Positive input moves towards the top: full input for half a second takes 100 * 0.5 = 50 px off
  // noteScroll.
  noteScroll -= SCROLL_SPEED * frameTime * p->keyScroll;
  // The lower clamp comes first so that the upper bound wins. Twenty lines allow 32 * 20 - 300 =
  // 340 px, while five lines give -140.
  noteScroll = std::max(noteScroll, 0.0f);
  // With fewer than ten lines the bound is negative: the text moves down.
  if (ReleaseNotes::State().inited)
    noteScroll = std::min(noteScroll, LINE_HEIGHT * static_cast<float>(ReleaseNotes::State().notes.size()) - 300);
}

float MenuWindowAlpha(float offset, float height, float fade) {
  // With height 400 and fade 30, offsets -15 and 415 both give 0.5, and -30 and 430 give 0. The
  // fade must not be zero.
  if (offset < 0) return std::max(0.0f, 1 + offset / fade);
  if (offset > height) return std::max(0.0f, 1 - (offset - height) / fade);
  return 1;
}

void MenuNotes::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  (void)p, (void)scale, (void)dest;
  // The notes are read on the first draw rather than at start-up. That frame shows nothing, and
  // Read is called again on each draw until inited is set.
  if (!ReleaseNotes::State().inited) {
    ReleaseNotes::Read();
    return;
  }
  const Vector2 screen = ScrollManager::State().screenSize;
  const Vector2 centre = screen * 0.5f;
  InterfaceRender::DrawRect(Rectangle(static_cast<int>(centre.X - 300), static_cast<int>(centre.Y - 245), 600, 490),
                            alpha);
  for (size_t i = 0; i < ReleaseNotes::State().notes.size(); ++i) {
    // Line i sits 32 * i px down, less the scroll; with noteScroll at 64 the third line (i = 2) is
    // at the top of the window.
    const float offset = LINE_HEIGHT * static_cast<float>(i) - noteScroll;
    const float a = MenuWindowAlpha(offset, 400, 30) * alpha;
    // Lines wholly outside the 400 px window and its fade are skipped before any text is drawn.
    if (a <= 0) continue;
    Text::DrawText(ReleaseNotes::State().notes[i], Vector2(centre.X - 260, centre.Y - 200 + offset),
                   Color(1.0f, 1.0f, 1.0f, a), 0.55f, Text::ALIGN_LEFT);
  }
}
