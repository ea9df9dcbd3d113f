// Skeletal character drawing: pose selection and stepped blending, the
// mirroring of a part, culling, the clothes overlay index, holding and
// releasing a held character, and the sprites a small character built here
// actually draws through the headless backend.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "base/FrameClock.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "character/CharDraw.h"
#include "character/CharMgr.h"
#include "character/CharOverlayIndex.h"
#include "character/cloth/CharCloth.h"
#include "character/cloth/CharRope.h"
#include "character/draw/CharEffects.h"
#include "map/GlowMgr.h"
#include "map/MapMgr.h"
#include "menu/AppearanceCatalog.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "tests/character/CharFixture.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace chartest {
namespace {

constexpr float kEps = 1e-4f;

// ------------------------------------------------------------ pure pieces

TEST(CharDrawProgress, SteppedAndSmoothTable) {
  struct Case {
    float cFrame;
    int duration;
    bool smooth, charge;
    float want;
  } cases[] = {
      {7, 10, false, false, 0.6f},     // halves of five: floor(0.7 x 5) / 5
      {7, 10, true, false, 0.7f},      // traps and slides blend smoothly
      {6.9f, 10, false, false, 0.6f},  // part ticks do not count
      {8, 10, false, false, 0.8f},
      {3, 4, false, false, 0.75f},     // 8 ticks or fewer step by single ticks
      {3.5f, 4, false, false, 0.75f},
      {8, 8, false, false, 1.0f},
      {5, 9, false, false, 4.0f / 9},  // an odd key of 9 ticks steps in pairs
      {12, 10, false, false, 1.0f},    // past the key's end
      {12, 10, true, false, 1.0f},
      {0, 10, false, false, 0.0f},
      {5, 0, false, false, 0.0f},      // a key without duration does not blend
      {7, 10, false, true, 8.0f / 12},  // a held charge steps in twelfths
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cFrame << "/" << c.duration << " smooth " << c.smooth << " charge "
                                    << c.charge);
    EXPECT_NEAR(CharDraw::GetProgress(c.cFrame, c.duration, c.smooth, c.charge), c.want, kEps);
  }
}

TEST(CharDrawPose, SelectionTable) {
  CharDef d;
  for (int i = 0; i < 4; ++i) AddPose(d, i);
  AddAnim(d, 0, "walk", {{4, 1, {}, true}, {4, 2, {}, false}, {4, 3, {}, true}});
  AddAnim(d, 1, "neg", {{4, -5, {}, true}, {0, 2}});
  AddAnim(d, 2, "hole", {{4, 9, {}, false}});  // names a pose that does not exist
  struct Case {
    int anim, key;
    bool ok;
    int frame, next;
  } cases[] = {
      {0, 0, true, 1, 2},    // blending key: toward the next key's pose
      {0, 1, true, 2, -1},   // not blending
      {0, 2, true, 3, 1},    // the last key blends toward key 0's pose
      {0, -1, true, 1, 2},   // key -1 reads as key 0
      {1, 0, true, 0, 0},    // a negative pose is 0; next key has no duration -> key 0
      {2, 0, false, 0, -1},  // missing pose draws nothing
      {3, 0, false, 0, -1},  // missing animation
      {-1, 0, false, 0, -1},
      {0, 256, false, 0, -1},  // missing key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "anim " << c.anim << " key " << c.key);
    int f = -7, n = -7;
    EXPECT_EQ(CharDraw::GetPose(d, c.anim, c.key, f, n), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(f, c.frame);
    EXPECT_EQ(n, c.next);
  }
}

TEST(CharDrawMirror, FlipAndPlacementTable) {
  // The art faces left: face 1 with an unflipped part draws as authored.
  EXPECT_TRUE(CharDraw::DrawsUnmirrored(1, 0));
  EXPECT_FALSE(CharDraw::DrawsUnmirrored(1, 1));
  EXPECT_FALSE(CharDraw::DrawsUnmirrored(0, 0));
  EXPECT_TRUE(CharDraw::DrawsUnmirrored(0, 1));

  const Vector2 at(100, 200);
  Vector2 p = CharDraw::PlaceLoc(Vector2(10, -20), at, 2, 1);
  EXPECT_FLOAT_EQ(p.X, 120);
  EXPECT_FLOAT_EQ(p.Y, 160);
  p = CharDraw::PlaceLoc(Vector2(10, -20), at, 2, 0);
  EXPECT_FLOAT_EQ(p.X, 80);
  EXPECT_FLOAT_EQ(p.Y, 160);
  p = CharDraw::PlaceLoc(Vector2(std::nanf(""), -20), at, 2, 0);  // NaN counts as 0
  EXPECT_FLOAT_EQ(p.X, 100);
  EXPECT_FLOAT_EQ(CharDraw::PlaceRotation(0.5f, 1), 0.5f);
  EXPECT_FLOAT_EQ(CharDraw::PlaceRotation(0.5f, 0), -0.5f);
}

TEST(CharDrawCull, ScreenEdgesTable) {
  const Vector2 screen(1920, 1080);
  struct Case {
    Vector2 loc;
    bool culled;
  } cases[] = {
      {{960, 540}, false},  {{-99, 540}, false}, {{-101, 540}, true}, {{960, -1}, true},  // feet above the top
      {{960, 0}, false},    {{2019, 540}, false}, {{2021, 540}, true}, {{960, 1279}, false},
      {{960, 1281}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loc.X << "," << c.loc.Y);
    EXPECT_EQ(CharDraw::IsCulled(c.loc, 100, 200, screen), c.culled);
  }
}

std::vector<std::optional<XSprite>> Cells(std::initializer_list<int> flags) {
  std::vector<std::optional<XSprite>> v;
  int i = 0;
  for (int f : flags) {
    if (f == -100) {
      v.emplace_back();  // a hole in the table
    } else {
      XSprite s;
      s.srcRect = Rectangle(i * 8, 0, 8, 8);
      s.origin = Vector2(static_cast<float>(i * 8), 0);
      s.flags = f;
      v.emplace_back(s);
    }
    ++i;
  }
  return v;
}

TEST(CharOverlayIndex, GroupsCellsByBodyCellOnce) {
  OwnContent content;
  Textures::State().tex.push_back(
      std::make_unique<XTexture>("a", XTexture::TYPE_CLOTHES, Cells({3, 5, 3, -100, 300, -2, 255, 0})));
  const CharOverlayIndex* idx = CharOverlayIndex::Get(0);
  ASSERT_NE(idx, nullptr);
  auto list = [&](int b) {
    std::vector<int> v;
    for (int16_t c : idx->Cells(b)) v.push_back(c);
    return v;
  };
  EXPECT_EQ(list(3), (std::vector<int>{0, 2}));
  EXPECT_EQ(list(5), (std::vector<int>{1}));
  EXPECT_EQ(list(255), (std::vector<int>{6}));
  EXPECT_EQ(list(0), (std::vector<int>{7}));
  EXPECT_TRUE(list(4).empty());
  EXPECT_TRUE(list(300).empty());  // flags past the body cells dress nothing
  EXPECT_TRUE(list(-2).empty());
  // Built once: the same index again, without allocating.
  {
    AllocScope scope;
    EXPECT_EQ(CharOverlayIndex::Get(0), idx);
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(CharOverlayIndex::Get(1), nullptr);
  EXPECT_EQ(CharOverlayIndex::Get(-1), nullptr);
  // A replaced sheet is indexed afresh.
  Textures::State().tex[0] = std::make_unique<XTexture>("b", XTexture::TYPE_CLOTHES, Cells({4}));
  const CharOverlayIndex* again = CharOverlayIndex::Get(0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Cells(4).size(), 1u);
  EXPECT_TRUE(again->Cells(3).empty());
}

// ------------------------------------------------------------ drawing

// Sheets: 0 "body" (char art: 4 cells of 8 x 8, cell 3 a sword ring),
// 1 "sprites", 2 "plate" (clothes: cells dressing body cells 0 and 0 and 1).
class CharDrawTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    gfx_.emplace();
    Textures::State().tex.push_back(std::make_unique<XTexture>("body", XTexture::TYPE_CHAR, Cells({0, 0, 0, 12})));
    Textures::State().tex.push_back(std::make_unique<XTexture>("sprites", XTexture::TYPE_NORMAL, Cells({0})));
    Textures::State().tex.push_back(std::make_unique<XTexture>("plate", XTexture::TYPE_CLOTHES, Cells({0, 0, 1})));
    for (size_t i = 0; i < Textures::State().tex.size(); ++i) {
      textures_.push_back(std::make_unique<Texture2D>(gfx_->Device(), 64 + static_cast<int>(i), 64));
      Textures::State().tex[i]->SetTexture(textures_.back().get());
      SheetIndex::State().textures[Textures::State().tex[i]->name] = static_cast<int>(i);
    }
    Kind("hero").texture = "body";
    Kind("soldier").texture = "body";
    Kind("hero").boxWidth = Kind("soldier").boxWidth = 100;
    Kind("hero").boxHeight = Kind("soldier").boxHeight = 200;
    world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot[0].texIdx = 2;

    // Hero pose 2: body cell 0 at (10, -20) as a root, body cell 1 its
    // child 10 px along it; pose 3: the same turned and moved.
    CharDef& hero = CharDefMgr::State().charDefList[0];
    for (int f = 2; f <= 3; ++f) {
      auto fr = std::make_unique<Frame>();
      fr->parts = 2;
      fr->part.resize(2);  // both stored first: a later store would move the first
      Part& root = fr->part[0];
      root.idx = 0;
      root.location = f == 2 ? Vector2(10, -20) : Vector2(30, -20);
      root.rotation = f == 2 ? 0.0f : 0.4f;
      Part& child = fr->part[1];
      child.idx = 1;
      child.parent = 0;
      child.location = root.location + Vector2(10, 0);
      child.parentLocOffset = Vector2(10, 0);
      child.parentRotationOffset = f == 2 ? 0.0f : 0.2f;
      hero.frame[static_cast<size_t>(f)] = std::move(fr);
    }
    AddAnim(hero, hero.GetAnimationIdx("idle"), "idle", {{10, 2, {}, true}, {10, 3}});
    AddAnim(hero, hero.GetAnimationIdx("run"), "run", {{10, 2, {}, true}, {10, 3}});
    AddAnim(hero, 200, "fhit", {{2}, {2}});
  }
  void TearDown() override {
    GameConsole::SetSink(nullptr);
    CharTest::TearDown();
    textures_.clear();
    gfx_.reset();
  }

  struct Sprite {
    const Texture2D* tex;
    Vector2 minXY, maxXY;
    Color col;
  };
  // Draws c at screen point `at`, scale 1, and returns the recorded sprites.
  std::vector<Sprite> DrawRecorded(Character& c, Vector2 at) {
    HeadlessGraphics& g = *GetHeadlessGraphics();
    g.spriteDraws.clear();
    g.recordDraws = true;
    SpriteTools::BeginAlpha();
    c.draw.Draw(at, 1.0f, false);
    SpriteTools::End();
    g.recordDraws = false;
    std::vector<Sprite> out;
    for (const auto& d : g.spriteDraws)
      for (size_t v = 0; v + 3 < d.vertices.size(); v += 4) {
        Sprite s{d.texture, {1e9f, 1e9f}, {-1e9f, -1e9f}, d.vertices[v].Col};
        for (size_t k = v; k < v + 4; ++k) {
          s.minXY.X = std::min(s.minXY.X, d.vertices[k].Position.X);
          s.minXY.Y = std::min(s.minXY.Y, d.vertices[k].Position.Y);
          s.maxXY.X = std::max(s.maxXY.X, d.vertices[k].Position.X);
          s.maxXY.Y = std::max(s.maxXY.Y, d.vertices[k].Position.Y);
        }
        out.push_back(s);
      }
    return out;
  }
  const Texture2D* Tex(int i) const { return textures_[static_cast<size_t>(i)].get(); }
  // An equipped hero standing in "idle" whose pose 2 holds a weapon part
  // (cell 1) and a shield part (cell 0): a sword from sheet `weaponSheet`
  // and a buckler from sheet `shieldSheet`, one-handed.
  Character& SwordAndShieldHero(int weaponSheet, int shieldSheet) {
    Frame& f = *CharDefMgr::State().charDefList[0].GetFrame(2);
    f.parts = 4;
    f.part[2].idx = CharDraw::PART_WEAPON + 1;
    f.part[3].idx = CharDraw::PART_OFFHAND + 0;
    world_.loot.category[LootCatalog::CATEGORY_WEAPON].loot[1].texIdx = weaponSheet;
    world_.loot.category[LootCatalog::CATEGORY_SHIELD].loot[0].texIdx = shieldSheet;
    Kind("hero").def = "skin";
    Character& c = Hero(Vector2(500, 500));
    c.equipment.loadout[0][CharEquipment::LOADOUT_WEAPON] = {1, LootCatalog::CATEGORY_WEAPON, -1};
    c.equipment.loadout[0][CharEquipment::LOADOUT_SHIELD] = {0, LootCatalog::CATEGORY_SHIELD, -1};
    c.equipment.twoHanded = {false, false};
    c.anim.SetAnimation("idle");
    c.anim.frame = 0;
    return c;
  }
  // Adds a sheet with its own texture; returns its index.
  int AddSheet(const std::string& name, int type, std::initializer_list<int> flags) {
    Textures::State().tex.push_back(std::make_unique<XTexture>(name, type, Cells(flags)));
    textures_.push_back(std::make_unique<Texture2D>(gfx_->Device(), 64 + static_cast<int>(textures_.size()), 64));
    Textures::State().tex.back()->SetTexture(textures_.back().get());
    const int i = static_cast<int>(Textures::State().tex.size()) - 1;
    SheetIndex::State().textures[name] = i;
    return i;
  }
  // Gives the body sheet cells 4..15 (8 x 8, origin at the top-left).
  void GrowBodySheet() {
    auto& cells = Textures::State().tex[0]->cell;
    for (int k = static_cast<int>(cells.size()); k < 16; ++k) {
      XSprite sp;
      sp.srcRect = Rectangle((k % 8) * 8, (k / 8) * 8, 8, 8);
      sp.origin = Vector2(static_cast<float>((k % 8) * 8), static_cast<float>((k / 8) * 8));
      cells.emplace_back(sp);
    }
  }
  // The textures drawn over body cell 0: the sprites between the first body
  // sprite and the next.
  std::vector<const Texture2D*> OverCell0(const std::vector<Sprite>& s) const {
    std::vector<const Texture2D*> out;
    for (size_t i = 2; i < s.size() && s[i].tex != Tex(0); ++i) out.push_back(s[i].tex);
    return out;
  }

  OwnContent content_;
  std::optional<HeadlessDeviceScope> gfx_;
  std::vector<std::unique_ptr<Texture2D>> textures_;
};

