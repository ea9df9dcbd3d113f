/*
 * Moves one character through the map's cells and settles what it meets: walls, slopes, ledges to
 * hang from, floors and ladders. Move sweeps X first, then applies the two-player rules, then
 * sweeps Y while the character is in the air. Both sweeps cut the displacement into short steps
 * and test the cells after each, so a fast character does not skip over a thin one. They write
 * straight to the character's location, speed, state and animation, which the following steps read
 * back. A landing, or a hold on a ledge or ladder, ends the vertical sweep early. Climbing and
 * walking onto ladders are separate entry points.
 */
#include "character/CharMovement.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "audio/Sound.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "content/MonsterDef.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/TravelLevels.h"
#include "map/Map.h"
#include "map/MapEntityMgr.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"
#include "services/ScrollManager.h"

namespace {

constexpr int kDustParticle = 2;
constexpr int kSpinBounceParticle = 20;
constexpr int kSpinStreakParticle = 30;

bool IsLadder(int code) { return code == Map::COL_LADDER_RIGHT || code == Map::COL_LADDER_LEFT; }
// A range test: it relies on the pipe codes lying in one unbroken run from COL_PIPE_UP to
// COL_PIPE_LEFT.
bool IsPipe(int code) { return code >= Map::COL_PIPE_UP && code <= Map::COL_PIPE_LEFT; }
bool IsSlope(int code) {
  return code == Map::COL_RISE || code == Map::COL_FALL || code == Map::COL_LEDGE_RISE || code == Map::COL_LEDGE_FALL;
}
bool IsSlopeOrStair(int code) {
  return IsSlope(code) || code == Map::COL_TRAPDOOR_RISE || code == Map::COL_TRAPDOOR_FALL;
}

bool IsFlight(std::string_view a) { return a == "fly" || a == "dfly" || a == "hfly" || a == "dart"; }

template <size_t N>
bool OneOf(std::string_view s, const std::string_view (&list)[N]) {
  for (std::string_view n : list)
    if (s == n) return true;
  return false;
}

// Airborne hurt poses that Land turns into "hitland", with the sideways speed halved.
constexpr std::string_view kKnockDownAirs[] = {"jhit", "jmid", "jfall", "jlift", "jspin", "jstagger"};
// Flying strong attacks land in their own landing ("fstrong" -> "fstrongland").
constexpr std::string_view kFlyingStrongs[][2] = {
    {"fstrong", "fstrongland"},     {"gfspin", "gfspinland"},       {"fpstrong", "fpstrongland"},
    {"fdpstrong", "fdpstrongland"}, {"dfstrong", "dfstrongland"},   {"gdfstrong", "gdfstrongland"},
    {"dfastrong", "dfastrongland"}, {"dfmstrong", "dfmstrongland"}, {"dhfstrong", "dhfstrongland"},
    {"frstrong", "frstrongland"},   {"drfstrong", "drfstrongland"}, {"fhstrong", "fhstrongland"},
    {"rfstrong", "rfstrongland"},   {"festrong", "festrongland"},   {"fxstrong", "fxstrongland"},
    {"defstrong", "defstrongland"}, {"dxfstrong", "dxfstrongland"}, {"fmstrong", "fmstrongland"},
    {"fastrong", "fastrongland"},
};

// The arena holding a point (active or not), -1 none.
int ArenaAt(Character& c, Vector2 at) {
  // The arena lookup takes a character and not a point, so the character is moved there for the
  // call and put back afterwards. Nothing may return between the two assignments.
  const Vector2 keep = c.loc;
  c.loc = at;
  const int a = TriggerMgr::GetArenaIdx(&c);
  c.loc = keep;
  return a;
}

// An area outside the layer table counts as outdoors.
bool Indoors(int area) {
  return area >= 0 && area < LayerTintCatalog::TOTAL_LAYERS &&
         LayerTintCatalog::State().layerTintData[static_cast<size_t>(area)].indoors;
}

// Raises the vibration to at least v and never lowers a stronger one already running; a character
// without a player is left alone.
void Rumble(Character& c, float v) {
  if (Player* p = c.GetPlayer()) p->hitVibration = std::max(p->hitVibration, v);
}

// The character faces the ledge on this side and walks or runs toward it
// (not moving away from it).
bool ReachesForLedge(const Character& ch, bool left, float moveX) {
  return left ? (moveX <= 0 && ch.face == Character::FACE_LEFT && (ch.keys.keyLeftRun || ch.keys.keyLeftWalk))
              : (moveX >= 0 && ch.face == Character::FACE_RIGHT && (ch.keys.keyRightRun || ch.keys.keyRightWalk));
}

}  // namespace

// Gives the number of equal steps a displacement is cut into, so that each stays within SUB_STEP.
// A length of 2.5 times SUB_STEP gives 1 + 2 = 3 steps. The result is at least 1, so callers can
// divide by it.
int CharMovement::SubSteps(float length) {
  length = std::fabs(length);
  // A displacement that is not a number, or absurdly long, still moves in a
  // bounded number of steps.
  if (!(length <= 1.0e5f)) length = std::isnan(length) ? 0 : 1.0e5f;
  return length > SUB_STEP ? 1 + static_cast<int>(length / SUB_STEP) : 1;
}

// --- Move -----------------------------------------------------------------------

