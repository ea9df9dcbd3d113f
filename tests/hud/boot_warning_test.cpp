// The third boot screen: the save warning's text appears only once the
// string table and the font are loaded, the "saving" icon only once the
// interface atlas is.
#include <gtest/gtest.h>

#include <memory>

#include "base/Loaded.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "hud/Text.h"
#include "shell/Content.h"
#include "shell/Game1.h"
#include "shell/Loader.h"
#include "shell/Program.h"
#include "tests/hud/HudFixture.h"

namespace hudtest {
namespace {

class BootWarningTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    font_ = std::make_unique<Texture2D>(headless_->Device(), 2048, 2048);
    dialog_ = std::make_unique<DialogMgr>();
    dialog_->locStrings.resize(LocStrings::TOTAL_LOC_STRINGS);
    for (auto& pair : dialog_->locStrings) pair.locStr.fill("");
    dialog_->locStrings[LocStrings::STR_SAVE_WARN_1].locStr.fill(
        "This game saves automatically. Please do not turn off the machine while the icon shows.");
    dialog_->locStrings[LocStrings::STR_SAVE_WARN_PC].locStr.fill("Saves live in your home folder.");
    Loaded::State().dialog = dialog_.get();
    Loader::State().loadScreen = Loader::LOAD_SAVE_WARN;
    Loader::State().frame = 2.25f;  // faded in; the icon's pulse at half
  }
  void TearDown() override {
    font_.reset();
    HudTest::TearDown();
  }

  // Draws the screen once; counts the sprites from the font and the atlas.
  std::pair<int, int> DrawOnce() {
    GetHeadlessGraphics()->spriteDraws.clear();
    Loader::Draw();
    int text = 0, atlas = 0;
    for (const Quad& q : Quads()) {
      text += q.texture == font_.get() ? 1 : 0;
      atlas += q.texture == atlas_.get() ? 1 : 0;
    }
    return {text, atlas};
  }

  // The boot screens of a program of the test's own.
  OwnContent content_;
  OwnProgram program_;
  std::unique_ptr<Texture2D> font_;
  std::unique_ptr<DialogMgr> dialog_;
};

TEST_F(BootWarningTest, TextWaitsForStringsAndFontAndTheIconForTheAtlas) {
  // Nothing is loaded yet: a black screen.
  EXPECT_EQ(DrawOnce(), std::make_pair(0, 0));

  // The font alone draws nothing: there is no text to draw.
  Text::State().texture = font_.get();
  Text::State().loaded.store(true);
  EXPECT_EQ(DrawOnce().first, 0);

  // The strings are read: the warning shows, wrapped at 50 characters into
  // centred lines 32 px apart (two lines of warning, a blank, one line).
  Loader::SetStringsReady();
  const auto [text, atlas] = DrawOnce();
  EXPECT_GT(text, 60);
  EXPECT_EQ(atlas, 0) << "no icon before the atlas";
  ASSERT_EQ(Loader::State().saveWarnStr.size(), 4u);
  EXPECT_TRUE(Loader::State().saveWarnStr[2].empty());
  for (const TextBuilder& line : Loader::State().saveWarnStr) EXPECT_LE(line.size(), 51u);

  // The atlas is in: the icon pulses at the centre of the screen.
  InterfaceRender::State().loaded.store(true);
  const auto [text2, atlas2] = DrawOnce();
  EXPECT_EQ(text2, text);
  EXPECT_EQ(atlas2, 1);
  for (const Quad& q : Quads()) {
    if (q.texture != atlas_.get()) continue;
    EXPECT_NEAR((q.Left() + q.Right()) / 2, Game1::ScreenWidth() / 2.0f, 1.0f);
    EXPECT_NEAR((q.Top() + q.Bottom()) / 2, Game1::ScreenHeight() / 2.0f, 1.0f);
    EXPECT_NEAR(q.color.A, 128, 2);
  }
}

TEST_F(BootWarningTest, WithTheFontMissingTheStringsStayUndrawn) {
  Loader::SetStringsReady();
  InterfaceRender::State().loaded.store(true);
  const auto [text, atlas] = DrawOnce();
  EXPECT_EQ(text, 0);
  EXPECT_EQ(atlas, 1);
}

}  // namespace
}  // namespace hudtest
