/*
 * Keeps a fixed array of bottles that are placed, aged, found by a reader and drawn. AddMessage
 * fills the first free slot, and totalBottleMessages bounds the loops of the other passes. Draw
 * marks what is on screen as seen, and from then on UpdateMessages counts its life down. A slot is
 * freed just by clearing active, so indices stay stable while a bottle lives.
 */
#include "online/BottleMessageMgr.h"

#include <algorithm>
#include <chrono>

#include "base/GameConsole.h"
#include "base/SheetHandle.h"
#include "character/Character.h"
#include "online/SteamServiceMgr.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

int BottleMessageMgr::AddMessage(const std::string& owner, Vector2 loc, const std::string& message,
                                 const std::string& recipient, int votes, float life) {
  // Waits up to one second for the lock; on a timeout the message is dropped with -1, just as when
  // the list is full.
  std::unique_lock<std::timed_mutex> guard(lock, std::chrono::seconds(1));
  if (!guard.owns_lock()) return -1;
  auto& s = State();
  for (const BottleMessage& b : s.bottleMessage)
    if (b.active && b.loc == loc) return -1;
  for (int i = 0; i < TOTAL_BOTTLE_MESSAGES; ++i) {
    BottleMessage& b = s.bottleMessage[static_cast<size_t>(i)];
    if (b.active) continue;
    // The slot is reset first so that seen and other fields of its former bottle do not carry
    // over.
    b = BottleMessage{};
    b.sender = owner;
    b.loc = loc;
    b.message = message.substr(0, MAX_CHARS);
    b.recipient = recipient;
    b.votes = votes;
    b.frame = life;
    b.active = true;
    b.demoBottle = owner == DEMO_OWNER;
    // Only grows here: filling a hole below the highest used slot leaves the count as it is.
    s.totalBottleMessages = std::max(s.totalBottleMessages, i + 1);
    if (SteamServiceMgr::Program().verbose && !b.demoBottle)
      GameConsole::WriteLine("Message inited: " + b.message + " " + std::to_string(static_cast<int>(loc.X)) + "," +
                             std::to_string(static_cast<int>(loc.Y)));
    return i;
  }
  return -1;
}

void BottleMessageMgr::UpdateMessages(float frameTime) {
  const bool online = PlayerMgr::GetOnlineCapable();
  auto& s = State();
  for (int i = 0; i < s.totalBottleMessages; ++i) {
    BottleMessage& b = s.bottleMessage[static_cast<size_t>(i)];
    if (!b.active) continue;
    // Going offline removes the bottles of players at once and keeps the tutorial ones.
    if (!online && !b.demoBottle) {
      b.active = false;
      continue;
    }
    if (b.seen || b.demoBottle) {
      b.frame -= frameTime;
      if (b.frame <= 0) b.active = false;
    }
  }
  // The count drops by at most one per call: with slots 1 and 2 of three freed, it goes from 3 to
  // 2 and then to 1 on the next update.
  if (s.totalBottleMessages > 0 && !s.bottleMessage[static_cast<size_t>(s.totalBottleMessages - 1)].active)
    --s.totalBottleMessages;
}

void BottleMessageMgr::SetSeen() {
  for (BottleMessage& b : State().bottleMessage)
    if (b.active) b.seen = true;
}

int BottleMessageMgr::GetBottle(const Character& c) {
  const auto& s = State();
  for (int i = 0; i < s.totalBottleMessages; ++i) {
    const BottleMessage& b = s.bottleMessage[static_cast<size_t>(i)];
    if (!b.active) continue;
    // The vertical band is tested first; after that the reader has to face the bottle from less
    // than REACH_SIDE away.
    if (c.loc.Y < b.loc.Y - REACH_ABOVE || c.loc.Y > b.loc.Y + REACH_BELOW) continue;
    const float dx = b.loc.X - c.loc.X;
    if ((dx > 0 && dx < REACH_SIDE && c.face == Character::FACE_RIGHT) ||
        (dx < 0 && dx > -REACH_SIDE && c.face == Character::FACE_LEFT))
      return i;
  }
  return -1;
}

void BottleMessageMgr::HideBottle(int idx) {
  if (idx < 0 || idx >= TOTAL_BOTTLE_MESSAGES) return;
  State().bottleMessage[static_cast<size_t>(idx)].active = false;
}

const BottleMessage* BottleMessageMgr::Get(int idx) {
  if (idx < 0 || idx >= TOTAL_BOTTLE_MESSAGES) return nullptr;
  const BottleMessage& b = State().bottleMessage[static_cast<size_t>(idx)];
  // The pointer leads into the slot itself, so it shows another message once the slot is reused.
  return b.active ? &b : nullptr;
}

void BottleMessageMgr::Draw() {
  std::unique_lock<std::timed_mutex> guard(lock, std::chrono::seconds(1));
  if (!guard.owns_lock()) return;
  const int sheetIdx = Content().consumables.Idx();
  XTexture* sheet = sheetIdx >= 0 && sheetIdx < static_cast<int>(Textures::State().tex.size())
                        ? Textures::State().tex[static_cast<size_t>(sheetIdx)].get()
                        : nullptr;
  const float scale = ScrollManager::GetSize(0);
  const Vector2 screen = ScrollManager::State().screenSize;
  auto& s = State();
  for (int i = 0; i < s.totalBottleMessages; ++i) {
    BottleMessage& b = s.bottleMessage[static_cast<size_t>(i)];
    if (!b.active) continue;
    const Vector2 at = ScrollManager::GetScreenLoc(b.loc - Vector2(0, 12), 0);
    if (at.X < 0 || at.Y < 0 || at.X > screen.X || at.Y > screen.Y) continue;
    // Set before the sheet is checked, so a bottle on screen starts to age even while its texture
    // is not loaded.
    b.seen = true;
    // Fades in over the first second of a full life and out over the last: a frame of 28.4 gives
    // 29 - 28.4 = 0.6, and 0.3 gives 0.3.
    const float alpha = std::clamp(b.frame > MAX_FRAME - 1 ? MAX_FRAME - b.frame : b.frame, 0.0f, 1.0f);
    if (sheet && sheet->IsLoaded()) sheet->Draw(at, BOTTLE_IDX, Vector2(0.5f * scale, 0.5f * scale), 0, 1, 1, 1, alpha);
  }
}