TEST_F(CharDrawTest, StandingHeroDrawsShadowBodyAndClothesInOrder) {
  Character& hero = Hero(Vector2(500, 500));
  hero.equipment.active = true;
  Kind("hero").def = "skin";
  hero.equipment.armor.catalogIdx = 0;  // plate: two cells over body cell 0, one over cell 1
  hero.face = Character::FACE_LEFT;     // drawn as authored
  hero.anim.SetAnimation("idle");
  hero.anim.frame = 0;

  const Vector2 at(900, 600);
  auto s = DrawRecorded(hero, at);
  ASSERT_EQ(s.size(), 6u);
  // Ground shadow first: black at half alpha, centred on the feet.
  EXPECT_EQ(s[0].tex, Tex(1));
  EXPECT_EQ(s[0].col.R, 0);
  EXPECT_NEAR(s[0].col.A, 128, 1);
  // Then each body part followed by the clothes that dress it.
  const Texture2D* want[] = {Tex(1), Tex(0), Tex(2), Tex(2), Tex(0), Tex(2)};
  for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].tex, want[i]) << i;
  // Body cell 0 (8 x 8 at half scale, origin top-left) at the feet + (10, -20).
  EXPECT_NEAR(s[1].minXY.X, at.X + 10, kEps);
  EXPECT_NEAR(s[1].minXY.Y, at.Y - 20, kEps);
  EXPECT_NEAR(s[1].maxXY.X, at.X + 14, kEps);
  // The child hangs 10 px along its parent.
  EXPECT_NEAR(s[4].minXY.X, at.X + 20, kEps);
  EXPECT_NEAR(hero.draw.drawCenter.X, at.X + 15, kEps);

  // Facing right mirrors the pose about the feet; the mirrored sprite
  // reaches to the left of its point.
  hero.face = Character::FACE_RIGHT;
  s = DrawRecorded(hero, at);
  ASSERT_EQ(s.size(), 6u);
  EXPECT_NEAR(s[1].maxXY.X, at.X - 10, kEps);
  EXPECT_NEAR(s[1].minXY.X, at.X - 14, kEps);
  EXPECT_NEAR(s[4].maxXY.X, at.X - 20, kEps);
}

TEST_F(CharDrawTest, UpsideDownReflectsAboutTheFeet) {
  Character& hero = Hero(Vector2(500, 500));
  hero.face = Character::FACE_LEFT;
  hero.anim.SetAnimation("idle");
  hero.anim.frame = 0;
  hero.buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN].totalVal = 1;
  ASSERT_TRUE(hero.IsUpsideDown());
  const Vector2 at(900, 600);
  auto s = DrawRecorded(hero, at);
  ASSERT_EQ(s.size(), 3u);
  // The root (8 x 8 at half scale) hangs 20 px below the feet, turned by
  // pi and mirrored: it spans (at.X + 10 .. + 14, at.Y + 16 .. + 20).
  EXPECT_NEAR(s[1].minXY.X, at.X + 10, 1e-3f);
  EXPECT_NEAR(s[1].maxXY.X, at.X + 14, 1e-3f);
  EXPECT_NEAR(s[1].maxXY.Y, at.Y + 20, 1e-3f);
  EXPECT_NEAR(s[1].minXY.Y, at.Y + 16, 1e-3f);
}

TEST_F(CharDrawTest, EquippedWeaponAndShieldPartsDrawFromTheirSheets) {
  // Sword cells on the "plate" sheet, buckler cells on "sprites".
  Character& c = SwordAndShieldHero(2, 1);
  auto s = DrawRecorded(c, Vector2(900, 600));
  // Shadow, two body parts, the weapon cell, the shield cell.
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[3].tex, Tex(2));
  EXPECT_EQ(s[4].tex, Tex(1));
  // Two-handed: no shield part; not equipped: neither.
  c.equipment.twoHanded = {true, true};
  EXPECT_EQ(DrawRecorded(c, Vector2(900, 600)).size(), 4u);
  Kind("hero").def = "";
  EXPECT_EQ(DrawRecorded(c, Vector2(900, 600)).size(), 3u);
}

