/*
 * Simulates and draws the ambient weather (snow, rain, leaves, floating dots) and a shooting star.
 * Fixed arrays of particles are recycled: each lives four seconds, is reborn near the camera by
 * its Init method, and is mostly wrapped around the view in between. Update has to run before the
 * draw methods, since it records the layer and fills the arrays on its first call. A group whose
 * alpha is 0 is neither moved nor drawn. Random values come from the weather's own generator
 * state, so the order of draws decides the result.
 */
#include "particles/DotsMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "map/Map.h"
#include "particles/BaseParticle.h"
#include "player/Player.h"
#include "services/ScrollManager.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

// The weather's generator (DotsMgrProgram): an xorshift of its own.
double NextWeather() {
  uint64_t& weatherState = DotsMgr::Program().weatherState;
  // A state of zero would stay zero through these shifts, so the seed must not be zero.
  weatherState ^= weatherState << 13;
  weatherState ^= weatherState >> 7;
  weatherState ^= weatherState << 17;
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, giving a value
  // from 0 up to but not including 1.
  return static_cast<double>(weatherState >> 11) * (1.0 / 9007199254740992.0);
}
float Rf(float a, float b) { return static_cast<float>(a + NextWeather() * (static_cast<double>(b) - a)); }
// Both ends are included: for Ri(0, 3) a draw of 0.99 gives 3.96, cut to 3.
int Ri(int a, int b) { return a + static_cast<int>(NextWeather() * (b + 1 - a)); }
// The scale of depth plane d, 1 where it is 0; `cap` limits it (2 for the
// wrapping and placement of snow, leaves and rain).
// `view` is the projection being drawn, read once per pass by the callers.
float PlaneScale(const ScrollManagerState& view, int d, float cap = 0) {
  float s = d >= 0 && d < ScrollManager::TOTAL_DEPTHS ? view.cannedDepth[static_cast<size_t>(d)] : 1;
  // Callers divide by this scale, so it must not be 0.
  if (s == 0) s = 1;
  return cap > 0 ? std::min(s, cap) : s;
}
Vector2 Screen() { return ScrollManager::State().screenSize; }
// Life 2 -> 0 over 4 s: fades in over the first 2 s and out over the last.
float Fade(float frame) { return frame <= 1 ? frame : 2 - frame; }
// True when a tenth of life is passed, as from 1.31 to 1.29. Life falls by 0.5 per second, so this
// happens about every 0.2 s whatever the frame rate.
bool Jitters(float before, float after) { return std::trunc(before * 10) != std::trunc(after * 10); }
Vector2 Jitter() {
  // Drawn into locals because C++ does not fix the order in which arguments are evaluated; the
  // first draw goes to Y, the second to X. The Init methods do the same.
  const auto draw0 = Rf(-10, 10);
  const auto draw1 = Rf(-10, 10);
  return Vector2(draw1, draw0);
}
// Moves a coordinate that left [c - half, c + half] back in by one span;
// true when it wrapped from the high side to the low one.
bool WrapAxis(float& v, float c, float half) {
  // Moves by one span at most per call. With c = 1000 and half = 400, 590 becomes 1390 and 1410
  // becomes 610.
  if (v < c - half) {
    v += half * 2;
    return false;
  }
  if (v > c + half) {
    v -= half * 2;
    return true;
  }
  return false;
}
// `dc` and `view` are read once per pass by the callers.
void Cell(const ParticleDraw& dc, Vector2 screen, int cell, Vector2 scale, float rotation, float r, float g, float b,
          float a) {
  BaseParticle::DrawAtScreen(dc, screen, cell, scale, rotation, Color(r, g, b, std::clamp(a, 0.0f, 1.0f)),
                             SpriteEffects_None);
}
Vector2 PlanePoint(const ScrollManagerState& view, Vector2 loc, int depth) { return view.ScreenLocPlane(loc, depth); }

// The vertical drift of snow by the camera's area.
void SnowDrift(Vector2& traj, int layer, float ft) {
  // Y grows downward, so the negative limits make snow rise in these areas. The limit is tested
  // before the step, so speed can pass it slightly, and jitter can push it further.
  switch (layer) {
    case Map::LAYER_LAKE:
      if (traj.Y > -80) traj.Y -= 40 * ft;
      break;
    case Map::LAYER_LAB:
      if (traj.Y > -180) traj.Y -= 100 * ft;
      break;
    case Map::LAYER_PALACE:
    case Map::LAYER_INNER_PALACE:
    case Map::LAYER_WELL:
      if (traj.Y > -280) traj.Y -= 140 * ft;
      break;
    default:
      if (traj.Y < 180) traj.Y += 100 * ft;
      break;
  }
}

}  // namespace

DotsMgr::DotsMgr(Player* p) : player(p) {}

