#include "map/TriggerMgr.h"

#include "character/Character.h"

namespace {
bool Valid(int i) { return i >= 0 && i < TriggerMgr::arenaCount && i < TriggerMgr::MAX_ARENAS; }
}  // namespace

namespace {
// Whether p lies in the rectangle loc +- srcScale x scale.
bool InRect(Vector2 loc, Vector2 scale, Vector2 srcScale, Vector2 p) {
  const Vector2 half = srcScale * scale;
  return p.X >= loc.X - half.X && p.X <= loc.X + half.X && p.Y >= loc.Y - half.Y && p.Y <= loc.Y + half.Y;
}

int FindArena(const Character* c, bool activeOnly) {
  if (!c) return -1;
  for (int i = 0; i < TriggerMgr::arenaCount && i < TriggerMgr::MAX_ARENAS; ++i) {
    const Arena& a = TriggerMgr::arena[static_cast<size_t>(i)];
    if (activeOnly && !a.active) continue;
    if (InRect(a.loc, a.scale, a.srcScale, c->loc)) return i;
  }
  return -1;
}
}  // namespace

int TriggerMgr::GetAreaIdx(const Character* c) { return c ? GetAreaIdx(c->loc) : -1; }

int TriggerMgr::GetAreaIdx(Vector2 p) {
  for (int i = 0; i < areaCount && i < MAX_AREAS; ++i) {
    const Area& a = area[static_cast<size_t>(i)];
    if (InRect(a.loc, a.scale, a.srcScale, p)) return a.type;
  }
  return -1;
}

int TriggerMgr::GetActiveArenaIdx(const Character* c) { return FindArena(c, true); }

int TriggerMgr::GetArenaIdx(const Character* c) { return FindArena(c, false); }

Vector2 TriggerMgr::GetArenaLoc(int i) { return Valid(i) ? arena[static_cast<size_t>(i)].loc : Vector2{}; }

Vector2 TriggerMgr::GetArenaScale(int i) {
  return Valid(i) ? arena[static_cast<size_t>(i)].srcScale * arena[static_cast<size_t>(i)].scale : Vector2{};
}

int TriggerMgr::GetArenaBossCount(int i) { return Valid(i) ? arena[static_cast<size_t>(i)].bossCount : 0; }

int TriggerMgr::GetArenaBossIdx(int i, int b) {
  if (!Valid(i) || b < 0 || b >= Arena::MAX_BOSSES) return -1;
  const Arena& a = arena[static_cast<size_t>(i)];
  return a.active ? a.bossCharIdx[static_cast<size_t>(b)] : -1;
}

// The end of a fight (removing the bosses' particles and spawned children,
// the flash) comes with the map code; arenas are only active once it builds
// them.
void TriggerMgr::CheckArenaFlashingEnd(int) {}

// Triggers, areas and arenas are built from the map by the triggers code;
// until then the map has none.
void TriggerMgr::Init(Map&) {}
