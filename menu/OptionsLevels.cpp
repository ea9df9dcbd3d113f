/*
 * Lets the player edit ConfigMgr's values through menu entries; for the volumes, HUD and control
 * settings the index of the chosen option is the stored number itself. A page that shows stored
 * values is opened by calling its Init, which loads them into the entries, and then DoLevelTrans.
 * The audio, game and key-control pages copy the entries back on every SelectedUpdate and write
 * the file in Cancel, so skipping Init would let stale entries overwrite the configuration. A
 * video mode or a language is stored only once its confirmation level is accepted.
 */
#include "menu/OptionsLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/Music.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "content/LocStrings.h"
#include "hud/EntryBrightness.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "menu/CreateCharacter.h"
#include "menu/KeyMapping.h"
#include "menu/MenuMgr.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "services/ConfigMgr.h"
#include "services/InputMapping.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"

namespace {

using MM = MenuMgr;

const std::string& Loc(int id) { return LocStrings::GetLocStr(id); }

bool Playing() { return GameState::Program().gameState == GameState::GAME_STATE_PLAYING; }

// The entries of a level from their option texts (one text: a plain
// entry), keeping each entry's chosen option across a rebuild.
void SetEntries(MenuLevel& level, const std::vector<std::vector<std::string>>& entries) {
  // The choices are saved before the entries are cleared and matched again by position, not by
  // text. An entry that moves to another index therefore takes over the option of whatever stood
  // there before.
  std::vector<int> chosen;
  for (const MenuItem& it : level.item) chosen.push_back(it.selX);
  level.item.clear();
  for (size_t i = 0; i < entries.size(); ++i) {
    const int idx = static_cast<int>(i);
    // A single text goes to the plain-entry constructor, several to the one that takes a list of
    // options. idx is the position in the list, which is what the pages' ENTRY_ constants name.
    if (entries[i].size() == 1)
      level.item.emplace_back(idx, entries[i][0]);
    else
      level.item.emplace_back(idx, entries[i]);
    // A shorter list pulls the old choice back to its last option: choice 5 in a list that now has
    // 3 texts becomes 2. The inner max holds the upper bound at 0 for an empty list, because
    // std::clamp is undefined when the upper bound lies below the lower one.
    if (i < chosen.size())
      level.item.back().selX = std::clamp(chosen[i], 0, std::max(0, static_cast<int>(entries[i].size()) - 1));
  }
}

// An entry's option, clamped into its options.
void SetOption(MenuLevel& level, int entry, int option) {
  // An entry index outside the level is ignored, while an option out of range goes to the nearest
  // one: -1 becomes 0, and 5 in an entry with 3 texts becomes 2.
  if (entry < 0 || entry >= static_cast<int>(level.item.size())) return;
  MenuItem& it = level.item[static_cast<size_t>(entry)];
  it.selX = std::clamp(option, 0, std::max(0, static_cast<int>(it.str.size()) - 1));
}

// An entry that does not exist reads as option 0.
int Option(const MenuLevel& level, int entry) {
  if (entry < 0 || entry >= static_cast<int>(level.item.size())) return 0;
  return level.item[static_cast<size_t>(entry)].selX;
}

// "<prefix> 0%" .. "<prefix> 100%" in steps of 10.
std::vector<std::string> VolumeOptions(const std::string& prefix) {
  std::vector<std::string> out;
  // The position in the list is the volume number itself: v = 7 sits at index 7 and reads 70%.
  // AudioOptions loads and stores that index unchanged, so the list has to start at 0 and have no
  // gaps.
  for (int v = 0; v <= ConfigMgr::MAX_VOLUME; ++v) out.push_back(prefix + " " + std::to_string(v * 10) + "%");
  return out;
}

}  // namespace

// The game state is read at the moment a page is left, so no page has to remember who opened it.
// Leaving the video page leads to the pause menu in play and to the options hub otherwise.
int OptionsBackLevel(int otherwise) { return Playing() ? MM::LEVEL_PAUSE : otherwise; }

