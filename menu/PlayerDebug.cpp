/*
 * Turns the debug keys of a player's character into cheats, spawns, switch flips and loot drops,
 * and draws the lists they are picked from. PlayerDebug::Update opens the menu, moves the
 * selection and hands a click to the selected column's Fire; Draw takes its scrolling and fading
 * from the eased values Update leaves behind. The switches live in the shared DebugMgr state, not
 * in the columns, so entry texts are copies that Refresh has to rebuild. PlayerStuff and
 * DebugPerformance act on the entry's index, while the spawner and the loot columns act on its
 * text.
 */
#include "menu/PlayerDebug.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "audio/Music.h"
#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/Saturate.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "hud/PlayerDraw.h"
#include "hud/Text.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "map/SmashMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "online/Achievements.h"
#include "particles/ParticleManager.h"
#include "player/LevelMgr.h"
#include "player/Player.h"
#include "services/ConfigMgr.h"
#include "services/ScrollManager.h"

namespace {

// Eases `v` toward `goal` by 10 x the distance per second.
void Ease(float& v, float goal, float realTime) { v += (goal - v) * std::min(1.0f, PlayerDebug::SPEED * realTime); }

// Builds the text only and never touches the switch: a false godmode gives "godmode: off", and a
// caller's own onText gives "one punch: man".
std::string Switch(const char* name, bool on, const char* onText = "on", const char* offText = "off") {
  return std::string(name) + ": " + (on ? onText : offText);
}

// The sum is made in 64 bits, so an amount near the top of int cannot overflow before the clamp
// brings it back to 0..MAX_AMOUNT.
int AddClamped(int amount, int64_t more) { return Saturate::Clamp(int64_t{amount} + more, 0, Player::MAX_AMOUNT); }

// Adds a bad guy of kind `name` at c facing away from c's facing; -1 when
// the kind is unknown (logged).
int AddFacingAway(const std::string& name, const Character& c, int face) {
  // `c` supplies only the spot; the facing is whatever the caller passes in `face`, which is how
  // Spawnemy gets a marauder facing the same way as the player. Callers must test the result
  // before indexing with it.
  const int idx = CharMgr::AddCharacter(name, c.loc, face, -1, Character::TEAM_BAD_GUYS);
  if (idx < 0) GameConsole::WriteLine("Debug menu: no character of kind \"" + name + "\" can be added.");
  return idx;
}

// Anything other than FACE_LEFT counts as facing right and gives FACE_LEFT.
int Away(const Character& c) { return c.face == Character::FACE_LEFT ? Character::FACE_RIGHT : Character::FACE_LEFT; }

// The order here is only the order in the menu: Spawnemy spawns by the text of the entry, so names
// can be moved without touching other code.
constexpr const char* kSpawnNames[] = {
    "squidmimic",     "birdy",    "knight_white", "zomblack",    "maraudzom",   "deadjudge",   "deadknight",
    "deadking",       "deadlord", "butterfly",    "cloak",       "headhorse",   "horsehead",   "blue_blob",
    "nightmare",      "nameless", "doll",         "squiddragon", "cryptkeeper", "stonesoul",   "cult",
    "greenspider",    "ruinaxe",  "ruinghost",    "veskbat",     "crow",        "arms",        "bouldertrap",
    "shipcaptain",    "angler",   "monsterwitch", "monster",     "squidface",   "eyescorpion", "horseknight",
    "horseman",       "eyeball",  "hangman",      "guardmage",   "gold_archer", "guardian",    "split",
    "inquisitor",     "betus",    "bluewraith",   "bluetroll",   "troll",       "mummy",       "fauxjester",
    "clay",           "lich",     "littlecorn",   "unicorn",     "piranha",     "knight_axe",  "ghost",
    "hippogriff",     "sailor",   "marauder",     "spider",      "lakewitch",   "bandages",    "gasbag",
    "witch",          "skull",    "broken",       "zombie",      "pirate",      "hookman",     "crab",
    "skeleton_tribe", "skeleton", "alchemist",    "torturetree", "imp",         "bat",         "phantasm",
    "gaoler",         "hawk",     "fiend",        "dragon",      "leviathan",   "golem",       "sorceror",
    "soldier",        "ogre",     "cutqueen",     "blob",        "archer",      "dog",         "wraith",
    "knight",         "switch",   "drowned",      "rags",        "bull",        "dread",       "priest",
    "priestf"};
// The array takes its size from the list, so this catches a slip in editing: a forgotten comma
// would join two neighbouring names into one literal and leave 98. Change the number when a name
// is added or removed.
static_assert(std::size(kSpawnNames) == 99);

}  // namespace

