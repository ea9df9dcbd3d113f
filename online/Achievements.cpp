/*
 * Turns achievement numbers into names and passes awards, queries and resets on to the online
 * service, which holds the results.
 */
#include "online/Achievements.h"

#include <string>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "online/SteamServiceMgr.h"
#include "player/PlayerMgr.h"

void Achievements::AwardAchievement(int id, Player*) {
  // Ids outside the name table are dropped, which keeps the index below within bounds.
  if (id < 0 || id >= TOTAL_ACHIEVEMENTS) return;
  SteamServiceMgr::AwardAchievement(std::string(achievementName[static_cast<size_t>(id)]));
}

void Achievements::AwardAchievement(int id) {
  if (GameState::Program().coopPlayerIdx >= 0)
    if (Player* coop = PlayerMgr::GetCoopPlayer()) AwardAchievement(id, coop);
  AwardAchievement(id, PlayerMgr::GetMainPlayer());
}

void Achievements::CheckAchievements() {
  for (std::string_view n : achievementName) {
    const std::string name(n);
    GameConsole::WriteLine(name + ": " + (SteamServiceMgr::GetHasAchievement(name) ? "True" : "False"));
  }
}

void Achievements::ResetAchievements() { SteamServiceMgr::ResetAchievements(); }