void OptionsPlaceholder::Cancel(Player* p, int) {
  // Level 0 is a real level, so only a negative backTo counts as unset; the fallback is then the
  // pause menu in play or the main menu.
  if (p) p->menuMgr.DoLevelTrans(backTo >= 0 ? backTo : OptionsBackLevel(MM::LEVEL_MAIN));
}

// --- drawing helpers ----------------------------------------------------------------

namespace options_draw {

Rectangle CentredBox(const Rectangle& dest, float w, float h) {
  // A destination without width or height is replaced by the screen's centre. Flooring the corner
  // keeps the box on whole pixels: in a 1920 x 1080 area at the origin a 400 x 200 box starts at
  // (760, 440), and a 401 wide one at 759 rather than 759.5.
  Vector2 centre = dest.Width > 0 && dest.Height > 0 ? Vector2(dest.Center().X, dest.Center().Y)
                                                     : ScrollManager::State().screenSize * 0.5f;
  return CreateCharacter::RectAt(Vector2(std::floor(centre.X - w / 2), std::floor(centre.Y - h / 2)), w, h);
}

void DrawButtonPair(MenuLevel& level, Player* p, int levelIdx, const Rectangle& box, float y, float w, float h,
                    float alpha, float scale) {
  // The mouse counts only while this level is current and no transition runs, so a dialog that is
  // fading, or drawn while another level is current, cannot change the selection or take a click.
  const bool pointer = p && p->menuMgr.curLev == levelIdx && p->menuMgr.transMode == MM::TRANS_NONE;
  static TextBuilder text;
  for (size_t i = 0; i < level.item.size() && i < 2; ++i) {
    MenuItem& e = level.item[i];
    // The centres lie at one and two thirds of the width. In a 400 px box at scale 1 that is 133
    // and 267, so two 110 px buttons cover about 78 to 188 and 212 to 322 and do not touch. box is
    // already scaled, whereas y, w and h are scaled here.
    const Vector2 mid(box.X + box.Width * static_cast<float>(i + 1) / 3, box.Y + y * scale);
    const Rectangle hit = CreateCharacter::RectAt(mid - Vector2(w * scale / 2, h * scale / 2), w * scale, h * scale);
    if (pointer && MouseMgr::IsMouseInRect(p->ID, hit)) {
      // Set before the accept is queued: the levels' Select methods act on `selected`, so the
      // click has to find the hovered button there. Drawing only queues the accept and does not
      // call Select itself.
      level.selected = static_cast<int>(i);
      if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
    }
    // The highlight strength is multiplied by the dialog's alpha so that it fades together with
    // the box.
    if (e.sel > 0) InterfaceRender::DrawRect(hit, e.sel * alpha, 1);
    const float b = EntryBrightness(e.sel);
    Text::FromUtf8(e.str.empty() ? std::string_view() : std::string_view(e.str[0]), text);
    Text::DrawText(text, mid, Color(b, b, b, alpha), 0.55f * scale, Text::ALIGN_CENTER, w * scale - 8 * scale, p,
                   Text::REPLACE_ICONS_MENU);
  }
}

}  // namespace options_draw

// --- the hub ------------------------------------------------------------------------

Options::Options() {
  showTitle = true;
  // BuildTexts is virtual, but a call from a constructor reaches this class's own version, so
  // every page that needs texts makes this call in its own constructor.
  BuildTexts();
}

void Options::BuildTexts() {
  title = Loc(LocStrings::STR_OPTIONS);
  SetEntries(*this, {{Loc(LocStrings::STR_VIDEO)},
                     {Loc(LocStrings::STR_AUDIO)},
                     {Loc(LocStrings::STR_GAME)},
                     {Loc(LocStrings::STR_BACK)}});
}

// The switch looks at `selected`; idx is merely handed on to Cancel. Each subpage gets its Init
// before the transition is requested, so its entries already hold the configured values when it
// appears.
void Options::Select(Player* p, int idx) {
  if (!p) return;
  MenuMgr& menus = p->menuMgr;
  switch (selected) {
    case ENTRY_VIDEO:
      menus.LevelAs<VideoOptions>(MM::LEVEL_OPTIONS_VIDEO).Init(p);
      menus.DoLevelTrans(MM::LEVEL_OPTIONS_VIDEO);
      break;
    case ENTRY_AUDIO:
      menus.LevelAs<AudioOptions>(MM::LEVEL_AUDIO).Init(p);
      menus.DoLevelTrans(MM::LEVEL_AUDIO);
      break;
    case ENTRY_GAME:
      menus.LevelAs<GameOptions>(MM::LEVEL_GAME_OPTIONS).Init(p);
      menus.DoLevelTrans(MM::LEVEL_GAME_OPTIONS);
      break;
    case ENTRY_BACK:
      Cancel(p, idx);
      break;
    default:
      break;
  }
}

