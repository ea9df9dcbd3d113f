/*
 * Runs one player's menus as a table of levels and a small state machine that moves between them.
 * DoLevelTrans and DoSpecialTrans only start a move; Update carries it forward each frame and then
 * updates the levels, which derive their alpha from transMode and transFrame. An ordinary move
 * fades one level out and the next in, while a child opening over its parent only fades in. A
 * special move fades to white, runs a hook for a new or saved game at the peak, and fades back.
 * Draw paints the visible levels and the white on top.
 */
#include "menu/MenuMgr.h"

#include <algorithm>

#include "base/FrameClock.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "hud/ReleaseNotes.h"
#include "hud/Text.h"
#include "menu/Bestiary.h"
#include "menu/CharListLevel.h"
#include "menu/CreateLevels.h"
#include "menu/CreatePickers.h"
#include "menu/LogoRender.h"
#include "menu/OptionsLevels.h"
#include "menu/TitleLevels.h"
#include "online/SteamServiceMgr.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/PlayerMgr.h"
#include "services/InputMapping.h"
#include "services/ScrollManager.h"

namespace {

// Moves v toward target by step without passing it.
float Approach(float v, float target, float step) {
  // From 0.1 toward 0 with step 0.25 this gives 0, not -0.15. The step must not be negative.
  if (v < target) return std::min(target, v + step);
  return std::max(target, v - step);
}

}  // namespace

MenuMgr::MenuMgr(Player* owner) : p(owner) { Init(); }

MenuMgr::~MenuMgr() = default;

// A level's position in the table is its LEVEL_ index, so the order of these calls must match
// those constants; a level added in the middle shifts the ones behind it.
void MenuMgr::Init() {
  size_t n = 0;
  auto add = [&](std::unique_ptr<MenuLevel> level) {
    // The raw pointer is taken first, because the move below empties `level`.
    menuLevel[n] = level.get();
    owned[n++] = std::move(level);
  };
  add(std::make_unique<PressStart>());
  add(std::make_unique<Main>());
  add(std::make_unique<QuitYouSure>());
  // createCharacter is a member, not a heap object, so it must stay out of `owned`, which would
  // delete it. Its slot there stays empty, keeping both arrays on the same index.
  menuLevel[n++] = &createCharacter;
  add(std::make_unique<SelectClass>());
  add(std::make_unique<SelectSkin>());
  add(std::make_unique<SelectHair>());
  add(std::make_unique<SelectHairColor>());
  add(std::make_unique<SelectEyeColor>());
  add(std::make_unique<SelectSkinClass>());
  add(std::make_unique<SelectName>());
  add(std::make_unique<VentureForth>());
  add(std::make_unique<CancelCreate>());
  add(std::make_unique<SelectBeard>());
  add(std::make_unique<SelectBeardColor>());
  add(std::make_unique<CharListLevel>());
  add(std::make_unique<NameCharacter>());
  add(std::make_unique<Pause>());
  add(std::make_unique<EndGameYouSure>());
  add(std::make_unique<Options>());
  add(std::make_unique<VideoOptions>());
  add(std::make_unique<AcceptVideo>());
  add(std::make_unique<TolvDemoChars>());
  add(std::make_unique<MenuNotes>());
  add(std::make_unique<Bestiary>());
  add(std::make_unique<BestiaryBeast>());
  add(std::make_unique<DeleteCharYouSure>());
  add(std::make_unique<ReallyDeleteCharYouSure>());
  add(std::make_unique<AudioOptions>());
  add(std::make_unique<SelectSupplies>());
  add(std::make_unique<LanguageOptions>());
  add(std::make_unique<ChangeLanguage>());
  add(std::make_unique<GameOptions>());
  add(std::make_unique<SelectChallenge>());
  add(std::make_unique<ControlsOptions>());
  add(std::make_unique<KeyMapping>());
  add(std::make_unique<RemapKey>());
  add(std::make_unique<KeyControls>());
  add(std::make_unique<AcceptSameKeyYouSure>());
  add(std::make_unique<ResetKeysYouSure>());

  // The level that stays visible beneath each child.
  for (int child = LEVEL_SELECT_CLASS; child <= LEVEL_CANCEL_CREATE; ++child) Level(child).showParent = LEVEL_CREATE_CHARACTER;
  for (int child : {LEVEL_SELECT_BEARD, LEVEL_SELECT_BEARD_COLOR, LEVEL_SELECT_SUPPLIES, LEVEL_CHALLENGE_OPTIONS})
    Level(child).showParent = LEVEL_CREATE_CHARACTER;
  Level(LEVEL_OPTIONS_ACCEPT_VIDEO).showParent = LEVEL_OPTIONS_VIDEO;
  for (int child : {LEVEL_DELETE_CHAR_YOU_SURE, LEVEL_REALLY_DELETE_CHAR_YOU_SURE})
    Level(child).showParent = LEVEL_CHAR_LIST_LEVEL;
  for (int child : {LEVEL_REMAP_KEY, LEVEL_ACCEPT_SAME_KEY_YOU_SURE, LEVEL_RESET_KEYS_YOU_SURE})
    Level(child).showParent = LEVEL_KEY_MAPPING;
  Level(LEVEL_SELECT_SKIN).selected = 5;
  Level(LEVEL_SELECT_HAIR).selected = 2;
}

