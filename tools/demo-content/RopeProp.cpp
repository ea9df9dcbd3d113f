// The hangman's rope: its body sheet gets a noose, six rope links and a
// weight, cells carrying the rope flags (CHAR_FLAGS_ROPE_1..8), and every
// pose of the definition shows them as a chain hanging from the
// character's point. Drawn, the first rope cell starts the character's
// hanging rope; each link then takes the turn of its rope segment, so the
// chain swings as the character moves.
#include <cmath>
#include <string>

#include "content/CharDef.h"
#include "content/Frame.h"
#include "services/XSpriteFlags.h"
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/SheetBuilder.h"

namespace demo {
namespace {

constexpr int kRopeCells = 8;
// A link's length in world units at size 1: one segment of the hanging
// rope (0.03 rope units of 500 px).
constexpr float kLink = 15;
// The chain's slots: the last eight of a pose, the same in every pose.
constexpr int kFirstSlot = Frame::MAX_PARTS - kRopeCells;

const Color kRope(150, 120, 80, 255), kRopeDark(95, 70, 45, 255), kIron(90, 92, 100, 255);

}  // namespace

void AddRopeCells(SheetBuilder& b, int s) {
  const float k = static_cast<float>(s);
  // The noose: a loop round the character's point.
  b.Add(kRopeCell, "rope_noose", static_cast<int>(16 * k), static_cast<int>(16 * k), Vector2(8 * k, 8 * k),
        XSpriteFlags::CHAR_FLAGS_ROPE_1, [k](Canvas& c, const Rectangle& r) {
          c.Ring(r.X + 8 * k, r.Y + 8 * k, 4.5f * k, 7 * k, kRope);
        });
  // The links: a twisted strand hanging down from the pivot.
  const int w = static_cast<int>(6 * k), h = static_cast<int>(kLink * k) + 2;
  for (int i = 1; i < kRopeCells - 1; ++i)
    b.Add(kRopeCell + i, "rope_link" + std::to_string(i), w, h, Vector2(w / 2.0f, 1), XSpriteFlags::CHAR_FLAGS_ROPE_1 + i,
          [k, w, h](Canvas& c, const Rectangle& r) {
            const float cx = r.X + w / 2.0f;
            c.Line(Vector2(cx, static_cast<float>(r.Y) + 1), Vector2(cx, static_cast<float>(r.Y + h) - 1), 2.6f * k, kRope);
            for (float y = 2; y < h - 2; y += 3 * k)
              c.Line(Vector2(cx - k, r.Y + y), Vector2(cx + k, r.Y + y + 1.5f * k), 0.8f * k, kRopeDark);
          });
  // The weight at the end: an iron bell on a short strand.
  b.Add(kRopeCell + kRopeCells - 1, "rope_weight", static_cast<int>(18 * k), static_cast<int>(24 * k),
        Vector2(9 * k, 1), XSpriteFlags::CHAR_FLAGS_ROPE_8, [k](Canvas& c, const Rectangle& r) {
          const float cx = r.X + 9 * k, y = static_cast<float>(r.Y);
          c.Line(Vector2(cx, y + 1), Vector2(cx, y + 8 * k), 2.6f * k, kRope);
          c.FillPolygon({{cx - 3 * k, y + 8 * k}, {cx + 3 * k, y + 8 * k}, {cx + 8 * k, y + 22 * k}, {cx - 8 * k, y + 22 * k}},
                        kIron);
          c.FillEllipse(cx, y + 22 * k, 2.5f * k, 1.5f * k, kRopeDark);
        });
}

void AddRopeParts(CharDef& def, float size, float partScale) {
  for (auto& frame : def.frame) {
    if (!frame) continue;
    Frame& f = *frame;
    for (int i = 0; i < kRopeCells; ++i) {
      Part& p = f.part[static_cast<size_t>(kFirstSlot + i)];
      p = Part();
      p.idx = kRopeCell + i;
      p.scaling = Vector2(partScale, partScale);
      // The noose and the first link hang from the character's point; each
      // further link from the end of the one before.
      const int below = std::max(0, i - 1);
      p.location = Vector2(0, kLink * size * static_cast<float>(below));
      if (i >= 2) {
        p.parent = kFirstSlot + i - 1;
        p.parentLocOffset = Vector2(0, kLink * size);
      }
    }
    f.parts = Frame::MAX_PARTS;
  }
}

}  // namespace demo
