/*
 * Keeps map characters and props live only near the cameras, swapping the rest for small records
 * and back. Update compares the cameras' chunks with the stored ones and does work only when one
 * has changed: it stores the new chunks, parks what lies outside their blocks, then recreates what
 * lies inside. A map entity's script entry holds its index in the live pool or in the reserve, and
 * a move between the two rewrites both. SetWatched, AddMapCharacter and AddMapSmashable serve the
 * spawn passes, which place new entities straight on the right side.
 */
#include "map/ReserveEntities.h"

#include <cstdlib>

#include "base/GameConsole.h"
#include "base/Loaded.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/NPCMgr.h"
#include "map/SmashMgr.h"
#include "map/TriggerMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace {
const MonsterDef* Kind(int monsterIdx) {
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  if (!cat || monsterIdx < 0 || monsterIdx >= static_cast<int>(cat->catalog.size())) return nullptr;
  return &cat->catalog[static_cast<size_t>(monsterIdx)];
}

const CharDef* Body(const MonsterDef& k) {
  if (k.defIdx < 0 || k.defIdx >= static_cast<int>(CharDefMgr::State().charDefList.size())) return nullptr;
  return &CharDefMgr::State().charDefList[static_cast<size_t>(k.defIdx)];
}

EntityScript* ScriptOf(int mapIdx) {
  if (mapIdx < 0 || mapIdx >= static_cast<int>(MapMgr::State().entityScript.size())) return nullptr;
  return &MapMgr::State().entityScript[static_cast<size_t>(mapIdx)];
}
}  // namespace

bool ReserveChar::InitFromSeg(int i) {
  MapMgr::SpawnPlan plan;
  // Planned before the slot is cleared, so a refused record leaves the slot as it was. Success
  // must also mean a valid monsterIdx, because the result of Kind is dereferenced unchecked on the
  // next line.
  if (!MapMgr::PlanSpawn(i, nullptr, true, plan)) return false;
  const MonsterDef& kind = *Kind(plan.monsterIdx);
  *this = ReserveChar{};
  exists = true;
  loc = plan.loc;
  monsterIdx = plan.monsterIdx;
  face = plan.face;
  mapIdx = i;
  flag = plan.flag;
  boss = plan.boss;
  npcStyle = plan.npcStyle;
  if (kind.flags == MonsterDef::FLAGS_FRIENDLY) npcIdx = NPCMgr::GetNPCIdx(kind.name);
  drops = plan.drops;
  const CharDef* body = Body(kind);
  anim = plan.anim.empty() || !body ? -1 : body->GetAnimationIdx(plan.anim);
  state = Character::STATE_GROUND;
  origVec = MapMgr::Content().map->layer[Layer::LAYER_ENTITIES].seg[static_cast<size_t>(i)].loc;
  deadin = plan.deadin ? 3.0f : 0.0f;
  if (plan.snapSequencesOn) MapMgr::SetSequenceToOn(drops);
  return true;
}

// Assigns every field without clearing the record first, so a field added to ReserveChar must be
// copied here too, or the slot's last occupant shows through. Health is not part of the record: a
// character comes back with the hit points InitToCharacter gives it, not those it had when parked.
void ReserveChar::InitFromCharacter(const Character& c) {
  exists = true;
  loc = c.loc;
  monsterIdx = c.monsterIdx;
  face = c.face;
  mapIdx = c.mapIdx;
  flag = c.flag;
  boss = c.boss;
  ivrenholdIdx = c.ivrenholdIdx;
  // A placeholder for shrine characters; ParkFarCharacters replaces it with the index the shrine
  // manager returns.
  ivrenholdCharIdx = c.ivrenholdIdx >= 0 ? ReserveEntities::IVRENHOLD_RESERVE_IDX : -1;
  npcStyle = c.npcStyle;
  npcIdx = c.npcIdx;
  npcFightMode = c.npcFightMode;
  drops = c.drops;
  anim = c.anim.anim;
  state = c.state;
  origVec = c.origVec;
  deadin = c.spawnin;
}

