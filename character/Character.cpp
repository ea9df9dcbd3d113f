/*
 * Carries one pool character through its life: built in place, spawned from a monster name,
 * stepped, drawn, and moved by jumps, parries, holds and aggro. Bind gives the components a
 * pointer back to their owner, so a character copied elsewhere would need binding again. Init
 * looks up the kind before it resets anything, and Update then passes one hit-stop time through
 * animation, input or AI, movement and buffs. Characters name each other by pool index, with -1
 * for none, and an index can outlive its character, so users check exists as well.
 */
#include "character/Character.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "base/Loaded.h"
#include "base/Saturate.h"
#include "base/SpriteTools.h"
#include "base/Trig.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/CharTorch.h"
#include "character/cloth/CharCloth.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "hud/InterfaceRender.h"
#include "map/Map.h"
#include "map/MapEntityMgr.h"
#include "map/MapLob.h"
#include "map/MapMgr.h"
#include "map/NPCMgr.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"

namespace {

bool IsChestSwitchOrTrap(int type) {
  // Holds only while these types stay next to each other in MonsterDef's numbering. A type added
  // between the two ends would be left out of aggro chains too.
  return type >= MonsterDef::TYPE_CHEST && type <= MonsterDef::TYPE_DESTRUCTIBLE_TRAP;
}

}  // namespace

Character::Character() : Character(std::string()) {}

Character::Character(std::string&& nameRoom) {
  Bind();
  // Animation names are short; with this much room, switching animations
  // never allocates. A slot made fresh gives its room back.
  anim.animName = std::move(nameRoom);
  anim.animName.clear();
  anim.animName.reserve(48);
}

void Character::MakeFresh(Character& slot) {
  // The name's buffer is taken out before the old character is destroyed, which would free it, and
  // is handed to the new one. Building at the same address keeps the back pointers and outside
  // references to the slot pointing at the right place.
  std::string nameRoom = std::move(slot.anim.animName);
  std::destroy_at(&slot);
  ::new (static_cast<void*>(&slot)) Character(std::move(nameRoom));
}

void Character::Bind() {
  anim.c = this;
  script.c = this;
  trigs.c = this;
  draw.c = this;
  keys.c = this;
  update.c = this;
  update.movement.c = this;
  charAI.c = this;
  rects.c = this;
  stats.c = this;
  equipment.c = this;
  buffs.c = this;
  vox.c = this;
}

const MonsterDef* Character::GetDef() const {
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  return cat ? cat->Kind(monsterIdx) : nullptr;
}

const CharDef* Character::GetCharDef() const { return CharDefOf(GetDef()); }

const CharDef* Character::CharDefOf(const MonsterDef* kind) {
  if (!kind) return nullptr;
  const auto& defs = CharDefMgr::State().charDefList;
  if (kind->defIdx < 0 || kind->defIdx >= static_cast<int>(defs.size())) return nullptr;
  return &defs[static_cast<size_t>(kind->defIdx)];
}

void Character::BreakHold() {
  if (grabbedBy < 0 || grabbedBy >= CharMgr::MAX_CHARS) return;
  Character& h = CharMgr::State().character[grabbedBy];
  // The holder is thrown off only if it still names this character. An index left over from an
  // earlier hold may now belong to someone else, and then only this side is cleared.
  if (h.exists && h.grabbing == ID) {
    h.anim.SetAnimation("fhit");
    h.state = STATE_AIR;
    h.traj = Vector2(0, 0);
    h.grabbing = -1;
    anim.SetAnimation("idle");
  }
  grabbedBy = -1;
}

Player* Character::GetPlayer() const {
  if (playerIdx < 0 || playerIdx >= PlayerMgr::MAX_PLAYERS) return nullptr;
  return PlayerMgr::State().player[playerIdx];
}

void Character::SetPlayerIdx(int p) {
  // Must be set first, since GetPlayer reads it. The player then gets this character's ID, so the
  // link runs both ways.
  playerIdx = p;
  if (Player* player = GetPlayer()) player->charIdx = ID;
  equipment.active = true;
}

// --- spawning ---------------------------------------------------------------