TEST_F(CharDrawTest, WeaponAndShieldWhoseSheetsStreamInLateAppearWhenTheyArrive) {
  // Two item sheets not loaded yet; their textures arrive once asked for.
  Textures::State().tex.push_back(std::make_unique<XTexture>("blade", XTexture::TYPE_NORMAL, Cells({0, 0})));
  Textures::State().tex.push_back(std::make_unique<XTexture>("kite", XTexture::TYPE_NORMAL, Cells({0})));
  SheetIndex::State().textures["blade"] = 3;
  SheetIndex::State().textures["kite"] = 4;
  Texture2D blade(gfx_->Device(), 16, 16), kite(gfx_->Device(), 17, 16);
  std::vector<std::string> asked;
  std::mutex askedLock;
  Textures::Program().streamLoad = [&](const std::string& asset) -> Texture2D* {
    std::lock_guard<std::mutex> lock(askedLock);
    asked.push_back(asset);
    return asset == "gfx/blade" ? &blade : asset == "gfx/kite" ? &kite : nullptr;
  };
  Textures::Program().backOffSleep = [](int) {};
  Character& c = SwordAndShieldHero(3, 4);

  // Until the sheets are in, the hands are empty (shadow and body only),
  // and drawing asked for both.
  EXPECT_EQ(DrawRecorded(c, Vector2(900, 600)).size(), 3u);
  Textures::JoinStreaming();
  {
    std::lock_guard<std::mutex> lock(askedLock);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"gfx/blade", "gfx/kite"}));
  }
  // From the next frame on the sword and the shield are drawn.
  auto s = DrawRecorded(c, Vector2(900, 600));
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[3].tex, &blade);
  EXPECT_EQ(s[4].tex, &kite);
  Textures::Program().streamLoad = nullptr;
  Textures::Program().backOffSleep = nullptr;
}

TEST_F(CharDrawTest, OffhandTorchSitsInTheHandBehindIt) {
  CharDef& hero = CharDefMgr::State().charDefList[0];
  Frame& f = *hero.GetFrame(2);
  f.parts = 3;
  f.part[2].idx = CharDraw::PART_OFFHAND;  // its parent, body part 0, is the hand
  f.part[2].parent = 0;
  world_.loot.category[LootCatalog::CATEGORY_WEAPON].loot[LootDef::WEAP_TYPE_TORCH].texIdx = 2;
  Kind("hero").def = "skin";
  Character& c = Hero(Vector2(500, 500));
  c.equipment.loadout[0][CharEquipment::LOADOUT_SHIELD] = {
      CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + LootDef::WEAP_TYPE_TORCH, LootCatalog::CATEGORY_WEAPON, -1};
  c.face = Character::FACE_LEFT;
  c.anim.SetAnimation("idle");
  c.anim.frame = 0;
  const Vector2 at(900, 600);
  auto s = DrawRecorded(c, at);
  // Shadow, the torch, its flame, the hand, the other body part; the
  // off-hand part itself shows nothing (the hand holds the weapon).
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[1].tex, Tex(2));
  EXPECT_EQ(s[3].tex, Tex(0));
  // Turned a quarter turn back (-pi/2) about the hand's point.
  EXPECT_NEAR(s[1].minXY.X, at.X + 10, 1e-3f);
  EXPECT_NEAR(s[1].maxXY.X, at.X + 14, 1e-3f);
  EXPECT_NEAR(s[1].maxXY.Y, at.Y - 20, 1e-3f);
  EXPECT_NEAR(s[1].minXY.Y, at.Y - 24, 1e-3f);
  // The flame burns at the torch's head, (10, -83) cell pixels from the
  // hand at half scale, turned with the torch: 41.5 px back, 5 px up.
  EXPECT_EQ(s[2].tex, Tex(1));
  EXPECT_NEAR(s[2].minXY.X, at.X + 10 - 41.5f, 1e-3f);
  EXPECT_NEAR(s[2].minXY.Y, at.Y - 20 - 5, 1e-3f);
  EXPECT_GE(s[2].col.A, 0.2f * 255 - 1);
  EXPECT_LE(s[2].col.A, 0.3f * 255 + 1);
  // A burning torch keeps its light buff up.
  EXPECT_FLOAT_EQ(c.buffs.charbuffs[CharBuffs::CHAR_BUFF_TORCH].totalVal, 0.3f);
  // While lighting it (the "torch" animation) there is no flame yet.
  AddAnim(hero, 202, "torch", {{10, 2}});
  c.anim.SetAnimation("torch", true, false);
  ASSERT_EQ(c.anim.animName, "torch");
  EXPECT_EQ(DrawRecorded(c, at).size(), 4u);
  // In the ranged animations the hand holds nothing and the part draws it.
  AddAnim(hero, 201, "crossbow", {{10, 2}});
  c.anim.SetAnimation("crossbow", true, false);
  ASSERT_EQ(c.anim.animName, "crossbow");
  s = DrawRecorded(c, at);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[1].tex, Tex(0));
  EXPECT_EQ(s[3].tex, Tex(2));
}

TEST_F(CharDrawTest, OutfitStillStreamingShowsOnlyTheLoadingSign) {
  // Armour on a sheet whose texture is not there yet (and never arrives).
  Textures::State().tex.push_back(std::make_unique<XTexture>("plate2", XTexture::TYPE_CLOTHES, Cells({0})));
  SheetIndex::State().textures["plate2"] = 3;
  Textures::Program().streamLoad = [](const std::string&) -> Texture2D* { return nullptr; };
  Textures::Program().backOffSleep = [](int) {};
  world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot[0].texIdx = 3;
  Kind("hero").def = "skin";
  Character& c = Hero(Vector2(500, 500));
  c.equipment.armor.catalogIdx = 0;
  c.anim.SetAnimation("idle");
  int body = 0;
  for (const auto& sp : DrawRecorded(c, Vector2(900, 600))) body += sp.tex == Tex(0);
  EXPECT_EQ(body, 0);
  Textures::JoinStreaming();
  Textures::Program().streamLoad = nullptr;
  Textures::Program().backOffSleep = nullptr;
  // Without the armour the body draws.
  c.equipment.armor.catalogIdx = -1;
  body = 0;
  for (const auto& sp : DrawRecorded(c, Vector2(900, 600))) body += sp.tex == Tex(0);
  EXPECT_EQ(body, 2);
}

// The hero at the start of play: its outfit asked for before the first draw
// is in by then, so that draw shows the body, not the loading sign.
TEST_F(CharDrawTest, AnOutfitAskedForAheadDrawsOnItsFirstFrame) {
  Textures::State().tex.push_back(std::make_unique<XTexture>("plate2", XTexture::TYPE_CLOTHES, Cells({0})));
  SheetIndex::State().textures["plate2"] = 3;
  Texture2D plate(gfx_->Device(), 16, 16);
  std::vector<std::string> asked;
  std::mutex askedLock;
  Textures::Program().streamLoad = [&](const std::string& asset) -> Texture2D* {
    std::lock_guard<std::mutex> lock(askedLock);
    asked.push_back(asset);
    return asset == "gfx/plate2" ? &plate : nullptr;
  };
  Textures::Program().backOffSleep = [](int) {};
  world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot[0].texIdx = 3;
  Kind("hero").def = "skin";
  Character& c = Hero(Vector2(500, 500));
  c.equipment.armor.catalogIdx = 0;
  c.anim.SetAnimation("idle");

  c.draw.RequestSheets();
  Textures::JoinStreaming();
  {
    std::lock_guard<std::mutex> lock(askedLock);
    EXPECT_EQ(asked, std::vector<std::string>{"gfx/plate2"});
  }
  int body = 0, armour = 0;
  for (const auto& sp : DrawRecorded(c, Vector2(900, 600))) body += sp.tex == Tex(0), armour += sp.tex == &plate;
  EXPECT_EQ(body, 2) << "the first draw shows the hero";
  EXPECT_GT(armour, 0);
  Textures::Program().streamLoad = nullptr;
  Textures::Program().backOffSleep = nullptr;
}

// A dressed character that comes into the pool off the screen has its
// outfit asked for by the pool's update, before any draw shows it; a save's
// cool-down holds the streaming off, and the look is asked again once it is
// over; a new outfit is asked for as it is put on. The first draw then
// shows the character dressed, not the loading sign.
TEST_F(CharDrawTest, ThePoolAsksForALookBeforeItsFirstDraw) {
  std::vector<std::unique_ptr<Texture2D>> cloth;
  for (const char* name : {"plate2", "plate3"}) {
    SheetIndex::State().textures[name] = static_cast<int>(Textures::State().tex.size());
    Textures::State().tex.push_back(std::make_unique<XTexture>(name, XTexture::TYPE_CLOTHES, Cells({0})));
    cloth.push_back(std::make_unique<Texture2D>(gfx_->Device(), 16, 16));
  }
  std::vector<std::string> asked;
  std::mutex askedLock;
  Textures::Program().streamLoad = [&](const std::string& asset) -> Texture2D* {
    std::lock_guard<std::mutex> lock(askedLock);
    asked.push_back(asset);
    return cloth[asset == "gfx/plate2" ? 0 : 1].get();
  };
  Textures::Program().backOffSleep = [](int) {};
  auto& armour = world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot;
  armour.push_back(armour[0]);
  armour[0].texIdx = 3;
  armour[1].texIdx = 4;
  Kind("hero").def = "skin";
  // A townsman in plate, far right of the view.
  Character& c = Spawn("hero", Vector2(9000, 500), -1, Character::TEAM_GOOD_GUYS);
  c.state = Character::STATE_GROUND;
  c.equipment.active = true;
  c.equipment.armor.catalogIdx = 0;
  c.anim.SetAnimation("idle");
  auto update = [&] {
    CharMgr::Update(1.0f / 60, 1.0f / 60);
    Textures::JoinStreaming();
    std::lock_guard<std::mutex> lock(askedLock);
    return asked;
  };

  StorageJobMgr::State().timeOut = 1;
  EXPECT_TRUE(update().empty()) << "streamed during a save's cool-down";
  StorageJobMgr::State().timeOut = 0;
  EXPECT_EQ(update(), std::vector<std::string>{"gfx/plate2"});
  c.equipment.armor.catalogIdx = 1;
  EXPECT_EQ(update(), (std::vector<std::string>{"gfx/plate2", "gfx/plate3"}));

  int body = 0, plate = 0;
  for (const auto& sp : DrawRecorded(c, Vector2(900, 600))) body += sp.tex == Tex(0), plate += sp.tex == cloth[1].get();
  EXPECT_EQ(body, 2) << "the first draw shows the townsman";
  EXPECT_GT(plate, 0);
  Textures::Program().streamLoad = nullptr;
  Textures::Program().backOffSleep = nullptr;
}

