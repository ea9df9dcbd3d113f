#include "particles/DotsMgr.h"

// The weather records come with the particle code; until then no camera
// creates a DotsMgr.
void DotsMgr::Update(float, int) {}
void DotsMgr::DrawStar() {}
