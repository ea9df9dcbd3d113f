/*
 * Runs one character's frame. Update counts down the timers, returns early for sleepers,
 * characters still spawning and characters holding a partner, then refreshes bars, stamina and run
 * speed. After that it moves the body by its state (ground, air or hover) and lets UpdateState
 * choose the next pose. The animation name doubles as the state machine: steps test anim.animName
 * and change behaviour through SetAnimation, so renaming an animation changes logic. Speed passes
 * between the steps in ch.traj, and the position before the move is kept so that later steps can
 * tell what was crossed.
 */
#include "character/CharUpdate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "audio/Sound.h"
#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharAI.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/CharDef.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "map/BlinkPlatMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/PlatMgr.h"
#include "map/TriggerMgr.h"
#include "online/CharSequenceMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/PlayerViews.h"
#include "services/ScrollManager.h"

namespace {

constexpr int kBuffLight = 14;
// The camera shake of a player riding a pipe.
constexpr float kPipeShake = 0.25f;
constexpr int kPoisonDebuff = 4;

// The player is busy with its inventory, the talk box and its menus, a
// message or the start of a journey (CheckingInv): every action waits, so
// the pad's A that answers a menu is not also a jump.
bool InventoryOpen(const Character& ch) {
  const Player* p = ch.GetPlayer();
  return p && p->CheckingInv();
}

bool OneOf(std::string_view a, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (a == n) return true;
  return false;
}

bool IsRunStart(std::string_view a) {
  return OneOf(a, {"runstart", "nrunstart", "frunstart", "brunstart", "hrunstart", "drunstart", "drrunstart",
                   "srunstart", "grunstart", "urunstart", "rrunstart", "orunstart"});
}
bool IsRunning(std::string_view a) {
  return OneOf(a, {"landrun", "run", "nrun", "frun", "brun", "hrun", "drun", "drrun", "grun", "urun", "rrun", "orun"});
}
bool IsRoll(std::string_view a) { return OneOf(a, {"lroll", "roll", "froll", "mroll"}); }
bool IsLadder(std::string_view a) {
  return OneOf(a, {"ladder", "ladderup", "ladderdown", "slidedstart", "slided", "ladderon", "ladderupon",
                   "ladderupoff", "ladderoff", "slidedoff"});
}
// Human poses are matched by fixed names, and the kind's own animation name is tested as well, so
// a monster with a differently named block is still recognised. The other block tests work the
// same way.
bool IsBlockAdv(std::string_view a, const MonsterDef& k) {
  return OneOf(a, {"blockadv", "dblockadv", "nblockadv", "hblockadv", "rblockadv"}) || a == k.blockAdvAnim;
}
bool IsBlockRet(std::string_view a, const MonsterDef& k) {
  return OneOf(a, {"blockret", "dblockret", "nblockret", "hblockret", "rblockret"}) || a == k.blockRetAnim;
}
bool IsBlock(std::string_view a, const MonsterDef& k) {
  return OneOf(a, {"block", "dblock", "nblock", "hblock", "rblock"}) || a == k.blockAnim;
}
bool IsBlockOut(std::string_view a, const MonsterDef& k) {
  return OneOf(a, {"blockout", "hblockout", "dblockout", "nblockout"}) || a == k.blockOutAnim;
}
bool IsBlockInOrAbs(std::string_view a, const MonsterDef& k) {
  return OneOf(a, {"blockin", "blockabs", "rblockin", "rblockabs", "dblockin", "dblockabs", "nblockin", "nblockabs",
                   "hblockin", "hblockabs"}) ||
         a == k.blockInAnim || a == k.blockAbsAnim;
}
bool IsAnyBlock(std::string_view a, const MonsterDef& k) {
  return IsBlock(a, k) || IsBlockAdv(a, k) || IsBlockRet(a, k) || IsBlockOut(a, k) || IsBlockInOrAbs(a, k);
}

// Refuses footing that can vanish, such as blinking platforms and rot wood. Update uses it to keep
// lastSafeGroundedLoc on lasting ground, while lastGroundedLoc takes any footing.
bool IsSafeGroundCode(int col) {
  if (col >= Map::COL_BLINK_MAIN_1 && col <= 99) return false;
  if (col == 1101 || col == 1102) return false;
  if (col >= Map::COL_ROT_WOOD_START_IDX && col <= Map::COL_ROT_WOOD_END_IDX) return false;
  return true;
}

// The character's kind in the catalogue read once by the caller
// (Character::GetDef).
const MonsterDef* KindNow(const Character& ch, const MonsterCatalog* kinds) {
  return kinds ? kinds->Kind(ch.monsterIdx) : nullptr;
}

// Moves v toward goal by at most step and stops exactly on it: from 10 toward 0 with step 25 it
// takes max(0, -15) = 0. The step must not be negative.
float Approach(float v, float goal, float step) {
  if (v < goal) return std::min(goal, v + step);
  return std::max(goal, v - step);
}

}  // namespace

