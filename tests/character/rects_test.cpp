// Body-part rectangles: the pose as squares, the outline test, the height
// and the body effects built on the squares.
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "character/CharRects.h"
#include "map/Map.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

constexpr float kPi = 3.14159265358979f;

// Cells of the test body sheet.
constexpr int kCentred = 0;  // 40 x 40, origin in the middle
// The origin is given in sheet coordinates, so the corner of this cell is (40, 0) and not (0, 0).
constexpr int kCorner = 1;   // 40 x 40, origin at the top-left corner
constexpr int kWeapon = 2;
constexpr int kNoHit = 3;
constexpr int kHead = 4;     // a torture tree's head

// The members are filled in order, so {cell, place} is enough for an upright, unscaled, unflipped
// part.
struct PartSpec {
  int idx;
  Vector2 loc;
  float rotation = 0;
  Vector2 scaling{1, 1};
  int flip = 0;
};

// Gives the soldier kind a small sheet of known cells and lets a test write its pose, so that
// squares can be worked out by hand. The kind's definition is shared by all its characters; tests
// that change ai, giant or creature put the value back at their end.
class RectsTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    ParticleManager::Init();
    // Here x is the left edge of the cell in the sheet, and the origin is measured from the
    // sheet's corner as well: {100, 20} is the middle of the cell that starts at 80.
    auto cell = [](int x, Vector2 origin, int flags) {
      XSprite s;
      s.srcRect = Rectangle{x, 0, 40, 40};
      s.origin = origin;
      s.flags = flags;
      return std::optional<XSprite>(s);
    };
    // The position in this list is the cell number that a part refers to, so the order must match
    // the constants kCentred to kHead.
    std::vector<std::optional<XSprite>> cells = {
        cell(0, {20, 20}, 0),
        cell(40, {40, 0}, 0),
        cell(80, {100, 20}, XSpriteFlags::CHAR_FLAGS_WEAPON),
        cell(120, {140, 20}, XSpriteFlags::CHAR_FLAGS_NO_HIT),
        cell(160, {180, 20}, XSpriteFlags::CHAR_FLAGS_TORTURE_HEAD),
    };
    // The old size serves twice: as the index of the sheet about to be added, and as the length
    // that TearDown cuts the list back to.
    savedSheets_ = Textures::State().tex.size();
    Textures::State().tex.push_back(std::make_unique<XTexture>("testbody", XTexture::TYPE_CHAR, std::move(cells)));
    sheet_ = static_cast<int>(savedSheets_);
    MonsterDef& k = Kind("soldier");
    // The expected values below depend on these numbers: half the box width is the 50 px clamp for
    // fire, and half of the 100 hp is the torture tree's limit.
    k.boxWidth = 100;
    k.boxHeight = 200;
    k.hp = 100;
  }
  void TearDown() override {
    // Drops the test sheet, so that its index is free again for the next test's SetUp.
    Textures::State().tex.resize(savedSheets_);
    CharTest::TearDown();
  }

  // Replaces pose 0 of the soldier's definition.
  void Pose(std::initializer_list<PartSpec> parts) {
    // The pose is edited in place, so a character that is already spawned uses the new one at its
    // next calculation. Clearing the frame first keeps parts of an earlier, longer pose from
    // surviving.
    Frame& f = *CharDefMgr::State().charDefList[1].frame[0];
    f = Frame{};
    int i = 0;
    for (const PartSpec& s : parts) {
      Part& p = f.part[static_cast<size_t>(i++)];
      p.idx = s.idx;
      p.location = s.loc;
      p.rotation = s.rotation;
      p.scaling = s.scaling;
      p.flip = s.flip;
    }
    f.parts = i;
  }
  Character& Body(Vector2 at, int face) {
    Character& c = Spawn("soldier", at, -1, Character::TEAM_BAD_GUYS, face);
    // Set after the spawn, so that the parts are looked up in the test sheet and not in the
    // soldier's own.
    c.draw.texIdx = sheet_;
    return c;
  }
  // Searches all particle lists, so a test need not know which one an effect uses. Counts add up
  // until ParticleManager::Init() is called again.
  static int Count(int type) {
    int n = 0;
    for (const ParticleList& list : ParticleManager::State().particleList)
      for (const Particle& p : list.particle)
        if (p.exists && p.type == type) ++n;
    return n;
  }

  size_t savedSheets_ = 0;
  int sheet_ = -1;
};

