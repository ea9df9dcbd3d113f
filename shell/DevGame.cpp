/*
 * Starts the game straight into play from command-line switches, feeds it scripted input and
 * gathers what happened for text reports. DevOptions::Read takes the switches one at a time; once
 * the loader is done, Update has the save slots scanned, waits for that scan and then calls
 * StartPlay. From then on each update plays the script's frame, runs Game1::Update and lets the
 * Watch methods compare the state with what they noted before. PlayerReport and OnlineReport only
 * format the players' state and those notes. A failed start leaves its reason in startError and
 * ends the program.
 */
#include "shell/DevGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "audio/Music.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/MonsterDef.h"
#include "dialog/DialogMenuMgr.h"
#include "map/MapMgr.h"
#include "online/BottleMessageMgr.h"
#include "online/CharSequenceMgr.h"
#include "online/PropCharMgr.h"
#include "online/SteamServiceMgr.h"
#include "platform/ShownText.h"
#include "platform/input/InputScript.h"
#include "player/CharSaveList.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/StorageJobMgr.h"
#include "shell/Loader.h"
#include "shell/NewGameManager.h"

namespace {

// The count 1..max after the switch at argv[i] into `out` (i moves past
// it): 1, or -1 with `error` naming the switch and what it got.
int ReadCount(int argc, char** argv, int& i, long max, int& out, std::string& error) {
  // With no argument left, end stays null and the count is refused. Otherwise end must have moved
  // and stand on the closing zero, so "abc", an empty text and "12x" are all refused.
  char* end = nullptr;
  const long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
  if (!end || end == argv[i + 1] || *end || n < 1 || n > max) {
    error = std::string(argv[i]) + " takes a count 1.." + std::to_string(max) +
            (i + 1 < argc ? ", not \"" + ShownText(argv[i + 1]) + "\"" : std::string());
    return -1;
  }
  ++i;
  out = static_cast<int>(n);
  return 1;
}

}  // namespace

// Answers 1 when the switch was taken, 0 when it is not one of these, and -1 with `error` filled
// in. When a switch has a value, i is left on that value, so the caller's loop steps to the next
// switch.
int DevOptions::Read(int argc, char** argv, int& i, std::string& error) {
  const char* arg = argv[i];
  const bool newGame = std::strcmp(arg, "--new-game") == 0;
  const bool load = std::strcmp(arg, "--load") == 0;
  if (newGame || load) {
    // Either switch moves start away from Title, so this refuses the pair in both orders and also
    // the same switch given twice.
    if (start != Start::Title) {
      error = "--new-game and --load start one game: give only one of them";
      return -1;
    }
  }
  if (newGame) {
    start = Start::NewGame;
    return 1;
  }
  if (std::strcmp(arg, "--refresh-frames") == 0)
    return ReadCount(argc, argv, i, kMaxRefreshWaitFrames, refreshWaitFrames, error);
  if (std::strcmp(arg, "--updates-per-draw") == 0)
    return ReadCount(argc, argv, i, kMaxUpdatesPerDraw, updatesPerDraw, error);
  if (std::strcmp(arg, "--board-shard") == 0) {
    const char* v = i + 1 < argc ? argv[i + 1] : "";
    // The whole text is compared, so "01" is refused and a missing value, read as "", fails as
    // well. What passes is a single digit, which the subtraction below turns into 0 or 1.
    if ((std::strcmp(v, "0") != 0 && std::strcmp(v, "1") != 0)) {
      error = "--board-shard takes 0 or 1" + (i + 1 < argc ? ", not \"" + ShownText(v) + "\"" : std::string());
      return -1;
    }
    ++i;
    boardShard = v[0] - '0';
    return 1;
  }
  std::string* path = std::strcmp(arg, "--input") == 0  ? &inputPath
                      : std::strcmp(arg, "--shot") == 0 ? &shotPath
                                                        : nullptr;
  // Not a switch handled here: i and the options are untouched, so the caller may try the argument
  // elsewhere.
  if (!load && !path) return 0;
  if (i + 1 >= argc || argv[i + 1][0] == '\0') {
    error = std::string(arg) + (load ? " needs a save slot 0.." + std::to_string(StorageJobMgr::SLOT_COUNT - 1)
                                     : std::string(" needs a file name"));
    return -1;
  }
  const char* value = argv[++i];
  if (path) {
    *path = value;
    return 1;
  }
  char* end = nullptr;
  const long slot = std::strtol(value, &end, 10);
  // A text that does not begin with a number leaves end on its first character, so *end catches
  // it. Only an empty text would slip through as slot 0, and that was refused above.
  if (!end || *end || slot < 0 || slot >= StorageJobMgr::SLOT_COUNT) {
    error = "--load takes a save slot 0.." + std::to_string(StorageJobMgr::SLOT_COUNT - 1) + ", not \"" +
            ShownText(value) + "\"";
    return -1;
  }
  // Set only after the slot has passed its checks, so a refused --load leaves start at Title.
  start = Start::Load;
  loadSlot = static_cast<int>(slot);
  return 1;
}