// The order matters. Timers and early exits come first, hp is settled before the death check,
// speed limits are ready before the move, and the pose logic runs on the position after the move.
void CharUpdate::Update(float dt) {
  Character& ch = *c;
  // The catalogue stays for the whole frame; the character's kind is looked
  // up in it again where a step may have changed it.
  const MonsterCatalog* kinds = Loaded::State().monsterCatalog;
  const MonsterDef* kind = KindNow(ch, kinds);
  if (!kind) return;

  // A fired switch closes again, unless the world is upside down.
  if (kind->type == MonsterDef::TYPE_SWITCH && ch.anim.animName == "fired" && !GameState::State().upsideDown)
    ch.anim.SetAnimation("deactivate");

  // Air juggle.
  if (airJuggleFrame > 0) {
    // The velocity is set anew on each frame to 100 times the remaining offset, so gravity from
    // earlier frames cannot build up; 5 px away gives 500 px/s. Leaving the air state ends the
    // juggle at once.
    airJuggleFrame -= dt;
    if (ch.state == Character::STATE_AIR) ch.traj = (airJuggleVec - ch.loc) * 100.0f;
    else airJuggleFrame = 0;
  }
  // Warp fades.
  if (warpInFrame > 0) warpInFrame -= warpType == WARP_CLOAK ? 10 * dt : dt;
  // The fade-in is stepped before the fade-out, so a sorcerer's fade-in that starts here keeps its
  // full value of 1 until the next frame.
  if (warpOutFrame > 0) {
    warpOutFrame -= warpType == WARP_CLOAK ? 8 * dt : dt;
    if (warpOutFrame <= 0 && warpType == WARP_SORCEROR) warpInFrame = 1;
  }
  if (ch.etherealFrame > 0) ch.etherealFrame -= dt;
  hitSwipeFrame += dt;

  // Sleepers (monsters with an AI that nothing has woken) do nothing else;
  // chests, switches and traps have no AI and keep running.
  if (ch.playerIdx < 0 && kind->ai != MonsterDef::AI_NONE && !ch.aggrod) {
    UpdateSleeper();
    return;
  }

  if (ch.draw.charGib.active) ch.draw.charGib.Update(dt);
  // The noose clock: drawing starts it (at 1.3) and shows its rope from
  // it; once running it climbs here and, spent at 2, drops to 0 for the
  // next drawing to start again.
  if (ch.draw.nooseFrame >= 1) {
    // From 1.3 to 2 at 1.5 per second, one showing of the rope lasts about 0.47 s.
    ch.draw.nooseFrame += 1.5f * dt;
    if (ch.draw.nooseFrame >= 2) ch.draw.nooseFrame = 0;
  }

  // UpdateSpawnIn returns false while the character still waits to appear, which skips everything
  // below, movement and AI poses included. During its last second it returns true and the frame
  // goes on.
  if (ch.spawnin > 0 && !UpdateSpawnIn(dt)) return;

  if (lastSndFrame > 0) lastSndFrame -= dt;
  // Damage sets hitP to 3, so the flash is gone after 0.1 s.
  hitP = std::max(0.0f, hitP - 30 * dt);
  if (ch.parryFrame > 0) ch.parryFrame -= dt;

  if (ch.draw.swooshDraw > -1) MakeSwooshDraws();

  if (!UpdateDesecratedShrineChar()) return;

  // Grabs: a partner that no longer points back releases both links; one
  // still holding does nothing else.
  if (ch.grabbing > -1 && ch.grabbing < CharMgr::MAX_CHARS) {
    Character& o = CharMgr::State().character[ch.grabbing];
    if (!o.exists || o.grabbedBy != ch.ID) {
      ch.grabbing = -1;
      // Clears the partner's link only if it still names this character; if someone else has taken
      // hold since, that link is theirs and must stay.
      if (o.grabbedBy == ch.ID) o.grabbedBy = -1;
    } else {
      return;
    }
  }
  if (ch.grabbingExe > -1 && ch.grabbingExe < CharMgr::MAX_CHARS) {
    Character& o = CharMgr::State().character[ch.grabbingExe];
    // Unlike a grab, a standing execution does not end the frame: the executor still has to be
    // pulled to its spot in UpdateGroundedCharacter.
    if (!o.exists || o.grabbedByExe != ch.ID) ch.grabbingExe = -1;
  }

  // A ship-battle boarder waiting in "banim" leaps when a player comes near.
  if (kind->flags == MonsterDef::FLAGS_SHIP_BATTLE && ch.anim.animName == "banim") {
    const auto& pool = CharMgr::State().character;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& o = pool[i];
      if (!o.exists || o.team != Character::TEAM_GOOD_GUYS || o.playerIdx < 0) continue;
      if (std::fabs(o.loc.Y - ch.loc.Y) >= 100) continue;
      // The reach is rolled anew for each candidate on each frame. A player closer than 200 px
      // always sets off the leap, one beyond 400 px never does, and in between it is a matter of
      // chance per frame.
      const float reach = Rand::GetRandomFloat(200, 400);
      if (std::fabs(o.loc.X - ch.loc.X) < reach) {
        ch.anim.SetAnimation("bexe");
        break;
      }
    }
  }

  // Poison cells, ten times a second (whenever the map clock's tenths
  // change).
  const Map* map = MapMgr::Content().map;
  if (kind->type != MonsterDef::TYPE_TRIPWIRE && kind->type != MonsterDef::TYPE_TRAP && map) {
    // For example, a clock of 3.19 gives 31 and 3.20 gives 32, and that change allows one dose.
    // Tying it to the map clock keeps the dose rate the same at any frame rate above ten per
    // second.
    const int tenth = static_cast<int>(std::floor(map->delta * 10));
    if (tenth != poisonTenth && CharCols::GetCol(map, ch.loc - Vector2(0, 16)) == Map::COL_POISON)
      ch.buffs.SetBuff(kPoisonDebuff, 10, 0.1f);
    poisonTenth = tenth;
  }
  if (ch.playerIdx > -1) {
    ch.draw.weaponGore = std::max(0.0f, ch.draw.weaponGore - dt);
    // Has to come before the move: it records in pIvren the shrine the player starts the frame in,
    // which UpdatePlayerShrine compares with the one after the move.
    UpdatePlayerFrame(dt);
  }

  // Rewrites the boss's hp from its children, so it must precede UpdateBars and UpdateDeath, which
  // work from the result.
  if (ch.bossChildCount > 0) UpdateBossChildren();
  UpdateBars(dt);
  UpdateDeath();

  // The main weapon's grip: a bow takes both hands, a staff one.
  if (kind->type == MonsterDef::TYPE_NPC && ch.equipment.active) {
    const int weapon = ch.equipment.GetMainWeaponType();
    // The mask keeps the loadout index at 0 or 1. Weapon types other than bow and staff leave the
    // grip as it was chosen.
    bool& two = ch.equipment.twoHanded[static_cast<size_t>(ch.equipment.loadoutIdx & 1)];
    if (weapon == LootDef::WEAP_TYPE_BOW) two = true;
    else if (weapon == LootDef::WEAP_TYPE_STAFF) two = false;
  }

  if (kind->type == MonsterDef::TYPE_TRIPWIRE) UpdateTripwire();

  // Poise.
  const float maxPoise = ch.stats.GetMaxPoise();
  // Poise comes back at one point per second.
  ch.poise = std::min(ch.poise + dt, maxPoise);

  float runSpeed = GetRunSpeed(KindNow(ch, kinds));
  if (ch.playerIdx > -1 && CharCols::GetCol(map, ch.loc - Vector2(0, 10)) == Map::COL_POISON) {
    runSpeed = std::min(runSpeed, 180.0f);
    // The speed already gained is cut as well as the goal; lowering runSpeed alone would let a
    // fast player slide on through the poison.
    ch.traj.X = std::clamp(ch.traj.X, -180.0f, 180.0f);
  }

  UpdateStamina(dt);
  if (ch.playerIdx > -1 && foreCape) foreCapeTime += dt;
  else foreCapeTime = 0;

  if (kind->hover || ch.anim.animName == "hover") ch.state = Character::STATE_HOVER;

  if (ch.IsUpsideDown() && CharCols::GetCol(map, ch.loc + Vector2(0, 10)) == Map::COL_OBELISK_LIMIT) FallFromObelisk();

  // Pipes carry whoever is inside them.
  const int pipe = CharCols::GetCol(map, ch.loc - Vector2(0, 10));
  // The pipe code is turned into an index of dirs by subtracting COL_PIPE_UP, so the four codes
  // must stay consecutive in the order up, down, right, left.
  if (pipe >= Map::COL_PIPE_UP && pipe <= Map::COL_PIPE_LEFT && ch.state != Character::STATE_HOVER) {
    if (ch.state == Character::STATE_GROUND) {
      ch.state = Character::STATE_AIR;
      // A grounded character would only be moved sideways, so it is lifted into the air state
      // before the pipe can carry it.
      ch.traj.Y = -300;
      ch.anim.SetAnimation("fly");
    }
    // The fall origin travels with the rider, so the height gained or lost in the pipe does not
    // count as a fall.
    lastGroundedLoc = ch.loc;
    const Vector2 dirs[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    const Vector2 goal = dirs[pipe - Map::COL_PIPE_UP] * 1800.0f;
    // Closes part of the gap to 1800 px/s per frame. At 60 frames a second it is a sixth, so a
    // rider at rest gets 300 px/s on the first frame; min stops a long frame from overshooting.
    ch.traj += (goal - ch.traj) * std::min(1.0f, dt * 10);
    // UpdateAirborneCharacter adds gravity after moving. Taking the same amount off here cancels
    // it for an upright rider, so the ride does not sag.
    ch.traj.Y -= Character::GRAVITY * dt;
    if (ch.anim.animName != "tunnel") ch.anim.SetAnimation("tunnel");
    // The ride rattles the player's own camera (a stronger shake stands).
    if (Player* p = ch.GetPlayer()) p->camMgr.quake.quake = std::max(p->camMgr.quake.quake, kPipeShake);
  }

  // Kept from before the move for the ledge height, the undone step at an edge, the leap goal
  // crossing and the shrine border.
  const Vector2 previous = ch.loc;
  if (ch.state == Character::STATE_HOVER) UpdateHoverCharacter(dt);
  else if (ch.state == Character::STATE_GROUND) UpdateGroundedCharacter(previous, dt);
  else UpdateAirborneCharacter(previous, dt, runSpeed);

  ch.script.UpdateGotos(&ch, ch.keys, dt);

  if (map) {
    const float w = static_cast<float>(map->xUnits) * 64;
    // Keeps one 64 px cell free at both map edges. The inner max matters for maps narrower than
    // two cells, where the upper bound would otherwise fall below the lower one and std::clamp
    // would be undefined.
    ch.loc.X = std::clamp(ch.loc.X, 64.0f, std::max(64.0f, w - 64));
  }

  // Player bookkeeping: refills and the fall origin.
  if (ch.playerIdx > -1) {
    if (ch.state == Character::STATE_GROUND) {
      canAirGlide = MAX_AIR_GLIDES;
      canDoubleJump = true;
      if (ch.anim.animName != "hitlanddie") {
        lastGroundedLoc = ch.loc;
        if (IsSafeGroundCode(CharCols::GetCol(map, ch.loc + Vector2(0, 4)))) lastSafeGroundedLoc = ch.loc;
      }
    } else if (OneOf(ch.anim.animName, {"ladder", "ladderup", "ladderdown", "slided"})) {
      // Climbing refills the air moves like standing does, and letting go of a ladder starts a
      // fall from that height rather than from the ground below.
      canAirGlide = MAX_AIR_GLIDES;
      canDoubleJump = true;
      lastGroundedLoc = ch.loc;
    }
    UpdatePlayerShrine(previous);
  }

  // UpdateState tells whether the pose lets stamina recover. If not, the hold is kept at 0.1 or
  // more, so UpdateStamina adds no ordinary refill next frame; once the action ends, the hold runs
  // out after about 0.07 s.
  const bool held = UpdateState(dt, runSpeed);
  // A giant skips its own pass; smaller characters push themselves out of it through
  // PushOutOfGiant.
  if (!kind->giant) CheckCharCols(dt);
  if (!held) ch.staminaHold = std::max(ch.staminaHold, 0.1f);
  UpdateDying(dt);
}

// Brings a sleeper back to its resting pose without running the rest of the frame. Poses that
// already count as rest are left alone, among them "inactive" and "activate", and a mimic keeps
// whatever pose it has.
void CharUpdate::UpdateSleeper() {
  Character& ch = *c;
  const MonsterDef& kind = *ch.GetDef();
  CharAnim& anim = ch.anim;
  // Setting key and frame to 0 on each frame freezes the appearing animation on its first picture
  // until the character is due.
  if (ch.spawnin > 0 && kind.flags == MonsterDef::FLAGS_HORSEHEAD) {
    anim.SetAnimation("deadin");
    anim.key = 0;
    anim.frame = 0;
    return;
  }
  const std::string_view a = anim.animName;
  if (a == kind.idleAnim || a == "idle" || kind.type == MonsterDef::TYPE_MIMIC) return;
  if (kind.ai == MonsterDef::AI_BAT || kind.ai == MonsterDef::AI_CROW || kind.ai == MonsterDef::AI_BLOB) {
    if (a != "sleep") anim.SetAnimation("sleep");
    return;
  }
  if (a == "inactive" || a == "activate") return;
  anim.SetAnimation("idle");
}

