// Picking the next attack type by AI kind.
#include <cmath>

#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/Trig.h"
#include "character/CharAI.h"
#include "character/CharAIShared.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "map/Map.h"
#include "map/MapLob.h"
#include "map/MapMgr.h"

using namespace aishared;

namespace {

// A random sign for X offsets: -1 is left, 1 is right.
float Side() { return Rand::CoinToss(0.5f) ? -1.0f : 1.0f; }

// How many existing characters are of the kind named `name`; 0 when the
// catalogue has no such kind.
int CountKind(std::string_view name) {
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  // A missing catalogue and an unknown name both give -1, so the scan never runs with an invalid
  // index.
  const int idx = cat ? cat->GetIdxFromString(name) : -1;
  if (idx < 0) return 0;
  int n = 0;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
    if (CharMgr::State().character[i].exists && CharMgr::State().character[i].monsterIdx == idx) ++n;
  return n;
}

}  // namespace

// Leaves the timer alone. Callers must set attackFrame themselves, or the pick would be repeated
// on the next frame.
void CharAI::SetFixed(int type, Vector2 at) {
  attackType = type;
  hoverTarg = at;
}

// Sends ch 2000 units to a random side and up to 1000 higher. The timer of 10 matters, because
// ATTACK_HOVER_ESCAPE starts turning back only below 9.
void CharAI::BatEscape(Character* ch) {
  if (!ch) return;
  CharAI& ai = ch->charAI;
  // Drawn into named values because C++ leaves the order in which arguments are evaluated open.
  // This fixes the sequence of random draws; the other draw0 and draw1 pairs in the pickers do the
  // same.
  const auto draw0 = RandRange(0, 1000);
  const auto draw1 = Side();
  ai.hoverTarg = ch->loc + Vector2(draw1 * 2000, -draw0);
  ai.attackType = ATTACK_HOVER_ESCAPE;
  ai.attackFrame = 10;
}

void CharAI::LeapAttempt() {
  // Idle is set first so that each early return leaves the character idle. Only a spot that was
  // found and an arc that reaches it turn this into a leap. The caller sets the timer.
  attackType = ATTACK_IDLE;
  Vector2 spot = c->update.GetWarpVec(true);
  if (spot.X == -1 && spot.Y == -1) return;
  // Aims 40 units above the spot, since Y grows downward.
  spot.Y -= 40;
  const Vector2 lob = MapMgr::Content().map
                          ? MapLob::GetLobVec(c->loc, spot, 15, 50, Character::GRAVITY, -2500, *MapMgr::Content().map)
                          : Trig::GetLobVec(c->loc, spot, 15, 50, Character::GRAVITY, -2500);
  // A zero in either component is taken to mean that no arc was found.
  if (lob.X == 0 || lob.Y == 0) return;
  attackType = ATTACK_LEAP;
  leapVec = lob;
  c->update.leapGoal = spot.X;
}

// Asks each picker in turn; the first that knows the AI kind returns true and ends the search.
// Each kind belongs to one picker, so their order doesn't matter. A picker may return true without
// choosing anything, in which case the timer stays below zero and the pick is repeated on the next
// frame.
void CharAI::PickNewAttack(const MonsterDef& def, Character* target, Vector2 T) {
  if (PickForFighter(def, target, T)) return;
  if (PickForSkirmisher(def, target, T)) return;
  if (PickForCaster(def, target, T)) return;
  if (PickForFlyer(def, target, T)) return;
  if (PickForLeaper(def, target, T)) return;
  if (PickForTree(def, target, T)) return;
  if (PickForFixedSpot(def, target, T)) return;
  if (PickForOddKind(def, target, T)) return;
  // The ruin axe, the squid mimic and kinds without AI pick nothing.
}