TEST_F(CharDrawTest, HostileOnScreenRaisesAreEnemies) {
  Character& m = Spawn("soldier", Vector2(0, 0));
  m.anim.SetAnimation("idle");
  ScrollManager::State().scroll = Vector2(0, 0);
  ScrollManager::UpdateCannedValues();
  CharMgr::State().areEnemies = false;
  DrawRecorded(m, ScrollManager::GetScreenLoc(m.loc, 0));
  EXPECT_TRUE(CharMgr::State().areEnemies);
  // Near the screen's edge (inside its outer tenth) it does not count.
  CharMgr::State().areEnemies = false;
  m.loc = ScrollManager::GetRealLoc(Vector2(100, 540), 0);
  DrawRecorded(m, Vector2(100, 540));
  EXPECT_FALSE(CharMgr::State().areEnemies);
  // Nor does a friend.
  m.loc = Vector2(0, 0);
  m.team = Character::TEAM_GOOD_GUYS;
  DrawRecorded(m, ScrollManager::GetScreenLoc(m.loc, 0));
  EXPECT_FALSE(CharMgr::State().areEnemies);
}

TEST_F(CharDrawTest, BlendsTheSkeletonInStepsAndMirrorsIt) {
  Character& hero = Hero(Vector2(500, 500));
  hero.anim.SetAnimation("idle");
  hero.anim.frame = 7;  // key of 10 ticks: progress 0.6
  hero.face = Character::FACE_LEFT;
  Frame& f = *CharDefMgr::State().charDefList[0].GetFrame(2);
  auto s = DrawRecorded(hero, Vector2(900, 600));
  ASSERT_EQ(s.size(), 3u);
  // The root blends from x 10 to 30.
  EXPECT_NEAR(f.part[0].drawLoc.X, 22, kEps);
  EXPECT_NEAR(s[1].minXY.X, 900 + 22 - 4 * std::sin(0.24f), 0.01f);  // turned about its top-left origin
  EXPECT_NEAR(f.part[0].drawRotation, 0.24f, kEps);
  // The child is placed from its blended parent.
  const float r = 0.24f + 0.12f;
  EXPECT_NEAR(f.part[1].drawRotation, r, kEps);
  EXPECT_NEAR(f.part[1].drawLoc.X, 22 + 10 * std::cos(0.24f), kEps);

  // Mirrored: every X and every turn reflected, so the child lands on the
  // mirror image of where it was.
  const Vector2 childLeft = f.part[1].drawLoc;
  hero.face = Character::FACE_RIGHT;
  DrawRecorded(hero, Vector2(900, 600));
  EXPECT_NEAR(f.part[0].drawLoc.X, -22, kEps);
  EXPECT_NEAR(f.part[0].drawRotation, -0.24f, kEps);
  EXPECT_NEAR(f.part[1].drawRotation, -r, kEps);
  EXPECT_NEAR(f.part[1].drawLoc.X, -childLeft.X, kEps);
  EXPECT_NEAR(f.part[1].drawLoc.Y, childLeft.Y, kEps);

  // A trap blends smoothly: 0.7.
  Kind("hero").type = MonsterDef::TYPE_TRAP;
  hero.face = Character::FACE_LEFT;
  DrawRecorded(hero, Vector2(900, 600));
  EXPECT_NEAR(f.part[0].drawLoc.X, 24, kEps);
}

// Poses hold only the parts their file stores: drawing (blending, placing
// children, looking for a hand, a torso or cloth anchors) reads the empty
// slots past them without storing them.
TEST_F(CharDrawTest, DrawingStoresNoPartsPastThoseOfThePose) {
  std::vector<size_t> stored;
  for (const CharDef& def : CharDefMgr::State().charDefList)
    for (const auto& pose : def.frame) stored.push_back(pose ? pose->part.size() : 0);
  world_.loot.category[LootCatalog::CATEGORY_WEAPON].loot[LootDef::WEAP_TYPE_TORCH].texIdx = 2;
  Kind("hero").def = "skin";
  Character& hero = Hero(Vector2(500, 500));
  hero.equipment.active = true;
  hero.equipment.armor.catalogIdx = 0;
  hero.equipment.loadout[0][CharEquipment::LOADOUT_SHIELD] = {
      CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + LootDef::WEAP_TYPE_TORCH, LootCatalog::CATEGORY_WEAPON, -1};
  hero.anim.SetAnimation("idle");
  for (int face : {Character::FACE_LEFT, Character::FACE_RIGHT})
    for (float frame : {0.0f, 7.0f}) {
      hero.face = face;
      hero.anim.frame = frame;
      ASSERT_FALSE(DrawRecorded(hero, Vector2(900, 600)).empty());
    }
  std::vector<size_t> after;
  for (const CharDef& def : CharDefMgr::State().charDefList)
    for (const auto& pose : def.frame) after.push_back(pose ? pose->part.size() : 0);
  EXPECT_EQ(after, stored);
}

TEST_F(CharDrawTest, HoverAndRunLean) {
  // A hovering monster's roots tilt by its hover angle.
  Kind("soldier").hover = true;
  Character& m = Spawn("soldier", Vector2(500, 500));
  m.hoverAngle = 100;
  DrawRecorded(m, Vector2(900, 600));
  EXPECT_NEAR(m.draw.angle, 0.1f, kEps);
  EXPECT_NEAR(CharDefMgr::State().charDefList[1].GetFrame(0)->part[0].drawRotation, 0.1f, kEps);
  // A blending key places the root directly from its two poses; the tilt
  // still turns it (an 8 x 8 cell turned 0.1 about its top-left corner).
  CharDef& sol = CharDefMgr::State().charDefList[1];
  AddAnim(sol, sol.GetAnimationIdx("idle"), "idle", {{10, 0, {}, true}, {10, 0}});
  m.face = Character::FACE_LEFT;
  m.anim.SetAnimation("idle", true, false);
  m.anim.frame = 3;
  auto s = DrawRecorded(m, Vector2(900, 600));
  ASSERT_EQ(s.size(), 1u);  // hovering: no shadow
  EXPECT_NEAR(s[0].minXY.X, 900 - 4 * std::sin(0.1f), 1e-3f);

  // A running hero leans by (facing - 0.5) x 2 x (1 - weight) / 6 on its
  // children: the root sprite is drawn unturned.
  Character& hero = Hero(Vector2(600, 500));
  hero.face = Character::FACE_RIGHT;
  hero.anim.SetAnimation("run", true, false);
  hero.anim.frame = 0;
  ASSERT_TRUE(Kind("hero").GetRun("run"));
  const float w = std::min(1.0f, hero.stats.GetWeightPerc());
  const float lean = (1 - w) / 6;
  DrawRecorded(hero, Vector2(900, 600));
  Frame& f = *CharDefMgr::State().charDefList[0].GetFrame(2);
  EXPECT_NEAR(hero.draw.angle, lean, kEps);
  EXPECT_NEAR(f.part[1].drawRotation, lean, kEps);
}

TEST_F(CharDrawTest, CullsOffScreenAndRemovesFlaggedNPCs) {
  Character& hero = Hero(Vector2(500, 500));
  hero.anim.SetAnimation("idle");
  // Feet above the top of the screen: no body part is drawn.
  auto bodySprites = [&](Vector2 at) {
    int n = 0;
    for (const Sprite& s : DrawRecorded(hero, at)) n += s.tex == Tex(0);
    return n;
  };
  EXPECT_EQ(bodySprites(Vector2(900, -1)), 0);
  EXPECT_EQ(bodySprites(Vector2(900, 30)), 2);
  EXPECT_EQ(bodySprites(Vector2(-101, 600)), 0);
  EXPECT_EQ(bodySprites(Vector2(2021, 600)), 0);
  // Off screen while flagged for removal: the character goes.
  hero.flagForNPCRemoval = true;
  DrawRecorded(hero, Vector2(-500, 600));
  EXPECT_FALSE(hero.exists);
}

TEST_F(CharDrawTest, SpawningAndMissingAnimationDrawNothing) {
  Character& hero = Hero(Vector2(500, 500));
  hero.anim.SetAnimation("idle");
  hero.spawnin = 1;
  EXPECT_TRUE(DrawRecorded(hero, Vector2(900, 600)).empty());
  hero.spawnin = 0.25f;  // fading in
  auto s = DrawRecorded(hero, Vector2(900, 600));
  ASSERT_EQ(s.size(), 3u);
  EXPECT_NEAR(s[1].col.A, 191, 1);
  hero.spawnin = 0;
  hero.anim.anim = 400;  // an empty animation slot: shadow only
  s = DrawRecorded(hero, Vector2(900, 600));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].tex, Tex(1));
}