void Options::Cancel(Player* p, int) {
  if (p) p->menuMgr.DoLevelTrans(OptionsBackLevel(MM::LEVEL_MAIN));
}

// --- video --------------------------------------------------------------------------

VideoOptions::VideoOptions() {
  showTitle = true;
  BuildTexts();
}

// Both lists are filled in one pass and the wide one wins if it has any mode. Modes 1024 x 768,
// 1280 x 720 and 1920 x 1080 give the last two; 800 x 600 and 1024 x 768 alone are both offered.
// Sizes are not merged, so one reported twice is listed twice.
std::vector<VideoOptions::Size> VideoOptions::GetResolutions() {
  std::vector<Size> all, wide;
  for (const DisplayMode& m : GraphicsAdapter::SupportedDisplayModes()) {
    all.push_back({m.Width, m.Height});
    if (m.Width >= MIN_WIDTH) wide.push_back({m.Width, m.Height});
  }
  return wide.empty() ? all : wide;
}

void VideoOptions::BuildTexts() {
  title = Loc(LocStrings::STR_VIDEO_SETTINGS);
  std::vector<std::string> sizes;
  // One text per mode in the order of displayModes, because Select uses the option index to look
  // the size up there.
  for (const Size& s : displayModes) sizes.push_back(std::to_string(s.width) + " x " + std::to_string(s.height));
  // With no mode the entry shows nothing to choose, and apply does nothing.
  if (sizes.empty()) sizes.push_back("-");
  const std::string full = Loc(LocStrings::STR_FULLSCREEN) + " ";
  // The order of the three window texts is the stored window mode: 0 off, 1 fullscreen, 2
  // borderless. Init and Select pass that number through as the option index, so the texts cannot
  // be reordered alone.
  SetEntries(*this, {sizes,
                     {full + Loc(LocStrings::STR_OFF), full + Loc(LocStrings::STR_ON), Loc(LocStrings::STR_BORDERLESS)},
                     {Loc(LocStrings::STR_APPLY)},
                     {Loc(LocStrings::STR_BACK)}});
}

void VideoOptions::Init(Player*) {
  // The display's modes only: the page starts on the configured size, or on
  // the first mode when the display does not offer that size.
  displayModes = GetResolutions();
  const Size configured{ConfigMgr::State().displayWidth, ConfigMgr::State().displayHeight};
  // Has to come after displayModes is filled and before the SetOption calls. SetOption clamps to
  // the options the entry has at that moment, so against the constructor's single "-" any mode
  // index would end at 0.
  BuildTexts();
  const auto at = std::find(displayModes.begin(), displayModes.end(), configured);
  SetOption(*this, ENTRY_RESOLUTION, at == displayModes.end() ? 0 : static_cast<int>(at - displayModes.begin()));
  SetOption(*this, ENTRY_WINDOW_MODE, ConfigMgr::State().fullScreen);
}

void VideoOptions::Select(Player* p, int idx) {
  if (!p) return;
  // Choosing a size or window mode changes nothing by itself; the two options are read together
  // when apply is selected. The configuration is left alone here and AcceptVideo receives the new
  // mode as arguments.
  if (selected == ENTRY_APPLY) {
    const int mode = Option(*this, ENTRY_RESOLUTION);
    // When there are no modes the entry still has its "-" at index 0, which is not below a size of
    // 0, so apply returns before indexing the empty vector.
    if (mode < 0 || mode >= static_cast<int>(displayModes.size())) return;
    const Size s = displayModes[static_cast<size_t>(mode)];
    p->menuMgr.LevelAs<AcceptVideo>(MM::LEVEL_OPTIONS_ACCEPT_VIDEO)
        .Init(p, s.width, s.height, Option(*this, ENTRY_WINDOW_MODE));
    p->menuMgr.DoLevelTrans(MM::LEVEL_OPTIONS_ACCEPT_VIDEO);
  } else if (selected == ENTRY_BACK) {
    Cancel(p, idx);
  }
}

