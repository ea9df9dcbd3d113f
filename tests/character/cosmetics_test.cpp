// Faces, slung weapons, belt items and charms: the rules that pick what is
// drawn, and the sprites they draw through the headless backend.
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "base/SpriteTools.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRope.h"
#include "character/draw/CharDrawCosmetics.h"
#include "character/draw/CharDrawEffects.h"
#include "content/LootCodes.h"
#include "hud/InterfaceRender.h"
#include "map/GlowMgr.h"
#include "menu/AppearanceCatalog.h"
#include "menu/LogoRender.h"
#include "particles/ParticleManager.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "tests/character/CharFixture.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace chartest {
namespace {


// Shape 1 halves both axes, 3 halves the height and 4 takes three quarters of both. Shape 2
// replaces the width with 0.5, so inputs of 2 and 0.4 end up equal. Shape 0 and the unlisted 9
// leave the scale alone.
TEST(CharDrawCosmetics, MouthShapeTable) {
  struct Case {
    int shape;
    Vector2 in, want;
  } cases[] = {
      {0, {2, 2}, {2, 2}},     {1, {2, 2}, {1, 1}},       {2, {2, 3}, {0.5f, 3}},  // X set, not scaled
      {2, {0.4f, 1}, {0.5f, 1}}, {3, {2, 2}, {2, 1}},     {4, {2, 4}, {1.5f, 3}},
      {9, {2, 2}, {2, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shape);
    const Vector2 s = CharDrawCosmetics::MouthScaling(k.shape, k.in);
    EXPECT_FLOAT_EQ(s.X, k.want.X);
    EXPECT_FLOAT_EQ(s.Y, k.want.Y);
  }
}

// The expected cells fit two per face part, starting at 24 + 2 * part, with one added in the
// middle of the blink. For part 0 the rows sit on the edges: 0.05 already gives 25, 0.1 is back to
// 24 and 0.15 gives -1, no lid. Part 3 at 0.07 gives 24 + 6 + 1 = 31.
TEST(CharDrawCosmetics, BlinkLidTable) {
  struct Case {
    float blink;
    int part, lid;
  } cases[] = {{0.07f, 0, 25}, {0.07f, 3, 31}, {0.12f, 2, 28}, {0.02f, 1, 26}, {0.05f, 0, 25},
               {0.1f, 0, 24}, {0.15f, 0, -1}, {1.0f, 4, -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.blink << " part " << k.part);
    EXPECT_EQ(CharDrawCosmetics::LidCell(k.blink, k.part), k.lid);
  }
}

// Icons are 128 px squares, 16 to a row and 32 rows to a page, so a page holds 512 and the next
// one starts 2048 px to the right. Icon 530 is 18 into page 1: column 2, row 1. Icon 511 is the
// last of page 0, and 1024 opens page 2 at x 4096.
TEST(CharDrawCosmetics, ItemIconPagesTable) {
  struct Case {
    int n, x, y;
  } cases[] = {{0, 0, 0}, {17, 128, 128}, {511, 15 * 128, 31 * 128}, {530, 2048 + 2 * 128, 128}, {1024, 4096, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    const Rectangle r = CharDrawCosmetics::ItemIconRect(k.n);
    EXPECT_EQ(r.X, k.x);
    EXPECT_EQ(r.Y, k.y);
    EXPECT_EQ(r.Width, 128);
    EXPECT_EQ(r.Height, 128);
  }
}

// CharmOffset answers whether the weapon carries a charm and writes the hanging point into its
// last argument. The type alone does not decide: a sword carries one at cell 2 but not at cell 9,
// and a whip at cell 1 but not at cell 2. Where nothing is carried the offset is expected to be
// zero.
TEST(CharDrawCosmetics, CharmPlacementByWeaponTable) {
  struct Case {
    int type, cell, special, flags;
    bool carries;
    Vector2 v;
  } cases[] = {
      {LootDef::WEAP_TYPE_BOW, 0, 0, 0, false, {}},
      {LootDef::WEAP_TYPE_STAFF, 0, 0, 0, false, {}},
      {LootDef::WEAP_TYPE_SWORD, 2, 0, 0, true, {8.8f, -4.96f}},
      {LootDef::WEAP_TYPE_SWORD, 9, 0, 0, false, {}},
      {LootDef::WEAP_TYPE_WHIPSWORD, 9, 0, 0, true, {15.5f, 0}},
      {LootDef::WEAP_TYPE_GREATSCISSOR, 12, 0, 0, true, {0, -8.6f}},
      {LootDef::WEAP_TYPE_WHIP, 1, 0, 0, true, {12.4f, 0}},
      {LootDef::WEAP_TYPE_WHIP, 2, 0, 0, false, {}},
      {LootDef::WEAP_TYPE_SPEAR, 0, 0, 11, true, {-85.25f, 0}},
      {LootDef::WEAP_TYPE_AXE, 8, 8, 0, true, {23.25f, 0}},
      {LootDef::WEAP_TYPE_POLEAXE, 6, 0, 10, true, {0, -60.2f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << " cell " << k.cell);
    // A fresh vector for each row keeps one weapon's offset from passing as the next one's.
    Vector2 v;
    EXPECT_EQ(CharDrawCosmetics::CharmOffset(k.type, k.cell, k.special, k.flags, v), k.carries);
    EXPECT_NEAR(v.X, k.v.X, 1e-3f);
    EXPECT_NEAR(v.Y, k.v.Y, 1e-3f);
  }
}

TEST(CharDrawCosmetics, SheetScansFindCapeAndBrowCellsUpToAHole) {
  auto sheet = [](std::vector<int> flags) {
    std::vector<std::optional<XSprite>> cells;
    for (int f : flags) {
      // The value -100 stands for a hole, a cell without a sprite, which is where the scans have
      // to stop.
      if (f == -100) {
        cells.emplace_back();
        continue;
      }
      XSprite x;
      x.flags = f;
      cells.emplace_back(x);
    }
    return std::make_unique<XTexture>("t", XTexture::TYPE_CLOTHES, std::move(cells));
  };
  // The last cell of each flag counts; nothing after the first hole.
  auto a = sheet({59, 60, 59, 63, 2, 2, 62, -100, 64, 61});
  // Flag 59 sits on cells 0 and 2, so the image is 2. Flags 60, 62 and 63 give cells 1, 6 and 3.
  // Flags 64 and 61 come after the hole at cell 7, so the surcoat and the second extra stay at -1.
  const auto& cape = CharDrawCosmetics::FindCapeCells(a.get());
  EXPECT_EQ(cape.image, 2);
  EXPECT_EQ(cape.extra[0], 1);
  EXPECT_EQ(cape.extra[1], -1);
  EXPECT_EQ(cape.extra[2], 6);
  EXPECT_EQ(cape.second, 3);
  EXPECT_EQ(cape.surcoat, -1);
  // Brows: the first cell flagged with the head cell.
  EXPECT_EQ(CharDrawCosmetics::EyebrowCell(a.get(), 2), 4);
  // The head cell is matched against the flags, not against positions: cells 0 and 5 exist, but no
  // cell is flagged 0 or 5.
  EXPECT_EQ(CharDrawCosmetics::EyebrowCell(a.get(), 0), -1);
  EXPECT_EQ(CharDrawCosmetics::EyebrowCell(a.get(), 5), -1);
  // Another sheet is scanned on its own.
  auto b = sheet({64, 63});
  EXPECT_EQ(CharDrawCosmetics::FindCapeCells(b.get()).surcoat, 0);
  EXPECT_EQ(CharDrawCosmetics::FindCapeCells(b.get()).image, -1);
  // Asking for the first sheet again after the second must bring back its own cells, so results of
  // one sheet may not stand in for another's.
  EXPECT_EQ(CharDrawCosmetics::FindCapeCells(a.get()).image, 2);
}

// A headless device recording sprites, with sheets made here.
class CosmeticsTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    // The device is built once the base fixture is up; AddSheet needs it for its textures.
    gfx_.emplace();
  }
  void TearDown() override {
    CharTest::TearDown();
    // The textures were created on the device, so they go first and the device last.
    textures_.clear();
    gfx_.reset();
  }
  // A sheet of cells of the given rectangles and origins; returns its index.
  int AddSheet(const std::string& name, std::vector<std::pair<Rectangle, Vector2>> cells, bool flagByCell = false) {
    std::vector<std::optional<XSprite>> v;
    for (auto& [r, o] : cells) {
      XSprite s;
      // The size before the insertion is the index of the cell being added, so cell i gets flag i.
      if (flagByCell) s.flags = static_cast<int>(v.size());
      s.srcRect = r;
      s.origin = o;
      v.emplace_back(s);
    }
    Textures::State().tex.push_back(std::make_unique<XTexture>(name, XTexture::TYPE_NORMAL, std::move(v)));
    // The sheets' textures are 1024 px wide, which is what turns a recorded texture coordinate
    // back into a pixel. textures_ owns them, and the sheet is handed a plain pointer.
    textures_.push_back(std::make_unique<Texture2D>(gfx_->Device(), 1024, 1024));
    const int idx = static_cast<int>(Textures::State().tex.size()) - 1;
    Textures::State().tex.back()->SetTexture(textures_.back().get());
    // The sheet is entered by name as well as by index, so code that looks up either way finds it.
    SheetIndex::State().textures[name] = idx;
    return idx;
  }
  // The screen bounds of one sprite and the smallest texture coordinates of its corners. Taking
  // the smallest keeps pointing at the source cell's top left corner even when the sprite is
  // mirrored or turned.
  struct Quad {
    Vector2 min, max, uv;
  };
  // Runs the drawing inside an alpha batch of its own and returns its sprites in drawing order.
  // The draws are read after End, once the batch has been handed to the device, and the list is
  // cleared first so that earlier sprites do not count.
  template <class F>
  std::vector<Quad> Record(F draw) {
    HeadlessGraphics& g = *GetHeadlessGraphics();
    g.spriteDraws.clear();
    g.recordDraws = true;
    SpriteTools::BeginAlpha();
    draw();
    SpriteTools::End();
    g.recordDraws = false;
    std::vector<Quad> out;
    // One recorded draw can hold several sprites, four vertices each, so the vertices are walked
    // in fours.
    for (const auto& d : g.spriteDraws)
      for (size_t v = 0; v + 3 < d.vertices.size(); v += 4) {
        // The bounds start inside out, so the first vertex replaces them whatever its position.
        Quad q{{1e9f, 1e9f}, {-1e9f, -1e9f}, {1e9f, 1e9f}};
        for (size_t k = v; k < v + 4; ++k) {
          const auto& p = d.vertices[k];
          q.min = Vector2(std::min(q.min.X, p.Position.X), std::min(q.min.Y, p.Position.Y));
          q.max = Vector2(std::max(q.max.X, p.Position.X), std::max(q.max.Y, p.Position.Y));
          q.uv = Vector2(std::min(q.uv.X, p.TextureCoordinate.X), std::min(q.uv.Y, p.TextureCoordinate.Y));
        }
        out.push_back(q);
      }
    return out;
  }
  // Makes a hero whose cosmetics can be called directly. The kind gets its skin name before the
  // hero is spawned, and the cosmetics' back pointer is set to this character because they read
  // its equipment and animation through it.
  Character& Equipped(Vector2 at) {
    Kind("hero").def = "skin";
    Character& c = Hero(at);
    c.equipment.active = true;
    c.draw.charDrawCosmetics.c = &c;
    return c;
  }

  OwnContent content_;
  // Optional, so that SetUp can build the device after the base fixture and TearDown can end it at
  // a chosen moment.
  std::optional<HeadlessDeviceScope> gfx_;
  std::vector<std::unique_ptr<Texture2D>> textures_;
};

TEST_F(CosmeticsTest, FaceDrawsMouthEyeAndLidAsTheBlinkGoes) {
  // Eye sheet: cells of width 10 + cell index (so a quad names its cell).
  std::vector<std::pair<Rectangle, Vector2>> cells;
  // The cells are 10 px squares placed every 16 px, with the origin in the middle of the cell and
  // given in sheet pixels.
  for (int i = 0; i < 64; ++i) cells.push_back({Rectangle(i * 16, 0, 10, 10), Vector2(i * 16.0f + 5, 5)});
  const int eyes = AddSheet("eyes", cells);
  SkinCatalog::State().skin.resize(1);
  SkinCatalog::State().skin[0].eyeTextureIdx = {eyes, eyes};
  Character& c = Equipped(Vector2(500, 500));
  c.anim.mouth = 1;
  c.anim.mouthShape = 2;
  c.anim.eyePos = 6;
  // The left edge of a cell divided by the 16 px spacing gives its index: an edge at pixel 576 is
  // cell 36. The half rounds away floating point error.
  auto cellOf = [](const Quad& q) { return static_cast<int>(q.uv.X * 1024 / 16 + 0.5f); };
  struct Case {
    float blink;
    // In drawing order: mouth, eye, lid. Body cell 1 uses the lids of part 1, so blink 0.07 gives
    // 24 + 2 + 1 = 27 and 0.12 gives 26. At 0.15 there is no lid and two sprites remain.
    std::vector<int> cells;
  } cases[] = {{0.07f, {36, 9, 27}}, {0.12f, {36, 9, 26}}, {0.15f, {36, 9}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.blink);
    c.anim.blinkFrame = k.blink;
    // Body cell 1, drawn at twice the size.
    const auto q = Record([&] {
      c.draw.charDrawCosmetics.DrawEyesAndMouth(1, Vector2(300, 200), true, Color::White(), 0, Vector2(2, 2));
    });
    ASSERT_EQ(q.size(), k.cells.size());
    for (size_t i = 0; i < q.size(); ++i) EXPECT_EQ(cellOf(q[i]), k.cells[i]) << i;
    // Mouth shape 2: half width whatever the scale; full height.
    EXPECT_NEAR(q[0].max.X - q[0].min.X, 5, 1e-3f);
    // The cell is 10 px each way and drawn at scale 2: the shape fixes the width at 10 * 0.5 = 5,
    // and the height stays 10 * 2 = 20.
    EXPECT_NEAR(q[0].max.Y - q[0].min.Y, 20, 1e-3f);
  }
  // Past the face, nothing.
  EXPECT_TRUE(Record([&] {
                c.draw.charDrawCosmetics.DrawEyesAndMouth(5, Vector2(300, 200), true, Color::White(), 0, Vector2(1, 1));
              }).empty());
}

TEST_F(CosmeticsTest, CharmStringStretchesToOneAndPendantToOneAndAHalf) {
  // Consumables sheet: knot, string and pendant cells 10 x 20.
  Consumables::State().consumableTexIdx = AddSheet("charms", {{Rectangle(0, 0, 10, 20), Vector2(5, 0)},
                                                              {Rectangle(16, 0, 10, 20), Vector2(21, 0)},
                                                              {Rectangle(32, 0, 10, 20), Vector2(37, 0)}});
  LootDef& charm = AddLootDef(LootCatalog::CATEGORY_RING, "trinket", Rings::TYPE_CHARM, Rings::CHARM_BLADED);
  charm.values.assign(2, 0);
  Character& c = Equipped(Vector2(500, 500));
  // The loadout refers to the charm by its position in the ring category, which is the last one
  // since it has just been added.
  c.equipment.loadout[0][CharEquipment::LOADOUT_CHARM] = {
      static_cast<int>(world_.loot.category[LootCatalog::CATEGORY_RING].loot.size()) - 1, LootCatalog::CATEGORY_RING,
      -1};
  CharDrawCosmetics& cos = c.draw.charDrawCosmetics;
  cos.SetWeaponRopeVec(Vector2(100, 100));
  // The drawn length follows each segment's length against its rest length. A segment of 0.0165
  // gives half a string and 0.0175 half a pendant, so the rests are 0.033 and 0.035. At 0.1 both
  // ratios are near 3 and hit their caps: the string is 20 * 0.4 = 8 px long and the pendant 20 *
  // 0.5 * 1.5 = 15.
  struct Case {
    float seg1, seg2;        // rope units: mass 0 to 1, mass 1 to 2, straight down
    float string, pendant;   // drawn lengths
  } cases[] = {
      {0.1f, 0.1f, 20 * 0.4f, 20 * 0.5f * 1.5f},                // stretched: capped at 1 and 1.5
      {0.0165f, 0.0175f, 20 * 0.4f * 0.5f, 20 * 0.5f * 0.5f},  // compressed to half
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.seg1);
    // The masses are placed by hand, without a rope update in between, so the segment lengths are
    // exactly those of the row.
    cos.weaponRope->At(0).pos = Vector2(0, 0);
    cos.weaponRope->At(1).pos = Vector2(0, k.seg1);
    cos.weaponRope->At(2).pos = Vector2(0, k.seg1 + k.seg2);
    c.draw.updateCharm = true;  // a new key pose takes the rope's shape
    const auto q = Record([&] {
      cos.CheckWeaponCharm(LootDef::WEAP_TYPE_SWORD, 0, 0, 0, 1, 0, Vector2(300, 200), true, 1, Vector2(1, 1), false);
    });
    ASSERT_EQ(q.size(), 3u);
    EXPECT_NEAR(q[0].max.Y - q[0].min.Y, 20 * 0.35f, 1e-3f);  // the knot
    EXPECT_NEAR(q[1].max.Y - q[1].min.Y, k.string, 1e-3f);
    EXPECT_NEAR(q[2].max.Y - q[2].min.Y, k.pendant, 1e-3f);
    // The draw uses up the request. The next one takes the stored shape until a new key pose sets
    // the flag again.
    EXPECT_FALSE(c.draw.updateCharm);
  }
  // Between key poses the snapshot holds, wherever the rope swings.
  cos.weaponRope->At(1).pos = Vector2(0, 0.1f);
  const auto q = Record([&] {
    cos.CheckWeaponCharm(LootDef::WEAP_TYPE_SWORD, 0, 0, 0, 1, 0, Vector2(300, 200), true, 1, Vector2(1, 1), false);
  });
  ASSERT_EQ(q.size(), 3u);
  // The snapshot of the last row still gives 4 px. Reading the rope again would give 8, since the
  // first segment has just been stretched to 0.1.
  EXPECT_NEAR(q[1].max.Y - q[1].min.Y, 20 * 0.4f * 0.5f, 1e-3f);
}

// A slung weapon that would reach below the feet is shortened, except while its owner hangs from a
// ledge. At scale 0.5 the 158 px past the grip cover 79 px on screen, but the feet are 20 px down,
// so the pike keeps 42 + 40 = 82 px of its picture and is drawn 41 px long.
TEST_F(CosmeticsTest, SlungWeaponIsCutAtTheFeetOnTheGroundOnly) {
  // Cell 1 of each weapon sheet: 200 x 20. The origins put the grip 42 px
  // from the left after the slinging offsets of each type.
  const int great = AddSheet("great", {{Rectangle(0, 0, 8, 8), Vector2()}, {Rectangle(0, 0, 200, 20), Vector2(180, -14)}});
  const int spear = AddSheet("spearsheet", {{Rectangle(0, 0, 8, 8), Vector2()}, {Rectangle(0, 0, 200, 20), Vector2(105, 16)}});
  LootDef& gs = AddLootDef(LootCatalog::CATEGORY_WEAPON, "greatsword", LootDef::WEAP_TYPE_GREATSWORD);
  gs.texIdx = great;
  const int gsIdx = static_cast<int>(world_.loot.category[0].loot.size()) - 1;
  LootDef& sp = AddLootDef(LootCatalog::CATEGORY_WEAPON, "pike", LootDef::WEAP_TYPE_SPEAR);
  sp.texIdx = spear;
  // The pike is added right after the greatsword, so it takes the next position in the category.
  const int spIdx = gsIdx + 1;
  Character& c = Equipped(Vector2(500, 500));
  c.state = Character::STATE_GROUND;
  struct Case {
    int weapon;
    const char* anim;
    float length;  // drawn length along the blade
  } cases[] = {
      // Pointing down from y 400 with the feet at 420: the blade's far end
      // would reach 479.
      {gsIdx, "idle", (200 - 31) * 0.5f},  // reversed: loses 31 px from its left
      {gsIdx, "ledge", 200 * 0.5f},        // hanging from a ledge: whole
      {spIdx, "idle", 82 * 0.5f},          // keeps 42 + 158 x 20 / 79 px
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.weapon << " " << k.anim);
    c.equipment.loadout[0][CharEquipment::LOADOUT_WEAPON] = {k.weapon, LootCatalog::CATEGORY_WEAPON, -1};
    c.anim.animName = k.anim;
    const auto q = Record([&] {
      c.draw.charDrawCosmetics.DrawBackWeap(0, false, 12, Vector2(300, 400), Vector2(0.5f, 0.5f), 0, 0, false, -1,
                                            nullptr, Vector2(300, 420), Color::White(), 0, 1);
    });
    ASSERT_EQ(q.size(), 1u);
    // The weapon hangs straight down, so its length is the sprite's vertical extent.
    EXPECT_NEAR(q[0].max.Y - q[0].min.Y, k.length, 0.01f);
  }
  // A bow is never slung.
  LootDef& bow = AddLootDef(LootCatalog::CATEGORY_WEAPON, "bow", LootDef::WEAP_TYPE_BOW);
  // The bow borrows the spear's sheet, so it has a picture to draw and the empty result comes from
  // its type.
  bow.texIdx = spear;
  c.equipment.loadout[0][CharEquipment::LOADOUT_WEAPON] = {spIdx + 1, LootCatalog::CATEGORY_WEAPON, -1};
  EXPECT_TRUE(Record([&] {
                c.draw.charDrawCosmetics.DrawBackWeap(0, false, 12, Vector2(300, 400), Vector2(0.5f, 0.5f), 0, 0,
                                                      false, -1, nullptr, Vector2(300, 420), Color::White(), 0, 1);
              }).empty());
}

