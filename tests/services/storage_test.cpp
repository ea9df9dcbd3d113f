// Storage jobs: the queue one job at a time, saves from copies, deletion,
// slot scans (empty, saved, deleted and unreadable slots), failures that
// keep the previous file, the wait on texture streaming and the log lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "tests/support/temp_work_dir.h"
#include "world/World.h"

namespace {

namespace fs = std::filesystem;

// The log, captured.
std::mutex logMutex;
std::vector<std::string> logLines;
void CaptureLog(std::string_view line) {
  std::lock_guard<std::mutex> g(logMutex);
  logLines.emplace_back(line);
}
std::vector<std::string> Log() {
  std::lock_guard<std::mutex> g(logMutex);
  return logLines;
}
bool Logged(const std::string& line) {
  for (const std::string& l : Log())
    if (l == line) return true;
  return false;
}

// A stand-in for the player and its equipment: a small record with the same
// writer shape (player.Write(writer, equipment)). failAfterBytes >= 0 makes
// the writer throw once that many bytes are written, like a disk error in
// the middle of a record.
struct TestEquipment {
  int weapon = 0;
};
struct TestPlayer {
  int value = 0;
  std::string name;
  int padding = 0;  // extra bytes to make a long record
  int failAfterBytes = -1;
  void Write(BinaryWriter& w, TestEquipment& e) {
    w.Write(int32_t(value));
    w.Write(name);
    w.Write(int32_t(e.weapon));
    for (int i = 0; i < padding; ++i) {
      if (failAfterBytes >= 0 && int(w.Size()) >= failAfterBytes) throw std::runtime_error("disk error");
      w.Write(uint8_t(i));
    }
  }
};

// What a scan shows for each slot.
class TestSlots : public StorageJobMgr::SlotList {
 public:
  enum State { Untouched, Empty, Saved, Unreadable };
  State state[10] = {};
  int value[10] = {};
  std::string name[10];
  void ClearSlot(int slot) override { state[slot] = Empty; }
  void ReadSlot(int slot, BinaryReader& r) override {
    value[slot] = r.ReadInt32();
    name[slot] = r.ReadString();
    r.ReadInt32();
    state[slot] = Saved;
  }
  void SetUnreadable(int slot) override {
    state[slot] = Unreadable;
    value[slot] = 0;
    name[slot].clear();
  }
  bool HasSaves() override {
    for (State s : state)
      if (s == Saved) return true;
    return false;
  }
};

TestSlots titleSlots;
TestSlots hireSlots;
int titleScans = 0;
bool titleScanAnySave = false;

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      std::lock_guard<std::mutex> g(logMutex);
      logLines.clear();
    }
    GameConsole::SetSink(CaptureLog);
    StorageJobMgr::State().synchronous = true;
    StorageJobMgr::State().sleepMs = [](int) {};
    StorageJobMgr::State().titleSlotList = [] { return static_cast<StorageJobMgr::SlotList*>(&titleSlots); };
    StorageJobMgr::State().hireSlotList = [] { return static_cast<StorageJobMgr::SlotList*>(&hireSlots); };
    StorageJobMgr::State().titleScanFinished = [](bool any) {
      ++titleScans;
      titleScanAnySave = any;
    };
    titleSlots = TestSlots();
    hireSlots = TestSlots();
    titleScans = 0;
    GameStateManager::Init();
  }
  void TearDown() override { GameConsole::SetSink(nullptr); }

  static void Frame() { StorageJobMgr::Update(1.0f / 60); }
  // Frames until the queue is empty. Worker jobs write and sync real files,
  // which on a busy machine can take a while: bounded by time, not frames.
  static void RunAll() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!StorageJobMgr::State().storageJob.empty() && std::chrono::steady_clock::now() < deadline) {
      Frame();
      if (!StorageJobMgr::State().synchronous) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(StorageJobMgr::State().storageJob.empty());
  }
  static void Save(int slot, int value, const std::string& name = "hero", int weapon = 3) {
    TestPlayer p{value, name};
    TestEquipment e{weapon};
    StorageJobMgr::AddJob(StorageJob::JOB_WRITE_CHAR_SAVE, 0, slot, &p, &e);
  }
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    FileMgr::ReadFile(path, b);
    return b;
  }
  static std::vector<uint8_t> SaveBytes(int value, const std::string& name, int weapon) {
    BinaryWriter w;
    w.Write(int32_t(29));
    w.Write(int32_t(value));
    w.Write(name);
    w.Write(int32_t(weapon));
    return w.Bytes();
  }

  OwnProgram program_;
  OwnWorld ownWorld_;
  TempWorkDir dir_;
};