void CharMovement::Move(Vector2 pLoc, Vector2 move) {
  Character& ch = *c;
  // Clears the stored speed; the displacement passed in as move is still carried out below.
  if (FrameClock::State().fastForwardMode) ch.traj = Vector2();
  const Map* map = CharCols::CurMap();
  // The layer is read 10 above the feet, inside the body and not in the floor cell. It is taken at
  // pLoc, the place before the move, so that the rules after the sweep can tell a crossing from
  // standing still.
  const int pArea = CharCols::GetLayer(map, pLoc - Vector2(0, 10));
  // Y grows downward, so a probe at height h above the feet is at -h * s; the sign turns it over
  // for an upside-down character.
  const float s = ch.IsUpsideDown() ? -1.0f : 1.0f;

  // Push out of a wall the character is stuck in.
  if (CharCols::TestCol(map, ch.loc + Vector2(HALF_WIDTH, -10 * s), false, 0)) ch.traj.X = ch.traj.X > 0 ? 0 : -300;
  // A speed into the wall is first stopped, and a later call that finds it at zero sets 300 away
  // from the wall. With walls on both sides and no speed, the test above sets -300 and this one
  // brings it back to 0.
  if (CharCols::TestCol(map, ch.loc + Vector2(-HALF_WIDTH, -10 * s), false, 0)) ch.traj.X = ch.traj.X < 0 ? 0 : 300;

  bool cling = false;
  int clingCol = 0;
  if (move.X != 0) MoveHorizontal(pLoc, move.X, cling, clingCol);
  // Runs between the two sweeps because its rules undo a step by restoring X alone.
  PlayerRulesAfterSweep(pLoc, pArea);

  // Kept for the ledge grabs in the vertical sweep, which refuse a ledge the character is moving
  // away from.
  moveX_ = move.X;
  // A character on the ground gets its height from the slope and floor handling of the horizontal
  // sweep, so the vertical one is left out.
  if (ch.state == Character::STATE_AIR && move.Y != 0) MoveVertical(move.Y);

  // Zone entry: the main player's character records the zone under it.
  // Stepping out of every zone enters none: the last zone stays recorded
  // (a banner for "no zone" would name the wrong place).
  if (ch.playerIdx >= 0 && ch.playerIdx == GameState::Program().mainPlayerIdx) {
    Player* p = ch.GetPlayer();
    const int zone = TriggerMgr::GetAreaIdx(&ch);
    if (p && zone >= 0 && zone != p->zoneEnter) p->EnterZone(zone);
  }

  // The cling is carried out last, and the animation is tested again, because the vertical sweep
  // may have landed the character or hung it on a ledge meanwhile. A character in a pipe cell does
  // not cling.
  if (cling && !IsPipe(CharCols::GetCol(ch.loc - Vector2(0, 10))) && IsFlight(ch.anim.animName)) {
    // Stands the character 20 from the cell edge it faces. In column 3, which spans 192 to 256,
    // that is 236 facing right and 212 facing left.
    ch.loc.X = static_cast<float>(clingCol) * 64.0f + (ch.face == Character::FACE_RIGHT ? 44.0f : 20.0f);
    ch.anim.SetAnimation("wall");
    // Clinging stops a fall: a character that has dropped below its fall
    // origin (its Y past it, the other way when upside down) measures any
    // later fall from the wall.
    const bool fallen = s > 0 ? ch.loc.Y > ch.update.lastGroundedLoc.Y : ch.loc.Y < ch.update.lastGroundedLoc.Y;
    if (fallen) ch.update.lastGroundedLoc = ch.loc;
  }
}

