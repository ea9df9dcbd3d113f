#include "audio/Sound.h"

// The sound bank is not loaded yet: the game is silent until it is.
void Sound::Update() {}
void Sound::PlaySnd(std::string_view) {}
void Sound::PlaySpre(int) {}
