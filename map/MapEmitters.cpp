// The map's emitters: torches, fires, water trickles, air currents and
// obelisk sparks spawn particles and request ambient loops about 30 times a
// second, for the segments on the play layer around each player's view.
#include <cmath>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "map/Map.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/PlayerViews.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace {

using F = XSpriteFlags;
using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float PI = 3.14159265358979f;

// Drawn fresh for each flame and passed to FIRE as the float after the size, so two flames from
// one emitter differ even at the same spot.
float RandFire() { return Rand::GetRandomFloat(-1, 1); }
Vector2 SmokeTraj() { return Rand::GetRandomVec2(-10, 100, -300, -200); }
// The factor scales the whole vector after the draw, so the real range is -5 to 50 across and -100
// to -50 in Y, slower than smoke. SparkTraj is halved the same way and ends at -150 to -100 in Y.
Vector2 FireTraj() { return Rand::GetRandomVec2(-10, 100, -200, -100) * 0.5f; }
Vector2 SparkTraj() { return Rand::GetRandomVec2(-10, 100, -300, -200) * 0.5f; }

// Emits for one segment; true when it is an emitter.
bool Emit(const Seg& s, int segIdx, int flag) {
  const Vector2 loc = s.loc;
  switch (flag) {
    case F::MAP_FLAGS_TRICKLE:
    case F::MAP_FLAGS_V_TRICKLE: {
      // The sign drives both the spawn offset and the particle's direction argument: a plain
      // trickle starts 600 units toward smaller Y from the segment, the V variant 600 units toward
      // larger Y.
      const int dir = flag == F::MAP_FLAGS_TRICKLE ? 1 : -1;
      Sound::PlaySpre(Sound::SPRE_CAVE_DRIPS);
      // Parity of the segment index picks the loop, so a segment asks for the same sound on every
      // pass instead of flipping between the two.
      Sound::PlaySpre(segIdx % 2 == 0 ? Sound::SPRE_STREAM : Sound::SPRE_TRICKLE, loc, Sound::RANGE_CLOSE);
      const Vector2 at = loc + Vector2(0, -600.0f * static_cast<float>(dir));
      // One draw serves both particles below, so the refracting and additive parts of the water
      // match in size as well as place.
      const float size = Rand::GetRandomFloat(0.1f, 0.2f) * s.scaling.X;
      PM::AddBackRefractParticle(PC::REFRACT_CAVE_TRICKLE, at, Vector2(), size, 1, dir, 0);
      PM::AddBackAdditiveParticle(PC::REFRACT_CAVE_TRICKLE, at, Vector2(), size, 0.25f, dir, 1);
      return true;
    }
    case F::MAP_FLAGS_WOOSH: {
      const Vector2 v = Vector2(std::cos(s.rotation), std::sin(s.rotation)) *
                        (Rand::GetRandomFloat(250, 500) * s.scaling.X);
      // Starting half a velocity vector back centres the gust's path near the segment. With
      // rotation 0, scale 1 and a draw of 400, v is (400, 0) and the particle starts 200 units
      // left of loc, give or take the 30 unit jitter.
      const Vector2 at = loc - v / 2 + Rand::GetRandomVec2(-30, 30, -30, 30);
      const float size = Rand::GetRandomFloat(0.01f, 1);
      if (Rand::CoinToss(0.5f))
        PM::AddAdditiveParticle(PC::AIR_WOOSH, at, v, size, s.rotation, 0, -1);
      else
        PM::AddBackAdditiveParticle(PC::AIR_WOOSH, at, v, size, s.rotation, 0, -1);
      return true;
    }
    case F::MAP_FLAGS_WOOSH_CW:
    case F::MAP_FLAGS_WOOSH_CCW: {
      const Vector2 at = loc + Rand::GetRandomVec2(-30, 30, -30, 30);
      // The two flags differ only in the sign of X: 5 to 20 for CW, -20 to -5 for CCW. The
      // segment's rotation goes in separately and does not turn this vector.
      const Vector2 v(flag == F::MAP_FLAGS_WOOSH_CW ? Rand::GetRandomFloat(5, 20) : Rand::GetRandomFloat(-20, -5), 0);
      const float size = Rand::GetRandomFloat(0.01f, 1);
      if (Rand::CoinToss(0.5f))
        PM::AddAdditiveParticle(PC::ROTAT_AIR_WOOSH, at, v, size, s.rotation, 0, -1);
      else
        PM::AddBackAdditiveParticle(PC::ROTAT_AIR_WOOSH, at, v, size, s.rotation, 0, -1);
      return true;
    }
    case F::MAP_FLAGS_TORCH:
      Sound::PlaySpre(Sound::SPRE_TORCH, loc, Sound::RANGE_CLOSE);
      {
        // The draws are taken into locals because C++ leaves the evaluation order of function
        // arguments unspecified. Inlining them could change which random number feeds which value.
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
        const auto draw1 = SmokeTraj();
        PM::AddBackRefractParticle(PC::REFRACT_SMOKE, loc, draw1, draw0, 0, 0, -1);
      }
      // The toss is made on each pass, so at about 30 passes a second a 0.2 chance gives roughly
      // six puffs a second per view.
      if (Rand::CoinToss(0.2f)) {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
        const auto draw1 = SmokeTraj();
        PM::AddBackSubtractiveParticle(PC::SMOKE, loc, draw1, draw0, 0, 0, -1);
      }
      {
        const auto draw0 = RandFire();
        const auto draw1 = Rand::GetRandomFloat(0.1f, 0.2f);
        const auto draw2 = FireTraj();
        // The integer after the flicker draw differs by kind of fire: 1 for the torch, 2 for the
        // fireplace, 3 for the brazier and brand, 4 for the camp fire.
        PM::AddBackAdditiveParticle(PC::FIRE, loc, draw2, draw1, draw0, 1, -1);
      }
      if (Rand::CoinToss(0.1f)) {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.2f);
        const auto draw1 = SparkTraj();
        PM::AddBackAdditiveParticle(PC::TORCH_SPARK, loc, draw1, draw0, 0, 0, -1);
      }
      return true;
    // Unlike the other fires, this one uses the Add calls without Back for its smoke, flame and
    // sparks, and it adds no refracting smoke.
    case F::MAP_FLAGS_CAMP_FIRE:
      Sound::PlaySpre(Sound::SPRE_TORCH, loc, Sound::RANGE_CLOSE);
      {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
        const auto draw1 = SmokeTraj();
        PM::AddSubtractiveParticle(PC::SMOKE, loc, draw1, draw0, 0, 0, -1);
      }
      {
        const auto draw0 = RandFire();
        const auto draw1 = Rand::GetRandomFloat(0.25f, 0.5f);
        const auto draw2 = FireTraj();
        PM::AddAdditiveParticle(PC::FIRE, loc, draw2, draw1, draw0, 4, -1);
      }
      if (Rand::CoinToss(0.1f)) {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.2f);
        const auto draw1 = SparkTraj();
        PM::AddAdditiveParticle(PC::TORCH_SPARK, loc, draw1, draw0, 0, 0, -1);
      }
      return true;
    case F::MAP_FLAGS_FIREPLACE:
      Sound::PlaySpre(Sound::SPRE_TORCH, loc, Sound::RANGE_CLOSE);
      {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
        const auto draw1 = SmokeTraj();
        PM::AddBackSubtractiveParticle(PC::SMOKE, loc, draw1, draw0, 0, 0, -1);
      }
      {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
        const auto draw1 = SmokeTraj();
        // Shifts the second puff by up to 20 units each way, so the two puffs of one pass don't
        // start from the same point.
        const auto draw2 = Rand::GetRandomVec2(-20, 20, -20, 20);
        PM::AddBackSubtractiveParticle(PC::SMOKE, loc + draw2, draw1, draw0, 0, 0, -1);
      }
      {
        const auto draw0 = RandFire();
        const auto draw1 = Rand::GetRandomFloat(0.25f, 0.5f);
        const auto draw2 = FireTraj();
        PM::AddBackAdditiveParticle(PC::FIRE, loc, draw2, draw1, draw0, 2, -1);
      }
      {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
        const auto draw1 = SmokeTraj();
        PM::AddBackRefractParticle(PC::REFRACT_SMOKE, loc, draw1, draw0, 0, 0, -1);
      }
      return true;
    // Flame, smoke and refraction start 10, 15 and 20 units toward smaller Y from the segment,
    // while sparks start at the segment itself.
    case F::MAP_FLAGS_BRAZIER:
      Sound::PlaySpre(Sound::SPRE_TORCH, loc, Sound::RANGE_CLOSE);
      if (Rand::CoinToss(0.2f)) {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
        const auto draw1 = SmokeTraj();
        PM::AddBackSubtractiveParticle(PC::SMOKE, loc - Vector2(0, 15), draw1, draw0, 0, 0, -1);
      }
      {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
        const auto draw1 = SmokeTraj();
        PM::AddBackRefractParticle(PC::REFRACT_SMOKE, loc - Vector2(0, 20), draw1, draw0, 0, 0, -1);
      }
      {
        const auto draw0 = RandFire();
        const auto draw1 = FireTraj();
        PM::AddBackAdditiveParticle(PC::FIRE, loc - Vector2(0, 10), draw1, 0.25f, draw0, 3, -1);
      }
      if (Rand::CoinToss(0.1f)) {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.2f);
        const auto draw1 = SparkTraj();
        PM::AddBackAdditiveParticle(PC::TORCH_SPARK, loc, draw1, draw0, 0, 0, -1);
      }
      return true;
    case F::MAP_FLAGS_BRAND_FIRE:
      Sound::PlaySpre(Sound::SPRE_TORCH, loc, Sound::RANGE_CLOSE);
      if (Rand::CoinToss(0.1f)) {
        const auto draw0 = Rand::GetRandomFloat(0.05f, 0.15f);
        const auto draw1 = SmokeTraj();
        PM::AddBackSubtractiveParticle(PC::SMOKE, loc, draw1, draw0, 0, 0, -1);
      }
      {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.3f);
        const auto draw1 = SmokeTraj();
        PM::AddBackRefractParticle(PC::REFRACT_SMOKE, loc - Vector2(0, 10), draw1, draw0, 0, 0, -1);
      }
      {
        const auto draw0 = RandFire();
        const auto draw1 = FireTraj();
        PM::AddBackAdditiveParticle(PC::FIRE, loc, draw1, 0.25f, draw0, 3, -1);
      }
      if (Rand::CoinToss(0.1f)) {
        const auto draw0 = Rand::GetRandomFloat(0.1f, 0.2f);
        const auto draw1 = SparkTraj();
        PM::AddBackAdditiveParticle(PC::TORCH_SPARK, loc, draw1, draw0, 0, 0, -1);
      }
      return true;
    case F::MAP_FLAGS_OBELISK_LIMIT: {
      // Returning false keeps a dormant obelisk out of the emission count.
      if (!GameState::State().upsideDown) return false;
      // The quarter turn makes rotation 0 point along negative Y: d is (0, -1) and side is (1, 0).
      // Draws of 50 along and 4 across then place the spark at loc + (4, -50).
      const float a = s.rotation - PI / 2;
      const Vector2 d(std::cos(a), std::sin(a));
      const Vector2 side(-d.Y, d.X);
      const auto draw0 = Rand::GetRandomFloat(-10, 10);
      const auto draw1 = Rand::GetRandomFloat(1, 100);
      const Vector2 at = loc + d * draw1 + side * draw0;
      const auto draw2 = Rand::GetRandomFloat(0, 0.1f);
      const auto draw3 = Rand::GetRandomFloat(0, 200);
      PM::AddBackAdditiveParticle(PC::OBELISK_GLOW, at, d * draw3, draw2, 0, 0, -1);
      return true;
    }
    default: return false;
  }
}