// Sweeps X step by step: first the borders the character may not cross, then the ground under its
// feet, then the walls. The first obstacle ends the sweep and the rest of the displacement is
// dropped. cling and clingCol are set when the wall met is one to cling to; Move acts on them
// after the vertical sweep.
void CharMovement::MoveHorizontal(Vector2 pLoc, float moveX, bool& cling, int& clingCol) {
  (void)pLoc;
  Character& ch = *c;
  const float s = ch.IsUpsideDown() ? -1.0f : 1.0f;
  const int n = SubSteps(moveX);
  // The caller passes a nonzero moveX, so the sign of the step always gives a real direction.
  const float step = moveX / static_cast<float>(n);
  const float dir = step > 0 ? 1.0f : -1.0f;
  const Map* map = CharCols::CurMap();

  // The arena the player's camera holds (the co-op camera for the co-op
  // character, the main camera for everyone else).
  int held = -1;
  {
    // Without a partner the co-op index is negative, as is the playerIdx of a monster; the first
    // test keeps the two from matching.
    const bool coopChar = GameState::Program().coopPlayerIdx > -1 && ch.playerIdx == GameState::Program().coopPlayerIdx;
    Player* owner = coopChar ? PlayerMgr::GetCoopPlayer() : PlayerMgr::GetMainPlayer();
    if (owner) held = owner->camMgr.latestArenaIdx;
  }

  for (int i = 0; i < n; ++i) {
    const Vector2 prev = ch.loc;
    const bool grounded = ch.state == Character::STATE_GROUND;
    const int prevGround = grounded ? CharCols::GetGroundCol(&ch) : 0;
    ch.loc.X += step;

    if (held > -1) {
      const int before = ArenaAt(ch, prev);
      const int after = ArenaAt(ch, ch.loc);
      // A character inside the held arena may not leave it. One outside may not enter if it is a
      // monster, while players and bosses may come in. With no held arena, -1, the whole test is
      // skipped.
      const bool leaving = before == held && after != held;
      const bool entering = after == held && before != held && ch.playerIdx < 0 && !ch.boss;
      if (leaving || entering) {
        ch.loc = prev;
        break;
      }
    }

    // A character tied to a shrine may not step off the shrine's layer unless its current job is
    // the leaving attack. At the border it goes back one step and its job is set to the spot job,
    // which replaces whatever walked it there.
    if (ch.ivrenholdIdx > -1 &&
        !(ch.charAI.job == CharAI::JOB_IVRENHOLD_SPOT && ch.charAI.attackType == CharAI::ATTACK_IVREN_LEAVE) &&
        CharCols::GetLayer(prev - Vector2(0, 10)) == Map::LAYER_IVRENHOLD &&
        CharCols::GetLayer(ch.loc - Vector2(0, 10)) != Map::LAYER_IVRENHOLD) {
      ch.loc = prev;
      ch.charAI.job = CharAI::JOB_IVRENHOLD_SPOT;
      ch.charAI.jobFrame = 4;
      break;
    }

    if (grounded) {
      // Onto a slope from the full cell under it.
      const int above4 = CharCols::GetCol(ch.loc - Vector2(0, 4));
      // The feet have sunk into a solid cell with a slope in the cell above. The ground is looked
      // up from 32 higher, one cell, so that the search starts above the slope.
      if (CharCols::GetCol(ch.loc + Vector2(0, 4)) == Map::COL_FULL &&
          (above4 == Map::COL_RISE || above4 == Map::COL_FALL))
        ch.loc.Y = CharCols::GetGround(ch.loc - Vector2(0, 32));
      const int gc = CharCols::GetGroundCol(&ch);
      if (IsSlope(gc)) {
        ch.loc.Y = CharCols::GetLedgeY(prev, ch.loc);
      } else if (gc == Map::COL_TRAPDOOR_RISE || gc == Map::COL_TRAPDOOR_FALL) {
        // Holding Down at the end of a trapdoor stair lowers the feet by 2 before the height is
        // worked out, so GetLedgeY below starts from the lowered point.
        if (ch.keys.keyDown) {
          const int col = CharCols::CellX(ch.loc.X);
          // The place across the 64-wide cell, 0 at its left edge and close to 1 at its right. At
          // X 250 the column starts at 192, so fx is 58 / 64 = 0.91, inside the last quarter.
          const float fx = (ch.loc.X - static_cast<float>(col) * 64.0f) / 64.0f;
          if ((dir < 0 && gc == Map::COL_TRAPDOOR_RISE && fx > 0.75f) ||
              (dir > 0 && gc == Map::COL_TRAPDOOR_FALL && fx < 0.25f))
            ch.loc.Y += 2;
        }
        ch.loc.Y = CharCols::GetLedgeY(prev, ch.loc);
      }
      // The corrections below belong to the seam between two columns, where a slope ends or
      // begins; within a column the slope handling above is enough.
      const bool newColumn = CharCols::CellX(ch.loc.X) != CharCols::CellX(prev.X);
      // Coming off a slope onto a flat floor or ledge, the feet may be slightly off its height, so
      // they are set to its top. Upside down, the standing side is the cell's other edge, 32
      // further.
      if (newColumn && IsSlopeOrStair(prevGround)) {
        const int below = CharCols::GetCol(ch.loc + Vector2(0, 1));
        if (below == Map::COL_FULL || below == Map::COL_LEDGE)
          ch.loc.Y = CharCols::GetMinY(ch.loc + Vector2(0, 1)) + (s < 0 ? 32.0f : 0.0f);
      }
      // Going from flat ground or a stair onto a slope that climbs in the direction of travel: the
      // slope's cell starts one row higher, so it is looked for 1 above the feet.
      if (newColumn && (prevGround == Map::COL_NONE || prevGround == Map::COL_LEDGE ||
                        prevGround == Map::COL_TRAPDOOR_RISE || prevGround == Map::COL_TRAPDOOR_FALL)) {
        const Vector2 up1 = ch.loc - Vector2(0, 1);
        const int code = CharCols::GetCol(up1);
        // Holding Down lets the character pass under a one-way slope, but not where the cell below
        // is empty: there it takes the slope anyway and does not walk off into the air.
        const bool mayTakeOneWay = !ch.keys.keyDown || CharCols::GetCol(ch.loc + Vector2(0, 1)) == Map::COL_NONE;
        if ((dir > 0 && (code == Map::COL_RISE || (code == Map::COL_LEDGE_RISE && mayTakeOneWay))) ||
            (dir < 0 && (code == Map::COL_FALL || (code == Map::COL_LEDGE_FALL && mayTakeOneWay))))
          ch.loc.Y = CharCols::GetMinY(up1);
      }
    }

    // Walls; walking up a slope skips the lowest probe.
    const bool upSlope = grounded && ((dir > 0 && (prevGround == Map::COL_RISE || prevGround == Map::COL_LEDGE_RISE)) ||
                                      (dir < 0 && (prevGround == Map::COL_FALL || prevGround == Map::COL_LEDGE_FALL)));
    const float px = HALF_WIDTH * dir;
    // Three probes 32 apart, one for each row of cells the body spans, at the leading side. One
    // solid hit is enough to stop the step.
    const bool wall = (!upSlope && CharCols::TestCol(map, ch.loc + Vector2(px, -10 * s), false, 0)) ||
                      CharCols::TestCol(map, ch.loc + Vector2(px, -42 * s), false, 0) ||
                      CharCols::TestCol(map, ch.loc + Vector2(px, -74 * s), false, 0);
    if (!wall) continue;

    const bool facingWall = (dir > 0) == (ch.face == Character::FACE_RIGHT);
    Player* p = ch.GetPlayer();
    // Clinging needs the wall-jump rune, a flying animation and a face turned to the wall.
    if (p && p->runes[Rings::RUNE_WALL_JUMP] && facingWall && IsFlight(ch.anim.animName)) {
      bool all = true;
      // The wall must be solid at all five heights from 10 to 126. A low wall, or one whose top
      // edge is in reach, gives no cling and is left to the ledge grab.
      for (float h : {10.0f, 42.0f, 74.0f, 126.0f, 110.0f})
        all = all && CharCols::TestCol(ch.loc + Vector2(px, -h * s), false, 0);
      if (all) {
        cling = true;
        clingCol = CharCols::CellX(ch.loc.X);
      }
    }
    const int lowCode = CharCols::GetCol(ch.loc + Vector2(px, -10 * s));
    // In the air, a slope at foot height is something to land on, not a wall. The step is still
    // undone, but the sideways speed stays, so the character can carry on over the slope once it
    // is high enough.
    const bool slopeAhead =
        !grounded && ((dir > 0 && (lowCode == Map::COL_RISE || lowCode == Map::COL_LEDGE_RISE ||
                                   lowCode == Map::COL_TRAPDOOR_RISE)) ||
                      (dir < 0 && (lowCode == Map::COL_FALL || lowCode == Map::COL_LEDGE_FALL ||
                                   lowCode == Map::COL_TRAPDOOR_FALL)));
    ch.loc.X = prev.X;
    if (!slopeAhead) ch.traj.X = 0;
    break;
  }
}