// Works in two stages. Above 1, spawnin is a wait that runs only while the spot is well inside a
// view; from 1 down to 0 it runs regardless of the view while the character already acts. Returns
// true when the frame may go on.
bool CharUpdate::UpdateSpawnIn(float dt) {
  Character& ch = *c;
  const MonsterDef& kind = *ch.GetDef();
  if (kind.flags == MonsterDef::FLAGS_HORSEHEAD) {
    ch.anim.SetAnimation("deadin");
    ch.anim.key = 0;
    ch.anim.frame = 0;
  }
  if (ch.spawnin <= 1) {
    ch.spawnin -= dt;
    return true;
  }
  // Counts down, once a frame, while well inside a player's view (a co-op
  // partner's too); the hostiles counted are those in that view.
  PlayerViews::AnyView([&ch, dt](const CamMgr&) {
    const Vector2 s = ScrollManager::GetScreenLoc(ch.loc, 0);
    const Vector2 size = ScrollManager::State().screenSize;
    if (!(s.X > 200 && s.X < size.X - 200 && s.Y > 100 && s.Y < size.Y - 100)) return false;
    ch.spawnin -= dt;
    // Still waiting after this step. Only the frame on which the timer reaches 1 goes on to count
    // the hostiles.
    if (ch.spawnin > 1) return true;
    // Hostiles already on screen; the spawner itself is not one of them.
    int hostiles = 0;
    const auto& pool = CharMgr::State().character;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& o = pool[i];
      // Characters with spawnin of 1 or more have not appeared yet, so several waiting spawners do
      // not block each other.
      if (&o == &ch || !o.exists || o.team != Character::TEAM_BAD_GUYS || o.hp <= 0 || o.spawnin >= 1) continue;
      const Vector2 os = ScrollManager::GetScreenLoc(o.loc, 0);
      if (os.X > -100 && os.X < size.X + 100 && os.Y > -100 && os.Y < size.Y + 100) ++hostiles;
    }
    // With four hostiles in view the wait starts again. A new value of 1.5 to 3 reaches 1 after
    // another 0.5 to 2 s in view.
    if (hostiles < 4) {
      ch.anim.SetAnimation("deadin", true, true);
      ch.anim.key = 0;
      ch.anim.frame = 0;
    } else {
      ch.spawnin = Rand::GetRandomFloat(1.5f, 3.0f);
    }
    return true;
  });
  return ch.spawnin <= 1;
}

// While children exist the boss's hp is derived, not stored: half its maximum plus what the living
// children have left. With a maximum of 1000 and children at 200 and 150 it is 850, and damage
// dealt to the boss itself is overwritten on the next frame.
void CharUpdate::UpdateBossChildren() {
  Character& ch = *c;
  const float maxHP = ch.stats.GetMaxHP();
  bool any = false;
  float sum = 0;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& o = pool[i];
    if (!o.exists || &o == &ch || o.bossParentIdx != ch.ID) continue;
    // A dead child that still exists counts here but adds no hp, so the boss stays at exactly half
    // until the last body is gone.
    any = true;
    if (o.hp > 0) sum += o.hp;
  }
  if (any) ch.hp = std::min(maxHP, maxHP / 2 + sum);
  else if (ch.hp >= maxHP / 2) ch.hp = maxHP / 2 - 1;
}

// Fires once when someone touches the wire, and with it each living character that carries the
// same flag. An empty flag is refused because it would match all characters without one.
void CharUpdate::UpdateTripwire() {
  Character& ch = *c;
  if (ch.anim.animName == "fire" || ch.flag.empty()) return;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& o = pool[i];
    if (!o.exists || &o == &ch) continue;
    const MonsterDef* ok = o.GetDef();
    if (!ok || (ok->type >= MonsterDef::TYPE_CHEST && ok->type <= MonsterDef::TYPE_DESTRUCTIBLE_TRAP)) continue;
    // Others must stand on the ground to trip the wire, but a player sets it off in the air too,
    // if within 4 px of its height.
    if (o.playerIdx < 0 && o.state != Character::STATE_GROUND) continue;
    if (o.anim.animName == "walk") continue;  // walking sneaks past
    if (std::fabs(o.loc.Y - ch.loc.Y) > 4 || std::fabs(o.loc.X - ch.loc.X) > 16) continue;
    ch.anim.SetAnimation("fire", true, true);
    for (int j = 0; j < CharMgr::MAX_CHARS; ++j) {
      Character& t = pool[j];
      if (!t.exists || &t == &ch || t.hp <= 0 || t.flag != ch.flag) continue;
      // Rousing goes together with the pose: on a character still asleep, UpdateSleeper would
      // replace "fire" with its resting pose on the next frame.
      t.Aggro(false);
      t.anim.SetAnimation("fire", true, true);
    }
    return;
  }
}

// The hold runs down first at 1.5 per second, so a hold of 1 delays the refill by about 0.67 s.
// Only the will buff adds stamina during that time.
void CharUpdate::UpdateStamina(float dt) {
  Character& ch = *c;
  const float maxSP = ch.stats.GetMaxSP();
  // Will keeps stamina coming even during actions.
  const bool will = ch.buffs.GetWillBuff() > 0;
  if (will) ch.stamina += 15 * dt;
  if (ch.staminaHold > 0) {
    ch.staminaHold -= 1.5f * dt;
  } else if (ch.stamina < maxSP) {
    float rate = 1;
    if (ch.playerIdx > -1) {
      const float w = ch.stats.GetWeightPerc();
      // Lighter players recover faster. At half load the rate is 1.25, then 1.875 after the next
      // factor, which gives 150 stamina per second, or about 28 with the block key held. Above
      // full load the base rate is a flat 0.75.
      rate = w > 1 ? 0.75f : 1.5f - w / 2;
    }
    rate *= 1.5f;
    if (ch.stats.GetRingFlag(Rings::RING_STAMINA_REGEN)) rate += 0.5f;
    if (will) rate += 1.5f;
    if (ch.boss) rate *= 2;
    ch.stamina += (ch.keys.keyBlock ? 15.0f : 80.0f) * rate * dt;
  }
  ch.stamina = std::min(ch.stamina, maxSP);
}

// Lets stamina go into debt, but not below minus the cost of this action. With 10 left a cost of
// 30 leaves -20, from -25 it leaves -30, and from -40 nothing more is taken.
void CharUpdate::BurnStamina(float burn, float hold) {
  Character& ch = *c;
  const float maxSP = ch.stats.GetMaxSP();
  // The displayed bar is lifted to the value before the cost, so UpdateBars shows it draining from
  // there.
  if (gSP < ch.stamina) gSP = ch.stamina;
  ch.stamina = std::min(ch.stamina, maxSP);
  if (ch.stamina >= -burn) ch.stamina = std::max(ch.stamina - burn, -burn);
  // Tested after the cost is taken: a player left below half wears down the stamina cap too. A
  // cost of 40 adds 0.1, or 0.04 with the ring.
  if (ch.playerIdx > -1 && ch.stamina < maxSP / 2)
    ch.spCapDmg += burn * (ch.stats.GetRingFlag(Rings::RING_REDUCE_FATIGUE) ? 0.001f : 0.0025f);
  // Replaces the hold instead of taking the larger, so a light action can shorten the delay left
  // by a heavy one.
  ch.staminaHold = hold;
}

// Applies a hit and shows it. Zero or negative amounts change no health and no bar, yet still put
// up a number particle.
void CharUpdate::Damage(Vector2 loc, float amount, int attackType) {
  Character& ch = *c;
  if (amount > 0) {
    ReduceHealth(amount);
    // Hits that land while the bar is still showing add up in dmgVal; the sum starts again only
    // after the bar's time has run out.
    if (showHP <= 0) dmgVal = 0;
    dmgVal += amount;
    showHP = 1;
    if (ch.grabbing < 0 && ch.grabbedBy < 0) {
      hitR = hitG = hitB = 2;
      hitP = 3;
    }
  }
  ParticleManager::AddNormalParticle(ParticleCatalog::HIT_NUMBER, loc, Vector2(), amount, 0, attackType, ch.ID);
}

// A victim of a running execution is kept at 1 hp, so ordinary damage cannot kill it before the
// execution ends. For players a tenth of the hit also goes to the cap damage (a hit of 50 adds 5),
// or a twentieth with the ring.
void CharUpdate::ReduceHealth(float amount) {
  c->hp -= amount;
  if (c->grabbedByExe > -1 && c->hp <= 0) c->hp = 1;
  if (c->playerIdx > -1) c->hpCapDmg += amount * (c->stats.GetRingFlag(Rings::RING_REDUCE_WOUNDING) ? 0.05f : 0.1f);
}

// The bar above a character fades in within 0.1 s and out over 1 s. Setting showHP to 0 for
// players keeps theirs hidden and clears their damage sum.
void CharUpdate::UpdateBars(float dt) {
  Character& ch = *c;
  if (DebugMgr::State().monsterInfoMode) showHP = 1;
  if (ch.playerIdx > -1) showHP = 0;
  if (showHP > 0) {
    showHP -= dt;
    hpAlpha = std::min(1.0f, hpAlpha + 10 * dt);
  } else {
    hpAlpha = std::max(0.0f, hpAlpha - dt);
    dmgVal = 0;
  }
  // The shown values trail the real ones at a fixed rate, so a loss of 100 hp takes half a second
  // to drain.
  gHP = Approach(gHP, ch.hp, 200 * dt);
  gSP = Approach(gSP, ch.stamina, 90 * dt);
  gMP = Approach(gMP, ch.mp, 90 * dt);
}

