/*
 * Turns marker segments of two map layers into triggers, areas and boss arenas, and runs them
 * against players and the character pool. Init reads the triggers and collects the boss-candle
 * texts; InitArenas then rebuilds areas and arenas and binds bosses and texts to them, so it has
 * to follow Init and needs the bosses in the pool or parked. Update fires touch triggers under the
 * player and rescans the arenas for their bosses, and the boss queries answer from that last scan.
 * CheckArenaFlashingEnd and VanquishBoss deal with the end of a boss fight.
 */
#include "map/TriggerMgr.h"

#include <mutex>
#include <string_view>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/MonsterCatalog.h"
#include "map/AreaCatalog.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "online/Achievements.h"
#include "online/GlobalFlagsMgr.h"
#include "online/SteamServiceMgr.h"
#include "online/WorldEventsMgr.h"
#include "particles/ParticleManager.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace {

using F = XSpriteFlags;

// The two layers whose marker segments become triggers, areas and arenas,
// in the order they are read.
constexpr int kMarkerLayers[] = {Layer::O_MID, Layer::I_MID};

// Whether p lies in the rectangle loc +- srcScale x scale.
bool InRect(Vector2 loc, Vector2 scale, Vector2 srcScale, Vector2 p) {
  // srcScale is already half a cell, so this is the distance from centre to edge, and the edges
  // count as inside. A 64 x 32 cell scaled by (2, 1) at (100, 100) covers X 36 to 164 and Y 84 to
  // 116.
  const Vector2 half = srcScale * scale;
  return p.X >= loc.X - half.X && p.X <= loc.X + half.X && p.Y >= loc.Y - half.Y && p.Y <= loc.Y + half.Y;
}

// A marker segment: its map flag and half its sheet cell's size.
struct Marker {
  int flag = 0;
  Vector2 srcScale{};
};

bool MarkerOf(const Seg& s, const MapSheetList& sheets, Marker& out) {
  const XSprite* cell = MapCellOf(s, sheets);
  if (!cell) return false;
  out.flag = cell->flags;
  out.srcScale = Vector2(static_cast<float>(cell->srcRect.Width), static_cast<float>(cell->srcRect.Height)) / 2.0f;
  return true;
}

int TriggerTypeOf(int flag) {
  switch (flag) {
    case F::MAP_FLAGS_TRIGGER: return Trigger::TYPE_TRIG;
    case F::MAP_FLAGS_DOOR: return Trigger::TYPE_DOOR;
    case F::MAP_FLAGS_LADDER_KICK: return Trigger::TYPE_LADDER_KICK;
    case F::MAP_FLAGS_SECRET_DOOR: return Trigger::TYPE_SECRET_DOOR;
    case F::MAP_FLAGS_SECRET_SLASH: return Trigger::TYPE_SECRET_SLASH;
    case F::MAP_FLAGS_CANDLE_TREE: return Trigger::TYPE_CANDLE_TREE;
    default: return -1;
  }
}

// The item id of a "key ID" line of a segment's text, "" none. Lines end at
// line feeds (a trailing carriage return dropped), words at spaces.
std::string KeyOf(const std::string& text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 4) == "key ") {
      std::string_view id = line.substr(4);
      // Without a space find gives npos and substr keeps the rest of the line. "key brass old"
      // yields "brass"; "key " alone yields nothing and the search goes on with the next line.
      id = id.substr(0, id.find(' '));
      if (!id.empty()) return std::string(id);
    }
    start = end + 1;
  }
  return "";
}

bool ValidArena(int i) { return i >= 0 && i < TriggerMgr::State().arenaCount && i < TriggerMgr::MAX_ARENAS; }
bool ValidTrigger(int i) { return i >= 0 && i < TriggerMgr::State().triggerCount && i < TriggerMgr::MAX_TRIGGERS; }

// Null for an index outside the pool and for a free slot, so saved boss indices can be passed in
// as they are, -1 included.
Character* LiveChar(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  Character& c = CharMgr::State().character[idx];
  return c.exists ? &c : nullptr;
}

const MonsterDef* KindAt(int monsterIdx) {
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  if (!cat || monsterIdx < 0 || monsterIdx >= static_cast<int>(cat->catalog.size())) return nullptr;
  return &cat->catalog[static_cast<size_t>(monsterIdx)];
}

