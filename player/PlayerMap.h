#pragma once
// A player's explored-map record. It is created with the player and has no
// behaviour of its own.
class PlayerMap {};