namespace {

// The shrine whose bounds hold player 0's character, -1 none.
int ShrineOfPlayer0() {
  const Player* p = PlayerMgr::State().player[0];
  return p ? MapMgr::Shrines().GetIvrenholdIn(CharMgr::GetPlayerCharacter(p)) : -1;
}

}  // namespace

// One line of labelled parts separated by semicolons, with a second line when there is a co-op
// partner; empty when there is no player 0. A player without a character is still reported, with
// zeros for place and health and no loadouts.
std::string DevGame::PlayerReport() const {
  const Player* p = PlayerMgr::State().player[0];
  if (!p) return "";
  const Character* c = CharMgr::GetPlayerCharacter(p);
  char head[256];
  // snprintf cuts the text at 255 characters, so a very long name costs the end of this part but
  // cannot run past the buffer.
  std::snprintf(head, sizeof head,
                "vesk: player 0 \"%s\": vesk %d, gold %d, level %d, deaths %d, lost vesk %d, statue vesk %d, at (%.0f, "
                "%.0f), health %.0f",
                p->name.c_str(), p->vesk, p->gold, p->stats.level, p->deaths, p->veskTiedUp,
                p->statue.exists ? p->statue.vesk : 0, c ? c->loc.X : 0.0f, c ? c->loc.Y : 0.0f, c ? c->hp : 0.0f);
  std::string line = head;
  line += "; inventory:";
  for (const InvLoot& item : p->playerInv.inventory)
    if (!item.Empty())
      line += " " + item.name + (item.upgrade > 0 ? "+" + std::to_string(item.upgrade) : "") + " x" +
              std::to_string(item.count);
  line += "; bestiary:";
  for (const auto& [kind, beast] : p->playerBeasts.playerBeast)
    line += " " + kind + " " + std::to_string(beast.kills) + "/" + std::to_string(beast.killedBy);
  line += "; flags:";
  for (const std::string& flag : p->flags) line += " " + flag;
  // The two loadouts by the items' ids ("-" empty), the one in hand marked.
  line += "; loadouts:";
  if (c) {
    for (int l = 0; l < CharEquipment::LOADOUT_TOTAL; ++l) {
      // The lowest bit of loadoutIdx picks the loadout in hand, so an index of 3 marks loadout 1.
      line += l == (c->equipment.loadoutIdx & 1) ? " *" : " ";
      for (int k = 0; k < CharEquipment::LOADOUT_ITEMS; ++k) {
        const EquippedLoot& e = c->equipment.loadout[static_cast<size_t>(l)][static_cast<size_t>(k)];
        // Equipment refers to an inventory item by index, so Holds is asked before the index is
        // used. A reference the inventory does not bear out prints as "-", just like an empty
        // place.
        const InvLoot* item = p->playerInv.Holds(e) ? p->playerInv.GetLoot(e.invIdx) : nullptr;
        line += (k ? "," : "") + (item ? item->name : std::string("-"));
      }
    }
  }
  line += "; shrines:";
  // The first entry follows a space and later ones a comma, giving for example " 3 creed 1 visits
  // 2, 7 creed 0 visits 1". The separator is set back to a space before the creeds are listed.
  const char* sep = " ";
  for (int i = 0; i < Player::TOTAL_IVRENHOLDS; ++i) {
    const int creed = p->ivrenholdCreed[static_cast<size_t>(i)],
              visits = p->ivrenholdVisitCount[static_cast<size_t>(i)];
    if (creed == 0 && visits == 0) continue;
    line += sep + std::to_string(i) + " creed " + std::to_string(creed) + " visits " + std::to_string(visits);
    sep = ", ";
  }
  line += "; creeds:";
  sep = " ";
  for (int k = 0; k < Player::TOTAL_CREEDS; ++k) {
    if (p->creedLevel[static_cast<size_t>(k)] == 0) continue;
    line += sep + std::to_string(k) + " level " + std::to_string(p->creedLevel[static_cast<size_t>(k)]);
    sep = ", ";
  }
  line += "; journeys:";
  // A journey that began or ended outside every shrine shows -1 on that side, as in "-1>4".
  for (const auto& [from, to] : journeys_) line += " " + std::to_string(from) + ">" + std::to_string(to);
  line += "; saves " + std::to_string(saves_);
  // The skill tree: each node unlocked, with its unlock count.
  line += "; tree:";
  for (size_t n = 0; n < p->stats.treeUnlocks.size(); ++n)
    if (p->stats.treeUnlocks[n] > 0) line += " " + std::to_string(n) + "x" + std::to_string(p->stats.treeUnlocks[n]);
  if (PlayerMgr::HasCoopPlayer()) {
    const Player* co = PlayerMgr::GetCoopPlayer();
    const Character* cc = CharMgr::GetPlayerCharacter(co);
    char partner[256];
    std::snprintf(partner, sizeof partner,
                  "\nvesk: co-op player %d \"%s\" from slot %d on pad %d: level %d, at (%.0f, %.0f), health %.0f",
                  co->ID, co->name.c_str(), co->dataIdx, co->gamepadIdx, co->stats.level, cc ? cc->loc.X : 0.0f,
                  cc ? cc->loc.Y : 0.0f, cc ? cc->hp : 0.0f);
    line += partner;
  }
  return line;
}

