#pragma once
// The demo world's characters on the real backend: on the build's shared
// demo world (read only; a missing one fails every test), every test gets the
// character definitions, texture sheets, monster and item catalogues, the
// sprite batch, a view of the given size and an empty character pool.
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
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "content/CharDefMgr.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "menu/AppearanceCatalog.h"
#include "platform/content/ContentManager.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/DemoWorldFolder.h"
#include "world/World.h"

class DemoChars : public RealBackendTest {
 protected:
  static void SetUpTestSuite() {
    RealBackendTest::SetUpTestSuite();
    root_ = new std::string;
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
    RealBackendTest::TearDownTestSuite();
  }

  // The world for a view of w x h pixels, random seed `seed`.
  void SetUpWorld(int w, int h, uint64_t seed) {
    RealBackendTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(*root_ = demoworld::Path());
    Resize(w, h);
    ScriptCommandParser::Init();
    GameStateManager::Init();
    Rand::Seed(seed);
    FrameClock::State().frameTime = 1.0f / 60;
    CharDefMgr::Init(*root_);
    content_ = std::make_unique<ContentManager>(device_.get(), *root_ + "Content");
    Textures::Init(content_.get(), *root_);
    SpriteTools::Init(device_.get());
    ScrollManager::Init(device_.get(), Vector2(static_cast<float>(w), static_cast<float>(h)));
    ScrollManager::UpdateCannedValues();
    BinaryReader monsters = BinaryReader::FromFile(*root_ + MonsterCatalog::PATH);
    monsters_.ReadMaster(monsters);
    Loaded::State().monsterCatalog = &monsters_;
    BinaryReader loot = BinaryReader::FromFile(*root_ + LootCatalog::PATH);
    loot_.ReadMaster(loot);
    loot_.ResolveTextureIdx([](const std::string& n) { return Textures::GetTextureIdx(n); });
    Loaded::State().lootCatalog = &loot_;
    PlayerMgr::Init();
  }
  // A world of its own for what follows: the world made fresh, the players
  // back.
  void NewWorld() {
    World::Reset();
    PlayerMgr::Init();
  }
  // Characters drawn with their looks: every sheet loaded now (the game
  // streams them on first use), the cloth meshes and the appearance
  // catalogues. The unload in TearDown undoes it.
  void SetUpLooks() {
    for (auto& t : Textures::State().tex)
      if (!t->GetTexture() && !t->name.empty() && t->name != Textures::CHARS_NAME)
        t->SetTexture(content_->LoadTexture("gfx/" + t->name));
    CharCapeVertexBufferDraw::Init(device_.get());
    CharRobeVertexBufferDraw::Init(device_.get());
    SkinCatalog::Init();
    EyeCatalog::Init();
    HairCatalog::Init();
  }
  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    RealBackendTest::TearDown();
  }
  // The demo item `name` as an equipment entry (a failure when it is missing).
  EquippedLoot Item(const char* name) {
    int cat = -1, idx = -1;
    EXPECT_NE(loot_.FindLoot(name, &cat, &idx), nullptr) << name;
    return {idx, cat, -1};
  }
  // Save slot `slot` of the working folder holding `rec` with `eq`.
  static void WriteSaveSlot(int slot, Player& rec, const CharEquipment& eq) {
    BinaryWriter w;
    w.Write(int32_t{StorageJobMgr::SAVE_VERSION});
    rec.Write(w, eq);
    ASSERT_TRUE(FileMgr::WriteFileAtomic(StorageJobMgr::SlotPath(slot), w.Bytes()));
  }

  static inline std::string* root_ = nullptr;
  OwnProgram program_;
  // The test's own world: fresh for each test and dropped after it.
  OwnWorld ownWorld_;
  std::unique_ptr<ContentManager> content_;
  MonsterCatalog monsters_;
  LootCatalog loot_;
};