// --- categories ---------------------------------------------------------------------------

void DebugCategory::Update(float realTime) { Ease(selY, static_cast<float>(selItem), realTime); }

PlayerStuff::PlayerStuff() {
  title = "player";
  Refresh();
}

PlayerStuff::~PlayerStuff() {
  if (veskLog) std::fclose(veskLog);
}

// Rebuilds the whole list instead of patching single entries, so switches changed by other code
// are picked up too. It leaves selItem alone, which stays valid because the number of entries is
// fixed.
void PlayerStuff::Refresh() {
  DebugMgrState& dbg = DebugMgr::State();
  static constexpr const char* kVidModes[] = {"off", "zoom", "slow", "shellzoom"};
  // The mode is a plain int that other code can set, so it is clamped before it indexes the names.
  const int vid = std::clamp(dbg.vidMode, 0, DebugMgr::TOTAL_VID_MODES - 1);
  // The position of each text must equal the constant of the same entry (GOD_MODE = 0 up to
  // AUTO_EXCEPTION = 37), since Fire switches on the index alone. Inserting a line here without
  // renumbering the constants would make every later entry fire its neighbour's action.
  item = {Switch("godmode", dbg.godMode),
          "give vesk",
          "add smashable",
          "everything chest",
          Switch("vesk logging", dbg.veskLogging),
          Switch("slowmo", dbg.slowmo),
          Switch("monster info", dbg.monsterInfoMode),
          Switch("noclip", dbg.noClip),
          Switch("autodrops", dbg.autoDrops),
          "boulder test",
          Switch("col", dbg.showCol),
          Switch("hud", dbg.hudMode),
          "bodiespit1",
          "bodiespit2",
          "bodiesreset",
          std::string("vid mode: ") + kVidModes[vid],
          Switch("unlimited ammo", dbg.unlimitedAmmo),
          "give gold",
          "Check Achievements",
          "Reset Achievements",
          "Test Guide Door",
          "Fix Demo Char",
          "Test Dying Boss",
          Switch("coop follow", dbg.coopFollow),
          Switch("Layer Work Mode", dbg.layerWorkMode),
          "Test upgrade",
          Switch("show coords", dbg.showCoords),
          Switch("chardraw", dbg.drawChars),
          Switch("one punch", dbg.onePunch, "man"),
          "analyze npcs",
          "corruptify",
          "Nameless Escape",
          "Autoscarecrow",
          "End Warp",
          Switch("quick credits", dbg.quickCreditsMode),
          Switch("autounavailable", dbg.autoUnavailable),
          Switch("stress char", dbg.stressCharMode),
          "auto exception"};
}

// Keeps the file handle and the shared flag in step: each path through here sets the flag to
// whether the file is open. Calling it with true while the log is already open keeps the handle
// and just adds another time line.
void PlayerStuff::SetVeskLogging(bool on) {
  if (!on) {
    if (veskLog) std::fclose(veskLog);
    veskLog = nullptr;
    DebugMgr::State().veskLogging = false;
    return;
  }
  if (!veskLog) {
    const std::string& veskLogPath = State().veskLogPath;
    const std::filesystem::path path(veskLogPath);
    std::error_code ec;
    // The error_code overload keeps a failed creation from throwing. The code is not looked at
    // because the fopen below fails as well if the folder is still missing.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    veskLog = std::fopen(veskLogPath.c_str(), "a");
    if (!veskLog) {
      GameConsole::WriteLine("Vesk logging stays off: " + veskLogPath + " cannot be opened for writing.");
      DebugMgr::State().veskLogging = false;
      return;
    }
  }
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // With a four-digit year the stamp takes 24 characters and its terminator, well inside the
  // buffer.
  char line[64];
  std::strftime(line, sizeof line, "%Y-%m-%d %H:%M:%S UTC\n", &utc);
  std::fputs(line, veskLog);
  // Pushes the line out of the stdio buffer at once, so it is not lost if the program dies before
  // the log is closed.
  std::fflush(veskLog);
  DebugMgr::State().veskLogging = true;
}

