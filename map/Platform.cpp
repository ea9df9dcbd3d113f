/*
 * Moves map segments as elevators, spin arms, wheel planks and skiffs, and carries the characters
 * standing on them. Init ties a platform to its segment by layer and index. Each Update first
 * saves the old position and tilt, then moves the segment by its type and caches the new position.
 * CheckLand and UpdateCharacter compare these two states with the character's own previous and
 * present position, so they rely on Update having run for the frame. A rider is linked by holding
 * the platform's ID in its platform field, and -1 releases it.
 */
#include "map/Platform.h"

#include <algorithm>
#include <cmath>

#include "base/GameConsole.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float TWO_PI = 2 * PI;

// The ends a skiff's riders arrive at when it reaches the edge of the map.
constexpr Vector2 LEFT_SKIFF_LANDING{99384, 14693};
constexpr Vector2 RIGHT_SKIFF_LANDING{1933, 28845};

// fmod keeps the sign of v, so a negative result is moved up by m: Wrap(-1, 4) gives 3. m must be
// positive.
float Wrap(float v, float m) {
  v = std::fmod(v, m);
  return v < 0 ? v + m : v;
}

// Y grows downward, so growing angles turn clockwise on screen and PI / 2 points down.
Vector2 Dir(float a) { return {std::cos(a), std::sin(a)}; }

// Moving toward -1 (left) or +1 (right) since pLoc.
bool Toward(const Character& c, Vector2 pLoc, float side) { return (c.loc.X - pLoc.X) * side > 0; }

}  // namespace

float Platform::Plank::HeightAt(float x) const {
  const float w = b.X - a.X;
  // A vertical plank has no slope to divide by. Elsewhere x is not limited to the plank, so a
  // point beyond an end gets the extended line's height.
  if (w == 0) return a.Y;
  return a.Y + (b.Y - a.Y) * (x - a.X) / w;
}

Platform::Plank Platform::MakePlank(Vector2 start, float tilt) {
  // The start is one end of the plank, not its middle. At a tilt of PI from (500, 100) the other
  // end is (308, 100), and the swap makes that one a, which the edge tests need on the left.
  Plank p{start, start + Dir(tilt) * PLANK_LENGTH};
  if (p.b.X < p.a.X) std::swap(p.a, p.b);
  return p;
}

bool Platform::IsSteep(float tilt) {
  tilt = Wrap(tilt, TWO_PI);
  // Steep means within 45 degrees of straight up or straight down.
  return (tilt >= PI / 4 && tilt < 3 * PI / 4) || (tilt >= 5 * PI / 4 && tilt < 7 * PI / 4);
}

float Platform::GetElevatorSpeed(float y, float top, float bottom) {
  // Distance to the nearer stop, 0 when y lies outside the shaft. At 150 px the speed is 800 *
  // (0.15 + 0.85 * 0.5) = 460 px/s. At a stop it is still 120, without which the elevator could
  // never leave.
  const float d = std::max(0.0f, std::min(y - top, bottom - y));
  if (d >= SLOW_ZONE) return ELEVATOR_SPEED;
  return ELEVATOR_SPEED * (ELEVATOR_MIN_SHARE + (1 - ELEVATOR_MIN_SHARE) * d / SLOW_ZONE);
}

Seg* Platform::GetSeg(Map& map) const {
  if (layerIdx < 0 || layerIdx >= Layer::TOTAL_LAYERS) return nullptr;
  auto& segs = map.layer[static_cast<size_t>(layerIdx)].seg;
  if (segIdx < 0 || segIdx >= static_cast<int>(segs.size())) return nullptr;
  return &segs[static_cast<size_t>(segIdx)];
}

// The cast is harmless because the other overload only looks the segment up and writes nothing.
const Seg* Platform::GetSeg(const Map& map) const { return GetSeg(const_cast<Map&>(map)); }

