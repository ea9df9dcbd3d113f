#pragma once
// A player's bestiary: per monster kind, how often the player killed it,
// was killed by it and saw each of its six drops fall. Its save form and
// the bestiary screen come with the player code.
#include <array>
#include <map>
#include <string>

struct PlayerBeast {
  int kills = 0;
  int killedBy = 0;
  std::array<int, 6> drops{};
};

class PlayerBeasts {
 public:
  std::map<std::string, PlayerBeast> playerBeast;

  // One kill of kind `name`; the ruin ghost and the ruin knight are one
  // beast in two bodies, so each kill counts for both.
  void AddKill(const std::string& name) {
    ++playerBeast[name].kills;
    if (name == "ruinghost") ++playerBeast["ruinknight"].kills;
    else if (name == "ruinknight") ++playerBeast["ruinghost"].kills;
  }
  // Drop entry `drop` (0..5) of kind `name` fell; other indices are ignored.
  void AddDrop(const std::string& name, int drop) {
    if (drop < 0 || drop >= 6) return;
    ++playerBeast[name].drops[static_cast<size_t>(drop)];
  }
  void AddKilledBy(const std::string& name) { ++playerBeast[name].killedBy; }
  void Reset() { playerBeast.clear(); }
};
