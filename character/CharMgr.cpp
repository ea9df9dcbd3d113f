#include "character/CharMgr.h"

#include <memory>

#include "player/Player.h"

namespace {
std::unique_ptr<Character[]> g_pool;
}

void CharMgr::Init() {
  if (!g_pool) g_pool = std::make_unique<Character[]>(MAX_CHARS);
  for (int i = 0; i < MAX_CHARS; ++i) {
    g_pool[i] = Character{};
    g_pool[i].ID = i;
  }
  character = g_pool.get();
  maxChars = 0;
}

void CharMgr::Reset() {
  g_pool.reset();
  character = nullptr;
  maxChars = 0;
}

// The per-character update is added with the character code.
void CharMgr::Update(float) {}

Character* CharMgr::GetPlayerCharacter(const Player* player) {
  if (!character || !player) return nullptr;
  for (int i = 0; i < MAX_CHARS; ++i)
    if (character[i].exists && character[i].playerIdx == player->ID) return &character[i];
  return nullptr;
}