bool Platform::Init(Map& map, int t, int l, int s) {
  // Everything but the ID starts afresh, since riders refer to the platform by that number.
  const int id = ID;
  *this = Platform();
  ID = id;
  type = t;
  layerIdx = l;
  segIdx = s;
  Seg* seg = GetSeg(map);
  if (!seg) return false;
  segLoc = seg->loc;
  switch (type) {
    case TYPE_VERTICAL: {
      const int x = Map::CellX(seg->loc.X), y = Map::CellY(seg->loc.Y);
      bool ok = false;
      if (x > 0 && y > 0 && map.InGrid(x, y)) {
        // The segment must start on one of the two limit cells, which also decides the stop it
        // waits at first. The other limit is the nearest matching cell below or above in the same
        // column. Starting on a top limit in row 10 with a bottom limit in row 25 gives minY 10
        // and maxY 25.
        const int code = map.GetCell(x, y).col;
        if (code == Map::COL_PLAT_TOP_LIMIT) {
          minY = y;
          mode = MODE_WAIT_TOP;
          for (int r = y + 1; r < map.yUnits && !ok; ++r)
            if (map.GetCell(x, r).col == Map::COL_PLAT_BOTTOM_LIMIT) {
              maxY = r;
              ok = true;
            }
        } else if (code == Map::COL_PLAT_BOTTOM_LIMIT) {
          maxY = y;
          mode = MODE_WAIT_BOTTOM;
          for (int r = y - 1; r > 0 && !ok; --r)
            if (map.GetCell(x, r).col == Map::COL_PLAT_TOP_LIMIT) {
              minY = r;
              ok = true;
            }
        }
      }
      if (!ok) {
        GameConsole::WriteLine("Can't init platform.");
        return false;
      }
      active = true;
      // A segment flag "plat lift" names the platform "lift" and leaves it standing until
      // something sets active. Elevators without such a flag run at once.
      if (seg->strFlag && seg->strFlag->rfind("plat ", 0) == 0) {
        platName = seg->strFlag->substr(5);
        active = false;
      }
      return true;
    }
    case TYPE_HORIZONTAL:
      GameConsole::WriteLine("Can't init platform: horizontal elevators are not supported.");
      return false;
    case TYPE_SKIFF_LEFT:
    case TYPE_SKIFF_RIGHT:
      // The place the skiff returns to after each voyage.
      origLoc = seg->loc;
      mode = MODE_SAIL_WAIT;
      active = false;
      prog = 0;
      return true;
    default:  // spin arms and wheel planks: their hub is set by the builder
      return true;
  }
}

void Platform::Update(Map& map, float frameTime) {
  Seg* s = GetSeg(map);
  if (!s) return;
  // Saved before anything moves; the landing and riding code takes the platform's motion from the
  // difference.
  pSegLoc = s->loc;
  pRotation = rotation;
  switch (type) {
    case TYPE_VERTICAL: UpdateElevator(*s, frameTime); break;
    case TYPE_SPIN: {
      // A copy with the hub's indices, so that GetSeg's range checks serve the hub too. Without a
      // valid hub the arm stays where it is.
      Platform hubRef = *this;
      hubRef.layerIdx = spinBaseLayerIdx;
      hubRef.segIdx = spinBaseSegIdx;
      Seg* hub = hubRef.GetSeg(map);
      if (!hub) break;
      hub->rotation = map.delta;
      int arm = spinCountIdx;
      // Arms 1 and 2 trade places: index 1 sits half a turn from arm 0 and index 2 a quarter turn.
      if (arm == 1) arm = 2;
      else if (arm == 2) arm = 1;
      s->loc = hub->loc + Dir(hub->rotation + static_cast<float>(arm) * PI / 2) * SPIN_RADIUS;
      break;
    }
    case TYPE_WHEEL: UpdateWheel(map, *s); break;
    case TYPE_SKIFF_LEFT:
    case TYPE_SKIFF_RIGHT: UpdateSkiff(map, *s, frameTime); break;
    default: break;
  }
  segLoc = s->loc;
}