// One view's emitter pass over the play layer around the scroll chunk.
void EmitPass(Map& map, const CamMgr& cam) {
  // Only this choice uses cam. Scroll and screen size come from ScrollManager's shared state,
  // which must already hold this view's values when the pass runs.
  const int l = cam.indoors > 0.5f ? Layer::I_MID : Layer::O_MID;
  const std::vector<Seg>& segs = map.layer[static_cast<size_t>(l)].seg;
  const int cx = MapGrid::ChunkX(ScrollManager::State().scroll.X),
            cy = MapGrid::ChunkY(ScrollManager::State().scroll.Y);
  const Vector2 screen = ScrollManager::State().screenSize;
  const MapSheetList& sheets = Textures::State().tex;
  // Matches the 600 unit offset at which Emit spawns water, scaled by a depth factor for the
  // screen test.
  const float widen = 600 * ScrollManager::State().cannedDepth[0];
  for (int gx = cx - 1; gx <= cx + 1; ++gx)
    for (int gy = cy - 1; gy <= cy + 1; ++gy)
      for (int i : map.mapGrid.GetSegs(gx, gy, l)) {
        // The grid stores indices, not segments, so each is checked against the current list.
        // Without the test, -1 would turn into a huge size_t.
        if (i < 0 || i >= static_cast<int>(segs.size())) continue;
        const Seg& s = segs[static_cast<size_t>(i)];
        const int flag = MapFlagOf(s, sheets);
        if (flag == 0) continue;
        const Vector2 pos = ScrollManager::GetScreenLocPlane(s.loc, ScrollManager::DEPTH_ONE);
        const float extra = (flag == F::MAP_FLAGS_TRICKLE || flag == F::MAP_FLAGS_V_TRICKLE) ? widen : 0;
        // Only the vertical limits widen, since a trickle's water can be in view while its segment
        // is not. With widen at 600 and a 1080 high screen, a trickle passes from -600 to 1680,
        // other emitters from 0 to 1080, ends excluded.
        if (!(pos.X > 0 && pos.X < screen.X && pos.Y > -extra && pos.Y < screen.Y + extra)) continue;
        // Counts segments that emitted, not particles; one seen in two views counts twice.
        if (Emit(s, i, flag)) ++map.segEmissions;
      }
}

}  // namespace

void Map::Update(float frameTime) {
  UpdateDelta(frameTime);
  // Passes only when the clock crosses a thirtieth of a second. Going from 1.02 to 1.03 truncates
  // to 30 both times and returns; going on to 1.04 gives 31 and emits. A long frame that crosses
  // several steps still gets one pass.
  if (static_cast<int>(30 * pDelta) == static_cast<int>(30 * delta)) return;
  // Must come before the passes, which read their segment indices from the grid. Being below the
  // time check, a requested rebuild waits for the next emitter step.
  if (mapGrid.needsUpdate) mapGrid.Create(*this);
  // One pass per player view, each through its player's camera.
  PlayerViews::AnyView([this](const CamMgr& cam) {
    EmitPass(*this, cam);
    // False lets AnyView carry on to the next view.
    return false;
  });
}
