#pragma once
// The storage jobs of the current program run synchronously (inside
// StorageJobMgr::Update, no sleeps) in a fresh temporary working folder, the
// title's slot scans filling `titleList` (as Loaded::State().charSaveList). The
// fixture holds the program (an OwnProgram), so the switches, the installed
// list and the jobs still queued go with it; the folder and the title's list
// are let go at the end.
#include "base/Loaded.h"
#include "player/CharSaveList.h"
#include "services/StorageJobMgr.h"
#include "tests/support/temp_work_dir.h"

class SyncSaveFolder {
 public:
  explicit SyncSaveFolder(CharSaveList* titleList) {
    StorageJobMgr::State().synchronous = true;
    StorageJobMgr::State().sleepMs = [](int) {};
    Loaded::State().charSaveList = titleList;
    CharSaveList::InstallTitleList();
  }
  ~SyncSaveFolder() { Loaded::State().charSaveList = nullptr; }
  SyncSaveFolder(const SyncSaveFolder&) = delete;
  SyncSaveFolder& operator=(const SyncSaveFolder&) = delete;

  const std::filesystem::path& Path() const { return dir_.Path(); }

  // Runs the queued jobs (a few frames' worth).
  static void RunJobs() {
    for (int i = 0; i < 8 && !StorageJobMgr::State().storageJob.empty(); ++i) StorageJobMgr::Update(1.0f / 60);
  }

 private:
  TempWorkDir dir_;
};
