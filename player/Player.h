#pragma once
// One of the four player slots: everything that belongs to the person
// rather than to the body on screen (the body is a pooled Character, found
// with CharMgr::GetPlayerCharacter). Identity and gamepad, the currency
// Vesk (which is also experience) and gold, story flags, creed and shrine
// records, the run's statistics, the per-player sub-objects and the menu key
// edges every menu reads. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "character/Character.h"
#include "content/SkillTree.h"
#include "hud/PlayerDraw.h"
#include "map/VeskStatueMgr.h"
#include "menu/MenuMgr.h"
#include "menu/PlayerDebug.h"
#include "platform/input/Input.h"
#include "player/CamMgr.h"
#include "player/PlayerBeasts.h"
#include "player/PlayerChallenges.h"
#include "player/PlayerDialog.h"
#include "player/PlayerInv.h"
#include "player/PlayerMap.h"
#include "player/PlayerPrompts.h"
#include "player/PlayerStats.h"

class BinaryWriter;
class CharEquipment;
class MonsterDef;

// A speck of Vesk flying to the HUD counter (started by the HUD).
struct VeskBit {
  Vector2 loc{}, traj{};
  // 1 at the start, falling by a quarter per second; idle at 0.
  float frame = 0;
  float scale = 0;
  // Sprite cell: 0, or a random cell 41..49.
  int idx = 0;
  float brite = 0;
  // Starts at `start` (screen pixels), flying away from the screen centre
  // and back, jittered.
  void Reset(Vector2 start);
  void Update(float frameTime);
};

// One line of the items-received list.
struct PlayerPickup {
  int invIdx = 0;
  int category = 0;
  int catalogIdx = 0;
  int count = 0;
  // Fade-in, 1 when listed and falling to 0.
  float inFrame = 0;
};

// A delayed credit: `count` Vesk paid when `frame` (seconds) runs out.
struct VeskAdd {
  float frame = 0;
  int count = 0;
};

struct PlayerState;

class Player {
 public:
  // Save version.
  static constexpr int VERSION = 29;
  static constexpr int TOTAL_RUNES = 8;
  // Seconds each page of the items-received list shows, and its lines.
  static constexpr float PICKUP_MAX_FRAME = 3.0f;
  static constexpr int PICKUPS_PER_SHOW = 7;
  // World Y coordinates of the ending's drop: below END_GAME_START the
  // character is in the ending.
  static constexpr float END_GAME_START = 47900.0f;
  static constexpr float END_GAME_START_2000 = 49900.0f;
  static constexpr float END_GAME_END_2000 = 52000.0f;
  static constexpr float END_GAME_END_1750 = 52250.0f;
  static constexpr float END_GAME_END = 54000.0f;

  static constexpr int TOTAL_VESK_BITS = 64;
  static constexpr int TOTAL_VESK_ADDS = 8;
  static constexpr int TOTAL_CREEDS = 10;
  static constexpr int TOTAL_CREED_UNLOCKS = 4;
  static constexpr int TOTAL_NPC_STANDING = 32;
  static constexpr int TOTAL_IVRENHOLDS = 40;
  static constexpr int TOTAL_PILGRIMS = 4;
  static constexpr int TOTAL_IVRENHOLD_BONUSES = 9;
  // The flag list of a fresh player.
  static constexpr const char* EMPTY_FLAG = "___empty___";
  // The largest counts a save may hold: kills, deaths, rests, corruption,
  // shrine visits, item and bestiary counts (each raised by one at a time,
  // so over a billion more fit before an int would overflow), and play time
  // (a century of 100 ns ticks); Vesk and gold (held, tied up or in a
  // statue) are 0 .. MAX_AMOUNT. The save reader refuses anything beyond
  // them, so every sum that play adds to them saturates at these same limits
  // (Saturate::AddAmount, Saturate::Add64): ordinary play never writes a
  // record its reader refuses.
  static constexpr int MAX_TALLY = 1'000'000'000;
  static constexpr int MAX_AMOUNT = INT32_MAX;
  static constexpr int64_t MAX_PLAY_TICKS = int64_t{100} * 365 * 24 * 3600 * 10'000'000;

  // Creates the specks and sub-objects, then Reset.
  explicit Player(int id);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // --- identity ---
  int ID;
  int gamepadIdx = -1;
  // Save slot 0..9.
  int dataIdx = 0;
  bool active = false;
  std::string name, nameStr;
  // Pool slot of the player's character, -1 none (CharMgr).
  int charIdx = -1;