// Cases leave with break, not return, so that they reach the Refresh at the end and the texts show
// the new state. AUTO_EXCEPTION is the one that leaves early, by throwing.
void PlayerStuff::Fire(Character& c, Player& p) {
  DebugMgrState& dbg = DebugMgr::State();
  switch (selItem) {
    case GOD_MODE:
      dbg.godMode = !dbg.godMode;
      break;
    case GIVE_VESK: {
      const int level = p.stats.level;
      // Below level 549 the gift is what LevelMgr gives for the current level; from 549 on it is
      // the flat 100000.
      const int64_t more = level >= LATE_LEVEL ? LATE_LEVEL_VESK : LevelMgr::GetVeskToLevel(level);
      p.vesk = AddClamped(p.vesk, more);
      break;
    }
    case ADD_SMASHABLE:
      SmashMgr::AddSmashable(c.loc, Rand::GetRandomInt(0, 4));
      break;
    case EVERYTHING_CHEST:
      // The index is tested in the same statement, so an unknown kind skips the assignment instead
      // of indexing with -1. The assignment replaces the chest's drops as a whole.
      if (const int idx = AddFacingAway("chest", c, Away(c)); idx >= 0)
        CharMgr::State().character[idx].drops = {"dice_rags/3",           "dice_wraith/3",      "dice_torturer/3",
                                                 "dice_skeleton_tribe/3", "dice_greenspider/3", "dice_lich/3"};
      break;
    case VESK_LOGGING:
      // The flag is not flipped here: SetVeskLogging sets it itself, and leaves it false when the
      // file cannot be opened.
      SetVeskLogging(!dbg.veskLogging);
      break;
    case SLOW_MO:
      dbg.slowmo = !dbg.slowmo;
      break;
    case MONSTER_INFO:
      dbg.monsterInfoMode = !dbg.monsterInfoMode;
      break;
    case NO_CLIP:
      dbg.noClip = !dbg.noClip;
      break;
    case AUTO_DROP:
      dbg.autoDrops = !dbg.autoDrops;
      break;
    case BOULDER_TEST:
      // Starts 140 units above the character's position, as y grows downward, with a horizontal
      // part of 300 that takes its sign from the facing.
      ParticleManager::AddNormalParticle(142, c.loc - Vector2(0, 140),
                                         Vector2(c.face == Character::FACE_RIGHT ? 300.0f : -300.0f, -10), 1, 0, 0,
                                         c.ID);
      break;
    case COL:
      dbg.showCol = !dbg.showCol;
      break;
    case SHOW_HUD:
      dbg.hudMode = !dbg.hudMode;
      break;
    case BODIES_PIT_1:
      MapMgr::FireSequence("bodiespit1");
      break;
    case BODIES_PIT_2:
      MapMgr::FireSequence("bodiespit2");
      break;
    case BODIES_RESET: {
      const std::string pits[] = {"bodiespit2", "bodiespit1"};
      MapMgr::SetSequenceToOff(pits);
      break;
    }
    case VID_MODE:
      // Clamping first means a stray value also lands on a valid mode; the remainder then takes
      // the last mode back to 0.
      dbg.vidMode = (std::clamp(dbg.vidMode, 0, DebugMgr::TOTAL_VID_MODES - 1) + 1) % DebugMgr::TOTAL_VID_MODES;
      break;
    case UNLIMITED_AMMO:
      dbg.unlimitedAmmo = !dbg.unlimitedAmmo;
      break;
    case GOLD:
      p.gold = AddClamped(p.gold, 10000);
      break;
    case TEST_ACHIEVEMENTS:
      Achievements::CheckAchievements();
      break;
    case RESET_ACHIEVEMENTS:
      Achievements::ResetAchievements();
      break;
    case TEST_DOOR:
      ParticleManager::AddBackNormalParticle(170, c.loc, Vector2(), 1, 0, 0, -1);
      break;
    case FIX_DEMO_CHAR:
      p.gold = p.vesk = 0;
      break;
    case TEST_DYING_BOSS: {
      static constexpr const char* kBosses[] = {"dread", "cutqueen", "bull", "dragon", "mummy"};
      const int idx = AddFacingAway(kBosses[Rand::GetRandomInt(0, 5)], c, Away(c));
      if (idx < 0) break;
      Character& b = CharMgr::State().character[idx];
      b.boss = true;
      // The dying state is set by hand instead of dealing damage: no health, the "die" animation,
      // and dyingFrame already at 1.
      b.hp = 0;
      GameState::FlashingEnd();
      b.anim.SetAnimation("die");
      b.aggrod = true;
      b.dyingFrame = 1;
      b.state = Character::STATE_GROUND;
      break;
    }
    case COOP_FOLLOW:
      dbg.coopFollow = !dbg.coopFollow;
      break;
    case LAYER_WORK_MODE:
      dbg.layerWorkMode = !dbg.layerWorkMode;
      // Tests the value after the flip, so turning the mode on begins the working tint and turning
      // it off ends it.
      if (dbg.layerWorkMode)
        LayerTintCatalog::BeginWorkingLayerTint();
      else
        LayerTintCatalog::EndWorkingLayerTint();
      break;
    case TEST_UPGRADE: {
      InvLoot before, after;
      before.InitFromName("sword");
      after.InitFromName("sword_dread");
      // Only the glow is started, from a plain sword to its dread version; this case puts neither
      // item into the player's inventory.
      p.draw.InitUpgradeGlow(p, -1, before, after, PlayerDraw::UPGRADE_ALCHEMY);
      break;
    }
    case SHOW_COORDS:
      dbg.showCoords = !dbg.showCoords;
      break;
    case SHOW_CHARS:
      dbg.drawChars = !dbg.drawChars;
      break;
    case ONE_PUNCH:
      dbg.onePunch = !dbg.onePunch;
      break;
    case ANALYZE_NPCS:
      MapMgr::ProcessFlagSet(&p, true);
      break;
    case CORRUPTIFY:
      p.corruption = 101;
      break;
    case TEST_NAMELESS_ESCAPE:
      p.InitNamelessEndGame();
      break;
    case AUTO_SCARECROW:
      // Grants the player each flag named in an "enabledflag " line of the scarecrows on the map's
      // entity layer. Without a loaded map nothing happens.
      if (const Map* map = MapMgr::Content().map) {
        static constexpr std::string_view kEnabled = "enabledflag ";
        for (const Seg& s : map->layer[Layer::LAYER_ENTITIES].seg) {
          if (s.texture != "scarecrow" || !s.strFlag) continue;
          size_t start = 0;
          const std::string& text = *s.strFlag;
          // Walks the text line by line. For "a\nenabledflag x", 15 characters long, start goes 0,
          // 2, 16 and the loop ends. A trailing newline yields one empty last line, which the
          // prefix test rejects.
          while (start <= text.size()) {
            // find returns npos on the last line; the min turns that into the end of the text, so
            // a line without a newline is still read.
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string_view line(text.data() + start, end - start);
            // The prefix must be followed by at least one character, so a bare "enabledflag " adds
            // no empty flag. GetFlag is asked first so that a flag the player already has is not
            // added twice.
            if (line.substr(0, kEnabled.size()) == kEnabled && line.size() > kEnabled.size() &&
                !p.GetFlag(line.substr(kEnabled.size())))
              p.flags.emplace_back(line.substr(kEnabled.size()));
            start = end + 1;
          }
        }
        // Runs once after the loop, when all the new flags are in place, not once per flag.
        MapMgr::ProcessFlagSet(&p);
      }
      break;
    case END_WARP:
      c.loc = Vector2(66308.89f, 47168);
      // Clears the motion as well, so the character does not arrive still carrying the speed it
      // had before the warp.
      c.traj = Vector2();
      break;
    case QUICK_CREDITS:
      dbg.quickCreditsMode = !dbg.quickCreditsMode;
      break;
    case AUTO_UNAVAILABLE:
      dbg.autoUnavailable = !dbg.autoUnavailable;
      break;
    case STRESS_CHAR_MODE:
      dbg.stressCharMode = !dbg.stressCharMode;
      break;
    case AUTO_EXCEPTION:
      // Nothing in this class or in PlayerDebug::Update catches this, so it travels on to the
      // caller of Update. The menu is already marked closed by then.
      throw std::runtime_error("The debug menu's \"auto exception\" was fired.");
    default:
      break;
  }
  Refresh();
}

