#pragma once
// The services floor's part of the loaded content (base/StateKinds.h).
#include "base/StateKinds.h"
#include "content/DefinitionContent.h"
#include "services/Textures.h"

struct ServicesContent {
  using Below = DefinitionContent;

  TexturesState textures;
};
