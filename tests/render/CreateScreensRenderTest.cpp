// The character-creation screens on the real backend, on the demo world:
// the name screen, and the creation screen with its preview picture (the
// hero dressed from the chosen class), also as its sheets stream in. The
// pictures go to the render output folder (create_name.png,
// create_screen.png, create_preview*.png, create_stream*.png) for anyone to
// look at.
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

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
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/Program.h"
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
    Loaded::State().dialog = dialog_.get();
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
    if (loadsAllSheets_) demosuite::LoadAllSheets(*content_);
    p_ = PlayerMgr::State().player[0];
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
    SpriteTools::State().sprite->Draw(cc_->charTarg.get(), Vector2(), Color::White());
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
  // Every sheet is in from the start; otherwise they stream as in the game.
  bool loadsAllSheets_ = true;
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

// The preview as the game streams it: only the sheets loaded at start are
// in; each other one is decoded when a streaming thread asks for it (the
// test read them all beforehand and hands them over), and a slow-decode
// switch holds every decode until it is turned off.
class CreatePreviewStreaming : public CreateScreensRender {
 protected:
  CreatePreviewStreaming() { loadsAllSheets_ = false; }
  void SetUp() override {
    CreateScreensRender::SetUp();
    if (HasFatalFailure()) return;
    for (auto& t : Textures::State().tex)
      if (!t->GetTexture() && !t->name.empty() && t->name != Textures::CHARS_NAME)
        decoded_["gfx/" + t->name] = content_->LoadTexture("gfx/" + t->name);
    Textures::Program().backOffSleep = [](int) { std::this_thread::yield(); };
    Textures::Program().streamLoad = [this](const std::string& asset) -> Texture2D* {
      std::unique_lock<std::mutex> lock(gateLock_);
      gate_.wait(lock, [this] { return !slow_; });
      if (failing_.count(asset)) return nullptr;
      const auto it = decoded_.find(asset);
      return it == decoded_.end() ? nullptr : it->second;
    };
    p_->menuMgr.curLev = MenuMgr::LEVEL_CREATE_CHARACTER;
  }
  void TearDown() override {
    Slow(false);
    Textures::JoinStreaming();
    CreateScreensRender::TearDown();
  }
  void Slow(bool on) {
    {
      std::lock_guard<std::mutex> lock(gateLock_);
      slow_ = on;
    }
    gate_.notify_all();
  }
  // One frame of the screen that is current: its update (with no time
  // passing, so the pose holds still), the uploads, the preview picture.
  void Frame() {
    MenuMgr& m = p_->menuMgr;
    m.Level(m.curLev).SelectedUpdate(p_, 0);
    Textures::RunPendingUploads();
    cc_->Prepare(p_, device_.get());
  }
  // Frames until every sheet of the preview's look is in or failed.
  bool FramesUntilLookIsIn() {
    for (int i = 0; i < 20000; ++i) {
      Frame();
      if (cc_->createChar->exists && cc_->createChar->draw.LookAsked()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
  }
  // In the class picker the player moves onto `cls` and takes it; back on
  // the creation screen.
  void ChooseClass(int cls) {
    MenuMgr& m = p_->menuMgr;
    MenuLevel& picker = m.Level(MenuMgr::LEVEL_SELECT_CLASS);
    cc_->ConfirmChange();
    m.curLev = MenuMgr::LEVEL_SELECT_CLASS;
    m.transMode = MenuMgr::TRANS_IN;
    picker.SelectedUpdate(p_, 0);
    m.transMode = MenuMgr::TRANS_NONE;
    picker.SelectedUpdate(p_, 0);
    picker.selected = cls;
    picker.SelectedUpdate(p_, 0);
    cc_->ConfirmChange();
    m.curLev = MenuMgr::LEVEL_CREATE_CHARACTER;
    Frame();
  }
  // The sheet of the preview's armour.
  std::string ArmourAsset() const {
    const EquippedLoot& armour = cc_->createChar->equipment.armor;
    const LootDef* d = loot_.GetLootDef(LootCatalog::CATEGORY_ARMOR, armour.catalogIdx);
    return d && d->texIdx >= 0 ? "gfx/" + Textures::State().tex[static_cast<size_t>(d->texIdx)]->name : std::string();
  }
  // The hero's legs and boots in the preview picture.
  static constexpr Rectangle kLegs{110, 210, 70, 75};
  // After the knight, the player takes the mage on a machine that decodes
  // slowly, the mage's robe failing to load when `robeFails`.
  void TakeTheMageAfterTheKnight(bool robeFails) {
    const char* tag = robeFails ? "_no_robe" : "";
    ASSERT_TRUE(FramesUntilLookIsIn()) << "the knight's look never came in";
    const Image knight = Preview((std::string("create_stream_knight") + tag).c_str());
    cc_->createChar->exists = false;
    const Image empty = Preview("create_stream_empty");
    cc_->createChar->exists = true;
    ASSERT_GT(Differ(knight, empty, 0, 0, CreateCharacter::TARG_W, CreateCharacter::TARG_H), 4000)
        << "the knight stands in the picture";

    Slow(true);
    ChooseClass(ClassCatalog::CLASS_MAGE);
    const std::string robe = ArmourAsset();
    ASSERT_FALSE(robe.empty()) << "the mage wears armour of its own";
    if (robeFails) {
      std::lock_guard<std::mutex> lock(gateLock_);
      failing_.insert(robe);
    }
    const Image waiting = Preview((std::string("create_stream_waiting") + tag).c_str());
    EXPECT_EQ(Differ(waiting, knight, kLegs.X, kLegs.Y, kLegs.Width, kLegs.Height), 0)
        << "while the mage streams, the knight stays in the picture";

    Slow(false);
    ASSERT_TRUE(FramesUntilLookIsIn()) << "the mage's look never came in";
    const Image mage = Preview((std::string("create_stream_mage") + tag).c_str());
    EXPECT_GT(Differ(mage, empty, 0, 0, CreateCharacter::TARG_W, CreateCharacter::TARG_H), 4000)
        << "the mage stands in the picture";
    EXPECT_GT(Differ(mage, knight, kLegs.X, kLegs.Y, kLegs.Width, kLegs.Height), kLegs.Width * kLegs.Height / 4)
        << "the picture still shows the knight's clothes";
  }

  OwnProgram program_;
  std::map<std::string, Texture2D*> decoded_;
  std::mutex gateLock_;
  std::condition_variable gate_;
  bool slow_ = false;
  std::set<std::string> failing_;
};

// While none of the mage's clothes can be drawn the knight stays (the hero
// does not vanish); once the last of them is in, the mage shows.
TEST_F(CreatePreviewStreaming, TheChosenClassShowsOnceItsClothesAreIn) { TakeTheMageAfterTheKnight(false); }

// A sheet that cannot be loaded keeps the knight no longer than the others
// take: the mage shows without it.
TEST_F(CreatePreviewStreaming, AClothesSheetThatFailsDoesNotKeepThePreviousClass) { TakeTheMageAfterTheKnight(true); }

}  // namespace