// Soldiers, knights, archers and brutes. False for the other kinds.
bool CharAI::PickForFighter(const MonsterDef& def, Character* /*target*/, Vector2 /*T*/) {
  const int prev = attackType;
  switch (def.ai) {
    case MonsterDef::AI_SOLDIER:
    case MonsterDef::AI_SKELETON_SOLDIER:
    case MonsterDef::AI_KNIGHT:
      // A finished big defend always leads to a slash. Otherwise the roll itself is the attack
      // type, so the types numbered from 0 must be the ones these kinds may use. Reordering them
      // changes what soldiers and knights do.
      if (prev == ATTACK_BIG_DEFEND) attackType = ATTACK_SLASH;
      else attackType = RandWhole(0, (def.ai == MonsterDef::AI_KNIGHT ? KNIGHT_ATTACKS : SOLDIER_ATTACKS) - 1);
      attackFrame = RandRange(1, 3);
      // Replaces the rolled type one time in ten and keeps the timer just drawn.
      if (def.ai == MonsterDef::AI_SKELETON_SOLDIER && Rand::CoinToss(0.1f)) attackType = ATTACK_SORCEROR_WARP;
      break;
    case MonsterDef::AI_ARCHER:
    case MonsterDef::AI_SKELETON_ARCHER:
      if (prev == ATTACK_RUN_AWAY) {
        attackType = ATTACK_SLASH;
      } else {
        const int r = RandWhole(0, def.ai == MonsterDef::AI_ARCHER ? 4 : 6);
        // RandWhole includes both ends. An archer rolls 0 to 4: two in five retreat, two in five
        // are strong, one in five slashes. The skeleton rolls 0 to 6, and its extra 5 and 6 both
        // warp.
        attackType = r <= 1 ? ATTACK_RUN_AWAY : r <= 3 ? ATTACK_STRONG : r == 4 ? ATTACK_SLASH : ATTACK_SORCEROR_WARP;
      }
      attackFrame = RandRange(1, 3);
      break;
    case MonsterDef::AI_BULL:
    case MonsterDef::AI_SHROUD:
    case MonsterDef::AI_RAIDER:
    case MonsterDef::AI_CULT:
    case MonsterDef::AI_DRAGON:
      // Backing up is a wind-up: the strong attack always follows it. The dragon's roll starts at
      // 1 and has no backup outcome.
      if (prev == ATTACK_BACKUP) {
        attackType = ATTACK_STRONG;
      } else if (def.ai == MonsterDef::AI_DRAGON) {
        const int r = RandWhole(1, 6);
        attackType = r <= 2 ? ATTACK_STRONG : r <= 4 ? ATTACK_SLASH : ATTACK_SPECIAL;
      } else if (def.ai == MonsterDef::AI_BULL) {
        const int r = RandWhole(0, 6);
        attackType = r == 0 ? ATTACK_BACKUP : r <= 2 ? ATTACK_STRONG : r <= 4 ? ATTACK_SLASH : ATTACK_SPECIAL;
      } else {
        // Of seven rolls, 0 backs up, 1 is strong, 2 to 4 slash, and 5 and 6 are special. The bull
        // differs only in that 2 is strong.
        const int r = RandWhole(0, 6);
        attackType = r == 0 ? ATTACK_BACKUP : r == 1 ? ATTACK_STRONG : r <= 4 ? ATTACK_SLASH : ATTACK_SPECIAL;
      }
      attackFrame = RandRange(1, 2);
      // A single press on the frame of the pick, on top of what DoAttackType presses afterwards.
      if (def.ai != MonsterDef::AI_DRAGON && Rand::CoinToss(0.5f)) c->keys.keyUp = true;
      break;
    default:
      return false;
  }
  return true;
}

