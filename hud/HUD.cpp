#include "hud/HUD.h"

#include "core/GameStateManager.h"

// The interface atlas and text renderer are not built yet: no modal boxes
// can be queued, so none is ever open, and nothing is drawn.
void HUD::UpdateModalDialog() {}
void HUD::DrawModalDialog() {}
void HUD::Draw(Player*) {}
void HUD::DrawPostHUD() { GameStateManager::Draw(); }
void HUD::DrawSaving(float, Vector2, float) {}
void HUD::DrawStorage(float, Vector2) {}
bool HUD::IsDialogActive(int) { return false; }
