// The menu pages that draw themselves, drawn for real with the demo world:
// a monster's bestiary page (portrait, counts, drops, description and its
// scroll bar) and the release notes. The pictures are written to the render
// output folder for a look.
#include <filesystem>
#include <memory>

#include "content/DialogMgr.h"
#include "hud/InterfaceRender.h"
#include "hud/ReleaseNotes.h"
#include "hud/Text.h"
#include "menu/Bestiary.h"
#include "menu/TitleLevels.h"
#include "shell/Content.h"
#include "tests/render/DemoCharsFixture.h"
#include "tests/render/DemoSuite.h"

namespace fs = std::filesystem;

namespace {

const Color kBackdrop(40, 50, 60, 255);

class MenuRender : public DemoChars {
 protected:
  void SetUp() override {
    SetUpWorld(kW, kH, 3);
    if (HasFatalFailure()) return;
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(kW, kH);
    InterfaceRender::Init(content_.get());
    const fs::path old = fs::current_path();
    fs::current_path(*root_);  // the glyph table is read from the working folder
    Text::Init(content_.get());
    fs::current_path(old);
    BinaryReader strings = BinaryReader::FromFile(*root_ + DialogMgr::STRINGS_PATH);
    dialog_.ReadLocText(strings);
    Loaded::State().dialog = &dialog_;
    for (const char* sheet : {"soldier", "sprites"}) demosuite::LoadSheet(*content_, sheet);
  }
  Player& P() { return *PlayerMgr::State().player[0]; }
  Image Draw(MenuLevel& level) {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    level.SelectedDraw(&P(), 1, 1, kDest);
    SpriteTools::End();
    return Capture();
  }
  static void Keep(const Image& shot, const char* name) {
    WritePng(RenderOutputDir() + "/menu_" + name + ".png", shot);
  }
  // Rows [top, bottom) of the pixels that differ between two pictures in a
  // box.
  static std::pair<int, int> ChangedRows(const Image& a, const Image& b, const Rectangle& box) {
    int top = -1, bottom = -1;
    for (int y = box.Y; y < box.Y + box.Height; ++y)
      for (int x = box.X; x < box.X + box.Width; ++x) {
        const size_t i = size_t(y) * size_t(a.width) + size_t(x);
        if (!ColorNear(a.pixels[i], b.pixels[i], 12)) {
          if (top < 0) top = y;
          bottom = y + 1;
        }
      }
    return {top, bottom};
  }
  static int Bright(const Image& img, const Rectangle& box) {
    int n = 0;
    for (int y = box.Y; y < box.Y + box.Height; ++y)
      for (int x = box.X; x < box.X + box.Width; ++x) {
        const Color c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
        n += c.R > 170 && c.G > 170 && c.B > 170;
      }
    return n;
  }

  static constexpr int kW = 640, kH = 480;
  static inline const Rectangle kDest{40, 40, 560, 420};
  // The test's own loaded content (content_ is the content manager).
  OwnContent ownContent_;
  DialogMgr dialog_;
};

TEST_F(MenuRender, BeastPageShowsThePortraitCountsDropsAndDescription) {
  const int soldier = monsters_.GetIdxFromString("soldier");
  ASSERT_GE(soldier, 0);
  MonsterDef& kind = monsters_.catalog[static_cast<size_t>(soldier)];
  std::string text;
  for (int i = 0; i < 12; ++i) text += "A soldier of the demo world keeps the road. ";
  kind.desc.fill(text);  // long enough for the scroll bar
  for (int i = 0; i < 12; ++i) P().playerBeasts.AddKill("soldier");
  P().playerBeasts.AddKilledBy("soldier");
  P().playerBeasts.AddDrop("soldier", 1);
  BestiaryBeast& beast = P().menuMgr.LevelAs<BestiaryBeast>(MenuMgr::LEVEL_BESTIARY_BEAST);
  beast.Init(&P(), soldier);
  ASSERT_TRUE(beast.character && beast.character->exists);
  const Image page = Draw(beast);
  Keep(page, "beast");
  // x0, y0 of the page: the portrait panel is 160 x 160 at (x0, y0 - 36).
  const int x0 = kDest.X + 38, y0 = kDest.Y + 112;
  const Rectangle portrait{x0 + 4, y0 - 32, 152, 152};
  beast.character->exists = false;
  const Image empty = Draw(beast);
  beast.character->exists = true;
  const auto [top, bottom] = ChangedRows(page, empty, portrait);
  ASSERT_GT(bottom - top, 40) << "no portrait in the panel";
  // Drop names and description lines are white text.
  EXPECT_GT(Bright(page, {x0 + 204, y0 - 40, 240, 170}), 50) << "no drop names";
  EXPECT_GT(Bright(page, {x0 - 4, y0 + 150, 440, 100}), 100) << "no description";

  // A monster twice as tall as the portrait box is drawn at half scale.
  kind.boxHeight = 280;
  const Image half = Draw(beast);
  Keep(half, "beast_tall");
  const auto [halfTop, halfBottom] = ChangedRows(half, empty, portrait);
  EXPECT_NEAR(float(halfBottom - halfTop) / float(bottom - top), 0.5f, 0.1f);
}

TEST_F(MenuRender, NotesPageShowsTheReleaseNotesInItsPanel) {
  MenuNotes& notes = P().menuMgr.LevelAs<MenuNotes>(MenuMgr::LEVEL_MENU_NOTES);
  const fs::path old = fs::current_path();
  fs::current_path(*root_);
  Draw(notes);  // reads the notes, draws nothing yet
  fs::current_path(old);
  ASSERT_TRUE(ReleaseNotes::State().inited);
  ASSERT_GT(ReleaseNotes::State().notes.size(), 1u);
  const Image shot = Draw(notes);
  Keep(shot, "notes");
  // Text starts at (width / 2 - 260, height / 2 - 200).
  EXPECT_GT(Bright(shot, {kW / 2 - 260, kH / 2 - 200, 400, 40}), 50);
}

}  // namespace
