#include "platform/sdl/SdlMemory.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Every block starts with this header (16 bytes keep the caller's pointer
// aligned as malloc's): its class (or kLarge), and a mark that tells the
// pool's blocks from the C library's. The mark sits right in front of the
// caller's pointer, where a C library block keeps its size: a size never
// has the mark's top bits set.
struct Header {
  uint64_t sizeClass;
  uint64_t mark;
};
static_assert(sizeof(Header) == 16);
constexpr uint64_t kMark = 0xB10C'5D1A'A11C'0DE5ull;
constexpr uint64_t kLarge = ~uint64_t(0);

// Classes of 32 bytes to 1 MiB, doubling.
constexpr int kClasses = 16;
constexpr size_t kSmallest = 32;
constexpr size_t ClassBytes(int c) { return kSmallest << c; }

struct FreeBlock {
  FreeBlock* next;
};

std::mutex lock;
FreeBlock* freeLists[kClasses] = {};
std::atomic<int64_t> heapAllocations{0};
std::atomic<bool> installed{false};

int ClassOf(size_t bytes) {
  for (int c = 0; c < kClasses; ++c)
    if (bytes <= ClassBytes(c)) return c;
  return -1;
}

void* UserPointer(Header* h) { return reinterpret_cast<unsigned char*>(h) + sizeof(Header); }
Header* HeaderOf(void* p) { return reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - sizeof(Header)); }

// Reads the mark in front of any block, the C library's included (its size
// field is there, inside its own header).
__attribute__((no_sanitize("address"))) bool Ours(void* p) { return HeaderOf(p)->mark == kMark; }

void* Allocate(size_t bytes) {
  bytes = std::max<size_t>(bytes, 1);
  const int c = ClassOf(bytes);
  if (c >= 0) {
    std::lock_guard<std::mutex> guard(lock);
    if (FreeBlock* b = freeLists[c]) {
      freeLists[c] = b->next;
      return b;
    }
  }
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (c < 0 && bytes > SIZE_MAX - sizeof(Header)) return nullptr;
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + (c >= 0 ? ClassBytes(c) : bytes)));
  if (!h) return nullptr;
  h->sizeClass = c >= 0 ? uint64_t(c) : kLarge;
  h->mark = kMark;
  return UserPointer(h);
}

void Free(void* p) {
  if (!p) return;
  if (!Ours(p)) {
    std::free(p);
    return;
  }
  Header* h = HeaderOf(p);
  if (h->sizeClass == kLarge) {
    std::free(h);
    return;
  }
  std::lock_guard<std::mutex> guard(lock);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = freeLists[h->sizeClass];
  freeLists[h->sizeClass] = b;
}

size_t Capacity(void* p) {
  if (!Ours(p)) return malloc_usable_size(p);
  Header* h = HeaderOf(p);
  return h->sizeClass == kLarge ? malloc_usable_size(h) - sizeof(Header) : ClassBytes(int(h->sizeClass));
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
