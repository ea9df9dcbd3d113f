#include "tools/sandbox/Sandbox.h"

#include <cstdio>

#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharAIShared.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterDef.h"
#include "content/SkillTree.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "particles/HitManager.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "player/PlayerMgr.h"
#include "render/GameRender.h"
#include "services/ScrollManager.h"
#include "shell/Game1.h"
#include "shell/Loader.h"

void Sandbox::Update(const GameTime& gameTime) {
  if (playFrameLimit >= 0 && playFrames_ >= playFrameLimit) {
    Exit();
    return;
  }
  if (GameState::gameState == GameState::GAME_STATE_LOADING && Loader::IsLoaded()) {
    // A script plays the same fight every time: the random numbers start
    // from one seed when play starts (the loading before it takes a varying
    // number of frames).
    if (replay) Rand::Seed(kReplaySeed);
    EnterPlay();
  }
  const bool playing = GameState::gameState == GameState::GAME_STATE_PLAYING;
  // The script's events of this frame reach the devices' state before
  // anything reads it.
  if (playing && replay) replay->Play(playFrames_);
  const bool f5 = Keyboard::GetState().IsKeyDown(Keys::F5);
  if (f5 && !f5Down_ && playing) PlaceMonsters();
  f5Down_ = f5;
  Game1::Update(gameTime);
  if (!playing) return;
  LogProgress();
  ++playFrames_;
}

void Sandbox::LogProgress() {
  const Player* p = PlayerMgr::player[0];
  if (!p) return;
  const Progress now{p->vesk, p->stats.level, p->kills, p->veskTiedUp};
  if (now == progress_) return;
  progress_ = now;
  std::printf("sandbox: frame %lld: vesk %d, level %d, kills %d, lost vesk %d\n",
              static_cast<long long>(playFrames_), now.vesk, now.level, now.kills, now.lostVesk);
}

void Sandbox::Draw(const GameTime& gameTime) {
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
  if (!playing || shotPath.empty()) return;
  const Viewport& vp = GetGraphicsDevice()->GetViewport();
  shot_.width = vp.Width;
  shot_.height = vp.Height;
  shot_.pixels.resize(static_cast<size_t>(vp.Width) * static_cast<size_t>(vp.Height));
  PlatformLayer::Graphics().ReadBackBuffer(0, 0, vp.Width, vp.Height, shot_.pixels.data());
}

bool Sandbox::WriteShot() const { return !shot_.pixels.empty() && WritePng(shotPath, shot_); }

void Sandbox::EnterPlay() {
  GameState::gameState = GameState::GAME_STATE_PLAYING;
  GameState::mainPlayerIdx = 0;
  GameState::coopPlayerIdx = -1;
  if (Player* p = PlayerMgr::player[0]) {
    // Keyboard and mouse, or pad 0 (which also rumbles).
    p->Activate(0);
    // The hero has learnt the classes of its outfit (sword, shield and the
    // halberd of its second loadout) as far as the demo items ask: one node
    // of each class whose level reaches 5.
    const auto& nodes = SkillTree::nodes;
    for (int type : {SkillNode::TYPE_SWORD_CLASS, SkillNode::TYPE_SHIELD_CLASS, SkillNode::TYPE_POLEAXE_CLASS}) {
      for (size_t i = 0; i < nodes.size() && i < PlayerStats::MAX_TREE_UNLOCKS; ++i) {
        if (nodes[i].type != type || nodes[i].value < 5) continue;
        p->stats.treeUnlocks[i] = 1;
        break;
      }
    }
    p->stats.UpdateStats();
    if (Character* hero = CharMgr::GetPlayerCharacter(p)) {
      p->camMgr.scroll = hero->loc;
      p->camMgr.zoom = -11;
    }
  }
  PlaceMonsters();
}

int Sandbox::PlaceMonsters() {
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = CharMgr::character[i];
    if (c.exists && c.playerIdx < 0) c.exists = false;
  }
  // The map manager populates the world around the hero's camera; what
  // lies farther waits in the reserve until the camera comes near.
  MapMgr::reserveEntities.Reset();
  MapMgr::CreateMonsters(false, false);
  int placed = 0;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& c = CharMgr::character[i];
    if (c.exists && c.mapIdx >= 0) ++placed;
  }
  std::printf("sandbox: %d characters placed from the map, %d parked\n", placed,
              MapMgr::reserveEntities.ParkedCount());
  return placed;
}

std::string Sandbox::Report() {
  Player* p = PlayerMgr::player[0];
  const Character* hero = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  if (!hero || !CharMgr::character) return "sandbox: no hero in play";
  int hostiles = 0;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& c = CharMgr::character[i];
    const MonsterDef* kind = c.GetDef();
    if (!c.exists || c.hp <= 0 || c.dyingFrame > 0 || !kind || aishared::IsChestSwitchOrTrap(*kind)) continue;
    if (!HitManager::GetSameTeam(c, *hero)) ++hostiles;
  }
  char line[160];
  std::snprintf(line, sizeof line, "sandbox: hero at (%.0f, %.0f), health %.0f, vesk %d, hostiles %d", hero->loc.X,
                hero->loc.Y, hero->hp, p->vesk, hostiles);
  return line;
}
