/*
 * Turns flagged segments of the two middle layers into live objects and runs them each frame. Init
 * scans the segments once, filling two fixed pools in the shared state and writing collision codes
 * into the grid; Update, Draw and the lookups then visit just the slots below each pool's count. A
 * slot number is the handle: CheckPlatform stores it in the character and GetSkiff reads it back,
 * while a rot-wood cell carries its slot inside its code. Init must run after the segments are
 * loaded, and it makes earlier slot numbers meaningless.
 */
#include "map/MapEntityMgr.h"

#include <cmath>
#include <memory>
#include <vector>

#include "base/GameConsole.h"
#include "character/Character.h"
#include "map/BlinkPlatMgr.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/TriggerMgr.h"
#include "online/Stats.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace {

using F = XSpriteFlags;

// A spin hub or water wheel seen while building, with the arms it has.
struct Hub {
  int layerIdx, segIdx;
  Vector2 loc;
  int count;
};

// The nearest hub with room for another arm (ties: the first), or null.
Hub* NearestHub(std::vector<Hub>& hubs, Vector2 loc, int maxArms) {
  Hub* best = nullptr;
  float bestD = 0;
  for (Hub& h : hubs) {
    if (h.count >= maxArms) continue;
    const float d = Vector2::DistanceSquared(h.loc, loc);
    if (!best || d < bestD) {
      best = &h;
      bestD = d;
    }
  }
  return best;
}

// Overwrites whatever code the cell had; a position outside the grid is ignored, so its object
// then has no collision code.
void SetCellCode(Map& map, Vector2 loc, int code) {
  const int x = Map::CellX(loc.X), y = Map::CellY(loc.Y);
  if (map.InGrid(x, y)) map.GetCell(x, y).col = code;
}

}  // namespace

void MapEntityMgr::Init(Map& map) {
  Reset();
  auto& st = State();
  BlinkPlatMgr::Reset();
  Stats::Init();
  std::vector<Hub> spinHubs, wheels;
  // The slot counts as used only once Platform::Init succeeds. If slot 2 fails, the count stays at
  // 2 and the next platform takes slot 2, so live slots have no gaps.
  auto addPlatform = [&map, &st](int type, int l, int i) -> Platform* {
    if (st.platformCount >= MAX_PLATFORMS) {
      GameConsole::WriteLine("Out of platforms!");
      return nullptr;
    }
    Platform& p = st.platform[static_cast<size_t>(st.platformCount)];
    p.ID = st.platformCount;
    if (!p.Init(map, type, l, i)) return nullptr;
    ++st.platformCount;
    return &p;
  };
  // An arm can join only a hub that the scan has already passed. The hub is looked up first, so an
  // arm without one takes no platform slot, and the hub's count rises only after the platform
  // exists, which numbers its arms 0, 1, 2 without gaps.
  auto addArm = [&](std::vector<Hub>& hubs, int maxArms, int type, int l, int i, Vector2 loc) {
    Hub* hub = NearestHub(hubs, loc, maxArms);
    if (!hub) return;
    Platform* p = addPlatform(type, l, i);
    if (!p) return;
    p->spinBaseLayerIdx = hub->layerIdx;
    p->spinBaseSegIdx = hub->segIdx;
    p->spinCountIdx = hub->count++;
  };

  const MapSheetList& sheets = Textures::State().tex;
  // This order sets the slot numbers, and with them which platform CheckPlatform tries first. The
  // hub lists span both passes, so an arm in the second layer can join a hub of the first.
  for (int l : {Layer::I_MID, Layer::O_MID}) {
    auto& segs = map.layer[static_cast<size_t>(l)].seg;
    for (int i = 0; i < static_cast<int>(segs.size()); ++i) {
      const Seg& s = segs[static_cast<size_t>(i)];
      const int flag = MapFlagOf(s, sheets);
      switch (flag) {
        case F::MAP_FLAGS_BOSS_CANDLES:
          if (s.strFlag && !s.strFlag->empty()) {
            Stats::AddBoss(*s.strFlag);
            TriggerMgr::AddBossFlag(*s.strFlag);
          }
          break;
        case F::MAP_FLAGS_V_ELEVATOR_X3: addPlatform(Platform::TYPE_VERTICAL, l, i); break;
        case F::MAP_FLAGS_H_ELEVATOR_X3: addPlatform(Platform::TYPE_HORIZONTAL, l, i); break;
        case F::MAP_FLAGS_RIGHT_SKIFF: addPlatform(Platform::TYPE_SKIFF_RIGHT, l, i); break;
        case F::MAP_FLAGS_LEFT_SKIFF: addPlatform(Platform::TYPE_SKIFF_LEFT, l, i); break;
        case F::MAP_FLAGS_SPIN_BASE: spinHubs.push_back({l, i, s.loc, 0}); break;
        case F::MAP_FLAGS_SPIN_PLAT:
          addArm(spinHubs, Platform::SPIN_ARMS, Platform::TYPE_SPIN, l, i, s.loc);
          break;
        case F::MAP_FLAGS_WATERWHEEL_BASE: wheels.push_back({l, i, s.loc, 0}); break;
        case F::MAP_FLAGS_WATERWHEEL_PLAT:
          addArm(wheels, Platform::WHEEL_PLANKS, Platform::TYPE_WHEEL, l, i, s.loc);
          break;
        case F::MAP_FLAGS_ROT_WOOD: {
          if (st.rotWoodCount >= MAX_ROT_WOOD) {
            GameConsole::WriteLine("Rotwood overrun!");
            break;
          }
          RotWood& w = st.rotWood[static_cast<size_t>(st.rotWoodCount)];
          w = RotWood();
          w.ID = st.rotWoodCount;
          w.loc = s.loc;
          w.x = Map::CellX(s.loc.X);
          w.y = Map::CellY(s.loc.Y);
          w.layerIdx = l;
          ++st.rotWoodCount;
          // The ID travels in the cell code: piece 7 writes COL_ROT_WOOD_START_IDX + 7, which
          // GetRotWood turns back into slot 7.
          SetCellCode(map, s.loc, Map::COL_ROT_WOOD_START_IDX + w.ID);
          break;
        }
        case F::MAP_FLAGS_RED_BLOCKER:
          SetCellCode(map, s.loc, Map::COL_RED_BLOCK);
          BlinkPlatMgr::AddRuneBlock(Map::CellX(s.loc.X), Map::CellY(s.loc.Y), true);
          break;
        case F::MAP_FLAGS_BLUE_ETHEREAL:
          SetCellCode(map, s.loc, Map::COL_BLUE_EMPTY);
          BlinkPlatMgr::AddRuneBlock(Map::CellX(s.loc.X), Map::CellY(s.loc.Y), false);
          break;
        default:
          // Blink codes keep the flag's distance from the first one, so flag
          // MAP_FLAGS_BLINK_MAIN_1 + 3 writes COL_BLINK_MAIN_1 + 3. Flags and codes must therefore
          // stay in the same order.
          if (flag >= F::MAP_FLAGS_BLINK_MAIN_1 && flag <= F::MAP_FLAGS_BLINK_QUICK_6)
            SetCellCode(map, s.loc, Map::COL_BLINK_MAIN_1 + flag - F::MAP_FLAGS_BLINK_MAIN_1);
          break;
      }
    }
  }
  Stats::Finalize();
}

