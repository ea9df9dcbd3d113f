// The skill tree's node images in the interface atlas: node kind k at cell
// k + 1 (16 a row from y 1024) as a picture of its thing on a disc, and the
// same picture greyed and darkened 32 cells later for a node not yet held;
// cell 31 is the halo that grows around the selected node.
#include <algorithm>

#include "content/SkillTree.h"
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {
namespace {

constexpr int kLockedOffset = 32;
constexpr int kHaloImg = 31;
const Color kRim(25, 20, 20, 255);

Vector2 CellCorner(int img) {
  return Vector2(static_cast<float>(((img + 1) % 16) * 128), 1024.0f + static_cast<float>(((img + 1) / 16) * 128));
}

// The disc's colour by what the node raises: weapons warm, armour steel,
// attributes by their family, potions and faith by theirs.
Color Family(int kind) {
  using N = SkillNode;
  switch (kind) {
    case N::TYPE_ARMOR_CLASS:
    case N::TYPE_LIGHT_ARMOR_CLASS:
    case N::TYPE_SHIELD_CLASS:
      return Color(70, 90, 120, 255);
    case N::TYPE_STR:
    case N::TYPE_END:
      return Color(120, 60, 40, 255);
    case N::TYPE_DEX:
    case N::TYPE_WILL:
      return Color(40, 100, 70, 255);
    case N::TYPE_MAG:
    case N::TYPE_WIS:
    case N::TYPE_MAGIC_CLASS:
    case N::TYPE_STAFF_CLASS:
    case N::TYPE_WAND_CLASS:
      return Color(70, 50, 120, 255);
    case N::TYPE_HEALTH_POT:
    case N::TYPE_MANA_POT:
    case N::TYPE_PRAYER_CLASS:
      return Color(120, 100, 50, 255);
    default:
      return Color(110, 70, 50, 255);
  }
}

// Grey and darken the cell at `at` (a node not yet held).
void Lock(Canvas& c, Vector2 at) {
  Image& img = c.Pixels();
  for (int y = static_cast<int>(at.Y); y < static_cast<int>(at.Y) + 128 && y < img.height; ++y)
    for (int x = static_cast<int>(at.X); x < static_cast<int>(at.X) + 128 && x < img.width; ++x) {
      Color& p = img.pixels[static_cast<size_t>(y * img.width + x)];
      const int grey = (p.R * 3 + p.G * 6 + p.B) / 10;
      const uint8_t v = static_cast<uint8_t>(std::min(255, grey * 3 / 5 + 20));
      p.R = p.G = v;
      p.B = static_cast<uint8_t>(std::min(255, v + 12));
    }
}

}  // namespace

void DrawSkillNodeImages(Canvas& c) {
  for (int kind = 0; kind < SkillNode::TOTAL_CLASSES; ++kind) {
    for (const bool locked : {false, true}) {
      const Vector2 at = CellCorner(kind + (locked ? kLockedOffset : 0));
      c.OutlinedEllipse(at.X + 64, at.Y + 64, 56, 56, Family(kind), kRim, 5);
      c.Ring(at.X + 64, at.Y + 64, 46, 49, Color(255, 255, 255, 70));
      DrawSkillPicture(c, at.X + 22, at.Y + 22, 84, kind);
      if (locked) Lock(c, at);
    }
  }
  const Vector2 halo = CellCorner(kHaloImg);
  c.Glow(halo.X + 64, halo.Y + 64, 62, Color(255, 220, 255, 200), 1.5f);
  c.Ring(halo.X + 64, halo.Y + 64, 54, 60, Color(255, 255, 255, 220));
}

}  // namespace demo
