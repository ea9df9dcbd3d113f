// Save slots on disk: the autosave through the storage job, the slot states
// a scan gives the list, and writes that are cut short (a killed process, a
// file-size limit, a read-only folder) without costing the previous save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/Loaded.h"
#include "player/CharSaveList.h"
#include "shell/Game1.h"
#include "shell/Program.h"
#include "tests/character/CharFixture.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "tests/support/sync_storage.h"

namespace chartest {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kSecond = 10'000'000;
int64_t fakeNow = 0;
int64_t FakeClock() { return fakeNow; }

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> b;
  FileMgr::ReadFile(path, b);
  return b;
}

CharSaveList* hireList = nullptr;

int TemporaryFiles() {
  int n = 0;
  for (const auto& e : fs::directory_iterator(StorageJobMgr::SAVE_DIR))
    n += FileMgr::IsTemporaryFileName(e.path().filename().string()) ? 1 : 0;
  return n;
}

class SaveSlotsTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    storage_ = std::make_unique<SyncSaveFolder>(&list_);
    fakeNow = 500 * kSecond;
    Player::State().clockTicks = FakeClock;
  }
  void TearDown() override {
    storage_.reset();
    CharTest::TearDown();
  }
  static void RunJobs() { SyncSaveFolder::RunJobs(); }
  // The player's autosave into `slot`, through the storage job.
  void Save(Player& p, Character& c, int slot) {
    p.dataIdx = slot;
    p.WriteCharSave(c);
    RunJobs();
  }
  // A first save "Old" in slot 1; its bytes.
  std::vector<uint8_t> SaveOld(Player& p, Character& hero) {
    p.name = "Old";
    Save(p, hero, 1);
    std::vector<uint8_t> b = FileBytes(StorageJobMgr::SlotPath(1));
    EXPECT_FALSE(b.empty());
    return b;
  }
  void ScanSlots() {
    list_.Init(*PlayerMgr::State().player[0]);
    RunJobs();
  }
  static std::vector<uint8_t> Record(const std::string& name, int version = Player::VERSION) {
    Player p(0);
    p.name = name;
    BinaryWriter w;
    w.Write(int32_t{version});
    p.Write(w, CharEquipment());
    return w.Bytes();
  }

  OwnProgram program_;
  CharSaveList list_;
  std::unique_ptr<SyncSaveFolder> storage_;
};

TEST_F(SaveSlotsTest, AutosaveWritesTheRecordAndCountsPlayTime) {
  Player& p = *PlayerMgr::State().player[0];
  Character& hero = Hero(Vector2(500, 500));
  p.name = "Aldo";
  p.vesk = 321;
  p.challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge = 0;  // not in the flags yet
  p.sessionStartTicks = fakeNow;
  fakeNow += 10 * kSecond;
  Save(p, hero, 4);
  fakeNow += 10 * kSecond;
  Save(p, hero, 5);
  ASSERT_EQ(StorageJobMgr::State().failedJob, -1);

  ScanSlots();
  const CharSaveChar& first = *list_.charSaveChar[4];
  const CharSaveChar& second = *list_.charSaveChar[5];
  ASSERT_TRUE(first.exists && second.exists);
  EXPECT_EQ(second.p.name, "Aldo");
  EXPECT_EQ(second.p.vesk, 321);
  EXPECT_TRUE(second.challengeMode);
  EXPECT_FALSE(p.GetFlag("ch@n_2_0")) << "the live player's flags are left alone";
  EXPECT_EQ(first.p.elapsedTimeTicks, 10 * kSecond);
  EXPECT_EQ(second.p.elapsedTimeTicks, 20 * kSecond);
  EXPECT_EQ(list_.GetFreeSlot(), 0);
  EXPECT_TRUE(list_.HasSaves());
}

// The hire menu's list is the same type, filled by its own scan.
TEST_F(SaveSlotsTest, HireListScan) {
  ASSERT_TRUE(FileMgr::WriteFileAtomic(StorageJobMgr::SlotPath(7), Record("Hireling")));
  CharSaveList hire;
  StorageJobMgr::State().hireSlotList = [] { return static_cast<StorageJobMgr::SlotList*>(hireList); };
  hireList = &hire;
  hire.Init(*PlayerMgr::State().player[0], StorageJob::JOB_READ_HIRE_MENU);
  RunJobs();
  StorageJobMgr::State().hireSlotList = nullptr;
  hireList = nullptr;
  EXPECT_TRUE(hire.charSaveChar[7]->exists);
  EXPECT_EQ(hire.charSaveChar[7]->p.name, "Hireling");
  EXPECT_EQ(hire.GetFreeSlot(), 0);
  EXPECT_FALSE(list_.charSaveChar[7]->exists) << "the title's list is not scanned";
}

