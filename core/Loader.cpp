#include "core/Loader.h"

// The boot screens and the loader thread are not built yet: the game stays
// in the loading state.
void Loader::Init(GraphicsDevice*, ContentManager*) {}
void Loader::Update() {}
void Loader::Draw() {}