float CharUpdate::GetRunSpeed() const { return GetRunSpeed(c->GetDef()); }

// Monsters have a fixed speed; others slow down with load. An empty load gives 500, half gives
// 425, full gives 350 and anything above drops to 70. Stamina debt takes off 40 percent, so 425
// becomes 255; the overloaded speed returns before that cut.
float CharUpdate::GetRunSpeed(const MonsterDef* kind) const {
  if (kind && kind->type != MonsterDef::TYPE_NPC) return kind->runSpeed;
  if (c->ivrenholdIdx > -1 && c->charAI.job == CharAI::JOB_IVRENHOLD_SPOT) return 300;
  const float w = c->stats.GetWeightPerc();
  if (w > 1) return 70;
  float s = 500 - 150 * w;
  if (c->stamina < 0) s *= 0.6f;
  return s;
}

// A slide at 300 px/s comes to rest in 0.2 s.
void CharUpdate::ApplyFriction(float dt) { c->traj.X = Approach(c->traj.X, 0, 1500 * dt); }

// Moves only sideways; the height is settled afterwards by CheckFalloff, which follows slopes and
// platforms or starts a fall.
void CharUpdate::UpdateGroundedCharacter(Vector2 previous, float dt) {
  Character& ch = *c;
  // An executor is pulled to its spot beside the victim.
  if (ch.grabbingExe > -1 && ch.grabbingExe < CharMgr::MAX_CHARS && CharMgr::State().character[ch.grabbingExe].exists) {
    const Character& v = CharMgr::State().character[ch.grabbingExe];
    const std::string_view a = ch.anim.animName;
    float gap = 70;
    float side = ch.loc.X < v.loc.X ? -1.0f : 1.0f;  // the executor's side
    if (a == "stomp" || a == "shieldstomp") {
      gap = 110;
      // For stomps the executor belongs in front of the victim, so the side comes from the
      // victim's facing and the executor is turned to look at it.
      side = v.face == Character::FACE_RIGHT ? 1.0f : -1.0f;
      ch.face = v.face == Character::FACE_RIGHT ? Character::FACE_LEFT : Character::FACE_RIGHT;
    } else if (a == "iexecute" || a == "bexecute") {
      const LootDef* w = ch.equipment.active ? ch.equipment.GetMainWeapon() : nullptr;
      gap = w && w->type == LootDef::WEAP_TYPE_DAGGER ? 45.0f : 70.0f;
    } else if (a == "bgexecute") {
      gap = 80;
    }
    // The speed is proportional to the distance from the spot: 20 px off gives 800 px/s, shrinking
    // to nothing on arrival.
    ch.traj.X = (v.loc.X + side * gap - ch.loc.X) * 40;
  }
  ch.floating = false;
  movement.Move(previous, Vector2(ch.traj.X * dt, 0));
  if (ch.grabbing < 0) lastSafeLoc = ch.loc;
  if (ch.anim.friction && ch.state == Character::STATE_GROUND) {
    const MonsterDef& kind = *ch.GetDef();
    // Locomotion sets the speed itself; everything else slides to a stop.
    if (!kind.GetIdleOrRunning(ch.anim.animName) && !IsAnyBlock(ch.anim.animName, kind)) ApplyFriction(dt);
  }
  // Move may already have changed the state, in which case the edge tests below would be wrong for
  // it.
  if (ch.state == Character::STATE_GROUND) CheckFalloff(previous);
}

// Decides what holds a grounded character up, in a fixed order: the platform it rides, sloped
// ground, a platform newly underfoot, and last solid cells probed 30 px beyond the feet (above
// them when upside down). The first that applies ends the search.
void CharUpdate::CheckFalloff(Vector2 previous) {
  Character& ch = *c;
  const float h = ch.IsUpsideDown() ? -30.0f : 30.0f;
  const Map* map = MapMgr::Content().map;
  // A rider is placed by its platform first; one it lets go of over open
  // air falls off.
  if (ch.platform > -1) {
    if (Platform* plat = MapEntityMgr::GetPlatform(ch.platform))
      plat->UpdateCharacter(ch, previous, map, false);
    else ch.platform = -1;  // the platform is gone
    if (ch.platform < 0 && !CharCols::TestCol(map, ch.loc + Vector2(-20, h), true, 0) &&
        !CharCols::TestCol(map, ch.loc + Vector2(20, h), true, 0)) {
      ch.state = Character::STATE_AIR;
      ch.traj.Y = -10;
      ch.anim.SetAnimation("fly");
      dropFrame = 0.25f;
      // A slow faller gets at least 200 px/s sideways so that it clears the edge; one with no
      // sideways speed drops straight down.
      if (ch.traj.X != 0 && std::fabs(ch.traj.X) < 200) ch.traj.X = ch.traj.X > 0 ? 200.0f : -200.0f;
    }
    return;
  }
  const int ground = CharCols::GetGroundCol(map, &ch);
  // On these ground codes the height is taken from the path just walked, so the edge probes must
  // not run: they could mistake the slope for a drop.
  if (ground == 2 || ground == 3 || (ground >= 6 && ground <= 9)) {
    ch.loc.Y = CharCols::GetLedgeY(previous, ch.loc);
    return;
  }
  // A platform under the feet, met from 1 px above, is taken.
  if (MapEntityMgr::CheckPlatform(ch, ch.loc - Vector2(0, 1), ch.loc) > -1) return;
  const bool leftFree = !CharCols::TestCol(map, ch.loc + Vector2(-20, h), true, 0);
  const bool rightFree = !CharCols::TestCol(map, ch.loc + Vector2(20, h), true, 0);
  const MonsterDef& kind = *ch.GetDef();
  const std::string_view a = ch.anim.animName;
  // Archers never count as running, so even a running archer is stopped at an edge instead of
  // leaping off it.
  const bool running = kind.ai != MonsterDef::AI_ARCHER && (IsRunning(a) || IsRunStart(a) || a == "runend");
  if (leftFree && rightFree) {
    if (running || OneOf(a, {"hit", "lroll", "roll", "froll", "mroll", "stagger"})) {
      ch.state = Character::STATE_AIR;
      ch.traj.Y = -10;
      // A roll keeps its animation in the air and only has its speed capped; other movers switch
      // to a falling pose.
      if (IsRoll(a)) {
        ch.traj.X = std::clamp(ch.traj.X, -500.0f, 500.0f);
      } else {
        ch.anim.SetAnimation(a == "hit" ? "fhit" : "fly");
      }
      if (ch.traj.X != 0 && std::fabs(ch.traj.X) < 200) ch.traj.X = ch.traj.X > 0 ? 200.0f : -200.0f;
    } else {
      ch.loc = previous;  // walkers do not walk off edges
    }
    return;
  }
  // One foot over an edge: a careful walker is nudged back onto the ground.
  const bool leftOff = !CharCols::TestCol(map, ch.loc + Vector2(-30, h), true, 0);
  const bool rightOff = !CharCols::TestCol(map, ch.loc + Vector2(30, h), true, 0);
  if ((!leftOff && !rightOff) || (running && kind.ai != MonsterDef::AI_ARCHER) ||
      OneOf(a, {"stagger", "lroll", "roll", "froll", "mroll"})) {
    FallThroughBlink(map);
    return;
  }
  if (kind.ai == MonsterDef::AI_ARCHER) {
    ch.charAI.attackType = CharAI::ATTACK_IDLE;
    ch.charAI.attackFrame = -0.5f;
  }
  if (leftOff) {
    ch.traj.X = std::max(ch.traj.X, 100.0f);
    // Moves the body to 20 px inside the solid cell, which matches the 20 px fall probes. At X 110
    // the right probe at 140 lies in the cell that starts at 128, so X becomes 148.
    if (!rightOff) ch.loc.X = std::max(ch.loc.X, static_cast<float>(CharCols::CellX(ch.loc.X + 30)) * 64 + 20);
  } else {
    ch.traj.X = std::min(ch.traj.X, -100.0f);
    // The mirror case: at X 82 the left probe at 52 lies in the cell that ends at 64, so X becomes
    // 44.
    ch.loc.X = std::min(ch.loc.X, static_cast<float>(CharCols::CellX(ch.loc.X - 30) + 1) * 64 - 20);
  }
  FallThroughBlink(map);
}

// Drops a grounded character when the blinking cell 4 px below its feet is off. The phase starts
// as on, so ordinary ground never gives way here.
void CharUpdate::FallThroughBlink(const Map* map) {
  Character& ch = *c;
  if (ch.state != Character::STATE_GROUND) return;
  const int col = CharCols::GetCol(map, ch.loc + Vector2(0, 4));
  int phase = BlinkPlatMgr::BLINK_ON;
  if (col >= Map::COL_BLINK_MAIN_1 && col <= Map::COL_BLINK_MAIN_2)
    phase = BlinkPlatMgr::State().mainBlinkPhase[static_cast<size_t>(col - Map::COL_BLINK_MAIN_1)];
  else if (col >= Map::COL_BLINK_QUICK_1 && col <= Map::COL_BLINK_QUICK_6)
    phase = BlinkPlatMgr::State().quickBlinkPhase[static_cast<size_t>(col - Map::COL_BLINK_QUICK_1)];
  if (phase != BlinkPlatMgr::BLINK_OFF) return;
  ch.traj.Y = 0;
  ch.state = Character::STATE_AIR;
  ch.anim.SetAnimation("fly");
}

