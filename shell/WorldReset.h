#pragma once
// The world reset: every world manager back to its start state. The
// world is made fresh (the character and particle pools with it), the
// players made fresh (when they exist), the map's managers (arenas and areas, blink
// and rune blocks, platforms and rot wood, the lightning clock, the glow
// list, map blood and water, the breakable props, the NPCs' brand facings)
// cleared, the view returned to its start (the
// cameras and their shake are the players'), the sound slots released and
// the game-state timers cleared. What was loaded stays: catalogues,
// definitions, the map itself, the sound banks, the screen size; so do the
// game state, the player indices, the developer switches and the frame
// clock.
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
// mouse and input state, the view; then the content and base floors
// (base/BootUnload.h). What it leaves is a process that has loaded
// nothing: the way a test or benchmark undoes loading the world (all or in
// part), and the same state however often it runs. The owners of the
// catalogues (the game, a fixture) free them; this only lets go of them.
void Unload();
}
