#pragma once
// The demo world as the character scenarios and the fight benchmarks use it:
// the services reset to a playing game with a fixed seed, the map "fortress",
// the character definitions and the two catalogues read from a folder the
// demo-content builder wrote, a fresh pool, players and particle pools.
// Load and Unload install and remove it in the game's managers.
#include <memory>
#include <string>
#include <vector>

#include "base/DebugMgr.h"
#include "base/FileMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "content/CharDefMgr.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "shell/WorldReset.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/MapSheets.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/GameStateManager.h"

struct DemoWorldData {
  static constexpr float kDt = 1.0f / 60.0f;

  // `root` ends with '/'. With sheetsFromTextures the map takes its sheets
  // from Textures (loaded by the caller), else from the sheet list alone.
  void Load(const std::string& root, bool sheetsFromTextures = false) {
    ScriptCommandParser::Init();
    GameStateManager::Init();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    InputMgr::Init();
    Rand::Seed(11);
    FrameClock::State().frameTime = FrameClock::State().realTime = kDt;
    ScrollManager::Init(nullptr, Vector2(1920, 1080));

    BinaryReader mapFile = BinaryReader::FromFile(root + "map/data/fortress.zax");
    if (sheetsFromTextures) {
      map.Read(mapFile, MapSheets::FromTextures());
    } else {
      BinaryReader list = BinaryReader::FromFile(root + Textures::LIST_PATH);
      sheets = Textures::ReadSheetList(list);
      map.Read(mapFile, MapSheets(sheets));
    }
    MapMgr::Content().map = &map;
    CharDefMgr::Init(root);
    BinaryReader monsterFile = BinaryReader::FromFile(root + MonsterCatalog::PATH);
    monsters.ReadMaster(monsterFile);
    Loaded::State().monsterCatalog = &monsters;
    BinaryReader lootFile = BinaryReader::FromFile(root + LootCatalog::PATH);
    loot.ReadMaster(lootFile);
    Loaded::State().lootCatalog = &loot;

    PlayerMgr::Init();
    ParticleCatalog::Init();
    ParticleManager::Init();
  }
  void Unload() { WorldReset::Unload(); }
  // The hall's raised dais (columns 36..48) levelled: one flat floor of
  // 1200 px from the keep's west wall to the shaft.
  void LevelTheHall() {
    for (int col = 36; col <= 48; ++col)
      for (int row = 455; row < 463; ++row) map.GetCell(col, row).col = Map::COL_NONE;
  }

  std::vector<std::unique_ptr<XTexture>> sheets;
  Map map;
  MonsterCatalog monsters;
  LootCatalog loot;
};