void Character::ResetForSpawn(Vector2 at, int faceDir, int player, int teamCode) {
  int& serials = CharMgr::State().serials;
  // Each spawn gets a new number, even in a reused slot. The highest int goes on to 1, because
  // adding to it would overflow.
  serials = serials == 0x7fffffff ? 1 : serials + 1;
  spawnSerial = serials;
  update.leapGoal = 0;
  arrowHitCount = boltHitCount = 0;
  // A parent index left from the slot's former user would make Draw skip the newcomer and Update
  // remove it along with that parent.
  bossParentIdx = -1;
  bossChildIdx = -1;
  bossChildCount = 0;
  spawnedChild = false;
  hpCapDmg = spCapDmg = 0;
  removeIfReserve = false;
  parryFrame = 0;
  grace = 0;
  loc = at;
  update.lastGroundedLoc = at;
  face = faceDir;
  update.hpAlpha = 0;
  playerIdx = player;
  flagForNPCRemoval = false;
  exists = true;
  traj = Vector2();
  team = teamCode;
  platform = -1;
  aggrod = false;
  ivrenholdIdx = -1;
  // Since a spawn switches this off, SetPlayerIdx, which switches it on, has to come after Init.
  equipment.active = false;
  lastHitBy = grabbing = grabbedBy = grabbingExe = grabbedByExe = mapIdx = -1;
  boss = false;
  buffs.Reset();
  spawnin = 0;
  origVec = Vector2();
  hoverAngle = 0;
  state = STATE_AIR;
}

// Puts the character on the ground without a fall. lastGroundedLoc moves along, so a later fall is
// measured from here and not from the spawn point.
void Character::StandAt(float y) {
  loc.Y = y;
  traj = Vector2();
  state = STATE_GROUND;
  update.lastGroundedLoc = loc;
  anim.SetAnimation("idle", true, true);
}

bool Character::Init(std::string_view monster, Vector2 at, int faceDir, int player, int teamCode) {
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  if (!cat) return false;
  // Every way to fail, no catalogue, an unknown name or an unusable kind, returns here before the
  // slot is touched, so a failed spawn leaves it as it was.
  const int idx = cat->GetIdxFromString(monster);
  if (idx < 0 || !cat->catalog[static_cast<size_t>(idx)].IsUsable()) return false;
  const MonsterDef& kind = cat->catalog[static_cast<size_t>(idx)];
  monsterIdx = idx;

  ResetForSpawn(at, faceDir, player, teamCode);
  anim.SetAnimation("idle", true, true);
  // Fits the STATE_AIR that ResetForSpawn leaves; the types and AIs picked out further down
  // replace it with a pose of their own.
  anim.SetAnimation("fly");
  dyingFrame = 0;
  charAI.Init();
  // Drops and flag are emptied here, so a spawner has to fill them after Init has returned, or
  // they are lost.
  drops.clear();
  flag.clear();

  npcIdx = -1;
  npcFightMode = false;
  npcStyle = -1;
  if (kind.flags == MonsterDef::FLAGS_FRIENDLY) {
    // Overrides the team the caller passed: a friendly kind always starts with the good guys.
    team = TEAM_GOOD_GUYS;
    npcIdx = NPCMgr::GetNPCIdx(kind.name);
  }

  draw.specialCosmeticMode = 0;
  draw.texIdx = Textures::GetTextureIdx(kind.texture);
  draw.charGib.active = false;

  hp = stats.GetMaxHP();
  poise = kind.poise;
  update.showHP = 0;
  update.hpAlpha = 0;
  update.gHP = hp;
  update.hitR = update.hitG = update.hitB = update.hitP = 0;
  update.downedCount = 0;
  update.canStomp = false;

  // The type is asked before the AI, so a chest with a bat's AI would still show as a chest. The
  // sleepers named last stay asleep until Aggro plays "wake".
  if (kind.type == MonsterDef::TYPE_CHEST || kind.type == MonsterDef::TYPE_MIMIC)
    anim.SetAnimation("chest");
  else if (kind.type == MonsterDef::TYPE_TRIPWIRE || kind.type == MonsterDef::TYPE_TRAP ||
           kind.type == MonsterDef::TYPE_DESTRUCTIBLE_TRAP)
    anim.SetAnimation("trap");
  else if (kind.type == MonsterDef::TYPE_SWITCH)
    anim.SetAnimation("open");
  else if (kind.ai == MonsterDef::AI_BAT || kind.ai == MonsterDef::AI_CROW || kind.ai == MonsterDef::AI_BLOB)
    anim.SetAnimation("sleep");

  if (kind.type == MonsterDef::TYPE_NPC && playerIdx < 0) equipment.SetForNPC(kind);

  anim.rope = nullptr;
  rects.GetHeight();
  return true;
}

// --- the frame ----------------------------------------------------------------

