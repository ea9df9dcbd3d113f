// Spawning the map's characters: the spawn passes, one record's plan, story
// flags and the refresh after a rest.
#include <cstdio>

#include "base/GameConsole.h"
#include "base/Loaded.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/Animation.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/NPCMgr.h"
#include "map/SmashMgr.h"
#include "map/TriggerMgr.h"
#include "online/PropCharMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace {
// Gives null while no map is loaded, so callers test it before indexing. A record's index in this
// list identifies it throughout the spawn code: entityScript runs parallel to the list, and mapIdx
// on live and parked characters is matched against it.
const std::vector<Seg>* Records() {
  if (!MapMgr::Content().map) return nullptr;
  return &MapMgr::Content().map->layer[Layer::LAYER_ENTITIES].seg;
}

// These kinds start in the "sleep" animation. When parked they also keep the record's own height
// instead of being set on the ground.
bool SleepsAtSpawn(const MonsterDef& k) {
  return k.ai == MonsterDef::AI_BAT || k.ai == MonsterDef::AI_CROW || k.ai == MonsterDef::AI_BLOB;
}

std::string Pos(Vector2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "{X:%g Y:%g}", static_cast<double>(v.X), static_cast<double>(v.Y));
  return buf;
}

// Returns a reference, so the fallback has to be a static string that outlives the call. A missing
// catalog or an index outside it gives that empty name.
const std::string& KindName(int monsterIdx) {
  static const std::string none;
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  if (!cat || monsterIdx < 0 || monsterIdx >= static_cast<int>(cat->catalog.size())) return none;
  return cat->catalog[static_cast<size_t>(monsterIdx)].name;
}

// The first flag line of the record that keeps it out of the world for
// player p: its word and flag, or null when the record may exist.
const std::string* FailingFlag(const EntityScriptEffect& e, const Player* p, bool& disabled) {
  // Disabling flags are tested first, so when both lists fail, the disabling one is reported. With
  // no player, no disabling flag can fail but the first enabling flag does, which keeps such a
  // record out. The pointer leads into e and dies with the script list.
  for (const std::string& f : e.disabledFlags)
    if (p && p->GetFlag(f)) {
      disabled = true;
      return &f;
    }
  for (const std::string& f : e.enabledFlags)
    if (!p || !p->GetFlag(f)) {
      disabled = false;
      return &f;
    }
  return nullptr;
}

// Builds one EntityScript per record, in record order, so the same index works in both lists.
// Rebuilding drops the charIdx and reserveCharIdx links held there, hence the early return. A
// different map with the same record count is picked up only once entityScriptBuilt has been
// cleared.
void EnsureScripts() {
  const std::vector<Seg>* recs = Records();
  if (!recs) return;
  MapMgrState& st = MapMgr::State();
  if (st.entityScriptBuilt && st.entityScript.size() == recs->size()) return;
  st.entityScript.clear();
  st.entityScript.reserve(recs->size());
  for (const Seg& s : *recs) st.entityScript.emplace_back(s.strFlag);
  st.entityScriptBuilt = true;
}

// A stored charIdx can outlive its character, and the slot may since hold another one. The link
// counts only if the slot is in use and its mapIdx is still record i.
bool LiveFromRecord(int charIdx, int i) {
  return charIdx >= 0 && charIdx < CharMgr::MAX_CHARS && CharMgr::State().character[charIdx].exists &&
         CharMgr::State().character[charIdx].mapIdx == i;
}
}  // namespace

// The kinds that a rest removes and spawns again. The range test depends on the enumerator order,
// so a type inserted between TYPE_TRIPWIRE and TYPE_MIMIC joins the set.
bool MapMgr::IsRefreshType(int type) {
  return type == MonsterDef::TYPE_NPC || type == MonsterDef::TYPE_MONSTER ||
         (type >= MonsterDef::TYPE_TRIPWIRE && type <= MonsterDef::TYPE_MIMIC);
}

void MapMgr::PlayAnim(Character& c, std::string_view name, bool held) {
  c.anim.SetAnimation(name, true, true);
  if (!held) return;
  const Animation* a = c.anim.GetAnimation();
  if (!a) return;
  // Walks to the last used key, stopping at the first negative frameRef or at MAX_KEYS. With keys
  // 0 to 3 used and key 4 negative, last ends at 3 and the pose is the final one.
  int last = 0;
  while (last + 1 < Animation::MAX_KEYS && a->keyFrame[static_cast<size_t>(last + 1)].frameRef >= 0) ++last;
  c.anim.Gotoframe(last);
}