void VideoOptions::Cancel(Player* p, int) {
  if (p) p->menuMgr.DoLevelTrans(OptionsBackLevel(MM::LEVEL_OPTIONS));
}

// --- the video trial ----------------------------------------------------------------

AcceptVideo::AcceptVideo() {
  hijackDraw = true;
  horizontalButtons = true;
  // Keeps the video page visible beneath the dialog.
  showParent = MM::LEVEL_OPTIONS_VIDEO;
  BuildTexts();
}

void AcceptVideo::BuildTexts() {
  title = Loc(LocStrings::STR_ACCEPT_CHANGES);
  SetEntries(*this, {{Loc(LocStrings::STR_ACCEPT)}, {Loc(LocStrings::STR_CANCEL)}});
}

// The new mode is applied at once, but ConfigMgr keeps the old one until Select accepts. That old
// record is what Revert and the timeout go back to, so the configuration must not be written here.
void AcceptVideo::Init(Player*, int width_, int height_, int mode) {
  width = width_;
  height = height_;
  fullscreen = mode;
  timeOut = TIME_OUT;
  selected = ENTRY_KEEP;
  if (auto* apply = State().applyModeHook) apply(width, height, fullscreen);
}

void AcceptVideo::Revert(Player* p) {
  if (auto* apply = State().applyModeHook)
    apply(ConfigMgr::State().displayWidth, ConfigMgr::State().displayHeight, ConfigMgr::State().fullScreen);
  // A negative time marks the trial as finished, so SelectedUpdate does not count on and apply the
  // configured mode a second time.
  timeOut = -1;
  if (p) p->menuMgr.DoLevelTrans(MM::LEVEL_OPTIONS_VIDEO);
}

void AcceptVideo::Select(Player* p, int) {
  if (!p) return;
  // Anything other than the keep entry reverts, exactly as Cancel does.
  if (selected != ENTRY_KEEP) {
    Revert(p);
    return;
  }
  ConfigMgr::State().displayWidth = width;
  ConfigMgr::State().displayHeight = height;
  ConfigMgr::State().fullScreen = fullscreen;
  ConfigMgr::Write();
  // Stops the countdown, so the mode just kept cannot time out while the level is still fading.
  timeOut = -1;
  p->menuMgr.DoLevelTrans(MM::LEVEL_OPTIONS_VIDEO);
}

void AcceptVideo::Cancel(Player* p, int) { Revert(p); }

// The countdown and the way back are separate steps. When time runs out the configured mode is
// applied once and timeOut rests at 0, which closes the first block on later frames. The return to
// the video page is then tried on each update until the menus are idle, since DoLevelTrans ignores
// requests during a transition.
void AcceptVideo::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  if (!p) return;
  // Real time: slow motion or a debug time scale must not stretch the 15 s
  // the player has to answer in.
  if (timeOut > 0) {
    // Uses the frame clock's real time in place of the frameTime argument. With 0.01 s left and a
    // 0.016 s frame the result is -0.006, which counts as expired and is set to 0.
    timeOut -= FrameClock::State().realTime;
    if (timeOut <= 0) {
      timeOut = 0;
      if (auto* apply = State().applyModeHook)
        apply(ConfigMgr::State().displayWidth, ConfigMgr::State().displayHeight, ConfigMgr::State().fullScreen);
    }
  }
  // Back to the video page once the menus can move (not during a fade).
  if (timeOut <= 0 && p->menuMgr.transMode == MM::TRANS_NONE) p->menuMgr.DoLevelTrans(MM::LEVEL_OPTIONS_VIDEO);
}