TEST_F(StorageTest, TwoQuickSavesRunOneAfterTheOther) {
  Save(1, 100);
  Save(1, 200);
  ASSERT_EQ(StorageJobMgr::State().storageJob.size(), 2u);

  Frame();  // the first job runs
  EXPECT_EQ(StorageJobMgr::State().storageJob.size(), 2u);
  EXPECT_TRUE(StorageJobMgr::State().storageJob[0]->workComplete);
  EXPECT_FALSE(StorageJobMgr::State().storageJob[1]->workComplete);
  EXPECT_EQ(StorageJobMgr::State().topJob, StorageJob::JOB_WRITE_CHAR_SAVE);
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(1)), SaveBytes(100, "hero", 3));

  Frame();  // the first is removed, the second runs
  ASSERT_EQ(StorageJobMgr::State().storageJob.size(), 1u);
  EXPECT_TRUE(StorageJobMgr::State().storageJob[0]->workComplete);
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(1)), SaveBytes(200, "hero", 3));

  Frame();  // the second is removed
  EXPECT_TRUE(StorageJobMgr::State().storageJob.empty());
  EXPECT_FALSE(StorageJobMgr::State().busy);
  const std::vector<std::string> expected = {
      "Starting work thread for P[0]: 0: 1...", "Finished work thread for P[0]: 0: 1.",
      "Starting work thread for P[0]: 0: 1...", "Finished work thread for P[0]: 0: 1.",
      "All jobs completed. Exiting storage job loop."};
  EXPECT_EQ(Log(), expected);
  EXPECT_GT(GameState::Program().savingFrame, 0.0f);
}

TEST_F(StorageTest, WorkerThreadsRunJobsInQueueOrder) {
  StorageJobMgr::State().synchronous = false;
  for (int i = 0; i < 4; ++i) Save(i % 2, 10 + i, "n" + std::to_string(i));
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_DELETE_CHAR, 0, 1);
  RunAll();
  // The main thread may see the last job complete before its worker has
  // written its closing line: wait for that line too.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Logged("Finished work thread for P[0]: 4: 1.") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(0)), SaveBytes(12, "n2", 3));
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(1)), std::vector<uint8_t>(4, 0));
  // Each job finishes before the next starts.
  std::vector<std::string> lines = Log();
  std::vector<std::string> workerLines;
  for (const std::string& l : lines)
    if (l.rfind("Starting", 0) == 0 || l.rfind("Finished", 0) == 0) workerLines.push_back(l);
  const std::vector<std::string> expected = {
      "Starting work thread for P[0]: 0: 0...", "Finished work thread for P[0]: 0: 0.",
      "Starting work thread for P[0]: 0: 1...", "Finished work thread for P[0]: 0: 1.",
      "Starting work thread for P[0]: 0: 0...", "Finished work thread for P[0]: 0: 0.",
      "Starting work thread for P[0]: 0: 1...", "Finished work thread for P[0]: 0: 1.",
      "Starting work thread for P[0]: 4: 1...", "Finished work thread for P[0]: 4: 1."};
  EXPECT_EQ(workerLines, expected);
  // The loop ends once, after the last job started.
  const auto last = std::find(lines.begin(), lines.end(), "Starting work thread for P[0]: 4: 1...");
  const auto done = std::find(lines.begin(), lines.end(), "All jobs completed. Exiting storage job loop.");
  EXPECT_LT(last, done);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "All jobs completed. Exiting storage job loop."), 1);
}

