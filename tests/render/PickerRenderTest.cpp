// The creation pickers drawn for real with the demo world's atlas, font and
// appearance sheets: the hair grid and the skin map. Each picture is written
// to the render output folder to look at, and checked where it shows what
// it should.
#include <memory>
#include <string>

#include "base/FileMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "content/DialogMgr.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/CreatePickers.h"
#include "platform/content/ContentManager.h"
#include "player/Player.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/render/DemoSuite.h"
#include "tests/render/RenderSupport.h"

namespace {

const Color kBackdrop(40, 50, 60, 255);
constexpr int kW = 1920, kH = 1080;
constexpr float kScale = 1;
const Rectangle kDest(0, 0, kW, kH);

class PickerRender : public demosuite::Suite<PickerRender> {
 protected:
  void SetUp() override {
    Suite::SetUp();
    if (HasFatalFailure()) return;
    Resize(kW, kH);
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(kW, kH);
    content_ = std::make_unique<ContentManager>(device_.get(), *root_ + "Content");
    SpriteTools::Init(device_.get());
    dialog_ = std::make_unique<DialogMgr>();
    demosuite::LoadInterface(*content_, *root_, *dialog_);
    Textures::Init(content_.get(), *root_);
    SkinCatalog::Init();
    HairCatalog::Init();
    BeardCatalog::Init();
    EyeCatalog::Init();
    ClassCatalog::Init();
    SuppliesCatalog::Init();
    p_ = std::make_unique<Player>(0);
    p_->menuMgr.createCharacter.Init(p_.get());
  }

  void TearDown() override {
    p_.reset();
    WorldReset::Unload();
    content_.reset();
    RealBackendTest::TearDown();
  }

  void Load(int sheet) {
    ASSERT_GE(sheet, 0);
    demosuite::LoadSheet(*content_, Textures::State().tex[static_cast<size_t>(sheet)]->name.c_str());
  }

  // Picker `level`, current and idle with its highlights settled, drawn
  // over the backdrop; the picture is kept as NAME.png.
  Image Draw(int level, const std::string& name) {
    MenuLevel& picker = p_->menuMgr.Level(level);
    p_->menuMgr.curLev = level;
    p_->menuMgr.transMode = MenuMgr::TRANS_NONE;
    picker.SelectedUpdate(p_.get(), 1 / 60.0f);
    for (size_t i = 0; i < picker.item.size(); ++i) picker.item[i].sel = static_cast<int>(i) == picker.selected;
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    picker.SelectedDraw(p_.get(), 1, kScale, kDest);
    SpriteTools::End();
    Image shot = Capture();
    WritePng(RenderOutputDir() + "/" + name + ".png", shot);
    return shot;
  }

  // Pixels inside the box tinted like light-brown hair.
  static int Brown(const Image& img, const Rectangle& r) {
    int n = 0;
    for (int y = r.Y; y < r.Bottom(); ++y)
      for (int x = r.X; x < r.Right(); ++x) {
        const Color c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
        n += c.R > c.G + 15 && c.G > c.B + 15;
      }
    return n;
  }
  // Pixels inside the box with a channel above `level`.
  static int Bright(const Image& img, const Rectangle& r, int level = 150) {
    int n = 0;
    for (int y = r.Y; y < r.Bottom(); ++y)
      for (int x = r.X; x < r.Right(); ++x) {
        const Color c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
        n += c.R > level || c.G > level || c.B > level;
      }
    return n;
  }
  // Pixels inside the box that differ from the backdrop.
  static int Drawn(const Image& img, const Rectangle& r) {
    int n = 0;
    for (int y = r.Y; y < r.Bottom(); ++y)
      for (int x = r.X; x < r.Right(); ++x) {
        const Color c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
        n += std::abs(c.R - kBackdrop.R) + std::abs(c.G - kBackdrop.G) + std::abs(c.B - kBackdrop.B) > 30;
      }
    return n;
  }
  static Rectangle Inner(const Rectangle& r, int by) {
    return Rectangle(r.X + by, r.Y + by, r.Width - 2 * by, r.Height - 2 * by);
  }

