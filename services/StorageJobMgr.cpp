#include "services/StorageJobMgr.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/GameTrace.h"
#include "services/ConfigMgr.h"
#include "services/Textures.h"

namespace {

void JoinWorker(StorageJobMgrState& s) {
  if (s.worker.joinable()) s.worker.join();
}

void Sleep(const StorageJobMgrState& s, int ms) {
  if (s.sleepMs) {
    s.sleepMs(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The worker's own generator for its back-off (the shared one belongs to the
// main thread).
int RandomBackOffMs() {
  thread_local std::minstd_rand gen(std::random_device{}());
  return std::uniform_int_distribution<int>(10, 99)(gen);
}

std::string JobTag(int playerIdx, int job, int slot) {
  return "P[" + std::to_string(playerIdx) + "]: " + std::to_string(job) + ": " + std::to_string(slot);
}

// A job's disk work failed: the reason goes to the log and the menus.
class JobFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A record the game's own reader would refuse never replaces a slot's file:
// the slot would show as unreadable and the character be lost.
void CheckRecord(const StorageJob& job, const std::vector<uint8_t>& bytes) {
  if (!job.checkRecord) return;
  try {
    BinaryReader reader(bytes, StorageJobMgr::SlotPath(job.dataIdx));
    reader.ReadInt32();  // the version
    job.checkRecord(reader);
  } catch (const std::exception& e) {
    throw JobFailure(std::string("the record would not read back (") + e.what() + "); slot " +
                     std::to_string(job.dataIdx) + " keeps its save");
  }
}

void WriteSlotFile(const StorageJob& job) {
  if (job.dataIdx < 0 || job.dataIdx >= StorageJobMgr::SLOT_COUNT) throw JobFailure("no such save slot");
  BinaryWriter w;
  if (job.job == StorageJob::JOB_WRITE_DELETE_CHAR) {
    w.Write(int32_t{StorageJobMgr::DELETED_VERSION});
  } else {
    w.Write(int32_t{StorageJobMgr::SAVE_VERSION});
    job.writeRecord(w, job.storagePlayer.get(), job.storageCharEquipment.get());
    CheckRecord(job, w.Bytes());
  }
  // The record is built in memory first, so a failure while writing it
  // leaves the slot's file as it was.
  if (!FileMgr::WriteFileAtomic(StorageJobMgr::SlotPath(job.dataIdx), w.Bytes()))
    throw JobFailure("the save file could not be written");
}

// Reads every slot file present into `list`. A missing file leaves its
// entry as it was. When the folder cannot be listed, or the scan stops
// part-way, the slots not looked at are marked unreadable, so no new game
// is offered a slot whose file may be there. The list hears the end of the
// scan either way.
void ScanSlots(StorageJobMgr::SlotList* list) {
  namespace fs = std::filesystem;
  if (!list) throw JobFailure("no save-slot list to fill");
  int slot = 0;
  try {
    StorageJobMgr::RemoveStaleTemporaryFiles();
    fs::create_directories(StorageJobMgr::SAVE_DIR);  // throws on a disk error
    std::set<std::string> present;
    for (const fs::directory_entry& e : fs::directory_iterator(StorageJobMgr::SAVE_DIR)) {
      const std::string name = e.path().filename().string();
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".slv") == 0) present.insert(name);
    }
    for (; slot < StorageJobMgr::SLOT_COUNT; ++slot) {
      const std::string name = "dat" + std::to_string(slot) + ".slv";
      if (!present.count(name)) continue;
      const std::string path = StorageJobMgr::SlotPath(slot);
      std::vector<uint8_t> bytes;
      const FileReadResult read = FileMgr::ReadFile(path, bytes, StorageJobMgr::MAX_SLOT_BYTES);
      if (read != FileReadResult::Ok) {
        GameConsole::WriteLine(path + " " + FileReadProblem(read, StorageJobMgr::MAX_SLOT_BYTES) + "; slot " +
                               std::to_string(slot) + " is unreadable.");
        list->SetUnreadable(slot);
        continue;
      }
      StorageJobMgr::ReadSlotFile(*list, slot, std::move(bytes), path);
    }
  } catch (...) {
    for (; slot < StorageJobMgr::SLOT_COUNT; ++slot) list->SetUnreadable(slot);
    list->ScanFinished();
    throw;
  }
  list->ScanFinished();
}

}  // namespace

void StorageJobMgr::ReadSlotFile(SlotList& list, int slot, std::vector<uint8_t> bytes, const std::string& path) {
  // Bytes after the record are not an error: a slot file may have been
  // written over from its first byte without being shortened, leaving the
  // tail of a longer record, or a deleted slot's old record after its version.
  try {
    BinaryReader reader(std::move(bytes), path);
    const int32_t version = reader.ReadInt32();
    if (version == SAVE_VERSION) {
      list.ReadSlot(slot, reader);
    } else if (version == DELETED_VERSION) {
      list.ClearSlot(slot);
    } else {
      reader.Seek(0);
      reader.Fail("unknown save version " + std::to_string(version));
    }
  } catch (const std::exception& e) {
    GameConsole::WriteLine(std::string(e.what()) + "; slot " + std::to_string(slot) + " is unreadable.");
    list.SetUnreadable(slot);
  }
}

namespace {

void DoJob(const StorageJobMgrState& s, const StorageJob& job) {
  switch (job.job) {
    case StorageJob::JOB_WRITE_CONFIG:
      if (!ConfigMgr::WriteData(job.configText)) throw JobFailure("the configuration could not be written");
      break;
    case StorageJob::JOB_READ_CHAR_SAVE:
    case StorageJob::JOB_READ_HIRE_MENU: {
      const bool title = job.job == StorageJob::JOB_READ_CHAR_SAVE;
      auto* list = static_cast<StorageJobMgr::SlotList*>(job.slotList);
      ScanSlots(list);
      // The game state as it was when the scan was queued: the main thread
      // owns the live one.
      const int state = job.gameState;
      if (title && s.titleScanFinished &&
          (state == GameState::GAME_STATE_MENU || state == GameState::GAME_STATE_MENU_INTRO))
        s.titleScanFinished(list->HasSaves());
      break;
    }
    case StorageJob::JOB_WRITE_CHAR_SAVE:
      if (!job.writeRecord) {
        GameConsole::WriteLine("Fatal write error: player and equipment must not be null.");
        throw JobFailure("nothing to save");
      }
      WriteSlotFile(job);
      break;
    case StorageJob::JOB_WRITE_DELETE_CHAR:
      WriteSlotFile(job);
      break;
    default:  // JOB_READ_CONFIG and unknown kinds: nothing to do
      break;
  }
}

}  // namespace

void StorageJobMgr::RemoveStaleTemporaryFiles() {
  FileMgr::RemoveTemporaryFiles(SAVE_DIR);
  FileMgr::RemoveTemporaryFiles(std::filesystem::path(ConfigMgr::CONFIG_PATH).parent_path().string());
}

std::string StorageJobMgr::SlotPath(int slot) { return std::string(SAVE_DIR) + "/dat" + std::to_string(slot) + ".slv"; }

void StorageJobMgr::AddJob(int job, int playerIdx) { AddJob(job, playerIdx, -1); }

void StorageJobMgr::AddJob(int job, int playerIdx, int dataIdx) {
  auto j = std::make_unique<StorageJob>();
  j->job = job;
  j->playerIdx = playerIdx;
  j->dataIdx = dataIdx;
  Enqueue(std::move(j));
}

void StorageJobMgr::Enqueue(std::unique_ptr<StorageJob> job) {
  // The configuration is written as it stands now; a later change queues
  // another write.
  if (job->job == StorageJob::JOB_WRITE_CONFIG) job->configText = ConfigMgr::FileText();
  job->gameState = GameState::Program().gameState;
  if (job->job == StorageJob::JOB_READ_CHAR_SAVE || job->job == StorageJob::JOB_READ_HIRE_MENU) {
    SlotList* (*get)() = job->job == StorageJob::JOB_READ_CHAR_SAVE ? State().titleSlotList : State().hireSlotList;
    job->slotList = get ? get() : nullptr;
  }
  State().storageJob.push_back(std::move(job));
}

void StorageJobMgr::Work(StorageJobMgrState& s, TexturesProgram& textures, StorageJob* job) {
  // Copied first: the main thread may remove the job once workComplete is set.
  const int kind = job->job;
  const std::string tag = JobTag(job->playerIdx, kind, job->dataIdx);
  GameTrace("Starting work thread for " + tag + "...");

  // A stream that had not yet claimed the disk when the job started may
  // claim it now. Run on the main thread (the tests' synchronous jobs), the
  // wait also does the uploads a stream waits for, or neither would go on.
  while (textures.loading) {
    Textures::RunPendingUploads(textures);
    Sleep(s, RandomBackOffMs());
  }
  s.jobWorking = true;

  std::string failure;
  try {
    DoJob(s, *job);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown error";
  }
  if (!failure.empty()) {
    GameConsole::WriteLine("Storage job failed for " + tag + ": " + failure);
    job->failed = true;
    s.failedSlot = job->dataIdx;
    s.failedJob = kind;
  }

  Sleep(s, 100);
  job->workComplete = true;
  s.busy = false;
  s.jobWorking = false;
  GameTrace("Finished work thread for " + tag + ".");
}

void StorageJobMgr::Update(float frameTime) {
  StorageJobMgrState& s = State();
  if (s.timeOut > 0.0f) s.timeOut -= frameTime;

  if (!s.storageJob.empty()) {
    if (s.storageJob.front()->workComplete) {
      s.storageJob.pop_front();
      if (s.storageJob.empty()) {
        GameTrace("All jobs completed. Exiting storage job loop.");
        return;
      }
    }
    // Run on this thread, a job could not wait out a sheet still streaming
    // (the streaming waits for this thread to upload it): it starts on a
    // later frame instead. The worker sets workComplete before it clears
    // busy, so `busy` is read first: a job that finished between the check
    // above and this one is popped next frame, never started twice.
    if (!s.busy && !s.storageJob.front()->workComplete && !(s.synchronous && Textures::Program().loading)) {
      StorageJob* job = s.storageJob.front().get();
      s.busy = true;
      s.topJob = job->job;
      // Writes show the "saving" icon. It is started here, on the main
      // thread that owns the timer, rather than by the worker.
      if (job->job == StorageJob::JOB_WRITE_CHAR_SAVE || job->job == StorageJob::JOB_WRITE_CONFIG ||
          job->job == StorageJob::JOB_WRITE_DELETE_CHAR)
        GameState::Saving();
      if (s.synchronous) {
        Work(s, Textures::Program(), job);
      } else {
        JoinWorker(s);
        try {
          // The worker gets this state, not the current one: a test or the
          // unload may make another program current while it runs.
          s.worker = std::thread(&StorageJobMgr::Work, std::ref(s), std::ref(Textures::Program()), job);
        } catch (const std::system_error& e) {
          // No thread this frame: the job stays first and is tried again.
          s.busy = false;
          GameConsole::WriteLine(std::string("Cannot start the storage worker: ") + e.what());
        }
      }
    }
  }

  if (ConfigMgr::State().newConfig) {
    ConfigMgr::State().newConfig = false;
    AddJob(StorageJob::JOB_WRITE_CONFIG, -1, -1);
  }
}

void StorageJobMgr::FinishAll() {
  StorageJobMgrState& s = State();
  JoinWorker(s);
  while (!s.storageJob.empty()) {
    StorageJob* job = s.storageJob.front().get();
    if (!job->workComplete) {
      s.busy = true;
      s.topJob = job->job;
      Work(s, Textures::Program(), job);
    }
    s.storageJob.pop_front();
  }
  s.busy = false;
  s.topJob = -1;
}

void StorageJobMgr::Reset() {
  StorageJobMgrState& s = State();
  JoinWorker(s);
  s.storageJob.clear();
  s.busy = false;
  s.jobWorking = false;
  s.topJob = -1;
  s.timeOut = 0.0f;
  s.failedJob = -1;
  s.failedSlot = -1;
}

// A job under way ends first; the queued ones are dropped with the queue.
StorageJobMgrState::~StorageJobMgrState() { JoinWorker(*this); }