// Rules that hold when there are two players, applied to player characters after the X sweep. They
// compare the layer before the move (pArea) with the one reached and refuse a step by setting X
// back to pLoc.X. Without a co-op partner nothing here runs, the well included.
void CharMovement::PlayerRulesAfterSweep(Vector2 pLoc, int pArea) {
  Character& ch = *c;
  if (GameState::Program().coopPlayerIdx < 0 || ch.playerIdx < 0) return;
  const bool isMain = ch.playerIdx == GameState::Program().mainPlayerIdx;
  const bool isCoop = ch.playerIdx == GameState::Program().coopPlayerIdx;
  const int area = CharCols::GetLayer(ch.loc - Vector2(0, 10));

  Player* mainP = PlayerMgr::GetMainPlayer();
  Player* coopP = PlayerMgr::GetCoopPlayer();

  // The well: the main character is held back, and a dying partner rises
  // at its feet and is asked whether to go home.
  if (isMain && area == Map::LAYER_WELL && pArea != Map::LAYER_WELL) {
    ch.loc.X = pLoc.X;
    RescueAtWell(mainP, coopP);
  }
  const bool darkMenu = (mainP && mainP->IsDarkMenuActive()) || (coopP && coopP->IsDarkMenuActive());
  // Both players have to be on the same side of a door. In a versus game nobody crosses. The main
  // character brings a living partner along, or is held back while that partner is in a grab or an
  // execution. The partner may cross to the side where the main character already is, or freely if
  // that one is dead or gone. An open dark menu suspends the rule.
  if (!darkMenu && Indoors(pArea) != Indoors(area)) {
    if (GameState::State().pvpMode) {
      ch.loc.X = pLoc.X;
    } else if (isMain) {
      Character* co = CharMgr::GetPlayerCharacter(coopP);
      if (co && co->exists && co != &ch && co->hp > 0) {
        if (co->grabbing > -1 || co->grabbedBy > -1 || co->grabbingExe > -1 || co->grabbedByExe > -1)
          ch.loc.X = pLoc.X;
        else
          PlayerMgr::MoveCoopCharToMainChar(co, &ch);
      }
    } else if (isCoop) {
      Character* m = CharMgr::GetPlayerCharacter(mainP);
      if (m && m->exists && m != &ch && m->hp > 0 && Indoors(CharCols::GetLayer(m->loc - Vector2(0, 10))) != Indoors(area))
        ch.loc.X = pLoc.X;
    }
  }

  // Both players share one screen: neither may walk off it.
  const float w = ScrollManager::State().screenSize.X;
  const float sx = ScrollManager::GetScreenLoc(ch.loc, 0).X;
  // The limits are 1% and 99% of the width: on a 1280-wide screen, 12.8 and 1267.2. Only a step
  // further outward is refused, so a character already past a limit can walk back in.
  if ((sx < 0.01f * w && ch.loc.X < pLoc.X) || (sx > 0.99f * w && ch.loc.X > pLoc.X)) ch.loc.X = pLoc.X;
  // Carried into a shrine, a partner dying for over a second rises there
  // (the dying clock starts at 1).
  if (area == Map::LAYER_IVRENHOLD && pArea != Map::LAYER_IVRENHOLD && MapMgr::Shrines().GetIvrenholdIn(&ch) > -1) {
    // The rescue works both ways: whichever player walks into the shrine raises the other.
    Player* me = isMain ? mainP : isCoop ? coopP : nullptr;
    Player* partnerP = isMain ? coopP : isCoop ? mainP : nullptr;
    Character* partner = CharMgr::GetPlayerCharacter(partnerP);
    if (me && partnerP && partner && partner != &ch && partner->exists && partner->dyingFrame > 2)
      PlayerMgr::RescuePartner(*partner, *partnerP, ch.loc, *me);
  }
}

// Raises a dying partner at the main character's feet and opens the question on the partner's own
// dialog. The main character is held at the well's border and may walk into it again on the next
// move, so an open dialog, or a partner who is not dying, ends the call at once.
void CharMovement::RescueAtWell(Player* mainP, Player* coopP) {
  Character* co = CharMgr::GetPlayerCharacter(coopP);
  if (!mainP || !coopP || !co || co == c || !co->exists || co->dyingFrame <= 0 || coopP->dialog.active) return;
  PlayerMgr::RescuePartner(*co, *coopP, c->loc, *mainP);
  // The partner's way home: the co-op bell's question in its ending mode.
  int picture = 0;
  // The question shows the picture of the first co-op bell the partner carries. Empty or used-up
  // entries are skipped, and the picture stays 0 when there is no bell or it has no values.
  for (const InvLoot& l : coopP->playerInv.inventory) {
    const LootDef* d = l.Empty() || l.count <= 0 ? nullptr : l.GetDef();
    if (d && d->flags == Consumables::FLAGS_COOP_BELL) {
      picture = d->values.empty() ? 0 : static_cast<int>(d->values[0]);
      break;
    }
  }
  coopP->playerInv.active = false;
  coopP->dialog.Activate(DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE, -1);
  coopP->dialog.menuMgr.LevelAs<BellTravelYouSure>(DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE)
      .Init(coopP, picture, BellTravelYouSure::TYPE_COOP_END_BELL);
}

// --- vertical -------------------------------------------------------------------

void CharMovement::Grab(float x, float y, const char* anim) {
  Character& ch = *c;
  ch.loc = Vector2(x, y);
  ch.anim.SetAnimation(anim);
  QuakeManager::SetQuake(0.2f, ch.loc);
  ch.traj.X = 0;
  ch.state = Character::STATE_GROUND;
}

