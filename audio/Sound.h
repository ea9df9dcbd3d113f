#pragma once
#include <string_view>

// Sound cues by name, positional playback and ambient loops.
class Sound {
 public:
  static void Update();
  // Plays a cue of the sound bank without position.
  static void PlaySnd(std::string_view cue);
  // Plays ambient loop `index` when its wait has run out.
  static void PlaySpre(int index);
};
