#include "hud/Text.h"

// The font renderer comes with the HUD code: until then nothing is loaded,
// `loaded` stays false and no text is drawn.
void Text::Init(ContentManager*) {}
void Text::DrawText(std::string_view, Vector2, Color, float, int) {}
void Text::DrawScore(float, Vector2, Color, float) {}
