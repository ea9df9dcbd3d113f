// The game's developer switches as the command line gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/DevGame.h"

namespace {

struct Parsed {
  int status = 0;  // the last Read's answer
  DevOptions options;
  std::string error;
};

Parsed ReadAll(std::vector<std::string> args) {
  args.insert(args.begin(), "vesk");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed out;
  for (int i = 1; i < static_cast<int>(argv.size()) && out.status >= 0; ++i)
    out.status = out.options.Read(static_cast<int>(argv.size()), argv.data(), i, out.error);
  return out;
}

TEST(DevOptions, ReadsStartsScriptsAndShots) {
  using S = DevOptions::Start;
  struct Case {
    std::vector<std::string> args;
    int status;
    S start;
    int slot;
    const char* errorPart;
  };
  const Case cases[] = {
      {{"--new-game"}, 1, S::NewGame, -1, ""},
      {{"--load", "0"}, 1, S::Load, 0, ""},
      {{"--load", "9"}, 1, S::Load, 9, ""},
      {{"--load", "10"}, -1, S::Title, -1, "0..9"},
      {{"--load", "-1"}, -1, S::Title, -1, "0..9"},
      {{"--load", "2x"}, -1, S::Title, -1, "\"2x\""},
      {{"--load"}, -1, S::Title, -1, "needs a save slot"},
      {{"--new-game", "--load", "1"}, -1, S::NewGame, -1, "only one"},
      {{"--load", "1", "--new-game"}, -1, S::Load, 1, "only one"},
      {{"--input"}, -1, S::Title, -1, "needs a file name"},
      {{"--shot", ""}, -1, S::Title, -1, "needs a file name"},
      {{"--frames"}, 0, S::Title, -1, ""},
  };
  for (const Case& k : cases) {
    std::string line;
    for (const std::string& a : k.args) line += a + " ";
    SCOPED_TRACE(line);
    const Parsed got = ReadAll(k.args);
    EXPECT_EQ(got.status, k.status);
    EXPECT_EQ(got.options.start, k.start);
    EXPECT_EQ(got.options.loadSlot, k.slot);
    EXPECT_NE(got.error.find(k.errorPart), std::string::npos) << got.error;
  }
  // A slow machine's frames: from one update per draw up to the half second
  // of updates the loop makes up at most.
  struct Updates {
    std::vector<std::string> args;
    int status, updates;
    const char* errorPart;
  };
  const Updates updates[] = {
      {{"--updates-per-draw", "1"}, 1, 1, ""},         {{"--updates-per-draw", "30"}, 1, 30, ""},
      {{"--updates-per-draw", "31"}, -1, 1, "1..30"},  {{"--updates-per-draw", "0"}, -1, 1, "not \"0\""},
      {{"--updates-per-draw", "2x"}, -1, 1, "\"2x\""}, {{"--updates-per-draw"}, -1, 1, "1..30"},
  };
  for (const Updates& k : updates) {
    SCOPED_TRACE(k.args.back());
    const Parsed got = ReadAll(k.args);
    EXPECT_EQ(got.status, k.status);
    EXPECT_EQ(got.options.updatesPerDraw, k.updates);
    EXPECT_NE(got.error.find(k.errorPart), std::string::npos) << got.error;
  }
  const Parsed both = ReadAll({"--input", "a.input", "--shot", "b.png", "--new-game"});
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.options.inputPath, "a.input");
  EXPECT_EQ(both.options.shotPath, "b.png");
}

}  // namespace