// Moves first with the speed of the last frame and adds gravity afterwards, then applies the leap
// goal and air steering. The order lets a landing inside Move end the step before gravity is
// added.
void CharUpdate::UpdateAirborneCharacter(Vector2 previous, float dt, float speed) {
  Character& ch = *c;
  dropFrame -= dt;
  noladderFrame -= dt;
  ch.platform = -1;
  const bool upside = ch.IsUpsideDown();
  // While floating, the fall is limited to 10 px/s in the direction of gravity, which is upward
  // when upside down; speed against gravity is left free.
  if (ch.floating) {
    ch.traj.Y = upside ? std::max(ch.traj.Y, -10.0f) : std::min(ch.traj.Y, 10.0f);
    ch.traj.X = std::clamp(ch.traj.X, -10.0f, 10.0f);
  }
  if (ch.anim.animName != "ladderupon") movement.Move(previous, ch.traj * dt);
  if (ch.state != Character::STATE_AIR) return;
  ch.traj.Y += (upside ? -Character::GRAVITY : Character::GRAVITY) * dt;
  // Tests for crossing the goal rather than being near it, since a fast frame can step over it:
  // from 95 to 120 with the goal at 100, X is set back to 100. A goal of 0 means none.
  if (leapGoal != 0 && ((previous.X < leapGoal && ch.loc.X >= leapGoal) || (previous.X > leapGoal && ch.loc.X <= leapGoal))) {
    ch.loc.X = leapGoal;
    ch.traj.X = 0;
  }
  const std::string_view a = ch.anim.animName;
  // These poses own their speed, so the keys must not steer them and friction must not brake them.
  if (OneOf(a, {"jhit", "jmid", "jfall", "jlift", "jspin", "ledgeup", "ledge", "lledge", "leap", "walljump", "dart",
                "spinatk", "blockflyabs", "jstagger", "gibbed", "gibcap"}))
    return;
  // Outside the plain jump and fall poses, air steering reaches only half the run speed.
  if (!OneOf(a, {"fly", "hfly", "dfly", "jump", "hjump", "djump"})) speed /= 2;
  const CharKeys& k = ch.keys;
  if (k.keyLeftRun) {
    // Steering only ever adds speed up to the limit. A character already flying faster, after a
    // leap for instance, keeps its speed.
    if (ch.traj.X > -speed) ch.traj.X = std::max(-speed, ch.traj.X - 1500 * dt);
  } else if (k.keyRightRun) {
    if (ch.traj.X < speed) ch.traj.X = std::min(speed, ch.traj.X + 1500 * dt);
  } else if (ch.equipment.active) {
    ApplyFriction(dt);
  }
}

// Works out a desired velocity from the pose and the AI kind, then lets the real velocity follow
// it. k is how quickly it follows, top and accel bound the approach to the hover target.
void CharUpdate::UpdateHoverCharacter(float dt) {
  Character& ch = *c;
  const MonsterDef& kind = *ch.GetDef();
  const std::string_view a = ch.anim.animName;
  const float clock = MapMgr::Content().map ? MapMgr::Content().map->delta : 0;
  // Adding the pool index shifts the phase of the waves, so a flock does not bob in step.
  const float p = clock + static_cast<float>(ch.ID);
  Vector2 target = ch.charAI.hoverTarg;
  float k = 5, top = 500, accel = 200;
  switch (kind.ai) {
    case MonsterDef::AI_BAT:
    case MonsterDef::AI_VESK_BAT:
    case MonsterDef::AI_CROW:
      k = 10;
      break;
    case MonsterDef::AI_INQUISITOR:
      k = 15;
      break;
    case MonsterDef::AI_EYEBALL:
      target += Vector2(std::cos(p * 0.6f) * 300, std::cos(p) * 120);
      top = 120;
      break;
    default:
      break;
  }
  float lift = 0;
  if (ch.charAI.attackType == CharAI::ATTACK_BE_A_CROW) {
    // Ramps the start as attackFrame falls from 30. At 30 t is 0, with k 2, top 100 and lift 1000;
    // at 25 t is 5, with k 22, top 600 and no lift; from 20 down t stays at 10.
    const float t = std::min(30 - ch.charAI.attackFrame, 10.0f);
    k = 4 * t + 2;
    top = 100 * t + 100;
    if (t < 5) lift = (5 - t) * 200;
  }

  Vector2 desired;
  if (a == "swoop") {
    desired = ch.traj;
  } else if (a == "hoverflame") {
    desired = Vector2((static_cast<float>(ch.face) - 0.5f) * 1500, 0);
  } else if (a == "idle" || a == "hover") {
    const Vector2 d = target - ch.loc;
    const float dist = d.Length();
    if (dist > 10) ch.hoverSpeed = std::min(ch.hoverSpeed + accel * dt, top);
    // Inside 100 px the speed is tied to the distance, 200 px/s at 40 px, so the flyer eases into
    // the target instead of circling it.
    if (dist < 100) ch.hoverSpeed = std::min(ch.hoverSpeed, 5 * dist);
    if (dist > 0) desired = d * (ch.hoverSpeed / dist);
    // The wave is added to the velocity, not to the position, so it is smoothed by k like the rest
    // of the motion.
    switch (kind.ai) {
      case MonsterDef::AI_BAT:
      case MonsterDef::AI_VESK_BAT:
        desired += Vector2(std::cos(8 * p) * 200, std::cos(10 * p) * 400);
        break;
      case MonsterDef::AI_WITCH:
        desired += Vector2(std::cos(1.6f * p) * 10, std::cos(2 * p) * 20);
        break;
      case MonsterDef::AI_HANGMAN:
        desired += Vector2(std::cos(2 * p) * 200, std::cos(1.6f * p) * 10);
        break;
      case MonsterDef::AI_EYEBALL:
        desired += Vector2(std::cos(1.5f * p) * 20, std::cos(2 * p) * 40);
        break;
      case MonsterDef::AI_CROW:
        desired += Vector2(std::cos(8 * p) * 50, std::cos(20 * p) * 200);
        break;
      default:
        break;
    }
  } else if (a == "die" || a == "gibbed") {
    desired = Vector2(0, 100);  // sinking
  }
  // Poses with no case above leave the desired velocity at zero, so the flyer brakes to a stop.
  // With hoverSlide set, the current velocity and lean are kept instead.
  if (!ch.hoverSlide) ch.traj += (desired - ch.traj) * std::min(1.0f, dt * k);
  ch.traj.Y -= lift * dt;
  // The position is changed directly instead of through movement.Move, so walls do not stop a
  // hovering character.
  ch.loc += ch.traj * dt;

  // A dying dragon inside solid ground lands.
  if (kind.ai == MonsterDef::AI_DRAGON && ch.dyingFrame > 0 && CharCols::TestCol(ch.loc, false, 0)) {
    ch.loc.Y = CharCols::GetGround(ch.loc);
    ch.state = Character::STATE_GROUND;
  }
  const float lean = (a == "die" || a == "idle" || a == "hover") ? ch.traj.X : 0;
  if (!ch.hoverSlide) ch.hoverAngle = Approach(ch.hoverAngle, lean, 2000 * dt);
}