TEST_F(StorageTest, SavesWriteTheCopiesTakenWhenQueued) {
  TestPlayer p{7, "before"};
  TestEquipment e{1};
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_CHAR_SAVE, 2, 4, &p, &e);
  p.value = 8;
  p.name = "after";
  e.weapon = 2;
  RunAll();
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(4)), SaveBytes(7, "before", 1));
  EXPECT_TRUE(Logged("Starting work thread for P[2]: 0: 4..."));
}

TEST_F(StorageTest, SaveWithoutPlayerOrEquipmentIsRefused) {
  TestPlayer p{1, "x"};
  StorageJobMgr::AddJob<TestPlayer, TestEquipment>(StorageJob::JOB_WRITE_CHAR_SAVE, 0, 5, &p, nullptr);
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_CHAR_SAVE, 0, 6);
  RunAll();
  EXPECT_TRUE(Logged("Fatal write error: player and equipment must not be null."));
  EXPECT_FALSE(fs::exists(StorageJobMgr::SlotPath(5)));
  EXPECT_FALSE(fs::exists(StorageJobMgr::SlotPath(6)));
  EXPECT_EQ(StorageJobMgr::State().failedJob, StorageJob::JOB_WRITE_CHAR_SAVE);
}

TEST_F(StorageTest, DeletingSlotThreeLeavesVersionZeroAndAnEmptySlot) {
  for (int slot : {2, 3, 4}) Save(slot, slot);
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_DELETE_CHAR, 0, 3);
  RunAll();
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(3)), std::vector<uint8_t>(4, 0));

  GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
  StorageJobMgr::AddJob(StorageJob::JOB_READ_CHAR_SAVE, 0);
  RunAll();
  EXPECT_EQ(titleSlots.state[3], TestSlots::Empty);
  EXPECT_EQ(titleSlots.state[2], TestSlots::Saved);
  EXPECT_EQ(titleSlots.value[2], 2);
  EXPECT_EQ(titleSlots.state[4], TestSlots::Saved);
  EXPECT_EQ(titleSlots.name[4], "hero");
  EXPECT_EQ(titleSlots.state[0], TestSlots::Untouched);  // no file: left as it was
  EXPECT_EQ(titleScans, 1);
  EXPECT_TRUE(titleScanAnySave);
  EXPECT_EQ(hireSlots.state[2], TestSlots::Untouched);  // the other list
}

TEST_F(StorageTest, ScanWithoutSavedataFolderCreatesItAndFindsNothing) {
  ASSERT_FALSE(fs::exists(StorageJobMgr::SAVE_DIR));
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  StorageJobMgr::AddJob(StorageJob::JOB_READ_HIRE_MENU, 1);
  StorageJobMgr::AddJob(StorageJob::JOB_READ_CHAR_SAVE, 0);
  RunAll();
  EXPECT_TRUE(fs::is_directory(StorageJobMgr::SAVE_DIR));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(titleSlots.state[i], TestSlots::Untouched);
    EXPECT_EQ(hireSlots.state[i], TestSlots::Untouched);
  }
  EXPECT_EQ(titleScans, 1);  // only the title's scan moves the menu
  EXPECT_FALSE(titleScanAnySave);
  EXPECT_EQ(StorageJobMgr::State().failedJob, -1);
  EXPECT_EQ(GameState::Program().savingFrame, 0.0f);  // reading shows no "saving" icon

  // In play the title menu's selection is left alone.
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  StorageJobMgr::AddJob(StorageJob::JOB_READ_CHAR_SAVE, 0);
  RunAll();
  EXPECT_EQ(titleScans, 1);
}