// Without a player the weather follows the shared view's scroll point.
Vector2 DotsMgr::CamScroll() const { return player ? player->camMgr.scroll : ScrollManager::State().scroll; }

void DotsMgr::InitFlake(Flake& f, bool fore, bool leaf) {
  const ScrollManagerState& view = ScrollManager::State();
  f.fore = fore;
  // Front flakes use planes 1 to 4 and back flakes 5 to 7, so the two groups never share a plane.
  f.depth = fore ? 1 + Ri(0, 3) : 5 + Ri(0, 2);
  f.idx = leaf ? Ri(101, 105) : Ri(92, 95);
  f.rDir = Rf(-10, 10);
  f.rotation = Rf(0, kTwoPi);
  f.size = Rf(0.1f, 0.8f);
  const auto draw0 = Rf(-50, 50);
  const auto draw1 = Rf(-50, 50);
  f.traj = Vector2(draw1, draw0);
  const float s = leaf ? PlaneScale(view, f.depth, 2) : PlaneScale(view, f.depth);
  const Vector2 w = Screen();
  const auto draw2 = Rf(-w.Y / 2, w.Y / 2);
  const auto draw3 = Rf(-w.X / 2, w.X / 2);
  // Dividing by the scale turns half a screen into world units: at scale 0.5, a 1920 wide screen
  // spreads flakes up to 1920 units either side of the camera.
  f.loc = CamScroll() + Vector2(draw3, draw2) / s;
  f.frame = 2;
}

void DotsMgr::InitRain(Raindrop& d, bool fore) {
  const ScrollManagerState& view = ScrollManager::State();
  d.fore = fore;
  d.depth = fore ? 1 + Ri(0, 3) : 5 + Ri(0, 2);
  d.idx = Ri(92, 95);
  d.size = Rf(0.5f, 2);
  // In the tomb the rain rises. The layer is read at birth only, so a drop already in flight keeps
  // its direction until it is reborn.
  d.traj = Vector2(Rf(-50, 50), curLayer == Map::LAYER_TOMB ? -1500.0f : 1500.0f);
  const float s = PlaneScale(view, d.depth);
  const Vector2 w = Screen();
  const auto draw0 = Rf(-w.Y / 2, w.Y / 2);
  const auto draw1 = Rf(-w.X / 2, w.X / 2);
  d.loc = CamScroll() + Vector2(draw1, draw0) / s;
  d.frame = 2;
}

void DotsMgr::InitDot(Dot& d) {
  const ScrollManagerState& view = ScrollManager::State();
  static constexpr int kPlane[3] = {0, 2, 3};
  static constexpr float kSize[3] = {0.025f, 0.05f, 0.25f};
  // One draw picks plane and size together: look 0 is plane 0 with a size between 0.0225 and
  // 0.0375, look 2 is plane 3 and ten times larger.
  const int look = Ri(0, 2);
  d.depth = kPlane[look];
  d.size = kSize[look] * Rf(0.9f, 1.5f);
  d.r = 1, d.g = 0.9f, d.b = 0.8f;
  const float s = PlaneScale(view, d.depth);
  const Vector2 w = Screen();
  const auto draw0 = Rf(-w.Y / 2, w.Y / 2);
  const auto draw1 = Rf(-w.X / 2, w.X / 2);
  d.loc = view.scroll + Vector2(draw1, draw0) / s;
  const auto draw2 = Rf(-50, 50);
  const auto draw3 = Rf(-50, 50);
  d.traj = Vector2(draw3, draw2);
  d.frame = 2;
}