// Each row puts one kind of file in slot 0 and nothing elsewhere.
TEST_F(SaveSlotsTest, SlotStates) {
  std::vector<uint8_t> damaged = Record("Cut");
  damaged.resize(damaged.size() / 2);
  struct Case {
    const char* what;
    bool file;
    std::vector<uint8_t> bytes;
    bool exists, unreadable;
    int freeSlot;
  } cases[] = {
      {"missing", false, {}, false, false, 0},
      {"deleted (version 0)", true, {0, 0, 0, 0}, false, false, 0},
      {"saved (version 29)", true, Record("Kept"), true, false, 1},
      {"another version (30)", true, Record("Newer", 30), false, true, 1},
      {"damaged record", true, damaged, false, true, 1},
      {"empty file", true, {}, false, true, 1},
  };
  for (const Case& k : cases) {
    fs::remove_all(StorageJobMgr::SAVE_DIR);
    fs::create_directories(StorageJobMgr::SAVE_DIR);
    if (k.file) {
      ASSERT_TRUE(FileMgr::WriteFileAtomic(StorageJobMgr::SlotPath(0), k.bytes));
    }
    list_.Init(*PlayerMgr::State().player[0]);
    EXPECT_EQ(list_.GetFreeSlot(), CharSaveList::SCAN_PENDING) << k.what << ": the scan is only queued";
    EXPECT_FALSE(list_.HasSaves()) << k.what;
    RunJobs();
    ASSERT_TRUE(list_.ScanDone()) << k.what;
    EXPECT_EQ(list_.charSaveChar[0]->exists, k.exists) << k.what;
    EXPECT_EQ(list_.charSaveChar[0]->unreadable, k.unreadable) << k.what;
    EXPECT_EQ(list_.GetFreeSlot(), k.freeSlot) << k.what;
    EXPECT_EQ(list_.HasSaves(), k.exists) << k.what;
  }
}

// A temporary file left by an interrupted write is removed by the next
// scan and never shows as a save, even when it holds a whole record.
TEST_F(SaveSlotsTest, LeftoverTemporaryFilesAreRemovedNotRead) {
  fs::create_directories(StorageJobMgr::SAVE_DIR);
  fs::create_directories("config");
  const std::vector<uint8_t> rec = Record("Ghost");
  for (const char* name : {"savedata/dat2.slv.tmp4242_0", "savedata/dat2.slv.tmp1_17", "config/config.ini.tmp9_3"})
    ASSERT_TRUE(FileMgr::WriteFileAtomic(name, rec));
  TempWorkDir::WriteText("savedata/notes.tmp", "kept");
  ScanSlots();
  EXPECT_FALSE(list_.charSaveChar[2]->exists);
  EXPECT_FALSE(list_.HasSaves());
  EXPECT_EQ(TemporaryFiles(), 0);
  EXPECT_FALSE(fs::exists("config/config.ini.tmp9_3"));
  EXPECT_TRUE(fs::exists("savedata/notes.tmp"));
}

