#pragma once
// The sandbox: a developer program, not part of the game. It starts the game
// on the demo world (run it in a folder built by tools/demo-content), skips
// the boot screens and the menus, takes over the title hero (player 0,
// dressed by the loader; keyboard and mouse, or the first gamepad), places
// the characters of the map's entity layer as the map does and runs the
// world with the follow camera, drawn by the game's render passes. F5
// places the map's characters again. Until the HUD shows them, the hero's
// Vesk, level, kills and lost Vesk are logged whenever they change.
//
// The world and its report live here so that the scenario tests play the
// same sandbox the program runs.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/DevGame.h"
#include "shell/FrameShot.h"
#include "shell/Game1.h"

class InputReplay;
class Player;
class Character;

class Sandbox : public Game1 {
 public:
  // Scripted input, or null. Its frame 0 is the first frame of play (the
  // loading before it takes a varying number of frames); with a script, play
  // starts from the random seed kReplaySeed and the music's mood timer at 0.
  InputReplay* replay = nullptr;
  static constexpr uint64_t kReplaySeed = 7;
  // Where --shot writes the last frame drawn in play (empty: nowhere).
  std::string shotPath;
  // --bright G: the picture's colours multiplied by G (1: as drawn; the
  // bright ones saturate), so that dark areas can be looked at; the game is
  // not touched.
  float shotLift = 1;
  // --shot-every N: besides the last frame, every Nth frame of play is
  // written next to shotPath with its frame number (cave-0120.png for
  // cave.png); 0: only the last.
  int64_t shotEvery = 0;
  // The run ends once this many frames of play have run (negative: never).
  int64_t playFrameLimit = -1;
  // The start switches (--at, --spell, --give, --creed) of the current
  // program (shell/DevGame.h).
  static SandboxStart& Switches();

  // Draws the state the game is in once more, with no update before it and
  // nothing presented: the back buffer holds the picture. Tests compare two
  // such pictures of one state, with and without what they look at.
  void DrawAgain();
  // Frames run since play began, in whatever state the game is.
  int64_t PlayFrames() const { return playFrames_; }
  // Writes the last frame drawn in play; false when none was or the file
  // cannot be written (the reason in *error when given).
  bool WriteShot(std::string* error = nullptr);
  // Where the picture of play frame `frame` goes under --shot-every.
  static std::string FrameShotPath(const std::string& shotPath, int64_t frame);

  // Puts the loaded world into play: player 0 (main player, no co-op) takes
  // over the title hero (DressHero) with its camera on it, and the map's
  // characters are placed.
  static void EnterPlay();
  // Player 0 takes over the title hero, dressed as the knight with its torch
  // and spells, where --at puts it, and asks for the sheets of its look.
  // True once none of them can still arrive (each is in or failed): until
  // then the loading screen stays, so play never starts on a hero that is
  // not there.
  static bool DressHero();
  // The knight of the starting classes: its starting nodes and level, its
  // items put on from the inventory, plus three of kFlask and of kShard in
  // the first free use slots and kPlate (heavy armour) in the pack.
  static void DressKnight(Player& p, Character& hero);
  static constexpr const char* kFlask = "potion_red";
  static constexpr const char* kShard = "health_shard";
  static constexpr const char* kPlate = "plate_armor";
  // Removes every character but the players' and populates the world
  // through the map manager: records near the hero's camera live, the rest
  // parked; returns how many map characters are live.
  static int PlaceMonsters();
  // Player 1 joins on `pad` as the co-op partner: a knight beside the
  // hero; false when there is no hero or a partner already plays.
  static bool JoinCoop(int pad);
  // One line for whoever runs the sandbox: the hero's position, health and
  // Vesk and the number of live hostile characters.
  static std::string Report();
  // A second line: the hero's loadout, selected use slot with its item and
  // count, and load class (0 light .. 4 overburdened).
  static std::string OutfitReport();

 protected:
  void Update(const GameTime& gameTime) override;
  void Draw(const GameTime& gameTime) override;

 private:
  // Writes the last frame drawn, lifted by shotLift, to `path`.
  bool WritePicture(const std::string& path, std::string* error) const;
  // One line when the hero's Vesk, level, kills or lost Vesk changed.
  void LogProgress();
  struct Progress {
    int vesk = 0, level = 0, kills = 0, lostVesk = 0;
    bool operator==(const Progress&) const = default;
  };
  Progress progress_{-1, -1, -1, -1};
  bool f5Down_ = false;
  bool startDown_ = false;
  bool heroDressed_ = false;
  // Play has begun: from then on every frame counts, in every state.
  bool inPlay_ = false;
  int64_t playFrames_ = 0;
  int64_t lastShotStep_ = 0;
  FrameShot shot_;
};
