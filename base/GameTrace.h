#pragma once
#include <string_view>

// A developer's trace line: handed to the log's sink when a test set one
// (GameConsole::SetSink), never printed on the player's terminal.
void GameTrace(std::string_view text);