void ExpectRect(const Rectangle& r, int x, int y, int side) {
  EXPECT_EQ(r.X, x);
  EXPECT_EQ(r.Y, y);
  EXPECT_EQ(r.Width, side);
  EXPECT_EQ(r.Height, side);
}

// Facing left, the centred part has its middle at (1010, 950), and a 20 px square starts 10 px
// before that, at (1000, 940). Mirroring moves the middle to 990, hence 980. Kind scale 2 doubles
// both offset and size: middle (1020, 900), side 40, corner (1000, 880). Part scaling {2, 1} gives
// (80 + 40) / 2 / 2 = 30 and leaves the middle alone, so the corner is (995, 935).
TEST_F(RectsTest, EachBodyPartBecomesOneSquareAtItsCentre) {
  // With the corner pivot, the middle lies (10, 10) from the part's place (1000, 950), so the
  // square starts at (1000, 950). Mirroring turns the offset into (-10, 10), and so does the
  // quarter turn; both give a middle of (990, 960) and a corner of (980, 950).
  struct Case {
    const char* name;
    PartSpec part;
    int face;
    float scale;
    int x, y, side;
  } cases[] = {
      // Facing left the pose is drawn as authored: a 40 px cell at (10, -50)
      // gives a square of (40 + 40) / 2 / 2 = 20 px round its centre.
      {"as authored", {kCentred, {10, -50}}, Character::FACE_LEFT, 1, 1000, 940, 20},
      {"mirrored", {kCentred, {10, -50}}, Character::FACE_RIGHT, 1, 980, 940, 20},
      {"kind scale", {kCentred, {10, -50}}, Character::FACE_LEFT, 2, 1000, 880, 40},
      {"part scaling", {kCentred, {10, -50}, 0, {2, 1}}, Character::FACE_LEFT, 1, 995, 935, 30},
      // A cell pivoting at its corner: its centre lies half the offset away.
      {"corner pivot", {kCorner, {0, -50}}, Character::FACE_LEFT, 1, 1000, 950, 20},
      {"corner pivot mirrored", {kCorner, {0, -50}}, Character::FACE_RIGHT, 1, 980, 950, 20},
      {"corner pivot turned", {kCorner, {0, -50}, kPi / 2}, Character::FACE_LEFT, 1, 980, 950, 20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    // Written for every case, so the scale of 2 from one case does not carry over into the next.
    Kind("soldier").scale = k.scale;
    Pose({k.part});
    Character& c = Body(Vector2(1000, 1000), k.face);
    c.rects.Update();
    ASSERT_EQ(c.rects.total, 1);
    ExpectRect(c.rects.rect[0], k.x, k.y, k.side);
  }
}

// None of the five parts yields a square. Everything built on the squares must cope with an empty
// set: the outline test answers 0 even for a character on the same spot, and the effects create no
// particles.
TEST_F(RectsTest, WeaponsTriggersAndUnhittableCellsMakeNoSquares) {
  Pose({{kWeapon, {0, -50}}, {kNoHit, {0, -50}}, {300, {0, -50}}, {1005, {0, -50}}, {-1, {0, -50}}});
  Character& c = Body(Vector2(1000, 1000), Character::FACE_LEFT);
  Character& o = Body(Vector2(1000, 1000), Character::FACE_LEFT);
  c.rects.Update();
  EXPECT_EQ(c.rects.total, 0);
  EXPECT_FLOAT_EQ(c.rects.CheckCol(o), 0);
  c.rects.MakeElemental(CharBuffs::CHAR_DEBUFF_LIGHTNING);
  c.rects.MakeAshes();
  c.rects.MakeRealVeskBomb();
  EXPECT_EQ(Count(ParticleCatalog::ELEMENTAL_DECAY) + Count(ParticleCatalog::ASH) + Count(ParticleCatalog::WISP), 0);
}

// At exactly half health, 50 of 100, the tree still has no squares; at 49 the head cell alone
// counts. Dying overrides health, so all three parts count even with 100 hp left.
TEST_F(RectsTest, ATortureTreeShowsItsHeadBelowHalfHealthAndAllWhenDying) {
  MonsterDef& k = Kind("soldier");
  k.ai = MonsterDef::AI_TORTURE_TREE;
  Pose({{kCentred, {0, -50}}, {kHead, {0, -150}}, {kCentred, {0, -100}}});
  Character& c = Body(Vector2(1000, 1000), Character::FACE_LEFT);
  struct Case {
    float hp, dyingFrame;
    int total;
  } cases[] = {{100, 0, 0}, {50, 0, 0}, {49, 0, 1}, {100, 0.5f, 3}};
  for (const Case& s : cases) {
    c.hp = s.hp;
    c.dyingFrame = s.dyingFrame;
    c.rects.Update();
    EXPECT_EQ(c.rects.total, s.total) << "hp " << s.hp << " dying " << s.dyingFrame;
  }
  k.ai = MonsterDef::AI_NONE;
}

// The result is the distance from the middle of the whole span divided by half its width: for x =
// 950 that is (950 - 1050) / 150 = -2/3. The sign tells the side. Vertically a square reaches from
// less than 10 px above its top to less than 100 px below its bottom, so 791 and 999 count while
// 790 and 1000 do not.
TEST_F(RectsTest, TheOutlineTellsWhereAnotherStandsAcrossItsSpan) {
  Character& g = Body(Vector2(1050, 1000), Character::FACE_LEFT);
  Character& o = Body(Vector2(0, 0), Character::FACE_LEFT);
  // The squares are written by hand, and Update() must not be called afterwards, since it would
  // rebuild them from the pose.
  g.rects.total = 2;
  g.rects.rect[0] = Rectangle{900, 800, 100, 100};
  g.rects.rect[1] = Rectangle{1100, 800, 100, 100};  // span 900..1200, middle 1050
  struct Case {
    Vector2 at;
    float result;
  } cases[] = {
      {{950, 850}, -2.0f / 3}, {{1150, 850}, 2.0f / 3},
      {{1150, 999}, 2.0f / 3},  // feet under a limb
      {{1150, 1000}, 0},        // 100 px below: outside
      {{1150, 791}, 2.0f / 3}, {{1150, 790}, 0},  // 10 px above the top: outside
      {{1050, 850}, 0},         // the gap between the squares
      {{901, 850}, -149.0f / 150},  // just inside the left edge
  };
  for (const Case& k : cases) {
    o.loc = k.at;
    EXPECT_NEAR(g.rects.CheckCol(o), k.result, 1e-4) << k.at.X << "," << k.at.Y;
  }
  // Right in the middle of one square's span: no push.
  g.rects.total = 1;
  g.rects.rect[0] = Rectangle{1000, 800, 100, 100};
  o.loc = Vector2(1050, 850);
  EXPECT_FLOAT_EQ(g.rects.CheckCol(o), 0);
}

TEST_F(RectsTest, HeightIsTheHighestPartOfTheRestPose) {
  Kind("soldier").scale = 1;
  Pose({{kCentred, {0, -100}}, {kWeapon, {0, -300}}, {kCentred, {0, 0}}});
  Character& c = Body(Vector2(1000, 1000), Character::FACE_LEFT);
  c.rects.GetHeight();
  // The weapon cell makes no square, yet it sets the height: its middle is 300 px above the feet,
  // plus half of its 20 px side.
  EXPECT_FLOAT_EQ(c.rects.height, 300 + 10) << "every body cell counts, whatever its flag";
  Pose({{kCentred, {0, 50}}});
  c.rects.GetHeight();
  // The top of this part is 40 px below the feet; the height stops at 0 instead of going negative.
  EXPECT_FLOAT_EQ(c.rects.height, 0) << "a pose below the feet";
}

TEST_F(RectsTest, FireOnAGiantBurnsNearTheSpotThatWasHit) {
  MonsterDef& k = Kind("soldier");
  k.giant = true;
  Pose({{kCentred, {0, -50}}, {kCentred, {0, -100}}});
  Character& c = Body(Vector2(1000, 1000), Character::FACE_LEFT);
  // The hit is stored relative to the body. At 900 px it lies far outside the 100 px wide box, and
  // MakeElemental writes the clamped value back into the field.
  c.rects.elementalHitRelative = Vector2(900, -50);
  c.rects.MakeElemental(CharBuffs::CHAR_DEBUFF_FIRE);
  EXPECT_FLOAT_EQ(c.rects.elementalHitRelative.X, 50) << "clamped to half the box";
  // Just an upper bound of one flame per square; the exact number is left open.
  EXPECT_LE(Count(ParticleCatalog::BODYFIRE), c.rects.total);
  k.giant = false;
}

// The first and last cases share the same key and frame, so the creature alone decides between
// four ash puffs and nothing. Early in its death a blob gives one glob of goo per square instead
// of ash.
TEST_F(RectsTest, ABlobThatHasMostlyDissolvedLeavesNoAshes) {
  MonsterDef& k = Kind("soldier");
  Pose({{kCentred, {0, -50}}, {kCentred, {0, -100}}});
  struct Case {
    int creature;
    int key;
    float frame;
    int ashes, goo;
  } cases[] = {
      {MonsterDef::CREATURE_HUMAN, 1, 2, 4, 0},   // two squares, two ash puffs each
      {MonsterDef::CREATURE_BLOB, 0, 0.5f, 0, 2},  // early: goo
      {MonsterDef::CREATURE_BLOB, 1, 2, 0, 0},     // gore level past 2: nothing
  };
  for (const Case& s : cases) {
    // Without a fresh particle manager, the ashes of the first case would be counted again in the
    // blob cases.
    ParticleManager::Init();
    NewWorld();
    Character& c = Body(Vector2(1000, 1000), Character::FACE_LEFT);
    c.hp = 0;
    c.anim.SetAnimation("die", true, false);
    k.creature = s.creature;
    // Key and frame are set after SetAnimation, so that they override the point at which the death
    // animation starts.
    c.anim.key = s.key;
    c.anim.frame = s.frame;
    c.rects.MakeAshes();
    EXPECT_EQ(Count(ParticleCatalog::ASH), s.ashes) << s.creature << " gore " << c.anim.GetGore();
    EXPECT_EQ(Count(ParticleCatalog::GOO_GLOB), s.goo) << s.creature;
  }
  k.creature = MonsterDef::CREATURE_HUMAN;
}

// Both halves use the same pose and place, so the ship's layer alone makes the difference between
// 12 wisps and none.
TEST_F(RectsTest, TheBodyBurstsIntoWispsExceptOnTheShipsDeck) {
  Pose({{kCentred, {0, -50}}, {kCentred, {0, -100}}});
  Body(Vector2(1000, 1000), Character::FACE_LEFT).rects.MakeRealVeskBomb();
  EXPECT_EQ(Count(ParticleCatalog::WISP), 12) << "six per square";

  // Clears the twelve wisps of the first burst, so that a count of 0 speaks for the second one.
  ParticleManager::Init();
  NewWorld();
  // The painted area covers the body's place at (1000, 1000), which is column 15, row 31.
  Area(0, 0, 99, 99, Map::LAYER_SHIP_OUT);
  Body(Vector2(1000, 1000), Character::FACE_LEFT).rects.MakeRealVeskBomb();
  EXPECT_EQ(Count(ParticleCatalog::WISP), 0);
}

}  // namespace
}  // namespace chartest
