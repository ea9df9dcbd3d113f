#pragma once
// One queued disk job: a character save, the configuration, a save-slot scan
// or a deletion. Write jobs carry copies of what they write, taken on the
// thread that queued them, so the game may go on changing the live objects.
#include <atomic>
#include <memory>
#include <string>

class BinaryReader;
class BinaryWriter;

class StorageJob {
 public:
  static constexpr int JOB_WRITE_CHAR_SAVE = 0;
  static constexpr int JOB_WRITE_CONFIG = 1;
  static constexpr int JOB_READ_CHAR_SAVE = 2;
  static constexpr int JOB_READ_CONFIG = 3;  // does nothing
  static constexpr int JOB_WRITE_DELETE_CHAR = 4;
  static constexpr int JOB_READ_HIRE_MENU = 5;

  int job = JOB_READ_CONFIG;
  int playerIdx = -1;  // the requesting player's ID (for the log)
  int dataIdx = -1;    // save slot 0..9, -1 when not needed

  // Save jobs: deep copies of the player and of its character's equipment,
  // and the player's record writer applied to them.
  std::shared_ptr<void> storagePlayer;
  std::shared_ptr<void> storageCharEquipment;
  void (*writeRecord)(BinaryWriter& writer, void* player, void* equipment) = nullptr;
  // Reads the written record back as a slot scan will (after its version)
  // and throws where the scan would refuse it; null: not checked.
  void (*checkRecord)(BinaryReader& reader) = nullptr;

  // Configuration jobs: the file's text as it stood when the job was queued.
  std::string configText;
  // The game state when the job was queued (the worker never reads the
  // live one, which the main thread writes).
  int gameState = -1;
  // Slot scans: the list to fill (a StorageJobMgr::SlotList), found when
  // the job was queued: the lists belong to the loaded content, which only
  // the main thread reads.
  void* slotList = nullptr;

  std::atomic<bool> workComplete{false};  // set by the worker when done
  std::atomic<bool> failed{false};        // the disk work did not succeed
};
