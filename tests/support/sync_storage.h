#pragma once
// The storage jobs run synchronously (inside StorageJobMgr::Update, no
// sleeps) in a fresh temporary working folder, the title's slot scans
// filling `titleList` (as Loaded::State().charSaveList). Everything back as it was
// at the end.
#include "base/Loaded.h"
#include "player/CharSaveList.h"
#include "services/StorageJobMgr.h"
#include "tests/support/temp_work_dir.h"

class SyncSaveFolder {
 public:
  explicit SyncSaveFolder(CharSaveList* titleList) {
    StorageJobMgr::Reset();
    StorageJobMgr::synchronous = true;
    StorageJobMgr::sleepMs = [](int) {};
    Loaded::State().charSaveList = titleList;
    CharSaveList::InstallTitleList();
  }
  ~SyncSaveFolder() {
    StorageJobMgr::Reset();
    StorageJobMgr::synchronous = false;
    StorageJobMgr::sleepMs = nullptr;
    StorageJobMgr::titleSlotList = nullptr;
    Loaded::State().charSaveList = nullptr;
  }
  SyncSaveFolder(const SyncSaveFolder&) = delete;
  SyncSaveFolder& operator=(const SyncSaveFolder&) = delete;

  const std::filesystem::path& Path() const { return dir_.Path(); }

  // Runs the queued jobs (a few frames' worth).
  static void RunJobs() {
    for (int i = 0; i < 8 && !StorageJobMgr::storageJob.empty(); ++i) StorageJobMgr::Update(1.0f / 60);
  }

 private:
  TempWorkDir dir_;
};
