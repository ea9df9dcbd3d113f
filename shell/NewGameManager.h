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
class CharSaveChar;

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

// Starts the game for p from save slot `slot` of the title's save-slot list
// (Loaded::State().charSaveList): the character rises at its saved respawn point
// and the world is set from p's flags. False, with a console line and
// nothing changed, when there is no list, its scan has not finished, or
// the slot holds no save (empty, unreadable or out of 0..9). Null does
// nothing.
bool LoadGame(Player* p, int slot);

// Brings the saved character of `entry` in as p's character next to the
// main player's character, as the co-op partner; a partner without a
// "coop_bell" is given one, shown as a pickup. False when the entry holds
// no save or the main player has no character.
bool AddCoopCharacter(Player* p, const CharSaveChar& entry);

}  // namespace NewGameManager