void Character::Update(float frameTime, float realTime) {
  // Hit-stop: every step below runs on the character's quartered time.
  const float dt = update.HitStopTime(frameTime);
  anim.Update(dt, false);
  vox.Update(dt);
  const MonsterDef* kind = GetDef();
  if (kind && kind->giant) rects.Update();
  // Input and AI exclude each other. A character with a player index but no player behind it gets
  // neither.
  if (playerIdx > -1) {
    if (Player* p = GetPlayer()) keys.Update(p->gamepadIdx, dt, realTime);
  } else {
    charAI.Update(dt);
  }
  // Boatmen (NPC registry 14 and 15) ride the skiffs near them.
  if (npcIdx == 14 || npcIdx == 15) {
    for (int i = 0; i < MapEntityMgr::State().platformCount; ++i) {
      const Platform& plat = MapEntityMgr::State().platform[static_cast<size_t>(i)];
      // The distance is squared, so the reach is about 2236 units. loc.X changes inside the loop,
      // so later skiffs are measured from the new place and the last match keeps the boatman.
      if (!plat.IsSkiff() || Vector2::DistanceSquared(plat.segLoc, loc) >= 5000000) continue;
      loc.X = plat.segLoc.X - 100;
      platform = i;
    }
  }
  // Runs on real time, because the hit-stop time passed to the other steps would stretch it.
  update.slowTime -= realTime;
  update.Update(dt);
  UpdateCloths(dt);
  // A burning torch trails and burns its fuel.
  if (draw.charTorch && draw.charTorch->active) {
    draw.charTorch->Update(dt);
    update.BurnTorch(dt);
  }
  buffs.Update(dt);
  if (bossParentIdx > -1 && bossParentIdx < CharMgr::MAX_CHARS) {
    const Character& parent = CharMgr::State().character[bossParentIdx];
    // A boss's child vanishes as soon as its parent is gone or starts dying. It does not go
    // through UpdateDeath or KillMe here, so it leaves no drops and fires no flag.
    if (!parent.exists || parent.dyingFrame > 0) exists = false;
  }
}

void Character::Draw(bool dyingBossMode) {
  // While its captive exists, a holder is not drawn by this call. If the captive is gone, the
  // holder lets go, returns to "idle" and is drawn as usual.
  if (grabbing > -1) {
    if (grabbing < CharMgr::MAX_CHARS && !CharMgr::State().character[grabbing].exists) {
      grabbing = -1;
      anim.SetAnimation("idle");
    } else {
      return;
    }
  }
  if (bossParentIdx > -1) return;
  // Riders are placed by their platform first.
  if (Platform* plat = MapEntityMgr::GetPlatform(platform))
    plat->UpdateCharacter(*this, loc, MapMgr::Content().map, true);
  // A carrier of a player's lost currency, once it shows, is wrapped in its
  // wisps with the currency's silhouette behind it.
  const bool veskCarrier = spawnin < 1 && PlayerMgr::IsVeskCharacter(*this);
  if (veskCarrier) {
    rects.DrawVeskWisps();
    draw.DrawVeskTint(ScrollManager::GetScreenLoc(loc - Vector2(0, 2), 0), ScrollManager::GetSize(0));
  }
  draw.Draw(ScrollManager::GetScreenLoc(loc, 0), dyingBossMode);
  if (veskCarrier) rects.DrawVeskWisps();
  float angle = 0;
  if (aiming && GetAimAngle(keys.lookVec, keys.keyMove, angle)) DrawAimMarks(angle);
}

bool Character::GetAimAngle(Vector2 look, Vector2 move, float& angle) {
  // Looking wins over moving once the stick is past about 0.71 of its length, the root of 0.5.
  // With both below that there is no aim, and angle keeps its old value.
  const Vector2 d = look.LengthSquared() > 0.5f ? look : move;
  if (!(d.LengthSquared() > 0.5f)) return false;
  constexpr float kPi = 3.14159265f, kHalf = kPi / 2;
  float a = std::atan2(d.Y, d.X);
  if (a < 0) a += 2 * kPi;
  // Keeps the aim at most 1.1 radians (63 degrees) from level in each quadrant; Y grows downward,
  // so angles below pi point down. A look of (0.2, 1) has the angle 1.37 and is cut to 1.1. The
  // other limits are pi - 1.1, pi + 1.1 and 2 pi - 1.1.
  if (a < kHalf)
    a = std::min(a, 1.1f);
  else if (a < kPi)
    a = std::max(a, 2.0415926f);
  else if (a < 3 * kHalf)
    a = std::min(a, 4.241593f);
  else
    a = std::max(a, 5.1831856f);
  angle = a;
  return true;
}

