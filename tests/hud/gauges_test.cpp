// The player's status gauges under the HUD: poison, drink and the magic
// balance, each row only while it has something to show, stacked from the
// top in that order.
#include <vector>

#include "character/CharBuffs.h"
#include "tests/hud/HudFixture.h"

namespace hudtest {
namespace {

using IR = InterfaceRender;
using B = CharBuffs;

// The drawn extent of the first flat bar (cap, middle, cap) of a colour.
struct Bar {
  bool found = false;
  float left = 0, right = 0, top = 0;
};
Bar FindBar(const std::vector<Quad>& q, Color color) {
  for (size_t i = 0; i + 2 < q.size(); ++i)
    if (q[i].Source() == IR::BAR_LEFT_CELL && q[i + 1].Source() == IR::BAR_MID_CELL &&
        q[i + 2].Source() == IR::BAR_RIGHT_CELL && q[i].color == color)
      return {true, q[i].Left(), q[i + 2].Right(), q[i].Top()};
  return {};
}

TEST_F(HudTest, StatusGaugesStackTheirRowsAndShowBuildUpAndBalance) {
  const Color green(0.0f, 1.0f, 0.0f), red(1.0f, 0.0f, 0.0f);
  const Color hot(1.0f, 0.9f, 0.5f), cold(0.5f, 0.9f, 1.0f);
  constexpr float kLeft = 1920 / 2 - 100;  // the rows' left edge at scale 1
  struct Case {
    const char* what;
    float poisonBuild, drunkBuild, balance;  // a build-up of 0: the slot is idle
    // The expected bars: {colour, row, left, right}; right < 0 none.
    struct Want {
      Color color;
      int row;
      float left, right;
    };
    std::vector<Want> want;
  } cases[] = {
      {"poison below its threshold, a warm balance", 1, 0, 5,
       {{green, 0, kLeft - 2, kLeft + 200.0f / 3}, {hot, 1, kLeft + 98, kLeft + 150}}},
      {"poison over, drink at half, a cold balance", 4, 1.5f, -6,
       {{red, 0, kLeft - 2, kLeft + 200}, {green, 1, kLeft - 2, kLeft + 100}, {cold, 2, kLeft + 38, kLeft + 100}}},
      {"drink only: it takes the first row", 0, 1.5f, 0.5f, {{green, 0, kLeft - 2, kLeft + 100}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    B b;
    // 20 over the 20 s period: the remaining-time bar is full length.
    if (k.poisonBuild > 0) b.SetBuff(B::CHAR_DEBUFF_POISON, 20, k.poisonBuild);
    if (k.drunkBuild > 0) b.SetBuff(B::CHAR_DEBUFF_DRUNK, 20, k.drunkBuild);
    b.magBalance = k.balance;
    const auto q = Drawn([&] { b.DrawPlayer(*PlayerMgr::State().player[0], 1); });
    for (const auto& w : k.want) {
      const Bar bar = FindBar(q, w.color);
      ASSERT_TRUE(bar.found) << "row " << w.row;
      EXPECT_NEAR(bar.top, 60 + 50 * w.row, 1e-3f);
      EXPECT_NEAR(bar.left, w.left, 1e-3f);
      EXPECT_NEAR(bar.right, w.right, 1e-3f);
    }
    if (k.balance > -1 && k.balance < 1) {
      EXPECT_FALSE(FindBar(q, hot).found || FindBar(q, cold).found) << "a small balance shows nothing";
    }
  }
  B idle;
  EXPECT_TRUE(Drawn([&] { idle.DrawPlayer(*PlayerMgr::State().player[0], 1); }).empty());
}

}  // namespace
}  // namespace hudtest
