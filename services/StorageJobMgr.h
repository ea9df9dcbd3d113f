#pragma once
// The storage jobs: every disk write and save-slot scan runs as a queued job,
// one at a time, each on a fresh worker thread, so the frame loop never waits
// for the disk. The main thread queues jobs and advances the queue once per
// frame; the worker touches only its job's copies, the slot lists it fills
// and the files.
//
// Saves and the configuration are written to a temporary file, flushed and
// renamed over the old one, so a crash or a full disk never costs the
// previous file. A disk error fails the job (logged, failedJob set for the
// menus); the queue goes on.
//
// Texture streaming and storage jobs never touch the disk at the same time:
// the worker waits while a sheet streams (Textures::Program().loading) and marks
// jobWorking while it works; streaming does not start while jobs are queued
// or timeOut runs, and waits while jobWorking is set.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Loaded.h"
#include "services/StorageJob.h"

class BinaryReader;
struct StorageJobMgrState;
struct TexturesProgram;

class StorageJobMgr {
 public:
  // A cool-down after a save or configuration request that keeps texture
  // streaming from starting.
  static constexpr float TIME_OUT_MAX = 2.0f;
  static constexpr int SLOT_COUNT = 10;
  // The save file's leading version; 0 marks a deleted slot.
  static constexpr int SAVE_VERSION = 29;
  static constexpr int DELETED_VERSION = 0;
  static constexpr const char* SAVE_DIR = "./savedata";
  // The largest slot file a scan reads. A fresh character's save is about
  // 5 KB and a full inventory, bestiary and flag list keep one under 100 KB;
  // anything larger is not a save (and a device or FIFO is never read).
  static constexpr size_t MAX_SLOT_BYTES = size_t{1} << 20;

  // Ten save slots as a slot scan fills them. The title's save-slot list and
  // the hire menu's list implement it; the scan calls it on the worker
  // thread while the menus leave the list alone (they test `busy`).
  class SlotList {
   public:
    virtual ~SlotList() = default;
    // Slot `slot` becomes a fresh empty entry (a deleted slot).
    virtual void ClearSlot(int slot) = 0;
    // Reads the slot's record, which follows the version 29. Throws
    // DataError (or another std::exception) on a damaged record.
    virtual void ReadSlot(int slot, BinaryReader& reader) = 0;
    // The slot's file is there but cannot be read (unknown version,
    // truncated, damaged, unreadable): the entry must show that and must not
    // be offered as an empty slot that a new game would overwrite.
    virtual void SetUnreadable(int slot) = 0;
    // Any slot holds a save.
    virtual bool HasSaves() = 0;
    // The scan is over, whether it read every slot or failed part-way (the
    // slots it could not look at are then marked unreadable first).
    virtual void ScanFinished() {}
  };
  // The queue, its flags, the installed lists and the test switches: the
  // current program's (StorageJobMgrState, below).
  static StorageJobMgrState& State();

  static void AddJob(int job, int playerIdx);
  static void AddJob(int job, int playerIdx, int dataIdx);
  // A save job: copies of the player and of its character's equipment are
  // taken now, on the calling thread; the worker writes them with
  // player.Write(writer, equipment). Either one null: the job is queued
  // without copies and the worker refuses it. When the player's type has a
  // static CheckRecord(BinaryReader&), the record is read back with it
  // before it replaces the slot's file: a record the slot scan would refuse
  // fails the job, and the slot keeps the save it had.
  template <class PlayerT, class EquipmentT>
  static void AddJob(int job, int playerIdx, int dataIdx, const PlayerT* player, const EquipmentT* equipment);
  // The same with a copy of the player the caller already made (a player
  // that cannot be copy-constructed); the equipment is copied now.
  template <class PlayerT, class EquipmentT>
  static void AddJob(int job, int playerIdx, int dataIdx, std::shared_ptr<PlayerT> playerCopy,
                     const EquipmentT* equipment);