Spawnemy::Spawnemy() {
  title = "spawn";
  // The list is complete from the start and needs no loaded data, so this class does not override
  // Refresh.
  item.assign(std::begin(kSpawnNames), std::end(kSpawnNames));
}

// Spawns at the character's own position, turned against its facing: a player facing left gets a
// newcomer facing right.
void Spawnemy::Fire(Character& c, Player&) {
  if (selItem < 0 || selItem >= static_cast<int>(item.size())) return;
  const std::string& name = item[static_cast<size_t>(selItem)];
  const int idx = AddFacingAway(name, c, Away(c));
  if (idx < 0) return;
  if (name == "sailor") {
    // The sailor comes in the grip of a marauder facing the player's way.
    const int grabber = AddFacingAway("marauder", c, c.face);
    // If the marauder cannot be added, the sailor simply stays as an ordinary spawn.
    if (grabber >= 0) {
      Character& sailor = CharMgr::State().character[idx];
      // The grip is recorded on both sides, each character holding the other's index; the two must
      // be set together.
      CharMgr::State().character[grabber].grabbing = idx;
      sailor.grabbedBy = grabber;
      sailor.anim.SetAnimation("banim");
      sailor.aggrod = true;
    }
  } else if (name == "dread") {
    Music::SetMusic(0);
  }
}

