/*
 * Builds a fixed table of shrines from the map's marker segments and answers which shrine a
 * character stands in and what a player can claim or talk to there. A shrine's index is its
 * identity: the same number addresses the table, the player's saved arrays and the reserve calls.
 * So InitFromMap has to run first; after it InitFromPlayer lays a loaded record over the shrines,
 * or InitToPlayer copies their state to the player. The player queries answer -1, or creed 0, when
 * nothing applies.
 */
#include "player/IvrenholdMgr.h"

#include <algorithm>
#include <cmath>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/ReserveEntities.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"

namespace {

// The altar reach of a claim: this far either side, this far below.
constexpr float kClaimReach = 120;
constexpr float kClaimBelow = 128;

// Y grows downward, so dy is positive for a character below the altar point; one standing above it
// is out of reach at any distance.
bool InClaimReach(Vector2 at, Vector2 altar) {
  const float dy = at.Y - altar.Y;
  return std::fabs(at.X - altar.X) <= kClaimReach && dy >= 0 && dy <= kClaimBelow;
}

// Facing 1 reaches further left, facing 0 further right.
bool InFacingWindow(const Character& c, float x) {
  // A character may stand up to 120 units short of the target it looks towards, but only 60 past
  // it. For x = 1000, facing right accepts 880 to 1060, otherwise 940 to 1120, ends excluded.
  return c.face == Character::FACE_RIGHT ? c.loc.X > x - 120 && c.loc.X < x + 60
                                         : c.loc.X > x - 60 && c.loc.X < x + 120;
}

bool IsCoopPlayer(const Player& p) { return PlayerMgr::HasCoopPlayer() && p.ID == GameState::Program().coopPlayerIdx; }

}  // namespace

void IvrenholdMgr::InitFromMap(Map& map) {
  ivrenholds = {};
  int n = 0;
  const MapSheetList& sheets = Textures::State().tex;
  for (int layer : {Layer::I_MID, Layer::O_MID}) {
    for (const Seg& s : map.layer[static_cast<size_t>(layer)].seg) {
      // n runs on across both layers; markers after the 40th are dropped.
      if (n >= MAX_IVRENHOLDS) return;
      if (MapFlagOf(s, sheets) != XSpriteFlags::MAP_FLAGS_IVRENHOLD) continue;
      // Snaps the marker to its cell, so the area lookup below gets the same cell back: (200, 100)
      // gives (224, 102.4), and 224 / 64 and 102.4 / 32 both truncate to 3.
      const Vector2 altar(std::trunc(s.loc.X / 64) * 64 + 32, std::trunc(s.loc.Y / 32) * 32 + 6.4f);
      const int area = map.GetLayer(static_cast<int>(altar.X / 64), static_cast<int>(altar.Y / 32));
      ivrenholds[static_cast<size_t>(n)] = Ivrenhold::FromSegment(s, n, area);
      ++n;
    }
  }
}

int IvrenholdMgr::Count() const {
  int n = 0;
  for (const auto& s : ivrenholds) n += s ? 1 : 0;
  return n;
}

void IvrenholdMgr::Update(float frameTime) {
  for (auto& s : ivrenholds)
    if (s) s->Update(frameTime);
}

int IvrenholdMgr::GetIvrenholdIn(const Character* c) const {
  // A null character is accepted, so GetIvrenholdCreed can pass its lookup straight in.
  if (!c) return -1;
  int x = static_cast<int>(c->loc.X / 64.0f);
  int y = static_cast<int>(c->loc.Y / 32.0f);
  for (int i = 0; i < MAX_IVRENHOLDS; ++i) {
    const auto& s = ivrenholds[static_cast<size_t>(i)];
    if (s && x >= s->left && x <= s->right && y >= s->top && y <= s->bottom + 1) return i;
  }
  return -1;
}

int IvrenholdMgr::GetIvrenholdClaim(const Player& p, int idx) const {
  if (idx < 0 || idx >= MAX_IVRENHOLDS || !ivrenholds[static_cast<size_t>(idx)] || IsCoopPlayer(p)) return -1;
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  const Ivrenhold& s = *ivrenholds[static_cast<size_t>(idx)];
  if (!c || !InClaimReach(c->loc, s.loc)) return -1;
  // Indexes stop at 39, so the two answers cannot overlap: shrine 7 gives 7 while unowned and 1007
  // once owned, whichever creed owns it.
  return s.creed > 0 ? idx + IVRENHOLD_OTHER_CREED : idx;
}

