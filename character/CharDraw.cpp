#include "character/CharDraw.h"

void CharDraw::Draw(Vector2, bool) {}
