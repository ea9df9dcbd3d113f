// Character looks on the real backend, on the demo world: the hero with its
// face, a cape on its cloth and a slung greatsword with a charm; the
// cleric's robe mesh; a soldier burst into pieces in flight. Each picture
// is written to the render output folder (look at them) and checked for
// what it must show.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "base/DebugMgr.h"
#include "base/FileMgr.h"
#include "base/FrameClock.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharCloth.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "character/gibs/CharGib.h"
#include "content/CharDefMgr.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "menu/AppearanceCatalog.h"
#include "platform/content/ContentManager.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/GameStateManager.h"
#include "tests/render/DemoCharsFixture.h"
#include "tests/render/DemoSuite.h"
#include "tests/render/RenderSupport.h"
#include "tools/demo-content/DemoContent.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 200, kH = 200;
const Color kBackdrop(70, 90, 110, 255);

class Looks : public DemoChars {
 protected:
  void SetUp() override {
    SetUpWorld(kW, kH, 5);
    if (HasFatalFailure()) return;
    // Zoom in until plane 0 draws at 0.8 of the art's size.
    for (ScrollManager::State().zoom = -40; ScrollManager::State().zoom < 0; ScrollManager::State().zoom += 0.05f) {
      ScrollManager::UpdateCannedValues();
      if (ScrollManager::GetSize(0) >= 0.8f) break;
    }
    SetUpLooks();
    CharCapeVertexBufferDraw::SetProjection(Vector2(kW, kH));
    CharRobeVertexBufferDraw::SetProjection(Vector2(kW, kH));
  }
  Character& Spawn(const char* kind, int player) {
    const int i = CharMgr::AddCharacter(kind, Vector2(1000, 14000), Character::FACE_LEFT, player, 0);
    EXPECT_GE(i, 0) << kind;
    Character& c = CharMgr::State().character[std::max(i, 0)];
    if (player >= 0) c.SetPlayerIdx(player);
    c.state = Character::STATE_GROUND;
    // The view follows it: its feet land on Feet().
    ScrollManager::State().scroll =
        c.loc - (Feet() - ScrollManager::State().halfScreenSize) / ScrollManager::GetSize(0);
    ScrollManager::UpdateCannedValues();
    return c;
  }
  EquippedLoot Item(const char* name) {
    int cat = -1, idx = -1;
    EXPECT_NE(loot_.FindLoot(name, &cat, &idx), nullptr) << name;
    return {idx, cat, -1};
  }
  // The character with its feet at the picture's bottom centre.
  Vector2 Feet() const { return Vector2(kW / 2.0f, kH - 30.0f); }
  void Draw(Character& c) {
    SpriteTools::BeginAlpha();
    c.Draw(false);
    SpriteTools::End();
  }
  // A monster or NPC standing, drawn on a clear picture.
  Character& DrawnIdle(const char* kind) {
    Character& c = Spawn(kind, -1);
    c.anim.SetAnimation("idle", true, false);
    device_->Clear(kBackdrop);
    Draw(c);
    return c;
  }
  Image Keep(const char* name) {
    Image shot = Capture();
    EXPECT_TRUE(WritePng(RenderOutputDir() + "/" + name + ".png", shot)) << name;
    return shot;
  }
  static int Near(const Image& img, Color c, int tol) {
    int n = 0;
    for (const Color& p : img.pixels)
      n += std::abs(p.R - c.R) <= tol && std::abs(p.G - c.G) <= tol && std::abs(p.B - c.B) <= tol;
    return n;
  }
  struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    int Width() const { return x1 - x0; }
  };
  static Box Drawn(const Image& img) {
    Box b;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.pixels[size_t(y) * size_t(img.width) + size_t(x)] != kBackdrop) {
          b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
    return b;
  }

};

