/*
 * Checks the allocation counter in three blocks, each with its own scope so that its count starts
 * afresh: one plain new, five other allocations, then code that must not allocate.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "tests/support/AllocCounter.h"

namespace {

// Pointers stored here escape, so the compiler cannot drop the allocations.
void* volatile escape;

TEST(AllocCounter, SeesEveryFormOfNewAndNothingElse) {
  {
    AllocScope scope;
    int* p = new int(5);
    escape = p;
    delete p;
    EXPECT_EQ(scope.Count(), 1);
    EXPECT_EQ(scope.Bytes(), static_cast<int64_t>(sizeof(int)));
  }
  {
    AllocScope scope;
    char* a = new char[100];
    escape = a;
    delete[] a;
    auto* n = new (std::nothrow) double(1.0);
    escape = n;
    delete n;
    struct alignas(64) Wide {
      char c[64];
    };
    Wide* w = new Wide();
    escape = w;
    delete w;
    Wide* wa = new Wide[3];
    escape = wa;
    delete[] wa;
    std::vector<int> v(1000);
    escape = v.data();
    // Five: the char array, the nothrow double, the over-aligned Wide, the array of three (one
    // allocation) and the vector's buffer. The deletes add nothing.
    EXPECT_EQ(scope.Count(), 5);
  }
  {
    AllocScope scope;
    int sum = 0;
    for (int i = 0; i < 1000; ++i) sum += i * i;
    std::string small = "short";  // fits the small-string buffer
    escape = &sum;
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(small.size(), 5u);
  }
}

}  // namespace
