// The world value: each of its members, dirtied through the game's own
// calls, goes back to what a freshly made world holds when the world is
// reset; and two worlds side by side share nothing: what one game does, or
// a reset of one, never shows in the other.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "world/World.h"

namespace {

struct Member {
  std::string name;
  // Changes the member of the current world as play would.
  std::function<void()> dirty;
  // Whether the member holds the same in both worlds.
  std::function<bool(const World&, const World&)> same;
};

std::vector<Member> Members() {
  return {
      {"game",
       [] {
         GameState::Expunge();
         GameState::FlashingEnd();
         GameState::State().pvpMode = true;
         GameState::State().obliteratedStr = {"alas"};
       },
       [](const World& a, const World& b) { return a.game == b.game; }},
  };
}

TEST(WorldTest, EachMemberDirtiedAndResetEqualsAFreshOne) {
  const auto fresh = std::make_unique<World>();
  for (const Member& m : Members()) {
    SCOPED_TRACE(m.name);
    OwnWorld own;
    ASSERT_TRUE(m.same(own.Get(), *fresh)) << "a new world does not start fresh";
    m.dirty();
    ASSERT_FALSE(m.same(own.Get(), *fresh)) << "dirtying changed nothing, so the reset is not tested";
    World::Reset();
    EXPECT_TRUE(m.same(own.Get(), *fresh));
  }
}

TEST(WorldTest, TwoWorldsSideBySideShareNothing) {
  const auto fresh = std::make_unique<World>();
  OwnWorld first;
  for (const Member& m : Members()) m.dirty();
  {
    OwnWorld second;
    for (const Member& m : Members()) {
      SCOPED_TRACE(m.name);
      EXPECT_TRUE(m.same(second.Get(), *fresh)) << "the second world starts with the first one's state";
      m.dirty();
    }
    World::Reset();
    for (const Member& m : Members()) {
      SCOPED_TRACE(m.name);
      EXPECT_TRUE(m.same(second.Get(), *fresh));
      EXPECT_FALSE(m.same(first.Get(), *fresh)) << "resetting the second world reset the first";
    }
  }
  EXPECT_EQ(&World::Current(), &first.Get()) << "dropping the second world did not give the first back";
}

}  // namespace
