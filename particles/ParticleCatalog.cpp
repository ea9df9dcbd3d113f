#include "particles/ParticleCatalog.h"

// No particle behaviours are registered yet.
void ParticleCatalog::Init() {}
