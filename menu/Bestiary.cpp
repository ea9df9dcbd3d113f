#include "menu/Bestiary.h"

Bestiary::Bestiary() {}

BestiaryBeast::BestiaryBeast() {}