DebugPerformance::DebugPerformance() {
  title = "performance";
  Refresh();
}

void DebugPerformance::Refresh() {
  DebugMgrState& dbg = DebugMgr::State();
  // As in PlayerStuff, each position must match its constant (SHOW_FPS = 0 to MUSIC_VOL = 10),
  // because Fire goes by index.
  item = {Switch("show FPS", dbg.showFPS),
          Switch("particle stats", dbg.particleStats),
          Switch("simple draw", dbg.simpleDraw),
          Switch("perf", dbg.perfMode),
          Switch("disable char updates", dbg.disableCharUpdates),
          Switch("disable map updates", dbg.disableMapUpdates),
          Switch("disable particle updates", dbg.disableParticleUpdates),
          Switch("disable char draw", dbg.disableCharDraw),
          Switch("disable map draw", dbg.disableMapDraw),
          "start music",
          "music vol: " + std::to_string(musicVolume) + "%"};
}

void DebugPerformance::Fire(Character&, Player&) {
  DebugMgrState& dbg = DebugMgr::State();
  switch (selItem) {
    case SHOW_FPS:
      dbg.showFPS = !dbg.showFPS;
      break;
    case PARTICLE_STATS:
      dbg.particleStats = !dbg.particleStats;
      break;
    case SIMPLE_DRAW:
      dbg.simpleDraw = !dbg.simpleDraw;
      break;
    case PERF:
      dbg.perfMode = !dbg.perfMode;
      break;
    case DISABLE_CHAR_UPDATES:
      dbg.disableCharUpdates = !dbg.disableCharUpdates;
      break;
    case DISABLE_MAP_UPDATES:
      dbg.disableMapUpdates = !dbg.disableMapUpdates;
      break;
    case DISABLE_PARTICLE_UPDATES:
      dbg.disableParticleUpdates = !dbg.disableParticleUpdates;
      break;
    case DISABLE_CHAR_DRAW:
      dbg.disableCharDraw = !dbg.disableCharDraw;
      break;
    case DISABLE_MAP_DRAW:
      dbg.disableMapDraw = !dbg.disableMapDraw;
      break;
    case START_MUSIC:
      Music::State().ambientFrame = 61;
      break;
    case MUSIC_VOL:
      musicVolume += 10;
      // Wraps round instead of stopping: 90 goes to 100, and 100 becomes 110 and so 0. That makes
      // one key enough to reach every step.
      if (musicVolume > 100) musicVolume = 0;
      // Music takes a fraction, so 70 percent is passed as 0.7.
      Music::SetMusicVolume(static_cast<float>(musicVolume) / 100);
      break;
    default:
      break;
  }
  Refresh();
}

