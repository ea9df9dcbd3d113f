/*
 * Turns drop strings into a pickup's items, lets the pickup sink to the ground, and hands its
 * items to the player who collects it. Set fills the loot, and AddToInv later decides for each
 * item what this player really gets before GiveItem stores it. What does not fit goes back through
 * PickupMgr::Drop as a new pickup, so collecting can change the slot array while it runs.
 * PickupMgrState::held guards the slot being emptied during that time.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "map/PickupMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace {

constexpr float kNudgeStep = 32.0f;
// At most 32 steps of 32 px, so loot deeper than 1024 px along its path stays in the wall.
constexpr int kNudgeSteps = 32;
constexpr float kFallStep = 3.0f;
// The probe lies this far below the next position, so loot that falls comes to rest about 44 to 47
// px above the ground.
constexpr float kGroundProbe = 44.0f;

// "id" or "id/count"; false (logged) for a malformed or non-positive count.
// A count above the largest stack is cut to it.
bool ParseDrop(std::string_view s, std::string_view& id, int& count) {
  const size_t slash = s.find('/');
  id = s.substr(0, slash);
  count = 1;
  if (slash == std::string_view::npos) return !id.empty();
  const std::string_view n = s.substr(slash + 1);
  const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
  // The number must fill the rest of the string: "x/3" gives 3, while "x/3b" and "x/" are refused.
  // A number too large for an int is refused as well, not cut to the stack limit.
  if (!id.empty() && ec == std::errc() && end == n.data() + n.size() && count > 0) {
    // No drop holds more than the largest stack.
    count = std::min(count, PlayerInv::AMMO_STACK_LIMIT);
    return true;
  }
  GameConsole::WriteLine("Pickup: malformed drop \"" + std::string(s) + "\" skipped");
  return false;
}

bool IsKeyLike(const LootDef& d, int category) {
  if (category == LootCatalog::CATEGORY_KEYS) return true;
  if (category != LootCatalog::CATEGORY_MATERIALS) return false;
  // The flags are compared as whole values, not as bits, so a material with a further flag set
  // does not match.
  if (d.flags == Materials::FLAGS_BLACK_PEARL && d.type != Materials::TYPE_DICE) return true;
  const bool gemType = (d.type >= Materials::TYPE_RED && d.type <= Materials::TYPE_WHITE) ||
                       (d.type >= Materials::TYPE_KRAEKEN && d.type <= Materials::TYPE_BEAST);
  return gemType && d.flags == Materials::FIRE_NOVA;
}

bool IsDice(const InvLoot& l) {
  const LootDef* d = l.GetDef();
  return d && l.category == LootCatalog::CATEGORY_MATERIALS && d->type == Materials::TYPE_DICE;
}

bool KnowsSpell(const Player& p, const InvLoot& l) {
  if (l.category != LootCatalog::CATEGORY_MAGIC) return false;
  // Compares catalogue positions, not names; an emptied inventory entry does not count as knowing
  // the spell.
  for (const InvLoot& have : p.playerInv.inventory)
    if (have.category == l.category && have.catalogIdx == l.catalogIdx && !have.Empty()) return true;
  return false;
}

InvLoot Named(std::string_view id) {
  InvLoot l;
  l.InitFromName(id);
  return l;
}

bool IsMainPlayer(const Player& p) { return p.ID == GameState::Program().mainPlayerIdx; }
bool IsCoopPlayer(const Player& p) { return p.ID == GameState::Program().coopPlayerIdx; }

}  // namespace

bool Pickup::HasStoryFlag() const { return !flag.empty() && flag != MAIN_PLAYER_FLAG && flag != COOP_PLAYER_FLAG; }

bool Pickup::IsOrdinary() const {
  // Any flag protects the pickup from being recycled, a story flag as well as an owner flag.
  if (!flag.empty()) return false;
  for (const InvLoot& l : loot)
    if (l.category == LootCatalog::CATEGORY_KEYS) return false;
  return true;
}

bool Pickup::Set(const std::vector<std::string>& drops, Vector2 at, std::string_view pickupFlag) {
  loot.clear();
  for (const std::string& s : drops) {
    std::string_view id;
    int count = 0;
    if (!ParseDrop(s, id, count)) continue;
    InvLoot l;
    l.InitFromName(id);
    if (l.Empty()) {
      GameConsole::WriteLine("Pickup: unknown item \"" + std::string(s) + "\" skipped");
      continue;
    }
    l.count = count;
    loot.push_back(std::move(l));
  }
  // The loot is already cleared here, but position and flags are still the old ones;
  // PickupMgr::Drop therefore works on a scratch pickup.
  if (loot.empty()) return false;

  loc = at;
  flag = std::string(pickupFlag);
  droppedByCharacter = false;
  // Loot inside a wall walks toward the main player until it is free.
  if (CharCols::TestCol(loc, false, 0)) {
    const Character* c = PlayerMgr::GetMainCharacter();
    if (c && c->loc.X != loc.X && c->loc.Y != loc.Y) {
      Vector2 step = c->loc - loc;
      // Scales the offset to a 32 px step. With the character 300 px right and 400 px below, the
      // distance is 500 and the step is (19.2, 25.6).
      step = step / std::sqrt(step.X * step.X + step.Y * step.Y) * kNudgeStep;
      for (int i = 0; i < kNudgeSteps && CharCols::TestCol(loc, false, 0); ++i) loc = loc + step;
    }
  }
  // Most loot is personal in co-op; keys and the materials the story turns
  // on go to both players for real.
  isSharedDrop = false;
  // One such item makes the whole drop shared, including the ordinary items beside it.
  for (const InvLoot& l : loot)
    if (const LootDef* d = l.GetDef(); d && IsKeyLike(*d, l.category)) isSharedDrop = true;
  return true;
}

void Pickup::GiveItem(Player& p, const InvLoot& item) {
  if (item.Empty()) return;  // an id the catalogue lacks, logged by the lookup
  const int slot = p.playerInv.Add(item, true, item.count);
  if (slot > -1) {
    // Must be read before AddPickup, which puts an entry in the list.
    const bool fresh = p.pickup.empty();
    p.AddPickup(slot, item.category, item.catalogIdx, item.count);
    if (!fresh) {
      // Restarts a display that is already running without a jump: 0.1 becomes PICKUP_MAX_FRAME -
      // 0.1, as far from the top as it was from zero. Larger values are raised to at least
      // PICKUP_MAX_FRAME - 0.25.
      if (p.pickupFrame < 0.25f)
        p.pickupFrame = Player::PICKUP_MAX_FRAME - p.pickupFrame;
      else
        p.pickupFrame = std::max(p.pickupFrame, Player::PICKUP_MAX_FRAME - 0.25f);
    }
    return;
  }
  // No room: back on the ground above the player, for this player only.
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!c) return;
  // Rebuilds the form ParseDrop reads, with the count added only above 1.
  std::string drop = item.name;
  if (item.count > 1) drop += "/" + std::to_string(item.count);
  const int again =
      PickupMgr::Drop({drop}, c->loc - Vector2(0, 50), IsMainPlayer(p) ? MAIN_PLAYER_FLAG : COOP_PLAYER_FLAG);
  if (again < 0) return;
  // Drop has just reset or recomputed both marks for the new slot, so they are copied from this
  // pickup afterwards.
  Pickup& n = PickupMgr::State().pickup[static_cast<size_t>(again)];
  n.droppedByCharacter = droppedByCharacter;
  n.isSharedDrop = isSharedDrop;
}

bool Pickup::AddToInv(Player* p) {
  if (!p) return false;
  if (flag == COOP_PLAYER_FLAG && !IsCoopPlayer(*p)) return false;
  if (flag == MAIN_PLAYER_FLAG && !IsMainPlayer(*p)) return false;
  const bool storyFlag = HasStoryFlag();
  const std::string taken = storyFlag ? flag + PICKED_UP : std::string();
  // Read once before the loop, so that all items of this pickup are judged alike; the flag itself
  // is set only after the last one. A flag "gate" is remembered as "gate_pkp".
  const bool takenBefore = storyFlag && p->GetFlag(taken);

  const int before = PickupMgr::State().held;
  // A co-op partner's turn can come when exists is already false, and FreeSlot would then offer
  // this very slot. An overflow drop would replace the loot vector the loop below is walking. The
  // old value is put back afterwards.
  PickupMgr::State().held = ID;
  for (const InvLoot& item : loot) {
    // Either condition, a known spell or a story pickup taken before, swaps the item for "vesk1".
    // The co-op rule below comes second and may replace that again.
    InvLoot give = KnowsSpell(*p, item) || takenBefore ? Named("vesk1") : item;
    // The co-op partner's consolation for loot that is not shared.
    if (IsCoopPlayer(*p) && !isSharedDrop && !IsDice(give))
      give = Named(Rand::CoinToss(0.5f) ? "vesk1" : "health_shard");
    GiveItem(*p, give);
  }
  PickupMgr::State().held = before;
  if (storyFlag && !takenBefore) p->SetFlag(taken);
  // Only the mark is cleared. The loot stays, so the second player can still be served from the
  // same pickup.
  exists = false;
  return true;
}

void Pickup::Step(const Map* map, ParticleList& back, ParticleList& fore) {
  using PC = ParticleCatalog;
  back.AddParticle(PC::PICKUP_GLOW, loc, Vector2(), 1, 0, 0, -1);
  fore.AddParticle(PC::PICKUP_GLOW, loc, Vector2(), 1, 0, 0, -1);
  // The two random draws are separate statements because the order in which function arguments are
  // evaluated is unspecified, and the random sequence would depend on it.
  const auto draw0 = Rand::GetRandomFloat(0.1f, 0.5f);
  const auto draw1 = Rand::GetRandomVec2(0, 50, -200, 0);
  back.AddParticle(PC::PICKUP_SMOKE, loc, draw1, draw0, 0, 0, -1);
  const Vector2 next = loc + Vector2(0, kFallStep);
  if (!CharCols::TestCol(map, next + Vector2(0, kGroundProbe), true, 0)) loc = next;
}
