#pragma once
// Counts the OpenGL calls the renderer makes, for benchmarks: every entry
// point the SDL backend uses is routed through a counting shim while the
// counter is installed. Main thread only, like the calls it counts.
#include <cstdint>

struct GlCallCounts {
  int64_t calls = 0;    // every OpenGL call
  int64_t draws = 0;    // glDraw*
  int64_t maps = 0;     // glMapBuffer*
  int64_t uploads = 0;  // glBufferData / glBufferSubData / glTexSubImage2D / glTexImage2D
};

namespace GlCallCounter {
// Routes the calls through the counter (needs a current context; calling it
// again is harmless). Remove puts the plain entry points back.
void Install();
void Remove();
// Calls counted so far (the counts only grow: take differences).
GlCallCounts Counts();
}  // namespace GlCallCounter
