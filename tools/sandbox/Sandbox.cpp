#include "tools/sandbox/Sandbox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/Music.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharAIShared.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/MonsterDef.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/SmashMgr.h"
#include "menu/ClassCatalog.h"
#include "particles/HitManager.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "render/GameRender.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "shell/Game1.h"
#include "shell/Loader.h"
#include "shell/Program.h"

void Sandbox::Update(const GameTime& gameTime) {
  if (playFrameLimit >= 0 && playFrames_ >= playFrameLimit) {
    Exit();
    return;
  }
  if (GameState::Program().gameState == GameState::GAME_STATE_LOADING && Loader::IsLoaded()) {
    // The hero is dressed while the loading screen stays, and play starts
    // once its look has streamed in (or cannot).
    const Character* hero = CharMgr::GetPlayerCharacter(PlayerMgr::State().player[0]);
    const bool lookIn = !heroDressed_ ? DressHero() : !hero || hero->draw.RequestSheets(true);
    heroDressed_ = true;
    if (lookIn) {
      // A script plays the same fight every time: the random numbers start
      // from one seed when play starts (the loading before it takes a
      // varying number of frames), and the hero is dressed afresh after it.
      // The music's mood timer, which runs from the program's start and
      // draws a mood piece when it runs out, starts with play too.
      if (replay) {
        Rand::Seed(kReplaySeed);
        Music::State().ambientFrame = 0;
      }
      EnterPlay();
      inPlay_ = true;
    } else {
      // Meanwhile the boot screen on show stays (it would go on to the
      // title).
      Loader::State().outFrame = 0;
    }
  }
  const bool playing = GameState::Program().gameState == GameState::GAME_STATE_PLAYING;
  // The script's events of this frame reach the devices' state before
  // anything reads it. Once play has begun every frame counts, whatever
  // the game shows (the credits, the title after them).
  if (inPlay_ && replay) replay->Play(playFrames_);
  const bool f5 = Keyboard::GetState().IsKeyDown(Keys::F5);
  if (f5 && !f5Down_ && playing) PlaceMonsters();
  f5Down_ = f5;
  const bool start = GamePad::GetState(1).Buttons.Start == ButtonState::Pressed;
  if (start && !startDown_ && playing) JoinCoop(1);
  startDown_ = start;
  Game1::Update(gameTime);
  if (!inPlay_) return;
  LogProgress();
  ++playFrames_;
}

void Sandbox::LogProgress() {
  const Player* p = PlayerMgr::State().player[0];
  if (!p) return;
  const Progress now{p->vesk, p->stats.level, p->kills, p->veskTiedUp};
  if (now == progress_) return;
  progress_ = now;
  std::printf("sandbox: frame %lld: vesk %d, level %d, kills %d, lost vesk %d\n",
              static_cast<long long>(playFrames_), now.vesk, now.level, now.kills, now.lostVesk);
}

void Sandbox::Draw(const GameTime& gameTime) {
  const bool playing = GameState::Program().gameState == GameState::GAME_STATE_PLAYING;
  if (playing) {
    if (Player* p = PlayerMgr::State().player[0]) {
      ScrollManager::State().scroll = p->camMgr.scroll;
      ScrollManager::State().zoom = p->camMgr.zoom;
    }
    ScrollManager::UpdateCannedValues();
  }
  {
    // The game's own render passes (GameRender::DrawGame in play). With a
    // script they draw their randoms apart, as the game's replays do: how
    // many pictures a busy machine draws must not change how play goes.
    Rand::SideStream drawing(replay != nullptr);
    Game1::Draw(gameTime);
  }
  if (!inPlay_ || shotPath.empty()) return;
  shot_.Capture(*GetGraphicsDevice());
  // A draw may follow more than one update: the first draw at or past each
  // multiple of N is written.
  if (shotEvery > 0 && playFrames_ / shotEvery != lastShotStep_) {
    lastShotStep_ = playFrames_ / shotEvery;
    const std::string path = FrameShotPath(shotPath, playFrames_);
    std::string problem;
    if (!WritePicture(path, &problem))
      std::fprintf(stderr, "sandbox: no picture written to %s: %s\n", path.c_str(), problem.c_str());
  }
}

std::string Sandbox::FrameShotPath(const std::string& shotPath, int64_t frame) {
  const size_t slash = shotPath.find_last_of('/');
  size_t dot = shotPath.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = shotPath.size();
  char number[24];
  std::snprintf(number, sizeof number, "-%04lld", static_cast<long long>(frame));
  return shotPath.substr(0, dot) + number + shotPath.substr(dot);
}

void Sandbox::DrawAgain() { Draw(GameTime{}); }

bool Sandbox::WriteShot(std::string* error) { return WritePicture(shotPath, error); }