void MapEntityMgr::Update(Map& map, float frameTime) {
  auto& st = State();
  for (int i = 0; i < st.platformCount; ++i) st.platform[static_cast<size_t>(i)].Update(map, frameTime);
  for (int i = 0; i < st.rotWoodCount; ++i) st.rotWood[static_cast<size_t>(i)].Update(map, frameTime);
  BlinkPlatMgr::Update(map, frameTime);
}

void MapEntityMgr::Draw(const Map& map, int layerIdx, float alpha) {
  auto& st = State();
  if (alpha <= 0) return;
  for (int i = 0; i < st.platformCount; ++i) {
    const Platform& p = st.platform[static_cast<size_t>(i)];
    if (p.layerIdx == layerIdx) p.Draw(map, alpha);
  }
  for (int i = 0; i < st.rotWoodCount; ++i) {
    const RotWood& w = st.rotWood[static_cast<size_t>(i)];
    if (w.layerIdx == layerIdx) w.Draw(alpha);
  }
}

int MapEntityMgr::CheckPlatform(Character& c, Vector2 pLoc, Vector2 v) {
  auto& st = State();
  for (int i = 0; i < st.platformCount; ++i) {
    // The first hit ends the search. Without a hit c.platform keeps its old value, so only the
    // result tells a miss.
    if (st.platform[static_cast<size_t>(i)].CheckLand(c, pLoc, v)) {
      c.platform = i;
      return i;
    }
  }
  return -1;
}

// The pointer leads into the pool, so it must not be kept across Init or Reset, which rebuild the
// slots.
Platform* MapEntityMgr::GetPlatform(int idx) {
  auto& st = State();
  if (idx < 0 || idx >= st.platformCount || idx >= MAX_PLATFORMS) return nullptr;
  return &st.platform[static_cast<size_t>(idx)];
}

RotWood* MapEntityMgr::GetRotWood(int code) {
  auto& st = State();
  if (code < Map::COL_ROT_WOOD_START_IDX || code >= Map::COL_ROT_WOOD_END_IDX) return nullptr;
  const int slot = code - Map::COL_ROT_WOOD_START_IDX;
  // A code inside the rot-wood range can still lie past the built pieces: with 5 pieces, slot 7
  // gives null.
  if (slot >= st.rotWoodCount || slot >= MAX_ROT_WOOD) return nullptr;
  return &st.rotWood[static_cast<size_t>(slot)];
}

const Platform* MapEntityMgr::GetSkiff(const Character& c, bool activeOnly) {
  const Platform* p = GetPlatform(c.platform);
  if (!p || !p->IsSkiff() || (activeOnly && !p->active)) return nullptr;
  return p;
}

void MapEntityMgr::ActivateNamed(const std::string& name) {
  auto& st = State();
  // Platforms without a name would all match an empty one and start together.
  if (name.empty()) return;
  for (int i = 0; i < st.platformCount; ++i)
    if (st.platform[static_cast<size_t>(i)].platName == name) st.platform[static_cast<size_t>(i)].active = true;
}

void MapEntityMgr::Reset() {
  // Made again in place: the pools are too large to pass through the stack.
  MapEntityMgrState& st = State();
  std::destroy_at(&st);
  std::construct_at(&st);
}
