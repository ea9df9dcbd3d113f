#include "menu/Bestiary.h"

Bestiary::Bestiary() {}

void Bestiary::Init(Player*) {}

BestiaryBeast::BestiaryBeast() {}