std::vector<Sequence>* Sequences() {
  return MapMgr::Content().map ? &MapMgr::Content().map->sequenceMgr.sequences : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- triggers

bool Trigger::Contains(Vector2 p) const { return InRect(loc, scale, srcScale, p); }

bool Trigger::Fire(Player* p) {
  if (!firable) return false;
  if (!key.empty()) {
    // A locked trigger stays firable, so the player can come back with the key. Without a player a
    // keyed trigger fails silently, while a keyless one still fires.
    if (!p || !p->playerInv.HasKey(key)) {
      if (p) p->prompts.MakeMessage(LocStrings::GetLocString(LocStrings::STR_LOCKED));
      return false;
    }
    std::string text = LocStrings::GetLocString(LocStrings::STR_USED_KEY);
    const size_t at = text.find("[key]");
    if (at != std::string::npos) text.replace(at, 5, p->playerInv.GetKeyName(key));
    p->prompts.MakeMessage(text);
  }
  // Spent before the sequence starts, as Activate would restart a sequence from any state. A
  // trigger with seq -1 is spent as well and returns true.
  firable = false;
  std::vector<Sequence>* seqs = Sequences();
  if (seqs && seq >= 0 && seq < static_cast<int>(seqs->size())) {
    Sequence& s = (*seqs)[static_cast<size_t>(seq)];
    s.Activate();
    // The sequence name is stored as a flag on the main player, whoever fired; SetFromPlayer reads
    // it to mark the trigger spent again after Init has rebuilt it.
    PlayerMgr::SetMainPlayerFlag(s.name);
  }
  return true;
}

void TriggerMgr::Init(Map& map) {
  auto& st = State();
  st.triggerCount = 0;
  st.trigger = {};
  for (auto& [text, idx] : st.bossFlagToArenaIdx) idx = -1;
  const int sequences = static_cast<int>(map.sequenceMgr.sequences.size());
  const MapSheetList& sheets = Textures::State().tex;
  for (int l : kMarkerLayers) {
    for (const Seg& s : map.layer[static_cast<size_t>(l)].seg) {
      Marker m;
      if (!MarkerOf(s, sheets, m)) continue;
      // Collected before the trigger test because candles are not a trigger type and would be
      // skipped below. InitArenas does not gather these texts itself.
      if (m.flag == F::MAP_FLAGS_BOSS_CANDLES && s.strFlag) st.bossFlagToArenaIdx.emplace(*s.strFlag, -1);
      const int type = TriggerTypeOf(m.flag);
      if (type < 0) continue;
      if (st.triggerCount >= MAX_TRIGGERS) {
        GameConsole::WriteLine("Out of triggers!");
        continue;
      }
      Trigger& t = st.trigger[static_cast<size_t>(st.triggerCount++)];
      t.loc = s.loc;
      t.scale = s.scaling;
      t.srcScale = m.srcScale;
      t.type = type;
      t.seq = type == Trigger::TYPE_CANDLE_TREE ? -1 : s.intFlag;
      // Valid numbers run from 0 to sequences - 1, so 5 is refused on a map with 5 sequences. -1
      // means no sequence and passes without a message; a refused trigger stays usable but starts
      // nothing.
      if (t.seq != -1 && (t.seq < 0 || t.seq >= sequences)) {
        GameConsole::WriteLine("Trigger at (" + std::to_string(static_cast<int>(s.loc.X)) + ", " +
                               std::to_string(static_cast<int>(s.loc.Y)) + ") names sequence " +
                               std::to_string(t.seq) + " of " + std::to_string(sequences) + "; it starts none.");
        t.seq = -1;
      }
      t.key = s.strFlag ? KeyOf(*s.strFlag) : "";
      t.firable = true;
    }
  }
}

void TriggerMgr::Fire(int i, Player* p) {
  auto& st = State();
  if (ValidTrigger(i)) st.trigger[static_cast<size_t>(i)].Fire(p);
}

int TriggerMgr::GetTriggerType(int i) { return ValidTrigger(i) ? State().trigger[static_cast<size_t>(i)].type : -1; }

// Touch triggers and secret slashes are never returned, and a candle tree counts only while
// candleMode is off. Where markers overlap the lowest index wins, which is the order Init read
// them in.
int TriggerMgr::GetDoorIntersect(const Player* p) {
  auto& st = State();
  const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  if (!c) return -1;
  for (int i = 0; i < st.triggerCount && i < MAX_TRIGGERS; ++i) {
    const Trigger& t = st.trigger[static_cast<size_t>(i)];
    if (!t.firable || !t.Contains(c->loc)) continue;
    const bool door = t.type == Trigger::TYPE_DOOR || t.type == Trigger::TYPE_LADDER_KICK ||
                      t.type == Trigger::TYPE_SECRET_DOOR;
    if (door || (t.type == Trigger::TYPE_CANDLE_TREE && !WorldEventsMgr::State().candleMode)) return i;
  }
  return -1;
}

// Only ever clears firable, so it has to run after Init, which makes the triggers firable again.
// The match is by sequence name: one flag spends all triggers that lead to a sequence of that
// name.
void TriggerMgr::SetFromPlayer(const Player& p) {
  auto& st = State();
  const std::vector<Sequence>* seqs = Sequences();
  if (!seqs) return;
  for (int i = 0; i < st.triggerCount && i < MAX_TRIGGERS; ++i) {
    Trigger& t = st.trigger[static_cast<size_t>(i)];
    if (t.type == Trigger::TYPE_CANDLE_TREE || t.seq < 0 || t.seq >= static_cast<int>(seqs->size())) continue;
    if (p.GetFlag((*seqs)[static_cast<size_t>(t.seq)].name)) t.firable = false;
  }
}

void TriggerMgr::Update(Player* p, float frameTime) {
  auto& st = State();
  if (const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr) {
    // A touch switch fires once: standing in it after that changes nothing
    // (its sequence plays on to its end and stays on).
    for (int i = 0; i < st.triggerCount && i < MAX_TRIGGERS; ++i) {
      Trigger& t = st.trigger[static_cast<size_t>(i)];
      if (t.type == Trigger::TYPE_TRIG && t.firable && t.Contains(c->loc)) t.Fire(p);
    }
  }
  for (int i = 0; i < st.arenaCount && i < MAX_ARENAS; ++i) UpdateArena(st.arena[static_cast<size_t>(i)], frameTime);
}

// ---------------------------------------------------------------- areas

int TriggerMgr::GetAreaIdx(const Character* c) { return c ? GetAreaIdx(c->loc) : -1; }

// Despite the name it returns the type of the area, which is the marker's flag, and not a position
// in the area array. The first area read wins where two overlap.
int TriggerMgr::GetAreaIdx(Vector2 p) {
  auto& st = State();
  for (int i = 0; i < st.areaCount && i < MAX_AREAS; ++i) {
    const Area& a = st.area[static_cast<size_t>(i)];
    if (InRect(a.loc, a.scale, a.srcScale, p)) return a.type;
  }
  return -1;
}

// ---------------------------------------------------------------- arenas

bool Arena::Contains(Vector2 p) const { return InRect(loc, scale, srcScale, p); }

bool Arena::HasRecord() const {
  for (int b = 0; b < bossCount && b < MAX_BOSSES; ++b)
    if (bossMapIdx[static_cast<size_t>(b)] >= 0) return true;
  return false;
}

void TriggerMgr::InitArenas() {
  auto& st = State();
  Map* map = MapMgr::Content().map;
  if (!map) return;
  // The arena array is wiped below, so wins, losses and board names are saved first and put back
  // by slot index. That fits as long as the markers are read in the same order.
  const std::array<Arena, MAX_ARENAS> before = st.arena;
  const int countBefore = st.arenaCount;
  st.arena = {};
  st.arenaCount = 0;
  st.area = {};
  st.areaCount = 0;
  for (auto& [text, idx] : st.bossFlagToArenaIdx) idx = -1;
  const MapSheetList& sheets = Textures::State().tex;
  for (int l : kMarkerLayers) {
    for (const Seg& s : map->layer[static_cast<size_t>(l)].seg) {
      Marker m;
      if (!MarkerOf(s, sheets, m)) continue;
      if (m.flag == F::MAP_FLAGS_BOSS_ARENA) {
        if (st.arenaCount >= MAX_ARENAS) {
          GameConsole::WriteLine("Out of arenas!");
          continue;
        }
        const int i = st.arenaCount++;
        Arena& a = st.arena[static_cast<size_t>(i)];
        a.ID = i;
        a.loc = s.loc;
        a.scale = s.scaling;
        a.srcScale = m.srcScale;
        // The global counts survive a rebuild of the same slot.
        if (i < countBefore) {
          const Arena& old = before[static_cast<size_t>(i)];
          a.wins = old.wins;
          a.losses = old.losses;
          a.leaderboardName = old.leaderboardName;
        }
      } else if (AreaCatalog::IsAreaMarker(m.flag)) {
        if (st.areaCount >= MAX_AREAS) {
          GameConsole::WriteLine("Out of areas!");
          continue;
        }
        Area& a = st.area[static_cast<size_t>(st.areaCount++)];
        a.loc = s.loc;
        a.scale = s.scaling;
        a.srcScale = m.srcScale;
        a.type = m.flag;
      }
    }
  }
  for (int i = 0; i < st.arenaCount; ++i) BindArena(st.arena[static_cast<size_t>(i)]);
}

// Expects a fresh arena with bossCount 0, as take appends. take does not check for room itself;
// the loops test bossCount against MAX_BOSSES before calling it.
void TriggerMgr::BindArena(Arena& a) {
  auto& st = State();
  auto take = [&](int record, int live, const std::string& flag, const std::vector<std::string>& drops,
                  int monsterIdx) {
    const size_t b = static_cast<size_t>(a.bossCount++);
    a.bossMapIdx[b] = record;
    a.bossCharIdx[b] = live;
    a.bossFlag[b] = flag;
    a.bossDrops[b] = drops;
    a.bossMonsterIdx[b] = monsterIdx;
    // CheckArenaFlashingEnd clears this after one run, so binding a boss arms the ending again.
    a.canFlashingEnd = true;
  };
  auto bound = [&](int record) {
    for (int b = 0; b < a.bossCount; ++b)
      if (a.bossMapIdx[static_cast<size_t>(b)] == record) return true;
    return false;
  };
  // Live bosses in pool order, then parked ones with a flag.
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS && a.bossCount < Arena::MAX_BOSSES; ++i) {
    const Character& c = pool[i];
    if (c.exists && c.boss && a.Contains(c.loc)) take(c.mapIdx, c.ID, c.flag, c.drops, c.monsterIdx);
  }
  // A parked boss needs a flag and a record, a live one neither. bound drops a parked entry whose
  // record a live boss already took: with record 12 live in the pool, a parked 12 adds no second
  // slot.
  for (const ReserveChar& r : MapMgr::State().reserveEntities.reserveChar) {
    if (a.bossCount >= Arena::MAX_BOSSES) break;
    if (r.exists && r.boss && !r.flag.empty() && r.mapIdx >= 0 && a.Contains(r.loc) && !bound(r.mapIdx))
      take(r.mapIdx, -1, r.flag, r.drops, r.monsterIdx);
  }
  // One boss-candle text per arena: the first unbound one naming a boss of
  // this arena.
  for (auto& [text, idx] : st.bossFlagToArenaIdx) {
    // rfind from position 0 is a prefix test. "boss bull" names the flag "bull"; the whole rest of
    // the text has to equal the flag of a bound boss.
    if (idx != -1 || text.rfind("boss ", 0) != 0) continue;
    const std::string flag = text.substr(5);
    bool mine = false;
    for (int b = 0; b < a.bossCount; ++b) mine = mine || (!flag.empty() && a.bossFlag[static_cast<size_t>(b)] == flag);
    if (!mine) continue;
    idx = a.ID;
    break;
  }
  a.segStrFlag.reset();
  for (const auto& [text, idx] : st.bossFlagToArenaIdx)
    if (idx == a.ID) {
      a.segStrFlag = text;
      break;
    }
}

