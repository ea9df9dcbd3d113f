#pragma once
// A player's bestiary: per monster kind, how often the player killed it,
// was killed by it and saw each of its six drops fall. The bestiary screen
// shows only kinds with an entry.
//
// Entries are kept sorted by kind name, so the save block of a bestiary is
// the same bytes however the kills came in.
#include <array>
#include <map>
#include <string>

class BinaryReader;
class BinaryWriter;
class Character;
class MonsterDef;

struct PlayerBeast {
  static constexpr int TOTAL_DROPS = 6;
  int kills = 0;
  int killedBy = 0;
  // How often drop entry 0..5 of the kind's drop list fell.
  std::array<int, TOTAL_DROPS> drops{};
  bool operator==(const PlayerBeast&) const = default;

  void Write(BinaryWriter& w) const;
  // Throws DataError on a negative count.
  void Read(BinaryReader& r);
};

class PlayerBeasts {
 public:
  std::map<std::string, PlayerBeast> playerBeast;

  // One kill of kind `name` (the entry is made when missing); the ruin ghost
  // and the ruin knight are one beast in two bodies, so each kill counts for
  // both.
  void AddKill(const std::string& name);
  void AddKill(const MonsterDef& def);
  // Drop entry `drop` (0..5) of kind `name` fell; other indices are ignored.
  void AddDrop(const std::string& name, int drop);
  void AddDrop(const MonsterDef& def, int drop);
  // The player died to kind `name`, or to the kind of `killer` (nothing when
  // the killer has no kind).
  void AddKilledBy(const std::string& name);
  void AddKilledBy(const Character& killer);

  // The kind has an entry (a kill or a death to it is enough).
  bool HasBeast(const MonsterDef& def) const;
  // Drop entry i of the kind fell at least once.
  bool HasBeastDrop(const MonsterDef& def, int i) const;

  void Reset() { playerBeast.clear(); }
  void CopyFrom(const PlayerBeasts& other) { playerBeast = other.playerBeast; }

  // The save block: an int count, then per entry the kind name and its
  // record (kills, killedBy, six drop counts), in name order.
  void Write(BinaryWriter& w) const;
  // Replaces the bestiary with the block at the reader. A damaged block (a
  // count beyond the bytes left, a truncated entry, a negative count, a kind
  // named twice) throws DataError naming the save and the offset, and the
  // bestiary is left as it was.
  void Read(BinaryReader& r);
};
