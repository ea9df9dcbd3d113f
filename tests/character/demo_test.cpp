// The hero on the demo world "fortress": it lands on the rampart where a new
// game starts, walks, runs, jumps and lands in the hall, drops through the rampart's planks into the shaft and dies at
// the bottom, and climbs the long ladder from the hall. Headless, driven by
// its virtual keys, with a fixed seed. The demo content is written by the
// demo-content builder into a temporary folder (the test is skipped when the
// builder has not been built).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/CharDefMgr.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "core/FileMgr.h"
#include "core/Textures.h"
#include "core/XTexture.h"
#include "map/MapSheets.h"
#include "tests/character/CharFixture.h"
#include "tests/character/StandInUpdate.h"

namespace chartest {
namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;
// Places of the demo world (cells 64 x 32 px).
constexpr float kRampartY = 155 * 32;  // the rampart floor, where a new game starts
constexpr float kHallY = 463 * 32;     // the hall floor
constexpr int kShaftCol = 63;          // the shaft beside the ladder: planks on top, nothing below
constexpr int kLadderCol = 62;         // the ladder from the hall up to the rampart

fs::path DemoBuilder() {
  if (const char* bin = std::getenv("VI_BINARY_DIR")) return fs::path(bin) / "bin" / "demo-content";
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path().parent_path() / "bin" / "demo-content";
}

class DemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path builder = DemoBuilder();
    if (builder.empty() || !fs::exists(builder)) return;
    dir_ = new fs::path(fs::temp_directory_path() / ("vi_chars_demo_" + std::to_string(getpid())));
    const std::string cmd = builder.string() + " " + dir_->string() + " > /dev/null";
    if (std::system(cmd.c_str()) != 0) {
      delete dir_;
      dir_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    if (!dir_) return;
    std::error_code ec;
    fs::remove_all(*dir_, ec);
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "the demo-content builder is not built (" << DemoBuilder() << ")";
    const std::string root = dir_->string() + "/";
    ScriptCommandParser::Init();
    GameStateManager::Init();
    GameStateManager::gameState = GameStateManager::GAME_STATE_PLAYING;
    DebugMgr::Reset();
    InputMgr::Init();
    Rand::Seed(11);
    Game1::frameTime = Game1::realTime = kDt;
    ScrollManager::Init(nullptr, Vector2(1920, 1080));

    BinaryReader list = BinaryReader::FromFile(root + Textures::LIST_PATH);
    sheets_ = Textures::ReadSheetList(list);
    BinaryReader mapFile = BinaryReader::FromFile(root + "map/data/fortress.zax");
    map_.Read(mapFile, MapSheets(sheets_));
    MapMgr::map = &map_;
    CharDefMgr::Init(root);
    BinaryReader monsters = BinaryReader::FromFile(root + MonsterCatalog::PATH);
    monsters_.ReadMaster(monsters);
    Game1::monsterCatalog = &monsters_;
    BinaryReader loot = BinaryReader::FromFile(root + LootCatalog::PATH);
    loot_.ReadMaster(loot);
    Game1::lootCatalog = &loot_;

    PlayerMgr::Init();
    CharMgr::Init();
    const int i = CharMgr::AddCharacter("hero", Vector2(3377, kRampartY), Character::FACE_RIGHT, 0, 0);
    ASSERT_GE(i, 0);
    hero_ = &CharMgr::character[i];
    hero_->SetPlayerIdx(0);
  }
  void TearDown() override {
    CharMgr::Shutdown();
    PlayerMgr::Reset();
    MapMgr::map = nullptr;
    Game1::monsterCatalog = nullptr;
    Game1::lootCatalog = nullptr;
    CharDefMgr::Reset();
    GameStateManager::Init();
  }

  void Frame(const std::function<void(CharKeys&)>& keys) {
    hero_->keys.Clear();
    if (keys) keys(hero_->keys);
    hero_->anim.Update(kDt, false);
    StandInFrame(*hero_, kDt);
  }
  // Frames until `done` (or `limit` frames); the number of frames run.
  int Until(int limit, const std::function<bool()>& done, const std::function<void(CharKeys&)>& keys = nullptr) {
    int n = 0;
    while (n < limit && !done()) {
      Frame(keys);
      ++n;
    }
    return n;
  }
  // Puts the hero in the air just above `at`, its fall starting there.
  void Teleport(Vector2 at) {
    hero_->loc = at - Vector2(0, 40);
    hero_->state = Character::STATE_AIR;
    hero_->traj = Vector2();
    hero_->update.lastGroundedLoc = hero_->loc;
    hero_->anim.SetAnimation("fly");
  }
  // Lands the hero from where it stands.
  void Settle() {
    Until(300, [this] { return hero_->state == Character::STATE_GROUND; });
    Until(120, [this] { return hero_->anim.animName == "idle"; });
  }