bool Sandbox::WritePicture(const std::string& path, std::string* error) const {
  if (shot_.Empty()) return shot_.Write(path, error);
  FrameShot lifted = shot_;
  if (shotLift != 1) {
    std::array<uint8_t, 256> lift{};
    for (size_t v = 0; v < lift.size(); ++v)
      lift[v] = static_cast<uint8_t>(std::min(255L, std::lround(static_cast<float>(v) * shotLift)));
    for (Color& c : lifted.Picture().pixels) {
      c.R = lift[c.R];
      c.G = lift[c.G];
      c.B = lift[c.B];
    }
  }
  return lifted.Write(path, error);
}

void Sandbox::DressKnight(Player& p, Character& hero) {
  if (ClassCatalog::State().startingClass.size() <= static_cast<size_t>(ClassCatalog::CLASS_KNIGHT)) return;
  const PortableClass& k = ClassCatalog::State().startingClass[ClassCatalog::CLASS_KNIGHT];
  CharEquipment& eq = hero.equipment;
  for (EquippedLoot* e : {&eq.helm, &eq.armor, &eq.gloves, &eq.boots}) e->Reset();
  for (auto& lo : eq.loadout)
    for (EquippedLoot& e : lo) e.Reset();
  for (EquippedLoot& e : eq.ring) e.Reset();
  for (EquippedLoot& e : eq.consumable) e.Reset();
  for (EquippedLoot& e : eq.incantation) e.Reset();
  p.playerInv.Reset();
  // The class's two starting nodes and its level.
  p.stats.Reset();
  p.stats.classUnlocks = k.startingSkill;
  p.stats.level = k.startingLevel;
  p.stats.UpdateStats();
  const auto put = [&hero](EquippedLoot& slot, int category, const std::string& id) {
    if (!id.empty()) slot.SetAndAddToInventory(category, id, &hero, false);
  };
  constexpr int kArmor = LootCatalog::CATEGORY_ARMOR;
  put(eq.helm, kArmor, k.helm);
  put(eq.armor, kArmor, k.armor);
  put(eq.gloves, kArmor, k.gloves);
  put(eq.boots, kArmor, k.boots);
  for (size_t l = 0; l < eq.loadout.size(); ++l)
    for (size_t s = 0; s < eq.loadout[l].size(); ++s) put(eq.loadout[l][s], -1, k.loadout[l][s]);
  for (size_t i = 0; i < k.consumable.size(); ++i) put(eq.consumable[i], LootCatalog::CATEGORY_CONSUMABLE, k.consumable[i]);
  for (size_t i = 0; i < k.incantation.size(); ++i) put(eq.incantation[i], LootCatalog::CATEGORY_MAGIC, k.incantation[i]);
  for (size_t i = 0; i < k.ring.size(); ++i) put(eq.ring[i], LootCatalog::CATEGORY_RING, k.ring[i]);
  // Besides the class's own: flasks and shards in the first free use slots
  // and a suit of plate in the pack, too heavy for a fresh knight.
  for (const char* extra : {kFlask, kShard}) {
    for (EquippedLoot& e : eq.consumable) {
      if (p.playerInv.Holds(e)) continue;
      put(e, LootCatalog::CATEGORY_CONSUMABLE, std::string(extra) + "/3");
      break;
    }
  }
  InvLoot plate;
  plate.InitFromName(kPlate);
  if (!plate.Empty()) p.playerInv.Add(plate, false, 1);
  eq.loadoutIdx = 0;
  eq.selectedUseRow = 0;
  eq.selConsumable = 0;
  if (!p.playerInv.Holds(eq.consumable[0])) p.playerInv.SelectNextConsumable(eq);
  eq.SetTwoHandeds();
  hero.hp = hero.stats.GetMaxHP();
  hero.mp = hero.stats.GetMaxMP();
  hero.stamina = hero.stats.GetMaxSP();
}

namespace {

// A torch to light with the torch key: the demo's torch supply is item 0 of
// the consumables.
void GiveTorch(Player& p) {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot || loot->category[LootCatalog::CATEGORY_CONSUMABLE].loot.empty()) return;
  InvLoot torch;
  torch.category = LootCatalog::CATEGORY_CONSUMABLE;
  torch.catalogIdx = 0;
  torch.name = loot->category[LootCatalog::CATEGORY_CONSUMABLE].loot[0].name;
  if (const LootDef* d = torch.GetDef()) torch.durability = d->durability;
  p.playerInv.Add(torch, false, 2);
}

// An item "id" or "id/N" into the pack, picked up as from the ground.
void GiveItem(Player& p, const std::string& gift) {
  const size_t slash = gift.find('/');
  p.AddInvItem(gift.substr(0, slash), slash == std::string::npos ? 1 : std::atoi(gift.c_str() + slash + 1));
}

}  // namespace

SandboxStart& Sandbox::Switches() { return Current<Program>::Get().sandbox; }

void Sandbox::EnterPlay() {
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  DressHero();
  // Gifts and a creed come once, with play (the look is dressed twice).
  const SandboxStart& start = Switches();
  if (Player* p = PlayerMgr::State().player[0]) {
    for (const std::string& gift : start.gifts) GiveItem(*p, gift);
    if (start.creed > 0 && start.creed < Player::TOTAL_CREEDS) p->creedLevel[static_cast<size_t>(start.creed)] = 1;
  }
  PlaceMonsters();
}

