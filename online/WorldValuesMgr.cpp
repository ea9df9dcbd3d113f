/*
 * Keeps named integer counters and turns two of them, the candle count and the hill's body count,
 * into world events. InitFromMap must register a name before it can change, because SetValue drops
 * unknown ones. SetValue marks the entry as changed, and the next Update compares it with its
 * threshold and calls WorldEventsMgr. The boss results sent by BossWin and BossLoss go straight to
 * the user statistics and do not touch the registry.
 */
#include "online/WorldValuesMgr.h"

#include <cctype>
#include <sstream>

#include "base/Saturate.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "online/SteamServiceMgr.h"
#include "online/WorldEventsMgr.h"
#include "player/Player.h"

namespace {

std::string Upper(std::string s) {
  // The cast matters: toupper is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void Register(const std::string& name, int value, int flags, const std::string& friendly) {
  WorldValue v;
  v.value = v.pValue = value;
  v.flags = flags;
  v.friendlyValue = friendly;
  // Replaces an entry of the same name, so a boss listed twice still has one pair of values.
  WorldValuesMgr::State().worldValue[name] = v;
}

}  // namespace

void WorldValuesMgr::InitFromMap(const Map& map) {
  State().worldValue.clear();
  for (const Seg& s : map.layer[Layer::LAYER_ENTITIES].seg) {
    if (!s.strFlag) continue;
    std::istringstream lines(*s.strFlag);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string first, second;
      // Needs two words and ignores the rest of the line: "boss crow" registers crow_win and
      // crow_loss.
      if (!(words >> first >> second) || first != "boss") continue;
      Register(second + WIN, 0, WorldValue::FLAGS_WIN, "boss " + second);
      Register(second + LOSS, 0, WorldValue::FLAGS_LOSE, "boss " + second);
    }
  }
  Register(OVERALL_BODYCOUNT, 0, WorldValue::FLAGS_NONE, "");
  Register(HILL_BODYCOUNT, 0, WorldValue::FLAGS_NONE, "");
  Register(HILL_BODY_THRESHOLD, 10, WorldValue::FLAGS_NONE, "");
  Register(CANDLE_COUNT, 0, WorldValue::FLAGS_NONE, "");
  Register(CANDLE_THRESHOLD, 10, WorldValue::FLAGS_NONE, "");
}

void WorldValuesMgr::SetValue(const std::string& name, int value) {
  auto& worldValue = State().worldValue;
  auto it = worldValue.find(name);
  if (it == worldValue.end()) return;
  // pValue is the value before the latest write, which lets Update detect a crossing.
  it->second.pValue = it->second.value;
  it->second.value = value;
  it->second.needsUpdate = true;
}

void WorldValuesMgr::IncrementValue(const std::string& name, int by) {
  // An unregistered name reads as 0 and SetValue then ignores it, so nothing is created here.
  SetValue(name, Saturate::Add(GetValue(name), by));
}

int WorldValuesMgr::GetValue(const std::string& name) {
  const auto& worldValue = State().worldValue;
  auto it = worldValue.find(name);
  return it == worldValue.end() ? 0 : it->second.value;
}

void WorldValuesMgr::Update(Player& p) {
  auto& worldValue = State().worldValue;
  auto candles = worldValue.find(CANDLE_COUNT);
  if (candles != worldValue.end() && candles->second.needsUpdate) {
    candles->second.needsUpdate = false;
    // At least 1, so the division below cannot be by zero.
    const int threshold = std::max(GetValue(CANDLE_THRESHOLD), 1);
    WorldEventsMgr::State().candleVal = std::clamp(static_cast<float>(candles->second.value) / threshold, 0.0f, 1.0f);
    if (candles->second.value >= threshold) {
      // Written directly rather than through SetValue, so the entry is not marked again and
      // candleVal stays at 1 until the next change of the count.
      candles->second.value = 0;
      WorldEventsMgr::OpenWindow(WorldEventsMgr::EVENT_CANDLE_TREE);
    }
  }
  auto hill = worldValue.find(HILL_BODYCOUNT);
  if (hill != worldValue.end() && hill->second.needsUpdate) {
    hill->second.needsUpdate = false;
    WorldValue& v = hill->second;
    const int threshold = std::max(GetValue(HILL_BODY_THRESHOLD), 1);
    // Detects the step over half the threshold. With 10, going from 5 to 6 passes (10 <= 10 and 12
    // > 10), while 6 to 7 does not.
    if (v.pValue * 2 <= threshold && v.value * 2 > threshold) {
      // The first pit forms only out of sight; otherwise the bodies wait.
      const EventSequence& pit = WorldEventsMgr::State().eventSequence[0];
      if (WorldEventsMgr::FarFrom(pit.loc, p) && WorldEventsMgr::RunSequence(0)) {
        WorldEventsMgr::AddWorldMessage("A pile of the dead has formed somewhere...");
      } else {
        // Undoes the step, so the next body crosses the half mark again and retries the pit.
        v.value = v.pValue;
      }
    }
    // Strictly above, unlike the candles: with a threshold of 10 the hill opens at 11.
    if (v.value > threshold) {
      v.value = 0;
      WorldEventsMgr::OpenWindow(WorldEventsMgr::EVENT_DEATH_HILL);
    }
  }
}

void WorldValuesMgr::BossWin(const std::string& flag) { SteamServiceMgr::IncrementStat(Upper(flag + WIN), 1); }
void WorldValuesMgr::BossLoss(const std::string& flag) { SteamServiceMgr::IncrementStat(Upper(flag + LOSS), 1); }