void AcceptVideo::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!SpriteTools::State().sprite || alpha <= 0) return;
  const Rectangle box = options_draw::CentredBox(dest, 400 * scale, 200 * scale);
  InterfaceRender::DrawRect(box, alpha, 0);
  CreateCharacter::DrawOrnaments(box, 0.65f * scale, 0.45f * alpha);
  const float mid = box.X + box.Width / 2.0f;
  static TextBuilder text;
  Text::FromUtf8(title, text);
  Text::DrawText(text, Vector2(mid, box.Y + 40 * scale), Color(1.0f, 1.0f, 1.0f, alpha), 0.65f * scale,
                 Text::ALIGN_CENTER, box.Width - 40 * scale, p, Text::REPLACE_ICONS_MENU);
  // Rounding up shows 15 at 14.2 s and still 1 at 0.3 s, so the display does not reach 0 while
  // there is time left to answer.
  Text::DrawScore(static_cast<int>(std::ceil(timeOut)), Vector2(mid, box.Y + 80 * scale),
                  Color(1.0f, 1.0f, 1.0f, alpha), 0.65f * scale, Text::ALIGN_CENTER);
  // At scale 1 the buttons are centred 142 px down and 38 px high, so they cover 123 to 161 of the
  // 200 px box, below the countdown at 80.
  options_draw::DrawButtonPair(*this, p, MM::LEVEL_OPTIONS_ACCEPT_VIDEO, box, 142, 110, 38, alpha, scale);
}

// --- a level no page opens ----------------------------------------------------------

TolvDemoChars::TolvDemoChars() {}

// --- audio --------------------------------------------------------------------------

AudioOptions::AudioOptions() {
  showTitle = true;
  BuildTexts();
}

void AudioOptions::BuildTexts() {
  title = Loc(LocStrings::STR_AUDIO);
  SetEntries(
      *this,
      {VolumeOptions(Loc(LocStrings::STR_SFX)), VolumeOptions(Loc(LocStrings::STR_BGM)), {Loc(LocStrings::STR_BACK)}});
}

void AudioOptions::Init(Player*) {
  SetOption(*this, ENTRY_SFX, ConfigMgr::State().sfx);
  SetOption(*this, ENTRY_BGM, ConfigMgr::State().bgm);
}

// Runs the base update first, so an option moved there is stored in the same frame. The effects
// volume is simply stored every time; the music volume is compared first, so that the music is
// updated only on a change.
void AudioOptions::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  ConfigMgr::State().sfx = Option(*this, ENTRY_SFX);
  const int bgm = Option(*this, ENTRY_BGM);
  if (bgm != ConfigMgr::State().bgm) {
    ConfigMgr::State().bgm = bgm;
    // Heard at once, while the option moves.
    Music::UpdateMusicVolume();
  }
}

void AudioOptions::Select(Player* p, int idx) {
  if (selected == ENTRY_BACK) Cancel(p, idx);
}

// Leaving does not undo anything: SelectedUpdate has already put the values into the
// configuration, and this writes them to the file.
void AudioOptions::Cancel(Player* p, int) {
  if (!p) return;
  ConfigMgr::Write();
  p->menuMgr.DoLevelTrans(OptionsBackLevel(MM::LEVEL_OPTIONS));
}

// --- game options -------------------------------------------------------------------

GameOptions::GameOptions() {
  showTitle = true;
  BuildTexts();
}

void GameOptions::BuildTexts() {
  title = Loc(LocStrings::STR_GAME);
  std::vector<std::string> sizes;
  // The label is computed from the stored number, so s = 3 reads 130%. That number is also used as
  // the option index in Init and SelectedUpdate.
  for (int s = ConfigMgr::HUD_SIZE_100; s <= ConfigMgr::HUD_SIZE_150; ++s)
    sizes.push_back(Loc(LocStrings::STR_HUD_SIZE) + " " + std::to_string(100 + 10 * s) + "%");
  std::vector<std::string> vis;
  // These texts have to stay in the order of the hudVis values, since the option index is stored
  // as hudVis.
  for (int id : {LocStrings::STR_HUD_VIS_FULL, LocStrings::STR_HUD_VIS_NO_TRIM, LocStrings::STR_HUD_VIS_MINIMAL,
                 LocStrings::STR_HUD_VIS_OFF})
    vis.push_back(Loc(LocStrings::STR_HUD_VIS) + " " + Loc(id));
  SetEntries(*this, {{Loc(LocStrings::STR_LANGUAGE)},
                     {Loc(LocStrings::STR_CONTROLS)},
                     {Loc(LocStrings::STR_VIBRATION_OFF), Loc(LocStrings::STR_VIBRATION_ON)},
                     sizes,
                     vis,
                     {Loc(LocStrings::STR_BACK)}});
}