// An arena without records or outside the watched part goes inactive at once, and its countdown
// stands still. Otherwise active and bossCharIdx are renewed only when frame runs out and hold the
// last scan's result in between.
void TriggerMgr::UpdateArena(Arena& a, float frameTime) {
  if (!a.HasRecord()) {
    a.active = false;
    return;
  }
  if (!MapMgr::State().reserveEntities.InWatched(a.loc)) {
    a.active = false;
    return;
  }
  a.frame -= frameTime;
  if (a.frame > 0) return;
  a.frame = Arena::RESCAN;
  a.active = false;
  a.bossCharIdx = {-1, -1, -1};
  int found = 0;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS && found < a.bossCount; ++i) {
    const Character& c = pool[i];
    // Bosses bound without a record have -1 in bossMapIdx, so a character with a negative mapIdx
    // would otherwise match them.
    if (!c.exists || c.mapIdx < 0) continue;
    for (int b = 0; b < a.bossCount; ++b) {
      // The match is by record, not by position, so a boss that leaves the arena's rectangle still
      // keeps it active.
      if (a.bossMapIdx[static_cast<size_t>(b)] != c.mapIdx) continue;
      a.bossCharIdx[static_cast<size_t>(b)] = c.ID;
      a.active = true;
      ++found;
      break;
    }
  }
}

