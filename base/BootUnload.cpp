#include "base/BootUnload.h"

#include "base/Loaded.h"

namespace BootUnload {

void BaseFloor() { Loaded::Clear(); }

}  // namespace BootUnload
