#include "character/CharTorch.h"

// The flame trail comes with the torch code.
void CharTorch::Set(Vector2) {}
void CharTorch::Update() {}
void CharTorch::Draw() {}
