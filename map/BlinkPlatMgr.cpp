#include "map/BlinkPlatMgr.h"

// The blocks are drawn (and the rune blocks switch their cells) once the
// platform code builds them; until then the map's calls draw nothing.
void BlinkPlatMgr::DrawBlink(int, int, int, int) {}
void BlinkPlatMgr::DrawRedBlock(int, int) {}
void BlinkPlatMgr::DrawBlueEther(int, int) {}