void Character::DrawAimMarks(float angle) const {
  SpriteBatch* b = SpriteTools::State().sprite;
  if (!b || !b->InBegin() || !InterfaceRender::State().interfaceTex) return;
  const float size = ScrollManager::GetSize(0);
  const Vector2 dir(std::cos(angle), std::sin(angle));
  const Vector2 start = ScrollManager::GetScreenLoc(loc + Vector2(0, IsUpsideDown() ? 70.0f : -70.0f), 0);
  const Rectangle& cell = InterfaceRender::ARROW_CELL;
  for (int i = 0; i < 5; ++i) {
    const bool last = i == 4;
    // The marks sit 80, 120, 160, 200 and 240 units out along the aim, scaled with the view. The
    // last one is drawn larger and stronger to show the end of the line.
    const Vector2 at = start + dir * ((80 + 40.0f * static_cast<float>(i)) * size);
    b->Draw(InterfaceRender::State().interfaceTex, at, &cell, Color(1.0f, 1.0f, 1.0f, last ? 0.6f : 0.25f), angle,
            Vector2(32, 32), (last ? 1.0f : 0.5f) * size, SpriteEffects_None, 0);
  }
}

// --- operations ----------------------------------------------------------------

void Character::Aggro(bool aggrodByFriend) {
  if (aggrod) return;
  const MonsterDef* kind = GetDef();
  const int ai = kind ? kind->ai : MonsterDef::AI_NONE;
  auto wake = [this] {
    anim.SetAnimation("wake");
    charAI.alertMode = CharAI::ALERT_MODE_ACTIVE;
    charAI.alertFrame = 10;
    charAI.findFrame = 0;  // search at once
    charAI.job = CharAI::JOB_ATTACK;
    charAI.attackFrame = -1;  // pick an attack at once
  };
  // A blob wakes only when roused directly, not through a friend, and it returns before the sweep,
  // so it does not rouse others either.
  if (ai == MonsterDef::AI_BLOB) {
    if (aggrodByFriend) return;
    wake();
    state = STATE_AIR;
    traj = Vector2();
    aggrod = true;
    return;
  }
  if (ai == MonsterDef::AI_BAT || ai == MonsterDef::AI_CROW) wake();

  // Set before the sweep because neighbours call Aggro in turn: A rouses B, and B's sweep skips A.
  // Without it the two would call each other endlessly. B searches from its own place, so the
  // alarm can travel further than one chain distance.
  aggrod = true;
  charAI.timeSinceAttack = 0;
  const Vector2 eye = loc - Vector2(0, 60);
  const int myLayer = CharCols::GetLayer(eye);
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& o = pool[i];
    if (i == ID || !o.exists || o.aggrod || o.playerIdx > -1 || o.team != team) continue;
    const MonsterDef* ok = o.GetDef();
    if (!ok || IsChestSwitchOrTrap(ok->type)) continue;
    // The cheap box test comes first, then the area, and the line of sight last, so few pairs
    // reach the costlier checks.
    if (std::fabs(o.loc.X - loc.X) >= AGGRO_CHAIN_X || std::fabs(o.loc.Y - loc.Y) >= AGGRO_CHAIN_Y) continue;
    const Vector2 otherEye = o.loc - Vector2(0, 60);
    if (CharCols::GetLayer(otherEye) != myLayer) continue;
    if (!CharAI::CheckLineOfSight(eye, otherEye)) continue;
    o.Aggro(true);
  }
}

void Character::RunJump() {
  // A sailing skiff holds its riders.
  if (MapEntityMgr::GetSkiff(*this, true)) return;
  float speed = std::max(update.GetRunSpeed(), 380.0f);
  float vy = -850;
  // Poison ground weighs down players only: a run speed of 300 is first raised to 380, then cut to
  // 110, and the leap drops from 850 to 700.
  if (playerIdx > -1 && CharCols::GetCol(loc - Vector2(0, 10)) == Map::COL_POISON) {
    speed = std::min(speed, 110.0f);
    vy = -700;
  }
  // With neither direction held, traj.X keeps the speed the character already had.
  if (keys.keyRightRun) traj.X = speed;
  else if (keys.keyLeftRun) traj.X = -speed;
  state = STATE_AIR;
  traj.Y = IsUpsideDown() ? -vy : vy;
  // An AI with a living target slot does not use the speeds above: the whole traj is replaced by a
  // throw that aims at the target's position.
  if (playerIdx < 0 && charAI.targetIdx > -1 && charAI.targetIdx < CharMgr::MAX_CHARS &&
      CharMgr::State().character[charAI.targetIdx].exists) {
    const Vector2 goal = CharMgr::State().character[charAI.targetIdx].loc;
    traj = MapMgr::Content().map ? MapLob::GetLobVec(loc, goal, 10, 100, GRAVITY, -850, *MapMgr::Content().map)
                                 : Trig::GetLobVec(loc, goal, 10, 100, GRAVITY, -850);
  }
  if (platform > -1) {
    platform = -1;
    update.dropFrame = 0.25f;
  }
}