// CharmGlow returns the charm's flag when it glows and -1 when it does not. The overkill charm
// needs health at a quarter or less, so 0.25 glows and 0.26 does not, even during an attack. The
// attack charm follows the animation, and the lantern glows while idle too.
TEST_F(CosmeticsTest, CharmGlowsByItsRule) {
  Character& c = Equipped(Vector2(500, 500));
  LootDef charm(LootCatalog::CATEGORY_RING);
  const float max = c.stats.GetMaxHP();
  // The rows set health as a share of the maximum, so with a maximum of 0 they could not be told
  // apart.
  ASSERT_GT(max, 0);
  struct Case {
    int flag;
    float hpPart;
    const char* anim;
    bool glows;
  } cases[] = {
      {Rings::CHARM_DYING_OVERKILL, 0.25f, "idle", true},  {Rings::CHARM_DYING_OVERKILL, 0.26f, "idle", false},
      {Rings::CHARM_DYING_OVERKILL, 0.26f, "attack", false}, {Rings::CHARM_ATK, 1, "idle", false},
      {Rings::CHARM_ATK, 1, "attack", true},               {Rings::CHARM_LANTERN, 1, "idle", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.flag << " " << k.hpPart << " " << k.anim);
    charm.flags = k.flag;
    c.hp = max * k.hpPart;
    c.anim.animName = k.anim;
    EXPECT_EQ(c.draw.charDrawCosmetics.CharmGlow(charm), k.glows ? k.flag : -1);
  }
}