DebugLootDrop::DebugLootDrop(int category, const char* name) : lootCategory(category) { title = name; }

// Does nothing until a catalogue is loaded, so the column may stay empty for a while;
// PlayerDebug::Update calls it again each time the menu opens.
void DebugLootDrop::Refresh() {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot || lootCategory < 0 || lootCategory >= LootCatalog::TOTAL_CATEGORIES) return;
  const auto& defs = loot->category[static_cast<size_t>(lootCategory)].loot;
  // An equal count is taken as an unchanged catalogue, which spares copying the names at each
  // opening.
  if (defs.size() == item.size()) return;
  item.clear();
  for (const LootDef& d : defs) item.push_back(d.name);
  // Keeps the selection inside a list that shrank: with 5 items, a selection of 8 becomes 4. The
  // inner max keeps the upper bound at 0 for an empty list, as std::clamp needs bounds in order.
  selItem = std::clamp(selItem, 0, std::max(0, static_cast<int>(item.size()) - 1));
}

void DebugLootDrop::Fire(Character& c, Player&) {
  // The column can be empty while no catalogue is loaded, and selItem is then 0 with nothing
  // behind it.
  if (selItem < 0 || selItem >= static_cast<int>(item.size())) return;
  PickupMgr::Drop({item[static_cast<size_t>(selItem)]}, c.loc - Vector2(0, 100), "");
}

// --- the menu -----------------------------------------------------------------------------

PlayerDebug::PlayerDebug() {
  // Slot 0 must hold a PlayerStuff, because Tools() casts it without a check. All ten slots must
  // be filled, since Update and Draw dereference them without testing for null.
  category[CATEGORY_PLAYEROPTIONS] = std::make_unique<PlayerStuff>();
  category[CATEGORY_SPAWNEMY] = std::make_unique<Spawnemy>();
  category[CATEGORY_PERFORMANCE] = std::make_unique<DebugPerformance>();
  category[CATEGORY_LOOT_ARMOR] = std::make_unique<DebugLootDrop>(LootCatalog::CATEGORY_ARMOR, "armor");
  category[CATEGORY_LOOT_WEAPONS] = std::make_unique<DebugLootDrop>(LootCatalog::CATEGORY_WEAPON, "weapons");
  category[CATEGORY_LOOT_SHIELDS] = std::make_unique<DebugLootDrop>(LootCatalog::CATEGORY_SHIELD, "shields");
  category[CATEGORY_LOOT_MAGIC] = std::make_unique<DebugLootDrop>(LootCatalog::CATEGORY_MAGIC, "magic");
  category[CATEGORY_LOOT_CONSUMABLES] =
      std::make_unique<DebugLootDrop>(LootCatalog::CATEGORY_CONSUMABLE, "consumables");
  category[CATEGORY_LOOT_RINGS] = std::make_unique<DebugLootDrop>(LootCatalog::CATEGORY_RING, "rings");
  category[CATEGORY_LOOT_MATERIALS] = std::make_unique<DebugLootDrop>(LootCatalog::CATEGORY_MATERIALS, "materials");
}

