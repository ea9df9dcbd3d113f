// The sandbox: a developer program, not part of the game. It starts the game
// on the demo world (run it in a folder built by tools/demo-content), skips the
// boot screens and the menus, takes over the title hero (player 0, dressed by
// the loader; keyboard and mouse, or the first gamepad), places the monsters of the map's entity layer and
// runs the world with the follow camera, drawn by the game's render passes.
// F5 places the map's monsters again.
//
//   sandbox [--headless] [--frames N] [--shot FILE]
//
// --shot writes the last frame drawn to a PNG when the program ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "particles/ParticleManager.h"
#include "platform/Backend.h"
#include "platform/content/Image.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/input/Input.h"
#include "player/PlayerMgr.h"
#include "render/GameRender.h"
#include "services/ScrollManager.h"
#include "shell/Game1.h"
#include "shell/Loader.h"
#include "shell/main/GameBackend.h"

namespace {

class Sandbox : public Game1 {
 protected:
  void Update(const GameTime& gameTime) override {
    if (GameState::gameState == GameState::GAME_STATE_LOADING && Loader::IsLoaded()) Start();
    const bool f5 = Keyboard::GetState().IsKeyDown(Keys::F5);
    if (f5 && !f5Down_ && GameState::gameState == GameState::GAME_STATE_PLAYING) PlaceMonsters();
    f5Down_ = f5;
    Game1::Update(gameTime);
    if (GameState::gameState == GameState::GAME_STATE_PLAYING)
      if (Player* p = PlayerMgr::player[0]) p->camMgr.Update();
  }

  void Draw(const GameTime& gameTime) override {
    const bool playing = GameState::gameState == GameState::GAME_STATE_PLAYING;
    if (playing) {
      if (Player* p = PlayerMgr::player[0]) {
        ScrollManager::scroll = p->camMgr.scroll;
        ScrollManager::zoom = p->camMgr.zoom;
      }
      ScrollManager::UpdateCannedValues();
    }
    // The game's own render passes (GameRender::DrawGame in play).
    Game1::Draw(gameTime);
    if (!playing) return;
    if (!shotPath.empty()) {
      const Viewport& vp = GetGraphicsDevice()->GetViewport();
      shot_.width = vp.Width;
      shot_.height = vp.Height;
      shot_.pixels.resize(static_cast<size_t>(vp.Width) * static_cast<size_t>(vp.Height));
      PlatformLayer::Graphics().ReadBackBuffer(0, 0, vp.Width, vp.Height, shot_.pixels.data());
    }
  }

 public:
  std::string shotPath;
  // Writes the last frame drawn in play; false when none was or the file
  // cannot be written.
  bool WriteShot() const { return !shot_.pixels.empty() && WritePng(shotPath, shot_); }

 private:
  void Start() {
    GameState::gameState = GameState::GAME_STATE_PLAYING;
    GameState::mainPlayerIdx = 0;
    GameState::coopPlayerIdx = -1;
    if (Player* p = PlayerMgr::player[0]) {
      p->active = true;
      if (Character* hero = CharMgr::GetPlayerCharacter(p)) {
        p->camMgr.scroll = hero->loc;
        p->camMgr.zoom = -11;
      }
    }
    PlaceMonsters();
  }

  // Removes every character but the players' and places the entity layer's
  // kinds where the map puts them.
  void PlaceMonsters() {
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      Character& c = CharMgr::character[i];
      if (c.exists && c.playerIdx < 0) c.exists = false;
    }
    int placed = 0;
    const auto& segs = MapMgr::map->layer[Layer::LAYER_ENTITIES].seg;
    for (size_t i = 0; i < segs.size(); ++i)
      if (CharMgr::AddCharacter(segs[i], static_cast<int>(i)) >= 0) ++placed;
    std::printf("sandbox: %d characters placed from the map\n", placed);
  }

  bool f5Down_ = false;
  Image shot_;
};

void Usage() {
  std::fprintf(stderr,
               "usage: sandbox [--headless] [--frames N] [--shot FILE]\n"
               "  run in a folder built by demo-content (scripts/sandbox does both)\n");
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  long long frames = -1;
  std::string shot;
  for (int i = 1; i < argc; ++i) {
    const int taken = ReadRunOption(argc, argv, i, headless, frames);
    if (taken < 0) {
      Usage();
      return 2;
    } else if (taken > 0) {
      continue;
    } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
      shot = argv[++i];
    } else {
      Usage();
      return 2;
    }
  }
  std::unique_ptr<Backend> backend = CreateGameBackend(headless, "sandbox");
  if (!backend) return 1;
  PlatformLayer::Install(backend.get());
  int status = 0;
  try {
    Sandbox game;
    if (frames >= 0) game.maxUpdates = frames;
    game.shotPath = shot;
    game.Run();
    if (!shot.empty() && !game.WriteShot()) {
      std::fprintf(stderr, "sandbox: no picture written to %s\n", shot.c_str());
      status = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sandbox: %s\n", e.what());
    status = 1;
  }
  if (Game1::needsQuit) status = 1;
  PlatformLayer::Install(nullptr);
  return status;
}
