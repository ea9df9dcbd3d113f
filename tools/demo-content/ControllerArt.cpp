#include "tools/demo-content/ControllerArt.h"

#include <cmath>
#include <vector>

namespace demo {
namespace {

const Color kOutline(20, 18, 22, 255);
const Color kLabel(235, 235, 230, 255);

// Where a pad's parts sit; both pads share the body and differ in the
// places of the sticks and the look of the face buttons.
struct PadLayout {
  Color body, shade, grip;
  Vector2 leftStick, rightStick, dpad, face;
};

// The body: two grips joined by a wide bridge, with a darker top edge.
void Body(Canvas& c, const PadLayout& pad) {
  c.OutlinedEllipse(140, 150, 92, 86, pad.grip, kOutline, 4);
  c.OutlinedEllipse(372, 150, 92, 86, pad.grip, kOutline, 4);
  c.OutlinedRoundRect(96, 62, 320, 124, 52, pad.body, kOutline, 4);
  // The grips' inner halves under the bridge, without their outline.
  c.FillEllipse(140, 150, 86, 80, pad.body);
  c.FillEllipse(372, 150, 86, 80, pad.body);
  c.FillRoundRect(100, 66, 312, 116, 48, pad.body);
  c.FillRoundRect(120, 66, 272, 10, 5, pad.shade);
}

// Shoulder buttons and triggers behind the top edge.
void Shoulders(Canvas& c, const PadLayout& pad) {
  for (float x : {104.0f, 328.0f}) {
    c.OutlinedRoundRect(x + 10, 22, 60, 26, 10, pad.shade, kOutline, 3);  // trigger
    c.OutlinedRoundRect(x, 44, 80, 20, 9, pad.grip, kOutline, 3);         // shoulder
  }
}

void Stick(Canvas& c, Vector2 at, const PadLayout& pad) {
  c.OutlinedEllipse(at.X, at.Y, 30, 30, pad.shade, kOutline, 3);
  c.OutlinedEllipse(at.X, at.Y, 21, 21, Color(70, 70, 78, 255), kOutline, 2);
  c.Ring(at.X, at.Y, 14, 16, Color(110, 110, 120, 255));
}

void Dpad(Canvas& c, Vector2 at) {
  const Color arm(60, 60, 66, 255);
  c.OutlinedRoundRect(at.X - 11, at.Y - 32, 22, 64, 4, arm, kOutline, 3);
  c.OutlinedRoundRect(at.X - 32, at.Y - 11, 64, 22, 4, arm, kOutline, 3);
  c.FillRect(at.X - 8, at.Y - 8, 16, 16, arm);
  // Arrow marks on the four arms.
  const Color mark(150, 150, 158, 255);
  c.FillPolygon({at + Vector2(0, -27), at + Vector2(-5, -19), at + Vector2(5, -19)}, mark);
  c.FillPolygon({at + Vector2(0, 27), at + Vector2(-5, 19), at + Vector2(5, 19)}, mark);
  c.FillPolygon({at + Vector2(-27, 0), at + Vector2(-19, -5), at + Vector2(-19, 5)}, mark);
  c.FillPolygon({at + Vector2(27, 0), at + Vector2(19, -5), at + Vector2(19, 5)}, mark);
}

// The four face buttons around `at` (top, right, bottom, left).
std::vector<Vector2> FacePlaces(Vector2 at) {
  return {at + Vector2(0, -30), at + Vector2(30, 0), at + Vector2(0, 30), at + Vector2(-30, 0)};
}

// The two small buttons of the bridge and its middle disc.
void Middle(Canvas& c, const PadLayout& pad, bool pill) {
  for (float x : {222.0f, 290.0f}) {
    if (pill)
      c.OutlinedRoundRect(x - 12, 96, 24, 12, 6, pad.shade, kOutline, 2);
    else
      c.OutlinedEllipse(x, 102, 10, 10, pad.shade, kOutline, 2);
  }
  c.OutlinedEllipse(256, 140, 16, 16, pad.shade, kOutline, 2);
}

void Triangle(Canvas& c, Vector2 at, float r, Color col) {
  c.Line(at + Vector2(0, -r), at + Vector2(r * 0.87f, r * 0.5f), 3, col);
  c.Line(at + Vector2(r * 0.87f, r * 0.5f), at + Vector2(-r * 0.87f, r * 0.5f), 3, col);
  c.Line(at + Vector2(-r * 0.87f, r * 0.5f), at + Vector2(0, -r), 3, col);
}

}  // namespace

Image XboxPadDiagram() {
  Canvas c(512, 256);
  const PadLayout pad{Color(205, 205, 200, 255), Color(150, 150, 148, 255), Color(185, 185, 180, 255),
                      Vector2(150, 118),         Vector2(318, 164),         Vector2(194, 164),
                      Vector2(362, 122)};
  Shoulders(c, pad);
  Body(c, pad);
  Middle(c, pad, false);
  Stick(c, pad.leftStick, pad);
  Stick(c, pad.rightStick, pad);
  Dpad(c, pad.dpad);
  // Y on top, B right, A bottom, X left, each in its colour with its letter.
  const Color colours[] = {Color(220, 180, 40, 255), Color(200, 50, 45, 255), Color(70, 160, 60, 255),
                           Color(50, 100, 200, 255)};
  const char letters[] = {'Y', 'B', 'A', 'X'};
  const std::vector<Vector2> at = FacePlaces(pad.face);
  for (int i = 0; i < 4; ++i) {
    c.OutlinedEllipse(at[size_t(i)].X, at[size_t(i)].Y, 14, 14, colours[i], kOutline, 2);
    c.GlyphCentered(at[size_t(i)].X - 10, at[size_t(i)].Y - 10, 20, 20, letters[i], kLabel);
  }
  return c.Take();
}

Image Ps4PadDiagram() {
  Canvas c(512, 256);
  const PadLayout pad{Color(52, 56, 70, 255), Color(30, 32, 42, 255), Color(44, 48, 60, 255), Vector2(200, 164),
                      Vector2(312, 164),      Vector2(150, 118),      Vector2(362, 122)};
  Shoulders(c, pad);
  Body(c, pad);
  // The touch pad between the two small buttons.
  c.OutlinedRoundRect(214, 70, 84, 50, 8, Color(40, 43, 56, 255), kOutline, 2);
  Middle(c, pad, true);
  Stick(c, pad.leftStick, pad);
  Stick(c, pad.rightStick, pad);
  Dpad(c, pad.dpad);
  // Triangle on top, circle right, cross bottom, square left.
  const std::vector<Vector2> at = FacePlaces(pad.face);
  for (const Vector2& p : at) c.OutlinedEllipse(p.X, p.Y, 14, 14, Color(28, 30, 38, 255), kOutline, 2);
  Triangle(c, at[0], 8, Color(90, 200, 170, 255));
  c.Ring(at[1].X, at[1].Y, 6, 9, Color(230, 90, 100, 255));
  c.Line(at[2] + Vector2(-7, -7), at[2] + Vector2(7, 7), 3, Color(120, 150, 230, 255));
  c.Line(at[2] + Vector2(7, -7), at[2] + Vector2(-7, 7), 3, Color(120, 150, 230, 255));
  const Color pink(220, 130, 200, 255);
  c.Line(at[3] + Vector2(-7, -7), at[3] + Vector2(7, -7), 3, pink);
  c.Line(at[3] + Vector2(7, -7), at[3] + Vector2(7, 7), 3, pink);
  c.Line(at[3] + Vector2(7, 7), at[3] + Vector2(-7, 7), 3, pink);
  c.Line(at[3] + Vector2(-7, 7), at[3] + Vector2(-7, -7), 3, pink);
  return c.Take();
}

}  // namespace demo