// Rags, fiends, dogs and blobs, which dart in and out. False for the other kinds.
bool CharAI::PickForSkirmisher(const MonsterDef& def, Character* /*target*/, Vector2 /*T*/) {
  const int prev = attackType;
  auto set = [&](int type, float lo, float hi) {
    attackType = type;
    attackFrame = RandRange(lo, hi);
  };
  switch (def.ai) {
    case MonsterDef::AI_RAGS:
      // A retreat that ran out of time leads to a rest, and a rest leads to a slash. The idle
      // timer runs ten times as fast, so the 40 here means a rest of 4 at most. A retreat that got
      // far enough has already become a slash in DoMovingType and takes the random branch.
      if (prev == ATTACK_RUN_AWAY) {
        set(ATTACK_IDLE, 0.5f, 40);
      } else if (prev == ATTACK_IDLE) {
        set(ATTACK_SLASH, 0.5f, 2);
      } else {
        const int r = RandWhole(0, 2);
        if (r == 0) set(ATTACK_SLASH, 0.5f, 2);
        else if (r == 1) set(ATTACK_RUN_AWAY, 0.5f, 2);
        else set(ATTACK_IDLE, 0.5f, 20);
      }
      break;
    case MonsterDef::AI_SKELETON_RAGS:
      // A warp is followed by a short rest just like a retreat, so two warps never come directly
      // after each other.
      if (prev == ATTACK_RUN_AWAY || prev == ATTACK_SORCEROR_WARP) {
        set(ATTACK_IDLE, 0.5f, 2);
      } else if (prev == ATTACK_IDLE) {
        set(Rand::CoinToss(0.5f) ? ATTACK_SORCEROR_WARP : ATTACK_SLASH, 0.5f, 2);
      } else {
        // Three of the six rolls warp; slash, retreat and idle get one each.
        const int r = RandWhole(0, 5);
        if (r == 0) set(ATTACK_SLASH, 0.5f, 2);
        else if (r == 1) set(ATTACK_RUN_AWAY, 0.5f, 2);
        else if (r == 2) set(ATTACK_IDLE, 0.5f, 20);
        else set(ATTACK_SORCEROR_WARP, 0.5f, 20);
      }
      break;
    case MonsterDef::AI_FIEND:
      // A fiend whose retreat timed out gets a strong attack with a timer of up to 40, far longer
      // than the 2 allowed elsewhere, which leaves it time to close in.
      if (prev == ATTACK_RUN_AWAY) {
        set(ATTACK_STRONG, 0.5f, 40);
      } else if (prev == ATTACK_IDLE) {
        set(ATTACK_SLASH, 0.5f, 2);
      } else {
        static constexpr int kTypes[] = {ATTACK_SLASH, ATTACK_STRONG, ATTACK_SPECIAL, ATTACK_RUN_AWAY};
        set(kTypes[RandWhole(0, 3)], 0.5f, 2);
      }
      break;
    case MonsterDef::AI_DOG:
      if (prev == ATTACK_RUN_AWAY) {
        set(ATTACK_IDLE, 0.5f, 40);
      } else if (prev == ATTACK_DODGE_DEFEND) {
        set(ATTACK_SLASH, 0.5f, 2);
      } else {
        // Repeated entries weight the roll: slash and special come 2 times in 7 each, the other
        // three once in 7. The upper bound 6 must match the table's last index.
        static constexpr int kTypes[] = {ATTACK_SLASH,        ATTACK_SLASH,   ATTACK_STRONG, ATTACK_RUN_AWAY,
                                         ATTACK_DODGE_DEFEND, ATTACK_SPECIAL, ATTACK_SPECIAL};
        set(kTypes[RandWhole(0, 6)], 0.5f, 2);
      }
      break;
    case MonsterDef::AI_BLOB: {
      // Ignores the previous type, so the same attack may follow itself. Slash and strong come 2
      // times in 5 each, idle once in 5.
      const int r = RandWhole(0, 4);
      if (r <= 1) set(ATTACK_SLASH, 0.5f, 2);
      else if (r <= 3) set(ATTACK_STRONG, 0.5f, 2);
      else set(ATTACK_IDLE, 0.5f, 20);
      break;
    }
    default:
      return false;
  }
  return true;
}

