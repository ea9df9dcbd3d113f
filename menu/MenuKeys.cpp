#include "menu/MenuKeys.h"

// Reading the players' keys comes with the menu framework.
int MenuKeys::GetUp(int) const { return -1; }
int MenuKeys::GetDown(int) const { return -1; }
int MenuKeys::GetLeft(int) const { return -1; }
int MenuKeys::GetRight(int) const { return -1; }
int MenuKeys::GetAccept(int) const { return -1; }
int MenuKeys::GetCancel(int) const { return -1; }
int MenuKeys::GetAcceptGamepadIdx() { return -1; }
void BottomRightMessage::Init() {}
