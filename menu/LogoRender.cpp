#include "menu/LogoRender.h"

// The logo sheet is not built yet.
void LogoRender::Update() {}
void LogoRender::Draw() {}
