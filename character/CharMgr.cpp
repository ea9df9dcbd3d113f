#include "character/CharMgr.h"

#include <array>
#include <memory>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "character/CharDraw.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "character/draw/CharEffects.h"
#include "map/Layer.h"
#include "online/CharSequenceMgr.h"
#include "online/PropCharMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"

std::unique_ptr<Character[]> CharMgr::NewPool() {
  // The slots a reset world handed over, already fresh, or, the first time,
  // new ones: every field at its start value, components bound.
  std::unique_ptr<Character[]> pool = std::move(Program().keptSlots);
  if (!pool) pool = std::make_unique<Character[]>(MAX_CHARS);
  for (int i = 0; i < MAX_CHARS; ++i) {
    Character& c = pool[i];
    c.exists = false;
    c.ID = i;
    c.playerIdx = -1;
  }
  return pool;
}

void CharMgr::KeepPool(std::unique_ptr<Character[]> slots) {
  if (!slots) return;
  // Made fresh here, before the next world is made: nothing of a character
  // runs while that world is half built.
  for (int i = 0; i < MAX_CHARS; ++i) Character::MakeFresh(slots[i]);
  Program().keptSlots = std::move(slots);
}

int CharMgr::GetMainCharSlot() {
  const int idx = GameState::Program().mainPlayerIdx;
  if (idx < 0 || idx >= PlayerMgr::MAX_PLAYERS || !PlayerMgr::State().player[idx]) return -1;
  return PlayerMgr::State().player[idx]->charIdx;
}

int CharMgr::AddCharacter(std::string_view monster, Vector2 loc, int face, int playerIdx, int team) {
  auto& s = State();
  const int mainSlot = GetMainCharSlot();
  for (int i = 0; i < MAX_CHARS; ++i) {
    if (s.character[i].exists || i == mainSlot) continue;
    // An unknown kind takes no slot: the spawn is dropped like a full pool.
    if (!s.character[i].Init(monster, loc, face, playerIdx, team)) return -1;
    if (s.maxChars < i + 1) s.maxChars = i + 1;
    s.pairs.Place(i);
    return i;
  }
  return -1;
}

int CharMgr::AddCharacter(const Seg& seg, int mapIdx) {
  // The spawn record faces 1 - its flag (0 right, 1 left); any other value
  // from the file faces left.
  const int face = seg.intFlag == 0 ? Character::FACE_RIGHT : Character::FACE_LEFT;
  const int i = AddCharacter(seg.texture, seg.loc, face, -1, Character::TEAM_BAD_GUYS);
  if (i > -1) State().character[i].mapIdx = mapIdx;
  return i;
}

void CharMgr::Update(float frameTime, float realTime) {
  auto& s = State();
  if (DebugMgr::State().disableCharUpdates) {
    for (int i = 0; i < MAX_CHARS; ++i) {
      Character& c = s.character[i];
      if (!c.exists || c.playerIdx < 0) continue;
      if (Player* p = c.GetPlayer()) c.keys.Update(p->gamepadIdx, frameTime, realTime);
    }
    return;
  }
  int last = -1;
  if (!Program().allSlotPairs) s.pairs.Open(s.character.get(), MAX_CHARS);
  struct ClosePairs {
    CharPairIndex& pairs;
    ~ClosePairs() { pairs.Close(); }
  } closePairs{s.pairs};
  // A character spawned during the pass at a higher slot runs in this pass.
  for (int i = 0; i < MAX_CHARS; ++i) {
    if (!s.character[i].exists) continue;
    s.character[i].Update(frameTime, realTime);
    s.pairs.Place(i);
    last = i;
  }
  s.maxChars = last + 1;
  AskForLooks();
  PropCharMgr::Update(frameTime);
  CharSequenceMgr::Update(frameTime, realTime);
}

void CharMgr::ReleaseUnshownHolds() {
  auto& s = State();
  if (!s.character) return;
  for (int i = 0; i < MAX_CHARS; ++i) {
    Character& c = s.character[i];
    if (!c.exists || c.grabbedBy < 0 || c.grabbedBy >= MAX_CHARS) continue;
    const Character& h = s.character[c.grabbedBy];
    if (h.exists && h.grabbing == c.ID && !CharDraw::PoseShowsHolder(c)) c.BreakHold();
  }
}

void CharMgr::AskForLooks() {
  // The players' own looks come first, every update until they are in.
  auto& s = State();
  bool playersIn = true;
  std::array<Vector2, PlayerMgr::MAX_PLAYERS> players;
  size_t count = 0;
  for (int i = 0; i < s.maxChars; ++i) {
    Character& c = s.character[i];
    if (!c.exists || c.playerIdx < 0) continue;
    playersIn = c.draw.AskForLook(true) && playersIn;
    if (count < players.size()) players[count++] = c.loc;
  }
  // Then the look not yet in nearest to a player, one at a time: sheets
  // load one after another, so asking for every look at once would only
  // hold back the ones in view.
  if (!playersIn || Textures::Streaming()) return;
  Character* nearest = nullptr;
  float best = 0;
  for (int i = 0; i < s.maxChars; ++i) {
    Character& c = s.character[i];
    if (!c.exists || c.playerIdx >= 0 || c.draw.LookAsked()) continue;
    float d = 0;
    for (size_t k = 0; k < count; ++k) {
      const float dk = Vector2::DistanceSquared(c.loc, players[k]);
      if (k == 0 || dk < d) d = dk;
    }
    if (!nearest || d < best) nearest = &c, best = d;
  }
  if (nearest) nearest->draw.AskForLook();
}

void CharMgr::Draw() {
  // A dying boss drawn this frame switches the mode on again.
  CharEffects::State().dyingBossMode = false;
  if (!DebugMgr::State().drawChars || DebugMgr::State().disableCharDraw) return;
  auto& s = State();
  s.areEnemies = false;
  // Capes and robes are meshes in screen pixels of this view.
  CharCapeVertexBufferDraw::SetProjection(ScrollManager::State().screenSize);
  CharRobeVertexBufferDraw::SetProjection(ScrollManager::State().screenSize);
  for (int i = s.maxChars - 1; i >= 0; --i) {
    Character& c = s.character[i];
    if (!c.exists || c.ivrenholdIdx != -1 || c.grabbedByExe != -1) continue;
    c.Draw(false);
    if (c.grabbingExe > -1 && c.grabbingExe < MAX_CHARS && s.character[c.grabbingExe].exists)
      s.character[c.grabbingExe].Draw(false);
  }
  PropCharMgr::Draw();
  CharSequenceMgr::Draw();
}

void CharMgr::DrawIvrenholdChars() {
  auto& s = State();
  for (int i = s.maxChars - 1; i >= 0; --i)
    if (s.character[i].exists && s.character[i].ivrenholdIdx != -1) s.character[i].Draw(false);
}

void CharMgr::DrawDyingBosses() {
  auto& s = State();
  for (int i = s.maxChars - 1; i >= 0; --i) {
    Character& c = s.character[i];
    if (c.exists && c.boss && c.dyingFrame > 0 && c.dyingFrame < 1.6f) c.Draw(true);
  }
}

Character* CharMgr::GetKiller(const Character& c) {
  if (c.lastHitBy < 0 || c.lastHitBy >= MAX_CHARS) return nullptr;
  Character& k = State().character[c.lastHitBy];
  return k.exists && &k != &c ? &k : nullptr;
}

Character* CharMgr::GetPlayerCharacter(const Player* player) {
  if (!player || player->charIdx < 0 || player->charIdx >= MAX_CHARS) return nullptr;
  return &State().character[player->charIdx];
}