// Needed before the page runs: SelectedUpdate stores all three options without comparing, so
// entries that were not loaded would replace the configured values.
void GameOptions::Init(Player*) {
  SetOption(*this, ENTRY_VIBRATION, ConfigMgr::State().vibration);
  SetOption(*this, ENTRY_HUD_SIZE, ConfigMgr::State().hudSize);
  SetOption(*this, ENTRY_HUD_VIS, ConfigMgr::State().hudVis);
}

void GameOptions::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  ConfigMgr::State().vibration = Option(*this, ENTRY_VIBRATION);
  ConfigMgr::State().hudSize = Option(*this, ENTRY_HUD_SIZE);
  ConfigMgr::State().hudVis = Option(*this, ENTRY_HUD_VIS);
}

// Only entries that lead elsewhere act here; vibration, HUD size and HUD visibility change through
// their options. The language page gets no Init because it shows no stored value.
void GameOptions::Select(Player* p, int idx) {
  if (!p) return;
  MenuMgr& menus = p->menuMgr;
  switch (selected) {
    case ENTRY_LANGUAGE:
      menus.DoLevelTrans(MM::LEVEL_LANGUAGE_OPTIONS);
      break;
    case ENTRY_CONTROLS:
      menus.LevelAs<KeyControls>(MM::LEVEL_KEY_CONTROLS).Init(p);
      menus.DoLevelTrans(MM::LEVEL_KEY_CONTROLS);
      break;
    case ENTRY_BACK:
      Cancel(p, idx);
      break;
    default:
      break;
  }
}

void GameOptions::Cancel(Player* p, int) {
  if (!p) return;
  ConfigMgr::Write();
  p->menuMgr.DoLevelTrans(OptionsBackLevel(MM::LEVEL_OPTIONS));
}

// --- language -----------------------------------------------------------------------

LanguageOptions::LanguageOptions() {
  showTitle = true;
  BuildTexts();
}

void LanguageOptions::BuildTexts() {
  title = Loc(LocStrings::STR_LANGUAGE);
  std::vector<std::vector<std::string>> entries;
  // The six language names are read from consecutive text ids starting at STR_ENGLISH. The entry
  // index is thus also the language number given to ChangeLanguage, and the back entry follows at
  // 6.
  for (int l = 0; l < LANGUAGES; ++l) entries.push_back({Loc(LocStrings::STR_ENGLISH + l)});
  entries.push_back({Loc(LocStrings::STR_BACK)});
  SetEntries(*this, entries);
  // Comes after SetEntries, which builds new items and carries over only the chosen option, not
  // the locked flag.
  for (int l = 0; l < LANGUAGES; ++l) item[static_cast<size_t>(l)].locked = Locked(l);
}

void LanguageOptions::Select(Player* p, int idx) {
  if (!p) return;
  if (selected >= 0 && selected < LANGUAGES) {
    p->menuMgr.LevelAs<ChangeLanguage>(MM::LEVEL_CHANGE_LANGUAGE).Init(p, selected);
    p->menuMgr.DoLevelTrans(MM::LEVEL_CHANGE_LANGUAGE);
  } else if (selected == ENTRY_BACK) {
    Cancel(p, idx);
  }
}

// Nothing is written, as browsing the list changes no setting. The way back is the game options
// page in play as well, not the pause menu.
void LanguageOptions::Cancel(Player* p, int) {
  if (p) p->menuMgr.DoLevelTrans(MM::LEVEL_GAME_OPTIONS);
}

ChangeLanguage::ChangeLanguage() {
  hijackDraw = true;
  horizontalButtons = true;
  BuildTexts();
}

