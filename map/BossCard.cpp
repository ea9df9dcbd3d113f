#include "map/BossCard.h"

// No boss card can start yet.
bool BossCard::IsActive() { return false; }
void BossCard::Update() {}
bool BossCard::HoldsWorld() { return false; }
// The card itself comes with the front-end screens.
void BossCard::Set(int, CamMgr*) {}
void BossCard::UpdateScroll(CamMgr*) {}
