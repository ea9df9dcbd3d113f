#include "menu/StoryWords.h"

#include "base/GameState.h"
#include "content/LocStrings.h"

void StoryWords::SetWordsMode(int mode) {
  GameState::wordsMode = mode;
  GameState::wordsFrame = mode == GameState::WORDS_INTRO_1 ? 24.0f : 22.0f;
  GameState::wordsExitFrame = 0;
  if (mode == GameState::WORDS_INTRO_2) GameState::wordsIntro2.clear();
  // The prompt: the accept-button glyph, then "continue".
  GameState::wordsExitStr = "[a] " + LocStrings::GetLocString(LocStrings::STR_CONTINUE);
}
