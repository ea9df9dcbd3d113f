// The character-creation screens on the real backend, on the demo world:
// the name screen, and the creation screen with its preview picture (the
// hero dressed from the chosen class). The pictures go to the render output
// folder (create_name.png, create_screen.png, create_preview*.png) for
// anyone to look at.
#include <filesystem>
#include <memory>
#include <string>

#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "content/DialogMgr.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/CreateCharacter.h"
#include "menu/CreateLevels.h"
#include "menu/CreatePickers.h"
#include "menu/MenuMgr.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "player/PlayerChallenges.h"
#include "tests/render/DemoCharsFixture.h"
#include "tests/render/DemoSuite.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 1280, kH = 720;
const Color kBackdrop(30, 40, 60, 255);

class CreateScreensRender : public DemoChars {
 protected:
  void SetUp() override {
    SetUpWorld(kW, kH, 5);
    if (HasFatalFailure()) return;
    InterfaceRender::Init(content_.get());
    demosuite::InitText(*content_, *root_);
    dialog_ = std::make_unique<DialogMgr>();
    BinaryReader strings = BinaryReader::FromFile(*root_ + DialogMgr::STRINGS_PATH);
    dialog_->ReadLocText(strings);
    Loaded::dialog = dialog_.get();
    CharCapeVertexBufferDraw::Init(device_.get());
    CharRobeVertexBufferDraw::Init(device_.get());
    CharCapeVertexBufferDraw::SetProjection(Vector2(kW, kH));
    CharRobeVertexBufferDraw::SetProjection(Vector2(kW, kH));
    SkinCatalog::Init();
    EyeCatalog::Init();
    HairCatalog::Init();
    BeardCatalog::Init();
    ClassCatalog::Init();
    SuppliesCatalog::Init();
    demosuite::LoadAllSheets(*content_);
    p_ = PlayerMgr::player[0];
    cc_ = &p_->menuMgr.createCharacter;
    cc_->Init(p_);
  }
  void TearDown() override {
    cc_->ReleaseTarg();
    cc_->createChar.ptr.reset();
    DemoChars::TearDown();
  }

  // A level drawn over the backdrop, kept as `name`.png.
  Image Shot(MenuLevel& level, const char* name) {
    device_->SetRenderTarget(nullptr);
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    level.SelectedDraw(p_, 1, 1, Rectangle(0, 0, kW, kH));
    SpriteTools::End();
    return Keep(name);
  }
  // The preview picture alone, at the screen's top left.
  Image Preview(const char* name) {
    cc_->Prepare(p_, device_.get());
    EXPECT_EQ(device_->GetRenderTarget(), nullptr) << "the screen is the target again";
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    SpriteTools::sprite->Draw(cc_->charTarg.get(), Vector2(), Color::White());
    SpriteTools::End();
    return Keep(name);
  }
  Image Keep(const char* name) {
    Image shot = Capture();
    EXPECT_TRUE(WritePng(RenderOutputDir() + "/" + name + ".png", shot)) << name;
    return shot;
  }
  // Pixels of the box (x, y, w, h) that differ between two pictures, and
  // that differ from the backdrop.
  static int Differ(const Image& a, const Image& b, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += !(a.pixels[size_t(j * a.width + i)] == b.pixels[size_t(j * b.width + i)]);
    return n;
  }
  static int Drawn(const Image& a, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += !(a.pixels[size_t(j * a.width + i)] == kBackdrop);
    return n;
  }

  std::unique_ptr<DialogMgr> dialog_;
  Player* p_ = nullptr;
  CreateCharacter* cc_ = nullptr;
};

TEST_F(CreateScreensRender, TheNameScreenShowsItsPanelCentred) {
  auto& screen = p_->menuMgr.LevelAs<NameCharacter>(MenuMgr::LEVEL_NAME_CHARACTER);
  screen.selected = NameCharacter::FIELD;
  screen.item[NameCharacter::FIELD].sel = 1;
  cc_->SetName("Ada");
  const Image img = Shot(screen, "create_name");
  // The 400 x 200 panel in the middle; nothing far outside it but the
  // ornaments' reach.
  EXPECT_GT(Drawn(img, kW / 2 - 200, kH / 2 - 100, 400, 200), 400 * 200 * 9 / 10);
  EXPECT_EQ(Drawn(img, 0, 0, 200, 150), 0);
  // The typed name shows in the field.
  cc_->SetName("Adalbertina");
  const Image longer = Shot(screen, "create_name_longer");
  EXPECT_GT(Differ(img, longer, kW / 2 - 100, kH / 2 - 22, 200, 36), 50);
}