void DotsMgr::Update(float frameTime, int layer) {
  // Stored before anything else, because InitRain and SnowDrift read it.
  curLayer = layer;
  if (!isInited) {
    isInited = true;
    for (Flake& f : foreFlake) InitFlake(f, true, false);
    for (Flake& f : backFlake) InitFlake(f, false, false);
    for (Flake& f : foreLeaf) InitFlake(f, true, true);
    for (Flake& f : backLeaf) InitFlake(f, false, true);
    for (Raindrop& d : foreRain) InitRain(d, true);
    for (Raindrop& d : backRain) InitRain(d, false);
    for (Dot& d : dot) InitDot(d);
    // Init gives each particle a full life of 2. Random lives replace it here, so that the first
    // generation does not fade in and out as one.
    for (Flake& f : foreFlake) f.frame = Rf(0, 2);
    for (Flake& f : backFlake) f.frame = Rf(0, 2);
    for (Flake& f : foreLeaf) f.frame = Rf(0, 2);
    for (Flake& f : backLeaf) f.frame = Rf(0, 2);
    for (Raindrop& d : foreRain) d.frame = Rf(0, 2);
    for (Raindrop& d : backRain) d.frame = Rf(0, 2);
    for (Dot& d : dot) d.frame = Rf(0, 2);
  }
  const float ft = frameTime;
  if (layer == Map::LAYER_STARRY) {
    starFrame -= ft;
    // While the layer is starry, a new star starts once a second, in the upper 30% and left 90% of
    // the screen.
    if (starFrame <= 0) {
      const Vector2 total = ScrollManager::State().totalScreenSize;
      const auto draw0 = Rf(0, 0.3f * total.Y);
      const auto draw1 = Rf(0, 0.9f * total.X);
      starVec = Vector2(draw1, draw0);
      starRotation = Rf(0.5f, 1);
      starFrame = 1;
      starLife = 1;
    }
    if (starLife > 0) {
      // The angle, 0.5 to 1 radian, points down and to the right. At 1000 per second and a life of
      // 0.2 s, a star travels about 200 units.
      starVec += Vector2(std::cos(starRotation), std::sin(starRotation)) * (1000 * ft);
      starLife -= 5 * ft;
    }
  }
  if (dotsAlpha > 0) UpdateDots(ft);
  if (snowAlpha > 0) {
    UpdateFlakes(backFlake.data(), TOTAL_BACK_FLAKES, false, ft);
    UpdateFlakes(foreFlake.data(), TOTAL_FORE_FLAKES, false, ft);
  }
  if (rainAlpha > 0) {
    UpdateRain(backRain.data(), TOTAL_BACK_RAIN, ft);
    UpdateRain(foreRain.data(), TOTAL_FORE_RAIN, ft);
  }
  if (leavesAlpha > 0) {
    UpdateFlakes(backLeaf.data(), TOTAL_BACK_LEAVES, true, ft);
    UpdateFlakes(foreLeaf.data(), TOTAL_FORE_LEAVES, true, ft);
  }
}

void DotsMgr::UpdateDots(float ft) {
  const ScrollManagerState& view = ScrollManager::State();
  const Vector2 c = CamScroll(), w = Screen();
  for (Dot& d : dot) {
    const float before = d.frame;
    d.frame -= 0.5f * ft;
    d.loc += d.traj * ft;
    if (Jitters(before, d.frame)) d.traj += Jitter();
    if (d.frame < 0) {
      InitDot(d);
      // A reborn dot already lies around the view, so it skips the wrap.
      continue;
    }
    const float s = PlaneScale(view, d.depth);
    // Only X wraps; a dot that drifts off vertically stays out until its life ends.
    WrapAxis(d.loc.X, c.X, w.X / 2 / s);
  }
}

void DotsMgr::UpdateFlakes(Flake* f, int n, bool leaf, float ft) {
  const ScrollManagerState& view = ScrollManager::State();
  const Vector2 c = CamScroll(), w = Screen();
  for (int i = 0; i < n; ++i) {
    Flake& k = f[i];
    const float before = k.frame;
    k.frame -= 0.5f * ft;
    k.loc += k.traj * ft;
    if (Jitters(before, k.frame)) k.traj += Jitter();
    if (leaf) {
      if (k.traj.Y < 180) k.traj.Y += 100 * ft;
    } else {
      SnowDrift(k.traj, curLayer, ft);
    }
    k.rotation += k.rDir * ft;
    if (k.frame < 0) {
      // Keeps the flake in its own group, front or back, when it is reborn.
      InitFlake(k, k.fore, leaf);
      continue;
    }
    // Capping the scale at 2 keeps the wrap span from shrinking on nearer planes: at scale 3, half
    // the span is a quarter of the screen width rather than a sixth.
    const float s = PlaneScale(view, k.depth, 2);
    WrapAxis(k.loc.X, c.X, w.X / 2 / s);
    WrapAxis(k.loc.Y, c.Y, w.Y / 2 / s);
  }
}

void DotsMgr::UpdateRain(Raindrop* d, int n, float ft) {
  const ScrollManagerState& view = ScrollManager::State();
  const Vector2 c = CamScroll(), w = Screen();
  for (int i = 0; i < n; ++i) {
    Raindrop& r = d[i];
    r.frame -= 0.5f * ft;
    r.loc += r.traj * ft;
    if (r.frame < 0) {
      InitRain(r, r.fore);
      continue;
    }
    const float s = PlaneScale(view, r.depth, 2);
    // Half the view's width on this plane, used both to wrap X and to choose a new X for a drop
    // that re-enters.
    const float hw = w.X / 2 / s;
    WrapAxis(r.loc.X, c.X, hw);
    // A drop that falls out of the bottom comes back at the top somewhere
    // else, so that the rain does not fall in columns.
    if (WrapAxis(r.loc.Y, c.Y, w.Y / 2 / s)) r.loc.X = c.X + Rf(-hw, hw);
  }
}

