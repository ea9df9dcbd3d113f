/*
 * Keeps one tally per monster kind, keyed by the kind's name, and saves and loads the whole set.
 * The Add calls create a kind's entry on first use, while the Has queries look it up without
 * creating one. Additions stop at Player::MAX_TALLY, the same limit the reader enforces, so a long
 * game still loads.
 */
#include "player/PlayerBeasts.h"

#include "base/FileMgr.h"
#include "base/Saturate.h"
#include "character/Character.h"
#include "content/MonsterDef.h"
#include "player/Player.h"

namespace {
// The smallest entry of the save block: a one-byte name length, then
// kills, killedBy and the six drop counts.
constexpr size_t MIN_ENTRY_BYTES = 1 + 4 * (2 + PlayerBeast::TOTAL_DROPS);

// A count the game adds to, within the save's tally limit.
int ReadTally(BinaryReader& r, const char* what) { return r.ReadInt32InRange(0, Player::MAX_TALLY, what); }
// One more of a count the save keeps, stopping at the reader's limit.
void CountOne(int& count) { count = Saturate::AddAmount(count, 1, Player::MAX_TALLY); }
}  // namespace

void PlayerBeast::Write(BinaryWriter& w) const {
  w.Write(static_cast<int32_t>(kills));
  w.Write(static_cast<int32_t>(killedBy));
  for (int d : drops) w.Write(static_cast<int32_t>(d));
}

// Fields come back in the order Write puts them; changing one side alone would misread existing
// saves.
void PlayerBeast::Read(BinaryReader& r) {
  kills = ReadTally(r, "bestiary kill count");
  killedBy = ReadTally(r, "bestiary killed-by count");
  for (int& d : drops) d = ReadTally(r, "bestiary drop count");
}

void PlayerBeasts::AddKill(const std::string& name) {
  CountOne(playerBeast[name].kills);
  // These two kinds share their kills: one kill of either adds 1 to both entries, so both become
  // known together.
  if (name == "ruinghost")
    CountOne(playerBeast["ruinknight"].kills);
  else if (name == "ruinknight")
    CountOne(playerBeast["ruinghost"].kills);
}

void PlayerBeasts::AddKill(const MonsterDef& def) { AddKill(def.name); }

void PlayerBeasts::AddDrop(const std::string& name, int drop) {
  // Checked before the map is touched, so a bad index neither writes outside drops nor creates an
  // entry.
  if (drop < 0 || drop >= PlayerBeast::TOTAL_DROPS) return;
  CountOne(playerBeast[name].drops[static_cast<size_t>(drop)]);
}

void PlayerBeasts::AddDrop(const MonsterDef& def, int drop) { AddDrop(def.name, drop); }

void PlayerBeasts::AddKilledBy(const std::string& name) { CountOne(playerBeast[name].killedBy); }

void PlayerBeasts::AddKilledBy(const Character& killer) {
  if (const MonsterDef* def = killer.GetDef()) AddKilledBy(def->name);
}

// Any entry counts, including one made by AddKilledBy or AddDrop with zero kills.
bool PlayerBeasts::HasBeast(const MonsterDef& def) const { return playerBeast.contains(def.name); }

bool PlayerBeasts::HasBeastDrop(const MonsterDef& def, int i) const {
  if (i < 0 || i >= PlayerBeast::TOTAL_DROPS) return false;
  auto it = playerBeast.find(def.name);
  return it != playerBeast.end() && it->second.drops[static_cast<size_t>(i)] > 0;
}

void PlayerBeasts::Write(BinaryWriter& w) const {
  w.Write(static_cast<int32_t>(playerBeast.size()));
  for (const auto& [name, beast] : playerBeast) {
    w.Write(std::string_view(name));
    beast.Write(w);
  }
}

void PlayerBeasts::Read(BinaryReader& r) {
  // An entry takes at least 33 bytes, 1 + 4 * (2 + 6), which lets an impossible count be refused
  // before the loop.
  const int32_t n = r.ReadCount(MIN_ENTRY_BYTES);
  std::map<std::string, PlayerBeast> read;
  for (int32_t i = 0; i < n; i++) {
    std::string name = r.ReadString();
    if (read.contains(name)) r.Fail("bestiary names kind \"" + name + "\" twice");
    read[std::move(name)].Read(r);
  }
  // Replaced only after the last entry has been read, so a throw midway leaves the old bestiary
  // intact.
  playerBeast = std::move(read);
}