// Adds a marauder at the character's position and links the two by pool index in both directions,
// grabbing and grabbedBy. If no marauder can be added, the character keeps its own animation and
// state.
void MapMgr::AddMarauder(int idx) {
  Character& held = CharMgr::State().character[idx];
  const int m = CharMgr::AddCharacter("marauder", held.loc, held.face, -1, Character::TEAM_BAD_GUYS);
  if (m < 0) return;
  Character& mar = CharMgr::State().character[m];
  mar.removeIfReserve = true;
  mar.grabbing = idx;
  held.grabbedBy = m;
  PlayAnim(held, "banim", true);
  held.aggrod = true;
}

// Works out how record i would appear without touching the character pool; CreateMapCharacter then
// applies the plan. Parked selects the rules for a character held in reserve. On false the plan
// may be half filled and must not be used.
bool MapMgr::PlanSpawn(int i, const Player* flagsOf, bool parked, SpawnPlan& out) {
  const std::vector<Seg>* recs = Records();
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  if (!recs || !cat || i < 0 || i >= static_cast<int>(recs->size())) return false;
  EnsureScripts();
  const Seg& rec = (*recs)[static_cast<size_t>(i)];
  out = SpawnPlan{};
  out.monsterIdx = cat->GetIdxFromString(rec.texture);
  if (out.monsterIdx < 0) return false;
  const MonsterDef& kind = cat->catalog[static_cast<size_t>(out.monsterIdx)];
  if (kind.defIdx < 0) return false;
  const EntityScriptEffect& e = State().entityScript[static_cast<size_t>(i)].effect;
  // This player's flags decide whether the record may exist at all. The record's own flag, further
  // down, is looked up on the main player whoever is passed here.
  if (!flagsOf) flagsOf = PlayerMgr::GetMainPlayer();
  bool disabled = false;
  if (FailingFlag(e, flagsOf, disabled)) return false;

  out.face = rec.intFlag == 0 ? Character::FACE_RIGHT : Character::FACE_LEFT;
  out.loc = rec.loc;
  const bool sleeps = SleepsAtSpawn(kind);
  out.hover = !parked && kind.hover;
  // A parked character is set on the ground unless it sleeps, a live one unless its kind hovers. A
  // parked bat therefore stays at the record's height, while a live bat whose kind does not hover
  // is lowered.
  if (parked ? !sleeps : !kind.hover) out.loc.Y = CharCols::GetMinY(rec.loc);
  if (parked) {
    if (kind.type == MonsterDef::TYPE_TRIPWIRE || kind.type == MonsterDef::TYPE_TRAP ||
        kind.type == MonsterDef::TYPE_DESTRUCTIBLE_TRAP)
      out.anim = "trap";
    else if (sleeps)
      out.anim = "sleep";
    else if (kind.type == MonsterDef::TYPE_SWITCH)
      out.anim = "open";
    else if (kind.type == MonsterDef::TYPE_MIMIC)
      out.anim = "chest";
  } else {
    out.anim = sleeps ? "sleep" : kind.type == MonsterDef::TYPE_MIMIC ? "chest" : "idle";
  }
  out.npcStyle = e.npcStyle;
  // Later assignments win: trapAnim replaces the choice made by kind, boss replaces trapAnim, and
  // deadin replaces both. A record with boss and deadin set ends up with "deadin".
  if (!e.trapAnim.empty()) out.anim = e.trapAnim;
  out.flag = e.flag;
  out.boss = e.boss;
  if (e.boss) out.anim = "inactive";
  out.deadin = e.deadin;
  if (e.deadin) out.anim = "deadin";
  out.drops = e.drops;

  const Player* owner = PlayerMgr::GetMainPlayer();
  // The main player already has the record's flag. Chests, switches and most destructible traps
  // come back in their used state, held on the last key; kinds without a case here do not spawn.
  if (!out.flag.empty() && owner && owner->GetFlag(out.flag)) {
    switch (kind.type) {
      case MonsterDef::TYPE_CHEST:
        out.anim = "opened";
        out.animHeld = true;
        break;
      case MonsterDef::TYPE_SWITCH:
        // An obelisk leaves the switch before any change, so it spawns with the animation chosen
        // above even though its flag is set.
        if (kind.flags == MonsterDef::FLAGS_OBELISK) break;
        out.anim = "fired";
        out.animHeld = true;
        out.snapSequencesOn = true;
        break;
      case MonsterDef::TYPE_DESTRUCTIBLE_TRAP:
        if (kind.ai == MonsterDef::AI_RUIN_AXE) return false;
        out.anim = "trap";
        out.animHeld = true;
        break;
      default:
        return false;
    }
  }
  return true;
}

