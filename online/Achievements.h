#pragma once
// Achievements awarded by gameplay. The online service records them; while
// the game runs offline an award is dropped.
class Player;

class Achievements {
 public:
  // Awards achievement `id` (failures ignored); the player does not change
  // the online user.
  static void AwardAchievement(int id, Player* p);
  // Will check every achievement against player p's record, and clear
  // every achievement of the user (the debug menu's entries; they come with
  // the achievement code and do nothing until then).
  static void CheckAchievements(Player*) {}
  static void ResetAchievements() {}
};