// Sorcerors and liches. False for the other kinds.
bool CharAI::PickForCaster(const MonsterDef& def, Character* /*target*/, Vector2 /*T*/) {
  const int prev = attackType;
  switch (def.ai) {
    case MonsterDef::AI_SORCEROR:
    case MonsterDef::AI_LICH: {
      const bool lich = def.ai == MonsterDef::AI_LICH;
      // A warp is always followed by a spell, so the caster uses its new position before it can
      // warp again.
      if (prev == ATTACK_SORCEROR_WARP) {
        attackType = lich ? ATTACK_LICH_FIRE : ATTACK_SORCEROR_ATTACK;
      } else if (lich) {
        const int r = RandWhole(0, 5);
        // Of six rolls, two give the attack, three the fire and one the warp.
        attackType = r <= 1 ? ATTACK_SORCEROR_ATTACK : r <= 4 ? ATTACK_LICH_FIRE : ATTACK_SORCEROR_WARP;
      } else {
        const int r = RandWhole(0, 4);
        attackType = r <= 1 ? ATTACK_SORCEROR_ATTACK : r <= 3 ? ATTACK_SORCEROR_STRONG : ATTACK_SORCEROR_WARP;
      }
      // DoSorcerorType rolls for a cast once per whole step, so 5 to 10 here gives roughly as many
      // chances before the next pick.
      attackFrame = RandRange(5, 10);
      break;
    }
    default:
      return false;
  }
  return true;
}

// Wraiths, bats, skulls and imps. False for the other kinds.
bool CharAI::PickForFlyer(const MonsterDef& def, Character* target, Vector2 /*T*/) {
  const int prev = attackType;
  auto set = [&](int type, float lo, float hi) {
    attackType = type;
    attackFrame = RandRange(lo, hi);
  };
  switch (def.ai) {
    case MonsterDef::AI_WRAITH:
      // The roll runs from the first to the last of the six pass types, which must stay
      // consecutive for this and for the arithmetic in DoHoverType.
      if (!target) break;
      set(RandWhole(ATTACK_HOVER_LEFT_SLASH, ATTACK_HOVER_RIGHT_SPECIAL), 2, 8);
      break;
    case MonsterDef::AI_BAT:
    case MonsterDef::AI_VESK_BAT:
    case MonsterDef::AI_SKULL: {
      // A bat whose escape ran out is gone.
      if (prev == ATTACK_HOVER_ESCAPE) {
        // Type and timer stay as they are, because UpdateAttack leaves as soon as it sees exists
        // cleared.
        c->exists = false;
        break;
      }
      if (!target) break;
      // Equal thirds. The escape gets a fixed timer of 10, the same as in BatEscape.
      const int r = RandWhole(0, 2);
      if (r == 0) set(ATTACK_HOVER_LEFT_BAT_BITE, 2, 8);
      else if (r == 1) set(ATTACK_HOVER_RIGHT_BAT_BITE, 2, 8);
      else set(ATTACK_HOVER_ESCAPE, 10, 10);
      break;
    }
    case MonsterDef::AI_IMP: {
      if (!target) break;
      // Rolls of 2..5 keep the previous attack; the pick repeats next frame.
      const int r = RandWhole(0, 5);
      // Two of six rolls succeed, so it takes three frames on average. Until then DoAttackType
      // goes on with the old type while the timer is below zero.
      if (r == 0) set(ATTACK_HOVER_LEFT_SPEAR, 2, 8);
      else if (r == 1) set(ATTACK_HOVER_RIGHT_SPEAR, 2, 8);
      break;
    }
    default:
      return false;
  }
  return true;
}

