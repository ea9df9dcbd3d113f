#include "menu/Credits.h"

// The credits roll is not built yet; the state is never entered.
void Credits::Update() {}
void Credits::Draw() {}
