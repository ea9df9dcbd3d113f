/*
 * Counts OpenGL calls by swapping libepoxy's function pointers for shims that add to one shared
 * set of counters and pass the call on. The macro list names the entry points and their kinds;
 * Install and Remove walk the same list, so an entry added there is hooked and unhooked alike. A
 * call through a hooked pointer raises the counters, runs the function found there before, and
 * then makes sure the shim is still in place. The counters are plain integers without locking, so
 * hooked calls and readers have to share a thread. Nothing sets them back to zero.
 */
#include "platform/sdl/GlCallCounter.h"

#include <epoxy/gl.h>

#include <type_traits>

namespace {

GlCallCounts g_counts;
enum Kind { kPlain, kDraw, kMap, kUpload };

// libepoxy calls through one writable function pointer per entry point. A
// hook puts its shim there and keeps the pointer it found; the first call of
// an entry point goes to epoxy's resolver, which stores the real function
// over the shim, so the shim puts itself back after every call.
template <auto P, Kind K>
struct Hook;
// Matching on the pointer's address yields the return and argument types, so a shim has exactly
// the signature of its entry point. Each entry point gets its own `original` and its own `Call`.
template <class R, class... A, R (*EPOXY_CALLSPEC* P)(A...), Kind K>
struct Hook<P, K> {
  static inline R(EPOXY_CALLSPEC* original)(A...) = nullptr;
  static R EPOXY_CALLSPEC Call(A... a) {
    ++g_counts.calls;
    if constexpr (K == kDraw) ++g_counts.draws;
    if constexpr (K == kMap) ++g_counts.maps;
    if constexpr (K == kUpload) ++g_counts.uploads;
    auto* f = original;
    // On the first call `f` is epoxy's resolver, which overwrites `*P` with the driver's function.
    // Install then sees a foreign pointer, keeps it as `original` and puts the shim back, so the
    // second call reaches the driver directly. A void result cannot be held in a variable, hence
    // the two branches.
    if constexpr (std::is_void_v<R>) {
      f(a...);
      Install();
    } else {
      R r = f(a...);
      Install();
      return r;
    }
  }
  static void Install() {
    // Without this test a second Install would store the shim as its own `original`, and the next
    // call would recurse without end.
    if (*P != &Call) {
      original = *P;
      *P = &Call;
    }
  }
  static void Remove() {
    // Restores the pointer only while the shim is in place, so Remove without Install, or a second
    // Remove, changes nothing.
    if (*P == &Call) *P = original;
  }
};

// Every entry point the SDL backend calls.
#define VI_GL_ENTRY_POINTS(X)                                                                                    \
  X(glActiveTexture, kPlain) X(glAttachShader, kPlain) X(glBindAttribLocation, kPlain)                          \
  X(glBindBuffer, kPlain) X(glBindFramebuffer, kPlain) X(glBindRenderbuffer, kPlain) X(glBindSampler, kPlain)   \
  X(glBindTexture, kPlain) X(glBindVertexArray, kPlain) X(glBlendColor, kPlain)                                 \
  X(glBlendEquationSeparate, kPlain) X(glBlendFuncSeparate, kPlain) X(glBlitFramebuffer, kPlain)                \
  X(glBufferData, kUpload) X(glBufferStorage, kPlain) X(glBufferSubData, kUpload)                               \
  X(glCheckFramebufferStatus, kPlain) X(glClear, kPlain) X(glClearColor, kPlain)                                \
  X(glClientWaitSync, kPlain) X(glCompileShader, kPlain) X(glCreateProgram, kPlain)                             \
  X(glCreateShader, kPlain) X(glCullFace, kPlain) X(glDeleteBuffers, kPlain)                                    \
  X(glDeleteFramebuffers, kPlain) X(glDeleteProgram, kPlain) X(glDeleteRenderbuffers, kPlain)                   \
  X(glDeleteSamplers, kPlain) X(glDeleteShader, kPlain) X(glDeleteSync, kPlain) X(glDeleteTextures, kPlain)     \
  X(glDeleteVertexArrays, kPlain) X(glDepthFunc, kPlain) X(glDepthMask, kPlain) X(glDepthRange, kPlain)         \
  X(glDisable, kPlain) X(glDrawArrays, kDraw) X(glDrawElements, kDraw) X(glDrawElementsBaseVertex, kDraw)       \
  X(glEnable, kPlain) X(glEnableVertexAttribArray, kPlain) X(glFenceSync, kPlain) X(glFinish, kPlain)           \
  X(glFlush, kPlain) X(glFlushMappedBufferRange, kPlain) X(glFramebufferRenderbuffer, kPlain)                   \
  X(glFramebufferTexture2D, kPlain) X(glFrontFace, kPlain) X(glGenBuffers, kPlain)                              \
  X(glGenFramebuffers, kPlain) X(glGenRenderbuffers, kPlain) X(glGenSamplers, kPlain)                           \
  X(glGenTextures, kPlain) X(glGenVertexArrays, kPlain) X(glGetError, kPlain) X(glGetFloatv, kPlain)            \
  X(glGetIntegerv, kPlain) X(glGetProgramInfoLog, kPlain) X(glGetProgramiv, kPlain)                             \
  X(glGetShaderInfoLog, kPlain) X(glGetShaderiv, kPlain) X(glGetTexImage, kPlain)                               \
  X(glGetUniformLocation, kPlain) X(glLinkProgram, kPlain) X(glMapBuffer, kMap) X(glMapBufferRange, kMap)       \
  X(glPixelStorei, kPlain) X(glReadPixels, kPlain) X(glRenderbufferStorage, kPlain)                             \
  X(glSamplerParameterf, kPlain) X(glSamplerParameteri, kPlain) X(glScissor, kPlain)                            \
  X(glShaderSource, kPlain) X(glTexImage2D, kUpload) X(glTexParameteri, kPlain) X(glTexSubImage2D, kUpload)     \
  X(glUniform1f, kPlain) X(glUniform1fv, kPlain) X(glUniform1i, kPlain) X(glUniform2f, kPlain)                  \
  X(glUniform3f, kPlain) X(glUniform4f, kPlain) X(glUniformMatrix4fv, kPlain) X(glUnmapBuffer, kPlain)          \
  X(glUseProgram, kPlain) X(glVertexAttribPointer, kPlain) X(glViewport, kPlain)

}  // namespace

void GlCallCounter::Install() {
#define VI_INSTALL(name, kind) Hook<&epoxy_##name, kind>::Install();
  VI_GL_ENTRY_POINTS(VI_INSTALL)
#undef VI_INSTALL
}

void GlCallCounter::Remove() {
#define VI_REMOVE(name, kind) Hook<&epoxy_##name, kind>::Remove();
  VI_GL_ENTRY_POINTS(VI_REMOVE)
#undef VI_REMOVE
}

// Returned by value: a snapshot that later calls do not change, so two of them can be subtracted.
GlCallCounts GlCallCounter::Counts() { return g_counts; }