int ReserveChar::InitToCharacter() {
  const MonsterDef* kind = Kind(monsterIdx);
  if (!kind) return -1;
  EntityScript* es = ScriptOf(mapIdx);
  if (kind->type == MonsterDef::TYPE_NPC && es) {
    const Player* m = PlayerMgr::GetMainPlayer();
    // One set disabled flag or one unset enabled flag is enough to rule the character out. With no
    // main player, the disabled flags have no effect and having any enabled flag rules it out.
    bool off = false;
    for (const std::string& f : es->effect.disabledFlags) off = off || (m && m->GetFlag(f));
    for (const std::string& f : es->effect.enabledFlags) off = off || !m || !m->GetFlag(f);
    if (off) {
      exists = false;
      es->reserveCharIdx = -1;
      return -1;
    }
  }
  const int idx = CharMgr::AddCharacter(kind->name, loc, face, -1, Character::TEAM_BAD_GUYS);
  // exists is still true here, so when the pool is full the record is kept and can be tried again
  // at a later chunk change.
  if (idx < 0) return -1;
  Character& c = CharMgr::State().character[idx];
  c.mapIdx = mapIdx;
  if (state == Character::STATE_GROUND) {
    c.StandAt(loc.Y);
  } else {
    c.state = state;
    c.anim.SetAnimation("idle", true, true);
    c.update.lastGroundedLoc = loc;
    if (state == Character::STATE_HOVER) c.charAI.hoverTarg = loc;
  }
  c.flag = flag;
  c.drops = drops;
  c.boss = boss;
  c.ivrenholdIdx = ivrenholdIdx;
  if (ivrenholdIdx >= 0 && ivrenholdCharIdx >= 0)
    MapMgr::Shrines().TransferReserveCharToIvrenhold(ivrenholdIdx, ivrenholdCharIdx, idx);
  c.spawnin = deadin;
  c.npcStyle = npcStyle;
  if (npcStyle >= 0) c.anim.SetNPCIdle();
  c.npcIdx = npcIdx;
  c.npcFightMode = npcFightMode;
  c.origVec = origVec;
  if (boss)
    c.hp = c.stats.GetMaxHP();
  else if (PlayerMgr::IsVeskCharacter(c))
    c.hp *= 2;
  // Comes after the idle animations above so that the saved one is asked for last. The slot may be
  // empty or out of range for this body, so it is checked before its name is read.
  const CharDef* body = Body(*kind);
  if (anim >= 0 && body && anim < CharDef::ANIM_MAX && body->animation[static_cast<size_t>(anim)])
    MapMgr::PlayAnim(c, body->animation[static_cast<size_t>(anim)]->name, true);
  if (kind->flags == MonsterDef::FLAGS_SHIP_BATTLE) MapMgr::AddMarauder(idx);
  if (es) {
    es->charIdx = idx;
    es->reserveCharIdx = -1;
  }
  exists = false;
  return idx;
}

void ReserveEntities::Reset() {
  for (ReserveChar& r : reserveChar) r = ReserveChar{};
  for (ReserveSmashable& r : reserveSmashable) r = ReserveSmashable{};
  pSX.fill(NO_CHUNK);
  pSY.fill(NO_CHUNK);
}

bool ReserveEntities::InBlock(int s, Vector2 loc) const {
  const size_t k = static_cast<size_t>(s);
  // Both coordinates of a slot are set together, so testing X is enough. It has to come before the
  // subtraction, which would overflow with INT_MIN. Camera chunk (1, 1) watches a point at (7000,
  // 900), chunk (2, 0), but not one at (9700, 900), chunk (3, 0).
  if (pSX[k] == NO_CHUNK) return false;
  return std::abs(ChunkX(loc.X) - pSX[k]) <= 1 && std::abs(ChunkY(loc.Y) - pSY[k]) <= 1;
}

// Afterwards Update sees no change until a camera enters another chunk, so whatever is placed in
// between must already be on the right side.
void ReserveEntities::SetWatched() {
  const Player* m = PlayerMgr::GetMainPlayer();
  const Player* co = PlayerMgr::HasCoopPlayer() ? PlayerMgr::GetCoopPlayer() : nullptr;
  pSX[0] = m ? ChunkX(m->camMgr.scroll.X) : NO_CHUNK;
  pSY[0] = m ? ChunkY(m->camMgr.scroll.Y) : NO_CHUNK;
  pSX[1] = co ? ChunkX(co->camMgr.scroll.X) : NO_CHUNK;
  pSY[1] = co ? ChunkY(co->camMgr.scroll.Y) : NO_CHUNK;
}

void ReserveEntities::Update() {
  const Player* m = PlayerMgr::GetMainPlayer();
  if (!m) return;
  const Player* co = PlayerMgr::HasCoopPlayer() ? PlayerMgr::GetCoopPlayer() : nullptr;
  const Vector2 coop = co ? co->camMgr.scroll : Vector2();
  Update(m->camMgr.scroll, co ? &coop : nullptr);
}

void ReserveEntities::Update(Vector2 mainScroll, const Vector2* coopScroll) {
  const int x0 = ChunkX(mainScroll.X), y0 = ChunkY(mainScroll.Y);
  const int x1 = coopScroll ? ChunkX(coopScroll->X) : NO_CHUNK;
  const int y1 = coopScroll ? ChunkY(coopScroll->Y) : NO_CHUNK;
  if (x0 == pSX[0] && y0 == pSY[0] && x1 == pSX[1] && y1 == pSY[1]) return;
  // Stored before the passes because InWatched reads them. Parking comes first so that the pool
  // slots it frees are there for the characters and props coming back.
  pSX[0] = x0;
  pSY[0] = y0;
  pSX[1] = x1;
  pSY[1] = y1;
  ParkFarCharacters();
  ParkFarProps();
  UnparkNear();
}

