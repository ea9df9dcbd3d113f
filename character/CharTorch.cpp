/*
 * Simulates and draws a chain of flame nodes that follows a moving point. Set pins node 0 to the
 * point and, once the spawn clock has run out, shifts the chain and seeds a new head. Update runs
 * the clocks, ages the nodes and pulls the inner ones toward the middle of their neighbours; Draw
 * stretches one sprite over each gap. Update raises addParticle and a following Set spends it on
 * rune sparks, so the two must alternate for the sparks to keep their pace.
 */
#include "character/CharTorch.h"

#include <cmath>

#include "audio/Sound.h"
#include "base/Rand.h"
#include "character/Character.h"
#include "content/LootCodes.h"
#include "particles/BaseParticle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/Player.h"

namespace {

bool HasRune(const Character* c, int rune) {
  const Player* p = c ? c->GetPlayer() : nullptr;
  return p && p->runes[rune];
}

}  // namespace

void TorchNode::Init(Vector2 at) {
  loc = at;
  idx = Rand::GetRandomInt(5, 9);  // cells 5..8
  traj = Rand::GetRandomVec2(-200, 300, -300, -100);
  if (Rand::CoinToss(0.1f)) traj = traj + Rand::GetRandomVec2(-1000, 1000, -1000, 1000);
  frame = Rand::GetRandomFloat(0.35f, 0.4f);
  active = true;
}

void TorchNode::Update(float frameTime) {
  if (frame <= 0) return;
  frame -= frameTime;
  loc = loc + traj * frameTime;
}

void CharTorch::Set(Vector2 loc) {
  active = true;
  node[0].loc = loc;
  // The first call gathers the whole chain at the flame, so no link stretches in from the world
  // origin. These nodes have no life yet and stay hidden until real ones shift into their places.
  if (!inited) {
    for (int i = 1; i < MAX_NODES; ++i) {
      node[static_cast<size_t>(i)].loc = loc;
      node[static_cast<size_t>(i)].traj = Rand::GetRandomVec2(-1000, 1000, -1000, 1000);
    }
    inited = true;
  }
  if (addParticle && c && c->playerIdx > -1) {
    const bool ether = HasRune(c, Rings::RUNE_BLUE_ETHER);
    const bool red = HasRune(c, Rings::RUNE_RED_BLOCK);
    for (int i = 4; i <= 7; ++i) {
      const TorchNode& n = node[static_cast<size_t>(i)];
      for (const auto& [has, flags] : {std::pair{ether, 1}, std::pair{red, 0}})
        if (has && Rand::CoinToss(0.1f))
          ParticleManager::AddAdditiveParticle(ParticleCatalog::BLOCK_GLOW, n.loc, n.traj * 0.1f,
                                               Rand::GetRandomFloat(0.01f, 0.2f), 0, flags, c->ID);
    }
  }
  Sound::PlaySpre(3, loc, 0);
  if (frame <= 0) {
    frame = MAX_FRAME;
    // Copies from the tail forward, so each node is read before it is overwritten. Running upward
    // would spread the head over the whole chain.
    for (int i = MAX_NODES - 1; i > 0; --i) node[static_cast<size_t>(i)] = node[static_cast<size_t>(i - 1)];
    node[0].Init(loc);
    if (c && c->IsUpsideDown()) node[0].traj.Y = -node[0].traj.Y;
  }
}

void CharTorch::Update(float frameTime) {
  frame -= frameTime;
  addParticle = false;
  if (active) {
    const float before = uberFrame;
    uberFrame += frameTime;
    if (uberFrame >= 1) uberFrame -= std::floor(uberFrame);
    // A wrap counts as a crossing too: 0.99 to 0.01 gives steps 59 and 0.
    addParticle = std::floor(before * 60) != std::floor(uberFrame * 60);
  }
  for (TorchNode& n : node) n.Update(frameTime);
  for (int i = 1; i < MAX_NODES - 1; ++i) {
    TorchNode& n = node[static_cast<size_t>(i)];
    const Vector2 mid = (node[static_cast<size_t>(i - 1)].loc + node[static_cast<size_t>(i + 1)].loc) * 0.5f;
    // At 1/60 s a node covers a third of the way to the midpoint, which smooths the wild drifts.
    n.loc = n.loc + (mid - n.loc) * (frameTime * 20);
  }
  if (frame < -1) active = false;
}

Vector3 CharTorch::TrailColor() const {
  Vector3 col(1, 1, 1);
  if (!c || c->playerIdx < 0) return col;
  const bool red = HasRune(c, Rings::RUNE_RED_BLOCK);
  const bool ether = HasRune(c, Rings::RUNE_BLUE_ETHER);
  if (red && ether) col.Y = 0.25f;
  else if (red) col.Y = col.Z = 0.5f;
  else if (ether) col = Vector3(0.5f, 0.6f, 1);
  return col;
}

void CharTorch::Draw() {
  if (!inited) return;
  const Vector3 col = TrailColor();
  const ParticleDraw dc = ParticleDraw::Read();
  for (int i = 1; i < MAX_NODES; ++i) {
    const TorchNode& n = node[static_cast<size_t>(i)];
    // A node born with 0.4 s of life therefore shows for 0.3 s.
    if (n.frame <= 0.1f) continue;
    const TorchNode& prev = node[static_cast<size_t>(i - 1)];
    const Vector2 seg = prev.loc - n.loc;
    BaseParticle::DrawFromTexture(dc, (n.loc + prev.loc) * 0.5f, n.idx,
                                  Vector2(seg.Length() * 0.0115f, 0.25f * (n.frame + 0.4f)), std::atan2(seg.Y, seg.X),
                                  col.X, col.Y, col.Z, n.frame * 2);
  }
  const TorchNode& head = node[0];
  BaseParticle::DrawFromTexture(dc, head.loc, head.idx, Vector2(0.2f, 0.2f), head.frame, col.X, col.Y, col.Z, 1);
}
