#pragma once
// The content floor's part of the unload (see base/BootUnload.h): the
// character definitions and the skill tree dropped, then the base floor.
namespace BootUnload {
void ContentFloor();
}  // namespace BootUnload
