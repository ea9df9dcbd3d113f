// The program's and the content's parts, one per floor: an Own makes every
// floor's part fresh and current and puts back what was current before, and
// MakeFresh puts the current parts of every floor back to their defaults in
// place, letting go of what they held.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/StateKinds.h"

namespace {

int released = 0;

struct Handle {
  bool held = false;
  ~Handle() { released += held; }
};

struct Bottom {
  int count = 0;
  Handle handle;
};

struct Top {
  using Below = Bottom;
  std::string name = "fresh";
};

void Dirty() {
  Current<Bottom>::Get().count = 7;
  Current<Bottom>::Get().handle.held = true;
  Current<Top>::Get().name = "dirty";
}

bool Fresh() { return Current<Bottom>::Get().count == 0 && Current<Top>::Get().name == "fresh"; }

TEST(StateKindsTest, AnOwnPartIsFreshCurrentAndPutsBackWhatWasCurrent) {
  Dirty();
  Bottom* programBottom = &Current<Bottom>::Get();
  {
    Own<Top> outer;
    EXPECT_TRUE(Fresh()) << "an Own makes every floor's part fresh";
    EXPECT_EQ(&Current<Top>::Get(), &outer.Get());
    Dirty();
    {
      Own<Top> inner;
      EXPECT_TRUE(Fresh()) << "a nested Own shares nothing with the one outside it";
    }
    EXPECT_EQ(Current<Top>::Get().name, "dirty") << "the outer part is current again";
    EXPECT_EQ(Current<Bottom>::Get().count, 7);
    released = 0;
  }
  EXPECT_EQ(released, 1) << "the outer part's bottom let go of its handle when it went";
  EXPECT_EQ(Current<Top>::InUse(), nullptr);
  EXPECT_EQ(Current<Bottom>::InUse(), nullptr);
  EXPECT_EQ(&Current<Bottom>::Get(), programBottom);
  EXPECT_EQ(Current<Bottom>::Get().count, 7) << "the program's own parts are untouched";
}

TEST(StateKindsTest, MakeFreshPutsEveryFloorBackInPlace) {
  Own<Top> own;
  Dirty();
  Top* top = &Current<Top>::Get();
  Bottom* bottom = &Current<Bottom>::Get();
  released = 0;
  MakeFresh<Top>();
  EXPECT_TRUE(Fresh());
  EXPECT_EQ(released, 1) << "what the bottom held was let go";
  EXPECT_EQ(&Current<Top>::Get(), top) << "the parts stay where they are";
  EXPECT_EQ(&Current<Bottom>::Get(), bottom);
}

}  // namespace