PlayerDebug::~PlayerDebug() = default;

void PlayerDebug::Update(Player& p) {
  Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!ConfigMgr::DebugMenuEnabled() || !c) return;
  const float rt = FrameClock::State().realTime;
  const CharKeys& k = c->keys;
  if (!active) {
    // At 10 per second a full fade takes a tenth of a second, and the max stops it at 0, where
    // Draw returns at once.
    alpha = std::max(0.0f, alpha - SPEED * rt);
    if (k.keyDebugUp || k.keyDebugDown || k.keyDebugLeft || k.keyDebugRight) {
      active = true;
      // Switches flipped elsewhere show their state.
      for (auto& cat : category) cat->Refresh();
    }
    // The key press that opens the menu is used up here, so it does not also move the selection.
    return;
  }
  alpha = std::min(1.0f, alpha + SPEED * rt);
  Ease(selX, static_cast<float>(selCategory), rt);
  // Bound before the left and right keys are read, so a click in the same frame as a sideways step
  // still fires the column that was selected when the frame began.
  DebugCategory& cat = *category[static_cast<size_t>(selCategory)];
  cat.Update(rt);
  const int last = static_cast<int>(cat.item.size()) - 1;
  if (k.keyDebugUp) cat.selItem = std::max(0, cat.selItem - 1);
  // For an empty column last is -1, and the outer max turns that back into 0 so that selItem never
  // goes negative.
  if (k.keyDebugDown) cat.selItem = std::max(0, std::min(last, cat.selItem + 1));
  if (k.keyDebugLeft) selCategory = std::max(0, selCategory - 1);
  if (k.keyDebugRight) selCategory = std::min(TOTAL_CATEGORIES - 1, selCategory + 1);
  if (k.keyDebugClick) {
    // Closed before Fire runs, so the menu is shut even when the entry throws. Clicking in an
    // empty column only closes it.
    active = false;
    if (!cat.item.empty()) cat.Fire(*c, p);
  }
  if (k.keyLeftRun || k.keyRightRun) active = false;
}

void PlayerDebug::Draw(Player& p) {
  // Goes by alpha and not by `active`, so a closed menu is still drawn while it fades out.
  if (alpha <= 0 || !ConfigMgr::DebugMenuEnabled() || !SpriteTools::State().sprite) return;
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!c) return;
  // The early returns all come before this call, and the loop only uses continue, so each
  // BeginAlpha is matched by the End below.
  SpriteTools::BeginAlpha();
  for (int i = 0; i < TOTAL_CATEGORIES; ++i) {
    // A column fades with its distance from the eased selection. With selX at 2.25 and alpha 1,
    // column 2 gets 0.75, column 3 gets 0.25 and the others are skipped; once selX settles, only
    // the selected column is left.
    const float a = (1 - std::abs(static_cast<float>(i) - selX)) * alpha;
    if (a <= 0) continue;
    const DebugCategory& cat = *category[static_cast<size_t>(i)];
    for (size_t j = 0; j < cat.item.size(); ++j) {
      const float row = static_cast<float>(j) - cat.selY;
      // The selected row is white at scale 0.6. A row 0.25 away gets 0.75 grey and scale 0.575,
      // and from one row away on the text is black at 0.5 but still drawn.
      const float grey = std::max(0.0f, 1 - std::abs(row));
      // The lists scroll under a fixed point: the selected entry settles on the character's
      // position, and the others lie 30 units apart above and below it.
      const Vector2 at = c->loc + Vector2((static_cast<float>(i) - selX) * COLUMN_WIDTH, ROW_HEIGHT * row);
      Text::DrawText(cat.item[j], ScrollManager::GetScreenLoc(at, 0), Color(grey, grey, grey, a), 0.5f + 0.1f * grey,
                     Text::ALIGN_CENTER);
    }
  }
  SpriteTools::End();
}