// Finds a solid corner at hand height beside the character: the cell 30 to the side is solid at
// 110 above the feet and open at 126, and the cell straight above is open at 110. On success the
// character is moved and hung, and the caller must end its sweep.
bool CharMovement::TrySideLedgeGrab(float moveX, bool upside) {
  Character& ch = *c;
  const float s = upside ? -1.0f : 1.0f;
  const bool rising = upside ? ch.traj.Y > 0 : ch.traj.Y < 0;
  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    if (!ReachesForLedge(ch, left, moveX)) continue;
    const float dx = left ? -30.0f : 30.0f;
    if (!CharCols::TestCol(ch.loc + Vector2(dx, -110 * s), false, 0)) continue;
    if (CharCols::TestCol(ch.loc + Vector2(dx, -126 * s), false, 0)) continue;
    if (CharCols::TestCol(ch.loc + Vector2(0, -110 * s), false, 0)) continue;
    // The hold is at the middle of the ledge's column, not of the character's. At X 180 reaching
    // right, the probe at 210 is in column 3, so X becomes 192 + 32 = 224.
    const float x = static_cast<float>(CharCols::CellX(ch.loc.X + dx)) * 64.0f + 32.0f;
    const float y = CharCols::GetMinY(Vector2(x, ch.loc.Y - 110 * s)) + (upside ? 32.0f : 0.0f);
    Grab(x, y, rising ? "ledgeup" : "ledge");
    return true;
  }
  return false;
}

// Like the side grab, but for the edges of one-way ledges, rot wood and blink cells, tried at 40,
// 72 and 104 above the feet, lowest first. Its heights are not mirrored, so it serves upright
// characters alone.
bool CharMovement::TryLowerLedgeGrab(float moveX) {
  Character& ch = *c;
  const bool rising = ch.traj.Y < 0;
  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    if (!ReachesForLedge(ch, left, moveX)) continue;
    const float dx = left ? -30.0f : 30.0f;
    // The column between the edge and the character.
    const float tx = ch.loc.X + dx - (left ? -64.0f : 64.0f);
    for (int k = 0; k < 3; ++k) {
      const float h = -40.0f - 32.0f * static_cast<float>(k);
      const int code = CharCols::GetCol(ch.loc + Vector2(dx, h));
      const bool edge = code == Map::COL_LEDGE || code == Map::COL_LEDGE_RISE || code == Map::COL_LEDGE_FALL ||
                        CharCols::IsRotWoodStanding(code) || CharCols::IsBlinkOn(code);
      if (!edge) continue;
      bool blocked = false;
      // The space before the edge must be free at the edge's row and the rows above and below it.
      // Otherwise the edge is the middle of a longer floor and not its end.
      for (float hh : {h - 32.0f, h, h + 32.0f}) {
        const Vector2 q(tx, ch.loc.Y + hh);
        const int qc = CharCols::GetCol(q);
        if (CharCols::TestCol(q, true, 0) || qc == Map::COL_LEDGE_RISE || qc == Map::COL_LEDGE_FALL) blocked = true;
      }
      if (blocked) continue;
      const float x = static_cast<float>(CharCols::CellX(ch.loc.X + dx)) * 64.0f + 32.0f;
      const float y = CharCols::GetMinY(Vector2(x, ch.loc.Y + h));
      Grab(x, y, rising ? "ledgeup" : "lledge");
      return true;
    }
  }
  return false;
}

// Takes hold of a moving platform that the hands, 110 above the feet, met between the last step
// and this one. The location is not set here, unlike in Grab.
bool CharMovement::GrabPlatformAbove(Vector2 prev) {
  Character& ch = *c;
  const Vector2 up(0, 110);
  if (MapEntityMgr::CheckPlatform(ch, prev - up, ch.loc - up) < 0) return false;
  ch.anim.SetAnimation(ch.traj.Y < 0 ? "mledgeup" : "mledge");
  QuakeManager::SetQuake(0.2f, ch.loc);
  ch.traj.X = 0;
  ch.state = Character::STATE_GROUND;
  return true;
}

bool CharMovement::TryMiddleLedgeGrab() {
  Character& ch = *c;
  const Vector2 p110 = ch.loc - Vector2(0, 110);
  // The cell overhead must stop a falling character but let a rising one through, which is what
  // makes a one-way floor. A fully solid ceiling fails the second test.
  if (!CharCols::TestCol(p110, true, 0) || CharCols::TestCol(p110, false, 0)) return false;
  // The cell above the floor must be free as well, so there is room to climb up.
  if (CharCols::TestCol(ch.loc - Vector2(0, 126), true, 0)) return false;
  const int code = CharCols::GetCol(p110);
  if (code == Map::COL_RISE || code == Map::COL_FALL) return false;
  Grab(ch.loc.X, CharCols::GetMinY(p110), ch.traj.Y < 0 ? "mledgeup" : "mledge");
  return true;
}