TEST_F(Looks, HeroWithFaceCapeAndSlungGreatswordWithItsCharm) {
  Character& hero = Spawn("hero", 0);
  CharEquipment& e = hero.equipment;
  e.armor = Item("stag_armor");
  e.loadout[0][CharEquipment::LOADOUT_WEAPON] = Item("greatsword");
  e.loadout[0][CharEquipment::LOADOUT_SHIELD] = {};
  e.loadout[0][CharEquipment::LOADOUT_CHARM] = Item("charm_lantern");
  e.twoHanded = {true, true};
  hero.anim.SetAnimation("idle", true, false);
  // A flask in the hand: the greatsword goes on the back.
  hero.draw.consumableIdx = 0;
  // A second of cloth: each frame steps it once and draws it.
  for (int f = 0; f < 60; ++f) {
    for (auto& cl : hero.draw.charCloth)
      if (cl) cl->Update(1.0f / 60);
    hero.draw.charDrawCosmetics.UpdateRope(1.0f / 60);
    hero.draw.updateCharm = true;
    device_->Clear(kBackdrop);
    hero.draw.updateCape = true;
    Draw(hero);
  }
  ASSERT_NE(hero.draw.charCloth[0], nullptr);
  ASSERT_NE(hero.draw.charDrawCosmetics.weaponRope, nullptr);  // the charm hangs from the slung blade
  const Image shot = Keep("looks_hero");
  // The cape's outside (the armour's colour, darkened) shows.
  EXPECT_GT(Near(shot, Color(98, 68, 41), 12), 20);
}

TEST_F(Looks, ClericRobeSpansHipsKneesAndFeet) {
  Character& cleric = DrawnIdle("priest");
  // The robe's six nodes around the legs: hips, knees, feet.
  const Vector2 f = Feet();
  const Vector2 nodes[6] = {f + Vector2(14, 0),   f + Vector2(-14, 0),  f + Vector2(12, -30),
                            f + Vector2(-12, -30), f + Vector2(10, -60), f + Vector2(-10, -60)};
  for (int i = 0; i < 6; ++i) CharRobeVertexBufferDraw::SetNode(i, nodes[i], 1, 1, -1, false);
  const int sheet = Textures::GetTextureIdx("a_cleric_armor");
  ASSERT_GE(sheet, 0);
  int cell = -1;
  const XTexture& t = *Textures::State().tex[static_cast<size_t>(sheet)];
  for (size_t k = 0; k < t.cell.size(); ++k)
    if (t.cell[k] && t.cell[k]->flags == 50) cell = static_cast<int>(k);
  ASSERT_GE(cell, 0);
  SpriteTools::BeginAlpha();
  CharRobeVertexBufferDraw::DrawRobe(&cleric, &t, cell, -1, false);
  SpriteTools::End();
  const Image shot = Keep("looks_robe");
  // The vestment's colour fills most of the trapezoid (about 1300 px).
  EXPECT_GT(Near(shot, Color(235, 230, 215), 10), 800);
}

TEST_F(Looks, GibbedSoldierFliesApart) {
  Character& whole = DrawnIdle("soldier");
  const Box intact = Drawn(Capture());

  whole.state = Character::STATE_AIR;
  whole.draw.charGib.Init(&whole, CharGib::TYPE_GIBBED, Vector2(1, 0), whole.ID);
  ASSERT_TRUE(whole.draw.charGib.active);
  for (int f = 0; f < 12; ++f) whole.draw.charGib.Update(1.0f / 60);
  device_->Clear(kBackdrop);
  Draw(whole);
  const Image shot = Keep("looks_gib");
  const Box flying = Drawn(shot);
  // Pushed to the right: the pieces reach well past the body's right side.
  EXPECT_GT(flying.x1, intact.x1 + 20);
}

