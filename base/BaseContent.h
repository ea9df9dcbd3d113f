#pragma once
// The base floor's part of the loaded content (base/StateKinds.h).
#include "base/Loaded.h"
#include "base/SheetIndex.h"
#include "base/StateKinds.h"

struct BaseContent {
  LoadedState loaded;
  SheetIndexState sheetIndex;
};