int TriggerMgr::GetActiveArenaIdx(const Character* c) {
  auto& st = State();
  if (!c) return -1;
  for (int i = 0; i < st.arenaCount && i < MAX_ARENAS; ++i) {
    const Arena& a = st.arena[static_cast<size_t>(i)];
    if (a.active && a.Contains(c->loc)) return i;
  }
  return -1;
}

int TriggerMgr::GetArenaIdx(const Character* c) {
  auto& st = State();
  if (!c) return -1;
  for (int i = 0; i < st.arenaCount && i < MAX_ARENAS; ++i)
    if (st.arena[static_cast<size_t>(i)].Contains(c->loc)) return i;
  return -1;
}

int TriggerMgr::GetCannedArenaIdx(const Character* c) {
  const Player* p = c && c->playerIdx >= 0 ? c->GetPlayer() : nullptr;
  return p ? p->camMgr.latestArenaIdx : -1;
}

Vector2 TriggerMgr::GetArenaLoc(int i) { return ValidArena(i) ? State().arena[static_cast<size_t>(i)].loc : Vector2{}; }

// These are half extents, measured from GetArenaLoc: a 64 x 32 cell scaled by 2 gives (64, 32).
Vector2 TriggerMgr::GetArenaScale(int i) {
  auto& st = State();
  return ValidArena(i) ? st.arena[static_cast<size_t>(i)].srcScale * st.arena[static_cast<size_t>(i)].scale : Vector2{};
}