// Sweeps Y step by step. Grabs are tried before the landing test, so a ledge in reach wins over
// the floor below. Ending early drops the rest of the displacement.
void CharMovement::MoveVertical(float moveY) {
  Character& ch = *c;
  const bool upside = ch.IsUpsideDown();
  const float s = upside ? -1.0f : 1.0f;
  const int n = SubSteps(moveY);
  const float step = moveY / static_cast<float>(n);
  // Taken from the speed, while movingDown below is taken from the displacement; the cell tests
  // use this one to decide whether one-way floors count.
  const bool falling = upside ? ch.traj.Y < 0 : ch.traj.Y > 0;
  const MonsterDef* kind = ch.GetDef();
  const bool npcKind = kind && kind->type == MonsterDef::TYPE_NPC;

  for (int i = 0; i < n; ++i) {
    const Vector2 prev = ch.loc;
    ch.loc.Y += step;

    // Grabs: NPC-type kinds (players included) that are not falling to
    // their death.
    if (npcKind && !(ch.FallingDeath() || ch.FallingMonsterDeath())) {
      if (TrySideLedgeGrab(moveX_, upside)) return;
      if (!upside) {
        // While dropFrame runs the character is dropping through a one-way floor, and without this
        // test it would catch the edge of that same floor.
        if (ch.update.dropFrame <= 0 && TryLowerLedgeGrab(moveX_)) return;
        // A moving platform met overhead is taken and the step goes on.
        if (ch.keys.keyUp && !GrabPlatformAbove(prev) && TryMiddleLedgeGrab()) return;
      }
      // noladderFrame is set by jumping off a ladder; it keeps a player still holding Up from
      // catching the ladder again at once.
      if (ch.keys.keyUp && ch.update.noladderFrame <= 0) {
        const int code = CharCols::GetCol(ch.loc);
        if (IsLadder(code) && JumpOnLadder(code)) return;
      }
    }

    // Landing and the head bump: every character.
    const bool movingDown = upside ? step < 0 : step > 0;
    if (movingDown) {
      if (CharCols::TestCol(ch.loc, falling, ch.update.dropFrame)) {
        Land(true);
        // Land puts the feet at the top of the cell, which is too high on most of a slope, so the
        // slope's own height is applied after it.
        if (IsSlope(CharCols::GetGroundCol(&ch))) ch.loc.Y = CharCols::GetLedgeY(prev, ch.loc);
        return;
      }
      // The feet may have sunk through a slope into the cell below it. Looking 24 higher finds
      // that slope; the character is lifted into its cell before Land, so that Land works on the
      // slope's cell.
      const int code24 = CharCols::GetCol(ch.loc - Vector2(0, 24 * s));
      if (code24 == Map::COL_RISE || code24 == Map::COL_FALL ||
          ((code24 == Map::COL_LEDGE_RISE || code24 == Map::COL_LEDGE_FALL) && ch.update.dropFrame <= 0)) {
        ch.loc.Y -= 24 * s;
        Land(true);
        ch.loc.Y = CharCols::GetLedgeY(prev, ch.loc);
        return;
      }
      if (CharCols::TestLedge(prev, ch.loc, &ch)) {
        // The ledge was crossed between two steps; false leaves the height as it stands and does
        // not snap it to the cell under the feet.
        Land(false);
        return;
      }
    } else if (CharCols::TestCol(ch.loc + Vector2(HALF_WIDTH, -HEAD_HEIGHT * s), falling, ch.update.dropFrame) ||
               CharCols::TestCol(ch.loc + Vector2(-HALF_WIDTH, -HEAD_HEIGHT * s), falling, ch.update.dropFrame)) {
      // A bumped head puts back Y and ends the sweep; the upward speed is not changed here.
      ch.loc.Y = prev.Y;
      return;
    }
  }
}

// --- Land -----------------------------------------------------------------------

void CharMovement::Dust(int count, Vector2 along) {
  Character& ch = *c;
  for (int i = 0; i < count; ++i) {
    // Each random value is drawn in its own statement. C++ leaves the order of evaluating call
    // arguments open, so drawing them inside the calls could hand the values out in a different
    // order.
    const auto draw0 = Rand::GetRandomFloat(0, 10);
    const auto draw1 = Rand::GetRandomFloat(-50, 50);
    const Vector2 at = ch.loc + Vector2(draw1, -draw0);
    const auto draw2 = Rand::GetRandomFloat(0, 50);
    const auto draw3 = Rand::GetRandomFloat(-50, 50);
    Vector2 v(draw3, -draw2);
    v += along * Rand::GetRandomFloat(0, 0.5f);
    ParticleManager::AddNormalParticle(kDustParticle, at, v, Rand::GetRandomFloat(0.5f, 1.0f), 0, 0, ch.ID);
  }
}