TEST_F(CharDrawTest, HeldCharacterPlacesItsHolderOrIsReleased) {
  // The soldier (held) shows its holder, the hero, as an actor part.
  CharDef& sol = CharDefMgr::State().charDefList[1];
  auto fr = std::make_unique<Frame>();
  fr->parts = 2;
  fr->part[0].idx = 0;
  fr->part[1].idx = CharDraw::PART_ACTOR + 2;  // the hero in its pose 2
  fr->part[1].location = Vector2(-40, 0);
  sol.frame[1] = std::move(fr);
  AddAnim(sol, sol.GetAnimationIdx("idle"), "idle", {{4, 1}, {4, 1}});

  Character& hero = Hero(Vector2(500, 500));
  Character& held = Spawn("soldier", Vector2(520, 500));
  held.anim.SetAnimation("idle", true, false);
  held.face = Character::FACE_LEFT;
  held.state = Character::STATE_GROUND;
  hero.grabbing = held.ID;
  held.grabbedBy = hero.ID;

  auto s = DrawRecorded(held, Vector2(900, 600));
  // Shadow, the held body, and the holder's two body parts.
  // The holder is drawn at plane-0 scale, facing the other way from the
  // held one's art: its pose mirrored about the actor part's point.
  ASSERT_EQ(s.size(), 4u);
  const float s0 = ScrollManager::GetSize(0);
  EXPECT_NEAR(s[2].maxXY.X, 860 - 10 * s0, 0.01f);
  EXPECT_NEAR(s[2].minXY.Y, 600 - 20 * s0, 0.01f);
  const Vector2 world = ScrollManager::GetRealLoc(Vector2(860, 600), 0);
  EXPECT_NEAR(hero.loc.X, world.X, 0.01f);
  EXPECT_EQ(hero.face, Character::FACE_RIGHT);
  EXPECT_EQ(hero.grabbing, held.ID);

  // A pose without the holder's part breaks the hold.
  sol.frame[1]->part[1].idx = -1;
  DrawRecorded(held, Vector2(900, 600));
  EXPECT_EQ(hero.grabbing, -1);
  EXPECT_EQ(held.grabbedBy, -1);
  EXPECT_EQ(hero.state, Character::STATE_AIR);
  EXPECT_EQ(hero.anim.animName, "fhit");
  EXPECT_EQ(held.anim.animName, "idle");
}

TEST_F(CharDrawTest, HealthBarAppearsAfterDamageAndFades) {
  Character& m = Spawn("soldier", Vector2(500, 500));
  const float maxHP = m.stats.GetMaxHP();
  ASSERT_GT(maxHP, 40);
  m.hp = m.update.gHP = maxHP;
  m.rects.height = 100;
  EXPECT_FALSE(m.draw.GetHPBars().shown);

  m.update.Damage(m.loc, maxHP / 4, 0);
  m.update.UpdateBars(0.05f);
  CharDraw::HPBars b = m.draw.GetHPBars();
  ASSERT_TRUE(b.shown);
  EXPECT_NEAR(b.alpha, 0.5f, kEps);  // rising at 10 per second
  EXPECT_NEAR(b.hp, 75, kEps);
  // The ghost trails the loss at 200 health per second.
  EXPECT_NEAR(b.ghost, (maxHP - 10) / maxHP * 100, 1e-3f);
  EXPECT_NEAR(b.damage, maxHP / 4, kEps);
  // 50 px above the top of the body.
  const Vector2 feet = ScrollManager::GetScreenLoc(m.loc, 0);
  EXPECT_NEAR(b.at.X, feet.X, kEps);
  EXPECT_NEAR(b.at.Y, feet.Y - 100 * ScrollManager::GetSize(0) - 50, 1e-3f);
  EXPECT_FALSE(b.stamina);
  DebugMgr::State().monsterInfoMode = true;
  EXPECT_TRUE(m.draw.GetHPBars().stamina);
  DebugMgr::State().monsterInfoMode = false;

  // Shown for a second, then fading at 1 per second to nothing.
  for (int i = 0; i < 60; ++i) m.update.UpdateBars(1.0f / 60);
  b = m.draw.GetHPBars();
  ASSERT_TRUE(b.shown);
  EXPECT_NEAR(b.ghost, b.hp, kEps);  // caught up
  for (int i = 0; i < 30; ++i) m.update.UpdateBars(1.0f / 60);
  b = m.draw.GetHPBars();
  ASSERT_TRUE(b.shown);
  EXPECT_LT(b.alpha, 0.6f);
  for (int i = 0; i < 45; ++i) m.update.UpdateBars(1.0f / 60);
  EXPECT_FALSE(m.draw.GetHPBars().shown);

  // A player's character never shows the bar.
  Character& hero = Hero(Vector2(700, 500));
  hero.update.Damage(hero.loc, 5, 0);
  hero.update.UpdateBars(0.05f);
  EXPECT_FALSE(hero.draw.GetHPBars().shown);
}

TEST_F(CharDrawTest, GhostsShowOnlyToVisionAndGibbedPartsAreSkipped) {
  Character& hero = Hero(Vector2(500, 500));
  hero.anim.SetAnimation("idle");
  auto bodySprites = [&](Character& c, float* alpha = nullptr) {
    int n = 0;
    for (const Sprite& sp : DrawRecorded(c, Vector2(900, 600)))
      if (sp.tex == Tex(0)) {
        ++n;
        if (alpha) *alpha = sp.col.A / 255.0f;
      }
    return n;
  };
  // A ghost kind: unseen without the vision buff, as faint as the buff's
  // level with it.
  Kind("soldier").creature = MonsterDef::CREATURE_GHOST;
  Character& ghost = Spawn("soldier", Vector2(600, 500));
  ghost.anim.SetAnimation("idle");
  EXPECT_EQ(bodySprites(ghost), 0);
  hero.buffs.charbuffs[CharBuffs::CHAR_BUFF_VISION].totalVal = 5;
  hero.buffs.vision = 0.4f;
  float alpha = 0;
  EXPECT_EQ(bodySprites(ghost, &alpha), 1);
  EXPECT_NEAR(alpha, 0.4f, 0.01f);

  // Part slots flying as gib pieces leave the body.
  EXPECT_EQ(bodySprites(hero), 2);
  hero.draw.charGib.active = true;
  hero.draw.charGib.part[1].exists = true;
  EXPECT_EQ(bodySprites(hero), 1);
  hero.draw.charGib.active = false;  // a gib that ended shows nothing of its own
  EXPECT_EQ(bodySprites(hero), 2);
}

TEST_F(CharDrawTest, PupilsFollowTheTargetAndLanternsTrailTheHand) {
  Character& hero = Hero(Vector2(500, 500));
  hero.face = Character::FACE_LEFT;
  hero.anim.SetAnimation("idle");
  hero.anim.frame = 0;
  const Vector2 at(900, 600);
  // Body cell 1 (the child, at (20, -20)) is an eye: it turns toward the
  // target, here straight below, so the 8 x 8 cell hangs left of its point.
  Textures::State().tex[0]->cell[1]->flags = XSpriteFlags::CHAR_FLAGS_PUPIL;
  Character& foe = Spawn("soldier", Vector2(500, 900));
  hero.charAI.targetIdx = foe.ID;
  auto s = DrawRecorded(hero, at);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_NEAR(s[2].minXY.X, at.X + 20 - 4, 1e-3f);
  EXPECT_NEAR(s[2].maxXY.Y, at.Y - 20 + 4, 1e-3f);
  // Facing right the art is mirrored (it points along -X) and is turned
  // half a turn further, so it still looks down: it spans (0..4, 0..4)
  // from its point.
  hero.face = Character::FACE_RIGHT;
  s = DrawRecorded(hero, at);
  EXPECT_NEAR(s[2].minXY.X, at.X - 20, 1e-3f);
  EXPECT_NEAR(s[2].maxXY.X, at.X - 16, 1e-3f);
  EXPECT_NEAR(s[2].minXY.Y, at.Y - 20, 1e-3f);
  EXPECT_NEAR(s[2].maxXY.Y, at.Y - 16, 1e-3f);

  // Body cell 0 carries a lantern 40 px down its axis; the light follows
  // at 10 x the frame time, and jumps when more than 1000 px behind.
  hero.face = Character::FACE_LEFT;
  Textures::State().tex[0]->cell[1]->flags = 0;
  Textures::State().tex[0]->cell[0]->flags = XSpriteFlags::CHAR_FLAGS_LANTERN;
  const Vector2 lantern = ScrollManager::GetRealLoc(at + Vector2(10, -20 + 40), 0);
  hero.draw.lanternLoc = lantern + Vector2(60, 0);
  DrawRecorded(hero, at);
  EXPECT_NEAR(hero.draw.lanternLoc.X, lantern.X + 60 * (1 - 10 * FrameClock::State().frameTime), 1e-2f);
  EXPECT_NEAR(hero.draw.lanternLoc.Y, lantern.Y, 1e-2f);
  hero.draw.lanternLoc = lantern + Vector2(0, 1001);
  DrawRecorded(hero, at);
  EXPECT_NEAR(hero.draw.lanternLoc.X, lantern.X, 1e-2f);
  EXPECT_NEAR(hero.draw.lanternLoc.Y, lantern.Y, 1e-2f);
}

