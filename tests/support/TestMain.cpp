#include <gtest/gtest.h>

#include "tests/support/AllocCounter.h"

int main(int argc, char** argv) {
  // Referencing the counter links its replacement operator new/delete into
  // every test binary.
  (void)AllocCounter::Total();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