  // --- currency ---
  int vesk = 0;
  // The HUD's counters, moving towards vesk and gold.
  int drawVesk = 0;
  int gold = 0;
  int drawGold = 0;
  // The HUD's plus-amount figures and how long they still show (s).
  int drawVeskAdd = 0;
  float drawVeskAddFrame = 0;
  int drawGoldAdd = 0;
  float drawGoldAddFrame = 0;
  float drawGoldOffset = 0;
  std::array<VeskAdd, TOTAL_VESK_ADDS> veskAdd{};

  // --- lost Vesk ---
  // Spawn position of the monster holding the lost Vesk ((0, 0) none) and
  // the amount it holds.
  Vector2 veskOwnerVec{};
  int veskTiedUp = 0;
  // Where the holder was seen this frame, and where it went to the
  // off-screen reserve (the HUD's pointer).
  Vector2 lastVeskLoc{}, lastVeskLocReserve{};
  std::array<VeskBit, TOTAL_VESK_BITS> veskBit{};
  Vector2 veskBitDrawLoc{};
  float veskBitDrawAlpha = 0;
  float veskBitDrawFrame = 0;

  // --- death statue ---
  VeskStatue statue;
  bool needsVeskStatue = false;
  // Seconds into dying when the statue is made; -1 none.
  float createVeskStatueFrame = -1;
  Vector2 veskStatueVec{};
  int veskStatueAnim = 0, veskStatueKey = 0, veskStatueFace = 0;
  // The statue of c's death at `place`: its pose recorded, the player's
  // whole Vesk moved into it, its picture asked for (map/VeskStatue.cpp).
  void CreateVeskStatue(Character& c, Vector2 place);

  // --- run record ---
  int kills = 0;
  int deaths = 0;
  bool hardcore = false;
  int ivrenholdRestCount = 0;
  // Corruption gathered from sin (0 .. ); some rings answer to 100 and more.
  int corruption = 0;
  int challengeType = 0;
  // Play time in 100 ns ticks, and the play-time clock (NowTicks) when
  // play last resumed.
  int64_t elapsedTimeTicks = 0;
  int64_t sessionStartTicks = 0;
  std::string elapsedTimeStr;
  int playthroughNumber = 0;
  int expungedCount = 0;

  // --- appearance ---
  int skinIdx = 0, skinClass = 0, hair = 0, hairColor = 0, beard = 0, beardColor = 0, eyeColor = 0;

  // --- creeds ---
  std::array<int, TOTAL_CREEDS> creedStanding{};
  // -1 apostate, 0 none, above 0 joined.
  std::array<int, TOTAL_CREEDS> creedLevel{};
  std::array<std::array<int, TOTAL_CREED_UNLOCKS>, TOTAL_CREEDS> creedUnlocks{};
  int currentCreedIdx = -1;
  std::array<int, TOTAL_NPC_STANDING> npcStanding{};

  // --- shrines ---
  // The creed each shrine was claimed for by this player.
  std::array<int, TOTAL_IVRENHOLDS> ivrenholdCreed{};
  std::array<int, TOTAL_IVRENHOLDS> ivrenholdVisitCount{};
  std::array<std::array<int, TOTAL_PILGRIMS>, TOTAL_IVRENHOLDS> ivrenholdPilgrim{};
  int lastIvrenholdIdx = -1;
  int pIvrenIn = -1;
  // Hired-NPC shrine bonuses by NPC type 1..8 (non-zero: set).
  std::array<int, TOTAL_IVRENHOLD_BONUSES> ivrenholdBonus{};
  // Where the character rises after death, and the shrine respawn point.
  Vector2 respawnLoc{}, ivrenholdRespawnLoc{};

  // --- story ---
  // A fresh player holds the single entry "___empty___".
  std::vector<std::string> flags{EMPTY_FLAG};
  bool runes[TOTAL_RUNES] = {};
  // Kind name of the boss last fought, "" none.
  std::string latestBossStr;

