// The unload: the demo world loaded by the game's own loader, the game
// stopped, WorldReset::Unload; twice. Each unload leaves the process as it
// was before anything loaded, and the second the same as the first: no
// manager keeps a pointer into the content that went, no texture or effect
// stays alive on the device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/Sound.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "content/CharDefMgr.h"
#include "content/SkillTree.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "map/GlowMgr.h"
#include "map/MapMgr.h"
#include "map/SmashMgr.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/LogoRender.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
#include "render/GameRender.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"
#include "shell/Game1.h"
#include "shell/Loader.h"
#include "shell/WorldReset.h"
#include "tests/support/DemoWorldFolder.h"

namespace fs = std::filesystem;

namespace {

using Fields = std::vector<std::pair<std::string, double>>;

// What start-up loads, by name: the pointers as set or not, the tables by
// size, and what lives on the device.
Fields ProcessFields() {
  Fields f;
  auto add = [&f](const char* name, double v) { f.emplace_back(name, v); };
  auto set = [&add](const char* name, const void* p) { add(name, p != nullptr); };
  set("loot catalogue", Loaded::State().lootCatalog);
  set("monster catalogue", Loaded::State().monsterCatalog);
  set("string table", Loaded::State().dialog);
  set("title list", Loaded::State().charSaveList);
  // What those point at: the content's, let go with it.
  set("held string table", Game1::Catalogues().dialog.get());
  set("held loot catalogue", Game1::Catalogues().lootCatalog.get());
  set("held monster catalogue", Game1::Catalogues().monsterCatalog.get());
  set("held title list", Game1::Catalogues().charSaveList.get());
  set("white texture", Loaded::State().nullTex);
  set("sprite batch", SpriteTools::State().sprite);
  add("pool high-water mark", CharMgr::State().maxChars);
  set("player 0", PlayerMgr::State().player[0]);
  set("map", MapMgr::Content().map);
  set("glow stain", GlowMgr::Content().cloudsTex);
  set("map backdrop 0", MapMgr::Content().mapBack[0]);
  set("world map", MapMgr::Content().worldMap);
  add("level label", !PlayerStats::Content().strs[PlayerStats::STR_LEVEL].empty());
  add("texture sheets", double(Textures::State().tex.size()));
  add("character definitions", double(CharDefMgr::State().charDefList.size()));
  add("skill nodes", double(SkillTree::State().nodes.size()));
  add("hair types", double(HairCatalog::State().hairType.size()));
  add("starting classes", double(ClassCatalog::State().startingClass.size()));
  add("prop sheet", SmashMgr::Content().smashIdx);
  add("logo sheet", LogoRender::Content().logoTexIdx);
  set("logo effect", LogoRender::Content().invertEffect);
  set("sound bank", Sound::Program().sound);
  set("font", Text::State().texture);
  set("interface texture", InterfaceRender::State().interfaceTex);
  set("main effect", GameRender::Content().mainEffect);
  set("back target", GameRender::Program().backTarg);
  add("loaded", Loader::IsLoaded());
  add("live textures", double(GetHeadlessGraphics()->LiveTextures()));
  add("live effects", double(GetHeadlessGraphics()->LiveEffects()));
  return f;
}

class Unload : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    old_ = fs::current_path();
    world_ = std::make_unique<demoworld::Copy>("vi_unload");
    fs::current_path(world_->Dir());
  }
  static void TearDownTestSuite() {
    fs::current_path(old_);
    world_.reset();
  }
  void SetUp() override {
    backend_ = CreateHeadlessBackend();
    PlatformLayer::Install(backend_.get());
    StorageJobMgr::State().synchronous = true;
  }
  void TearDown() override {
    WorldReset::Unload();
    PlatformLayer::Install(nullptr);
    backend_.reset();
  }

  // Boots the game until the loader is done; the process state as loaded.
  // Then stops the game and unloads.
  Fields LoadAndUnload() {
    auto game = std::make_unique<Game1>();
    game->Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Loader::IsLoaded() && std::chrono::steady_clock::now() < deadline) game->Tick();
    EXPECT_TRUE(Loader::IsLoaded()) << "the demo world never loaded";
    const Fields loaded = ProcessFields();
    game->Stop();
    game.reset();
    WorldReset::Unload();
    return loaded;
  }

  std::unique_ptr<Backend> backend_;
  static inline fs::path old_;
  // A copy of the demo world: the game writes into its folder.
  static inline std::unique_ptr<demoworld::Copy> world_;
};

TEST_F(Unload, LoadingAndUnloadingTwiceLeavesNothingBehind) {
  // Whatever an earlier suite in this process left, unloaded first.
  WorldReset::Unload();
  const Fields before = ProcessFields();
  const Fields loaded = LoadAndUnload();
  const Fields first = ProcessFields();
  LoadAndUnload();
  const Fields second = ProcessFields();
  ASSERT_EQ(before.size(), first.size());
  for (size_t i = 0; i < before.size(); ++i) {
    const std::string& name = before[i].first;
    EXPECT_NE(loaded[i].second, before[i].second) << name << ": the load did not set it";
    EXPECT_EQ(first[i].second, before[i].second) << name << ": left by the first unload";
    EXPECT_EQ(second[i].second, first[i].second) << name << ": differs after the second unload";
  }
}

}  // namespace
