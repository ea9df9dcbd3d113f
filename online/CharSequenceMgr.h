#pragma once
// Death replays: a player character's last moments recorded in the
// background and sent when it dies. Recording, sending and playing come
// with the online code.
#include <cstdint>
#include <span>
#include <string>

class Character;
class ContentManager;
class GraphicsDevice;

class CharSequenceMgr {
 public:
  // Records this frame of a player character (every frame, per player).
  static void UpdatePlayerCharacterSequence(const Character&) {}
  // The player character has been dying for 2 s: its replay is readied
  // for sending (not on the ship areas).
  static void SetDying(const Character&) {}
  // Will offer another player's replay (the 51 details of a "SEQ_" board
  // entry, already of that length) from `id` (comes with the replay code;
  // until then downloaded replays are not played).
  static void AddSequence(const std::string&, std::span<const int32_t>) {}
  // Will set up the replay slots, their effect and the seen list (start-up
  // loader).
  static void Init(GraphicsDevice*, ContentManager*) {}
  // Will render each playing replay's ghost into its target before the
  // scene is drawn.
  static void Prepare(GraphicsDevice*) {}
  // The breakable marker of replay seqIdx was broken: when the replay still
  // names prop smashIdx as its marker it clears the link and may start
  // playing (comes with the replay code; until then no replay places a
  // marker).
  static void MarkerBroken(int, int) {}
  // The marker was taken away unbroken (a new game, or streamed out with its
  // chunk): when the replay still names prop smashIdx it turns off (comes
  // with the replay code).
  static void MarkerRemoved(int, int) {}
};