// Turns the keys into facing and animation first and then derives the speed from the animation, so
// feet and ground speed stay matched. UpdateState calls it only for idle and running poses.
void CharUpdate::Locomotion(float dt, float runSpeed) {
  Character& ch = *c;
  const MonsterDef& kind = *ch.GetDef();
  CharAnim& anim = ch.anim;
  const CharKeys& k = ch.keys;
  const bool inv = InventoryOpen(ch);
  const bool moving = !inv && (k.keyLeftRun || k.keyRightRun || k.keyLeftWalk || k.keyRightWalk);
  const bool run = k.keyLeftRun || k.keyRightRun;
  std::string_view a = anim.animName;
  // A shrine worker stands in "uidle" (its "idle" resolved): it sets off
  // from there as any idle character does.
  const bool idle = a == "idle" || a == kind.idleAnim || a == "nidle" || a == "uidle";
  if (moving) {
    // A retreating blocker keeps its facing, since it walks backward on purpose.
    if (IsBlockRet(a, kind)) {
    } else if (a == "backup") {
      anim.SetAnimation("backupend");
    } else {
      if (k.keyLeftRun || k.keyLeftWalk) ch.face = Character::FACE_LEFT;
      if (k.keyRightRun || k.keyRightWalk) ch.face = Character::FACE_RIGHT;
    }
    // The pose may just have changed, so the name is read again; idle still tells of the pose
    // before that.
    a = anim.animName;
    if (idle) anim.SetAnimation(run ? "runstart" : "walkstart");
    else if (a == "walk" && run) anim.SetAnimation("walkrun");
    else if ((IsRunning(a) || IsRunStart(a)) && !run) anim.SetAnimation("runwalk");
  } else {
    if (a == "walk" || a == "walkstart") anim.SetAnimation("walkend");
    else if (IsRunStart(a) || IsRunning(a)) anim.SetAnimation("runend");
    else if (IsBlockAdv(a, kind) || IsBlockRet(a, kind)) anim.SetAnimation(kind.blockAnim);
    else if (a == "backup" && !(k.keyLeftBackup || k.keyRightBackup)) anim.SetAnimation("backupend");
    if (idle && (k.keyLeftBackup || k.keyRightBackup)) {
      // Backing away to the left means looking right, and the other way round.
      ch.face = k.keyLeftBackup ? Character::FACE_RIGHT : Character::FACE_LEFT;
      anim.SetAnimation("backupstart");
    }
  }
  a = anim.animName;
  const float key = static_cast<float>(std::max(anim.key, 0));
  float f = 0;
  if (a == "walk") f = 0.24f;
  else if (a == "walkrun" || a == "runwalk") f = 0.7f;
  else if (IsBlockAdv(a, kind) || IsBlockRet(a, kind)) {
    f = 0.35f;
    if (!k.keyBlock || ch.stamina <= 0 || inv) anim.SetAnimation(kind.blockOutAnim);
  } else if (IsRunStart(a)) f = key / 8 + 0.2f;
  else if (a == "runend") f = 1 - key / 10;
  else if (IsRunning(a)) f = 1;
  else if (a == "backup" || a == "backupstart" || a == "backupend") f = kind.slowBack ? 0.5f : 1;
  f = std::clamp(f, 0.0f, 1.0f);
  if (ch.face == Character::FACE_LEFT) f = -f;
  // f is already signed by the facing; a second change of sign makes these poses move backward.
  if (IsBlockRet(a, kind) || a == "backup") f = -f;
  // At 60 frames a second this closes five sixths of the gap, so the speed follows the pose almost
  // at once without jumping.
  if (!kind.hover) ch.traj.X += (f * runSpeed - ch.traj.X) * std::min(1.0f, dt * 50);

  // Starting a block.
  a = anim.animName;
  if (!IsAnyBlock(a, kind) && !inv && ch.stamina > 0 && ch.state == Character::STATE_GROUND &&
      (!ch.equipment.active || ch.equipment.CanBlock()) &&
      (k.keyBlock || ch.keys.pendingKey == CharKeys::PENDING_KEY_BLOCK)) {
    // The buffered press is used up here; left in place, it would raise the block again after this
    // one ends.
    if (ch.keys.pendingKey == CharKeys::PENDING_KEY_BLOCK) ch.keys.pendingKey = CharKeys::PENDING_KEY_NONE;
    anim.SetAnimation(kind.blockInAnim);
  }
}

// Dispatches on the pose the frame began with. Each branch returns, because the name read on entry
// is out of date once SetAnimation has run. The result tells Update whether stamina may recover in
// this pose.
bool CharUpdate::UpdateState(float dt, float runSpeed) {
  Character& ch = *c;
  const MonsterDef& kind = *ch.GetDef();
  CharAnim& anim = ch.anim;
  const CharKeys& k = ch.keys;
  const std::string_view a = anim.animName;
  // The main weapon's type for the attack input, -1 none.
  const int weaponType =
      kind.type == MonsterDef::TYPE_NPC && ch.equipment.active ? ch.equipment.GetMainWeaponType() : -1;
  if (kind.GetIdleOrRunning(a)) {
    Locomotion(dt, runSpeed);
    if (ch.state == Character::STATE_GROUND && !InventoryOpen(ch)) movement.UpdateLadderEntry(dt);
    if (!InventoryOpen(ch)) CheckAttack(weaponType);
    return true;
  }
  if (a == "ashore") {
    // Washed ashore after the ship: the hero lies still while the story
    // text runs, from 10 s into it until it ends.
    if (GameState::State().wordsMode == GameState::WORDS_INTRO_2 && GameState::State().wordsFrame > 0 &&
        GameState::State().wordsFrame <= 12)
      anim.SetAnimation("ashore", true, true);
    return false;
  }
  if (a == "sit") {
    if (k.keyLeftRun || k.keyRightRun) anim.SetAnimation("runstart");
    return false;
  }
  if (IsBlockOut(a, kind) || IsBlockInOrAbs(a, kind)) {
    CheckAttack(weaponType);
    return false;
  }
  if (a == "torch") {
    // The torch pose lasts while its key is held; after release, CheckDropTorch must also agree
    // before the weapon is drawn again.
    if (!k.keyHoldTorch && CheckDropTorch(ch.GetPlayer())) anim.SetAnimation("rearm");
    return false;
  }
  if (IsBlock(a, kind)) {
    if (!k.keyBlock || ch.stamina <= 0 || InventoryOpen(ch)) {
      anim.SetAnimation(kind.blockOutAnim);
    } else {
      // Toward and away are judged against the facing, so the same key advances one blocker and
      // makes another retreat.
      const bool toward = ch.face == Character::FACE_RIGHT ? k.keyRightRun || k.keyRightWalk : k.keyLeftRun || k.keyLeftWalk;
      const bool away = ch.face == Character::FACE_RIGHT ? k.keyLeftRun || k.keyLeftWalk : k.keyRightRun || k.keyRightWalk;
      if (toward) anim.SetAnimation(kind.blockAdvAnim);
      else if (away) anim.SetAnimation(kind.blockRetAnim);
    }
    CheckAttack(weaponType);
    return true;
  }
  if (IsRoll(a)) {
    if (ch.state == Character::STATE_AIR) ch.traj.X = std::clamp(ch.traj.X, -500.0f, 500.0f);
    return false;
  }
  if (a == "wall") {
    canDoubleJump = true;
    if (k.keyJump && !InventoryOpen(ch)) {
      Sound::Play3DSound("dart", ch.loc, 0);
      ParticleManager::AddBackAdditiveParticle(
          ParticleCatalog::RUNE_GLOW, ch.loc + Vector2(0, ch.IsUpsideDown() ? 120.0f : 0), Vector2(), 1, 0, 2, ch.ID);
      // The character faces the wall, so it is turned round before the jump pose starts.
      ch.face = ch.face == Character::FACE_RIGHT ? Character::FACE_LEFT : Character::FACE_RIGHT;
      anim.SetAnimation("walljump");
    }
    return false;
  }
  if (a == "hover") {
    if (k.keyLeftRun || k.keyLeftWalk) ch.face = Character::FACE_LEFT;
    if (k.keyRightRun || k.keyRightWalk) ch.face = Character::FACE_RIGHT;
    if (k.keyAttack) anim.SetAnimation("hoverflame");
    return false;
  }
  if (OneOf(a, {"jump", "fly", "hjump", "hfly", "djump", "dfly", "blockfly", "blockjump"})) {
    if (ch.state == Character::STATE_AIR) CheckAirAttack();
    return true;
  }
  if (a == "land") {
    if (!InventoryOpen(ch)) CheckAttack(weaponType);
    return true;
  }
  if (OneOf(a, {"hit", "bblockabs", "jmid", "jfall", "hitland", "jstagger"}))
    return true;
  if (a == "inactive") {
    // A sleeping boss wakes when the main character stands in its arena.
    const Character* mainChar = PlayerMgr::GetMainCharacter();
    const int arena = mainChar ? TriggerMgr::GetActiveArenaIdx(mainChar) : -1;
    if (arena > -1)
      for (int b : TriggerMgr::State().arena[static_cast<size_t>(arena)].bossCharIdx)
        if (b == ch.ID) anim.SetAnimation("activate");
    return false;
  }
  if (a == "jhit") {
    // Y grows downward: above -100 the rise has nearly spent itself and the juggled body goes over
    // to its middle pose.
    if (ch.traj.Y > -100) anim.SetAnimation("jmid");
    return true;
  }
  if (IsLadder(a)) {
    movement.UpdateLadder();
    return false;
  }
  // Poses not named above, attacks among them, hold stamina back.
  return false;
}

