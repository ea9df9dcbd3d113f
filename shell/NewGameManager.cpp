#include "shell/NewGameManager.h"

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "menu/ClassCatalog.h"
#include "menu/CreateCharacter.h"
#include "menu/StoryWords.h"
#include "online/GameServicesMgr.h"
#include "online/GlobalFlagsMgr.h"
#include "online/SteamServiceMgr.h"
#include "player/CamMgr.h"
#include "player/CharSaveList.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerChallenges.h"
#include "player/PlayerMgr.h"
#include "shell/WorldReset.h"

namespace NewGameManager {

namespace {

constexpr int kConsumable = LootCatalog::CATEGORY_CONSUMABLE;

Vector2 GroundBelow(Vector2 at) { return Vector2(at.X, CharCols::GetGround(at)); }

// A "hero" for player p at `at`, bound to it.
Character& AddHero(Player& p, Vector2 at, int face) {
  const int idx = CharMgr::AddCharacter("hero", at, face, p.ID, Character::TEAM_GOOD_GUYS);
  if (idx < 0) throw std::runtime_error("the player's character (monster kind \"hero\") cannot be created");
  Character& c = CharMgr::State().character[idx];
  c.SetPlayerIdx(p.ID);
  return c;
}

// On the ground, alive, rising from prayer.
void RiseInPlace(Character& c) {
  c.state = Character::STATE_GROUND;
  c.dyingFrame = 0;
  c.anim.SetAnimation("prayout");
}

// A saved character for p: added where loaded characters start, filled
// from the entry, bound, with full bars.
Character& AddSavedHero(Player& p, const CharSaveChar& entry) {
  Character& c = AddHero(p, Vector2(LOAD_X, LOAD_Y), Character::FACE_RIGHT);
  entry.Load(p, c.equipment);
  c.SetPlayerIdx(p.ID);
  c.hp = c.stats.GetMaxHP();
  c.mp = c.stats.GetMaxMP();
  c.stamina = c.stats.GetMaxSP();
  return c;
}

// Standing at `at` (a point on the ground) as the world places a
// character there.
void StandOn(Character& c, Vector2 at) {
  c.loc.X = at.X;
  c.StandAt(at.Y);
}

// The state every start shares: in play, the player's playthrough, no
// player-versus-player, the new-game clock started; then the map places its
// characters around the camera and the online world values start.
void EnterPlay(const Player& p) {
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  GameState::State().playthroughCount = p.playthroughNumber;
  GameState::State().pvpMode = false;
  GameState::State().newGameFrame = 1;
  MapMgr::ProcessEntities();
  GameServicesMgr::Start();
}

// The camera at the character, with the area it stands in.
void JumpCamera(Player& p, const Character& c) {
  CamMgr& cam = p.camMgr;
  cam.scroll = cam.gScroll = c.loc;
  cam.curLayer = cam.prevLayer = CharCols::GetLayer(c.loc - Vector2(0, 16));
  cam.layerTransitionFrame = 1.0f;
  cam.indoors = CamMgr::GetIndoors(cam.curLayer);
}

// The player's boss flags into the online service's buffer, when its lock
// can be had within a second; otherwise the next start copies them.
void CopyBossFlags(const Player& p) {
  std::unique_lock<std::timed_mutex> lock(SteamServiceMgr::Program().flagsBufferLock, std::defer_lock);
  if (!lock.try_lock_for(std::chrono::seconds(1))) return;
  GlobalFlagsMgr::SetBossFlagsFromPlayer(p, SteamServiceMgr::Program().flagsBuffer);
}

void Put(EquippedLoot& slot, int category, const std::string& item, Character& c) {
  slot.SetAndAddToInventory(category, item, &c, false);
}

// The next slot after the last filled one; the slot count when the last is
// filled.
template <typename Slots>
size_t AfterLastFilled(const Slots& slots) {
  size_t next = 0;
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].catalogIdx >= 0) next = i + 1;
  return next;
}