// Settles a landing in order: death or pain from the fall, then the landing animation, then the
// ground state. Some paths return early, with the character dead or back in the air, so a caller
// cannot count on STATE_GROUND afterwards. With setLoc the feet are first put at the top of their
// cell.
void CharMovement::Land(bool setLoc) {
  Character& ch = *c;
  const bool upside = ch.IsUpsideDown();
  if (setLoc) ch.loc.Y = CharCols::GetMinY(ch.loc);
  // Read after the height is set and before the upside-down shift below, so 10 further down is the
  // floor cell itself.
  const int codeBelow = CharCols::GetCol(ch.loc + Vector2(0, 10));
  if (upside && CharCols::GetCol(ch.loc) == Map::COL_FULL) ch.loc.Y += 32;

  ch.stats.PlayStep();
  ch.update.leapGoal = 0;
  Dust(5, Vector2());

  const bool onSpikes = codeBelow == Map::COL_SPIKES;
  int fallLevel = 0;
  auto die = [&ch](std::string_view anim) {
    Sound::Play3DSound("crunch", ch.loc, 0);
    // With no last attacker, CharMgr::GetKiller names nobody, so a fatal fall is not credited to
    // whoever hit the character earlier.
    ch.lastHitBy = -1;
    ch.hp = 0;
    ch.anim.SetAnimation(anim);
    ch.state = Character::STATE_GROUND;
  };
  if (ch.playerIdx > -1) {
    if (ch.FallingDeath() || onSpikes) {
      Rumble(ch, 1);
      const bool softFloor = codeBelow == Map::COL_LEDGE || codeBelow == Map::COL_LEDGE_RISE ||
                             codeBelow == Map::COL_LEDGE_FALL || CharCols::IsRotWood(codeBelow);
      if (softFloor) {
        // The one-way floor gives way: the player survives and falls on.
        ch.update.ReduceHealth(0.49f * ch.stats.GetMaxHP());
        Sound::Play3DSound("crunch", ch.loc, 0);
        // Falls are measured from lastGroundedLoc, so lowering it by 900 forgives that much of
        // this one. Fallen from 0 to 2000, the character counts 1100 from here on and not 2000.
        ch.update.lastGroundedLoc.Y += 900;
        ch.anim.SetAnimation("jstagger");
        ch.state = Character::STATE_AIR;
        ch.traj = Vector2(0, 800);
        // Half a second in which one-way floors do not stop the character, so it gets through the
        // floor it has just hit.
        ch.update.dropFrame = 0.5f;
        return;
      }
      die("hitlanddie");
      return;
    }
    if (ch.FallingMajorPain() || ch.FallingPain()) {
      const bool major = ch.FallingMajorPain();
      Rumble(ch, major ? 0.5f : 0.25f);
      // A major fall asks for 49% of the maximum health and a lesser one for 25%: 49 or 25 out of
      // 100. From full health neither kills by itself, but a hurt player can die here.
      ch.update.ReduceHealth((major ? 0.49f : 0.25f) * ch.stats.GetMaxHP());
      if (ch.hp <= 0) {
        Rumble(ch, 1);
        die("hitlanddie");
        return;
      }
      // Picks the landing further down: 1 "hardland", 2 "heavyland", 0 the ordinary one.
      fallLevel = major ? 2 : 1;
    }
  } else if (ch.FallingMonsterDeath() || onSpikes) {
    // Kinds without a "hitlanddie" animation use "die". Monsters have no pain levels: a fall
    // either kills them or does nothing.
    const bool hasHitLandDie = ch.anim.CheckAnim("hitlanddie") > -1;
    die(hasHitLandDie ? "hitlanddie" : "die");
    return;
  }

  // A character held by another keeps its animation; just its state changes below.
  if (ch.grabbedBy < 0) {
    const std::string_view a = ch.anim.animName;
    if (a == "gibbed" || a == "gibcap") {
      // Stays as it is.
    } else if (OneOf(a, kKnockDownAirs)) {
      ch.anim.SetAnimation("hitland");
      ch.traj.X *= 0.5f;
      Dust(5, ch.traj);
    } else if (a == "spinatk") {
      // Each landing of the spin adds 400 in the facing direction, and it goes on bouncing until
      // the speed passes 1500. From 300, if nothing else changes it, the landings give 700, 1100,
      // 1500 and 1900, so the fourth one ends it.
      ch.traj.X += ch.face == Character::FACE_RIGHT ? 400.0f : -400.0f;
      // Put back after SetAnimation, so that the attack goes on with the swipes it has already
      // counted.
      const int swipes = ch.update.hitSwipeCount;
      if (std::fabs(ch.traj.X) > 1500) {
        ch.anim.SetAnimation("spinatkland");
        ch.update.hitSwipeCount = swipes;
        QuakeManager::SetQuake(0.5f, ch.loc);
      } else {
        Sound::Play3DSound("crashbig", ch.loc, 0);
        for (int i = 0; i < 5; ++i) {
          const auto draw0 = Rand::GetRandomFloat(0.5f, 1.0f);
          const auto draw1 = Rand::GetRandomFloat(0, 500);
          const auto draw2 = Rand::GetRandomFloat(-100, 100);
          ParticleManager::AddNormalParticle(kSpinBounceParticle, ch.loc, Vector2(draw2, -draw1), draw0, 0, 0, ch.ID);
        }
        // The streak lives a quarter of a second (its size carries the life).
        ParticleManager::AddNormalParticle(kSpinStreakParticle, ch.loc,
                                           Vector2((static_cast<float>(ch.face) - 0.5f) * 1600.0f, 0), 0.25f, 0, 0,
                                           ch.ID);
        ch.anim.SetAnimation("spinatk", true, true);
        ch.update.hitSwipeCount = swipes;
        ch.traj.Y = -600;
        ch.state = Character::STATE_AIR;
        // Leaves before the ground state is set: the bounce throws the character up again at 600.
        return;
      }
    } else {
      std::string_view landing;
      for (const auto& pair : kFlyingStrongs)
        if (a == pair[0]) landing = pair[1];
      // A flying strong attack goes to its own landing and keeps its swipe count, even after a
      // painful fall; the hard landings are for the other poses.
      if (!landing.empty()) {
        const int swipes = ch.update.hitSwipeCount;
        ch.anim.SetAnimation(landing);
        ch.update.hitSwipeCount = swipes;
        QuakeManager::SetQuake(0.5f, ch.loc);
      } else {
        const bool block = a == "blockfly" || a == "flyblockin";
        if (fallLevel == 0) {
          ch.anim.SetAnimation(block ? "blockland" : "land");
        } else {
          Sound::Play3DSound("crunch", ch.loc, 0);
          ch.anim.SetAnimation(fallLevel == 1 ? "hardland" : "heavyland");
          QuakeManager::SetQuake(fallLevel == 1 ? 0.2f : 0.4f, ch.loc);
        }
      }
    }
  }
  ch.state = Character::STATE_GROUND;
  // A painful landing makes no ordinary step effect.
  if (fallLevel == 0) ch.trigs.effects.MakeStep(&ch);
}

// --- ladders --------------------------------------------------------------------

bool CharMovement::JumpOnLadder(int code) {
  Character& ch = *c;
  const int x = CharCols::CellX(ch.loc.X);
  const int row = CharCols::CellY(ch.loc.Y);
  if (row <= 0 || row == CharCols::OUTSIDE || !IsLadder(CharCols::GetCol(x, row - 2))) return false;
  const Map* map = MapMgr::Content().map;
  if (!map) return false;
  int k = -1;
  // Counts the ladder rows from the feet down to the first cell that is not ladder. A ladder that
  // runs to the map's last row, or on for 100 rows, has no end here and is refused.
  for (int j = 0; j < 100 && row + j < map->yUnits; ++j) {
    if (!IsLadder(CharCols::GetCol(x, row + j))) {
      k = j;
      break;
    }
  }
  if (k < 0) return false;
  ch.anim.SetAnimation("ladder");
  if (code == Map::COL_LADDER_LEFT) {
    ch.loc.X = static_cast<float>(x) * 64.0f;
    ch.face = Character::FACE_LEFT;
  } else {
    ch.loc.X = static_cast<float>(x + 1) * 64.0f;
    ch.face = Character::FACE_RIGHT;
  }
  ch.traj = Vector2();
  // Climbing goes by 64, two rows, so the character must hang an even number of rows above the
  // ladder's end. At row 10 with k 5 it moves to row 11, Y 352, which leaves 4 rows or two climbs;
  // with k 4 it stays at row 10.
  ch.loc.Y = static_cast<float>(row + k % 2) * 32.0f;
  return true;
}