void Platform::UpdateElevator(Seg& s, float frameTime) {
  const float top = static_cast<float>(minY) * 32.0f;
  // The lower edge of the bottom limit's cell, while the top stop is the upper edge of its cell.
  // Rows 10 and 25 give stops at 320 and 832.
  const float bottom = static_cast<float>(maxY + 1) * 32.0f;
  if (!active) {
    // An elevator that is not running is held at a stop, the top one unless it waits at the
    // bottom.
    s.loc.Y = mode == MODE_WAIT_BOTTOM ? bottom : top;
    return;
  }
  // Taken from the height before the move. The clamps below keep a long frame from carrying the
  // elevator past its stop.
  const float step = GetElevatorSpeed(s.loc.Y, top, bottom) * frameTime;
  switch (mode) {
    case MODE_WAIT_TOP:
    case MODE_WAIT_BOTTOM:
      frame += frameTime;
      // The timer is not cleared on leaving but on the next arrival, so each wait starts from 0.
      if (frame > ELEVATOR_WAIT) mode = mode == MODE_WAIT_TOP ? MODE_DOWN : MODE_UP;
      break;
    case MODE_DOWN:
      s.loc.Y = std::min(s.loc.Y + step, bottom);
      if (s.loc.Y >= bottom) {
        mode = MODE_WAIT_BOTTOM;
        frame = 0;
      }
      break;
    case MODE_UP:
      s.loc.Y = std::max(s.loc.Y - step, top);
      if (s.loc.Y <= top) {
        mode = MODE_WAIT_TOP;
        frame = 0;
      }
      break;
    default: break;
  }
}

void Platform::UpdateWheel(Map& map, Seg& s) {
  Platform hubRef = *this;
  hubRef.layerIdx = spinBaseLayerIdx;
  hubRef.segIdx = spinBaseSegIdx;
  Seg* hub = hubRef.GetSeg(map);
  if (!hub) return;
  hub->rotation = map.delta;
  // The planks run round a long loop of four stretches, each PI of phase: over the top, down the
  // right side, under the bottom and up the left side. The six planks are 2 * PI / 3 apart. A
  // straight stretch is 1000 px and a half circle about 754 px, so planks move faster on the
  // straights.
  const float loop = 4 * PI;
  const float th = Wrap(map.delta + static_cast<float>(spinCountIdx) / WHEEL_PLANKS * loop, loop);
  const Vector2 c = hub->loc;
  float tilt;
  // As th goes from 0 to PI the plank passes from left of the hub over the top to its right. The
  // tilt runs from PI to 2 * PI, so the plank points away from the wheel, as it does on the other
  // three stretches.
  if (th < PI) {
    s.loc = c - Dir(th) * WHEEL_RADIUS;
    tilt = th + PI;
  } else if (th < 2 * PI) {
    s.loc = c + Vector2(WHEEL_RADIUS, WHEEL_LENGTH * (th - PI) / PI);
    tilt = TWO_PI;
  } else if (th < 3 * PI) {
    s.loc = c + Vector2(0, WHEEL_LENGTH) - Dir(th - PI) * WHEEL_RADIUS;
    tilt = th + TWO_PI;
  } else {
    s.loc = c + Vector2(-WHEEL_RADIUS, WHEEL_LENGTH * (1 - (th - 3 * PI) / PI));
    tilt = PI;
  }
  // The tilt is kept below 2pi here, so every landing and riding test sees
  // the plank's true slope.
  rotation = Wrap(tilt, TWO_PI);
  s.rotation = rotation;
}

void Platform::UpdateSkiff(Map& map, Seg& s, float frameTime) {
  // The rocking goes on while the skiff waits; it stays within 0.06 radians to either side.
  rotation = std::cos(map.delta) * 0.06f;
  s.rotation = rotation;
  if (!active) return;
  prog += frameTime;
  // Speed builds up by 30 px/s each second and reaches its limit of 100 after about 3.3 seconds.
  const float speed = std::min(30 * prog, 100.0f);
  s.loc.X += (type == TYPE_SKIFF_LEFT ? -speed : speed) * frameTime;
  const float width = static_cast<float>(map.xUnits) * Map::FCELL;
  // The voyage lasts until the skiff is within 100 px of either map edge.
  if (s.loc.X > 100 && s.loc.X < width - 100) return;
  s.loc = origLoc;
  active = false;
  prog = 0;
  mode = MODE_SAIL_WAIT;
  const Vector2 landing = type == TYPE_SKIFF_LEFT ? LEFT_SKIFF_LANDING : RIGHT_SKIFF_LANDING;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character* c = &pool[i];
    // Only players are taken to the landing; other riders keep their link to the skiff.
    Player* p = c->exists && c->platform == ID ? c->GetPlayer() : nullptr;
    if (!p) continue;
    c->loc = landing;
    c->platform = -1;
    // The ground is looked up from the landing point, so loc must be set first.
    c->loc.Y = CharCols::GetGround(c->loc);
    c->traj = Vector2();
    c->state = Character::STATE_GROUND;
    // Both scroll values are set, so the camera starts at the landing.
    p->camMgr.scroll = p->camMgr.gScroll = c->loc;
    p->camMgr.boatInFrame = 1;
  }
}

