/*
 * Starts a story screen by resetting its timers in the shared GameState and composing its skip
 * prompt once, before the first frame is drawn.
 */
#include "menu/StoryWords.h"

#include "base/GameState.h"
#include "content/LocStrings.h"

void StoryWords::SetWordsMode(int mode) {
  GameState::State().wordsMode = mode;
  GameState::State().wordsFrame = mode == GameState::WORDS_INTRO_1 ? 24.0f : 22.0f;
  GameState::State().wordsExitFrame = 0;
  if (mode == GameState::WORDS_INTRO_2) GameState::Program().wordsIntro2.clear();
  // The prompt: the accept-button glyph, then "continue".
  GameState::Program().wordsExitStr = "[a] " + LocStrings::GetLocString(LocStrings::STR_CONTINUE);
}
