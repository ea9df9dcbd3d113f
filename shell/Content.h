#pragma once
// The loaded content, the top floor's part and every part below it
// (base/StateKinds.h): what the start-up load makes and the unload lets go,
// and what a test makes fresh with an OwnContent and loads its own into.
#include "base/StateKinds.h"
#include "render/RenderContent.h"
#include "shell/Game1.h"
#include "shell/Loader.h"

struct Content {
  using Below = RenderContent;
  LoaderContent loader;
  Game1Content game;
};

// Every floor's part of the content made fresh and current while this lives.
using OwnContent = Own<Content>;
