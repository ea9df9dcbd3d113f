#include "hud/InterfaceRender.h"

// The interface atlas comes with the HUD code: until then nothing is loaded
// and `loaded` stays false.
void InterfaceRender::Init(ContentManager*) {}
void InterfaceRender::DrawTinyBar(Vector2, Vector2, float, float, float, float, float, float, float, bool) {}
