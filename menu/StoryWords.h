#pragma once
// The story screens' words (the intro and the ship's wreck), run by the
// shell's GameStateManager from GameState.

class StoryWords {
 public:
  // Starts the story screen `mode` (GameState::WORDS_INTRO_1 or
  // WORDS_INTRO_2) with its skip prompt.
  static void SetWordsMode(int mode);
};