// A request made during a transition, or with an index outside the table, is dropped without
// notice. When a child opens it becomes current at once; otherwise curLev keeps the old level
// until its fade-out ends.
void MenuMgr::DoLevelTrans(int level) {
  if (transMode != TRANS_NONE || level < 0 || level >= TOTAL_LEVELS) return;
  transLevel = level;
  transFrame = 0;
  // A child opens over its parent at once.
  transMode = Level(level).showParent == curLev ? TRANS_IN : TRANS_OUT;
  if (transMode == TRANS_IN) curLev = level;
}

// curLev does not change here; the action itself waits in transSpecial until the screen is white.
void MenuMgr::DoSpecialTrans(int special) {
  if (transMode != TRANS_NONE) return;
  transSpecial = special;
  transMode = TRANS_ALL_OUT;
  transFrame = 0;
}

// Any value other than SPECIAL_NEW_GAME loads a saved game. A missing hook only writes to the
// console, and the fade back from white still follows.
void MenuMgr::RunSpecial() {
  if (transSpecial == SPECIAL_NEW_GAME) {
    if (auto* newGame = State().newGameHook)
      newGame(p);
    else GameConsole::WriteLine("No new game can start: the menus have no new-game hook.");
    return;
  }
  Player* mainPlayer = PlayerMgr::GetMainPlayer();
  auto* loadGame = State().loadGameHook;
  if (!loadGame || !mainPlayer) {
    GameConsole::WriteLine("No saved game can be loaded: the menus have no load hook.");
    return;
  }
  // The save comes from the main player's dataIdx, whichever player's menus asked for it.
  loadGame(mainPlayer, mainPlayer->dataIdx);
}

void MenuMgr::Update(float frameTime) {
  if (!p) return;
  Text::Program().arrowHighlight = Approach(Text::Program().arrowHighlight, 0, FrameClock::State().realTime);
  const int state = GameState::Program().gameState;
  const bool playing = state == GameState::GAME_STATE_PLAYING;
  const bool menus = state == GameState::GAME_STATE_MENU || state == GameState::GAME_STATE_MENU_INTRO;
  // Read before the switch changes curLev, so during TRANS_OUT it is the parent of the level being
  // left.
  const int parent = Level(curLev).showParent;

  switch (transMode) {
    case TRANS_OUT: {
      const bool toParent = transLevel == parent;
      const bool toSibling = parent >= 0 && Level(transLevel).showParent == parent;
      transFrame += frameTime;
      // A full fade takes 1 s. Going to the parent or a sibling, or being in play, makes it four
      // times as fast (0.25 s); both together make it seven times as fast.
      if (toParent || toSibling) transFrame += 3 * frameTime;
      if (playing) transFrame += 3 * frameTime;
      // Levels use 1 - transFrame as alpha, so values up to 1 are passed on and the frame that
      // exceeds 1 ends the fade.
      if (transFrame <= 1) break;
      if (toParent) {
        // The parent was visible all along.
        curLev = transLevel;
        // No TRANS_IN follows, so the parent keeps its selection and scroll.
        transMode = TRANS_NONE;
        break;
      }
      // The game state changes only now, when the old level has faded out. Going back to the main
      // level also restarts the logo, and the TRANS_IN that follows waits for it.
      if (state == GameState::GAME_STATE_MENU_INTRO && transLevel == LEVEL_CREATE_CHARACTER) {
        GameState::Program().gameState = GameState::GAME_STATE_MENU;
      } else if (state == GameState::GAME_STATE_MENU && transLevel == LEVEL_MAIN) {
        GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
        LogoRender::Restart();
      }
      curLev = transLevel;
      Level(curLev).scroll = 0;
      transMode = TRANS_IN;
      transFrame = 0;
      break;
    }
    case TRANS_ALL_OUT:
      transFrame += frameTime;
      if (transFrame > 1) {
        // The mode is set before RunSpecial, so a hook that resets the menus has the last word on
        // it.
        transMode = TRANS_ALL_IN;
        transFrame = 0;
        RunSpecial();
      }
      break;
    case TRANS_IN:
    case TRANS_ALL_IN: {
      if (menus) {
        // A level opened on the title and menu screens shows its first entry.
        MenuLevel& level = Level(curLev);
        level.selected = 0;
        // 100 is where Draw places entry 0 when dest.Y is 0 and there are no info lines, so the
        // list opens without scrolling.
        level.scroll = level.selectedScroll = 100;
        for (size_t i = 0; i < level.item.size(); ++i) level.item[i].sel = i == 0 ? 1.0f : 0.0f;
      }
      // On the title screen a level waits for the logo to assemble.
      const bool waitLogo = transMode == TRANS_IN && state == GameState::GAME_STATE_MENU_INTRO &&
                            LogoRender::State().drawFrame <= LOGO_WAIT;
      if (!waitLogo) transFrame += frameTime;
      if (playing) transFrame += 3 * frameTime;
      if (transMode == TRANS_IN && parent >= 0) transFrame += 3 * frameTime;
      if (transFrame > 1) {
        // Held at exactly 1, since the levels use transFrame directly as their alpha.
        transFrame = 1;
        transMode = TRANS_NONE;
      }
      break;
    }
    default:
      break;
  }

  // Comes after the switch so the levels fade by this frame's values. Index order matters: a
  // parent must come before its child, which raises the parent's alpha after the parent has set
  // its own to 0.
  for (int i = 0; i < TOTAL_LEVELS; ++i) Level(i).Update(p, i, frameTime);
}

