// What a newcomer meets on a first start, through the real executable: each
// case runs bin/vesk in a fresh folder holding the demo world (its files
// linked, not copied) and checks the exit status, the terminal lines that
// must and must not appear, and the files left behind.
//
// The game sees no display: DISPLAY, WAYLAND_DISPLAY and the SDL driver
// choices are taken out of its environment. Run as root, the game is started
// without root's power to ignore file permissions, so a read-only folder is
// read-only for it as for any player.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kTimeoutSeconds = 60;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names (relative paths) of everything under `dir`.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    names.insert(fs::relative(it->path(), dir).string());
  return names;
}

// A folder holding the demo world: its folders made, its files linked. The
// game's own files from earlier runs there (configuration, crash report) and
// the paths in `leaveOut` are not taken.
void MirrorDemoWorld(const fs::path& to, const std::set<std::string>& leaveOut) {
  const fs::path from = VI_DEMO_DIR;
  ASSERT_TRUE(fs::is_directory(from / "Content")) << "no demo world in " << from;
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path rel = fs::relative(it->path(), from);
    const std::string top = rel.begin()->string();
    if (top == "config" || top == "crash.log" || leaveOut.count(rel.string())) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) {
      fs::create_directories(to / rel);
    } else {
      fs::create_symlink(it->path(), to / rel);
    }
  }
}

// In the child before exec: as root, give up the overriding of file
// permissions (for good: the bounding set, which exec keeps).
bool DropPermissionOverride() {
  if (geteuid() != 0) return true;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
  }
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const uint32_t mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective &= ~mask;
  data[0].permitted &= ~mask;
  data[0].inheritable &= ~mask;
  return syscall(SYS_capset, &header, data) == 0;
}

struct Result {
  int status = -1;  // exit status; -1 when killed or not started
  std::vector<std::string> lines;
  std::string output;
};