// Hawks, leapers and bandages. False for the other kinds.
bool CharAI::PickForLeaper(const MonsterDef& def, Character* /*target*/, Vector2 /*T*/) {
  const int prev = attackType;
  switch (def.ai) {
    case MonsterDef::AI_HAWK:
    case MonsterDef::AI_LEAP_MELEE:
    case MonsterDef::AI_BANDAGES: {
      // Applies to whatever comes out below, including the idle left by a failed LeapAttempt. A
      // leap uses at most 1 of it, because DoMovingType caps the timer.
      const float timer = RandRange(1, 3);
      // A leap is followed by an attack, not by a second leap.
      if (prev == ATTACK_LEAP) {
        attackType = def.ai == MonsterDef::AI_BANDAGES ? ATTACK_SLASH : ATTACK_STRONG;
      } else {
        const int r = RandWhole(0, def.ai == MonsterDef::AI_BANDAGES ? 6 : 4);
        // Rolls 0 to 2 try a leap: 3 in 5 for the hawk and the leaper, 3 in 7 for bandages.
        // Bandages slash on 3 and 4 and use strong on 5 and 6.
        if (r <= 2) LeapAttempt();
        else if (def.ai == MonsterDef::AI_HAWK) attackType = ATTACK_STRONG;
        else if (def.ai == MonsterDef::AI_LEAP_MELEE) attackType = r == 3 ? ATTACK_SLASH : ATTACK_STRONG;
        else attackType = r <= 4 ? ATTACK_SLASH : ATTACK_STRONG;
      }
      attackFrame = timer;
      break;
    }
    default:
      return false;
  }
  return true;
}

// The torture tree and its tortured. False for the other kinds.
bool CharAI::PickForTree(const MonsterDef& def, Character* target, Vector2 T) {
  auto set = [&](int type, float lo, float hi) {
    attackType = type;
    attackFrame = RandRange(lo, hi);
  };
  switch (def.ai) {
    case MonsterDef::AI_TORTURED:
      set(RandWhole(0, 1) == 0 ? ATTACK_TORTURED_IDLE : ATTACK_TORTURED_ATTACK, 1, 5);
      break;
    case MonsterDef::AI_TORTURE_TREE: {
      static constexpr int kTypes[] = {ATTACK_TORTURE_TREE_IDLE, ATTACK_TORTURE_TREE_KICK, ATTACK_TORTURE_TREE_SPECIAL};
      attackType = kTypes[RandWhole(0, 2)];
      // With a target its height decides and the roll above is dropped: more than 100 units higher
      // means the special, otherwise the kick.
      if (target) attackType = c->loc.Y - T.Y > 100 ? ATTACK_TORTURE_TREE_SPECIAL : ATTACK_TORTURE_TREE_KICK;
      // Below half health the punch replaces the special, so with 1000 health it starts under 500.
      // The kick is not affected.
      if (attackType == ATTACK_TORTURE_TREE_SPECIAL && c->hp < c->stats.GetMaxHP() / 2)
        attackType = ATTACK_TORTURE_TREE_PUNCH;
      attackFrame = RandRange(1, 5);
      break;
    }
    default:
      return false;
  }
  return true;
}

