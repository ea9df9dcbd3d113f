#pragma once
// SDL's heap, and with it FAudio's (FAudio allocates through SDL_malloc:
// its voices, their locks, every buffer submitted, FACT's cues, sounds and
// waves), kept in size classes that are never handed back: a block freed
// on the audio thread or the main thread is taken again by the next
// allocation of its class. Once play has made each kind of object as often
// at once as it ever will, sounds, voices, buffer submits and music
// restarts take nothing from the C library.
//
// Blocks larger than the largest class (surfaces, sound files) go to the C
// library as before. A block SDL made before the pool was installed is
// recognised when it is freed and given back to the C library.
#include <cstdint>

namespace SdlMemory {
// Routes SDL's allocations through the pool; once per process (later calls
// do nothing). Call before SDL or FAudio start.
void Install();
// Whether Install ran.
bool Installed();
// Allocations the pool passed to the C library so far (new blocks of a
// class, and large ones), on every thread: the count only grows.
int64_t HeapAllocations();
}  // namespace SdlMemory