bool Sandbox::DressHero() {
  GameState::Program().mainPlayerIdx = 0;
  GameState::Program().coopPlayerIdx = -1;
  Player* p = PlayerMgr::State().player[0];
  if (!p) return true;
  // Keyboard and mouse, or pad 0 (which also rumbles).
  p->Activate(0);
  Character* hero = CharMgr::GetPlayerCharacter(p);
  if (!hero) return true;
  DressKnight(*p, *hero);
  CharEquipment& eq = hero->equipment;
  const SandboxStart& start = Switches();
  for (size_t i = 0; i < start.spells.size() && i + 1 < eq.incantation.size(); ++i)
    eq.incantation[i].SetAndAddToInventory(LootCatalog::CATEGORY_MAGIC, start.spells[i], hero, false);
  GiveTorch(*p);
  if (start.startAtSet) {
    hero->loc = Vector2(start.startAt.X, CharCols::GetGround(start.startAt));
    hero->update.lastGroundedLoc = hero->loc;
  }
  p->camMgr.scroll = hero->loc;
  p->camMgr.zoom = -11;
  return hero->draw.RequestSheets(true);
}

bool Sandbox::JoinCoop(int pad) {
  Player* main = PlayerMgr::State().player[0];
  Player* partner = PlayerMgr::State().player[1];
  Character* hero = main ? CharMgr::GetPlayerCharacter(main) : nullptr;
  if (!hero || !partner || PlayerMgr::HasCoopPlayer()) return false;
  const int idx = CharMgr::AddCharacter("hero", hero->loc + Vector2(-80, 0), hero->face, 1, Character::TEAM_GOOD_GUYS);
  if (idx < 0) return false;
  Character& c = CharMgr::State().character[idx];
  c.StandAt(CharCols::GetGround(c.loc));
  c.SetPlayerIdx(1);
  partner->Activate(pad);
  partner->respawnLoc = c.loc;
  DressKnight(*partner, c);
  c.equipment.hair = 5;
  c.equipment.skinIdx = 1;
  GameState::Program().coopPlayerIdx = 1;
  // The Start that brought the partner in is still held: it must not count
  // as a fresh press of the partner's inventory key on its first frame.
  partner->prevGamepadState = GamePad::GetState(pad);
  InputMgr::State().inputProfile[1].Update(pad);
  partner->camMgr.scroll = main->camMgr.scroll;
  partner->camMgr.zoom = main->camMgr.zoom;
  if (Game1* game = Game1::State().instance) game->SetCoopTargs();
  std::printf("sandbox: player 1 joins on pad %d\n", pad);
  return true;
}

int Sandbox::PlaceMonsters() {
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = CharMgr::State().character[i];
    if (c.exists && c.playerIdx < 0) c.exists = false;
  }
  // The map manager populates the world (characters and breakable props)
  // around the hero's camera; what lies farther waits in the reserve until
  // the camera comes near.
  SmashMgr::Reset();
  MapMgr::State().reserveEntities.Reset();
  MapMgr::ProcessEntities();
  int placed = 0;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& c = CharMgr::State().character[i];
    if (c.exists && c.mapIdx >= 0) ++placed;
  }
  std::printf("sandbox: %d characters placed from the map, %d parked\n", placed,
              MapMgr::State().reserveEntities.ParkedCount());
  return placed;
}

std::string Sandbox::Report() {
  Player* p = PlayerMgr::State().player[0];
  const Character* hero = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  if (!hero) return "sandbox: no hero in play";
  int hostiles = 0;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& c = CharMgr::State().character[i];
    const MonsterDef* kind = c.GetDef();
    if (!c.exists || c.hp <= 0 || c.dyingFrame > 0 || !kind || aishared::IsChestSwitchOrTrap(*kind)) continue;
    if (!HitManager::GetSameTeam(c, *hero)) ++hostiles;
  }
  char line[160];
  std::snprintf(line, sizeof line, "sandbox: hero at (%.0f, %.0f), health %.0f, vesk %d, hostiles %d", hero->loc.X,
                hero->loc.Y, hero->hp, p->vesk, hostiles);
  return line;
}

std::string Sandbox::OutfitReport() {
  Player* p = PlayerMgr::State().player[0];
  const Character* hero = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  if (!hero) return "sandbox: no hero in play";
  const CharEquipment& eq = hero->equipment;
  const int sel = std::clamp(eq.selConsumable, 0, CharEquipment::CONSUMABLE_TOTAL - 1);
  const InvLoot* item = p->playerInv.GetLoot(eq.consumable[static_cast<size_t>(sel)].invIdx);
  char line[200];
  std::snprintf(line, sizeof line, "sandbox: loadout %d, use slot %d \"%s\" x%d, load class %d", eq.loadoutIdx, sel,
                item ? item->name.c_str() : "", item ? item->count : 0, p->stats.GetWeightClass());
  return line;
}
