// Swinging things: the mass-spring rope, its fixed sub-steps, the strand
// bunch, capes and the robe mesh's uncrossing.
#include <cmath>
#include <numbers>

#include "base/GameState.h"
#include "character/CharDraw.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharCloth.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "character/cloth/CharRope.h"
#include "character/cloth/RopeSimulation.h"
#include "services/ScrollManager.h"
#include "shell/Program.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

TEST(RopeSimulation, SubStepsTable) {
  struct Case {
    float t;
    int n;
    float step;
  } cases[] = {
      {0.02f, 3, 0.02f / 3}, {0.008f, 2, 0.004f}, {0.0079f, 1, 0.0079f}, {0, 0, 0}, {-0.1f, 0, 0},
      // A long frame is capped: at most 8 steps of at most 8 ms.
      {0.5f, RopeSimulation::MAX_SUBSTEPS, RopeSimulation::MAX_STEP}, {std::nanf(""), 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.t);
    float step = -1;
    EXPECT_EQ(RopeSimulation::SubSteps(k.t, step), k.n);
    EXPECT_NEAR(step, k.step, 1e-6f);
  }
}

TEST(RopeSimulation, SpringPullsOnlyWhenStretched) {
  const Spring s{0, 1, 1000, 0.03f, 0.5f};
  struct Case {
    Vector2 p2, v1;
    Vector2 force1;  // the force on mass 1
  } cases[] = {
      {{0.01f, 0}, {0, 0}, {0, 0}},            // compressed, at rest: nothing
      {{0.01f, 0}, {2, 0}, {-1, 0}},           // compressed, moving apart: damping only
      {{0.05f, 0}, {0, 0}, {20, 0}},           // stretched by 0.02: pulled toward mass 2
      {{300, 0}, {0, 0}, {(100 - 0.03f) * 1000, 0}},  // past 100 units pulls as if 100 long
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.p2.X);
    Mass a, b;
    a.vel = k.v1;
    b.pos = k.p2;
    b.pos.Y = 1;  // mass 2 below: no flip guard
    a.pos.Y = 1;
    s.Solve(a, b);
    EXPECT_NEAR(a.force.X, k.force1.X, 1e-2f);
    EXPECT_NEAR(b.force.X, -k.force1.X, 1e-2f);
  }
  // A mass above its partner is never pushed further up.
  Mass a, b;
  a.pos = Vector2(0, 0);
  b.pos = Vector2(0, -0.01f);
  b.vel = Vector2(0, 5);  // closing in: the damping would lift mass 2
  s.Solve(a, b);
  EXPECT_FLOAT_EQ(b.force.Y, 1);
  EXPECT_FLOAT_EQ(a.force.Y, 2.5f);
}

TEST(CharRope, HangsUnderItsAnchorAndJumpsOnAWarp) {
  CharRope r(Vector2(1000, 2000), CharRope::TYPE_CHARM);
  for (int i = 0; i < 240; ++i) r.Update(Vector2(1000, 2000), 1.0f / 60);
  const Vector2 top = r.GetSegLocation(0) / CharRope::SCALAR;
  const Vector2 end = r.GetSegLocation(4) / CharRope::SCALAR;
  EXPECT_NEAR(top.X, 1000, 0.01f);
  EXPECT_NEAR(end.X, 1000, 1);
  // Four springs of 15 px, stretched a little by the weight below them.
  EXPECT_GT(end.Y, 2000 + 4 * 15);
  EXPECT_LT(end.Y, 2000 + 4 * 15 + 20);

  // 400 px away is a swing; past 500 px every mass jumps to the anchor.
  r.Update(Vector2(1400, 2000), 0.004f);
  EXPECT_LT(r.GetSegLocation(4).X / CharRope::SCALAR, 1100);
  r.Update(Vector2(3000, 2000), 0.004f);
  for (int i = 0; i < r.Masses(); ++i) EXPECT_NEAR(r.GetSegLocation(i).X / CharRope::SCALAR, 3000, 1) << i;
  // A long frame does not blow the rope apart.
  r.Update(Vector2(3050, 2000), 5.0f);
  for (int i = 0; i < r.Masses(); ++i) EXPECT_TRUE(std::isfinite(r.GetSegLocation(i).X)) << i;
  EXPECT_LT(Vector2::Distance(r.GetSegLocation(4), r.GetSegLocation(0)), 0.5f);
}

