#include "character/CharRects.h"

void CharRects::GetHeight() {}
void CharRects::Update() { total = 0; }
void CharRects::MakeAshes() {}
void CharRects::MakeElemental(int) {}
