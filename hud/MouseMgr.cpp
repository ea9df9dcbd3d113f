#include "hud/MouseMgr.h"

// The cursor needs the interface atlas, which is not built yet.
void MouseMgr::Update() {}
void MouseMgr::Draw() {}
