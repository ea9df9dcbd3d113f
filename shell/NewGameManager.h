#pragma once
// Turns a menu decision into a running game: a new character from the
// creation choices of the player's menus, a saved character from a save
// slot, or a saved character joining as the co-op partner. A new game and a
// load reset the world to its pristine state, put the player's character in
// the pool, fill it from the class or the save, set the player's world
// state and enter play. Main thread only.
//
// The menus sit on a lower floor: they reach these through the shell's
// hooks, never by including this header.
class Player;
class Character;

namespace NewGameManager {

// Where a new game puts the character and its first respawn point, and
// where a loaded character is added before it moves to its respawn point.
inline constexpr float NEW_GAME_X = 3377, NEW_GAME_Y = 4951;
inline constexpr float NEW_GAME_RESPAWN_X = 900, NEW_GAME_RESPAWN_Y = 14800;
inline constexpr float LOAD_X = 700, LOAD_Y = -700;

// The world reset both starts share: particles, the character pool and the
// breakable props cleared, the map's reserve emptied, player-versus-player
// off, the world map "fortress" read again, every pickup gone, the map
// blood removed. The players keep their records.
void ResetWorld();

// Starts a new game for p from its creation choices
// (p->menuMgr.createCharacter) and its challenges; saves the character
// into p->dataIdx and starts the first story screen. Null does nothing.
// Throws when the content has no "hero" kind.
void NewGame(Player* p);

}  // namespace NewGameManager