// Empty when no online service is there. The names come from the lists the Watch methods filled
// during play, while the death count is asked for now and reads "unknown" when it cannot be had.
std::string DevGame::OnlineReport() const {
  if (!SteamServiceMgr::Service()) return "";
  int64_t deaths = 0;
  const bool known = SteamServiceMgr::GetGlobalStat("DEATHS", deaths);
  // Visitors are joined with semicolons because each one's outfit already contains commas.
  auto list = [](const std::vector<std::string>& v, const char* sep) {
    std::string s;
    for (const std::string& e : v) s += (s.empty() ? " " : sep) + e;
    return s;
  };
  return "vesk: " + SteamServiceMgr::VersionText() + " as " + SteamServiceMgr::GetPersonaName() +
         ": deaths of all players " + (known ? std::to_string(deaths) : std::string("unknown")) +
         "; shrine visitors:" + list(visitors_, "; ") + "; bottles read:" + list(bottlesRead_, ", ") +
         "; bodies of:" + list(bodies_, ", ") + "; ghosts of:" + list(ghosts_, ", ");
}

// Begins the slot scan on behalf of player 0, who is made the main player with no partner. The
// flag is set before the early return, so the scan is asked for once; if the save list is missing,
// Update goes on to StartPlay, which reports it.
void DevGame::ReadSlots() {
  scanning_ = true;
  Player* p = PlayerMgr::State().player[0];
  if (!p || !Loaded::State().charSaveList) return;
  GameState::Program().mainPlayerIdx = 0;
  GameState::Program().coopPlayerIdx = -1;
  // Keyboard and mouse, or pad 0.
  p->Activate(0);
  Loaded::State().charSaveList->Init(*p);
}

// Explains why GetFreeSlot found nothing, trying the causes outside the slots first: a file in the
// folder's place, then a failed read. Only when neither holds are the slots themselves described
// as taken.
std::string DevGame::NoFreeSlotReason() {
  const std::string dir = StorageJobMgr::SAVE_DIR;
  std::error_code ec;
  // The forms taking an error code do not throw on a file system error, so the search for a reason
  // cannot itself end the program.
  if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
    return dir + " is not a folder, so no game can be saved there: move it away to start a new game";
  if (StorageJobMgr::State().failedJob == StorageJob::JOB_READ_CHAR_SAVE)
    return "the save slots in " + dir + " could not be read; the console lines above say why";
  int unreadable = 0;
  if (const CharSaveList* list = Loaded::State().charSaveList)
    for (int i = 0; i < StorageJobMgr::SLOT_COUNT; ++i)
      if (const auto& e = list->charSaveChar[static_cast<size_t>(i)]; e && e->unreadable) ++unreadable;
  if (unreadable > 0)
    return "every save slot in " + dir + " is taken (" + std::to_string(unreadable) +
           " by unreadable files): delete one to start a new game";
  return "every save slot is taken (" + dir + "): delete one to start a new game";
}

