#include "menu/OptionsLevels.h"

#include "base/GameState.h"
#include "menu/MenuMgr.h"
#include "player/Player.h"

void OptionsPlaceholder::Cancel(Player* p, int) {
  int to = backTo;
  if (to < 0) to = GameState::gameState == GameState::GAME_STATE_PLAYING ? MenuMgr::LEVEL_PAUSE : MenuMgr::LEVEL_MAIN;
  p->menuMgr.DoLevelTrans(to);
}

Options::Options() {}

VideoOptions::VideoOptions() {}

AcceptVideo::AcceptVideo() : OptionsPlaceholder(MenuMgr::LEVEL_OPTIONS_VIDEO) {}

TolvDemoChars::TolvDemoChars() {}

AudioOptions::AudioOptions() {}

LanguageOptions::LanguageOptions() {}

ChangeLanguage::ChangeLanguage() : OptionsPlaceholder(MenuMgr::LEVEL_LANGUAGE_OPTIONS) {}

GameOptions::GameOptions() {}

ControlsOptions::ControlsOptions() {}

KeyMapping::KeyMapping() : OptionsPlaceholder(MenuMgr::LEVEL_CONTROLS) {}

RemapKey::RemapKey() : OptionsPlaceholder(MenuMgr::LEVEL_KEY_MAPPING) {}

KeyControls::KeyControls() : OptionsPlaceholder(MenuMgr::LEVEL_CONTROLS) {}

AcceptSameKeyYouSure::AcceptSameKeyYouSure() : OptionsPlaceholder(MenuMgr::LEVEL_KEY_MAPPING) {}

ResetKeysYouSure::ResetKeysYouSure() : OptionsPlaceholder(MenuMgr::LEVEL_KEY_MAPPING) {}
