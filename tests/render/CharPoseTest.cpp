// The demo hero drawn by the game's own character drawing on the real
// backend, in a table of (animation, keyframe, tick, facing), each compared
// with its expected picture in tests/fixtures/poses/ within a small
// per-channel tolerance. The hero wears the demo's knight armour (over bare
// feet), a sword and a tower shield.
//
// The expected pictures are made by this test itself: run it once with
// VI_UPDATE_GOLDEN=1 and it writes them instead of comparing (look at them
// before keeping them). A failing comparison writes the actual and the
// expected picture to the render output folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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
#include "platform/content/ContentManager.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/GameStateManager.h"
#include "tests/render/DemoCharsFixture.h"
#include "tests/render/RenderSupport.h"
#include "tools/demo-content/DemoContent.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 96, kH = 112;
// The picture is drawn at this plane-0 scale (the shadow uses plane 0's).
constexpr float kScale = 0.75f;
const Color kBackdrop(70, 90, 110, 255);

struct Pose {
  const char* name;  // expected picture tests/fixtures/poses/<name>.png
  const char* anim;
  int key;
  float tick;  // ticks into the key (blending keys move in steps)
  int face;
};

const Pose kPoses[] = {
    {"idle_left", "idle", 0, 0, Character::FACE_LEFT},
    {"idle_right", "idle", 0, 0, Character::FACE_RIGHT},
    {"run_right", "run", 1, 0, Character::FACE_RIGHT},
    {"attack_wind_left", "attack", 0, 0, Character::FACE_LEFT},
    {"attack_hit_right", "attack", 1, 0, Character::FACE_RIGHT},
    {"fly_left", "fly", 0, 0, Character::FACE_LEFT},
};

bool UpdateGolden() {
  const char* v = std::getenv("VI_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

std::string GoldenPath(const std::string& name) {
  return SourceDir() + "/tests/fixtures/poses/" + name + ".png";
}

bool ReadGolden(const std::string& name, Image& out) {
  std::ifstream f(GoldenPath(name), std::ios::binary);
  if (!f) return false;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  out = DecodeImage(bytes, name);
  return out.width > 0;
}

class CharPose : public DemoChars {
 protected:
  void SetUp() override {
    SetUpWorld(kW, kH, 3);
    if (HasFatalFailure()) return;
    const int i = CharMgr::AddCharacter("hero", Vector2(1000, 14000), Character::FACE_LEFT, 0, 0);
    ASSERT_GE(i, 0);
    hero_ = &CharMgr::State().character[i];
    hero_->SetPlayerIdx(0);
    Equip("sword", "shield_tower", "knight_armor");
    // The outfit's sheets stream on first use in the game; here they are
    // loaded at once.
    for (const char* name : {"skin", "sprites", "w_sword", "s_shield_tower", "a_knight_armor", "a_smallclothes_boots"})
      LoadSheet(name);
  }

  void Equip(const char* weapon, const char* shield, const char* armor) {
    int cat = -1, idx = -1;
    ASSERT_NE(loot_.FindLoot(weapon, &cat, &idx), nullptr) << weapon;
    CharEquipment& e = hero_->equipment;
    e.loadoutIdx = 0;
    e.loadout[0][CharEquipment::LOADOUT_WEAPON] = {idx, cat, -1};
    ASSERT_NE(loot_.FindLoot(shield, &cat, &idx), nullptr) << shield;
    e.loadout[0][CharEquipment::LOADOUT_SHIELD] = {idx, cat, -1};
    e.twoHanded = {false, false};
    ASSERT_NE(loot_.FindLoot(armor, &cat, &idx), nullptr) << armor;
    e.armor.catalogIdx = idx;
  }

  void LoadSheet(const char* name) {
    const int idx = Textures::GetTextureIdx(name);
    ASSERT_GE(idx, 0) << name;
    XTexture* t = Textures::State().tex[static_cast<size_t>(idx)].get();
    if (!t->GetTexture()) t->SetTexture(content_->LoadTexture(std::string("gfx/") + name));
    ASSERT_NE(t->GetTexture(), nullptr) << name;
  }

  Image DrawPose(const Pose& p) {
    hero_->face = p.face;
    hero_->anim.SetAnimation(p.anim, true, false);
    EXPECT_EQ(hero_->anim.animName, p.anim) << "the demo hero has no \"" << p.anim << "\"";
    hero_->anim.key = p.key;
    hero_->anim.frame = p.tick;
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    hero_->draw.Draw(Vector2(kW / 2.0f, kH - 8.0f), ScrollManager::GetSize(0), false);
    SpriteTools::End();
    return Capture();
  }

  Character* hero_ = nullptr;
};

TEST_F(CharPose, HeroPosesMatchTheirPictures) {
  // Zoom in until plane 0 draws at the picture's scale.
  for (ScrollManager::State().zoom = -40; ScrollManager::State().zoom < 0; ScrollManager::State().zoom += 0.05f) {
    ScrollManager::UpdateCannedValues();
    if (ScrollManager::GetSize(0) >= kScale) break;
  }
  ASSERT_NEAR(ScrollManager::GetSize(0), kScale, 0.02f);

  std::vector<Image> shots;
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(p.name);
    Image shot = DrawPose(p);
    // Something of the hero shows.
    int drawn = 0;
    for (const Color& c : shot.pixels) drawn += c != kBackdrop;
    EXPECT_GT(drawn, 300);
    if (UpdateGolden()) {
      fs::create_directories(fs::path(GoldenPath(p.name)).parent_path());
      ASSERT_TRUE(WritePng(GoldenPath(p.name), shot)) << GoldenPath(p.name);
    } else {
      Image expected;
      ASSERT_TRUE(ReadGolden(p.name, expected))
          << "no expected picture " << GoldenPath(p.name) << " (run once with VI_UPDATE_GOLDEN=1)";
      EXPECT_TRUE(ImagesMatch(expected, shot, std::string("pose_") + p.name, 8));
    }
    shots.push_back(std::move(shot));
  }
  // The comparison tells poses apart: each pose's picture differs from
  // every other pose's beyond the tolerance.
  for (size_t a = 0; a < shots.size(); ++a)
    for (size_t b = a + 1; b < shots.size(); ++b) {
      int differ = 0;
      for (size_t k = 0; k < shots[a].pixels.size(); ++k) {
        const Color x = shots[a].pixels[k], y = shots[b].pixels[k];
        differ += std::abs(x.R - y.R) > 8 || std::abs(x.G - y.G) > 8 || std::abs(x.B - y.B) > 8;
      }
      EXPECT_GT(differ, 50) << kPoses[a].name << " and " << kPoses[b].name << " look alike";
    }
}

}  // namespace
