/*
 * Runs one breakable floor piece through intact, shaky and destroyed and back to intact. Press
 * refills standingFrame and marks the piece as stood on; Update uses up that mark, so Press has to
 * be repeated for each frame of standing. standingFrame decides whether the piece keeps shaking,
 * progFrame how near it is to breaking or growing back. Break passes the collapse to the pieces on
 * both sides, which later do the same through their own Update.
 */
#include "map/RotWood.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/Rand.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/Map.h"
#include "map/MapDraw.h"
#include "map/MapEntityMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

// Sprites-sheet cell of the first slat; slat k uses SLAT_CELL + k.
constexpr int SLAT_CELL = 108;
// A neighbour of a breaking piece starts this far into its own break.
constexpr float NEIGHBOUR_PROGRESS = 0.9f;
// Longer than the 0.1 s such a neighbour still has to go, so its shaking does not run out before
// it breaks.
constexpr float NEIGHBOUR_STANDING = 0.2f;

// Slats start 8 px above the cell's top and follow in 6 px steps, centred across it: cell (3, 10)
// gives (224, 312) for the first and (224, 336) for the fifth.
Vector2 SlatLoc(const RotWood& w, int k) {
  return Vector2(static_cast<float>(w.x) * 64 + 32, static_cast<float>(w.y) * 32 - 8 + 6 * static_cast<float>(k));
}

}  // namespace

bool RotWood::Press() {
  const bool wasStill = standingFrame > 0;
  standingFrame = STANDING_TIME;
  pressed = true;
  return wasStill;
}

void RotWood::Update(Map& map, float frameTime) {
  const bool stoodOn = pressed;
  pressed = false;
  switch (phase) {
    case PHASE_INTACT:
      if (standingFrame > 0) {
        phase = PHASE_SHAKY;
        progFrame = 0;
      }
      break;
    case PHASE_SHAKY:
      // Settling clears progFrame, so the next step starts a full second again. Until then
      // progress only pauses: 0.6 s of standing, a short hop off and just over 0.4 s more still
      // break the piece.
      if (standingFrame <= 0) {
        phase = PHASE_INTACT;
        progFrame = 0;
        collapsing = false;
        break;
      }
      standingFrame -= frameTime;
      // Only standing brings the break nearer: whoever steps off in time
      // leaves it shaking until it settles.
      if (stoodOn || collapsing) progFrame += frameTime;
      if (progFrame > BREAK_TIME) Break(map);
      break;
    case PHASE_DESTROYED:
      progFrame += frameTime;
      if (progFrame > REGROW_TIME) {
        phase = PHASE_INTACT;
        progFrame = 0;
        // A press while the piece was gone would otherwise set it shaking the moment it is back.
        standingFrame = 0;
      }
      break;
    default: break;
  }
}

void RotWood::Break(Map& map) {
  for (int dx : {-1, 1}) {
    if (!map.InGrid(x + dx, y)) continue;
    RotWood* n = MapEntityMgr::GetRotWood(map.GetCell(x + dx, y).col);
    if (!n || n == this) continue;
    // Destroyed neighbours match neither branch, so the collapse does not run back to where it
    // began.
    if (n->phase == PHASE_INTACT) {
      n->phase = PHASE_SHAKY;
      n->progFrame = NEIGHBOUR_PROGRESS;
      n->standingFrame = NEIGHBOUR_STANDING;
      n->collapsing = true;
    } else if (n->phase == PHASE_SHAKY) {
      n->progFrame = std::max(n->progFrame, NEIGHBOUR_PROGRESS);
      n->standingFrame = std::min(n->standingFrame, NEIGHBOUR_STANDING);
      n->collapsing = true;
    }
  }
  phase = PHASE_DESTROYED;
  progFrame = 0;
  standingFrame = 0;
  collapsing = false;
  Sound::Play3DSound("wood", loc, Sound::RANGE_CLOSE);
  for (int k = 0; k < SLATS; ++k) {
    const Vector2 at = SlatLoc(*this, k);
    // Drawn into locals one by one because C++ leaves the order of argument evaluation open; this
    // keeps the game's random sequence in a fixed order.
    const auto draw0 = Rand::GetRandomFloat(0, 6.28f);
    const auto draw1 = Rand::GetRandomVec2(-30, 30, -40, 0);
    const auto draw2 = Rand::GetRandomVec2(-20, 20, -10, 10);
    ParticleManager::AddBackNormalParticle(ParticleCatalog::SMASH_SMOKE, at + draw2, draw1, draw0, 0, 0, -1);
    const auto draw3 = Rand::GetRandomFloat(-0.3f, 0.3f);
    const auto draw4 = Rand::GetRandomVec2(-60, 60, -150, 0);
    ParticleManager::AddNormalParticle(ParticleCatalog::ROT_WOOD_BIT, at, draw4, 1, draw3, SLAT_CELL + k, -1);
  }
  const int code = Map::COL_ROT_WOOD_START_IDX + ID;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = pool[i];
    if (!c.exists || c.state != Character::STATE_GROUND) continue;
    // Looks 4 px below the feet for this piece's own code, so characters on the neighbouring
    // pieces stay grounded until theirs break.
    if (CharCols::GetCol(c.loc + Vector2(0, 4)) != code) continue;
    c.state = Character::STATE_AIR;
    c.traj.Y = 0;
    c.anim.SetAnimation("fly");
  }
}

void RotWood::Draw(float alpha) const {
  const int idx = MapDraw::Content().sprites.Idx();
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size())) return;
  XTexture* sprites = Textures::State().tex[static_cast<size_t>(idx)].get();
  if (!sprites || !sprites->IsLoaded()) return;
  const Vector2 centre = ScrollManager::GetScreenLocPlane(loc, 0);
  const Vector2 screen = ScrollManager::State().screenSize;
  if (centre.X < -100 || centre.Y < -100 || centre.X > screen.X + 100 || centre.Y > screen.Y + 100) return;
  float h = 1, a = alpha;
  if (phase == PHASE_DESTROYED) {
    if (progFrame < REGROW_TIME - 0.5f) return;
    // Over the last half second the slats grow and fade in together: at 9.75 s height and alpha
    // are both at half of their full values.
    h = std::min(1.0f, 2 * (progFrame - (REGROW_TIME - 0.5f)));
    a *= h;
  }
  const float scale = ScrollManager::State().cannedDepth[0] * 0.55f;
  for (int k = 0; k < SLATS; ++k) {
    // Drawing draws no random numbers (the game's stream stays the same
    // whether or not a frame is drawn): the shake is a fast wobble.
    const float rot = phase == PHASE_SHAKY ? 0.1f * std::sin(progFrame * 53 + static_cast<float>(k) * 1.7f) : 0.0f;
    sprites->Draw(ScrollManager::GetScreenLocPlane(SlatLoc(*this, k), 0), SLAT_CELL + k, Vector2(scale, scale * h), rot,
                  1, 1, 1, a);
  }
}