  OwnProgram program_;
  std::unique_ptr<ContentManager> content_;
  std::unique_ptr<DialogMgr> dialog_;
  std::unique_ptr<Player> p_;
};

TEST_F(PickerRender, HairGridShowsEachStyleOnTheHead) {
  const CreateCharacter& cc = p_->menuMgr.createCharacter;
  Load(SkinCatalog::GetSkinTextureIdx(cc.startingSkin, cc.startingSkinClass));
  for (const HairCatalog::HairType& h : HairCatalog::State().hairType)
    if (h.textureIdx >= 0) Load(h.textureIdx);
  auto& hair = p_->menuMgr.LevelAs<SelectHair>(MenuMgr::LEVEL_SELECT_HAIR);
  const Image shot = Draw(MenuMgr::LEVEL_SELECT_HAIR, "picker_hair");
  // The bald head has no hair; every other style shows its hair in the
  // chosen light brown.
  EXPECT_LT(Brown(shot, Inner(hair.EntryRect(HairCatalog::HAIR_BALD, kScale, kDest), 12)), 5);
  for (int i = 1; i < HairCatalog::TOTAL_HAIR_TYPES; ++i)
    EXPECT_GT(Brown(shot, Inner(hair.EntryRect(i, kScale, kDest), 12)), 200) << "style " << i;
  // The highlighted style's name stands above the grid.
  const Rectangle first = hair.EntryRect(0, kScale, kDest);
  EXPECT_GT(Drawn(shot, Rectangle(first.X, first.Y - 40, 200, 32)), 40);
}

TEST_F(PickerRender, SkinMapShowsTheMapAndLightsTheChosenMarker) {
  auto& skin = p_->menuMgr.LevelAs<SelectSkin>(MenuMgr::LEVEL_SELECT_SKIN);
  const Image shot = Draw(MenuMgr::LEVEL_SELECT_SKIN, "picker_skin");
  const Rectangle map = skin.Bounds(kScale, kDest);
  EXPECT_EQ(map, Rectangle(960 - 440, 540 - 168, 320, 320));
  // The map covers its box.
  EXPECT_GT(Drawn(shot, Inner(map, 4)), (map.Width - 8) * (map.Height - 8) * 9 / 10);
  // The chosen skin's marker is lit (yellow), the others are dark red.
  auto centre = [&](int i) {
    const Rectangle r = skin.EntryRect(i, kScale, kDest);
    return shot.pixels[size_t(r.Y + r.Height / 2) * size_t(kW) + size_t(r.X + r.Width / 2)];
  };
  const Color lit = centre(SkinCatalog::SKIN_ASKARIAN);
  EXPECT_GT(lit.R, 200);
  EXPECT_GT(lit.G, 180);
  for (int i : {SkinCatalog::SKIN_KADANIAN, SkinCatalog::SKIN_DORIAN, SkinCatalog::SKIN_DEMON}) {
    const Color c = centre(i);
    EXPECT_GT(c.R, c.G + 50) << i;
  }
}

TEST_F(PickerRender, ClassListAndChallengesShowTheirRows) {
  auto& classes = p_->menuMgr.LevelAs<SelectClass>(MenuMgr::LEVEL_SELECT_CLASS);
  const Image list = Draw(MenuMgr::LEVEL_SELECT_CLASS, "picker_class");
  // Every class's name in its row (grey, the highlighted one white); the
  // row's far end is empty.
  for (int i = 0; i < ClassCatalog::TOTAL_STARTING_CLASSES; ++i) {
    const Rectangle r = classes.EntryRect(i, kScale, kDest);
    EXPECT_GT(Bright(list, Rectangle(r.X + 8, r.Y + 6, 120, r.Height - 12), 115), 20) << "class " << i;
    EXPECT_EQ(Bright(list, Rectangle(r.X + 150, r.Y + 6, 40, r.Height - 12), 115), 0) << "class " << i;
  }
  const Rectangle first = classes.EntryRect(0, kScale, kDest);
  EXPECT_GT(Bright(list, Rectangle(first.X + 8, first.Y + 6, 120, first.Height - 12), 220), 20);

  auto& ch = p_->menuMgr.LevelAs<SelectChallenge>(MenuMgr::LEVEL_CHALLENGE_OPTIONS);
  p_->challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge = 0;
  ch.Init(p_.get());
  const Image shot = Draw(MenuMgr::LEVEL_CHALLENGE_OPTIONS, "picker_challenges");
  // The list ends at the challenges box's top; the active row's box is ticked.
  ASSERT_EQ(ch.EntryCount(), 7);
  EXPECT_EQ(ch.EntryRect(6, kScale, kDest).Bottom(), 540 + 100);
  auto tick = [&](int i) {
    const Rectangle r = ch.EntryRect(i, kScale, kDest);
    return Bright(shot, Rectangle(r.X + 14, r.Y + 12, 12, 12), 200);
  };
  EXPECT_GT(tick(4), 100);
  EXPECT_EQ(tick(3), 0);
  EXPECT_EQ(tick(5), 0);
}

}  // namespace
