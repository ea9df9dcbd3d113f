#pragma once
// The platform layer's own log: one line per message on stderr. Platform
// code cannot reach the game's console, so it reports here.
#include <string>

void PlatformLog(const char* message);
void PlatformLog(const std::string& message);
