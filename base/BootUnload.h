#pragma once
// The unload, floor by floor: what start-up put into a floor's shared state
// taken out again, so that a test or benchmark that loaded (part of) the
// world leaves the process as if nothing had loaded. Each floor's piece
// ends with the one below it; the shell's WorldReset::Unload covers the
// whole game.
namespace BootUnload {
// The base floor: the shared batch released, the game state, frame clock,
// language and developer switches at their start values.
void BaseFloor();
}  // namespace BootUnload
