#include "shell/DevGame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "platform/input/InputScript.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/StorageJobMgr.h"
#include "shell/Loader.h"
#include "shell/NewGameManager.h"

int DevOptions::Read(int argc, char** argv, int& i, std::string& error) {
  const char* arg = argv[i];
  const bool newGame = std::strcmp(arg, "--new-game") == 0;
  const bool load = std::strcmp(arg, "--load") == 0;
  if (newGame || load) {
    if (start != Start::Title) {
      error = "--new-game and --load start one game: give only one of them";
      return -1;
    }
  }
  if (newGame) {
    start = Start::NewGame;
    return 1;
  }
  std::string* path = std::strcmp(arg, "--input") == 0  ? &inputPath
                      : std::strcmp(arg, "--shot") == 0 ? &shotPath
                                                        : nullptr;
  if (!load && !path) return 0;
  if (i + 1 >= argc || argv[i + 1][0] == '\0') {
    error = std::string(arg) + (load ? " needs a save slot 0.." + std::to_string(StorageJobMgr::SLOT_COUNT - 1)
                                     : std::string(" needs a file name"));
    return -1;
  }
  const char* value = argv[++i];
  if (path) {
    *path = value;
    return 1;
  }
  char* end = nullptr;
  const long slot = std::strtol(value, &end, 10);
  if (!end || *end || slot < 0 || slot >= StorageJobMgr::SLOT_COUNT) {
    error = "--load takes a save slot 0.." + std::to_string(StorageJobMgr::SLOT_COUNT - 1) + ", not \"" + value + "\"";
    return -1;
  }
  start = Start::Load;
  loadSlot = static_cast<int>(slot);
  return 1;
}

std::string DevGame::PlayerReport() {
  const Player* p = PlayerMgr::player[0];
  if (!p) return "";
  const Character* c = CharMgr::GetPlayerCharacter(p);
  char head[256];
  std::snprintf(head, sizeof head, "vesk: player 0 \"%s\": vesk %d, level %d, deaths %d, lost vesk %d, at (%.0f, %.0f), health %.0f",
                p->name.c_str(), p->vesk, p->stats.level, p->deaths, p->veskTiedUp, c ? c->loc.X : 0.0f,
                c ? c->loc.Y : 0.0f, c ? c->hp : 0.0f);
  std::string line = head;
  line += "; inventory:";
  for (const InvLoot& item : p->playerInv.inventory)
    if (!item.Empty()) line += " " + item.name + " x" + std::to_string(item.count);
  line += "; bestiary:";
  for (const auto& [kind, beast] : p->playerBeasts.playerBeast)
    line += " " + kind + " " + std::to_string(beast.kills) + "/" + std::to_string(beast.killedBy);
  line += "; flags:";
  for (const std::string& flag : p->flags) line += " " + flag;
  return line;
}

bool DevGame::StartPlay() {
  Player* p = PlayerMgr::player[0];
  if (!p) {
    startError = "no players were created";
    return false;
  }
  GameState::mainPlayerIdx = 0;
  GameState::coopPlayerIdx = -1;
  // Keyboard and mouse, or pad 0.
  p->Activate(0);
  if (replay) Rand::Seed(kReplaySeed);
  if (options_.start == DevOptions::Start::NewGame) {
    p->menuMgr.createCharacter.Init(p);
    p->dataIdx = 0;
    NewGameManager::NewGame(p);
    return true;
  }
  startError = "loading a save is not available in this build";
  return false;
}

void DevGame::Update(const GameTime& gameTime) {
  if (started_ && playFrameLimit >= 0 && scriptFrames_ >= playFrameLimit) {
    Exit();
    return;
  }
  if (options_.start != DevOptions::Start::Title && !started_ && startError.empty() &&
      GameState::gameState == GameState::GAME_STATE_LOADING && Loader::IsLoaded()) {
    started_ = StartPlay();
    if (!started_) {
      Exit();
      return;
    }
  }
  // The script's frames count from the start of play (or of the program).
  const bool counting = options_.start == DevOptions::Start::Title || started_;
  if (counting && replay) replay->Play(scriptFrames_);
  Game1::Update(gameTime);
  if (counting) ++scriptFrames_;
}

void DevGame::Draw(const GameTime& gameTime) {
  Game1::Draw(gameTime);
  if (!options_.shotPath.empty()) shot_.Capture(*GetGraphicsDevice());
}
