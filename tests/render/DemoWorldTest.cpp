// A screenshot of the demo world: the demo content is built, its sheets are
// loaded through the game's sheet list and content manager, and the yard by
// the shrine is drawn with the game's own map drawing. The hero and a soldier
// stand in it, posed by a small skeleton blit of this test (the first key of
// "idle" and of "attack"), since character drawing is not part of this
// picture's subject. The picture is written to the render output folder as
// demo_world.png for anyone to look at.

#include <filesystem>
#include <set>
#include <string>

#include "base/FileMgr.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "content/CharDefMgr.h"
#include "content/ScriptCommandParser.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapSheets.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "shell/WorldReset.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/DemoWorldFolder.h"

namespace fs = std::filesystem;

namespace {

class DemoWorld : public RealBackendTest {
 protected:
  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    RealBackendTest::TearDown();
  }

  // Draws pose `frameIdx` of a definition standing at world point `feet`,
  // facing left (as the art is authored), body cells from `bodySheet`,
  // weapon and shield cells from the given item sheets.
  void DrawPose(const CharDef& def, int frameIdx, Vector2 feet, const char* bodySheet, const char* weaponSheet,
                const char* shieldSheet) {
    const Frame* source = def.GetFrame(frameIdx);
    ASSERT_NE(source, nullptr);
    Frame f = *source;
    for (int p = 0; p < f.parts; ++p) {
      Part& q = f.part[static_cast<size_t>(p)];
      q.drawLoc = q.location;
      q.drawRotation = q.rotation;
      q.drawParentLocOffset = q.parentLocOffset;
      q.drawParentRotationOffset = q.parentRotationOffset;
    }
    f.UpdateAllDrawChildren(0, 1, 0);
    const float scale = ScrollManager::GetSize(0);
    const Vector2 at = ScrollManager::GetScreenLoc(feet, 0);
    for (int p = 0; p < f.parts; ++p) {
      const Part& q = f.part[static_cast<size_t>(p)];
      const char* sheet = nullptr;
      int cell = q.idx;
      if (q.idx < 0) continue;
      if (q.idx < Part::BODY_MAX) {
        sheet = bodySheet;
      } else if (q.idx < Part::WEAP_IDX + Part::SWOOSH_1) {
        sheet = weaponSheet;
        cell -= Part::WEAP_IDX;
      } else if (q.idx >= Part::SHIELD_IDX && q.idx < Part::SHIELD_IDX + Part::SHIELD_MAX) {
        sheet = shieldSheet;
        cell -= Part::SHIELD_IDX;
      }
      if (!sheet) continue;  // trails and trigger points
      XTexture* tex = Textures::State().tex[static_cast<size_t>(Textures::GetTextureIdx(sheet))].get();
      if (!tex->GetTexture()) continue;
      tex->Draw(at + q.drawLoc * scale, cell, q.scaling * (0.5f * scale), q.drawRotation, 1, 1, 1, 1);
    }
  }

  std::string root_;
  std::unique_ptr<ContentManager> content_;
};

TEST_F(DemoWorld, TheYardByTheShrineIsDrawn) {
  constexpr int kW = 480, kH = 270;
  Resize(kW, kH);
  ASSERT_NO_FATAL_FAILURE(root_ = demoworld::Path());

  ScriptCommandParser::Init();
  Rand::Init();
  CharDefMgr::Init(root_);
  content_ = std::make_unique<ContentManager>(device_.get(), root_ + "Content");
  Textures::Init(content_.get(), root_);
  // Sheets that stream on first use are loaded here at once.
  for (const char* name : {"w_sword", "s_shield_tower", "skin2v"}) {
    XTexture* t = Textures::State().tex[static_cast<size_t>(Textures::GetTextureIdx(name))].get();
    // (IsLoaded would start a streaming thread; this test loads them itself.)
    if (!t->GetTexture()) t->SetTexture(content_->LoadTexture(std::string("gfx/") + name));
  }
  SpriteTools::Init(device_.get());
  ScrollManager::Init(device_.get(), Vector2(kW, kH));
  ScrollManager::State().scroll = Vector2(1150, 14640);
  ScrollManager::State().zoom = -11;
  ScrollManager::UpdateCannedValues();

  Map map;
  {
    BinaryReader r = BinaryReader::FromFile(root_ + "map/data/fortress.zax");
    map.Read(r, MapSheets::FromTextures());
  }

  device_->Clear(Color(150, 175, 210, 255));
  map.Draw(0, Layer::O_FORE_5 + 1, nullptr, nullptr, 1, nullptr);
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();

  SpriteTools::BeginAlpha();
  const CharDef& hero = CharDefMgr::State().charDefList[CharDefMgr::DEF_MALE];
  const CharDef& soldier = CharDefMgr::State().charDefList[CharDefMgr::DEF_SOLDIER];
  auto firstPose = [](const CharDef& d, const char* anim) {
    return d.animation[static_cast<size_t>(d.GetAnimationIdx(anim))]->keyFrame[0].frameRef;
  };
  DrawPose(hero, firstPose(hero, "idle"), Vector2(900, 14816), "skin2v", "w_sword", "s_shield_tower");
  DrawPose(soldier, firstPose(soldier, "attack"), Vector2(1130, 14816), "soldier", nullptr, nullptr);
  SpriteTools::End();

  const Image shot = Capture();
  fs::create_directories(RenderOutputDir());
  WritePng(RenderOutputDir() + "/demo_world.png", shot);

  // Not an empty picture: the sky colour covers at most part of it, and
  // the ground, the shrine, the grass and the two characters bring many
  // colours.
  int sky = 0;
  std::set<uint32_t> colours;
  for (const Color& c : shot.pixels) {
    if (c == Color(150, 175, 210, 255)) ++sky;
    colours.insert(c.PackedValue());
  }
  EXPECT_LT(sky, kW * kH * 3 / 4);
  EXPECT_GT(colours.size(), 200u);
  // The ground is drawn across the bottom of the view (the yard's floor lies
  // below the scroll point).
  const Color ground = shot.pixels[static_cast<size_t>((kH - 4) * kW + kW / 2)];
  EXPECT_NE(ground, Color(150, 175, 210, 255));
}

}  // namespace