// Kinds that attack from a spot beside the target. False for the other kinds.
bool CharAI::PickForFixedSpot(const MonsterDef& def, Character* target, Vector2 T) {
  const float ar = MonsterDef::GetRange(def.attackReach);
  const float sr = MonsterDef::GetRange(def.strongReach);
  const float pr = MonsterDef::GetRange(def.specialReach);
  auto set = [&](int type, float lo, float hi) {
    attackType = type;
    attackFrame = RandRange(lo, hi);
  };
  // -1 for the even choice of a pair, +1 for the odd one.
  auto pm = [](int choice) { return choice % 2 == 0 ? -1.0f : 1.0f; };
  switch (def.ai) {
    case MonsterDef::AI_WITCH: {
      if (!target) break;
      // Rolls 0 and 1 attack from the left and 2 and 3 from the right; 4 and 5 are strong, from
      // the left and the right. With a reach of 400 the spot is 100 units to the side.
      const int r = RandWhole(0, 5);
      const float up = -RandRange(200, 250);
      if (r <= 1) SetFixed(ATTACK_HOVER_FIXED_ATTACK, T + Vector2(-ar / 4, up));
      else if (r <= 3) SetFixed(ATTACK_HOVER_FIXED_ATTACK, T + Vector2(ar / 4, up));
      else SetFixed(ATTACK_HOVER_FIXED_STRONG, T + Vector2(pm(r) * sr / 4, up));
      attackFrame = RandRange(2, 8);
      break;
    }
    case MonsterDef::AI_GAS_BAG: {
      if (!target) break;
      // With fewer than two gasface characters alive in the pool the roll is limited to 2 and 3,
      // which are both strong, one for each side. From two on, the attack and the special join in
      // with equal shares.
      const int r = CountKind("gasface") >= 2 ? RandWhole(0, 5) : RandWhole(2, 3);
      if (r <= 1) SetFixed(ATTACK_HOVER_FIXED_ATTACK, T + Vector2(pm(r) * ar / 4, -RandRange(0, 50)));
      else if (r <= 3) SetFixed(ATTACK_HOVER_FIXED_STRONG, T + Vector2(pm(r) * sr / 4, -RandRange(0, 50)));
      else SetFixed(ATTACK_HOVER_FIXED_SPECIAL, T + Vector2(pm(r) * sr / 4, -RandRange(200, 250)));
      attackFrame = RandRange(2, 8);
      break;
    }
    case MonsterDef::AI_LAKE_WITCH:
    case MonsterDef::AI_RUIN_KNIGHT: {
      if (!target) break;
      // The lake witch keeps the full reach away and the ruin knight a quarter: a reach of 800
      // puts them 800 and 200 units to the side. The knight's special goes by the strong reach,
      // the witch's by the special reach.
      const bool lake = def.ai == MonsterDef::AI_LAKE_WITCH;
      const int r = RandWhole(0, 5);
      if (r <= 1) SetFixed(ATTACK_HOVER_FIXED_ATTACK, T + Vector2(pm(r) * (lake ? ar : ar / 4), -RandRange(0, 50)));
      else if (r <= 3)
        SetFixed(ATTACK_HOVER_FIXED_STRONG,
                 T + Vector2(pm(r) * (lake ? sr : sr / 4), lake ? -RandRange(200, 250) : -RandRange(0, 50)));
      else
        SetFixed(ATTACK_HOVER_FIXED_SPECIAL,
                 T + Vector2(pm(r) * (lake ? pr : sr / 4), lake ? -RandRange(100, 150) : -RandRange(200, 250)));
      attackFrame = RandRange(2, 8);
      break;
    }
    case MonsterDef::AI_INQUISITOR: {
      if (!target) break;
      const int r = RandWhole(0, 5);
      // Strong and special take their height from the ground found at the target, not from T, so a
      // target in mid-jump doesn't raise the spot. The plain attack does follow T.
      const float ground = CharCols::GetGround(T - Vector2(0, 16));
      if (r <= 1) SetFixed(ATTACK_HOVER_FIXED_ATTACK, T + Vector2(pm(r) * ar, -RandRange(0, 50)));
      else if (r <= 3) {
        const auto draw0 = RandRange(200, 250);
        const auto draw1 = Side();
        SetFixed(ATTACK_HOVER_FIXED_STRONG, Vector2(T.X + draw1 * sr, ground - draw0));
      } else
        SetFixed(ATTACK_HOVER_FIXED_SPECIAL, Vector2(T.X + pm(r) * pr, ground - RandRange(200, 250)));
      attackFrame = RandRange(2, 8);
      break;
    }
    case MonsterDef::AI_HANGMAN: {
      if (!target) break;
      // The spot lies 500 units to one side and up to 200 above the target.
      const auto draw0 = RandRange(0, 200);
      const auto draw1 = Side();
      const Vector2 spot = T + Vector2(draw1 * 500, -draw0);
      // Tests the four corners of a box 32 wide and 100 tall, from 80 above the spot to 20 below
      // it. One blocked corner rules the spot out.
      const bool free = !CharCols::TestCol(spot + Vector2(-16, 20), false, 0) &&
                        !CharCols::TestCol(spot + Vector2(16, 20), false, 0) &&
                        !CharCols::TestCol(spot + Vector2(-16, -80), false, 0) &&
                        !CharCols::TestCol(spot + Vector2(16, -80), false, 0);
      // The spot must also be on the target's layer. Otherwise a very short idle follows: 0.25 to
      // 0.5 at ten times the speed is over in 0.05 at most, and then another spot is tried.
      if (free && CharCols::GetLayer(spot) == CharCols::GetLayer(T - Vector2(0, 16))) {
        hoverTarg = spot;
        set(ATTACK_HANGING_ATK, 2, 8);
      } else {
        set(ATTACK_IDLE, 0.25f, 0.5f);
      }
      break;
    }
    case MonsterDef::AI_EYEBALL:
      if (!target) break;
      {
        // Hovers 200 to 250 above the ally and 100 to 450 to one side. The short timer below makes
        // it choose a new spot often, so it keeps up with an ally that moves.
        const auto draw0 = RandRange(200, 250);
        const auto draw1 = Side();
        const auto draw2 = RandRange(100, 450);
        SetFixed(ATTACK_HOVER_SHIELD, T + Vector2(draw1 * draw2, -draw0));
      }
      attackFrame = RandRange(2, 3);
      break;
    default:
      return false;
  }
  return true;
}