  // --- timers (seconds) ---
  // The priest's carrying time after a respawn.
  float respawnFrame = 0;
  // The fast-travel clock (5 s down to 0; the screen fades between 3 and 1)
  // and its destination.
  float fastTravelFrame = 0;
  Vector2 fastTravelDest{};
  float runeGetFrame = 0;
  int runeImgIdx = 0;
  // The level-up burst and how many levels it pays when it crosses 2.
  float levelupFrame = 0;
  int levelupCount = 0;
  // The zone banner: the area entered (-1 none), its clock, first visit.
  float zoneEnterFrame = 0;
  int zoneEnter = -1;
  bool zoneEnterFirstTime = false;
  float endGameFrame = 0;
  float namelessEndFrame = 0;
  // The loadout switch fade (1 right after a switch).
  float switchFrame = 0;
  float consumableScroll = 0;
  std::array<float, 2> auxPickerFrame{}, auxPickerAlpha{};
  float usablePickerFrame = 0, usablePickerAlpha = 0;
  float useRowFrame = 0;
  // Controller rumble asked by the game (0..1), counting down.
  float hitVibration = 0;

  // --- items received ---
  std::vector<PlayerPickup> pickup;
  float pickupFrame = 0;

  // --- menu keys (set by UpdateGamepad every frame) ---
  bool keyLeft = false, keyRight = false, keyUp = false, keyDown = false;
  bool keyAccept = false, keyBCancel = false, keyEscape = false;
  bool keyXInfo = false, keyYToggle = false, keyR3Toggle = false, keyL3Toggle = false;
  bool keyCatLeft = false, keyCatRight = false, keyStatsLeft = false, keyStatsRight = false;
  Vector2 keyHoldLAnalog{}, keyLAnalog{}, keyRAnalog{};
  float keyScroll = 0;
  float keyXHoldFrame = 0, keyYHoldFrame = 0, keyUpHoldFrame = 0, keyDownHoldFrame = 0;
  // Presses queued by the mouse (a click on a message box, a count picker's
  // arrows ...), turned into edges at the next key update.
  bool keyQueueAccept = false, keyQueueCancel = false, keyQueueLeft = false, keyQueueRight = false;
  bool keyQueueXOption = false, keyQueueYOption = false, keyQueueL3 = false;
  GamePadState prevGamepadState{};
  KeyboardState prevKeyState{};

  // --- sub-objects ---
  PlayerStats stats;
  PlayerStats compareStats;
  PlayerInv playerInv;
  PlayerPrompts prompts{this};
  PlayerDialog dialog{this};
  PlayerBeasts playerBeasts;
  PlayerChallenges challenge;
  PlayerDraw draw;
  CamMgr camMgr{this};
  MenuMgr menuMgr;
  PlayerDebug debug;
  SkillTreeDraw skillTreeDraw{Vector2(590, 520)};
  PlayerMap map;

  // Kills, deaths, Vesk, gold, play time, lost Vesk, statue, creed and
  // shrine records, runes and timers back to a new character's; the
  // bestiary emptied; flags = ["___empty___"].
  void Reset();
  void Activate(int gamepad);
  // Also stops the pad's rumble.
  void Deactivate();

  // Once per frame for an active player (PlayerMgr::Update).
  void Update(float frameTime, float realTime);
  // This player's HUD (the HUD pass calls it once per view).
  void Draw() { draw.Draw(*this); }
  // The menu key edges from this frame's pad and keyboard (the devices, or
  // the given states).
  void UpdateGamepad(float realTime);
  void UpdateGamepad(const GamePadState& pad, const KeyboardState& keys, float realTime);

  // The kill reward for `victim` of kind `def`, queued as a delayed credit.
  void AddVesk(const MonsterDef& def, const Character& victim);
  // Queues `amount` to be paid after `delay` seconds: the first idle slot
  // takes it; with all eight running it joins slot 0.
  void AddVesk(int amount, float delay);
  // `count` of an item through the inventory, listed in the items-received
  // list.
  void AddInvItem(std::string_view itemId, int count = 1);
  // Merges into the line of the same item (count added, fade kept) or
  // appends a line.
  void AddPickup(int invIdx, int category, int catalogIdx, int count);

  // Adds a story flag once and tells the map (not for the co-op player).
  void SetFlag(std::string_view flag);
  bool GetFlag(std::string_view flag) const;
  // Copies the whole record of `other` (its ID only with copyID); the
  // challenges are rebuilt from the flags.
  void CopyFrom(const Player& other, bool copyID);
  // Queues the autosave of this player with the character's equipment.
  void WriteCharSave(const Character& c);
  // The save record without its leading version (PlayerSave.cpp). Writing
  // first adds the play time since sessionStartTicks, recomputes
  // currentCreedIdx and adds the active challenges to the flags: the save
  // job calls it on its own copy of the player.
  void Write(BinaryWriter& writer, const CharEquipment& equipment);
  // Reads a record into this player and `equipment`. The record is outside
  // input: a count or length beyond the bytes left, a table index out of its
  // range or a position that is not finite throws DataError naming the field
  // and the offset, and leaves this player part-read. Save-slot entries are
  // read this way (CharSaveChar); live players take a record only by copying
  // a slot entry. Touches no other player and nothing process-wide.
  void Read(BinaryReader& reader, CharEquipment& equipment);
  // Reads a record into a scratch player, throwing where Read would: the
  // save job checks each record with it before the record replaces a slot.
  static void CheckRecord(BinaryReader& reader);

