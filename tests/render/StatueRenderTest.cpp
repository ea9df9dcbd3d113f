// A death statue on the real backend: its picture rendered into its own
// target (the crystals and the hero in the pose it died in), then drawn
// through the statue effect: whole and crystal-blue once grown, breaking
// up in the second after a strike. The pictures go to the render output
// folder (statue_whole.png, statue_struck.png) for anyone to look at.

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
#include "content/CharDefMgr.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "map/VeskStatueMgr.h"
#include "particles/ParticleManager.h"
#include "platform/content/ContentManager.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/DemoWorldFolder.h"
#include "world/World.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 320, kH = 240;
const Color kBackdrop(40, 40, 48, 255);
const Vector2 kPlace(1000, 14000);

class StatueRender : public RealBackendTest {
 protected:
  void SetUp() override {
    RealBackendTest::SetUp();
    Resize(kW, kH);
    ASSERT_NO_FATAL_FAILURE(root_ = demoworld::Path());
    ScriptCommandParser::Init();
    GameStateManager::Init();
    Rand::Seed(5);
    FrameClock::State().frameTime = 1.0f / 60;
    CharDefMgr::Init(root_);
    content_ = std::make_unique<ContentManager>(device_.get(), root_ + "Content");
    Textures::Init(content_.get(), root_);
    SpriteTools::Init(device_.get());
    ScrollManager::Init(device_.get(), Vector2(kW, kH));
    ScrollManager::State().scroll = kPlace - Vector2(0, 60);
    // Zoom in until plane 0 draws at full size.
    for (ScrollManager::State().zoom = -40; ScrollManager::State().zoom < 0; ScrollManager::State().zoom += 0.05f) {
      ScrollManager::UpdateCannedValues();
      if (ScrollManager::GetSize(0) >= 1) break;
    }
    ParticleManager::Init();
    BinaryReader monsters = BinaryReader::FromFile(root_ + MonsterCatalog::PATH);
    monsters_.ReadMaster(monsters);
    Loaded::State().monsterCatalog = &monsters_;
    for (const char* name : {"skin", "sprites"}) {
      const int idx = Textures::GetTextureIdx(name);
      ASSERT_GE(idx, 0) << name;
      XTexture* t = Textures::State().tex[static_cast<size_t>(idx)].get();
      if (!t->GetTexture()) t->SetTexture(content_->LoadTexture(std::string("gfx/") + name));
    }
    VeskStatueMgr::Init(content_.get(), device_.get());
    PlayerMgr::Init();
    const int i = CharMgr::AddCharacter("hero", kPlace + Vector2(300, 0), Character::FACE_RIGHT, 0, 0);
    ASSERT_GE(i, 0);
    hero_ = &CharMgr::State().character[i];
    hero_->SetPlayerIdx(0);
    PlayerMgr::State().player[0]->active = true;
  }
  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    RealBackendTest::TearDown();
  }

  Image Shot(const char* name) {
    device_->Clear(kBackdrop);
    VeskStatueMgr::Draw();
    Image img = Capture();
    WritePng(RenderOutputDir() + "/" + name, img);
    return img;
  }
  // Pixels that are not backdrop, and how many of them are bluer than red.
  static void Count(const Image& img, int& drawn, int& blue) {
    drawn = blue = 0;
    for (const Color& c : img.pixels) {
      if (c == kBackdrop) continue;
      ++drawn;
      blue += c.B > c.R ? 1 : 0;
    }
  }

  // The test's own world: fresh for each test and dropped after it.
  OwnProgram program_;
  OwnWorld ownWorld_;
  std::string root_;
  std::unique_ptr<ContentManager> content_;
  MonsterCatalog monsters_;
  Character* hero_ = nullptr;
};

TEST_F(StatueRender, AStatueIsDrawnWholeInCrystalAndBreaksUpWhenStruck) {
  Player& p = *PlayerMgr::State().player[0];
  p.vesk = 500;
  hero_->anim.SetAnimation("idle", true, false);
  p.CreateVeskStatue(*hero_, kPlace);
  hero_->anim.SetAnimation("run", true, false);
  ASSERT_TRUE(VeskStatueMgr::State().needsVeskStatue);
  VeskStatueMgr::ProcessVeskStatues(device_.get());
  EXPECT_FALSE(VeskStatueMgr::State().needsVeskStatue);
  EXPECT_EQ(device_->GetRenderTarget(), nullptr) << "the screen is the target again";
  EXPECT_EQ(hero_->anim.animName, "run") << "the hero's own pose is kept";

  // Just made, the statue has yet to grow in.
  int fresh = 0, freshBlue = 0;
  Count(Shot("statue_new.png"), fresh, freshBlue);

  p.statue.frame = 3;
  int whole = 0, blue = 0;
  Count(Shot("statue_whole.png"), whole, blue);
  EXPECT_GT(whole, 3000) << "the statue covers a good part of its 150 x 150 px";
  EXPECT_GT(blue, whole * 8 / 10) << "crystal blue";
  EXPECT_LT(fresh, whole / 4);

  // Its picture goes with the device's targets and is rendered again.
  VeskStatueMgr::ReleaseTargs();
  int gone = 0, goneBlue = 0;
  Count(Shot("statue_released.png"), gone, goneBlue);
  EXPECT_EQ(gone, 0);
  EXPECT_TRUE(VeskStatueMgr::State().needsVeskStatue) << "asked for again";
  VeskStatueMgr::ProcessVeskStatues(device_.get());
  int again = 0, againBlue = 0;
  Count(Shot("statue_again.png"), again, againBlue);
  EXPECT_EQ(again, whole);

  p.statue.destroyFrame = 0.8f;
  int struck = 0, struckBlue = 0;
  Count(Shot("statue_struck.png"), struck, struckBlue);
  EXPECT_LT(struck, whole / 2) << "most of it has broken away";
}

}  // namespace
