#pragma once
// The real backend: SDL2 window and input, OpenGL 3.3 core through libepoxy,
// FAudio sound. This header stays free of SDL, GL and FAudio headers.
#include <memory>
#include <string>

#include "platform/Backend.h"

// Null (and *error set) when no window or GL 3.3 context can be made.
std::unique_ptr<Backend> CreateSdlBackend(std::string* error);