// Chests, the knight's pack and levers are things, not people: each is drawn
// low and wide (no soldier crouches there), and its open pose differs from
// its shut one where it should: a chest's lid rises above the box, a sack's
// neck falls aside, a lever's handle leans the other way. The pictures are
// looks_prop_<kind>_shut.png and looks_prop_<kind>_open.png.
TEST_F(Looks, ChestsPacksAndLeversAreThingsThatOpen) {
  struct Case {
    const char* kind;
    const char *shut, *open;
  };
  for (const Case& c :
       {Case{"chest", "chest", "opened"}, Case{"sack", "chest", "opened"}, Case{"switch", "open", "fired"}}) {
    SCOPED_TRACE(c.kind);
    const std::string kind = c.kind;
    Character& prop = Spawn(c.kind, -1);
    auto drawn = [&](const char* anim, const std::string& name) {
      prop.anim.SetAnimation(anim, true, false);
      device_->Clear(kBackdrop);
      Draw(prop);
      return Keep(("looks_prop_" + kind + "_" + name).c_str());
    };
    const Image shutImg = drawn(c.shut, "shut"), openImg = drawn(c.open, "open");
    const Box shut = Drawn(shutImg), open = Drawn(openImg);
    ASSERT_GE(shut.x1, 0) << "nothing drawn";
    const int tall = shut.y1 - shut.y0;
    EXPECT_LT(tall, 65) << "as tall as a person";
    EXPECT_GT(shut.Width(), tall / 2) << "no wider than a post";
    // Above the ground (clear of the shadow) the open pose shows something else.
    int changed = 0;
    for (int y = 0; y < static_cast<int>(Feet().Y) - 8; ++y)
      for (int x = 0; x < kW; ++x)
        changed += shutImg.pixels[size_t(y) * kW + size_t(x)] != openImg.pixels[size_t(y) * kW + size_t(x)];
    EXPECT_GT(changed, 150) << "opening changes nothing";
    if (kind == "chest") {
      EXPECT_LT(open.y0, shut.y0 - 15) << "the lid does not rise";
    }
    if (kind == "switch") {
      // The handle's grip is the top of the picture: left of the base at
      // rest, right of it once pulled (the lever faces left).
      auto topX = [](const Image& img, const Box& box) {
        int sum = 0, n = 0;
        for (int y = box.y0; y < box.y0 + 4; ++y)
          for (int x = 0; x < kW; ++x)
            if (img.pixels[size_t(y) * kW + size_t(x)] != kBackdrop) sum += x, ++n;
        return n ? sum / n : -1;
      };
      EXPECT_LT(topX(shutImg, shut), static_cast<int>(Feet().X) - 10);
      EXPECT_GT(topX(openImg, open), static_cast<int>(Feet().X) + 10);
    }
    prop.exists = false;
  }
}

// Every pose of the demo characters shows the cells the drawing rules look
// for: one torso cell (12..17) to hang the cape, belt item and back items
// from, and for the humanoid hero two hip, two knee and two foot cells to
// span a robe. A body plan numbered otherwise hangs these from the legs or
// never spans a robe.
TEST_F(Looks, DemoPosesShowOneTorsoCellAndTheRobesLegCells) {
  ASSERT_EQ(CharDefMgr::State().charDefList.size(), static_cast<size_t>(CharDefMgr::TOTAL_DEFS));
  for (int d = 0; d < CharDefMgr::TOTAL_DEFS; ++d) {
    const std::string name(CharDefMgr::DEF_NAMES[static_cast<size_t>(d)]);
    const CharDef& def = CharDefMgr::State().charDefList[static_cast<size_t>(d)];
    int checked = 0;
    for (size_t f = 0; f < def.frame.size(); ++f) {
      if (!def.frame[f]) continue;
      int torso = 0, backTorso = 0, hips = 0, knees = 0, feet = 0, body = 0;
      for (const Part& p : def.frame[f]->part) {
        if (p.idx < 0 || p.idx > 255) continue;
        ++body;
        torso += p.idx >= 12 && p.idx <= 17;
        backTorso += p.idx >= 12 && p.idx <= 15;
        hips += p.idx == 39 || p.idx == 40 || p.idx == 46;
        knees += p.idx == 41 || p.idx == 42 || p.idx == 47;
        feet += p.idx >= 43 && p.idx <= 45;
      }
      if (body == 0) continue;
      ++checked;
      SCOPED_TRACE(name + " pose " + std::to_string(f));
      ASSERT_EQ(torso, 1);
      ASSERT_EQ(backTorso, 1);
      if (name == "skin") {
        ASSERT_EQ(hips, 2);
        ASSERT_EQ(knees, 2);
        ASSERT_EQ(feet, 2);
      }
    }
    EXPECT_GT(checked, 0) << name;
  }
}

