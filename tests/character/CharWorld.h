#pragma once
// A small world built in code for the character tests and the benchmark:
// character definitions with the animations movement and playback reach,
// and the helpers that write them. No test framework here.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/Frame.h"
#include "content/KeyFrame.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"

namespace chartest {

// The state a world scenario starts from (in a fresh program, so with the
// debug switches off): playing, input ready, seed 7, a 1920 x 1080 view.
inline void StartPlaying() {
  GameStateManager::Init();
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  InputMgr::Init();
  Rand::Seed(7);
  ScrollManager::Init(nullptr, Vector2(1920, 1080));
}

// One keyframe of a hand-written animation: duration in ticks, pose,
// script lines.
struct Key {
  int duration = 1;
  int pose = 0;
  std::vector<std::string> script = {};
  bool lerp = false;
};

// Writes animation `name` into slot `slot`; false when a script line does
// not parse.
inline bool AddAnim(CharDef& def, int slot, const std::string& name, std::initializer_list<Key> keys) {
  auto a = std::make_unique<Animation>();
  a->name = name;
  int k = 0;
  bool parsed = true;
  for (const Key& key : keys) {
    KeyFrame& kf = a->keyFrame[static_cast<size_t>(k++)];
    kf.duration = key.duration;
    kf.frameRef = key.pose;
    kf.lerp = key.lerp;
    for (size_t i = 0; i < key.script.size(); ++i) parsed = kf.SetScript(static_cast<int>(i), key.script[i]) && parsed;
  }
  def.animation[static_cast<size_t>(slot)] = std::move(a);
  return parsed;
}

// A pose with one body part, and optionally one trigger part.
inline void AddPose(CharDef& def, int idx, int triggerId = -1) {
  auto f = std::make_unique<Frame>();
  f->parts = 1;
  f->part[0].idx = 0;
  if (triggerId >= 0) {
    f->parts = 2;
    f->part[1].idx = 1000 + triggerId;
  }
  def.frame[static_cast<size_t>(idx)] = std::move(f);
}

// Definition 0: an NPC-type body ("hero") with the names the movement and
// the name resolution reach. Each animation is two keys of 2 ticks unless
// a test replaces it.
inline CharDef MakeHeroDef() {
  CharDef d;
  d.path = "hero";
  AddPose(d, 0);
  AddPose(d, 1, 19);  // a sword slash
  const char* names[] = {
      "idle", "fly", "land", "hardland", "heavyland", "hitlanddie", "jstagger", "hitland", "wall", "ledge",
      "ledgeup", "lledge", "mledge", "mledgeup", "ladder", "ladderup", "ladderdown", "ladderon", "ladderupon",
      "ladderupoff", "ladderoff", "slidedstart", "slided", "jump", "nidle", "nrun", "nrunstart", "nrunend",
      "run", "runstart", "runend", "walk", "walkstart", "walkend", "walkrun", "runwalk", "dattack", "lroll",
      "roll", "mroll", "froll", "parry", "nparry", "shieldsmash", "die", "jmid", "jfall", "spinatk",
      "spinatkland", "fstrong", "fstrongland", "punch", "wake", "sleep", "chest", "trap", "open", "djump",
      "dfly", "attack", "blockfly", "blockland",
  };
  int slot = 0;
  for (const char* n : names) AddAnim(d, slot++, n, {{2}, {2}});
  // A jump lifts off from its first keyframe; landings and jumps return to
  // standing by their scripts.
  AddAnim(d, d.GetAnimationIdx("jump"), "jump", {{2, 0, {"setjump 850"}}, {4, 0, {"setanim fly"}}});
  AddAnim(d, d.GetAnimationIdx("land"), "land", {{2}, {2, 0, {"setanim idle"}}});
  // Climbing: each "ladderup" cycle rises 64 px; at the top the climber
  // steps off.
  AddAnim(d, d.GetAnimationIdx("ladderup"), "ladderup", {{2}, {2, 0, {"ladderup"}}});
  AddAnim(d, d.GetAnimationIdx("ladderupoff"), "ladderupoff", {{2}, {2, 0, {"ladderoffup"}}});
  return d;
}

// Definition 1: a monster body ("soldier") whose kind maps "attack" to
// "slash".
inline CharDef MakeSoldierDef() {
  CharDef d;
  d.path = "soldier";
  AddPose(d, 0);
  int slot = 0;
  for (const char* n : {"idle", "fly", "land", "die", "hitlanddie", "slash", "run", "wake", "sleep", "chest", "trap", "open"})
    AddAnim(d, slot++, n, {{2}, {2}});
  return d;
}

// The kinds, items, definitions and an empty 100 x 100 map, installed as
// the game's catalogues.
class TestWorld {
 public:
  MonsterCatalog monsters;
  LootCatalog loot;
  std::unique_ptr<Map> map;

