#include "character/gibs/CharGib.h"

// The gib simulation comes with the gib code: nothing is taken apart yet.
void CharGib::Init(Character*, int, Vector2, int) {}
void CharGib::Update() {}
void CharGib::Draw() {}
