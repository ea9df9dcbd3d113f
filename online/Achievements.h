#pragma once
// Achievements awarded by gameplay. The online service records them; while
// the game runs offline an award is dropped.
class Player;

class Achievements {
 public:
  // Awards achievement `id` (failures ignored); the player does not change
  // the online user.
  static void AwardAchievement(int id, Player* p);
};