  void Install() {
    ScriptCommandParser::Init();
    monsters = MonsterCatalog{};
    loot = LootCatalog{};
    CharDefMgr::State().charDefList.clear();
    CharDefMgr::State().charDefList.push_back(MakeHeroDef());
    CharDefMgr::State().charDefList.push_back(MakeSoldierDef());

    AddKind("hero", 0, MonsterDef::TYPE_NPC);
    MonsterDef& soldier = AddKind("soldier", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_SOLDIER);
    soldier.attackAnim = "slash";
    AddKind("chest", 1, MonsterDef::TYPE_CHEST);
    AddKind("tripwire", 1, MonsterDef::TYPE_TRIPWIRE);
    AddKind("switch", 1, MonsterDef::TYPE_SWITCH);
    AddKind("bat", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_BAT);
    AddKind("blob", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_BLOB);
    AddKind("lost", -1, MonsterDef::TYPE_MONSTER);  // its definition was not found
    Loaded::State().monsterCatalog = &monsters;

    // One weapon of every type ("w0".."w20", weight 3), a buckler and a
    // tower shield, and a heavy armour for load tests.
    for (int t = 0; t <= LootDef::WEAP_TYPE_LONGSWORD; ++t) {
      LootDef w(LootCatalog::CATEGORY_WEAPON);
      w.name = std::to_string(t);
      w.name.insert(w.name.begin(), 'w');
      w.type = t;
      w.weight = 3;
      loot.category[LootCatalog::CATEGORY_WEAPON].loot.push_back(w);
    }
    LootDef buckler(LootCatalog::CATEGORY_SHIELD);
    buckler.name = "buckler";
    buckler.type = LootDef::SHIELD_TYPE_BUCKLER;
    LootDef tower(LootCatalog::CATEGORY_SHIELD);
    tower.name = "tower";
    tower.type = LootDef::SHIELD_TYPE_TOWER;
    loot.category[LootCatalog::CATEGORY_SHIELD].loot = {buckler, tower};
    LootDef plate(LootCatalog::CATEGORY_ARMOR);
    plate.name = "plate";
    plate.type = LootDef::ARMOR_TYPE_ARMOR;
    plate.weight = 100;
    loot.category[LootCatalog::CATEGORY_ARMOR].loot = {plate};
    Loaded::State().lootCatalog = &loot;

    map = std::make_unique<Map>();
    map->AllocGrid(100, 100);
    MapMgr::Content().map = map.get();
  }
  void Uninstall() {
    MapMgr::Content().map = nullptr;
    Loaded::State().monsterCatalog = nullptr;
    Loaded::State().lootCatalog = nullptr;
    CharDefMgr::State().charDefList.clear();
  }

  MonsterDef& AddKind(const std::string& name, int defIdx, int type, int ai = MonsterDef::AI_NONE) {
    MonsterDef k;
    k.name = name;
    k.defIdx = defIdx;
    k.type = type;
    k.ai = ai;
    k.hp = 100;
    k.stamina = 50;
    k.runSpeed = 300;
    monsters.catalog.push_back(k);
    return monsters.catalog.back();
  }
  MonsterDef& Kind(const std::string& name) {
    return monsters.catalog[static_cast<size_t>(monsters.GetIdxFromString(name))];
  }
};

}  // namespace chartest
