#include "menu/BossToast.h"

// No boss card can start yet.
bool BossToast::IsActive() { return false; }
void BossToast::Update() {}
bool BossToast::HoldsWorld() { return false; }