// Plans first, so a record that must stay out never takes a pool slot. Returns the pool index, or
// -1 when the plan is refused or no character could be added.
int MapMgr::CreateMapCharacter(int i, Player* p) {
  SpawnPlan plan;
  if (!PlanSpawn(i, p, false, plan)) return -1;
  const Seg& rec = (*Records())[static_cast<size_t>(i)];
  const int idx = CharMgr::AddCharacter(rec, i);
  if (idx < 0) return -1;
  Character& c = CharMgr::State().character[idx];
  const MonsterDef& kind = *c.GetDef();
  c.origVec = rec.loc;
  if (plan.hover) {
    c.loc = plan.loc;
    c.state = Character::STATE_HOVER;
    c.traj = Vector2();
    // The hover target is copied from loc, so loc has to be set first.
    c.charAI.hoverTarg = c.loc;
    c.anim.SetAnimation("idle", true, true);
  } else {
    c.StandAt(plan.loc.Y);
  }
  if (plan.npcStyle >= 0) {
    c.npcStyle = plan.npcStyle;
    c.anim.SetNPCIdle();
  }
  const EntityScriptEffect& e = State().entityScript[static_cast<size_t>(i)].effect;
  // Brand fire is stored under the kind's name, so it changes the shared NPC entry and not just
  // this character. A negative value leaves the entry alone.
  if (e.brandFire >= 0) NPCMgr::SetBrandFire(kind.name, e.brandFire);
  c.flag = plan.flag;
  c.boss = plan.boss;
  c.drops = plan.drops;
  if (plan.deadin) c.spawnin = 3;
  // A plain "idle" is not replayed, because that would overwrite the animation SetNPCIdle has just
  // chosen for a styled NPC.
  if (plan.anim != "idle" || plan.animHeld) PlayAnim(c, plan.anim, plan.animHeld);
  if (plan.snapSequencesOn) SetSequenceToOn(c.drops);
  if (c.boss) c.hp = c.stats.GetMaxHP();
  // Comes after the planned animation, since AddMarauder puts the character into its held "banim"
  // pose and that pose has to win.
  if (kind.flags == MonsterDef::FLAGS_SHIP_BATTLE) AddMarauder(idx);
  // Bosses are left out of the doubling and start at exactly GetMaxHP(); another Vesk character
  // with 100 hp starts with 200.
  if (!c.boss && PlayerMgr::IsVeskCharacter(c)) c.hp *= 2;
  return idx;
}

void MapMgr::CreateMonster(int i, Player* p, bool refresh, bool includingPropChars) {
  const std::vector<Seg>* recs = Records();
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  if (!recs || !cat || i < 0 || i >= static_cast<int>(recs->size())) return;
  EnsureScripts();
  const Seg& rec = (*recs)[static_cast<size_t>(i)];
  // Matches "deadprop" alone or followed by a space and more text; "deadprops" would go on to the
  // catalog lookup.
  if (rec.texture == "deadprop" || rec.texture.rfind("deadprop ", 0) == 0) {
    if (includingPropChars) PropCharMgr::AddPropChar(rec);
    return;
  }
  const int k = cat->GetIdxFromString(rec.texture);
  if (k < 0) return;
  if (refresh && !IsRefreshType(cat->catalog[static_cast<size_t>(k)].type)) return;
  EntityScript& es = State().entityScript[static_cast<size_t>(i)];
  // The reserve is offered the record first. If it takes it, no live character is made, so one
  // record does not yield both.
  if (State().reserveEntities.AddMapCharacter(i)) return;
  es.charIdx = CreateMapCharacter(i, p);
  es.reserveCharIdx = -1;
}