bool Platform::CheckLand(Character& c, Vector2 pLoc, Vector2 v) const {
  // A zero pSegLoc is taken as no Update yet, when there is no earlier position to compare with.
  if (pSegLoc == Vector2()) return false;
  if (type == TYPE_WHEEL) {
    if (IsSteep(rotation)) return false;
    const Plank now = MakePlank(segLoc, rotation);
    const Plank before = MakePlank(pSegLoc, rotation);
    if (!(v.X > now.a.X && v.X < now.b.X)) return false;
    const float surface = now.HeightAt(v.X);
    const float prevSurface = before.HeightAt(pLoc.X);
    // Landing means crossing the surface in either direction. The line to reach lies 12 px above
    // the plank: with the surface at 500, a character coming from above lands at 488, and one from
    // below must rise to 488 too.
    const bool lands = (pLoc.Y < prevSurface && v.Y >= surface - 12) || (pLoc.Y > prevSurface && v.Y <= surface - 12);
    if (lands) c.loc.Y = surface;
    return lands;
  }
  const float half = IsSkiff() ? SKIFF_HALF_WIDTH : HALF_WIDTH;
  if (!(std::fabs(v.X - segLoc.X) < half)) return false;
  // Each position is compared with the surface of its own frame, so a moving platform can catch a
  // still character. If it rises from 500 to 490 under one at 495, 495 < 500 and 495 >= 490, and
  // the character lands.
  const bool lands = (pLoc.Y < pSegLoc.Y && v.Y >= segLoc.Y) || (pLoc.Y > pSegLoc.Y && v.Y <= segLoc.Y);
  if (lands) c.loc.Y = segLoc.Y;
  return lands;
}

void Platform::UpdateWheelRider(Character& c, Vector2 pLoc, bool drawOnly) {
  const Plank now = MakePlank(segLoc, rotation);
  const Plank before = MakePlank(pSegLoc, pRotation);
  if (!drawOnly) {
    for (float side : {-1.0f, 1.0f}) {
      const float end = side < 0 ? now.a.X : now.b.X;
      if ((c.loc.X - end) * side <= 0) continue;
      // A rider past the end leaves only if it moved that way itself; otherwise it is set back on
      // the end.
      if (Toward(c, pLoc, side)) {
        c.platform = -1;
        return;
      }
      c.loc.X = end;
    }
  }
  if (IsSteep(rotation)) {
    c.platform = -1;
    return;
  }
  if (!drawOnly) {
    const float w = before.b.X - before.a.X;
    // Keeps the rider at the same share of the plank as it turns. On an old plank from 100 to 292,
    // x 148 is a quarter; on a new one from 90 to 270 that becomes 135. An upright old plank has
    // no width, so the middle is used.
    const float t = w != 0 ? (c.loc.X - before.a.X) / w : 0.5f;
    c.loc.X = std::clamp(now.a.X + t * (now.b.X - now.a.X), now.a.X, now.b.X);
  }
  // Limits the height to that of the two ends, because with drawOnly x may still lie beyond the
  // plank.
  c.loc.Y = std::clamp(now.HeightAt(c.loc.X), std::min(now.a.Y, now.b.Y), std::max(now.a.Y, now.b.Y));
}

