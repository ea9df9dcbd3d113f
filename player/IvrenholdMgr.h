#pragma once
// The shrines of the map (up to 40), built from the map's shrine segments:
// claims, rests and the creed loadout, hired NPCs, desecration with its
// guardian waves, and the queries of which shrine a character stands in
// and what a player may do there. The state that outlives a load is kept
// on the player (ivrenholdCreed, ivrenholdVisitCount, ivrenholdPilgrim)
// and copied to and from the shrines.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Vector.h"

class Character;
class Map;
class Player;
struct Seg;
class InvLoot;

// One character slot of a shrine.
struct IvrenholdChar {
  // Character pool index, -1 none, 9999 moved to the off-screen reserve.
  int charIdx = -1;
  int monsterIdx = -1;
  float spawnTime = 0;
  float settingAlpha = 0;
  bool operator==(const IvrenholdChar&) const = default;
};

struct Ivrenhold {
  // Character slots: hired NPCs 0..3, pilgrims 4..7; CHAR_ICON names the
  // altar in the talk-target query.
  static constexpr int CHAR_MERCH_1 = 0;
  static constexpr int CHAR_MERCH_4 = 3;
  static constexpr int CHAR_PILGRIM_1 = 4;
  static constexpr int CHAR_PILGRIM_4 = 7;
  static constexpr int CHAR_ICON = 8;
  static constexpr int TOTAL_CHARS = 8;
  static constexpr int TOTAL_MERCHANTS = 4;
  static constexpr float BASE_TIME = 3.0f;
  // Hired NPC types.
  static constexpr int MERCHANT_OFF = 0;
  static constexpr int MERCHANT_PRIEST = 1;
  static constexpr int MERCHANT_MERCHANT = 2;
  static constexpr int MERCHANT_BLACKSMITH = 3;
  static constexpr int MERCHANT_MAGE = 4;
  static constexpr int MERCHANT_ALCHEMIST = 5;
  static constexpr int MERCHANT_GUIDE = 6;
  static constexpr int MERCHANT_LEADER = 7;
  static constexpr int MERCHANT_SELLSWORD = 8;
  // AddMerchant: the type already serves here / every slot is taken.
  static constexpr int HIRE_ALREADY = -1;
  static constexpr int HIRE_FULL = -2;
  // The altar's consumable cell while nobody holds the shrine.
  static constexpr int UNCLAIMED_ICON = 71;

  int ID = 0;
  // Owning creed 0 (none) .. 9.
  int creed = 0;
  int visitcount = 0;
  // Cell of the marker segment (world x / 64, y / 32).
  int x = 0, y = 0;
  // Bounds in cells (x by 64, y by 32 world units).
  int left = 0, right = 0, top = 0, bottom = 0;
  // Altar point.
  Vector2 loc{};
  // Collision area at the altar.
  int area = 0;
  // The marker segment (its index in the map's shrine order) and the
  // altar's consumable cell.
  int segIdx = -1;
  int imgIdx = UNCLAIMED_ICON;
  // Map sequence fired on a claim; empty none.
  std::string trigger{};
  // A small shrine (a rest point without altar).
  bool shrine = false;
  // Claim flash timer and the shrine's running clock.
  float claimFrame = 0;
  float frame = 0;
  // Seconds since a desecration started; 0 while none runs.
  float desecrationFrame = 0;
  // The guardian wave under way and how many the desecration sends; the
  // fade of its look (0 .. 1).
  int desecrationWave = 0;
  int desecrationWavesTotal = 0;
  float desecrationAlpha = 0;
  std::array<IvrenholdChar, TOTAL_CHARS> ivrenholdChar{};
  // The NPC type hired into slot 0..3 (MERCHANT_*).
  std::array<int, TOTAL_MERCHANTS> merchant{};

  // A shrine from its marker segment (cell, bounds, the keyword lines of
  // its text) and its index; `area` is the collision area at the altar.
  static Ivrenhold FromSegment(const Seg& seg, int id, int area);

