#pragma once
// A player's developer menu, floating in the world around its character
// (only while the configuration's debug key is exactly 1). Ten categories
// stand side by side, each a vertical list: tools and switches, a monster
// spawner, performance switches, and seven item lists that drop any item of
// the catalogue at the character's feet. It is driven by the character's
// debug keys; firing an entry closes it, running left or right closes it.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class Character;
class Player;

// One column of the menu.
struct PlayerStuffState;

class DebugCategory {
 public:
  virtual ~DebugCategory() = default;
  std::vector<std::string> item;
  std::string title;
  int selItem = 0;
  // The eased row.
  float selY = 0;
  // Eases selY toward the selection.
  void Update(float realTime);
  // Acts on the selected entry (nothing by default).
  virtual void Fire(Character&, Player&) {}
  // Builds entries that need loaded data (nothing by default).
  virtual void Refresh() {}
};

// The developer's tools and switches. A switch's text shows its state and
// is rebuilt when it flips.
class PlayerStuff : public DebugCategory {
 public:
  static constexpr int GOD_MODE = 0;
  static constexpr int GIVE_VESK = 1;
  static constexpr int ADD_SMASHABLE = 2;
  static constexpr int EVERYTHING_CHEST = 3;
  static constexpr int VESK_LOGGING = 4;
  static constexpr int SLOW_MO = 5;
  static constexpr int MONSTER_INFO = 6;
  static constexpr int NO_CLIP = 7;
  static constexpr int AUTO_DROP = 8;
  static constexpr int BOULDER_TEST = 9;
  static constexpr int COL = 10;
  static constexpr int SHOW_HUD = 11;
  static constexpr int BODIES_PIT_1 = 12;
  static constexpr int BODIES_PIT_2 = 13;
  static constexpr int BODIES_RESET = 14;
  static constexpr int VID_MODE = 15;
  static constexpr int UNLIMITED_AMMO = 16;
  static constexpr int GOLD = 17;
  static constexpr int TEST_ACHIEVEMENTS = 18;
  static constexpr int RESET_ACHIEVEMENTS = 19;
  static constexpr int TEST_DOOR = 20;
  static constexpr int FIX_DEMO_CHAR = 21;
  static constexpr int TEST_DYING_BOSS = 22;
  static constexpr int COOP_FOLLOW = 23;
  static constexpr int LAYER_WORK_MODE = 24;
  static constexpr int TEST_UPGRADE = 25;
  static constexpr int SHOW_COORDS = 26;
  static constexpr int SHOW_CHARS = 27;
  static constexpr int ONE_PUNCH = 28;
  static constexpr int ANALYZE_NPCS = 29;
  static constexpr int CORRUPTIFY = 30;
  static constexpr int TEST_NAMELESS_ESCAPE = 31;
  static constexpr int AUTO_SCARECROW = 32;
  static constexpr int END_WARP = 33;
  static constexpr int QUICK_CREDITS = 34;
  static constexpr int AUTO_UNAVAILABLE = 35;
  static constexpr int STRESS_CHAR_MODE = 36;
  static constexpr int AUTO_EXCEPTION = 37;
  static constexpr int TOTAL_ITEMS = 38;
  // "give vesk" pays this from the last levels on.
  static constexpr int LATE_LEVEL = 549;
  static constexpr int LATE_LEVEL_VESK = 100000;

  // Where the currency log goes (the running program's).
  static PlayerStuffState& State();

  PlayerStuff();
  ~PlayerStuff() override;
  PlayerStuff(const PlayerStuff&) = delete;
  PlayerStuff& operator=(const PlayerStuff&) = delete;
  void Fire(Character& c, Player& p) override;
  // The entry texts from the switches' states.
  void Refresh() override;
  // Turns the currency log on (opened for appending, its folder made when
  // missing, one line with the UTC date and time) or off (closed). The
  // switch turns on only once the file is open; a failure is logged.
  void SetVeskLogging(bool on);
  bool VeskLogOpen() const { return veskLog != nullptr; }

 private:
  std::FILE* veskLog = nullptr;
};

// Adds a character of the selected definition at the player's character.
class Spawnemy : public DebugCategory {
 public:
  Spawnemy();
  void Fire(Character& c, Player& p) override;
};

// Performance switches and the music.
class DebugPerformance : public DebugCategory {
 public:
  static constexpr int SHOW_FPS = 0;
  static constexpr int PARTICLE_STATS = 1;
  static constexpr int SIMPLE_DRAW = 2;
  static constexpr int PERF = 3;
  static constexpr int DISABLE_CHAR_UPDATES = 4;
  static constexpr int DISABLE_MAP_UPDATES = 5;
  static constexpr int DISABLE_PARTICLE_UPDATES = 6;
  static constexpr int DISABLE_CHAR_DRAW = 7;
  static constexpr int DISABLE_MAP_DRAW = 8;
  static constexpr int START_MUSIC = 9;
  static constexpr int MUSIC_VOL = 10;
  static constexpr int TOTAL_ITEMS = 11;
  // The music volume for debugging, in percent (0..100 by tens).
  int musicVolume = 100;

  DebugPerformance();
  void Fire(Character& c, Player& p) override;
  void Refresh() override;
};

// The items of one catalogue category, in catalogue order; firing drops
// one of the selected item above the character.
class DebugLootDrop : public DebugCategory {
 public:
  explicit DebugLootDrop(int lootCategory, const char* title);
  void Fire(Character& c, Player& p) override;
  // The entries from the loaded catalogue (when its size changed).
  void Refresh() override;
  int lootCategory;
};

class PlayerDebug {
 public:
  static constexpr int CATEGORY_PLAYEROPTIONS = 0;
  static constexpr int CATEGORY_SPAWNEMY = 1;
  static constexpr int CATEGORY_PERFORMANCE = 2;
  static constexpr int CATEGORY_LOOT_ARMOR = 3;
  static constexpr int CATEGORY_LOOT_WEAPONS = 4;
  static constexpr int CATEGORY_LOOT_SHIELDS = 5;
  static constexpr int CATEGORY_LOOT_MAGIC = 6;
  static constexpr int CATEGORY_LOOT_CONSUMABLES = 7;
  static constexpr int CATEGORY_LOOT_RINGS = 8;
  static constexpr int CATEGORY_LOOT_MATERIALS = 9;
  static constexpr int TOTAL_CATEGORIES = 10;
  // Fades and eases per second; columns and rows apart in world units.
  static constexpr float SPEED = 10;
  static constexpr float COLUMN_WIDTH = 100;
  static constexpr float ROW_HEIGHT = 30;

  PlayerDebug();
  ~PlayerDebug();
  PlayerDebug(const PlayerDebug&) = delete;
  PlayerDebug& operator=(const PlayerDebug&) = delete;

  std::array<std::unique_ptr<DebugCategory>, TOTAL_CATEGORIES> category;
  int selCategory = 0;
  // The eased column.
  float selX = 0;
  float alpha = 0;
  bool active = false;

  // Once per frame (real time): nothing unless the configuration's debug
  // key is 1 and the player has a character.
  void Update(Player& p);
  // Draws the lists around the player's character (from the HUD pass).
  void Draw(Player& p);
  PlayerStuff& Tools() { return static_cast<PlayerStuff&>(*category[CATEGORY_PLAYEROPTIONS]); }
};

// The debug menu's player switches as the running program holds them.
struct PlayerStuffState {
  // The currency log, in the game's own folder (tests may move it).
  std::string veskLogPath = "logs/vesklog.txt";
  bool operator==(const PlayerStuffState&) const = default;
};