// The one-off kinds: the horseman, the crow and the ruin ghost. False for the other kinds.
bool CharAI::PickForOddKind(const MonsterDef& def, Character* target, Vector2 T) {
  switch (def.ai) {
    case MonsterDef::AI_HORSEMAN:
      // Sets no timer, so once the timer is below zero this runs every frame. That changes
      // nothing, as the result is the same each time.
      attackType = ATTACK_BE_A_HORSE;
      break;
    case MonsterDef::AI_CROW:
      attackType = ATTACK_BE_A_CROW;
      attackFrame = 30;
      {
        const auto draw0 = RandRange(100, 3000);
        const auto draw1 = Side();
        const auto draw2 = RandRange(5000, 6000);
        // Measured from where the crow is now, not from the target. If the 30 runs out before it
        // arrives, the next pick sets a new goal from its position at that time.
        hoverTarg = c->loc + Vector2(draw1 * draw2, -draw0);
      }
      break;
    case MonsterDef::AI_RUIN_GHOST: {
      if (!target) break;
      if (Rand::CoinToss(0.5f)) {
        const MonsterDef* tk = target->GetDef();
        // After a pickup that ran out of time the target is still the axe, which must not be
        // attacked. Nothing is set, so the timer stays below zero and the coin is tossed again.
        if (tk && tk->ai == MonsterDef::AI_RUIN_AXE) break;  // pick again next frame
        const auto draw0 = RandRange(20, 200);
        const auto draw1 = Side();
        SetFixed(ATTACK_HOVER_FIXED_ATTACK, T + Vector2(draw1 * 600, -draw0));
        attackFrame = RandRange(1, 5);
        break;
      }
      int axe = -1;
      const auto& pool = CharMgr::State().character;
      for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
        const Character& o = pool[i];
        // The kind is looked up only for characters that exist, and the first axe in the pool is
        // taken.
        const MonsterDef* ok = o.exists ? o.GetDef() : nullptr;
        if (ok && ok->ai == MonsterDef::AI_RUIN_AXE) {
          axe = i;
          break;
        }
      }
      if (axe > -1) {
        attackType = ATTACK_PICKUP_AXE;
        attackFrame = 10;
        // Makes the axe the target from the next frame on. UpdateAttack still holds the former
        // target during this one.
        targetIdx = axe;
      } else {
        // With no axe to fetch the ghost attacks after all, from farther out and higher up than in
        // the branch above.
        const auto draw0 = RandRange(200, 1000);
        const auto draw1 = Side();
        SetFixed(ATTACK_HOVER_FIXED_ATTACK, T + Vector2(draw1 * 1000, -draw0));
        attackFrame = RandRange(1, 5);
      }
      break;
    }
    default:
      return false;
  }
  return true;
}
