#include "online/Stats.h"

// No boss is registered until the online code registers them from the map,
// so every text is unregistered.
float Stats::GetBossProg(std::string_view) { return 0.0f; }
