#pragma once
// The character/ part of the world (the character pool and what its characters share): a new game or a load
// puts every member back to its default. The world/ folder holds it.
struct CharacterWorld {};
