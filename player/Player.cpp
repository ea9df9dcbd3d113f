#include "player/Player.h"

#include <algorithm>
#include <string>

#include "base/GameState.h"
#include "map/MapMgr.h"
#include "online/Achievements.h"
#include "online/BottleMessageMgr.h"
#include "online/SteamServiceMgr.h"
#include "player/PlayerMgr.h"

bool Player::GetFlag(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

void Player::SetFlag(std::string_view flag) {
  if (GetFlag(flag)) return;
  flags.emplace_back(flag);
  if (flag == "masterless_6_talk_2") Achievements::AwardAchievement(23, this);
  if (flag == "4_desp_talk_3") Achievements::AwardAchievement(22, this);
  if (flag == "3_choppy_talk_4") Achievements::AwardAchievement(24, this);
  if (ID != GameState::coopPlayerIdx) MapMgr::ProcessFlagSet(this);
}

// The bonuses of the hired NPCs of the zone's shrine come with the shrine
// services; until then no player has a creed, so no bonus is ever set.
void Player::SetIvrenholdBonuses(int) {}

void Player::EnterZone(int area) {
  const std::string flag = "zone_ent_" + std::to_string(area);
  zoneEnterFirstTime = !GetFlag(flag);
  if (zoneEnterFirstTime) SetFlag(flag);
  zoneEnter = area;
  zoneEnterFrame = 3.0f;
  for (Player* p : {PlayerMgr::GetMainPlayer(), GameState::coopPlayerIdx >= 0 ? PlayerMgr::GetCoopPlayer()
                                                                                        : nullptr})
    if (p) p->SetIvrenholdBonuses(area);
  SteamServiceMgr::newArea = true;
  BottleMessageMgr::SetSeen();
}

// The reward (kind, lost-currency holder, rings, shrine bonus, new game
// plus) and the delayed credits the player's update pays out come with the
// player code; until then a kill pays nothing.
void Player::AddVesk(const MonsterDef&, const Character&) {}
