#include "online/Achievements.h"

// Offline: there is no service to record the award.
void Achievements::AwardAchievement(int, Player*) {}
