#include "platform/sdl/SdlMemory.h"

#include <SDL.h>
#include <malloc.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Every block starts with this header (16 bytes keep the caller's pointer
// aligned as malloc's): its class (or kLarge), and a mark that tells the
// pool's blocks from the C library's. The mark sits right in front of the
// caller's pointer, where a C library block keeps its size: a size never
// has the mark's top bits set. While a block waits in its class's free
// list, the first word holds the next block's header instead of the class.
struct Header {
  uint64_t word;
  uint64_t mark;
};
static_assert(sizeof(Header) == 16);
constexpr uint64_t kMark = 0xB10C'5D1A'A11C'0DE5ull;
constexpr uint64_t kLarge = ~uint64_t(0);

// Classes of 32 bytes to 1 MiB, doubling.
constexpr int kClasses = 16;
constexpr size_t kSmallest = 32;
constexpr size_t ClassBytes(int c) { return kSmallest << c; }

std::mutex lock;
Header* freeLists[kClasses] = {};
std::atomic<int64_t> heapAllocations{0};
std::atomic<bool> installed{false};

int ClassOf(size_t bytes) {
  for (int c = 0; c < kClasses; ++c)
    if (bytes <= ClassBytes(c)) return c;
  return -1;
}

void* UserPointer(Header* h) { return reinterpret_cast<unsigned char*>(h) + sizeof(Header); }
Header* HeaderOf(void* p) { return reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - sizeof(Header)); }

// Under AddressSanitizer the header of a block in use is poisoned, and so is
// the whole of a block waiting in a free list: a write in front of a block,
// a use after free and a second free are reported where they happen instead
// of corrupting a list. The header of a free block stays readable, for the
// list's link and for the leak checker, which follows no pointer kept in
// poisoned memory. (Without the sanitizer these marks compile to nothing.)
void Poison(const void* p, size_t bytes) { ASAN_POISON_MEMORY_REGION(p, bytes); }
void Unpoison(const void* p, size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }

#if defined(__SANITIZE_ADDRESS__)
#define VI_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VI_POOL_ASAN 1
#endif
#endif

// A second free of a block already in a free list (whose class word now
// holds a link) is reported before it would corrupt the list.
void CheckNotFree([[maybe_unused]] void* p) {
#ifdef VI_POOL_ASAN
  if (__asan_address_is_poisoned(p)) {
    std::fputs("SDL's heap: a block was freed twice\n", stderr);
    __asan_describe_address(p);
    std::abort();
  }
#endif
}

// Reads the mark in front of any block, the C library's included (its size
// field is there, inside its own header).
__attribute__((no_sanitize("address"))) bool Ours(void* p) { return HeaderOf(p)->mark == kMark; }
// The class of one of our blocks in use, read through its poisoned header.
__attribute__((no_sanitize("address"))) uint64_t ClassOfBlock(void* p) { return HeaderOf(p)->word; }

void* Allocate(size_t bytes) {
  bytes = std::max<size_t>(bytes, 1);
  const int c = ClassOf(bytes);
  if (c >= 0) {
    std::lock_guard<std::mutex> guard(lock);
    if (Header* h = freeLists[c]) {
      freeLists[c] = reinterpret_cast<Header*>(h->word);
      h->word = uint64_t(c);
      Poison(h, sizeof(Header));
      Unpoison(UserPointer(h), ClassBytes(c));
      return UserPointer(h);
    }
  }
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (c < 0 && bytes > SIZE_MAX - sizeof(Header)) return nullptr;
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + (c >= 0 ? ClassBytes(c) : bytes)));
  if (!h) return nullptr;
  h->word = c >= 0 ? uint64_t(c) : kLarge;
  h->mark = kMark;
  Poison(h, sizeof(Header));
  return UserPointer(h);
}

void Free(void* p) {
  if (!p) return;
  if (!Ours(p)) {
    std::free(p);
    return;
  }
  CheckNotFree(p);
  const uint64_t c = ClassOfBlock(p);
  Header* h = HeaderOf(p);
  if (c == kLarge) {
    Unpoison(h, sizeof(Header));
    std::free(h);
    return;
  }
  std::lock_guard<std::mutex> guard(lock);
  Poison(p, ClassBytes(int(c)));
  Unpoison(h, sizeof(Header));
  h->word = reinterpret_cast<uintptr_t>(freeLists[c]);
  freeLists[c] = h;
}

size_t Capacity(void* p) {
  if (!Ours(p)) return malloc_usable_size(p);
  const uint64_t c = ClassOfBlock(p);
  return c == kLarge ? malloc_usable_size(HeaderOf(p)) - sizeof(Header) : ClassBytes(int(c));
}

void* SDLCALL PoolMalloc(size_t bytes) { return Allocate(bytes); }

void* SDLCALL PoolCalloc(size_t count, size_t size) {
  if (size && count > SIZE_MAX / size) return nullptr;
  void* p = Allocate(count * size);
  if (p) std::memset(p, 0, count * size);
  return p;
}

void* SDLCALL PoolRealloc(void* p, size_t bytes) {
  if (!p) return Allocate(bytes);
  const size_t capacity = Capacity(p);
  if (bytes <= capacity && Ours(p)) return p;
  void* moved = Allocate(bytes);
  if (!moved) return nullptr;
  std::memcpy(moved, p, std::min(capacity, bytes));
  Free(p);
  return moved;
}

void SDLCALL PoolFree(void* p) { Free(p); }

}  // namespace

namespace SdlMemory {

void Install() {
  if (installed.exchange(true)) return;
  SDL_SetMemoryFunctions(PoolMalloc, PoolCalloc, PoolRealloc, PoolFree);
}

bool Installed() { return installed.load(); }

int64_t HeapAllocations() { return heapAllocations.load(std::memory_order_relaxed); }

}  // namespace SdlMemory