// Under a file-size limit of 1 KB, a game just started (its game object
// made, nothing saved yet) writes a log line to output already past the
// limit and then saves: the line is lost, the save job fails, the old save
// stays and the game goes on. The child sends its output to such a file
// itself, whatever the test's own output goes to (a pipe or a file).
TEST_F(SaveSlotsTest, FileSizeLimitFailsTheSaveAndKeepsTheOldOne) {
  Player& p = *PlayerMgr::State().player[0];
  Character& hero = Hero(Vector2(500, 500));
  const std::vector<uint8_t> before = SaveOld(p, hero);
  const std::string output = (fs::current_path() / "output.log").string();
  EXPECT_EXIT(
      {
        ::signal(SIGXFSZ, SIG_DFL);  // as a process starts
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        const std::string past(2048, '.');
        if (fd < 0 || ::write(fd, past.data(), past.size()) != static_cast<ssize_t>(past.size())) std::_Exit(2);
        std::fflush(stdout);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        HeadlessDeviceScope headless(HeadlessDeviceOptions{.device = false});
        Game1 game;
        GameConsole::SetSink(nullptr);
        GameConsole::WriteLine("a line past the limit");
        p.name = "New";
        Save(p, hero, 1);
        const bool kept = FileBytes(StorageJobMgr::SlotPath(1)) == before && TemporaryFiles() == 0;
        std::_Exit(StorageJobMgr::State().failedJob == StorageJob::JOB_WRITE_CHAR_SAVE && kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SaveSlotsTest, ReadOnlyFolderFailsTheSaveAndKeepsTheOldOne) {
  Player& p = *PlayerMgr::State().player[0];
  Character& hero = Hero(Vector2(500, 500));
  const std::vector<uint8_t> before = SaveOld(p, hero);
  ASSERT_EQ(::chmod(storage_->Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(StorageJobMgr::SAVE_DIR, 0555), 0);
  EXPECT_EXIT(
      {
        // The super-user writes anywhere: the save runs as nobody.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
        p.name = "New";
        Save(p, hero, 1);
        const bool kept = FileBytes(StorageJobMgr::SlotPath(1)) == before;
        std::_Exit(StorageJobMgr::State().failedJob == StorageJob::JOB_WRITE_CHAR_SAVE && kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ::chmod(StorageJobMgr::SAVE_DIR, 0755);
}

// A record the slot scan would refuse never replaces a slot: the save fails,
// says why, and the slot keeps the save it had. A record at the limits still
// saves.
TEST_F(SaveSlotsTest, ARecordTheReaderWouldRefuseKeepsTheOldSave) {
  static std::vector<std::string> lines;
  lines.clear();
  GameConsole::SetSink([](std::string_view l) { lines.emplace_back(l); });
  Player& p = *PlayerMgr::State().player[0];
  Character& hero = Hero(Vector2(500, 500));
  const struct {
    const char* field;
    void (*set)(Player&, bool past);
  } cases[] = {
      {"kills", [](Player& q, bool past) { q.kills = Player::MAX_TALLY + (past ? 1 : 0); }},
      {"deaths", [](Player& q, bool past) { q.deaths = Player::MAX_TALLY + (past ? 1 : 0); }},
      {"vesk", [](Player& q, bool past) { q.vesk = past ? -1 : INT32_MAX; }},
      {"ivrenholdVisitCount",
       [](Player& q, bool past) { q.ivrenholdVisitCount[3] = Player::MAX_TALLY + (past ? 1 : 0); }},
      {"playthroughNumber",
       [](Player& q, bool past) { q.playthroughNumber = GameState::MAX_PLAYTHROUGHS + (past ? 1 : 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    p.Reset();
    const std::vector<uint8_t> before = SaveOld(p, hero);
    StorageJobMgr::State().failedJob = -1;
    lines.clear();
    c.set(p, true);
    Save(p, hero, 1);
    EXPECT_EQ(StorageJobMgr::State().failedJob, StorageJob::JOB_WRITE_CHAR_SAVE);
    EXPECT_EQ(FileBytes(StorageJobMgr::SlotPath(1)), before);
    EXPECT_EQ(TemporaryFiles(), 0);
    bool named = false;
    for (const std::string& l : lines)
      named = named || (l.find("would not read back") != std::string::npos && l.find(c.field) != std::string::npos &&
                        l.find("slot 1 keeps its save") != std::string::npos);
    EXPECT_TRUE(named) << "no line names the refused field and the kept slot";

    StorageJobMgr::State().failedJob = -1;
    c.set(p, false);
    Save(p, hero, 1);
    EXPECT_EQ(StorageJobMgr::State().failedJob, -1) << "a record at the limit is refused";
    EXPECT_NE(FileBytes(StorageJobMgr::SlotPath(1)), before);
  }
  GameConsole::SetSink(nullptr);
}

// A process saving in a loop is killed at random moments: the slot always
// holds one of the two records whole, and a scan offers no temporary file.
// VI_SAVE_KILLS sets how many kills (the slow suite runs a few hundred).
TEST_F(SaveSlotsTest, KilledWritesLeaveTheOldOrTheNewSave) {
  int kills = 5;
  if (const char* n = std::getenv("VI_SAVE_KILLS")) kills = std::max(1, std::atoi(n));
  Player& p = *PlayerMgr::State().player[0];
  Character& hero = Hero(Vector2(500, 500));
  p.name = "Even";
  Save(p, hero, 3);
  const std::vector<uint8_t> even = FileBytes(StorageJobMgr::SlotPath(3));
  p.name = "Odd";
  p.vesk = 99999;
  Save(p, hero, 3);
  const std::vector<uint8_t> odd = FileBytes(StorageJobMgr::SlotPath(3));
  ASSERT_FALSE(even.empty());
  ASSERT_NE(even, odd);

  std::mt19937 rng(1234);
  int leftovers = 0;
  for (int k = 0; k < kills; ++k) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        p.name = i % 2 ? "Odd" : "Even";
        p.vesk = i % 2 ? 99999 : 0;
        Save(p, hero, 3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 20000)(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself";

    const std::vector<uint8_t> now = FileBytes(StorageJobMgr::SlotPath(3));
    ASSERT_TRUE(now == even || now == odd) << "kill " << k << ": " << now.size() << " bytes";
    leftovers += TemporaryFiles();
    ScanSlots();
    const CharSaveChar& e = *list_.charSaveChar[3];
    ASSERT_TRUE(e.exists) << "kill " << k;
    EXPECT_TRUE(e.p.name == "Even" || e.p.name == "Odd");
    EXPECT_EQ(TemporaryFiles(), 0);
    for (int s = 0; s < CharSaveList::TOTAL_SLOTS; ++s)
      EXPECT_EQ(list_.charSaveChar[static_cast<size_t>(s)]->exists, s == 3) << "slot " << s;
  }
  std::printf("%d kills, %d temporary files left behind and removed\n", kills, leftovers);
}

}  // namespace
}  // namespace chartest