TEST_F(StorageTest, DamagedSlotFilesAreUnreadableNotEmpty) {
  BinaryWriter truncated;
  truncated.Write(int32_t(29));
  truncated.Write(int32_t(5));
  truncated.Write(int32_t(1000));  // a name length far past the end
  BinaryWriter longer;             // bytes after the record are never read
  longer.Bytes() = SaveBytes(9, "ok", 1);
  longer.Write(int32_t(-1));
  const struct {
    int slot;
    std::vector<uint8_t> bytes;
    TestSlots::State state;
  } cases[] = {
      {0, SaveBytes(42, "hero", 3), TestSlots::Saved},
      {1, {0, 0, 0, 0}, TestSlots::Empty},
      {2, {28, 0, 0, 0}, TestSlots::Unreadable},    // an unknown version
      {3, {0xFF, 0xFF, 0xFF, 0xFF}, TestSlots::Unreadable},
      {4, {29, 0}, TestSlots::Unreadable},          // shorter than the version
      {5, {}, TestSlots::Unreadable},
      {6, truncated.Bytes(), TestSlots::Unreadable},
      {7, longer.Bytes(), TestSlots::Saved},
  };
  fs::create_directories(StorageJobMgr::SAVE_DIR);
  for (const auto& c : cases)
    TempWorkDir::WriteText(StorageJobMgr::SlotPath(c.slot), std::string(c.bytes.begin(), c.bytes.end()));
  fs::create_directories(StorageJobMgr::SlotPath(8));  // not a file at all
  TempWorkDir::WriteText(std::string(StorageJobMgr::SAVE_DIR) + "/dat10.slv", "x");  // no such slot
  for (TestSlots::State& s : titleSlots.state) s = TestSlots::Saved;  // stale entries

  StorageJobMgr::AddJob(StorageJob::JOB_READ_CHAR_SAVE, 0);
  RunAll();
  for (const auto& c : cases) EXPECT_EQ(titleSlots.state[c.slot], c.state) << "slot " << c.slot;
  EXPECT_EQ(titleSlots.value[0], 42);
  EXPECT_EQ(titleSlots.value[7], 9);
  EXPECT_EQ(titleSlots.state[8], TestSlots::Unreadable);
  EXPECT_EQ(titleSlots.state[9], TestSlots::Saved);  // no file: kept as it was
  EXPECT_EQ(StorageJobMgr::State().failedJob, -1);   // the scan itself succeeded
  bool namedFile = false;
  for (const std::string& l : Log())
    if (l.find("dat2.slv") != std::string::npos && l.find("unreadable") != std::string::npos) namedFile = true;
  EXPECT_TRUE(namedFile);
}

TEST_F(StorageTest, ScanWithNoListInstalledFailsAndTheQueueGoesOn) {
  StorageJobMgr::State().hireSlotList = nullptr;
  StorageJobMgr::AddJob(StorageJob::JOB_READ_HIRE_MENU, 1);
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_DELETE_CHAR, 0, 3);
  RunAll();
  EXPECT_EQ(StorageJobMgr::State().failedJob, StorageJob::JOB_READ_HIRE_MENU);
  EXPECT_TRUE(Logged("Storage job failed for P[1]: 5: -1: no save-slot list to fill"));
  EXPECT_TRUE(fs::exists(StorageJobMgr::SlotPath(3)));
}

// A save that breaks off in the middle leaves the previous save readable,
// is reported, and does not stop the queue.
TEST_F(StorageTest, InterruptedSaveKeepsThePreviousSave) {
  Save(1, 11, "first");
  RunAll();
  const std::vector<uint8_t> before = Bytes(StorageJobMgr::SlotPath(1));
  ASSERT_EQ(before, SaveBytes(11, "first", 3));

  TestPlayer broken{12, "second", 4000, 100};
  TestEquipment e{3};
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_CHAR_SAVE, 0, 1, &broken, &e);
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_DELETE_CHAR, 0, 2);
  RunAll();
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(1)), before);
  EXPECT_EQ(StorageJobMgr::State().failedJob, StorageJob::JOB_WRITE_CHAR_SAVE);
  EXPECT_EQ(StorageJobMgr::State().failedSlot, 1);
  EXPECT_TRUE(Logged("Storage job failed for P[0]: 0: 1: disk error"));
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(2)), std::vector<uint8_t>(4, 0));  // the next job ran

  StorageJobMgr::AddJob(StorageJob::JOB_READ_CHAR_SAVE, 0);
  RunAll();
  EXPECT_EQ(titleSlots.state[1], TestSlots::Saved);
  EXPECT_EQ(titleSlots.name[1], "first");
}