// The icon hangs from body cells 12, 15 and 17, each with a sideways offset that grows with the
// scale: cell 12 at scale 2 puts the centre at 300 - 46 = 254. Nothing hangs from cell 11, while
// something is in the hand, or when the other use row is selected.
TEST_F(CosmeticsTest, BeltItemHangsItsAtlasIcon) {
  Character& c = Equipped(Vector2(500, 500));
  LootDef& potion = AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "potion");
  potion.img = 530;
  const int idx = static_cast<int>(world_.loot.category[LootCatalog::CATEGORY_CONSUMABLE].loot.size()) - 1;
  c.equipment.consumable[0] = {idx, LootCatalog::CATEGORY_CONSUMABLE, -1};
  c.equipment.selConsumable = 0;
  Texture2D atlas(gfx_->Device(), 4096, 4096);
  // The interface holds a plain pointer to this local atlas, so it is set back to null before the
  // test ends.
  InterfaceRender::State().itemsTex = &atlas;
  struct Case {
    int part, inHand, row;
    bool drawn;
    float x;  // the icon's centre
  } cases[] = {
      {12, -1, 0, true, 300 - 23 * 2}, {15, -1, 0, true, 300 - 10 * 2}, {17, -1, 0, true, 300 + 15 * 2},
      {11, -1, 0, false, 0},           {12, 3, 0, false, 0},            {12, -1, 1, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.part << " " << k.inHand << " " << k.row);
    c.equipment.selectedUseRow = k.row;
    const auto q = Record([&] {
      c.draw.charDrawCosmetics.DrawConsumable(k.part, k.inHand, false, Vector2(300, 200), Vector2(2, 2), 0, 1, 1);
    });
    ASSERT_EQ(q.size(), k.drawn ? 1u : 0u);
    // Rows that draw nothing have no sprite to measure.
    if (!k.drawn) continue;
    EXPECT_NEAR((q[0].min.X + q[0].max.X) / 2, k.x, 1e-2f);
    EXPECT_NEAR(q[0].max.X - q[0].min.X, 128 * 0.9f, 1e-2f);
    EXPECT_NEAR(q[0].uv.X * 4096, 2048 + 256, 1e-2f);  // icon 530: page 1, column 2, row 1
    EXPECT_NEAR(q[0].uv.Y * 4096, 128, 1e-2f);
  }
  InterfaceRender::State().itemsTex = nullptr;
}

}  // namespace
}  // namespace chartest