// Runs the spawn pass over the records, then adds a vesk bat at each player's veskOwnerVec that no
// record occupies. With veskBatsOnly the records are only compared with those spots and nothing is
// spawned from them.
void MapMgr::CreateMonsters(bool refresh, bool veskBatsOnly) {
  Map* const map = Content().map;
  const std::vector<Seg>* recs = Records();
  if (!recs) return;
  if (veskBatsOnly) {
    const MonsterCatalog* cat = Loaded::State().monsterCatalog;
    const int bat = cat ? cat->GetIdxFromString("veskbat") : -1;
    for (int c = 0; c < CharMgr::MAX_CHARS; ++c)
      if (CharMgr::State().character[c].exists && CharMgr::State().character[c].monsterIdx == bat)
        CharMgr::State().character[c].exists = false;
  } else {
    // The deadprop records add their props again in the loop below, so the old ones go first or
    // they would double.
    PropCharMgr::Reset();
  }
  MapMgrState& st = State();
  st.reserveEntities.SetWatched();
  Vector2 spot[2];
  bool standing[2] = {false, false};
  Player* players[2] = {PlayerMgr::GetMainPlayer(), PlayerMgr::HasCoopPlayer() ? PlayerMgr::GetCoopPlayer() : nullptr};
  // A zero in either coordinate means there is no spot, so (0, 320) is ignored. From here on,
  // standing[s] means that player s still needs a separate bat.
  for (int s = 0; s < 2; ++s)
    if (players[s] && players[s]->veskOwnerVec.X != 0 && players[s]->veskOwnerVec.Y != 0) {
      spot[s] = players[s]->veskOwnerVec;
      standing[s] = true;
    }
  EnsureScripts();
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  for (int i = 0; i < static_cast<int>(recs->size()); ++i) {
    const Seg& rec = (*recs)[static_cast<size_t>(i)];
    EntityScript& es = st.entityScript[static_cast<size_t>(i)];
    // Runs before both skips below so that each record is compared. The match is exact, which
    // works for a spot copied unchanged from a record's position.
    for (int s = 0; s < 2; ++s)
      if (standing[s] && rec.loc.X == spot[s].X && rec.loc.Y == spot[s].Y) standing[s] = false;
    if (veskBatsOnly) continue;
    // A rest leaves chests and switches as they are: their links stay.
    const int k = cat ? cat->GetIdxFromString(rec.texture) : -1;
    if (refresh && k >= 0 && !IsRefreshType(cat->catalog[static_cast<size_t>(k)].type)) continue;
    // Both links are cleared first because CreateMonster may return without writing charIdx, which
    // would leave the old index behind.
    es.charIdx = -1;
    es.reserveCharIdx = -1;
    CreateMonster(i, players[0], refresh, true);
  }
  for (int s = 0; s < 2; ++s) {
    if (!standing[s]) continue;
    const int b = CharMgr::AddCharacter("veskbat", spot[s], 0, -1, Character::TEAM_BAD_GUYS);
    // This bat has no record, so its origVec comes from the spot, as CreateMapCharacter takes it
    // from the record.
    if (b >= 0) CharMgr::State().character[b].origVec = spot[s];
  }
  if (!veskBatsOnly && map) TriggerMgr::InitArenas();
}

void MapMgr::ProcessEntities() {
  Map* const map = Content().map;
  if (!map) return;
  // Near and far are judged from where the cameras look now, for the props
  // as for the characters.
  ReserveEntities& reserve = State().reserveEntities;
  reserve.SetWatched();
  for (int layer : {Layer::O_MID, Layer::I_MID}) {
    for (const Seg& s : map->layer[static_cast<size_t>(layer)].seg) {
      const int defIdx = SmashMgr::GetSmashDefIdx(s);
      if (defIdx < 0) continue;
      // Snaps Y to its 32 px row and lifts it by 8: Y = 100 falls in row 3 and gives 3 * 32 - 8 =
      // 88.
      const Vector2 at(s.loc.X, static_cast<float>(static_cast<int>(s.loc.Y / 32)) * 32 - 8);
      reserve.AddMapSmashable(at, defIdx);
    }
  }
  CreateMonsters(false, false);
  Shrines().InitFromMap(*map);
}