TEST_F(CharDrawTest, DyingBossSetsTheSceneState) {
  auto dyingBoss = [this](float dyingFrame) -> Character& {
    Character& b = Spawn("soldier", Vector2(500, 500));
    b.anim.SetAnimation("idle");
    b.boss = true;
    b.face = Character::FACE_LEFT;  // drawn as authored
    b.dyingFrame = dyingFrame;
    return b;
  };
  Character* boss = &dyingBoss(0.5f);
  // Its ordinary draw turns the scene's dying-boss mode on.
  DrawRecorded(*boss, Vector2(900, 600));
  EXPECT_TRUE(CharEffects::State().dyingBossMode);
  // The dying-boss pass sets the glow's value and centre: inside the
  // middle tenth of the drawn sprites' box, in screen fractions.
  HeadlessGraphics& g = *GetHeadlessGraphics();
  g.spriteDraws.clear();
  g.recordDraws = true;
  SpriteTools::BeginAlpha();
  boss->draw.Draw(Vector2(900, 600), 1.0f, true);
  SpriteTools::End();
  g.recordDraws = false;
  EXPECT_NEAR(CharEffects::State().dyingBossVal, 0.5f * 0.001f + 0.01f, kEps);
  // The soldier's one part: cell 0 (8 x 8 at half scale) at the feet.
  const Vector2 c = CharEffects::State().dyingBossCenter;
  EXPECT_GE(c.X * 1920, 900 + 4 * 0.45f - 1e-3f);
  EXPECT_LE(c.X * 1920, 900 + 4 * 0.55f + 1e-3f);
  EXPECT_GE(c.Y * 1080, 600 + 4 * 0.45f - 1e-3f);
  EXPECT_LE(c.Y * 1080, 600 + 4 * 0.55f + 1e-3f);
  // Past the cap frame no mode is switched on (a boss in a world of its own).
  NewWorld();
  boss = &dyingBoss(CharEffects::DYING_BOSS_CAP_FRAME);
  DrawRecorded(*boss, Vector2(900, 600));
  EXPECT_FALSE(CharEffects::State().dyingBossMode);
  // Each frame's character drawing starts with the mode off: once the boss
  // is past its dying, the scene's blast pass stops.
  CharEffects::State().dyingBossMode = true;
  SpriteTools::BeginAlpha();
  CharMgr::Draw();
  SpriteTools::End();
  EXPECT_FALSE(CharEffects::State().dyingBossMode);
  boss->dyingFrame = 0.5f;
  SpriteTools::BeginAlpha();
  CharMgr::Draw();
  SpriteTools::End();
  EXPECT_TRUE(CharEffects::State().dyingBossMode);
}

TEST_F(CharDrawTest, StressModeDrawsAnyCatalogueIndex) {
  // Weapon and shield parts in the pose, so that every slot is read.
  CharDef& def = CharDefMgr::State().charDefList[0];
  Frame& f = *def.GetFrame(2);
  f.parts = 4;
  f.part[2].idx = CharDraw::PART_WEAPON + 1;
  f.part[3].idx = CharDraw::PART_OFFHAND;
  Kind("hero").def = "skin";
  Character& hero = Hero(Vector2(500, 500));
  hero.anim.SetAnimation("idle");
  DebugMgr::State().stressCharMode = true;
  int seenNegative = 0, seenBeyond = 0;  // past any catalogue
  for (int i = 0; i < 200; ++i) {
    DrawRecorded(hero, Vector2(900, 600));
    for (const EquippedLoot* slot : {&hero.equipment.armor, &hero.equipment.loadout[0][0], &hero.equipment.loadout[0][1]}) {
      ASSERT_GE(slot->catalogIdx, -100);
      ASSERT_LE(slot->catalogIdx, 999);
      seenNegative += slot->catalogIdx < 0;
      seenBeyond += slot->catalogIdx >= 100;
    }
  }
  EXPECT_GT(seenNegative, 0);
  EXPECT_GT(seenBeyond, 0);
}

TEST_F(CharDrawTest, HitTintShowsForOneDrawnFrame) {
  Character& m = Spawn("soldier", Vector2(500, 500));
  m.anim.SetAnimation("idle");
  m.update.hitP = 3;
  HeadlessGraphics& g = *GetHeadlessGraphics();
  SpriteTools::BeginAlpha();
  m.draw.Draw(Vector2(900, 600), 1.0f, -1, false);
  // The flash is spent and a plain batch is open again for what follows.
  EXPECT_EQ(m.update.hitP, 0);
  ASSERT_TRUE(SpriteTools::State().sprite->InBegin());
  g.spriteDraws.clear();
  g.recordDraws = true;
  m.draw.Draw(Vector2(900, 600), 1.0f, -1, false);
  SpriteTools::End();
  g.recordDraws = false;
  EXPECT_FALSE(g.spriteDraws.empty());
  // A disintegrating body keeps its flash for the gore effect to end.
  m.update.hitP = 3;
  SpriteTools::BeginAlpha();
  m.draw.Draw(Vector2(900, 600), 1.0f, 0.5f, false);
  SpriteTools::End();
  EXPECT_EQ(m.update.hitP, 3);
}

TEST_F(CharDrawTest, CapesAreSetAtTheirAnchorsAndComeInFront) {
  // Pose 2 gains an upper-body cloth anchor (body cell 14).
  Frame& f = *CharDefMgr::State().charDefList[0].GetFrame(2);
  f.parts = 3;
  f.part[2].idx = 14;
  Kind("hero").def = "skin";
  Character& hero = Hero(Vector2(500, 500));
  hero.anim.SetAnimation("idle");
  LootDef& plate = world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot[0];
  hero.equipment.armor.catalogIdx = 0;
  struct Case {
    int flags;
    int cloths;
  } cases[] = {
      {LootDef::ARMOR_FLAGS_NONE, 0},
      {LootDef::ARMOR_FLAGS_ROBES, 0},
      {LootDef::ARMOR_FLAGS_SCARF, 1},
      {LootDef::ARMOR_FLAGS_COAT, 1},
      {LootDef::ARMOR_FLAGS_CAPE_SURCOAT, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags);
    hero.draw.charCloth = {};
    hero.update.foreCape = true;
    plate.flags = k.flags;
    DrawRecorded(hero, Vector2(900, 600));
    // Cloths are made on first use, one per cloth the armour wears.
    EXPECT_EQ(hero.draw.charCloth[0] != nullptr, k.cloths >= 1);
    EXPECT_EQ(hero.draw.charCloth[1] != nullptr, k.cloths >= 2);
    // Standing, a cloth anchored at cell 14 comes in front.
    EXPECT_EQ(hero.update.foreCape, k.cloths > 0);
  }
  // Running keeps it behind.
  hero.anim.SetAnimation("run", true, false);
  DrawRecorded(hero, Vector2(900, 600));
  EXPECT_FALSE(hero.update.foreCape);
  EXPECT_NE(hero.draw.charCloth[1], nullptr);
}

TEST_F(CharDrawTest, SteadyDrawAllocatesNothing) {
  Character& hero = Hero(Vector2(500, 500));
  hero.equipment.active = true;
  Kind("hero").def = "skin";
  hero.equipment.armor.catalogIdx = 0;
  hero.anim.SetAnimation("idle");
  hero.anim.frame = 5;
  DrawRecorded(hero, Vector2(900, 600));  // builds the overlay index and the batch's buffers
  SpriteTools::BeginAlpha();
  AllocScope scope;
  for (int i = 0; i < 10; ++i) hero.draw.Draw(Vector2(900, 600), 1.0f, false);
  EXPECT_EQ(scope.Count(), 0);
  SpriteTools::End();
}

// ------------------------------------------------------------ ropes

TEST(CharRope, LaidAtItsPointAndReadSafely) {
  EXPECT_EQ(CharRope(Vector2(), CharRope::TYPE_CHARM).Masses(), 5);
  EXPECT_EQ(CharRope(Vector2(), CharRope::TYPE_TREE_MAN).Masses(), 3);
  EXPECT_EQ(CharRope(Vector2(), 7).Masses(), 9);  // unknown kinds hang like a noose
  CharRope r(Vector2(500, -1000), CharRope::TYPE_HANGMAN);
  ASSERT_EQ(r.Masses(), 9);
  EXPECT_NEAR(r.GetSegLocation(8).X, 1, kEps);  // rope units: world x 0.002
  EXPECT_NEAR(r.GetSegLocation(8).Y, -2, kEps);
  EXPECT_EQ(r.GetSegLocation(9).X, 0);  // past the end
  EXPECT_EQ(r.GetSegLocation(-1).Y, 0);
  // Mass 1 straight below mass 0: the segment points up from mass 1.
  r.At(1).pos = r.At(0).pos + Vector2(0, 0.1f);
  EXPECT_NEAR(r.GetSegRotation(0), std::numbers::pi_v<float> / 2, kEps);
  EXPECT_EQ(r.GetSegRotation(8), 0);  // no mass after the last
}