// Takes a standing character onto a ladder: with Up at its foot, or with Down from the floor at
// its top. It is called frame after frame while the key is held, first sliding the character into
// line and then starting the animation. True means the ladder has taken this frame, even if the
// slide is not finished.
bool CharMovement::UpdateLadderEntry(float frameTime) {
  Character& ch = *c;
  if (ch.state != Character::STATE_GROUND) return false;
  const float reach = LADDER_SLIDE_SPEED * frameTime;
  const float centre = static_cast<float>(CharCols::CellX(ch.loc.X)) * 64.0f + 32.0f;
  // Slides toward x; true once there.
  auto slideTo = [&ch, reach](float x) {
    const float gap = x - ch.loc.X;
    ch.traj.X = 0;
    // A gap within one frame's reach is closed exactly, so the character does not swing back and
    // forth around the target.
    if (std::fabs(gap) > reach) {
      ch.loc.X += gap > 0 ? reach : -reach;
      return false;
    }
    ch.loc.X = x;
    return true;
  };
  if (ch.keys.keyUp && ch.playerIdx > -1 && ch.equipment.active) {
    const int code = CharCols::GetCol(ch.loc - Vector2(0, 4));
    if (IsLadder(code)) {
      const float dir = code == Map::COL_LADDER_RIGHT ? 1.0f : -1.0f;
      ch.face = dir > 0 ? Character::FACE_RIGHT : Character::FACE_LEFT;
      // In column 3 the middle is 224: a right-hand ladder lines the character up at 229 and then
      // steps it to 269.
      if (slideTo(centre + 5 * dir)) {
        ch.loc.X += 40 * dir;
        ch.anim.SetAnimation("ladderon");
      }
      return true;
    }
  }
  if (ch.keys.keyDown) {
    float dir = 0;
    // The ladder lies in the next column, just below the floor's level: a right-hand one to the
    // left of the character, a left-hand one to its right.
    if (CharCols::GetCol(ch.loc + Vector2(-32, 4)) == Map::COL_LADDER_RIGHT) dir = -1;
    else if (CharCols::GetCol(ch.loc + Vector2(32, 4)) == Map::COL_LADDER_LEFT) dir = 1;
    if (dir != 0) {
      ch.face = dir > 0 ? Character::FACE_RIGHT : Character::FACE_LEFT;
      if (slideTo(centre + 5 * dir)) {
        ch.state = Character::STATE_AIR;
        ch.anim.SetAnimation("ladderupon");
        ch.loc.X += 25 * dir;
        // The slide faced the ladder from outside; on it the character looks the other way, the
        // same facing JumpOnLadder gives for that side.
        ch.face = 1 - ch.face;
      }
      return true;
    }
  }
  return false;
}

// Reads the keys for a character on a ladder. In the resting pose "ladder" a key starts a climb, a
// slide, a jump or the way off. During a climb or slide just Jump and Roll are heard, so a climb
// otherwise runs its full 64.
void CharMovement::UpdateLadder() {
  Character& ch = *c;
  // A climber hangs still; only the climbing moves it (the air mode's
  // gravity must not pull it off the rungs).
  ch.traj = Vector2();
  const std::string_view a = ch.anim.animName;
  // A climber's X lies on the edge of the ladder's column, so the ladder is probed 8 behind the
  // facing. Facing right on column 3, X is 256, which already belongs to column 4; 248 is back in
  // column 3.
  const float toward = ch.face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  // The ladder's own column lies behind the facing.
  const float back = -8.0f * toward;
  if (a == "ladder") {
    if (ch.keys.keyJump) {
      ch.loc.X -= 50 * toward;
      ch.anim.SetAnimation("fly");
      ch.update.noladderFrame = 0.5f;
    } else if (ch.keys.keyUp) {
      ch.anim.SetAnimation("ladderup");
      // No ladder 100 above means the top is reached: the climb is replaced by the step off, and
      // the feet are set 96 higher, three rows.
      if (!IsLadder(CharCols::GetCol(ch.loc + Vector2(back, -100)))) {
        ch.anim.SetAnimation("ladderupoff");
        ch.loc.Y -= 96;
      }
    } else if (ch.keys.keyRoll) {
      // Roll is tested before Down, so holding both slides. Below the ladder's end it does
      // nothing.
      if (IsLadder(CharCols::GetCol(ch.loc + Vector2(back, 4)))) {
        ch.anim.SetAnimation("slidedstart");
        ch.loc.Y += 64;
      }
    } else if (ch.keys.keyDown) {
      if (IsLadder(CharCols::GetCol(ch.loc + Vector2(back, 4)))) {
        ch.anim.SetAnimation("ladderdown");
        // A climb down moves Y by the full 64 at its start, while the climb up above leaves Y
        // alone; the jump-off below depends on this difference.
        ch.loc.Y += 64;
      } else {
        ch.anim.SetAnimation("ladderoff");
        // No ladder below the feet: the character steps off and stands.
        ch.state = Character::STATE_GROUND;
      }
    }
    return;
  }
  const bool sliding = a == "slidedstart" || a == "slided";
  if (a == "ladderup" || a == "ladderdown" || sliding) {
    if (ch.keys.keyJump) {
      ch.update.noladderFrame = 0.25f;
      ch.loc.X -= 50 * toward;
      // Jumping off in the middle of a climb starts from where the body is seen, taking the climb
      // as four keys over 64. At key 1 a climb up has risen 16. A climb down has its Y at the
      // lower end already, so the body is still 48 above it. A negative key counts as 0.
      float part = static_cast<float>(std::max(ch.anim.key, 0)) / 4.0f;
      if (a == "ladderdown") part = 1 - part;
      ch.loc.Y -= 64 * part;
      ch.anim.SetAnimation("fly");
    } else if (ch.keys.keyRoll && !sliding) {
      ch.anim.SetAnimation("slidedstart");
    }
  }
}
