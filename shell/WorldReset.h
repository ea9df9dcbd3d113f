#pragma once
// The world reset: the current world made fresh from its members' own
// defaults (world/World.h), every pool, timer, list and slot with it. The
// players outlive the world they played in: they are carried over, made
// fresh or with their records. What was loaded stays (catalogues,
// definitions, the map itself, the sound banks), and so does what belongs
// to the running program (the screen and the view drawn on it, the
// configuration, the game state's program part, the developer switches,
// the frame clock).
namespace WorldReset {
void Reset();
// The same world reset for a game that starts: the players keep their
// records (activation, gamepad, menus and creation choices, which the start
// reads), and each loses its body, which went with the pool.
void ResetKeepingPlayers();
// The start-up load undone: the world made fresh with fresh players, the
// sound slots emptied before the engine that made their instances goes,
// then the loaded content and the running program made fresh, every floor's
// part from its members' own defaults (base/StateKinds.h). What it leaves
// is a process that has loaded nothing: the way a test or benchmark undoes
// loading the world (all or in part), and the same state however often it
// runs.
void Unload();
}