int ReserveEntities::FreeCharSlot() const {
  for (int r = 0; r < RESERVE_CHAR_MAX; ++r)
    if (!reserveChar[static_cast<size_t>(r)].exists) return r;
  return -1;
}

int ReserveEntities::ParkedCount() const {
  int n = 0;
  for (const ReserveChar& r : reserveChar) n += r.exists ? 1 : 0;
  return n;
}

void ReserveEntities::ParkFarCharacters() {
  const Character* mainChar = PlayerMgr::GetMainCharacter();
  const int arena = mainChar ? TriggerMgr::GetArenaIdx(mainChar) : -1;
  // Only moves forward: parking fills slots and never frees one, so those already passed stay
  // taken and the whole pass scans the reserve once.
  int freeFrom = 0;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = pool[i];
    // A character the partner's camera still watches stays live too.
    if (!c.exists || c.playerIdx >= 0 || InWatched(c.loc)) continue;
    // A boss tied to the arena the main character is in stays live, however far it is from the
    // cameras.
    if (c.boss && arena >= 0 && (TriggerMgr::GetArenaBossOk(arena, i) || TriggerMgr::GetArenaIdx(&c) == arena))
      continue;
    if (c.bossParentIdx >= 0 || c.removeIfReserve) {
      // These characters are dropped for good, not parked, so whoever they hold must be released
      // first or it would keep the index of a character that is gone.
      if (c.grabbing >= 0 && c.grabbing < CharMgr::MAX_CHARS) pool[c.grabbing].grabbedBy = -1;
      c.exists = false;
      continue;
    }
    // A character in the middle of a grab stays live, since the record has no place for the grab;
    // a later pass can park it.
    if (c.grabbing >= 0 || c.grabbingExe >= 0) continue;
    while (freeFrom < RESERVE_CHAR_MAX && reserveChar[static_cast<size_t>(freeFrom)].exists) ++freeFrom;
    if (freeFrom >= RESERVE_CHAR_MAX) {
      GameConsole::WriteLine("Out of reserve characters.");
      continue;
    }
    ReserveChar& parked = reserveChar[static_cast<size_t>(freeFrom)];
    parked.InitFromCharacter(c);
    // A shrine's character keeps its slot (marked as parked) to come back to.
    if (c.ivrenholdIdx >= 0) parked.ivrenholdCharIdx = MapMgr::Shrines().TransferIvrenholdCharToReserve(c.ID);
    c.exists = false;
    if (EntityScript* es = ScriptOf(c.mapIdx)) {
      es->charIdx = -1;
      es->reserveCharIdx = freeFrom;
    }
    PlayerMgr::CheckReserveVeskChar(c.origVec);
  }
}

void ReserveEntities::ParkFarProps() {
  int freeFrom = 0;
  for (Smashable& prop : SmashMgr::State().smashable) {
    if (!prop.exists || InWatched(prop.loc)) continue;
    // A prop a death replay put there goes with it; Remove lets the replay
    // know.
    if (prop.seqIdx >= 0) {
      prop.Remove();
      continue;
    }
    while (freeFrom < RESERVE_SMASHABLE_MAX && reserveSmashable[static_cast<size_t>(freeFrom)].exists) ++freeFrom;
    if (freeFrom >= RESERVE_SMASHABLE_MAX) {
      GameConsole::WriteLine("Out of reserve smashables.");
      continue;
    }
    ReserveSmashable& r = reserveSmashable[static_cast<size_t>(freeFrom)];
    r.exists = true;
    r.loc = prop.loc;
    r.defIdx = prop.defIdx;
    prop.Remove();
  }
}

void ReserveEntities::UnparkNear() {
  for (ReserveChar& r : reserveChar)
    if (r.exists && InWatched(r.loc)) r.InitToCharacter();
  for (ReserveSmashable& r : reserveSmashable)
    if (r.exists && InWatched(r.loc) && SmashMgr::AddSmashable(r.loc, r.defIdx) >= 0) r.exists = false;
}

bool ReserveEntities::AddMapCharacter(int i) {
  if (!MapMgr::Content().map || i < 0) return false;
  const auto& recs = MapMgr::Content().map->layer[Layer::LAYER_ENTITIES].seg;
  if (i >= static_cast<int>(recs.size())) return false;
  if (InWatched(recs[static_cast<size_t>(i)].loc)) return false;
  const int slot = FreeCharSlot();
  if (slot < 0) return false;
  // A refused record takes no slot, yet the method still returns true, because there is nothing
  // for the caller to spawn live.
  if (reserveChar[static_cast<size_t>(slot)].InitFromSeg(i))
    if (EntityScript* es = ScriptOf(i)) es->reserveCharIdx = slot;
  return true;
}

void ReserveEntities::AddMapSmashable(Vector2 loc, int defIdx) {
  if (!InWatched(loc)) {
    for (ReserveSmashable& r : reserveSmashable) {
      if (r.exists) continue;
      r.exists = true;
      r.loc = loc;
      r.defIdx = defIdx;
      return;
    }
  }
  SmashMgr::AddSmashable(loc, defIdx);
}