// Runs the game in `dir` with `args`; standard output and error share one
// pipe, as on a terminal. The display and SDL driver variables are removed,
// then `env` (NAME=value) added.
Result RunGame(const fs::path& dir, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string var = *e;
    const std::string name = var.substr(0, var.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER" || name == "SDL_AUDIODRIVER")
      continue;
    environment.push_back(var);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<std::string> argv = {VI_GAME_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp, envp;
  for (std::string& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  Result result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    if (chdir(dir.c_str()) != 0) _exit(98);
    if (!DropPermissionOverride()) {
      const char msg[] = "first-run test: cannot give up root's override of file permissions\n";
      (void)!write(2, msg, sizeof msg - 1);
      _exit(99);
    }
    execve(argp[0], argp.data(), envp.data());
    _exit(97);
  }
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
  char buffer[4096];
  for (;;) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << "the game ran longer than " << kTimeoutSeconds << " s";
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
  return result;
}

// "*text*" matches a line holding text, "text*" a line starting with it,
// anything else the whole line.
bool Matches(const std::string& line, const std::string& pattern) {
  const bool open = !pattern.empty() && pattern.back() == '*';
  if (open && pattern.size() > 1 && pattern.front() == '*')
    return line.find(pattern.substr(1, pattern.size() - 2)) != std::string::npos;
  if (open) return line.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
  return line == pattern;
}

// A line the output must hold `count` times (0: never; -1: at least once).
struct Expect {
  std::string pattern;
  int count;
};

struct Case {
  const char* name = "";
  std::vector<std::string> args = {};
  std::vector<std::string> env = {};
  // Sets the folder up (the demo world is there already).
  std::function<void(const fs::path&)> prepare = nullptr;
  std::set<std::string> leaveOut = {};  // demo-world files left out of the folder
  bool noContent = false;               // an empty folder, no demo world at all
  int runs = 1;                    // starts in a row, each checked alike
  int status = 0;
  bool onlyThese = false;          // the expected lines are the whole output
  std::vector<Expect> expect = {};
  // The folder after each start.
  std::function<void(const fs::path&)> after = nullptr;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

const char kConfig[] = "config/config.ini";

// A configuration file that must be the same after the run.
std::function<void(const fs::path&)> WriteConfig(std::string bytes) {
  return [bytes](const fs::path& dir) { WriteBytes(dir / kConfig, bytes); };
}
std::function<void(const fs::path&)> ConfigStays(std::string bytes) {
  return [bytes](const fs::path& dir) {
    EXPECT_EQ(ReadBytes(dir / kConfig), bytes) << "the configuration was changed";
    EXPECT_EQ(Listing(dir / "config"), std::set<std::string>{"config.ini"});
    EXPECT_FALSE(fs::exists(dir / "crash.log"));
  };
}

std::string GarbageConfig() {
  std::string text = "display_width=1\r\ndisplay_height=200\r\nfullscreen=0\r\nsfx=loud\r\nnonsense=1\r\n"
                     "key_p0_jump=32\r\n";
  text += std::string("\x01\x02", 2) + "binary\xff\r\n";
  for (int i = 0; i < 20; ++i) text += "garbage line " + std::to_string(i) + "\r\n";
  text += "\r\n   \r\nlanguage=3\r\n";
  return text;
}

const std::string kOversized = "display_width=800\r\n" + std::string(200000, 'x');
const std::string kConfigNotAFile =
    "./config/config.ini is not a regular file: it is left as it is and the default settings are used.";
const std::string kLoadFailure = "Loading failed: dialog/data/strings.ztx: file not found or unreadable";
const std::string kConfigTooLarge =
    "./config/config.ini is over 64 KB, too large for a configuration file: it is left as it is and the "
    "default settings are used.";

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({
      .name = "no display, no --headless",
      .args = {"--frames", "60"},
      .status = 1,
      .onlyThese = true,
#if VI_GAME_HAS_WINDOW
      .expect = {{"vesk: cannot open the game window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                  "start with --headless to run without one",
                  1}},
#else
      .expect = {{"vesk: built without the window backend; start with --headless to run without a window", 1}},
#endif
      .after =
          [](const fs::path& dir) {
            EXPECT_FALSE(fs::exists(dir / "config")) << "a start that never began wrote a configuration";
            EXPECT_FALSE(fs::exists(dir / "crash.log"));
          },
  });
  // One frame: the loader is stopped at one of its first steps (which one
  // depends on how much it reaches within the frame).
  cases.push_back({
      .name = "no display, --headless: a stopped load",
      .args = {"--headless", "--frames", "1"},
      .expect = {{"[platform] headless: no window, GPU or sound device", 1},
                 // Headless there is no display to offer a full-screen mode: the
                 // preset size, windowed, as the window on this machine chooses.
                 {"Video mode: none, headless (configured 1920 x 1080, windowed)", 1},
                 // Storage jobs are a developer's business.
                 {"*work thread*", 0},
                 {"*storage job loop*", 0},
                 {"Beginning load...", 1},
                 {"Loading stopped at *", 1},
                 {"*: the game closed before loading finished.*", 1},
                 {"*does not compile*", 0},
                 {"*not loaded*", 0},
                 {"Done", 0},
                 {"*XDG_RUNTIME_DIR*", 0},
                 {"*crash.log*", 0}},
      .after =
          [](const fs::path& dir) {
            // A first start writes its configuration, however short.
            EXPECT_EQ(
                ReadBytes(dir / kConfig).rfind("display_width=1920\r\ndisplay_height=1080\r\nfullscreen=0\r\n", 0), 0u);
            EXPECT_FALSE(fs::exists(dir / "crash.log"));
          },
  });
#if VI_GAME_HAS_WINDOW
  // The render tests' way: an invisible window asked for by name. Closed
  // after two frames, long before the load ends.
  cases.push_back({
      .name = "SDL_VIDEODRIVER=offscreen: a stopped load",
      .args = {"--frames", "2"},
      .env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
      .expect = {{"[platform] video: offscreen driver, OpenGL *", 1},
                 {"[platform] audio: dummy driver, *", 1},
                 {"Video mode: 1920 x 1080, windowed", 1},
                 {"Loading stopped at *", 1},
                 {"*does not compile*", 0},
                 {"*not loaded*", 0},
                 {"Done", 0}},
  });
#endif
  // A content failure: the cause, the line on checking and rebuilding, where
  // the report is, and crash.log holding the same as plain text; no other
  // platform's words.
  auto contentFailure = [](const std::string& cause) {
    return std::vector<Expect>{
        {"[platform] Error: Vesk and Ivrenhold stopped: " + cause, 1},
        {"The content in {dir} is incomplete or damaged: \"demo-content --check {dir}\" lists what is wrong and "
         "\"demo-content {dir}\" builds the demo world there (both are in the build's bin folder).",
         1},
        {"This report is also in {dir}/crash.log.", 1},
        // The start-up failed; the player closed nothing.
        {"Loading stopped at *", 0},
        {"*Steam*", 0},
        {"*Ctrl-C*", 0},
        {"*\\Vesk\\*", 0},
        {"Done", 0}};
  };
  auto crashLogHolds = [](const std::string& cause) {
    return [cause](const fs::path& dir) {
      EXPECT_EQ(ReadBytes(dir / "crash.log"),
                cause + "\nThe content in " + dir.string() + " is incomplete or damaged: \"demo-content --check " +
                    dir.string() + "\" lists what is wrong and \"demo-content " + dir.string() +
                    "\" builds the demo world there (both are in the build's bin folder).\n");
    };
  };
  cases.push_back({
      .name = "a missing content file, twice in a row",
      .args = {"--headless", "--frames", "600"},
      // An older, longer report is there from before.
      .prepare = [](const fs::path& dir) { WriteBytes(dir / "crash.log", std::string(400, 'o')); },
      .leaveOut = {"dialog/data/strings.ztx"},
      .runs = 2,
      .status = 1,
      .expect = contentFailure(kLoadFailure),
      .after = crashLogHolds(kLoadFailure),
  });
  cases.push_back({
      .name = "no content at all",
      .args = {"--headless", "--frames", "600"},
      .noContent = true,
      .status = 1,
      .expect = contentFailure("content file not found: Content/gfx/kvologo.png"),
      .after =
          [crashLogHolds](const fs::path& dir) {
            crashLogHolds("content file not found: Content/gfx/kvologo.png")(dir);
            // Only the report is left behind: no online store, no profile.
            EXPECT_FALSE(fs::exists(dir / "online.db"));
            EXPECT_FALSE(fs::exists(dir / "profiles"));
          },
  });
  cases.push_back({
      .name = "a damaged content file",
      .args = {"--headless", "--frames", "600"},
      .prepare =
          [](const fs::path& dir) { WriteBytes(dir / "dialog/data/strings.ztx", std::string("\xff\xff\xff\x7f", 4)); },
      .leaveOut = {"dialog/data/strings.ztx"},
      .status = 1,
      .expect = contentFailure("Loading failed: *"),
      .after =
          [](const fs::path& dir) {
            const std::string log = ReadBytes(dir / "crash.log");
            EXPECT_EQ(log.rfind("Loading failed: ", 0), 0u) << log;
            EXPECT_NE(log.find("demo-content --check"), std::string::npos) << log;
          },
  });
  cases.push_back({
      .name = "an oversized configuration",
      .args = {"--headless", "--frames", "1"},
      .prepare = WriteConfig(kOversized),
      .expect = {{kConfigTooLarge, 1},
                 {"Video mode: none, headless (configured 1920 x 1080, full screen)", 1},
                 {"*skipped*", 0}},
      .after = ConfigStays(kOversized),
  });
  cases.push_back({
      .name = "a configuration that never ends",
      .args = {"--headless", "--frames", "1"},
      .prepare =
          [](const fs::path& dir) {
            fs::create_directories(dir / "config");
            fs::create_symlink("/dev/zero", dir / kConfig);
          },
      .expect = {{kConfigNotAFile, 1}, {"Video mode: none, headless (configured 1920 x 1080, full screen)", 1}},
      .after = [](const fs::path& dir) { EXPECT_TRUE(fs::is_symlink(dir / kConfig)); },
  });
  cases.push_back({
      .name = "a FIFO as the configuration",
      .args = {"--headless", "--frames", "1"},
      .prepare =
          [](const fs::path& dir) {
            fs::create_directories(dir / "config");
            ASSERT_EQ(mkfifo((dir / kConfig).c_str(), 0600), 0);
          },
      .expect = {{kConfigNotAFile, 1}, {"Video mode: none, headless (configured 1920 x 1080, full screen)", 1}},
      .after = [](const fs::path& dir) { EXPECT_EQ(fs::status(dir / kConfig).type(), fs::file_type::fifo); },
  });
  cases.push_back({
      .name = "a garbage configuration",
      .args = {"--headless", "--frames", "1"},
      .prepare = WriteConfig(GarbageConfig()),
      .expect = {{"./config/config.ini line 4 skipped (not a number): \"sfx=loud\"", 1},
                 {"./config/config.ini line 5 skipped (unknown key): \"nonsense=1\"", 1},
                 {"./config/config.ini line 6 skipped (not a binding such as 32|-14|0): \"key_p0_jump=32\"", 1},
                 {"./config/config.ini line 7 skipped (no \"=\"): \"??binary?\"", 1},
                 {"./config/config.ini line 11 skipped (no \"=\"): \"garbage line 3\"", 1},
                 {"./config/config.ini line 12 skipped*", 0},
                 {"./config/config.ini: 16 more lines skipped", 1},
                 // The window size is raised to the smallest the screens are laid out for.
                 {"Video mode: none, headless (configured 640 x 360, windowed)", 1}},
      .after = ConfigStays(GarbageConfig()),
  });
  cases.push_back({
      .name = "a read-only configuration folder",
      .args = {"--headless", "--frames", "1"},
      .prepare =
          [](const fs::path& dir) {
            fs::create_directories(dir / "config");
            fs::permissions(dir / "config", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                fs::perms::group_exec | fs::perms::others_read |
                                                fs::perms::others_exec);
          },
      .expect = {{"WriteFileAtomic: cannot create a temporary file for ./config/config.ini: Permission denied", 1},
                 {"*the configuration could not be written*", 1},
                 {"*crash.log*", 0}},
      .after =
          [](const fs::path& dir) {
            EXPECT_TRUE(Listing(dir / "config").empty()) << "something was left in the read-only folder";
            EXPECT_FALSE(fs::exists(dir / "crash.log"));
          },
  });
  // Save files that are not files: a FIFO would block the storage worker in
  // open (and quitting would wait for it), a device would be read until
  // memory runs out. Both are refused at once and the start says why.
  for (const char* kind : {"fifo", "device"}) {
    cases.push_back({
        .name = kind == std::string("fifo") ? "a FIFO as the loaded slot" : "/dev/zero as the loaded slot",
        .args = {"--headless", "--load", "0"},
        .prepare =
            [kind](const fs::path& dir) {
              fs::create_directories(dir / "savedata");
              if (kind == std::string("fifo"))
                ASSERT_EQ(mkfifo((dir / "savedata/dat0.slv").c_str(), 0600), 0);
              else
                fs::create_symlink("/dev/zero", dir / "savedata/dat0.slv");
            },
        .status = 1,
        .expect = {{"./savedata/dat0.slv is not a regular file; slot 0 is unreadable.", 1},
                   {"vesk: save slot 0 (./savedata/dat0.slv) cannot be read; the console lines above say why", 1}},
    });
  }
  // Bad counts of frames are named, huge ones included; the usage follows.
  for (const char* frames : {"abc", "-5", "99999999999999999999", "1000000001", "12x"}) {
    cases.push_back({
        .name = "a bad --frames",
        .args = {"--headless", "--frames", frames},
        .status = 2,
        .expect = {{std::string("vesk: --frames takes a count of frames 0..1000000000, not \"") + frames + "\"", 1},
                   {"usage: vesk *", 1},
                   {"Beginning load...", 0}},
    });
  }
  cases.push_back({
      .name = "--frames without its count",
      .args = {"--headless", "--frames"},
      .status = 2,
      .expect = {{"vesk: --frames needs a count of frames 0..1000000000", 1}, {"usage: vesk *", 1}},
  });
#if VI_GAME_HAS_WINDOW
  // A picture that cannot be written fails the run with the reason. A slow
  // first frame makes up its lag with up to half a second of updates before
  // it draws, so the run lasts longer than that: a frame is always drawn.
  cases.push_back({
      .name = "--shot to a full disk",
      .args = {"--frames", "40", "--shot", "/dev/full"},
      .env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
      .status = 1,
      .expect = {{"vesk: no picture written to /dev/full: No space left on device", 1}},
  });
#endif
  return cases;
}

// A fresh folder under the system's temporary folder, removed at the end.
class CaseFolder {
 public:
  CaseFolder() {
    std::string pattern = (fs::temp_directory_path() / "vi_first_run_XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = fs::canonical(pattern);
  }
  ~CaseFolder() {
    std::error_code ec;
    if (path_.empty()) return;
    // Write access back first, so the read-only folder can go too.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all,
                                                                       fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TEST(FirstRun, EachCaseEndsAsANewcomerShouldSee) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    CaseFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const fs::path& dir = folder.Path();
    if (!c.noContent) MirrorDemoWorld(dir, c.leaveOut);
    if (HasFatalFailure()) return;
    if (c.prepare) c.prepare(dir);
    for (int run = 1; run <= c.runs; ++run) {
      SCOPED_TRACE("start " + std::to_string(run));
      const Result r = RunGame(dir, c.args, c.env);
      EXPECT_EQ(r.status, c.status) << r.output;
      for (const Expect& e : c.expect) {
        const std::string pattern = Replace(e.pattern, "{dir}", dir.string());
        int seen = 0;
        for (const std::string& line : r.lines) seen += Matches(line, pattern) ? 1 : 0;
        if (e.count < 0) {
          EXPECT_GT(seen, 0) << "missing: " << pattern << "\n" << r.output;
        } else {
          EXPECT_EQ(seen, e.count) << "line: " << pattern << "\n" << r.output;
        }
      }
      if (c.onlyThese) {
        EXPECT_EQ(r.lines.size(), c.expect.size()) << r.output;
      }
      if (c.after) c.after(dir);
    }
  }
}

}  // namespace
