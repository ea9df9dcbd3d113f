#include "menu/BossToast.h"

// No boss card can start yet.
bool BossToast::IsActive() { return false; }
void BossToast::Update() {}
bool BossToast::HoldsWorld() { return false; }
// The card itself comes with the front-end screens.
void BossToast::Set(int, CamMgr*) {}
void BossToast::UpdateScroll(CamMgr*) {}
