#pragma once
// The content floor's part of the loaded content: the definitions (base/StateKinds.h).
#include "base/BaseContent.h"
#include "base/StateKinds.h"

struct DefinitionContent {
  using Below = BaseContent;
};