  // Once per frame with the real frame time.
  static void Update(float frameTime);
  // "./savedata/dat<slot>.slv".
  static std::string SlotPath(int slot);
  // One slot file of a scan, read from `bytes`: version 29 hands the record
  // to the list, version 0 clears the slot, anything else (or a record the
  // list cannot read) logs the problem and marks the slot unreadable.
  static void ReadSlotFile(SlotList& list, int slot, std::vector<uint8_t> bytes, const std::string& path);
  // Removes what interrupted writes left in the save and configuration
  // folders (their temporary files, never read as saves). Every slot scan
  // does it first; the game may call it at start-up as well.
  static void RemoveStaleTemporaryFiles();
  // Waits for a running worker, then empties the queue and clears every flag
  // (tests; the game calls it when it exits). Keeps the installed lists and
  // test switches.
  static void Reset();
  // At exit: waits for the running job, then runs every job still queued,
  // in order, on the calling thread, so no save queued before the player
  // quit is lost.
  static void FinishAll();

 private:
  static void Enqueue(std::unique_ptr<StorageJob> job);
  // Runs on the worker thread (or the caller's, synchronous): `s` is the
  // state the job was started from, never the current one.
  // `textures`: the streaming's part the job was started beside (the worker
  // never asks for the current program).
  static void Work(StorageJobMgrState& s, TexturesProgram& textures, StorageJob* job);
};

// The storage queue's part of the program. Each one has its own worker: a
// job runs on it with this state, so the worker never looks up the current
// program, and destroying the state first waits for a running worker (the
// queued jobs are dropped), as Reset does.
struct StorageJobMgrState {
  // Where the scans put what they read: kind 2 the title's list
  // (Loaded::State().charSaveList), kind 5 the main player's hire-menu list. The menus
  // that own the lists install these (CharSaveList::InstallTitleList for the
  // title's); a scan with no list fails and says so.
  StorageJobMgr::SlotList* (*titleSlotList)() = nullptr;
  StorageJobMgr::SlotList* (*hireSlotList)() = nullptr;
  // After a kind-2 scan in game state 0 or 2: the main player's menu, when at
  // level 0 or 1, selects entry 1 of level 1 when anySave, else entry 0.
  void (*titleScanFinished)(bool anySave) = nullptr;

  // The queue, oldest first (main thread only).
  std::deque<std::unique_ptr<StorageJob>> storageJob;
  // A job has been started and has not finished.
  std::atomic<bool> busy{false};
  // The worker is past its wait and touching the disk.
  std::atomic<bool> jobWorking{false};
  // Kind of the job started last (the storage icon shows it); -1 before any.
  int topJob = -1;
  // Seconds of cool-down left.
  float timeOut = 0.0f;
  // Kind and slot of the last job that failed, -1 none. The menus show the
  // failure and set failedJob back to -1.
  std::atomic<int> failedJob{-1};
  std::atomic<int> failedSlot{-1};

  // Tests: run each job on the calling thread inside Update, and replace the
  // worker's sleeps (the wait on texture streaming, the 100 ms at the end).
  bool synchronous = false;
  void (*sleepMs)(int ms) = nullptr;  // null: really sleep

  // The one worker thread; joined before the next one starts, by Reset and
  // FinishAll, and when the state goes.
  std::thread worker;

  StorageJobMgrState() = default;
  StorageJobMgrState(const StorageJobMgrState&) = delete;
  StorageJobMgrState& operator=(const StorageJobMgrState&) = delete;
  ~StorageJobMgrState();
};

template <class PlayerT, class EquipmentT>
void StorageJobMgr::AddJob(int job, int playerIdx, int dataIdx, const PlayerT* player, const EquipmentT* equipment) {
  AddJob(job, playerIdx, dataIdx, player && equipment ? std::make_shared<PlayerT>(*player) : nullptr, equipment);
}

template <class PlayerT, class EquipmentT>
void StorageJobMgr::AddJob(int job, int playerIdx, int dataIdx, std::shared_ptr<PlayerT> playerCopy,
                           const EquipmentT* equipment) {
  auto j = std::make_unique<StorageJob>();
  j->job = job;
  j->playerIdx = playerIdx;
  j->dataIdx = dataIdx;
  if (playerCopy && equipment) {
    j->storagePlayer = std::move(playerCopy);
    j->storageCharEquipment = std::make_shared<EquipmentT>(*equipment);
    j->writeRecord = [](BinaryWriter& w, void* p, void* e) {
      static_cast<PlayerT*>(p)->Write(w, *static_cast<EquipmentT*>(e));
    };
    if constexpr (requires(BinaryReader & r) { PlayerT::CheckRecord(r); }) j->checkRecord = &PlayerT::CheckRecord;
  }
  Enqueue(std::move(j));
}
