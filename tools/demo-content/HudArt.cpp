// The player HUD's and the state screens' cells: in the interface atlas the
// co-op bubble, corner trim, portrait plate, reveal halo and the banner
// words of the death, victory and expunge screens; in the item atlas the
// level-up emblem and the four rune images.
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

namespace {

// A word in the built-in font, centred in the band.
void BannerWord(Canvas& c, float y, float h, const char* word, Color fill, Color edge) {
  const float len = static_cast<float>(std::char_traits<char>::length(word));
  const float scale = std::min(16.0f, 900.0f / (6 * len));
  const float x = (960 - 6 * scale * len) / 2, top = y + (h - 7 * scale) / 2;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) c.Text(x + dx * 4, top + dy * 4, word, scale, edge);
  c.Text(x, top, word, scale, fill);
}

}  // namespace

void DrawHudAtlasUnder(Canvas& c) {
  const Color white = Color::White();
  // Co-op bubble (0, 1024, 128 x 128): a pale disc with a rim.
  c.FillEllipse(64, 1024 + 64, 60, 60, Color(220, 230, 255, 90));
  c.Ring(64, 1024 + 64, 54, 62, Color(255, 255, 255, 220));
  // Portrait plate (640, 160, 128 x 32): a narrow band in the middle (the
  // tree bar's patch, drawn later, sits inside it).
  c.FillRoundRect(672, 170, 64, 12, 6, Color(235, 225, 200, 230));
  // Reveal halo (1024, 0, 320 x 320).
  c.Glow(1024 + 160, 160, 158, Color(255, 255, 255, 255), 1.5f);
  c.Ring(1024 + 160, 160, 120, 128, Color(255, 255, 255, 160));
  // Banner words, 960 px wide.
  BannerWord(c, 576, 192, "OBLITERATED", Color(230, 40, 30, 255), Color(20, 0, 0, 255));
  BannerWord(c, 768, 256, "VANQUISHED", Color(255, 230, 150, 255), Color(60, 30, 0, 255));
  BannerWord(c, 1792, 256, "EXPUNGED", Color(200, 230, 255, 255), Color(0, 20, 60, 255));
  (void)white;
}

void DrawHudAtlasOver(Canvas& c) {
  // Corner trim (128, 128, 448 x 384). The unnamed icon cells that share
  // its place are left empty; a bracket runs along its left and top edges
  // with a leaf at the corner.
  for (int y = 128; y < 512; ++y)
    for (int x = 128; x < 576; ++x) c.Set(x, y, Color::Transparent());
  c.FillRect(128, 128, 10, 384, Color(255, 255, 255, 200));
  c.FillRect(128, 128, 448, 10, Color(255, 255, 255, 200));
  c.FillRect(150, 150, 4, 260, Color(255, 255, 255, 140));
  c.FillRect(150, 150, 340, 4, Color(255, 255, 255, 140));
  c.FillPolygon({{128, 128}, {200, 150}, {150, 200}}, Color::White());
}

void DrawHudItemImages(Canvas& c) {
  auto cell = [](int image) { return Vector2(static_cast<float>((image % 16) * 128), static_cast<float>((image / 16) * 128)); };
  // The level-up emblem, image 294: a star in a ring.
  const Vector2 e = cell(294) + Vector2(64, 64);
  c.Ring(e.X, e.Y, 44, 56, Color(255, 220, 120, 255));
  c.FillPolygon({{e.X, e.Y - 40}, {e.X + 12, e.Y - 12}, {e.X + 40, e.Y}, {e.X + 12, e.Y + 12},
                 {e.X, e.Y + 40}, {e.X - 12, e.Y + 12}, {e.X - 40, e.Y}, {e.X - 12, e.Y - 12}},
                Color(255, 250, 220, 255));
  // Rune images: cells (384 + 128 k, 2432), k 0..3.
  for (int k = 0; k < 4; ++k) {
    const float x = 384.0f + 128 * k + 64, y = 2432.0f + 64;
    c.FillEllipse(x, y, 46, 56, Color(60, 70, 90, 255));
    c.Line(Vector2(x, y - 40), Vector2(x, y + 40), 8, Color(150, 230, 255, 255));
    c.Line(Vector2(x, y - 40 + 20.0f * k), Vector2(x + 26 - 17.0f * k, y + 10), 8, Color(150, 230, 255, 255));
  }
}

}  // namespace demo