// Keeps bodies from standing inside each other by changing speeds, not positions, so the next
// frame's move still respects walls. The same exemptions are applied to this character and to each
// other one.
void CharUpdate::CheckCharCols(float dt) {
  Character& ch = *c;
  const MonsterDef& kind = *ch.GetDef();
  auto skipped = [](const Character& o, const MonsterDef& k) {
    return o.ethereal || o.dyingFrame > 0 || o.spawnin > 0 || k.hover || o.state == Character::STATE_HOVER ||
           (k.type >= MonsterDef::TYPE_CHEST && k.type <= MonsterDef::TYPE_DESTRUCTIBLE_TRAP) ||
           (k.type == MonsterDef::TYPE_NPC && o.playerIdx < 0) ||
           (o.ivrenholdIdx > -1 && o.charAI.job == CharAI::JOB_IVRENHOLD_SPOT);
  };
  if (skipped(ch, kind) || ch.charAI.attackType == CharAI::ATTACK_RUN_AWAY) return;
  // During a pool update only the bodies near enough to touch (and the
  // giants), in slot order; else every slot.
  constexpr float kReach = 75;
  std::array<int16_t, CharPairIndex::kCapacity> near;
  int count = CharMgr::MAX_CHARS;
  CharMgrState& pool = CharMgr::State();
  // Both ways leave slot numbers in near, so the loop below need not know which one filled it.
  if (pool.pairs.IsOpen())
    count = pool.pairs.Near(ch.loc.X, kReach, near);
  else
    for (int i = 0; i < count; ++i) near[static_cast<size_t>(i)] = static_cast<int16_t>(i);
  const bool upsideDown = ch.IsUpsideDown();
  // The character's own kind came from it.
  const MonsterCatalog& kinds = *Loaded::State().monsterCatalog;
  for (int k = 0; k < count; ++k) {
    Character& o = pool.character[near[static_cast<size_t>(k)]];
    if (!o.exists || &o == &ch) continue;
    const MonsterDef* ok = kinds.Kind(o.monsterIdx);
    if (!ok) continue;
    // Out of reach first (the cheapest test; giants push at any distance).
    Vector2 d = o.loc - ch.loc;
    // Upside-down characters have their reference point 110 px away from that of upright ones.
    // Shifting both to the same basis makes the height test fair, and two upside-down ones cancel
    // out.
    if (o.IsUpsideDown()) d.Y += 110;
    if (upsideDown) d.Y -= 110;
    if (!ok->giant && (std::fabs(d.X) >= kReach || std::fabs(d.Y) >= 100)) continue;
    if (skipped(o, *ok) || o.grabbing == ch.ID) continue;
    // Execution partners must be allowed to stand closer than bodies normally may.
    if (o.ID == ch.grabbingExe || o.ID == ch.grabbedByExe) continue;
    if (o.playerIdx > -1 && ch.playerIdx > -1) continue;
    if (ok->giant) {
      PushOutOfGiant(o, dt);
      continue;
    }
    // A monster walking into a teammate in front of it waits its turn. The
    // walk is its run toward the teammate: the push below leaves a body
    // that stands a sliver of speed, and two standing face to face would
    // otherwise wait on each other for ever.
    const bool runsInto = d.X > 0 ? ch.keys.keyRightRun : ch.keys.keyLeftRun;
    if (o.team == ch.team && ch.playerIdx < 0 && ch.traj.X != 0 && runsInto &&
        ((ch.face == Character::FACE_RIGHT && d.X > 0) || (ch.face == Character::FACE_LEFT && d.X < 0))) {
      ch.charAI.job = CharAI::JOB_ATTACK;
      ch.charAI.attackType = CharAI::ATTACK_IDLE;
      ch.charAI.attackFrame = Rand::GetRandomFloat(0.5f, 2.0f);
    }
    // The overlap is 0 at 75 px and 1 on the same spot. At 30 px it is 0.6, which first stops both
    // from closing in and then adds 20 px/s per frame apart at 60 frames a second.
    const float ov = 1 - std::fabs(d.X) / kReach;
    // Two bodies on exactly the same spot take this branch, so they still separate: this one goes
    // left and the other right.
    if (d.X >= 0) {
      if (ov > 0.5f) {
        ch.traj.X = std::min(ch.traj.X, 0.0f);
        o.traj.X = std::max(o.traj.X, 0.0f);
      }
      ch.traj.X -= ov * 2000 * dt;
      o.traj.X += ov * 2000 * dt;
    } else {
      if (ov > 0.5f) {
        ch.traj.X = std::max(ch.traj.X, 0.0f);
        o.traj.X = std::min(o.traj.X, 0.0f);
      }
      ch.traj.X += ov * 2000 * dt;
      o.traj.X -= ov * 2000 * dt;
    }
  }
}

// Looks for standing room near the AI target: ten random columns within about eight cells, each
// scanned over 33 rows. Returns (-1, -1) when nothing fits, and callers must test for that. It
// resets attackFrame even then.
Vector2 CharUpdate::GetWarpVec(bool lineOfSight) {
  Character& ch = *c;
  ch.charAI.attackFrame = -1;
  const int t = ch.charAI.targetIdx;
  const Map* map = MapMgr::Content().map;
  if (t < 0 || t >= CharMgr::MAX_CHARS || !CharMgr::State().character[t].exists || !map) return Vector2(-1, -1);
  const Vector2 target = CharMgr::State().character[t].loc;
  const int tx = CharCols::CellX(target.X), ty = CharCols::CellY(target.Y);
  const int myArea = CharCols::GetLayer(ch.loc - Vector2(0, 4));
  for (int attempt = 0; attempt < 10; ++attempt) {
    const int x = tx + Rand::GetRandomInt(-8, 8);
    if (x < 0 || x >= map->xUnits) continue;
    // The scan direction is random, so with several floors in a column the lowest and the highest
    // both get their turn.
    const bool upward = Rand::CoinToss(0.5f);
    for (int step = 0; step <= 32; ++step) {
      const int y = upward ? ty + 16 - step : ty - 16 + step;
      if (y < 1 || y > map->yUnits - 1) continue;
      // Needs a filled cell with an empty one above it, which is why rows start at 1.
      if (CharCols::GetCol(x, y) == Map::COL_NONE || CharCols::GetCol(x, y - 1) != Map::COL_NONE) continue;
      Vector2 spot(static_cast<float>(x) * 64 + 32, static_cast<float>(y - 1) * 32 + 16);
      if (CharCols::GetLayer(spot) != myArea) continue;
      spot.Y = CharCols::GetGround(spot);
      // Both ends are raised 16 px, so the ground they stand on does not block the line.
      if (lineOfSight && !CharAI::CheckLineOfSight(ch.loc - Vector2(0, 16), spot - Vector2(0, 16))) continue;
      return spot;
    }
  }
  return Vector2(-1, -1);
}

void CharUpdate::Warp() {
  const Vector2 v = GetWarpVec(false);
  if (v.X < 0 && v.Y < 0) return;
  c->loc = v;
  c->charAI.attackFrame = -1;
}

// Keeps the characters of a desecrated shrine on its grounds, with a margin of one cell on each
// side. Returns false when it had to step in, which ends that character's frame.
bool CharUpdate::UpdateDesecratedShrineChar() {
  Character& ch = *c;
  if (ch.ivrenholdIdx < 0 || ch.ivrenholdIdx >= IvrenholdMgr::MAX_IVRENHOLDS) return true;
  auto& shrine = MapMgr::Shrines().ivrenholds[static_cast<size_t>(ch.ivrenholdIdx)];
  if (!shrine || shrine->desecrationFrame <= 0) return true;
  const float left = static_cast<float>(shrine->left) * 64 - 64;
  const float right = static_cast<float>(shrine->right + 1) * 64 + 64;
  if (ch.loc.X >= left && ch.loc.X <= right) return true;
  bool listed = false;
  for (IvrenholdChar& slot : shrine->ivrenholdChar)
    if (slot.charIdx == ch.ID) {
      // The slot is freed before the character goes, or it would keep pointing at one that no
      // longer exists.
      slot.charIdx = -1;
      listed = true;
    }
  if (listed) {
    ch.exists = false;
  } else {
    ch.loc.X = std::clamp(ch.loc.X, left, right);
    ch.loc.Y = std::max(ch.loc.Y, static_cast<float>(shrine->top) * 32);
  }
  return false;
}

// The player-only part before the move: debug modes, the shrine of the moment, rot wood and then
// the ring effects, which need equipment.
void CharUpdate::UpdatePlayerFrame(float dt) {
  Character& ch = *c;
  pIvren = MapMgr::Shrines().GetIvrenholdIn(&ch);
  if (DebugMgr::State().godMode) {
    ch.hp = ch.stats.GetMaxHP();
    ch.mp = ch.stats.GetMaxMP();
  }
  // No-clip: held in the air where it is (a fall starts nowhere) and
  // flown through walls with the right stick while that stick is clicked.
  if (DebugMgr::State().noClip) {
    ch.state = Character::STATE_AIR;
    ch.traj = Vector2();
    const GamePadState& pad = ch.keys.prevDebugPad;  // this frame's pad
    if (pad.Buttons.RightStick == ButtonState::Pressed) {
      const Vector2 r = pad.ThumbSticks.Right;
      ch.loc += Vector2(r.X, -r.Y) * (2000 * dt);
    }
    // Flying counts as standing, so switching no-clip off high up does not begin with a long fall
    // behind it.
    lastGroundedLoc = ch.loc;
  }
  CharSequenceMgr::UpdatePlayerCharacterSequence(ch);
  // Rot wood underfoot creaks when first stepped on and counts toward its
  // break while it is stood on.
  if (ch.state == Character::STATE_GROUND) {
    if (RotWood* wood = MapEntityMgr::GetRotWood(CharCols::GetCol(ch.loc + Vector2(0, 4))))
      if (!wood->Press()) Sound::Play3DSound("woodcreak", ch.loc, 0);
  }
  if (!ch.equipment.active) return;
  if (ch.hp > 0 && ch.stats.GetRingFlag(Rings::RING_HP_REGEN))
    ch.hp = std::min(ch.hp + 0.25f * dt, ch.stats.GetMaxHP());
  const Player* p = ch.GetPlayer();
  // The ring takes 2 hp per second from a fully corrupted player but stops at 1, so it cannot
  // kill.
  if (p && p->corruption >= 100 && ch.hp > 1 && ch.stats.GetRingFlag(Rings::RING_SHIELD_CORRUPTION_FED))
    ch.hp = std::max(1.0f, ch.hp - 2 * dt);
  if (ch.stats.GetRingFlag(Rings::RING_LIGHT)) ch.buffs.SetBuff(kBuffLight, 1);
}