// The disk itself fails in the middle of the write (a file-size limit stands
// in for a full disk): the old save stays whole and no stray file is left.
TEST_F(StorageTest, DiskFullDuringSaveKeepsThePreviousSave) {
  Save(1, 11, "first");
  RunAll();
  const std::vector<uint8_t> before = Bytes(StorageJobMgr::SlotPath(1));

  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TestPlayer big{12, "second", 64 * 1024};
  TestEquipment e{3};
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_CHAR_SAVE, 0, 1, &big, &e);
  RunAll();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(1)), before);
  EXPECT_EQ(StorageJobMgr::State().failedJob, StorageJob::JOB_WRITE_CHAR_SAVE);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(StorageJobMgr::SAVE_DIR)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(StorageTest, ConfigurationWriteFailureKeepsTheOldFile) {
  TempWorkDir::WriteText(ConfigMgr::CONFIG_PATH, "language=2\r\n");
  // The file's place is taken by a folder: the rename cannot succeed.
  fs::remove(ConfigMgr::CONFIG_PATH);
  fs::create_directories(std::string(ConfigMgr::CONFIG_PATH) + "/x");
  ConfigMgr::Write();
  RunAll();
  EXPECT_EQ(StorageJobMgr::State().failedJob, StorageJob::JOB_WRITE_CONFIG);
  EXPECT_TRUE(fs::is_directory(ConfigMgr::CONFIG_PATH));
}

TEST_F(StorageTest, TimeOutCountsDownWithTheRealFrameTime) {
  ConfigMgr::Write();
  EXPECT_FLOAT_EQ(StorageJobMgr::State().timeOut, 2.0f);
  StorageJobMgr::Update(0.5f);
  EXPECT_FLOAT_EQ(StorageJobMgr::State().timeOut, 1.5f);
  for (int i = 0; i < 4; ++i) StorageJobMgr::Update(0.5f);
  EXPECT_LE(StorageJobMgr::State().timeOut, 0.0f);
  const float t = StorageJobMgr::State().timeOut;
  StorageJobMgr::Update(0.5f);
  EXPECT_FLOAT_EQ(StorageJobMgr::State().timeOut, t);  // stops once run out
}

TEST_F(StorageTest, FirstStartQueuesAConfigurationWriteInTheFirstFrame) {
  ConfigMgr::State().newConfig = true;
  Frame();
  EXPECT_FALSE(ConfigMgr::State().newConfig);
  ASSERT_EQ(StorageJobMgr::State().storageJob.size(), 1u);
  EXPECT_EQ(StorageJobMgr::State().storageJob.front()->job, StorageJob::JOB_WRITE_CONFIG);
  RunAll();
  EXPECT_TRUE(fs::is_regular_file(ConfigMgr::CONFIG_PATH));
  EXPECT_TRUE(Logged("Starting work thread for P[-1]: 1: -1..."));
}

// The worker does not touch the disk while a texture sheet streams.
TEST_F(StorageTest, WorkerWaitsWhileATextureSheetStreams) {
  static std::atomic<int> sleeps{0};
  static std::atomic<bool> workedDuringWait{false};
  sleeps = 0;
  workedDuringWait = false;
  StorageJobMgr::State().synchronous = false;
  StorageJobMgr::State().sleepMs = [](int ms) {
    if (ms == 100) return;  // the pause at the end of a job
    EXPECT_GE(ms, 10);
    EXPECT_LE(ms, 99);
    if (StorageJobMgr::State().jobWorking) workedDuringWait = true;
    if (++sleeps == 5) Textures::Program().loading = false;
  };
  Textures::Program().loading = true;
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_DELETE_CHAR, 0, 0);
  RunAll();
  EXPECT_EQ(sleeps, 5);
  EXPECT_FALSE(workedDuringWait);
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(0)), std::vector<uint8_t>(4, 0));
  EXPECT_FALSE(StorageJobMgr::State().jobWorking);
}