int IvrenholdMgr::GetIvrenholdBuy(const Player& p, int idx) const {
  if (idx < 0 || idx >= MAX_IVRENHOLDS || !ivrenholds[static_cast<size_t>(idx)]) return -1;
  const Ivrenhold& s = *ivrenholds[static_cast<size_t>(idx)];
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  // Nobody trades at an unclaimed shrine, during a desecration, or with a player in bad standing
  // with the owning creed.
  if (!c || s.creed <= 0 || s.desecrationFrame > 0 || p.GetCreedStanding(s.creed) < 0) return -1;
  const float dy = c->loc.Y - s.loc.Y;
  // The altar is tested before the NPCs, so it wins where both are in range.
  if (InFacingWindow(*c, s.loc.X) && dy >= 0 && dy <= kClaimBelow) return Ivrenhold::CHAR_ICON;
  for (int i = Ivrenhold::CHAR_MERCH_1; i <= Ivrenhold::CHAR_MERCH_4; ++i) {
    const int n = s.ivrenholdChar[static_cast<size_t>(i)].charIdx;
    // An empty slot holds -1, so the range test has to come before the pool access.
    if (n < 0 || n >= CharMgr::MAX_CHARS || !CharMgr::State().character[n].exists) continue;
    const Character& npc = CharMgr::State().character[n];
    if (std::fabs(npc.loc.Y - c->loc.Y) <= 10 && InFacingWindow(*c, npc.loc.X)) return i;
  }
  return -1;
}

int IvrenholdMgr::GetIvrenholdCreed(const Player& p) const {
  const int idx = GetIvrenholdIn(CharMgr::GetPlayerCharacter(&p));
  return idx < 0 ? 0 : ivrenholds[static_cast<size_t>(idx)]->creed;
}

// Pass a real pool index: -1 would match the first empty slot. The answer is the slot alone,
// without its shrine.
int IvrenholdMgr::TransferIvrenholdCharToReserve(int c) {
  for (auto& s : ivrenholds) {
    if (!s) continue;
    for (int i = 0; i < Ivrenhold::TOTAL_CHARS; ++i) {
      IvrenholdChar& slot = s->ivrenholdChar[static_cast<size_t>(i)];
      if (slot.charIdx != c) continue;
      slot.charIdx = ReserveEntities::IVRENHOLD_RESERVE_IDX;
      return i;
    }
  }
  return -1;
}

void IvrenholdMgr::TransferReserveCharToIvrenhold(int idx, int slot, int c) {
  if (idx < 0 || idx >= MAX_IVRENHOLDS || slot < 0 || slot >= Ivrenhold::TOTAL_CHARS) return;
  auto& s = ivrenholds[static_cast<size_t>(idx)];
  if (s) s->ivrenholdChar[static_cast<size_t>(slot)].charIdx = c;
}

// Absent shrines are written as zeros, which InitFromPlayer takes as no record, so arrays written
// here load again on the same map.
void IvrenholdMgr::InitToPlayer(Player& p) const {
  for (int i = 0; i < MAX_IVRENHOLDS && i < Player::TOTAL_IVRENHOLDS; ++i) {
    const auto idx = static_cast<size_t>(i);
    const auto& s = ivrenholds[idx];
    p.ivrenholdCreed[idx] = s ? s->creed : 0;
    p.ivrenholdVisitCount[idx] = s ? s->visitcount : 0;
    for (int m = 0; m < Player::TOTAL_PILGRIMS; ++m)
      p.ivrenholdPilgrim[idx][static_cast<size_t>(m)] = s ? s->merchant[static_cast<size_t>(m)] : 0;
  }
}

bool IvrenholdMgr::InitFromPlayer(Player& p) {
  // A shrine's index is its place among the map's shrine segments: a record
  // for a shrine this map lacks was written against another map, and
  // shifting it onto other shrines would hand them the wrong creeds.
  const int count = Count();
  // The whole record is checked before any shrine changes, so a refusal at shrine 30 does not
  // leave the earlier ones half loaded.
  for (int i = 0; i < Player::TOTAL_IVRENHOLDS; ++i) {
    const auto idx = static_cast<size_t>(i);
    const bool present = i < MAX_IVRENHOLDS && ivrenholds[idx];
    const auto& hired = p.ivrenholdPilgrim[idx];
    const bool recorded = p.ivrenholdCreed[idx] != 0 || p.ivrenholdVisitCount[idx] != 0 ||
                          std::any_of(hired.begin(), hired.end(), [](int m) { return m != 0; });
    if (recorded && !present) {
      GameConsole::WriteLine("Shrine record refused: the save holds shrine " + std::to_string(i) + ", this map has " +
                             std::to_string(count) + " shrines.");
      return false;
    }
  }
  for (int i = 0; i < MAX_IVRENHOLDS && i < Player::TOTAL_IVRENHOLDS; ++i)
    if (auto& s = ivrenholds[static_cast<size_t>(i)]) s->InitFromPlayerCreed(p, i);
  return true;
}

void IvrenholdMgr::RemoveDesecratingChars() {
  for (auto& s : ivrenholds)
    if (s && s->desecrationFrame > 0) s->RemoveIvrenholdChars();
}