void DressFromClass(Player& p, Character& c, const PortableClass& cls) {
  CharEquipment& eq = c.equipment;
  // Armour, unless the naked challenge is on.
  const bool naked = p.challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge == ChallengeCatArmor::NAKED;
  Put(eq.helm, LootCatalog::CATEGORY_ARMOR, naked ? "" : cls.helm, c);
  Put(eq.armor, LootCatalog::CATEGORY_ARMOR, naked ? "" : cls.armor, c);
  Put(eq.gloves, LootCatalog::CATEGORY_ARMOR, naked ? "" : cls.gloves, c);
  Put(eq.boots, LootCatalog::CATEGORY_ARMOR, naked ? "" : cls.boots, c);

  p.stats.classUnlocks = cls.startingSkill;

  // Weapons: the loadout challenges hand out one weapon for both loadouts.
  const int loadoutChallenge = p.challenge.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge;
  const char* only = loadoutChallenge == ChallengeCatLoadout::IRON_POT_ONLY ? "mace_pot"
                     : loadoutChallenge == ChallengeCatLoadout::OAR_ONLY    ? "spear_oar"
                                                                            : nullptr;
  for (size_t l = 0; l < eq.loadout.size(); ++l) {
    for (size_t s = 0; s < eq.loadout[l].size(); ++s) {
      EquippedLoot& slot = eq.loadout[l][s];
      Put(slot, -1, only ? std::string(s == 0 ? only : "") : cls.loadout[l][s], c);
      // A weapon in the off hand is held as an off-hand weapon.
      if (s == CharEquipment::LOADOUT_SHIELD && slot.catalogIdx >= 0 && slot.category == LootCatalog::CATEGORY_WEAPON)
        slot.catalogIdx += CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
    }
  }

  p.challenge.WriteFlags(p.flags);

  for (size_t i = 0; i < eq.consumable.size(); ++i) Put(eq.consumable[i], kConsumable, cls.consumable[i], c);
  for (size_t i = 0; i < eq.ring.size(); ++i) Put(eq.ring[i], LootCatalog::CATEGORY_RING, cls.ring[i], c);
}

// The supplies pack chosen at creation: into the next consumable slot
// after the last filled one; a ring moves on to the next ring slot after
// the last filled one; anything else stays in the inventory only.
void AddSupplies(Character& c, const Supplies& supplies) {
  if (supplies.loot.empty()) return;
  CharEquipment& eq = c.equipment;
  const size_t next = AfterLastFilled(eq.consumable);
  if (next >= eq.consumable.size()) {
    // Every use slot is taken: the pack goes to the inventory.
    EquippedLoot spare;
    Put(spare, -1, supplies.loot, c);
    return;
  }
  EquippedLoot& slot = eq.consumable[next];
  Put(slot, -1, supplies.loot, c);
  if (slot.catalogIdx < 0 || slot.category == kConsumable) return;
  if (slot.category == LootCatalog::CATEGORY_RING) {
    const size_t ring = AfterLastFilled(eq.ring);
    if (ring < eq.ring.size()) eq.ring[ring] = slot;
  }
  slot.Reset();
}

// One torch for the torch key (the consumable of that name).
void AddTorch(Player& p) {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot) return;
  const auto& items = loot->category[kConsumable].loot;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name != "torch") continue;
    InvLoot torch;
    torch.name = items[i].name;
    torch.category = kConsumable;
    torch.catalogIdx = static_cast<int>(i);
    torch.durability = items[i].durability;
    p.playerInv.Add(torch, false, 1);
    return;
  }
}

}  // namespace

void ResetWorld() {
  WorldReset::ResetKeepingPlayers();
  GameState::State().pvpMode = false;
  if (MapMgr::Content().map) MapMgr::Content().map->Read("fortress");
}