// Needs the slot scan to be over, since both ways of starting read its result. Answers false with
// startError set when play cannot begin.
bool DevGame::StartPlay() {
  Player* p = PlayerMgr::State().player[0];
  CharSaveList* list = Loaded::State().charSaveList;
  if (!p || !list) {
    startError = "the game has no players or no save-slot list";
    return false;
  }
  if (replay) {
    // Seeded before the game is created or loaded, so that random draws made on the way into play
    // repeat as well.
    Rand::Seed(kReplaySeed);
    // The music's mood timer runs from the program's start, and loading
    // takes a varying number of frames: a replay starts it with play, so
    // that its draw for a mood piece falls on the same frame every time.
    Music::State().ambientFrame = 0;
  }
  if (options_.start == DevOptions::Start::NewGame) {
    const int slot = list->GetFreeSlot();
    if (slot < 0) {
      startError = NoFreeSlotReason();
      return false;
    }
    p->menuMgr.createCharacter.Init(p);
    p->dataIdx = slot;
    NewGameManager::NewGame(p);
    return true;
  }
  const CharSaveChar& entry = *list->charSaveChar[static_cast<size_t>(options_.loadSlot)];
  const std::string slotName = "save slot " + std::to_string(options_.loadSlot) + " (" + StorageJobMgr::SlotPath(options_.loadSlot) + ")";
  // The slot's state is tested before LoadGame is called, so each kind of bad slot gets its own
  // message and LoadGame sees only one that looks usable.
  if (entry.unreadable) {
    startError = slotName + " cannot be read; the console lines above say why";
  } else if (!entry.exists) {
    startError = slotName + " holds no save";
  } else if (entry.deadForever) {
    startError = slotName + " holds a character that died for good";
  } else if (!NewGameManager::LoadGame(p, options_.loadSlot)) {
    startError = slotName + " could not be loaded";
  }
  // Success is judged by the message alone, which works because Update calls this only while
  // startError is empty.
  return startError.empty();
}

void DevGame::Update(const GameTime& gameTime) {
  // Checked before the frame is run: with a limit of 10, frames 0 to 9 are played and the next
  // call exits. A negative limit means none. The online report is taken before Exit, while the
  // service is still up to be asked.
  if (started_ && playFrameLimit >= 0 && scriptFrames_ >= playFrameLimit) {
    onlineReport = OnlineReport();
    Exit();
    return;
  }
  // The scan may outlast the boot screens (a slow disk): the title they end
  // on waits for it too, and play starts from there.
  const int state = GameState::Program().gameState;
  const bool waiting =
      state == GameState::GAME_STATE_LOADING ||
      (scanning_ && (state == GameState::GAME_STATE_MENU_INTRO || state == GameState::GAME_STATE_MENU));
  // An empty startError is required so that an update arriving after a failed start and its Exit
  // does not try again.
  if (options_.start != DevOptions::Start::Title && !started_ && startError.empty() && waiting && Loader::IsLoaded()) {
    if (!scanning_) ReadSlots();
    // The scan can take many frames, so later updates come back here and only ask whether it is
    // done.
    if (!Loaded::State().charSaveList || Loaded::State().charSaveList->ScanDone()) {
      started_ = StartPlay();
      if (!started_) {
        Exit();
        return;
      }
    }
  }
  // The script's frames count from the start of play (or of the program).
  const bool counting = options_.start == DevOptions::Start::Title || started_;
  // Played before Game1::Update, so the input is in place for the same frame. The update in which
  // play starts is already frame 0 of the script.
  if (counting && replay) replay->Play(scriptFrames_);
  // Players are only read once play has started: until the loader is done
  // its thread may be making them anew.
  const Player* p = started_ ? PlayerMgr::State().player[0] : nullptr;
  // Taken before the update because the update moves the traveller: afterwards the shrine he left
  // can no longer be told from his position.
  const float travelBefore = p ? p->fastTravelFrame : 0;
  const int shrineBefore = started_ ? ShrineOfPlayer0() : -1;
  Game1::Update(gameTime);
  if (started_) {
    WatchPlay(travelBefore, shrineBefore);
    WatchVisitors();
    WatchOnline();
  }
  if (counting) ++scriptFrames_;
}

