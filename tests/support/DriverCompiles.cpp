/*
 * Counts LLVM optimisation runs by standing in for two LLVM entry points: each call adds one to a
 * process-wide atomic, then goes to the real function, looked up on the first call.
 */
#include "tests/support/DriverCompiles.h"

#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<long long> compiles{0};
void* LlvmSymbol(const char* name) {
  // RTLD_NOLOAD finds only a library already in the process, never loading a second LLVM.
  for (const char* lib : {"libLLVM-15.so.1", "libLLVM-16.so.1", "libLLVM-14.so.1", "libLLVM.so"})
    if (void* handle = dlopen(lib, RTLD_NOW | RTLD_NOLOAD))
      if (void* f = dlsym(handle, name)) return f;
  // RTLD_NEXT skips this executable's own definition, which would call itself forever.
  return dlsym(RTLD_NEXT, name);
}
}  // namespace

long long DriverCompiles() { return compiles.load(); }

extern "C" {
int LLVMRunPassManager(void* passes, void* module) {
  compiles.fetch_add(1, std::memory_order_relaxed);
  static auto real = reinterpret_cast<int (*)(void*, void*)>(LlvmSymbol("LLVMRunPassManager"));
  return real ? real(passes, module) : 0;
}
void* LLVMRunPasses(void* module, const char* passes, void* machine, void* options) {
  compiles.fetch_add(1, std::memory_order_relaxed);
  static auto real = reinterpret_cast<void* (*)(void*, const char*, void*, void*)>(LlvmSymbol("LLVMRunPasses"));
  return real ? real(module, passes, machine, options) : nullptr;
}
}
