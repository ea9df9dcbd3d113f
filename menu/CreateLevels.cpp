#include "menu/CreateLevels.h"

NameCharacter::NameCharacter() {}

VentureForth::VentureForth() {}

CancelCreate::CancelCreate() {}