  // Reads the keyword lines of a shrine segment's text.
  void ParseText(std::string_view text);
  // Empties the 8 character slots; slot i's hire arrives BASE_TIME + i +
  // up to 10 s after its shrine is claimed.
  void ResetChars();
  // Hires `type`: the slot taken (a coin toss orders the slots 1, 2, 0, 3
  // or 2, 1, 3, 0), HIRE_ALREADY or HIRE_FULL.
  int AddMerchant(int type);
  // Player p claims the shrine with an idol of creed `idolFlags` (1..9):
  // the achievement, the shrine's sequence, a quake, creed and icon set.
  void Claim(int idolFlags, Player& p);
  // The altar shows the idol of `idolFlags`.
  void SetIcon(int idolFlags);
  // Player p rests here: beams, the cleanse and fill, a dying partner
  // revived, the shrines refreshed, the creed loadout refilled.
  void RefreshChar(Player& p);
  // Refills player p's creed loadout from this shrine's creed.
  void SetCreedLoadout(Player& p);
  // Issues item k (0..3) of creed c to player p; returns the count added.
  int AddCreedItem(Player& p, int k, int c) const;
  // Removes the shrine's characters bar its hired NPCs (guardians and
  // pilgrims) and ends a desecration.
  void RemoveIvrenholdChars();
  // Sets the shrine up from player p's record for shrine idx.
  void InitFromPlayerCreed(Player& p, int idx);
  // Whether character c fills one of the shrine's slots.
  bool ContainsIvrenholdChar(int c) const;
  // Spawns the two guardians of the current wave.
  void AddGuardian();
  void Update(float frameTime);
  // Nobody holds the altar against the other creeds: a claimed full shrine
  // with no desecration running (the music and the camera read this).
  bool IsClaimedAltar() const { return !shrine && creed > 0 && desecrationFrame <= 0; }
  Vector2 GetPilgrimLoc(int i) const {
    static constexpr float kOffset[4] = {-500, -250, 250, 500};
    return loc + Vector2(i >= 0 && i < 4 ? kOffset[i] : 0.0f, 0);
  }
  void Draw(float alpha) const;
  void DrawFore(float alpha) const;
  void DrawMapBack(float alpha) const;

  // A consumable of the creed loadout (its flags).
  static bool IsCreedLoadoutItem(const InvLoot& item);
  // The monster kind of a hired NPC of `type` for `creed`: the base name,
  // with the creed's suffix when the monster catalogue knows that kind.
  static std::string GetIvrenholdCharName(int type, int creed);
  static int GetIvrenholdCharMonsterIdx(int type, int creed);
  // Awards the achievement of joining `creed` (none for fool and bones).
  static void SetCreedAchievement(int creed, Player* p);

  bool operator==(const Ivrenhold&) const = default;

 private:
  void UpdateDesecration(float frameTime);
  void UpdateHired(float frameTime);
  void UpdateAmbient(float before);
  void EndDesecration();
};

class IvrenholdMgr {
 public:
  static constexpr int MAX_IVRENHOLDS = 40;
  // A claim query's answer for a shrine somebody already holds: + index.
  static constexpr int IVRENHOLD_OTHER_CREED = 1000;
  // Empty entries where the map has no shrine.
  std::array<std::optional<Ivrenhold>, MAX_IVRENHOLDS> ivrenholds{};

  // Rebuilds the table from the shrine segments of layer 15, then layer 5;
  // a shrine's index is its segment's place in that order.
  void InitFromMap(Map& map);
  // How many shrines the map gave.
  int Count() const;
  void Update(float frameTime);

  // The first shrine whose cell bounds hold the character's cell (the
  // bottom bound taken one cell lower), else -1.
  int GetIvrenholdIn(const Character* c) const;
  // The claim target of shrine idx for player p: idx for an unowned shrine
  // in reach of its altar, idx + IVRENHOLD_OTHER_CREED for an owned one,
  // else -1 (never for the co-op player).
  int GetIvrenholdClaim(const Player& p, int idx) const;
  // What player p may talk to in shrine idx: CHAR_ICON the altar, 0..3 a
  // hired NPC's slot, -1 nothing.
  int GetIvrenholdBuy(const Player& p, int idx) const;
  // The creed of the shrine p's character stands in, 0 none.
  int GetIvrenholdCreed(const Player& p) const;
  // The reserve: a slot of a shrine holding character c is marked 9999 and
  // returned (-1 none); the parked character goes back into (idx, slot).
  int TransferIvrenholdCharToReserve(int c);
  void TransferReserveCharToIvrenhold(int idx, int slot, int c);

  // Player p's arrays from the shrines (new game, credits): each present
  // shrine's creed, visits and hired types; creed 0 for absent ones.
  void InitToPlayer(Player& p) const;
  // The shrines from player p's arrays (load). A record that names shrines
  // this map does not have is refused, logged, and leaves the shrines as
  // the map built them: false.
  bool InitFromPlayer(Player& p);
  // Ends every running desecration and removes its shrine's characters.
  void RemoveDesecratingChars();
  // Draws the shrines near the scroll point: the shrine and its back
  // layer, its foreground, and its distant map layer.
  void Draw(float alpha) const;
  void DrawFore(float alpha) const;
  void DrawMapBack(float alpha) const;

  bool operator==(const IvrenholdMgr&) const = default;
};