int TriggerMgr::GetArenaBossCount(int i) { return ValidArena(i) ? State().arena[static_cast<size_t>(i)].bossCount : 0; }

// The index comes from the last scan, so its character may be gone by now; GetAnyArenaBossIdx
// checks that through LiveChar.
int TriggerMgr::GetArenaBossIdx(int i, int b) {
  auto& st = State();
  if (!ValidArena(i) || b < 0 || b >= Arena::MAX_BOSSES) return -1;
  const Arena& a = st.arena[static_cast<size_t>(i)];
  return a.active ? a.bossCharIdx[static_cast<size_t>(b)] : -1;
}

int TriggerMgr::GetAnyArenaBossIdx(int i) {
  for (int b = 0; b < GetArenaBossCount(i); ++b)
    if (const Character* c = LiveChar(GetArenaBossIdx(i, b))) return c->ID;
  return -1;
}

bool TriggerMgr::GetArenaBossOk(int i, int charIdx) {
  // Empty boss slots report -1, so a negative charIdx has to be turned away before the comparison.
  if (!ValidArena(i) || charIdx < 0) return false;
  for (int b = 0; b < GetArenaBossCount(i); ++b)
    if (GetArenaBossIdx(i, b) == charIdx) return true;
  return false;
}

void TriggerMgr::CheckArenaFlashingEnd(int i) {
  auto& st = State();
  if (!ValidArena(i)) return;
  Arena& a = st.arena[static_cast<size_t>(i)];
  if (!a.canFlashingEnd) return;
  // The bosses still carrying their slot's record.
  std::array<Character*, Arena::MAX_BOSSES> bosses{};
  for (int b = 0; b < a.bossCount && b < Arena::MAX_BOSSES; ++b) {
    Character* c = LiveChar(a.bossCharIdx[static_cast<size_t>(b)]);
    // The pool slot may have been taken over since the last scan; a different mapIdx means the
    // boss is gone and no longer holds the ending back.
    if (!c || c->mapIdx != a.bossMapIdx[static_cast<size_t>(b)]) continue;
    bosses[static_cast<size_t>(b)] = c;
    const MonsterDef* kind = c->GetDef();
    const bool ghost = kind && kind->ai == MonsterDef::AI_RUIN_GHOST;
    // A living boss stops the ending, except one with AI_RUIN_GHOST, whose hp is not asked.
    if (!ghost && c->hp > 0) return;
  }
  for (Character* c : bosses)
    if (c) ParticleManager::RemoveCharacterParticles(c->ID);
  const auto& pool = CharMgr::State().character;
  for (int k = 0; k < CharMgr::MAX_CHARS; ++k) {
    Character& c = pool[k];
    // This goes over the whole pool, not just the arena; characters that belong to a player are
    // spared.
    if (c.exists && c.spawnedChild && c.playerIdx < 0) c.exists = false;
  }
  a.canFlashingEnd = false;
  GameState::FlashingEnd();
}