// Compares player 0 after the update with the values taken before it. A clock going from 2.01 to
// 1.99 records one journey; on the next frame it starts below 2, so the same journey is not
// recorded again.
void DevGame::WatchPlay(float travelBefore, int shrineBefore) {
  const Player* p = PlayerMgr::State().player[0];
  if (!p) return;
  // The journey moves the traveller as its clock passes 2 s.
  if (travelBefore > 2 && p->fastTravelFrame <= 2) journeys_.emplace_back(shrineBefore, ShrineOfPlayer0());
  // A save job stays queued until it is done: count each one once.
  // (Two lists swapped each frame, so watching allocates nothing in play.)
  std::vector<const void*>& queued = queuedNow_;
  queued.clear();
  for (const auto& job : StorageJobMgr::State().storageJob) {
    if (job->job != StorageJob::JOB_WRITE_CHAR_SAVE || job->playerIdx != p->ID) continue;
    queued.push_back(job.get());
    // Jobs are told apart by address, and the stored pointers are only compared, never followed,
    // so it does not matter that a job has since gone. A job seen on three frames in a row adds
    // one to the count.
    if (std::find(queuedSaves_.begin(), queuedSaves_.end(), job.get()) == queuedSaves_.end()) ++saves_;
  }
  // This frame's list becomes the one to compare with next time, and the older list's memory is
  // reused.
  queuedSaves_.swap(queued);
}

// Notes the heroes of other players standing at shrines, with what they wear. A character slot
// already noted is passed over, so a visitor who stays for many frames is listed once.
void DevGame::WatchVisitors() {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  auto item = [loot](const EquippedLoot& e) {
    // An empty place has a negative catalogue index and must not reach the lookup; it prints as
    // "-", as does an item without a definition.
    const LootDef* def = loot && e.catalogIdx >= 0 ? loot->GetLootDef(e.category, e.catalogIdx) : nullptr;
    return def ? def->name : std::string("-");
  };
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& c = CharMgr::State().character[i];
    const MonsterDef* def = c.exists ? c.GetDef() : nullptr;
    // Another player's hero: no player's, and belonging to a shrine.
    if (!def || def->name != "hero" || c.playerIdx >= 0 || c.ivrenholdIdx < 0) continue;
    if (std::find(visitorSlots_.begin(), visitorSlots_.end(), i) != visitorSlots_.end()) continue;
    visitorSlots_.push_back(i);
    const CharEquipment& e = c.equipment;
    std::string outfit;
    for (const EquippedLoot* worn : {&e.helm, &e.armor, &e.gloves, &e.boots, &e.Slot(CharEquipment::LOADOUT_WEAPON),
                                     &e.Slot(CharEquipment::LOADOUT_SHIELD)})
      outfit += (outfit.empty() ? "" : ",") + item(*worn);
    // The places keep a fixed order, helm, armor, gloves, boots, weapon and shield, so
    // "cap,-,-,-,sword,-" means a helm and a weapon only.
    visitors_.push_back("shrine " + std::to_string(c.ivrenholdIdx) + " in " + outfit);
  }
}

// Runs on every frame of play and looks at what is present now, so the same bottle, body or ghost
// turns up many times; note keeps the first and drops repeats.
void DevGame::WatchOnline() {
  // Each list names at most 16 (the report stays one readable line).
  auto note = [](std::vector<std::string>& v, std::string e) {
    // Once a list holds 16 names, later ones are dropped rather than pushing out earlier ones.
    if (v.size() < 16 && std::find(v.begin(), v.end(), e) == v.end()) v.push_back(std::move(e));
  };
  const Player* p = PlayerMgr::State().player[0];
  const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  // The bottle's index is read from the character only while player 0's dialogue is open at the
  // message view, so a leftover index is not taken for a bottle being read.
  if (c && p->dialog.menuMgr.active && p->dialog.menuMgr.curLev == DialogMenuMgr::LEVEL_VIEW_MESSAGE)
    if (const BottleMessage* b = BottleMessageMgr::Get(c->update.bottleReadIdx))
      note(bottlesRead_, "\"" + ShownText(b->message, 120) + "\" from " + ShownText(b->sender, 40));
  // A negative pcdIdx marks an entry to skip.
  for (const PropChar& body : PropCharMgr::State().propChar)
    if (body.pcdIdx >= 0) note(bodies_, ShownText(body.name, 40));
  // A sequence counts as a ghost met only while it is playing.
  for (const CharSequence& s : CharSequenceMgr::State().charSequence)
    if (s.phase == CharSequence::PHASE_PLAYING) note(ghosts_, ShownText(s.author, 40));
}

void DevGame::Draw(const GameTime& gameTime) {
  {
    // A busy machine makes up lag with several updates before one draw, so
    // what a picture draws (candle flicker, sparkle) must not shift what
    // the script's play draws.
    Rand::SideStream drawing(replay != nullptr);
    Game1::Draw(gameTime);
  }
  // Comes after Game1::Draw so that the frame's drawing has been issued, and outside the block
  // above, so the side stream of random numbers has already ended.
  if (!options_.shotPath.empty()) shot_.Capture(*GetGraphicsDevice());
}
