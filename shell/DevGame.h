#pragma once
// The game with its developer switches, for tests, benchmarks, demos and
// anyone checking the game from outside. The title and its menus are
// skipped when a start is asked for:
//
//   --new-game    player 0 starts a new game with the default creation
//                 choices, saved into the first free save slot
//   --load N      player 0 continues the save in slot N (0..9)
//   --input FILE  scripted input (platform/input/InputScript.h); its frame 0
//                 is the first frame of play with --new-game or --load, else
//                 the program's first frame. With a script, play starts from
//                 the random seed kReplaySeed and the music's mood timer at
//                 0 (loading takes a varying number of frames), and frames
//                 are drawn with the generator's side stream, so that the
//                 script plays the same however many frames a busy machine
//                 draws.
//   --shot FILE   the last frame drawn, written as a PNG at exit (needs the
//                 window backend: headless draws no pixels)
//   --refresh-frames N  each wait of the online boards' refresh lasts N
//                 frames of play instead of 10 s of the clock
//   --board-shard N  every area's message and replay boards use shard N (0
//                 or 1) in place of a drawn one, so that two games meet on
//                 the same boards
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/FrameShot.h"
#include "shell/Game1.h"

class InputReplay;

// The sandbox's start switches (tools/sandbox/Sandbox.h, whose program is
// the game's with them): part of the program's state (shell/Program.h), so
// that a test's own program starts with none of them set.
struct SandboxStart {
  // Where the hero starts play (--at X Y), standing on the ground there;
  // unset: where the loader put it.
  bool startAtSet = false;
  Vector2 startAt{};
  // Spells the hero has learned (--spell ID, catalogue ids of magic items),
  // put in its incantation slots in order after it is dressed, as if
  // picked up and equipped.
  std::vector<std::string> spells;
  // Items put in the hero's pack after it is dressed (--give ID or ID/N,
  // catalogue ids), as if picked up: a usable item takes a free use slot.
  std::vector<std::string> gifts;
  // A creed the hero has joined (--creed C, 1..9, at devotion 1), so that
  // its idol claims shrines; 0: none.
  int creed = 0;
  bool operator==(const SandboxStart&) const = default;
};

struct DevOptions {
  // The most the loop makes up before one draw (half a second of steps).
  static constexpr int kMaxUpdatesPerDraw = 30;
  static constexpr int kMaxRefreshWaitFrames = 36000;
  enum class Start { Title, NewGame, Load };
  Start start = Start::Title;
  int loadSlot = -1;
  std::string inputPath, shotPath;
  // Steps the loop lets fall due before each draw (a slow machine's frames).
  int updatesPerDraw = 1;
  // Frames of each wait of the boards' refresh; 0: 10 s of the clock.
  int refreshWaitFrames = 0;
  // The board shard every area takes (0 or 1); -1 draws one each time.
  int boardShard = -1;

  // Reads the developer switch at argv[i] (i moves past its argument): 1
  // when it was one, 0 when argv[i] is something else, -1 when it is bad
  // (`error` says why: a missing argument, a slot outside 0..9, --new-game
  // together with --load).
  int Read(int argc, char** argv, int& i, std::string& error);
};

class DevGame : public Game1 {
 public:
  static constexpr uint64_t kReplaySeed = 18;

  explicit DevGame(DevOptions options) : options_(std::move(options)) {}

  // Scripted input, or null.
  InputReplay* replay = nullptr;
  // With a start asked for, the run ends once this many frames of play
  // have run (negative: never); the loading before them takes a varying
  // number of frames.
  int64_t playFrameLimit = -1;
  // Why the asked-for start could not happen ("" when it did or is still
  // to come); the game exits then.
  std::string startError;

  // Frames counted for the script so far.
  int64_t ScriptFrames() const { return scriptFrames_; }
  // Play has started the way the switches asked.
  bool Started() const { return started_; }
  // One line on player 0 for whoever runs the game from outside: name,
  // Vesk, level, deaths, lost Vesk, position, then the inventory, the
  // bestiary, the story flags, the loadouts, the shrines it holds a record
  // of (creed and visits), its creed levels, the journeys seen (shrine
  // index left and reached, -1 outside one) and the character saves queued
  // in play; with a co-op partner, a second line on it (slot, pad, level,
  // position, health). "" without a player.
  std::string PlayerReport() const;
  // With the online service on, one line on what this game sees of the
  // store: its kind, who plays, and the deaths of every player on it, then
  // the other players' heroes that came to visit player 0's shrines (the
  // shrine and the visitor's outfit, in the order they came), then what
  // player 0 met of other players in play: the bottles it read (text and
  // sender), the fallen bodies shown and the ghosts played (their authors);
  // empty offline.
  std::string OnlineReport() const;
  // OnlineReport as it stood when the frames of play ran out (the service
  // closes with the game).
  std::string onlineReport;
  // Writes the last frame drawn to the --shot file; false when none was
  // drawn or the file cannot be written (the reason in *error when given).
  bool WriteShot(std::string* error = nullptr) const { return shot_.Write(options_.shotPath, error); }

 protected:
  void Update(const GameTime& gameTime) override;
  void Draw(const GameTime& gameTime) override;

 private:
  // Once the content is loaded: player 0 takes the controls and the save
  // slots are read.
  void ReadSlots();
  // Once they are read: player 0 starts the game the switches ask for.
  // False (with startError) when it cannot.
  bool StartPlay();
  // Why a new game finds no free slot: the save folder is a file, the scan
  // failed, or the slots are taken (by saves or unreadable files).
  static std::string NoFreeSlotReason();

  // What the report counts as play goes on: the journeys of player 0 (the
  // moment its travel clock passes the move) and its save jobs.
  void WatchPlay(float travelBefore, int shrineBefore);
  // Notes each shrine visitor from another player as it arrives.
  void WatchVisitors();
  // What player 0 meets of other players: bottles read, bodies, ghosts.
  void WatchOnline();

  DevOptions options_;
  std::vector<std::pair<int, int>> journeys_;
  std::vector<std::string> visitors_;
  std::vector<int> visitorSlots_;
  int saves_ = 0;
  std::vector<const void*> queuedSaves_, queuedNow_;
  std::vector<std::string> bottlesRead_, bodies_, ghosts_;
  bool scanning_ = false;
  bool started_ = false;
  int64_t scriptFrames_ = 0;
  FrameShot shot_;
};