// Runs after the move and compares the shrine recorded in pIvren with the present one to see
// whether a border was crossed in this frame.
void CharUpdate::UpdatePlayerShrine(Vector2 previous) {
  Character& ch = *c;
  Player* p = ch.GetPlayer();
  if (!p) return;
  IvrenholdMgr& shrines = MapMgr::Shrines();
  const int now = shrines.GetIvrenholdIn(&ch);
  // A desecrated shrine holds the trespasser in.
  if (pIvren > -1) {
    const auto& was = shrines.ivrenholds[static_cast<size_t>(pIvren)];
    // Only X is put back, so a trespasser can still jump and fall along the border.
    if (was && was->desecrationFrame > 6 && now != pIvren) ch.loc.X = previous.X;
  }
  const bool coop = PlayerMgr::HasCoopPlayer() && p->ID == GameState::Program().coopPlayerIdx;
  // Walking into a shrine of a creed that shuns the player (or, heavily
  // corrupted, one it never joined) desecrates it. A desecration already
  // running goes on: a trespasser knocked up out of the grounds and falling
  // back in does not start it over.
  if (!coop && now > -1 && now != pIvren) {
    Ivrenhold& in = *shrines.ivrenholds[static_cast<size_t>(now)];
    if (!in.shrine && in.desecrationFrame <= 0 && in.creed >= 0 && in.creed < Player::TOTAL_CREEDS) {
      const auto creed = static_cast<size_t>(in.creed);
      // Taken by reference: setting it to -1 below is stored on the player, so this creed counts
      // as hostile from then on.
      int& standing = p->creedStanding[creed];
      if (standing < 0 || (p->corruption >= 100 && in.creed != 0 && p->creedLevel[creed] <= 0)) {
        in.desecrationFrame = 1;
        in.desecrationWave = 1;
        in.desecrationWavesTotal = 3;
        standing = -1;
      }
    }
  }
  // On the frame of entry, previous is the last point before the move into the grounds, so the
  // respawn spot lies outside. Airborne entries do not set it.
  if (!coop && pIvren < 0 && now > -1 && ch.state == Character::STATE_GROUND) p->ivrenholdRespawnLoc = previous;
}

// Ends the upside-down state. The 110 px shift moves the reference point to where upright
// characters have theirs, as CheckCharCols also assumes, and clearing the buff's value turns the
// character over.
void CharUpdate::FallFromObelisk() {
  Character& ch = *c;
  ch.loc.Y += 110;
  ch.buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN].totalVal = 0;
  Sound::Play3DSound("vertigo1", ch.loc, 0);
  ParticleManager::AddBackAdditiveParticle(ParticleCatalog::RUNE_GLOW, ch.loc, Vector2(), 1, 0, 0, ch.ID);
  for (int i = 0; i < 20; ++i) {
    const Vector2 at = ch.loc + Rand::GetRandomVec2(-40, 40, -120, 0);
    const Vector2 v = Rand::GetRandomVec2(-10, 10, -200, 0);
    ParticleManager::AddAdditiveParticle(ParticleCatalog::OBELISK_GLOW, at, v, Rand::GetRandomFloat(0, 0.5f), 0, 0,
                                         ch.ID);
  }
  if (ch.state == Character::STATE_GROUND) {
    ch.state = Character::STATE_AIR;
    ch.anim.SetAnimation("fly");
    ch.traj.Y = 0;
  }
}

// CheckCol gives a signed value whose sign is the way out, and a smaller size pushes harder. At
// 0.25 the push is 0.75, or 200 px/s per frame at 60 frames a second, capped at 500. Rolling
// characters pass through.
void CharUpdate::PushOutOfGiant(const Character& giant, float dt) {
  Character& ch = *c;
  if (IsRoll(ch.anim.animName)) return;
  float v = giant.rects.CheckCol(ch);
  if (v == 0) return;
  if (v > 0) {
    v = 1 - v;
    if (ch.traj.X < 0) ch.traj.X = 0;
    if (ch.traj.X < 100) ch.traj.X += 800 * dt;
  } else {
    v = -1 - v;
    if (ch.traj.X > 0) ch.traj.X = 0;
    if (ch.traj.X > -100) ch.traj.X -= 800 * dt;
  }
  ch.traj.X = std::clamp(ch.traj.X + v * 2000 * dt * 8, -500.0f, 500.0f);
}

// Scatters elemental particles along the swing arc. A request is a number from 32 to 35 in
// swooshDraw, selecting one of four point tables; it is cleared first, so each request is drawn
// once. Weapons without an element draw nothing.
void CharUpdate::MakeSwooshDraws() {
  Character& ch = *c;
  CharDraw& d = ch.draw;
  const int table = d.swooshDraw - 32;
  d.swooshDraw = -1;
  const Player* p = ch.GetPlayer();
  if (!p || table < 0 || table > 3) return;
  // The element: the weapon instance's, the weapon kind's, then a magic buff.
  int e = 0;
  const EquippedLoot& main = ch.equipment.Slot(CharEquipment::LOADOUT_WEAPON);
  if (const InvLoot* item = p->playerInv.GetLoot(main.invIdx)) e = item->elemental;
  // Later sources override earlier ones: the item's element, then the weapon kind's, then the last
  // active buff in the table.
  if (const LootDef* w = ch.equipment.GetMainWeapon(); w && w->flags >= 1 && w->flags <= 6) e = w->flags;
  struct BuffElement {
    int buff, element;
  } static constexpr kBuffs[] = {{CharBuffs::CHAR_BUFF_FLAME, 1}, {CharBuffs::CHAR_BUFF_LIT, 2},
                                 {CharBuffs::CHAR_BUFF_POISON, 3}, {CharBuffs::CHAR_BUFF_FROST, 4},
                                 {CharBuffs::CHAR_BUFF_HOLY, 5},   {CharBuffs::CHAR_BUFF_DARK, 6}};
  for (const BuffElement& b : kBuffs)
    if (ch.buffs.charbuffs[static_cast<size_t>(b.buff)].totalVal > 0) e = b.element;
  if (e <= 0) return;

  const auto& points = ParticleManager::Content().swooshData[static_cast<size_t>(table)];
  const int n = static_cast<int>(points.size());
  const float r = d.swooshRotation;
  const Vector2 along(std::cos(r), std::sin(r));
  const Vector2 across(std::cos(r + 1.5707964f), std::sin(r + 1.5707964f));
  const float flip = d.swooshFlip ? 1.0f : -1.0f;
  const int pool = e == 3 ? ParticleManager::FORE_NORMAL : e == 6 ? ParticleManager::FORE_SUB : ParticleManager::FORE_ADD;
  auto offset = [&](int i) {
    const Vector3& q = points[static_cast<size_t>(i)];
    return along * (d.swooshSize * q.X * flip) + across * (d.swooshSize * q.Y);
  };
  // The first two tables throw each particle toward the point before it, so they begin at the
  // second point. The others stand still and can start at the first, where the step is zero and
  // atan2 gives 0.
  for (int i = table < 2 ? 1 : 0; i < n; ++i) {
    const Vector2 o = offset(i);
    const Vector2 prev = i > 0 ? offset(i - 1) : o;
    const Vector2 v = table < 2 ? (prev - o) * 0.1f : Vector2();
    const float f = static_cast<float>(i) / static_cast<float>(n);
    // The trail is thin at the ends and thickest in the middle: 0.025 at the start and 0.075
    // halfway.
    const float size = 0.025f + 0.1f * (f < 0.5f ? f : 1 - f);
    const Vector2 step = o - prev;
    const float rot = std::atan2(step.Y, step.X);
    ParticleManager::AddParticle(pool, ParticleCatalog::ELEMENTAL_BIT, d.swooshLoc + o, v, size, rot, e, ch.ID);
    if (Rand::CoinToss(0.4f))
      ParticleManager::AddParticle(pool, ParticleCatalog::ELEMENTAL_DECAY, d.swooshLoc + o, v, size, rot, e, ch.ID);
  }
}

// Burns the first torch stack in the inventory. Returns true only when a torch has burned out and
// the next of the same stack takes over; false covers both a torch still burning and none left.
bool CharUpdate::BurnTorch(float frameTime) {
  Player* p = c->GetPlayer();
  if (!p) return false;
  auto& inv = p->playerInv.inventory;
  for (size_t i = 0; i < inv.size(); ++i) {
    InvLoot& item = inv[i];
    if (item.Empty() || item.count <= 0 || item.category != LootCatalog::CATEGORY_CONSUMABLE) continue;
    const LootDef* def = item.GetDef();
    if (!def || def->flags != Consumables::FLAGS_TORCH_CONSUMABLE) continue;
    item.durability -= frameTime;
    if (item.durability > 0) return false;
    // Read before the removal, which can empty the slot.
    const float full = def->durability;
    p->playerInv.RemoveConsumable(static_cast<int>(i), c, false);
    if (item.Empty() || item.count <= 0) return false;
    // The next torch in the stack starts with a full life; time burned past the end of the old one
    // is not carried over.
    item.durability = full;
    return true;
  }
  return false;
}
