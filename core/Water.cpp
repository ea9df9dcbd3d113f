#include "core/Water.h"

// The render passes are not built yet.
void Water::Update() {}
void MapBlood::Update() {}