// The rows a highlight changes: the field's frame and the lit Accept
// button's frame stay apart.
TEST_F(CreateScreensRender, TheNameScreensButtonsKeepOffTheFieldsFrame) {
  auto& screen = p_->menuMgr.LevelAs<NameCharacter>(MenuMgr::LEVEL_NAME_CHARACTER);
  cc_->SetName("Ada");
  auto lit = [&](int entry) {
    for (MenuItem& e : screen.item) e.sel = 0;
    if (entry >= 0) screen.item[static_cast<size_t>(entry)].sel = 1;
    screen.selected = entry >= 0 ? entry : NameCharacter::BACK;
    return Shot(screen, entry == NameCharacter::ACCEPT ? "create_name_accept" : "create_name_plain");
  };
  const Image plain = lit(-1), field = lit(NameCharacter::FIELD), accept = lit(NameCharacter::ACCEPT);
  auto rows = [&](const Image& a) {
    int top = kH, bottom = -1;
    for (int y = 0; y < kH; ++y)
      if (Differ(plain, a, 0, y, kW, 1) > 0) top = std::min(top, y), bottom = std::max(bottom, y);
    return std::pair<int, int>(top, bottom);
  };
  const auto [fieldTop, fieldBottom] = rows(field);
  const auto [acceptTop, acceptBottom] = rows(accept);
  ASSERT_LE(fieldTop, fieldBottom) << "the field's highlight shows";
  ASSERT_LE(acceptTop, acceptBottom) << "the button's highlight shows";
  EXPECT_LT(fieldBottom, acceptTop) << "the lit button's frame overlaps the field's";
  EXPECT_LT(acceptBottom, kH / 2 + 100 + 4) << "the button stays on the panel";
}

TEST_F(CreateScreensRender, TheCreationScreenShowsTheHeroDressedFromItsClass) {
  cc_->startingClass = ClassCatalog::CLASS_PALADIN;
  for (int i = 0; i < 10; ++i) cc_->SelectedUpdate(p_, 1.0f / 60);
  ASSERT_TRUE(cc_->createChar->exists) << "the preview hero was made";
  p_->menuMgr.curLev = MenuMgr::LEVEL_CREATE_CHARACTER;
  const Image preview = Preview("create_preview");

  // Without its hero the picture has only its frame.
  cc_->createChar->exists = false;
  const Image empty = Preview("create_preview_empty");
  cc_->createChar->exists = true;
  EXPECT_GT(Differ(preview, empty, 0, 0, CreateCharacter::TARG_W, CreateCharacter::TARG_H), 4000)
      << "the hero stands in the picture";

  // The class picker shows the paladin's helmet, which the screen hides.
  p_->menuMgr.curLev = MenuMgr::LEVEL_SELECT_CLASS;
  const Image helmed = Preview("create_preview_helm");
  EXPECT_GT(Differ(preview, helmed, 0, 0, CreateCharacter::TARG_W, CreateCharacter::TARG_H), 200);
  // The hair picker, once shown, zooms onto the head: the hero grows and
  // moves down.
  p_->menuMgr.curLev = MenuMgr::LEVEL_SELECT_HAIR;
  p_->menuMgr.Level(MenuMgr::LEVEL_SELECT_HAIR).alpha = 1;
  const Image zoomed = Preview("create_preview_zoom");
  p_->menuMgr.Level(MenuMgr::LEVEL_SELECT_HAIR).alpha = 0;
  EXPECT_GT(Differ(zoomed, empty, 40, 290, 200, 30), Differ(preview, empty, 40, 290, 200, 30) + 500)
      << "the legs run out of the picture's bottom";
  p_->menuMgr.curLev = MenuMgr::LEVEL_CREATE_CHARACTER;

  cc_->Prepare(p_, device_.get());
  cc_->item[CreateCharacter::CLASS].sel = 1;
  const Image screen = Shot(*cc_, "create_screen");
  cc_->createChar->exists = false;
  cc_->Prepare(p_, device_.get());
  const Image noHero = Shot(*cc_, "create_screen_empty");
  cc_->createChar->exists = true;
  const int left = (kW - CreateCharacter::PANEL_W) / 2, top = (kH - CreateCharacter::PANEL_H) / 2;
  // The picture at (400, 83) of the panel, 280 x 324; the rows left of it
  // stay as they were.
  EXPECT_GT(Differ(screen, noHero, left + 400, top + 83, 280, 324), 4000);
  EXPECT_EQ(Differ(screen, noHero, left, top, 380, CreateCharacter::PANEL_H), 0);
  // The paladin's items fill most of the grid's first two rows.
  EXPECT_GT(Drawn(screen, left + 688, top + 147, 248, 128), 248 * 128 / 2);

  // With a challenge taken its summary shows yellow in the challenges box.
  auto yellow = [&](const Image& img) {
    int n = 0;
    for (int y = top + 350; y < top + 462; ++y)
      for (int x = left + 688; x < left + 940; ++x) {
        const Color c = img.pixels[size_t(y * img.width + x)];
        n += c.R > 200 && c.G > 200 && c.B < 160;
      }
    return n;
  };
  EXPECT_EQ(yellow(screen), 0);
  p_->challenge.category[PlayerChallenges::CATEGORY_HEALING].activeChallenge = 0;
  cc_->Prepare(p_, device_.get());
  p_->menuMgr.LevelAs<SelectChallenge>(MenuMgr::LEVEL_CHALLENGE_OPTIONS).summary = {u"No healing / No", u"armor"};
  EXPECT_GT(yellow(Shot(*cc_, "create_screen_challenge")), 50);

  // Venture forth asks over the screen in a 260 x 108 box.
  const Image ask = Shot(p_->menuMgr.Level(MenuMgr::LEVEL_VENTURE_FORTH), "create_venture_forth");
  EXPECT_GT(Drawn(ask, kW / 2 - 130, kH / 2 - 54, 260, 108), 260 * 108 * 9 / 10);
  EXPECT_EQ(Drawn(ask, 0, 0, kW / 2 - 160, kH), 0);
}

}  // namespace