TEST(RopeBunch, StrandAnchorFollowsItsPointInWorldPixels) {
  OwnProgram program;
  RopeBunch& b = RopeBunch::Get();
  for (int i = 0; i < 30; ++i) b.UpdateRope(0, Vector2(1000, 400), 1.0f / 60);
  // The anchor eases halfway each frame and arrives (a mean with rope units
  // would hold it at about half the way, 500 px short).
  const Vector2 top = b.charRope[0].GetSegLocation(0) / CharRope::SCALAR;
  EXPECT_NEAR(top.X, 1000, 1);
  EXPECT_NEAR(top.Y, 400, 1);
}

TEST(CharCapeVertexBufferDraw, IndexListsWindTheSameQuadsBothWays) {
  const auto& back = CharCapeVertexBufferDraw::BackIndices();
  const auto& front = CharCapeVertexBufferDraw::FrontIndices();
  const int16_t backStart[6] = {17, 16, 11, 11, 16, 10};
  const int16_t frontStart[6] = {5, 10, 11, 5, 4, 10};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(back[static_cast<size_t>(i)], backStart[i]);
    EXPECT_EQ(front[static_cast<size_t>(i)], frontStart[i]);
  }
  // Every front triangle appears in the back list reversed.
  auto signedArea = [](const auto& l, int t) {
    auto p = [](int k) { return Vector2(static_cast<float>(k / 6), static_cast<float>(k % 6)); };
    const Vector2 a = p(l[static_cast<size_t>(3 * t)]), b = p(l[static_cast<size_t>(3 * t + 1)]),
                  c = p(l[static_cast<size_t>(3 * t + 2)]);
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
  };
  float fsum = 0, bsum = 0;
  for (int t = 0; t < 20; ++t) {
    EXPECT_GT(signedArea(front, t), 0) << t;
    EXPECT_LT(signedArea(back, t), 0) << t;
    fsum += signedArea(front, t);
    bsum += signedArea(back, t);
  }
  EXPECT_FLOAT_EQ(fsum, -bsum);
}

