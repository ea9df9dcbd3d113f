// The game's developer switches as the command line gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/DevGame.h"

namespace {

// Turns lists of switches into a DevOptions and checks the outcome against tables. ReadAll feeds a
// list to DevOptions::Read one switch at a time and returns a Parsed with the last answer, the
// options as they then stood and the error text. Each row gets a fresh Parsed, so no row depends
// on the one before it.
struct Parsed {
  int status = 0;  // the last Read's answer
  DevOptions options;
  std::string error;
};

Parsed ReadAll(std::vector<std::string> args) {
  // Stands in for the program name at argv[0], which the loop skips by starting at 1. It goes in
  // before the pointers below are taken, since growing args later could leave them dangling.
  args.insert(args.begin(), "vesk");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed out;
  // Read has to move i past a value it takes, or the "0" of "--load 0" would be read as a switch
  // itself. A negative answer ends the loop, while 0 lets it go on.
  for (int i = 1; i < static_cast<int>(argv.size()) && out.status >= 0; ++i)
    out.status = out.options.Read(static_cast<int>(argv.size()), argv.data(), i, out.error);
  return out;
}

TEST(DevOptions, ReadsStartsScriptsShotsAndCounts) {
  using S = DevOptions::Start;
  struct Case {
    std::vector<std::string> args;
    // 1 for a switch taken, 0 for one Read doesn't know, such as --frames, and -1 for a refusal.
    int status;
    S start;
    int slot;
    const char* errorPart;
    // Rows that leave these out expect 1 and 0, so they also check that other switches don't touch
    // the two counts.
    int updatesPerDraw = 1, refreshWaitFrames = 0;
  };
  // A refusal keeps what earlier switches set: "--load 1 --new-game" ends with Load and slot 1.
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
      {{"--updates-per-draw", "3"}, 1, S::Title, -1, "", 3},
      {{"--updates-per-draw", "31"}, -1, S::Title, -1, "--updates-per-draw takes a count 1..30, not \"31\""},
      {{"--refresh-frames", "600"}, 1, S::Title, -1, "", 1, 600},
      {{"--refresh-frames", "0"}, -1, S::Title, -1, "--refresh-frames takes a count 1..36000, not \"0\""},
      {{"--refresh-frames", "36001"}, -1, S::Title, -1, "not \"36001\""},
      {{"--refresh-frames", "60s"}, -1, S::Title, -1, "not \"60s\""},
      {{"--refresh-frames"}, -1, S::Title, -1, "--refresh-frames takes a count 1..36000"},
  };
  for (const Case& k : cases) {
    std::string line;
    for (const std::string& a : k.args) line += a + " ";
    SCOPED_TRACE(line);
    const Parsed got = ReadAll(k.args);
    EXPECT_EQ(got.status, k.status);
    EXPECT_EQ(got.options.start, k.start);
    EXPECT_EQ(got.options.loadSlot, k.slot);
    EXPECT_EQ(got.options.updatesPerDraw, k.updatesPerDraw);
    EXPECT_EQ(got.options.refreshWaitFrames, k.refreshWaitFrames);
    EXPECT_NE(got.error.find(k.errorPart), std::string::npos) << got.error;
  }
  // A slow machine's frames: from one update per draw up to the half second
  // of updates the loop makes up at most.
  struct Updates {
    std::vector<std::string> args;
    int status, updates;
    const char* errorPart;
  };
  // Both ends of 1..30 and their outer neighbours; a refused count leaves 1 in place.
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
  // The status is the answer to --new-game, reached only if neither path was refused.
  const Parsed both = ReadAll({"--input", "a.input", "--shot", "b.png", "--new-game"});
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.options.inputPath, "a.input");
  EXPECT_EQ(both.options.shotPath, "b.png");
}

TEST(DevOptions, BoardShardIsZeroOrOne) {
  struct Case {
    std::vector<std::string> args;
    int status;
    int shard;
    const char* errorPart;
  };
  // "01" is refused though its number is 1, and a refused or absent shard stays -1.
  const Case cases[] = {
      {{"--board-shard", "0"}, 1, 0, ""},
      {{"--board-shard", "1"}, 1, 1, ""},
      {{"--board-shard", "2"}, -1, -1, "0 or 1, not \"2\""},
      {{"--board-shard", "01"}, -1, -1, "not \"01\""},
      {{"--board-shard"}, -1, -1, "takes 0 or 1"},
      {{"--new-game"}, 1, -1, ""},
  };
  for (const Case& k : cases) {
    // A row may hold the switch alone, so the size is checked before args[1] is used.
    SCOPED_TRACE(k.args.size() > 1 ? k.args[1] : k.args[0]);
    const Parsed got = ReadAll(k.args);
    EXPECT_EQ(got.status, k.status);
    EXPECT_EQ(got.options.boardShard, k.shard);
    EXPECT_NE(got.error.find(k.errorPart), std::string::npos) << got.error;
  }
}

}  // namespace