// Brings the records that have flag conditions into line with player p's flags, adding characters
// now allowed and withdrawing those now barred. Records without conditions are skipped.
void MapMgr::ProcessFlagSet(Player* p, bool verbose) {
  const std::vector<Seg>* recs = Records();
  if (!p || !recs) return;
  EnsureScripts();
  MapMgrState& st = State();
  for (int i = 0; i < static_cast<int>(recs->size()); ++i) {
    EntityScript& es = st.entityScript[static_cast<size_t>(i)];
    const EntityScriptEffect& e = es.effect;
    if (e.disabledFlags.empty() && e.enabledFlags.empty()) continue;
    const Seg& rec = (*recs)[static_cast<size_t>(i)];
    bool disabled = false;
    const std::string* failing = FailingFlag(e, p, disabled);
    // Where the record's character is now: live, parked or gone.
    int live = LiveFromRecord(es.charIdx, i) ? es.charIdx : -1;
    // The stored link is only the quick way; when it is stale, the pool is searched for the
    // record's index.
    if (live < 0)
      for (int c = 0; c < CharMgr::MAX_CHARS && live < 0; ++c)
        if (CharMgr::State().character[c].exists && CharMgr::State().character[c].mapIdx == i) live = c;
    int parked = -1;
    for (int r = 0; r < ReserveEntities::RESERVE_CHAR_MAX && parked < 0; ++r)
      if (st.reserveEntities.reserveChar[static_cast<size_t>(r)].exists &&
          st.reserveEntities.reserveChar[static_cast<size_t>(r)].mapIdx == i)
        parked = r;
    if (!failing) {
      // A character that is already live or parked is kept, so repeated calls add no second one.
      if (live >= 0 || parked >= 0) continue;
      GameConsole::WriteLine("*** Added character " + rec.texture + " : " + Pos(rec.loc));
      es.charIdx = -1;
      es.reserveCharIdx = -1;
      CreateMonster(i, p, true, false);
      continue;
    }
    if (verbose)
      GameConsole::WriteLine(std::to_string(p->ID) + " disabled " + rec.texture + " : " + Pos(rec.loc) +
                             (disabled ? ", has flag " : ", doesn't have flag ") + *failing);
    if (parked >= 0) {
      ReserveChar& r = st.reserveEntities.reserveChar[static_cast<size_t>(parked)];
      GameConsole::WriteLine("***Removed reserve character " + KindName(r.monsterIdx) + " : " + Pos(r.loc));
      r.exists = false;
      es.reserveCharIdx = -1;
    }
    if (live >= 0) {
      Character& c = CharMgr::State().character[live];
      // A parked character goes at once, but a live one keeps its slot here and is only flagged.
      // The test keeps later calls from logging the same removal again.
      if (!c.flagForNPCRemoval) {
        c.flagForNPCRemoval = true;
        GameConsole::WriteLine("*** Removed character " + KindName(c.monsterIdx) + " (flagged for removal): " +
                               Pos(c.loc));
      }
    }
  }
}

// Clears what a rest brings back, then runs the spawn pass in refresh mode. What is cleared here
// has to agree with what CreateMonsters skips on a refresh, or characters would double or go
// missing.
void MapMgr::IvrenholdRefresh() {
  Shrines().RemoveDesecratingChars();
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = pool[i];
    if (!c.exists || c.playerIdx >= 0) continue;
    const MonsterDef* k = c.GetDef();
    // Characters from a record go only if their kind refreshes, so chests and switches survive
    // with their links. Those without a record go unless they belong to a shrine.
    if (c.mapIdx >= 0) {
      if (k && IsRefreshType(k->type)) c.exists = false;
    } else if (c.ivrenholdIdx < 0) {
      c.exists = false;
    }
  }
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  for (ReserveChar& r : State().reserveEntities.reserveChar) {
    if (!r.exists || !cat || r.monsterIdx < 0 || r.monsterIdx >= static_cast<int>(cat->catalog.size())) continue;
    if (r.ivrenholdIdx >= 0) continue;  // the shrine keeps its own
    const int type = cat->catalog[static_cast<size_t>(r.monsterIdx)].type;
    // Every parked character the spawn pass will bring back goes: an NPC
    // with a record is spawned again whether or not it is registered.
    if (type != MonsterDef::TYPE_NPC ? IsRefreshType(type) : (r.npcIdx >= 0 || r.mapIdx >= 0)) r.exists = false;
  }
  // Has to come last: the loops above would otherwise clear the characters it has just created.
  CreateMonsters(true, false);
}
