#pragma once
// What the shrines' drawing looks up once in the loaded content.
#include "base/SheetHandle.h"

struct IvrenholdDrawContent {
  // The creed dressing sheet.
  SheetHandle dressing{"shrinedressing"};
  bool operator==(const IvrenholdDrawContent&) const = default;
};

namespace IvrenholdDraw {
// The current content's lookups.
IvrenholdDrawContent& Content();
}  // namespace IvrenholdDraw
