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
// The start-up load undone, newest first, after a world reset: the title
// list and the players, the appearance catalogues, the props, the particle
// catalogue and sheets, the map, the character pool, the cloth buffers,
// the texture sheets, the render targets and effects (the layer tints and
// parchment among them), music and sound, the text and interface textures,
// the boot screens, the storage queue (a job under way ends first, queued
// ones are dropped) and the configuration, the HUD,
// mouse and input state, the view; the loaded content and the program
// made fresh; then the base floor (base/BootUnload.h). What it leaves is a process that has loaded
// nothing: the way a test or benchmark undoes loading the world (all or in
// part), and the same state however often it runs. The owners of the
// catalogues (the game, a fixture) free them; this only lets go of them.
void Unload();
}
