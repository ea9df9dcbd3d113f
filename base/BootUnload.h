#pragma once
// The unload, floor by floor: what start-up put into a floor's shared state
// taken out again, so that a test or benchmark that loaded (part of) the
// world leaves the process as if nothing had loaded. Each floor's piece
// ends with the one below it; the shell's WorldReset::Unload covers the
// whole game.
namespace BootUnload {
// The base floor: the loaded catalogues forgotten. (The shared batch, the
// game state, frame clock, language and developer switches are the running
// program's, made fresh with it.)
void BaseFloor();
}  // namespace BootUnload