TEST(RopeBunch, MadeOnceAndTakesAnglesOnlyWhenArmed) {
  OwnProgram program;
  EXPECT_EQ(GameState::Program().globalRopeBunch, nullptr) << "made on first use";
  RopeBunch& b = RopeBunch::Get();
  EXPECT_EQ(&RopeBunch::Get(), &b);
  EXPECT_EQ(GameState::Program().globalRopeBunch.get(), &b);
  ASSERT_EQ(b.charRope.size(), 16u);
  b.charRotation[3] = {0.25f, -0.5f};
  auto r = b.UpdateRope(3, Vector2(100, 100), 1.0f / 60);
  EXPECT_FLOAT_EQ(r[0], 0.25f);  // disarmed: the stored pair
  EXPECT_FLOAT_EQ(r[1], -0.5f);
  for (int idx : {16, -1}) {
    r = b.UpdateRope(idx, Vector2(100, 100), 1.0f / 60);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 0);
  }
  // Armed: each angle is its segment's direction less a quarter turn, so a
  // strand hanging straight down reads 0.
  b.canTrig = true;
  b.charRope[3].At(0).pos = Vector2(0, 0);
  b.charRope[3].At(1).pos = Vector2(0, 0.1f);
  b.charRope[3].At(2).pos = Vector2(0.1f, 0.1f);
  r = b.UpdateRope(3, Vector2(0, 0), 0);
  EXPECT_NEAR(r[0], 0, kEps);
  EXPECT_NEAR(r[1], -std::numbers::pi_v<float> / 2, kEps);  // mass 2 right of mass 1
  MakeFresh<Program>();
  EXPECT_EQ(GameState::Program().globalRopeBunch, nullptr) << "a fresh program lets go of it";
}

TEST(CharDrawCloth, SecondClothBehindWhenTheLaterFootLeadsTable) {
  struct Case {
    int face;
    float first, later;
    bool behind;
  } cases[] = {{1, 0, -5, true}, {1, 0, 5, false}, {0, 0, 5, true}, {0, 0, -5, false}, {1, 3, 3, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.face << " " << k.first << " " << k.later);
    EXPECT_EQ(CharDraw::SecondClothBehind(k.face, k.first, k.later), k.behind);
  }
}

TEST_F(CharDrawTest, RopeCellHangsThePoseFromTheAnimationsRope) {
  Character& hero = Hero(Vector2(500, 500));
  hero.face = Character::FACE_LEFT;
  hero.anim.SetAnimation("idle");
  hero.anim.frame = 0;
  Textures::State().tex[0]->cell[0]->flags = XSpriteFlags::CHAR_FLAGS_ROPE_1;
  const Vector2 at(900, 600);
  auto s = DrawRecorded(hero, at);
  // The first rope cell drawn hangs a rope at the character's point.
  ASSERT_NE(hero.anim.rope, nullptr);
  EXPECT_EQ(hero.anim.rope, hero.draw.hangRope.get());
  EXPECT_NEAR(hero.anim.rope->GetSegLocation(8).X, hero.loc.X * CharRope::SCALAR, kEps);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_NEAR(s[1].maxXY.Y, at.Y - 16, 1e-3f);  // not hanging yet this draw

  // Segment 0 runs from mass 1 (right) to mass 0: direction 0, so the rope
  // part turns a quarter counter-clockwise and spans (10..14, -24..-20).
  hero.anim.rope->At(1).pos = hero.anim.rope->At(0).pos + Vector2(0.1f, 0);
  s = DrawRecorded(hero, at);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_NEAR(s[1].minXY.X, at.X + 10, 1e-3f);
  EXPECT_NEAR(s[1].maxXY.X, at.X + 14, 1e-3f);
  EXPECT_NEAR(s[1].minXY.Y, at.Y - 24, 1e-3f);
  EXPECT_NEAR(s[1].maxXY.Y, at.Y - 20, 1e-3f);
  // The child follows the hanging part: 10 px along it, straight up.
  EXPECT_NEAR(s[2].minXY.X, at.X + 10, 1e-3f);
  EXPECT_NEAR(s[2].maxXY.Y, at.Y - 30, 1e-3f);
}

TEST_F(CharDrawTest, TreeBarHangsTwoStrandsFromTheSharedBunch) {
  GrowBodySheet();
  Textures::State().tex[0]->cell[0]->flags = XSpriteFlags::CHAR_FLAGS_TREE_BAR;
  Character& hero = Hero(Vector2(500, 500));
  hero.face = Character::FACE_LEFT;
  hero.anim.SetAnimation("idle");
  hero.anim.frame = 0;
  RopeBunch& b = RopeBunch::Get();
  const float pi = std::numbers::pi_v<float>;
  b.charRotation[0] = {0, pi};      // strand 0: straight down, its lower cell turned over
  b.charRotation[1] = {pi / 2, 0};  // strand 1: swung to the left
  const Vector2 at(900, 600);
  const Vector2 P = at + Vector2(10, -20);
  auto s = DrawRecorded(hero, at);
  ASSERT_EQ(s.size(), 7u);  // shadow, four strand cells, the two body parts
  // Strand 0 at the part, as authored: cell 14 110 px down (turned by the
  // second angle, so it reaches up-left of its point), cell 8 at the top.
  EXPECT_NEAR(s[1].maxXY.X, P.X, 1e-3f);
  EXPECT_NEAR(s[1].maxXY.Y, P.Y + 110, 1e-3f);
  EXPECT_NEAR(s[2].minXY.X, P.X, 1e-3f);
  EXPECT_NEAR(s[2].minXY.Y, P.Y, 1e-3f);
  // Strand 1 starts 75 px (150 x the drawn scale) along the part, mirrored;
  // its lower cell hangs 110 px to the left of that.
  EXPECT_NEAR(s[3].maxXY.X, P.X + 75 - 110, 1e-3f);
  EXPECT_NEAR(s[3].minXY.Y, P.Y, 1e-3f);
  EXPECT_EQ(s[5].tex, Tex(0));
  EXPECT_NEAR(s[5].minXY.X, P.X, 1e-3f);
  // An armed bunch is disarmed once the boss is drawn.
  b.canTrig = true;
  DrawRecorded(hero, at);
  EXPECT_FALSE(b.canTrig);
}

// ------------------------------------------------------------ appearance

TEST_F(CharDrawTest, BeardHairAndHelmLayersTable) {
  const int beard = AddSheet("beard", XTexture::TYPE_CLOTHES, {0, 0});
  const int trim = AddSheet("beardtrim", XTexture::TYPE_CLOTHES, {0});
  const int hair = AddSheet("hair", XTexture::TYPE_CLOTHES, {0});
  const int base = AddSheet("hairbase", XTexture::TYPE_CLOTHES, {0});
  const int hat = AddSheet("hathair", XTexture::TYPE_CLOTHES, {0});
  const int helmSheet = AddSheet("helm", XTexture::TYPE_CLOTHES, {0});
  HairCatalog::State().hairType = {{}, {0, hair, base, hat}};
  HairCatalog::State().hairColor = {{0, Color::White()}, {1, Color(255, 0, 0, 255)}};
  BeardCatalog::State().beardType = {{}, {0, beard, trim}, {}, {}, {1, beard, trim}};
  auto& armour = world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot;
  LootDef helm = armour[0];
  helm.texIdx = helmSheet;
  armour.push_back(helm);

  Kind("hero").def = "skin";
  Character& hero = Hero(Vector2(500, 500));
  hero.face = Character::FACE_LEFT;
  hero.anim.SetAnimation("idle");
  hero.anim.frame = 0;
  CharEquipment& e = hero.equipment;
  e.active = true;
  e.armor.catalogIdx = e.boots.catalogIdx = e.gloves.catalogIdx = -1;
  e.hair = 1;
  e.hairColor = 1;
  e.beard = 1;
  e.beardColor = 1;
  constexpr int kNoHelm = -1;
  struct Case {
    int helmFlags, mode;
    std::vector<int> want;
  } cases[] = {
      {kNoHelm, 0, {beard, hair}},
      {LootDef::ARMOR_FLAGS_NONE, 0, {beard, base, helmSheet}},
      {LootDef::ARMOR_FLAGS_BEARD_COVER_HELM, 0, {trim, base, helmSheet}},
      {LootDef::ARMOR_FLAGS_MASK_HELM, 0, {helmSheet, hair}},  // the mask goes under, the beard hides
      {LootDef::ARMOR_FLAGS_HAT, 0, {beard, hat, helmSheet}},
      {LootDef::ARMOR_FLAGS_NONE, CharDraw::SPECIAL_COSMETIC_MODE_HIDE_HELM, {beard, hair}},
      {LootDef::ARMOR_FLAGS_NONE, CharDraw::SPECIAL_COSMETIC_MODE_HELM_HAIR, {beard, base}},
      {LootDef::ARMOR_FLAGS_NONE, CharDraw::SPECIAL_COSMETIC_MODE_HELM_BEARD, {trim, base}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "helm flags " << k.helmFlags << " mode " << k.mode);
    e.helm.catalogIdx = k.helmFlags == kNoHelm ? -1 : 1;
    armour[1].flags = std::max(0, k.helmFlags);
    hero.draw.specialCosmeticMode = k.mode;
    const auto s = DrawRecorded(hero, Vector2(900, 600));
    std::vector<const Texture2D*> want;
    for (int t : k.want) want.push_back(Tex(t));
    EXPECT_EQ(OverCell0(s), want);  // only the first beard cell is drawn
  }

  // Beard and hair take the catalogue colour.
  hero.draw.specialCosmeticMode = 0;
  e.helm.catalogIdx = -1;
  auto s = DrawRecorded(hero, Vector2(900, 600));
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(s[2].tex, Tex(beard));
  EXPECT_EQ(s[2].col.R, 255);
  EXPECT_EQ(s[2].col.G, 0);
  EXPECT_EQ(s[2].col.A, 255);

  // An open jaw stretches the beard; the epic beard less, a pixel lower.
  hero.anim.mouthFrame = 1;
  hero.anim.mouthShape = CharAnim::MOUTHSHAPE_TALL;
  const float top = 600 - 20;
  s = DrawRecorded(hero, Vector2(900, 600));
  EXPECT_NEAR(s[2].maxXY.Y - s[2].minXY.Y, 4 * 1.1f, 1e-3f);
  EXPECT_NEAR(s[2].minXY.Y, top, 1e-3f);
  e.beard = 4;
  s = DrawRecorded(hero, Vector2(900, 600));
  EXPECT_NEAR(s[2].maxXY.Y - s[2].minXY.Y, 4 * 1.05f, 1e-3f);
  EXPECT_NEAR(s[2].minXY.Y, top + 0.5f, 1e-3f);
}

