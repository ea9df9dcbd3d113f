#pragma once
// The character/ part of the world (the character pool and what its characters share): a new game or a load
// puts every member back to its default. The world/ folder holds it.
#include "character/CharMgr.h"
#include "character/draw/CharEffects.h"
#include "character/gibs/CharGib.h"

struct CharacterWorld {
  CharMgrState pool;
  CharEffectsState effects;
  CharGibState gibs;
};