TEST(CharRobeVertexBufferDraw, CrossedFeetSwapFeetAndHips) {
  // Hips at y 0, knees at 50, feet at 100; even vertices on the right.
  using P = std::array<Vector2, 6>;
  struct Case {
    const char* name;
    P in, want;
  } cases[] = {
      {"straight", {{{10, 100}, {-10, 100}, {10, 50}, {-10, 50}, {10, 0}, {-10, 0}}},
       {{{10, 100}, {-10, 100}, {10, 50}, {-10, 50}, {10, 0}, {-10, 0}}}},
      {"feet crossed", {{{-10, 100}, {10, 100}, {10, 50}, {-10, 50}, {10, 0}, {-10, 0}}},
       {{{10, 100}, {-10, 100}, {10, 50}, {-10, 50}, {-10, 0}, {10, 0}}}},
      {"knees crossed", {{{10, 100}, {-10, 100}, {-10, 50}, {10, 50}, {10, 0}, {-10, 0}}},
       {{{10, 100}, {-10, 100}, {10, 50}, {-10, 50}, {10, 0}, {-10, 0}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    P p = k.in;
    CharRobeVertexBufferDraw::Uncross(p);
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_FLOAT_EQ(p[i].X, k.want[i].X) << i;
      EXPECT_FLOAT_EQ(p[i].Y, k.want[i].Y) << i;
    }
  }
}

class ClothTest : public CharTest {
 protected:
  Character& Caped(int flags) {
    LootDef& d = AddLootDef(LootCatalog::CATEGORY_ARMOR, "cloak", 0, flags);
    Character& hero = Hero(Vector2(500, 500));
    hero.equipment.armor.catalogIdx =
        static_cast<int>(world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot.size()) - 1;
    (void)d;
    return hero;
  }
  LootDef& Armor() { return world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot.back(); }
};

TEST_F(ClothTest, TwoAnchorsInAFrameStepOnce) {
  Character& hero = Caped(LootDef::ARMOR_FLAGS_CAPE);
  CharCloth cloth(&hero, 0);
  cloth.Set(hero.loc, Vector2(500, 400), 0, true, 12, hero.equipment);
  cloth.Update(1.0f / 60);
  cloth.DrawUpdate();
  const Vector2 after = cloth.At(1, 5).pos;
  cloth.Set(hero.loc, Vector2(520, 400), 0, true, 13, hero.equipment);
  cloth.DrawUpdate();
  EXPECT_EQ(cloth.At(1, 5).pos.X, after.X);
  EXPECT_EQ(cloth.At(1, 5).pos.Y, after.Y);
  // The next frame steps again.
  cloth.Update(1.0f / 60);
  cloth.DrawUpdate();
  EXPECT_NE(cloth.At(1, 5).pos.Y, after.Y);
}

TEST_F(ClothTest, EdgesAndSpineFollowTheAnchorCell) {
  Character& hero = Caped(LootDef::ARMOR_FLAGS_CAPE);
  CharCloth cloth(&hero, 0);
  // Cell 12 drawn as authored, unturned: edges at (-30, -67) / 2 and
  // (28, -73) / 2 from the part, the spine between them 5 px lower.
  cloth.Set(hero.loc, Vector2(500, 400), 0, true, 12, hero.equipment);
  EXPECT_NEAR(cloth.rope[0].ropeConnectionPos.X / CharCloth::SCALAR, 485, 1e-2f);
  EXPECT_NEAR(cloth.rope[0].ropeConnectionPos.Y / CharCloth::SCALAR, 366.5f, 1e-2f);
  EXPECT_NEAR(cloth.rope[2].ropeConnectionPos.X / CharCloth::SCALAR, 514, 1e-2f);
  EXPECT_NEAR(cloth.spineConnector.X, 499.5f, 1e-2f);
  EXPECT_NEAR(cloth.spineConnector.Y, 365 + 5, 1e-2f);
  // Mirrored, the sides trade tables and the offsets turn over.
  cloth.Set(hero.loc, Vector2(500, 400), 0, false, 12, hero.equipment);
  EXPECT_NEAR(cloth.rope[0].ropeConnectionPos.X / CharCloth::SCALAR, 486, 1e-2f);
  EXPECT_NEAR(cloth.rope[0].ropeConnectionPos.Y / CharCloth::SCALAR, 363.5f, 1e-2f);
  // At cells 14 and 15 the spine rides 5 px higher instead.
  cloth.Set(hero.loc, Vector2(500, 400), 0, true, 14, hero.equipment);
  EXPECT_NEAR(cloth.spineConnector.Y, 400 - 28.5f - 5, 1e-2f);
}

TEST_F(ClothTest, StretchedSegmentsAreCutBack) {
  struct Case {
    int flags;
    float maxLen;
  } cases[] = {{LootDef::ARMOR_FLAGS_CAPE, 30}, {LootDef::ARMOR_FLAGS_COAT, 20}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags);
    NewWorld();
    Character& hero = Caped(k.flags);
    CharCloth cloth(&hero, 0);
    cloth.Set(hero.loc, Vector2(500, 400), 0, true, 12, hero.equipment);
    // Every mass of the middle rope 45 px below the one before.
    for (int j = 0; j < 6; ++j) cloth.At(1, j).pos = cloth.rope[1].ropeConnectionPos + Vector2(0, 0.09f * j);
    cloth.Update(0.001f);
    cloth.DrawUpdate();
    for (int j = 1; j < 6; ++j)
      EXPECT_LE(Vector2::Distance(cloth.At(1, j).pos, cloth.At(1, j - 1).pos) / CharCloth::SCALAR, k.maxLen + 1e-2f)
          << j;
  }
}

TEST_F(ClothTest, AnAnchorThatJumpsCarriesTheClothWhole) {
  struct Case {
    const char* name;
    Vector2 jump;
  } cases[] = {
      {"a slow frame of a run", {220, 0}},
      {"an elevator's ride", {0, -300}},
      {"a step back and up", {-60, -40}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    Character& hero = Caped(LootDef::ARMOR_FLAGS_CAPE);
    CharCloth cloth(&hero, 0);
    const Vector2 at(500, 400);
    auto frame = [&](Vector2 part) {
      cloth.Set(hero.loc, part, 0, true, 12, hero.equipment);
      cloth.Update(1.0f / 60);
      cloth.DrawUpdate();
      cloth.PrepareForDraw(hero.loc, true);
      cloth.SetNodes(1, 0);
    };
    for (int f = 0; f < 180; ++f) frame(at);
    std::array<Vector2, CharCloth::BODY_COUNT> hang{};
    for (int r = 0; r < 3; ++r)
      for (int j = 1; j < 6; ++j) hang[static_cast<size_t>(r * 6 + j)] = cloth.At(r, j).pos / CharCloth::SCALAR - at;
    // The body is somewhere else at the next draw: the cloth hangs from it
    // as it hung before, and the next key pose shows it there.
    hero.loc += k.jump;
    frame(at + k.jump);
    for (int r = 0; r < 3; ++r)
      for (int j = 1; j < 6; ++j) {
        const size_t i = static_cast<size_t>(r * 6 + j);
        EXPECT_LT(Vector2::Distance(cloth.At(r, j).pos / CharCloth::SCALAR - at - k.jump, hang[i]), 3) << r << "/" << j;
        EXPECT_LT(Vector2::Distance(cloth.clothVec[i] - at - k.jump, hang[i]), 3) << r << "/" << j;
      }
  }
}

// A frame below 60 per second runs several updates before it draws: the
// cape of a runner (or of one riding a platform) trails as it does when
// every update is drawn, instead of being carried whole as if it stood.
TEST_F(ClothTest, UpdatesBeforeOneDrawMoveTheClothAsEachWould) {
  struct Case {
    const char* name;
    Vector2 speed;  // px per second
  } cases[] = {{"a run", {480, 0}}, {"an elevator going up", {0, -300}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The middle rope's hem after 1.5 s of steady motion, with `perDraw`
    // updates of 1/60 s before each draw (each draw a new key pose), from
    // the anchor: as simulated and as drawn.
    struct Hem {
      Vector2 simulated, drawn;
    };
    auto hem = [&](int perDraw) {
      NewWorld();
      Character& hero = Caped(LootDef::ARMOR_FLAGS_CAPE);
      CharCloth cloth(&hero, 0);
      const Vector2 part = Vector2(500, 400) - hero.loc;
      auto draw = [&] {
        cloth.Set(hero.loc, hero.loc + part, 0, true, 12, hero.equipment);
        cloth.DrawUpdate();
        cloth.PrepareForDraw(hero.loc, true);
        cloth.SetNodes(1, 0);
      };
      for (int f = 0; f < 60; ++f) {
        cloth.Update(1.0f / 60);
        draw();
      }
      for (int u = 1; u <= 90; ++u) {
        hero.loc += k.speed / 60;
        cloth.Update(1.0f / 60);
        if (u % perDraw == 0) draw();
      }
      const Hem h{cloth.At(1, 5).pos / CharCloth::SCALAR - cloth.spineConnector,
                  cloth.clothDrawVec[11] - cloth.spineConnector};
      return h;
    };
    const Hem everyUpdate = hem(1);
    // The motion shows: the hem trails behind (or below) the anchor.
    const Vector2 dir = k.speed / k.speed.Length();
    EXPECT_LT(Vector2::Dot(everyUpdate.simulated, dir), -10);
    for (int perDraw : {2, 6, 15}) {
      SCOPED_TRACE(perDraw);
      const Hem h = hem(perDraw);
      EXPECT_LT(Vector2::Distance(h.simulated, everyUpdate.simulated), 8);
      EXPECT_LT(Vector2::Distance(h.drawn, everyUpdate.drawn), 8);
    }
  }
}

TEST(CharCloth, PicturesOfOneCharacterKeepItsClothInItsOwnFrame) {
  // A replay's target and the creation preview hold one character: a point
  // of its picture is a point beside the character, wherever the camera is.
  struct Case {
    Vector2 size, feet;
    float scale;
  } cases[] = {{{256, 256}, {128, 192}, 1}, {{280, 320}, {150, 280}, 2.25f}};
  const Vector2 screen = CharCapeVertexBufferDraw::ScreenSize();
  const Vector2 scroll = ScrollManager::State().scroll;
  const Vector2 drawLoc(3000, 2000);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.size.X);
    CharCapeVertexBufferDraw::SetProjection(k.size);
    for (Vector2 camera : {Vector2(0, 0), Vector2(2500, 1900), Vector2(9000, 100)}) {
      ScrollManager::State().scroll = camera;
      const Vector2 w = CharCloth::WorldPoint(k.feet + Vector2(18, -90) * k.scale, drawLoc);
      EXPECT_NEAR(w.X, 3018, 1e-2f);
      EXPECT_NEAR(w.Y, 1910, 1e-2f);
      const Vector2 back = CharCloth::PicturePoint(w, drawLoc);
      EXPECT_NEAR(back.X, k.feet.X + 18 * k.scale, 1e-2f);
      EXPECT_NEAR(back.Y, k.feet.Y - 90 * k.scale, 1e-2f);
    }
  }
  CharCapeVertexBufferDraw::SetProjection(screen);
  ScrollManager::State().scroll = scroll;
}

TEST_F(ClothTest, ClothTypeFollowsTheArmour) {
  Character& hero = Caped(LootDef::ARMOR_FLAGS_CAPE);
  CharCloth cloth(&hero, 0);
  cloth.Set(hero.loc, Vector2(500, 400), 0, true, 12, hero.equipment);
  EXPECT_EQ(cloth.capeType, CharCloth::CAPE_CAPE);
  cloth.At(1, 3).vel = Vector2(1, 1);
  // A hat keeps the cloth as it is.
  Armor().flags = LootDef::ARMOR_FLAGS_HAT;
  cloth.Set(hero.loc, Vector2(500, 400), 0, true, 12, hero.equipment);
  EXPECT_EQ(cloth.capeType, CharCloth::CAPE_CAPE);
  EXPECT_EQ(cloth.At(1, 3).vel.X, 1);
  // A scarf lays the ropes out afresh, at rest, stepping right and down.
  Armor().flags = LootDef::ARMOR_FLAGS_SCARF;
  cloth.Set(hero.loc, Vector2(500, 400), 0, true, 12, hero.equipment);
  EXPECT_EQ(cloth.capeType, CharCloth::CAPE_SCARF);
  EXPECT_EQ(cloth.At(1, 3).vel.X, 0);
  const Vector2 d = cloth.At(1, 3).pos - cloth.At(1, 2).pos;
  EXPECT_NEAR(d.X, 0.002f, 1e-6f);
  EXPECT_NEAR(d.Y, 0.002f, 1e-6f);
}

TEST_F(ClothTest, StridesKickCoatsAndSecondCloths) {
  struct Case {
    int flags, idx;
    bool kicked;
  } cases[] = {{LootDef::ARMOR_FLAGS_COAT, 0, true},
               {LootDef::ARMOR_FLAGS_CAPE, 0, false},
               {LootDef::ARMOR_FLAGS_CAPE_SURCOAT, 1, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.flags << " cloth " << k.idx);
    NewWorld();
    Character& hero = Caped(k.flags);
    hero.face = Character::FACE_RIGHT;
    auto& slot = hero.draw.charCloth[static_cast<size_t>(k.idx)];
    slot = std::make_unique<CharCloth>(&hero, k.idx);
    slot->Set(hero.loc, Vector2(500, 400), 0, true, 12, hero.equipment);
    CharCloth::CapeStep(hero);
    // Facing right: s = 0.5 (x -3 on a second cloth) taken off every mass's
    // X speed; the lowest two masses also rise.
    const float dx = k.kicked ? (k.idx == 1 ? 1.5f : -0.5f) : 0.0f;
    EXPECT_NEAR(slot->At(1, 1).vel.X, dx, 1e-5f);
    EXPECT_NEAR(slot->At(1, 5).vel.Y, k.kicked ? -2.0f : 0.0f, 1e-5f);
  }
}

TEST_F(ClothTest, SwingPushesTheUpperMassesAway) {
  Character& hero = Caped(LootDef::ARMOR_FLAGS_CAPE);
  hero.draw.charCloth[0] = std::make_unique<CharCloth>(&hero, 0);
  CharCloth& cloth = *hero.draw.charCloth[0];
  cloth.Set(hero.loc, Vector2(500, 400), 0, true, 12, hero.equipment);
  for (int r = 0; r < 3; ++r)
    for (int j = 0; j < 6; ++j) cloth.At(r, j).vel = Vector2();
  // The push point far to the left of the cloth.
  CharCloth::AddForce(hero, Vector2(-100000, cloth.At(1, 1).pos.Y / CharCloth::SCALAR));
  cloth.Update(1e-6f);
  cloth.DrawUpdate();
  EXPECT_NEAR(cloth.At(1, 1).vel.X, 6, 0.05f);
  EXPECT_NEAR(cloth.At(1, 2).vel.X, 3, 0.05f);
  EXPECT_NEAR(cloth.At(1, 3).vel.X, 0, 0.05f);
  EXPECT_EQ(cloth.forceVec.X, 0);  // used once
}

}  // namespace
}  // namespace chartest
