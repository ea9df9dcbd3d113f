// The story screens' fades: each paragraph in, held and out, the first
// story's last paragraph held until the screen goes, and the skip prompt by
// the skip stage.
#include <gtest/gtest.h>

#include "hud/HUD.h"

namespace {

TEST(StateScreens, ParagraphsFadeInHoldAndFadeOut) {
  struct Case {
    float elapsed;
    int k;
    bool lastStays;
    float left;
    float alpha;
  } cases[] = {
      {1, 0, false, 20, 0},          // the first paragraph starts a second in
      {1 + 1 / 0.7f, 0, false, 20, 0.5f},
      {4, 0, false, 20, 1},
      {1 + 2.5f / 0.35f, 0, false, 20, 0.5f},  // half gone past 2
      {1 + 3 / 0.35f, 0, false, 20, 0},
      {5, 1, false, 20, 0},          // paragraph k starts 4·k s later
      {5 + 1 / 0.7f, 1, false, 20, 0.5f},
      {22, 3, true, 2.5f, 0.5f},     // the last one stays, fading with the screen
      {13 + 3 / 0.35f, 3, true, 10, 1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(HUD::GetWordsParagraphAlpha(c.elapsed, c.k, c.lastStays, c.left), c.alpha, 1e-4f)
        << "at " << c.elapsed << " paragraph " << c.k;
}

TEST(StateScreens, SkipPromptFollowsTheSkipStage) {
  for (auto [stage, alpha] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.5f, 0.5f}, {2.0f, 1.0f}, {3.0f, 1.0f},
                              {3.25f, 0.75f}, {4.0f, 0.0f}, {6.0f, 0.0f}})
    EXPECT_NEAR(HUD::GetSkipPromptAlpha(stage), alpha, 1e-5f) << stage;
}

}  // namespace