// Drawn by the game: a robed shrine priest spans its robe from its hips
// down to its feet, and the caped hero's cape hangs from the upper body.
TEST_F(Looks, RobeSpansThePriestsLegsAndTheCapeHangsFromTheTorso) {
  Character& priest = Spawn("priest", -1);
  priest.anim.SetAnimation("idle", true, false);
  ASSERT_TRUE(priest.draw.IsEquipped());
  // Forget any robe drawn before: every vertex at the picture's top-left.
  const int sheet = Textures::GetTextureIdx("a_cleric_armor");
  ASSERT_GE(sheet, 0);
  const XTexture& robe = *Textures::State().tex[static_cast<size_t>(sheet)];
  int cell = -1;
  for (size_t k = 0; k < robe.cell.size(); ++k)
    if (robe.cell[k] && robe.cell[k]->flags == 50) cell = static_cast<int>(k);
  ASSERT_GE(cell, 0);
  for (int i = 0; i < CharRobeVertexBufferDraw::VERTS; ++i)
    CharRobeVertexBufferDraw::SetNode(i, Vector2(0, 0), 1, 1, -1, false);
  device_->Clear(kBackdrop);
  SpriteTools::BeginAlpha();
  CharRobeVertexBufferDraw::DrawRobe(&priest, &robe, cell, -1, false);
  SpriteTools::End();
  device_->Clear(kBackdrop);
  Draw(priest);
  Keep("looks_priest");
  // The vertices as drawn, back to screen points.
  const auto& v = CharRobeVertexBufferDraw::Vertices();
  auto screen = [](const Vector3& p) { return Vector2(p.X + kW / 2.0f, kH / 2.0f - p.Y); };
  const float feetY = Feet().Y;
  for (int pair = 0; pair < 3; ++pair) {
    SCOPED_TRACE("robe pair " + std::to_string(pair));
    const Vector2 a = screen(v[static_cast<size_t>(2 * pair)].Position);
    const Vector2 b = screen(v[static_cast<size_t>(2 * pair + 1)].Position);
    // Near the body: within a body width of the picture's centre line.
    EXPECT_LT(std::abs(a.X - kW / 2.0f), 40);
    EXPECT_LT(std::abs(b.X - kW / 2.0f), 40);
    // Feet at the ground, knees above them, hips above the knees.
    const float y = (a.Y + b.Y) / 2;
    const float expect[3] = {feetY - 5, feetY - 25, feetY - 50};
    EXPECT_NEAR(y, expect[pair], 15);
  }

  NewWorld();
  Character& hero = Spawn("hero", 0);
  hero.equipment.armor = Item("stag_armor");
  hero.anim.SetAnimation("idle", true, false);
  for (int f = 0; f < 30; ++f) {
    for (auto& cl : hero.draw.charCloth)
      if (cl) cl->Update(1.0f / 60);
    device_->Clear(kBackdrop);
    hero.draw.updateCape = true;
    Draw(hero);
  }
  ASSERT_NE(hero.draw.charCloth[0], nullptr);
  Keep("looks_caped_hero");
  // The cape's top sits on the shoulders, well above the hips (world units
  // above the feet; the hero stands about 150 tall at this size).
  const float above = hero.loc.Y - hero.draw.charCloth[0]->spineConnector.Y;
  EXPECT_GT(above, 80) << "the cape hangs too low";
  EXPECT_LT(above, 150) << "the cape hangs above the head";
}

}  // namespace