void MenuMgr::Draw(float scale, const Rectangle& dest) {
  if (!p) return;
  for (int i = 0; i < TOTAL_LEVELS; ++i)
    if (Level(i).alpha > 0) Level(i).Draw(p, scale, dest);
  // The white rises to its peak just as RunSpecial runs and falls again during TRANS_ALL_IN,
  // hiding the change of scene.
  float white = 0;
  if (transMode == TRANS_ALL_OUT) white = transFrame;
  else if (transMode == TRANS_ALL_IN) white = 1 - transFrame;
  if (white > 0 && Loaded::State().nullTex && SpriteTools::State().sprite)
    SpriteTools::State().sprite->Draw(Loaded::State().nullTex, dest, Color(1.0f, 1.0f, 1.0f, std::min(1.0f, white)));
}

void MenuMgr::DrawVersionInfo() {
  // The prefix keeps the first string from ever being empty again, so the notes are read and the
  // texts built only once.
  if (versionStr[0].empty()) {
    if (!ReleaseNotes::State().inited) ReleaseNotes::Read();
    std::string first;
    if (!ReleaseNotes::State().notes.empty())
      for (char16_t c : ReleaseNotes::State().notes[0]) first += InputMapping::GlyphText(c);
    versionStr[0] = "Ver. " + first;
    versionStr[1] = SteamServiceMgr::VersionText();
  }
  const Vector2 screen = ScrollManager::State().totalScreenSize;
  for (int i = 0; i < 2; ++i) {
    // On a screen 1080 high the two lines stand at 930 and 960.
    const Vector2 at(screen.X - 90, screen.Y - 90 - (i == 0 ? 60.0f : 30.0f));
    Text::DrawText(versionStr[size_t(i)], at, Color(1.0f, 1.0f, 1.0f, 0.5f), 0.45f, Text::ALIGN_RIGHT);
  }
}

// Renders the creation preview (level 3 brings the picture).
void MenuMgr::PrepareCreateCharacter(GraphicsDevice* device) {
  // Level 3 or one of its pickers or confirmations is current.
  const bool creating = curLev == LEVEL_CREATE_CHARACTER || menuLevel[size_t(curLev)]->showParent == LEVEL_CREATE_CHARACTER;
  if (creating && p) createCharacter.Prepare(p, device);
}

// Applies to each player present and drops any transition under way. With `allIn` the start screen
// appears out of white, otherwise it fades in as a level.
void MenuMgr::ResetAllToLevel0(bool allIn) {
  for (Player* pl : PlayerMgr::State().player) {
    if (!pl) continue;
    MenuMgr& m = pl->menuMgr;
    m.curLev = LEVEL_PRESSSTART;
    m.transLevel = LEVEL_PRESSSTART;
    m.transMode = allIn ? TRANS_ALL_IN : TRANS_IN;
    m.transFrame = 0;
    // Hides what was on screen at once; the next Update gives the start screen its alpha again.
    for (MenuLevel* level : m.menuLevel) level->alpha = 0;
  }
}
