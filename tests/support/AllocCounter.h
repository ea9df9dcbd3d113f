#pragma once
// Counts heap allocations made through operator new (every form) on the
// calling thread, so a test can check that a block of code allocates
// nothing:
//
//   AllocScope scope;
//   RunSteadyFrame();
//   EXPECT_EQ(scope.Count(), 0);
//
// The replacement operators live in AllocCounter.cpp, which every test
// binary links (TestMain references it). malloc called directly is not
// counted, but under ThreadSanitizer (whose runtime owns operator new; the
// count comes from its allocation hook there).
#include <cstdint>

namespace AllocCounter {
// Allocations on this thread since it started, and the bytes they asked for.
int64_t Total();
int64_t TotalBytes();
}  // namespace AllocCounter

class AllocScope {
 public:
  AllocScope() : start_(AllocCounter::Total()), startBytes_(AllocCounter::TotalBytes()) {}
  // Allocations on this thread since the scope was created.
  int64_t Count() const { return AllocCounter::Total() - start_; }
  // Bytes those allocations asked for (freed or not).
  int64_t Bytes() const { return AllocCounter::TotalBytes() - startBytes_; }

 private:
  int64_t start_;
  int64_t startBytes_;
};