TEST_F(CharDrawTest, EquippedBodyComesFromTheSkinCatalogue) {
  const int skinBody = AddSheet("skinbody", XTexture::TYPE_CHAR, {0, 0, 0, 12});
  SkinCatalog::State().skin = {{0, {skinBody, -1}, {-1, -1}, false, {}}};
  Kind("hero").def = "skin";
  Character& hero = Hero(Vector2(500, 500));
  hero.anim.SetAnimation("idle");
  CharEquipment& e = hero.equipment;
  e.armor.catalogIdx = -1;
  e.skinIdx = 0;
  struct Case {
    bool active;
    int skinClass, skinIdx;
    int want;
  } cases[] = {
      {true, 0, 0, skinBody},
      {true, 1, 0, 0},   // the catalogue has no sheet for this body class
      {true, 0, 5, 0},   // a skin outside the catalogue
      {false, 0, 0, 0},  // not dressed: the kind's own sheet
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.active << " class " << k.skinClass << " skin " << k.skinIdx);
    e.active = k.active;
    e.skinClass = k.skinClass;
    e.skinIdx = k.skinIdx;
    EXPECT_EQ(hero.draw.GetBodySheet(), k.want);
    const auto s = DrawRecorded(hero, Vector2(900, 600));
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[1].tex, Tex(k.want));
  }
}

// A new look whose sheets are still streaming (a hair or a body class
// picked in creation, a sheet that never arrives here) leaves the look last
// drawn complete on screen: the old body and clothes, never the character
// gone. Put back, the look draws complete again.
TEST_F(CharDrawTest, ANewLookStillStreamingKeepsTheLastCompleteLook) {
  Textures::State().tex.push_back(std::make_unique<XTexture>("newhair", XTexture::TYPE_CLOTHES, Cells({0})));
  const int hairSheet = static_cast<int>(Textures::State().tex.size()) - 1;
  Textures::State().tex.push_back(std::make_unique<XTexture>("newbody", XTexture::TYPE_CHAR, Cells({0, 0, 0, 12})));
  const int bodySheet = static_cast<int>(Textures::State().tex.size()) - 1;
  Textures::Program().streamLoad = [](const std::string&) -> Texture2D* { return nullptr; };
  Textures::Program().backOffSleep = [](int) {};
  HairCatalog::State().hairType = {{}, {0, hairSheet}};
  SkinCatalog::State().skin = {{0, {0, bodySheet}, {-1, -1}, false, {}}};
  Kind("hero").def = "skin";
  Character& hero = Hero(Vector2(500, 500));
  hero.anim.SetAnimation("idle");
  CharEquipment& e = hero.equipment;
  e.active = true;
  e.armor.catalogIdx = 0;
  e.skinIdx = 0;
  auto drawn = [&] {
    int body = 0, plate = 0;
    for (const auto& sp : DrawRecorded(hero, Vector2(900, 600))) body += sp.tex == Tex(0), plate += sp.tex == Tex(2);
    return std::pair(body, plate);
  };
  const auto complete = drawn();
  ASSERT_EQ(complete.first, 2);
  ASSERT_GT(complete.second, 0);
  struct Case {
    const char* what;
    int hair, skinClass;
  } cases[] = {{"a new hair", 1, 0}, {"a new body class", 0, 1}, {"both", 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    e.hair = k.hair;
    e.skinClass = k.skinClass;
    EXPECT_EQ(drawn(), complete);
    e.hair = 0;
    e.skinClass = 0;
    EXPECT_EQ(drawn(), complete);
  }
  Textures::JoinStreaming();
  Textures::Program().streamLoad = nullptr;
  Textures::Program().backOffSleep = nullptr;
}

// ------------------------------------------------------------ debug and light

std::vector<std::string> gConsole;

TEST_F(CharDrawTest, CoordinatesGoToTheConsoleOnTheLeftStickClick) {
  EXPECT_EQ(CharDraw::CoordsLine(Vector2(123.5f, -40)), "new Vector2(123.5f, -40f),");
  gConsole.clear();
  GameConsole::SetSink([](std::string_view l) { gConsole.emplace_back(l); });
  Character& hero = Hero(Vector2(500.25f, 700));
  hero.anim.SetAnimation("idle");
  DebugMgr::State().showCoords = true;
  DrawRecorded(hero, Vector2(900, 600));
  EXPECT_TRUE(gConsole.empty());  // no click
  PlayerMgr::State().player[0]->keyL3Toggle = true;
  DrawRecorded(hero, Vector2(900, 600));
  EXPECT_EQ(gConsole, std::vector<std::string>{"new Vector2(500.25f, 700f),"});
  DebugMgr::State().showCoords = false;
  DrawRecorded(hero, Vector2(900, 600));
  EXPECT_EQ(gConsole.size(), 1u);
  GameConsole::SetSink(nullptr);
}

TEST_F(CharDrawTest, LanternInTheMiddleOfTheViewKeepsTheGreenLightOn) {
  GlowMgr& glow = MapMgr::State().glow;
  Textures::State().tex[0]->cell[0]->flags = XSpriteFlags::CHAR_FLAGS_LANTERN;
  Character& hero = Hero(Vector2(500, 500));
  hero.face = Character::FACE_LEFT;
  hero.anim.SetAnimation("idle");
  // The lantern hangs at the feet + (10, 20); the middle 60 % of the
  // 1920 x 1080 view is (384..1536, 216..864).
  struct Case {
    Vector2 at;
    float hp;
    float want;
  } cases[] = {
      {{900, 600}, 10, CharDraw::GREEN_LANTERN_HOLD},
      {{370, 600}, 10, 0},   // lantern at x 380
      {{900, 190}, 10, 0},   // lantern at y 210
      {{900, 850}, 10, 0},   // lantern at y 870
      {{900, 600}, 0, 0},    // the dead carry no light
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.at.X << "," << k.at.Y << " hp " << k.hp);
    glow.greenLanternFrame = 0;
    hero.hp = k.hp;
    DrawRecorded(hero, k.at);
    EXPECT_FLOAT_EQ(glow.greenLanternFrame, k.want);
  }
}

TEST_F(CharDrawTest, ClothLegSlopeTable) {
  // Pose 2 gains a cloth anchor (body cell 14) above two feet (43, 44) and
  // a leg (37) whose flip marks it reversed.
  Frame& f = *CharDefMgr::State().charDefList[0].GetFrame(2);
  f.parts = 6;
  const Vector2 anchorAt(0, -60), lowFoot(-10, 0), highFoot(20, -5);
  f.part[2].idx = 14;
  f.part[2].location = anchorAt;
  f.part[3].idx = 43;
  f.part[3].location = lowFoot;
  f.part[4].idx = 44;
  f.part[4].location = highFoot;
  f.part[5].idx = 37;
  Kind("hero").def = "skin";
  Character& hero = Hero(Vector2(500, 500));
  hero.face = Character::FACE_LEFT;
  hero.equipment.active = true;
  hero.equipment.armor.catalogIdx = 0;
  LootDef& plate = world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot[0];
  const Vector2 at(900, 600);
  const Vector2 A = ScrollManager::GetRealLoc(at + anchorAt, 0);
  const Vector2 L = ScrollManager::GetRealLoc(at + lowFoot, 0);
  const float drop = L.Y - A.Y;
  struct Case {
    int flags;
    const char* anim;
    float foreTime;
    int reversed;
    int face;
    float slope;
  } cases[] = {
      // A coat leans off the lower foot, 20 px behind it (facing left: +).
      {LootDef::ARMOR_FLAGS_COAT, "run", 0, 0, 1, (L.X + 20 - A.X) / drop},
      {LootDef::ARMOR_FLAGS_COAT, "idle", 0, 0, -1, 0},  // standing: no leg
      // Other cloths only while in front, from the anchor 12 px over.
      {LootDef::ARMOR_FLAGS_SCARF, "run", 0, 0, -1, 0},
      {LootDef::ARMOR_FLAGS_SCARF, "run", 1, 0, 1, (L.X - (A.X + 12)) / drop},
      {LootDef::ARMOR_FLAGS_CAPE, "run", 1, 1, 0, (L.X - (A.X + 12)) / drop},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.flags << " " << k.anim << " fore " << k.foreTime << " rev " << k.reversed);
    plate.flags = k.flags;
    hero.anim.SetAnimation(k.anim, true, false);
    hero.update.foreCapeTime = k.foreTime;
    f.part[5].flip = k.reversed;
    DrawRecorded(hero, at);
    ASSERT_NE(hero.draw.charCloth[0], nullptr);
    EXPECT_EQ(hero.draw.charCloth[0]->legFace, k.face);
    EXPECT_NEAR(hero.draw.charCloth[0]->legSlope, k.slope, 1e-4f);
  }
}

}  // namespace
}  // namespace chartest
