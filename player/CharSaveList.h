#pragma once
// The ten character save slots as the menus see them: each entry holds the
// slot's player record and a display character, filled by a slot scan on the
// storage worker. The title's list is Loaded::State().charSaveList; the hire menu
// keeps one of its own.
//
// A slot is empty (no file, or a deleted one), holds a save (`exists`), or is
// unreadable (another version, or a record that does not read): an
// unreadable slot is never offered to a new game and never loaded.
//
// Threads: Init (main thread) rebuilds the entries and queues the scan; the
// worker fills the entries through the SlotList calls; the main thread reads
// the entries once ScanDone says the scans it queued are over. A scan writes
// only into the entries' own objects; whatever reaches live players happens
// in Load, on the main thread.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "character/Character.h"
#include "player/Player.h"
#include "services/StorageJobMgr.h"

class BinaryReader;
class CharEquipment;

class CharSaveChar {
 public:
  // The flag the death timeline sets when a hardcore character dies for good.
  static constexpr const char* DEAD_FOREVER_FLAG = "_#_DED4EVAR_#_";

  // An empty entry for slot `id`; its display character is built from
  // definition "hero" at the origin, belonging to no player.
  explicit CharSaveChar(int id);
  CharSaveChar(const CharSaveChar&) = delete;
  CharSaveChar& operator=(const CharSaveChar&) = delete;

  int ID;
  bool exists = false;
  // The slot's file is there but cannot be read.
  bool unreadable = false;
  // Some challenge category of the record is active.
  bool challengeMode = false;
  // The record died under the hardcore challenge: it cannot be loaded.
  bool deadForever = false;
  Player p;
  Character c;

  // Reads the slot's record (after its version) into p and c's equipment and
  // sets exists, challengeMode and deadForever. Throws DataError on a damaged
  // record (the list then marks the slot unreadable).
  void Read(BinaryReader& reader);
  // Copies the record into a live player and the equipment into its
  // character (main thread): the play-time count restarts, runes are shared
  // with a co-op partner, equipped markers are set and a saved statue is
  // rendered again.
  void Load(Player& player, CharEquipment& equipment) const;
  // Back to an empty slot (no record).
  void Clear();
};

class CharSaveList : public StorageJobMgr::SlotList {
 public:
  static constexpr int TOTAL_SLOTS = StorageJobMgr::SLOT_COUNT;
  // GetFreeSlot while a scan queued by Init has not finished.
  static constexpr int SCAN_PENDING = -2;
  // The slot files "dat0.slv" .. "dat9.slv" (in ./savedata).
  static const std::array<std::string, TOTAL_SLOTS> saveName;

  CharSaveList();
  ~CharSaveList() override;

  std::array<std::unique_ptr<CharSaveChar>, TOTAL_SLOTS> charSaveChar;

  // Rebuilds the ten entries (none existing) and queues the slot scan `job`
  // (StorageJob::JOB_READ_CHAR_SAVE for the title's list,
  // JOB_READ_HIRE_MENU for the hire menu's) for `player`.
  void Init(const Player& player, int job = StorageJob::JOB_READ_CHAR_SAVE);
  // Every scan queued by Init has finished (or none was queued).
  bool ScanDone() const { return pendingScans.load(std::memory_order_acquire) == 0; }
  // The first slot with no save and no unreadable file, -1 none, or
  // SCAN_PENDING until ScanDone.
  int GetFreeSlot() const;
  // Some slot holds a save; false until ScanDone.
  bool HasSaves() override;

  // Makes the title's slot scans fill Loaded::State().charSaveList.
  static void InstallTitleList();

  // The scan's side (worker thread).
  void ClearSlot(int slot) override;
  void ReadSlot(int slot, BinaryReader& reader) override;
  void SetUnreadable(int slot) override;
  void ScanFinished() override;

 private:
  CharSaveChar* Entry(int slot) const;
  // Held while entries are rebuilt or filled.
  std::mutex entryMutex;
  std::atomic<int> pendingScans{0};
};