void ChangeLanguage::BuildTexts() {
  title = Loc(LocStrings::STR_ACCEPT_CHANGES);
  SetEntries(*this, {{Loc(LocStrings::STR_ACCEPT)}, {Loc(LocStrings::STR_CANCEL)}});
  // Cleared first so that a rebuild does not append the lines a second time. The wrapped lines are
  // kept as UTF-8 strings, and an empty text gives no lines at all.
  infos.clear();
  const std::string& info = Loc(LocStrings::STR_CHANGE_NEXT_TIME);
  if (!info.empty())
    for (const TextBuilder& line : WordWrap::Wrap(Text::FromUtf8(info), INFO_WRAP)) infos.push_back(MenuUtf8(line));
}

// Only remembers the language for Select; the configuration is untouched until the accept entry is
// chosen.
void ChangeLanguage::Init(Player*, int language_) {
  language = language_;
  selected = ENTRY_YES;
}

void ChangeLanguage::Select(Player* p, int idx) {
  if (!p) return;
  if (selected == ENTRY_YES) {
    // The game changes its language at the next start.
    ConfigMgr::State().language = language;
    ConfigMgr::Write();
  }
  // Both answers leave through Cancel, which goes to the game options and skips the language list.
  // That page gets no new Init, because its entries still hold the values it has been storing.
  Cancel(p, idx);
}

void ChangeLanguage::Cancel(Player* p, int) {
  if (p) p->menuMgr.DoLevelTrans(MM::LEVEL_GAME_OPTIONS);
}

void ChangeLanguage::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!SpriteTools::State().sprite || alpha <= 0) return;
  const Rectangle box = options_draw::CentredBox(dest, 480 * scale, 168 * scale);
  InterfaceRender::DrawRect(box, alpha, 4);
  const float mid = box.X + box.Width / 2.0f;
  static TextBuilder text;
  Text::FromUtf8(title, text);
  Text::DrawText(text, Vector2(mid, box.Y + 28 * scale), Color(1.0f, 1.0f, 1.0f, alpha), 0.6f * scale,
                 Text::ALIGN_CENTER, 460 * scale);
  for (size_t i = 0; i < infos.size(); ++i) {
    Text::FromUtf8(infos[i], text);
    // Lines are 24 px apart starting at 60, so at scale 1 a second one sits at 84. The buttons,
    // centred at 134 and 38 px high, begin at 115, which limits how many lines have room.
    Text::DrawText(text, Vector2(mid, box.Y + (60 + 24 * static_cast<float>(i)) * scale),
                   Color(1.0f, 0.8f, 0.8f, alpha), 0.5f * scale, Text::ALIGN_CENTER, 460 * scale);
  }
  options_draw::DrawButtonPair(*this, p, MM::LEVEL_CHANGE_LANGUAGE, box, 134, 110, 38, alpha, scale);
}

// --- the controller diagram ---------------------------------------------------------

ControlsOptions::ControlsOptions() { hijackDraw = true; }

void ControlsOptions::Cancel(Player* p, int) {
  if (p) p->menuMgr.DoLevelTrans(MM::LEVEL_KEY_CONTROLS);
}