void Platform::UpdateCharacter(Character& c, Vector2 pLoc, const Map*, bool drawOnly) {
  // This alone carries riders up and down on elevators and spin arms; the wheel and the skiffs
  // work out their own height below.
  c.loc.Y = segLoc.Y;
  switch (type) {
    case TYPE_WHEEL:
      UpdateWheelRider(c, pLoc, drawOnly);
      if (c.platform < 0) return;
      break;
    case TYPE_SPIN:
      if (!drawOnly) c.loc.X += segLoc.X - pSegLoc.X;
      break;
    case TYPE_SKIFF_LEFT:
    case TYPE_SKIFF_RIGHT:
      if (!drawOnly) c.loc.X += segLoc.X - pSegLoc.X;
      // Follows the rocking deck: 288 px from the middle at a tilt of 0.06 the height differs by
      // about 17 px.
      c.loc.Y = segLoc.Y + std::sin(rotation) * (c.loc.X - segLoc.X);
      break;
    default: break;
  }
  // The wheel has done its own edge test on the tilted plank.
  if (drawOnly || type == TYPE_WHEEL) return;
  const float half = IsSkiff() ? SKIFF_HALF_WIDTH : HALF_WIDTH;
  for (float side : {-1.0f, 1.0f}) {
    const float edge = segLoc.X + side * half;
    if ((c.loc.X - edge) * side <= 0) continue;
    // A sailing skiff does not let its riders walk off; they are held at the edge until the voyage
    // ends.
    if (Toward(c, pLoc, side) && !(IsSkiff() && active)) {
      c.platform = -1;
      return;
    }
    c.loc.X = edge;
  }
}

void Platform::Draw(const Map& map, float alpha) const {
  const Seg* s = GetSeg(map);
  if (!s || s->textureIdx < 0 || s->textureIdx >= static_cast<int>(Textures::State().tex.size())) return;
  XTexture* sheet = Textures::State().tex[static_cast<size_t>(s->textureIdx)].get();
  if (!sheet || !sheet->IsLoaded()) return;
  const Vector2 pos = ScrollManager::GetScreenLoc(s->loc, s->depth);
  const Vector2 screen = ScrollManager::State().screenSize;
  // There is no test for a position below the screen, because an elevator down there may still
  // show its chain. The next test drops it once even its top stop is far below.
  if (pos.X < -400 || pos.X > screen.X + 400 || pos.Y < -100) return;
  const float topY = static_cast<float>(minY) * 32.0f;
  if (type == TYPE_VERTICAL && ScrollManager::GetScreenLoc(Vector2(s->loc.X, topY), s->depth).Y > screen.Y + 900)
    return;
  const float scale = ScrollManager::GetSize(s->depth);
  const Vector2 ds = s->scaling * scale;
  switch (type) {
    case TYPE_WHEEL: {
      // Planks too steep to stand on are drawn darker, by the same test that drops riders.
      const float b = IsSteep(rotation) ? 0.7f : 1.0f;
      // The order builds the plank from back to front: one sprite 6 px higher, the next sprite
      // over it, then the first again 6 px lower.
      sheet->Draw(pos - Vector2(0, 6 * scale), s->idx, ds, rotation, b, b, b, alpha);
      sheet->Draw(pos, s->idx + 1, ds, rotation, b, b, b, alpha);
      sheet->Draw(pos + Vector2(0, 6 * scale), s->idx, ds, rotation, b, b, b, alpha);
      break;
    }
    case TYPE_SKIFF_LEFT:
    case TYPE_SKIFF_RIGHT: sheet->Draw(pos, s->idx, ds, rotation, 1, 1, 1, alpha); break;
    default:
      sheet->Draw(pos, s->idx, ds, 0, 1, 1, 1, alpha);
      // Links start 130 px above the platform and repeat every 160 px. At height 1000 with the top
      // stop at 600 they sit at 870, 710 and 550.
      if (type != TYPE_VERTICAL) break;
      // The chain the elevator hangs from, up past its top stop.
      for (float y = s->loc.Y - 130; y > topY - 100; y -= 160)
        sheet->Draw(ScrollManager::GetScreenLoc(Vector2(s->loc.X, y), s->depth), s->idx + 1, ds, 0, 1, 1, 1, alpha);
      break;
  }
}
