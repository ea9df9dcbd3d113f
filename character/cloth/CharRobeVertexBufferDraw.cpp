#include "character/cloth/CharRobeVertexBufferDraw.h"

// The robe mesh comes with the cloth code.
void CharRobeVertexBufferDraw::SetNode(int, Vector2, float, float, float, bool) {}
void CharRobeVertexBufferDraw::DrawRobe(Character*, const XTexture*, int, float, bool) {}
