#include "menu/OptionsLevels.h"

Options::Options() {}

VideoOptions::VideoOptions() {}

AcceptVideo::AcceptVideo() {}

TolvDemoChars::TolvDemoChars() {}

AudioOptions::AudioOptions() {}

LanguageOptions::LanguageOptions() {}

ChangeLanguage::ChangeLanguage() {}

GameOptions::GameOptions() {}

ControlsOptions::ControlsOptions() {}

KeyMapping::KeyMapping() {}

RemapKey::RemapKey() {}

KeyControls::KeyControls() {}

AcceptSameKeyYouSure::AcceptSameKeyYouSure() {}

ResetKeysYouSure::ResetKeysYouSure() {}