int TriggerMgr::GetBossAchievement(const std::string& flag) {
  static const std::pair<const char*, int> kTable[] = {
      {"dread", 0},        {"cutqueen", 1},      {"bull", 2},         {"alchemist", 3},   {"fauxjester", 4},
      {"dragon", 5},       {"torturetree", 6},   {"pirate", 7},       {"gasbag", 8},      {"inquisitor", 9},
      {"griffin", 10},     {"mummy", 11},        {"clay", 12},        {"ruinaxe", 13},    {"cloak", 14},
      {"lakewitch", 15},   {"monsterwitch", 16}, {"squiddragon", 17}, {"nameless", 18},   {"leviathon", 21},
  };
  // The match is exact: "mummy" gives 11, while a flag outside the table gives -1 and VanquishBoss
  // then awards no achievement for it.
  for (const auto& [name, id] : kTable)
    if (flag == name) return id;
  return -1;
}

void TriggerMgr::VanquishBoss(int mapIdx) {
  auto& st = State();
  // Slots bound without a record hold -1, so a negative mapIdx would match them.
  if (mapIdx < 0) return;
  Player* mainP = PlayerMgr::GetMainPlayer();
  Player* coop = PlayerMgr::HasCoopPlayer() ? PlayerMgr::GetCoopPlayer() : nullptr;
  for (int i = 0; i < st.arenaCount && i < MAX_ARENAS; ++i) {
    Arena& a = st.arena[static_cast<size_t>(i)];
    bool holds = false;
    for (int b = 0; b < a.bossCount && b < Arena::MAX_BOSSES; ++b)
      holds = holds || a.bossMapIdx[static_cast<size_t>(b)] == mapIdx;
    if (!holds) continue;
    // One record pays out for all boss slots of its arena, not just the matching one. Nothing here
    // remembers an earlier call, so a second one pays again.
    for (int b = 0; b < a.bossCount && b < Arena::MAX_BOSSES; ++b) {
      const std::string& flag = a.bossFlag[static_cast<size_t>(b)];
      if (!flag.empty()) {
        const int achievement = GetBossAchievement(flag);
        if (achievement >= 0) {
          if (coop) Achievements::AwardAchievement(achievement, coop);
          Achievements::AwardAchievement(achievement, mainP);
        }
        PlayerMgr::SetMainPlayerFlag(flag);
      }
      PickupMgr::DropAndPickup(a.bossDrops[static_cast<size_t>(b)], flag);
      {
        // The wait is bounded so that a busy buffer cannot hold the game up for long; on timeout
        // the copy is skipped. It follows SetMainPlayerFlag so that the new flag is included, and
        // the inner block releases the lock before the leaderboard call.
        std::unique_lock<std::timed_mutex> lock(SteamServiceMgr::Program().flagsBufferLock, FLAGS_LOCK_WAIT);
        if (lock.owns_lock() && mainP)
          GlobalFlagsMgr::SetBossFlagsFromPlayer(*mainP, SteamServiceMgr::Program().flagsBuffer);
      }
      const MonsterDef* kind = KindAt(a.bossMonsterIdx[static_cast<size_t>(b)]);
      if (mainP && kind && a.segStrFlag && mainP->playerBeasts.HasBeast(*kind))
        SteamServiceMgr::GetLeaderboard("BOSS_ALL", BOSS_BOARD_STATE);
    }
  }
}