  static inline fs::path* dir_ = nullptr;
  std::vector<std::unique_ptr<XTexture>> sheets_;
  Map map_;
  MonsterCatalog monsters_;
  LootCatalog loot_;
  Character* hero_ = nullptr;
};

TEST_F(DemoTest, TheHeroWalksRunsJumpsAndLands) {
  // The new game's start on the rampart.
  Settle();
  ASSERT_EQ(hero_->state, Character::STATE_GROUND);
  EXPECT_EQ(hero_->loc.Y, kRampartY);
  EXPECT_EQ(hero_->anim.animName, "idle") << "the landing chains back to standing";

  // The hall's long flat floor, from under the balcony toward the shaft.
  Teleport(Vector2(50 * 64, kHallY));
  Settle();
  ASSERT_EQ(hero_->loc.Y, kHallY);
  const float x0 = hero_->loc.X;
  Until(30, [] { return false; }, [](CharKeys& k) { k.keyRightWalk = true; });
  const float walked = hero_->loc.X - x0;
  Until(30, [] { return false; }, [](CharKeys& k) { k.keyRightRun = true; });
  const float ran = hero_->loc.X - x0 - walked;
  EXPECT_NEAR(walked, 0.24f * 500 * 0.5f, 5);
  EXPECT_NEAR(ran, 500 * 0.5f, 15);
  EXPECT_EQ(hero_->loc.Y, kHallY);

  // A jump in the open shaft.
  Teleport(Vector2(kShaftCol * 64 + 32, kHallY));
  Settle();
  ASSERT_EQ(hero_->loc.Y, kHallY);
  Frame([](CharKeys& k) { k.keyJump = true; });
  EXPECT_EQ(hero_->state, Character::STATE_AIR) << "the jump's first keyframe lifts off (" << hero_->anim.animName << ")";
  float top = hero_->loc.Y;
  Until(180, [this, &top] {
    top = std::min(top, hero_->loc.Y);
    return hero_->state == Character::STATE_GROUND;
  });
  EXPECT_EQ(hero_->state, Character::STATE_GROUND);
  EXPECT_EQ(hero_->loc.Y, kHallY);
  EXPECT_NEAR(kHallY - top, 1000.0f * 1000.0f / (2 * Character::GRAVITY), 25) << "a jump of 1000 px/s";
  EXPECT_EQ(hero_->anim.animName, "land");
  EXPECT_EQ(hero_->hp, 100);
}

TEST_F(DemoTest, TheHeroDropsThroughTheRampartIntoTheShaftAndDies) {
  Teleport(Vector2(kShaftCol * 64 + 32, kRampartY));
  Settle();
  ASSERT_EQ(hero_->loc.Y, kRampartY);
  Frame([](CharKeys& k) {
    k.keyDown = true;
    k.keyJump = true;
  });
  EXPECT_EQ(hero_->state, Character::STATE_AIR);
  Until(900, [this] { return hero_->state == Character::STATE_GROUND; });
  EXPECT_EQ(hero_->loc.Y, kHallY) << "at the bottom of the shaft";
  EXPECT_EQ(hero_->hp, 0);
  EXPECT_EQ(hero_->anim.animName, "hitlanddie");
  EXPECT_FLOAT_EQ(PlayerMgr::player[0]->hitVibration, 1);
}

TEST_F(DemoTest, TheHeroClimbsTheLadderFromTheHall) {
  Teleport(Vector2(kLadderCol * 64 + 32, kHallY));
  Settle();
  ASSERT_EQ(hero_->loc.Y, kHallY);
  Frame([](CharKeys& k) { k.keyJump = true; });
  Until(60, [this] { return hero_->anim.animName == "ladder"; }, [](CharKeys& k) { k.keyUp = true; });
  ASSERT_EQ(hero_->anim.animName, "ladder");
  EXPECT_EQ(hero_->loc.X, kLadderCol * 64) << "on the rail at the cell's left edge";
  EXPECT_EQ(hero_->face, Character::FACE_LEFT);
  const float start = hero_->loc.Y;
  // Up the whole ladder, 64 px a cycle, until it steps off at the top.
  Until(3000, [this] { return hero_->anim.animName == "ladderupoff"; }, [](CharKeys& k) { k.keyUp = true; });
  EXPECT_EQ(hero_->anim.animName, "ladderupoff");
  EXPECT_LT(hero_->loc.Y, kRampartY + 64) << "at the top of the ladder";
  EXPECT_GT(start - hero_->loc.Y, 9000);
  EXPECT_EQ(hero_->hp, 100);
}

}  // namespace
}  // namespace chartest
