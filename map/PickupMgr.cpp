#include "map/PickupMgr.h"

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/MapMgr.h"
#include "particles/ParticleManager.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace {
constexpr float kStep = 1.0f / 60.0f;
}

int PickupMgr::FreeSlot() {
  auto& s = State();
  for (Pickup& p : s.pickup)
    if (!p.exists && p.ID != s.held) return p.ID;
  // Every slot in use: the oldest ordinary pickup makes room.
  Pickup* oldest = nullptr;
  for (Pickup& p : s.pickup)
    if (p.ID != s.held && p.IsOrdinary() && (!oldest || p.serial < oldest->serial)) oldest = &p;
  return oldest ? oldest->ID : -1;
}

int PickupMgr::Drop(const std::vector<std::string>& drops, Vector2 loc, const std::string& flag) {
  if (drops.empty()) return -1;
  const int slot = FreeSlot();
  if (slot < 0) {
    GameConsole::WriteLine("Pickup: every slot holds a key or an overflow; a drop is lost");
    return -1;
  }
  auto& s = State();
  Pickup& p = s.pickup[static_cast<size_t>(slot)];
  // Set works on a scratch pickup so that a drop with no valid item leaves
  // a recycled slot as it was. Pure scratch, so it may be a static: each
  // call's Set writes every field read here before it is read (main thread
  // only), and the loot traded with the slot's keeps the vector's storage
  // for the next drop.
  static Pickup scratch;
  if (!scratch.Set(drops, loc, flag)) return -1;
  std::swap(p.loot, scratch.loot);
  p.loc = scratch.loc;
  p.flag = scratch.flag;
  p.isSharedDrop = scratch.isSharedDrop;
  p.droppedByCharacter = false;
  p.exists = true;
  p.serial = s.nextSerial++;
  return slot;
}

void PickupMgr::DropAndPickup(const std::vector<std::string>& drops, const std::string& flag) {
  Pickup reward;
  reward.ID = -1;
  if (!reward.Set(drops, Vector2(), flag)) return;
  reward.isSharedDrop = false;
  reward.AddToInv(PlayerMgr::GetMainPlayer());
  if (PlayerMgr::HasCoopPlayer()) reward.AddToInv(PlayerMgr::GetCoopPlayer());
}

int PickupMgr::GetPickup(const Player* p) {
  const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  if (!c || c->state != Character::STATE_GROUND) return -1;
  for (const Pickup& k : State().pickup) {
    if (!k.exists) continue;
    const Vector2 d = k.loc - c->loc;
    if (d.Y > -64 && d.Y < 64 && d.X > -120 && d.X < 120) return k.ID;
  }
  return -1;
}

bool PickupMgr::AddToInv(int slot, Player* p) { return Valid(slot) && State().pickup[static_cast<size_t>(slot)].AddToInv(p); }

void PickupMgr::Update(float frameTime) {
  auto& s = State();
  s.frame += frameTime;
  if (s.frame <= kStep) return;
  s.frame -= kStep;
  const Map* map = MapMgr::Content().map;
  auto& pools = ParticleManager::State().particleList;
  ParticleList& back = pools[ParticleManager::BACK_ADD];
  ParticleList& fore = pools[ParticleManager::FORE_ADD];
  for (Pickup& p : s.pickup)
    if (p.exists) p.Step(map, back, fore);
}

int PickupMgr::Count() {
  int n = 0;
  for (const Pickup& p : State().pickup) n += p.exists ? 1 : 0;
  return n;
}