void NewGame(Player* player) {
  if (!player) return;
  Player& p = *player;
  const CreateCharacter& choice = p.menuMgr.createCharacter;
  // A class the catalogue lacks hands out nothing.
  static const PortableClass kNoClass;
  const auto& classes = ClassCatalog::State().startingClass;
  const PortableClass& cls = choice.startingClass >= 0 && static_cast<size_t>(choice.startingClass) < classes.size()
                                 ? classes[static_cast<size_t>(choice.startingClass)]
                                 : kNoClass;

  // A fresh record (its play time counted from now), statistics and pack.
  p.Reset();
  p.stats.Reset();
  p.playerInv.Reset();
  p.respawnFrame = p.endGameFrame = p.namelessEndFrame = 0;
  ResetWorld();

  Character& c = AddHero(p, Vector2(NEW_GAME_X, NEW_GAME_Y), Character::FACE_RIGHT);
  c.hp = c.stats.GetMaxHP();
  c.mp = c.stats.GetMaxMP();
  c.stamina = 0;
  c.StandAt(CharCols::GetGround(c.loc));

  DressFromClass(p, c, cls);
  const auto& supplies = SuppliesCatalog::State().supplies;
  if (choice.startingSupplies >= 0 && static_cast<size_t>(choice.startingSupplies) < supplies.size())
    AddSupplies(c, supplies[static_cast<size_t>(choice.startingSupplies)]);
  for (size_t i = 0; i < c.equipment.incantation.size(); ++i)
    Put(c.equipment.incantation[i], LootCatalog::CATEGORY_MAGIC, cls.incantation[i], c);
  AddTorch(p);
  c.equipment.SetTwoHandeds();

  // Level and looks.
  p.stats.level = cls.startingLevel;
  p.stats.UpdateStats();
  // The bars full at the class's level (stamina builds up from 0).
  c.hp = c.stats.GetMaxHP();
  c.mp = c.stats.GetMaxMP();
  p.skinIdx = c.equipment.skinIdx = choice.startingSkin;
  p.skinClass = c.equipment.skinClass = choice.startingSkinClass;
  p.hair = c.equipment.hair = choice.startingHair;
  p.hairColor = c.equipment.hairColor = choice.startingHairColor;
  p.beard = c.equipment.beard = choice.startingBeard;
  p.beardColor = c.equipment.beardColor = choice.startingBeardColor;
  p.eyeColor = c.equipment.eyeColor = choice.startingEyes;
  p.name = choice.name;
  p.nameStr = choice.nameStr;

  // No death statue; rising on the spot.
  p.needsVeskStatue = false;
  p.createVeskStatueFrame = -1;
  p.statue.exists = false;
  RiseInPlace(c);

  p.respawnLoc = p.ivrenholdRespawnLoc = GroundBelow(Vector2(NEW_GAME_RESPAWN_X, NEW_GAME_RESPAWN_Y));
  p.latestBossStr.clear();
  JumpCamera(p, c);
  p.zoneEnter = -1;
  p.ResetIvrenholdBonuses();

  EnterPlay(p);
  MapMgr::Shrines().InitToPlayer(p);
  CopyBossFlags(p);

  p.WriteCharSave(c);
  StoryWords::SetWordsMode(GameState::WORDS_INTRO_1);
  p.playerInv.RefreshEquipped();
}

bool LoadGame(Player* player, int slot) {
  if (!player) return false;
  Player& p = *player;
  const CharSaveList* list = Loaded::State().charSaveList;
  const std::string what = "Cannot load save slot " + std::to_string(slot) + ": ";
  if (!list || !list->ScanDone()) {
    GameConsole::WriteLine(what + (list ? "the save slots are still being read." : "there is no save-slot list."));
    return false;
  }
  const CharSaveChar* entry =
      slot >= 0 && slot < CharSaveList::TOTAL_SLOTS ? list->charSaveChar[static_cast<size_t>(slot)].get() : nullptr;
  if (!entry || !entry->exists) {
    GameConsole::WriteLine(what + (!entry                ? "there is no such slot."
                                   : entry->unreadable ? "its file cannot be read."
                                                       : "it holds no save."));
    return false;
  }

  p.sessionStartTicks = Player::NowTicks();
  p.playerInv.Reset();
  p.endGameFrame = p.namelessEndFrame = 0;
  ResetWorld();

  Character& c = AddSavedHero(p, *entry);
  StandOn(c, p.respawnLoc);
  RiseInPlace(c);
  // The camera is where the character is before the map places its
  // characters around it.
  JumpCamera(p, c);

  EnterPlay(p);

  // The world as the player left it.
  p.challenge.ReadFlags(p.flags);
  MapMgr::SetSequenceToOn(p.flags);
  TriggerMgr::SetFromPlayer(p);
  MapMgr::Shrines().InitFromPlayer(p);
  MapMgr::CheckSafeIvrenhold(c, p);

  p.latestBossStr.clear();
  JumpCamera(p, c);
  p.zoneEnter = -1;
  p.respawnFrame = p.namelessEndFrame = p.endGameFrame = 0;

  CopyBossFlags(p);
  p.playerInv.RefreshEquipped();
  p.RepairCoopChar();
  return true;
}

bool AddCoopCharacter(Player* player, const CharSaveChar& entry) {
  Character* main = PlayerMgr::GetMainCharacter();
  if (!player || !entry.exists || !main) return false;
  Player& p = *player;
  p.playerInv.Reset();
  Character& c = AddSavedHero(p, entry);

  StandOn(c, main->loc);
  MapMgr::CheckSafeIvrenhold(c, p);
  RiseInPlace(c);

  p.latestBossStr.clear();
  if (const Player* host = PlayerMgr::GetMainPlayer()) {
    p.camMgr.scroll = host->camMgr.scroll;
    p.camMgr.zoom = host->camMgr.zoom;
  }
  p.zoneEnter = -1;
  p.respawnFrame = p.endGameFrame = p.namelessEndFrame = 0;
  p.playerInv.RefreshEquipped();
  p.challenge.ReadFlags(p.flags);

  // The bell that sends the partner home.
  if (!p.playerInv.HasInvItem("coop_bell")) p.AddInvItem("coop_bell");
  return true;
}

}  // namespace NewGameManager