namespace chartest {
namespace {

// The character effects through one recorder: the sprites each draws from
// the particle sheet and the title-logo sheet, the glows it queues, and the
// alpha of its last sprite.
TEST_F(CosmeticsTest, CharacterEffectsDrawTheirSpritesAndQueueTheirGlows) {
  const std::pair<Rectangle, Vector2> cell{Rectangle(0, 0, 8, 8), Vector2(4, 4)};
  ParticleManager::Content().spritesTexIdx = AddSheet("sprites", std::vector(140, cell));
  // Kept to tell later which sheet a recorded draw came from. The pointer stays good while more
  // sheets are added, because the texture itself does not move.
  const Texture2D* sprites = textures_.back().get();
  LogoRender::Content().logoTexIdx = AddSheet("logosegs", std::vector(20, cell));
  const Texture2D* logo = textures_.back().get();
  // A body sheet whose cell i carries flag i.
  const int body = AddSheet("body", std::vector(48, cell), true);
  GlowMgr& glows = MapMgr::State().glow;
  ScrollManager::State().screenSize = Vector2(960, 540);

  MonsterDef& kind = Kind("soldier");
  // The dread eyes depend on this percentage: they draw nothing at full health and appear at 40
  // percent.
  kind.phaseThresh = 50;
  AddKind("obelisk", 1, MonsterDef::TYPE_SWITCH).flags = MonsterDef::FLAGS_OBELISK;
  Character& foe = Spawn("soldier", Vector2(300, 200));
  foe.draw.texIdx = body;
  foe.draw.charDraweffects.c = &foe;
  Character& obelisk = Spawn("obelisk", Vector2(500, 300));
  obelisk.draw.charDraweffects.c = &obelisk;
  Character& hero = Hero(Vector2(400, 300));
  hero.draw.charDraweffects.c = &hero;
  const Vector2 at(300, 200);
  auto part = [](int idx) {
    Part p;
    p.idx = idx;
    return p;
  };
  // Returns the draw as a function to run later, so the table can be written before its setups
  // have taken effect. The character is captured by reference and is seen in the state it has at
  // that time.
  auto glow = [&](Character& c, int flag, float alpha, float gore) {
    return [&c, flag, alpha, gore, at] {
      c.draw.charDraweffects.DrawGlowEffects(alpha, at, 1, 0, flag, gore, c.GetDef(), false, false);
    };
  };
  using XF = XSpriteFlags;
  // The rows share the same characters and run in order. A row without a setup inherits what
  // earlier rows left, such as the foe's full health from the first one, so moving or removing a
  // row can change those after it.
  struct Case {
    const char* what;
    std::function<void()> setUp, draw;
    int sprites, logoSprites, normalGlows, lightGlows;
    float lastAlpha;  // of the last sprite drawn, -1 unchecked
  };
  const float maxHP = foe.stats.GetMaxHP();
  const std::vector<Case> cases = {
      {"a fire cell", [&] { foe.hp = maxHP; }, glow(foe, XF::CHAR_FLAGS_FIRE, 1, -1), 4, 0, 0, 0, 1},
      {"a stone heart", nullptr, glow(foe, XF::CHAR_FLAGS_STONE_HEART, 1, -1), 10 + 4 + 8 + 2, 0, 2, 1, 1},
      {"a stone heart gored away", nullptr, glow(foe, XF::CHAR_FLAGS_STONE_HEART, 1, 1), 0, 0, 0, 0, -1},
      {"two dread eyes at full health", nullptr, glow(foe, XF::CHAR_FLAGS_DREAD_HELM_2, 1, -1), 0, 0, 0, 0, -1},
      {"two dread eyes below the threshold", [&] { foe.hp = 0.4f * maxHP; },
       glow(foe, XF::CHAR_FLAGS_DREAD_HELM_2, 1, -1), 2 * 4, 0, 0, 0, 0.3f},
      {"a soul without a boss parent", nullptr, glow(foe, XF::CHAR_FLAGS_TORTURE_SOUL, 1, -1), 0, 0, 0, 0, -1},
      {"a cell without a flag", nullptr, glow(foe, 0, 1, -1), 0, 0, 0, 0, -1},
      {"a dying boss's draw", nullptr,
       [&] {
         // The last argument marks the draw of a dying boss. It silences the fire flag, which
         // gives four sprites in the first row.
         foe.draw.charDraweffects.DrawGlowEffects(1, at, 1, 0, XF::CHAR_FLAGS_FIRE, -1, foe.GetDef(), false, true);
       },
       0, 0, 0, 0, -1},
      {"a torch in hand", [&] { hero.buffs.torch = 1; },
       [&] { hero.draw.charDraweffects.DrawLight(part(37), at, 1, hero.GetDef()); }, 0, 0, 1, 1, -1},
      {"a light buff",
       [&] {
         // The torch of the row before has to go, or its glows would be added to those of the
         // light buff.
         hero.buffs.torch = 0;
         hero.buffs.light = 0.5f;
       },
       [&] { hero.draw.charDraweffects.DrawLight(part(38), at, 1, hero.GetDef()); }, 0, 0, 3, 1, -1},
      {"a light buff at another cell", nullptr,
       [&] { hero.draw.charDraweffects.DrawLight(part(12), at, 1, hero.GetDef()); }, 0, 0, 0, 0, -1},
      {"a monster's cell 37", nullptr, [&] { foe.draw.charDraweffects.DrawLight(part(37), at, 1, foe.GetDef()); }, 0, 0,
       0, 0, -1},
      {"an obelisk's cell 0",
       [&] {
         // The view is centred on the obelisk, and the values derived from the scroll are
         // refreshed before the draw reads them.
         ScrollManager::State().scroll = obelisk.loc;
         ScrollManager::UpdateCannedValues();
       },
       [&] { obelisk.draw.charDraweffects.DrawLight(part(0), at, 1, obelisk.GetDef()); }, 0, 0, 2, 0, -1},
      {"a priest's rune", [&] { foe.dyingFrame = 0; }, [&] { CharDrawEffects::DrawPriestRune(&foe, at, 1); }, 1, 6, 1,
       1, 1},
      {"a dying priest's rune", [&] { foe.dyingFrame = 3; }, [&] { CharDrawEffects::DrawPriestRune(&foe, at, 1); }, 1,
       6, 1, 1, 0.5f},
      {"a candle", nullptr, [&] { CharDrawEffects::DrawCandle(at, 1); }, 1, 0, 1, 1, 1},
      {"no protection, no bubble", nullptr, [&] { hero.draw.charDraweffects.DrawBubbleGlows(at, 1, 0); }, 0, 0, 0, 0,
       -1},
      {"invincible", [&] { hero.buffs.charbuffs[CharBuffs::CHAR_BUFF_INVINCIBLE].totalVal = 1; },
       [&] { hero.draw.charDraweffects.DrawBubbleGlows(at, 1, 1); }, 7, 0, 0, 0, 0.1f},
      {"invincible with both defence buffs",
       [&] {
         // Invincibility is still on from the row before, so three bubbles of 7 sprites add up to
         // 21.
         hero.buffs.charbuffs[CharBuffs::CHAR_BUFF_MAG_DEF].totalVal = 1;
         hero.buffs.charbuffs[CharBuffs::CHAR_BUFF_PHYS_DEF].totalVal = 1;
       },
       [&] { hero.draw.charDraweffects.DrawBubbleGlows(at, 1, 1); }, 21, 0, 0, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.setUp) k.setUp();
    // Glows pile up in the manager's lists, so they are emptied to count this row's alone.
    glows.ClearAll();
    HeadlessGraphics& g = *GetHeadlessGraphics();
    g.spriteDraws.clear();
    g.recordDraws = true;
    SpriteTools::BeginAlpha();
    k.draw();
    // An effect may leave the batch closed, so it is ended here only if it is still open.
    if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
    g.recordDraws = false;
    int fromSprites = 0, fromLogo = 0;
    float last = -1;
    for (const auto& d : g.spriteDraws) {
      const int n = static_cast<int>(d.vertices.size() / 4);
      if (d.texture == sprites) fromSprites += n;
      if (d.texture == logo) fromLogo += n;
      // The alpha is stored as a byte. One step is about 0.004, well inside the tolerance of 0.01
      // used below.
      if (n > 0) last = static_cast<float>(d.vertices.back().Col.A) / 255;
    }
    EXPECT_EQ(fromSprites, k.sprites);
    EXPECT_EQ(fromLogo, k.logoSprites);
    EXPECT_EQ(glows.list[GlowMgr::GLOW_NORMAL].totalGlows, k.normalGlows);
    EXPECT_EQ(glows.list[GlowMgr::GLOW_LIGHTMAP].totalGlows, k.lightGlows);
    if (k.lastAlpha >= 0) {
      EXPECT_NEAR(last, k.lastAlpha, 0.01f);
    }
  }
  // The logo index is shared content, so it is put back to -1 and does not keep naming this test's
  // sheet.
  LogoRender::Content().logoTexIdx = -1;
}

}  // namespace
}  // namespace chartest
