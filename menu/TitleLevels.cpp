#include "menu/TitleLevels.h"

PressStart::PressStart() {}

Main::Main() {}

QuitYouSure::QuitYouSure() {}

Pause::Pause() {}

EndGameYouSure::EndGameYouSure() {}

MenuNotes::MenuNotes() {}