void ControlsOptions::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  if (!SpriteTools::State().sprite || alpha <= 0) return;
  const Rectangle panel = options_draw::CentredBox(dest, 760 * scale, 420 * scale);
  InterfaceRender::DrawRect(panel, alpha, 4);
  const float mid = panel.X + panel.Width / 2.0f;
  static TextBuilder text;
  Text::FromUtf8(Loc(LocStrings::STR_CONTROLS), text);
  Text::DrawText(text, Vector2(mid, panel.Y + 30 * scale), Color(1.0f, 1.0f, 1.0f, alpha), 0.65f * scale,
                 Text::ALIGN_CENTER);
  // The diagram of the glyph style in use, 512 x 256 at half size... fitted
  // into the middle of the panel.
  const int style = std::clamp(ConfigMgr::State().gamepadIcons, 0, 1);
  const Texture2D* diagram = InterfaceRender::State().controlsTex[static_cast<size_t>(style)];
  // 360 x 180 keeps the 2:1 shape of the diagram. Starting 60 px down it ends at 240, just above
  // the first legend line at 256.
  const float dw = 360 * scale, dh = 180 * scale;
  const Rectangle picture = CreateCharacter::RectAt(Vector2(std::floor(mid - dw / 2), panel.Y + 60 * scale), dw, dh);
  if (diagram) SpriteTools::State().sprite->Draw(diagram, picture, Color(1.0f, 1.0f, 1.0f, alpha));
  // The legend: the pad input of each action of the player's profile, in
  // two columns under the picture.
  const int prof = p ? InputMgr::GetProfIdx(p->ID) : 0;
  const InputProfile& profile = InputMgr::State().inputProfile[prof];
  for (int line = 0; line < KeyMapping::KEY_LINES; ++line) {
    const int action = KeyMapping::LineAction(line);
    const InputMapping& m = profile.inputMapping[action];
    // An action has two key slots and the pad input may be in either. Slot 0 is preferred; if slot
    // 1 holds no pad code either, the test below leaves the glyph out and only the label is drawn.
    const int code = InputMapping::IsGamepadCode(m.keys[0]) ? m.keys[0] : m.keys[1];
    const int column = line / 10, row = line % 10;
    const Vector2 at(panel.X + (40 + 360 * static_cast<float>(column)) * scale,
                     panel.Y + (256 + 15 * static_cast<float>(row)) * scale);
    const Color c(1.0f, 1.0f, 1.0f, alpha);
    if (InputMapping::IsGamepadCode(code)) {
      Text::FromUtf8(InputMapping::IntKeyToName(code), text);
      Text::DrawPlainText(text, at, c, 0.3f * scale, Text::ALIGN_LEFT);
    }
    Text::FromUtf8(KeyMapping::LineLabel(line), text);
    // The label starts 30 px after the glyph and is limited to 280 px, ending at 350 in the first
    // column, clear of the second one at 400.
    Text::DrawText(text, at + Vector2(30 * scale, 0), Color(0.8f, 0.8f, 0.8f, alpha), 0.4f * scale, Text::ALIGN_LEFT,
                   280 * scale);
  }
}

// --- key controls -------------------------------------------------------------------

KeyControls::KeyControls() {
  showTitle = true;
  BuildTexts();
}

void KeyControls::BuildTexts() {
  title = Loc(LocStrings::STR_CONTROLS);
  const std::string& icons = Loc(LocStrings::STR_GAMEPAD_ICONS);
  // The positions are the stored values: gamepadIcons 0 or 1, and mouseControl 0 for disabled or 1
  // for enabled.
  SetEntries(*this, {{icons + ": Xbox360", icons + ": PS4"},
                     {"Mouse: Disabled", "Mouse: Enabled"},
                     {"Remap Keys"},
                     {Loc(LocStrings::STR_BACK)}});
}

// Loads both options before the page runs, because SelectedUpdate stores them back
// unconditionally.
void KeyControls::Init(Player*) {
  SetOption(*this, ENTRY_ICONS, ConfigMgr::State().gamepadIcons);
  SetOption(*this, ENTRY_MOUSE, ConfigMgr::State().mouseControl);
}

void KeyControls::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  ConfigMgr::State().gamepadIcons = Option(*this, ENTRY_ICONS);
  ConfigMgr::State().mouseControl = Option(*this, ENTRY_MOUSE);
}

void KeyControls::Select(Player* p, int idx) {
  if (!p) return;
  if (selected == ENTRY_REMAP) {
    // The main player edits input profile 0, any other player profile 1.
    const int profile = p->ID == GameState::Program().mainPlayerIdx ? 0 : 1;
    p->menuMgr.LevelAs<KeyMapping>(MM::LEVEL_KEY_MAPPING).Init(p, profile);
    p->menuMgr.DoLevelTrans(MM::LEVEL_KEY_MAPPING);
  } else if (selected == ENTRY_BACK) {
    Cancel(p, idx);
  }
}

// Writes the file and returns to the game options in play too. That page is not initialised again
// and goes on with the entries it had.
void KeyControls::Cancel(Player* p, int) {
  if (!p) return;
  ConfigMgr::Write();
  p->menuMgr.DoLevelTrans(MM::LEVEL_GAME_OPTIONS);
}
