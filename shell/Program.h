#pragma once
// The running program's state, the top floor's part and every part below it
// (base/StateKinds.h): what a game keeps from start to exit and a test makes
// fresh with an OwnProgram. The world is the other value (world/World.h);
// the loaded content the third (shell/Content.h).
#include "base/StateKinds.h"
#include "render/RenderProgram.h"
#include "shell/DevGame.h"
#include "shell/Game1.h"
#include "shell/Loader.h"

struct Program {
  using Below = RenderProgram;
  Game1State game;
  LoaderState loader;
  SandboxStart sandbox;
};

// Every floor's part of the program made fresh and current while this lives.
using OwnProgram = Own<Program>;