  // The play-time clock: monotonic, in 100 ns ticks, so a wall clock set
  // back never lowers the total (the running program's; tests may replace
  // it).
  static PlayerState& State();
  static int64_t NowTicks();
  // Adds the span since sessionStartTicks to elapsedTimeTicks (never less
  // than nothing) and starts a new span now.
  void UpdatePlayTime();
  // The seven appearance values into a character's equipment.
  void CopyAppearanceTo(CharEquipment& equipment) const;
  // The highest creed 0..9 joined (level above 0), or -1.
  int GetCurrentCreedIdx() const;
  // Rebuilds elapsedTimeStr: hours:minutes:seconds.
  const std::string& GetElapsedTimeStr();

  // The inventory, the talk box or a modal message is open, or a fast
  // travel fades the screen.
  bool CheckingInv() const;
  // The inventory is open, or the talk box is open and its dialog menu does
  // not show level 12.
  bool IsDarkMenuActive() const {
    return playerInv.active ||
           (dialog.active && !(dialog.menuMgr.active && dialog.menuMgr.curLev == DialogMenuMgr::LEVEL_VIEW_MESSAGE));
  }

  // The player's standing in a creed (below 0: opposed).
  int GetCreedStanding(int creed) const {
    return creed >= 0 && creed < TOTAL_CREEDS ? creedStanding[static_cast<size_t>(creed)] : 0;
  }
  // The shrine that serves area `zone` (this world map's table), -1 none.
  static int GetZoneIvrenhold(int zone);
  // Recomputes the hired-NPC bonuses for the entered zone.
  void SetIvrenholdBonuses(int zoneEnter);
  void ResetIvrenholdBonuses() { ivrenholdBonus.fill(0); }
  // Every shrine's creed and pilgrims back to 0.
  void ResetIvrenholds();
  // The main character entered zone `area` (a marker flag): the banner,
  // the first-visit flag, shrine bonuses, the online boards and the bottles.
  void EnterZone(int area);
  // After a load: items that the flags prove were obtained come back when
  // missing.
  void RepairCoopChar();

  // Y below which the good ending starts (its music and poem), and below
  // which the rescued character's splash timer runs.
  static constexpr float END_GAME_TRIGGER = 47500.0f;
  static constexpr float END_GAME_SPLASH = 52100.0f;
  // The endings (PlayerEndGame.cpp). InitEndGame: the ending music starts
  // (good: the fall into the sea; otherwise the helm taken), with the
  // poem. The fall below END_GAME_START is slowed, the character rescued
  // and, 60 s into the music, the credits start.
  void InitEndGame(bool good);
  void InitNamelessEndGame();
  void UpdateEndGameCharacter(Character& c);
  void UpdateNamelessEndGameCharacter(Character& c);
  // The fall speed allowed at height y in the ending.
  static float GetEndGameMaxFall(float y);
  // Starts the credits roll (game state 4).
  static void StartCredits();
  // The character has fallen into the ending (below END_GAME_START).
  bool IsEndGameCharacter(const Character* c) const { return c && c->loc.Y > END_GAME_START; }
  // Uses the current consumable.
  void FireUseItem(Character& c) { playerInv.FireUseItem(c); }

 private:
  void UpdateVibration(float frameTime);
  void UpdatePlaying(Character& c, float frameTime);
  void UpdateLevelUp(Character& c, float frameTime);
  void UpdateFastTravel(Character& c);
  void UpdatePickers(Character& c, float frameTime);
  void UpdateVeskAdds(float frameTime);
  void UpdateCounters(float frameTime);
  void UpdatePickups(float frameTime);
  void UpdateInventoryToggle(Character& c);
  // Seconds towards the next step of the HUD counters.
  float counterFrame = 0;
};

// The players' clock as the running program holds it.
struct PlayerState {
  int64_t (*clockTicks)() = nullptr;  // null: the steady clock
  bool operator==(const PlayerState&) const = default;
};