TEST_F(StorageTest, BusyUntilTheWorkerFinishes) {
  static std::atomic<bool> release{false};
  release = false;
  StorageJobMgr::State().synchronous = false;
  StorageJobMgr::State().sleepMs = [](int) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  StorageJobMgr::AddJob(StorageJob::JOB_READ_CONFIG, 0);
  StorageJobMgr::AddJob(StorageJob::JOB_READ_CONFIG, 0);
  auto starts = [] {
    int n = 0;
    for (const std::string& l : Log()) n += l.rfind("Starting", 0) == 0;
    return n;
  };
  Frame();
  EXPECT_TRUE(StorageJobMgr::State().busy);
  EXPECT_EQ(StorageJobMgr::State().topJob, StorageJob::JOB_READ_CONFIG);
  for (int i = 0; i < 2000 && starts() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (int i = 0; i < 5; ++i) Frame();  // nothing more starts meanwhile
  EXPECT_EQ(StorageJobMgr::State().storageJob.size(), 2u);
  EXPECT_FALSE(StorageJobMgr::State().storageJob[0]->workComplete);
  EXPECT_TRUE(StorageJobMgr::State().busy);
  EXPECT_EQ(starts(), 1);
  release = true;
  RunAll();
  EXPECT_FALSE(StorageJobMgr::State().busy);
}

}  // namespace

namespace {

TEST_F(StorageTest, QueuedSavesAreWrittenWhenTheGameExits) {
  StorageJobMgr::State().synchronous = false;
  Save(1, 100);
  Save(2, 200);
  Frame();  // the first job starts on the worker; the second waits
  StorageJobMgr::FinishAll();
  EXPECT_TRUE(StorageJobMgr::State().storageJob.empty());
  EXPECT_FALSE(StorageJobMgr::State().busy);
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(1)), SaveBytes(100, "hero", 3));
  EXPECT_EQ(Bytes(StorageJobMgr::SlotPath(2)), SaveBytes(200, "hero", 3));
}

// Slot files are outside input: one larger than any save could be is not
// read into memory, and anything but a regular file (a device that never
// ends, a FIFO that would wait for a writer, a folder) is refused at once.
TEST_F(StorageTest, OversizedAndNonRegularSlotFilesAreUnreadableAtOnce) {
  fs::create_directories(StorageJobMgr::SAVE_DIR);
  auto put = [](int slot, std::vector<uint8_t> bytes) {
    std::ofstream(StorageJobMgr::SlotPath(slot), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  std::vector<uint8_t> atLimit = SaveBytes(7, "full", 1);
  atLimit.resize(StorageJobMgr::MAX_SLOT_BYTES, 0xEE);  // an old record's tail
  put(1, atLimit);
  atLimit.push_back(0xEE);
  put(2, atLimit);
  fs::create_symlink("/dev/zero", StorageJobMgr::SlotPath(3));
  ASSERT_EQ(mkfifo(StorageJobMgr::SlotPath(4).c_str(), 0600), 0);
  fs::create_directories(StorageJobMgr::SlotPath(5));

  StorageJobMgr::AddJob(StorageJob::JOB_READ_CHAR_SAVE, 0);
  RunAll();
  EXPECT_EQ(titleSlots.state[1], TestSlots::Saved);
  EXPECT_EQ(titleSlots.value[1], 7);
  for (int slot : {2, 3, 4, 5}) EXPECT_EQ(titleSlots.state[slot], TestSlots::Unreadable) << slot;
  EXPECT_TRUE(Logged("./savedata/dat2.slv is larger than 1048576 bytes; slot 2 is unreadable."));
  for (int slot : {3, 4, 5})
    EXPECT_TRUE(Logged("./savedata/dat" + std::to_string(slot) + ".slv is not a regular file; slot " +
                       std::to_string(slot) + " is unreadable."))
        << slot;
  EXPECT_EQ(StorageJobMgr::State().failedJob, -1);
}

// The worker never reads the live game state (the main thread writes it):
// a title scan goes by the state it was queued in.
TEST_F(StorageTest, ATitleScanGoesByTheGameStateItWasQueuedIn) {
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  StorageJobMgr::AddJob(StorageJob::JOB_READ_CHAR_SAVE, 0);
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;  // a game started meanwhile
  RunAll();
  EXPECT_EQ(titleScans, 1);

  StorageJobMgr::AddJob(StorageJob::JOB_READ_CHAR_SAVE, 0);
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  RunAll();
  EXPECT_EQ(titleScans, 1) << "queued in play: the title menu is left alone";
}

}  // namespace
