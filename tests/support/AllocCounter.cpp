// Replacement global allocation functions that count every allocation on
// the calling thread. They forward to malloc / posix_memalign and free.
//
// Under ThreadSanitizer the runtime defines the allocation functions itself
// (a second definition does not link): there the count comes from the
// runtime's allocation hook instead, which sees malloc called directly as
// well.
#include "tests/support/AllocCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_THREAD__)
#define VI_ALLOC_HOOK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Clang answers through __has_feature, tested in a nested #if because a preprocessor without it
// could not parse the call.
#define VI_ALLOC_HOOK 1
#endif
#endif

namespace {

// Constant-initialised, so an allocation made while other globals are still being constructed
// finds a valid counter; one per thread, so counting needs no lock.
constinit thread_local int64_t allocations = 0;
constinit thread_local int64_t allocatedBytes = 0;

}  // namespace

// Freeing never lowers either total, so a caller measures a block of code by the difference of two
// readings.
int64_t AllocCounter::Total() { return allocations; }
int64_t AllocCounter::TotalBytes() { return allocatedBytes; }

#ifdef VI_ALLOC_HOOK

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

// Must not allocate: that would enter the hook again.
void Counted(const volatile void*, std::size_t size) {
  ++allocations;
  allocatedBytes += static_cast<int64_t>(size);
}

void Freed(const volatile void*) {}

// The initialiser installs the hooks during static initialisation; what was allocated before it
// runs is not counted.
[[maybe_unused]] const int hooked = __sanitizer_install_malloc_and_free_hooks(Counted, Freed);

}  // namespace

#else

namespace {

// Counts once per request, before the loop, so retries add nothing and a failed request still
// counts. A size of 0 adds 0 bytes, then becomes 1, since malloc(0) may return null and would look
// like a failure.
void* Allocate(std::size_t size) {
  ++allocations;
  allocatedBytes += static_cast<int64_t>(size);
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    // The handler may free memory for another try, or throw to leave the loop; with none installed
    // the result is null.
    std::new_handler handler = std::get_new_handler();
    if (!handler) return nullptr;
    handler();
  }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  ++allocations;
  allocatedBytes += static_cast<int64_t>(size);
  if (size == 0) size = 1;
  std::size_t align = static_cast<std::size_t>(alignment);
  // posix_memalign refuses an alignment below the size of a pointer: with 8-byte pointers, 4 is
  // raised to 8.
  if (align < sizeof(void*)) align = sizeof(void*);
  for (;;) {
    void* p = nullptr;
    if (posix_memalign(&p, align, size) == 0) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) return nullptr;
    handler();
  }
}

// The throwing forms report failure with bad_alloc; the nothrow forms pass the null on.
void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // A new handler may throw, and an exception leaving a noexcept function would end the process.
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t al) { return OrThrow(AllocateAligned(size, al)); }
void* operator new[](std::size_t size, std::align_val_t al) { return OrThrow(AllocateAligned(size, al)); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  try { return AllocateAligned(size, al); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  try { return AllocateAligned(size, al); } catch (...) { return nullptr; }
}

// Blocks from malloc and posix_memalign both go back through free, so every form ignores size and
// alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#endif