void DotsMgr::DrawFlakes(const Flake* f, int n) const {
  const ScrollManagerState& view = ScrollManager::State();
  const ParticleDraw dc = ParticleDraw::Read();
  for (int i = 0; i < n; ++i) {
    const Flake& k = f[i];
    // Gives the sprites fixed shades: cells 92 and 95 get 0.85, 93 gets 0.35 and 94 gets 0.6.
    const float v = static_cast<float>(k.idx % 3) / 4 + 0.35f;
    Cell(dc, PlanePoint(view, k.loc, k.depth), k.idx, Vector2(k.size * PlaneScale(view, k.depth)), k.rotation, v, v, v,
         snowAlpha * Fade(k.frame) * 0.8f);
  }
}

void DotsMgr::DrawLeaves(const Flake* f, int n) const {
  const ScrollManagerState& view = ScrollManager::State();
  const ParticleDraw dc = ParticleDraw::Read();
  for (int i = 0; i < n; ++i) {
    const Flake& k = f[i];
    // The leaf turns over twice per unit of life, darker on its back.
    const float q = k.frame - std::floor(k.frame);
    // Rises from 0 to 1 and back as q goes from 0 to 1, one half for each side of the leaf.
    const float u = q <= 0.5f ? 2 * q : 2 * (1 - q);
    const float grey = q <= 0.5f ? 1.0f : 0.5f;
    // The leaf's height: 0 at q = 0 and 0.5, full at 0.25 and 0.75. The grey therefore changes
    // when the leaf is edge-on and the switch does not show.
    const float h = u <= 0.5f ? 2 * u : 2 * (1 - u);
    Cell(dc, PlanePoint(view, k.loc, k.depth), k.idx, Vector2(1, h) * (k.size * PlaneScale(view, k.depth)), k.rotation,
         grey, grey, grey, leavesAlpha * Fade(k.frame) * 0.8f);
  }
}

void DotsMgr::DrawRain(const Raindrop* d, int n) const {
  const ScrollManagerState& view = ScrollManager::State();
  const ParticleDraw dc = ParticleDraw::Read();
  for (int i = 0; i < n; ++i) {
    const Raindrop& r = d[i];
    // The cell is squeezed to a tenth in width and stretched in height to make a streak, with an
    // alpha of at most 0.25.
    Cell(dc, PlanePoint(view, r.loc, r.depth), r.idx, Vector2(0.1f, 1.5f) * (r.size * PlaneScale(view, r.depth)), 0, 1,
         1, 1, rainAlpha * Fade(r.frame) * 0.25f);
  }
}

void DotsMgr::DrawBack() {
  // In the well nothing is drawn behind; DrawFore takes over the back snow there.
  if (curLayer == Map::LAYER_WELL) return;
  if (snowAlpha > 0) DrawFlakes(backFlake.data(), TOTAL_BACK_FLAKES);
  if (rainAlpha > 0) DrawRain(backRain.data(), TOTAL_BACK_RAIN);
  if (leavesAlpha > 0) DrawLeaves(backLeaf.data(), TOTAL_BACK_LEAVES);
}

void DotsMgr::DrawFore() {
  const ScrollManagerState& view = ScrollManager::State();
  if (dotsAlpha > 0) {
    const ParticleDraw dc = ParticleDraw::Read();
    for (const Dot& d : dot) {
      // Matches the planes chosen in InitDot: the larger the dot, the fainter it is. The remaining
      // life also serves as the rotation below, so a dot turns slowly as it ages.
      const float plane = d.depth == 0 ? 1.0f : d.depth == 2 ? 0.5f : 0.095f;
      Cell(dc, PlanePoint(view, d.loc, d.depth), 169, Vector2(d.size * PlaneScale(view, d.depth)), d.frame, d.r, d.g,
           d.b, dotsAlpha * plane * Fade(d.frame));
    }
  }
  if (snowAlpha > 0) {
    DrawFlakes(foreFlake.data(), TOTAL_FORE_FLAKES);
    // Inside the well all the snow is in front.
    if (curLayer == Map::LAYER_WELL) DrawFlakes(backFlake.data(), TOTAL_BACK_FLAKES);
  }
  if (rainAlpha > 0) DrawRain(foreRain.data(), TOTAL_FORE_RAIN);
  if (leavesAlpha > 0) DrawLeaves(foreLeaf.data(), TOTAL_FORE_LEAVES);
}

void DotsMgr::DrawStar() {
  if (starLife <= 0) return;
  // starVec is already a screen point, so no plane projection applies. The thin cell is turned to
  // the angle of travel, and its alpha climbs to 0.5 at half life and falls again: life 0.8 gives
  // 0.2.
  Cell(ParticleDraw::Read(), starVec, 0, Vector2(1, 0.06f), starRotation, 1, 1, 1,
       starLife <= 0.5f ? starLife : 1 - starLife);
}