void Character::SetJump(float p) {
  // On a sailing skiff this plays "land" instead.
  if (MapEntityMgr::GetSkiff(*this, true)) {
    anim.SetAnimation("land");
    return;
  }
  state = STATE_AIR;
  // p is the strength of the push away from the ground. Y grows downward, so the sign is negative,
  // and it flips for a character that is upside down.
  traj.Y = IsUpsideDown() ? p : -p;
}

void Character::Parry() {
  // The window is 0.2, or 0.3 with a buckler. A tower shield smashes instead and gets no window at
  // all. Without a catalogue or a known shield the plain parry remains.
  float window = 0.2f;
  bool smash = false;
  const EquippedLoot& off = equipment.Slot(CharEquipment::LOADOUT_SHIELD);
  if (off.category == LootCatalog::CATEGORY_SHIELD && Loaded::State().lootCatalog) {
    if (const LootDef* s = Loaded::State().lootCatalog->GetLootDef(LootCatalog::CATEGORY_SHIELD, off.catalogIdx)) {
      if (s->type == LootDef::SHIELD_TYPE_BUCKLER) window = 0.3f;
      if (s->type == LootDef::SHIELD_TYPE_TOWER) smash = true;
    }
  }
  if (smash) {
    anim.SetAnimation("shieldsmash");
    parryFrame = 0;
  } else {
    anim.SetAnimation("parry");
    parryFrame = window;
  }
}

bool Character::IsAttacking() const { return anim.IsStrikeAnim(); }

float Character::FallHeight() const {
  // Positive means fallen: from Y 500 to Y 1300 is 800. Upside down, falling goes toward smaller
  // Y, so the sign is turned and the limits below serve both ways.
  const float h = loc.Y - update.lastGroundedLoc.Y;
  return IsUpsideDown() ? -h : h;
}

bool Character::FallingTooFar() const { return playerIdx > -1 && state == STATE_AIR && FallHeight() > FALL_TOO_FAR; }
bool Character::FallingPain() const { return playerIdx > -1 && state == STATE_AIR && FallHeight() > FALL_PAIN; }
bool Character::FallingMajorPain() const {
  return playerIdx > -1 && state == STATE_AIR && FallHeight() > FALL_MAJOR_PAIN;
}
bool Character::FallingDeath() const {
  // A moving platform holds its rider.
  return playerIdx > -1 && state == STATE_AIR && platform < 0 && FallHeight() >= FALL_DEATH;
}
bool Character::FallingMonsterDeath() const {
  // There is no player test, and the plain Y difference is used, so only a drop toward larger Y
  // counts. A "leap" is exempt however deep it goes.
  return state == STATE_AIR && anim.animName != "leap" && loc.Y - update.lastGroundedLoc.Y > FALL_DEATH;
}

// Only the top is bounded. A negative p takes hp away and can bring it below 0.
void Character::AddHP(float p) { hp = std::min(hp + p, stats.GetMaxHP()); }
void Character::AddSP(float p) { stamina = std::min(stamina + p, stats.GetMaxSP()); }
// Leaves mp alone and lowers spCapDmg instead, stopping at 0: 30 less 50 gives 0.
void Character::AddMP(float p) { spCapDmg = std::max(0.0f, spCapDmg - p); }

void Character::AddVesk(int n) {
  if (Player* p = GetPlayer()) p->vesk = Saturate::AddAmount(p->vesk, n, Player::MAX_AMOUNT);
}

// The use animation fired: the player's inventory applies the item.
void Character::UseItem() {
  if (Player* p = GetPlayer()) p->playerInv.FireUseItem(*this);
}

void Character::UpdateCloths(float frameTime) {
  for (auto& cloth : draw.charCloth) {
    if (!cloth) continue;
    cloth->Update(frameTime);
    const std::string_view a = anim.animName;
    // A character on a ledge may be in STATE_GROUND while its cloth hangs free, so these poses are
    // ruled out by name and the cloth gets 0 in place of the ground height.
    const bool hanging = a == "ledge" || a == "ledgeup" || a == "mledge" || a == "mledgeup" || a == "lledge";
    cloth->groundY = state == STATE_GROUND && !IsUpsideDown() && !hanging ? loc.Y : 0;
  }
}
